/*
 * Shows a character's worn items as models fixed to sockets on the character model. Inventory
 * notices and calls from the view lead to Add, Remove or Place: a slot maps to an entry, the entry
 * takes the item and loads its model, and EquipmentPlace picks a socket and whether the item is
 * drawn. An entry's m_socket and the socket's entry mirror each other and must change together
 * through Link and Unlink. EquipmentUpdate then fades linked models in and returns finished draw
 * animations to idle. Items with visual effects also go to the effect view, on a path that needs
 * no socket.
 */
#include "Game/AgentView/AvCharEquipment.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelAnimState.h"
#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AvCharAnimChannels.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharNotify.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>

namespace AgentView {

namespace {

constexpr uint32_t GATHER_SLOT_FIRST = 34;
constexpr uint32_t GATHER_SLOT_LAST = 39;
// The visibility category of back items.
constexpr uint32_t BACK_CATEGORY = 0;
constexpr uint32_t LOAD_FLAGS_OTHER = 4;
constexpr uint32_t CONTENT_FLAG_HIDE_HANDS = 0x800;
constexpr uint32_t CONTENT_FLAG_HIDE_MAIN_HAND = 0x1000;
// The armour pieces an outfit chooses a slot for.
constexpr uint32_t VISIBILITY_CATEGORIES = 7;

IAvEquipmentHost s_builtInHost;
// Never null: AvSetEquipmentHost puts the built-in host back when given null, so callers use it
// unchecked.
IAvEquipmentHost* s_host = &s_builtInHost;

bool IsGatherSlot(uint32_t slot) {
    return slot >= GATHER_SLOT_FIRST && slot <= GATHER_SLOT_LAST;
}

}  // namespace

// Returns false without touching out when the item is null or has no definition. A gathering tool
// takes its kind from its record's m_Type; an item type without its record keeps the zeros set
// here.
bool IAvEquipmentHost::DescribeItem(ItemClient::IItem* item, AvEquipmentItem* out) {
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    if (!def)
        return false;
    out->itemType = def->GetType();
    out->weaponType = 0;
    out->isBow = false;
    // Weapon records carry no animation kind: every weapon takes kind 0.
    out->kind = 0;
    if (out->itemType == AV_ITEM_TYPE_GATHERING)
        if (const Content::CItemGathering* tool = def->GetItemGathering())
            out->kind = tool->m_Type;
    if (out->itemType == AV_ITEM_TYPE_WEAPON)
        if (const Content::CItemWeapon* weapon = def->GetItemWeapon()) {
            out->weaponType = weapon->m_Type;
            out->isBow = WieldCodeIs(out->itemType, weapon->m_Type, 0, 'b');
        }
    return true;
}

bool AvItemHasVisualEffects(const ItemClient::IItem* item) {
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    const Content::CItemArmor* armor = def ? def->GetItemArmor() : nullptr;
    return armor && armor->GetEffectCount() > 0;
}

IAvEquipmentHost* AvEquipmentHost() {
    return s_host;
}

void AvSetEquipmentHost(IAvEquipmentHost* host) {
    s_host = host ? host : &s_builtInHost;
}

//============================================================================
// An entry
//============================================================================

void CCharSocketedEquipment::Take(ItemClient::IItem* item, uint32_t loadFlags, char kindLetter) {
    // The same item again keeps the loaded model and its running animation. Otherwise item must
    // not be null, and Clear first ends the old item's notices and releases its model.
    if (item == m_item)
        return;
    Clear();
    m_item = item;
    m_item->AddNotify(this);
    m_observing = true;
    m_model = s_host->LoadItemModel(item, loadFlags & 0xFFFFu);
    m_kindLetter = kindLetter;
    PlayIdle();
}

void CCharSocketedEquipment::PlayKey(uint64_t key) {
    NModel::CModelAnimRequest play;
    // The low 32 bits of the key go first, then the high ones: 0x0000000200000001 becomes Set(1,
    // 2).
    play.Set(static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32));
    play.flags = AV_EQUIPMENT_ANIM_FLAGS;
    m_model->PlayAnimation(play);
}

