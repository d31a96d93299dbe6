/*
 * Serves external devices over a listening socket, on the loopback address unless another is set.
 * The socket thread cuts the incoming bytes into request records and posts them to the client
 * thread, which checks each one and acts on it or answers it. Notifications from characters, the
 * party, markers and points of interest, and a timer that renews itself, push further records to
 * the connected clients. Records with coded texts wait in a batch until the texts are decoded.
 * m_lock guards what the two threads share: the client list, the running flag and the event
 * context. Start and Stop bracket all of it.
 */
#include "Game/ExtDevice/ExtDeviceContext.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Event/Event.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Char/CharAchievement.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharCrafting.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPool.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/ExtDevice/ExtDeviceRecords.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/Marker/MarkerClient.h"
#include "Game/Marker/MkrCliFilter.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Portal/PortalUtil.h"
#include "Game/Ui/Services/Skillbar/Skillbar.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Services/IoSocket/IoSocket.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace ExternalDeviceContext {

//============================================================================
// The host
//============================================================================

void IDeviceHost::UseSkillbarSlot(uint32_t slot) {
    SkillbarUseSlot(slot, 0);
}

void IDeviceHost::UseSkillbarSlotAlt(uint32_t slot) {
    LogPrintf(LOG_ERROR, "ExtDevice: the skill bar has no alternate use of slot %u; nothing done.", slot);
}

void IDeviceHost::ControlDown(uint32_t control, bool* consumed) {
    MovementContext()->ControlDown(control, consumed);
}

void IDeviceHost::ControlUp(uint32_t control) {
    MovementContext()->ControlUp(control);
}

// Each link may be missing: without a character context, a controlled character or its order
// manager the jump is silently dropped.
void IDeviceHost::Jump() {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* character = characters ? characters->GetControlledCharacter() : nullptr;
    if (CharClient::COrderMgr* orders = character ? character->GetOrderMgr() : nullptr)
        orders->Jump();
}

MarkerClient::IMarker* IDeviceHost::AddClientMarkerByKind(const float position[3], uint32_t kind) {
    MarkerClient::IContext* markers = MarkerClientContext();
    return markers ? markers->AddClientMarkerByKind(position, kind) : nullptr;
}

void IDeviceHost::RemoveClientMarker(MarkerClient::IMarker* marker) {
    if (MarkerClient::IContext* markers = MarkerClientContext())
        markers->RemoveClientMarker(marker);
}

// Walks the world map's labels until one carries the wanted id, and that first match decides the
// result. Returns false, leaving out untouched, when there is no model, no match, or the match is
// not shown or has no position yet.
bool IDeviceHost::GetPointOfInterestPosition(uint32_t dataId, float out[2]) {
    WorldMapModel::IWorldMapModelContext* model = WorldMapModelGet();
    uint32_t index = 0;
    while (WorldMapModel::IWorldMapLabel* label = model ? model->GetNextLabel(&index) : nullptr) {
        const WorldMapModel::WmmPoiLayout* layout =
            label->GetLabelType() == WorldMapModel::WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST
                ? label->GetPointOfInterestLayout()
                : nullptr;
        if (!layout || layout->poiId != dataId)
            continue;
        if (layout->notShown || !label->IsPositionSet())
            return false;
        // A label's position needs no renderer.
        label->GetModel()->GetObject()->GetPosition(out, nullptr);
        return true;
    }
    return false;
}

