#pragma once
// The install folder choice: the folder of an existing installation, and a
// dialog in which the player picks the folder for the game. A folder is
// accepted only when it can be created and written and its file system has
// room for the game.
//
// The dialog's logic lives here (its state, the folder tree's levels, the
// selection and the OK decision); the window itself is drawn by the window
// kit through InFolderSetDialogKit.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Path.h"

// Memory category of the dialog state and its tree items.
constexpr uint32_t INFOLDER_MEM_CATEGORY = 122;
// Free space the game needs, in millions of bytes.
constexpr uint32_t INFOLDER_REQUIRED_MILLIONS = 3600;
// The test file written into a folder to see that it can hold files.
constexpr const char* INFOLDER_TEST_FILE = "_temp$.dat";

// Dialog resource 102, in dialog units.
enum EInFolderControls : uint32_t {
    INFOLDER_ID_OK = 1,
    INFOLDER_ID_CANCEL = 2,
    INFOLDER_ID_LABEL_LOCATION = 101,
    INFOLDER_ID_LABEL_FOLDERS = 102,
    INFOLDER_ID_EDIT = 103,
    INFOLDER_ID_TREE = 104,
};

struct InFolderControl {
    uint32_t id;
    int16_t x, y, width, height;
    uint32_t text;  // installer text shown on the control
};

constexpr uint32_t INFOLDER_NO_TEXT = 0xFFFFFFFFu;
// The dialog itself (id 0) carries installer text 3 as its caption.
constexpr uint32_t INFOLDER_CAPTION_TEXT = 3;
constexpr InFolderControl INFOLDER_CONTROLS[] = {
    {INFOLDER_ID_LABEL_LOCATION, 6, 6, 244, 8, 1},
    {INFOLDER_ID_EDIT, 6, 17, 244, 14, INFOLDER_NO_TEXT},
    {INFOLDER_ID_LABEL_FOLDERS, 6, 36, 244, 8, 2},
    {INFOLDER_ID_TREE, 6, 47, 244, 127, INFOLDER_NO_TEXT},
    {INFOLDER_ID_OK, 257, 4, 50, 14, 6},
    {INFOLDER_ID_CANCEL, 257, 22, 50, 14, 7},
};

namespace InFolder {

// The mounted file systems, from /proc/self/mountinfo.
class CMountTable {
public:
    // Reads the process's mount table; an unreadable one is empty.
    void Load();
    // Parses mountinfo text (lines as the kernel writes them).
    void Parse(const char* text);
    // True when the folder is the mount point of a file system the tree does
    // not show: network shares, optical discs and the kernel's virtual file
    // systems. Fixed disks, RAM disks and other drives are shown.
    bool IsHiddenMount(const char* utf8Path) const;
    uint32_t Count() const {
        return m_mounts.Count();
    }

private:
    struct Mount {
        uint32_t path;  // offset of the UTF-8 mount point in m_text
        bool hidden;
    };
    TFArray<char> m_text;
    TFArray<Mount> m_mounts;
};

// One folder of the tree.
struct CItem {
    wchar path[PATH_MAX_CHARS];  // absolute
    wchar name[PATH_PART_CHARS];
    uint32_t hasChildren;  // it holds sub-folders the tree shows
};

// The shown sub-folders of parent, sorted by name: directories (links to
// them included) that are not hidden ('.' names) and not mount points of a
// hidden file system. Appended to items.
void FillLevel(const CMountTable& mounts, const wchar* parent, TFArray<CItem>* items);

// The message for a failed folder test: "%s %S (%u)" of installer text 4
// (for ENOENT, the missing or empty path) or 5, the system's text for the
// code with line breaks made spaces, and the code.
void FormatErrorMessage(uint32_t code, char* message, uint32_t messageChars);
// 1 and the message of installer text 13 (required and available millions)
// when freeBytes is below the need; else 0.
uint32_t FormatSpaceMessage(uint64_t freeBytes, char* message, uint32_t messageChars);
// The folder test without the message box: 1 when the folder can take the
// game; else 0 and the message. Directories it had to create are removed
// again, and only those.
uint32_t Validate(const wchar* path, char* message, uint32_t messageChars);

// The dialog's state.
class CDialog {
public:
    CDialog(void* ownerWindow, const wchar* initialPath);

    const wchar* EditText() const {
        return m_editText;
    }
    void SetEditText(const wchar* text);
    const wchar* Result() const {
        return m_result;
    }
    // The tree's root.
    const wchar* RootPath() const {
        return u"/";
    }
    // On the first expansion of a folder: its shown sub-folders.
    void FillLevel(const wchar* parent, TFArray<CItem>* items) const;
    // The selection moved to folder (null for one without a file-system
    // path): the edit text becomes the folder with the localized game name
    // appended, or the initial path.
    void Select(const wchar* folder);
    // OK: 1 when the edit text passed the folder test and became the result;
    // 0 when it was refused (the message has been shown).
    uint32_t Ok();

private:
    void* m_owner;
    wchar m_initialPath[PATH_MAX_CHARS];
    wchar m_editText[PATH_MAX_CHARS];
    wchar m_result[PATH_MAX_CHARS];
    CMountTable m_mounts;
};

}  // namespace InFolder

// Runs the dialog modally: 1 for OK, 0 for Cancel, -1 when it cannot be shown.
using InFolderRunDialogFn = int32_t (*)(InFolder::CDialog* dialog);
// Shows a message box with an OK button.
using InFolderShowMessageFn = void (*)(void* ownerWindow, const char* text, const char* caption);
// Installed by the window kit. Without a message function, messages go to
// the log as Error lines.
void InFolderSetDialogKit(InFolderRunDialogFn runDialog, InFolderShowMessageFn showMessage);
// The installer's message box (8-bit texts, OK button) through that kit.
void InFolderShowMessage(void* ownerWindow, const char* text, const char* caption);

// The folder of the registered installation, else that of the running
// program. Asserts "chars", "directory" and "*IInStrGetLocalizedGameName()".
void InFolderGetGameFolder(uint32_t chars, wchar* directory);
// Shows the dialog with a copy of path; on OK copies the chosen folder back
// (up to chars) and returns 1; Cancel returns 0. A dialog that cannot be
// shown asserts "result != -1".
uint32_t InFolderBrowse(void* ownerWindow, uint32_t chars, wchar* path);
// The folder test with its message box (captioned by installer text 4):
// 1 when the folder (at most chars characters of it) can be used.
uint32_t InFolderCheck(void* ownerWindow, uint32_t chars, const wchar* folder);
