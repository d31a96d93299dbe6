/*
 * Runs the on-screen button that offers an action on the agent selected for interaction, or the
 * skill in one reaction slot of the skill bar. Notices from the selection, the controlled
 * character and its skill bar set the target or the reaction mode, which decide the picture,
 * label, size and wipe state. Each advance moves the wipe on and, while the button is not hidden,
 * reads the target's facts afresh. The wipe calls back to update mouse input, label opacity and
 * content. Clicks and the use message both end in Use(). Teardown must undo the registrations made
 * in Create and Observe.
 */
#include "Game/Ui/Widgets/InteractButton/InteractButton.h"

#include "Game/Ui/Services/Interaction/Interaction.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharKennel.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Item/ItemClientInt.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui {
namespace InteractButton {
namespace {

// The W_ rects are the part of the picture that the button covers and the T_ rects the label's
// place, both in picture units. Subtracting the W_ corner turns a T_ rect into a position inside
// the frame: the normal label starts at 53 - 0 = 53 across and 58 - 29 = 29 on the other axis.
constexpr RectF W_NORMAL = {0, 29, 243, 100};
constexpr RectF T_NORMAL = {53, 58, 207, 80};
constexpr RectF W_REACTION = {10, 37, 241, 97};
constexpr RectF T_REACTION = {91, 49, 225, 90};
constexpr Vec2 PICTURE = {256.0f, 128.0f};
constexpr uint32_t ART_PICTURE_MASK = 157233;
constexpr uint32_t ART_REACTION_MASK = 111771;
constexpr uint32_t ART_ICON_MASK = 111772;
constexpr uint32_t SHADER_WIPE = 9;
constexpr uint32_t SHADER_ICON = 24;
constexpr uint32_t TEXT_FINISH = 48691;
constexpr uint32_t TEXT_LOOT = 48703;
constexpr uint32_t TEXT_TALK_GADGET = 47087;
constexpr uint32_t TEXT_GADGET = 48103;
constexpr uint32_t TEXT_PICK_UP = 46321;
constexpr uint32_t TEXT_REVIVE = 48220;
constexpr uint32_t TEXT_TAME = 47476;
constexpr uint32_t TEXT_GATHER = 46686;
constexpr uint32_t TEXT_KEY_HELD = 48071;
constexpr uint32_t TEXT_KEY_MISSING = 47738;
constexpr uint32_t ATTITUDE_FRIENDLY = 0;
constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t ATTITUDE_INDIFFERENT = 2;
constexpr uint32_t ATTITUDE_NEUTRAL = 3;
constexpr uint32_t TEXT_KEY_HINT = 48388;
constexpr uint32_t TEXT_REACTION_GAP = 49787;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t INTERACT_ACTION_KEY = 148;
constexpr uint32_t TEXT_PARAM_LITERAL = 7;
constexpr uint32_t TEXT_PARAM_CODED = 13;
constexpr uint32_t PREF_VALUE_GAMEPAD_LAYOUT = 16;
constexpr float OPACITY_MOVING = 0.5f;
constexpr float OPACITY_IDLE = 1.0f;

float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Joins a character's name onto the label's text: a player's name is plain
// text the player chose, quoted so that it shows as its own characters; any
// other character's is the server's coded name.
void AppendName(TextBuffer* text, const wchar* name, bool player) {
    // A missing or empty name adds nothing, and neither does one that fails its check below; the
    // label then holds only what the caller appends afterwards.
    if (!name || !name[0])
        return;
    if (player) {
        if (TextValidateLiteral(name))
            TextEncodeLiteralTo(text, MarkupQuoteCoded(TEXT_LITERAL, name, MARKUP_QUOTE_ONE_LINE));
    } else if (TextValidateCoded(name)) {
        TextEncodeLiteralTo(text, name);
    }
}

bool IdPath(uint32_t fileId, wchar path[FILE_ID_PATH_CHARS]) {
    return FileMakeIdPath(fileId, path);
}

// The loot container of an agent that holds loot, or null.
const LootClient::ILootable* LootOf(Agent::IAgent* agent) {
    // A container without items and coins counts as no loot, so an emptied one is shown by its
    // agent type instead. A null agent is accepted.
    LootClient::IContext* loot = LootClientContext();
    const LootClient::ILootable* lootable = loot && agent ? loot->FindLootableByAgent(agent->GetAgentId()) : nullptr;
    return lootable && (lootable->GetItemCount() || lootable->GetCoins()) ? lootable : nullptr;
}

// The item of an item agent lying in the world, or null.
ItemClient::IItem* ItemOf(Agent::IAgent* agent) {
    // Unlike LootOf, this reads the agent without a check, so callers must pass one that is not
    // null.
    ItemClient::IContext* items = ItemClientContext();
    ItemClient::CItemAgent* itemAgent = items ? items->GetItemAgentByAgentId(agent->GetAgentId()) : nullptr;
    return itemAgent ? itemAgent->GetItem() : nullptr;
}

}  // namespace

// Types 0 to 5 index the table, with 0 and 1 sharing a text; from 6 on the general loot text is
// used, so an unknown type still gets a usable label.
InteractLook InteractLookOfLoot(uint32_t lootType) {
    static constexpr uint32_t TEXTS[] = {TEXT_LOOT, TEXT_LOOT, 46607, 49514, 46586, 46536};
    return {157232, 157231, lootType < sizeof(TEXTS) / sizeof(TEXTS[0]) ? TEXTS[lootType] : TEXT_LOOT};
}

// The order of the tests decides when several hold: a downed hostile that could also be tamed
// gives TEXT_FINISH. A downed friendly that is not revivable passes both of the first tests by.
// The last case has text 0, which tells Look to put the character's name there.
InteractLook InteractLookOfCharacter(const InteractCharacter& target) {
    const uint32_t attitude = target.attitude;
    if (target.downed && (attitude == ATTITUDE_HOSTILE || attitude == ATTITUDE_INDIFFERENT))
        return {157228, 157227, TEXT_FINISH};
    if (target.revivable && (attitude == ATTITUDE_FRIENDLY || attitude == ATTITUDE_NEUTRAL))
        return {157243, 157242, TEXT_REVIVE};
    if (target.tameable)
        return {157224, 157223, TEXT_TAME};
    return {157247, 157246, 0};
}

InteractLook InteractLookOfItem() {
    return {157241, 157240, TEXT_PICK_UP};
}

// The kennel test comes first and overrides whatever type the gadget has. Node types 0 to 2 have
// pictures of their own; a node of type 3 or more, like a container that needs no key, ends at the
// general gadget look.
InteractLook InteractLookOfGadget(const InteractGadget& target) {
    if (target.kennelAgent)
        return {157230, 157229, TEXT_TALK_GADGET};
    if (target.gadgetType == GadgetClient::GADGET_TYPE_RESOURCE_NODE) {
        static constexpr InteractLook NODES[] = {
            {157235, 157234, TEXT_GATHER}, {157237, 157236, TEXT_GATHER}, {157239, 157238, TEXT_GATHER}};
        if (target.nodeType < sizeof(NODES) / sizeof(NODES[0]))
            return NODES[target.nodeType];
    } else if (target.gadgetType == GadgetClient::GADGET_TYPE_CONTAINER && target.key != InteractKey::NONE) {
        return {157232, 157231, target.key == InteractKey::HELD ? TEXT_KEY_HELD : TEXT_KEY_MISSING};
    }
    return {157232, 157231, TEXT_GADGET};
}

// What the button shows for a target: its look, and the name that stands
// for the text (a character's or gadget's) or goes into it (an item's).
struct InteractTargetLook {
    InteractLook look = {};
    // Borrowed, and for a gadget it points at gadgetName in this same struct; a copy of the struct
    // would still point into the one it was copied from.
    const wchar* name = nullptr;
    bool playerName = false;
    const wchar* textParam = nullptr;
    wchar gadgetName[GadgetClient::GADGET_NAME_CHARS] = {};
};

int32_t CInteractButtonFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CInteractButtonFrame>>(hdr, p1, p2);
}

void CInteractButtonFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // The wipe, the opacity, the reaction timer and the refresh of the label all run from this
    // message.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    m_wipeTransition.Init();
    // The wipe must be set up before SetTarget below, which changes its state; this object is
    // handed over to receive its callbacks.
    m_wipeTransition.Setup(0.4f, 0.8f, this);
    // The label is child 0, the code by which the other methods look it up.
    const FrameId label = FrameCreate(id, 0x30, 0, CtlTextProc, nullptr);
    ASSERTMSG(label, "textFrameId != 0");
    CtlTextSetStyle(label, 0);
    FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_FORMAT, FrameParam(0x40u), nullptr);
    AgentSelectionContext()->RegisterNotify(this);
    if (CharClient::CContext* chars = CharClientContext()) {
        chars->AddNotify(this);
        // Remembered so that Teardown removes the notify only if it was added here.
        m_contextRegistered = true;
        Observe(chars->GetControlledCharacter());
    }
    // Judging a target needs the controlled character's attitude, inventory and kennel, so the
    // selection is taken up only when there is one.
    if (m_character)
        SetTarget(AgentSelectionContext()->GetInteractionSelection());
    UpdateMouseInput();
}

// Clears the hint anchor and takes this object out of the places that call it: the selection, the
// character context, the character with its skill bar, and the wipe. A registration left behind
// would call into a destroyed object.
void CInteractButtonFrame::Teardown() {
    AnchorPointSetFlags(INTERACT_ANCHOR, 0);
    AgentSelectionContext()->UnregisterNotify(this);
    if (m_contextRegistered)
        if (CharClient::CContext* chars = CharClientContext())
            chars->RemoveNotify(this);
    Observe(nullptr);
    m_wipeTransition.ClearNotify();
    m_target.Set(nullptr);
}

