/*
 * Runs the frame whose children float over world points. Each advance message starts a new frame
 * for the shared keys and points, marks the layout stale and steps the info bars; each layout
 * message then has every valid child placed by the sub-manager that owns its code, and sorts the
 * children by depth. Both paths read one kept list of the children, which holds as long as the
 * frame's child serial stands where the last walk left it. The manager's own show and order
 * changes amend that list, so that they do not force a new walk.
 */
#include "Game/Ui/Widgets/AgentStatus/AsFloaterManager.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>

namespace Ui::AgentStatus {

namespace {

constexpr float DEPTH_TOLERANCE = 0.001f;
constexpr uint32_t MSG_PREF_CHANGED = 0x1000002D;

}  // namespace

// The tolerance makes equality non-transitive: for one kind, depths 10.0, 10.0006 and 10.0012 are
// equal pair by pair, yet the first is drawn after the third. std::sort must not be given this
// test.
bool FloaterDrawnAfter(const FloaterDepthEntry& a, const FloaterDepthEntry& b) {
    if (a.layer != b.layer)
        return a.layer > b.layer;
    if (a.depth < b.depth - DEPTH_TOLERANCE)
        return true;
    // Two of the same kind within the tolerance give false both ways, so the sort leaves them as
    // they stand and they do not flicker between frames.
    if (a.depth < b.depth + DEPTH_TOLERANCE)
        return a.kind > b.kind;
    return false;
}

// Quadratic at worst, but DepthSort feeds it the children in their present depth order, so when
// little has moved few entries shift.
void FloaterDepthSort(FloaterDepthEntry* entries, uint32_t count) {
    for (uint32_t i = 1; i < count; ++i) {
        const FloaterDepthEntry entry = entries[i];
        uint32_t j = i;
        // The j > 0 test alone bounds the walk, so contradictory answers from the comparison can
        // misplace an entry but not leave the array.
        while (j > 0 && FloaterDrawnAfter(entries[j - 1], entry)) {
            entries[j] = entries[j - 1];
            --j;
        }
        entries[j] = entry;
    }
}

// Each sub-manager gets a half-open code range: a bang code runs from 0 to 19999, and 20000, the
// term, belongs to no kind.
void CFloaterManager::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    m_scratchDepthSortArray.SetGrowStep(16);
    m_scratchChildren.SetGrowStep(16);
    m_depthOrder.SetGrowStep(16);
    m_scratchDepthWalk.SetGrowStep(16);
    m_scratchPlaces.SetGrowStep(16);
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    m_bangManager.Init(self, FLOATER_BANG_FIRST, FLOATER_BANG_TERM);
    m_combatEventManager.Init(self, FLOATER_COMBAT_EVENT_FIRST, FLOATER_COMBAT_EVENT_TERM);
    m_infoBarManager.Init(self, FLOATER_INFO_BAR_FIRST, FLOATER_INFO_BAR_TERM);
    m_propBossTargetManager.Init(self, FLOATER_PROP_BOSS_FIRST, FLOATER_PROP_BOSS_TERM);
    FrameRegisterMsg(self, MSG_PREF_CHANGED);
}

void CFloaterManager::Teardown() {
    m_scratchDepthSortArray.Free();
    m_scratchChildren.Free();
    m_depthOrder.Free();
    m_scratchDepthWalk.Free();
    m_scratchPlaces.Free();
    // Both flags fall with the arrays they vouch for; a later GatherChildren then walks anew.
    m_childrenKept = false;
    m_depthKept = false;
    m_propBossTargetManager.Shutdown();
    m_infoBarManager.Shutdown();
    m_combatEventManager.Shutdown();
    m_bangManager.Shutdown();
}

void CFloaterManager::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && m_combatEventManager.OwnsChild(rec->childId))
                m_combatEventManager.OnChildNotify(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                LayoutChildren(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            FloaterKeysNewFrame();
            FloaterPointsExpire();
            // World points move on the screen without any frame changing size, so the layout is
            // asked for anew each frame.
            FrameInvalidateLayout(ThisFrame());
            StepInfoBars(p1);
            break;
        default:
            break;
    }
}

