#pragma once
// The frame system's start and stop, per-frame advance and UI render as the
// view drives them. Until the frame system is built, the installed system
// draws nothing; its start says so once in the log and still succeeds,
// since a failed start ends the client.

#include "Core/Basics/Types.h"

namespace Frame {

class ISystem {
public:
    virtual ~ISystem() = default;
    // Starts on the graphics device (flags 3) and registers the frame
    // system's input handlers; 0 on failure.
    virtual int Start(uint32_t flags);
    // Destroys the root frame and releases the device.
    virtual void Stop() {}
    virtual void ModelsReset() {}
    virtual void Advance(float gameSeconds, float unscaledSeconds, float realSeconds) {
        (void)gameSeconds;
        (void)unscaledSeconds;
        (void)realSeconds;
    }
    virtual void RenderUi() {}
    virtual void PrepareRender(uint32_t texture, float projection0, float projection1, float stereo) {
        (void)texture;
        (void)projection0;
        (void)projection1;
        (void)stereo;
    }
};

}  // namespace Frame

Frame::ISystem* FrameSystem();
// Installs a system in place of the built-in one (null: built-in again).
void FrameSystemSet(Frame::ISystem* system);

inline int FrameSystemStart(uint32_t flags) {
    return FrameSystem()->Start(flags);
}
inline void FrameSystemStop() {
    FrameSystem()->Stop();
}
inline void FrameModelsReset() {
    FrameSystem()->ModelsReset();
}
inline void FrameAdvance(float gameSeconds, float unscaledSeconds, float realSeconds) {
    FrameSystem()->Advance(gameSeconds, unscaledSeconds, realSeconds);
}
inline void FrameRenderUi() {
    FrameSystem()->RenderUi();
}
inline void FramePrepareRender(uint32_t texture, float projection0, float projection1, float stereo) {
    FrameSystem()->PrepareRender(texture, projection0, projection1, stereo);
}
