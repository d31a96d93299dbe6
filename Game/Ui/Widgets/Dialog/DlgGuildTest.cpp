/*
 * Drives the guild invitation and the message of the day editor through dialog frames, with
 * recording fakes in place of the guild, the guild context and the dialog commands. The fixture
 * installs the fakes through global setters before a test and clears them once the dialog is
 * destroyed. A test opens a page, sends the notification of a clicked button, then reads what the
 * fakes recorded and whether the page is still there.
 */
#include "Game/Ui/Widgets/Dialog/DlgGuild.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/DialogManager/DialogMgrTestSupport.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Dialog/DlgTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps the observers a page registers and the texts it sets, so a test can call an observer
// itself or see that none is left behind.
class CGuild final : public GuildClient::IGuild {
public:
    void AddNotify(GuildClient::IGuildNotify* notify) override { observers.push_back(notify); }
    void RemoveNotify(GuildClient::IGuildNotify* notify) override { std::erase(observers, notify); }
    bool CanSetMotd() const override { return mayWrite; }
    void SetMotd(const wchar* text) override { motds.emplace_back(text); }
    std::vector<GuildClient::IGuildNotify*> observers;
    std::vector<std::u16string> motds;
    bool mayWrite = false;
};

// The player's guild, when there is one.
class CGuilds final : public GuildClient::IContext {
public:
    GuildClient::IGuild* GetPlayerGuild() override { return member; }
    CGuild* member = nullptr;
};

// Records the dialog commands the invitation issues.
class CCommands final : public Ui::IDialogMgrCommand {
public:
// Each entry of the command list expands to an override that drops its arguments, records its name
// as a string and returns DialogNoResult for its type; gate and kind go unused.
#define UI_DIALOG_RECORD(ret, name, params, args, gate, kind) \
    ret name params override {                                \
        DialogMgrTest::Ignore args;                           \
        heard.push_back(#name);                               \
        return DialogNoResult<ret>();                         \
    }
    UI_DIALOG_COMMANDS(UI_DIALOG_RECORD)
#undef UI_DIALOG_RECORD
    std::vector<std::string> heard;
};

class DlgGuildTest : public DlgTest::CPageFixture {
protected:
    void SetUp() override {
        CPageFixture::SetUp();
        GuildClientContextSet(&m_guilds);
        UiGetDialogMgr()->SetCommand(&m_commands);
    }
    void TearDown() override {
        // A test may have destroyed the dialog already, hence the validity check. The dialog goes
        // while the fakes are still installed.
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        UiGetDialogMgr()->SetCommand(nullptr);
        GuildClientContextSet(nullptr);
        CPageFixture::TearDown();
    }
    void OpenInvite() {
        // The page gets the address of this local pointer, which is gone once OpenInvite returns,
        // so it has to read the guild while the dialog is being created.
        const void* guild = &m_inviting;
        m_dialog = CtlDialogCreate(parent, 0x14, 13, 0, DlgGuildInviteProc, &guild);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    void Press(FrameId page, int32_t code) {
        FrameNotifyParent(FrameGetChild(page, code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }

    CGuild m_inviting;
    CGuild m_own;
    CGuilds m_guilds;
    CCommands m_commands;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST_F(DlgGuildTest, TheViewButtonOpensTheGuildWindowOnlyForAPlayerInAGuild) {
    for (const bool inGuild : {false, true}) {
        m_guilds.member = inGuild ? &m_own : nullptr;
        m_commands.heard.clear();
        OpenInvite();
        EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(13));
        Press(m_page, GUILD_INVITE_CHILD_VIEW);
        EXPECT_EQ((std::vector<std::string>{inGuild ? "OpenGuild" : "OpenGuildJoin"}), m_commands.heard);
        EXPECT_FALSE(FrameIsValid(m_page));
        EXPECT_TRUE(m_inviting.observers.empty());
        // Dialog 13 goes before the next pass opens it again.
        FrameDestroy(m_dialog);
    }
}

TEST_F(DlgGuildTest, TheInvitationGoesWithItsGuild) {
    OpenInvite();
    ASSERT_EQ(1u, m_inviting.observers.size());
    // The observer pointer is read before the call, so the page may take itself off the list
    // during it.
    m_inviting.observers[0]->OnGuildDestroyed(&m_inviting);
    EXPECT_FALSE(FrameIsValid(m_page));
    EXPECT_TRUE(m_inviting.observers.empty());
}

TEST_F(DlgGuildTest, TheEditorSendsOnlyWithTheRightAndEmptiesAndClosesEitherWay) {
    m_guilds.member = &m_own;
    for (const bool mayWrite : {false, true}) {
        m_own.mayWrite = mayWrite;
        m_own.motds.clear();
        m_dialog = CtlDialogCreate(parent, 0x14, 3, 0, DlgGuildMotdProc, nullptr);
        const FrameId page = CtlDialogGetPageFrame(m_dialog);
        const FrameId edit = FrameGetChild(page, GUILD_MOTD_CHILD_EDIT);
        EXPECT_FALSE(FrameIsEnabled(FrameGetChild(page, GUILD_MOTD_CHILD_SEND)));
        CtlEditSetText(edit, u"Raid at eight");
        FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
        EXPECT_TRUE(FrameIsEnabled(FrameGetChild(page, GUILD_MOTD_CHILD_SEND)));
        Press(page, GUILD_MOTD_CHILD_SEND);
        EXPECT_EQ(mayWrite ? std::vector<std::u16string>{u"Raid at eight"} : std::vector<std::u16string>{},
                  m_own.motds);
        wchar left[8] = {};
        CtlEditGetText(edit, 8, left);
        // A text left in place would give R here, also in the pass where nothing was sent.
        EXPECT_EQ(0, left[0]);
        EXPECT_EQ(WIPE_STATE_OUT, CtlDialogGetWipeState(m_dialog));
        FrameDestroy(m_dialog);
    }
}

}  // namespace
