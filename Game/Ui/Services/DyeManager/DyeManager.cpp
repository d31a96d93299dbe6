/*
 * Translates dyes between the forms the UI, the content and the game use: equipment slots to dye
 * slots, data ids to colour definitions, and a dye with a material index to a displayed RGB. Free
 * functions do the table and content lookups, while questions about live characters, items and the
 * previewed model go through the world that DyeWorld() returns. That world is the built-in adapter
 * below until DyeWorldSet() installs another. Apart from this one pointer no state is kept, so
 * palette, collection and model key are looked up afresh on each call.
 */
#include "Game/Ui/Services/DyeManager/DyeManager.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Composite/CpsInt.h"
#include "Game/Composite/Data/CpsData.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefLogic.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"

namespace {

using Content::CColorDef;
using Ui::Dye;

// The index is the dye slot and the value the equipment slot, so the order defines the numbering
// in both directions. Values must stay unique for the reverse search to be exact. The two
// numberings overlap: equipment slot 17 is dye slot 6, while 17 as a dye slot means none.
constexpr uint32_t DYE_SLOT_EQUIP_SLOTS[DYE_EQUIP_SLOTS] = {5, 7, 2, 4, 6, 3, 17, 14, 16, 18, 15, 45, 47, 42, 44, 46, 43};

Dye ColorOf(const Content::IContentDef* def) {
    return Content::ContentDefCast<CColorDef>(def);
}

// The dye collection of the character client, the inventories and items of
// the item layer, and the composite data.
class CGameDyeWorld final : public Ui::IDyeWorld {
public:
    Dye GetFirstUnlockedDye() override {
        const CharClient::CDyeMgr* dyes = ControlledDyes();
        return dyes ? ColorOf(dyes->GetFirstUnlockedDye()) : nullptr;
    }
    Dye GetNextUnlockedDye(Dye dye) override {
        const CharClient::CDyeMgr* dyes = ControlledDyes();
        // The collection is fetched again at each step, so a walk ends with null if the controlled
        // player goes away midway.
        return dyes && dye ? ColorOf(dyes->GetNextUnlockedDye(&dye->m_header)) : nullptr;
    }
    // Asks the given character's own player, not the controlled one whose collection the two
    // walking methods use.
    bool IsDyeUnlocked(CharClient::ICharacter* character, Dye dye) override {
        CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
        return player && dye && player->GetDyeMgr()->IsDyeUnlocked(&dye->m_header);
    }
    bool HasInventory(CharClient::ICharacter* character) override {
        return character && character->GetInventory();
    }
    // Without an inventory nothing is registered and the caller gets no sign of it; HasInventory
    // tells the cases apart.
    void AddInventoryNotify(CharClient::ICharacter* character, CharClient::IInventoryNotify* notify,
                            const wchar* name) override {
        if (CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr)
            inventory->RegisterNotify(notify, name);
    }
    void RemoveInventoryNotify(CharClient::ICharacter* character, CharClient::IInventoryNotify* notify,
                               const wchar* name) override {
        if (CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr)
            inventory->UnregisterNotify(notify, name);
    }
    ItemClient::IItem* GetEquippedItem(CharClient::ICharacter* character, uint32_t equipSlot) override {
        CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
        return inventory ? inventory->GetEquipmentSlotItem(equipSlot) : nullptr;
    }
    void RequestDyeArmor(CharClient::ICharacter* character, const Dye dyes[DYE_SLOT_COUNT],
                         ItemClient::IItem* item) override {
        CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
        if (!inventory)
            return;
        const Content::IContentDef* colors[DYE_SLOT_COUNT];
        // Empty channels stay in the array as null, so position i still means channel i.
        for (uint32_t i = 0; i < DYE_SLOT_COUNT; ++i)
            colors[i] = dyes[i] ? &dyes[i]->m_header : nullptr;
        inventory->RequestDyeArmor(colors, item);
    }
    bool GetItemDyeIds(CharClient::ICharacter* character, ItemClient::IItem* item,
                       uint32_t out[DYE_SLOT_COUNT]) override {
        ItemClient::IItemArmor* armor = item ? item->GetItemArmor() : nullptr;
        const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        // Race and sex are inputs to the id lookup, so a character without core stats fails just
        // as a non-armour item does. On false, out is left unwritten.
        if (!armor || !stats)
            return false;
        armor->GetColorIds(stats->GetRace(), stats->GetSex(), out, DYE_SLOT_COUNT);
        return true;
    }
    // The race-sex key of the model being previewed; 0 outside a preview.
    uint64_t GetModelKey() override {
        // The model comes from the dye manager's composite, so the key changes as soon as the
        // previewed model does.
        Composite::IComposite* composite = UiGetDyeManager()->GetComposite();
        return composite ? composite->GetRaceToken() : 0;
    }
    uint32_t GetChannelMaterialClass(uint32_t channel, uint64_t modelKey, uint64_t appearanceKey) override {
        return CompositeGetChannelMaterial(channel, modelKey, appearanceKey);
    }
    bool IsChannelDyeable(uint32_t channel, uint64_t modelKey, uint64_t appearanceKey) override {
        return CompositeIsChannelDyeable(channel, modelKey, appearanceKey);
    }

private:
    static const CharClient::CDyeMgr* ControlledDyes() {
        CharClient::CContext* context = CharClientContext();
        CharClient::CPlayer* player = context ? context->GetControlledPlayer() : nullptr;
        return player ? player->GetDyeMgr() : nullptr;
    }
};

CGameDyeWorld s_gameWorld;
Ui::IDyeWorld* s_world = nullptr;

}  // namespace

