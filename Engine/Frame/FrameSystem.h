#pragma once
// The frame system as a whole: start on the graphics device, one advance and
// one render per client frame, the UI render target, the language and font
// option, stop.
//
// The view drives it through Frame::ISystem; the installed system is the
// frame system itself unless a test installs another.

#include "Core/Basics/Types.h"

class CRefObject;
class CIGrTexture;

// Starts the frame system on the device; the root frame is made.
int FrameSystemStart(CRefObject* device, int32_t defaultTextStyle);
// One advance: ids released, relayout after a resize, FRAME_MSG_ADVANCE,
// frame timers, fades and deferred destroys, the cursor ease, the layout
// pass, the mouse re-evaluation.
void FrameSystemAdvance(float step, float step2, float realSeconds);
// Draws the UI through the draw cache, writes the frame capture, then
// broadcasts FRAME_MSG_RENDERED.
void FrameSystemRender();
// The UI render target (held by one reference; null: none, and the depth
// range becomes 1 to 2), the UI depth range and the cursor depth; rebuilds
// the content queued for rebuild.
void FrameSetRenderTarget(CIGrTexture* texture, float nearZ, float farZ, float cursorDepth);
bool FrameHasWindowFocus();
// Stores the UI language; unless flags bit 0, hands it to the font manager
// and lays the tree out again; then FRAME_MSG_TEXT_RELOAD {language, bit 1}.
void FrameSetLanguage(int32_t language, uint32_t flags);
void FrameReloadText();
void FrameSetFontOption(int32_t value);
int32_t FrameGetFontManagerValue();
int32_t FrameGetDefaultTextStyle();

namespace Frame {

class ISystem {
public:
    virtual ~ISystem() = default;
    // Starts on the graphics device with the default text style; 0 on
    // failure.
    virtual int Start(uint32_t defaultTextStyle) {
        (void)defaultTextStyle;
        return 1;
    }
    // Destroys every frame and releases the render target.
    virtual void Stop() {}
    // Releases the models kept for frame content.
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
// Installs a system in place of the frame system (null: the frame system again).
void FrameSystemSet(Frame::ISystem* system);

inline int FrameSystemStart(uint32_t defaultTextStyle) {
    return FrameSystem()->Start(defaultTextStyle);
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

// Test seam: gives back the device the frame system handed to the event
// layer, so that a later start may hand another.
void FrameSystemReleaseDeviceForTest();
