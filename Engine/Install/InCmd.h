#pragma once
// Install commands: small reversible steps (make a folder, write a file,
// write a settings value, make a shortcut, register the game and the URL
// protocol with the desktop) run in order; when a step that matters fails,
// what was done is undone. Each command has a scope (machine-wide or
// per-user): an install without rights for the machine root goes on
// per-user.

#include "Core/Basics/Types.h"

#include <memory>
#include <string>
#include <vector>

constexpr uint32_t INSTALL_CMD_MACHINE = 1;
constexpr uint32_t INSTALL_CMD_USER = 2;
constexpr uint32_t INSTALL_CMD_OPTIONAL = 4;
// A shortcut that tells the shell its folder changed; file managers here
// watch their folders, so the flag asks for nothing more.
constexpr uint32_t INSTALL_CMD_NOTIFY = 8;
constexpr uint32_t INSTALL_CMD_SCOPES = INSTALL_CMD_MACHINE | INSTALL_CMD_USER;

class CInstallCmd {
public:
    explicit CInstallCmd(uint32_t flags) : m_flags(flags) {}
    virtual ~CInstallCmd() = default;
    virtual bool Apply() { return true; }
    virtual void Undo() {}
    uint32_t GetFlags() const { return m_flags; }

private:
    uint32_t m_flags;
};

using CInstallCmdList = std::vector<std::unique_ptr<CInstallCmd>>;

// Creates the folder with its parents; undo removes it and then each
// parent while it is empty.
class CInstallDir : public CInstallCmd {
public:
    CInstallDir(uint32_t flags, const std::string& folder) : CInstallCmd(flags), m_folder(folder) {}
    bool Apply() override;
    void Undo() override;

protected:
    std::string m_folder;
};

// Creates the folder as CInstallDir; undo leaves it (shortcut folders stay).
class CInstallLinkDir final : public CInstallDir {
public:
    using CInstallDir::CInstallDir;
    void Undo() override {}
};

// Creates (or truncates) a file holding its own copy of the bytes; a
// failure clears the path, so that undo, which deletes the file, does
// nothing.
class CInstallCreateFile : public CInstallCmd {
public:
    CInstallCreateFile(uint32_t flags, const std::string& path, const std::string& bytes)
        : CInstallCmd(flags), m_path(path), m_bytes(bytes) {}
    bool Apply() override;
    void Undo() override;

private:
    std::string m_path;
    std::string m_bytes;
};

// A shortcut: a desktop entry "<folder>/<name>.desktop" that starts the
// target, or opens it when the target is an address ("scheme://...").
// Undo deletes it.
class CInstallCreateLink final : public CInstallCreateFile {
public:
    CInstallCreateLink(uint32_t flags, const std::string& folder, const std::string& name,
                       const std::string& target);
};

// An internet shortcut: a desktop entry "<folder>/<name>.desktop" of type
// Link that opens the address.
class CInstallCreateUrl final : public CInstallCreateFile {
public:
    CInstallCreateUrl(uint32_t flags, const std::string& folder, const std::string& name, const std::string& url);
};

// The game's registration with the desktop: its entry in the applications
// menu ("vlmdemo-<guid>.desktop"), started in the program's folder. A
// failure is logged "AddGame failed with 0x%08x" (the system's code).
class CInstallGameExplorer final : public CInstallCmd {
public:
    CInstallGameExplorer(uint32_t flags, const Guid& game, const std::string& programPath);
    bool Apply() override;
    void Undo() override;

private:
    std::string m_path;
    std::string m_text;
};

// Writes a file (a busy one is moved aside to ".000" .. ".099"); undo
// deletes it, also while it runs.
class CInstallWriteFile : public CInstallCmd {
public:
    CInstallWriteFile(uint32_t flags, const std::string& path, const void* data, uint32_t bytes, uint32_t mode)
        : CInstallCmd(flags), m_path(path), m_data(data), m_bytes(bytes), m_mode(mode) {}
    bool Apply() override;
    void Undo() override;

private:
    std::string m_path;
    const void* m_data;
    uint32_t m_bytes;
    uint32_t m_mode;
};

// Nothing to apply; undo deletes every file that matches the pattern (the
// wildcards of glob: "*", "?", "[...]").
class CInstallMarkFile : public CInstallCmd {
public:
    CInstallMarkFile(uint32_t flags, const std::string& pattern) : CInstallCmd(flags), m_pattern(pattern) {}
    void Undo() override;

private:
    std::string m_pattern;
};

// The path with its file name's extension replaced by ext (".dat"), or ext
// appended when the name has none.
std::string InstallWithExtension(const std::string& path, const char* ext);
// The path as a glob pattern that matches it alone: its own "*", "?", "["
// and "\\" are escaped.
std::string InstallGlobLiteral(const std::string& path);

