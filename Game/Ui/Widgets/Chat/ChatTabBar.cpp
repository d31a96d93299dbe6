// The chat window's tab bar: one tab frame per chat tab between the main
// options, overflow and new-tab buttons, trailing tabs hidden when they do
// not fit; the tab frames select, close and open their option menu
// (rename, channel filters); the overflow button lists every tab and the
// main options menu sets text size, filter level, timestamps and channel
// names.

#include "Game/Ui/Widgets/Chat/ChatInt.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <vector>

namespace Ui::Chat {

namespace {

// Child codes 0 and 1 belong to the options button and its menu, so a tab's frame code is its id
// plus 2: tab 0 is child 2. The other fixed codes start at 100003, so tab ids have to stay below
// 100001 to keep the codes apart.
constexpr int32_t TAB_CODE_BASE = 2;
// Only switches the new-tab button off once the count reaches 5. The bar still shows further tabs
// if the chat context reports them.
constexpr uint32_t TABS_MAX = 5;
constexpr uint32_t TAB_NAME_CHARS = 16;
constexpr int32_t MENU_ORDER = 10;
// Tab bar art.
constexpr uint32_t ART_BACKGROUND = 110334;
constexpr uint32_t ART_MASK = 110341;
constexpr uint32_t ART_BAR = 110342;
constexpr uint32_t ART_EDGE = 110864;
constexpr uint32_t ART_CAP = 110866;
constexpr float CAP_WIDTH = 40.0f;
constexpr float CAP_ART_SIZE = 64.0f;
// Rotations turn about -z: a positive angle is clockwise.
constexpr float QUARTER_TURN_CLOCKWISE = 1.57079632679f;

// A text control's colour (0xAARRGGBB).
void SetTextColour(FrameId text, uint32_t argb) {
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &argb, 0);
}

// Takes art for two of the button's four file slots and leaves the others 0. A tooltip id of 0
// means that no tooltip is set, as for the close button of a tab.
FrameId IconButton(FrameId parent, int32_t code, uint32_t normal, uint32_t second, uint32_t tooltip) {
    const FrameId button = FrameCreate(parent, 0x30, code, CtlBtnIconProc, 0);
    const uint32_t files[4] = {normal, second, 0, 0};
    CtlBtnIconSetFiles(button, files);
    if (tooltip)
        FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(tooltip), 0);
    return button;
}

// Yields a child code for FrameGetChild and FrameCreate, not a frame handle, although the type is
// FrameId. Callers cast it back to int32_t.
FrameId TabCode(const ChatClient::ITab* tab) {
    return static_cast<FrameId>(tab->GetId() + TAB_CODE_BASE);
}

}  // namespace

//============================================================================
// Tab option menu
//============================================================================

class ITabOptionMenu {
public:
    // Called once, right after the menu frame is created, since Create has no tab to fill the
    // controls from.
    virtual void SetTab(ChatClient::ITab* tab) = 0;

protected:
    ~ITabOptionMenu() = default;
};

// Child 0 is the name box and child 1 the filter list. Edits go straight to the tab as they
// happen, so there is nothing to confirm or undo when the menu closes. The menu is a child of the
// tab's own frame.
class CTabOptionMenu final : public TFrame<CTabOptionMenu, ITabOptionMenu>, public ChatClient::IContextNotify {
public:
    // The chat pointer is set only at the end of SetTab, so a menu that never got a tab has no
    // registration to take back.
    ~CTabOptionMenu() {
        if (m_chat)
            m_chat->RemoveNotify(this);
    }
    void Create(const FrameParam*) {
        const FrameId name = FrameCreate(ThisFrame(), 0x30, 0, CtlEditBoxProc, 0);
        FrameSendMsg(name, CTL_EDIT_MSG_SET_MAX_CHARS, TAB_NAME_CHARS, 0);
        FrameCreate(ThisFrame(), 0x230, 1, CtlFrameListProc, 0);
    }
    void SetTab(ChatClient::ITab* tab) override;
    // Follows renames made elsewhere. The flag holds back a notice raised while this menu's own
    // SetName runs, which would otherwise rewrite the box and its selection while the user is
    // typing.
    void TabRenamed(ChatClient::ITab* tab) override {
        if (tab == m_tab && !m_renaming)
            ShowName();
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam);
    int32_t NativeSize(FrameParam p1);

private:
    // Uses the raw name, which may be null; the box is then empty and the selection length 0.
    void ShowName() {
        const FrameId name = FrameGetChild(ThisFrame(), 0);
        const wchar* raw = m_tab->GetNameRaw();
        CtlEditSetText(name, raw ? raw : u"");
        const uint32_t length = raw ? StrLen(raw) : 0;
        CtlEditSetSelection(name, length, 0);
    }

    // Borrowed, not owned. The bar destroys the tab frame, and this menu with it, when it hears
    // that the tab was removed.
    ChatClient::ITab* m_tab = nullptr;
    ChatClient::IContext* m_chat = nullptr;
    // True only while SetName runs from FrameMessage.
    bool m_renaming = false;
};

