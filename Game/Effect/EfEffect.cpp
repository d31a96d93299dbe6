/*
 * Runs client effects from creation to their end. EffectCreateKind picks a class by the
 * definition's type, a host or transform places the effect, and Step drives OnUpdate until Stop is
 * called, then OnUpdateStopping until the effect reports that it is done. Shakes and
 * post-processing add their share to the context, sounds and spring shakes fire once and stop, and
 * materials work through the host's material list and the model layer. Compounds and emitters
 * create further effects through the context. The base class keeps the host, the definition and
 * the flags that make Stop and Release take effect once.
 */
#include "Game/Effect/EfEffect.h"

#include "Core/Common/Point3f.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EfEffectDecal.h"
#include "Game/Effect/EfEffectModel.h"
#include "Game/Effect/EfModelLayer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace EffectClient {

namespace {

uint32_t Ms(float dt) {
    return EffectMs(dt);
}

// Leaves out the square root, so callers must compare the result with a squared radius.
float DistanceSq(const Vec3& a, const Vec3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// The translation is the fourth element of each of the three rows. The model must not be null;
// both callers test it first.
Vec3 TranslationOf(NModel::IModel* model) {
    float r0[4], r1[4], r2[4];
    model->GetTransformRows(r0, r1, r2);
    return Vec3{r0[3], r1[3], r2[3]};
}

// Alpha is not carried over, and the other three bytes keep their stored order. A byte of 200 at w
// = 0.25 becomes 50; w has to stay within 0 to 1 for the result to fit a byte.
EffectColor Scaled(const uint8_t argb[4], float w) {
    // The stored bytes are blue, green, red, alpha.
    auto scale = [w](uint8_t v) { return static_cast<uint8_t>(std::lround(static_cast<float>(v) * w)); };
    return EffectColor{scale(argb[0]), scale(argb[1]), scale(argb[2])};
}

}  // namespace

// Rounds to the nearest millisecond, so 0.0166 s counts as 17 and anything under half a
// millisecond as 0. Zero, negative and NaN times give 0, which keeps the unsigned counters from
// jumping.
uint32_t EffectMs(float dt) {
    return dt > 0.0f ? static_cast<uint32_t>(std::lround(dt * 1000.0f)) : 0u;
}

//============================================================================
// The base
//============================================================================

CEffect::CEffect(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs)
    : m_context(context), m_definition(definition) {
    if (timeToLiveMs == EFFECT_LIFETIME_UNLIMITED)
        m_flags |= EFFECT_FLAG_UNLIMITED;
    // Balanced by Unpreload in the destructor, with the same definition.
    m_context->Preload(definition);
}

CEffect::~CEffect() {
    m_context->Unpreload(m_definition);
    // The chain starts in this object, so it has to be cleared before the object is gone. Holders
    // such as the compound's children test Get() for null before using it.
    TRef<IEffect>::ClearChain(m_refFirst);
    m_refFirst = nullptr;
}

void CEffect::SetHost(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel, uint64_t attachToken,
                    bool flag1, bool flag2) {
    (void)attachToken, (void)flag1, (void)flag2;
    // A null host is refused as well. Giving the same host again is accepted and runs OnSetHost
    // once more; changing to another host needs Detach first, since that is what resets m_host.
    if (!host || (m_host && m_host != host)) {
        LogPrintf(LOG_ERROR, u"Effect: a host is given while another is set (effectHost)");
        return;
    }
    m_host = host;
    OnSetHost(model, targetModel);
}

void CEffect::Detach() {
    // OnDetach runs while m_host is still set, because an override may need it: the material one
    // leaves the host's list there.
    OnDetach();
    m_host = nullptr;
}

void CEffect::SetTransform(const Mat34& transform) {
    // Only the translation is used, elements 3, 7 and 11 of the 3x4 matrix; kinds that need the
    // rotation have to override this.
    OnPlace(Vec3{transform.m[3], transform.m[7], transform.m[11]});
}

uint32_t CEffect::GetType() {
    return m_definition ? m_definition->GetType() : EFFECT_TYPES;
}

// False means that the outputs were left untouched. CEffectMaterial overrides this and fills both.
bool CEffect::GetMaterial(uint32_t* kind, int32_t* priority) {
    (void)kind, (void)priority;
    return false;
}

void CEffect::Release() {
    if (m_flags & EFFECT_FLAG_RELEASED)
        return;
    // The flag is set before the hook, so a nested call returns at once. Releasing does not set
    // the stopped flag; the two states are independent.
    m_flags |= EFFECT_FLAG_RELEASED;
    OnRelease();
}

void CEffect::Stop() {
    if (m_flags & EFFECT_FLAG_STOPPED)
        return;
    // OnStop runs once per effect. Without this latch a second Stop would reset the elapsed time
    // of a shake or material and start its fade-out again.
    m_flags |= EFFECT_FLAG_STOPPED;
    OnStop();
}

// Returns true when the effect has finished. The step in which OnUpdate calls Stop still returns
// false; OnUpdateStopping begins with the next one.
bool CEffect::Step(float dt, const Vec3& cameraPosition) {
    if (!IsStopped()) {
        OnUpdate(dt, cameraPosition);
        return false;
    }
    // An effect agent's effect lives until its agent has gone.
    return OnUpdateStopping(dt, cameraPosition) && !m_agent;
}

// Places the effect once at the agent's position and rotation with a scale of 1; without an agent
// nothing moves.
void CEffect::OnAgentCreated() {
    if (!m_agent)
        return;
    Point3f position{};
    Vec3 rotation{};
    m_agent->GetPosition(&position);
    m_agent->GetRotation(&rotation);
    Mat34 placed;
    MathMat34FromEulerScale(&placed, Vec3{position.x, position.y, position.z}, 1.0f, rotation);
    SetTransform(placed);
}

void CEffect::OnAgentDestroy() {
    // Clearing m_agent is what lets Step return true, and the effect is stopped first so that its
    // ending can begin.
    Stop();
    m_agent = nullptr;
}

//============================================================================
// Shake
//============================================================================

CEffectShake::CEffectShake(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                           bool isLocal)
    : CEffect(context, definition, timeToLiveMs), m_shake(definition->GetEffectShake()), m_local(isLocal) {}

// The spring jumps to current at rest and eases toward target, with the phase length as its smooth
// time: 250 ms gives 0.25 s.
void CEffectShake::Enter(uint32_t phase, uint64_t ms, float current, float target) {
    m_phase = phase;
    m_spring.m_smoothTime = static_cast<float>(ms) / 1000.0f;
    m_spring.m_value = current;
    m_spring.m_velocity = 0.0f;
    m_spring.m_target = target;
}

// Decides whether this client feels the shake: the definition's flag opens it to everyone,
// otherwise the effect must be local.
bool CEffectShake::Heard() const {
    constexpr uint32_t GLOBAL_SHAKE = 0x1;
    return (m_shake->GetFlags() & GLOBAL_SHAKE) || m_local;
}

void CEffectShake::Apply() {
    Vec3 listener;
    if (!m_context->Outputs()->ListenerPosition(&listener))
        return;
    const float radius = static_cast<float>(m_shake->GetRadius());
    // The comparison is strict, so a radius of 0 shakes nobody, and at radius 10 a squared
    // distance of 99 counts while 100 does not. Without a listener nothing is added.
    if (DistanceSq(listener, m_position) < radius * radius)
        m_context->AddShake(m_spring.m_value);
}

void CEffectShake::OnUpdate(float dt, const Vec3&) {
    m_spring.Update(dt);
    m_elapsed += Ms(dt);
    const Content::CEffectShake& s = *m_shake;
    // Phases 0 to 3 are delay, attack, decay and sustain; OnStop enters 4, the release.
    // Subtracting the phase length keeps the surplus, and the separate tests let one long step
    // cross several phases: with a delay of 100 ms and an attack of 50, a step of 160 ms leaves
    // 60, then 10, and ends in phase 2.
    if (m_phase == 0 && m_elapsed >= s.GetTimeDelay()) {
        m_elapsed -= static_cast<uint32_t>(s.GetTimeDelay());
        Enter(1, s.GetTimeAttack(), 0.0f, s.GetMagnitudeAttack());
    }
    if (m_phase == 1 && m_elapsed >= s.GetTimeAttack()) {
        m_elapsed -= static_cast<uint32_t>(s.GetTimeAttack());
        Enter(2, s.GetTimeDecay(), s.GetMagnitudeAttack(), s.GetMagnitudeSustain());
    }
    if (m_phase == 2 && m_elapsed >= s.GetTimeDecay()) {
        m_elapsed -= static_cast<uint32_t>(s.GetTimeDecay());
        Enter(3, s.GetTimeSustain(), s.GetMagnitudeSustain(), s.GetMagnitudeSustain());
    }
    // An unlimited shake stays in the sustain phase until something else stops it. When Stop is
    // called here, the spring restarts at the sustain magnitude, which the Apply below still adds
    // in this step.
    if (m_phase == 3 && !Unlimited() && m_elapsed >= s.GetTimeSustain())
        Stop();
    if (Heard())
        Apply();
}

// The release starts from the sustain magnitude whichever phase was running, and the elapsed time
// counts from zero again for OnUpdateStopping.
void CEffectShake::OnStop() {
    m_elapsed = 0;
    Enter(4, m_shake->GetTimeRelease(), m_shake->GetMagnitudeSustain(), 0.0f);
}

bool CEffectShake::OnUpdateStopping(float dt, const Vec3&) {
    // A shake that is not felt here has nothing to fade, so it finishes without waiting for the
    // release time.
    if (!Heard())
        return true;
    m_spring.Update(dt);
    Apply();
    m_elapsed += Ms(dt);
    return m_elapsed >= m_shake->GetTimeRelease();
}

void CEffectShake::OnSetHost(NModel::IModel*, NModel::IModel* targetModel) {
    // Without a target model the position set earlier stays in force.
    if (targetModel)
        m_position = TranslationOf(targetModel);
}

//============================================================================
// Shake spring
//============================================================================

CEffectShakeSpring::CEffectShakeSpring(CContext* context, const Content::CEffectDef* definition, bool isLocal)
    : CEffect(context, definition, 0), m_local(isLocal), m_position{FLT_MAX, FLT_MAX, FLT_MAX} {}

void CEffectShakeSpring::OnUpdate(float, const Vec3&) {
    Vec3 camera;
    // This is the one path that does not reach Stop, so the effect tries again in the next step.
    if (!m_context->Outputs()->CameraPosition(&camera))
        return;  // waits for a camera
    const Content::CEffectShakeSpring* spring = m_definition->GetEffectShakeSpring();
    Vec3 listener;
    if (spring && m_context->Outputs()->ListenerPosition(&listener)) {
        // The position starts at FLT_MAX, so an effect that was never placed is out of reach of
        // ordinary listeners. Squaring that value overflows a float but fits a double.
        const double dx = static_cast<double>(listener.x) - m_position.x;
        const double dy = static_cast<double>(listener.y) - m_position.y;
        const double dz = static_cast<double>(listener.z) - m_position.z;
        const double d2 = dx * dx + dy * dy + dz * dz;
        const double r = spring->GetRadius();
        if (d2 <= r * r) {
            constexpr uint32_t RANDOM_DIRECTION = 0x1, VELOCITY_FALLOFF = 0x2;
            float direction[2] = {spring->GetDirection()[0], spring->GetDirection()[1]};
            // Each axis gets a size between 0.1 and 1.0 and a random sign, so the vector cannot be
            // zero before it is normalized.
            if (spring->GetFlags() & RANDOM_DIRECTION) {
                for (float& d : direction) {
                    const float sign = RandomRange(0, 2) == 1 ? -1.0f : 1.0f;
                    d = sign * RandomFloatRange(0.1f, 1.0f);
                }
            }
            const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1]);
            // Makes a unit vector, so (3, 4) becomes (0.6, 0.8) and the strength comes from the
            // velocity alone. A vector shorter than 1e-6 becomes zero instead of being divided by
            // almost nothing.
            for (float& d : direction)
                d = length < 1e-6f ? 0.0f : d / length;
            float velocity = spring->GetInitialVelocity();
            // The velocity falls with the squared distance: at radius 10 and distance 5 the factor
            // is 1 - 25/100 = 0.75, and at the rim it is 0. The test on r prevents a division by
            // zero.
            if ((spring->GetFlags() & VELOCITY_FALLOFF) && r > 0.0)
                velocity *= static_cast<float>(1.0 - d2 / (r * r));
            m_context->Outputs()->CameraSpring(velocity, direction, spring->GetSpringConstant(),
                                               spring->GetDamping());
        }
    } else if (!spring) {
        LogPrintf(LOG_ERROR, u"Effect: a ShakeSpring definition without its member (spring)");
    }
    // The impulse is sent at most once; a listener out of range or a missing member ends the
    // effect too.
    Stop();
}

