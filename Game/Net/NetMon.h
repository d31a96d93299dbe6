#pragma once
// The network usage panel: a development panel that shows, per message id,
// how many messages and bytes the client receives per second. GcApiInit
// opens it only when the network-usage switch is on (off by default).

#include "Core/Basics/Types.h"

class IPanelCanvas;
struct MsgPerfCount;

// The development switch; off unless a tool turns it on.
bool NetMonIsSwitchedOn();
void NetMonSetSwitch(bool on);
void NetMonOpen();
// Client thread, once per frame: takes a due sample of the thread's receive
// counters and redraws.
void NetMonPoll();
void NetMonStopTimer();
void NetMonClose();

// Test seams: the panel's canvas, and a sample from given counters.
IPanelCanvas* NetMonGetCanvasForTest();
void NetMonSampleForTest(const MsgPerfCount* counts, uint32_t count, uint32_t nowMs);