// Writes kind only when it returns true. The codes between the ranges (20000, 40001, 60002) belong
// to nobody and end in the fatal branch.
bool CFloaterManager::ClassifyCode(int32_t code, uint32_t* kind) {
    if (m_bangManager.OwnsCode(code))
        *kind = FLOATER_KIND_BANG;
    else if (m_combatEventManager.OwnsCode(code))
        *kind = FLOATER_KIND_COMBAT_EVENT;
    else if (m_infoBarManager.OwnsCode(code))
        *kind = FLOATER_KIND_INFO_BAR;
    else if (m_propBossTargetManager.OwnsCode(code))
        *kind = FLOATER_KIND_PROP_BOSS_TARGET;
    else {
        FATAL("Bastard child detected!");
        return false;
    }
    return true;
}

uint32_t CFloaterManager::GatherChildren() {
    const FrameId self = ThisFrame();
    const uint32_t serial = FrameGetChildSerial(self);
    if (m_childrenKept && serial == m_childrenSerial)
        return m_scratchChildren.Count();
    // The first call fills what the array holds and returns the full count. With 16 entries and 20
    // children it returns 20, the array grows and the second call fetches them all.
    uint32_t count =
        FrameGetChildInfos(self, FRAME_REL_FIRST_CREATED, m_scratchChildren.Ptr(), m_scratchChildren.Count());
    if (count > m_scratchChildren.Count()) {
        m_scratchChildren.SetCount(count);
        count = FrameGetChildInfos(self, FRAME_REL_FIRST_CREATED, m_scratchChildren.Ptr(), count);
    }
    m_scratchChildren.SetCount(count);
    m_childrenSerial = serial;
    m_childrenKept = true;
    // The depth order stores indices into this list, so a new walk makes them meaningless.
    m_depthKept = false;
    return count;
}

// Walks the children a second time by depth and turns each id into its index in the kept list, by
// binary search over the ids sorted once.
void CFloaterManager::GatherDepthOrder(uint32_t count) {
    if (m_depthKept)
        return;
    m_scratchDepthWalk.SetCount(count);
    const uint32_t walked = FrameGetChildInfos(ThisFrame(), FRAME_REL_FIRST_DEPTH, m_scratchDepthWalk.Ptr(), count);
    ASSERTMSG(walked == count, "walked == count");
    m_scratchPlaces.SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        m_scratchPlaces[i] = {m_scratchChildren[i].id, i};
    std::sort(m_scratchPlaces.begin(), m_scratchPlaces.end(),
              [](const ChildPlace& a, const ChildPlace& b) { return a.id < b.id; });
    m_depthOrder.SetCount(0);
    for (uint32_t i = 0; i < std::min(walked, count); ++i) {
        const FrameId id = m_scratchDepthWalk[i].id;
        const ChildPlace* place = std::lower_bound(m_scratchPlaces.begin(), m_scratchPlaces.end(), id,
                                                   [](const ChildPlace& p, FrameId key) { return p.id < key; });
        if (place != m_scratchPlaces.end() && place->id == id)
            m_depthOrder.Add(place->index);
    }
    // A child missing from either walk leaves the flag down, so the next call gathers again.
    m_depthKept = m_depthOrder.Count() == count;
}

bool CFloaterManager::KeptHolds() {
    return m_childrenKept && FrameGetChildSerial(ThisFrame()) == m_childrenSerial;
}

// With a kept serial of 41, a change that moves it to 42 is taken as the manager's own. At 43
// something else changed too, and at 41 still the call did not count as one change; both drop the
// list.
bool CFloaterManager::KeepAfterOwnChange(uint32_t before) {
    const uint32_t after = FrameGetChildSerial(ThisFrame());
    if (m_childrenKept && before == m_childrenSerial && after == before + 1) {
        m_childrenSerial = after;
        return true;
    }
    m_childrenKept = false;
    return false;
}

