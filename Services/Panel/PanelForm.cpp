/*
 * Keeps a form as an in-memory record. Adding a control appends its description to one list and,
 * for the kinds that carry data, the caller's variable pointers and callbacks to a second list, in
 * the same order. The caller can then act as the user: a control is looked up by kind and label,
 * the bound variable is written and its callback runs before the call returns. Canvases are the
 * exception, being real controls in a frameless panel made on demand. File dialogs and message
 * boxes are logged and answered from presets instead of being displayed. The free functions at the
 * end create forms and forward to them.
 */
#include "Services/Panel/PanelForm.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnCanvas.h"
#include "Services/Panel/PnWindow.h"

#include <cstring>

namespace {

constexpr uint32_t PANEL_MEM_CATEGORY = 0;
constexpr uint32_t FORM_CANVAS_WIDTH = 400;
constexpr uint32_t FORM_PANEL_HEIGHT = 400;

// Bound variables are held as raw pointers and written in place, so the caller's buffers, flags
// and values must stay alive as long as the form can be edited.
class CPanelForm final : public IPanelForm {
public:
    // Takes over the caller's reference to ownPanel, which the destructor releases. The name is
    // copied, null becoming empty.
    explicit CPanelForm(const wchar* name, CRefObject* ownPanel = nullptr)
        : m_name(name ? name : u""), m_ownPanel(ownPanel) {}
    ~CPanelForm() override {
        // Canvas references go before the panels, since a panel that deletes its controls expects
        // canvas holders to have let go already.
        ReleaseCanvases();
        if (m_canvasPanel)
            m_canvasPanel->Release();
        if (m_ownPanel)
            m_ownPanel->Release();
    }
    // Deletes the form at once, as no count is kept: one call ends it, and the pointers it handed
    // out (name, controls, dialog path) die with it. MemDelete pairs with the MEM_NEW in the
    // create functions.
    void Release() override { MemDelete(this); }
    void AddLabel(const wchar* text) override {
        PanelControl control{PanelControl::LABEL, text ? text : u"", {}, 0, m_labelWidth, m_depth};
        m_controls.push_back(control);
    }
    // Records just the item texts and the height; the index, style and callbacks are dropped, so a
    // list cannot be driven through the form. A null items array gives an empty list, a null entry
    // an empty text.
    void AddList(uint32_t count, const wchar* const* items, int*, uint32_t height, uint32_t, PanelListCallback,
                 PanelListCallback, void*) override {
        PanelControl control{PanelControl::LIST, u"", {}, height, m_labelWidth, m_depth};
        for (uint32_t i = 0; i < count && items; ++i)
            control.items.emplace_back(items[i] ? items[i] : u"");
        m_controls.push_back(control);
    }
    void BeginColumn() override { Begin(PanelControl::BEGIN_COLUMN); }
    void BeginScrollView() override { Begin(PanelControl::BEGIN_SCROLL); }
    void End() override {
        // An End without an open Begin is ignored, which keeps the unsigned depth from wrapping
        // around.
        if (!m_depth)
            return;
        // Lowered before recording, so END carries the same depth as its Begin: a column opened at
        // depth 0 has children at 1 and its END at 0.
        --m_depth;
        m_controls.push_back(PanelControl{PanelControl::END, u"", {}, 0, m_labelWidth, m_depth});
    }
    // Clears both lists together, because Find pairs them by position. The label width, the dialog
    // log and the preset answers survive.
    void RemoveAllControls() override {
        ReleaseCanvases();
        m_controls.clear();
        m_bindings.clear();
        m_depth = 0;
    }
    // Affects controls added from now on; those already recorded keep the width they were added
    // with.
    void SetLabelWidth(uint32_t width) override { m_labelWidth = width; }
    const std::vector<PanelControl>& Controls() const override { return m_controls; }
    const wchar* GetName() const override { return m_name.c_str(); }

