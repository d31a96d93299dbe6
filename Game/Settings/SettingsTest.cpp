/*
 * Drives the settings reader end to end: a test writes a settings file into a temporary folder,
 * loads it through SettingsLoadFiles and asks the owning modules what reached them. The modules
 * and the environment are shared by the whole process, so the fixture saves or clears part of that
 * state around each test, and tests that touch more put it back themselves. Refusals are checked
 * through the captured log, which tests clear before a load when they count its lines. A good
 * value is often loaded before a bad one, so that the bad load is seen to take it away. The
 * derived fixture adds a fresh signing key pair and a settings folder of its own.
 */
#include "Game/Settings/Settings.h"

#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapModules.h"
#include "Game/AgentView/AvCapturePoint.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvShadowEngine.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/FileUtil/FileTableTestSupport.h"

#include "Engine/Gr/GrHudText.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/DiagLib/DiagLib.h"
#include "Engine/FileCli/FileCli.h"
#include "Engine/Patch/Patch.h"
#include "Game/Download/Download.h"
#include "Game/Content/Const.h"
#include "Game/View/ViewInternal.h"
#include "Game/WebBrowser/WebBrowser.h"
#include "Game/Qa/QaCliBrowser.h"
#include "Game/Qa/QaCliBugSubmitter.h"
#include "Services/Asset/Asset.h"
#include "Services/Base64/Base64.h"
#include "Services/CrashDialog/CrashDialog.h"
#include "Services/CrashDialog/CrashMail.h"
#include "Services/HttpRequest/HttpRequest.h"
#include "Services/Msg/MsgConn.h"
#include "Tests/Peers/SmtpSink/SmtpSink.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/LoopbackListener.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <strings.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using TestSupport::CLogLines;
using TestSupport::CTempDir;

// Set while the program's statics are initialised, so it is in place before a test can bring up
// video. The last argument of 0 keeps a driver that the caller's environment already names.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// The UTF-8 byte-order mark. A file written without it is read as 8-bit text, which loses the
// bytes from 0x80 up.
const std::string BOM = "\xEF\xBB\xBF";

// The buffer is ample because UTF-8 never needs more UTF-16 units than it has bytes. It is then
// cut to the count the conversion returns, so that comparisons with other strings see no trailing
// zeros.
std::u16string Widen(const std::string& text) {
    std::u16string wide(text.size() * 2 + 1, u'\0');
    wide.resize(StrUtf8ToUtf16(wide.data(), text.c_str(), static_cast<uint32_t>(wide.size())));
    return wide;
}

