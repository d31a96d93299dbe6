/*
 * Runs one scene model as an effect, from its creation through attachment and per-frame following
 * to its fade-out. Because the effect's own model and its target may load late, Place is called
 * from SetHost and again on each update, and flag bits record which of its steps are done.
 * OnUpdate counts time only once the own model is prepared, and asks the context to stop the
 * effect when its lifetime or animation is over. OnUpdateStopping then waits for the animation and
 * the fade-out. The effect holds references on its own model and its target, but follows the
 * sourced model only through a destroy notification.
 */
#include "Game/Effect/EfEffectModel.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EfModelLayer.h"
#include "Game/Effect/EfRenderTarget.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace EffectClient {

namespace {

IModelLayer* Layer() {
    return EffectModelLayer();
}

}  // namespace

// Writes the sequence on every path: a definition of another type, or one whose typed part is
// null, gives sequence 0 and a null name. Create relies on that null to refuse the definition.
Content::NameKey EffectModelFile(const Content::CEffectDef* definition, uint64_t* sequence) {
    switch (definition->GetType()) {
        case EFFECT_TYPE_FLUX:
            if (const Content::CEffectFlux* flux = definition->GetEffectFlux()) {
                *sequence = flux->GetSequence();
                return flux->GetFileModel();
            }
            break;
        case EFFECT_TYPE_MODEL:
            if (const Content::CEffectModel* model = definition->GetEffectModel()) {
                *sequence = model->GetSequence();
                return model->GetFileModel();
            }
            break;
        case EFFECT_TYPE_STREAK:
            if (const Content::CEffectStreak* streak = definition->GetEffectStreak()) {
                *sequence = streak->GetSequence();
                return streak->GetFileModel();
            }
            break;
        default:
            break;
    }
    *sequence = 0;
    return Content::NameKey{nullptr, 0};
}

namespace {

Mat34 UniformScale(float s) {
    Mat34 m;
    MathMat34FromScale(&m, Vec3{s, s, s});
    return m;
}

Vec3 Translation(const Mat34& m) {
    return Vec3{m.m[3], m.m[7], m.m[11]};
}

float ColumnXScale(const Mat34& m) {
    return std::sqrt(m.m[0] * m.m[0] + m.m[4] * m.m[4] + m.m[8] * m.m[8]);
}

}  // namespace

CEffectModel* CEffectModel::Create(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                                   bool animOption) {
    uint64_t sequence = 0;
    const Content::NameKey file = EffectModelFile(definition, &sequence);
    if (!file.str || !*file.str) {
        LogPrintf(LOG_ERROR, u"Effect: definition %u has no model file; no effect is made.",
                  definition->m_header.GetUid());
        return nullptr;
    }
    // Model effects are made only while a map exists; one that shows a
    // picture of its target reads the atlas under its texture token.
    CIGrTexture* atlas = nullptr;
    if ((definition->GetFlags() & EFFECT_DEF_USE_RENDER_TARGET) && context->GetRenderTargets())
        atlas = context->GetRenderTargets()->GetAtlas();
    // The model is made last, so the earlier refusal has nothing to give back; its reference then
    // passes to the effect, whose destructor releases it.
    NModel::IModel* model = Layer()->CreateInScene(file.str, EFFECT_MODEL_TEXTURE_TOKEN, atlas);
    if (!model)
        return nullptr;
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CEffectModel)(context, definition, timeToLiveMs,
                                                                               animOption, model);
}

CEffectModel::CEffectModel(CContext* context, const Content::CEffectDef* definition, uint32_t timeToLiveMs,
                           bool animOption, NModel::IModel* model)
    : CEffect(context, definition, timeToLiveMs), m_model(model), m_duration(timeToLiveMs) {
    // A second preload count: the file stays loaded until the context's
    // DestroyAll.
    m_context->Preload(definition);
    uint64_t sequence = 0;
    EffectModelFile(definition, &sequence);
    // A lifetime of 0 follows the animation's own length.
    const float duration = timeToLiveMs != EFFECT_LIFETIME_UNLIMITED && timeToLiveMs != 0
                               ? static_cast<float>(timeToLiveMs) / 1000.0f
                               : -1.0f;
    // A lifetime of 2500 asks for 2.5 seconds, while 0 and unlimited both ask for -1. The control
    // can come back as 0, which the update code treats as an animation that is over.
    m_control = Layer()->PlaySequence(m_model, sequence, duration, animOption ? EFFECT_MODEL_REQUEST_ANIM_OPTION : 0);
    // Marked done from the start, so Place draws no picture until SetHost clears the bit for a
    // definition that uses a render target.
    m_modelFlags |= EFFECT_MODEL_RENDER_TARGET_DONE;
}

