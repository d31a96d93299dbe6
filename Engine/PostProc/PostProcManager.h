#pragma once
// The post-processing manager: which screen-space effects run each frame,
// the effect parameters the environment supplies, the screen effects that
// fade in and out, and the frame sequence that draws the world into the
// surfaces and runs the effects chain to the back buffer.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Types.h"

class CIGrCamera;
class CIGrTexture;
class IGrLightBuffer;

constexpr uint32_t POSTPROC_FLAG_BLOOM = 0x2;
constexpr uint32_t POSTPROC_FLAG_DOF_LEVEL1 = 0x4;
constexpr uint32_t POSTPROC_FLAG_DOF_LEVEL2 = 0x8;
constexpr uint32_t POSTPROC_FLAG_DEPTH_OF_FIELD = 0x10;
constexpr uint32_t POSTPROC_FLAG_DISTORTION = 0x20;
constexpr uint32_t POSTPROC_FLAG_FXAA = 0x40;
constexpr uint32_t POSTPROC_FLAG_HISTOGRAM = 0x80;
constexpr uint32_t POSTPROC_FLAG_LIGHT_BUFFER = 0x100;
constexpr uint32_t POSTPROC_FLAG_SUN_SHAFTS = 0x200;
constexpr uint32_t POSTPROC_FLAG_SCALED_BLEND = 0x400;
constexpr uint32_t POSTPROC_FLAG_SHADOWS = 0x800;
constexpr uint32_t POSTPROC_FLAG_AMBIENT_OCCLUSION = 0x1000;
constexpr uint32_t POSTPROC_FLAG_COLOUR_GRADE = 0x2000;
constexpr uint32_t POSTPROC_FLAG_SELECTION_OUTLINE = 0x4000;
// Off until asked for: the finer depth of field, FXAA, the histogram,
// ambient occlusion and the selection outline.
constexpr uint32_t POSTPROC_FLAGS_OFF_BY_DEFAULT = 0x50CC;

constexpr uint32_t POSTPROC_CONST_SHADOW_LOOKUP_A = 0x5019BB68;
constexpr uint32_t POSTPROC_CONST_SHADOW_LOOKUP_B = 0x315C0ED5;

// Screen effects started since the last full fade-out.
constexpr uint32_t POSTPROC_CAPTURE_BLOOM = 1;
constexpr uint32_t POSTPROC_CAPTURE_DISTORTION = 2;
constexpr uint32_t POSTPROC_CAPTURE_SCALED_BLEND = 4;
constexpr uint32_t POSTPROC_CAPTURE_COLOUR_GRADE = 8;

namespace PostProc {

class IDevice;
class IPasses;
class CRenderTargets;

// The parameters the passes read.
struct Params {
    float bloomIntensity;
    float bloomTint[4];
    float bloomThreshold[4];
    uint32_t screenMode;
    uint32_t intensityWeighted;
    float distortionAmplitude;
    float distortionPhase;
    float distortionOffset[2];
    float blendOpacity;
    float blendScale[2];
    float grade[3];  // saturation, key strength, key exponent
    float tint[3];
    float keyColour[3];
};

class CManager {
public:
    // Null parts: the built-in device port, pass set and surface set.
    CManager(IDevice* device = nullptr, IPasses* passes = nullptr, CRenderTargets* targets = nullptr);
    ~CManager();
    CManager(const CManager&) = delete;
    CManager& operator=(const CManager&) = delete;

    void Create(bool useCompute);
    void InitCaps();
    void Destroy();
    bool IsInitialised() const { return m_initialised; }
    bool UsesCompute() const { return m_useCompute; }
    // The anti-aliasing module's handle while it is loaded (0: none).
    uint32_t MlaaModule() const { return m_mlaaModule; }

    void EnableFlags(uint32_t flags);
    void DisableFlags(uint32_t flags);
    bool TestFlag(uint32_t flags) const { return (m_enabled & flags) != 0; }
    void SetLevel(uint32_t level);
    uint32_t GetLevel() const;
    uint32_t Supported() const { return m_supported; }
    uint32_t Enabled() const { return m_enabled; }
    uint32_t Active() const { return m_active; }
    uint32_t RequestedSurfaces() const { return m_requestedSurfaces; }