void CCharSocketedEquipment::PlayIdle() {
    if (m_model && m_kindLetter)
        PlayKey(EquipmentIdleKey(IsDrawn(), m_kindLetter));
}

// Only a change of state starts an animation. FLAG_CHANGE_PENDING marks that play until
// UpdateAnimation sees it end and goes to the idle of the new state; without a model there is
// nothing to wait for and the flag drops on the next update.
void CCharSocketedEquipment::SetDrawn(bool drawn) {
    if (drawn == IsDrawn())
        return;
    if (drawn)
        m_flags |= FLAG_DRAWN;
    else
        m_flags &= ~FLAG_DRAWN;
    m_flags |= FLAG_CHANGE_PENDING;
    if (m_model && m_kindLetter)
        PlayKey(EquipmentDrawKey(drawn, m_kindLetter));
}

void CCharSocketedEquipment::UpdateAnimation() {
    if ((m_flags & FLAG_CHANGE_PENDING) && !(m_model && m_model->IsAnimationPlaying())) {
        m_flags &= ~FLAG_CHANGE_PENDING;
        PlayIdle();
    }
}

// Leaves m_socket, the blend and the drawn and shown flags alone, so an item can be exchanged
// while the entry keeps its socket. To remove an item, call Unlink first: it needs m_model to
// detach from the character, and that is null after this.
void CCharSocketedEquipment::Clear() {
    if (m_observing && m_item)
        m_item->RemoveNotify(this);
    m_observing = false;
    m_item = nullptr;
    if (m_model)
        m_model->Release();
    m_model = nullptr;
    m_kindLetter = 0;
    // The play went with the model.
    m_flags &= ~FLAG_CHANGE_PENDING;
}

void CCharSocketedEquipment::OnItemChanged(ItemClient::IItem* item) {
    if (item != m_item) {
        LogPrintf(LOG_ERROR, u"AgentView: an equipment entry heard of another item's change.");
        return;
    }
    // Starts the fade again from AV_EQUIPMENT_REFADE, and EquipmentUpdate carries it on. A pending
    // draw animation is not cut short by the idle.
    if (IsLinked())
        m_blend = AV_EQUIPMENT_REFADE;
    if (!(m_flags & FLAG_CHANGE_PENDING))
        PlayIdle();
}

//============================================================================
// The view
//============================================================================

CAvCharEquipment::~CAvCharEquipment() {
    EquipmentDetach();
}

bool CAvCharEquipment::IsOwner(CharClient::ICharacter* character) const {
    if (m_inventory && character == m_inventory->GetOwnerCharacter())
        return true;
    LogPrintf(LOG_ERROR, u"AgentView: the equipment heard of another character's inventory.");
    return false;
}

void CAvCharEquipment::EquipmentAttach(CharClient::IInventory* inventory, bool controlled) {
    if (m_inventory || !inventory)
        return;
    m_inventory = inventory;
    m_controlled = controlled;
    // The stance and gathering notices before this one were not heard.
    if (const CharClient::ICharacter* owner = m_inventory->GetOwnerCharacter()) {
        m_stanceDrawn = owner->IsFlag5();
        m_gathering = owner->IsGathering();
    }
    m_inventory->RegisterNotify(this, u"AvCharEquipment");
    // The stance and gathering state above must be read first, since Add places items by them.
    for (uint32_t slot = 0; slot < INVENTORY_SLOTS; ++slot)
        if (m_inventory->GetEquipmentSlotItem(slot))
            Add(slot, true);
}

void CAvCharEquipment::EquipmentSetModel(IAvModel* model) {
    // Called when the model changed, even if a new one sits where the old
    // one was.
    m_characterModel = model;
    // Sockets are kept over a model change, so it is enough to attach the linked entries again;
    // they fade in from 0. With a null model Attach does nothing.
    for (uint32_t index = 0; index < AV_EQUIPMENT_ENTRIES; ++index)
        Attach(index);
    // The effects on the model before moved to this one with the effect
    // view; adding them again would show them twice.
    EquipmentRefreshItemEffects();
}

