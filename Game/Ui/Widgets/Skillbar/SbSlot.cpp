/*
 * Runs one slot of the skill bar, turning a character's slot state into a skill picture,
 * countdown, selection button, tooltip and flyout. SetCharacter and SetSkillbarSlot supply the two
 * inputs. Notifications mark the availability as stale, rebuild the tooltip or start a flip; the
 * advance message then settles the button and calls Refresh, which polls the character's skill bar
 * and pushes the picture state. Clicks travel the other way, to skill activation, chat links or
 * the flyout, whose choice becomes a request to the skill manager. Bits in m_flags record each
 * registration so that it can be undone exactly once.
 */
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Ui/Controls/CtlChatLink.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/CfgTable.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Skillbar/SbButtonArt.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Services/File3/FileArchive.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Skillbar/Skillbar.h"

#include <cmath>

namespace Ui {
namespace Skillbar {
namespace {

// OnMouseDown compares the modifiers for equality, not bit by bit, so a click with both keys held
// (2 | 4 = 6) matches neither value.
constexpr uint32_t MODIFIER_CTRL = 2;
constexpr uint32_t MODIFIER_SHIFT = 4;
// Skills the order lockout does not hold back (flag bits 5 and 17).
constexpr uint32_t SKILL_FLAG_NO_LOCKOUT = (1u << 5) | (1u << 17);
constexpr uint32_t BUTTON_LEFT = 0;
constexpr uint32_t BUTTON_RIGHT = 2;
// Slots 12 to 15 show as locked whenever they hold no skill, and slot 12 is also the one that
// carries the warrior stage; both uses are in Refresh.
constexpr uint32_t SLOT_PROFESSION_FIRST = 12;
constexpr uint32_t SLOT_PROFESSION_LAST = 15;
constexpr uint32_t SLOT_WEAPON_FIRST = 5;
constexpr uint32_t SLOT_WEAPON_LAST = 9;
// An upper bound only: the test in OnMouseDown has no lower one, so slots 0 to 4 pass as well as
// the weapon slots 5 to 9.
constexpr uint32_t SLOT_AUTO_ATTACK_LAST = 9;
// This is the entry of slot 1 in ANCHORS. The button's own point, 39, is not in that table, so
// each place that updates point 38 has to treat 39 separately.
constexpr uint32_t ANCHOR_UTILITY_1 = 38;
constexpr uint32_t ANCHOR_UTILITY_1_BUTTON = 39;
// The configuration values of the unlock levels of slots 0 to 4.
constexpr uint32_t UNLOCK_LEVEL_CONFIG[5] = {132, 133, 134, 135, 131};
// The whole-seconds countdown starts here.
constexpr uint32_t COUNTDOWN_WHOLE_MS = 5000;

// Indexed by slot, with 0 for a slot that has no anchor point. The order is that of the slots, not
// of the bar: bar index 0 is slot 5, which has point 32.
constexpr uint32_t ANCHORS[SKILLBAR_SLOT_NONE] = {37, 38, 40, 41, 42, 32, 33, 34, 35, 36, 48, 54, 44, 45, 46, 47, 0};
// Indexed by slot as well; 0 means no key binding, as for slots 10, 11 and 16. The ids do not rise
// with the slot (slot 0 has 186, slot 4 has 185), so they cannot be computed from it.
constexpr uint32_t SLOT_KEYS[SKILLBAR_SLOT_NONE] = {186, 196, 197, 198, 185, 187, 188, 189,
                                                190, 191, 0,   0,   192, 193, 194, 195, 0};

// The inventory gets this name on registering and again on unregistering, so all those calls must
// share the one constant.
constexpr const wchar* INVENTORY_LISTENER = u"..\\..\\..\\Game\\Ui\\Widgets\\Skillbar\\SbSlot.cpp";
constexpr uint32_t SKILL_TYPE_NO_AVAILABILITY = 11;

bool IsWeaponSlot(uint32_t slot) {
    return slot >= SLOT_WEAPON_FIRST && slot <= SLOT_WEAPON_LAST;
}

// The selection button's three pictures: 64 x 16 art shown whole.
void SetSelectButtonArt(FrameId button) {
    SkillbarSetButtonArt(button, SKILLBAR_SELECT_BUTTON_ART, {64.0f, 16.0f}, {0.0f, 0.0f, 64.0f, 16.0f});
}

// The selection button across the slot's width at its native proportions,
// a quarter of it inside the slot's top edge.
RectF SelectButtonRect(FrameId button, const RectF& content) {
    const float side = content.x1 - content.x0;
    const Vec2 native = FrameMeasureNativeSize(button, {side, side});
    // A native width of 0 gives a height of 0 instead of a division by zero. With a native size of
    // 64 x 16 and a slot 52 wide, the height is 52 * 16 / 64 = 13.
    const float height = native.x > 0.0f ? side * native.y / native.x : 0.0f;
    // For a height of 13 the button starts 3.25 before y1 and ends 9.75 beyond it, so most of it
    // lies outside the content rectangle.
    const float y0 = content.y1 - height / 4.0f;
    return {content.x0, y0, content.x1, y0 + height};
}

}  // namespace

// Takes the key from ConstCharSkillbarSlotKey, not the slot number, and returns a text id. An
// unlisted type is logged and gives 0, on which OpenFlyout leaves the title unset.
uint32_t SkillbarFlyoutTitle(uint32_t slotType) {
    switch (slotType) {
        case 0:
            return 47459;
        case 2:
            return 47755;
        case 3:
        case 4:
        case 5:
            return 48709;
        case 6:
        case 7:
            return 48849;
        case 14:
            return 49299;
        default:
            LogPrintf(LOG_ERROR, "Ui: no flyout title for slot type %u (No valid case for switch variable 'slotType')",
                      slotType);
            return 0;
    }
}

// The order of the tests decides the result: ground targeted skills pass first, then the foe test,
// then the unlimited range, and last the distance. A foe skill with a maximum range of 0 therefore
// still fails without a suitable target, while any other skill with that range passes with no
// target at all.
bool SkillbarSkillInRange(const Content::CSkillDef* skill, Agent::IAgent* source, Agent::IAgent* target,
                          const CharClient::ICharacter* controlled) {
    const Content::CSkillAbility* ability = skill ? skill->GetSkillAbility() : nullptr;
    // Missing data counts as in range, so Refresh does not mark a slot out of range when its reach
    // cannot be judged.
    if (!ability || !source) {
        LogPrintf(LOG_ERROR, "Ui: the range test needs an ability and its source (skillDef, sourceAgent)");
        return true;
    }
    const uint32_t flags = skill->GetFlags();
    if (flags & CharClient::CHAR_SKILL_FLAG_GROUND_TARGETED)
        return true;
    // The attitude is asked from the controlled character, not from the source. Without a
    // controlled character this test is skipped and the range alone decides.
    if ((flags & CharClient::CHAR_SKILL_FLAG_NEEDS_FOE) && controlled) {
        const uint32_t attitude = target ? controlled->GetAttitudeTowardAgent(target) : 0;
        if (!target || (attitude != 1 && attitude != 2))
            return false;
    }
    const float minRange = ability->m_Range[0], maxRange = ability->m_Range[1];
    // A maximum of 0 stands for no limit, and the minimum is then not looked at either.
    if (maxRange == 0.0f)
        return true;
    if (!target)
        return false;
    Point3f from, to;
    source->GetPosition(&from);
    target->GetPosition(&to);
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float r = target->GetRadius();
    // The target's radius helps in both directions: its near edge is held against the maximum and
    // its far edge against the minimum. With a range of 100 to 120 and a radius of 20, a distance
    // of 130 passes (110 and 150), 145 is too far (125) and 70 is too near (90).
    return !(d - r > maxRange || d + r < minRange);
}

// UnlockLevel relies on this as the bounds check for the five entries of UNLOCK_LEVEL_CONFIG, so
// the two must change together. SKILLBAR_SLOT_NONE fails the test.
bool SkillbarSlotIsUtilityKind(uint32_t slot) {
    return slot <= 4;
}

// Gives 0 for SKILLBAR_SLOT_NONE and beyond, the same value as for a slot without a point, so
// PublishesAnchor needs no other test for it.
uint32_t SkillbarSlotAnchorPoint(uint32_t slot) {
    return slot < SKILLBAR_SLOT_NONE ? ANCHORS[slot] : 0;
}

uint32_t SkillbarSlotKeyId(uint32_t slot) {
    return slot < SKILLBAR_SLOT_NONE ? SLOT_KEYS[slot] : 0;
}

// The bar begins with the weapon skills but the slot numbers begin with the utility kinds, so the
// two halves swap: bar index 0 gives slot 5, index 4 slot 9, index 5 slot 0 and index 9 slot 4.
// Should execution go on after the assertion, a bad index still yields SKILLBAR_SLOT_NONE.
uint32_t SkillbarSlotFromBarIndex(uint32_t index) {
    ASSERTMSG(index < SKILLBAR_BAR_INDICES, "No valid case for switch variable 'skillbarKeyIndex'");
    if (index >= SKILLBAR_BAR_INDICES)
        return SKILLBAR_SLOT_NONE;
    return index < 5 ? index + 5 : index - 5;
}

// Whole seconds are cut off while tenths are rounded: 12700 gives "12", 5999 and 5000 both give
// "5", 4999 gives "5.0" and 4940 gives "4.9".
void SkillbarFormatCountdown(uint32_t remainingMs, wchar out[32]) {
    if (remainingMs >= COUNTDOWN_WHOLE_MS)
        StrPrintf(out, 32, u"%i", static_cast<int>(remainingMs / 1000));
    else
        StrPrintf(out, 32, u"%.1f", static_cast<double>(static_cast<float>(remainingMs) / 1000.0f));
}

uint32_t SkillbarSlotInputIcon(uint32_t slot, bool gamepadIcons) {
    if (gamepadIcons) {
        // Slots 1 and 8, 2 and 5, and 3 and 6 share a picture. A slot without a case, such as 7 or
        // 9, gets 21, the same fallback as in the keyboard branch.
        switch (slot) {
            case 0:
                return 22;
            case 1:
            case 8:
                return 23;
            case 2:
            case 5:
                return 25;
            case 3:
            case 6:
                return 26;
            case 4:
                return 24;
            default:
                return 21;
        }
    }
    const uint32_t keyId = SkillbarSlotKeyId(slot);
    uint32_t index = 0, osKey = 0;
    // Goes through the keys bound to the slot until one has a picture: key code 51 gives 7 + 3 =
    // 10 and 33 gives 17 + 1 = 18. A key outside both ranges is passed over in favour of the next
    // binding, and a slot with key id 0 skips the loop.
    while (keyId && FrameKeyGetOsKey(keyId, &index, &osKey)) {
        if (osKey >= 32 && osKey <= 35)
            return 17 + (osKey - 32);
        if (osKey >= 48 && osKey <= 57)
            return 7 + (osKey - 48);
    }
    return 21;
}

void CSkillbarSlotFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // The styles exclude each other because a selection-only slot works entirely through its
    // selection button, and downed and spirit walk bars are created without one.
    ASSERTMSG(!(FrameTestStyles(id, SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR | SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR) &&
                FrameTestStyles(id, SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY)),
              "!(FrameTestStyles(ThisFrame(), SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR | "
              "SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR) && FrameTestStyles(ThisFrame(), "
              "SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY))");
    const FrameId image =
        CreateChild<SkillImage::CSkillImage>(id, 0xb0, SKILLBAR_SLOT_CHILD_IMAGE, FrameParam(),
                                             static_cast<ISkillImageNotify*>(this));
    // Image, button and countdown take the z orders 0, 1 and 2. They need distinct ones because
    // they overlap: Layout puts the countdown over the middle of the image and lets the button
    // reach into its edge.
    FrameSetZOrder(image, 0);
    const FrameId countdown = FrameCreate(id, 0x90, SKILLBAR_SLOT_CHILD_COUNTDOWN, CtlTextProc, nullptr);
    CtlTextSetStyle(countdown, SKILLBAR_COUNTDOWN_TEXT_STYLE);
    FrameShow(countdown, false);
    FrameSetZOrder(countdown, 2);
    // Downed and spirit walk bars have no selection button, so code that looks up this child must
    // cope with its absence.
    if (!FrameTestStyles(id, SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR | SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR)) {
        const FrameId button = FrameCreate(id, 0x830, SKILLBAR_SLOT_CHILD_SELECT_BUTTON, CtlBtnIconProc, nullptr);
        SetSelectButtonArt(button);
        FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(SKILLBAR_SELECT_BUTTON_TEXT), nullptr);
        wchar cursor[FILE_ID_PATH_CHARS] = {};
        if (FileMakeIdPath(SKILLBAR_SELECT_BUTTON_CURSOR, cursor))
            FrameSetCursorFile(button, cursor, 0, 0);
        // Starts disabled; UpdateAvailability enables it once a character and slot with something
        // to choose are known.
        FrameEnable(button, false);
        FrameSetZOrder(button, 1);
    }
    // Refresh and the delayed availability update both hang on this message; without it a change
    // that only sets the dirty flag would never reach the screen.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    PrefRegisterNotify(this);
    m_flags |= FLAG_PREF_REGD;
}

