/*
 * Builds the installer's steps as a list of command objects with an Apply and an Undo, and runs
 * them. The InstallBuild functions append commands flagged for the machine or for the user;
 * InstallRunCommands applies them in order, settles on one of the two scopes and, when a required
 * command fails, lets InstallUndoCommands walk back. Either way the list ends up empty. A folder's
 * command stands before those of its files, so that the backward walk deletes the files before it
 * tries the folder. Paths come from the XDG variables or the home folder, and an empty string
 * means that there is none.
 */
#include "Engine/Install/InCmd.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InReg.h"
#include "Engine/Install/InStr.h"
#include "Kits/Registry/Registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <glob.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty result, for a path without a slash or directly under the root, ends the loops that
// climb with this: "/a/b" gives "/a", and "/a" gives "".
std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// A relative value counts as unset, for the variable as for HOME. With HOME as "/home/u" and the
// fallback "/.config" the result is "/home/u/.config"; without a usable HOME it is empty, which
// callers have to test before they append to it.
std::string Home(const char* variable, const char* fallback) {
    const char* value = getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = getenv("HOME");
    if (!home || home[0] != '/')
        return std::string();
    return home + std::string(fallback);
}

// A folder of the desktop's user-dirs.dirs ("XDG_DESKTOP_DIR" and the
// like): the variable of that name when absolute, else its line of the
// file ("$HOME/..." or an absolute path), else the home folder with the
// fallback appended. Empty without a home.
std::string UserDir(const char* variable, const char* fallback) {
    const char* value = getenv(variable);
    if (value && value[0] == '/')
        return value;
    const std::string home = Home("HOME", "");
    if (home.empty())
        return home;
    const std::string config = Home("XDG_CONFIG_HOME", "/.config");
    std::ifstream in(config + "/user-dirs.dirs");
    // The key includes the opening quote, so what follows it in a matching line is the value up to
    // the next quote.
    const std::string key = std::string(variable) + "=\"";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string dir = line.substr(key.size());
        const size_t quote = dir.find('"');
        if (quote == std::string::npos)
            break;
        dir.resize(quote);
        if (dir.compare(0, 5, "$HOME") == 0)
            dir = home + dir.substr(5);
        if (!dir.empty() && dir[0] == '/')
            return dir;
        // The first line with the key decides: if its value is relative or has no closing quote,
        // the search ends and the fallback is used.
        break;
    }
    return home + fallback;
}

// Writes a whole text file; false on any failure.
bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk may show in fail() only after this. A failed open
    // sets the same bit, which is why the write needs no check of its own.
    out.close();
    return !out.fail();
}

// Creates the folder and its missing parents; false when one cannot be made.
bool MakeFolders(const std::string& folder) {
    // Collects the missing folders deepest first, hence the reverse walk below. For "/a/b/c" with
    // only "/a" present it holds "/a/b/c" and "/a/b", and "/a/b" is made first.
    std::vector<std::string> missing;
    for (std::string at = folder; !at.empty(); at = Parent(at)) {
        struct stat st;
        if (stat(at.c_str(), &st) == 0)
            break;
        missing.push_back(at);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST is no failure: another process may have made the folder since the stat.
        if (mkdir(it->c_str(), 0755) != 0 && errno != EEXIST) {
            LogPrintf(LOG_ERROR, "Install: unable to create the folder %s (%u)", it->c_str(),
                      static_cast<uint32_t>(errno));
            return false;
        }
    }
    return true;
}

// A desktop entry's string value: backslashes and line breaks escaped, so
// that no text starts a line of its own.
std::string EntryValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

