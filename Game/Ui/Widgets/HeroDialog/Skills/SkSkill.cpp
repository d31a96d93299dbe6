/*
 * Runs one cell of a skill grid as three nested frames: the entry, a locked overlay above its icon
 * and a buy button inside the overlay. Each inner frame holds its outer one as notify pointer and
 * asks it for the skill, the slot and the armed or pressed state instead of keeping copies.
 * SetSkill or SetTrait fills the entry, and SetUnlocked then adds or removes the overlay. A
 * purchase only sends a request to the skill manager; the overlay goes away when the manager
 * reports back through OnSkillAdded. The entry and the button register for notifications in Create
 * and let go in Teardown, or earlier when the source is destroyed.
 */
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSkill.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Game/Ui/Widgets/Trait/TraitImage.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Skills {
namespace {

// Lies in a gap between the real hints: bound keys give 7 to 20 and the fixed hints 22 to 26.
constexpr uint32_t KEY_HINT_NONE = 21;
constexpr uint32_t PREF_FLAG_FIXED_KEY_HINTS = 19;
constexpr float ICON_HEIGHT = 60.0f;
constexpr Vec2 TRAY_SIZE = {280.0f, 80.0f};
constexpr uint32_t TEXT_WEAPON_LABEL = 69376;
constexpr uint32_t TEXT_BUY_HINT = 56055;
constexpr uint32_t TEXT_ARMED = 60721;
constexpr uint32_t TEXT_COST = 49780;
constexpr uint32_t TEXT_UNAFFORDABLE = 61132;
constexpr uint32_t TEXT_LEVEL_TOO_LOW = 169115;
constexpr uint32_t ART_TRAY = 356999;
constexpr uint32_t ART_LOCKED = 356996;
constexpr uint32_t ART_SKILL_POINT = 356997;
constexpr uint32_t ART_ARMED = 357003;
constexpr uint32_t ART_NOT_ARMED = 357001;
constexpr Vec2 SMALL_IMAGE = {24.0f, 24.0f};
constexpr uint32_t CHAT_CHANNEL_LOCAL = 4;
constexpr uint32_t CHAT_KIND_NOTICE = 6;
constexpr uint32_t CHILD_STYLES = 0x30;

// Slots 5 to 9, both ends included. SetSkill gives these a key hint and FLAG_WEAPON, which keeps
// the locked overlay away.
bool IsWeaponSlot(uint32_t slot) {
    return slot >= 5 && slot <= 9;
}

// Null when there is no trait, when the trait has no buff or when the cast to a skill definition
// fails, so callers need just one check.
const Content::CSkillDef* TraitSkill(const Content::CTraitDef* trait) {
    const Content::CTraitBuff* buff = trait ? trait->GetTraitBuff() : nullptr;
    return buff ? Content::ContentDefCast<Content::CSkillDef>(buff->GetSkill()) : nullptr;
}

void SetTextColor(FrameId text, uint32_t color) {
    if (text)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
}

// A skill tooltip at the child code for the controlled character.
void OpenSkillTip(FrameId parent, int32_t code, const Content::CSkillDef* skill) {
    // Hover changes can arrive while a tooltip is already open, so the old one goes first and
    // frees the child code.
    SkDestroyChild(parent, code);
    const FrameId dialog = CtlDialogCreateDefault(parent, code, 0, &Tooltip::CSkillTipFrame::Proc, nullptr);
    const FrameId host = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    // The tip is the first child of the dialog's page. A step that fails passes 0 on to the next,
    // and the skill is then not set.
    if (auto* tip = Tooltip::CSkillTipFrame::FromFrameId(host ? FrameGetChild(host, 0) : 0))
        tip->SetSkill(SkControlledCharacter(), skill);
}

// Slots 0 to 4 have a minimum level. Others, and the 0xFFFFFFFF of a trait entry, give 0, which no
// level lies below, so they are not held back by level.
uint32_t UnlockLevel(uint32_t skillbarSlot) {
    return skillbarSlot <= 4 ? ConstCharSkillSlotMinLevel(skillbarSlot) : 0;
}

}  // namespace

uint32_t SkSkillKeyHint(uint32_t skillbarSlot) {
    // With this preference set, the hint depends on the slot alone and the key bindings are not
    // read. Slots 1 and 8 share hint 23, for example, and a slot missing here, such as 7, has none
    // and logs nothing.
    if (PrefGetFlag(PREF_FLAG_FIXED_KEY_HINTS)) {
        switch (skillbarSlot) {
            case 0: return 22;
            case 1: case 8: return 23;
            case 2: case 5: return 25;
            case 3: case 6: return 26;
            case 4: return 24;
            default: return KEY_HINT_NONE;
        }
    }
    // Indexed by slot. The zeros at 10 and 11 mark slots without an action; they take the same
    // error path as a slot of 16 or more, which must not index the table.
    static constexpr uint32_t ACTIONS[16] = {186, 196, 197, 198, 185, 187, 188, 189,
                                             190, 191, 0,   0,   192, 193, 194, 195};
    const uint32_t action = skillbarSlot < 16 ? ACTIONS[skillbarSlot] : 0;
    if (!action) {
        LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'skillbarSlot' (%u)", skillbarSlot);
        return KEY_HINT_NONE;
    }
    uint32_t index = 0, key = 0;
    // Steps through the keys bound to the action, with index carrying the position from one call
    // to the next. The first key that has a picture wins; others are passed over.
    while (FrameKeyGetOsKey(action, &index, &key)) {
        // Key codes 0x30 to 0x39 become hints 7 to 16, so 0x35 gives 12.
        if (key >= 0x30 && key <= 0x39)
            return 7 + key - 0x30;
        // Key codes 0x20 to 0x23 become hints 17 to 20, so 0x22 gives 19. A wider range would run
        // into KEY_HINT_NONE.
        if (key >= 0x20 && key <= 0x23)
            return 17 + key - 0x20;
    }
    return KEY_HINT_NONE;
}

//============================================================================
// Entry
//============================================================================

void CSkillFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 0x10);
    m_character = SkControlledCharacter();
    m_skillMgr = SkControlledSkillMgr();
    if (m_skillMgr)
        m_skillMgr->AddNotify(this);
    CharClient::CSkillbar* skillbar = m_character ? m_character->GetSkillbar() : nullptr;
    // The character is kept only if the registration took place. The callbacks and Teardown read a
    // non-null m_character as "registered with its skill bar".
    if (skillbar)
        skillbar->RegisterNotify(this);
    else
        m_character = nullptr;
}

