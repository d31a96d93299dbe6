#include "Engine/Install/InFolderDialog.h"

#include "Core/Basics/Str.h"
#include "Engine/Input/Input.h"
#include "Engine/Install/InFolder.h"
#include "Engine/Install/InStr.h"
#include "Engine/Install/InstallTestSupport.h"
#include "Kits/Window/Window.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/Wait.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Headless: SDL's offscreen driver unless the caller chose one.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

namespace fs = std::filesystem;

using InstallTest::Narrow;
using InstallTest::TEXTS;
using InstallTest::Widen;

// The keys each dialog window gets once it is open.
std::vector<SDL_Scancode> s_dialogKeys;
uint32_t s_dialogWindow;
uint32_t s_messages;

void PushKey(uint32_t window, SDL_Scancode code) {
    for (const bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = window;
        event.key.keysym.scancode = code;
        SDL_PushEvent(&event);
    }
}

void OnOpen(CWindow* window, uint32_t isMessage) {
    if (isMessage) {
        // Close the message, then leave the dialog, which stays open after a refusal.
        ++s_messages;
        PushKey(window->GetWindow(), SDL_SCANCODE_RETURN);
        PushKey(s_dialogWindow, SDL_SCANCODE_ESCAPE);
        return;
    }
    s_dialogWindow = window->GetWindow();
    for (const SDL_Scancode code : s_dialogKeys)
        PushKey(s_dialogWindow, code);
}

class InFolderDialogTest : public testing::Test {
protected:
    void SetUp() override {
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        InputInstallWindowHooks();
        IInStrInit(TEXTS);
        fs::create_directories(m_dir.Path() + "/alpha");
        fs::create_directories(m_dir.Path() + "/beta/gamma");
        fs::create_directories(m_dir.Path() + "/.hidden/inner");
        InFolderDialogSetTestRoot(Widen(m_dir.Path()).c_str());
        InFolderDialogSetOpenNotify(OnOpen);
        InFolderDialogInstall();
        s_dialogKeys.clear();
        s_dialogWindow = 0;
        s_messages = 0;
    }
    void TearDown() override {
        InFolderDialogSetOpenNotify(nullptr);
        InFolderDialogSetTestRoot(nullptr);
        InFolderSetDialogKit(nullptr, nullptr);
    }
    bool HasRoom() const { return InstallTest::HasRoomForGame(m_dir.Path()); }
    // Browses from initial with the keys; returns the result and the path.
    uint32_t Browse(const std::string& initial, std::vector<SDL_Scancode> keys, std::string* path) {
        s_dialogKeys = std::move(keys);
        wchar buffer[PATH_MAX_CHARS];
        StrCopy(buffer, Widen(initial).c_str(), arrsize(buffer));
        const uint32_t chosen = InFolderBrowse(nullptr, arrsize(buffer), buffer);
        *path = Narrow(buffer);
        return chosen;
    }

    TestSupport::CTempDir m_dir;
};

}  // namespace

TEST_F(InFolderDialogTest, KeysWalkTheTreeAndOkReturnsTheFolder) {
    if (!HasRoom())
        GTEST_SKIP() << "no room for the game on the temp file system";
    const std::string game = Narrow(IInStrGetLocalizedGameName());
    struct Case {
        std::vector<SDL_Scancode> keys;
        std::string folder;  // below the root
    };
    // The tree opens with nothing selected: the first Down selects the root.
    const Case cases[] = {
        {{SDL_SCANCODE_DOWN}, ""},
        // The root's first child, hidden folders left out.
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN}, "/alpha"},
        // Expanding beta and stepping into it.
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT},
         "/beta/gamma"},
        // Left goes to the parent, then collapses it: Down no longer reaches gamma.
        {{SDL_SCANCODE_END, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT,
          SDL_SCANCODE_DOWN},
         "/beta"},
        // Up past the top stays on the root; Down past the end stays on the last.
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_UP, SDL_SCANCODE_UP}, ""},
        {{SDL_SCANCODE_END, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP}, "/alpha"},
        // Left on the expanded root collapses it; Down then has nowhere to go.
        {{SDL_SCANCODE_HOME, SDL_SCANCODE_LEFT, SDL_SCANCODE_DOWN}, ""},
    };
    for (const Case& c : cases) {
        std::vector<SDL_Scancode> keys = c.keys;
        keys.push_back(SDL_SCANCODE_RETURN);
        std::string path;
        EXPECT_EQ(1u, Browse("/initial", keys, &path)) << c.folder;
        EXPECT_EQ(m_dir.Path() + c.folder + "/" + game, path);
        EXPECT_EQ(0u, s_messages) << c.folder;
        // The folder test left nothing behind.
        EXPECT_FALSE(fs::exists(m_dir.Path() + c.folder + "/" + game));
    }
}

TEST_F(InFolderDialogTest, EscapeCancelsAndKeepsThePath) {
    std::string path;
    EXPECT_EQ(0u, Browse("/initial", {SDL_SCANCODE_DOWN, SDL_SCANCODE_ESCAPE}, &path));
    EXPECT_EQ("/initial", path);
    EXPECT_EQ(0u, s_messages);
}

