/*
 * Builds the skill grids of the skills pages and the skill and trait point counters shown with
 * them. A grid is filled through AddSkill or AddTrait, which record the skill and create its entry
 * frame; Finish then sorts weapon skills, adds hand labels or equip slots, and asks for a new
 * layout. The flags gathered while adding choose between a plain column layout and a weapon layout
 * with one column per slot type. The counter listens to the skill and trait managers of the
 * controlled player and rewrites its number when either reports a change in points. Frame y grows
 * upward here, so y1 is the top edge and layouts count down from it.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSkill.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"

#include <algorithm>
#include <cmath>

namespace Ui {
namespace {

constexpr uint32_t ART_SKILL_POINTS = 356997;
constexpr uint32_t ART_TRAIT_POINTS = 356998;
constexpr uint32_t ICON_SHADER = 13;
constexpr uint32_t TEXT_POINTS = 49780;
constexpr uint32_t TEXT_SKILL_POINTS_LABEL = 49688;
constexpr uint32_t TEXT_TRAIT_POINTS_LABEL = 49689;
constexpr uint32_t TEXT_SKILL_POINTS_TIP = 49669;
constexpr uint32_t TEXT_TRAIT_POINTS_TIP = 49670;
constexpr uint32_t POINTS_TEXT_STYLE = 11;
constexpr uint32_t COLOR_HIGHLIGHTED = 0xFFFFFFFF;
constexpr uint32_t COLOR_DIM = 0xFF7F7F7F;

}  // namespace

//============================================================================
// Points icon
//============================================================================

void CPointsIcon::SetHighlighted(bool flag) {
    // Only the content is invalidated, because the highlight changes a shader parameter and not
    // the icon's size.
    m_flags = flag ? (m_flags | FLAG_HIGHLIGHTED) : (m_flags & ~FLAG_HIGHLIGHTED);
    FrameInvalidateContent(ThisFrame());
}

void CPointsIcon::SetLarge() {
    // The side grows from 40 to 50, so the native size has to be measured again as well as the
    // content redrawn.
    m_flags |= FLAG_LARGE;
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

void CPointsIcon::ShowTraitPoints() {
    m_flags |= FLAG_TRAIT_POINTS;
    FrameInvalidateContent(ThisFrame());
}

void CPointsIcon::BuildContent(const FrameBuildContentRec& content) const {
    // Shifts the art up by 3 units, or 4 when large, without changing its size; the frame itself
    // stays where it is.
    const float up = (m_flags & FLAG_LARGE) ? 4.0f : 3.0f;
    const RectF& r = content.content;
    const RectF rect = {r.x0, r.y0 + up, r.x1, r.y1 + up};
    // The first shader parameter carries the highlight state: 0.0 when highlighted, 0.8 when not.
    const float params[4] = {(m_flags & FLAG_HIGHLIGHTED) ? 0.0f : 0.8f, 0.0f, 0.0f, 0.0f};
    Skills::SkDrawArt(ThisFrame(), (m_flags & FLAG_TRAIT_POINTS) ? ART_TRAIT_POINTS : ART_SKILL_POINTS, 0,
                      ICON_SHADER, {64.0f, 64.0f}, rect, params);
}

void CPointsIcon::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            BuildContent(*content);
}

int32_t CPointsIcon::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize) {
        const float side = (m_flags & FLAG_LARGE) ? 50.0f : 40.0f;
        *query->nativeSize = {side, side};
    }
    return 0;
}

//============================================================================
// Points display
//============================================================================

void CSkillPoints::Create(const FrameParam* createParam) {
    (void)createParam;
    // The children come first and the managers next, because the closing Refresh writes PointsLeft
    // into the number child. The label starts with the skill points text; ShowTraitPoints swaps it
    // later.
    const FrameId self = ThisFrame();
    FrameMouseEnable(self, 0x17);
    Skills::SkCreateText(self, SKILL_POINTS_CHILD_NUMBER, nullptr, POINTS_TEXT_STYLE);
    FrameCreate(self, 0x30, SKILL_POINTS_CHILD_ICON, &CPointsIcon::Proc, nullptr);
    Skills::SkCreateText(self, SKILL_POINTS_CHILD_LABEL, TextEncodeId(TEXT_SKILL_POINTS_LABEL), POINTS_TEXT_STYLE);
    m_skillMgr = Skills::SkControlledSkillMgr();
    m_traitMgr = Skills::SkControlledTraitMgr();
    if (m_skillMgr)
        m_skillMgr->AddNotify(this);
    if (m_traitMgr)
        m_traitMgr->AddNotify(this);
    Refresh();
}

// Unregisters from whichever managers are still held, so neither keeps a pointer to this display.
// A manager that was destroyed earlier has already been cleared by its destroy callback.
void CSkillPoints::Teardown() {
    if (m_skillMgr)
        m_skillMgr->RemoveNotify(this);
    if (m_traitMgr)
        m_traitMgr->RemoveNotify(this);
    m_skillMgr = nullptr;
    m_traitMgr = nullptr;
}

// Picks the manager by the trait flag. A missing manager reads as 0 points, so the display also
// works without a controlled player.
uint32_t CSkillPoints::PointsLeft() const {
    if (m_flags & FLAG_TRAIT_POINTS)
        return m_traitMgr ? m_traitMgr->GetUnspentTraitPoints() : 0;
    return m_skillMgr ? m_skillMgr->GetSkillPoints() : 0;
}

// Rewrites both places that show the count. The tooltip has the number baked into its text, so it
// is rebuilt rather than updated.
void CSkillPoints::Refresh() {
    CtlTextSetText(FrameGetChild(ThisFrame(), SKILL_POINTS_CHILD_NUMBER),
                   TextEncodeIdArgs(TEXT_POINTS, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, PointsLeft())}));
    UpdateTooltip();
}

void CSkillPoints::UpdateTooltip() {
    const FrameId self = ThisFrame();
    Skills::SkDestroyChild(self, SKILL_POINTS_CHILD_TOOLTIP);
    // The tooltip stands in for the label: it is created only while the mouse is over and the
    // label is gone, as it is after SetLarge. Leaving the frame gets here too, with the old
    // tooltip already destroyed above.
    if (!m_mouseOver || FrameGetChild(self, SKILL_POINTS_CHILD_LABEL))
        return;
    const uint32_t text = (m_flags & FLAG_TRAIT_POINTS) ? TEXT_TRAIT_POINTS_TIP : TEXT_SKILL_POINTS_TIP;
    Skills::SkTextTooltip(self, SKILL_POINTS_CHILD_TOOLTIP,
                          TextEncodeIdArgs(text, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, PointsLeft())}));
}

// Keeps icon and number in step: white text with the highlighted icon, grey text with the dimmed
// one.
void CSkillPoints::SetHighlighted(bool flag) {
    if (CPointsIcon* icon = CPointsIcon::FromFrameId(FrameGetChild(ThisFrame(), SKILL_POINTS_CHILD_ICON)))
        icon->SetHighlighted(flag);
    const uint32_t color = flag ? COLOR_HIGHLIGHTED : COLOR_DIM;
    if (const FrameId number = FrameGetChild(ThisFrame(), SKILL_POINTS_CHILD_NUMBER))
        FrameSendMsg(number, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
}

void CSkillPoints::SetLarge() {
    if (const FrameId number = FrameGetChild(ThisFrame(), SKILL_POINTS_CHILD_NUMBER)) {
        CtlTextSetStyle(number, 7);
        FrameSendMsg(number, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x40u, nullptr);
    }
    if (CPointsIcon* icon = CPointsIcon::FromFrameId(FrameGetChild(ThisFrame(), SKILL_POINTS_CHILD_ICON)))
        icon->SetLarge();
    // Removing the label also enables the tooltip, since UpdateTooltip tests for this child.
    // Layout and NativeSize skip the missing label.
    Skills::SkDestroyChild(ThisFrame(), SKILL_POINTS_CHILD_LABEL);
}

// Can be called before or after SetLarge, as the label is changed only if it still exists. The
// flag is set before Refresh so that PointsLeft already reads the trait manager.
void CSkillPoints::ShowTraitPoints() {
    m_flags |= FLAG_TRAIT_POINTS;
    if (CPointsIcon* icon = CPointsIcon::FromFrameId(FrameGetChild(ThisFrame(), SKILL_POINTS_CHILD_ICON)))
        icon->ShowTraitPoints();
    if (const FrameId label = FrameGetChild(ThisFrame(), SKILL_POINTS_CHILD_LABEL))
        CtlTextSetText(label, TextEncodeId(TEXT_TRAIT_POINTS_LABEL));
    Refresh();
}

void CSkillPoints::OnSkillPointsChanged(CharClient::CSkillMgr* mgr, uint32_t points) {
    (void)points;
    // Both managers stay registered whichever count is shown, so a change in the hidden one merely
    // redraws the same number.
    if (mgr == m_skillMgr)
        Refresh();
}

// Drops the pointer while the manager can still be called. Afterwards PointsLeft returns 0 for it
// and Teardown leaves it alone.
void CSkillPoints::OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) {
    if (mgr != m_skillMgr)
        return;
    m_skillMgr->RemoveNotify(this);
    m_skillMgr = nullptr;
}

void CSkillPoints::OnTraitPointsChanged(CharClient::CTraitMgr* mgr, uint32_t previousUnspent) {
    (void)previousUnspent;
    if (mgr == m_traitMgr)
        Refresh();
}

// Does for the trait manager what OnSkillMgrDestroy does for the skill manager.
void CSkillPoints::OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) {
    if (mgr != m_traitMgr)
        return;
    m_traitMgr->RemoveNotify(this);
    m_traitMgr = nullptr;
}

void CSkillPoints::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
            // The state is stored before the tooltip update, which reads it to decide between
            // creating and just destroying.
            m_mouseOver = msg->inside != 0;
            UpdateTooltip();
        }
        return;
    }
    WidgetRouteChildAndLayout(this, msgId, p1);
}

// Lines up number, icon and label from the left, each centred vertically. The first two consume
// their width from the margins, which is what pushes the next child to the right; the label is
// last and needs no room after it.
void CSkillPoints::Layout(const FrameLayoutRec& rec) const {
    const FrameId self = ThisFrame();
    RectF m = rec.content;
    const uint32_t row = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
    Skills::SkPlace(FrameGetChild(self, SKILL_POINTS_CHILD_NUMBER), row | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &m);
    Skills::SkPlace(FrameGetChild(self, SKILL_POINTS_CHILD_ICON), row | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &m);
    Skills::SkPlace(FrameGetChild(self, SKILL_POINTS_CHILD_LABEL), row, &m);
}

int32_t CSkillPoints::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    float width = 0.0f, height = 0.0f;
    // Adds up the widths and keeps the greatest height, matching the single row made by Layout. A
    // missing child measures as zeros and adds nothing.
    for (int32_t code : {SKILL_POINTS_CHILD_NUMBER, SKILL_POINTS_CHILD_ICON, SKILL_POINTS_CHILD_LABEL}) {
        const Vec2 size = Skills::SkMeasure(FrameGetChild(self, code));
        width += size.x;
        height = std::max(height, size.y);
    }
    query->nativeSize->x = width;
    query->nativeSize->y += height;
    return 0;
}

namespace Skills {
namespace {

constexpr float ICON_HEIGHT = 60.0f;
constexpr float GAP = 10.0f;
// One icon row plus the gap below it, 60 + 10. The size calculations use ICON_HEIGHT and GAP
// separately, so the three values must change together.
constexpr float ROW_STEP = 70.0f;
constexpr float NATIVE_EXTRA = 29.0f;
constexpr uint32_t TEXT_TWO_HANDED = 16940;
constexpr uint32_t TEXT_MAIN_HAND = 16871;
constexpr uint32_t TEXT_OFF_HAND = 16876;
constexpr uint32_t ART_TITLE = 354957;
constexpr uint32_t ART_EQUIP_ARROW = 356995;
constexpr uint32_t TITLE_TEXT_STYLE = 5;
constexpr float TITLE_HEIGHT = 27.0f;

// Orders records by the address of their skill definition. This order serves lookup only and has
// no bearing on what is displayed.
bool ByDef(const SkillRecord& a, const Content::CSkillDef* key) {
    return a.skillDef < key;
}

CSkillFrame* EntryObject(FrameId frame) {
    return CSkillFrame::FromFrameId(frame);
}

}  // namespace

// Maps a palette slot type to a skillbar slot. Types 3 to 7 become slots 5 to 9, while heal,
// standard and elite give 0, 1 and 4. Anything else, such as trait type 20, has no slot.
uint32_t SkGridSkillbarSlot(uint32_t slotType) {
    switch (slotType) {
        case SKILL_SLOT_TYPE_ELITE: return 4;
        case SKILL_SLOT_TYPE_HEAL: return 0;
        case 3: return 5;
        case 4: return 6;
        case 5: return 7;
        case 6: return 8;
        case 7: return 9;
        case SKILL_SLOT_TYPE_STANDARD: return 1;
        default: return Skillbar::SKILLBAR_SLOT_NONE;
    }
}

// True when a belongs after b: by slot type, then profession state, then the grid's own weapon
// type ahead of others, then weapon type. With grid type 5, a of type 2 and b of type 5, b is the
// own weapon, so a goes after it although 2 is less than 5. Equal records give false, as a sort
// comparison requires.
bool SkGridSortsAfter(const SkillRecord& a, const SkillRecord& b, uint32_t gridWeaponType) {
    if (a.slotType != b.slotType)
        return a.slotType > b.slotType;
    if (a.professionState != b.professionState)
        return a.professionState > b.professionState;
    const bool aOwn = a.weaponType == gridWeaponType, bOwn = b.weaponType == gridWeaponType;
    if (aOwn != bOwn)
        return bOwn;
    return a.weaponType > b.weaponType;
}

void CSkillGrid::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), 0x30, SKILL_GRID_CHILD_TITLE, &CGridTitle::Proc, nullptr);
}

// Binary search, valid because Insert keeps m_skills sorted by ByDef. The returned pointer goes
// into that array, so don't hold it across another Insert.
const SkillRecord* CSkillGrid::Find(const Content::CSkillDef* skillDef) const {
    const SkillRecord* it = std::lower_bound(m_skills.begin(), m_skills.end(), skillDef, ByDef);
    return it != m_skills.end() && it->skillDef == skillDef ? it : nullptr;
}

FrameId CSkillGrid::GetEntry(const Content::CSkillDef* skillDef) const {
    const SkillRecord* record = Find(skillDef);
    return record ? FrameGetChild(ThisFrame(), record->childCode) : 0;
}

// Refuses a null or already present skill, which keeps one entry per skill. Otherwise the record
// goes into two lists: m_skills in lookup order and m_display in the order of adding, until Finish
// sorts it.
bool CSkillGrid::Insert(const SkillRecord& record) {
    ASSERTMSG(record.skillDef, "skillDef");
    ASSERTMSG(!Find(record.skillDef), "!m_skills.Find(skillDef)");
    if (!record.skillDef || Find(record.skillDef))
        return false;
    const SkillRecord* at = std::lower_bound(m_skills.begin(), m_skills.end(), record.skillDef, ByDef);
    m_skills.InsertAt(record, static_cast<uint32_t>(at - m_skills.begin()));
    m_display.Add(record);
    return true;
}

FrameId CSkillGrid::CreateEntry(const SkillRecord& record) {
    const FrameId entry = FrameCreate(ThisFrame(), 0x30, record.childCode, SkSkillProc, nullptr);
    ASSERTMSG(entry, "frameId");
    return entry;
}

void CSkillGrid::AddSkill(uint32_t slotType, uint32_t weaponType, uint32_t professionState,
                          const Content::CSkillDef* skillDef, uint32_t cost) {
    // Child codes run 257, 258 and so on, taken from the display count before this record is
    // added. They stay unique because every successful Insert adds one record to that list.
    SkillRecord record = {static_cast<int32_t>(256 + m_display.Count() + 1), professionState, skillDef, slotType,
                          weaponType};
    // Inserting before the frame is created means that a rejected duplicate leaves no frame behind
    // and no flags set.
    if (!Insert(record))
        return;
    const uint32_t slot = SkGridSkillbarSlot(slotType);
    // Slots 0 to 4 and skills without a slot switch the whole grid to the column layout. The
    // weapon layout remains only if all skills map to slots 5 to 9.
    if (slot <= 4 || slot == Skillbar::SKILLBAR_SLOT_NONE)
        m_flags |= FLAG_COLUMN_LAYOUT;
    // The range test comes first because SKILL_WEAPON_TYPE_NONE and above are not weapon types to
    // look up. A two-handed weapon sets its own flag instead of the hand flags, even for slot
    // types 3 and 6.
    if (weaponType < SKILL_WEAPON_TYPE_NONE && ConstItem::WeaponTypeIsTwoHanded(weaponType))
        m_flags |= FLAG_TWO_HANDED;
    else if (slotType == SKILL_SLOT_TYPE_MAIN1)
        m_flags |= FLAG_MAIN1;
    else if (slotType == SKILL_SLOT_TYPE_OFFHAND1)
        m_flags |= FLAG_OFFHAND1;
    if (CSkillFrame* entry = EntryObject(CreateEntry(record)))
        entry->SetSkill(skillDef, slot, weaponType, cost);
}

// A trait is recorded under the skill of its buff, so Find, GetEntry and SetSkillHighlight reach
// it by that skill definition. Without a buff or skill nothing is added.
void CSkillGrid::AddTrait(const Content::CTraitDef* traitDef, uint32_t cost) {
    const Content::CTraitBuff* buff = traitDef ? traitDef->GetTraitBuff() : nullptr;
    ASSERTMSG(buff, "traitDef->GetTraitBuff()");
    const auto* skill = buff ? Content::ContentDefCast<Content::CSkillDef>(buff->GetSkill()) : nullptr;
    SkillRecord record = {static_cast<int32_t>(256 + m_display.Count() + 1), SKILL_PROFESSION_STATE_NONE, skill,
                          SKILL_SLOT_TYPE_TRAIT, SKILL_WEAPON_TYPE_NONE};
    if (!skill || !Insert(record))
        return;
    m_flags |= FLAG_TRAIT | FLAG_COLUMN_LAYOUT;
    if (CSkillFrame* entry = EntryObject(CreateEntry(record)))
        entry->SetTrait(traitDef, cost);
}

// Meant to run once, after the last AddSkill or AddTrait, since order, labels and equip slots are
// derived from the records and flags present now. An empty grid gets none of these.
void CSkillGrid::Finish() {
    if (!m_display.Count())
        return;
    const FrameId self = ThisFrame();
    if (!(m_flags & FLAG_COLUMN_LAYOUT)) {
        // Read before sorting, while index 0 is still the first skill added; its weapon type
        // counts as the grid's own. The lambda swaps its arguments to turn "sorts after" into
        // "sorts before", and the stable sort keeps ties in the order of adding.
        const uint32_t first = m_display[0].weaponType;
        std::stable_sort(m_display.begin(), m_display.end(), [first](const SkillRecord& a, const SkillRecord& b) {
            return SkGridSortsAfter(b, a, first);
        });
    }
    // Read again after the sort, so trays go to records whose weapon type differs from that of the
    // record now leading the grid.
    const uint32_t own = m_display[0].weaponType;
    for (const SkillRecord& record : m_display)
        if (record.weaponType != own)
            if (CSkillFrame* entry = EntryObject(FrameGetChild(self, record.childCode)))
                entry->SetThiefTray();
    uint32_t hand = 0, offHand = 0;
    // The first label covers the two-handed, main hand or lone off-hand case. A second label
    // exists only when main hand and off-hand skills share the grid.
    if (m_flags & FLAG_TWO_HANDED) {
        hand = TEXT_TWO_HANDED;
    } else if (m_flags & FLAG_MAIN1) {
        hand = TEXT_MAIN_HAND;
        if (m_flags & FLAG_OFFHAND1)
            offHand = TEXT_OFF_HAND;
    } else if (m_flags & FLAG_OFFHAND1) {
        hand = TEXT_OFF_HAND;
    }
    Skills::SkCreateText(self, SKILL_GRID_CHILD_HAND_LABEL, hand ? TextEncodeId(hand) : nullptr, 0);
    if (offHand)
        Skills::SkCreateText(self, SKILL_GRID_CHILD_OFFHAND_LABEL, TextEncodeId(offHand), 0);
    if (m_flags & FLAG_COLUMN_LAYOUT) {
        FrameCreate(self, 0x30, SKILL_GRID_CHILD_EQUIP_SLOTS, &CSkillGridEquipSlots::Proc, nullptr);
        // All equip slots follow the type of the first record, so a column grid is expected to
        // hold one slot type.
        if (auto* slots = CSkillGridEquipSlots::FromChild(&self, SKILL_GRID_CHILD_EQUIP_SLOTS))
            slots->SetSlotType(m_display[0].slotType);
    }
    FrameInvalidateLayout(self);
    FrameInvalidateNativeSize(self);
}

void CSkillGrid::SetSkillHighlight(const Content::CSkillDef* skillDef, bool flag) {
    ASSERTMSG(skillDef, "skillDef");
    const SkillRecord* record = skillDef ? Find(skillDef) : nullptr;
    ASSERTMSG(record, "skillData");
    if (CSkillFrame* entry = record ? EntryObject(FrameGetChild(ThisFrame(), record->childCode)) : nullptr)
        entry->SetHighlighted(flag);
}

void CSkillGrid::SetColumns(uint32_t columns) {
    ASSERTMSG(columns, "columns");
    // LayoutColumns and NativeSize divide by this count. Zero is refused here, and an unset value
    // is read there as 1.
    if (!columns)
        return;
    m_columns = columns;
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CSkillGrid::SetTitle(const wchar* codedText) {
    ASSERTMSG(codedText, "title");
    if (CGridTitle* title = codedText ? CGridTitle::FromFrameId(FrameGetChild(ThisFrame(), SKILL_GRID_CHILD_TITLE)) : nullptr)
        title->SetText(codedText);
}

// Scales the native size to a height of 60 and keeps its proportions, so 128 by 64 becomes 120 by
// 60. The entry itself is measured if it has no icon child, and a native height of 0 gives a 60 by
// 60 square instead of a division by zero.
Vec2 CSkillGrid::IconSize(FrameId entry) const {
    const FrameId icon = FrameGetChild(entry, SKILL_FRAME_CHILD_ICON);
    const Vec2 native = SkMeasure(icon ? icon : entry);
    return {native.y > 0.0f ? native.x / native.y * ICON_HEIGHT : ICON_HEIGHT, ICON_HEIGHT};
}

void CSkillGrid::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    WidgetRouteChildAndLayout(this, msgId, p1);
}

void CSkillGrid::Layout(const FrameLayoutRec& rec) const {
    RectF m = rec.content;
    // Placing the title consumes its height, so both layouts start below it, 15 to the right and 4
    // further down.
    SkPlace(FrameGetChild(ThisFrame(), SKILL_GRID_CHILD_TITLE),
            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m);
    SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 15.0f);
    SkMove(FRAME_MARGINS_PLACE_TOP, &m, 4.0f);
    if (m_flags & FLAG_COLUMN_LAYOUT)
        LayoutColumns(m);
    else
        LayoutWeapons(m);
}

// Fills rows from left to right beside the equip slots. The margins are a copy, so consuming the
// slots' width here doesn't reach the caller.
void CSkillGrid::LayoutColumns(RectF m) const {
    const FrameId self = ThisFrame();
    const FrameId slots = FrameGetChild(self, SKILL_GRID_CHILD_EQUIP_SLOTS);
    const Vec2 slotsSize = SkMeasure(slots);
    SkPlace(slots, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &m,
            &slotsSize);
    const uint32_t count = m_display.Count();
    const uint32_t columns = m_columns ? m_columns : 1;
    // Must precede the row maths: with no rows, the unsigned rows - 1 would wrap to a huge value.
    if (!count)
        return;
    // Rounds up to whole rows. Five skills in two columns give 3 rows and a block of 3 * 60 + 2 *
    // 10 + 5 = 205. Beside three equip slots of height 284, the top moves down by (284 - 205) / 2
    // = 39.5 to centre the block.
    const uint32_t rows = (count + columns - 1) / columns;
    const float block = rows * ICON_HEIGHT + (rows - 1) * GAP + 5.0f;
    float top = m.y1;
    if (block < slotsSize.y)
        top -= (slotsSize.y - block) / 2.0f;
    const float rowLeft = m.x0;
    float left = rowLeft;
    for (uint32_t i = 0; i < count; ++i) {
        const FrameId entry = FrameGetChild(self, m_display[i].childCode);
        const Vec2 size = IconSize(entry);
        if (entry)
            FrameSetPlacement(entry, {left, top - size.y}, size);
        // Advances even when the entry is missing, so the others keep their cells.
        left += size.x + GAP;
        if ((i + 1) % columns == 0) {
            left = rowLeft;
            top -= ROW_STEP;
        }
    }
}

// Makes one column per run of equal slot types, which relies on Finish having sorted the records
// so that equal types are adjacent.
void CSkillGrid::LayoutWeapons(RectF m) const {
    const FrameId self = ThisFrame();
    const float startTop = m.y1;
    const uint32_t topLeft = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
    SkPlace(FrameGetChild(self, SKILL_GRID_CHILD_HAND_LABEL), topLeft, &m);
    SkMove(FRAME_MARGINS_PLACE_TOP, &m, 4.0f);
    float widest = 0.0f;
    for (uint32_t i = 0; i < m_display.Count();) {
        const uint32_t slotType = m_display[i].slotType;
        // The first off-hand column starts a new group: back to the full height, 35 further right,
        // under its own label. It is skipped for i of 0, where the first label already says
        // off-hand, and for two-handed weapons, whose columns simply continue.
        if (slotType == SKILL_SLOT_TYPE_OFFHAND1 && i > 0 &&
            !(m_display[i].weaponType < SKILL_WEAPON_TYPE_NONE &&
              ConstItem::WeaponTypeIsTwoHanded(m_display[i].weaponType))) {
            m.y1 = startTop;
            SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 35.0f);
            SkPlace(FrameGetChild(self, SKILL_GRID_CHILD_OFFHAND_LABEL), topLeft, &m);
            SkMove(FRAME_MARGINS_PLACE_TOP, &m, 4.0f);
        }
        const float columnTop = m.y1;
        bool first = true;
        for (; i < m_display.Count() && m_display[i].slotType == slotType; ++i) {
            const FrameId entry = FrameGetChild(self, m_display[i].childCode);
            const CSkillFrame* object = EntryObject(entry);
            if (object && object->IsThiefTray()) {
                const Vec2 size = SkMeasure(entry);
                // The first tray of a column is raised so that its middle lines up with a normal
                // icon. At height 80, d is 10, the tray spans from 10 above the column top to 70
                // below it, and its centre sits at 30, half of an icon's 60.
                const float d = first ? (size.y - ICON_HEIGHT) / 2.0f : 0.0f;
                FrameSetPlacement(entry, {m.x0 - 10.0f, m.y1 - (size.y - d)}, size);
                m.y1 -= size.y - d + GAP;
            } else {
                const Vec2 size = IconSize(entry);
                if (entry)
                    FrameSetPlacement(entry, {m.x0, m.y1 - ICON_HEIGHT}, size);
                widest = std::max(widest, size.x);
                m.y1 -= ROW_STEP;
            }
            first = false;
        }
        // Returns to the top for the next column. The step uses the widest icon seen so far in any
        // column; trays don't count towards it.
        m.y1 = columnTop;
        m.x0 += widest + GAP;
    }
}

int32_t CSkillGrid::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    // The title is measured against the available width because it reports that whole width as its
    // own.
    const Vec2 title = SkMeasure(FrameGetChild(self, SKILL_GRID_CHILD_TITLE), {query->availableWidth, 0.0f});
    const uint32_t count = m_display.Count();
    if (m_flags & FLAG_COLUMN_LAYOUT) {
        const uint32_t columns = m_columns ? m_columns : 1;
        const uint32_t rows = count ? (count + columns - 1) / columns : 0;
        const float w = count ? IconSize(FrameGetChild(self, m_display[0].childCode)).x : 0.0f;
        const float width = std::max(title.x, columns * w + (columns - 1) * GAP);
        // Without rows the gap term is forced to 0, again because of the unsigned subtraction.
        // Five standard skills in two columns need 27 + 4 + 180 + 20 = 231, but the three equip
        // slots need 284, so the result is 284 + 29 = 313.
        float height = title.y + 4.0f + rows * ICON_HEIGHT + (rows ? (rows - 1) * GAP : 0.0f);
        height = std::max(height, SkMeasure(FrameGetChild(self, SKILL_GRID_CHILD_EQUIP_SLOTS)).y) + NATIVE_EXTRA;
        *query->nativeSize = {width, height};
        return 0;
    }
    float width = 0.0f, tallest = 0.0f;
    // Walks the same runs of slot types as LayoutWeapons. Widths add up and the tallest column
    // sets the height; a column with one normal icon gives 27 + 4 + 70 + 4 + 29 = 134.
    for (uint32_t i = 0; i < count;) {
        const uint32_t slotType = m_display[i].slotType;
        float columnWidth = 0.0f, columnHeight = 0.0f;
        for (; i < count && m_display[i].slotType == slotType; ++i) {
            const FrameId entry = FrameGetChild(self, m_display[i].childCode);
            const Vec2 native = SkMeasure(entry);
            columnWidth = std::max(columnWidth, native.y > 0.0f ? native.x / native.y * ICON_HEIGHT : 0.0f);
            const CSkillFrame* object = EntryObject(entry);
            columnHeight += (object && object->IsThiefTray() ? native.y : ICON_HEIGHT) + GAP;
        }
        width += columnWidth + GAP;
        tallest = std::max(tallest, columnHeight);
    }
    *query->nativeSize = {width + 35.0f, title.y + 4.0f + tallest + 4.0f + NATIVE_EXTRA};
    return 0;
}

//============================================================================
// Title and equip slots
//============================================================================

void CGridTitle::Create(const FrameParam* createParam) {
    (void)createParam;
    Skills::SkCreateText(ThisFrame(), 0, nullptr, TITLE_TEXT_STYLE);
}

void CGridTitle::SetText(const wchar* codedText) {
    CtlTextSetText(FrameGetChild(ThisFrame(), 0), codedText);
}

void CGridTitle::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            SkDrawArt(ThisFrame(), ART_TITLE, 0, 1, {512.0f, 32.0f}, content->content);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 15.0f);
            SkPlace(FrameGetChild(ThisFrame(), 0), FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &m);
        }
    }
}

// Takes all the width on offer, so the title art spans the grid, at a fixed height of 27.
int32_t CGridTitle::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, TITLE_HEIGHT};
    return 0;
}

// Works once per frame: child 0 marks it as filled, and a second call returns early. The standard
// type shows skillbar slots 1, 2 and 3 as children 0, 1 and 2; other types get a single child.
void CSkillGridEquipSlots::SetSlotType(uint32_t slotType) {
    const FrameId self = ThisFrame();
    ASSERTMSG(!FrameGetChild(self, 0), "!GetChildFrame(CHILD_SLOT_1)");
    if (FrameGetChild(self, 0))
        return;
    const uint32_t first = slotType == SKILL_SLOT_TYPE_ELITE      ? 4u
                           : slotType == SKILL_SLOT_TYPE_HEAL     ? 0u
                           : slotType == SKILL_SLOT_TYPE_STANDARD ? 1u
                                                                  : 255u;
    CharClient::CCharacter* character = SkControlledCharacter();
    const auto make = [&](int32_t code, uint32_t slot) {
        const FrameId frame = FrameCreate(self, 0x230, code, &Skillbar::CSkillbarSlotFrame::Proc, nullptr);
        if (!frame)
            return;
        // The cast to the interface is made before the pointer becomes an untyped message
        // parameter, as converting to a base class may change the address.
        FrameSendMsg(frame, Skillbar::SKILLBAR_SLOT_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(character),
                     nullptr);
        FrameSendMsg(frame, Skillbar::SKILLBAR_SLOT_MSG_SET_SLOT, slot, nullptr);
    };
    make(0, first);
    if (slotType == SKILL_SLOT_TYPE_STANDARD) {
        make(1, 2);
        make(2, 3);
    }
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// Width of a slot at icon height, taken from child 0 and used for all slots. It falls back to 60
// until that child has a native height.
float CSkillGridEquipSlots::SlotWidth() const {
    const Vec2 native = SkMeasure(FrameGetChild(ThisFrame(), 0));
    return native.y > 0.0f ? native.x / native.y * ICON_HEIGHT : ICON_HEIGHT;
}

void CSkillGridEquipSlots::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>()) {
            const RectF& r = content->content;
            // Centres the 32 unit arrow in the space to the right of the slots. With slots 60 wide
            // in a frame 120 wide, it starts at 60 + (120 - 60 - 32) / 2 = 74.
            const float x = r.x0 + SlotWidth() + (r.x1 - r.x0 - SlotWidth() - 32.0f) / 2.0f;
            const float y = (r.y0 + r.y1 - 32.0f) / 2.0f;
            SkDrawArt(self, ART_EQUIP_ARROW, 0, 1, {32.0f, 32.0f}, {x, y, x + 32.0f, y + 32.0f});
        }
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            const Vec2 size = {SlotWidth(), ICON_HEIGHT};
            for (int32_t code = 0; code < 3; ++code) {
                const FrameId slot = FrameGetChild(self, code);
                if (!slot)
                    continue;
                // Every slot takes 25 of space above it plus 60 of its own height. NativeSize
                // relies on this step of 85, so keep the two in line.
                SkMove(FRAME_MARGINS_PLACE_TOP, &m, 25.0f);
                SkPlace(slot, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                        &m, &size);
            }
        }
    }
}

int32_t CSkillGridEquipSlots::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Covers one slot at 85 with 29 left below. Each further slot adds 85, so three need 284.
    // Twice the slot width leaves room for the arrow.
    float height = 114.0f;
    for (int32_t code : {1, 2})
        if (FrameGetChild(ThisFrame(), code))
            height += 85.0f;
    *query->nativeSize = {2.0f * SlotWidth(), height};
    return 0;
}

}  // namespace Skills
}  // namespace Ui

// The procs from here on are global entry points that pass messages unchanged to the widget
// classes inside the namespaces.
int32_t SkPointsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CSkillPoints::Proc(hdr, p1, p2);
}

int32_t SkPointsIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CPointsIcon::Proc(hdr, p1, p2);
}

int32_t SkGridProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Skills::CSkillGrid::Proc(hdr, p1, p2);
}
