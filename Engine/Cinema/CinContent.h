#pragma once
// Content objects: one per track group of a sequence, of one of the kinds
// 0 to 14. The kinds themselves are not built yet: every group becomes an
// inert content that is ready at once, evaluates nothing and draws nothing,
// so a scene's timeline, triggers and state still run.

#include "Core/Basics/Types.h"

namespace Cinema {

struct TrackGroupData;
class CSequence;

constexpr uint32_t CIN_CONTENT_KINDS = 15;
constexpr uint8_t CIN_KIND_SCREEN_EFFECTS = 10;
constexpr uint8_t CIN_KIND_SCRIPT = 11;
constexpr uint8_t CIN_KIND_UI_MARKER = 13;

class CContent {
public:
    CContent(CSequence* sequence, const TrackGroupData& data, uint8_t kind);
    virtual ~CContent() = default;
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    uint64_t GetId() const;
    // The kind this content acts as (an unknown kind of the file: inert, 0xFF).
    uint8_t GetKind() const { return m_kind; }
    const TrackGroupData& Data() const { return m_data; }
    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }

    virtual void Init() {}
    virtual bool IsReady() const { return true; }
    virtual void Play() {}
    virtual void Pause() {}
    virtual void Resume() {}
    virtual void Seek(float time) { (void)time; }
    virtual void Stop() {}
    // Evaluates the tracks at time and fires the triggers of [previous, time).
    virtual void Update(float previous, float time) {
        (void)previous;
        (void)time;
    }
    virtual void Render(uint32_t pass) { (void)pass; }

protected:
    CSequence* m_sequence;
    const TrackGroupData& m_data;
    uint8_t m_kind;
    bool m_disabled = false;
};

constexpr uint8_t CIN_KIND_INERT = 0xFF;

// The content of a track group. A kind outside 0 to 14 is logged to the
// cinema log and gets an inert content.
CContent* CinCreateContent(CSequence* sequence, const TrackGroupData& data);

}  // namespace Cinema
