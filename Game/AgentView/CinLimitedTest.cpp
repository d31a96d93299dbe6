/*
 * Checks the helpers a limited cinematic is built from: choosing party members, switching mood
 * music, reading roles from property paths, collecting line blocks, and resolving animations and
 * live values for an actor. Inputs are small hand-built records, with no scene being played. Bad
 * input is judged twice, by the fallback result and by the number of errors caught in a log
 * collector, so where a collector is declared decides which calls it is there to count. Music is
 * observed through a recording audio context that has to be installed before the mood is set and
 * removed before it goes out of scope.
 */
#include "Game/AgentView/CinLimited.h"

#include "Engine/Audio/AudioDevice.h"
#include "Game/AgentView/CinQueueTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CinematicClient;

// Writes each call down as text in arrival order, so one vector comparison checks the keys, the
// argument and the stop-before-play sequence together.
class CMusic final : public Audio::IContext {
public:
    void PlayMusic(uint64_t key, int arg) override {
        calls.push_back("play " + std::to_string(key) + " " + std::to_string(arg));
    }
    void StopMusic(uint64_t key) override { calls.push_back("stop " + std::to_string(key)); }
    std::vector<std::string> calls;
};

TEST(LimitedCinematic, PartyPickersChooseByShapeWithTheStarFirst) {
    // The star (1) ties with 3 on value 0 and with 2 on value 2.
    const std::vector<LcPickCandidate> party = {{1, {5, 4, 0}}, {2, {2, 9, 0}}, {3, {5, 1, 7}}};
    // Index is the picker. 0 picks nobody; 1 to 3 take the highest of values 0, 1 and 2; 4 to 6
    // take the lowest. Picker 1 sees 5, 2, 5 and the tie goes to the star, 1; picker 5 sees 4, 9,
    // 1 and gives 3; picker 6 sees 0, 0, 7 and again gives the star.
    const uint32_t expected[LC_PLAYER_PICKERS] = {0, 1, 2, 3, 2, 3, 1};
    for (uint32_t picker = 0; picker < LC_PLAYER_PICKERS; ++picker)
        EXPECT_EQ(LcPickByShape(picker, party), expected[picker]) << "picker " << picker;
    // A picker one past the last, or an empty party, gives 0, the same answer as picker 0.
    EXPECT_EQ(LcPickByShape(7, party), 0u);
    EXPECT_EQ(LcPickByShape(1, {}), 0u);
    EXPECT_EQ(LcPickByShape(4, {{8, {3, 3, 3}}}), 8u) << "alone, the star";
}

TEST(LimitedCinematic, MoodMusicReplacesTheCurrentMood) {
    CMusic music;
    AudioContextSet(&music);
    CLcMood mood;
    mood.Set(0);
    mood.Set(11);
    TestSupport::CLogLines log;
    // Mood 12 has no music to start: it logs one error and adds no play call to the list checked
    // below.
    mood.Set(12);
    EXPECT_EQ(log.Count(LOG_ERROR), 1u);
    // Reset comes while the recorder is still installed, so that a stop it sends is recorded. The
    // context is then cleared because `music` is a local and its pointer would dangle after the
    // test.
    mood.Reset();
    AudioContextSet(nullptr);
    EXPECT_EQ(music.calls, (std::vector<std::string>{"play " + std::to_string(0x000000CC0A590C6Cull) + " 4",
                                                     "stop " + std::to_string(0x000000CC0A590C6Cull),
                                                     "play " + std::to_string(0x0000191B8A79546Cull) + " 4",
                                                     "stop " + std::to_string(0x0000191B8A79546Cull)}));
    EXPECT_EQ(mood.Get(), LC_MOOD_NONE);
}

