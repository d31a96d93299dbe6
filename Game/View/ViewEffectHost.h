#pragma once
// The effect context's outputs in the running game: the world view's camera
// and shakes, the controlled character as the listener of the shakes, the
// post-processing layer, the gamepad's rumble and the preferences.

#include "Game/Effect/EffectClient.h"

namespace View {

class CEffectHost final : public EffectClient::IOutputs {
public:
    bool CameraPosition(Vec3* position) override;
    bool ListenerPosition(Vec3* position) override;
    void CameraShake(float magnitude) override;
    void CameraSpring(float velocity, const float direction[2], float stiffness, float damping) override;
    void SetBloom(float amount) override;
    void SetDistortion(float amplitude) override;
    void SetFadeColors(const EffectColor& color, const EffectColor& target, float amount, float focus,
                       float saturation) override;
    void FadeIn(float seconds) override;
    void FadeOut(float seconds) override;
    void EnablePostProcFlags(uint32_t flags) override;
    void Vibrate(float low, float high) override;
    bool PrefFlag(uint32_t flag) override;
};

}  // namespace View

// The outputs the view installs on the effect context while it runs.
View::CEffectHost* ViewEffectHost();
