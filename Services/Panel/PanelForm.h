#pragma once
// Forms of controls in tool panels, as developer views lay them out. A form
// records its controls (labels, lists, columns and scroll views) for tests
// and tools to read back.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Services/Panel/Panel.h"

#include <string>
#include <vector>

constexpr uint32_t PANEL_LABEL_WIDTH_DEFAULT = 70;
constexpr uint32_t MAX_LAYOUT_STACK_DEPTH = 16;

using PanelListCallback = void (*)(void* user, int index);
// A text field or choice was edited: (user data, whether the value changed).
using PanelChangeCallback = void (*)(void* user, bool changed);
using PanelButtonCallback = void (*)(void* user);

constexpr uint32_t PANEL_FIELD_READ_ONLY = 1;

struct PanelControl {
    enum EKind : uint32_t {
        LABEL,
        LIST,
        BEGIN_COLUMN,
        BEGIN_SCROLL,
        END,
        TEXT_FIELD,
        CHOICE,
        SEPARATOR,
        BUTTON,
        SECTION,
        VALUE,
        TEXT,
        CHECKBOX,
        COLOR,
        CANVAS,
        BEGIN_ROW,
    };
    EKind kind;
    std::u16string text;                // label text
    std::vector<std::u16string> items;  // list items; a text element's lines
    uint32_t height = 0;
    uint32_t labelWidth = 0;            // of the labels at the time
    uint32_t depth = 0;                 // nesting of columns and scroll views
};

class IPanelForm {
public:
    virtual void Release() = 0;
    virtual void AddLabel(const wchar* text) = 0;
    virtual void AddList(uint32_t count, const wchar* const* items, int* selection, uint32_t height, uint32_t style,
                         PanelListCallback onSelect, PanelListCallback onOther, void* user) = 0;
    virtual void BeginColumn() = 0;
    virtual void BeginScrollView() = 0;
    // Ends the innermost column or scroll view.
    virtual void End() = 0;
    virtual void RemoveAllControls() = 0;
    virtual void SetLabelWidth(uint32_t width) = 0;
    // The recorded controls, in order.
    virtual const std::vector<PanelControl>& Controls() const = 0;
    virtual const wchar* GetName() const = 0;

    // A text field bound to buffer (capacity characters with the
    // terminator); flags PANEL_FIELD_READ_ONLY.
    virtual void AddTextField(const wchar* label, uint32_t capacity, wchar* buffer, uint32_t flags,
                              PanelChangeCallback onChange, void* user) = 0;
    // A choice of count entries bound to *index.
    virtual void AddChoice(const wchar* label, uint32_t count, const wchar* const* entries, int* index,
                           PanelChangeCallback onChange, void* user) = 0;
    virtual void AddSeparator(uint32_t height) = 0;
    virtual void AddButton(const wchar* label, PanelButtonCallback onPress, void* user) = 0;
    virtual void Show() = 0;
    virtual bool IsShown() const = 0;
    // What a user does in the form, as the window would deliver it; false
    // when there is no such editable control. A text longer than the
    // field's capacity is cut to fit.
    virtual bool EditText(const wchar* label, const wchar* text) = 0;
    virtual bool Choose(const wchar* label, int index) = 0;
    virtual bool Press(const wchar* label) = 0;

    // A labelled section heading.
    virtual void AddSection(const wchar* label) = 0;
    // A value control over minimum..maximum bound to *value.
    virtual void AddValue(const wchar* label, float minimum, float maximum, float* value,
                          PanelChangeCallback onChange, void* user) = 0;
    // A named element of lines of text the owner sets.
    virtual void AddText(const wchar* name, uint32_t lines) = 0;
    // Sets a line of a text element; true when the text changed.
    virtual bool SetText(const wchar* name, uint32_t line, const wchar* text) = 0;
    // Redraws the form's controls.
    virtual void Refresh() = 0;
    virtual uint32_t RefreshCount() const = 0;
    // A user drags a value control: the value, kept within its range, is
    // stored and the callback told; false without such a control.
    virtual bool DragValue(const wchar* label, float value) = 0;

    // A checkbox bound to *flag.
    virtual void AddCheckbox(const wchar* label, bool* flag, PanelChangeCallback onChange, void* user) = 0;
    // A colour field bound to rgba (four bytes: red, green, blue, alpha).
    virtual void AddColor(const wchar* label, uint8_t* rgba, PanelChangeCallback onChange, void* user) = 0;
    // A drawing canvas as wide as the form and height pixels high, owned by
    // the form; notify paints it and takes its input.
    virtual IPanelCanvas* AddCanvas(uint32_t height, IPanelCanvasNotify* notify) = 0;
    // Lays the following controls out side by side until End.
    virtual void BeginRow() = 0;
    virtual void Hide() = 0;
    // Where the form's placement and control settings are kept.
    virtual void SetSettingsKey(const wchar* key) = 0;
    virtual const wchar* GetSettingsKey() const = 0;
    // The panel the form made for itself, or null.
    virtual CRefObject* GetPanel() const = 0;

    // User actions on the occurrence-th control (from 0) of a label, for
    // forms that repeat labels row by row; false without such a control.
    virtual bool Toggle(const wchar* label, uint32_t occurrence = 0) = 0;
    virtual bool PickColor(const wchar* label, uint32_t occurrence, const uint8_t rgba[4]) = 0;
    virtual bool ChooseAt(const wchar* label, uint32_t occurrence, int index) = 0;

    // Dialogs. This build has no windows: a dialog takes the answer set for
    // it beforehand (a file dialog's path, once; a message box's yes or no)
    // and otherwise is cancelled. Every dialog shown is recorded.
    struct DialogRecord {
        enum EKind : uint32_t { MESSAGE, OPEN_FILE, SAVE_FILE };
        EKind kind;
        std::u16string caption;
        std::u16string text;  // a message's text, a file dialog's filter
        std::u16string defaultPath;
        std::u16string defaultExtension;
    };
    virtual void SetFileDialogAnswer(const wchar* path) = 0;
    virtual void SetMessageBoxAnswer(bool yes) = 0;
    virtual const std::vector<DialogRecord>& Dialogs() const = 0;
    // Null when cancelled; the text lives until the next dialog.
    virtual const wchar* ShowFileDialog(DialogRecord::EKind kind, const wchar* title, const wchar* filter,
                                        const wchar* defaultPath, const wchar* defaultExtension) = 0;
    virtual bool ShowMessageBox(const wchar* caption, const wchar* text, bool yesNo) = 0;

protected:
    virtual ~IPanelForm() = default;
};

// A form in a panel of its own (on the parent window), which goes with it.
IPanelForm* PnFormCreate(const wchar* title, uint32_t parentWindow);
// The same with the panel window's notification (code 1 when it is asked
// to close).
IPanelForm* PnFormCreateNotify(const wchar* title, uint32_t parentWindow, PanelCallback callback, void* user);
void PnFormHide(IPanelForm* form);
void PnFormShow(IPanelForm* form);
void PnFormSetSettingsKey(IPanelForm* form, const wchar* key);
// True for OK or Yes.
bool PnMessageBox(IPanelForm* form, const wchar* caption, const wchar* text, bool yesNo);
// The chosen path, or null.
const wchar* PnOpenFileDialog(IPanelForm* form, const wchar* title, const wchar* filter, const wchar* defaultPath);
const wchar* PnSaveFileDialog(IPanelForm* form, const wchar* title, const wchar* filter, const wchar* defaultPath,
                              const wchar* defaultExtension);
IPanelForm* PnFormCreateInPanel(CRefObject* panel, const wchar* name, void* reserved, PanelCallback callback,
                                void* user);