// Works once per menu: a second call or a null tab is logged and ignored, because the list would
// otherwise receive every filter twice.
void CTabOptionMenu::SetTab(ChatClient::ITab* tab) {
    if (m_tab || !tab) {
        LogPrintf(LOG_ERROR, "!m_tab");
        return;
    }
    m_tab = tab;
    ShowName();
    FrameSetFocus(FrameGetChild(ThisFrame(), 0));
    // The rows are added in this order, so it is also the order in the list. It does not follow
    // the channel numbers.
    static constexpr struct {
        uint32_t channel;
        uint32_t text;
    } FILTERS[] = {{0, 49187}, {1, 47042}, {3, 47084},  {6, 49195},   {7, 49444},
                   {8, 47920}, {10, 48007}, {14, 46219}, {11, 178247}, {12, 49118}};
    const FrameId list = FrameGetChild(ThisFrame(), 1);
    for (const auto& filter : FILTERS) {
        if (!ConstChatChannelIsFilter(filter.channel)) {
            LogPrintf(LOG_ERROR, "ConstChatChannelIsFilter(filter.channel)");
            continue;
        }
        // The channel number becomes the item's child code, which is how FrameMessage learns which
        // channel a checkbox stands for.
        const FrameId box = CtlFrameListAddItem(list, 0x430, static_cast<int32_t>(filter.channel),
                                                CtlBtnStandardProc, 0);
        FrameSendMsg(box, CTL_BTN_MSG_SET_LABEL, TextEncodeId(filter.text), 0);
        FrameSendMsg(box, CTL_BTN_MSG_SET_CHECKED, tab->ShowsChannelType(filter.channel) ? 1 : 0, 0);
    }
    if ((m_chat = ChatClientContext()))
        m_chat->AddNotify(this);
}

// Draws the background, lays out both children and applies edits. Child notices that arrive before
// SetTab are dropped, as there is no tab to apply them to.
void CTabOptionMenu::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            ChatMenuDrawBackground(ThisFrame(), {0.0f, 0.0f, rec->width, rec->height});
        return;
    }
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF margins = rec->content;
            UiMarginsInset(&margins, 5.0f, 5.0f, 5.0f, 5.0f);
            FramePlaceInMargins(FrameGetChild(ThisFrame(), 0), 0x130, &margins, nullptr);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 5.0f);
            FramePlaceInMargins(FrameGetChild(ThisFrame(), 1), 0x60, &margins, nullptr);
        }
        return;
    }
    if (msgId != FRAME_MSG_CHILD_NOTIFY || !m_tab)
        return;
    const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
    if (!rec)
        return;
    if (rec->childCode == 0) {
        // Every change of the text renames the tab at once. Enter and Escape therefore only give
        // up the focus, and Escape does not bring back the old name.
        if (rec->notifyId == CTL_EDIT_NOTIFY_CHANGED) {
            m_renaming = true;
            // Zeroed first, so the name is an empty string if the box writes nothing into it.
            wchar name[TAB_NAME_CHARS] = {};
            CtlEditGetText(rec->childId, TAB_NAME_CHARS, name);
            m_tab->SetName(name);
            m_renaming = false;
        } else if (rec->notifyId == CTL_EDIT_NOTIFY_ENTER || rec->notifyId == CTL_EDIT_NOTIFY_ESCAPE) {
            FrameKillFocus(rec->childId);
        }
    } else if (rec->childCode == 1 && rec->notifyId == CTL_FRAME_LIST_NOTIFY_ITEM) {
        // The list wraps the checkbox's own notice: the outer record names the list as child 1,
        // and the inner one carries the channel as its child code together with the new state.
        const FrameNotifyRec* item = static_cast<const FrameNotifyRec*>(rec->data);
        if (!item)
            return;
        const uint32_t channel = static_cast<uint32_t>(item->childCode);
        if (item->notifyId == CTL_BTN_NOTIFY_CHECKED)
            m_tab->AddChannelType(channel);
        else if (item->notifyId == CTL_BTN_NOTIFY_UNCHECKED)
            m_tab->RemoveChannelType(channel);
    }
}

// Adds up what the layout uses: 5 units of inset on each side and 5 between the box and the list.
// A box of 80 by 20 over a list of 120 by 200 gives 120 + 10 = 130 wide and 20 + 5 + 200 + 10 =
// 235 high. The width never falls below 110.
int32_t CTabOptionMenu::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    const Vec2 field = FrameGetNativeSize(FrameGetChild(ThisFrame(), 0));
    const Vec2 list = FrameGetNativeSize(FrameGetChild(ThisFrame(), 1));
    *rec->nativeSize = {std::max(list.x, std::max(field.x, 100.0f)) + 10.0f, field.y + 5.0f + list.y + 10.0f};
    return 0;
}

//============================================================================
// Tab selection menu
//============================================================================

class ISelectMenu {
protected:
    ~ISelectMenu() = default;
};

// Takes its entries from the tabs that exist when it opens; it does not listen for later changes.
// Each entry's child code is the plain tab id, without TAB_CODE_BASE, because this menu has no
// other children to keep clear of.
class CSelectMenu final : public TFrame<CSelectMenu, ISelectMenu>, public IMenuEntryNotify {
public:
    void Create(const FrameParam*) {
        ChatClient::IContext* chat = ChatClientContext();
        const uint32_t count = chat ? chat->GetTabCount() : 0;
        for (uint32_t index = 0; index < count; ++index) {
            ChatClient::ITab* tab = chat->GetTab(index);
            const FrameId entry = FrameCreate(ThisFrame(), 0xB0, static_cast<int32_t>(tab->GetId()),
                                              UiChatMenuEntryProc, static_cast<IMenuEntryNotify*>(this));
            if (IMenuEntry* object = static_cast<IMenuEntry*>(FrameGetObject(entry)))
                object->SetLabel(tab->GetName());
        }
    }
    // Looks the tab up again by id, since it may have been closed while the menu was open. In that
    // case nothing is selected, but the menu still goes away.
    void EntryActivated(int32_t childCode) override {
        ChatClient::IContext* chat = ChatClientContext();
        if (ChatClient::ITab* tab = chat ? chat->FindTab(static_cast<uint32_t>(childCode)) : nullptr)
            tab->Select();
        // The bar hears of this as a destroyed notice and enables the overflow button again. It
        // comes last because it ends this menu's own frame.
        FrameDestroy(ThisFrame());
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) { ChatMenuFrameMessage(ThisFrame(), msgId, p1); }
    int32_t NativeSize(FrameParam p1) { return ChatMenuNativeSize(ThisFrame(), p1); }
};