void CEffectShakeSpring::OnSetHost(NModel::IModel*, NModel::IModel* targetModel) {
    if (targetModel)
        m_position = TranslationOf(targetModel);
}

//============================================================================
// Post-processing
//============================================================================

CEffectPostProc::CEffectPostProc(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                                 bool isLocal)
    : CEffect(context, definition, timeToLiveMs), m_local(isLocal) {}

// The length comes from the definition's three times alone; the unlimited flag is not consulted. A
// copy that is not local stops at its first update without adding anything.
void CEffectPostProc::OnUpdate(float dt, const Vec3&) {
    const Content::CEffectPostProc& p = *m_definition->GetEffectPostProc();
    const uint64_t apply = p.GetApplyTime(), revert = p.GetRevertTime();
    const uint64_t total = apply + p.GetSustainTime() + revert;
    m_elapsed += Ms(dt);
    if (!m_local || m_elapsed >= total) {
        Stop();
        return;
    }
    // The weight rises during apply, holds at 1 and falls during revert. With 200, 500 and 300 ms
    // the total is 1000: at 100 ms it is 0.5, at 600 it is 1, and at 850 the 150 ms remaining give
    // 0.5 again. An apply or revert time of 0 skips its branch, so neither division can be by
    // zero.
    float w = 1.0f;
    if (m_elapsed < apply) {
        w = static_cast<float>(m_elapsed) / static_cast<float>(apply);
    } else {
        const uint64_t remaining = total - m_elapsed;
        if (remaining < revert)
            w = static_cast<float>(remaining) / static_cast<float>(revert);
    }
    m_context->AddBloom(p.GetBloomAmount() * w);
    m_context->AddDistortion(p.GetDistortionAmplitude() * w);
    m_context->AddMotionBlur(p.GetMotionBlurAmount() * w, p.GetMotionBlurScale() * w);
    m_context->AddTint(p.GetTintAmount() * w, Scaled(p.GetTintColor(), w), Scaled(p.GetTintTargetColor(), w),
                       p.GetTintFocus() * w, p.GetTintSaturation() * w);
}

