/*
 * Drives captures from request to finished image with the view and the back buffer replaced by
 * fakes. A test requests a capture, Capture keeps the render callback it is handed, and the test
 * then calls that callback as the view would, once per eye or tile. Accepted renders fetch pixels
 * through the installed read function, and the result is decoded from the "Screens" folder or from
 * a receiver's copy. The hooks are plain function pointers, so their state is file-wide: the
 * fixture resets the callback and the read count, while tests that change the colour must leave it
 * blue again.
 */
#include "Game/Ui/Services/Screenshot/Screenshot.h"

#include "Core/Basics/Str.h"
#include "Engine/Frame/FrInput.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Install/InShell.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Chat/ChatTestSupport.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/WorldView/WvTweaker.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// Width and height differ, so an image with the two swapped fails the size checks.
constexpr uint32_t W = 16;
constexpr uint32_t H = 8;

// The colour the fake back buffer shows (bytes blue, green, red, alpha).
uint32_t s_colour = 0xFF0000FF;
// Counts back-buffer reads. A render that the capture code ignores leaves it unchanged, which is
// how the tests tell an ignored render from an accepted one.
uint32_t s_reads = 0;
int ReadBack(uint32_t width, uint32_t height, void* argb) {
    // The buffer must hold width * height 32-bit pixels with no padding between rows, 16 * 8 = 128
    // of them at the default size.
    auto* pixels = static_cast<uint32_t*>(argb);
    for (uint32_t i = 0; i < width * height; ++i)
        pixels[i] = s_colour;
    ++s_reads;
    return 1;
}

// The view's capture: remembered, rendered on demand.
ScreenshotRenderCallback s_callback = nullptr;
uint32_t s_flags = 0;
// Renders nothing itself, so a test can look at the state between the request and the first
// render, and can choose the order of eyes and tiles.
void Capture(ScreenshotRenderCallback callback, uint32_t flags) {
    s_callback = callback;
    s_flags = flags;
}

std::string Narrow(const wchar* text) {
    char out[1024];
    StrUtf16ToUtf8(out, text, sizeof(out));
    return out;
}

