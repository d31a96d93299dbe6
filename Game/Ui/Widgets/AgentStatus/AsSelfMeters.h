#pragma once
// The controlled character's health orb and endurance bar: meters of the
// combat tracker's ratios with a warning pulse while the ratio is low (a
// triangle wave whose rate rises as the ratio falls), and on the orb the
// current health as a number, a red trail of health just lost and a yellow
// flash while the damage edges of the animation controller glow.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/UiServiceLife.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

// A meter's pulse: thresholds L and H, rates at them (per second) and the
// colours (0xAARRGGBB) at L and below and at H and above.
struct MeterPulse {
    float low;
    float high;
    float rateLow;
    float rateHigh;
    uint32_t colorLow;
    uint32_t colorHigh;
};
constexpr MeterPulse HEALTH_PULSE = {0.33f, 0.68f, 1.0f, 0.5f, 0xFFFFFFFFu, 0xFFA6A4A3u};
constexpr MeterPulse ENDURANCE_PULSE = {0.20f, 0.20f, 1.0f, 1.0f, 0xFFFBF9F9u, 0xFFFBF9F9u};

// One frame of the pulse for ratio r: it runs while r <= H and finishes its
// cycle (then rests at 0) above H.
void MeterPulseStep(const MeterPulse& pulse, float* phase, float dt, float r);
// Cycles per second while r <= H.
float MeterPulseRate(const MeterPulse& pulse, float r);
// 255 x the triangle wave of the phase.
uint32_t MeterPulseAlpha(float phase);
// The pulse colour with the pulse alpha.
uint32_t MeterPulseColor(const MeterPulse& pulse, float phase, float r);

namespace Ui::AgentStatus {

constexpr uint32_t SELF_HEALTH_ANCHOR = 23;
constexpr uint32_t SELF_ENDURANCE_ANCHOR = 24;

// What both meters share: their place among the combat tracker's
// listeners (taken at construction) and their pulse.
class CSelfMeter : public Ui::ICombatTrackerNotify {
public:
    float GetPulsePhase() const { return m_pulsePhase; }
    void OnTrackerShutdown() override;

protected:
    CSelfMeter();
    ~CSelfMeter() = default;
    void LeaveTracker();

    uint32_t m_combatTrackerIsRegistered = 0;
    float m_pulsePhase = 0.0f;
    float m_ratio = 0.0f;
};

class CSelfHealthFrame final : public TCtlInstance<CSelfHealthFrame>, public CSelfMeter {
public:
    CSelfHealthFrame() = default;
    CSelfHealthFrame(const CSelfHealthFrame&) = delete;
    CSelfHealthFrame& operator=(const CSelfHealthFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnHealthStateChanged(Agent::IAgent* const* agent, const uint32_t* state) override;

private:
    void Update(float dt);
    void BuildContent(const FrameBuildContentRec& rec);
};

class CSelfEnduranceFrame final : public TCtlInstance<CSelfEnduranceFrame>, public CSelfMeter {
public:
    CSelfEnduranceFrame() = default;
    CSelfEnduranceFrame(const CSelfEnduranceFrame&) = delete;
    CSelfEnduranceFrame& operator=(const CSelfEnduranceFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void BuildContent(const FrameBuildContentRec& rec);
};

}  // namespace Ui::AgentStatus
