#pragma once
// The equipment view of a character: the equipped weapons, back item and
// gathering tool as models on the sockets of the character's model (in
// the hands when drawn, in sheath sockets when not), faded in when newly
// attached, hidden while the character is dead, downed, stowing or when an
// effect asks. It follows the character's inventory and reaches models
// through IAvEquipmentHost.

#include "Core/Basics/Types.h"
#include "Game/AgentView/AvCharEquipmentRules.h"
#include "Game/Char/CharInventory.h"
#include "Game/Item/ItemClientContext.h"

#include <vector>

namespace NModel {
class IModel;
struct CModelAnimRequest;
}
namespace Content {
struct CEmoteDef;
}

namespace AgentView {

class IAvModel;

// The hidden amount while a socket is hidden.
constexpr float AV_SOCKET_HIDDEN = 1.0f;
// An item change on an attached entry restarts the fade from here.
constexpr float AV_EQUIPMENT_REFADE = 0.05f;
// The socket whose hiding is counted (the character's effects hide and
// show it).
constexpr uint32_t AV_SOCKET_HIDE_COUNTED = 4;

// An equipped item's model.
class IAvEquipmentModel {
public:
    virtual void Release() = 0;
    virtual void SetVisibility(float visibility) = 0;
    virtual NModel::IModel* GetEngineModel() = 0;
    // Plays the request and keeps the play as the model's current one;
    // false when the model has no such animation.
    virtual bool PlayAnimation(const NModel::CModelAnimRequest& request) {
        (void)request;
        return false;
    }
    // The current play is still running.
    virtual bool IsAnimationPlaying() { return false; }
    // Ends every play on the model at once.
    virtual void StopAnimations() {}

protected:
    ~IAvEquipmentModel() = default;
};

class IAvEquipmentHost {
public:
    virtual ~IAvEquipmentHost() = default;
    // The item's type, weapon type and bow wield code; false for an item
    // without definition.
    virtual bool DescribeItem(ItemClient::IItem* item, AvEquipmentItem* out);
    // The item's model (one reference), loaded with the load flags; the
    // built-in host loads none.
    virtual IAvEquipmentModel* LoadItemModel(ItemClient::IItem* item, uint32_t loadFlags) {
        (void)item, (void)loadFlags;
        return nullptr;
    }
    // The character's model takes the item's model at a socket, or lets it
    // go.
    virtual void AttachToSocket(IAvModel* character, uint32_t socket, IAvEquipmentModel* model) {
        (void)character, (void)socket, (void)model;
    }
    virtual void DetachFromSocket(IAvModel* character, uint32_t socket, IAvEquipmentModel* model) {
        (void)character, (void)socket, (void)model;
    }
};

IAvEquipmentHost* AvEquipmentHost();
void AvSetEquipmentHost(IAvEquipmentHost* host);

// The character view's side of the items' visual effects.
class IAvEquipmentEffects {
public:
    // The item's visual effects start on the character's model, or stop.
    virtual void AddItemEffects(ItemClient::IItem* item) = 0;
    virtual void RemoveItemEffects(ItemClient::IItem* item) = 0;
    // A transformation shows another species in place of the character's
    // own look (and its items' effects).
    virtual bool IsAppearanceReplaced() = 0;
    // An equipped item came, went or changed its place.
    virtual void OnEquippedItemsChanged() = 0;

protected:
    ~IAvEquipmentEffects() = default;
};

// Whether the item's definition carries visual effects (armour only).
bool AvItemHasVisualEffects(const ItemClient::IItem* item);

class CAvCharEquipment;

// One equipment entry: the item of one equipment index and its model.
class CCharSocketedEquipment final : public ItemClient::IItemNotify {
public:
    static constexpr uint32_t FLAG_SHOWN = 1u << 0;
    // A draw or sheathe animation plays; its idle follows when it ends.
    static constexpr uint32_t FLAG_CHANGE_PENDING = 1u << 1;
    static constexpr uint32_t FLAG_DRAWN = 1u << 2;

    CCharSocketedEquipment() = default;
    ~CCharSocketedEquipment() { Clear(); }
    CCharSocketedEquipment(const CCharSocketedEquipment&) = delete;
    CCharSocketedEquipment& operator=(const CCharSocketedEquipment&) = delete;

