/*
 * Plays a limited cinematic as a queue of items and drives the actors' models and the engine scene
 * while it runs. A serial player starts one item, updates it until it reports done, then starts
 * the next; a parallel player passes each call to all its items. Some items do work inside IsDone,
 * such as stopping a sequence or hiding a leaving actor, so the queue has to keep asking. Lines
 * and transitions hold their own copies of the two actor records and reach the models through one
 * replaceable driver, s_actors. Scene variables and scripts are addressed by keys built from side,
 * parameter and generation.
 */
#include "Game/AgentView/CinQueue.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Services/Token/Token.h"

#include <algorithm>

namespace CinematicClient {

namespace {

// [parameter][side + 2 * generation]
constexpr uint64_t s_sceneKeys[13][4] = {
    {0x0000000E2866308Dull, 0x0000000E2879308Dull, 0x000000162866308Dull, 0x000000162879308Dull},
    {0x0000000E6866308Dull, 0x0000000E6879308Dull, 0x000000166866308Dull, 0x000000166879308Dull},
    {0x0000000EA866308Dull, 0x0000000EA879308Dull, 0x00000016A866308Dull, 0x00000016A879308Dull},
    {0x00DC39A198C291EDull, 0x00DC39A1E4C291EDull, 0x015C39A198C291EDull, 0x015C39A1E4C291EDull},
    {0x00E30644D909D0CCull, 0x00E30644D909D0F2ull, 0x01630644D909D0CCull, 0x01630644D909D0F2ull},
    {0x00E70644D909D0CCull, 0x00E70644D909D0F2ull, 0x01670644D909D0CCull, 0x01670644D909D0F2ull},
    {0x00002E49481350CCull, 0x00002E49481350F2ull, 0x00004E49481350CCull, 0x00004E49481350F2ull},
    {0x00069579481350CCull, 0x00069579481350F2ull, 0x000A9579481350CCull, 0x000A9579481350F2ull},
    {0x00B18523DB9916B1ull, 0x00C98523DB9916B1ull, 0x01318523DB9916B1ull, 0x01498523DB9916B1ull},
    {0x0006982D286650B3ull, 0x0006982D287950B3ull, 0x000A982D286650B3ull, 0x000A982D287950B3ull},
    {0x000034C528664983ull, 0x000034C528794983ull, 0x000054C528664983ull, 0x000054C528794983ull},
    {0x00002C2B0239D0B3ull, 0x0000322B0239D0B3ull, 0x00004C2B0239D0B3ull, 0x0000522B0239D0B3ull},
    {0x0005942CCC67D0B3ull, 0x0006542CCC67D0B3ull, 0x0009942CCC67D0B3ull, 0x000A542CCC67D0B3ull},
};

// A null scene is ignored. A side, parameter or generation out of range is not caught here: it
// reaches the scene as key 0.
void RunScript(Cinema::IScene* scene, uint32_t side, uint32_t parameter, int32_t generation) {
    if (scene)
        scene->RunScript(CinemaSceneKey(side, parameter, generation), CINEMA_MAIN_SEQUENCE);
}

// The aim chain of an actor's head: three bones from the eye joint toward
// the sight target, their weights, limits (179 degrees) and stiffness, and
// the aim's own limits.
constexpr uint64_t AIM_EYE_JOINT = TokenFromStringA("IKEye");
constexpr uint64_t AIM_SIGHT_TARGET = TokenFromStringA("IKSight");
constexpr uint64_t AIM_BONES[3] = {TokenFromStringA("spine02"), TokenFromStringA("neck01"), TokenFromStringA("head")};
constexpr float AIM_WEIGHTS[3] = {0.1f, 0.1f, 0.3f};
constexpr float AIM_JOINT_LIMIT = 179.0f * 3.14159265f / 180.0f;
constexpr float AIM_STIFFNESS = 0.95f;
constexpr float AIM_ENABLE = 0.5f;
constexpr float AIM_YAW_LIMIT = 2.443461f;
constexpr float AIM_PITCH_LOWER = 0.6981317f;
constexpr float AIM_PITCH_UPPER = 0.6981317f;
constexpr float AIM_NEAR = -39370.0f;
constexpr uint64_t HEAD_BONE = TokenFromStringA("Head");
constexpr uint64_t FACE_BONES = TokenFromStringA("Face");

ICinemaActorModels s_builtInActors;
// Never null, because the setter puts the built-in driver in place of null; callers use it without
// a check. An installed driver is not owned here and must outlive its use.
ICinemaActorModels* s_actors = &s_builtInActors;

bool IsNumber(const Content::ParamValue* value) {
    return value && value->type == Content::CONTENT_TYPE_NUMBER;
}

}  // namespace

//============================================================================
// The actors' models
//============================================================================

void ICinemaActorModels::PlayAnimation(NModel::CModel* model, uint32_t layer, const CinemaAnimPlay& play, bool face) {
    // Key 0 means no animation.
    if (!model || !play.key)
        return;
    // The mask is set before the check for a running animation, so it applies to the layer even
    // when the play below is dropped.
    if (face)
        model->SetLayerTrackMask(layer, &FACE_BONES, 1);
    TFArray<NModel::IAnimationControl*> controls;
    model->GetLayerControls(layer, &controls);
    // A key that already has a control on the layer is left to run; requesting it again would
    // start it a second time over itself.
    for (uint32_t i = 0; i < controls.Count(); ++i)
        if (controls[i] && controls[i]->GetName() == play.key)
            return;
    NModel::CModelAnimRequest request;
    // The 64-bit key goes in as its low and high halves: 0x0000000500000007 is passed as 7, then
    // 5.
    request.Set(static_cast<uint32_t>(play.key), static_cast<uint32_t>(play.key >> 32));
    // A negative start, such as the default -1, becomes offset 0.
    request.offset = play.start >= 0.0f ? play.start : 0.0f;
    request.easeIn = play.timing1;
    request.easeOut = play.timing2;
    model->PlayAnimation(layer, &request);
}

bool ICinemaActorModels::StartAim(NModel::CModel* model) {
    // A null model also gives false, so the caller sets no target for it.
    if (!model || model->AimIKIsEnabled())
        return false;
    const float limits[3] = {AIM_JOINT_LIMIT, AIM_JOINT_LIMIT, AIM_JOINT_LIMIT};
    const float stiffness[3] = {AIM_STIFFNESS, AIM_STIFFNESS, AIM_STIFFNESS};
    model->AimIKEnable(true, AIM_ENABLE, false);
    model->AimIKSetParams(AIM_EYE_JOINT, AIM_SIGHT_TARGET, 3, AIM_BONES, AIM_WEIGHTS, limits, stiffness, false);
    model->AimIKSetUseBoneForward(0);
    model->AimIKSetParams2(AIM_YAW_LIMIT, AIM_PITCH_LOWER, AIM_PITCH_UPPER, AIM_NEAR);
    return true;
}

// Dropped while the aim is off, so StartAim has to come before the first target.
void ICinemaActorModels::SetAimTarget(NModel::CModel* model, const Vec3& target) {
    if (model && model->AimIKIsEnabled())
        model->AimIKSetTargetPoint(target);
}

void ICinemaActorModels::SetEyes(NModel::CModel* model, bool on, float weight) {
    if (!model || !model->AimIKIsEnabled())
        return;
    model->AimIKEnableEyes(on);
    model->AimIKSetEyeWeight(weight);
}

bool ICinemaActorModels::GetHeadPosition(NModel::CModel* model, Vec3* out) {
    // A null model and a model without the bone both end as a negative index; out is then left
    // untouched.
    const int32_t bone = model ? model->GetBoneIndex(HEAD_BONE) : -1;
    if (bone < 0)
        return false;
    *out = model->GetBoneWorldPosition(static_cast<uint32_t>(bone));
    return true;
}

void ICinemaActorModels::SetLayerWeight(NModel::CModel* model, uint32_t layer, float weight) {
    if (model)
        model->SetLayerWeight(layer, weight);
}

void ICinemaActorModels::SetSide(NModel::CModel* model, uint32_t side) {
    if (!model)
        return;
    // Side 0 clears the flag rather than leaving it, so a model that played on the right before
    // loses the mark.
    if (side)
        model->SetOwnerFlags(LC_MODEL_FLAG_RIGHT_SIDE);
    else
        model->ClearOwnerFlags(LC_MODEL_FLAG_RIGHT_SIDE);
}

ICinemaActorModels* CinemaActorModels() {
    return s_actors;
}

void CinemaActorModelsSet(ICinemaActorModels* models) {
    s_actors = models ? models : &s_builtInActors;
}

// Only z is taken from the head; x and y stay 0 and -250. Without a model or a head bone the
// default z stays too.
Vec3 CinemaStraightAhead(NModel::CModel* model) {
    Vec3 target = CINEMA_LOOK_DEFAULT;
    Vec3 head;
    if (model && s_actors->GetHeadPosition(model, &head))
        target.z = head.z;
    return target;
}

// The target is set only when this call started the aim. An actor already looking somewhere keeps
// that target when its next line starts.
void CinemaSetupAim(NModel::CModel* model) {
    if (model && s_actors->StartAim(model))
        s_actors->SetAimTarget(model, CinemaStraightAhead(model));
}

uint64_t CinemaSceneKey(uint32_t side, uint32_t parameter, int32_t generation) {
    // The check comes before the cast below, so a negative generation cannot become a huge index.
    if (side > 1 || parameter > 12 || generation < 0 || generation > 1)
        return 0;
    // A row holds side 0 and 1 of generation 0, then side 0 and 1 of generation 1: side 1 of
    // generation 1 is column 3.
    return s_sceneKeys[parameter][side + 2 * static_cast<uint32_t>(generation)];
}

// Values 0, 3 and 4 are mirrored by side, the others are not. For side 1 and race 1, s is -1 and a
// is 10, so out[0] is -10 - 15 = -25 and out[3] is -45. The index of a value is also its parameter
// in the scene key table, so the order must not change.
void CinemaFraming(uint32_t side, int32_t race, int32_t sex, float out[6]) {
    const float s = side == 0 ? 1.0f : -1.0f;
    const float a = race == 1 ? 10.0f : race == 3 ? -8.0f : 0.0f;
    out[0] = s * a + 15.0f * s;
    switch (race) {
        case 0: out[1] = -10.0f; break;
        case 1: out[1] = -12.5f; break;
        case 2: case 4: out[1] = -1.0f; break;
        case 3: out[1] = sex == 1 ? 7.0f : 12.0f; break;
        default: out[1] = 0.0f; break;
    }
    // Race 3 gets 30 for sex 1 and 40 for sex 0, race 1 gets 40 for either sex, and other races
    // get 0.
    out[2] = (race == 3 && sex == 1) ? 30.0f : ((race == 3 && sex == 0) || race == 1) ? 40.0f : 0.0f;
    out[3] = 45.0f * s;
    out[4] = 0.07f * s;
    out[5] = 0.02f;
}

//============================================================================
// Players
//============================================================================

CSerialPlayer::CSerialPlayer(CinemaQueue items) : m_queue(std::move(items)) {
    // An empty player is only logged; it counts as done from the beginning, since position 0 is
    // already past the end.
    if (m_queue.empty())
        LogPrintf(LOG_ERROR, "Cinematic: a serial player without items (m_cinemaQueue.Count())");
}

bool CSerialPlayer::Update(float elapsedSeconds) {
    // While paused the current item is not even asked whether it is done, so the queue cannot move
    // on by itself.
    if (m_paused || !IndexIsValid())
        return true;
    // Done is checked before the update, and moving on uses up the whole call: the next item is
    // started now but gets its first elapsed time in the following call. An item that is done at
    // once therefore still takes one call.
    if (m_queue[m_position]->IsDone()) {
        ++m_position;
        if (IndexIsValid())
            m_queue[m_position]->Start();
        return true;
    }
    m_queue[m_position]->Update(elapsedSeconds);
    return true;
}

void CSerialPlayer::SetPlaying(bool play) {
    m_paused = !play;
    // Only the current item hears of the change.
    if (IndexIsValid())
        m_queue[m_position]->SetPlaying(play);
}

void CSerialPlayer::StepBack() {
    if (!IndexIsValid())
        return;
    // The current item is undone first, then the one before it is started afresh. A player that
    // has run past its end cannot step back.
    m_queue[m_position]->StepBack();
    if (m_position == 0) {
        // Stepping back from the first item leaves the player finished.
        m_position = m_queue.size();
        return;
    }
    --m_position;
    m_queue[m_position]->Start();
}

bool CSerialPlayer::Skip() {
    if (!IndexIsValid())
        return true;
    // An item that refuses, such as a transition or a timed wait, keeps the position where it is.
    if (!m_queue[m_position]->Skip())
        return false;
    ++m_position;
    if (IndexIsValid())
        m_queue[m_position]->Start();
    return true;
}

bool CSerialPlayer::Start() {
    m_position = 0;
    if (IndexIsValid())
        m_queue[0]->Start();
    return true;
}

bool CSerialPlayer::JumpTo(uint32_t index, bool start) {
    // Only the current item has to agree; those between it and the target are neither skipped nor
    // started. An index past the end leaves the player finished.
    if (IndexIsValid() && !m_queue[m_position]->Skip())
        return false;
    m_position = index;
    if (start && IndexIsValid())
        m_queue[m_position]->Start();
    return true;
}

CParallelPlayer::CParallelPlayer(CinemaQueue items) : m_queue(std::move(items)) {
    if (m_queue.empty())
        LogPrintf(LOG_ERROR, "Cinematic: a parallel player without items (m_cinemaQueue.Count())");
}

bool CParallelPlayer::Update(float elapsedSeconds) {
    if (!m_paused)
        for (auto& item : m_queue)
            item->Update(elapsedSeconds);
    return true;
}

bool CParallelPlayer::IsDone() {
    // The loop ends at the first unfinished item, so later ones are not asked in that call, and
    // finished ones before it are asked again next time. Work done inside an item's IsDone must
    // bear both.
    for (auto& item : m_queue)
        if (!item->IsDone())
            return false;
    return true;
}

void CParallelPlayer::SetPlaying(bool play) {
    m_paused = !play;
    for (auto& item : m_queue)
        item->SetPlaying(play);
}

void CParallelPlayer::StepBack() {
    for (auto& item : m_queue)
        item->StepBack();
}

bool CParallelPlayer::Skip() {
    bool all = true;
    // Skip stands before all in the condition so that it runs for every item even after one has
    // refused. Those that agreed stay skipped although the result is false.
    for (auto& item : m_queue)
        all = item->Skip() && all;
    return all;
}

bool CParallelPlayer::Start() {
    for (auto& item : m_queue)
        item->Start();
    return true;
}

//============================================================================
// Actions
//============================================================================

bool CSceneSetup::Start() {
    // Without a scene nothing is set up, but the item still waits out its time.
    if (!m_scene)
        return true;
    m_scene->SetVariableFloat(CINEMA_KEY_TRANSITION_OUT, 0.0f);
    // Both generations of both sides are covered, so the scripts reach an actor whichever
    // generation it holds.
    for (uint32_t side = 0; side < 2; ++side) {
        for (int32_t generation = 0; generation < 2; ++generation) {
            RunScript(m_scene, side, 7, generation);
            RunScript(m_scene, side, 10, generation);
        }
    }
    return true;
}

CPlayLine::CPlayLine(ILineHost* host, float leadIn, float reactionDelay)
    : CPlayLine(host, LcActor{}, LcActor{}, nullptr, leadIn, reactionDelay) {}

CPlayLine::CPlayLine(ILineHost* host, const LcActor& left, const LcActor& right,
                     const Content::CSequenceDef* properties, float leadIn, float reactionDelay)
    : m_host(host),
      m_duration(leadIn + CINEMA_LINE_DEFAULT_SECONDS),
      m_leadIn(leadIn),
      m_reactionDelay(reactionDelay),
      m_records{left, right} {
    // Without properties no sequence player is made, and the line is just its voice and timing.
    Sequence::IContext* sequences = properties ? SequenceContext() : nullptr;
    if (!sequences)
        return;
    m_sequence = sequences->CreatePlayer();
    if (!m_sequence)
        return;
    m_sequence->AddSequence(properties);
    m_sequence->AddListener(this);
}

CPlayLine::~CPlayLine() {
    if (m_voice) {
        m_voice->Stop();
        m_voice->Release();
    }
    if (m_sequence) {
        // The listener goes first, so the player no longer refers to this object when it is
        // destroyed.
        m_sequence->RemoveListener(this);
        SequenceContext()->DestroyPlayer(m_sequence);
    }
}

// Rewinds the line so it can play again. The result is false when the host gives no voice; the
// players ignore that, and the line then runs for its default length.
bool CPlayLine::Start() {
    m_elapsed = 0.0f;
    m_reactionFired = false;
    m_finished = false;
    if (m_sequence) {
        m_sequence->SetTime(0.0f);
        SequenceContext()->StartPlayer(m_sequence);
        m_sequenceRunning = true;
    }
    for (LcActor& record : m_records) {
        CinemaSetupAim(record.model);
        record.visible = 1;
    }
    // A voice from an earlier start is kept and not requested again.
    if (!m_voice)
        m_voice = m_host->StartVoice();
    return m_voice != nullptr;
}

bool CPlayLine::Update(float elapsedSeconds) {
    m_elapsed += elapsedSeconds;
    // Fires once per start, in the first update at or past the delay; a delay of 0 fires in the
    // first update.
    if (!m_reactionFired && m_elapsed >= m_reactionDelay) {
        m_reactionFired = true;
        m_host->OnReaction();
    }
    // The length is taken anew while the voice plays and keeps its last value afterwards. A voice
    // of 3.0 seconds with lead-in 0.1 and reaction delay 0.5 gives 3.0 + 0.1 + 0.5 - 0.7 = 2.9.
    if (m_host->HasAudioOutput() && m_voice && m_voice->IsPlaying() && m_voice->GetVoiceLength() > 0.001f)
        m_duration = m_voice->GetVoiceLength() + m_leadIn + m_reactionDelay - 0.7f;
    // A very short voice can fall below zero: 0.4 + 0.1 + 0 - 0.7 is -0.2, which becomes 0 and
    // ends the line at once.
    if (m_duration < 0.0f)
        m_duration = 0.0f;
    return true;
}

// Running out of time also stops the sequence here. Unlike Finish, this natural end does not call
// the host's OnFinished or touch the line layer's weight.
bool CPlayLine::IsDone() {
    if (m_elapsed < m_duration)
        return false;
    StopSequence();
    return true;
}

void CPlayLine::StopSequence() {
    // The running flag lets repeated calls through without stopping the player again.
    if (m_sequence && m_sequenceRunning)
        SequenceContext()->StopPlayer(m_sequence);
    m_sequenceRunning = false;
}

void CPlayLine::SetPlaying(bool play) {
    if (m_sequence) {
        // A line that was skipped or stepped back must not have its sequence revived by a later
        // resume; only Start clears m_finished.
        if (play && !m_finished) {
            SequenceContext()->StartPlayer(m_sequence);
            m_sequenceRunning = true;
        } else if (!play) {
            StopSequence();
        }
    }
    // The engine's voices cannot hold their place: a paused line lets its
    // voice run on rather than lose it.
    if (play && m_voice)
        m_voice->Resume();
}

// The early end, reached from Skip and StepBack; it takes effect once per start.
void CPlayLine::Finish() {
    if (m_finished)
        return;
    m_finished = true;
    // Makes IsDone true without waiting for the remaining time.
    m_elapsed = m_duration;
    StopSequence();
    m_host->OnFinished();
    for (const LcActor& record : m_records)
        if (record.model)
            s_actors->SetLayerWeight(record.model, CINEMA_LAYER_LINE, 0.0f);
}

uint32_t CPlayLine::SideOfPath(const wchar* path) const {
    int32_t roleId = -1;
    // A path without a role, or with a role of neither record, falls to the left. If both records
    // have the same role, the right one wins.
    return LcPathRoleId(path, &roleId) && roleId == m_records[1].roleId ? 1u : 0u;
}

void CPlayLine::OnKey(const wchar* path, const Content::ParamValue* value, float number1, float number2,
                      float number3) {
    if (!path) {
        LogPrintf(LOG_ERROR, "Cinematic: a key without a property path (propertyPath)");
        return;
    }
    // The words are looked for anywhere in the path, and the order decides: a path with both Pose
    // and Eye is played as an animation.
    if (StrStr(path, u"Gesture") || StrStr(path, u"Pose") || StrStr(path, u"Fidget")) {
        PlayAnimationEvent(SideOfPath(path), path, value, number1, number2, number3);
    } else if (StrStr(path, u"Eye")) {
        if (!IsNumber(value))
            return;
        const float weight = ContentVariantGetFloat(value);
        // A weight of 1.7 turns the eyes on at 1, and -0.2 turns them off at 0.
        s_actors->SetEyes(m_records[SideOfPath(path)].model, weight > 0.0f, std::clamp(weight, 0.0f, 1.0f));
    }
    // Head keys turn the head through the blend; lip sync and the rest are
    // the scene's.
}

void CPlayLine::PlayAnimationEvent(uint32_t side, const wchar* path, const Content::ParamValue* value, float start,
                                   float timing1, float timing2) {
    const LcActor& record = m_records[side];
    const auto* animation = Content::ContentDefCast<Content::CLimitedCinematicAnimationDef>(
        ContentVariantGetDef(value, Content::CLimitedCinematicAnimationDef::TYPE));
    if (!animation || !record.model)
        return;
    const uint32_t kind = animation->GetFlags();
    // The role may be null; the actor then counts as not being the player.
    const auto* role = static_cast<const Content::CLimitedCinematicDefRole*>(record.role);
    const bool player = role && role->m_Type == LC_ROLE_PLAYER;
    const Content::CLimitedCinematicAnimationDef* chosen = animation;
    // The flags are compared as a whole value, not bit by bit. Kinds 1 and 8 are replaced by the
    // variant for the actor's race and sex and ignore the key's start.
    if (kind == 1 || kind == 8) {
        chosen = LcAnimationForActor(animation, record.race, record.sex);
        start = -1.0f;
    } else if (kind == 4 && (!player || LcPathNamesRaceAndSex(path, record.race, record.sex))) {
        chosen = LcAnimationForActor(animation, record.race, record.sex);
    }
    // No variant for this actor means that nothing plays.
    if (!chosen)
        return;
    const uint32_t layer =
        kind == 2 || kind == 4 ? CINEMA_LAYER_GESTURE : kind == 8 ? CINEMA_LAYER_FACE : CINEMA_LAYER_BODY;
    s_actors->PlayAnimation(record.model, layer, {chosen->GetSequenceToken(), start, timing1, timing2}, kind == 8);
}

void CPlayLine::OnBlend(const wchar* path, const Content::ParamValue* value0, const Content::ParamValue* value1,
                        float t) {
    if (!path || !value0 || !value1) {
        LogPrintf(LOG_ERROR, "Cinematic: a blend without a path or values (propertyPath, v0, v1)");
        return;
    }
    // Only pure head paths turn the head; the other words are handled as keys.
    if (!StrStr(path, u"Head") || StrStr(path, u"Gesture") || StrStr(path, u"Pose") || StrStr(path, u"Fidget") ||
        StrStr(path, u"Eye"))
        return;
    const uint32_t side = SideOfPath(path);
    NModel::CModel* model = m_records[side].model;
    if (!model)
        return;
    const float v0 = ContentVariantGetFloat(value0), v1 = ContentVariantGetFloat(value1);
    // The ease is applied to the blended weight, not to t: from 0 to 1 at t 0.5 it is given 0.5,
    // and from 0.4 to 0.4 it is given 0.4 throughout.
    const float w = MathBezierEase(v0 + (v1 - v0) * t);
    const Vec3 straight = CinemaStraightAhead(model);
    Vec3 head;
    NModel::CModel* other = m_records[1 - side].model;
    // Weight moves the target from straight ahead toward the other actor's head. With no other
    // model or no head bone there, the actor looks straight ahead whatever the weight.
    s_actors->SetAimTarget(model, other && s_actors->GetHeadPosition(other, &head) ? MathLerp(straight, head, w)
                                                                                     : straight);
}

//============================================================================
// Inserted cinematic
//============================================================================

CPlayInsertedCinematic::CPlayInsertedCinematic(const wchar* fileName, uint32_t data) : m_data(data) {
    Cinema::IContext* cinema = CinemaContext();
    // A null or empty name makes no scene, and the item then does nothing and is done at once. The
    // scene is given this object to query, so the destructor stops and releases it.
    if (cinema && fileName && *fileName)
        m_scene = cinema->CreateScene(fileName, this);
}

CPlayInsertedCinematic::~CPlayInsertedCinematic() {
    if (m_scene) {
        m_scene->Stop();
        m_scene->Release();
    }
}

bool CPlayInsertedCinematic::IsDone() {
    // Done means that the scene has begun to play, not that it has ended, so the queue goes on
    // while it runs.
    return !m_scene || m_scene->IsPlaying();
}

void CPlayInsertedCinematic::SetPlaying(bool play) {
    if (!m_scene)
        return;
    if (play)
        m_scene->Skip();
    else
        m_scene->PauseAll();
}

bool CPlayInsertedCinematic::Skip() {
    // The first skip of an item not yet started starts it; a skip after that stops the scene.
    if (m_started) {
        if (m_scene)
            m_scene->Stop();
        return true;
    }
    return Start();
}

bool CPlayInsertedCinematic::Start() {
    m_started = true;
    if (m_scene)
        m_scene->Play(0.0f);
    return true;
}

void CPlayInsertedCinematic::CinemaGetToken(uint64_t name, uint64_t* value) {
    CinematicPlayerToken(m_data, name, value);
}

void CPlayInsertedCinematic::CinemaGetActorModel(uint64_t actor, uint32_t variant, uint64_t tokenA, uint64_t tokenB,
                                                 NModel::CModel** model, float* scale, uint64_t* actorKey) {
    (void)variant, (void)tokenA, (void)tokenB, (void)scale;
    // Only the actor decides the model; scale is left as the caller set it.
    CinematicPlayerActor(actor, model, actorKey);
}

void CPlayInsertedCinematic::CinemaGetText(uint64_t name, const wchar** text) {
    (void)name;
    // The same text answers every name.
    CinematicPlayerText(m_data, text);
}

//============================================================================
// Transitions
//============================================================================

CTransition::CTransition(ILcDriver* driver, Cinema::IScene* scene, const LcActor& left, const LcActor& right, bool in)
    : m_driver(driver), m_scene(scene), m_records{left, right}, m_in(in) {}

void CTransition::RunScript(uint32_t side, uint32_t parameter) {
    // The qualified name is needed: the member of the same name would otherwise hide the free
    // function.
    CinematicClient::RunScript(m_scene, side, parameter, m_records[side].generation);
}

void CTransition::ApplyFraming() {
    if (!m_scene)
        return;
    const int32_t filter = m_in ? LC_TRANSITION_ENTER : LC_TRANSITION_LEAVE;
    for (uint32_t side = 0; side < 2; ++side) {
        const LcActor& r = m_records[side];
        // Only actors moving in this transition's direction are framed; one that stays keeps its
        // values.
        if (r.transition != filter)
            continue;
        float values[6];
        CinemaFraming(side, r.race, r.sex, values);
        for (uint32_t p = 0; p < 6; ++p)
            m_scene->SetVariableFloat(CinemaSceneKey(side, p, r.generation), values[p]);
    }
}

bool CTransition::Start() {
    m_time = 0.0f;
    m_changes = false;
    m_finished = false;
    if (m_scene)
        m_scene->SetVariableFloat(m_in ? CINEMA_KEY_TRANSITION_IN : CINEMA_KEY_TRANSITION_OUT,
                                  m_in ? CINEMA_TRANSITION_IN_SECONDS : CINEMA_TRANSITION_OUT_VALUE);
    for (uint32_t side = 0; side < 2; ++side) {
        LcActor& r = m_records[side];
        r.visible = 1;
        if (m_in) {
            // The driver gets a pointer to this transition's own record, so it is valid only as
            // long as the transition lives.
            m_driver->SetActorSlot(side, &r);
            if (r.transition == LC_TRANSITION_ENTER) {
                RunScript(side, 8);
                RunScript(side, 6);
                ApplyLiveValues(side);
                // Set only when an actor really enters or leaves; otherwise IsDone does not wait
                // at all.
                m_changes = true;
            }
        } else {
            if (r.transition == LC_TRANSITION_LEAVE) {
                RunScript(side, 7);
                m_changes = true;
            }
            // Runs for both sides, even for an actor that is not leaving.
            RunScript(side, 10);
        }
    }
    if (m_in)
        for (uint32_t side = 0; side < 2; ++side)
            if (m_records[side].model)
                s_actors->SetSide(m_records[side].model, side);
    return true;
}

void CTransition::ApplyLiveValues(uint32_t side) {
    const LcActor& r = m_records[side];
    if (!r.model)
        return;
    // A live value of 0 means that there is no pose to take up.
    if (r.livePose)
        s_actors->PlayAnimation(r.model, CINEMA_LAYER_BODY, {r.livePose, -1.0f, 0.0f, CINEMA_LIVE_POSE_TIMING}, false);
    if (r.liveFacePose)
        s_actors->PlayAnimation(r.model, CINEMA_LAYER_FACE, {r.liveFacePose, -1.0f, 0.0f, CINEMA_LIVE_POSE_TIMING},
                                true);
    // The aim must run before the next line, or the target would be dropped.
    CinemaSetupAim(r.model);
    // For side 0 a live head of 0.5 gives the point halfway, (15, -230, -10014). This replaces the
    // straight-ahead target that starting the aim has just set.
    s_actors->SetAimTarget(r.model, MathLerp(CINEMA_LOOK_DEFAULT, CINEMA_LOOK_SIDE[side], r.liveHead));
    // A live eye of 0 or less leaves the eyes as they are rather than turning them off.
    if (r.liveEye > 0.0f)
        s_actors->SetEyes(r.model, true, r.liveEye);
}

bool CTransition::Update(float elapsedSeconds) {
    m_time += elapsedSeconds;
    // Framing is written on every update, including those after the time has run out but before
    // the item is replaced.
    ApplyFraming();
    if (m_in)
        for (uint32_t side = 0; side < 2; ++side)
            if (m_records[side].transition == LC_TRANSITION_ENTER)
                RunScript(side, 12);
    return true;
}

bool CTransition::IsDone() {
    const float length = m_in ? CINEMA_TRANSITION_IN_SECONDS : CINEMA_TRANSITION_OUT_SECONDS;
    // An actor entering takes 0.45 seconds and one leaving 0.7; with no change the transition is
    // over at once.
    if (m_changes && m_time < length)
        return false;
    // Leaving actors are hidden here, when the time is up, and m_finished keeps later calls from
    // hiding them again. If IsDone were not asked, they would stay in their slots.
    if (!m_in && !m_finished) {
        m_finished = true;
        for (uint32_t side = 0; side < 2; ++side) {
            if (m_records[side].transition != LC_TRANSITION_LEAVE)
                continue;
            m_driver->HideActorSlot(side, m_records[side].generation);
            RunScript(side, 8);
        }
    }
    return true;
}

}  // namespace CinematicClient
