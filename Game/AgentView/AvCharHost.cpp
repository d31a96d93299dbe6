/*
 * Answers the questions that the parts of one character's view (animation, state machine, model,
 * sound, effects, equipment, orientation) put to the rest of the client, and passes events from
 * one part to another. Almost nothing is stored here: an answer is worked out at the moment of the
 * call from m_view and what hangs on it, so two calls in one frame can differ if the character
 * changed between them. The lasting pieces are the timer queue, whose keys end up in the state
 * machine, and the composite watch, which hands finished models and textures back to the model
 * view. Model changes travel the same way, from the model view through this host to machine,
 * effects and equipment. Many lookups pass through several links that may be null, and a break in
 * the chain ends in null, zero or false.
 */
#include "Game/AgentView/AvCharHost.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentChar.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MorphRegion/MorphRegion.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AnimationContext.h"
#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvCharEquipment.h"
#include "Game/AgentView/AvCharModelBuilder.h"
#include "Game/AgentView/AvGadget.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharProfession.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Composite/Data/CpsData.h"
#include "Game/Emote/EmoteContext.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Char/CombatBuff.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTable.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace AgentView {

namespace {

// The configuration key of the fall that lands hard.
constexpr uint32_t CFG_FALL_DISTANCE_LAND_HARD = 31;
// The aquatic head slot and the armour type of an aquatic helm.
constexpr uint32_t AV_EQUIP_SLOT_AQUATIC_HEAD = 0;
constexpr uint32_t AV_ARMOR_TYPE_HELM_AQUATIC = 4;
// The weapon type that has a stance animation of its own.
constexpr uint32_t AV_WEAPON_TYPE_KIND16 = 16;
// The buff effect keys of breathing under water and of the crippled, who
// limp.
constexpr uint32_t AV_BREATH_BUFF_KEY = 12;
constexpr uint32_t AV_CRIPPLE_BUFF_KEY = 6;
// The wield letter of bows; a model request flag that loops the play.
constexpr uint32_t AV_MODEL_REQUEST_LOOP = 4;
// The text that shows a literal, and the longest debug line.
constexpr uint32_t AV_TEXT_LITERAL = 49787;
constexpr uint32_t AV_DEBUG_LINE_CHARS = 256;

// The section of the interpolated point is dropped here, so on a moving platform the result stays
// in that platform's frame. Compare it only with positions of the same frame; CastGroundRay shows
// how the section is kept where it matters.
Vec3 AgentPosition(Agent::IAgent* agent) {
    Point3f p{};
    agent->GetInterpolatedPosition(&p);
    return Vec3{p.x, p.y, p.z};
}

// One generator with a fixed seed serves every caller in the process, so the sequence is the same
// in each run and a draw for one character shifts what the next one gets. The smallest value of
// this generator is 1 and not 0, hence the subtraction of min() before the division.
float NextRandom() {
    static std::minstd_rand generator(12345);
    return static_cast<float>(generator() - generator.min()) / static_cast<float>(generator.max() - generator.min() + 1.0);
}

// Goes from the view to its agent and back to the view registered for that agent, then asks
// whether that one is a character. A null view, a view without an agent and an agent shown by
// something else, such as a gadget, all give null, so callers need a single test.
CAvCharacter* CharacterViewOf(IAvAgent* view) {
    if (!view)
        return nullptr;
    Agent::IAgent* agent = view->GetAgent();
    IAvBase* base = agent ? AvGetFromAgent(agent) : nullptr;
    return base ? dynamic_cast<CAvCharacter*>(base) : nullptr;
}

// The lookup is bound to the skill type, so an id that belongs to other content gives null. A
// missing content context gives null as well, which callers treat like an unknown skill.
const Content::CSkillDef* FindSkillDef(uint32_t skill) {
    Content::IContext* content = ContentContext();
    return content ? Content::ContentDefCast<Content::CSkillDef>(content->FindByUid(Content::CSkillDef::TYPE, skill))
                   : nullptr;
}

const Content::CLurkDef* FindLurkDef(uint32_t lurk) {
    Content::IContext* content = ContentContext();
    return content ? Content::ContentDefCast<Content::CLurkDef>(content->FindByUid(Content::CLurkDef::TYPE, lurk))
                   : nullptr;
}

CAvCharacter* CharacterViewOf(Agent::IAgent* agent) {
    return AvCharViewFromAgent(agent);
}

}  // namespace

// The answers come from the view, its client character, the engine agent,
// the content, the current map and the world view; a question that nothing
// in the client answers gets "none".

// IAvCharAnimHost
IAvAnimModel* CAvCharHost::GetAnimModel() {
    // The model view can be missing, and it can exist without a model; both cases give null.
    // GetSoundModel makes the same two tests, while many other methods here use m_model directly
    // and so need the model view to exist.
    IAvModel* model = m_view->m_model ? m_view->m_model->GetModel() : nullptr;
    return model ? model->AsAnimModel() : nullptr;
}
uint32_t CAvCharHost::GetAgentState() { return m_view->m_character->GetAgentState(); }
uint32_t CAvCharHost::GetAgentStateGroup() { return m_view->m_character->GetAgentStateGroup(); }
bool CAvCharHost::IsDead() { return m_view->m_character->IsDead(); }
void CAvCharHost::GetStanceInputs(AvStanceInputs* out) {
    *out = AvStanceInputs{};
    // The output has just been reset, so the early return for a missing inventory still leaves a
    // complete answer: the four states set here and no weapons.
    out->transformed = m_view->m_transformSpecies != nullptr;
    out->dead = IsDead();
    out->lifeForce = m_view->IsInLifeForceState();
    out->weaponsDrawn = AreWeaponsDrawn();
    // The active weapons' wield codes: the main hand's pair, or 'w' for a
    // weapon in the off hand alone.
    CharClient::CInventory* inventory = m_view->m_character->GetInventory();
    if (!inventory)
        return;
    // An active slot number at or above CHAR_EQUIP_SLOTS counts as an empty hand and never reaches
    // the inventory. An item that is not of the weapon type counts as empty too.
    auto weaponDef = [inventory](uint32_t slot) -> const Content::CItemDef* {
        ItemClient::IItem* item = slot < CHAR_EQUIP_SLOTS ? inventory->GetEquipmentSlotItem(slot) : nullptr;
        const Content::CItemDef* def = item ? item->GetDef() : nullptr;
        return def && def->GetType() == AV_ITEM_TYPE_WEAPON ? def : nullptr;
    };
    if (const Content::CItemDef* main = weaponDef(inventory->GetActiveMainHandSlot())) {
        // A weapon without a known type stands unarmed (the equipment view
        // logs it when it takes the item, not every frame here).
        const Content::CItemWeapon* weapon = main->GetItemWeapon();
        const uint16_t ownCode = weapon ? static_cast<uint16_t>(weapon->GetAnimPrefix()) : 0;
        char first = AV_STANCE_UNARMED, third = AV_STANCE_UNARMED;
        // A weapon's own code is enough by itself; without one, the type must lie below
        // AV_WEAPON_TYPES before the wield code is looked up. If neither holds, both letters stay
        // unarmed, yet mainHandWeapon is still set, so a reader must not take the flag as proof of
        // weapon letters.
        if (weapon && (ownCode || weapon->GetType() < AV_WEAPON_TYPES))
            WieldCodeGet(main->GetType(), weapon->GetType(), ownCode, &first, &third);
        out->mainHandWeapon = true;
        out->mainHandLetters[0] = static_cast<uint8_t>(first);
        out->mainHandLetters[1] = static_cast<uint8_t>(third);
    }
    out->offHandWeapon = weaponDef(inventory->GetActiveOffHandSlot()) != nullptr;
}
bool CAvCharHost::IsFrozen() { return (m_view->m_viewFlags & AV_CHAR_FLAG_STUNNED) != 0; }
float CAvCharHost::GetLocomotionRate() { return m_view->m_model->GetScale(); }
float CAvCharHost::GetMovementSpeed() {
    // Only the horizontal part counts: a velocity of (3, 4, 10) gives 5. A character that falls
    // straight down therefore has a movement speed of 0, and its fall is reported by
    // GetDownwardSpeed instead.
    Vec3 velocity = GetVelocity();
    return sqrtf(velocity.x * velocity.x + velocity.y * velocity.y);
}
float CAvCharHost::GetAnimationMoveSpeed(uint64_t token) {
    // The speed the base play's animation was made for, as its file gives it.
    const AnimChannel& base = m_view->m_channels->GetBase();
    // Only the base channel is looked at, and only while it still plays the asked token. A token
    // that has been replaced, or an instance that is no engine animation, gives 0 and not the
    // speed of some other play.
    auto* play = base.token == token ? dynamic_cast<CAvEngineAnimation*>(base.instance.Get()) : nullptr;
    const float speed = play ? play->GetMoveSpeed() : 0.0f;
    // A speed read from a file may be infinite or not a number; it becomes 0 here, before a caller
    // can divide by it or scale with it.
    return std::isfinite(speed) ? speed : 0.0f;
}
uint32_t CAvCharHost::GetAnimationMarkers(const AvAnimMarker** markers) {
    // A character keeps no marker times of its own: a play's markers are its
    // animation's triggers.
    *markers = nullptr;
    return 0;
}
void CAvCharHost::OnActionStarted(const AvAnimPlayRequest& request) {
    // A bow action (letter b in the token's first slot) plays on the bow as
    // well, in place of what the bow plays; hidden equipment has no model.
    NModel::CModelAnimRequest play;
    // The 64-bit token is handed over as two words, low word first: 0x0000000200000001 is passed
    // as 1 and 2. The same split is used for the other calls here that take a token in two halves.
    play.Set(static_cast<uint32_t>(request.token), static_cast<uint32_t>(request.token >> 32));
    play.flags = request.flags | (request.loop ? AV_MODEL_REQUEST_LOOP : 0u);
    play.easeIn = request.blendIn;
    play.easeOut = request.blendOut;
    // A negative start means that none was given, and startOffset applies. A start of exactly 0 is
    // a real request for the beginning and wins over startOffset.
    play.offset = request.start >= 0.0f ? request.start : request.startOffset;
    m_view->m_equipment->EquipmentPlayOnMainHand(play);
}
// The bow goes back to its own idle.
void CAvCharHost::OnActionCleared() { m_view->m_equipment->EquipmentReplayMainHandIdle(); }
void CAvCharHost::PlayPersonalEffect() { m_view->m_effect->PlayPersonalEffect(); }
float CAvCharHost::RandomUnit() { return NextRandom(); }