    ItemClient::IItem* GetItem() const { return m_item; }
    IAvEquipmentModel* GetModel() const { return m_model; }
    uint32_t GetLinkedSocket() const { return m_socket; }
    bool IsLinked() const { return m_socket != AV_EQUIPMENT_NONE; }
    bool IsDrawn() const { return (m_flags & FLAG_DRAWN) != 0; }
    float GetBlend() const { return m_blend; }
    uint32_t GetFlags() const { return m_flags; }

    // ItemClient::IItemNotify
    void OnItemChanged(ItemClient::IItem* item) override;

private:
    friend class CAvCharEquipment;
    void Take(ItemClient::IItem* item, uint32_t loadFlags, char kindLetter);
    void Clear();
    // The idle of the drawn or sheathed state.
    void PlayIdle();
    void PlayKey(uint64_t key);
    // Turns drawn or sheathed with its animation; the idle follows.
    void SetDrawn(bool drawn);
    // Once a draw or sheathe has played, the idle follows.
    void UpdateAnimation();

    ItemClient::IItem* m_item = nullptr;
    IAvEquipmentModel* m_model = nullptr;
    uint32_t m_socket = AV_EQUIPMENT_NONE;
    uint32_t m_flags = FLAG_SHOWN;
    float m_blend = 1.0f;
    bool m_observing = false;
    // The item's kind letter in its animation keys; 0 for none.
    char m_kindLetter = 0;
};

class CAvCharEquipment final : public CharClient::IInventoryNotify {
public:
    static constexpr uint32_t FLAG_CONTENT_FLAGS = 1u << 1;
    static constexpr uint32_t FLAG_HIDDEN_ON_REQUEST = 1u << 2;
    static constexpr uint32_t INVENTORY_SLOTS = 59;

    CAvCharEquipment() = default;
    ~CAvCharEquipment();
    CAvCharEquipment(const CAvCharEquipment&) = delete;
    CAvCharEquipment& operator=(const CAvCharEquipment&) = delete;

    // Follows the inventory and shows what it holds; controlled: models
    // load with flags 0, else 4. Monsters whose equipment the server hides
    // show none.
    void EquipmentAttach(CharClient::IInventory* inventory, bool controlled);
    // Lets go of the inventory; the items' visual effects stop.
    void EquipmentDetach();
    // Where the shown items' visual effects go; null: nowhere.
    void EquipmentSetEffects(IAvEquipmentEffects* effects) { m_effects = effects; }
    // The character's (new) model: the linked entries attach to it and the
    // shown items' visual effects are brought in line. The model before is
    // gone and took its attachments along.
    void EquipmentSetModel(IAvModel* model);
    // The shown items whose effects may play have them on the effect view,
    // no other item has: after a transformation replaced the character's
    // look or gave it back.
    void EquipmentRefreshItemEffects();
    void EquipmentUpdate(float dt);
    void EquipmentSetShown(bool shown);
    void EquipmentHideAll();
    void EquipmentShowAll();
    void EquipmentHideOnRequest();
    void EquipmentShowOnRequest();
    void EquipmentShowIfAlive(bool alive);
    void EquipmentSkillEnded(bool alive);
    // A skill step's content flags: 0x800 hides sockets 3 and 5, 0x1000
    // socket 4, until the skill ends.
    void EquipmentApplyContentFlags(uint32_t contentFlags);
    // An emote hides the equipment unless its definition says otherwise
    // (flag 1: never; flag 2: only in combat stance).
    void EquipmentEmoteStarted(const Content::CEmoteDef* emote);
    // Counted: hidden from the first hide to the last show.
    void EquipmentHideSocket(uint32_t socket);
    void EquipmentShowSocket(uint32_t socket);
    // The character's stance (weapons drawn) and gathering; the entries
    // are placed again.
    void EquipmentCombatStanceChanged(bool drawn);
    void EquipmentGatheringChanged(bool gathering);
    // The character's state group changed: where the group chooses another
    // armour slot for a visibility category, that slot's item replaces the
    // one before.
    void EquipmentStateGroupChanged(uint32_t previousGroup);
    // The main-hand weapon plays its idle again (a bow action ended).
    void EquipmentReplayMainHandIdle();
    // A bow action (letter b in the key's first slot) plays on the main-hand
    // weapon in place of what it plays.
    void EquipmentPlayOnMainHand(const NModel::CModelAnimRequest& request);
    void SetControlled(bool controlled) { m_controlled = controlled; }
    NModel::IModel* EquipmentMainHandModel() const;
    NModel::IModel* EquipmentOffHandModel() const;
    // 0 main hand, 1 off hand.
    NModel::IModel* GetWeaponModel(uint32_t index) const {
        return index == 0 ? EquipmentMainHandModel() : index == 1 ? EquipmentOffHandModel() : nullptr;
    }
    void EquipmentCollectModels(std::vector<NModel::IModel*>* models) const;

