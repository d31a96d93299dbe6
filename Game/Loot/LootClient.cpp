/*
 * Mirrors on the client the lootables that the server announces. Received messages enter through
 * the Recv handlers, which find the context in its slot, copy the message out of the buffer and
 * change a CLootable or the current one; listeners then hear of it. Requests go the other way: the
 * methods of a lootable send a message and mostly leave the item list alone until the server
 * answers. The usual course is create, add items, begin, remove items, end, destroy. CContext owns
 * the lootables, so a pointer to one is good only until its destroy message or a Reset.
 */
#include "Game/Loot/LootClientContext.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Char/CharClient.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/Pref.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"
#include "Services/TagList/TagList.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace LootClient {

namespace {

constexpr uint16_t MSG_CLOSE = 0x53;
constexpr uint16_t MSG_TAKE_ALL = 0x54;
constexpr uint16_t MSG_TAKE_ITEM = 0x55;
constexpr uint16_t MSG_OPEN = 0x56;

// Looting is set by the begin message and cleared by the end message. The opened and take-all bits
// are set and not cleared again while the lootable lives.
constexpr uint32_t BIT_IS_LOOTING = 1u << 1;
constexpr uint32_t BIT_SERVER_STATE = 1u << 2;
constexpr uint32_t BIT_TAKE_ALL = 1u << 3;
constexpr uint32_t BIT_OPENED = 1u << 4;

constexpr uint32_t LOOTABLES_CAPACITY = 8;

#pragma pack(push, 1)
// The message structs are packed because their bytes go out unchanged and come in by memcpy. MsgId
// takes 6 bytes; with normal padding it would take 8 and lootableId would be read from the wrong
// place.
struct MsgId {
    uint16_t msgId;
    uint32_t lootableId;
};
struct MsgTakeItem {
    uint16_t msgId;
    uint32_t lootableId;
    uint32_t itemId;
};
struct MsgOpen {
    uint16_t msgId;
    uint32_t lootableId;
    uint8_t flag;
};
struct MsgCreate {
    uint16_t msgId;
    uint32_t lootableId;
    uint32_t agentId;
    uint8_t openOnCreate;
};
// Shared by three messages: value is the coins on begin, a player id for the owner and an item id
// on removal.
struct MsgValue {
    uint16_t msgId;
    uint32_t lootableId;
    uint32_t value;
};
struct MsgByte {
    uint16_t msgId;
    uint32_t lootableId;
    uint8_t value;
};
struct MsgEntry {
    uint16_t msgId;
    uint32_t lootableId;
    uint32_t itemId;
    uint32_t playerId;
};
struct MsgEvent {
    uint16_t msgId;
    uint32_t lootableId;
    uint32_t value;
    uint8_t flag;
};
#pragma pack(pop)

// Without a connection the message is dropped and logged, and the caller is not told. State that
// was changed along with the call, such as the take-all bit, stays changed.
template <typename M>
void Send(const M& msg) {
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendRaw(conn, sizeof(msg), &msg);
    else
        LogPrintf(LOG_ERROR, "Loot: no game connection for message 0x%x", msg.msgId);
}

// The controlled player's id, 0 without one.
uint32_t ControlledPlayerId() {
    CharClient::CPlayer* player = CharClientContext() ? CharClientContext()->GetControlledPlayer() : nullptr;
    return player ? player->GetPlayerId() : 0;
}

}  // namespace

class CContext;

class CLootable final : public ILootable {
public:
    CLootable(CContext* context, uint32_t id, AgentId agentId, uint32_t openOnCreate)
        : m_context(context), m_id(id), m_agentId(agentId), m_openOnCreate(openOnCreate) {}

