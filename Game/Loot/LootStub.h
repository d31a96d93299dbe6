/*
 * Lets code that uses loot run without messages or a connection, because both lookups hand back
 * the very object whose fields the test sets. A request to open raises a counter; the other
 * requests and the listener calls do nothing.
 */
#pragma once
// Test helper: one lootable of one agent that is also its own loot
// context; every answer is a field a test sets.

#include "Game/Loot/LootClientContext.h"

namespace LootTest {

class CLootStub : public LootClient::IContext, public LootClient::ILootable {
public:
    uint32_t GetCoins() const override { return coins; }
    // GetItemCount gives 0 to match, and an index passed anyway yields a zeroed entry.
    LootClient::LootEntry GetItem(uint32_t) const override { return {}; }
    uint32_t GetItemCount() const override { return 0; }
    uint32_t GetLootType() const override { return lootType; }
    uint32_t GetOpenOnCreate() const override { return 0; }
    AgentId GetAgentId() const override { return agentId; }
    bool WasOpened() const override { return false; }
    bool IsTakeAllRequested() const override { return false; }
    bool IsLooting() const override { return false; }
    bool IsFreeAndEmpty() const override { return false; }
    bool GetServerState() const override { return serverState; }
    void Close() override {}
    void Open() override { ++opened; }
    void TakeAll() override {}
    void TakeItem(uint32_t) override {}
    void TakeAllMine() override {}
    uint32_t GetId() const override { return 1; }
    uint32_t GetOwner() const override { return 0; }
    void GameJoined() override {}
    void Reset() override {}
    void GameLeft() override {}
    void AddNotify(LootClient::IContextNotify*) override {}
    void RemoveNotify(LootClient::IContextNotify*) override {}
    // With agentId left at 0, a lookup of agent 0 finds the stub.
    LootClient::ILootable* FindLootableByAgent(AgentId id) override { return id == agentId ? this : nullptr; }
    LootClient::ILootable* GetCurrentLootable() override { return busy ? this : nullptr; }

    AgentId agentId = 0;
    uint32_t coins = 0;
    uint32_t lootType = 0;
    bool serverState = false;
    // Another loot is open.
    bool busy = false;
    // Counts the Open calls, so a test can tell one request from two.
    int opened = 0;
};

}  // namespace LootTest
