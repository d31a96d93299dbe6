/*
 * Runs the animation plays of a model: the state keeps layers sorted by id and a table of plays by
 * control id, a layer creates and owns its plays, and a control steers one kit control. A deferred
 * control has no animation yet, so its operations are recorded with their times and, once
 * BeginSimulation has run, also applied to a simulated clock that answers the queries. Bind ends
 * that phase, and only then may ReplayCommands run the records on the control itself; the other
 * overload runs them on a compound. Times in seconds are scaled by the speed before they reach the
 * kit clock. The fallback lists at the end are a separate table shared by the whole program.
 */
#include "Engine/Model/ModelAnimState.h"

#include "Core/Platform/Common/Mem.h"

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimSmart.h"
#include "Engine/Model/ModelAnimSubControl.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelRetarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace NModel {

namespace {

// Shortest ease, measured on the kit clock, that still gets a curve. EaseIn and EndLoop switch the
// ease off below it rather than set up a window with next to no width.
constexpr float EASE_MIN = 1e-6f;

}  // namespace

// The time and both speed-change anchors start at the same clock, so SetSpeed has a valid base
// from the first call. Only the start time includes the delay of the request.
CModelAnimControl::CModelAnimControl(uint32_t id, uint32_t serial, float clock, const CModelAnimRequest& request)
    : m_id(id),
      m_serial(serial),
      m_name(request.token),
      m_requestFlags(request.flags),
      m_startTime(clock + request.delay),
      m_speed(request.speed),
      m_flags(request.flags & REQUEST_FLAG_HOLD),
      m_stateFlags(request.flags & REQUEST_FLAG_HOLD ? ANIM_STATE_KEEP : 0),
      m_time(clock),
      m_speedChangeTime(clock),
      m_speedChangeClock(clock),
      m_easeInDuration(request.easeIn) {
    m_easeOutDuration = request.easeOut;
    m_request = request;
    // The stored request lives on after this call, so it must not keep a pointer to the caller's
    // matrix. The matrix itself is read from the parameter further down.
    m_request.rootTransform = nullptr;
    m_events.SetGrowStep(16);
    m_commands.SetGrowStep(256);
    m_overrideBones.SetGrowStep(16);
    if (request.rootTransform)
        SetRootTransform(*request.rootTransform);
}

// Frees what the control owns. A bank file reference that is still held is not dropped here; the
// layer's destructor does that before it deletes the control.
CModelAnimControl::~CModelAnimControl() {
    // Has to run while m_commands is still filled, because a recorded bone mask may own a copy of
    // its keys.
    FreeCommands();
    delete m_smart;
    delete m_subControl;
    if (m_kitControl)
        Kit::KitFreeControl(m_kitControl);
    if (m_retargeter)
        RetargeterRelease(m_retargeter);
    delete m_rootTransform;
}

// Stores the matrix as a kit transform, at most once per control. An exact identity is not stored
// at all, so a null m_rootTransform means that there is nothing to apply.
void CModelAnimControl::SetRootTransform(const Mat34& matrix) {
    ASSERTMSG(!m_rootTransform, "!m_rootTransform");
    static const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    bool isIdentity = true;
    for (int i = 0; i < 12; ++i)
        isIdentity = isIdentity && matrix.m[i] == identity[i];
    if (isIdentity)
        return;
    Vec3 scale, translation;
    Quat rotation;
    MathMat34Decompose(matrix, &scale, &translation, &rotation);
    m_rootTransform = new Kit::KitTransform;
    Kit::KitMakeIdentity(m_rootTransform);
    m_rootTransform->Flags =
        Kit::KIT_TRANSFORM_HAS_POSITION | Kit::KIT_TRANSFORM_HAS_ORIENTATION | Kit::KIT_TRANSFORM_HAS_SCALE_SHEAR;
    memcpy(&m_rootTransform->Position, &translation, sizeof(translation));
    memcpy(&m_rootTransform->Orientation, &rotation, sizeof(rotation));
    // Only the diagonal is written, as the decomposition yields scale without shear. The other
    // entries keep what KitMakeIdentity put there.
    m_rootTransform->ScaleShear[0][0] = scale.x;
    m_rootTransform->ScaleShear[1][1] = scale.y;
    m_rootTransform->ScaleShear[2][2] = scale.z;
}

// Built on the first call over the whole animation, from 0 to its duration, and then kept. Later
// calls return the same data whatever model they pass, and the control deletes it.
CAnimSubControlData* CModelAnimControl::GetSubControl(CModel* model) {
    if (!m_subControl) {
        m_subControl = new CAnimSubControlData;
        const float length = ModelAnimationDuration(m_animation);
        m_subControl->Build(model, m_animation, 0.0f, length);
    }
    return m_subControl;
}

// Returns null when the animation has no kit data, and the result belongs to the caller until
// AttachKitControl takes it over. The play window comes from the stored request, not from the
// arguments.
Kit::KitControl* CModelAnimControl::CreateKitControl(const ModelAnimationData* animation, const Kit::KitModel* source,
                                                     const Kit::KitModel* target, const Kit::KitTrackMask* layerMask,
                                                     const Kit::KitMirrorMap* mirror, float clock, float delay) {
    const Kit::KitAnimation* kitAnimation = ModelAnimationKit(animation);
    if (!kitAnimation)
        return nullptr;
    // An additive animation needs both models to map bones between them. If one is missing, the
    // animation is played as an ordinary one.
    const bool additive = animation->isAdditive && source && target;
    // A control keeps its first retargeter, so creating a second kit control reuses that mapping
    // and does not run into the assert in AdditiveSetup.
    if (additive && !m_retargeter)
        AdditiveSetup(source, target);
    const CModelAnimPlayWindow window = ModelAnimPlayWindow(m_request, kitAnimation->Duration);
    return ModelGrannyCreateControl(nullptr, kitAnimation, nullptr, layerMask,
                                    (m_request.flags & REQUEST_FLAG_MIRRORED) ? mirror : nullptr, 0, clock, delay,
                                    additive, 1.0f, m_request.easeIn, m_request.easeOut, window.length, window.offset);
}

// Takes a retargeter reference that the destructor gives back. The mask must have its full size
// before MaskUnmappedBones, which can only zero weights that exist.
void CModelAnimControl::AdditiveSetup(const Kit::KitModel* source, const Kit::KitModel* target) {
    ASSERTMSG(!m_retargeter, "!m_retargeter && \"AdditiveSetup called more than once\"");
    m_retargeter = RetargeterGet(source, target);
    const uint32_t boneCount = m_retargeter->GetTargetBoneCount();
    if (boneCount)
        m_boneMask.Ensure(boneCount);
    MaskUnmappedBones();
}

