/*
 * Drives the character select list on a made-up account and checks what its entries show and what
 * its owner and the sound context are told. Each test starts with Open, which stores the records,
 * creates the list under the fixture's parent frame and refreshes it once. Tests then send mouse
 * messages to entries or change the account and refresh again. The recorded selections and cues
 * build up over a whole test, so an expected list includes what Open itself caused.
 */
#include "Game/Ui/Widgets/CharSelect/CsList.h"

#include "Game/AgentView/AuContext.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/CharSelect/CsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CsTest;

// The list's owner: the names it was told (empty for none) and its activations.
class COwner final : public Ui::ICharSelectListNotify {
public:
    // A null record leaves the zeroed buffer alone and is recorded as an empty string. The name is
    // copied because tests replace the account's records before they look at what was told.
    void OnSelectionChanged(const GcCharacterRecord* record) override {
        wchar name[CHAR_SELECT_NAME_CHARS] = {};
        if (record)
            CharSelectCopyName(*record, name);
        selections.emplace_back(name);
    }
    void OnActivate(bool hasSelection) override { activations.push_back(hasSelection); }

    std::vector<std::u16string> selections;
    std::vector<bool> activations;
};

// The UI sounds played.
class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// TearDown runs before the members are destroyed, so owner and au outlive the list's frame. A test
// that destroys the frame itself must set frame back to 0, or TearDown destroys it a second time.
class CharSelectListTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        UiGetMaterialCache()->Init();
        AuContextSet(&au);
    }
    void TearDown() override {
        // The list goes first, while the material cache and the sound context are still in place
        // for its entries.
        if (frame)
            FrameDestroy(frame);
        UiGetMaterialCache()->Shutdown();
        CFixture::TearDown();
        AuContextSet(nullptr);
    }
    void Open(const std::vector<GcCharacterRecord>& records) {
        SetCharacters(records);
        frame = FrameCreate(parent, 0x90, 1, CharSelectListProc, static_cast<Ui::ICharSelectListNotify*>(&owner));
        list = Ui::CCharSelectList::FromFrameId(frame);
        // A failed ASSERT here returns from Open only; the test body that called it carries on.
        ASSERT_NE(nullptr, list);
        list->Refresh();
        // Layout and the per-frame step; the icons' art is not drawn here.
        ui.Advance();
    }
    // Child 0 of the list is its grid, and the grid numbers its elements from
    // CTL_SELECTION_GRID_FIRST_ELEMENT. The result is 0 when there is no such entry, which is what
    // ends the loop in EntryCount.
    FrameId Entry(uint32_t index) const {
        return FrameGetChild(FrameGetChild(frame, 0), Ui::CTL_SELECTION_GRID_FIRST_ELEMENT + static_cast<int32_t>(index));
    }
    Ui::CCharSelectItem* Item(uint32_t index) const { return Ui::CCharSelectItem::FromFrameId(Entry(index)); }
    uint32_t EntryCount() const {
        uint32_t n = 0;
        while (Entry(n))
            ++n;
        return n;
    }
    // Selection and activation are both driven by the button going down; the double click travels
    // as a flag in the same message.
    void Click(uint32_t index, bool doubleClick) {
        FrameMouseMsg msg = {0, doubleClick ? 1u : 0u, 10, 10, 1, 1, 0};
        Send(Entry(index), FRAME_MSG_MOUSE_DOWN, &msg);
    }
    std::u16string SelectedName() const {
        TFArray<wchar> name;
        list->GetSelectedName(&name);
        // GetSelectedName appends nothing without a selection, so a count of 0 means none, while a
        // selected empty name would still give its terminator.
        return name.Count() ? std::u16string(name.Ptr()) : std::u16string(u"<none>");
    }

    // The portraits' targets and clears go to the recording device.
    CGrTestDevice device{false};
    CAccount account;
    COwner owner;
    CRecordingAu au;
    FrameId frame = 0;
    Ui::CCharSelectList* list = nullptr;
};

