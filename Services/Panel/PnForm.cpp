/*
 * Builds a form by stacking labelled controls in a panel, one call each, so that the caller
 * neither names nor positions them. An Add method makes a unique name, adds the control to the
 * current container, places it and sets its callback; many then call Fit to size the window around
 * the result. The Begin methods and End move the current container along a stack and have to be
 * paired. Names are answered in one buffer shared by all forms, so a caller who needs one after
 * the next add must copy it. Curve controls also get a record, owned by the form, that ties them
 * to the caller's keys.
 */
#include "Services/Panel/PnForm.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Kits/Window/Window.h"

#include <string.h>

using NPanel::PLACE;
using NPanel::PLACE_FAR;

namespace NPanelForm {

namespace {

// The name of the last control added.
char s_nameBuffer[FORM_NAME_BUFFER_CHARS];

// Counts from the right or bottom edge: Far(0) as the right edge fills the width, Far(-1) stops
// one short of it.
uint32_t Far(int32_t offset) {
    return PLACE(PLACE_FAR, offset);
}

// y0 = -1: one pixel above the row.
constexpr uint32_t ABOVE = 0xFFFF;
// A control placed from ABOVE to 15 stands out of this row by one at the top and one at the
// bottom.
constexpr int32_t ROW_HEIGHT = 14;
constexpr int32_t BUTTON_HEIGHT = 22;

}  // namespace

// Leaves the panel to PnFormCreate and PnFormCreateInPanel, which need the form's address before
// they can create it.
CPanelForm::CPanelForm(PanelCallback callback, void* user, uint32_t flags)
    : m_callback(callback), m_user(user), m_flags(flags) {}

// Gives back the references to the curve controls first and the panel's last. The test covers a
// form that has no panel.
CPanelForm::~CPanelForm() {
    ReleaseCurves();
    if (m_panel)
        m_panel->Release();
}

// The form deletes itself when the count reaches zero, so a caller must not touch it after giving
// up its own reference.
void CPanelForm::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (!--m_refCount)
        delete this;
}

// The panel's user pointer is the form; the caller's callback gets its own m_user instead.
// FLAG_CLOSE is set before the event is passed on, so the callback already finds it set.
void CPanelForm::PanelHandler(void* user, uint32_t event, void* args) {
    CPanelForm* form = static_cast<CPanelForm*>(user);
    if (event == PANEL_EVENT_CLOSE)
        form->m_flags |= FLAG_CLOSE;
    if (form->m_callback)
        form->m_callback(form->m_user, event, args);
}

// Joins label, kind and a running number: label "Size", kind "edt" and number 7 give "Size_edt_7".
// The number keeps two controls with the same label apart. Each call overwrites the previous
// result.
const char* CPanelForm::MakeName(const wchar* label, const char* kind) {
    char suffixTmp[32];
    int suffixLength = StrPrintf(suffixTmp, sizeof(suffixTmp), "_%s_%d", kind, m_nameCounter++);
    ASSERTMSG(suffixLength >= 0 && static_cast<uint32_t>(suffixLength) < sizeof(suffixTmp) - 1,
              "suffixLength < arrsize(suffixTmp) - 1");
    char prefix[FORM_NAME_BUFFER_CHARS];
    StrPrintf(prefix, sizeof(prefix), "%S", label ? label : u"");
    // The suffix is kept whole and the label gives way, because the suffix is what makes the name
    // unique. The 1 is for the closing null: with a limit of, say, 64 and the suffix "_edt_12", at
    // most 56 bytes of label remain.
    size_t keep = FORM_NAME_CHARS - 1 - static_cast<size_t>(suffixLength);
    size_t length = strlen(prefix);
    // If the cut falls between the two bytes of é (C3 A9), the byte at the cut is A9, a
    // continuation byte. The loop steps back to C3, and the whole character is left out.
    if (length > keep) {
        length = keep;
        // Never split a UTF-8 sequence.
        while (length && (static_cast<unsigned char>(prefix[length]) & 0xC0) == 0x80)
            --length;
    }
    memcpy(s_nameBuffer, prefix, length);
    // The extra byte is the suffix's closing null, which ends the joined name.
    memcpy(s_nameBuffer + length, suffixTmp, static_cast<size_t>(suffixLength) + 1);
    return s_nameBuffer;
}

