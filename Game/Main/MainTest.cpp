#include "Game/Main/Main.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Event/Event.h"
#include "Engine/Input/Input.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InStr.h"
#include "Game/Content/Const.h"
#include "Game/Net/GcApi.h"
#include "Kits/Registry/Registry.h"
#include "Kits/Window/WindowMsg.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Pref/PrefInternal.h"
#include "Services/Asset/Asset.h"
#include "Game/Download/Download.h"
#include "Services/File3/FileArchive.h"
#include "Services/Sspi/Sspi.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t MAIN_INSTALL_TEST_CHARS = 260;

std::u16string Wide(const std::string& text) {
    std::u16string wide(text.size() + 1, u'\0');
    StrUtf8ToUtf16(wide.data(), text.c_str(), static_cast<uint32_t>(wide.size()));
    wide.resize(StrLen(wide.c_str()));
    return wide;
}

std::string Narrow(const wchar* text) {
    char buffer[1024];
    StrUtf16ToUtf8(buffer, text, sizeof(buffer));
    return buffer;
}

// What the archive open did, in order.
std::vector<std::string> s_events;

void RecordSleep(uint32_t ms) {
    s_events.push_back("sleep " + std::to_string(ms));
}

void RecordError(const char* text) {
    s_events.push_back(std::string("error ") + text);
}

class CMainArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        s_events.clear();
        MainSetSleepForTest(RecordSleep);
        DownloadSetErrorDialog(RecordError);
        const char* data = getenv("XDG_DATA_HOME");
        m_hadData = data != nullptr;
        if (data)
            m_data = data;
        setenv("XDG_DATA_HOME", m_dir.File("data").c_str(), 1);
    }

    void TearDown() override {
        MainArchiveResetForTest();
        MainSetSleepForTest(nullptr);
        DownloadSetErrorDialog(nullptr);
        if (m_hadData)
            setenv("XDG_DATA_HOME", m_data.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    TestSupport::CTempDir m_dir;
    std::string m_data;
    bool m_hadData = false;
};

TEST_F(CMainArchiveTest, SecondOpenReturnsTheSameArchiveWithOneMoreReference) {
    const std::u16string path = Wide(m_dir.File("nested/deeper/client.dat"));
    // Even under a umask that lets everyone write.
    const mode_t mask = umask(0);
    IArchive* first = MainArchiveOpen(0, path.c_str());
    umask(mask);
    ASSERT_NE(first, nullptr);
    // The missing folders were made, and no attempt failed.
    EXPECT_TRUE(s_events.empty());
    struct stat info = {};
    ASSERT_EQ(stat(m_dir.File("nested/deeper/client.dat").c_str(), &info), 0);
    // Never writable by other users; the owner's rights stay.
    EXPECT_EQ(info.st_mode & 0002, 0u);
    EXPECT_EQ(info.st_mode & 0600, 0600u);
    EXPECT_EQ(FileGetDefaultArchive(), first);
    const uint32_t count = first->GetRefCount();

    // A second call ignores its arguments and hands out the same archive.
    IArchive* second = MainArchiveOpen(MAIN_ARCHIVE_FLAG_LOCALDAT, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), count + 1);
    second->Release();
    first->Release();
}

TEST_F(CMainArchiveTest, TenFailedAttemptsPauseAfterEachThenShowTheMessage) {
    // A directory stands where the archive file should be.
    const std::string blocked = m_dir.File("blocked.dat");
    ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
    EXPECT_EQ(MainArchiveOpen(0, Wide(blocked).c_str()), nullptr);

    ASSERT_EQ(s_events.size(), MAIN_ARCHIVE_OPEN_ATTEMPTS + 1);
    for (uint32_t i = 0; i < MAIN_ARCHIVE_OPEN_ATTEMPTS; ++i)
        EXPECT_EQ(s_events[i], "sleep 500") << i;
    // The dialog comes after the tenth pause and names the file.
    EXPECT_EQ(s_events.back().rfind("error ", 0), 0u);
    EXPECT_NE(s_events.back().find(blocked), std::string::npos) << s_events.back();

    // The slot stays empty: a later call tries again.
    s_events.clear();
    const std::u16string good = Wide(m_dir.File("good.dat"));
    IArchive* archive = MainArchiveOpen(0, good.c_str());
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(s_events.empty());
    archive->Release();
}