// IAvCharMachineHost
CAvCharAnimChannels* CAvCharHost::GetChannels() { return m_view->m_channels.get(); }
uint32_t CAvCharHost::GetMedium() { return m_view->m_agent->GetMedium(); }
float CAvCharHost::GetTurnRate() {
    // An agent that is not a character has no turn rate and reports 0, which reads the same as a
    // character that is not turning.
    Agent::IAgentChar* agent = m_view->m_agent->AsChar();
    return agent ? agent->GetTurnRate() : 0.0f;
}
// World z grows downward, so the z component needs no change of sign: a falling character gives a
// positive value and a rising one a negative value.
float CAvCharHost::GetDownwardSpeed() { return GetVelocity().z; }
bool CAvCharHost::GetMoveDirection(uint32_t* direction2d, uint32_t* direction3d) {
    // The way the character moves relative to its facing, classed as a turn
    // from the one to the other (forward 0, left 2, down 8, up 17 ...).
    const AvTurn turn =
        ClassifyTurn(m_view->m_orientation->GetFacingVector(), m_view->m_orientation->GetMovingVector());
    *direction2d = turn.horizontal;
    *direction3d = turn.combined;
    // Both outputs are written in either case; the result only says whether the combined class
    // names a direction at all.
    return turn.combined != AV_TURN_NONE;
}
uint32_t CAvCharHost::GetViewFlags() { return m_view->m_viewFlags; }
bool CAvCharHost::IsDowned() { return m_view->m_character->IsDowned(); }
bool CAvCharHost::IsPreparingJump() { return m_view->m_character->IsJumpPreparing(); }
bool CAvCharHost::IsLimping() { return m_view->m_character->HasCombatBuffKey(AV_CRIPPLE_BUFF_KEY); }
bool CAvCharHost::AreWeaponsDrawn() { return m_view->m_character->IsFlag5(); }
bool CAvCharHost::IsPlayer() { return m_view->m_character->IsPlayer(); }
// Clones of players count as players here. The answer decides more than animation: GetModelSource
// uses it to tell whether a species is needed for the model, and GetSpeciesModelOffset gives no
// offset when it is true.
bool CAvCharHost::IsPlayerLike() { return IsPlayer() || m_view->m_character->IsMonsterPlayerClone(); }
float CAvCharHost::GetSpeciesRunSpeed() {
    // Also serves as the reference speed of the sound view, through GetReferenceSpeed. It is 0
    // without a species, so a caller that divides by it has to test for that first.
    const Content::CSpeciesDef* species = m_view->GetSpeciesDef();
    return species ? species->m_SpeedRun : 0.0f;
}
bool CAvCharHost::HasDeathOverride() {
    // The species' death skill stands in for the death animations.
    const Content::CSpeciesDef* species = m_view->GetSpeciesDef();
    return species && species->GetDeathSkill();
}
bool CAvCharHost::CanReactToHits() { return m_view->CanReactToHits(); }
bool CAvCharHost::IsSkillRunning() { return m_view->m_skillId != 0; }
bool CAvCharHost::IsEmoting() {
    // The order manager can be missing, in which case the character counts as not emoting.
    // GetSkillAnimation makes the same test before it asks for the active skill's data.
    const CharClient::COrderMgr* orders = m_view->m_character->GetOrderMgr();
    return orders && orders->IsEmoting();
}
float CAvCharHost::GetAttackSpeed() { return m_view->m_character->GetAttackSpeed(); }
float CAvCharHost::GetHardLandingHeight() {
    return ContentVariantGetFloat(CfgTableGetValue(CFG_FALL_DISTANCE_LAND_HARD, Content::CONTENT_TYPE_NUMBER));
}
const wchar* CAvCharHost::GetModelName() { return m_view->m_model->GetModelName(); }
void CAvCharHost::GetModelTokens(uint64_t* token0, uint64_t* token1) {
    *token0 = 0;
    *token1 = 0;
}
bool CAvCharHost::HasComposite() { return m_view->m_model->GetComposite() != nullptr; }
EAvWieldKind CAvCharHost::GetWieldKind() {
    // What the second weapon slot holds: a weapon of its own, of kind 16 or
    // another, or nothing.
    CharClient::CInventory* inventory = m_view->m_character->GetInventory();
    // Without an inventory the slot takes the value just past the last one. The range test on the
    // next step then fails, which is also what keeps the null inventory from being used there.
    const uint32_t slot = inventory ? inventory->GetActiveOffHandSlot() : CHAR_EQUIP_SLOTS;
    ItemClient::IItem* item = slot < CHAR_EQUIP_SLOTS ? inventory->GetEquipmentSlotItem(slot) : nullptr;
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    const Content::CItemWeapon* weapon = def ? def->GetItemWeapon() : nullptr;
    if (!weapon)
        return AV_WIELD_NONE;
    return weapon->GetType() == AV_WEAPON_TYPE_KIND16 ? AV_WIELD_SEPARATE_KIND16 : AV_WIELD_SEPARATE;
}
bool CAvCharHost::IsInFront(IAvAgent* source) {
    if (!source)
        return true;
    Vec3 from{};
    source->GetPosition(&from);
    Vec3 at = GetPosition();
    Vec3 facing = GetFacingDirection();
    // The sign of the dot product in the horizontal plane decides; height plays no part and the
    // vector need not be normalised. For a character at (0, 0) facing (1, 0), a source at (-2, 5)
    // gives -2 and is behind, while one at (0, 5) gives 0 and still counts as in front. An unknown
    // source is taken to be in front.
    return (from.x - at.x) * facing.x + (from.y - at.y) * facing.y >= 0.0f;
}
CAvCharAnimChannels* CAvCharHost::GetHitSource(IAvAgent* source, uint32_t, uint32_t, uint32_t* attackFlags) {
    *attackFlags = 0;
    // Only a character has channels to offer as the source of a hit. The attack flags are reported
    // as 0 whatever the source is, and the two unnamed arguments have no influence.
    CAvCharacter* view = CharacterViewOf(source);
    return view ? view->GetChannels() : nullptr;
}
bool CAvCharHost::GetEmoteAnimation(uint32_t emoteId, AvEmoteAnimation* out) {
    Content::IContext* content = ContentContext();
    const auto* emote =
        content ? Content::ContentDefCast<Content::CEmoteDef>(content->GetEmoteDef(emoteId)) : nullptr;
    // An unknown emote returns before the output is touched. From here on the answer is true even
    // if no timing is found, so callers have to look at hasTiming before they use the blend times.
    if (!emote)
        return false;
    *out = AvEmoteAnimation{};
    out->token = emote->GetAnimationToken();
    // The emote table times the animation for the model's file.
    const wchar* modelName = m_view->m_model->GetModelName();
    // File id 0 stands for a model without a name, and the emote table is not asked for it. Timing
    // belongs to the pair of animation and model file, so the same emote may be timed on one model
    // and untimed on another.
    const uint32_t fileId = modelName ? FileConvertPathToId(modelName, nullptr) : 0;
    Emote::IContext* emotes = fileId ? EmoteContext() : nullptr;
    if (const Emote::EmoteRecord* timing =
            emotes ? emotes->FindEmoteRecord(static_cast<uint32_t>(out->token),
                                             static_cast<uint32_t>(out->token >> 32), fileId)
                   : nullptr) {
        out->hasTiming = true;
        out->blendIn = timing->BlendIn;
        out->blendOut = timing->BlendOut;
    }
    return true;
}
bool CAvCharHost::GetLurkAnimation(uint32_t lurkId, bool, AvLurkAnimation* out) {
    const Content::CLurkDef* lurk = FindLurkDef(lurkId);
    // As with emotes, false leaves the output alone and true does not promise any timing. The
    // unnamed bool argument does not change the answer.
    if (!lurk)
        return false;
    *out = AvLurkAnimation{};
    out->token = lurk->GetToken();
    // The lurk times the animation for the model's file (milliseconds).
    const wchar* modelName = m_view->m_model->GetModelName();
    const uint32_t fileId = modelName ? FileConvertPathToId(modelName, nullptr) : 0;
    if (const Content::CLurkTiming* timing = Animation::AnimFindLurkTiming(fileId, lurk)) {
        // Content durations have 64 bits and the output has 32. A duration of 5000000000 is held
        // at 4294967295; a plain cast would wrap it to 705032704 and cut the phase short.
        auto ms = [](uint64_t duration) { return static_cast<uint32_t>(std::min<uint64_t>(duration, UINT32_MAX)); };
        out->hasTiming = true;
        out->blendInMs = ms(timing->GetBlendIn());
        out->blendOutMs = ms(timing->GetBlendOut());
        out->phaseMs[0] = ms(timing->GetIntroDuration());
        out->phaseMs[1] = ms(timing->GetLoopDuration());
        out->phaseMs[2] = ms(timing->GetOutroDuration());
    }
    return true;
}
bool CAvCharHost::GetSkillAnimation(uint32_t skillId, AvSkillAnimation* out, uint32_t* skillFlags) {
    *skillFlags = 0;
    const CharClient::COrderMgr* orders = m_view->m_character->GetOrderMgr();
    const CharCommon::ISkillAnimationData* data = orders ? orders->GetActiveSkillAnimationData() : nullptr;
    // The animation comes from the skill that the order manager has active, not from skillId. The
    // id is used further down for the flags alone, so a caller must pass the skill that is really
    // running or it gets the animation of one skill with the flags of another.
    if (!data || !data->GetAnimationRecord())
        return false;
    const uint64_t token = data->GetAnimationToken(), variant = data->GetAnimationVariantToken();
    Animation::IContext* animations = AnimationContext();
    // The variant's two words go first and the animation's own second. A sequence that is not
    // found is passed on as null, so AvSkillAnimationFromData has to work from the skill's data
    // alone in that case.
    const PackAnimSequence* sequence =
        animations ? animations->FindSequence(static_cast<uint32_t>(variant), static_cast<uint32_t>(variant >> 32),
                                              static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32))
                   : nullptr;
    AvSkillAnimationFromData(*data, sequence, out);
    Content::IContext* content = ContentContext();
    // Unlike FindSkillDef, this lookup accepts content of any type and leaves it to the cast to
    // reject what is not a skill. If it is rejected the flags stay 0, but the animation is still
    // reported with true.
    const auto* skill =
        content ? Content::ContentDefCast<Content::CSkillDef>(content->FindByUidAnyType(skillId)) : nullptr;
    *skillFlags = skill ? skill->GetFlags() : 0;
    return true;
}
void CAvCharHost::ScheduleTimer(uint32_t key, uint32_t delayMs) {
    // Timers run on the agent world's clock; without a world nothing fires.
    if (AgentWorldGet())
        m_timers.Schedule(key, delayMs, nullptr);
}
void CAvCharHost::CancelTimer(uint32_t key) { m_timers.Cancel(key); }
void CAvCharHost::CTimers::OnQueuedTimer(uint32_t key, IParam*) {
    // Timers end here with nothing but their key, and the state machine gives the key its meaning.
    // The machine may be absent when a timer comes due, and the key is then dropped.
    if (m_view->m_machine)
        m_view->m_machine->OnTimer(key);
}
uint32_t CAvCharHost::GetTimeMs() { return TimeGetMs(); }
float CAvCharHost::RandomUnitInclusive() { return NextRandom(); }
void CAvCharHost::PlayHardLanding() { m_view->m_effect->OnLand(true); }
void CAvCharHost::PlaySoftLanding() { m_view->m_effect->OnLand(false); }