void CSkillbarSlotFrame::Teardown() {
    // The anchor id is derived from m_skillbarSlot and the frame's styles, so the point is
    // withdrawn while both can still be read.
    if (PublishesAnchor())
        AnchorPointSetFlags(SkillbarSlotAnchorPoint(m_skillbarSlot), 0);
    Unregister();
    if (m_flags & FLAG_PREF_REGD)
        PrefUnregisterNotify(this);
    m_flags &= ~FLAG_PREF_REGD;
}

SkillImage::CSkillImage* CSkillbarSlotFrame::GetImage() const {
    return SkillImage::CSkillImage::FromFrameId(FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_IMAGE));
}

bool CSkillbarSlotFrame::IsDowned() const {
    return FrameTestStyles(ThisFrame(), SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR);
}

bool CSkillbarSlotFrame::IsSelectionOnly() const {
    return FrameTestStyles(ThisFrame(), SKILLBAR_SLOT_STYLE_SKILL_SELECTION_ONLY);
}

// Downed and spirit walk bars would map their slots to the same anchor ids and overwrite the
// normal bar's points, so they publish none; a selection-only slot still does. The answer follows
// m_skillbarSlot, so it has to be asked again after the slot changes.
bool CSkillbarSlotFrame::PublishesAnchor() const {
    return m_skillbarSlot != SKILLBAR_SLOT_NONE && SkillbarSlotAnchorPoint(m_skillbarSlot) &&
           !FrameTestStyles(ThisFrame(), SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR | SKILLBAR_SLOT_STYLE_SPIRIT_WALK_SKILLBAR);
}