void CFloaterManager::ShowKeptChild(uint32_t index, bool shown) {
    FrameChildInfo& child = m_scratchChildren[index];
    const uint32_t before = FrameGetChildSerial(ThisFrame());
    FrameShow(child.id, shown);
    if (KeepAfterOwnChange(before))
        child.shown = shown;
}

void CFloaterManager::SetKeptChildZOrder(uint32_t index, int32_t zOrder) {
    FrameChildInfo& child = m_scratchChildren[index];
    const uint32_t before = FrameGetChildSerial(ThisFrame());
    FrameSetZOrder(child.id, zOrder);
    if (KeepAfterOwnChange(before))
        child.zOrder = zOrder;
}

Vec3 CFloaterManager::ChildWorldPosition(FrameId child, uint32_t kind) {
    switch (kind) {
        case FLOATER_KIND_BANG:
            return m_bangManager.GetChildWorldPosition(child);
        case FLOATER_KIND_COMBAT_EVENT:
            return m_combatEventManager.GetChildWorldPosition(child);
        case FLOATER_KIND_INFO_BAR:
            return m_infoBarManager.GetChildWorldPosition(child);
        default:
            return m_propBossTargetManager.GetChildWorldPosition(child);
    }
}

// Gives null past the end, which lets the prefetches look ahead without bounds of their own. The
// user data is cast only after the code shows that the child is a bar.
CInfoBarFloatingFrame* CFloaterManager::ScratchBar(uint32_t i, uint32_t count) {
    if (i >= count)
        return nullptr;
    const FrameChildInfo& child = m_scratchChildren[i];
    return m_infoBarManager.OwnsCode(child.childCode) ? static_cast<CInfoBarFloatingFrame*>(child.userData) : nullptr;
}

void CFloaterManager::StepInfoBars(FrameParam times) {
    const uint32_t count = GatherChildren();
    // The bars and what each step reads lie far apart in memory: while one
    // bar steps, the record of the third one after it is asked for, the
    // agent and character of the second and what that character points to
    // of the next.
    for (uint32_t i = 0; i < 3; ++i)
        CInfoBarFloatingFrame::PrefetchRecord(ScratchBar(i, count));
    for (uint32_t i = 0; i < 2; ++i)
        if (const CInfoBarFloatingFrame* bar = ScratchBar(i, count))
            bar->PrefetchWork();
    for (uint32_t i = 0; i < count; ++i) {
        CInfoBarFloatingFrame::PrefetchRecord(ScratchBar(i + 3, count));
        if (const CInfoBarFloatingFrame* bar = ScratchBar(i + 2, count))
            bar->PrefetchWork();
        if (const CInfoBarFloatingFrame* bar = ScratchBar(i + 1, count))
            bar->PrefetchDeep();
        // A step may change the children. From then on KeptHolds is false and the visibility is
        // asked of the frame instead of this copy.
        const FrameChildInfo child = m_scratchChildren[i];
        // A bar gone since the walk is left out.
        if (CInfoBarFloatingFrame* bar = ScratchBar(i, count); bar && FrameIsValid(child.id))
            bar->Step(times, KeptHolds() ? child.shown : FrameIsShown(child.id));
    }
}

