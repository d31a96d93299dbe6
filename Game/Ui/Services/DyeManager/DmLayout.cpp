/*
 * Keeps two tables of dyes, a row for each dyeable equipment slot and a column for each colour
 * slot, and moves dyes between them, the preview model and the game. BeginPreview fills both from
 * the equipped armour; SetDye and the reverts edit the current table and paint or clear colour
 * overrides on the composite. Apply requests the rows that differ, then copies current to saved. A
 * requested item stays in m_itemWaitList until it reports new colours or its destruction.
 * Character and composite come from the manager, so edits need a running preview there.
 */
#include "Game/Ui/Services/DyeManager/DmLayout.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"

#include <cstring>

namespace {

constexpr const wchar* LISTENER_NAME = u"DmLayout.cpp";
// Set while the layout is registered with an inventory. EndPreview and OnInventoryDestroyed both
// test it, so whichever runs second does not unregister again.
constexpr uint32_t FLAG_INVENTORY_REGD = 1u << 0;

// The identity dye: configuration entry 42, or the colour a configuration
// object of that name refers to.
Ui::Dye IdentityDye() {
    return Content::ContentDefCast<Content::CColorDef>(
        CfgTableGetTargetDef(DYE_CONFIG_IDENTITY, Content::CColorDef::TYPE));
}

}  // namespace

