/*
 * Builds the tooltip of one item from child frames and keeps it current while the item lives.
 * Create registers for the advance message and calls Init, which copies the parameters, makes the
 * header, value, notice and pet skill children, and has Rebuild make the name and the numbered
 * body lines. Notices from the item run Rebuild again, and the advance message refreshes the time
 * left until StopTicking. Body lines have consecutive codes counted by m_childTextFramesCount, on
 * which clearing, measuring and layout rely. NativeSize and Layout must agree on the same rows,
 * since one reserves the room that the other fills.
 */
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui::ToolTip {

using namespace ::ToolTip;

namespace {

constexpr uint32_t STYLES_CHILD = 0x30;
constexpr uint32_t STYLES_VALUE = 0x130;
constexpr int32_t TEXT_STYLE_HEADER = 4;
constexpr int32_t TEXT_STYLE_NAME = 21;
constexpr int32_t TEXT_STYLE_BODY = 22;
constexpr uint32_t TEXT_FORMAT_HEADER = 0x10;
constexpr uint32_t COLOR_HEADER = 0xFF808080;
constexpr uint32_t COLOR_RED = 0xFFAA0000;
constexpr uint32_t COLOR_ORANGE = 0xFFAA6000;
constexpr uint32_t COLOR_DEFAULT = 0;
// A buy value is eight times the sell value of the same stack.
constexpr uint32_t VALUE_BUY_FACTOR = 8;
// The comparison host sends this number to learn the header's height, and declares it separately
// in its own file.
constexpr uint32_t MSG_HEADER_HEIGHT = 71;
constexpr float ICON_SIZE = 32.0f;
// The 32 of the icon plus a gap of 5. Layout and NativeSize both indent the name by it.
constexpr float ICON_INDENT = 37.0f;
constexpr float ROW_IMAGE_SIZE = 16.0f;
constexpr float ROW_GAP = 5.0f;
constexpr uint32_t FILE_EMPTY_UPGRADE = 112043;
constexpr uint32_t FILE_ICON_FRAME = 54228;
constexpr float ICON_FRAME_ART = 128.0f;
constexpr RectF ICON_FRAME_INNER = {33.0f, 33.0f, 95.0f, 95.0f};
constexpr uint32_t DEBUG_KEY_FIRST = 0;
constexpr uint32_t DEBUG_KEY_SECOND = 1;
constexpr uint32_t WEIGHT_CLASS_CLOTHING = 0;
// The equip rule failures that mean the character cannot wear an item.
constexpr uint32_t WEAR_FAILURES = 0x1 | 0x40 | 0x80 | 0x100 | 0x200;

// Ids of text entries. Some take parameters and are filled in through TextEncodeIdArgs, the rest
// are encoded as they are.
enum : uint32_t {
    TEXT_HEADER = 46944,
    TEXT_HEADER_WEAPON = 47583,
    TEXT_HAND_PRIMARY = 47793,
    TEXT_HAND_SECONDARY = 49052,
    TEXT_NOTICE_RESTRICTED = 47362,
    TEXT_NOTICE_NOT_MAILABLE = 46390,
    TEXT_NOTICE_BINDS = 47890,
    TEXT_BOUND = 49665,
    TEXT_BINDS_ON_USE = 49666,
    TEXT_TIME_LEFT = 46938,
    TEXT_TIME_OUT = 46992,
    TEXT_SEPARATOR = 49785,
    TEXT_LITERAL = 49787,
    TEXT_COLORED = 47773,
    TEXT_EMPTY_UPGRADE = 47252,
    TEXT_CREST_ROW = 49459,
    TEXT_CREST_TIER = 49354,
};

// Null and zero-length text count alike as nothing to show.
bool IsEmpty(const wchar* coded) {
    return !coded || !*coded;
}

// Wraps plain text so that it can stand where coded text is expected, as in CreateText or a
// segment parameter.
const wchar* Literal(const wchar* text) {
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

// The colour is parameter 0 and the text parameter 1. The numbering runs on across literal and
// segment parameters, so the segment is FIRST + 1 although it is the first segment.
const wchar* Colored(const wchar* color, const wchar* coded) {
    return TextEncodeIdArgs(TEXT_COLORED, {TextParamString(TEXT_PARAM_LITERAL_FIRST, color),
                                           TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, coded)});
}

// Falls back to the definition's internal name, or to empty text, when it has no text id. The
// definition must not be null.
const wchar* NameOf(const Content::CItemDef* def) {
    if (def->m_TextName)
        return TextEncodeId(def->m_TextName);
    return Literal(def->m_header.m_name.full ? def->m_header.m_name.full : u"");
}

FrameId CreateText(FrameId parent, int32_t code, const wchar* coded, int32_t style) {
    const FrameId id = FrameCreate(parent, STYLES_CHILD, code, CtlTextProc, coded);
    // Properties are sent as the address of a local, so the receiver has to read the value during
    // the call.
    FrameSendMsg(id, CTL_TEXT_MSG_SET_TEXT_STYLE, &style, nullptr);
    return id;
}

void SetColor(FrameId id, uint32_t color) {
    FrameSendMsg(id, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
}

bool IsEquipmentType(uint32_t type) {
    return type == ConstItem::ITEM_TYPE_ARMOR || type == ConstItem::ITEM_TYPE_BACK ||
           type == ConstItem::ITEM_TYPE_TRINKET || type == ConstItem::ITEM_TYPE_WEAPON;
}

// Returns 0 for any other slot, and CreateHeader then keeps the general header. A weapon in slot
// 24, for example, names no hand.
uint32_t HandText(uint32_t slot) {
    switch (slot) {
        case 29:
        case 31:
        case 50:
        case 52:
            return TEXT_HAND_PRIMARY;
        case 30:
        case 32:
        case 51:
        case 53:
            return TEXT_HAND_SECONDARY;
        default:
            return 0;
    }
}

// Tells AddCrestLines whether an item without a suffix should show an empty slot. Armour needs
// both a missing NOT_UPGRADEABLE flag and a weight class other than clothing; the flag is not
// looked at for the other types.
bool HasUpgradeSlot(const Content::CItemDef* def) {
    switch (def->m_Type) {
        case ConstItem::ITEM_TYPE_ARMOR: {
            const Content::CItemArmor* armor = def->GetItemArmor();
            return !(def->m_Flags & ConstItem::ITEM_FLAG_NOT_UPGRADEABLE) && armor &&
                   armor->m_WeightClass != WEIGHT_CLASS_CLOTHING;
        }
        case ConstItem::ITEM_TYPE_BACK:
        case ConstItem::ITEM_TYPE_TRINKET:
        case ConstItem::ITEM_TYPE_WEAPON:
            return true;
        default:
            return false;
    }
}

// The full description text of the first tier of an upgrade's buff; 0
// without one.
uint32_t BuffDescription(const Content::CItemUpgradeDef* upgrade) {
    // A missing link anywhere in the chain gives 0, so callers can pass a null upgrade.
    const auto* skill = upgrade ? Content::ContentDefCast<Content::CSkillDef>(upgrade->GetBuff()) : nullptr;
    const Content::CSkillBuff* buff = skill ? skill->GetSkillBuff() : nullptr;
    const Content::SkillBuffTierRecord* tier = buff && buff->GetTierCount() ? buff->m_Tier.Get(0) : nullptr;
    const Content::CSkillDescription* description = tier ? tier->GetDescriptionFull() : nullptr;
    return description ? description->m_TextDescription : 0;
}

CharClient::CCharacter* ControlledCharacter() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

const CharClient::CInventory* ControlledInventory() {
    CharClient::CCharacter* character = ControlledCharacter();
    return character ? character->GetInventory() : nullptr;
}

}  // namespace

// Returns null for a null definition, for one that is not an upgrade component, and for a
// component without a crest.
const Content::CItemCrestDef* ItemToolTipCrestOf(const Content::CItemDef* component) {
    const Content::CItemUpgradeComponent* part = component ? component->GetItemUpgradeComponent() : nullptr;
    return part ? Content::ContentDefCast<Content::CItemCrestDef>(part->GetCrest()) : nullptr;
}

// Gives the component's name followed by a count such as 4/6. Without a controlled character the
// count is 0. The crest and the component must not be null.
const wchar* ItemToolTipCrestRowText(const Content::CItemDef* component, const Content::CItemCrestDef* crest) {
    const CharClient::CInventory* inventory = ControlledInventory();
    const uint32_t count = inventory ? inventory->GetEquippedCrestCount(&crest->m_header) : 0;
    const uint32_t tiers = crest->GetTierCount();
    // Room enough for two ints of 11 characters, the slash and the terminator, 24 in all.
    wchar counter[32];
    StrPrintf(counter, 32, u"%i/%i", static_cast<int>(count), static_cast<int>(tiers));
    // A count above the number of tiers is shown in red, so 7/6 is red while 6/6 is not.
    const wchar* counterText =
        count > tiers ? TextEncodeIdArgs(TEXT_COLORED, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"#ff0000"),
                                                        TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, counter)})
                      : Literal(counter);
    return TextEncodeIdArgs(TEXT_CREST_ROW, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, NameOf(component)),
                                             TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, IsTextEncodeEnabledColor()),
                                             TextParamString(TEXT_PARAM_SEGMENT_FIRST + 2, counterText)});
}