    void SetBloom(const float tint[4], const float threshold[4], float intensity, uint32_t screenMode,
                  uint32_t intensityWeighted);
    void SetDofRange(float start, float length);
    void SetDofDepthScale(float scale) { m_depthScale = scale; }
    void SetDistortion(const float offset[2], float amplitude, float phase);
    void SetScaledBlend(float opacity, const float scale[2]);
    // Colours are bytes blue, green, red(, alpha).
    void SetColourGrade(const uint8_t tint[3], const uint8_t key[3], float keyStrength, float keyExponent,
                        float saturation);
    void SetSunPosition(const float position[2]);
    void SetSelectionColours(const float c1[4], const float c2[4]);
    void SetSelectionColours2(const float c3[4], const float c4[4]);
    void SetRampLighting(uint32_t mode) { m_rampMode = mode; }
    // Held without a reference.
    void SetRampTexture(CIGrTexture* texture, const float range[2]);
    // The ramp's light, in view space toward the light.
    void SetRampLightDirection(const float direction[3]);
    // The occlusion pass's 4 x 4 texture of two directions a pixel, made
    // when the pass first runs (null before).
    CIGrTexture* RotationTexture() const { return m_rotation; }
    uint32_t HistogramFrame() const { return m_histogramFrame; }
    IGrLightBuffer* GetLightBuffer() const { return m_lightBuffer; }
    bool GetSaturation(float* saturation) const;
    // Key as red, green, blue, 255; tint as red, green, blue, key strength.
    bool GetColourGrade(uint8_t key[4], uint8_t tint[4]) const;

    void FadeIn(float seconds);
    void FadeOut(float seconds);
    void SetFadeBloom(float x);
    void SetFadeDistortion(float x);
    void SetFadeScaledBlend(float opacity, const float scale[2]);
    void SetFadeColors(const uint8_t tint[3], const uint8_t key[3], float keyStrength, float keyExponent,
                       float saturation);
    void ResetScreenEffects();
    uint32_t Captured() const { return m_captured; }
    const Params& Base() const { return m_base; }
    const Params& Current() const { return m_current; }

    void Update(float dt);
    void BeginScene(uint32_t clearFlags, uint32_t colour);
    // Surface 23 is the scene surface; passes: 1 light, 2 colour, 4 depth
    // id. The device's result, or -1 without a colour pass.
    uint32_t RenderScene(CIGrCamera* camera, CIGrCamera* reflection, uint32_t surface, uint32_t passes);
    void End();
    uint32_t SceneSurface() const { return m_sceneSurface; }

private:
    IDevice* Device() const;
    IPasses* Passes() const;
    CRenderTargets* Targets() const;
    void SetShadowConstants(float value);
    void PrepareSupported();
    void EvaluateLateCaps();
    void RememberLate(uint32_t enable, uint32_t disable);
    void LoadMlaa();
    void ReleaseMlaa();
    void AmbientOcclusion();
    void Histogram();
    void RampLighting(CIGrCamera* camera);
    void ReleaseRotation();

    IDevice* m_device;
    IPasses* m_passes;
    CRenderTargets* m_targets;

    uint32_t m_supported = 0;
    uint32_t m_enabled = 0;
    uint32_t m_active = 0;
    uint32_t m_suppressed = 0;
    bool m_initialised = false;
    bool m_capsEvaluated = false;
    bool m_useCompute = false;
    // Flags asked on and off while the capabilities wait for the device.
    uint32_t m_lateEnable = 0;
    uint32_t m_lateDisable = 0;
    uint32_t m_requestedSurfaces = 0;
    uint32_t m_sceneSurface = 0;
    // enabled and active as the frame's scene began (0 when its passes
    // could not be prepared).
    uint32_t m_frameEffects = 0;
    IGrLightBuffer* m_lightBuffer = nullptr;
    uint32_t m_mlaaModule = 0;
    uint32_t m_mlaaKernels[3] = {};
    uint32_t m_mlaaStream = 0;

    CSpringDamper m_fade;
    uint32_t m_captured = 0;
    CSpringDamper m_bloomSpring[4];
    CSpringDamper m_distortionSpring;
    CSpringDamper m_blendSpring[2];
    CSpringDamper m_gradeSpring[3][3];

