/*
 * Tests pacing, pixel formats, mode selection and vertex layouts through direct calls, and
 * devices, windows, buffers, shaders and queries through the record backend. Fixture tests share
 * an IDirect and a window from SetUp, but make the device themselves, since size and script differ
 * by test. They steer the backend by writing RecordGetScript fields before the calls these should
 * affect, then judge result codes, recorded lines, back buffer pixels and bound state. The
 * recorder is reached through free functions, so it is state common to the tests; the fixture
 * resets it before and after each one.
 */
#include <gtest/gtest.h>

#include "Kits/Gfx/Rd9.h"
#include "Kits/Gfx/Rd9Internal.h"
#include "Kits/Gfx/Rd9Pacer.h"
#include "Kits/Gfx/Rd9Record.h"
#include "Kits/Window/WindowMsg.h"
#include "Tests/Support/FloatNear.h"

namespace {

// Ticks keep their phase: a wait always ends at the first tick after now,
// whatever the time of the call.
TEST(Rd9Pacer, WaitsEndOnTheTicksOfAFixedPhaseClock) {
    // The first call sets the phase: with now = 1000 the ticks lie at 1000 + n * period, and later
    // calls are measured against that grid, not against their own time.
    rd9::CPacer pacer;
    // Whole nanoseconds: 1000000000 / 50 = 20000000, so the comparisons are exact.
    const uint64_t period = 1000000000ull / 50;
    EXPECT_EQ(pacer.NextTick(1000, 50), 1000 + period);
    EXPECT_EQ(pacer.NextTick(1000 + 1, 50), 1000 + period);
    EXPECT_EQ(pacer.NextTick(1000 + period - 1, 50), 1000 + period);
    // A call made exactly on a tick gets the next one. If it got the same tick, two waits in a row
    // could end at once.
    EXPECT_EQ(pacer.NextTick(1000 + period, 50), 1000 + 2 * period);
    // A late caller skips the ticks it missed instead of catching up.
    EXPECT_EQ(pacer.NextTick(1000 + 7 * period + 5, 50), 1000 + 8 * period);
    // No rate known: 60 Hz.
    rd9::CPacer other;
    // This pacer's phase starts at 1. The division truncates to 16666666, so the expected tick is
    // 16666667.
    EXPECT_EQ(other.NextTick(0 + 1, 0), 1 + 1000000000ull / 60);
}

// Ten periods of 5 ms make 50 ms. The lower bound asks for nine, 45 ms, which leaves one period of
// slack; the upper bound of 400 ms leaves room for a busy machine that wakes the thread late.
TEST(Rd9Pacer, TenWaitsAt200HzTakeAboutTenPeriods) {
    rd9::CPacer pacer;
    const uint64_t start = rd9::PacerNowNs();
    for (int i = 0; i < 10; ++i)
        pacer.WaitNext(200);
    const uint64_t elapsed = rd9::PacerNowNs() - start;
    EXPECT_GE(elapsed, 9 * 5000000ull);
    EXPECT_LT(elapsed, 400000000ull);
}

// Pixels come in as 0xAARRGGBB and go out as a little-endian value of the format's width, so blue
// lies in the first byte of the 24 and 32 bit formats.
TEST(Rd9, PixelsArePackedInTheFormatsByteOrder) {
    struct Case {
        uint32_t format;
        uint32_t argb;
        std::vector<uint8_t> bytes;
    };
    // The 16 bit rows keep the top bits of each channel. Full red in R5G6B5 is 0xF800, stored as
    // 00 F8; full green is 0x07E0, stored as E0 07. In A1R5G5B5, alpha 0x80 gives the top bit and
    // blue 0x1F, together 0x801F. The X8 row goes in with alpha 0 and comes out with 0xFF in the
    // unused byte.
    const Case cases[] = {
        {rd9::FORMAT_A8R8G8B8, 0x80102030, {0x30, 0x20, 0x10, 0x80}},
        {rd9::FORMAT_X8R8G8B8, 0x00102030, {0x30, 0x20, 0x10, 0xFF}},
        {rd9::FORMAT_R8G8B8, 0xFF102030, {0x30, 0x20, 0x10}},
        {rd9::FORMAT_R5G6B5, 0xFFFF0000, {0x00, 0xF8}},
        {rd9::FORMAT_R5G6B5, 0xFF00FF00, {0xE0, 0x07}},
        {rd9::FORMAT_A1R5G5B5, 0x800000FF, {0x1F, 0x80}},
        {rd9::FORMAT_A4R4G4B4, 0xF0F00000, {0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        uint8_t out[4] = {};
        rd9::PackPixel(c.format, c.argb, out);
        // Only as many bytes as the format has are compared, three for R8G8B8, and that same count
        // times 8 must be what FormatBits reports.
        EXPECT_EQ(std::vector<uint8_t>(out, out + c.bytes.size()), c.bytes) << rd9::FormatName(c.format);
        EXPECT_EQ(rd9::FormatBits(c.format), c.bytes.size() * 8) << rd9::FormatName(c.format);
    }
}

// A full-screen device is made in a listed mode, so no listed mode may be
// without a size: the offscreen driver lists one 0 x 0 mode.
TEST(Rd9, TheAdapterListsTheSizedModesOfAFormatOrElseTheDesktops) {
    using Modes = std::vector<rd9::DisplayMode>;
    constexpr uint32_t X8 = rd9::FORMAT_X8R8G8B8;
    constexpr uint32_t R565 = rd9::FORMAT_R5G6B5;
    const rd9::DisplayMode desktop = {1920, 1080, 60, X8};
    const rd9::DisplayMode none = {};
    struct Case {
        const char* name;
        Modes listed;
        rd9::DisplayMode desktop;
        Modes expected;
    };
    // The desktop mode stands in only when no listed mode passes, and it has to pass the same test
    // itself: the wanted format, a width and a height. Otherwise the result is empty.
    const Case cases[] = {
        {"sized modes, in order", {{1920, 1080, 60, X8}, {800, 600, 75, X8}}, desktop,
         {{1920, 1080, 60, X8}, {800, 600, 75, X8}}},
        {"no width, no height, other format left out",
         {{0, 600, 60, X8}, {800, 0, 60, X8}, {1024, 768, 60, R565}, {640, 480, 60, X8}}, desktop,
         {{640, 480, 60, X8}}},
        {"one mode of no size: the desktop's", {{0, 0, 0, X8}}, desktop, {desktop}},
        {"nothing listed: the desktop's", {}, desktop, {desktop}},
        {"a desktop of another format", {{0, 0, 0, X8}}, {1920, 1080, 60, R565}, {}},
        {"a desktop without a width", {}, {0, 1080, 60, X8}, {}},
        {"a desktop without a height", {}, {1920, 0, 60, X8}, {}},
        {"no desktop", {{0, 0, 0, X8}}, none, {}},
    };
    for (const Case& c : cases) {
        const Modes modes = rd9::SelectAdapterModes(c.listed, c.desktop, X8);
        // A wrong count ends the test here, because the loop below indexes c.expected by the size
        // of the result.
        ASSERT_EQ(modes.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < modes.size(); ++i) {
            EXPECT_EQ(modes[i].width, c.expected[i].width) << c.name << " " << i;
            EXPECT_EQ(modes[i].height, c.expected[i].height) << c.name << " " << i;
            EXPECT_EQ(modes[i].refreshRate, c.expected[i].refreshRate) << c.name << " " << i;
            EXPECT_EQ(modes[i].format, X8) << c.name << " " << i;
        }
    }
    // The same selection asked for the other format: the 640 x 480 mode drops out, and the desktop
    // is not added since one mode matched.
    const Modes r565 = rd9::SelectAdapterModes({{1024, 768, 60, R565}, {640, 480, 60, X8}}, desktop, R565);
    ASSERT_EQ(r565.size(), 1u);
    EXPECT_EQ(r565[0].width, 1024u);
}

// The missing-library switch outlives the calls, so it has to be turned off again before another
// Create can succeed. An unknown backend number such as 77 gives null as well, with the library
// present.
TEST(Rd9, AMissingLibraryGivesNoAdapterObject) {
    rd9::SetMissingForTest(true);
    EXPECT_EQ(rd9::Create(rd9::BACKEND_RECORD), nullptr);
    rd9::SetMissingForTest(false);
    rd9::IDirect* direct = rd9::Create(rd9::BACKEND_RECORD);
    ASSERT_NE(direct, nullptr);
    direct->Release();
    EXPECT_EQ(rd9::Create(77), nullptr);
}

// Holds one reference each to the IDirect, the window and, if the test made one, the device. A
// test that fills m_device leaves its release to TearDown.
class Rd9RecordTest : public testing::Test {
protected:
    void SetUp() override {
        rd9::RecordReset();
        // Written after the reset, so that the reset cannot undo it. With pacing off, presents
        // need not wait for ticks; the one test about timing turns it on again.
        rd9::RecordGetScript().pace = false;
        m_direct = rd9::Create(rd9::BACKEND_RECORD);
        ASSERT_NE(m_direct, nullptr);
        ASSERT_EQ(m_direct->CreateDeviceWindow("Test_Class", "t", {0, 0, 64, 32}, &m_window), rd9::RESULT_OK);
    }
    // The device goes before the window it was made for, and the IDirect that created both goes
    // last. Destroy also runs after a test that has already destroyed the window, so it has to
    // accept a second call.
    void TearDown() override {
        if (m_device)
            m_device->Release();
        m_window->Destroy();
        m_window->Release();
        m_direct->Release();
        rd9::RecordReset();
    }
    // Windowed, with one back buffer and an automatic D24S8 depth buffer; fields not named here
    // stay zero. The back buffer size is the caller's and need not match the 64 x 32 window.
    rd9::PresentParameters Params(uint32_t w, uint32_t h) {
        rd9::PresentParameters p = {};
        p.backBufferWidth = w;
        p.backBufferHeight = h;
        p.backBufferFormat = rd9::FORMAT_X8R8G8B8;
        p.backBufferCount = 1;
        p.window = m_window->GetId();
        p.windowed = 1;
        p.enableAutoDepthStencil = 1;
        p.autoDepthStencilFormat = rd9::FORMAT_D24S8;
        return p;
    }
    void MakeDevice(uint32_t w, uint32_t h) {
        rd9::PresentParameters p = Params(w, h);
        ASSERT_EQ(m_direct->CreateDevice(0, rd9::DEVICE_TYPE_HARDWARE, m_window->GetId(), 0, &p, &m_device),
                  rd9::RESULT_OK);
    }

    rd9::IDirect* m_direct = nullptr;
    rd9::IWindow* m_window = nullptr;
    rd9::IDevice* m_device = nullptr;
};

// A clear fills the viewport only, and a read-back copies the back buffer
// in the surface's format.
TEST_F(Rd9RecordTest, ClearsFillTheViewportAndReadBacksCopyTheBackBuffer) {
    // No viewport has been set yet, so the first clear covers all 8 x 4 pixels and serves as the
    // background for the second.
    MakeDevice(8, 4);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);
    // Covers columns 2 to 4 and rows 1 to 2. Pixel (4, 2) is therefore the last one inside and (5,
    // 2) the first one outside. The viewport refused further down would end at column 6 + 3 = 9 of
    // 8.
    ASSERT_EQ(m_device->SetViewport({2, 1, 3, 2, 0.0f, 1.0f}), rd9::RESULT_OK);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET | rd9::CLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0), rd9::RESULT_OK);
    EXPECT_EQ(rd9::RecordBackBufferPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(rd9::RecordBackBufferPixel(2, 1), 0xFF00FF00u);
    EXPECT_EQ(rd9::RecordBackBufferPixel(4, 2), 0xFF00FF00u);
    EXPECT_EQ(rd9::RecordBackBufferPixel(5, 2), 0xFF0000FFu);
    // The recorded line holds the flags as a number: target and depth buffer together make 3.
    EXPECT_EQ(rd9::RecordLines("Clear").back(), "Clear(3, 0xFF00FF00, 1, 0)");
    // A viewport beyond the target is refused.
    EXPECT_EQ(m_device->SetViewport({6, 0, 3, 1, 0.0f, 1.0f}), rd9::RESULT_INVALID_CALL);

    rd9::ISurface* back = nullptr;
    rd9::ISurface* plain = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(&back), rd9::RESULT_OK);
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(8, 4, rd9::FORMAT_X8R8G8B8, &plain), rd9::RESULT_OK);
    ASSERT_EQ(m_device->GetRenderTargetData(back, plain), rd9::RESULT_OK);
    rd9::LockedRect locked;
    ASSERT_EQ(plain->LockRect(&locked, true), rd9::RESULT_OK);
    // Rows start locked.pitch bytes apart, which may be more than 8 * 4, so row 1 is found by the
    // pitch and not by the width.
    const uint8_t* row1 = static_cast<const uint8_t*>(locked.bits) + locked.pitch;
    EXPECT_EQ(row1[2 * 4 + 1], 0xFF);  // green of (2, 1)
    EXPECT_EQ(row1[0], 0xFF);          // blue of (0, 1)
    plain->UnlockRect();
    // Released before the variable takes the next surface; otherwise this reference would be lost.
    plain->Release();
    // A surface of another size is refused.
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(4, 4, rd9::FORMAT_X8R8G8B8, &plain), rd9::RESULT_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(back, plain), rd9::RESULT_INVALID_CALL);
    plain->Release();
    back->Release();
}