void CPanelForm::Place(const char* name, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    PanelSetControlPlacement(m_panel, name, x0, y0, x1, y1);
}

// A null callback is allowed and leaves the control without one, so the Add methods pass theirs on
// unchecked.
void CPanelForm::SetCallback(const char* name, NPanel::ControlCallback callback, void* user) {
    if (callback)
        PanelSetControlCallback(m_panel, name, callback, user);
}

// Uses the shared name buffer, so it has to run before the control's own name is made; otherwise
// the Add method would answer the label's name.
void CPanelForm::AddRowLabel(const wchar* label) {
    const char* name = MakeName(label, "lbl");
    PanelAddLabel(m_panel, name, m_parent, label ? label : u"");
    Place(name, 0, 0, m_labelWidth, ROW_HEIGHT);
}

// Resizes the window so that its client area takes the panel's preferred size plus
// FORM_FIT_MARGIN. The position is read and passed back unchanged.
void CPanelForm::Fit() {
    if (!(m_flags & FLAG_AUTO_FIT))
        return;
    ::CWindow* window = PanelGetWindow(m_panel);
    // A panel without a window has nothing to resize.
    if (!window)
        return;
    int32_t inset[4] = {};
    window->GetClientInset(inset);
    // inset holds the frame's share on the two sides of each axis: entries 0 and 2 come off the
    // width, 1 and 3 off the height.
    int32_t clientWidth = static_cast<int32_t>(window->GetWidth()) - inset[0] - inset[2];
    int32_t clientHeight = static_cast<int32_t>(window->GetHeight()) - inset[1] - inset[3];
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool maximized = false;
    PanelGetPlacement(m_panel, &x, &y, &width, &height, &maximized);
    int32_t preferredWidth = 0;
    int32_t preferredHeight = 0;
    PanelGetPreferredSize(m_panel, nullptr, &preferredWidth, &preferredHeight);
    // A form that reports no width of its own still gets a usable window.
    if (!preferredWidth)
        preferredWidth = FORM_EMPTY_WIDTH;
    // width - clientWidth is what the frame adds, and it is kept: a window 266 wide with a client
    // width of 256 and a preferred width of 300 becomes 10 + 300 plus the margin.
    PanelSetPlacement(m_panel, x, y, width - clientWidth + preferredWidth + FORM_FIT_MARGIN,
                      height - clientHeight + preferredHeight + FORM_FIT_MARGIN, false);
}

