#include "Engine/Model/ModelAnimState.h"

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelGranny.h"

#include <algorithm>
#include <map>
#include <vector>

namespace NModel {

CModelAnimControl::CModelAnimControl(uint32_t id, uint32_t serial, float clock, const CModelAnimRequest& request)
    : m_id(id),
      m_serial(serial),
      m_name(request.token),
      m_requestFlags(request.flags),
      m_startTime(clock + request.delay),
      m_speed(request.speed),
      m_flags(request.flags & REQUEST_FLAG_HOLD) {}

void CModelAnimControl::EaseOut(float duration, uint32_t) {
    EaseOutAt(m_startTime, duration);
}

void CModelAnimControl::EaseOutAt(float start, float duration) {
    m_stopping = true;
    m_easeOutStart = start;
    m_easeOutDuration = duration < 0.0f ? 0.0f : duration;
}

void CModelAnimControl::Bind(const ModelAnimationData* animation, float duration) {
    m_deferred = false;
    m_animation = animation;
    m_duration = duration;
    if (m_bankFile) {
        m_bankFile->Release();
        m_bankFile = nullptr;
    }
}

CModelAnimLayer::CModelAnimLayer(uint32_t layerId, const Kit::KitSkeleton* skeleton)
    : m_layerId(layerId), m_skeleton(skeleton) {
    m_controls.SetGrowStep(8);
}

CModelAnimLayer::~CModelAnimLayer() {
    for (CModelAnimControl* control : m_controls) {
        if (control->m_bankFile)
            control->m_bankFile->Release();
        delete control;
    }
}

void CModelAnimLayer::CreateControls(float clock, uint32_t count, const CModelAnimRequest* requests,
                                     const CModelAnimPrepared* prepared, IAnimationControl** out) {
    for (uint32_t i = 0; i < count; ++i) {
        if (out && out[i])
            continue;
        if (!prepared[i].controlId)
            continue;
        const CModelAnimRequest& request = requests[i];
        if (request.replace) {
            // What the new control replaces eases out as it eases in.
            for (CModelAnimControl* other : m_controls) {
                if (other->IsStopping())
                    continue;
                other->EaseOutAt(clock + request.delay, request.easeIn);
            }
        }
        auto* control = new CModelAnimControl(prepared[i].controlId, m_nextSerial++, clock, request);
        const ModelAnimationData* animation = prepared[i].animations[0];
        control->Bind(animation, ModelAnimationDuration(animation));
        m_controls.Add(control);
        if (out)
            out[i] = control;
    }
}

CModelAnimControl* CModelAnimLayer::CreateDeferredControl(float clock, uint64_t resolvedToken, CModelFile* bankFile,
                                                          const CModelAnimRequest& request, uint32_t controlId) {
    auto* control = new CModelAnimControl(controlId, m_nextSerial++, clock, request);
    control->m_deferred = true;
    control->m_resolvedToken = resolvedToken;
    control->m_bankFile = bankFile;
    if (bankFile)
        bankFile->AddRef();
    m_controls.Add(control);
    return control;
}

void CModelAnimLayer::SetWeight(float weight) {
    m_weight = weight < 0.0f ? 0.0f : (weight > 1.0f ? 1.0f : weight);
}

void CModelAnimLayer::SetSpeedAll(float speed) {
    for (CModelAnimControl* control : m_controls)
        control->SetSpeed(speed);
}

void CModelAnimLayer::EaseOutAll(float duration, uint32_t option) {
    for (CModelAnimControl* control : m_controls)
        control->EaseOut(duration, option);
}

void CModelAnimLayer::CopyControls(TFArray<IAnimationControl*>* out) const {
    out->SetCount(0);
    for (CModelAnimControl* control : m_controls)
        out->Add(control);
}

void CModelAnimLayer::SetTrackMask(const ModelSkeletonData* skeletonData, uint32_t boneCount, uint32_t count,
                                   const uint64_t* tokens) {
    m_maskPending = false;
    m_pendingMask.SetCount(0);
    m_maskWeights.SetCount(boneCount);
    m_trackMask = {1.0f, boneCount, m_maskWeights.Ptr()};
    ModelGrannyTrackMaskFromTokens(skeletonData, count, tokens, &m_trackMask);
    m_hasMask = true;
}

void CModelAnimLayer::ClearTrackMask() {
    m_hasMask = false;
    m_maskPending = false;
    m_pendingMask.SetCount(0);
    m_maskWeights.SetCount(0);
    m_trackMask = {};
}

CModelAnimState::CModelAnimState() : m_controls(ListLinkOffset(&CModelAnimControl::m_modelLink)) {
    m_layers.SetGrowStep(64);
}

CModelAnimState::~CModelAnimState() {
    m_controls.UnlinkAll();
    for (CModelAnimLayer* layer : m_layers)
        delete layer;
}

CModelAnimLayer* CModelAnimState::FindLayer(uint32_t layerId) const {
    CModelAnimLayer* const* begin = m_layers.Ptr();
    CModelAnimLayer* const* end = begin + m_layers.Count();
    CModelAnimLayer* const* at =
        std::lower_bound(begin, end, layerId, [](const CModelAnimLayer* l, uint32_t id) { return l->m_layerId < id; });
    return at != end && (*at)->m_layerId == layerId ? *at : nullptr;
}

CModelAnimLayer* CModelAnimState::GetLayer(uint32_t layerId, bool create, const Kit::KitSkeleton* skeleton) {
    CModelAnimLayer** begin = m_layers.Ptr();
    CModelAnimLayer** end = begin + m_layers.Count();
    CModelAnimLayer** at =
        std::lower_bound(begin, end, layerId, [](const CModelAnimLayer* l, uint32_t id) { return l->m_layerId < id; });
    if (at != end && (*at)->m_layerId == layerId)
        return *at;
    if (!create)
        return nullptr;
    const uint32_t index = static_cast<uint32_t>(at - begin);
    auto* layer = new CModelAnimLayer(layerId, skeleton);
    m_layers.Add(nullptr);
    for (uint32_t i = m_layers.Count() - 1; i > index; --i)
        m_layers[i] = m_layers[i - 1];
    m_layers[index] = layer;
    return layer;
}

void CModelAnimState::Register(CModelAnimControl* control) {
    if (!control->m_modelLink.IsLinked())
        m_controls.InsertTail(control);
    m_controlTable[control->GetId()] = control;
}

}  // namespace NModel

namespace {

std::map<uint64_t, std::vector<uint64_t>>& Fallbacks() {
    static std::map<uint64_t, std::vector<uint64_t>> s_fallbacks;
    return s_fallbacks;
}

}  // namespace

uint32_t ModelAnimGetFallbacks(uint64_t token, uint64_t* out, uint32_t capacity) {
    for (uint32_t i = 0; i < capacity; ++i)
        out[i] = 0;
    auto it = Fallbacks().find(token);
    if (it == Fallbacks().end())
        return 0;
    uint32_t count = 0;
    for (uint64_t fallback : it->second) {
        if (!fallback || count == capacity)
            break;
        out[count++] = fallback;
    }
    return count;
}

void ModelAnimSetFallbacks(uint64_t token, uint32_t count, const uint64_t* fallbacks) {
    if (!count) {
        Fallbacks().erase(token);
        return;
    }
    Fallbacks()[token] = std::vector<uint64_t>(fallbacks, fallbacks + count);
}

void ModelAnimClearFallbacks() {
    Fallbacks().clear();
}
