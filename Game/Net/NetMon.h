#pragma once
// The network usage panel: a development panel that shows, per message id,
// how many messages and bytes the client receives per second. GcApiInit
// opens it only when the network-usage switch is on (off by default).

#include "Core/Basics/Types.h"

// The development switch (setting "net.usagePanel").
bool NetMonIsSwitchedOn();
void NetMonSetSwitch(bool on);
void NetMonOpen();
void NetMonStopTimer();
void NetMonClose();