// Needs two things for each source: the flag says that a registration was made, the getter that
// the object still exists. m_character must still be set, since all sources, the skill manager
// included, are reached through it. It is left set here; the callers replace or clear it where
// needed.
void CSkillbarSlotFrame::Unregister() {
    if (!m_character)
        return;
    if (m_flags & FLAG_CORESTATS_REGD)
        if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
            stats->UnregisterNotify(this);
    if (m_flags & FLAG_INVENTORY_REGD)
        if (CharClient::CInventory* inventory = m_character->GetInventory())
            inventory->UnregisterNotify(this, INVENTORY_LISTENER);
    if (m_flags & FLAG_SKILLBAR_REGD)
        if (CharClient::CSkillbar* skillbar = m_character->GetSkillbar())
            skillbar->UnregisterNotify(this);
    if (m_flags & FLAG_SKILLMGR_REGD)
        if (CharClient::CSkillMgr* mgr = SkillMgr())
            mgr->RemoveNotify(this);
    if (m_flags & FLAG_CHARACTER_REGD)
        m_character->RemoveNotify(this);
    // All five bits go at once, also for a source that no longer exists, so a second call finds
    // nothing left to undo.
    m_flags &= ~(FLAG_CHARACTER_REGD | FLAG_CORESTATS_REGD | FLAG_INVENTORY_REGD | FLAG_SKILLBAR_REGD |
                 FLAG_SKILLMGR_REGD);
}

// The manager belongs to the player, so a character without one gives null, and the slot then
// offers nothing to choose.
CharClient::CSkillMgr* CSkillbarSlotFrame::SkillMgr() const {
    CharClient::CPlayer* player = m_character ? m_character->GetPlayer() : nullptr;
    return player ? player->GetSkillMgr() : nullptr;
}

void CSkillbarSlotFrame::SetCharacter(CharClient::ICharacter* character) {
    // Setting the same character again must stop here, or it would be registered for twice.
    if (character == m_character)
        return;
    // Has to run before m_character changes, because the old registrations are found through it.
    Unregister();
    // Assigned before the registrations, as SkillMgr() below reads it. Null simply detaches the
    // slot from the old character.
    m_character = character;
    if (!character)
        return;
    if (CharClient::CCoreStats* stats = character->GetCoreStats()) {
        stats->RegisterNotify(this);
        m_flags |= FLAG_CORESTATS_REGD;
    }
    if (CharClient::CInventory* inventory = character->GetInventory()) {
        inventory->RegisterNotify(this, INVENTORY_LISTENER);
        m_flags |= FLAG_INVENTORY_REGD;
    }
    if (CharClient::CSkillbar* skillbar = character->GetSkillbar()) {
        skillbar->RegisterNotify(this);
        m_flags |= FLAG_SKILLBAR_REGD;
    }
    if (CharClient::CSkillMgr* mgr = SkillMgr()) {
        mgr->AddNotify(this);
        m_flags |= FLAG_SKILLMGR_REGD;
    }
    character->AddNotify(this);
    m_flags |= FLAG_CHARACTER_REGD | FLAG_AVAILABILITY_DIRTY;
    RebuildTooltip();
}

void CSkillbarSlotFrame::SetSkillbarSlot(uint32_t slot) {
    if (slot == m_skillbarSlot)
        return;
    // Withdraws the point of the old slot before the number is replaced. Going from slot 5 to slot
    // 1 clears point 32 here and raises 38 and 39 below.
    if (PublishesAnchor())
        AnchorPointSetFlags(SkillbarSlotAnchorPoint(m_skillbarSlot), 0);
    m_skillbarSlot = slot;
    RebuildTooltip();
    m_flags |= FLAG_AVAILABILITY_DIRTY;
    if (PublishesAnchor()) {
        AnchorPointSetFlags(SkillbarSlotAnchorPoint(slot), 1);
        // Raises the button's point provisionally: the dirty flag set above makes
        // UpdateAvailability replace it with the button's real state when there is a button.
        if (SkillbarSlotAnchorPoint(slot) == ANCHOR_UTILITY_1)
            AnchorPointSetFlags(ANCHOR_UTILITY_1_BUTTON, 1);
    }
}