// Undoes both registrations, so that neither source calls into a frame that is gone. The skill bar
// is fetched again from the character, and a pointer that a destroy callback has already cleared
// is skipped.
void CSkillFrame::Teardown() {
    if (m_skillMgr)
        m_skillMgr->RemoveNotify(this);
    m_skillMgr = nullptr;
    if (CharClient::CSkillbar* skillbar = m_character ? m_character->GetSkillbar() : nullptr)
        skillbar->UnregisterNotify(this);
    m_character = nullptr;
}

// A skill set directly comes before the one behind the trait's buff. Tooltips, purchases and
// notifications go through here, which is how a trait entry is handled like a skill. Null while
// the entry is empty.
const Content::CSkillDef* CSkillFrame::GetSkillDef() const {
    return m_skillDef ? m_skillDef : TraitSkill(m_traitDef);
}

// Turns the entry into a tray entry for good; nothing here clears the flag again. An entry without
// a weapon type is left alone, because the label needs a type to name.
void CSkillFrame::SetThiefTray() {
    ASSERTMSG(!(m_flags & FLAG_THIEF_TRAY), "!(m_flags & FLAG_THIEF_TRAY)");
    if ((m_flags & FLAG_THIEF_TRAY) || m_weaponType == SKILL_WEAPON_TYPE_NONE)
        return;
    // Set before the invalidations, since NativeSize, Layout and the content drawing all read it:
    // the size becomes 280 by 80 and the tray picture appears.
    m_flags |= FLAG_THIEF_TRAY;
    CreateWeaponLabel();
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

void CSkillFrame::CreateWeaponLabel() {
    ASSERTMSG(m_weaponType != SKILL_WEAPON_TYPE_NONE, "m_weaponType != Content::ITEM_WEAPON_TYPES");
    if (m_weaponType == SKILL_WEAPON_TYPE_NONE)
        return;
    // Removes a label from an earlier call, so that a repeat replaces it instead of adding a
    // second child under the same code.
    SkDestroyChild(ThisFrame(), SKILL_FRAME_CHILD_WEAPON_LABEL);
    SkCreateText(ThisFrame(), SKILL_FRAME_CHILD_WEAPON_LABEL,
               TextEncodeIdArgs(TEXT_WEAPON_LABEL,
                                {TextParamString(TEXT_PARAM_SEGMENT_FIRST, IsTextEncodeWeaponTypeName(m_weaponType))}),
               4);
}

// FLAG_TRAIT tells which class the icon frame has, so it must be right before this runs. A
// highlighted trait shows as assigned, a highlighted skill as equipped. Without an icon nothing
// happens.
void CSkillFrame::SetIconHighlight() const {
    const FrameId icon = FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_ICON);
    const bool on = (m_flags & FLAG_HIGHLIGHTED) != 0;
    if (m_flags & FLAG_TRAIT) {
        if (CTraitImage* image = CTraitImage::FromFrameId(icon))
            image->SetAssigned(on);
    } else if (auto* image = SkillImage::CSkillImage::FromFrameId(icon)) {
        image->SetSkillIsEquipped(on);
    }
}