// The order matters: detaching and stopping the animation both still use m_model, so its release
// comes last.
CEffectModel::~CEffectModel() {
    if (m_slot != 0xFFFFFFFFu) {
        if (CRenderTargets* targets = m_context->GetRenderTargets())
            targets->Free(m_slot);
        m_slot = 0xFFFFFFFFu;
    }
    // Detach reaches this class through the virtual OnDetach, so it has to run here; in the base
    // destructor the override would no longer be called. The DetachTarget that follows covers an
    // effect without a host and finds no target to release twice.
    if (GetHost())
        Detach();
    DetachTarget();
    if (m_control)
        Layer()->StopAnimation(m_model, m_control);
    Layer()->Release(m_model);
    m_model = nullptr;
}

//============================================================================
// Host and target
//============================================================================

void CEffectModel::SetHost(IEffectHost* host, NModel::IModel* target, NModel::IModel* sourced, uint64_t boneToken,
                           bool option1, bool option2) {
    CEffect::SetHost(host, target, sourced, boneToken, option1, option2);
    // Goes on only if the base class really took this host.
    if (!host || GetHost() != host)
        return;
    // Lets go of the former target and sourced model first, so their references and notifications
    // do not pile up. A null target therefore leaves the effect with a host but nothing to attach
    // to.
    DetachTarget();
    if (!target) {
        LogPrintf(LOG_ERROR, u"Effect: a model effect is given no target (target)");
        return;
    }
    m_target = target;
    Layer()->AddRef(m_target);
    m_boneToken = boneToken;
    m_sourced = sourced;
    // No reference is taken on the sourced model; this notification is what clears the pointer
    // before it dangles.
    if (m_sourced)
        Layer()->AddNotify(m_sourced, this);
    m_modelFlags &= ~(EFFECT_MODEL_KEEP_ORIENTATION | EFFECT_MODEL_ATTACH_OPTION | EFFECT_MODEL_PLACED);
    if (option1)
        m_modelFlags |= EFFECT_MODEL_KEEP_ORIENTATION;
    if (option2)
        m_modelFlags |= EFFECT_MODEL_ATTACH_OPTION;
    Place();
    // Cleared after Place, so a bit that was still set keeps the call above from drawing; the
    // picture is then made by Place in the next update.
    if (m_definition->GetFlags() & EFFECT_DEF_USE_RENDER_TARGET)
        m_modelFlags &= ~EFFECT_MODEL_RENDER_TARGET_DONE;
}

// Moves the effect to another target under the same host. The bone token is passed as 0, so no
// source bone is looked up again, and both options are set, which gives attach mode 0 for a Model
// definition.
void CEffectModel::Retarget(NModel::IModel* target) {
    IEffectHost* host = GetHost();
    if (!host)
        return;
    // Saved first, because DetachTarget clears m_sourced.
    NModel::IModel* sourced = m_sourced;
    DetachTarget();
    SetHost(host, target, sourced, 0, true, true);
}

// Clears pointer and bone index together, which Follow depends on. Removing the notification also
// keeps the sourced model from calling an effect that is already gone.
void CEffectModel::DropSourced() {
    if (m_sourced)
        Layer()->RemoveNotify(m_sourced, this);
    m_sourced = nullptr;
    m_sourceBone = -1;
}