// tier counts from 0. One past the end gives the text of id 0 instead of reading outside the
// table, and without an inventory the tier is coloured as inactive.
const wchar* ItemToolTipCrestTierText(const Content::CItemCrestDef* crest, uint32_t tier) {
    const CharClient::CInventory* inventory = ControlledInventory();
    const Content::CItemCrestTier* row = tier < crest->GetTierCount() ? crest->m_Tier.Get(tier) : nullptr;
    const bool active = inventory && inventory->HasEquippedCrestCountAbove(&crest->m_header, tier);
    return TextEncodeIdArgs(TEXT_CREST_TIER,
                            {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(row ? row->m_TextToolTip : 0)),
                             TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, IsTextEncodeStateColor(active))});
}

//============================================================================
// Upgrade row
//============================================================================

void ItemToolTipUpgradeRow::Create(const FrameParam* createParam) {
    // The parameter is the address of a definition pointer, not the definition itself. That keeps
    // an empty slot, a null definition, apart from a missing parameter.
    ASSERTMSG(createParam && *createParam, "msg.createParam");
    if (createParam && *createParam)
        m_itemDef = *createParam->As<const Content::CItemDef* const>();
    // A definition of another type is reported and then treated as an empty slot.
    if (m_itemDef && m_itemDef->m_Type != ConstItem::ITEM_TYPE_UPGRADE_COMPONENT) {
        ASSERTMSG(false, "!m_itemDef || m_itemDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT");
        m_itemDef = nullptr;
    }
    const FrameId image = FrameCreate(ThisFrame(), STYLES_CHILD, ITEM_TOOL_TIP_UPGRADE_ROW_IMAGE,
                                      &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    if (auto* frame = SimpleImage::CSimpleImageFrame::FromFrameId(image)) {
        // Declared outside the branches because file may point into it until SetImage has been
        // called.
        wchar path[FILE_ID_PATH_CHARS] = {};
        const wchar* file = nullptr;
        if (m_itemDef)
            file = m_itemDef->m_FileIcon.str;
        else if (FileMakeIdPath(FILE_EMPTY_UPGRADE, path))
            file = path;
        // If no path can be made for the empty slot picture, the image gets an empty name.
        frame->SetImage(file ? file : u"", {ICON_SIZE, ICON_SIZE});
    }
    const wchar* text = nullptr;
    if (!m_itemDef) {
        text = TextEncodeId(TEXT_EMPTY_UPGRADE);
    } else if (const Content::CItemCrestDef* crest = ItemToolTipCrestOf(m_itemDef)) {
        text = ItemToolTipCrestRowText(m_itemDef, crest);
    }
    // A component without a crest, or whose crest text came out empty, shows its plain name in the
    // enabled colour.
    if (m_itemDef && IsEmpty(text))
        text = Colored(IsTextEncodeEnabledColor(), NameOf(m_itemDef));
    FrameCreate(ThisFrame(), STYLES_CHILD, ITEM_TOOL_TIP_UPGRADE_ROW_TEXT, CtlTextProc, text);
}

void ItemToolTipUpgradeRow::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    RectF margins = rec->content;
    const FrameId image = FrameGetChild(ThisFrame(), ITEM_TOOL_TIP_UPGRADE_ROW_IMAGE);
    // The image is centred on the row's height: with content from 0 to 30 the middle is 15 and the
    // image spans 7 to 23.
    const float middle = (margins.y0 + margins.y1) * 0.5f;
    FrameSetRect(image, {margins.x0, middle - ROW_IMAGE_SIZE * 0.5f, margins.x0 + ROW_IMAGE_SIZE,
                         middle + ROW_IMAGE_SIZE * 0.5f});
    // Takes 16 + 5 = 21 off the left, so the text is placed clear of the image. NativeSize
    // reserves the same 21.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, ROW_IMAGE_SIZE + ROW_GAP);
    FramePlaceInMargins(FrameGetChild(ThisFrame(), ITEM_TOOL_TIP_UPGRADE_ROW_TEXT),
                        FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
}

int32_t ItemToolTipUpgradeRow::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The text is measured in the width left beside the image, so that it wraps here as it will
    // when laid out.
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), ITEM_TOOL_TIP_UPGRADE_ROW_TEXT),
                                             {query->availableWidth - ROW_IMAGE_SIZE - ROW_GAP,
                                              query->availableHeight});
    *query->nativeSize = {ROW_IMAGE_SIZE + ROW_GAP + text.x, std::max(ROW_IMAGE_SIZE, text.y)};
    return 0;
}

