/*
 * Keeps chat text by channel and shows it through tabs. Received pieces gather in the context's
 * pending text, a line header turns them into a line in a channel's ring, and the edge table says
 * which tabs display that channel. The three channel kinds share one base for lines and alerts and
 * differ in where their name, type and sending rules come from. Tabs, channels and edges refer to
 * one another mostly by plain pointers, so an object has to leave the edge table before it is
 * freed.
 */
#pragma once
// The chat module's objects: channels (simple, portal, whisper), tabs, the
// edge table between them and the context that owns them all.

#include "Core/Basics/Ref.h"
#include "Core/Basics/StrBuf.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Services/TagList/TagList.h"

#include <cstring>

struct EventInfo;
struct MsgConn;

namespace CharClient {
class CAccountMgr;
}

namespace ChatClient {

// The controlled player's account manager, which keeps the megaphone
// cool-down; null without a controlled player.
CharClient::CAccountMgr* ChatControlledAccount();

class CContext;
class CTab;

// Sets how many slots every channel object embeds, so raising it enlarges each channel, even one
// without lines.
constexpr uint32_t CHAT_CHANNEL_LINES = 100;
constexpr uint32_t CHAT_HISTORY_ENTRIES = 50;
// Characters of a tab name, terminator included.
constexpr uint32_t CHAT_TAB_NAME_LENGTH = 16;
// Names from portal records are cut to 72 units before they reach a whisper channel, so they fit
// this array with room to spare.
constexpr uint32_t CHAT_WHISPER_NAME_CHARS = 128;
constexpr uint32_t CHAT_MEM_CATEGORY = 1;

// Linked-name flags of EncodeLinkedName.
constexpr uint32_t DIRECTION_MASK = 3;
// The two low bits give the direction and exclude each other; the whisper bit needs one of them.
// So 5 is an incoming whisper, 6 an outgoing one and 1 a plain incoming line, while 3 trips an
// assertion in EncodeLinkedName.
constexpr uint32_t ENCODE_LINKED_NAME_FLAG_INCOMING = 1;
constexpr uint32_t ENCODE_LINKED_NAME_FLAG_OUTGOING = 2;
constexpr uint32_t ENCODE_LINKED_NAME_FLAG_WHISPER = 4;

// Text ids of the chat module.
constexpr uint32_t CHAT_TEXT_LINE = 47557;
constexpr uint32_t CHAT_TEXT_WHISPER_IN = 47356;
constexpr uint32_t CHAT_TEXT_WHISPER_OUT = 47248;
constexpr uint32_t CHAT_TEXT_READ_ONLY = 40289;
constexpr uint32_t CHAT_TEXT_NO_ACCOUNT = 56776;
constexpr uint32_t CHAT_TEXT_NOT_ONLINE = 140390;
constexpr uint32_t CHAT_TEXT_TAB_NAME = 49804;
// The portal's channel error.
constexpr uint16_t CHAT_PORTAL_CHANNEL_ERROR = 3020;

// Compares all bytes with a zero id, which stands for "no user". PostPendingText relies on this to
// tell an NPC's line from a player's.
inline bool GuidIsZero(const Guid& id) {
    static constexpr Guid ZERO = {};
    return !memcmp(&id, &ZERO, sizeof(Guid));
}

// Empties a text and gives its storage back.
inline void FreeText(TStrBuf<wchar>* text) {
    // The text is emptied first, so no characters still count on the storage when the next call
    // cuts it to nothing.
    text->AssignSubstring(nullptr, 0, 0);
    text->SetAlloc(0);
}

// Lets a dictionary use a user id as its key. Equal looks at every byte, so Hash must give the
// same value for two ids with the same bytes, or a look-up would miss an entry that is there.
struct CGuidKey {
    static uint32_t Hash(const Guid& key);
    static bool Equal(const Guid& a, const Guid& b) { return !memcmp(&a, &b, sizeof(Guid)); }
};

//============================================================================
// Channels
//============================================================================

class CChannel : public IChannel, public TRefTarget<CChannel> {
public:
    explicit CChannel(CContext* context);
    ~CChannel() override = default;

