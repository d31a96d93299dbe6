/*
 * Runs the weapon swap button and the cooldown sweep drawn over it. Refresh gathers the
 * character's weapon set, profession, level, partner weapon and cooldown, SkillbarWeaponSwapLook
 * turns them into a look, and Refresh applies that to the button and its anchor point. Most
 * notifications simply lead back to Refresh, while Click sends requests to the order manager and
 * leaves the look to later notifications. SetCharacter and Unregister keep the listener
 * registrations paired, with m_registered and m_registeredProfession recording what has to be
 * undone. The sweep is a separate child frame that polls the controlled character and keeps no
 * pointer to it.
 */
#include "Game/Ui/Widgets/Skillbar/SbWeaponSwap.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharKennel.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Char/CharProfession.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Content/CfgTable.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Skill/SkillImage.h"
#include "Services/File3/FileArchive.h"

namespace Ui {
namespace Skillbar {
namespace {

constexpr uint32_t TEXT_SET_2 = 46392;
constexpr uint32_t TEXT_SET_6 = 48376;
constexpr uint32_t TEXT_SET_3 = 48496;
constexpr uint32_t TEXT_NO_SWAP = 46462;
constexpr uint32_t TEXT_LOCKED = 194442;
constexpr uint32_t TEXT_READY = 48364;
constexpr uint32_t TEXT_NO_PARTNER_WEAPON = 47638;
constexpr uint32_t CANCEL_REASON_SWAP = 2;
constexpr uint32_t PROFESSION_STATE_SWAP = 6;
constexpr uint32_t LOCALE_SURFACE = 2;
constexpr uint32_t SOUND_SERVER_NOTICE = 66;
constexpr uint32_t SOUND_SWAPPED = 67;
constexpr int32_t CHILD_BUTTON = 0;
constexpr int32_t CHILD_COOLDOWN = 1;
constexpr int32_t CHILD_ATTENTION = 2;
constexpr uint32_t SHADER_WIPE = 9;
// Given to the inventory both when registering and when unregistering, so the two calls must keep
// using the same constant.
constexpr const wchar* INVENTORY_LISTENER = u"..\\..\\..\\Game\\Ui\\Widgets\\Skillbar\\SbWeaponSwap.cpp";

// Bits of m_registered, one for each list this frame has joined. The profession has no bit;
// m_registeredProfession is its record.
enum : uint32_t { REG_INVENTORY = 1, REG_CHARACTER = 2, REG_CORE_STATS = 4, REG_SKILLBAR = 8 };

bool In(uint32_t set, std::initializer_list<uint32_t> sets) {
    for (uint32_t s : sets)
        if (s == set)
            return true;
    return false;
}

}  // namespace

// Sets 2, 3 and 6 are neither aquatic nor terrestrial, and SkillbarWeaponSwapLook handles them
// before it asks.
bool SkillbarWeaponSetIsAquatic(uint32_t weaponSet) {
    return In(weaponSet, {0, 1, 7, 8});
}

bool SkillbarWeaponSetIsTerrestrial(uint32_t weaponSet) {
    return In(weaponSet, {4, 5, 9, 10});
}

// The second set of a pair: 1 and 8 are aquatic, 5 and 10 terrestrial. Only a swap towards one of
// these is bound to an unlock level.
bool SkillbarWeaponSetIsB(uint32_t weaponSet) {
    return In(weaponSet, {1, 5, 8, 10});
}

// Works from its input alone, so a look can be checked without a character. The order of the tests
// is the priority: special sets, then a profession that cannot swap, the level lock, an empty
// partner set and last the cooldown. The results list art, text, the level shown in the text,
// enabled and shown.
WeaponSwapLook SkillbarWeaponSwapLook(const WeaponSwapInput& in) {
    switch (in.activeSet) {
        case 2:
            return {WEAPON_SWAP_ART_SET_2, TEXT_SET_2, 0, true, true};
        case 6:
            return {WEAPON_SWAP_ART_SET_6, TEXT_SET_6, 0, true, true};
        case 3:
            return {WEAPON_SWAP_ART_IDLE, TEXT_SET_3, 0, false, true};
        case CHAR_WEAPON_SET_NONE:
            return {WEAPON_SWAP_ART_IDLE, 0, 0, false, false};
        default:
            break;
    }
    const bool aquatic = SkillbarWeaponSetIsAquatic(in.activeSet);
    if (aquatic || SkillbarWeaponSetIsTerrestrial(in.activeSet)) {
        if (!ConstCharProfessionHasWeaponSwap(in.profession))
            return {WEAPON_SWAP_ART_IDLE, TEXT_NO_SWAP, 0, false, false};
        const uint32_t unlock = aquatic ? in.unlockAquaticB : in.unlockTerrestrialB;
        // The lock looks at the set being swapped to, so going back from a B set is never held up
        // by level. With an unlock level of 10, a level 8 character on the first set gets the
        // locked art and a text naming 10.
        if (SkillbarWeaponSetIsB(ConstCharWeaponSetOther(in.activeSet)) && in.level < unlock)
            return {WEAPON_SWAP_ART_LEVEL_LOCKED, TEXT_LOCKED, unlock, false, true};
        // With nothing to swap to, the button is disabled, and it is also hidden once the level is
        // above the unlock level: with an unlock at 10 it still shows at level 10 and is gone at
        // 11.
        if (!in.partnerHasWeapon)
            return {WEAPON_SWAP_ART_IDLE, TEXT_NO_SWAP, 0, false, in.level <= unlock};
    } else {
        // Not a set this button knows; it is shown by its cooldown.
        LogPrintf(LOG_ERROR, "Ui: Weapon Swap active weapon set fell through. (%u)", in.activeSet);
    }
    // Progress runs up to 1.0, which means the swap is ready; below that the button stays visible
    // but disabled under the sweep.
    if (in.cooldownProgress < 1.0f)
        return {WEAPON_SWAP_ART_IDLE, 0, 0, false, true};
    return {WEAPON_SWAP_ART_READY, TEXT_READY, 0, true, true};
}

void CSkillbarWeaponSwapFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    const FrameId button = FrameCreate(id, 8, CHILD_BUTTON, CtlBtnIconProc, nullptr);
    FrameSetZOrder(button, 0);
    CtlBtnIconSetHotkey(button, WEAPON_SWAP_KEY);
    // The child receives the address of this local, so it has to read the value while it is being
    // created; its Create copies it into m_type.
    const uint32_t type = SKILLBAR_SWAP_COOLDOWN_WEAPON;
    const FrameId cooldown =
        FrameCreate(id, 8, CHILD_COOLDOWN, &CSkillbarSwapCooldownFrame::Proc, FrameParam(&type));
    // The sweep must lie above the button, or the button's art would cover it.
    FrameSetZOrder(cooldown, 1);
    // Runs last because Refresh does nothing until the button child exists. Without a character it
    // leaves the button hidden and disabled.
    Refresh();
}

void CSkillbarWeaponSwapFrame::Teardown() {
    AnchorPointSetFlags(WEAPON_SWAP_ANCHOR, 0);
    Unregister();
}

// Leaves only the lists that were joined, and checks that each part still exists, since a part may
// go before the character does. It works on the current m_character, so it must run before that
// pointer is replaced. Clearing the records at the end makes a second call harmless.
void CSkillbarWeaponSwapFrame::Unregister() {
    if (m_character) {
        if ((m_registered & REG_INVENTORY) && m_character->GetInventory())
            m_character->GetInventory()->UnregisterNotify(this, INVENTORY_LISTENER);
        if ((m_registered & REG_CORE_STATS) && m_character->GetCoreStats())
            m_character->GetCoreStats()->UnregisterNotify(this);
        if ((m_registered & REG_SKILLBAR) && m_character->GetSkillbar())
            m_character->GetSkillbar()->UnregisterNotify(this);
        if (m_registered & REG_CHARACTER)
            m_character->RemoveNotify(this);
    }
    if (m_registeredProfession)
        m_registeredProfession->UnregisterNotify(this);
    m_registeredProfession = nullptr;
    m_registered = 0;
}

// Accepts null to let go of the character. Passing the same character again only refreshes, so no
// list is joined twice. A part the character lacks at this moment is skipped and its bit stays
// clear, so Unregister will not try to leave it.
void CSkillbarWeaponSwapFrame::SetCharacter(CharClient::ICharacter* character) {
    if (character != m_character) {
        Unregister();
        m_character = character;
        if (character) {
            character->AddNotify(this);
            m_registered |= REG_CHARACTER;
            if (CharClient::CInventory* inventory = character->GetInventory()) {
                inventory->RegisterNotify(this, INVENTORY_LISTENER);
                m_registered |= REG_INVENTORY;
            }
            if (CharClient::CCoreStats* stats = character->GetCoreStats()) {
                stats->RegisterNotify(this);
                m_registered |= REG_CORE_STATS;
            }
            if (CharClient::CSkillbar* skillbar = character->GetSkillbar()) {
                skillbar->RegisterNotify(this);
                m_registered |= REG_SKILLBAR;
            }
        }
    }
    Refresh();
}

// The one place that changes the button's art, tooltip and state, so handlers can call it freely
// after a change. It reads everything afresh and keeps nothing between calls.
void CSkillbarWeaponSwapFrame::Refresh() {
    const FrameId button = FrameGetChild(ThisFrame(), CHILD_BUTTON);
    if (!button)
        return;
    // Stays in force when there is no character or one of its parts is missing: hidden, disabled
    // and without a tooltip.
    WeaponSwapLook look = {WEAPON_SWAP_ART_IDLE, 0, 0, false, false};
    CharClient::CInventory* inventory = m_character ? m_character->GetInventory() : nullptr;
    CharClient::CSkillbar* skillbar = m_character ? m_character->GetSkillbar() : nullptr;
    const CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr;
    if (inventory && skillbar && stats) {
        WeaponSwapInput in = {};
        in.activeSet = inventory->GetActiveWeaponSet();
        in.profession = stats->GetProfessionValue();
        in.level = stats->GetLevel();
        in.unlockAquaticB = ConfigGetInt(WEAPON_SWAP_CONFIG_UNLOCK_AQUATIC_B);
        in.unlockTerrestrialB = ConfigGetInt(WEAPON_SWAP_CONFIG_UNLOCK_TERRESTRIAL_B);
        // The partner is the set a swap would bring up. A weapon in either hand is enough, and a
        // hand without a slot is ruled out before the inventory is asked.
        const uint32_t partner = ConstCharWeaponSetOther(in.activeSet);
        const uint32_t mainSlot = ConstCharWeaponSetMainSlot(partner);
        const uint32_t offSlot = ConstCharWeaponSetOffSlot(partner);
        in.partnerHasWeapon =
            (mainSlot != CHAR_EQUIP_SLOT_NONE && inventory->GetEquipmentSlotItem(mainSlot)) ||
            (offSlot != CHAR_EQUIP_SLOT_NONE && inventory->GetEquipmentSlotItem(offSlot));
        in.cooldownProgress = skillbar->GetWeaponSwapProgress();
        look = SkillbarWeaponSwapLook(in);
    } else if (m_character) {
        LogPrintf(LOG_ERROR, "Ui: the weapon swap button's character has no skillbar, coreStats or inventory");
    }
    // The art value is used as an index into the file table, so a new art constant needs an entry
    // there.
    CtlBtnIconSetFiles(button, WEAPON_SWAP_ART_FILES[look.art]);
    const wchar* text = nullptr;
    // The locked text is the only one that takes a number, the level at which the set opens. A
    // look without text sends null as the tooltip.
    if (look.text == TEXT_LOCKED)
        text = TextEncodeIdArgs(look.text, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, look.textLevel)});
    else if (look.text)
        text = TextEncodeIdArgs(look.text, {});
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, text, nullptr);
    FrameEnable(button, look.enabled);
    FrameShow(button, look.shown);
    // The anchor follows the button's visibility, not whether it can be clicked.
    AnchorPointSetFlags(WEAPON_SWAP_ANCHOR, look.shown ? 1 : 0);
}

void CSkillbarWeaponSwapFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        // Both children fill the same rectangle, which keeps the sweep exactly over the button.
        for (int32_t code : {CHILD_BUTTON, CHILD_COOLDOWN})
            if (const FrameId child = FrameGetChild(id, code))
                FrameSetPlacement(child, {rec->content.x0, rec->content.y0},
                                  {rec->content.x1 - rec->content.x0, rec->content.y1 - rec->content.y0});
        // Taken from the frame's full size, not its content rectangle; a 52 by 40 frame gives 26,
        // 20. The anchor and the attention effect share this point.
        const Vec2 centre = {rec->width * 0.5f, rec->height * 0.5f};
        AnchorPointSetFromFrame(id, WEAPON_SWAP_ANCHOR, centre);
        AttentionAnimationSetCenter(id, CHILD_ATTENTION, centre);
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            rec && rec->childCode == CHILD_BUTTON && rec->notifyId == 3)
            Click();
    } else if (msgId == FRAME_MSG_ADVANCE && m_character) {
        FrameInvalidateContent(id);
        CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
        // A missing skill bar counts as a finished cooldown, so the ticking also ends when the
        // skill bar goes away.
        if (!skillbar || skillbar->GetWeaponSwapProgress() >= 1.0f) {
            FrameUnregisterMsg(id, FRAME_MSG_ADVANCE);
            // Must be cleared along with the registration, or the next cooldown would not start
            // ticking again. The Refresh that follows is what enables the button once the cooldown
            // is over.
            m_ticking = false;
            Refresh();
        }
    }
}