// A path as one quoted argument of an Exec line (before EntryValue).
std::string ExecArgument(const std::string& path) {
    std::string out = "\"";
    for (const char c : path) {
        // These four characters keep a meaning inside the quotes of an Exec line. EntryValue then
        // doubles the backslash, so a $ in the path is \$ here and \\$ in the file.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string InstallText(uint32_t index) {
    const char* text = IInStrGet(index);
    // A std::string must not be built from a null pointer, so an absent text becomes an empty one.
    return text ? text : "";
}

std::string GameName() {
    // A UTF-16 unit takes at most three bytes in UTF-8; a surrogate pair takes four for its two
    // units.
    char name[INSTALL_GAME_NAME_CHARS * 3];
    StrUtf16ToUtf8(name, IInStrGetLocalizedGameName(), sizeof(name));
    return name;
}

std::string LinkText(const std::string& name, const std::string& target) {
    const std::string text = "[Desktop Entry]\nName=" + EntryValue(name) + "\n";
    // A target with "://" in it is taken for an address and gets a link entry; anything else is a
    // program path and becomes the single argument of Exec.
    if (target.find("://") != std::string::npos)
        return text + "Type=Link\nURL=" + EntryValue(target) + "\n";
    return text + "Type=Application\nExec=" + EntryValue(ExecArgument(target)) + "\nTerminal=false\n";
}

// The mimeapps.list text with the scheme's handler set (or removed).
std::string WithHandler(const std::string& text, const std::string& line, bool add) {
    std::istringstream in(text);
    std::string row;
    std::string out;
    bool inDefaults = false;
    bool done = false;
    // The key ends with the equals sign, so a row for the scheme matches whatever handler it
    // names, and a longer scheme name does not match.
    const std::string key = line.substr(0, line.find('=') + 1);
    while (std::getline(in, row)) {
        if (!row.empty() && row[0] == '[') {
            if (inDefaults && add && !done) {
                out += line + "\n";
                done = true;
            }
            inDefaults = row == "[Default Applications]";
        } else if (inDefaults && row.compare(0, key.size(), key) == 0) {
            // The old row goes in both cases; when adding, the new line already stands right below
            // the heading.
            continue;
        }
        out += row + "\n";
        // Only the first heading of this name gets the line; done keeps a second one from
        // repeating it.
        if (row == "[Default Applications]" && add && !done) {
            out += line + "\n";
            done = true;
        }
    }
    // A text without the section, an empty one included, gets the heading and the line at its end.
    if (add && !done)
        out += "[Default Applications]\n" + line + "\n";
    return out;
}

// The list is shared with other programs, so both directions read the whole file, change the
// scheme's row and write everything back. A file that does not exist reads as empty text, and
// Apply then creates it.
class CInstallMimeHandler final : public CInstallCmd {
public:
    CInstallMimeHandler(uint32_t flags, const std::string& path, const std::string& line)
        : CInstallCmd(flags), m_path(path), m_line(line) {}
    bool Apply() override {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return WriteText(m_path, WithHandler(text.str(), m_line, true));
    }
    void Undo() override {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        WriteText(m_path, WithHandler(text.str(), m_line, false));
    }

private:
    std::string m_path;
    std::string m_line;
};

}  // namespace

bool CInstallDir::Apply() {
    return MakeFolders(m_folder);
}

void CInstallDir::Undo() {
    for (std::string at = m_folder; !at.empty(); at = Parent(at)) {
        // rmdir refuses a folder that still has entries, so the climb ends at the first one in use
        // and no contents are lost.
        if (rmdir(at.c_str()) != 0)
            break;
    }
}

bool CInstallCreateFile::Apply() {
    if (!WriteText(m_path, m_bytes)) {
        // The empty path tells Undo that there is no file of this command to delete.
        m_path.clear();
        return false;
    }
    return true;
}

void CInstallCreateFile::Undo() {
    if (!m_path.empty())
        unlink(m_path.c_str());
}

CInstallCreateLink::CInstallCreateLink(uint32_t flags, const std::string& folder, const std::string& name,
                                       const std::string& target)
    : CInstallCreateFile(flags, folder + "/" + name + ".desktop", LinkText(name, target)) {}

// Writes a link entry whatever the address looks like, while CInstallCreateLink picks the kind of
// entry from its target.
CInstallCreateUrl::CInstallCreateUrl(uint32_t flags, const std::string& folder, const std::string& name,
                                     const std::string& url)
    : CInstallCreateFile(flags, folder + "/" + name + ".desktop",
                         "[Desktop Entry]\nName=" + EntryValue(name) + "\nType=Link\nURL=" + EntryValue(url) + "\n") {}

