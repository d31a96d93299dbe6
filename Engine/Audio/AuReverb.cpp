/*
 * Blends the presets of the linked zones into one reverb setting, and estimates the surroundings
 * from rays cast around the listener. ReverbUpdate first runs the ray grid, then blends, feeds the
 * echo unit and sends the setting to the device if it changed. Rays leave through one ring and
 * come back through another, so the thread that casts them touches only those. All state sits in
 * s_reverb, between ReverbInit and ReverbShutdown. The estimate is kept apart from the blend and
 * does not alter what the device gets.
 */
#include "Engine/Audio/AuReverb.h"

#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuUtil.h"
#include "Engine/Audio/Dsp/AuDsp.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace Audio {

// Serves three times in ReverbUpdate: as the base the blend starts from, as the lower limit of
// each value, and as the replacement for a value that is not finite.
const ReverbData REVERB_OFF = {0, 0, -10000, -10000, -10000, 0.1f, 0.1f, -10000, 0, -10000, 0,
                               1000, 20, 0, 0, 0, 0, 0, 0};
const ReverbData REVERB_MAX = {0, 0, 0, 0, 0, 20.1f, 2.0f, 1000, 0.3f, 2000, 0.1f,
                               20000, 1000, 100, 100, 1.0f, 0.9f, 1.0f, 1.0f};
const ReverbData REVERB_DEFAULT = {0, 0, -1000, -100, 0, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f,
                                   5000, 250, 100, 100, 0, 0, 0, 1.0f};