void CModelAnimControl::MaskUnmappedBones() {
    ModelAnimMaskUnmappedBones(m_retargeter, &m_boneMask);
}

// Gives weight 0 to target bones that have no counterpart in the source, so an additive play
// leaves them alone. Without a retargeter it does nothing, which lets plays that are not additive
// call it too.
void ModelAnimMaskUnmappedBones(const CModelRetargeter* retargeter, CModelAnimBoneMask* mask) {
    if (!retargeter)
        return;
    const uint32_t boneCount = retargeter->GetTargetBoneCount();
    for (uint32_t i = 0; i < boneCount && i < mask->Count(); ++i)
        if (retargeter->Map(static_cast<int32_t>(i)) == -1)
            (*mask)[i] = 0.0f;
}

// Sets bits and clears none, so the bones of several plays can be gathered in one array. Unlike
// ModelAnimMaskUnmappedBones it needs a retargeter.
void ModelAnimAddMappedBones(const CModelRetargeter* retargeter, CBitArray* bits) {
    for (uint32_t i = 0; i < retargeter->GetTargetBoneCount(); ++i)
        if (retargeter->Map(static_cast<int32_t>(i)) != -1)
            BitArraySetBit(*bits, i);
}

// With an unchanged bone count the present weights stay as they are. With a new count they all
// start again at 1.
void CModelAnimBoneMask::Ensure(uint32_t boneCount) {
    if (m_weights.Count() == boneCount)
        return;
    m_weights.SetCount(boneCount);
    for (float& weight : m_weights)
        weight = 1.0f;
    // m_mask points into the weights, so it has to be set again after SetCount, which may move
    // them.
    m_mask = {1.0f, boneCount, m_weights.Ptr()};
}

// Without keys or without skeleton data every bone gets weight 1. That also wipes the zeros of
// unmapped bones, so the control calls MaskUnmappedBones after each Set.
void CModelAnimBoneMask::Set(const ModelSkeletonData* skeletonData, uint32_t boneCount, uint32_t count,
                             const uint64_t* keys) {
    Ensure(boneCount);
    if (!boneCount)
        return;
    if (!count || !skeletonData) {
        for (float& weight : m_weights)
            weight = 1.0f;
        return;
    }
    ModelGrannyTrackMaskFromTokens(skeletonData, count, keys, &m_mask);
}

namespace {

// The record of a bone-mask command: the count, a word not used, then the
// key itself (count 1) or a copy of the keys.
struct BoneMaskArguments {
    uint32_t count;
    uint32_t unused;
    // With more than one key this is the address of a copy that the record owns. It is freed by
    // Replay after use, or by FreeCommands if the record is never replayed.
    uint64_t keyOrCopy;
};
// With the 8 bytes of header the record takes 24 bytes, and Record asserts that the size table
// says the same.
static_assert(sizeof(BoneMaskArguments) == 16, "bone-mask command");

// For a single key the result points into args itself, so args has to stay alive while the keys
// are read.
const uint64_t* BoneMaskKeys(const BoneMaskArguments& args) {
    return args.count == 1 ? &args.keyOrCopy : reinterpret_cast<const uint64_t*>(args.keyOrCopy);
}

}  // namespace

// An empty key list means no mask and is handed to ClearBoneMask, so a recorded mask always has at
// least one key.
void CModelAnimControl::SetBoneMask(uint32_t count, const uint64_t* keys) {
    if (!count) {
        ClearBoneMask();
        return;
    }
    if (m_deferred) {
        BoneMaskArguments args = {count, 0, 0};
        if (count == 1) {
            args.keyOrCopy = keys[0];
        } else {
            // The keys are used only at replay, when the caller's array may be gone, so the record
            // gets a copy of its own. A single key fits into the record and needs no allocation.
            auto* copy = static_cast<uint64_t*>(MemAlloc(2, count * static_cast<uint32_t>(sizeof(uint64_t)), 0, 0,
                                                         __FILE__, __LINE__, 1, 0));
            memcpy(copy, keys, count * sizeof(uint64_t));
            args.keyOrCopy = reinterpret_cast<uintptr_t>(copy);
        }
        Record(ANIM_CMD_SET_BONE_MASK, &args, sizeof(args));
        return;
    }
    m_boneMask.Set(m_skeletonRef.data, m_skeletonRef.boneCount, count, keys);
    MaskUnmappedBones();
}

void CModelAnimControl::ClearBoneMask() {
    if (m_deferred) {
        Record(ANIM_CMD_CLEAR_BONE_MASK, nullptr, 0);
        return;
    }
    if (!m_boneMask.Has())
        return;
    // This puts every weight back to 1, unmapped bones included, which is why MaskUnmappedBones
    // must follow.
    m_boneMask.Set(m_skeletonRef.data, m_skeletonRef.boneCount, 0, nullptr);
    MaskUnmappedBones();
}

// Walks the records without running them and frees the key copies they own. Each step takes its
// size from the opcode, so one bad opcode would put all later records out of step.
void CModelAnimControl::FreeCommands() {
    for (uint32_t at = 0; at + 8 <= m_commands.Count();) {
        uint32_t opcode;
        memcpy(&opcode, m_commands.Ptr() + at + 4, 4);
        if (opcode == ANIM_CMD_SET_BONE_MASK) {
            BoneMaskArguments args;
            memcpy(&args, m_commands.Ptr() + at + 8, sizeof(args));
            if (args.count > 1)
                MemFree(reinterpret_cast<void*>(args.keyOrCopy));
        }
        at += MODEL_ANIM_COMMAND_BYTES[opcode];
    }
    m_commands.SetCount(0);
}

// Only valid for a play that has a retargeter, as the mapping decides which bones it touches.
void CModelAnimControl::AddEffectiveBones(CBitArray* bits) const {
    ASSERTMSG(m_retargeter, "m_retargeter && \"AddEffectiveBones called on non-additive ready control\"");
    ModelAnimAddMappedBones(m_retargeter, bits);
}

