/*
 * Runs a frame's screen effects from their settings to the back buffer. Setters write m_base and
 * the SetFade calls aim springs; Update blends the two into m_current and notes in m_active which
 * effects have something to show. BeginScene fixes the usable ones in m_frameEffects and picks the
 * scene's surface, RenderScene draws the camera, and End chains the passes that lead to the back
 * buffer. A frame needs that order, since each step reads what the one before it left. Device
 * capabilities cap m_enabled, and are evaluated late when the device is not ready at Create.
 */
#include "Engine/PostProc/PostProcManager.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Compute/Compute.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrLightBuffer.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/PostProc/PostProcDevice.h"
#include "Engine/PostProc/PostProcPasses.h"
#include "Engine/PostProc/PostProcTargets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace PostProc {

namespace {

// About 0.00195. At or below this an effect counts as invisible and Update leaves it out; a fade
// this low on its way to 0 counts as finished.
constexpr float NEGLIGIBLE = 1.0f / 512.0f;
constexpr float SHAFT_MARGIN = 0.135f;
constexpr float SHAFT_DENSITY = 0.819767f;
constexpr float SHAFT_DECAY = 0.91f;
constexpr float SHAFT_WEIGHT = 0.3f;
constexpr float SHAFT_EXPOSURE = 1.0f;
constexpr float EFFECT_SMOOTH_TIME = 1.0f;

constexpr uint32_t CAP_DEPTH_TEXTURE = 0x8;
constexpr uint32_t CAP_FULL_A = 0x2000;
constexpr uint32_t CAP_FULL_B = 0x100000;
constexpr uint32_t CAP_DEPTH_ONLY_TARGETS = 0x400000;
constexpr uint32_t CAP_NO_SUN_SHAFTS = 0x1000000;
constexpr uint32_t FULL_VIDEO_MEMORY = 0x2000000;

// These masks have one bit per surface number, as 0x800 is surface 11. So 0x27E asks for surfaces
// 1 to 6 and 9, and 0x400 for surface 10.
constexpr uint32_t SURFACES_BASE = 0x27E;
constexpr uint32_t SURFACES_DEPTH = 0x400;
constexpr uint32_t SURFACES_SHADOW = 0x280000;
// Surface 11 for the occlusion; 12, 13, 14, 16, 17 and 18 for the
// histogram.
constexpr uint32_t SURFACES_OCCLUSION = 0x800;
constexpr uint32_t SURFACES_HISTOGRAM = 0x77000;

constexpr float OCCLUSION_RADIUS = 6.0f;
constexpr float OCCLUSION_BIAS_A = -1.0f;
constexpr float OCCLUSION_BIAS_B = 0.5f;
constexpr float OCCLUSION_BLUR_ITERATIONS = 1.0f;
constexpr bool OCCLUSION_ONLY = false;
constexpr uint32_t HISTOGRAM_CELLS = 16;
constexpr float HISTOGRAM_WEIGHT = 0.25f;
constexpr uint32_t ROTATION_SIZE = 4;

// Two directions a texel, the second an eighth of a turn from the first,
// so that with their quarter turns a pixel samples eight directions; the
// start angle steps through sixteenths of a turn in a scattered order.
// Bytes are (d + 1) / 2: x red, y green for the first, z blue, w alpha.
std::vector<uint32_t> RotationPixels() {
    std::vector<uint32_t> pixels;
    constexpr float TURN = 6.2831853f;
    auto encode = [](float v) {
        // -1 becomes 0, 1 becomes 255, and 0 becomes 128 because lround takes 127.5 away from
        // zero.
        return static_cast<uint32_t>(std::clamp(std::lround((v + 1.0f) * 127.5f), 0L, 255L));
    };
    for (uint32_t i = 0; i < ROTATION_SIZE * ROTATION_SIZE; ++i) {
        // 7 and 16 share no factor, so each sixteenth comes up exactly once: 0, 7, 14, 5 for the
        // first four texels. With the half step, texel 0 has a at 11.25 degrees and b at 56.25.
        const float a = TURN * ((i * 7 % 16) + 0.5f) / 16.0f;
        const float b = a + TURN / 8.0f;
        pixels.push_back(encode(std::sin(b)) << 24 | encode(std::cos(a)) << 16 | encode(std::sin(a)) << 8 |
                         encode(std::cos(b)));
    }
    return pixels;
}


// Bytes come in blue first and floats go out red first: {0, 128, 255} becomes about {1.0, 0.5,
// 0.0}.
void ToColour(const uint8_t bgr[3], float out[3]) {
    out[0] = bgr[2] / 255.0f;
    out[1] = bgr[1] / 255.0f;
    out[2] = bgr[0] / 255.0f;
}

// t is not clamped: 0 gives base, 1 gives value, and anything above 1 overshoots.
float Lerp(float base, float value, float t) {
    return base + (value - base) * t;
}

// The clamp has to come before the cast, because converting a float outside the byte's range is
// undefined. 0.5 gives 128, 1.3 gives 255 and -0.2 gives 0.
uint8_t ToByte(float v) {
    const float scaled = std::round(v * 255.0f);
    return static_cast<uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

// Leaves the spring at rest on value. The target is not touched, so the caller must set it next,
// as each SetFade function does.
void StartSpring(CSpringDamper& spring, float value) {
    spring.m_smoothTime = EFFECT_SMOOTH_TIME;
    spring.m_value = value;
    spring.m_velocity = 0.0f;
}

}  // namespace

CManager::CManager(IDevice* device, IPasses* passes, CRenderTargets* targets)
    : m_device(device), m_passes(passes), m_targets(targets) {
    // Has to come before the reset, which clears the fade but carries its smooth time over.
    m_fade.m_smoothTime = 1.0f;
    ResetScreenEffects();
}

// Covers only what the manager holds itself. The passes and the targets are released by Destroy,
// not here.
CManager::~CManager() {
    ReleaseMlaa();
    ReleaseRotation();
    if (m_lightBuffer)
        m_lightBuffer->Release();
}

// Looked up on every call, so without a device of its own the manager follows whatever
// PostProcDeviceSet installs.
IDevice* CManager::Device() const {
    return m_device ? m_device : PostProcDevice();
}

IPasses* CManager::Passes() const {
    return m_passes ? m_passes : PostProcPasses();
}

CRenderTargets* CManager::Targets() const {
    return m_targets ? m_targets : PostProcRenderTargets();
}

// Can be called again: capabilities, kernels and light buffer are made only when absent. If the
// device cannot report yet, m_supported stays 0 and no surfaces are requested; m_initialised then
// lets EvaluateLateCaps finish the job from Update or BeginScene.
void CManager::Create(bool useCompute) {
    m_useCompute = useCompute;
    if (!m_capsEvaluated)
        InitCaps();
    if (m_supported)
        PrepareSupported();
    if (!m_lightBuffer)
        m_lightBuffer = Device()->CreateLightBuffer();
    m_initialised = true;
}

void CManager::PrepareSupported() {
    Targets()->Request(m_requestedSurfaces);
    if (m_useCompute && !m_mlaaModule)
        LoadMlaa();
}

// The view starts the manager before it picks the display mode, when the
// device has no capabilities to report yet: the first frame after it has
// them evaluates them and applies the level and flags asked for meanwhile.
void CManager::EvaluateLateCaps() {
    if (!m_initialised || m_capsEvaluated)
        return;
    InitCaps();
    if (!m_capsEvaluated)
        return;
    if (m_supported)
        PrepareSupported();
    // The masks are emptied before they are applied. The two calls do not fill them again, because
    // RememberLate does nothing once the capabilities are evaluated.
    const uint32_t enable = m_lateEnable, disable = m_lateDisable;
    m_lateEnable = m_lateDisable = 0;
    EnableFlags(enable);
    DisableFlags(disable);
}

// Until the capabilities are known m_supported is 0 and EnableFlags would lose the request, so it
// is noted here. The last word on a flag wins and a bit sits in at most one mask: enabling 0x6 and
// then disabling 0x2 leaves 0x4 to enable and 0x2 to disable.
void CManager::RememberLate(uint32_t enable, uint32_t disable) {
    if (!m_initialised || m_capsEvaluated)
        return;
    m_lateEnable = (m_lateEnable | enable) & ~disable;
    m_lateDisable = (m_lateDisable | disable) & ~enable;
}

// The anti-aliasing kernels and their stream, on a context shared with
// the graphics device; no pass launches them.
void CManager::LoadMlaa() {
    // Without compute the manager simply goes on with no kernels; m_mlaaModule stays 0.
    if (!ComputeInit(true))
        return;
    const uint32_t module = ComputeLoadModule(COMPUTE_MLAA_MODULE);
    const char* const names[3] = {"MLAA", "ComputeColorDifferences", "VisualizeColorDifferences"};
    bool found = module != 0;
    for (int i = 0; found && i < 3; ++i) {
        m_mlaaKernels[i] = ComputeGetFunction(module, names[i]);
        found = m_mlaaKernels[i] != 0;
    }
    // All or nothing: one missing kernel drops the module and the handles already fetched, and the
    // shutdown pairs with the ComputeInit above.
    if (!found) {
        LogPrintf(LOG_ERROR, "Error loading MLAA compute module.");
        ComputeUnloadModule(module);
        for (uint32_t& kernel : m_mlaaKernels)
            kernel = 0;
        ComputeShutdown();
        return;
    }
    // Set only on full success, since a nonzero module is what tells PrepareSupported and
    // ReleaseMlaa that there is something loaded.
    m_mlaaModule = module;
    m_mlaaStream = ComputeCreateStream();
}

void CManager::ReleaseMlaa() {
    if (!m_mlaaModule)
        return;
    // Undoes LoadMlaa backwards: the stream and the module go before the context they live in.
    // Zeroing the module makes a second call harmless, such as the destructor's after Destroy.
    ComputeDestroyStream(m_mlaaStream);
    ComputeUnloadModule(m_mlaaModule);
    ComputeShutdown();
    m_mlaaModule = m_mlaaStream = 0;
}

// Works out in turn what the device can do, what is on by default and which surfaces that needs.
// Both masks start at 0, so a device that cannot report yet ends up with nothing supported and is
// asked again later.
void CManager::InitCaps() {
    m_supported = 0;
    m_enabled = 0;
    IDevice* device = Device();
    const uint32_t caps = device->GetMetric(GR_METRIC_DEVICE_CAPS);
    const uint32_t memory = device->GetMetric(GR_METRIC_VIDEO_MEMORY);
    if (!(caps & GR_DEVCAP_VALID)) {
        m_capsEvaluated = false;
        return;
    }
    // Without both bits and this much memory m_supported stays 0, and the steps below only take
    // bits away from it. That outcome still counts as evaluated, so it stands until Destroy.
    if ((caps & CAP_FULL_A) && (caps & CAP_FULL_B) && memory >= FULL_VIDEO_MEMORY)
        m_supported = 0xFFFFFFFF;
    if (!(caps & CAP_DEPTH_TEXTURE))
        m_supported &= ~(POSTPROC_FLAG_DOF_LEVEL2 | POSTPROC_FLAG_DEPTH_OF_FIELD | POSTPROC_FLAG_LIGHT_BUFFER);
    if (!(caps & CAP_DEPTH_ONLY_TARGETS))
        m_active &= ~POSTPROC_FLAG_SHADOWS;
    if (caps & CAP_NO_SUN_SHAFTS)
        m_supported &= ~POSTPROC_FLAG_SUN_SHAFTS;
    // An effect that the passes cannot draw is not offered, whatever the device can do.
    m_supported &= Passes()->DrawableEffects();
    m_enabled = m_supported & ~POSTPROC_FLAGS_OFF_BY_DEFAULT;
    if (m_supported) {
        // The surfaces for occlusion and histogram are not part of this set; EnableFlags adds them
        // when those effects are asked for.
        m_requestedSurfaces = SURFACES_BASE;
        if ((caps & CAP_DEPTH_TEXTURE) && (m_enabled & POSTPROC_FLAG_DEPTH_OF_FIELD))
            m_requestedSurfaces |= SURFACES_DEPTH;
        if ((caps & CAP_DEPTH_ONLY_TARGETS) && (m_enabled & POSTPROC_FLAG_SHADOWS))
            m_requestedSurfaces |= SURFACES_SHADOW;
    }
    m_capsEvaluated = true;
}

// Flushes first, so that queued commands are sent before the resources they may use are released.
// Clearing m_capsEvaluated makes the next Create ask the device afresh, and the late masks go too,
// so old requests do not carry over.
void CManager::Destroy() {
    IDevice* device = Device();
    if (device->IsAvailable())
        device->Flush();
    Passes()->Release();
    Targets()->Release();
    ReleaseMlaa();
    ResetScreenEffects();
    m_enabled = 0;
    m_supported = 0;
    m_initialised = false;
    m_capsEvaluated = false;
    m_lateEnable = m_lateDisable = 0;
    // The pointer is cleared before the release, so the destructor cannot release the buffer a
    // second time.
    if (IGrLightBuffer* buffer = m_lightBuffer) {
        m_lightBuffer = nullptr;
        buffer->Release();
    }
    ReleaseRotation();
}

void CManager::ReleaseRotation() {
    if (CIGrTexture* rotation = m_rotation) {
        m_rotation = nullptr;
        Device()->ReleaseTexture(rotation);
    }
}

void CManager::SetShadowConstants(float value) {
    const float constant[4] = {value, 0.0f, value, 0.0f};
    Device()->SetShaderConstant(POSTPROC_CONST_SHADOW_LOOKUP_A, constant);
    Device()->SetShaderConstant(POSTPROC_CONST_SHADOW_LOOKUP_B, constant);
}

// Flags the device does not support drop out silently, so a caller that must know has to read the
// state back, as GetLevel does.
void CManager::EnableFlags(uint32_t flags) {
    RememberLate(flags, 0);
    m_enabled = (m_enabled | flags) & m_supported;
    // The occlusion and the histogram draw into surfaces of their own.
    uint32_t surfaces = 0;
    if (m_enabled & flags & POSTPROC_FLAG_AMBIENT_OCCLUSION)
        surfaces |= SURFACES_OCCLUSION;
    if (m_enabled & flags & POSTPROC_FLAG_HISTOGRAM)
        surfaces |= SURFACES_HISTOGRAM;
    // Only surfaces not asked for before cause a new request. DisableFlags does not give them
    // back, so switching an effect off and on again requests nothing.
    if (surfaces & ~m_requestedSurfaces) {
        m_requestedSurfaces |= surfaces;
        if (m_initialised)
            Targets()->Request(m_requestedSurfaces);
    }
    if (flags & POSTPROC_FLAG_SHADOWS)
        SetShadowConstants(0.0f);
}

void CManager::DisableFlags(uint32_t flags) {
    RememberLate(0, flags);
    m_enabled &= ~flags;
    // Infinite lookups make every shadow test pass.
    if (flags & POSTPROC_FLAG_SHADOWS)
        SetShadowConstants(std::numeric_limits<float>::infinity());
}

void CManager::SetLevel(uint32_t level) {
    if (level == 1) {
        EnableFlags(POSTPROC_FLAG_DOF_LEVEL1);
        DisableFlags(POSTPROC_FLAG_DOF_LEVEL2);
    } else if (level == 2) {
        // Level 2 carries the level 1 bit as a fallback: where only level 1 is supported, that bit
        // alone survives the mask and GetLevel answers 1.
        RememberLate(POSTPROC_FLAG_DOF_LEVEL1 | POSTPROC_FLAG_DOF_LEVEL2, 0);
        m_enabled = m_supported & ((m_supported & (m_enabled | POSTPROC_FLAG_DOF_LEVEL2)) | POSTPROC_FLAG_DOF_LEVEL1);
    } else {
        DisableFlags(POSTPROC_FLAG_DOF_LEVEL1 | POSTPROC_FLAG_DOF_LEVEL2);
    }
}

uint32_t CManager::GetLevel() const {
    // Tested first, because at level 2 both bits are normally set.
    if (m_enabled & POSTPROC_FLAG_DOF_LEVEL2)
        return 2;
    return m_enabled & POSTPROC_FLAG_DOF_LEVEL1 ? 1 : 0;
}

// Like the other setters of m_base, this shows only after the next Update, which copies m_base to
// m_current and blends any running fade over it.
void CManager::SetBloom(const float tint[4], const float threshold[4], float intensity, uint32_t screenMode,
                        uint32_t intensityWeighted) {
    std::copy(tint, tint + 4, m_base.bloomTint);
    std::copy(threshold, threshold + 4, m_base.bloomThreshold);
    m_base.bloomIntensity = intensity;
    m_base.screenMode = screenMode;
    m_base.intensityWeighted = intensityWeighted;
}

// Not part of m_base: End reads these values directly, so they are never faded and need no Update.
// The sun position and the selection colours work the same way.
void CManager::SetDofRange(float start, float length) {
    m_dofStart = start;
    m_dofLength = length;
}

void CManager::SetDistortion(const float offset[2], float amplitude, float phase) {
    m_base.distortionOffset[0] = offset[0];
    m_base.distortionOffset[1] = offset[1];
    m_base.distortionAmplitude = amplitude;
    m_base.distortionPhase = phase;
}

void CManager::SetScaledBlend(float opacity, const float scale[2]) {
    m_base.blendOpacity = opacity;
    m_base.blendScale[0] = scale[0];
    m_base.blendScale[1] = scale[1];
}

void CManager::SetColourGrade(const uint8_t tint[3], const uint8_t key[3], float keyStrength, float keyExponent,
                              float saturation) {
    ToColour(tint, m_base.tint);
    ToColour(key, m_base.keyColour);
    // grade holds saturation, key strength and key exponent, which is not the order of the
    // arguments. SetFadeColors, Update and End rely on these positions.
    m_base.grade[0] = saturation;
    m_base.grade[1] = keyStrength;
    m_base.grade[2] = keyExponent;
}

void CManager::SetSunPosition(const float position[2]) {
    m_sun[0] = position[0];
    m_sun[1] = position[1];
}

void CManager::SetSelectionColours(const float c1[4], const float c2[4]) {
    std::copy(c1, c1 + 4, m_selection[0]);
    std::copy(c2, c2 + 4, m_selection[1]);
}

void CManager::SetSelectionColours2(const float c3[4], const float c4[4]) {
    std::copy(c3, c3 + 4, m_selection[2]);
    std::copy(c4, c4 + 4, m_selection[3]);
}

// A null texture is allowed: RampLighting then copies the light buffer on without a ramp.
void CManager::SetRampTexture(CIGrTexture* texture, const float range[2]) {
    m_rampTexture = texture;
    m_rampRange[0] = range[0];
    m_rampRange[1] = range[1];
}

void CManager::SetRampLightDirection(const float direction[3]) {
    std::copy(direction, direction + 3, m_rampLight);
}

// Reports the state as of the last Update. When grading is disabled or too weak to be active the
// answer is false and the output is left untouched.
bool CManager::GetSaturation(float* saturation) const {
    if (!(m_enabled & m_active & POSTPROC_FLAG_COLOUR_GRADE))
        return false;
    *saturation = m_current.grade[0];
    return true;
}

// Gives the grade as shown, fades included, with red first. The key strength travels in tint[3]:
// 0.25 becomes 64, and a negative strength reads as 0.
bool CManager::GetColourGrade(uint8_t key[4], uint8_t tint[4]) const {
    if (!(m_enabled & m_active & POSTPROC_FLAG_COLOUR_GRADE))
        return false;
    for (int i = 0; i < 3; ++i) {
        key[i] = ToByte(m_current.keyColour[i]);
        tint[i] = ToByte(m_current.tint[i]);
    }
    key[3] = 255;
    tint[3] = ToByte(m_current.grade[1]);
    return true;
}

// Moves only the weight between the base values (0) and the springs (1), so what appears is
// whatever the SetFade calls have aimed at. Zero seconds sets the weight outright instead of
// giving it a target.
void CManager::FadeIn(float seconds) {
    m_fade.m_smoothTime = seconds;
    if (seconds == 0.0f)
        m_fade.Set(1.0f);
    else
        m_fade.m_target = 1.0f;
}

void CManager::FadeOut(float seconds) {
    m_fade.m_smoothTime = seconds;
    if (seconds == 0.0f)
        m_fade.Set(0.0f);
    else
        m_fade.m_target = 0.0f;
}

// The first call after a reset or a finished fade-out starts the springs at the base tint. Later
// calls only move the target, so a change in mid-fade continues from where the springs are.
void CManager::SetFadeBloom(float x) {
    if (!(m_captured & POSTPROC_CAPTURE_BLOOM)) {
        for (int i = 0; i < 4; ++i)
            StartSpring(m_bloomSpring[i], m_base.bloomTint[i]);
        m_captured |= POSTPROC_CAPTURE_BLOOM;
    }
    for (CSpringDamper& spring : m_bloomSpring)
        spring.m_target = x;
}

void CManager::SetFadeDistortion(float x) {
    if (!(m_captured & POSTPROC_CAPTURE_DISTORTION)) {
        // Starts from no distortion, not from the base amplitude as the bloom and grade springs
        // would.
        StartSpring(m_distortionSpring, 0.0f);
        m_captured |= POSTPROC_CAPTURE_DISTORTION;
    }
    m_distortionSpring.m_target = x;
}

// The springs start on their targets here, so on a first call only the fade weight brings the
// blend in. One spring serves both axes, and scale[1] is not read.
void CManager::SetFadeScaledBlend(float opacity, const float scale[2]) {
    const float targets[2] = {opacity, scale[0]};
    for (int i = 0; i < 2; ++i) {
        if (!(m_captured & POSTPROC_CAPTURE_SCALED_BLEND))
            StartSpring(m_blendSpring[i], targets[i]);
        m_blendSpring[i].m_target = targets[i];
    }
    // Set after the loop; inside it, the second spring would never be started.
    m_captured |= POSTPROC_CAPTURE_SCALED_BLEND;
}

void CManager::SetFadeColors(const uint8_t tint[3], const uint8_t key[3], float keyStrength, float keyExponent,
                             float saturation) {
    float targets[3][3] = {{saturation, keyStrength, keyExponent}};
    ToColour(tint, targets[1]);
    ToColour(key, targets[2]);
    const float* bases[3] = {m_base.grade, m_base.tint, m_base.keyColour};
    const bool first = !(m_captured & POSTPROC_CAPTURE_COLOUR_GRADE);
    // The rows are grade, tint and key colour in targets, bases and m_gradeSpring alike. Update
    // walks the springs with the same indices, so the order must match there.
    for (int s = 0; s < 3; ++s) {
        for (int c = 0; c < 3; ++c) {
            if (first)
                StartSpring(m_gradeSpring[s][c], bases[s][c]);
            m_gradeSpring[s][c].m_target = targets[s][c];
        }
    }
    m_captured |= POSTPROC_CAPTURE_COLOUR_GRADE;
}

// Goes back to values that leave the picture alone: no bloom, no blend, saturation 1, and white
// for tint and key.
void CManager::ResetScreenEffects() {
    const float smooth = m_fade.m_smoothTime;
    m_fade = {};
    m_fade.m_smoothTime = smooth;
    m_captured = 0;
    m_base.screenMode = 1;
    m_base.intensityWeighted = 1;
    std::fill(std::begin(m_base.bloomTint), std::end(m_base.bloomTint), 0.0f);
    std::fill(std::begin(m_base.bloomThreshold), std::end(m_base.bloomThreshold), 0.0f);
    // -1 lies outside the range End accepts, so no shafts are drawn until a sun position is set.
    m_sun[0] = m_sun[1] = -1.0f;
    m_base.blendOpacity = 0.0f;
    m_base.blendScale[0] = m_base.blendScale[1] = 1.0f;
    m_base.grade[0] = 1.0f;
    m_base.grade[1] = m_base.grade[2] = 0.0f;
    std::fill(std::begin(m_base.tint), std::end(m_base.tint), 1.0f);
    std::fill(std::begin(m_base.keyColour), std::end(m_base.keyColour), 1.0f);
    // Keeps End and the getters from seeing the old values before the next Update.
    m_current = m_base;
}

void CManager::Update(float dt) {
    EvaluateLateCaps();
    m_active = 0;
    m_fade.Update(dt);
    m_current = m_base;
    // The fade is over, so the springs are dropped and the next SetFade call starts them afresh.
    // The target is tested as well, because a fade-in also begins near 0 and must not lose its
    // springs.
    if (m_fade.m_value <= NEGLIGIBLE && m_fade.m_target <= 0.0f) {
        m_captured = 0;
    } else {
        m_fade.Update(dt);
        const float t = m_fade.m_value;
        if (m_captured & POSTPROC_CAPTURE_BLOOM) {
            for (int i = 0; i < 4; ++i) {
                m_bloomSpring[i].Update(dt);
                // The spring gives the effect's value and t how much of it shows: base 0.2, spring
                // 0.6 and weight 0.5 make 0.4.
                m_current.bloomTint[i] = Lerp(m_base.bloomTint[i], m_bloomSpring[i].m_value, t);
            }
        }
        if (m_captured & POSTPROC_CAPTURE_DISTORTION) {
            m_distortionSpring.Update(dt);
            m_current.distortionAmplitude = Lerp(m_base.distortionAmplitude, m_distortionSpring.m_value, t);
        }
        if (m_captured & POSTPROC_CAPTURE_SCALED_BLEND) {
            m_blendSpring[0].Update(dt);
            m_blendSpring[1].Update(dt);
            m_current.blendOpacity = Lerp(m_base.blendOpacity, m_blendSpring[0].m_value, t);
            m_current.blendScale[0] = Lerp(m_base.blendScale[0], m_blendSpring[1].m_value, t);
            m_current.blendScale[1] = Lerp(m_base.blendScale[1], m_blendSpring[1].m_value, t);
        }
        if (m_captured & POSTPROC_CAPTURE_COLOUR_GRADE) {
            float* currents[3] = {m_current.grade, m_current.tint, m_current.keyColour};
            const float* bases[3] = {m_base.grade, m_base.tint, m_base.keyColour};
            for (int s = 0; s < 3; ++s) {
                for (int c = 0; c < 3; ++c) {
                    m_gradeSpring[s][c].Update(dt);
                    currents[s][c] = Lerp(bases[s][c], m_gradeSpring[s][c].m_value, t);
                }
            }
        }
    }

    // Bloom, blend, grade and distortion are judged by their values alone, without asking whether
    // they are enabled. BeginScene combines the result with m_enabled.
    uint32_t active = 0;
    const float* tint = m_current.bloomTint;
    // The fourth component does not count: it cannot switch bloom on by itself.
    if (tint[0] > NEGLIGIBLE || tint[1] > NEGLIGIBLE || tint[2] > NEGLIGIBLE)
        active |= POSTPROC_FLAG_BLOOM;
    if (m_current.blendOpacity > NEGLIGIBLE)
        active |= POSTPROC_FLAG_SCALED_BLEND;
    const float saturation = m_current.grade[0];
    // Strength counts in either direction, and saturation within 0.02 of 1 passes as unchanged. A
    // tint or a key exponent alone does not make the grade active.
    if (std::fabs(m_current.grade[1]) > NEGLIGIBLE || saturation < 0.98f || saturation > 1.02f)
        active |= POSTPROC_FLAG_COLOUR_GRADE;
    active |= m_enabled & (POSTPROC_FLAG_SHADOWS | POSTPROC_FLAG_AMBIENT_OCCLUSION | POSTPROC_FLAG_HISTOGRAM |
                           POSTPROC_FLAG_SELECTION_OUTLINE | POSTPROC_FLAG_LIGHT_BUFFER);
    if (m_current.distortionAmplitude > 0.0f)
        active |= POSTPROC_FLAG_DISTORTION;
    // At most one level bit goes on, although m_enabled carries both at level 2.
    if (m_enabled & POSTPROC_FLAG_DOF_LEVEL2)
        active |= POSTPROC_FLAG_DOF_LEVEL2;
    else if (m_enabled & POSTPROC_FLAG_DOF_LEVEL1)
        active |= POSTPROC_FLAG_DOF_LEVEL1;
    if ((m_enabled & POSTPROC_FLAG_DEPTH_OF_FIELD) && Device()->GetMetric(GR_METRIC_MULTISAMPLE) == 0)
        active |= POSTPROC_FLAG_DEPTH_OF_FIELD;
    m_active = active & ~m_suppressed;
}

void CManager::BeginScene(uint32_t clearFlags, uint32_t colour) {
    EvaluateLateCaps();
    IDevice* device = Device();
    CRenderTargets* targets = Targets();
    uint32_t effects = m_enabled & m_active;
    const uint32_t debugMode = device->GetDebugMode();
    // Modes above 1 show the bare scene, so all effects are off and it is drawn straight to the
    // back buffer.
    const bool debugFrame = debugMode != 0 && debugMode != 1;
    if (debugFrame)
        effects = 0;
    float aspect = 0.0f;
    const float scale = targets->GetScale(&aspect);
    // With no effects at full scale the surfaces are not needed and not updated. If the surfaces
    // or the passes cannot be made ready, the frame is still drawn, only without effects.
    if (effects || scale != 1.0f) {
        if (!targets->Update() || !Passes()->BeginFrame())
            effects = 0;
    }
    // The frame's own copy. RenderScene and End test it for most effects, so one enabled in
    // mid-frame does not call for input that was never drawn.
    m_frameEffects = effects;
    // At a scale of 0.5, for example, the scene gets its own surface even with no effects, and End
    // copies it over to the back buffer.
    const bool direct = debugFrame || (effects == 0 && scale == 1.0f && aspect == 0.0f);
    m_sceneSurface = direct ? POST_SURFACE_BACK_BUFFER : POST_SURFACE_SCENE;
    if (effects & POSTPROC_FLAG_DEPTH_OF_FIELD)
        targets->SetTargets(m_sceneSurface, POST_SURFACE_DEPTH);
    else
        targets->SetTarget(m_sceneSurface, true);
    // Depth is cleared whatever the caller asks; colour only on request, and other bits of
    // clearFlags are ignored.
    device->Clear(clearFlags & GR_CLEAR_COLOR ? GR_CLEAR_COLOR | GR_CLEAR_DEPTH : GR_CLEAR_DEPTH, colour);
}

// passes selects the stages: 4 draws depth, 1 the normals and lighting if the light buffer is in
// use, 2 the surface itself. They can come in one call (7) or several. Without 2 the result is
// 0xFFFFFFFF.
uint32_t CManager::RenderScene(CIGrCamera* camera, CIGrCamera* reflection, uint32_t surface, uint32_t passes) {
    IDevice* device = Device();
    IPasses* pass = Passes();
    CRenderTargets* targets = Targets();
    if (surface == POST_SURFACE_NONE)
        surface = m_sceneSurface;
    const uint32_t effects = m_frameEffects;
    const bool light = (effects & POSTPROC_FLAG_LIGHT_BUFFER) != 0;

    if (passes & 4) {
        GrPerfTaskBegin("PostProcDepthId");
        targets->SetTargets(POST_SURFACE_NONE, POST_SURFACE_DEPTH);
        device->Clear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0);
        device->RenderCamera(camera, 0x40000);
        GrPerfTaskEnd();
    }
    if (light && (passes & 1)) {
        GrPerfCountersSave();
        device->ResetDrawnFeatures();
        // These passes must leave data for later ones, not a debug picture, so the mode is
        // switched off here and put back at the end of the block.
        const uint32_t debugMode = device->GetDebugMode();
        if (debugMode)
            device->SetDebugMode(0);
        // Ramp mode swaps the two surfaces, because RampLighting reads the raw light from the
        // working surface and writes its result to the light surface. Either way the final light
        // is in POST_SURFACE_LIGHT, where the binding to stage 2 expects it.
        const uint32_t normals = m_rampMode ? POST_SURFACE_LIGHT : POST_SURFACE_WORK;
        const uint32_t lightTarget = m_rampMode ? POST_SURFACE_WORK : POST_SURFACE_LIGHT;
        GrPerfTaskBegin("PostProcNormalSpecDepth");
        targets->SetTargets(normals, POST_SURFACE_DEPTH);
        device->Clear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0);
        device->RenderCamera(camera, reflection ? 0x180C80 : 0x180880);
        device->Resolve(targets->GetTexture(normals), nullptr);
        GrPerfTaskEnd();
        CIGrTexture* shadow = (m_enabled & POSTPROC_FLAG_SHADOWS) || targets->GetShadowSize() > 4
                                  ? targets->GetTexture(POST_SURFACE_SHADOW)
                                  : nullptr;
        // Depth has to be resolved before the light buffer reads it as a texture.
        device->Resolve(nullptr, targets->GetTexture(POST_SURFACE_DEPTH));
        GrPerfTaskBegin("PostProcLightBuffer");
        targets->SetTargets(lightTarget, POST_SURFACE_DEPTH);
        if (m_lightBuffer) {
            m_lightBuffer->SetDepth(targets->GetTexture(POST_SURFACE_DEPTH));
            m_lightBuffer->SetTarget(targets->GetTexture(lightTarget));
            m_lightBuffer->SetShadowTexture(shadow, 0);
            m_lightBuffer->SetNormalSpec(targets->GetTexture(normals));
            m_lightBuffer->Render(camera);
        }
        device->Resolve(targets->GetTexture(lightTarget), nullptr);
        GrPerfTaskEnd();
        if (m_rampMode)
            RampLighting(camera);
        else
            m_rampTarget = POST_SURFACE_NONE;
        device->SetTexture(targets->GetTexture(POST_SURFACE_LIGHT), 2);
        pass->CopyDepth(camera, surface);
        if (debugMode)
            device->SetDebugMode(debugMode);
        GrPerfCountersRestore();
    }
    // Light-buffer frames draw the reflections here, after the depth copy and before the surface
    // pass. Other frames have no depth to copy yet, so they wait until the first camera render
    // below.
    if (reflection && light)
        pass->Reflections(reflection);
    if (!(passes & 2))
        return static_cast<uint32_t>(-1);

    GrPerfTaskBegin("PostProcSurface");
    pass->ClearSurface(surface);
    device->SetTexture(targets->GetTexture(POST_SURFACE_SHADOW_B), 0);
    // The bits differ by path. With a light buffer the first render gets 0x100201 | 0x20000 |
    // 0xA000 = 0x12A201; without one it gets 0x1AA421.
    uint32_t flags = light ? 0x100201 : 0x180421;
    flags |= 0x20000;
    targets->RenderCameraToSurface(surface, camera, (effects & POSTPROC_FLAG_DEPTH_OF_FIELD) != 0, flags | 0xA000);
    if (reflection && !light) {
        pass->CopyDepth(camera, surface);
        pass->Reflections(reflection);
        flags &= ~0x400u;
    }
    device->SetTexture(targets->GetTexture(POST_SURFACE_WORK), 4);
    // Second render of the same surface, with other bits: 0x120201 becomes 0x34201 on the light
    // path. Its result is the one returned.
    flags = (flags & ~0x180000u) | 0x14000;
    const uint32_t result = targets->RenderCameraToSurface(surface, camera, false, flags);
    GrPerfTaskEnd();

    device->Flush();
    const uint32_t drawn = device->GetDrawnFeatures();
    // The outline stays only if this call drew into the scene surface and a selected object was
    // among what was drawn (0x40 or 0x80). Otherwise End is spared the mask and, if bloom is off
    // too, the blur.
    if (!(m_enabled & POSTPROC_FLAG_SELECTION_OUTLINE) || surface != m_sceneSurface || !(drawn & 0xC0)) {
        m_active &= ~POSTPROC_FLAG_SELECTION_OUTLINE;
        m_frameEffects &= ~POSTPROC_FLAG_SELECTION_OUTLINE;
    }
    // End draws into the working and light surfaces, so they must not stay bound as textures.
    device->SetTexture(nullptr, 4);
    device->SetTexture(nullptr, 2);
    return result;
}

