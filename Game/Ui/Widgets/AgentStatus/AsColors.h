#pragma once
// The colours the agent floaters give a name and a health bar.

#include <cstdint>

namespace Ui::AgentStatus {

// The name classification colour (0 to 9) as 0xAARRGGBB; false (logged)
// for another value.
bool NameAttitudeColor(uint32_t attitude, uint32_t* argb);

// A health bar's agent, as its colours depend on it.
enum EHealthAgent : uint32_t {
    HEALTH_AGENT_NONE = 0,        // no agent, or a gadget that is no prop boss
    HEALTH_AGENT_PROP_BOSS = 1,
    HEALTH_AGENT_CHARACTER = 2,
};

struct HealthColors {
    uint32_t base;
    uint32_t fill;
};
// The bar colours; for a character, controlled says whether there is a
// controlled character, self whether it is that one (then fill is the self
// colour of SelfHealthFill), attitude its attitude toward it (0 to 3; false,
// logged, for another) and lifeForce its profession state 5.
bool HealthBarColors(uint32_t agent, bool controlled, bool self, uint32_t attitude, bool alive, bool lifeForce,
                     HealthColors* out);
// The colour of a name drawn over a bar of that fill: a light or a dark
// grey, whichever stands out more from the fill.
uint32_t NameColorOnBar(uint32_t fill);
// The controlled character's own fill: its base fill flashing toward the
// warning colour of the health state (0 low, 1 none, 2 critical) with the
// pulse p; false (logged) for another state.
bool SelfHealthFill(bool alive, uint32_t healthState, float pulse, uint32_t* argb);

// While the post-processing screen effect is on, its colour transform
// (saturation squared, then its tint) applied to each colour; false and the
// colours unchanged while it is off.
bool ApplyScreenEffect(uint32_t* colors, uint32_t count);

}  // namespace Ui::AgentStatus