// A render-target texture takes the clears while it is the target and
// reads back what they left; the back buffer keeps its pixels.
TEST_F(Rd9RecordTest, RenderTargetTexturesTakeClearsAndReadBack) {
    // The back buffer is 8 x 4 and the texture 4 x 2, so a viewport or a surface that fits one
    // does not fit the other.
    MakeDevice(8, 4);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF0000FF, 1.0f, 0), rd9::RESULT_OK);
    rd9::ITexture* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(rd9::TEXTURE_2D, 4, 2, 1, 1, rd9::USAGE_RENDER_TARGET, rd9::FORMAT_A8R8G8B8,
                                      rd9::POOL_DEFAULT, &texture),
              rd9::RESULT_OK);
    rd9::ISurface* target = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &target), rd9::RESULT_OK);
    ASSERT_EQ(m_device->SetRenderTarget(0, target), rd9::RESULT_OK);
    EXPECT_EQ(rd9::RecordLines("SetRenderTarget").back(), "SetRenderTarget(0, texture)");
    // The bounds follow the current target: 8 x 4 would fit the back buffer but not the 4 x 2
    // texture.
    EXPECT_EQ(m_device->SetViewport({0, 0, 8, 4, 0.0f, 1.0f}), rd9::RESULT_INVALID_CALL);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFF00FF00, 1.0f, 0), rd9::RESULT_OK);
    // A viewport of a single pixel, the texture's last corner, so the red clear must leave the
    // green one standing elsewhere.
    ASSERT_EQ(m_device->SetViewport({3, 1, 1, 1, 0.0f, 1.0f}), rd9::RESULT_OK);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFFFF0000, 1.0f, 0), rd9::RESULT_OK);
    EXPECT_EQ(rd9::RecordBackBufferPixel(0, 0), 0xFF0000FFu);

    rd9::ISurface* plain = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(4, 2, rd9::FORMAT_A8R8G8B8, &plain), rd9::RESULT_OK);
    ASSERT_EQ(m_device->GetRenderTargetData(target, plain), rd9::RESULT_OK);
    rd9::LockedRect locked;
    ASSERT_EQ(plain->LockRect(&locked, true), rd9::RESULT_OK);
    const uint32_t* row0 = static_cast<const uint32_t*>(locked.bits);
    // The pitch counts bytes, so the pointer is moved as a byte pointer and only then read as
    // pixels. Adding it to a uint32_t pointer would go four times too far.
    const uint32_t* row1 = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) + locked.pitch);
    EXPECT_EQ(row0[0], 0xFF00FF00u);
    EXPECT_EQ(row1[3], 0xFFFF0000u);
    plain->UnlockRect();
    plain->Release();
    // This surface has the back buffer's size. The refusal shows that the size is compared with
    // the surface being read, not with the back buffer.
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(8, 4, rd9::FORMAT_A8R8G8B8, &plain), rd9::RESULT_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(target, plain), rd9::RESULT_INVALID_CALL);
    plain->Release();

    // Released while the target, it leaves the back buffer in its place.
    target->Release();
    // With the surface and the texture both released, the 8 x 4 viewport is accepted again, and
    // the white clear reaches (7, 3), a pixel the texture does not have.
    texture->Release();
    ASSERT_EQ(m_device->SetViewport({0, 0, 8, 4, 0.0f, 1.0f}), rd9::RESULT_OK);
    ASSERT_EQ(m_device->Clear(rd9::CLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), rd9::RESULT_OK);
    EXPECT_EQ(rd9::RecordBackBufferPixel(7, 3), 0xFFFFFFFFu);
}

