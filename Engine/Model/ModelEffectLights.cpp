/*
 * Pairs waiting effect requests with a small list of entries, ranked by a priority computed from
 * the view. One template does the pairing, fading and change detection, and a traits struct
 * supplies the calls and limits of the wind or light kind. Acquire lends out a block inside a
 * record, its holder writes to it directly, and Update compares it with what the graphics object
 * last received. Release frees the record at once, while the entry that served it keeps its object
 * until the fade ends. The free functions at the end wrap one manager per kind, which must exist
 * before an update.
 */
#include "Engine/Model/ModelEffectLights.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrWindPoint.h"
#include "Engine/Model/ModelGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// The usual path is unused, fade in, on, fade out, unused; a release during the fade in skips the
// on state. Unused has to stay 0 because new entries are filled with zero bytes.
enum EEntryState : uint32_t {
    ENTRY_UNUSED = 0,
    ENTRY_ON = 1,
    ENTRY_FADE_IN = 2,
    ENTRY_FADE_OUT = 3,
};

// Weight per second of fade time: full weight is reached after 0.1 going in, and a full fade out
// takes 0.2.
constexpr float FADE_IN_RATE = 10.0f;
constexpr float FADE_OUT_RATE = 5.0f;
// Multiplied by FADE_OUT_RATE this gives exactly weight 1, so an entry that was fully on starts
// its fade out from full strength. Change the two together.
constexpr float RELEASE_FADE_TIME = 0.2f;
constexpr float BYTE_TO_UNIT = 0.003921569f;

