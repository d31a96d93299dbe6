#include "Game/WorldMapModel/WmmBug.h"

#include "Core/Basics/Str.h"
#include "Game/Ui/Services/Language/Language.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/Panel/PanelForm.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace WorldMapModel;

std::vector<std::string> s_opened;
int RecordOpen(const char* address) {
    s_opened.push_back(address);
    return 1;
}

std::vector<float> s_teleported;
void RecordTeleport(const float position[3]) {
    s_teleported.assign(position, position + 3);
}

class CBugList final : public IBugList {
public:
    void SetFilter(const BugFilter& f) override {
        filter = f;
        ++filters;
    }
    bool GetBug(const uint32_t id[2], BugRecord* record) override {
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
    uint32_t filters = 0;
    uint32_t refreshes = 0;
};

class BugPanelTest : public ::testing::Test {
protected:
    BugPanelTest() {
        s_opened.clear();
        s_teleported.clear();
        UiSetOpenUrlHandler(RecordOpen);
        WmmBugSetList(&list);
        WmmBugSetTeleport(RecordTeleport);
    }
    ~BugPanelTest() override {
        WmmBugReset();
        UiSetOpenUrlHandler(nullptr);
    }
    std::vector<std::u16string> Labels() {
        std::vector<std::u16string> labels;
        for (const PanelControl& c : WmmBugGetForm()->Controls())
            labels.push_back(c.text);
        return labels;
    }
    CBugList list;
};

TEST_F(BugPanelTest, ToggleOpensTheFilterAndReopensWhereItWas) {
    WmmBugToggle();
    ASSERT_TRUE(WmmBugIsOpen());
    ASSERT_NE(nullptr, WmmBugGetForm());
    EXPECT_TRUE(WmmBugGetForm()->IsShown());
    EXPECT_EQ(1u, list.refreshes);
    EXPECT_EQ((std::vector<std::u16string>{u"Priority", u"Area", u"Subarea", u"MapId"}), Labels());
    EXPECT_EQ(29u, WmmBugGetForm()->Controls()[1].items.size());
    EXPECT_EQ(u"TvT", WmmBugGetForm()->Controls()[1].items.back());
    int32_t x, y, w, h;
    bool maximized = true;
    PanelGetPlacement(WmmBugGetPanel(), &x, &y, &w, &h, &maximized);
    EXPECT_EQ(100, x);
    EXPECT_EQ(330, h);
    PanelSetPlacement(WmmBugGetPanel(), 5, 6, 700, 400, false);
    // The user closes the panel: the rectangle is kept for the next time.
    PanelClose(WmmBugGetPanel());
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
    IPanelForm* form = WmmBugGetForm();
    ASSERT_TRUE(form->Choose(u"Area", 28));
    EXPECT_EQ(0, StrCmp(u"TvT", list.filter.area));
    EXPECT_EQ(28, list.filter.areaIndex);
    ASSERT_TRUE(form->Choose(u"Priority", 3));
    EXPECT_EQ(2, list.filter.priority);
    ASSERT_TRUE(form->Choose(u"Priority", 0));
    EXPECT_EQ(-1, list.filter.priority);
    ASSERT_TRUE(form->EditText(u"MapId", u"1234"));
    EXPECT_EQ(1234, list.filter.mapId);
    const uint32_t before = list.filters;
    ASSERT_TRUE(form->EditText(u"MapId", u"1234"));  // unchanged: nothing sent
    EXPECT_EQ(before, list.filters);
    // Not a number, or too large: every map, never a wrapped or partial id.
    for (const char16_t* bad : {u"12x", u"-5", u"99999999999", u"2147483648"}) {
        ASSERT_TRUE(form->EditText(u"MapId", bad));
        EXPECT_EQ(-1, list.filter.mapId);
    }
    ASSERT_TRUE(form->EditText(u"MapId", u"2147483647"));
    EXPECT_EQ(2147483647, list.filter.mapId);
    ASSERT_TRUE(form->EditText(u"MapId", u""));
    EXPECT_EQ(-1, list.filter.mapId);
    ASSERT_TRUE(form->Choose(u"Area", 0));
    EXPECT_EQ(0, StrCmp(u"", list.filter.area));
    EXPECT_FALSE(form->Choose(u"Area", 29));
}

TEST_F(BugPanelTest, SelectedBugShowsItsTextsAndOpensItsPage) {
    WmmBugSetTrackerAddress("https://tracker.example/default.asp");
    const uint32_t id[2] = {42, 0};
    WmmBugSelect(id);
    const std::vector<std::u16string> labels = Labels();
    ASSERT_GE(labels.size(), 9u);
    EXPECT_EQ(u"Title", labels[0]);
    EXPECT_EQ(u"MapId 7", labels[5]);
    EXPECT_EQ(u"MapId 9", labels[6]);
    IPanelForm* form = WmmBugGetForm();
    EXPECT_FALSE(form->EditText(u"Title", u"changed"));  // read-only
    ASSERT_TRUE(form->Press(u"View In FogBugz"));
    EXPECT_EQ((std::vector<std::string>{"https://tracker.example/default.asp?42"}), s_opened);
    ASSERT_TRUE(form->Press(u"Teleport To Bug"));
    if (WMM_BUG_TELEPORT)
        EXPECT_FLOAT_NEAR((std::vector<float>{1, 2, 3}), s_teleported);
    else
        EXPECT_TRUE(s_teleported.empty());
}

TEST_F(BugPanelTest, TrackerAddressMustBeConfiguredAndWeb) {
    const uint32_t id[2] = {42, 0};
    WmmBugSelect(id);
    WmmBugGetForm()->Press(u"View In FogBugz");
    WmmBugSetTrackerAddress("file:///etc/passwd");
    WmmBugGetForm()->Press(u"View In FogBugz");
    EXPECT_TRUE(s_opened.empty());
    // A page address that does not fit is not cut short.
    WmmBugSetTrackerAddress(("https://t.example/" + std::string(236, 'a')).c_str());
    WmmBugGetForm()->Press(u"View In FogBugz");
    EXPECT_TRUE(s_opened.empty());
}

TEST_F(BugPanelTest, UnknownSelectionShowsOnlyTheFilter) {
    const uint32_t id[2] = {5, 0};
    WmmBugSelect(id);
    EXPECT_EQ((std::vector<std::u16string>{u"Priority", u"Area", u"Subarea", u"MapId"}), Labels());
    EXPECT_FALSE(WmmBugGetForm()->Press(u"Teleport To Bug"));
}

}  // namespace