    uint32_t GetId() const override { return m_id; }
    Line GetLine(uint32_t index) const override;
    // Works on running positions, not on wrapped slot numbers: with m_start at 150 and m_end at
    // 250 the ring holds 100 lines. If m_end were wrapped to a slot number on its own, the
    // unsigned difference would turn into a huge count.
    uint32_t GetLineCount() const override { return m_end - m_start; }
    bool HasAlert() const override { return m_flags & FLAG_ALERT; }
    void AddText(const wchar* text, uint32_t type) override;
    void AddLine(const wchar* text, uint32_t chars, uint32_t type) override;
    // These three act as checked downcasts without run-time type information. The base answers
    // null to each, and a concrete class overrides just the one that names it, so a caller can
    // test the result instead of comparing types.
    CChannelSimple* AsSimple() override { return nullptr; }
    CChannelPortal* AsPortal() override { return nullptr; }
    CChannelWhisper* AsWhisper() override { return nullptr; }

    void SetAlert();
    void ClearAlert();
    // Empties the ring; the line buffers are kept for reuse.
    void ClearLines() { m_start = m_end = 0; }

protected:
    // The type of a line given 17 or more.
    virtual uint32_t DefaultMsgType() const = 0;

    // A plain pointer that does not keep the context alive, so a channel must not be used after
    // its context is gone.
    CContext* m_context;

private:
    static constexpr uint32_t FLAG_ALERT = 1;
    // One line of the ring. The text buffer belongs to the slot and not to the line, which is why
    // a slot can be filled again without a new allocation when its buffer is large enough.
    struct Slot {
        uint32_t type = 0;
        uint64_t time = 0;
        TStrBuf<wchar> text;
    };
    uint32_t m_id;
    Slot m_lines[CHAT_CHANNEL_LINES];
    // First and one-past-last position of the kept lines; equal values mean an empty ring. Their
    // difference must stay within CHAT_CHANNEL_LINES, or two positions would share a slot.
    uint32_t m_start = 0;
    uint32_t m_end = 0;
    uint32_t m_flags = 0;
};

// A built-in channel described by its number alone: type, permission to send and default message
// type are worked out from m_channel on each call, so nothing here can fall out of step with the
// channel constants.
class CChannelSimple final : public CChannel {
public:
    CChannelSimple(CContext* context, uint32_t channel) : CChannel(context), m_channel(channel) {}
    void GetColor(uint32_t* argb) const override;
    const wchar* GetName() const override;
    uint32_t GetType() const override { return m_channel; }
    bool CanSend() const override { return ConstChatChannelCanClientSend(m_channel); }
    int32_t Send(const wchar* text) override;
    CChannelSimple* AsSimple() override { return this; }

private:
    uint32_t DefaultMsgType() const override { return ConstChatChannelGetMsgType(m_channel); }
    uint32_t m_channel;
};

// Wraps a channel of the portal. The portal object is held by a plain pointer and also serves as
// the key in the context's m_channelCustoms, so the entry has to go when the portal channel does.
class CChannelPortal final : public CChannel {
public:
    CChannelPortal(CContext* context, PortalClient::IChannel* portalChannel, uint32_t type, bool readOnly);
    void GetColor(uint32_t* argb) const override;
    const wchar* GetName() const override;
    uint32_t GetType() const override { return m_type; }
    bool CanSend() const override { return true; }
    int32_t Send(const wchar* text) override;
    CChannelPortal* AsPortal() override { return this; }
    PortalClient::IChannel* GetPortalChannel() const { return m_portalChannel; }

private:
    uint32_t DefaultMsgType() const override { return m_msgType; }
    PortalClient::IChannel* m_portalChannel;
    uint32_t m_type;
    uint32_t m_msgType;
    bool m_readOnly;
};

// A conversation with one user. The user id is its identity, as the key type of m_whispers shows;
// the name is kept in the object, so it needs no storage from elsewhere while the channel lives.
class CChannelWhisper final : public CChannel {
public:
    CChannelWhisper(CContext* context, const Guid& userId, const wchar* userName);
    void GetColor(uint32_t* argb) const override;
    const wchar* GetName() const override;
    uint32_t GetType() const override { return CHAT_CHANNEL_WHISPER; }
    bool CanSend() const override { return true; }
    int32_t Send(const wchar* text) override;
    CChannelWhisper* AsWhisper() override { return this; }
    const Guid& GetUserId() const { return m_userId; }

private:
    uint32_t DefaultMsgType() const override { return CHAT_MSG_TYPE_WHISPER; }
    Guid m_userId;
    wchar m_userName[CHAT_WHISPER_NAME_CHARS];
};

//============================================================================
// Tabs and the edge table
//============================================================================

class CTab final : public ITab {
public:
    CTab(CContext* context, uint32_t mask);
    ~CTab() override = default;

