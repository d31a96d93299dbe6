/*
 * Drives panels through the public panel calls and checks what comes back: preference files,
 * placements, window flags, painted pixels, callback events and control lookups. The fixture
 * points the runtime folder at a temporary directory and fixes the screen and work area, so paths
 * and positions can be compared exactly. Tests that need a real window ask WindowVideoAvailable
 * first and skip without it. Some then post requests and pump until the outcome shows, while
 * others hand messages straight to the root window and check at once. Preferences are tied to a
 * panel by PanelLoadPrefs and written when it goes away, so release comes before a look at the
 * file.
 */
#include "Services/Panel/Panel.h"

#include "Core/Basics/Str.h"
#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace NPanel;

namespace {

// Runs during static initialization, ahead of the test bodies, so the driver is chosen before a
// window is asked for. The last argument, 0, leaves a driver already named in the environment
// alone.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Gives UTF-8 for comparing with std::string paths and for failure messages. The result is a copy,
// so the local buffer may go out of scope.
std::string Narrow(const wchar* text) {
    char out[1024];
    StrUtf16ToUtf8(out, text, sizeof(out));
    return out;
}

// Preference files go under a temporary runtime folder for the test.
class PanelTest : public testing::Test {
protected:
    void SetUp() override {
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        // Unset and empty are different states; the flag lets TearDown remove a variable that was
        // absent instead of leaving it empty.
        m_hadRuntime = runtime != nullptr;
        // Copied before the setenv below, which may invalidate the pointer getenv returned.
        if (runtime)
            m_oldRuntime = runtime;
        setenv("XDG_RUNTIME_DIR", m_dir.Path().c_str(), 1);
        const int32_t screen[2] = {1024, 768};
        // The work area is 28 pixels shorter than the screen (768 - 740), so a check on a bottom
        // edge can tell which of the two was used.
        const int32_t work[4] = {0, 0, 1024, 740};
        WindowSetTestScreen(screen, work);
    }
    void TearDown() override {
        WindowSetTestScreen(nullptr, nullptr);
        // The environment belongs to the whole process, so the former value goes back for whatever
        // runs next.
        if (m_hadRuntime)
            setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // Only builds the path. A test that plants a file before a panel has saved one must create the
    // folder itself.
    std::string Folder() const { return m_dir.Path() + "/_HbPanelPrefs"; }
    // The caller holds a reference and must Release it; several tests count on that release to
    // write the preferences.
    static CRefObject* Create(PanelCallback callback = nullptr, void* user = nullptr) {
        return PanelCreate(u"Tool", 200, 100, callback, user, 0, nullptr);
    }

    // gtest builds a new fixture for each test, so each starts with its own directory and no
    // stored preferences.
    TestSupport::CTempDir m_dir;
    bool m_hadRuntime = false;
    std::string m_oldRuntime;
};

// Collects events in the order they arrive. The panel's user pointer is the Events object itself,
// so it has to outlive the panel.
struct Events {
    std::vector<std::vector<int>> calls;  // event, then its arguments
    // What a close event is answered with: 0 refuses, 1 lets the window go.
    int closeAnswer = 1;
    static void Callback(void* user, uint32_t event, void* args) {
        Events* self = static_cast<Events*>(user);
        std::vector<int> call{static_cast<int>(event)};
        // For a close, args points at an int to fill in, not at arguments to read, so the record
        // holds the event number alone.
        if (event == PANEL_EVENT_CLOSE) {
            *static_cast<int*>(args) = self->closeAnswer;
        } else if (args) {
            // Three ints are copied, which makes such a record four entries long; an event with
            // null args leaves one entry.
            const int* values = static_cast<const int*>(args);
            call.insert(call.end(), values, values + 3);
        }
        self->calls.push_back(call);
    }
};

TEST_F(PanelTest, PreferencePathKeepsLettersAndDigitsInAPrivateFolder) {
    const struct {
        const wchar* name;
        const char* file;
    } cases[] = {
        {u"My Tool!", "MyTool"},
        {u"a-1_b.2", "a1b2"},
        {u"!!! ...", "panel"},  // never the folder itself
        {u"", "panel"},
    };
    // Only the path is asked for here: no panel exists and no file is read, so the cases compare
    // plain strings.
    for (const auto& c : cases) {
        wchar path[PANEL_PATH_CHARS];
        PanelGetPrefsPath(path, PANEL_PATH_CHARS, c.name);
        EXPECT_EQ(Narrow(path), Folder() + "/" + c.file) << Narrow(c.name);
    }
    // A long name is cut so the path fits.
    std::u16string longName(400, u'x');
    wchar path[PANEL_PATH_CHARS];
    PanelGetPrefsPath(path, PANEL_PATH_CHARS, longName.c_str());
    // The text fills the buffer up to its last slot, which is left for the terminator.
    EXPECT_EQ(StrLen(path), PANEL_PATH_CHARS - 1);
}

TEST_F(PanelTest, PreferencesRoundTripThroughThePrivateFile) {
    CRefObject* panel = Create();
    // Set before loading, so the check can see that loading without a file resets the placement:
    // 40, 50, 300, 200 must turn into 0, 0, 256, 256.
    PanelSetPlacement(panel, 40, 50, 300, 200, false);
    PanelLoadPrefs(panel, u"My Tool!");
    // No file yet: the default placement.
    int32_t x = -1, y = -1, w = 0, h = 0;
    // Like the numbers above, this starts at a value the check rejects, so an output left
    // unwritten makes the test fail.
    bool maximized = true;
    PanelGetPlacement(panel, &x, &y, &w, &h, &maximized);
    EXPECT_EQ(std::vector<int>({x, y, w, h, maximized}), std::vector<int>({0, 0, 256, 256, 0}));
    PanelSetPlacement(panel, 30, 40, 320, 240, false);
    // Read before the release that writes it, for comparison with the file's palette attribute.
    const uint32_t palette = PanelGetPaletteNumber();
    panel->Release();

    // The file name is "My Tool!" without its space and exclamation mark. The release has already
    // written the file, so nothing is pumped.
    const std::string file = Folder() + "/MyTool";
    const std::string text = TestSupport::ReadFileText(file);
    EXPECT_NE(text.find("panelPrefs"), std::string::npos) << text;
    for (const char* attribute : {"x=\"30\"", "y=\"40\"", "width=\"320\"", "height=\"240\"", "maximized=\"false\""})
        EXPECT_NE(text.find(attribute), std::string::npos) << attribute << " in " << text;
    EXPECT_NE(text.find("palette=\"" + std::to_string(palette) + "\""), std::string::npos) << text;
    struct stat info;
    ASSERT_EQ(stat(Folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask 077 looks only at the group and other bits, so mode 0600 gives 0 and passes; the
    // owner's bits are left open, unlike the folder's exact 0700.
    EXPECT_EQ(info.st_mode & 077, 0u);

    panel = Create();
    PanelLoadPrefs(panel, u"My Tool!");
    PanelGetPlacement(panel, &x, &y, &w, &h, &maximized);
    EXPECT_EQ(std::vector<int>({x, y, w, h, maximized}), std::vector<int>({30, 40, 320, 240, 0}));
    panel->Release();
}

TEST_F(PanelTest, StoredPlacementAndPaletteAreRead) {
    ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
    TestSupport::WriteFileText(Folder() + "/Stored",
                               "<panelPrefs x=\"0x10\" y=\"-4\" width=\"010\" height=\"150\" palette=\"7\"/>");
    // Loading a file may change the palette beyond the panel's life, so the old number is kept and
    // put back after the release.
    const uint32_t before = PanelGetPaletteNumber();
    CRefObject* panel = Create();
    PanelLoadPrefs(panel, u"Stored");
    EXPECT_EQ(PanelGetPaletteNumber(), 7u);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool maximized = true;
    PanelGetPlacement(panel, &x, &y, &w, &h, &maximized);
    // Hexadecimal and octal forms; a y left of the work area moves in.
    EXPECT_EQ(x, 16);
    // With its leading zero 010 is read in base eight, which gives 8 and not 10.
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 150);
    // The file has no maximized attribute; the variable was set to true beforehand, so false has
    // to come from the load.
    EXPECT_FALSE(maximized);
    panel->Release();
    PanelSetPalette(before);

    // A placement no panel writes falls back to the default.
    for (const char* bad : {"x=\"0x7fffffff\"", "height=\"4294967295\"", "y=\"-40000\""}) {
        // One bad attribute discards the whole placement: width 300 is fine by itself, yet 256 is
        // expected back. The file is written anew in each pass because the panel of the pass
        // before was released under the same name.
        TestSupport::WriteFileText(Folder() + "/Huge", std::string("<panelPrefs ") + bad + " width=\"300\"/>");
        panel = Create();
        PanelLoadPrefs(panel, u"Huge");
        PanelGetPlacement(panel, &x, &y, &w, &h, &maximized);
        EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({0, 0, 256, 256})) << bad;
        panel->Release();
    }
}

TEST_F(PanelTest, PaletteIsIgnoredForAPanelOwnedByAnotherWindow) {
    ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
    TestSupport::WriteFileText(Folder() + "/Owned", "<panelPrefs palette=\"4\"/>");
    const uint32_t before = PanelGetPaletteNumber();
    CRefObject* owner = Create();
    // The last argument names the owner's window, and that is what keeps the stored palette 4 from
    // being applied.
    CRefObject* owned = PanelCreate(u"Owned", 100, 100, nullptr, nullptr, 0, PanelGetWindow(owner));
    PanelLoadPrefs(owned, u"Owned");
    EXPECT_EQ(PanelGetPaletteNumber(), before);
    // Goes before the owner, whose window it was created on.
    owned->Release();
    owner->Release();
}

TEST_F(PanelTest, BackgroundAndOutlineUseThePanelColour) {
    uint32_t background = 0;
    PanelGetColor(&background, 8);
    // Pixels are compared by their low 24 bits, so the top byte is dropped.
    background &= 0xFFFFFF;
    for (const uint32_t flags : {0u, PANEL_FLAG_OUTLINE}) {
        // Both passes are frameless, which leaves the outline flag as the only difference between
        // them.
        CRefObject* panel = PanelCreate(u"Paint", 40, 30, nullptr, nullptr, flags | PANEL_FLAG_FRAMELESS, nullptr);
        NPanel::CWindow* root = dynamic_cast<NPanel::CWindow*>(panel);
        // The size is set by hand and the painting goes into a picture, so this test runs without
        // the video check.
        root->SetSize(Size{40, 30});
        CPanelTestPicture picture(40, 30);
        root->Paint(picture.Painter());
        // (20, 15) is the middle of the 40 by 30 picture, clear of an outline; (0, 15) below lies
        // on the left edge, where an outline shows.
        EXPECT_EQ(picture.At(20, 15), background) << flags;
        if (flags)
            EXPECT_NE(picture.At(0, 15), background);  // the bevel's edge
        else
            EXPECT_EQ(picture.At(0, 15), background);
        panel->Release();
    }
}

TEST_F(PanelTest, SavingNeverFollowsALinkNorWritesIntoAnOpenFolder) {
    ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
    const std::string victim = m_dir.File("victim");
    TestSupport::WriteFileText(victim, "keep");
    ASSERT_EQ(symlink(victim.c_str(), (Folder() + "/Linked").c_str()), 0);
    CRefObject* panel = Create();
    PanelLoadPrefs(panel, u"Linked");
    // This release does the saving, with the link already in place under the file's name.
    panel->Release();
    EXPECT_EQ(TestSupport::ReadFileText(victim), "keep");
    struct stat info;
    // lstat describes the entry itself; stat would follow a link and report on its target.
    ASSERT_EQ(lstat((Folder() + "/Linked").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));  // the link was replaced, not written through

    // A folder others may write to is not used.
    ASSERT_EQ(chmod(Folder().c_str(), 0777), 0);
    panel = Create();
    PanelLoadPrefs(panel, u"Open");
    panel->Release();
    // Empty text here means that no preferences were stored.
    EXPECT_EQ(TestSupport::ReadFileText(Folder() + "/Open"), "");
    chmod(Folder().c_str(), 0700);
}

TEST_F(PanelTest, CloseEventDecidesAndUnhandledKeysReachTheCallback) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    Events events;
    events.closeAnswer = 0;
    CRefObject* panel = Create(Events::Callback, &events);
    ::CWindow* native = PanelGetWindow(panel);
    ASSERT_NE(native, nullptr);
    // Posted, so it waits for the pump below. WINDOW_KEY_WAS_DOWN marks a repeated key press and
    // has to arrive as PANEL_KEY_REPEAT in the last argument.
    native->PostMessage(WINDOW_MSG_KEYDOWN, WINDOW_VK_PRIOR, WINDOW_KEY_WAS_DOWN | 1);
    PanelClose(panel);
    // Moves and sizes (event 4) are not counted here.
    const auto dropMoves = [&] {
        // Erasing the moves, and not just skipping them in the count, leaves the key press at
        // index 0 and the close at index 1 for the checks below.
        std::erase_if(events.calls, [](const std::vector<int>& call) { return call[0] == int(PANEL_EVENT_MOVED); });
        return events.calls.size();
    };
    ASSERT_TRUE(PanelTestPumpUntil([&] { return dropMoves() >= 2; }));
    EXPECT_EQ(events.calls[0], (std::vector<int>{PANEL_EVENT_KEY_DOWN, PANEL_KEY_PAGE_UP, 0, PANEL_KEY_REPEAT}));
    EXPECT_EQ(events.calls[1], std::vector<int>{PANEL_EVENT_CLOSE});
    EXPECT_NE(PanelGetWindow(panel), nullptr);  // refused
    events.closeAnswer = 1;
    PanelClose(panel);
    // A null window is the sign that the close went through; the panel object is still held by
    // this test.
    ASSERT_TRUE(PanelTestPumpUntil([&] { return PanelGetWindow(panel) == nullptr; }));
    // The panel and its controls outlive the window.
    EXPECT_NE(PanelAddLabel(panel, "late", nullptr, u"x"), nullptr);
    panel->Release();