void CAvCharEquipment::EquipmentDetach() {
    if (!m_inventory)
        return;
    RemoveAllItemEffects();
    // Unlink comes before Clear, which drops the model that Unlink must detach. The index is
    // tested before it is lowered, so the loop ends after entry 0.
    for (uint32_t index = AV_EQUIPMENT_ENTRIES; index-- > 0;) {
        Unlink(index);
        m_entries[index].Clear();
    }
    m_inventory->UnregisterNotify(this, u"AvCharEquipment");
    m_inventory = nullptr;
}

// Concerns the models alone: Add hands item effects over before it asks this.
bool CAvCharEquipment::IsEquipmentHidden() const {
    const CharClient::ICharacter* owner = m_inventory ? m_inventory->GetOwnerCharacter() : nullptr;
    return owner && owner->IsMonster() && owner->IsFlag14();
}

uint32_t CAvCharEquipment::StateGroup() const {
    const CharClient::ICharacter* owner = m_inventory ? m_inventory->GetOwnerCharacter() : nullptr;
    return owner ? owner->GetAgentStateGroup() : 0;
}

// Needs an attached inventory. Of the gathering slots 34 to 39 only the active one can pass, so
// with 36 active, slot 35 is refused at once.
bool CAvCharEquipment::IsSlotShown(uint32_t slot) const {
    if (IsGatherSlot(slot) && slot != m_inventory->GetActiveGatherSlot())
        return false;
    // An armour slot shows while the outfit chooses it in the state group
    // (the aquatic head piece under water, for instance).
    const uint32_t category = ConstCharSlotArmorPiece(slot);
    if (category < VISIBILITY_CATEGORIES &&
        ConstCharArmorPieceSlot(m_inventory->GetActiveOutfit(), category, StateGroup()) != slot)
        return false;
    return !m_inventory->IsEquipSlotHidden(slot);
}

// Compares the slot each of the 7 categories chooses before and after. Remove runs first because
// both slots may map to the same entry; after Add it would clear the new item. A result of
// INVENTORY_SLOTS or more means no slot.
void CAvCharEquipment::ReplaceChosenSlots(uint32_t oldOutfit, uint32_t oldGroup, uint32_t newOutfit,
                                          uint32_t newGroup) {
    for (uint32_t category = 0; category < VISIBILITY_CATEGORIES; ++category) {
        const uint32_t before = ConstCharArmorPieceSlot(oldOutfit, category, oldGroup);
        const uint32_t after = ConstCharArmorPieceSlot(newOutfit, category, newGroup);
        if (before == after)
            continue;
        if (before < INVENTORY_SLOTS)
            Remove(before, nullptr, false);
        if (after < INVENTORY_SLOTS)
            Add(after, false);
    }
}

bool CAvCharEquipment::MayShowItemEffects(ItemClient::IItem* item) {
    return m_effects && AvItemHasVisualEffects(item) && !m_effects->IsAppearanceReplaced();
}

// An item is listed at most once, so m_effects gets one add and later one remove for it, however
// often the item is placed.
void CAvCharEquipment::AddItemEffects(ItemClient::IItem* item) {
    if (!MayShowItemEffects(item) ||
        std::find(m_effectItems.begin(), m_effectItems.end(), item) != m_effectItems.end())
        return;
    m_effectItems.push_back(item);
    m_effects->AddItemEffects(item);
}

void CAvCharEquipment::RemoveItemEffects(ItemClient::IItem* item) {
    auto it = std::find(m_effectItems.begin(), m_effectItems.end(), item);
    if (it == m_effectItems.end())
        return;
    m_effectItems.erase(it);
    if (m_effects)
        m_effects->RemoveItemEffects(item);
}