// The stream is a temporary that closes at the end of its statement, so the text is on file before
// the mode changes. The explicit chmod makes the mode independent of the process's umask, and the
// default of 0600 lets a test write secrets without asking for it.
void Write(const std::string& path, const std::string& text, mode_t mode = 0600) {
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

using CListener = TestSupport::CLoopbackListener;

// Each test starts from no settings and leaves none behind.
class SettingsTest : public testing::Test {
protected:
    // Keeps the diagnostic's configuration and the key parameters as they were, for TearDown to
    // put back, then starts the test from the diagnostic's defaults. The parameters are copied by
    // value because a load during the test replaces what the module holds. The log is cleared
    // last, so that a test counts only lines that came after the set-up.
    void SetUp() override {
        DiagGetConfig(&m_diag);
        MsgKeyParamsGet(&m_keyParamBytes);
        MemCopy(&m_keyParams, MsgKeyParamsGet(nullptr), sizeof(m_keyParams));
        DiagConfig none;
        DiagConfigGetDefault(&none);
        DiagSetConfig(none);
        ErrorSetReportMail("", "", "", "");
        m_log.Clear();
    }
    // A test may stop at a failed ASSERT, so the state that most tests change is put back here and
    // not at their ends. The demo password is wiped because it would otherwise still be there for
    // the next test that expects none.
    void TearDown() override {
        DiagSetConfig(m_diag);
        MsgKeyParamsSet(&m_keyParams, "test");
        ErrorSetReportMail("", "", "", "");
        View::WipeDemoPassword();
    }

    std::u16string Path(const std::string& name) const { return Widen(m_dir.File(name)); }
    // The recorded lines that contain every part.
    size_t LinesWith(const std::vector<std::string>& parts) const {
        // The parts may stand anywhere in the line and in any order, but all of them in the same
        // line. Tests compare the result with an exact count, so a message logged twice fails as
        // surely as one that is missing.
        size_t count = 0;
        for (const std::string& line : m_log.Lines()) {
            bool all = true;
            for (const std::string& part : parts)
                all = all && line.find(part) != std::string::npos;
            count += all;
        }
        return count;
    }
    static DiagConfig Diag() {
        DiagConfig config;
        DiagGetConfig(&config);
        return config;
    }

    CTempDir m_dir;
    DiagConfig m_diag;
    MsgKeyParams m_keyParams;
    uint32_t m_keyParamBytes = 0;
    CLogLines m_log;
};

// The acceptance path: the client's crash mail goes where the file says. In
// a child, as a crash ends the process; the parent owns the sink and the
// file, which the child finds through its environment.
TEST_F(SettingsTest, CrashMailFromTheFileReachesTheMailServer) {
    // Holds a mail server in the parent only. The child finds the variable set, skips the block
    // below and leaves this empty, which does no harm as it ends inside EXPECT_EXIT and never
    // reaches the lines that use the sink.
    std::optional<Peers::CSmtpSink> sink;
    // When death tests run in the thread-safe style, the child starts the program again and runs
    // this test from its first line. Without this check it would open a second sink and write a
    // file naming that one's port, and the parent would wait for mail that went elsewhere.
    if (!getenv("VL_SETTINGS_TEST_FILE")) {
        sink.emplace();
        Write(m_dir.File("Settings.ini"), BOM +
                                              "; test settings\n"
                                              "[Services.CrashDialog]\n"
                                              "endpoint = 127.0.0.1:" +
                                              std::to_string(sink->GetPort()) +
                                              "\n"
                                              "domain = client.test\n"
                                              "sender = crash@client.test\n"
                                              "recipients = dev@x.test, qa@x.test\n");
        // Both variables must be set before EXPECT_EXIT starts the child, which inherits the
        // environment as it is at that moment.
        setenv("VL_SETTINGS_TEST_FILE", m_dir.File("Settings.ini").c_str(), 1);
        setenv("VL_SETTINGS_TEST_FOLDER", m_dir.Path().c_str(), 1);
    }
    const std::u16string file = Widen(getenv("VL_SETTINGS_TEST_FILE"));
    const std::u16string folder = Widen(getenv("VL_SETTINGS_TEST_FOLDER"));
    // The child does the program's start-up, sends its logs to the parent's temporary folder and
    // loads the file before it fails on purpose. The load has to come before the assertion, since
    // the crash report reads the mail endpoint that the load hands over. The assertion ends the
    // child with exit code 1, which is what the parent accepts.
    EXPECT_EXIT(
        {
            StartupRun();
            unsetenv(ERROR_CRASH_FLAGS_VARIABLE);
            ExeSetLogFolder(folder.c_str());
            ErrorSetCrashDumpName(nullptr);
            SettingsLoadFiles(nullptr, file.c_str());
            ErrorSetReportIds(77, 104, ERROR_REPORT_FLAG_MAIL_AT_ONCE);
            ASSERTMSG(false, "settings mail");
        },
        testing::ExitedWithCode(1), "");
    // Taken away again so that another run of this test in the same process sees itself as the
    // parent and makes its own sink.
    unsetenv("VL_SETTINGS_TEST_FILE");
    unsetenv("VL_SETTINGS_TEST_FOLDER");
    // The child's exit alone does not show that the mail arrived, so the parent waits for the sink
    // to finish before it reads what was recorded.
    ASSERT_TRUE(sink->WaitDone(10000));
    const std::vector<std::string> commands = sink->GetCommands();
    // The one recipients value must have been split at its comma and trimmed, giving one RCPT
    // command for each address. The comparison ignores case because SMTP commands do.
    const std::vector<std::string> expected = {"RCPT TO:<dev@x.test>", "RCPT TO:<qa@x.test>"};
    for (const std::string& command : expected) {
        bool seen = false;
        for (const std::string& sent : commands)
            seen = seen || !strcasecmp(sent.c_str(), command.c_str());
        EXPECT_TRUE(seen) << command;
    }
    EXPECT_NE(sink->GetMessage().find("settings mail"), std::string::npos);
}

// The acceptance path of the diagnostic: its connectivity test reaches the
// loopback listener on the port the file names.
TEST_F(SettingsTest, DiagnosticConnectsWhereTheFileSays) {
    CListener listener;
    // The port is the one the listener was given, so the diagnostic can only succeed by using the
    // file's value. The other two places in the list are filled with 0, and one server host is
    // enough for the check.
    Write(m_dir.File("Settings.ini"), BOM +
                                          "[Engine.DiagLib]\n"
                                          "serverHosts = 127.0.0.1\n"
                                          "connectPorts = " +
                                          std::to_string(listener.Port()) +
                                          ", 0, 0\n"
                                          "adapterCommand = true\n"
                                          "connectionsCommand = true\n"
                                          "graphicsCommand = true\n"
                                          "stepWaitMs = 3000\n");
    SettingsLoadFiles(nullptr, Path("Settings.ini").c_str());
    DiagRunDialog(Path("NetworkDiag.log").c_str());
    const std::string report = TestSupport::ReadFileText(m_dir.File("NetworkDiag.log"));
    // The report sets the address right-aligned in 20 columns. With port 40000 the address is 15
    // characters long and gets 5 blanks in front. Even the greatest port, 65535, gives 15, so the
    // subtraction below cannot go under zero.
    const std::string address = "127.0.0.1:" + std::to_string(listener.Port());
    EXPECT_NE(report.find(std::string(20 - address.size(), ' ') + address + " - connect succeeded\r\n"),
              std::string::npos)
        << report;
    // The tests without a host say that none is configured.
    EXPECT_NE(report.find("= Discovering external address\r\n" + std::string(78, '=') +
                          "\r\nNo host is configured for this test\r\n"),
              std::string::npos)
        << report;
}

// The user's file overrides the system's key by key; a key of either is
// taken when the other lacks it.
TEST_F(SettingsTest, TheUsersFileOverridesTheSystemsKeyByKey) {
    Write(m_dir.File("system.ini"),
          "[Engine.DiagLib]\nrouteTestHost = system.test\nexternalAddressHost = address.test\n"
          "[Services.CrashDialog]\nendpoint = system.test:2525\n");
    // Section and key are written in another case than in the system's file, so the override also
    // shows that names are matched without regard to case. Only routeTestHost is given here; the
    // other two settings must come through from the system's file.
    Write(m_dir.File("user.ini"), "[engine.diaglib]\nROUTETESTHOST = user.test\n");
    SettingsLoadFiles(Path("system.ini").c_str(), Path("user.ini").c_str());
    EXPECT_STREQ(Diag().routeTestHost, "user.test");
    EXPECT_STREQ(Diag().externalAddressHost, "address.test");
    ASSERT_EQ(ErrorGetMailEndpointCount(), 1u);
    EXPECT_STREQ(ErrorGetMailEndpoint(0)->address, "system.test:2525");
    // Missing files are no error and change nothing.
    m_log.Clear();
    // The earlier routeTestHost stays, since a load that has no value for a diagnostic setting
    // leaves it alone. Other modules differ: the file client's id, for example, is taken away by a
    // load that lacks it.
    SettingsLoadFiles(Path("none.ini").c_str(), nullptr);
    EXPECT_STREQ(Diag().routeTestHost, "user.test");
    EXPECT_EQ(LinesWith({"none.ini"}), 0u);
}

// A line that cannot be parsed, or a value that cannot be used, is logged
// with the file and its line; everything else is taken.
TEST_F(SettingsTest, ProblemsAreLoggedWithFileAndLineAndTheRestIsRead) {
    const std::string path = m_dir.File("Settings.ini");
    Write(path,
          "[Engine.DiagLib]\n"          // 1
          "routeTestHost = route.test\n"  // 2
          "this line has no equals\n"     // 3
          "connectPorts = 80, 70000\n"    // 4
          "stepWaitMs = soon\n"           // 5
          "[Services.Msg]\n"              // 6
          "params = bm90IGtleSBwYXJhbXM=\n"  // 7
          "[Services.CrashDialog]\n"      // 8
          "endpoint = :25\n"              // 9
          "[Engine.DiagLib]\n"            // 10
          "externalAddressHost = address.test\n");
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    // The line without an equals sign is reported by the configuration parser, hence the other
    // wording. The four below parse well and are refused only when the settings reader tries to
    // use their values.
    EXPECT_EQ(LinesWith({"2:Config: bad key at " + path + ":3"}), 1u);
    EXPECT_EQ(LinesWith({"2:Settings: " + path + ":4: [Engine.DiagLib] connectPorts:"}), 1u);
    EXPECT_EQ(LinesWith({"2:Settings: " + path + ":5: [Engine.DiagLib] stepWaitMs:"}), 1u);
    EXPECT_EQ(LinesWith({"2:Settings: " + path + ":7: [Services.Msg] params: not the Base64 text of 136 bytes"}), 1u);
    EXPECT_EQ(LinesWith({"2:Settings: " + path + ":9: [Services.CrashDialog] endpoint:"}), 1u);
    const DiagConfig config = Diag();
    EXPECT_STREQ(config.routeTestHost, "route.test");
    EXPECT_STREQ(config.externalAddressHost, "address.test");
    // A refused value leaves the setting as it was.
    EXPECT_EQ(config.connectPorts[0], DIAG_DEFAULT_CONNECT_PORTS[0]);
    EXPECT_EQ(config.stepWaitMs, DIAG_DEFAULT_STEP_WAIT_MS);
    EXPECT_EQ(ErrorGetMailEndpointCount(), 0u);
}

// A secret is taken only from a file that neither its group nor others may
// read; such a file's other settings are still taken.
TEST_F(SettingsTest, TheDemoPasswordNeedsAPrivateFile) {
    const std::string path = m_dir.File("Settings.ini");
    // The first three modes let the group and others, the group alone, and others alone read the
    // file. The last two leave it to its owner, so each of the two read bits is tried by itself.
    for (const mode_t mode : {0644, 0640, 0604, 0600, 0400}) {
        SCOPED_TRACE(mode);
        // Without the wipe, the password taken in the 0600 pass would still be there in the 0400
        // pass and would hide a failure to read it.
        View::WipeDemoPassword();
        m_log.Clear();
        // The quotes keep the comma inside the password; a bare comma separates the items of a
        // list, as in the port and recipient lists. The second section is there to show that a
        // shared file loses only its secret.
        Write(path, "[Game.View]\npassword = \"Twelve,chars\"\n[Engine.DiagLib]\nrouteTestHost = r.test\n", mode);
        SettingsLoadFiles(nullptr, Widen(path).c_str());
        wchar password[VIEW_DEMO_PASSWORD_CHARS + 1] = {};
        // 044 joins the group's read bit, 040, and the others' read bit, 004. 0640 & 044 gives
        // 040, so that file is shared, while 0600 & 044 gives 0.
        const bool shared = mode & 044;
        EXPECT_EQ(View::GetDemoPassword(password), !shared);
        if (!shared) {
            EXPECT_EQ(std::u16string(password), u"Twelve,chars");
        }
        char modeText[16];
        // The message gives the mode as three octal digits, for example 644, so the number is
        // formatted the same way here.
        snprintf(modeText, sizeof(modeText), "%03o", static_cast<unsigned>(mode));
        EXPECT_EQ(LinesWith({"2:Settings: " + path + " has mode " + modeText, "secrets are not taken"}),
                  shared ? 1u : 0u);
        EXPECT_STREQ(Diag().routeTestHost, "r.test");
        // The secret never reaches the log.
        EXPECT_EQ(LinesWith({"Twelve"}), 0u);
    }
    // The system's private file still gives it when the user's is shared.
    View::WipeDemoPassword();
    // The private system file is read along with a user's file that overrides it key by key. As
    // the user's password is refused for its mode, it must not count as an override, and the
    // system's value has to stand.
    Write(m_dir.File("system.ini"), "[Game.View]\npassword = System-chars\n", 0600);
    Write(path, "[Game.View]\npassword = Twelve-chars\n", 0644);
    SettingsLoadFiles(Path("system.ini").c_str(), Widen(path).c_str());
    wchar password[VIEW_DEMO_PASSWORD_CHARS + 1] = {};
    ASSERT_TRUE(View::GetDemoPassword(password));
    EXPECT_EQ(std::u16string(password), u"System-chars");
}

// The key parameters are 136 bytes in Base64; anything else is refused.
TEST_F(SettingsTest, TheAccessTokenNeedsAPrivateFileAndTheWebAddressesAreTexts) {
    const std::string path = m_dir.File("Settings.ini");
    for (const mode_t mode : {0644, 0600}) {
        SCOPED_TRACE(mode);
        // Drops the token a former pass or test may have left, so that the check below speaks only
        // of this load.
        HttpRequestSetAccessToken(nullptr);
        m_log.Clear();
        Write(path,
              "[Services.HttpRequest]\naccessToken = 00112233445566778899aabbccddeeff\n"
              "[Game.Content]\nwebSite = https://www.example.org/\nsupportSite = https://help.example.org/\n",
              mode);
        SettingsLoadFiles(nullptr, Widen(path).c_str());
        // The token follows the same rule as the demo password and is taken only in the 0600 pass.
        // The two web addresses are no secrets and must arrive in both passes.
        EXPECT_EQ(HttpRequestHasAccessToken(), mode == 0600);
        EXPECT_EQ(LinesWith({"00112233"}), 0u) << "the token never reaches the log";
        EXPECT_STREQ(ConstGetTextEmb(TEXTEMB_WEB_SITE), "https://www.example.org/");
        EXPECT_STREQ(ConstGetTextEmb(TEXTEMB_SUPPORT_SITE), "https://help.example.org/");
    }
    // The file is private this time, so only the token's length can be the cause of the refusal.
    // The token is cleared once more before the load, because the 0600 pass above had set one.
    Write(path, "[Services.HttpRequest]\naccessToken = short\n", 0600);
    HttpRequestSetAccessToken(nullptr);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    EXPECT_FALSE(HttpRequestHasAccessToken());
    EXPECT_EQ(LinesWith({"2:Settings: [Services.HttpRequest] accessToken must be 32"}), 1u);
    // The addresses are held for the whole process, so they are given back for the tests that
    // follow.
    ConstSetWebAddresses(nullptr, nullptr);
}

// The footprint files are archive file ids: the material and the five
// races' textures reach the character effects as id paths; four textures,
// or a value that is no id, set none (logged).
TEST_F(SettingsTest, TheFootprintFilesAreArchiveFileIds) {
    const std::string path = m_dir.File("Settings.ini");
    AgentView::AvFootprintDecal decal{};
    // Races count from 0 here, so race 2 takes the third texture of the list. That one is written
    // as 0x12e, which is 256 + 32 + 14 = 302, the id expected below; its neighbours are decimal,
    // so both notations are tried within one value.
    decal.race = 2;
    // A map's file table holds the record's names.
    MapFileTableAcquire();
    NMap::MapDecalRecord record;
    Write(path, "[Game.Footprints]\nmaterial = 0x6010\nraceTextures = 300, 301, 0x12e, 303, 304\n", 0644);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    ASSERT_TRUE(AgentView::AvFootprintDecalRecord(decal, &record));
    wchar expected[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x6010, expected));
    EXPECT_EQ(std::u16string(record.material.GetMaterialFile()), std::u16string(expected));
    ASSERT_TRUE(FileMakeIdPath(302, expected));
    EXPECT_EQ(std::u16string(record.material.GetTextureFiles()[0]), std::u16string(expected));

    // One list is an id short; the other has five items, the last of which is no number. Either
    // way the whole key is refused, and the record can no longer be made although the material is
    // good.
    for (const char* textures : {"300, 301, 302, 303", "300, 301, 302, 303, nine"}) {
        m_log.Clear();
        Write(path, std::string("[Game.Footprints]\nmaterial = 0x6010\nraceTextures = ") + textures + "\n", 0644);
        SettingsLoadFiles(nullptr, Widen(path).c_str());
        EXPECT_FALSE(AgentView::AvFootprintDecalRecord(decal, &record)) << textures;
        EXPECT_EQ(LinesWith({"[Game.Footprints] raceTextures: not five archive file ids"}), 1u) << textures;
    }
    // Without the file nothing is set.
    Write(path, "", 0644);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    EXPECT_FALSE(AgentView::AvFootprintDecalRecord(decal, &record));
    // The record is emptied while the file table is still held, since its names live in that
    // table. Releasing the table first would leave the record referring to names that may be gone.
    record = NMap::MapDecalRecord{};
    MapFileTableRelease();
}

