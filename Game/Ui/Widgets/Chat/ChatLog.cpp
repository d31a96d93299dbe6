// A log of the chat window: the lines of every channel the shown tab shows,
// in time order, at most 200. The active log scrolls; the passive log's
// lines fade out 45 to 65 seconds after they were written. A click on a
// player's name in a line whispers (left) or opens the user menu (right).

#include "Game/Ui/Widgets/Chat/ChatWidgets.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Controls/CtlTextDataLink.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Ui::Chat {

namespace {

// Builds a scrolling or a fading list of chat lines, with one frame per line, chosen by the log's
// passive style. SetTab and most option changes lead to Rebuild, which merges the tab's channels
// by time and passes each line to AddEntry; new lines later go straight to AddEntry. Entries send
// link clicks and their own destruction up through the list, and the log receives both as item
// notices in FrameMessage. The entry count is shared state that relies on those destruction
// notices, so every way of removing an entry must raise one.
constexpr int32_t LOG_CHILD_LIST = 0;
constexpr int32_t LOG_CHILD_USER_MENU = 1;
constexpr int32_t ENTRY_CHILD_TEXT = 0;
constexpr uint32_t ENTRY_NOTIFY_DESTROYED = 7;
// Comes from the entry's text child. The entry relays only ids above FRAME_NOTIFY_DESTROYED, so an
// id at or below that never reaches the log.
constexpr uint32_t ITEM_NOTIFY_LINK = 3;
constexpr uint32_t LINK_KIND_USER = 7;
constexpr float FADE_START = 45.0f;
constexpr float FADE_SECONDS = 20.0f;

}  // namespace

//============================================================================
// Entry
//============================================================================

class CLogEntry final : public TFrame<CLogEntry, ILogEntry> {
public:
    void Create(const FrameParam*) {
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        const FrameId text = FrameCreate(ThisFrame(), 0x128, ENTRY_CHILD_TEXT, CtlTextDataLinkProc, 0);
        ChatClient::IContext* chat = ChatClientContext();
        if (ICtlTextDataLink* link = static_cast<ICtlTextDataLink*>(FrameGetObject(text)))
            link->SetTextStyle(ChatTextStyleForSize(chat ? chat->GetTextSize() : 0));
        // Only entries with the keep-hidden style, which AddEntry gives to those of a passive log,
        // go on receiving advance messages. Others never run Advance, so they neither fade nor
        // remove themselves.
        if (!FrameTestStyles(ThisFrame(), CTL_FRAME_LIST_STYLE_KEEP_HIDDEN))
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }
    // The notice lets the log lower its count however the entry goes: by fading out, by eviction
    // at the limit or by a list clear.
    void Teardown() {
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        FrameNotifyParent(ThisFrame(), ENTRY_NOTIFY_DESTROYED, 0, nullptr);
    }

    void SetLine(const ChatClient::Line& line) override;
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // Control messages sent to the entry go on to its text child with the same id and parameters,
    // and are dropped if that child is gone.
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (const FrameId text = FrameGetChild(ThisFrame(), ENTRY_CHILD_TEXT))
            FrameSendMsg(text, hdr.msgId, p1, p2);
    }

private:
    void Advance();

    // System file time of the line, on the same clock Advance reads. While it is 0 the age is
    // enormous and the first Advance would destroy the entry, so AddEntry calls SetLine right
    // after creating the item.
    uint64_t m_time = 0;
};

