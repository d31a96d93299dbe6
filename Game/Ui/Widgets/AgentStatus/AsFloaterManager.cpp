#include "Game/Ui/Widgets/AgentStatus/AsFloaterManager.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrRect.h"

namespace Ui::AgentStatus {

namespace {

constexpr float DEPTH_TOLERANCE = 0.001f;
constexpr uint32_t MSG_PREF_CHANGED = 0x1000002D;

}  // namespace

bool FloaterDrawnAfter(const FloaterDepthEntry& a, const FloaterDepthEntry& b) {
    if (a.layer != b.layer)
        return a.layer > b.layer;
    if (a.depth < b.depth - DEPTH_TOLERANCE)
        return true;
    if (a.depth < b.depth + DEPTH_TOLERANCE)
        return a.kind > b.kind;
    return false;
}

void FloaterDepthSort(FloaterDepthEntry* entries, uint32_t count) {
    for (uint32_t i = 1; i < count; ++i) {
        const FloaterDepthEntry entry = entries[i];
        uint32_t j = i;
        while (j > 0 && FloaterDrawnAfter(entries[j - 1], entry)) {
            entries[j] = entries[j - 1];
            --j;
        }
        entries[j] = entry;
    }
}

void CFloaterManager::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    m_scratchDepthSortArray.SetGrowStep(16);
    m_scratchChildren.SetGrowStep(16);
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
            FrameInvalidateLayout(ThisFrame());
            StepInfoBars(p1);
            break;
        default:
            break;
    }
}

bool CFloaterManager::Classify(FrameId child, uint32_t* kind) {
    // One look-up of the child's code for every range.
    return ClassifyCode(child ? FrameGetChildCode(child) : -1, kind);
}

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

uint32_t CFloaterManager::GatherChildren(int32_t order) {
    const FrameId self = ThisFrame();
    uint32_t count = FrameGetChildInfos(self, order, m_scratchChildren.Ptr(), m_scratchChildren.Count());
    if (count > m_scratchChildren.Count()) {
        m_scratchChildren.SetCount(count);
        count = FrameGetChildInfos(self, order, m_scratchChildren.Ptr(), count);
    }
    return count;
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

CInfoBarFloatingFrame* CFloaterManager::ScratchBar(uint32_t i, uint32_t count) {
    if (i >= count)
        return nullptr;
    const FrameChildInfo& child = m_scratchChildren[i];
    return m_infoBarManager.OwnsCode(child.childCode) ? static_cast<CInfoBarFloatingFrame*>(child.userData) : nullptr;
}

void CFloaterManager::StepInfoBars(FrameParam times) {
    const uint32_t count = GatherChildren(FRAME_REL_FIRST_CREATED);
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
        const FrameChildInfo child = m_scratchChildren[i];
        // A bar gone since the walk is left out.
        if (CInfoBarFloatingFrame* bar = ScratchBar(i, count); bar && FrameIsValid(child.id))
            bar->Step(times, child.shown);
    }
}

void CFloaterManager::LayoutChildren(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const Vec2 root = FrameGetRootSize();
    const Vec2 origin = FrameScreenToClient(self, {0.0f, 0.0f});
    const RectF screenRect = {origin.x, origin.y, origin.x + root.x, origin.y + root.y};
    const RectF managerRect = {0.0f, 0.0f, rec.width, rec.height};
    const uint32_t count = GatherChildren(FRAME_REL_FIRST_CREATED);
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
            case FLOATER_KIND_INFO_BAR:
                m_infoBarManager.LayoutChild(child, screenRect);
                break;
            default:
                m_propBossTargetManager.Layout(child.id, screenRect, managerRect);
                break;
        }
    }
    DepthSort();
    FloaterPointsExpire();
}

void CFloaterManager::DepthSort() {
    ASSERTMSG(!m_scratchDepthSortArray.Count(), "!m_scratchDepthSortArray.Count()");
    m_scratchDepthSortArray.SetCount(0);
    const uint32_t children = GatherChildren(FRAME_REL_FIRST_DEPTH);
    for (uint32_t i = 0; i < children; ++i) {
        if (const CInfoBarFloatingFrame* bar = ScratchBar(i + 4, children))
            bar->PrefetchPoint();
        const FrameChildInfo child = m_scratchChildren[i];
        uint32_t kind = 0;
        if (!ClassifyCode(child.childCode, &kind))
            continue;
        Vec2 screen;
        float depth = 0.0f;
        const Vec3 point = kind == FLOATER_KIND_INFO_BAR ? m_infoBarManager.ChildWorldPoint(child)
                                                         : ChildWorldPosition(child.id, kind);
        FloaterProjectToScreen(point, &screen, &depth);
        const uint32_t layer = kind == FLOATER_KIND_COMBAT_EVENT ? 1u : 0u;
        m_scratchDepthSortArray.Add({depth, kind, layer, child.id, child.zOrder});
    }
    const uint32_t count = m_scratchDepthSortArray.Count();
    if (count >= 2) {
        FloaterDepthSort(m_scratchDepthSortArray.Ptr(), count);
        // A child already at its new order value is left as it is.
        for (uint32_t i = 0; i < count; ++i)
            if (const FloaterDepthEntry& entry = m_scratchDepthSortArray[i]; entry.zOrder != static_cast<int32_t>(i))
                FrameSetZOrder(entry.frame, static_cast<int32_t>(i));
    }
    m_scratchDepthSortArray.SetCount(0);
}

}  // namespace Ui::AgentStatus

int32_t FloaterManagerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::AgentStatus::CFloaterManager::Proc(hdr, p1, p2);
}