// Decides again from the character's present state instead of relying on the look last shown. It
// changes nothing on the button itself; it only sends requests or a chat line.
void CSkillbarWeaponSwapFrame::Click() {
    if (!m_character)
        return;
    CharClient::CInventory* inventory = m_character->GetInventory();
    CharClient::COrderMgr* orders = m_character->GetOrderMgr();
    if (!inventory || !orders) {
        LogPrintf(LOG_ERROR, "Ui: the weapon swap needs the character's inventory and orders (inventory, orderMgr)");
        return;
    }
    const uint32_t set = inventory->GetActiveWeaponSet();
    // A special set is left the way a swap is made.
    if (set == 2 || set == 6) {
        orders->RequestOp2();
        return;
    }
    // Matches the look of this set, which is shown but disabled.
    if (set == 3)
        return;
    const CharClient::CCoreStats* stats = m_character->GetCoreStats();
    // This profession never reaches the weapon swap below: it sends its own request if its state
    // is not zero, and otherwise the click has no effect.
    if (stats && stats->GetProfessionValue() == 6) {
        if (const CharClient::CProfession* profession = m_character->GetProfession(); profession && profession->GetState())
            orders->RequestOp3();
        return;
    }
    // What can be cancelled gives way to the swap; walking does not.
    if (orders->IsTrackCancelable(1))
        orders->RequestCancel(1, CANCEL_REASON_SWAP);
    if (orders->IsTrackCancelable(0) && !orders->IsMoving())
        orders->RequestCancel(0, CANCEL_REASON_SWAP);
    // The off hand starts as none because the first branch below sets only the main hand; the
    // later check then skips it.
    uint32_t mainSlot, offSlot = CHAR_EQUIP_SLOT_NONE;
    if (m_character->GetAgentStateGroup() == LOCALE_SURFACE) {
        // Here the slot to look at is chosen directly instead of through the partner set. Set 7
        // checks slot 49 and sets 8 to 10 check 48; set 0 checks 25 and the remaining ones, such
        // as 4, check 24.
        if (set >= 7 && set <= 10)
            mainSlot = set == 7 ? 49 : 48;
        else
            mainSlot = set == 0 ? 25 : 24;
    } else {
        const uint32_t partner = ConstCharWeaponSetOther(set);
        mainSlot = ConstCharWeaponSetMainSlot(partner);
        offSlot = ConstCharWeaponSetOffSlot(partner);
    }
    const bool hasWeapon = (mainSlot != CHAR_EQUIP_SLOT_NONE && inventory->GetEquipmentSlotItem(mainSlot)) ||
                           (offSlot != CHAR_EQUIP_SLOT_NONE && inventory->GetEquipmentSlotItem(offSlot));
    // The request names no target set. Without a weapon to swap to, nothing is requested and the
    // player gets a system chat line, provided there is a chat context.
    if (hasWeapon)
        orders->RequestOp2();
    else if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(CHAT_CHANNEL_SYSTEM, TextEncodeId(TEXT_NO_PARTNER_WEAPON));
}

