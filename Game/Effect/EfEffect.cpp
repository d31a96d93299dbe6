#include "Game/Effect/EfEffect.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Game/Content/ContentDefs.h"

#include <cfloat>
#include <cmath>

namespace EffectClient {

namespace {

uint32_t Ms(float dt) {
    return dt > 0.0f ? static_cast<uint32_t>(std::lround(dt * 1000.0f)) : 0u;
}

float DistanceSq(const Vec3& a, const Vec3& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

Vec3 TranslationOf(NModel::IModel* model) {
    float r0[4], r1[4], r2[4];
    model->GetTransformRows(r0, r1, r2);
    return Vec3{r0[3], r1[3], r2[3]};
}

EffectColor Scaled(const uint8_t argb[4], float w) {
    // The stored bytes are blue, green, red, alpha.
    auto scale = [w](uint8_t v) { return static_cast<uint8_t>(std::lround(static_cast<float>(v) * w)); };
    return EffectColor{scale(argb[0]), scale(argb[1]), scale(argb[2])};
}

}  // namespace

//============================================================================
// The base
//============================================================================

CEffect::CEffect(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs)
    : m_context(context), m_definition(definition) {
    if (timeToLiveMs == EFFECT_LIFETIME_UNLIMITED)
        m_flags |= EFFECT_FLAG_UNLIMITED;
    m_context->Preload(definition);
}

CEffect::~CEffect() {
    m_context->Unpreload(m_definition);
    TRef<IEffect>::ClearChain(m_refFirst);
    m_refFirst = nullptr;
}

void CEffect::Start(IEffectHost* host, NModel::IModel* model, NModel::IModel* targetModel, uint64_t attachToken,
                    bool flag1, bool flag2) {
    (void)attachToken, (void)flag1, (void)flag2;
    if (!host || (m_host && m_host != host)) {
        LogPrintf(LOG_ERROR, u"Effect: a host is given while another is set (effectHost)");
        return;
    }
    m_host = host;
    OnSetHost(model, targetModel);
}

void CEffect::Detach() {
    OnDetach();
    m_host = nullptr;
}

void CEffect::SetTransform(const Mat34& transform) {
    OnPlace(Vec3{transform.m[3], transform.m[7], transform.m[11]});
}

uint32_t CEffect::GetType() {
    return m_definition ? m_definition->GetType() : EFFECT_TYPES;
}

bool CEffect::GetMaterial(uint32_t* kind, int32_t* priority) {
    (void)kind, (void)priority;
    return false;
}

void CEffect::Stop() {
    if (m_flags & EFFECT_FLAG_STOPPED)
        return;
    m_flags |= EFFECT_FLAG_STOPPED;
    OnStop();
}

bool CEffect::Step(float dt, const Vec3& cameraPosition) {
    if (!IsStopped()) {
        OnUpdate(dt, cameraPosition);
        return false;
    }
    return OnUpdateStopping(dt, cameraPosition);
}

//============================================================================
// Shake
//============================================================================

CEffectShake::CEffectShake(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                           bool isLocal)
    : CEffect(context, definition, timeToLiveMs), m_shake(definition->GetEffectShake()), m_local(isLocal) {}

void CEffectShake::Enter(uint32_t phase, uint64_t ms, float current, float target) {
    m_phase = phase;
    m_spring.m_smoothTime = static_cast<float>(ms) / 1000.0f;
    m_spring.m_value = current;
    m_spring.m_velocity = 0.0f;
    m_spring.m_target = target;
}

bool CEffectShake::Heard() const {
    constexpr uint32_t GLOBAL_SHAKE = 0x1;
    return (m_shake->GetFlags() & GLOBAL_SHAKE) || m_local;
}

void CEffectShake::Apply() {
    Vec3 listener;
    if (!m_context->Outputs()->ListenerPosition(&listener))
        return;
    const float radius = static_cast<float>(m_shake->GetRadius());
    if (DistanceSq(listener, m_position) < radius * radius)
        m_context->AddShake(m_spring.m_value);
}

void CEffectShake::OnUpdate(float dt, const Vec3&) {
    m_spring.Update(dt);
    m_elapsed += Ms(dt);
    const Content::CEffectShake& s = *m_shake;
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
    if (m_phase == 3 && !Unlimited() && m_elapsed >= s.GetTimeSustain())
        Stop();
    if (Heard())
        Apply();
}

void CEffectShake::OnStop() {
    m_elapsed = 0;
    Enter(4, m_shake->GetTimeRelease(), m_shake->GetMagnitudeSustain(), 0.0f);
}

bool CEffectShake::OnUpdateStopping(float dt, const Vec3&) {
    if (!Heard())
        return true;
    m_spring.Update(dt);
    Apply();
    m_elapsed += Ms(dt);
    return m_elapsed >= m_shake->GetTimeRelease();
}

void CEffectShake::OnSetHost(NModel::IModel*, NModel::IModel* targetModel) {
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
    if (!m_context->Outputs()->CameraPosition(&camera))
        return;  // waits for a camera
    const Content::CEffectShakeSpring* spring = m_definition->GetEffectShakeSpring();
    Vec3 listener;
    if (spring && m_context->Outputs()->ListenerPosition(&listener)) {
        const double dx = static_cast<double>(listener.x) - m_position.x;
        const double dy = static_cast<double>(listener.y) - m_position.y;
        const double dz = static_cast<double>(listener.z) - m_position.z;
        const double d2 = dx * dx + dy * dy + dz * dz;
        const double r = spring->GetRadius();
        if (d2 <= r * r) {
            constexpr uint32_t RANDOM_DIRECTION = 0x1, VELOCITY_FALLOFF = 0x2;
            float direction[2] = {spring->GetDirection()[0], spring->GetDirection()[1]};
            if (spring->GetFlags() & RANDOM_DIRECTION) {
                for (float& d : direction) {
                    const float sign = RandomRange(0, 2) == 1 ? -1.0f : 1.0f;
                    d = sign * RandomFloatRange(0.1f, 1.0f);
                }
            }
            const float length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1]);
            for (float& d : direction)
                d = length < 1e-6f ? 0.0f : d / length;
            float velocity = spring->GetInitialVelocity();
            if ((spring->GetFlags() & VELOCITY_FALLOFF) && r > 0.0)
                velocity *= static_cast<float>(1.0 - d2 / (r * r));
            m_context->Outputs()->CameraSpring(velocity, direction, spring->GetSpringConstant(),
                                               spring->GetDamping());
        }
    } else if (!spring) {
        LogPrintf(LOG_ERROR, u"Effect: a ShakeSpring definition without its member (spring)");
    }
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

void CEffectPostProc::OnUpdate(float dt, const Vec3&) {
    const Content::CEffectPostProc& p = *m_definition->GetEffectPostProc();
    const uint64_t apply = p.GetApplyTime(), revert = p.GetRevertTime();
    const uint64_t total = apply + p.GetSustainTime() + revert;
    m_elapsed += Ms(dt);
    if (!m_local || m_elapsed >= total) {
        Stop();
        return;
    }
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
// Kinds
//============================================================================

CEffect* EffectCreateKind(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                          bool isLocal) {
    const uint32_t type = definition->GetType();
    switch (type) {
        case EFFECT_TYPE_SHAKE:
            if (!definition->GetEffectShake())
                break;
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectShake)(context, definition,
                                                                                       timeToLiveMs, isLocal);
        case EFFECT_TYPE_SHAKE_SPRING:
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectShakeSpring)(context, definition,
                                                                                             isLocal);
        case EFFECT_TYPE_POSTPROC:
            if (!definition->GetEffectPostProc())
                break;
            return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectPostProc)(context, definition,
                                                                                          timeToLiveMs, isLocal);
        case EFFECT_TYPE_AUDIO:
        case EFFECT_TYPE_COMPOUND:
        case EFFECT_TYPE_DECAL:
        case EFFECT_TYPE_EMITTER:
        case EFFECT_TYPE_FLUX:
        case EFFECT_TYPE_MATERIAL:
        case EFFECT_TYPE_MODEL:
        case EFFECT_TYPE_STREAK:
        case EFFECT_TYPE_TEAM:
            // These kinds are not built yet: they make no effect.
            return nullptr;
        default:
            LogPrintf(LOG_ERROR, u"Effect: No valid case for switch variable 'effectType' (%u).", type);
            return nullptr;
    }
    LogPrintf(LOG_ERROR, u"Effect: a definition of type %u without its member.", type);
    return nullptr;
}

}  // namespace EffectClient