//============================================================================
// Material
//============================================================================

namespace {

// The definition's operation number is compared with these values, so their order is part of the
// content format.
enum EMaterialOperation : uint32_t {
    MATERIAL_ADD,
    MATERIAL_BLEND,
    MATERIAL_FILE,
    MATERIAL_MOD2X,
    MATERIAL_OUTLINE,
    MATERIAL_RIM_LIGHT,
    MATERIAL_TRANSPARENT,
};
constexpr uint32_t MATERIAL_APPLY_TO_LINKED = 0x1;
constexpr uint64_t MATERIAL_CONSTANT_CLEAR = 0x2CC22;
// The model's textures a material file is given.
constexpr uint64_t MATERIAL_TEXTURE_FIRST = 0x000000000002CC22ull;
constexpr uint64_t MATERIAL_TEXTURE_SECOND = 0x0000100B5816C9EEull;

// The floor of 0.01 s keeps a blend time of 0 ms from giving the spring a smooth time of zero.
float SmoothTime(uint64_t ms) {
    return std::max(static_cast<float>(ms) / 1000.0f, 0.01f);
}

}  // namespace

CEffectMaterial::CEffectMaterial(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs)
    : CEffect(context, definition, timeToLiveMs),
      m_material(definition->GetEffectMaterial()),
      m_fade{SmoothTime(m_material->GetBlendIn()), 1.0f, 0.0f, 0.0f} {}

