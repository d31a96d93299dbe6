#include "Game/Ui/Widgets/AgentDebug/AdText.h"

#include "Services/Token/Token.h"

#include <algorithm>
#include <cstdio>

namespace Ui::AgentDebug {

namespace {

constexpr uint32_t HATE_NONE = 0x80000000u;

struct NamedFlag {
    uint32_t bit;
    const char* name;
};
constexpr NamedFlag FLAG_NAMES[] = {
    {4, "HACK:LoopIfCompound"},
    {1, "NoDeath"},
    {2, "TrackMasks"},
    {64, "HoldAtEnd"},
};

}  // namespace

std::string AdAnimationFlagsText(uint32_t flags) {
    if (!flags)
        return {};
    std::string text = " (";
    uint32_t left = flags;
    for (const NamedFlag& f : FLAG_NAMES) {
        if (!(left & f.bit))
            continue;
        left &= ~f.bit;
        text += f.name;
        text += left ? ", " : ")";
    }
    if (left)
        text += "?)";
    return text;
}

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
    std::string text;
    for (const wchar* c = wide; *c; ++c)
        text += *c < 0x80 ? static_cast<char>(*c) : '?';
    return text + AdAttitudeText(attitude);
}

std::string AdAiStatusText(float distance, uint32_t hate, bool expanded) {
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "Distance: %.1f", static_cast<double>(distance));
    std::string text = buffer;
    if (!expanded)
        return text;
    text += "\n";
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

AdHealthParts AdHealthBarParts(float max, float current, float displayed, float target, float minTrail) {
    max = std::max(max, 0.0f);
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