// Lays out rows of two equal columns. The ids come in pairs, label then control, and the first
// zero label ends the list. On return the caller's margins start below the last row, ready for
// whatever follows.
void ChatColumnLayout(RectF* margins, const FrameId (&frameId)[CHAT_COLUMN_IDS], float gap, float spacing) {
    ASSERTMSG(margins, "margins");
    if (!margins)
        return;
    // Each pair has to be complete or entirely zero, the first pair must exist, and no pair may
    // follow an empty one, as the loop below would stop at the gap.
    for (uint32_t i = 0; i < CHAT_COLUMN_IDS; i += 2)
        ASSERTMSG(!frameId[i] == !frameId[i + 1], "!frameId[i] == !frameId[i+1]");
    ASSERTMSG(frameId[0], "frameId[0]");
    for (uint32_t i = 2; i < CHAT_COLUMN_IDS; i += 2)
        ASSERTMSG(!frameId[i] || frameId[i - 2], "!frameId[i] || frameId[i-2]");
    // With margins from 5 to 345 and a gap of 5, half is (340 - 5) / 2 = 167.5, so the left column
    // runs from 5 to 172.5 and the right one from 177.5 to 345.
    const float half = (margins->x1 - margins->x0 - gap) / 2.0f;
    RectF left = {margins->x0, margins->y0, margins->x0 + half, margins->y1};
    RectF right = {margins->x1 - half, margins->y0, margins->x1, margins->y1};
    for (uint32_t i = 0; i < CHAT_COLUMN_IDS && frameId[i]; i += 2) {
        FrameMarginsParams label = {};
        FrameMarginsParams control = {};
        FramePlaceInMargins(frameId[i], 0x30, &left, &label);
        FramePlaceInMargins(frameId[i + 1], 0x30, &right, &control);
        // The taller of the two sets the row height, so the next label and control start level.
        // Heights of 16 and 22 with a spacing of 5 move all three rectangles on by 27.
        const float row = std::max(label.placedHeight, control.placedHeight) + spacing;
        for (RectF* rect : {margins, &left, &right})
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, rect, row);
    }
}

//============================================================================
// Main options menu
//============================================================================

class IMainOptionsMenu {
protected:
    ~IMainOptionsMenu() = default;
};

// Children 0 and 1 are the text size label and list, 2 and 3 the same for the filter level, 4 the
// timestamp checkbox and 5 the channel name checkbox. Create, Layout, FrameMessage and NativeSize
// all rely on these codes. The menu keeps no settings itself: it reads them from the chat context
// when created and writes each change back.
class CMainOptionsMenu final : public TFrame<CMainOptionsMenu, IMainOptionsMenu>,
                               public ChatClient::IContextNotify,
                               public Ui::CTextNotifyNone {
public:
    void Create(const FrameParam*);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam);
    int32_t NativeSize(FrameParam p1);


private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Layout(const RectF& content);
};

void CMainOptionsMenu::Create(const FrameParam*) {
    ChatClient::IContext* chat = ChatClientContext();
    FrameMouseEnable(ThisFrame(), 23);
    const FrameId sizeLabel = FrameCreate(ThisFrame(), 0xB0, 0, CtlTextProc, static_cast<ICtlTextNotify*>(this));
    CtlTextSetRawText(sizeLabel, u"Text Size");
    const FrameId sizes = FrameCreate(ThisFrame(), 0x30, 1, CtlDropListBasicProc, 0);
    const uint32_t sizeTexts[] = {185287, 185288, 185289};
    // The entry code is the setting's value: FrameMessage hands the selected code unchanged to
    // SetTextSize. The filter list below works the same way with SetFilterLevel.
    for (int32_t i = 0; i < 3; ++i)
        CtlDropListAddEntry(sizes, i, TextEncodeId(sizeTexts[i]));
    // A stored value outside 0 to 2 has no entry, so the list is then left without a selection.
    if (chat && chat->GetTextSize() < 3)
        FrameSendMsg(sizes, CTL_DROP_LIST_MSG_SELECT, chat->GetTextSize(), 0);
    const FrameId filterLabel = FrameCreate(ThisFrame(), 0xB0, 2, CtlTextProc, static_cast<ICtlTextNotify*>(this));
    CtlTextSetText(filterLabel, TextEncodeId(47719));
    const FrameId filters = FrameCreate(ThisFrame(), 0x30, 3, CtlDropListBasicProc, 0);
    const uint32_t filterTexts[] = {46825, 46347, 47427};
    for (int32_t i = 0; i < 3; ++i)
        CtlDropListAddEntry(filters, i, TextEncodeId(filterTexts[i]));
    if (chat && chat->GetFilterLevel() < 3)
        FrameSendMsg(filters, CTL_DROP_LIST_MSG_SELECT, chat->GetFilterLevel(), 0);
    const FrameId stamps = FrameCreate(ThisFrame(), 0x430, 4, CtlBtnStandardProc, 0);
    FrameSendMsg(stamps, CTL_BTN_MSG_SET_LABEL, TextEncodeId(185887), 0);
    // Without a chat context the box starts unchecked.
    FrameSendMsg(stamps, CTL_BTN_MSG_SET_CHECKED, chat && chat->GetOption2() ? 1 : 0, 0);
    const FrameId names = FrameCreate(ThisFrame(), 0x430, 5, CtlBtnStandardProc, 0);
    FrameSendMsg(names, CTL_BTN_MSG_SET_LABEL, TextEncodeId(185888), 0);
    FrameSendMsg(names, CTL_BTN_MSG_SET_CHECKED, chat && chat->GetOption3() ? 1 : 0, 0);
}

