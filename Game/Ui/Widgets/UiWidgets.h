#pragma once
// The widgets the root frame places: the reconnect dialog and the options
// page. Until they are built the dialog is an empty frame and the page an
// empty page.

#include "Engine/Frame/Frame.h"

// The reconnect dialog, child childCode of parent; mode 0 or 1. Returns its id.
FrameId ReconnectDialogCreate(FrameId parent, int32_t childCode, uint32_t mode, const wchar* codedText);
// The page of the options dialog (no create parameter).
int32_t OptionsDialogPage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