// Gives 0 for slots other than 0 to 4, so the comparison "level < UnlockLevel()" can never hold
// for them and needs no separate slot test.
uint32_t CSkillbarSlotFrame::UnlockLevel() const {
    return SkillbarSlotIsUtilityKind(m_skillbarSlot) ? ConfigGetInt(UNLOCK_LEVEL_CONFIG[m_skillbarSlot]) : 0;
}

// A downed bar uses the skill really assigned, other bars the preview, which can differ from it.
// Refresh makes the same choice itself because it needs both skills; keep the two in step.
const Content::CSkillDef* CSkillbarSlotFrame::ShownSkill() const {
    CharClient::CSkillbar* skillbar = m_character ? m_character->GetSkillbar() : nullptr;
    if (!skillbar || m_skillbarSlot == SKILLBAR_SLOT_NONE)
        return nullptr;
    return IsDowned() ? skillbar->GetSlotSkillDef(m_skillbarSlot) : skillbar->GetSlotSkillDefForPreview(m_skillbarSlot);
}

// Drops the old tip first and builds a new one only while the mouse is over the slot, so it can be
// called after any change. There are three cases: a weapon skill still being learned, any other
// shown skill, and an empty utility slot below its unlock level. An empty slot already unlocked
// gets no tip.
void CSkillbarSlotFrame::RebuildTooltip() {
    const FrameId id = ThisFrame();
    if (const FrameId old = FrameGetChild(id, SKILLBAR_SLOT_CHILD_TOOLTIP))
        FrameDestroy(old);
    if (!m_hovering || !m_character || m_skillbarSlot == SKILLBAR_SLOT_NONE)
        return;
    const Content::CSkillDef* shown = ShownSkill();
    const CharClient::CCoreStats* stats = m_character->GetCoreStats();
    const uint32_t level = stats ? stats->GetLevel() : 0;
    const CharClient::CSkillMgr* mgr = SkillMgr();
    // The progress is asked last, once a skill and a manager are known. A progress of 0.4 gives
    // the learning tip; 1.0 falls through to the ordinary skill tip.
    if (shown && IsWeaponSlot(m_skillbarSlot) && m_character->IsPlayer() && mgr &&
        mgr->GetSlotUnlockProgress(shown, m_skillbarSlot) < 1.0f) {
        const FrameId dialog =
            CtlDialogCreateDefault(id, SKILLBAR_SLOT_CHILD_TOOLTIP, 0, &Tooltip::CSkillTipLearningFrame::Proc, nullptr);
        if (auto* tip = Tooltip::CSkillTipLearningFrame::FromFrameId(CtlTooltipGetContent(dialog)))
            tip->SetSkillbarSlot(m_character, m_skillbarSlot);
    } else if (shown) {
        const FrameId dialog =
            CtlDialogCreateDefault(id, SKILLBAR_SLOT_CHILD_TOOLTIP, 0, &Tooltip::CSkillTipFrame::Proc, nullptr);
        if (auto* tip = Tooltip::CSkillTipFrame::FromFrameId(CtlTooltipGetContent(dialog))) {
            // A downed bar shows the assigned skill, not a preview.
            if (IsDowned())
                tip->SetSkill(m_character, shown);
            else
                tip->SetSkillbarSlot(m_character, m_skillbarSlot);
        }
    } else if (SkillbarSlotIsUtilityKind(m_skillbarSlot) && level < UnlockLevel())
        CtlDialogCreateDefault(id, SKILLBAR_SLOT_CHILD_TOOLTIP, 0, CtlTextProc,
                               TextEncodeIdArgs(SKILLBAR_UNLOCK_LEVEL_TEXT,
                                                {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, UnlockLevel())}));
}

// With all set to false only unlocked skills count, with true the locked ones too; either way a
// skill must suit the character's current state group. A missing manager or a level below the
// slot's unlock level gives 0.
uint32_t CSkillbarSlotFrame::CountSelectableSkills(bool all) const {
    const CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr;
    const CharClient::CSkillMgr* mgr = SkillMgr();
    if (!stats || !mgr || m_skillbarSlot == SKILLBAR_SLOT_NONE || stats->GetLevel() < UnlockLevel())
        return 0;
    const uint32_t slotType = ConstCharSkillbarSlotKey(m_skillbarSlot);
    const uint32_t locale = m_character->GetAgentStateGroup();
    uint32_t count = 0, cursor = 0;
    const Content::CUnlockableSkill* entry = nullptr;
    const Content::CSkillPaletteDef* palette = nullptr;
    // The cursor carries the position between calls and must start at 0. Entries whose content is
    // not a skill fail the cast and are not counted.
    while (mgr->FindNextPaletteSkill(slotType, &entry, &palette, &cursor)) {
        const auto* skill = Content::ContentDefCast<Content::CSkillDef>(entry->GetName());
        if (skill && ConstCharGetSkillLocaleFlag(skill, locale) && (all || mgr->IsSkillUnlocked(skill)))
            ++count;
    }
    return count;
}

// The frame's enabled state is the only place where the result of UpdateAvailability is kept. A
// bar without the button counts as having it disabled.
bool CSkillbarSlotFrame::ButtonEnabled() const {
    const FrameId button = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
    return button && FrameIsEnabled(button);
}

void CSkillbarSlotFrame::UpdateAvailability() {
    // Cleared before the test for the button, so a bar without one does not come back here on each
    // advance.
    m_flags &= ~FLAG_AVAILABILITY_DIRTY;
    const FrameId button = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
    if (!button)
        return;
    bool available = false;
    if (m_character && SkillbarSlotIsUtilityKind(m_skillbarSlot)) {
        const CharClient::CSkillMgr* mgr = SkillMgr();
        // An empty slot is worth opening for a single skill, a filled one only if there is an
        // alternative: one unlocked skill enables the button when nothing is assigned, but not
        // when something is; two enable it either way.
        const bool assigned = mgr && mgr->GetStandardSlotPalette(m_skillbarSlot);
        const uint32_t count = CountSelectableSkills(false);
        PvpClient::IContext* pvp = MissionIsPvpMap() ? PvpClientContext() : nullptr;
        available = (count > 1 || (count > 0 && !assigned)) && !m_character->IsFlag4() &&
                    !(pvp && pvp->IsSetting6Active());
    }
    FrameEnable(button, available);
    FrameShow(button, available);
    // Slot 1 is the one whose anchor is ANCHOR_UTILITY_1; its button has a point of its own that
    // must follow the button's visibility.
    if (m_skillbarSlot == 1 && PublishesAnchor())
        AnchorPointSetFlags(ANCHOR_UTILITY_1_BUTTON, available ? 1 : 0);
}

