/*
 * Exercises saving and loading of the three preference files against a test clock, recorded
 * timers, a recorded server send and a local file in a temporary directory. CChatLike plays
 * another module: it adds its own chunks to the account file and notes what the context tells it.
 * A test usually changes a preference, fires the save timer by hand, resets the store and loads
 * the result back. The fixture undoes its process-wide hooks in TearDown, and the last test, which
 * has no fixture, sets and restores its own.
 */
#include "Game/Pref/PrefContext.h"

#include "Core/Common/Startup.h"
#include "Engine/Event/EventQueue.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPref.h"
#include "Game/Chat/ChatPref.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/PrefData.h"
#include "Game/Pref/PrefFile.h"
#include "Game/Pref/PrefTestSupport.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/TempDir.h"

#include <cstring>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

using namespace PrefTest;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies of the account data handed to the send hook, one entry for each request. SetUp empties
// it.
std::vector<Bytes> s_sent;

void RecordSend(uint32_t bytes, const void* data) {
    const auto* p = static_cast<const uint8_t*>(data);
    s_sent.emplace_back(p, p + bytes);
}

// The disk file's contents once the background write has reached it (at
// most two seconds).
std::string WrittenFile(const std::string& path) {
    // Empty text counts as not written yet. It is also what comes back when the wait runs out, so
    // callers check for it.
    std::string text;
    for (int i = 0; i < 2000 && (text = TestSupport::ReadFileText(path)).empty(); ++i)
        usleep(10000);
    return text;
}

// Plays the event system for a timer that has come due. The timer's record goes first, because
// Save may schedule a retry for the same location, and removing it afterwards would take the new
// record away. It also works with nothing pending, as Save does not ask whether the location was
// changed.
void FireSaveTimer(uint32_t location) {
    OnTimerDestroy(location);
    const EventTimerData data = {location, 3.0f};
    const EventInfo info = {0, EVENT_TIMER, sizeof(data), nullptr, nullptr};
    PrefContextSaveTimerProc(&info, &data);
}

// A module that keeps its own chunk in the account file, as the chat module
// does, and hears of the character file's bytes.
class CChatLike : public IPrefNotify {
public:
    void PrefSave(uint32_t location, NPackFile::CPackFile* packFile) override {
        // Noted before the location is checked, so saves of the character and local files are
        // counted too.
        saves.push_back(location);
        if (location != PREF_LOCATION_ACCOUNT)
            return;
        // The entries point into tabNames and the chunk points into this array, so both must live
        // until WriteChunk returns.
        std::vector<PrefPackChatTabV0> tabs;
        for (const std::u16string& name : tabNames)
            tabs.push_back({3, 0x00FF00FFu, name.c_str()});
        PrefPackChatV0 chat = {1, 2, 3, 0, {static_cast<uint32_t>(tabs.size()), tabs.empty() ? nullptr : tabs.data()}};
        packFile->WriteChunk(CHAT_PREF_CHUNK_ID, 0, PACK_TYPE_PREF_PACK_CHAT_V0, &chat);
        // The account test expects 1234567 and 99999 back as awesomePoints and tvtKills.
        const PrefPackPlayerSummaryV0 summary = {1234567, 2, 3, 89, 4, 99999};
        packFile->WriteChunk(CHAR_PREF_CHUNK_ID, 0, PACK_TYPE_PREF_PACK_PLAYER_SUMMARY_V0, &summary);
    }
    void PrefLoad(uint32_t location, NPackFile::CPackFile* packFile) override {
        // Just the presence of a packfile is kept, since the context releases it and the pointer
        // must not be used later.
        loads.push_back({location, packFile != nullptr});
        if (location != PREF_LOCATION_ACCOUNT || !packFile)
            return;
        uint32_t bytes = 0;
        const auto* chat = static_cast<const PrefPackChatV0*>(packFile->LockChunk(CHAT_PREF_CHUNK_ID, 0, &bytes));
        if (!chat)
            return;
        textSize = chat->textSize;
        // The chunk keeps UTF-16 strings unaligned: copy them unit by unit.
        if (chat->tabs.count && chat->tabs.data[0].name) {
            // The name is appended to tabName, which is not cleared, so a test that stores tabs
            // should load them once.
            const auto* unit = reinterpret_cast<const uint8_t*>(chat->tabs.data[0].name);
            for (char16_t c; memcpy(&c, unit, 2), c; unit += 2)
                tabName += c;
        }
        packFile->UnlockChunk(CHAT_PREF_CHUNK_ID);
        const auto* summary =
            static_cast<const PrefPackPlayerSummaryV0*>(packFile->LockChunk(CHAR_PREF_CHUNK_ID, 0, &bytes));
        if (!summary)
            return;
        summaryPoints = summary->awesomePoints;
        summaryKills = summary->tvtKills;
        packFile->UnlockChunk(CHAR_PREF_CHUNK_ID);
    }
    void PrefSaved(const void* bytes, uint32_t byteCount) override {
        const auto* p = static_cast<const uint8_t*>(bytes);
        // Copied because the bytes go away when Save returns.
        character.assign(p, p + byteCount);
    }

