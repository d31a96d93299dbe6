/*
 * Blends the lighting of the environments around the camera into one set of directional lights and
 * writes it to a light object and a shader constant. A frame runs Reset, then
 * AccumulateEnvironment for each contributing environment, then Apply, which fills missing weight
 * from the global environment, resolves the sums and calls Push. Two zone lists and two times are
 * kept, for this frame and the one before, so that Push can tell when the edited character record
 * must be reloaded. The tool panel changes the colour balance and stores character lighting
 * overrides by zone, which later accumulation picks up.
 */
#include "Engine/Map/Environment/EnvLight.h"

#include "Engine/Map/Environment/EnvDevice.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Map/Environment/Environment.h"
#include "Core/Basics/Str.h"
#include "Services/Panel/PnCtlEdit.h"
#include "Services/Panel/PnForm.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace NMap::IEnv {

namespace {

const float PRESET_LOW[3] = {0.5f, 0.65f, 1.0f};
const float PRESET_HIGH[3] = {0.62f, 0.76f, 1.0f};

// Exact comparison is enough, because a preset balance is copied from these tables unchanged.
bool Equal3(const float* a, const float* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

}  // namespace

CEnvLight::CEnvLight() {
    MapEnvLightingDefault(&m_lighting);
    MapEnvLightingCharDefault(&m_lightingChar);
    m_edited = m_defaultDay = m_defaultNight = m_lightingChar;
    m_zones[0].SetGrowStep(32);
    m_zones[1].SetGrowStep(32);
    m_light = GrLightShCreate();
}

CEnvLight::~CEnvLight() {
    if (m_panel)
        m_panel->Release();
    if (m_light)
        m_light->Release();
}

// Takes over the caller's reference: nothing is added here, and the destructor releases it. With
// null, Push does nothing.
void CEnvLight::UseLight(IGrLightSh* light) {
    if (m_light)
        m_light->Release();
    m_light = light;
}

void CEnvLight::Init(const CIEnvironment& global, float time) {
    global.GetLighting(MAP_ENV_GROUP_DAY, &m_lighting);
    m_lightingChar = global.GetLightingChar(time > 0.5f ? 0 : 1);
    m_edited = m_lightingChar;
    m_defaultNight = global.GetLightingChar(1);
    m_defaultDay = global.GetLightingChar(0);
}

void CEnvLight::Attach(CIGrScene* scene) {
    if (m_light)
        m_light->SetScene(scene);
}

// Must come before the frame's first AccumulateEnvironment. Flipping the index leaves the last
// frame's zones and time in the other slot for Push to compare with.
void CEnvLight::Reset(float time) {
    m_accum.Reset();
    m_charAccum.Reset();
    m_frame ^= 1;
    m_zones[m_frame].SetCount(0);
    m_frameTime[m_frame] = time;
}

void CEnvLight::AccumulateEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                      float cameraZ, float time, uint64_t zoneId) {
    const bool inWater = cameraZ > 0;
    MapEnvLighting record;
    env.EvaluateLighting(global, inWater, time, &record);
    // The night modifier counts only under water: a byte of 51 gives 51 / 255 = 0.2, and above
    // water it is 1.
    m_accum.Accumulate(record, inWater ? env.GetNightMod(NIGHT_WATER_MOD_LIGHTING_DATA) / 255.0f : 1.0f, weight);
    const bool day = time > 0.5f;
    const MapEnvLightingChar* picked = nullptr;
    if (env.Has(MAP_ENV_DATA_LIGHTING_CHAR))
        picked = &env.GetLightingChar(day ? 0 : 1);
    // An override wins over the environment's own record and also applies where the environment
    // has none. With neither, nothing is added and Apply fills in the day or night default.
    if (const MapEnvLightingChar* over = GetOverride(zoneId, day))
        picked = over;
    m_zones[m_frame].Add(zoneId);
    if (picked)
        m_charAccum.Accumulate(*picked, weight);
}

void CEnvLight::Apply(const CIEnvironment& global, bool inWater, float time) {
    // If the environments add up to 0.7, the global one is added with the remaining 0.3.
    if (m_accum.TotalWeight() < 1.0f) {
        MapEnvLighting fill;
        global.EvaluateLighting(global, inWater, time, &fill);
        m_accum.Accumulate(fill, inWater ? global.GetNightMod(NIGHT_WATER_MOD_LIGHTING_DATA) / 255.0f : 1.0f,
                           1.0f - m_accum.TotalWeight());
    }
    m_accum.Resolve(&m_lighting, &m_modifier);
    m_charAccum.ResolveWithFill(time > 0.5f ? m_defaultDay : m_defaultNight, &m_lightingChar);
    if (inWater && time < 1.0f) {
        // Fades the modifier out towards time 1: with a modifier of 0.5, k is 0.5 at time 0, 0.75
        // at time 0.5 and would be 1 at time 1.
        const float k = (1.0f - time) * (m_modifier - 1.0f) + 1.0f;
        for (float& intensity : m_lighting.intensities)
            intensity *= k;
    }
    Push(time);
}

