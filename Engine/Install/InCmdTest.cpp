/*
 * Runs lists of install commands against a temporary folder and checks the files, settings values
 * and desktop entries they leave behind. A test usually builds a list, hands it to
 * InstallRunCommands, which applies and destroys the commands, and then looks at the disk or the
 * store. To test an uninstall it builds the same list again and undoes it from its last index, so
 * undo has to work from paths and names alone. The fixtures share the process environment: the XDG
 * variables point into the temporary folder before a command is built, and the second fixture also
 * initialises the install module with test texts.
 */
#include "Engine/Install/InCmd.h"

#include "Kits/Registry/Registry.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// False covers every way access can fail: a missing file, a missing parent folder, or a file
// standing where a parent folder should be.
bool Exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Redirects the user's config and data folders into m_dir, so the desktop entries and
// mimeapps.list written by the commands land there and not in the real home.
class InCmdTest : public ::testing::Test {
protected:
    // Creates the config folder, since tests write files straight into it. The data folder stays
    // missing, so a command that writes below it has to make it.
    void SetUp() override {
        Save("XDG_CONFIG_HOME", m_dir.File("config"));
        Save("XDG_DATA_HOME", m_dir.File("data"));
        mkdir(m_dir.File("config").c_str(), 0700);
    }
    void TearDown() override {
        for (auto& [name, value] : m_saved) {
            // A variable that did not exist is removed again, because one set to an empty text is
            // not the same as an unset one.
            if (value.first)
                setenv(name.c_str(), value.second.c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // Tests also call this in mid-test to redirect further variables, such as HOME; each call adds
    // its own row to m_saved.
    void Save(const std::string& name, const std::string& value) {
        const char* old = getenv(name.c_str());
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may go stale once the variable changes. The flag keeps "unset" apart from "set
        // but empty".
        m_saved.push_back({name, {old != nullptr, old ? old : ""}});
        setenv(name.c_str(), value.c_str(), 1);
    }
    // The call's result is dropped and the buffer starts zeroed, so a value that was never written
    // and one emptied by an undo both read as an empty text.
    static std::u16string Read(uint32_t root, const char16_t* name) {
        wchar value[64] = {};
        RegistryReadString(root, u"Software\\Holbrake\\VlmDemo", name, 64, value);
        return value;
    }

    TestSupport::CTempDir m_dir;
    // Each row holds the variable's name, whether it was set, and its old text.
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

// A command that records its apply and undo in a shared log.
class CScripted final : public CInstallCmd {
public:
    CScripted(uint32_t flags, bool ok, const char* name, std::string* log)
        : CInstallCmd(flags), m_ok(ok), m_name(name), m_log(log) {}
    // The name is logged before the result is returned, so a command that fails still leaves its
    // "+" in the log, while one the run skipped leaves nothing.
    bool Apply() override {
        *m_log += "+" + m_name;
        return m_ok;
    }
    void Undo() override { *m_log += "-" + m_name; }

private:
    bool m_ok;
    std::string m_name;
    // Borrowed from the test, which declares the log before the list so that it outlives the
    // commands.
    std::string* m_log;
};

// Which commands run, which are skipped, and what a stop undoes: a failed
// scoped command with no scope chosen yet chooses the other one; an
// optional one is passed over; any other failure undoes from itself back
// to the first, skipping the scope not chosen.
TEST(InstallRunTest, ScopesOptionalCommandsAndRollBack) {
    constexpr uint32_t M = INSTALL_CMD_MACHINE, U = INSTALL_CMD_USER, O = INSTALL_CMD_OPTIONAL;
    struct Step {
        uint32_t flags;
        bool ok;
        const char* name;
    };
    // Row one: M1 fails while no scope is chosen, so the run turns to the user scope, skips M2,
    // and runs U1 and the unscoped Z. Row two: O is optional, so its failure neither stops the run
    // nor undoes Z1.
    const struct {
        std::vector<Step> steps;
        uint32_t result;
        // The expected calls in order, "+" for an apply and "-" for an undo.
        const char* log;
    } cases[] = {
        {{{M, false, "M1"}, {M, true, "M2"}, {U, true, "U1"}, {0, true, "Z"}}, 1, "+M1+U1+Z"},
        {{{0, true, "Z1"}, {O, false, "O"}, {0, true, "Z2"}}, 1, "+Z1+O+Z2"},
        {{{0, true, "Z1"}, {M, true, "M1"}, {U, true, "U1"}, {0, false, "Z2"}, {0, true, "Z3"}}, 0,
         "+Z1+M1+Z2-Z2-M1-Z1"},
        {{{M, true, "M1"}, {M, false, "M2"}, {U, true, "U1"}}, 0, "+M1+M2-M2-M1"},
    };
    // Row three: M1 succeeds and settles the machine scope, so U1 is skipped both going forward
    // and in the undo; Z2 fails, is itself undone first, and Z3 is never reached. Row four: M2
    // fails after M1 has settled the scope, so there is no switch to U1 and both machine commands
    // are undone.
    for (const auto& c : cases) {
        std::string log;
        CInstallCmdList list;
        for (const Step& step : c.steps)
            list.push_back(std::make_unique<CScripted>(step.flags, step.ok, step.name, &log));
        EXPECT_EQ(InstallRunCommands(&list), c.result) << c.log;
        EXPECT_EQ(log, c.log);
        // The list is emptied after a failed run as well as a good one, so a caller can fill the
        // same list again.
        EXPECT_TRUE(list.empty());
    }
}

// Both commands carry flags 0, neither scoped nor optional, so the failed write can only end the
// run and roll it back.
TEST_F(InCmdTest, FailedWriteRollsBackTheFolderMadeBeforeIt) {
    const std::string folder = m_dir.File("game/bin");
    // With a plain file named "blocker", no path below it can be opened, and moving the target
    // aside cannot help.
    TestSupport::WriteFileText(m_dir.File("blocker"), "a file, not a folder");
    // The write command keeps this pointer and does not copy the bytes, so the array must live
    // until the run is over. The length 7 leaves out the terminator.
    const char data[] = "program";
    CInstallCmdList list;
    list.push_back(std::make_unique<CInstallDir>(0, folder));
    list.push_back(std::make_unique<CInstallWriteFile>(0, m_dir.File("blocker/VlmDemo"), data, 7, 0755));
    EXPECT_EQ(InstallRunCommands(&list), 0u);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(Exists(folder));
    // Undoing "game/bin" removes "bin" and then "game", which is empty by then. The climb ends at
    // the temporary folder, which still holds "blocker" and "config".
    EXPECT_FALSE(Exists(m_dir.File("game")));
}

// Whatever keeps the program's path from opening is moved aside; here a
// folder of that name, which takes the first free number.
TEST_F(InCmdTest, WriteMovesWhatBlocksThePathAside) {
    const std::string path = m_dir.File("VlmDemo");
    mkdir(path.c_str(), 0755);
    TestSupport::WriteFileText(path + ".000", "an older copy");
    const char data[] = "program";
    CInstallCmdList list;
    list.push_back(std::make_unique<CInstallWriteFile>(0, path, data, 7, 0755));
    EXPECT_EQ(InstallRunCommands(&list), 1u);
    EXPECT_EQ(TestSupport::ReadFileText(path), "program");
    struct stat st;
    // The number ".000" was held by a file, yet the folder ends up there: the older copy gives
    // way, and the run does not go on to ".001".
    ASSERT_EQ(stat((path + ".000").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(InCmdTest, FailedMachineWriteSwitchesTheRunToPerUser) {
    const std::u16string key = u"Software\\Holbrake\\VlmDemo";
    // The refused first command has the machine scope and none is chosen yet, so the run goes on
    // per-user: both user rows are written and the later machine row is skipped.
    CInstallCmdList list;
    // A name the store refuses stands for a root this user may not write.
    list.push_back(std::make_unique<CInstallRegString>(INSTALL_CMD_MACHINE, REGISTRY_ROOT_MACHINE, key, u"Pa=th",
                                                       u"/opt/VlmDemo"));
    list.push_back(std::make_unique<CInstallRegString>(INSTALL_CMD_USER, REGISTRY_ROOT_USER, key, u"Path",
                                                       u"/home/u/VlmDemo"));
    list.push_back(std::make_unique<CInstallRegString>(INSTALL_CMD_MACHINE, REGISTRY_ROOT_MACHINE, key, u"Src",
                                                       u"/tmp/VlmDemo"));
    list.push_back(std::make_unique<CInstallRegString>(INSTALL_CMD_USER, REGISTRY_ROOT_USER, key, u"Src",
                                                       u"/tmp/VlmDemo"));
    // The result is still 1, since a switch of scope does not count as a failed run.
    EXPECT_EQ(InstallRunCommands(&list), 1u);
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, u"Path"), u"/home/u/VlmDemo");
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, u"Src"), u"/tmp/VlmDemo");
    // The store accepts the name "Src", as the user's row shows, so an empty machine value means
    // that the command was skipped and not refused.
    EXPECT_EQ(Read(REGISTRY_ROOT_MACHINE, u"Src"), u"");
}

TEST_F(InCmdTest, UninstallUndoesInReverse) {
    const std::string folder = m_dir.File("game");
    const std::string program = folder + "/VlmDemo";
    const std::u16string key = u"Software\\Holbrake\\VlmDemo";
    const char data[] = "program";
    // A lambda because the list is needed twice: the run destroys its commands, and the uninstall
    // starts from fresh ones.
    auto build = [&](CInstallCmdList* list) {
        list->push_back(std::make_unique<CInstallDir>(0, folder));
        list->push_back(std::make_unique<CInstallWriteFile>(0, program, data, 7, 0755));
        list->push_back(
            std::make_unique<CInstallRegString>(INSTALL_CMD_USER, REGISTRY_ROOT_USER, key, u"Path", u"/game"));
    };
    CInstallCmdList list;
    build(&list);
    ASSERT_EQ(InstallRunCommands(&list), 1u);
    ASSERT_TRUE(Exists(program));
    struct stat st;
    ASSERT_EQ(stat(program.c_str(), &st), 0);
    // The mask drops the file-type bits and leaves the permissions, which must equal the mode
    // given to the command.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    build(&list);
    // These commands were never applied, as in a real uninstall. The order matters: the value is
    // emptied, the program deleted, and then the folder, which can go only once it is empty. The
    // index is that of the last command, so the list must not be empty here.
    InstallUndoCommands(list.size() - 1, &list, INSTALL_CMD_USER);
    EXPECT_FALSE(Exists(program));
    EXPECT_FALSE(Exists(folder));
    EXPECT_EQ(Read(REGISTRY_ROOT_USER, u"Path"), u"");
}

TEST_F(InCmdTest, UrlProtocolIsADesktopEntryWithItsSchemeHandler) {
    // Another program's handler is already in the file; the registration has to merge its own line
    // in and keep this one.
    TestSupport::WriteFileText(m_dir.File("config/mimeapps.list"),
                               "[Default Applications]\ntext/html=browser.desktop\n");
    CInstallCmdList list;
    InstallBuildUrlProtocol("/opt/Velgrimmar \"2\"/VlmDemo", &list);
    ASSERT_EQ(InstallRunCommands(&list), 1u);
    const std::string entry = TestSupport::ReadFileText(InstallApplicationsFolder() + "/vlmdemo.desktop");
    EXPECT_NE(entry.find("MimeType=x-scheme-handler/vlmdemo;"), std::string::npos);
    // Two layers of escaping: quoting the argument turns each quote into a backslash and a quote,
    // then the entry's string rules double that backslash, so the file holds two backslashes
    // before each quote. The %u stays outside the quotes, so it is an argument of its own.
    EXPECT_NE(entry.find("Exec=\"/opt/Velgrimmar \\\\\"2\\\\\"/VlmDemo\" %u\n"), std::string::npos);
    const std::string mime = TestSupport::ReadFileText(InstallMimeAppsPath());
    EXPECT_NE(mime.find("text/html=browser.desktop"), std::string::npos);
    EXPECT_NE(mime.find("x-scheme-handler/vlmdemo=vlmdemo.desktop"), std::string::npos);
    // The program path differs from the installed one, which shows that the undo goes by the
    // entry's name and the scheme, not by the path written inside.
    InstallBuildUrlProtocol("/opt/VlmDemo", &list);
    InstallUndoCommands(list.size() - 1, &list, INSTALL_CMD_MACHINE);
    EXPECT_FALSE(Exists(InstallApplicationsFolder() + "/vlmdemo.desktop"));
    EXPECT_EQ(TestSupport::ReadFileText(InstallMimeAppsPath()).find("vlmdemo"), std::string::npos);
}

}  // namespace

#include "Engine/Install/InInstall.h"
#include "Engine/Install/InProgram.h"
#include "Engine/Install/InShell.h"
#include "Engine/Install/InStr.h"
#include "Engine/Install/InstallTestSupport.h"
#include "Engine/Patch/Patch.h"

namespace {

// Adds what the program-level functions need, the localized texts, the game's GUID and its name;
// these turn up in the entry and folder names the tests expect.
class InProgramTest : public InCmdTest {
protected:
    void SetUp() override {
        // The base runs first, so the environment is already redirected when the install module is
        // initialised.
        InCmdTest::SetUp();
        InstallInit(InstallTest::TEXTS, Guid{}, u"VlmDemo");
    }
};

TEST_F(InProgramTest, PathFoundInTheMachineRootOnlyWhenTheUserRootIsEmpty) {
    const wchar* folder = InstallGetRegistryFolder();
    RegistryWriteString(REGISTRY_ROOT_MACHINE, folder, u"Path", u"/opt/VlmDemo");
    wchar path[64];
    uint32_t scope = 0;
    ASSERT_TRUE(InstallReadString(64, path, folder, u"Path", &scope));
    EXPECT_EQ(scope, INSTALL_SCOPE_MACHINE);
    // Called while only the machine root holds a Path; the chapter mark is expected in that same
    // root, as the value "1".
    InstallSetChapter(2);
    wchar chapter[8] = {};
    EXPECT_TRUE(RegistryReadString(REGISTRY_ROOT_MACHINE, folder, u"Chapter 2", 8, chapter));
    EXPECT_EQ(std::u16string(chapter), u"1");
    // The machine's Path stays in place, so this checks precedence: with both roots filled, the
    // user's value and scope come back.
    RegistryWriteString(REGISTRY_ROOT_USER, folder, u"Path", u"/home/u/VlmDemo");
    ASSERT_TRUE(InstallReadString(64, path, folder, u"Path", &scope));
    EXPECT_EQ(scope, INSTALL_SCOPE_USER);
    EXPECT_EQ(std::u16string(path), u"/home/u/VlmDemo");
}

// The whole round with a real key pair: sign, install, let the program start, then uninstall.
TEST_F(InProgramTest, SignedProgramIsInstalledStartedAndUninstalled) {
    // sodium_init gives 0 the first time and 1 when the library is already set up; only a negative
    // result is a failure.
    ASSERT_GE(sodium_init(), 0);
    uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
    uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    // Two hex digits for each byte and a terminator: 32 key bytes take 65 characters.
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof(hex), publicKey, sizeof(publicKey));
    ASSERT_TRUE(PatchSetPublicKeyHex(hex));
    PatchSetLockFolder(m_dir.Path().c_str());
    PatchSetArguments(u"");
    // A shell script serves as the program. It writes next to the path it was started by, so the
    // name of the new file also shows which copy ran.
    const std::string script = "#!/bin/sh\necho started > \"$0.args\"\n";
    uint8_t signature[crypto_sign_BYTES];
    // The signature covers the exact bytes that are later passed to InstallProgram. Its length is
    // fixed, so the length output can be null.
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const uint8_t*>(script.data()), script.size(),
                         secretKey);
    const std::string target = m_dir.File("game/VlmDemo");
    const std::u16string wide(target.begin(), target.end());
    ASSERT_EQ(InstallProgram(script.data(), static_cast<uint32_t>(script.size()), wide.c_str(), 0, signature,
                             sizeof(signature)),
              1u);
    PatchUnlock();
    EXPECT_EQ(TestSupport::ReadFileText(target + ".tmp"), script);
    wchar path[260];
    uint32_t scope = 0;
    ASSERT_TRUE(InstallReadString(260, path, InstallGetRegistryFolder(), u"Path", &scope));
    EXPECT_EQ(std::u16string(path), wide);
    EXPECT_EQ(scope, INSTALL_SCOPE_MACHINE);  // the machine root is writable here
    // The program runs in its own process and may lag behind, so this polls for up to 500 times 10
    // ms, five seconds. The name ".tmp.args" shows that the ".tmp" copy was the one started.
    for (int i = 0; i < 500 && !Exists(target + ".tmp.args"); ++i)
        usleep(10000);
    EXPECT_TRUE(Exists(target + ".tmp.args"));
    EXPECT_TRUE(Exists(InstallApplicationsFolder() + "/vlmdemo.desktop"));
    EXPECT_EQ(InstallUninstallCommands(), 1u);
    EXPECT_FALSE(InstallReadString(260, path, InstallGetRegistryFolder(), u"Path", &scope));
    EXPECT_FALSE(Exists(InstallApplicationsFolder() + "/vlmdemo.desktop"));
    // These settings belong to the process and not to the fixture, so they are cleared for the
    // tests that follow.
    PatchSetPublicKeyHex(nullptr);
    PatchSetLockFolder(nullptr);
    PatchSetArguments(nullptr);
}

// Undoing the install list without program data also deletes the archive
// and temporary copy named after the program and the logs in its folder.
TEST_F(InProgramTest, UninstallDeletesTheArchiveTemporaryCopyAndLogsBesideTheProgram) {
    const std::string folder = m_dir.File("game");
    mkdir(folder.c_str(), 0755);
    for (const char* name : {"VlmDemo", "VlmDemo.dat", "VlmDemo.tmp", "Vl.log", "crash.log", "notes.txt"})
        TestSupport::WriteFileText(folder + "/" + name, name);
    const std::u16string wide = InstallTest::Widen(folder + "/VlmDemo");
    // Nothing was installed here; the stored Path alone tells the uninstall which folder and
    // program name to work on.
    RegistryWriteString(REGISTRY_ROOT_USER, InstallGetRegistryFolder(), u"Path", wide.c_str());
    EXPECT_EQ(InstallUninstallCommands(), 1u);
    for (const char* name : {"VlmDemo", "VlmDemo.dat", "VlmDemo.tmp", "Vl.log", "crash.log"})
        EXPECT_FALSE(Exists(folder + "/" + name)) << name;
    // A file outside the names and patterns of the uninstall survives, and with it the folder,
    // which is not empty.
    EXPECT_TRUE(Exists(folder + "/notes.txt"));
    EXPECT_EQ(InstallWithExtension("/opt/game.bin", ".dat"), "/opt/game.dat");
    // Only a dot in the file name counts: the one in "v1.2" belongs to a folder, so the extension
    // is appended.
    EXPECT_EQ(InstallWithExtension("/opt/v1.2/VlmDemo", ".dat"), "/opt/v1.2/VlmDemo.dat");
    // A leading dot marks a hidden file and starts no extension, so the name is kept whole.
    EXPECT_EQ(InstallWithExtension("/opt/.hidden", ".tmp"), "/opt/.hidden.tmp");
    EXPECT_EQ(InstallWithExtension("/opt/a.b", ".tmp"), "/opt/a.tmp");
}

// A folder whose name holds wildcards is its own: the uninstall deletes
// nothing in the folders its name would match as a pattern.
TEST_F(InProgramTest, TheUninstallTakesTheProgramsFolderNameLiterally) {
    // Read as a pattern, "game[1]" matches "game1" and not itself, so an unescaped path would
    // delete the neighbour's files and miss its own.
    const std::string folder = m_dir.File("game[1]"), other = m_dir.File("game1");
    for (const std::string& f : {folder, other}) {
        mkdir(f.c_str(), 0755);
        TestSupport::WriteFileText(f + "/Vl.log", "log");
        TestSupport::WriteFileText(f + "/Vl*.dat", "data");
    }
    // The program's own name holds a star too, so its archive is the file literally called
    // "Vl*.dat".
    const std::u16string wide = InstallTest::Widen(folder + "/Vl*");
    RegistryWriteString(REGISTRY_ROOT_USER, InstallGetRegistryFolder(), u"Path", wide.c_str());
    EXPECT_EQ(InstallUninstallCommands(), 1u);
    EXPECT_FALSE(Exists(folder + "/Vl.log"));
    EXPECT_FALSE(Exists(folder + "/Vl*.dat"));
    EXPECT_TRUE(Exists(other + "/Vl.log"));
    EXPECT_TRUE(Exists(other + "/Vl*.dat"));
    // The star, the question mark, the opening bracket and the backslash each get a backslash in
    // front. The closing bracket needs none, as it is ordinary once the opening one is escaped.
    EXPECT_EQ(InstallGlobLiteral("/a/b[1]/c*?\\d"), "/a/b\\[1]/c\\*\\?\\\\d");
}

// What the desktop sees of an install: the game's menu entry, started in
// the program's folder, and the task links under the game's GUID; the
// uninstall takes them all away again.
TEST_F(InProgramTest, TheGameIsRegisteredWithItsTasksAndUninstalledWithThem) {
    const std::string folder = m_dir.File("game"), program = folder + "/VlmDemo";
    // The folder takes the GUID in braces, while the menu entry below takes it without them.
    const std::string tasks = m_dir.File("data/GameExplorer/{00000000-0000-0000-0000-000000000000}");
    const std::string entry = InstallApplicationsFolder() + "/vlmdemo-00000000-0000-0000-0000-000000000000.desktop";
    const char data[] = "program";
    CInstallCmdList list;
    InstallBuildCommands(&list, program, program, data, 7);
    ASSERT_EQ(InstallRunCommands(&list), 1u);
    const std::string text = TestSupport::ReadFileText(entry);
    // The leading newline ties the match to the start of a line, so a longer key that merely ends
    // in "Name=" would not pass.
    EXPECT_NE(text.find("\nName=Velgrimmar VlmDemo\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=\"" + program + "\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPath=" + folder + "\n"), std::string::npos) << text;
    EXPECT_NE(TestSupport::ReadFileText(tasks + "/PlayTasks/0/Play.desktop").find("Exec=\"" + program + "\""),
              std::string::npos);
    EXPECT_NE(TestSupport::ReadFileText(tasks + "/SupportTasks/0/Web.desktop").find("Type=Link\nURL=http://web\n"),
              std::string::npos);
    EXPECT_NE(TestSupport::ReadFileText(tasks + "/SupportTasks/1/Support.desktop").find("URL=http://support\n"),
              std::string::npos);
    // This system takes the newer road: no menu or desktop shortcuts.
    EXPECT_FALSE(Exists(InstallApplicationsFolder() + "/Velgrimmar VlmDemo"));
    // Undo needs paths and not contents, so the list is built without program data.
    InstallBuildCommands(&list, program, program, nullptr, 0);
    InstallUndoCommands(list.size() - 1, &list, INSTALL_CMD_MACHINE);
    EXPECT_FALSE(Exists(entry));
    // Each task folder's undo also removes its parents once they are empty, so after the last one
    // the whole GameExplorer tree is gone.
    EXPECT_FALSE(Exists(m_dir.File("data/GameExplorer")));
    EXPECT_FALSE(Exists(folder));
}

// The older road: shortcuts in the menu (in a folder named by the game,
// with the two web links) and on the desktop, for the scope the run chose,
// and the game shell's upgrade values; no menu entry of the game.
TEST_F(InProgramTest, TheOlderRoadMakesShortcutsAndTheUpgradeValues) {
    Save("HOME", m_dir.File("home"));
    Save("XDG_DESKTOP_DIR", m_dir.File("desk"));
    const std::string program = m_dir.File("game/VlmDemo");
    const std::u16string guid = u"{00000000-0000-0000-0000-000000000000}";
    const std::u16string upgrade =
        u"Software\\Microsoft\\Windows\\CurrentVersion\\GameUX\\GamesToFindOnWindowsUpgrade\\" + guid;
    CInstallCmdList list;
    // The last argument chooses the older road, which the constant INSTALL_BEFORE_VISTA otherwise
    // rules out on this system.
    InstallBuildGameExplorer(program, &list, true);
    InstallBuildShortcuts(program, &list);
    ASSERT_EQ(InstallRunCommands(&list), 1u);
    const std::string menu = InstallApplicationsFolder() + "/Velgrimmar VlmDemo";
    EXPECT_NE(TestSupport::ReadFileText(menu + "/Velgrimmar VlmDemo.desktop").find("Exec=\"" + program + "\""),
              std::string::npos);
    EXPECT_NE(TestSupport::ReadFileText(menu + "/Web.desktop").find("URL=http://web\n"), std::string::npos);
    EXPECT_NE(TestSupport::ReadFileText(menu + "/Support.desktop").find("URL=http://support\n"), std::string::npos);
    EXPECT_TRUE(Exists(m_dir.File("desk/Velgrimmar VlmDemo.desktop")));
    // The two web links belong to the menu folder; the desktop gets the game's shortcut alone.
    EXPECT_FALSE(Exists(m_dir.File("desk/Web.desktop")));
    EXPECT_FALSE(Exists(InstallApplicationsFolder() + "/vlmdemo-00000000-0000-0000-0000-000000000000.desktop"));
    wchar value[128] = {};
    EXPECT_TRUE(RegistryReadString(REGISTRY_ROOT_MACHINE, upgrade.c_str(), u"GDFBinaryPath", 128, value));
    EXPECT_EQ(InstallTest::Narrow(value), program);
    EXPECT_TRUE(RegistryReadString(REGISTRY_ROOT_MACHINE, upgrade.c_str(), u"GameInstallPath", 128, value));
    EXPECT_EQ(InstallTest::Narrow(value), m_dir.File("game"));
    // The user's row lies under "Software\Classes". It must be missing, because the run settled on
    // the machine scope and skipped it.
    EXPECT_FALSE(RegistryReadString(REGISTRY_ROOT_USER, (u"Software\\Classes\\" + upgrade).c_str(),
                                    u"GDFBinaryPath", 128, value));
    // An uninstall leaves the shortcut folders and takes their links.
    InstallBuildShortcuts(program, &list);
    InstallUndoCommands(list.size() - 1, &list, INSTALL_CMD_MACHINE);
    // Shortcut folders are made by a command whose undo does nothing, so the menu folder stays
    // although its links are gone.
    EXPECT_TRUE(Exists(menu));
    EXPECT_FALSE(Exists(menu + "/Web.desktop"));
    EXPECT_FALSE(Exists(m_dir.File("desk/Velgrimmar VlmDemo.desktop")));

    // A run that went per-user makes the user's rows: the same links.
    list.push_back(std::make_unique<CInstallRegString>(INSTALL_CMD_MACHINE, REGISTRY_ROOT_MACHINE, u"Software",
                                                       u"Pa=th", u"refused"));
    // The refused command has to come first: once a machine command has succeeded, a later failure
    // no longer switches the scope.
    InstallBuildGameExplorer(program, &list, true);
    InstallBuildShortcuts(program, &list);
    ASSERT_EQ(InstallRunCommands(&list), 1u);
    EXPECT_TRUE(Exists(menu + "/Support.desktop"));
    EXPECT_TRUE(Exists(m_dir.File("desk/Velgrimmar VlmDemo.desktop")));
    EXPECT_FALSE(Exists(m_dir.File("desk/Web.desktop")));
    EXPECT_TRUE(RegistryReadString(REGISTRY_ROOT_USER, (u"Software\\Classes\\" + upgrade).c_str(),
                                   u"GameInstallPath", 128, value));
    EXPECT_EQ(InstallTest::Narrow(value), m_dir.File("game"));
}

// The texts a desktop entry is made of never start a line of their own, and
// a path's quotes, dollars and backslashes stay one quoted argument.
TEST_F(InCmdTest, DesktopEntriesEscapeTheirTexts) {
    // A dollar, a backquote or a backslash is escaped twice, once for the quoted argument and once
    // for the entry's string: "$x" is written with two backslashes before it, and a single
    // backslash becomes four. Newline, return and tab take the string escape alone. The address
    // with "://" gives a URL line where the paths give Exec.
    const struct {
        const char* target;
        const char* line;
    } cases[] = {
        {"/opt/a\nType=Link", "Exec=\"/opt/a\\nType=Link\"\n"},
        {"/opt/$x`y`", "Exec=\"/opt/\\\\$x\\\\`y\\\\`\"\n"},
        {"/opt/back\\slash", "Exec=\"/opt/back\\\\\\\\slash\"\n"},
        {"https://a\rb", "URL=https://a\\rb\n"},
        {"/opt/tab\tbed", "Exec=\"/opt/tab\\tbed\"\n"},
    };
    for (const auto& c : cases) {
        // The newline in the name stays raw in the file's name but is escaped in the Name line
        // inside it.
        CInstallCreateLink link(0, m_dir.Path(), "Go\nTerminal=true", c.target);
        ASSERT_TRUE(link.Apply());
        const std::string text = TestSupport::ReadFileText(m_dir.File("Go\nTerminal=true.desktop"));
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_NE(text.find("Name=Go\\nTerminal=true\n"), std::string::npos) << text;
        // This looks for a real newline before "Terminal=true", which would mean that the name had
        // started a line of its own.
        EXPECT_EQ(text.find("\nTerminal=true"), std::string::npos) << text;
        link.Undo();
        EXPECT_FALSE(Exists(m_dir.File("Go\nTerminal=true.desktop")));
    }
    // The first three fields are printed as numbers and the eight bytes follow in groups of two
    // and six, in capitals with leading zeros kept, as "0E" shows.
    EXPECT_EQ(InstallGuidText(Guid{0x5d1c7a42, 0x93e4, 0x4b7f, {0x8a, 0x61, 0x2c, 0x0e, 0x4f, 0x7d, 0xb3, 0x19}}),
              "{5D1C7A42-93E4-4B7F-8A61-2C0E4F7DB319}");
}

// Where the desktop's folders are: the variables, the user-dirs.dirs
// lines, the home folder; a missing folder is made only when asked for,
// a file is no folder, and without a home there is none.
TEST_F(InCmdTest, SpecialFoldersComeFromTheDesktopsSettings) {
    const std::string home = m_dir.File("home");
    Save("HOME", home);
    // The variables come before the file and the home folder, so they must be gone for the
    // fallbacks to be reached.
    unsetenv("XDG_DESKTOP_DIR");
    unsetenv("XDG_DOCUMENTS_DIR");
    TestSupport::WriteFileText(m_dir.File("config/user-dirs.dirs"),
                               "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    // "Docs" is named by the file but does not exist yet, and without the create flag a missing
    // folder gives an empty text. The next call makes it, together with the missing home above it.
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_PERSONAL), "");
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_PERSONAL | INSTALL_CSIDL_CREATE), home + "/Docs");
    EXPECT_TRUE(Exists(home + "/Docs"));
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_PERSONAL), home + "/Docs");
    // Neither a variable nor a line names the desktop, so it is "Desktop" in the home; the
    // all-users desktop resolves to the same place.
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_COMMON_DESKTOP | INSTALL_CSIDL_CREATE), home + "/Desktop");
    Save("XDG_DESKTOP_DIR", m_dir.File("desk"));
    TestSupport::WriteFileText(m_dir.File("desk"), "a file");
    // A file stands where the variable points. The result is empty even with the create flag, and
    // there is no falling back to the "Desktop" folder made above.
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_DESKTOP | INSTALL_CSIDL_CREATE), "");
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_LOCAL_APPDATA | INSTALL_CSIDL_CREATE), m_dir.File("data"));
    EXPECT_EQ(InstallGetSpecialFolder(0x0099 | INSTALL_CSIDL_CREATE), "");
    // A user-dirs.dirs line that names no absolute folder leaves the home.
    TestSupport::WriteFileText(m_dir.File("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"Docs\"\n");
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_PERSONAL), home);
    // The closing quote is missing, so the line is ignored. "Docs" exists by now, so getting the
    // home back shows that the line was not used.
    TestSupport::WriteFileText(m_dir.File("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + home + "/Docs\n");
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_PERSONAL), home);
    Save("HOME", "home");  // a home that is not absolute is none
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_PERSONAL), "");

    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DESKTOP_DIR");
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_LOCAL_APPDATA | INSTALL_CSIDL_CREATE), "");
    EXPECT_EQ(InstallGetSpecialFolder(INSTALL_CSIDL_DESKTOP | INSTALL_CSIDL_CREATE), "");
    EXPECT_EQ(InstallApplicationsFolder(), "");
    // With no folder to write to, the three builders append nothing, rather than commands with
    // paths relative to the root.
    CInstallCmdList list;
    InstallBuildShortcuts("/opt/VlmDemo", &list);
    InstallBuildGameExplorer("/opt/VlmDemo", &list, false);
    InstallBuildUrlProtocol("/opt/VlmDemo", &list);
    EXPECT_TRUE(list.empty());
}

