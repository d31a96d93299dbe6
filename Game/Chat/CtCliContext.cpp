/*
 * Keeps the client's chat state: channels, tabs, the tab-to-channel links in m_edges, typed-text
 * history, options and saved layout. Portal callbacks, broadcasts and whispers are resolved to a
 * channel, encoded into a line and added there; tabs pick channels up through the links, and
 * registered listeners hear about changes. Static channels live in the m_channels slots, whispers
 * are also keyed by user id and custom channels by portal channel, so DestroyChannel has to clear
 * all of these indexes. Initialize must run before lines are added, and Reset empties the whispers
 * that the destructor expects to be gone. A tab is created at once, while its coded name arrives
 * later through a decode callback. The property slot creates and destroys the single context
 * object.
 */
#include "Game/Chat/CtCliInt.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Event/Event.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Chat/ChatPref.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Portal/PortalUtil.h"
#include "Game/Pref/PrefContext.h"
#include "Services/Packfile/PackFile.h"

namespace ChatClient {

namespace {

// Default layout: the first tab shows these, the second only combat.
constexpr uint32_t DEFAULT_TAB_MASK_0 = 0x7549;
// Shares no bit with DEFAULT_TAB_MASK_0 (0x7549 & 0x2 is 0), so the two default tabs start with
// separate masks.
constexpr uint32_t DEFAULT_TAB_MASK_1 = 0x2;
constexpr uint32_t MAX_BYTE = 255;

const wchar* NewTabName() {
    return ConstChatLiteral(u"New Tab");
}

// The request is freed inside OnTabNameDecoded, so it must not be touched after that call; the tab
// id is passed by value for the same reason.
void OnNameDecoded(void* userData, const wchar* text) {
    const auto* request = static_cast<const TabNameRequest*>(userData);
    request->context->OnTabNameDecoded(request->tabId, text);
}

}  // namespace

// Hashes the raw bytes of the Guid, so two keys that compare equal must match in every byte to be
// found under the same hash.
uint32_t CGuidKey::Hash(const Guid& key) {
    return HashBytes(&key, sizeof(Guid));
}

CContext::CContext() : m_edges(this) {
    m_pendingLookUps.SetGrowStep(64);
}

// Pending name decodes are cancelled first because each request holds a raw pointer to this
// context; a callback arriving later would use freed memory.
CContext::~CContext() {
    for (TabNameRequest* request : m_nameRequests) {
        TextDecodeCancel(OnNameDecoded, request);
        MemFree(request);
    }
    m_nameRequests.SetCount(0);
    // From here on SaveAfter and the removal and selection notifications do nothing, so tearing
    // down the tabs and channels neither marks the preferences dirty nor calls listeners.
    m_dying = true;
    m_channelCustoms.Clear();
    m_edges.Clear();
    // Whispers are not cleared here; they must already have been destroyed, as Reset does.
    ASSERTMSG(m_whispers.Count() == 0, "m_whispers.Count() == 0");
}

//============================================================================
// Life cycle
//============================================================================

void CContext::GameJoined() {
    // The flag keeps the message handler registered once even if GameJoined runs twice without a
    // GameLeft between, and lets GameLeft run without a prior join.
    if (!m_eventRegistered) {
        EventRegister(EVENT_MESSAGE, ChatOnEventMessage, 0);
        m_eventRegistered = true;
    }
    PrefRegisterNotify(this);
}

void CContext::GameLeft() {
    if (m_eventRegistered) {
        EventUnregister(EVENT_MESSAGE, ChatOnEventMessage);
        m_eventRegistered = false;
    }
    PrefUnregisterNotify(this);
}

void CContext::Initialize() {
    PrefContext()->RegisterNotify(this);
    if (PortalClient::IContext* portal = PortalModelContext())
        portal->AddNotify(this);
    m_channelCustoms.Clear();
    m_edges.Clear();
    // The slots must be null before the loop below fills some of them: the join handlers and
    // EnsureGuildChannel take a null slot to mean that the channel has yet to be created.
    for (CChannel*& channel : m_channels)
        channel = nullptr;
    // Portal-backed static channels are skipped because they need a portal channel object;
    // CreatePortalChannel fills their slots when one is joined or a guild channel is found.
    for (uint32_t channel = 0; channel < CHAT_CHANNELS_STATIC; ++channel) {
        if (!ConstChatChannelIsPortal(channel))
            CreateSimpleChannel(channel);
    }
}

void CContext::Shutdown() {
    if (PortalClient::IContext* portal = PortalModelContext())
        portal->RemoveNotify(this);
    PrefContext()->UnregisterNotify(this);
}

// Returns the context to an empty state without destroying it. Simple static channels survive with
// their lines cleared, since nothing but Initialize creates them; portal channels, whispers,
// customs and tabs are destroyed. Listeners still get the removal notifications, because m_dying
// is not set.
void CContext::Reset() {
    for (uint32_t channel = 0; channel < CHAT_CHANNELS_STATIC; ++channel) {
        if (ConstChatChannelIsPortal(channel))
            DestroyStatic(channel);
        else if (m_channels[channel])
            m_channels[channel]->ClearLines();
    }
    // DestroyChannel removes the entry from the map, which is what ends this loop. The first entry
    // is fetched afresh on each pass because removal changes the map; the custom channels below
    // work the same way.
    while (m_whispers.Count())
        DestroyChannel(m_whispers.begin().Value());
    while (m_channelCustoms.Count())
        DestroyChannel(m_channelCustoms.begin().Value());
    m_channelCustoms.SetCapacity(8);
    m_lastWhisper.Set(nullptr);
    // Deleting from the end keeps the remaining indexes stable. If the last of three tabs is
    // selected, the selection moves to the second, then the first, then to null, so m_tabSelected
    // does not point at a deleted tab afterwards.
    while (m_edges.Tabs().Count())
        DeleteTab(m_edges.Tabs()[m_edges.Tabs().Count() - 1]);
    // With every tab gone no link may remain, even though the simple static channels are still
    // registered.
    ASSERTMSG(m_edges.EdgeCount() == 0, "m_edgesByTab.Count() == 0");
    ClearHistory();
    FreeText(&m_fragment);
    m_flags = 0;
}

//============================================================================
// Lines
//============================================================================

void CContext::AddChannelLine(uint32_t channel, uint32_t type, const wchar* text, const wchar* name,
                              const Guid& userId) {
    // Only static channels can be addressed by number here; whisper lines go straight to their
    // channel object in ReceiveWhisper.
    ASSERTMSG(ConstChatChannelIsStatic(channel), "ConstChatChannelIsStatic(channel)");
    if (!ConstChatChannelIsStatic(channel))
        return;
    // A sender with a zero id gets a plain name, one with a real id gets a linked name. Without a
    // name the text is used as it stands, so callers may pass a line that is already encoded.
    if (name && *name)
        text = GuidIsZero(userId) ? EncodeName(name, text) : EncodeLinkedName(name, userId, text, 0);
    // Placed after the encoding so that it covers a null encoded line as well as null input.
    if (!text)
        return;
    // A static channel can be absent, for example the party slot while not in a party; the line is
    // then dropped silently.
    if (CChannel* target = m_channels[channel])
        target->AddText(text, type);
}

void CContext::AddChannelText(uint32_t channel, const wchar* text) {
    AddChannelLine(channel, CHAT_MSG_TYPE_DEFAULT, text, nullptr, Guid{});
}

void CContext::PlayUiSound(uint32_t sound) {
    AuPlayUiSound(sound);
}

//============================================================================
// History and fragment
//============================================================================

const wchar* CContext::HistoryAt(uint32_t fromNewest) const {
    // m_historyStart and m_historyEnd are running counts, not array positions; the modulo maps
    // them onto the ring. With m_historyEnd at 5, fromNewest 0 reads entry 4 and fromNewest 2
    // reads entry 2. The caller must keep fromNewest below m_historyEnd - m_historyStart.
    return m_history[(m_historyEnd - 1 - fromNewest) % CHAT_HISTORY_ENTRIES].Str();
}

void CContext::HistoryAdd(const wchar* text) {
    // Any send ends the current browse, even one with null text or a repeated line, so the next
    // browse starts again from m_historyLastUsed.
    m_historyCursor = -1;
    if (!text)
        return;
    const uint32_t count = m_historyEnd - m_historyStart;
    // The comparison is with the entry last shown or added, not always the newest. If the player
    // browses back to entry 2 and sends it unchanged, nothing is added and m_historyLastUsed stays
    // 2, so the next browse opens on that same line.
    if (count && m_historyLastUsed >= 0 && !StrCmp(HistoryAt(static_cast<uint32_t>(m_historyLastUsed)), text))
        return;
    // When the ring is full the oldest entry is given up before its place is overwritten, which
    // keeps the count at CHAT_HISTORY_ENTRIES.
    if (count == CHAT_HISTORY_ENTRIES)
        ++m_historyStart;
    TStrBuf<wchar>& entry = m_history[m_historyEnd % CHAT_HISTORY_ENTRIES];
    entry.AssignSubstring(text, StrLen(text), 0);
    ++m_historyEnd;
    m_historyLastUsed = 0;
}

const wchar* CContext::HistoryNewer() {
    if (m_historyEnd == m_historyStart)
        return nullptr;
    // The first step of a browse shows the last used entry itself; only later steps move. At
    // cursor 0, the newest entry, further calls return the same text.
    if (m_historyCursor < 0)
        m_historyCursor = m_historyLastUsed < 0 ? 0 : m_historyLastUsed;
    else if (m_historyCursor > 0)
        --m_historyCursor;
    // The entry shown is the one a send compares with and the next browse
    // starts from.
    m_historyLastUsed = m_historyCursor;
    return HistoryAt(static_cast<uint32_t>(m_historyCursor));
}

const wchar* CContext::HistoryOlder() {
    const uint32_t count = m_historyEnd - m_historyStart;
    if (!count)
        return nullptr;
    // Starts like HistoryNewer, then moves away from the newest entry and stops at the oldest.
    // With three entries the cursor goes 0, 1, 2 and stays at 2.
    if (m_historyCursor < 0)
        m_historyCursor = m_historyLastUsed < 0 ? 0 : m_historyLastUsed;
    else if (static_cast<uint32_t>(m_historyCursor) + 1 < count)
        ++m_historyCursor;
    m_historyLastUsed = m_historyCursor;
    return HistoryAt(static_cast<uint32_t>(m_historyCursor));
}

// Only the counters are reset. The strings stay in the ring, but they can't be reached while the
// count is 0 and are overwritten as new entries arrive.
void CContext::ClearHistory() {
    m_historyStart = m_historyEnd = 0;
    m_historyCursor = -1;
    m_historyLastUsed = -1;
}

// Hands the stored text over once: the caller gets its own allocation, which it must free, and the
// member is emptied so that SetFragment may be called again. Returns null when nothing is stored.
wchar* CContext::TakeFragment() {
    if (!m_fragment.Count())
        return nullptr;
    wchar* text = static_cast<wchar*>(MEM_ALLOC(MEM_ARENA_DEFAULT, m_fragment.Count() * sizeof(wchar), CHAT_MEM_CATEGORY));
    memcpy(text, m_fragment.Str(), m_fragment.Count() * sizeof(wchar));
    FreeText(&m_fragment);
    return text;
}

// A stored fragment must be taken or cleared before a new one is set. Null text stores an empty
// fragment.
void CContext::SetFragment(const wchar* text) {
    ASSERTMSG(m_fragment.IsEmpty(), "m_fragment.IsNullOrEmpty()");
    m_fragment.AssignSubstring(text, text ? StrLen(text) : 0, 0);
}

//============================================================================
// Megaphone
//============================================================================

CharClient::CAccountMgr* ChatControlledAccount() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    return player ? player->GetAccountMgr() : nullptr;
}