// IAvCharModelHost
void CAvCharHost::GetModelSource(AvModelSource* out) {
    *out = AvModelSource{};
    out->transformed = m_view->m_transformSpecies != nullptr;
    out->isPlayerLike = IsPlayerLike();
    const Content::CSpeciesDef* species = m_view->GetSpeciesDef();
    // Without a player record, a character is built from its species.
    out->hasSpecies = species != nullptr || !out->isPlayerLike;
    // The race is filled in before the early return below, so a player-like character without a
    // species still gets it, provided it has core stats.
    if (const CharClient::CCoreStats* stats = m_view->m_character->GetCoreStats())
        out->race = stats->GetRace();
    if (!out->hasSpecies)
        return;
    const int32_t variant = m_view->GetTransformModelVariant();
    // A transformation with a chosen variant takes its composite from the species and from nowhere
    // else. If the variant lies past the species' list, for instance 3 in a list of 3, no
    // composite data is set; the character's own record is not used instead, since that branch
    // belongs to this outer test.
    if (species && out->transformed && variant >= 0) {
        const uint32_t index = static_cast<uint32_t>(variant);
        const Content::CSpeciesComposite* composite =
            index < species->GetCompositeCount() ? species->GetComposite(index) : nullptr;
        if (composite) {
            out->hasCompositeData = true;
            out->compositeData[0] = composite->GetRace();
            out->compositeData[1] = composite->GetVariant();
            out->compositeData[2] = composite->GetPermutation();
        }
    } else if (const uint32_t* words = m_view->m_character->GetCompositeData()) {
        // The server's record: model token, race, variant (low word first).
        const uint64_t model = words[0] | uint64_t{words[1]} << 32;
        out->hasCompositeData = true;
        // Six words must be readable behind the pointer, as nothing here checks a length. They are
        // put together in pairs, so low 5 and high 1 give 0x100000005, and are reordered on the
        // way: race first, variant second, and the model token in the place where the other branch
        // puts the permutation.
        out->compositeData[0] = words[2] | uint64_t{words[3]} << 32;
        out->compositeData[1] = words[4] | uint64_t{words[5]} << 32;
        out->compositeData[2] = model;
    }
    const wchar* file = species ? species->GetFileModel().str : nullptr;
    // A null name and an empty one both mean that the species has no model file, and the path then
    // keeps its reset value. A species can supply a file and composite data at once; the choice
    // between them is left to the reader of the source.
    if (file && *file)
        out->speciesModelPath = FileTableResolvePath(file);
}
bool CAvCharHost::GetSpeciesScale(float* out) {
    const Content::CSpeciesDef* species = m_view->GetSpeciesDef();
    if (!species)
        return false;
    *out = species->m_AnimationSpeed;
    return true;
}
bool CAvCharHost::IsAgentFlag2Set() { return m_view->m_agent->TestAgentBit(2); }
bool CAvCharHost::IsPreferHigherPriority() {
    IAvCharModelBuilder* builder = AvCharGetModelBuilder();
    return builder && builder->IsPreferHigherPriority();
}
// The three Create methods look the builder up on each call. Without a builder they return a
// default AvModelBuild, so callers meet a build that holds nothing and not an error. The view
// itself is passed along, because the builder works for any character.
AvModelBuild CAvCharHost::CreateSpeciesModel(const wchar* path, uint32_t priority, const AvModelCopy* copy) {
    IAvCharModelBuilder* builder = AvCharGetModelBuilder();
    return builder ? builder->CreateSpeciesModel(m_view, path, priority, copy) : AvModelBuild{};
}
AvModelBuild CAvCharHost::CreateSpeciesComposite(const uint64_t data[3], uint32_t priority, const AvModelCopy* copy) {
    IAvCharModelBuilder* builder = AvCharGetModelBuilder();
    return builder ? builder->CreateSpeciesComposite(m_view, data, priority, copy) : AvModelBuild{};
}
AvModelBuild CAvCharHost::CreatePlayerComposite(uint32_t priority, const AvModelCopy* copy) {
    IAvCharModelBuilder* builder = AvCharGetModelBuilder();
    return builder ? builder->CreatePlayerComposite(m_view, priority, copy) : AvModelBuild{};
}
// The one rule for whether a slot is visible: the slot is not hidden, it holds an item, and the
// item has not expired. IsSlotShown, ApplyItemParts and GetSlotDye all go through it, so a part is
// never dyed or added for a slot that counts as not shown. Change the rule here and not in those
// callers.
ItemClient::IItem* CAvCharHost::GetShownItem(uint32_t slot) {
    CharClient::CInventory* inventory = m_view->m_character->GetInventory();
    if (!inventory || inventory->IsEquipSlotHidden(slot))
        return nullptr;
    ItemClient::IItem* item = inventory->GetEquipmentSlotItem(slot);
    return item && item->IsNotExpired() ? item : nullptr;
}
// The item's appearance part and its colours for the character's race and
// sex; false for an item without one. An item without dye channels keeps the
// part's own colours.
static bool ItemPart(ItemClient::IItem* item, const CharClient::CCoreStats* stats, uint64_t* part,
                     Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) {
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    const Content::CItemArmor* appearance = def ? def->GetItemArmor() : nullptr;
    const uint64_t token = appearance ? appearance->GetCompositeToken() : 0;
    if (!token)
        return false;
    const uint32_t race = stats ? stats->GetRace() : 0;
    const uint32_t sex = stats ? stats->GetSex() : 0;
    // The item can be used without a test at this point: a token other than 0 implies an armour
    // definition, which implies the item. Neither output has been written before this point, so a
    // caller that gets false keeps its own values.
    ItemClient::IItemArmor* armor = item->GetItemArmor();
    for (uint32_t c = 0; c < Composite::COMPOSITE_PART_DYES; ++c) {
        // The material starts again at NONE for each channel, so one channel's colour cannot leak
        // into the next. An item without armour data of its own leaves all channels at NONE.
        ConstItem::ColorMaterial material = ConstItem::COLOR_MATERIAL_NONE;
        if (armor)
            armor->GetColorMaterial(race, sex, c, &material);
        colors[c] = {material.brightness, material.contrast, material.hue, material.saturation, material.lightness};
    }
    *part = token;
    return true;
}
void CAvCharHost::ApplyItemParts(uint32_t slot, Composite::IComposite* composite) {
    // The effect parts (kind 6) of the item's model file are not attached:
    // the model runtime lists no parts of a file.
    uint64_t part = 0;
    Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES];
    // Colours and part are used only when ItemPart succeeds; the colour array is uninitialised
    // until then, so the order of these tests matters.
    if (composite && ItemPart(GetShownItem(slot), m_view->m_character->GetCoreStats(), &part, colors))
        composite->AddPart(part, colors);
}
const wchar* CAvCharHost::GetCompositeModelName(Composite::IComposite* composite) {
    return composite ? CompositeGetSkeletonFile(composite->GetRaceToken()) : nullptr;
}
void CAvCharHost::GetDefaultColors(Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) {
    // The local array has DEFAULT_COLORS entries, but only the first COMPOSITE_PART_DYES are
    // copied out, so DEFAULT_COLORS must not become the smaller of the two. The array is filled
    // with NONE first, which is the answer for a character without core stats.
    ConstItem::ColorMaterial defaults[ConstItem::DEFAULT_COLORS];
    for (ConstItem::ColorMaterial& material : defaults)
        material = ConstItem::COLOR_MATERIAL_NONE;
    if (const CharClient::CCoreStats* stats = m_view->m_character->GetCoreStats())
        ConstItem::GetDefaultColors(stats->GetRace(), stats->GetSex(), defaults);
    for (uint32_t i = 0; i < Composite::COMPOSITE_PART_DYES; ++i)
        colors[i] = {defaults[i].brightness, defaults[i].contrast, defaults[i].hue, defaults[i].saturation,
                     defaults[i].lightness};
}
bool CAvCharHost::IsSlotShown(uint32_t slot) { return GetShownItem(slot) != nullptr; }
bool CAvCharHost::GetSlotDye(uint32_t slot, Composite::IComposite* composite, uint64_t* part,
                             Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) {
    // Reports what ApplyItemParts would add, without adding it. The composite is only tested for
    // presence; part and colours come from the item and the character's race and sex.
    return composite && ItemPart(GetShownItem(slot), m_view->m_character->GetCoreStats(), part, colors);
}
void CAvCharHost::SetCompositePart(Composite::IComposite* composite, uint64_t part,
                                   const Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) {
    if (composite)
        composite->AddPart(part, colors);
}
bool CAvCharHost::IsCompositeReady(Composite::IComposite* composite) { return composite && composite->IsReady(); }
void CAvCharHost::SetCompositeControlled(Composite::IComposite* composite) { CompositeRememberPlayerRace(composite); }
void CAvCharHost::WatchComposite(Composite::IComposite* composite, bool watch) {
    if (!composite)
        return;
    // The composite is given the address of a member of this host. A watch that was set has to be
    // taken off again with the same composite before the host goes away, or the composite would
    // call into freed memory.
    if (watch)
        composite->AddNotify(&m_compositeWatch);
    else
        composite->RemoveNotify(&m_compositeWatch);
}
void CAvCharHost::ReleaseComposite(Composite::IComposite* composite) {
    if (composite)
        composite->Release();
}
// Notices can arrive late, after the model view has moved on. A notice is ignored if the view is
// gone, if it is for another composite than the one shown, if it brings no model, or if that model
// is already the current one; the last test keeps the same model from being adopted twice.
void CAvCharHost::CCompositeWatch::OnCompositeModelChanged(Composite::IComposite* composite, NModel::CModel* model) {
    CAvCharModel* view = m_view->m_model.get();
    IAvModel* current = view ? view->GetModel() : nullptr;
    if (!view || composite != view->GetComposite() || !model ||
        (current && current->GetEngineModel() == static_cast<NModel::IModel*>(model)))
        return;
    IAvCharModelBuilder* builder = AvCharGetModelBuilder();
    // The builder wraps the composite's model for the view. When there is no builder or it returns
    // null, the view is told nothing and goes on with what it has.
    if (IAvModel* adopted = builder ? builder->AdoptCompositeModel(m_view, composite) : nullptr)
        view->OnCompositeModelReady(adopted);
}
void CAvCharHost::CCompositeWatch::OnCompositeFinished(Composite::IComposite* composite) {
    CAvCharModel* view = m_view->m_model.get();
    // The model stays the same at this point and only its textures are new, so the view gets the
    // lighter notice. The same comparison as above discards composites that have been replaced.
    if (view && composite == view->GetComposite())
        view->OnCompositeTexturesChanged();
}
void CAvCharHost::GetPlacement(AvPlacement* out) { m_view->GetPlacement(out); }
float CAvCharHost::GetSize() { return m_view->GetSize(); }
Vec3 CAvCharHost::GetPosition() { return m_view->m_orientation->GetModelPosition(); }
Vec3 CAvCharHost::GetDirection() {
    Vec3 direction{};
    return m_view->GetDirection(&direction);
}
IAvAgent* CAvCharHost::GetLookAtTarget() { return m_view->GetLookAtTarget(); }
bool CAvCharHost::GetTargetBones(IAvAgent* target, Vec3* primary, Vec3* secondary) {
    // Works for targets that are characters with a model view; for other targets it returns false
    // and leaves both vectors as they were, so the caller needs an aim point of its own.
    CAvCharacter* view = CharacterViewOf(target);
    CAvCharModel* model = view ? view->GetCharModel() : nullptr;
    if (!model)
        return false;
    model->GetBonePosition(primary, AV_BONE_AIM_TARGET);
    model->GetBonePosition(secondary, AV_BONE_AIM_SECONDARY);
    return true;
}
uint32_t CAvCharHost::GetCurrentSkill() { return m_view->m_skillId; }
uint32_t CAvCharHost::GetAimSkill() {
    // The running skill is preferred, then the one before it, so the aim does not jump at the
    // moment a skill ends. With neither, a skill bar slot decides, and 0 means that there is
    // nothing to aim by.
    if (m_view->m_skillId)
        return m_view->m_skillId;
    if (m_view->m_previousSkillId)
        return m_view->m_previousSkillId;
    // Else the skill the skill bar holds in its slot 5.
    const CharClient::CSkillbar* skillbar = m_view->m_character->GetSkillbar();
    const Content::CSkillDef* skill = skillbar ? skillbar->GetSlotSkillDef(AV_AIM_FALLBACK_SLOT) : nullptr;
    return skill ? skill->m_header.GetUid() : 0;
}
bool CAvCharHost::GetSkillFlags(uint32_t skillId, uint32_t* flags) {
    Content::IContext* content = ContentContext();
    const auto* skill = content ? Content::ContentDefCast<Content::CSkillDef>(
                                      content->FindByUid(Content::CSkillDef::TYPE, skillId))
                                : nullptr;
    if (!skill)
        return false;
    *flags = skill->GetFlags();
    return true;
}
// The depth is a fixed 1 and no distance: it only says that the point lies in front of the camera.
// Do not sort or scale by it. When the projection fails, depth is not written.
bool CAvCharHost::Project(const Vec3& point, float* x, float* y, float* depth) {
    // The host answers only points in front of the camera.
    if (!AvHost()->ProjectToScreen(point, x, y))
        return false;
    *depth = 1.0f;
    return true;
}
void CAvCharHost::OnModelChanged() {
    // The machine hears of a new model first, then the effects, and the equipment last. All of
    // these views are used without a test, so they must exist before the model view reports its
    // first change.
    m_view->m_machine->OnModelChanged();
    m_view->m_effect->OnModelChanged();
    m_view->m_equipment->EquipmentSetModel(m_view->m_model->GetModel());
}
void CAvCharHost::OnModelLoaded() {
    // The pieces hang on the model's sockets, which a loaded model has.
    m_view->m_equipment->EquipmentSetModel(m_view->m_model->GetModel());
}
void CAvCharHost::OnAnimationEvent(uint64_t token) {
    // Sync ids are the token's low word.
    m_view->m_character->ReleaseSyncPoint(static_cast<uint32_t>(token));
    // The effects get the whole token, while the sync point above is found by its low half alone:
    // 0x0000000700000012 releases point 0x12. Two events that differ only in the high word
    // therefore release the same point.
    m_view->m_effect->OnAnimationEvent(token);
}
void CAvCharHost::OnBuffsReapply() { m_view->m_effect->OnModelReloaded(); }
bool CAvCharHost::IsAgentResting() {
    uint32_t state = GetAgentState();
    return state == 0 || state == 5 || state == 7;
}
bool CAvCharHost::HasGround() {
    // Only an agent on the ground has ground under its feet.
    return m_view->m_agent->GetMedium() == 0;
}
bool CAvCharHost::CastGroundRay(const Vec3& from, const Vec3& to, Vec3* position, Vec3* normal) {
    Agent::IAgentChar* agent = m_view->m_agent->AsChar();
    if (!agent)
        return false;
    // The model stands where the agent is: on a moving platform, in the
    // platform's frame, and so does the ray; a hit on a moving platform
    // comes back in that platform's frame.
    Point3f at{};
    m_view->m_agent->GetInterpolatedPosition(&at);
    // Section 0 is used for a point that is not relative to a platform. Both ends of the ray take
    // the agent's section, since a ray with its ends in different frames would have no meaning.
    const uint32_t section = Point3fIsRelative(at) ? at.section : 0;
    Point3f hit{};
    // The position is copied out only after a hit, and without the section of the hit. The
    // normal's address goes straight to the agent's ray cast, so its value should be read only
    // when the result is true.
    if (!agent->CastRay(Point3f{from.x, from.y, from.z, section}, Point3f{to.x, to.y, to.z, section}, &hit, normal))
        return false;
    *position = Vec3{hit.x, hit.y, hit.z};
    return true;
}