// While the flag is set Refresh returns early, so the image is not given the new skill in the
// middle of the flip. The flag is set only when there is an image to run the flip.
void CSkillbarSlotFrame::Flip() {
    if (SkillImage::CSkillImage* image = GetImage()) {
        image->StartFlip(true);
        m_flags |= FLAG_FLIP_PENDING;
    }
}

// Recomputes everything from the current state instead of tracking changes, so callers need not
// say what changed. Each early return leaves the picture as it last was.
void CSkillbarSlotFrame::Refresh() {
    SkillImage::CSkillImage* image = GetImage();
    if (!m_character || m_skillbarSlot == SKILLBAR_SLOT_NONE || (m_flags & FLAG_FLIP_PENDING) || !image)
        return;
    CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
    if (!skillbar)
        return;
    const uint32_t slot = m_skillbarSlot;
    const bool downed = IsDowned(), selectionOnly = IsSelectionOnly();
    const Content::CSkillDef* assigned = skillbar->GetSlotSkillDef(slot);
    const Content::CSkillDef* shown = downed ? assigned : skillbar->GetSlotSkillDefForPreview(slot);
    // While the preview differs from the assigned skill, hover and press feedback are held back,
    // and the recharge lookup below still goes by the assigned skill.
    const bool preview = !downed && shown != assigned;
    const CharClient::CCoreStats* stats = m_character->GetCoreStats();
    const uint32_t level = stats ? stats->GetLevel() : 0;

    const bool belowUnlock = SkillbarSlotIsUtilityKind(slot) && level < UnlockLevel();
    const bool professionSlot = slot >= SLOT_PROFESSION_FIRST && slot <= SLOT_PROFESSION_LAST;
    // A slot with a skill is never drawn as locked here. An empty utility slot with an unlock
    // level of 10 shows as locked at level 9 and as merely empty at level 10, unless the state
    // group is 2.
    image->SetSlotIsLocked(!shown && (belowUnlock || professionSlot || m_character->GetAgentStateGroup() == 2));
    image->SetBorderStyle(skillbar->IsSelectedSlot(static_cast<int32_t>(slot)) && !downed && !selectionOnly ? 1 : 0);

    bool energyNeeded = false;
    if (shown && !selectionOnly) {
        const Content::CSkillAbility* ability = shown->GetSkillAbility();
        const CharClient::CProfession* profession = m_character->GetProfession();
        // Only a positive cost is tested; a negative one would turn into a huge amount in the
        // conversion to unsigned.
        if (ability && profession && ability->m_CostResourceMeter > 0)
            energyNeeded = !profession->CanAfford(static_cast<uint32_t>(ability->m_CostResourceMeter));
    }
    image->SetEnergyIsNeeded(energyNeeded);
    image->SetInputIcon(SkillbarSlotInputIcon(slot, PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN) != 0));
    const bool buttonEnabled = ButtonEnabled();
    // An enabled selection button makes even an empty slot react to the mouse, since a click on it
    // then opens the choice.
    image->SetInputIsHovering((shown || buttonEnabled) && m_hovering && !preview);
    image->SetInputIsPressed(shown && skillbar->IsActivationInputPressed(slot) && !preview && !selectionOnly);
    image->SetSlotIsSelectable(!assigned && buttonEnabled);
    // An empty slot counts as in range without asking the range test, which would log an error for
    // a null skill.
    if (!selectionOnly)
        image->SetInputIsOutOfRange(
            shown && !SkillbarSkillInRange(shown, m_character->GetAgent(), AgentSelectionContext()->GetTargetSelection(),
                                           CharClientContext() ? CharClientContext()->GetControlledCharacter() : nullptr));

    if (IsWeaponSlot(slot)) {
        // Full progress is the default, so an empty slot or a character without a player shows
        // neither lock nor unlock ratio.
        float progress = 1.0f;
        if (shown)
            if (const CharClient::CPlayer* player = m_character->GetPlayer())
                progress = player->GetSkillMgr()->GetSlotUnlockProgress(shown, slot);
        progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
        image->SetSkillIsLocked(progress < 1.0f);
        image->SetUnlockRatio(progress);
    }

    // Shared by recharge, lockout and countdown: the larger of the two waits ends up here, and 0
    // hides the countdown text.
    uint32_t remaining = 0;
    if (!selectionOnly) {
        CharCommon::SkillRechargeInfo recharge = {};
        const CharCommon::SkillRechargeInfo* info =
            assigned && skillbar->IsSlotRecharging(slot) ? skillbar->GetSlotRecharge(&recharge, slot) : nullptr;
        float ratio = 0.0f;
        bool active = false;
        // The total is also the divisor below, so a record with a total of 0 is taken as no
        // recharge.
        if (info && info->totalUnscaledMs && info->remainingMs) {
            remaining = info->remainingMs;
            active = true;
            // Both values are unscaled, so the ratio compares like with like, while the countdown
            // takes the separate remainingMs. A total of 8000 with 2000 left gives 0.75.
            ratio = 1.0f - static_cast<float>(info->remainingUnscaledMs) / static_cast<float>(info->totalUnscaledMs);
            ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
        }
        // The order lockout stands in for a shorter recharge of a skill it holds back.
        uint32_t lockStart = 0, lockDuration = 0;
        const CharClient::COrderMgr* orders = m_character->GetOrderMgr();
        if (shown && !(shown->m_Flags & SKILL_FLAG_NO_LOCKOUT) && orders &&
            orders->GetControlTiming(&lockStart, &lockDuration)) {
            // The subtraction is unsigned and then read as signed, which keeps it right when the
            // millisecond counter wraps and makes a lockout already over negative. A start of 1000
            // and a duration of 800 leave 300 at time 1500 and -200 at 2000, which becomes 0.
            const int32_t left = static_cast<int32_t>(lockStart + lockDuration - TimeGetMs());
            const uint32_t lock = left > 0 ? static_cast<uint32_t>(left) : 0u;
            // The lockout wins only if it outlasts the recharge: 300 left replaces a recharge of
            // 250 but not one of 500. The test against lockDuration also keeps the divisor below
            // above 0; 300 of 800 gives a ratio of 0.625.
            if (lock && lock > remaining && lock < lockDuration) {
                remaining = lock;
                active = true;
                ratio = 1.0f - static_cast<float>(lock) / static_cast<float>(lockDuration);
            }
        }
        image->SetRecharge(active, ratio, skillbar->GetRechargeRate());
    }

    const FrameId countdown = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_COUNTDOWN);
    const bool showCountdown = remaining > 0 && PrefGetFlag(PREF_FLAG_SHOW_RECHARGE);
    if (countdown) {
        FrameShow(countdown, showCountdown);
        if (showCountdown) {
            wchar seconds[32];
            SkillbarFormatCountdown(remaining, seconds);
            CtlTextSetText(countdown, TextEncodeIdArgs(SKILLBAR_COUNTDOWN_TEXT, {TextParamString(7, seconds)}));
        }
    }

    // The under-water locale plays the skills' second animation variant.
    image->SetSkill(shown, m_character->GetAgentStateGroup() == 1 ? 1 : 0);
    // A pending slot counts as activating only while it is not recharging. The slot of an
    // activation attempted out of range is lit as well.
    if (!selectionOnly)
        image->SetSkillIsActivating(skillbar->IsSlotInUse(slot) ||
                                    (skillbar->IsSlotPending(slot) && !skillbar->IsSlotRecharging(slot)) ||
                                    skillbar->GetOutOfRangeActivationSlot() == slot);
    // Stays 0 for other slots and professions, which also resets the image when the slot or
    // character changes.
    uint32_t stage = 0;
    if (slot == SLOT_PROFESSION_FIRST)
        if (CharClient::CProfession* profession = m_character->GetProfession())
            if (CharClient::IProfessionWarrior* warrior = profession->AsWarrior())
                stage = warrior->GetStage();
    image->SetWarriorStage(stage > 3 ? 3 : stage);
}