CInstallGameExplorer::CInstallGameExplorer(uint32_t flags, const Guid& game, const std::string& programPath)
    : CInstallCmd(flags) {
    // InstallGuidText wraps the 36 characters of the id in braces; this takes what stands between
    // them, and the loop turns it to lower case for the file name.
    std::string id = InstallGuidText(game).substr(1, 36);
    for (char& c : id)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    m_path = InstallApplicationsFolder() + "/vlmdemo-" + id + ".desktop";
    m_text = "[Desktop Entry]\nType=Application\nName=" + EntryValue(GameName()) +
             "\nExec=" + EntryValue(ExecArgument(programPath)) + "\nPath=" + EntryValue(Parent(programPath)) +
             "\nCategories=Game;\nTerminal=false\n";
}

bool CInstallGameExplorer::Apply() {
    // Set beforehand because no system call runs when there is no applications folder, and the log
    // line would then show an error left by something else.
    errno = ENOENT;
    if (!InstallApplicationsFolder().empty() && MakeFolders(InstallApplicationsFolder()) && WriteText(m_path, m_text))
        return true;
    LogPrintf(LOG_ERROR, "AddGame failed with 0x%08x", static_cast<uint32_t>(errno));
    return false;
}

void CInstallGameExplorer::Undo() {
    unlink(m_path.c_str());
}

bool CInstallWriteFile::Apply() {
    int fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, m_mode);
    // Whatever keeps the path from opening (a running program, a folder of
    // that name) is moved aside to the first free ".NNN" name.
    if (fd < 0) {
        for (uint32_t i = 0; i < 100; ++i) {
            char aside[16];
            snprintf(aside, sizeof(aside), ".%03u", i);
            const std::string name = m_path + aside;
            // An aside file from an earlier run is deleted first. The loop goes on to the next
            // number only when the rename fails, so ".001" is tried after ".000" could not be
            // used.
            unlink(name.c_str());
            if (!rename(m_path.c_str(), name.c_str()))
                break;
        }
        // After a successful rename the name is free and this makes a new file, while a program
        // still running from the old one keeps its moved file.
        fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, m_mode);
    }
    if (fd < 0) {
        LogPrintf(LOG_ERROR, "Install: unable to write %s (%u)", m_path.c_str(), static_cast<uint32_t>(errno));
        // Nothing was opened, so Undo must not delete what stands at that path.
        m_path.clear();
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(m_data);
    uint32_t written = 0;
    // write may take fewer bytes than it was given, so the loop goes on where the last call
    // stopped. An error or a result of 0 leaves written short, which fails the check below.
    while (written < m_bytes) {
        const ssize_t n = write(fd, p + written, m_bytes - written);
        if (n <= 0)
            break;
        written += static_cast<uint32_t>(n);
    }
    // fsync brings out disk errors that write did not report. fchmod is needed for the exact mode,
    // since open reduces it by the umask and ignores it for a file that exists. On failure the
    // path is kept, so that Undo can delete the incomplete file.
    const bool ok = written == m_bytes && fsync(fd) == 0 && fchmod(fd, m_mode) == 0;
    close(fd);
    return ok;
}

void CInstallWriteFile::Undo() {
    if (!m_path.empty())
        InstallDeleteSelfLater(m_path);
}

void CInstallMarkFile::Undo() {
    glob_t found{};
    // A pattern without a match also gives a non-zero result and skips the loop. globfree runs in
    // either case, which the zeroed struct allows.
    if (glob(m_pattern.c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            // A file that vanished between the search and the deletion is no error.
            if (unlink(found.gl_pathv[i]) != 0 && errno != ENOENT)
                LogPrintf(LOG_ERROR, "Install: unable to delete %s (%u)", found.gl_pathv[i],
                          static_cast<uint32_t>(errno));
        }
    }
    globfree(&found);
}

// Puts a backslash before the characters that glob would interpret: "/a[1]*" becomes "/a\[1]\*".
// The closing bracket needs none, as it is ordinary without an open one.
std::string InstallGlobLiteral(const std::string& path) {
    std::string literal;
    for (const char c : path) {
        if (c == '*' || c == '?' || c == '[' || c == '\\')
            literal.push_back('\\');
        literal.push_back(c);
    }
    return literal;
}

std::string InstallWithExtension(const std::string& path, const char* ext) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // The dot has to come after the last slash and not directly behind it: "/a.b/c" and "/a/.rc"
    // count as having no extension and just get ext appended, while "/a/b.exe" with ".ini" becomes
    // "/a/b.ini".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExt ? path.substr(0, dot) : path) + ext;
}