void CAvCharEquipment::RemoveAllItemEffects() {
    while (!m_effectItems.empty())
        RemoveItemEffects(m_effectItems.back());
}

// Changes only the difference, so effects that stay are not restarted. With A, B, C listed and B,
// D shown, C and A are removed, B is left alone and D is added.
void CAvCharEquipment::EquipmentRefreshItemEffects() {
    if (!m_inventory)
        return;
    std::vector<ItemClient::IItem*> shown;
    for (uint32_t slot = 0; slot < INVENTORY_SLOTS; ++slot) {
        ItemClient::IItem* item = m_inventory->GetEquipmentSlotItem(slot);
        if (item && IsSlotShown(slot) && MayShowItemEffects(item))
            shown.push_back(item);
    }
    // Runs backwards because RemoveItemEffects erases from the list being walked; the indices
    // still to come stay valid.
    for (size_t i = m_effectItems.size(); i-- > 0;)
        if (std::find(shown.begin(), shown.end(), m_effectItems[i]) == shown.end())
            RemoveItemEffects(m_effectItems[i]);
    for (ItemClient::IItem* item : shown)
        AddItemEffects(item);
}

void CAvCharEquipment::Add(uint32_t slot, bool check) {
    if (check && !IsSlotShown(slot))
        return;
    ItemClient::IItem* item = m_inventory->GetEquipmentSlotItem(slot);
    if (!item)
        return;
    // Comes before the entry test, since a slot without an entry can still carry effects.
    AddItemEffects(item);
    const uint32_t index = EquipmentIndexFromSlot(slot);
    if (index == AV_EQUIPMENT_NONE || IsEquipmentHidden())
        return;
    CCharSocketedEquipment& entry = m_entries[index];
    if (entry.m_item != item) {
        // The old model is detached here because Take releases it. The entry keeps its socket, so
        // the new model goes to the same one and Place then moves it only if needed.
        if (entry.IsLinked() && entry.m_model && m_characterModel)
            s_host->DetachFromSocket(m_characterModel, entry.m_socket, entry.m_model);
        AvEquipmentItem described{};
        const char letter =
            s_host->DescribeItem(item, &described) ? EquipmentKindLetter(described.itemType, described.kind) : 0;
        entry.Take(item, m_controlled ? 0 : LOAD_FLAGS_OTHER, letter);
        if (entry.IsLinked())
            Attach(index);
    }
    Place(index);
}

// A null item stands for whatever the slot holds now. When an item is named and the entry already
// has another one, only the effects go and the entry is left to its new item.
void CAvCharEquipment::Remove(uint32_t slot, ItemClient::IItem* item, bool check) {
    if (check && !IsSlotShown(slot))
        return;
    RemoveItemEffects(item ? item : m_inventory->GetEquipmentSlotItem(slot));
    const uint32_t index = EquipmentIndexFromSlot(slot);
    if (index == AV_EQUIPMENT_NONE || (item && m_entries[index].GetItem() != item))
        return;
    Unlink(index);
    m_entries[index].Clear();
}

// Several slots may share one entry, so the slot is found by the item the entry holds.
// AV_EQUIPMENT_NONE means that none of them holds it now.
uint32_t CAvCharEquipment::SlotOfIndex(uint32_t index) const {
    for (uint32_t slot = 0; slot < INVENTORY_SLOTS; ++slot)
        if (EquipmentIndexFromSlot(slot) == index && m_inventory->GetEquipmentSlotItem(slot) == m_entries[index].m_item)
            return slot;
    return AV_EQUIPMENT_NONE;
}