// Detaching has to happen here: once the base destructor runs, a virtual OnDetach no longer
// reaches this class, and the host would keep a pointer to a dead material.
CEffectMaterial::~CEffectMaterial() {
    if (GetHost())
        Detach();
}

// The priority is negated, so a higher one in the definition comes out as a lower number.
bool CEffectMaterial::GetMaterial(uint32_t* kind, int32_t* priority) {
    *kind = m_material->GetOperation();
    *priority = -m_material->GetPriority();
    return true;
}

void CEffectMaterial::SetHost(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel,
                            uint64_t attachToken, bool flag1, bool flag2) {
    CEffect::SetHost(host, model, targetModel, attachToken, flag1, flag2);
    // The base may have refused the host; in that case the material must not enter its list.
    if (!host || GetHost() != host)
        return;
    // The order matters: Refresh asks the host whether this material is active and needs m_model,
    // so the list and the model come first. The update with a time of 0 applies the material right
    // away if it has no delay.
    host->AddMaterial(this);
    Keep(model);
    Refresh();
    OnUpdate(0.0f, Vec3{0, 0, 0});
}

// The new model is referenced before the old one is released, so keeping the same model again
// cannot drop its last reference in between. Null just lets go of the current one.
void CEffectMaterial::Keep(NModel::IModel* model) {
    if (model)
        EffectModelLayer()->AddRef(model);
    if (m_model)
        EffectModelLayer()->Release(m_model);
    m_model = model;
}

void CEffectMaterial::Retarget(NModel::IModel* target) {
    IEffectHost* host = GetHost();
    if (!host)
        return;
    // Calls OnDetach rather than Detach, so the old model is cleaned up while the host stays set
    // for the lines below.
    OnDetach();
    host->AddMaterial(this);
    Keep(target);
    Refresh();
    OnUpdate(0.0f, Vec3{0, 0, 0});
}

