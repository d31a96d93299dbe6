#pragma once
// Test support for everything built on frames: starts the frame system on
// the recording graphics layer at a chosen display size and UI scale, with
// an event context of its own on the calling thread; posts input through the
// event layer; advances and renders under the test's clock; and gives the
// recorded draw commands, batches, viewports and opacity bytes.
//
//     FrTest::CHarness ui(1280, 600);
//     FrameId id = FrameCreate(0, 0, 1, MyProc, 0);
//     ui.Frame();                      // advance (layout), content, render
//     EXPECT_EQ(2u, ui.gr.m_batches.size());

#include "Core/Common/PropContext.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Event/EvtGr.h"
#include "Engine/Frame/FrCache.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrFakeGraphics.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrCursor.h"

#include <vector>

namespace FrTest {

constexpr float FRAME_SECONDS = 1.0f / 60.0f;

class CHarness {
public:
    struct Options {
        uint32_t width = 1024;
        uint32_t height = 768;
        float uiScale = 1.0f;
        // The event context's closing flag (value 4), under which the frame
        // system hides the cursor and may capture frames.
        bool contextFlag4 = false;
        // The device's cursor: hardware (nothing drawn for it) unless a
        // test asks for the software cursor, whose model draws last.
        bool softwareCursor = false;
    };

    CHarness() : CHarness(Options{}) {}
    CHarness(uint32_t width, uint32_t height, float uiScale = 1.0f)
        : CHarness(Options{width, height, uiScale, false, false}) {}
    explicit CHarness(const Options& options) {
        m_previous = PropContextGet();
        m_prop = PropContextCreate(0);
        PropContextSet(m_prop);
        m_context = EventContextGetActive();
        m_context->m_prop = m_prop;
        if (options.contextFlag4)
            m_context->m_flags |= Event::CONTEXT_FLAG_REPLAY;
        EventOsResetForTest();
        gr.m_uiScale = options.uiScale;
        gr.m_cursorCaps = options.softwareCursor ? 0 : GR_CURSOR_CAP_HARDWARE;
        GrFrameGraphicsSet(&gr);
        EvtGrSetTestFlush(FlushSucceeds);
        PostResize(options.width, options.height);
        EXPECT_EQ(1, FrameSystemStart(gr.ActiveDevice(), 3));
    }
    ~CHarness() {
        FrameSystemStop();
        FrameSystemReleaseDeviceForTest();
        EvtGrSetTestFlush(nullptr);
        GrFrameGraphicsSet(nullptr);
        EventOsResetForTest();
        PropContextDestroy(m_prop);
        PropContextSet(m_previous);
    }
    CHarness(const CHarness&) = delete;
    CHarness& operator=(const CHarness&) = delete;

    void Advance(float seconds = FRAME_SECONDS) { FrameSystemAdvance(seconds, seconds, seconds); }
    // What the view does every client frame before its UI render step: the
    // render target (none) with the UI depth range, which rebuilds content.
    void PrepareRender() { FrameSetRenderTarget(nullptr, 1.0f, 2.0f, 0.0f); }
    void Render() { FrameSystemRender(); }
    // One client frame: advance, content update, render; the log of the
    // graphics layer holds this frame's draw only.
    void Frame(float seconds = FRAME_SECONDS) {
        Advance(seconds);
        PrepareRender();
        gr.ClearLog();
        Render();
    }

    // Engine events through the event layer's queue and dispatch.
    void Post(uint32_t id, const void* data, uint32_t bytes) {
        EventQueuePost(&m_context->m_queue, id, bytes, data, 0, nullptr, true);
        EventContextFrame(m_now += 16, m_context);
    }
    // An input record through the event layer's translation and dispatch.
    void PostRecord(const InputRecord& record) {
        EventTranslateInput(record, &m_context->m_queue);
        EventContextFrame(m_now += 16, m_context);
    }
    void PostResize(uint32_t width, uint32_t height) {
        const uint32_t size[2] = {width, height};
        Post(32, size, sizeof(size));
    }
    void PostKey(uint32_t id, uint32_t key, uint32_t modifiers = 0, uint32_t repeat = 0) {
        const EventKeyData data = {key, repeat, 0, modifiers};
        Post(id, &data, sizeof(data));
    }
    void PostChar(char16_t unit, uint32_t modifiers = 0) {
        const EventKeyData data = {unit, 0, 0, modifiers};
        Post(EVENT_CHAR, &data, sizeof(data));
    }
    // x and y normalised to the client area, y from the bottom.
    void PostMouse(uint32_t id, int32_t button, float x, float y, uint32_t buttons = 0, uint32_t modifiers = 0) {
        const EventMouseData data = {button, 0, x, y, buttons, modifiers};
        Post(id, &data, sizeof(data));
    }

    std::vector<FrameDrawCommand> Commands() const {
        const FrameDrawCommand* commands = nullptr;
        const uint32_t count = FrameCacheGetCommands(&commands);
        return std::vector<FrameDrawCommand>(commands, commands + count);
    }
    std::vector<FrameId> DrawList() const {
        std::vector<FrameId> ids(FrameCacheGetFrames(nullptr, 0));
        FrameCacheGetFrames(ids.data(), static_cast<uint32_t>(ids.size()));
        return ids;
    }

    CFakeGrDevice gr;

private:
    static int FlushSucceeds() { return 1; }

    PropContext* m_previous = nullptr;
    PropContext* m_prop = nullptr;
    Event::CContext* m_context = nullptr;
    uint32_t m_now = 1000;
};

}  // namespace FrTest
