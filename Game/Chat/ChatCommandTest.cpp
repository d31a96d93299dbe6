// The slash-command processor as chat text meets it: what stays chat, what
// goes to the server as a command message, the client's own commands, and
// the chat dump files.

#include "Game/Comm/CommCli.h"

#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextTestSupport.h"
#include "Services/Directory/Directory.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Chat/ChatTestSupport.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Net/GcApi.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Portal/PortalInternal.h"
#include "Game/Qa/QualityAssuranceClientContext.h"
#include "Game/Tvt/TvtTestSupport.h"
#include "Game/Ui/Widgets/ContextMenu/CmTestPortal.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/Wait.h"

#include "Kits/Window/ShellLaunch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds the command message the tests expect: the two-byte header 0x4c, the text as little-endian
// UTF-16 with its closing zero, then the target as four little-endian bytes. "/" with target 7
// gives 4c 00, 2f 00, 00 00, 07 00 00 00.
std::vector<uint8_t> CommandBytes(const std::u16string& text, uint32_t target) {
    std::vector<uint8_t> bytes = {0x4c, 0x00};
    for (char16_t c : text + u'\0') {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(target >> shift));
    return bytes;
}

// Narrows unit by unit up to the first zero, so it suits the ASCII texts used here, for failure
// messages and simple comparisons.
std::string Str16(const char16_t* text) {
    const std::u16string wide(text);
    return std::string(wide.begin(), wide.end());
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Reads a file as 16-bit units in the machine's byte order. An odd last byte is dropped by the
// division, and an empty file gives an empty vector without calling memcpy on a possibly null
// pointer.
std::vector<char16_t> ReadUnits(const std::string& path) {
    const std::string bytes = TestSupport::ReadFileText(path);
    std::vector<char16_t> units(bytes.size() / 2);
    if (!units.empty())
        memcpy(units.data(), bytes.data(), units.size() * 2);
    return units;
}

// Routes the game connection to the one owned by m_scope, so a test can compare the exact bytes a
// command produced. The source is set back to null in TearDown, while m_scope still exists; a
// derived fixture that overrides SetUp or TearDown has to call these.
class Comm : public testing::Test {
protected:
    static void SetUpTestSuite() { CommRegisterMsgs(); }
    void SetUp() override { GcApiSetGameConnSource(ChatTest::TestConnSource); }
    void TearDown() override { GcApiSetGameConnSource(nullptr); }
    // Hands over what was sent since the last call and leaves the record empty; the tests that
    // loop over cases rely on this to see one command at a time.
    std::vector<uint8_t> Sent() { return m_scope.Conn().Sent(); }

    ChatTest::CScope m_scope;
};

// Result 0 leaves the text to be handled as chat, 1 means the processor consumed it. A quoted word
// still counts as a channel switch when it matches whole, so /"g" does and /"g x" does not.
// "/.shout" without text, or shortened and followed by spaces, is consumed but sends nothing.
TEST_F(Comm, ChatAndChannelSwitchesStayChatAndOtherCommandsGoToTheServer) {
    struct Case {
        const char16_t* text;
        int32_t result;
        bool sent;
    };
    const Case cases[] = {
        {u"hello", 0, false},   {u"/g hi", 0, false},       {u"/G hi", 0, false},
        {u"/party", 0, false},  {u"/foo bar", 1, true},     {u"/", 1, true},
        {u"/\"g x\" y", 1, true}, {u"/.shout", 1, false},     {u"/.SH   ", 1, false},
        {u"/\"g\" hi", 0, false}, {u"/tell Brin hi", 0, false},
        // The words either side of the channel switches go to the server.
        {u"/ttf Brin", 1, true}, {u"/agree", 1, true},
    };
    for (const Case& c : cases) {
        // The target has four different bytes, so a wrong byte order shows up: it must arrive as
        // 04 03 02 01.
        EXPECT_EQ(c.result, CommProcessText(c.text, 0x01020304)) << Str16(c.text);
        const std::vector<uint8_t> expected = c.sent ? CommandBytes(c.text, 0x01020304) : std::vector<uint8_t>();
        EXPECT_EQ(expected, Sent()) << Str16(c.text);
    }
}

TEST_F(Comm, ALongCommandIsCutToTwoHundredUnits) {
    // The input is 301 units long. The limit of 200 includes the closing zero, so 199 units of
    // text survive: the slash and 198 letters.
    const std::u16string text = u"/" + std::u16string(300, u'x');
    EXPECT_EQ(1, CommProcessText(text.c_str(), 7));
    EXPECT_EQ(CommandBytes(text.substr(0, 199), 7), Sent());
}

TEST_F(Comm, ShoutWithTextGoesToTheShoutChannel) {
    EXPECT_EQ(1, CommProcessText(u"/.shout hey you", 0));
    // The shout has its own header, 0x49, and carries just the words after the command, with their
    // closing zero. It ends in a single channel byte, 9, the place of Shout in the channel order,
    // and no target follows.
    const std::vector<uint8_t> expected = {0x49, 0x00, 'h', 0, 'e', 0, 'y', 0, ' ', 0, 'y', 0, 'o', 0, 'u', 0, 0, 0, 9};
    EXPECT_EQ(expected, Sent());
}

// Static so that a lambda without captures can count into it. Tests share it, so each one that
// uses it sets it to zero first.
int s_returns;

// "/.return" runs the view's return operation once, in any letter case,
// and never goes to the server; with no view there is nothing to run.
TEST_F(Comm, ReturnRunsTheViewsReturnOperation) {
    s_returns = 0;
    CommSetReturnProc([] { ++s_returns; });
    EXPECT_EQ(1, CommProcessText(u"/.return", 0));
    EXPECT_EQ(1, CommProcessText(u"/.RETURN now", 0));
    EXPECT_EQ(2, s_returns);
    // With the procedure removed the command is still consumed, result 1, but the count has to
    // stay at 2.
    CommSetReturnProc(nullptr);
    EXPECT_EQ(1, CommProcessText(u"/.return", 0));
    EXPECT_EQ(2, s_returns);
    EXPECT_TRUE(Sent().empty());
}

// Puts itself in the client context for its own lifetime and counts the dialogs opened. The
// destructor sets the context to null instead of restoring an earlier one, so two of these must
// not overlap.
class CBugReports final : public QualityAssuranceClient::CIdleContext {
public:
    CBugReports() { QualityAssuranceClientContextSet(this); }
    ~CBugReports() override { QualityAssuranceClientContextSet(nullptr); }
    void OpenBugReportDialog() override { ++opened; }
    uint32_t opened = 0;
};

// "/bug" opens the bug report where no map is current and on the large-scale
// PvP maps; on another map of the world it does nothing and sends nothing.
TEST_F(Comm, TheBugCommandOpensTheReportWithoutAMapOrOnTheLargePvpMaps) {
    CBugReports reports;
    MissionTest::CSlot mission;
    EXPECT_EQ(1, CommProcessText(u"/.shout hi", 0));  // another command opens nothing
    EXPECT_EQ(0u, reports.opened);
    (void)Sent();
    EXPECT_EQ(1, CommProcessText(u"/bug", 0));
    EXPECT_EQ(1u, reports.opened);
    // Now a map is current but no world-map host is set, so the report stays closed. The line also
    // covers the dotted, upper-case spelling of the command.
    mission.SetMap(15);
    EXPECT_EQ(1, CommProcessText(u"/.BUG", 0));
    EXPECT_EQ(1u, reports.opened);

    // With this host and a client context in its slot, the same map counts as a large-scale one
    // and the report opens again. Both are locals reached through global pointers, so the slot and
    // the host are cleared before the test ends; the last "/bug" shows that the permission goes
    // with them.
    TvtTest::CWorldMapHost worldMap;
    TvtClient::TvtSetHost(&worldMap);
    TvtClient::CContext tvt;
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = &tvt;
    EXPECT_EQ(1, CommProcessText(u"/bug", 0));
    EXPECT_EQ(2u, reports.opened);
    PropContextGet()->slot[PROP_SLOT_TVT_CLIENT] = nullptr;
    TvtClient::TvtSetHost(nullptr);
    EXPECT_EQ(1, CommProcessText(u"/bug", 0));
    EXPECT_EQ(2u, reports.opened);
    EXPECT_TRUE(Sent().empty());
}

// "/kick" goes to the server on a PvP map other than the lobby; elsewhere,
// and with no map definition, it does nothing.
TEST_F(Comm, KickGoesToTheServerOnlyOnAPvpMapOutsideTheLobby) {
    MissionTest::CSlot mission;
    // The mission has no map definition yet, so the kick is consumed and dropped.
    EXPECT_EQ(1, CommProcessText(u"/kick Brin", 5));
    EXPECT_TRUE(Sent().empty());
    Content::CMapDef map = {};
    // The mission context points at the header inside the definition, so the content type has to
    // be filled in for the header to be recognised as a map's.
    map.m_header.m_contentType = Content::CMapDef::TYPE;
    mission.m_context.m_mapDef = &map.m_header;
    struct Case {
        uint32_t gameType;
        bool sent;
    };
    // Game type 0 is a real PvP type here, not "none"; that has its own constant, and a zeroed
    // definition therefore counts as PvP.
    const Case cases[] = {{MISSION_PVP_GAME_TYPE_NONE, false}, {MISSION_PVP_GAME_TYPE_LOBBY, false}, {0, true}};
    for (const Case& c : cases) {
        // The definition is changed in place; the mission keeps pointing at it, so the next
        // command sees the new type.
        map.m_PvpGameType = c.gameType;
        // An invite goes before the kick in each case and must add no bytes: the expected message
        // holds the kick alone, even where kicking is allowed.
        EXPECT_EQ(1, CommProcessText(u"/invite Brin", 5));
        EXPECT_EQ(1, CommProcessText(u"/kick Brin", 5));
        EXPECT_EQ(c.sent ? CommandBytes(u"/kick Brin", 5) : std::vector<uint8_t>(), Sent()) << c.gameType;
    }
}

// A portal client in its module slot that writes down the party requests.
class CPartyPortal final : public CmTest::CFakePortal {
public:
    // The slot gets the address of the IContext part of this object, which can differ from the
    // address of the derived object, so the cast has to stay.
    CPartyPortal() { PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = static_cast<PortalClient::IContext*>(this); }
    ~CPartyPortal() { PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr; }
    uint32_t InviteToPartyByName(const wchar* name) override { return Add("invite " + Str16(name)); }
    uint32_t InviteToPartyById(const Guid& id) override { return Add("invite #" + std::to_string(id.data1)); }
    uint32_t JoinPartyOfName(const wchar* name) override { return Add("join " + Str16(name)); }
    uint32_t JoinPartyOfUser(const Guid& id) override { return Add("join #" + std::to_string(id.data1)); }
    // Common end of the four request overrides: it keeps the line in call order and reports 1.
    // Requests by id are written with "#" and the first guid field, so "invite #77" cannot be
    // mistaken for an invite by name.
    uint32_t Add(const std::string& line) {
        requests.push_back(line);
        return 1;
    }
    PortalClient::IChannel* GetPartyChannel() const override { return party; }
    std::vector<std::string> requests;
    PortalClient::IChannel* party = nullptr;
};

std::vector<std::string> s_opened;
// Stands in for the shell launcher, so no browser starts. The address to open is read from
// argv[1], after the program in argv[0].
int RecordOpen(const char* const* argv) {
    s_opened.push_back(argv[1]);
    return 1;
}

// "/wiki" opens the wiki's page, with a search when text follows; "/leave"
// leaves the party channel when there is one. Neither goes to the server,
// and neither does the other's work.
TEST_F(Comm, WikiOpensThePageOrASearchAndLeaveLeavesTheParty) {
    // Leaving is tried in three states: without a portal client, with a client but no party
    // channel, and at the end with a party. The first two must be consumed without effect.
    EXPECT_EQ(1, CommProcessText(u"/leave", 0));  // no portal client
    CPartyPortal portal;
    EXPECT_EQ(1, CommProcessText(u"/leave", 0));  // no party
    ChatTest::CFakeChannel party(PortalClient::PORTAL_CHANNEL_TYPE_PARTY);
    portal.party = &party;
    // The list is static and may hold entries from an earlier run of the test.
    s_opened.clear();
    const WindowShellLauncher before = WindowSetShellLauncher(RecordOpen);
    EXPECT_EQ(1, CommProcessText(u"/wiki", 0));
    EXPECT_EQ(1, CommProcessText(u"/wiki fire ball", 0));
    // A kick while in a party, with no map definition, must neither reach the server nor make the
    // player leave.
    EXPECT_EQ(1, CommProcessText(u"/kick Brin", 0));
    EXPECT_EQ(party.leaves, 0u);
    EXPECT_EQ(1, CommProcessText(u"/leave", 0));
    // The launcher is restored before the first ASSERT, because a failing ASSERT returns from the
    // test at once and would leave the recorder in place for later tests.
    WindowSetShellLauncher(before);
    EXPECT_EQ(party.leaves, 1u);
    ASSERT_EQ(s_opened.size(), 2u);
    EXPECT_EQ(s_opened[0].find("?search="), std::string::npos) << s_opened[0];
    // The words after the command become the query, with the space turned into a plus sign; the
    // plain "/wiki" above must have no query at all.
    EXPECT_NE(s_opened[1].find("/?search=fire+ball"), std::string::npos) << s_opened[1];
    EXPECT_TRUE(portal.requests.empty());
    EXPECT_TRUE(Sent().empty());
}

// Answers for the locked selection alone, which is what "/invite" and "/join" are tested with.
// Like the other context helpers, it is registered from construction to destruction.
class CLockedSelection final : public AgentSelection::IAgentSelection {
public:
    CLockedSelection() { AgentSelectionContextSet(this); }
    ~CLockedSelection() override { AgentSelectionContextSet(nullptr); }
    Agent::IAgent* GetLockedSelection() override { return locked; }
    Agent::IAgent* locked = nullptr;
};

// The selection of every selection kind; the target selection stands for
// the locked one, else the automatic one.
class CSelections final : public AgentSelection::IAgentSelection {
public:
    CSelections() { AgentSelectionContextSet(this); }
    ~CSelections() override { AgentSelectionContextSet(nullptr); }
    Agent::IAgent* GetLockedSelection() override { return locked; }
    Agent::IAgent* GetInteractionSelection() override { return interaction; }
    // Falls back to the automatic selection without looking at the interaction one. With
    // interaction 5 and automatic 7 this returns 7 while the command target must be 5, so the
    // processor has to ask for the interaction selection before it accepts this answer.
    Agent::IAgent* GetTargetSelection() override { return locked ? locked : automatic; }
    Agent::IAgent* locked = nullptr;
    Agent::IAgent* interaction = nullptr;
    Agent::IAgent* automatic = nullptr;
};

// A command's target: the locked selection, else the interaction
// selection, else the automatic one; 0 without any or without a selection.
TEST(CommTarget, TheLockedThenTheInteractionThenTheAutomaticSelection) {
    // No selection context is registered yet, which is a different case from a context with
    // nothing selected; both give 0.
    EXPECT_EQ(0u, CommGetTargetAgentId());
    CSelections selection;
    CharTest::CFakeAgent a{3, 0}, b{5, 0}, c{7, 0};
    struct Case {
        Agent::IAgent* locked;
        Agent::IAgent* interaction;
        Agent::IAgent* automatic;
        uint32_t target;
    };
    // The rows remove one selection at a time from the front, so the expected id moves from 3 to 5
    // to 7 as each higher choice disappears.
    for (const Case& k : {Case{nullptr, nullptr, nullptr, 0}, Case{&a, &b, &c, 3}, Case{nullptr, &b, &c, 5},
                          Case{nullptr, nullptr, &c, 7}}) {
        selection.locked = k.locked;
        selection.interaction = k.interaction;
        selection.automatic = k.automatic;
        EXPECT_EQ(k.target, CommGetTargetAgentId()) << k.target;
    }
}

// "/invite" and "/join" take a name when one follows, else the user of the
// player whose character is selected; a monster, an agent without a
// character or no selection asks for nothing.
TEST_F(Comm, InviteAndJoinTakeANameOrTheSelectedPlayersUser) {
    CharTest::CContextScope characters;
    CLockedSelection selection;
    EXPECT_EQ(1, CommProcessText(u"/invite Brin", 0));  // no portal client: nothing to ask
    CPartyPortal portal;
    characters->PlayerCreate(2, u"Cato", Guid{77, 0, 0, {}});
    // The word passed to the fake agent links it to player 2, whose user guid begins with 77; that
    // is the number the requests must show, not agent id 3 or player number 2.
    CharTest::CFakeAgent cato{3, CharTest::PlayerWord(2)};
    CharTest::CFakeAgent wolf{5, CharTest::MonsterWord(1)};
    // The wolf gets a finalized character too, so it is turned down for being a monster and not
    // for lacking a character. The stranger below covers the opposite case, a player's agent
    // without a character.
    for (CharTest::CFakeAgent* agent : {&cato, &wolf}) {
        CharClient::CCharacter* character = characters->CharacterCreate(agent);
        ASSERT_TRUE(character && character->Finalize());
    }

    EXPECT_EQ(1, CommProcessText(u"/invite", 0));
    selection.locked = &wolf;
    EXPECT_EQ(1, CommProcessText(u"/join", 0));
    CharTest::CFakeAgent stranger{9, CharTest::PlayerWord(4)};  // no character made for it
    selection.locked = &stranger;
    EXPECT_EQ(1, CommProcessText(u"/invite", 0));
    EXPECT_TRUE(portal.requests.empty());
    selection.locked = &cato;
    EXPECT_EQ(1, CommProcessText(u"/invite", 0));
    // Trailing spaces are not a name, so this still uses the selected player.
    EXPECT_EQ(1, CommProcessText(u"/join  ", 0));
    EXPECT_EQ(1, CommProcessText(u"/invite Brin", 0));
    EXPECT_EQ(1, CommProcessText(u"/join Brin", 0));
    EXPECT_EQ((std::vector<std::string>{"invite #77", "join #77", "invite Brin", "join Brin"}), portal.requests);
    EXPECT_TRUE(Sent().empty());
}

// Writes down the dialogs the player is asked to open.
class CDialogRequests final : public CharClient::IPlayerNotify {
public:
    void OnDialogRequested(CharClient::CPlayer*, uint32_t dialog) override { dialogs.push_back(dialog); }
    std::vector<uint32_t> dialogs;
};

// "/.gstarboss" sends the controlled player's command (0xa4, no fields);
// "/.gstartrigger" asks the controlled player for prompt 3, and only in a
// client started with -demoboss. Neither goes to the server as a command
// text, and without a controlled player both do nothing.
class CommPlayer : public Comm {
protected:
    // Hides the base function of the same name, so it has to call it to keep the chat messages
    // registered before adding the character messages.
    static void SetUpTestSuite() {
        Comm::SetUpTestSuite();
        CharClient::CharRegisterMsgs();
    }
};

TEST_F(CommPlayer, TheBossCommandsReachTheControlledPlayer) {
    CharTest::CHost host;
    CharTest::CContextScope characters;
    // Kept outside the lambda so that the buffer handed to the parameter code outlives each launch
    // call. The test ends by resetting that code to a null line, before this string is destroyed.
    std::u16string line;
    auto launch = [&line](const char16_t* text) {
        line = text;
        ParamResetForTest(line.data(), 0, nullptr);
        ParamInit();
    };
    launch(u"vl -demoboss");
    // No player is controlled yet, so even with the start parameter present both commands are
    // consumed without a message.
    EXPECT_EQ(1, CommProcessText(u"/.gstarboss", 0));
    EXPECT_EQ(1, CommProcessText(u"/.gstartrigger", 0));
    EXPECT_TRUE(host.sent.empty());
    s_returns = 0;
    CommSetReturnProc([] { ++s_returns; });

    CharClient::CPlayer* player = characters->PlayerCreate(2, u"Cato", Guid{77, 0, 0, {}});
    characters->SetControlledPlayer(player);
    CDialogRequests requests;
    player->RegisterNotify(&requests);
    // Upper case works here as well, and target 7 does not appear in the message: the two header
    // bytes are all of it.
    EXPECT_EQ(1, CommProcessText(u"/.GSTARBOSS", 7));
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{{0xa4, 0x00}}), host.sent);
    EXPECT_EQ(1, CommProcessText(u"/.gstartrigger", 7));
    EXPECT_EQ(std::vector<uint32_t>{3}, requests.dialogs);
    EXPECT_EQ(1, CommProcessText(u"/bug", 7));  // not the boss command
    EXPECT_EQ(1u, host.sent.size());
    EXPECT_EQ(0, s_returns);  // the trigger is not ".return"
    CommSetReturnProc(nullptr);

    // "-demo" is only the beginning of "-demoboss" and must not enable the trigger, so the dialog
    // list keeps its single entry.
    launch(u"vl -demo");
    EXPECT_EQ(1, CommProcessText(u"/.gstartrigger", 7));
    EXPECT_EQ(std::vector<uint32_t>{3}, requests.dialogs);
    EXPECT_EQ(1u, host.sent.size());
    EXPECT_TRUE(Sent().empty());
    // The player keeps a pointer to the listener, so it is taken off before the local object goes
    // away.
    player->UnregisterNotify(&requests);
    ParamResetForTest(nullptr, 0, nullptr);
}