// Enabling sends the last resolved lighting at once instead of waiting for the next Apply. The
// flag has to be set first, because Push returns early without it.
void CEnvLight::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled)
        Push(m_frameTime[m_frame]);
    else if (m_light)
        m_light->Clear();
}

void CEnvLight::SetColorBalance(float a, float b, float c) {
    m_balance[0] = a;
    m_balance[1] = b;
    m_balance[2] = c;
    const float value[4] = {a, b, c, 0};
    EnvDevice()->SetShaderConstant(ENV_COLOR_BALANCE_HASH, value);
}

void CEnvLight::SetOverride(uint64_t zoneId, bool day, const MapEnvLightingChar& record) {
    auto found = m_overrides.find(zoneId);
    if (found == m_overrides.end()) {
        // The first record for a zone fills both halves, so a night lookup after a day-only edit
        // finds that same record. Later calls change only the half asked for.
        m_overrides.emplace(zoneId, Override{record, record});
        return;
    }
    (day ? found->second.day : found->second.night) = record;
}

const MapEnvLightingChar* CEnvLight::GetOverride(uint64_t zoneId, bool day) const {
    auto found = m_overrides.find(zoneId);
    if (found == m_overrides.end())
        return nullptr;
    return day ? &found->second.day : &found->second.night;
}

const char* CEnvLight::Status() const {
    const TFArray<uint64_t>& zones = m_zones[m_frame];
    if (!zones.Count())
        return "Disabled (no active zone, can't enable)";
    if (zones.Count() > 1)
        return "Disabled (multiple zones active, can't enable)";
    if (m_overrides.count(zones[0]))
        return "Enabled";
    return "Disabled (drag sliders to enable zone override)";
}

void CEnvLight::Push(float time) {
    if (!m_enabled || !m_light)
        return;
    const bool day = time > 0.5f;
    const TFArray<uint64_t>& zones = m_zones[m_frame];
    const TFArray<uint64_t>& previous = m_zones[m_frame ^ 1];
    // The edited record is reloaded only when the time or the zone list, order included, differs
    // between the two frames. Otherwise it keeps its values.
    bool changed = m_frameTime[0] != m_frameTime[1] || zones.Count() != previous.Count();
    for (uint32_t i = 0; !changed && i < zones.Count(); ++i)
        changed = zones[i] != previous[i];
    if (changed) {
        const MapEnvLightingChar* over = zones.Count() == 1 ? GetOverride(zones[0], day) : nullptr;
        m_edited = over ? *over : (day ? m_defaultDay : m_defaultNight);
    }
    // Only a balance that is one of the presets follows the sun: an elevation of 49 picks the low
    // one, 50 the high one. A balance set by hand is left alone.
    if (Equal3(m_balance, PRESET_LOW) || Equal3(m_balance, PRESET_HIGH)) {
        const float* preset = m_lighting.elevations[0] < 50.0f ? PRESET_LOW : PRESET_HIGH;
        for (int i = 0; i < 3; ++i)
            m_balance[i] = preset[i];
    }
    const float balance[4] = {m_balance[0], m_balance[1], m_balance[2], 0};
    EnvDevice()->SetShaderConstant(ENV_COLOR_BALANCE_HASH, balance);
    // Lights are added one by one below, so without this they would pile up with each push.
    m_light->Clear();
    const MapEnvLightingChar& lc = m_lightingChar;
    for (uint32_t i = 0; i < MAP_ENV_LIGHTS; ++i) {
        if (!m_lighting.present[i])
            continue;
        float d[3];
        MapEnvLightDirection(m_lighting.azimuths[i], m_lighting.elevations[i], d);
        Vec3 c{m_lighting.colors[i][0], m_lighting.colors[i][1], m_lighting.colors[i][2]};
        if (lc.enabled) {
            // The weights add up to 1, so greys keep their value. Pure red at saturation 0.5 has
            // grey 0.2125 and becomes about 0.606, 0.106, 0.106.
            const float grey = 0.2125f * c.x + 0.7154f * c.y + 0.0721f * c.z;
            c = Vec3{grey + (c.x - grey) * lc.saturation, grey + (c.y - grey) * lc.saturation,
                     grey + (c.z - grey) * lc.saturation};
        }
        const float scale = lc.enabled ? (i == 0 ? lc.sunScale : lc.ambScale) : 1.0f;
        const float intensity = m_lighting.intensities[i];
        m_light->AddDirectional(Vec3{-d[0], -d[1], -d[2]}, c, intensity * scale);
        // Lights other than the first get a second one from the opposite side. It scales the raw
        // intensity, not the one already scaled by ambScale: intensity 2 with ambFill 0.25 gives
        // 0.5.
        if (i > 0 && lc.enabled)
            m_light->AddDirectional(Vec3{d[0], d[1], d[2]}, c, intensity * lc.ambFill);
        if (i == 0) {
            // The sun colour is kept without the saturation and scale of the character record.
            m_sunColor = Vec3{m_lighting.colors[0][0] * intensity, m_lighting.colors[0][1] * intensity,
                              m_lighting.colors[0][2] * intensity};
            m_sunDirection = Vec3{d[0], d[1], d[2]};
        }
    }
    m_light->SetExtra(m_lighting.shadowInfluence);
    if (lc.enabled)
        m_light->AddDominant(m_sunDirection, lc.sunFill);
}

