#include "Engine/Install/InCmd.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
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

std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

std::string Home(const char* variable, const char* fallback) {
    const char* value = getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = getenv("HOME");
    return std::string(home ? home : "") + fallback;
}

// Writes a whole text file; false on any failure.
bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return !out.fail();
}

// The mimeapps.list text with the scheme's handler set (or removed).
std::string WithHandler(const std::string& text, const std::string& line, bool add) {
    std::istringstream in(text);
    std::string row;
    std::string out;
    bool inDefaults = false;
    bool done = false;
    const std::string key = line.substr(0, line.find('=') + 1);
    while (std::getline(in, row)) {
        if (!row.empty() && row[0] == '[') {
            if (inDefaults && add && !done) {
                out += line + "\n";
                done = true;
            }
            inDefaults = row == "[Default Applications]";
        } else if (inDefaults && row.compare(0, key.size(), key) == 0) {
            continue;
        }
        out += row + "\n";
        if (row == "[Default Applications]" && add && !done) {
            out += line + "\n";
            done = true;
        }
    }
    if (add && !done)
        out += "[Default Applications]\n" + line + "\n";
    return out;
}

class CInstallDesktopEntry final : public CInstallCmd {
public:
    CInstallDesktopEntry(uint32_t flags, const std::string& path, const std::string& text)
        : CInstallCmd(flags), m_path(path), m_text(text) {}
    bool Apply() override {
        if (!WriteText(m_path, m_text)) {
            m_path.clear();
            return false;
        }
        return true;
    }
    void Undo() override {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }

private:
    std::string m_path;
    std::string m_text;
};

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
    std::vector<std::string> missing;
    for (std::string at = m_folder; !at.empty(); at = Parent(at)) {
        struct stat st;
        if (stat(at.c_str(), &st) == 0)
            break;
        missing.push_back(at);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (mkdir(it->c_str(), 0755) != 0 && errno != EEXIST) {
            LogPrintf(LOG_ERROR, "Install: unable to create the folder %s (%u)", it->c_str(),
                      static_cast<uint32_t>(errno));
            return false;
        }
        m_made.push_back(*it);
    }
    return true;
}

void CInstallDir::Undo() {
    for (std::string at = m_folder; !at.empty(); at = Parent(at)) {
        if (rmdir(at.c_str()) != 0)
            break;
    }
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
            unlink(name.c_str());
            if (!rename(m_path.c_str(), name.c_str()))
                break;
        }
        fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, m_mode);
    }
    if (fd < 0) {
        LogPrintf(LOG_ERROR, "Install: unable to write %s (%u)", m_path.c_str(), static_cast<uint32_t>(errno));
        m_path.clear();
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(m_data);
    uint32_t written = 0;
    while (written < m_bytes) {
        const ssize_t n = write(fd, p + written, m_bytes - written);
        if (n <= 0)
            break;
        written += static_cast<uint32_t>(n);
    }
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
    if (glob(m_pattern.c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i) {
            if (unlink(found.gl_pathv[i]) != 0 && errno != ENOENT)
                LogPrintf(LOG_ERROR, "Install: unable to delete %s (%u)", found.gl_pathv[i],
                          static_cast<uint32_t>(errno));
        }
    }
    globfree(&found);
}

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
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExt ? path.substr(0, dot) : path) + ext;
}

bool CInstallRegString::Apply() {
    if (m_name.empty())
        return true;
    return RegistryWriteString(m_root, m_key.c_str(), m_name.c_str(), m_value.c_str()) != 0;
}

void CInstallRegString::Undo() {
    // An uninstall undoes commands it never applied.
    if (!m_name.empty())
        RegistryWriteString(m_root, m_key.c_str(), m_name.c_str(), u"");
}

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
        InstallUndoCommands(stopped, list, chosen);
        return 0;
    }
    list->clear();
    return 1;
}

void InstallUndoCommands(size_t index, CInstallCmdList* list, uint32_t chosen) {
    if (!list->empty()) {
        for (size_t i = index < list->size() ? index + 1 : list->size(); i-- > 0;) {
            CInstallCmd* cmd = (*list)[i].get();
            const uint32_t scope = cmd->GetFlags() & INSTALL_CMD_SCOPES;
            if (((chosen & INSTALL_CMD_MACHINE) && (scope & INSTALL_CMD_USER)) ||
                ((chosen & INSTALL_CMD_USER) && (scope & INSTALL_CMD_MACHINE)))
                continue;
            cmd->Undo();
        }
    }
    list->clear();
}

std::string InstallApplicationsFolder() {
    return Home("XDG_DATA_HOME", "/.local/share") + "/applications";
}

std::string InstallMimeAppsPath() {
    return Home("XDG_CONFIG_HOME", "/.config") + "/mimeapps.list";
}

void InstallBuildUrlProtocol(const std::string& programPath, CInstallCmdList* list) {
    const std::string folder = InstallApplicationsFolder();
    // The URL is handed over as one argument (%u), never read as flags.
    std::string exec;
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            exec += '\\';
        exec += c;
    }
    const std::string text = "[Desktop Entry]\nType=Application\nName=Velgrimmar 2 Demo\nExec=\"" + exec +
                             "\" %u\nMimeType=x-scheme-handler/vlmdemo;\nNoDisplay=true\nTerminal=false\n";
    list->push_back(std::make_unique<CInstallDir>(INSTALL_CMD_MACHINE, folder));
    list->push_back(
        std::make_unique<CInstallDesktopEntry>(INSTALL_CMD_MACHINE, folder + "/vlmdemo.desktop", text));
    list->push_back(std::make_unique<CInstallDir>(INSTALL_CMD_MACHINE, Parent(InstallMimeAppsPath())));
    list->push_back(std::make_unique<CInstallMimeHandler>(INSTALL_CMD_MACHINE, InstallMimeAppsPath(),
                                                          "x-scheme-handler/vlmdemo=vlmdemo.desktop"));
}

void InstallDeleteSelfLater(const std::string& path) {
    // A running program's file may go at once; no script is written.
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        LogPrintf(LOG_ERROR, "Install: unable to delete %s (%u)", path.c_str(), static_cast<uint32_t>(errno));
    rmdir(Parent(path).c_str());
}
