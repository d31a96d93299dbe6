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
    // The screen's scaled blend of the last frame.
    void SetMotionBlur(float amount, float scale) override;
    void SetFadeColors(const EffectColor& color, const EffectColor& target, float amount, float focus,
                       float saturation) override;
    void FadeIn(float seconds) override;
    void FadeOut(float seconds) override;
    void EnablePostProcFlags(uint32_t flags) override;
    void DisablePostProcFlags(uint32_t flags) override;
    bool TestPostProcFlag(uint32_t flag) override;
    void Vibrate(float low, float high) override;
    void SetModelConstant(NModel::IModel* model, uint64_t token, const float value[4], bool linked) override;
    bool PrefFlag(uint32_t flag) override;
    bool IsEnemy(Agent::IAgent* agent) override;
    // A character's view sets its sound parameters on the effect's sound.
    void GiveSoundSource(Agent::IAgent* agent, NModel::IModel* model) override;
};

}  // namespace View

// The outputs the view installs on the effect context while it runs.
View::CEffectHost* ViewEffectHost();
