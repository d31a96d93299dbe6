#pragma once
// Post-processing and the cloud renderer. The view drives it through this
// context; until the module is built, the installed one does nothing.

#include "Core/Basics/Types.h"

class CIGrCamera;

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
    virtual void SetViewDistance(float distance) { (void)distance; }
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
inline void PostProcResetTarget() {
    PostProcContext()->ResetTarget();
}
inline void PostProcSetViewDistance(float distance) {
    PostProcContext()->SetViewDistance(distance);
}