uint32_t CContext::GetMegaphoneCooldown() {
    const CharClient::CAccountMgr* account = ChatControlledAccount();
    return account ? account->GetMegaphoneCooldownRemaining() : 0;
}

// Carries no value; a listener that needs the remaining time has to ask GetMegaphoneCooldown.
void CContext::NotifyMegaphoneCooldown() {
    m_notify.ForEach(&ChatClient::IContextNotify::MegaphoneCooldownChanged);
}

//============================================================================
// Channels
//============================================================================

IChannel* CContext::GetChannel(uint32_t index) {
    const TFArray<CChannel*>& channels = m_edges.Channels();
    ASSERTMSG(index < channels.Count(), "index < (TFArray<T,A>::Count())");
    return index < channels.Count() ? channels[index] : nullptr;
}

// Custom and whisper channels have no single slot because several of each can exist. The result is
// null for a static channel that is not open at the moment.
IChannel* CContext::GetStaticChannel(uint32_t channel) {
    ASSERTMSG(channel != CHAT_CHANNEL_CUSTOM, "channel != CHAT_CHANNEL_CUSTOM");
    ASSERTMSG(channel != CHAT_CHANNEL_WHISPER, "channel != CHAT_CHANNEL_WHISPER");
    return channel < CHAT_CHANNELS_STATIC ? m_channels[channel] : nullptr;
}

