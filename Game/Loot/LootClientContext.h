#pragma once
// Loot: the lootables the server announces (a defeated creature, a chest),
// each with its item entries, coins and owner, and the player's open, take
// and close requests. The context lives in module slot 31; the loot window
// follows it. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"
#include "Engine/Agent/AgentTypes.h"

namespace LootClient {

// An item entry: the item and the player it is reserved for.
struct LootEntry {
    uint32_t itemId;
    uint32_t playerId;
};

class ILootable {
public:
    virtual uint32_t GetCoins() const = 0;
    virtual LootEntry GetItem(uint32_t index) const = 0;
    virtual uint32_t GetItemCount() const = 0;
    // 0 to 5. Least form: the server tells no loot type, so every lootable
    // is of type 0.
    virtual uint32_t GetLootType() const = 0;
    virtual uint32_t GetOpenOnCreate() const = 0;
    virtual AgentId GetAgentId() const = 0;
    virtual bool WasOpened() const = 0;
    virtual bool IsTakeAllRequested() const = 0;
    virtual bool IsLooting() const = 0;
    // No owner, the server's state bit set and no entries.
    virtual bool IsFreeAndEmpty() const = 0;
    virtual bool GetServerState() const = 0;
    virtual void Close() = 0;
    virtual void Open() = 0;
    virtual void TakeAll() = 0;
    virtual void TakeItem(uint32_t itemId) = 0;
    virtual void TakeAllMine() = 0;
    virtual uint32_t GetId() const = 0;
    virtual uint32_t GetOwner() const = 0;

protected:
    ~ILootable() = default;
};

// The observers of the context; every operation defaults to nothing.
class IContextNotify {
public:
    virtual void OnLootableCreated(ILootable* lootable) { (void)lootable; }
    virtual void OnLootableDestroyed(ILootable* lootable) { (void)lootable; }
    virtual void OnLootItemAdded(ILootable* lootable, uint32_t itemId, uint32_t playerId) {
        (void)lootable, (void)itemId, (void)playerId;
    }
    virtual void OnLootingBegun(ILootable* lootable) { (void)lootable; }
    virtual void OnLootingEnded(ILootable* lootable) { (void)lootable; }
    virtual void OnLootableStateChanged(ILootable* lootable, uint32_t value) { (void)lootable, (void)value; }
    virtual void OnLootableOwnerChanged(ILootable* lootable, uint32_t playerId) { (void)lootable, (void)playerId; }
    virtual void OnLootItemRemoved(ILootable* lootable, LootEntry entry) { (void)lootable, (void)entry; }
    virtual void OnLootTakeAll(ILootable* lootable) { (void)lootable; }
    virtual void OnLootEvent(ILootable* lootable, uint32_t value, uint32_t flag) {
        (void)lootable, (void)value, (void)flag;
    }
    virtual void OnLootContextReset() {}

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    // The game was joined or left: nothing to do.
    virtual void GameJoined() = 0;
    // Tells the observers, then destroys every lootable.
    virtual void Reset() = 0;
    virtual void GameLeft() = 0;
    virtual void AddNotify(IContextNotify* listener) = 0;
    virtual void RemoveNotify(IContextNotify* listener) = 0;
    virtual ILootable* FindLootableByAgent(AgentId agentId) = 0;
    virtual ILootable* GetCurrentLootable() = 0;
    virtual ~IContext() = default;
};

// Test seam of LootClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace LootClient

// The loot context of the thread's module table (slot 31), or null.
inline LootClient::IContext* LootClientContext() {
    if (LootClient::s_contextOverride)
        return LootClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<LootClient::IContext*>(prop->slot[PROP_SLOT_LOOT_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void LootClientContextSet(LootClient::IContext* context) {
    LootClient::s_contextOverride = context;
}

void* LootClientContextCreate();
void LootClientContextDestroy(void* context);
// Registers the loot messages with the message layer; later calls do nothing.
void LootClientRegisterMsgs();