namespace {

IDeviceHost s_builtInHost;
// Never null: ExtDeviceSetHost puts the built-in host back when given null, so callers use it
// unchecked. The host is not owned here and must outlive its use.
IDeviceHost* s_host = &s_builtInHost;

NetAddress DefaultListenAddress() {
    NetAddress address;
    AddressSetIPv4(0x7F000001u, DEVICE_PORT, &address);
    return address;
}

// Read when Start opens the listener; a change made while listening counts from the next Start.
NetAddress s_listenAddress = DefaultListenAddress();
std::vector<NetAddress> s_allowedPeers;

// For IPv4 the whole 127.x.x.x block counts, as the top byte alone is compared: 0x7F000001 >> 24
// is 127. For IPv6 only ::1 does. An address of any other family is not loopback.
bool IsLoopback(const NetAddress& address) {
    NetAddress normal;
    AddressNormalize(&normal, &address);
    if (AddressIsIPv4(&normal))
        return (AddressGetIPv4(&normal) >> 24) == 127;
    static const uint8_t ONE[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return AddressIsIPv6(&normal) && memcmp(normal.ipv6, ONE, sizeof(ONE)) == 0;
}

// Commands 3 to 8 of a movement request.
constexpr uint32_t MOVE_CONTROLS[6] = {201, 199, 174, 173, 183, 184};
constexpr uint32_t MOVE_RELEASE = 1;
constexpr uint32_t MOVE_JUMP = 2;
// An exclusive bound: values 0 to 9 choose a slot, and 10, the first value beyond them, asks for
// the alternate use of the last slot chosen.
constexpr uint32_t SKILL_VALUES = 10;
constexpr uint32_t SKILL_ALTERNATE = 10;

//============================================================================
// The context
//============================================================================

// Records waiting for their texts: each text is decoded into its 128-byte
// field, and the records go out together, in the order they were added,
// once every text has come.
class CTextBatch {
public:
    template <typename R>
    uint32_t Add(const R& record) {
        // The record's place is given as an offset, not a pointer, because later records may make
        // the vector move its bytes while texts are still being decoded.
        const uint32_t at = static_cast<uint32_t>(m_bytes.size());
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof(record));
        return at;
    }
    // The field at that offset of the batch receives the decoded text; a
    // null text leaves it empty.
    void Text(uint32_t fieldOffset, const wchar* coded);
    // No more records: sent once every text has come.
    void Close();
    // Stops the decodes; nothing is sent.
    void Cancel();

private:
    // What a decode callback gets back as its user pointer. Each is allocated on its own so its
    // address holds while m_fields grows, and done tells Cancel which decodes have already ended.
    struct Field {
        CTextBatch* batch;
        uint32_t offset;
        bool done;
    };
    static void OnText(void* user, const wchar* text);
    void Finish();

    std::vector<uint8_t> m_bytes;
    std::vector<std::unique_ptr<Field>> m_fields;
    // Texts not yet decoded, and one while the batch is open.
    uint32_t m_remaining = 1;
};

// The markers and points of interest of the world that the device hears
// of: each one shown is sent once its name is decoded; removals are not sent.
class CMarkerAndPOIDispatcher final : public MarkerClient::IMarkerNotify,
                                      public PointOfInterestClient::IPointOfInterestNotify {
public:
    void Start();
    void Stop();

    void OnMarkerContextDestroyed() override;
    void OnMarkerAdded(MarkerClient::IMarker* marker) override { Dispatch(marker); }
    void OnMarkerTagAdded(MarkerClient::IMarker* marker) override { Dispatch(marker); }

    void OnRevealBitsReplaced() override;
    void OnPointOfInterestRevealed(const Content::CPointOfInterestDef* def, uint8_t flag) override;

private:
    void Dispatch(MarkerClient::IMarker* marker);
    static bool IsShown(MarkerClient::IMarker* marker);

    MarkerClient::IContext* m_markers = nullptr;
    PointOfInterestClient::IContext* m_points = nullptr;
};

// There is one instance, s_context. OnSocket and PostRecord run on the socket thread and the rest
// on the client thread, so a member used by both must be touched under m_lock; members used by the
// client thread alone need no lock.
class CContext final : public IExternalDeviceContext,
                       public CharClient::ICharacterNotify,
                       public CharClient::IContextNotify,
                       public PortalClient::IPartyNotify {
public:
    void Start() override;
    void Stop() override;
    uint32_t Port() const { return m_listener ? IoSocketListenGetPort(m_listener) : 0; }
    // A batch of records sent when their texts are decoded; dropped at Stop.
    CTextBatch* NewBatch();
    void BatchDone(CTextBatch* batch, const std::vector<uint8_t>& bytes);

    // The socket thread.
    int32_t OnSocket(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord);
    // The client thread.
    void OnPosted(uint32_t clientId, const uint8_t* record, uint32_t bytes);
    void OnPushTimer();

    // CharClient::ICharacterNotify
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnAgentStateChanged(CharClient::ICharacter* character, const void* stateRecord) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    // CharClient::IContextNotify
    void OnCharacterCreated(CharClient::CCharacter* character) override;
    // PortalClient::IPartyNotify
    void OnClientPartyJoin(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnPartyMemberAdd(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnPartyMemberRemove(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;

private:
    void AddPartyMember(const Guid& userId);
    bool IsPartyMember(const Guid& userId) const;

    // Posted requests name a client by id rather than by socket, so one that arrives after its
    // client has gone matches no entry. pending counts the requests posted but not yet taken up by
    // OnPosted.
    struct Client {
        IoSocket* socket;
        uint32_t id;
        uint32_t pending;
    };
    struct DeviceMarker {
        int32_t handle;
        MarkerClient::IMarker* marker;
    };
    struct PostContext {
        CContext* context;
        uint32_t clientId;
    };

    static void PostRecord(void* user, const uint8_t* record, uint32_t bytes);
    void Send(const void* record, uint32_t bytes);
    void Move(uint32_t command);
    void Skill(uint32_t value);
    void DeviceMarkerRequest(const DeviceMarkerRecord& request);
    void InventoryRequest(const DeviceInventoryRecord& request);
    void AttributesRequest(int32_t agent);
    void AchievementsRequest(int32_t agent);
    void RecipesRequest(int32_t agent);
    CharClient::CCharacter* FindCharacter(int32_t agent) const;
    void SendCharacter(CharClient::ICharacter* character, uint32_t type);
    void Follow(CharClient::ICharacter* character);
    void FollowAll();
    void UnfollowAll();

    // Guards m_clients, m_nextClientId, m_events and m_running. PostRecord also relies on it being
    // held already.
    CCritSect m_lock;
    std::vector<Client> m_clients;
    uint32_t m_nextClientId = 1;
    Event::CContext* m_events = nullptr;
    bool m_running = false;

    // Not null exactly while the context is started; Start, Stop and OnPushTimer decide by it.
    Io::CPortListenerNotify* m_listener = nullptr;
    CharClient::CContext* m_characters = nullptr;
    // The characters this object is registered with, each once, so that every AddNotify is matched
    // by one RemoveNotify.
    std::vector<CharClient::ICharacter*> m_followed;
    PortalClient::IContext* m_portal = nullptr;
    // The account GUIDs of the party members seen.
    std::vector<Guid> m_party;
    std::vector<DeviceMarker> m_markers;
    // Only counts up, and Stop does not reset it, so a handle a device kept from before a restart
    // does not name a newer marker.
    int32_t m_nextHandle = 0;
    uint32_t m_heldControl = 0;
    bool m_held = false;
    // The slot last used through Skill, or -1 before the first, when an alternate use has nothing
    // to refer to.
    int32_t m_lastSlot = -1;
    bool m_droppedLogged = false;
    std::vector<std::unique_ptr<CTextBatch>> m_batches;
    CMarkerAndPOIDispatcher m_dispatcher;

    friend class CMarkerAndPOIDispatcher;
};

// The socket, timer and event callbacks below are plain functions that reach the context by this
// name.
CContext s_context;

int32_t SocketProc(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord) {
    return s_context.OnSocket(socket, event, info, userWord);
}

void OnEventMessage(const EventInfo* info, const void* data) {
    if (!data || info->bytes < sizeof(EventMessageHead))
        return;
    const auto* head = static_cast<const EventMessageHead*>(data);
    if (head->code != DEVICE_POSTED_EVENT_CODE)
        return;
    uint32_t bytes = head->bytes;
    // The length in the head is cut to what the event really holds: with 12 bytes after the head
    // and 20 claimed, 12 are passed on. The size check above keeps the subtraction from wrapping.
    if (bytes > info->bytes - sizeof(EventMessageHead))
        bytes = info->bytes - static_cast<uint32_t>(sizeof(EventMessageHead));
    s_context.OnPosted(head->word, static_cast<const uint8_t*>(data) + sizeof(EventMessageHead), bytes);
}

void OnTimer(const EventInfo*, const void*) {
    s_context.OnPushTimer();
}

CharClient::CCharacter* Controlled() {
    CharClient::CContext* characters = CharClientContext();
    return characters ? characters->GetControlledCharacter() : nullptr;
}

// Does nothing when already listening. If the port cannot be opened, the shared state is put back
// and no notification has been registered yet, so a later Stop has nothing to undo and Start can
// be tried again.
void CContext::Start() {
    if (m_listener)
        return;
    {
        // Set before the listener opens, because a connection may arrive on the socket thread at
        // once, and OnSocket refuses it while m_running is false.
        CCritSectLock lock(m_lock);
        m_events = EventContextGetActive();
        m_running = true;
    }
    m_listener = IoSocketListen(AddressGetPort(&s_listenAddress), SocketProc, 0, 0, &s_listenAddress);
    if (!m_listener) {
        LogPrintf(LOG_ERROR, "ExtDevice: cannot listen on port %u.", AddressGetPort(&s_listenAddress));
        CCritSectLock lock(m_lock);
        m_running = false;
        m_events = nullptr;
        return;
    }
    m_characters = CharClientContext();
    if (m_characters)
        m_characters->AddNotify(this);
    // Picks up the characters that already exist; those made later come through
    // OnCharacterCreated.
    FollowAll();
    if ((m_portal = PortalModelContext()) != nullptr)
        m_portal->AddPartyNotify(this);
    m_dispatcher.Start();
    EventTimerCreate(OnTimer, 0, DEVICE_PUSH_SECONDS);
    EventRegister(EVENT_MESSAGE, OnEventMessage, 0);
}

// Undoes Start on the client thread. New connections are refused first, then the sources of
// notifications are left, and then the texts still being decoded are dropped.
void CContext::Stop() {
    if (!m_listener)
        return;
    {
        // Clients are only told to disconnect here. Their entries stay until the socket thread
        // reports each disconnection, and a read in between returns 0 because m_running is false.
        CCritSectLock lock(m_lock);
        m_running = false;
        for (const Client& client : m_clients)
            IoSocketDisconnect(client.socket);
    }
    IoSocketListenStop(m_listener);
    m_listener = nullptr;
    UnfollowAll();
    if (m_characters)
        m_characters->RemoveNotify(this);
    m_characters = nullptr;
    m_dispatcher.Stop();
    // The decodes hold pointers to fields the batches own, so they must be cancelled before
    // clear() frees them. The dispatcher has stopped by now and adds no new batch.
    for (const auto& batch : m_batches)
        batch->Cancel();
    m_batches.clear();
    m_markers.clear();
    if (m_portal)
        m_portal->RemovePartyNotify(this);
    m_portal = nullptr;
    m_party.clear();
    EventTimerDestroy(OnTimer, 0);
    EventUnregister(EVENT_MESSAGE, OnEventMessage);
    CCritSectLock lock(m_lock);
    m_events = nullptr;
}

//============================================================================
// The socket thread
//============================================================================

void CContext::PostRecord(void* user, const uint8_t* record, uint32_t bytes) {
    // Called by DeviceParseRequests for each record while OnSocket holds m_lock, so it takes no
    // lock itself. A record from a client with DEVICE_PENDING_LIMIT requests waiting is dropped,
    // and only the first such drop is logged.
    const PostContext* post = static_cast<const PostContext*>(user);
    CContext* self = post->context;
    for (Client& client : self->m_clients) {
        if (client.id != post->clientId)
            continue;
        if (client.pending >= DEVICE_PENDING_LIMIT) {
            if (!self->m_droppedLogged)
                LogPrintf(LOG_ERROR, "ExtDevice: a device sends faster than its requests are served; dropped.");
            self->m_droppedLogged = true;
            return;
        }
        // Counted only when the post succeeded, because OnPosted takes one off for each event
        // delivered; counting a failed post would use up the client's allowance for good.
        if (EventPostToContext(self->m_events, client.id, DEVICE_POSTED_EVENT_CODE, bytes, record))
            ++client.pending;
        return;
    }
}

int32_t CContext::OnSocket(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord) {
    switch (event) {
        case IO_SOCKET_EVENT_ACCEPTED: {
            const NetAddress& peer = info->accept.remoteAddress;
            // Loopback peers are let in without being listed; others must equal one of the
            // addresses given to ExtDeviceAllowPeer.
            bool allowed = IsLoopback(peer);
            for (const NetAddress& address : s_allowedPeers)
                allowed = allowed || AddressEqual(&address, &peer);
            CCritSectLock lock(m_lock);
            if (!allowed || !m_running) {
                LogPrintf(LOG_ERROR, "ExtDevice: a device connection from an address not allowed was refused.");
                return 0;
            }
            // The id travels in the socket's user word, from which the read case below takes it
            // back to name the sender.
            const uint32_t id = m_nextClientId++;
            m_clients.push_back({socket, id, 0});
            *userWord = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
            LogPrintf(LOG_DEBUG, "ExtDevice: client connected.");
            return 1;
        }
        case IO_SOCKET_EVENT_READ: {
            CCritSectLock lock(m_lock);
            PostContext post = {this, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(*userWord))};
            // The parser calls PostRecord during this call, so post may live on the stack and the
            // lock covers the whole walk.
            info->read.consumed = DeviceParseRequests(info->read.data, info->read.bytes, PostRecord, &post);
            return m_running ? 1 : 0;
        }
        // The entry leaves the list under the lock before the socket is destroyed. Send writes
        // under the same lock, so it cannot reach a destroyed socket. A socket with no entry is
        // only destroyed.
        case IO_SOCKET_EVENT_DISCONNECTED: {
            {
                CCritSectLock lock(m_lock);
                auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                       [socket](const Client& c) { return c.socket == socket; });
                if (it != m_clients.end()) {
                    m_clients.erase(it);
                    LogPrintf(LOG_DEBUG, "ExtDevice: client disconnected.");
                }
            }
            IoSocketDestroy(socket);
            return 0;
        }
        default:
            return 0;
    }
}

//============================================================================
// The client thread
//============================================================================

void CContext::Send(const void* record, uint32_t bytes) {
    // Every connected client gets the record, answers to requests included: a device may receive
    // replies to what another one asked. The lock keeps each socket in the list alive during the
    // writes.
    CCritSectLock lock(m_lock);
    for (const Client& client : m_clients)
        IoSocketWrite(client.socket, record, bytes);
}

// Takes one posted request. The client's count goes down before any check, so a request that is
// then rejected also makes room for another; the test for nonzero keeps the count from wrapping.
void CContext::OnPosted(uint32_t clientId, const uint8_t* record, uint32_t bytes) {
    {
        CCritSectLock lock(m_lock);
        for (Client& client : m_clients)
            if (client.id == clientId && client.pending)
                --client.pending;
    }
    uint32_t type = 0;
    if (bytes < sizeof(type))
        return;
    memcpy(&type, record, sizeof(type));
    // The size must match the type exactly, which the copies into the record structs below depend
    // on. Without a controlled character no request is served at all.
    if (bytes != DeviceRequestSize(type) || !Controlled())
        return;
    switch (type) {
        case DEVICE_RECORD_MOVE: {
            DeviceMoveRecord move;
            memcpy(&move, record, sizeof(move));
            Move(move.command);
            break;
        }
        case DEVICE_RECORD_SKILL: {
            DeviceSkillRecord skill;
            memcpy(&skill, record, sizeof(skill));
            Skill(skill.skill);
            break;
        }
        case DEVICE_RECORD_DEVICE_MARKER: {
            DeviceMarkerRecord marker;
            memcpy(&marker, record, sizeof(marker));
            DeviceMarkerRequest(marker);
            break;
        }
        case DEVICE_RECORD_INVENTORY: {
            DeviceInventoryRecord inventory;
            memcpy(&inventory, record, sizeof(inventory));
            InventoryRequest(inventory);
            break;
        }
        case DEVICE_RECORD_ATTRIBUTES:
        case DEVICE_RECORD_ACHIEVEMENT_CATEGORY:
        case DEVICE_RECORD_RECIPE: {
            // These three requests all carry the agent right after the four-byte type. It is
            // copied out with memcpy because the bytes have no promised alignment.
            int32_t agent;
            memcpy(&agent, record + sizeof(type), sizeof(agent));
            if (type == DEVICE_RECORD_ATTRIBUTES)
                AttributesRequest(agent);
            else if (type == DEVICE_RECORD_ACHIEVEMENT_CATEGORY)
                AchievementsRequest(agent);
            else
                RecipesRequest(agent);
            break;
        }
        default:
            LogPrintf(LOG_DEBUG, "ExtDevice: request type %u is not served.", type);
            break;
    }
}

// The controlled character has its own marker value, tested before the range check. Any other
// negative number finds nothing, and the result may be null, so callers must check it.
CharClient::CCharacter* CContext::FindCharacter(int32_t agent) const {
    if (agent == DEVICE_AGENT_CONTROLLED)
        return Controlled();
    return agent >= 0 && m_characters ? m_characters->CharacterFind(static_cast<AgentId>(agent)) : nullptr;
}

void CContext::InventoryRequest(const DeviceInventoryRecord& request) {
    CharClient::CCharacter* character = FindCharacter(request.agent);
    CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
    // The slot number comes from the device, so it is checked against the inventory before it is
    // used to fetch an item.
    if (!inventory || !inventory->HasInventorySlot(request.slot)) {
        LogPrintf(LOG_DEBUG, "ExtDevice: no inventory slot %u of agent %d; not served.", request.slot, request.agent);
        return;
    }
    DeviceInventoryRecord reply{};
    reply.type = DEVICE_RECORD_INVENTORY;
    reply.slot = request.slot;
    // An empty slot is answered at once with a fixed text; an item's name is coded and must go
    // through a batch, so that answer may come later.
    const ItemClient::IItem* item = inventory->GetInventorySlotItem(request.slot);
    if (!item) {
        DeviceCopyText(reply.text, u"Empty");
        Send(&reply, sizeof(reply));
        return;
    }
    CTextBatch* batch = NewBatch();
    // Add returns where the record starts in the batch, and offsetof moves from there to the text
    // field inside it. The other batches find their fields in the same way.
    batch->Text(batch->Add(reply) + offsetof(DeviceInventoryRecord, text), item->GetName());
    batch->Close();
}

void CContext::AttributesRequest(int32_t agent) {
    CharClient::CCharacter* character = FindCharacter(agent);
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (!stats)
        return;
    DeviceAttributesRecord reply{};
    reply.type = DEVICE_RECORD_ATTRIBUTES;
    reply.agent = agent;
    // The stats number attributes from 1 and the reply from 0, so attributes[0] holds attribute 1
    // and attributes[3] holds attribute 4.
    for (uint32_t i = 0; i < 4; ++i) {
        reply.attributes[i] = stats->GetAttribute(i + 1);
        reply.derived[i] = stats->GetEffectiveAttribute(i + 1);
    }
    reply.core[0] = stats->GetLevel();
    reply.core[1] = stats->GetEffectiveLevel();
    const CharClient::CPlayer* player = character->GetPlayer();
    DeviceCopyText(reply.playerName, player ? player->GetName() : nullptr);
    Send(&reply, sizeof(reply));
}

void CContext::AchievementsRequest(int32_t agent) {
    CharClient::CCharacter* character = FindCharacter(agent);
    const CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    Content::IContext* content = ContentContext();
    if (!player || !content)
        return;
    const CharClient::CAchievementMgr* achievements = player->GetAchievementMgr();
    // One batch carries the whole answer, so each category's head is followed by its own
    // achievements, and nothing is sent until the last name is decoded.
    CTextBatch* batch = NewBatch();
    // Categories are numbered from 1, and the first number without a definition ends the walk.
    for (uint32_t index = 1;; ++index) {
        const auto* category =
            ContentDefCast<Content::CAchievementCategoryDef>(content->GetAchievementCategoryDef(index));
        if (!category)
            break;
        DeviceAchievementCategoryRecord head{};
        head.type = DEVICE_RECORD_ACHIEVEMENT_CATEGORY;
        head.agent = agent;
        achievements->GetCategoryTotals(static_cast<int32_t>(index), &head.progress[0], &head.progress[1],
                                        &head.progress[2], nullptr);
        head.category = index;
        uint32_t textId = 0;
        // A text id of 0 means there is no name; the null text then leaves the field empty and
        // starts no decode.
        category->GetTextName(&textId);
        batch->Text(batch->Add(head) + offsetof(DeviceAchievementCategoryRecord, name),
                    textId ? TextEncodeId(textId) : nullptr);
        for (uint32_t i = 0; i < category->GetAchievementCount(); ++i) {
            const auto* achievement = ContentDefCast<Content::CAchievementDef>(category->GetAchievement(i));
            if (!achievement)
                continue;
            DeviceAchievementRecord entry{};
            entry.type = DEVICE_RECORD_ACHIEVEMENT;
            entry.agent = agent;
            achievements->GetAchievementProgress(achievement, &entry.progress[0], &entry.progress[1],
                                                 &entry.progress[2], nullptr, &entry.progress[3]);
            entry.category = index;
            achievement->GetTextName(&textId);
            batch->Text(batch->Add(entry) + offsetof(DeviceAchievementRecord, name),
                        textId ? TextEncodeId(textId) : nullptr);
        }
    }
    batch->Close();
}

// Answers only for the controlled player, so any other agent value is ignored. Recipes are grouped
// by active discipline, and one that belongs to two active disciplines is sent twice, once under
// each.
void CContext::RecipesRequest(int32_t agent) {
    CharClient::CContext* characters = CharClientContext();
    const CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    if (agent != DEVICE_AGENT_CONTROLLED || !player)
        return;
    const CharClient::CCraftingMgr* crafting = player->GetCraftingMgr();
    CTextBatch* batch = NewBatch();
    uint32_t disciplineIndex = 0;
    for (uint32_t discipline = crafting->NextActiveDiscipline(&disciplineIndex);
         discipline != CharClient::CRAFTING_DISCIPLINE_NONE; discipline = crafting->NextActiveDiscipline(&disciplineIndex)) {
        // Starts again for each discipline, as the list of known recipes is walked in full every
        // time and filtered by discipline.
        uint32_t recipeIndex = 0;
        while (const Content::CCraftingRecipeDef* recipe = crafting->NextKnownRecipe(&recipeIndex)) {
            if (!ConstCharRecipeHasDiscipline(recipe, discipline))
                continue;
            DeviceRecipeRecord reply{};
            reply.type = DEVICE_RECORD_RECIPE;
            reply.discipline = discipline;
            crafting->GetCraftability(recipe, &reply.state);
            reply.values[0] = static_cast<uint32_t>(recipe->GetRatingRequired());
            reply.values[1] = recipe->GetType();
            const uint32_t textId = ConstCharRecipeGetName(recipe);
            batch->Text(batch->Add(reply) + offsetof(DeviceRecipeRecord, name),
                        textId ? TextEncodeId(textId) : nullptr);
        }
    }
    batch->Close();
}

// One direction at a time is held for the device. Command 4 after command 3 first releases control
// 201 and then presses 199. A jump leaves the held control down, so the character can jump while
// moving.
void CContext::Move(uint32_t command) {
    if (m_held && command != MOVE_RELEASE && command != MOVE_JUMP) {
        s_host->ControlUp(m_heldControl);
        m_held = false;
    }
    if (command == MOVE_RELEASE) {
        s_host->ControlUp(m_heldControl);
        m_held = false;
    } else if (command == MOVE_JUMP) {
        s_host->Jump();
    } else if (command >= 3 && command <= 8) {
        // Commands 3 to 8 become indexes 0 to 5, so command 8 presses control 184. Other numbers
        // match no branch, yet have already released a held control above.
        const uint32_t control = MOVE_CONTROLS[command - 3];
        bool consumed = false;
        s_host->ControlDown(control, &consumed);
        // Only a press that was consumed counts as held; otherwise the next direction sends no
        // release for it.
        m_held = consumed;
        m_heldControl = control;
    }
}

void CContext::Skill(uint32_t value) {
    if (value < SKILL_VALUES) {
        // Turns the device's numbering by half a row: 0 to 4 become slots 5 to 9, and 5 to 9
        // become slots 0 to 4.
        const uint32_t slot = (value + 5) % 10;
        s_host->UseSkillbarSlot(slot);
        m_lastSlot = static_cast<int32_t>(slot);
    } else if (value == SKILL_ALTERNATE && m_lastSlot >= 0) {
        s_host->UseSkillbarSlotAlt(static_cast<uint32_t>(m_lastSlot));
    }
}

// The create value in handle asks for a new marker; any other handle asks for that marker's
// removal. Creation is answered with the handle to use later, while removal and an unknown handle
// get no answer.
void CContext::DeviceMarkerRequest(const DeviceMarkerRecord& request) {
    if (request.handle == DEVICE_MARKER_CREATE) {
        if (request.kind > DEVICE_MARKER_KIND_MAX)
            return;
        // The device gives a place on the map plane only, so the height is set to 0.
        const float position[3] = {request.x, request.y, 0.0f};
        MarkerClient::IMarker* marker = s_host->AddClientMarkerByKind(position, request.kind);
        if (!marker) {
            LogPrintf(LOG_ERROR, "ExtDevice: no marker of kind %u could be placed.", request.kind);
            return;
        }
        const int32_t handle = m_nextHandle++;
        m_markers.push_back({handle, marker});
        const DeviceMarkerRecord reply = {DEVICE_RECORD_DEVICE_MARKER, handle, request.x, request.y, request.kind};
        Send(&reply, sizeof(reply));
        return;
    }
    for (size_t i = 0; i < m_markers.size(); ++i) {
        if (m_markers[i].handle != request.handle)
            continue;
        s_host->RemoveClientMarker(m_markers[i].marker);
        // The last entry fills the gap, which is cheap and allowed because markers are found by
        // handle and not by position in the list.
        m_markers[i] = m_markers.back();
        m_markers.pop_back();
        return;
    }
}

// Sends one character's state as either of two record types. Nothing goes out when the character
// has no agent or no character is controlled, since the attitude is measured from the controlled
// one.
void CContext::SendCharacter(CharClient::ICharacter* character, uint32_t type) {
    Agent::IAgent* agent = character->GetAgent();
    if (!agent)
        return;
    CharClient::CCharacter* controlled = Controlled();
    if (!controlled)
        return;
    const bool isControlled = character == controlled;
    Point3f position{};
    agent->GetPosition(&position);
    // The controlled character has no attitude toward itself, so its field is 0, and its agent
    // field holds the marker value in place of its id.
    const uint32_t attitude = isControlled ? 0 : controlled->GetAttitudeTowardAgent(agent);
    const int32_t agentField = isControlled ? DEVICE_AGENT_CONTROLLED : static_cast<int32_t>(character->GetAgentId());
    const Content::IContentDef* map = MissionGetMapDef();
    const wchar* mapName = map ? map->m_name.full : nullptr;
    // The fields both records carry.
    const auto fill = [&](auto& record) {
        record.type = type;
        record.agent = agentField;
        record.x = position.x;
        record.y = position.y;
        record.facing = agent->GetFacingAngle();
        record.isMonster = character->IsMonster();
        record.isDead = character->IsDead();
        record.isPlayer = character->IsPlayer();
        record.attitude = attitude;
        DeviceCopyText(record.mapName, mapName);
    };
    if (type == DEVICE_RECORD_CHARACTER) {
        DeviceCharacterRecord record{};
        fill(record);
        // A character without health keeps the zeros the record started with.
        if (const CharClient::CHealth* health = character->GetHealth()) {
            record.healthA = health->GetCurrentValue();
            record.healthB = health->GetMaxValue();
        }
        const CharClient::CPlayer* player = character->IsPlayer() ? character->GetPlayer() : nullptr;
        // A name is sent only for another player whose account is in m_party; for everyone else,
        // the controlled character included, the field stays empty.
        if (!isControlled && player && IsPartyMember(*player->GetUserGuid()))
            DeviceCopyText(record.playerName, player->GetName());
        Send(&record, sizeof(record));
    } else {
        DeviceCharacterAddedRecord record{};
        fill(record);
        Send(&record, sizeof(record));
    }
}

// Each run sets up the next, even while no character is controlled, so pushes resume once there is
// one. After Stop the early return breaks the chain.
void CContext::OnPushTimer() {
    if (!m_listener)
        return;
    if (CharClient::CCharacter* controlled = Controlled())
        SendCharacter(controlled, DEVICE_RECORD_CHARACTER);
    EventTimerCreate(OnTimer, 0, DEVICE_PUSH_SECONDS);
}

// The search keeps a character from being registered twice when FollowAll and OnCharacterCreated
// both come upon it.
void CContext::Follow(CharClient::ICharacter* character) {
    if (std::find(m_followed.begin(), m_followed.end(), character) != m_followed.end())
        return;
    character->AddNotify(this);
    m_followed.push_back(character);
}

void CContext::FollowAll() {
    if (!m_characters)
        return;
    uint32_t iterator = 0;
    while (CharClient::CCharacter* character = m_characters->CharacterEnum(&iterator))
        Follow(character);
}

void CContext::UnfollowAll() {
    for (CharClient::ICharacter* character : m_followed)
        character->RemoveNotify(this);
    m_followed.clear();
}

// Notifications come from all followed characters, but only the controlled one is sent, at once
// and without waiting for the timer.
void CContext::OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord*) {
    if (character == Controlled())
        SendCharacter(character, DEVICE_RECORD_CHARACTER);
}

void CContext::OnAgentStateChanged(CharClient::ICharacter* character, const void*) {
    if (character == Controlled())
        SendCharacter(character, DEVICE_RECORD_CHARACTER);
}

void CContext::OnDestroy(CharClient::ICharacter* character) {
    auto it = std::find(m_followed.begin(), m_followed.end(), character);
    if (it == m_followed.end())
        return;
    // Forgotten here so that a later UnfollowAll does not call into a character that no longer
    // exists. The early return above also means that only followed characters are reported as
    // gone.
    m_followed.erase(it);
    character->RemoveNotify(this);
    if (Controlled()) {
        const DeviceCharacterGoneRecord record = {DEVICE_RECORD_CHARACTER_GONE,
                                                  static_cast<int32_t>(character->GetAgentId())};
        Send(&record, sizeof(record));
    }
}

void CContext::OnCharacterCreated(CharClient::CCharacter* character) {
    Follow(character);
    SendCharacter(character, DEVICE_RECORD_CHARACTER_ADDED);
}

void CContext::AddPartyMember(const Guid& userId) {
    if (!IsPartyMember(userId))
        m_party.push_back(userId);
}

// Compares account GUIDs; GuidNotEqual is the only comparison used, hence the negation.
bool CContext::IsPartyMember(const Guid& userId) const {
    return std::any_of(m_party.begin(), m_party.end(), [&](const Guid& g) { return !GuidNotEqual(g, userId); });
}

void CContext::OnClientPartyJoin(PortalClient::IChannel* channel, PortalClient::IUser*, uint32_t) {
    if (!channel)
        return;
    // On joining, the party's members are already in the channel, so they are read from it; later
    // arrivals come through OnPartyMemberAdd.
    uint32_t cursor = 0;
    while (PortalClient::IUser* member = channel->EnumMembers(&cursor))
        AddPartyMember(member->GetUserId());
}

void CContext::OnPartyMemberAdd(PortalClient::IChannel*, PortalClient::IUser* user, uint32_t) {
    // Leaves out the local user and anyone offline, so neither enters the list by this path.
    if (user && !user->IsClient() && user->GetStatus() != PORTAL_STATUS_OFFLINE)
        AddPartyMember(user->GetUserId());
}

void CContext::OnPartyMemberRemove(PortalClient::IChannel*, PortalClient::IUser* user, uint32_t) {
    if (!user)
        return;
    const Guid id = user->GetUserId();
    m_party.erase(std::remove_if(m_party.begin(), m_party.end(), [&](const Guid& g) { return !GuidNotEqual(g, id); }),
                  m_party.end());
}

//============================================================================
// The markers of the world
//============================================================================

CTextBatch* CContext::NewBatch() {
    // The context owns the batch, and the heap allocation keeps its address fixed while the list
    // grows. The caller must not use the pointer after Close, which may already have sent and
    // freed it.
    m_batches.push_back(std::make_unique<CTextBatch>());
    return m_batches.back().get();
}

void CContext::BatchDone(CTextBatch* batch, const std::vector<uint8_t>& bytes) {
    // Must come before the erase: bytes belongs to the batch, and erasing the entry destroys both.
    Send(bytes.data(), static_cast<uint32_t>(bytes.size()));
    auto it = std::find_if(m_batches.begin(), m_batches.end(), [batch](const auto& b) { return b.get() == batch; });
    if (it != m_batches.end())
        m_batches.erase(it);
}

void CTextBatch::Text(uint32_t fieldOffset, const wchar* coded) {
    auto* field = reinterpret_cast<char(*)[DEVICE_TEXT_BYTES]>(m_bytes.data() + fieldOffset);
    if (!coded) {
        DeviceCopyText(*field, nullptr);
        return;
    }
    m_fields.push_back(std::make_unique<Field>(Field{this, fieldOffset, false}));
    // Counted before the decode starts, so a callback that runs during the call finds a balanced
    // count. The batch's own extra one keeps it from finishing before Close.
    ++m_remaining;
    TextDecodeCoded(coded, OnText, m_fields.back().get());
}

void CTextBatch::OnText(void* user, const wchar* text) {
    Field* field = static_cast<Field*>(user);
    CTextBatch* self = field->batch;
    field->done = true;
    DeviceCopyText(*reinterpret_cast<char(*)[DEVICE_TEXT_BYTES]>(self->m_bytes.data() + field->offset), text);
    // The count starts at 1. With two texts it reaches 3; if Close comes first it drops to 2, and
    // the second decode to end brings it to 0 and sends. Finish destroys this batch, so nothing
    // may use self or field afterwards.
    if (--self->m_remaining == 0)
        self->Finish();
}

void CTextBatch::Close() {
    if (--m_remaining == 0)
        Finish();
}

void CTextBatch::Cancel() {
    // Finished fields are passed over, as their callbacks have already run and there is no decode
    // left to stop.
    for (const auto& field : m_fields)
        if (!field->done)
            TextDecodeCancel(OnText, field.get());
}

void CTextBatch::Finish() {
    // The context frees the batch.
    s_context.BatchDone(this, m_bytes);
}

// Either context may be absent; its pointer then stays null and Stop skips it.
void CMarkerAndPOIDispatcher::Start() {
    if ((m_markers = MarkerClientContext()) != nullptr)
        m_markers->AddNotify(this);
    if ((m_points = PointOfInterestClientContext()) != nullptr)
        m_points->AddNotify(this);
}

void CMarkerAndPOIDispatcher::Stop() {
    if (m_markers)
        m_markers->RemoveNotify(this);
    m_markers = nullptr;
    // The point-of-interest context tells no one when it goes: it is left
    // only while it is still the thread's.
    if (m_points && m_points == PointOfInterestClientContext())
        m_points->RemoveNotify(this);
    m_points = nullptr;
}

void CMarkerAndPOIDispatcher::OnMarkerContextDestroyed() {
    // The marker context is going away, so the pointer is dropped to keep Stop from calling
    // RemoveNotify on it.
    m_markers = nullptr;
}

// Decides whether the device hears of a marker. One tied to an event needs that event to exist and
// be active; then the filter for the controlled character, the hidden flag and the lack of a name
// can each rule it out.
bool CMarkerAndPOIDispatcher::IsShown(MarkerClient::IMarker* marker) {
    if (marker->IsEventMarker()) {
        EventClient::IContext* events = EventClientContext();
        const EventClient::IEvent* event = events ? events->GetEvent(marker->GetEventId()) : nullptr;
        if (!event || event->GetState() != EventClient::EVENT_STATE_ACTIVE)
            return false;
    }
    // The stats, the player and the map come with the server's messages:
    // one not there yet hides nothing.
    const char* missing = nullptr;
    if (MarkerIsFilteredForControlled(CharClientContext(), marker, nullptr, &missing))
        return false;
    if (missing)
        LogPrintf(LOG_ERROR, "ExtDevice: a marker is sent unfiltered without the controlled character's %s", missing);
    return !marker->IsHidden() && marker->GetName();
}

void CMarkerAndPOIDispatcher::Dispatch(MarkerClient::IMarker* marker) {
    if (!marker || !IsShown(marker))
        return;
    DeviceWorldMarkerRecord record{};
    record.type = DEVICE_RECORD_MARKER;
    const Content::CMarkerDef* def = marker->GetMarkerDef();
    // A marker without a definition is still sent, with 0 as its uid and an empty definition name.
    record.defUid = def ? def->m_header.GetUid() : 0;
    record.flags = marker->GetFlags();
    float position[3];
    marker->GetPosition(position);
    record.x = position[0];
    record.y = position[1];
    DeviceCopyText(record.defName, def ? def->m_header.m_name.full : nullptr);
    CTextBatch* batch = s_context.NewBatch();
    batch->Text(batch->Add(record) + offsetof(DeviceWorldMarkerRecord, name), marker->GetName());
    batch->Close();
}

void CMarkerAndPOIDispatcher::OnPointOfInterestRevealed(const Content::CPointOfInterestDef* def, uint8_t flag) {
    PointOfInterestClient::IContext* points = PointOfInterestClientContext();
    // Points not yet revealed stop here. OnRevealBitsReplaced depends on this, as it passes every
    // point on the continent's maps without checking.
    if (!def || !points || !points->IsRevealed(def->GetDataId()))
        return;
    DevicePoiRecord record;
    // Starts with all bits set instead of zero, so a field left unfilled, such as the position of
    // a point with no label, differs from a real 0.
    memset(&record, 0xFF, sizeof(record));
    record.type = DEVICE_RECORD_POI;
    // Type 0 gives 0, and other types give 2 minus the type: 1 gives 1, 2 gives 0 and 3 gives -1.
    record.state = def->GetType() == 0 ? 0 : 2 - static_cast<int32_t>(def->GetType());
    DeviceCopyText(record.defName, def->m_header.m_name.full);
    float position[2];
    if (s_host->GetPointOfInterestPosition(def->GetDataId(), position)) {
        record.x = position[0];
        record.y = position[1];
    }
    uint32_t textId = 0;
    def->GetTextName(&textId);
    const wchar* name = textId ? TextEncodeId(textId) : nullptr;
    CTextBatch* batch = s_context.NewBatch();
    batch->Text(batch->Add(record) + offsetof(DevicePoiRecord, name), name);
    // A nonzero flag adds a second record to the same batch, so it follows the first one on the
    // wire. Its name field is decoded separately.
    if (flag) {
        DevicePoiFoundRecord found;
        memset(&found, 0xFF, sizeof(found));
        found.type = DEVICE_RECORD_POI_FOUND;
        batch->Text(batch->Add(found) + offsetof(DevicePoiFoundRecord, name), name);
    }
    batch->Close();
}

// Reports the current continent's points afresh when the whole set of reveal bits changes. Flag 0
// means no found records are sent for them, and a null map or point is passed over.
void CMarkerAndPOIDispatcher::OnRevealBitsReplaced() {
    MapLayoutForEachMap(MapLayoutGetCurrentContinent(), [this](const Content::CMapLayoutMap* map) {
        for (uint32_t i = 0; map && i < map->GetPointOfInterestCount(); ++i) {
            const Content::CMapLayoutPointOfInterest* point = map->GetPointOfInterest(i);
            OnPointOfInterestRevealed(ContentDefCast<Content::CPointOfInterestDef>(point ? point->GetName() : nullptr), 0);
        }
    });
}

// When set, ExtDeviceContext returns this one. ExtDeviceGetPort and the callbacks still use
// s_context.
IExternalDeviceContext* s_override = nullptr;

}  // namespace

void ExtDeviceSetHost(IDeviceHost* host) {
    s_host = host ? host : &s_builtInHost;
}

void ExtDeviceSetListenAddress(const NetAddress& address) {
    s_listenAddress = address;
}

void ExtDeviceAllowPeer(const NetAddress& address) {
    // An empty address clears the whole list, after which only loopback peers are let in.
    if (AddressIsEmpty(&address))
        s_allowedPeers.clear();
    else
        s_allowedPeers.push_back(address);
}

}  // namespace ExternalDeviceContext

ExternalDeviceContext::IExternalDeviceContext* ExtDeviceContext() {
    using namespace ExternalDeviceContext;
    return s_override ? s_override : &s_context;
}

void ExtDeviceContextSet(ExternalDeviceContext::IExternalDeviceContext* context) {
    ExternalDeviceContext::s_override = context;
}

uint32_t ExtDeviceGetPort() {
    // Gives 0 while nothing is listening.
    return ExternalDeviceContext::s_context.Port();
}