// Works out anew where an entry belongs, from the active weapon slots, the occupants of the other
// sockets, gathering and stance. Call it after one of these changed; an unchanged result neither
// attaches again nor restarts the fade.
void CAvCharEquipment::Place(uint32_t index) {
    CCharSocketedEquipment& entry = m_entries[index];
    if (!entry.m_item)
        return;
    AvEquipmentItem item{};
    if (!s_host->DescribeItem(entry.m_item, &item)) {
        LogPrintf(LOG_ERROR, u"AgentView: equipment item %u has no definition; left out.", entry.m_item->GetId());
        return;
    }
    item.index = index;
    const uint32_t slot = SlotOfIndex(index);
    item.inActiveSet = slot != AV_EQUIPMENT_NONE && (slot == m_inventory->GetActiveMainHandSlot() ||
                                                     slot == m_inventory->GetActiveOffHandSlot());
    AvEquipmentSockets sockets;
    for (uint32_t s = 0; s < AV_EQUIPMENT_SOCKETS; ++s) {
        const uint32_t occupant = m_sockets[s].entry;
        AvEquipmentItem other{};
        // The entry's own socket is left out, so it does not count as taken by itself.
        if (occupant != AV_EQUIPMENT_NONE && occupant != index &&
            s_host->DescribeItem(m_entries[occupant].m_item, &other))
            sockets.occupant[s] = other.itemType;
    }
    const AvEquipmentPlacement placement = EquipmentPlace(item, sockets, m_gathering, m_stanceDrawn);
    // This can unlink the very entry being placed, so m_socket is compared only afterwards.
    if (placement.detachBack && m_sockets[AV_SOCKET_BACK].entry != AV_EQUIPMENT_NONE)
        Unlink(m_sockets[AV_SOCKET_BACK].entry);
    if (placement.socket != entry.m_socket) {
        Unlink(index);
        if (placement.socket != AV_EQUIPMENT_NONE) {
            // A socket still held by another entry is given up by it.
            if (m_sockets[placement.socket].entry != AV_EQUIPMENT_NONE)
                Unlink(m_sockets[placement.socket].entry);
            Link(index, placement.socket);
        }
    }
    entry.SetDrawn(placement.drawn);
}

// Both sides must be free, as Place ensures by unlinking first; otherwise an old partner would
// keep a stale half of the pair.
void CAvCharEquipment::Link(uint32_t index, uint32_t socket) {
    m_entries[index].m_socket = socket;
    m_sockets[socket].entry = index;
    Attach(index);
}

void CAvCharEquipment::Attach(uint32_t index) {
    CCharSocketedEquipment& entry = m_entries[index];
    if (!entry.m_model || !entry.IsLinked() || !m_characterModel)
        return;
    const bool visible = (entry.m_flags & CCharSocketedEquipment::FLAG_SHOWN) != 0;
    // With the blend at 0 the model is invisible whatever the flags say. This is set before
    // attaching, so that it does not flash up at full strength.
    entry.m_blend = 0.0f;
    entry.m_model->SetVisibility(visible ? (1.0f - m_sockets[entry.m_socket].hidden) * entry.m_blend : 0.0f);
    s_host->AttachToSocket(m_characterModel, entry.m_socket, entry.m_model);
}

// Frees the socket but keeps item and model, so the entry can be linked elsewhere. The detach
// needs m_socket and so comes before the reset.
void CAvCharEquipment::Unlink(uint32_t index) {
    CCharSocketedEquipment& entry = m_entries[index];
    if (!entry.IsLinked())
        return;
    if (entry.m_model && m_characterModel)
        s_host->DetachFromSocket(m_characterModel, entry.m_socket, entry.m_model);
    m_sockets[entry.m_socket].entry = AV_EQUIPMENT_NONE;
    entry.m_socket = AV_EQUIPMENT_NONE;
}

void CAvCharEquipment::PlaceSlot(uint32_t slot) {
    const uint32_t index = EquipmentIndexFromSlot(slot);
    if (index != AV_EQUIPMENT_NONE)
        Place(index);
}

// The back item comes last so that its placement sees the sockets the weapons have just taken or
// left. Equal main and off slots are placed once.
void CAvCharEquipment::PlaceWeaponsAndBack() {
    if (!m_inventory)
        return;
    const uint32_t main = m_inventory->GetActiveMainHandSlot();
    const uint32_t off = m_inventory->GetActiveOffHandSlot();
    PlaceSlot(main);
    if (off != main)
        PlaceSlot(off);
    PlaceBackItem();
}