void CMainOptionsMenu::Layout(const RectF& content) {
    RectF margins = content;
    UiMarginsInset(&margins, 5.0f, 5.0f, 5.0f, 5.0f);
    // Entries after the four named here are zero, which is what ends the column layout. The two
    // checkboxes are placed afterwards in the margins it leaves.
    const FrameId pairs[CHAT_COLUMN_IDS] = {Child(0), Child(1), Child(2), Child(3)};
    ChatColumnLayout(&margins, pairs, 5.0f, 5.0f);
    FramePlaceInMargins(Child(4), 0x114, &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 5.0f);
    FramePlaceInMargins(Child(5), 0x114, &margins, nullptr);
}

void CMainOptionsMenu::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            ChatMenuDrawBackground(ThisFrame(), {0.0f, 0.0f, rec->width, rec->height});
        return;
    }
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(rec->content);
        return;
    }
    const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
    ChatClient::IContext* chat = ChatClientContext();
    if (msgId != FRAME_MSG_CHILD_NOTIFY || !rec || !chat)
        return;
    switch (rec->childCode) {
        case 1:
        case 3:
            if (rec->notifyId == CTL_DROP_LIST_NOTIFY_SELECTION) {
                // Starts at -1 so that a list without a selection changes nothing.
                int32_t code = -1;
                if (CtlDropListGetSelection(rec->childId, &code) && code >= 0) {
                    if (rec->childCode == 1)
                        chat->SetTextSize(static_cast<uint32_t>(code));
                    else
                        chat->SetFilterLevel(static_cast<uint32_t>(code));
                }
            }
            break;
        case 4:
        case 5:
            if (rec->notifyId == CTL_BTN_NOTIFY_CHECKED || rec->notifyId == CTL_BTN_NOTIFY_UNCHECKED) {
                const bool on = rec->notifyId == CTL_BTN_NOTIFY_CHECKED;
                if (rec->childCode == 4)
                    chat->SetOption2(on);
                else
                    chat->SetOption3(on);
            }
            break;
        default:
            break;
    }
}

// The height holds five gaps of 5: above the first row, after each of the two rows, between the
// checkboxes and at the bottom. Labels of 80 beside controls of 120 need 80 + 5 + 120 + 10 = 215,
// which the minimum raises to 350.
int32_t CMainOptionsMenu::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    Vec2 size[6];
    for (int32_t i = 0; i < 6; ++i)
        size[i] = FrameGetNativeSize(Child(i));
    const float labels = std::max(size[0].x, size[2].x);
    const float controls = std::max(size[1].x, size[3].x);
    const float width = std::max({labels + 5.0f + controls, size[4].x, size[5].x}) + 10.0f;
    const float height = std::max(size[0].y, size[1].y) + std::max(size[2].y, size[3].y) + size[4].y + size[5].y +
                         5.0f * 5.0f;
    *rec->nativeSize = {std::max(width, 350.0f), height};
    return 0;
}

//============================================================================
// Tab frame
//============================================================================

class ITabFrame {
public:
    virtual void SetTab(ChatClient::ITab* tab) = 0;
    virtual void OpenOptions() = 0;

protected:
    ~ITabFrame() = default;
};

// One tab of the bar: child 0 is the name, 1 the close button, 2 the options button and 3 the
// options menu while it is open. The bar gives it its tab right after creation. The frame paints
// only the unselected look, because the bar itself draws what lies behind the selected tab.
class CTab final : public TFrame<CTab, ITabFrame>, public ChatClient::IContextNotify {
public:
    // Registers before any tab is set, so the notice handlers have to cope with a null m_tab; they
    // compare against it or leave the check to Update.
    CTab() {
        if ((m_chat = ChatClientContext()))
            m_chat->AddNotify(this);
    }
    ~CTab() {
        if (m_chat)
            m_chat->RemoveNotify(this);
    }
    void Create(const FrameParam*);
    // Takes back the hover registration made in Create.
    void Teardown() { FrameUnregisterMsg(ThisFrame(), FRAME_MSG_HOVER_CHANGED); }
    void SetTab(ChatClient::ITab* tab) override;
    void OpenOptions() override;
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam);
    int32_t NativeSize(FrameParam p1);

    // Recolours the name orange while an alert is new and white otherwise.
    void TabAlertChanged(ChatClient::ITab* tab, bool, bool newAlert) override {
        if (tab == m_tab)
            SetTextColour(Child(0), newAlert ? 0xFFFF4000u : 0xFFFFFFFFu);
    }
    // Adding or removing another tab matters here too, because the close button depends on whether
    // this is the only one.
    void TabRemoved(ChatClient::ITab*) override { Update(); }
    void TabAdded(ChatClient::ITab*) override { Update(); }
    // Both the tab that lost the selection and the one that gained it have to refresh their
    // buttons and background.
    void TabSelected(ChatClient::ITab* oldTab, ChatClient::ITab* newTab) override {
        if (m_tab && (oldTab == m_tab || newTab == m_tab))
            Update();
    }
    void TabRenamed(ChatClient::ITab* tab) override {
        if (tab == m_tab)
            CtlTextSetText(Child(0), tab->GetName());
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Update();

    ChatClient::ITab* m_tab = nullptr;
    ChatClient::IContext* m_chat = nullptr;
    bool m_hover = false;
};

