#include "Engine/Frame/FrameSystem.h"

#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrInternal.h"

namespace {

// The frame system as the view drives it.
class CSystem final : public Frame::ISystem {
public:
    int Start(uint32_t defaultTextStyle) override {
        CRefObject* device = Frame::FrGraphics()->ActiveDevice();
        if (!device)
            LogPrintf(LOG_ERROR, "Frame: there is no graphics device; the frame system starts without one");
        return Frame::FrStart(device, static_cast<int32_t>(defaultTextStyle));
    }
    void Stop() override { Frame::FrStop(); }
    void ModelsReset() override { Frame::FrModelFlush(); }
    void Advance(float gameSeconds, float unscaledSeconds, float realSeconds) override {
        FrameSystemAdvance(gameSeconds, unscaledSeconds, realSeconds);
    }
    void RenderUi() override { FrameSystemRender(); }
    void PrepareRender(uint32_t texture, float projection0, float projection1, float stereo) override {
        // The view's slot is a 32-bit word, which carries no texture: the UI
        // draws without a target.
        (void)texture;
        FrameSetRenderTarget(nullptr, projection0, projection1, stereo);
    }
};

TContextSlot<Frame::ISystem, CSystem> s_slot;

}  // namespace

Frame::ISystem* FrameSystem() {
    return s_slot.Get();
}

void FrameSystemSet(Frame::ISystem* system) {
    s_slot.Set(system);
}
