/*
 * Turns animation, AI, gadget and health values into the strings and bar fractions of a debug
 * display. Nothing is kept between calls: each function builds its result from its arguments
 * alone. The base name and the completion both pick their control through BaseControl, so for the
 * same model state they describe the same control. AdAnimationStatusText reads no model itself; it
 * joins a base name, a filled status record and a layers text that its caller has already
 * gathered.
 */
#include "Game/Ui/Widgets/AgentDebug/AdText.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace Ui::AgentDebug {

namespace {

// Compared as unsigned before the hate is cast to a signed number; after the cast it would print
// as -2147483648.
constexpr uint32_t HATE_NONE = 0x80000000u;

struct NamedFlag {
    uint32_t bit;
    const char* name;
};
// The table's order is the order of the output, not the bits' order: flags 1 and 4 together print
// the entry for 4 first.
constexpr NamedFlag FLAG_NAMES[] = {
    {4, "HACK:LoopIfCompound"},
    {1, "NoDeath"},
    {2, "TrackMasks"},
    {64, "HoldAtEnd"},
};

}  // namespace

std::string AdNarrowText(const wchar* text) {
    std::string out;
    // A null text ends the loop before its first step. Each unit of 0x80 or more gives one '?', so
    // the result has as many characters as the input has units.
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

std::string AdAnimationFlagsText(uint32_t flags) {
    if (!flags)
        return {};
    std::string text = " (";
    // Holds the bits not yet printed. Flags 3 give " (NoDeath, TrackMasks)", flags 9 give "
    // (NoDeath, ?)" and flags 8 give " (?)".
    uint32_t left = flags;
    for (const NamedFlag& f : FLAG_NAMES) {
        if (!(left & f.bit))
            continue;
        // Cleared before the separator is chosen: what is left then tells whether something
        // follows or the bracket closes here.
        left &= ~f.bit;
        text += f.name;
        text += left ? ", " : ")";
    }
    if (left)
        text += "?)";
    return text;
}

namespace {

constexpr uint32_t BASE_LAYER = 0;

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    // Text beyond 255 characters is cut and still terminated, so anything of open length has to be
    // appended outside this helper.
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

std::string TokenText(uint64_t token) {
    char text[64] = {};
    TokenToString(token, text, sizeof(text));
    return text;
}

// The base layer's control of the largest weight.
const NModel::IAnimationControl* BaseControl(const NModel::CModel* model) {
    if (!model)
        return nullptr;
    TFArray<NModel::IAnimationControl*> controls;
    model->GetLayerControls(BASE_LAYER, &controls);
    const NModel::IAnimationControl* best = nullptr;
    // Starts below zero so that a control of weight 0 can still be chosen. The strict comparison
    // keeps the first of several equal weights, and a layer without controls gives null.
    float bestWeight = -1.0f;
    for (const NModel::IAnimationControl* control : controls) {
        NModel::CAnimationControlDebugState state = {};
        control->GetDebugState(&state);
        if (state.effectiveWeight > bestWeight) {
            best = control;
            bestWeight = state.effectiveWeight;
        }
    }
    return best;
}

}  // namespace

std::string AdAnimationBaseName(const NModel::CModel* model) {
    const NModel::IAnimationControl* control = BaseControl(model);
    return control ? TokenText(control->GetName()) : "(Not animating)";
}

uint32_t AdAnimationCompletion(const NModel::CModel* model) {
    const NModel::IAnimationControl* control = BaseControl(model);
    NModel::CAnimationControlDebugState state = {};
    if (control)
        control->GetDebugState(&state);
    // Without a control the zeroed state arrives here with duration 0. The negated test also
    // catches a NaN duration, which "<= 0" would let through to the division.
    if (!(state.duration > 0.0f))
        return 0;
    // A clock past the duration counts as 100, and fractions are dropped: clock 0.5 of duration
    // 0.75 gives 66.
    return static_cast<uint32_t>(std::clamp(state.clock / state.duration, 0.0f, 1.0f) * 100.0f);
}

std::string AdAnimationLayersText(const NModel::CModel* model) {
    if (!model)
        return {};
    TFArray<uint32_t> layers;
    model->GetLayerIds(&layers);
    std::string text;
    for (uint32_t layer : layers) {
        const std::string label = layer == BASE_LAYER ? "(base)" : std::to_string(layer);
        text += Printf("Layer %s (W: %.2f):\n", label.c_str(), static_cast<double>(model->GetLayerWeight(layer)));
        TFArray<NModel::IAnimationControl*> controls;
        model->GetLayerControls(layer, &controls);
        if (!controls.Count())
            text += "  (no controls)\n";
        for (const NModel::IAnimationControl* control : controls) {
            NModel::CAnimationControlDebugState state = {};
            control->GetDebugState(&state);
            // The temporary string from TokenText lives until the whole statement ends, so its
            // c_str() stays valid during the call.
            text += Printf("  #%u %s ", control->GetId(), TokenText(control->GetName()).c_str());
            text += AdAnimationFlagsText(control->GetFlags());
            if (state.easing)
                text += "Easing ";
            text += Printf("(T: %.2f/%.2f %.2fx) (W: %.2f, %.2f)\n", static_cast<double>(state.clock),
                           static_cast<double>(state.duration), static_cast<double>(state.speed),
                           static_cast<double>(state.weight), static_cast<double>(state.effectiveWeight));
        }
    }
    return text;
}

std::string AdAnimationStatusText(const std::string& baseName, const AdAnimationStatus& s, const std::string& layers,
                                  bool expanded) {
    // Collapsed, the status and the layers are ignored; expanded, the base name is.
    if (!expanded)
        return baseName;
    std::string text = Printf("Model: %s\n", s.model.c_str());
    text += Printf("AgentId: %u  AgentCharState: %s  Completion: %u\n", s.agentId,
                   std::to_string(s.charState).c_str(), s.completion);
    text += Printf("%.2f / %.2f / %.2f / %.2f in/s (run/desired/currXY/currZ)\n", static_cast<double>(s.speeds[0]),
                   static_cast<double>(s.speeds[1]), static_cast<double>(s.speeds[2]),
                   static_cast<double>(s.speeds[3]));
    text += Printf("Pos: (%.2f, %.2f, %.2f) Face: (%.2f, %.2f, %.2f)\n", static_cast<double>(s.position.x),
                   static_cast<double>(s.position.y), static_cast<double>(s.position.z),
                   static_cast<double>(s.facing.x), static_cast<double>(s.facing.y), static_cast<double>(s.facing.z));
    text += Printf("AimIK: %s\n", s.aimIk ? "On" : "Off");
    // Step 0 is a running skill too, so only negative steps drop the line. The cast to unsigned
    // relies on this test.
    if (s.skillStep >= 0)
        text += Printf("Skill: %s/%s (Step %u)\n", s.skillNamespace.c_str(), s.skillName.c_str(),
                       static_cast<uint32_t>(s.skillStep));
    // Added with + and not through Printf, whose buffer would cut a long list of layers.
    return text + layers;
}

// Returns string literals, which the caller never frees. The leading space lets the text follow a
// name directly, and the empty string for other values appends nothing.
const char* AdAttitudeText(uint32_t attitude) {
    switch (attitude) {
        case 0:
            return " Attitude: Friendly";
        case 1:
            return " Attitude: Hostile";
        case 2:
            return " Attitude: Indifferent";
        case 3:
            return " Attitude: Neutral";
        default:
            return "";
    }
}

std::string AdGadgetInfoText(uint64_t token, uint32_t attitude) {
    if (!token)
        return std::string();
    wchar wide[16] = {};
    TokenToStringW(token, wide, 16);
    return AdNarrowText(wide) + AdAttitudeText(attitude);
}

std::string AdAiStatusText(float distance, uint32_t hate, bool expanded) {
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "Distance: %.1f", static_cast<double>(distance));
    std::string text = buffer;
    if (!expanded)
        return text;
    text += "\n";
    // Tested ahead of the signed print. Other values with the top bit set come out negative,
    // 0xFFFFFFFF as -1.
    if (hate == HATE_NONE) {
        text += "Hate: None";
    } else {
        std::snprintf(buffer, sizeof(buffer), "Hate: %d", static_cast<int32_t>(hate));
        text += buffer;
    }
    return text + "\n";
}