void CSkillbarSlotFrame::OnMouseDown(const FrameMouseMsg& msg) {
    if (!m_character || m_skillbarSlot == SKILLBAR_SLOT_NONE)
        return;
    CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
    if (msg.button == static_cast<int32_t>(BUTTON_LEFT)) {
        // Link clicks end here even if the slot shows no skill, so they never activate anything.
        // Ctrl inserts the link, Shift sends it.
        if (msg.modifiers == MODIFIER_CTRL || msg.modifiers == MODIFIER_SHIFT) {
            if (const Content::CSkillDef* shown = ShownSkill())
                msg.modifiers == MODIFIER_CTRL ? ChatInsertSkillLink(shown->m_DataId)
                                               : ChatSendSkillLink(shown->m_DataId);
            return;
        }
        // Any other combination of modifiers is ignored rather than treated as a plain click.
        if (msg.modifiers)
            return;
        const FrameId button = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
        // A selection-only slot never uses its skill: the click is handed to the button, whose
        // clicked notification leads to OnSelectButtonClicked.
        if (IsSelectionOnly()) {
            if (button)
                FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
            return;
        }
        // The same condition under which Refresh shows the slot as selectable: no assigned skill
        // and an enabled button. Such a click opens the choice instead of activating nothing.
        if (button && FrameIsEnabled(button) && !(skillbar && skillbar->GetSlotSkillDef(m_skillbarSlot))) {
            FrameSendMsg(button, CTL_BTN_MSG_CLICK, nullptr, nullptr);
            return;
        }
        CharClient::CContext* chars = CharClientContext();
        // The controlled character goes through the shared SkillbarUseSlot; for another character
        // the slot is activated directly on its own skill bar.
        if (chars && chars->GetControlledCharacter() == m_character)
            SkillbarUseSlot(m_skillbarSlot, 0);
        else if (skillbar)
            skillbar->ActivateSlot(m_skillbarSlot, nullptr);
        if (const FrameId attention = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_ATTENTION))
            FrameDestroy(attention);
        return;
    }
    // A toggle: on the slot already selected it passes -1, which selects none. Refresh draws the
    // chosen slot with border style 1.
    if (msg.button == static_cast<int32_t>(BUTTON_RIGHT) && msg.modifiers == MODIFIER_CTRL && skillbar &&
        !IsDowned() && !IsSelectionOnly() && m_skillbarSlot <= SLOT_AUTO_ATTACK_LAST) {
        const int32_t slot = static_cast<int32_t>(m_skillbarSlot);
        skillbar->SetSelectedSlot(skillbar->IsSelectedSlot(slot) ? -1 : slot);
    }
}

void CSkillbarSlotFrame::OnSelectButtonClicked() {
    if (!m_character || m_skillbarSlot == SKILLBAR_SLOT_NONE)
        return;
    // Locked skills count here too, since the flyout lists them and marks them as locked; only a
    // slot with no entries at all leads to the hero sheet.
    if (!IsSelectionOnly() && SkillbarSlotIsUtilityKind(m_skillbarSlot) && !CountSelectableSkills(true)) {
        // Nothing to choose yet: the hero sheet's skills say how to get some.
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 1);
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, 0);
        if (CDialogMgr* dialogs = UiGetDialogMgr())
            dialogs->OpenHero();
        return;
    }
    // A second click on the button closes the open flyout, so there is at most one per slot.
    if (const FrameId flyout = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_FLYOUT)) {
        FrameDestroy(flyout);
        return;
    }
    OpenFlyout();
}