    std::vector<std::u16string> tabNames;
    std::vector<uint32_t> saves;
    std::vector<std::pair<uint32_t, bool>> loads;
    uint32_t textSize = 0;
    uint32_t summaryPoints = 0;
    uint32_t summaryKills = 0;
    std::u16string tabName;
    Bytes character;
};

class CPrefContextTest : public CPrefTest {
protected:
    void SetUp() override {
        CPrefTest::SetUp();
        setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
        const std::string path = m_dir.File("local.dat");
        // Widens byte by byte, which suits an ASCII path. The result is a member because the
        // context holds its pointer for the whole test.
        m_localPath.assign(path.begin(), path.end());
        PrefContextSetLocalPath(m_localPath.c_str());
        // Empties the held server copy, so that nothing from an earlier test can be loaded.
        GcApiReceiveConfigData(0, nullptr);
        GcApiSetConfigDataSendHook(RecordSend);
        s_sent.clear();
        PrefContext()->RegisterNotify(&m_chat);
    }
    void TearDown() override {
        // The context asserts on destruction that no other observer is left, so m_chat has to
        // leave before its own life ends.
        PrefContext()->UnregisterNotify(&m_chat);
        GcApiSetConfigDataSendHook(nullptr);
        // Ends a request that a test left pending; otherwise the next test's first send could be
        // refused.
        GcApiConfigDataRequestDone(0);
        // Drops the context's pointer to m_localPath before the member is destroyed.
        PrefContextSetLocalPath(nullptr);
        unsetenv("XDG_CONFIG_HOME");
        CPrefTest::TearDown();
    }

    TestSupport::CTempDir m_dir;
    std::u16string m_localPath;
    CChatLike m_chat;
};

}  // namespace

