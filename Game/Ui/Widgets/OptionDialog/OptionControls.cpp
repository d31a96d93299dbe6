/*
 * Builds the options page on which the player binds keys to actions. The page keeps a working
 * table indexed by key code whose values are action ids; a key that holds its own code counts as
 * unbound. The capture box reports a pressed key to the page, the action list supplies the
 * selected action, and Bind, Unbind, Defaults and Revert edit the table. After an edit the page
 * refreshes its own controls from the working table, stores it through the preferences, then
 * refreshes the list entries, which read the key layer's table instead.
 */
#include "Game/Ui/Widgets/OptionDialog/OptionControls.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Controls/UiArt.h"
#include "Game/Ui/Widgets/OptionDialog/OptionDialog.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t STYLES_CHILD = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t ENTRY_TEXT_STYLES = 0x4B0;
constexpr uint32_t LIST_STYLES = 0x1000;
// The actions' list scrolls in a view when it is taller than the page: the
// bar on the right, the list as wide as the view.
constexpr uint32_t LIST_VIEW_STYLES = CTL_VIEW_STYLE_SCROLL_ON_RIGHT | CTL_VIEW_STYLE_FILL_WIDTH;
constexpr uint32_t BIND_STYLES = 0x210;
constexpr uint32_t BOUND_STYLES = 0x1010;
constexpr uint32_t ENTRY_STYLES = FRAME_STYLE_NOTIFY_PARAM;
constexpr uint32_t MOUSE_ENABLE = FRAME_MOUSE_ENABLE_LEFT | FRAME_MOUSE_ENABLE_HOVER;

constexpr uint32_t TEXT_TITLE = 46899;
constexpr uint32_t TEXT_KEY_LABEL = 48698;
constexpr uint32_t TEXT_BIND = 46844;
constexpr uint32_t TEXT_BOUND_LABEL = 47659;
constexpr uint32_t TEXT_UNBIND = 48217;
constexpr uint32_t TEXT_DEFAULTS = 47210;
constexpr uint32_t TEXT_REVERT = 48416;
constexpr uint32_t TEXT_NO_KEY = 49789;
constexpr uint32_t TEXT_UNBOUND = 47388;
constexpr uint32_t TEXT_BOUND_TO = 47090;
// Red 184, green 234, blue 255.
constexpr uint32_t LABEL_COLOUR = 0xFFB8EAFF;

// The key the capture box never takes.
constexpr uint32_t KEY_NEVER = CONST_KEY_UNBOUND;
// Captured only while the box is empty.
constexpr uint32_t KEY_TAB = 9;
constexpr uint32_t KEY_ENTER = 20;
constexpr uint32_t KEY_ESCAPE = 22;
// Empties a box that shows a key.
constexpr uint32_t KEY_CLEAR = 18;
constexpr uint32_t CAPTURE_FIRST_REGISTERED = 32;
constexpr uint32_t CAPTURE_LAST_REGISTERED = 43;
constexpr uint32_t CAPTURE_KEY_FLAGS = 4;
// Stands for an empty capture box, a failed key lookup and the code of the drop list's "unbound"
// entry, so code that indexes a key table must rule it out first.
constexpr int32_t NO_KEY = -1;
// Round the capture box's line.
constexpr float CAPTURE_MARGIN = 3.0f;

constexpr float ENTRY_KEY_WIDTH = 100.0f;
constexpr float ENTRY_GAP = 5.0f;
// The right-hand column of the key's label, capture, buttons and bound
// keys: as wide as this while the list beside it still shows its longest
// action name whole, and narrower, down to the least, where it would not.
constexpr float COLUMN_WIDTH = 150.0f;
constexpr float COLUMN_LEAST_WIDTH = 110.0f;
constexpr float ROW_GAP = 10.0f;
constexpr float PAGE_SIZE = 100.0f;
constexpr int32_t ENTRY_CHILD_NAME = 0;
constexpr int32_t ENTRY_CHILD_KEY = 1;
constexpr int32_t ENTRY_CHILD_HINT = 2;
constexpr uint32_t ENTRY_ART = 5;