// Ramp lighting: the light term and distance into surface 4, then the
// ramp's colours overlaid on the light buffer (2) into surface 3.
void CManager::RampLighting(CIGrCamera* camera) {
    CRenderTargets* targets = Targets();
    m_rampTarget = POST_SURFACE_REFLECTION;
    Mat44 projection;
    float range[2];
    Device()->GetCameraProjection(camera, &projection, range);
    MathMat44Inverse(&projection);
    MathMat44Transpose(&projection);
    targets->SetTargetAndClear(POST_SURFACE_REFLECTION, GR_CLEAR_COLOR, 0);
    IPasses* pass = Passes();
    // Must run before the next step: in ramp mode the normals are in the light surface, which the
    // overlay or the copy then overwrites. RampProject and RampOverlay take the destination first,
    // while Copy takes the source first.
    pass->RampProject(POST_SURFACE_REFLECTION, POST_SURFACE_LIGHT, POST_SURFACE_DEPTH, projection.m, range,
                      m_rampLight);
    if (m_rampTexture)
        pass->RampOverlay(POST_SURFACE_LIGHT, POST_SURFACE_WORK, POST_SURFACE_REFLECTION, m_rampTexture, m_rampRange,
                          range);
    else
        pass->Copy(POST_SURFACE_WORK, POST_SURFACE_LIGHT, false);
}