TEST_F(InFolderDialogTest, RefusedFolderShowsTheMessageAndKeepsTheDialogOpen) {
    // An empty location fails the folder test; the dialog stays until Escape.
    std::string path;
    EXPECT_EQ(0u, Browse("", {SDL_SCANCODE_RETURN}, &path));
    EXPECT_EQ(1u, s_messages);
    EXPECT_EQ("", path);
}

TEST_F(InFolderDialogTest, TypedTextIsTheLocation) {
    if (!HasRoom())
        GTEST_SKIP() << "no room for the game on the temp file system";
    // Backspace and typed characters edit the location: ".../alph" + "a" names alpha.
    const std::string initial = m_dir.Path() + "/alphx";
    std::vector<SDL_Scancode> keys = {SDL_SCANCODE_BACKSPACE};
    std::string path;
    s_dialogKeys = keys;
    // The character itself arrives as a text event after the key presses.
    InFolderDialogSetOpenNotify([](CWindow* window, uint32_t isMessage) {
        OnOpen(window, isMessage);
        if (isMessage)
            return;
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        text.text.windowID = window->GetWindow();
        text.text.text[0] = 'a';
        SDL_PushEvent(&text);
        PushKey(window->GetWindow(), SDL_SCANCODE_RETURN);
    });
    EXPECT_EQ(1u, Browse(initial, keys, &path));
    EXPECT_EQ(m_dir.Path() + "/alpha", path);
    EXPECT_EQ(0u, s_messages);
}

namespace {

bool HasColor(const CWindow& window, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t blue,
              uint8_t green, uint8_t red) {
    const uint8_t* pixels = window.GetPixels();
    if (!pixels)
        return false;
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            const uint8_t* px = pixels + (static_cast<size_t>(y) * window.GetWidth() + x) * 3;
            if (px[0] == blue && px[1] == green && px[2] == red)
                return true;
        }
    }
    return false;
}

// Pumps the window's messages until its back buffer shows the colour in
// the rectangle, within the shared time limit.
bool PumpUntilColor(const CWindow& window, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t blue,
                    uint8_t green, uint8_t red) {
    return TestSupport::WaitUntil([&] {
        WindowPumpMessages(0);
        return HasColor(window, left, top, right, bottom, blue, green, red);
    });
}

void PushClick(uint32_t window, int32_t x, int32_t y) {
    for (const bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = window;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
}

bool s_paintedTree;
bool s_highlighted;

}  // namespace

TEST_F(InFolderDialogTest, PaintsTheTreeAndTheSelectionAndCancelButtonCloses) {
    // Tree at 6,47 (244 x 127) and Cancel at 257,22 (50 x 14) in dialog units.
    s_paintedTree = s_highlighted = false;
    InFolderDialogSetOpenNotify([](CWindow* window, uint32_t) {
        s_paintedTree = PumpUntilColor(*window, 360, 260, 370, 270, 255, 255, 255);
        const bool before = HasColor(*window, 10, 77, 370, 280, 106, 36, 10);
        PushKey(window->GetWindow(), SDL_SCANCODE_DOWN);
        s_highlighted = !before && PumpUntilColor(*window, 10, 77, 370, 280, 106, 36, 10);
        PushClick(window->GetWindow(), 420, 45);
    });
    std::string path;
    EXPECT_EQ(0u, Browse("/initial", {}, &path));
    EXPECT_EQ("/initial", path);
    EXPECT_TRUE(s_paintedTree);
    EXPECT_TRUE(s_highlighted);
}

namespace {
std::string s_title;
bool s_labelInk;
}  // namespace

TEST_F(InFolderDialogTest, CaptionAndLabelsComeFromTheInstallerTexts) {
    // The location label at 6,6 (244 x 8) in dialog units: ink only when its
    // installer text has words.
    const auto open = [](CWindow* window, uint32_t) {
        s_title = SDL_GetWindowTitle(SDL_GetWindowFromID(window->GetWindow()));
        PumpUntilColor(*window, 360, 260, 370, 270, 255, 255, 255);
        s_labelInk = HasColor(*window, 9, 9, 375, 22, 0, 0, 0);
        PushKey(window->GetWindow(), SDL_SCANCODE_ESCAPE);
    };
    InFolderDialogSetOpenNotify(open);
    std::string path;
    EXPECT_EQ(0u, Browse("/initial", {}, &path));
    EXPECT_EQ(s_title, "Select installation folder");
    EXPECT_TRUE(s_labelInk);

    const char* texts[INSTALL_STRING_COUNT];
    std::copy(TEXTS, TEXTS + INSTALL_STRING_COUNT, texts);
    texts[1] = "";
    texts[3] = "Choose";
    IInStrInit(texts);
    EXPECT_EQ(0u, Browse("/initial", {}, &path));
    EXPECT_EQ(s_title, "Choose");
    EXPECT_FALSE(s_labelInk);
    IInStrInit(TEXTS);
}
