/*
 * Drives the bug panel through its form, with a stub bug list, a stub movement and a recorder in
 * place of opening web pages. The tests build the form by toggling or selecting, find controls by
 * label and kind, act on them and check what reached the stubs. The panel's state is static, so
 * the fixture registers the stubs before each test and resets the panel after it.
 */
#include "Game/WorldMapModel/WmmBug.h"

#include "Core/Basics/Str.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Ui/Services/Language/Language.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/Panel/PnCtlDropList.h"
#include "Services/Panel/PnForm.h"
#include "Services/Panel/PnFormTestSupport.h"
#include "Services/Panel/PnTestSupport.h"
#include "Services/WorldState/WorldState.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace WorldMapModel;

// The handler is a plain function without a user pointer, so it records at file scope; the fixture
// clears the record for each test.
std::vector<std::string> s_opened;
int RecordOpen(const char* address) {
    s_opened.push_back(address);
    return 1;
}

class CMovement final : public Movement::IContext {
public:
    bool TeleportToPick(const Movement::PickRecord& pick) override {
        picks.push_back(pick);
        return takes;
    }
    std::vector<Movement::PickRecord> picks;
    // Set to false to play a movement that refuses; the pick is recorded either way.
    bool takes = true;
};

class CBugList final : public IBugList {
public:
    void SetFilter(const BugFilter& f) override {
        filter = f;
        ++filters;
    }
    bool GetBug(const uint32_t id[2], BugRecord* record) override {
        // The first half of the id decides: 42 is known, and any other value plays a bug missing
        // from the list.
        if (id[0] != 42)
            return false;
        *record = {};
        StrCopy(record->title, u"Door floats", WMM_BUG_TITLE_CHARS);
        record->mapIds = {7, 9};
        record->position[0] = 1;
        record->position[1] = 2;
        record->position[2] = 3;
        return true;
    }
    void Refresh() override { ++refreshes; }
    BugFilter filter = {};
    // Counts the filters sent, which lets a test show that an edit sent nothing.
    uint32_t filters = 0;
    uint32_t refreshes = 0;
};

class BugPanelTest : public ::testing::Test {
protected:
    BugPanelTest() {
        s_opened.clear();
        UiSetOpenUrlHandler(RecordOpen);
        WmmBugSetList(&list);
        MovementContextSet(&movement);
    }
    ~BugPanelTest() override {
        // The reset drops the panel's pointer to the list before the list member is destroyed.
        WmmBugReset();
        MovementContextSet(nullptr);
        UiSetOpenUrlHandler(nullptr);
    }
    // Needs an existing form, since WmmBugGetForm returns null without one.
    static CRefObject* Form() { return WmmBugGetForm()->GetPanel(); }
    // The names the form gave its controls, in order.
    static std::vector<std::string> Names() { return PnFormTest::Names(Form()); }
    static NPanel::CControl* Control(const wchar* label, const char* kind) {
        return PnFormTest::Find(Form(), label, kind);
    }
    CBugList list;
    CMovement movement;
};

TEST_F(BugPanelTest, ToggleOpensTheFilterAndReopensWhereItWas) {
    WmmBugToggle();
    ASSERT_TRUE(WmmBugIsOpen());
    ASSERT_NE(nullptr, WmmBugGetForm());
    EXPECT_EQ(1u, list.refreshes);
    // No bug is selected, so the four filter controls stand alone, each after its label.
    EXPECT_EQ((std::vector<std::string>{"Priority_lbl_0", "Priority_drp_1", "Area_lbl_2", "Area_drp_3",
                                        "Subarea_lbl_4", "Subarea_edt_5", "MapId_lbl_6", "MapId_edt_7"}),
              Names());
    // The last of the 29 areas can be chosen, and no further one.
    EXPECT_TRUE(PnFormTest::Choose(Control(u"Area", "drp"), 28));
    EXPECT_EQ(0, StrCmp(u"TvT", list.filter.area));
    EXPECT_FALSE(PnFormTest::Choose(Control(u"Area", "drp"), 29));
    int32_t x, y, w, h;
    bool maximized = true;
    PanelGetPlacement(WmmBugGetPanel(), &x, &y, &w, &h, &maximized);
    EXPECT_EQ(100, x);
    EXPECT_EQ(330, h);
    PanelSetPlacement(WmmBugGetPanel(), 5, 6, 700, 400, false);
    // The user closes the panel: the rectangle is kept for the next time.
    PanelClose(WmmBugGetPanel());
    // The close arrives as a panel message, so messages are pumped until OnPanelMessage has
    // cleared the flag and released the panel.
    ASSERT_TRUE(PanelTestPumpUntil([] { return !WmmBugIsOpen(); }));
    EXPECT_EQ(nullptr, WmmBugGetPanel());
    int32_t rect[4];
    WmmBugGetRect(rect);
    EXPECT_EQ(5, rect[0]);
    EXPECT_EQ(400, rect[3]);
    WmmBugToggle();
    PanelGetPlacement(WmmBugGetPanel(), &x, &y, &w, &h, &maximized);
    EXPECT_EQ(6, y);
    EXPECT_EQ(700, w);
}