// Occlusion from the quarter-size largest depth, blurred and doubled onto
// the working scene.
void CManager::AmbientOcclusion() {
    // Made on first use. If that fails, the scene stays as it is and the next frame tries again.
    if (!m_rotation) {
        const std::vector<uint32_t> pixels = RotationPixels();
        m_rotation = Device()->CreateTexture(pixels.data(), Coord2u(ROTATION_SIZE, ROTATION_SIZE));
        if (!m_rotation)
            return;
    }
    IPasses* pass = Passes();
    pass->MaxDepth(POST_SURFACE_LINEAR_DEPTH, POST_SURFACE_QUARTER_DEPTH);
    // The biases are mapped from -1..1 to 0..1: -1 becomes 0 and 0.5 becomes 0.75.
    pass->AmbientOcclusion(POST_SURFACE_QUARTER_DEPTH, POST_SURFACE_QUARTER_A, m_rotation, m_depthScale,
                           OCCLUSION_BIAS_A * 0.5f + 0.5f, OCCLUSION_RADIUS, OCCLUSION_BIAS_B * 0.5f + 0.5f);
    const long rounds = std::lround(OCCLUSION_BLUR_ITERATIONS);
    // Each round goes from A to B and back twice, so the result is in quarter surface A after any
    // number of rounds, including none.
    for (long i = 0; i < rounds; ++i) {
        pass->BilateralBlur(POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_B, POST_SURFACE_QUARTER_DEPTH, false);
        pass->BilateralBlur(POST_SURFACE_QUARTER_B, POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_DEPTH, true);
        pass->BlurHorizontal(POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_B, 1.0f, 0.0f);
        pass->BlurVertical(POST_SURFACE_QUARTER_B, POST_SURFACE_QUARTER_A, 1.0f, 0.0f);
    }
    if (OCCLUSION_ONLY)
        pass->Copy(POST_SURFACE_QUARTER_A, POST_SURFACE_WORK, true);
    else
        pass->Mod2x(POST_SURFACE_QUARTER_A, POST_SURFACE_WORK, 1.0f);
}

