/*
 * Animates a piece of cinematic content from its track data and creates the class that suits a
 * group's kind. InitContent copies the keys into arrays per property before it calls Init. From
 * then on UpdateContent advances the fades, refreshes the tracked values, fires the triggers found
 * between the previous and the current time, and ends with Update. The arrays share the property
 * table's index, and a track index of -1 marks a property without a track, which UpdateContent
 * leaves as it is.
 */
#include "Engine/Cinema/CinContent.h"

#include "Engine/Cinema/CinContentKinds.h"
#include "Engine/Cinema/CinModel.h"
#include "Engine/Cinema/CinImage.h"
#include "Engine/Cinema/CinText.h"
#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinSequence.h"

#include <algorithm>
#include <cmath>

namespace Cinema {

// The position in the table is the property id, so rows must not be moved. The columns are
// minimum, maximum, default, how a value is limited and how it is animated: row 13, CIN_PROP_FOV,
// goes from 10 to 120 with 75 as its default.
const CinPropertyDef CIN_PROPERTY[CIN_PROPERTIES] = {
    {0, 1, 1, CIN_MODE_BOOL, CIN_STEP},           {-180, 180, 0, CIN_MODE_FREE, CIN_CURVE},
    {0, 10, 1, CIN_MODE_CLAMP, CIN_CURVE},        {0, 0, 0, CIN_MODE_BOOL, CIN_TRIGGER},
    {0, 0, 0, CIN_MODE_BOOL, CIN_TRIGGER},        {0, 10, 0.25f, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 0, 0, CIN_MODE_BOOL, CIN_TRIGGER},        {0, 255, 255, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 255, 255, CIN_MODE_CLAMP, CIN_CURVE},     {0, 255, 255, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 1, 0, CIN_MODE_BOOL, CIN_STEP},           {0, 1, 0, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 10, 1, CIN_MODE_CLAMP, CIN_CURVE},        {10, 120, 75, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 1, 1, CIN_MODE_CLAMP, CIN_CURVE},         {0, 100, 50, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 100, 100, CIN_MODE_CLAMP, CIN_CURVE},     {0, 255, 127, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 255, 127, CIN_MODE_CLAMP, CIN_CURVE},     {0, 255, 127, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 1, 0, CIN_MODE_CLAMP, CIN_CURVE},         {0.9f, 1.1f, 1, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 100, 100, CIN_MODE_CLAMP, CIN_CURVE},     {0, 1, 0, CIN_MODE_BOOL, CIN_STEP},
    {0, 0, 0, CIN_MODE_FREE, CIN_CURVE},          {0, 0, 0, CIN_MODE_FREE, CIN_CURVE},
    {0, 0, 0, CIN_MODE_FREE, CIN_CURVE},          {-85, 85, 0, CIN_MODE_CLAMP, CIN_CURVE},
    {-180, 180, 0, CIN_MODE_WRAP, CIN_CURVE},     {-180, 180, 0, CIN_MODE_WRAP, CIN_CURVE},
    {0.001f, 100, 1, CIN_MODE_CLAMP, CIN_CURVE},  {0.001f, 100, 1, CIN_MODE_CLAMP, CIN_CURVE},
    {0.001f, 100, 1, CIN_MODE_CLAMP, CIN_CURVE},  {0.001f, 100, 1, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 0, 0, CIN_MODE_BOOL, CIN_TRIGGER},        {0, 1, 1, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 255, 255, CIN_MODE_CLAMP, CIN_CURVE},     {0, 255, 255, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 255, 255, CIN_MODE_CLAMP, CIN_CURVE},     {0, 0, 0, CIN_MODE_BOOL, CIN_TRIGGER},
    {-10, 10, 0, CIN_MODE_CLAMP, CIN_CURVE},      {-10, 10, 0, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 0, 0, CIN_MODE_FREE, CIN_CURVE},          {0.01f, 100, 1, CIN_MODE_CLAMP, CIN_CURVE},
    {0.01f, 100, 1, CIN_MODE_CLAMP, CIN_CURVE},   {0, 1, 0, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 1, 0, CIN_MODE_CLAMP, CIN_CURVE},         {0, 1, 1, CIN_MODE_CLAMP, CIN_CURVE},
    {0, 1, 0, CIN_MODE_BOOL, CIN_STEP},
};

namespace {

// Has static lifetime because FindStatic returns a reference to it.
const PropertyData ZERO_PROPERTY = {0, nullptr, 0};

// Into [min, max] by whole turns of (max - min); the count of turns is
// worked out at once, so that no value of the file loops for long.
float Wrap(float v, float min, float max) {
    const float range = max - min;
    // The negated test also catches a NaN range; an infinite value would turn into NaN in the
    // arithmetic below.
    if (!(range > 0) || !std::isfinite(v))
        return v;
    // Both ends belong to the range, so 180 stays 180. In -180 to 180, a value of 190 is brought
    // back one turn to -170, and 540 becomes 180.
    if (v > max)
        v -= range * std::ceil((v - max) / range);
    else if (v < min)
        v += range * std::ceil((min - v) / range);
    return v;
}

}  // namespace

CContent::CContent(CSequence* sequence, const TrackGroupData& data, uint8_t kind)
    : m_sequence(sequence), m_data(data), m_kind(kind) {
    for (uint32_t id = 0; id < CIN_PROPERTIES; ++id) {
        m_trackIndex[id] = -1;
        m_value[id] = CIN_PROPERTY[id].defaultValue;
    }
}

uint64_t CContent::GetId() const {
    return m_data.name;
}

// Fills the key arrays by appending, so it has to run once per content: a second run would store
// the keys twice.
void CContent::BindTracks() {
    const PackArray<TrackData>& tracks = m_data.track;
    for (uint32_t id = 0; id < CIN_PROPERTIES; ++id) {
        m_trackIndex[id] = -1;
        m_value[id] = CIN_PROPERTY[id].defaultValue;
        // The first track of a type wins, because the search stops there; a type outside the
        // property table matches no id and is ignored.
        for (uint32_t t = 0; t < tracks.count; ++t) {
            const TrackData& track = tracks.data[t];
            if (track.type != id)
                continue;
            m_trackIndex[id] = static_cast<int32_t>(t);
            for (uint32_t k = 0; k < track.curveKey.count; ++k) {
                const CurveKeyData& key = track.curveKey.data[k];
                m_curves[id].push_back({key.time, key.value, key.inTangent, key.outTangent});
            }
            for (uint32_t k = 0; k < track.flagKey.count; ++k)
                m_steps[id].push_back({track.flagKey.data[k].time, track.flagKey.data[k].value});
            for (uint32_t k = 0; k < track.triggerKey.count; ++k)
                m_triggerTimes[id].push_back(track.triggerKey.data[k].time);
            m_value[id] = CinEvalCurve(m_curves[id].data(), static_cast<uint32_t>(m_curves[id].size()), 0.0f,
                                       CIN_PROPERTY[id].defaultValue);
            break;
        }
    }
}

void CContent::InitContent(bool sequenceHasSolo) {
    BindTracks();
    // A solo content in the sequence switches off those that are not solo; IsDisabled combines
    // this with the group's own flag.
    m_soloDisabled = sequenceHasSolo && !IsSolo();
    m_opacityFade.Set(1.0f, 0.0f);
    m_intensityFade.Set(1.0f, 0.0f);
    Init();
}

void CContent::UpdateContent(float previous, float time) {
    const float dt = m_sequence ? m_sequence->GetDelta() : time - previous;
    m_opacityFade.Advance(dt);
    m_intensityFade.Advance(dt);
    // Ids are handled in ascending order, so a trigger handler sees fresh values for lower ids and
    // the last update's values for higher ones: a trigger of id 3 fires before the curve of id 5
    // is refreshed.
    for (uint32_t id = 0; id < CIN_PROPERTIES; ++id) {
        if (m_trackIndex[id] < 0)
            continue;
        const CinPropertyDef& def = CIN_PROPERTY[id];
        switch (def.kind) {
        case CIN_CURVE:
        case CIN_STEP:
            m_value[id] = ValueAt(id, time);
            break;
        case CIN_TRIGGER: {
            const std::vector<float>& times = m_triggerTimes[id];
            uint32_t first = 0;
            // The times were copied from triggerKey in the same order, so an index found in one is
            // valid in the other.
            const uint32_t count =
                CinFindTriggers(times.data(), static_cast<uint32_t>(times.size()), previous, time, &first);
            const TrackData& track = m_data.track.data[m_trackIndex[id]];
            for (uint32_t k = first; k < first + count; ++k)
                OnTrigger(id, track.triggerKey.data[k]);
            break;
        }
        }
    }
    Update(previous, time);
}

float CContent::ValueAt(uint32_t id, float time) const {
    if (id >= CIN_PROPERTIES)
        return 0.0f;
    const CinPropertyDef& def = CIN_PROPERTY[id];
    if (m_trackIndex[id] < 0 || def.kind == CIN_TRIGGER)
        return m_value[id];
    if (def.kind == CIN_STEP)
        return CinEvalStep(m_steps[id].data(), static_cast<uint32_t>(m_steps[id].size()), time, def.defaultValue);
    float v = CinEvalCurve(m_curves[id].data(), static_cast<uint32_t>(m_curves[id].size()), time, def.defaultValue);
    // Curve values are brought into the property's range after evaluation, so a field of view of
    // 130 comes out as 120 and a yaw of 190 as -170.
    if (def.mode == CIN_MODE_CLAMP)
        v = std::clamp(v, def.min, def.max);
    else if (def.mode == CIN_MODE_WRAP)
        v = Wrap(v, def.min, def.max);
    else if (def.mode == CIN_MODE_BOOL)
        v = v != 0.0f ? 1.0f : 0.0f;
    return v;
}

// The first entry of the type wins, and a missing one still yields a valid reference, so callers
// need no null check.
const PropertyData& CContent::FindStatic(uint8_t id) const {
    for (uint32_t i = 0; i < m_data.prop.count; ++i)
        if (m_data.prop.data[i].type == id)
            return m_data.prop.data[i];
    return ZERO_PROPERTY;
}

// Finds the last trigger key at or before the time: with keys at 1, 2 and 5, time 3 gives the key
// at 2 and time 0.5 gives null. The loop stops at the first later key, so it relies on ascending
// times.
const TriggerKeyData* CContent::FindTrigger(float time, uint32_t id) const {
    if (id >= CIN_PROPERTIES || m_trackIndex[id] < 0)
        return nullptr;
    const std::vector<float>& times = m_triggerTimes[id];
    const TriggerKeyData* found = nullptr;
    for (uint32_t k = 0; k < times.size() && times[k] <= time; ++k)
        found = &m_data.track.data[m_trackIndex[id]].triggerKey.data[k];
    return found;
}

bool CContent::IsDisabled() const {
    return (m_data.flags & CIN_GROUP_DISABLED) || m_soloDisabled;
}

bool CContent::IsSolo() const {
    return (m_data.flags & CIN_GROUP_SOLO) != 0;
}

// The two fades multiply: 0.5 on the content and 0.5 on the sequence give 0.25.
float CContent::GetFade() const {
    return m_opacityFade.current * (m_sequence ? m_sequence->GetFade() : 1.0f);
}

// Returns a newly allocated object that the caller has to take over. A kind beyond the known range
// is logged and still gets an inert object, so the result is not null.
CContent* CinCreateContent(CSequence* sequence, const TrackGroupData& data) {
    if (data.type >= CIN_CONTENT_KINDS) {
        CinemaLog(3, "Unknown cinema content group! (kind %u of content %llx)", data.type,
                  static_cast<unsigned long long>(data.name));
        return new CContent(sequence, data, CIN_KIND_INERT);
    }
    switch (data.type) {
    case 0:
    case 6:
        return new CLightContent(sequence, data, data.type);
    case 1:
        return new CAudioContent(sequence, data, data.type);
    case 2:
    case 4:
        return new CCameraContent(sequence, data, data.type);
    case 3:
        return new CCameraSelector(sequence, data, data.type);
    case CIN_KIND_COLOUR_FILTER:
        return new CColourFilter(sequence, data, data.type);
    case CIN_KIND_FRAMING:
        return new CFramingContent(sequence, data, data.type);
    case CIN_KIND_SCREEN_EFFECTS:
        return new CScreenEffects(sequence, data, data.type);
    case CIN_KIND_SCRIPT:
        return new CScriptContent(sequence, data, data.type);
    case CIN_KIND_IMAGE:
        return new CImage(sequence, data, data.type);
    case CIN_KIND_TEXT:
        return new CText(sequence, data, data.type);
    case CIN_KIND_MODEL:
        return new CModelContent(sequence, data, data.type);
    // Kinds within the range but without a class of their own get the plain base, which still
    // animates its properties.
    default:
        return new CContent(sequence, data, data.type);
    }
}

}  // namespace Cinema