// A folder that cannot be made (a file stands in its place) is logged at
// severity 3 and the open is still tried; a folder that can be made is not
// logged.
TEST_F(CMainArchiveTest, AFolderThatCannotBeMadeIsLoggedAndTheOpenStillTried) {
    TestSupport::CLogLines log;
    TestSupport::WriteFileText(m_dir.File("file"), "");
    EXPECT_EQ(MainArchiveOpen(0, Wide(m_dir.File("file/sub/client.dat")).c_str()), nullptr);
    EXPECT_TRUE(log.Has("Unable to create directory " + m_dir.File("file/sub"), LOG_FATAL));
    EXPECT_EQ(s_events.size(), MAIN_ARCHIVE_OPEN_ATTEMPTS + 1);

    // A folder already there is no failure.
    ASSERT_EQ(mkdir(m_dir.File("existing").c_str(), 0700), 0);
    TestSupport::CLogLines made;
    IArchive* archive = MainArchiveOpen(0, Wide(m_dir.File("existing/client.dat")).c_str());
    ASSERT_NE(archive, nullptr);
    EXPECT_FALSE(made.Has("Unable to create directory", LOG_FATAL));
    archive->Release();
}

// With localdat the archive goes into the user-data folder, made on a first
// start.
TEST_F(CMainArchiveTest, LocalDataArchiveMakesTheUserDataFolder) {
    IArchive* archive = MainArchiveOpen(MAIN_ARCHIVE_FLAG_LOCALDAT, nullptr);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(access(m_dir.File("data/VlmDemo/VlmDemoStream.dat").c_str(), F_OK), 0);
    archive->Release();
}

TEST_F(CMainArchiveTest, ArchivePathFollowsTheFlags) {
    wchar exeFolder[PATH_MAX_CHARS];
    ExeGetFolder(exeFolder, PATH_MAX_CHARS);
    std::string program = Narrow(exeFolder);
    if (!program.empty() && program.back() == '/')
        program.pop_back();
    const std::string userData = m_dir.File("data") + "/VlmDemo";
    struct Case {
        uint32_t flags;
        const char16_t* given;
        std::string expected;
    } cases[] = {
        {0, nullptr, program + "/VlmDemoStream.dat"},
        {0, u"", program + "/VlmDemoStream.dat"},
        {0, u"/srv/game/data.bin", "/srv/game/data.bin"},
        {MAIN_ARCHIVE_FLAG_SHARE | MAIN_ARCHIVE_FLAG_COPYDAT, u"/srv/game/data.bin", "/srv/game/data.bin"},
        // localdat wins over a given path.
        {MAIN_ARCHIVE_FLAG_LOCALDAT, u"/srv/game/data.bin", userData + "/VlmDemoStream.dat"},
        {MAIN_ARCHIVE_FLAG_LOCALDAT, nullptr, userData + "/VlmDemoStream.dat"},
    };
    for (const Case& c : cases) {
        wchar path[PATH_MAX_CHARS];
        ASSERT_EQ(MainArchiveGetPath(c.flags, c.given, path, PATH_MAX_CHARS), 1u);
        EXPECT_EQ(Narrow(path), c.expected) << c.flags;
    }
}