// The button decides the size; the sweep has no say. Without a query, a place for the result or
// the button, the caller's value is left as it was.
int32_t CSkillbarWeaponSwapFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const FrameId button = FrameGetChild(ThisFrame(), CHILD_BUTTON);
    if (query && query->nativeSize && button)
        *query->nativeSize = FrameMeasureNativeSize(button, {query->availableWidth, query->availableHeight});
    return 0;
}

// Message 71 is the only one accepted, and its parameter may be null to clear the character.
void CSkillbarWeaponSwapFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    ASSERTMSG(hdr.msgId == 71, "No valid case for switch variable 'hdr.msgId'");
    if (hdr.msgId == 71)
        SetCharacter(p1.As<CharClient::ICharacter>());
}

void CSkillbarWeaponSwapFrame::OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) {
    (void)character, (void)equipSlot;
    Refresh();
}

void CSkillbarWeaponSwapFrame::OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item,
                                                uint32_t equipSlot) {
    (void)character, (void)item, (void)equipSlot;
    Refresh();
}

// Only plays a sound, since nothing that Refresh reads is involved.
void CSkillbarWeaponSwapFrame::OnServerNotice(CharClient::ICharacter* character) {
    (void)character;
    AuPlayUiSound(SOUND_SERVER_NOTICE);
}

