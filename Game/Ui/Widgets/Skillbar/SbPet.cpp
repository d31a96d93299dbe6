/*
 * Runs the pet part of the skill bar: a row of icon buttons for kennel, attack, summon, mode and
 * swap, plus a frame for the pet's special skill. The bar gets its character by message, listens
 * to that character's kennel and passes the character on to the special skill frame, which
 * registers with the kennel itself. Kennel notifications refresh the buttons, while the swap
 * button and the whole skill image are polled on each advance message. Clicks and presses go out
 * as kennel requests, and the display follows from what the kennel then reports.
 */
#include "Game/Ui/Widgets/Skillbar/SbPet.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Skillbar/SbWeaponSwap.h"

namespace Ui {
namespace Skillbar {
namespace {

constexpr uint32_t SOUND_PET_COMMAND = 63;
constexpr uint8_t PET_COMMAND_ATTACK = 0;
constexpr uint8_t PET_COMMAND_SPECIAL = 2;
constexpr uint32_t TEXT_KENNEL = 47992;
constexpr uint32_t TEXT_ATTACK = 46643;
constexpr uint32_t TEXT_SUMMON = 46236;
constexpr uint32_t MODE_TEXTS[PET_MODES] = {49224, 49287};
constexpr uint32_t MODE_ART[PET_MODES][4] = {{111450, 111449, 111451, 111451}, {111460, 111459, 111461, 111461}};
constexpr uint32_t SPECIAL_KEY = 193;
constexpr int32_t SPECIAL_CHILD_TOOLTIP = 1;

// One row per icon button. A key of 0 registers no hotkey and a text of 0 gives a null tooltip.
struct ButtonDef {
    int32_t code;
    uint32_t files[4];
    uint32_t text;
    uint32_t key;
    int32_t order;  // -1: the default
};
// Attack and summon share key 192 and order 0 because they take turns in one place: Refresh shows
// attack while a pet is out and summon otherwise. The mode row holds the art and text of mode 0
// until SetModeArt replaces them.
constexpr ButtonDef BUTTONS[] = {
    {PET_BAR_CHILD_KENNEL, {111418, 111420, 111419, 111418}, TEXT_KENNEL, 0, -1},
    {PET_BAR_CHILD_ATTACK, {111435, 111434, 111436, 111433}, TEXT_ATTACK, 192, 0},
    {PET_BAR_CHILD_SUMMON, {111423, 111422, 111424, 111421}, TEXT_SUMMON, 192, 0},
    {PET_BAR_CHILD_MODE, {111450, 111449, 111451, 111451}, MODE_TEXTS[0], 194, -1},
    {PET_BAR_CHILD_SWAP, {157185, 157186, 157187, 111312}, 0, 195, 2},
};

void SetTooltip(FrameId button, uint32_t text) {
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, text ? TextEncodeIdArgs(text, {}) : nullptr, nullptr);
}

// Visibility and the enabled state move together here. The swap button needs them apart, so
// UpdateSwap sets its own.
void ShowEnabled(FrameId child, bool on) {
    if (!child)
        return;
    FrameShow(child, on);
    FrameEnable(child, on);
}

}  // namespace

//============================================================================
// Pet skill bar
//============================================================================

int32_t CSkillbarPetFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CSkillbarPetFrame>>(hdr, p1, p2);
}

// Builds the children once; later changes show, hide or restyle them. The closing Refresh and
// UpdateSwap bring the bar into its state without a character, in which the kennel button is the
// one icon button left showing.
void CSkillbarPetFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    for (const ButtonDef& def : BUTTONS) {
        const FrameId button = FrameCreate(id, 0x30, def.code, CtlBtnIconProc, nullptr);
        CtlBtnIconSetFiles(button, def.files);
        SetTooltip(button, def.text);
        if (def.key)
            CtlBtnIconSetHotkey(button, def.key);
        if (def.order >= 0)
            FrameSetZOrder(button, def.order);
    }
    // Passed by address, so the cooldown frame can read it through that pointer only while this
    // function runs.
    const uint32_t type = SKILLBAR_SWAP_COOLDOWN_PET;
    const FrameId cooldown =
        FrameCreate(id, 0, PET_BAR_CHILD_COOLDOWN, &CSkillbarSwapCooldownFrame::Proc, FrameParam(&type));
    // The cooldown gets the same rectangle as the swap button in Layout, so their order matters: 3
    // here against 2 for the button.
    FrameSetZOrder(cooldown, 3);
    FrameCreate(id, 0x10, PET_BAR_CHILD_SPECIAL, &CSkillbarPetSpecialSkillFrame::Proc, nullptr);
    // The advance message is what keeps UpdateSwap running; the kennel notifications do not call
    // it.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    Refresh();
    UpdateSwap();
}