Ui::IDyeWorld* DyeWorld() {
    return s_world ? s_world : &s_gameWorld;
}

// Only the pointer is stored and nothing here deletes it: the installed world has to outlive its
// use, or be replaced first with another or with null.
void DyeWorldSet(Ui::IDyeWorld* world) {
    s_world = world;
}

uint32_t DyeEquipSlotToDyeSlot(uint32_t equipSlot) {
    for (uint32_t slot = 0; slot < DYE_EQUIP_SLOTS; ++slot)
        if (DYE_SLOT_EQUIP_SLOTS[slot] == equipSlot)
            return slot;
    return DYE_SLOT_NONE;
}

uint32_t DyeDyeSlotToEquipSlot(uint32_t dyeSlot) {
    // The bound check keeps the index inside the table: dye slot 16 gives 43, dye slot 17 gives
    // 59.
    return dyeSlot < DYE_EQUIP_SLOTS ? DYE_SLOT_EQUIP_SLOTS[dyeSlot] : DYE_EQUIP_SLOT_NONE;
}

bool DyeIsEquipSlotDyeable(uint32_t equipSlot) {
    // Works because DYE_SLOT_NONE equals DYE_EQUIP_SLOTS: slot 42 gives 13 and passes, slot 8
    // gives 17 and fails. Changing one constant without the other breaks this test.
    return DyeEquipSlotToDyeSlot(equipSlot) < DYE_EQUIP_SLOTS;
}

const Content::CColorPaletteDef* DyeGetPalette() {
    // Looked up by type, name and name hash on every call, and a missing palette is logged each
    // time. Code converting many colours can fetch it once and pass it to DyeColorToRgb.
    const auto* palette = Content::ContentDefCast<Content::CColorPaletteDef>(
        ContentContext()->FindByName(DYE_PALETTE_TYPE, {DYE_PALETTE_NAME, ContentHashName(DYE_PALETTE_NAME)}));
    if (!palette)
        LogPrintf(LOG_ERROR, u"Dyes: the palette \"%s\" is not in the content (palette)", DYE_PALETTE_NAME);
    return palette;
}

const Content::CColorPaletteEntry* DyeFindPaletteEntry(Dye dye, const Content::CColorPaletteDef* palette) {
    if (!dye || !palette)
        return nullptr;
    for (uint32_t i = 0; i < palette->GetColorCount(); ++i) {
        const Content::CColorPaletteEntry* entry = palette->GetColor(i);
        // Entries are matched by the address of the colour definition's header, not by comparing
        // text. Null entries are skipped and the first match wins.
        if (entry && entry->GetName() == &dye->m_header)
            return entry;
    }
    return nullptr;
}

const wchar* DyeGetName(Dye dye) {
    ASSERTMSG(dye, "dye");
    uint32_t textId = 0;
    dye->GetTextName(&textId);
    return TextEncodeId(textId);
}

Composite::DyeColor DyeGetMaterialParams(Dye dye, uint32_t materialIndex) {
    const Content::MaterialRecord* entry = ContentColorMaterial(dye, materialIndex);
    if (!entry)
        return {};
    const ContentMaterialAdjustment adjust = ContentMaterialAdjust(entry);
    // The values are filled in by position, so this order has to follow the field order of
    // DyeColor.
    return {adjust.brightness, adjust.contrast, adjust.hue, adjust.saturation, adjust.lightness};
}

const Content::CItemArmor* DyeGetItemArmor(ItemClient::IItem* item) {
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    return def ? def->GetItemArmor() : nullptr;
}