// The first key code the key layer maps to the id; -1 for none.
int32_t FirstKeyOf(uint32_t id) {
    // Reads the key layer's live table, not the page's working copy, so an entry shows a new
    // binding only once that table has it. With several keys on one action, the lowest code wins:
    // keys 12 and 40 give 12.
    const uint32_t* table = FrameKeyGetRemapTable();
    if (!table || id == ACTION_ENTRY_NONE)
        return NO_KEY;
    for (uint32_t k = 0; k < CONST_KEY_BINDINGS; ++k)
        if (table[k] == id)
            return static_cast<int32_t>(k);
    return NO_KEY;
}

void ColouredText(FrameId parent, int32_t code, const wchar* text) {
    // The text may be null, as for the key binding line, which the page creates blank and fills
    // later through SetCapturedKey.
    const FrameId id = FrameCreate(parent, STYLES_CHILD, code, CtlTextProc, text);
    const uint32_t colour = LABEL_COLOUR;
    FrameSendMsg(id, CTL_TEXT_MSG_SET_TEXT_COLOR, &colour, nullptr);
}

}  // namespace

//============================================================================
// Capture box
//============================================================================

namespace {

// The shown key + 1 lives in the frame's user data (0: empty).
int32_t ShownKey(FrameId box) {
    // The offset of one makes null user data mean empty and still leaves room for key code 0:
    // stored 0 reads as -1, stored 1 as key 0.
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(FrameGetUserData(box))) - 1;
}

void ShowKey(FrameId box, int32_t key) {
    // Changes the box without telling the parent; a caller that wants the page to follow must
    // notify it or update it separately.
    FrameSetUserData(box, reinterpret_cast<void*>(static_cast<uintptr_t>(key + 1)));
    // An edit shows its text as it stands: the plain name, not a coded text.
    CtlEditSetText(box, key == NO_KEY ? u"" : ConstKeyGetName(static_cast<uint32_t>(key)).c_str());
}

void RegisterCaptureKeys(FrameId box, bool on) {
    // Both ends are included, so this covers the twelve codes 32 to 43. Registering and
    // unregistering must use the same range and flags, or a key would stay registered after the
    // box loses focus.
    for (uint32_t key = CAPTURE_FIRST_REGISTERED; key <= CAPTURE_LAST_REGISTERED; ++key) {
        if (on)
            FrameKeyRegister(box, key, CAPTURE_KEY_FLAGS);
        else
            FrameKeyUnregister(box, key, CAPTURE_KEY_FLAGS);
    }
}

}  // namespace