// The capture band's material and its two textures are archive file ids;
// a value that is not one refuses that file with its line, and the band
// then has no files at all.
TEST_F(SettingsTest, TheCaptureBandFilesAreArchiveFileIds) {
    const std::string path = m_dir.File("Settings.ini");
    // The second texture is written in hexadecimal: 0x191 is 256 + 144 + 1 = 401. This good load
    // also comes first so that the bad ones below have files to take away.
    Write(path, "[Game.CapturePoint]\nmaterial = 0x6020\ntextures = 400, 0x191\n", 0644);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    const wchar* material = nullptr;
    const wchar* textures[AgentView::AV_CAPTURE_BAND_TEXTURES] = {};
    ASSERT_TRUE(AgentView::AvGetCaptureBandFiles(&material, textures));
    wchar expected[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x6020, expected));
    EXPECT_EQ(std::u16string(expected), std::u16string(material));
    ASSERT_TRUE(FileMakeIdPath(400, expected));
    EXPECT_EQ(std::u16string(expected), std::u16string(textures[0]));
    ASSERT_TRUE(FileMakeIdPath(401, expected));
    EXPECT_EQ(std::u16string(expected), std::u16string(textures[1]));

    static const struct {
        const char* material;
        const char* textures;
        const char* refused;
    } BAD[] = {
        {"0x6020", "400", "Settings.ini:3: [Game.CapturePoint] textures: not two archive file ids"},
        {"0x6020", "400, 401, 402", "Settings.ini:3: [Game.CapturePoint] textures: not two archive file ids"},
        {"0x6020", "400, band", "Settings.ini:3: [Game.CapturePoint] textures: not two archive file ids"},
        {"band.amat", "400, 401", "Settings.ini:2: [Game.CapturePoint] material: not an archive file id"},
        {"0x6020, 0x6021", "400, 401", "Settings.ini:2: [Game.CapturePoint] material: not an archive file id"},
    };
    for (const auto& bad : BAD) {
        m_log.Clear();
        Write(path,
              std::string("[Game.CapturePoint]\nmaterial = ") + bad.material + "\ntextures = " + bad.textures + "\n",
              0644);
        SettingsLoadFiles(nullptr, Widen(path).c_str());
        // One of the two keys is good in each case, yet the band must report no files: it needs
        // the material and both textures together.
        EXPECT_FALSE(AgentView::AvGetCaptureBandFiles(&material, textures)) << bad.material << " " << bad.textures;
        EXPECT_EQ(LinesWith({bad.refused}), 1u) << bad.material << " " << bad.textures;
        EXPECT_EQ(LinesWith({"[Game.CapturePoint]"}), 1u) << "only the bad key is named";
    }
    // Without the section nothing is set, and nothing is said.
    m_log.Clear();
    Write(path, "", 0644);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    EXPECT_FALSE(AgentView::AvGetCaptureBandFiles(&material, textures));
    EXPECT_EQ(LinesWith({"CapturePoint"}), 0u);
}

