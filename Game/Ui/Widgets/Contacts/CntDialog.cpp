/*
 * Builds and lays out the contacts window and its search bar. COmni owns the edit box and the add
 * button and reports text changes to its owner through IOmniNotify. CContacts is that owner and
 * forwards the text to CList, just as it forwards a selected dialog tab as the list's filter.
 * Pressing Enter or the add button sends the typed name to the portal and clears the search.
 */
#include "Game/Ui/Widgets/Contacts/CntDialog.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Contacts/CntList.h"
#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui {
namespace Contacts {

namespace {

constexpr uint32_t STATUS_STYLES = 0x190;
constexpr uint32_t NAME_STYLES = 0x80;
constexpr uint32_t SEARCH_STYLES = 0x90;
constexpr uint32_t LIST_STYLES = 0xB0;
constexpr uint32_t EDIT_STYLES = 0x1030;
constexpr uint32_t ADD_STYLES = 0x30;
constexpr uint32_t TEXT_SEARCH_HINT = 19085;
constexpr uint32_t TEXT_TITLE = 18135;
constexpr uint32_t TITLE_KEY = 155;
constexpr uint32_t ART_ADD[4] = {110744, 110746, 110744, 110745};
// Rect order (left, bottom, right, top): 17 above the content, 20 below.
constexpr RectF MARGINS = {25, 20, 0, 17};
constexpr Vec2 CONTENT = {300, 500};
constexpr float MIN_CONTENT_HEIGHT = 300;
constexpr float GAP = 5;
constexpr float SEARCH_INSET = 15;

// One dialog tab: its number, the art for its active and hovered states, and its label text.
// ControlMessage hands the number unchanged to CList::SetFilter, so it must be a valid filter
// value below IList::FILTERS.
struct TabRecord {
    int32_t tab;
    uint32_t active;
    uint32_t hovered;
    uint32_t label;
};
constexpr TabRecord TABS[IList::FILTERS] = {
    {0, 356543, 356544, 171393},
    {1, 465225, 465226, 192868},
    {2, 356541, 356542, 171797},
    {3, 356539, 356540, 170196},
};

Vec2 Native(FrameId frame) {
    return frame ? FrameGetNativeSize(frame) : Vec2{0, 0};
}

}  // namespace

//============================================================================
// COmni
//============================================================================

void COmni::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId edit = FrameCreate(self, EDIT_STYLES, OMNI_CHILD_EDIT, CtlEditBoxProc, nullptr);
    CtlSetMsg79(edit, OMNI_SEARCH_CHARS);
    CtlSetMsg81(edit, TextEncodeId(TEXT_SEARCH_HINT));
    // The icon parameters point into these buffers, so they have to outlive the FrameCreate call
    // below. An icon whose path cannot be made is passed as null.
    wchar paths[4][FILE_ID_PATH_CHARS] = {};
    CtlBtnIconParams params = {32, 32, {3, 3, 29, 29}, {}};
    for (uint32_t i = 0; i < 4; ++i)
        params.icons[i] = FileMakeIdPath(ART_ADD[i], paths[i]) ? paths[i] : nullptr;
    const FrameId add = FrameCreate(self, ADD_STYLES, OMNI_CHILD_ADD, CtlBtnIconProc, &params);
    // The edit box starts empty, so there is nothing to add yet; TextEdited enables the button
    // once there is text.
    FrameEnable(add, false);
}

// The caller's buffer must hold OMNI_READ_CHARS + 1 characters, that is 73 with the terminator.
// The first character is zeroed beforehand, so the result is an empty string if the edit box
// writes nothing.
void COmni::ReadText(wchar* text) const {
    text[0] = 0;
    CtlEditGetText(FrameGetChild(ThisFrame(), OMNI_CHILD_EDIT), OMNI_READ_CHARS + 1, text);
}

