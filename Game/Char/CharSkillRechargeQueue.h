#pragma once
// The recharging skills of one skill bar, counted down on the agent world's
// clock at a rate. Times are unscaled milliseconds: one passes per real
// millisecond times the rate.

#include "Core/Basics/Types.h"
#include "Core/Collections/List.h"
#include "Engine/Agent/AgentTimer.h"

namespace Content {
struct CSkillDef;
}

namespace CharCommon {

struct SkillRechargeInfo {
    uint32_t remainingMs;  // real
    const Content::CSkillDef* skill;
    uint32_t remainingUnscaledMs;
    uint32_t totalUnscaledMs;
};

class CSkillRechargeQueue final : public Agent::CAgentTimer {
public:
    CSkillRechargeQueue();
    ~CSkillRechargeQueue() override;
    CSkillRechargeQueue(const CSkillRechargeQueue&) = delete;
    CSkillRechargeQueue& operator=(const CSkillRechargeQueue&) = delete;

    // Starts or restarts the skill's recharge; a remaining time of 0 ends it.
    void StartRecharge(const Content::CSkillDef* skill, uint32_t remainingUnscaledMs, uint32_t totalUnscaledMs);
    // True with the information while the skill recharges; false and zeros
    // otherwise.
    bool GetRecharge(const Content::CSkillDef* skillDef, SkillRechargeInfo* recharge) const;
    void SetRateScale(float rechargeRateScale);
    float GetRateScale() const { return m_rechargeRateScale; }

    void OnTimer() override;

private:
    struct Recharge {
        TLink<Recharge> link;
        uint32_t remainingUnscaledMsAtUpdate;
        const Content::CSkillDef* skill;
        uint32_t totalUnscaledMs;
    };

    Recharge* Find(const Content::CSkillDef* skill) const;
    // The unscaled time passed since the last update, at the current rate.
    uint32_t ElapsedUnscaledMs(uint32_t now) const;
    void Update(uint32_t now);
    void Reschedule(uint32_t now);

    uint32_t m_lastUpdateMs;
    float m_rechargeRateScale = 1.0f;
    TList<Recharge> m_rechargeList{ListLinkOffset(&Recharge::link)};  // the first to end at the head
};

}  // namespace CharCommon