// A value of the settings store (REGISTRY_ROOT_*), written through the
// installer's key wrappers; undo empties it, the store's form of a removed
// value, also when this command never applied (an uninstall). A key
// without a value name writes nothing.
class CInstallRegValue : public CInstallCmd {
public:
    CInstallRegValue(uint32_t flags, uint32_t root, const std::u16string& key, const std::u16string& name)
        : CInstallCmd(flags), m_root(root), m_key(key), m_name(name) {}
    bool Apply() override;
    void Undo() override;

protected:
    // Writes the value into the open key; true when stored.
    virtual bool Write(struct InRegKey* key) const = 0;

    uint32_t m_root;
    std::u16string m_key;
    std::u16string m_name;
};

class CInstallRegString final : public CInstallRegValue {
public:
    CInstallRegString(uint32_t flags, uint32_t root, const std::u16string& key, const std::u16string& name,
                      const std::u16string& value)
        : CInstallRegValue(flags, root, key, name), m_value(value) {}

private:
    bool Write(struct InRegKey* key) const override;
    std::u16string m_value;
};

// A number, kept as its decimal text.
class CInstallRegUnsigned final : public CInstallRegValue {
public:
    CInstallRegUnsigned(uint32_t flags, uint32_t root, const std::u16string& key, const std::u16string& name,
                        uint32_t value)
        : CInstallRegValue(flags, root, key, name), m_value(value) {}

private:
    bool Write(struct InRegKey* key) const override;
    uint32_t m_value;
};

// 1 when the end of the list was reached; commands are destroyed.
uint32_t InstallRunCommands(CInstallCmdList* list);
// Undoes from index back to the first, skipping the other scope.
void InstallUndoCommands(size_t index, CInstallCmdList* list, uint32_t chosen);
// Appends the URL-protocol registration of the program: a desktop entry
// "vlmdemo.desktop" in the applications folder taking the URL as one
// argument (Exec=<program> %u) and its x-scheme-handler in mimeapps.list.
void InstallBuildUrlProtocol(const std::string& programPath, CInstallCmdList* list);
// Appends the game's registration: for the all-users and then the user's
// application-data folder (flags 13, then 14), the entry in the
// applications menu (not before Vista) and the task links under
// "<folder>/GameExplorer/{GUID}": "PlayTasks/0/Play" to the program,
// "SupportTasks/0" and "/1" to the web and support sites (installer texts
// 9 to 12); before Vista, the game shell's upgrade values in both roots.
// This system has no media centre.
void InstallBuildGameExplorer(const std::string& programPath, CInstallCmdList* list, bool beforeVista);
// Appends the start-menu and desktop shortcuts of older systems: the
// programs menu with a folder named by the localized game name holding the
// game's shortcut and the two web links, and the desktop's shortcut; each
// for all users (machine) and for this user, optional.
void InstallBuildShortcuts(const std::string& programPath, CInstallCmdList* list);
// This system registers the game with the desktop's applications menu, the
// Game Explorer's counterpart: it takes the road of Vista and later.
constexpr bool INSTALL_BEFORE_VISTA = false;

// Special folders by CSIDL (the create flag 0x8000 creates a missing one):
// the programs menus are the applications folder, the desktops
// XDG_DESKTOP_DIR (the variable, else user-dirs.dirs, else ~/Desktop), the
// application-data folders $XDG_DATA_HOME (else ~/.local/share), the
// documents XDG_DOCUMENTS_DIR (else the home folder). Empty for others,
// for a path that is no folder and without a home.
std::string InstallGetSpecialFolder(uint32_t csidl);
constexpr uint32_t INSTALL_CSIDL_PROGRAMS = 0x0002;
constexpr uint32_t INSTALL_CSIDL_PERSONAL = 0x0005;
constexpr uint32_t INSTALL_CSIDL_DESKTOP = 0x0010;
constexpr uint32_t INSTALL_CSIDL_COMMON_PROGRAMS = 0x0017;
constexpr uint32_t INSTALL_CSIDL_COMMON_DESKTOP = 0x0019;
constexpr uint32_t INSTALL_CSIDL_LOCAL_APPDATA = 0x001C;
constexpr uint32_t INSTALL_CSIDL_COMMON_APPDATA = 0x0023;
constexpr uint32_t INSTALL_CSIDL_CREATE = 0x8000;
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string InstallGuidText(const Guid& guid);

// The folders the URL protocol writes to ($XDG_DATA_HOME/applications and
// $XDG_CONFIG_HOME, else under $HOME); empty without either.
std::string InstallApplicationsFolder();
std::string InstallMimeAppsPath();
// Deletes a running program file (this system allows it) and its folder
// when empty.
void InstallDeleteSelfLater(const std::string& path);
