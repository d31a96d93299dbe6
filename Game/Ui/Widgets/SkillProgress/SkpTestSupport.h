#pragma once
// Test support of the skill progress bar: ability animation records built
// from a few steps, triggers and charge stages.

#include "Game/Char/CharSkillAnimation.h"

#include <vector>

namespace SkpTest {

inline void Put(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// An animation record built from steps {kind, flags, ms}, triggers {kind,
// ms} and, when asked, charge stages (two unless told) of 500 ms with
// thresholds 10, 20, 30, ...
class CAnimation {
public:
    struct Step {
        uint8_t kind;
        uint8_t flags;
        uint32_t ms;
    };
    struct Trigger {
        uint8_t kind;
        uint32_t ms;
    };
    CAnimation(std::vector<Step> steps, std::vector<Trigger> triggers, bool chargeStages = false,
               uint8_t stageCount = 2) {
        for (const Step& s : steps) {
            uint8_t step[CharCommon::SKILL_ANIM_STEP_BYTES] = {};
            step[0] = s.kind;
            step[5] = s.flags;
            Put(step + (s.kind == 1 ? 13 : 9), s.ms);
            m_steps.insert(m_steps.end(), step, step + sizeof(step));
        }
        for (const Trigger& t : triggers) {
            uint8_t trigger[CharCommon::SKILL_ANIM_EVENT_BYTES] = {};
            trigger[0] = t.kind;
            Put(trigger + 1, t.ms);
            m_events.insert(m_events.end(), trigger, trigger + sizeof(trigger));
        }
        for (uint8_t i = 1; i <= stageCount; ++i)
            m_stages.insert(m_stages.end(), {0xF4, 0x01, static_cast<uint8_t>(10 * i)});
        record = {static_cast<uint32_t>(steps.size()),
                  m_steps.data(),
                  chargeStages ? uint32_t{stageCount} : 0u,
                  m_stages.data(),
                  static_cast<uint32_t>(triggers.size()),
                  m_events.data()};
    }
    CharCommon::AbilityAnimationRecord record;

private:
    std::vector<uint8_t> m_steps, m_events, m_stages;
};

}  // namespace SkpTest