class ScreenshotF : public testing::Test {
protected:
    // Points the user data folder at a temporary one, starts from a plain command line and
    // installs the fakes. The variable has to be set before InstallGetUserDataPath is asked, or
    // m_screens would name the real user's folder.
    void SetUp() override {
        const char* previous = getenv("XDG_DATA_HOME");
        m_hadData = previous != nullptr;
        // Copied into a string, since the pointer from getenv may no longer be valid after setenv
        // changes the same variable.
        if (previous)
            m_data = previous;
        setenv("XDG_DATA_HOME", m_dir.Path().c_str(), 1);
        wchar folder[PATH_MAX_CHARS];
        ASSERT_TRUE(InstallGetUserDataPath(folder, PATH_MAX_CHARS));
        m_screens = Narrow(folder) + "/Screens";
        // The first word of the command line becomes the prefix of the numbered names, hence
        // "vl001.jpg".
        Launch(u"vl");
        // The reset comes before the fakes are installed, so it cannot undo them.
        ScreenshotResetForTest();
        ScreenshotSetCapture(Capture);
        ScreenshotSetReadBackForTest(ReadBack, W, H);
        s_callback = nullptr;
        s_reads = 0;
    }
    // Takes the fakes out and drops the parameter line before the members go, because m_line owns
    // the text that was handed to ParamResetForTest. A variable that was unset before is unset
    // again rather than left empty.
    void TearDown() override {
        ScreenshotSetCapture(nullptr);
        ScreenshotSetReadBackForTest(nullptr, 0, 0);
        ScreenshotResetForTest();
        ParamResetForTest(nullptr, 0, nullptr);
        if (m_hadData)
            setenv("XDG_DATA_HOME", m_data.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // Can be called again within a test to change the parameters. The text is kept in m_line so
    // that the pointer passed on outlives this call.
    void Launch(const std::u16string& line) {
        m_line = line;
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
    }
    // Creates a small file that is no real image; for the numbering tests the name alone matters.
    void Touch(const std::string& name) {
        mkdir(m_screens.c_str());
        TestSupport::WriteFileText(m_screens + "/" + name, "x");
    }
    // Makes the folder together with its missing parents by cutting the path at each slash: "/a/b"
    // gives "/a", then "/a/b". Starting at 1 skips the leading slash. Results are ignored, so
    // folders that already exist do no harm. Inside the class this name hides the system call,
    // which is why that one is written with "::".
    static void mkdir(const char* path) {
        std::string command = std::string(path);
        std::string partial;
        for (size_t i = 1; i <= command.size(); ++i) {
            if (i == command.size() || command[i] == '/') {
                partial = command.substr(0, i);
                ::mkdir(partial.c_str(), 0700);
            }
        }
    }
    // The file name without its folder, or an empty string when no name could be made.
    std::string NextName() {
        wchar path[PATH_MAX_CHARS];
        if (!ScreenshotMakeFileName(path, PATH_MAX_CHARS))
            return "";
        const std::string full = Narrow(path);
        return full.substr(full.rfind('/') + 1);
    }
    // Decodes a written file: its format and size.
    struct Image {
        bool ok = false;
        uint32_t format = 0;
        Coord2u dims;
        std::vector<uint8_t> pixels;
    };
    // An empty file text leaves ok false, which lets tests also use this to check that no image
    // was written. The pixels are copied for the 32-bit and 24-bit formats, with 4 and 3 bytes
    // each; for another format the vector stays empty while ok and the size still count. The
    // decoder's buffer is freed here after the copy.
    Image Read(const std::string& name) {
        const std::string bytes = TestSupport::ReadFileText(m_screens + "/" + name);
        Image image;
        ImgBits bits = nullptr;
        image.ok = !bytes.empty() && GrImageDecode(static_cast<uint32_t>(bytes.size()), bytes.data(), &bits,
                                                   &image.format, &image.dims, nullptr, IMG_MEM_CATEGORY, nullptr,
                                                   TARGET_PLATFORM_WIN32, 0);
        if (bits && (image.format == GR_FORMAT_XRGB_8888 || image.format == GR_FORMAT_ARGB_8888))
            image.pixels.assign(bits[0], bits[0] + size_t(image.dims.x) * image.dims.y * 4);
        if (bits && image.format == GR_FORMAT_RGB_888)
            image.pixels.assign(bits[0], bits[0] + size_t(image.dims.x) * image.dims.y * 3);
        if (bits)
            ImgMemFree(bits);
        return image;
    }

    // Records the chat lines, so a test can check what the player is told when a capture ends.
    ChatTest::CScope m_chat;
    TestSupport::CTempDir m_dir;
    std::string m_screens;
    // Storage behind the pointer given to ParamResetForTest; it must not change without a new call
    // to that function.
    std::u16string m_line;
    bool m_hadData = false;
    std::string m_data;
};

// The number after the largest is used while it fits in 999; after that the lowest free number is
// taken. The extension plays no part in whether a number is taken.
TEST_F(ScreenshotF, NumberedNamesFollowTheLargestOrFillTheFirstGap) {
    EXPECT_EQ("vl001.jpg", NextName());
    Touch("vl001.jpg");
    Touch("vl007.bmp");
    Touch("vlabc.jpg");  // no number
    // One digit instead of three: this file does not occupy number 5, as the later "vl005.jpg"
    // shows.
    Touch("vl5.jpg");
    // The largest number is 7, from a .bmp file, so the next is 8 although 2 to 6 are free.
    EXPECT_EQ("vl008.jpg", NextName());
    Touch("vl998.jpg");
    EXPECT_EQ("vl999.jpg", NextName());
    Touch("vl999.jpg");
    for (const char* name : {"vl002.jpg", "vl003.jpg", "vl004.jpg"})
        Touch(name);
    // With 999 taken there is no larger number; 1 to 4 are in use, so the first gap is 5.
    EXPECT_EQ("vl005.jpg", NextName());
    // Fills 5 to 998 with a third extension. Together with 1 to 4 and 999 no number is left, and
    // the name function reports failure.
    for (uint32_t n = 5; n < 999; ++n) {
        char name[16];
        snprintf(name, sizeof(name), "vl%03u.jps", n);
        Touch(name);
    }
    EXPECT_EQ("", NextName());
    // The position mode without a controlled character.
    ScreenshotSetFilenameMode(0);
    EXPECT_EQ("NO_POSITION.jpg", NextName());
}

TEST_F(ScreenshotF, ThePositionModeNamesTheControlledCharactersRoundedPosition) {
    CharTest::CContextScope context;
    CharTest::CFakeAgent agent(3, CharTest::PlayerWord(2));
    // Rounding goes to the nearest whole number: 1.4 gives 1, -2.6 gives -3 and 3.5 gives 4. The
    // fourth component does not appear in the name.
    agent.position = {1.4f, -2.6f, 3.5f, 0};
    context->PlayerCreate(2, u"Ann", Guid{});
    CharClient::CCharacter* character = context->CharacterCreate(&agent);
    ASSERT_TRUE(character && character->Finalize());
    // The character has to be under the player's control; without one the name is
    // "NO_POSITION.jpg".
    context->PlayerFind(2)->TakeControl(character);
    ScreenshotSetFilenameMode(0);
    EXPECT_EQ("1_-3_4.jpg", NextName());
}

TEST_F(ScreenshotF, ANormalCaptureIsSavedAsTheNextJpegAndReported) {
    // Both values differ from the 2 that standard detail sets, so raising them and putting them
    // back can each be seen.
    MapSetPref(MAP_PREF_REFLECTIONS, 0);
    MapSetPref(MAP_PREF_TRN_QUALITY, 1);
    const bool cursor = FrameIsCursorShown();
    ScreenshotTake(1);
    // Kept in a local because s_callback is cleared below to detect whether a second request
    // reaches the view.
    const ScreenshotRenderCallback render = s_callback;
    ASSERT_NE(nullptr, render);
    EXPECT_EQ(1u, s_flags);
    EXPECT_FALSE(FrameIsCursorShown());
    // Standard detail while the capture runs; a second request is ignored.
    EXPECT_EQ(2u, MapGetPref(MAP_PREF_REFLECTIONS));
    EXPECT_EQ(2u, MapGetPref(MAP_PREF_TRN_QUALITY));
    s_callback = nullptr;
    ScreenshotTake(0);
    EXPECT_EQ(nullptr, s_callback);
    // A receiver is refused as well while a capture runs, and the running capture still goes to
    // its file.
    EXPECT_EQ(0u, ScreenshotSetPostCallback([](ImgByteArray*, void*) {}, 0, nullptr));

    // The single image at one tile per side: this one render completes the capture, writes the
    // file and restores the cursor and map settings.
    render(0, 0, 1);
    EXPECT_EQ(1u, s_reads);
    const Image image = Read("vl001.jpg");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ((std::vector<std::string>{"vl001.jpg"}), TestSupport::ListFolder(m_screens));
    // Private to the user, as the preferences are.
    struct stat info = {};
    ASSERT_EQ(0, stat((m_screens + "/vl001.jpg").c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    EXPECT_EQ(W, image.dims.x);
    EXPECT_EQ(H, image.dims.y);
    EXPECT_EQ(cursor, FrameIsCursorShown());
    EXPECT_EQ(0u, MapGetPref(MAP_PREF_REFLECTIONS));
    EXPECT_EQ(1u, MapGetPref(MAP_PREF_TRN_QUALITY));
    ASSERT_EQ(1u, m_chat.recorder.lines.size());
    EXPECT_EQ(uint32_t{CHAT_CHANNEL_SYSTEM}, m_chat.recorder.lines[0].channel);
    // A late render of a finished capture changes nothing.
    render(0, 0, 1);
    EXPECT_EQ(1u, s_reads);
}

// The pair is written after both eyes have been rendered. Eye 2 goes to the left half, the
// arrangement for cross-eyed viewing.
TEST_F(ScreenshotF, AStereoPairIsAJpsOfTwiceTheWidthWithEyeTwoOnTheLeft) {
    ScreenshotSetDetailMode(1);
    MapSetPref(MAP_PREF_REFLECTIONS, 1);
    ScreenshotTake(SCREENSHOT_FLAG_STEREOSCOPIC);
    ASSERT_NE(nullptr, s_callback);
    EXPECT_EQ(uint32_t{SCREENSHOT_FLAG_STEREOSCOPIC}, s_flags);
    // Detail mode 1 keeps the map's own settings.
    EXPECT_EQ(1u, MapGetPref(MAP_PREF_REFLECTIONS));
    s_colour = 0xFFFF0000;  // red: eye 1, the right half
    s_callback(1, 0, 1);
    // One eye alone must not produce a file.
    EXPECT_FALSE(Read("vl001.jps").ok);
    s_colour = 0xFF0000FF;  // blue: eye 2, the left half
    s_callback(2, 0, 1);
    const Image image = Read("vl001.jps");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(2 * W, image.dims.x);
    EXPECT_EQ(H, image.dims.y);
    ASSERT_EQ(size_t(2 * W) * H * 4, image.pixels.size());
    // Samples row 4, two pixels in from each outer edge: x = 2 on the left and x = 29 on the right
    // of a 32-pixel row. That keeps clear of the seam, where JPEG compression may mix the two
    // colours; the loose limits of 200 and 60 allow for the same loss.
    const uint8_t* left = &image.pixels[(size_t(H / 2) * 2 * W + 2) * 4];
    const uint8_t* right = &image.pixels[(size_t(H / 2) * 2 * W + 2 * W - 3) * 4];
    EXPECT_GT(left[0], 200);   // blue
    EXPECT_LT(left[2], 60);
    EXPECT_GT(right[2], 200);  // red
    EXPECT_LT(right[0], 60);
    EXPECT_EQ(1u, MapGetPref(MAP_PREF_REFLECTIONS));
}

// The lossless format allows exact comparison of whole images, which the JPEG tests cannot do, so
// the bounds of the copied areas are checked here.
TEST_F(ScreenshotF, WithTheBmpParameterACaptureIsA24BitBitmap) {
    Launch(u"vl -bmp");
    ScreenshotTake(0);
    ASSERT_NE(nullptr, s_callback);
    s_callback(0, 0, 0);  // no tiles: the one render is the image
    EXPECT_FALSE(Read("vl001.jpg").ok);
    const std::string bytes = TestSupport::ReadFileText(m_screens + "/vl001.bmp");
    ASSERT_GT(bytes.size(), 30u);
    EXPECT_EQ("BM", bytes.substr(0, 2));
    // Byte 28 of a BMP file is the low byte of its bits-per-pixel field: 14 bytes of file header,
    // then offset 14 in the info header.
    EXPECT_EQ(24, static_cast<uint8_t>(bytes[28]));
    const Image image = Read("vl001.bmp");
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(W, image.dims.x);
    // Lossless: the back buffer fills every pixel, the last row and column too.
    ASSERT_EQ(size_t(W) * H * 3, image.pixels.size());
    // Steps by one 3-byte pixel and checks its blue byte; i / 3 in the message is the pixel's
    // index.
    for (size_t i = 0; i < image.pixels.size(); i += 3)
        ASSERT_EQ(0xFF, image.pixels[i]) << i / 3;

    // A stereo pair whose eyes come in the other order: eye 2 still fills
    // exactly the left half and eye 1 the right.
    ScreenshotTake(SCREENSHOT_FLAG_STEREOSCOPIC);
    s_colour = 0xFF0000FF;
    s_callback(2, 0, 1);
    // A render of the single image is not awaited by a pair.
    const uint32_t reads = s_reads;
    {
        TestSupport::CLogLines log;
        // The unexpected render is logged as an error and reads nothing, and the pair goes on
        // waiting for eye 1.
        s_callback(0, 0, 1);
        EXPECT_EQ(1u, log.Count("not awaited", LOG_ERROR));
    }
    EXPECT_EQ(reads, s_reads);
    s_colour = 0xFFFF0000;
    s_callback(1, 0, 1);
    s_colour = 0xFF0000FF;
    // The -bmp parameter decides the format of a pair too, so it takes the .bmp extension instead
    // of .jps, under the next number.
    const Image pair = Read("vl002.bmp");
    ASSERT_TRUE(pair.ok);
    ASSERT_EQ(size_t(2 * W) * H * 3, pair.pixels.size());
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < 2 * W; ++x) {
            const uint8_t* pixel = &pair.pixels[(size_t(y) * 2 * W + x) * 3];
            ASSERT_EQ(x < W ? 0xFF : 0x00, pixel[0]) << x << "," << y;
            ASSERT_EQ(x < W ? 0x00 : 0xFF, pixel[2]) << x << "," << y;
        }
}

TEST_F(ScreenshotF, AHighResolutionCaptureIsAssembledFromItsTiles) {
    CameraTweakerCreate();
    // The fraction is dropped: 4.7 gives 4 tiles per side, so 16 renders are needed.
    CameraSettings()->SetScreenshotTiles(4.7f);
    std::vector<uint8_t> received;
    ScreenshotTake(SCREENSHOT_FLAG_HIGH_RES);
    ASSERT_NE(nullptr, s_callback);
    // Forgets the capture just started, since a receiver would be refused while it runs. The fake
    // is then installed again for the next request.
    ScreenshotResetForTest();
    ScreenshotSetCapture(Capture);
    // The receiver is a plain function pointer, so its lambda cannot capture the local vector and
    // reaches it through this static pointer instead.
    static std::vector<uint8_t>* s_received;
    s_received = &received;
    ASSERT_EQ(1u, ScreenshotSetPostCallback([](ImgByteArray* image, void*) {
                  // The bytes must be copied here, because the image buffer is freed once the
                  // receiver returns.
                  s_received->assign(image->Ptr(), image->Ptr() + image->Count());
              }, SCREENSHOT_FLAG_HIGH_RES, nullptr));
    // Four tiles per side (the camera settings' scale); the image is done
    // with the sixteenth.
    for (uint32_t tile = 0; tile < 15; ++tile)
        s_callback(0, tile, 4);
    EXPECT_TRUE(received.empty());
    s_callback(0, 15, 4);
    ASSERT_FALSE(received.empty());
    ImgBits bits = nullptr;
    Coord2u dims;
    uint32_t format = 0;
    ASSERT_TRUE(GrImageDecode(static_cast<uint32_t>(received.size()), received.data(), &bits, &format, &dims,
                              nullptr, IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(4 * W, dims.x);
    EXPECT_EQ(4 * H, dims.y);
    ImgMemFree(bits);
    // An image handed to a receiver is not written to the folder as well.
    EXPECT_TRUE(TestSupport::ListFolder(m_screens).empty());
    // A scale below 1 still captures the back buffer's size.
    CameraSettings()->SetScreenshotTiles(0.5f);
    received.clear();
    ASSERT_EQ(1u, ScreenshotSetPostCallback([](ImgByteArray* image, void*) {
                  s_received->assign(image->Ptr(), image->Ptr() + image->Count());
              }, SCREENSHOT_FLAG_HIGH_RES, nullptr));
    s_callback(0, 0, 1);
    // Without a bits pointer the decoder is asked just for the format and the size, so there is
    // nothing to free.
    ASSERT_TRUE(GrImageDecode(static_cast<uint32_t>(received.size()), received.data(), nullptr, &format, &dims,
                              nullptr, IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(W, dims.x);
    // A scale above 16 takes 16 tiles per side.
    CameraSettings()->SetScreenshotTiles(20.0f);
    received.clear();
    ASSERT_EQ(1u, ScreenshotSetPostCallback([](ImgByteArray* image, void*) {
                  s_received->assign(image->Ptr(), image->Ptr() + image->Count());
              }, SCREENSHOT_FLAG_HIGH_RES, nullptr));
    // 16 * 16 = 256 renders complete the image, which is then 256 by 128 pixels.
    for (uint32_t tile = 0; tile < 256; ++tile)
        s_callback(0, tile, 16);
    ASSERT_TRUE(GrImageDecode(static_cast<uint32_t>(received.size()), received.data(), nullptr, &format, &dims,
                              nullptr, IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(16 * W, dims.x);
    EXPECT_EQ(16 * H, dims.y);
    CameraTweakerDestroy();
}

// The colour of each read: one per tile, in the order the view renders them.
std::vector<uint32_t> s_tileColours;
// Picks the colour before ReadBack raises the count, so read 0 gets colour 0. This depends on
// s_reads being zero at the start of the test and on a non-empty colour list.
int ReadTile(uint32_t width, uint32_t height, void* argb) {
    s_colour = s_tileColours[s_reads % s_tileColours.size()];
    return ReadBack(width, height, argb);
}

TEST_F(ScreenshotF, EachHighResolutionTileFillsItsOwnCellRowByRow) {
    CameraTweakerCreate();
    CameraSettings()->SetScreenshotTiles(2.0f);
    // Tiles 0 to 3: blue, red, green, white (bytes blue, green, red).
    s_tileColours = {0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFFFF};
    ScreenshotSetReadBackForTest(ReadTile, W, H);
    ScreenshotTake(SCREENSHOT_FLAG_HIGH_RES);
    ASSERT_NE(nullptr, s_callback);
    for (uint32_t tile = 0; tile < 4; ++tile)
        s_callback(0, tile, 2);
    const Image image = Read("vl001.jpg");
    ASSERT_TRUE(image.ok);
    ASSERT_EQ(2 * W, image.dims.x);
    ASSERT_EQ(2 * H, image.dims.y);
    // The centre of each cell and the channels expected to be bright there. Tile 1 lies to the
    // right of tile 0 and tile 2 starts the second row, so x = 24, y = 4 is red and x = 8, y = 12
    // is green.
    const struct {
        uint32_t x, y;
        bool blue, green, red;
    } cells[] = {{W / 2, H / 2, true, false, false},
                 {W + W / 2, H / 2, false, false, true},
                 {W / 2, H + H / 2, false, true, false},
                 {W + W / 2, H + H / 2, true, true, true}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const uint8_t* pixel = &image.pixels[(size_t(c.y) * 2 * W + c.x) * 4];
        EXPECT_EQ(c.blue, pixel[0] > 200);
        EXPECT_EQ(c.green, pixel[1] > 200);
        EXPECT_EQ(c.red, pixel[2] > 200);
    }
    CameraTweakerDestroy();
    // ReadTile left the last tile's white behind; later tests expect blue.
    s_colour = 0xFF0000FF;
}

// A folder that cannot be made ends the capture with the failure text; the
// cursor and the map's settings come back all the same.
TEST_F(ScreenshotF, ACaptureThatCannotBeSavedSaysSoAndRestoresTheScreen) {
    wchar folder[PATH_MAX_CHARS];
    ASSERT_TRUE(InstallGetUserDataPath(folder, PATH_MAX_CHARS));
    mkdir(Narrow(folder).c_str());
    // A plain file sits where the folder should be, so the folder cannot be made. Its parent has
    // to exist first for this file to be written.
    TestSupport::WriteFileText(m_screens, "not a folder");
    MapSetPref(MAP_PREF_REFLECTIONS, 1);
    MapSetPref(MAP_PREF_TRN_QUALITY, 0);
    const bool cursor = FrameIsCursorShown();
    ScreenshotTake(0);
    ASSERT_NE(nullptr, s_callback);
    s_callback(0, 0, 1);
    ASSERT_EQ(1u, m_chat.recorder.lines.size());
    EXPECT_EQ(ChatTest::Str(TextEncodeId(SCREENSHOT_TEXT_FAILED)), m_chat.recorder.lines[0].text);
    EXPECT_EQ(cursor, FrameIsCursorShown());
    EXPECT_EQ(1u, MapGetPref(MAP_PREF_REFLECTIONS));
    EXPECT_EQ(0u, MapGetPref(MAP_PREF_TRN_QUALITY));
    // The next capture starts again.
    s_callback = nullptr;
    // Shows that a failed save also ends the capture; if it still counted as running, this request
    // would be ignored.
    ScreenshotTake(0);
    EXPECT_NE(nullptr, s_callback);
}

}  // namespace