// The simulated clock answers first, then the kit control. With neither, the plain weight counts
// once the control is bound.
float CModelAnimControl::GetEffectiveWeight() const {
    if (m_smart)
        return m_smart->GetEffectiveWeight();
    // A play that has not learned its animation adds nothing yet, whatever
    // weight it was asked for.
    if (m_kitControl)
        return Kit::KitGetControlEffectiveWeight(m_kitControl);
    return m_deferred ? 0.0f : m_weight;
}

float CModelAnimControl::GetBoneEffectiveWeight(uint32_t bone) const {
    return GetEffectiveWeight() * m_boneMask.Weight(bone);
}

// Takes ownership of the kit control and frees the one it replaces; null just detaches. The clock
// is set at once so that the new kit control stands at this control's present time, not at the
// clock it was created with.
void CModelAnimControl::AttachKitControl(Kit::KitControl* kitControl) {
    if (m_kitControl)
        Kit::KitFreeControl(m_kitControl);
    m_kitControl = kitControl;
    if (kitControl)
        Kit::KitSetControlClock(kitControl, MapClock(m_time));
}

void CModelAnimControl::SetSpeed(float speed) {
    // Adds up the clock run at the old speed before m_speed changes. From time 10 and clock 10, a
    // change at time 12 after running at speed 1 gives clock 12; a further change at time 13 after
    // running at speed 2 gives 14.
    m_speedChangeClock += (m_time - m_speedChangeTime) * m_speed;
    m_speedChangeTime = m_time;
    m_speed = speed;
    if (m_smart)
        m_smart->SetRate(speed);
    // Comes last because it reads the new m_speed.
    RetimeEases();
}

// Ease durations are kept in seconds, but the kit's windows lie on its clock, which runs at the
// speed. A new speed therefore changes their width: the ease-in keeps its start and the ease-out
// keeps its end.
void CModelAnimControl::RetimeEases() {
    if (!m_kitControl)
        return;
    float start, end;
    if (Kit::KitGetControlEaseIn(m_kitControl)) {
        Kit::KitGetControlEaseCurve(m_kitControl, false, &start, &end);
        // A 2 s ease-in that starts at clock 10 covers 10 to 12 at speed 1 and 10 to 14 at speed
        // 2.
        Kit::KitSetControlEaseInCurve(m_kitControl, start, start + m_easeInDuration * m_speed, 0.0f, 1.0f);
    }
    if (Kit::KitGetControlEaseOut(m_kitControl)) {
        Kit::KitGetControlEaseCurve(m_kitControl, true, &start, &end);
        // Read at the old start before the curve is replaced, so that the new curve falls from the
        // same value.
        const float from = Kit::KitGetControlEaseOutAt(m_kitControl, start);
        Kit::KitSetControlEaseOutCurve(m_kitControl, end - m_easeOutDuration * m_speed, end, from, 0.0f);
        // A negative completion clock means that none is set, and a play without one must not get
        // one here.
        if (Kit::KitGetControlCompletionClock(m_kitControl) >= 0.0f)
            Kit::KitCompleteControlAt(m_kitControl, end);
    }
}

float CModelAnimControl::GetWeight() const {
    return m_kitControl ? Kit::KitGetControlWeight(m_kitControl) : m_weight;
}

float CModelAnimControl::GetDuration() const {
    if (m_smart)
        return m_smart->GetDuration();
    return m_kitControl ? Kit::KitGetControlTotalDuration(m_kitControl) : m_duration;
}

// The simulated clock gets the control's own time and applies the rate itself. The kit control
// gets the mapped clock, where the speed is already included.
void CModelAnimControl::SetTime(float time) {
    if (m_smart)
        m_smart->SetTime(time);
    m_time = time;
    if (m_kitControl)
        Kit::KitSetControlClock(m_kitControl, MapClock(time));
}

float CModelAnimControl::GetClock() const {
    return m_kitControl ? Kit::KitGetControlClock(m_kitControl) : MapClock(m_time);
}

// Pausing stops only this step. SetTime still moves a paused control, which the replay of commands
// relies on.
void CModelAnimControl::Advance(float dt) {
    if (!m_paused)
        SetTime(m_time + dt);
}

// A deferred control without a simulation answers 0, as nothing is known of its length yet. A
// bound one without a kit control answers infinity.
float CModelAnimControl::GetDurationLeft() const {
    if (m_smart)
        return m_smart->GetDurationLeft();
    if (m_deferred)
        return 0.0f;
    return m_kitControl ? Kit::KitGetControlDurationLeft(m_kitControl) : INFINITY;
}

// Reads through the getters, so a simulated play reports its simulated values. The last field
// tells whether an ease is holding the weight down at the moment.
void CModelAnimControl::GetDebugState(CAnimationControlDebugState* out) const {
    const float ease = GetEaseMultiplier();
    *out = {GetLocalClock(true), GetLocalDuration(), m_speed, GetWeight(), GetEffectiveWeight(), ease < 1.0f};
}

float CModelAnimControl::GetLocalDuration() const {
    if (m_smart)
        return m_smart->GetLocalDuration();
    return m_kitControl ? Kit::KitGetControlLocalDuration(m_kitControl) : m_duration;
}

float CModelAnimControl::GetEaseMultiplier() const {
    if (m_smart)
        return m_smart->GetEaseMultiplier();
    if (m_deferred)
        return 0.0f;
    return m_kitControl ? Kit::KitGetControlEaseCurveMultiplier(m_kitControl) : 1.0f;
}

bool CModelAnimControl::IsComplete() const {
    if (m_smart)
        return m_smart->IsComplete();
    return m_kitControl && Kit::KitGetControlIsComplete(m_kitControl);
}

// Without a kit control the request decides: a negative length loops forever and so has no
// completion, while 0 or more has one.
bool CModelAnimControl::HasCompletion() const {
    if (m_smart)
        return m_smart->HasCompletion();
    if (m_kitControl)
        return Kit::KitGetControlCompletionClock(m_kitControl) >= 0.0f;
    return m_request.length >= 0.0f;
}

// Turns the kit's negative value for no completion into infinity, so callers can compare the
// result with a clock without a special case.
float CModelAnimControl::GetCompletionTime() const {
    if (m_smart)
        return m_smart->GetCompletionTime();
    const float clock = m_kitControl ? Kit::KitGetControlCompletionClock(m_kitControl) : -1.0f;
    return clock >= 0.0f ? clock : INFINITY;
}

float CModelAnimControl::GetLocalClock(bool clamped) const {
    if (m_smart)
        return m_smart->GetLocalClock(clamped);
    if (!m_kitControl)
        return 0.0f;
    // The kit keeps the clock of the current pass only.
    return Kit::KitGetControlClampedLocalClock(m_kitControl);
}

