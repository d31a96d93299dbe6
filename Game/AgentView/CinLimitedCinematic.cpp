/*
 * Plays a limited cinematic: Start turns a definition into role models, actor records and a queue
 * of actions, and Update steps that queue until it is done and then stops the scene. Under proxies
 * the conditions are evaluated first, because models, roles and kept lines depend on them; models
 * come next, since FillRole copies their pointers into the records, and BuildQueue comes last.
 * SetActorSlot registers records by side and generation, and GetSlotText reads them back as line
 * texts and names. Reset takes all of this down before a new start, after a failed one and on
 * destruction.
 */
#include "Game/AgentView/CinLimitedCinematic.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Model/Model.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTable.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextPacks.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Emblem/EmblemContext.h"

#include <set>
#include <string>

namespace CinematicClient {

namespace {

constexpr uint32_t SPEAKER_REACTION_SCRIPT = 9;
constexpr uint32_t LC_TEXT_LITERAL = 49787;
constexpr uint32_t LC_MODEL_MEM_CATEGORY = 141;

const Content::CLimitedCinematicDefLineBlock* BlockOf(const Content::CLimitedCinematicDef* def, uint32_t index) {
    return index < def->GetLineBlockCount() ? def->GetLineBlock(index) : nullptr;
}

// Matches m_Id, which is not the role's position in the definition. Null entries are passed over
// and the first match wins.
const Content::CLimitedCinematicDefRole* RoleWithId(const Content::CLimitedCinematicDef* def, int32_t id) {
    for (uint32_t r = 0; r < def->GetRoleCount(); ++r)
        if (const Content::CLimitedCinematicDefRole* role = def->GetRole(r); role && role->m_Id == id)
            return role;
    return nullptr;
}

const Content::CLimitedCinematicDefRole* RoleOf(const LcActor& record) {
    // LcActor carries its role as an untyped pointer. The cast holds because FillRole stores
    // nothing but a CLimitedCinematicDefRole there.
    return static_cast<const Content::CLimitedCinematicDefRole*>(record.role);
}

// The coded text of a literal.
const wchar* CodedLiteral(const wchar* literal) {
    return TextEncodeIdArgs(LC_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, literal)});
}

// Gives CWaitForSceneLoad a plain function to call. user must be the CLimitedCinematic that queued
// the action; that object also owns the queue, so the pointer stays valid as long as the action
// does.
bool SceneReady(void* user) {
    return static_cast<CLimitedCinematic*>(user)->IsSceneReady();
}

}  // namespace

Audio::IScript* CLcLineHost::StartVoice() {
    // A voice of 0 means the line has none (no speaker, no text or no entry found). The audio
    // context is then not asked for, and the result is null.
    Audio::IContext* audio = m_voice ? AudioContext() : nullptr;
    Audio::IScript* script = audio ? audio->CreateVoiceScript(static_cast<int>(m_voice), nullptr, 0) : nullptr;
    if (script)
        script->Start();
    return script;
}

bool CLcLineHost::HasAudioOutput() {
    Audio::IContext* audio = AudioContext();
    return audio && audio->IsInitialized() != 0;
}

void CLcLineHost::OnReaction() {
    if (!m_scene)
        return;
    // Each speaking side runs its own reaction script. The key includes the record's generation,
    // so the script addresses the actor now on that side and not the one it replaced; a key of 0
    // is not run.
    for (uint32_t side = 0; side < 2; ++side)
        if (m_records[side].isSpeaker)
            if (const uint64_t key = CinemaSceneKey(side, SPEAKER_REACTION_SCRIPT, m_records[side].generation))
                m_scene->RunScript(key, CINEMA_MAIN_SEQUENCE);
}

void CLcLineHost::OnFinished() {
    if (m_scene)
        m_scene->RunScript(CINEMA_SCRIPT_LINE_FINISHED, CINEMA_MAIN_SEQUENCE);
}

CLimitedCinematic::~CLimitedCinematic() {
    // The role models and composites are held as raw pointers with a reference each, so they have
    // to be released explicitly here.
    Reset();
}