    Params m_base = {};
    Params m_current = {};
    float m_depthScale = 1.0f;
    float m_dofStart = 6000.0f;
    float m_dofLength = 4000.0f;
    float m_sun[2] = {-1.0f, -1.0f};
    float m_selection[4][4] = {{0.7f, 0, 0, 1}, {1.5f, 0, 0, 1}, {0, 0, 0.7f, 1}, {0, 0, 1.5f, 1}};
    uint32_t m_rampMode = 0;
    CIGrTexture* m_rampTexture = nullptr;
    float m_rampRange[2] = {0, 1};
    float m_rampLight[3] = {0, 0, -1};
    // Surface 4 while the ramp path draws into it, else 23 (none).
    uint32_t m_rampTarget = 23;
    CIGrTexture* m_rotation = nullptr;
    uint32_t m_histogramFrame = 0;
};

}  // namespace PostProc

// The one manager of the program.
PostProc::CManager* PostProcManager();

// The manager's operations under their flat names. The frame entry points
// and the environment's setters are PostProcContext.h's, which go through
// the installed context.
inline void PostProcCreate(bool useCompute) {
    PostProcManager()->Create(useCompute);
}
inline void PostProcDestroy() {
    PostProcManager()->Destroy();
}
inline void PostProcInitCaps() {
    PostProcManager()->InitCaps();
}
inline bool PostProcIsInitialised() {
    return PostProcManager()->IsInitialised();
}
inline void PostProcEnableFlags(uint32_t flags) {
    PostProcManager()->EnableFlags(flags);
}
inline void PostProcDisableFlags(uint32_t flags) {
    PostProcManager()->DisableFlags(flags);
}
inline bool PostProcTestFlag(uint32_t flags) {
    return PostProcManager()->TestFlag(flags);
}
inline void PostProcSetLevel(uint32_t level) {
    PostProcManager()->SetLevel(level);
}
inline uint32_t PostProcGetLevel() {
    return PostProcManager()->GetLevel();
}
inline void PostProcSetDofDepthScale(float scale) {
    PostProcManager()->SetDofDepthScale(scale);
}
inline void PostProcSetScaledBlend(float opacity, const float scale[2]) {
    PostProcManager()->SetScaledBlend(opacity, scale);
}
inline void PostProcSetSunPosition(const float position[2]) {
    PostProcManager()->SetSunPosition(position);
}
inline void PostProcSetSelectionColours(const float c1[4], const float c2[4]) {
    PostProcManager()->SetSelectionColours(c1, c2);
}
inline void PostProcSetSelectionColours2(const float c3[4], const float c4[4]) {
    PostProcManager()->SetSelectionColours2(c3, c4);
}
inline void PostProcSetRampLighting(uint32_t mode) {
    PostProcManager()->SetRampLighting(mode);
}
inline void PostProcSetRampTexture(CIGrTexture* texture, const float range[2]) {
    PostProcManager()->SetRampTexture(texture, range);
}
inline IGrLightBuffer* PostProcGetLightBuffer() {
    return PostProcManager()->GetLightBuffer();
}
inline bool PostProcGetSaturation(float* saturation) {
    return PostProcManager()->GetSaturation(saturation);
}
inline bool PostProcGetColourGrade(uint8_t key[4], uint8_t tint[4]) {
    return PostProcManager()->GetColourGrade(key, tint);
}
inline void PostProcFadeIn(float seconds) {
    PostProcManager()->FadeIn(seconds);
}
inline void PostProcFadeOut(float seconds) {
    PostProcManager()->FadeOut(seconds);
}
inline void PostProcSetFadeBloom(float x) {
    PostProcManager()->SetFadeBloom(x);
}
inline void PostProcSetFadeDistortion(float x) {
    PostProcManager()->SetFadeDistortion(x);
}
inline void PostProcSetFadeScaledBlend(float opacity, const float scale[2]) {
    PostProcManager()->SetFadeScaledBlend(opacity, scale);
}
inline void PostProcSetFadeColors(const uint8_t tint[3], const uint8_t key[3], float keyStrength, float keyExponent,
                                  float saturation) {
    PostProcManager()->SetFadeColors(tint, key, keyStrength, keyExponent, saturation);
}
