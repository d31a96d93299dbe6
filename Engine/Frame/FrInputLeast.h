#pragma once
// The input services the controls call, in their least form until mouse
// and key routing, frame timers and cursors are built: the calls store what
// they are given, and nothing is routed, fired or shown from it. The stored
// values answer the queries below, which the routing layer keeps.

#include "Engine/Frame/Frame.h"

// p1 of FRAME_MSG_MOUSE_DOWN, _MOVE, _UP, _WHEEL and _CURSOR_DEPTH.
struct FrameMouseMsg {
    int32_t button;        // the wheel delta in FRAME_MSG_MOUSE_WHEEL
    uint32_t doubleClick;
    float x, y;            // in the receiving frame's coordinates
    uint32_t inside;       // 1 when the frame is the one under the pointer
    uint32_t buttonState;  // the buttons that went down on this frame and are still down
    uint32_t modifiers;
};
static_assert(sizeof(FrameMouseMsg) == 28);

// p1 of FRAME_MSG_KEY_DOWN and FRAME_MSG_KEY_UP.
struct FrameKeyMsg {
    uint32_t key;
    uint32_t repeat;
    uint32_t osData;
    uint32_t modifiers;
};
static_assert(sizeof(FrameKeyMsg) == 16);

// p1 of FRAME_MSG_TIMER.
struct FrameTimerMsg {
    uint32_t timerId;
    float elapsed;
};

// Mouse-enable bits: 0x01, 0x02, 0x04 the left, middle and right buttons;
// 0x10 hovering; 0x20 the wheel.
constexpr uint32_t FRAME_MOUSE_ENABLE_HOVER = 0x10;
constexpr uint32_t FRAME_MOUSE_ENABLE_WHEEL = 0x20;

// Key registration flags.
constexpr uint32_t FRAME_KEY_PRIORITY = 0x01;
constexpr uint32_t FRAME_KEY_ALT = 0x02;

void FrameMouseEnable(FrameId frameId, uint32_t bits);
uint32_t FrameMouseGetEnable(FrameId frameId);

void FrameKeyRegister(FrameId frameId, uint32_t key, uint32_t flags);
void FrameKeyUnregister(FrameId frameId, uint32_t key, uint32_t flags);
bool FrameKeyIsRegistered(FrameId frameId, uint32_t key, uint32_t flags);

void FrameSetCursor(FrameId frameId, uint32_t cursor);
// The frame's cursor index, -1 when it has none.
int32_t FrameGetCursor(FrameId frameId);

// One-shot timers (message 54 when due); several with one id may be pending.
void FrameTimerSet(FrameId frameId, uint32_t timerId, float seconds);
void FrameTimerKill(FrameId frameId, uint32_t timerId);
// The delay of the newest pending timer of the frame with the id; -1 when
// there is none.
float FrameTimerGetPending(FrameId frameId, uint32_t timerId);
