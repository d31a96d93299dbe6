/*
 * Declares the concrete item classes, all built on CItem. The virtual Create... and Report...
 * methods take decoded server messages, and the plain getters hand out the members that hold the
 * resulting state. The part accessors tell a caller what an item can do: they return the item
 * itself or a member object, and a null result means the item lacks that part. An item is
 * constructed first, then given its one creation message, and after that any number of reports.
 * Shared behaviour sits in CItemStackable for quantities, CItemUpgradeable for upgrades and
 * CItemUses for use counts.
 */
#pragma once
// One class per item type of the content, each adding the state the server
// reports for its kind and the part interfaces that expose it.

#include "Game/Item/ItemClientInt.h"

namespace ItemClient {

// Makes the item class that the definition's type asks for; null (logged)
// for an unknown type.
CItem* ItemKindCreate(CContext* context, uint32_t itemId, const Content::CItemDef* itemDef);

// Holds the quantity for every kind that can form a stack. It is a base class as well as a part,
// so derived kinds inherit both stack messages and need only decide through HasStack whether the
// part is visible.
class CItemStackable : public CItem, public IItemStackable {
public:
    using CItem::CItem;
    uint32_t GetQuantity() const override { return m_quantity; }
    // Asks HasStack on each call, so the answer follows the derived class. When it returns null
    // the item still has GetQuantity, but callers that go through the part interface see no stack.
    const IItemStackable* GetItemStackable() const override { return HasStack() ? this : nullptr; }
    void ReportQuantity(const MsgItemQuantity& msg) override;
    void CreateStackable(const MsgItemCreateStackable& msg) override;

protected:
    // Hook for kinds where stacking depends on the item. The default suits kinds that always
    // stack; CItemContainer and CItemGizmo override it with their own IsStackable.
    virtual bool HasStack() const { return true; }

private:
    uint32_t m_quantity = 0;
};

// The default upgrade and the applied upgrade component.
class CItemUpgradeable final : public IItemUpgradeable {
public:
    // Has to set m_upgrade, which has no default initializer. The suffix stays null here because
    // it comes from the server later, not from the item's own definition.
    explicit CItemUpgradeable(const Content::CItemDef* itemDef);
    const Content::CItemUpgradeDef* GetUpgrade() const override { return m_upgrade; }
    // Null when no component is applied, so callers must test it before use.
    const Content::CItemDef* GetSuffixUpgrade() const override { return m_suffixUpgrade; }
    // The suffix of a creation message: none for 0, an unknown id or a
    // definition that is not an upgrade component.
    void InitSuffix(const CContext* context, uint32_t itemId, uint32_t suffixDefId);
    // Stores the reported suffix; true when it changed (old in *oldDef).
    bool Report(const CContext* context, uint32_t suffixDefId, const Content::CItemDef** oldDef);

private:
    const Content::CItemUpgradeDef* m_upgrade;
    const Content::CItemDef* m_suffixUpgrade = nullptr;
};

// Armour adds four dye slots' worth of colour data, an optional appearance definition and the
// upgrade part. The colours and the appearance can each change by a report after creation, so
// neither should be cached by callers.
class CItemArmor final : public CItem, public IItemArmor {
public:
    // The base constructor takes only the context and the id, so the definition goes straight to
    // m_upgradeable. The same pattern serves the other kinds with an upgrade part, which is why
    // they cannot simply inherit CItem's constructors.
    CItemArmor(CContext* context, uint32_t itemId, const Content::CItemDef* itemDef)
        : CItem(context, itemId), m_upgradeable(itemDef) {}
    // Null means no separate appearance has been set; it does not fall back to the item's own
    // definition.
    const Content::CItemDef* GetArtDef() const override { return m_artItemDef; }
    IItemArmor* GetItemArmor() override { return this; }
    const IItemUpgradeable* GetItemUpgradeable() const override { return &m_upgradeable; }
    void ReportColors(const MsgItemColors& msg) override;
    void CreateArmor(const MsgItemCreateArmor& msg) override;
    void ReportTransmute(const MsgItemDefId& msg) override;
    void ReportUpgrade(const MsgItemDefId& msg) override;

    void GetColorMaterial(uint32_t race, uint32_t sex, uint32_t colorSlot,
                          ConstItem::ColorMaterial* out) const override;
    void GetColorIds(uint32_t race, uint32_t sex, uint32_t* out, uint32_t destCount) const override;
    uint64_t GetCompositeToken() const override;
    // Points into the item, with ConstItem::COLOR_SLOTS entries. The pointer is valid only while
    // the item lives, and a later report can change the values behind it.
    const uint16_t* GetColors() const override { return m_colors; }

private:
    // The team colour that replaces the dye of a colour slot, or null.
    const Content::CColorDef* TeamColor(uint32_t colorSlot) const;
    // An appearance definition that is armour, or null (logged otherwise).
    const Content::CItemDef* ArmorArtDef(uint32_t artDefId) const;

