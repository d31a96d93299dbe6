#pragma once
// The small content kinds that feed the camera manager, the lights, the
// screen and the post-processing, or act on their own scene from triggers.
// Images and texts have their own headers; models keep the base behaviour
// for now.

#include "Engine/Cinema/CinCameraMgr.h"
#include "Engine/Cinema/CinContent.h"

namespace Audio {
class IScript;
}

namespace Cinema {

// Cameras (kind 2) and camera targets (kind 4): their properties are read
// by the sequence's camera manager; targets have their own list.
class CCameraContent final : public CContent, public ICameraSource {
public:
    CCameraContent(CSequence* sequence, const TrackGroupData& data, uint8_t kind) : CContent(sequence, data, kind) {}
    uint32_t Init() override;
    void Release() override;
    uint64_t GetId() const override { return CContent::GetId(); }
    bool IsSolo() const override { return CContent::IsSolo(); }
    bool IsDisabled() const override { return CContent::IsDisabled(); }
    float GetValue(uint32_t property) const override { return CContent::GetValue(property); }

private:
    bool m_registered = false;
};

// Kind 1: drives one audio script named by static 5.
class CAudioContent final : public CContent {
public:
    using CContent::CContent;
    ~CAudioContent() override { Release(); }
    uint32_t Init() override;
    void Release() override;
    bool IsReady() const override;
    void Play() override;
    void Pause() override;
    void Refresh() override;
    void Resume() override;
    void Stop() override { Release(); }
    void OnTrigger(uint32_t id, const TriggerKeyData& key) override;

private:
    void Create();
    Audio::IScript* m_script = nullptr;
};

// Kind 3: selects cameras from the triggers of property 6.
class CCameraSelector final : public CContent {
public:
    using CContent::CContent;
    void OnTrigger(uint32_t id, const TriggerKeyData& key) override;
    void Seek(float time) override;
    void Refresh() override;
};

// Kinds 0 (ambient) and 6 (directional): the light values of the present
// time, for the model contents.
class CLightContent final : public CContent {
public:
    using CContent::CContent;
    void Update(float previous, float time) override;
    const uint8_t* Colour() const { return m_colour; }
    float Intensity() const { return m_intensity; }
    // Ambient: the extra value; directional: elevation and azimuth (radians).
    float Extra() const { return m_extra; }
    float Elevation() const { return m_elevation; }
    float Azimuth() const { return m_azimuth; }

private:
    uint8_t m_colour[3] = {255, 255, 255};
    float m_intensity = 0.0f;
    float m_extra = 0.0f;
    float m_elevation = 0.0f;
    float m_azimuth = 0.0f;
};

// Kind 11: runs scripts, seeks, plays, pauses and stops sequences of its
// scene from the triggers of property 34.
class CScriptContent final : public CContent {
public:
    using CContent::CContent;
    ~CScriptContent() override { Release(); }
    void OnTrigger(uint32_t id, const TriggerKeyData& key) override;
    // Counts down a wait for a text's voice and resumes the waited sequence.
    void Update(float previous, float time) override;
    void Seek(float time) override;
    void Release() override;

private:
    void EndWait();

    uint32_t m_waitState = 0;
    uint64_t m_waitSequence = 0;
    float m_waitTime = 0.0f;
    float m_delay = 0.0f;
    uint32_t m_waitForEnd = 0;
    Audio::IScript* m_waitVoice = nullptr;
};

// Kind 5: a coloured rectangle over the whole picture, blended by its
// opacity, or multiplying the picture (static 6).
class CColourFilter final : public CContent {
public:
    using CContent::CContent;
    uint32_t Init() override;
    void Render(uint32_t pass) override;

private:
    bool m_modulate = false;
};

// Kind 7: the letterbox of the picture, its mode and bar colour.
class CFramingContent final : public CContent {
public:
    using CContent::CContent;
    ~CFramingContent() override { Release(); }
    uint32_t Init() override;
    void Release() override;
    void Render(uint32_t pass) override;
    uint32_t Mode() const { return m_mode; }

private:
    uint32_t m_mode = 0;
    bool m_override = false;
    bool m_colour = false;
    bool m_initialized = false;
};

// Kind 10: the cinematic view switch and the post-processing parameters of
// the picture.
class CScreenEffects final : public CContent {
public:
    using CContent::CContent;
    uint32_t Init() override;
    void Release() override;
    void Update(float previous, float time) override;
    // Overriding screen-effects contents that exist in the process.
    static uint32_t Overrides();

private:
    float m_phase = 0.0f;
    bool m_override = false;
    bool m_effectOn = false;
    bool m_remembered[3] = {};
    bool m_initialized = false;
};

}  // namespace Cinema