void CSkillbarPetFrame::Teardown() {
    LeaveKennel();
}

// Clearing the pointer makes a second call harmless, as when Teardown follows the loss of the
// kennel.
void CSkillbarPetFrame::LeaveKennel() {
    if (m_kennel)
        m_kennel->UnregisterNotify(this);
    m_kennel = nullptr;
}

void CSkillbarPetFrame::SetCharacter(CharClient::ICharacter* character) {
    if (character == m_character)
        return;
    // Unregisters from the old kennel while m_kennel still points to it; the next lines replace
    // it.
    LeaveKennel();
    m_character = character;
    m_kennel = character ? character->GetKennel() : nullptr;
    if (m_kennel)
        m_kennel->RegisterNotify(this);
    // The special skill frame keeps its own character and kennel, so it has to be told of each
    // change.
    if (CSkillbarPetSpecialSkillFrame* special =
            CSkillbarPetSpecialSkillFrame::FromFrameId(FrameGetChild(ThisFrame(), PET_BAR_CHILD_SPECIAL)))
        special->SetCharacter(character);
    Refresh();
    FrameInvalidateContent(ThisFrame());
}

void CSkillbarPetFrame::SetModeArt() {
    const FrameId mode = FrameGetChild(ThisFrame(), PET_BAR_CHILD_MODE);
    ASSERTMSG(mode, "modeFrameId");
    // Without a kennel there is no mode to show, and the button keeps its current art.
    if (!mode || !m_kennel)
        return;
    const uint32_t index = m_kennel->GetPetMode();
    ASSERTMSG(index < PET_MODES, "modeIndex < CHAR_KENNEL_DEDERA_PET_MODES");
    // The mode indexes two tables of PET_MODES entries, so a value outside them must not get past
    // this point.
    if (index >= PET_MODES)
        return;
    CtlBtnIconSetFiles(mode, MODE_ART[index]);
    SetTooltip(mode, MODE_TEXTS[index]);
}

// Sets the buttons that depend on whether a pet is out. Attack, mode and special appear with an
// active pet, summon without one. Swap and cooldown are left to UpdateSwap, and the kennel button
// is not touched.
void CSkillbarPetFrame::Refresh() {
    const FrameId id = ThisFrame();
    const FrameId attack = FrameGetChild(id, PET_BAR_CHILD_ATTACK), summon = FrameGetChild(id, PET_BAR_CHILD_SUMMON);
    const FrameId mode = FrameGetChild(id, PET_BAR_CHILD_MODE), special = FrameGetChild(id, PET_BAR_CHILD_SPECIAL);
    // With no character or kennel even summon is hidden, since there is nothing to ask for a pet.
    if (!m_character || !m_kennel) {
        for (FrameId child : {attack, summon, mode, special})
            if (child)
                FrameShow(child, false);
        return;
    }
    // An active slot other than PET_SLOT_NONE counts as a pet being out.
    const bool petOut = m_kennel->GetActiveSlot() != PET_SLOT_NONE;
    ShowEnabled(attack, petOut);
    ShowEnabled(summon, !petOut);
    if (!petOut)
        SetTooltip(summon, TEXT_SUMMON);
    ShowEnabled(mode, petOut);
    if (petOut)
        SetModeArt();
    ShowEnabled(special, petOut);
}

// Polled on each advance so that the button follows CanSwapPet. With a pet out but no swap
// possible it stays visible and is merely disabled; without a pet both the button and its cooldown
// are hidden.
void CSkillbarPetFrame::UpdateSwap() {
    const FrameId swap = FrameGetChild(ThisFrame(), PET_BAR_CHILD_SWAP);
    const FrameId cooldown = FrameGetChild(ThisFrame(), PET_BAR_CHILD_COOLDOWN);
    const bool petOut = m_character && m_kennel && m_kennel->GetActiveSlot() != PET_SLOT_NONE;
    if (swap) {
        FrameShow(swap, petOut);
        FrameEnable(swap, petOut && m_kennel->CanSwapPet());
    }
    if (cooldown)
        FrameShow(cooldown, petOut);
}

