/*
 * Turns authored sound data into per-frame values: times, ramped or random parameters, envelope
 * readings and the next file to play. AudioClockTick sets the frame time that AudioFrameTime hands
 * out, and timers, ramps and dynamic parameters move by the seconds passed to their Advance. A
 * dynamic parameter picks its first value in Setup, then either runs a ramp between random targets
 * or reads its provider again through an envelope. The clock's tick and times and the object byte
 * count are shared by the whole file; the rest of the state sits in the caller's objects.
 */
#include "Engine/Audio/AuUtil.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AudioRandom.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Time.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Audio {

namespace {

constexpr float FRAME_TIME_MIN = 0.0001f;
constexpr float FRAME_TIME_MAX = 0.2f;
constexpr float SKEW_THRESHOLD = 0.021952f;  // 0.28 cubed
constexpr float VELOCITY_LIMIT = 500.0f;

uint32_t s_lastTick;
float s_frameTime;
float s_totalTime;
// Signed, because removals are added as negative amounts. Relaxed order is enough as no other data
// is published through the count.
std::atomic<int64_t> s_objectMemory;

float Unit() {
    return RandUnitFloatBelow1(AudioRand());
}

}  // namespace

uint64_t AudioObjectMemory() {
    const int64_t bytes = s_objectMemory.load(std::memory_order_relaxed);
    // A negative sum reads as 0 instead of turning into a huge unsigned number.
    return bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
}

void AudioObjectMemoryAdd(int64_t bytes) {
    s_objectMemory.fetch_add(bytes, std::memory_order_relaxed);
}

void AudioClockStart() {
    s_lastTick = TimeGetMs();
    s_frameTime = 0.0f;
    s_totalTime = 0.0f;
}

void AudioClockTick() {
    const uint32_t now = TimeGetMs();
    // The unsigned difference survives the counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. The
    // clamp keeps the frame time above zero and cuts a long stall to 0.2 s, so the total time,
    // summed from clamped frames, can differ from real time.
    s_frameTime = std::clamp(float(now - s_lastTick) / 1000.0f, FRAME_TIME_MIN, FRAME_TIME_MAX);
    s_totalTime += s_frameTime;
    s_lastTick = now;
}

float AudioFrameTime() {
    return s_frameTime;
}

float AudioTotalTime() {
    return s_totalTime;
}

void AuTimer::Advance(float seconds) {
    if (!Running() || Done())
        return;
    elapsed += seconds;
    // Stopping exactly at the duration lets a finished ramp's progress come out as 1.
    if (duration != -1.0f && elapsed > duration)
        elapsed = duration;
}

void AuRamp::Init(float value) {
    timer.Stop();
    start = previous = current = target = value;
}

// Starts from the current value, so a new target in mid-run causes no jump. With no positive time
// the value moves to the target here, and previous keeps the old one so that Changed() reports the
// step.
void AuRamp::Start(float to, float seconds) {
    start = current;
    target = to;
    timer.Start(seconds);
    if (!(seconds > 0.0f)) {
        previous = current;
        current = to;
    }
}

float AuRamp::Progress() const {
    if (!timer.Running())
        return 0.0f;
    // A zero duration counts as finished, which also avoids dividing zero by zero.
    if (timer.duration == 0.0f)
        return 1.0f;
    const float result = timer.elapsed / timer.duration;
    ASSERTMSG(result >= 0.0f, "retVal >= 0.0f");
    return result;
}

void AuRamp::Advance(float seconds) {
    // A finished ramp still needs one more pass while previous and current differ; that pass makes
    // them equal and ends Changed().
    if (timer.Done() && previous == current)
        return;
    previous = current;
    timer.Advance(seconds);
    const float value = start + Progress() * (target - start);
    // Keeps rounding from carrying the value past the target in either direction. From 1 to 0 over
    // 2 s, a first step of 0.5 s gives progress 0.25 and the value 0.75.
    current = target >= start ? std::min(value, target) : std::max(value, target);
}

bool AudioRangeIsZero(const RangeData& range) {
    return range.min == 0.0f && range.max == 0.0f;
}

