#pragma once
// The texts and bar parts of the agent debug floaters.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <cstdint>
#include <string>

namespace NModel {
class CModel;
}

namespace Ui::AgentDebug {

// The text with every character outside ASCII as '?' (null: empty).
std::string AdNarrowText(const wchar* text);
// An animation control's flags: " (" with the named flags, closed by ")"
// or by "?)" when unnamed bits remain; empty without flags.
std::string AdAnimationFlagsText(uint32_t flags);
// The name of the heaviest control of the model's base layer, or
// "(Not animating)".
std::string AdAnimationBaseName(const NModel::CModel* model);
// The base control's progress through its pass, in percent (0 without one).
uint32_t AdAnimationCompletion(const NModel::CModel* model);
// A line per layer and one per control of each.
std::string AdAnimationLayersText(const NModel::CModel* model);

// What the expanded animation status shows besides the layers.
struct AdAnimationStatus {
    std::string model;
    uint32_t agentId = 0;
    uint32_t charState = 0;
    uint32_t completion = 0;
    // Run, desired, current horizontal and vertical speed.
    float speeds[4] = {};
    Vec3 position = {0, 0, 0};
    Vec3 facing = {0, 0, 0};
    bool aimIk = false;
    // The running skill's namespace and name; step -1 while none runs.
    std::string skillNamespace;
    std::string skillName;
    int32_t skillStep = -1;
};
// Collapsed: the base name; expanded: the status block and the layers.
std::string AdAnimationStatusText(const std::string& baseName, const AdAnimationStatus& status,
                                  const std::string& layers, bool expanded);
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