// An edit control turned into a key picker: it draws and measures through CtlEditProc but takes
// over character and key input. Cases that break continue to FrameDefProc at the end, so the base
// still sees those messages; cases that return decide the answer themselves.
int32_t OptionKeyCaptureProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlEditProc);
        case FRAME_MSG_CREATE:
            FrameMouseEnable(hdr.frameId, FRAME_MOUSE_ENABLE_LEFT);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            FrameSetFocus(hdr.frameId);
            break;
        case FRAME_MSG_FOCUS:
            // A non-zero p1 means focus was gained. The extra keys are held only for that time,
            // and the redraw is needed because the background is drawn differently with focus.
            RegisterCaptureKeys(hdr.frameId, p1.Value() != 0);
            FrameInvalidateContent(hdr.frameId);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            // The game's edit box look under the edit's text.
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                CtlEditBoxAddBackground(hdr.frameId, {0.0f, 0.0f, rec->width, rec->height},
                                        FrameHasFocus(hdr.frameId));
            break;
        case FRAME_MSG_NATIVE_SIZE: {
            // The edit's line with the box's margins round it.
            const int32_t result = FrameDefProc(hdr, p1, p2);
            if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
                *query->nativeSize = {query->nativeSize->x + 2.0f * CAPTURE_MARGIN,
                                      query->nativeSize->y + 2.0f * CAPTURE_MARGIN};
            return result;
        }
        case FRAME_MSG_CHAR:
            // Swallows typed characters, which would otherwise reach the edit and be inserted
            // beside the key name that ShowKey put there.
            return 1;
        case FRAME_MSG_KEY_DOWN: {
            const FrameKeyMsg* msg = p1.As<const FrameKeyMsg>();
            if (!msg)
                break;
            const uint32_t key = msg->key;
            // Taken before the box changes, because several keys depend on it. With an empty box
            // Tab is captured like another key; pressed again while a key is showing, it is passed
            // on, so the player can still leave the box by keyboard.
            const bool showing = ShownKey(hdr.frameId) != NO_KEY;
            if (key == KEY_NEVER)
                return 1;
            // Passed on to the keys' normal handling, not to the edit.
            if (showing && (key == KEY_TAB || key == KEY_ENTER || key == KEY_ESCAPE))
                return 0;
            // Applies only while a key is showing; in an empty box this same key falls through and
            // is captured itself.
            if (showing && key == KEY_CLEAR) {
                ShowKey(hdr.frameId, NO_KEY);
                // NO_KEY travels as an unsigned value and the page casts it back to -1.
                FrameNotifyParent(hdr.frameId, OPTION_CONTROLS_NOTIFY_KEY, static_cast<uint32_t>(NO_KEY), nullptr);
                return 1;
            }
            // Codes beyond the binding table are refused here, which is what lets SetCapturedKey
            // index m_keys with the reported key.
            if (key >= CONST_KEY_BINDINGS)
                return 0;
            ShowKey(hdr.frameId, static_cast<int32_t>(key));
            FrameNotifyParent(hdr.frameId, OPTION_CONTROLS_NOTIFY_KEY, key, nullptr);
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

int32_t OptionKeyCaptureGetKey(FrameId box) {
    return ShownKey(box);
}

void OptionKeyCaptureClear(FrameId box) {
    // Sends no notification, so the page has to reset its own captured key as well, as Bind does.
    ShowKey(box, NO_KEY);
}

//============================================================================
// Action entry
//============================================================================

namespace Ui {
namespace Control {

void CActionEntry::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), MOUSE_ENABLE);
    // Both texts get the entry as their ICtlTextNotify, the interface through which OnTextDecoded
    // is called. They stay blank until SetAction fills them.
    FrameCreate(ThisFrame(), ENTRY_TEXT_STYLES, ENTRY_CHILD_NAME, CtlTextProc, static_cast<ICtlTextNotify*>(this));
    FrameCreate(ThisFrame(), ENTRY_TEXT_STYLES, ENTRY_CHILD_KEY, CtlTextProc, static_cast<ICtlTextNotify*>(this));
}

void CActionEntry::Refresh() {
    // Setting the same action again looks its key up afresh, which is all a changed binding needs.
    SetAction(m_action);
}

void CActionEntry::SetAction(uint32_t actionId) {
    m_action = actionId;
    // Names for actions and for keys come from the same ConstKeyGetText, as both are ids in one
    // numbering. That is why a key can hold its own code to mean that no action is bound to it.
    CtlTextSetText(FrameGetChild(ThisFrame(), ENTRY_CHILD_NAME), ConstKeyGetText(actionId));
    const int32_t key = FirstKeyOf(actionId);
    CtlTextSetText(FrameGetChild(ThisFrame(), ENTRY_CHILD_KEY),
                   key == NO_KEY ? TextEncodeId(TEXT_NO_KEY) : ConstKeyGetText(static_cast<uint32_t>(key)));
}

void CActionEntry::GetName(TFArray<wchar>* name) {
    // Gives the decoded text, which may still be empty if decoding has not finished; OnTextDecoded
    // covers that case by asking for a new sort.
    CtlTextGetDecodedText(FrameGetChild(ThisFrame(), ENTRY_CHILD_NAME), name);
}