bool CLimitedCinematic::Start(Cinema::IScene* scene, const Content::CLimitedCinematicDef* def, uint32_t starAgentId,
                              uint32_t startLine) {
    // Tested before Reset, so a call without a definition leaves a cinematic that is already
    // playing untouched.
    if (!def) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %s", "Limited Cinematic Definition not found");
        return false;
    }
    Reset();
    m_scene = scene;
    m_starAgentId = starAgentId;
    m_def = def;
    m_usesProxies = def->GetUsesConditions() != 0;
    // Has to come before MakeRoleModels, which picks each proxy's role by these results.
    if (m_usesProxies)
        EvaluateConditions();
    MakeRoleModels();

    std::vector<LcLineBlock> blocks;
    for (uint32_t b = 0; b < def->GetLineBlockCount(); ++b) {
        const Content::CLimitedCinematicDefLineBlock* block = def->GetLineBlock(b);
        // One block without both actors fails the whole start. Since no block is ever left out of
        // the list, an index into blocks is also the block's index in the definition, which
        // GetRecordText and BuildQueue rely on.
        if (!block || !block->m_LeftSideActor || !block->m_RightSideActor) {
            LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, line block %u has no actors (leftActorDef && rightActorDef)",
                      def->GetDataId(), b);
            Reset();
            return false;
        }
        LcLineBlock line{block->m_LeftSideActor->m_RoleId, block->m_RightSideActor->m_RoleId, block->m_RoleId};
        line.condition = block->m_Condition;
        // Without proxies the conditions have not been evaluated for this definition, but
        // LcCollectLines ignores the flag in that case.
        line.conditionHolds = ConditionHolds(block->m_Condition);
        blocks.push_back(line);
    }
    m_lines = LcCollectLines(blocks, startLine, m_usesProxies);
    if (m_lines.blocks.empty()) {
        Reset();
        return false;
    }
    // The records are completed only for the lines that were kept, and before BuildQueue copies
    // them; a change made to m_lines later would not reach the queued actions.
    for (std::vector<LcActor>* side : {&m_lines.left, &m_lines.right})
        for (LcActor& record : *side)
            FillRole(&record);
    BuildQueue();
    m_linePlayer->Start();
    return true;
}

namespace {

// A progress check holds in mode 0 while the progress is not complete in
// the check's lifetime, in mode 1 once it is; other modes never hold.
bool ProgressHolds(const Content::CLimitedCinematicConditionProgressCheck& check, uint32_t agentId) {
    const Content::NameKey name = check.GetProgressName();
    bool complete = false;
    // A progress query that fails does not hold in either mode, so mode 0 needs a definite answer
    // of not complete.
    if (!name.str || check.GetType() > 1 ||
        !CinematicClientHost()->GetProgressComplete(agentId, name.str, check.GetLifetimeType(), &complete))
        return false;
    return complete == (check.GetType() == 1);
}

// A check passes when any of its parts matches the star player.
bool CheckPasses(const Content::CLimitedCinematicConditionCheck& check, uint32_t agentId) {
    // The parts are alternatives: race, sex, profession, biography answers and progress are tried
    // in turn and the first match decides. A race of 2 matches race flag 0x4. A check that lists
    // no parts fails.
    ICinematicHost* host = CinematicClientHost();
    uint32_t race = 0, sex = 0, profession = 0;
    if (host->GetPlayerRaceSex(agentId, &race, &sex)) {
        if (race < 32 && (check.GetRaceFlags() & (1u << race)))
            return true;
        if (sex < 32 && (check.GetGenderFlags() & (1u << sex)))
            return true;
    }
    if (host->GetPlayerProfession(agentId, &profession) && profession < 32 &&
        (check.GetProfessionFlags() & (1u << profession)))
        return true;
    for (uint32_t i = 0; i < check.GetLimitedCinematicConditionMadLibCheckCount(); ++i) {
        const Content::CLimitedCinematicConditionMadlibCheck* madlib = check.GetLimitedCinematicConditionMadLibCheck(i);
        // An entry that lacks its question or its answer can't match and is passed over, so it
        // does not fail the other parts.
        if (!madlib || !madlib->m_MadlibQuestion.str || !madlib->m_MadlibAnswer.str)
            continue;
        const wchar* answer = host->GetBiographyAnswerByName(agentId, madlib->m_MadlibQuestion.str);
        if (answer && StrCmpI(answer, madlib->m_MadlibAnswer.str) == 0)
            return true;
    }
    for (uint32_t i = 0; i < check.GetLimitedCinematicConditionProgressCheckCount(); ++i) {
        const Content::CLimitedCinematicConditionProgressCheck* progress = check.GetLimitedCinematicConditionProgressCheck(i);
        if (progress && ProgressHolds(*progress, agentId))
            return true;
    }
    return false;
}

}  // namespace