//============================================================================
// Tooltip
//============================================================================

void CItemToolTipFrame::Create(const FrameParam* createParam) {
    // Registered and flagged before Init, because Init reaches RefreshTime, which may already call
    // StopTicking. With the flag set later, that call would do nothing and the ticking would go on
    // for an item with no time to show.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    m_ticking = true;
    const auto* params = createParam && *createParam ? createParam->As<const ItemToolTipCreateParams>() : nullptr;
    // A tooltip with nothing to show has no use for the advance message.
    if (!Init(params))
        StopTicking();
    FrameMouseEnable(ThisFrame(), 0);
}

// Several paths end the ticking, some of them more than once; the flag makes the repeat calls
// harmless.
void CItemToolTipFrame::StopTicking() {
    if (m_ticking)
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    m_ticking = false;
}

void CItemToolTipFrame::Teardown() {
    // Null if the item was destroyed first, in which case OnItemDestroyed has already taken this
    // frame off its list.
    if (m_item)
        m_item->RemoveNotify(this);
    m_item = nullptr;
}

// Returns false when there is neither an item nor a definition to show. The parameters may be
// locals of the caller, so what is needed later is copied into members.
bool CItemToolTipFrame::Init(const ItemToolTipCreateParams* params) {
    ASSERTMSG(params, "msg.createParam != NULL");
    if (!params)
        return false;
    ASSERTMSG(params->item || params->itemDef, "createParams->item != NULL || createParams->itemDef != NULL");
    if (!params->item && !params->itemDef)
        return false;
    m_comparisonDefs.SetGrowStep(64);
    m_comparisonDefs.AddArray(params->comparisonDefs.Ptr(), params->comparisonDefs.Count());
    // A live item overrides the definition, art, and suffix in the parameters. Its quantity counts
    // too if it stacks; for other items the caller's count is used.
    if (params->item) {
        m_item = params->item;
        m_itemDef = m_item->GetDef();
        m_artItemDef = m_item->GetArtDef();
        const ItemClient::IItemStackable* stackable = m_item->GetItemStackable();
        m_count = stackable ? stackable->GetQuantity() : params->count;
        const ItemClient::IItemUpgradeable* upgradeable = m_item->GetItemUpgradeable();
        m_suffixUpgrade = upgradeable ? upgradeable->GetSuffixUpgrade() : nullptr;
    } else {
        m_itemDef = params->itemDef;
        m_artItemDef = params->artItemDef;
        m_count = params->count;
        m_suffixUpgrade = params->suffixUpgrade;
    }
    if (!m_itemDef)
        return false;
    // Just three flags are kept in m_flags. The one that suppresses the pet skill is needed once
    // and goes straight to CreateMinipetSkill.
    if (params->flags & ITEM_TOOL_TIP_FLAG_NAME_ONLY)
        m_flags |= ITEM_TOOL_TIP_FLAG_NAME_ONLY;
    if (params->flags & ITEM_TOOL_TIP_FLAG_COMPACT)
        m_flags |= ITEM_TOOL_TIP_FLAG_COMPACT;
    if (params->flags & ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED) {
        m_flags |= ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED;
        // Needs m_item and m_itemDef, both set above. The header's presence is also what makes
        // ControlMessage report a height.
        CreateHeader();
    }
    CreateValue();
    CreateTradeNotice();
    CreateMinipetSkill(params->flags);
    // Comes after m_flags, m_count and the comparison list are set, as the lines are made from
    // them.
    Rebuild();
    if (m_item)
        m_item->AddNotify(this);
    return true;
}