TEST(CMainEntryTest, PoolSizesLeaveOneProcessorForTheClient) {
    struct Case {
        uint32_t pool, processors, expected;
    } cases[] = {
        {0, 8, 7}, {1, 8, 7}, {2, 8, 1}, {0, 2, 1}, {0, 1, 1}, {1, 1, 1}, {0, 0, 1}, {2, 64, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainPoolThreadCount(c.pool, c.processors), c.expected) << c.pool << "/" << c.processors;
}

void NoTimer(uint32_t, float) {
}

void NoTimerDestroy(uint32_t) {
}

class CMainLoginTest : public testing::Test {
protected:
    void TearDown() override {
        PrefContextDestroy();
        PrefContextSetTimerHooks(nullptr, nullptr);
        PrefResetForTest();
        ParamResetForTest(nullptr, 0, nullptr);
    }

    void Start(const char16_t* line) {
        m_line = line;
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        ParamProtectPassword();
        PrefResetForTest();
        PrefContextDestroy();
        PrefContextSetTimerHooks(NoTimer, NoTimerDestroy);
        PrefInit();
    }

    std::u16string m_line;
};

TEST_F(CMainLoginTest, RecordTakesLaunchTextsAndPreferencesInItsOrder) {
    Start(u"vl -email=player@example.org -password=hunter2 -multi");
    PrefSetFlag(PREF_FLAG_SOUND_EAX, 1);
    PrefSetFlag(PREF_FLAG_SOUND_GLOBAL_FOCUS, 1);
    PrefSetFlag(PREF_FLAG_SOUND_HARDWARE_3D, 0);
    const uint32_t values[] = {PREF_VALUE_PROP_QUALITY, PREF_VALUE_TEXTURE_LOD, PREF_VALUE_VOL_MASTER,
                               PREF_VALUE_VOL_MUSIC, PREF_VALUE_VOL_ENVIRONMENT, PREF_VALUE_VOL_DIALOG,
                               PREF_VALUE_VOL_EFFECT, PREF_VALUE_VOL_UI, PREF_VALUE_SOUND_QUALITY,
                               PREF_VALUE_SOUND_VOIP_DUCK};
    // Distinct values, so that a swapped slot shows.
    for (uint32_t i = 0; i < MAIN_LOGIN_VALUES; ++i)
        if (values[i] >= PREF_VALUE_VOL_ENVIRONMENT)
            PrefSetValue(values[i], 10 + i);

    MainLoginData login;
    MemSet(&login, 0xCC, sizeof(login));
    MainGetLoginData(&login);
    EXPECT_EQ(login.reserved, 0u);
    EXPECT_EQ(Narrow(login.accountName), "player@example.org");
    EXPECT_EQ(Narrow(login.password), "hunter2");
    EXPECT_EQ(login.loginFlags, MAIN_LOGIN_FLAG_PREF33 | MAIN_LOGIN_FLAG_PREF34);
    EXPECT_EQ(login.loginFlags, 0x5u);
    for (uint32_t i = 0; i < MAIN_LOGIN_VALUES; ++i)
        EXPECT_EQ(login.values[i], PrefGetValue(values[i])) << i;
    EXPECT_EQ(login.values[MAIN_LOGIN_VALUE_PREF42], 15u);
    EXPECT_EQ(login.values[MAIN_LOGIN_VALUE_PREF43], 16u);
    EXPECT_EQ(login.options[0], PrefGetEnum(PREF_ENUM_REFLECTIONS));
    EXPECT_EQ(login.options[3], PrefGetEnum(PREF_ENUM_DECAL_QUALITY));
    EXPECT_EQ(login.safeMode, 0u);

    // The copy never puts the password back into the process command line.
    EXPECT_EQ(m_line.find(u"hunter2"), std::u16string::npos);
    // The launch password is protected again after the copy.
    EXPECT_NE(Narrow(ParamGetString(PARAM_STRING_PASSWORD)), "hunter2");
    ParamUnprotectPassword(0);
    EXPECT_EQ(Narrow(ParamGetString(PARAM_STRING_PASSWORD)), "hunter2");
}

TEST_F(CMainLoginTest, AccountFallsBackToTheLastNameAndTextsAreCut) {
    Start(u"vl");
    PrefSetString(PREF_STRING_EMAIL, u"last@example.org");
    MainLoginData login;
    MainGetLoginData(&login);
    EXPECT_EQ(Narrow(login.accountName), "last@example.org");
    EXPECT_EQ(login.password[0], 0);

    // With domainlogin the signed-in user's domain-qualified name comes
    // first, before the last name; a given email before both.
    SspiSetDomain("EXAMPLE");
    Start(u"vl -domainlogin");
    PrefSetString(PREF_STRING_EMAIL, u"last@example.org");
    MainGetLoginData(&login);
    EXPECT_EQ(Narrow(login.accountName).rfind("EXAMPLE\\", 0), 0u) << Narrow(login.accountName);
    Start(u"vl -domainlogin -email=player@example.org");
    MainGetLoginData(&login);
    EXPECT_EQ(Narrow(login.accountName), "player@example.org");
    SspiSetDomain(nullptr);

    // Longer texts than the record holds are cut and terminated.
    const std::u16string longName(100, u'a');
    const std::u16string line = u"vl -email=" + longName + u" -password=0123456789abcdefXYZ";
    Start(line.c_str());
    MainGetLoginData(&login);
    EXPECT_EQ(StrLen(login.accountName), MAIN_LOGIN_ACCOUNT_CHARS - 1);
    EXPECT_EQ(Narrow(login.password), "0123456789abcde");
}

// Each sound flag sets its own bit, each option and value preference lands
// in its own slot, and only Alt, Ctrl and Shift held together ask for the
// safe display mode.
TEST_F(CMainLoginTest, EachPreferenceAndTheSafeModeKeysHaveTheirOwnPlace) {
    Start(u"vl -multi");
    const struct {
        uint32_t pref;
        uint32_t bit;
    } flags[] = {{PREF_FLAG_SOUND_EAX, 0x1}, {PREF_FLAG_SOUND_GLOBAL_FOCUS, 0x4}, {PREF_FLAG_SOUND_HARDWARE_3D, 0x2}};
    MainLoginData login;
    for (const auto& on : flags) {
        for (const auto& flag : flags)
            PrefSetFlag(flag.pref, &flag == &on ? 1 : 0);
        MainGetLoginData(&login);
        EXPECT_EQ(login.loginFlags, on.bit) << on.pref;
    }

    const uint32_t options[] = {PREF_ENUM_REFLECTIONS, PREF_ENUM_SHADOW_QUALITY, PREF_ENUM_TERRAIN_QUALITY,
                                PREF_ENUM_DECAL_QUALITY};
    // Values within each option's table: distinct in the first row, each
    // slot not 0 in one of them.
    const uint32_t rows[2][MAIN_LOGIN_OPTIONS] = {{2, 3, 1, 0}, {1, 4, 2, 1}};
    for (const auto& row : rows) {
        for (uint32_t i = 0; i < MAIN_LOGIN_OPTIONS; ++i)
            PrefSetEnum(options[i], row[i]);
        MainGetLoginData(&login);
        for (uint32_t i = 0; i < MAIN_LOGIN_OPTIONS; ++i) {
            ASSERT_EQ(PrefGetEnum(options[i]), row[i]);
            EXPECT_EQ(login.options[i], row[i]) << i;
        }
    }
    PrefSetValue(PREF_VALUE_PROP_QUALITY, 2);
    MainGetLoginData(&login);
    ASSERT_EQ(PrefGetValue(PREF_VALUE_PROP_QUALITY), 2u);
    EXPECT_EQ(login.values[0], 2u);

    const uint32_t keys[] = {WINDOW_VK_MENU, WINDOW_VK_CONTROL, WINDOW_VK_SHIFT};
    const auto hold = [](uint32_t key, bool down) {
        WindowMsg msg{};
        msg.window = 1;
        msg.message = down ? WINDOW_MSG_KEYDOWN : WINDOW_MSG_KEYUP;
        msg.wParam = key;
        InputRecord record;
        InputTranslateMsg(msg, &record);
    };
    for (uint32_t held = 0; held < 8; ++held) {
        for (uint32_t k = 0; k < 3; ++k)
            hold(keys[k], held >> k & 1);
        MainGetLoginData(&login);
        EXPECT_EQ(login.safeMode, held == 7 ? 1u : 0u) << held;
    }
    for (const uint32_t key : keys)
        hold(key, false);
}

TEST_F(CMainLoginTest, CreationTakesThePasswordOutOfTheQueuedDataAndRefusesAShortBlock) {
    Start(u"vl -filesrv=127.0.0.1:1 -multi");
    // A client context on this thread, as the client thread has one.
    Event::CContext* context = EventContextCreate(nullptr, 0, nullptr);
    PropContext* previous = PropContextGet();
    PropContextSet(context->m_prop);

    // The event-4 block: {u64 file time, u32 ms, u32 size}, then the data.
    std::vector<uint8_t> block(MAIN_LOGIN_DATA_OFFSET + sizeof(MainLoginData));
    MainLoginData login = {};
    StrCopy(login.accountName, u"player@example.org", MAIN_LOGIN_ACCOUNT_CHARS);
    StrCopy(login.password, u"hunter2", MAIN_LOGIN_PASSWORD_CHARS);
    const uint32_t size = sizeof(login);
    MemCopy(block.data() + 12, &size, sizeof(size));
    MemCopy(block.data() + MAIN_LOGIN_DATA_OFFSET, &login, sizeof(login));
    EventInfo info = {0, EVENT_CREATE, static_cast<uint32_t>(block.size()), nullptr, nullptr};
    MainOnCreate(&info, block.data());
    GcApiDestroy();
    MainLoginData after;
    MemCopy(&after, block.data() + MAIN_LOGIN_DATA_OFFSET, sizeof(after));
    for (wchar ch : after.password)
        EXPECT_EQ(ch, 0);
    EXPECT_EQ(Narrow(after.accountName), "player@example.org");

    // A block that holds no login data is refused without reading past it
    // (the sanitizer would see a read beyond the 16 bytes).
    std::vector<uint8_t> shortBlock(MAIN_LOGIN_DATA_OFFSET);
    const uint32_t none = 0;
    MemCopy(shortBlock.data() + 12, &none, sizeof(none));
    info.bytes = static_cast<uint32_t>(shortBlock.size());
    MainOnCreate(&info, shortBlock.data());
    GcApiDestroy();

    AssetShutdown();
    EventUnregister(EVENT_QUIT, MainOnQuit);
    EventUnregister(EVENT_QUIT, MainOnQuit);
    PropContextDestroy(context->m_prop);
    PropContextSet(previous);
}

// Each launch flag gives its own bit of the archive-open flags; streaming
// is on unless the asset server is left empty (naming only a file server
// does that).
TEST_F(CMainLoginTest, ArchiveFlagsAndStreamingFollowTheLaunchLine) {
    const struct {
        const char16_t* line;
        uint32_t flags;
        uint32_t streaming;
    } cases[] = {
        {u"vl", 0, 1},
        {u"vl -multi", 0x01, 1},
        {u"vl -copydat", 0x02, 1},
        {u"vl -localdat", 0x04, 1},
        {u"vl -shareArchive", 0x20, 1},
        {u"vl -multi -copydat -localdat -shareArchive -filesrv=files.example", 0x27, 0},
        {u"vl -assetsrv=assets.example -filesrv=files.example", 0, 1},
    };
    for (const auto& c : cases) {
        Start(c.line);
        EXPECT_EQ(MainGetArchiveFlags(), c.flags) << Narrow(c.line);
        EXPECT_EQ(MainIsStreaming(), c.streaming) << Narrow(c.line);
    }
}

// A copy started away from the registered install, with no display to ask
// on: it goes on as this copy; an uninstall request is not carried out
// unasked.
TEST(CMainInstallerTest, TheInstallerKeepsItsKeysUnderTheProgramNameAndGetsItsTexts) {
    MainInitInstaller();
    EXPECT_EQ(std::u16string(InstallGetRegistryFolder()), u"Software\\Holbrake\\VlmDemo");
    EXPECT_STREQ(IInStrGet(0), ConstGetTextEmb(27));
    EXPECT_STREQ(IInStrGet(14), ConstGetTextEmb(41));
}

// Without a display nobody answers the install choice: this copy goes on
// (and is no installed copy), an uninstall request is cancelled. The
// program's own path (in any case) or an archive beside it make it the
// installed copy without asking.
TEST_F(CMainLoginTest, InstallCheckFindsTheInstalledCopyAndAsksOnlyElsewhere) {
    TestSupport::CTempDir dir;
    const char* config = getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = config ? config : "";
    setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
    // The check registers the URL protocol under the data folder.
    const char* data = getenv("XDG_DATA_HOME");
    const std::string savedData = data ? data : "";
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    const char* driver = getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = driver ? driver : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    MainInitInstaller();

    wchar self[MAIN_INSTALL_TEST_CHARS];
    ASSERT_NE(ExeGetModulePath(arrsize(self), self), 0u);
    std::u16string upper(self);
    for (char16_t& ch : upper)
        ch = ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - u'a' + u'A') : ch;
    wchar folder[MAIN_INSTALL_TEST_CHARS];
    ExeGetFolder(folder, arrsize(folder));
    const std::string beside = Narrow(folder) + "/VlmDemo.dat";

    const struct {
        const char16_t* registered;
        const char16_t* line;
        bool archiveBeside;
        uint32_t result;
        uint32_t installed;
    } cases[] = {
        {u"", u"vl", false, 1, 0},
        {upper.c_str(), u"vl", false, 1, 1},
        // Nothing registered: nothing asked, the flag kept.
        {u"", u"vl -uninstall", false, 1, 1},
        {u"", u"vl", false, 1, 1},
        {u"/opt/elsewhere/VlmDemo", u"vl", false, 1, 0},
        {u"/opt/elsewhere/VlmDemo", u"vl", true, 1, 1},
        {upper.c_str(), u"vl -uninstall", false, 0, 1},
        {u"/opt/elsewhere/VlmDemo", u"vl -uninstall", true, 0, 1},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(RegistryWriteString(REGISTRY_ROOT_USER, InstallGetRegistryFolder(), u"Path", c.registered), 1u);
        if (c.archiveBeside)
            TestSupport::WriteFileText(beside, "");
        Start(c.line);
        EXPECT_EQ(MainInstCheck(), c.result) << Narrow(c.registered) << " " << Narrow(c.line);
        EXPECT_EQ(MainIsInstalledCopy(), c.installed) << Narrow(c.registered) << " " << Narrow(c.line);
        unlink(beside.c_str());
    }
    // The cancelled uninstall removed nothing.
    wchar path[64];
    EXPECT_EQ(InstallGetPath(64, path), 1u);
    EXPECT_EQ(Narrow(path), "/opt/elsewhere/VlmDemo");

    if (driver)
        setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(access(dir.File("data/applications/vlmdemo.desktop").c_str(), F_OK), 0);
    if (data)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (config)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