// IAvCharSoundHost
IAvSoundModel* CAvCharHost::GetSoundModel() {
    IAvModel* model = m_view->m_model ? m_view->m_model->GetModel() : nullptr;
    return model ? model->AsSoundModel() : nullptr;
}
bool CAvCharHost::IsControlled() { return m_view->m_character->IsControlled(); }
bool CAvCharHost::GetAttitudeTowardControlled(uint32_t* attitude) {
    *attitude = m_view->m_character->GetAttitudeTowardControlled();
    return true;
}
uint32_t CAvCharHost::GetLevel() {
    const CharClient::CCoreStats* stats = m_view->m_character->GetCoreStats();
    return stats ? stats->GetLevel() : 0;
}
uint32_t CAvCharHost::GetEffectiveLevel() {
    const CharClient::CCoreStats* stats = m_view->m_character->GetCoreStats();
    return stats ? stats->GetEffectiveLevel() : 0;
}
uint32_t CAvCharHost::GetActiveSkillSlot() { return m_view->m_skillValue; }
Vec3 CAvCharHost::GetVelocity() {
    Vec3 velocity{};
    return m_view->GetVelocity(&velocity);
}
bool CAvCharHost::GetSpecies(float*, uint64_t* token) {
    // The species' audio state; no species field is named as the float,
    // which keeps its default.
    const Content::CSpeciesDef* species = m_view->GetSpeciesDef();
    if (!species)
        return false;
    *token = species->GetAudioState();
    return true;
}
uint32_t CAvCharHost::GetProfession() {
    const CharClient::CCoreStats* stats = m_view->m_character->GetCoreStats();
    return stats ? stats->GetProfessionValue() : 0;
}
uint32_t CAvCharHost::GetRace() { return m_view->GetRace(); }
uint32_t CAvCharHost::GetSex() {
    const CharClient::CCoreStats* stats = m_view->m_character->GetCoreStats();
    return stats ? stats->GetSex() : 0;
}
bool CAvCharHost::GetActiveWeapon(bool offHand, uint32_t* weaponType) {
    CharClient::CInventory* inventory = m_view->m_character->GetInventory();
    if (!inventory)
        return false;
    const uint32_t slot = offHand ? inventory->GetActiveOffHandSlot() : inventory->GetActiveMainHandSlot();
    ItemClient::IItem* item = slot < CHAR_EQUIP_SLOTS ? inventory->GetEquipmentSlotItem(slot) : nullptr;
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    const Content::CItemWeapon* weapon = def ? def->GetItemWeapon() : nullptr;
    // Finding no weapon in the chosen hand is reported as false with the type left unwritten,
    // because 0 could be taken for a weapon type. The same goes for a slot outside the equipment
    // range.
    if (!weapon)
        return false;
    *weaponType = weapon->GetType();
    return true;
}
bool CAvCharHost::GetSkillWeaponKind(uint32_t skill, uint32_t* weaponKind) {
    const Content::CSkillDef* def = FindSkillDef(skill);
    if (!def)
        return false;
    *weaponKind = def->GetWeaponSoundType();
    return true;
}
bool CAvCharHost::IsTargetSelection() {
    AgentSelection::IAgentSelection* selection = AgentSelectionContext();
    // Compares agents by identity, so the character is the target only if the selection holds this
    // very agent object.
    return selection && selection->GetTargetSelection() == m_view->m_agent;
}
bool CAvCharHost::IsAtWaterSurface() { return m_view->IsAtWaterSurface(); }
float CAvCharHost::GetReferenceSpeed() { return GetSpeciesRunSpeed(); }
uint64_t CAvCharHost::GetSurfaceToken() { return m_view->m_surfaceToken; }
bool CAvCharHost::IsInLifeForce() { return m_view->IsInLifeForceState(); }
bool CAvCharHost::GetHealth(float* current, float* maximum) {
    // Current and maximum are passed on as they are, and the maximum is not tested for 0. A caller
    // that wants a fraction has to do so before it divides.
    const CharClient::CHealth* health = m_view->m_character->GetHealth();
    if (!health)
        return false;
    *current = health->GetCurrentValue();
    *maximum = health->GetMaxValue();
    return true;
}
CAvCharSound* CAvCharHost::GetSoundOf(IAvAgent* agent) {
    CAvCharacter* view = CharacterViewOf(agent);
    return view ? view->GetSound() : nullptr;
}
Audio::IScript* CAvCharHost::CreateVoiceScript(const wchar* name, Audio::IEmitter* emitter, uint64_t) {
    // The audio module plays a named sound on the emitter; it keeps no
    // voice groups of its own, the view's priority rules stand in for them.
    Audio::IContext* audio = AudioContext();
    return audio && name && *name ? audio->CreateScript(name, emitter) : nullptr;
}
void CAvCharHost::WriteDebugLine(const char* line) {
    // A literal line on the system channel, cut to the longest debug line.
    ChatClient::IContext* chat = ChatClientContext();
    if (!chat || !line)
        return;
    wchar text[AV_DEBUG_LINE_CHARS];
    StrCopyFromAscii(text, line, AV_DEBUG_LINE_CHARS);
    chat->AddChannelText(CHAT_CHANNEL_SYSTEM,
                         TextEncodeIdArgs(AV_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)}));
}