void CTab::Create(const FrameParam*) {
    FrameMouseEnable(ThisFrame(), 17);
    IconButton(ThisFrame(), 2, 465003, 465004, 185290);
    const FrameId name = FrameCreate(ThisFrame(), 0x30, 0, CtlTextProc, 0);
    CtlTextSetText(name, TextEncodeId(49800));
    IconButton(ThisFrame(), 1, 110343, 110344, 0);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_HOVER_CHANGED);
}

// Until this runs the frame shows the placeholder text from Create. The colour is set only for an
// alert that is already pending; later changes arrive through TabAlertChanged.
void CTab::SetTab(ChatClient::ITab* tab) {
    m_tab = tab;
    if (!tab)
        return;
    CtlTextSetText(Child(0), tab->GetName());
    Update();
    if (tab->HasAlert())
        SetTextColour(Child(0), 0xFFFF4000u);
}

void CTab::Update() {
    if (!m_tab || !m_chat)
        return;
    const bool selected = m_tab->IsSelected();
    // The close button shows when exactly one side is true. With three tabs the selected one gives
    // true != false and shows it, while the others give false != false and hide it. A lone
    // selected tab gives true != true and hides it.
    FrameShow(Child(1), selected != (m_chat->GetTabCount() == 1));
    FrameShow(Child(2), selected);
    FrameInvalidateContent(ThisFrame());
}

// Replaces any open menu, since child code 3 can hold only one. The options button is disabled
// after the old menu is destroyed, because the destroyed notice enables it again. The bar also
// calls this for a newly added tab.
void CTab::OpenOptions() {
    DestroyChild(ThisFrame(), 3);
    const FrameId menu = FrameCreate(ThisFrame(), 0x95, 3, &CTabOptionMenu::Proc, static_cast<ITabFrame*>(this));
    FrameSetZOrder(menu, MENU_ORDER);
    if (ITabOptionMenu* options = static_cast<ITabOptionMenu*>(FrameGetObject(menu)))
        options->SetTab(m_tab);
    FrameEnable(Child(2), false);
    // The menu gets its position in the layout pass, next to the options icon.
    FrameInvalidateLayout(ThisFrame());
}

void CTab::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && m_tab) {
                // Button 0 selects and button 1 closes. Closing can end in the bar's TabRemoved,
                // which destroys this frame, so no member may be used after the call. The same
                // holds for the close button below.
                if (mouse->button == 0)
                    m_tab->Select();
                else if (mouse->button == 1)
                    m_tab->Close();
            }
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>(); rec && m_tab) {
                if (rec->childCode == 1 && rec->notifyId == FRAME_NOTIFY_EX)
                    m_tab->Close();
                else if (rec->childCode == 2 && rec->notifyId == FRAME_NOTIFY_EX)
                    OpenOptions();
                else if (rec->childCode == 3 && rec->notifyId == FRAME_NOTIFY_DESTROYED)
                    FrameEnable(Child(2), true);
            }
            break;
        case FRAME_MSG_HOVER_CHANGED:
            if (const FrameHoverMsg* hover = p1.As<const FrameHoverMsg>()) {
                // Counts the frame's descendants as well, so the hover look stays while the
                // pointer is over the close button. A null new focus means it has left.
                m_hover = hover->newFocus &&
                          (hover->newFocus == ThisFrame() || FrameIsAncestor(ThisFrame(), hover->newFocus));
                FrameInvalidateContent(ThisFrame());
            }
            break;
        case FRAME_MSG_BUILD_CONTENT:
            // The selected tab adds no content of its own, which leaves the bar's window
            // background visible beneath it.
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
                rec && m_tab && !m_tab->IsSelected()) {
                wchar path[FILE_ID_PATH_CHARS];
                if (!FileMakeIdPath(m_hover ? 110340 : 110339, path))
                    break;
                // GetMaterial hands over a reference, released below once the content has been
                // added. A missing material just leaves the tab without a background.
                if (CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED)) {
                    FrameContentParams params;
                    params.Init();
                    params.SetLayer(0);
                    params.SetMaterial(material, {16.0f, 16.0f});
                    params.SetModelRect({0.0f, 0.0f, rec->width, rec->height});
                    UiCommonDrawNineSlice(ThisFrame(), params, 4.0f, 4.0f);
                    RefCountPtrRelease(material);
                }
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                UiMarginsInset(&margins, 5.0f, 5.0f, 1.0f, 1.0f);
                FrameMarginsParams icon = {};
                icon.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
                icon.width = icon.height = 16.0f;
                // The options icon is placed first because the menu position comes from its
                // resulting coordinates, which the call writes back into the parameters.
                FramePlaceInMargins(Child(2), 0x94, &margins, &icon);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 1.0f);
                if (const FrameId menu = Child(3))
                    ContextMenuPlaceAt(menu, {icon.placedX, icon.placedY});
                // The name is placed in a copy, so its placement cannot alter the margins used for
                // the close button.
                RectF name = margins;
                FramePlaceInMargins(Child(0), 0x14, &name, nullptr);
                FrameMarginsParams close = {};
                close.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
                close.width = close.height = 15.0f;
                FramePlaceInMargins(Child(1), 0x18, &margins, &close);
            }
            break;
        default:
            break;
    }
}

