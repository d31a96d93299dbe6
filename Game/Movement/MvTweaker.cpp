/*
 * Shows the tunables in a form and writes them back when a control changes. Toggle copies them
 * into members in panel units and gives the form pointers to those members; OnChange then leads to
 * Apply, which converts everything back. The form holds these pointers and `this`, so it must be
 * released before the object goes, which the destructor does through Close.
 */
#include "Game/Movement/MvTweaker.h"

#include "Engine/Frame/FrInput.h"
#include "Game/Movement/MvSteer.h"
#include "Services/Panel/PnForm.h"

#include <cmath>

namespace Movement {

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

}  // namespace

void CTweaker::Toggle() {
    if (m_form) {
        Close();
        return;
    }
    // The window layer knows no graphics window as an owner: a window of its own.
    m_form = PnFormCreate(u"Movement Tweaker", nullptr, nullptr, nullptr);
    const Tunables& t = *MovementTunables();
    m_stopDistance = t.stopDistance;
    // The tunable is a cosine, so 0.8660254 shows as 30 degrees.
    m_stopAngle = std::acos(t.stopAngleCos) / DEGREES_TO_RADIANS;
    m_rotationRate = t.maxRotationRate / DEGREES_TO_RADIANS;
    m_throttling = t.throttling ? 1 : 0;
    m_throttlingMs = static_cast<float>(t.throttlingMs);
    m_deadZone = t.gamepadDeadZone;
    // One column, so that the rows stack rather than share the panel's top.
    m_form->BeginColumn();
    m_form->AddLabel(u"Dueling mode ");
    m_form->AddSlider(u"Stop distance", 0, 200, &m_stopDistance, OnChange, this);
    m_form->AddSlider(u"Stop angle", 0, 180, &m_stopAngle, OnChange, this);
    m_form->AddLabel(u"Max rotation rate");
    m_form->AddSlider(u"Degrees/sec", 0, 3600, &m_rotationRate, OnChange, this);
    m_form->AddLabel(u"Throttling");
    m_form->AddCheckBox(u"Enabled", 0, &m_throttling, OnChange, this);
    m_form->AddSlider(u"Time (ms)", 0, 1000, &m_throttlingMs, OnChange, this);
    m_form->AddLabel(u"Gamepad");
    m_form->AddSlider(u"DeadZone", 0, 0.9f, &m_deadZone, OnChange, this);
    m_form->End();
}

void CTweaker::Close() {
    if (!m_form)
        return;
    m_form->Release();
    m_form = nullptr;
}

void CTweaker::OnChange(void* user, const char* name, int argument) {
    (void)name, (void)argument;
    static_cast<CTweaker*>(user)->Apply();
}

// Writes back all values whichever control changed, so Toggle must have loaded every member first.
void CTweaker::Apply() {
    Tunables& t = *MovementTunables();
    t.stopDistance = m_stopDistance;
    t.stopAngleCos = std::cos(m_stopAngle * DEGREES_TO_RADIANS);
    t.maxRotationRate = m_rotationRate * DEGREES_TO_RADIANS;
    t.throttling = m_throttling != 0;
    // Adding 0.5 rounds to the nearest millisecond, 119.6 to 120. Zero or less becomes 0, since
    // converting a negative float to unsigned is undefined.
    t.throttlingMs = static_cast<uint32_t>(m_throttlingMs > 0 ? m_throttlingMs + 0.5f : 0);
    // Apply runs for every control, so the frame input is told only of a real dead zone change.
    if (t.gamepadDeadZone != m_deadZone) {
        t.gamepadDeadZone = m_deadZone;
        FrameGamepadSetDeadZone(m_deadZone);
    }
}

}  // namespace Movement