    CharClient::IInventory* GetInventory() const { return m_inventory; }
    const CCharSocketedEquipment& GetEntry(uint32_t index) const { return m_entries[index]; }
    float GetSocketHidden(uint32_t socket) const { return m_sockets[socket].hidden; }
    bool IsGathering() const { return m_gathering; }
    bool IsStanceDrawn() const { return m_stanceDrawn; }
    bool IsHiddenOnRequest() const { return (m_flags & FLAG_HIDDEN_ON_REQUEST) != 0; }
    bool AreContentFlagsApplied() const { return (m_flags & FLAG_CONTENT_FLAGS) != 0; }
    // The items whose visual effects are on the effect view.
    const std::vector<ItemClient::IItem*>& GetEffectItems() const { return m_effectItems; }

    // CharClient::IInventoryNotify
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override;
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override;
    void OnEquipmentHiddenChanged(CharClient::ICharacter* character, uint32_t equipSlot, bool hidden) override;
    void OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                  uint32_t oldOffHandSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    void OnEquipSlotAppearanceChanged(CharClient::ICharacter* character, uint32_t equipSlot) override;
    // The appearance (outfit) changed: as for a state group change.
    void OnOutfitChanged(CharClient::ICharacter* character, uint32_t oldOutfit) override;

private:
    struct Socket {
        float hidden = 0.0f;
        uint32_t entry = AV_EQUIPMENT_NONE;
    };

    bool IsOwner(CharClient::ICharacter* character) const;
    bool IsEquipmentHidden() const;
    void Add(uint32_t slot, bool check);
    void Remove(uint32_t slot, ItemClient::IItem* item, bool check);
    bool IsSlotShown(uint32_t slot) const;
    uint32_t StateGroup() const;
    // For each visibility category whose slot differs between the two
    // (outfit, state group) choices: the first slot's item goes, the
    // second's comes.
    void ReplaceChosenSlots(uint32_t oldOutfit, uint32_t oldGroup, uint32_t newOutfit, uint32_t newGroup);
    void Place(uint32_t index);
    void PlaceSlot(uint32_t slot);
    void PlaceWeaponsAndBack();
    void PlaceBackItem();
    void Link(uint32_t index, uint32_t socket);
    void Unlink(uint32_t index);
    void Attach(uint32_t index);
    void SetSocketHidden(uint32_t socket, float hidden);
    bool MayShowItemEffects(ItemClient::IItem* item);
    void AddItemEffects(ItemClient::IItem* item);
    void RemoveItemEffects(ItemClient::IItem* item);
    void RemoveAllItemEffects();
    uint32_t SlotOfIndex(uint32_t index) const;
    // The entry of the main-hand weapon slot; null without one or while the
    // equipment is hidden.
    CCharSocketedEquipment* MainHandEntry();
    NModel::IModel* ModelOfSlot(uint32_t slot) const;

    CharClient::IInventory* m_inventory = nullptr;
    IAvModel* m_characterModel = nullptr;
    CCharSocketedEquipment m_entries[AV_EQUIPMENT_ENTRIES];
    Socket m_sockets[AV_EQUIPMENT_SOCKETS];
    CAvSocketHideCounter m_hideCounter;
    IAvEquipmentEffects* m_effects = nullptr;
    std::vector<ItemClient::IItem*> m_effectItems;
    uint32_t m_flags = 0;
    bool m_controlled = false;
    bool m_gathering = false;
    bool m_stanceDrawn = false;
};

}  // namespace AgentView