// The game's menu entry is named by its GUID in small letters; an entry
// that cannot be written fails its command.
TEST_F(InCmdTest, GameEntryIsNamedByItsGuid) {
    const Guid guid = {0x5d1c7a42, 0x93e4, 0x4b7f, {0x8a, 0x61, 0x2c, 0x0e, 0x4f, 0x7d, 0xb3, 0x19}};
    CInstallGameExplorer game(INSTALL_CMD_MACHINE, guid, "/opt/game/VlmDemo");
    ASSERT_TRUE(game.Apply());
    // The same GUID that InstallGuidText prints in capitals and braces appears here in small
    // letters without braces.
    const std::string entry = m_dir.File("data/applications/vlmdemo-5d1c7a42-93e4-4b7f-8a61-2c0e4f7db319.desktop");
    EXPECT_NE(TestSupport::ReadFileText(entry).find("\nPath=/opt/game\n"), std::string::npos);
    game.Undo();
    EXPECT_FALSE(Exists(entry));
    // The data folder now leads to a plain file, so the applications folder cannot be made below
    // it. The redirect comes before the second command is built.
    Save("XDG_DATA_HOME", m_dir.File("blocked"));
    TestSupport::WriteFileText(m_dir.File("blocked"), "a file, not a folder");
    CInstallGameExplorer refused(INSTALL_CMD_MACHINE, guid, "/opt/game/VlmDemo");
    EXPECT_FALSE(refused.Apply());
    CInstallDir under(0, m_dir.File("blocked/game"));
    EXPECT_FALSE(under.Apply());
}