// The blob shadow's and the target ring's material and texture are one
// archive file id each; a bad one is refused with its line and leaves the
// model without files.
TEST_F(SettingsTest, TheFlatModelsFilesAreArchiveFileIds) {
    const std::string path = m_dir.File("Settings.ini");
    // Both sections go through the same checks, and each is paired with the material object its
    // files must reach. The objects belong to the modules and outlive the test, so the loop ends
    // each round with a load that leaves them without files.
    const struct {
        const char* section;
        AgentView::CAvFlatMaterial* material;
    } FLAT[] = {{"Game.Shadows", AgentView::AvBlobMaterial()}, {"Game.TargetRing", AgentView::AvRingMaterial()}};
    for (const auto& flat : FLAT) {
        const std::string section = std::string("[") + flat.section + "]";
        Write(path, section + "\nmaterial = 0x6030\ntexture = 402\n", 0644);
        SettingsLoadFiles(nullptr, Widen(path).c_str());
        const wchar* material = nullptr;
        const wchar* texture = nullptr;
        ASSERT_TRUE(flat.material->GetFiles(&material, &texture)) << flat.section;
        wchar expected[FILE_ID_PATH_CHARS];
        ASSERT_TRUE(FileMakeIdPath(0x6030, expected));
        EXPECT_EQ(std::u16string(expected), std::u16string(material));
        ASSERT_TRUE(FileMakeIdPath(402, expected));
        EXPECT_EQ(std::u16string(expected), std::u16string(texture));

        static const struct {
            const char* material;
            const char* texture;
            const char* refused;
        } BAD[] = {
            {"0x6030", "402, 403", "Settings.ini:3: %s texture: not an archive file id"},
            {"blob.amat", "402", "Settings.ini:2: %s material: not an archive file id"},
        };
        for (const auto& bad : BAD) {
            m_log.Clear();
            Write(path, section + "\nmaterial = " + bad.material + "\ntexture = " + bad.texture + "\n", 0644);
            SettingsLoadFiles(nullptr, Widen(path).c_str());
            EXPECT_FALSE(flat.material->GetFiles(&material, &texture)) << bad.material << " " << bad.texture;
            char refused[128];
            snprintf(refused, sizeof(refused), bad.refused, section.c_str());
            EXPECT_EQ(LinesWith({refused}), 1u) << refused;
        }
        Write(path, "", 0644);
        SettingsLoadFiles(nullptr, Widen(path).c_str());
        EXPECT_FALSE(flat.material->GetFiles(&material, &texture)) << flat.section;
    }
}

// The two fonts belong to separate modules, and different paths show that neither key ends up in
// the other's place. Both are reset at the end, since later text drawing in this process would
// otherwise look for files that need not exist.
TEST_F(SettingsTest, FontFilesReachTheHudAndTheDebugText) {
    const std::string path = m_dir.File("Settings.ini");
    Write(path, "[Engine.Gr]\nhudFont = /opt/fonts/Hud.ttf\ndebugFont = /opt/fonts/Mono.ttf\n", 0644);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    wchar font[GR_FONT_PATH_CHARS];
    GrHudGetFontFile(font, GR_FONT_PATH_CHARS);
    EXPECT_EQ(std::u16string(font), u"/opt/fonts/Hud.ttf");
    GrDebugGetFontFile(font, GR_FONT_PATH_CHARS);
    EXPECT_EQ(std::u16string(font), u"/opt/fonts/Mono.ttf");
    GrHudSetFontFile(nullptr);
    GrDebugSetFontFile(nullptr);
}

