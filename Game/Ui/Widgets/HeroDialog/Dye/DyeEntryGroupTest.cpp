#include "Game/Ui/Widgets/HeroDialog/Dye/DyeEntryGroup.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Ui::DyeUi::EntryFromFrame;
using Ui::DyeUi::EntryGroupFromFrame;

// Colours by data id.
class CColors final : public Content::IContext {
public:
    // Registers itself as the content context for as long as it lives, so it has to exist before
    // code under test looks up a colour or the palette.
    CColors() { ContentContextSet(this); }
    ~CColors() override { ContentContextSet(nullptr); }
    // The returned pointer stays good while further colours are made: the vector may move its
    // unique_ptrs, but the colour itself stays where it was allocated.
    Content::CColorDef* Make(uint32_t id) {
        auto color = std::make_unique<Content::CColorDef>();
        color->m_header.m_contentType = Content::CColorDef::TYPE;
        color->m_DataId = id;
        m_colors.push_back(std::move(color));
        return m_colors.back().get();
    }
    // The dye palette with one entry per colour: its hue and set keys.
    void Sort(const Content::CColorDef* color, int32_t hue, int32_t set) {
        // Keys are added one colour at a time, and a colour that never passes through here has no
        // palette entry.
        auto entry = std::make_unique<Content::CColorPaletteEntry>();
        entry->m_Name.ptr = &color->m_header;
        entry->m_SortHue = hue;
        entry->m_SortSet = set;
        m_entryPointers.push_back(entry.get());
        m_entries.push_back(std::move(entry));
        m_palette.m_header.m_contentType = Content::CColorPaletteDef::TYPE;
        // Set again on every call, because push_back may have moved the pointer array and the
        // palette holds a plain pointer and count into it.
        m_palette.m_Color = {m_entryPointers.data(), static_cast<uint32_t>(m_entryPointers.size())};
    }
    const Content::IContentDef* FindByName(uint32_t type, const Content::NameKey& name) override {
        (void)name;
        // There is no palette until the first Sort, so tests that set no keys run without one. The
        // name is ignored, as a single palette is all this context can offer.
        return type == Content::CColorPaletteDef::TYPE && !m_entries.empty() ? &m_palette.m_header : nullptr;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        for (const auto& c : m_colors)
            if (type == Content::CColorDef::TYPE && c->m_DataId == dataId)
                return &c->m_header;
        // Palettes are not found by id, and an unknown id gives null.
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<Content::CColorDef>> m_colors;
    std::vector<std::unique_ptr<Content::CColorPaletteEntry>> m_entries;
    std::vector<const Content::CColorPaletteEntry*> m_entryPointers;
    Content::CColorPaletteDef m_palette = {};
};

// A dye manager whose player owns the dyes of the list.
class COwner final : public Ui::CManager {
public:
    // Dyes are pointers, so owning one means holding the same object, not an equal id.
    bool IsDyeUnlocked(Ui::Dye dye) const override { return std::find(owned.begin(), owned.end(), dye) != owned.end(); }
    uint32_t GetUnlockedDyes(Ui::Dye* out, uint32_t maxCount) const override {
        // Copies no more than the caller has room for; with six owned and room for four, the first
        // four are written and 4 is returned.
        const uint32_t n = std::min(maxCount, static_cast<uint32_t>(owned.size()));
        std::copy(owned.begin(), owned.begin() + n, out);
        return n;
    }
    std::vector<Ui::Dye> owned;
};

class DyeEntryGroupTest : public CtlTest::CFixture {
protected:
    // Makes twelve dyes with ids 10 to 21 and lets the player own the first six, 10 to 15.
    // m_dyes[6], id 16, is therefore the first one the player lacks.
    void SetUp() override {
        CFixture::SetUp();
        PrefResetForTest();
        PrefInit();
        UiSetDyeManager(&m_manager);
        for (uint32_t id = 10; id < 22; ++id)
            m_dyes.push_back(m_colors.Make(id));
        m_manager.owned.assign(m_dyes.begin(), m_dyes.begin() + 6);
    }
    // Frames go first, while the manager is still installed for their clean-up. The validity check
    // skips frames that have already gone.
    void TearDown() override {
        for (FrameId frame : m_frames)
            if (FrameIsValid(frame))
                FrameDestroy(frame);
        UiSetDyeManager(nullptr);
        PrefResetForTest();
        CFixture::TearDown();
    }
    // The child code comes from the number of frames made so far, so the first gets 40 and the
    // second 41, and two frames of one test never share a code.
    FrameId Make(FrameProc proc, uint32_t styles = 0x30) {
        m_frames.push_back(FrameCreate(parent, styles, static_cast<int32_t>(40 + m_frames.size()), proc, nullptr));
        return m_frames.back();
    }
    // Returns the swatches in the grid's own order, not in the order they were added, by stepping
    // from the first item to the next until the list gives no frame.
    static std::vector<FrameId> Swatches(FrameId group) {
        std::vector<FrameId> out;
        const FrameId grid = FrameGetChild(group, DYE_GROUP_CHILD_GRID);
        FrameId item = 0;
        int32_t code = 0;
        CtlFrameListGetRelatedItem(grid, CTL_FRAME_LIST_FIRST, 0, &item, &code);
        while (item) {
            out.push_back(item);
            // The code of the current item goes in by value and is overwritten with that of the
            // next one, which makes it the cursor of the walk.
            CtlFrameListGetRelatedItem(grid, CTL_FRAME_LIST_NEXT, code, &item, &code);
        }
        return out;
    }
    static std::vector<uint32_t> Ids(FrameId group) {
        std::vector<uint32_t> out;
        for (FrameId swatch : Swatches(group))
            out.push_back(EntryFromFrame(swatch)->GetDye()->GetDataId());
        return out;
    }
    // Sends just the release, with no press before it, since DyeRouteMouse acts on the button-up
    // message. In these tests button 0 picks the brush and button 2 toggles the favourite.
    static void Release(FrameId swatch, int32_t button) {
        FrameMouseMsg up = {button, 0, 1.0f, 1.0f, 1, 0, 0};
        Frame::FrSend(Frame::FrFind(swatch), FRAME_MSG_MOUSE_UP, &up, 0);
    }

