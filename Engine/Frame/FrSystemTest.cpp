/*
 * Drives the frame system through CHarness and checks its effects at the edges: broadcast
 * messages, window events, language and font settings, the render target's reference count and
 * bitmaps written to disk. Events are dispatched inside the harness's Post calls, while a new root
 * size waits for the next advance. Where a test uses both, CProcs is declared ahead of CHarness,
 * so the recorder outlives the frame system. The capture tests change directory before building a
 * harness, because the bitmaps go to a path relative to the current directory.
 */
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

using FrTest::CHarness;
using FrTest::CProcs;
using TestSupport::CLogLines;

namespace {

// Copies the bytes instead of casting the pointer, since header offsets such as 2 and 10 are not
// multiples of 4. The result matches the file's little-endian fields on a little-endian machine.
// Nothing checks the bounds, so the caller has to confirm the size first.
uint32_t Read32(const std::string& bytes, size_t at) {
    uint32_t v;
    memcpy(&v, bytes.data() + at, 4);
    return v;
}

uint16_t Read16(const std::string& bytes, size_t at) {
    uint16_t v;
    memcpy(&v, bytes.data() + at, 2);
    return v;
}

// Runs the test in a fresh current directory.
class CWorkDir {
public:
    // ASSERT macros cannot be used in a constructor, so a failure here is recorded and the test
    // carries on.
    CWorkDir() {
        EXPECT_TRUE(getcwd(m_previous, sizeof(m_previous)));
        EXPECT_EQ(0, chdir(m_dir.Path().c_str()));
    }
    // The current directory belongs to the whole process, so later tests rely on its return. This
    // body runs before the members are destroyed, so the process has left the directory when m_dir
    // goes.
    ~CWorkDir() { EXPECT_EQ(0, chdir(m_previous)); }
    const TestSupport::CTempDir& Dir() const { return m_dir; }

private:
    TestSupport::CTempDir m_dir;
    char m_previous[4096];
};

}  // namespace

TEST(FrameSystem, AdvanceBroadcastsTheStepsAndRenderEndsWithRendered) {
    CProcs procs;
    CHarness ui;
    const FrameId id = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    FrameRegisterMsg(id, FRAME_MSG_RENDERED);
    float steps[3] = {};
    // p1 points to the three steps in argument order. Their values differ and are exact as floats,
    // so a swapped pair would show.
    procs.On(0, FRAME_MSG_ADVANCE, [&steps](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        memcpy(steps, p1.As<float>(), sizeof(steps));
        return 0;
    });
    procs.Watch({FRAME_MSG_ADVANCE, FRAME_MSG_RENDERED});
    FrameSystemAdvance(0.5f, 0.25f, 0.125f);
    EXPECT_FLOAT_NEAR(0.5f, steps[0]);
    EXPECT_FLOAT_NEAR(0.25f, steps[1]);
    EXPECT_FLOAT_NEAR(0.125f, steps[2]);
    ui.PrepareRender();
    FrameSystemRender();
    EXPECT_EQ((std::vector<std::string>{"0:" + std::to_string(id) + ":61", "0:" + std::to_string(id) + ":70"}),
              procs.Lines());
}

TEST(FrameSystem, WindowEventsSetFocusAndRelayout) {
    CHarness ui(800, 600);
    ui.Advance();
    // The root is not simply the display size: 800 by 600 gives 1024 by 768, while 1600 by 1200
    // below gives just that.
    EXPECT_FLOAT_NEAR(1024.0f, FrameGetRootSize().x);
    EXPECT_TRUE(FrameHasWindowFocus());
    // The event is dispatched before Post returns, so the focus answer changes without an advance.
    ui.Post(22, nullptr, 0);
    EXPECT_FALSE(FrameHasWindowFocus());
    ui.Post(31, nullptr, 0);
    EXPECT_TRUE(FrameHasWindowFocus());

    const FrameId id = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    ui.Advance();
    // A frame created without a placement fills the root, so y1 is the root's height.
    EXPECT_FLOAT_NEAR(768.0f, FrameGetRect(id).y1);
    ui.PostResize(1600, 1200);
    EXPECT_FLOAT_NEAR(1024.0f, FrameGetRootSize().x);  // at the next advance
    ui.Advance();
    EXPECT_FLOAT_NEAR(1600.0f, FrameGetRootSize().x);
    EXPECT_FLOAT_NEAR(1200.0f, FrameGetRect(id).y1);
}

