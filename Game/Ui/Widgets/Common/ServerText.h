#pragma once
// Texts that come from the server, made safe before they reach the text
// encoder (which takes only valid coded strings and marker-free literals).

#include "Core/Basics/Types.h"
#include "Engine/Frame/Frame.h"

// The text when it is one valid coded string, else null with an Error line.
const wchar* UiServerTextCoded(const wchar* text);
// The text when it carries no coded-text markers, else "" with an Error line.
const wchar* UiServerTextLiteral(const wchar* text);
// Shows a server text in a text control: coded when it is a coded string,
// else as plain text; nothing for null.
void UiSetServerText(FrameId textControl, const wchar* text);