// A file that cannot be made clears its path: its undo deletes nothing of
// what another step left there.
TEST_F(InCmdTest, CreatedFileThatFailsUndoesNothing) {
    // The folder "none" is missing, and this command does not make parents, so the apply fails.
    const std::string path = m_dir.File("none/file.mcl");
    CInstallCreateFile file(0, path, "bytes");
    EXPECT_FALSE(file.Apply());
    // The folder and a file of that name appear after the failure; an undo that still held the
    // path would delete the file.
    mkdir(m_dir.File("none").c_str(), 0755);
    TestSupport::WriteFileText(path, "another's");
    file.Undo();
    EXPECT_EQ(TestSupport::ReadFileText(path), "another's");
    // The length is given because the bytes contain a zero, at which a plain literal would end;
    // the file must hold all three.
    CInstallCreateFile made(0, path, std::string("a\0b", 3));
    ASSERT_TRUE(made.Apply());
    EXPECT_EQ(TestSupport::ReadFileText(path), std::string("a\0b", 3));
    made.Undo();
    EXPECT_FALSE(Exists(path));
}

// The install dialog's first folder: the documents folder, made when
// missing, with the localized game name.
TEST_F(InProgramTest, DocumentsPathIsTheDocumentsFolderWithTheGameName) {
    Save("HOME", m_dir.File("home"));
    Save("XDG_DOCUMENTS_DIR", m_dir.File("home/Docs"));
    wchar path[260];
    InstallGetDocumentsPath(path, 260);
    EXPECT_EQ(InstallTest::Narrow(path), m_dir.File("home/Docs/Velgrimmar VlmDemo"));
    EXPECT_TRUE(Exists(m_dir.File("home/Docs")));
    // Without a home or a variable the result is empty, not the bare game name. The buffer still
    // held the first path, so the call must have cleared it.
    unsetenv("HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    InstallGetDocumentsPath(path, 260);
    EXPECT_EQ(InstallTest::Narrow(path), "");
}

// With no public key set and no signature given, the install returns 0 before it touches the disk:
// not even the target's folder is made.
TEST_F(InProgramTest, UnsignedProgramIsNotInstalled) {
    PatchSetPublicKeyHex(nullptr);
    const std::string target = m_dir.File("game/VlmDemo");
    const std::u16string wide(target.begin(), target.end());
    EXPECT_EQ(InstallProgram("image", 5, wide.c_str(), 0, nullptr, 0), 0u);
    EXPECT_FALSE(Exists(m_dir.File("game")));
}

}  // namespace
