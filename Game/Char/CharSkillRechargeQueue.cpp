/*
 * Keeps recharges in a list sorted by time left and sets one timer, for the head. The times are as
 * of m_lastUpdateMs, so a change to the list or the rate first calls Update to bring them to the
 * present, then Reschedule if the head's end may have moved. OnTimer frees finished entries and
 * sets the timer for the next one, while GetRecharge works out the current time left without
 * changing the queue.
 */
#include "Game/Char/CharSkillRechargeQueue.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Agent/AgentWorld.h"

#include <algorithm>
#include <cmath>

namespace CharCommon {

namespace {

// Every conversion between real and unscaled time rounds up to the next
// whole millisecond. The server's rate may be tiny or huge: a time past the
// 32-bit range is the longest one.
uint32_t CeilMs(float ms) {
    ASSERT(ms > -1.0f);
    const float up = std::ceil(ms);
    // The bound is 2^32 because a float cannot hold UINT32_MAX exactly, and casting a value past
    // the range is undefined.
    return up < 4294967296.0f ? static_cast<uint32_t>(up) : UINT32_MAX;
}

// Timers due more than half the clock's range ahead would count as past.
constexpr uint32_t MAX_DELAY_MS = 0x7FFFFFFF;

}  // namespace

CSkillRechargeQueue::CSkillRechargeQueue() : m_lastUpdateMs(AgentWorldGetTime()) {}

CSkillRechargeQueue::~CSkillRechargeQueue() {
    // Deleting an entry must also take it off the list, since the loop ends only when Head is
    // null.
    while (Recharge* recharge = m_rechargeList.Head())
        delete recharge;
    Cancel();
}

CSkillRechargeQueue::Recharge* CSkillRechargeQueue::Find(const Content::CSkillDef* skill) const {
    for (Recharge* recharge = m_rechargeList.Head(); recharge; recharge = m_rechargeList.Next(recharge))
        if (recharge->skill == skill)
            return recharge;
    return nullptr;
}

uint32_t CSkillRechargeQueue::ElapsedUnscaledMs(uint32_t now) const {
    // The unsigned difference stays right when the clock wraps past zero.
    return CeilMs(m_rechargeRateScale * static_cast<float>(now - m_lastUpdateMs));
}

void CSkillRechargeQueue::Update(uint32_t now) {
    if (now == m_lastUpdateMs)
        return;
    const uint32_t elapsed = ElapsedUnscaledMs(now);
    // Taking the same time off each entry and stopping at 0 keeps the list sorted. Entries that
    // reach 0 stay listed here; OnTimer deletes them.
    for (Recharge* recharge = m_rechargeList.Head(); recharge; recharge = m_rechargeList.Next(recharge))
        recharge->remainingUnscaledMsAtUpdate =
            recharge->remainingUnscaledMsAtUpdate > elapsed ? recharge->remainingUnscaledMsAtUpdate - elapsed : 0;
    m_lastUpdateMs = now;
}

void CSkillRechargeQueue::Reschedule(uint32_t now) {
    Update(now);
    // With 6000 left at rate 3 the timer is set for 2000 ms. A delay cut to MAX_DELAY_MS fires
    // early, and OnTimer then schedules the rest.
    if (const Recharge* head = m_rechargeList.Head())
        Schedule(std::min(CeilMs(static_cast<float>(head->remainingUnscaledMsAtUpdate) / m_rechargeRateScale),
                          MAX_DELAY_MS));
    else
        Cancel();
}

void CSkillRechargeQueue::StartRecharge(const Content::CSkillDef* skill, uint32_t remainingUnscaledMs,
                                        uint32_t totalUnscaledMs) {
    ASSERT(remainingUnscaledMs <= totalUnscaledMs);
    const uint32_t now = AgentWorldGetTime();
    Update(now);
    const Recharge* oldHead = m_rechargeList.Head();
    // Copied now, since restarting the head overwrites its entry. 0 also stands for an empty list,
    // which a newly inserted time, never 0, cannot equal.
    const uint32_t headRemaining = oldHead ? oldHead->remainingUnscaledMsAtUpdate : 0;
    Recharge* recharge = Find(skill);

    if (!remainingUnscaledMs) {
        if (!recharge)
            return;
        const bool wasHead = recharge == oldHead;
        delete recharge;
        if (wasHead)
            Reschedule(now);
        return;
    }

    if (recharge)
        recharge->link.Unlink();
    else
        recharge = new Recharge{{}, 0, skill, 0};
    recharge->remainingUnscaledMsAtUpdate = remainingUnscaledMs;
    recharge->totalUnscaledMs = totalUnscaledMs;
    Recharge* before = m_rechargeList.Head();
    // Equal times are passed over, so a new entry goes behind those it ends with.
    while (before && before->remainingUnscaledMsAtUpdate <= remainingUnscaledMs)
        before = m_rechargeList.Next(before);
    m_rechargeList.Insert(recharge, LIST_LINK_BEFORE, before);
    // The timer depends only on the head's time: adding 3000 behind a head of 1000 leaves it
    // alone.
    if (m_rechargeList.Head()->remainingUnscaledMsAtUpdate != headRemaining)
        Reschedule(now);
}

bool CSkillRechargeQueue::GetRecharge(const Content::CSkillDef* skillDef, SkillRechargeInfo* recharge) const {
    ASSERT(skillDef);
    ASSERT(recharge);
    const Recharge* entry = Find(skillDef);
    if (!entry) {
        *recharge = SkillRechargeInfo{};
        return false;
    }
    // An entry whose time has run out still reports true, with 0 left, until OnTimer removes it.
    const uint32_t elapsed = ElapsedUnscaledMs(AgentWorldGetTime());
    const uint32_t remaining =
        entry->remainingUnscaledMsAtUpdate > elapsed ? entry->remainingUnscaledMsAtUpdate - elapsed : 0;
    recharge->remainingMs = CeilMs(static_cast<float>(remaining) / m_rechargeRateScale);
    recharge->skill = entry->skill;
    recharge->remainingUnscaledMs = remaining;
    recharge->totalUnscaledMs = entry->totalUnscaledMs;
    return true;
}

void CSkillRechargeQueue::SetRateScale(float rechargeRateScale) {
    ASSERT(rechargeRateScale > 0.0f);
    if (rechargeRateScale == m_rechargeRateScale)
        return;
    const uint32_t now = AgentWorldGetTime();
    // Time so far must be counted at the old rate: 4000 ms at rate 1 leave 6000 of 10000, which
    // then take 2000 ms at rate 3.
    Update(now);
    m_rechargeRateScale = rechargeRateScale;
    Reschedule(now);
}

void CSkillRechargeQueue::OnTimer() {
    const uint32_t now = AgentWorldGetTime();
    Update(now);
    ASSERT(m_rechargeList.Head());
    // Past float precision the time counted may fall short of the head's
    // end: it is then scheduled again for the rest.
    while (Recharge* head = m_rechargeList.Head()) {
        if (head->remainingUnscaledMsAtUpdate)
            break;
        delete head;
    }
    Reschedule(now);
}

}  // namespace CharCommon