IChannel* CContext::FindChannel(uint32_t id) {
    for (CChannel* channel : m_edges.Channels()) {
        if (channel->GetId() == id)
            return channel;
    }
    return nullptr;
}

// Steps through the raw hash table, where a zero hash marks a free slot, and leaves the position
// found in *slot. The caller must add one before asking for the next: with slots 2 and 5 in use,
// starting at 0 gives 2, and passing 3 gives 5. Asking beyond the last used slot is fatal, so the
// caller must count its calls. Adding or removing customs meanwhile invalidates the position.
IChannel* CContext::GetCustomChannelAt(uint32_t* slot) {
    const uint32_t capacity = m_channelCustoms.Capacity();
    const auto* table = m_channelCustoms.Table();
    for (uint32_t at = *slot; table && at < capacity; ++at) {
        if (table[at].hash) {
            *slot = at;
            return table[at].value;
        }
    }
    FATAL("m_channelCustoms slot");
    return nullptr;
}

IChannel* CContext::GetSelectedTarget() {
    return m_tabSelected ? m_tabSelected->GetTarget() : nullptr;
}

// Without a selected tab the type falls back to say, whereas GetSelectedTarget returns null in
// that state.
uint32_t CContext::GetSelectedTargetType() {
    return m_tabSelected ? m_tabSelected->GetTargetType() : CHAT_CHANNEL_SAY;
}

// Links the new channel to the existing tabs; AddTabToContext does the same for a new tab and the
// existing channels. Whichever of the two comes second makes the link, so both halves are needed.
// Listeners are told last and thus see the finished links.
void CContext::AddChannel(CChannel* channel) {
    m_edges.AddChannel(channel);
    for (CTab* tab : m_edges.Tabs())
        tab->AddChannelIfShown(channel);
    m_notify.ForEach(&ChatClient::IContextNotify::ChannelAdded, static_cast<IChannel*>(channel));
}

// Single exit for channels of every kind; null is accepted. The order matters: the channel is
// unlinked before listeners are told, and freed only after that, so they still receive a valid
// pointer.
void CContext::DestroyChannel(CChannel* channel) {
    if (!channel)
        return;
    if (channel->HasAlert())
        channel->ClearAlert();
    m_edges.RemoveChannel(channel);
    if (!m_dying)
        m_notify.ForEach(&ChatClient::IContextNotify::ChannelRemoved, static_cast<IChannel*>(channel));
    // These indexes hold raw pointers and must be cleared before the channel is freed. The whisper
    // and custom keys are read from the channel itself, which is another reason to delete it last.
    for (CChannel*& slot : m_channels) {
        if (slot == channel)
            slot = nullptr;
    }
    if (CChannelWhisper* whisper = channel->AsWhisper())
        m_whispers.Remove(whisper->GetUserId());
    if (CChannelPortal* portal = channel->AsPortal()) {
        if (portal->GetType() == CHAT_CHANNEL_CUSTOM)
            m_channelCustoms.Remove(portal->GetPortalChannel());
    }
    MemDelete(channel);
}

void CContext::DestroyStatic(uint32_t channel) {
    DestroyChannel(m_channels[channel]);
    m_channels[channel] = nullptr;
}

CChannelSimple* CContext::CreateSimpleChannel(uint32_t channel) {
    ASSERTMSG(ConstChatChannelIsStatic(channel), "ConstChatChannelIsStatic(channelType)");
    CChannelSimple* simple = MEM_NEW(MEM_ARENA_DEFAULT, CHAT_MEM_CATEGORY, CChannelSimple)(this, channel);
    m_channels[channel] = simple;
    AddChannel(simple);
    return simple;
}

// Only static types are filed in m_channels here. For a custom channel the caller has to enter the
// result in m_channelCustoms, otherwise PortalChatChannel will not find it. Returns null if the
// portal type has no chat counterpart.
CChannelPortal* CContext::CreatePortalChannel(PortalClient::IChannel* portalChannel, bool readOnly) {
    uint32_t type = 0;
    if (!ChatPortalChannelType(portalChannel->GetType(), &type)) {
        LogPrintf(LOG_ERROR, "No valid case for switch variable 'EPortalChannelType'");
        return nullptr;
    }
    CChannelPortal* channel =
        MEM_NEW(MEM_ARENA_DEFAULT, CHAT_MEM_CATEGORY, CChannelPortal)(this, portalChannel, type, readOnly);
    if (ConstChatChannelIsStatic(type))
        m_channels[type] = channel;
    AddChannel(channel);
    return channel;
}

// Keeps one whisper channel per user id. The name is used only on creation, so a later call with
// another name returns the existing channel unchanged.
CChannelWhisper* CContext::GetOrCreateWhisper(const Guid& userId, const wchar* userName) {
    if (CChannelWhisper** found = m_whispers.Find(userId))
        return *found;
    CChannelWhisper* whisper = MEM_NEW(MEM_ARENA_DEFAULT, CHAT_MEM_CATEGORY, CChannelWhisper)(this, userId, userName);
    // Filed before AddChannel notifies, so a listener that asks for the same user gets this
    // channel instead of creating a second one.
    m_whispers.Set(userId, whisper);
    AddChannel(whisper);
    return whisper;
}