// Undoes PlaceOnTarget and must name the same attach token for each type as it does there: a
// streak uses its first anchor and, without anchors, was never attached. It can be called
// repeatedly, since the null target skips the release.
void CEffectModel::DetachTarget() {
    if (m_target) {
        const uint32_t type = m_definition->GetType();
        if (type == EFFECT_TYPE_MODEL) {
            const uint64_t attach = m_definition->GetEffectModel()->GetAttach();
            Layer()->Detach(m_target, attach, m_model);
            // The 64-bit attach token travels as two halves, low word first: 0xA77 goes as 0xA77
            // and 0.
            if (IEffectHost* host = GetHost())
                host->DetachModel(this, static_cast<uint32_t>(attach), static_cast<uint32_t>(attach >> 32));
        } else if (type == EFFECT_TYPE_FLUX) {
            Layer()->Detach(m_target, m_definition->GetEffectFlux()->GetAttachToken(), m_model);
        } else if (type == EFFECT_TYPE_STREAK) {
            const Content::CEffectStreak* streak = m_definition->GetEffectStreak();
            if (streak->GetAnchorCount())
                Layer()->Detach(m_target, streak->GetAnchor(0)->GetAttach(), m_model);
        }
        Layer()->Release(m_target);
        m_target = nullptr;
    }
    m_ownAttach = -1;
    m_modelFlags &= ~EFFECT_MODEL_PLACED;
    DropSourced();
}

void CEffectModel::OnDetach() {
    DetachTarget();
}

void CEffectModel::OnModelDestroyed(NModel::IModel* notifier) {
    if (notifier != m_sourced) {
        LogPrintf(LOG_ERROR, u"Effect: a model the effect does not follow went away (m_sourcedAttachModel == notifier)");
        return;
    }
    DropSourced();
}

//============================================================================
// Placement
//============================================================================

void CEffectModel::Place() {
    // Each step waits for its own models and runs when its bit allows. The target alone is enough
    // to attach, even while the effect's model still loads, but the picture needs both. Placing
    // comes before drawing because it sets m_scale, which the drawing's UpdateTransform applies.
    if (!(m_modelFlags & EFFECT_MODEL_PREPARED) && Layer()->IsLoaded(m_model))
        Prepare();
    if (m_target && !(m_modelFlags & EFFECT_MODEL_PLACED) && Layer()->IsLoaded(m_target))
        PlaceOnTarget();
    if (!(m_modelFlags & EFFECT_MODEL_RENDER_TARGET_DONE) && m_target && Layer()->IsLoaded(m_target) &&
        Layer()->IsLoaded(m_model))
        DrawRenderTarget();
}

void CEffectModel::Prepare() {
    m_ownAttach = Layer()->BoneIndex(m_model, EFFECT_MODEL_OWN_ATTACH_TOKEN);
    SetUpSound();
    m_modelFlags |= EFFECT_MODEL_PREPARED;
}

// Called only from Prepare, which runs once, so a source agent has to be set before the model is
// first found loaded.
void CEffectModel::SetUpSound() {
    Agent::IAgent* agent = m_sourceAgent.Get();
    if (!agent || !Layer()->HasSoundSource(m_model))
        return;
    if (m_definition->GetType() == EFFECT_TYPE_MODEL)
        Layer()->SetSoundParameter(m_model, EFFECT_MODEL_SOUND_STATE, m_definition->GetEffectModel()->GetAudioState());
    m_context->Outputs()->GiveSoundSource(agent, m_model);
}