    uint32_t GetCoins() const override { return m_coins; }
    // Returns a copy, so the entry stays usable after the list changes. The index must be below
    // GetItemCount.
    LootEntry GetItem(uint32_t index) const override {
        ASSERTMSG(index < m_itemList.Count(), "index < m_itemList.Count()");
        return m_itemList[index];
    }
    uint32_t GetItemCount() const override { return m_itemList.Count(); }
    uint32_t GetLootType() const override { return 0; }
    uint32_t GetOpenOnCreate() const override { return m_openOnCreate; }
    AgentId GetAgentId() const override { return m_agentId; }
    bool WasOpened() const override { return m_flags & BIT_OPENED; }
    bool IsTakeAllRequested() const override { return m_flags & BIT_TAKE_ALL; }
    bool IsLooting() const override { return m_flags & BIT_IS_LOOTING; }
    // Needs all three: no owner, the server state bit set and no items left. Coins are not
    // considered.
    bool IsFreeAndEmpty() const override { return !m_owner && GetServerState() && !m_itemList.Count(); }
    bool GetServerState() const override { return m_flags & BIT_SERVER_STATE; }
    void Close() override {
        // Empties the list at once, without OnLootItemRemoved for the entries. IsLooting stays
        // true until the server's end message arrives.
        m_itemList.SetCount(0);
        Send(MsgId{MSG_CLOSE, m_id});
    }
    void Open() override {
        // The byte tells the server whether the automatic looting preference is on at this moment.
        Send(MsgOpen{MSG_OPEN, m_id, static_cast<uint8_t>(PrefGetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS) ? 1 : 0)});
    }
    void TakeAll() override;
    void TakeItem(uint32_t itemId) override;
    void TakeAllMine() override;
    uint32_t GetId() const override { return m_id; }
    uint32_t GetOwner() const override { return m_owner; }

    // Not owned. The context deletes its lootables before it goes, so the pointer holds for the
    // lootable's whole life.
    CContext* m_context;
    uint32_t m_id;
    AgentId m_agentId;
    uint32_t m_openOnCreate;
    TFArray<LootEntry> m_itemList;
    // A combination of the BIT_ values.
    uint32_t m_flags = 0;
    // Set by the begin message and zeroed as soon as everything is requested.
    uint32_t m_coins = 0;
    // A player id; 0 means no owner.
    uint32_t m_owner = 0;
};

class CContext final : public IContext {
public:
    CContext() : m_lootables(LOOTABLES_CAPACITY) {}
    ~CContext() override { DestroyAll(); }
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void GameJoined() override {}
    void Reset() override {
        // Listeners are called while the lootables still exist and can drop their pointers.
        // DestroyAll then deletes them without an OnLootableDestroyed for each.
        m_notifyList.ForEach(&IContextNotify::OnLootContextReset);
        DestroyAll();
    }
    void GameLeft() override {}
    void AddNotify(IContextNotify* listener) override {
        // Adding a listener twice has no effect, so it is called once per event and one
        // RemoveNotify is enough.
        if (!m_notifyList.Find(listener).IsValid())
            m_notifyList.InsertAfter(listener, nullptr);
    }
    void RemoveNotify(IContextNotify* listener) override { m_notifyList.Remove(listener); }
    ILootable* FindLootableByAgent(AgentId agentId) override {
        ASSERTMSG(agentId, "agentId");
        // Walks the dictionary's slots directly, since the key is the lootable id and not the
        // agent. A slot with hash 0 is empty, and the table itself may be null. Agent id 0
        // asserts.
        const auto* table = m_lootables.Table();
        for (uint32_t i = 0; table && i < m_lootables.Capacity(); ++i)
            if (table[i].hash && table[i].value->GetAgentId() == agentId)
                return table[i].value;
        return nullptr;
    }
    ILootable* GetCurrentLootable() override { return m_current; }

    // Takes the arguments by value, so fields of the packed messages can be passed without binding
    // a reference to an unaligned address.
    template <typename F, typename... A>
    void Notify(F func, A... args) {
        m_notifyList.ForEach(func, args...);
    }