TEST_F(Rd9RecordTest, ALostDeviceAnswersLostThenNotResetUntilItIsReset) {
    MakeDevice(8, 4);
    // Two checks answer lost and the third answers not reset. The Present in between also answers
    // lost but does not use up a check.
    rd9::RecordGetScript().lostChecks = 2;
    rd9::RecordLoseDevice();
    EXPECT_EQ(m_device->Present(), rd9::RESULT_DEVICE_LOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), rd9::RESULT_DEVICE_LOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), rd9::RESULT_DEVICE_LOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), rd9::RESULT_DEVICE_NOT_RESET);
    // A count of failures: the first Reset uses it up and the second succeeds with the same
    // parameters, so a failed Reset leaves the device able to try again.
    rd9::RecordGetScript().failReset = 1;
    rd9::PresentParameters p = Params(16, 16);
    EXPECT_NE(m_device->Reset(&p), rd9::RESULT_OK);
    EXPECT_EQ(m_device->Reset(&p), rd9::RESULT_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), rd9::RESULT_OK);
    EXPECT_EQ(m_device->Present(), rd9::RESULT_OK);
    // The parameters kept are those of the Reset, 16 wide, and no longer the 8 of the creation.
    EXPECT_EQ(rd9::RecordLastParameters().backBufferWidth, 16u);
}