// Text, style and colours are worked out once here and not refreshed later, so a change of option
// or text size needs new entries. The two colour getters depend on the line's display type;
// hovered links are always opaque white.
void CLogEntry::SetLine(const ChatClient::Line& line) {
    ChatClient::IContext* chat = ChatClientContext();
    const FrameId text = FrameGetChild(ThisFrame(), ENTRY_CHILD_TEXT);
    ICtlTextDataLink* link = static_cast<ICtlTextDataLink*>(FrameGetObject(text));
    if (link)
        link->SetTextStyle(ChatTextStyleForSize(chat ? chat->GetTextSize() : 0));
    TFArray<wchar> coded;
    if (ChatLogLineText(line, chat && chat->GetOption2(), chat && chat->GetOption3(), &coded) && link)
        link->SetText(coded.Ptr());
    const uint32_t colorB = ChatDisplayColorB(line.type);
    const uint32_t colorA = ChatDisplayColorA(line.type);
    const uint32_t white = 0xFFFFFFFFu;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &colorB, 0);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x10, 0);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_LINK_COLOR, &colorA, 0);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_LINK_HOVER_COLOR, &white, 0);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_LINK_FORMAT, 0x10, 0);
    m_time = line.time;
}

// Opacity falls along 1 - t², slowly at first and then faster. At an age of 55 seconds t is (55 -
// 45) / 20 = 0.5 and the opacity 0.75; at 65 it reaches 0, and past that the entry is destroyed.
void CLogEntry::Advance() {
    const uint64_t now = TimeGetSystemFileTime();
    // The times are unsigned, so a line stamped later than the current clock would wrap to a huge
    // age and vanish at once. It counts as age 0 instead.
    const double age = now > m_time ? double(now - m_time) / double(TIME_FILETIME_PER_SECOND) : 0.0;
    if (age <= FADE_START)
        return;
    if (age <= FADE_START + FADE_SECONDS) {
        const float t = static_cast<float>((age - FADE_START) / FADE_SECONDS);
        FrameSetOpacity(ThisFrame(), 1.0f - t * t);
        return;
    }
    // Must stay the last step, since the frame this object belongs to is being destroyed.
    FrameDestroy(ThisFrame());
}

void CLogEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_ADVANCE) {
        Advance();
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        // Relays the text child's own notices, such as link clicks, with value and data unchanged.
        // The basic frame notices stop here, so the log doesn't mistake the text's for the
        // entry's.
        if (rec && rec->notifyId > FRAME_NOTIFY_DESTROYED)
            FrameNotifyParent(ThisFrame(), rec->notifyId, rec->value, rec->data);
    }
}

// An entry is as large as its text measured in the space offered, so a wrapped line makes a taller
// entry. Without a record, an output pointer or a text child the size is left untouched.
int32_t CLogEntry::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    const FrameId text = FrameGetChild(ThisFrame(), ENTRY_CHILD_TEXT);
    if (rec && rec->nativeSize && text)
        *rec->nativeSize = FrameMeasureNativeSize(text, {rec->availableWidth, rec->availableHeight});
    return 0;
}

//============================================================================
// Log
//============================================================================

class CLog final : public TFrame<CLog, ILog>, public ChatClient::IContextNotify, public Ui::IUserMenuNotify {
public:
    // Registers for chat notices for the log's whole life. The context is kept so that the
    // destructor unregisters from the same one; it may be null, and then neither happens.
    CLog() {
        if ((m_chat = ChatClientContext()))
            m_chat->AddNotify(this);
    }
    ~CLog() {
        if (m_chat)
            m_chat->RemoveNotify(this);
    }

    void Create(const FrameParam*);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    // ILog
    void SetTab(ChatClient::ITab* tab) override {
        m_tab = tab;
        Rebuild();
    }
    float GetPageX() override;