// Moves the registrations from the old character and skill bar to the new ones. Null only lets go,
// which is how Teardown uses it. A character may have no skill bar, so m_skillbar can be null
// while m_character is set.
void CInteractButtonFrame::Observe(CharClient::CCharacter* character) {
    if (m_skillbar)
        m_skillbar->UnregisterNotify(this);
    if (m_character)
        m_character->RemoveNotify(this);
    m_skillbar = nullptr;
    m_character = character;
    if (!character)
        return;
    character->AddNotify(this);
    m_skillbar = character->GetSkillbar();
    if (m_skillbar)
        m_skillbar->RegisterNotify(this);
}

// True only while wiping out and past the threshold; before that point a disappearing button can
// still be clicked.
bool CInteractButtonFrame::IsLateInWipeOut() const {
    return m_wipeTransition.GetState() == WIPE_STATE_OUT &&
           m_wipeTransition.GetWipeOutTween() > INTERACT_LATE_WIPE_OUT;
}

void CInteractButtonFrame::UpdateMouseInput() {
    // The answer depends on the character, the target, the mode and the wipe, so this is called
    // again after a change to them. With 0 the frame takes no mouse input.
    const bool accept = m_character && (m_target.Get() || m_reactionMode) && !IsLateInWipeOut();
    FrameMouseEnable(ThisFrame(), accept ? 0x17 : 0);
}

// The mode selects the rects in NativeSize and Layout: 243 by 71 normally, 231 by 60 for a
// reaction. The size is invalidated only on a real change, since SetTarget calls this each time.
void CInteractButtonFrame::SetReactionMode(bool on) {
    if (on == m_reactionMode)
        return;
    m_reactionMode = on;
    FrameInvalidateNativeSize(ThisFrame());
}

// Only item agents are held against the inventory. Null also passes, which lets SetTarget clear
// the target with it; an item without a character to receive it is refused.
bool CInteractButtonFrame::CanTake(Agent::IAgent* agent) const {
    if (!agent || agent->GetAgentType() != AGENT_TYPE_ITEM)
        return true;
    ItemClient::IItem* item = ItemOf(agent);
    CharClient::CInventory* inventory = m_character ? m_character->GetInventory() : nullptr;
    // An item goes into a bag, a bundle into the bundle slot.
    return item && inventory && (inventory->CanReceiveItem(item) || inventory->CanPickUpBundle(item));
}

void CInteractButtonFrame::SetTarget(Agent::IAgent* agent) {
    // An item the inventory cannot take is not offered.
    m_target.Set(CanTake(agent) ? agent : nullptr);
    // Must come before SelectIcon and SetText, which both return at once in reaction mode. A new
    // selection thus ends a reaction that is being shown.
    SetReactionMode(false);
    SelectIcon();
    SetText();
    FrameInvalidateContent(ThisFrame());
    // Without a target, SelectIcon and SetText have changed nothing, so the button wipes out with
    // its last picture and label.
    m_wipeTransition.SetState(m_target.Get() ? WIPE_STATE_IN : WIPE_STATE_OUT);
    UpdateMouseInput();
}