    void AddTextField(const wchar* label, uint32_t capacity, wchar* buffer, uint32_t flags,
                      PanelChangeCallback onChange, void* user) override {
        PanelControl control{PanelControl::TEXT_FIELD, label ? label : u"", {}, 0, m_labelWidth, m_depth};
        m_controls.push_back(control);
        m_bindings.push_back({buffer, capacity, flags, nullptr, 0, onChange, nullptr, user, {}, nullptr, nullptr});
    }
    void AddChoice(const wchar* label, uint32_t count, const wchar* const* entries, int* index,
                   PanelChangeCallback onChange, void* user) override {
        PanelControl control{PanelControl::CHOICE, label ? label : u"", {}, 0, m_labelWidth, m_depth};
        for (uint32_t i = 0; i < count && entries; ++i)
            control.items.emplace_back(entries[i] ? entries[i] : u"");
        m_controls.push_back(control);
        m_bindings.push_back({nullptr, 0, 0, index, count, onChange, nullptr, user, {}, nullptr, nullptr});
    }
    void AddSeparator(uint32_t height) override {
        m_controls.push_back(PanelControl{PanelControl::SEPARATOR, u"", {}, height, m_labelWidth, m_depth});
        // An empty binding holds the separator's place. With a separator followed by a button,
        // Find counts the separator and reads m_bindings[1] for the button; without this entry
        // that index would be past the end.
        m_bindings.push_back({});
    }
    void AddButton(const wchar* label, PanelButtonCallback onPress, void* user) override {
        m_controls.push_back(PanelControl{PanelControl::BUTTON, label ? label : u"", {}, 0, m_labelWidth, m_depth});
        m_bindings.push_back({nullptr, 0, 0, nullptr, 0, nullptr, onPress, user, {}, nullptr, nullptr});
    }
    // Sets a flag that IsShown reports; the form's own panel is not touched.
    void Show() override { m_shown = true; }
    bool IsShown() const override { return m_shown; }
    // Plays the user typing into the first text field with this label. Fails without a change when
    // the field is missing, read-only or has no buffer or capacity.
    bool EditText(const wchar* label, const wchar* text) override {
        Binding* b = Find(PanelControl::TEXT_FIELD, label);
        if (!b || !b->buffer || !b->capacity || (b->flags & PANEL_FIELD_READ_ONLY))
            return false;
        // A copy is needed because the buffer is about to be overwritten. The callback's changed
        // argument compares the old and new buffer contents, not the requested text, which may not
        // fit in the capacity.
        const std::u16string before(b->buffer);
        StrCopy(b->buffer, text ? text : u"", b->capacity);
        if (b->onChange)
            b->onChange(b->user, before != b->buffer);
        return true;
    }
    bool Choose(const wchar* label, int index) override {
        Binding* b = Find(PanelControl::CHOICE, label);
        return b && Choose(*b, index);
    }
    // Succeeds for a button without a callback too; false means that no button has the label.
    bool Press(const wchar* label) override {
        Binding* b = Find(PanelControl::BUTTON, label);
        if (!b)
            return false;
        if (b->onPress)
            b->onPress(b->user);
        return true;
    }

    void AddSection(const wchar* label) override {
        m_controls.push_back(PanelControl{PanelControl::SECTION, label ? label : u"", {}, 0, m_labelWidth, m_depth});
        m_bindings.push_back({});
    }
    void AddValue(const wchar* label, float minimum, float maximum, float* value, PanelChangeCallback onChange,
                  void* user) override {
        m_controls.push_back(PanelControl{PanelControl::VALUE, label ? label : u"", {}, 0, m_labelWidth, m_depth});
        m_bindings.push_back({nullptr, 0, 0, nullptr, 0, onChange, nullptr, user, {value, minimum, maximum}, nullptr, nullptr});
    }
    void AddText(const wchar* name, uint32_t lines) override {
        PanelControl control{PanelControl::TEXT, name ? name : u"", {}, 0, m_labelWidth, m_depth};
        // Gives the control its fixed number of lines, all empty; SetText can fill them but not
        // add more.
        control.items.resize(lines);
        m_controls.push_back(control);
        m_bindings.push_back({});
    }
    // Answers true just when a line's content really changed, so false covers both an equal text
    // and a missing name or line. Null text clears the line.
    bool SetText(const wchar* name, uint32_t line, const wchar* text) override {
        for (PanelControl& control : m_controls) {
            // A same-named text with too few lines is passed over, and the search goes on to the
            // next one.
            if (control.kind != PanelControl::TEXT || !name || control.text != name || line >= control.items.size())
                continue;
            const std::u16string value = text ? text : u"";
            if (control.items[line] == value)
                return false;
            control.items[line] = value;
            return true;
        }
        return false;
    }
    // Counts the requests and does nothing else; bound variables are read and written directly, so
    // there is no displayed copy to update.
    void Refresh() override { ++m_refreshes; }
    uint32_t RefreshCount() const override { return m_refreshes; }
    bool DragValue(const wchar* label, float value) override {
        Binding* b = Find(PanelControl::VALUE, label);
        if (!b || !b->range.value)
            return false;
        // Clamps to the bound range: with 0 to 1, dragging to 1.5 stores 1. If the value was 1
        // already, the callback still runs, with changed false.
        const float v = value < b->range.minimum ? b->range.minimum : value > b->range.maximum ? b->range.maximum : value;
        const bool changed = *b->range.value != v;
        *b->range.value = v;
        if (b->onChange)
            b->onChange(b->user, changed);
        return true;
    }