void CSkillFrame::SetIconLockedLook(bool locked) const {
    const FrameId icon = FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_ICON);
    if (m_flags & FLAG_TRAIT) {
        if (CTraitImage* image = CTraitImage::FromFrameId(icon))
            image->SetLocked(locked);
    } else if (auto* image = SkillImage::CSkillImage::FromFrameId(icon)) {
        image->SetSkillIsLocked(locked);
    }
}

// The flag is stored even while there is no icon yet; SetSkill and SetTrait apply it once they
// have made one.
void CSkillFrame::SetHighlighted(bool flag) {
    m_flags = flag ? (m_flags | FLAG_HIGHLIGHTED) : (m_flags & ~FLAG_HIGHLIGHTED);
    SetIconHighlight();
}

// Fills an entry once: if it already has an icon, the call changes nothing. To show another skill,
// the owner needs a new entry. SetTrait, by contrast, can be called again.
void CSkillFrame::SetSkill(const Content::CSkillDef* skillDef, uint32_t skillbarSlot, uint32_t weaponType,
                           uint32_t cost) {
    ASSERTMSG(skillDef, "skillDef");
    ASSERTMSG(!FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_ICON), "!GetChildFrame(CHILD_SKILL_ICON)");
    if (!skillDef || FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_ICON))
        return;
    m_skillDef = skillDef;
    m_skillbarSlot = skillbarSlot;
    m_weaponType = weaponType;
    if (m_flags & FLAG_THIEF_TRAY)
        CreateWeaponLabel();
    // The cast picks the ISkillImageNotify base. The class has several bases at different
    // addresses, so a plain this would not do for an untyped pointer.
    const FrameId icon = TFrame::CreateChild<SkillImage::CSkillImage>(
        ThisFrame(), 0xB0, SKILL_FRAME_CHILD_ICON, nullptr, static_cast<ISkillImageNotify*>(this));
    auto* image = SkillImage::CSkillImage::FromFrameId(icon);
    if (!image)
        return;
    image->SetSkill(skillDef, 0);
    // FLAG_WEAPON has to be set before the unlock ratio and SetUnlocked below, which both read it.
    // The image has its own value for "no hint", hence the translation.
    if (IsWeaponSlot(skillbarSlot)) {
        const uint32_t hint = SkSkillKeyHint(skillbarSlot);
        image->SetInputIcon(hint == KEY_HINT_NONE ? SKILL_IMAGE_INPUT_ICON_NONE : hint);
        m_flags |= FLAG_WEAPON;
    }
    SetIconHighlight();
    // Progress runs up to 1, which means unlocked; without a manager it is 0. At 0.4 a weapon
    // skill looks locked with a ratio of 0.4 and gets no overlay, while another skill looks locked
    // with a full ratio and gets the overlay with its price.
    const float p = m_skillMgr ? m_skillMgr->GetSlotUnlockProgress(skillDef, skillbarSlot) : 0.0f;
    image->SetSkillIsLocked(p < 1.0f);
    image->SetUnlockRatio((m_flags & FLAG_WEAPON) ? p : 1.0f);
    SetUnlocked(p >= 1.0f, cost, true);
}