TEST(FrameSystem, LanguageAndFontOptionGoToTheFontManager) {
    CProcs procs;
    CHarness ui;
    const FrameId id = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    FrameRegisterMsg(id, FRAME_MSG_TEXT_RELOAD);
    uint32_t words[2] = {};
    procs.On(0, FRAME_MSG_TEXT_RELOAD, [&words](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        memcpy(words, p1.As<uint32_t>(), sizeof(words));
        return 0;
    });
    FrameSetLanguage(2, 2);
    EXPECT_EQ(2, ui.gr.m_language);
    EXPECT_EQ(2u, words[0]);
    EXPECT_EQ(1u, words[1]);
    // Frames still hear of language 4, but with 0 as the second word, where the call above gave 1.
    FrameSetLanguage(4, 1);  // bit 0: not for the font manager
    EXPECT_EQ(2, ui.gr.m_language);
    EXPECT_EQ(4u, words[0]);
    EXPECT_EQ(0u, words[1]);
    // The reload repeats language 4, the last one the frames were told, and not the 2 that the
    // font manager had kept. The second word is 1 again.
    FrameReloadText();
    EXPECT_EQ(4u, words[0]);
    EXPECT_EQ(1u, words[1]);

    // A larger UI scale setting makes the root smaller in pixels' terms.
    FrameSetFontOption(3);
    EXPECT_EQ(3, FrameGetFontManagerValue());
    ui.gr.m_uiScale = 2.0f;
    FrameSetFontOption(4);
    ui.Advance();
    // The default display is 1024 wide: 1024 / 2 = 512 units, and a pixel is 1 / 2 = 0.5 units.
    EXPECT_FLOAT_NEAR(512.0f, FrameGetRootSize().x);
    EXPECT_FLOAT_NEAR(0.5f, FrameGetPixelSize());
}

