/*
 * Keeps the client's items by id and ties an item to its object in the world. CContext is the way
 * in: server messages arrive there, and its dictionary leads from an item id to a CItem. The CItem
 * holds definition, location and flags, and gives plain answers such as null or false that a more
 * special kind can override. A CItemAgent joins an engine agent to one CItem; the two hold raw
 * pointers to each other, so ForgetItem has to cut the link when the item goes first. Context,
 * item and world agent each keep their own listener list.
 */
#pragma once
// The item module's own classes: the context, the item record with its
// kinds, and the world item agent with its factory.

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentObjects.h"
#include "Engine/Agent/AgentTimer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientContext.h"
#include "Services/TagList/TagList.h"

namespace ItemClient {

class CContext;
// Used only by pointer here, so the declaration is enough and the upgradeable kinds can stay out
// of this header.
class CItemUpgradeable;

//============================================================================
// The item record
//============================================================================

class CItem : public IItem, public Agent::CAgentTimer {
public:
    // Takes no definition: m_itemDef begins null, so a record can exist before its definition is
    // known, and HasDef tells the two states apart.
    CItem(CContext* context, uint32_t itemId);
    ~CItem() override;
    // The context's dictionary and the listeners know a record by its address, so a copy would be
    // a second item with the same id that neither of them knows.
    CItem(const CItem&) = delete;
    CItem& operator=(const CItem&) = delete;

    bool IsUsable() override { return false; }
    const Content::CItemDef* GetArtDef() const override { return nullptr; }
    uint32_t GetRentalState() const override;
    const wchar* GetName() const override;
    const Content::CItemDef* GetDef() const override;
    uint32_t GetFlags() const override { return m_flags; }
    Content::NameKey GetIconFile() const override;
    uint32_t GetId() const override { return m_id; }
    // The low three bits hold the location type, which fits because the types run from 0 to 6. An
    // m_location of 43 (binary 101 011) gives 43 & 7 = 3, LOCATION_INVENTORY. The 13 bits above
    // have room for values up to 8191, the same number as MAX_LOCATION_CAPACITY.
    uint32_t GetLocationType() const override { return m_location & 7u; }
    Content::NameKey GetModelFile() const override;
    uint32_t GetTimeRemaining() const override;
    uint32_t GetCount() const override;
    bool RequiresSoulbindBeforeUse() const override;
    bool IsNotExpired() const override;
    bool IsItemTradable() const override;
    // Transfer and mail both follow IsItemTradable through a virtual call, so a kind that
    // overrides that one method changes all three answers.
    bool IsItemTransferable() const override { return IsItemTradable(); }
    bool IsItemMailable() const override { return IsItemTradable(); }
    bool IsRentable() const override;
    // The timer base's own link is the only record of a running timer, so there is no second flag
    // to keep in step with it.
    bool IsTimerRunning() const override { return IsLinked(); }
    bool IsSoulbound() const override { return (m_flags & ConstItem::ITEM_STATE_SOULBOUND) != 0; }
    bool GetFlagBit0() const override { return (m_flags & ConstItem::ITEM_STATE_BIT0) != 0; }
    // Built from the two getters and not from m_flags, so an override of either one is respected
    // here too.
    bool IsSoulboundWithoutBit0() const override { return IsSoulbound() && !GetFlagBit0(); }
    CItemAgent* GetLocationAgent() const override;
    ItemLocationRecord GetLocationEquipment() const override;
    ItemLocationRecord GetLocationInventory() const override;
    ItemLocationRecord GetLocationInventoryBagSlot() const override;
    ItemLocationRecord GetLocationInventoryGeneric() const override;
    ItemLocationRecord GetLocationInventoryOverflow() const override;
    void AddNotify(IItemNotify* listener) override;
    void RemoveNotify(IItemNotify* listener) override;
    // Only the type bits go: 43 becomes 40, type 0 with the upper bits unchanged. m_inventory and
    // m_itemAgent keep their values and no listener is told, so read the type before trusting the
    // rest. The cast is there because the mask widens the value to 32 bits.
    void ClearLocation() override { m_location = static_cast<uint16_t>(m_location & ~7u); }
    void Destroy() override;
    void SetLocation(const ItemLocation& location) override;
    void SetLocationAgent(CItemAgent* itemAgent) override;
    IItemArmor* GetItemArmor() override;
    IItemBag* GetItemBag() override;
    IItemContainer* GetItemContainer() override;
    const IItemContainer* GetItemContainer() const override;
    IItemGathering* GetItemGathering() override;
    const IItemGathering* GetItemGathering() const override;
    IItemGizmo* GetItemGizmo() override;
    const IItemGizmo* GetItemGizmo() const override;
    IItemMiniDeck* GetItemMiniDeck() override;
    IItemWeapon* GetItemWeapon() override;
    const IItemWeapon* GetItemWeapon() const override;
    // Null means that the item has no such side. Kinds with a stack, an upgrade or a use counter
    // override the matching getter, so callers must test the result.
    const IItemStackable* GetItemStackable() const override { return nullptr; }
    const IItemUpgradeable* GetItemUpgradeable() const override { return nullptr; }
    const IItemUses* GetItemUses() const override { return nullptr; }
    void ReportAnimationIndex(const MsgItemAnimationIndex& msg) override;
    void ReportBagColor(const MsgItemBagColor& msg) override;
    void ReportColors(const MsgItemColors& msg) override;
    void ReportQuantity(const MsgItemQuantity& msg) override;
    void CreatePlain(const MsgItemCreatePlain& msg) override;
    void CreateArmor(const MsgItemCreateArmor& msg) override;
    void CreateBack(const MsgItemCreateBack& msg) override;
    void CreateBag(const MsgItemCreateBag& msg) override;
    void CreateGathering(const MsgItemCreateGathering& msg) override;
    void CreateMiniDeck(const MsgItemCreatePlain& msg) override;
    void ReportMinipetSlot(const MsgItemMiniSlot& msg) override;
    void ReportOrderSlot(const MsgItemMiniSlot& msg) override;
    void ReportMiniDeck(const MsgItemId& msg) override;
    void CreateStackable(const MsgItemCreateStackable& msg) override;
    void CreateTrinket(const MsgItemCreateTrinket& msg) override;
    void CreateTool(const MsgItemCreateTool& msg) override;
    void CreateWeapon(const MsgItemCreateWeapon& msg) override;
    void ReportTeam(const MsgItemTeam& msg) override;
    void ReportTransmute(const MsgItemDefId& msg) override;
    void ReportUpgrade(const MsgItemDefId& msg) override;
    void ReportUses(const MsgItemUses& msg) override;

