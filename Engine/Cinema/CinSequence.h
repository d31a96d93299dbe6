#pragma once
// A sequence: one timeline of a scene with its contents (one per track
// group, in drawing order), its camera manager, a clock and a fade.

#include "Engine/Cinema/CinCameraMgr.h"
#include "Engine/Cinema/CinTrack.h"

#include <string>
#include <unordered_map>
#include <vector>

class CIGrTexture;

namespace Cinema {

class CContent;
class CScene;
struct SequenceData;

// The system time the clocks read (100 ns units); tests replace it.
uint64_t CinNow();
void CinSetTimeSourceForTest(uint64_t (*now)());

class CSequence {
public:
    CSequence() = default;
    ~CSequence();
    CSequence(const CSequence&) = delete;
    CSequence& operator=(const CSequence&) = delete;

    void Init(CScene* scene, const SequenceData* data);
    bool IsInitialized() const { return m_initialized != 0; }
    uint64_t GetName() const { return m_name; }
    const SequenceData* Data() const { return m_data; }
    CScene* Scene() const { return m_scene; }

    void Play(float startTime);
    void Pause();
    void Resume();
    void Seek(float time);
    void Stop();
    void Update();
    void Skip();
    void FadeTo(float target, float duration, bool stopWhenDone);
    float GetFade() const { return m_fade.current; }
    float GetTime() const { return static_cast<float>(m_clock.time); }
    float GetDelta() const { return static_cast<float>(m_clock.delta); }
    float GetLength() const;
    bool IsCurrent() const;
    // Running: a speed and on the scene's playing list.
    bool IsRunning() const;
    bool IsFinished() const { return GetTime() >= GetLength(); }
    // Not running with its time at 0 (paused keeps its time).
    bool IsStopped() const { return !IsRunning() && m_clock.time == 0.0; }
    bool HasScreenEffects() const { return m_hasScreenEffects != 0; }
    bool AllContentReady() const;

    CContent* FindContent(uint64_t id) const;
    uint32_t ContentCount() const { return static_cast<uint32_t>(m_contents.size()); }
    CContent* GetContent(uint32_t index) const { return index < m_contents.size() ? m_contents[index] : nullptr; }
    CCameraManager& Cameras() { return m_cameras; }
    // The content values 1 to 4 of the content at an index.
    uint32_t GetContentValue1(uint32_t trackGroupIndex) const;
    uint64_t GetContentValue2(uint32_t trackGroupIndex, uint32_t index) const;
    uint32_t GetContentValue3(uint32_t trackGroupIndex) const;
    uint64_t GetContentValue4(uint32_t trackGroupIndex, uint32_t index) const;
    // The fixed direction the sequence's models take their view-space
    // light from.
    const float* DefaultLightDir() const { return m_defaultLightDir; }
    bool HasSolo() const { return m_solo != 0; }
    void RenderPass(uint32_t pass);

private:
    // Asserts the index.
    const CContent& ContentAt(uint32_t trackGroupIndex) const;
    void DrawContent(CContent* content, uint32_t pass);
    // The environment cube while its file loads or has loaded; one that
    // failed is logged and let go.
    CIGrTexture* Environment();

    uint64_t m_name = 0;
    float m_defaultLightDir[3] = {};
    const SequenceData* m_data = nullptr;
    std::vector<CContent*> m_contents;
    std::unordered_map<uint64_t, CContent*> m_contentTable;
    CCameraManager m_cameras;
    CinClock m_clock;
    float m_rate = 1.0f;
    uint32_t m_solo = 0;
    uint32_t m_hasScreenEffects = 0;
    CScene* m_scene = nullptr;
    uint32_t m_initialized = 0;
    uint32_t m_stopWhenFaded = 0;
    CinRamp m_fade;
    std::u16string m_nameText;
    CIGrTexture* m_environment = nullptr;
    std::u16string m_environmentName;
};

}  // namespace Cinema