void CEffectModel::PlaceOnTarget() {
    IModelLayer* layer = Layer();
    if (m_definition->GetFlags() & EFFECT_DEF_USE_RENDER_TARGET) {
        m_scale = 1.0f;
    } else {
        // A constant of 0 counts as missing, and the scale bone is tried instead.
        m_scale = layer->GetFloatConstant(m_target, EFFECT_MODEL_SCALE_CONSTANT, 0.0f);
        if (m_scale == 0.0f) {
            Mat34 bone;
            const int32_t index = layer->BoneIndex(m_target, EFFECT_MODEL_SCALE_BONE);
            const float own = ColumnXScale(layer->GetTransform(m_target));
            // Dividing by the target's own x scale leaves the bone's scale relative to the target:
            // 3 over 1.5 gives 2. A target of zero size, or one without the bone, gives 1 and
            // avoids the division.
            m_scale = index >= 0 && layer->BoneWorldTransform(m_target, index, &bone) && own > 0.0f
                          ? ColumnXScale(bone) / own
                          : 1.0f;
        }
    }
    Mat34 scaled = UniformScale(m_scale);
    if (m_sourced && m_boneToken)
        m_sourceBone = layer->BoneIndex(m_sourced, m_boneToken);

    switch (m_definition->GetType()) {
        case EFFECT_TYPE_FLUX: {
            const Content::CEffectFlux* flux = m_definition->GetEffectFlux();
            layer->Attach(m_target, flux->GetAttachToken(), m_model, 0, scaled);
            BindBolts();
            break;
        }
        case EFFECT_TYPE_MODEL: {
            const Content::CEffectModel* model = m_definition->GetEffectModel();
            // The base scale and the definition's scale multiply: 1.5 from the target and 2 from
            // the definition attach the model at 3.
            MathMat34Scale(&scaled, Vec3{model->GetScale(), model->GetScale(), model->GetScale()});
            if (m_definition->GetFlags() & EFFECT_DEF_CREATE_DETACHED) {
                Mat34 at;
                const int32_t bone = layer->BoneIndex(m_target, model->GetAttach());
                // Without a usable attach bone the target's own transform stands in.
                if (bone < 0 || !layer->BoneWorldTransform(m_target, bone, &at))
                    at = layer->GetTransform(m_target);
                MathMat34Scale(&at, Vec3{m_scale, m_scale, m_scale});
                // The model is placed in the world once and not attached, and the host is not
                // told. Since the placed bit is set below, later movement of the target does not
                // carry it along.
                layer->SetTransform(m_model, at);
                break;
            }
            // True when the KEEP_ORIENTATION bit is clear, the reverse of what the names suggest.
            // The model's own transform is then read before Attach and written back after it with
            // the translation zeroed, so its turn survives the attachment.
            const bool keep = !(m_modelFlags & EFFECT_MODEL_KEEP_ORIENTATION);
            Mat34 own{};
            if (keep) {
                own = layer->GetTransform(m_model);
                own.m[3] = own.m[7] = own.m[11] = 0.0f;
            }
            // The two option bits form a number from 0 to 3 that counts the mode down: none gives
            // 6, the first alone 4, the second alone 2, both 0. This needs the bits to stay 0x1
            // and 0x2.
            const uint32_t mode = 6 - 2 * (m_modelFlags & (EFFECT_MODEL_KEEP_ORIENTATION | EFFECT_MODEL_ATTACH_OPTION));
            layer->Attach(m_target, model->GetAttach(), m_model, mode, scaled);
            if (IEffectHost* host = GetHost())
                host->AttachModel(this, static_cast<uint32_t>(model->GetAttach()),
                                  static_cast<uint32_t>(model->GetAttach() >> 32));
            if (keep)
                layer->SetTransform(m_model, own);
            break;
        }
        case EFFECT_TYPE_STREAK: {
            const Content::CEffectStreak* streak = m_definition->GetEffectStreak();
            std::vector<uint64_t> anchors;
            for (uint32_t i = 0; i < streak->GetAnchorCount(); ++i)
                anchors.push_back(streak->GetAnchor(i)->GetAttach());
            if (!anchors.empty())
                layer->Attach(m_target, anchors[0], m_model, 0, scaled);
            // The streak is bound even with no anchors, with a count of 0; only the attachment
            // above needs a first one.
            layer->BindStreak(m_model, streak->GetToken(), m_target, static_cast<uint32_t>(anchors.size()),
                              anchors.data());
            break;
        }
        default:
            break;
    }
    m_modelFlags |= EFFECT_MODEL_PLACED;
}

