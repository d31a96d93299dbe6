#pragma once
// The skill progress bar: a root that listens to the controlled
// character's skill orders and, for each order that deserves a bar, makes
// one short-lived progress frame (cast and channel, charge stages, warmup
// or gathering) that builds its bar from segments, follows the order and
// fades out, destroying itself, when the order ends.

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"
#include "Game/Ui/Widgets/SkillProgress/SkpSkillTiming.h"

struct FrameLayoutRec;

namespace Ui {
namespace SkillProgress {

constexpr uint32_t SKILL_PROGRESS_MSG_SET_CHARACTER = 71;
constexpr int32_t SKILL_PROGRESS_CHARGE_CHILD_FIRST = 0x1000000;
constexpr float SKILL_PROGRESS_END_DELAY = 0.15f;
constexpr float SKILL_PROGRESS_FADE_OUT = 0.4f;

// The order an event hands over: the skill's animation bound for its
// variant, which holds the record and the loop counts.
bool SkillProgressTimingOfOrder(const Content::CSkillDef* skill, const CharCommon::ISkillAnimationData* order,
                                SkillTiming* timing);

class CSkillProgressRootFrame final : public TCtlInstance<CSkillProgressRootFrame>,
                                      public CharClient::ICharacterNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetCharacter(CharClient::ICharacter* character);

    // An order starts: (character, target, skill, activation kind, order).
    void OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                      uint32_t activationKind, const CharCommon::ISkillAnimationData* order) override;
    void OnDestroy(CharClient::ICharacter* character) override;

private:
    CharClient::ICharacter* m_character = nullptr;
    int32_t m_nextChildCode = 0;
    int32_t m_nextOrder = 0;
};

// One progress frame; the kind fixes its segments and how it follows the
// order.
template <ESkillProgressKind KIND>
class TSkillProgressFrame final : public TCtlInstance<TSkillProgressFrame<KIND>>, public CharClient::ICharacterNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    bool IsTracked() const { return m_skillIsTracked; }
    int32_t GetChargeStageIndex() const { return m_chargeStageIndex; }

    // The order's events, by their place in the character's notify interface:
    // finished, started, charge changed, interrupted, executed, step reached.
    void OnSkillCancel(CharClient::ICharacter* character, Agent::IAgent* target,
                       const Content::IContentDef* skill) override;
    void OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                      uint32_t activationKind, const CharCommon::ISkillAnimationData* order) override;
    void OnSkillChargeStage(CharClient::ICharacter* character, Agent::IAgent* target,
                            const Content::IContentDef* skill, uint32_t chargeValue) override;
    void OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                    uint32_t chargeStage, const CharCommon::ISkillAnimationData* order) override;
    void OnSkillStepPhase(CharClient::ICharacter* character, const Content::IContentDef* skill, uint32_t isLater,
                          uint32_t value) override;
    void OnSkillAnimationBegin(CharClient::ICharacter* character, Agent::IAgent* target,
                               const Content::IContentDef* skill, uint32_t slot, uint32_t step,
                               const CharCommon::ISkillAnimationData* order) override;
    void OnDestroy(CharClient::ICharacter* character) override;

private:
    FrameId Self() const { return this->ThisFrame(); }
    bool IsTrackedSkill(CharClient::ICharacter* character, const Content::IContentDef* skill) const;
    FrameId AddSegment(int32_t code, int32_t order, uint32_t mode, float start, float end, float total);
    void Send(int32_t code, uint32_t msgId) const;
    void End();
    void Layout(const FrameLayoutRec& rec);
    void StepChargeTo(int32_t index);

    CharClient::ICharacter* m_character = nullptr;
    const Content::CSkillDef* m_skillDef = nullptr;
    bool m_skillIsTracked = false;
    bool m_noCast = false;
    bool m_executed = false;
    int32_t m_chargeStageIndex = -1;
    SkillTiming m_timing;
};

using CSkillProgressChannelFrame = TSkillProgressFrame<SKILL_PROGRESS_CHANNEL>;
using CSkillProgressChargeFrame = TSkillProgressFrame<SKILL_PROGRESS_CHARGE>;
using CSkillProgressWarmupFrame = TSkillProgressFrame<SKILL_PROGRESS_WARMUP>;
using CSkillProgressGatherFrame = TSkillProgressFrame<SKILL_PROGRESS_GATHER>;

}  // namespace SkillProgress
}  // namespace Ui