void CActionEntry::OnTextDecoded(int32_t childCode, uint32_t userValue) {
    (void)childCode;
    (void)userValue;
    // Sorting compares decoded names, so an entry placed before its text was ready may sit in the
    // wrong spot. The list wraps this notice in its own item notification, and the page answers by
    // re-sorting this one item. Either text triggers it, since the child code is ignored.
    FrameNotifyParent(ThisFrame(), ACTION_ENTRY_NOTIFY_RESORT, 0, nullptr);
}

void CActionEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_OVER:
            // The hint is made on the first hover and not again while that child exists. An entry
            // without an action has nothing to describe and gets none.
            if (p1.Value() && m_action != ACTION_ENTRY_NONE && !FrameGetChild(ThisFrame(), ENTRY_CHILD_HINT))
                CtlDialogCreateDefault(ThisFrame(), ENTRY_CHILD_HINT, 0, CtlTextProc, ConstKeyGetDescription(m_action));
            break;
        case FRAME_MSG_MOUSE_DOWN:
            FrameNotifyParent(ThisFrame(), ACTION_ENTRY_NOTIFY_CLICKED, 0, nullptr);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                UiArtDrawHighlight(ThisFrame(), content->content, 0, m_highlight, FrameIsMouseOver(ThisFrame()));
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

void CActionEntry::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p1;
    (void)p2;
    if (hdr.msgId == 71 || hdr.msgId == 72) {
        // Message 72 turns the highlight on and 71 turns it off. The flag is read only while
        // content is built, hence the invalidation.
        m_highlight = hdr.msgId == 72;
        FrameInvalidateContent(ThisFrame());
    }
}

void CActionEntry::Layout(const FrameLayoutRec& rec) {
    RectF name = rec.content;
    // The key column is fixed at the right and the name gets the rest. A row from 0 to 250 gives
    // the name 0 to 145 and the key 150 to 250. In a row 80 wide both limits would fall left of
    // the row, so max leaves the name no width and the key the whole row.
    name.x1 = std::max(name.x0, rec.content.x1 - ENTRY_KEY_WIDTH - ENTRY_GAP);
    FramePlaceInMargins(FrameGetChild(ThisFrame(), ENTRY_CHILD_NAME),
                        FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_FILL_WIDTH, &name,
                        nullptr);
    RectF key = rec.content;
    key.x0 = std::max(key.x0, rec.content.x1 - ENTRY_KEY_WIDTH);
    FramePlaceInMargins(FrameGetChild(ThisFrame(), ENTRY_CHILD_KEY),
                        FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_FILL_WIDTH, &key,
                        nullptr);
}

int32_t CActionEntry::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Adds up the same parts that Layout hands out, so a row of this width shows the name whole: a
    // name 80 wide with a key text 60 wide asks for 80 + 5 + 100 = 185.
    const Vec2 name = FrameGetNativeSize(FrameGetChild(ThisFrame(), ENTRY_CHILD_NAME));
    const Vec2 key = FrameGetNativeSize(FrameGetChild(ThisFrame(), ENTRY_CHILD_KEY));
    *query->nativeSize = {name.x + ENTRY_GAP + std::max(key.x, ENTRY_KEY_WIDTH), std::max(name.y, key.y)};
    return 0;
}

}  // namespace Control
}  // namespace Ui

//============================================================================
// Controls page
//============================================================================

namespace {

using Ui::Control::CActionEntry;

int32_t SortByName(FrameId a, FrameId b) {
    CActionEntry* ea = CActionEntry::FromFrameId(a);
    CActionEntry* eb = CActionEntry::FromFrameId(b);
    // An item that is not an action entry compares as equal and so is not moved by this test.
    if (!ea || !eb)
        return 0;
    TFArray<wchar> na, nb;
    ea->GetName(&na);
    eb->GetName(&nb);
    // Answers 1 only when a belongs after b, and 0 for both "before" and "equal". Empty arrays are
    // replaced by an empty string so that the comparison does not get their pointer.
    return CtlStrCmpNatural(na.Count() ? na.Ptr() : u"", nb.Count() ? nb.Ptr() : u"") > 0 ? 1 : 0;
}

class COptionControls final : public TCtlInstance<COptionControls> {
public:
    // ChildNotify and Layout are private; this helper is how FrameMessage gets to them.
    template <typename W>
    friend void ::WidgetRouteChildAndLayout(W* widget, uint32_t msgId, FrameParam p1);

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        const uint32_t* stored = PrefGetKeys();
        // Without stored keys the page starts from the default bindings, so the whole table is
        // filled either way.
        for (uint32_t k = 0; k < CONST_KEY_BINDINGS; ++k)
            m_keys[k] = stored ? stored[k] : ConstKeyGetDefaultBindings()[k];
        // Snapshot for Revert, taken before an edit is possible. Nothing writes it afterwards, so
        // Revert goes back to the state at creation even after several stored changes.
        memcpy(m_opening, m_keys, sizeof(m_keys));

