#pragma once
// The effect client's context: what the running effects contribute in a
// frame (post-processing and camera shake), and the key of its table of
// preloaded effect models.

#include "Game/Effect/EffectContext.h"

#include <cstddef>

namespace Content {
struct CEffectDef;
}

// Colours are blue, green, red.
struct EffectColor {
    uint8_t b;
    uint8_t g;
    uint8_t r;
};
static_assert(sizeof(EffectColor) == 3);

constexpr uint32_t EFFECT_POSTPROC_BLOOM = 0x1;
constexpr uint32_t EFFECT_POSTPROC_DISTORTION = 0x2;
constexpr uint32_t EFFECT_POSTPROC_MOTION_BLUR = 0x4;
// Owned by the context's apply step; the adds never touch it.
constexpr uint32_t EFFECT_POSTPROC_APPLY = 0x8;
constexpr uint32_t EFFECT_POSTPROC_TINT = 0x10;

// The post-processing a frame's effects ask for, summed.
struct EffectPostProcAccum {
    float bloomSum;
    float distortionSum;
    uint32_t flags;
    float motionBlurAmountSum;
    float motionBlurScaleSum;
    float tintAmountSum;
    EffectColor tintColor;
    EffectColor tintTargetColor;
    float tintFocusSum;
    float tintSaturationSum;
};
static_assert(offsetof(EffectPostProcAccum, flags) == 8);
static_assert(offsetof(EffectPostProcAccum, tintColor) == 24);
static_assert(offsetof(EffectPostProcAccum, tintTargetColor) == 27);
static_assert(offsetof(EffectPostProcAccum, tintFocusSum) == 32);
static_assert(sizeof(EffectPostProcAccum) == 40);

// A preloaded-model record begins with the effect definition whose model it
// keeps loaded; a lookup key holds only that member.
struct EffectPreloadRecord {
    const Content::CEffectDef* definition;
};

namespace EffectClient {

class CContext : public Effect::IContext {
public:
    CContext();
    ~CContext() override = default;

    void AddBloom(float amount);
    void AddDistortion(float amplitude);
    void AddMotionBlur(float amount, float scale);
    void AddTint(float amount, const EffectColor& color, const EffectColor& targetColor, float focus,
                 float saturation);
    void AddShake(float amplitude);

    const EffectPostProcAccum& GetPostProc() const { return m_postProc; }
    EffectPostProcAccum& PostProc() { return m_postProc; }
    float GetShakeAmplitude() const { return m_shakeAmplitude; }

private:
    EffectPostProcAccum m_postProc;
    float m_shakeAmplitude = 0.0f;
};

}  // namespace EffectClient

// The destroy function of the effect client's module slot; null is left alone.
void EffectClientDestroy(EffectClient::CContext* context);
// The hash of the FileModel name key of a Flux (4), Model (6) or Streak (10)
// definition; 0 for any other type.
uint32_t PreloadModelKey(const EffectPreloadRecord* record);
