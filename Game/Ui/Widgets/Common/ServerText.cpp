/*
 * Checks texts from the server with the text validators and passes on those that hold; a rejected
 * one is logged and replaced by null or an empty string.
 */
#include "Game/Ui/Widgets/Common/ServerText.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"

const wchar* UiServerTextCoded(const wchar* text) {
    if (!text || !text[0])
        return nullptr;
    if (TextValidateCoded(text))
        return text;
    LogPrintf(LOG_ERROR, "Ui: a text from the server is no coded text; it is left out");
    return nullptr;
}

const wchar* UiServerTextLiteral(const wchar* text) {
    if (!text)
        return u"";
    if (TextValidateLiteral(text))
        return text;
    LogPrintf(LOG_ERROR, "Ui: a text from the server carries text markers; it is left out");
    return u"";
}

void UiSetServerText(FrameId textControl, const wchar* text) {
    if (!textControl || !text)
        return;
    // An empty text takes the plain way, so it clears what the control showed before, while null
    // above leaves the control as it is.
    if (text[0] && TextValidateCoded(text))
        CtlTextSetText(textControl, text);
    else
        CtlTextSetRawText(textControl, UiServerTextLiteral(text));
}