    void OnTimer() override;

    // The flags message: rental and expiry changes are announced.
    void ReportFlags(const MsgItemFlags& msg);
    // Makes the timer base's Schedule reachable for callers outside the class; the delay is in
    // milliseconds.
    void ScheduleTimer(uint32_t delayMs) { Schedule(delayMs); }
    bool HasDef() const { return m_itemDef != nullptr; }

protected:
    // False (logged) for a message of another item.
    bool CheckId(uint32_t itemId) const;
    // The common creation step: definition and flags; false (logged) when
    // the message does not fit this item.
    bool CreateBase(uint32_t itemId, uint32_t defId, uint8_t flags);
    // Logs a report this kind does not take.
    void Unsupported(const char* text) const;
    // The item definition of a data id, null for 0 or an unknown id.
    const Content::CItemDef* FindDef(uint32_t defId) const;

    // The upgrade and transmute reports of the kinds that take them.
    void ReportSuffix(CItemUpgradeable* upgradeable, const MsgItemDefId& msg);
    // The base has no field for an art definition, and its GetArtDef answers null, so the place
    // that holds one is passed in by pointer.
    void TransmuteTo(const MsgItemDefId& msg, bool armorOnly, const Content::CItemDef** artItemDef);

    // func is a listener method that takes the item first, such as OnItemQuantityChanged, with the
    // old quantity in args.
    template <typename F, typename... A>
    void Notify(F func, A... args) {
        // The arguments go on as they are, not moved, because the same values serve every listener
        // in turn; a move would leave the second one with emptied objects. The cast gives
        // listeners the interface pointer that their methods declare.
        m_notifyList.ForEach(func, static_cast<IItem*>(this), args...);
    }

    CContext* m_context;

private:
    ItemLocationRecord GetLocationOf(uint32_t type, const char* expr) const;

    uint32_t m_id;
    const Content::CItemDef* m_itemDef = nullptr;
    // Type in the low three bits, the rest above it. Write it with both halves in mind: a plain
    // assignment of a type would wipe the upper 13 bits.
    uint16_t m_location = 0;
    uint32_t m_flags = 0;
    CharClient::IInventory* m_inventory = nullptr;
    CItemAgent* m_itemAgent = nullptr;
    TTagList<IItemNotify> m_notifyList{MEM_ARENA_DEFAULT};
};

//============================================================================
// The world item agent
//============================================================================

class CItemAgent final : public IItemAgent, public Agent::IAgentStaticNotify {
public:
    // Null (logged) when the agent or its item does not fit.
    static CItemAgent* Create(CContext* context, Agent::IAgent* agent, const AgentBehavior* createData);
    ~CItemAgent() override;