TEST(LimitedCinematic, RaceSexTablesAndPaths) {
    EXPECT_EQ(LcAnimationSetFile(2, 1), 0x01006FB9u);
    EXPECT_EQ(LcAnimationSetFile(4, 0), 0x01019B51u);
    TestSupport::CLogLines log;
    EXPECT_EQ(LcAnimationSetFile(5, 0), 0u);
    EXPECT_EQ(LcAnimationSetFile(0, 2), 0u);
    int32_t race = -1, sex = -1;
    LcRaceSexFromKey(LcRaceSexKey(3, 1), &race, &sex);
    EXPECT_EQ(race, 3);
    EXPECT_EQ(sex, 1);
    // An unknown key still writes both outputs, replacing the 3 and 1 from the previous call with
    // race 2 and sex 0.
    LcRaceSexFromKey(12345, &race, &sex);
    EXPECT_EQ(race, 2);
    EXPECT_EQ(sex, 0);

    int32_t role = -1;
    EXPECT_TRUE(LcPathRoleId(u"/Roles[12]/LivePose", &role));
    EXPECT_EQ(role, 12);
    // With a proxy in the path the role id is the proxy's index, 3, and not the index of the role
    // inside it.
    EXPECT_TRUE(LcPathRoleId(u"/Proxies[3]/Roles[1]/LiveHead", &role));
    EXPECT_EQ(role, 3);
    EXPECT_FALSE(LcPathRoleId(u"/Actors[1]", &role));
    EXPECT_FALSE(LcPathRoleId(u"/Roles[]", &role));
    // Five inputs above are bad but four errors are expected, so a failure here does not always
    // mean exactly one log line.
    EXPECT_EQ(log.Count(LOG_ERROR), 4u);

    // Starting at 9, a value no check expects, shows that the call really wrote both outputs.
    uint32_t side = 9, generation = 9;
    EXPECT_TRUE(LcSlotOfSelector(6, &side, &generation));
    EXPECT_EQ(side, 0u);
    EXPECT_EQ(generation, 1u);
    EXPECT_TRUE(LcSlotOfSelector(3, &side, &generation));
    EXPECT_EQ(side, 1u);
    EXPECT_EQ(generation, 0u);
    EXPECT_FALSE(LcSlotOfSelector(9, &side, &generation));
}

TEST(LimitedCinematic, TheSameRoleKeepsItsGenerationAndNeitherLeavesNorEnters) {
    // The first three values are the left role, the right role and the speaking role. Block 0 has
    // role 1 speaking on the left, block 1 has role 2 answering on the right.
    const std::vector<LcLineBlock> blocks = {
        {1, 2, 1}, {1, 2, 2}, {1, 3, 3}, {4, 3, 4, 0, false}, {1, 3, 1},
    };
    LcLines lines = LcCollectLines(blocks, 0, true);
    // Block 3's condition fails: it is skipped.
    EXPECT_EQ(lines.blocks, (std::vector<uint32_t>{0, 1, 2, 4}));
    EXPECT_EQ(lines.left[0].generation, 0);
    EXPECT_EQ(lines.left[1].generation, 0);
    EXPECT_EQ(lines.right[1].generation, 0);
    // The generation flips from 0 to 1 when a side changes role, which gives the newcomer a
    // different slot from the role it replaces.
    EXPECT_EQ(lines.right[2].generation, 1);  // role 3 takes the right side
    EXPECT_EQ(lines.left[0].isSpeaker, 1);
    EXPECT_EQ(lines.right[1].isSpeaker, 1);

    // Marking writes to both records, so copies are used and `lines` stays as collected.
    LcActor previous = lines.left[0];
    LcActor current = lines.left[1];
    LcMarkTransitions(&previous, &current);
    EXPECT_EQ(previous.transition, LC_TRANSITION_STAY);
    EXPECT_EQ(current.transition, LC_TRANSITION_STAY);
    previous = lines.right[1];
    current = lines.right[2];
    LcMarkTransitions(&previous, &current);
    EXPECT_EQ(previous.transition, LC_TRANSITION_LEAVE);
    EXPECT_EQ(current.transition, LC_TRANSITION_ENTER);

    TestSupport::CLogLines log;
    // The blocks have indices 0 to 4, so 5 names none of them.
    EXPECT_TRUE(LcCollectLines(blocks, 5, true).blocks.empty());
    EXPECT_EQ(log.Count(LOG_ERROR), 1u);
}

}  // namespace

