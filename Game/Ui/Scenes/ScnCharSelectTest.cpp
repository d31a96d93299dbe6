/*
 * Drives the character selection screen through real frames, with a fake view that records each
 * request as text, a fake account and fake guilds. The tests set up the characters first, open the
 * scene, then press buttons, click slots or send messages, and compare the recorded calls and the
 * enabled states. Together they cover slot limits, play and create, the delete prompt, a failed
 * selection, the agreement dialog and the following of guilds.
 */
#include "Game/Ui/Scenes/UiScenes.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Ui/Controls/CtlDollYaw.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/CharSelect/CsInfo.h"
#include "Game/Ui/Widgets/CharSelect/CsList.h"
#include "Game/Ui/Widgets/CharSelect/CsTestSupport.h"
#include "Game/View/ViewFakeContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CsTest;


// The scene keeps its child codes in an unnamed namespace, so they are repeated here and have to
// be changed together with it.
constexpr int32_t CHILD_CREATE = 1;
constexpr int32_t CHILD_DELETE = 2;
constexpr int32_t CHILD_LOG_OUT = 3;
constexpr int32_t CHILD_PLAY = 4;
constexpr int32_t CHILD_LIST = 7;
constexpr int32_t CHILD_DELETE_PROMPT = 8;
constexpr int32_t CHILD_DOLL = 9;
constexpr int32_t CHILD_ERROR = 10;
constexpr int32_t CHILD_EULA = 11;
constexpr int32_t CHILD_COUNT = 15;
// Must equal the message the scene registers for a failed selection, otherwise the broadcast would
// not reach it.
constexpr uint32_t SELECTION_FAILED = 0x10000035;

// Guilds by their first id byte, counting what the scene does with them.
class CGuild final : public GuildClient::IGuild {
public:
    // Wrong flags add 100 instead of 1, so a test that expects one watch fails on the flags as
    // well as on the number of calls.
    void Watch(uint32_t flags) override { watches += flags == 1 ? 1 : 100; }
    void Unwatch(uint32_t flags) override { unwatches += flags == 1 ? 1 : 100; }
    void AddNotify(GuildClient::IGuildNotify* n) override { notify = n; }
    void RemoveNotify(GuildClient::IGuildNotify* n) override {
        if (notify == n)
            notify = nullptr;
    }
    int watches = 0;
    int unwatches = 0;
    GuildClient::IGuildNotify* notify = nullptr;
};

class CGuilds final : public GuildClient::IContext {
public:
    GuildClient::IGuild* FindGuild(const Guid& id) override {
        // Keys 0 to 2 find a guild and higher ones give null, which stands for an id the client
        // does not know.
        const uint8_t key = reinterpret_cast<const uint8_t*>(&id)[0];
        return key < 3 ? &guilds[key] : nullptr;
    }
    CGuild guilds[3];
};

// Names run on from CharA, so index 1 is CharB.
std::vector<GcCharacterRecord> Characters(uint32_t count) {
    std::vector<GcCharacterRecord> records;
    for (uint32_t i = 0; i < count; ++i)
        records.push_back(Record(std::u16string(u"Char") + char16_t(u'A' + i)));
    return records;
}

class CharSelectSceneTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The agreement page reads a preference.
        PrefResetForTest();
        PrefInit();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        UiGetMaterialCache()->Init();
        UiSceneSetViewForTest(&view);
    }
    void TearDown() override {
        // The scene goes first, while the view and the material cache it uses still stand. A test
        // that already destroyed its scene is skipped by the two checks.
        if (scene && FrameIsValid(scene))
            FrameDestroy(scene);
        UiSceneSetViewForTest(nullptr);
        UiGetMaterialCache()->Shutdown();
        CtlDialogSetArtSourceForTest(nullptr);
        PrefResetForTest();
        CFixture::TearDown();
    }
    void Open(const std::vector<GcCharacterRecord>& records, uint32_t extraSlots = 0) {
        // Slots and characters must be in place before the frame is created, because the scene
        // reads them while it is being built.
        account.SetExtraSlots(extraSlots);
        SetCharacters(records);
        scene = FrameCreate(0, 0x8, 8, UiSceneCharSelectProc, nullptr);
        ASSERT_NE(0u, scene);
        ui.Advance();
    }
    FrameId Child(int32_t code) const { return FrameGetChild(scene, code); }
    bool Enabled(int32_t code) const { return FrameIsEnabled(Child(code)); }
    void Press(int32_t code) { FrameSendMsg(Child(code), CTL_BTN_MSG_CLICK, 0, 0); }
    // The entries sit in the grid, which is child 0 of the list, and are numbered from the grid's
    // first element code: index 3 is that code plus 3.
    FrameId Entry(uint32_t index) const {
        return FrameGetChild(FrameGetChild(Child(CHILD_LIST), 0), Ui::CTL_SELECTION_GRID_FIRST_ELEMENT + int32_t(index));
    }
    void Click(uint32_t index, bool doubleClick) {
        // A plain click selects the slot, and a double click also activates it, which ends in a
        // press of play or create.
        FrameMouseMsg msg = {0, doubleClick ? 1u : 0u, 10, 10, 1, 1, 0};
        Send(Entry(index), FRAME_MSG_MOUSE_DOWN, &msg);
    }
    // The prompt's page reports through its dialog.
    void PromptNotifies(uint32_t notifyId) {
        const FrameId page = CtlDialogGetPageFrame(Child(CHILD_DELETE_PROMPT));
        const Ui::CCharSelectionDeletePrompt* prompt = Ui::CCharSelectionDeletePrompt::FromFrameId(page);
        ASSERT_NE(nullptr, prompt);
        // Confirming passes the prompt's own name along, which the scene copies before it destroys
        // the prompt. Cancelling carries no data.
        FrameNotifyParent(page, notifyId, 0, notifyId == 3 ? const_cast<wchar*>(prompt->GetName()) : nullptr);
    }

    CGrTestDevice device;
    CAccount account;
    ViewTest::CFakeContext view;
    FrameId scene = 0;
};

TEST_F(CharSelectSceneTest, CreateIsOpenWhileTheAccountHasFreeSlots) {
    const struct {
        uint32_t characters, extraSlots;
        bool create;
    } CASES[] = {{0, 0, true}, {4, 0, true}, {5, 0, false}, {5, 2, true}, {6, 2, true}, {7, 2, false}};
    for (const auto& c : CASES) {
        Open(Characters(c.characters), c.extraSlots);
        EXPECT_EQ(c.create, Enabled(CHILD_CREATE)) << c.characters << " of 5 + " << c.extraSlots;
        TFArray<wchar> count;
        FrameSendMsg(Child(CHILD_COUNT), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &count);
        EXPECT_EQ(std::u16string(TextEncodeIdArgs(47533, {TextParamNumber(1, c.characters),
                                                          TextParamNumber(2, 5 + c.extraSlots)})),
                  CtlTest::Str(count));
        FrameDestroy(scene);
        scene = 0;
    }
}

TEST_F(CharSelectSceneTest, ActivatingAFilledSlotPlaysItAndAnEmptyOneCreates) {
    Open(Characters(2));
    EXPECT_TRUE(Enabled(CHILD_PLAY));
    EXPECT_TRUE(Enabled(CHILD_DELETE));
    // Index 1 holds CharB. Playing it closes the play button until the selection changes.
    Click(1, true);
    EXPECT_EQ(std::vector<std::u16string>{u"play CharB"}, view.calls);
    EXPECT_FALSE(Enabled(CHILD_PLAY));
    // Only two characters exist, so index 3 is an empty slot, and activating it presses create
    // instead of play.
    Click(3, true);
    EXPECT_EQ((std::vector<std::u16string>{u"play CharB", u"create"}), view.calls);
    // Without a selection play and delete are closed.
    EXPECT_FALSE(Enabled(CHILD_PLAY));
    EXPECT_FALSE(Enabled(CHILD_DELETE));
}

TEST_F(CharSelectSceneTest, WithoutASelectionPlayAndDeleteDoNothing) {
    Open({});
    EXPECT_FALSE(Enabled(CHILD_PLAY));
    // With no name selected the handler opens no prompt even if a press arrived, and the button
    // itself is disabled.
    Press(CHILD_DELETE);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(0u, Child(CHILD_DELETE_PROMPT));
    // Nor does the gamepad's play button reach the closed play button.
    const FrameGamepadMsg pad = {2, 0};
    Send(scene, FRAME_MSG_GAMEPAD_DOWN, &pad);
    EXPECT_TRUE(view.calls.empty());
    Press(CHILD_CREATE);
    Press(CHILD_LOG_OUT);
    EXPECT_EQ((std::vector<std::u16string>{u"create", u"log out"}), view.calls);
}

