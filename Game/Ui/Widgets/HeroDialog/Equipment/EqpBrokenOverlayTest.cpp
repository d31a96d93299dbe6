/*
 * Drives the damaged-equipment warning against a fake inventory and checks what the player would
 * see: the frame's visibility, its art, the tooltip texts, the chat lines and the click. Item
 * states are changed through the fixture's SetState, which tells the inventory as an item would;
 * the inventory passes the change to the overlay, and the tests read the result from the frames
 * and from recording fakes for chat, materials and dialog commands. Combat changes are fed
 * straight into the overlay's character interface. The overlay has to exist before a change for
 * that change to be seen as an event; otherwise its creation must pick up the state already there.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpBrokenOverlay.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/View/ViewTestSupport.h"
#include "Game/Item/ItemConst.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/DialogManager/DialogMgrTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The two states that need attention are fully opaque (alpha 0xFF); intact and empty pieces are
// drawn with alpha 0xCC, about 80 percent.
TEST(EqpBrokenOverlay, EachStateHasItsTint) {
    EXPECT_EQ(0xFFB20000u, EqpArmorTint(EQP_DURABILITY_BROKEN));
    EXPECT_EQ(0xFFFFAE00u, EqpArmorTint(EQP_DURABILITY_DAMAGED));
    EXPECT_EQ(0xCC41C448u, EqpArmorTint(EQP_DURABILITY_INTACT));
    EXPECT_EQ(0xCC808080u, EqpArmorTint(EQP_DURABILITY_EMPTY));
}

// The chat lines posted to channels.
class CChannelChat final : public ViewTest::CFakeChat {
public:
    // The text is copied into a string, so a line can still be compared after the caller's buffer
    // is gone.
    void AddChannelText(uint32_t channel, const wchar* text) override { lines.emplace_back(channel, text); }
    std::vector<std::pair<uint32_t, std::u16string>> lines;
};

// Puts a recording chat behind the global chat context for the length of a test. The context holds
// a plain pointer to m_chat, so it must be cleared before the fixture dies.
class EqpBrokenOverlayTest : public DlgTest::CInventoryFixture {
protected:
    void SetUp() override {
        CInventoryFixture::SetUp();
        ChatClientContextSet(&m_chat);
    }
    void TearDown() override {
        // The base goes down first, while the chat context is still set, so whatever it tears down
        // can still reach m_chat.
        CInventoryFixture::TearDown();
        ChatClientContextSet(nullptr);
    }
    // The item's durability changes as the server reports it.
    void SetState(CharTest::CFakeItem* item, uint32_t state) {
        // The new state is stored before the notification, so a listener that reads the item back
        // sees the same state as the one it is told. The old state has to be saved first, as the
        // notification carries both.
        const uint32_t old = item->rentalState;
        item->rentalState = state;
        static_cast<ItemClient::IItemNotify*>(m_inventory)->OnItemRentalStateChanged(item, old, state);
    }
    // The control's coded text, or an empty string when the frame is no text control or holds no
    // text; an empty array's pointer is never read.
    std::u16string Coded(FrameId text) const {
        TFArray<wchar> coded;
        if (auto* control = CtlText::CCtlText::FromFrameId(text))
            control->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    McTest::CRecordingMaterialCache m_materials;
    DlgTest::CPrefScope m_prefs;
    CChannelChat m_chat;
};

TEST_F(EqpBrokenOverlayTest, IntactArmourHidesTheWarningAndEmptySlotsCountAsEmpty) {
    // Slot 2 is piece 1 in outfit 0, so piece 1 reads as intact while piece 2, whose slot 3 holds
    // nothing, reads as empty.
    ASSERT_TRUE(m_inventory->EquipItem(NewItem(80, m_defs.Armor(1, 0)), 2));
    EXPECT_EQ(EQP_DURABILITY_INTACT, EqpArmorState(m_inventory, 1));
    EXPECT_EQ(EQP_DURABILITY_EMPTY, EqpArmorState(m_inventory, 2));
    EXPECT_FALSE(EqpAnyArmorIn(m_inventory, EQP_DURABILITY_DAMAGED));
    m_dialog = FrameCreate(parent, 0x10, 9, &Ui::Equipment::CBrokenOverlay::Proc, nullptr);
    EXPECT_FALSE(FrameIsShown(m_dialog));
    // The tooltip names the damaged state when nothing is broken.
    const FrameId tooltip = FrameCreate(parent, 0x10, 8, EqpBrokenTooltipProc, nullptr);
    TFArray<wchar> coded;
    if (auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(tooltip, EQP_TOOLTIP_CHILD_TITLE)))
        text->GetCodedText(&coded);
    // An assertion that stops the test, since the next line reads the array's pointer.
    ASSERT_NE(0u, coded.Count());
    EXPECT_EQ(std::u16string(TextEncodeId(45058)), std::u16string(coded.Ptr()));
    EXPECT_NE(0u, FrameGetChild(tooltip, EQP_TOOLTIP_CHILD_FIGURE));
    FrameDestroy(tooltip);
}

TEST_F(EqpBrokenOverlayTest, DamagedAndBrokenPiecesShowTheirArtTextsAndChatLines) {
    CharTest::CFakeItem* helm = NewItem(81, m_defs.Armor(2, 0));
    const std::u16string name = TextEncodeId(777);
    helm->name = name.c_str();
    ASSERT_TRUE(m_inventory->EquipItem(helm, 2));
    m_dialog = FrameCreate(parent, 0x10, 9, &Ui::Equipment::CBrokenOverlay::Proc, nullptr);
    FrameSetPlacement(m_dialog, {0, 0}, {37, 37});
    EXPECT_FALSE(FrameIsShown(m_dialog));

    // The steps run in order on one item, so each is a transition from the one before: intact to
    // damaged, damaged to broken, broken back to intact. An art of 0 leaves the art unchecked.
    const struct {
        uint32_t state;
        bool shown;
        uint32_t art;
        uint32_t title, body;
        uint32_t chatText;  // 0: no line
    } steps[] = {
        {EQP_DURABILITY_DAMAGED, true, 356737, 45058, 45307, 49544},
        {EQP_DURABILITY_BROKEN, true, 356736, 45432, 45469, 49632},
        {EQP_DURABILITY_INTACT, false, 0, 45058, 45307, 0},
    };
    for (const auto& step : steps) {
        // Both recorders are emptied before the change, so the counts below belong to this step
        // alone.
        m_chat.lines.clear();
        m_materials.requests.clear();
        SetState(helm, step.state);
        EXPECT_EQ(FrameIsShown(m_dialog), step.shown) << step.state;
        // Visibility changes within the notification, but the art is only looked for after a frame
        // has run.
        ui.Frame();
        if (step.art) {
            EXPECT_EQ(m_materials.Count(step.art, 1), 1u) << step.state;
        }
        // The tooltip is made anew in each step, so it is its creation that has to read the
        // current state.
        const FrameId tooltip = FrameCreate(parent, 0x10, 8, EqpBrokenTooltipProc, nullptr);
        EXPECT_EQ(Coded(FrameGetChild(tooltip, EQP_TOOLTIP_CHILD_TITLE)), TextEncodeId(step.title)) << step.state;
        EXPECT_EQ(Coded(FrameGetChild(tooltip, EQP_TOOLTIP_CHILD_BODY)), TextEncodeId(step.body)) << step.state;
        FrameDestroy(tooltip);
        if (!step.chatText) {
            EXPECT_TRUE(m_chat.lines.empty()) << step.state;
            continue;
        }
        // Exactly one line per change; the test must stop here otherwise, as the first line is
        // read next.
        ASSERT_EQ(m_chat.lines.size(), 1u) << step.state;
        EXPECT_EQ(m_chat.lines[0].first, 7u);
        EXPECT_EQ(m_chat.lines[0].second, TextEncodeIdArgs(step.chatText, {TextParamString(13, name.c_str())}));
    }
}

// Each armour piece is read from the slot the active outfit wears it in:
// pieces 0 to 6 are slots 1 to 7 in outfit 0 and 41 to 47 in outfit 2.
TEST_F(EqpBrokenOverlayTest, ThePiecesAreTheActiveOutfitsArmourSlots) {
    const struct {
        uint32_t piece, slot0, slot2;
    } pieces[] = {{0, 1, 41}, {1, 2, 42}, {4, 5, 45}, {6, 7, 47}};
    // Every item gets its own id: two for each of the four pieces, 90 to 97.
    uint32_t id = 90;
    for (const auto& c : pieces) {
        CharTest::CFakeItem* worn = NewItem(id++, m_defs.Armor(2, 0));
        CharTest::CFakeItem* spare = NewItem(id++, m_defs.Armor(2, 0));
        ASSERT_TRUE(m_inventory->EquipItem(worn, c.slot0)) << c.piece;
        ASSERT_TRUE(m_inventory->EquipItem(spare, c.slot2)) << c.piece;
        // The spares break before the overlay exists and while outfit 0 is active, so an overlay
        // that looked at all slots would wrongly start out shown.
        SetState(spare, EQP_DURABILITY_BROKEN);
    }
    m_dialog = FrameCreate(parent, 0x10, 9, &Ui::Equipment::CBrokenOverlay::Proc, nullptr);
    for (const auto& c : pieces)
        EXPECT_EQ(EQP_DURABILITY_INTACT, EqpArmorState(m_inventory, c.piece)) << c.piece;
    EXPECT_FALSE(FrameIsShown(m_dialog));
    // Outfit 2 wears the broken pieces: the warning shows at once.
    ASSERT_TRUE(m_inventory->SetActiveOutfit(2));
    for (const auto& c : pieces)
        EXPECT_EQ(EQP_DURABILITY_BROKEN, EqpArmorState(m_inventory, c.piece)) << c.piece;
    EXPECT_TRUE(FrameIsShown(m_dialog));
    // Going back hides the warning again although the spares are still broken, as the worn set of
    // outfit 0 is intact.
    ASSERT_TRUE(m_inventory->SetActiveOutfit(0));
    EXPECT_FALSE(FrameIsShown(m_dialog));
    // The back (piece 0) counts too, though the figure draws no back.
    SetState(static_cast<CharTest::CFakeItem*>(m_inventory->GetEquipmentSlotItem(1)), EQP_DURABILITY_DAMAGED);
    EXPECT_TRUE(FrameIsShown(m_dialog));
}

// Leaving combat with a broken piece draws the eye to the warning, once; a
// release over it opens the hero sheet at its first tab.
TEST_F(EqpBrokenOverlayTest, LeavingCombatBrokenStartsTheAnimationAndAReleaseOpensTheHeroSheet) {
    // Records the preference at the moment of the call, which proves that the tab is set before
    // the sheet is opened and not after.
    struct CHeroCommand final : DialogMgrTest::CNullCommand {
        // The tab the sheet opens at.
        void OpenHero() override { tabs.push_back(PrefGetValue(23)); }
        std::vector<uint32_t> tabs;
    } command;
    UiGetDialogMgr()->SetCommand(&command);
    CharTest::CFakeItem* helm = NewItem(81, m_defs.Armor(2, 0));
    ASSERT_TRUE(m_inventory->EquipItem(helm, 2));
    // Damaged before the overlay is created, so it must show from its creation on, with no
    // notification to prompt it.
    SetState(helm, EQP_DURABILITY_DAMAGED);
    m_dialog = FrameCreate(parent, 0x10, 9, &Ui::Equipment::CBrokenOverlay::Proc, nullptr);
    ASSERT_TRUE(FrameIsShown(m_dialog));

    CharClient::ICharacterNotify* overlay = Ui::Equipment::CBrokenOverlay::FromFrameId(m_dialog);
    ASSERT_TRUE(overlay);
    overlay->OnInCombatChanged(m_character, 0);  // only damaged
    EXPECT_FALSE(FrameGetChild(m_dialog, EQP_OVERLAY_CHILD_ATTENTION));
    SetState(helm, EQP_DURABILITY_BROKEN);
    overlay->OnInCombatChanged(m_character, 1);  // entering combat
    EXPECT_FALSE(FrameGetChild(m_dialog, EQP_OVERLAY_CHILD_ATTENTION));
    overlay->OnInCombatChanged(m_character, 0);
    const FrameId attention = FrameGetChild(m_dialog, EQP_OVERLAY_CHILD_ATTENTION);
    ASSERT_TRUE(attention);
    EXPECT_TRUE(FrameTestStyles(attention, 0x1000));
    EXPECT_EQ(-1, FrameGetZOrder(attention));
    // Leaving combat a second time keeps the same child frame instead of adding or replacing one.
    overlay->OnInCombatChanged(m_character, 0);
    EXPECT_EQ(attention, FrameGetChild(m_dialog, EQP_OVERLAY_CHILD_ATTENTION));

    const RectF placed = FrameGetRect(attention);
    PrefSetValue(23, 2);
    // With false as the last argument the release does nothing: no sheet opens and the tab stays
    // at 2. The same release with true resets the tab to 0 and opens the sheet once.
    Mouse(m_dialog, FRAME_MSG_MOUSE_UP, 0, false);
    EXPECT_TRUE(command.tabs.empty());
    EXPECT_EQ(2u, PrefGetValue(23));
    Mouse(m_dialog, FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_EQ(std::vector<uint32_t>{0}, command.tabs);
    EXPECT_EQ(0u, PrefGetValue(23));
    // A release leaves the animation where it is.
    const RectF after = FrameGetRect(attention);
    EXPECT_FLOAT_NEAR(placed.x0, after.x0);
    EXPECT_FLOAT_NEAR(placed.y0, after.y0);
    // The command is a local of this test, so the dialog manager must let go of it before the test
    // returns.
    UiGetDialogMgr()->SetCommand(nullptr);
}

}  // namespace