// Starts from the general header and improves on it for a weapon: the character's name and the
// hand are used if both are known. A weapon in slot 30 of a named character, for instance, gets
// the secondary hand text.
void CItemToolTipFrame::CreateHeader() {
    ASSERTMSG(m_item, "m_item");
    const wchar* text = TextEncodeId(TEXT_HEADER);
    if (m_item && m_itemDef->m_Type == ConstItem::ITEM_TYPE_WEAPON) {
        const bool equipped = m_item->GetLocationType() == ConstItem::LOCATION_EQUIPMENT;
        ASSERTMSG(equipped, "m_item->GetLocationType() == ConstItem::LOCATION_EQUIPMENT");
        // The equipment location is read only once the item is known to be equipped; otherwise the
        // hand stays 0.
        const uint32_t hand = equipped ? HandText(m_item->GetLocationEquipment().slot) : 0;
        CharClient::CCharacter* character = ControlledCharacter();
        const wchar* name = character && character->GetName() ? Literal(character->GetName()) : nullptr;
        if (hand && !IsEmpty(name)) {
            const wchar* weapon = TextEncodeIdArgs(
                TEXT_HEADER_WEAPON, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name),
                                     TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, TextEncodeId(hand))});
            if (!IsEmpty(weapon))
                text = weapon;
        }
    }
    const FrameId header = CreateText(ThisFrame(), ITEM_TOOL_TIP_CHILD_HEADER, text, TEXT_STYLE_HEADER);
    SetColor(header, COLOR_HEADER);
    CtlSetMsg83(header, TEXT_FORMAT_HEADER);
}

void CItemToolTipFrame::CreateValue() {
    // Scaled to the whole stack: a value of 12 and a count of 5 give 60, or 480 as a buy value.
    uint32_t value = ConstItem::GetItemValue(m_itemDef) * m_count;
    const bool buy = FrameTestStyles(ThisFrame(), ITEM_TOOL_TIP_STYLE_BUY_VALUE);
    if (buy)
        value *= VALUE_BUY_FACTOR;
    // The NO_SELL flag hides a sell value but not a buy value. A value of 0 gets no meter at all,
    // and Layout and NativeSize skip the absent child.
    if (!value || (!buy && (m_itemDef->m_Flags & ConstItem::ITEM_FLAG_NO_SELL)))
        return;
    const FrameId meter = FrameCreate(ThisFrame(), STYLES_VALUE, ITEM_TOOL_TIP_CHILD_VALUE, &MoneyMeter::Proc, nullptr);
    FrameSendMsg(meter, METER_MSG_SET_VALUE, value, nullptr);
}

void CItemToolTipFrame::CreateTradeNotice() {
    uint32_t notice = 0;
    // A live item that cannot be mailed takes the first branch, so the notice about binding on use
    // is left for mailable items and bare definitions.
    if (m_item && !m_item->IsItemMailable())
        notice = m_item->IsSoulboundWithoutBit0() ? TEXT_NOTICE_RESTRICTED : TEXT_NOTICE_NOT_MAILABLE;
    else if (ConstItem::ItemDefSoulbindsOnUse(m_itemDef))
        notice = TEXT_NOTICE_BINDS;
    if (notice)
        FrameCreate(ThisFrame(), STYLES_CHILD, ITEM_TOOL_TIP_CHILD_TRADE_NOTICE, CtlTextProc, TextEncodeId(notice));
}

// Takes the caller's flags because the flag tested here is not kept in m_flags.
void CItemToolTipFrame::CreateMinipetSkill(uint32_t flags) {
    if ((flags & ITEM_TOOL_TIP_FLAG_NO_MINIPET_SKILL) || m_itemDef->m_Type != ConstItem::ITEM_TYPE_MINIPET)
        return;
    const Content::CItemMinipet* minipet = m_itemDef->GetItemMinipet();
    // Goes from the item to its pet, to the pet's order, to the order's skill. A break at any link
    // leaves the skill out.
    const auto* pet = minipet ? Content::ContentDefCast<Content::CMinipetDef>(minipet->GetMinipet()) : nullptr;
    const auto* order = pet ? Content::ContentDefCast<Content::CMinipetBattleOrderDef>(
                                  static_cast<const Content::IContentDef*>(pet->m_Order.ptr))
                            : nullptr;
    const auto* skill = order ? Content::ContentDefCast<Content::CSkillDef>(order->GetSkill()) : nullptr;
    if (!skill)
        return;
    const FrameId tip =
        FrameCreate(ThisFrame(), STYLES_CHILD, ITEM_TOOL_TIP_CHILD_MINIPET_SKILL, &Tooltip::CSkillTipFrame::Proc, nullptr);
    if (auto* frame = Tooltip::CSkillTipFrame::FromFrameId(tip))
        frame->SetSkill(nullptr, skill);
}

// Relies on the codes running from BODY_FIRST without holes up to the count, and resets the count
// so that new lines reuse the same codes.
void CItemToolTipFrame::ClearBody() {
    for (uint32_t i = 0; i < m_childTextFramesCount; ++i) {
        const FrameId id = Child(ITEM_TOOL_TIP_CHILD_BODY_FIRST + static_cast<int32_t>(i));
        ASSERTMSG(id != 0, "frameId != 0");
        if (id)
            FrameDestroy(id);
    }
    m_childTextFramesCount = 0;
}

void CItemToolTipFrame::Rebuild() {
    ASSERTMSG(m_itemDef, "m_itemDef != NULL");
    // Must come first: the line builders assert a count of 0, and new lines would otherwise be
    // numbered on from the old ones.
    ClearBody();
    if (IsEquipmentType(m_itemDef->m_Type))
        AddEquipmentLines();
    else
        AddOtherLines();
    // The time and binding lines have fixed codes outside the body, so they are updated in place
    // and ClearBody leaves them alone.
    RefreshTime();
    RefreshBinding();
    // Holding both keys while the lines are built adds the definition's internal name and data id
    // under a separator.
    if (FrameIsKeyDown(DEBUG_KEY_FIRST) && FrameIsKeyDown(DEBUG_KEY_SECOND)) {
        AddLine(TextEncodeId(TEXT_SEPARATOR));
        const wchar* name = m_itemDef->m_header.m_name.full ? m_itemDef->m_header.m_name.full : u"";
        wchar line[256];
        StrPrintf(line, 256, u"%s [%d]", name, static_cast<int32_t>(m_itemDef->m_DataId));
        AddLine(Literal(line));
    }
}

