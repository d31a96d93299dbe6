/*
 * Runs the pending dialog against an instance context whose replies are plain fields. A test sets
 * the owner, members, map and time left, opens the dialog through the fixture, then drives it by a
 * button press, a frame tick or a notification. Results are read back from the page's child
 * frames, the wipe state and the list of recorded calls.
 */
#include "Game/Ui/Widgets/Dialog/DlgInstancePending.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Instance/InsTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The getters read the fields at the moment of the call, so a test can change the request under an
// open dialog. The three answers are just recorded: none of them ends the request or alters the
// member list.
class CInstance final : public InstanceTest::CFake {
public:
    const Content::IContentDef* GetInviteMapDef() const override { return map ? &map->m_header : nullptr; }
    CharClient::CPlayer* GetInvitePlayer() const override { return owner; }
    // The index is the caller's cursor and moves by one for a member returned. With two members, 0
    // and 1 give them in order and leave the index at 2, where null ends the walk without moving
    // it.
    CharClient::CPlayer* GetNextInvitePlayer(uint32_t& index) const override {
        return index < members.size() ? members[index++] : nullptr;
    }
    uint32_t GetInviteTimeLeftMs() const override { return remaining; }
    void CancelInvite() override { calls.push_back("cancel"); }
    void DeclineInvite() override { calls.push_back("decline"); }
    void AcceptInvite() override { calls.push_back("accept"); }
    // Sends the notification but leaves the player in members, so a row that vanishes does so
    // because of the notification.
    void Left(uint32_t playerId) {
        Tell([playerId](InstanceClient::IContextNotify* notify) { notify->OnInvitePlayerLeft(1, playerId); });
    }

    const Content::CMapDef* map = nullptr;
    CharClient::CPlayer* owner = nullptr;
    std::vector<CharClient::CPlayer*> members;
    // Not zero, since a dialog with no time left closes on the next frame.
    uint32_t remaining = 9000;
};

class DlgInstancePendingTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        m_map.m_header.m_contentType = Content::CMapDef::TYPE;
        // The bounds differ, which makes it visible which one the title uses: the requirement test
        // expects 20, the second.
        m_map.m_LevelRange[0] = 10;
        m_map.m_LevelRange[1] = 20;
        m_instance.map = &m_map;
        m_self = m_context->PlayerCreate(2, u"Ann", Guid{2, 0, 0, {}});
        m_other = m_context->PlayerCreate(5, u"Bea", Guid{5, 0, 0, {}});
        m_character = m_context->CharacterCreate(&m_agent);
        ASSERT_TRUE(m_character && m_character->Finalize());
        m_self->TakeControl(m_character);
        m_instance.members = {m_self, m_other};
    }
    void TearDown() override {
        // The id may be stale, as tests destroy dialogs themselves without clearing it, so it is
        // checked for validity first.
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    // Overwrites both ids, so a test that opens twice must destroy the first dialog itself;
    // TearDown knows just the latest.
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x14, 25, 0, DlgInstancePendingProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    std::vector<int32_t> Buttons() const {
        std::vector<int32_t> out;
        for (int32_t code : {PENDING_CHILD_CANCEL, PENDING_CHILD_DECLINE, PENDING_CHILD_ACCEPT})
            if (FrameGetChild(m_page, code))
                out.push_back(code);
        return out;
    }
    void Press(int32_t code) const {
        FrameNotifyParent(FrameGetChild(m_page, code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }
    // True once the wipe out has begun. The frame can still exist then and is still to be
    // destroyed.
    bool Closing() const { return CtlDialogGetWipeState(m_dialog) == WIPE_STATE_OUT; }
    static std::u16string Quoted(const wchar* name) { return MarkupQuoted(name, MARKUP_QUOTE_ONE_LINE); }
    std::u16string Coded(int32_t code) const { return CodedOf(FrameGetChild(m_page, code)); }
    // A missing text control and an empty text both give an empty string, so compare the result
    // with a non-empty expectation.
    static std::u16string CodedOf(FrameId frame) {
        TFArray<wchar> coded;
        if (auto* text = CtlText::CCtlText::FromFrameId(frame))
            text->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    TestSupport::CLogLines m_log;
    CInstance m_instance;
    Content::CMapDef m_map = {};
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_agent{3, CharTest::PlayerWord(2)};
    CharClient::CPlayer* m_self = nullptr;
    CharClient::CPlayer* m_other = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(DlgInstancePendingTest, TheOwnerSeesOnlyCancelAndTheOthersAcceptAndDecline) {
    m_instance.owner = m_self;
    Open();
    EXPECT_EQ(std::vector<int32_t>{PENDING_CHILD_CANCEL}, Buttons());
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(25));
    Press(PENDING_CHILD_CANCEL);
    EXPECT_EQ(std::vector<std::string>{"cancel"}, m_instance.calls);
    EXPECT_FALSE(Closing());  // until the module ends the request
    FrameDestroy(m_dialog);
    // The local player is 2 and the owner now 5, so the dialog asks for an answer instead of
    // offering to cancel.
    m_instance.owner = m_other;
    Open();
    EXPECT_EQ((std::vector<int32_t>{PENDING_CHILD_DECLINE, PENDING_CHILD_ACCEPT}), Buttons());
}

TEST_F(DlgInstancePendingTest, AcceptKeepsTheDialogAndDeclineClosesItBothDisablingTheButtons) {
    m_instance.owner = m_other;
    Open();
    Press(PENDING_CHILD_ACCEPT);
    EXPECT_FALSE(Closing());
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_page, PENDING_CHILD_ACCEPT)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(m_page, PENDING_CHILD_DECLINE)));
    FrameDestroy(m_dialog);
    Open();
    Press(PENDING_CHILD_DECLINE);
    EXPECT_TRUE(Closing());
    // The fake keeps its call list across both dialogs, so one comparison covers both presses and
    // shows that nothing else was sent.
    EXPECT_EQ((std::vector<std::string>{"accept", "decline"}), m_instance.calls);
}