void CEffectMaterial::Refresh() {
    if (m_material->GetOperation() != MATERIAL_FILE)
        return;
    // Marked pending before the checks, so an early return leaves the request standing and the
    // update methods repeat it until the file is applied.
    m_filePending = true;
    IEffectHost* host = GetHost();
    IModelLayer* layer = EffectModelLayer();
    if (!host || !m_model || !layer->IsLoaded(m_model) || !host->IsActiveMaterial(this))
        return;  // tried again in the next update
    CIGrTexture* first = layer->GetTexture(m_model, MATERIAL_TEXTURE_FIRST);
    CIGrTexture* second = layer->GetTexture(m_model, MATERIAL_TEXTURE_SECOND);
    const bool linked = (m_material->GetFlags() & MATERIAL_APPLY_TO_LINKED) != 0;
    // Without sub-tokens the definition's own file is applied once with token 0; otherwise each
    // sub-token brings its own file and color, and null entries are skipped.
    if (m_material->GetSubTokenCount() == 0) {
        layer->ApplyMaterialFile(m_model, 0, m_material->GetFileMaterial().str, first, second,
                                 m_material->GetColor(), linked);
    } else {
        for (uint32_t i = 0; i < m_material->GetSubTokenCount(); ++i) {
            const Content::CEffectMaterialSubToken* sub = m_material->GetSubToken(i);
            if (sub)
                layer->ApplyMaterialFile(m_model, sub->GetToken(), sub->GetFileMaterial().str, first, second,
                                         sub->GetColor(), linked);
        }
    }
    // Both textures are needed by every ApplyMaterialFile call above, so they are given back only
    // after the loop.
    layer->ReleaseTexture(first);
    layer->ReleaseTexture(second);
    m_filePending = false;
}

void CEffectMaterial::OnUpdate(float dt, const Vec3&) {
    if (m_filePending)
        Refresh();
    m_elapsed += Ms(dt);
    if (m_elapsed < m_material->GetDelay())
        return;
    // The elapsed time is not reset after the delay, so the delay counts toward this limit. With a
    // delay of 200, a blend-in of 300 and a duration of 500 ms, the material starts at 200 and
    // stops at 800.
    if (!Unlimited() && m_elapsed >= m_material->GetBlendIn() + m_material->GetDuration())
        Stop();
    Apply(dt);
}

void CEffectMaterial::OnStop() {
    // Turns the fade around: the value now runs from 0 (full effect) to 1 (none), starting at 0
    // even if the blend-in had not finished.
    m_fade = CSpringDamper{SmoothTime(m_material->GetBlendOut()), 0.0f, 1.0f, 0.0f};
    m_elapsed = 0;
}

bool CEffectMaterial::OnUpdateStopping(float dt, const Vec3&) {
    if (m_filePending)
        Refresh();
    Apply(dt);
    m_elapsed += Ms(dt);
    return m_elapsed >= m_material->GetBlendOut();
}

void CEffectMaterial::Apply(float dt) {
    // The fade advances before the checks, so a material covered by another keeps its timing and
    // shows the right strength when it comes to the top.
    m_fade.Update(dt);
    IEffectHost* host = GetHost();
    if (!host || !m_model || !host->IsReady() || !host->IsTopMaterial(this))
        return;
    const uint8_t* argb = m_material->GetColor();  // blue, green, red, alpha
    const float r = argb[2] / 255.0f, g = argb[1] / 255.0f, b = argb[0] / 255.0f, a = argb[3] / 255.0f;
    // f is the share still missing: 1 at the start of the blend-in, 0 at full strength. With Add,
    // a red of 0.8 and f = 0.25 gives 0.6.
    const float f = m_fade.m_value;
    float value[4];
    uint64_t token = 0;
    switch (m_material->GetOperation()) {
        case MATERIAL_ADD:
            token = 0x1081;
            value[0] = (1 - f) * r, value[1] = (1 - f) * g, value[2] = (1 - f) * b, value[3] = (1 - f) * a;
            break;
        case MATERIAL_BLEND:
            token = 0x471582;
            // The color stays constant and only alpha fades.
            value[0] = r, value[1] = g, value[2] = b, value[3] = (1 - f) * a;
            break;
        case MATERIAL_MOD2X:
            token = 0x18011ED;
            // Fades toward 0.5, the value that leaves a surface unchanged when the product is
            // doubled: 0.9 at f = 0.5 gives 0.7.
            value[0] = r + f * (0.5f - r), value[1] = g + f * (0.5f - g), value[2] = b + f * (0.5f - b);
            value[3] = a + f * (0.5f - a);
            break;
        case MATERIAL_RIM_LIGHT:
            token = 0xA20E963532ull;
            // Spreads 0 to 1 over -2 to 2. Only the alpha term fades: with a = 1 it runs from -2
            // at f = 1 to 2 at f = 0.
            value[0] = 4 * r - 2, value[1] = 4 * g - 2, value[2] = 4 * b - 2, value[3] = (1 - f) * 4 * a - 2;
            break;
        case MATERIAL_TRANSPARENT:
            token = 0x51C59061370654ull;
            // Alpha moves from 1 to the definition's value: with a = 0.25 it is 1 at f = 1, 0.625
            // at f = 0.5 and 0.25 at f = 0.
            value[0] = r, value[1] = g, value[2] = b, value[3] = (1 - a) * f + a;
            break;
        default:
            return;  // File and Outline set no constant
    }
    m_context->Outputs()->SetModelConstant(m_model, token, value,
                                           (m_material->GetFlags() & MATERIAL_APPLY_TO_LINKED) != 0);
}