TEST_F(Rd9RecordTest, CreationFailsAsScriptedAndForAWindowThatIsGone) {
    rd9::RecordGetScript().failCreateDevice = 1;
    rd9::PresentParameters p = Params(8, 8);
    EXPECT_EQ(m_direct->CreateDevice(0, rd9::DEVICE_TYPE_HARDWARE, m_window->GetId(), 0, &p, &m_device),
              rd9::RESULT_FAIL);
    // A failed creation leaves the pointer null, which TearDown relies on to skip the release.
    EXPECT_EQ(m_device, nullptr);
    // The scripted failure is used up by now, so this refusal comes from the window id, which
    // names no existing window.
    EXPECT_EQ(m_direct->CreateDevice(0, rd9::DEVICE_TYPE_HARDWARE, m_window->GetId() + 1, 0, &p, &m_device),
              rd9::RESULT_INVALID_CALL);
    MakeDevice(8, 8);
    EXPECT_TRUE(rd9::RecordDeviceExists());
}

// Without vertical sync to wait on, presents keep to the refresh rate, as
// do the waits of frames that present nothing.
TEST_F(Rd9RecordTest, PresentsAndVerticalBlankWaitsKeepToTheRefreshRate) {
    // Five presents and five blank waits at 100 Hz make ten waits of 10 ms. At least nine periods,
    // 90 ms, must pass, which fails if either kind returns without waiting. The rate is set after
    // the device is made, so it has to be read at the time of the wait.
    MakeDevice(4, 4);
    rd9::RecordGetScript().pace = true;
    rd9::RecordGetScript().refreshRate = 100;
    const uint64_t start = rd9::PacerNowNs();
    for (int i = 0; i < 5; ++i)
        m_device->Present();
    for (int i = 0; i < 5; ++i)
        m_device->WaitForVerticalBlank();
    EXPECT_GE(rd9::PacerNowNs() - start, 9 * 10000000ull);
}