void CSkillFrame::SetTrait(const Content::CTraitDef* traitDef, uint32_t cost) {
    // A repeated call reuses the icon frame and only changes the trait in it.
    if (!FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_ICON))
        FrameCreate(ThisFrame(), 0x30, SKILL_FRAME_CHILD_ICON, &CTraitImage::Proc, nullptr);
    // Set before the highlight and SetUnlocked, which choose the image class by this flag.
    m_flags |= FLAG_TRAIT;
    m_traitDef = traitDef;
    if (CTraitImage* image = CTraitImage::FromFrameId(FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_ICON)))
        image->SetTrait(traitDef);
    SetIconHighlight();
    const Content::CSkillDef* skill = TraitSkill(traitDef);
    // A trait counts as unlocked when the skill behind its buff is. Without a manager or such a
    // skill it is shown as locked.
    SetUnlocked(m_skillMgr && skill && m_skillMgr->IsSkillUnlocked(skill), cost, true);
}

// Keeps an overlay that is already there, together with its cost, so callers need not check first.
void CSkillFrame::CreateOverlay(uint32_t cost, bool setCost) {
    if (FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_LOCKED))
        return;
    // The notify pointer comes as the create parameter, so that the overlay
    // knows its entry while it builds.
    const FrameId overlay = FrameCreate(ThisFrame(), 0x90, SKILL_FRAME_CHILD_LOCKED, &CSkillLockedFrame::Proc,
                                        static_cast<ISkillLockedFrameNotify*>(this));
    if (!overlay)
        return;
    // One step above the icon, so that the overlay is drawn over it.
    if (const FrameId icon = FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_ICON))
        FrameSetZOrder(overlay, FrameGetZOrder(icon) + 1);
    // Without setCost the button stays at the cost it was created with. OnSkillRemoved uses this,
    // as the notification carries no price.
    if (setCost)
        if (CSkillLockedFrame* locked = CSkillLockedFrame::FromFrameId(overlay))
            locked->SetCost(cost);
    FrameInvalidateLayout(ThisFrame());
}

// Brings the flag, the overlay and the icon in line with one state. FLAG_WEAPON and FLAG_TRAIT
// must be set before the call: weapon skills get no overlay, and only traits get their locked look
// here, since SetSkill has already set it for skills.
void CSkillFrame::SetUnlocked(bool unlocked, uint32_t cost, bool setCost) {
    m_flags = unlocked ? (m_flags | FLAG_UNLOCKED) : (m_flags & ~FLAG_UNLOCKED);
    if (!(m_flags & FLAG_WEAPON)) {
        if (unlocked)
            SkDestroyChild(ThisFrame(), SKILL_FRAME_CHILD_LOCKED);
        else
            CreateOverlay(cost, setCost);
    }
    if (m_flags & FLAG_TRAIT)
        SetIconLockedLook(!unlocked);
    FrameInvalidateContent(ThisFrame());
}

void CSkillFrame::OnSkillRemoved(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill) {
    // The manager reports every skill, so others are filtered out. A skill it still counts as
    // unlocked after the removal leaves the entry unchanged.
    if (mgr != m_skillMgr || !skill || skill != GetSkillDef() || mgr->IsSkillUnlocked(skill))
        return;
    m_flags &= ~FLAG_UNLOCKED;
    if (!(m_flags & FLAG_WEAPON))
        CreateOverlay(0, false);
    if (m_flags & FLAG_TRAIT)
        SetIconLockedLook(true);
}

void CSkillFrame::OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool wasInProgress,
                               uint32_t flag) {
    (void)wasInProgress, (void)flag;
    if (mgr != m_skillMgr || !skill || skill != GetSkillDef())
        return;
    // A skill can be reported before it is fully unlocked, so the manager is asked before the flag
    // is set and the overlay with its buy button goes.
    if (mgr->IsSkillUnlocked(skill)) {
        m_flags |= FLAG_UNLOCKED;
        if (!(m_flags & FLAG_WEAPON))
            SkDestroyChild(ThisFrame(), SKILL_FRAME_CHILD_LOCKED);
    }
    SetIconLockedLook(false);
}

// Clears the pointer as well, so that Teardown does not turn to a manager that no longer exists.
void CSkillFrame::OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) {
    if (mgr != m_skillMgr)
        return;
    m_skillMgr->RemoveNotify(this);
    m_skillMgr = nullptr;
}

// Any slot counts, not just the entry's own. The notification brings the old skill and the bar is
// asked for the new one: if this entry's skill was replaced the highlight goes off, if it took
// another's place it goes on.
void CSkillFrame::OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                                     const Content::CSkillDef* previous) {
    if (!m_character || character != m_character)
        return;
    const CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
    const Content::CSkillDef* now = skillbar ? skillbar->GetSlotSkillDef(slot) : nullptr;
    const Content::CSkillDef* mine = GetSkillDef();
    // Skips a report without a real change, and an entry that has no skill to compare with.
    if (now == previous || !mine)
        return;
    if (previous == mine)
        SetHighlighted(false);
    else if (now == mine)
        SetHighlighted(true);
}