// The luminance histogram of the finished frame, smoothed over frames and
// drawn as a chart over the back buffer.
void CManager::Histogram() {
    IPasses* pass = Passes();
    CRenderTargets* targets = Targets();
    // The back buffer copies only into a surface of its own size.
    const PostProcDims back = targets->GetDims(POST_SURFACE_BACK_BUFFER);
    // When the scene is rendered at a reduced size the two differ, and no chart is drawn.
    const PostProcDims work = targets->GetDims(POST_SURFACE_WORK);
    if (back.width != work.width || back.height != work.height)
        return;
    // Overwrites the working surface, which is free by now because End calls this after its last
    // use of it.
    pass->Copy(POST_SURFACE_BACK_BUFFER, POST_SURFACE_WORK, false);
    pass->Copy(POST_SURFACE_WORK, POST_SURFACE_1024_COLOUR, false);
    // The bins go through surfaces of 1024, 256, 64 and 16, each step reading the one before, so
    // the order is fixed.
    pass->HistogramBins(POST_SURFACE_1024_COLOUR, POST_SURFACE_HISTOGRAM_1024, HISTOGRAM_CELLS, m_histogramFrame);
    pass->HistogramReduce(POST_SURFACE_HISTOGRAM_1024, POST_SURFACE_HISTOGRAM_256);
    pass->HistogramReduce(POST_SURFACE_HISTOGRAM_256, POST_SURFACE_HISTOGRAM_64);
    pass->HistogramReduce(POST_SURFACE_HISTOGRAM_64, POST_SURFACE_HISTOGRAM_16);
    pass->HistogramSmooth(POST_SURFACE_HISTOGRAM_16, POST_SURFACE_HISTOGRAM_SMOOTH, HISTOGRAM_WEIGHT);
    pass->HistogramDraw(POST_SURFACE_HISTOGRAM_SMOOTH, POST_SURFACE_BACK_BUFFER, HISTOGRAM_CELLS);
    ++m_histogramFrame;
}