// The order here is the pattern for the other Add methods: the control must exist before it can be
// placed or given a callback by name, and Fit comes last so that it measures the new control too.
const char* CPanelForm::AddButton(const wchar* label, NPanel::ControlCallback callback, void* user) {
    const char* name = MakeName(label, "btn");
    PanelAddButton(m_panel, name, m_parent, label ? label : u"");
    Place(name, 0, 0, Far(0), BUTTON_HEIGHT);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

// Answers the canvas itself and not its name, unlike the methods that add plain controls.
IPanelCanvas* CPanelForm::AddCanvas(IPanelCanvasNotify* notify, uint32_t height) {
    const char* name = MakeName(nullptr, "canvas");
    IPanelCanvas* canvas = PanelAddCanvas(m_panel, name, m_parent, notify);
    Place(name, 0, 0, Far(0), height);
    Fit();
    return canvas;
}

const char* CPanelForm::AddCheckBoxMask(const wchar* label, uint32_t style, int mask, int* value,
                                        NPanel::ControlCallback callback, void* user) {
    AddRowLabel(label);
    const char* name = MakeName(label, "chk");
    PanelAddCheckBoxMask(m_panel, name, m_parent, style, value, mask);
    // The box starts 3 after the label and is 16 wide when style has bit 4, otherwise 32: from +3
    // to +19 or to +35.
    Place(name, m_labelWidth + 3, ABOVE, m_labelWidth + ((style & 4) ? 19 : 35), 15);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

const char* CPanelForm::AddCheckBox(const wchar* label, uint32_t style, int* value, NPanel::ControlCallback callback,
                                    void* user) {
    AddRowLabel(label);
    const char* name = MakeName(label, "chk");
    PanelAddCheckBox(m_panel, name, m_parent, style, value);
    Place(name, m_labelWidth + 3, ABOVE, m_labelWidth + ((style & 4) ? 19 : 35), 15);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

const char* CPanelForm::AddColor(const wchar* label, float* rgba, NPanel::ControlCallback callback, void* user) {
    AddRowLabel(label);
    const char* name = MakeName(label, "clr");
    PanelAddColorPlain(m_panel, name, m_parent, rgba);
    // The colour field is 64 wide, from +3 to +67 after the label, and as high as a button rather
    // than a text row.
    Place(name, m_labelWidth + 3, 0, m_labelWidth + 67, BUTTON_HEIGHT);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

const char* CPanelForm::AddColorAlpha(const wchar* label, uint8_t* bgra, bool alpha, NPanel::ControlCallback callback,
                                      void* user) {
    AddRowLabel(label);
    const char* name = MakeName(label, "clr");
    PanelAddColor(m_panel, name, m_parent, bgra, alpha);
    Place(name, m_labelWidth + 3, 0, m_labelWidth + 67, BUTTON_HEIGHT);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

// The curve control has one user pointer for its handler and its evaluator, and that is the
// record. This swaps in the caller's own user pointer before calling the caller's function.
float CPanelForm::CurveEvalThunk(void* user, uint32_t count, float x, const CurveKey* keys) {
    CurveRecord* record = static_cast<CurveRecord*>(user);
    return record->eval(record->user, count, x, keys);
}

// Carries the user's edits in the control back into the caller's key array, with maximumKeys
// passed along as the limit. Codes other than add, delete and move are ignored.
void CPanelForm::CurveHandler(void* user, int code, const void* payload) {
    CurveRecord* record = static_cast<CurveRecord*>(user);
    if (code == CURVE_NOTIFY_ADD || code == CURVE_NOTIFY_DELETE || code == CURVE_NOTIFY_MOVED)
        CurveApplyNotify(record->curve, record->keys, record->maximumKeys, code, payload);
}

const char* CPanelForm::AddCurve(const wchar* label, uint32_t maximumKeys, TFArray<CurveKey>* keys,
                                 CurveEvalFn eval, NPanel::ControlCallback callback, void* user) {
    // The evaluator is required because CurveEvalThunk calls it unchecked. keys may be null; the
    // curve then starts without any.
    ASSERTMSG(eval, "eval");
    if (keys)
        CurveRaiseKeyIds(keys);
    // The record comes first, since the control takes its address as user data; its curve pointer
    // is filled in below. It is allocated on its own so that this address holds when m_curves
    // grows.
    CurveRecord* record = new CurveRecord{this, eval, user, maximumKeys, 0, keys, nullptr, nullptr};
    m_curves.push_back(record);
    const char* name = MakeName(label, "crv");
    record->curve = PanelCurveCreate(m_panel, m_parent, name, CurveHandler, record, CurveEvalThunk);
    if (keys)
        CurveSetKeys(record->curve, keys);
    CurveSetXRange(record->curve, CurvePos{0.0f, 1.0f});
    CurveSetValueRange(record->curve, CurvePos{0.0f, 1.0f});
    // The view's -0.2 and 1.2 lie a little outside the 0 to 1 ranges set above, which leaves room
    // around keys at either end. It is set before the view is locked.
    CurveSetView(record->curve, CurvePos{-0.2f, 1.2f}, -0.2f, CurvePos{300.0f, 0.0f});
    CurveLockView(record->curve);
    Place(name, 0, 0, 419, 150);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

// A preview has no CurveHandler, so its record's maximumKeys is 0, and it gets the caller's eval
// and user directly, not through the thunk. The record is there so that UpdateCurves and
// ReleaseCurves can find the control.
const char* CPanelForm::AddCurvePreview(const wchar* label, uintptr_t data, TFArray<CurveKey>* keys,
                                        CurveEvalFn eval, NPanel::ControlCallback callback, void* user) {
    AddRowLabel(label);
    CurveRecord* record = new CurveRecord{this, eval, user, 0, data, keys, nullptr, nullptr};
    m_previews.push_back(record);
    const char* name = MakeName(label, "crvprv");
    record->preview = PanelCurvePreviewCreate(m_panel, m_parent, name, label, data, eval, nullptr, user, keys);
    if (keys)
        CurvePreviewSetKeys(record->preview, keys);
    Place(name, m_labelWidth + 3, 0, m_labelWidth + 67, BUTTON_HEIGHT);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

const char* CPanelForm::AddDirTree(const wchar* label, IPanelDirSource* source, uint32_t capacity, wchar* path,
                                   uint32_t height, uint32_t style, NPanel::ControlCallback callback, void* user) {
    const char* name = MakeName(label, "tree");
    PanelAddDirTree(m_panel, name, m_parent, source, capacity, path, style);
    Place(name, 0, 0, Far(0), height);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

const char* CPanelForm::AddDivider() {
    const char* name = MakeName(nullptr, "div");
    PanelAddDivider(m_panel, name, m_parent);
    Place(name, 0, 0, Far(0), ROW_HEIGHT);
    Fit();
    return name;
}

const char* CPanelForm::AddDropList(const wchar* label, uint32_t count, const wchar* const* texts, int* index,
                                    int style, NPanel::ControlCallback callback, void* user) {
    AddRowLabel(label);
    const char* name = MakeName(label, "drp");
    PanelAddDropList(m_panel, name, m_parent, count, texts, index, style);
    Place(name, m_labelWidth + 3, ABOVE, Far(-3), 15);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

const char* CPanelForm::AddEdit(const wchar* label, uint32_t capacity, wchar* buffer, uint32_t flags,
                                NPanel::ControlCallback callback, void* user) {
    AddRowLabel(label);
    const char* name = MakeName(label, "edt");
    PanelAddEdit(m_panel, name, m_parent, capacity, buffer, flags);
    Place(name, m_labelWidth + 3, ABOVE, Far(-1), 15);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

const char* CPanelForm::AddFileEdit(const wchar* label, uint32_t capacity, wchar* buffer, uint32_t flags,
                                    NPanel::ControlCallback callback, void* user) {
    return AddFileEditClear(label, capacity, buffer, flags, callback, nullptr, user);
}

// Adds a label, an edit, a "..." button and, if clear is given, an "X" button. Only the edit's
// name is answered.
const char* CPanelForm::AddFileEditClear(const wchar* label, uint32_t capacity, wchar* buffer, uint32_t flags,
                                         NPanel::ControlCallback callback, NPanel::ControlCallback clear,
                                         void* user) {
    const bool withClear = clear != nullptr;
    const char* labelName = MakeName(label, "lbl");
    PanelAddLabel(m_panel, labelName, m_parent, label ? label : u"");
    Place(labelName, 0, 0, FORM_LABEL_WIDTH, ROW_HEIGHT);
    char editName[FORM_NAME_CHARS];
    // Copied out because the names made for the buttons below overwrite the shared buffer.
    StrCopy(editName, MakeName(label, "edt"), sizeof(editName));
    PanelAddEdit(m_panel, editName, m_parent, capacity, buffer, flags);
    // Making room for the X moves the edit's right edge and the browse button 20 to the left: -25
    // becomes -45, and -24 to -1 becomes -44 to -21.
    Place(editName, FORM_LABEL_WIDTH + 1, 0, Far(withClear ? -45 : -25), ROW_HEIGHT);
    SetCallback(editName, callback, user);
    const char* browse = MakeName(label, "btn");
    PanelAddButton(m_panel, browse, m_parent, u"...");
    Place(browse, Far(withClear ? -44 : -24), 0, Far(withClear ? -21 : -1), ROW_HEIGHT);
    // The edit and the browse button share one callback and user pointer. The callback can tell
    // them apart by the name it receives, which contains "_edt_" or "_btn_".
    SetCallback(browse, callback, user);
    if (withClear) {
        const char* clearName = MakeName(label, "clr");
        PanelAddButton(m_panel, clearName, m_parent, u"X");
        Place(clearName, Far(-20), 0, Far(-1), ROW_HEIGHT);
        SetCallback(clearName, clear, user);
    }
    Fit();
    // Puts the edit's name back into the shared buffer. editName is local, so a pointer to it
    // would be dead once this returns.
    StrCopy(s_nameBuffer, editName, sizeof(s_nameBuffer));
    return s_nameBuffer;
}

const char* CPanelForm::AddSlider(const wchar* label, float minimum, float maximum, float* value,
                                  NPanel::ControlCallback callback, void* user) {
    const char* name = MakeName(label, "sld");
    // The slider gets the label and the label width itself, which is why there is no AddRowLabel
    // call before it.
    PanelAddSlider(m_panel, name, m_parent, minimum, maximum, label, value, static_cast<int32_t>(m_labelWidth), 64);
    Place(name, 0, 0, Far(0), ROW_HEIGHT);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

const char* CPanelForm::AddSliderRange(const wchar* label, float minimum, float maximum, float* range,
                                       NPanel::ControlCallback callback, void* user) {
    const char* name = MakeName(label, "sldrng");
    PanelAddSliderRange(m_panel, name, m_parent, minimum, maximum, label, range, static_cast<int32_t>(m_labelWidth),
                        64);
    Place(name, 0, 0, Far(0), ROW_HEIGHT);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

// Adds a nested form in a panel of its own. That form starts without FLAG_AUTO_FIT, so controls
// added to it do not resize this form's window; the next add here that calls Fit does.
CPanelForm* CPanelForm::AddForm(PanelCallback callback, void* user) {
    char name[FORM_NAME_CHARS];
    // A copy, so that the name is still good for Place whatever uses the shared buffer in between.
    StrCopy(name, MakeName(nullptr, "form"), sizeof(name));
    CPanelForm* form = ::PnFormCreateInPanel(m_panel, name, m_parent, callback, user);
    Place(name, 0, 0, Far(0), 0);
    return form;
}

const char* CPanelForm::AddGap(uint32_t height) {
    const char* name = MakeName(nullptr, "gap");
    PanelAddGap(m_panel, name, m_parent);
    Place(name, 0, 0, Far(0), height);
    Fit();
    return name;
}

const char* CPanelForm::AddImage(const wchar* label, NPanel::Size size, const void* pixels) {
    const char* labelName = MakeName(label, "lbl");
    PanelAddLabel(m_panel, labelName, m_parent, label ? label : u"");
    Place(labelName, 0, 0, FORM_LABEL_WIDTH, ROW_HEIGHT);
    const char* name = MakeName(label, "img");
    PanelAddImage(m_panel, name, m_parent, size, pixels);
    Place(name, m_labelWidth, 0, m_labelWidth + static_cast<uint32_t>(size.cx), static_cast<uint32_t>(size.cy));
    Fit();
    return name;
}

// A selection array makes a list with multiple choice, and index is then ignored; without one,
// index holds the single choice.
const char* CPanelForm::AddImageListCommon(const wchar* label, NPanel::Size cell, int* index,
                                           TFArray<int>* selection, int count, IPanelImageSource* source,
                                           uint32_t rows, NPanel::ControlCallback callback, void* user) {
    const char* labelName = MakeName(label, "lbl");
    PanelAddLabel(m_panel, labelName, m_parent, label ? label : u"");
    Place(labelName, 3, 0, Far(-3), ROW_HEIGHT);
    const char* name = MakeName(label, "il");
    if (selection)
        PanelAddImageListMulti(m_panel, name, m_parent, cell, selection, 0);
    else
        PanelAddImageList(m_panel, name, m_parent, cell, index, 0);
    // rows of 0 means four rows: with cells 32 high the list is 128 high.
    Place(name, 3, 0, Far(-3), (rows ? rows : 4) * static_cast<uint32_t>(cell.cy));
    PanelSetImageListCount(m_panel, name, count, true);
    PanelSetImageListSource(m_panel, name, source);
    SetCallback(name, callback, user);
    Fit();
    return name;
}

const char* CPanelForm::AddImageList(const wchar* label, NPanel::Size cell, int* index, int count,
                                     IPanelImageSource* source, uint32_t rows, NPanel::ControlCallback callback,
                                     void* user) {
    return AddImageListCommon(label, cell, index, nullptr, count, source, rows, callback, user);
}

const char* CPanelForm::AddImageListMulti(const wchar* label, NPanel::Size cell, TFArray<int>* selection, int count,
                                          IPanelImageSource* source, uint32_t rows, NPanel::ControlCallback callback,
                                          void* user) {
    return AddImageListCommon(label, cell, nullptr, selection, count, source, rows, callback, user);
}

// Does not call Fit, so the window takes the label into account only at the next add that does, or
// at EnableAutoFit.
const char* CPanelForm::AddLabel(const wchar* text) {
    const char* name = MakeName(text, "lbl");
    PanelAddLabel(m_panel, name, m_parent, text ? text : u"");
    Place(name, 0, 0, Far(0), ROW_HEIGHT);
    return name;
}

// Makes one of three kinds of list: a source wins over a selection array, and a selection array
// over a single index. In the style values, 2 stands for sorted and 1 for multiple choice, so a
// sorted list with multiple choice passes 3.
const char* CPanelForm::AddListCommon(uint32_t count, const wchar* const* texts, const PanelListSource* source,
                                      int* index, TFArray<int>* selection, uint32_t height, bool sorted,
                                      NPanel::ControlCallback callback, NPanel::ControlCallback activate,
                                      void* user) {
    const char* name = MakeName(nullptr, "lst");
    if (source)
        PanelAddListSource(m_panel, name, m_parent, source, index, sorted ? 2 : 0);
    else if (selection)
        PanelAddListMulti(m_panel, name, m_parent, count, texts, selection, sorted ? 3 : 1);
    else
        PanelAddList(m_panel, name, m_parent, count, texts, index, sorted ? 2 : 0);
    Place(name, ABOVE, ABOVE, Far(-3), height);
    SetCallback(name, callback, user);
    // The activation callback gets the same user pointer as the ordinary one.
    if (activate)
        PanelSetListActivate(m_panel, name, activate, user);
    Fit();
    return name;
}

const char* CPanelForm::AddListSource(const PanelListSource* source, int* index, uint32_t height, bool sorted,
                                      NPanel::ControlCallback callback, NPanel::ControlCallback activate,
                                      void* user) {
    ASSERTMSG(source, "source");
    return AddListCommon(0, nullptr, source, index, nullptr, height, sorted, callback, activate, user);
}

const char* CPanelForm::AddList(uint32_t count, const wchar* const* texts, int* index, uint32_t height, bool sorted,
                                NPanel::ControlCallback callback, NPanel::ControlCallback activate, void* user) {
    return AddListCommon(count, texts, nullptr, index, nullptr, height, sorted, callback, activate, user);
}

const char* CPanelForm::AddListMulti(uint32_t count, const wchar* const* texts, TFArray<int>* selection,
                                     uint32_t height, bool sorted, NPanel::ControlCallback callback,
                                     NPanel::ControlCallback activate, void* user) {
    // A null selection would otherwise end up in the single-choice branch of AddListCommon, with a
    // null index.
    ASSERTMSG(selection, "selection");
    return AddListCommon(count, texts, nullptr, nullptr, selection, height, sorted, callback, activate, user);
}

// Turned off before many adds, this spares a measurement and resize for each of them.
void CPanelForm::DisableAutoFit() {
    m_flags &= ~FLAG_AUTO_FIT;
}

// Fits at once, so that the window catches up with whatever was added while fitting was off.
void CPanelForm::EnableAutoFit() {
    m_flags |= FLAG_AUTO_FIT;
    Fit();
}

void CPanelForm::BeginContainer(const wchar* label, const char* kind) {
    // The index is raised before it is used, so slot 0 stays empty and index 0 means no container
    // is open. That leaves MAX_LAYOUT_STACK_DEPTH - 1 levels of nesting.
    ASSERTMSG(m_parentStackIndex + 1 < MAX_LAYOUT_STACK_DEPTH,
              "m_parentStackIndex + 1 < MAX_LAYOUT_STACK_DEPTH");
    const char* previous = m_parent;
    char* slot = m_parentStack[++m_parentStackIndex];
    // Each level keeps its name in a slot of its own, because m_parent has to stay valid while
    // later adds overwrite the shared buffer.
    StrCopy(slot, MakeName(label, kind), FORM_NAME_CHARS);
    // The new container goes into the one that was current until now. Any kind not named here
    // becomes a roll-out, the only container that shows the label.
    if (!strcmp(kind, "col"))
        PanelAddColumnLayout(m_panel, slot, previous);
    else if (!strcmp(kind, "row"))
        PanelAddRowLayout(m_panel, slot, previous);
    else if (!strcmp(kind, "scroll"))
        PanelAddScrollView(m_panel, slot, previous);
    else
        PanelAddRollOut(m_panel, slot, previous, label ? label : u"");
    // From here on added controls go into this container, until the matching End.
    m_parent = slot;
    Place(slot, 0, 0, Far(0), 0);
}

void CPanelForm::BeginColumn() {
    BeginContainer(nullptr, "col");
}

// BeginContainer has to run first, since it points m_parent at the new roll-out. The name is
// copied into m_rollOuts, and its position there is its bit in the state mask.
void CPanelForm::BeginRollOut(const wchar* title) {
    BeginContainer(title, "ro");
    m_rollOuts.emplace_back(m_parent);
}

void CPanelForm::BeginRow() {
    BeginContainer(nullptr, "row");
}

void CPanelForm::BeginScroll() {
    BeginContainer(nullptr, "scroll");
}

// Steps out to the enclosing container. For a column inside a row the index goes from 2 to 1 and
// the row is current again; from 1 it goes to 0, and controls go straight into the panel.
void CPanelForm::End() {
    ASSERTMSG(m_parentStackIndex, "m_parentStackIndex");
    --m_parentStackIndex;
    m_parent = m_parentStackIndex ? m_parentStack[m_parentStackIndex] : nullptr;
}

// Call this after changing the key arrays from outside: it hands them to the curve and preview
// controls again. A control that was added without an array is emptied.
void CPanelForm::UpdateCurves() {
    for (CurveRecord* record : m_curves) {
        if (record->keys) {
            CurveRaiseKeyIds(record->keys);
            CurveSetKeys(record->curve, record->keys);
        } else {
            CurveClearKeys(record->curve);
        }
    }
    for (CurveRecord* record : m_previews) {
        if (record->keys) {
            CurveRaiseKeyIds(record->keys);
            CurvePreviewSetKeys(record->preview, record->keys);
        } else {
            CurvePreviewClearKeys(record->preview);
        }
    }
}

void CPanelForm::Refresh() {
    PanelRefresh(m_panel, nullptr);
}

// Null when no container is open. Otherwise it points into the container stack, where a later
// Begin at the same level overwrites it.
const char* CPanelForm::GetParentName() const {
    return m_parent;
}

// Bit i stands for the roll-out made as number i: with the first and third of three open, the
// result is 5. Roll-outs past the 32nd have no bit and are left out.
uint32_t CPanelForm::GetRollOutStates() const {
    uint32_t mask = 0;
    for (size_t i = 0; i < m_rollOuts.size() && i < 32; ++i) {
        if (PanelIsRollOutOpen(m_panel, m_rollOuts[i].c_str()))
            mask |= 1u << i;
    }
    return mask;
}

// The counterpart of GetRollOutStates. A saved mask fits only while the form makes the same
// roll-outs in the same order; a cleared bit closes its roll-out.
void CPanelForm::SetRollOutStates(uint32_t mask) {
    for (size_t i = 0; i < m_rollOuts.size() && i < 32; ++i)
        PanelSetRollOutOpen(m_panel, m_rollOuts[i].c_str(), (mask >> i) & 1);
}

// GCC's speculative devirtualisation of Release() guesses the base's own
// deleting destructor and warns on that never-taken path (the curve controls
// hold their counted base second, at an offset).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
void CPanelForm::ReleaseCurves() {
    // The form holds a reference to each curve control and owns the record; both are given up
    // here.
    for (CurveRecord* record : m_curves) {
        record->curve->Release();
        delete record;
    }
    for (CurveRecord* record : m_previews) {
        record->preview->Release();
        delete record;
    }
    // Emptied so that a second call, as when the form is destroyed after Clear, finds nothing left
    // to release.
    m_curves.clear();
    m_previews.clear();
}
#pragma GCC diagnostic pop

// Empties the form for building it anew. The name counter runs on, so new names do not repeat old
// ones, and the flags, the label width and the callback stay as they are.
void CPanelForm::Clear() {
    ReleaseCurves();
    m_rollOuts.clear();
    // The containers go with the controls.
    m_parentStackIndex = 0;
    // Needed when Clear is called between a Begin and its End; new controls would otherwise ask
    // for a container that has been removed.
    m_parent = nullptr;
    PanelRemoveAllControls(m_panel);
}

}  // namespace NPanelForm

// The form comes first because the panel takes its address for PanelHandler. That handler does not
// use m_panel, so it can already take events while the panel is being created. The height of 0 is
// just a start; Fit sets the size as controls are added.
NPanelForm::CPanelForm* PnFormCreate(const wchar* title, ::CWindow* owner, PanelCallback callback, void* user) {
    using NPanelForm::CPanelForm;
    CPanelForm* form = new CPanelForm(callback, user, CPanelForm::FLAG_AUTO_FIT);
    form->m_panel = PanelCreate(title, 256, 0, CPanelForm::PanelHandler, form, PANEL_FLAG_TOOL, owner);
    return form;
}

// Makes a form inside an existing panel, under parentName. It starts without auto-fit, since the
// window around it is sized for the outer panel.
NPanelForm::CPanelForm* PnFormCreateInPanel(CRefObject* panel, const char* name, const char* parentName,
                                            PanelCallback callback, void* user) {
    using NPanelForm::CPanelForm;
    ASSERTMSG(panel, "panel");
    CPanelForm* form = new CPanelForm(callback, user, 0);
    form->m_panel = PanelAddPanel(panel, CPanelForm::PanelHandler, form, name, parentName);
    return form;
}