// After this the entry gets no more highlight changes from the bar, and Teardown finds nothing
// left to unregister.
void CSkillFrame::OnSkillbarDestroyed(CharClient::ICharacter* character) {
    if (!m_character || character != m_character)
        return;
    if (CharClient::CSkillbar* skillbar = m_character->GetSkillbar())
        skillbar->UnregisterNotify(this);
    m_character = nullptr;
}

void CSkillFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                if (m_flags & FLAG_THIEF_TRAY)
                    SkDrawArt(ThisFrame(), ART_TRAY, 0, 1, {256.0f, 64.0f}, content->content);
            break;
        // Leaving closes the tooltip and entering opens one. An empty entry, or a trait without a
        // skill, opens none.
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
                if (!msg->inside)
                    SkDestroyChild(ThisFrame(), SKILL_FRAME_CHILD_TOOLTIP);
                else if (const Content::CSkillDef* skill = GetSkillDef())
                    OpenSkillTip(ThisFrame(), SKILL_FRAME_CHILD_TOOLTIP, skill);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

// Places the children in a working rectangle m, which shrinks from the left as space is used up,
// so the order of the calls decides the positions.
void CSkillFrame::Layout(const FrameLayoutRec& rec) const {
    const FrameId icon = FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_ICON);
    const Vec2 native = SkMeasure(icon);
    // Scales the icon to a height of 60 and keeps its proportions: 128 by 64 becomes 120 by 60. An
    // icon that measures 0 high, or is missing, gets 60 by 60, which also avoids a division by
    // zero.
    const Vec2 size = {native.y > 0.0f ? native.x / native.y * ICON_HEIGHT : ICON_HEIGHT, ICON_HEIGHT};
    RectF m = rec.content;
    const uint32_t leftCenter = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
    // Placed before anything changes m, so that in a plain entry the overlay covers exactly the
    // icon's rectangle.
    SkPlace(FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_LOCKED), leftCenter, &m, &size);
    const bool tray = (m_flags & FLAG_THIEF_TRAY) != 0;
    if (tray)
        SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 10.0f);
    // Takes the icon's width out of m, so that the label can start to the right of it. In a tray
    // with a 60 wide icon the label begins at 10 + 60 + 45 = 115.
    SkPlace(icon, leftCenter | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &m, &size);
    if (tray) {
        SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 45.0f);
        SkPlace(FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_WEAPON_LABEL), leftCenter, &m);
    }
}

// The answer goes out through the query's nativeSize pointer; the return value is 0 in either
// case. A tray has a fixed size, other entries are as large as their icon within the space on
// offer.
int32_t CSkillFrame::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    *query->nativeSize = (m_flags & FLAG_THIEF_TRAY)
                             ? TRAY_SIZE
                             : SkMeasure(FrameGetChild(ThisFrame(), SKILL_FRAME_CHILD_ICON),
                                         {query->availableWidth, query->availableHeight});
    return 0;
}

//============================================================================
// Locked overlay
//============================================================================

void CSkillLockedFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // The button already asks for the level while it is created: its Update calls IsLevelTooLow
    // here, which in turn asks the entry. Both notify pointers must therefore be in place by now.
    FrameCreate(ThisFrame(), 0x90, SKILL_LOCKED_CHILD_BUY, &CSkillBuyButton::Proc,
                static_cast<ISkillBuyButtonNotify*>(this));
    const FrameId hint = SkCreateText(ThisFrame(), SKILL_LOCKED_CHILD_HINT, TextEncodeId(TEXT_BUY_HINT), 0);
    // Hidden until the mouse is over the overlay; OnHoverChanged shows it.
    FrameShow(hint, false);
    FrameMouseEnable(ThisFrame(), 0x11);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_HOVER_CHANGED);
}

void CSkillLockedFrame::SetCost(uint32_t cost) {
    // A cost of 0 is ignored and the button keeps the one it has.
    if (cost)
        if (CSkillBuyButton* button = CSkillBuyButton::FromFrameId(FrameGetChild(ThisFrame(), SKILL_LOCKED_CHILD_BUY)))
            button->SetCost(cost);
}