//----------------------------------------------------------------------------
// The tool panel.

namespace {

const wchar ENV_PANEL_TEXTS[] = u"charLighting";

void PanelChanged(void* user, const char* name, int argument) {
    (void)name;
    // 0 while a slider is dragged, 1 when it is let go or a value typed.
    static_cast<CEnvLight*>(user)->OnPanelChange(argument != 0);
}

}  // namespace

// The panel gets pointers to m_balance and to this object, so the object must stay in place while
// the panel lives. The destructor releases it.
void CEnvLight::OpenToolPanel() {
    if (m_panel)
        return;
    // The window layer knows no graphics window as an owner: a window of its own.
    m_panel = PnFormCreate(u"Character lighting", nullptr, nullptr, nullptr);
    // One column, so that the rows stack rather than share the panel's top.
    m_panel->BeginColumn();
    m_panel->AddLabel(u"Curves");
    m_panel->AddSlider(u"A", 0, 1, &m_balance[0], PanelChanged, this);
    m_panel->AddSlider(u"B", 0, 1, &m_balance[1], PanelChanged, this);
    m_panel->AddSlider(u"C", 0, 1, &m_balance[2], PanelChanged, this);
    for (wchar* text : m_panelTexts)
        m_panel->AddEdit(ENV_PANEL_TEXTS, PANEL_TEXT_CHARS, text, NPanel::PANEL_EDIT_READ_ONLY, nullptr, nullptr);
    m_panel->End();
    RefreshPanel(0, true);
}

// Dragging only updates the shader constant. On release the edited record becomes the override of
// the single active zone. With no zone or several, it replaces the day or night default and is
// stored under zone id 0.
void CEnvLight::OnPanelChange(bool store) {
    SetColorBalance(m_balance[0], m_balance[1], m_balance[2]);
    if (!store)
        return;
    const bool day = m_frameTime[m_frame] > 0.5f;
    const TFArray<uint64_t>& zones = m_zones[m_frame];
    if (zones.Count() == 1) {
        SetOverride(zones[0], day, m_edited);
    } else {
        (day ? m_defaultDay : m_defaultNight) = m_edited;
        SetOverride(0, day, m_edited);
    }
    RefreshPanel(0, false);
}

void CEnvLight::RefreshPanel(float glow, bool force) {
    if (!m_panel)
        return;
    char numbers[4][PANEL_TEXT_CHARS];
    snprintf(numbers[0], sizeof(numbers[0]), "%f", glow);
    snprintf(numbers[1], sizeof(numbers[1]), "%f", m_light ? m_light->GetIntensity(0) : 0.0f);
    snprintf(numbers[2], sizeof(numbers[2]), "%f", m_light ? m_light->GetIntensity(1) : 0.0f);
    snprintf(numbers[3], sizeof(numbers[3]), "%s", Status());
    bool changed = false;
    for (uint32_t i = 0; i < 4; ++i) {
        wchar text[PANEL_TEXT_CHARS];
        StrCopyFromAscii(text, numbers[i], PANEL_TEXT_CHARS);
        // The panel is redrawn only when a text differs, so a change too small for the six
        // decimals of %f costs no refresh.
        if (StrCmp(text, m_panelTexts[i]) != 0) {
            StrCopy(m_panelTexts[i], text, PANEL_TEXT_CHARS);
            changed = true;
        }
    }
    if (changed || force)
        m_panel->Refresh();
}

}  // namespace NMap::IEnv