void CContext::TargetSelected(IChannel* channel) {
    // Between a reset and the next layout there is no tab to target.
    if (m_tabSelected)
        m_tabSelected->SetTarget(channel);
}

void CContext::OpenWhisper(const Guid& userId, const wchar* userName) {
    ASSERTMSG(userName && *userName != u'\0', "userName && *userName != L'\\0'");
    if (!userName || !*userName)
        return;
    CChannelWhisper* whisper = GetOrCreateWhisper(userId, userName);
    m_lastWhisper.Set(whisper);
    TargetSelected(whisper);
    m_notify.ForEach(&ChatClient::IContextNotify::InputFocusRequested);
}

// The channel is created and remembered as the last whisper even when text is null; only the line
// is skipped. The parameter name labels a new channel, while rawName goes into the line.
void CContext::ReceiveWhisper(const Guid& userId, const wchar* name, const wchar* rawName, const wchar* text,
                              uint32_t direction, uint32_t flags) {
    CChannelWhisper* whisper = GetOrCreateWhisper(userId, name);
    // Bit 1 makes the whisper the selected tab's target and bit 2 asks for input focus; flags 3
    // does both, flags 0 leaves the player's target and focus alone.
    if (flags & 1)
        TargetSelected(whisper);
    if (flags & 2)
        m_notify.ForEach(&ChatClient::IContextNotify::InputFocusRequested);
    m_lastWhisper.Set(whisper);
    if (!text)
        return;
    const wchar* line = ConstChatQuoted(text);
    // Without a user id or raw name no link can be built, so the quoted text is shown on its own.
    if (!GuidIsZero(userId) && rawName && *rawName)
        line = EncodeLinkedName(rawName, userId, line, direction | ENCODE_LINKED_NAME_FLAG_WHISPER);
    if (line)
        whisper->AddText(line, CHAT_MSG_TYPE_DEFAULT);
}

// The user id is not known yet, so only the request handle is kept. OnUserInfoReply opens the
// whisper when the answer comes; OnRequestResult drops the handle otherwise. A zero handle means
// no request is pending and is not stored.
void CContext::RequestWhisper(const wchar* userName) {
    PortalClient::IContext* portal = PortalModelContext();
    if (!portal || !userName || !*userName)
        return;
    if (const uint32_t handle = portal->RequestUserInfoByName(userName, 2))
        m_pendingLookUps.Add(handle);
}

// Tells replies to this context's own look-ups apart from others and consumes the handle, so each
// is acted on once. The unordered delete is fine because the order of handles has no meaning and
// the loop ends right there.
bool CContext::TakePendingLookUp(uint32_t handle) {
    for (uint32_t i = 0; i < m_pendingLookUps.Count(); ++i) {
        if (m_pendingLookUps[i] == handle) {
            m_pendingLookUps.DeleteUnordered(i);
            return true;
        }
    }
    return false;
}

//============================================================================
// Tabs
//============================================================================

ITab* CContext::GetTab(uint32_t index) {
    const TFArray<CTab*>& tabs = m_edges.Tabs();
    ASSERTMSG(index < tabs.Count(), "index < (TFArray<T,A>::Count())");
    return index < tabs.Count() ? tabs[index] : nullptr;
}

ITab* CContext::FindTab(uint32_t id) {
    for (CTab* tab : m_edges.Tabs()) {
        if (tab->GetId() == id)
            return tab;
    }
    return nullptr;
}

ITab* CContext::CreateTab() {
    SaveAfter(5);
    CTab* tab = CreateTab(NewTabName(), 0);
    SelectTab(tab);
    return tab;
}

// Takes a coded name that needs decoding and returns the tab before that is done, so the name may
// still be unset. A null name starts no decode.
CTab* CContext::CreateTab(const wchar* codedName, uint32_t mask) {
    CTab* tab = MEM_NEW(MEM_ARENA_DEFAULT, CHAT_MEM_CATEGORY, CTab)(this, mask);
    AddTabToContext(tab);
    if (codedName) {
        // The request stores the tab's id, not its pointer, because the tab may be deleted before
        // the text is ready. It is added to m_nameRequests before the decode starts, so
        // OnTabNameDecoded finds it even if the callback comes at once.
        auto* request = static_cast<TabNameRequest*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(TabNameRequest), CHAT_MEM_CATEGORY));
        *request = TabNameRequest{this, tab->GetId()};
        m_nameRequests.Add(request);
        TextDecodeCoded(codedName, OnNameDecoded, request);
    }
    return tab;
}

void CContext::OnTabNameDecoded(uint32_t tabId, const wchar* text) {
    // The request is released first, whatever the outcome, so that the destructor does not cancel
    // and free it again.
    for (uint32_t i = 0; i < m_nameRequests.Count(); ++i) {
        if (m_nameRequests[i]->tabId == tabId) {
            MemFree(m_nameRequests[i]);
            m_nameRequests.DeleteUnordered(i);
            break;
        }
    }
    // A tab deleted in the meantime is simply not found; null or empty text leaves the tab's name
    // as it was.
    auto* tab = static_cast<CTab*>(FindTab(tabId));
    if (!tab || !text || !*text)
        return;
    wchar name[CHAT_TAB_NAME_LENGTH];
    StrCopy(name, text, CHAT_TAB_NAME_LENGTH);
    tab->SetName(name);
}

void CContext::AddTabToContext(CTab* tab) {
    m_edges.AddTab(tab);
    for (CChannel* channel : m_edges.Channels())
        tab->AddChannelIfShown(channel);
    m_notify.ForEach(&ChatClient::IContextNotify::TabAdded, static_cast<ITab*>(tab));
    // The first tab added becomes the selected one, so a context with tabs has a target for input.
    if (!m_tabSelected)
        SelectTab(tab);
}