    // Without a callback the window closes.
    panel = Create();
    PanelClose(panel);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return PanelGetWindow(panel) == nullptr; }));
    panel->Release();
}

// Characters and keys no control takes reach the callback with their
// arguments; what a focused control takes does not.
TEST_F(PanelTest, UnhandledCharactersAndKeysReachTheCallback) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    Events events;
    CRefObject* panel = Create(Events::Callback, &events);
    NPanel::CWindow& root = *dynamic_cast<NPanel::CWindow*>(panel);
    // Creating the panel may already have reported events; only those of the messages below should
    // count.
    events.calls.clear();
    root.HandleMessage(WindowMsg{0, WINDOW_MSG_CHAR, 'q', 1, 0});
    root.HandleMessage(WindowMsg{0, WINDOW_MSG_CHAR, 9, 1, 0});  // not given to the controls
    // HandleMessage works at once, with no pumping between the message and the check.
    root.HandleMessage(WindowMsg{0, WINDOW_MSG_KEYUP, WINDOW_VK_LEFT, WINDOW_KEY_RELEASED | 1, 0});
    root.HandleMessage(WindowMsg{0, WINDOW_MSG_KEYDOWN, WINDOW_VK_HOME, 1, 0});
    std::erase_if(events.calls, [](const std::vector<int>& call) { return call[0] == int(PANEL_EVENT_MOVED); });
    // Four messages but three records, as character 9 adds none. The last number is 0 because no
    // message carries the was-down bit.
    const std::vector<std::vector<int>> expected = {{int(PANEL_EVENT_CHAR), 'q', 0, 0},
                                                    {int(PANEL_EVENT_KEY_UP), PANEL_KEY_LEFT, 0, 0},
                                                    {int(PANEL_EVENT_KEY_DOWN), PANEL_KEY_HOME, 0, 0}};
    EXPECT_EQ(events.calls, expected);

    wchar text[8] = {};
    CControl* edit = PanelAddEdit(panel, "edit", nullptr, 8, text, 0);
    // Focus is set through a static call and not through the panel. With the edit focused, 'a'
    // goes to it and the callback must stay silent.
    CControl::SetFocusControl(edit);
    events.calls.clear();
    root.HandleMessage(WindowMsg{0, WINDOW_MSG_CHAR, 'a', 1, 0});
    std::erase_if(events.calls, [](const std::vector<int>& call) { return call[0] == int(PANEL_EVENT_MOVED); });
    EXPECT_TRUE(events.calls.empty());
    // Dropped while the edit still exists, before the panel and its controls are released.
    CControl::SetFocusControl(nullptr);
    panel->Release();
}