float AudioRandomRange(const RangeData& range) {
    const float u = Unit();
    const float c = u * u * u;
    const float span = range.max - range.min;
    switch (range.distribution) {
        case 0:
            return range.min + u * span;
        case 1:
            return range.min + c * span;
        case 2: {
            const float sign = (RandNext(AudioRand()) & 1) ? 1.0f : -1.0f;
            return range.min + span / 2.0f + sign * c * span / 2.0f;
        }
        case 3:
            return range.min + span * (1.0f - c);
        // Draws above 0.28 are crowded towards the maximum, and those below it land in the lowest
        // 2.2 percent of the range.
        case 4:
            if (c > SKEW_THRESHOLD)
                return range.min + span * (1.0f - c);
            if (c < SKEW_THRESHOLD)
                return range.min + c * span;
            return range.min;
        default:
            return 0.0f;
    }
}

void AudioRandomOffset(const RangeData& angleRange, const RangeData& distanceRange, float* out) {
    out[0] = out[1] = out[2] = 0.0f;
    if (AudioRangeIsZero(distanceRange))
        return;
    float angle;
    // An all-zero angle range means any direction, not straight ahead.
    if (AudioRangeIsZero(angleRange)) {
        angle = Unit() * 360.0f;
    } else if (angleRange.min > angleRange.max) {
        // Through north: from the minimum up to the maximum a turn later.
        RangeData wrapped = angleRange;
        // A range of 350 to 10 becomes 350 to 370; sine and cosine repeat each turn, so the result
        // needs no wrapping back.
        wrapped.max = angleRange.max + 360.0f;
        angle = AudioRandomRange(wrapped);
    } else {
        angle = AudioRandomRange(angleRange);
    }
    const float distance = AudioRandomRange(distanceRange);
    const float radians = angle * float(M_PI) / 180.0f;
    out[0] = -distance * std::sin(radians);
    out[1] = distance * std::cos(radians);
}

float AudioGainToMillibels(float gain) {
    // Half gain gives about -602. The floor keeps zero and negative gains away from the logarithm.
    return gain < 0.000001f ? -10000.0f : 2000.0f * std::log10(gain);
}