std::string AdSelectionScoreText(float score) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "A.S. Score: %0.3f", static_cast<double>(score));
    return buffer;
}

// Health 50 of 100 with displayed 70 and target 50 is a loss: current 0.5, trail 0.2, missing 0.3.
// With displayed 30 it is a gain: current 0.3, trail 0.2, missing 0.5. A loss takes its trail from
// the missing part, a gain from the current one.
AdHealthParts AdHealthBarParts(float max, float current, float displayed, float target, float minTrail) {
    max = std::max(max, 0.0f);
    // Without a maximum there is nothing to divide by, and the whole bar counts as missing.
    if (max <= 0.0f)
        return {0.0f, 0.0f, 1.0f, false};
    const float c = std::max(current, 0.0f);
    AdHealthParts parts = {c / max, 0.0f, (max - c) / max, displayed > target};
    if (parts.lost) {
        parts.trail = std::min(1.0f - parts.current, (displayed - target) / max);
        parts.missing -= std::min(parts.trail, parts.missing);
    } else {
        parts.trail = std::min(parts.current, (target - displayed) / max);
        parts.current -= parts.trail;
    }
    if (parts.trail < minTrail) {
        // Too narrow to see: it counts as what it would have covered.
        if (parts.lost)
            parts.missing += parts.trail;
        else
            parts.current += parts.trail;
        parts.trail = 0.0f;
    }
    return parts;
}

}  // namespace Ui::AgentDebug