TEST(FrameSystem, RenderTargetIsHeldByOneReference) {
    CHarness ui;
    CIGrMaterial* material = ui.gr.NewMaterial();
    FrTest::Object* texture = FrTest::CFakeGrDevice::Of(material)->texture;
    CIGrTexture* target = FrTest::CFakeGrDevice::AsTexture(texture);
    FrameSetRenderTarget(target, 0.25f, 0.75f, 0.0f);
    // One reference is the material's and one the frame system's. Setting the same target again
    // must not add a third.
    EXPECT_EQ(2, texture->refs);
    FrameSetRenderTarget(target, 0.25f, 0.75f, 0.0f);
    EXPECT_EQ(2, texture->refs);
    FrameSetRenderTarget(nullptr, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(1, texture->refs);
    FrameSetRenderTarget(target, 0.25f, 0.75f, 0.0f);
    // Stopping gives up the reference as well. The harness's destructor stops the system once
    // more, so a second stop has to be harmless.
    FrameSystemStop();
    EXPECT_EQ(1, texture->refs);
    ui.gr.HandleRelease(material);
    EXPECT_EQ(0u, ui.gr.LiveObjects());
}

TEST(FrameCapture, EachRenderWritesTheNextBitmapIntoCapture) {
    CWorkDir work;
    ASSERT_EQ(0, mkdir("Capture", 0755));
    CHarness::Options options;
    options.contextFlag4 = true;
    CHarness ui(options);
    // The capture size is 640 by 480 although the harness's display is 1024 by 768, and it is
    // already set when the constructor returns.
    EXPECT_EQ((std::vector<std::string>{"metric 1 11 640", "metric 1 12 480", "mode 1"}), ui.gr.m_log);
    ui.Frame();
    ui.Frame();
    const std::string first = TestSupport::ReadFileText(work.Dir().File("Capture/00000001.bmp"));
    // Headers of 14 + 40 = 54 bytes, then 640 * 3 = 1920 bytes a row. That is a multiple of 4, so
    // rows need no padding, and the total is 921654. The reads below depend on this size.
    ASSERT_EQ(54u + 640u * 480u * 3u, first.size());
    EXPECT_EQ("BM", first.substr(0, 2));
    EXPECT_EQ(first.size(), Read32(first, 2));
    EXPECT_EQ(54u, Read32(first, 10));
    EXPECT_EQ(640u, Read32(first, 18));
    EXPECT_EQ(480u, Read32(first, 22));
    EXPECT_EQ(24u, Read16(first, 28));
    // Bottom-up rows of blue, green, red: the file's first row is the
    // image's last (y 479), and x 3 of it is (3, 479 & 255, (3 + 479) & 255).
    EXPECT_EQ(3, static_cast<uint8_t>(first[54 + 9]));
    // 479 & 255 is 223 and 482 & 255 is 226, so the three channels differ and a wrong order would
    // show.
    EXPECT_EQ(479 & 255, static_cast<uint8_t>(first[54 + 10]));
    EXPECT_EQ((3 + 479) & 255, static_cast<uint8_t>(first[54 + 11]));
    EXPECT_FALSE(TestSupport::ReadFileText(work.Dir().File("Capture/00000002.bmp")).empty());

    // A back buffer that cannot be read writes nothing.
    ui.gr.m_readBackWorks = false;
    CLogLines log;
    ui.Frame();
    EXPECT_TRUE(log.Has("00000003.bmp is not written"));
    EXPECT_TRUE(TestSupport::ReadFileText(work.Dir().File("Capture/00000003.bmp")).empty());
}

TEST(FrameCapture, NeedsTheCaptureEntryAndTheContextFlag) {
    CWorkDir work;
    {
        CHarness::Options options;
        options.contextFlag4 = true;
        CHarness ui(options);  // no "Capture" entry
        ui.Frame();
        // No read-back at all is a stronger check than a missing file.
        EXPECT_EQ(0u, ui.gr.m_readBacks);
    }
    ASSERT_EQ(0, mkdir("Capture", 0755));
    CHarness ui;  // no flag
    ui.Frame();
    EXPECT_EQ(0u, ui.gr.m_readBacks);
}

TEST(FrameHarness, InputGoesThroughTheEventLayer) {
    // Static, so the lambda can reach it without a capture and still convert to a plain function
    // pointer. It outlives a run of the test, hence the clear.
    static std::vector<uint32_t> s_seen;
    s_seen.clear();
    CHarness ui;
    auto record = [](const EventInfo* info, const void*) { s_seen.push_back(info->id); };
    EventRegister(EVENT_KEY_DOWN, record, 0);
    EventRegister(EVENT_CHAR, record, 0);
    ui.PostKey(EVENT_KEY_DOWN, 12);
    ui.PostChar(u'x');
    EXPECT_TRUE(EventIsKeyDown(12));
    ui.PostKey(EVENT_KEY_UP, 12);
    EXPECT_FALSE(EventIsKeyDown(12));
    ui.PostMouse(26, 5, 0.5f, 0.25f);
    float x = 0, y = 0;
    EventGetMousePos(&x, &y);
    EXPECT_FLOAT_NEAR(0.5f, x);
    EXPECT_FLOAT_NEAR(0.25f, y);
    // Key up and the mouse event changed the input state but were not registered, so they are
    // absent here.
    EXPECT_EQ((std::vector<uint32_t>{EVENT_KEY_DOWN, EVENT_CHAR}), s_seen);
    EventUnregister(EVENT_KEY_DOWN, record);
    EventUnregister(EVENT_CHAR, record);
}

TEST(FrameSystem, ContentAndTextMessagesCarryTheirRecords) {
    CProcs procs;
    CHarness ui;
    const FrameId id = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    FrameContentPieceRec piece = {};
    procs.On(0, FRAME_MSG_CONTENT_PIECE, [&piece](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        piece = *p1.As<FrameContentPieceRec>();
        return 4;
    });
    FrameTextDrawRec text = {};
    // The copy keeps the record's pointers. They can still be compared after the send because the
    // literal and params outlive the call.
    procs.On(0, FRAME_MSG_EX + 2, [&text](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        text = *p1.As<FrameTextDrawRec>();
        return 6;
    });
    const float rect[4] = {1, 2, 3, 4};
    // The handler's result comes back through the send. The rectangle is passed as x0, y0, x1, y1,
    // so y1 is 4 and, in the text record, x1 is 3.
    EXPECT_EQ(4, FrameSendContentMsg(id, 7, 8, rect, 9));
    EXPECT_EQ(7, piece.piece);
    EXPECT_EQ(8, piece.value);
    EXPECT_FLOAT_NEAR(4.0f, piece.y1);
    EXPECT_EQ(9, piece.layer);
    const int params = 0;
    EXPECT_EQ(6, FrameSendTextMsg(id, FRAME_MSG_EX + 2, u"abc", -1, rect, 0x10, 0x20, 30, &params));
    EXPECT_EQ(std::u16string(u"abc"), text.text);
    // The count of -1 reaches the frame as given and is not replaced by the length 3.
    EXPECT_EQ(-1, text.charCount);
    EXPECT_FLOAT_NEAR(3.0f, text.x1);
    EXPECT_EQ(0x20u, text.styleFlags);
    EXPECT_EQ(30, text.extra);
    EXPECT_EQ(&params, text.textParams);
}