void CItemToolTipFrame::AddLine(const wchar* codedText) {
    ASSERTMSG(codedText, "codedText != NULL");
    // Leaves before the count is raised, since a number without a child would trip the loops that
    // look up each line by code.
    if (!codedText)
        return;
    // The count before the increment is the line's index: with three lines present the new one
    // gets BODY_FIRST + 3 and the count becomes 4.
    const int32_t code = ITEM_TOOL_TIP_CHILD_BODY_FIRST + static_cast<int32_t>(m_childTextFramesCount++);
    CreateText(ThisFrame(), code, codedText, TEXT_STYLE_BODY);
}

// Shares the numbering with AddLine, so rows and text lines keep the order in which they were
// added. A null upgrade makes the row for an empty slot; the address passed is valid for the
// length of this call.
void CItemToolTipFrame::AddUpgradeRow(const Content::CItemDef* upgrade) {
    const int32_t code = ITEM_TOOL_TIP_CHILD_BODY_FIRST + static_cast<int32_t>(m_childTextFramesCount++);
    FrameCreate(ThisFrame(), STYLES_CHILD, code, &ItemToolTipUpgradeRow::Proc, &upgrade);
}

void CItemToolTipFrame::AddNameLine() {
    ASSERTMSG(m_itemDef, "m_itemDef != NULL");
    // A count of 0 is named as 1.
    const wchar* text = IsTextEncodeItemNameEx(m_itemDef, m_artItemDef, nullptr, std::max(m_count, 1u),
                                               IS_TEXT_COLOR_FORM_NORMAL);
    // The name is not part of the body, so it outlives ClearBody and a rebuild just changes its
    // text.
    if (const FrameId name = Child(ITEM_TOOL_TIP_CHILD_NAME))
        FrameSendMsg(name, CTL_TEXT_MSG_SET_CODED_TEXT, text, nullptr);
    else
        CreateText(ThisFrame(), ITEM_TOOL_TIP_CHILD_NAME, text, TEXT_STYLE_NAME);
}

void CItemToolTipFrame::AddEquipmentLines() {
    ASSERTMSG(m_childTextFramesCount == 0, "m_childTextFramesCount == 0");
    CharClient::CCharacter* character = ControlledCharacter();
    // Without a character not even the name is made, which BuildIcon takes as the sign to draw no
    // icon.
    if (!character)
        return;
    CharClient::CCoreStats* core = character->GetCoreStats();
    CharClient::CInventory* inventory = character->GetInventory();
    ASSERTMSG(inventory, "inventory != NULL");
    const uint32_t level = core ? core->GetLevel() : 1;
    uint32_t failed = 0;
    if (inventory)
        inventory->CanEquipItemDefAnywhere(m_itemDef, &failed);
    // Only the failures in WEAR_FAILURES count. A level failure of 0x10 is not among them, so an
    // item that merely needs a higher level still counts as wearable and is compared.
    const bool canWear = (failed & WEAR_FAILURES) == 0;
    const bool compare = canWear && m_comparisonDefs.Count() != 0;
    AddNameLine();
    if (m_flags & ITEM_TOOL_TIP_FLAG_NAME_ONLY)
        return;
    const uint32_t type = m_itemDef->m_Type;
    if (type == ConstItem::ITEM_TYPE_WEAPON) {
        // Strength is weighed against the whole comparison list, while the defense below uses its
        // first entry alone.
        const wchar* strength =
            m_comparisonDefs.Count()
                ? IsTextEncodeWeaponStrengthList(m_itemDef, m_artItemDef, level, compare, m_comparisonDefs.Ptr(),
                                                 m_comparisonDefs.Count())
                : IsTextEncodeWeaponStrengthCompare(m_itemDef, m_artItemDef, level, compare, nullptr);
        if (!IsEmpty(strength))
            AddLine(strength);
    }
    if (type == ConstItem::ITEM_TYPE_WEAPON || type == ConstItem::ITEM_TYPE_ARMOR) {
        const wchar* defense =
            IsTextEncodeDefense(m_itemDef, level, compare, m_comparisonDefs.Count() ? m_comparisonDefs[0] : nullptr);
        if (!IsEmpty(defense))
            AddLine(defense);
    }
    AddAttributeLines(compare);
    // true asks for the row with the component's icon and name, which the tooltip of a component
    // itself leaves out.
    AddUpgradeLines(true);
    AddCrestLines(true);
    AddLine(TextEncodeId(TEXT_SEPARATOR));
    // The last argument marks the type line for an item the character cannot wear.
    AddLine(IsTextEncodeTypeLine(m_itemDef, m_artItemDef, !canWear));
    if (inventory && core) {
        const wchar* requirements = IsTextEncodeItemRequirements(m_itemDef, inventory, core);
        if (!IsEmpty(requirements))
            AddLine(requirements);
    }
    // The description follows the art definition when there is one, as the icon does.
    const Content::CItemDef* shown = m_artItemDef ? m_artItemDef : m_itemDef;
    if (shown->m_TextDescription)
        AddLine(TextEncodeId(shown->m_TextDescription));
}

void CItemToolTipFrame::AddOtherLines() {
    ASSERTMSG(m_childTextFramesCount == 0, "m_childTextFramesCount == 0");
    CharClient::CCharacter* character = ControlledCharacter();
    if (!character)
        return;
    ASSERTMSG(character->GetCoreStats(), "coreStats != NULL");
    AddNameLine();
    if (m_flags & ITEM_TOOL_TIP_FLAG_NAME_ONLY)
        return;
    const wchar* description = IsTextEncodeItemDescription(m_itemDef, m_artItemDef, nullptr, character, false, nullptr);
    if (!IsEmpty(description))
        AddLine(description);
    // Components describe their own buff and crest. No rows are asked for, as the tooltip's name
    // and icon already show the component.
    if (m_itemDef->m_Type == ConstItem::ITEM_TYPE_UPGRADE_COMPONENT) {
        AddUpgradeLines(false);
        AddCrestLines(false);
    }
}