// Starts the simulated clock once the length is known, at local clock 0 and the present time. It
// does nothing on a bound control or on a second call. The weight set so far is carried over.
void CModelAnimControl::BeginSimulation(float length) {
    if (!m_deferred || m_smart)
        return;
    m_smart = new CModelAnimSmartClock(length, m_request.length, m_speed, m_time);
    m_smart->SetWeight(m_weight);
    m_duration = length;
}

// Returns false when the control is not deferred, which tells the caller to act on the kit control
// instead. A record is the time as 4 bytes, the opcode as 4 bytes, then the arguments, so
// SetWeight takes 12 bytes.
bool CModelAnimControl::Record(uint32_t opcode, const void* arguments, uint32_t bytes) {
    if (!m_deferred)
        return false;
    ASSERTMSG(opcode < ANIM_CMD_COUNT && bytes + 8 == MODEL_ANIM_COMMAND_BYTES[opcode], "command size");
    const uint32_t at = m_commands.Count();
    m_commands.SetCount(at + 8 + bytes);
    // Copied byte by byte because the records sit in a byte array that promises no alignment for a
    // float or an integer.
    memcpy(m_commands.Ptr() + at, &m_time, 4);
    memcpy(m_commands.Ptr() + at + 4, &opcode, 4);
    if (bytes)
        memcpy(m_commands.Ptr() + at + 8, arguments, bytes);
    return true;
}

namespace {

// Runs the kept operations on the control that plays the animation now,
// each at the time it was asked for, then returns it to the current time.
template <typename Target>
void Replay(const TFArray<uint8_t>& commands, float now, Target* target) {
    // NaN equals nothing, so the first record always sets the time.
    float last = NAN;
    for (uint32_t at = 0; at + 8 <= commands.Count();) {
        float time, f0, f1 = 0.0f;
        uint32_t opcode, w0, w1 = 0;
        memcpy(&time, commands.Ptr() + at, 4);
        memcpy(&opcode, commands.Ptr() + at + 4, 4);
        ASSERTMSG(opcode < ANIM_CMD_COUNT, "opcode < ANIM_CMD_COUNT");
        const uint8_t* args = commands.Ptr() + at + 8;
        memcpy(&f0, args, 4);
        memcpy(&w0, args, 4);
        if (MODEL_ANIM_COMMAND_BYTES[opcode] >= 16) {
            memcpy(&f1, args + 4, 4);
            memcpy(&w1, args + 4, 4);
        }
        // Records of the same moment share one SetTime. The time has to be right before the
        // operation, because eases and stops start from the target's present clock.
        if (!(time == last))
            target->SetTime(time);
        last = time;
        switch (opcode) {
            case ANIM_CMD_SET_WEIGHT: target->SetWeight(f0); break;
            case ANIM_CMD_SET_ACTIVE: target->SetActive(w0 != 0); break;
            case ANIM_CMD_SET_LOCAL_CLOCK: target->SetLocalClock(f0); break;
            case ANIM_CMD_EASE_IN: target->EaseIn(f0, w1 != 0); break;
            case ANIM_CMD_EASE_OUT: target->EaseOut(f0, w1); break;
            case ANIM_CMD_COMPLETE_AT: target->CompleteAt(f0); break;
            case ANIM_CMD_END_LOOP: target->EndLoop(f0, w1 != 0); break;
            case ANIM_CMD_STOP: target->Stop(f0); break;
            case ANIM_CMD_STOP_AT: target->StopAt(f0, f1); break;
            case ANIM_CMD_SET_BONE_MASK: {
                BoneMaskArguments mask;
                memcpy(&mask, args, sizeof(mask));
                // The target gets the keys straight from the record, and a copy is freed right
                // after the call, so the target must not hold on to the pointer.
                target->SetBoneMask(mask.count, BoneMaskKeys(mask));
                if (mask.count > 1)
                    MemFree(reinterpret_cast<void*>(mask.keyOrCopy));
                break;
            }
            case ANIM_CMD_CLEAR_BONE_MASK: target->ClearBoneMask(); break;
        }
        at += MODEL_ANIM_COMMAND_BYTES[opcode];
    }
    // The records leave the target at the time of the last one, so it is brought back to the
    // present.
    target->SetTime(now);
}

}  // namespace

void CModelAnimControl::ReplayCommands() {
    // A deferred control would record each replayed call again instead of carrying it out.
    ASSERTMSG(!m_deferred, "!m_deferred");
    TFArray<uint8_t> commands;
    // The records are moved out first. Replay frees the key copies, and the destructor must not
    // find the same records and free them a second time.
    commands.Swap(m_commands);
    Replay(commands, m_time, this);
}

// Here the plays's operations go to the compound that takes its place, so the present time is also
// taken from the compound and not from this control.
void CModelAnimControl::ReplayCommands(CModelAnimCompound* compound) {
    TFArray<uint8_t> commands;
    commands.Swap(m_commands);
    Replay(commands, compound->GetTime(), compound);
}

// The weight is kept in every case, so BeginSimulation can pick it up. When Record takes the call,
// the kit control is left alone.
void CModelAnimControl::SetWeight(float weight) {
    m_weight = weight;
    if (m_smart)
        m_smart->SetWeight(weight);
    if (!Record(ANIM_CMD_SET_WEIGHT, &weight, 4) && m_kitControl)
        Kit::KitSetControlWeight(m_kitControl, weight);
}

void CModelAnimControl::SetActive(bool on) {
    const uint32_t word = on ? 1u : 0u;
    if (m_smart)
        m_smart->SetActive(on);
    if (!Record(ANIM_CMD_SET_ACTIVE, &word, 4) && m_kitControl)
        Kit::KitSetControlActive(m_kitControl, on);
}

bool CModelAnimControl::GetActive() const {
    if (m_smart)
        return m_smart->GetActive();
    return m_kitControl && Kit::KitGetControlActive(m_kitControl);
}

void CModelAnimControl::SetLocalClock(float clock) {
    if (m_smart)
        m_smart->SetLocalClock(clock);
    if (Record(ANIM_CMD_SET_LOCAL_CLOCK, &clock, 4) || !m_kitControl)
        return;
    const float now = Kit::KitGetControlClock(m_kitControl);
    Kit::KitSetControlTimeBase(m_kitControl, 0.0f, now, now, clock);
}