TEST_F(CPrefContextTest, AnEarlierPendingSaveIsKept) {
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
    ASSERT_EQ(1u, s_timers.size());
    // The test clock starts at 100000, and a flag is saved after 3000 ms.
    EXPECT_EQ(100000u + 3000u, PrefContextGetDueTime(PREF_LOCATION_LOCAL));
    s_nowMs += 1000;
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 0);
    PrefSetWindow(2, {0x02, 1, 2, 3, 4});  // a longer delay does not postpone it
    // At 101000 the second flag change would be due at 104000 and the window at 221000. Both are
    // later than 103000, so the first timer stays.
    EXPECT_EQ(100000u + 3000u, PrefContextGetDueTime(PREF_LOCATION_LOCAL));
    EXPECT_EQ(1u, s_timers.size());

    // A shorter delay brings a later save forward, with a new timer.
    PrefSetWindow(0, {0x02, 1, 2, 3, 4});
    // The account save is due at 221000 first; the flag then brings it forward to 104000.
    EXPECT_EQ(s_nowMs + 120000u, PrefContextGetDueTime(PREF_LOCATION_ACCOUNT));
    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);
    EXPECT_EQ(s_nowMs + 3000u, PrefContextGetDueTime(PREF_LOCATION_ACCOUNT));
    // One timer is the local one and the other the replacement. A third would mean that the long
    // account timer had not been destroyed.
    ASSERT_EQ(2u, s_timers.size());
    EXPECT_EQ(uint32_t{PREF_LOCATION_ACCOUNT}, s_timers[1].location);
    EXPECT_FLOAT_NEAR(3.0f, s_timers[1].seconds);

    // Due times survive the clock's wrap.
    PrefContext()->UnregisterNotify(&m_chat);
    // A new context starts with no due times, which gives the wrap check a clean slate. The
    // observer has to be unregistered first.
    PrefContextDestroy();
    s_timers.clear();
    // Adding 5000 wraps the due time to 904. After 2000 ms the clock reads 0xFFFFF7D0 and the
    // signed difference is 3000, less than the new delay, so the save is kept. An unsigned
    // comparison of the two times would see 904 as long past.
    s_nowMs = 0xFFFFF000u;
    PrefContext()->SetDirty(PREF_LOCATION_LOCAL, 5000);
    s_nowMs += 2000;
    PrefContext()->SetDirty(PREF_LOCATION_LOCAL, 5000);
    EXPECT_EQ(0xFFFFF000u + 5000u, PrefContextGetDueTime(PREF_LOCATION_LOCAL));
    EXPECT_EQ(1u, s_timers.size());
    // Registered again so that TearDown finds the state it expects.
    PrefContext()->RegisterNotify(&m_chat);
}

TEST_F(CPrefContextTest, LocalFileRoundTripsThroughItsPackfile) {
    PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, 1920);
    PrefSetString(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"session-token");
    FireSaveTimer(PREF_LOCATION_LOCAL);
    EXPECT_EQ(0u, PrefContextGetDueTime(PREF_LOCATION_LOCAL));
    const std::string stored = WrittenFile(m_dir.File("local.dat"));
    ASSERT_GE(stored.size(), 12u);
    EXPECT_EQ(PackChunkId("locl"), PackFileGetType(static_cast<uint32_t>(stored.size()), stored.data()));

    // Brings back the default width of 1024, so that a later 1920 can have come from nowhere but
    // the file.
    PrefReinit();
    ASSERT_EQ(1024u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
    PrefContext()->LoadLocal();
    EXPECT_EQ(1920u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
    EXPECT_EQ(std::u16string(u"session-token"), PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION));
    // Start releases the packfile that LoadLocal kept; Shutdown asserts that none is held.
    PrefContext()->Start();
    PrefContext()->Shutdown();
    // Observers heard of the local file twice: at loading and at start.
    const std::vector<std::pair<uint32_t, bool>> loads = {{PREF_LOCATION_LOCAL, true}, {PREF_LOCATION_LOCAL, true}};
    EXPECT_EQ(loads, m_chat.loads);
}

TEST_F(CPrefContextTest, LocalFileInTheOldTextForm) {
    {
        std::ofstream file(m_dir.File("local.dat"), std::ios::binary);
        file << "[Prefs]\r\nScreenSizeX=1600\r\nShowFps=1\r\n";
    }
    PrefContext()->LoadLocal();
    EXPECT_EQ(1600u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_SHOW_FPS));
    PrefContext()->Start();
    // Both tellings carry no packfile, as the text was read straight into the store.
    EXPECT_EQ((std::vector<std::pair<uint32_t, bool>>{{2, false}, {2, false}}), m_chat.loads);
    PrefContext()->Shutdown();
}