void CItemToolTipFrame::AddAttributeLines(bool compare) {
    CharClient::CCharacter* character = ControlledCharacter();
    if (!character || !character->GetCoreStats())
        return;
    int32_t own[ConstItem::ATTRIBUTES] = {};
    int32_t first[ConstItem::ATTRIBUTES] = {};
    int32_t second[ConstItem::ATTRIBUTES] = {};
    // The attributes are gathered into arrays indexed by attribute, so the own and compared values
    // line up by index.
    ConstItem::GetItemAttributes(m_itemDef, m_suffixUpgrade, own);
    if (m_comparisonDefs.Count() > 0)
        ConstItem::GetItemAttributes(m_comparisonDefs[0], m_suffixUpgrade, first);
    if (m_comparisonDefs.Count() > 1)
        ConstItem::GetItemAttributes(m_comparisonDefs[1], m_suffixUpgrade, second);
    // An attribute the item lacks gets no line. The first two compared items are added together,
    // as with a two-handed weapon against both hands: 50 here against 30 and 10 is shown as 50
    // against 40.
    for (uint32_t i = 0; i < ConstItem::ATTRIBUTES; ++i) {
        if (own[i] != 0)
            AddLine(IsTextEncodeStatLine(i, static_cast<uint32_t>(own[i]), compare,
                                         static_cast<uint32_t>(first[i] + second[i])));
    }
}

void CItemToolTipFrame::AddCrestLines(bool rows) {
    const Content::CItemUpgradeDef* upgrade = nullptr;
    const Content::CItemDef* suffix = nullptr;
    Upgrades(&upgrade, &suffix);
    // No component: an item that could hold one shows the empty slot, and other types add nothing.
    if (!suffix) {
        if (HasUpgradeSlot(m_itemDef)) {
            AddLine(TextEncodeId(TEXT_SEPARATOR));
            if (rows)
                AddUpgradeRow(nullptr);
        }
        return;
    }
    ASSERTMSG(suffix->m_Type == ConstItem::ITEM_TYPE_UPGRADE_COMPONENT,
              "crestItemDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT");
    const Content::CItemCrestDef* crest = ItemToolTipCrestOf(suffix);
    // A component without a crest ends here; its buff text, if any, comes from AddUpgradeLines.
    if (!crest)
        return;
    AddLine(TextEncodeId(TEXT_SEPARATOR));
    if (rows)
        AddUpgradeRow(suffix);
    // One line per tier in table order, coloured by whether the tier is active.
    for (uint32_t i = 0; i < crest->GetTierCount(); ++i)
        AddLine(ItemToolTipCrestTierText(crest, i));
}

// Finds the built-in upgrade and the suffix component. A component counts as its own suffix, a
// live item is asked for what it holds, and a bare definition yields its defaults. Both results
// may be null, and m_itemDef must be set.
void CItemToolTipFrame::Upgrades(const Content::CItemUpgradeDef** upgrade, const Content::CItemDef** suffix) const {
    *upgrade = nullptr;
    *suffix = nullptr;
    const uint32_t type = m_itemDef->m_Type;
    if (type == ConstItem::ITEM_TYPE_UPGRADE_COMPONENT) {
        *suffix = m_itemDef;
    } else if (m_item) {
        // A live item that cannot be upgraded leaves both results null; the definition's defaults
        // are not used in its place.
        if (const ItemClient::IItemUpgradeable* upgradeable = m_item->GetItemUpgradeable()) {
            *upgrade = upgradeable->GetUpgrade();
            *suffix = upgradeable->GetSuffixUpgrade();
        }
    } else if (IsEquipmentType(type) || type == ConstItem::ITEM_TYPE_GATHERING) {
        *upgrade = ConstItem::GetDefaultUpgrade(m_itemDef);
        const Content::IContentDef* suffixDef = nullptr;
        // The suffix sits in a different record for each equipment type. A definition with none of
        // the four records leaves suffixDef null.
        if (const Content::CItemArmor* armor = m_itemDef->GetItemArmor())
            suffixDef = static_cast<const Content::IContentDef*>(armor->m_UpgradeSuffix.ptr);
        else if (const Content::CItemBack* back = m_itemDef->GetItemBack())
            suffixDef = back->GetUpgradeSuffix();
        else if (const Content::CItemTrinket* trinket = m_itemDef->GetItemTrinket())
            suffixDef = trinket->GetUpgradeSuffix();
        else if (const Content::CItemWeapon* weapon = m_itemDef->GetItemWeapon())
            suffixDef = static_cast<const Content::IContentDef*>(weapon->m_UpgradeSuffix.ptr);
        *suffix = Content::ContentDefCast<Content::CItemDef>(suffixDef);
    }
    // Applied last so that a suffix given by the caller or the item wins over the one found above,
    // also when a definition has a default.
    if (m_suffixUpgrade)
        *suffix = m_suffixUpgrade;
}

void CItemToolTipFrame::AddUpgradeLines(bool rows) {
    const Content::CItemUpgradeDef* upgrade = nullptr;
    const Content::CItemDef* suffix = nullptr;
    Upgrades(&upgrade, &suffix);
    // The built-in upgrade's buff gets a bare line, without separator or row.
    if (const uint32_t text = BuffDescription(upgrade))
        AddLine(TextEncodeId(text));
    const Content::CItemUpgradeComponent* part = suffix ? suffix->GetItemUpgradeComponent() : nullptr;
    const uint32_t suffixText =
        part ? BuffDescription(Content::ContentDefCast<Content::CItemUpgradeDef>(part->GetUpgrade())) : 0;
    // Returns before the separator, so a suffix without a buff text leaves no empty section
    // behind.
    if (!suffixText)
        return;
    AddLine(TextEncodeId(TEXT_SEPARATOR));
    if (rows)
        AddUpgradeRow(suffix);
    AddLine(Colored(IsTextEncodeEnabledColor(), TextEncodeId(suffixText)));
}