// Exact comparison without a tolerance, so even a tiny move is handed to the object.
bool SameVec(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// What the two managers share; their differences are the traits'.
template <typename Traits>
class TEffectManager {
public:
    using Data = typename Traits::Data;
    using Object = typename Traits::Object;
    using Handed = typename Traits::Handed;
    static constexpr uint32_t RECORDS = Traits::RECORDS;

    TEffectManager() {
        m_entries.SetGrowStep(5);
        for (uint32_t i = 0; i < RECORDS; ++i) {
            memset(&m_records[i], 0, sizeof(Record));
            m_records[i].index = i;
        }
    }
    ~TEffectManager() {
        for (Entry& entry : m_entries)
            if (entry.object)
                entry.object->Release();
    }

    // Lends the first free record, and returns null when none is left. The pointer leads into
    // m_records and stays valid until the manager is deleted.
    Data* Acquire() {
        for (Record& record : m_records)
            if (!record.inUse) {
                record.inUse = 1;
                ++m_recordsInUse;
                return &record.data;
            }
        return nullptr;
    }

    // Finds the record from the address of its data block. If an entry serves it, that entry is
    // detached and left to fade out alone, so the record can be lent again immediately.
    void Release(Data* data) {
        const uintptr_t first = reinterpret_cast<uintptr_t>(&m_records[0].data);
        const uintptr_t at = reinterpret_cast<uintptr_t>(data);
        // An address below the pool maps to RECORDS, so it fails the range assertion instead of
        // wrapping round in the unsigned subtraction.
        const uint32_t index = at >= first ? static_cast<uint32_t>((at - first) / sizeof(Record)) : RECORDS;
        ASSERTMSG(index < RECORDS, Traits::RELEASE_INDEX_TEXT);
        Record& record = m_records[index];
        // The division rounds down, so a pointer into the middle of a record passes the range
        // check and is caught here.
        ASSERTMSG(&record.data == data, Traits::RELEASE_DATA_TEXT);
        for (Entry& entry : m_entries) {
            if (entry.record != &record)
                continue;
            ASSERTMSG(entry.state != ENTRY_UNUSED, Traits::RELEASE_STATE_TEXT);
            // An entry still fading in keeps its accumulated time, which the fade out then counts
            // down. With 0.05 on the clock the fade out lasts another 0.05.
            if (entry.state != ENTRY_FADE_IN)
                entry.fadeTime = RELEASE_FADE_TIME;
            entry.state = ENTRY_FADE_OUT;
            entry.record = nullptr;
            break;
        }
        record.inUse = 0;
        record.assigned = 0;
        --m_recordsInUse;
    }

    // Fits the entry list to the current level, advances the busy entries, then gives waiting
    // records to entries that were already unused when the pass reached them.
    void Update(const Vec3& viewVector, const Vec3& viewPosition, float dt) {
        const uint32_t allowed = Traits::Allowed(ModelGraphics()->GetMetric(MODEL_EFFECT_LEVEL_METRIC));
        if (m_entries.Count() > allowed) {
            // A lowered level drops entries from the end without a fade. Their records stay in use
            // and merely become unassigned, so they compete again for the entries that remain or
            // come later.
            for (uint32_t i = m_entries.Count(); i-- > allowed;) {
                Entry& entry = m_entries[i];
                if (entry.object)
                    entry.object->Release();
                if (entry.record)
                    entry.record->assigned = 0;
            }
            m_entries.SetCount(allowed);
        } else {
            while (m_entries.Count() < allowed) {
                Entry blank;
                memset(&blank, 0, sizeof(blank));
                m_entries.Add(blank);
            }
        }
        Record* order[RECORDS];
        // Priorities are computed and sorted at most once per update, and not at all when no entry
        // is free.
        bool ordered = false;
        for (Entry& entry : m_entries) {
            // Taken before Advance, which may itself end a fade. An entry switched off in this
            // pass therefore waits for the next update before it takes a new record.
            const bool wasUnused = entry.state == ENTRY_UNUSED;
            if (!wasUnused)
                Advance(&entry, dt);
            if (!wasUnused || !m_recordsInUse)
                continue;
            if (!ordered) {
                Order(order, viewVector, viewPosition);
                ordered = true;
            }
            Record* chosen = nullptr;
            // Records assigned earlier in this loop are still in the sorted array, so the flags
            // are tested again for each free entry.
            for (Record* record : order)
                if (record->inUse && !record->assigned) {
                    chosen = record;
                    break;
                }
            if (!chosen)
                continue;
            chosen->assigned = 1;
            // An entry keeps its object after a fade out, so a later record switches the same
            // object back on rather than creating another.
            if (entry.object)
                entry.object->SetEnabled(1);
            else
                entry.object = Traits::Create();
            // The fade starts at 0 and the entry has already been passed in this loop, so its
            // parameters first reach the object on the next update.
            entry.fadeTime = 0.0f;
            entry.state = ENTRY_FADE_IN;
            entry.record = chosen;
            memset(&entry.handed, 0, sizeof(entry.handed));
        }
    }

    uint32_t RecordsInUse() const { return m_recordsInUse; }
    uint32_t EntryCount() const { return m_entries.Count(); }

private:
    struct Record {
        uint32_t inUse;
        uint32_t assigned;
        float priority;
        uint32_t index;
        Data data;
    };
    struct Entry {
        Record* record;
        Object* object;
        uint32_t state;
        // The values last passed to the object, against which Advance detects changes.
        Handed handed;
        float fadeTime;
    };

    // Moves the fade by dt and passes on what changed. It must not run on an unused entry, which
    // may have no object yet.
    static void Advance(Entry* entry, float dt) {
        float w = 1.0f;
        if (entry->state == ENTRY_FADE_IN) {
            entry->fadeTime += dt;
            w = FADE_IN_RATE * entry->fadeTime;
            if (w >= 1.0f) {
                entry->state = ENTRY_ON;
                w = 1.0f;
            }
        } else if (entry->state == ENTRY_FADE_OUT) {
            entry->fadeTime -= dt;
            w = FADE_OUT_RATE * entry->fadeTime;
            if (w <= 0.0f) {
                // The last step of a fade switches the object off without sending a strength of 0.
                // The state is no longer fading out and the record is null, so the function then
                // leaves at the record check.
                entry->state = ENTRY_UNUSED;
                entry->object->SetEnabled(0);
                w = 0.0f;
            }
        }
        // The record may already belong to another holder, so the fade works from the entry's own
        // copy of the last values. That copy isn't updated here, so each step scales the same
        // starting strength.
        if (entry->state == ENTRY_FADE_OUT) {
            Traits::FadeOut(entry->object, entry->handed, w);
            return;
        }
        if (!entry->record)
            return;
        const Data& data = entry->record->data;
        Handed& handed = entry->handed;
        Object* object = entry->object;
        if (data.nearDistance != handed.nearDistance || data.farDistance != handed.farDistance)
            Traits::SetDistances(object, data.nearDistance, data.farDistance);
        if (!SameVec(data.position, handed.position))
            object->SetPosition(data.position);
        if (data.scene != handed.scene)
            object->SetScene(data.scene);
        Traits::HandFaded(object, data, &handed, w);
        handed.farDistance = data.farDistance;
        handed.nearDistance = data.nearDistance;
        handed.position = data.position;
        handed.scene = data.scene;
    }

    // Fills the array with pointers to the whole pool, highest priority first. Records that are
    // free or assigned keep an old priority, which does no harm because the caller skips them.
    // Equal priorities keep pool order.
    void Order(Record** order, const Vec3& viewVector, const Vec3& viewPosition) {
        for (uint32_t i = 0; i < RECORDS; ++i) {
            Record& record = m_records[i];
            if (record.inUse && !record.assigned)
                record.priority = Traits::Priority(record.data, viewVector, viewPosition);
            order[i] = &record;
        }
        std::stable_sort(order, order + RECORDS,
                         [](const Record* a, const Record* b) { return a->priority > b->priority; });
    }

    TFArray<Entry> m_entries;
    Record m_records[RECORDS];
    uint32_t m_recordsInUse = 0;
};

// The distance, size and direction terms both priorities share.
float PriorityOf(float farDistance, float nearDistance, const Vec3& position, float strength, const Vec3& viewVector,
                 const Vec3& viewPosition) {
    // Half the span between the two distances serves as the effect's size. With 0 and 16000 it is
    // 8000.
    const float h = (farDistance - nearDistance) * 0.5f;
    const Vec3 d = {position.x - viewPosition.x, position.y - viewPosition.y, position.z - viewPosition.z};
    const float r = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    Vec3 u = {0, 0, 0};
    // At the view position there is no direction; u stays zero and the facing term adds nothing.
    if (r != 0.0f)
        u = {d.x / r, d.y / r, d.z / r};
    float away = r - h;
    if (!(away > 0.0f))
        away = 0.0f;
    // The factor is 1/12000, so closeness falls from 1 at h to 0 at 12000 beyond it.
    away *= 8.333333e-05f;
    if (away > 1.0f)
        away = 1.0f;
    float s = strength;
    if (s > 1.0f)
        s = 1.0f;
    // The factor is 1/8000, so a half span of 8000 or more earns the full size term.
    float size = h * 0.000125f;
    if (size > 1.0f)
        size = 1.0f;
    const float facing = viewVector.x * u.x + viewVector.y * u.y + viewVector.z * u.z;
    // For h 8000, strength 2 and a wind 32000 straight ahead: size 3, strength capped to 3,
    // closeness 0 and facing 5 make 11. The same wind straight behind scores 1.
    return 3.0f * size + 3.0f * s + 8.0f * (1.0f - away) + 5.0f * facing;
}

struct WindHanded {
    float farDistance;
    // Already includes the fade weight, so it is the value the object really received.
    float strength;
    float nearDistance;
    Vec3 position;
    CIGrScene* scene;
};

struct WindTraits {
    using Data = ModelEffectWindData;
    using Object = IGrWindPoint;
    using Handed = WindHanded;
    static constexpr uint32_t RECORDS = MAX_EFFECT_WIND_RECORDS;
    static constexpr const char* RELEASE_INDEX_TEXT = "windRecordIndex < MAX_EFFECT_WIND_RECORDS";
    static constexpr const char* RELEASE_DATA_TEXT = "&releaseRecord->windData == effectWind";
    static constexpr const char* RELEASE_STATE_TEXT = "wind.state != WIND_UNUSED";
    static uint32_t Allowed(uint32_t level) { return ModelEffectWindsAllowed(level); }
    static Object* Create() { return ModelGraphics()->CreateWindPoint(); }
    static float Priority(const Data& data, const Vec3& v, const Vec3& p) { return ModelEffectWindPriority(data, v, p); }
    static void SetDistances(Object* object, float nearDistance, float farDistance) {
        object->SetDistances(nearDistance, farDistance);
    }
    static void FadeOut(Object* object, const Handed& handed, float w) { object->SetStrength(w * handed.strength); }
    static void HandFaded(Object* object, const Data& data, Handed* handed, float w) {
        const float strength = w * data.intensity;
        if (strength != handed->strength)
            object->SetStrength(strength);
        handed->strength = strength;
    }
};

struct LightHanded {
    uint8_t color[3];
    float farDistance;
    float litIntensity;
    float nearDistance;
    Vec3 position;
    CIGrScene* scene;
};

// Reverses the byte order: the last byte becomes x, so {0, 0, 255} gives (1, 0, 0).
Vec3 ColorVector(const uint8_t color[3]) {
    return {color[2] * BYTE_TO_UNIT, color[1] * BYTE_TO_UNIT, color[0] * BYTE_TO_UNIT};
}

struct LightTraits {
    using Data = ModelEffectLightData;
    using Object = IGrLightPoint;
    using Handed = LightHanded;
    static constexpr uint32_t RECORDS = MAX_EFFECT_LIGHT_RECORDS;
    static constexpr const char* RELEASE_INDEX_TEXT = "lightRecordIndex < MAX_EFFECT_LIGHT_RECORDS";
    static constexpr const char* RELEASE_DATA_TEXT = "&releaseRecord->lightData == effectLight";
    static constexpr const char* RELEASE_STATE_TEXT = "light.state != LIGHT_UNUSED";
    static uint32_t Allowed(uint32_t level) { return ModelEffectLightsAllowed(level); }
    static Object* Create() { return ModelGraphics()->CreateLightPoint(); }
    static float Priority(const Data& data, const Vec3& v, const Vec3& p) {
        return ModelEffectLightPriority(data, v, p);
    }
    static void SetDistances(Object* object, float nearDistance, float farDistance) {
        object->SetRange(nearDistance, farDistance);
    }
    static void FadeOut(Object* object, const Handed& handed, float w) {
        object->SetColor(ColorVector(handed.color), w * handed.litIntensity);
    }
    static void HandFaded(Object* object, const Data& data, Handed* handed, float w) {
        const float lit = w * data.intensity;
        // Colour and intensity travel in one call, so a change in either one sends both.
        if (memcmp(data.color, handed->color, 3) != 0 || lit != handed->litIntensity)
            object->SetColor(ColorVector(data.color), lit);
        memcpy(handed->color, data.color, 3);
        handed->litIntensity = lit;
    }
};

using CEffectWindManager = TEffectManager<WindTraits>;
using CEffectLightManager = TEffectManager<LightTraits>;

CEffectWindManager* s_effectWindManager;
CEffectLightManager* s_effectLightManager;

}  // namespace

