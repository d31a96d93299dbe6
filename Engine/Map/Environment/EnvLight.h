#pragma once
// The environment's lights: the blended lighting record and character
// lighting of the environments at the camera become one spherical-harmonics
// light for characters and models, the sun's colour and direction for the
// sky, and the colour-balance shader constant. A developer can override the
// character lighting per zone.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/Environment/EnvAccum.h"

#include <unordered_map>

class IGrLightSh;
class CIGrScene;
namespace NPanelForm {
class CPanelForm;
}

namespace NMap::IEnv {

class CIEnvironment;

constexpr uint32_t ENV_COLOR_BALANCE_HASH = 0xBE40D849;

class CEnvLight {
public:
    CEnvLight();
    ~CEnvLight();
    CEnvLight(const CEnvLight&) = delete;
    CEnvLight& operator=(const CEnvLight&) = delete;

    void Init(const CIEnvironment& global, float time);
    void Attach(CIGrScene* scene);
    void Reset(float time);
    void AccumulateEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, float cameraZ,
                               float time, uint64_t zoneId);
    void Apply(const CIEnvironment& global, bool inWater, float time);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }

    const MapEnvLighting& Resolved() const { return m_lighting; }
    const MapEnvLightingChar& ResolvedChar() const { return m_lightingChar; }
    void GetSun(Vec3* color, Vec3* direction) const {
        *color = m_sunColor;
        *direction = m_sunDirection;
    }
    const float* ColorBalance() const { return m_balance; }
    void SetColorBalance(float a, float b, float c);
    IGrLightSh* Light() const { return m_light; }
    // Replaces the light (taking the caller's reference); for tests.
    void UseLight(IGrLightSh* light);
    const MapEnvLightingChar& Edited() const { return m_edited; }
    // The zone overrides: a new zone takes the record for both halves.
    void SetOverride(uint64_t zoneId, bool day, const MapEnvLightingChar& record);
    const MapEnvLightingChar* GetOverride(uint64_t zoneId, bool day) const;
    // The status of the zone override for this frame's zones.
    const char* Status() const;
    void SetLightingValue(uint32_t value) { m_lightingValue = value; }

    // The "Character lighting" tool panel, made once on the first request.
    void OpenToolPanel();
    NPanelForm::CPanelForm* ToolPanel() const { return m_panel; }
    // The panel's texts from this frame (the glow measure, the light's two
    // magnitudes and the override status); redrawn only when one changed
    // or when forced.
    void RefreshPanel(float glow, bool force);
    // A value control moved: the colour balance goes out at once and, when
    // stored, the edited record becomes the override of the one zone of
    // this frame, or else the default of this half of the day and the
    // override of zone 0.
    void OnPanelChange(bool store);

private:
    struct Override {
        MapEnvLightingChar day;
        MapEnvLightingChar night;
    };
    void Push(float time);

    CEnvLightingAccum m_accum;
    CEnvLightingCharAccum m_charAccum;
    float m_balance[3] = {0.5f, 0.65f, 1.0f};
    MapEnvLighting m_lighting{};
    MapEnvLightingChar m_lightingChar{};
    float m_modifier = 1;
    bool m_enabled = true;
    Vec3 m_sunColor{0, 0, 0};
    Vec3 m_sunDirection{0.707f, 0.707f, 0};
    IGrLightSh* m_light = nullptr;
    uint32_t m_frame = 0;
    TFArray<uint64_t> m_zones[2];
    float m_frameTime[2] = {};
    std::unordered_map<uint64_t, Override> m_overrides;
    MapEnvLightingChar m_edited{};
    MapEnvLightingChar m_defaultNight{};
    MapEnvLightingChar m_defaultDay{};
    uint32_t m_lightingValue = 0;
    NPanelForm::CPanelForm* m_panel = nullptr;
    static constexpr uint32_t PANEL_TEXT_CHARS = 64;
    wchar m_panelTexts[4][PANEL_TEXT_CHARS] = {};
};

}  // namespace NMap::IEnv