    CItemUpgradeable m_upgradeable;
    const Content::CItemDef* m_artItemDef = nullptr;
    // The item's own storage for the dyes. The messages carry only a pointer to their colours, so
    // the values must be copied in here, not the pointer kept. All slots start at 0.
    uint16_t m_colors[ConstItem::COLOR_SLOTS] = {};
};

// Back items share armour's appearance and upgrade handling but have no dyes, and they resolve
// their own model file.
class CItemBack final : public CItem {
public:
    CItemBack(CContext* context, uint32_t itemId, const Content::CItemDef* itemDef)
        : CItem(context, itemId), m_upgradeable(itemDef) {}
    const Content::CItemDef* GetArtDef() const override { return m_artItemDef; }
    Content::NameKey GetModelFile() const override;
    const IItemUpgradeable* GetItemUpgradeable() const override { return &m_upgradeable; }
    void CreateBack(const MsgItemCreateBack& msg) override;
    void ReportTransmute(const MsgItemDefId& msg) override;
    void ReportUpgrade(const MsgItemDefId& msg) override;

private:
    CItemUpgradeable m_upgradeable;
    const Content::CItemDef* m_artItemDef = nullptr;
};

// A bag exposes itself as its part and keeps a single colour, unlike armour with one colour per
// slot.
class CItemBag final : public CItem, public IItemBag {
public:
    using CItem::CItem;
    IItemBag* GetItemBag() override { return this; }
    void ReportBagColor(const MsgItemBagColor& msg) override;
    void CreateBag(const MsgItemCreateBag& msg) override;
    void GetColorMaterial(ConstItem::ColorMaterial* out) const override;
    uint32_t GetColor() const override { return m_color; }

private:
    uint8_t m_color = 0;
};

// Always offers its stack, since it leaves HasStack alone; only the test for use is its own.
class CItemConsumable final : public CItemStackable {
public:
    using CItemStackable::CItemStackable;
    bool IsUsable() override;
};

// A container may or may not stack. When IsStackable is false, GetItemStackable gives null while
// GetItemContainer still gives the item.
class CItemContainer final : public CItemStackable, public IItemContainer {
public:
    using CItemStackable::CItemStackable;
    bool IsUsable() override;
    IItemContainer* GetItemContainer() override { return this; }
    const IItemContainer* GetItemContainer() const override { return this; }
    uint32_t GetGuaranteedItemCount() const override;
    bool IsStackable() const override;

protected:
    // Routes the base class's decision to IsStackable, so the stack part and the container part
    // cannot disagree.
    bool HasStack() const override { return IsStackable(); }
};

// Like a container, a gizmo decides for itself whether it stacks, but its use depends only on not
// having expired.
class CItemGizmo final : public CItemStackable, public IItemGizmo {
public:
    using CItemStackable::CItemStackable;
    bool IsUsable() override { return IsNotExpired(); }
    IItemGizmo* GetItemGizmo() override { return this; }
    const IItemGizmo* GetItemGizmo() const override { return this; }
    bool IsStackable() const override;

protected:
    bool HasStack() const override { return IsStackable(); }
};

// Crafting materials, keys, trophies and upgrade components: a stack only.
class CItemCraftingMaterial final : public CItemStackable {
public:
    using CItemStackable::CItemStackable;
};
class CItemKey final : public CItemStackable {
public:
    using CItemStackable::CItemStackable;
};
class CItemTrophy final : public CItemStackable {
public:
    using CItemStackable::CItemStackable;
};
class CItemUpgradeComponent final : public CItemStackable {
public:
    using CItemStackable::CItemStackable;
};

// Counts uses for an item that owns it as a member. The remaining count is stored here, while the
// maximum is worked out through the owning item.
class CItemUses : public IItemUses {
public:
    // Only stores the pointer. The owner passes this while it is still being constructed, so
    // nothing may be called through the pointer yet.
    explicit CItemUses(const CItem* item) : m_item(item) {}
    uint32_t GetMaxUses() const override;
    uint32_t GetUses() const override { return m_uses; }
    // Public so that the owning item can write the count it receives; other code sees it read-only
    // through IItemUses.
    uint32_t m_uses = 0;

private:
    // Not owned, and never null in the classes here. It points back at the object that contains
    // this one, so a copied item would carry a pointer to the item it was copied from.
    const CItem* m_item;
};

// Combines an upgrade part, an animation index and a use count. The uses part is there only for
// limited items.
class CItemGathering final : public CItem, public IItemGathering {
public:
    CItemGathering(CContext* context, uint32_t itemId, const Content::CItemDef* itemDef)
        : CItem(context, itemId), m_upgradeable(itemDef) {}
    Content::NameKey GetModelFile() const override;
    IItemGathering* GetItemGathering() override { return this; }
    const IItemGathering* GetItemGathering() const override { return this; }
    const IItemUpgradeable* GetItemUpgradeable() const override { return &m_upgradeable; }
    // For an unlimited item the part is null whatever number m_uses holds, so callers should read
    // a null as no limit here, not as zero uses left.
    const IItemUses* GetItemUses() const override { return HasUnlimitedUses() ? nullptr : &m_uses; }
    void ReportAnimationIndex(const MsgItemAnimationIndex& msg) override;
    void CreateGathering(const MsgItemCreateGathering& msg) override;
    void ReportUses(const MsgItemUses& msg) override;

