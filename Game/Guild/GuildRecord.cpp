/*
 * Represents one guild on the client: reads about its name, leader and members go to a portal
 * group looked up by id, while tag, message of the day, emblem, influence and history are held
 * here. Requests to change the guild are checked, packed into a message struct and handed to
 * GuildSend, without touching the held state. That state changes when the Apply methods, SetTag
 * and MergeHistory are called, and these tell the registered observers about a new tag, message,
 * emblem or history event. The Can methods answer permission and cost questions, and several
 * senders repeat them before sending.
 */
#include "Game/Guild/GuildHistory.h"
#include "Game/Guild/GuildInternal.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Net/GcApi.h"
#include "Services/GameLib/GmShard.h"

#include <algorithm>

namespace GuildClient {

namespace {

constexpr uint32_t TEXT_LITERAL_WRAP = 49804;
constexpr uint32_t TEXT_LITERAL_SHOW = 49787;
// ApplyAppData compares its key with these two values; other keys matter to m_influence alone.
constexpr uint32_t APP_DATA_KEY_EMBLEM = 1;
constexpr uint32_t APP_DATA_KEY_MOTD = 2;

// Guild names, tags and messages are written by players: shown as text.
const wchar* Literal(uint32_t textId, const wchar* text, uint32_t flags = MARKUP_QUOTE_ONE_LINE) {
    return MarkupQuoteCoded(textId, text, flags);
}

#pragma pack(push, 1)
// Packing matters because GuildSend gets a raw struct and its sizeof. Here 2 + 4 + 2 gives 8
// bytes, where default alignment would usually pad the struct to 12. Upgrade queueing and tech
// activation share this layout and differ in msgId.
struct MsgRequestDataId {
    uint16_t msgId;
    uint32_t requestId;
    uint16_t dataId;
};
struct MsgBoost {
    uint16_t msgId;
    uint32_t requestId;
    uint8_t queueItemId;
};
struct MsgSetEmblem {
    uint16_t msgId;
    uint16_t background;
    uint16_t foreground;
    // A pointer field: sizeof(MsgSetEmblem) counts the pointer, not the words it points to, so the
    // array must outlive the GuildSend call.
    const uint16_t* colors;
    uint8_t flags;
};
struct MsgReorder {
    uint16_t msgId;
    uint32_t requestId;
    uint8_t queueCount;
    const uint16_t* queue;
};
struct MsgSetMotd {
    uint16_t msgId;
    uint32_t requestId;
    const wchar* text;
};
#pragma pack(pop)

}  // namespace

// Emblem.

const Content::CEmblemImage* CEmblem::GetBackground() const {
    // The images, colours and flags are filled in before m_hasEmblem is set, so until a first
    // complete Set the getters answer null or 0. Null can also come back later, when the
    // background id gave no image.
    return m_hasEmblem ? m_background : nullptr;
}

const Content::CColorDef* const* CEmblem::GetColors() const {
    return m_hasEmblem ? m_colors : nullptr;
}

uint32_t CEmblem::GetFlags() const {
    return m_hasEmblem ? m_emblemFlags : 0;
}

const Content::CEmblemImage* CEmblem::GetForeground() const {
    return m_hasEmblem ? m_foreground : nullptr;
}

// colors must point to three ids. An image that cannot be found is stored as null and does not
// stop the call, whereas the colours must all resolve.
void CEmblem::Set(uint32_t background, uint32_t foreground, const uint32_t colors[3], uint32_t flags) {
    Emblem::IContext* emblems = EmblemContext();
    // The range test comes before the cast; without it an id of 0x10001 would be cut to 1 and
    // fetch an unrelated image.
    m_background = emblems && background <= 0xFFFF ? emblems->GetBackgroundById(static_cast<uint16_t>(background))
                                                    : nullptr;
    m_foreground = emblems && foreground <= 0xFFFF ? emblems->GetForegroundById(static_cast<uint16_t>(foreground))
                                                    : nullptr;
    m_emblemFlags = flags;
    Content::IContext* content = ContentContext();
    for (uint32_t i = 0; i < 3; ++i) {
        const Content::CColorDef* color =
            content ? Content::ContentDefCast<Content::CColorDef>(content->GetColor(colors[i])) : nullptr;
        if (!color)
            return;
        m_colors[i] = color;
    }
    // Reached only with three resolved colours, so observers are not told about an emblem that
    // lacks one.
    m_hasEmblem = true;
    m_guild->Notify(&IGuildNotify::OnGuildEmblemChanged);
}

// Guild.

CGuild::CGuild(CContext* context, const Guid& groupId) : m_context(context), m_groupId(groupId) {
    // GetGroup reads m_context and m_groupId, both already set by the initializer list. EnumRoles
    // takes the previous role and returns the next, with null to start; without a group the roster
    // gets no roles here.
    PortalClient::IGroup* group = GetGroup();
    for (PortalClient::IRole* role = group ? group->EnumRoles(nullptr) : nullptr; role; role = group->EnumRoles(role))
        m_roster.AddRole(group, role);
}

CGuild::~CGuild() {
    // Observers hear of the end first, while history and roster still exist, so they can still
    // read the guild and deregister. Those left after that are logged.
    m_notifier.ForEach(&IGuildNotify::OnGuildDestroyed, static_cast<IGuild*>(this));
    m_history.clear();
    m_roster.Clear();
    if (!m_notifier.IsEmpty())
        LogPrintf(LOG_ERROR, "Guild: observers stayed on a destroyed guild");
}

// The group is looked up on each call and not kept, so callers must handle null every time. The
// context's own portal is preferred, with GuildPortal() as the fallback.
PortalClient::IGroup* CGuild::GetGroup() {
    PortalClient::IContext* portal = m_context->Portal() ? m_context->Portal() : GuildPortal();
    return portal ? portal->FindGroup(m_groupId) : nullptr;
}

const PortalClient::IGroup* CGuild::GetGroup() const {
    // The cast lets const getters share the lookup, which writes no member of the guild.
    return const_cast<CGuild*>(this)->GetGroup();
}

// Walks the history with the caller's index as cursor, left one past the event returned. With
// types 0, 1, 1 and a start at 0, asking for type 1 returns the second event and leaves 2, then
// the third and leaves 3, then null. MergeHistory can shift positions, so restart a walk after it.
IGuildHistoryListEvent* CGuild::GetHistoryEvent(uint32_t* index, uint32_t type) const {
    while (index && *index < m_history.size()) {
        CGuildHistoryListEvent* event = m_history[(*index)++].get();
        if (event->GetType() == type)
            return event;
    }
    return nullptr;
}

IGuildHistoryListEvent* CGuild::GetHistoryEvent(uint32_t* index) const {
    if (!index || *index >= m_history.size())
        return nullptr;
    return m_history[(*index)++].get();
}

const wchar* CGuild::GetName() const {
    const PortalClient::IGroup* group = GetGroup();
    return group ? Literal(TEXT_LITERAL_WRAP, group->GetName()) : nullptr;
}

const wchar* CGuild::GetTag() const {
    return Literal(TEXT_LITERAL_SHOW, m_tag.c_str());
}

const wchar* CGuild::GetMotd() const {
    // Passes 0 in place of the one-line flag that the name and tag get by default.
    return Literal(TEXT_LITERAL_WRAP, m_motd.GetText().c_str(), 0);
}

PortalClient::IUser* CGuild::GetLeader() const {
    const PortalClient::IGroup* group = GetGroup();
    return group ? group->GetLeader() : nullptr;
}

uint32_t CGuild::GetMemberCount() const {
    const PortalClient::IGroup* group = GetGroup();
    return group ? group->CountMembers() : 0;
}

void CGuild::AddNotify(IGuildNotify* notify) {
    // An observer is registered at most once, so adding it twice does not get it called twice.
    if (notify && !m_notifier.Find(notify).IsValid())
        m_notifier.InsertBefore(notify, nullptr);
}

void CGuild::RemoveNotify(IGuildNotify* notify) {
    m_notifier.Remove(notify);
}

bool CGuild::CanActivateTechItem(const ITechInventoryItem* techItem) const {
    return techItem && m_context->HasPermission(GUILD_PERMISSION_UPGRADE_ACTIVATE);
}

bool CGuild::CanBoostUpgradeTime(const IUpgradeQueued* queuedUpgrade) const {
    const Content::CGuildUpgradeDef* upgradeDef = queuedUpgrade ? queuedUpgrade->GetUpgradeDef() : nullptr;
    if (!upgradeDef || !CanEditActiveUpgrades())
        return false;
    // Whole seconds only: 1999 ms remaining counts as 1 second. The cost is then widened to signed
    // 64 bits before it is compared with the available influence.
    const uint32_t seconds = GuildUpgradeBoostSeconds(upgradeDef, queuedUpgrade->GetRemainingMs() / 1000);
    return static_cast<int64_t>(GuildUpgradeBoostCost(upgradeDef, seconds)) <= m_influence.GetInfluenceAvailable();
}

bool CGuild::CanEditActiveUpgrades() const {
    return m_context->HasPermission(GUILD_PERMISSION_EDIT_UPGRADE);
}

bool CGuild::CanEditQueuedUpgrades() const {
    return m_context->HasPermission(GUILD_PERMISSION_UPGRADE_QUEUE);
}

bool CGuild::CanQueueGuildUpgrade(const Content::CGuildUpgradeDef* upgradeDef) const {
    if (!upgradeDef || !m_context->HasPermission(GUILD_PERMISSION_UPGRADE_QUEUE))
        return false;
    if (m_influence.GetInfluenceAvailable() < upgradeDef->GetCost())
        return false;
    if (m_influence.GetQueueCount() >= GUILD_UPGRADES_MAX_QUEUED_ITEMS)
        return false;
    if (!m_influence.MeetsPrerequisites(upgradeDef))
        return false;
    const uint32_t type = upgradeDef->GetUpgradeType();
    // Counts owned and queued copies together, so an upgrade still waiting in the queue already
    // uses up its limit.
    const uint32_t held = m_influence.GetOwnedAndQueuedCount(upgradeDef);
    // Consumables are tested first because they have their own limit: with a maximum of 3, holding
    // 2 passes and holding 3 fails. Other types up to GUILD_UPGRADE_TYPE_UNLOCK may be held once,
    // and higher type values have no count limit here.
    if (type == GUILD_UPGRADE_TYPE_CONSUMABLE) {
        const Content::CGuildUpgradeConsumable* consumable = upgradeDef->GetGuildUpgradeConsumable();
        if (!consumable || static_cast<int64_t>(held) >= consumable->GetMaxAvailable())
            return false;
    } else if (type <= GUILD_UPGRADE_TYPE_UNLOCK && held) {
        return false;
    }
    // Permissions are asked of the context rather than of this guild, so this check ties the
    // answer to the player's own guild.
    return m_context->GetPlayerGuild() == this;
}

bool CGuild::CanSetMotd() const {
    return m_context->HasPermission(GUILD_PERMISSION_EDIT_MOTD);
}

void CGuild::ActivateTechItem(const ITechInventoryItem* techItem) {
    const Content::CGuildUpgradeDef* def = techItem ? techItem->GetUpgradeDef() : nullptr;
    // The id must fit the 16-bit field. A refusal returns before NextRequestId, so no request
    // number is spent on it.
    if (!def || !CanActivateTechItem(techItem) || def->GetDataId() > 0xFFFF) {
        LogPrintf(LOG_ERROR, "Guild: a tech item that cannot be activated");
        return;
    }
    const MsgRequestDataId msg{0xa8, m_context->NextRequestId(), static_cast<uint16_t>(def->GetDataId())};
    GuildSend(&msg, sizeof(msg));
}

void CGuild::BoostUpgradeTime(const IUpgradeQueued* queuedUpgrade) {
    if (!queuedUpgrade || !CanBoostUpgradeTime(queuedUpgrade) || queuedUpgrade->GetUniqueId() > 0xFF) {
        LogPrintf(LOG_ERROR, "Guild: an upgrade that cannot be boosted");
        return;
    }
    const MsgBoost msg{0xb4, m_context->NextRequestId(), static_cast<uint8_t>(queuedUpgrade->GetUniqueId())};
    GuildSend(&msg, sizeof(msg));
}

void CGuild::SetEmblem(uint32_t background, uint32_t foreground, const uint32_t colors[3], uint32_t flags) {
    // Each value is checked against the width of its field, since the casts below would silently
    // drop the high bits. The emblem shown changes later, through ApplyAppData or ApplyEmblem.
    if (!colors || background > 0xFFFF || foreground > 0xFFFF || flags > 0xFF || colors[0] > 0xFFFF ||
        colors[1] > 0xFFFF || colors[2] > 0xFFFF) {
        LogPrintf(LOG_ERROR, "Guild: emblem values that do not fit the message");
        return;
    }
    const uint16_t words[3] = {static_cast<uint16_t>(colors[0]), static_cast<uint16_t>(colors[1]),
                               static_cast<uint16_t>(colors[2])};
    const MsgSetEmblem msg{0xb3, static_cast<uint16_t>(background), static_cast<uint16_t>(foreground), words,
                           static_cast<uint8_t>(flags)};
    GuildSend(&msg, sizeof(msg));
}

void CGuild::QueueGuildUpgrade(const Content::CGuildUpgradeDef* upgradeDef) {
    if (!CanQueueGuildUpgrade(upgradeDef) || upgradeDef->GetDataId() > 0xFFFF) {
        LogPrintf(LOG_ERROR, "Guild: an upgrade that cannot be queued");
        return;
    }
    const MsgRequestDataId msg{0xa6, m_context->NextRequestId(), static_cast<uint16_t>(upgradeDef->GetDataId())};
    GuildSend(&msg, sizeof(msg));
}

void CGuild::ReorderUpgradeQueue(const UpgradeQueueOrder* order, uint32_t count) {
    // A null order is accepted when count is 0, and a message with an empty queue is then sent.
    if ((count && !order) || count > GUILD_UPGRADES_MAX_QUEUED_ITEMS) {
        LogPrintf(LOG_ERROR, "Guild: an upgrade queue order that does not fit the message");
        return;
    }
    uint16_t entries[GUILD_UPGRADES_MAX_QUEUED_ITEMS] = {};
    for (uint32_t i = 0; i < count; ++i) {
        if (order[i].queueId > 0xFF || order[i].queueIndex > 0xFF) {
            LogPrintf(LOG_ERROR, "Guild: an upgrade queue entry that does not fit a byte");
            return;
        }
        // Index in the high byte, id in the low one: index 2 and id 5 give 0x0205. The byte checks
        // above keep the halves from overlapping, and one entry out of range cancels the whole
        // request.
        entries[i] = static_cast<uint16_t>(order[i].queueIndex << 8 | order[i].queueId);
    }
    const MsgReorder msg{0xb6, m_context->NextRequestId(), static_cast<uint8_t>(count), entries};
    GuildSend(&msg, sizeof(msg));
}

void CGuild::SetMotd(const wchar* text) {
    if (!text || !CanSetMotd() || !GuildTextFits(text, GUILD_MOTD_MAX_CHARS)) {
        LogPrintf(LOG_ERROR, "Guild: a message of the day that cannot be set");
        return;
    }
    const MsgSetMotd msg{0x97, m_context->NextRequestId(), text};
    GuildSend(&msg, sizeof(msg));
}

void CGuild::AddEventListRefs(uint32_t count, const uint32_t* listIds) {
    PortalClient::IGroup* group = GetGroup();
    const uint32_t shard = GcApiGetShardId();
    // Logs and does nothing unless there is a list, a group and a valid shard;
    // ReleaseEventListRefs has the same conditions.
    if (!count || !listIds || !group || !ShardIsValid(shard)) {
        LogPrintf(LOG_ERROR, "Guild: event lists cannot be followed now");
        return;
    }
    group->WatchEventLists(shard, count, listIds);
}

void CGuild::ReleaseEventListRefs(uint32_t count, const uint32_t* listIds) {
    PortalClient::IGroup* group = GetGroup();
    const uint32_t shard = GcApiGetShardId();
    if (!count || !listIds || !group || !ShardIsValid(shard)) {
        LogPrintf(LOG_ERROR, "Guild: event lists cannot be released now");
        return;
    }
    group->UnwatchEventLists(shard, count, listIds);
}

void CGuild::Watch(uint32_t watchFlags) {
    PortalClient::IGroup* group = GetGroup();
    // Empty flags or a missing group are ignored without a log entry, unlike in the event list
    // methods.
    if (watchFlags && group)
        group->Watch(watchFlags);
}

void CGuild::Unwatch(uint32_t watchFlags) {
    PortalClient::IGroup* group = GetGroup();
    if (watchFlags && group)
        group->Unwatch(watchFlags);
}

void CGuild::ApplyAppData(uint32_t key, const char* value) {
    if (key == APP_DATA_KEY_MOTD) {
        m_motd = GuildCommon::CMotdAppData(value);
        Notify(&IGuildNotify::OnMotdChanged);
    }
    // Every key is passed on, including the two handled here. It must stay ahead of the emblem
    // block, whose early return on an invalid entry would otherwise skip it.
    m_influence.ApplyAppData(key, value);
    if (key == APP_DATA_KEY_EMBLEM) {
        const GuildCommon::CEmblemEntry entry(value);
        if (!entry.IsValid())
            return;
        const uint32_t colors[3] = {static_cast<uint32_t>(entry.GetColor(0)), static_cast<uint32_t>(entry.GetColor(1)),
                                    static_cast<uint32_t>(entry.GetColor(2))};
        m_emblem.Set(static_cast<uint32_t>(entry.GetBackground()), static_cast<uint32_t>(entry.GetForeground()), colors,
                     static_cast<uint32_t>(entry.GetFlags()));
    }
}

void CGuild::ApplyIndexedAppData(uint32_t key, uint32_t index, const char* value) {
    m_influence.ApplyIndexedAppData(key, index, value);
}

void CGuild::ApplyEmblem(uint32_t background, uint32_t foreground, const uint32_t colors[3], uint32_t flags) {
    m_emblem.Set(background, foreground, colors, flags);
}

void CGuild::SetTag(const wchar* text) {
    m_tag = text ? text : u"";
    Notify(&IGuildNotify::OnTagChanged);
}

// Adds the events not yet held and keeps the history newest first. The list id serves as the type
// of all its events, which is what GetHistoryEvent filters on.
void CGuild::MergeHistory(const GuildEventListData& list) {
    const uint32_t count = list.eventCount;
    if (!count || !list.events || list.historyListId >= GUILD_HISTORY_LIST_TYPES)
        return;
    // Room for the worst case, in which no event is skipped: 10 held and 4 incoming reserve 14.
    m_history.reserve(m_history.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        GuildEventData eventData;
        memcpy(&eventData, &list.events[i], sizeof(eventData));
        const uint32_t type = list.historyListId;
        const uint32_t time = eventData.time;
        const char* data = eventData.data;
        auto event = std::make_unique<CGuildHistoryListEvent>(type, time, data);
        if (!event->IsAcceptable())
            continue;
        const uint32_t id = event->GetId();
        // Also catches repeats within the same list, as accepted events are already in m_history:
        // holding 7 and 8, a list of 8, 9, 9 adds a single 9.
        if (std::any_of(m_history.begin(), m_history.end(), [id](const auto& e) { return e->GetId() == id; }))
            continue;
        // The raw pointer is taken before the move empties event. It stays good through growth and
        // sorting, which move the owning pointers and not the events.
        CGuildHistoryListEvent* added = event.get();
        m_history.push_back(std::move(event));
        // Runs before the sort, so an observer that walks the history from this call finds the new
        // event at the end.
        Notify(&IGuildNotify::OnHistoryEventAdded, static_cast<IGuildHistoryListEvent*>(added));
    }
    // Later times come first, 300 before 200. std::sort is not stable, so events with equal times
    // may come out in either order.
    std::sort(m_history.begin(), m_history.end(),
              [](const auto& a, const auto& b) { return a->GetEventTime() > b->GetEventTime(); });
}

}  // namespace GuildClient