void CSkillbarWeaponSwapFrame::OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                                        uint32_t oldOffHandSlot) {
    (void)character, (void)oldMainHandSlot, (void)oldOffHandSlot;
    Refresh();
    AuPlayUiSound(SOUND_SWAPPED);
}

// Losing the inventory drops the whole character, unlike the loss of the core stats or the skill
// bar, which gives up just that one registration.
void CSkillbarWeaponSwapFrame::OnInventoryDestroyed(CharClient::ICharacter* character) {
    (void)character;
    SetCharacter(nullptr);
}

void CSkillbarWeaponSwapFrame::OnOutfitChanged(CharClient::ICharacter* character, uint32_t oldOutfit) {
    (void)character, (void)oldOutfit;
    Refresh();
}

// The pointer must not be kept past this call. SetCharacter unregisters through it first, then
// clears it and hides the button.
void CSkillbarWeaponSwapFrame::OnDestroy(CharClient::ICharacter* character) {
    (void)character;
    SetCharacter(nullptr);
}

void CSkillbarWeaponSwapFrame::OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) {
    (void)previousGroup;
    if (character == m_character)
        Refresh();
}

void CSkillbarWeaponSwapFrame::OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) {
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (stats) {
        const uint32_t level = stats->GetLevel();
        for (uint32_t config : {WEAPON_SWAP_CONFIG_UNLOCK_AQUATIC_B, WEAPON_SWAP_CONFIG_UNLOCK_TERRESTRIAL_B}) {
            const uint32_t unlock = ConfigGetInt(config);
            // True only for the step that crosses the unlock level: with 10, going from 9 to 10 or
            // from 8 to 12 counts, but 10 to 11 does not. The break keeps it to one animation when
            // both unlock levels are crossed at once.
            if (previous < unlock && level >= unlock) {
                AttentionAnimationCreate(ThisFrame(), CHILD_ATTENTION, 0x11000, -1);
                break;
            }
        }
    }
    Refresh();
}

// Moves the registration to the character's present profession object. An entry still held at this
// point is logged and left first, so that the frame is in one profession's list at most. A null
// profession is fine and simply leaves nothing registered.
void CSkillbarWeaponSwapFrame::OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t previous) {
    (void)previous;
    if (character != m_character)
        return;
    if (m_registeredProfession) {
        LogPrintf(LOG_ERROR, "Ui: the weapon swap button is in a profession's list already (!m_registeredProfession)");
        m_registeredProfession->UnregisterNotify(this);
    }
    m_registeredProfession = m_character->GetProfession();
    if (m_registeredProfession)
        m_registeredProfession->RegisterNotify(this);
    Refresh();
}

void CSkillbarWeaponSwapFrame::OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) {
    (void)previousState;
    if (character == m_character)
        Refresh();
}

// Forgets the pointer as well, so that neither Unregister nor the next profession change uses a
// destroyed object.
void CSkillbarWeaponSwapFrame::OnProfessionDestroyed(CharClient::ICharacter* character) {
    (void)character;
    if (m_registeredProfession)
        m_registeredProfession->UnregisterNotify(this);
    m_registeredProfession = nullptr;
}

void CSkillbarWeaponSwapFrame::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (character == m_character && (m_registered & REG_CORE_STATS)) {
        if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
            stats->UnregisterNotify(this);
        // Clearing the bit tells Unregister that this list has already been left.
        m_registered &= ~REG_CORE_STATS;
    }
    Refresh();
}