void CEffectMaterial::OnDetach() {
    IEffectHost* host = GetHost();
    if (!host)
        return;
    const uint32_t operation = m_material->GetOperation();
    const bool linked = (m_material->GetFlags() & MATERIAL_APPLY_TO_LINKED) != 0;
    if (m_model && operation == MATERIAL_FILE) {
        // Overrides are removed only if the file is no longer pending and this material is the
        // active one; otherwise they may belong to another material.
        if (!m_filePending && host->IsActiveMaterial(this))
            EffectModelLayer()->RemoveMaterialOverrides(m_model, linked);
    } else if (m_model && host->IsTopMaterial(this)) {
        const float zero[4] = {0, 0, 0, 0};
        m_context->Outputs()->SetModelConstant(m_model, MATERIAL_CONSTANT_CLEAR, zero, linked);
    }
    // Leaving the list comes after the questions above, whose answers depend on this material's
    // place in it. The model is released last because the cleanup still uses it.
    host->RemoveMaterial(this);
    Keep(nullptr);
}

//============================================================================
// Audio
//============================================================================

CEffectAudio::CEffectAudio(CContext* context, const Content::CEffectDef* definition, bool isLocal)
    : CEffect(context, definition, 0), m_local(isLocal) {}

// Plays once and stops, even without a host. The 64-bit token is passed as its low half, then its
// high half: 0x0000000200000001 gives 1 and 2.
void CEffectAudio::OnUpdate(float, const Vec3&) {
    const Content::CEffectAudio* audio = m_definition->GetEffectAudio();
    if (!audio)
        LogPrintf(LOG_ERROR, u"Effect: an Audio definition without its member (audio)");
    else if (IEffectHost* host = GetHost())
        host->PlaySound(static_cast<uint32_t>(audio->GetAudioToken()), static_cast<uint32_t>(audio->GetAudioToken() >> 32));
    Stop();
}

//============================================================================
// Compound and team
//============================================================================

CEffectCompound::CEffectCompound(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                                 bool animOption, bool isLocal, Agent::IAgent* source)
    : CEffect(context, definition, timeToLiveMs), m_local(isLocal), m_lifetime(timeToLiveMs) {
    // A team effect uses one of its two lists, chosen once at creation; without a source agent it
    // takes the ally list. A missing member leaves the compound without children.
    if (definition->GetType() == EFFECT_TYPE_TEAM) {
        const Content::CEffectTeam* team = definition->GetEffectTeam();
        if (!team)
            return;
        if (source && context->Outputs()->IsEnemy(source))
            AddChildren(&team->m_EffectEnemy, team->m_EffectEnemy.count, timeToLiveMs, animOption, source);
        else
            AddChildren(&team->m_EffectAlly, team->m_EffectAlly.count, timeToLiveMs, animOption, source);
    } else if (const Content::CEffectCompound* compound = definition->GetEffectCompound()) {
        AddChildren(&compound->m_Effect, compound->m_Effect.count, timeToLiveMs, animOption, source);
    }
}

void CEffectCompound::AddChildren(const void* list, uint32_t count, uint32_t timeToLiveMs, bool animOption,
                                  Agent::IAgent* source) {
    // The cast is unchecked, so list must point to an array of content references holding at least
    // count entries.
    const auto& refs = *static_cast<const Content::TContentArray<Content::ContentRef>*>(list);
    for (uint32_t i = 0; i < count; ++i) {
        const auto* child = static_cast<const Content::CEffectDef*>(refs.Get(i).ptr);
        if (!child)
            continue;
        // Null references and failed creations are skipped, so there may be fewer children than
        // count. The unique_ptr keeps each TRef at a fixed address while the vector grows.
        IEffect* effect = m_context->CreateEffect(child, static_cast<int32_t>(timeToLiveMs), animOption, m_local, source);
        if (effect)
            m_children.push_back(std::make_unique<TRef<IEffect>>(effect));
    }
}

CEffectCompound::~CEffectCompound() {
    EndChildren();
}