    // ChatClient::IContextNotify
    void ChannelLineAdded(ChatClient::IChannel* channel, ChatClient::Line line) override;
    // Entries hold finished text, so changes to these options or the text size show only once
    // every entry is made again. This also moves an active log to its end.
    void Option3Changed(bool, bool) override { Rebuild(); }
    void TextSizeChanged(uint32_t, uint32_t) override { Rebuild(); }
    void Option2Changed(bool, bool) override { Rebuild(); }
    void TabChannelMaskChanged(ChatClient::ITab* tab, uint32_t, uint32_t) override {
        if (tab == m_tab)
            Rebuild();
    }
    // Drops the pointer to the removed tab before anything can use it again. Setting null still
    // runs Rebuild, which empties the list and stops there.
    void TabRemoved(ChatClient::ITab* tab) override {
        if (tab == m_tab)
            SetTab(nullptr);
    }

private:
    bool IsPassive() const { return FrameTestStyles(ThisFrame(), LOG_STYLE_PASSIVE) != 0; }
    FrameId View() const { return IsPassive() ? 0 : FrameGetChild(ThisFrame(), LOG_CHILD_LIST); }
    // The same child code names the list itself in a passive log and the scrolling view in an
    // active one, where the list is the view's page. Code that adds or clears entries must go
    // through here, and scrolling code through View, which is 0 for a passive log.
    FrameId List() const {
        const FrameId child = FrameGetChild(ThisFrame(), LOG_CHILD_LIST);
        return IsPassive() ? child : CtlViewGetPageFrameId(child);
    }
    void AddEntry(const ChatClient::Line& line);
    void Rebuild();
    void ScrollToEnd();
    void ItemNotify(const FrameNotifyRec& item);
    void Layout(const FrameLayoutRec& rec);

    // Raised by AddEntry and lowered in ItemNotify when an entry reports its destruction.
    uint32_t m_count = 0;
    int32_t m_nextKey = 1;
    ChatClient::IContext* m_chat = nullptr;
    ChatClient::ITab* m_tab = nullptr;
};

void CLog::Create(const FrameParam*) {
    if (IsPassive()) {
        const FrameId list = FrameCreate(ThisFrame(), 0x10, LOG_CHILD_LIST, CtlFrameListProc, 0);
        FrameSetPlacement(list, {0.0f, 0.0f}, FrameGetNativeSize(list));
    } else {
        const FrameId view = FrameCreate(ThisFrame(), 0x4908, LOG_CHILD_LIST, CtlViewSkinProc, 0);
        CtlViewSetPage(view, 0, CtlFrameListProc, 0);
    }
    Rebuild();
}

// The left edge of the list in the log's own coordinates. In an active log the page lies inside
// the view, so its origin goes through screen coordinates to take in the view's offset; a passive
// list is a direct child and its position is enough.
float CLog::GetPageX() {
    if (IsPassive())
        return FrameGetPosition(List()).x;
    const FrameId page = List();
    if (!page)
        return 0.0f;
    return FrameScreenToClient(ThisFrame(), FrameClientToScreen(page, {0.0f, 0.0f})).x;
}

void CLog::AddEntry(const ChatClient::Line& line) {
    const FrameId list = List();
    if (!list)
        return;
    // A line from the server without text is left out.
    if (!line.text || !*line.text) {
        LogPrintf(LOG_ERROR, "Chat line of display type %u without text left out", line.type);
        return;
    }
    bool removed = false;
    // At the limit the oldest entry goes first. Its destruction notice lowers the count by one and
    // the increment at the end restores it, so the count stays at the limit.
    if (m_count >= LOG_ENTRIES_MAX) {
        FrameId first = 0;
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &first, nullptr);
        ASSERTMSG(first, "firstFrameId");
        if (first) {
            FrameDestroy(first);
            removed = true;
        }
    }
    // Keys keep rising across rebuilds and are not reused, so a key names one entry for the log's
    // life. ItemNotify uses the key to find the clicked item's rect.
    const int32_t key = m_nextKey++;
    const FrameId item = CtlFrameListAddItem(list, IsPassive() ? uint32_t(CTL_FRAME_LIST_STYLE_KEEP_HIDDEN) : 0u, key,
                                             UiChatLogEntryProc, 0);
    if (ILogEntry* entry = static_cast<ILogEntry*>(FrameGetObject(item)))
        entry->SetLine(line);
    if (removed && !IsPassive()) {
        const FrameId view = View();
        const CtlViewScrollData data = CtlViewGetScrollData(view);
        // With max 1000 and page 300 the end is at position 700. A view already there is not moved
        // here, because FrameMessage keeps it at the end when the page size changes.
        if (data.position < data.max - static_cast<int32_t>(data.page)) {
            // The entry's height as the list lays it out, at the list's width.
            const RectF page = FrameGetRect(list);
            const float height = FrameMeasureNativeSize(item, {page.x1 - page.x0, 0.0f}).y;
            CtlViewScrollToY(view, data.position - static_cast<int32_t>(std::lround(height)), true);
        }
    }
    ++m_count;
}