TEST_F(CharSelectListTest, ARefreshShowsTheLiveCharactersInSlotsAndSelectsTheFirst) {
    Open({Record(u"Ann"), Record(u"Bob", GC_CHARACTER_STATE_DELETED), Record(u"Cyd")});
    EXPECT_EQ(2u, list->CountCharacters());
    // Two live characters still give five entries; entries 2 to 4 are vacant slots.
    EXPECT_EQ(5u, EntryCount());
    EXPECT_EQ(std::u16string(u"Ann"), Item(0)->GetName());
    EXPECT_EQ(std::u16string(u"Cyd"), Item(1)->GetName());
    EXPECT_EQ(std::u16string(), Item(2)->GetName());
    EXPECT_EQ(0, list->GetSelectedIndex());
    EXPECT_EQ(std::vector<std::u16string>{u"Ann"}, owner.selections);
    EXPECT_EQ(u"Ann", SelectedName());
    // The ring is still wiping in after the single step Open makes.
    EXPECT_EQ(WIPE_STATE_IN, Item(0)->GetSelectionWipeState());
}

TEST_F(CharSelectListTest, ClicksSelectOnceAndDoubleClicksActivate) {
    Open({Record(u"Ann"), Record(u"Bob", GC_CHARACTER_STATE_DELETED), Record(u"Cyd")});
    Click(0, false);
    // Open has already selected entry 0, so clicking it tells the owner nothing new, though the
    // click still sounds.
    EXPECT_EQ(1u, owner.selections.size());
    Click(1, false);
    EXPECT_EQ((std::vector<std::u16string>{u"Ann", u"Cyd"}), owner.selections);
    // Moving the selection to entry 1 starts the ring of entry 0 wiping out.
    EXPECT_EQ(WIPE_STATE_OUT, Item(0)->GetSelectionWipeState());
    // A single click sounds; a double click activates instead.
    EXPECT_EQ((std::vector<uint32_t>{Ui::CHAR_SELECT_SOUND_CLICK, Ui::CHAR_SELECT_SOUND_CLICK}), au.cues);
    Click(1, true);
    EXPECT_EQ(std::vector<bool>{true}, owner.activations);
    EXPECT_EQ(2u, au.cues.size());
    // An empty slot: no selection, and activating it asks for a new character.
    Click(3, true);
    EXPECT_EQ(u"", owner.selections.back());
    EXPECT_EQ((std::vector<bool>{true, false}), owner.activations);
    EXPECT_EQ(-1, list->GetSelectedIndex());
    EXPECT_EQ(u"<none>", SelectedName());
}

// A refresh that finds the first character where it was, already
// selected, tells the owner nothing; one that finds another character
// selected moves the selection back to the first and says so.
TEST_F(CharSelectListTest, ARefreshTellsTheOwnerOnlyOfAChangedSelection) {
    Open({Record(u"Ann"), Record(u"Bob")});
    ASSERT_EQ(std::vector<std::u16string>{u"Ann"}, owner.selections);
    // The broadcast reaches the list as a frame message, so this covers its message handling as
    // well as the refresh.
    FrameBroadcastMsg(Ui::CHAR_SELECT_MSG_REFRESH, nullptr, nullptr);
    EXPECT_EQ(std::vector<std::u16string>{u"Ann"}, owner.selections);
    Click(1, false);
    FrameBroadcastMsg(Ui::CHAR_SELECT_MSG_REFRESH, nullptr, nullptr);
    // Ann comes from Open, Bob from the click and the second Ann from the refresh that moved the
    // selection back.
    EXPECT_EQ((std::vector<std::u16string>{u"Ann", u"Bob", u"Ann"}), owner.selections);
    EXPECT_EQ(0, list->GetSelectedIndex());
    EXPECT_EQ(WIPE_STATE_OUT, Item(1)->GetSelectionWipeState());
}