TEST_F(Rd9RecordTest, QueriesAnswerFromTheScript) {
    MakeDevice(8, 8);
    // Each pair is the number of unfinished answers and then the sample count: {2, 77} gives
    // RESULT_FALSE twice and then 77, {0, 5} gives 5 at once. Ending the query again moves on to
    // the next pair.
    rd9::RecordGetScript().queryAnswers = {{2, 77}, {0, 5}};
    rd9::IQuery* query = nullptr;
    ASSERT_EQ(m_device->CreateQuery(&query), rd9::RESULT_OK);
    query->Issue(rd9::ISSUE_BEGIN);
    query->Issue(rd9::ISSUE_END);
    uint32_t samples = 9;
    EXPECT_EQ(query->GetData(&samples, rd9::GET_DATA_FLUSH), rd9::RESULT_FALSE);
    EXPECT_EQ(query->GetData(&samples, rd9::GET_DATA_FLUSH), rd9::RESULT_FALSE);
    EXPECT_EQ(query->GetData(&samples, rd9::GET_DATA_FLUSH), rd9::RESULT_OK);
    EXPECT_EQ(samples, 77u);
    query->Issue(rd9::ISSUE_END);
    EXPECT_EQ(query->GetData(&samples, 0), rd9::RESULT_OK);
    EXPECT_EQ(samples, 5u);
    query->Release();
}

int s_handled;
// Counts each message in the int behind context. The close message gets result 0 and others 1, so
// a test can see that the result travels back to the sender; the return value 1 reaches it too.
int CountingProc(void* context, const WindowMsg& msg, intptr_t* result) {
    ++*static_cast<int*>(context);
    *result = msg.message == WINDOW_MSG_CLOSE ? 0 : 1;
    return 1;
}

TEST_F(Rd9RecordTest, WindowsPassMessagesToTheirProcedureAndDestroyLast) {
    m_window->SetProc(CountingProc, &s_handled);
    // Cleared after SetProc, so that only messages from here on count, also when the test runs
    // repeatedly in one process.
    s_handled = 0;
    intptr_t result = 9;
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_CLOSE, 0, 0, &result), 1);
    EXPECT_EQ(result, 0);
    m_window->SetStyle(rd9::WINDOW_STYLE_FRAMED, false);
    // Move places the inner area, while GetWindowRect includes the frame of 4 at the left and 24
    // at the top: 10 - 4 = 6 and 20 - 24 = -4.
    m_window->Move(10, 20, 100, 50);
    rd9::Rect r;
    m_window->GetWindowRect(&r);
    EXPECT_EQ(r.left, 10 - 4);
    EXPECT_EQ(r.top, 20 - 24);
    // Dropping the frame leaves the inner area where it was, so the left edge goes from 6 back to
    // 10.
    m_window->SetStyle(rd9::WINDOW_STYLE_BORDERLESS, false);
    m_window->GetWindowRect(&r);
    EXPECT_EQ(r.left, 10);
    m_window->Destroy();
    // A count of exactly two also means that the style changes and the move sent nothing to the
    // procedure.
    EXPECT_EQ(s_handled, 2);  // the close and the destroy
    EXPECT_FALSE(rd9::RecordWindow().exists);
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_CLOSE, 0, 0, &result), 0);
}

}  // namespace