void CLimitedCinematic::EvaluateConditions() {
    m_conditionResults = 0;
    for (uint32_t c = 0; c < m_def->GetLimitedCinematicConditionCount(); ++c) {
        const Content::CLimitedCinematicCondition* condition = m_def->GetLimitedCinematicCondition(c);
        // All checks of a condition must pass, while within one check a single matching part is
        // enough. A condition without checks therefore holds, and a missing condition or a missing
        // check does not.
        bool holds = condition != nullptr;
        // Target 1 is the star by its agent id; any other the star player as
        // the first picker finds it (the controlled player when the star is
        // none).
        const uint32_t target = !condition || condition->GetTarget() == LC_CONDITION_TARGET_STAR_AGENT
                                    ? m_starAgentId
                                    : CinematicClientHost()->PickPlayer(0, m_starAgentId);
        for (uint32_t k = 0; holds && k < condition->GetLimitedCinematicConditionCheckCount(); ++k) {
            const Content::CLimitedCinematicConditionCheck* check = condition->GetLimitedCinematicConditionCheck(k);
            holds = check && CheckPasses(*check, target);
        }
        const uint32_t bit = 1u << (c % 32);
        m_conditionResults = holds ? (m_conditionResults | bit) : (m_conditionResults & ~bit);
    }
}

bool CLimitedCinematic::ConditionHolds(int32_t index) const {
    // An index of -1 means that no condition is attached, which counts as holding. Other indices
    // must lie within the 32 result bits; beyond them the answer is false with an Error line.
    if (index == -1)
        return true;
    if (index < 0 || index >= 32) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, condition %d out of range (conditionIndex >= 0 && "
                  "conditionIndex < sizeof(m_conditionResults) * 8)", m_def->GetDataId(), index);
        return false;
    }
    return (m_conditionResults & (1u << index)) != 0;
}

// The record's role: by id, or under proxies the proxy's first role whose
// condition holds or that has none.
void CLimitedCinematic::FillRole(LcActor* record) const {
    // A side without an actor keeps its default record, with no role and no model.
    if (record->roleId < 0)
        return;
    const Content::CLimitedCinematicDefRole* role = nullptr;
    if (!m_usesProxies) {
        role = RoleWithId(m_def, record->roleId);
    } else if (static_cast<uint32_t>(record->roleId) < m_def->GetLimitedCinematicProxyRoleCount()) {
        if (const Content::CLimitedCinematicProxyRole* proxy = m_def->GetLimitedCinematicProxyRole(record->roleId)) {
            for (uint32_t r = 0; r < proxy->m_LimitedCinematicDefRole.count && !role; ++r) {
                const Content::CLimitedCinematicDefRole* candidate = proxy->m_LimitedCinematicDefRole.Get(r);
                if (candidate && ConditionHolds(candidate->m_Condition)) {
                    role = candidate;
                    // Kept because the index selects the text line in GetRecordText and is part of
                    // the property paths in LcReadLiveValues. The loop ends with this role, so of
                    // two candidates whose conditions hold the earlier one is used.
                    record->roleIndex = static_cast<int32_t>(r);
                }
            }
        }
    }
    // Without a role the record keeps a null role and model, race 5 and sex 2, and the line stays
    // in the list. Code that reads records has to allow for that.
    if (!role) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, no role for actor %d (role)", m_def->GetDataId(),
                  record->roleId);
        return;
    }
    record->role = role;
    // m_roleModels has one entry per role or proxy in definition order, null where no model could
    // be made, and the record's id serves as the index. The pointer is borrowed: ReleaseRoleModels
    // gives up the reference.
    if (static_cast<uint32_t>(record->roleId) < m_roleModels.size())
        record->model = m_roleModels[static_cast<uint32_t>(record->roleId)];
    record->race = static_cast<int32_t>(role->m_Race);
    record->sex = static_cast<int32_t>(role->m_Sex);
    uint32_t race = 0, sex = 0;
    // For a player role the race and sex from the content are only a fallback; those of the picked
    // character replace them when the host knows them.
    if (role->m_Type == LC_ROLE_PLAYER) {
        const uint32_t agentId = PickedAgent(role);
        if (agentId && CinematicClientHost()->GetPlayerRaceSex(agentId, &race, &sex)) {
            record->race = static_cast<int32_t>(race);
            record->sex = static_cast<int32_t>(sex);
        }
    }
}

uint32_t CLimitedCinematic::PickedAgent(const Content::CLimitedCinematicDefRole* role) const {
    // A star id of 0xFFFFFFFF stands for no star, and pickers run from 0 to 6. Otherwise the
    // result is 0, which callers read as no player.
    if (m_starAgentId == 0xFFFFFFFFu || !role || role->m_PlayerType >= LC_PLAYER_PICKERS)
        return 0;
    return CinematicClientHost()->PickPlayer(role->m_PlayerType, m_starAgentId);
}