TEST_F(CharSelectSceneTest, TheDeletePromptDeletesOnlyWhenConfirmed) {
    Open(Characters(2));
    Click(1, false);
    Press(CHILD_DELETE);
    ASSERT_NE(0u, Child(CHILD_DELETE_PROMPT));
    // Cancelling must remove the prompt without a call to the view, and the second round shows
    // that a new prompt can then be opened for the same character.
    PromptNotifies(4);
    EXPECT_EQ(0u, Child(CHILD_DELETE_PROMPT));
    EXPECT_TRUE(view.calls.empty());
    Press(CHILD_DELETE);
    PromptNotifies(3);
    EXPECT_EQ(0u, Child(CHILD_DELETE_PROMPT));
    EXPECT_EQ(std::vector<std::u16string>{u"delete CharB"}, view.calls);
}

TEST_F(CharSelectSceneTest, AFailedSelectionShowsTheErrorAndDisablesTheScene) {
    Open(Characters(1));
    // No click is needed first, as the scene opens with a character already selected.
    Press(CHILD_PLAY);
    EXPECT_FALSE(Enabled(CHILD_PLAY));
    GcSelectResult result = {};
    result.errInfo.error = 5;
    FrameBroadcastMsg(SELECTION_FAILED, &result, nullptr);
    EXPECT_NE(0u, Child(CHILD_ERROR));
    EXPECT_FALSE(FrameIsEnabled(scene));
}

TEST_F(CharSelectSceneTest, TheAgreementDialogStandsUntilAccepted) {
    view.eulaAccepted = 0;
    Open(Characters(1));
    ASSERT_NE(0u, Child(CHILD_EULA));
    // Both answers can be sent in turn because the scene leaves the dialog standing after either
    // of them.
    FrameNotifyParent(Child(CHILD_EULA), 3, 0, nullptr);
    FrameNotifyParent(Child(CHILD_EULA), 4, 0, nullptr);
    EXPECT_EQ((std::vector<std::u16string>{u"accept", u"log out"}), view.calls);
    FrameDestroy(scene);
    view.eulaAccepted = 1;
    Open(Characters(1));
    EXPECT_EQ(0u, Child(CHILD_EULA));
}

TEST_F(CharSelectSceneTest, TheCharactersGuildsAreFollowedUntilTheyGoOrTheSceneEnds) {
    CGuilds guilds;
    GuildClientContextSet(&guilds);
    std::vector<GcCharacterRecord> records;
    // Two characters share guild 1, one is in guild 2, one has an id of zero and one has an
    // unknown id. Exactly one watch each on guilds 1 and 2 is expected.
    for (const uint8_t key : {1, 1, 2, 0, 9}) {
        CharSummary summary = Summary();
        summary.guildId[0] = key;
        summary.guildId[15] = key ? 1 : 0;
        records.push_back(Record(u"Char" + std::u16string(1, char16_t(u'A' + records.size())), 0, summary));
    }
    Open(records);
    // The lookup would find a guild for key 0, so no watches here proves that the scene skips the
    // zero id before asking.
    EXPECT_EQ(0, guilds.guilds[0].watches);
    EXPECT_EQ(1, guilds.guilds[1].watches);
    EXPECT_EQ(1, guilds.guilds[2].watches);
    ASSERT_NE(nullptr, guilds.guilds[2].notify);
    guilds.guilds[2].notify->OnGuildDestroyed(&guilds.guilds[2]);
    EXPECT_EQ(1, guilds.guilds[2].unwatches);
    EXPECT_EQ(nullptr, guilds.guilds[2].notify);
    FrameDestroy(scene);
    scene = 0;
    EXPECT_EQ(1, guilds.guilds[1].unwatches);
    EXPECT_EQ(nullptr, guilds.guilds[1].notify);
    // Still one: the guild left the scene's list when it was destroyed, so closing the scene does
    // not unwatch it again.
    EXPECT_EQ(1, guilds.guilds[2].unwatches);
    // The guilds are local to this test, so the global pointer to them is cleared before they go
    // out of scope.
    GuildClientContextSet(nullptr);
}

TEST_F(CharSelectSceneTest, TheDollControlStandsOverTheScene) {
    Open(Characters(1));
    // A non-null result shows that the child exists and really is a doll control, not just some
    // frame under that code.
    EXPECT_NE(nullptr, Ui::CDollYawControl::FromFrameId(Child(CHILD_DOLL)));
}

}  // namespace