namespace {

// DeclarationCount gives the number of elements before the end marker, or 0 for a list it refuses.
// In the good list the colour starts at 12, right after three floats of 4 bytes, and texture
// coordinate 7 in stream 1 is still accepted.
TEST(Rd9, DeclarationsAreCheckedBeforeADeviceTakesThem) {
    using rd9::VertexElement;
    const VertexElement good[] = {{0, 0, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_POSITION, 0},
                                  {0, 12, rd9::DECLTYPE_D3DCOLOR, 0, rd9::DECLUSAGE_COLOR, 0},
                                  {1, 0, rd9::DECLTYPE_FLOAT4, 0, rd9::DECLUSAGE_TEXCOORD, 7},
                                  rd9::DECL_END};
    EXPECT_EQ(3u, rd9::DeclarationCount(good));
    // The offsets differ, but usage and usage index are the same, and a pair may appear only once.
    const VertexElement twice[] = {{0, 0, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_NORMAL, 0},
                                   {0, 12, rd9::DECLTYPE_FLOAT3, 0, rd9::DECLUSAGE_NORMAL, 0},
                                   rd9::DECL_END};
    // Each of these three lists breaks one rule: a texture coordinate index of 8, a stream of 2,
    // and a type number of 9.
    const VertexElement noLocation[] = {{0, 0, rd9::DECLTYPE_FLOAT2, 0, rd9::DECLUSAGE_TEXCOORD, 8}, rd9::DECL_END};
    const VertexElement stream2[] = {{2, 0, rd9::DECLTYPE_FLOAT2, 0, rd9::DECLUSAGE_TEXCOORD, 0}, rd9::DECL_END};
    const VertexElement badType[] = {{0, 0, 9, 0, rd9::DECLUSAGE_POSITION, 0}, rd9::DECL_END};
    // The arrays have different lengths and decay to pointers, so the function has only the end
    // marker to find where a list stops.
    for (const VertexElement* list : {twice, noLocation, stream2, badType})
        EXPECT_EQ(0u, rd9::DeclarationCount(list));
    VertexElement endless[rd9::MAX_DECL_ELEMENTS + 1];
    for (uint32_t i = 0; i <= rd9::MAX_DECL_ELEMENTS; ++i)
        endless[i] = {0, 0, rd9::DECLTYPE_FLOAT1, 0, rd9::DECLUSAGE_POSITION, 0};
    endless[rd9::MAX_DECL_ELEMENTS] = rd9::DECL_END;
    EXPECT_EQ(0u, rd9::DeclarationCount(endless));
}

}  // namespace

TEST_F(Rd9RecordTest, BuffersLockWithinTheirBytesAndFailAsScripted) {
    MakeDevice(64, 32);
    rd9::IBuffer* buffer = nullptr;
    ASSERT_EQ(rd9::RESULT_OK, m_device->CreateBuffer(rd9::BUFFER_VERTEX, 100, rd9::USAGE_DYNAMIC,
                                                     rd9::POOL_DEFAULT, &buffer));
    void* data;
    // 90 + 11 = 101, one byte past the 100 of the buffer. The failed lock also sets data to null,
    // which the next line reads although it was never initialised here.
    EXPECT_EQ(rd9::RESULT_INVALID_CALL, buffer->Lock(90, 11, &data, 0));
    EXPECT_EQ(nullptr, data);
    // A size of 0 is accepted. This lock stays open, so the next one is refused although its range
    // is valid, and only one Unlock succeeds.
    ASSERT_EQ(rd9::RESULT_OK, buffer->Lock(90, 0, &data, rd9::LOCK_DISCARD));
    EXPECT_EQ(rd9::RESULT_INVALID_CALL, buffer->Lock(0, 4, &data, 0));
    EXPECT_EQ(rd9::RESULT_OK, buffer->Unlock());
    EXPECT_EQ(rd9::RESULT_INVALID_CALL, buffer->Unlock());
    buffer->Release();
    EXPECT_EQ(1u, rd9::RecordLines("Buffer.Release(").size());

    rd9::RecordGetScript().failBuffers = 1;
    EXPECT_EQ(rd9::RESULT_OUT_OF_VIDEO_MEMORY,
              m_device->CreateBuffer(rd9::BUFFER_INDEX16, 64, 0, rd9::POOL_DEFAULT, &buffer));
    // The variable still held the buffer released above, so null here shows that a failed creation
    // clears its output.
    EXPECT_EQ(nullptr, buffer);
    ASSERT_EQ(rd9::RESULT_OK, m_device->CreateBuffer(rd9::BUFFER_INDEX16, 64, 0, rd9::POOL_DEFAULT, &buffer));
    buffer->Release();
}