// Collects the facts about a target and turns them into a look. The target and m_character must
// not be null; SelectIcon and SetText check both before calling.
void CInteractButtonFrame::Look(Agent::IAgent* target, InteractTargetLook* look) const {
    // Loot is tested before the agent type, so a character or gadget that holds some is offered as
    // loot.
    if (const LootClient::ILootable* lootable = LootOf(target)) {
        if (lootable->GetLootType() > 5)
            LogPrintf(LOG_ERROR, "Ui: interact button: No valid case for switch variable 'lootType' (%u)",
                      lootable->GetLootType());
        look->look = InteractLookOfLoot(lootable->GetLootType());
        return;
    }
    switch (target->GetAgentType()) {
        case AGENT_TYPE_CHAR: {
            CharClient::CContext* chars = CharClientContext();
            const CharClient::CCharacter* other = chars ? chars->CharacterFindByAgent(target) : nullptr;
            // When the character cannot be found from its agent, only the attitude is known and
            // the other facts stay false, which leads to the nameless default look.
            InteractCharacter facts = {false, false, false, m_character->GetAttitudeTowardAgent(target)};
            if (other) {
                facts.downed = other->IsDowned();
                facts.revivable = !other->IsAlive() && other->IsRevivable();
                facts.tameable = m_character->CanCharmPet(other);
            }
            look->look = InteractLookOfCharacter(facts);
            // The name is used only where the look brings no text: an action such as reviving
            // takes its place.
            if (!look->look.text && other) {
                look->name = other->GetName();
                look->playerName = other->IsPlayer();
            }
            return;
        }
        case AGENT_TYPE_ITEM:
            look->look = InteractLookOfItem();
            if (const ItemClient::IItem* item = ItemOf(target))
                look->textParam = item->GetName();
            return;
        default:
            break;
    }
    // Every agent type other than character and item arrives here. If no gadget is found for it,
    // the facts stay at their defaults and give the general gadget text.
    GadgetClient::IContext* gadgets = GadgetClientContext();
    GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(target->GetAgentId()) : nullptr;
    const CharClient::CKennel* kennel = m_character->GetKennel();
    InteractGadget facts = {kennel && kennel->OwnsAgent(target->GetAgentId()), 0, 0, InteractKey::NONE};
    // An agent owned by the kennel skips these details, so neither a key nor a gadget name can
    // replace its text.
    if (gadget && !facts.kennelAgent) {
        facts.gadgetType = gadget->GetType();
        if (GadgetClient::IGadgetResourceNode* node = gadget->AsResourceNode())
            facts.nodeType = node->GetGatherType();
        const GadgetClient::IGadgetContainer* container = gadget->AsContainer();
        if (const Content::CItemDef* keyItem =
                container ? Content::ContentDefCast<Content::CItemDef>(container->GetKeyItemDef()) : nullptr) {
            const CharClient::CInventory* inventory = m_character->GetInventory();
            // One key item is enough. A container without a key item keeps NONE and so the general
            // text.
            facts.key = inventory && inventory->HasItemCount(keyItem, 1) ? InteractKey::HELD : InteractKey::MISSING;
            uint32_t nameId = 0;
            keyItem->GetTextName(&nameId);
            // The key's name goes into the held or missing text; without a name id that text is
            // shown with no parameter.
            look->textParam = nameId ? TextEncodeId(nameId) : nullptr;
        }
        // A gadget with a name of its own shows it in place of the text.
        if (gadget->GetName(look->gadgetName) && look->gadgetName[0])
            look->name = look->gadgetName;
    }
    look->look = InteractLookOfGadget(facts);
}

// Picks the normal or the hover picture. It runs on each advance of a button that is not hidden,
// so the content is invalidated only when the picture differs. Without a target m_art stays as it
// is.
void CInteractButtonFrame::SelectIcon() {
    Agent::IAgent* target = m_target.Get();
    if (!target || !m_character || m_reactionMode)
        return;
    InteractTargetLook look;
    Look(target, &look);
    const uint32_t art = m_hovering ? look.look.iconHover : look.look.icon;
    if (art != m_art) {
        m_art = art;
        FrameInvalidateContent(ThisFrame());
    }
}

