#pragma once
// The frame of the tool-panel windows: borders, caption, title and the
// close, palette, maximise and minimise buttons, drawn in the palette's
// colours around the client area and handled here.

#include "Services/Panel/PnPainter.h"

struct WindowMsg;

namespace NPanel {

class CWindow;

// Style flags.
constexpr uint32_t FRAME_RESIZABLE = 0x1;
constexpr uint32_t FRAME_MIN_MAX = 0x2;
constexpr uint32_t FRAME_NONE = 0x4;

// Pressed-button bits.
constexpr uint32_t FRAME_PRESSED_CLOSE = 0x1;
constexpr uint32_t FRAME_PRESSED_PALETTE = 0x2;
constexpr uint32_t FRAME_PRESSED_MAXIMIZE = 0x4;
constexpr uint32_t FRAME_PRESSED_MINIMIZE = 0x8;

constexpr int32_t FRAME_BORDER = 8;
constexpr int32_t FRAME_TOP = 40;
constexpr int32_t FRAME_CAPTION_BOTTOM = 32;

// Hit-test codes.
constexpr int FRAME_HT_CLIENT = 1;
constexpr int FRAME_HT_CAPTION = 2;
constexpr int FRAME_HT_MINIMIZE = 8;
constexpr int FRAME_HT_MAXIMIZE = 9;
constexpr int FRAME_HT_LEFT = 10;
constexpr int FRAME_HT_RIGHT = 11;
constexpr int FRAME_HT_TOP = 12;
constexpr int FRAME_HT_TOP_LEFT = 13;
constexpr int FRAME_HT_TOP_RIGHT = 14;
constexpr int FRAME_HT_BOTTOM = 15;
constexpr int FRAME_HT_BOTTOM_LEFT = 16;
constexpr int FRAME_HT_BOTTOM_RIGHT = 17;
constexpr int FRAME_HT_CLOSE = 20;
constexpr int FRAME_HT_PALETTE = 21;

struct PanelFrame {
    uint32_t style;
    CPainter* painter;  // made at the first frame paint
    uint32_t pressed;
    CWindow* window;
    Size size;  // of the whole window, refreshed before each hit test and paint
};

// Frames the window and grows it by the frame (unless FRAME_NONE), so that
// the client area keeps its size.
PanelFrame* PanelFrameInstall(CWindow* window, uint32_t style);
void PanelFrameDestroy(PanelFrame* frame);
// The smallest size a drag leaves: the panel minimum plus the frame, or the
// window's size when it is smaller.
void PanelFrameApplyMinimum(PanelFrame* frame);
int PanelFrameHitTest(const PanelFrame* frame, Point point);
// The button rectangles (empty when absent).
Rect PanelFrameButtonRect(const PanelFrame* frame, int hitCode);
// A mouse message of the window: true when the frame took it.
bool PanelFrameHandleMouse(PanelFrame* frame, const WindowMsg& msg);
void PanelFramePaint(PanelFrame* frame);

}  // namespace NPanel