// Does nothing without a skill manager, as the entries and the current assignment both come from
// it.
void CSkillbarSlotFrame::OpenFlyout() {
    CharClient::CSkillMgr* mgr = SkillMgr();
    if (!mgr)
        return;
    const FrameId flyout = CreateChild<SkillSelect::CSkillSelect>(ThisFrame(), 0x95, SKILLBAR_SLOT_CHILD_FLYOUT,
                                                                  FrameParam(), static_cast<ISkillSelectNotify*>(this));
    SkillSelect::CSkillSelect* select = SkillSelect::CSkillSelect::FromFrameId(flyout);
    if (!select)
        return;
    const uint32_t slotType = ConstCharSkillbarSlotKey(m_skillbarSlot);
    if (const uint32_t title = SkillbarFlyoutTitle(slotType))
        select->SetTitle(TextEncodeId(title));
    const bool standard = SkillbarSlotIsUtilityKind(m_skillbarSlot);
    // Only slots 0 to 4 have a palette entry of their own; for the others this stays null, so none
    // of the skills is marked as current.
    const Content::IContentDef* own = standard ? mgr->GetStandardSlotPalette(m_skillbarSlot) : nullptr;
    uint32_t cursor = 0;
    const Content::CUnlockableSkill* entry = nullptr;
    const Content::CSkillPaletteDef* palette = nullptr;
    // Unlike CountSelectableSkills this filters neither by state group nor by unlock, so the
    // flyout can list more skills than were counted.
    while (mgr->FindNextPaletteSkill(slotType, &entry, &palette, &cursor)) {
        const auto* skill = Content::ContentDefCast<Content::CSkillDef>(entry->GetName());
        if (!skill)
            continue;
        bool assigned = false;
        // Checks all standard slots, not just this one, so a skill in use elsewhere on the bar is
        // marked too. Entries are matched by the address of the palette's header.
        for (uint32_t slot = CharClient::CHAR_SKILLBAR_SLOT_STANDARD_FIRST;
             slot <= CharClient::CHAR_SKILLBAR_SLOT_STANDARD_LAST; ++slot)
            assigned = assigned || mgr->GetStandardSlotPalette(slot) == &palette->m_header;
        select->AddEntry(skill, m_character, palette->m_DataId, assigned, !mgr->IsSkillUnlocked(skill),
                         own == &palette->m_header);
    }
    // With no current assignment an empty entry stands in as the current one. Picking it hands
    // OnSkillSelected a null skill, which closes the flyout without a request.
    if (!own)
        select->AddEntry(nullptr, m_character, 0, false, false, true);
}

void CSkillbarSlotFrame::Layout(const FrameLayoutRec& rec) {
    const RectF& r = rec.content;
    const float side = r.x1 - r.x0;
    // The picture is a square as wide as the slot, placed against y1. In a content rectangle of 52
    // x 74 it starts at y = 74 - 52 = 22, leaving 22 free at the other end.
    const Vec2 squarePos = {r.x0, r.y1 - side};
    for (int32_t code : {SKILLBAR_SLOT_CHILD_IMAGE, SKILLBAR_SLOT_CHILD_FLYOUT})
        if (const FrameId child = FrameGetChild(ThisFrame(), code))
            FrameSetPlacement(child, squarePos, {side, side});
    if (const FrameId button = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_SELECT_BUTTON)) {
        const RectF place = SelectButtonRect(button, r);
        FrameSetPlacement(button, {place.x0, place.y0}, {place.x1 - place.x0, place.y1 - place.y0});
    }
    if (const FrameId countdown = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_COUNTDOWN)) {
        // Centred in the square at its measured size: a text of 20 x 16 in a square of 52 is
        // offset by 16 and 18.
        const Vec2 size = FrameMeasureNativeSize(countdown, {side, side});
        FrameSetPlacement(countdown, {squarePos.x + (side - size.x) * 0.5f, squarePos.y + (side - size.y) * 0.5f}, size);
    }
}

void CSkillbarSlotFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            // Availability comes first because Refresh reads the button's enabled state; the other
            // way round the picture would lag one advance behind.
            if (m_flags & FLAG_AVAILABILITY_DIRTY)
                UpdateAvailability();
            Refresh();
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == SKILLBAR_SLOT_CHILD_SELECT_BUTTON && rec->notifyId == CTL_BTN_NOTIFY_CLICKED)
                OnSelectButtonClicked();
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                OnMouseDown(*msg);
            break;
        case FRAME_MSG_MOUSE_UP:
            // Mirrors the presses that can start an activation. The modifiers are not tested, so a
            // key pressed while the button is down does not leave the activation input held.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                if (msg->button == static_cast<int32_t>(BUTTON_LEFT) && !IsSelectionOnly() && m_character &&
                    m_skillbarSlot != SKILLBAR_SLOT_NONE)
                    if (CharClient::CSkillbar* skillbar = m_character->GetSkillbar())
                        skillbar->ReleaseActivationInput(m_skillbarSlot);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
                // Worked out before m_hovering is overwritten, so the tooltip is built once on
                // entry and not on each mouse move inside the slot.
                const bool entered = msg->inside && !m_hovering;
                m_hovering = msg->inside != 0;
                if (entered)
                    RebuildTooltip();
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_VISIBLE:
            // The button's point is set from plain visibility below; this makes the next advance
            // correct it to the button's real availability.
            m_flags |= FLAG_AVAILABILITY_DIRTY;
            if (PublishesAnchor()) {
                const uint32_t usable = p1.U32() ? 1 : 0;
                AnchorPointSetFlags(SkillbarSlotAnchorPoint(m_skillbarSlot), usable);
                if (SkillbarSlotAnchorPoint(m_skillbarSlot) == ANCHOR_UTILITY_1)
                    AnchorPointSetFlags(ANCHOR_UTILITY_1_BUTTON, usable);
            }
            break;
        case FRAME_MSG_RECT_CHANGED:
            if (PublishesAnchor()) {
                const Vec2 size = FrameGetSize(ThisFrame());
                // The middle of the square picture, not of the frame: a slot of 52 x 74 gives (26,
                // 48).
                AnchorPointSetFromFrame(ThisFrame(), SkillbarSlotAnchorPoint(m_skillbarSlot),
                                        {size.x * 0.5f, size.y - size.x * 0.5f});
                const FrameId button = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
                if (button && SkillbarSlotAnchorPoint(m_skillbarSlot) == ANCHOR_UTILITY_1) {
                    // Uses the frame's own coordinates starting at 0, as the anchor is given
                    // relative to this frame. For a 52 x 74 slot and a native button size of 64 x
                    // 16 the middle is (26, 77.25).
                    const RectF place = SelectButtonRect(button, {0.0f, 0.0f, size.x, size.y});
                    AnchorPointSetFromFrame(ThisFrame(), ANCHOR_UTILITY_1_BUTTON,
                                            {(place.x0 + place.x1) * 0.5f, (place.y0 + place.y1) * 0.5f});
                }
            }
            break;
        default:
            break;
    }
}