// An address is handed over when its scheme is that of the web; a file address is refused and
// logged. The two keys are judged separately, so the refused exchange does not cost the shop its
// address.
TEST_F(SettingsTest, WebServiceAddressesMustBeHttp) {
    const std::string path = m_dir.File("Settings.ini");
    Write(path, "[Game.WebBrowser]\ncashShop = https://shop.example/\nexchange = file:///etc/\n", 0644);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    TStrBuf<wchar> url;
    WebBrowserGetServiceUrl(&url, WebBrowser::WEB_SERVICE_CASH_SHOP);
    EXPECT_EQ(std::u16string(url.Ptr()), u"https://shop.example/");
    // The same buffer still holds the shop's address here, so this call has to clear it as well.
    // The pointer may be null when there is no address, and a string must not be built from null,
    // hence the check below.
    WebBrowserGetServiceUrl(&url, WebBrowser::WEB_SERVICE_EXCHANGE);
    EXPECT_EQ(std::u16string(url.Ptr() ? url.Ptr() : u""), u"");
    EXPECT_EQ(LinesWith({"[Game.WebBrowser] exchange"}), 1u);
    WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_CASH_SHOP, nullptr);
}

// A name and an address with a port are both accepted and passed on as written. The refused value
// holds a slash and a blank, and it comes after a good one: the host from the earlier load must be
// gone, not kept.
TEST_F(SettingsTest, TheBugReportUploadHostMustBeAHost) {
    const std::string path = m_dir.File("Settings.ini");
    for (const char* value : {"uploads.example.net", "10.0.0.5:8080"}) {
        Write(path, std::string("[Game.Qa]\nuploadHost = ") + value + "\n", 0644);
        SettingsLoadFiles(nullptr, Widen(path).c_str());
        EXPECT_EQ(std::u16string(QualityAssuranceClient::BugSubmitterGetUploadHost()), Widen(value));
    }
    Write(path, "[Game.Qa]\nuploadHost = evil/path x\n", 0644);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    EXPECT_EQ(std::u16string(QualityAssuranceClient::BugSubmitterGetUploadHost()), u"");
    EXPECT_EQ(LinesWith({"[Game.Qa] uploadHost: not a host name or address"}), 1u);
}

// The environment variable is removed for the test, so that the file and the default alone decide
// the folder. The second load has the section but not the key and must bring the default back over
// /srv/qa/.
TEST_F(SettingsTest, TheQualityAssuranceToolFolderHasItsDefaultUntilSet) {
    const std::string path = m_dir.File("Settings.ini");
    const char* env = getenv("QABrowser");
    // Copied because the pointer from getenv need not stay valid once the variable is removed.
    const std::string saved = env ? env : "";
    unsetenv("QABrowser");
    Write(path, "[Game.Qa]\ntoolFolder = /srv/qa/\n", 0644);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    EXPECT_EQ(QualityAssuranceClient::QaGetToolFolder(), u"/srv/qa/");
    Write(path, "[Game.Qa]\n", 0644);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    EXPECT_EQ(QualityAssuranceClient::QaGetToolFolder(), u"R:\\Tools\\QualityAssurance\\");
    if (!saved.empty())
        setenv("QABrowser", saved.c_str(), 1);
}

// The file-name database is loaded from the folder the file names, and
// from none without it or with a folder too long to be one.
TEST_F(SettingsTest, TheFileNameDatabaseLoadsFromTheFolderTheFileNames) {
    const std::string art = m_dir.File("art"), share = m_dir.File("share"), path = m_dir.File("Settings.ini");
    mkdir(art.c_str(), 0700);
    mkdir(share.c_str(), 0700);
    setenv("ArtRoot2", art.c_str(), 1);
    // The art root is worked out again after a change to its variable; without the reset, a root
    // found by an earlier test could still be in use. The same pair of steps at the end undoes the
    // change.
    ArtRootReset();
    // The names in the database carry a prefix of fixed length that the art root has to fit into.
    // When the temporary folder makes the root longer than that, the checks are skipped, but the
    // environment is still put back.
    if (StrLen(ArtRoot()) <= FILE_TABLE_NAME_PREFIX_CHARS) {
        FileDbTest::WriteDatabase(share, {{0x3a, std::u16string(FILE_TABLE_NAME_PREFIX_CHARS, u'P') + u"rock.vlm"}});
        // A slash and 260 letters make 261 characters, over the limit of fewer than 260 that the
        // message names.
        const std::string tooLong = "[Services.FileUtil]\nnameDatabaseFolder = /" + std::string(260, 'a') + "\n";
        // The good folder comes first, so the two later loads must also take it away. Only the
        // first may leave the table loaded, and it is unloaded after each pass so that a table
        // from one pass cannot answer for the next.
        for (const std::string& text : {"[Services.FileUtil]\nnameDatabaseFolder = " + share + "\n",
                                         std::string("[Services.FileUtil]\n"), tooLong}) {
            Write(path, text, 0644);
            SettingsLoadFiles(nullptr, Widen(path).c_str());
            FileTableLoad();
            EXPECT_EQ(FileTableIsLoaded(), text.find(share) != std::string::npos) << text.substr(0, 60);
            FileTableUnload();
        }
        // The log is not cleared between the passes, so a count of 1 also shows that the good
        // folder and the missing key gave no such message.
        EXPECT_EQ(LinesWith({"Settings:", "nameDatabaseFolder", "fewer than 260"}), 1u);
        FileTableSetShareDirectory(nullptr);
    }
    unsetenv("ArtRoot2");
    ArtRootReset();
}