    void AddCheckbox(const wchar* label, bool* flag, PanelChangeCallback onChange, void* user) override {
        m_controls.push_back(PanelControl{PanelControl::CHECKBOX, label ? label : u"", {}, 0, m_labelWidth, m_depth});
        // Zero-initialised so that the pointers this kind doesn't use stay null.
        Binding b{};
        b.flag = flag;
        b.onChange = onChange;
        b.user = user;
        m_bindings.push_back(b);
    }
    void AddColor(const wchar* label, uint8_t* rgba, PanelChangeCallback onChange, void* user) override {
        m_controls.push_back(PanelControl{PanelControl::COLOR, label ? label : u"", {}, 0, m_labelWidth, m_depth});
        Binding b{};
        b.rgba = rgba;
        b.onChange = onChange;
        b.user = user;
        m_bindings.push_back(b);
    }
    // Appends a canvas below the earlier ones and returns it without an extra reference. The form
    // keeps the one that PanelAddCanvas gave, so a caller must not release the result unless it
    // added a reference itself. notify must not be null.
    IPanelCanvas* AddCanvas(uint32_t height, IPanelCanvasNotify* notify) override {
        m_controls.push_back(PanelControl{PanelControl::CANVAS, u"", {}, height, m_labelWidth, m_depth});
        m_bindings.push_back({});
        const uint32_t width = FORM_CANVAS_WIDTH;
        // Created with the first canvas, so a form without canvases never makes this panel. It
        // starts at height 0 and grows with each canvas.
        if (!m_canvasPanel)
            m_canvasPanel = PanelCreate(m_name.c_str(), width, 0, nullptr, nullptr, PANEL_FLAG_FRAMELESS,
                                        nullptr);
        // Canvases stack downwards in the form's own panel.
        char name[32];
        // The number of canvases held gives each one added in turn its own name: canvas0, canvas1
        // and so on.
        StrPrintf(name, sizeof(name), "canvas%u", static_cast<uint32_t>(m_canvases.size()));
        IPanelCanvas* canvas = PanelAddCanvas(m_canvasPanel, name, nullptr, notify);
        auto* control = static_cast<Canvas::CCanvas*>(canvas);
        NPanel::CControl* root = control->GetParent();
        // The old total height is the new canvas's top edge. With heights 100 and 50, the second
        // spans 100 to 150 and the root becomes 400 by 150.
        const int32_t top = m_canvasHeight;
        m_canvasHeight += static_cast<int32_t>(height);
        root->SetSize(NPanel::Size{static_cast<int32_t>(width), m_canvasHeight});
        control->SetPlacement(0, static_cast<uint32_t>(top), NPanel::PLACE(NPanel::PLACE_FAR, 0),
                              static_cast<uint32_t>(top) + height);
        // Runs after both the root's size and the canvas's placement are set, since the layout
        // works from them.
        root->Layout();
        m_canvases.push_back(canvas);
        return canvas;
    }
    void BeginRow() override { Begin(PanelControl::BEGIN_ROW); }
    void Hide() override { m_shown = false; }
    void SetSettingsKey(const wchar* key) override { m_settingsKey = key ? key : u""; }
    const wchar* GetSettingsKey() const override { return m_settingsKey.c_str(); }
    // The panel handed over at construction, or null for a form made without one; never the panel
    // that holds the canvases.
    CRefObject* GetPanel() const override { return m_ownPanel; }