void CEffectModel::DrawRenderTarget() {
    IModelLayer* layer = Layer();
    CRenderTargets* targets = m_context->GetRenderTargets();
    if (!targets) {
        LogPrintf(LOG_ERROR, u"Effect: a render-target effect without the render-target manager (rtManager)");
    } else {
        const uint32_t option = layer->GetFlag(m_model, EFFECT_MODEL_RT_OPTION_FLAG) ? 1 : 0;
        EffectRenderView view;
        uint32_t slot = 0;
        // When no slot is to be had, m_slot keeps 0xFFFFFFFF, which tells the destructor that
        // there is nothing to free.
        if (targets->DrawModel(m_target, &view, &slot, option)) {
            m_slot = slot;
            targets->SetModelTexture(slot, m_model, EFFECT_MODEL_TEXTURE_TOKEN);
            Vec3 width, height;
            if (layer->GetVectorConstant(m_model, EFFECT_MODEL_RT_EXTENT_WIDTH, &width) &&
                layer->GetVectorConstant(m_model, EFFECT_MODEL_RT_EXTENT_HEIGHT, &height)) {
                // The two vectors are half extents. A picture 2 by 2 over vectors of length 0.5
                // and 2 measures 1 by 4, so the model is scaled by 2 across and 0.5 up. An extent
                // of 1e-6 or less keeps scale 1 instead of dividing by almost nothing.
                const float w = 2.0f * MathMagnitude(width), h = 2.0f * MathMagnitude(height);
                const float viewWidth = view.rect.x1 - view.rect.x0, viewHeight = view.rect.y1 - view.rect.y0;
                const float sx = w > 1e-6f ? std::fabs(viewWidth) / w : 1.0f;
                const float sz = h > 1e-6f ? std::fabs(viewHeight) / h : 1.0f;
                Mat34 placed = view.transform;
                MathMat34Scale(&placed, Vec3{sx, 1.0f, sz});
                UpdateTransform(placed);
            }
        }
        if (layer->GetFlag(m_model, EFFECT_MODEL_RT_HIDE_TARGET_FLAG))
            layer->SetOpacity(m_target, 0.0f);
    }
    // Set on failure too, so a missing manager or a full atlas is not tried and logged again each
    // frame.
    m_modelFlags |= EFFECT_MODEL_RENDER_TARGET_DONE;
}

//============================================================================
// Frames
//============================================================================

void CEffectModel::BindBolts() {
    const Content::CEffectFlux* flux = m_definition->GetEffectFlux();
    std::vector<uint64_t> sources, destinations;
    for (uint32_t i = 0; i < flux->GetBoltCount(); ++i) {
        const Content::CEffectFluxBolt* bolt = flux->GetBolt(i);
        if (!bolt)
            continue;
        sources.clear();
        destinations.clear();
        for (uint32_t j = 0; j < bolt->GetActionPointCount(); ++j) {
            const Content::FluxActionPointRecord* point = bolt->GetActionPoint(j);
            // A missing point adds 0 to both lists, which keeps them equally long; one count is
            // passed for the two.
            sources.push_back(point ? point->GetSrc() : 0);
            destinations.push_back(point ? point->GetDest() : 0);
        }
        // The sourced model may be null here, after it was destroyed or when none was given.
        Layer()->BindBolt(m_model, bolt->GetToken(), m_sourced, static_cast<uint32_t>(sources.size()), sources.data(),
                          destinations.data());
    }
}

// Shared by running and stopping effects, so a fading model still tracks the camera, its source
// bone and its bolts.
void CEffectModel::Follow(const Vec3& cameraPosition) {
    IModelLayer* layer = Layer();
    layer->SetCameraPosition(m_model, cameraPosition);
    const Vec3 at = Translation(layer->GetTransform(m_model));
    const Vec3 d{at.x - cameraPosition.x, at.y - cameraPosition.y, at.z - cameraPosition.z};
    // Both sides are squared, which saves a square root; a model exactly at the limit is still
    // shown.
    layer->SetVisible(m_model, MathMagnitudeSq(d) <= EFFECT_MODEL_VISIBLE_DISTANCE_SQ);
    if (m_ownAttach >= 0 && m_sourceBone >= 0) {
        Mat34 bone;
        // DropSourced resets the bone index along with the pointer, so this line reports a break
        // of that rule.
        if (!m_sourced)
            LogPrintf(LOG_ERROR, u"Effect: the followed model is gone (m_sourcedAttachModel)");
        else if (layer->BoneWorldTransform(m_sourced, m_sourceBone, &bone))
            layer->PinAttachPoint(m_model, m_ownAttach, bone);
    }
    if (m_definition->GetType() == EFFECT_TYPE_FLUX)
        BindBolts();
}

