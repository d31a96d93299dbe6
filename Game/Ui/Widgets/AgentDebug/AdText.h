#pragma once
// The texts and bar parts of the agent debug floaters.

#include <cstdint>
#include <string>

namespace Ui::AgentDebug {

// An animation control's flags: " (" with the named flags, closed by ")"
// or by "?)" when unnamed bits remain; empty without flags.
std::string AdAnimationFlagsText(uint32_t flags);
// " Attitude: Friendly" and the others for attitudes 0 to 3; empty else.
const char* AdAttitudeText(uint32_t attitude);
// The AI status: the distance, and expanded the hate (0x80000000: none).
std::string AdAiStatusText(float distance, uint32_t hate, bool expanded);
std::string AdSelectionScoreText(float score);
// The gadget line: the token's text and the attitude; empty for token 0.
std::string AdGadgetInfoText(uint64_t token, uint32_t attitude);

// The parts of a debug health bar, as fractions of its width from the
// left: current, trail (lost or gained health) and missing.
struct AdHealthParts {
    float current;
    float trail;
    float missing;
    bool lost;
};
// max and current are the meter's, displayed the spring's value and target
// its target; a trail below minTrail is not drawn.
AdHealthParts AdHealthBarParts(float max, float current, float displayed, float target, float minTrail);

}  // namespace Ui::AgentDebug
