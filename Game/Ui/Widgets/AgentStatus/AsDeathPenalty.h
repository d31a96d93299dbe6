#pragma once
// The death-penalty indicator: a small icon of the character's death-penalty
// level (cells 0, 1, 2 of an atlas for levels 1, 2 and 3 or more); nothing
// at level 0 or in the demo mode.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharTransformation.h"

struct FrameBuildContentRec;

constexpr float DEATH_PENALTY_ICON = 24.0f;

// The atlas cell of a death-penalty level; false for level 0.
bool DeathPenaltyCell(uint32_t level, uint32_t* cell);

namespace Ui::AgentStatus {

class IAgentStatusDeathPenalty {
public:
    virtual void SetSource(CharClient::ICharacter* character) = 0;

protected:
    ~IAgentStatusDeathPenalty() = default;
};

class CAgentStatusDeathPenalty final : public TFrame<CAgentStatusDeathPenalty, IAgentStatusDeathPenalty>,
                                       public CharClient::IDeathPenaltyNotify,
                                       public CharClient::ICharacterNotify {
public:
    CAgentStatusDeathPenalty() = default;
    CAgentStatusDeathPenalty(const CAgentStatusDeathPenalty&) = delete;
    CAgentStatusDeathPenalty& operator=(const CAgentStatusDeathPenalty&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetSource(CharClient::ICharacter* character) override;
    const CharClient::IDeathPenalty* GetSource() const { return m_dp; }

    // CharClient::IDeathPenaltyNotify
    void OnDeathPenaltyChanged(CharClient::IDeathPenalty* deathPenalty, uint32_t previous) override;
    // CharClient::ICharacterNotify: the death penalty goes with its character.
    void OnDestroy(CharClient::ICharacter* character) override;

private:
    void Drop();
    void BuildContent(const FrameBuildContentRec& rec);

    CharClient::IDeathPenalty* m_dp = nullptr;
    CharClient::ICharacter* m_character = nullptr;
};

}  // namespace Ui::AgentStatus