// Takes the image's size for the slot. If the record, its output pointer or the image is missing,
// the output stays untouched.
int32_t CSkillbarSlotFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const FrameId image = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_IMAGE);
    if (query && query->nativeSize && image)
        *query->nativeSize = FrameMeasureNativeSize(image, {query->availableWidth, query->availableHeight});
    return 0;
}

// The meaning of p1 depends on the message: a character pointer, where null detaches the slot, or
// a slot number. An unknown message is a programming error and asserts.
void CSkillbarSlotFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (hdr.msgId) {
        case SKILLBAR_SLOT_MSG_SET_CHARACTER:
            SetCharacter(p1.As<CharClient::ICharacter>());
            break;
        case SKILLBAR_SLOT_MSG_SET_SLOT:
            SetSkillbarSlot(p1.U32());
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            break;
    }
}

void CSkillbarSlotFrame::OnDestroy(CharClient::ICharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    if (character != m_character)
        return;
    // Must come before the pointer is cleared, since Unregister returns at once when m_character
    // is null.
    Unregister();
    m_character = nullptr;
}

void CSkillbarSlotFrame::OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) {
    (void)value;
    // Only marks the slot, so several changes between two advances cost a single recount.
    if (character == m_character)
        m_flags |= FLAG_AVAILABILITY_DIRTY;
}

void CSkillbarSlotFrame::OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) {
    (void)previousGroup;
    if (character != m_character)
        return;
    // Which skills can be chosen depends on the state group, so the button is recounted and an
    // open flyout is closed rather than carried over.
    m_flags |= FLAG_AVAILABILITY_DIRTY;
    if (const FrameId flyout = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_FLYOUT))
        FrameDestroy(flyout);
}

void CSkillbarSlotFrame::OnSkillProgressChanged(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill,
                                                uint32_t oldProgress) {
    (void)mgr, (void)skill, (void)oldProgress;
    // The arguments are not needed because Refresh reads the progress anew; during a flip it
    // returns early and the next free advance picks the change up.
    Refresh();
}

void CSkillbarSlotFrame::OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool wasInProgress,
                                      uint32_t flag) {
    (void)mgr, (void)wasInProgress, (void)flag;
    // A null skill is taken as "anything may have changed" and marks the slot too; only a known
    // skill of the excluded type is passed over.
    if (!skill || skill->GetType() != SKILL_TYPE_NO_AVAILABILITY)
        m_flags |= FLAG_AVAILABILITY_DIRTY;
}

// Removes just this registration; the character stays attached. Clearing the bit keeps a later
// Unregister from removing the listener again. The other handlers for a destroyed source follow
// the same pattern.
void CSkillbarSlotFrame::OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) {
    if (!(m_flags & FLAG_SKILLMGR_REGD) || mgr != SkillMgr())
        return;
    mgr->RemoveNotify(this);
    m_flags &= ~FLAG_SKILLMGR_REGD;
}

void CSkillbarSlotFrame::OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) {
    (void)previous;
    if (character == m_character)
        m_flags |= FLAG_AVAILABILITY_DIRTY;
}

void CSkillbarSlotFrame::OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t previous) {
    (void)previous;
    if (character != m_character)
        return;
    // An open tip is replaced at once, while the button waits for the next advance.
    RebuildTooltip();
    m_flags |= FLAG_AVAILABILITY_DIRTY;
}

void CSkillbarSlotFrame::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (character != m_character || !(m_flags & FLAG_CORESTATS_REGD))
        return;
    if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
        stats->UnregisterNotify(this);
    m_flags &= ~FLAG_CORESTATS_REGD;
}

// This is only a request: the slot itself changes when OnSlotSkillChanged arrives. The flyout
// closes whatever was picked, also when no request was sent.
void CSkillbarSlotFrame::OnSkillSelected(FrameId selectFrame, const Content::CSkillDef* skillDef, uint32_t value) {
    (void)value;
    if (skillDef && m_skillbarSlot != SKILLBAR_SLOT_NONE)
        if (CharClient::CSkillMgr* mgr = SkillMgr())
            mgr->RequestSlotSkill(skillDef, m_skillbarSlot);
    FrameDestroy(selectFrame);
}

void CSkillbarSlotFrame::PrefFlagChanged(uint32_t pref, uint32_t value) {
    // Takes effect immediately; the next Refresh decides again and hides the text if there is no
    // time left to count.
    if (pref == PREF_FLAG_SHOW_RECHARGE)
        if (const FrameId countdown = FrameGetChild(ThisFrame(), SKILLBAR_SLOT_CHILD_COUNTDOWN))
            FrameShow(countdown, value != 0);
}

void CSkillbarSlotFrame::OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                                            const Content::CSkillDef* previous) {
    (void)previous;
    // Each slot hears of changes to all slots of the character, so without this test the whole bar
    // would flip for one new skill.
    if (character != m_character || slot != m_skillbarSlot)
        return;
    RebuildTooltip();
    m_flags |= FLAG_AVAILABILITY_DIRTY;
    Flip();
}

void CSkillbarSlotFrame::OnSkillbarDestroyed(CharClient::ICharacter* character) {
    if (character != m_character || !(m_flags & FLAG_SKILLBAR_REGD))
        return;
    if (CharClient::CSkillbar* skillbar = m_character->GetSkillbar())
        skillbar->UnregisterNotify(this);
    m_flags &= ~FLAG_SKILLBAR_REGD;
}

void CSkillbarSlotFrame::OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                                  uint32_t oldOffHandSlot) {
    (void)oldMainHandSlot, (void)oldOffHandSlot;
    // Only slots 5 to 9 depend on the weapon set, so the others keep still during a swap.
    if (character == m_character && IsWeaponSlot(m_skillbarSlot))
        Flip();
}

void CSkillbarSlotFrame::OnInventoryDestroyed(CharClient::ICharacter* character) {
    if (character != m_character || !(m_flags & FLAG_INVENTORY_REGD))
        return;
    if (CharClient::CInventory* inventory = m_character->GetInventory())
        inventory->UnregisterNotify(this, INVENTORY_LISTENER);
    m_flags &= ~FLAG_INVENTORY_REGD;
}

}  // namespace Skillbar
}  // namespace Ui