namespace {

// Shaders keep their tokens; tokens of the wrong kind or without an end are
// refused, and scripted failures fail well-formed ones.
TEST_F(Rd9RecordTest, ShadersAreCheckedKeptAndFailAsScripted) {
    MakeDevice(64, 32);
    // The upper half of the first token tells the kind, 0xFFFE for vertex and 0xFFFF for pixel
    // shaders, and the lower half the model, 0x0300 for 3.0. 0x0000FFFF ends the list. The model
    // 1.1 shader below is well formed otherwise and is refused for its version.
    const uint32_t vs[] = {0xFFFE0300u, 0x0000FFFFu};
    const uint32_t ps[] = {0xFFFF0200u, 0x0000FFFFu};
    const uint32_t noEnd[] = {0xFFFE0300u, 0x00000001u};
    const uint32_t model1[] = {0xFFFE0101u, 0x0000FFFFu};
    rd9::IVertexShader* vertex = nullptr;
    rd9::IPixelShader* pixel = nullptr;
    EXPECT_EQ(m_device->CreateVertexShader(ps, 2, &vertex), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->CreateVertexShader(noEnd, 2, &vertex), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->CreateVertexShader(model1, 2, &vertex), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->CreatePixelShader(vs, 2, &pixel), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(pixel, nullptr);
    // The refusals above come from the tokens; this one failure meets a well-formed shader, and
    // the same call then succeeds.
    rd9::RecordGetScript().failShaders = 1;
    EXPECT_EQ(m_device->CreateVertexShader(vs, 2, &vertex), rd9::RESULT_NOT_AVAILABLE);
    ASSERT_EQ(m_device->CreateVertexShader(vs, 2, &vertex), rd9::RESULT_OK);
    ASSERT_EQ(m_device->CreatePixelShader(ps, 2, &pixel), rd9::RESULT_OK);
    const uint32_t* tokens = nullptr;
    ASSERT_EQ(vertex->GetTokens(&tokens), 2u);
    EXPECT_EQ(tokens[0], vs[0]);
    // The device holds the shaders it draws with.
    EXPECT_EQ(m_device->SetVertexShader(vertex), rd9::RESULT_OK);
    EXPECT_EQ(m_device->SetPixelShader(pixel), rd9::RESULT_OK);
    // The test gives up its own references while the shaders are bound. The tokens can still be
    // read afterwards only because the device keeps a reference, which setting null gives back.
    vertex->Release();
    pixel->Release();
    EXPECT_EQ(rd9::RecordVertexShader()->GetTokens(&tokens), 2u);
    EXPECT_EQ(m_device->SetVertexShader(nullptr), rd9::RESULT_OK);
    EXPECT_EQ(rd9::RecordVertexShader(), nullptr);
    // Two lines for one created pixel shader: the refused call with vertex tokens is recorded as
    // well.
    EXPECT_EQ(rd9::RecordLines("CreatePixelShader(").size(), 2u);
}

TEST_F(Rd9RecordTest, ConstantsStayWithinTheirRegisterFiles) {
    MakeDevice(64, 32);
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The vertex file has 256 float registers, so 254 + 2 just fits. Register 255 takes the second
    // group of four values, whose last is 8.
    EXPECT_EQ(m_device->SetVertexShaderConstantF(254, values, 2), rd9::RESULT_OK);
    EXPECT_FLOAT_NEAR(rd9::RecordVertexConstant(255)[3], 8.0f);
    EXPECT_EQ(m_device->SetVertexShaderConstantF(255, values, 2), rd9::RESULT_INVALID_CALL);
    // In 32 bits, 0xFFFFFFFF + 2 wraps round to 1, so a plain check of the sum against 256 would
    // let this start register through.
    EXPECT_EQ(m_device->SetVertexShaderConstantF(0xFFFFFFFFu, values, 2), rd9::RESULT_INVALID_CALL);
    // Pixel shaders have 224 float registers, 0 to 223, fewer than vertex shaders.
    EXPECT_EQ(m_device->SetPixelShaderConstantF(223, values, 1), rd9::RESULT_OK);
    EXPECT_EQ(m_device->SetPixelShaderConstantF(224, values, 1), rd9::RESULT_INVALID_CALL);
    EXPECT_FLOAT_NEAR(rd9::RecordPixelConstant(223)[0], 1.0f);
    const int32_t ints[4] = {1, 2, 3, 4};
    EXPECT_EQ(m_device->SetPixelShaderConstantI(15, ints, 1), rd9::RESULT_OK);
    EXPECT_EQ(m_device->SetPixelShaderConstantI(16, ints, 1), rd9::RESULT_INVALID_CALL);
    // Sixteen registers again, as for the integers: 12 + 4 = 16 fits, 13 + 4 = 17 does not.
    EXPECT_EQ(m_device->SetVertexShaderConstantB(12, ints, 4), rd9::RESULT_OK);
    EXPECT_EQ(m_device->SetVertexShaderConstantB(13, ints, 4), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(rd9::RecordLines("SetPixelShaderConstantF(223").back(), "SetPixelShaderConstantF(223, 1, 1 2 3 4)");
}

// Draws from memory check their primitive counts and that every index lies
// in the vertex range they name.
TEST_F(Rd9RecordTest, DrawsFromMemoryCheckTheirIndices) {
    MakeDevice(64, 32);
    const float vertices[4][4] = {};
    // The draws name a first vertex of 2 and a count of 4, so indices 2 to 5 are allowed: the 5
    // here passes and the 6 in the next list does not.
    const uint16_t inRange[6] = {2, 3, 4, 4, 3, 5};
    const uint16_t outOfRange[6] = {2, 3, 4, 4, 3, 6};
    // The low 16 bits of 0x10004 are 4, which lies in the range, so the index is refused only if
    // all 32 bits are compared.
    const uint32_t wide[3] = {2, 3, 0x10004};
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 2, 4, 2, inRange, rd9::INDEX_FORMAT_16,
                                               vertices, 16),
              rd9::RESULT_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 2, 4, 2, outOfRange,
                                               rd9::INDEX_FORMAT_16, vertices, 16),
              rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 2, 4, 1, wide, rd9::INDEX_FORMAT_32,
                                               vertices, 16),
              rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, 2, 4, 2, inRange, 77, vertices, 16),
              rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_LINESTRIP, 3, vertices, 16), rd9::RESULT_OK);
    EXPECT_EQ(m_device->DrawPrimitiveUP(rd9::PRIMITIVE_LINESTRIP, 0, vertices, 16), rd9::RESULT_INVALID_CALL);
    EXPECT_EQ(m_device->DrawPrimitive(9, 0, 1), rd9::RESULT_INVALID_CALL);
    // The line holds the primitive type, first vertex, vertex count, primitive count, index format
    // and stride of the first of these draws.
    EXPECT_EQ(rd9::RecordLines("DrawIndexedPrimitiveUP(").front(), "DrawIndexedPrimitiveUP(4, 2, 4, 2, index16, 16)");
}