// The width has room for the 16 unit options icon and 10 units of spacing. A name of 50 by 14 with
// a close button of 15 by 15 gives 50 + 15 + 16 + 10 = 91 wide and 15 + 2 = 17 high.
// CTabBar::Layout uses this width to decide which tabs fit.
int32_t CTab::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    const Vec2 name = FrameGetNativeSize(Child(0));
    const Vec2 close = FrameGetNativeSize(Child(1));
    *rec->nativeSize = {name.x + close.x + 16.0f + 10.0f, std::max(name.y, std::max(close.y, 15.0f)) + 2.0f};
    return 0;
}

//============================================================================
// Tab bar
//============================================================================

class ITabBar {
protected:
    ~ITabBar() = default;
};

// Keeps one child frame per chat tab, found again by its code rather than held in a list. The chat
// context is the source of truth: the buttons ask it for a change, and frames are added or
// destroyed when its notices come back. Layout decides which tabs are visible, and BuildContent
// then reads the placed frames to draw the bar around the selected tab, so it depends on the
// layout having run.
class CTabBar final : public TFrame<CTabBar, ITabBar>, public ChatClient::IContextNotify {
public:
    // The first two codes lie below TAB_CODE_BASE and the rest far above it, which leaves the
    // range between for tabs.
    enum : int32_t {
        CHILD_OPTIONS = 0,
        CHILD_OPTIONS_MENU = 1,
        CHILD_OVERFLOW = 100003,
        CHILD_SELECT_MENU = 100004,
        CHILD_NEW_TAB = 100005,
    };

    CTabBar() {
        if ((m_chat = ChatClientContext()))
            m_chat->AddNotify(this);
    }
    ~CTabBar() {
        if (m_chat)
            m_chat->RemoveNotify(this);
    }
    void Create(const FrameParam*);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam);
    int32_t NativeSize(FrameParam p1);

    void TabRemoved(ChatClient::ITab* tab) override {
        DestroyChild(ThisFrame(), static_cast<int32_t>(TabCode(tab)));
        UpdateButtons();
        FrameInvalidateLayout(ThisFrame());
    }
    // A new tab opens its options menu at once so that it can be named. Tabs that already exist
    // when the bar is built go through AddTab alone and open no menu.
    void TabAdded(ChatClient::ITab* tab) override {
        if (ITabFrame* frame = AddTab(tab))
            frame->OpenOptions();
        UpdateButtons();
    }
    // The layout depends on the selection because the selected tab is kept visible and placed
    // larger, and the painted bar leaves its opening there.
    void TabSelected(ChatClient::ITab*, ChatClient::ITab*) override {
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidateContent(ThisFrame());
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    ITabFrame* AddTab(ChatClient::ITab* tab);
    void UpdateButtons();
    void Layout(const RectF& content);
    void BuildContent(const FrameBuildContentRec& rec);

    ChatClient::IContext* m_chat = nullptr;
};

// Returns null if the frame has no object, so callers have to check the result before they use it.
ITabFrame* CTabBar::AddTab(ChatClient::ITab* tab) {
    const FrameId frame = FrameCreate(ThisFrame(), 0xB0, static_cast<int32_t>(TabCode(tab)), &CTab::Proc,
                                      static_cast<ITabBar*>(this));
    ITabFrame* object = static_cast<ITabFrame*>(FrameGetObject(frame));
    if (object)
        object->SetTab(tab);
    FrameInvalidateLayout(ThisFrame());
    return object;
}

void CTabBar::Create(const FrameParam*) {
    IconButton(ThisFrame(), CHILD_OPTIONS, 110345, 110346, 185291);
    IconButton(ThisFrame(), CHILD_OVERFLOW, 110347, 110348, 46985);
    const uint32_t count = m_chat ? m_chat->GetTabCount() : 0;
    for (uint32_t index = 0; index < count; ++index)
        AddTab(m_chat->GetTab(index));
    IconButton(ThisFrame(), CHILD_NEW_TAB, 110337, 110338, 185889);
    UpdateButtons();
}

// Sets only whether the buttons respond. Whether the overflow button is visible is decided in
// Layout, when tabs are dropped.
void CTabBar::UpdateButtons() {
    const uint32_t count = m_chat ? m_chat->GetTabCount() : 0;
    FrameEnable(Child(CHILD_OVERFLOW), count >= 1);
    FrameEnable(Child(CHILD_NEW_TAB), count < TABS_MAX);
}