// Appends the line without sorting, so it lands last whatever its time; only Rebuild puts lines in
// time order.
void CLog::ChannelLineAdded(ChatClient::IChannel* channel, ChatClient::Line line) {
    ChatClient::IContext* chat = ChatClientContext();
    if (m_tab && chat && chat->TabShowsChannel(m_tab, channel))
        AddEntry(line);
}

void CLog::Rebuild() {
    const FrameId list = List();
    if (list)
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
    // The clear must have destroyed every entry and delivered each notice by now. A failure here
    // means an entry left without reporting, or the count was raised without one.
    ASSERTMSG(m_count == 0, "m_count == 0");
    m_count = 0;
    if (!m_tab || !list)
        return;
    // Owns its text, so sorting and adding don't depend on how long the channel keeps the string
    // returned by GetLine.
    struct Copied {
        uint32_t type;
        uint64_t time;
        std::u16string text;
    };
    std::vector<Copied> lines;
    for (uint32_t index = 0;; ++index) {
        ChatClient::IChannel* channel = m_tab->GetChannel(index);
        if (!channel)
            break;
        const uint32_t count = channel->GetLineCount();
        // Takes only the newest lines of each channel. With a limit of 200, a channel of 230 lines
        // starts at index 30; the comparison keeps the unsigned subtraction from wrapping for
        // shorter ones.
        const uint32_t first = count > LOG_LINES_PER_CHANNEL ? count - LOG_LINES_PER_CHANNEL : 0;
        for (uint32_t at = first; at < count; ++at) {
            const ChatClient::Line line = channel->GetLine(at);
            lines.push_back({line.type, line.time, line.text ? std::u16string(line.text) : std::u16string()});
        }
    }
    // Stable, so lines with equal times keep their order within a channel, and between channels
    // follow the tab's channel order.
    std::stable_sort(lines.begin(), lines.end(), [](const Copied& a, const Copied& b) { return a.time < b.time; });
    // Drops the oldest of the merged lines up front, so AddEntry need not evict entries during a
    // rebuild.
    const size_t skip = lines.size() > LOG_ENTRIES_MAX ? lines.size() - LOG_ENTRIES_MAX : 0;
    for (size_t i = skip; i < lines.size(); ++i)
        AddEntry({lines[i].type, lines[i].time, lines[i].text.c_str()});
    ScrollToEnd();
}

void CLog::ScrollToEnd() {
    if (const FrameId view = View()) {
        const CtlViewScrollData data = CtlViewGetScrollData(view);
        // When the content is shorter than the page, max - page falls below min: with min 0, max
        // 100 and page 300 it gives -200, and the larger value, 0, is used. The cast keeps the
        // subtraction signed.
        CtlViewScrollToY(view, std::max(data.min, data.max - static_cast<int32_t>(data.page)), true);
    }
}

