#include "Game/Movement/MvTweaker.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Gr/GrDevice.h"
#include "Game/Movement/MvSteer.h"
#include "Services/Panel/PanelForm.h"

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
    m_form = PnFormCreate(u"Movement Tweaker", GrGetActiveDevice() ? GrGetWindow() : 0);
    if (!m_form)
        return;
    const Tunables& t = *MovementTunables();
    m_stopDistance = t.stopDistance;
    m_stopAngle = std::acos(t.stopAngleCos) / DEGREES_TO_RADIANS;
    m_rotationRate = t.maxRotationRate / DEGREES_TO_RADIANS;
    m_throttling = t.throttling;
    m_throttlingMs = static_cast<float>(t.throttlingMs);
    m_deadZone = t.gamepadDeadZone;
    m_form->AddSection(u"Dueling mode ");
    m_form->AddValue(u"Stop distance", 0, 200, &m_stopDistance, OnChange, this);
    m_form->AddValue(u"Stop angle", 0, 180, &m_stopAngle, OnChange, this);
    m_form->AddSection(u"Max rotation rate");
    m_form->AddValue(u"Degrees/sec", 0, 3600, &m_rotationRate, OnChange, this);
    m_form->AddSection(u"Throttling");
    m_form->AddCheckbox(u"Enabled", &m_throttling, OnChange, this);
    m_form->AddValue(u"Time (ms)", 0, 1000, &m_throttlingMs, OnChange, this);
    m_form->AddSection(u"Gamepad");
    m_form->AddValue(u"DeadZone", 0, 0.9f, &m_deadZone, OnChange, this);
    m_form->Show();
}

void CTweaker::Close() {
    if (!m_form)
        return;
    m_form->Release();
    m_form = nullptr;
}

void CTweaker::OnChange(void* user, bool changed) {
    (void)changed;
    static_cast<CTweaker*>(user)->Apply();
}

void CTweaker::Apply() {
    Tunables& t = *MovementTunables();
    t.stopDistance = m_stopDistance;
    t.stopAngleCos = std::cos(m_stopAngle * DEGREES_TO_RADIANS);
    t.maxRotationRate = m_rotationRate * DEGREES_TO_RADIANS;
    t.throttling = m_throttling;
    t.throttlingMs = static_cast<uint32_t>(m_throttlingMs > 0 ? m_throttlingMs + 0.5f : 0);
    if (t.gamepadDeadZone != m_deadZone) {
        t.gamepadDeadZone = m_deadZone;
        FrameGamepadSetDeadZone(m_deadZone);
    }
}

}  // namespace Movement