// Encodes a full parameter block, then loads damaged forms of its text before the right one. The
// right one comes last because the damaged ones are checked by the module not holding this block,
// which would prove nothing once it had been accepted.
TEST_F(SettingsTest, KeyParametersAreBase64) {
    MsgKeyParams params = {};
    params.type = MSG_KEY_PARAMS_TYPE;
    params.g = 2;
    for (uint32_t i = 0; i < sizeof(params.modulus); ++i) {
        params.modulus[i] = static_cast<uint8_t>(0x80 + i * 7);
        params.serverPublic[i] = static_cast<uint8_t>(i * 13 + 5);
    }
    params.modulus[0] |= 1;
    params.serverPublic[sizeof(params.serverPublic) - 1] = 0;
    char text[Base64EncodeSize(sizeof(params))];
    Base64Encode(&params, sizeof(params), text, sizeof(text));
    const std::string path = m_dir.File("Settings.ini");
    const std::string good = text;
    // 136 bytes are 45 groups of three and one byte over, which gives 46 groups of four, or 184
    // characters. Without the last four, the text carries 135 bytes, one too few. The second case
    // goes on after the text's end, and the third keeps the length but has a character outside the
    // Base64 alphabet.
    const std::string cases[] = {good.substr(0, good.size() - 4), good + "AAAA", good.substr(0, 10) + "*" +
                                                                                      good.substr(11)};
    for (const std::string& bad : cases) {
        m_log.Clear();
        Write(path, "[Services.Msg]\nparams = " + bad + "\n");
        SettingsLoadFiles(nullptr, Widen(path).c_str());
        EXPECT_EQ(LinesWith({"[Services.Msg] params: not the Base64 text of 136 bytes"}), 1u) << bad;
        EXPECT_NE(memcmp(MsgKeyParamsGet(nullptr), &params, sizeof(params)), 0);
    }
    Write(path, "[Services.Msg]\nparams = " + good + "\n");
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    uint32_t bytes = 0;
    EXPECT_EQ(memcmp(MsgKeyParamsGet(&bytes), &params, sizeof(params)), 0);
    EXPECT_EQ(bytes, sizeof(params));
}

// Each feature without its settings says so once.
TEST_F(SettingsTest, MissingSettingsSayWhatIsNotConfigured) {
    // Passing null for both files stands for a deployment without settings, whatever files the
    // machine running the test may have.
    SettingsLoadFiles(nullptr, nullptr);
    EXPECT_EQ(LinesWith({"2:Settings: [Services.CrashDialog] endpoint is not configured: crash reports are not "
                         "mailed"}),
              1u);
    EXPECT_EQ(LinesWith({"2:Settings: [Services.Msg] params is not configured"}), 1u);
    EXPECT_EQ(LinesWith({"2:Settings: [Services.DnsName] baseName is not configured"}), 1u);
    EXPECT_EQ(LinesWith({"2:Settings: [Engine.FileCli] clientId is not configured"}), 1u);
    EXPECT_EQ(LinesWith({"2:Settings: [Engine.Patch] publicKey is not configured: downloaded programs are not run"}),
              1u);
    EXPECT_EQ(LinesWith({"2:Settings: [Game.Ui.Services] errorReportRelay is not configured: error reports are not "
                         "mailed"}),
              1u);
    EXPECT_EQ(LinesWith({"2:Settings: [Game.Ui.Services] passwordResetPage is not configured: the error dialogs open "
                         "no password-reset page"}),
              1u);
    EXPECT_EQ(LinesWith({"2:Settings: [Game.Qa] uploadHost is not configured: bug reports go out without their "
                         "screenshots"}),
              1u);
    // The total equals the number of messages checked above, so a further one, or one said twice,
    // fails here. A new setting that reports its absence has to be added to this list and to the
    // count of six in the download test.
    EXPECT_EQ(LinesWith({"not configured"}), 8u);
    // An endpoint without recipients is named too.
    m_log.Clear();
    // The endpoint is present and so is the sender, so the message must name the key that is
    // really missing and not call the endpoint unconfigured.
    Write(m_dir.File("Settings.ini"), "[Services.CrashDialog]\nendpoint = mail.test\nsender = a@b.test\n");
    SettingsLoadFiles(nullptr, Path("Settings.ini").c_str());
    EXPECT_EQ(LinesWith({"[Services.CrashDialog] recipients is not configured"}), 1u);
    EXPECT_EQ(LinesWith({"[Services.CrashDialog] endpoint is not configured"}), 0u);
}

// The file client's id and port file, the program signing key and the
// signature's base id reach their modules; a later load without them takes
// them away again.
class SettingsDownloadTest : public SettingsTest {
protected:
    // The base fixture goes first, as the steps here need its folder. sodium_init returns 1 when
    // the library was already set up and -1 on failure, so anything from 0 up will do. The key
    // pair is new for each test, and its public half is kept as 64 hexadecimal digits, the form
    // the settings file takes.
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_public, m_secret);
        char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
        sodium_bin2hex(hex, sizeof(hex), m_public, sizeof(m_public));
        m_publicHex = hex;
        const char* home = getenv("XDG_CONFIG_HOME");
        // The optional tells a variable that was not set from one set to an empty text, so that
        // TearDown can restore either exactly.
        m_savedHome = home ? std::optional<std::string>(home) : std::nullopt;
        // The port file's path follows the user's settings folder, so this keeps the tests away
        // from the real folder of whoever runs them.
        setenv("XDG_CONFIG_HOME", m_dir.File("home").c_str(), 1);
    }
    // Takes the key, the base id and the file client's configuration out of their modules, then
    // leaves the rest to the base fixture, in the reverse order of the set-up.
    void TearDown() override {
        m_savedHome ? setenv("XDG_CONFIG_HOME", m_savedHome->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
        PatchSetPublicKeyHex(nullptr);
        DownloadSetSignatureBaseId(0);
        FcConfigure(FcConfig());
        SettingsTest::TearDown();
    }
    // Whether the configured key accepts a signature made with ours.
    bool KeyIsOurs() {
        // The key is tested by use and not by reading it back: a signature made with the secret
        // half verifies only if the module holds the matching public half. The result is false as
        // well when no key is configured.
        const uint8_t image[] = {1, 2, 3, 4, 5};
        uint8_t signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, image, sizeof(image), m_secret);
        return PatchHasPublicKey() && PatchVerifyImage(image, sizeof(image), signature, sizeof(signature));
    }
    static std::vector<uint8_t> ClientId() {
        const FcConfig config = FcGetConfig();
        return std::vector<uint8_t>(config.clientId, config.clientId + 16);
    }
    // The log is cleared just before the load, so the counts that follow concern this load alone
    // and not an earlier one in the same test.
    void Load(const std::string& text) {
        Write(m_dir.File("Settings.ini"), text);
        m_log.Clear();
        SettingsLoadFiles(nullptr, Path("Settings.ini").c_str());
    }

    uint8_t m_public[crypto_sign_PUBLICKEYBYTES];
    uint8_t m_secret[crypto_sign_SECRETKEYBYTES];
    std::string m_publicHex;
    std::optional<std::string> m_savedHome;
};