// Restarts the ease-in at the present clock and returns the clock at which it ends. Replay reads
// the arguments back as a float and then a word, so the struct has to keep that order.
float CModelAnimControl::EaseIn(float duration, bool fromCurrent) {
    const struct {
        float duration;
        uint32_t fromCurrent;
    } args = {duration, fromCurrent ? 1u : 0u};
    if (m_smart)
        m_smart->EaseIn(duration, fromCurrent);
    // The answer is the kit clock at which the ease ends.
    if (Record(ANIM_CMD_EASE_IN, &args, 8) || !m_kitControl)
        return MapClock(m_time) + duration * m_speed;
    const float clock = Kit::KitGetControlClock(m_kitControl);
    const float from = fromCurrent ? Kit::KitGetControlEaseCurveMultiplier(m_kitControl) : 0.0f;
    const float c = duration * m_speed;
    // Nothing is left to ramp when the window is too short or the multiplier is already full, so
    // the ease is switched off and the play stands at full weight.
    if (c >= EASE_MIN && from < 1.0f) {
        // From multiplier 0.5 at clock 10, an ease of 2 s at speed 1 rises from 0.5 to 1 between
        // 10 and 12, without a jump at the start.
        Kit::KitSetControlEaseInCurve(m_kitControl, clock, clock + c, from, 1.0f);
        Kit::KitSetControlEaseIn(m_kitControl, true);
    } else {
        Kit::KitSetControlEaseIn(m_kitControl, false);
    }
    // The new ease-in replaces a running ease-out. This comes after the multiplier was read above,
    // as that still depends on the old ease.
    Kit::KitSetControlEaseOut(m_kitControl, false);
    // Kept in seconds, not scaled, because RetimeEases multiplies it by the speed of the day.
    m_easeInDuration = duration;
    return clock + c;
}

void CModelAnimControl::CompleteAt(float clock) {
    if (m_smart)
        m_smart->CompleteAt(clock);
    if (!Record(ANIM_CMD_COMPLETE_AT, &clock, 4) && m_kitControl)
        ModelGrannyEndControlAt(m_kitControl, clock);
}

// A token is listed once; adding it again changes nothing. Its bone stays unresolved until
// ResolveOverrideBones gets a skeleton.
void CModelAnimControl::AddOverrideBone(uint64_t token) {
    for (const CModelAnimOverrideBone& entry : m_overrideBones)
        if (entry.token == token)
            return;
    m_overrideBones.Add({token, ANIM_BONE_UNRESOLVED});
}

void CModelAnimControl::RemoveOverrideBone(uint64_t token) {
    for (uint32_t i = 0; i < m_overrideBones.Count(); ++i)
        if (m_overrideBones[i].token == token) {
            // The last entry fills the gap, so removal does not keep the order of the list.
            m_overrideBones[i] = m_overrideBones[m_overrideBones.Count() - 1];
            m_overrideBones.SetCount(m_overrideBones.Count() - 1);
            return;
        }
}

// Looks up only the entries that are still unresolved and keeps each answer in the list, so a bone
// found once is not searched again, even if another skeleton is passed later.
const TFArray<CModelAnimOverrideBone>& CModelAnimControl::ResolveOverrideBones(const Kit::KitSkeleton* skeleton) {
    for (CModelAnimOverrideBone& entry : m_overrideBones)
        if (entry.bone == ANIM_BONE_UNRESOLVED)
            entry.bone = ModelGrannyFindBone(skeleton, entry.token);
    return m_overrideBones;
}

void CModelAnimControl::EndLoop(float easeOut, bool flag) {
    const struct {
        float easeOut;
        uint32_t flag;
    } args = {easeOut, flag ? 1u : 0u};
    // A deferred control records the call and also updates its flags now, so that queries before
    // the replay already see it as stopping.
    if (Record(ANIM_CMD_END_LOOP, &args, 8)) {
        m_stopping = true;
        // A simulated play that has less left than the ease-out just eases
        // out and does not end with its pass.
        const bool ending = !m_smart || m_smart->EndLoop(easeOut);
        m_stateFlags = (m_stateFlags & ~ANIM_STATE_KEEP) | (ending ? ANIM_STATE_ENDING : 0u);
        return;
    }
    if (!m_kitControl) {
        EaseOutAt(GetClock(), easeOut * m_speed);
        return;
    }
    const float c = easeOut * m_speed;
    const float left = Kit::KitGetControlDurationLeft(m_kitControl);
    const float clock = Kit::KitGetControlClock(m_kitControl);
    // Too little is left for the whole ease-out, so it is shortened to what is left and the play
    // ends with it: with 0.3 left and 0.5 asked, the ease runs over 0.3.
    if (left <= c) {
        const float end = ModelGrannyEaseOutControl(m_kitControl, true, clock, left, false);
        ModelGrannyEndControlAt(m_kitControl, end);
        return;
    }
    // The end of the current pass on the kit clock: clock 50, local duration 4 and local clock 1
    // give 53. An ease-out of 0.5 then covers 52.5 to 53.
    const float end = clock + Kit::KitGetControlLocalDuration(m_kitControl) -
                      Kit::KitGetControlClampedLocalClock(m_kitControl);
    if (c >= EASE_MIN) {
        // Read before the ease flags change, so a play that is still easing in starts its ease-out
        // from the weight it has reached.
        const float m = Kit::KitGetControlEaseCurveMultiplier(m_kitControl);
        Kit::KitSetControlEaseOutCurve(m_kitControl, end - c, end, m, 0.0f);
        m_easeOutDuration = easeOut;
        Kit::KitSetControlEaseOut(m_kitControl, true);
    } else {
        Kit::KitSetControlEaseOut(m_kitControl, false);
    }
    Kit::KitSetControlEaseIn(m_kitControl, false);
    ModelGrannyEndControlAt(m_kitControl, end);
    m_stateFlags = (m_stateFlags & ~ANIM_STATE_KEEP) | ANIM_STATE_ENDING;
}