void CInteractButtonFrame::AppendKeyHint(TextBuffer* text) const {
    if (PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN)) {
        // In gamepad mode only layout 0 gets a hint; with any other value the label has none, and
        // the keyboard key is not used instead.
        if (PrefGetValue(PREF_VALUE_GAMEPAD_LAYOUT) == 0)
            TextEncodeIdArgsTo(text, TEXT_KEY_HINT, {TextParamString(TEXT_PARAM_LITERAL, u"A")});
        return;
    }
    uint32_t index = 0, osKey = 0;
    // With no key found for the action, the label goes without a hint.
    if (!FrameKeyGetOsKey(INTERACT_ACTION_KEY, &index, &osKey))
        return;
    const wchar* name = ConstKeyGetText(osKey);
    // The coded check comes first because the two forms of key name need different parameter
    // kinds. A name that fails both checks adds nothing.
    if (name && TextValidateCoded(name))
        TextEncodeIdArgsTo(text, TEXT_KEY_HINT, {TextParamString(TEXT_PARAM_CODED, name)});
    else if (name && TextValidateLiteral(name))
        TextEncodeIdArgsTo(text, TEXT_KEY_HINT, {TextParamString(TEXT_PARAM_LITERAL, name)});
}

// Builds the label from the first source that applies: the target's name, the look's text with a
// coded parameter, or the plain text. The key hint follows. An item with a valid name, for
// example, gives TEXT_PICK_UP filled with that name; if the name fails the check, TEXT_PICK_UP
// alone.
void CInteractButtonFrame::SetText() {
    Agent::IAgent* target = m_target.Get();
    const FrameId label = FrameGetChild(ThisFrame(), 0);
    if (!target || !m_character || !label || m_reactionMode)
        return;
    InteractTargetLook look;
    Look(target, &look);
    TextBuffer text;
    if (look.name)
        AppendName(&text, look.name, look.playerName);
    else if (look.textParam && TextValidateCoded(look.textParam))
        TextEncodeIdArgsTo(&text, look.look.text, {TextParamString(TEXT_PARAM_CODED, look.textParam)});
    else if (look.look.text)
        TextEncodeIdTo(&text, look.look.text);
    AppendKeyHint(&text);
    CtlTextSetText(label, text.Count() ? text.Ptr() : u"");
}

// Returns 1 when the action was passed on and 0 when nothing was done or the interaction was
// refused.
uint32_t CInteractButtonFrame::Use() {
    if (m_reactionMode) {
        // The slot must still hold the skill that the button shows. Once it has been emptied or
        // refilled, the comparison fails and the click does nothing.
        if (!m_character || !m_skillbar || m_skillbar->GetSlotSkillDef(INTERACT_REACTION_SLOT) != m_reactionSkill)
            return 0;
        m_skillbar->ActivateSlot(INTERACT_REACTION_SLOT, nullptr);
        // A click stands for a whole key press, so the activation input is released right after
        // the slot is activated.
        m_skillbar->ReleaseActivationInput(INTERACT_REACTION_SLOT);
        return 1;
    }
    if (IsLateInWipeOut() || !m_character || !m_target.Get())
        return 0;
    return InteractionUseAgent(m_target.Get()) ? 1 : 0;
}

void CInteractButtonFrame::Advance(float seconds) {
    // Without a movement context the last opacity target is kept. The spring in m_opacity eases
    // towards 0.5 while moving and 1.0 when idle, so the button does not jump between them.
    if (Movement::IContext* movement = MovementContext())
        m_opacity.m_target = !movement->IsIdle() ? OPACITY_MOVING : OPACITY_IDLE;
    m_opacity.Update(seconds);
    FrameSetOpacity(ThisFrame(), m_opacity.m_value);
    m_wipeTransition.Update(seconds);
    // The reaction's time runs while it wipes in and while it is shown. When it reaches
    // INTERACT_REACTION_SECONDS the button wipes out, even though the slot may still hold the
    // skill.
    if (m_reactionMode && m_wipeTransition.GetState() != WIPE_STATE_OUT) {
        if (m_wipeTransition.GetState() == WIPE_STATE_HIDDEN)
            return;
        m_reactionTime += seconds;
        if (m_reactionTime >= INTERACT_REACTION_SECONDS)
            m_wipeTransition.SetState(WIPE_STATE_OUT);
    }
    // The target's attitude, life state or name and the key binding are read afresh here, so a
    // change shows without a notice of its own. In reaction mode both calls return at once and
    // leave the skill's label in place.
    if (m_wipeTransition.GetState() != WIPE_STATE_HIDDEN) {
        SelectIcon();
        SetText();
    }
}