uint32_t CLimitedCinematic::GetRecordText(const LcActor& record) const {
    if (!m_def)
        return 0;
    const Content::CLimitedCinematicDefLineBlock* block =
        record.lineBlock >= 0 ? BlockOf(m_def, static_cast<uint32_t>(record.lineBlock)) : nullptr;
    if (!block) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Lineblock (index=%d) is null!", m_def->GetDataId(),
                  record.lineBlock);
        return 0;
    }
    const uint32_t count = block->GetLimitedCinematicTextLineCount();
    uint32_t textId = 0;
    // A block without text lines of its own uses its default text, whichever role is speaking.
    if (count == 0) {
        block->GetTextLineDefault(&textId);
        if (!textId)
            LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Default Textline text id is invalid!", m_def->GetDataId());
        return textId;
    }
    // Without proxies the first text line is used. Under proxies there is one line per role of the
    // proxy, so the role index chosen in FillRole selects it: index 2 in a block with two lines is
    // logged and gives 0.
    int32_t index = 0;
    if (m_usesProxies) {
        index = record.roleIndex;
        if (index < 0 || static_cast<uint32_t>(index) >= count) {
            LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Actor (%d) has invalid role index (%d)! Total textlines: %u",
                      m_def->GetDataId(), record.roleId, index, count);
            return 0;
        }
    }
    const Content::CLimitedCinematicTextLine* line = block->GetLimitedCinematicTextLine(static_cast<uint32_t>(index));
    if (!line) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Textline (%d) for lineblock (%d) is null!", m_def->GetDataId(),
                  index, record.lineBlock);
        return 0;
    }
    // Guards against content whose text lines are in another order than the roles: the text is
    // used only if its role is the very object the record points to.
    if (line->m_Role != RoleOf(record)) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Textline role (%d) does not match actor role (%d)!",
                  m_def->GetDataId(), line->m_Role ? line->m_Role->m_Id : -1, RoleOf(record) ? RoleOf(record)->m_Id : -1);
        return 0;
    }
    line->GetText(&textId);
    if (!textId)
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Textline (%d) text id is invalid!", m_def->GetDataId(), index);
    return textId;
}

uint32_t CLimitedCinematic::GetSlotText(uint32_t selector) const {
    const LcActor* record = GetActorSlot(selector);
    // An empty slot and one hidden by HideActorSlot both give no text.
    if (!record || !record->visible)
        return 0;
    // Selectors 1 to 4 ask for the spoken line and 5 to 8 for the actor's name, over the same four
    // slots. Selector 6 is the name of the left actor of generation 1.
    if (selector <= 4)
        return GetRecordText(*record);
    const Content::CLimitedCinematicDefRole* role = RoleOf(*record);
    if (!role)
        return 0;
    if (role->m_Type == LC_ROLE_PLAYER) {
        const uint32_t agentId = PickedAgent(role);
        const wchar* name = agentId ? CinematicClientHost()->GetPlayerName(agentId) : nullptr;
        // A player's name is a string without a text id, so it can't be returned. It is stored in
        // the cinema's text variable numbered by the selector, and the function returns 0.
        if (name)
            if (Cinema::IContext* cinema = CinemaContext())
                cinema->SetTextVariable(selector, name);
        return 0;
    }
    uint32_t textId = 0;
    role->GetTextName(&textId);
    return textId;
}

uint32_t CLimitedCinematic::SpeakerVoice(const LcActor& speaker, uint32_t textId) {
    const Content::CLimitedCinematicDefRole* role = RoleOf(speaker);
    if (!role || !textId)
        return 0;
    // Player roles can be spoken by several voices, so the entry is looked up by race and sex as
    // well. The record must have been through FillRole, which puts the picked character's values
    // there.
    if (role->m_Type == LC_ROLE_PLAYER && speaker.race >= 0 && speaker.sex >= 0)
        return TextFindVoiceVariant(textId, static_cast<uint32_t>(speaker.race), static_cast<uint32_t>(speaker.sex));
    return TextFindEntry(textId);
}

void CLimitedCinematic::PostLineToChat(const LcActor& speaker, uint32_t textId) const {
    const Content::CLimitedCinematicDefRole* role = RoleOf(speaker);
    if (!role || !textId)
        return;
    const wchar* name = nullptr;
    // A player's name is literal text and has to be wrapped as a coded literal, while other roles
    // have a text id that can be encoded directly. If no name is found, the line is posted with a
    // null name.
    if (role->m_Type == LC_ROLE_PLAYER) {
        const uint32_t agentId = PickedAgent(role);
        const wchar* player = agentId ? CinematicClientHost()->GetPlayerName(agentId) : nullptr;
        name = player ? CodedLiteral(player) : nullptr;
    } else {
        uint32_t nameId = 0;
        role->GetTextName(&nameId);
        name = nameId ? TextEncodeId(nameId) : nullptr;
    }
    CinematicClientHost()->PostChatLine(name, TextEncodeId(textId));
}