// Children were created by the context and go back through it; one that is already gone reads as
// null and is passed over.
void CEffectCompound::EndChildren() {
    for (auto& child : m_children)
        if (IEffect* effect = child->Get())
            m_context->DestroyEffect(effect, false);
}

void CEffectCompound::SetHost(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel,
                            uint64_t attachToken, bool flag1, bool flag2) {
    CEffect::SetHost(host, model, targetModel, attachToken, flag1, flag2);
    for (auto& child : m_children) {
        if (auto* effect = static_cast<CEffect*>(child->Get())) {
            // The base SetHost refuses a second host, so each child is detached before it gets the
            // new one. The static_cast relies on every child deriving from CEffect.
            effect->Detach();
            effect->SetHost(host, model, targetModel, attachToken, flag1, flag2);
        }
    }
}

void CEffectCompound::OnRelease() {
    for (auto& child : m_children)
        if (IEffect* effect = child->Get())
            effect->Release();
}

void CEffectCompound::OnDetach() {
    for (auto& child : m_children)
        if (auto* effect = static_cast<CEffect*>(child->Get()))
            effect->Detach();
}

// The transform goes straight to the children; the compound stores nothing, and the base's OnPlace
// is not called.
void CEffectCompound::SetTransform(const Mat34& transform) {
    for (auto& child : m_children)
        if (IEffect* effect = child->Get())
            effect->SetTransform(transform);
}

void CEffectCompound::Reapply() {
    for (auto& child : m_children)
        if (IEffect* effect = child->Get())
            effect->Reapply();
}

void CEffectCompound::OnUpdate(float dt, const Vec3&) {
    if (Unlimited())
        return;
    // A lifetime of 0 sets no time limit here: the compound stops at once if it has no children,
    // and otherwise this method leaves it running.
    if (m_lifetime == 0) {
        if (m_children.empty())
            Stop();
        return;
    }
    const uint32_t d = Ms(dt);
    if (m_lifetime <= d)
        Stop();
    // The counter is unsigned, so it is held at 0: 10 ms left and a step of 16 must not wrap to a
    // huge lifetime.
    m_lifetime = m_lifetime > d ? m_lifetime - d : 0;
}

//============================================================================
// Emitter
//============================================================================

namespace {

// Shared by all emitters, so each takes its own number, which it hands to its children as their
// variant.
uint32_t s_emitterSerial = 0;

// The difference is taken in 64 bits: content ranges may span more than
// 32 bits allow.
float Draw(const int32_t range[2]) {
    const float r = RandomUnitFloat();
    return static_cast<float>(range[0]) + r * static_cast<float>(int64_t{range[1]} - int64_t{range[0]});
}

}  // namespace

CEffectEmitter::CEffectEmitter(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                               bool isLocal)
    : CEffect(context, definition, timeToLiveMs), m_serial(s_emitterSerial++), m_local(isLocal) {
    // OnUpdate multiplies by this matrix even if no transform was ever given, so it must start as
    // a valid one.
    MathMat34Identity(&m_transform);
}

CEffectEmitter::~CEffectEmitter() {
    DropModels();
}

void CEffectEmitter::SetHost(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel,
                           uint64_t attachToken, bool flag1, bool flag2) {
    CEffect::SetHost(host, model, targetModel, attachToken, flag1, flag2);
    if (!host || GetHost() != host)
        return;
    DropModels();
    m_target = model;
    m_sourced = targetModel;
    EffectModelLayer()->AddRef(m_target);
    EffectModelLayer()->AddRef(m_sourced);
    // The token and both options are kept because each child emitted later is given them along
    // with the host.
    m_boneToken = attachToken;
    m_option1 = flag1;
    m_option2 = flag2;
}

void CEffectEmitter::Retarget(NModel::IModel* target) {
    // The new target gains its reference before the old one loses its own, so retargeting to the
    // same model is harmless.
    EffectModelLayer()->AddRef(target);
    EffectModelLayer()->Release(m_target);
    m_target = target;
}

void CEffectEmitter::DropModels() {
    EffectModelLayer()->Release(m_target);
    EffectModelLayer()->Release(m_sourced);
    // Cleared so that the destructor does not release the same references a second time.
    m_target = nullptr;
    m_sourced = nullptr;
}

