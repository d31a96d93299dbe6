#pragma once
// Two timers around the game's message box. The timeout box counts down in
// its text and gives the second button's answer when the count reaches 0;
// the network-cancel box stays hidden for a while and then offers a cancel
// button. Both pass the box's answer to their parent as notification 3
// (first button) or 5 (second button).

#include "Engine/Frame/Frame.h"

// The network-cancel box's only timer.
constexpr uint32_t TIMER_ENABLE_CANCEL = 0;
constexpr float DLG_NET_CANCEL_DELAY = 3.0f;

// The timeout box, child childCode of parent: the coded message, the two
// coded button labels and the countdown in whole seconds. Returns its id.
FrameId DlgTimeoutCreate(FrameId parent, int32_t childCode, const wchar* message, const wchar* firstLabel,
                         const wchar* secondLabel, uint32_t seconds);
// The network-cancel box, child childCode of parent. Returns its id.
FrameId DlgNetCancelCreate(FrameId parent, int32_t childCode);