void CAvCharEquipment::PlaceBackItem() {
    // The back slot the outfit wears (the PvP outfit has its own).
    PlaceSlot(ConstCharArmorPieceSlot(m_inventory->GetActiveOutfit(), BACK_CATEGORY, StateGroup()));
}

void CAvCharEquipment::EquipmentUpdate(float dt) {
    for (CCharSocketedEquipment& entry : m_entries) {
        // Visibility is what the socket leaves over times the fade: hidden 0.25 and blend 0.5 give
        // 0.75 * 0.5 = 0.375. The blend also advances while the entry is not shown, so a later
        // EquipmentSetShown picks up the current value.
        if (entry.IsLinked() && entry.m_blend < 1.0f) {
            entry.m_blend = EquipmentFade(entry.m_blend, dt);
            if (entry.m_model && (entry.m_flags & CCharSocketedEquipment::FLAG_SHOWN))
                entry.m_model->SetVisibility((1.0f - m_sockets[entry.m_socket].hidden) * entry.m_blend);
        }
        entry.UpdateAnimation();
    }
}

void CAvCharEquipment::EquipmentSetShown(bool shown) {
    // The flag is set on empty entries too, and Clear keeps it, so items taken later follow the
    // same setting.
    for (CCharSocketedEquipment& entry : m_entries) {
        if (shown)
            entry.m_flags |= CCharSocketedEquipment::FLAG_SHOWN;
        else
            entry.m_flags &= ~CCharSocketedEquipment::FLAG_SHOWN;
        if (entry.m_model && entry.IsLinked())
            entry.m_model->SetVisibility(shown ? (1.0f - m_sockets[entry.m_socket].hidden) * entry.m_blend : 0.0f);
    }
}

void CAvCharEquipment::SetSocketHidden(uint32_t socket, float hidden) {
    // Stored even for an empty socket, so that the next entry linked there takes it over.
    m_sockets[socket].hidden = hidden;
    const uint32_t index = m_sockets[socket].entry;
    if (index == AV_EQUIPMENT_NONE)
        return;
    CCharSocketedEquipment& entry = m_entries[index];
    if (entry.m_model && (entry.m_flags & CCharSocketedEquipment::FLAG_SHOWN))
        entry.m_model->SetVisibility((1.0f - hidden) * entry.m_blend);
}

void CAvCharEquipment::EquipmentHideAll() {
    for (uint32_t s = 0; s < AV_EQUIPMENT_SOCKETS; ++s)
        SetSocketHidden(s, AV_SOCKET_HIDDEN);
}

void CAvCharEquipment::EquipmentShowAll() {
    for (uint32_t s = 0; s < AV_EQUIPMENT_SOCKETS; ++s)
        SetSocketHidden(s, 0.0f);
}

void CAvCharEquipment::EquipmentHideOnRequest() {
    // Keeps EquipmentShowIfAlive from showing the sockets again while the flag is set.
    m_flags |= FLAG_HIDDEN_ON_REQUEST;
    EquipmentHideAll();
}

void CAvCharEquipment::EquipmentShowOnRequest() {
    m_flags &= ~FLAG_HIDDEN_ON_REQUEST;
    EquipmentShowAll();
}

void CAvCharEquipment::EquipmentShowIfAlive(bool alive) {
    if (alive && !(m_flags & FLAG_HIDDEN_ON_REQUEST))
        EquipmentShowAll();
}

void CAvCharEquipment::EquipmentSkillEnded(bool alive) {
    // Tests m_flags, so it comes before the two lowest bits are cleared. They are cleared whether
    // or not the character lives.
    EquipmentShowIfAlive(alive);
    m_flags &= ~3u;
}