namespace Ui {

bool CLayout::RowDiffers(uint32_t dyeSlot) const {
    // A Dye is a pointer, so comparing bytes compares which colour definition each colour slot
    // refers to. The index is not checked here; callers pass one below DYE_EQUIP_SLOTS.
    return memcmp(m_current[dyeSlot], m_saved[dyeSlot], sizeof(Row)) != 0;
}

bool CLayout::IsSlotChanged(uint32_t equipSlot) const {
    ASSERTMSG(DyeIsEquipSlotDyeable(equipSlot), "DyeIsEquipSlotDyeable(equipSlot)");
    const uint32_t dyeSlot = DyeEquipSlotToDyeSlot(equipSlot);
    // An equipment slot without a dye slot reads as unchanged instead of indexing past the table.
    return dyeSlot < DYE_EQUIP_SLOTS && RowDiffers(dyeSlot);
}

bool CLayout::IsChanged() const {
    return memcmp(m_current, m_saved, sizeof(m_current)) != 0;
}

Dye CLayout::GetDye(uint32_t equipSlot, uint32_t colorSlot) const {
    ASSERTMSG(DyeIsEquipSlotDyeable(equipSlot), "DyeIsEquipSlotDyeable(equipSlot)");
    const uint32_t dyeSlot = DyeEquipSlotToDyeSlot(equipSlot);
    // Null has two meanings for the caller: the colour slot holds no dye, or one of the indices
    // lies outside the tables.
    return dyeSlot < DYE_EQUIP_SLOTS && colorSlot < DYE_SLOT_COUNT ? m_current[dyeSlot][colorSlot] : nullptr;
}

void CLayout::AddNotify(IDyeLayoutNotify* notify) {
    if (notify && !m_notifyList.Find(notify).IsValid())
        m_notifyList.InsertAfter(notify, nullptr);
}

void CLayout::RemoveNotify(IDyeLayoutNotify* notify) {
    m_notifyList.Remove(notify);
}

void CLayout::Init() {
    memset(m_current, 0, sizeof(m_current));
    memset(m_saved, 0, sizeof(m_saved));
    m_flags = 0;
    m_inventoryOwner = nullptr;
}

void CLayout::ReadItemDyes(CharClient::ICharacter* character, uint32_t dyeSlot, ItemClient::IItem* item) {
    uint32_t ids[DYE_SLOT_COUNT] = {};
    // On failure the zeroed ids are still converted, so the row is rewritten instead of keeping
    // the dyes of the previous item.
    if (!DyeWorld()->GetItemDyeIds(character, item, ids))
        LogPrintf(LOG_ERROR, u"Dyes: the item in dye slot %u is no armour (clientItemArmor)", dyeSlot);
    DyeIdsToDyes(m_current[dyeSlot], ids);
    // Current and saved must match after a read, or the slot would count as changed and be sent by
    // the next Apply.
    memcpy(m_saved[dyeSlot], m_current[dyeSlot], sizeof(Row));
}

void CLayout::BeginPreview(CharClient::ICharacter* character) {
    // A second call without EndPreview between them would overwrite m_inventoryOwner, and the
    // first character could no longer be unregistered.
    ASSERTMSG(!(m_flags & FLAG_INVENTORY_REGD), "!m_flags.TestBit(FLAG_INVENTORY_REGD)");
    IDyeWorld* world = DyeWorld();
    world->AddInventoryNotify(character, this, LISTENER_NAME);
    m_inventoryOwner = character;
    m_flags |= FLAG_INVENTORY_REGD;
    // A slot with no item keeps this null row in both tables and so counts as unchanged.
    memset(m_current, 0, sizeof(m_current));
    memset(m_saved, 0, sizeof(m_saved));
    for (uint32_t dyeSlot = 0; dyeSlot < DYE_EQUIP_SLOTS; ++dyeSlot)
        if (ItemClient::IItem* item = world->GetEquippedItem(character, DyeDyeSlotToEquipSlot(dyeSlot)))
            ReadItemDyes(character, dyeSlot, item);
}

// Stops listening but leaves both tables as they are. StopPreview depends on that: it calls this
// first and then asks IsChanged whether something is left to apply.
void CLayout::EndPreview() {
    if (!(m_flags & FLAG_INVENTORY_REGD))
        return;
    DyeWorld()->RemoveInventoryNotify(m_inventoryOwner, this, LISTENER_NAME);
    m_inventoryOwner = nullptr;
    m_flags &= ~FLAG_INVENTORY_REGD;
}

void CLayout::Shutdown() {
    // A listener has to be removed by the time this walk ends, either beforehand or from inside
    // its OnLayoutShutdown; the assertion below checks it.
    m_notifyList.ForEach(&IDyeLayoutNotify::OnLayoutShutdown);
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
    EndPreview();
}

// Clears the override on each channel of the piece, painted or not, so the caller need not know
// which ones were edited. Without a composite, which is the case after the preview has stopped, it
// does nothing.
void CLayout::ClearItemPreview(ItemClient::IItem* item) {
    const Content::CItemArmor* armor = DyeGetItemArmor(item);
    Composite::IComposite* composite = m_manager->GetComposite();
    if (!armor || !composite || !armor->GetCompositeToken())
        return;
    for (uint32_t channel = 0; channel < DYE_SLOT_COUNT; ++channel)
        composite->ClearComponentOverrideColor(armor->GetCompositeToken(), channel);
}

void CLayout::SetDye(uint32_t equipSlot, uint32_t colorSlot) {
    ASSERTMSG(DyeIsEquipSlotDyeable(equipSlot), "DyeIsEquipSlotDyeable(equipSlot)");
    ASSERTMSG(colorSlot < DYE_SLOT_COUNT, "colorSlot < DYE_SLOT_COUNT");
    const uint32_t dyeSlot = DyeEquipSlotToDyeSlot(equipSlot);
    CharClient::ICharacter* character = m_manager->GetCharacter();
    IDyeWorld* world = DyeWorld();
    ItemClient::IItem* item = character ? world->GetEquippedItem(character, equipSlot) : nullptr;
    const Content::CItemArmor* armor = DyeGetItemArmor(item);
    if (dyeSlot >= DYE_EQUIP_SLOTS || colorSlot >= DYE_SLOT_COUNT || !armor)
        return;
    const uint32_t channel = DyeSlotToColorChannel(colorSlot);
    // The eraser does not empty the slot: it puts in the armour's own default dye for that
    // channel, which Apply later recognises and sends as the identity dye.
    const Dye dye = m_manager->IsEraserActive() ? DyeGetArmorDefault(armor, channel) : m_manager->GetSelectedDye();
    m_current[dyeSlot][colorSlot] = dye;

    const uint64_t appearance = armor->GetCompositeToken();
    // A dye holds separate parameters for different materials, so the channel's material class
    // decides which set is painted. Class 1, for example, becomes index 2. A class with no index,
    // such as 3, leaves the model unpainted, while the table keeps the dye and listeners are still
    // told.
    const uint32_t materialIndex =
        DyeMaterialToIndex(world->GetChannelMaterialClass(channel, world->GetModelKey(), appearance));
    Composite::IComposite* composite = m_manager->GetComposite();
    ASSERTMSG(composite, "composite");
    if (composite && materialIndex != DYE_MATERIAL_INDEX_NONE) {
        const Composite::DyeColor params = DyeGetMaterialParams(dye, materialIndex);
        composite->SetComponentOverrideColor(
            appearance, channel,
            CompositeColor{params.brightness, params.contrast, params.hue, params.saturation, params.lightness});
    }
    m_notifyList.ForEach(&IDyeLayoutNotify::OnLayoutChanged);
}

// Takes back one colour slot. It needs the preview's character and composite, so outside a preview
// it returns without touching the tables or telling listeners.
void CLayout::RevertDye(uint32_t equipSlot, uint32_t colorSlot) {
    CharClient::ICharacter* character = m_manager->GetCharacter();
    if (!character)
        return;
    ASSERTMSG(DyeIsEquipSlotDyeable(equipSlot), "DyeIsEquipSlotDyeable(equipSlot)");
    ASSERTMSG(colorSlot < DYE_SLOT_COUNT, "colorSlot < DYE_SLOT_COUNT");
    const uint32_t dyeSlot = DyeEquipSlotToDyeSlot(equipSlot);
    ItemClient::IItem* item = DyeWorld()->GetEquippedItem(character, equipSlot);
    const Content::CItemArmor* armor = DyeGetItemArmor(item);
    Composite::IComposite* composite = m_manager->GetComposite();
    ASSERTMSG(composite, "composite");
    if (dyeSlot >= DYE_EQUIP_SLOTS || colorSlot >= DYE_SLOT_COUNT || !armor || !composite)
        return;
    composite->ClearComponentOverrideColor(armor->GetCompositeToken(), DyeSlotToColorChannel(colorSlot));
    m_current[dyeSlot][colorSlot] = m_saved[dyeSlot][colorSlot];
    m_notifyList.ForEach(&IDyeLayoutNotify::OnLayoutChanged);
}

void CLayout::RevertSlot(uint32_t equipSlot) {
    CharClient::ICharacter* character = m_manager->GetCharacter();
    if (!character)
        return;
    ASSERTMSG(DyeIsEquipSlotDyeable(equipSlot), "DyeIsEquipSlotDyeable(equipSlot)");
    ItemClient::IItem* item = DyeWorld()->GetEquippedItem(character, equipSlot);
    if (!DyeGetItemArmor(item))
        return;
    memcpy(m_current, m_saved, sizeof(m_current));
    ClearItemPreview(item);
    m_notifyList.ForEach(&IDyeLayoutNotify::OnLayoutChanged);
}

// Unlike the other reverts this works without a character: the model part is skipped, but the
// table is still copied back and OnLayoutReverted is sent.
void CLayout::RevertAll() {
    if (CharClient::ICharacter* character = m_manager->GetCharacter()) {
        Composite::IComposite* composite = m_manager->GetComposite();
        ASSERTMSG(composite, "composite");
        IDyeWorld* world = DyeWorld();
        for (uint32_t dyeSlot = 0; dyeSlot < DYE_EQUIP_SLOTS; ++dyeSlot)
            if (ItemClient::IItem* item = world->GetEquippedItem(character, DyeDyeSlotToEquipSlot(dyeSlot)))
                ClearItemPreview(item);
        // One rebuild after the loop covers all the pieces cleared in it.
        if (composite)
            composite->Rebuild();
    }
    memcpy(m_current, m_saved, sizeof(m_current));
    m_notifyList.ForEach(&IDyeLayoutNotify::OnLayoutReverted);
}

// Sends one request for each changed armour piece, always with the full row of dyes, and starts
// waiting for the item to answer. It does nothing without a character that has an inventory.
void CLayout::Apply() {
    CharClient::ICharacter* character = m_manager->GetCharacter();
    if (!character)
        return;
    IDyeWorld* world = DyeWorld();
    if (!world->HasInventory(character))
        return;
    const Dye identity = IdentityDye();
    for (uint32_t dyeSlot = 0; dyeSlot < DYE_EQUIP_SLOTS; ++dyeSlot) {
        ItemClient::IItem* item = world->GetEquippedItem(character, DyeDyeSlotToEquipSlot(dyeSlot));
        const Content::CItemArmor* armor = DyeGetItemArmor(item);
        if (!armor || !RowDiffers(dyeSlot))
            continue;
        Dye dyes[DYE_SLOT_COUNT];
        for (uint32_t colorSlot = 0; colorSlot < DYE_SLOT_COUNT; ++colorSlot) {
            const Dye dye = m_current[dyeSlot][colorSlot];
            // The armour's own default goes out as the identity dye. If a channel's default is dye
            // 16 and the identity is dye 99, an erased row of 16, 11, 11, 11 is requested as 99,
            // 11, 11, 11.
            dyes[colorSlot] = dye == DyeGetArmorDefault(armor, DyeSlotToColorChannel(colorSlot)) ? identity : dye;
        }
        world->RequestDyeArmor(character, dyes, item);
        // A piece changed again before the game answered keeps its one wait.
        bool waiting = false;
        for (uint32_t i = 0; i < m_itemWaitList.Count() && !waiting; ++i)
            waiting = m_itemWaitList[i] == item;
        if (!waiting) {
            m_itemWaitList.Add(item);
            item->AddNotify(this);
        }
    }
    // Saved takes over the requested dyes before the game answers, so a later edit is compared
    // with the last request. This has to follow the loop, which finds changed rows by comparing
    // with the old saved table.
    memcpy(m_saved, m_current, sizeof(m_saved));
    m_notifyList.ForEach(&IDyeLayoutNotify::OnLayoutApplied);
}

bool CLayout::EndWait(ItemClient::IItem* item) {
    for (uint32_t i = 0; i < m_itemWaitList.Count(); ++i) {
        if (m_itemWaitList[i] != item)
            continue;
        // Deleting may reorder the list; that does no harm, since the loop ends here and the list
        // is used as a set.
        m_itemWaitList.DeleteUnordered(i);
        item->RemoveNotify(this);
        return true;
    }
    LogPrintf(LOG_ERROR, u"Dyes: an item answered that was not waiting (indexOfItem < m_itemWaitList.Count())");
    return false;
}

void CLayout::OnItemColorsChanged(ItemClient::IItem* item) {
    if (!EndWait(item))
        return;
    if (Composite::IComposite* composite = m_manager->GetComposite()) {
        // The rebuild waits for the last outstanding item, so several answers cost one rebuild.
        // With two items waiting, the first answer just clears its overrides; the second rebuilds
        // and then clears its own.
        if (!m_itemWaitList.Count())
            composite->Rebuild();
        ClearItemPreview(item);
    }
}

void CLayout::OnItemDestroyed(ItemClient::IItem* item) {
    if (!EndWait(item))
        return;
    CharClient::ICharacter* character = m_manager->GetCharacter();
    // The destroyed item may have been the last one waited for, and then the rebuild that the
    // earlier answers left undone falls to this call.
    if (!m_itemWaitList.Count() && character && DyeWorld()->HasInventory(character)) {
        Composite::IComposite* composite = m_manager->GetComposite();
        ASSERTMSG(composite, "composite");
        if (composite)
            composite->Rebuild();
    }
}

void CLayout::OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) {
    const uint32_t dyeSlot = DyeEquipSlotToDyeSlot(equipSlot);
    if (dyeSlot >= DYE_EQUIP_SLOTS)
        return;
    // Both rows are read anew, so edits not yet applied in this slot are dropped in favour of the
    // new item's dyes.
    if (ItemClient::IItem* item = DyeWorld()->GetEquippedItem(character, equipSlot))
        ReadItemDyes(character, dyeSlot, item);
    m_notifyList.ForEach(&IDyeLayoutNotify::OnLayoutChanged);
}

void CLayout::OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) {
    (void)character, (void)item;
    const uint32_t dyeSlot = DyeEquipSlotToDyeSlot(equipSlot);
    if (dyeSlot >= DYE_EQUIP_SLOTS)
        return;
    // Emptying both rows keeps them equal, so a removed piece is not reported as a change. No
    // listener is told here.
    memset(m_current[dyeSlot], 0, sizeof(Row));
    memset(m_saved[dyeSlot], 0, sizeof(Row));
}

// The same release as EndPreview, done with the character passed in. The tables stay, and the
// manager's own StopPreview may still run afterwards.
void CLayout::OnInventoryDestroyed(CharClient::ICharacter* character) {
    if (!(m_flags & FLAG_INVENTORY_REGD))
        return;
    DyeWorld()->RemoveInventoryNotify(character, this, LISTENER_NAME);
    m_inventoryOwner = nullptr;
    m_flags &= ~FLAG_INVENTORY_REGD;
}

}  // namespace Ui
