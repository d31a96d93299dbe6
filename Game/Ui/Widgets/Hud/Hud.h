#pragma once
// The HUD frame: the strip along the bottom of the gameplay screen with the
// player's own status and controls. It creates its children, hands them the
// controlled character, lays them out, draws the strip's art and fades
// groups of children with the animation controller's tweens.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharNotify.h"
#include "Game/Ui/Services/AnimController/AcController.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;
struct FrameNativeSizeRec;

namespace Ui::Hud {

enum : int32_t {
    HUD_CHILD_EXPERIENCE = 0,
    HUD_CHILD_LEFT = 1,
    HUD_CHILD_SKILLBAR = 2,
    HUD_CHILD_PROFESSION = 3,
    HUD_CHILD_WEAPON_SWAP = 4,
    HUD_CHILD_COMBAT_STANCE = 5,
    HUD_CHILD_HEALTH = 6,
    HUD_CHILD_BUFFS = 7,
    HUD_CHILD_DEATH_PENALTY = 8,
    HUD_CHILD_BROKEN = 9,
    HUD_CHILD_EVADE = 10,
    HUD_CHILD_ENDURANCE = 11,
    HUD_CHILD_SKILLBAR_2 = 12,
    HUD_CHILD_RIGHT = 13,
    HUD_CHILD_OVERLAY = 14,
};

constexpr float HUD_WIDTH_MAX = 1024.0f;

// The opacities of the HUD's fade groups for the not-alive, necromancer and
// mode tweens.
struct HudFades {
    float health;      // the health orb and the overlay
    float controls;    // the skill bars and the rest of the strip
    float experience;  // the experience bar
};
HudFades HudComputeFades(float notAlive, float necromancer, float mode);

class CHudFrame final : public TCtlInstance<CHudFrame>,
                        public CharClient::ICharacterNotify,
                        public CharClient::ICoreStatsNotify,
                        public CharClient::IContextNotify,
                        public Ui::IAnimControllerNotify {
public:
    CHudFrame();
    ~CHudFrame();
    CHudFrame(const CHudFrame&) = delete;
    CHudFrame& operator=(const CHudFrame&) = delete;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // CharClient::ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) override;
    // CharClient::ICoreStatsNotify
    void OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;
    // CharClient::IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // Ui::IAnimControllerNotify
    void OnCharacterChanged() override { ApplyFades(); }
    void OnLifeTweensChanged(const float* dead, const float* notAlive, const float* necromancer) override;
    void OnModeTweenChanged(const float* mode) override;

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void CreateChildren();
    void SetCharacter(CharClient::ICharacter* character);
    void UpdateExperienceBarVisibility();
    void ApplyFades();
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& rec);

    CharClient::ICharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
    CSpringDamper m_wipe{1.0f, 1.0f, 0.0f, 0.0f};
};

}  // namespace Ui::Hud

// The HUD frame's procedure (the gameplay scene's child 15).
int32_t UiHudFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