// Brings the list filter and the add button in line with the current text. The button is enabled
// exactly when the text is not empty.
void COmni::TextEdited() {
    wchar text[OMNI_READ_CHARS + 1];
    ReadText(text);
    if (auto* owner = static_cast<IOmniNotify*>(GetNotify()))
        owner->FilterTextChanged(text);
    FrameEnable(FrameGetChild(ThisFrame(), OMNI_CHILD_ADD), text[0] != 0);
}

// The text is copied before the box is cleared, because the request at the end still needs it.
// Calling TextEdited after the clear resets the list filter and disables the button. Enter also
// arrives here with an empty box, so the empty case is tested before the portal is asked.
void COmni::AddPressed() {
    wchar text[OMNI_READ_CHARS + 1];
    ReadText(text);
    CtlEditSetText(FrameGetChild(ThisFrame(), OMNI_CHILD_EDIT), u"");
    TextEdited();
    if (!text[0])
        return;
    if (PortalClient::IContext* portal = PortalModelContext())
        portal->AddFriendByName(text);
}

void COmni::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec)
            return;
        if (rec->childCode == OMNI_CHILD_EDIT && rec->notifyId == CTL_EDIT_NOTIFY_CHANGED)
            TextEdited();
        else if (rec->childCode == OMNI_CHILD_EDIT && rec->notifyId == CTL_EDIT_NOTIFY_ENTER)
            AddPressed();
        else if (rec->childCode == OMNI_CHILD_ADD && rec->notifyId == CTL_BTN_NOTIFY_CLICKED)
            AddPressed();
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            // The button goes first and takes its width off the right of m; the edit box then
            // fills what remains. In the reverse order the edit box would fill the area before the
            // button had its share.
            RectF m = rec->content;
            FramePlaceInMargins(FrameGetChild(self, OMNI_CHILD_ADD),
                                FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                                &m, nullptr);
            FramePlaceInMargins(FrameGetChild(self, OMNI_CHILD_EDIT),
                                FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &m, nullptr);
        }
    }
}

int32_t COmni::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The two stand side by side, so widths add up and the taller one sets the height. A 32 by 32
    // button beside a 100 by 20 edit box gives 132 by 32.
    const Vec2 button = Native(FrameGetChild(ThisFrame(), OMNI_CHILD_ADD));
    const Vec2 edit = Native(FrameGetChild(ThisFrame(), OMNI_CHILD_EDIT));
    *query->nativeSize = {button.x + edit.x, std::max(button.y, edit.y)};
    return 0;
}

//============================================================================
// CContacts
//============================================================================

void CContacts::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The window's look, title and tabs belong to the parent dialog; this frame supplies the page
    // inside it.
    const FrameId dialog = FrameGetParent(self);
    CtlDialogSetBackgroundBase(dialog, 10);
    CtlDialogSetBackgroundMask(dialog, 1);
    CtlDialogSetBackgroundMask2(dialog, 2);
    CtlDialogSetCornerIcon(dialog, 2);
    CtlDialogSetMargins(dialog, MARGINS.x0, MARGINS.y0, MARGINS.x1, MARGINS.y1);
    CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), TITLE_KEY);
    FrameCreate(self, STATUS_STYLES, CONTACTS_CHILD_STATUS, &CStatusSelect::Proc, nullptr);
    const FrameId name = FrameCreate(self, NAME_STYLES, CONTACTS_CHILD_NAME, CtlTextProc, nullptr);
    FrameSetNotify(name, static_cast<ICtlTextNotify*>(this));
    PortalClient::IContext* portal = PortalModelContext();
    const PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
    // Without a portal, a client user or a name, the field is left blank.
    CtlTextSetRawText(name, user && user->GetName() ? user->GetName() : u"");
    const FrameId search = FrameCreate(self, SEARCH_STYLES, CONTACTS_CHILD_SEARCH, &COmni::Proc, nullptr);
    // The search bar finds its owner through this pointer, and COmni::TextEdited casts it back to
    // IOmniNotify. The cast here must therefore name the same interface.
    FrameSetNotify(search, static_cast<IOmniNotify*>(this));
    FrameCreate(self, LIST_STYLES, CONTACTS_CHILD_LIST, &CList::Proc, nullptr);
    // The active art is given twice, in the second and the fifth field, and the hovered art in the
    // fourth.
    for (const TabRecord& tab : TABS)
        CtlDialogAddTab(dialog, {tab.tab, tab.active, 0, tab.hovered, tab.active, TextEncodeId(tab.label)});
}