// 0x800 hides sockets 3 and 5 and 0x1000 hides socket 4, so 0x1800 hides all three. A bit that is
// not set leaves its sockets as they were.
void CAvCharEquipment::EquipmentApplyContentFlags(uint32_t contentFlags) {
    if (contentFlags & CONTENT_FLAG_HIDE_HANDS) {
        SetSocketHidden(3, AV_SOCKET_HIDDEN);
        SetSocketHidden(5, AV_SOCKET_HIDDEN);
    }
    if (contentFlags & CONTENT_FLAG_HIDE_MAIN_HAND)
        SetSocketHidden(4, AV_SOCKET_HIDDEN);
    m_flags |= FLAG_CONTENT_FLAGS;
}

// Bit 1 wins and leaves the sockets as they are; bit 2 alone hides them only with the stance
// drawn; with neither, or with no definition, all are hidden. So flags of 3 hide nothing.
void CAvCharEquipment::EquipmentEmoteStarted(const Content::CEmoteDef* emote) {
    if (!emote) {
        EquipmentHideAll();
        return;
    }
    if (emote->m_Flags & 1u)
        return;
    if (!(emote->m_Flags & 2u) || m_stanceDrawn)
        EquipmentHideAll();
}

void CAvCharEquipment::EquipmentHideSocket(uint32_t socket) {
    // Other sockets are ignored and do not touch the counter. The counted one changes only when
    // the counter's Hide, or Show below, returns true.
    if (socket == AV_SOCKET_HIDE_COUNTED && m_hideCounter.Hide())
        SetSocketHidden(socket, AV_SOCKET_HIDDEN);
}

void CAvCharEquipment::EquipmentShowSocket(uint32_t socket) {
    if (socket == AV_SOCKET_HIDE_COUNTED && m_hideCounter.Show())
        SetSocketHidden(socket, 0.0f);
}

void CAvCharEquipment::EquipmentCombatStanceChanged(bool drawn) {
    m_stanceDrawn = drawn;
    PlaceWeaponsAndBack();
}

void CAvCharEquipment::EquipmentGatheringChanged(bool gathering) {
    m_gathering = gathering;
    if (!m_inventory)
        return;
    const uint32_t main = m_inventory->GetActiveMainHandSlot();
    const uint32_t off = m_inventory->GetActiveOffHandSlot();
    const uint32_t tool = m_inventory->GetActiveGatherSlot();
    // Socket 4 is freed before it is taken.
    if (gathering) {
        PlaceSlot(main);
        PlaceSlot(off);
        PlaceSlot(tool);
    } else {
        PlaceSlot(tool);
        PlaceSlot(main);
        PlaceSlot(off);
    }
    PlaceBackItem();
}

// Gives only a model that is linked to a socket, unlike EquipmentCollectModels, which also lists
// loaded models without one.
NModel::IModel* CAvCharEquipment::ModelOfSlot(uint32_t slot) const {
    if (IsEquipmentHidden())
        return nullptr;
    const uint32_t index = EquipmentIndexFromSlot(slot);
    if (index == AV_EQUIPMENT_NONE || !m_entries[index].IsLinked() || !m_entries[index].m_model)
        return nullptr;
    return m_entries[index].m_model->GetEngineModel();
}

CCharSocketedEquipment* CAvCharEquipment::MainHandEntry() {
    if (!m_inventory || IsEquipmentHidden())
        return nullptr;
    const uint32_t index = EquipmentIndexFromSlot(m_inventory->GetActiveMainHandSlot());
    return index == AV_EQUIPMENT_NONE ? nullptr : &m_entries[index];
}

void CAvCharEquipment::EquipmentReplayMainHandIdle() {
    if (CCharSocketedEquipment* entry = MainHandEntry())
        entry->PlayIdle();
}

void CAvCharEquipment::EquipmentPlayOnMainHand(const NModel::CModelAnimRequest& request) {
    // Only requests whose token letter is the bow's reach the weapon. Running plays are stopped
    // first, and the request is copied because the equipment flags are added to it.
    if (AvAnimTokenLetter(request.token) != AV_WIELD_LETTER_BOW)
        return;
    CCharSocketedEquipment* entry = MainHandEntry();
    if (!entry || !entry->m_model)
        return;
    entry->m_model->StopAnimations();
    NModel::CModelAnimRequest play = request;
    play.flags |= AV_EQUIPMENT_ANIM_FLAGS;
    entry->m_model->PlayAnimation(play);
}