bool CInstallRegValue::Apply() {
    InRegKey* key = InRegCreateKey(m_root, m_key.c_str(), INREG_ACCESS_ALL);
    if (!key) {
        // The empty key makes Undo return at once, since there is nothing to take back.
        m_key.clear();
        return false;
    }
    // An empty name asks for the key alone, without a value in it.
    const bool ok = m_name.empty() || Write(key);
    InRegCloseKey(key);
    return ok;
}

void CInstallRegValue::Undo() {
    // An uninstall undoes commands it never applied.
    if (m_key.empty() || m_name.empty())
        return;
    InRegKey* key = InRegOpenKey(m_root, m_key.c_str(), INREG_ACCESS_ALL);
    // The value is blanked and not removed, and the key stays.
    InRegWriteString(key, m_name.c_str(), u"");
    InRegCloseKey(key);
}

// Apply opens and closes the key around this call; a 0 from the registry becomes false and fails
// the command.
bool CInstallRegString::Write(InRegKey* key) const {
    return InRegWriteString(key, m_name.c_str(), m_value.c_str()) != 0;
}

bool CInstallRegUnsigned::Write(InRegKey* key) const {
    return InRegWriteUnsigned(key, m_name.c_str(), m_value) != 0;
}

// The first command with a scope settles it: success adopts its scope, failure turns to the other
// one. From then on commands of the opposite scope are skipped, while those without a scope flag
// still run. If a machine command fails first, chosen becomes user, the later machine commands are
// passed over and the user ones run. The result is 1 when the list went through and 0 after an
// undo.
uint32_t InstallRunCommands(CInstallCmdList* list) {
    uint32_t chosen = 0;
    size_t stopped = list->size();
    for (size_t i = 0; i < list->size(); ++i) {
        CInstallCmd* cmd = (*list)[i].get();
        const uint32_t scope = cmd->GetFlags() & INSTALL_CMD_SCOPES;
        if (((chosen & INSTALL_CMD_MACHINE) && (scope & INSTALL_CMD_USER)) ||
            ((chosen & INSTALL_CMD_USER) && (scope & INSTALL_CMD_MACHINE)))
            continue;
        if (cmd->Apply()) {
            chosen |= scope;
            continue;
        }
        // This holds for a required command too: while no scope is settled, its failure only turns
        // the run to the other scope.
        if (scope && !(chosen & INSTALL_CMD_SCOPES)) {
            chosen |= (scope & INSTALL_CMD_MACHINE) ? INSTALL_CMD_USER : INSTALL_CMD_MACHINE;
            continue;
        }
        if (cmd->GetFlags() & INSTALL_CMD_OPTIONAL)
            continue;
        stopped = i;
        break;
    }
    if (stopped < list->size()) {
        // The failed command is included, because it may have done part of its work.
        InstallUndoCommands(stopped, list, chosen);
        return 0;
    }
    list->clear();
    return 1;
}

void InstallUndoCommands(size_t index, CInstallCmdList* list, uint32_t chosen) {
    if (!list->empty()) {
        // i starts one past the last command to undo and is lowered in the test: index 2 in a list
        // of five starts at 3 and undoes 2, 1 and 0. An index at or past the end takes in the
        // whole list.
        for (size_t i = index < list->size() ? index + 1 : list->size(); i-- > 0;) {
            CInstallCmd* cmd = (*list)[i].get();
            const uint32_t scope = cmd->GetFlags() & INSTALL_CMD_SCOPES;
            // Passes over the scope the run did not choose; with chosen at 0 the commands of both
            // scopes are undone.
            if (((chosen & INSTALL_CMD_MACHINE) && (scope & INSTALL_CMD_USER)) ||
                ((chosen & INSTALL_CMD_USER) && (scope & INSTALL_CMD_MACHINE)))
                continue;
            cmd->Undo();
        }
    }
    list->clear();
}

std::string InstallGuidText(const Guid& guid) {
    // The text has 38 characters with its braces, so the terminator fits as well.
    char text[40];
    snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1, guid.data2,
             guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5],
             guid.data4[6], guid.data4[7]);
    return text;
}