TEST_F(DlgInstancePendingTest, AMemberBelowTheLevelSeesTheRequirementInRed) {
    EXPECT_EQ(std::u16string(u"#e94040"), DlgInstancePendingRequirementColor(false));
    EXPECT_EQ(std::u16string(u"#ebebeb"), DlgInstancePendingRequirementColor(true));
    m_instance.owner = m_other;
    Open();  // the character's level is 0, the requirement 20
    const std::u16string requirement = TextEncodeIdArgs(
        47773, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"#e94040"), TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, u"20")});
    // An argument's position is added to the base of its kind: the map name is segment 0, the
    // owner literal 1 and the finished requirement segment 2. The map name is text 0 because m_map
    // is zeroed and the fixture sets no name.
    const std::u16string expected =
        TextEncodeIdArgs(49618, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, ContentTextToString(0)),
                                 TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, Quoted(u"Bea").c_str()),
                                 TextParamString(TEXT_PARAM_SEGMENT_FIRST + 2, requirement.c_str())});
    EXPECT_EQ(expected, Coded(PENDING_CHILD_TITLE));
}

// The owner's and the members' names are the players' own words: every
// line that names them shows them as text.
TEST_F(DlgInstancePendingTest, PlayersNamesAreShownAsText) {
    // The name is itself markup. Inserted raw it would be read as a colour tag, and the search for
    // its quoted form below would fail.
    const wchar* name = u"<c=#f00>Cy</c>";
    CharClient::CPlayer* cy = m_context->PlayerCreate(6, name, Guid{6, 0, 0, {}});
    m_instance.owner = cy;
    m_instance.members = {m_self, cy};
    Open();
    const std::u16string quoted = Quoted(name);
    const FrameId list = FrameGetChild(m_page, PENDING_CHILD_MEMBERS);
    const std::u16string lines[] = {Coded(PENDING_CHILD_TITLE), Coded(PENDING_CHILD_OWNER_TEXT),
                                    CodedOf(FrameGetChild(CtlFrameListGetItemFrameId(list, 1), PENDING_MEMBER_CHILD_NAME))};
    for (const std::u16string& line : lines) {
        EXPECT_TRUE(TextValidateCoded(line.c_str()));
        EXPECT_NE(std::u16string::npos, line.find(quoted)) << "the name is not quoted as text";
    }
}

TEST_F(DlgInstancePendingTest, NoTimeLeftOrTheOwnerLeavingClosesTheDialog) {
    m_instance.owner = m_other;
    Open();
    Frame();
    EXPECT_FALSE(Closing());
    m_instance.remaining = 0;
    Frame();
    EXPECT_TRUE(Closing());
    FrameDestroy(m_dialog);
    // Restores some time, so that the closing below can be put down to the owner leaving.
    m_instance.remaining = 5000;
    Open();
    m_instance.Left(2);  // a member, not the owner: only that line goes
    EXPECT_FALSE(Closing());
    // Rows keep their original index: removing row 0 leaves row 1 at 1 instead of moving it up.
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(FrameGetChild(m_page, PENDING_CHILD_MEMBERS), 0));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(FrameGetChild(m_page, PENDING_CHILD_MEMBERS), 1));
    m_instance.Left(5);
    EXPECT_TRUE(Closing());
}

TEST_F(DlgInstancePendingTest, AMembersAnswerTurnsOnlyThatMembersIconAtOnce) {
    m_instance.owner = m_other;
    Open();
    const FrameId list = FrameGetChild(m_page, PENDING_CHILD_MEMBERS);
    auto iconWidth = [list](int32_t entry) {
        return FrameGetNativeSize(FrameGetChild(CtlFrameListGetItemFrameId(list, entry), PENDING_MEMBER_CHILD_ICON)).x;
    };
    EXPECT_NEAR(16.0f, iconWidth(0), 0.01f);
    EXPECT_NEAR(16.0f, iconWidth(1), 0.01f);
    // The state changes before the notification, so a query made while handling it sees the
    // answer. No Frame call follows, so the width must change within the notification itself.
    m_instance.accepted = {5};
    m_instance.Tell([](InstanceClient::IContextNotify* notify) { notify->OnPlayerAccepted(1, 5); });
    EXPECT_NEAR(16.0f, iconWidth(0), 0.01f);
    EXPECT_NEAR(32.0f, iconWidth(1), 0.01f);
    m_instance.declined = {2};
    m_instance.Tell([](InstanceClient::IContextNotify* notify) { notify->OnPlayerDeclined(1, 2); });
    EXPECT_NEAR(32.0f, iconWidth(0), 0.01f);
}

TEST_F(DlgInstancePendingTest, ARequestWithoutItsMapIsLoggedAndLeftOut) {
    m_instance.owner = m_other;
    m_instance.map = nullptr;
    Open();
    EXPECT_TRUE(Closing());
    // Counts error lines of any origin, so nothing else may log an error here either.
    EXPECT_EQ(1u, m_log.NarrowTexts(LOG_ERROR).size());
}

}  // namespace