// A timer may start while the previous one is still being followed; m_ticking keeps the frame to a
// single registration. The Refresh disables the button at once instead of on the next tick.
void CSkillbarWeaponSwapFrame::OnWeaponSwapTimerStarted(CharClient::ICharacter* character) {
    (void)character;
    if (!m_ticking) {
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        m_ticking = true;
    }
    Refresh();
}

void CSkillbarWeaponSwapFrame::OnSkillbarDestroyed(CharClient::ICharacter* character) {
    if (character == m_character && (m_registered & REG_SKILLBAR)) {
        if (CharClient::CSkillbar* skillbar = m_character->GetSkillbar())
            skillbar->UnregisterNotify(this);
        // Just this bit goes; the character and its other registrations stay in place.
        m_registered &= ~REG_SKILLBAR;
    }
    Refresh();
}

//============================================================================
// Swap cooldown overlay
//============================================================================

void CSkillbarSwapCooldownFrame::Create(const FrameParam* createParam) {
    const uint32_t* type = createParam ? createParam->As<const uint32_t>() : nullptr;
    ASSERTMSG(type, "msg.createParam");
    ASSERTMSG(!type || *type < SKILLBAR_SWAP_COOLDOWN_FRAME_TYPES, "m_type < SKILLBAR_SWAP_COOLDOWN_FRAME_TYPES");
    // A missing or unknown type leaves m_type at its default, even where the asserts do not stop
    // the program.
    if (type && *type < SKILLBAR_SWAP_COOLDOWN_FRAME_TYPES)
        m_type = *type;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Asks for the controlled character anew each time, so there is no registration to undo. Whatever
// is missing on the way counts as 1.0, which means no sweep is drawn.
float CSkillbarSwapCooldownFrame::Progress() const {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
    if (!controlled)
        return 1.0f;
    if (m_type == SKILLBAR_SWAP_COOLDOWN_WEAPON) {
        CharClient::CSkillbar* skillbar = controlled->GetSkillbar();
        return skillbar ? skillbar->GetWeaponSwapProgress() : 1.0f;
    }
    // Any type other than the weapon one takes its fraction from the kennel.
    CharClient::CKennel* kennel = controlled->GetKennel();
    return kennel ? kennel->GetSwapCooldownFraction() : 1.0f;
}

void CSkillbarSwapCooldownFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        // Progress changes without a notification, so the content is marked stale on every tick
        // and rebuilt with the current value.
        FrameInvalidateContent(ThisFrame());
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            BuildContent(*content);
    }
}

// Adds nothing while the frame is hidden, when the cooldown is over, or when a path or the
// material cannot be had; the button then shows without a sweep.
void CSkillbarSwapCooldownFrame::BuildContent(const FrameBuildContentRec& content) const {
    if (!FrameIsShown(ThisFrame()))
        return;
    const float progress = Progress();
    if (progress >= 1.0f)
        return;
    wchar sweep[FILE_ID_PATH_CHARS] = {}, mask[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(SkillImage::SKILL_IMAGE_ART_SWEEP, sweep) ||
        !FileMakeIdPath(SkillImage::SKILL_IMAGE_ART_SWEEP_MASK, mask))
        return;
    IMaterialCache* cache = UiGetMaterialCache();
    CIGrMaterial* material = cache->GetMaterial(sweep, mask, SHADER_WIPE);
    if (!material)
        return;
    float params[4];
    cache->GetWipeParams(params, 1.0f, progress);
    RectF model;
    // The inner rectangle leaves 16 units free on each side of the 128 unit art, so it is 96 units
    // across. The same 128 is given to SetMaterial, so both need to change together.
    MathRectMapExtent(&model, content.content, {128.0f, 128.0f}, {16.0f, 16.0f, 112.0f, 112.0f});
    FrameContentParams item;
    item.Init();
    item.SetLayer(0);
    item.SetMaterial(material, {128.0f, 128.0f});
    item.SetColor(SkillImage::SKILL_IMAGE_SWEEP_NORMAL);
    item.SetModelRect(model);
    item.SetParamVector(params);
    FrameAddContent(ThisFrame(), item);
    // Gives back the reference obtained from GetMaterial. The earlier returns hold no material, so
    // this is the only place that has to release it.
    RefCountPtrRelease(material);
}

}  // namespace Skillbar
}  // namespace Ui