TEST_F(PanelTest, OwnerMayReleaseThePanelFromItsCloseEvent) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    struct Owner {
        CRefObject* panel = nullptr;
        static void Callback(void* user, uint32_t event, void*) {
            Owner* self = static_cast<Owner*>(user);
            // Releases the panel from inside its own callback, then clears the pointer so that a
            // further close event cannot release it twice.
            if (event == PANEL_EVENT_CLOSE && self->panel) {
                self->panel->Release();
                self->panel = nullptr;
            }
        }
    } owner;
    owner.panel = Create(Owner::Callback, &owner);
    PanelLoadPrefs(owner.panel, u"Released");
    PanelClose(owner.panel);
    // The cleared pointer shows that the callback ran; the wait after it is for the panel's own
    // end, which comes later.
    ASSERT_TRUE(PanelTestPumpUntil([&] { return owner.panel == nullptr; }));
    // Gone after the message: its preferences were written.
    ASSERT_TRUE(PanelTestPumpUntil([&] { return !TestSupport::ReadFileText(Folder() + "/Released").empty(); }));
}

TEST_F(PanelTest, CreationFlagsGiveTheWindowFlags) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    const struct {
        uint32_t flags;
        uint32_t window;
    } cases[] = {
        {0, 0},
        {PANEL_FLAG_OUTLINE, 0},
        {PANEL_FLAG_FIXED_SIZE, WINDOW_FLAG_FIXED_SIZE},
        {PANEL_FLAG_TOOL, WINDOW_FLAG_TOOL},
        {PANEL_FLAG_FIXED_SIZE | PANEL_FLAG_TOOL, WINDOW_FLAG_FIXED_SIZE | WINDOW_FLAG_TOOL},
        {PANEL_FLAG_FRAMELESS | PANEL_FLAG_FIXED_SIZE | PANEL_FLAG_TOOL, WINDOW_FLAG_FRAMELESS},
    };
    // An outline adds no window flag, and frameless wins over the rest: the last case asks for
    // three flags and gets WINDOW_FLAG_FRAMELESS alone.
    for (const auto& c : cases) {
        CRefObject* panel = PanelCreate(u"Flags", 100, 50, nullptr, nullptr, c.flags, nullptr);
        EXPECT_EQ(dynamic_cast<NPanel::CWindow*>(panel)->GetWindowFlags(), c.window) << c.flags;
        panel->Release();
    }
}