void CInteractButtonFrame::OnInteractionSelectionChanged(Agent::IAgent* previous) {
    (void)previous;
    if (m_character)
        SetTarget(AgentSelectionContext()->GetInteractionSelection());
}

// Takes the current selection again, so that the look, the wipe and the inventory check start over
// for the new state. Through SetTarget this also ends a reaction.
void CInteractButtonFrame::OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) {
    (void)previousGroup;
    ASSERTMSG(character == m_character, "character == m_character");
    if (character == m_character && m_character)
        SetTarget(AgentSelectionContext()->GetInteractionSelection());
}

void CInteractButtonFrame::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    (void)previous;
    CharClient::CContext* chars = CharClientContext();
    Observe(chars ? chars->GetControlledCharacter() : nullptr);
    // Whether clicks are accepted depends on there being a character, so this follows the switch.
    UpdateMouseInput();
}

void CInteractButtonFrame::OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                                              const Content::CSkillDef* previous) {
    (void)previous;
    ASSERTMSG(character->GetSkillbar() == m_skillbar, "character->GetSkillbar() == m_skillbar");
    if (slot != INTERACT_REACTION_SLOT || !m_skillbar)
        return;
    // Any change of the reaction slot restarts the time, so a skill that replaces another gets its
    // full duration.
    m_reactionTime = 0.0f;
    const Content::CSkillDef* skill = m_skillbar->GetSlotSkillDef(INTERACT_REACTION_SLOT);
    if (skill) {
        m_reactionSkill = skill;
        SetReactionMode(true);
        // Set directly because SelectIcon does nothing in reaction mode. When an ordinary target
        // follows, its picture differs from this one and SelectIcon redraws.
        m_art = INTERACT_ART_REACTION;
        if (const FrameId label = FrameGetChild(ThisFrame(), 0)) {
            TextBuffer text;
            uint32_t nameId = 0;
            skill->GetTextName(&nameId);
            if (nameId)
                TextEncodeIdTo(&text, nameId);
            // A single blank separates the skill's name from the key hint. It is added even when
            // the skill has no name id.
            TextEncodeIdArgsTo(&text, TEXT_REACTION_GAP, {TextParamString(TEXT_PARAM_LITERAL, u" ")});
            AppendKeyHint(&text);
            CtlTextSetText(label, text.Ptr());
        }
        m_wipeTransition.SetState(WIPE_STATE_IN);
    } else if (m_wipeTransition.GetState() != WIPE_STATE_OUT && m_wipeTransition.GetState() != WIPE_STATE_HIDDEN) {
        // The slot was emptied. Reaction mode and m_reactionSkill are left alone, so the skill's
        // picture and icon stay while the button wipes out.
        m_wipeTransition.SetState(WIPE_STATE_OUT);
    }
    FrameInvalidateContent(ThisFrame());
    UpdateMouseInput();
}

void CInteractButtonFrame::OnSkillbarDestroyed(CharClient::ICharacter* character) {
    (void)character;
    if (m_skillbar)
        m_skillbar->UnregisterNotify(this);
    // Cleared so that neither Observe nor Use touches the destroyed bar; until another is
    // observed, using a reaction returns 0.
    m_skillbar = nullptr;
}

void CInteractButtonFrame::UpdateLabelOpacity() {
    const FrameId label = FrameGetChild(ThisFrame(), 0);
    const uint32_t state = m_wipeTransition.GetState();
    float opacity = 0.0f;
    if (state == WIPE_STATE_IN || state == WIPE_STATE_OUT) {
        const float i = m_wipeTransition.GetWipeInTween(), o = m_wipeTransition.GetWipeOutTween();
        // The label appears in the last 15 percent of the wipe-in and goes in the first 15 percent
        // of the wipe-out; the smaller value counts. A wipe-in tween of 0.925 gives 0.075 / 0.15 =
        // 0.5, and a wipe-out tween of 0.15 or more gives 0.
        opacity = std::min(Clamp01((i - 0.85f) / 0.15f), Clamp01((0.15f - o) / 0.15f));
    } else if (state == WIPE_STATE_SHOWN) {
        opacity = 1.0f;
    }
    // A wipe-in leaves the hint anchor as it was: shown sets it, going away
    // clears it.
    if (state != WIPE_STATE_IN)
        AnchorPointSetFlags(INTERACT_ANCHOR, state == WIPE_STATE_SHOWN ? 1 : 0);
    if (label)
        FrameSetOpacity(label, opacity);
}

