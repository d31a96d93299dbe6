#pragma once
// Post-processing and the cloud renderer. The view drives it through this
// context: the built-in one runs the module's manager; tests install their
// own, whose operations default to doing nothing.

#include "Core/Basics/Types.h"

class CIGrCamera;
class CIGrTexture;

namespace PostProc {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    virtual void SetCompute(bool enabled) { (void)enabled; }
    virtual void SetLevel(uint32_t level) { (void)level; }
    virtual void EnableFlags(uint32_t flags) { (void)flags; }
    virtual void DisableFlags(uint32_t flags) { (void)flags; }
    virtual uint32_t GetTexture(uint32_t index) {
        (void)index;
        return 0;
    }
    virtual void CloudAdvance() {}
    // The scene frame of the map's render: begin (clearing to the colour),
    // render through the passes (the result the map keeps), end or only
    // restore the default target, and the far distance the passes use.
    virtual void BeginScene(uint32_t depth, uint32_t clearColor) { (void)depth, (void)clearColor; }
    virtual uint32_t RenderScene(CIGrCamera* main, CIGrCamera* reflection, uint32_t mode, uint32_t flags) {
        (void)main, (void)reflection, (void)mode, (void)flags;
        return 0;
    }
    virtual void End() {}
    virtual void ResetTarget() {}
    // Opens a pass of a module's own drawing into the surfaces (the map's
    // near shadow); nothing to prepare until the passes need it.
    virtual void BeginPass() {}
    virtual void SetViewDistance(float distance) { (void)distance; }
    // The environment's parameters. Colours of 4 floats are red, green,
    // blue, alpha; byte colours blue, green, red(, alpha).
    virtual void SetBloom(const float color[4], const float level[4], float amplify, uint32_t flag, uint32_t enable) {
        (void)color, (void)level, (void)amplify, (void)flag, (void)enable;
    }
    virtual void SetShadowFadeParams(uint32_t flag, const float range[2], const float characterRange[2]) {
        (void)flag, (void)range, (void)characterRange;
    }
    virtual void SetColourGrade(const uint8_t tint[4], const uint8_t target[3], float amount, float focus,
                                float saturation) {
        (void)tint, (void)target, (void)amount, (void)focus, (void)saturation;
    }
    virtual void SetDofRange(float depth, float range) { (void)depth, (void)range; }
    // View angles (two floats), amount and a clock in seconds (0 to 3600).
    virtual void SetDistortion(float u, float v, float amount, float clock) { (void)u, (void)v, (void)amount, (void)clock; }
    virtual void Update(float dt) { (void)dt; }
    // Ends every screen effect and puts back the neutral base values.
    virtual void ResetScreenEffects() {}
    // Nonzero when float surfaces are in use; none until they are built.
    virtual uint32_t GetFloatSurfaces() { return 0; }
    // The light buffer that takes the coloured light rings; none until it
    // is built.
    virtual bool HasLightBuffer() { return false; }
    // The rings' ramp texture and distance range.
    virtual void SetRampTexture(CIGrTexture* texture, const float range[2]) { (void)texture, (void)range; }
    virtual void SetRampLighting(uint32_t mode) { (void)mode; }
};

}  // namespace PostProc

PostProc::IContext* PostProcContext();
// Installs a context in place of the built-in one (null: built-in again).
void PostProcContextSet(PostProc::IContext* context);

inline void PostProcBeginScene(uint32_t depth, uint32_t clearColor) {
    PostProcContext()->BeginScene(depth, clearColor);
}
inline uint32_t PostProcRenderScene(CIGrCamera* main, CIGrCamera* reflection, uint32_t mode, uint32_t flags) {
    return PostProcContext()->RenderScene(main, reflection, mode, flags);
}
inline void PostProcEnd() {
    PostProcContext()->End();
}
inline void PostProcBeginPass() {
    PostProcContext()->BeginPass();
}
inline void PostProcResetTarget() {
    PostProcContext()->ResetTarget();
}
inline void PostProcSetViewDistance(float distance) {
    PostProcContext()->SetViewDistance(distance);
}
inline void PostProcSetBloom(const float color[4], const float level[4], float amplify, uint32_t flag,
                             uint32_t enable) {
    PostProcContext()->SetBloom(color, level, amplify, flag, enable);
}
inline void PostProcSetShadowFadeParams(uint32_t flag, const float range[2], const float characterRange[2]) {
    PostProcContext()->SetShadowFadeParams(flag, range, characterRange);
}
inline void PostProcSetColourGrade(const uint8_t tint[4], const uint8_t target[3], float amount, float focus,
                                   float saturation) {
    PostProcContext()->SetColourGrade(tint, target, amount, focus, saturation);
}
inline void PostProcSetDofRange(float depth, float range) {
    PostProcContext()->SetDofRange(depth, range);
}
inline void PostProcSetDistortion(float u, float v, float amount, float clock) {
    PostProcContext()->SetDistortion(u, v, amount, clock);
}
inline void PostProcUpdate(float dt) {
    PostProcContext()->Update(dt);
}
inline void PostProcResetScreenEffects() {
    PostProcContext()->ResetScreenEffects();
}
inline uint32_t PostProcGetFloatSurfaces() {
    return PostProcContext()->GetFloatSurfaces();
}