// Turns a button's child code into its action. The kennel button needs a character but no kennel,
// as it toggles a dialog; the others do nothing without a kennel.
void CSkillbarPetFrame::OnChildClicked(int32_t childCode) {
    if (!m_character)
        return;
    switch (childCode) {
        case PET_BAR_CHILD_KENNEL:
            if (CDialogMgr* dialogs = UiGetDialogMgr())
                dialogs->ToggleKennel();
            break;
        case PET_BAR_CHILD_ATTACK:
            if (m_kennel) {
                // The target is read at the moment of the click, so the command goes to whatever
                // is selected then.
                m_kennel->SendPetTargetCommand(PET_COMMAND_ATTACK, AgentSelectionContext()->GetTargetSelection());
                AuPlayUiSound(SOUND_PET_COMMAND);
            }
            break;
        // Both buttons send the same request: summon is on show without an active pet, swap with
        // one.
        case PET_BAR_CHILD_SUMMON:
        case PET_BAR_CHILD_SWAP:
            if (m_kennel) {
                m_kennel->RequestPetSwap();
                AuPlayUiSound(SOUND_PET_COMMAND);
            }
            break;
        case PET_BAR_CHILD_MODE:
            if (m_kennel)
                m_kennel->TogglePetMode();
            break;
        default:
            break;
    }
}

// Places the children from left to right with their y1 edge on that of the content, except swap
// and cooldown, which sit 4 units off it. With widths of 40, 30 and 30 for kennel, attack and mode
// and x0 = 0, attack starts at 78, special at 113, mode at 148 and swap at 238. NativeSize adds up
// the same sizes and gaps, so the two must change together.
void CSkillbarPetFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId id = ThisFrame();
    float x = rec.content.x0;
    const float top = rec.content.y1;
    // Moves x on even when the child does not exist, so the special skill's fixed 29 units stay
    // reserved.
    auto place = [&](int32_t code, Vec2 size, float gap) {
        const FrameId child = FrameGetChild(id, code);
        if (child)
            FrameSetPlacement(child, {x, top - size.y}, size);
        x += size.x + gap;
        return child;
    };
    auto native = [&](int32_t code) {
        const FrameId child = FrameGetChild(id, code);
        return child ? FrameMeasureNativeSize(child, {0.0f, 0.0f}) : Vec2{0.0f, 0.0f};
    };
    place(PET_BAR_CHILD_KENNEL, native(PET_BAR_CHILD_KENNEL), 38.0f);
    // Kept because x moves on, while summon has to start at the same place as attack.
    const float attackX = x;
    const Vec2 attackSize = native(PET_BAR_CHILD_ATTACK);
    place(PET_BAR_CHILD_ATTACK, attackSize, 5.0f);
    place(PET_BAR_CHILD_SPECIAL, {29.0f, 29.0f}, 6.0f);
    place(PET_BAR_CHILD_MODE, native(PET_BAR_CHILD_MODE), 60.0f);
    // The swap square is 36 units high and ends 4 short of the content's y1 edge, hence both are
    // subtracted.
    const Vec2 swapPos = {x, top - 4.0f - 36.0f};
    if (const FrameId swap = FrameGetChild(id, PET_BAR_CHILD_SWAP))
        FrameSetPlacement(swap, swapPos, {36.0f, 36.0f});
    if (const FrameId cooldown = FrameGetChild(id, PET_BAR_CHILD_COOLDOWN))
        FrameSetPlacement(cooldown, swapPos, {36.0f, 36.0f});
    if (const FrameId summon = FrameGetChild(id, PET_BAR_CHILD_SUMMON)) {
        const Vec2 size = FrameMeasureNativeSize(summon, {0.0f, 0.0f});
        FrameSetPlacement(summon, {attackX, top - size.y}, size);
    }
}

void CSkillbarPetFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            UpdateSwap();
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            // Notify id 3 is the click; other child notifications are ignored.
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>(); rec && rec->notifyId == 3)
                OnChildClicked(rec->childCode);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

// Answers the row's size through the query record. Widths of 40, 30 and 30 plus the fixed 38 + 5 +
// 29 + 6 + 60 + 36 = 174 give 274, which is where the swap square ends in Layout. Summon is not
// counted, as it shares the place of attack.
int32_t CSkillbarPetFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId id = ThisFrame();
    Vec2 sizes[3] = {};
    const int32_t codes[3] = {PET_BAR_CHILD_KENNEL, PET_BAR_CHILD_ATTACK, PET_BAR_CHILD_MODE};
    // The least height, which leaves room for the swap square: 36 + 4 = 40. A taller button raises
    // it.
    float height = 44.0f;
    for (int i = 0; i < 3; ++i) {
        if (const FrameId child = FrameGetChild(id, codes[i]))
            sizes[i] = FrameMeasureNativeSize(child, {0.0f, 0.0f});
        height = sizes[i].y > height ? sizes[i].y : height;
    }
    *query->nativeSize = {sizes[0].x + 38.0f + sizes[1].x + 5.0f + 29.0f + 6.0f + sizes[2].x + 60.0f + 36.0f, height};
    return 0;
}

void CSkillbarPetFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    ASSERTMSG(hdr.msgId == PET_BAR_MSG_SET_CHARACTER, "No valid case for switch variable 'hdr.msgId'");
    if (hdr.msgId == PET_BAR_MSG_SET_CHARACTER)
        SetCharacter(p1.As<CharClient::ICharacter>());
}

void CSkillbarPetFrame::OnPetActivated(CharClient::IKennel* kennel, uint32_t slot) {
    (void)kennel, (void)slot;
    Refresh();
}
void CSkillbarPetFrame::OnPetSlotChanged(CharClient::IKennel* kennel, uint32_t slot) {
    (void)kennel, (void)slot;
    Refresh();
}
void CSkillbarPetFrame::OnPetDeactivated(CharClient::IKennel* kennel, uint32_t previousSlot) {
    (void)kennel, (void)previousSlot;
    Refresh();
}
void CSkillbarPetFrame::OnPetModeChanged(CharClient::IKennel* kennel) {
    (void)kennel;
    // A mode change alters neither which buttons show nor whether they are enabled, so the art and
    // tooltip are enough.
    SetModeArt();
}

void CSkillbarPetFrame::OnKennelDestroyed(CharClient::IKennel* kennel) {
    ASSERTMSG(kennel && kennel->GetOwner() == m_character, "kennel->GetOwner() == m_character");
    // Drops the kennel and the character before Refresh, which then hides the pet buttons instead
    // of reading a kennel that is going away.
    LeaveKennel();
    m_character = nullptr;
    if (CSkillbarPetSpecialSkillFrame* special =
            CSkillbarPetSpecialSkillFrame::FromFrameId(FrameGetChild(ThisFrame(), PET_BAR_CHILD_SPECIAL)))
        special->SetCharacter(nullptr);
    Refresh();
    FrameInvalidateContent(ThisFrame());
}

//============================================================================
// Pet special skill
//============================================================================

void CSkillbarPetSpecialSkillFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // The key is registered on this frame, so key presses arrive in FrameMessage and share Press
    // with the mouse.
    FrameKeyRegister(id, SPECIAL_KEY, 4);
    FrameMouseEnable(id, 0x11);
    CreateChild<SkillImage::CSkillImage>(id, 0xb0, 0, FrameParam(), static_cast<ISkillImageNotify*>(this));
    if (SkillImage::CSkillImage* image = Image())
        image->SetPressInsets(false);
    // Recharge progress is polled: each advance message runs Refresh, which reads the pet's skill
    // bar again.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
}

void CSkillbarPetSpecialSkillFrame::Teardown() {
    if (m_kennel)
        m_kennel->UnregisterNotify(this);
    m_kennel = nullptr;
}

SkillImage::CSkillImage* CSkillbarPetSpecialSkillFrame::Image() const {
    return SkillImage::CSkillImage::FromFrameId(FrameGetChild(ThisFrame(), 0));
}

// Switches the kennel registration along with the character. Setting the same character again
// leaves the registration alone and just refreshes.
void CSkillbarPetSpecialSkillFrame::SetCharacter(CharClient::ICharacter* character) {
    if (character != m_character) {
        if (m_kennel)
            m_kennel->UnregisterNotify(this);
        m_character = character;
        m_kennel = character ? character->GetKennel() : nullptr;
        if (m_kennel)
            m_kennel->RegisterNotify(this);
    }
    Refresh();
}

