/*
 * Builds the item object that matches a content definition's type and keeps the state peculiar to
 * each kind: stack size, upgrade, look, colours, uses, deck slots. State arrives in messages. A
 * Create message fills the fields and hands the common part to CreateBase, while a Report message
 * changes one aspect later and in most cases notifies listeners. Methods that take a message
 * ignore it when its item id fails CheckId or, in a few Create methods, when CreateBase fails. The
 * getters combine this state with the definition's type-specific part and fall back to an empty or
 * default value when that part is absent.
 */
#include "Game/Item/ItemKinds.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Composite/CompositeChannels.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentContext.h"
#include "Game/Item/ItemCharRequests.h"
#include "Game/Tvt/TvtClient.h"

#include <cstring>

namespace ItemClient {

using namespace ConstItem;
using Content::CItemDef;

namespace {

// Key that GetColorIds looks up in the configuration table to find the colour for channels without
// a dye.
constexpr uint32_t CFG_ARMOR_DEFAULT_COLOR = 42;
// This value and the UNLOCK_ values below are compared with m_Type fields in the content
// definitions, so they must stay in step with that data.
constexpr uint32_t CONSUMABLE_TYPE_UNLOCK = 6;
constexpr uint32_t UNLOCK_BAG_SLOT = 0;
constexpr uint32_t UNLOCK_BANK_TAB = 1;
constexpr uint32_t UNLOCK_CRAFTING_RECIPE = 2;
constexpr uint32_t UNLOCK_DYE = 3;

// Returned by the GetModelFile methods when the definition lacks the part that would name a model.
const Content::NameKey NO_FILE = {u"", 0};

// Allocates an item of kind T and passes the definition along if T has a constructor that accepts
// it. The choice is made at compile time and the branch not taken is never instantiated, so a kind
// needs just one of the two constructors.
template <typename T>
T* Make(CContext* context, uint32_t itemId, const CItemDef* itemDef) {
    if constexpr (std::is_constructible_v<T, CContext*, uint32_t, const CItemDef*>)
        return MEM_NEW(MEM_ARENA_DEFAULT, 128, T)(context, itemId, itemDef);
    else
        return MEM_NEW(MEM_ARENA_DEFAULT, 128, T)(context, itemId);
}

}  // namespace

// Picks the class from the definition's type. itemDef must not be null, and callers must be ready
// for a null result, which is what an unknown type yields after the error is logged.
CItem* ItemKindCreate(CContext* context, uint32_t itemId, const CItemDef* itemDef) {
    switch (itemDef->GetType()) {
        case ITEM_TYPE_ARMOR: return Make<CItemArmor>(context, itemId, itemDef);
        case ITEM_TYPE_BACK: return Make<CItemBack>(context, itemId, itemDef);
        case ITEM_TYPE_BAG: return Make<CItemBag>(context, itemId, itemDef);
        case ITEM_TYPE_CONSUMABLE: return Make<CItemConsumable>(context, itemId, itemDef);
        case ITEM_TYPE_CONTAINER: return Make<CItemContainer>(context, itemId, itemDef);
        case ITEM_TYPE_CRAFTING_MATERIAL: return Make<CItemCraftingMaterial>(context, itemId, itemDef);
        case ITEM_TYPE_GATHERING: return Make<CItemGathering>(context, itemId, itemDef);
        case ITEM_TYPE_GIZMO: return Make<CItemGizmo>(context, itemId, itemDef);
        case ITEM_TYPE_KEY: return Make<CItemKey>(context, itemId, itemDef);
        case ITEM_TYPE_MINI_DECK: return Make<CItemMiniDeck>(context, itemId, itemDef);
        case ITEM_TYPE_MINIPET: return Make<CItemMinipet>(context, itemId, itemDef);
        // These three types carry no state of their own here, so they share one class.
        case ITEM_TYPE_MINI_ORDER:
        case ITEM_TYPE_PAGE:
        case ITEM_TYPE_TRAIT_GUIDE: return Make<CItemPlain>(context, itemId, itemDef);
        case ITEM_TYPE_TOOL: return Make<CItemTool>(context, itemId, itemDef);
        case ITEM_TYPE_TRINKET: return Make<CItemTrinket>(context, itemId, itemDef);
        case ITEM_TYPE_TROPHY: return Make<CItemTrophy>(context, itemId, itemDef);
        case ITEM_TYPE_UPGRADE_COMPONENT: return Make<CItemUpgradeComponent>(context, itemId, itemDef);
        case ITEM_TYPE_WEAPON: return Make<CItemWeapon>(context, itemId, itemDef);
        default:
            LogPrintf(LOG_ERROR, "Item: item %u has the unknown item type %u", itemId, itemDef->GetType());
            return nullptr;
    }
}

//============================================================================
// Stacks
//============================================================================

void CItemStackable::ReportQuantity(const MsgItemQuantity& msg) {
    // A repeat of the current quantity stops here, so listeners hear about real changes only.
    if (!CheckId(msg.itemId) || msg.quantity == m_quantity)
        return;
    // A quantity of exactly MAX_STACK_QUANTITY is accepted. Anything above is logged and dropped,
    // and the item keeps its previous quantity.
    if (msg.quantity > MAX_STACK_QUANTITY) {
        LogPrintf(LOG_ERROR, "Item: item %u reported with quantity %u, above %u", GetId(), msg.quantity,
                  MAX_STACK_QUANTITY);
        return;
    }
    // The new value is stored before listeners run, and the old one travels as the argument. On a
    // change from 5 to 3, a listener receives 5 and already finds 3 in the item.
    const uint32_t oldQuantity = m_quantity;
    m_quantity = msg.quantity;
    Notify(&IItemNotify::OnItemQuantityChanged, oldQuantity);
}

void CItemStackable::CreateStackable(const MsgItemCreateStackable& msg) {
    if (!CheckId(msg.itemId))
        return;
    // Returning here also skips CreateBase, so an oversized stack is not created with a clamped
    // quantity; it is not set up at all.
    if (msg.quantity > MAX_STACK_QUANTITY) {
        LogPrintf(LOG_ERROR, "Item: item %u created with quantity %u, above %u", GetId(), msg.quantity,
                  MAX_STACK_QUANTITY);
        return;
    }
    // Stored ahead of CreateBase, so whatever that call sets off already sees the right quantity.
    m_quantity = msg.quantity;
    CreateBase(msg.itemId, msg.defId, msg.flags);
}

//============================================================================
// Upgrades
//============================================================================

CItemUpgradeable::CItemUpgradeable(const CItemDef* itemDef) : m_upgrade(GetDefaultUpgrade(itemDef)) {}

// Sets the upgrade an item starts with. An id of 0 means no upgrade, and an id without a
// definition ends the same way, as a null m_suffixUpgrade.
void CItemUpgradeable::InitSuffix(const CContext* context, uint32_t itemId, uint32_t suffixDefId) {
    m_suffixUpgrade = suffixDefId ? context->GetItemDef(suffixDefId) : nullptr;
    // A definition of another type is discarded, so the item is still created, just without this
    // upgrade.
    if (m_suffixUpgrade && m_suffixUpgrade->GetType() != ITEM_TYPE_UPGRADE_COMPONENT) {
        LogPrintf(LOG_ERROR, "Item: item %u names %u as its upgrade, which is no upgrade component", itemId,
                  suffixDefId);
        m_suffixUpgrade = nullptr;
    }
}

// Replaces the suffix upgrade, hands the previous one back through oldDef and returns whether the
// two pointers differ. Going from no upgrade to id 0 therefore returns false.
bool CItemUpgradeable::Report(const CContext* context, uint32_t suffixDefId, const CItemDef** oldDef) {
    *oldDef = m_suffixUpgrade;
    m_suffixUpgrade = suffixDefId ? context->GetItemDef(suffixDefId) : nullptr;
    return m_suffixUpgrade != *oldDef;
}

// Shared by every kind that holds a CItemUpgradeable. The id check comes first in the condition,
// so a message for another item never reaches Report and cannot alter the upgrade. Listeners get
// the new definition first, then the old one.
void CItem::ReportSuffix(CItemUpgradeable* upgradeable, const MsgItemDefId& msg) {
    const CItemDef* old = nullptr;
    if (CheckId(msg.itemId) && upgradeable->Report(m_context, msg.defId, &old))
        Notify(&IItemNotify::OnItemUpgradeChanged, upgradeable->GetSuffixUpgrade(), old);
}

// Changes the look of an item. artItemDef points to the calling kind's own m_artItemDef, which is
// left as it was when the id or the definition is rejected.
void CItem::TransmuteTo(const MsgItemDefId& msg, bool armorOnly, const CItemDef** artItemDef) {
    if (!CheckId(msg.itemId))
        return;
    const CItemDef* art = m_context->GetItemDef(msg.defId);
    // With armorOnly false, any definition that exists is accepted whatever its type.
    if (!art || (armorOnly && art->GetType() != ITEM_TYPE_ARMOR)) {
        LogPrintf(LOG_ERROR, "Item: item %u transmuted to %u, which is no fitting definition", GetId(), msg.defId);
        return;
    }
    *artItemDef = art;
    // Sent for each accepted message, even if the look is the one already in place.
    Notify(&IItemNotify::OnItemTransmuted);
}

//============================================================================
// Armour
//============================================================================

const CItemDef* CItemArmor::ArmorArtDef(uint32_t artDefId) const {
    // A null result is a normal outcome: GetCompositeToken then uses the item's own definition for
    // the look.
    const CItemDef* art = FindDef(artDefId);
    if (art && art->GetType() != ITEM_TYPE_ARMOR) {
        LogPrintf(LOG_ERROR, "Item: armour %u takes the look of %u, which is no armour", GetId(), artDefId);
        return nullptr;
    }
    return art;
}

// Takes over a complete set of dye indices. A message without colours is ignored and the present
// ones stay.
void CItemArmor::ReportColors(const MsgItemColors& msg) {
    if (!CheckId(msg.itemId) || !msg.colors)
        return;
    // Compares all channels at once, so a change in any single channel replaces the set and sends
    // one notification. msg.colors must hold at least as many bytes as m_colors.
    if (memcmp(m_colors, msg.colors, sizeof(m_colors)) == 0)
        return;
    memcpy(m_colors, msg.colors, sizeof(m_colors));
    Notify(&IItemNotify::OnItemColorsChanged);
}

void CItemArmor::CreateArmor(const MsgItemCreateArmor& msg) {
    if (!CheckId(msg.itemId))
        return;
    // Without colours in the message, the channels keep the values they already have.
    if (msg.colors)
        memcpy(m_colors, msg.colors, sizeof(m_colors));
    m_upgradeable.InitSuffix(m_context, msg.itemId, msg.suffixDefId);
    // The look is resolved only once the base has been created; if that fails, m_artItemDef is not
    // touched.
    if (CreateBase(msg.itemId, msg.defId, msg.flags))
        m_artItemDef = ArmorArtDef(msg.artDefId);
}

void CItemArmor::ReportTransmute(const MsgItemDefId& msg) {
    TransmuteTo(msg, true, &m_artItemDef);
}

void CItemArmor::ReportUpgrade(const MsgItemDefId& msg) {
    ReportSuffix(&m_upgradeable, msg);
}

// The token follows the visible look, so a transmuted piece uses the token of its art definition.
// The result is 0 when that definition has no armour part, and GetColorIds takes 0 to mean that no
// channel is in use.
uint64_t CItemArmor::GetCompositeToken() const {
    const CItemDef* def = m_artItemDef ? m_artItemDef : GetDef();
    const Content::CItemArmor* armor = def->GetItemArmor();
    return armor ? armor->m_CompositeToken : 0;
}

// Worn armour shows its wearer's team colour, except on the large-scale PvP
// maps, where only the controlled character's opponents show theirs.
const Content::CColorDef* CItemArmor::TeamColor(uint32_t colorSlot) const {
    // The equipment location is read further down, so this test must come first. Armour that is
    // not worn keeps its dyes.
    if (GetLocationType() != LOCATION_EQUIPMENT)
        return nullptr;
    uint32_t ownerTeam = 0;
    uint32_t controlledTeam = 0;
    bool hasControlled = false;
    // When the teams cannot be obtained, null sends the caller back to the item's own dye.
    if (!CharItemTeams(GetLocationEquipment().inventory, &ownerTeam, &hasControlled, &controlledTeam))
        return nullptr;
    const TvtClient::CContext* tvt = TvtClientModule();
    // All the conditions must hold to suppress the team colour. With no controlled character, the
    // wearer's colour is shown even on these maps.
    if (tvt && tvt->IsTvtMap() && hasControlled &&
        !TvtIsEnemyTeam(TvtTeamIndex(controlledTeam), TvtTeamIndex(ownerTeam)))
        return nullptr;
    Content::IContext* content = ContentContext();
    const auto* team = content ? Content::ContentDefCast<Content::CTeamDef>(
                                     content->FindByUid(Content::CTeamDef::TYPE, ownerTeam))
                               : nullptr;
    if (!team)
        return nullptr;
    // Slot 0 maps to the team's first armour colour, slot 3 to the fourth. colorSlot is not
    // checked here; GetColorMaterial asserts its range before calling.
    const Content::IContentDef* colors[COLOR_SLOTS] = {team->GetArmorColor1(), team->GetArmorColor2(),
                                                       team->GetArmorColor3(), team->GetArmorColor4()};
    return Content::ContentDefCast<Content::CColorDef>(colors[colorSlot]);
}

// Works out how one channel is drawn: the composite data give the material type, and the colour is
// the team's if there is one, otherwise the item's dye. colorSlot indexes m_colors, so it must be
// below COLOR_SLOTS.
void CItemArmor::GetColorMaterial(uint32_t race, uint32_t sex, uint32_t colorSlot, ColorMaterial* out) const {
    ASSERTMSG(colorSlot < COLOR_SLOTS, "colorSlot < ConstItem::COLOR_SLOTS");
    const uint32_t type = CompositeGetChannelMaterial(colorSlot, race, sex, GetCompositeToken());
    const Content::CColorDef* color = TeamColor(colorSlot);
    if (!color)
        color = m_context->GetDyeColorDef(m_colors[colorSlot]);
    *out = COLOR_MATERIAL_NONE;
    // out already holds COLOR_MATERIAL_NONE at this point, so a channel without any colour leaves
    // a defined result.
    if (!color)
        return;
    // Translates the composite material number into the matching variant of the colour; type 1,
    // for example, reads the leather values. An unknown number is logged and out stays at
    // COLOR_MATERIAL_NONE.
    switch (type) {
        case 0: ConstItem::GetColorMaterial(color, MATERIAL_CLOTH, out); break;
        case 1: ConstItem::GetColorMaterial(color, MATERIAL_LEATHER, out); break;
        case 2: ConstItem::GetColorMaterial(color, MATERIAL_METAL, out); break;
        default:
            // The composite data name a material the client has no dye for.
            LogPrintf(LOG_ERROR, "Item: armour %u: colour channel %u has the unknown material type %u", GetId(),
                      colorSlot, type);
            break;
    }
}

// Writes one colour id per channel. m_colors holds positions in the dye table, not ids, so each is
// translated through that table. Team colours play no part here, unlike in GetColorMaterial.
void CItemArmor::GetColorIds(uint32_t race, uint32_t sex, uint32_t* out, uint32_t destCount) const {
    ASSERTMSG(destCount == COLOR_SLOTS, "destCount == ConstItem::COLOR_SLOTS");
    uint32_t isConfiguration = 0;
    const auto* defaultColor = Content::ContentDefCast<Content::CColorDef>(
        CfgTableGetDef(CFG_ARMOR_DEFAULT_COLOR, Content::CColorDef::TYPE, &isConfiguration));
    // Falls back to id 0 if the configuration names no default colour.
    const uint32_t defaultId = defaultColor ? defaultColor->m_DataId : 0;
    const uint64_t token = GetCompositeToken();
    const TFArray<uint32_t>& dyes = m_context->GetDyeTable();
    for (uint32_t channel = 0; channel < COLOR_SLOTS; ++channel) {
        out[channel] = defaultId;
        // The dye replaces the default only if the look has a token, the token uses this channel
        // for the given race and sex, and the index lies inside the table. With a table of 100
        // dyes, index 99 is looked up and index 100 keeps the default. The bounds test guards the
        // array read that follows.
        if (token && CompositeUsesChannel(channel, race, sex, token) && m_colors[channel] < dyes.Count())
            out[channel] = dyes[m_colors[channel]];
    }
}

//============================================================================
// Back pieces, bags, containers, gizmos
//============================================================================

Content::NameKey CItemBack::GetModelFile() const {
    // The art definition takes precedence over the item's own, so a transmuted back piece shows
    // the model of its new look.
    const Content::CItemBack* back = (m_artItemDef ? m_artItemDef : GetDef())->GetItemBack();
    return back ? back->m_FileModel : NO_FILE;
}

void CItemBack::CreateBack(const MsgItemCreateBack& msg) {
    if (!CheckId(msg.itemId))
        return;
    // The upgrade is set before CreateBase and the look after it, the same order as for armour and
    // weapons.
    m_upgradeable.InitSuffix(m_context, msg.itemId, msg.suffixDefId);
    if (CreateBase(msg.itemId, msg.defId, msg.flags))
        m_artItemDef = FindDef(msg.artDefId);
}

void CItemBack::ReportTransmute(const MsgItemDefId& msg) {
    TransmuteTo(msg, false, &m_artItemDef);
}

void CItemBack::ReportUpgrade(const MsgItemDefId& msg) {
    ReportSuffix(&m_upgradeable, msg);
}

void CItemBag::ReportBagColor(const MsgItemBagColor& msg) {
    if (!CheckId(msg.itemId))
        return;
    // Only the low eight bits count, and the comparison uses the reduced value. A report of 0x105
    // on a bag whose colour is 5 is therefore no change and sends nothing.
    const uint8_t color = static_cast<uint8_t>(msg.bagColor & 0xFF);
    if (color == m_color)
        return;
    m_color = color;
    Notify(&IItemNotify::OnItemBagColorChanged);
}

void CItemBag::CreateBag(const MsgItemCreateBag& msg) {
    if (!CheckId(msg.itemId))
        return;
    m_color = msg.bagColor;
    CreateBase(msg.itemId, msg.defId, msg.flags);
}

// Uses the colour in the bag's definition, not the m_color that messages set. Without one, out
// remains COLOR_MATERIAL_NONE.
void CItemBag::GetColorMaterial(ColorMaterial* out) const {
    *out = COLOR_MATERIAL_NONE;
    const Content::CItemBag* bag = GetDef()->GetItemBag();
    if (bag && bag->m_Color.ptr)
        ConstItem::GetColorMaterial(
            Content::ContentDefCast<Content::CColorDef>(static_cast<const Content::IContentDef*>(bag->m_Color.ptr)),
            MATERIAL_CLOTH, out);
}

// Tells whether using the item would have an effect now. Unlocks depend on what the character can
// still gain, while every other consumable type counts as usable.
bool CItemConsumable::IsUsable() {
    const Content::CItemConsumable* consumable = GetDef()->GetItemConsumable();
    if (!consumable)
        return false;
    if (consumable->m_Type != CONSUMABLE_TYPE_UNLOCK)
        return true;
    const Content::CItemConsumableUnlock* unlock = consumable->GetItemConsumableUnlock();
    if (!unlock)
        return false;
    // Each kind of unlock asks the character code its own question. Missing unlock data or an
    // unknown kind gives false, so such an item is not offered for use.
    switch (unlock->m_Type) {
        case UNLOCK_BAG_SLOT: return CharItemCanAddBagSlot();
        case UNLOCK_BANK_TAB: return CharItemCanAddBankTab();
        case UNLOCK_CRAFTING_RECIPE: {
            const auto* recipe = unlock->GetItemConsumableUnlockCraftingRecipe();
            // The recipe must be present in the definition before the character is asked whether
            // it is still unknown.
            return recipe && recipe->GetCraftingRecipe() && CharItemIsRecipeUnknown(recipe->GetCraftingRecipe());
        }
        case UNLOCK_DYE: {
            const auto* dye = unlock->GetItemConsumableUnlockDye();
            return dye && CharItemIsDyeLocked(dye->GetColor());
        }
        default:
            LogPrintf(LOG_ERROR, "Item: item %u unlocks the unknown kind %u", GetId(), unlock->m_Type);
            return false;
    }
}

bool CItemContainer::IsUsable() {
    return CharItemCanUseContainer(this);
}

// Adds up the counts of the entries rather than the entries themselves: two entries with counts 3
// and 2 give 5. Null entries are skipped, and a definition without a container part gives 0.
uint32_t CItemContainer::GetGuaranteedItemCount() const {
    const Content::CItemContainer* container = GetDef()->GetItemContainer();
    uint32_t count = 0;
    for (uint32_t i = 0; container && i < container->m_GuaranteedItem.count; ++i)
        if (const Content::CItemContainerGuaranteedItem* entry = container->m_GuaranteedItem.Get(i))
            count += static_cast<uint32_t>(entry->m_Count);
    return count;
}

// Whether containers stack is decided per definition by a flag, so two items of this class can
// differ. Gizmos work the same way.
bool CItemContainer::IsStackable() const {
    const Content::CItemContainer* container = GetDef()->GetItemContainer();
    return container && (container->m_Flags & ITEM_PART_FLAG_STACKABLE);
}

bool CItemGizmo::IsStackable() const {
    const Content::CItemGizmo* gizmo = GetDef()->GetItemGizmo();
    return gizmo && (gizmo->m_Flags & ITEM_PART_FLAG_STACKABLE);
}

//============================================================================
// Uses: gathering tools and tools
//============================================================================

uint32_t CItemUses::GetMaxUses() const {
    // Gathering tools and tools share this class, so the limit is found by probing which part the
    // owning item's definition has. An owner with neither part is treated as a programming error.
    const CItemDef* def = m_item->GetDef();
    if (const Content::CItemGathering* gathering = def->GetItemGathering())
        return static_cast<uint32_t>(gathering->m_Charges);
    if (const Content::CItemTool* tool = def->GetItemTool())
        return static_cast<uint32_t>(tool->m_Charges);
    DEFAULT_FATAL(itemDef);
    return 0;
}

Content::NameKey CItemGathering::GetModelFile() const {
    const Content::CItemGathering* gathering = GetDef()->GetItemGathering();
    return gathering ? gathering->m_FileModel : NO_FILE;
}

// A separate flag marks unlimited use; the charge count from GetMaxUses does not express it.
bool CItemGathering::HasUnlimitedUses() const {
    const Content::CItemGathering* gathering = GetDef()->GetItemGathering();
    return gathering && (gathering->m_Flags & ITEM_GATHERING_FLAG_UNLIMITED_USES);
}

// Can be called directly or through ReportAnimationIndex, with the same result. Listeners receive
// the new index here, whereas the quantity and uses notifications pass the old value.
void CItemGathering::SetAnimationIndex(uint32_t index) {
    if (index == m_animationIndex)
        return;
    m_animationIndex = index;
    Notify(&IItemNotify::OnItemAnimationIndexChanged, index);
}

void CItemGathering::ReportAnimationIndex(const MsgItemAnimationIndex& msg) {
    if (CheckId(msg.itemId))
        SetAnimationIndex(msg.animationIndex);
}

void CItemGathering::CreateGathering(const MsgItemCreateGathering& msg) {
    // CreateBase decides whether the message applies. On failure the animation index and the uses
    // keep their values.
    if (!CreateBase(msg.itemId, msg.defId, msg.flags))
        return;
    m_animationIndex = msg.animationIndex;
    m_uses.m_uses = msg.uses;
}

void CItemGathering::ReportUses(const MsgItemUses& msg) {
    if (!CheckId(msg.itemId) || msg.uses == m_uses.m_uses)
        return;
    // The old count is saved first because listeners receive it as the argument, while the item
    // already holds the new one.
    const uint32_t oldUses = m_uses.m_uses;
    m_uses.m_uses = msg.uses;
    Notify(&IItemNotify::OnItemUsesChanged, oldUses);
}

void CItemTool::CreateTool(const MsgItemCreateTool& msg) {
    if (CreateBase(msg.itemId, msg.defId, msg.flags))
        m_uses.m_uses = msg.uses;
}

void CItemTool::ReportUses(const MsgItemUses& msg) {
    if (!CheckId(msg.itemId) || msg.uses == m_uses.m_uses)
        return;
    const uint32_t oldUses = m_uses.m_uses;
    m_uses.m_uses = msg.uses;
    Notify(&IItemNotify::OnItemUsesChanged, oldUses);
}

//============================================================================
// Mini decks
//============================================================================

void CItemMiniDeck::ReportMinipetSlot(const MsgItemMiniSlot& msg) {
    if (!CheckId(msg.itemId))
        return;
    // Valid slots run from 0 to one below the limit, so a slot equal to the limit is refused
    // before it can index the array.
    if (msg.slot >= MINI_DECK_MAX_MINIPET_COUNT) {
        LogPrintf(LOG_ERROR, "Item: mini deck %u: minipet slot %u past the deck", GetId(), msg.slot);
        return;
    }
    // The slot is emptied first, which makes a definition id of 0 the way to remove a minipet. An
    // id that finds no minipet definition also leaves the slot empty, and listeners are told in
    // each case.
    m_minipets[msg.slot] = nullptr;
    if (msg.defId)
        m_minipets[msg.slot] = Content::ContentDefCast<Content::CMinipetDef>(
            ContentContext()->FindByDataId(Content::CMinipetDef::TYPE, msg.defId));
    Notify(&IItemNotify::OnItemMiniDeckChanged);
}

void CItemMiniDeck::ReportOrderSlot(const MsgItemMiniSlot& msg) {
    if (!CheckId(msg.itemId))
        return;
    // Orders have their own array and limit, so this check must not use the minipet count.
    if (msg.slot >= MINI_DECK_MAX_ORDER_COUNT) {
        LogPrintf(LOG_ERROR, "Item: mini deck %u: order slot %u past the deck", GetId(), msg.slot);
        return;
    }
    m_orders[msg.slot] = nullptr;
    // An id of 0 removes the order, and listeners are told of the emptied slot.
    if (!msg.defId)
        return Notify(&IItemNotify::OnItemMiniDeckChanged);
    m_orders[msg.slot] = Content::ContentDefCast<Content::CMinipetBattleOrderDef>(
        ContentContext()->FindByDataId(Content::CMinipetBattleOrderDef::TYPE, msg.defId));
    if (m_orders[msg.slot])
        Notify(&IItemNotify::OnItemMiniDeckChanged);
}

// An index past the deck gives null, which callers cannot tell apart from an empty slot.
const Content::CMinipetDef* CItemMiniDeck::GetMinipet(uint32_t index) const {
    return index < MINI_DECK_MAX_MINIPET_COUNT ? m_minipets[index] : nullptr;
}

const Content::CMinipetBattleOrderDef* CItemMiniDeck::GetOrder(uint32_t index) const {
    return index < MINI_DECK_MAX_ORDER_COUNT ? m_orders[index] : nullptr;
}

// Asks for a mini item to be put into this deck and returns whether the request was made. The
// slots themselves do not change here; they are filled by ReportMinipetSlot and ReportOrderSlot.
bool CItemMiniDeck::PlaceMiniItem(IItem* miniItem, uint32_t index) {
    ASSERTMSG(miniItem, "miniItem != NULL");
    // The item's type selects both the limit for index and the flag in the request, true for
    // minipets and false for orders. The range test comes first, so no request goes out for a slot
    // past the deck.
    switch (miniItem->GetDef()->GetType()) {
        case ITEM_TYPE_MINI_ORDER:
            return index < MINI_DECK_MAX_ORDER_COUNT && CharItemRequestPlaceMiniItem(this, miniItem, false, index);
        case ITEM_TYPE_MINIPET:
            return index < MINI_DECK_MAX_MINIPET_COUNT && CharItemRequestPlaceMiniItem(this, miniItem, true, index);
        default: return false;
    }
}

bool CItemMiniDeck::MoveFromDeck(IItem* sourceDeck, uint32_t sourceIndex, uint32_t index, uint32_t kind) {
    ASSERTMSG(sourceDeck, "sourceDeck != NULL");
    // Kind 1 stands for minipets and kind 0 for orders, and index is the target slot in this deck,
    // checked against the limit of its kind.
    if ((kind == 1 && index >= MINI_DECK_MAX_MINIPET_COUNT) || (kind == 0 && index >= MINI_DECK_MAX_ORDER_COUNT))
        return false;
    return CharItemRequestMoveMiniItem(sourceDeck, sourceIndex, this, index, kind);
}

//============================================================================
// Trinkets and weapons
//============================================================================

void CItemTrinket::CreateTrinket(const MsgItemCreateTrinket& msg) {
    if (!CheckId(msg.itemId))
        return;
    // The upgrade is resolved before CreateBase runs, so it is already in place for anything that
    // call sets off.
    m_upgradeable.InitSuffix(m_context, msg.itemId, msg.suffixDefId);
    CreateBase(msg.itemId, msg.defId, msg.flags);
}

void CItemTrinket::ReportUpgrade(const MsgItemDefId& msg) {
    ReportSuffix(&m_upgradeable, msg);
}

// As with back pieces, the model comes from the art definition if there is one and otherwise from
// the weapon's own.
Content::NameKey CItemWeapon::GetModelFile() const {
    const Content::CItemWeapon* weapon = (m_artItemDef ? m_artItemDef : GetDef())->GetItemWeapon();
    return weapon ? weapon->m_FileModel : NO_FILE;
}

void CItemWeapon::SetAnimationIndex(uint32_t index) {
    if (index == m_animationIndex)
        return;
    m_animationIndex = index;
    Notify(&IItemNotify::OnItemAnimationIndexChanged, index);
}

void CItemWeapon::ReportAnimationIndex(const MsgItemAnimationIndex& msg) {
    if (CheckId(msg.itemId))
        SetAnimationIndex(msg.animationIndex);
}

void CItemWeapon::CreateWeapon(const MsgItemCreateWeapon& msg) {
    if (!CheckId(msg.itemId))
        return;
    m_upgradeable.InitSuffix(m_context, msg.itemId, msg.suffixDefId);
    // Look, animation index and team are assigned after this point, so a failed base creation
    // leaves all three unchanged. They are set directly and send no change notifications of their
    // own.
    if (!CreateBase(msg.itemId, msg.defId, msg.flags))
        return;
    m_artItemDef = FindDef(msg.artDefId);
    m_animationIndex = msg.animationIndex;
    m_team = msg.team;
}

// Stores the team without notifying anyone, so code that depends on it has to read it again.
void CItemWeapon::ReportTeam(const MsgItemTeam& msg) {
    if (CheckId(msg.itemId))
        m_team = msg.team;
}

void CItemWeapon::ReportTransmute(const MsgItemDefId& msg) {
    // Passing false means the new look is not held to the armour type, as it is for CItemArmor.
    TransmuteTo(msg, false, &m_artItemDef);
}

void CItemWeapon::ReportUpgrade(const MsgItemDefId& msg) {
    ReportSuffix(&m_upgradeable, msg);
}

}  // namespace ItemClient