TEST_F(PanelTest, NewWindowIsCentredAndATallOneStartsAtTheTop) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    CRefObject* panel = PanelCreate(u"Tall", 500, 1000, nullptr, nullptr, PANEL_FLAG_FRAMELESS, nullptr);
    int32_t x = -1, y = -1, w = 0, h = 0;
    bool maximized = true;
    PanelGetPlacement(panel, &x, &y, &w, &h, &maximized);
    // This is 262. Centring 1000 pixels in a height of 740 would give (740 - 1000) / 2 = -130, so
    // y is raised to 0.
    EXPECT_EQ(x, (1024 - 500) / 2);
    EXPECT_EQ(y, 0);
    panel->Release();
}

// A pop-up's point is in the client area of the window it is given, which
// starts inside that window's frame.
TEST_F(PanelTest, APopupPointIsTakenFromTheClientAreaOfItsWindow) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    CRefObject* panel = Create();
    ::CWindow* native = PanelGetWindow(panel);
    int32_t wx = 0, wy = 0;
    native->GetPosition(&wx, &wy);
    int32_t inset[4] = {};
    native->GetClientInset(inset);
    // With no inset at the top, the checks below could not tell the client area's origin from the
    // window's.
    ASSERT_GT(inset[1], 0);  // framed
    CRefObject* popup = PanelCreatePopup(Point{10, 20}, native, 50, 40, nullptr, nullptr, 0);
    int32_t px = 0, py = 0;
    PanelGetWindow(popup)->GetPosition(&px, &py);
    EXPECT_EQ(px, wx + inset[0] + 10);
    EXPECT_EQ(py, wy + inset[1] + 20);
    // Kept inside the work area by the same measure.
    NPanel::CWindow& root = *dynamic_cast<NPanel::CWindow*>(panel);
    // Takes and returns client coordinates. Adding the window's position and inset gives the
    // screen point, which must be pulled back to 924, 710 so that the 100 by 30 box ends at the
    // work area's right and bottom edges.
    const Point placed = root.PlaceInWorkArea(Point{2000, 700}, Size{100, 30});
    EXPECT_EQ(wx + inset[0] + placed.x, 1024 - 100);
    EXPECT_EQ(wy + inset[1] + placed.y, 740 - 30);
    popup->Release();
    // Without a window the point is on the screen already.
    popup = PanelCreatePopup(Point{30, 40}, nullptr, 50, 40, nullptr, nullptr, 0);
    PanelGetWindow(popup)->GetPosition(&px, &py);
    EXPECT_EQ(px, 30);
    EXPECT_EQ(py, 40);
    popup->Release();
    panel->Release();
}