namespace {

// The model view's flag that keeps the periodic footfalls quiet.
constexpr uint32_t AV_MODEL_FOOTFALL_OFF = 0x40;

// The character's morpher: one of the current map's morph region, taken
// again when the map (and so its region) changes. The region frees its
// morphers when it goes, which clears the one held here.
class CAvMorpher final : public NMap::IMapMorpher {
public:
    ~CAvMorpher() override { MemDelete(m_morpher); }
    // The region's morpher is created on the first Set and not before. Without a map or a morph
    // region the call has no effect, and the next Set tries again, so callers may keep calling it
    // while a map loads.
    void Set(const Vec3& start, const Vec3& end, float radius, float strength) override {
        if (NMap::IMapMorpher* morpher = Take())
            morpher->Set(start, end, radius, strength);
    }
    // Does not go through Take: there is no reason to create a morpher just to clear it.
    void Clear() override {
        if (m_morpher)
            m_morpher->Clear();
    }

private:
    NMap::IMapMorpher* Take() {
        // The map is looked up only when no morpher is held. The test that follows therefore
        // covers two cases with one return: a morpher is held and is returned, or there is no map
        // and the null member is returned.
        NMap::CMap* map = m_morpher ? nullptr : MapThunkGetMap();
        if (!map)
            return m_morpher;
        auto* region = map->Module<NMap::IMorphRegion>(NMap::MAP_MODULE_MORPH_REGION);
        NMap::IMapMorpher* morpher = region ? region->CreateMorpher() : nullptr;
        auto* watched = dynamic_cast<NMap::CMorpher*>(morpher);
        if (!watched) {
            // A morpher whose end cannot be followed is not kept.
            MemDelete(morpher);
            return nullptr;
        }
        m_morpher = watched;
        // The region's morpher learns the address of the member, so that the member becomes null
        // when the morpher goes with its map. That is what lets the next Set start afresh on a new
        // map and keeps the destructor from freeing it a second time. The address must stay valid,
        // so objects of this class must not be copied or moved.
        watched->Watch(&m_morpher);
        return m_morpher;
    }