void CManager::End() {
    IDevice* device = Device();
    IPasses* pass = Passes();
    CRenderTargets* targets = Targets();
    const uint32_t e = m_frameEffects & m_active;
    const uint32_t s = m_sceneSurface;
    float aspect = 0.0f;
    const float scale = targets->GetScale(&aspect);
    const bool bilinear = scale < 1.0f;
    const uint32_t debugMode = device->GetDebugMode();

    if ((e & POSTPROC_FLAG_LIGHT_BUFFER) && debugMode == 4) {
        pass->Copy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, false);
        targets->ResetTarget();
        return;
    }
    // The bare scene is shown, and is copied only if it is not in the back buffer already.
    if (debugMode > 1) {
        if (s != POST_SURFACE_BACK_BUFFER)
            pass->Copy(s, POST_SURFACE_BACK_BUFFER, bilinear);
        targets->ResetTarget();
        return;
    }
    GrPerfTaskBegin("PostProcEnd");
    // Collects the scene with its blur, shafts and selection mask in the working surface.
    // BeginScene uses the back buffer only when no effect is on, so in that case e is 0 and
    // nothing in this block draws.
    if (s != POST_SURFACE_WORK) {
        if (e & POSTPROC_FLAG_SCALED_BLEND)
            pass->BlendScaled(POST_SURFACE_WORK, s, m_current.blendOpacity, m_current.blendScale, false);
        if ((e & POSTPROC_FLAG_DEPTH_OF_FIELD) && s != POST_SURFACE_BACK_BUFFER) {
            if (e & (POSTPROC_FLAG_DOF_LEVEL2 | POSTPROC_FLAG_DOF_LEVEL1))
                pass->DepthBlur(s, POST_SURFACE_WORK, (e & POSTPROC_FLAG_DOF_LEVEL2) != 0, m_depthScale, m_dofStart,
                                m_dofLength);
            else
                pass->Copy(s, POST_SURFACE_WORK, false);
        } else if (s != POST_SURFACE_BACK_BUFFER) {
            pass->Copy(s, POST_SURFACE_WORK, false);
        }
        const float lo = -SHAFT_MARGIN, hi = 1.0f + SHAFT_MARGIN;
        // Read from m_enabled because Update never sets this flag in m_active. Shafts therefore
        // appear only when another effect or the scale has given the scene a surface of its own.
        if ((m_enabled & POSTPROC_FLAG_SUN_SHAFTS) && s != POST_SURFACE_BACK_BUFFER && m_sun[0] >= lo &&
            m_sun[0] <= hi && m_sun[1] >= lo && m_sun[1] <= hi) {
            pass->ShaftMask(s, POST_SURFACE_QUARTER_A);
            pass->Shafts(s, POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, m_sun, SHAFT_DENSITY, SHAFT_DECAY,
                         SHAFT_WEIGHT, SHAFT_EXPOSURE);
        }
        if (e & POSTPROC_FLAG_SELECTION_OUTLINE)
            pass->SelectionMask(s, POST_SURFACE_WORK);
    }
    // Belongs between shafts and bloom: all three use quarter surface A, so the shaft mask must be
    // finished with, and the downsample below must come later.
    if ((e & POSTPROC_FLAG_DEPTH_OF_FIELD) && (e & POSTPROC_FLAG_AMBIENT_OCCLUSION))
        AmbientOcclusion();
    if (e & 0x6062) {
        const Params& p = m_current;
        // The outline needs the blurred copy as well, even when there is no bloom.
        if (e & (POSTPROC_FLAG_BLOOM | POSTPROC_FLAG_SELECTION_OUTLINE)) {
            GrPerfTaskBegin("PostProcDownAndBlur");
            pass->DownSample(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, p.bloomThreshold, p.intensityWeighted != 0);
            pass->BlurHorizontal(POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_B, scale, p.bloomIntensity);
            pass->BlurVertical(POST_SURFACE_QUARTER_B, POST_SURFACE_QUARTER_A, scale, p.bloomIntensity);
            // A second round at twice the width spreads the glow further; at scale 0.5 the rounds
            // use 0.5 and 1. As in the first, the result returns to A, where Combine reads it.
            pass->BlurHorizontal(POST_SURFACE_QUARTER_A, POST_SURFACE_QUARTER_B, 2 * scale, p.bloomIntensity);
            pass->BlurVertical(POST_SURFACE_QUARTER_B, POST_SURFACE_QUARTER_A, 2 * scale, p.bloomIntensity);
            GrPerfTaskEnd();
        }
        GrPerfTaskBegin("PostProcCombine");
        CombineParams combine = {};
        // Picks the combine variant by the features in use, so unneeded steps are left out. A
        // grade with saturation 0.5 and no key strength, in screen mode and without distortion or
        // outline, gives 0x4 | 0x10 = 0x14.
        combine.variant = (e & POSTPROC_FLAG_DISTORTION ? 0x1 : 0) |
                          (e & POSTPROC_FLAG_SELECTION_OUTLINE ? 0x2 : 0) | (p.screenMode ? 0x4 : 0) |
                          ((e & POSTPROC_FLAG_COLOUR_GRADE) && p.grade[1] != 0.0f ? 0x8 : 0) |
                          ((e & POSTPROC_FLAG_COLOUR_GRADE) && p.grade[0] != 1.0f ? 0x10 : 0);
        std::copy(p.bloomTint, p.bloomTint + 4, combine.bloomTint);
        combine.saturation = p.grade[0];
        combine.keyStrength = p.grade[1];
        // Held to 0..1 only here: an exponent of 2.5 stays in m_current but reaches the pass as 1.
        combine.keyExponent = std::min(std::max(p.grade[2], 0.0f), 1.0f);
        std::copy(p.tint, p.tint + 3, combine.tint);
        std::copy(p.keyColour, p.keyColour + 3, combine.keyColour);
        combine.distortionAmplitude = p.distortionAmplitude;
        combine.distortionPhase = p.distortionPhase;
        combine.distortionOffset[0] = p.distortionOffset[0];
        combine.distortionOffset[1] = p.distortionOffset[1];
        std::copy(&m_selection[0][0], &m_selection[0][0] + 16, &combine.selection[0][0]);
        // One more step is due when the picture must be resized or anti-aliased. The light surface
        // holds it meanwhile, as its lighting is no longer needed.
        const uint32_t d = scale != 1.0f || (m_enabled & POSTPROC_FLAG_FXAA) ? POST_SURFACE_LIGHT
                                                                             : POST_SURFACE_BACK_BUFFER;
        pass->Combine(POST_SURFACE_WORK, POST_SURFACE_QUARTER_A, d, combine);
        GrPerfTaskEnd();
        if (d == POST_SURFACE_LIGHT) {
            if (m_enabled & POSTPROC_FLAG_FXAA)
                pass->Fxaa(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER);
            else
                pass->Copy(POST_SURFACE_LIGHT, POST_SURFACE_BACK_BUFFER, bilinear);
        }
    } else if (s != POST_SURFACE_BACK_BUFFER) {
        // Nothing to combine, but the scene still sits in the working surface and has to reach the
        // back buffer.
        pass->Copy(POST_SURFACE_WORK, POST_SURFACE_BACK_BUFFER, bilinear);
    }
    // Comes last because it reads the finished back buffer and draws over it.
    if (e & POSTPROC_FLAG_HISTOGRAM)
        Histogram();
    GrPerfTaskEnd();
    targets->ResetTarget();
}

}  // namespace PostProc

// Made on the first call and never deleted, so the destructor does not run at exit; Destroy is the
// way to let go of device objects.
PostProc::CManager* PostProcManager() {
    static PostProc::CManager* s_manager = new PostProc::CManager;
    return s_manager;
}