    // occurrence picks among checkboxes sharing a label, 0 being the first. A toggle always
    // changes the flag, so the callback is always told true.
    bool Toggle(const wchar* label, uint32_t occurrence) override {
        Binding* b = Find(PanelControl::CHECKBOX, label, occurrence);
        if (!b || !b->flag)
            return false;
        *b->flag = !*b->flag;
        if (b->onChange)
            b->onChange(b->user, true);
        return true;
    }
    bool PickColor(const wchar* label, uint32_t occurrence, const uint8_t rgba[4]) override {
        Binding* b = Find(PanelControl::COLOR, label, occurrence);
        if (!b || !b->rgba || !rgba)
            return false;
        // Compared before the copy, which would otherwise make the two colours equal.
        const bool changed = memcmp(b->rgba, rgba, 4) != 0;
        memcpy(b->rgba, rgba, 4);
        if (b->onChange)
            b->onChange(b->user, changed);
        return true;
    }
    bool ChooseAt(const wchar* label, uint32_t occurrence, int index) override {
        Binding* b = Find(PanelControl::CHOICE, label, occurrence);
        return b && Choose(*b, index);
    }

    // Presets the path for the next file dialog; null makes that dialog count as cancelled. An
    // empty path is still an answer.
    void SetFileDialogAnswer(const wchar* path) override {
        m_fileAnswer = path ? path : u"";
        m_hasFileAnswer = path != nullptr;
    }
    void SetMessageBoxAnswer(bool yes) override { m_messageAnswer = yes; }
    const std::vector<DialogRecord>& Dialogs() const override { return m_dialogs; }
    // Logs the request, then answers from the preset without waiting for anyone. Null strings are
    // logged as empty.
    const wchar* ShowFileDialog(DialogRecord::EKind kind, const wchar* title, const wchar* filter,
                                const wchar* defaultPath, const wchar* defaultExtension) override {
        m_dialogs.push_back({kind, title ? title : u"", filter ? filter : u"", defaultPath ? defaultPath : u"",
                             defaultExtension ? defaultExtension : u""});
        if (!m_hasFileAnswer)
            return nullptr;
        // An answer serves one dialog: a second call returns null until SetFileDialogAnswer is
        // called again.
        m_hasFileAnswer = false;
        // The result gets its own string, so the returned pointer stays valid when the next answer
        // is preset. It lasts until another dialog is answered or the form goes.
        m_fileResult = m_fileAnswer;
        return m_fileResult.c_str();
    }
    // The answer is a standing one: it isn't used up, and is false until SetMessageBoxAnswer sets
    // it. The text is logged in the field that holds a file dialog's filter.
    bool ShowMessageBox(const wchar* caption, const wchar* text, bool) override {
        m_dialogs.push_back({DialogRecord::MESSAGE, caption ? caption : u"", text ? text : u"", u"", u""});
        return m_messageAnswer;
    }

private:
    struct ValueRange {
        float* value;
        float minimum;
        float maximum;
    };
    // What a control needs to act on the caller's data. One struct serves all bound kinds, and
    // each fills just its own members, so users check their pointer for null first.
    struct Binding {
        wchar* buffer;
        uint32_t capacity;
        uint32_t flags;
        int* index;
        uint32_t count;
        PanelChangeCallback onChange;
        PanelButtonCallback onPress;
        void* user;
        ValueRange range;
        bool* flag;
        uint8_t* rgba;
    };
    // Must agree with the Add methods: a kind answers true here exactly when adding it pushes a
    // binding. It relies on the enumerator order, so a new kind placed after TEXT_FIELD needs a
    // binding or an exclusion here.
    static bool HasBinding(PanelControl::EKind kind) {
        // Labels, lists and layout have no binding of their own.
        return kind >= PanelControl::TEXT_FIELD && kind != PanelControl::BEGIN_ROW;
    }
    // Walks the controls while counting the bound ones, which gives the index into m_bindings.
    // Labels must match exactly, and a null label finds nothing. The pointer is valid only until a
    // control is added or removed, so callers don't use it once a callback has run.
    Binding* Find(PanelControl::EKind kind, const wchar* label, uint32_t occurrence = 0) {
        uint32_t bound = 0;
        for (const PanelControl& control : m_controls) {
            if (!HasBinding(control.kind))
                continue;
            // The decrement comes last in the condition, so only controls of the right kind and
            // label use it up. With occurrence 1, the first match lowers it to 0 and the second is
            // returned.
            if (control.kind == kind && label && control.text == label && occurrence-- == 0)
                return &m_bindings[bound];
            ++bound;
        }
        return nullptr;
    }
    // Shared by Choose and ChooseAt. With 3 entries it accepts 0 to 2; the negative test comes
    // first because the cast would turn -1 into a huge number. Picking the current entry again
    // still runs the callback, with changed false.
    static bool Choose(Binding& b, int index) {
        if (!b.index || index < 0 || static_cast<uint32_t>(index) >= b.count)
            return false;
        const bool changed = *b.index != index;
        *b.index = index;
        if (b.onChange)
            b.onChange(b.user, changed);
        return true;
    }