float AudioDecibelsToGain(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioSemitonesToRatio(float semitones) {
    return std::pow(2.0f, semitones / 12.0f);
}

float AudioHighPassCutoff(float amount) {
    const float a = std::clamp(amount, 0.0f, 1.0f);
    // An amount of 0.5 gives about 2408 and 0.9 gives 8000. At 1 the logarithm would have no
    // finite value, so a fixed cutoff is returned.
    return 1.0f - a < 0.000001f ? 20000.0f : -8000.0f * std::log10(1.0f - a);
}

// Needs points sorted by offset. Outside them the nearest end value holds, and an empty envelope
// gives 0. Between (0, 0) and (10, 1), an input of 2.5 gives 0.25.
float AudioEnvelopeEval(const EnvelopeData& envelope, float x) {
    const uint32_t count = envelope.envelopePoint.count;
    const EnvelopePointData* points = envelope.envelopePoint.data;
    if (!count || !points)
        return 0.0f;
    if (count == 1 || x >= points[count - 1].offset)
        return points[count - 1].value;
    if (x <= points[0].offset)
        return points[0].value;
    uint32_t i = 1;
    // Passes over points equal to x, so where two inner points share an offset the later one's
    // value applies there, which allows a step.
    while (i < count && points[i].offset <= x)
        ++i;
    const EnvelopePointData& a = points[i - 1];
    const EnvelopePointData& b = points[i];
    const float span = b.offset - a.offset;
    return span > 0.0f ? a.value + (x - a.offset) / span * (b.value - a.value) : b.value;
}

// Callers must have checked that the definition has envelope data. A property is looked up only on
// the first read; later reads go through the kept pointer and so see its live value. A property
// that isn't found reads as 0.
float AuDynamicParam::ReadInput(bool first) {
    const EnvelopeData& envelope = *definition->envelopeData;
    switch (envelope.offsetType) {
        case ENVELOPE_PLAY_TIME:
            return provider->GetPlayTime();
        case ENVELOPE_DISTANCE:
            return provider->GetDistance();
        case ENVELOPE_ANGLE:
            return provider->GetAngle();
        case ENVELOPE_SCRIPT_PROPERTY:
        case ENVELOPE_GLOBAL_PROPERTY:
            if (first) {
                property = envelope.offsetType == ENVELOPE_SCRIPT_PROPERTY
                               ? provider->GetScriptProperty(envelope.offsetParameter)
                               : provider->GetGlobalProperty(envelope.offsetParameter);
            }
            return property ? *property : 0.0f;
        case ENVELOPE_SCRIPT_VALUE:
            return provider->GetScriptValue();
        default:
            return 0.0f;
    }
}

void AuDynamicParam::Setup(IDynamicParamProvider* source, const DynamicParamData* data, float min, float max,
                           float fallback) {
    provider = source;
    definition = data;
    minimum = min;
    maximum = max;
    property = nullptr;
    // Stays as it is, without clamping, when there is no data or source.
    value = fallback;
    if (!data || !source)
        return;
    if (data->type == 0) {
        value = data->value;
    } else if (data->type == 1 && data->randomParamData) {
        // A jump: the ramp's run is over at once, so the first pass starts
        // the next one.
        ramp.Start(AudioRandomRange(data->randomParamData->value), 0.0f);
        value = ramp.current;
    } else if (data->type == 2 && data->envelopeData) {
        // ReadInput uses the provider and definition, so both must be stored before this point.
        value = AudioEnvelopeEval(*data->envelopeData, ReadInput(true));
    }
    value = std::clamp(value, minimum, maximum);
}

void AuDynamicParam::Advance(float seconds) {
    if (!definition || !provider)
        return;
    if (definition->type == 1 && definition->randomParamData) {
        const RandomParamData& random = *definition->randomParamData;
        ramp.Advance(seconds);
        // A finished run leads into the next, starting from the value just reached. An all-zero
        // time range starts no further runs, so the value picked in Setup stays.
        if (ramp.timer.Done() && !AudioRangeIsZero(random.time))
            ramp.Start(AudioRandomRange(random.value), AudioRandomRange(random.time));
        value = ramp.current;
    } else if (definition->type == 2 && definition->envelopeData &&
               definition->envelopeData->offsetType < ENVELOPE_SCRIPT_VALUE) {
        // The script value input is left out by the condition above: it is read once, in Setup.
        value = std::clamp(AudioEnvelopeEval(*definition->envelopeData, ReadInput(false)), minimum, maximum);
    }
}

bool CPlayedSet::Test(uint32_t index) const {
    ASSERTMSG(index < BitCapacity(), "index < BitCapacity()");
    return (m_bits >> index) & 1;
}

void CPlayedSet::Set(uint32_t index) {
    ASSERTMSG(index < BitCapacity(), "index < BitCapacity()");
    // The 64-bit one matters: shifting a plain int would not reach the upper indices.
    m_bits |= uint64_t(1) << index;
}

void CFileIterator::Init(const FileNameData* files, uint32_t count, uint8_t mode, uint32_t ownerValue,
                         IFileCondition* condition) {
    m_files = files;
    m_count = files ? count : 0;
    m_ownerValue = ownerValue;
    m_condition = condition;
    m_played.Clear();
    m_totalWeight = 0.0f;
    if (mode > FILE_ITERATE_SHUFFLE_FIRST_ONCE) {
        // The mode is a data byte: log it and iterate in order.
        AudioLogPrint(AUDIO_LOG_ERROR, u"Invalid file iteration mode %d", int(mode));
        mode = FILE_ITERATE_SEQUENTIAL;
    }
    // The played set can't track more than 64 files, so longer lists are picked by weight instead.
    if (mode >= FILE_ITERATE_SHUFFLE && m_count > CPlayedSet::BitCapacity())
        mode = FILE_ITERATE_WEIGHTED;
    if (m_count == 1) {
        // Next() makes no choice for fewer than two files, so a single file must be current from
        // the start. Otherwise -1 marks that nothing has been picked.
        m_current = 0;
        if (mode == FILE_ITERATE_SHUFFLE_FIRST)
            mode = FILE_ITERATE_SEQUENTIAL;
    } else {
        m_current = -1;
        // With two files, playing the first and then never repeating is plain alternation, which
        // sequential mode does without the set.
        if (m_count <= 2 && mode == FILE_ITERATE_SHUFFLE_FIRST)
            mode = FILE_ITERATE_SEQUENTIAL;
    }
    m_mode = mode;
    // Summed only after the mode is settled, since a long shuffle list may have just become
    // weighted.
    if (mode == FILE_ITERATE_WEIGHTED) {
        for (uint32_t i = 0; i < m_count; ++i)
            m_totalWeight += m_files[i].weight;
    }
}

// Walks on from a random start, wrapping round, to the first file not yet played, and marks it.
// Needs at least one file, for the range and the modulo.
uint32_t CFileIterator::PickUnplayed() {
    const uint32_t start = RandRange(AudioRand(), 0, m_count - 1);
    uint32_t pick = start;
    for (uint32_t i = 0; i < m_count; ++i) {
        pick = (start + i) % m_count;
        if (!m_played.Test(pick))
            break;
    }
    m_played.Set(pick);
    return pick;
}

bool CFileIterator::Next() {
    if (m_count >= 2) {
        switch (m_mode) {
            case FILE_ITERATE_WEIGHTED: {
                float available = m_totalWeight;
                // The current file is left out of both the total and the walk. With weights 1, 2,
                // 3 and file 0 current, 5 is available: a goal of 1.5 picks file 1 and a goal of 3
                // picks file 2. If all weights are 0, the file after the current one is taken.
                if (m_current >= 0)
                    available -= m_files[m_current].weight;
                const uint32_t start = m_current >= 0 ? uint32_t(m_current + 1) % m_count : 0;
                const float goal = RandUnitFloatBelow1(AudioRand()) * available;
                float sum = 0.0f;
                uint32_t pick = start;
                for (uint32_t i = 0; i < m_count; ++i) {
                    pick = (start + i) % m_count;
                    if (int(pick) == m_current && m_count > 1)
                        continue;
                    sum += m_files[pick].weight;
                    if (sum >= goal)
                        break;
                }
                m_current = int(pick);
                break;
            }
            case FILE_ITERATE_SEQUENTIAL:
                m_current = m_current < 0 ? 0 : int((uint32_t(m_current) + 1) % m_count);
                break;
            case FILE_ITERATE_SHUFFLE:
            case FILE_ITERATE_SHUFFLE_FIRST:
            case FILE_ITERATE_SHUFFLE_FIRST_ONCE: {
                uint32_t pick;
                // Both first modes open with file 0 and mark it played, so the rest of the round
                // is drawn from the others.
                if (m_mode != FILE_ITERATE_SHUFFLE && m_current < 0) {
                    m_played.Clear();
                    m_played.Set(0);
                    pick = 0;
                } else {
                    if (m_current < 0)
                        m_played.Clear();
                    pick = PickUnplayed();
                    // The round is over. Keeping the last pick marked in the new round prevents an
                    // immediate repeat. The once mode also marks file 0 again, so with four files
                    // ending on 3, only 1 and 2 are open next.
                    if (m_played.Count() == m_count) {
                        m_played.Clear();
                        m_played.Set(pick);
                        if (m_mode == FILE_ITERATE_SHUFFLE_FIRST_ONCE)
                            m_played.Set(0);
                    }
                }
                m_current = int(pick);
                break;
            }
        }
    }
    const FileNameData* file = Current();
    // Only the chosen file is checked. A refusal leaves it current, so the next call moves on from
    // there.
    if (file && m_condition && !m_condition->Check(file->condition))
        return false;
    return file != nullptr;
}

const FileNameData* CFileIterator::Current() const {
    return m_current >= 0 && uint32_t(m_current) < m_count ? &m_files[m_current] : nullptr;
}

void AuVelocityTracker::Clear() {
    *this = AuVelocityTracker();
}

void AuVelocityTracker::SetPosition(const float* value) {
    position[0] = value[0];
    position[1] = value[1];
    position[2] = value[2];
}

// Expects SetPosition first. The first call after Clear only records position and time, as there
// is nothing to compare with.
void AuVelocityTracker::Update(float now, float worldScale) {
    const bool hasPrevious = previous[0] != 0.0f || previous[1] != 0.0f || previous[2] != 0.0f;
    if (hasPrevious && previousTime >= 0.0f && now > previousTime) {
        const float dt = now - previousTime;
        const float d[3] = {position[0] - previous[0], position[1] - previous[1], position[2] - previous[2]};
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A jump too fast to be movement, such as 60 scaled units in 0.1 s, keeps the old
        // velocity, but its position is still recorded below. The scale affects this test only;
        // velocity stays in position units per second.
        if (length * worldScale / dt < VELOCITY_LIMIT) {
            for (int i = 0; i < 3; ++i)
                velocity[i] = d[i] / dt;
        }
    }
    previous[0] = position[0];
    previous[1] = position[1];
    previous[2] = position[2];
    previousTime = now;
}

}  // namespace Audio