void CEffectEmitter::OnUpdate(float dt, const Vec3&) {
    const Content::CEffectEmitter* emitter = m_definition->GetEffectEmitter();
    if (!emitter)
        return;
    m_elapsed += Ms(dt);
    if (m_elapsed < emitter->GetTimeEmit())
        return;
    // At most one child is emitted per update and the surplus is kept: with an interval of 100 ms,
    // a step of 250 emits one and leaves 150, so the next update emits again. The interval is
    // spent even if no child can be created.
    m_elapsed -= static_cast<uint32_t>(emitter->GetTimeEmit());
    const auto* childDef = reinterpret_cast<const Content::CEffectDef*>(emitter->GetEffect());
    IEffect* child = childDef ? m_context->CreateEffect(childDef, 0, false, m_local, nullptr) : nullptr;
    if (!child)
        return;
    child->SetVariant(m_serial);
    // Takes the target's current position at each emission but keeps the rotation already stored;
    // without a target the stored position is used.
    if (m_target) {
        const Mat34 at = EffectModelLayer()->GetTransform(m_target);
        m_transform.m[3] = at.m[3], m_transform.m[7] = at.m[7], m_transform.m[11] = at.m[11];
    }
    // A turn about (0, 0, -1) and an offset, within the stored transform.
    const float angle = Draw(emitter->m_RotationZ) * 0.017453292f;
    const float c = std::cos(angle), s = std::sin(angle);
    const Vec3 offset{Draw(emitter->GetOffsetX()), Draw(emitter->GetOffsetY()), Draw(emitter->m_OffsetZ)};
    Mat34 local{};
    local.m[0] = c, local.m[1] = s, local.m[2] = 0, local.m[3] = offset.x;
    local.m[4] = -s, local.m[5] = c, local.m[6] = 0, local.m[7] = offset.y;
    local.m[8] = 0, local.m[9] = 0, local.m[10] = 1, local.m[11] = offset.z;
    Mat34 placed;
    MathMat34Multiply(&placed, local, m_transform);
    child->SetTransform(placed);
    // The child is placed before it gets a host, and stays without one if the emitter lacks a
    // target or a host.
    if (m_target && GetHost())
        child->SetHost(GetHost(), m_target, m_sourced, m_boneToken, m_option1, m_option2);
}

//============================================================================
// Kinds
//============================================================================

CEffect* EffectCreateKind(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                          bool animOption, bool isLocal, Agent::IAgent* source) {
    // Most cases test for the member first, because the class reads it later without a check; a
    // missing one breaks out to the log line below the switch. The definition itself must not be
    // null.
    const uint32_t type = definition->GetType();
    switch (type) {
        case EFFECT_TYPE_SHAKE:
            if (!definition->GetEffectShake())
                break;
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectShake)(context, definition,
                                                                                       timeToLiveMs, isLocal);
        // Created without a test for its member, as is the audio kind; both log a missing one in
        // their first update and then stop.
        case EFFECT_TYPE_SHAKE_SPRING:
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectShakeSpring)(context, definition,
                                                                                             isLocal);
        case EFFECT_TYPE_POSTPROC:
            if (!definition->GetEffectPostProc())
                break;
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectPostProc)(context, definition,
                                                                                          timeToLiveMs, isLocal);
        case EFFECT_TYPE_AUDIO:
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectAudio)(context, definition, isLocal);
        // One class serves both types; its constructor looks at the type again to choose the list
        // of children.
        case EFFECT_TYPE_COMPOUND:
        case EFFECT_TYPE_TEAM:
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectCompound)(
                context, definition, timeToLiveMs, animOption, isLocal, source);
        case EFFECT_TYPE_EMITTER:
            if (!definition->GetEffectEmitter())
                break;
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectEmitter)(context, definition,
                                                                                         timeToLiveMs, isLocal);
        case EFFECT_TYPE_MATERIAL:
            if (!definition->GetEffectMaterial())
                break;
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectMaterial)(context, definition,
                                                                                          timeToLiveMs);
        case EFFECT_TYPE_DECAL:
            if (!definition->GetEffectDecal())
                break;
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectDecal)(context, definition);
        // Flux, model and streak share one factory and differ here only in the member that must be
        // present.
        case EFFECT_TYPE_FLUX:
            if (!definition->GetEffectFlux())
                break;
            return CEffectModel::Create(context, definition, timeToLiveMs, animOption);
        case EFFECT_TYPE_MODEL:
            if (!definition->GetEffectModel())
                break;
            return CEffectModel::Create(context, definition, timeToLiveMs, animOption);
        case EFFECT_TYPE_STREAK:
            if (!definition->GetEffectStreak())
                break;
            return CEffectModel::Create(context, definition, timeToLiveMs, animOption);
        default:
            LogPrintf(LOG_ERROR, u"Effect: No valid case for switch variable 'effectType' (%u).", type);
            return nullptr;
    }
    // Reached only by a break, that is, for a known type whose member is missing; unknown types
    // have returned above.
    LogPrintf(LOG_ERROR, u"Effect: a definition of type %u without its member.", type);
    return nullptr;
}

}  // namespace EffectClient