TEST_F(CharSelectListTest, ADeletedCharacterLeavesAndTheOthersMoveUp) {
    Open({Record(u"Ann"), Record(u"Bob"), Record(u"Cyd")});
    Click(2, false);
    SetCharacters({Record(u"Ann"), Record(u"Bob", GC_CHARACTER_STATE_DELETED), Record(u"Cyd")});
    FrameBroadcastMsg(Ui::CHAR_SELECT_MSG_REFRESH, nullptr, nullptr);
    // Cyd was entry 2 and takes the place Bob leaves at entry 1. Entry 2 is cleared but stays in
    // the grid, so the count is still five.
    EXPECT_EQ(2u, list->CountCharacters());
    EXPECT_EQ(std::u16string(u"Cyd"), Item(1)->GetName());
    EXPECT_EQ(std::u16string(), Item(2)->GetName());
    EXPECT_EQ(5u, EntryCount());
}

// After a deletion the list shows exactly one selection, on a live
// character, or none, and the owner is told the character now selected.
TEST_F(CharSelectListTest, ADeletionLeavesOneSelectionOnALiveCharacterOrNone) {
    // Both clicked and deleted index names, which match the entries because every character starts
    // out live. A selected of -1 goes with an empty told, the null record. In the second case the
    // index stays 0 while the character there changes from Ann to Bob, so the index alone would
    // not show the change.
    const struct {
        std::vector<std::u16string> names;
        uint32_t clicked;
        uint32_t deleted;
        int32_t selected;
        std::u16string told;
    } cases[] = {
        {{u"Ann", u"Bob"}, 1, 1, 0, u"Ann"},
        {{u"Ann", u"Bob"}, 0, 0, 0, u"Bob"},
        {{u"Ann", u"Bob", u"Cyd"}, 0, 0, 0, u"Bob"},
        {{u"Ann"}, 0, 0, -1, u""},
    };
    for (const auto& c : cases) {
        std::vector<GcCharacterRecord> records;
        for (const std::u16string& name : c.names)
            records.push_back(Record(name));
        Open(records);
        Click(c.clicked, false);
        // The deleted record keeps its position in the account and only its state differs, so the
        // list has to skip it.
        records[c.deleted] = Record(c.names[c.deleted], GC_CHARACTER_STATE_DELETED);
        SetCharacters(records);
        FrameBroadcastMsg(Ui::CHAR_SELECT_MSG_REFRESH, nullptr, nullptr);
        const std::string which = "deleting " + std::to_string(c.deleted) + " of " + std::to_string(c.names.size());
        EXPECT_EQ(c.selected, list->GetSelectedIndex()) << which;
        EXPECT_EQ(c.told, owner.selections.back()) << which;
        for (uint32_t i = 0; i < EntryCount(); ++i) {
            const uint32_t wipe = Item(i)->GetSelectionWipeState();
            // The ring must be on for the selected entry and off for the others. With selected at
            // -1 no index matches, so every ring must be off.
            EXPECT_EQ(static_cast<int32_t>(i) == c.selected, wipe == WIPE_STATE_IN || wipe == WIPE_STATE_SHOWN)
                << which << ", entry " << i;
        }
        // Each case needs a fresh list and an empty record of selections, because Open creates a
        // new frame under the same parent and child code.
        FrameDestroy(frame);
        frame = 0;
        owner.selections.clear();
    }
}

TEST_F(CharSelectListTest, AnAccountWithoutCharactersSelectsNothingUntilItsSecondRefresh) {
    Open({});
    EXPECT_EQ(5u, EntryCount());
    // Open has refreshed once and the owner has heard nothing; the second refresh reports the
    // empty selection, once.
    EXPECT_TRUE(owner.selections.empty());
    list->Refresh();
    EXPECT_EQ(std::vector<std::u16string>{u""}, owner.selections);
}

TEST_F(CharSelectListTest, ExtraSlotsAddEntriesAndMoreCharactersThanSlotsAllShow) {
    // Set before Open so that the first refresh already sees it: five slots and four extra make
    // nine entries.
    account.SetExtraSlots(4);
    Open({Record(u"Ann")});
    EXPECT_EQ(9u, EntryCount());
    account.SetExtraSlots(0);
    std::vector<GcCharacterRecord> many;
    // Makes seven names, AAA to GGG, so the last one belongs at entry 6.
    for (char16_t c = u'A'; c < u'A' + 7; ++c)
        many.push_back(Record(std::u16string(3, c)));
    SetCharacters(many);
    list->Refresh();
    // Seven characters need fewer than the nine entries already made, and taking the extra slots
    // away removes none of them.
    EXPECT_EQ(9u, EntryCount());
    EXPECT_EQ(std::u16string(u"GGG"), Item(6)->GetName());
}

