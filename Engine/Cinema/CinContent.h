#pragma once
// Content objects: one per track group of a sequence, of one of the kinds
// 0 to 14. The base binds the group's tracks to the fixed table of 49
// animated properties, evaluates them at every update, hands the triggers
// to its kind, keeps two fades and answers look-ups of the static
// properties. A kind without its own class gets the base behaviour (ready
// at once, nothing drawn or played), so a scene's timeline, properties and
// triggers still run.

#include "Engine/Cinema/CinTrack.h"

#include <vector>

namespace Cinema {

struct PropertyData;
struct TrackGroupData;
struct TriggerKeyData;
class CSequence;

constexpr uint32_t CIN_CONTENT_KINDS = 15;
constexpr uint32_t CIN_PROPERTIES = 49;
constexpr uint8_t CIN_KIND_COLOUR_FILTER = 5;
constexpr uint8_t CIN_KIND_FRAMING = 7;
constexpr uint8_t CIN_KIND_SCREEN_EFFECTS = 10;
constexpr uint8_t CIN_KIND_SCRIPT = 11;
constexpr uint8_t CIN_KIND_UI_MARKER = 13;
// The kind of a content made for an unknown kind of the file.
constexpr uint8_t CIN_KIND_INERT = 0xFF;

enum ECinPropMode : uint8_t { CIN_MODE_BOOL, CIN_MODE_CLAMP, CIN_MODE_FREE, CIN_MODE_WRAP };
enum ECinPropKind : uint8_t { CIN_CURVE, CIN_STEP, CIN_TRIGGER };

struct CinPropertyDef {
    float min;
    float max;
    float defaultValue;
    ECinPropMode mode;
    ECinPropKind kind;
};
extern const CinPropertyDef CIN_PROPERTY[CIN_PROPERTIES];

class CContent {
public:
    CContent(CSequence* sequence, const TrackGroupData& data, uint8_t kind);
    virtual ~CContent() = default;
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    uint64_t GetId() const;
    uint8_t GetKind() const { return m_kind; }
    const TrackGroupData& Data() const { return m_data; }
    CSequence* Sequence() const { return m_sequence; }

    // Binds the tracks, applies the solo rule, sets both fades to 1 and
    // runs the kind's Init.
    void InitContent(bool sequenceHasSolo);
    // Advances the fades, evaluates every bound property at time and hands
    // the triggers of [previous, time) to OnTrigger, then the kind's Update.
    void UpdateContent(float previous, float time);
    float GetValue(uint32_t id) const { return id < CIN_PROPERTIES ? m_value[id] : 0.0f; }
    // A curve or step property at any time of its track; others as now.
    float ValueAt(uint32_t id, float time) const;
    // The first static property with the id, or one of zeros.
    const PropertyData& FindStatic(uint8_t id) const;
    // The last trigger of the property's track at or before time, or null.
    const TriggerKeyData* FindTrigger(float time, uint32_t id) const;
    bool IsDisabled() const;
    bool IsSolo() const;
    float GetFade() const;
    CinRamp& OpacityFade() { return m_opacityFade; }
    CinRamp& IntensityFade() { return m_intensityFade; }

    virtual uint32_t Init() { return 1; }
    virtual void Release() {}
    virtual bool IsReady() const { return true; }
    virtual void Play() {}
    virtual void Pause() {}
    virtual void Refresh() {}
    virtual void Resume() {}
    virtual void Seek(float time) { (void)time; }
    virtual void Stop() {}
    virtual void OnTrigger(uint32_t id, const TriggerKeyData& key) {
        (void)id;
        (void)key;
    }
    virtual void Update(float previous, float time) {
        (void)previous;
        (void)time;
    }
    virtual void Render(uint32_t pass) { (void)pass; }
    // Values the sequence forwards: the number of material constants and
    // one of them, the number of permutation tokens and one of them.
    virtual uint32_t GetValue1() const { return 0; }
    virtual uint64_t GetValue2(uint32_t index) const { return (void)index, 0; }
    virtual uint32_t GetValue3() const { return 0; }
    virtual uint64_t GetValue4(uint32_t index) const { return (void)index, 0; }

protected:
    CSequence* m_sequence;
    const TrackGroupData& m_data;
    uint8_t m_kind;

private:
    void BindTracks();

    int32_t m_trackIndex[CIN_PROPERTIES];
    float m_value[CIN_PROPERTIES];
    uint32_t m_soloDisabled = 0;
    CinRamp m_opacityFade;
    CinRamp m_intensityFade;
    // The bound tracks' keys, copied out of the chunk (whose records are
    // unaligned).
    std::vector<CurveKey> m_curves[CIN_PROPERTIES];
    std::vector<FlagKey> m_steps[CIN_PROPERTIES];
    std::vector<float> m_triggerTimes[CIN_PROPERTIES];
};

// The content of a track group. A kind outside 0 to 14 is logged to the
// cinema log and gets an inert content.
CContent* CinCreateContent(CSequence* sequence, const TrackGroupData& data);

}  // namespace Cinema
