/*
 * Keeps one child frame per tooltip dock under a parent frame and passes tooltip requests on to
 * the dock they name. Init has to run first: it stores the parent and the first child code, from
 * which Dock later finds each frame. No dock frame ids are stored, so a dock that could not be
 * created or has since gone is skipped. OnMessage checks the data, then the dock number, and only
 * then looks up the frame and sends it the dock's own message. Layout places the docks from a
 * fixed table.
 */
#include "Game/Ui/Scenes/Gameplay/GpToolTip.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrInput.h"
#include "Game/Ui/Widgets/ToolTip/TtFixedDock.h"

namespace Ui::Gameplay {

namespace {

constexpr uint32_t CHILD_DOCK_FIRST = 0;
constexpr uint32_t CHILD_DOCK_TERM = TOOL_TIP_DOCK_COUNT;
// These go straight to one dock frame, while the TOOL_TIP_MSG_ broadcasts arrive at the parent.
constexpr uint32_t DOCK_MSG_HIDE = FRAME_MSG_EX;
constexpr uint32_t DOCK_MSG_SHOW = FRAME_MSG_EX + 1;
constexpr uint32_t DOCK_MSG_UPDATE = FRAME_MSG_EX + 2;

// The four distances are taken off the layout rectangle before the dock is placed in what is left.
// Dock 6 has top 250, so in a rectangle 800 high its top edge stands at 550.
struct DockPlace {
    float left, bottom, right, top;
    uint32_t placement;
};
constexpr DockPlace DOCK_PLACES[TOOL_TIP_DOCK_COUNT] = {
    {0, 0, 0, 0, 0x18}, {0, 0, 0, 100, 0x14}, {0, 0, 0, 0, 0x06}, {0, 0, 0, 0, 0x0A},
    {0, 100, 0, 0, 0x09}, {0, 50, 0, 0, 0x09}, {0, 0, 0, 250, 0x18},
};

// The dock numbers of the hide and show requests are their 32-bit words 0
// and 1; an update request is a dock's show request, which names its dock.
uint32_t Word(const void* data, uint32_t index) {
    return static_cast<const uint32_t*>(data)[index];
}

// Read through the struct and not with Word, because pointers stand before the dock number and its
// offset depends on their size.
uint32_t UpdateDock(const void* data) {
    return static_cast<const Ui::ToolTip::ToolTipDockShow*>(data)->dock;
}

}  // namespace

void CToolTip::Init(const ToolTipInit& init) {
    ASSERTMSG(m_parentFrameId == 0 && init.parentFrameId != 0, "m_parentFrameId == 0 && parentFrameId != 0");
    // The term is one past the last code, so a range that starts at 700034 must end at 700041 or
    // later.
    ASSERTMSG(init.childCodeTerm - init.childCodeFirst >= TOOL_TIP_DOCK_COUNT,
              "childCodeTerm - childCodeFirst >= TOOL_TIP_DOCK_COUNT");
    ASSERTMSG(init.layerTerm - init.layerFirst != 0, "layerTerm - layerFirst != 0");
    ASSERTMSG(init.childCodeTerm - init.childCodeFirst >= CHILD_DOCK_TERM - CHILD_DOCK_FIRST,
              "childCodeTerm - childCodeFirst >= CHILD_DOCK_TERM - CHILD_DOCK_FIRST");
    ASSERTMSG(init.layerTerm - init.layerFirst >= CHILD_DOCK_TERM - CHILD_DOCK_FIRST,
              "layerTerm - layerFirst >= CHILD_DOCK_TERM - CHILD_DOCK_FIRST");
    m_parentFrameId = init.parentFrameId;
    m_childCodeFirst = init.childCodeFirst;
    m_layerFirst = init.layerFirst;
    for (uint32_t dock = 0; dock < TOOL_TIP_DOCK_COUNT; ++dock) {
        // The dock proc gets a pointer to this local, which is valid only until the end of this
        // pass of the loop.
        uint32_t number = dock;
        const FrameId frame = FrameCreate(m_parentFrameId, 0x30, static_cast<int32_t>(m_childCodeFirst + dock),
                                          &Ui::ToolTip::CToolTipFixedFrame::Proc, &number);
        // A failed dock leaves a gap; the others keep their codes, since a code comes from the
        // dock number and not from a running count.
        if (!frame)
            continue;
        FrameSetZOrder(frame, static_cast<int32_t>(m_layerFirst + dock));
        FrameMouseEnable(frame, 0);
    }
    // Broadcasts reach the parent frame, whose proc has to hand them to OnMessage.
    FrameRegisterMsg(m_parentFrameId, TOOL_TIP_MSG_HIDE);
    FrameRegisterMsg(m_parentFrameId, TOOL_TIP_MSG_SHOW);
    FrameRegisterMsg(m_parentFrameId, TOOL_TIP_MSG_UPDATE);
}

// Does no range check, so callers must check first.
FrameId CToolTip::Dock(uint32_t dock) const {
    return FrameGetChild(m_parentFrameId, static_cast<int32_t>(m_childCodeFirst + dock));
}

int32_t CToolTip::Layout(const RectF& rect) {
    for (uint32_t dock = 0; dock < TOOL_TIP_DOCK_COUNT; ++dock) {
        const FrameId frame = Dock(dock);
        if (!frame)
            continue;
        const DockPlace& place = DOCK_PLACES[dock];
        // A fresh copy for each dock, since consuming margins shrinks it and would otherwise move
        // the docks that follow.
        RectF margins = rect;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, place.left);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, place.right);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, place.bottom);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, place.top);
        FramePlaceInMargins(frame, place.placement, &margins, nullptr);
    }
    return 1;
}