    uint32_t GetAnimationIndex() const override { return m_animationIndex; }
    void SetAnimationIndex(uint32_t index) override;
    bool HasUnlimitedUses() const override;

private:
    CItemUpgradeable m_upgradeable;
    // The default initializer runs for the constructor above, which does not name this member, and
    // ties the counter to this item.
    CItemUses m_uses{this};
    uint32_t m_animationIndex = 0;
};

// A deck keeps two independent slot arrays, one for minipets and one for battle orders. They are
// filled by separate slot reports that share one message type.
class CItemMiniDeck final : public CItem, public IItemMiniDeck {
public:
    using CItem::CItem;
    IItemMiniDeck* GetItemMiniDeck() override { return this; }
    void ReportMinipetSlot(const MsgItemMiniSlot& msg) override;
    void ReportOrderSlot(const MsgItemMiniSlot& msg) override;

    const Content::CMinipetDef* GetMinipet(uint32_t index) const override;
    const Content::CMinipetBattleOrderDef* GetOrder(uint32_t index) const override;
    bool PlaceMiniItem(IItem* miniItem, uint32_t index) override;
    bool MoveFromDeck(IItem* sourceDeck, uint32_t sourceIndex, uint32_t index, uint32_t kind) override;

private:
    // A null entry is an empty slot. Slot numbers arrive from messages and callers, so an index
    // has to be below the array's size before it is used; the two arrays have separate limits.
    const Content::CMinipetDef* m_minipets[ConstItem::MINI_DECK_MAX_MINIPET_COUNT] = {};
    const Content::CMinipetBattleOrderDef* m_orders[ConstItem::MINI_DECK_MAX_ORDER_COUNT] = {};
};

class CItemMinipet final : public CItem {
public:
    using CItem::CItem;
    bool IsUsable() override { return true; }
};

// Mini orders, pages and trait guides: the record alone.
class CItemPlain final : public CItem {
public:
    using CItem::CItem;
};

class CItemTool final : public CItem {
public:
    using CItem::CItem;
    // If soulbinding is required first, flag bit 0 decides; otherwise the tool is usable at once.
    // With the requirement and the bit clear, the result is false.
    bool IsUsable() override { return RequiresSoulbindBeforeUse() ? GetFlagBit0() : true; }
    // Unlike the gathering kind, this always returns the part, so a tool has a use count even
    // before any report.
    const IItemUses* GetItemUses() const override { return &m_uses; }
    void CreateTool(const MsgItemCreateTool& msg) override;
    void ReportUses(const MsgItemUses& msg) override;

private:
    CItemUses m_uses{this};
};

// The smallest kind with an upgrade part: no appearance and no model of its own, so only creation
// and upgrade messages matter.
class CItemTrinket final : public CItem {
public:
    CItemTrinket(CContext* context, uint32_t itemId, const Content::CItemDef* itemDef)
        : CItem(context, itemId), m_upgradeable(itemDef) {}
    const IItemUpgradeable* GetItemUpgradeable() const override { return &m_upgradeable; }
    void CreateTrinket(const MsgItemCreateTrinket& msg) override;
    void ReportUpgrade(const MsgItemDefId& msg) override;

private:
    CItemUpgradeable m_upgradeable;
};

// Weapons carry the most state: appearance, upgrade, animation index and team. Each of the four
// has its own report, so one can change without the others being sent again.
class CItemWeapon final : public CItem, public IItemWeapon {
public:
    CItemWeapon(CContext* context, uint32_t itemId, const Content::CItemDef* itemDef)
        : CItem(context, itemId), m_upgradeable(itemDef) {}
    const Content::CItemDef* GetArtDef() const override { return m_artItemDef; }
    Content::NameKey GetModelFile() const override;
    IItemWeapon* GetItemWeapon() override { return this; }
    const IItemWeapon* GetItemWeapon() const override { return this; }
    const IItemUpgradeable* GetItemUpgradeable() const override { return &m_upgradeable; }
    void ReportAnimationIndex(const MsgItemAnimationIndex& msg) override;
    void CreateWeapon(const MsgItemCreateWeapon& msg) override;
    void ReportTeam(const MsgItemTeam& msg) override;
    void ReportTransmute(const MsgItemDefId& msg) override;
    void ReportUpgrade(const MsgItemDefId& msg) override;

    uint32_t GetAnimationIndex() const override { return m_animationIndex; }
    void SetAnimationIndex(uint32_t index) override;
    uint32_t GetTeam() const override { return m_team; }

private:
    CItemUpgradeable m_upgradeable;
    const Content::CItemDef* m_artItemDef = nullptr;
    // Set from 8-bit message fields but also through SetAnimationIndex, which takes 32 bits.
    uint32_t m_animationIndex = 0;
    uint32_t m_team = 0;
};

}  // namespace ItemClient
