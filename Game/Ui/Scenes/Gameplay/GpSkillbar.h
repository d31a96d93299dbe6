#pragma once
// The skill bar keys: skill keys and gamepad skill buttons use and release
// the controlled character's skill bar slots; the gamepad's two skill-page
// modifiers are broadcast as they change.

#include "Engine/Frame/Frame.h"

namespace Ui::Gameplay {

constexpr uint32_t SKILLBAR_MSG_NO_MODIFIER = 0x10000061;
constexpr uint32_t SKILLBAR_MSG_FIRST_MODIFIER = 0x10000062;
constexpr uint32_t SKILLBAR_MSG_SECOND_MODIFIER = 0x10000063;

class CSkillbar {
public:
    void Init(FrameId sceneFrameId);
    void RegisterKeys();
    int32_t OnKeyDown(uint32_t key);
    int32_t OnKeyUp(uint32_t key);
    void OnGamepadPress(uint32_t button);
    void OnGamepadRelease(uint32_t button);
    void ResetPendingTarget();

private:
    FrameId m_sceneFrameId = 0;
    bool m_firstModifierHeld = false;
    bool m_secondModifierHeld = false;
};

}  // namespace Ui::Gameplay