// Event 4 follows the window's moves and its resizes alike.
TEST_F(PanelTest, MovingOrSizingTheWindowTellsTheCallback) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    Events events;
    CRefObject* panel = Create(Events::Callback, &events);
    NPanel::CWindow& root = *dynamic_cast<NPanel::CWindow*>(panel);
    // Counts from the panel's creation on, so the 1 expected after the first message also shows
    // that creating the panel reported no move.
    const auto moves = [&] {
        int count = 0;
        for (const auto& call : events.calls)
            count += call[0] == static_cast<int>(PANEL_EVENT_MOVED);
        return count;
    };
    root.HandleMessage(WindowMsg{0, WINDOW_MSG_MOVE, 0, WindowMakePointParam(5, 5), 0});
    EXPECT_EQ(moves(), 1);
    root.HandleMessage(WindowMsg{0, WINDOW_MSG_SIZE, WINDOW_SIZE_RESTORED, WindowMakePointParam(300, 200), 0});
    EXPECT_EQ(moves(), 2);
    panel->Release();
}

TEST_F(PanelTest, ControlsAreFoundByExactNameUnderTheirParent) {
    CRefObject* panel = Create();
    // An empty parent name and a null one both mean the panel itself; the GetParent check on the
    // lower label covers this.
    CControl* column = PanelAddColumnLayout(panel, "column", "");
    CControl* upper = PanelAddLabel(panel, "Speed", "column", u"Speed");
    CControl* lower = PanelAddLabel(panel, "speed", nullptr, u"speed");
    EXPECT_EQ(PanelFindControl(panel, "Speed"), upper);
    EXPECT_EQ(PanelFindControl(panel, "speed"), lower);
    EXPECT_EQ(PanelFindControl(panel, "SPEED"), nullptr);
    EXPECT_EQ(upper->GetParent(), column);
    EXPECT_EQ(lower->GetParent(), column->GetParent());  // the panel itself
    EXPECT_STREQ(upper->GetName(), "Speed");

    int calls = 0;
    PanelSetControlCallback(
        panel, "Speed", +[](void* user, const char*, int) { ++*static_cast<int*>(user); }, &calls);
    EXPECT_EQ(upper->GetCallback() != nullptr, true);
    PanelSetControlPlacement(panel, "speed", 10, 0, PLACE(PLACE_FAR, 0), 20);
    EXPECT_EQ(lower->GetPlacement().x0, 10u);

    // Removal reaches nested controls too: "Speed" sits inside the column and must be gone along
    // with it.
    PanelRemoveAllControls(panel);
    EXPECT_EQ(PanelFindControl(panel, "column"), nullptr);
    EXPECT_EQ(PanelFindControl(panel, "Speed"), nullptr);
    // The names are free again.
    EXPECT_NE(PanelAddGap(panel, "Speed", nullptr), nullptr);
    panel->Release();
}

