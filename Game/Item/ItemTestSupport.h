/*
 * Lets tests drive the item module without game files or a server. CItems builds and owns
 * definitions, CContent serves registered ones as the current content context, and CScope joins
 * both with a live item context and a game connection. A test usually makes definitions through a
 * CScope, packs a message with Wire, passes it to Feed and then looks at the item or at the lines
 * a CItemRecorder wrote. CContent, CScope and CGroundItems set shared context pointers when built
 * and clear them to null when destroyed, so two that set the same pointer must not overlap.
 */
#pragma once
// Item definitions built by hand for the item module's tests: each part
// points to a record of its name; the builder keeps everything alive.

#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"

#include "Game/Content/ContentContext.h"
#include "Game/Item/ItemClientInt.h"
#include "Services/Msg/MsgTestConn.h"

#include <map>
#include <string>
#include <memory>
#include <utility>
#include <vector>

namespace ItemTest {

using namespace Content;
using namespace ConstItem;

// These records fill in little more than the name. Being constexpr at namespace scope, they have
// internal linkage: each source file gets its own copy, so a record's address differs between
// files while its name does not.
constexpr TypeRecord ARMOR_RECORD = {0, u"Armor", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord WEAPON_RECORD = {0, u"Weapon", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord TRINKET_RECORD = {0, u"Trinket", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord COMPONENT_RECORD = {0, u"UpgradeComponent", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord DEFAULT_ARMOR_RECORD = {0, u"ItemDefaultArmor", 0, 0, nullptr, 0, nullptr};

// Returned pointers stay valid until the builder is destroyed, however many objects follow,
// because each object has its own heap allocation and only the lists of owners grow.
class CItems {
public:
    CItemDef* Armor(uint32_t type, uint32_t weight) {
        auto* armor = Keep(std::make_unique<CItemArmor>());
        armor->m_record = &ARMOR_RECORD;
        armor->m_Type = type;
        armor->m_WeightClass = weight;
        return Item(ITEM_TYPE_ARMOR, armor);
    }
    CItemDef* Weapon(uint32_t type) {
        auto* weapon = Keep(std::make_unique<CItemWeapon>());
        weapon->m_record = &WEAPON_RECORD;
        weapon->m_Type = type;
        return Item(ITEM_TYPE_WEAPON, weapon);
    }
    CItemDef* Trinket(uint32_t type) {
        auto* trinket = Keep(std::make_unique<CItemTrinket>());
        trinket->m_record = &TRINKET_RECORD;
        trinket->m_Type = type;
        return Item(ITEM_TYPE_TRINKET, trinket);
    }
    CItemDef* Component(uint32_t flags) {
        auto* component = Keep(std::make_unique<CItemUpgradeComponent>());
        component->m_record = &COMPONENT_RECORD;
        component->m_Flags = flags;
        return Item(ITEM_TYPE_UPGRADE_COMPONENT, component);
    }
    // Stores the part pointer as it is, without taking ownership. The part must come from Keep, be
    // null, or otherwise outlive the definition.
    CItemDef* Item(uint32_t type, const void* part) {
        m_items.push_back(std::make_unique<CItemDef>());
        CItemDef* item = m_items.back().get();
        item->m_header.m_contentType = CItemDef::TYPE;
        item->m_Type = type;
        item->m_TypePart = part;
        return item;
    }
    // An upgrade definition with (attribute, multiplier) entries.
    const IContentDef* Upgrade(std::vector<std::pair<uint32_t, float>> entries) {
        // This reference stays good during the loop because Keep adds to m_kept and not to
        // m_attributePointers.
        auto& pointers = m_attributePointers.emplace_back();
        for (const auto& [attribute, multiplier] : entries) {
            auto* entry = Keep(std::make_unique<CItemUpgradeAttribute>());
            entry->m_Attribute = attribute;
            entry->m_Multiplier = multiplier;
            pointers.push_back(entry);
        }
        auto* upgrade = Keep(std::make_unique<CItemUpgradeDef>());
        upgrade->m_header.m_contentType = CItemUpgradeDef::TYPE;
        // Taken after the last push_back, since growth would move the buffer and leave the stored
        // pointer dangling.
        upgrade->m_AttributeUpgrade = {pointers.data(), static_cast<uint32_t>(pointers.size())};
        return &upgrade->m_header;
    }
    // A salvage list of {min, max, table} entries.
    TContentArray<const CItemSalvage*> Salvage(std::vector<std::pair<std::pair<int32_t, int32_t>, const IContentDef*>> list) {
        // Works as in Upgrade: the list is filled first and its data pointer taken last. An empty
        // list gives a count of 0.
        auto& pointers = m_salvagePointers.emplace_back();
        for (const auto& [range, table] : list) {
            auto* salvage = Keep(std::make_unique<CItemSalvage>());
            salvage->m_LevelMin = range.first;
            salvage->m_LevelMax = range.second;
            // The table is referred to and not kept, so it must outlive the use of the list; a
            // local of the test will do.
            salvage->m_Name.ptr = table;
            pointers.push_back(salvage);
        }
        return {pointers.data(), static_cast<uint32_t>(pointers.size())};
    }
    // Takes ownership of an object of any type. The shared_ptr<void> remembers how to delete a T,
    // so one list can hold them all and still run the right destructors. The raw pointer is read
    // first because owned is empty after the move.
    template <typename T>
    T* Keep(std::unique_ptr<T> owned) {
        T* raw = owned.get();
        m_kept.push_back(std::shared_ptr<void>(std::move(owned)));
        return raw;
    }

private:
    std::vector<std::unique_ptr<CItemDef>> m_items;
    std::vector<std::shared_ptr<void>> m_kept;
    // One inner list per Salvage call. When the outer vector grows it moves the inner ones and
    // their buffers stay in place, which keeps the arrays handed out earlier valid. The same holds
    // for m_attributePointers.
    std::vector<std::vector<const CItemSalvage*>> m_salvagePointers;
    std::vector<std::vector<const CItemUpgradeAttribute*>> m_attributePointers;
};

// A content context over the definitions a test registers: items, colours,
// minipets and battle orders by data id, palettes by name.
class CContent final : public Content::IContext {
public:
    CContent() { ContentContextSet(this); }
    // Sets null rather than the context that was there before, so nothing is restored for an outer
    // one.
    ~CContent() override { ContentContextSet(nullptr); }
    // A copy would clear the global pointer when destroyed, although the original was still in
    // use.
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    // A second definition under the same type and id replaces the first. The maps own nothing;
    // each definition must live as long as it can be looked up.
    void Add(uint32_t type, uint32_t dataId, const IContentDef* def) { m_byId[{type, dataId}] = def; }
    void AddNamed(uint32_t type, const wchar* name, const IContentDef* def) { m_byName[{type, name}] = def; }
    void AddUid(uint32_t type, uint32_t uid, const IContentDef* def) { m_byUid[{type, uid}] = def; }
    void AddAnyType(const wchar* name, const IContentDef* def) { m_byAnyName[name] = def; }
    const IContentDef* FindByNameAnyType(const NameKey& name) override {
        // A null name is looked up as the empty one, because a std::u16string cannot be built from
        // a null pointer.
        auto found = m_byAnyName.find(name.str ? name.str : u"");
        return found == m_byAnyName.end() ? nullptr : found->second;
    }
    const IContentDef* FindByUid(uint32_t type, uint32_t uid) override {
        auto found = m_byUid.find({type, uid});
        return found == m_byUid.end() ? nullptr : found->second;
    }
    const IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        auto found = m_byId.find({type, dataId});
        return found == m_byId.end() ? nullptr : found->second;
    }
    const IContentDef* FindByName(uint32_t type, const NameKey& name) override {
        auto found = m_byName.find({type, name.str ? name.str : u""});
        return found == m_byName.end() ? nullptr : found->second;
    }

private:
    // Type is part of the key, so the same data id can stand for an item and for a colour at once.
    std::map<std::pair<uint32_t, uint32_t>, const IContentDef*> m_byId;
    std::map<std::pair<uint32_t, uint32_t>, const IContentDef*> m_byUid;
    std::map<std::u16string, const IContentDef*> m_byAnyName;
    std::map<std::pair<uint32_t, std::u16string>, const IContentDef*> m_byName;
};

// The thread's module table with the item context of slot 30, a content
// context, item definitions and a game connection to feed messages on.
class CScope {
public:
    // ownTable false: the item context joins the thread's current table.
    explicit CScope(bool ownTable = true) {
        // Has to come first: the lines below write to a slot of the table that PropContextGet
        // returns. With ownTable false, such a table must exist already.
        if (ownTable)
            m_table = std::make_unique<MsgTest::CScope>();
        ItemClientRegisterMsgs();
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        PropContextGet()->slot[PROP_SLOT_ITEM_CLIENT] = ItemClientContextCreate();
        // Reads the context back from the slot, so tests use the very object that the slot holds.
        context = ItemClient::ItemContextFromSlot();
    }
    ~CScope() {
        // The slot is emptied before the context goes, so nothing can reach a half-destroyed
        // context through it. The destructor body runs before the members are destroyed, so
        // content, definitions and connection still exist at this point.
        PropContextGet()->slot[PROP_SLOT_ITEM_CLIENT] = nullptr;
        ItemClientContextDestroy(static_cast<ItemClient::IContext*>(context));
    }
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

    // An item definition of the type and data id, known to the content.
    CItemDef* Def(uint32_t type, uint32_t dataId, const void* part = nullptr) {
        CItemDef* def = items.Item(type, part);
        def->m_DataId = dataId;
        content.Add(CItemDef::TYPE, dataId, &def->m_header);
        return def;
    }
    // For a definition that was built already, for instance by items.Weapon(0); Def builds a plain
    // one and registers it in one step.
    CItemDef* Register(CItemDef* def, uint32_t dataId) {
        def->m_DataId = dataId;
        content.Add(CItemDef::TYPE, dataId, &def->m_header);
        return def;
    }
    // False when the connection reports anything but success for the bytes.
    bool Feed(const std::vector<uint8_t>& wire) { return m_conn->Feed(wire).IsSuccess(); }
    ItemClient::IItem* Item(uint32_t itemId) { return context->GetItem(itemId); }

    // Declared first so that it is destroyed last, after the connection, the items and the
    // content. Null when the scope joined a table that existed before.
    std::unique_ptr<MsgTest::CScope> m_table;
    CContent content;
    CItems items;
    ItemClient::CContext* context = nullptr;

private:
    std::unique_ptr<MsgTest::CConn> m_conn;
};

// Wire bytes of an item message: the id, then each value at its width.
struct Field {
    // How many low bytes of value are written. At most 4, since a shift by 32 or more is undefined
    // for a 32-bit value.
    uint32_t bytes;
    uint32_t value;
};
// Writes the fields with the low byte first and no padding: U16(0x1234) becomes 34 12. Order and
// widths must match the message's own layout, as nothing here checks them.
inline std::vector<uint8_t> Wire(uint16_t msgId, std::initializer_list<Field> fields) {
    std::vector<uint8_t> wire;
    MsgTest::Put16(wire, msgId);
    for (const Field& field : fields)
        for (uint32_t i = 0; i < field.bytes; ++i)
            wire.push_back(static_cast<uint8_t>(field.value >> (8 * i)));
    return wire;
}
// Higher bytes are dropped without notice: U8(0x1FF) puts FF on the wire.
inline Field U8(uint32_t v) {
    return {1, v};
}
inline Field U16(uint32_t v) {
    return {2, v};
}
inline Field U32(uint32_t v) {
    return {4, v};
}

// Records what an item tells its observers, as text.
class CItemRecorder final : public ItemClient::IItemNotify {
public:
    void OnItemChanged(ItemClient::IItem*) override { Add("Changed"); }
    void OnItemAnimationIndexChanged(ItemClient::IItem*, uint32_t index) override {
        Add("Animation " + std::to_string(index));
    }
    void OnItemBagColorChanged(ItemClient::IItem*) override { Add("BagColor"); }
    // Both states go into the line, so a change from 1 to 2 reads "Rental 1->2".
    void OnItemRentalStateChanged(ItemClient::IItem*, uint32_t oldState, uint32_t newState) override {
        Add("Rental " + std::to_string(oldState) + "->" + std::to_string(newState));
    }
    void OnItemColorsChanged(ItemClient::IItem*) override { Add("Colors"); }
    void OnItemMiniDeckChanged(ItemClient::IItem*) override { Add("MiniDeck"); }
    // Type and slot are recorded and the inventory is left out: type 2, slot 5 gives "Location
    // 2/5".
    void OnItemLocationChanged(ItemClient::IItem*, CharClient::IInventory*, uint32_t type, uint32_t slot) override {
        Add("Location " + std::to_string(type) + "/" + std::to_string(slot));
    }
    // The number is the quantity before the change; the new one has to be read from the item.
    void OnItemQuantityChanged(ItemClient::IItem*, uint32_t old) override { Add("Quantity " + std::to_string(old)); }
    void OnItemTransmuted(ItemClient::IItem*) override { Add("Transmuted"); }
    void OnItemDestroyed(ItemClient::IItem* item) override {
        Add("Destroyed");
        // Unregisters from the item while it still exists, so a recorder needs no clean-up of its
        // own after a destroyed item.
        item->RemoveNotify(this);
    }
    void OnItemUpgradeChanged(ItemClient::IItem*, const CItemDef*, const CItemDef*) override { Add("Upgrade"); }
    void OnItemUsesChanged(ItemClient::IItem*, uint32_t old) override { Add("Uses " + std::to_string(old)); }

    std::vector<std::string>& Log() { return *m_log; }
    // The log belongs to the test and must outlive the recorder. Several recorders may share one
    // log, which then shows the order of events between them.
    explicit CItemRecorder(std::vector<std::string>* log) : m_log(log) {}

private:
    void Add(const std::string& line) { m_log->push_back(line); }
    std::vector<std::string>* m_log;
};

// The item module's items by the agent that lies in the world with each.
class CGroundItems final : public ItemClient::IContext {
public:
    CGroundItems() { ItemClientContextSet(this); }
    ~CGroundItems() override { ItemClientContextSet(nullptr); }
    // This lookup and the other overrides besides GetItemAgentByAgentId are fixed answers or do
    // nothing. Code that needs real items or stacking has to run on a CScope.
    const Content::CColorDef* GetDyeColorDef(uint32_t) override { return nullptr; }
    uint32_t GetDyeIndex(uint32_t) override { return 0; }
    bool CanItemsStack(const ItemClient::IItem*, const ItemClient::IItem*) override { return false; }
    ItemClient::CItemAgent* GetItemAgentByAgentId(AgentId id) override {
        // Uses find rather than the index operator, which would insert a null agent for each
        // unknown id.
        const auto found = byAgent.find(id);
        return found == byAgent.end() ? nullptr : found->second;
    }
    ItemClient::IItem* GetItem(uint32_t) override { return nullptr; }
    void Reset() override {}
    void DestroyAllItems() override {}
    void AddNotify(ItemClient::IContextNotify*) override {}
    void RemoveNotify(ItemClient::IContextNotify*) override {}
    // Filled directly by the test; the agents are not owned.
    std::map<AgentId, ItemClient::CItemAgent*> byAgent;
};

}  // namespace ItemTest
