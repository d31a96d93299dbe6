/*
 * Connects the post-processing interface to the module's own functions, manager and render
 * targets. PostProcContext hands out whatever the static slot holds, and PostProcContextSet
 * changes it, so callers never name the implementation. The built-in context keeps one value of
 * its own, the compute flag, and passes on almost everything else; operations it does not override
 * keep the interface's empty defaults. Calls that go through PostProcManager() use its pointer
 * directly, so it must not be null by then.
 */
#include "Engine/PostProc/PostProcContext.h"

#include "Core/Common/ContextSlot.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/PostProc/PostProcTargets.h"

namespace {

// The view's and the environment's calls on the program's manager.
class CBuiltInContext final : public PostProc::IContext {
public:
    // Reads the flag that SetCompute stored, so SetCompute has to come first; a later change
    // counts only at the next Start.
    void Start() override { PostProcCreate(m_compute); }
    void Stop() override { PostProcDestroy(); }
    void SetCompute(bool enabled) override { m_compute = enabled; }
    void SetLevel(uint32_t level) override { PostProcSetLevel(level); }
    void EnableFlags(uint32_t flags) override { PostProcEnableFlags(flags); }
    void DisableFlags(uint32_t flags) override { PostProcDisableFlags(flags); }
    // The view's slot holds a 32-bit word, which cannot carry a texture:
    // it gets none, and the surface stays reachable by PostProcGetTexture.
    uint32_t GetTexture(uint32_t index) override {
        (void)index;
        return 0;
    }
    void BeginScene(uint32_t clearFlags, uint32_t clearColor) override {
        // 1 or 3 clears the colour too; 2 only depth and stencil.
        PostProcManager()->BeginScene(clearFlags, clearColor);
    }
    uint32_t RenderScene(CIGrCamera* main, CIGrCamera* reflection, uint32_t mode, uint32_t flags) override {
        // Without a main camera there is no scene: the result is 0 and the manager is not called.
        // The reflection camera is passed on unchecked, null included.
        if (!main)
            return 0;
        return PostProcManager()->RenderScene(main, reflection, mode, flags);
    }
    void End() override { PostProcManager()->End(); }
    void ResetTarget() override { PostProcRenderTargets()->ResetTarget(); }
    // The view distance is used as the depth scale of the depth of field.
    void SetViewDistance(float distance) override { PostProcSetDofDepthScale(distance); }
    void SetBloom(const float color[4], const float level[4], float amplify, uint32_t flag, uint32_t enable) override {
        PostProcManager()->SetBloom(color, level, amplify, flag, enable);
    }
    void SetColourGrade(const uint8_t tint[4], const uint8_t target[3], float amount, float focus,
                        float saturation) override {
        PostProcManager()->SetColourGrade(tint, target, amount, focus, saturation);
    }
    void SetDofRange(float depth, float range) override { PostProcManager()->SetDofRange(depth, range); }
    void SetDistortion(float u, float v, float amount, float clock) override {
        // The manager takes the two angles as one array.
        const float offset[2] = {u, v};
        PostProcManager()->SetDistortion(offset, amount, clock);
    }
    void Update(float dt) override { PostProcManager()->Update(dt); }
    void ResetScreenEffects() override { PostProcManager()->ResetScreenEffects(); }
    uint32_t GetFloatSurfaces() override { return PostProcRenderTargets()->GetFloatSurfaces(); }
    // Tells only whether the buffer exists; the pointer itself is not handed out.
    bool HasLightBuffer() override { return PostProcManager()->GetLightBuffer() != nullptr; }
    void SetRampTexture(CIGrTexture* texture, const float range[2]) override {
        PostProcSetRampTexture(texture, range);
    }
    void SetRampLighting(uint32_t mode) override { PostProcSetRampLighting(mode); }

private:
    bool m_compute = false;
};

// Shared by the two functions below, so a newly set context serves the next call.
TContextSlot<PostProc::IContext, CBuiltInContext> s_slot;

}  // namespace

PostProc::IContext* PostProcContext() {
    return s_slot.Get();
}

void PostProcContextSet(PostProc::IContext* context) {
    s_slot.Set(context);
}
