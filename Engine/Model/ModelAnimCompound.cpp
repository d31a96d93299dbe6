/*
 * Drives up to four kit controls as one animation control. The constructor turns the request's
 * duration and offset into a delay and a length for the parts it needs; after that SetTime maps
 * time to a clock and hands the same clock to every part, so their delays and local clocks keep
 * them in sequence. The slots are in playing order, which the sums and searches over them rely on,
 * and a null slot is a part that does not play. Ease lengths are kept in seconds and multiplied by
 * the speed when a later call sets an ease curve.
 */
#include "Engine/Model/ModelAnimCompound.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimSubControl.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelRetarget.h"

#include <cmath>

namespace NModel {

namespace {

constexpr float EASE_MIN = 1e-6f;

// The parts that play in sequence (the pending end waits outside it).
constexpr uint32_t SEQUENCE_PARTS = 3;

// The clock time one pass takes: a local duration of 2 at speed 0.5 gives 4. At speed 0 the local
// duration stands in, which avoids a division by zero.
float LoopDurationInClock(const Kit::KitControl* kit) {
    const float speed = std::fabs(Kit::KitGetControlSpeed(kit));
    const float local = Kit::KitGetControlLocalDuration(kit);
    return speed > 0.0f ? local / speed : local;
}

// Places the kit control so that its local clock reads `local` at its
// current clock, in its first pass.
void PlaceLocalClock(Kit::KitControl* kit, float local) {
    const float clock = Kit::KitGetControlClock(kit);
    Kit::KitSetControlTimeBase(kit, 0.0f, clock, clock, local);
}

}  // namespace

// Lays the parts out one after another by delay. With a start of 1, a loop of 2, an end of 1, a
// duration of 5 and no offset or delay, the start plays at 0 and leaves 4; the loop gets 4 - 1 = 3
// at delay 1; the end plays its 1 at delay 4. Time, speed change time and speed change clock all
// begin at the given clock, so MapClock returns its argument until the speed changes.
CModelAnimCompound::CModelAnimCompound(uint32_t id, uint32_t serial, float clock, const CModelAnimRequest& request,
                                       const ModelAnimationData* start, const ModelAnimationData* loop,
                                       const ModelAnimationData* end, const Kit::KitTrackMask* trackMask,
                                       const Kit::KitMirrorMap* mirror, const Kit::KitModel* source,
                                       const Kit::KitModel* target)
    : m_id(id),
      m_serial(serial),
      m_name(request.token),
      m_flags(request.flags),
      m_time(clock),
      m_speedChangeTime(clock),
      m_speedChangeClock(clock),
      m_created(clock),
      m_trackMask(trackMask) {
    if (mirror) {
        m_mirrored = true;
        m_mirror = *mirror;
    }
    ASSERTMSG(loop && (start || end), "loop && (start || end)");
    if (request.flags & REQUEST_FLAG_HOLD)
        m_stateFlags |= ANIM_STATE_KEEP;
    const bool additive = (start && start->isAdditive) || loop->isAdditive || (end && end->isAdditive);
    // Has to come before the first CreatePart, which passes on IsAdditive() and so needs the
    // retargeter in place.
    if (additive && source && target)
        AdditiveSetup(source, target);

    // From here on 0 stands for a single play, a positive value for a bounded one and a negative
    // value for a loop without end.
    float duration = request.length;
    if (duration == 0.0f && (request.flags & REQUEST_FLAG_COMPOUND_FOREVER))
        duration = -1.0f;
    float offset = request.offset;
    float delay = request.delay;
    float easeIn = request.easeIn;
    const float s = start ? ModelAnimationDuration(start) : 0.0f;
    const float l = ModelAnimationDuration(loop);
    const float e = end ? ModelAnimationDuration(end) : 0.0f;

    if (start && offset < s) {
        // A bounded play that fits in the start needs no other part: with a start of 2 and a
        // duration of 1.5, loop and end are not created.
        if (duration > 0.0f && duration <= s) {
            CreatePart(PART_START, start, delay, easeIn, EASE_MIN, duration, offset);
            return;
        }
        if (duration > s)
            duration -= s;
        CreatePart(PART_START, start, delay, easeIn, EASE_MIN, 0.0f, offset);
        delay += s - offset;
        easeIn = 0.0f;
        offset = 0.0f;
    } else if (start) {
        offset -= s;
    }

    // When the remaining duration fits in the end, the loop is skipped. Otherwise the end follows
    // a single or bounded play; a negative duration fails both tests and leaves the end pending.
    const bool endAlone = end && duration > 0.0f && duration <= e;
    const bool endFollows = end && !endAlone && (duration == 0.0f || duration > e);
    if (!endAlone) {
        // An endless play needs its loop even when the offset lies past one pass. Other plays skip
        // the loop then and carry the rest of the offset into the end.
        if (offset < l || duration < 0.0f) {
            const float before = duration;
            // A play of 0 plays the rest of one pass from the offset.
            float run = l - offset;
            if (duration > 0.0f) {
                if (end)
                    duration -= e;
                if (duration > 0.0f)
                    run = duration;
            }
            CreatePart(PART_LOOP, loop, delay, easeIn, endFollows ? EASE_MIN : request.easeOut, duration, offset);
            delay += run;
            easeIn = 0.0f;
            offset = 0.0f;
            duration = before;
        } else {
            offset -= l;
        }
    }

    if (endAlone || endFollows) {
        CreatePart(PART_END, end, delay, easeIn, request.easeOut, duration >= e ? e : duration, offset);
    } else if (end) {
        // An end part without animation data leaves no pending end.
        if (Kit::KitControl* pending = CreatePart(PART_PENDING_END, end, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)) {
            // A completion clock below 0 counts as none in this class, so HasCompletion is false
            // while the end waits for EndLoop.
            Kit::KitCompleteControlAt(pending, -1.0f);
            Kit::KitSetControlActive(pending, false);
        }
    }
}

CModelAnimCompound::~CModelAnimCompound() {
    for (Kit::KitControl* kit : m_kit)
        if (kit)
            Kit::KitFreeControl(kit);
    for (CAnimSubControlData* sub : m_subControls)
        delete sub;
    if (m_retargeter)
        RetargeterRelease(m_retargeter);
}

void CModelAnimCompound::AdditiveSetup(const Kit::KitModel* source, const Kit::KitModel* target) {
    ASSERTMSG(!m_retargeter, "!m_retargeter && \"AdditiveSetup called more than once\"");
    m_retargeter = RetargeterGet(source, target);
    if (const uint32_t boneCount = m_retargeter->GetTargetBoneCount())
        m_boneMask.Ensure(boneCount);
    ModelAnimMaskUnmappedBones(m_retargeter, &m_boneMask);
}

void CModelAnimCompound::AddEffectiveBones(CBitArray* bits) const {
    ASSERTMSG(m_retargeter, "m_retargeter && \"AddEffectiveBones called on non-additive ready control\"");
    ModelAnimAddMappedBones(m_retargeter, bits);
}

CAnimSubControlData* CModelAnimCompound::GetSubControl(EPart part, CModel* model) {
    // The pending end shares the slot of the end, so tracks built while it waits are still found
    // after EndLoop has moved it.
    const uint32_t index = part == PART_PENDING_END ? PART_END : part;
    if (!m_subControls[index]) {
        // Running sums: parts of 1, 2 and 1 seconds give starts of 0, 1 and 3, with the total of 4
        // in the last element.
        float starts[PART_PENDING_END + 1] = {};
        for (uint32_t p = 0; p < PART_PENDING_END; ++p) {
            const ModelAnimationData* animation = m_parts[p];
            if (!animation && p == PART_END)
                animation = m_parts[PART_PENDING_END];
            starts[p + 1] = starts[p] + ModelAnimationDuration(animation);
        }
        m_subControls[index] = new CAnimSubControlData;
        m_subControls[index]->Build(model, m_parts[part], starts[index], starts[PART_PENDING_END]);
    }
    return m_subControls[index];
}

Kit::KitControl* CModelAnimCompound::CreatePart(EPart part, const ModelAnimationData* animation, float delay,
                                                float easeIn, float easeOut, float duration, float offset) {
    const Kit::KitAnimation* kitAnimation = ModelAnimationKit(animation);
    // Returning here leaves both slots empty, so a kit control and its animation are present or
    // absent together. GetMoveSpeed relies on this: it tests the control and then reads the
    // animation.
    if (!kitAnimation)
        return nullptr;
    Kit::KitControl* kit =
        ModelGrannyCreateControl(nullptr, kitAnimation, nullptr, m_trackMask, m_mirrored ? &m_mirror : nullptr, 0,
                                 m_created, delay, IsAdditive(), 1.0f, easeIn, easeOut, duration, offset);
    m_kit[part] = kit;
    m_parts[part] = animation;
    m_easeIn[part] = easeIn;
    m_easeOut[part] = easeOut;
    return kit;
}

const ModelAnimationData* CModelAnimCompound::GetAnimationPart() const {
    for (uint32_t i = 0; i < PART_COUNT; ++i)
        if (m_kit[i])
            return m_parts[i];
    return nullptr;
}

void CModelAnimCompound::SetBoneMask(uint32_t count, const uint64_t* keys) {
    m_boneMask.Set(m_skeletonRef.data, m_skeletonRef.boneCount, count, keys);
    ModelAnimMaskUnmappedBones(m_retargeter, &m_boneMask);
}

void CModelAnimCompound::ClearBoneMask() {
    if (m_boneMask.Has())
        m_boneMask.Set(m_skeletonRef.data, m_skeletonRef.boneCount, 0, nullptr);
    ModelAnimMaskUnmappedBones(m_retargeter, &m_boneMask);
}

void CModelAnimCompound::SetWeight(float weight) {
    for (Kit::KitControl* kit : m_kit)
        if (kit)
            Kit::KitSetControlWeight(kit, weight);
}

float CModelAnimCompound::GetWeight() const {
    for (Kit::KitControl* kit : m_kit)
        if (kit)
            return Kit::KitGetControlWeight(kit);
    // Parts without animation data (outside data) play nothing.
    return 0.0f;
}

float CModelAnimCompound::GetEffectiveWeight() const {
    float best = 0.0f;
    for (Kit::KitControl* kit : m_kit)
        if (kit)
            best = std::fmax(best, Kit::KitGetControlEffectiveWeight(kit));
    return best;
}

void CModelAnimCompound::SetActive(bool on) {
    for (Kit::KitControl* kit : m_kit)
        if (kit)
            Kit::KitSetControlActive(kit, on);
}

bool CModelAnimCompound::GetActive() const {
    for (Kit::KitControl* kit : m_kit)
        if (kit)
            return Kit::KitGetControlActive(kit);
    return false;
}

// Bends the mapping from time to clock at the current point so that the clock does not jump.
// Created at 0 and changed from speed 1 to 2 at time 10, the clock stays 10 and reaches 12 at time
// 11. The clock must be brought up to date with the old speed before the new one is stored.
void CModelAnimCompound::SetSpeed(float speed) {
    m_speedChangeClock += (m_time - m_speedChangeTime) * m_speed;
    m_speedChangeTime = m_time;
    m_speed = speed;
    RetimeEases();
}

// Ease curves are in clock units, so their width changes with the speed. An ease-in keeps its
// start and an ease-out its end: 0.5 seconds at speed 2, ending at clock 10, begin at 9. A
// completion clock that is already set follows the end of the ease-out.
void CModelAnimCompound::RetimeEases() {
    for (uint32_t i = 0; i < PART_COUNT; ++i) {
        Kit::KitControl* kit = m_kit[i];
        if (!kit)
            continue;
        float start, end;
        if (Kit::KitGetControlEaseIn(kit)) {
            Kit::KitGetControlEaseCurve(kit, false, &start, &end);
            Kit::KitSetControlEaseInCurve(kit, start, start + m_easeIn[i] * m_speed, 0.0f, 1.0f);
        }
        if (Kit::KitGetControlEaseOut(kit)) {
            Kit::KitGetControlEaseCurve(kit, true, &start, &end);
            const float from = Kit::KitGetControlEaseOutAt(kit, start);
            Kit::KitSetControlEaseOutCurve(kit, end - m_easeOut[i] * m_speed, end, from, 0.0f);
            if (Kit::KitGetControlCompletionClock(kit) >= 0.0f)
                Kit::KitCompleteControlAt(kit, end);
        }
    }
}

void CModelAnimCompound::SetTime(float time) {
    m_time = time;
    const float clock = MapClock(time);
    for (Kit::KitControl* kit : m_kit)
        if (kit)
            Kit::KitSetControlClock(kit, clock);
}

void CModelAnimCompound::Advance(float dt) {
    if (!m_paused)
        SetTime(m_time + dt);
}

// Each part gets the clock less the total duration of the parts before it, which is negative for
// those not reached yet. Parts of 1, 2 and 1 at clock 1.5 read 1.5, 0.5 and -1.5.
void CModelAnimCompound::SetLocalClock(float clock) {
    for (Kit::KitControl* kit : m_kit) {
        if (!kit)
            continue;
        PlaceLocalClock(kit, clock);
        clock -= Kit::KitGetControlTotalDuration(kit);
    }
}

// The first part with an effective weight above 0 counts as the one playing. Parts before it add
// their local duration, not their total one: a start of 1 and a loop at 0.5 give 1.5. When no part
// has weight the result is 0.
float CModelAnimCompound::GetLocalClock(bool clamped) const {
    float before = 0.0f;
    float result = 0.0f;
    for (Kit::KitControl* kit : m_kit) {
        if (!kit)
            continue;
        if (Kit::KitGetControlEffectiveWeight(kit) > 0.0f) {
            result = before + Kit::KitGetControlLocalTime(kit);
            break;
        }
        before += Kit::KitGetControlLocalDuration(kit);
    }
    if (clamped)
        result = std::fmin(std::fmax(result, 0.0f), GetLocalDuration());
    return result;
}

void CModelAnimCompound::GetDebugState(CAnimationControlDebugState* out) const {
    const float ease = GetEaseMultiplier();
    *out = {GetLocalClock(true), GetLocalDuration(), m_speed, GetWeight(), GetEffectiveWeight(), ease < 1.0f};
}

float CModelAnimCompound::GetLocalDuration() const {
    float sum = 0.0f;
    for (Kit::KitControl* kit : m_kit)
        if (kit)
            sum += Kit::KitGetControlLocalDuration(kit);
    return sum;
}

float CModelAnimCompound::EaseIn(float, bool) {
    LogPrintf(LOG_ERROR, "EaseIn not implemented yet for Compound Controls");
    return 0.0f;
}

// Sets the fades without calling ModelGrannyEndControlAt and leaves ANIM_STATE_KEEP alone, unlike
// Stop. The length is stored in seconds for RetimeEases but passed on in clock units.
float CModelAnimCompound::EaseOutParts(float duration) {
    float latest = -INFINITY;
    for (uint32_t i = 0; i < PART_COUNT; ++i) {
        Kit::KitControl* kit = m_kit[i];
        if (!kit || Kit::KitGetControlIsComplete(kit))
            continue;
        m_easeOut[i] = duration;
        const float end = ModelGrannyEaseOutControl(kit, true, Kit::KitGetControlClock(kit), duration * m_speed,
                                                    i == PART_START || i == PART_LOOP);
        latest = std::fmax(latest, end);
    }
    return latest;
}

float CModelAnimCompound::GetEaseMultiplier() const {
    float best = 0.0f;
    for (Kit::KitControl* kit : m_kit)
        if (kit && !Kit::KitGetControlIsComplete(kit))
            best = std::fmax(best, Kit::KitGetControlEaseCurveMultiplier(kit));
    return best;
}

// True as well when the compound has no parts at all; IsComplete behaves the same way.
bool CModelAnimCompound::HasCompletion() const {
    for (Kit::KitControl* kit : m_kit)
        if (kit && Kit::KitGetControlCompletionClock(kit) < 0.0f)
            return false;
    return true;
}

bool CModelAnimCompound::IsComplete() const {
    for (Kit::KitControl* kit : m_kit)
        if (kit && !Kit::KitGetControlIsComplete(kit))
            return false;
    return true;
}

// The last part of the sequence decides, with a pending end ahead of the others. The result is on
// the clock scale of MapClock, not a time, and is negative when there is no completion.
float CModelAnimCompound::GetCompletionTime() const {
    if (m_kit[PART_PENDING_END])
        return Kit::KitGetControlCompletionClock(m_kit[PART_PENDING_END]);
    if (m_kit[PART_END])
        return Kit::KitGetControlCompletionClock(m_kit[PART_END]);
    const Kit::KitControl* kit = m_kit[PART_LOOP] ? m_kit[PART_LOOP] : m_kit[PART_START];
    if (!kit)
        return -1.0f;
    const float completion = Kit::KitGetControlCompletionClock(kit);
    return completion >= 0.0f ? completion : -1.0f;
}

void CModelAnimCompound::CompleteAt(float clock) {
    for (Kit::KitControl* kit : m_kit)
        if (kit)
            ModelGrannyEndControlAt(kit, clock);
}

namespace {

bool LoopsForever(const Kit::KitControl* loop) {
    return loop && (Kit::KitGetControlCompletionClock(loop) < 0.0f || Kit::KitGetControlLoopCount(loop) == 0);
}

}  // namespace

float CModelAnimCompound::GetDuration() const {
    if (LoopsForever(m_kit[PART_LOOP]))
        return -1.0f;
    float sum = 0.0f;
    for (Kit::KitControl* kit : m_kit)
        if (kit)
            sum += Kit::KitGetControlTotalDuration(kit);
    return sum;
}

float CModelAnimCompound::GetDurationLeft() const {
    if (m_stateFlags & ANIM_STATE_ENDING) {
        const Kit::KitControl* end = m_kit[PART_END];
        return end && !Kit::KitGetControlIsComplete(end) ? Kit::KitGetControlDurationLeft(end) : 0.0f;
    }
    if (LoopsForever(m_kit[PART_LOOP]))
        return -1.0f;
    // Walks backwards, adding the parts still to come until it meets the one that is playing: a
    // loop with 0.5 left before an end of 1 gives 1.5.
    float after = 0.0f;
    for (uint32_t i = PART_COUNT; i-- > 0;) {
        const Kit::KitControl* kit = m_kit[i];
        if (!kit)
            continue;
        if (Kit::KitGetControlEffectiveWeight(kit) > 0.0f)
            return Kit::KitGetControlDurationLeft(kit) + after;
        after += Kit::KitGetControlLocalDuration(kit);
    }
    return after;
}

float CModelAnimCompound::GetMoveSpeed() const {
    for (uint32_t i = 0; i < PART_COUNT; ++i)
        if (m_kit[i] && !Kit::KitGetControlIsComplete(m_kit[i]))
            return m_parts[i]->moveSpeed;
    return 0.0f;
}

// The clock at which the fade ends becomes the end of the control. The part must exist, and the
// duration is in clock units, so callers multiply seconds by the speed first.
void CModelAnimCompound::EaseOutPartAt(uint32_t part, float startClock, float duration) {
    Kit::KitControl* kit = m_kit[part];
    const bool minimum = part == PART_START || part == PART_LOOP;
    ModelGrannyEndControlAt(kit, ModelGrannyEaseOutControl(kit, true, startClock, duration, minimum));
}

void CModelAnimCompound::EndLoop(float easeOut, bool finishPass) {
    Kit::KitControl* end = m_kit[PART_END];
    // An end that is merely scheduled, with no weight yet, does not stop here: it is placed anew
    // below and plays early.
    if (end && (Kit::KitGetControlEffectiveWeight(end) > 0.0f || Kit::KitGetControlIsComplete(end)))
        return;
    // The clock time left in the current pass, or 0 to cut at once. A loop of 2 at speed 1 and
    // local clock 1.25 leaves 0.75.
    float a = 0.0f;
    if (finishPass)
        for (uint32_t i = 0; i < SEQUENCE_PARTS; ++i)
            if (m_kit[i] && Kit::KitGetControlEffectiveWeight(m_kit[i]) > 0.0f)
                a = std::fmax(a, LoopDurationInClock(m_kit[i]) - Kit::KitGetControlClampedLocalClock(m_kit[i]));
    for (uint32_t i = 0; i < SEQUENCE_PARTS; ++i) {
        Kit::KitControl* kit = m_kit[i];
        if (!kit || Kit::KitGetControlIsComplete(kit))
            continue;
        EaseOutPartAt(i, Kit::KitGetControlClock(kit) + a, 0.0f);
        m_easeOut[i] = i == PART_END ? 0.0f : EASE_MIN;
    }
    const uint32_t part = m_kit[PART_PENDING_END] ? PART_PENDING_END : PART_END;
    Kit::KitControl* play = m_kit[part];
    if (!play)
        return;
    Kit::KitSetControlActive(play, true);
    const float c = Kit::KitGetControlClock(play);
    const float d = Kit::KitGetControlLocalDuration(play);
    if (finishPass) {
        // Reaches local time 0 when the current pass of the loop ends.
        PlaceLocalClock(play, -a);
        // A curve of no width is a step from 0 to 1, which keeps the end silent until the loop's
        // pass is over.
        Kit::KitSetControlEaseInCurve(play, c + a, c + a, 0.0f, 1.0f);
        Kit::KitSetControlEaseIn(play, true);
    } else {
        PlaceLocalClock(play, 0.0f);
        Kit::KitSetControlEaseIn(play, false);
    }
    // The clock at which the end has played once: 10 + 0.75 + 1 = 11.75. An easeOut of 0.25 at
    // speed 2 makes a fade of 0.5, which runs from 11.25 to 11.75.
    const float h = c + a + d;
    const float fade = easeOut * m_speed;
    if (fade >= EASE_MIN) {
        Kit::KitSetControlEaseOutCurve(play, h - fade, h, 1.0f, 0.0f);
        Kit::KitSetControlEaseOut(play, true);
        m_easeOut[part] = easeOut;
    } else {
        Kit::KitSetControlEaseOut(play, false);
    }
    ModelGrannyEndControlAt(play, h);
    // The control moves to the end slot with its animation and ease lengths. Clearing the pending
    // slot matters, because the destructor frees every slot that is set and would free the control
    // twice.
    if (part == PART_PENDING_END) {
        m_kit[PART_END] = play;
        m_parts[PART_END] = m_parts[PART_PENDING_END];
        m_easeIn[PART_END] = m_easeIn[PART_PENDING_END];
        m_easeOut[PART_END] = m_easeOut[PART_PENDING_END];
        m_kit[PART_PENDING_END] = nullptr;
        m_parts[PART_PENDING_END] = nullptr;
    }
    // From now on GetDurationLeft looks at the end part alone.
    m_stateFlags = (m_stateFlags & ~ANIM_STATE_KEEP) | ANIM_STATE_ENDING;
}

void CModelAnimCompound::Stop(float easeOut) {
    // Advance does not move the clock at speed 0 or while paused, so a fade would not progress;
    // the parts end at their current clock instead.
    if (m_speed == 0.0f || m_paused) {
        for (Kit::KitControl* kit : m_kit)
            if (kit)
                ModelGrannyEndControlAt(kit, Kit::KitGetControlClock(kit));
        m_stateFlags &= ~ANIM_STATE_KEEP;
        return;
    }
    for (uint32_t i = 0; i < PART_COUNT; ++i)
        if (m_kit[i]) {
            EaseOutPartAt(i, Kit::KitGetControlClock(m_kit[i]), easeOut * m_speed);
            m_easeOut[i] = easeOut;
        }
    m_stateFlags &= ~ANIM_STATE_KEEP;
}

void CModelAnimCompound::StopAt(float startClock, float duration) {
    // A clock that stands still would not reach startClock, so the stop takes effect at once.
    if (m_speed == 0.0f || m_paused) {
        Stop(0.0f);
        return;
    }
    for (uint32_t i = 0; i < PART_COUNT; ++i)
        if (m_kit[i]) {
            // startClock is already on the clock scale and is used as it is, while the duration is
            // in seconds and needs the speed.
            EaseOutPartAt(i, startClock, duration * m_speed);
            m_easeOut[i] = duration;
        }
    m_stateFlags &= ~ANIM_STATE_KEEP;
}

}  // namespace NModel