void CModelAnimControl::Stop(float easeOut) {
    if (Record(ANIM_CMD_STOP, &easeOut, 4)) {
        if (m_smart)
            m_smart->Stop(easeOut);
        m_stopping = true;
        m_stateFlags &= ~ANIM_STATE_KEEP;
        return;
    }
    if (!m_kitControl) {
        // With the clock standing still an ease-out would never get anywhere, so a paused play or
        // one at speed 0 stops at once.
        EaseOutAt(GetClock(), m_speed == 0.0f || m_paused ? 0.0f : easeOut * m_speed);
    } else {
        const float clock = Kit::KitGetControlClock(m_kitControl);
        if (m_speed == 0.0f || m_paused)
            ModelGrannyEndControlAt(m_kitControl, clock);
        else
            ModelGrannyEndControlAt(m_kitControl,
                                    ModelGrannyEaseOutControl(m_kitControl, true, clock, easeOut * m_speed, false));
    }
    m_stateFlags &= ~ANIM_STATE_KEEP;
    m_easeOutDuration = easeOut;
}

// startClock is a position on the clock, while duration is in seconds and is scaled here: 0.5 s at
// speed 2 becomes a width of 1.
void CModelAnimControl::StopAt(float startClock, float duration) {
    const float args[2] = {startClock, duration};
    if (Record(ANIM_CMD_STOP_AT, args, 8)) {
        if (m_smart)
            m_smart->StopAt(startClock, duration);
        m_stopping = true;
        m_stateFlags &= ~ANIM_STATE_KEEP;
        return;
    }
    // A play whose clock stands still may never reach startClock, so it is stopped where it is,
    // without an ease.
    if (m_speed == 0.0f || m_paused) {
        Stop(0.0f);
        return;
    }
    if (m_kitControl)
        ModelGrannyEndControlAt(m_kitControl,
                                ModelGrannyEaseOutControl(m_kitControl, true, startClock, duration * m_speed, false));
    else
        EaseOutAt(startClock, duration * m_speed);
    m_stateFlags &= ~ANIM_STATE_KEEP;
    m_easeOutDuration = duration;
}

// There is one event per token, so setting it again moves it. With fromEnd the time is counted
// back from the end of the animation.
void CModelAnimControl::SetEvent(uint64_t token, float time, bool fromEnd) {
    for (CModelAnimEvent& event : m_events)
        if (event.token == token) {
            event.time = time;
            event.flags = fromEnd ? 1u : 0u;
            return;
        }
    m_events.Add({token, time, fromEnd ? 1u : 0u});
}

void CModelAnimControl::RemoveEvent(uint64_t token) {
    for (uint32_t i = 0; i < m_events.Count(); ++i)
        if (m_events[i].token == token) {
            m_events[i] = m_events[m_events.Count() - 1];
            m_events.SetCount(m_events.Count() - 1);
            return;
        }
}

// Either output may be null when the caller does not need it. Both are left untouched when the
// token is unknown.
bool CModelAnimControl::GetEvent(uint64_t token, float* time, bool* fromEnd) const {
    for (const CModelAnimEvent& event : m_events)
        if (event.token == token) {
            if (time)
                *time = event.time;
            if (fromEnd)
                *fromEnd = (event.flags & 1u) != 0;
            return true;
        }
    return false;
}

void CModelAnimControl::FireEventsInWindow(float from, float to, float duration, ModelAnimEventFn callback,
                                           void* context) const {
    // The callback runs while this list is being walked, so it must not add or remove events of
    // this control.
    for (const CModelAnimEvent& event : m_events) {
        // An event 0.25 before the end of a 2 s animation lies at 1.75.
        const float position = (event.flags & 1u) ? duration - event.time : event.time;
        // The end of the window is left out, so an event there waits for the next window and does
        // not fire twice. When from is greater than to the play has wrapped: from 1.8 to 0.2 takes
        // in events at 1.9 and at 0.1.
        const bool fires = from <= to ? (from <= position && position < to) : (position < to || position > from);
        if (fires)
            callback(context, event.token);
    }
}

void CModelAnimControl::EaseOut(float duration, uint32_t option) {
    const struct {
        float duration;
        uint32_t option;
    } args = {duration, option};
    if (Record(ANIM_CMD_EASE_OUT, &args, 8) && m_smart)
        m_smart->EaseOut(duration, option != 0);
    EaseOutAt(m_startTime, duration);
}

// Only notes the stop and its window; the kit control is not touched. A negative duration counts
// as 0.
void CModelAnimControl::EaseOutAt(float start, float duration) {
    m_stopping = true;
    m_easeOutStart = start;
    m_easeOutDuration = duration < 0.0f ? 0.0f : duration;
}

// Ends the deferred phase: the simulation goes and calls reach the kit control from now on. The
// recorded commands stay, as they are meant to be replayed after this.
void CModelAnimControl::Bind(const ModelAnimationData* animation, float duration) {
    m_deferred = false;
    delete m_smart;
    m_smart = nullptr;
    m_animation = animation;
    m_duration = duration;
    if (m_bankFile) {
        // Gives back the reference taken in CreateDeferredControl. Clearing the pointer keeps the
        // layer's destructor from releasing it again.
        m_bankFile->Release();
        m_bankFile = nullptr;
    }
}

CModelAnimLayer::CModelAnimLayer(uint32_t layerId, const Kit::KitSkeleton* skeleton)
    : m_layerId(layerId), m_skeleton(skeleton) {
    m_controls.SetGrowStep(8);
}

CModelAnimLayer::~CModelAnimLayer() {
    for (CModelAnimControl* control : m_controls) {
        if (control->m_bankFile)
            control->m_bankFile->Release();
        delete control;
    }
    for (CModelAnimCompound* compound : m_compounds)
        delete compound;
}

// Starts one play for each request that was prepared and puts it into out, which may be null. The
// layer owns the plays; out only borrows them.
void CModelAnimLayer::CreateControls(float clock, uint32_t count, const CModelAnimRequest* requests,
                                     const CModelAnimPrepared* prepared, IAnimationControl** out,
                                     const Kit::KitMirrorMap* mirror, const Kit::KitModel* target) {
    for (uint32_t i = 0; i < count; ++i) {
        // An entry that is already filled has its play, so the request is not started again.
        if (out && out[i])
            continue;
        if (!prepared[i].controlId)
            continue;
        const CModelAnimRequest& request = requests[i];
        // The older plays are faded before the new one exists, so it cannot fade itself. The next
        // free serial serves as the upper limit, which takes in the plays made before.
        if (request.replace)
            FadeOutOlder(clock + request.delay, request.easeIn, m_nextSerial, nullptr);
        const ModelAnimationData* const* parts = prepared[i].animations;
        // A compound needs the middle part and at least one of its neighbours. In other cases a
        // plain control plays the first part.
        if (prepared[i].built && parts[1] && (parts[0] || parts[2])) {
            auto* compound =
                new CModelAnimCompound(prepared[i].controlId, m_nextSerial++, clock, request, parts[0], parts[1],
                                       parts[2], GetTrackMask(), (request.flags & REQUEST_FLAG_MIRRORED) ? mirror : nullptr,
                                       prepared[i].source, target);
            m_compounds.Add(compound);
            if (out)
                out[i] = compound;
            continue;
        }
        auto* control = new CModelAnimControl(prepared[i].controlId, m_nextSerial++, clock, request);
        const ModelAnimationData* animation = prepared[i].animations[0];
        // Bound right after creation, so this control is not deferred and its calls are not
        // recorded.
        control->Bind(animation, ModelAnimationDuration(animation));
        if (Kit::KitControl* kit = control->CreateKitControl(animation, prepared[i].source, target, GetTrackMask(),
                                                             mirror, clock, request.delay))
            control->AttachKitControl(kit);
        m_controls.Add(control);
        if (out)
            out[i] = control;
    }
}

