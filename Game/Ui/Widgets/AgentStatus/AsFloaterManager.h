#pragma once
// The floater manager: the one frame whose children float over points of
// the world (marker bangs, combat texts, info bars, prop boss targets). It
// gives each kind a range of child codes, asks the kind's sub-manager to
// place each child over its projected point every frame and then orders
// the children by depth, combat texts above everything else.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/AgentStatus/AsBang.h"
#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsInfoBar.h"
#include "Game/Ui/Widgets/AgentStatus/AsPropBossTarget.h"

namespace Ui::AgentStatus {

// The gameplay scene's child code and order value of the manager frame.
constexpr int32_t FLOATER_MANAGER_CHILD_CODE = 13;
constexpr int32_t FLOATER_MANAGER_ZORDER = 100001;

constexpr uint32_t FLOATER_BANG_FIRST = 0;
constexpr uint32_t FLOATER_BANG_TERM = 20000;
constexpr uint32_t FLOATER_COMBAT_EVENT_FIRST = 20001;
constexpr uint32_t FLOATER_COMBAT_EVENT_TERM = 40001;
constexpr uint32_t FLOATER_INFO_BAR_FIRST = 40002;
constexpr uint32_t FLOATER_INFO_BAR_TERM = 60002;
constexpr uint32_t FLOATER_PROP_BOSS_FIRST = 60003;
constexpr uint32_t FLOATER_PROP_BOSS_TERM = 80003;

enum EFloaterKind : uint32_t {
    FLOATER_KIND_BANG = 0,
    FLOATER_KIND_INFO_BAR = 1,
    FLOATER_KIND_PROP_BOSS_TARGET = 2,
    FLOATER_KIND_COMBAT_EVENT = 3,
};

struct FloaterDepthEntry {
    float depth;
    uint32_t kind;
    uint32_t layer;
    FrameId frame;
    int32_t zOrder = -1;  // the frame's order value before the sort
    uint32_t index = 0;   // the frame's place in the manager's kept walk
};

// Whether a is drawn after (over) b: the higher layer, then the nearer by
// more than 0.001, then within that the higher kind.
bool FloaterDrawnAfter(const FloaterDepthEntry& a, const FloaterDepthEntry& b);
// Orders the entries so that no entry is drawn after one that follows it.
// The order is not a strict weak one at the 0.001 edges, so this is a
// stable insertion sort that only asks the after test.
void FloaterDepthSort(FloaterDepthEntry* entries, uint32_t count);

class CFloaterManager final : public TFrame<CFloaterManager, IFloaterWidget> {
public:
    CFloaterManager() = default;
    CFloaterManager(const CFloaterManager&) = delete;
    CFloaterManager& operator=(const CFloaterManager&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    CBangManager& GetBangManager() { return m_bangManager; }
    CCombatEventManager& GetCombatEventManager() { return m_combatEventManager; }
    CInfoBarFloatingManager& GetInfoBarManager() { return m_infoBarManager; }
    CPropBossTargetManager& GetPropBossTargetManager() { return m_propBossTargetManager; }

private:
    void LayoutChildren(const FrameLayoutRec& rec);
    // The info bars' per-frame steps, in the children's creation order, in
    // place of a broadcast to each of them.
    void StepInfoBars(FrameParam times);
    void DepthSort();
    // The sub-manager's kind for a child's code; false (logged) for none.
    bool ClassifyCode(int32_t code, uint32_t* kind);
    // The manager's children in creation order (FrameGetChildInfos) in the
    // kept list, walked again only when their serial moved on since the
    // last walk; returns how many.
    uint32_t GatherChildren();
    // The kept children's places in depth order, walked again only when
    // the kept list was.
    void GatherDepthOrder(uint32_t count);
    // Whether the kept list still gives the children as they are.
    bool KeptHolds();
    // After one change of the manager's own that moves the serial on once:
    // whether the kept list, amended by the caller, still holds (it does
    // when it held before and nothing else changed).
    bool KeepAfterOwnChange(uint32_t before);
    void ShowKeptChild(uint32_t index, bool shown);
    void SetKeptChildZOrder(uint32_t index, int32_t zOrder);
    // Entry i of the kept list's count as a bar, or null.
    CInfoBarFloatingFrame* ScratchBar(uint32_t i, uint32_t count);
    Vec3 ChildWorldPosition(FrameId child, uint32_t kind);

    CBangManager m_bangManager;
    CCombatEventManager m_combatEventManager;
    CInfoBarFloatingManager m_infoBarManager;
    CPropBossTargetManager m_propBossTargetManager;
    TFArray<FloaterDepthEntry> m_scratchDepthSortArray;
    // The children as the last walk gave them, amended by the manager's own
    // changes, and the serial it holds for.
    TFArray<FrameChildInfo> m_scratchChildren;
    uint32_t m_childrenSerial = 0;
    bool m_childrenKept = false;
    // Places in m_scratchChildren in depth order, while m_depthKept.
    TFArray<uint32_t> m_depthOrder;
    bool m_depthKept = false;
    // The depth walk and the children by id, for GatherDepthOrder.
    struct ChildPlace {
        FrameId id;
        uint32_t index;
    };
    TFArray<FrameChildInfo> m_scratchDepthWalk;
    TFArray<ChildPlace> m_scratchPlaces;
};

}  // namespace Ui::AgentStatus

// The frame proc of the floater manager.
int32_t FloaterManagerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