    uint32_t GetId() const override { return m_id; }
    const wchar* GetName() const override;
    const wchar* GetNameRaw() const override { return m_nameRaw.Str(); }
    bool IsSelected() const override;
    // m_channelAlerts is a count and not a flag, so the tab keeps its alert until the count is
    // back at zero. Each AddAlert therefore needs its matching RemoveAlert or a full clear.
    bool HasAlert() const override { return m_channelAlerts != 0; }
    IChannel* GetChannel(uint32_t n) const override;
    void SetTargetType(uint32_t channel) override;
    void SetTarget(IChannel* channel) override;
    IChannel* GetTarget() const override;
    uint32_t GetTargetType() const override { return m_target; }
    IChannel* GetTargetDynamic() const override { return m_targetDynamic.Get(); }
    // Bit n of the mask stands for channel type n, so a tab can choose among types 0 to 31.
    void GetChannelMask(uint32_t* mask) const override { *mask = m_mask; }
    // The range test has to come before the shift, because shifting a 32-bit value by 32 or more
    // is undefined. With a mask of 5, types 0 and 2 are shown, type 1 is not, and type 40 gives
    // false without a shift.
    bool ShowsChannelType(uint32_t type) const override { return type < 32 && ((m_mask >> type) & 1); }
    void AddChannelType(uint32_t type) override;
    void RemoveChannelType(uint32_t type) override;
    void Close() override;
    void Select() override;
    void SetName(const wchar* name) override;
    void Reserved18() override {}

    void AddAlert();
    void RemoveAlert();
    void ClearChannelAlerts();
    void AddChannelIfShown(CChannel* channel);
    void SyncEdges();
    // The stored target as loading gives it, without notices or saves.
    void LoadTarget(uint32_t channel) { m_target = channel; }

private:
    CContext* m_context;
    uint32_t m_id;
    TStrBuf<wchar> m_nameRaw;
    uint32_t m_target = CHAT_CHANNEL_SAY;
    // Counted, unlike the pointers in the edge table, so a channel chosen as target stays valid as
    // an object even after other holders let go of it. m_target beside it is just a type number.
    TRef<CChannel> m_targetDynamic;
    uint32_t m_mask;
    uint32_t m_channelAlerts = 0;
};

// Stores the many-to-many relation between tabs and channels: a tab may show several channels and
// a channel may appear in several tabs. Each link is kept in two arrays, one for walking from a
// tab and one for walking from a channel.
class CtCliEdgeTable {
public:
    struct Edge {
        CTab* tab;
        CChannel* channel;
    };

    explicit CtCliEdgeTable(CContext* context);
    ~CtCliEdgeTable();

