/*
 * Works out name and health bar colours from plain values and keeps no state between calls.
 * HealthBarColors gives a bar its base and fill, SelfHealthFill animates the fill of the player's
 * own bar, NameColorOnBar picks a readable grey for a given fill, and ApplyScreenEffect recolours
 * finished colours in place. A function that returns false leaves the caller's output untouched.
 */
#include "Game/Ui/Widgets/AgentStatus/AsColors.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Game/Ui/Services/Common/Common.h"

#include <cmath>

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t NAME_COLORS[10] = {
    0xFFF0F0F0u, 0xFFFF00FFu, 0xFFFFBB66u, 0xFF2099F2u, 0xFF06D9AEu,
    0xFF50E050u, 0xFF50E050u, 0xFFE95050u, 0xFFF1E630u, 0xFFF0F0F0u,
};

constexpr uint32_t BASE_NEUTRAL = 0xFF321F00u;
constexpr uint32_t FILL_NEUTRAL = 0xFFF8B854u;
constexpr uint32_t BASE_HOSTILE = 0xFF401508u;
constexpr uint32_t FILL_HOSTILE = 0xFFBB2A17u;
constexpr uint32_t FILL_HOSTILE_DEAD = 0xFF64140Au;
constexpr uint32_t BASE_FRIENDLY = 0xFF0D2501u;
constexpr uint32_t FILL_FRIENDLY = 0xFF6AC951u;
constexpr uint32_t FILL_FRIENDLY_DEAD = 0xFF0F5A0Au;
constexpr uint32_t FILL_LIFE_FORCE = 0xFF8B9A77u;
constexpr uint32_t WARN_LOW = 0xFFE3A000u;
constexpr uint32_t WARN_CRITICAL = 0xFFE63C00u;
constexpr uint32_t NAME_LIGHT = 0xFFF0F0F0u;
constexpr uint32_t NAME_DARK = 0xFF141414u;

// Relative luminance of an opaque colour, 0 to 1.
double Luminance(uint32_t argb) {
    // Undoes the sRGB curve, because the weights below hold for linear light. Alpha plays no part.
    const auto channel = [](uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((argb >> 16) & 0xFF) + 0.7152 * channel((argb >> 8) & 0xFF) + 0.0722 * channel(argb & 0xFF);
}

}  // namespace

bool NameAttitudeColor(uint32_t attitude, uint32_t* argb) {
    if (attitude >= 10) {
        LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'attitude' (%u)", attitude);
        return false;
    }
    *argb = NAME_COLORS[attitude];
    return true;
}

uint32_t NameColorOnBar(uint32_t fill) {
    // Contrast ratios (L1 + 0.05) / (L2 + 0.05) against each grey.
    const double f = Luminance(fill) + 0.05;
    const double light = (Luminance(NAME_LIGHT) + 0.05) / f;
    const double dark = f / (Luminance(NAME_DARK) + 0.05);
    return light >= dark ? NAME_LIGHT : NAME_DARK;
}

bool HealthBarColors(uint32_t agent, bool controlled, bool self, uint32_t attitude, bool alive, bool lifeForce,
                     HealthColors* out) {
    if (agent == HEALTH_AGENT_NONE) {
        *out = {BASE_NEUTRAL, FILL_NEUTRAL};
        return true;
    }
    // Without a controlled character there is no attitude to judge by, so the bar is hostile. A
    // prop boss keeps the living fill even when alive is false.
    if (agent == HEALTH_AGENT_PROP_BOSS || !controlled) {
        *out = {BASE_HOSTILE, alive || agent == HEALTH_AGENT_PROP_BOSS ? FILL_HOSTILE : FILL_HOSTILE_DEAD};
        return true;
    }
    // Tested before the attitude, which is therefore ignored for the player's own character.
    if (self) {
        *out = {BASE_FRIENDLY, alive ? FILL_FRIENDLY : FILL_FRIENDLY_DEAD};
        return true;
    }
    switch (attitude) {
        case 0:
        case 3:
            *out = {BASE_FRIENDLY, alive ? FILL_FRIENDLY : FILL_FRIENDLY_DEAD};
            return true;
        case 1:
        case 2:
            // The life force fill needs a living agent; a dead one falls through to the dead
            // hostile fill.
            if (alive && lifeForce)
                *out = {BASE_FRIENDLY, FILL_LIFE_FORCE};
            else
                *out = {BASE_HOSTILE, alive ? FILL_HOSTILE : FILL_HOSTILE_DEAD};
            return true;
        default:
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'attitude' (%u)", attitude);
            return false;
    }
}

bool SelfHealthFill(bool alive, uint32_t healthState, float pulse, uint32_t* argb) {
    const uint32_t base = alive ? FILL_FRIENDLY : FILL_FRIENDLY_DEAD;
    uint32_t warning;
    switch (healthState) {
        case 0:
            warning = WARN_LOW;
            break;
        case 1:
            // With warning equal to base, both blends below give the base fill at any pulse.
            warning = base;
            break;
        case 2:
            warning = WARN_CRITICAL;
            break;
        default:
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable '\"\"' (%u)", healthState);
            return false;
    }
    // A quick rise and a slow fall: pulse 0.05 is halfway to the warning colour, 0.1 is its peak
    // and 0.55 is halfway back.
    if (pulse < 0.1f)
        UiColorLerp(argb, base, warning, pulse / 0.1f);
    else
        UiColorLerp(argb, warning, base, (pulse - 0.1f) / 0.9f);
    return true;
}

bool ApplyScreenEffect(uint32_t* colors, uint32_t count) {
    float saturation = 0.0f;
    uint8_t key[4] = {};
    uint8_t tint[4] = {};
    // Both queries must succeed before a colour is changed, so the colours are never half
    // converted.
    if (!PostProcGetSaturation(&saturation) || !PostProcGetColourGrade(key, tint))
        return false;
    const auto argb = [](const uint8_t c[4]) {
        // The grade's bytes are in R, G, B, A order and are packed to 0xAARRGGBB.
        return (uint32_t{c[3]} << 24) | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
    };
    const float squared = saturation * saturation;
    const uint32_t keyColor = argb(key);
    const uint32_t tintColor = argb(tint);
    for (uint32_t i = 0; i < count; ++i)
        UiColorAdjust(&colors[i], colors[i], &squared, &keyColor, &tintColor);
    return true;
}

}  // namespace Ui::AgentStatus
