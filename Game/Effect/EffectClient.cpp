#include "Game/Effect/EffectClient.h"

#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>
#include <cstring>

namespace EffectClient {
namespace {

uint8_t AddByte(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(std::min(static_cast<uint32_t>(a) + b, 255u));
}

void AddColor(EffectColor* stored, const EffectColor& given) {
    stored->b = AddByte(stored->b, given.b);
    stored->g = AddByte(stored->g, given.g);
    stored->r = AddByte(stored->r, given.r);
}

}  // namespace

CContext::CContext() {
    std::memset(&m_postProc, 0, sizeof(m_postProc));
}

void CContext::AddBloom(float amount) {
    m_postProc.bloomSum += amount;
    m_postProc.flags |= EFFECT_POSTPROC_BLOOM;
}

void CContext::AddDistortion(float amplitude) {
    m_postProc.distortionSum += amplitude;
    m_postProc.flags |= EFFECT_POSTPROC_DISTORTION;
}

void CContext::AddMotionBlur(float amount, float scale) {
    m_postProc.motionBlurAmountSum += amount;
    m_postProc.motionBlurScaleSum += scale;
    m_postProc.flags |= EFFECT_POSTPROC_MOTION_BLUR;
}

void CContext::AddTint(float amount, const EffectColor& color, const EffectColor& targetColor, float focus,
                       float saturation) {
    m_postProc.tintAmountSum += amount;
    AddColor(&m_postProc.tintColor, color);
    AddColor(&m_postProc.tintTargetColor, targetColor);
    m_postProc.tintFocusSum += focus;
    m_postProc.tintSaturationSum += saturation;
    m_postProc.flags |= EFFECT_POSTPROC_TINT;
}

void CContext::AddShake(float amplitude) {
    m_shakeAmplitude += amplitude;
}

}  // namespace EffectClient

void EffectClientDestroy(EffectClient::CContext* context) {
    MemDelete(context);
}

uint32_t PreloadModelKey(const EffectPreloadRecord* record) {
    const Content::CEffectDef* definition = record->definition;
    switch (definition->GetType()) {
        case 4:
            return definition->GetEffectFlux()->GetFileModel().hash;
        case 6:
            return definition->GetEffectModel()->GetFileModel().hash;
        case 10:
            return definition->GetEffectStreak()->GetFileModel().hash;
        default:
            return 0;
    }
}
