#pragma once
// The gameplay scene's seven tooltip docks: fixed places on the screen where
// widgets show a tooltip-like panel through three broadcasts.

#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrRect.h"

namespace Ui::Gameplay {

constexpr uint32_t TOOL_TIP_DOCK_COUNT = 7;
constexpr uint32_t TOOL_TIP_MSG_HIDE = 0x10000064;
constexpr uint32_t TOOL_TIP_MSG_SHOW = 0x10000065;
constexpr uint32_t TOOL_TIP_MSG_UPDATE = 0x10000066;

struct ToolTipInit {
    FrameId parentFrameId;
    uint32_t childCodeFirst;
    uint32_t childCodeTerm;
    uint32_t layerFirst;
    uint32_t layerTerm;
};

class CToolTip {
public:
    void Init(const ToolTipInit& init);
    int32_t Layout(const RectF& rect);
    void SetDockOrder(uint32_t dock, int32_t order);
    void Hide(uint32_t dock);
    // The three broadcasts; 1 when the message is one of them. Hide takes
    // 32-bit words {dock}; show {serial out, dock}: the dock writes the
    // serial of its content, 0 once it is gone; update is the dock's show
    // request (Ui::ToolTip::ToolTipDockShow) with its dock number.
    int32_t OnMessage(uint32_t msgId, const void* data);

private:
    FrameId Dock(uint32_t dock) const;
    // False (with an Error line) for a request without data, or for a dock
    // past the seven.
    bool CheckData(const char* request, const void* data) const;
    bool CheckDock(const char* request, uint32_t dock) const;

    uint32_t m_childCodeFirst = 0;
    uint32_t m_layerFirst = 0;
    FrameId m_parentFrameId = 0;
};

}  // namespace Ui::Gameplay