TEST_F(BugPanelTest, FilterEditsReachTheBugList) {
    WmmBugToggle();
    NPanel::CControl* area = Control(u"Area", "drp");
    NPanel::CControl* priority = Control(u"Priority", "drp");
    NPanel::CControl* mapId = Control(u"MapId", "edt");
    ASSERT_TRUE(PnFormTest::Choose(area, 28));
    EXPECT_EQ(0, StrCmp(u"TvT", list.filter.area));
    EXPECT_EQ(28, list.filter.areaIndex);
    // "Any" is -1; the seven priorities after it are 0 to 6.
    for (const auto& [choice, expected] : {std::pair{1, 0}, std::pair{3, 2}, std::pair{7, 6}, std::pair{0, -1}}) {
        ASSERT_TRUE(PnFormTest::Choose(priority, choice));
        EXPECT_EQ(expected, list.filter.priority) << choice;
    }
    ASSERT_TRUE(PnFormTest::Choose(area, 1));
    EXPECT_EQ(0, StrCmp(u"Animation", list.filter.area));
    EXPECT_EQ(1, list.filter.areaIndex);
    ASSERT_TRUE(PnFormTest::Choose(area, 28));
    ASSERT_TRUE(PnFormTest::Type(mapId, u"1234"));
    EXPECT_EQ(1234, list.filter.mapId);
    const uint32_t before = list.filters;
    ASSERT_TRUE(PnFormTest::Type(mapId, u"1234"));  // unchanged: nothing sent
    EXPECT_EQ(before, list.filters);
    ASSERT_TRUE(PnFormTest::Type(Control(u"Subarea", "edt"), u"Doors"));
    EXPECT_EQ(0, StrCmp(u"Doors", list.filter.subarea));
    // One more than before: the repeated map id added nothing, the subarea one.
    EXPECT_EQ(before + 1, list.filters);
    // Not a number, or too large: every map, never a wrapped or partial id.
    for (const char16_t* bad : {u"12x", u"-5", u"99999999999", u"2147483648"}) {
        // The texts reach different checks in ParseMapId: a letter after digits, a sign, a value
        // found too large inside the loop, and 2^31, which is caught after it.
        ASSERT_TRUE(PnFormTest::Type(mapId, bad));
        EXPECT_EQ(-1, list.filter.mapId);
    }
    ASSERT_TRUE(PnFormTest::Type(mapId, u"2147483647"));
    EXPECT_EQ(2147483647, list.filter.mapId);
    ASSERT_TRUE(PnFormTest::Type(mapId, u""));
    EXPECT_EQ(-1, list.filter.mapId);
    ASSERT_TRUE(PnFormTest::Choose(area, 0));
    EXPECT_EQ(0, StrCmp(u"", list.filter.area));
}