    void AddChannel(CChannel* channel);
    void AddTab(CTab* tab);
    void RemoveChannel(CChannel* channel);
    void RemoveTab(CTab* tab);
    void AddEdge(CTab* tab, CChannel* channel);
    void RemoveEdge(CTab* tab, CChannel* channel);
    bool HasEdge(const CTab* tab, const CChannel* channel) const;
    CChannel* GetTabChannel(const CTab* tab, uint32_t n) const;
    CTab* GetChannelTab(const CChannel* channel, uint32_t n) const;
    // Deletes every tab (newest first) and destroys every channel.
    void Clear();

    const TFArray<CChannel*>& Channels() const { return m_channels; }
    const TFArray<CTab*>& Tabs() const { return m_tabs; }
    // Reads one array only, which is right as long as both arrays hold the same links.
    uint32_t EdgeCount() const { return m_edgesByTab.Count(); }

private:
    // Takes a position in each array for the same link. Both entries must go together; removing
    // one would leave a tab and a channel disagreeing about whether they are linked.
    void RemoveEdgeAt(uint32_t indexT, uint32_t indexC);

    CContext* m_context;
    TFArray<CChannel*> m_channels;
    TFArray<CTab*> m_tabs;
    TFArray<Edge> m_edgesByTab;
    TFArray<Edge> m_edgesByChannel;
};

//============================================================================
// The context
//============================================================================

// A tab name waiting for its decode.
struct TabNameRequest {
    // Carries the tab's id and not its address, so a tab closed before its name is decoded leaves
    // no dangling pointer; OnTabNameDecoded receives the id and has to find the tab again.
    CContext* context;
    uint32_t tabId;
};

// Joins three roles in one object: the interface the chat window calls, the receiver of portal
// notices and the loader and saver of chat preferences. All of them work on the same channels,
// tabs and option flags, so a change made through one is seen by the others.
class CContext final : public IContext, public PortalClient::IContextNotify, public IPrefNotify {
public:
    CContext();
    ~CContext();
    // Copying is forbidden because a copy would share the raw pointers to channels and tabs, and
    // two contexts would then claim the same objects.
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    void GameJoined() override;
    void GameLeft() override;
    void Initialize() override;
    void Shutdown() override;
    void LoginComplete() override {}
    void Reset() override;
    void SendMegaphone(uint32_t itemId, const wchar* text) override;
    int32_t SendWhisper(const wchar* userName, const wchar* text) override;
    int32_t SendChannelText(uint32_t channel, const wchar* text) override;
    void AddChannelLine(uint32_t channel, uint32_t type, const wchar* text, const wchar* name,
                        const Guid& userId) override;
    void AddChannelText(uint32_t channel, const wchar* text) override;
    void HistoryAdd(const wchar* text) override;
    const wchar* HistoryNewer() override;
    const wchar* HistoryOlder() override;
    bool IsMegaphoneCoolingDown() override { return GetMegaphoneCooldown() != 0; }
    uint32_t GetMegaphoneCooldown() override;
    void NotifyMegaphoneCooldown() override;
    IChannel* GetChannel(uint32_t index) override;
    IChannel* GetStaticChannel(uint32_t channel) override;
    IChannel* FindChannel(uint32_t id) override;
    uint32_t GetChannelCount() override { return m_edges.Channels().Count(); }
    IChannel* GetCustomChannelAt(uint32_t* slot) override;
    IChannel* GetLastWhisperChannel() override { return m_lastWhisper.Get(); }
    IChannel* GetSelectedTarget() override;
    uint32_t GetSelectedTargetType() override;
    ITab* GetTab(uint32_t index) override;
    ITab* FindTab(uint32_t id) override;
    uint32_t GetTabCount() override { return m_edges.Tabs().Count(); }
    ITab* GetSelectedTab() override { return m_tabSelected; }
    ITab* CreateTab() override;
    wchar* TakeFragment() override;
    void SetFragment(const wchar* text) override;
    void ClearOption0() override;
    void SetOption0() override;
    void ToggleOption0() override;
    bool GetOption0() override { return m_flags & OPTION_0; }
    bool GetOption1() override { return m_flags & OPTION_1; }
    void SetOption1() override;
    const wchar* GetOption1Hint() override;
    void SetFilterLevel(uint32_t level) override;
    uint32_t GetFilterLevel() override { return m_filterLevel; }
    void SetTextSize(uint32_t size) override;
    uint32_t GetTextSize() override { return m_textSize; }
    void SetOption2(bool on) override;
    bool GetOption2() override { return m_flags & OPTION_2; }
    void SetOption3(bool on) override;
    bool GetOption3() override { return m_flags & OPTION_3; }
    void Reserved47(uintptr_t) override {}
    void OpenWhisper(const Guid& userId, const wchar* userName) override;
    void RequestWhisper(const wchar* userName) override;
    void FocusInput() override;
    void InsertInputText(const wchar* text) override;
    bool TabShowsChannel(const ITab* tab, const IChannel* channel) override;
    void AddNotify(ChatClient::IContextNotify* notify) override;
    void RemoveNotify(ChatClient::IContextNotify* notify) override;