// The number is read from the three characters before the extension, whatever precedes them:
// "007.txt" counts as 7, while "vl01.txt" ends in "l01" and is ignored. The next number is the
// largest plus one, so 1 and 7 give 8 and the gap between is left alone. Once 999 exists there is
// no larger number, and the search goes for the lowest free one instead: 999 alone gives 1, 999
// with 1 gives 2.
TEST(CommChatDump, NumbersFollowTheLargestThenFillTheFirstGap) {
    struct Case {
        std::vector<const char16_t*> names;
        uint32_t next;
    };
    const Case cases[] = {
        {{}, 1},
        {{u"vl001.txt", u"vl007.txt"}, 8},
        {{u"vl999.txt"}, 1},
        {{u"vl999.txt", u"vl001.txt"}, 2},
        {{u"vl01.txt"}, 1},
        {{u"vlab1.txt", u"vl004.txt"}, 5},
        // Two characters before the extension are no number; three are.
        {{u"12.txt"}, 1},
        {{u"007.txt"}, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.next, CommChatDumpNextNumber(c.names.data(), static_cast<uint32_t>(c.names.size())));

    std::vector<std::u16string> all;
    for (int n = 1; n < 1000; ++n) {
        char name[24];
        snprintf(name, sizeof(name), "vl%03d.txt", n);
        all.push_back(Wide(name));
    }
    // Pointers are taken only after the list of strings is complete, because growing that vector
    // moves the strings and would leave earlier pointers dangling.
    std::vector<const char16_t*> names;
    for (const auto& name : all)
        names.push_back(name.c_str());
    // 0 is never a file number, so it can report that 1 to 999 are all taken.
    EXPECT_EQ(0u, CommChatDumpNextNumber(names.data(), static_cast<uint32_t>(names.size())));
    // Index 41 holds vl042.txt. The list still contains 999, so the answer comes from the gap
    // search and must be 42.
    names.erase(names.begin() + 41);
    EXPECT_EQ(42u, CommChatDumpNextNumber(names.data(), static_cast<uint32_t>(names.size())));
}

// Adds what a dump needs: a temporary log folder, so files land under its ChatDumps folder, and a
// small in-memory language, so coded chat lines can be decoded to plain text.
class CommDump : public Comm {
protected:
    void SetUp() override {
        Comm::SetUp();
        // The folder is a process-wide setting; the old one is kept here and put back in TearDown.
        ExeGetLogFolder(m_previous, PATH_MAX_CHARS);
        ExeSetLogFolder(Wide(m_dir.Path()).c_str());
        // The literal text and the two result texts, in one string file.
        std::vector<TextStringSource> strings(TEXT_LITERAL + 1, TextStringSource{u"-", 0, false});
        strings[TEXT_LITERAL] = {u"%str1%", 0, false};
        strings[TEXT_DUMP_WRITTEN] = {u"written %str1%", 0, false};
        strings[TEXT_DUMP_NO_NUMBER] = {u"full %str1%", 0, false};
        TextCacheReset();
        // The source and its file have to be in place before the language is added, which names
        // that file.
        TextCacheSetFileSource(&m_texts);
        m_texts.files[u"texts"].bytes = TextTest::StringFile(strings);
        ASSERT_TRUE(TextCacheAddLanguage(0, TEXT_LITERAL + 1, {u"texts"}));
        TextSetLanguage(0);
    }
    void TearDown() override {
        // Text state is released while the source is still set; then the source pointer is
        // cleared, since m_texts dies with the fixture.
        TextBuffersRecycle();
        TextCacheReset();
        TextCacheSetFileSource(nullptr);
        ExeSetLogFolder(m_previous);
        Comm::TearDown();
    }
    std::string DumpPath(const char* name) { return m_dir.Path() + "/ChatDumps/" + name; }
    // Waits until the dump has content, calling TextAdvance on each try because the text system
    // has to be driven for the lines to be decoded. It then checks the closing zero unit and
    // returns the text without it. The checks are EXPECT because gtest's ASSERT cannot be used in
    // a function that returns a value.
    std::u16string WaitForDump(const char* name) {
        const std::string path = DumpPath(name);
        EXPECT_TRUE(TestSupport::WaitUntil([&] {
            TextAdvance(0);
            return !TestSupport::ReadFileText(path).empty();
        })) << path;
        const std::vector<char16_t> units = ReadUnits(path);
        EXPECT_FALSE(units.empty());
        // An empty file yields 1 here, which fails the comparison without calling back() on an
        // empty vector.
        EXPECT_EQ(0, units.empty() ? 1 : units.back());
        return units.empty() ? std::u16string() : std::u16string(units.begin(), units.end() - 1);
    }
    // Channels hold coded text, so the plain words are wrapped as a literal first.
    void AddLine(uint32_t channel, const wchar* text) {
        m_scope.chat->GetStaticChannel(channel)->AddText(ConstChatLiteral(text), CHAT_MSG_TYPE_DEFAULT);
    }

    static constexpr uint32_t TEXT_LITERAL = 49787;
    static constexpr uint32_t TEXT_DUMP_WRITTEN = 48517;
    static constexpr uint32_t TEXT_DUMP_NO_NUMBER = 46438;

    TestSupport::CTempDir m_dir;
    TextTest::CMemorySource m_texts;
    wchar m_previous[PATH_MAX_CHARS] = {};
};

TEST_F(CommDump, DumpWritesEachChannelWithLinesOldestFirst) {
    AddLine(CHAT_CHANNEL_SAY, u"first");
    AddLine(CHAT_CHANNEL_SAY, u"second");
    AddLine(CHAT_CHANNEL_COMBAT, u"guild news");
    AddLine(CHAT_CHANNEL_DEV, u"dev only");
    AddLine(CHAT_CHANNEL_SPEECH, u"spoken");
    EXPECT_EQ(1, CommProcessText(u"/.chatDump", 0));
    const std::u16string text = WaitForDump("vl001.txt");
    const std::u16string rule = u"\r\n--------------------";
    // Each block: the channel's name, the rule, its lines, three breaks.
    const size_t firstRule = text.find(rule);
    ASSERT_NE(std::u16string::npos, firstRule);
    EXPECT_GT(firstRule, 0u);
    EXPECT_EQ(std::u16string::npos, text.substr(0, firstRule).find(u'\n'));
    // The speech line was added last but its block comes first: blocks follow the channel order,
    // not the order of arrival.
    EXPECT_EQ(firstRule, text.find(rule + u"\r\nspoken\r\n\r\n\r\n"));
    // The rule begins with a line break, so a break right before it would mean a block with an
    // empty name.
    EXPECT_EQ(std::u16string::npos, text.find(u"\n" + rule));
    EXPECT_EQ(std::u16string::npos, text.find(u"\r\n\r\n\r\n\r\n"));
    // The last block ends the file: after "second" come its own break and two more, and nothing
    // else.
    EXPECT_EQ(u"second\r\n\r\n\r\n", text.substr(text.rfind(u"second")));
    EXPECT_NE(std::u16string::npos, text.find(rule + u"\r\nguild news\r\n\r\n\r\n"));
    EXPECT_NE(std::u16string::npos, text.find(rule + u"\r\nfirst\r\nsecond\r\n\r\n\r\n"));
    // Combat comes before Say in the channel order, although the Say lines were added earlier.
    EXPECT_LT(text.find(u"guild news"), text.find(u"first"));
    // The developer channel is left out of the plain dump; it has to be asked for by name, as
    // below.
    EXPECT_EQ(std::u16string::npos, text.find(u"dev only"));
    EXPECT_EQ(std::u16string::npos, text.find(u"\n\n"));

    // The result line in the system channel names the file.
    ChatClient::IChannel* system = m_scope.chat->GetStaticChannel(CHAT_CHANNEL_SYSTEM);
    ASSERT_EQ(1u, system->GetLineCount());
    EXPECT_NE(std::u16string::npos, ChatTest::Str(system->GetLine(0).text).find(u"vl001.txt"));

    // The argument is found past mixed blanks and in any letter case. vl001.txt now exists, so
    // this dump becomes vl002.txt.
    EXPECT_EQ(1, CommProcessText(u"/.chatDump \t DEV", 0));
    const std::u16string dev = WaitForDump("vl002.txt");
    EXPECT_NE(std::u16string::npos, dev.find(rule + u"\r\ndev only\r\n\r\n\r\n"));
    EXPECT_EQ(std::u16string::npos, dev.find(u"first"));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(CommDump, DumpTakesTheNumberAfterTheLargest) {
    const std::string folder = m_dir.Path() + "/ChatDumps";
    ASSERT_EQ(uint32_t{PATH_DIR_CREATED}, PathCreateDirectory(Wide(folder).c_str(), PATH_CREATE_PARENTS));
    // One byte is enough, since the numbering looks at names; numbers 2 to 6 stay free and must be
    // passed over for 8.
    std::ofstream(folder + "/vl001.txt") << "x";
    std::ofstream(folder + "/vl007.txt") << "x";
    AddLine(CHAT_CHANNEL_SAY, u"hello");
    EXPECT_EQ(1, CommProcessText(u"/.chatdump", 0));
    EXPECT_NE(std::u16string::npos, WaitForDump("vl008.txt").find(u"hello"));
}

TEST_F(CommDump, WithEveryNumberTakenTheSystemChannelSaysSo) {
    const std::string folder = m_dir.Path() + "/ChatDumps";
    ASSERT_EQ(uint32_t{PATH_DIR_CREATED}, PathCreateDirectory(Wide(folder).c_str(), PATH_CREATE_PARENTS));
    // Takes 1 to 999, which leaves the dump no number to use.
    for (int n = 1; n < 1000; ++n) {
        char name[24];
        snprintf(name, sizeof(name), "/vl%03d.txt", n);
        std::ofstream(folder + name) << "x";
    }
    AddLine(CHAT_CHANNEL_SAY, u"hello");
    EXPECT_EQ(1, CommProcessText(u"/.chatDump", 0));
    ChatClient::IChannel* system = m_scope.chat->GetStaticChannel(CHAT_CHANNEL_SYSTEM);
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        TextAdvance(0);
        return system->GetLineCount() > 0;
    }));
    const std::u16string line = ChatTest::Str(system->GetLine(0).text);
    // The message must carry the folder, not a file name, as its argument. The expected text is
    // coded the same way and compared in its coded form.
    EXPECT_EQ(Str16(TextEncodeIdArgs(TEXT_DUMP_NO_NUMBER,
                                     {TextParamString(TEXT_PARAM_LITERAL_FIRST, Wide(folder).c_str())})),
              Str16(line.c_str()));
    // The existing file keeps its content: running out of numbers must not overwrite a dump.
    EXPECT_EQ("x", TestSupport::ReadFileText(DumpPath("vl001.txt")));
}

// A line in the developer channel does not count for a plain dump, so there is nothing to write
// and no result line either.
TEST_F(CommDump, EmptyChannelsDumpNothing) {
    AddLine(CHAT_CHANNEL_DEV, u"dev only");
    EXPECT_EQ(1, CommProcessText(u"/.chatDump", 0));
    EXPECT_EQ(0u, m_scope.chat->GetStaticChannel(CHAT_CHANNEL_SYSTEM)->GetLineCount());
}

}  // namespace