namespace {

constexpr uint32_t MAX_BLENDED_ZONES = 4;
constexpr uint32_t REQUEST_RING = 8;
constexpr uint32_t RESULT_RING = 16;
constexpr float RAY_LENGTH = 200.0f;
constexpr float RECENT_SECONDS = 5.0f;
constexpr float NEAR_DISTANCE = 15.0f;
constexpr float DEGREES = float(M_PI) / 180.0f;

// One producer, one consumer.
template <typename T, uint32_t N>
class TRing {
public:
    // The counters run on without being reduced to N, so their unsigned difference stays right
    // even when they wrap. For the slot index to stay continuous across the wrap, N must be a
    // power of two, as 8 and 16 are.
    uint32_t Count() const { return m_put.load(std::memory_order_acquire) - m_take.load(std::memory_order_acquire); }
    bool IsFull() const { return Count() == N; }
    bool IsEmpty() const { return Count() == 0; }
    void Put(const T& item) {
        ASSERTMSG(!IsFull(), "!IsFull()");
        const uint32_t at = m_put.load(std::memory_order_relaxed);
        m_items[at % N] = item;
        // The release store comes after the item is written; the consumer's acquire load in Count
        // then sees the complete item. Advancing the counter first would expose a half-written
        // slot.
        m_put.store(at + 1, std::memory_order_release);
    }
    T Take() {
        ASSERTMSG(!IsEmpty(), "!IsEmpty()");
        const uint32_t at = m_take.load(std::memory_order_relaxed);
        T item = m_items[at % N];
        // Advanced after the copy, since the producer may reuse the slot as soon as it sees the
        // new count.
        m_take.store(at + 1, std::memory_order_release);
        return item;
    }
    // Resets both ends, so neither thread may be using the ring meanwhile.
    void Clear() {
        m_put.store(0);
        m_take.store(0);
    }

private:
    T m_items[N] = {};
    std::atomic<uint32_t> m_put{0};
    std::atomic<uint32_t> m_take{0};
};

struct ReverbState {
    const AudioSettingsData* settings = nullptr;
    ReverbData current = REVERB_OFF;
    ReverbZone* first = nullptr;
    ReverbZone* last = nullptr;
    // Stays null when the engine runs without DSPs; ReverbUpdate tests it before use.
    CDsp* echo = nullptr;
    ReverbCell cells[REVERB_CELL_COUNT];
    TRing<ReverbRayRequest, REQUEST_RING> requests;
    TRing<ReverbRayResult, RESULT_RING> results;
    uint32_t cursor = 0;
    ReverbStatistics stats = {};
    ReverbData environment = REVERB_DEFAULT;
};

ReverbState s_reverb;

// The 17 values from room to echoDryMix, as an array.
struct Values {
    // The copies rely on the values being consecutive floats in ReverbData from room on. A field
    // added or moved there needs REVERB_VALUE_COUNT and the three fixed records to follow.
    float v[REVERB_VALUE_COUNT];
    explicit Values(const ReverbData& data) {
        std::memcpy(v, reinterpret_cast<const char*>(&data) + offsetof(ReverbData, room), sizeof(v));
    }
    void Store(ReverbData* data) const {
        std::memcpy(reinterpret_cast<char*>(data) + offsetof(ReverbData, room), v, sizeof(v));
    }
};

// Passes on 13 of the 17 blended values; the four echo values go to the echo unit instead.
void ToDevice(const ReverbData& data) {
    ReverbProperties p;
    p.room = data.room;
    p.roomHf = data.roomHF;
    p.roomLf = data.roomLF;
    p.decayTime = data.decayTime;
    p.decayHfRatio = data.decayHFRatio;
    p.reflections = data.reflections;
    p.reflectionsDelay = data.reflectionsDelay;
    p.reverb = data.reverb;
    p.reverbDelay = data.reverbDelay;
    p.hfReference = data.referenceHF;
    p.lfReference = data.referenceLF;
    p.diffusion = data.diffusion;
    p.density = data.density;
    AudioDevice()->SetReverbProperties(p);
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

void UpdateStatistics() {
    ReverbState& s = s_reverb;
    const float now = AudioTotalTime();
    ReverbStatistics st = {};
    float surface = 0, distance = 0, nearSurface = 0, nearDistance = 0, farSurface = 0, farDistance = 0;
    for (const ReverbCell& cell : s.cells) {
        // Counts a cell that awaits an answer or got one within the last five seconds. A pending
        // cell keeps its earlier distance, so it goes on counting as the hit or miss it last was.
        if (!cell.pending && (cell.time < 0.0f || now - cell.time >= RECENT_SECONDS))
            continue;
        ++st.recent;
        if (cell.distance == REVERB_NO_HIT)
            continue;
        ++st.hits;
        surface += cell.surface;
        distance += cell.distance;
        if (cell.distance < NEAR_DISTANCE) {
            ++st.nearHits;
            nearSurface += cell.surface;
            nearDistance += cell.distance;
        } else {
            ++st.farHits;
            farSurface += cell.surface;
            farDistance += cell.distance;
        }
    }
    // Without a single hit, the previous statistics and environment stay in force; this also keeps
    // the divisions below from dividing by zero.
    if (!st.recent || !st.hits)
        return;
    st.meanSurface = surface / float(st.hits);
    st.meanDistance = distance / float(st.hits);
    if (st.nearHits) {
        st.nearSurface = nearSurface / float(st.nearHits);
        st.nearDistance = nearDistance / float(st.nearHits);
    }
    if (st.farHits) {
        st.farSurface = farSurface / float(st.farHits);
        st.farDistance = farDistance / float(st.farHits);
    }
    // The ratios are shares of the recent cells, not of the hits, so near and far add up to the
    // hit ratio.
    st.hitRatio = float(st.hits) / float(st.recent);
    st.nearRatio = float(st.nearHits) / float(st.recent);
    st.farRatio = float(st.farHits) / float(st.recent);
    s.stats = st;

    ReverbData env = REVERB_DEFAULT;
    env.room = env.roomHF = env.roomLF = env.reflections = 0.0f;
    // Both factors must be high for a long decay. A hit ratio of 0.65 and a mean distance of 15.5
    // give 0.5 each, so 0.1 + 14.9 x 0.25 = 3.825; few hits or close walls bring it down to 0.1.
    env.decayTime = 0.1f + 14.9f * Clamp01((st.hitRatio - 0.3f) / 0.7f) * Clamp01((st.meanDistance - 1.0f) / 29.0f);
    env.reflectionsDelay = 0.3f * Clamp01((st.meanDistance - 4.0f) / 36.0f);
    env.reverb = std::clamp(
        AudioGainToMillibels(2.25f * Clamp01(st.meanSurface) * Clamp01((st.hitRatio - 0.1f) / 0.9f)), -10000.0f,
        2000.0f);
    // Without far hits farDistance is 0, the clamp gives 0 and so there is no delay.
    env.reverbDelay = 0.1f * Clamp01((st.farDistance - 4.0f) / 26.0f);
    s.environment = env;
}

void UpdateGrid() {
    ReverbState& s = s_reverb;
    const AudioSettingsData* settings = s.settings;
    const float length = RAY_LENGTH * (settings && settings->distanceScale > 0.0f ? settings->distanceScale : 1.0f);
    float listener[3];
    AudioEngineListenerPosition(listener);
    // Stops with one slot still free, so an empty ring of 8 takes 7 rays in a pass, and 16 such
    // passes cover the 112 cells.
    for (uint32_t n = 0; n < REVERB_CELL_COUNT && REQUEST_RING - s.requests.Count() >= 2; ++n) {
        // The step of 3 shares no factor with 112, so the cursor reaches every cell before it
        // repeats one, while successive rays point in different directions. A changed step or cell
        // count must keep that property.
        s.cursor = (s.cursor + REVERB_CURSOR_STEP) % REVERB_CELL_COUNT;
        s.cells[s.cursor].pending = true;
        float direction[3];
        ReverbCellDirection(s.cursor % NUM_HORIZONTAL_SLICES, s.cursor / NUM_HORIZONTAL_SLICES, direction);
        ReverbRayRequest request;
        for (int i = 0; i < 3; ++i) {
            request.start[i] = listener[i];
            request.end[i] = listener[i] + direction[i] * length;
        }
        s.requests.Put(request);
    }
    const float now = AudioTotalTime();
    const float scale = AudioWorldScale();
    while (!s.results.IsEmpty()) {
        const ReverbRayResult result = s.results.Take();
        const float direction[3] = {result.end[0] - result.start[0], result.end[1] - result.start[1],
                                    result.end[2] - result.start[2]};
        // The cell is worked out from the result's own direction, not from a stored index, so
        // answers may arrive in any order or not at all.
        ReverbCell& cell = s.cells[ReverbCellOfDirection(direction)];
        cell.time = now;
        cell.pending = false;
        if (result.hit) {
            const float d[3] = {result.point[0] - result.start[0], result.point[1] - result.start[1],
                                result.point[2] - result.start[2]};
            cell.distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * scale;
        } else {
            // UpdateStatistics tests for exactly this value, so a miss must store the constant
            // itself.
            cell.distance = REVERB_NO_HIT;
        }
        cell.surface = result.surface;
    }
    UpdateStatistics();
}

}  // namespace

void ReverbCellDirection(uint32_t horizontal, uint32_t vertical, float* out) {
    ASSERTMSG(horizontal < NUM_HORIZONTAL_SLICES, "horizontalIndex < NUM_HORIZONTAL_SLICES");
    ASSERTMSG(vertical < NUM_VERTICAL_SLICES, "verticalIndex < NUM_VERTICAL_SLICES");
    const float azimuth = float(horizontal) * 22.5f * DEGREES;
    // The seven rows run from -50 to +50 degrees in steps of 16.67; row 3 is level.
    const float elevation = (-50.0f + float(vertical) * 100.0f / 6.0f) * DEGREES;
    out[0] = std::cos(elevation) * std::cos(azimuth);
    out[1] = std::cos(elevation) * std::sin(azimuth);
    // Negated because up is negative z here: row 6, at +50 degrees, gives z of about -0.77.
    // ReverbCellOfDirection negates it back.
    out[2] = -std::sin(elevation);
}

uint32_t ReverbCellOfDirection(const float* d) {
    float azimuth = std::atan2(d[1], d[0]) / DEGREES;
    if (azimuth < 0.0f)
        azimuth += 360.0f;
    // A hair of tolerance, so that the directions the grid casts, which lie on
    // slice boundaries, come back to their own cells despite rounding.
    const float h = std::floor(azimuth / 22.5f + 1e-3f);
    // An azimuth just below 360 can reach 16 through the tolerance and belongs to slice 0 again.
    const uint32_t horizontal = h >= 16.0f ? 0 : std::min<uint32_t>(uint32_t(std::max(h, 0.0f)), 15);
    // The minimum keeps the angle defined for a vertical ray. For (0, 0, -200) the elevation comes
    // to nearly 90, is limited to 50, and lands in row 6, cell 96.
    const float flat = std::max(std::sqrt(d[0] * d[0] + d[1] * d[1]), 0.01f);
    const float elevation = std::clamp(-std::atan2(d[2], flat) / DEGREES, -50.0f, 50.0f);
    const uint32_t vertical =
        std::min<uint32_t>(uint32_t(std::max(std::floor((elevation + 50.0f) / (100.0f / 6.0f) + 1e-3f), 0.0f)), 6);
    return vertical * NUM_HORIZONTAL_SLICES + horizontal;
}

// Drops the zone list without unlinking its nodes and replaces the echo handle, so a second start
// needs ReverbShutdown first. The settings are kept by pointer and must outlive that span.
void ReverbInit(const AudioSettingsData* settings) {
    ReverbState& s = s_reverb;
    s.settings = settings;
    s.first = s.last = nullptr;
    s.requests.Clear();
    s.results.Clear();
    for (ReverbCell& cell : s.cells)
        cell = ReverbCell();
    s.cursor = 0;
    s.stats = {};
    s.environment = REVERB_DEFAULT;
    s.current = REVERB_OFF;
    // Sent unconditionally so that the device agrees with s.current; ReverbUpdate sends nothing
    // until the blend differs from it.
    ToDevice(REVERB_OFF);

    IDevice* device = AudioDevice();
    HDsp reverb = nullptr, headInput = nullptr;
    device->GetReverbDsp(&reverb);
    device->GetDspHeadInput(&headInput);
    // The direct link is cut first, so that the reverb is then heard through the echo: reverb into
    // echo, echo into the master group's DSP, or into the head input if the master group gives
    // none.
    if (reverb && headInput)
        device->DisconnectDspFrom(reverb, headInput);
    if (AudioEngineNoDsp())
        return;
    s.echo = DspCreate(DSP_ENV_ECHO, 0);
    for (uint32_t i = 0; i < 4; ++i)
        DspSetParameter(s.echo, i, 0.0f, 0.0f);
    if (reverb)
        device->AddDspInput(s.echo->m_dsp, reverb);
    HDsp into = nullptr;
    if (HChannelGroup master = MixerMasterGroup())
        device->GetChannelGroupDsp(master, &into);
    if (!into)
        into = headInput;
    if (into)
        device->AddDspInput(into, s.echo->m_dsp);
}

void ReverbUpdate() {
    ReverbState& s = s_reverb;
    UpdateGrid();

    const ReverbData* presets[MAX_BLENDED_ZONES];
    float weights[MAX_BLENDED_ZONES];
    uint32_t count = 0;
    float total = 0.0f;
    for (ReverbZone* zone = s.first; zone && count < MAX_BLENDED_ZONES; zone = zone->next) {
        // Zones without weight or a known preset take none of the four places; among the others,
        // the order of adding decides.
        if (zone->weight == 0.0f)
            continue;
        if (const ReverbData* preset = ReverbFindPreset(zone->preset)) {
            presets[count] = preset;
            weights[count++] = zone->weight;
            total += zone->weight;
        }
    }
    const Values off(REVERB_OFF), max(REVERB_MAX);
    Values out(REVERB_OFF);
    for (uint32_t v = 0; v < REVERB_VALUE_COUNT; ++v) {
        float value = off.v[v];
        if (total != 0.0f) {
            // Weights count as shares of their total. Weights 1 and 3 with rooms -2000 and -600
            // give -10000 + 0.25 x 8000 + 0.75 x 9400 = -950.
            for (uint32_t z = 0; z < count; ++z)
                value += weights[z] / total * (Values(*presets[z]).v[v] - off.v[v]);
        }
        // The finite test has to come before the clamp, which would let a NaN through.
        out.v[v] = std::isfinite(value) ? std::clamp(value, off.v[v], max.v[v]) : off.v[v];
    }
    // Starting from the off record gives the fields outside the 17 values fixed contents, which
    // the comparison below includes.
    ReverbData blended = REVERB_OFF;
    out.Store(&blended);

    // Runs before s.current is replaced, so a new blend reaches the echo on the following update.
    // The parameters are written each pass, changed or not.
    if (s.echo) {
        DspSetParameter(s.echo, 2, s.current.echoDelay, 0.0f);
        DspSetParameter(s.echo, 3, s.current.echoDecayRatio, 0.0f);
        DspSetParameter(s.echo, 1, s.current.echoWetMix, 0.0f);
        DspSetParameter(s.echo, 0, s.current.echoDryMix, 0.0f);
        DspUpdate(s.echo);
    }
    if (std::memcmp(&blended, &s.current, sizeof(ReverbData)) != 0) {
        s.current = blended;
        ToDevice(blended);
    }
}

void ReverbShutdown() {
    ReverbState& s = s_reverb;
    // Removing the head moves s.first on, so the loop ends with an empty list and each node free
    // to be added again.
    while (s.first)
        ReverbRemoveZone(s.first);
    DspDestroy(s.echo);
    s.echo = nullptr;
    s.settings = nullptr;
}

// Links the caller's own node and allocates nothing; the node must stay in place until it is
// removed. Adding a linked zone again changes nothing, not even its position.
void ReverbAddZone(ReverbZone* zone) {
    ReverbState& s = s_reverb;
    if (zone->linked)
        return;
    zone->prev = s.last;
    zone->next = nullptr;
    if (s.last)
        s.last->next = zone;
    else
        s.first = zone;
    s.last = zone;
    zone->linked = true;
}

void ReverbRemoveZone(ReverbZone* zone) {
    ReverbState& s = s_reverb;
    if (!zone->linked)
        return;
    (zone->prev ? zone->prev->next : s.first) = zone->next;
    (zone->next ? zone->next->prev : s.last) = zone->prev;
    zone->prev = zone->next = nullptr;
    zone->linked = false;
}

// Gives null for an unknown token, and also before ReverbInit or after ReverbShutdown, when there
// are no settings.
const ReverbData* ReverbFindPreset(uint64_t token) {
    const AudioSettingsData* settings = s_reverb.settings;
    return settings ? AudioFindByName(settings->reverb.data, settings->reverb.count, token) : nullptr;
}

bool ReverbTakeRayRequest(ReverbRayRequest* out) {
    if (s_reverb.requests.IsEmpty())
        return false;
    *out = s_reverb.requests.Take();
    // Only the start is replaced; the end remains the point the grid computed from the listener.
    AudioEnginePlayerPosition(out->start);
    return true;
}

// On false the result is not stored, and its cell stays pending until a later ray in that
// direction is answered.
bool ReverbPutRayResult(const ReverbRayResult& result) {
    if (s_reverb.results.IsFull())
        return false;
    s_reverb.results.Put(result);
    return true;
}

const ReverbData& ReverbCurrent() {
    return s_reverb.current;
}

const ReverbData& ReverbEnvironment() {
    return s_reverb.environment;
}

const ReverbStatistics& ReverbStats() {
    return s_reverb.stats;
}

const ReverbCell& ReverbGetCell(uint32_t index) {
    return s_reverb.cells[index % REVERB_CELL_COUNT];
}

uint32_t ReverbCursor() {
    return s_reverb.cursor;
}

}  // namespace Audio