    float GetTime() const override { return m_time; }
    bool CanPickUp() const override;
    Agent::IAgent* GetAgent() const override { return m_iAgent; }
    // Null once ForgetItem has run, so a caller that holds on to a world agent must test the
    // result each time.
    IItem* GetItem() const override { return m_iItem; }
    void AddNotify(IItemAgentNotify* listener) override;
    void RemoveNotify(IItemAgentNotify* listener) override;

    void OnAgentEnterWorld() override;
    void OnAgentDestroy() override;
    void OnSignal(uint32_t flags, const AgentBehavior* behavior) override;
    void OnEffect(uint32_t flags, const AgentBehavior* behavior) override;

    // The 16 emblem bytes to every listener.
    void NotifyData(const uint8_t* data);
    // The item went before its agent.
    void ForgetItem() { m_iItem = nullptr; }

    // A constructor has no way to answer null, so agent and item must already be known to fit;
    // Create is the entry that can refuse.
    CItemAgent(CContext* context, Agent::IAgent* agent, CItem* item, float time);

private:
    void OnDataChanged(const AgentBehavior* behavior);

    CContext* m_context;
    float m_time;
    Agent::IAgent* m_iAgent;
    // Kept as the concrete CItem, while GetItem hands out only the interface.
    CItem* m_iItem;
    TTagList<IItemAgentNotify> m_notifyList{MEM_ARENA_DEFAULT};
};

class CItemAgentFactory final : public Agent::IAgentFactoryNotify {
public:
    explicit CItemAgentFactory(CContext* context) : m_context(context) {}
    Agent::IAgentNotify* OnAgentCreate(Agent::IAgent* agent, const AgentBehavior* createData) override;

private:
    CContext* m_context;
};

//============================================================================
// The context
//============================================================================

class CContext final : public IContext {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    const Content::CColorDef* GetDyeColorDef(uint32_t index) override;
    uint32_t GetDyeIndex(uint32_t colorId) override;
    bool CanItemsStack(const IItem* sourceItem, const IItem* destItem) override;
    CItemAgent* GetItemAgentByAgentId(AgentId agentId) override;
    IItem* GetItem(uint32_t itemId) override;
    // Does no more than DestroyAllItems: neither the dye table nor the listener list is touched by
    // this method itself.
    void Reset() override { DestroyAllItems(); }
    void DestroyAllItems() override;
    void AddNotify(IContextNotify* listener) override;
    void RemoveNotify(IContextNotify* listener) override;

    // The item definition of a data id, or null.
    const Content::CItemDef* GetItemDef(uint32_t itemDefId) const;
    // Not const, unlike the lookups around it, because the table is a member that can still be
    // waiting to be built.
    const TFArray<uint32_t>& GetDyeTable();
    // Null (logged) for an id in use, 0, or a definition that is unknown.
    CItem* CreateItem(uint32_t itemId, uint32_t itemDefId);
    void RemoveItem(CItem* item);
    void NotifyItemEnteredWorld(IItem* item);
    // Gives the concrete record for use inside the module, where GetItem gives outside callers the
    // interface.
    CItem* FindItem(uint32_t itemId) const;
    uint32_t GetItemCount() const { return m_items.Count(); }

    // The server messages; each logs and drops what it cannot apply.
    void OnFlags(const MsgItemFlags& msg);
    void OnAgentData(const MsgItemAgentData& msg);
    void OnTimer(const MsgItemTimer& msg);
    void OnDestroy(const MsgItemId& msg);

private:
    void BuildDyeTable();

    TFArray<uint32_t> m_dyeTable;
    // A flag of its own, since an empty m_dyeTable could not tell a table not yet built from one
    // built without entries.
    bool m_dyeTableBuilt = false;
    // Keyed by item id: the server chooses the ids.
    TDictionary<uint32_t, CItem*> m_items;
    TTagList<IContextNotify> m_notifyList{MEM_ARENA_DEFAULT};
    // Receives the context while it is still being constructed. That works because the factory's
    // constructor only stores the pointer; it must not call into the context, whose later members,
    // such as m_factoryRegistered, are not yet initialised.
    CItemAgentFactory m_agentFactory{this};
    bool m_factoryRegistered = false;
};

// The context of the thread's module slot, or null.
CContext* ItemContextFromSlot();

}  // namespace ItemClient

// The context travels as void*, so callers need not know CContext. Pass the destroy function
// exactly the pointer received here.
void* ItemClientContextCreate();
void ItemClientContextDestroy(void* context);
// Registers the item messages with the message layer; later calls do nothing.
void ItemClientRegisterMsgs();