// Measures the tabs, hides those that do not fit, then places everything from left to right:
// options button, tabs, overflow button if needed, new-tab button. Open menus are positioned after
// the button they belong to.
void CTabBar::Layout(const RectF& content) {
    RectF margins = content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 3.0f);
    // The height left after the 3 units at the bottom are taken off is also the side of the square
    // buttons.
    const float h = margins.y1 - margins.y0;
    struct Listed {
        FrameId frame;
        float width;
        bool selected;
    };
    std::vector<Listed> listed;
    float total = 0.0f;
    const uint32_t count = m_chat ? m_chat->GetTabCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        ChatClient::ITab* tab = m_chat->GetTab(index);
        const FrameId frame = Child(static_cast<int32_t>(TabCode(tab)));
        // The context may already list a tab whose frame has not been created yet.
        if (!frame)
            continue;
        const float width = FrameGetNativeSize(frame).x;
        listed.push_back({frame, width, tab->IsSelected()});
        total += width + 2.0f;
    }
    // Keeps back two button squares and one gap. A bar 300 wide with h = 24 leaves 300 - 50 = 250,
    // so three tabs of 90, counted as 92 each with their gap, make 276 and one has to go; the
    // remaining two need 184 and fit.
    const float room = (content.x1 - content.x0) - (2.0f * h + 2.0f);
    bool dropped = false;
    while (listed.size() > 1 && total > room) {
        // Drops from the end, unless the selected tab is last; then the first one goes instead.
        // With A, B and C and C selected, A is hidden first. At least one tab stays listed, even
        // if it is wider than the room.
        const auto drop = listed.back().selected ? listed.begin() : listed.end() - 1;
        total -= drop->width + 2.0f;
        FrameShow(drop->frame, false);
        // Has to follow the uses of the width and frame above, because erasing invalidates the
        // iterator.
        listed.erase(drop);
        dropped = true;
    }
    FrameShow(Child(CHILD_OVERFLOW), dropped);
    FrameMarginsParams square = {};
    square.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
    square.width = square.height = h;
    FramePlaceInMargins(Child(CHILD_OPTIONS), 0x85, &margins, &square);
    for (const Listed& tab : listed) {
        // Shows the tab again in case an earlier, narrower layout had hidden it.
        FrameShow(tab.frame, true);
        // The selected tab reaches 3 units further at the y0 edge. The margin is put back right
        // after, so the neighbouring tabs and the buttons keep the height h.
        if (tab.selected)
            margins.y0 -= 3.0f;
        FramePlaceInMargins(tab.frame, 0xC4, &margins, nullptr);
        if (tab.selected)
            margins.y0 += 3.0f;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 2.0f);
    }
    // The overflow button takes up space only when tabs were dropped, and its menu opens at the
    // position just calculated.
    if (dropped) {
        FrameMarginsParams overflow = square;
        FramePlaceInMargins(Child(CHILD_OVERFLOW), 0x85, &margins, &overflow);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 2.0f);
        if (const FrameId menu = Child(CHILD_SELECT_MENU))
            ContextMenuPlaceAt(menu, {overflow.placedX, overflow.placedY});
    }
    FrameMarginsParams add = square;
    FramePlaceInMargins(Child(CHILD_NEW_TAB), 0x85, &margins, &add);
    // Uses the button's position after it was placed above, so an open menu moves along with it.
    if (const FrameId menu = Child(CHILD_OPTIONS_MENU))
        ContextMenuPlaceAt(menu, FrameGetPosition(Child(CHILD_OPTIONS)));
    // The painted opening follows the selected tab's frame, which may just have moved or been
    // hidden.
    FrameInvalidateContent(ThisFrame());
}

// Computes the bar's quads without drawing, so it needs no frame. The tab argument holds the left
// and right edge of the selected tab within the bar, or is null; at is the bar's position in its
// parent. Returns how many quads were filled: at most seven, made up of one background, two caps
// and two quads for each side of the tab, so the array has to hold at least that many.
uint32_t ChatTabBarQuads(float w, float h, Vec2 at, const float* tab, TabBarQuad (&out)[TAB_BAR_QUADS]) {
    uint32_t n = 0;
    // Without a tab both edges equal w: the first stretch then covers the whole bar and the second
    // is empty, giving two quads.
    const float r = tab ? tab[0] : w;
    const float s = tab ? tab[1] : w;
    if (tab) {
        // The window's background continues under the tab: the same texels
        // at the same place in the parent, through the mask.
        out[n++] = {ART_BACKGROUND,
                    ART_MASK,
                    TAB_HIGHLIGHT_SHADER,
                    0,
                    {r, 0.0f, s, h},
                    {(at.x + r) / 512.0f, at.y / 512.0f, (at.x + s) / 512.0f, (at.y + h) / 512.0f},
                    {0.0f, 0.0f, 1.0f, 1.0f},
                    {512.0f, 512.0f},
                    {512.0f, 64.0f}};
        // One cap for each edge of the tab, drawn on layer 1 above the background. For a tab from
        // 100 to 190 the rectangles before rotation run from 59 to 99 and from 149 to 189.
        for (const float end : {r - 1.0f, s - 1.0f}) {
            TabBarQuad& cap = out[n++];
            cap = {ART_CAP, 0, UI_SHADER_TEXTURED, 1, {end - CAP_WIDTH, 0.0f, end, h}, {0.0f, 0.0f, 1.0f, 1.0f},
                   {}, {CAP_ART_SIZE, CAP_ART_SIZE}, {}};
            // Set after the assignment above, which would otherwise reset rotation and centre to
            // zero. BuildContent applies a rotation only when the angle is not zero.
            cap.rotation = QUARTER_TURN_CLOCKWISE;
            cap.centre = {CAP_WIDTH, h / 2.0f};
        }
    }
    // The bar is drawn to the left and right of the tab. A width of 600 with the tab from 100 to
    // 190 gives the stretches 0 to 100 and 190 to 600.
    const float stretches[2][2] = {{0.0f, r}, {s, w}};
    for (const auto& stretch : stretches) {
        // Leaves out a side with no width, such as the left one when the tab starts at 0.
        if (stretch[1] <= stretch[0])
            continue;
        // Texture coordinates follow the position in the bar, one texel per unit, so the pattern
        // on the right continues as if the tab did not interrupt it. A stretch from 190 to 600
        // uses about 0.37 to 1.17.
        const float u0 = stretch[0] / 512.0f;
        const float u1 = stretch[1] / 512.0f;
        // The strip is 42 units high and shows texel rows 16 to 58 of 64, so it is not stretched
        // vertically either. The edge below is 16 high, lies across y = 0 and is drawn one layer
        // above.
        out[n++] = {ART_BAR, 0, UI_SHADER_TEXTURED, 0, {stretch[0], 0.0f, stretch[1], 42.0f},
                    {u0, 16.0f / 64.0f, u1, 58.0f / 64.0f}, {}, {512.0f, 64.0f}, {}};
        out[n++] = {ART_EDGE, 0, UI_SHADER_TEXTURED, 1, {stretch[0], -8.0f, stretch[1], 8.0f},
                    {u0, 0.0f, u1, 1.0f}, {}, {512.0f, 16.0f}, {}};
    }
    return n;
}