void CLog::ItemNotify(const FrameNotifyRec& item) {
    // Handled before the passive check because both kinds of log count their entries. Links, by
    // contrast, do nothing in a passive log.
    if (item.notifyId == ENTRY_NOTIFY_DESTROYED) {
        if (m_count)
            --m_count;
        return;
    }
    if (item.notifyId != ITEM_NOTIFY_LINK || IsPassive())
        return;
    DataLinkClient::IData* link = static_cast<DataLinkClient::IData*>(item.data);
    if (!link || link->GetType() != LINK_KIND_USER)
        return;
    const DataLinkClient::IDataUser* user = link->AsUser();
    if (!user)
        return;
    const uint32_t button = item.value;
    if (button == 0) {
        if (ChatClient::IContext* chat = ChatClientContext())
            chat->OpenWhisper(user->GetUserId(), user->GetUserName());
    } else if (button == 2) {
        // Only one user menu can exist under this child code, so one still open from an earlier
        // click goes first.
        DestroyChild(ThisFrame(), LOG_CHILD_USER_MENU);
        // The log has several base classes, so the cast picks the notify base before the pointer
        // loses its type as a create parameter.
        const FrameId menu = FrameCreate(ThisFrame(), 0x95, LOG_CHILD_USER_MENU, UiUserMenuProc,
                                         static_cast<Ui::IUserMenuNotify*>(this));
        RectF rect = {};
        CtlFrameListGetItemRect(&rect, List(), item.childCode);
        // The item's rect is on the screen.
        const RectF local = FrameRectToClient(ThisFrame(), rect);
        // Only the position matters here; the 1 by 1 size is temporary, as Layout gives the menu
        // its native size and keeps the position.
        FrameSetPlacement(menu, {local.x0, local.y0}, {1.0f, 1.0f});
        if (Ui::IUserMenu* target = static_cast<Ui::IUserMenu*>(FrameGetObject(menu)))
            target->SetTarget(user->GetUserId(), user->GetUserName());
    }
}

void CLog::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    if (IsPassive()) {
        float indent = 0.0f;
        if (ILogNotify* owner = static_cast<ILogNotify*>(GetNotify()))
            indent = owner->GetLogIndent(FrameGetChildCode(ThisFrame()));
        // The owner's indent counts only above 20: 12 becomes 20, 35 stays 35. With no owner the
        // indent is 20.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, std::max(indent, 20.0f));
        FramePlaceInMargins(List(), 0x21, &margins, nullptr);
    } else if (const FrameId view = View()) {
        FramePlaceInMargins(view, 0x60, &margins, nullptr);
    }
    if (const FrameId menu = FrameGetChild(ThisFrame(), LOG_CHILD_USER_MENU))
        FrameSetPlacement(menu, FrameGetPosition(menu), FrameGetNativeSize(menu));
}

void CLog::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
        return;
    }
    if (msgId != FRAME_MSG_CHILD_NOTIFY)
        return;
    const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
    if (!rec || rec->childCode != LOG_CHILD_LIST)
        return;
    // The notice is nested: the outer record comes from the list or view, and its data points to
    // the entry's own record, whose child code is the item's key.
    if (rec->notifyId == CTL_FRAME_LIST_NOTIFY_ITEM) {
        if (const FrameNotifyRec* item = static_cast<const FrameNotifyRec*>(rec->data))
            ItemNotify(*item);
    } else if (rec->notifyId == CTL_VIEW_NOTIFY_PAGE_SIZE && !IsPassive()) {
        const CtlViewPageSizeChanged* changed = static_cast<const CtlViewPageSizeChanged*>(rec->data);
        if (!changed)
            return;
        const CtlViewScrollData& before = changed->verticalBefore;
        // Judges by the state before the change, since new content has already moved the end. With
        // an old max of 1000 and page of 300, position 700 follows the new end, while a reader at
        // 500 is left in place. With no earlier scroll data it also goes to the end.
        if (!before.present || before.position >= before.max - static_cast<int32_t>(before.page))
            ScrollToEnd();
    }
}

}  // namespace Ui::Chat

int32_t UiChatLogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Chat::CLog::Proc(hdr, p1, p2);
}

// AddEntry passes this to the list as the frame procedure of each item, which is how an item's
// object comes to be an ILogEntry.
int32_t UiChatLogEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Chat::CLogEntry::Proc(hdr, p1, p2);
}
