/*
 * Keeps the client's items in a registry by item id and ties them to the agents that stand for
 * them in the world. An item must be created before its agent, because the agent's creation word
 * is used to look the item up. When the agent enters the world, the item gets its location and the
 * context's listeners are told; when the agent is destroyed, its registered item goes too. The
 * context also holds a table of dye colours, built on first use, and lives in a prop slot whose
 * create and destroy functions are set at startup.
 */
#include "Game/Item/ItemClientInt.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/AgentTypes.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/ItemCharRequests.h"
#include "Game/Item/ItemKinds.h"

#include <algorithm>

namespace ItemClient {

using namespace ConstItem;

namespace {

constexpr const wchar* DYE_PALETTE = u"Vlm.Common.Color.Dye";

}  // namespace

CContext::CContext() {
    if (AgentContextGet() && !AgentGetFactory(AGENT_TYPE_ITEM)) {
        AgentRegisterFactory(AGENT_TYPE_ITEM, &m_agentFactory);
        m_factoryRegistered = true;
    }
}

// Unregisters only a factory that this context put in and that is still in place. m_agentFactory
// is a member, so leaving it registered would keep a pointer to a dead object.
CContext::~CContext() {
    DestroyAllItems();
    if (m_factoryRegistered && AgentContextGet() && AgentGetFactory(AGENT_TYPE_ITEM) == &m_agentFactory)
        AgentUnregisterFactory(AGENT_TYPE_ITEM, &m_agentFactory);
}

//============================================================================
// Dyes
//============================================================================

void CContext::BuildDyeTable() {
    if (m_dyeTableBuilt)
        return;
    // Set before the lookup, so a missing palette is logged once and the table then stays empty
    // instead of being searched for on each call.
    m_dyeTableBuilt = true;
    const auto* palette = Content::ContentDefCast<Content::CColorPaletteDef>(ContentContext()->FindByName(
        Content::CColorPaletteDef::TYPE, {DYE_PALETTE, ContentHashName(DYE_PALETTE)}));
    if (!palette) {
        LogPrintf(LOG_ERROR, u"Item: the dye palette \"%s\" is not in the content", DYE_PALETTE);
        return;
    }
    for (uint32_t i = 0; i < palette->m_Color.count; ++i) {
        const Content::CColorPaletteEntry* entry = palette->m_Color.Get(i);
        const auto* color = entry ? Content::ContentDefCast<Content::CColorDef>(
                                        static_cast<const Content::IContentDef*>(entry->m_Name.ptr))
                                  : nullptr;
        if (color)
            m_dyeTable.Add(color->m_DataId);
    }
    // GetDyeIndex uses a binary search and needs ascending ids. A dye's index is therefore its
    // rank by id, not its place in the palette: from ids 30, 10, 20, id 20 gets index 1.
    std::sort(m_dyeTable.Ptr(), m_dyeTable.Ptr() + m_dyeTable.Count());
}

const TFArray<uint32_t>& CContext::GetDyeTable() {
    BuildDyeTable();
    return m_dyeTable;
}

const Content::CColorDef* CContext::GetDyeColorDef(uint32_t index) {
    BuildDyeTable();
    if (index >= m_dyeTable.Count())
        return nullptr;
    return Content::ContentDefCast<Content::CColorDef>(ContentContext()->GetColor(m_dyeTable[index]));
}

uint32_t CContext::GetDyeIndex(uint32_t colorId) {
    BuildDyeTable();
    const uint32_t* begin = m_dyeTable.Ptr();
    const uint32_t* end = begin + m_dyeTable.Count();
    const uint32_t* found = std::lower_bound(begin, end, colorId);
    return found == end ? 0 : static_cast<uint32_t>(found - begin);
}

//============================================================================
// The registry
//============================================================================

bool CContext::CanItemsStack(const IItem* sourceItem, const IItem* destItem) {
    ASSERTMSG(sourceItem, "sourceItem");
    ASSERTMSG(destItem, "destItem");
    // Compares definitions only; quantities are not looked at, so a true result does not say that
    // the two stacks fit into one.
    return sourceItem->GetItemStackable() && sourceItem->GetDef()->GetDataId() == destItem->GetDef()->GetDataId();
}

// Goes from the agent to its creation word, which is the item id, and from the item to its
// location. Gives null without an agent context, for an unknown agent or item, and for an item
// located anywhere but on an agent.
CItemAgent* CContext::GetItemAgentByAgentId(AgentId agentId) {
    ASSERTMSG(agentId, "agentId");
    Agent::IAgent* agent = AgentContextGet() ? AgentGet(agentId) : nullptr;
    if (!agent)
        return nullptr;
    CItem* item = FindItem(agent->GetCreationWord());
    if (!item || item->GetLocationType() != LOCATION_AGENT)
        return nullptr;
    return item->GetLocationAgent();
}

IItem* CContext::GetItem(uint32_t itemId) {
    ASSERTMSG(itemId, "itemId");
    return FindItem(itemId);
}

CItem* CContext::FindItem(uint32_t itemId) const {
    CItem* const* item = m_items.Find(itemId);
    return item ? *item : nullptr;
}

const Content::CItemDef* CContext::GetItemDef(uint32_t itemDefId) const {
    return Content::ContentDefCast<Content::CItemDef>(ContentContext()->GetItemDef(itemDefId));
}

// The registry owns what this returns; RemoveItem and DestroyAllItems free it. Null comes back for
// id 0, an id in use, an unknown definition or a failed creation, and then nothing is registered.
CItem* CContext::CreateItem(uint32_t itemId, uint32_t itemDefId) {
    if (!itemId) {
        LogPrintf(LOG_ERROR, "Item: an item cannot have the id 0");
        return nullptr;
    }
    if (FindItem(itemId)) {
        LogPrintf(LOG_ERROR, "Item: item %u created again", itemId);
        return nullptr;
    }
    const Content::CItemDef* itemDef = GetItemDef(itemDefId);
    if (!itemDef) {
        LogPrintf(LOG_ERROR, "Item: item %u names the unknown definition %u", itemId, itemDefId);
        return nullptr;
    }
    CItem* item = ItemKindCreate(this, itemId, itemDef);
    if (item)
        m_items.Set(itemId, item);
    return item;
}

void CContext::RemoveItem(CItem* item) {
    ASSERTMSG(item, "item");
    CItem* registered = FindItem(item->GetId());
    ASSERTMSG(registered, "thisItem");
    ASSERTMSG(registered == item, "thisItem == (CItem *)item");
    // Listeners are told while the item is still registered and alive, so they can read it; the
    // entry is then removed before the memory is freed, so that no lookup finds a dead item.
    m_notifyList.ForEach(&IContextNotify::OnItemRemoved, static_cast<IItem*>(item));
    m_items.Remove(item->GetId());
    MemDelete(item);
}

void CContext::DestroyAllItems() {
    while (m_items.Count()) {
        // The table is fetched again after each deletion, since a removal may change it; the scan
        // therefore stops at the first item found and starts over. Listeners are not told here,
        // unlike in RemoveItem.
        const auto* table = m_items.Table();
        for (uint32_t i = 0; i < m_items.Capacity(); ++i) {
            if (!table[i].hash)
                continue;
            CItem* item = table[i].value;
            m_items.Remove(table[i].key);
            MemDelete(item);
            break;
        }
    }
    m_items.Clear();
}

void CContext::AddNotify(IContextNotify* listener) {
    if (!m_notifyList.Find(listener).IsValid())
        m_notifyList.InsertAfter(listener, nullptr);
}

void CContext::RemoveNotify(IContextNotify* listener) {
    m_notifyList.Remove(listener);
}

void CContext::NotifyItemEnteredWorld(IItem* item) {
    m_notifyList.ForEach(&IContextNotify::OnItemEnteredWorld, item);
}

//============================================================================
// The world item agent
//============================================================================

Agent::IAgentNotify* CItemAgentFactory::OnAgentCreate(Agent::IAgent* agent, const AgentBehavior* createData) {
    return CItemAgent::Create(m_context, agent, createData);
}

CItemAgent* CItemAgent::Create(CContext* context, Agent::IAgent* agent, const AgentBehavior* createData) {
    if (!agent || agent->GetCategory() != AGENT_CATEGORY_STATIC || agent->GetAgentType() != AGENT_TYPE_ITEM) {
        LogPrintf(LOG_ERROR, "Item: an item agent must be a static agent of the item type");
        return nullptr;
    }
    const uint32_t itemId = agent->GetCreationWord();
    CItem* item = itemId ? context->FindItem(itemId) : nullptr;
    if (!item) {
        LogPrintf(LOG_ERROR, "Item: agent %u carries the unknown item %u", agent->GetAgentId(), itemId);
        return nullptr;
    }
    uint32_t timeMs = 0;
    // The creation data must be exactly one 32-bit time in milliseconds, kept by the agent in
    // seconds: 1500 becomes 1.5.
    if (!createData || createData->byteCount != sizeof(timeMs)) {
        LogPrintf(LOG_ERROR, "Item: agent %u has %u bytes of creation data, not 4", agent->GetAgentId(),
                  createData ? createData->byteCount : 0);
        return nullptr;
    }
    memcpy(&timeMs, createData->data.bytes, sizeof(timeMs));
    return MEM_NEW(MEM_ARENA_DEFAULT, 128, CItemAgent)(context, agent, item, static_cast<float>(timeMs) / 1000.0f);
}

CItemAgent::CItemAgent(CContext* context, Agent::IAgent* agent, CItem* item, float time)
    : m_context(context), m_time(time), m_iAgent(agent), m_iItem(item) {}

CItemAgent::~CItemAgent() = default;

// A weapon passes unless it is monster-only, but a bundle also needs the consent of
// CharItemAcceptsBundle. Other item types, and an agent whose item is gone, give false.
bool CItemAgent::CanPickUp() const {
    if (!m_iItem)
        return false;
    const Content::CItemDef* def = m_iItem->GetDef();
    if ((def->GetFlags() & ITEM_FLAG_MONSTER_ONLY) || def->GetType() != ITEM_TYPE_WEAPON)
        return false;
    if (!ItemIsWeaponBundle(def))
        return true;
    return CharItemAcceptsBundle(m_iItem);
}

void CItemAgent::AddNotify(IItemAgentNotify* listener) {
    if (!m_notifyList.Find(listener).IsValid())
        m_notifyList.InsertAfter(listener, nullptr);
}

void CItemAgent::RemoveNotify(IItemAgentNotify* listener) {
    m_notifyList.Remove(listener);
}

void CItemAgent::OnAgentEnterWorld() {
    if (!m_iItem)
        return;
    // The location is set before the listeners are told, so that they see the item already tied to
    // this agent.
    m_iItem->SetLocationAgent(this);
    m_context->NotifyItemEnteredWorld(m_iItem);
}

void CItemAgent::OnAgentDestroy() {
    m_notifyList.ForEach(&IItemAgentNotify::OnItemAgentRemoved);
    CItem* item = m_iItem;
    // Cleared before Destroy, so a call that reaches this agent while the item goes finds no item.
    // The listeners above were told while it was still set.
    m_iItem = nullptr;
    if (item && m_context->FindItem(item->GetId()) == item)
        item->Destroy();
    MemDelete(this);
}

void CItemAgent::OnDataChanged(const AgentBehavior* behavior) {
    if (!behavior || !behavior->byteCount)
        return;
    const uint8_t* bytes = behavior->byteCount <= AGENT_BEHAVIOR_INLINE_BYTES ? behavior->data.bytes
                                                                               : behavior->data.block;
    if (!bytes || bytes[0] != 0)
        return;
    // The first byte is a kind, and kinds other than 0 were dropped above without a log entry. The
    // 17 bytes are that byte and 16 of payload; listeners get a pointer into the behaviour's
    // storage, not a copy.
    if (behavior->byteCount != 17) {
        LogPrintf(LOG_ERROR, "Item: agent data of %u bytes, not 17", behavior->byteCount);
        return;
    }
    NotifyData(bytes + 1);
}

void CItemAgent::OnSignal(uint32_t flags, const AgentBehavior* behavior) {
    (void)flags;
    OnDataChanged(behavior);
}

void CItemAgent::OnEffect(uint32_t flags, const AgentBehavior* behavior) {
    (void)flags;
    OnDataChanged(behavior);
}

void CItemAgent::NotifyData(const uint8_t* data) {
    m_notifyList.ForEach(&IItemAgentNotify::OnItemAgentData, data);
}

//============================================================================
// The slot
//============================================================================

CContext* ItemContextFromSlot() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<CContext*>(static_cast<IContext*>(prop->slot[PROP_SLOT_ITEM_CLIENT])) : nullptr;
}

}  // namespace ItemClient

void* ItemClientContextCreate() {
    // Converted to IContext before it becomes a void pointer, because ItemContextFromSlot and
    // ItemClientContextDestroy cast back through IContext; the base may lie at another address
    // than the CContext.
    return static_cast<ItemClient::IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, 128, ItemClient::CContext)());
}

void ItemClientContextDestroy(void* context) {
    MemDelete(static_cast<ItemClient::CContext*>(static_cast<ItemClient::IContext*>(context)));
}

namespace {

// Only sets up hooks and messages: the item context itself is made when the slot's create function
// runs. The null result means there is no exit function.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_ITEM_CLIENT, ItemClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_ITEM_CLIENT, ItemClientContextDestroy);
    ItemClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_ITEM, "Game.Item.Context", Startup);

}  // namespace