    // The lootable of a server message; null (logged) when unknown.
    CLootable* Find(uint32_t lootableId, uint16_t msgId) {
        // Id 0 counts as unknown without a lookup, in line with OnCreate, which refuses to store
        // it.
        CLootable* const* found = lootableId ? m_lootables.Find(lootableId) : nullptr;
        if (!found)
            LogPrintf(LOG_ERROR, "Loot: message 0x%x for the unknown lootable %u", msgId, lootableId);
        return found ? *found : nullptr;
    }

    void OnCreate(const MsgCreate& msg) {
        const uint32_t id = msg.lootableId;
        // A repeated id leaves the existing lootable untouched; replacing it would leak the old
        // object and break pointers that listeners hold.
        if (!id || m_lootables.Contains(id)) {
            LogPrintf(LOG_ERROR, "Loot: lootable %u created again or with id 0", id);
            return;
        }
        auto* lootable = MEM_NEW(MEM_ARENA_DEFAULT, 128, CLootable)(this, id, AgentId{msg.agentId}, uint32_t{msg.openOnCreate});
        // Stored before listeners are told, so they can already find it by its agent.
        m_lootables.Set(id, lootable);
        Notify(&IContextNotify::OnLootableCreated, static_cast<ILootable*>(lootable));
        // Sent after the creation notice. Only the value 1 opens by itself; any other value is
        // just kept for GetOpenOnCreate.
        if (msg.openOnCreate == 1)
            lootable->Open();
    }
    void OnDestroy(const MsgId& msg) {
        CLootable* lootable = Find(msg.lootableId, msg.msgId);
        if (!lootable)
            return;
        // Listeners get a lootable that is still complete and can still be found. The memory is
        // freed last, after the dictionary and m_current have let go of it.
        Notify(&IContextNotify::OnLootableDestroyed, static_cast<ILootable*>(lootable));
        m_lootables.Remove(lootable->GetId());
        if (m_current == lootable)
            m_current = nullptr;
        MemDelete(lootable);
    }
    void OnBegin(const MsgValue& msg) {
        CLootable* lootable = Find(msg.lootableId, msg.msgId);
        if (!lootable)
            return;
        ItemClient::IContext* items = ItemClientContext();
        // Each listed item must be known to the item module before looting begins. One unknown
        // item rejects the whole message before any state changes, so the coins, the flags and the
        // current lootable stay as they were. An empty list passes even without an item context.
        for (uint32_t i = 0; i < lootable->m_itemList.Count(); ++i) {
            const uint32_t itemId = lootable->m_itemList[i].itemId;
            if (!items || !itemId || !items->GetItem(itemId)) {
                LogPrintf(LOG_ERROR, "Loot: lootable %u holds the unknown item %u", msg.lootableId, itemId);
                return;
            }
        }
        if (lootable->IsLooting()) {
            LogPrintf(LOG_ERROR, "Loot: lootable %u is being looted already", msg.lootableId);
            return;
        }
        lootable->m_coins = msg.value;
        lootable->m_flags |= BIT_IS_LOOTING | BIT_OPENED;
        // Takes the place of another lootable that may still be in use; that one keeps its looting
        // bit until its own end message.
        m_current = lootable;
        Notify(&IContextNotify::OnLootingBegun, static_cast<ILootable*>(lootable));
    }
    void OnEnd(const MsgId& msg) {
        CLootable* lootable = Find(msg.lootableId, msg.msgId);
        if (!lootable || !lootable->IsLooting())
            return;
        // Comes before the clearing, so listeners can still read the entries and see IsLooting as
        // true.
        Notify(&IContextNotify::OnLootingEnded, static_cast<ILootable*>(lootable));
        lootable->m_itemList.SetCount(0);
        lootable->m_flags &= ~BIT_IS_LOOTING;
        // Another lootable may have become current in the meantime, and ending this one must not
        // clear it.
        if (m_current == lootable)
            m_current = nullptr;
    }

private:
    // Deletes the objects first and then clears the table, which stores only pointers and would
    // not free them. Used by Reset and the destructor, and it tells no listener.
    void DestroyAll() {
        const auto* table = m_lootables.Table();
        for (uint32_t i = 0; table && i < m_lootables.Capacity(); ++i)
            if (table[i].hash)
                MemDelete(table[i].value);
        m_lootables.Clear();
        m_current = nullptr;
    }