// Runs on each rebuild and on each advance message while ticking. It ends the ticking as soon as
// the line cannot change: in name-only mode, for an item that is not rentable, and once the time
// is up.
void CItemToolTipFrame::RefreshTime() {
    ASSERTMSG(m_itemDef, "m_itemDef");
    if (m_flags & ITEM_TOOL_TIP_FLAG_NAME_ONLY) {
        StopTicking();
        return;
    }
    const Content::CItemRentable* rentable = m_itemDef->m_Rentable;
    FrameId line = Child(ITEM_TOOL_TIP_CHILD_TIME);
    if (!rentable) {
        if (line)
            FrameDestroy(line);
        StopTicking();
        return;
    }
    // The starting text is a placeholder; both outcomes below set the text again.
    if (!line)
        line = CreateText(ThisFrame(), ITEM_TOOL_TIP_CHILD_TIME, TextEncodeId(TEXT_TIME_OUT), TEXT_STYLE_BODY);
    // A live item counts down in milliseconds, and a bare definition shows its full rental time.
    // Whole seconds are used, so the last 999 milliseconds already count as time out.
    const int64_t seconds = m_item ? m_item->GetTimeRemaining() / 1000
                                   : ContentTimeToSeconds(static_cast<int64_t>(rentable->m_RentableTime));
    if (seconds > 0) {
        // Capped before the cast, since a larger 64-bit value would wrap round to a short time.
        const wchar* duration = ConstTimeFormatDurationAlt(static_cast<uint32_t>(std::min<int64_t>(seconds, UINT32_MAX)));
        FrameSendMsg(line, CTL_TEXT_MSG_SET_CODED_TEXT,
                     TextEncodeIdArgs(TEXT_TIME_LEFT, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, duration)}), nullptr);
        // Puts back the default colour in case the line was red before.
        SetColor(line, COLOR_DEFAULT);
        return;
    }
    StopTicking();
    FrameSendMsg(line, CTL_TEXT_MSG_SET_CODED_TEXT, TextEncodeId(TEXT_TIME_OUT), nullptr);
    SetColor(line, COLOR_RED);
}

void CItemToolTipFrame::RefreshBinding() {
    if (m_flags & ITEM_TOOL_TIP_FLAG_NAME_ONLY)
        return;
    // A bare definition has no rental state and counts as 0, which removes the line.
    const uint32_t state = m_item ? m_item->GetRentalState() : 0;
    FrameId line = Child(ITEM_TOOL_TIP_CHILD_BINDING);
    if (state == 0) {
        if (line)
            FrameDestroy(line);
        return;
    }
    // State 2 gives the bound text in red; any other state but 0 gives the binds-on-use text in
    // orange.
    const uint32_t text = state == 2 ? TEXT_BOUND : TEXT_BINDS_ON_USE;
    if (!line)
        line = CreateText(ThisFrame(), ITEM_TOOL_TIP_CHILD_BINDING, TextEncodeId(text), TEXT_STYLE_BODY);
    else
        FrameSendMsg(line, CTL_TEXT_MSG_SET_CODED_TEXT, TextEncodeId(text), nullptr);
    SetColor(line, state == 2 ? COLOR_RED : COLOR_ORANGE);
}

void CItemToolTipFrame::BuildIcon(const FrameBuildContentRec& content) const {
    ASSERTMSG(m_itemDef, "m_itemDef != NULL");
    // Without a controlled character there is no name, and no icon beside it.
    if (!m_itemDef || !Child(ITEM_TOOL_TIP_CHILD_NAME))
        return;
    // Centred on the name's middle as Layout stored it: a middle of 100 puts the icon between 84
    // and 116. Layout therefore has to run before the content is built.
    const RectF icon = {content.content.x0, m_nameMiddle - ICON_SIZE * 0.5f, content.content.x0 + ICON_SIZE,
                        m_nameMiddle + ICON_SIZE * 0.5f};
    WidgetDrawFileArt(ThisFrame(), FILE_ICON_FRAME, ICON_FRAME_ART, ICON_FRAME_INNER, icon, 1);
    const Content::CItemDef* shown = m_artItemDef ? m_artItemDef : m_itemDef;
    if (shown->m_FileIcon.str && *shown->m_FileIcon.str)
        WidgetDrawArt(ThisFrame(), shown->m_FileIcon.str, ICON_SIZE, {0.0f, 0.0f, ICON_SIZE, ICON_SIZE}, icon, 0);
}

void CItemToolTipFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>();
        // A compact tooltip has no icon, and Layout and NativeSize drop the indent and the icon's
        // height to match.
        if (content && !(m_flags & ITEM_TOOL_TIP_FLAG_COMPACT))
            BuildIcon(*content);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_ADVANCE && m_itemDef) {
        RefreshTime();
    }
}