// Lists need 3 or 2 vertices for each primitive, while a strip of 3 triangles shares vertices and
// needs 3 + 2 = 5. A fan of no triangles needs 0, not the 2 that the same sum would give.
TEST(Rd9, VertexCountsAndFlexibleFormatStrides) {
    EXPECT_EQ(rd9::PrimitiveVertexCount(rd9::PRIMITIVE_TRIANGLELIST, 3), 9u);
    EXPECT_EQ(rd9::PrimitiveVertexCount(rd9::PRIMITIVE_TRIANGLESTRIP, 3), 5u);
    EXPECT_EQ(rd9::PrimitiveVertexCount(rd9::PRIMITIVE_LINELIST, 3), 6u);
    EXPECT_EQ(rd9::PrimitiveVertexCount(rd9::PRIMITIVE_TRIANGLEFAN, 0), 0u);
    // Position with w takes 16 bytes and a colour 4, which makes 20; one set of texture
    // coordinates adds 8 for 28. 0x152 has a position of 12, a normal of 12, a colour and one set:
    // 12 + 12 + 4 + 8 = 36. A stride of 0 means the format is refused.
    EXPECT_EQ(rd9::FvfStride(0x44), 20u);
    EXPECT_EQ(rd9::FvfStride(0x144), 28u);
    EXPECT_EQ(rd9::FvfStride(0x152), 36u);
    EXPECT_EQ(rd9::FvfStride(0x40), 0u);    // no position
    EXPECT_EQ(rd9::FvfStride(0x1044), 0u);  // an unknown bit
}

}  // namespace