TEST_F(PanelTest, WrongNamesAndFlagsAreFatal) {
    CRefObject* panel = Create();
    PanelAddGap(panel, "gap", nullptr);
    // EXPECT_DEATH runs its statement in a child process, so the panel here stays intact for the
    // next line. The second argument is a pattern looked for in the error output.
    EXPECT_DEATH(PanelAddGap(panel, "gap", nullptr), "FindControl");
    EXPECT_DEATH(PanelAddGap(panel, "other", "missing"), "parent");
    EXPECT_DEATH(PanelSetControlPlacement(panel, "missing", 0, 0, 0, 0), "ptr");
    EXPECT_DEATH(PanelGetPreferredSize(panel, "missing", nullptr, nullptr), "control");
    EXPECT_DEATH(PanelFindControl(nullptr, "gap"), "panel");
    wchar buffer[8] = {};
    EXPECT_DEATH(PanelAddEdit(panel, "edit", nullptr, 8, buffer, 0x22), "PANEL_EDIT_TOKEN");
    panel->Release();
}

TEST_F(PanelTest, InnerPanelTakesItsPreferredHeight) {
    CRefObject* panel = Create();
    CRefObject* inner = PanelAddPanel(panel, nullptr, nullptr, "inner", nullptr);
    CControl* innerControl = PanelFindControl(panel, "inner");
    PanelAddGap(inner, "gap", nullptr);
    // Makes the gap 30 wide and 25 high, the numbers the inner panel has to report as its
    // preferred size.
    PanelSetControlPlacement(inner, "gap", 0, 0, 30, 25);
    // The inner panel has its own names.
    EXPECT_EQ(PanelFindControl(panel, "gap"), nullptr);
    innerControl->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    Rect rect{};
    // The placement asks for the full height of a 100-pixel parent, but the 25 of the content
    // wins.
    innerControl->CalcRect(&rect, Size{200, 100});
    EXPECT_EQ(rect.bottom - rect.top, 25);
    int32_t w = 0, h = 0;
    PanelGetPreferredSize(panel, "inner", &w, &h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 25);
    // PanelAddPanel handed back a reference of its own, which is released apart from the outer
    // panel's.
    inner->Release();
    panel->Release();
}

