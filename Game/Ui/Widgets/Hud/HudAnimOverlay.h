#pragma once
// The HUD animation overlay: a short masked sweep over the HUD strip when
// the controlled character's agent state group changes into group 1 (two
// sweeps of 0.75 s) or into group 2 (two sweeps of 1.25 s). A sweep starts
// by setting its spring's value back; it settles at its target again.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"

struct FrameBuildContentRec;

namespace Ui::Hud {

constexpr uint32_t HUD_OVERLAY_SWEEPS = 4;
constexpr float HUD_OVERLAY_WIDTH = 1024.0f;
constexpr float HUD_OVERLAY_HEIGHT = 256.0f;

class IHudAnimOverlayFrame {
protected:
    ~IHudAnimOverlayFrame() = default;
};

class CHudAnimOverlayFrame final : public TFrame<CHudAnimOverlayFrame, IHudAnimOverlayFrame>,
                                   public CharClient::ICharacterNotify {
public:
    CHudAnimOverlayFrame();
    ~CHudAnimOverlayFrame();
    CHudAnimOverlayFrame(const CHudAnimOverlayFrame&) = delete;
    CHudAnimOverlayFrame& operator=(const CHudAnimOverlayFrame&) = delete;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // The two wipe values of a sweep (before the material cache clamps them).
    void GetSweepParams(uint32_t sweep, float* a, float* b) const;
    const CSpringDamper& GetSpring(uint32_t sweep) const { return m_springs[sweep]; }

    // CharClient::ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) override;

private:
    void BuildContent(const FrameBuildContentRec& rec);

    CSpringDamper m_springs[HUD_OVERLAY_SWEEPS];
    CharClient::ICharacter* m_character = nullptr;
};

}  // namespace Ui::Hud