namespace {

using namespace CinematicClient;

TEST(LimitedCinematic, PlayerAnimationsPlayTheVariantOfTheActorsRaceAndSex) {
    CinTest::Animation plain(0x10, 1);
    CinTest::Animation humanOrZozeMale(0x11, 1), anyFemale(0x12, 1), player(0x13, 1);
    // Race and sex are bit masks with bit n standing for value n: this variant fits races 2 and 3
    // with sex 0, and 0x1F below covers races 0 to 4.
    humanOrZozeMale.def.m_Race = (1u << 2) | (1u << 3);
    humanOrZozeMale.def.m_Sex = 1u << 0;
    anyFemale.def.m_Race = 0x1F;
    anyFemale.def.m_Sex = 1u << 1;
    player.SetVariants({&humanOrZozeMale, &anyFemale});
    struct Case {
        const CinTest::Animation* animation;
        int32_t race, sex;
        const CinTest::Animation* played;
    };
    const Case cases[] = {
        {&plain, 0, 0, &plain},                // no variants: played as it is
        {&plain, 5, 2, &plain},
        {&player, 2, 0, &humanOrZozeMale},
        {&player, 3, 1, &anyFemale},           // the first variant that holds both bits
        {&player, 3, 0, &humanOrZozeMale},
        {&player, 0, 0, nullptr},              // no variant for a male of race 0
        {&player, 5, 2, nullptr},              // a record without race and sex
    };
    for (const Case& c : cases) {
        // A fresh collector per case keeps an error from one case out of the next one's count.
        TestSupport::CLogLines log;
        const Content::CLimitedCinematicAnimationDef* played = LcAnimationForActor(&c.animation->def, c.race, c.sex);
        EXPECT_EQ(played, c.played ? &c.played->def : nullptr) << "race " << c.race << ", sex " << c.sex;
        EXPECT_EQ(log.Count(LOG_ERROR), c.played ? 0u : 1u);
        if (!c.played) {
            EXPECT_TRUE(log.Has("LC: Failed to find race/gender specific variants for child player animation "
                                "\"Vlm.Test.Animation\"",
                                LOG_ERROR));
        }
    }
    EXPECT_TRUE(LcPathNamesRaceAndSex(u"/Roles[1]/Gesture/HumanFemale", 2, 1));
    // "Female" ends in "male", so the match must not accept that lower-case tail as the name of
    // sex 0.
    EXPECT_FALSE(LcPathNamesRaceAndSex(u"/Roles[1]/Gesture/HumanFemale", 2, 0)) << "Female holds no Male";
    EXPECT_FALSE(LcPathNamesRaceAndSex(u"/Roles[1]/Gesture/HumanFemale", 4, 1));
    EXPECT_FALSE(LcPathNamesRaceAndSex(u"/Roles[1]/Gesture/HumanFemale", 5, 1));
}

TEST(LimitedCinematic, LiveValuesAreTheFirstValuesOfTheActorsOwnProperties) {
    CinTest::Animation pose(0x21, 1), face(0x22, 8), zozeFemale(0x23, 1), posePlayer(0x24, 1);
    zozeFemale.def.m_Race = 1u << 3;
    zozeFemale.def.m_Sex = 1u << 1;
    posePlayer.SetVariants({&zozeFemale});
    CinTest::Properties properties;
    // The value at time 0 wins over the one at 1. It is a player animation, so it is further
    // resolved for race 3 and sex 1, giving 0x23 instead of its own 0x24.
    properties.Add(u"/Roles[1]/LivePose", {{0.0f, posePlayer.Value()}, {1.0f, pose.Value()}});
    properties.Add(u"/Roles[1]/LiveFacePose", {{0.0f, face.Value()}});
    properties.Add(u"/Roles[1]/LiveHead", {{0.0f, CinTest::Number(1.7f)}});
    properties.Add(u"/Roles[1]/LiveEye", {{0.0f, CinTest::Number(0.4f)}});
    properties.Add(u"/Roles[1]/LiveEye/Wrong", {{0.0f, pose.Value()}});  // not a number: no eye weight
    properties.Add(u"/Roles[2]/LiveEye", {{0.0f, CinTest::Number(0.9f)}});
    LcActor record;
    record.roleId = 1;
    record.race = 3;
    record.sex = 1;
    LcReadLiveValues(properties.Get(), false, &record);
    EXPECT_EQ(record.livePose, 0x23u) << "the variant of the actor's race and sex";
    EXPECT_EQ(record.liveFacePose, 0x22u);
    EXPECT_FLOAT_NEAR(record.liveHead, 1.0f) << "clamped";
    EXPECT_FLOAT_NEAR(record.liveEye, 0.4f);

    // Under proxies the role's index within its proxy is in the path.
    CinTest::Properties proxied;
    proxied.Add(u"/Proxies[0]/Roles[0]/LiveHead", {{0.0f, CinTest::Number(0.2f)}});
    proxied.Add(u"/Proxies[0]/Roles[1]/LiveHead", {{0.0f, CinTest::Number(0.6f)}});
    LcActor proxy;
    // roleId selects the proxy and roleIndex the role within it, so the value read is 0.6 from
    // Roles[1] and not 0.2 from Roles[0].
    proxy.roleId = 0;
    proxy.roleIndex = 1;
    LcReadLiveValues(proxied.Get(), true, &proxy);
    EXPECT_FLOAT_NEAR(proxy.liveHead, 0.6f);
    LcActor nobody;
    LcReadLiveValues(properties.Get(), false, &nobody);
    EXPECT_EQ(nobody.livePose, 0u);
}

TEST(LimitedCinematic, ALineBlockPlaysThePropertiesOfTheScenesLanguage) {
    Content::CSequenceDef english{}, french{};
    // The empty braces leave the list pointers null, which is what makes language 3 fall back to
    // m_Animations.
    Content::CLimitedCinematicDefLineBlock block{};
    block.m_Animations = &english;
    block.m_AnimationsFrench = &french;
    EXPECT_EQ(LcBlockProperties(&block, 0), &english);
    EXPECT_EQ(LcBlockProperties(&block, 2), &french);
    EXPECT_EQ(LcBlockProperties(&block, 3), &english) << "no German list: the block's own";
    EXPECT_EQ(LcBlockProperties(nullptr, 2), nullptr);
}

}  // namespace