// Rebuilds the image from the active pet's skill bar. The chain runs from kennel to pet to skill
// bar, and a gap at any point leaves m_skillDef null, so the image is given no skill.
void CSkillbarPetSpecialSkillFrame::Refresh() {
    SkillImage::CSkillImage* image = Image();
    if (!image)
        return;
    // Reset first so that a skill from an earlier pet is not kept; Hover relies on null meaning
    // that no skill is shown.
    m_skillDef = nullptr;
    CharClient::ICharacter* pet = m_kennel ? m_kennel->GetActiveDederaPetCharacter() : nullptr;
    CharClient::CSkillbar* skillbar = pet ? pet->GetSkillbar() : nullptr;
    if (skillbar) {
        m_skillDef = skillbar->GetSlotSkillDef(PET_SPECIAL_SLOT);
        CharCommon::SkillRechargeInfo recharge = {};
        // Recharging needs a skill, a recharging slot, recharge data and a total other than 0; the
        // last keeps the division below defined.
        const bool recharging = m_skillDef && skillbar->IsSlotRecharging(PET_SPECIAL_SLOT) &&
                                skillbar->GetSlotRecharge(&recharge, PET_SPECIAL_SLOT) && recharge.totalUnscaledMs;
        // The share of the recharge already done: with 2500 of 10000 ms remaining it is 1 - 0.25 =
        // 0.75. It is 0 when nothing recharges.
        const float ratio = recharging ? 1.0f - static_cast<float>(recharge.remainingUnscaledMs) /
                                                    static_cast<float>(recharge.totalUnscaledMs)
                                       : 0.0f;
        image->SetRecharge(recharging, ratio, skillbar->GetRechargeRate());
        // Recharging takes precedence: a pending or used slot shows as activating only when it is
        // not recharging.
        image->SetSkillIsActivating(!recharging && (skillbar->IsSlotPending(PET_SPECIAL_SLOT) ||
                                                    skillbar->IsSlotInUse(PET_SPECIAL_SLOT)));
        // A downed pet is shown through the image's mark for missing energy.
        image->SetEnergyIsNeeded(pet->IsDowned());
    }
    image->SetSkill(m_skillDef, 0);
}

// The command goes out on the press, with the target selected at that moment; the release only
// resets the pressed look.
void CSkillbarPetSpecialSkillFrame::Press(bool down) {
    if (SkillImage::CSkillImage* image = Image())
        image->SetInputIsPressed(down);
    if (down && m_kennel)
        m_kennel->SendPetTargetCommand(PET_COMMAND_SPECIAL, AgentSelectionContext()->GetTargetSelection());
}

// Over a shown skill the image lights and the skill's tooltip opens; else
// the tooltip closes.
void CSkillbarPetSpecialSkillFrame::Hover(bool inside) {
    const FrameId id = ThisFrame();
    if (m_skillDef)
        if (SkillImage::CSkillImage* image = Image())
            image->SetInputIsHovering(inside);
    if (!inside || !m_skillDef) {
        if (const FrameId tip = FrameGetChild(id, SPECIAL_CHILD_TOOLTIP))
            FrameClose(tip);
        return;
    }
    // A tip that is already open is kept, so repeated messages from inside do not create a second
    // child with this code.
    if (FrameGetChild(id, SPECIAL_CHILD_TOOLTIP))
        return;
    const FrameId dialog = CtlDialogCreateDefault(id, SPECIAL_CHILD_TOOLTIP, 0, &Tooltip::CSkillTipFrame::Proc, nullptr);
    CharClient::CContext* chars = CharClientContext();
    // The tip is given the controlled character, not the pet, and null when there is no character
    // context.
    if (auto* tip = Tooltip::CSkillTipFrame::FromFrameId(CtlTooltipGetContent(dialog)))
        tip->SetSkill(chars ? chars->GetControlledCharacter() : nullptr, m_skillDef);
}

void CSkillbarPetSpecialSkillFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            Refresh();
            break;
        case FRAME_MSG_KEY_DOWN:
            Press(true);
            break;
        case FRAME_MSG_KEY_UP:
            Press(false);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // Only button 0 presses the skill; a message without a record is ignored.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                Press(true);
            break;
        case FRAME_MSG_MOUSE_UP:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                Press(false);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1))
                Hover(msg->inside != 0);
            break;
        case FRAME_MSG_LAYOUT:
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
            break;
        default:
            break;
    }
}

void CSkillbarPetSpecialSkillFrame::OnPetActivated(CharClient::IKennel* kennel, uint32_t slot) {
    (void)kennel, (void)slot;
    Refresh();
}
void CSkillbarPetSpecialSkillFrame::OnPetDeactivated(CharClient::IKennel* kennel, uint32_t previousSlot) {
    (void)kennel, (void)previousSlot;
    Refresh();
}
void CSkillbarPetSpecialSkillFrame::OnKennelDestroyed(CharClient::IKennel* kennel) {
    ASSERTMSG(kennel && m_character == kennel->GetOwner(), "m_character == kennel->GetOwner()");
    // Goes through SetCharacter so that unregistering, clearing both pointers and emptying the
    // image happen in one place.
    SetCharacter(nullptr);
}

}  // namespace Skillbar
}  // namespace Ui