    NMap::IMapMorpher* m_morpher = nullptr;
};

// A camera water scene over a cinema scene; the token's two low 16-bit
// words are the characters of the scene file's id path.
class CAvCinemaScene final : public IAvScene {
public:
    explicit CAvCinemaScene(Cinema::IScene* scene) : m_scene(scene) {}
    void Play(float time) override { m_scene->Play(time); }
    void Stop() override { m_scene->Stop(); }
    bool IsPlaying() override { return m_scene->IsPlaying() != 0; }
    void SetParameter(uint64_t token, float value) override { m_scene->SetVariableFloat(token, value); }
    // The only way to end the wrapper: the destructor is private, so it can be neither deleted
    // from outside nor placed on the stack. The cinema scene is released first, while the member
    // can still be read; after this call the pointer is dead.
    void Release() override {
        m_scene->Release();
        delete this;
    }

private:
    ~CAvCinemaScene() = default;
    Cinema::IScene* m_scene;
};

// The effects' times are signed milliseconds (-1: until stopped); longer
// content times are cut to the longest one.
uint32_t EffectTimeMs(uint64_t duration) {
    // The result is read as signed, so the limit is INT32_MAX and not UINT32_MAX. A duration of
    // 3000000000 becomes 2147483647; uncut it would read as -1294967296, and some long values
    // would even read as -1, the mark for an effect without an end.
    return static_cast<uint32_t>(std::min<uint64_t>(duration, INT32_MAX));
}

}  // namespace

NMap::IMapMorpher* AvCreateMapMorpher() {
    return new CAvMorpher;
}
void AvDestroyMapMorpher(NMap::IMapMorpher* morpher) {
    // The cast is unchecked, so only a pointer from AvCreateMapMorpher, or null, may come in here.
    // A morpher made by a map's region is of another class and is freed with MemDelete instead.
    delete static_cast<CAvMorpher*>(morpher);
}