    // PortalClient::IContextNotify
    void OnChannelGroupChange(PortalClient::IChannel* channel, const Guid& groupId) override;
    void OnChannelTalkFailed(PortalClient::IChannel* channel, const ClientErrInfo& error) override;
    void OnChannelTalk(PortalClient::IChannel* channel, PortalClient::IUser* user, const wchar* text) override;
    void OnClientChannelJoin(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnClientChannelLeave(PortalClient::IChannel* channel) override;
    void OnClientGuildChange(const void* guild) override;
    void OnBroadcast(const Guid& senderId, const wchar* senderName, const wchar* text) override;
    void OnUserInfoReply(uint32_t requestId, PortalClient::IUser* user) override;
    void OnRequestResult(uint32_t requestId, const ClientErrInfo& error) override;

    // IPrefNotify
    void PrefLoad(uint32_t location, NPackFile::CPackFile* packFile) override;
    void PrefSave(uint32_t location, NPackFile::CPackFile* packFile) override;

    // Messages (CtCliMsg.cpp).
    void AppendPendingText(const wchar* piece);
    // Closes a line: it consumes what AppendPendingText has gathered, so the pieces must arrive
    // before this call.
    void PostPendingText(uint32_t channel, uint32_t type, const wchar* name, const Guid& userId);
    void OnPortalRecord(uint32_t kind, const void* data, uint32_t bytes);
    void ReceiveWhisper(const Guid& userId, const wchar* name, const wchar* rawName, const wchar* text,
                        uint32_t direction, uint32_t flags);
    // Gives null instead of an empty string when nothing is pending. The pointer leads into
    // m_pending, so it is good only until the next piece or line header.
    const wchar* PendingText() const { return m_pending.Count() ? m_pending.Str() : nullptr; }

    // Channels, tabs and the edge table.
    CtCliEdgeTable& Edges() { return m_edges; }
    // Increments before returning, so the first id is 1 and 0 is not handed out unless the counter
    // wraps.
    uint32_t NextId() { return ++m_nextId; }
    TTagList<ChatClient::IContextNotify>& Listeners() { return m_notify; }
    CTab* SelectedTab() const { return m_tabSelected; }
    void AddChannel(CChannel* channel);
    void DestroyChannel(CChannel* channel);
    CChannelSimple* CreateSimpleChannel(uint32_t channel);
    CChannelPortal* CreatePortalChannel(PortalClient::IChannel* portalChannel, bool readOnly);
    CTab* CreateTab(const wchar* codedName, uint32_t mask);
    void AddTabToContext(CTab* tab);
    void DeleteTab(CTab* tab);
    void SelectTab(CTab* tab);
    void SelectNeighbour(CTab* tab);
    // Asks for a write of the account preferences within seconds.
    void SaveAfter(uint32_t seconds);
    void PlayUiSound(uint32_t sound);
    void OnTabNameDecoded(uint32_t tabId, const wchar* text);

private:
    // Each option is a separate bit of m_flags, so options can be set together: a value of 5 means
    // OPTION_0 and OPTION_2 are on.
    static constexpr uint32_t OPTION_0 = 1;
    static constexpr uint32_t OPTION_1 = 2;
    static constexpr uint32_t OPTION_2 = 4;
    static constexpr uint32_t OPTION_3 = 8;

    CChannelWhisper* GetOrCreateWhisper(const Guid& userId, const wchar* userName);
    void TargetSelected(IChannel* channel);
    CChannel* PortalChatChannel(PortalClient::IChannel* portalChannel);
    void EnsureGuildChannel(PortalClient::IChannel* portalChannel);
    void DestroyStatic(uint32_t channel);
    void DefaultLayout();
    void SetFlag(uint32_t flag, bool on);
    const wchar* HistoryAt(uint32_t fromNewest) const;
    void ClearHistory();
    // Takes a pending look-up's handle out (the last moves into its place);
    // false for a handle the context did not ask for.
    bool TakePendingLookUp(uint32_t handle);

    uint32_t m_nextId = 0;
    TTagList<ChatClient::IContextNotify> m_notify{MEM_ARENA_DEFAULT};
    // Text of the line now being received, shared by all channels because a piece does not say
    // which channel it is for; only the header that follows does.
    TStrBuf<wchar> m_pending;
    CtCliEdgeTable m_edges;
    CTab* m_tabSelected = nullptr;
    TStrBuf<wchar> m_history[CHAT_HISTORY_ENTRIES];
    uint32_t m_historyStart = 0;
    uint32_t m_historyEnd = 0;
    // Signed so that both can start at -1, a value that is no entry's position.
    int32_t m_historyCursor = -1;
    int32_t m_historyLastUsed = -1;
    TStrBuf<wchar> m_fragment;
    TFArray<uint32_t> m_pendingLookUps;
    uint32_t m_flags = 0;
    TDictionary<Guid, CChannelWhisper*, CGuidKey> m_whispers{1024};
    TDictionary<PortalClient::IChannel*, CChannelPortal*> m_channelCustoms{8};
    // Indexed by static channel number. An entry may be null, and a number must be known to be
    // static before it is used as an index; PostPendingText checks both.
    CChannel* m_channels[CHAT_CHANNELS_STATIC] = {};
    TRef<CChannel> m_lastWhisper;
    uint32_t m_filterLevel = 1;
    uint32_t m_textSize = 1;
    bool m_eventRegistered = false;
    // Set while the context is destroyed: no notices, no saves.
    bool m_dying = false;
    // Holds pointers, so a request keeps its address when the array grows and can be handed out as
    // a callback argument.
    TFArray<TabNameRequest*> m_nameRequests;
};

// The chat channel of a portal channel type; false for an unknown type.
bool ChatPortalChannelType(uint32_t portalType, uint32_t* channel);

// The thread's chat context, or null.
CContext* ChatContextFromSlot();

// The connection messages go out on; the game connection unless a test
// installs another source (null restores it).
using ChatConnSource = MsgConn* (*)();
// The source is one value for the whole module, not one per context, so a change affects every
// later send.
void ChatSetConnSource(ChatConnSource source);
MsgConn* ChatSendConn();

// The handler of client event 30 (the portal's whisper records).
void ChatOnEventMessage(const EventInfo* info, const void* data);

// The coded line of a sender: an NPC link, or a user link with the flags.
const wchar* EncodeName(const wchar* codedName, const wchar* codedText);
const wchar* EncodeLinkedName(const wchar* rawName, const Guid& userId, const wchar* codedText, uint32_t flags);

}  // namespace ChatClient

// Registers the module's message tables once.
void ChatRegisterMsgs();
// Passes the context as an untyped pointer, so a caller can create and destroy it without knowing
// its class. What this returns goes back to ChatContextDestroy.
void* ChatContextCreate();
void ChatContextDestroy(void* context);
