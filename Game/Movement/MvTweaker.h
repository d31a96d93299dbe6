#pragma once
// The "Movement Tweaker" panel: sliders and a check box over the movement
// module's tunables, shown on the graphics window.

namespace NPanelForm {
class CPanelForm;
}

namespace Movement {

class CTweaker {
public:
    ~CTweaker() { Close(); }

    // Opens the panel, or closes it when open.
    void Toggle();
    void Close();
    bool IsOpen() const { return m_form != nullptr; }
    NPanelForm::CPanelForm* Form() const { return m_form; }

private:
    static void OnChange(void* user, const char* name, int argument);
    void Apply();

    NPanelForm::CPanelForm* m_form = nullptr;
    // The panel's values in its own units: degrees, degrees per second, ms.
    float m_stopDistance = 0;
    float m_stopAngle = 0;
    float m_rotationRate = 0;
    int m_throttling = 1;
    float m_throttlingMs = 0;
    float m_deadZone = 0;
};

}  // namespace Movement