TEST_F(SettingsDownloadTest, TheValuesReachTheFileClientThePatchAndTheDownload) {
    // The key is given in capitals and the id below in mixed case, so the digits must be read
    // without regard to case.
    std::string upper = m_publicHex;
    for (char& c : upper)
        c = static_cast<char>(toupper(c));
    Load("[Engine.FileCli]\nclientId = 00112233445566778899AabBccDdeEFF\n[Engine.Patch]\npublicKey = " + upper +
         "\n[Game.Download]\nsignatureBaseId = 0x1F00\n");
    // Of the eight settings that report their absence, this file gives two, the client id and the
    // public key, which leaves six. The signature's base id is not among the eight.
    EXPECT_EQ(LinesWith({"2:"}), 6u) << "only the six unrelated keys are missing";
    EXPECT_EQ(ClientId(), (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB,
                                                0xCC, 0xDD, 0xEE, 0xFF}));
    const FcConfig config = FcGetConfig();
    EXPECT_EQ(config.programId, 104u);
    // The port file is not named in the settings: its path is derived from the user's settings
    // folder, which SetUp moved to the temporary one.
    EXPECT_EQ(std::u16string(config.portFile), Path("home") + u"/VlmDemo/FileClient.ini");
    EXPECT_TRUE(KeyIsOurs());
    EXPECT_EQ(DownloadGetSignatureBaseId(), 0x1F00u);

    // The same modules are asked again after a load that has none of these keys. They must fall
    // back to having no value, and not keep the former one as the diagnostic does.
    Load("");
    EXPECT_EQ(ClientId(), std::vector<uint8_t>(16, 0));
    EXPECT_FALSE(PatchHasPublicKey());
    EXPECT_EQ(DownloadGetSignatureBaseId(), 0u);
}

// A GUID's text goes to the servers in the binary GUID layout: its first
// three groups little-endian, the last two as written.
TEST_F(SettingsDownloadTest, AClientIdGivenAsAGuidIsSentInTheGuidLayout) {
    // The group 76543210 becomes 10 32 54 76, BA98 becomes 98 BA and FEDC becomes DC FE; from 0123
    // on, the bytes keep their written order. Plain hexadecimal without dashes is not reordered,
    // so the two notations give different bytes for the same digits.
    const std::vector<uint8_t> layout = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                         0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    // The text may stand in braces or without them, in either case of letters, and both forms must
    // give the same sixteen bytes.
    for (const char* text : {"76543210-ba98-FEDC-0123-456789abcdef", "{76543210-BA98-FEDC-0123-456789ABCDEF}"}) {
        Load(std::string("[Engine.FileCli]\nclientId = ") + text + "\n");
        EXPECT_EQ(ClientId(), layout) << text;
        EXPECT_EQ(LinesWith({"clientId"}), 0u) << text;
    }
}

TEST_F(SettingsDownloadTest, ABadValueIsLoggedWithItsLineAndTakenAsAbsent) {
    const std::string goodId = "clientId = 0123456789abcdef0123456789abcdef\n";
    const std::string goodKey = "publicKey = " + m_publicHex + "\n";
    const std::string goodBase = "signatureBaseId = 8000\n";
    struct Case {
        const char* section;
        std::string line;
        const char* key;
    };
    // Most entries are one step away from a good value. The ids have 31 or 33 digits, a letter
    // beyond f, a 0x that uses up two of the 32 places, a dash one place late, or brackets that
    // are missing, mismatched or of the wrong kind. The keys are one digit short, one too long, or
    // end in a non-digit. For the base id, 12ab lacks its 0x, 0 means none, and 0x100000000 is one
    // more than 32 bits can hold.
    const Case cases[] = {
        {"Engine.FileCli", "clientId = 0123456789abcdef0123456789abcde", "clientId"},
        {"Engine.FileCli", "clientId = 0123456789abcdef0123456789abcdef0", "clientId"},
        {"Engine.FileCli", "clientId = 0123456789abcdef0123456789abcdeg", "clientId"},
        {"Engine.FileCli", "clientId = 0x23456789abcdef0123456789abcdef", "clientId"},
        {"Engine.FileCli", "clientId = 0123456789abcdef, 0123456789abcdef", "clientId"},
        {"Engine.FileCli", "clientId = 76543210-BA98-FEDC-0123-456789ABCDEG", "clientId"},
        {"Engine.FileCli", "clientId = 76543210-BA98-FEDC0-123-456789ABCDEF", "clientId"},
        {"Engine.FileCli", "clientId = {76543210-BA98-FEDC-0123-456789ABCDEF", "clientId"},
        {"Engine.FileCli", "clientId = (76543210-BA98-FEDC-0123-456789ABCDEF)", "clientId"},
        {"Engine.FileCli", "clientId = {76543210-BA98-FEDC-0123-456789ABCDEF)", "clientId"},
        {"Engine.FileCli", "clientId = 76543210-BA98-FEDC-0123-456789ABCDEF0", "clientId"},
        {"Engine.FileCli", "clientId = G6543210-BA98-FEDC-0123-456789ABCDEF", "clientId"},
        {"Engine.FileCli", "clientId = 76543210-BA98-FEDC-0123-456789ABCDEF, 76543210-BA98-FEDC-0123-456789ABCDEF",
         "clientId"},
        {"Engine.Patch", "publicKey = " + m_publicHex.substr(1), "publicKey"},
        {"Engine.Patch", "publicKey = " + m_publicHex + "0", "publicKey"},
        {"Engine.Patch", "publicKey = " + m_publicHex.substr(0, 63) + "x", "publicKey"},
        {"Engine.Patch", "publicKey =", "publicKey"},
        {"Game.Download", "signatureBaseId = 12ab", "signatureBaseId"},
        {"Game.Download", "signatureBaseId = 0", "signatureBaseId"},
        {"Game.Download", "signatureBaseId = -5", "signatureBaseId"},
        {"Game.Download", "signatureBaseId = 0x100000000", "signatureBaseId"},
    };
    for (const Case& c : cases) {
        // The good values first, so that the bad one must take its away.
        Load("[Engine.FileCli]\n" + goodId + "[Engine.Patch]\n" + goodKey + "[Game.Download]\n" + goodBase);
        ASSERT_TRUE(KeyIsOurs());
        // Only the section under test gets the bad line; the other two keep their good values,
        // which shows that one refusal does not spread to its neighbours.
        const std::string id = c.section == std::string("Engine.FileCli") ? c.line + "\n" : goodId;
        const std::string key = c.section == std::string("Engine.Patch") ? c.line + "\n" : goodKey;
        const std::string base = c.section == std::string("Game.Download") ? c.line + "\n" : goodBase;
        Load("[Engine.FileCli]\n" + id + "[Engine.Patch]\n" + key + "[Game.Download]\n" + base);
        const uint32_t line = c.key == std::string("clientId") ? 2 : c.key == std::string("publicKey") ? 4 : 6;
        EXPECT_EQ(LinesWith({"2:Settings: " + m_dir.File("Settings.ini") + ":" + std::to_string(line) + ": [" +
                             c.section + "] " + c.key + ": not one"}),
                  1u)
            << c.line;
        // These comparisons work both ways: the module whose value was bad must have lost it, and
        // the other two must still hold theirs.
        EXPECT_EQ(ClientId() == std::vector<uint8_t>(16, 0), c.key == std::string("clientId")) << c.line;
        EXPECT_EQ(PatchHasPublicKey(), c.key != std::string("publicKey")) << c.line;
        EXPECT_EQ(DownloadGetSignatureBaseId(), c.key == std::string("signatureBaseId") ? 0u : 8000u) << c.line;
    }
}