// Replaces the layer given by Init, so it has to be called after it. The order may lie outside the
// layer range.
void CToolTip::SetDockOrder(uint32_t dock, int32_t order) {
    ASSERTMSG(dock < TOOL_TIP_DOCK_COUNT, "dock < TOOL_TIP_DOCK_COUNT");
    if (dock >= TOOL_TIP_DOCK_COUNT)
        return;
    if (const FrameId frame = Dock(dock))
        FrameSetZOrder(frame, order);
}

void CToolTip::Hide(uint32_t dock) {
    ASSERTMSG(dock < TOOL_TIP_DOCK_COUNT, "dock < TOOL_TIP_DOCK_COUNT");
    if (dock >= TOOL_TIP_DOCK_COUNT)
        return;
    if (const FrameId frame = Dock(dock))
        FrameSendMsg(frame, DOCK_MSG_HIDE, nullptr, nullptr);
}

bool CToolTip::CheckData(const char* request, const void* data) const {
    if (!data)
        LogPrintf(LOG_ERROR, "Ui: tooltip %s request without data (data != NULL)", request);
    return data != nullptr;
}

bool CToolTip::CheckDock(const char* request, uint32_t dock) const {
    if (dock >= TOOL_TIP_DOCK_COUNT) {
        LogPrintf(LOG_ERROR, "Ui: tooltip %s request for dock %u (toolTipDock < TOOL_TIP_DOCK_COUNT)", request, dock);
        return false;
    }
    return true;
}

// A refused request still returns 1, because the message id was recognised; 0 is only for other
// ids.
int32_t CToolTip::OnMessage(uint32_t msgId, const void* data) {
    switch (msgId) {
        case TOOL_TIP_MSG_HIDE:
            // The data check must stand first, since Word reads through the pointer.
            if (CheckData("hide", data) && CheckDock("hide", Word(data, 0)))
                Hide(Word(data, 0));
            return 1;
        case TOOL_TIP_MSG_SHOW:
            // The caller's own pointer is passed on, so the serial that the dock writes lands in
            // the caller's word 0.
            if (CheckData("show", data) && CheckDock("show", Word(data, 1)))
                if (const FrameId frame = Dock(Word(data, 1)))
                    FrameSendMsg(frame, DOCK_MSG_SHOW, const_cast<void*>(data), nullptr);
            return 1;
        case TOOL_TIP_MSG_UPDATE:
            // A dock past the seven would address another child of the scene.
            if (CheckData("update", data) && CheckDock("update", UpdateDock(data)))
                if (const FrameId frame = Dock(UpdateDock(data)))
                    FrameSendMsg(frame, DOCK_MSG_UPDATE, const_cast<void*>(data), nullptr);
            return 1;
        default:
            return 0;
    }
}

}  // namespace Ui::Gameplay