// Works from the bottom edge upwards, with y growing upwards, and consumes the height of each
// child it places. The order is therefore the reverse of NativeSize, and the header, placed last,
// ends up on top.
void CItemToolTipFrame::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    const uint32_t place = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
    for (int32_t code : {ITEM_TOOL_TIP_CHILD_MINIPET_SKILL, ITEM_TOOL_TIP_CHILD_VALUE, ITEM_TOOL_TIP_CHILD_TIME,
                         ITEM_TOOL_TIP_CHILD_BINDING, ITEM_TOOL_TIP_CHILD_TRADE_NOTICE}) {
        if (const FrameId id = Child(code))
            FramePlaceInMargins(id, place, &margins, nullptr);
    }
    // Last line first, because placing starts at the bottom. The decrement inside the test gives
    // 2, 1, 0 for three lines and ends at once for none, without wrapping the unsigned index.
    for (uint32_t i = m_childTextFramesCount; i-- > 0;) {
        const FrameId id = Child(ITEM_TOOL_TIP_CHILD_BODY_FIRST + static_cast<int32_t>(i));
        ASSERTMSG(id != 0, "frameId != 0");
        if (id)
            FramePlaceInMargins(id, place, &margins, nullptr);
    }
    const bool compact = (m_flags & ITEM_TOOL_TIP_FLAG_COMPACT) != 0;
    if (const FrameId name = Child(ITEM_TOOL_TIP_CHILD_NAME)) {
        // In less room than the lines need (a tip not sized yet) the name
        // and the header keep to what is left, and nothing goes past it.
        const float left = compact ? margins.x0 : std::fmin(margins.x0 + ICON_INDENT, margins.x1);
        const Vec2 size = FrameMeasureNativeSize(name, {margins.x1 - left, margins.y1 - margins.y0});
        // The name's band is at least as high as the icon beside it: a name 18 high gets 32 and is
        // centred in it, with its middle 16 above the band's lower edge.
        const float band = compact ? size.y : std::max(size.y, ICON_SIZE);
        const float middle = margins.y0 + band * 0.5f;
        // Kept for BuildIcon, which draws the icon level with the name.
        m_nameMiddle = middle;
        FrameSetRect(name, {left, middle - size.y * 0.5f, left + size.x, middle + size.y * 0.5f});
        margins.y0 = std::fmin(margins.y0 + band, margins.y1);
    }
    if (const FrameId header = Child(ITEM_TOOL_TIP_CHILD_HEADER))
        FramePlaceInMargins(header, place, &margins, nullptr);
    // The icon is drawn as content, so it has to be drawn again when the name has moved.
    FrameInvalidateContent(ThisFrame());
}

// The widest child gives the width and the summed heights give the height. Rows missing here but
// placed by Layout would run out of room.
int32_t CItemToolTipFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    ASSERTMSG(query && query->nativeSize, "ourDims != NULL");
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 available = {query->availableWidth, query->availableHeight};
    const bool compact = (m_flags & ITEM_TOOL_TIP_FLAG_COMPACT) != 0;
    Vec2 total = {0.0f, 0.0f};
    // Adds a child to the total and returns its size, or zero for an absent child, so optional
    // rows need no test at the call.
    auto add = [&](FrameId id) {
        if (!id)
            return Vec2{0.0f, 0.0f};
        const Vec2 size = FrameMeasureNativeSize(id, available);
        total.x = std::max(total.x, size.x);
        total.y += size.y;
        return size;
    };
    add(Child(ITEM_TOOL_TIP_CHILD_HEADER));
    if (const FrameId name = Child(ITEM_TOOL_TIP_CHILD_NAME)) {
        const float indent = compact ? 0.0f : ICON_INDENT;
        // Measured without the indent, as Layout does, because a narrower width can wrap the name
        // onto more lines.
        const Vec2 size = FrameMeasureNativeSize(name, {available.x - indent, available.y});
        total.x = std::max(total.x, size.x + indent);
        total.y += compact ? size.y : std::max(size.y, ICON_SIZE);
    }
    for (int32_t code : {ITEM_TOOL_TIP_CHILD_VALUE, ITEM_TOOL_TIP_CHILD_TRADE_NOTICE, ITEM_TOOL_TIP_CHILD_BINDING,
                         ITEM_TOOL_TIP_CHILD_TIME})
        add(Child(code));
    // Tracks the body lines alone, apart from the total width, which also covers the name and the
    // other rows.
    m_widestLine = 0.0f;
    for (uint32_t i = 0; i < m_childTextFramesCount; ++i) {
        const FrameId id = Child(ITEM_TOOL_TIP_CHILD_BODY_FIRST + static_cast<int32_t>(i));
        ASSERTMSG(id != 0, "frameId != 0");
        m_widestLine = std::max(m_widestLine, add(id).x);
    }
    add(Child(ITEM_TOOL_TIP_CHILD_MINIPET_SKILL));
    *query->nativeSize = total;
    return 0;
}

void CItemToolTipFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId != MSG_HEADER_HEIGHT)
        return;
    // The comparison host uses this height to allow for the header that its hovered tooltip lacks,
    // so a tooltip without one answers 0.
    if (float* height = p1.As<float>())
        *height = Child(ITEM_TOOL_TIP_CHILD_HEADER) ? FrameTextStyleLineHeight(TEXT_STYLE_HEADER) : 0.0f;
}

// The null test matters after the item is destroyed: m_item is null then, and a null argument
// would otherwise match.
bool CItemToolTipFrame::IsOurs(const ItemClient::IItem* item) const {
    ASSERTMSG(item == m_item, "item == m_item");
    return item && item == m_item;
}

// The lines depend on the item's state in many places, so the whole body is made anew instead of
// patching one line. The three handlers below do the same.
void CItemToolTipFrame::OnItemChanged(ItemClient::IItem* item) {
    if (IsOurs(item))
        Rebuild();
}

void CItemToolTipFrame::OnItemQuantityChanged(ItemClient::IItem* item, uint32_t) {
    if (IsOurs(item))
        Rebuild();
}

void CItemToolTipFrame::OnItemUpgradeChanged(ItemClient::IItem* item, const Content::CItemDef*,
                                             const Content::CItemDef*) {
    if (IsOurs(item))
        Rebuild();
}

void CItemToolTipFrame::OnItemUsesChanged(ItemClient::IItem* item, uint32_t) {
    if (IsOurs(item))
        Rebuild();
}

void CItemToolTipFrame::OnItemDestroyed(ItemClient::IItem* item) {
    if (!IsOurs(item))
        return;
    m_item->RemoveNotify(this);
    // The tooltip stays up and goes on from m_itemDef; the cleared pointer keeps later refreshes
    // and Teardown off the destroyed item.
    m_item = nullptr;
}

}  // namespace Ui::ToolTip
