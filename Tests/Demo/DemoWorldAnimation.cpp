// The animation file the character view reads its state machine from: one
// machine, the first and so the one of every model, whose states play the
// demo models' own animations (idle, walk, run, turn, jump, hit, death),
// and the skills' ability animation.

#include "Tests/Demo/DemoWorld.h"

#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AnimTestSupport.h"
#include "Services/Token/Token.h"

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
    // (no variant).
    std::vector<PackAnimStep> castSteps(1);
    constexpr uint32_t STEP_DURATION_BYTE = 9, CAST_MS = 600;
    for (uint32_t b = 0; b < 4; ++b)
        castSteps[0].bytes[STEP_DURATION_BYTE + b] = static_cast<uint8_t>(CAST_MS >> (8 * b));
    const uint64_t cast = TokenFromStringA(WORLD_SKILL_ANIMATION);
    std::vector<PackAnimSequence> castSequences(1);
    castSequences[0].keyLow = static_cast<uint32_t>(cast);
    castSequences[0].keyHigh = static_cast<uint32_t>(cast >> 32);
    castSequences[0].steps = AnimTest::Array(castSteps);
    std::vector<PackAnimGroup> groups = {{0, 0, AnimTest::Array(castSequences)}};
    PackAnimSequences sequences = {AnimTest::Array(groups)};
    PackAnimFallbacks fallbacks = {};
    PackAnimIkConfigs configs = {};
    return AnimTest::Write({&sequences, &fallbacks, &machineRoot, &configs});
}

}  // namespace Demo