// IAvCharEffectHost
Agent::IAgent* CAvCharHost::GetAgent() { return m_view->m_agent; }
NModel::IModel* CAvCharHost::GetModel() { return m_view->GetModel(); }
Vec3 CAvCharHost::GetFacingDirection() { return GetDirection(); }
Vec3 CAvCharHost::GetAgentCenter() {
    Point3f p{};
    m_view->m_agent->GetInterpolatedCenter(&p);
    return Vec3{p.x, p.y, p.z};
}
float CAvCharHost::GetAgentRadius() { return m_view->m_agent->GetRadius(); }
float CAvCharHost::GetAgentScale() { return m_view->GetSize(); }
uint32_t CAvCharHost::GetViewAgentState() { return GetAgentState(); }
float CAvCharHost::GetWaterSurfaceHeight() { return m_view->GetWaterSurfaceHeight(); }
bool CAvCharHost::IsInWaterOnProp() { return (m_view->m_viewFlags & AV_CHAR_FLAG_WADING) != 0; }
bool CAvCharHost::IsFootfallSuppressed() {
    // Without a model view the footfalls count as not suppressed.
    return m_view->m_model && (m_view->m_model->GetFlags() & AV_MODEL_FOOTFALL_OFF) != 0;
}
bool CAvCharHost::CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) {
    return AvCastRay(from, to, mask, hit, normal);
}
Vec3 CAvCharHost::GetBonePosition(uint64_t token) {
    Vec3 position{};
    return m_view->GetBonePosition(&position, token);
}
const Content::CEffectDef* CAvCharHost::FindEffectDef(const wchar* name) { return AvFindEffectDef(name); }
NMap::IMapMorpher* CAvCharHost::CreateMorpher() { return AvCreateMapMorpher(); }
void CAvCharHost::DestroyMorpher(NMap::IMapMorpher* morpher) { AvDestroyMapMorpher(morpher); }
float CAvCharHost::GetViewScale() { return m_view->GetSize(); }
// The footprint goes to the map's decal module under the agent's key,
// once its files are set.
void CAvCharHost::AddFootprintDecal(const AvFootprintDecal& decal) {
    NMap::MapDecalRecord record;
    NMap::IMapDecal* decals = MapThunkGetDecal();
    // The record has no contents until AvFootprintDecalRecord fills it, and it is used only when
    // that call returns true. Without a decal module, or with files not yet set, the footprint is
    // simply left out and not tried again.
    if (decals && AvFootprintDecalRecord(decal, &record))
        decals->CreateDecal(record, m_view->GetAgentId());
}
bool CAvCharHost::HasBreathBuff() { return m_view->m_character->HasCombatBuffKey(AV_BREATH_BUFF_KEY); }
bool CAvCharHost::IsWearingBreathingMask() {
    // The aquatic head piece is a breathing mask when it is an aquatic helm.
    CharClient::CInventory* inventory = m_view->m_character->GetInventory();
    ItemClient::IItem* item = inventory ? inventory->GetEquipmentSlotItem(AV_EQUIP_SLOT_AQUATIC_HEAD) : nullptr;
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    const Content::CItemArmor* armor = def ? def->GetItemArmor() : nullptr;
    return armor && armor->GetType() == AV_ARMOR_TYPE_HELM_AQUATIC;
}
// The depth is positive below the surface and negative above it. With the surface at z 1.5, a
// camera at z 3 gives 1.5 and one at z 0 gives -1.5. Without a map, or without a visible water
// module, the plane at 0 is used. When the camera has no position the result is false and the
// depth is not written.
bool CAvCharHost::GetCamera(Vec3* position, float* depth) {
    if (!AvHost()->GetCameraPosition(position))
        return false;
    // z grows downward from the water plane at 0; a visible water module
    // knows its surface under the camera.
    float surface = 0.0f;
    NMap::CMap* map = MapThunkGetMap();
    NMap::IWater* water = map ? map->GetWater() : nullptr;
    if (water && water->IsVisible()) {
        Vec3 at{};
        water->GetSurface(*position, &at, nullptr);
        surface = at.z;
    }
    *depth = position->z - surface;
    return true;
}
IAvScene* CAvCharHost::CreateScene(uint64_t token) {
    const wchar path[] = {static_cast<wchar>(token & 0xFFFF), static_cast<wchar>(token >> 16 & 0xFFFF), 0};
    // A token names a file only if its upper 32 bits are clear and both words reach
    // FILE_ID_PATH_BASE. 0x130004000, for example, is refused because bit 32 is set. The test also
    // keeps out a zero word, which would end the path too early. The first character is the low
    // word, the second the next one up.
    if (token >> 32 || path[0] < FILE_ID_PATH_BASE || path[1] < FILE_ID_PATH_BASE) {
        LogPrintf(LOG_ERROR, "Character effects: the scene token 0x%llx names no file",
                  static_cast<unsigned long long>(token));
        return nullptr;
    }
    // Id paths name files of the default archive; without it there is none.
    Cinema::IContext* cinema = FileGetDefaultArchive() ? CinemaContext() : nullptr;
    Cinema::IScene* scene = cinema ? cinema->CreateScene(path, nullptr) : nullptr;
    // The wrapper takes over the scene, and the caller has to give both back through Release.
    return scene ? new CAvCinemaScene(scene) : nullptr;
}
void CAvCharHost::ShakeCamera(uint32_t preset) {
    // A preset that is not in the table gives null and shakes nothing.
    if (const AvCameraShake* shake = CameraShakeGet(preset))
        AvHost()->ShakeCamera(shake->magnitude, shake->holdSeconds, shake->fadeSeconds);
}
void CAvCharHost::PlaySoundEvent(uint64_t token) {
    m_view->m_sound->PlayScriptEvent(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
}
// The effect has put its model on the target at the attach token itself;
// the socket the token names hides its item while the effect's model is
// there.
void CAvCharHost::AttachEquipmentModel(EffectClient::IEffect*, uint64_t token, bool attach) {
    // A token that names no equipment socket leaves the equipment alone. For the others, each call
    // with attach set has to be followed by one without it, or the item stays hidden after the
    // effect has ended.
    const uint32_t socket = EquipmentSocketOfToken(token);
    if (socket == AV_EQUIPMENT_NONE)
        return;
    if (attach)
        m_view->m_equipment->EquipmentHideSocket(socket);
    else
        m_view->m_equipment->EquipmentShowSocket(socket);
}
uint32_t CAvCharHost::GetMachineState() { return m_view->m_machine->GetCurrentState(); }
void CAvCharHost::SetAnimationTimeScale(float scale) {
    // The cast gives null both for a missing model and for one of another class, and the scale is
    // then dropped without notice. It is not remembered either, so a model that arrives later
    // starts at its own speed.
    if (auto* model = dynamic_cast<NModel::CModel*>(m_view->GetModel()))
        model->SetAnimationSpeed(scale);
}
uint32_t CAvCharHost::GetProfessionValue() {
    // Reads the state of the profession object, while GetProfession reads a value from the core
    // stats. The two come from different sources and must not be exchanged for each other.
    const CharClient::CProfession* profession = m_view->m_character->GetProfession();
    return profession ? profession->GetState() : 0;
}
bool CAvCharHost::GetSkillEffects(uint32_t skill, uint32_t list, std::vector<AvEffectListEntry>* out) {
    // The list is emptied before anything can fail, so false always comes with an empty list and
    // no entries of an earlier skill. The other methods here that fill a list do the same.
    out->clear();
    const Content::CSkillDef* def = FindSkillDef(skill);
    if (!def)
        return false;
    AvSkillEffectList(def, list, out);
    return true;
}
bool CAvCharHost::GetSkillBuffFlags(uint32_t skill, uint32_t* flags) {
    const Content::CSkillDef* def = FindSkillDef(skill);
    const Content::CSkillBuff* buff = def ? def->GetSkillBuff() : nullptr;
    if (!buff)
        return false;
    *flags = buff->GetFlags();
    return true;
}
bool CAvCharHost::GetEmoteEffects(uint32_t emoteId, std::vector<AvTimedEffect>* out) {
    out->clear();
    Content::IContext* content = ContentContext();
    const auto* emote =
        content ? Content::ContentDefCast<Content::CEmoteDef>(content->GetEmoteDef(emoteId)) : nullptr;
    if (!emote)
        return false;
    for (uint32_t i = 0; i < emote->GetEffectCount(); ++i) {
        const Content::CEmoteEffect* effect = emote->GetEffect(i);
        if (!effect)
            continue;
        // Only the low eight bits of the flags are kept: 0x102 becomes 0x02. The definition goes
        // in as the cast returns it, so whoever plays the list should be ready for an entry
        // without one.
        out->push_back(AvTimedEffect{static_cast<uint8_t>(effect->GetFlags()), EffectTimeMs(effect->GetDuration()),
                                     Content::ContentDefCast<Content::CEffectDef>(effect->GetName())});
    }
    return true;
}
bool CAvCharHost::GetLurkEffects(uint32_t lurk, std::vector<AvTimedEffect>* out) {
    out->clear();
    const Content::CLurkDef* def = FindLurkDef(lurk);
    if (!def)
        return false;
    for (uint32_t i = 0; i < def->GetEffectCount(); ++i) {
        if (const Content::CLurkEffect* effect = def->GetEffect(i))
            out->push_back(AvTimedEffect{static_cast<uint8_t>(effect->GetFlags()), EffectTimeMs(effect->GetDuration()),
                                         Content::ContentDefCast<Content::CEffectDef>(effect->GetName())});
    }
    return true;
}
bool CAvCharHost::GetArmorEffects(const void* item, uint32_t* armorKind, std::vector<AvTimedEffect>* out) {
    out->clear();
    // The item arrives as an untyped pointer, and the cast back is exact only if the caller passed
    // an IItem pointer. A pointer to a derived class or to the item's armour interface could point
    // elsewhere in the object.
    const Content::CItemDef* def = item ? static_cast<const ItemClient::IItem*>(item)->GetDef() : nullptr;
    const Content::CItemArmor* armor = def ? def->GetItemArmor() : nullptr;
    if (!armor)
        return false;
    *armorKind = armor->GetType();
    // Armour effects last as long as the piece is worn.
    for (uint32_t i = 0; i < armor->GetEffectCount(); ++i) {
        if (const Content::CItemEffect* effect = armor->GetEffect(i))
            out->push_back(AvTimedEffect{1, 0, Content::ContentDefCast<Content::CEffectDef>(effect->GetName())});
    }
    return true;
}
uint32_t CAvCharHost::FindSkill(const wchar* name) {
    Content::IContext* content = ContentContext();
    // The key carries the name together with its hash, and both are made from the same string
    // here. A null name is stopped before it can be hashed, and an unknown skill gives 0.
    const Content::IContentDef* skill =
        content && name ? content->FindByName(Content::CSkillDef::TYPE, Content::NameKey{name, ContentHashName(name)})
                        : nullptr;
    return skill ? skill->GetUid() : 0;
}
bool CAvCharHost::GetAgentPosition(Agent::IAgent* agent, Vec3* out) {
    if (!agent)
        return false;
    *out = AgentPosition(agent);
    return true;
}
NModel::IModel* CAvCharHost::GetModelOf(Agent::IAgent* agent) {
    CAvCharacter* view = CharacterViewOf(agent);
    return view ? view->GetModel() : nullptr;
}
CAvCharEffect* CAvCharHost::GetEffectsOf(Agent::IAgent* agent) {
    CAvCharacter* view = CharacterViewOf(agent);
    return view ? view->GetEffects() : nullptr;
}
bool CAvCharHost::GetTargetHost(Agent::IAgent* agent, EffectClient::IEffectHost** host, NModel::IModel** model) {
    IAvBase* base = agent ? AvGetFromAgent(agent) : nullptr;
    // A character's effects live in a separate object, so host and view differ here. Characters
    // are tried first, then gadgets; an agent with any other view, or with none, gives false and
    // leaves both outputs unset.
    if (auto* view = base ? dynamic_cast<CAvCharacter*>(base) : nullptr) {
        *host = view->GetEffects();
        *model = view->GetModel();
        return true;
    }
    // A gadget's view is its own effects' host.
    auto* gadget = base ? dynamic_cast<CAvGadget*>(base) : nullptr;
    if (!gadget)
        return false;
    *host = gadget;
    *model = gadget->GetModel();
    return true;
}
// No state of the view says which weapon an effect goes on: none does.
uint32_t CAvCharHost::GetWeaponState() { return 0; }
NModel::IModel* CAvCharHost::GetWeaponModel(uint32_t index) { return m_view->m_equipment->GetWeaponModel(index); }
void CAvCharHost::GetEquipmentModels(std::vector<NModel::IModel*>* out) { m_view->m_equipment->EquipmentCollectModels(out); }
uint32_t CAvCharHost::CountBuffs(uint32_t skill) {
    const CombatClient::IBuffMgr* buffs = m_view->m_character->GetBuffMgr();
    Content::IContext* content = ContentContext();
    const auto* def = content ? Content::ContentDefCast<Content::CSkillDef>(
                                    content->FindByUid(Content::CSkillDef::TYPE, skill))
                              : nullptr;
    return buffs && def ? buffs->CountBuffs(def) : 0;
}
void CAvCharHost::GetBuffs(std::vector<AvBuff>* out) {
    out->clear();
    const CombatClient::IBuffMgr* buffs = m_view->m_character->GetBuffMgr();
    uint32_t iterator = 0;
    // The iterator starts at 0 and is moved on by the buff manager; it must not be changed in
    // between. Without a manager the first round already yields null and the list stays empty. A
    // buff without a skill definition is kept, with skill 0, so that its buff id is not lost.
    while (const CombatClient::BuffData* buff = buffs ? buffs->GetNextBuff(&iterator) : nullptr)
        out->push_back(AvBuff{buff->buffId, buff->skillDef ? buff->skillDef->m_header.GetUid() : 0});
}
uint32_t CAvCharHost::GetSkillbarSkill(uint32_t slot) {
    const CharClient::CSkillbar* skillbar = m_view->m_character->GetSkillbar();
    const Content::CSkillDef* skill = skillbar ? skillbar->GetSlotSkillDef(slot) : nullptr;
    return skill ? skill->m_header.GetUid() : 0;
}
uint32_t CAvCharHost::GetMapId() {
    const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    return map ? map->GetDataId() : 0;
}
bool CAvCharHost::HasLoot() {
    LootClient::IContext* loot = LootClientContext();
    return loot && loot->FindLootableByAgent(m_view->m_agentId) != nullptr;
}

// IAvEquipmentEffects
void CAvCharHost::AddItemEffects(ItemClient::IItem* item) { m_view->m_effect->OnArmorEquipped(item); }
void CAvCharHost::RemoveItemEffects(ItemClient::IItem* item) { m_view->m_effect->OnArmorRemoved(item); }
// A transformation's species is shown in place of the character's look.
bool CAvCharHost::IsAppearanceReplaced() { return m_view->m_transformSpecies != nullptr; }
// The sound view reads the model's and the weapons' parameters again.
void CAvCharHost::OnEquippedItemsChanged() {
    // The sound view is used without a test and the effect view with one: the equipment may report
    // its items before the effect view exists, but not before the sound view does.
    m_view->m_sound->InvalidateParameters();
    if (m_view->m_effect)
        m_view->m_effect->OnEquipmentChanged();
}

// IAvCharOrientationHost
Agent::IAgent* CAvCharHost::GetOrientationAgent() { return m_view->m_agent; }
bool CAvCharHost::IsLocallyControlled() { return m_view->m_character->IsControlled(); }
// The movement context gives no facing of its own: the agent's stands in.
Vec3 CAvCharHost::GetControlledFacing() {
    // The start value gives a unit vector along x, so the facing has a defined value and a length
    // even if the agent leaves it untouched.
    Vec3 facing{1.0f, 0.0f, 0.0f};
    m_view->m_agent->GetFacing(&facing);
    return facing;
}
Vec3 CAvCharHost::GetControlledMoveDirection() {
    Vec3 velocity{};
    m_view->m_agent->GetVelocity(&velocity);
    // The agent's raw velocity is used and not that of the view, and the agent state goes along
    // with it, since the direction depends on both.
    return AgentMoveDirection(velocity, GetAgentState());
}
bool CAvCharHost::GetSpeciesModelOffset(Vec3* out) {
    // Characters that count as players never get an offset, even if a species is set. For the
    // others the three stored components are taken over as x, y and z, and false tells the caller
    // to place the model without one.
    if (IsPlayerLike())
        return false;
    const Content::CSpeciesDef* species = m_view->GetSpeciesDef();
    if (!species)
        return false;
    *out = Vec3{species->m_ModelTranslation[0], species->m_ModelTranslation[1], species->m_ModelTranslation[2]};
    return true;
}
void CAvCharHost::PlayTurn(uint32_t horizontalClass) { m_view->m_machine->SetLocomotionTransition(horizontalClass); }

}  // namespace AgentView