void CInteractButtonFrame::OnWipeStateChanged(uint32_t previousState) {
    (void)previousState;
    UpdateMouseInput();
    UpdateLabelOpacity();
}

void CInteractButtonFrame::OnWipeTweenChanged(float previousIn, float previousOut) {
    (void)previousIn, (void)previousOut;
    // The tween can pass the late point of a wipe-out without any change of state, so mouse input
    // is checked here as well.
    UpdateMouseInput();
    UpdateLabelOpacity();
    // The wipe values are baked into the content's shader parameters, so each step needs a rebuild
    // to be seen.
    FrameInvalidateContent(ThisFrame());
}

void CInteractButtonFrame::Layout(const FrameLayoutRec& rec) {
    AnchorPointSetFromFrame(ThisFrame(), INTERACT_ANCHOR, {rec.width * 0.5f, rec.height * 0.5f});
    const FrameId label = FrameGetChild(ThisFrame(), 0);
    if (!label)
        return;
    const RectF& w = m_reactionMode ? W_REACTION : W_NORMAL;
    const RectF& t = m_reactionMode ? T_REACTION : T_NORMAL;
    const Vec2 size = FrameMeasureNativeSize(label, {t.x1 - t.x0, 0.0f});
    // The label is centred between the text rect's edges on the second axis. In normal mode a
    // label 18 high is placed at 53 across and 58 - 29 + (22 - 18) * 0.5 = 31.
    FrameSetPlacement(label, {t.x0 - w.x0, t.y0 - w.y0 + ((t.y1 - t.y0) - size.y) * 0.5f}, size);
}

// Takes the stereo depth from the controlled character's position and gives it to the label, so
// that text and picture lie at the same depth. Without a character or agent it is 0. The projected
// screen position is not used.
void CInteractButtonFrame::UpdateDepth() {
    m_depth = 0.0f;
    Agent::IAgent* agent = m_character ? m_character->GetAgent() : nullptr;
    if (agent) {
        Point3f p = {};
        agent->GetPosition(&p);
        Vec2 screen;
        AgentStatus::FloaterProjectToScreen({p.x, p.y, p.z}, &screen, &m_depth);
    }
    if (const FrameId label = FrameGetChild(ThisFrame(), 0))
        CtlTextSetStereoDepth(label, m_depth);
}