// Levels 0 and 1 give 0, level 2 gives 2, and higher levels give 4.
uint32_t ModelEffectWindsAllowed(uint32_t level) {
    return ((level > 2 ? 1u : 0u) + (level > 1 ? 1u : 0u)) * 2;
}

// Levels 0 and 1 give 3, level 2 gives 6, and higher levels give 9.
uint32_t ModelEffectLightsAllowed(uint32_t level) {
    return 9 - ((level < 3 ? 1u : 0u) + (level < 2 ? 1u : 0u)) * 3;
}

float ModelEffectWindPriority(const ModelEffectWindData& data, const Vec3& viewVector, const Vec3& viewPosition) {
    return PriorityOf(data.farDistance, data.nearDistance, data.position, data.intensity, viewVector, viewPosition);
}

float ModelEffectLightPriority(const ModelEffectLightData& data, const Vec3& viewVector, const Vec3& viewPosition) {
    // Bytes 51, 102 and 153 are 0.2, 0.4 and 0.6; with intensity 2 the strength is 1.2 * 2 / 3 =
    // 0.8.
    const float mean = (data.color[0] * BYTE_TO_UNIT + data.color[1] * BYTE_TO_UNIT + data.color[2] * BYTE_TO_UNIT) *
                       data.intensity * 0.33333334f;
    return PriorityOf(data.farDistance, data.nearDistance, data.position, mean, viewVector, viewPosition);
}

}  // namespace NModel