    void Begin(PanelControl::EKind kind) {
        // Stops nesting one short of the limit: the depth can reach MAX_LAYOUT_STACK_DEPTH - 1 but
        // not the limit itself.
        ASSERTMSG(m_depth + 1 < MAX_LAYOUT_STACK_DEPTH, "m_parentStackIndex + 1 < MAX_LAYOUT_STACK_DEPTH");
        m_controls.push_back(PanelControl{kind, u"", {}, 0, m_labelWidth, m_depth});
        ++m_depth;
    }

    std::u16string m_name;
    CRefObject* m_ownPanel;
    uint32_t m_refreshes = 0;
    std::vector<PanelControl> m_controls;
    // One entry for each control that HasBinding accepts, in the order of m_controls.
    std::vector<Binding> m_bindings;
    void ReleaseCanvases() {
        for (IPanelCanvas* canvas : m_canvases)
            canvas->Release();
        m_canvases.clear();
    }

    std::vector<IPanelCanvas*> m_canvases;
    CRefObject* m_canvasPanel = nullptr;
    int32_t m_canvasHeight = 0;
    std::u16string m_settingsKey;
    std::vector<DialogRecord> m_dialogs;
    std::u16string m_fileAnswer;
    // Backs the pointer that ShowFileDialog returns.
    std::u16string m_fileResult;
    bool m_hasFileAnswer = false;
    bool m_messageAnswer = false;
    bool m_shown = false;
    uint32_t m_labelWidth = PANEL_LABEL_WIDTH_DEFAULT;
    uint32_t m_depth = 0;
};

}  // namespace

IPanelForm* PnFormCreate(const wchar* title, uint32_t parentWindow) {
    return PnFormCreateNotify(title, parentWindow, nullptr, nullptr);
}

// The callback and user data go to the panel, not to the form, so they receive the panel's events;
// control callbacks are given separately with each control. The form takes over the new panel's
// reference.
IPanelForm* PnFormCreateNotify(const wchar* title, uint32_t, PanelCallback callback, void* user) {
    CRefObject* panel = PanelCreate(title, FORM_CANVAS_WIDTH, FORM_PANEL_HEIGHT, callback, user, 0, nullptr);
    return MEM_NEW(MEM_ARENA_DEFAULT, PANEL_MEM_CATEGORY, CPanelForm)(title, panel);
}

void PnFormHide(IPanelForm* form) {
    if (form)
        form->Hide();
}

void PnFormShow(IPanelForm* form) {
    if (form)
        form->Show();
}

void PnFormSetSettingsKey(IPanelForm* form, const wchar* key) {
    if (form)
        form->SetSettingsKey(key);
}

// A missing form answers false, the same as No.
bool PnMessageBox(IPanelForm* form, const wchar* caption, const wchar* text, bool yesNo) {
    return form && form->ShowMessageBox(caption, text, yesNo);
}

const wchar* PnOpenFileDialog(IPanelForm* form, const wchar* title, const wchar* filter, const wchar* defaultPath) {
    return form ? form->ShowFileDialog(IPanelForm::DialogRecord::OPEN_FILE, title, filter, defaultPath, nullptr)
                : nullptr;
}

const wchar* PnSaveFileDialog(IPanelForm* form, const wchar* title, const wchar* filter, const wchar* defaultPath,
                              const wchar* defaultExtension) {
    return form ? form->ShowFileDialog(IPanelForm::DialogRecord::SAVE_FILE, title, filter, defaultPath,
                                       defaultExtension)
                : nullptr;
}

// The panel only decides whether a form is made: null gives null. The form doesn't keep it, so
// GetPanel answers null and the panel's lifetime stays with the caller.
IPanelForm* PnFormCreateInPanel(CRefObject* panel, const wchar* name, void*, PanelCallback, void*) {
    if (!panel)
        return nullptr;
    return MEM_NEW(MEM_ARENA_DEFAULT, PANEL_MEM_CATEGORY, CPanelForm)(name);
}