void CInteractButtonFrame::BuildContent(const FrameBuildContentRec& content) {
    // Must come first: the content below copies m_depth into its parameters.
    UpdateDepth();
    IMaterialCache* cache = UiGetMaterialCache();
    float wipe[4];
    m_wipeTransition.GetShaderParams(wipe);
    wchar art[FILE_ID_PATH_CHARS] = {}, mask[FILE_ID_PATH_CHARS] = {};
    if (m_reactionMode) {
        // Without the skill or either path nothing is added, not even the skill's icon.
        if (!m_reactionSkill || !IdPath(INTERACT_ART_REACTION, art) || !IdPath(ART_REACTION_MASK, mask))
            return;
        if (CIGrMaterial* material = cache->GetMaterial(art, mask, SHADER_WIPE)) {
            FrameContentParams params;
            params.Init();
            params.SetLayer(0);
            params.SetMaterial(material, PICTURE);
            params.SetModelRect(content.content);
            // The cut is 241 - 10 = 231 by 91 - 31 = 60 texels, the size of W_REACTION, so at its
            // native size the button shows the picture unscaled.
            params.SetTextureRect({10.0f / 256.0f, 31.0f / 128.0f, 241.0f / 256.0f, 91.0f / 128.0f});
            params.SetParamVector(wipe);
            params.stereoDepth = m_depth;
            FrameAddContent(ThisFrame(), params);
            // The reference that came with GetMaterial is given back once the content has been
            // added; the other two materials below follow the same pattern.
            RefCountPtrRelease(material);
        }
        const auto icon = m_reactionSkill->GetFileIcon();
        wchar iconMask[FILE_ID_PATH_CHARS] = {};
        if (icon.str && icon.str[0] && IdPath(ART_ICON_MASK, iconMask))
            if (CIGrMaterial* material = cache->GetMaterial(icon.str, iconMask, SHADER_ICON)) {
                // The icon fades with the wipe, by one value in all four colour bytes. With
                // wipe[0] at 1 and wipe[1] at 0.5 it is 127.5, cut to 127, so the colour is
                // 0x7F7F7F7F. Negative values are held at 0 before the conversion to unsigned.
                const float grey = 255.0f * std::min(1.0f - wipe[1], wipe[0]);
                const uint32_t a = static_cast<uint32_t>(grey < 0.0f ? 0.0f : grey) & 0xFF;
                FrameContentParams params;
                params.Init();
                params.SetLayer(1);
                params.SetMaterialInt(material, 128, 128);
                params.SetColor(a << 24 | a << 16 | a << 8 | a);
                params.stereoDepth = m_depth;
                // A square of 128 by 128, the size given with the material, that reaches 25 and 37
                // units beyond the content rect's first corner.
                params.SetModelRect({content.content.x0 - 25.0f, content.content.y0 - 37.0f,
                                     content.content.x0 + 103.0f, content.content.y0 + 91.0f});
                FrameAddContent(ThisFrame(), params);
                RefCountPtrRelease(material);
            }
        return;
    }
    // m_art is 0 until a first look has been chosen, and then nothing is drawn.
    if (!m_art || !IdPath(m_art, art) || !IdPath(ART_PICTURE_MASK, mask))
        return;
    if (CIGrMaterial* material = cache->GetMaterial(art, mask, SHADER_WIPE)) {
        RectF model;
        // No texture rect is set in this branch; the model rect is worked out from the picture's
        // size and W_NORMAL instead.
        MathRectMapExtent(&model, content.content, PICTURE, W_NORMAL);
        FrameContentParams params;
        params.Init();
        params.SetLayer(0);
        params.SetMaterial(material, PICTURE);
        params.SetModelRect(model);
        params.SetParamVector(wipe);
        params.stereoDepth = m_depth;
        FrameAddContent(ThisFrame(), params);
        RefCountPtrRelease(material);
    }
}

void CInteractButtonFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // Only button 0 uses the target. The result is dropped here; callers that need it send
            // INTERACT_MSG_USE.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0)
                Use();
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1))
                m_hovering = msg->inside != 0;
            // The hover flag selects between the two pictures, so the icon is chosen again at once
            // instead of at the next advance.
            SelectIcon();
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_CURSOR_DEPTH:
            // The result goes out through p2, so the cursor can be given the depth of the button
            // under it.
            if (float* depth = p2.As<float>())
                *depth = m_depth;
            break;
        case FRAME_MSG_RECT_CHANGED: {
            const Vec2 size = FrameGetSize(ThisFrame());
            // Keeps the anchor at the button's centre when its rect changes without a new layout.
            AnchorPointSetFromFrame(ThisFrame(), INTERACT_ANCHOR, {size.x * 0.5f, size.y * 0.5f});
            break;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                Advance(times[0]);
            break;
        default:
            break;
    }
}

int32_t CInteractButtonFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const RectF& w = m_reactionMode ? W_REACTION : W_NORMAL;
    // The size depends on the mode alone and not on the label, so a long text does not widen the
    // button.
    if (query && query->nativeSize)
        *query->nativeSize = {w.x1 - w.x0, w.y1 - w.y0};
    return 0;
}

void CInteractButtonFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    // The messages handled here answer through a uint32_t that p1 points to; it is checked again
    // before each write.
    uint32_t* result = p1.As<uint32_t>();
    ASSERTMSG(result, "data != NULL");
    switch (hdr.msgId) {
        case INTERACT_MSG_USE:
            if (result)
                *result = Use();
            break;
        case INTERACT_MSG_RELEASE:
            if (result)
                *result = 0;
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            break;
    }
}

}  // namespace InteractButton
}  // namespace Ui