uint32_t DyeCountItemChannels(ItemClient::IItem* item) {
    const Content::CItemArmor* armor = DyeGetItemArmor(item);
    const uint64_t appearance = armor ? armor->GetCompositeToken() : 0;
    // A zero token means there is no armour or no appearance to ask about, so the world is not
    // queried.
    if (!appearance)
        return 0;
    Ui::IDyeWorld* world = DyeWorld();
    // Read once before the loop so that all four channels are judged against the same model.
    const uint64_t modelKey = world->GetModelKey();
    uint32_t count = 0;
    for (uint32_t channel = 0; channel < DYE_SLOT_COUNT; ++channel)
        if (world->IsChannelDyeable(channel, modelKey, appearance))
            ++count;
    // This is a count, not a range: 2 may stand for channels 0 and 3.
    return count;
}

uint32_t DyeCountEquipSlotChannels(CharClient::IInventory* inventory, uint32_t equipSlot) {
    ASSERTMSG(inventory, "inventory");
    // Any character slot from 0 to 58 is accepted, not just the seventeen dyeable ones.
    ASSERTMSG(equipSlot < DYE_CHAR_EQUIP_SLOTS, "equipSlot < CHAR_EQUIP_SLOTS");
    return DyeCountItemChannels(inventory->GetEquipmentSlotItem(equipSlot));
}

uint32_t DyeSlotToColorChannel(uint32_t slot) {
    ASSERTMSG(slot < DYE_SLOT_COUNT, "No valid case for switch variable 'slot'");
    return slot;
}

uint32_t DyeMaterialToIndex(uint32_t material) {
    // Valid results are 1 to 3, so they cannot collide with the none value, which callers have to
    // check for before using the index.
    if (material <= 2)
        return material + 1;
    LogPrintf(LOG_ERROR, u"Dyes: material class %u of the composite data (No valid case for switch variable "
                         u"'material'); the channel is left out",
              material);
    return DYE_MATERIAL_INDEX_NONE;
}

bool DyeColorToRgb(uint8_t out[4], Dye dye, uint32_t materialIndex, const Content::CColorPaletteDef* palette) {
    ASSERTMSG(dye != nullptr, "dye != NULL");
    if (!palette)
        return false;
    const uint8_t* base = palette->GetBaseRGB();
    // The palette supplies one base colour shared by its dyes, and the dye supplies the adjustment
    // applied to it. A dye without a material entry gives zero adjustments and the call still
    // returns true.
    const Composite::DyeColor params = DyeGetMaterialParams(dye, materialIndex);
    const CompositeColor color{params.brightness, params.contrast, params.hue, params.saturation, params.lightness};
    CompositeTransformColor(out, base, color);
    // Set after the transform so that the result is opaque whatever the transform leaves in the
    // fourth byte.
    out[3] = 255;
    return true;
}

bool DyeColorToRgbDefault(uint8_t out[4], Dye dye) {
    // Index 1 is what DyeMaterialToIndex gives for material class 0.
    return DyeColorToRgb(out, dye, 1, DyeGetPalette());
}

bool DyeColorToRgbMaterial(uint8_t out[4], Dye dye, uint32_t materialIndex) {
    return DyeColorToRgb(out, dye, materialIndex, DyeGetPalette());
}

Dye DyeGetDefault() {
    return ColorOf(ContentContext()->GetColor(DYE_DEFAULT_DATA_ID));
}

Dye DyeGetArmorDefault(const Content::CItemArmor* armor, uint32_t channel) {
    const Content::IContentDef* own = nullptr;
    if (armor) {
        switch (channel) {
            case 0: own = armor->GetColorChannel1(); break;
            case 1: own = armor->GetColorChannel2(); break;
            case 2: own = armor->GetColorChannel3(); break;
            case 3: own = armor->GetColorChannel4(); break;
            default: break;
        }
    }
    const Dye dye = ColorOf(own);
    // Covers a null armour, a channel above 3 and a channel without its own colour alike. The
    // result can still be null if the default dye is missing.
    return dye ? dye : DyeGetDefault();
}

void DyeIdsToDyes(Dye out[DYE_SLOT_COUNT], const uint32_t ids[DYE_SLOT_COUNT]) {
    // Id 0 becomes null, not the default dye: ids {1, 0, 1, 0} give the default dye in channels 0
    // and 2 and null in 1 and 3.
    for (uint32_t i = 0; i < DYE_SLOT_COUNT; ++i)
        out[i] = ids[i] ? ColorOf(ContentContext()->GetColor(ids[i])) : nullptr;
}