        ColouredText(self, OPTION_CONTROLS_CHILD_TITLE, TextEncodeId(TEXT_TITLE));
        const FrameId view = FrameCreate(self, LIST_VIEW_STYLES | STYLES_CHILD, OPTION_CONTROLS_CHILD_ACTIONS,
                                         CtlViewSkinProc, nullptr);
        const FrameId list = CtlViewSetPage(view, LIST_STYLES, CtlFrameListSelectProc, nullptr);
        CtlFrameListSetSortHandler(list, SortByName);
        ColouredText(self, OPTION_CONTROLS_CHILD_KEY_LABEL, TextEncodeId(TEXT_KEY_LABEL));
        ColouredText(self, OPTION_CONTROLS_CHILD_KEY_BINDING, nullptr);
        FrameCreate(self, STYLES_CHILD, OPTION_CONTROLS_CHILD_CAPTURE, OptionKeyCaptureProc, nullptr);
        // Starts disabled, as there is neither a captured key nor a selected action yet.
        // SetCapturedKey decides from then on.
        FrameEnable(Button(BIND_STYLES, OPTION_CONTROLS_CHILD_BIND, TEXT_BIND), false);
        ColouredText(self, OPTION_CONTROLS_CHILD_BOUND_LABEL, TextEncodeId(TEXT_BOUND_LABEL));
        FrameCreate(self, BOUND_STYLES, OPTION_CONTROLS_CHILD_BOUND, CtlDropListBasicProc, nullptr);
        FrameEnable(Button(STYLES_CHILD, OPTION_CONTROLS_CHILD_UNBIND, TEXT_UNBIND), false);
        Button(STYLES_CHILD, OPTION_CONTROLS_CHILD_DEFAULTS, TEXT_DEFAULTS);
        FrameEnable(Button(STYLES_CHILD, OPTION_CONTROLS_CHILD_REVERT, TEXT_REVERT), false);

        for (uint32_t id = CONST_ACTION_FIRST; id <= CONST_ACTION_LAST; ++id) {
            if (!ConstKeyIsBindable(id))
                continue;
            // The item code is the action id. SelectedAction, RefreshEntries and the re-sort
            // request all rely on that.
            const FrameId entry = CtlFrameListAddItem(list, ENTRY_STYLES, static_cast<int32_t>(id),
                                                      &CActionEntry::Proc, nullptr);
            if (CActionEntry* object = CActionEntry::FromFrameId(entry))
                object->SetAction(id);
        }
        CtlFrameListSort(list);
        // These calls look children up by code, so they come after the controls and entries exist.
        RefreshBound();
        SetCapturedKey(NO_KEY, false);
        // Set by hand because the call above passes false for changed and leaves Defaults and
        // Revert alone. Revert is already disabled, which is right while the table equals the
        // snapshot.
        FrameEnable(Child(OPTION_CONTROLS_CHILD_DEFAULTS), DiffersFrom(ConstKeyGetDefaultBindings()));
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {PAGE_SIZE, PAGE_SIZE};
        return 0;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    // The list sits inside a scrolling view, so Child(OPTION_CONTROLS_CHILD_ACTIONS) is the view
    // and this is the list. Selection and item calls need the list; placing on the page needs the
    // view.
    FrameId Actions() const { return OptionControlsActionList(ThisFrame()); }
    FrameId Button(uint32_t styles, int32_t code, uint32_t textId) {
        return FrameCreate(ThisFrame(), styles, code, CtlBtnStandardProc, TextEncodeId(textId));
    }
    // Compares the whole table by bytes, so the argument must hold CONST_KEY_BINDINGS entries.
    bool DiffersFrom(const uint32_t* table) const { return memcmp(m_keys, table, sizeof(m_keys)) != 0; }

