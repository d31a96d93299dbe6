#pragma once
// The evade button beside the skill bar, enabled while the character has
// the endurance a dodge costs; a click asks the movement module for a dodge.

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharComponents.h"

namespace Ui {
namespace Skillbar {

constexpr uint32_t EVADE_CONFIG_DODGE_COST = 46;
constexpr uint32_t EVADE_KEY = 146;
constexpr uint32_t EVADE_TEXT = 47098;
constexpr uint32_t EVADE_ART[4] = {193737, 193738, 193739, 193740};

class CSkillbarEvadeButtonFrame final : public TCtlInstance<CSkillbarEvadeButtonFrame>,
                                        public CharClient::IEnduranceNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetCharacter(CharClient::ICharacter* character);
    void Refresh();

    // IEnduranceNotify
    void OnEnduranceChanged(CharClient::ICharacter* character, uint32_t previousPoints) override;
    void OnEnduranceDestroyed(CharClient::ICharacter* character) override;

private:
    void Leave();

    CharClient::ICharacter* m_character = nullptr;
    CharClient::IEndurance* m_endurance = nullptr;
};

}  // namespace Skillbar
}  // namespace Ui