TEST_F(CPrefContextTest, MissingLocalFileLeavesTheDefaults) {
    PrefContext()->LoadLocal();
    EXPECT_EQ(1024u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
    // A missing file is not told at all, unlike an unreadable one, which is told with null.
    EXPECT_TRUE(m_chat.loads.empty());
}

TEST_F(CPrefContextTest, AccountFileGoesToTheServerWithOtherModulesChunks) {
    PrefSetFlag(PREF_FLAG_SMART_CAST, 1);
    FireSaveTimer(PREF_LOCATION_ACCOUNT);
    ASSERT_EQ(1u, s_sent.size());
    const Bytes& account = s_sent[0];
    EXPECT_LE(account.size(), GC_CONFIG_DATA_BYTES);
    EXPECT_EQ(PackChunkId("acct"), PackFileGetType(static_cast<uint32_t>(account.size()), account.data()));
    EXPECT_EQ(std::vector<uint32_t>{PREF_LOCATION_ACCOUNT}, m_chat.saves);
    // Completes the request, so that the account location is free for another send.
    GcApiConfigDataRequestDone(0);

    // Account login: the defaults come back, then the server's copy.
    PrefResetAccount();
    ASSERT_EQ(0u, PrefGetFlag(PREF_FLAG_SMART_CAST));
    GcApiReceiveConfigData(static_cast<uint32_t>(account.size()), account.data());
    PrefContext()->LoadAccount();
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_SMART_CAST));
    EXPECT_EQ(3u, m_chat.textSize);
    EXPECT_EQ(1234567u, m_chat.summaryPoints);
    EXPECT_EQ(99999u, m_chat.summaryKills);

    // Bare preference data (no packfile) are read too.
    TFArray<uint8_t> bare;
    PrefSetFlagInternal(PREF_FLAG_SIMPLE_PARTY_UI, 1, false);
    PrefDataWrite(PREF_LOCATION_ACCOUNT, &bare);
    // Resetting after the bytes were written means that the flag can return just by way of the
    // bare data.
    PrefResetAccount();
    GcApiReceiveConfigData(bare.Count(), bare.Ptr());
    PrefContext()->LoadAccount();
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_SIMPLE_PARTY_UI));
}

TEST_F(CPrefContextTest, ChatTabNamesSurviveTheAccountFile) {
    m_chat.tabNames = {u"Guild", u"Party"};
    // No preference was changed: firing the timer writes the account file regardless.
    FireSaveTimer(PREF_LOCATION_ACCOUNT);
    ASSERT_EQ(1u, s_sent.size());
    GcApiConfigDataRequestDone(0);
    GcApiReceiveConfigData(static_cast<uint32_t>(s_sent[0].size()), s_sent[0].data());
    PrefContext()->LoadAccount();
    EXPECT_EQ(u"Guild", m_chat.tabName);
}