    TTagList<IContextNotify> m_notifyList{MEM_ARENA_DEFAULT};
    TDictionary<uint32_t, CLootable*> m_lootables;
    CLootable* m_current = nullptr;
};

void CLootable::TakeAll() {
    // Sends the request once per lootable: the bit is not cleared again, so later calls return
    // here. The items stay listed until the server removes them.
    if (m_flags & BIT_TAKE_ALL)
        return;
    m_flags |= BIT_TAKE_ALL;
    m_coins = 0;
    Send(MsgId{MSG_TAKE_ALL, m_id});
    m_context->Notify(&IContextNotify::OnLootTakeAll, static_cast<ILootable*>(this));
}

// Judges the first entry with this item id and ignores an id that is not listed. The entry stays
// in the list; it goes when the server's remove message arrives.
void CLootable::TakeItem(uint32_t itemId) {
    for (uint32_t i = 0; i < m_itemList.Count(); ++i) {
        if (m_itemList[i].itemId != itemId)
            continue;
        // Without a controlled player the id is 0, so only an entry whose playerId is 0 would
        // pass.
        if (m_itemList[i].playerId != ControlledPlayerId()) {
            LogPrintf(LOG_ERROR, "Loot: item %u of lootable %u is reserved for another player", itemId, m_id);
            return;
        }
        Send(MsgTakeItem{MSG_TAKE_ITEM, m_id, itemId});
        return;
    }
}

void CLootable::TakeAllMine() {
    const uint32_t me = ControlledPlayerId();
    // Covers the run of own entries at the front of the list, one message each; the request for
    // the whole lootable follows. When that was sent before, TakeAll adds nothing.
    for (uint32_t i = 0; i < m_itemList.Count() && m_itemList[i].playerId == me; ++i)
        Send(MsgTakeItem{MSG_TAKE_ITEM, m_id, m_itemList[i].itemId});
    TakeAll();
}