namespace {

// An older play eases out over the new play's ease-in from the clock the new
// one starts at, but ends no later than it was going to.
template <typename Control>
void FadeOut(Control* other, float time, float easeIn) {
    // Plays that are released or finished need no fade, except a finished one with the keep flag,
    // which still holds its pose.
    if (other->IsReleased() || (other->IsComplete() && !(other->GetStateFlags() & ANIM_STATE_KEEP)))
        return;
    const float clock = other->MapClock(time);
    float duration = easeIn;
    // At clock 10 with an ease-in of 2 and a completion at 11 the fade is cut to 1.
    if (other->HasCompletion() && clock + duration > other->GetCompletionTime())
        duration = other->GetCompletionTime() - clock;
    other->StopAt(clock, duration);
}

}  // namespace

// Controls that are already stopping are passed over, so their ease-out is not started again.
// leaveOut names one play that is to be spared, and null spares none.
void CModelAnimLayer::FadeOutOlder(float time, float easeIn, uint32_t ordinal, const void* leaveOut) {
    for (CModelAnimControl* other : m_controls)
        if (other != leaveOut && other->GetOrdinal() <= ordinal && !other->IsStopping())
            FadeOut(other, time, easeIn);
    for (CModelAnimCompound* other : m_compounds)
        if (other != leaveOut && other->GetOrdinal() <= ordinal)
            FadeOut(other, time, easeIn);
}

CModelAnimPlayWindow ModelAnimPlayWindow(const CModelAnimRequest& request, float partLength) {
    // A length that was asked for, negative ones included, is passed on as it is together with its
    // offset.
    if (request.length != 0.0f)
        return {request.length, request.offset};
    // To the end once: from the offset, or the last moment of the animation.
    const float offset = std::fmin(request.offset, partLength - MODEL_ANIM_LAST_MOMENT);
    return {partLength - offset, offset};
}

// Adds a play whose animation is not there yet. It takes its own reference to the bank file, if
// there is one, and holds it until Bind or until the layer goes.
CModelAnimControl* CModelAnimLayer::CreateDeferredControl(float clock, uint64_t resolvedToken, CModelFile* bankFile,
                                                          const CModelAnimRequest& request, uint32_t controlId) {
    auto* control = new CModelAnimControl(controlId, m_nextSerial++, clock, request);
    control->m_deferred = true;
    control->m_resolvedToken = resolvedToken;
    control->m_bankFile = bankFile;
    if (bankFile)
        bankFile->AddRef();
    m_controls.Add(control);
    return control;
}

void CModelAnimLayer::SetWeight(float weight) {
    m_weight = weight < 0.0f ? 0.0f : (weight > 1.0f ? 1.0f : weight);
}

void CModelAnimLayer::SetSpeedAll(float speed) {
    for (CModelAnimControl* control : m_controls)
        control->SetSpeed(speed);
    for (CModelAnimCompound* compound : m_compounds)
        compound->SetSpeed(speed);
}

void CModelAnimLayer::EaseOutAll(float duration, uint32_t option) {
    for (CModelAnimControl* control : m_controls)
        control->EaseOut(duration, option);
    for (CModelAnimCompound* compound : m_compounds)
        compound->EaseOut(duration, option);
}

// Replaces what out held with the controls first and the compounds after them. The pointers stay
// owned by the layer.
void CModelAnimLayer::CopyControls(TFArray<IAnimationControl*>* out) const {
    out->SetCount(0);
    for (CModelAnimControl* control : m_controls)
        out->Add(control);
    for (CModelAnimCompound* compound : m_compounds)
        out->Add(compound);
}

bool CModelAnimLayer::HasEvents() const {
    for (const CModelAnimControl* control : m_controls)
        if (control->HasEvents())
            return true;
    return false;
}

void CModelAnimLayer::EndLoop(float easeOut, bool flag) {
    for (CModelAnimControl* control : m_controls)
        control->EndLoop(easeOut, flag);
    for (CModelAnimCompound* compound : m_compounds)
        compound->EndLoop(easeOut, flag);
}

void CModelAnimLayer::Stop(float easeOut) {
    for (CModelAnimControl* control : m_controls)
        control->Stop(easeOut);
    for (CModelAnimCompound* compound : m_compounds)
        compound->Stop(easeOut);
}

// Collects the kit controls that play the pose itself, so additive and released plays are left
// out. A compound adds each part that has both a kit control and an animation. The pointers are
// borrowed and last only as long as the plays.
void CModelAnimLayer::GetBoundKitControls(std::vector<CBoundKitControl>* out) const {
    out->clear();
    for (const CModelAnimControl* control : m_controls)
        if (control->GetKitControl() && control->m_animation && !control->IsAdditive() && !control->IsReleased())
            out->push_back({control->GetKitControl(), control->m_animation});
    for (const CModelAnimCompound* compound : m_compounds) {
        if (compound->IsAdditive() || compound->IsReleased())
            continue;
        for (uint32_t p = 0; p < CModelAnimCompound::PART_COUNT; ++p) {
            const auto part = static_cast<CModelAnimCompound::EPart>(p);
            if (compound->GetKitControl(part) && compound->GetPart(part))
                out->push_back({compound->GetKitControl(part), compound->GetPart(part)});
        }
    }
}