TEST_F(CPrefContextTest, AccountFileOverTheServersLimitIsNotSent) {
    // Each name has 33 UTF-16 units, 66 bytes, so the 40 names alone come to 2,640 bytes against
    // the limit of 1,024.
    for (int i = 0; i < 40; ++i)
        m_chat.tabNames.push_back(u"A tab name of some thirty units " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    FireSaveTimer(PREF_LOCATION_ACCOUNT);
    // Refused with an error line; the held copy stays as it was.
    EXPECT_TRUE(s_sent.empty());
    TFArray<uint8_t> held;
    GcApiGetConfigData(&held);
    // SetUp emptied the held copy, so zero bytes show that the refused save did not replace it.
    EXPECT_EQ(0u, held.Count());
}

TEST_F(CPrefContextTest, DamagedLocalPackfileLeavesTheDefaults) {
    // A valid header of type 'locl' and a chunk that runs past the end.
    const uint8_t damaged[] = {'P', 'F', 0, 0, 0, 0, 12, 0, 'l', 'o', 'c', 'l', 'p', 'r', 'e', 'f', 0xFF, 0xFF, 0, 0};
    {
        std::ofstream file(m_dir.File("local.dat"), std::ios::binary);
        file.write(reinterpret_cast<const char*>(damaged), sizeof(damaged));
    }
    // The type matches, so the file is tried as a packfile. However far that gets, the value must
    // stay at its default.
    PrefContext()->LoadLocal();
    EXPECT_EQ(1024u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
    PrefContext()->Start();
    PrefContext()->Shutdown();
}

TEST_F(CPrefContextTest, PendingAccountRequestRetriesLater) {
    PrefSetFlag(PREF_FLAG_SMART_CAST, 1);
    FireSaveTimer(PREF_LOCATION_ACCOUNT);
    ASSERT_EQ(1u, s_sent.size());  // still pending
    PrefSetFlag(PREF_FLAG_SMART_CAST, 0);
    // The first request was never completed, so this send is refused and Save calls SetDirty.
    FireSaveTimer(PREF_LOCATION_ACCOUNT);
    EXPECT_EQ(1u, s_sent.size());
    // Refused, but not lost: another save is scheduled.
    EXPECT_EQ(s_nowMs + 3000u, PrefContextGetDueTime(PREF_LOCATION_ACCOUNT));
    GcApiConfigDataRequestDone(0);
    // With the request done, the retry goes through and makes the second entry.
    FireSaveTimer(PREF_LOCATION_ACCOUNT);
    ASSERT_EQ(2u, s_sent.size());
}

TEST_F(CPrefContextTest, DemoModeReadsNoAccountData) {
    PrefSetFlag(PREF_FLAG_SMART_CAST, 1);
    FireSaveTimer(PREF_LOCATION_ACCOUNT);
    ASSERT_EQ(1u, s_sent.size());
    GcApiConfigDataRequestDone(0);
    // The flag is cleared after it was saved, so a 1 at the end would show that account data had
    // been read.
    PrefResetAccount();
    StartParams(u"vl -demo");
    PrefContext()->LoadAccount();
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_SMART_CAST));
    // Observers still hear of the account location in demo mode, with no packfile.
    EXPECT_EQ((std::vector<std::pair<uint32_t, bool>>{{0, false}}), m_chat.loads);
}

TEST_F(CPrefContextTest, CharacterFileGoesToTheCharacterModule) {
    PrefContext()->Start();
    // IPrefContext and IContextNotify are unrelated bases of the context, so the test needs a
    // dynamic_cast to get from one to the other.
    EXPECT_TRUE(CharClientContext()->IsRegistered(dynamic_cast<CharClient::IContextNotify*>(PrefContext())));
    PrefSetValue(PREF_VALUE_BAG_STATE, 77);
    EXPECT_EQ(uint32_t{PREF_LOCATION_CHARACTER}, s_timers.at(0).location);
    FireSaveTimer(PREF_LOCATION_CHARACTER);
    ASSERT_FALSE(m_chat.character.empty());
    EXPECT_EQ(PackChunkId("char"),
              PackFileGetType(static_cast<uint32_t>(m_chat.character.size()), m_chat.character.data()));

    // Replaces 77 in the store, so the value checked below must come from the saved bytes.
    PrefSetValueInternal(PREF_VALUE_BAG_STATE, 0xFFFFFFFFu, false);
    CharClientContext()->CharacterLoaded(m_chat.character.data(), static_cast<uint32_t>(m_chat.character.size()));
    EXPECT_EQ(77u, PrefGetValue(PREF_VALUE_BAG_STATE));
    EXPECT_EQ(uint32_t{PREF_LOCATION_CHARACTER}, m_chat.loads.back().first);

    // Shutdown saves the local file at once and drops the other pending saves.
    PrefSetValue(PREF_VALUE_BAG_STATE, 78);
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
    PrefContext()->Shutdown();
    // The local timer goes as well: Shutdown writes that file directly, without waiting for the
    // timer.
    EXPECT_TRUE(s_timers.empty());
    EXPECT_EQ(0u, PrefContextGetDueTime(PREF_LOCATION_CHARACTER));
    EXPECT_FALSE(CharClientContext()->IsRegistered(dynamic_cast<CharClient::IContextNotify*>(PrefContext())));
    EXPECT_FALSE(WrittenFile(m_dir.File("local.dat")).empty());
    EXPECT_EQ(78u, PrefGetValue(PREF_VALUE_BAG_STATE));
    // The character entry comes from the timer fired earlier. The change to 78 stayed in memory
    // and added no second one.
    EXPECT_EQ((std::vector<uint32_t>{PREF_LOCATION_CHARACTER, PREF_LOCATION_LOCAL}), m_chat.saves);
}

