#pragma once
// The combat stance button beside the skill bar: shows whether the
// character stands in combat stance and asks its orders to enter or leave
// it when clicked.

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"

namespace Ui {
namespace Skillbar {

constexpr uint32_t COMBAT_STANCE_KEY = 181;
constexpr uint32_t COMBAT_STANCE_TEXT_IN = 49346;
constexpr uint32_t COMBAT_STANCE_TEXT_OUT = 46194;
constexpr uint32_t COMBAT_STANCE_ART_IN[4] = {111241, 111239, 111240, 0};
constexpr uint32_t COMBAT_STANCE_ART_OUT[4] = {111237, 111235, 111236, 0};
constexpr uint32_t COMBAT_STANCE_ART_NONE[4] = {111238, 111238, 111238, 111238};

class CSkillbarCombatStanceFrame final : public TCtlInstance<CSkillbarCombatStanceFrame>,
                                         public CharClient::ICharacterNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetCharacter(CharClient::ICharacter* character);
    void Refresh();
    void Click();

    // ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnWeaponsDrawnChanged(CharClient::ICharacter* character, uint32_t value) override;

private:
    CharClient::ICharacter* m_character = nullptr;
};

}  // namespace Skillbar
}  // namespace Ui
