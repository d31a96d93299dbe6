#pragma once
// A bank session and guild context for the guild bank widgets' tests: bags
// and events set by the test, every request recorded, and the session's
// notifications sent on the test's word.

#include "Game/Content/ContentDefs.h"
#include "Game/Guild/GuildClientContext.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace GuildBankTest {

class CEvent final : public GuildClient::IBankEvent {
public:
    uint32_t GetTime() const override { return time; }
    uint32_t GetType() const override { return type; }
    const Guid* GetUserId() const override { return &userId; }
    uint32_t GetBagSlotIndex() const override { return bag; }
    uint32_t GetSecondBagSlotIndex() const override { return secondBag; }
    void GetEventItem(const Content::CItemDef** def, uint32_t* quantity) const override {
        *def = itemDef;
        *quantity = itemQuantity;
    }
    uint32_t GetCoins() const override { return coins; }

    uint32_t time = 0;
    uint32_t type = 0;
    Guid userId = {};
    uint32_t bag = 0;
    uint32_t secondBag = 0;
    const Content::CItemDef* itemDef = nullptr;
    uint32_t itemQuantity = 0;
    uint32_t coins = 0;
};

struct Bag {
    Content::CGuildUpgradeBankBag upgrade = {};
    uint64_t coins = 0;
    std::u16string note = u"...";
    std::map<uint32_t, std::pair<const Content::CItemDef*, uint32_t>> items;
};

class CSession final : public GuildClient::IBankSession {
public:
    Bag& AddBag(uint32_t slot, int32_t maxItems) {
        Bag& bag = bags[slot];
        bag.upgrade.m_MaxItems = maxItems;
        bag.upgrade.m_TextName = 5000 + slot;
        return bag;
    }
    // Requests as "Name a b c ...".
    std::vector<std::string> calls;

    bool EnumBags(uint32_t* enumIndex, uint32_t* bagSlotIndex) const override {
        auto it = bags.begin();
        std::advance(it, std::min<size_t>(*enumIndex, bags.size()));
        if (it == bags.end())
            return false;
        *bagSlotIndex = it->first;
        ++*enumIndex;
        return true;
    }
    bool EnumBagItems(uint32_t bagSlot, uint32_t* enumIndex, uint32_t* itemSlotIndex) const override {
        const Bag* bag = Find(bagSlot);
        if (!bag || *enumIndex >= bag->items.size())
            return false;
        auto it = bag->items.begin();
        std::advance(it, *enumIndex);
        *itemSlotIndex = it->first;
        ++*enumIndex;
        return true;
    }
    GuildClient::IBankEvent* EnumEvents(uint32_t* enumIndex) const override {
        return *enumIndex < events.size() ? events[(*enumIndex)++] : nullptr;
    }
    uint64_t GetBagCoins(uint32_t bagSlot) const override { return Find(bagSlot) ? Find(bagSlot)->coins : 0; }
    const Content::CGuildUpgradeBankBag* GetBagUpgrade(uint32_t bagSlot) const override {
        return Find(bagSlot) ? &Find(bagSlot)->upgrade : nullptr;
    }
    const Content::CItemDef* GetBagItemDef(uint32_t bagSlot, uint32_t itemSlot) const override {
        const Bag* bag = Find(bagSlot);
        auto it = bag ? bag->items.find(itemSlot) : decltype(bag->items.end()){};
        return bag && it != bag->items.end() ? it->second.first : nullptr;
    }
    uint32_t GetBagItemQuantity(uint32_t bagSlot, uint32_t itemSlot) const override {
        const Bag* bag = Find(bagSlot);
        auto it = bag ? bag->items.find(itemSlot) : decltype(bag->items.end()){};
        return bag && it != bag->items.end() ? it->second.second : 0;
    }
    const wchar* GetBagNote(uint32_t bagSlot) const override {
        return Find(bagSlot) ? Find(bagSlot)->note.c_str() : nullptr;
    }
    bool CanDepositToBag(uint32_t) const override { return true; }
    bool CanDepositCoins(uint32_t, uint64_t coins, uint32_t) const override { return coins <= allowCoins; }
    bool CanDepositItem(uint32_t, uint32_t, uint32_t, uint32_t) const override { return allowItems; }
    bool CanWithdrawFromBag(uint32_t) const override { return true; }
    bool CanWithdrawCoins(uint32_t, uint64_t coins, uint32_t) const override { return coins <= allowCoins; }
    bool CanWithdrawItem(uint32_t, uint32_t, uint32_t, uint32_t) const override { return allowItems; }
    bool CanSwapItems(uint32_t, uint32_t, uint32_t, uint32_t) const override { return allowItems; }
    void DepositCoins(uint32_t type, uint64_t coins, uint32_t bag) override { Call("DepositCoins", {type, coins, bag}); }
    void DepositItem(uint32_t type, uint32_t slot, uint32_t bag, uint32_t item) override {
        Call("DepositItem", {type, slot, bag, item});
    }
    void WithdrawCoins(uint32_t bag, uint64_t coins, uint32_t type) override {
        Call("WithdrawCoins", {bag, coins, type});
    }
    void WithdrawItem(uint32_t bag, uint32_t item, uint32_t type, uint32_t slot) override {
        Call("WithdrawItem", {bag, item, type, slot});
    }
    void SetBagNote(uint32_t bag, const wchar* note) override {
        notes.emplace_back(note ? note : u"");
        Call("SetBagNote", {bag});
    }
    void SwapItems(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override { Call("SwapItems", {a, b, c, d}); }
    void End() override { Call("End", {}); }
    void AddNotify(GuildClient::IBankSessionNotify* notify) override { observers.push_back(notify); }
    void RemoveNotify(GuildClient::IBankSessionNotify* notify) override {
        observers.erase(std::remove(observers.begin(), observers.end(), notify), observers.end());
    }

    template <typename F>
    void Tell(F f) {
        for (GuildClient::IBankSessionNotify* notify : std::vector<GuildClient::IBankSessionNotify*>(observers))
            if (std::find(observers.begin(), observers.end(), notify) != observers.end())
                f(notify);
    }
    void EndFromServer() {
        Tell([this](GuildClient::IBankSessionNotify* n) { n->OnSessionEnding(this); });
    }

    std::map<uint32_t, Bag> bags;
    std::vector<GuildClient::IBankEvent*> events;
    std::vector<GuildClient::IBankSessionNotify*> observers;
    std::vector<std::u16string> notes;
    uint64_t allowCoins = ~0ull;
    bool allowItems = true;

private:
    const Bag* Find(uint32_t slot) const {
        auto it = bags.find(slot);
        return it == bags.end() ? nullptr : &it->second;
    }
    void Call(const char* name, std::initializer_list<uint64_t> args) {
        std::string line = name;
        for (uint64_t a : args)
            line += " " + std::to_string(a);
        calls.push_back(line);
    }
};

class CContext final : public GuildClient::IContext {
public:
    void AddNotify(GuildClient::IContextNotify* notify) override { observers.push_back(notify); }
    void RemoveNotify(GuildClient::IContextNotify* notify) override {
        observers.erase(std::remove(observers.begin(), observers.end(), notify), observers.end());
    }
    GuildClient::IBankSession* GetBankSession() const override { return session; }
    const GuildClient::IGuild* GetPlayerGuild() const override { return guild; }
    GuildClient::IGuild* GetPlayerGuild() override { return guild; }

    GuildClient::IBankSession* session = nullptr;
    GuildClient::IGuild* guild = nullptr;
    std::vector<GuildClient::IContextNotify*> observers;
};

}  // namespace GuildBankTest