    // Returns false and leaves the output untouched when no action is selected; callers preset it
    // to ACTION_ENTRY_NONE.
    bool SelectedAction(uint32_t* action) const {
        int32_t code = 0;
        if (!CtlFrameListGetSelection(Actions(), &code))
            return false;
        *action = static_cast<uint32_t>(code);
        return true;
    }

    // Rebuilds the drop list of keys bound to the selected action from m_keys, so it is correct
    // even before the table is stored. If keys 5 and 40 carry the action, both are listed and 40
    // is selected.
    void RefreshBound() {
        const FrameId bound = Child(OPTION_CONTROLS_CHILD_BOUND);
        FrameEnable(Child(OPTION_CONTROLS_CHILD_UNBIND), false);
        FrameSendMsg(bound, CTL_DROP_LIST_MSG_CLEAR, nullptr, nullptr);
        uint32_t action = ACTION_ENTRY_NONE;
        const bool selected = SelectedAction(&action);
        int32_t last = NO_KEY;
        for (uint32_t k = 0; selected && k < CONST_KEY_BINDINGS; ++k) {
            if (m_keys[k] == action) {
                CtlDropListAddEntry(bound, static_cast<int32_t>(k), ConstKeyGetText(k));
                last = static_cast<int32_t>(k);
            }
        }
        // With no key bound or no action selected, a single "unbound" entry under NO_KEY fills the
        // list, so the selection below has an entry to match.
        if (last == NO_KEY)
            CtlDropListAddEntry(bound, NO_KEY, TextEncodeId(TEXT_UNBOUND));
        FrameSendMsg(bound, CTL_DROP_LIST_MSG_SELECT, last, nullptr);
        FrameEnable(Child(OPTION_CONTROLS_CHILD_UNBIND), last != NO_KEY);
    }

