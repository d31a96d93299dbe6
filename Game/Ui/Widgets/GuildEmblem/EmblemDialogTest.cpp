/*
 * Opens the emblem dialog inside a real dialog control and drives it with button notices, mouse
 * messages and layout or advance messages, then checks the dialog's state, the preview and what
 * reaches the guild. Fakes stand in for the emblem and guild contexts; they record texture
 * requests and sent emblems, and the dialog finds them through the global context setters, so
 * these must be set before Open. Random start values are predicted by replaying the generator from
 * the same seed. The preview tests build on the same fixture, adding a model file in memory that
 * has to be in place before the dialog opens.
 */
#include "Game/Ui/Widgets/GuildEmblem/EmblemDialog.h"

#include "Core/Common/PropContext.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"
#include "Game/Ui/Widgets/GuildEmblem/EmdGrid.h"
#include "Game/Ui/Widgets/GuildEmblem/EmdPreview.h"
#include "Services/File3/FileArchive.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using namespace Ui::EmblemDialog;

// Emblem lists and palette made by the test; texture requests are recorded.
class CEmblems final : public Emblem::IContext {
public:
    // Two backgrounds (40, 41), three foregrounds (50 to 52) and four colours. The differing
    // counts let a test tell which list an index or a thumbnail count came from.
    CEmblems() {
        for (int32_t id : {40, 41})
            AddImage(backgrounds, id);
        for (int32_t id : {50, 51, 52})
            AddImage(foregrounds, id);
        // Colours get ids 100 to 103 with hues 30, 20, 10 and 0, so sorting by hue shows them in
        // the reverse of creation order.
        for (uint32_t i = 0; i < 4; ++i)
            AddColor(100 + i, 30 - static_cast<int32_t>(i) * 10);
        // Comes last because the definitions take the vectors' data pointers, which adding further
        // items could move.
        Bind();
    }
    // Points the definitions at the vectors' current storage and sizes. A test that changes a
    // vector afterwards has to call this again, or the definition keeps the old pointer and count.
    void Bind() {
        backgroundList.m_header.m_contentType = Content::CEmblemImageListDef::TYPE;
        backgroundList.m_ImageList = {backgrounds.data(), static_cast<uint32_t>(backgrounds.size())};
        foregroundList.m_header.m_contentType = Content::CEmblemImageListDef::TYPE;
        foregroundList.m_ImageList = {foregrounds.data(), static_cast<uint32_t>(foregrounds.size())};
        palette.m_header.m_contentType = Content::CColorPaletteDef::TYPE;
        palette.m_Color = {entries.data(), static_cast<uint32_t>(entries.size())};
    }
    // The index is the order of creation, not the display order: Color(3) has id 103 yet is shown
    // first in the palette grid.
    const Content::CColorDef* Color(uint32_t index) const { return &colors[index]; }

    void Update(uint32_t) override {}
    const Content::CColorPaletteDef* GetColorPaletteDef() override { return &palette; }
    CIGrTexture* AcquireTexture(const Content::CEmblemImage* b, const Content::CEmblemImage* f, Emblem::ColorRefs c,
                                uint32_t flags) override {
        // The record holds both image ids, the id of the third colour alone (0 when it is null)
        // and the flags. Tests that watch colours through this string therefore have to change
        // slot 2.
        calls.push_back("acquire " + std::to_string(b->m_SequenceId) + " " + std::to_string(f->m_SequenceId) + " " +
                        std::to_string(c[2] ? c[2]->m_DataId : 0) + " " + std::to_string(flags));
        if (!makeTextures)
            return nullptr;
        // The first byte is the number of requests so far, so textures from successive requests
        // differ in content.
        const uint8_t colour[4] = {static_cast<uint8_t>(calls.size()), 0, 0, 255};
        return GrBuildColorTextureDefault(colour);
    }
    CIGrTexture* CreateBackgroundTexture(const Content::CEmblemImage*, Emblem::ColorRefs, uint32_t) override {
        // Counted even when no texture is made, so tests can measure redraws without turning
        // makeThumbnails on.
        ++backgroundThumbnails;
        return Thumbnail();
    }
    CIGrTexture* CreateForegroundTexture(const Content::CEmblemImage*, Emblem::ColorRefs, uint32_t) override {
        ++foregroundThumbnails;
        return Thumbnail();
    }
    void ReleaseAll() override {}
    void Shutdown() override {}
    const Content::CEmblemImage* GetBackgroundById(uint16_t) override { return nullptr; }
    const Content::CEmblemImageListDef* GetBackgroundListDef() override { return &backgroundList; }
    const Content::CEmblemImage* GetForegroundById(uint16_t) override { return nullptr; }
    const Content::CEmblemImageListDef* GetForegroundListDef() override { return &foregroundList; }