// Blends the bounding spheres of the playing animations by effective weight, center in the first
// three values and radius in the fourth. Radii 1 and 3 with weights 0.75 and 0.25 give 1.5.
void CModelAnimLayer::GetAnimationBounds(float out[4]) const {
    float sum[4] = {0, 0, 0, 0};
    float weights = 0.0f;
    std::vector<CBoundKitControl> bound;
    GetBoundKitControls(&bound);
    for (const CBoundKitControl& control : bound) {
        const float w = Kit::KitGetControlEffectiveWeight(control.kit);
        float center[3];
        memcpy(center, &control.animation->center, sizeof(center));
        for (int i = 0; i < 3; ++i)
            sum[i] += w * center[i];
        sum[3] += w * control.animation->radius;
        weights += w;
    }
    // Without any weight there is nothing to average, so the result is all zeros and no division
    // by 0 takes place.
    for (int i = 0; i < 4; ++i)
        out[i] = weights != 0.0f ? sum[i] * (1.0f / weights) : 0.0f;
}

void CModelAnimLayer::SetTrackMask(const ModelSkeletonData* skeletonData, uint32_t boneCount, uint32_t count,
                                   const uint64_t* tokens) {
    // A mask set now overrides one that was still waiting to be applied.
    m_maskPending = false;
    m_pendingMask.SetCount(0);
    m_maskWeights.SetCount(boneCount);
    // The mask points into m_maskWeights, so the count has to be set before the pointer is taken.
    m_trackMask = {1.0f, boneCount, m_maskWeights.Ptr()};
    ModelGrannyTrackMaskFromTokens(skeletonData, count, tokens, &m_trackMask);
    m_hasMask = true;
}

void CModelAnimLayer::ClearTrackMask() {
    m_hasMask = false;
    m_maskPending = false;
    m_pendingMask.SetCount(0);
    m_maskWeights.SetCount(0);
    // The mask is emptied along with its weights, so it does not go on pointing at storage that
    // was given up.
    m_trackMask = {};
}

// The list runs through a link inside each control, so listing a control allocates nothing and
// does not make the state its owner.
CModelAnimState::CModelAnimState() : m_controls(ListLinkOffset(&CModelAnimControl::m_modelLink)) {
    m_layers.SetGrowStep(64);
}

CModelAnimState::~CModelAnimState() {
    // The layers delete the controls, so the controls are taken out of the list first.
    m_controls.UnlinkAll();
    for (CModelAnimLayer* layer : m_layers)
        delete layer;
}

// A binary search, which depends on m_layers being sorted by id. GetLayer is where new layers are
// put in their place.
CModelAnimLayer* CModelAnimState::FindLayer(uint32_t layerId) const {
    CModelAnimLayer* const* begin = m_layers.Ptr();
    CModelAnimLayer* const* end = begin + m_layers.Count();
    CModelAnimLayer* const* at =
        std::lower_bound(begin, end, layerId, [](const CModelAnimLayer* l, uint32_t id) { return l->m_layerId < id; });
    return at != end && (*at)->m_layerId == layerId ? *at : nullptr;
}

// Returns the layer with this id and, if asked, creates it at its sorted place. The skeleton
// counts only when a layer is created.
CModelAnimLayer* CModelAnimState::GetLayer(uint32_t layerId, bool create, const Kit::KitSkeleton* skeleton) {
    CModelAnimLayer** begin = m_layers.Ptr();
    CModelAnimLayer** end = begin + m_layers.Count();
    CModelAnimLayer** at =
        std::lower_bound(begin, end, layerId, [](const CModelAnimLayer* l, uint32_t id) { return l->m_layerId < id; });
    if (at != end && (*at)->m_layerId == layerId)
        return *at;
    if (!create)
        return nullptr;
    // Kept as an index because Add may move the array, after which begin, end and at would no
    // longer be valid.
    const uint32_t index = static_cast<uint32_t>(at - begin);
    auto* layer = new CModelAnimLayer(layerId, skeleton);
    m_layers.Add(nullptr);
    // Moves the later layers up by one, from the back so that none is overwritten: adding 5 to 1,
    // 4, 9 gives index 2, and 9 goes to slot 3.
    for (uint32_t i = m_layers.Count() - 1; i > index; --i)
        m_layers[i] = m_layers[i - 1];
    m_layers[index] = layer;
    return layer;
}

// A control that is already linked keeps its place in the list. The table entry is always written,
// so the last play registered under an id is the one found there.
void CModelAnimState::Register(CModelAnimControl* control) {
    if (!control->m_modelLink.IsLinked())
        m_controls.InsertTail(control);
    m_controlTable[control->GetId()] = control;
}

// Compounds go into the table only, as the list takes plain controls.
void CModelAnimState::Register(CModelAnimCompound* compound) {
    m_controlTable[compound->GetId()] = compound;
}

void CModelAnimState::Unregister(CModelAnimCompound* compound) {
    auto it = m_controlTable.find(compound->GetId());
    // The id may have been registered again for another play since, and that entry has to stay.
    if (it != m_controlTable.end() && it->second == compound)
        m_controlTable.erase(it);
}

}  // namespace NModel

namespace {

// Created on first use, so other code can set fallbacks even while static objects are still being
// set up.
std::map<uint64_t, std::vector<uint64_t>>& Fallbacks() {
    static std::map<uint64_t, std::vector<uint64_t>> s_fallbacks;
    return s_fallbacks;
}

}  // namespace

// Fills all of out, with zeros after the last fallback, and returns how many were written. A zero
// token ends the list: 7, 0, 9 with capacity 4 gives 7, 0, 0, 0 and returns 1.
uint32_t ModelAnimGetFallbacks(uint64_t token, uint64_t* out, uint32_t capacity) {
    for (uint32_t i = 0; i < capacity; ++i)
        out[i] = 0;
    auto it = Fallbacks().find(token);
    if (it == Fallbacks().end())
        return 0;
    uint32_t count = 0;
    for (uint64_t fallback : it->second) {
        if (!fallback || count == capacity)
            break;
        out[count++] = fallback;
    }
    return count;
}

// Replaces the whole list of this token with a copy of the one given. A count of 0 removes the
// entry, and fallbacks is not read then.
void ModelAnimSetFallbacks(uint64_t token, uint32_t count, const uint64_t* fallbacks) {
    if (!count) {
        Fallbacks().erase(token);
        return;
    }
    Fallbacks()[token] = std::vector<uint64_t>(fallbacks, fallbacks + count);
}

void ModelAnimClearFallbacks() {
    Fallbacks().clear();
}