void CFloaterManager::LayoutChildren(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const Vec2 root = FrameGetRootSize();
    // The whole screen in the manager's own coordinates: for a manager at (100, 0) on an unscaled
    // 800 x 600 screen it runs from -100 to 700 across.
    const Vec2 origin = FrameScreenToClient(self, {0.0f, 0.0f});
    const RectF screenRect = {origin.x, origin.y, origin.x + root.x, origin.y + root.y};
    const RectF managerRect = {0.0f, 0.0f, rec.width, rec.height};
    const uint32_t count = GatherChildren();
    for (uint32_t i = 0; i < 2; ++i)
        CInfoBarFloatingFrame::PrefetchRecord(ScratchBar(i, count));
    for (uint32_t i = 0; i < count; ++i) {
        CInfoBarFloatingFrame::PrefetchRecord(ScratchBar(i + 2, count));
        const FrameChildInfo child = m_scratchChildren[i];
        uint32_t kind = 0;
        // A child gone since the walk is left out.
        if (!FrameIsValid(child.id) || !ClassifyCode(child.childCode, &kind))
            continue;
        switch (kind) {
            case FLOATER_KIND_BANG:
                m_bangManager.Layout(child.id, screenRect, managerRect);
                break;
            case FLOATER_KIND_COMBAT_EVENT:
                m_combatEventManager.Layout(child.id, screenRect, managerRect);
                break;
            case FLOATER_KIND_INFO_BAR: {
                const bool shown = m_infoBarManager.ChildShouldBeShown(child);
                // Once the list no longer holds, child.shown may be out of date, so the wanted
                // state is set without comparing.
                if (shown != child.shown || !KeptHolds())
                    ShowKeptChild(i, shown);
                if (shown)
                    m_infoBarManager.PlaceChild(child, screenRect);
                break;
            }
            default:
                m_propBossTargetManager.Layout(child.id, screenRect, managerRect);
                break;
        }
    }
    // Sorting comes after the placing and showing above, and the points expire only once the sort
    // has read them.
    DepthSort();
    FloaterPointsExpire();
}

void CFloaterManager::DepthSort() {
    ASSERTMSG(!m_scratchDepthSortArray.Count(), "!m_scratchDepthSortArray.Count()");
    m_scratchDepthSortArray.SetCount(0);
    const uint32_t children = GatherChildren();
    GatherDepthOrder(children);
    const uint32_t places = m_depthOrder.Count();
    for (uint32_t i = 0; i < places; ++i) {
        if (i + 4 < places)
            if (const CInfoBarFloatingFrame* bar = ScratchBar(m_depthOrder[i + 4], children))
                bar->PrefetchPoint();
        const uint32_t index = m_depthOrder[i];
        const FrameChildInfo child = m_scratchChildren[index];
        uint32_t kind = 0;
        if (!ClassifyCode(child.childCode, &kind))
            continue;
        Vec2 screen;
        float depth = 0.0f;
        // A bar is handed over with its whole child record, the other kinds by frame id.
        const Vec3 point = kind == FLOATER_KIND_INFO_BAR ? m_infoBarManager.ChildWorldPoint(child)
                                                         : ChildWorldPosition(child.id, kind);
        FloaterProjectToScreen(point, &screen, &depth);
        const uint32_t layer = kind == FLOATER_KIND_COMBAT_EVENT ? 1u : 0u;
        m_scratchDepthSortArray.Add({depth, kind, layer, child.id, child.zOrder, index});
    }
    const uint32_t count = m_scratchDepthSortArray.Count();
    // One floater has nothing to be ordered against and keeps whatever order value it has.
    if (count >= 2) {
        FloaterDepthSort(m_scratchDepthSortArray.Ptr(), count);
        // A child already at its new order value is left as it is. With
        // every child at its sorted place, the sort's order is the depth
        // order from now on.
        for (uint32_t i = 0; i < count; ++i) {
            const FloaterDepthEntry& entry = m_scratchDepthSortArray[i];
            // Order values count up from 0 at the farthest. The value noted before the sort is
            // trusted only while the list holds.
            if (entry.zOrder != static_cast<int32_t>(i) || !KeptHolds())
                SetKeptChildZOrder(entry.index, static_cast<int32_t>(i));
        }
        // If a child was skipped for its code, the entries no longer cover all places and the
        // order must be gathered again.
        m_depthKept = m_depthKept && m_childrenKept && count == places;
        if (m_depthKept)
            for (uint32_t i = 0; i < count; ++i)
                m_depthOrder[i] = m_scratchDepthSortArray[i].index;
    }
    m_scratchDepthSortArray.SetCount(0);
}

}  // namespace Ui::AgentStatus

int32_t FloaterManagerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CFloaterManager::Proc(hdr, p1, p2);
}