// Text keeps what is above 0x7F only with a byte-order mark; without one
// the file is named.
TEST_F(SettingsTest, EightBitFilesDropWhatIsAboveAsciiAndSaySo) {
    const std::string path = m_dir.File("Settings.ini");
    // The bytes C3 B4 are one letter in UTF-8. With the mark they arrive unchanged; in the second
    // file, without it, both are dropped and the host becomes hte.test.
    Write(path, BOM + "[Engine.DiagLib]\nrouteTestHost = h\xC3\xB4te.test\n");
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    EXPECT_STREQ(Diag().routeTestHost, "h\xC3\xB4te.test");
    EXPECT_EQ(LinesWith({"has no byte-order mark"}), 0u);
    Write(path, "[Engine.DiagLib]\nrouteTestHost = h\xC3\xB4te.test\n");
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    EXPECT_STREQ(Diag().routeTestHost, "hte.test");
    EXPECT_EQ(LinesWith({"2:Settings: " + path + " has no byte-order mark"}), 1u);
    // UTF-16 by its mark.
    std::string utf16 = "\xFF\xFE";
    // FF FE marks the little-endian order, so each ASCII character is written as its own byte
    // followed by a zero byte.
    for (const char c : std::string("[Engine.DiagLib]\nrouteTestHost = wide.test\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    Write(path, utf16);
    SettingsLoadFiles(nullptr, Widen(path).c_str());
    EXPECT_STREQ(Diag().routeTestHost, "wide.test");
}

// Beside the program, else the first folder of $XDG_CONFIG_DIRS that has
// one; the user's in the user's settings folder.
TEST_F(SettingsTest, WhereTheFilesAre) {
    const char* savedDirs = getenv("XDG_CONFIG_DIRS");
    const char* savedHome = getenv("XDG_CONFIG_HOME");
    // The values are copied before the variables change, because setenv may invalidate what getenv
    // returned. The old pointers are used later only to tell whether a variable was set at all.
    const std::string dirs = savedDirs ? savedDirs : "";
    const std::string home = savedHome ? savedHome : "";
    mkdir(m_dir.File("first").c_str(), 0700);
    mkdir(m_dir.File("second").c_str(), 0700);
    mkdir(m_dir.File("second/VlmDemo").c_str(), 0700);
    Write(m_dir.File("second/VlmDemo/Settings.ini"), "");
    // The first folder exists but holds no file, and the second entry is a relative path, which
    // must not be used. The search has to pass over both and go on to the third entry.
    setenv("XDG_CONFIG_DIRS", (m_dir.File("first") + ":relative:" + m_dir.File("second")).c_str(), 1);
    setenv("XDG_CONFIG_HOME", m_dir.File("home").c_str(), 1);
    wchar path[PATH_MAX_CHARS];
    SettingsGetSystemPath(path, PATH_MAX_CHARS);
    EXPECT_EQ(std::u16string(path), Path("second/VlmDemo/Settings.ini"));
    // Nothing has created this file or its folder, so the user's path is given by rule and without
    // a look at whether it exists. The system's path differs: it is empty when no file is found.
    SettingsGetUserPath(path, PATH_MAX_CHARS);
    EXPECT_EQ(std::u16string(path), Path("home/VlmDemo/Settings.ini"));
    setenv("XDG_CONFIG_DIRS", m_dir.File("first").c_str(), 1);
    SettingsGetSystemPath(path, PATH_MAX_CHARS);
    EXPECT_EQ(std::u16string(path), u"");
    savedDirs ? setenv("XDG_CONFIG_DIRS", dirs.c_str(), 1) : unsetenv("XDG_CONFIG_DIRS");
    savedHome ? setenv("XDG_CONFIG_HOME", home.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
}

// The shipped example: UTF-8 with its mark and saying so first, every key
// under its section, commented out, and nothing it would set.
TEST_F(SettingsTest, TheShippedExampleListsEveryKeyAndSetsNothing) {
    const std::string text = TestSupport::ReadFileText(VL_SETTINGS_EXAMPLE);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the mark and a semicolon.
    ASSERT_EQ(text.rfind(BOM + ";", 0), 0u);
    // The newline's position counts the three bytes of the mark, so they are taken off the length.
    // With the newline at 40, the line runs from byte 3 for 37 bytes.
    const std::string first = text.substr(BOM.size(), text.find('\n') - BOM.size());
    EXPECT_NE(first.find("UTF-8"), std::string::npos) << first;
    EXPECT_NE(first.find("byte-order mark"), std::string::npos) << first;
    for (uint32_t i = 0; i < SettingsGetKeyCount(); ++i) {
        const SettingsKey& key = SettingsGetKey(i);
        // The newline in front ties the match to the start of a line, so a section mentioned
        // inside a comment does not count. The first line is a comment, so each real header has a
        // newline before it.
        const size_t section = text.find(std::string("\n[") + key.section + "]\n");
        ASSERT_NE(section, std::string::npos) << key.section;
        // The next header bounds the section, so a key of the same name further down is not taken
        // for this one. For the last section this is npos, which is greater than the position of
        // any line found. A key added to the reader must therefore also be added to the example,
        // under its own section.
        const size_t next = text.find("\n[", section + 1);
        const size_t line = text.find(std::string("\n; ") + key.key + " = ", section);
        EXPECT_TRUE(line != std::string::npos && line < next) << key.section << " " << key.key;
    }
    SettingsLoadFiles(nullptr, Widen(VL_SETTINGS_EXAMPLE).c_str());
    EXPECT_EQ(ErrorGetMailEndpointCount(), 0u);
    const DiagConfig config = Diag();
    EXPECT_STREQ(config.externalAddressHost, "");
    EXPECT_STREQ(config.routeTestHost, "");
    for (const char* host : config.serverHosts)
        EXPECT_STREQ(host, "");
    EXPECT_EQ(config.connectPorts[0], DIAG_DEFAULT_CONNECT_PORTS[0]);
    wchar password[VIEW_DEMO_PASSWORD_CHARS + 1];
    EXPECT_FALSE(View::GetDemoPassword(password));
    EXPECT_EQ(LinesWith({"2:Config:"}), 0u);
    // Complaints about a value start with the file's path, so this looks for those that name an
    // absolute one. The messages about missing settings start with a section instead and are to be
    // expected here, as the example sets nothing.
    EXPECT_EQ(LinesWith({"2:Settings: /"}), 0u);
}

}  // namespace