TEST_F(BugPanelTest, SelectedBugShowsItsTextsAndOpensItsPage) {
    WmmBugSetTrackerAddress("https://tracker.example/default.asp");
    const uint32_t id[2] = {42, 0};
    WmmBugSelect(id);
    const std::vector<std::string> names = Names();
    // Five texts, each a label and an edit, take places 0 to 9, so the lines for maps 7 and 9 land
    // at 10 and 11 and the gap at 12.
    ASSERT_GE(names.size(), 13u);
    EXPECT_EQ("Title_lbl_0", names[0]);
    EXPECT_EQ("Title_edt_1", names[1]);
    EXPECT_EQ("MapId 7_lbl_10", names[10]);
    EXPECT_EQ("MapId 9_lbl_11", names[11]);
    EXPECT_EQ("_gap_12", names[12]);
    auto* title = static_cast<NPanel::IEdit::CEdit*>(Control(u"Title", "edt"));
    EXPECT_EQ(std::u16string(u"Door floats"), title->GetText());
    EXPECT_FALSE(PnFormTest::Type(title, u"changed"));  // read-only
    ASSERT_TRUE(PnFormTest::Press(Control(u"View In FogBugz", "btn")));
    EXPECT_EQ((std::vector<std::string>{"https://tracker.example/default.asp?42"}), s_opened);
}

// The teleport is the world state's record with the player moved onto the
// bug and the camera kept at its distance from the player.
TEST_F(BugPanelTest, TeleportMovesTheWorldStatesPlacesOntoTheBug) {
    TestSupport::CLogLines log;
    WorldStateSetCameraPos(10, 20, 30);
    WorldStateSetPlayerPos(11, 25, 29);
    const uint32_t id[2] = {42, 0};
    WmmBugSelect(id);
    ASSERT_TRUE(PnFormTest::Press(Control(u"Teleport To Bug", "btn")));
    // Without the developer tool the button is still there, but pressing it logs and moves
    // nothing.
    if (!WMM_BUG_TELEPORT) {
        EXPECT_TRUE(movement.picks.empty());
        return;
    }
    ASSERT_EQ(1u, movement.picks.size());
    const Movement::PickRecord& pick = movement.picks[0];
    EXPECT_EQ(WorldStateGet()->mask, pick.flags);
    EXPECT_NE(0u, pick.flags & Movement::PICK_FLAG_SECOND_POINT);
    // The player moves from (11, 25, 29) to (1, 2, 3), an offset of (-10, -23, -26); the camera at
    // (10, 20, 30) moved by the same offset ends at (0, -3, 4).
    EXPECT_FLOAT_NEAR((std::vector<float>{0, -3, 4}), (std::vector<float>{pick.first.x, pick.first.y, pick.first.z}));
    EXPECT_FLOAT_NEAR((std::vector<float>{1, 2, 3}), (std::vector<float>{pick.second.x, pick.second.y, pick.second.z}));
    // A teleport the movement refuses is logged; a taken one is not.
    EXPECT_EQ(0u, log.Count("took no teleport"));
    movement.takes = false;
    ASSERT_TRUE(PnFormTest::Press(Control(u"Teleport To Bug", "btn")));
    EXPECT_EQ(1u, log.Count("took no teleport"));
}

TEST_F(BugPanelTest, TrackerAddressMustBeConfiguredAndWeb) {
    const uint32_t id[2] = {42, 0};
    WmmBugSelect(id);
    // No address is set yet, so this press opens nothing; the next one follows an address whose
    // scheme the setter refuses.
    PnFormTest::Press(Control(u"View In FogBugz", "btn"));
    WmmBugSetTrackerAddress("file:///etc/passwd");
    PnFormTest::Press(Control(u"View In FogBugz", "btn"));
    EXPECT_TRUE(s_opened.empty());
    // A page address that does not fit is not cut short.
    WmmBugSetTrackerAddress(("https://t.example/" + std::string(236, 'a')).c_str());
    // The address has 18 + 236 = 254 characters, which the setter accepts as below 256. Adding
    // "?42" makes 257, so OnView refuses to open it.
    PnFormTest::Press(Control(u"View In FogBugz", "btn"));
    EXPECT_TRUE(s_opened.empty());
}

TEST_F(BugPanelTest, UnknownSelectionShowsOnlyTheFilter) {
    const uint32_t id[2] = {5, 0};
    WmmBugSelect(id);
    // Four labels and four filter controls; the texts and buttons of a bug are left out because
    // GetBug returned false.
    EXPECT_EQ(8u, Names().size());
    EXPECT_EQ(nullptr, Control(u"Teleport To Bug", "btn"));
}

}  // namespace
