#include "Game/Net/NetMon.h"

namespace {

bool s_switch;

}  // namespace

bool NetMonIsSwitchedOn() {
    return s_switch;
}

void NetMonSetSwitch(bool on) {
    s_switch = on;
}

void NetMonOpen() {}

void NetMonStopTimer() {}

void NetMonClose() {}