std::string InstallGetSpecialFolder(uint32_t csidl) {
    std::string folder;
    // The create flag is masked off to find the folder and looked at again below. The common ids
    // share a case with the user's own, so machine and user commands get the same path under the
    // home folder.
    switch (csidl & ~INSTALL_CSIDL_CREATE) {
        case INSTALL_CSIDL_PROGRAMS:
        case INSTALL_CSIDL_COMMON_PROGRAMS: folder = InstallApplicationsFolder(); break;
        case INSTALL_CSIDL_DESKTOP:
        case INSTALL_CSIDL_COMMON_DESKTOP: folder = UserDir("XDG_DESKTOP_DIR", "/Desktop"); break;
        case INSTALL_CSIDL_LOCAL_APPDATA:
        case INSTALL_CSIDL_COMMON_APPDATA: folder = Home("XDG_DATA_HOME", "/.local/share"); break;
        case INSTALL_CSIDL_PERSONAL: folder = UserDir("XDG_DOCUMENTS_DIR", ""); break;
        default: return std::string();
    }
    // Without a home only an absolute variable names the folder.
    if (folder.empty())
        return std::string();
    struct stat st;
    // An existing path is returned only if it is a folder, with or without the create flag; a
    // missing one is made only with it.
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? folder : std::string();
    if (!(csidl & INSTALL_CSIDL_CREATE) || !MakeFolders(folder))
        return std::string();
    return folder;
}

void InstallBuildGameExplorer(const std::string& programPath, CInstallCmdList* list, bool beforeVista) {
    const Guid& game = InstallGetGameGuid();
    const std::string guid = InstallGuidText(game);
    // Both rows lead to the same data folder, but their scopes differ, so a run carries out only
    // one of them.
    const struct {
        uint32_t csidl;
        uint32_t flags;
    } rows[] = {
        {INSTALL_CSIDL_COMMON_APPDATA | INSTALL_CSIDL_CREATE, INSTALL_CMD_MACHINE | INSTALL_CMD_OPTIONAL | INSTALL_CMD_NOTIFY},
        {INSTALL_CSIDL_LOCAL_APPDATA | INSTALL_CSIDL_CREATE, INSTALL_CMD_USER | INSTALL_CMD_OPTIONAL | INSTALL_CMD_NOTIFY},
    };
    for (const auto& row : rows) {
        // The create flag makes the folder here, while the list is still being built and before
        // any command has run.
        const std::string folder = InstallGetSpecialFolder(row.csidl);
        if (folder.empty())
            continue;
        const std::string tasks = folder + "/GameExplorer/" + guid;
        if (!beforeVista)
            list->push_back(std::make_unique<CInstallGameExplorer>(row.flags, game, programPath));
        const struct {
            const char* folder;
            std::string name;
            std::string target;
        } links[] = {
            {"/PlayTasks/0", "Play", programPath},
            {"/SupportTasks/0", InstallText(9), InstallText(11)},
            {"/SupportTasks/1", InstallText(10), InstallText(12)},
        };
        // Text 9 is the name for the target in text 11, and 10 goes with 12; InstallBuildShortcuts
        // pairs them the same way.
        for (const auto& link : links) {
            // The link's file needs its folder first; the undo runs backwards and has removed the
            // link when it comes to the folder.
            list->push_back(std::make_unique<CInstallDir>(row.flags, tasks + link.folder));
            list->push_back(
                std::make_unique<CInstallCreateLink>(row.flags, tasks + link.folder, link.name, link.target));
        }
    }
    // The game shell's list of games to find after an upgrade to Vista.
    if (beforeVista) {
        // The id's text is plain ASCII, so it can be widened character by character.
        const std::u16string upgrade =
            u"Software\\Microsoft\\Windows\\CurrentVersion\\GameUX\\GamesToFindOnWindowsUpgrade\\" +
            std::u16string(guid.begin(), guid.end());
        char16_t program[4096];
        char16_t folder[4096];
        StrUtf8ToUtf16(program, programPath.c_str(), arrsize(program));
        StrUtf8ToUtf16(folder, Parent(programPath).c_str(), arrsize(folder));
        // These commands lack the optional flag: once the scope is settled, a registry value that
        // cannot be written undoes the run.
        const struct {
            uint32_t flags;
            uint32_t root;
            std::u16string key;
        } roots[] = {
            {INSTALL_CMD_MACHINE, REGISTRY_ROOT_MACHINE, upgrade},
            {INSTALL_CMD_USER, REGISTRY_ROOT_USER, u"Software\\Classes\\" + upgrade},
        };
        for (const auto& root : roots) {
            list->push_back(
                std::make_unique<CInstallRegString>(root.flags, root.root, root.key, u"GDFBinaryPath", program));
            list->push_back(
                std::make_unique<CInstallRegString>(root.flags, root.root, root.key, u"GameInstallPath", folder));
        }
    }
}

