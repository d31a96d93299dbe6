#pragma once
// The "Movement Tweaker" panel: sliders and a check box over the movement
// module's tunables, shown on the graphics window.

class IPanelForm;

namespace Movement {

class CTweaker {
public:
    ~CTweaker() { Close(); }

    // Opens the panel, or closes it when open.
    void Toggle();
    void Close();
    bool IsOpen() const { return m_form != nullptr; }
    IPanelForm* Form() const { return m_form; }

private:
    static void OnChange(void* user, bool changed);
    void Apply();

    IPanelForm* m_form = nullptr;
    // The panel's values in its own units: degrees, degrees per second, ms.
    float m_stopDistance = 0;
    float m_stopAngle = 0;
    float m_rotationRate = 0;
    bool m_throttling = true;
    float m_throttlingMs = 0;
    float m_deadZone = 0;
};

}  // namespace Movement