    McTest::CRecordingMaterialCache m_cache;
    CColors m_colors;
    COwner m_manager;
    std::vector<Ui::Dye> m_dyes;
    std::vector<FrameId> m_frames;
};

// A side is 22 per swatch plus 1: seven give 7 * 22 + 1 = 155 wide, eleven give two rows and 2 *
// 22 + 1 = 45 high. An empty grid still has the full width of 221, with a height of 1.
TEST(DyeSwatchGridTest, TheGridIsTenSwatchesWide) {
    struct Case {
        uint32_t count;
        float width, height;
    };
    for (const Case& c : {Case{0, 221.0f, 1.0f}, Case{1, 23.0f, 23.0f}, Case{7, 155.0f, 23.0f},
                          Case{10, 221.0f, 23.0f}, Case{11, 221.0f, 45.0f}}) {
        SCOPED_TRACE(c.count);
        const Vec2 size = Ui::DyeUi::SwatchGridSize(c.count);
        EXPECT_FLOAT_NEAR(c.width, size.x);
        EXPECT_FLOAT_NEAR(c.height, size.y);
    }
}

// The unsorted style keeps the order of adding, so index 10 is sure to be the eleventh swatch
// added.
TEST_F(DyeEntryGroupTest, TheEleventhSwatchStartsTheNextRowAtTheLeft) {
    const FrameId group = Make(Ui::DyeUi::EntryGroupProc, 0x30 | DYE_GROUP_STYLE_UNSORTED);
    for (uint32_t i = 0; i < 11; ++i)
        EntryGroupFromFrame(group)->AddEntry(m_dyes[i]);
    const FrameId grid = FrameGetChild(group, DYE_GROUP_CHILD_GRID);
    const Vec2 size = FrameMeasureNativeSize(grid, {500.0f, 500.0f});
    EXPECT_FLOAT_NEAR(221.0f, size.x);
    EXPECT_FLOAT_NEAR(45.0f, size.y);
    // Rectangles mean nothing until a frame has run the layout. The width of 300 is well over the
    // 221 that ten swatches take.
    FrameSetPlacement(group, {0.0f, 0.0f}, {300.0f, 200.0f});
    ui.Frame();
    const std::vector<FrameId> swatches = Swatches(group);
    ASSERT_EQ(11u, swatches.size());
    const RectF g = FrameGetRect(grid);
    const RectF first = FrameGetRect(swatches[0]);
    const RectF tenth = FrameGetRect(swatches[9]);
    const RectF eleventh = FrameGetRect(swatches[10]);
    EXPECT_FLOAT_NEAR(21.0f, first.x1 - first.x0);
    EXPECT_FLOAT_NEAR(g.x0 + 1.0f, first.x0);
    // Nine steps of 22 after the 1 of border put the tenth swatch 199 from the grid's left edge.
    EXPECT_FLOAT_NEAR(g.x0 + 1.0f + 9.0f * 22.0f, tenth.x0);
    EXPECT_FLOAT_NEAR(first.x0, eleventh.x0);
    // y grows upward, so the second row's top edge is 22 less than the first row's.
    EXPECT_FLOAT_NEAR(first.y1 - 22.0f, eleventh.y1);
}

// The same dye may be in a group twice. From 10, 11, 10, 12 the first 10 goes and the later one
// keeps its place.
TEST_F(DyeEntryGroupTest, RemovingADyeTakesOnlyItsFirstSwatch) {
    const FrameId group = Make(Ui::DyeUi::EntryGroupProc, 0x30 | DYE_GROUP_STYLE_UNSORTED);
    Ui::DyeUi::IEntryGroup* entries = EntryGroupFromFrame(group);
    for (uint32_t i : {0u, 1u, 0u, 2u})
        entries->AddEntry(m_dyes[i]);
    entries->RemoveEntry(m_dyes[0]);
    EXPECT_EQ((std::vector<uint32_t>{11, 10, 12}), Ids(group));
    // Id 15 was never added, so removing it must leave the three swatches alone.
    entries->RemoveEntry(m_dyes[5]);
    EXPECT_EQ(3u, Ids(group).size());
}

// The favourites panel and the group are separate frames, so a click on a swatch in one has to
// show up in the other.
TEST_F(DyeEntryGroupTest, ClicksPaintWithTheDyeOrMarkItAsAFavourite) {
    const FrameId panel = Make(Ui::DyeUi::FavoritesProc);
    const FrameId favourites = FrameGetChild(panel, DYE_FAVORITES_CHILD_GROUP);
    EXPECT_NE(0u, FrameGetChild(panel, DYE_FAVORITES_CHILD_NOTE));
    const FrameId group = Make(Ui::DyeUi::EntryGroupProc, 0x30 | DYE_GROUP_STYLE_UNSORTED);
    // Seven swatches cover the six owned dyes and one locked dye, id 16, at index 6.
    for (uint32_t i = 0; i < 7; ++i)
        EntryGroupFromFrame(group)->AddEntry(m_dyes[i]);
    const std::vector<FrameId> swatches = Swatches(group);

    Release(swatches[3], 0);
    EXPECT_EQ(m_dyes[3], m_manager.GetSelectedDye());
    EXPECT_FALSE(Ui::DyeUi::EntryIsMarked(swatches[3]));

    // A dye the player lacks is refused.
    Release(swatches[6], 2);
    EXPECT_FALSE(Ui::DyeUi::EntryIsMarked(swatches[6]));
    EXPECT_TRUE(Ids(favourites).empty());

    for (uint32_t i = 0; i < 4; ++i)
        Release(swatches[i], 2);
    EXPECT_EQ((std::vector<uint32_t>{10, 11, 12, 13}), Ids(favourites));
    // The note is there only while the list is empty, so it must be gone once favourites exist.
    EXPECT_EQ(0u, FrameGetChild(panel, DYE_FAVORITES_CHILD_NOTE));
    // A fifth drops the oldest, which loses its mark.
    Release(swatches[4], 2);
    // With room for four, adding 14 pushes out 10, and the rest keep their order with the new one
    // last.
    EXPECT_EQ((std::vector<uint32_t>{11, 12, 13, 14}), Ids(favourites));
    EXPECT_FALSE(Ui::DyeUi::EntryIsMarked(swatches[0]));
    EXPECT_TRUE(Ui::DyeUi::EntryIsMarked(swatches[4]));

    // Taking them all out shows the note again.
    for (uint32_t i = 1; i < 5; ++i)
        Release(swatches[i], 2);
    // Indices 1 to 4 are the current favourites 11 to 14. Index 0 is left out because it was
    // already dropped, and a right click would add it again.
    EXPECT_TRUE(Ids(favourites).empty());
    EXPECT_FALSE(Ui::DyeUi::EntryIsMarked(swatches[1]));
    EXPECT_NE(0u, FrameGetChild(panel, DYE_FAVORITES_CHILD_NOTE));
}

TEST_F(DyeEntryGroupTest, TheTrayGroupsTheUnlockedDyesByKeyAndRegroupsOnAKindChange) {
    // Set keys put dyes 10 and 12 in group 2, 11 in group 0; 13's key is
    // beyond the sixteen groups and goes in the last one.
    const int32_t hue[] = {1500, 500, 1700, 7100};
    // The thousands of a key give the group: 2500 and 2100 fall in 2, 0 in 0, and 99999 would be
    // 99, which is held to 15. The hue keys work the same way, so 1500 falls in 1 and 7100 in 7.
    const int32_t set[] = {2500, 0, 2100, 99999};
    for (uint32_t i = 0; i < 4; ++i)
        m_colors.Sort(m_dyes[i], hue[i], set[i]);
    m_manager.owned.assign(m_dyes.begin(), m_dyes.begin() + 4);
    // The kind is set before the tray exists, so its first build already groups by set.
    m_manager.SetSortType(Ui::DYE_SORT_BY_SET);
    // Has to be listening before the tray is made, because the out-of-range group is logged while
    // the tray is being built.
    TestSupport::CLogLines log;
    const FrameId tray = Make(Ui::DyeUi::EntryTrayProc);
    EXPECT_EQ(16u, Ui::DyeUi::EntryTrayGetGroupCount(tray));
    EXPECT_TRUE(log.Has("group 99 of 16"));
    // A tray child's code is its group index; the child is a collapsible, and the swatch group is
    // the content inside it.
    auto group = [&](int32_t index) { return CtlCollapsibleGetContentFrame(FrameGetChild(tray, index)); };
    ASSERT_NE(0u, group(0));
    ASSERT_NE(0u, group(2));
    ASSERT_NE(0u, group(15));
    // A group without dyes gets no frame, although the count above still includes it.
    EXPECT_EQ(0u, FrameGetChild(tray, 1));
    EXPECT_EQ((std::vector<uint32_t>{12, 10}), Ids(group(2)));  // ascending keys
    EXPECT_EQ((std::vector<uint32_t>{11}), Ids(group(0)));
    FrameSetPlacement(tray, {0.0f, 0.0f}, {250.0f, 400.0f});
    ui.Frame();
    // Groups stack down in index order.
    EXPECT_GT(FrameGetRect(FrameGetChild(tray, 0)).y0, FrameGetRect(FrameGetChild(tray, 2)).y1 - 0.01f);
    EXPECT_GT(FrameGetRect(FrameGetChild(tray, 2)).y0, FrameGetRect(FrameGetChild(tray, 15)).y1 - 0.01f);

    // The hue kind: eight groups, rebuilt from scratch.
    m_manager.SetSortType(Ui::DYE_SORT_BY_HUE);
    EXPECT_EQ(8u, Ui::DyeUi::EntryTrayGetGroupCount(tray));
    EXPECT_EQ((std::vector<uint32_t>{11}), Ids(group(0)));
    EXPECT_EQ((std::vector<uint32_t>{10, 12}), Ids(group(1)));
    EXPECT_EQ((std::vector<uint32_t>{13}), Ids(group(7)));
    // Group 2 held two dyes under the set kind, so its absence shows that the old groups were
    // really taken down.
    EXPECT_EQ(0u, FrameGetChild(tray, 2));
}

// A swatch belongs after another only for a larger key; equal keys answer
// no both ways, so the grid keeps their order.
TEST_F(DyeEntryGroupTest, SwatchesOfEqualKeysKeepTheirOrder) {
    // Dyes 10 and 11 share the key 2500 and 12 has 2100, which gives one tied pair and one clear
    // order.
    m_colors.Sort(m_dyes[0], 0, 2500);
    m_colors.Sort(m_dyes[1], 0, 2500);
    m_colors.Sort(m_dyes[2], 0, 2100);
    m_manager.SetSortType(Ui::DYE_SORT_BY_SET);
    // Made without the unsorted style, so the keys decide the order.
    const FrameId group = Make(Ui::DyeUi::EntryGroupProc);
    for (uint32_t i = 0; i < 3; ++i)
        Ui::DyeUi::EntryGroupFromFrame(group)->AddEntry(m_dyes[i]);
    EXPECT_EQ(12u, Ids(group).front());  // the equal pair's order is the list's
    const std::vector<FrameId> swatches = Swatches(group);
    ASSERT_EQ(3u, swatches.size());
    EXPECT_EQ(0, Ui::DyeUi::SwatchOrder(swatches[1], swatches[2]));
    EXPECT_EQ(0, Ui::DyeUi::SwatchOrder(swatches[2], swatches[1]));
    // The swatch at index 0 is dye 12 with the smaller key, so a swatch of key 2500 sorts after it
    // and not the other way round.
    EXPECT_NE(0, Ui::DyeUi::SwatchOrder(swatches[1], swatches[0]));
    EXPECT_EQ(0, Ui::DyeUi::SwatchOrder(swatches[0], swatches[1]));
}

// With nothing owned even the first group is missing, and the tray takes no height in the view
// that scrolls it.
TEST_F(DyeEntryGroupTest, ATrayWithoutDyesHasNoGroupAndNoHeight) {
    m_manager.owned.clear();
    const FrameId tray = Make(Ui::DyeUi::EntryTrayProc);
    EXPECT_EQ(0u, FrameGetChild(tray, 0));
    EXPECT_FLOAT_NEAR(0.0f, FrameMeasureNativeSize(tray, {250.0f, 400.0f}).y);
}

// Hovering gives the swatch a child with code 0, and leaving takes that child away again.
TEST_F(DyeEntryGroupTest, HoveringASwatchNamesItsDyeAndDrawsItsFrame) {
    const FrameId group = Make(Ui::DyeUi::EntryGroupProc, 0x30 | DYE_GROUP_STYLE_UNSORTED);
    EntryGroupFromFrame(group)->AddEntry(m_dyes[0]);
    const FrameId swatch = Swatches(group)[0];
    // The frame system sends 1 on entering and 0 on leaving.
    Frame::FrSend(Frame::FrFind(swatch), FRAME_MSG_MOUSE_OVER, 1, 0);
    EXPECT_NE(0u, FrameGetChild(swatch, 0));
    Frame::FrSend(Frame::FrFind(swatch), FRAME_MSG_MOUSE_OVER, 0, 0);
    EXPECT_EQ(0u, FrameGetChild(swatch, 0));
}

}  // namespace