void InstallBuildShortcuts(const std::string& programPath, CInstallCmdList* list) {
    const std::string name = GameName();
    // The menu rows put their entries and the two web links into a subfolder named after the game;
    // the desktop rows place the program's link alone, directly in the folder.
    const struct {
        uint32_t csidl;
        uint32_t flags;
        bool webAndSubfolder;
    } rows[] = {
        {INSTALL_CSIDL_COMMON_PROGRAMS, INSTALL_CMD_MACHINE | INSTALL_CMD_OPTIONAL, true},
        {INSTALL_CSIDL_PROGRAMS, INSTALL_CMD_USER | INSTALL_CMD_OPTIONAL, true},
        {INSTALL_CSIDL_COMMON_DESKTOP, INSTALL_CMD_MACHINE | INSTALL_CMD_OPTIONAL | INSTALL_CMD_NOTIFY, false},
        {INSTALL_CSIDL_DESKTOP, INSTALL_CMD_USER | INSTALL_CMD_OPTIONAL | INSTALL_CMD_NOTIFY, false},
    };
    for (const auto& row : rows) {
        std::string folder = InstallGetSpecialFolder(row.csidl | INSTALL_CSIDL_CREATE);
        if (folder.empty())
            continue;
        if (row.webAndSubfolder)
            folder += "/" + name;
        list->push_back(std::make_unique<CInstallLinkDir>(row.flags, folder));
        list->push_back(std::make_unique<CInstallCreateLink>(row.flags, folder, name, programPath));
        if (row.webAndSubfolder) {
            list->push_back(std::make_unique<CInstallCreateUrl>(row.flags, folder, InstallText(9), InstallText(11)));
            list->push_back(std::make_unique<CInstallCreateUrl>(row.flags, folder, InstallText(10), InstallText(12)));
        }
    }
}

std::string InstallApplicationsFolder() {
    const std::string data = Home("XDG_DATA_HOME", "/.local/share");
    // Appending to an empty string would name a folder in the root, so the empty string is passed
    // on as it is.
    return data.empty() ? data : data + "/applications";
}

std::string InstallMimeAppsPath() {
    const std::string config = Home("XDG_CONFIG_HOME", "/.config");
    return config.empty() ? config : config + "/mimeapps.list";
}

void InstallBuildUrlProtocol(const std::string& programPath, CInstallCmdList* list) {
    const std::string folder = InstallApplicationsFolder();
    // Without a home there is nowhere to register.
    if (folder.empty() || InstallMimeAppsPath().empty())
        return;
    // The URL is handed over as one argument (%u), never read as flags.
    const std::string text = "[Desktop Entry]\nType=Application\nName=Velgrimmar 2 Demo\nExec=" +
                             EntryValue(ExecArgument(programPath) + " %u") +
                             "\nMimeType=x-scheme-handler/vlmdemo;\nNoDisplay=true\nTerminal=false\n";
    list->push_back(std::make_unique<CInstallDir>(INSTALL_CMD_MACHINE, folder));
    list->push_back(std::make_unique<CInstallCreateFile>(INSTALL_CMD_MACHINE, folder + "/vlmdemo.desktop", text));
    list->push_back(std::make_unique<CInstallDir>(INSTALL_CMD_MACHINE, Parent(InstallMimeAppsPath())));
    // Comes last so that the row names an entry already written; the undo takes the row out before
    // it deletes the entry.
    list->push_back(std::make_unique<CInstallMimeHandler>(INSTALL_CMD_MACHINE, InstallMimeAppsPath(),
                                                          "x-scheme-handler/vlmdemo=vlmdemo.desktop"));
}

void InstallDeleteSelfLater(const std::string& path) {
    // A running program's file may go at once; no script is written.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        LogPrintf(LOG_ERROR, "Install: unable to delete %s (%u)", path.c_str(), static_cast<uint32_t>(errno));
    // Works only once the folder is empty, so the last file to be deleted takes its folder along.
    // A failure is expected while other files remain and is ignored.
    rmdir(Parent(path).c_str());
}