namespace {

CContext* ContextFromSlot() {
    PropContext* prop = PropContextGet();
    // The slot holds an untyped pointer made from an IContext, so it must go back to IContext
    // first and only then to CContext. An empty slot gives null.
    return prop ? static_cast<CContext*>(static_cast<IContext*>(prop->slot[PROP_SLOT_LOOT_CLIENT])) : nullptr;
}

// Copies the message because the buffer need not be aligned for M. The buffer must hold at least
// sizeof(M) bytes, laid out as in the message's field table.
template <typename M>
M Decode(const void* received) {
    M msg;
    memcpy(&msg, received, sizeof(msg));
    return msg;
}

#define LOOT_FIELD(type, name) {type, u"" name, 0, nullptr, 0, 0}
// Expands to two fields, the message id and the lootable id, because each message here starts with
// both.
#define LOOT_ID(id) {MP_MSGID, u"", id, nullptr, 0, 0}, LOOT_FIELD(MP_DWORD, "lootableId")
#define LOOT_END {MP_END, u"", 0, nullptr, 0, 0}

// Each table must list the fields in the order and width of the struct used for it: the take-item
// table describes the 10 bytes of MsgTakeItem. A change to one side needs the same change to the
// other.
MsgFieldDef SEND_CLOSE[] = {LOOT_ID(MSG_CLOSE), LOOT_END};
MsgFieldDef SEND_TAKE_ALL[] = {LOOT_ID(MSG_TAKE_ALL), LOOT_END};
MsgFieldDef SEND_TAKE_ITEM[] = {LOOT_ID(MSG_TAKE_ITEM), LOOT_FIELD(MP_DWORD, "itemId"), LOOT_END};
MsgFieldDef SEND_OPEN[] = {LOOT_ID(MSG_OPEN), LOOT_FIELD(MP_BYTE, "flag"), LOOT_END};
MsgFieldDef* const SEND[] = {SEND_CLOSE, SEND_TAKE_ALL, SEND_TAKE_ITEM, SEND_OPEN};

MsgFieldDef RECV_CREATE[] = {LOOT_ID(0x151), LOOT_FIELD(MP_DWORD, "agentId"), LOOT_FIELD(MP_BYTE, "openOnCreate"),
                             LOOT_END};
MsgFieldDef RECV_DESTROY[] = {LOOT_ID(0x152), LOOT_END};
MsgFieldDef RECV_ADD[] = {LOOT_ID(0x153), LOOT_FIELD(MP_DWORD, "itemId"), LOOT_FIELD(MP_DWORD, "playerId"), LOOT_END};
MsgFieldDef RECV_BEGIN[] = {LOOT_ID(0x154), LOOT_FIELD(MP_DWORD, "coins"), LOOT_END};
MsgFieldDef RECV_END[] = {LOOT_ID(0x25b), LOOT_END};
MsgFieldDef RECV_STATE[] = {LOOT_ID(0x155), LOOT_FIELD(MP_BYTE, "value"), LOOT_END};
MsgFieldDef RECV_OWNER[] = {LOOT_ID(0x156), LOOT_FIELD(MP_DWORD, "playerId"), LOOT_END};
// Same layout as 0x156 under a second id; both lead to RecvOwner.
MsgFieldDef RECV_OWNER_2[] = {LOOT_ID(0x157), LOOT_FIELD(MP_DWORD, "playerId"), LOOT_END};
MsgFieldDef RECV_REMOVE[] = {LOOT_ID(0x158), LOOT_FIELD(MP_DWORD, "itemId"), LOOT_END};
MsgFieldDef RECV_EVENT[] = {LOOT_ID(0x208), LOOT_FIELD(MP_DWORD, "value"), LOOT_FIELD(MP_BYTE, "flag"), LOOT_END};

// Like the other handlers, returns 1 even when there is no context or the lootable is unknown.
int32_t RecvCreate(uintptr_t, void* received) {
    if (CContext* context = ContextFromSlot())
        context->OnCreate(Decode<MsgCreate>(received));
    return 1;
}
int32_t RecvDestroy(uintptr_t, void* received) {
    if (CContext* context = ContextFromSlot())
        context->OnDestroy(Decode<MsgId>(received));
    return 1;
}
int32_t RecvAdd(uintptr_t, void* received) {
    const MsgEntry msg = Decode<MsgEntry>(received);
    CContext* context = ContextFromSlot();
    if (CLootable* lootable = context ? context->Find(msg.lootableId, msg.msgId) : nullptr) {
        // No check for duplicates is made, so an item id sent twice is listed twice. The entry is
        // in the list before listeners hear of it.
        lootable->m_itemList.Add(LootEntry{msg.itemId, msg.playerId});
        context->Notify(&IContextNotify::OnLootItemAdded, static_cast<ILootable*>(lootable), msg.itemId,
                        msg.playerId);
    }
    return 1;
}
int32_t RecvBegin(uintptr_t, void* received) {
    if (CContext* context = ContextFromSlot())
        context->OnBegin(Decode<MsgValue>(received));
    return 1;
}
int32_t RecvEnd(uintptr_t, void* received) {
    if (CContext* context = ContextFromSlot())
        context->OnEnd(Decode<MsgId>(received));
    return 1;
}
int32_t RecvState(uintptr_t, void* received) {
    const MsgByte msg = Decode<MsgByte>(received);
    CContext* context = ContextFromSlot();
    if (CLootable* lootable = context ? context->Find(msg.lootableId, msg.msgId) : nullptr) {
        // Any value but 0 sets the bit. Listeners get the byte itself, so a 2 reaches them as 2
        // while GetServerState just says true.
        lootable->m_flags = msg.value ? lootable->m_flags | BIT_SERVER_STATE : lootable->m_flags & ~BIT_SERVER_STATE;
        context->Notify(&IContextNotify::OnLootableStateChanged, static_cast<ILootable*>(lootable),
                        static_cast<uint32_t>(msg.value));
    }
    return 1;
}
int32_t RecvOwner(uintptr_t, void* received) {
    const MsgValue msg = Decode<MsgValue>(received);
    CContext* context = ContextFromSlot();
    if (CLootable* lootable = context ? context->Find(msg.lootableId, msg.msgId) : nullptr) {
        lootable->m_owner = msg.value;
        context->Notify(&IContextNotify::OnLootableOwnerChanged, static_cast<ILootable*>(lootable), msg.value);
    }
    return 1;
}
int32_t RecvRemove(uintptr_t, void* received) {
    const MsgValue msg = Decode<MsgValue>(received);
    CContext* context = ContextFromSlot();
    CLootable* lootable = context ? context->Find(msg.lootableId, msg.msgId) : nullptr;
    if (!lootable)
        return 1;
    TFArray<LootEntry>& list = lootable->m_itemList;
    for (uint32_t i = 0; i < list.Count(); ++i) {
        if (list[i].itemId != msg.value)
            continue;
        // Copied first, because after RemoveAt this position holds another entry or none. Only the
        // first match is removed, and an item id that is not listed is passed over without a log
        // line.
        const LootEntry removed = list[i];
        list.RemoveAt(i);
        context->Notify(&IContextNotify::OnLootItemRemoved, static_cast<ILootable*>(lootable), removed);
        break;
    }
    return 1;
}
int32_t RecvEvent(uintptr_t, void* received) {
    const MsgEvent msg = Decode<MsgEvent>(received);
    CContext* context = ContextFromSlot();
    // Nothing is stored; the event only passes through to the listeners.
    if (CLootable* lootable = context ? context->Find(msg.lootableId, msg.msgId) : nullptr)
        context->Notify(&IContextNotify::OnLootEvent, static_cast<ILootable*>(lootable), msg.value,
                        static_cast<uint32_t>(msg.flag));
    return 1;
}

const MsgRecvDef RECV[] = {
    {RECV_CREATE, RecvCreate}, {RECV_DESTROY, RecvDestroy}, {RECV_ADD, RecvAdd},       {RECV_BEGIN, RecvBegin},
    {RECV_END, RecvEnd},       {RECV_STATE, RecvState},     {RECV_OWNER, RecvOwner},   {RECV_OWNER_2, RecvOwner},
    {RECV_REMOVE, RecvRemove}, {RECV_EVENT, RecvEvent},
};

// Creates no context itself. It hands over the functions that make and destroy one for the slot
// and registers the messages.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_LOOT_CLIENT, LootClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_LOOT_CLIENT, LootClientContextDestroy);
    LootClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_LOOT, "Game.Loot.Context", Startup);

}  // namespace

}  // namespace LootClient

void* LootClientContextCreate() {
    // The conversion to IContext matters: the void pointer must hold that base's address, since
    // ContextFromSlot and LootClientContextDestroy cast it back by way of IContext.
    return static_cast<LootClient::IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, 128, LootClient::CContext)());
}

void LootClientContextDestroy(void* context) {
    MemDelete(static_cast<LootClient::CContext*>(static_cast<LootClient::IContext*>(context)));
}

void LootClientRegisterMsgs() {
    static std::once_flag s_registered;
    // Makes repeated calls harmless, also from several threads, so the channel is registered once
    // per process.
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(LootClient::SEND)),
                           LootClient::SEND, static_cast<uint32_t>(std::size(LootClient::RECV)), LootClient::RECV);
    });
}