TEST_F(CPrefContextTest, LocalFileIsFileId3OfTheLocalArchive) {
    PrefContextSetLocalPath(nullptr);
    const std::string archivePath = m_dir.File("Local.dat");
    const std::u16string path(archivePath.begin(), archivePath.end());
    // Opens the archive, trying for up to about five seconds, and makes it the default in which
    // the local file's id is looked up.
    auto open = [&]() {
        uint32_t error = 0;
        IArchive* archive = nullptr;
        // A closed archive's file is let go once its last write is done.
        for (int attempt = 0; attempt < 500 && !archive; ++attempt) {
            archive = FileArchiveOpen(path.c_str(), 104, FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
            if (!archive)
                ThreadSleep(10);
        }
        if (archive)
            FileSetDefaultArchive(archive);
        return archive;
    };
    // Waits for the archive to fall idle before releasing it, so that the preference write has
    // been carried out.
    auto close = [](IArchive* archive) {
        for (int i = 0; i < 1000 && !archive->IsIdle(); ++i)
            ThreadSleep(5);
        archive->Release();
    };

    IArchive* archive = open();
    ASSERT_NE(nullptr, archive);
    PrefSetValue(PREF_VALUE_WINDOW_SIZE_X, 1366);
    FireSaveTimer(PREF_LOCATION_LOCAL);
    EXPECT_EQ(1, archive->StreamExists(PREF_LOCAL_FILE_ID, 0));
    close(archive);

    // Resetting the store and opening the archive anew makes the loaded width come from disk, not
    // from memory.
    PrefReinit();
    archive = open();
    ASSERT_NE(nullptr, archive);
    PrefContext()->LoadLocal();
    EXPECT_EQ(1366u, PrefGetValue(PREF_VALUE_WINDOW_SIZE_X));
    PrefContext()->Start();
    close(archive);
}

// The start-up initialiser returns the exit that destroys the context: the
// next use finds a fresh one.
TEST(PrefContextLife, TheStartUpReturnsTheExitThatDestroysTheContext) {
    const CStartupEntry* entry = StartupTable()->Find("Game.Pref.Context");
    ASSERT_NE(nullptr, entry);
    // Removes any context left by earlier tests, so that the initialiser has to build one.
    PrefContextDestroy();
    const StartupExitFn exit = entry->Init()();
    ASSERT_EQ(&PrefContextDestroy, exit);
    // Without the fixture no recording hooks are installed, so empty ones keep SetDirty away from
    // the event system's timers.
    PrefContextSetTimerHooks([](uint32_t, float) {}, [](uint32_t) {});
    PrefContext()->SetDirty(PREF_LOCATION_LOCAL, 5000);
    EXPECT_NE(0u, PrefContextGetDueTime(PREF_LOCATION_LOCAL));
    exit();
    // Asking for the due time builds a fresh context with nothing pending, which is why it is
    // destroyed once more below.
    EXPECT_EQ(0u, PrefContextGetDueTime(PREF_LOCATION_LOCAL));
    PrefContextDestroy();
    // Restored after the context is gone, so no pending save is carried over to the default hooks.
    PrefContextSetTimerHooks(nullptr, nullptr);
}