void CContacts::FilterTextChanged(const wchar* text) {
    // The search bar is created before the list, so the list may not exist when a text change
    // arrives.
    if (CList* list = CList::FromFrameId(FrameGetChild(ThisFrame(), CONTACTS_CHILD_LIST)))
        list->SetFilterText(text);
}

void CContacts::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    // Kept apart because m is narrowed while the first line is placed and gets its full width back
    // afterwards.
    const RectF full = rec->content;
    RectF m = full;
    const FrameId status = FrameGetChild(self, CONTACTS_CHILD_STATUS);
    const FrameId name = FrameGetChild(self, CONTACTS_CHILD_NAME);
    // The status selector consumes its width, so the name placed next starts to the right of it.
    // Neither consumes height; the taller of the two decides that below.
    FramePlaceInMargins(status, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                        &m, nullptr);
    FramePlaceInMargins(name, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT, &m, nullptr);
    const float line = std::max(FrameGetSize(status).y, FrameGetSize(name).y);
    m.x0 = full.x0;
    m.x1 = full.x1;
    // With a status 24 high and a name 18 high, 24 + 5 = 29 is taken off the top.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, line + GAP);
    // The search bar works on its own copy, so its inset of 15 on the right does not narrow the
    // list.
    RectF search = m;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &search, SEARCH_INSET);
    FramePlaceInMargins(FrameGetChild(self, CONTACTS_CHILD_SEARCH),
                        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                        &search, nullptr);
    // Takes over the height the search bar used. The top edge is y1 here, so x0 and x1 of m stay
    // at full width.
    m.y1 = search.y1;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, GAP);
    FramePlaceInMargins(FrameGetChild(self, CONTACTS_CHILD_LIST),
                        FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &m, nullptr);
}

void CContacts::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED) {
        const int32_t* tab = p1.As<const int32_t>();
        ASSERTMSG(tab && *tab >= 0 && static_cast<uint32_t>(*tab) < IList::FILTERS, "tab < IList::FILTERS");
        // Returns on a null or out-of-range tab whatever ASSERTMSG does, so SetFilter gets values
        // below IList::FILTERS from here.
        if (!tab || *tab < 0 || static_cast<uint32_t>(*tab) >= IList::FILTERS)
            return;
        if (CList* list = CList::FromFrameId(FrameGetChild(ThisFrame(), CONTACTS_CHILD_LIST)))
            list->SetFilter(static_cast<uint32_t>(*tab));
    } else if (hdr.msgId == CTL_DIALOG_PAGE_MSG_SIZE_ADJUST) {
        // The parameter points to the width and height, which are corrected in place. The smallest
        // size is 25 + 300 + 0 = 325 by 20 + 300 + 17 = 337, so 200 by 400 becomes 325 by 400.
        // Larger sizes pass unchanged.
        if (float* size = p1.As<float>()) {
            size[0] = std::max(size[0], MARGINS.x0 + CONTENT.x + MARGINS.x1);
            size[1] = std::max(size[1], MARGINS.y0 + MIN_CONTENT_HEIGHT + MARGINS.y1);
        }
    }
}

int32_t CContacts::NativeSize(FrameParam p1) {
    // The native size is the content plus its margins: 325 wide and 20 + 500 + 17 = 537 high.
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {MARGINS.x0 + CONTENT.x + MARGINS.x1, MARGINS.y0 + CONTENT.y + MARGINS.y1};
    return 0;
}

}  // namespace Contacts
}  // namespace Ui