// One model per role (per proxy: its first role whose condition holds).
void CLimitedCinematic::MakeRoleModels() {
    const uint32_t count =
        m_usesProxies ? m_def->GetLimitedCinematicProxyRoleCount() : m_def->GetRoleCount();
    // Sized before the loop because MakeSpeciesModel writes its composite at the role's index.
    m_roleComposites.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        const Content::CLimitedCinematicDefRole* role = nullptr;
        if (!m_usesProxies) {
            role = m_def->GetRole(i);
        } else if (const Content::CLimitedCinematicProxyRole* proxy = m_def->GetLimitedCinematicProxyRole(i)) {
            for (uint32_t r = 0; r < proxy->m_LimitedCinematicDefRole.count && !role; ++r) {
                const Content::CLimitedCinematicDefRole* candidate = proxy->m_LimitedCinematicDefRole.Get(r);
                if (candidate && ConditionHolds(candidate->m_Condition))
                    role = candidate;
            }
        }
        // A role that can't be found or built still adds a null entry, so later indices keep
        // matching their roles. This also needs m_roleModels to be empty on entry, which Reset
        // sees to.
        m_roleModels.push_back(role ? MakeRoleModel(i, role) : nullptr);
    }
}

NModel::CModel* CLimitedCinematic::MakeRoleModel(uint32_t index, const Content::CLimitedCinematicDefRole* role) {
    NModel::CModel* model = nullptr;
    int32_t race = static_cast<int32_t>(role->m_Race), sex = static_cast<int32_t>(role->m_Sex);
    if (role->m_Type == LC_ROLE_PLAYER) {
        model = MakePlayerModel(role);
        uint32_t playerRace = 0, playerSex = 0;
        const uint32_t agentId = PickedAgent(role);
        if (agentId && CinematicClientHost()->GetPlayerRaceSex(agentId, &playerRace, &playerSex)) {
            race = static_cast<int32_t>(playerRace);
            sex = static_cast<int32_t>(playerSex);
        }
    } else if (role->m_Type == LC_ROLE_SPECIES) {
        model = MakeSpeciesModel(index, role);
    } else {
        wchar defaultPath[FILE_ID_PATH_CHARS];
        // The default model is returned at once, without the line animations and owner flags that
        // the other role types get below.
        return FileMakeIdPath(LC_DEFAULT_ACTOR_MODEL_FILE, defaultPath)
                   ? ModelCreate(defaultPath, 0, 0, nullptr, LC_MODEL_MEM_CATEGORY, 2)
                   : nullptr;
    }
    // race and sex decide which animation variants are loaded, so for a player they must be those
    // of the picked character. On failure the composite is dropped together with the model,
    // leaving both entries for this role null.
    if (model && !AddLineAnimations(model, index, race, sex)) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, the animations of Role %i name no role", m_def->GetDataId(),
                  role->m_Id);
        model->Release();
        model = nullptr;
        if (m_roleComposites[index]) {
            m_roleComposites[index]->Release();
            m_roleComposites[index] = nullptr;
        }
    }
    if (model)
        model->SetOwnerFlags(LC_MODEL_FLAG_READY);
    return model;
}

const Content::CSequenceDef* CLimitedCinematic::BlockProperties(
    const Content::CLimitedCinematicDefLineBlock* block) const {
    Cinema::IContext* cinema = CinemaContext();
    return LcBlockProperties(block, cinema ? cinema->GetLanguage() : 0);
}

bool CLimitedCinematic::AddLineAnimations(NModel::CModel* model, uint32_t index, int32_t race, int32_t sex) const {
    std::set<std::u16string> files;
    // Covers every line block of the definition, including those before the start line or with a
    // failing condition, so any line's animations are available on the model.
    for (uint32_t b = 0; b < m_def->GetLineBlockCount(); ++b) {
        const Content::CSequenceDef* properties = BlockProperties(m_def->GetLineBlock(b));
        for (uint32_t t = 0; properties && t < properties->GetTrackCount(); ++t) {
            const Content::CSequenceTrack* track = properties->GetTrack(t);
            if (!track)
                continue;
            int32_t roleId = -1;
            // A path that names no role fails the whole call, even if the track was not meant for
            // this role, because its owner can't be told.
            if (!LcPathRoleId(track->GetPropertyPath().str, &roleId))
                return false;
            if (roleId < 0 || static_cast<uint32_t>(roleId) != index)
                continue;
            for (uint32_t k = 0; k < track->GetKeyframeCount(); ++k) {
                const Content::CSequenceTrackKeyframe* key = track->GetKeyframe(k);
                const auto* animation = key ? Content::ContentDefCast<Content::CLimitedCinematicAnimationDef>(
                                                  ContentVariantGetDef(key->GetValue(),
                                                                       Content::CLimitedCinematicAnimationDef::TYPE))
                                            : nullptr;
                const Content::CLimitedCinematicAnimationDef* chosen =
                    animation ? LcAnimationForActor(animation, race, sex) : nullptr;
                const wchar* file = chosen ? chosen->GetFile().str : nullptr;
                // The set keeps the file names already handed over, so a file used by several
                // keyframes or lines is added to the model once.
                if (file && *file && files.insert(file).second)
                    model->AddAnimationBank(FileTableResolvePath(file));
            }
        }
    }
    return true;
}