    // Takes NO_KEY or a valid table index. Pass changed as true after editing m_keys, as only then
    // are Defaults and Revert re-evaluated. It is also called with the current key when the
    // selection changes, because the Bind button depends on both.
    void SetCapturedKey(int32_t key, bool changed) {
        m_currKey = key;
        if (changed) {
            FrameEnable(Child(OPTION_CONTROLS_CHILD_DEFAULTS), DiffersFrom(ConstKeyGetDefaultBindings()));
            FrameEnable(Child(OPTION_CONTROLS_CHILD_REVERT), DiffersFrom(m_opening));
        }
        uint32_t action = ACTION_ENTRY_NONE;
        const bool selected = SelectedAction(&action);
        // The test for NO_KEY must come first, as -1 would index before the table. Binding a key
        // to the action it already has would change nothing, so Bind is disabled then.
        const bool alreadyBound = key != NO_KEY && selected && m_keys[key] == action;
        FrameEnable(Child(OPTION_CONTROLS_CHILD_BIND),
                    selected && key != NO_KEY && key != static_cast<int32_t>(KEY_NEVER) && !alreadyBound);
        const FrameId text = Child(OPTION_CONTROLS_CHILD_KEY_BINDING);
        if (key == NO_KEY) {
            CtlTextSetText(text, TextEncodeId(TEXT_NO_KEY));
        } else {
            const uint32_t bound = m_keys[key];
            // If m_keys[30] is 30, key 30 is reported as unbound; with an action id there, that
            // action's name is shown.
            const wchar* name = bound == static_cast<uint32_t>(key) ? TextEncodeId(TEXT_UNBOUND) : ConstKeyGetText(bound);
            CtlTextSetText(text, TextEncodeIdArgs(TEXT_BOUND_TO, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)}));
        }
    }

    void Store() { PrefSetKeys(CONST_KEY_BINDINGS, m_keys); }

    void RefreshEntries() {
        const FrameId list = Actions();
        for (uint32_t id = CONST_ACTION_FIRST; id <= CONST_ACTION_LAST; ++id)
            if (CActionEntry* entry = CActionEntry::FromFrameId(CtlFrameListGetItemFrameId(list, static_cast<int32_t>(id))))
                entry->Refresh();
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        switch (rec.childCode) {
            case OPTION_CONTROLS_CHILD_CAPTURE:
                if (rec.notifyId == OPTION_CONTROLS_NOTIFY_KEY)
                    SetCapturedKey(static_cast<int32_t>(rec.value), false);
                break;
            case OPTION_CONTROLS_CHILD_ACTIONS:
                if (rec.notifyId == CTL_FRAME_LIST_NOTIFY_SELECTED || rec.notifyId == CTL_FRAME_LIST_NOTIFY_DESELECTED) {
                    // The selected action affects both the bound keys and whether the captured key
                    // can be bound, so both are worked out again.
                    RefreshBound();
                    SetCapturedKey(m_currKey, false);
                } else if (rec.notifyId == CTL_FRAME_LIST_NOTIFY_ITEM && rec.data) {
                    // The list passes on an entry's notification as data, so the inner record's
                    // child code is the entry's code, the action id.
                    const FrameNotifyRec* item = static_cast<const FrameNotifyRec*>(rec.data);
                    if (item->notifyId == ACTION_ENTRY_NOTIFY_RESORT)
                        FrameSendMsg(Actions(), CTL_FRAME_LIST_MSG_RESORT_ITEM,
                                     item->childCode, nullptr);
                }
                break;
            case OPTION_CONTROLS_CHILD_BOUND:
                if (rec.notifyId == CTL_DROP_LIST_NOTIFY_SELECTION) {
                    int32_t key = NO_KEY;
                    CtlDropListGetSelection(rec.childId, &key);
                    // The placeholder entry carries NO_KEY, and there is nothing to unbind then.
                    FrameEnable(Child(OPTION_CONTROLS_CHILD_UNBIND), key != NO_KEY);
                }
                break;
            case OPTION_CONTROLS_CHILD_BIND:
                if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                    Bind();
                break;
            case OPTION_CONTROLS_CHILD_UNBIND:
                if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                    Unbind();
                break;
            case OPTION_CONTROLS_CHILD_DEFAULTS:
                if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                    Replace(ConstKeyGetDefaultBindings());
                break;
            case OPTION_CONTROLS_CHILD_REVERT:
                if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                    Replace(m_opening);
                break;
            default:
                break;
        }
    }

    void Bind() {
        uint32_t action = ACTION_ENTRY_NONE;
        const bool actionSelected = SelectedAction(&action);
        ASSERTMSG(actionSelected, "actionSelected");
        ASSERTMSG(m_currKey >= 0 && m_currKey < static_cast<int32_t>(CONST_KEY_BINDINGS),
                  "m_currKey < arrsize(m_keys)");
        // Repeats the asserted conditions, so if execution gets past the asserts the table is
        // still left untouched.
        if (!actionSelected || m_currKey < 0 || m_currKey >= static_cast<int32_t>(CONST_KEY_BINDINGS))
            return;
        // Replaces whatever the key did before. A key holds one action, while an action may be
        // held by several keys.
        m_keys[m_currKey] = action;
        RefreshBound();
        OptionKeyCaptureClear(Child(OPTION_CONTROLS_CHILD_CAPTURE));
        // The key is used up, and clearing the box sent no notification, so the page's own state
        // is reset here. True makes Defaults and Revert follow the new table.
        SetCapturedKey(NO_KEY, true);
        Store();
        RefreshEntries();
    }

    void Unbind() {
        int32_t key = NO_KEY;
        const bool haveSelection = CtlDropListGetSelection(Child(OPTION_CONTROLS_CHILD_BOUND), &key) != 0;
        ASSERTMSG(haveSelection, "haveSelection");
        // Also stops the "unbound" placeholder, whose key is -1.
        if (!haveSelection || key < 0 || key >= static_cast<int32_t>(CONST_KEY_BINDINGS))
            return;
        // The key's own code marks it as unbound, so after unbinding key 30 the table holds 30 at
        // index 30.
        m_keys[key] = static_cast<uint32_t>(key);
        RefreshBound();
        // Keeps the captured key but checks it again: if it is the one just unbound, it may now be
        // bound once more.
        SetCapturedKey(m_currKey, true);
        Store();
        RefreshEntries();
    }

    void Replace(const uint32_t* table) {
        // The table must have CONST_KEY_BINDINGS entries and must not be m_keys itself, since
        // memcpy forbids overlap. The callers pass the defaults or the opening snapshot.
        memcpy(m_keys, table, sizeof(m_keys));
        RefreshBound();
        SetCapturedKey(m_currKey, true);
        Store();
        // Comes after Store because entries look their key up in the key layer's table.
        RefreshEntries();
    }

    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        constexpr uint32_t TOP_ROW =
            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
        FramePlaceInMargins(Child(OPTION_CONTROLS_CHILD_TITLE), TOP_ROW, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, ROW_GAP);
        const float listNeeds = FrameMeasureNativeSize(Child(OPTION_CONTROLS_CHILD_ACTIONS), {0.0f, 0.0f}).x;
        // The column gets what the list leaves over, within its limits. In 400 units a list
        // needing 260 leaves 130 for the column; one needing 200 leaves 190, cut to 150; one
        // needing 330 leaves 60, raised to 110, and the list gets only 280.
        const float columnWidth =
            std::clamp(m.x1 - m.x0 - ROW_GAP - listNeeds, COLUMN_LEAST_WIDTH, COLUMN_WIDTH);
        RectF column = m;
        // On a page narrower than the column, max keeps both rectangles from turning inside out:
        // the column takes the full width and the list gets none.
        column.x0 = std::max(m.x0, m.x1 - columnWidth);
        RectF list = m;
        list.x1 = std::max(list.x0, column.x0 - ROW_GAP);
        FramePlaceInMargins(Child(OPTION_CONTROLS_CHILD_ACTIONS),
                            FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &list, nullptr);
        constexpr uint32_t ROW = TOP_ROW | FRAME_MARGINS_PLACE_FILL_WIDTH;
        // The order here is the order down the column, as each placement consumes height from the
        // same rectangle.
        for (int32_t code : {OPTION_CONTROLS_CHILD_KEY_LABEL, OPTION_CONTROLS_CHILD_KEY_BINDING,
                             OPTION_CONTROLS_CHILD_CAPTURE, OPTION_CONTROLS_CHILD_BIND,
                             OPTION_CONTROLS_CHILD_BOUND_LABEL, OPTION_CONTROLS_CHILD_BOUND,
                             OPTION_CONTROLS_CHILD_UNBIND, OPTION_CONTROLS_CHILD_DEFAULTS,
                             OPTION_CONTROLS_CHILD_REVERT}) {
            FramePlaceInMargins(Child(code), ROW, &column, nullptr);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &column, ROW_GAP);
        }
    }

    // Last key reported by the capture box, or NO_KEY; used as an index into m_keys by Bind and
    // SetCapturedKey.
    int32_t m_currKey = NO_KEY;
    // Working table: index is the key code, value the action id, or the key's own code when
    // unbound.
    uint32_t m_keys[CONST_KEY_BINDINGS] = {};
    uint32_t m_opening[CONST_KEY_BINDINGS] = {};
};

}  // namespace

FrameId OptionControlsActionList(FrameId page) {
    // Goes through the scrolling view to the list that it holds as its page.
    return CtlViewGetPageFrameId(FrameGetChild(page, OPTION_CONTROLS_CHILD_ACTIONS));
}

int32_t OptionControlsPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return COptionControls::Proc(hdr, p1, p2);
}
