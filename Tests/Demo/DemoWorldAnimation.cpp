// The animation file the character view reads its state machine from: one
// machine, the first and so the one of every model, whose states play the
// demo models' own animations (idle, walk, run, turn, jump, hit, death),
// and the skills' ability animation.

#include "Tests/Demo/DemoWorld.h"

#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AnimTestSupport.h"
#include "Services/Token/Token.h"

#include <cstring>
#include <deque>
#include <string>

namespace Demo {

namespace {

// The animation a state plays: the first rule whose word the state's name
// holds; states that match none are left out (the view then plays nothing).
struct StateRule {
    const char16_t* word;
    const char* animation;
};
constexpr StateRule STATE_RULES[] = {
    {u"Death", "death"}, {u"Hit", "hit"},   {u"Knock", "hit"},  {u"Stun", "hit"},    {u"Splat", "hit"},
    {u"Jump", "jump"},   {u"Fall", "jump"}, {u"Turn", "turn"},  {u"Walk", "walk"},   {u"Run", "run"},
    {u"Sprint", "run"},  {u"Limp", "walk"}, {u"Swim", "walk"},  {u"Evade", "run"},   {u"Slide", "run"},
    {u"Idle", "idle"},   {u"Alert", "idle"}, {u"Fidget", "idle"}, {u"Spawn", "idle"}, {u"Float", "idle"},
    {u"Threaten", "idle"}, {u"Downed", "idle"}, {u"Recover", "idle"}, {u"Pickup", "idle"},
    {u"Blowout", "hit"}, {u"Sink", "idle"},
};

}  // namespace

const char* WorldStateAnimation(const char16_t* state) {
    const std::u16string name(state ? state : u"");
    for (const StateRule& rule : STATE_RULES)
        if (name.find(rule.word) != std::u16string::npos)
            return rule.animation;
    return nullptr;
}

std::vector<uint8_t> WorldAnimationFile() {
    // Records the chunks point into; they live until the file is written.
    std::deque<PackAnimPlayAnimation> plays;
    std::deque<std::vector<PackAnimAction>> actions;
    std::deque<PackAnimActionList> lists;
    std::vector<PackAnimState> states;
    for (uint32_t i = 0; i < AgentView::AV_CHAR_ANIM_NAMES; ++i) {
        const wchar* name = AgentView::CharAnimName(i);
        const char* animation = WorldStateAnimation(name);
        if (!animation)
            continue;
        const uint64_t token = TokenFromStringA(animation);
        plays.push_back({static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32), 0.2f, 0.2f, 0});
        actions.push_back({{ANIM_ACTION_PLAY_ANIMATION, &plays.back()}});
        lists.push_back({AnimTest::Array(actions.back())});
        states.push_back({name, &lists.back(), nullptr, {0, nullptr}, {0, nullptr}});
    }
    std::vector<PackAnimMachine> machines = {{AnimTest::Array(states)}};
    std::vector<PackAnimModel> models;
    PackAnimMachines machineRoot = {AnimTest::Array(machines), AnimTest::Array(models)};
    // The skills' ability animation: one timed step of the models' "cast"
    // at its own speed (no variant), its execute (the hit, which the cast
    // bar runs up to) late in it.
    std::vector<PackAnimStep> castSteps(1);
    constexpr uint32_t STEP_SPEED_BYTE = 1, STEP_DURATION_BYTE = 9;
    const float speed = 1.0f;
    memcpy(castSteps[0].bytes + STEP_SPEED_BYTE, &speed, sizeof(speed));
    memcpy(castSteps[0].bytes + STEP_DURATION_BYTE, &WORLD_SKILL_CAST_MS, sizeof(WORLD_SKILL_CAST_MS));
    std::vector<PackAnimEvent> castEvents(1);
    constexpr uint8_t EVENT_EXECUTE = 3;
    castEvents[0].bytes[0] = EVENT_EXECUTE;
    memcpy(castEvents[0].bytes + 1, &WORLD_SKILL_EXECUTE_MS, sizeof(WORLD_SKILL_EXECUTE_MS));
    const uint64_t cast = TokenFromStringA(WORLD_SKILL_ANIMATION);
    std::vector<PackAnimSequence> castSequences(1);
    castSequences[0].keyLow = static_cast<uint32_t>(cast);
    castSequences[0].keyHigh = static_cast<uint32_t>(cast >> 32);
    castSequences[0].blendIn = 0.1f;
    castSequences[0].blendOut = 0.2f;
    castSequences[0].steps = AnimTest::Array(castSteps);
    castSequences[0].events = AnimTest::Array(castEvents);
    std::vector<PackAnimGroup> groups = {{0, 0, AnimTest::Array(castSequences)}};
    PackAnimSequences sequences = {AnimTest::Array(groups)};
    PackAnimFallbacks fallbacks = {};
    PackAnimIkConfigs configs = {};
    return AnimTest::Write({&sequences, &fallbacks, &machineRoot, &configs});
}

}  // namespace Demo