void CTabBar::BuildContent(const FrameBuildContentRec& rec) {
    float tab[2] = {};
    bool selected = false;
    // A selected tab that has no frame or is hidden counts as none, and the bar is then drawn
    // without an opening.
    if (ChatClient::ITab* current = m_chat ? m_chat->GetSelectedTab() : nullptr) {
        if (const FrameId frame = Child(static_cast<int32_t>(TabCode(current))); frame && FrameIsShown(frame)) {
            tab[0] = FrameGetPosition(frame).x;
            tab[1] = tab[0] + FrameGetSize(frame).x;
            selected = true;
        }
    }
    TabBarQuad quads[TAB_BAR_QUADS];
    const uint32_t count =
        ChatTabBarQuads(rec.width, rec.height, FrameGetPosition(ThisFrame()), selected ? tab : nullptr, quads);
    for (uint32_t i = 0; i < count; ++i) {
        const TabBarQuad& q = quads[i];
        wchar path0[FILE_ID_PATH_CHARS];
        wchar path1[FILE_ID_PATH_CHARS];
        // A quad without a second file leaves path1 unfilled, and nothing below reads it in that
        // case. A quad whose path or material cannot be had is skipped and the others are still
        // drawn.
        if (!FileMakeIdPath(q.file0, path0) || (q.file1 && !FileMakeIdPath(q.file1, path1)))
            continue;
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        CIGrMaterial* material = q.file1 ? cache->GetMaterial(path0, path1, q.shader) : cache->GetMaterial(path0, q.shader);
        if (!material)
            continue;
        FrameContentParams params;
        params.Init();
        params.SetLayer(q.layer);
        params.SetMaterial(material, q.art0);
        params.SetModelRect(q.rect);
        params.SetTextureRectAt(0, q.tex0, q.art0);
        if (q.file1)
            params.SetTextureRectAt(1, q.tex1, q.art1);
        if (q.rotation != 0.0f)
            params.SetRotationCenter(q.rotation, q.centre);
        FrameAddContent(ThisFrame(), params);
        // Gives back the reference from GetMaterial, needed once for each quad that reached this
        // point.
        RefCountPtrRelease(material);
    }
}

void CTabBar::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->content);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        // Both menu buttons work alike: a click removes an older menu, creates a new one and
        // disables the button, and the menu's destroyed notice enables it again. The disabling has
        // to come after the removal, since that notice would undo it.
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            if (!rec)
                break;
            if (rec->childCode == CHILD_OPTIONS && rec->notifyId == FRAME_NOTIFY_EX) {
                DestroyChild(ThisFrame(), CHILD_OPTIONS_MENU);
                const FrameId menu = FrameCreate(ThisFrame(), 0x95, CHILD_OPTIONS_MENU, &CMainOptionsMenu::Proc, 0);
                FrameSetZOrder(menu, MENU_ORDER);
                FrameEnable(rec->childId, false);
                // The new menu has no position until Layout places it at the button.
                FrameInvalidateLayout(ThisFrame());
            } else if (rec->childCode == CHILD_OPTIONS_MENU && rec->notifyId == FRAME_NOTIFY_DESTROYED) {
                FrameEnable(Child(CHILD_OPTIONS), true);
            } else if (rec->childCode == CHILD_OVERFLOW && rec->notifyId == FRAME_NOTIFY_EX) {
                DestroyChild(ThisFrame(), CHILD_SELECT_MENU);
                const FrameId menu = FrameCreate(ThisFrame(), 0x95, CHILD_SELECT_MENU, &CSelectMenu::Proc, 0);
                FrameSetZOrder(menu, MENU_ORDER);
                FrameEnable(rec->childId, false);
                FrameInvalidateLayout(ThisFrame());
            } else if (rec->childCode == CHILD_SELECT_MENU && rec->notifyId == FRAME_NOTIFY_DESTROYED) {
                FrameEnable(Child(CHILD_OVERFLOW), true);
            } else if (rec->childCode == CHILD_NEW_TAB && rec->notifyId == FRAME_NOTIFY_EX && m_chat) {
                // Creates no frame here: the new tab's frame is made when the context reports it
                // through TabAdded.
                m_chat->CreateTab();
            }
            break;
        }
        default:
            break;
    }
}

// Asks for enough width to show every tab, with three squares for the buttons and a gap of 2 for
// each tab plus two more. Two tabs of 90 by 17 give 180 + 51 + 8 = 239 wide and 20 + 3 = 23 high,
// the 3 being what Layout takes off at the bottom.
int32_t CTabBar::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    float w = 0.0f;
    float h = 0.0f;
    const uint32_t count = m_chat ? m_chat->GetTabCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        if (const FrameId frame = Child(static_cast<int32_t>(TabCode(m_chat->GetTab(index))))) {
            const Vec2 size = FrameGetNativeSize(frame);
            w += size.x;
            h = std::max(h, size.y);
        }
    }
    *rec->nativeSize = {w + 3.0f * h + 2.0f * static_cast<float>(count + 2), std::max(h, 20.0f) + 3.0f};
    return 0;
}

}  // namespace Ui::Chat

// CTabBar is defined only in this source, so other code creates the bar through this function.
int32_t UiChatTabBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Chat::CTabBar::Proc(hdr, p1, p2);
}
