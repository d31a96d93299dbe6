/*
 * Shows the controlled character's attributes: name, level and icons on top, then a list of
 * attribute rows, then rows with the effect of each attribute. The list frame creates the other
 * frames and hands them the same core stats. CStatsFollower registers each of the following
 * widgets for stats and inventory notices, and a notice that concerns the followed objects calls
 * the widget's own Refresh. Refresh rewrites the texts and invalidates the layout, after which the
 * layout message places the children again. Follow has to come before the first Refresh, which
 * does nothing without core stats.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpAttributes.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharSidekick.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/CtlTextTooltip.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPersonality.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ToolTip/TtAttribute.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t GREEN = 0xFF00A000;
constexpr uint32_t HEADER_COLOR = 0xFF3FC1FF;
constexpr uint32_t TEXT_LEVEL = 47325;
constexpr uint32_t TEXT_EFFECTIVE_LEVEL = 46693;
constexpr uint32_t TEXT_HEADER = 46515;
constexpr uint32_t TEXT_HEADER_TOOLTIP = 47018;
constexpr uint32_t TEXT_VALUE = 49780;
constexpr uint32_t TEXT_VALUE_ATTRIBUTE_2 = 48610;
constexpr uint32_t ART_ROWS = 111054;
constexpr float ICON_SIZE = 64.0f;
constexpr float ROW_ICON = 32.0f;
constexpr float LEVEL_INSET = 25.0f;
constexpr float EFFECT_INSET = 8.0f;
constexpr float MIN_WIDTH = 100.0f;
constexpr uint32_t CHILD_STYLES = 0x30;
// Passed both when registering with an inventory and when leaving it, so the two calls name the
// same listener.
constexpr const wchar* TAG = u"Attribute List";

// Creates a text child under the given code. A negative z leaves the stacking order as creation
// made it.
FrameId MakeText(FrameId parent, int32_t code, uint32_t style, uint32_t color, int32_t z = -1) {
    const FrameId text = FrameCreate(parent, CHILD_STYLES, code, CtlTextProc, nullptr);
    CtlTextSetStyle(text, static_cast<int32_t>(style));
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    if (z >= 0)
        FrameSetZOrder(text, z);
    return text;
}

const wchar* Number(uint32_t textId, uint32_t value) {
    return TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)});
}

// Does nothing if the frame does not hold a simple image.
void SetImageFile(FrameId frame, const wchar* path, Vec2 dims) {
    if (auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(frame))
        image->SetImage(path, dims);
}

// Finds the inventory through the controlled character, and only if that character owns these
// stats. For the stats of another character the result is null, and the widget then follows the
// stats without the equipment.
CharClient::CInventory* InventoryOf(CharClient::ICoreStats* stats) {
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character && character->GetCoreStats() == stats ? character->GetInventory() : nullptr;
}

CharClient::ICoreStats* ControlledStats() {
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character ? character->GetCoreStats() : nullptr;
}

// The value before any adjustment to the effective level: the attribute itself plus the earned
// part.
uint32_t Total(const CharClient::ICoreStats* stats, uint32_t attribute) {
    return stats->GetAttribute(attribute) + stats->GetEarnedAttribute(attribute);
}

// A row's tooltip: opened on entering, gone on leaving.
void ShowTooltip(FrameId row, int32_t code, FrameProc page, bool over, uint32_t attribute,
                 const CharClient::ICoreStats* stats) {
    // Closing first means that a repeated enter message replaces the tooltip and does not try to
    // add a second one under the same code.
    if (const FrameId open = FrameGetChild(row, code))
        FrameDestroy(open);
    if (!over || !stats)
        return;
    // This lives on the stack, so the page has to take what it needs while it is being created.
    Ui::ToolTip::TtAttributeParam param = {attribute, stats};
    CtlDialogCreateDefault(row, code, 0, page, &param);
}

}  // namespace

// Attributes count from 1 and the icon ids follow on from 111329, so attribute 1 has icon 111330.
// Outside the shown range the result is 0, which callers take as no art.
uint32_t EqpAttributeIcon(uint32_t attribute) {
    if (attribute >= 1 && attribute <= EQP_ATTRIBUTES_SHOWN)
        return 111329 + attribute;
    LogPrintf(LOG_ERROR, "Ui: attribute %u has no row icon", attribute);
    return 0;
}

uint32_t EqpAttributeEffectName(uint32_t attribute) {
    static constexpr uint32_t NAMES[] = {49132, 47843, 46379, 47309, 49693, 49694, 49695};
    // The table starts at 0 and attributes at 1, hence the shift: attribute 1 reads NAMES[0] and
    // attribute 7 reads NAMES[6].
    if (attribute >= 1 && attribute <= 7)
        return NAMES[attribute - 1];
    LogPrintf(LOG_ERROR, "Ui: attribute %u has no effect name", attribute);
    return 0;
}

// Converts an attribute value into the number its effect row shows. On false the output is left
// untouched, so callers must check the result first. Level and profession matter to some
// attributes only, and ignoreScaling reaches just the two equipment lookups, attributes 1 and 3.
bool EqpAttributeEffect(uint32_t attribute, uint32_t value, uint32_t level, uint32_t profession,
                        const CharClient::ICharacter* character, bool ignoreScaling, uint32_t* effect) {
    switch (attribute) {
        case 1:
            *effect = static_cast<uint32_t>(ConstCharGetEquipmentStrength(character, value, ignoreScaling).max);
            return true;
        case 2: *effect = ConstCharGetAttributeEffect(value, level); return true;
        case 3: *effect = ConstCharGetEquipmentDefense(character, value, ignoreScaling); return true;
        case 4:
            // Checked before the health lookup: the level must lie between 1 and CONST_LEVELS - 1
            // and the profession below CHAR_PROFESSIONS.
            if (profession >= CHAR_PROFESSIONS || level == 0 || level >= CONST_LEVELS)
                return false;
            *effect = ConstCharGetHealth(profession, level, value);
            return true;
        // These three have no conversion; the attribute value itself is shown.
        case 5: case 6: case 7: *effect = value; return true;
        default: return false;
    }
}

namespace Ui::Equipment {

// Follows a core stats and an inventory and leaves both lists when they go
// or when the widget does.
class CStatsFollower : public CharClient::ICoreStatsNotify, public CharClient::IInventoryNotify {
protected:
    // Call it once, or after Unfollow: a second call would overwrite the pointers while the old
    // objects still hold this listener. Either pointer may be null, and that side is then simply
    // not followed.
    void Follow(CharClient::ICoreStats* stats) {
        m_coreStats = stats;
        m_inventory = InventoryOf(stats);
        if (m_coreStats)
            m_coreStats->RegisterNotify(this);
        if (m_inventory)
            m_inventory->RegisterNotify(this, TAG);
    }
    // Clearing the pointers makes a second call do nothing and keeps later notices from matching.
    void Unfollow() {
        if (m_coreStats)
            m_coreStats->UnregisterNotify(this);
        if (m_inventory)
            m_inventory->UnregisterNotify(this, TAG);
        m_coreStats = nullptr;
        m_inventory = nullptr;
    }
    // Compares the stats object and not the character, so notices about other characters are
    // ignored, as is everything after the stats are gone.
    bool IsStats(CharClient::ICharacter* character) const {
        return m_coreStats && character && character->GetCoreStats() == m_coreStats;
    }
    bool IsInventory(CharClient::ICharacter* character) const {
        return m_inventory && character && character->GetInventory() == m_inventory;
    }
    // Called for each notice that passes the filters. It has to cope with missing core stats,
    // since the inventory can outlive them here.
    virtual void Refresh() = 0;

public:
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override {
        if (!IsStats(character))
            return;
        // The pointer is dropped while the object still exists. After this Refresh returns early,
        // so the widget keeps its last texts, and Unfollow has nothing left to unregister here.
        m_coreStats->UnregisterNotify(this);
        m_coreStats = nullptr;
    }
    void OnInventoryDestroyed(CharClient::ICharacter* character) override {
        if (!IsInventory(character))
            return;
        // Only the equipment side ends; level and attribute notices still arrive through the core
        // stats.
        m_inventory->UnregisterNotify(this, TAG);
        m_inventory = nullptr;
    }
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t) override {
        if (IsInventory(character))
            Refresh();
    }
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem*, uint32_t) override {
        if (IsInventory(character))
            Refresh();
    }
    void OnLevelChanged(CharClient::ICharacter* character, uint32_t) override {
        if (IsStats(character))
            Refresh();
    }
    void OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t) override {
        if (IsStats(character))
            Refresh();
    }
    void OnAttributeChanged(CharClient::ICharacter* character, uint32_t, uint32_t) override {
        if (IsStats(character))
            Refresh();
    }
    void OnEffectiveAttributeChanged(CharClient::ICharacter* character, uint32_t, uint32_t) override {
        if (IsStats(character))
            Refresh();
    }
    void OnEarnedAttributeChanged(CharClient::ICharacter* character, uint32_t, uint32_t) override {
        if (IsStats(character))
            Refresh();
    }

protected:
    // Does not unregister anything, so every derived widget must call Unfollow in its own
    // destructor. Being protected, it also prevents deletion through this type.
    ~CStatsFollower() = default;
    // Both are borrowed. Null means not followed, and the destroy notices set them back to null.
    CharClient::ICoreStats* m_coreStats = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
};

// One attribute: name, total and (green) effective value, icon.
class CAttributeModifyFrame final : public TCtlInstance<CAttributeModifyFrame>, public CStatsFollower {
public:
    ~CAttributeModifyFrame() { Unfollow(); }

    void Create(const FrameParam* createParam) {
        const EqpAttributeParam* param = createParam ? createParam->As<const EqpAttributeParam>() : nullptr;
        // Without a parameter the row stays empty and follows nothing, so it has no stats to
        // refresh from and opens no tooltip.
        if (!param) {
            LogPrintf(LOG_ERROR, "Ui: an attribute row was made without its attribute");
            return;
        }
        m_attribute = param->attribute;
        const FrameId self = ThisFrame();
        MakeText(self, EQP_ATTRIBUTE_CHILD_NAME, 3, WHITE, 1);
        MakeText(self, EQP_ATTRIBUTE_CHILD_TOTAL, 3, WHITE);
        MakeText(self, EQP_ATTRIBUTE_CHILD_EFFECTIVE, 3, GREEN);
        const FrameId icon =
            FrameCreate(self, CHILD_STYLES, EQP_ATTRIBUTE_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        // The icon gives up the mouse so that hovering over it still counts as hovering over the
        // row, which opens the tooltip.
        FrameMouseEnable(icon, 0);
        wchar path[FILE_ID_PATH_CHARS];
        // With no icon id or no path for it, the row keeps an empty image and its texts still
        // work.
        if (const uint32_t art = EqpAttributeIcon(m_attribute); art && FileMakeIdPath(art, path))
            SetImageFile(icon, path, {ROW_ICON, ROW_ICON});
        FrameMouseEnable(self, 0x10);
        Follow(param->coreStats);
        Refresh();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_MOUSE_OVER)
            ShowTooltip(ThisFrame(), EQP_ATTRIBUTE_CHILD_TOOLTIP, Ui::ToolTip::TtAttributeProc, p1.U32() != 0,
                        m_attribute, m_coreStats);
        else if (msgId == FRAME_MSG_LAYOUT)
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 offered = Vec2{query->availableWidth, query->availableHeight};
        const Vec2 icon = {ROW_ICON, ROW_ICON};
        const Vec2 total = FrameMeasureNativeSize(Child(EQP_ATTRIBUTE_CHILD_TOTAL), offered);
        const Vec2 effective = FrameMeasureNativeSize(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE), offered);
        // Everything but the name. With texts 20 and 15 wide this is 32 + 4 + 20 + 4 + 15 - 4 =
        // 71, so of 200 offered the name is measured at 129. The maximum below keeps a narrow
        // offer from turning negative.
        const float used = icon.x + 4.0f + total.x + 4.0f + effective.x - 4.0f;
        const Vec2 name = FrameMeasureNativeSize(Child(EQP_ATTRIBUTE_CHILD_NAME),
                                                 {std::max(0.0f, offered.x - used), offered.y});
        *query->nativeSize = {used + name.x, std::max({icon.y, total.y, effective.y, name.y})};
        return 0;
    }

    void Refresh() override {
        if (!m_coreStats)
            return;
        CtlTextSetText(Child(EQP_ATTRIBUTE_CHILD_NAME), ConstCharAttributeGetText(m_attribute));
        const uint32_t total = Total(m_coreStats, m_attribute);
        const uint32_t effective = m_coreStats->GetEffectiveAttribute(m_attribute);
        CtlTextSetText(Child(EQP_ATTRIBUTE_CHILD_TOTAL), Number(TEXT_VALUE, total));
        CtlTextSetText(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE), Number(TEXT_VALUE, effective));
        // Equal numbers are not enough to hide the green value: at level 80 with effective level
        // 35 it is shown even if both totals are 100. It disappears when level and value both
        // match.
        const bool same = m_coreStats->GetEffectiveLevel() == m_coreStats->GetLevel() && effective == total;
        FrameShow(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE), !same);
        // New numbers change the text widths, and the name gets what they leave over.
        FrameInvalidateLayout(ThisFrame());
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void Layout(const FrameLayoutRec& rec) const {
        RectF m = {0.0f, 0.0f, rec.width, rec.height};
        // Centres a child vertically in what is left of m, puts it at the left or right edge and
        // takes its width off that side. A size 32 high in a row of 40 sits at y = 4. A missing
        // child takes no space.
        auto centred = [&](int32_t code, uint32_t edge, Vec2 size) {
            const FrameId child = Child(code);
            if (!child)
                return;
            const float y = (m.y0 + m.y1 - size.y) / 2.0f;
            const float x = edge == FRAME_MARGINS_PLACE_LEFT ? m.x0 : m.x1 - size.x;
            FrameSetPlacement(child, {x, y}, size);
            FrameMarginsConsume(edge, &m, size.x);
        };
        // The order sets the columns: icon on the left, then from the right edge inwards a gap of
        // 8, the total, a gap of 4 and the effective value. In a row 200 wide with texts 20 and 15
        // wide, m runs from 32 to 153 afterwards.
        centred(EQP_ATTRIBUTE_CHILD_ICON, FRAME_MARGINS_PLACE_LEFT, {ROW_ICON, ROW_ICON});
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, 8.0f);
        const Vec2 offered = {rec.width, rec.height};
        centred(EQP_ATTRIBUTE_CHILD_TOTAL, FRAME_MARGINS_PLACE_RIGHT,
                FrameMeasureNativeSize(Child(EQP_ATTRIBUTE_CHILD_TOTAL), offered));
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, 4.0f);
        centred(EQP_ATTRIBUTE_CHILD_EFFECTIVE, FRAME_MARGINS_PLACE_RIGHT,
                FrameMeasureNativeSize(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE), offered));
        // Measured last, at the width that is left, so that the height fits a name broken into
        // several lines.
        const Vec2 name = FrameMeasureNativeSize(Child(EQP_ATTRIBUTE_CHILD_NAME), {m.x1 - m.x0, m.y1 - m.y0});
        if (const FrameId child = Child(EQP_ATTRIBUTE_CHILD_NAME))
            FrameSetPlacement(child, {m.x0, (m.y0 + m.y1 - name.y) / 2.0f}, {m.x1 - m.x0, name.y});
    }

    uint32_t m_attribute = 0;
};

// One attribute effect: name, current value and (green) value at the
// effective level.
class CAttributeEffectFrame final : public TCtlInstance<CAttributeEffectFrame>,
                                    public CStatsFollower,
                                    public ItemClient::IItemNotify {
public:
    ~CAttributeEffectFrame() {
        // Each followed item holds a pointer to this row, so all of them must be left before it
        // goes. Leave removes the entry, which ends the loop, and taking the last one avoids
        // moving the others.
        while (m_items.Count())
            Leave(m_items[m_items.Count() - 1]);
        Unfollow();
    }

    void Create(const FrameParam* createParam) {
        const EqpAttributeParam* param = createParam ? createParam->As<const EqpAttributeParam>() : nullptr;
        if (!param) {
            LogPrintf(LOG_ERROR, "Ui: an attribute effect row was made without its attribute");
            return;
        }
        m_attribute = param->attribute;
        const FrameId self = ThisFrame();
        MakeText(self, EQP_ATTRIBUTE_CHILD_NAME, 6, WHITE);
        MakeText(self, EQP_ATTRIBUTE_CHILD_TOTAL, 6, WHITE);
        MakeText(self, EQP_ATTRIBUTE_CHILD_EFFECTIVE, 6, GREEN);
        // Set once, because the name depends on the attribute alone; Refresh changes just the
        // numbers.
        if (const uint32_t name = EqpAttributeEffectName(m_attribute))
            CtlTextSetText(FrameGetChild(self, EQP_ATTRIBUTE_CHILD_NAME), TextEncodeId(name));
        FrameMouseEnable(self, 0x10);
        Follow(param->coreStats);
        // Every slot is visited. Empty slots are skipped in Join, and so is an item already found
        // in an earlier slot.
        if (m_inventory)
            for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
                Join(m_inventory->GetEquipmentSlotItem(slot));
        Refresh();
    }

    // The effects follow every equipped item.
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override {
        // Replaces the inherited handler, so it repeats the filter and the Refresh and adds the
        // item to the followed ones in between.
        if (!IsInventory(character))
            return;
        Join(m_inventory->GetEquipmentSlotItem(equipSlot));
        Refresh();
    }
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override {
        (void)equipSlot;
        if (!IsInventory(character))
            return;
        // An item that still fills another slot must stay followed, or its later notices would be
        // lost.
        if (!IsEquipped(item))
            Leave(item);
        Refresh();
    }
    void OnSelectedWeaponSetChanged(CharClient::ICharacter* character, uint32_t, uint32_t) override {
        // Items from all equipment slots are followed already, so a change of weapon set needs new
        // numbers but no Join or Leave.
        if (IsInventory(character))
            Refresh();
    }
    void OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t, uint32_t) override {
        if (IsInventory(character))
            Refresh();
    }
    void OnOutfitChanged(CharClient::ICharacter* character, uint32_t) override {
        if (IsInventory(character))
            Refresh();
    }
    // No character to filter by: the row is registered only with items that went through Join.
    void OnItemRentalStateChanged(ItemClient::IItem*, uint32_t, uint32_t) override { Refresh(); }
    // Removes the pointer before it dangles, so the destructor does not touch the item again.
    void OnItemDestroyed(ItemClient::IItem* item) override { Leave(item); }

    uint32_t GetFollowedItemCount() const { return m_items.Count(); }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_MOUSE_OVER)
            ShowTooltip(ThisFrame(), EQP_ATTRIBUTE_EFFECT_CHILD_TOOLTIP, Ui::ToolTip::TtAttributeEffectProc,
                        p1.U32() != 0, m_attribute, m_coreStats);
        else if (msgId == FRAME_MSG_LAYOUT)
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 offered = Vec2{query->availableWidth, query->availableHeight};
        // The extra 4 and 10 are added to the height here. With all texts 16 high the row asks for
        // max(20, 26, 16) = 26, and it takes the full width offered.
        const float total = FrameMeasureNativeSize(Child(EQP_ATTRIBUTE_CHILD_TOTAL), offered).y + 4.0f;
        const float effective = FrameGetNativeSize(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE)).y + 10.0f;
        const float name = FrameMeasureNativeSize(Child(EQP_ATTRIBUTE_CHILD_NAME), offered).y;
        *query->nativeSize = {offered.x, std::max({total, effective, name})};
        return 0;
    }

    void Refresh() override {
        if (!m_coreStats)
            return;
        // Two results are compared: current uses the total at the real level with scaling ignored,
        // atEffective uses the effective attribute at the effective level with scaling applied.
        uint32_t current = 0, atEffective = 0;
        const uint32_t level = m_coreStats->GetLevel(), effectiveLevel = m_coreStats->GetEffectiveLevel();
        const uint32_t profession = m_coreStats->GetProfessionValue();
        const CharClient::ICharacter* owner = m_coreStats->GetOwnerCharacter();
        // Both conversions must succeed. If either has no answer, both numbers are hidden and a
        // half-filled row never appears.
        const bool known =
            EqpAttributeEffect(m_attribute, Total(m_coreStats, m_attribute), level, profession, owner, true,
                               &current) &&
            EqpAttributeEffect(m_attribute, m_coreStats->GetEffectiveAttribute(m_attribute), effectiveLevel,
                               profession, owner, false, &atEffective);
        const uint32_t text = m_attribute == 2 ? TEXT_VALUE_ATTRIBUTE_2 : TEXT_VALUE;
        FrameShow(Child(EQP_ATTRIBUTE_CHILD_TOTAL), known);
        if (known) {
            CtlTextSetText(Child(EQP_ATTRIBUTE_CHILD_TOTAL), Number(text, current));
            CtlTextSetText(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE), Number(text, atEffective));
        }
        // As in the attribute rows, a different level is enough to show the green number, even
        // when both effects come out equal.
        FrameShow(Child(EQP_ATTRIBUTE_CHILD_EFFECTIVE), known && !(effectiveLevel == level && current == atEffective));
        FrameInvalidateLayout(ThisFrame());
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void Layout(const FrameLayoutRec& rec) const {
        // The y axis points up, so m.y1 is the top edge and y1 minus the height aligns a child
        // with the top.
        RectF m = {0.0f, 0.0f, rec.width, rec.height};
        const Vec2 offered = {rec.width, rec.height};
        // Works from the right edge inwards. In a row 200 wide with texts 30 and 25 wide, the
        // total starts at 170 and the effective value at 141, and after the gaps of 4 and 10 the
        // name has 131 left.
        for (int32_t code : {EQP_ATTRIBUTE_CHILD_TOTAL, EQP_ATTRIBUTE_CHILD_EFFECTIVE}) {
            const FrameId child = Child(code);
            const Vec2 size = FrameMeasureNativeSize(child, offered);
            FrameSetPlacement(child, {m.x1 - size.x, m.y1 - size.y}, size);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, size.x);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, code == EQP_ATTRIBUTE_CHILD_TOTAL ? 4.0f : 10.0f);
        }
        const FrameId name = Child(EQP_ATTRIBUTE_CHILD_NAME);
        const Vec2 size = FrameMeasureNativeSize(name, {m.x1 - m.x0, m.y1 - m.y0});
        FrameSetPlacement(name, {m.x0, m.y1 - size.y}, size);
    }

    // Gives the index or -1. The search is linear over at most the equipped items.
    int32_t FindItem(const ItemClient::IItem* item) const {
        for (uint32_t i = 0; i < m_items.Count(); ++i)
            if (m_items[i] == item)
                return static_cast<int32_t>(i);
        return -1;
    }
    void Join(ItemClient::IItem* item) {
        // One registration per item, however many slots it fills, so that a single RemoveNotify in
        // Leave undoes it.
        if (!item || FindItem(item) >= 0)
            return;
        item->AddNotify(this);
        m_items.Add(item);
    }
    void Leave(ItemClient::IItem* item) {
        const int32_t index = FindItem(item);
        // Items never joined end here, and so does null, which Join does not let into the list;
        // the item is not touched before this check.
        if (index < 0)
            return;
        item->RemoveNotify(this);
        m_items.RemoveAt(static_cast<uint32_t>(index));
    }
    // Whether the item still lies in another equipment slot (a two-handed
    // weapon fills both hands).
    bool IsEquipped(const ItemClient::IItem* item) const {
        // Without an inventory the loop does not start and the item counts as not equipped.
        for (uint32_t slot = 0; m_inventory && slot < CHAR_EQUIP_SLOTS; ++slot)
            if (m_inventory->GetEquipmentSlotItem(slot) == item)
                return true;
        return false;
    }

    uint32_t m_attribute = 0;
    // Borrowed items without duplicates. An entry here means that the item has this row as a
    // listener, so list and registration must change together.
    TFArray<ItemClient::IItem*> m_items;
};

// The list of attribute rows, stacked from the top.
class CAttributeRowsFrame final : public TCtlInstance<CAttributeRowsFrame> {
public:
    void Create(const FrameParam* createParam) {
        CharClient::ICoreStats* stats = createParam ? createParam->As<CharClient::ICoreStats>() : nullptr;
        for (uint32_t i = 0; i < EQP_ATTRIBUTES_SHOWN; ++i) {
            // Child codes count from 0 and attributes from 1. The parameter is a local, so the row
            // has to copy its contents during creation, which it does.
            EqpAttributeParam param = {i + 1, stats};
            FrameCreate(ThisFrame(), CHILD_STYLES, static_cast<int32_t>(i), EqpAttributeRowProc, &param);
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
        if (!rec)
            return;
        // Rows go down from the top edge while y grows upwards. In a height of 160 with rows of
        // 32, the first lies at y = 128 and the second at 96.
        float top = rec->height;
        for (uint32_t i = 0; i < EQP_ATTRIBUTES_SHOWN; ++i) {
            const FrameId row = FrameGetChild(ThisFrame(), static_cast<int32_t>(i));
            const float h = FrameMeasureNativeSize(row, {rec->width, rec->height}).y;
            FrameSetPlacement(row, {0.0f, top - h}, {rec->width, h});
            top -= h;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        for (uint32_t i = 0; i < EQP_ATTRIBUTES_SHOWN; ++i) {
            const Vec2 row = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), static_cast<int32_t>(i)),
                                                    Vec2{query->availableWidth, query->availableHeight});
            // As wide as the widest row and as high as all of them together, which matches the
            // stacking in the layout.
            size = {std::max(size.x, row.x), size.y + row.y};
        }
        *query->nativeSize = size;
        return 0;
    }
};

// The whole panel. It refreshes just its own texts and the profession icon; the attribute and
// effect rows register for themselves and update without its help.
class CAttributeListFrame final : public TCtlInstance<CAttributeListFrame>, public CStatsFollower {
public:
    ~CAttributeListFrame() { Unfollow(); }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The stats come from the controlled character and not from the create parameter. Without
        // a character they are null: the children are still created, but no values are filled in.
        CharClient::ICoreStats* stats = ControlledStats();
        const FrameId self = ThisFrame();
        const FrameId name = MakeText(self, EQP_ATTRIBUTES_CHILD_NAME, 3, WHITE, 1);
        const CharClient::CContext* chars = CharClientContext();
        // A player's name is raw text; the label shows coded text, the
        // player's display name.
        if (const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr) {
            const CharClient::CPlayer* player = character->GetPlayer();
            CtlTextSetText(name, player ? player->GetDisplayName() : character->GetName());
        }
        MakeText(self, EQP_ATTRIBUTES_CHILD_LEVEL, 6, WHITE);
        MakeText(self, EQP_ATTRIBUTES_CHILD_EFFECTIVE_LEVEL, 6, GREEN);
        FrameCreate(self, CHILD_STYLES, EQP_ATTRIBUTES_CHILD_PERSONALITY, EqpPersonalityProc, stats);
        const FrameId header =
            FrameCreate(self, CHILD_STYLES, EQP_ATTRIBUTES_CHILD_HEADER, CtlTextTooltipProc, nullptr);
        FrameSetZOrder(header, 1);
        FrameSendMsg(header, CTL_TEXT_TOOLTIP_MSG_SET_TEXT_STYLE, 5u, nullptr);
        const uint32_t headerColor = HEADER_COLOR;
        FrameSendMsg(header, CTL_TEXT_MSG_SET_TEXT_COLOR, &headerColor, nullptr);
        FrameSendMsg(header, CTL_TEXT_TOOLTIP_MSG_SET_TOOLTIP, TextEncodeId(TEXT_HEADER_TOOLTIP), nullptr);
        FrameCreate(self, CHILD_STYLES, EQP_ATTRIBUTES_CHILD_ROWS, &CAttributeRowsFrame::Proc, stats);
        for (uint32_t i = 0; i < EQP_ATTRIBUTES_SHOWN; ++i) {
            // As in the rows frame, index 0 stands for attribute 1, and the parameter has to last
            // only until FrameCreate returns.
            EqpAttributeParam param = {i + 1, stats};
            FrameCreate(self, CHILD_STYLES, EQP_ATTRIBUTES_CHILD_EFFECT_FIRST + static_cast<int32_t>(i),
                        EqpAttributeEffectProc, &param);
        }
        // Comes after the children exist, because Refresh writes into them by their codes.
        Follow(stats);
        Refresh();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
        } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
            const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
            // The art belongs to this frame's content but covers the rectangle of the rows child,
            // so it depends on where the layout put that child.
            const FrameId rows = Child(EQP_ATTRIBUTES_CHILD_ROWS);
            if (rec && rows)
                WidgetDrawFileArt(ThisFrame(), ART_ROWS, 256.0f, {30.0f, 56.0f, 225.0f, 201.0f},
                                  FrameGetRect(rows), 0);
        }
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 offered = Vec2{query->availableWidth, query->availableHeight};
        // The height starts at 64 + 8 = 72 for the icon strip and the gap above the effects, which
        // Layout takes off even if an icon is missing.
        float width = MIN_WIDTH, height = ICON_SIZE + EFFECT_INSET;
        for (int32_t code : {EQP_ATTRIBUTES_CHILD_NAME, EQP_ATTRIBUTES_CHILD_LEVEL,
                             EQP_ATTRIBUTES_CHILD_EFFECTIVE_LEVEL, EQP_ATTRIBUTES_CHILD_HEADER,
                             EQP_ATTRIBUTES_CHILD_ROWS}) {
            const FrameId child = Child(code);
            // Same rule as in PlaceTop: a hidden effective level adds no height. If the two
            // differed, the measured height would not fit the layout.
            if (!child || !FrameIsShown(child))
                continue;
            const Vec2 size = FrameMeasureNativeSize(child, offered);
            // The header adds its height but may not widen the panel.
            if (code != EQP_ATTRIBUTES_CHILD_HEADER)
                width = std::max(width, size.x);
            height += size.y;
        }
        for (uint32_t i = 0; i < EQP_ATTRIBUTES_SHOWN; ++i) {
            // The side insets come off first, as in Layout: of 300 offered, an effect row gets
            // 284. These rows ask for all the width they are offered, so the limit below matters
            // for wide offers.
            const Vec2 size = FrameMeasureNativeSize(Child(EQP_ATTRIBUTES_CHILD_EFFECT_FIRST + static_cast<int32_t>(i)),
                                                     {std::max(0.0f, offered.x - 2.0f * EFFECT_INSET), 0.0f});
            width = std::max(width, size.x);
            height += size.y;
        }
        *query->nativeSize = {std::min(width, EQP_ATTRIBUTES_MAX_WIDTH), height};
        return 0;
    }

    void Refresh() override {
        if (!m_coreStats)
            return;
        const uint32_t level = m_coreStats->GetLevel(), effective = m_coreStats->GetEffectiveLevel();
        CtlTextSetText(Child(EQP_ATTRIBUTES_CHILD_HEADER), TextEncodeId(TEXT_HEADER));
        CtlTextSetText(Child(EQP_ATTRIBUTES_CHILD_LEVEL),
                       TextEncodeIdArgs(TEXT_LEVEL, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                                     ConstCharProfessionGetText(
                                                                         m_coreStats->GetProfessionValue())),
                                                     TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, level)}));
        CtlTextSetText(Child(EQP_ATTRIBUTES_CHILD_EFFECTIVE_LEVEL), Number(TEXT_EFFECTIVE_LEVEL, effective));
        // Hiding the line also closes its gap, since measuring and layout both skip hidden
        // children.
        FrameShow(Child(EQP_ATTRIBUTES_CHILD_EFFECTIVE_LEVEL), effective != level);
        // The icon is rebuilt on each refresh, so a profession without a picture leaves an empty
        // image and not the previous one. The old child must go first to free its code.
        if (const FrameId old = Child(EQP_ATTRIBUTES_CHILD_PROFESSION_ICON))
            FrameDestroy(old);
        const FrameId icon = FrameCreate(ThisFrame(), CHILD_STYLES, EQP_ATTRIBUTES_CHILD_PROFESSION_ICON,
                                         &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        if (const wchar* path = UiProfessionIcon(m_coreStats->GetProfessionValue(), true))
            SetImageFile(icon, path, {ICON_SIZE, ICON_SIZE});
        // Needed for the new icon too, which has no placement until Layout runs.
        FrameInvalidateLayout(ThisFrame());
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // A shown child at the top of m, at the left, its height consumed.
    void PlaceTop(int32_t code, RectF* m, bool fillWidth) const {
        const FrameId child = Child(code);
        // Nothing is consumed for a missing or hidden child, so the next one moves up into its
        // place.
        if (!child || !FrameIsShown(child))
            return;
        const Vec2 size = FrameMeasureNativeSize(child, {m->x1 - m->x0, m->y1 - m->y0});
        // A text wider than the remaining area is cut to it, so it cannot reach past the right
        // edge.
        const float w = fillWidth ? m->x1 - m->x0 : std::min(size.x, m->x1 - m->x0);
        FrameSetPlacement(child, {m->x0, m->y1 - size.y}, {w, size.y});
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, m, size.y);
    }

    // Places everything from the top down in one shrinking rectangle, so the order of the calls is
    // the order on screen. Heights and insets have to agree with NativeSize.
    void Layout(const FrameLayoutRec& rec) const {
        RectF m = {0.0f, 0.0f, rec.width, rec.height};
        PlaceTop(EQP_ATTRIBUTES_CHILD_NAME, &m, false);
        for (int32_t code : {EQP_ATTRIBUTES_CHILD_LEVEL, EQP_ATTRIBUTES_CHILD_EFFECTIVE_LEVEL}) {
            // Narrows the area for this one line and restores it afterwards: in a panel 200 wide
            // the level text is measured at 175. Without the restore each following child would
            // lose the same width.
            m.x1 -= LEVEL_INSET;
            PlaceTop(code, &m, false);
            m.x1 += LEVEL_INSET;
        }
        // The two icons side by side.
        float x = m.x0;
        // x advances only past icons that exist, so the personality icon moves to the left edge
        // when there is no profession icon.
        for (int32_t code : {EQP_ATTRIBUTES_CHILD_PROFESSION_ICON, EQP_ATTRIBUTES_CHILD_PERSONALITY})
            if (const FrameId icon = Child(code)) {
                FrameSetPlacement(icon, {x, m.y1 - ICON_SIZE}, {ICON_SIZE, ICON_SIZE});
                x += ICON_SIZE;
            }
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, ICON_SIZE);
        PlaceTop(EQP_ATTRIBUTES_CHILD_HEADER, &m, false);
        PlaceTop(EQP_ATTRIBUTES_CHILD_ROWS, &m, true);
        // From here on the rectangle is 8 smaller at the top and on both sides; nothing restores
        // it, because the effect rows come last.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, EFFECT_INSET);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, EFFECT_INSET);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, EFFECT_INSET);
        for (uint32_t i = 0; i < EQP_ATTRIBUTES_SHOWN; ++i)
            PlaceTop(EQP_ATTRIBUTES_CHILD_EFFECT_FIRST + static_cast<int32_t>(i), &m, true);
    }
};

}  // namespace Ui::Equipment

// Creates the panel, which ignores its create parameter.
int32_t EqpAttributeListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CAttributeListFrame::Proc(hdr, p1, p2);
}

// Needs an EqpAttributeParam as create parameter; without one the row logs an error and stays
// empty.
int32_t EqpAttributeRowProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CAttributeModifyFrame::Proc(hdr, p1, p2);
}

// Takes the same parameter as the attribute row, and its attribute must be one that
// EqpAttributeEffect knows for numbers to appear.
int32_t EqpAttributeEffectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CAttributeEffectFrame::Proc(hdr, p1, p2);
}
