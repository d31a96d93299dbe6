// Animation files: the bytes are a packfile with "seqn", "fall", "mach" and
// "cnfg" chunks. What loads is used (a sequence also as an ability
// animation); what is refused is logged, and nothing trips.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/AgentView/AnimTestSupport.h"
#include "Game/AgentView/AnimationContext.h"

using namespace Animation;

namespace {

// Takes null because a state or transition may have no actions to give.
void Walk(const IMachineActionBlock* actions) {
    if (!actions)
        return;
    // The bound is inclusive on purpose of the probe: a list of 2 is asked for 0, 1 and 2, and the
    // index past the end must give null or an action with a valid type.
    for (uint32_t i = 0; i <= actions->GetCount(); ++i)
        if (const IMachineAction* action = actions->GetAction(i))
            FUZZ_CHECK(action->GetType() < ANIM_ACTION_TYPES);
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    // Inputs above 1,048,576 bytes are skipped; one of exactly that size is still parsed.
    if (size > (1u << 20))
        return;
    NPackFile::CPackFile* pack = AnimTest::Parse(std::vector<uint8_t>(data, data + size));
    if (!pack)
        return;
    CContext context;
    context.LoadPackFile(pack, true);
    // Released before any lookup, so everything below rests on what the context itself keeps
    // alive.
    pack->Release();
    // The seed stores the dog model with capitals and backslashes, so this spelling finds it only
    // if the lookup ignores case and slash direction. The null path asks with no model at all.
    for (const wchar* path : {u"creatures/dog/dog.model", u"Creatures\\Cat\\Cat.model", static_cast<const wchar*>(nullptr)}) {
        const IMachine* machine = context.GetMachine(path);
        if (!machine)
            continue;
        // Each key is passed as its low and high 32 bits; the last one sets both halves to all
        // ones. The seed's variants carry the number 3.
        for (uint64_t key : {uint64_t(0), AnimVariantKey(3, 0, 0), ~uint64_t(0)}) {
            for (const wchar* name : {u"Ground Idle", u"Sit", u"Swim"}) {
                const IMachineState* state = machine->FindState(name, uint32_t(key), uint32_t(key >> 32));
                if (!state)
                    continue;
                Walk(state->GetActions(uint32_t(key), uint32_t(key >> 32)));
                // Asked without a qualifier and with the one the seed's transition has.
                for (const wchar* qualifier : {static_cast<const wchar*>(nullptr), u"Land Hard"})
                    if (const IMachineTransition* transition =
                            state->FindTransition(u"Ground Idle", qualifier, uint32_t(key), uint32_t(key >> 32)))
                        Walk(transition->GetActions());
            }
        }
    }
    for (uint32_t group : {0u, 1u, 9u}) {
        context.FindSequence(group, 1, 5, 1);
        // A sequence as a skill's ability animation: its steps, stages and events.
        const uint64_t token = (uint64_t(1) << 32) | 5, variant = (uint64_t(1) << 32) | group;
        // Token and variant pack the numbers given to FindSequence, with 1 in each high half. For
        // group 9 they are 0x100000005 and 0x100000009, which name the sequence in the seeds.
        const CharCommon::AbilityAnimationRecord* record = context.FindAbilityAnimation(token, variant);
        if (!record)
            continue;
        CharCommon::CSkillAnimationData animation;
        // Any record the context hands out must be usable, so a failure here is a fault in what
        // loading let through. The loop end may equal the step count but not pass it.
        FUZZ_CHECK(animation.InitWithRecord(nullptr, 0, record));
        FUZZ_CHECK(animation.GetLoopEndStep() <= record->stepCount);
        for (uint32_t step = 0; step < animation.GetStepCount(); ++step)
            animation.GetStepDuration(step);
        // The sum only gives the reads a use; it is unsigned, so large times wrap without harm.
        uint32_t sum = 0;
        for (uint32_t i = 0; i < animation.GetEventCount(); ++i)
            sum += CharCommon::AbilityEventTime(animation.GetEvent(i));
        // Counts by the record, not the animation, so each stage the record declares must be
        // reachable.
        for (uint32_t i = 0; i < record->chargeStageCount; ++i)
            sum += animation.GetChargeStage(i)[2];
        (void)sum;
    }
}

// The structures are built from the leaves up and hold addresses of earlier locals, which must
// stay in scope until Write has run.
void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    PackAnimPlayAnimation play = {0x11, 0, 0.5f, 0.25f, 0x10};
    PackAnimSetRotation rotation = {{0, 0, 0, 1}};
    std::vector<PackAnimAction> actions = {{ANIM_ACTION_SET_ROTATION, &rotation}, {ANIM_ACTION_PLAY_ANIMATION, &play}};
    PackAnimActionList list = {AnimTest::Array(actions)};
    std::vector<PackAnimVariant> variants = {{{3, 0}, &list}};
    PackAnimVariantActionList variantList = {AnimTest::Array(variants)};
    std::vector<PackAnimTransition> transitions = {{u"Land Hard", u"Ground Idle", &list, AnimTest::Array(variants)}};
    std::vector<PackAnimStateVariant> stateVariants = {{{3, 0}, &list, &variantList, AnimTest::Array(transitions)}};
    std::vector<PackAnimState> states = {
        {u"Ground Idle", &list, &variantList, AnimTest::Array(transitions), AnimTest::Array(stateVariants)}};
    std::vector<PackAnimMachine> machines = {{AnimTest::Array(states)}};
    std::vector<PackAnimModel> models = {{u"Creatures\\Dog\\Dog.model", 0}};
    PackAnimMachines machineRoot = {AnimTest::Array(machines), AnimTest::Array(models)};
    // A timed step of 100 ms and a looping charge step of 250 ms.
    std::vector<PackAnimStep> steps(2, PackAnimStep{});
    steps[0].bytes[9] = 100;
    steps[1].bytes[0] = 1;
    steps[1].bytes[5] = 0x30;
    steps[1].bytes[13] = 250;
    // An activation at 40 ms and an execute at 300 ms; two charge stages.
    std::vector<PackAnimEvent> events(2, PackAnimEvent{});
    events[0].bytes[1] = 40;
    events[1].bytes[0] = 3;
    // The time is stored low byte first: 44 + 1 * 256 = 300.
    events[1].bytes[1] = 44, events[1].bytes[2] = 1;
    std::vector<PackAnimChargeStage> stages = {{{200, 0, 10}}, {{100, 0, 50}}};
    std::vector<PackAnimSequence> sequences = {
        {5, 1, 0.1f, 0.2f, {}, AnimTest::Array(stages), AnimTest::Array(steps), AnimTest::Array(events)}};
    // Group 9 with sequence 5 matches the last round of lookups in FuzzOne. Change the numbers in
    // both places, or the seeds no longer reach the ability animation checks.
    std::vector<PackAnimGroup> groups = {{9, 1, AnimTest::Array(sequences)}};
    PackAnimSequences sequenceRoot = {AnimTest::Array(groups)};
    std::vector<uint64_t> keys = {0x77};
    // FuzzOne makes no direct lookup of the fallbacks or the joints below; they are here to take
    // their chunks through loading.
    std::vector<PackAnimFallback> fallbacks = {{0x55, 0, AnimTest::Array(keys)}};
    PackAnimFallbacks fallbackRoot = {AnimTest::Array(fallbacks)};
    std::vector<PackAnimIkJoint> joints = {{1, 2, {0.1f, 0.2f, 0.3f}}};
    std::vector<PackAnimIkConfig> configs(1, PackAnimIkConfig{});
    configs[0].joints = AnimTest::Array(joints);
    PackAnimIkConfigs configRoot = {AnimTest::Array(configs)};
    seeds->push_back({"all-chunks", AnimTest::Write({&sequenceRoot, &fallbackRoot, &machineRoot, &configRoot})});
    // Without the machine chunk, the model lookups run against a context that was given no
    // machines.
    seeds->push_back({"sequences", AnimTest::Write({&sequenceRoot})});
}