// A species' own model in the role's variant (the species' first without
// one), or for a composite species a composite of its first entry; with
// the animation set of the role's race and sex.
NModel::CModel* CLimitedCinematic::MakeSpeciesModel(uint32_t index, const Content::CLimitedCinematicDefRole* role) {
    const Content::CSpeciesDef* species = Content::ContentDefCast<Content::CSpeciesDef>(role->GetSpecies());
    if (!species) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Unable to find SpeciesDef for Role %i", m_def->GetDataId(),
                  role->m_Id);
        return nullptr;
    }
    NModel::CModel* model = nullptr;
    // Only the first composite entry is used. The role's variant override replaces the entry's own
    // permutation unless it is 0.
    if (species->m_Composite.count) {
        const Content::CSpeciesComposite* entry = species->m_Composite.Get(0);
        Composite::IContext* composites = CompositeContext();
        Composite::IComposite* composite =
            entry && composites
                ? composites->CreateCompositeFromTokens(
                      entry->GetRace(), entry->GetVariant(),
                      role->m_VariantOverride ? role->m_VariantOverride : entry->GetPermutation(), 0,
                      Composite::COMPOSITE_PRIORITY_NORMAL)
                : nullptr;
        model = composite ? composite->GetModel() : nullptr;
        if (model) {
            // The model needs a reference of its own because ReleaseRoleModels releases models and
            // composites separately. The composite is kept in m_roleComposites, where IsSceneReady
            // also checks it.
            model->AddRef();
            m_roleComposites[index] = composite;
        } else if (composite) {
            // A composite that gave no model is of no use to the role and is not stored, so its
            // reference is released here.
            composite->Release();
        }
    } else {
        wchar defaultPath[FILE_ID_PATH_CHARS];
        const uint64_t variant = role->m_VariantOverride ? role->m_VariantOverride : species->m_Permutation;
        // A species without a model file falls back to the default actor model. file may point
        // into defaultPath, which therefore has to live until ModelCreate is called.
        const wchar* file = species->m_FileModel.str && *species->m_FileModel.str
                                ? FileTableResolvePath(species->m_FileModel.str)
                                : FileMakeIdPath(LC_DEFAULT_ACTOR_MODEL_FILE, defaultPath) ? defaultPath : nullptr;
        model = file ? ModelCreate(file, 0, variant, nullptr, LC_MODEL_MEM_CATEGORY, 2) : nullptr;
    }
    if (!model) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Unable to create model from SpeciesDef for Role %i",
                  m_def->GetDataId(), role->m_Id);
        return nullptr;
    }
    // The animation set of the role's race and sex.
    wchar animationPath[FILE_ID_PATH_CHARS];
    const uint32_t animationFile =
        LcAnimationSetFile(static_cast<int32_t>(role->m_Race), static_cast<int32_t>(role->m_Sex));
    // LcAnimationSetFile returns 0 for a race or sex outside its table. The model is then still
    // used, just without this animation set.
    if (animationFile && FileMakeIdPath(animationFile, animationPath))
        model->AddAnimationBank(animationPath);
    return model;
}

// A copy of the picked player's model with its guild's emblem and the
// animation set of its race and sex.
NModel::CModel* CLimitedCinematic::MakePlayerModel(const Content::CLimitedCinematicDefRole* role) const {
    if (m_starAgentId == 0xFFFFFFFFu) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Star player does not exist", m_def->GetDataId());
        return nullptr;
    }
    const uint32_t agentId = PickedAgent(role);
    if (!agentId) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Player could not be found.  Player type %u, Role %i",
                  m_def->GetDataId(), role->m_PlayerType, role->m_Id);
        return nullptr;
    }
    uint8_t guildId[16] = {};
    bool inGuild = false;
    NModel::CModel* model = CinematicClientHost()->CopyCharacterModel(agentId, guildId, &inGuild);
    if (!model) {
        LogPrintf(LOG_ERROR, "Limited Cinematic Error: %u, Unable to create model for Player. Role %i",
                  m_def->GetDataId(), role->m_Id);
        return nullptr;
    }
    // guildId is meaningful only when the host reports a guild; otherwise it stays all zero and no
    // emblem is loaded.
    if (inGuild)
        EmblemLoaderCreate(guildId, model);
    uint32_t race = 0, sex = 0;
    wchar animationPath[FILE_ID_PATH_CHARS];
    ICinematicHost* host = CinematicClientHost();
    // The race and sex of a transformed character come first, and the player's own are asked for
    // only if there are none. The animation set thus fits the shape that was copied, while
    // MakeRoleModel picks line animations by the player's own race and sex.
    if (host->GetTransformedRaceSex(agentId, &race, &sex) || host->GetPlayerRaceSex(agentId, &race, &sex)) {
        const uint32_t animationFile = LcAnimationSetFile(static_cast<int32_t>(race), static_cast<int32_t>(sex));
        if (animationFile && FileMakeIdPath(animationFile, animationPath))
            model->AddAnimationBank(animationPath);
    }
    return model;
}

