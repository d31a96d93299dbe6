// The item text encoder over content definitions: the input builds an item
// definition (and, as its first byte asks, the definition it is compared
// with, an art definition and an upgrade component) with any numbers the
// content may hold, for player 4's controlled character, whose level and
// profession the input sets and whose inventory the server may have
// destroyed. Names, descriptions and weapon strengths are valid coded text.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Text/Text.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Item/ItemConst.h"
#include "Game/Item/ItemRarity.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Services/UiServiceLife.h"

#include <memory>
#include <vector>

namespace {

using namespace Content;

// Type records for the parts that CBuilder makes itself. They are constants with static lifetime,
// so a part may point at them for as long as it lives.
constexpr TypeRecord TRINKET = {0, u"Trinket", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord CONSUMABLE = {0, u"Consumable", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord BACK = {0, u"ItemBack", 0, 0, nullptr, 0, nullptr};

// Every material is one, used by the disciplines its first byte names.
class CMaterials final : public Ui::ICraftingMaterialManager {
public:
    // Answers through GetMinRating, so the two can't disagree about which disciplines use a
    // material.
    bool IsUsedByDiscipline(const CItemDef* material, uint32_t discipline) const override {
        return GetMinRating(material, discipline) != 0xFFFFFFFFu;
    }
    uint32_t GetMinRating(const CItemDef* material, uint32_t discipline) const override {
        // The low byte of the value is a set of disciplines, taken modulo 8, and the rest is the
        // rating. A value of 0x1905 has bits 0 and 2 set, so disciplines 0 and 2 use it at rating
        // 0x19, or 25. The shift leaves at most 0xFFFFFF, so a real rating never equals the "not
        // used" answer.
        return (material->m_Value >> (discipline % 8)) & 1 ? static_cast<uint32_t>(material->m_Value) >> 8 : 0xFFFFFFFFu;
    }
    bool IsCraftingMaterial(const CItemDef*) const override { return true; }
};

// A definition of the input's type with its part: its numbers as read, its
// enumerations (types, rarity, scale types) within their content ranges,
// and the part a type must have where the content always gives one.
class CBuilder {
public:
    // Both references must outlive the builder. Successive calls of Def read on from the same
    // input, so the order of the calls decides which bytes make which definition.
    CBuilder(CFuzzInput& in, CharTest::CItemDefs& defs) : m_in(in), m_defs(defs) {}

    CItemDef* Def() {
        const uint32_t type = m_in.U8() % ConstItem::ITEM_TYPES;
        // The part is read straight after the type and before the common fields. The seeds below
        // are written in this order, so a change here or in Part must be made there too.
        CItemDef* def = Part(type);
        def->m_Rarity = m_in.U8() % ITEM_RARITIES;
        // Levels and values take any 32-bit pattern, so they may be negative or huge. Only the
        // enumerations are reduced to their range.
        def->m_Level = static_cast<int32_t>(m_in.U32());
        def->m_RestrictionFlags = m_in.U32();
        def->m_RestrictionLevel = static_cast<int32_t>(m_in.U32());
        // The id is read only when the byte before it is odd. An even byte gives id 0 and takes no
        // further input, so the length of a definition varies.
        def->m_TextName = m_in.U8() & 1 ? m_in.U16() : 0;
        def->m_TextDescription = m_in.U8() & 1 ? m_in.U16() : 0;
        def->m_Value = static_cast<int32_t>(m_in.U32());
        def->m_DataId = m_in.U16();
        return def;
    }

private:
    CItemDef* Part(uint32_t type) {
        switch (type) {
            case ConstItem::ITEM_TYPE_WEAPON: {
                CItemDef* def = m_defs.Weapon(m_in.U8() % ConstItem::WEAPON_TYPES);
                // The accessor gives a const part, and the cast is what lets the input's numbers
                // be written into it.
                auto* weapon = const_cast<CItemWeapon*>(def->GetItemWeapon());
                // The two powers are read independently, so the first may be larger than the
                // second, as in the first seed.
                weapon->m_Power[0] = static_cast<int32_t>(m_in.U32());
                weapon->m_Power[1] = static_cast<int32_t>(m_in.U32());
                weapon->m_PowerScale = m_in.U8() % 3;
                weapon->m_DamageType = m_in.U8() % 8;
                weapon->m_Defense = static_cast<int32_t>(m_in.U32());
                weapon->m_DefenseScale = m_in.U8() % 3;
                return def;
            }
            case ConstItem::ITEM_TYPE_ARMOR: {
                CItemDef* def = m_defs.Armor(m_in.U8() % ConstItem::ARMOR_TYPES, m_in.U8() % 4);
                auto* armor = const_cast<CItemArmor*>(def->GetItemArmor());
                armor->m_Defense = static_cast<int32_t>(m_in.U32());
                armor->m_DefenseScale = m_in.U8() % 3;
                return def;
            }
            case ConstItem::ITEM_TYPE_TRINKET: {
                // The trinket, back and consumable parts come from Keep, which holds them in the
                // builder. The builder must therefore stay in scope while their definitions are in
                // use.
                auto* trinket = Keep<CItemTrinket>();
                trinket->m_record = &TRINKET;
                trinket->m_Type = m_in.U8() % ConstItem::TRINKET_TYPES;
                return m_defs.Item(type, trinket);
            }
            case ConstItem::ITEM_TYPE_BACK: {
                auto* back = Keep<CItemBack>();
                back->m_record = &BACK;
                return m_defs.Item(type, back);
            }
            case ConstItem::ITEM_TYPE_CONSUMABLE: {
                auto* consumable = Keep<CItemConsumable>();
                consumable->m_record = &CONSUMABLE;
                consumable->m_Type = m_in.U8() % 16;
                return m_defs.Item(type, consumable);
            }
            case ConstItem::ITEM_TYPE_UPGRADE_COMPONENT: {
                CItemDef* def = m_defs.Component(m_in.U16());
                auto* component = const_cast<CItemUpgradeComponent*>(def->GetItemUpgradeComponent());
                component->m_TextSuffix = m_in.U8() & 1 ? m_in.U16() : 0;
                component->m_Flags = m_in.U32();
                return def;
            }
            // The other types get no part and read no further bytes here.
            default: return m_defs.Item(type, nullptr);
        }
    }

    template <typename T>
    T* Keep() {
        // The list holds pointers to void, but each shared_ptr remembers how to delete its real
        // type. When the vector grows it moves only the pointers, so the returned address stays
        // valid.
        auto part = std::make_shared<T>();
        m_kept.push_back(part);
        return part.get();
    }

    CFuzzInput& m_in;
    CharTest::CItemDefs& m_defs;
    std::vector<std::shared_ptr<void>> m_kept;
};

// A null text fails the check before the validator is called.
void Check(const wchar* text) {
    FUZZ_CHECK(text && TextValidateCoded(text));
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    // Bit 0x01 asks for comparison, 0x02 destroys the inventory, and 0x04, 0x08 and 0x10 each add
    // a definition. The top three bits also feed arguments of the name and type line encoders:
    // 0x60 gives 1 + 3 = 4 and a last argument of 1 for the name, and sets the flag of the type
    // line.
    const uint8_t flags = in.U8();
    CMaterials materials;
    // The manager is a local object, so the global pointer to it must be cleared before this
    // function returns.
    UiSetCraftingMaterialManager(&materials);
    CharTest::CHost host;
    CharTest::CItemDefs defs;
    // The agent carries player 4's word, matching the player created below. Host, definitions and
    // agent stand outside the inner block, so they outlive the context and the character made from
    // them.
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(4)};
    {
        CharTest::CContextScope context;
        CharClient::CPlayer* player = context->PlayerCreate(4, u"Fuzz", Guid{4, 0, 0, {}});
        CharClient::CCharacter* character = context->CharacterCreate(&agent);
        // The order matters: stats and inventory are created before Finalize, and a failure stops
        // the chain. Control is taken only of a finished character.
        FUZZ_CHECK(character->CreateCoreStats() && character->CreateInventory() && character->Finalize());
        player->TakeControl(character);
        CharClient::CCoreStats* stats = character->GetCoreStats();
        // Any byte is offered as the level, from 0 to 255, and the results of the setters are
        // ignored because the text must be valid either way.
        const uint32_t level = in.U8();
        (void)stats->SetLevel(level);
        (void)stats->SetEffectiveLevel(level);
        stats->SetProfessionValue(in.U8() % 16);
        if (flags & 0x02)
            FUZZ_CHECK(character->DestroyInventory());

        CBuilder build(in, defs);
        // The definitions are read in the order item, comparison, art, upgrade. One whose flag is
        // clear takes no bytes and is passed as null.
        const CItemDef* item = build.Def();
        const CItemDef* compareTo = flags & 0x04 ? build.Def() : nullptr;
        const CItemDef* art = flags & 0x08 ? build.Def() : nullptr;
        const CItemDef* upgrade = flags & 0x10 ? build.Def() : nullptr;
        // Independent of compareTo, so the encoders also see a comparison with nothing to compare
        // and a definition given without a comparison.
        const bool compare = flags & 0x01;
        Check(Ui::IsTextEncodeItemDescription(item, art, upgrade, character, compare, compareTo));
        Check(Ui::IsTextEncodeItemNameEx(item, art, upgrade, 1 + (flags >> 5), flags & 0x20 ? 1 : 0));
        Check(Ui::IsTextEncodeTypeLine(item, art, flags & 0x40));
        if (item->GetItemWeapon()) {
            // Brings the level into 1 to CHAR_MAX_LEVEL_MAX, while the character's stats were
            // given the raw byte.
            const uint32_t at = 1 + level % ConstItem::CHAR_MAX_LEVEL_MAX;
            // A definition goes to the strength encoders only if it has a weapon part. Otherwise
            // null is passed and the list is not tried.
            if (compareTo && compareTo->GetItemWeapon()) {
                Check(Ui::IsTextEncodeWeaponStrengthCompare(item, art, at, compare, compareTo));
                const CItemDef* list[] = {compareTo, item};
                Check(Ui::IsTextEncodeWeaponStrengthList(item, art, at, compare, list, 2));
            } else {
                Check(Ui::IsTextEncodeWeaponStrengthCompare(item, art, at, compare, nullptr));
            }
        }
    }
    // Done after the inner block, when the context and character are gone and before materials
    // leaves scope.
    UiSetCraftingMaterialManager(nullptr);
    // The encoders return plain pointers that nothing here frees. The text buffers are recycled
    // once for each input, after the last text was checked.
    TextBuffersRecycle();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // Writes one weapon in exactly the order CBuilder reads it, 40 bytes in all. A field added to
    // Def or Part shifts everything after it unless it is added here as well.
    auto weapon = [](FuzzBytes* out, uint32_t min, uint32_t max, uint32_t level) {
        FuzzPut8(out, ConstItem::ITEM_TYPE_WEAPON);
        FuzzPut8(out, 0);
        FuzzPut32(out, min);
        FuzzPut32(out, max);
        FuzzPut8(out, ConstItem::SCALE_MANUAL);
        FuzzPut8(out, 2);
        FuzzPut32(out, 0);
        FuzzPut8(out, 0);
        FuzzPut8(out, 1);  // rarity
        FuzzPut32(out, level);
        FuzzPut32(out, 0);
        FuzzPut32(out, 0);
        // No name, so no id follows. The 1 after it announces the description id 5404.
        FuzzPut8(out, 0);
        FuzzPut8(out, 1);
        FuzzPut16(out, 5404);
        FuzzPut32(out, 0);
        FuzzPut16(out, 1);
    };
    // Powers near the 32-bit limit, compared with a plain weapon.
    FuzzBytes power = {0x05, 10, 3};
    // Flags 0x05 ask for a comparison and a second definition, so two weapons follow: the first is
    // the item, the second the one it is compared with.
    weapon(&power, 0x7ffffffe, 0x20, 0);
    weapon(&power, 10, 20, 0);
    seeds->push_back({"weapon-power-near-the-limit", power});
    // The inventory destroyed, then the description of armour and a
    // weapon that require a level.
    FuzzBytes armor = {0x02, 10, 3, ConstItem::ITEM_TYPE_ARMOR, 1, 0};
    // The defense, which follows the two bytes of the armour part. Then come its scale, the
    // rarity, the level and the two restriction fields.
    FuzzPut32(&armor, 50);
    FuzzPut8(&armor, 1);
    FuzzPut8(&armor, 2);
    FuzzPut32(&armor, 20);
    FuzzPut32(&armor, 0);
    FuzzPut32(&armor, 0);
    FuzzPut8(&armor, 0);
    FuzzPut8(&armor, 1);
    FuzzPut16(&armor, 5400);
    seeds->push_back({"armor-without-the-inventory", armor});
    FuzzBytes sword = {0x02, 10, 3};
    weapon(&sword, 20, 30, 20);
    seeds->push_back({"weapon-without-the-inventory", sword});
    // A trinket with an upgrade, a consumable and a crafting material.
    FuzzBytes trinket = {0x10, 40, 1, ConstItem::ITEM_TYPE_TRINKET, 1, 4};
    FuzzPut32(&trinket, 30);
    // The length is given because the bytes contain zeros, where strlen would stop.
    FuzzAppend(&trinket, "\0\0\0\0\0\0\0\0\1\x10\x27\0", 12);
    trinket.push_back(ConstItem::ITEM_TYPE_UPGRADE_COMPONENT);
    FuzzPut16(&trinket, 77);
    seeds->push_back({"trinket-with-an-upgrade", trinket});
    FuzzBytes consumable = {0x00, 5, 2, ConstItem::ITEM_TYPE_CONSUMABLE, 3, 2};
    FuzzPut32(&consumable, 10);
    seeds->push_back({"consumable", consumable});
    FuzzBytes material = {0x01, 5, 2, ConstItem::ITEM_TYPE_CRAFTING_MATERIAL, 2};
    // Twelve zeros fill the level and the two restriction fields, and two more say that there is
    // neither name nor description. The next four bytes are therefore the value.
    FuzzAppend(&material, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 14);
    // The value CMaterials splits into disciplines 0 and 2 and rating 25.
    FuzzPut32(&material, 0x1905);
    seeds->push_back({"crafting-material", material});
}