void CContext::DeleteTab(CTab* tab) {
    // The selection has to move while the tab is still in the list, because SelectNeighbour looks
    // up its position there. It also keeps the old tab alive for the TabSelected listeners.
    if (tab == m_tabSelected)
        SelectNeighbour(tab);
    m_edges.RemoveTab(tab);
    if (!m_dying)
        m_notify.ForEach(&ChatClient::IContextNotify::TabRemoved, static_cast<ITab*>(tab));
    MemDelete(tab);
}

// Null is valid and means that no tab is selected. m_tabSelected is changed before listeners are
// told, so queries made from the notification see the new tab.
void CContext::SelectTab(CTab* tab) {
    SaveAfter(60);
    CTab* old = m_tabSelected;
    m_tabSelected = tab;
    if (tab)
        tab->ClearChannelAlerts();
    if (!m_dying)
        m_notify.ForEach(&ChatClient::IContextNotify::TabSelected, static_cast<ITab*>(old), static_cast<ITab*>(tab));
}

// Prefers the tab to the right. Of tabs 0, 1 and 2, leaving 1 selects 2 and leaving 2 selects 1;
// leaving the only tab selects none.
void CContext::SelectNeighbour(CTab* tab) {
    ASSERTMSG(tab == m_tabSelected, "tab == m_tabSelected");
    const TFArray<CTab*>& tabs = m_edges.Tabs();
    const uint32_t count = tabs.Count();
    uint32_t index = 0;
    while (index < count && tabs[index] != tab)
        ++index;
    ASSERTMSG(count != 0, "count != 0");
    ASSERTMSG(index < count, "index < count");
    if (count <= 1 || index >= count)
        SelectTab(nullptr);
    else if (index == count - 1)
        SelectTab(tabs[index - 1]);
    else
        SelectTab(tabs[index + 1]);
}

// Both pointers must come from this context, since they are cast to the concrete classes without a
// check.
bool CContext::TabShowsChannel(const ITab* tab, const IChannel* channel) {
    return m_edges.HasEdge(static_cast<const CTab*>(tab), static_cast<const CChannel*>(channel));
}

//============================================================================
// Options
//============================================================================

void CContext::SaveAfter(uint32_t seconds) {
    // The delay is given in seconds and passed on in milliseconds: 5 becomes 5000.
    if (!m_dying)
        PrefContext()->SetDirty(PREF_LOCATION_ACCOUNT, seconds * 1000);
}

void CContext::SetFlag(uint32_t flag, bool on) {
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
}

void CContext::ClearOption0() {
    SaveAfter(5);
    SetFlag(OPTION_0, false);
    m_notify.ForEach(&ChatClient::IContextNotify::Option0Changed, false);
}

void CContext::SetOption0() {
    SaveAfter(5);
    SetFlag(OPTION_0, true);
    m_notify.ForEach(&ChatClient::IContextNotify::Option0Changed, true);
}

void CContext::ToggleOption0() {
    if (GetOption0())
        ClearOption0();
    else
        SetOption0();
}

// Unlike the other options this one schedules no save, and PrefSave does not write it; it lasts
// until m_flags is overwritten by Reset, DefaultLayout or PrefLoad.
void CContext::SetOption1() {
    SetFlag(OPTION_1, true);
    m_notify.ForEach(&ChatClient::IContextNotify::Option1Set);
}

const wchar* CContext::GetOption1Hint() {
    return GetOption1() ? u"" : ConstChatLiteral(u"Press Enter to chat.");
}

// The level is stored without a range check. PrefSave needs it to fit a byte, and PrefLoad accepts
// only 0 to 2, so a saved 3 would come back as 1. The same holds for SetTextSize.
void CContext::SetFilterLevel(uint32_t level) {
    SaveAfter(5);
    const uint32_t old = m_filterLevel;
    m_filterLevel = level;
    m_notify.ForEach(&ChatClient::IContextNotify::FilterLevelChanged, old, level);
}

void CContext::SetTextSize(uint32_t size) {
    SaveAfter(5);
    const uint32_t old = m_textSize;
    m_textSize = size;
    m_notify.ForEach(&ChatClient::IContextNotify::TextSizeChanged, old, size);
}

void CContext::SetOption2(bool on) {
    SaveAfter(5);
    const bool old = GetOption2();
    SetFlag(OPTION_2, on);
    m_notify.ForEach(&ChatClient::IContextNotify::Option2Changed, old, on);
}

void CContext::SetOption3(bool on) {
    SaveAfter(5);
    const bool old = GetOption3();
    SetFlag(OPTION_3, on);
    m_notify.ForEach(&ChatClient::IContextNotify::Option3Changed, old, on);
}

void CContext::FocusInput() {
    m_notify.ForEach(&ChatClient::IContextNotify::InputFocusRequested);
}

void CContext::InsertInputText(const wchar* text) {
    ASSERTMSG(text && *text, "text.Count()");
    if (text && *text)
        m_notify.ForEach(&ChatClient::IContextNotify::InputTextInserted, text);
}