TEST_F(CharSelectListTest, AnInvalidSummaryShowsNothingForThatCharacter) {
    Open({Record(u"Ann", 0, Summary(81)), Record(u"Bob")});
    // The rejected summary leaves Ann's entry blank but in place, so Bob stays at entry 1 instead
    // of moving up.
    EXPECT_EQ(std::u16string(), Item(0)->GetName());
    EXPECT_EQ(std::u16string(u"Bob"), Item(1)->GetName());
    EXPECT_TRUE(FrameIsShown(FrameGetChild(Entry(1), 0)));
}

TEST_F(CharSelectListTest, SelectByNameComparesWholeNamesUpToTwentyCharacters) {
    // Exactly twenty characters, the longest name compared here.
    const std::u16string full = u"ABCDEFGHIJKLMNOPQRST";
    Open({Record(u"Ann"), Record(full)});
    EXPECT_EQ(1, list->SelectByName(full.c_str()));
    EXPECT_EQ(WIPE_STATE_IN, Item(1)->GetSelectionWipeState());
    EXPECT_EQ(WIPE_STATE_OUT, Item(0)->GetSelectionWipeState());
    // A prefix of Ann must not match, and neither must a name of twenty-one characters whose first
    // twenty equal the full one.
    EXPECT_EQ(0, list->SelectByName(u"An"));
    EXPECT_EQ(0, list->SelectByName((full + u"U").c_str()));
    // The stored selection and the owner are left alone.
    EXPECT_EQ(0, list->GetSelectedIndex());
    EXPECT_EQ(1u, owner.selections.size());
    Click(1, false);
    EXPECT_EQ(full, SelectedName());
}

TEST_F(CharSelectListTest, HoverShowsTheNameOnlyOverACharacter) {
    // The tooltip is a dialog, and this lets it be built without its art. The source is global, so
    // it is put back at the end of the test.
    CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    Open({Record(u"Ann")});
    // The last argument is 1 when the mouse enters and 0 when it leaves.
    Send(Entry(0), FRAME_MSG_MOUSE_OVER, 1);
    const FrameId tooltip = FrameGetChild(Entry(0), 2);
    ASSERT_NE(0u, tooltip);
    // The dialog asked for its content gives the text control.
    FrameId content = 0;
    FrameSendMsg(tooltip, 71, nullptr, &content);
    TFArray<wchar> coded;
    FrameSendMsg(content, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49787, {TextParamString(7, u"Ann")})), CtlTest::Str(coded));
    Send(Entry(1), FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(0u, FrameGetChild(Entry(1), 2));
    // A server name holding the markers of coded text shows without them.
    Send(Entry(0), FRAME_MSG_MOUSE_OVER, 0);
    // Removed by hand so that the next lookup of child 2 finds a tooltip built for the new name.
    FrameDestroy(tooltip);
    // The escape ends at 02 because n is not a hex digit, so the name is A, a marker character,
    // then nn, and should read Ann once the marker is dropped.
    SetCharacters({Record(u"A\x02nn")});
    list->Refresh();
    Send(Entry(0), FRAME_MSG_MOUSE_OVER, 1);
    content = 0;
    FrameSendMsg(FrameGetChild(Entry(0), 2), 71, nullptr, &content);
    // Emptied so that the comparison sees the second text alone.
    coded.SetCount(0);
    FrameSendMsg(content, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49787, {TextParamString(7, u"Ann")})), CtlTest::Str(coded));
    // Clearing the entry takes its tooltip away.
    SetCharacters({});
    list->Refresh();
    // No leave message was sent, so it is the clearing itself that removes the tooltip.
    EXPECT_EQ(0u, FrameGetChild(Entry(0), 2));
    CtlDialogSetArtSourceForTest(nullptr);
}

}  // namespace