// A panel that starts with a scroll view keeps the height it is given; it
// takes its preferred height only when given none.
TEST_F(PanelTest, InnerPanelOverAScrollViewKeepsItsGivenHeight) {
    CRefObject* panel = Create();
    CRefObject* inner = PanelAddPanel(panel, nullptr, nullptr, "inner", nullptr);
    CControl* innerControl = PanelFindControl(panel, "inner");
    // Added first, since a scroll view at the start is what changes how the inner panel picks its
    // height.
    PanelAddScrollView(inner, "scroll", nullptr);
    PanelAddGap(inner, "gap", "scroll");
    PanelSetControlPlacement(inner, "scroll", 0, 0, PLACE(PLACE_FAR, 0), 40);
    PanelSetControlPlacement(inner, "gap", 0, 0, 30, 25);
    int32_t w = 0, h = 0;
    PanelGetPreferredSize(panel, "inner", &w, &h);
    ASSERT_GT(h, 0);
    // Were the preferred height 100 too, the check for 100 further down could not show which rule
    // produced it.
    ASSERT_NE(h, 100);
    Rect rect{};
    innerControl->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    innerControl->CalcRect(&rect, Size{200, 100});
    EXPECT_EQ(rect.bottom - rect.top, 100);
    // Top and bottom are both 10, a height of zero, so the preferred height is used and the top
    // stays at 10.
    innerControl->SetPlacement(0, 10, PLACE(PLACE_FAR, 0), 10);
    Size preferred{0, 0};
    innerControl->GetPreferredSize(&preferred);
    ASSERT_GT(preferred.cy, 0);
    innerControl->CalcRect(&rect, Size{200, 100});
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.bottom - rect.top, preferred.cy);
    inner->Release();
    panel->Release();
}

}  // namespace