// Null and a listener that is already registered are ignored, so repeated calls do not cause
// double notifications.
void CContext::AddNotify(ChatClient::IContextNotify* notify) {
    if (notify && !m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(ChatClient::IContextNotify* notify) {
    m_notify.Remove(notify);
}

//============================================================================
// Portal
//============================================================================

CChannel* CContext::PortalChatChannel(PortalClient::IChannel* portalChannel) {
    switch (portalChannel->GetType()) {
        case PortalClient::PORTAL_CHANNEL_TYPE_ALL: {
            CChannelPortal** found = m_channelCustoms.Find(portalChannel);
            if (!found)
                LogPrintf(LOG_ERROR, "m_channelCustoms.Contains(portalChannel)");
            return found ? *found : nullptr;
        }
        case PortalClient::PORTAL_CHANNEL_TYPE_GUILD: {
            CChannel* guild = m_channels[CHAT_CHANNEL_GUILD];
            CChannelPortal* portal = guild ? guild->AsPortal() : nullptr;
            return portal && portal->GetPortalChannel() == portalChannel ? guild : nullptr;
        }
        case PortalClient::PORTAL_CHANNEL_TYPE_PARTY:
            return m_channels[CHAT_CHANNEL_PARTY];
        case PortalClient::PORTAL_CHANNEL_TYPE_SQUAD:
            return m_channels[CHAT_CHANNEL_SQUAD];
        default:
            return m_channels[CHAT_CHANNEL_TEAM];
    }
}

// Leaves an existing guild channel in place even if it belongs to another portal channel. A caller
// that changes guilds must destroy the old one first, as OnClientGuildChange does.
void CContext::EnsureGuildChannel(PortalClient::IChannel* portalChannel) {
    if (portalChannel->GetType() != PortalClient::PORTAL_CHANNEL_TYPE_GUILD) {
        LogPrintf(LOG_ERROR, "portalChannel->GetType() == PORTAL_CHANNEL_TYPE_GUILD");
        return;
    }
    if (!m_channels[CHAT_CHANNEL_GUILD])
        CreatePortalChannel(portalChannel, false);
}

// Reacts only when the new group is the player's own current guild; without a guild context or a
// guild nothing is created.
void CContext::OnChannelGroupChange(PortalClient::IChannel* channel, const Guid& groupId) {
    GuildClient::IContext* guilds = GuildClientContext();
    const GuildClient::IGuild* guild = guilds ? guilds->GetPlayerGuild() : nullptr;
    if (!channel || !guild || !CGuidKey::Equal(guild->GetGroupId(), groupId))
        return;
    EnsureGuildChannel(channel);
}

void CContext::OnChannelTalkFailed(PortalClient::IChannel* channel, const ClientErrInfo& error) {
    CChannel* chat = channel ? PortalChatChannel(channel) : nullptr;
    if (!chat) {
        LogPrintf(LOG_ERROR, "Chat: a talk failure for a channel without a chat channel; dropped (channel)");
        return;
    }
    // Other error codes leave no trace in the chat.
    if (error.error == CHAT_PORTAL_CHANNEL_ERROR)
        chat->AddText(ConstChatLiteral(u"The channel could not take your message."), CHAT_MSG_TYPE_ERROR);
}

void CContext::OnChannelTalk(PortalClient::IChannel* channel, PortalClient::IUser* user, const wchar* text) {
    CChannel* chat = channel ? PortalChatChannel(channel) : nullptr;
    if (!chat || !user || !text)
        return;
    if (const wchar* line = EncodeLinkedName(user->GetName(), user->GetUserId(), ConstChatQuoted(text), 0))
        chat->AddText(line, CHAT_MSG_TYPE_DEFAULT);
}

void CContext::OnClientChannelJoin(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) {
    if (!channel)
        return;
    switch (channel->GetType()) {
        case PortalClient::PORTAL_CHANNEL_TYPE_ALL:
            if (m_channelCustoms.Contains(channel)) {
                LogPrintf(LOG_ERROR, "Chat: !m_channelCustoms.Contains(portalChannel); the join is dropped");
                return;
            }
            // CreatePortalChannel has already announced the channel by the time it is entered in
            // the map. A null result is not stored, so found entries can be used without a null
            // check.
            if (CChannelPortal* custom = CreatePortalChannel(channel, false))
                m_channelCustoms.Set(channel, custom);
            return;
        // Joining is not enough to open a guild channel: OnChannelGroupChange and
        // OnClientGuildChange do that once the group is known to be the player's guild.
        case PortalClient::PORTAL_CHANNEL_TYPE_GUILD:
            return;
        case PortalClient::PORTAL_CHANNEL_TYPE_PARTY:
            // The slot is filled only if it is free and the channel is the joining user's current
            // party channel; squad and team follow the same pattern.
            if (!m_channels[CHAT_CHANNEL_PARTY] && user && user->GetPartyChannel() == channel)
                CreatePortalChannel(channel, false);
            return;
        case PortalClient::PORTAL_CHANNEL_TYPE_SQUAD:
            if (!m_channels[CHAT_CHANNEL_SQUAD] && user && user->GetSquadChannel() == channel)
                CreatePortalChannel(channel, role != PortalClient::PORTAL_CHANNEL_ROLE_ADMIN);
            return;
        case PortalClient::PORTAL_CHANNEL_TYPE_PVP_TEAM:
        case PortalClient::PORTAL_CHANNEL_TYPE_TEAM:
        case PortalClient::PORTAL_CHANNEL_TYPE_TVT_TEAM:
            // Three portal types share the one team slot, so a second team channel is ignored
            // until the first has been left.
            if (!m_channels[CHAT_CHANNEL_TEAM] && user && user->GetTeamChannel() == channel)
                CreatePortalChannel(channel, false);
            return;
        default:
            LogPrintf(LOG_ERROR, "Chat: No valid case for switch variable 'EPortalChannelType' (%u); dropped",
                      channel->GetType());
    }
}

void CContext::OnClientChannelLeave(PortalClient::IChannel* channel) {
    if (!channel)
        return;
    // Compares the portal channel before destroying, so leaving an old channel does not close a
    // newer one that now holds the slot.
    auto destroyIfOwn = [&](uint32_t slot) {
        CChannel* chat = m_channels[slot];
        CChannelPortal* portal = chat ? chat->AsPortal() : nullptr;
        if (portal && portal->GetPortalChannel() == channel)
            DestroyStatic(slot);
    };
    switch (channel->GetType()) {
        case PortalClient::PORTAL_CHANNEL_TYPE_ALL: {
            CChannelPortal** found = m_channelCustoms.Find(channel);
            if (!found) {
                LogPrintf(LOG_ERROR, "Chat: m_channelCustoms.Contains(portalChannel); the leave is dropped");
                return;
            }
            // The pointer is copied out of the map here, before DestroyChannel removes that entry.
            DestroyChannel(*found);
            return;
        }
        case PortalClient::PORTAL_CHANNEL_TYPE_GUILD:
            destroyIfOwn(CHAT_CHANNEL_GUILD);
            return;
        case PortalClient::PORTAL_CHANNEL_TYPE_PARTY:
            destroyIfOwn(CHAT_CHANNEL_PARTY);
            return;
        case PortalClient::PORTAL_CHANNEL_TYPE_SQUAD:
            destroyIfOwn(CHAT_CHANNEL_SQUAD);
            return;
        default:
            destroyIfOwn(CHAT_CHANNEL_TEAM);
    }
}

void CContext::OnClientGuildChange(const void* guild) {
    // The argument serves only as a flag for having a guild or not; the guild itself is read from
    // the guild context below.
    if (!guild) {
        DestroyStatic(CHAT_CHANNEL_GUILD);
        return;
    }
    GuildClient::IContext* guilds = GuildClientContext();
    const GuildClient::IGuild* own = guilds ? guilds->GetPlayerGuild() : nullptr;
    PortalClient::IContext* portal = PortalModelContext();
    PortalClient::IUser* client = portal ? portal->GetClientUser() : nullptr;
    if (!client || !own)
        return;
    const Guid guildId = own->GetGroupId();
    uint32_t cursor = 0;
    uint32_t role = 0;
    // Searches the client user's joined channels for the one of the current guild. If none
    // matches, the slot is left as it is, and OnChannelGroupChange can still create the channel
    // later.
    while (PortalClient::IChannel* channel = client->EnumChannels(&cursor, &role)) {
        if (channel->GetType() != PortalClient::PORTAL_CHANNEL_TYPE_GUILD ||
            !CGuidKey::Equal(channel->GetGroupId(), guildId))
            continue;
        CChannel* current = m_channels[CHAT_CHANNEL_GUILD];
        CChannelPortal* portalChannel = current ? current->AsPortal() : nullptr;
        // Only a channel of another portal channel is replaced; if the same one is reported again,
        // it stays along with its lines.
        if (portalChannel && portalChannel->GetPortalChannel() != channel)
            DestroyStatic(CHAT_CHANNEL_GUILD);
        EnsureGuildChannel(channel);
        return;
    }
}

void CContext::OnBroadcast(const Guid& senderId, const wchar* senderName, const wchar* text) {
    if (!text)
        return;
    const wchar* line = ConstChatQuoted(text);
    if (senderName && *senderName && !GuidIsZero(senderId))
        line = EncodeLinkedName(senderName, senderId, line, 0);
    // The sender is already part of the line, so it goes through AddChannelText, which passes no
    // name and avoids a second encoding.
    if (line)
        AddChannelText(CHAT_CHANNEL_SHOUT, line);
}

void CContext::OnUserInfoReply(uint32_t requestId, PortalClient::IUser* user) {
    // The handle is consumed before the user is checked, so a reply about an offline or nameless
    // user also ends the look-up; no whisper is opened then.
    if (!TakePendingLookUp(requestId))
        return;
    if (!user || user->GetStatus() == PORTAL_STATUS_OFFLINE || !user->GetName() || !*user->GetName())
        return;
    CChannelWhisper* whisper = GetOrCreateWhisper(user->GetUserId(), user->GetName());
    m_lastWhisper.Set(whisper);
    TargetSelected(whisper);
    m_notify.ForEach(&ChatClient::IContextNotify::InputFocusRequested);
}

// Meant for look-ups that ended in an error: the handle is dropped and the player sees nothing. A
// success code is unexpected here and is logged.
void CContext::OnRequestResult(uint32_t requestId, const ClientErrInfo& error) {
    if (!TakePendingLookUp(requestId))
        return;
    if (error.error == CLIENT_ERR_SUCCESS)
        LogPrintf(LOG_ERROR, "Chat: errInfo.error != NET_SUCCESS (look-up %u)", requestId);
}

//============================================================================
// Preferences
//============================================================================

void CContext::DefaultLayout() {
    // Options and levels are set directly, without the setters, so listeners for them are not
    // called.
    m_flags = 0;
    m_filterLevel = 1;
    m_textSize = 1;
    CTab* first = CreateTab(ConstChatLiteral(u"General"), DEFAULT_TAB_MASK_0);
    CreateTab(ConstChatLiteral(u"Combat"), DEFAULT_TAB_MASK_1);
    // Selects the first tab explicitly, because a tab may have been selected before this layout
    // was built.
    SelectTab(first);
}

namespace {

// The chunk keeps 16-bit strings unaligned: copied unit by unit, cut to
// the tab name's room.
void CopyPackedName(const wchar* packed, wchar* name, uint32_t chars) {
    uint32_t n = 0;
    if (packed) {
        const auto* unit = reinterpret_cast<const uint8_t*>(packed);
        // The room check comes before each read and keeps one unit for the terminator: with chars
        // 4 at most three units are copied. The comma expression loads the unit and then tests it
        // for zero. The destination must hold at least one unit.
        for (wchar c; n + 1 < chars && (memcpy(&c, unit, 2), c); unit += 2)
            name[n++] = c;
    }
    name[n] = 0;
}

// Accepts 0 to 2; anything else, such as 3, is logged and becomes 1, the same value that
// DefaultLayout uses.
uint32_t LoadLevel(uint8_t value, const char* what) {
    if (value <= 2)
        return value;
    LogPrintf(LOG_ERROR, "Chat: No valid case for switch variable '%s' (%u); 1 is used", what, value);
    return 1;
}

}  // namespace

void CContext::PrefLoad(uint32_t location, NPackFile::CPackFile* packFile) {
    if (location != PREF_LOCATION_ACCOUNT)
        return;
    uint32_t bytes = 0;
    const auto* chat =
        packFile ? static_cast<const PrefPackChatV0*>(packFile->LockChunk(CHAT_PREF_CHUNK_ID, 0, &bytes)) : nullptr;
    // No pack file or no stored chunk means nothing was saved for the account, so the default tabs
    // are built. No chunk is locked on this path, hence no unlock.
    if (!chat) {
        DefaultLayout();
        return;
    }
    // The stored bits are numbered on their own and must match PrefSave: 1 is OPTION_0, 2 is
    // OPTION_2 and 4 is OPTION_3. A stored 5 turns on options 0 and 3.
    m_flags = (chat->flags & 1 ? OPTION_0 : 0) | (chat->flags & 2 ? OPTION_2 : 0) | (chat->flags & 4 ? OPTION_3 : 0);
    m_filterLevel = LoadLevel(chat->filterLevel, "EPackPrefChatFilterLevel");
    m_textSize = LoadLevel(chat->textSize, "EPackPrefChatTextSize");
    const uint32_t selected = chat->selected;
    const uint32_t count = chat->tabs.count;
    const PrefPackChatTabV0* records = chat->tabs.data;
    for (uint32_t i = 0; records && i < count; ++i) {
        PrefPackChatTabV0 record;
        // Copied out instead of read in place, because the records in the chunk need not be
        // aligned.
        memcpy(&record, records + i, sizeof(record));
        uint32_t target = CHAT_CHANNEL_SAY;
        if (record.targetChannel < CHAT_PACK_CHANNELS) {
            target = ConstChatChannelFromPack(record.targetChannel);
        } else {
            LogPrintf(LOG_ERROR, "Chat: No valid case for switch variable 'EChatChannel' (pack %u); say is used",
                      record.targetChannel);
        }
        // A saved target must be usable without any open conversation and must accept text from
        // the client; everything else, and squad in any case, becomes say.
        if (ConstChatChannelIsDynamic(target) || !ConstChatChannelCanClientSend(target) ||
            target == CHAT_CHANNEL_SQUAD)
            target = CHAT_CHANNEL_SAY;
        wchar name[CHAT_TAB_NAME_LENGTH];
        CopyPackedName(record.name, name, CHAT_TAB_NAME_LENGTH);
        if (!TextValidateLiteral(name)) {
            LogPrintf(LOG_ERROR, "Chat: a stored tab name holds coded-text markers; the tab is named anew");
            // An empty name makes the SetName call below be skipped; the rest of the record is
            // still used.
            name[0] = 0;
        }
        CTab* tab = MEM_NEW(MEM_ARENA_DEFAULT, CHAT_MEM_CATEGORY, CTab)(this, ConstChatMaskFromPack(record.channelMask));
        // Target and name are set before AddTabToContext, so listeners of TabAdded see the tab
        // complete.
        tab->LoadTarget(target);
        if (name[0])
            tab->SetName(name);
        AddTabToContext(tab);
    }
    // The stored index counts saved tabs, so it fits only if the tab list was empty before
    // loading. An index out of range is ignored, and the selection made by AddTabToContext stays.
    if (selected < m_edges.Tabs().Count())
        SelectTab(m_edges.Tabs()[selected]);
    // The records and their names point into the chunk, so it may be unlocked only after the last
    // tab has been built.
    packFile->UnlockChunk(CHAT_PREF_CHUNK_ID);
}

void CContext::PrefSave(uint32_t location, NPackFile::CPackFile* packFile) {
    if (location != PREF_LOCATION_ACCOUNT || !packFile)
        return;
    ASSERTMSG(m_filterLevel <= MAX_BYTE, "m_filterLevel <= MAX_BYTE");
    ASSERTMSG(m_textSize <= MAX_BYTE, "m_textSize <= MAX_BYTE");
    const TFArray<CTab*>& tabs = m_edges.Tabs();
    TFArray<PrefPackChatTabV0> records;
    uint8_t selected = 0;
    for (uint32_t i = 0; i < tabs.Count(); ++i) {
        const CTab* tab = tabs[i];
        uint32_t target = tab->GetTargetType();
        // Whisper and other dynamic targets do not outlast the session and are saved as say.
        if (ConstChatChannelIsDynamic(target))
            target = CHAT_CHANNEL_SAY;
        ASSERTMSG(ConstChatChannelCanClientSend(target), "ConstChatChannelCanClientSend(m_target)");
        uint32_t pack = ConstChatChannelToPack(target);
        // A target without a stored form is also written as say, so every record holds a valid
        // number.
        if (pack == CHAT_PACK_NONE)
            pack = ConstChatChannelToPack(CHAT_CHANNEL_SAY);
        uint32_t mask = 0;
        tab->GetChannelMask(&mask);
        records.Add(PrefPackChatTabV0{static_cast<uint8_t>(pack), ConstChatMaskToPack(mask), tab->GetNameRaw()});
        // The selection is stored as a list position in one byte. With no selected tab it stays 0,
        // which loads as the first tab.
        if (tab == m_tabSelected) {
            ASSERTMSG(i <= MAX_BYTE, "0 <= index && index <= MAX_BYTE");
            selected = static_cast<uint8_t>(i);
        }
    }
    const uint8_t flags = static_cast<uint8_t>((GetOption0() ? 1 : 0) | (GetOption2() ? 2 : 0) | (GetOption3() ? 4 : 0));
    PrefPackChatV0 chat = {flags,
                           static_cast<uint8_t>(m_filterLevel),
                           static_cast<uint8_t>(m_textSize),
                           selected,
                           {records.Count(), records.Count() ? records.Ptr() : nullptr}};
    // The chunk data points at the records array and at the tabs' own name strings, so it must be
    // written while both are still alive.
    packFile->WriteChunk(CHAT_PREF_CHUNK_ID, 0, PACK_TYPE_PREF_PACK_CHAT_V0, &chat);
}

//============================================================================
// The slot
//============================================================================

CContext* ChatContextFromSlot() {
    PropContext* prop = PropContextGet();
    // The slot is an untyped pointer to the IContext part, as ChatContextCreate returns it.
    // Casting straight to CContext could give a wrong address, so the way back has to pass through
    // IContext, here and in ChatContextDestroy. Null is returned while there is no property
    // context.
    return prop ? static_cast<CContext*>(static_cast<IContext*>(prop->slot[PROP_SLOT_CHAT_CLIENT])) : nullptr;
}

}  // namespace ChatClient

void* ChatContextCreate() {
    return static_cast<ChatClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, 128, ChatClient::CContext)());
}

void ChatContextDestroy(void* context) {
    MemDelete(static_cast<ChatClient::CContext*>(static_cast<ChatClient::IContext*>(context)));
}

namespace {

// Only registers the slot's create and destroy functions and the chat messages; the context is not
// built here. Null is returned because there is no exit function to run.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_CHAT_CLIENT, ChatContextCreate);
    PropSetDestroyFunc(PROP_SLOT_CHAT_CLIENT, ChatContextDestroy);
    ChatRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_CHAT, "Game.Chat.Context", Startup);

}  // namespace