// The minimum level itself is enough: if a slot needs 31, level 30 is too low and 31 is not.
// Without an entry the answer is false.
bool CSkillLockedFrame::IsLevelTooLow() const {
    const ISkillLockedFrameNotify* entry = Entry();
    return entry && SkControlledLevel() < UnlockLevel(entry->GetSkillbarSlot());
}

// The button draws from the armed and pressed state kept here, so it has to be told whenever
// either changes.
void CSkillLockedFrame::RedrawButton() const {
    if (CSkillBuyButton* button = CSkillBuyButton::FromFrameId(FrameGetChild(ThisFrame(), SKILL_LOCKED_CHILD_BUY)))
        button->Redraw();
    FrameInvalidateContent(ThisFrame());
}

void CSkillLockedFrame::OpenSkillTooltip() {
    if (const Content::CSkillDef* skill = Entry() ? Entry()->GetSkillDef() : nullptr)
        OpenSkillTip(ThisFrame(), SKILL_LOCKED_CHILD_TOOLTIP, skill);
}

// The first click arms the overlay if the price can be paid, the second buys. While the level is
// too low, clicks do nothing, not even show as pressed.
void CSkillLockedFrame::OnMouseDown() {
    if (IsLevelTooLow())
        return;
    m_pressed = 1;
    CSkillBuyButton* button = CSkillBuyButton::FromFrameId(FrameGetChild(ThisFrame(), SKILL_LOCKED_CHILD_BUY));
    if (m_armed) {
        const Content::CSkillDef* skill = Entry() ? Entry()->GetSkillDef() : nullptr;
        CharClient::CSkillMgr* mgr = SkControlledSkillMgr();
        // Checked again at the second click, as the points may have changed since the overlay was
        // armed. A refusal leaves it armed.
        if (!skill || !mgr || !mgr->CanPurchaseSkill(skill))
            return;
        // The overlay is not closed here; the entry removes it once the manager reports the skill
        // as unlocked.
        mgr->PurchaseSkill(skill);
    } else if (button && button->CanAfford()) {
        m_armed = 1;
    } else {
        // Too few points: a notice in the chat, and the overlay stays unarmed.
        CharClient::CharHost()->AddChatLine(CHAT_CHANNEL_LOCAL, CHAT_KIND_NOTICE, TextEncodeId(TEXT_UNAFFORDABLE));
    }
    // The hint asks for the first click, so it gives way once the overlay is armed and stays after
    // a click that could not be paid for.
    FrameShow(FrameGetChild(ThisFrame(), SKILL_LOCKED_CHILD_HINT), !m_armed);
    // Follows the change of m_armed, because the button reads it back through IsArmed.
    if (button)
        button->UpdateArmed();
    RedrawButton();
}

void CSkillLockedFrame::OnHoverChanged(const FrameHoverMsg& msg) {
    const FrameId self = ThisFrame();
    const FrameId now = msg.newFocus;
    // The entry and the buy button count as well as the overlay, so moving between them does not
    // disarm it. A focus of 0 means that the mouse is on no frame.
    const bool hovered = now && (now == self || now == FrameGetParent(self) ||
                                 now == FrameGetChild(self, SKILL_LOCKED_CHILD_BUY));
    const FrameId hint = FrameGetChild(self, SKILL_LOCKED_CHILD_HINT);
    if (!IsLevelTooLow()) {
        if (hovered) {
            FrameShow(hint, !m_armed);
            OpenSkillTooltip();
        } else {
            // Leaving takes back the first click, so that a later single click cannot buy.
            m_armed = 0;
            FrameShow(hint, false);
            SkDestroyChild(self, SKILL_LOCKED_CHILD_TOOLTIP);
        }
        RedrawButton();
    } else if (hovered) {
        // With the level too low, the tooltip names the level needed instead of describing the
        // skill.
        const uint32_t level = UnlockLevel(Entry() ? Entry()->GetSkillbarSlot() : 0);
        SkTextTooltip(self, SKILL_LOCKED_CHILD_TOOLTIP,
                      TextEncodeIdArgs(TEXT_LEVEL_TOO_LOW, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, level)}));
    } else {
        SkDestroyChild(self, SKILL_LOCKED_CHILD_TOOLTIP);
    }
}

void CSkillLockedFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            OnMouseDown();
            break;
        case FRAME_MSG_MOUSE_UP:
            // Cleared on release whether or not the click did anything, so the button returns to
            // its full size.
            m_pressed = 0;
            RedrawButton();
            break;
        case FRAME_MSG_HOVER_CHANGED:
            if (const FrameHoverMsg* msg = p1.As<const FrameHoverMsg>())
                OnHoverChanged(*msg);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

void CSkillLockedFrame::Layout(const FrameLayoutRec& rec) const {
    RectF m = rec.content;
    const uint32_t bottomLeft = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT;
    // The button takes its height off the bottom of m, which puts the hint directly above it.
    SkPlace(FrameGetChild(ThisFrame(), SKILL_LOCKED_CHILD_BUY), bottomLeft | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m);
    SkPlace(FrameGetChild(ThisFrame(), SKILL_LOCKED_CHILD_HINT), bottomLeft, &m);
}

// Has no size of its own and takes all the space on offer; the entry's Layout sets the real size.
int32_t CSkillLockedFrame::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

//============================================================================
// Buy button
//============================================================================

void CSkillBuyButton::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId cost = SkCreateText(self, SKILL_BUY_CHILD_COST, TextEncodeIdArgs(TEXT_COST, {TextParamNumber(1, 0)}), 0);
    SetTextColor(cost, SKILL_BUY_COLOR_AFFORDABLE);
    FrameShow(SkCreateText(self, SKILL_BUY_CHILD_ARMED, TextEncodeId(TEXT_ARMED), 0), false);
    FrameCreate(self, 0x30, SKILL_BUY_CHILD_IMAGE, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    FrameRegisterMsg(self, FRAME_MSG_HOVER_CHANGED);
    // As in the entry, the character is kept only if the registration with its core stats
    // succeeded.
    m_character = SkControlledCharacter();
    if (CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr)
        stats->RegisterNotify(this);
    else
        m_character = nullptr;
    // Comes last, because it shows, hides and fills the children created above.
    Update();
}

void CSkillBuyButton::Teardown() {
    if (CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr)
        stats->UnregisterNotify(this);
    m_character = nullptr;
}

void CSkillBuyButton::OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) {
    (void)previous;
    // The new level is not passed on: Update asks the overlay, which reads the current level
    // itself.
    if (m_character && character == m_character)
        Update();
}

void CSkillBuyButton::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (!m_character || character != m_character)
        return;
    // Unregisters now and forgets the character, so that Teardown does not do it a second time.
    if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
        stats->UnregisterNotify(this);
    m_character = nullptr;
}

// Exactly enough is enough: 5 points pay for a cost of 5. Without a skill manager nothing can be
// afforded.
bool CSkillBuyButton::CanAfford() const {
    const CharClient::CSkillMgr* mgr = SkControlledSkillMgr();
    return mgr && mgr->GetSkillPoints() >= m_cost;
}

void CSkillBuyButton::SetCost(uint32_t cost) {
    // Stored before the colour is chosen, since CanAfford compares the points with m_cost.
    m_cost = cost;
    CtlTextSetText(FrameGetChild(ThisFrame(), SKILL_BUY_CHILD_COST),
                   TextEncodeIdArgs(TEXT_COST, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, cost)}));
    SetCostColor(CanAfford() ? SKILL_BUY_COLOR_AFFORDABLE : SKILL_BUY_COLOR_UNAFFORDABLE);
}

void CSkillBuyButton::SetCostColor(uint32_t color) {
    m_costColor = color;
    SetTextColor(FrameGetChild(ThisFrame(), SKILL_BUY_CHILD_COST), color);
}