void CLimitedCinematic::ReleaseRoleModels() {
    // Both lists may hold null entries for roles that could not be built. They are cleared
    // together, as an index must mean the same role in both.
    for (NModel::CModel* model : m_roleModels)
        if (model)
            model->Release();
    m_roleModels.clear();
    for (Composite::IComposite* composite : m_roleComposites)
        if (composite)
            composite->Release();
    m_roleComposites.clear();
}

void CLimitedCinematic::BuildQueue() {
    CinemaQueue groups;
    LcActor previous[2];
    // Generation 1 and role -1 stand for empty sides, so on the first line nobody leaves and both
    // actors are marked as entering.
    previous[0].generation = previous[1].generation = 1;
    const size_t count = m_lines.blocks.size();
    for (size_t k = 0; k < count; ++k) {
        // The result is used unchecked because Start has already found each of these blocks
        // present.
        const Content::CLimitedCinematicDefLineBlock* block = BlockOf(m_def, m_lines.blocks[k]);
        LcActor current[2] = {m_lines.left[k], m_lines.right[k]};
        CinemaQueue actions;
        // Each line waits for the scene and models, not just the first, so a jump to a later line
        // also finds them loaded.
        actions.push_back(std::make_unique<CWaitForSceneLoad>(SceneReady, this));
        if (k == 0)
            actions.push_back(std::make_unique<CSceneSetup>(m_scene));
        if (block->m_MoodMusic != LC_MOOD_NONE)
            actions.push_back(std::make_unique<CPlayMoodMusic>(this, block->m_MoodMusic));
        if (block->m_FileInsertedCinematic.str && *block->m_FileInsertedCinematic.str)
            actions.push_back(std::make_unique<CPlayInsertedCinematic>(block->m_FileInsertedCinematic.str, m_starAgentId));
        // If the speaking role stands on both sides, the left record is taken as the speaker.
        const LcActor* speaker = current[0].isSpeaker ? &current[0] : current[1].isSpeaker ? &current[1] : nullptr;
        const uint32_t textId = speaker ? GetRecordText(*speaker) : 0;
        const Content::CSequenceDef* properties = BlockProperties(block);
        // Needs the race, sex and role index set by FillRole, and has to run before the records
        // are handed to the actions below.
        for (LcActor& record : current)
            LcReadLiveValues(properties, m_usesProxies, &record);
        // A log-only line gets no transitions and no play action. Its mood, inserted cinematic and
        // chat line are still handled.
        if (!block->m_IsLogOnly) {
            for (uint32_t side = 0; side < 2; ++side)
                LcMarkTransitions(&previous[side], &current[side]);
            CinemaQueue moves;
            // The move of the previous pair comes before that of the current pair in one serial
            // list, and a timed wait runs beside that list in the parallel player.
            moves.push_back(std::make_unique<CTransition>(this, m_scene, previous[0], previous[1], false));
            moves.push_back(std::make_unique<CTransition>(this, m_scene, current[0], current[1], true));
            CinemaQueue parallel;
            parallel.push_back(std::make_unique<CSerialPlayer>(std::move(moves)));
            parallel.push_back(std::make_unique<CTransitionWait>(CINEMA_TRANSITION_OUT_SECONDS));
            actions.push_back(std::make_unique<CParallelPlayer>(std::move(parallel)));
            // The line action gets only a raw pointer to its host. m_lineHosts owns the hosts
            // through unique_ptr, so they stay at the same address when the vector grows.
            m_lineHosts.push_back(std::make_unique<CLcLineHost>(m_scene, current[0], current[1],
                                                                speaker ? SpeakerVoice(*speaker, textId) : 0));
            actions.push_back(std::make_unique<CPlayLine>(m_lineHosts.back().get(), current[0], current[1], properties,
                                                          CINEMA_LINE_LEAD_IN, block->m_AudioStartOffset));
        }
        // Posted while the queue is being built and not by an action, so it does not depend on how
        // far playback gets.
        if (speaker)
            PostLineToChat(*speaker, textId);
        // The closing wait belongs to the last kept line, which need not be the last block of the
        // definition.
        if (k + 1 == count)
            actions.push_back(std::make_unique<CTransitionWait>(CINEMA_END_WAIT_SECONDS));
        groups.push_back(std::make_unique<CLineGroup>(std::move(actions)));
        // The records are carried over after marking and reading, so the next line's outgoing
        // transition works with this line's model, poses and weights.
        previous[0] = current[0];
        previous[1] = current[1];
    }
    m_linePlayer = std::make_unique<CSerialPlayer>(std::move(groups));
}