    std::vector<const Content::CEmblemImage*> backgrounds, foregrounds;
    std::vector<const Content::CColorPaletteEntry*> entries;
    Content::CEmblemImageListDef backgroundList = {}, foregroundList = {};
    Content::CColorPaletteDef palette = {};
    std::vector<std::string> calls;
    bool makeTextures = false;
    uint32_t backgroundThumbnails = 0, foregroundThumbnails = 0;

    bool makeThumbnails = false;

private:
    // Null unless makeThumbnails is set. A thumbnail button without a texture draws nothing at
    // all, so drawing tests need the switch on before the dialog opens.
    CIGrTexture* Thumbnail() const {
        const uint8_t colour[4] = {0, 128, 0, 255};
        return makeThumbnails ? GrBuildColorTextureDefault(colour) : nullptr;
    }
    void AddImage(std::vector<const Content::CEmblemImage*>& list, int32_t id) {
        Content::CEmblemImage& image = images.emplace_back();
        image.m_SequenceId = id;
        list.push_back(&image);
    }
    // The palette entry refers to the colour by the address of its header, and the palette grid
    // casts that back to the colour definition.
    void AddColor(uint32_t id, int32_t hue) {
        Content::CColorDef& color = colors.emplace_back();
        color.m_header.m_contentType = Content::CColorDef::TYPE;
        color.m_DataId = id;
        Content::CColorPaletteEntry& entry = paletteEntries.emplace_back();
        entry.m_Name = {&color.m_header, 0};
        entry.m_SortHue = hue;
        entries.push_back(&entry);
    }
    // Deques because their emplace_back leaves references to existing elements valid; the lists
    // and palette entries keep raw pointers into these containers.
    std::deque<Content::CEmblemImage> images;
    std::deque<Content::CColorDef> colors;
    std::deque<Content::CColorPaletteEntry> paletteEntries;
};

// A guild emblem with settable fields. The background alone decides whether there is an emblem, so
// a default one counts as none and the dialog starts from random values.
class CEmblem final : public GuildClient::IEmblem {
public:
    const Content::CEmblemImage* GetBackground() const override { return background; }
    const Content::CColorDef* const* GetColors() const override { return colors; }
    uint32_t GetFlags() const override { return flags; }
    const Content::CEmblemImage* GetForeground() const override { return foreground; }
    bool HasEmblem() const override { return background != nullptr; }
    const Content::CEmblemImage* background = nullptr;
    const Content::CEmblemImage* foreground = nullptr;
    const Content::CColorDef* colors[3] = {};
    uint32_t flags = 0;
};

class CGuild final : public GuildClient::IGuild {
public:
    const GuildClient::IEmblem* GetEmblem() const override { return &emblem; }
    GuildClient::IEmblem* GetEmblem() override { return &emblem; }
    // Records background, foreground, the three colours and the flags in that order. The stored
    // emblem is left as it was, so a sent emblem does not feed back into the dialog.
    void SetEmblem(uint32_t background, uint32_t foreground, const uint32_t c[3], uint32_t flags) override {
        sent.push_back({background, foreground, c[0], c[1], c[2], flags});
    }
    CEmblem emblem;
    std::vector<std::vector<uint32_t>> sent;
};

class CGuilds final : public GuildClient::IContext {
public:
    // Answers for guildId alone, and then with whatever guild holds. Setting guild to null makes
    // the player's guild vanish while the player keeps its id.
    GuildClient::IGuild* FindGuild(const Guid& id) override { return !GuidNotEqual(id, guildId) ? guild : nullptr; }
    const GuildClient::IGuild* FindGuild(const Guid& id) const override { return !GuidNotEqual(id, guildId) ? guild : nullptr; }
    // Differs from the empty Guid that a test gives to a player of no guild.
    Guid guildId = {7, 0, 0, {}};
    GuildClient::IGuild* guild = nullptr;
};