// The layout is redone too, because it depends on the level and on the width of the cost text.
void CSkillBuyButton::Redraw() {
    FrameInvalidateContent(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

// Chooses between two looks. Below the level only the lock picture remains; otherwise the cost
// stands beside the skill point picture. The armed text is only ever hidden here, and UpdateArmed
// is what shows it.
void CSkillBuyButton::Update() {
    const FrameId self = ThisFrame();
    const bool tooLow = LevelTooLow();
    if (tooLow) {
        FrameShow(FrameGetChild(self, SKILL_BUY_CHILD_ARMED), false);
        FrameShow(FrameGetChild(self, SKILL_BUY_CHILD_COST), false);
    } else {
        FrameShow(FrameGetChild(self, SKILL_BUY_CHILD_COST), true);
    }
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (auto* image = SimpleImage::CSimpleImageFrame::FromChild(&self, SKILL_BUY_CHILD_IMAGE))
        if (FileMakeIdPath(tooLow ? ART_LOCKED : ART_SKILL_POINT, path))
            image->SetImage(path, SMALL_IMAGE);
    Redraw();
}

// Swaps the cost and its picture for the armed text, or back again. If the price cannot be paid,
// it returns early and the children stay as they are.
void CSkillBuyButton::UpdateArmed() {
    if (!CanAfford())
        return;
    const bool armed = Overlay() && Overlay()->IsArmed();
    const FrameId self = ThisFrame();
    FrameShow(FrameGetChild(self, SKILL_BUY_CHILD_ARMED), armed);
    FrameShow(FrameGetChild(self, SKILL_BUY_CHILD_COST), !armed);
    FrameShow(FrameGetChild(self, SKILL_BUY_CHILD_IMAGE), !armed);
}

// True for the button, the overlay around it and the entry around that. 0 is ruled out first, as a
// missing parent could otherwise match it.
bool CSkillBuyButton::IsOurs(FrameId frame) const {
    const FrameId self = ThisFrame();
    const FrameId parent = FrameGetParent(self);
    return frame && (frame == self || frame == parent || frame == FrameGetParent(parent));
}

// Draws a background only while the mouse is on the entry and the level is high enough; at other
// times the button is just its children.
void CSkillBuyButton::BuildContent(const FrameBuildContentRec& content) const {
    const FrameId self = ThisFrame();
    if (LevelTooLow())
        return;
    const FrameId over = FrameGetMouseFocusFrame();
    if (!IsOurs(over) && !FrameIsMouseOver(self))
        return;
    RectF rect = content.content;
    // A pressed button is drawn one unit smaller on each side, so 64 by 32 shrinks to 62 by 30.
    if (Overlay() && Overlay()->IsPressed())
        rect = {rect.x0 + 1.0f, rect.y0 + 1.0f, rect.x1 - 1.0f, rect.y1 - 1.0f};
    const bool armed = Overlay() && Overlay()->IsArmed();
    SkDrawArt(self, armed ? ART_ARMED : ART_NOT_ARMED, 0, 1, {64.0f, 32.0f}, rect);
}

void CSkillBuyButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_HOVER_CHANGED:
            if (const FrameHoverMsg* msg = p1.As<const FrameHoverMsg>()) {
                // The cost is hidden in this state, so there is nothing to colour or swap.
                if (LevelTooLow())
                    break;
                // The overlay's own hover handler resets the armed state but swaps no texts, so
                // the button brings its children up to date here.
                UpdateArmed();
                const bool hovered = IsOurs(msg->newFocus), before = IsOurs(msg->oldFocus);
                if (hovered) {
                    SetCostColor(SKILL_BUY_COLOR_HOVER);
                } else {
                    SetCostColor(CanAfford() ? SKILL_BUY_COLOR_AFFORDABLE : SKILL_BUY_COLOR_UNAFFORDABLE);
                    // The background was drawn only if the mouse came from one of these frames, so
                    // only then does it need to be removed.
                    if (before)
                        FrameInvalidateContent(ThisFrame());
                }
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

void CSkillBuyButton::Layout(const FrameLayoutRec& rec) const {
    const FrameId self = ThisFrame();
    RectF m = rec.content;
    // Takes no space from m, since the armed text replaces the row below instead of standing
    // beside it.
    SkPlace(FrameGetChild(self, SKILL_BUY_CHILD_ARMED), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER, &m);
    SkMove(FRAME_MARGINS_PLACE_LEFT, &m, 2.0f);
    const uint32_t row = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
    // Left out below the level, so that the lock picture moves up to the left edge instead of
    // leaving a gap for the hidden cost.
    if (!LevelTooLow())
        SkPlace(FrameGetChild(self, SKILL_BUY_CHILD_COST), row, &m);
    SkPlace(FrameGetChild(self, SKILL_BUY_CHILD_IMAGE), row, &m, &SMALL_IMAGE);
}

int32_t CSkillBuyButton::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // As high as the taller of text and picture: a text 17 high gives 24, one 30 high gives 30.
    const float cost = SkMeasure(FrameGetChild(ThisFrame(), SKILL_BUY_CHILD_COST)).y;
    *query->nativeSize = {query->availableWidth, std::max(cost, SMALL_IMAGE.y)};
    return 0;
}

}  // namespace Ui::Skills

int32_t SkSkillProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Skills::CSkillFrame::Proc(hdr, p1, p2);
}