void CLimitedCinematic::Update(float elapsedSeconds) {
    // A start that failed after its Reset leaves no player and ends up here too, so the scene is
    // stopped in that case as well. IsPlaying keeps Stop from being called again on later updates.
    if (!m_linePlayer || m_linePlayer->IsDone()) {
        // The engine then reports the end of playback, which ends the holder.
        if (m_scene && m_scene->IsPlaying())
            m_scene->Stop();
        return;
    }
    m_linePlayer->Update(elapsedSeconds);
}

void CLimitedCinematic::Reset() {
    // The slots only borrow their records, so they are cleared before the queue is destroyed and
    // GetActorSlot can't return a stale pointer.
    for (LcActor*& slot : m_slots)
        slot = nullptr;
    if (m_mood.Get() != LC_MOOD_NONE)
        m_mood.Reset();
    // The player goes before the hosts and models because its actions hold raw pointers to both.
    // m_def and m_scene are kept, so GetLineCount still answers after a reset.
    m_linePlayer.reset();
    m_lineHosts.clear();
    ReleaseRoleModels();
    m_lines = LcLines{};
    m_paused = false;
}

LcActor* CLimitedCinematic::GetActorSlot(uint32_t selector) const {
    uint32_t side = 0;
    uint32_t generation = 0;
    if (!LcSlotOfSelector(selector, &side, &generation))
        return nullptr;
    // The four slots are ordered left and right of generation 0, then left and right of generation
    // 1. Selector 3 is side 1, generation 0 and reads slot 1; selector 2 is side 0, generation 1
    // and reads slot 2.
    return m_slots[side + 2 * generation];
}

void CLimitedCinematic::SetActorSlot(uint32_t side, LcActor* record) {
    // A default record has generation 2 and is turned away here, as it would index beyond the four
    // slots. The slot keeps the pointer itself, so the record must outlive its registration.
    if (side > 1 || !record || record->generation < 0 || record->generation > 1)
        return;
    m_slots[side + 2 * static_cast<uint32_t>(record->generation)] = record;
}

void CLimitedCinematic::HideActorSlot(uint32_t side, int32_t generation) {
    if (side > 1 || generation < 0 || generation > 1)
        return;
    // Only the record's visible flag changes and the slot stays filled. GetSlotText then returns 0
    // for its line and its name.
    if (LcActor* record = m_slots[side + 2 * static_cast<uint32_t>(generation)])
        record->visible = 0;
}

void CLimitedCinematic::SetMood(uint32_t mood) {
    m_mood.Set(mood);
}

bool CLimitedCinematic::IsSceneReady() const {
    if (!m_scene || m_scene->IsLoading())
        return false;
    // Null entries belong to roles without a model and are passed over, so a role that failed to
    // build does not hold up the cinematic.
    for (const NModel::CModel* model : m_roleModels)
        if (model && !model->IsLoadFinalized())
            return false;
    for (const Composite::IComposite* composite : m_roleComposites)
        if (composite && !composite->IsReady())
            return false;
    return true;
}

void CLimitedCinematic::JumpToLine(uint32_t index) {
    if (m_linePlayer)
        m_linePlayer->JumpTo(index, true);
}

void CLimitedCinematic::NextLine() {
    if (m_linePlayer)
        m_linePlayer->Skip();
}

void CLimitedCinematic::PreviousLine() {
    if (m_linePlayer)
        m_linePlayer->StepBack();
}

void CLimitedCinematic::TogglePause() {
    // The flag flips even without a player, and Reset clears it again, so a newly started
    // cinematic is not paused.
    m_paused = !m_paused;
    if (m_linePlayer)
        m_linePlayer->SetPlaying(!m_paused);
}

uint32_t CLimitedCinematic::GetLineCount() const {
    // Counts all line blocks of the definition, including those that Start left out, so it can be
    // larger than the number of groups in the player.
    return m_def ? m_def->GetLineBlockCount() : 0;
}

}  // namespace CinematicClient
