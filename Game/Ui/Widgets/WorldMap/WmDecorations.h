#pragma once
// The world map window's own small widgets: the close button, the gamepad
// cursor and the trim of four world-trimming strips around the map.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui::WorldMap {

constexpr float WM_CLOSE_BUTTON_SIZE = 32.0f;
constexpr float WM_CURSOR_SIZE = 32.0f;
constexpr uint32_t WM_CLOSE_BUTTON_MOUSE_FLAGS = 17;
// The close button tells its parent with this notification.
constexpr uint32_t WM_CLOSE_BUTTON_NOTIFY_CLOSE = 4;
constexpr uint32_t WM_CLOSE_BUTTON_TEXT_KEYED = 47635;
constexpr uint32_t WM_CLOSE_BUTTON_TEXT_UNKEYED = 46378;
constexpr uint32_t WM_CLOSE_BUTTON_TEXT_NAME = 49510;
// The control whose key the tooltip names: the world map's own.
constexpr uint32_t WM_CLOSE_BUTTON_KEY = 164;
// The close button's tooltip: the map's name with the key bound to it, or
// the name alone when no key is bound.
const wchar* WmCloseButtonTooltip();
// How far each trim strip reaches over the map.
constexpr float WM_TRIM_OVERLAP = 10.0f;
constexpr uint32_t WM_TRIM_PIECES = 4;

class IWmCloseButton {
protected:
    ~IWmCloseButton() = default;
};

class CWmCloseButton final : public TFrame<CWmCloseButton, IWmCloseButton> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    bool IsPressed() const { return m_pressed; }

private:
    void BuildContent(const FrameBuildContentRec& rec);
    void OnMouseOver(bool entering);

    bool m_pressed = false;
    bool m_over = false;
};

class CWmGamepadCursor final : public TCtlInstance<CWmGamepadCursor> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

class CWmMapTrim final : public TCtlInstance<CWmMapTrim> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Layout(const FrameLayoutRec& rec);
};

// Where trim piece `edge` (0 bottom, 1 left, 2 right, 3 top) of the given
// thickness stands around a map of w x h; y points up.
RectF WmTrimPieceRect(uint32_t edge, float w, float h, Vec2 pieceSize);

}  // namespace Ui::WorldMap