NModel::IModel* CAvCharEquipment::EquipmentMainHandModel() const {
    return m_inventory ? ModelOfSlot(m_inventory->GetActiveMainHandSlot()) : nullptr;
}

NModel::IModel* CAvCharEquipment::EquipmentOffHandModel() const {
    return m_inventory ? ModelOfSlot(m_inventory->GetActiveOffHandSlot()) : nullptr;
}

void CAvCharEquipment::EquipmentCollectModels(std::vector<NModel::IModel*>* models) const {
    if (!models || IsEquipmentHidden())
        return;
    for (const CCharSocketedEquipment& entry : m_entries)
        if (entry.m_model)
            if (NModel::IModel* model = entry.m_model->GetEngineModel())
                models->push_back(model);
}

void CAvCharEquipment::OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) {
    if (!IsOwner(character))
        return;
    Add(equipSlot, true);
    if (m_effects)
        m_effects->OnEquippedItemsChanged();
}

void CAvCharEquipment::OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item,
                                        uint32_t equipSlot) {
    if (!IsOwner(character))
        return;
    // The item is named because the slot may no longer hold it. No check is made, so that an item
    // whose slot has since stopped showing still goes.
    Remove(equipSlot, item, false);
    if (m_effects)
        m_effects->OnEquippedItemsChanged();
}

void CAvCharEquipment::OnEquipmentHiddenChanged(CharClient::ICharacter* character, uint32_t equipSlot, bool hidden) {
    if (!IsOwner(character))
        return;
    // The notice itself decides, so the check is off; IsSlotShown would stop the removal once the
    // inventory reports the slot hidden.
    if (hidden)
        Remove(equipSlot, nullptr, false);
    else
        Add(equipSlot, false);
}

void CAvCharEquipment::OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                                uint32_t oldOffHandSlot) {
    if (!IsOwner(character))
        return;
    // The old slots go first, so any sockets they give up are free when the new set is placed.
    PlaceSlot(oldMainHandSlot);
    PlaceSlot(oldOffHandSlot);
    PlaceWeaponsAndBack();
    if (m_effects)
        m_effects->OnEquippedItemsChanged();
}

void CAvCharEquipment::OnEquipSlotAppearanceChanged(CharClient::ICharacter* character, uint32_t equipSlot) {
    if (IsOwner(character))
        PlaceSlot(equipSlot);
}

void CAvCharEquipment::OnOutfitChanged(CharClient::ICharacter* character, uint32_t oldOutfit) {
    if (!IsOwner(character))
        return;
    // The state group is the same on both sides, so only the outfit makes a difference; the
    // inventory must already report the new one.
    const uint32_t group = StateGroup();
    ReplaceChosenSlots(oldOutfit, group, m_inventory->GetActiveOutfit(), group);
}

void CAvCharEquipment::EquipmentStateGroupChanged(uint32_t previousGroup) {
    if (!m_inventory)
        return;
    const uint32_t outfit = m_inventory->GetActiveOutfit();
    ReplaceChosenSlots(outfit, previousGroup, outfit, StateGroup());
}

void CAvCharEquipment::OnInventoryDestroyed(CharClient::ICharacter* character) {
    (void)character;
    // The items go with the inventory.
    RemoveAllItemEffects();
    // Same order as in EquipmentDetach. Since m_inventory is null afterwards, a later detach or
    // the destructor returns at once.
    for (uint32_t index = AV_EQUIPMENT_ENTRIES; index-- > 0;) {
        Unlink(index);
        m_entries[index].Clear();
    }
    if (m_inventory)
        m_inventory->UnregisterNotify(this, u"AvCharEquipment");
    m_inventory = nullptr;
}

}  // namespace AgentView