using namespace NModel;

void ModelEffectWindInit() {
    if (!s_effectWindManager)
        s_effectWindManager = new CEffectWindManager;
}

// Creates the manager if needed, so a request can be made before any explicit init.
ModelEffectWindData* ModelEffectWindAcquire() {
    ModelEffectWindInit();
    return s_effectWindManager->Acquire();
}

// Does nothing once the manager is gone, so a model may let go of its block after shutdown.
void ModelEffectWindRelease(ModelEffectWindData* data) {
    if (data && s_effectWindManager)
        s_effectWindManager->Release(data);
}

void ModelEffectWindUpdate(const Vec3& viewVector, const Vec3& viewPosition, float dt) {
    ASSERTMSG(s_effectWindManager, "s_effectWindManager");
    s_effectWindManager->Update(viewVector, viewPosition, dt);
}

// Deleting the manager releases its graphics objects and ends the life of every block it lent out.
// A later init starts with an empty pool.
void ModelEffectWindShutdown() {
    delete s_effectWindManager;
    s_effectWindManager = nullptr;
}

uint32_t ModelEffectWindRecordsInUse() {
    return s_effectWindManager ? s_effectWindManager->RecordsInUse() : 0;
}

uint32_t ModelEffectWindEntryCount() {
    return s_effectWindManager ? s_effectWindManager->EntryCount() : 0;
}

void ModelEffectLightInit() {
    if (!s_effectLightManager)
        s_effectLightManager = new CEffectLightManager;
}

ModelEffectLightData* ModelEffectLightAcquire() {
    ModelEffectLightInit();
    return s_effectLightManager->Acquire();
}

void ModelEffectLightRelease(ModelEffectLightData* data) {
    if (data && s_effectLightManager)
        s_effectLightManager->Release(data);
}

// Unlike acquiring, updating doesn't create the manager; init or a first acquire has to come
// before it.
void ModelEffectLightUpdate(const Vec3& viewVector, const Vec3& viewPosition, float dt) {
    ASSERTMSG(s_effectLightManager, "s_effectLightManager");
    s_effectLightManager->Update(viewVector, viewPosition, dt);
}

void ModelEffectLightShutdown() {
    delete s_effectLightManager;
    s_effectLightManager = nullptr;
}

uint32_t ModelEffectLightRecordsInUse() {
    return s_effectLightManager ? s_effectLightManager->RecordsInUse() : 0;
}

uint32_t ModelEffectLightEntryCount() {
    return s_effectLightManager ? s_effectLightManager->EntryCount() : 0;
}