// Fixture with a controlled player in a guild that has no emblem yet. Tests fill in m_guild or
// m_emblems first and then call Open, since the dialog takes its start values while it is created.
class EmblemDialogTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        EmblemContextSet(&m_emblems);
        m_guilds.guild = &m_guild;
        GuildClientContextSet(&m_guilds);
        m_player = m_chars->PlayerCreate(2, u"Ann", Guid{});
        // The player gets its guild id before becoming the controlled player, so the guild can
        // already be found when a dialog opens.
        m_player->SetGuildGuid(m_guilds.guildId);
        m_chars->SetControlledPlayer(m_player);
    }
    // The dialog goes first, while the contexts its frames use are still set. The validity check
    // covers a dialog that has closed itself, and the null check one that the test destroyed.
    void TearDown() override {
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        GuildClientContextSet(nullptr);
        EmblemContextSet(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    // The emblem editor is the page inside the dialog control, so m_dialog is the frame to destroy
    // while child lookups start from m_page.
    CEmblemDialogFrame* Open() {
        m_dialog = CtlDialogCreate(parent, 0x904, 10, 0, &EmblemDialogProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        return CEmblemDialogFrame::FromFrameId(m_page);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(m_page, code); }
    FrameId Preview(int32_t code) const { return FrameGetChild(Child(EMBLEM_DIALOG_CHILD_PREVIEW), code); }
    // Notifies the button's parent directly instead of sending mouse input, so it can also be used
    // on a button that is disabled.
    void Click(FrameId button) { FrameNotifyParent(button, CTL_BTN_NOTIFY_CLICKED, 0, nullptr); }
    CEmblemGrid* Grid(int32_t code) const { return CEmblemGrid::FromFrameId(Child(code)); }

    DlgTest::CPrefScope m_prefs;
    CharTest::CContextScope m_chars;
    CEmblems m_emblems;
    CGuild m_guild;
    CGuilds m_guilds;
    CharClient::CPlayer* m_player = nullptr;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

// A page that does nothing of its own, used to measure how many random numbers the surrounding
// dialog control takes.
int32_t PlainPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

TEST_F(EmblemDialogTest, GuildWithoutAnEmblemStartsFromASeededRandomEmblem) {
    // The draws a dialog control makes for itself come before the page's.
    RandomSeed(1234);
    // After this dialog has made its own draws, the next value marks the place in the sequence
    // where a page would begin drawing.
    FrameDestroy(CtlDialogCreate(parent, 0x904, 11, 0, &PlainPageProc, nullptr));
    const uint32_t next = RandomNext();
    RandomSeed(1234);
    // Replays the sequence until the marker turns up. If the control makes three draws, three
    // values differ and the fourth matches, so own becomes 3. The bound of 100 turns a marker that
    // is never found into a failure instead of an endless loop.
    uint32_t own = 0;
    while (RandomNext() != next && own < 100)
        ++own;
    ASSERT_LT(own, 100u);
    RandomSeed(1234);
    for (uint32_t i = 0; i < own; ++i)
        RandomNext();
    // The order is part of the check: background out of 2, foreground out of 3, then colours 0, 1
    // and 2 out of 4 each. Declarators in one declaration are evaluated left to right, so the
    // draws happen as written.
    const uint32_t background = RandomNext() % 2, foreground = RandomNext() % 3;
    const uint32_t c0 = RandomNext() % 4, c1 = RandomNext() % 4, c2 = RandomNext() % 4;
    RandomSeed(1234);
    CEmblemDialogFrame* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const EmblemState& state = dialog->GetState();
    EXPECT_EQ(state.backgroundIndex, background);
    EXPECT_EQ(state.foregroundIndex, foreground);
    // The random number indexes the palette in its own order, not in the hue order of the palette
    // grid.
    EXPECT_EQ(state.colors[0], m_emblems.Color(c0));
    EXPECT_EQ(state.colors[1], m_emblems.Color(c1));
    EXPECT_EQ(state.colors[2], m_emblems.Color(c2));
    EXPECT_EQ(state.flags, 0u);
    EXPECT_TRUE(dialog->CanApply());
    // Both grids show a thumbnail per image.
    EXPECT_EQ(m_emblems.backgroundThumbnails, 2u);
    // Exactly one per image also shows that opening fills each grid once and not repeatedly.
    EXPECT_EQ(m_emblems.foregroundThumbnails, 3u);
}

// The state holds list positions (1 and 2), while apply sends the ids found there (41 and 52) and
// the colours' ids (103, 100, 102).
TEST_F(EmblemDialogTest, GuildWithAnEmblemStartsFromItAndApplySendsIdsAndFlags) {
    m_guild.emblem.background = m_emblems.backgrounds[1];
    m_guild.emblem.foreground = m_emblems.foregrounds[2];
    m_guild.emblem.colors[0] = m_emblems.Color(3);
    m_guild.emblem.colors[1] = m_emblems.Color(0);
    m_guild.emblem.colors[2] = m_emblems.Color(2);
    m_guild.emblem.flags = 5;
    CEmblemDialogFrame* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetState().backgroundIndex, 1u);
    EXPECT_EQ(dialog->GetState().foregroundIndex, 2u);
    EXPECT_EQ(dialog->GetState().flags, 5u);
    // The preview shows the emblem composed with the extra flag.
    ASSERT_FALSE(m_emblems.calls.empty());
    // 102 is the id of the third colour. The flags are 5 with 16 added, giving 21; that extra bit
    // is for the preview, as the state keeps 5 and apply sends 5.
    EXPECT_EQ(m_emblems.calls.back(), "acquire 41 52 102 21");
    Click(Child(EMBLEM_DIALOG_CHILD_APPLY));
    // A second click sends the same emblem again, which shows that apply neither closes the dialog
    // nor changes its state.
    Click(Child(EMBLEM_DIALOG_CHILD_APPLY));
    const std::vector<uint32_t> sent = {41, 52, 103, 100, 102, 5};
    EXPECT_EQ(m_guild.sent, (std::vector<std::vector<uint32_t>>{sent, sent}));
    EXPECT_TRUE(FrameIsValid(m_dialog));
    // Once the player represents no guild, apply sends nothing.
    m_guilds.guild = nullptr;
    // The dialog is not told of the change, so this passes because the guild is looked up again at
    // the time of the click.
    Click(Child(EMBLEM_DIALOG_CHILD_APPLY));
    EXPECT_EQ(m_guild.sent.size(), 2u);
}

// Without a guild emblem the flags start at 0. The steps build up 1, 3, 7 and 15; pressing the
// button of bit 2 again gives 13, and once more returns to 15.
TEST_F(EmblemDialogTest, FlagButtonsToggleTheirBitsAndTwiceRestores) {
    CEmblemDialogFrame* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const struct {
        int32_t button;
        uint32_t flags;
    } steps[] = {{EMBLEM_PREVIEW_CHILD_FLAG_1, 1}, {EMBLEM_PREVIEW_CHILD_FLAG_2, 3}, {EMBLEM_PREVIEW_CHILD_FLAG_4, 7},
                 {EMBLEM_PREVIEW_CHILD_FLAG_8, 15}, {EMBLEM_PREVIEW_CHILD_FLAG_2, 13}, {EMBLEM_PREVIEW_CHILD_FLAG_2, 15}};
    for (const auto& step : steps) {
        Click(Preview(step.button));
        EXPECT_EQ(dialog->GetState().flags, step.flags) << step.button;
    }
}

// Opened for a player of no guild (the server may ask for the editor at any
// time), the dialog logs, closes and lays nothing out.
TEST_F(EmblemDialogTest, APlayerOfNoGuildGetsNoEditor) {
    // The empty id matches no guild in the fake context, so the lookup fails although the player
    // itself exists.
    m_player->SetGuildGuid(Guid{});
    // Starts capturing before Open, because the message is logged while the dialog is being
    // created.
    TestSupport::CLogLines log;
    Open();
    // The dialog wipes out over a few frames.
    for (int frame = 0; frame < 600 && FrameIsValid(m_dialog); ++frame)
        Frame();
    EXPECT_TRUE(log.Has("opened without a player in a guild", LOG_ERROR));
    // The frame loop stops after 600 rounds, so a dialog that never closes fails here rather than
    // hanging the run.
    EXPECT_FALSE(FrameIsValid(m_dialog));
    EXPECT_TRUE(m_guild.sent.empty());
}

// The palette alone is emptied while both image lists stay filled, so one empty list out of the
// three is enough to turn apply off.
TEST_F(EmblemDialogTest, AnEmptyListLeavesNoRandomStateAndApplyOff) {
    m_emblems.entries.clear();
    m_emblems.Bind();
    TestSupport::CLogLines log;
    CEmblemDialogFrame* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(log.Has("emblem list is empty"));
    EXPECT_FALSE(dialog->CanApply());
    EXPECT_FALSE(FrameIsEnabled(Child(EMBLEM_DIALOG_CHILD_APPLY)));
    // The notice does not depend on mouse input, so this goes beyond the disabled look of the
    // button and checks that nothing is sent.
    Click(Child(EMBLEM_DIALOG_CHILD_APPLY));
    EXPECT_TRUE(m_guild.sent.empty());
}

TEST_F(EmblemDialogTest, PressingAThumbnailSelectsOnlyItInItsGrid) {
    CEmblemDialogFrame* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The foreground was chosen at random on opening, so its value is kept for comparison instead
    // of being assumed.
    const uint32_t foreground = dialog->GetState().foregroundIndex;
    Ui::CCtlSelectionGrid* grid = Grid(EMBLEM_DIALOG_CHILD_BACKGROUNDS)->Grid();
    FrameMouseMsg press = {0, 0, 5, 5, 1, 1, 0};
    // Element 1 is the second background. The press passes from the button to its grid and on to
    // the dialog within this call, so the state can be checked right after it.
    Send(grid->GetElement(1), FRAME_MSG_MOUSE_DOWN, &press);
    EXPECT_EQ(dialog->GetState().backgroundIndex, 1u);
    EXPECT_EQ(dialog->GetState().foregroundIndex, foreground);
    // The wipe's target state changes on the press itself; the advance messages merely move the
    // animation, so no frame has to run first.
    EXPECT_EQ(CEmblemButton::FromFrameId(grid->GetElement(1))->GetSelectionWipe().GetState(), WIPE_STATE_IN);
    EXPECT_NE(CEmblemButton::FromFrameId(grid->GetElement(0))->GetSelectionWipe().GetState(), WIPE_STATE_IN);
    // Going back to the first thumbnail checks the other direction: the one selected before has to
    // lose its mark.
    Send(grid->GetElement(0), FRAME_MSG_MOUSE_DOWN, &press);
    EXPECT_EQ(dialog->GetState().backgroundIndex, 0u);
    EXPECT_NE(CEmblemButton::FromFrameId(grid->GetElement(1))->GetSelectionWipe().GetState(), WIPE_STATE_IN);
}

// A thumbnail's selection and hover frames are wiped in and out through
// their masks.
TEST_F(EmblemDialogTest, AThumbnailDrawsItsSelectionAndHoverFramesThroughTheirWipeMasks) {
    // Set before opening, since the buttons get their textures then and draw no frames without
    // one.
    m_emblems.makeThumbnails = true;
    ui.gr.m_acceptForeignTextures = true;
    McTest::CRecordingMaterialCache cache;
    ASSERT_NE(Open(), nullptr);
    const FrameId button = Grid(EMBLEM_DIALOG_CHILD_BACKGROUNDS)->Grid()->GetElement(0);
    ASSERT_NE(CEmblemButton::FromFrameId(button)->GetThumbnail(), nullptr);
    // Drops the requests made while opening, so that the ones found below come from the single
    // build message.
    cache.requests.clear();
    FrameBuildContentRec rec = {64.0f, 64.0f, {0.0f, 0.0f, 64.0f, 64.0f}, 0, 0};
    Send(button, FRAME_MSG_BUILD_CONTENT, &rec);
    // Looks for a wipe request whose first file is the art and whose second is its mask; the
    // reverse order does not count.
    auto wiped = [&cache](uint32_t art, uint32_t mask) {
        for (const auto& r : cache.requests)
            if (r.shader == UI_SHADER_WIPE && r.files.size() >= 2 && r.files[0] == cache.IdPath(art) &&
                r.files[1] == cache.IdPath(mask))
                return true;
        return false;
    };
    EXPECT_TRUE(wiped(193582, 193581)) << "selection";
    // The pointer was never over the button, yet the hover frame is requested as well: both frames
    // are drawn on every build and the wipe values decide how much of them shows.
    EXPECT_TRUE(wiped(193580, 193579)) << "hover";
    // The content goes with the dialog while the cache that made it lives.
    FrameDestroy(m_dialog);
    // Keeps TearDown from looking at a frame that is already gone.
    m_dialog = 0;
}

TEST_F(EmblemDialogTest, PickingAPaletteColourChangesTheActiveSlotAndRedrawsTheGrids) {
    CEmblemDialogFrame* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    auto* picker = CEmblemColorPicker::FromFrameId(Child(EMBLEM_DIALOG_CHILD_COLORS));
    ASSERT_NE(picker, nullptr);
    auto* palette = CColorPickerGrid::FromFrameId(picker->GetPaletteGrid());
    ASSERT_NE(palette, nullptr);
    // Display order follows the ordering value: the last palette entry first.
    ASSERT_EQ(palette->GetEntryCount(), 4u);
    EXPECT_EQ(palette->GetEntryColor(0), m_emblems.Color(3));
    EXPECT_EQ(palette->GetEntryColor(3), m_emblems.Color(0));

    // Slots 0 and 1 hold random colours, so they are saved to prove that a pick leaves them alone.
    const EmblemState before = dialog->GetState();
    FrameMouseMsg press = {0, 0, 5, 5, 1, 1, 0};
    // Pressing a slot swatch makes it the active one; the palette pick below then goes to slot 2
    // instead of slot 0.
    Send(FrameGetChild(picker->ThisFrame(), COLOR_PICKER_CHILD_FIRST_SLOT + 2), FRAME_MSG_MOUSE_DOWN, &press);
    EXPECT_EQ(picker->GetActiveSlot(), 2u);
    // Taken after the slot press, so the difference below belongs to the palette pick alone.
    const uint32_t thumbnails = m_emblems.backgroundThumbnails + m_emblems.foregroundThumbnails;
    // Display position 1 holds the second-lowest hue, 10, which is Color(2) with id 102.
    Send(FrameGetChild(palette->ThisFrame(), COLOR_PICKER_GRID_FIRST_SWATCH + 1), FRAME_MSG_MOUSE_DOWN, &press);
    EXPECT_EQ(dialog->GetState().colors[2], m_emblems.Color(2));
    EXPECT_EQ(dialog->GetState().colors[0], before.colors[0]);
    EXPECT_EQ(dialog->GetState().colors[1], before.colors[1]);
    // Five more thumbnails are the 2 backgrounds and 3 foregrounds, each drawn once again in the
    // new colours.
    EXPECT_EQ(m_emblems.backgroundThumbnails + m_emblems.foregroundThumbnails, thumbnails + 5);
}

TEST_F(EmblemDialogTest, PaletteGridLaysOutColumnsOnlyPastTwoSwatches) {
    Open();
    auto* picker = CEmblemColorPicker::FromFrameId(Child(EMBLEM_DIALOG_CHILD_COLORS));
    const FrameId grid = picker->GetPaletteGrid();
    const FrameId swatch = FrameGetChild(grid, COLOR_PICKER_GRID_FIRST_SWATCH + 3);
    const RectF before = FrameGetRect(swatch);
    // 64 is exactly two swatches of 32. The layout needs more than that, so it returns early and
    // the swatch keeps the place it had.
    FrameLayoutRec narrow = {64.0f, 200.0f, {0.0f, 0.0f, 64.0f, 200.0f}};
    Send(grid, FRAME_MSG_LAYOUT, &narrow);
    EXPECT_TRUE(FrameRectsEqual(FrameGetRect(swatch), before));
    // 100 wide: ceil(100 / 32) - 1 = 3 columns, 2 from the left; entry 3 is
    // row 1, column 0.
    FrameLayoutRec wide = {100.0f, 200.0f, {0.0f, 0.0f, 100.0f, 200.0f}};
    Send(grid, FRAME_MSG_LAYOUT, &wide);
    FramePlacement placement = {};
    FrameGetPlacement(swatch, &placement);
    EXPECT_FLOAT_NEAR(placement.left, 2.0f);
    // Rows count down from the top edge at 200: row 1 ends two swatches below it, so its bottom is
    // at 136.
    EXPECT_FLOAT_NEAR(placement.bottom, 200.0f - 64.0f);
}

// Adds a graphics device and a model held in memory. The inherited TearDown destroys the dialog
// before these members go, so the preview never outlives what it draws with.
class EmblemPreviewTest : public EmblemDialogTest {
protected:
    void SetUp() override {
        EmblemDialogTest::SetUp();
        wchar path[FILE_ID_PATH_CHARS];
        ASSERT_TRUE(FileMakeIdPath(EMBLEM_MODEL_KIND_TABLE[3].modelFileId, path));
        // Stored under the path that kind 3 resolves to, so SetModelKind(3) can load a model
        // without game archives.
        m_assets.Put(path, ModelTest::QuadModelFile());
        Open();
    }
    CEmblemPreviewImg* Picture() const {
        return CEmblemPreviewImg::FromFrameId(Preview(EMBLEM_PREVIEW_CHILD_PICTURE));
    }
    // Sends the picture an advance message directly, so one call is one tick for it and the render
    // count can be compared exactly.
    void Tick() {
        const float times[2] = {0.1f, 0.1f};
        Send(Picture()->ThisFrame(), FRAME_MSG_ADVANCE, times);
    }

    CGrTestDevice m_device;
    ModelTest::CMemoryAssets m_assets;
};

TEST_F(EmblemPreviewTest, FlatKindRendersNothingAndAModelKindRendersEachTick) {
    CEmblemPreviewImg* picture = Picture();
    ASSERT_NE(picture, nullptr);
    // The preview starts with the flat kind, which has no model, so a tick leaves the count at
    // zero.
    Tick();
    EXPECT_EQ(picture->GetRenderCount(), 0u);
    picture->SetModelKind(3);
    const NModel::CModel* model = picture->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(picture->GetRenderTexture(), nullptr);
    Tick();
    Tick();
    EXPECT_EQ(picture->GetRenderCount(), 2u);
    // Choosing the kind already shown must keep the same model object rather than load it again.
    picture->SetModelKind(3);
    EXPECT_EQ(picture->GetModel(), model);
    picture->SetModelKind(0);
    EXPECT_EQ(picture->GetModel(), nullptr);
    EXPECT_EQ(picture->GetRenderTexture(), nullptr);
    Tick();
    // Leaving the model kind drops the model and its render target but not the counter, which
    // stays at 2.
    EXPECT_EQ(picture->GetRenderCount(), 2u);
}

TEST_F(EmblemPreviewTest, ColourChangeRebindsTheNewEmblemToTheShownModelAtOnce) {
    // The dialog opened in SetUp while textures were still off, so the preview has none yet. The
    // first colour change below asks for the emblem again and gets a real one.
    m_emblems.makeTextures = true;
    auto* dialog = CEmblemDialogFrame::FromFrameId(m_page);
    dialog->OnColorChanged(m_emblems.Color(0), 2);
    Picture()->SetModelKind(3);
    const uint64_t slot = TokenFromString(u"Emblem");
    // The lookup hands back a reference that has to be released. After that the pointer serves for
    // comparison only and is not dereferenced.
    auto bound = [&] {
        CIGrTexture* texture = Picture()->GetModel()->FindBlitTexture(slot);
        if (texture)
            texture->Release();
        return texture;
    };
    ASSERT_NE(Picture()->GetEmblemTexture(), nullptr);
    EXPECT_EQ(bound(), Picture()->GetEmblemTexture());
    const CIGrTexture* old = Picture()->GetEmblemTexture();
    const size_t before = m_emblems.calls.size();
    dialog->OnColorChanged(m_emblems.Color(1), 2);
    // One colour change asks for exactly one new emblem texture.
    ASSERT_EQ(m_emblems.calls.size(), before + 1);
    // Slot 2 is the colour that the record shows, and Color(1) has id 101. The spaces keep the
    // number from matching inside a longer one.
    EXPECT_NE(m_emblems.calls.back().find(" 101 "), std::string::npos);
    EXPECT_NE(Picture()->GetEmblemTexture(), old);
    // No tick runs between the change and this check, so the model has to receive the new texture
    // inside OnColorChanged itself.
    EXPECT_EQ(bound(), Picture()->GetEmblemTexture());
}

}  // namespace