void CEffectModel::OnUpdate(float dt, const Vec3& cameraPosition) {
    Place();
    // Time stands still until the model is loaded and prepared, so slow loading does not eat into
    // the lifetime.
    if (!(m_modelFlags & EFFECT_MODEL_PREPARED))
        return;
    Follow(cameraPosition);
    m_elapsed += EffectMs(dt);
    if (m_definition->GetType() == EFFECT_TYPE_MODEL && m_target) {
        // Checked before the unlimited return, so an unlimited effect also lets go of its target.
        // 0 means never, and a value beyond 32 bits is passed over because m_elapsed could not
        // reach it.
        const uint64_t detach = m_definition->GetEffectModel()->GetTimeDetach();
        if (detach != 0 && detach <= 0xFFFFFFFFull && m_elapsed >= detach)
            DetachTarget();
    }
    if (Unlimited())
        return;
    // A duration of 0 means that the animation still decides; any other value is a fixed end in
    // milliseconds.
    if (m_duration != 0) {
        if (m_elapsed >= m_duration)
            m_context->DestroyEffect(this, false);
        return;
    }
    EffectAnimState state{};
    if (!m_control || !Layer()->GetAnimation(m_model, m_control, &state) || state.ended) {
        m_context->DestroyEffect(this, false);
        return;
    }
    // The reported time becomes the duration, compared with all the time counted since
    // preparation: 0.2 s gives 200, which four 50 ms frames reach. A result of 0 is raised to 1,
    // since 0 would mean no duration yet. A time past the length, such as 1.5 of 1.0, is ignored
    // and asked for again next frame.
    if (state.time > 0.0f && state.time <= state.length)
        m_duration = std::max(static_cast<uint32_t>(std::lround(state.time * 1000.0f)), 1u);
}

// Works in two stages: while there is a control it waits for the animation to finish, then it
// counts the fade-out in m_elapsed and m_duration. Returning true ends the effect.
bool CEffectModel::OnUpdateStopping(float dt, const Vec3& cameraPosition) {
    if (m_modelFlags & EFFECT_MODEL_PREPARED)
        Follow(cameraPosition);
    EffectAnimState state{};
    // A control the layer no longer knows is dropped. As OnStop has set the duration to 0, the
    // check below then ends the effect in the same call.
    if (m_control && !Layer()->GetAnimation(m_model, m_control, &state))
        m_control = 0;
    if (!m_control) {
        // Tested before this frame's time is added. A fade-out of 751 ms with 250 ms frames
        // reaches 1000 on the fourth frame and ends on the fifth.
        if (m_elapsed >= m_duration)
            return true;
        m_elapsed += EffectMs(dt);
        return false;
    }
    if (state.playing && !state.ended)
        return false;
    Layer()->StopAnimation(m_model, m_control);
    m_control = 0;
    // From here on the two counters measure the fade-out instead of the lifetime; a negative
    // fade-out time counts as 0.
    m_duration = static_cast<uint32_t>(std::lround(std::max(Layer()->FadeOutTime(m_model), 0.0f) * 1000.0f));
    m_elapsed = 0;
    return false;
}

void CEffectModel::OnStop() {
    Release();
    // Without this an effect that has no control would wait out its old lifetime in
    // OnUpdateStopping.
    m_duration = 0;
}

void CEffectModel::OnRelease() {
    if (!Layer()->IsLoaded(m_model))
        m_context->DestroyEffect(this, false);
    else
        Layer()->BeginRelease(m_model);
}

//============================================================================
// Transform and values
//============================================================================

void CEffectModel::SetTransform(const Mat34& transform) {
    UpdateTransform(transform);
}

// Used for transforms from outside and for the picture's placement, so both get the base scale
// and, for a Model definition, its own scale. Only the axes are scaled; the position stays as
// given.
void CEffectModel::UpdateTransform(const Mat34& world) {
    float s = m_scale;
    if (m_definition->GetType() == EFFECT_TYPE_MODEL)
        s *= m_definition->GetEffectModel()->GetScale();
    Mat34 placed = world;
    if (s != 1.0f) {
        // The product is limited, not each factor: 500 is applied as 100, and 0 as 0.001, so the
        // axes do not collapse to zero.
        const float limited = std::clamp(s, EFFECT_MODEL_SCALE_MIN, EFFECT_MODEL_SCALE_MAX);
        MathMat34Scale(&placed, Vec3{limited, limited, limited});
    }
    Layer()->SetTransform(m_model, placed);
}

void CEffectModel::SetVariant(uint32_t value) {
    Layer()->SetValue(m_model, EFFECT_MODEL_VARIANT_TOKEN, value);
}

void CEffectModel::SetDebugVisible(bool value) {
    if (m_definition->GetFlags() & EFFECT_DEF_ENABLE_DEBUG_VIS)
        Layer()->SetDebugDisplay(m_model, value);
}

}  // namespace EffectClient
