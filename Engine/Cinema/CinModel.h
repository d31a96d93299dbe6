#pragma once
// The model content (kind 9): a model of the scene's files (or named by a
// script) placed by the content's tracks, shown and faded by them and
// animated by its triggers. The model runtime is reached through
// ICinModels so that placement and animation can be checked without one.

#include "Engine/Cinema/CinContent.h"

#include <string>
#include <vector>

class CIGrModel;
namespace Audio {
class IScript;
}

namespace Cinema {

constexpr uint8_t CIN_KIND_MODEL = 9;
// The animation a trigger without a token plays.
constexpr uint64_t CIN_DEFAULT_ANIMATION = 0x2CDF07C8BAull;
// The bone whose position is taken away from the second anchor bone's.
constexpr uint64_t CIN_ANCHOR_ROOT_BONE = 0xA3DF2;
// The model is advanced by this much while it is being anchored.
constexpr float CIN_MODEL_ANCHOR_ADVANCE = 100.0f;
// The jaw bone that follows the voice level when a voice has no lip-sync
// data, turned up to this angle about -x.
constexpr uint64_t CIN_JAW_BONE = 0x5C2A;
constexpr float CIN_JAW_ANGLE = 0.20943952f;
// The animation layer of lip-sync animations.
constexpr uint32_t CIN_LIP_SYNC_LAYER = 16;
// Shader constants of the draw: the sequence's light in view space, the
// shadow softness and the submodels' shadow tint.
constexpr uint32_t CIN_CONST_LIGHT_DIR = 0xC04DF0F8;
constexpr uint32_t CIN_CONST_SHADOW_SOFTNESS = 0x368C09EC;
constexpr uint32_t CIN_CONST_SHADOW_TINT = 0x60DCCD5E;

// One animation request.
struct CinModelPlay {
    uint64_t token;
    float blendIn;
    // Negative: the runtime's default; 0: none.
    float blendOut;
    float offset;
    float speed;
    bool loop;
    uint32_t layer;
};

// What a voice's lip-sync data (a "MODL" packfile) gives: the first
// animation of its bank that is not the default one.
enum ECinLipSync : uint32_t {
    CIN_LIP_SYNC_UNREADABLE,  // no such packfile, or its bank does not read
    CIN_LIP_SYNC_EMPTY,       // the bank lists no animation to play
    CIN_LIP_SYNC_FOUND,
};
ECinLipSync CinLipSyncAnimation(const void* data, uint32_t bytes, uint64_t* token);

class ICinModels {
public:
    virtual ~ICinModels() = default;
    // Models load in the background; null when none can be made.
    virtual void* Create(const std::u16string& path) = 0;
    virtual void SetSecondFile(void* model, const std::u16string& path) = 0;
    virtual bool IsLoaded(void* model) = 0;
    virtual void Release(void* model) = 0;
    virtual void Play(void* model, const CinModelPlay& play) = 0;
    virtual void SetSpeed(void* model, float speed) = 0;
    virtual void Advance(void* model, float amount) = 0;
    // Three rows of four: x' = M x, the translation in the last column.
    virtual void SetTransform(void* model, const float rows[12]) = 0;
    virtual void SetVisible(void* model, bool visible) = 0;
    virtual void SetFade(void* model, float fade) = 0;
    // Tint (red, green, blue, opacity) in [0, 1] and the render mode's
    // technique word.
    virtual void SetTint(void* model, const float rgba[4], uint64_t renderFlags) = 0;
    // World positions; false when the model has no such attachment or bone.
    virtual bool AttachmentPosition(void* model, uint64_t token, float out[3]) = 0;
    virtual bool BonePosition(void* model, uint64_t token, float out[3]) = 0;
    // The model's spherical-harmonics light: emptied before each draw, then
    // given the directional lights named by the content.
    virtual void* CreateLight() = 0;
    virtual void ClearLight(void* light) = 0;
    virtual void AddDirectionalLight(void* light, const float direction[3], const float colour[3],
                                     float intensity) = 0;
    virtual void ReleaseLight(void* light) = 0;
    // The light lights the scene's models; its float parameter.
    virtual void SetLightScene(void* light, void* scene) { (void)light, (void)scene; }
    virtual void SetLightParameter(void* light, float value) { (void)light, (void)value; }
    // The graphics scene the model draws in.
    virtual void SetScene(void* model, void* scene) { (void)model, (void)scene; }
    // The model's graphics models, its linked models' after its own.
    virtual void Submodels(void* model, std::vector<CIGrModel*>* out) { (void)model, out->clear(); }
    // Lip sync: the voice's data as an animation bank, and whether the
    // model's banks are loaded.
    virtual void AddLipSyncData(void* model, const void* data, uint32_t bytes) { (void)model, (void)data, (void)bytes; }
    virtual bool LipSyncLoaded(void* model) { return (void)model, false; }
    // A procedural turn of a bone by up to angle about the axis, blended in
    // by the weight (0: the bone as animated).
    virtual void StartBoneTurn(void* model, uint64_t bone, const float axis[3], float angle, float weight) {
        (void)model, (void)bone, (void)axis, (void)angle, (void)weight;
    }
    virtual void SetBoneTurnWeight(void* model, uint64_t bone, float weight) { (void)model, (void)bone, (void)weight; }
    // The tokens the model runtime's query lists for the model.
    virtual void PermutationTokens(void* model, std::vector<uint64_t>* out) { (void)model, out->clear(); }
};
ICinModels* CinModels();
// Installs a model runtime in place of the built-in one (null: that one again).
void CinModelsSet(ICinModels* models);

// The world transform of a placement: translate(position), scale, the
// rotations about (0, 0, -1) by yaw, the turned x by -pitch and the turned y
// by roll, then translate(-anchor).
void CinModelTransform(const float position[3], float scale, float yaw, float pitch, float roll,
                       const float anchor[3], float rows[12]);

class CModelContent final : public CContent {
public:
    using CContent::CContent;
    ~CModelContent() override { Release(); }
    uint32_t Init() override;
    bool IsReady() const override;
    void Update(float previous, float time) override;
    void Render(uint32_t pass) override;
    void Seek(float time) override;
    void Pause() override;
    void OnTrigger(uint32_t id, const TriggerKeyData& key) override;
    void Release() override;
    // No material constants; the permutation tokens of the model.
    uint32_t GetValue3() const override;
    uint64_t GetValue4(uint32_t index) const override;

