#pragma once
// Install commands: small reversible steps (make a folder, write a file,
// write a settings value, register the URL protocol) run in order; when a
// step that matters fails, what was done is undone. Each command has a
// scope (machine-wide or per-user): an install without rights for the
// machine root goes on per-user.

#include "Core/Basics/Types.h"

#include <memory>
#include <string>
#include <vector>

constexpr uint32_t INSTALL_CMD_MACHINE = 1;
constexpr uint32_t INSTALL_CMD_USER = 2;
constexpr uint32_t INSTALL_CMD_OPTIONAL = 4;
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
    std::vector<std::string> m_made;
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

// A value of the settings store (REGISTRY_ROOT_*); undo empties it, the
// store's form of a removed value, also when this command never applied
// (an uninstall). A key without a value name writes nothing.
class CInstallRegString : public CInstallCmd {
public:
    CInstallRegString(uint32_t flags, uint32_t root, const std::u16string& key, const std::u16string& name,
                      const std::u16string& value)
        : CInstallCmd(flags), m_root(root), m_key(key), m_name(name), m_value(value) {}
    bool Apply() override;
    void Undo() override;

private:
    uint32_t m_root;
    std::u16string m_key;
    std::u16string m_name;
    std::u16string m_value;
};

// 1 when the end of the list was reached; commands are destroyed.
uint32_t InstallRunCommands(CInstallCmdList* list);
// Undoes from index back to the first, skipping the other scope.
void InstallUndoCommands(size_t index, CInstallCmdList* list, uint32_t chosen);
// Appends the URL-protocol registration of the program: a desktop entry
// "vlmdemo.desktop" in the applications folder taking the URL as one
// argument (Exec=<program> %u) and its x-scheme-handler in mimeapps.list.
void InstallBuildUrlProtocol(const std::string& programPath, CInstallCmdList* list);
// The folders the URL protocol writes to ($XDG_DATA_HOME/applications and
// $XDG_CONFIG_HOME, else under $HOME).
std::string InstallApplicationsFolder();
std::string InstallMimeAppsPath();
// Deletes a running program file (this system allows it) and its folder
// when empty.
void InstallDeleteSelfLater(const std::string& path);