    // The composed placement of the present values.
    void Position(float out[3]) const;
    float Scale() const;
    float Yaw() const;
    float Pitch() const;
    float Opacity() const { return GetValue(22) * GetFade() / 100.0f; }
    const float* AnchorOffset() const { return m_anchorOffset; }
    bool HasModel() const { return m_model != nullptr; }
    bool IsStarted() const { return m_ready != 0; }
    bool ScreenSpace() const { return m_screenSpace != 0; }
    uint64_t ActorKey() const { return m_actorKey; }
    uint64_t RenderFlags() const { return m_renderFlags; }
    uint32_t ShadowSize() const { return m_shadowSize; }
    bool HasLights() const { return m_hasLights != 0; }
    // Towards the first named directional light at the last draw, or zero.
    const float* KeyLightDir() const { return m_keyLightDir; }

    // Script functions.
    void SetFileOverride(uint64_t name) { m_fileOverride = name; }
    void SetSkinOverride(uint64_t name) { m_skinOverride = name; }
    void Reload();
    void SetActor(uint32_t variant, uint64_t tokenA, uint64_t tokenB) {
        m_actorVariant = variant;
        m_actorTokenA = tokenA;
        m_actorTokenB = tokenB;
    }
    void UpdateAnchor() { m_anchorNow = 1; }
    void SetPitchOverride(float degrees);
    void SetYawOverride(float degrees);
    void SetPositionOverride(float x, float y, float z);
    void SetScaleOverride(float sx, float sy) { m_scaleOverride = (sx + sy) / 2; }
    const float* ScreenPos() const { return m_screenPos; }

    // A voice handed in by a text content: started with the model's first
    // update that finds it loaded.
    void AttachVoice(Audio::IScript* voice);

private:
    bool Start();
    // Static 26 names a script of the scene run at the start with the
    // sequence as its user data.
    void RunInitScript();
    void Place();
    void Light();
    void Ambient();
    void ApplyCamera(float lightView[4]);
    // The content drawn after this one draws the batch.
    bool BatchesWithNext() const;
    // Draws after every step before the batch was taken; the model's own
    // draw needs a model, a start and a settled anchor.
    bool Draws() const { return m_model && m_ready && m_anchorUpdates <= 0 && !m_anchorNow; }
    bool InWorldView() const;
    void DrawBatch(uint32_t pass, float opacity, const float lightView[4]);
    void Shadows(const float lightView[4]);
    void Voice();
    void PlayTrigger(const TriggerKeyData& key, bool caughtUp, float time);
    std::u16string FileOf(uint64_t name) const;

    void* m_scene = nullptr;
    void* m_camera = nullptr;
    void* m_model = nullptr;
    uint32_t m_actorVariant = 0;
    uint64_t m_actorTokenA = 0;
    uint64_t m_actorTokenB = 0;
    uint64_t m_actorKey = 0;
    float m_baseScale = 1.0f;
    uint32_t m_screenSpace = 0;
    uint64_t m_renderFlags = 0;
    uint64_t m_lightIds[8] = {};
    uint32_t m_hasLights = 0;
    void* m_light = nullptr;
    uint32_t m_ambientConstant[2] = {};
    uint64_t m_ambientIds[2] = {};
    std::vector<CIGrModel*> m_submodels;
    float m_keyLightDir[3] = {};
    uint32_t m_noBatch = 0;
    uint32_t m_noLighting = 0;
    uint32_t m_shadows = 0;
    float m_shadowScale = 1.0f;
    float m_shadowBias = 0.0f;
    uint32_t m_shadowSize = 2048;
    float m_shadowSoftness = 4.0f;
    uint64_t m_anchorBone = 0;
    uint64_t m_anchorBone2 = 0;
    uint64_t m_startAnimation = 0;
    float m_anchorOffset[3] = {};
    int32_t m_anchorUpdates = 5;
    uint32_t m_anchorNow = 0;
    uint32_t m_ready = 0;
    uint32_t m_inInitScript = 0;
    uint32_t m_animateWhilePaused = 0;
    uint64_t m_fileOverride = 0;
    uint64_t m_skinOverride = 0;
    Audio::IScript* m_voice = nullptr;
    uint32_t m_voiceStarted = 0;
    uint32_t m_lipSyncStarted = 0;
    float m_screenPos[2] = {};
    uint32_t m_pitchMode = 0;
    uint32_t m_positionMode = 0;
    uint32_t m_yawMode = 0;
    uint32_t m_scaleMode = 0;
    float m_pitchOverride = 0.0f;
    float m_positionOverride[3] = {};
    float m_yawOverride = 0.0f;
    float m_scaleOverride = 0.0f;
};

}  // namespace Cinema
