/*
 * Drives the animation channels through a fake host and model and checks what reached the model. A
 * test queues a base or action request, Update takes in the host's state and the instances' times,
 * and StartRequests hands what is due to the model, where host.model.played lists the starts in
 * order. A full-body action (mode 0) holds the base back, an upper-body one (mode 1) runs beside
 * it. Blend times depend on what played before, so several tests set the remaining time and rate
 * of a playing instance before the next start.
 */
#include "Game/AgentView/AvCharAnimChannels.h"

#include "Game/AgentView/AvCharTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace AgentView;
using namespace AvCharTest;

constexpr Quat IDENTITY = {0, 0, 0, 1};

// The channels keep the address of host, so host is declared first: members are built in order and
// destroyed in reverse, which keeps the fake alive for the channels' whole life.
struct Channels : testing::Test {
    FakeHost host;
    CAvCharAnimChannels channels{&host};

    // Runs one frame in the order the channels need: Update first ages and ends what plays, then
    // StartRequests starts what is pending against that state. With the default dt of 0 no time
    // passes, so a request can start without moving an instance towards its end.
    void Frame(float dt = 0.0f) {
        channels.Update(dt);
        channels.StartRequests();
    }
};

TEST_F(Channels, BaseThatAlreadyPlaysIsNotRestarted) {
    channels.RequestBaseAnimation(0x100, -1.0f, 0.2f, 0.3f, IDENTITY, AV_ANIM_LOOP);
    Frame();
    ASSERT_EQ(host.model.played.size(), 1u);
    EXPECT_TRUE(host.model.played[0].request.loop);

    // True means the animation already plays and nothing was queued; the calls further down get
    // false because they had to queue a start.
    EXPECT_TRUE(channels.RequestBaseAnimation(0x100, -1.0f, 0.2f, 0.3f, IDENTITY, AV_ANIM_LOOP));
    EXPECT_FALSE(channels.HasPendingBase());
    Frame();
    EXPECT_EQ(host.model.played.size(), 1u);
    EXPECT_EQ(channels.GetBase().token, 0x100u);
    EXPECT_FLOAT_NEAR(host.model.Last()->fadeOut, -99.0f);  // never faded

    // Another rotation, or an ending channel, plays again.
    EXPECT_FALSE(channels.RequestBaseAnimation(0x100, -1.0f, 0.2f, 0.3f, Quat{0, 0, 1, 0}, 0));
    Frame();
    ASSERT_EQ(host.model.played.size(), 2u);
    EXPECT_FLOAT_NEAR(host.model.played[1].request.rotation.z, 1.0f);
    channels.MarkBaseEnding();
    EXPECT_FALSE(channels.RequestBaseAnimation(0x100, -1.0f, 0.2f, 0.3f, Quat{0, 0, 1, 0}, 0));
}

TEST_F(Channels, UpperBodyActionWhileRestingPlaysFullBodyThenMovesUp) {
    // In state 0 a request for mode 1 is turned into mode 0, so the action goes to the base layer
    // and the whole body plays it.
    host.agentState = 0;
    channels.RequestActionAnimation(1, 0x200, -1.0f, 0.1f, 0.4f, 0);
    EXPECT_TRUE(channels.IsPendingActionFullBody());
    Frame();
    ASSERT_EQ(host.model.played.size(), 1u);
    EXPECT_EQ(host.model.played[0].layer, AV_ANIM_LAYER_BASE);
    EXPECT_EQ(channels.GetAction().mode, 0u);
    EXPECT_EQ(host.actionsStarted, std::vector<uint64_t>{0x200});
    host.model.Last()->current = 1.5f;

    host.agentState = 2;
    // Calls Update alone, since StartRequests would use up the pending action before its fields
    // could be checked. Leaving state 0 makes Update queue the playing action again under the same
    // token, now in mode 1.
    channels.Update(0.0f);
    ASSERT_TRUE(channels.HasPendingAction());
    const AnimChannel& renewed = channels.GetPendingAction();
    EXPECT_EQ(renewed.token, 0x200u);
    EXPECT_EQ(renewed.mode, 1u);
    EXPECT_EQ(renewed.flags, 0x820u);
    EXPECT_FLOAT_NEAR(renewed.syncStart, 1.5f);
    channels.StartRequests();
    ASSERT_EQ(host.model.played.size(), 2u);
    EXPECT_EQ(host.model.played[1].layer, AV_ANIM_LAYER_UPPER);
    EXPECT_FLOAT_NEAR(host.model.played[1].request.syncStart, 1.5f);
}

TEST_F(Channels, ActionModeFollowsStateGroupAndKeepFlag) {
    // In state 6 with state group 1 a request for mode 1 falls back to mode 0, unless
    // AV_ANIM_KEEP_MODE holds it. The second request replaces the first, which was never started.
    host.agentState = 6;
    host.stateGroup = 1;
    channels.RequestActionAnimation(1, 0x200, -1.0f, 0, 0, 0);
    EXPECT_EQ(channels.GetPendingAction().mode, 0u);
    channels.RequestActionAnimation(1, 0x200, -1.0f, 0, 0, AV_ANIM_KEEP_MODE);
    EXPECT_EQ(channels.GetPendingAction().mode, 1u);
}

TEST_F(Channels, ActionBlendOutByModeAndStanceLetter) {
    // The low bits of a token hold a letter counted from a = 1, with 0 read as a space. Nothing
    // has set a stance yet, so the stance letter is 'u': a full-body action with letter 21 gets a
    // blend-out of 0, one with letter 23 keeps its 0.4, and in mode 1 even letter 23 gets 0.
    host.agentState = 2;
    // 'u' is letter 21.
    channels.RequestActionAnimation(0, 0x200 | 21, -1.0f, 0.1f, 0.4f, 0);
    EXPECT_FLOAT_NEAR(channels.GetPendingAction().blendOut, 0.0f);
    channels.RequestActionAnimation(0, 0x200 | 23, -1.0f, 0.1f, 0.4f, 0);
    EXPECT_FLOAT_NEAR(channels.GetPendingAction().blendOut, 0.4f);
    channels.RequestActionAnimation(1, 0x200 | 23, -1.0f, 0.1f, 0.4f, 0);
    EXPECT_FLOAT_NEAR(channels.GetPendingAction().blendOut, 0.0f);
    EXPECT_EQ(AvAnimTokenLetter(0x200), ' ');
    EXPECT_EQ(AvAnimTokenLetter(23), 'w');
}

TEST_F(Channels, ChannelEndsWhenRemainingLessOneFrameFallsWithinBlendOut) {
    // A channel ends once remaining / rate - dt is no more than blendOut. Row one gives 0.5 / 1 -
    // 0.25 = 0.25 and ends; row two gives 0.375 and goes on; row three, 1.0 / 2 - 0.25 = 0.25,
    // ends because the rate shortens the time left. An open-ended channel, a running timed speed
    // and a rate of 0 each keep the base going.
    struct Case {
        float remaining, rate, blendOut, dt;
        uint32_t flags;
        bool timed;
        bool ending;
    } cases[] = {
        {0.5f, 1.0f, 0.25f, 0.25f, 0, false, true},
        {0.5f, 1.0f, 0.25f, 0.125f, 0, false, false},
        {1.0f, 2.0f, 0.25f, 0.25f, 0, false, true},
        {0.5f, 1.0f, 0.25f, 0.25f, AV_ANIM_OPEN_ENDED, false, false},
        {0.5f, 1.0f, 0.25f, 0.25f, 0, true, false},
        {0.0f, 0.0f, 0.25f, 0.25f, 0, false, false},
    };
    for (const Case& c : cases) {
        FakeHost h;
        CAvCharAnimChannels ch(&h);
        ch.RequestBaseAnimation(0x100, -1.0f, 0, c.blendOut, IDENTITY, c.flags);
        ch.StartRequests();
        FakeInstance* instance = h.model.Last();
        // The instance exists once StartRequests has run, so its times are set here, ahead of the
        // Update that reads them.
        instance->remaining = c.remaining;
        instance->rate = c.rate;
        if (c.timed)
            ch.SetTimedSpeed(1.0f, 0.5f);
        ch.Update(c.dt);
        EXPECT_EQ(ch.IsBaseFinished(), c.ending) << c.remaining << " " << c.rate << " " << c.dt << " " << c.flags;
    }
    // A finished instance has no time left, whatever it reports.
    FakeHost h;
    CAvCharAnimChannels ch(&h);
    ch.RequestBaseAnimation(0x100, -1.0f, 0, 0.25f, IDENTITY, 0);
    ch.StartRequests();
    FakeInstance* instance = h.model.Last();
    instance->remaining = 5.0f;
    instance->rate = 1.0f;
    instance->finished = true;
    ch.Update(0.0f);
    EXPECT_TRUE(ch.IsBaseFinished());
}

TEST_F(Channels, ChannelWithoutInstanceEndsUnlessOpenEnded) {
    host.model.failing = true;
    channels.RequestBaseAnimation(0x100, -1.0f, 0, 0, IDENTITY, AV_ANIM_OPEN_ENDED);
    // State 0 makes this a full-body action, which StartRequests takes before the base although
    // the base was requested first.
    host.agentState = 0;
    channels.RequestActionAnimation(0, 0x200, -1.0f, 0, 0, 0);
    Frame();
    EXPECT_TRUE(channels.GetAction().flags & AV_ANIM_START_FAILED);
    EXPECT_TRUE(host.actionsStarted.empty());
    channels.Update(0.1f);
    EXPECT_TRUE(channels.IsActionFinished());
    // The base waited behind the full-body action.
    EXPECT_TRUE(channels.HasPendingBase());
    channels.StartRequests();
    EXPECT_EQ(host.actionsCleared, 1u);
    EXPECT_TRUE(channels.GetBase().flags & AV_ANIM_START_FAILED);
    channels.Update(0.1f);
    // AV_ANIM_OPEN_ENDED outweighs the missing instance: the base failed to start just as the
    // action did, yet it stays unfinished.
    EXPECT_FALSE(channels.IsBaseFinished());
}

// Checks the blend-in a request gets when it follows a reference channel. Normally the reference's
// blend-out of 0.5 wins over the request's own 0.3, cut to the reference's remaining time. The
// request keeps 0.3 when the reference failed to start, when it carries AV_ANIM_OWN_BLEND_IN, or
// when the reference's start is 0 instead of -1; AV_ANIM_SHORT_BLEND on the reference lifts that
// last exception. The short flag on the request alone gives 0.3, on both 0.25.
TEST(AvCharAnimBlend, BlendInAgainstReference) {
    auto make = [](uint32_t flags, float blendIn, float blendOut, float start, float remaining) {
        AnimChannel c;
        c.Clear();
        c.token = 1;
        c.flags = flags;
        c.blendIn = blendIn;
        c.blendOut = blendOut;
        c.start = start;
        c.remaining = remaining;
        return c;
    };
    struct Case {
        AnimChannel reference, request;
        float expected;
    } cases[] = {
        {make(AV_ANIM_START_FAILED, 0, 0.5f, -1, 2), make(0, 0.3f, 0, -1, 0), 0.3f},
        {make(0, 0, 0.5f, -1, 2), make(AV_ANIM_OWN_BLEND_IN, 0.3f, 0, -1, 0), 0.3f},
        {make(0, 0, 0.5f, -1, 2), make(0, 0.3f, 0, -1, 0), 0.5f},
        {make(0, 0, 0.5f, 0, 2), make(0, 0.3f, 0, -1, 0), 0.3f},
        {make(0, 0, 0.5f, -1, 2), make(AV_ANIM_SHORT_BLEND, 0.3f, 0, -1, 0), 0.3f},
        {make(AV_ANIM_SHORT_BLEND, 0, 0.5f, 0, 2), make(0, 0.3f, 0, -1, 0), 0.5f},
        {make(AV_ANIM_SHORT_BLEND, 0, 0.5f, 0, 2), make(AV_ANIM_SHORT_BLEND, 0.3f, 0, -1, 0), 0.25f},
        // Limited by the reference's remaining time; 0.25 in place of 0.
        {make(0, 0, 0.5f, -1, 0.125f), make(0, 0.3f, 0, -1, 0), 0.125f},
        {make(0, 0, 0.5f, -1, 0), make(0, 0.3f, 0, -1, 0), 0.25f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_NEAR(AvAnimBlendIn(c.reference, c.request), c.expected);
}

TEST_F(Channels, StanceLetters) {
    struct Case {
        AvStanceInputs in;
        uint8_t stance, secondary, offHand;
    };
    AvStanceInputs sword;
    sword.mainHandWeapon = true;
    sword.mainHandLetters[0] = 's';
    sword.mainHandLetters[1] = 'd';
    // stowed and drawn each copy the input before and change one field, so the rows show what that
    // field does: the stance flag turns the main and off-hand letters to 'u' but leaves the
    // secondary 's', and weaponsDrawn brings them back.
    AvStanceInputs stowed = sword;
    stowed.weaponStanceFlag = true;
    AvStanceInputs drawn = stowed;
    drawn.weaponsDrawn = true;
    AvStanceInputs offHand;
    offHand.offHandWeapon = true;
    AvStanceInputs heavy;
    heavy.transformed = true;
    heavy.transformWeaponKind = 2;
    AvStanceInputs beast;
    beast.transformed = true;
    beast.transformWeaponKind = 5;
    const Case cases[] = {
        {AvStanceInputs{}, 'u', 'u', 'u'}, {sword, 's', 's', 'd'},   {stowed, 'u', 's', 'u'},
        {drawn, 's', 's', 'd'},            {offHand, 'w', 'w', 'w'}, {heavy, 'h', 'u', 'u'},
        {beast, 'w', 'u', 'u'},
    };
    // New channels for each row, because a letter can outlive the input that set it, as the
    // off-hand letter does below.
    for (const Case& c : cases) {
        FakeHost h;
        CAvCharAnimChannels ch(&h);
        h.stance = c.in;
        ch.Update(0.0f);
        EXPECT_EQ(ch.GetStanceLetter(), c.stance);
        EXPECT_EQ(ch.GetSecondaryStanceLetter(), c.secondary);
        EXPECT_EQ(ch.GetOffHandStanceLetter(), c.offHand);
    }
    // Death keeps the off-hand letter but drops the others.
    host.stance = sword;
    channels.Update(0.0f);
    host.stance.dead = true;
    channels.Update(0.0f);
    EXPECT_EQ(channels.GetStanceLetter(), 'u');
    EXPECT_EQ(channels.GetSecondaryStanceLetter(), 'u');
    EXPECT_EQ(channels.GetOffHandStanceLetter(), 'd');
}

TEST_F(Channels, TaggedBaseInstanceCarriesTagWhilePlaying) {
    channels.RequestBaseAnimation(0x100, -1.0f, 0, 0, IDENTITY, AV_ANIM_TAG);
    Frame();
    FakeInstance* first = host.model.Last();
    EXPECT_EQ(first->tags.count(AV_ANIM_INSTANCE_TAG), 1u);
    channels.RequestBaseAnimation(0x101, -1.0f, 0, 0, IDENTITY, 0);
    Frame();
    EXPECT_TRUE(first->tags.empty());
    EXPECT_TRUE(host.model.Last()->tags.empty());
}

TEST_F(Channels, SpeedsFollowFreezeTimedSpeedAndMovement) {
    host.locomotionRate = 2.0f;
    host.movementSpeed = 150.0f;
    // The base's speed is locomotionRate * movementSpeed / the move speed listed for its token,
    // here 2.0 * 150 / 100 = 3.0.
    host.moveSpeeds[0x100] = 100.0f;
    channels.RequestBaseAnimation(0x100, -1.0f, 0, 0, IDENTITY, 0);
    Frame();
    FakeInstance* base = host.model.Last();
    EXPECT_FLOAT_NEAR(base->speed, 3.0f);
    host.frozen = true;
    channels.Update(0.0f);
    EXPECT_FLOAT_NEAR(base->speed, 0.0f);
    host.frozen = false;

    host.agentState = 0;
    channels.RequestActionAnimation(0, 0x200, -1.0f, 0, 0, 0);
    channels.SetActionSpeed(1.5f);
    Frame();
    FakeInstance* action = host.model.Last();
    EXPECT_FLOAT_NEAR(action->speed, 1.5f);
    channels.SetTimedSpeed(0.2f, 0.00001f);
    EXPECT_FLOAT_NEAR(action->speed, 0.00001f);
    // A second pause while one runs only changes the speed value.
    channels.SetTimedSpeed(5.0f, 0.5f);
    // The first pause still counts down its 0.2, not the 5.0 of the second call: after 0.125 it
    // runs on at the new speed of 0.5, after 0.25 it is over and the action returns to 1.5.
    channels.Update(0.125f);
    EXPECT_FLOAT_NEAR(action->speed, 0.5f);
    channels.Update(0.125f);
    EXPECT_FALSE(channels.IsTimedSpeedRunning());
    EXPECT_FLOAT_NEAR(action->speed, 1.5f);

    // The base takes a timed speed only beside a full-body action: here the
    // one that ends as the base starts again, not once it is gone.
    channels.SetTimedSpeed(5.0f, 0.5f);
    channels.StopAction();
    channels.RequestBaseAnimation(0x100, -1.0f, 0, 0, IDENTITY, 0);
    // No Update comes between StopAction and this call, so the ending action is still in its
    // channel when the base starts, and the base takes the timed 0.5.
    channels.StartRequests();
    FakeInstance* again = host.model.Last();
    ASSERT_NE(again, action);
    EXPECT_FLOAT_NEAR(again->speed, 0.5f);
    // The action has been cleared by now, so the base goes back to its movement speed; a dt of 0
    // leaves the timed speed running.
    channels.Update(0.0f);
    ASSERT_TRUE(channels.IsTimedSpeedRunning());
    EXPECT_FLOAT_NEAR(again->speed, 2.0f * 150.0f / 100.0f);
}

TEST_F(Channels, FullBodyActionStopsBaseAndBaseWaitsBehindIt) {
    channels.RequestBaseAnimation(0x100, -1.0f, 0, 0.3f, IDENTITY, 0);
    Frame();
    FakeInstance* base = host.model.Last();
    host.agentState = 0;
    channels.RequestActionAnimation(0, 0x200, -1.0f, 0, 0, 0);
    channels.RequestBaseAnimation(0x101, -1.0f, 0, 0, IDENTITY, 0);
    // Starts the action, which fades the playing base over that base's own blend-out of 0.3 and
    // empties its channel, while 0x101 stays pending.
    Frame();
    EXPECT_FLOAT_NEAR(base->fadeOut, 0.3f);
    EXPECT_EQ(channels.GetBase().token, 0u);
    EXPECT_TRUE(channels.HasPendingBase());
    EXPECT_EQ(host.personalEffects, 2u);

    channels.StopAction();
    FakeInstance* action = host.model.Last();
    // The action's own blend-out is 0, and the stop fades over 0.25 in its place.
    EXPECT_FLOAT_NEAR(action->fadeOut, 0.25f);
    EXPECT_TRUE(channels.IsActionFinished());
    channels.StartRequests();
    // The base starts while the action ends; the action is cleared after.
    ASSERT_EQ(host.model.played.size(), 3u);
    EXPECT_EQ(host.model.played[2].request.token, 0x101u);
    EXPECT_EQ(channels.GetAction().token, 0u);
    EXPECT_EQ(host.actionsCleared, 1u);
}

TEST_F(Channels, MarkersAndLoopEnd) {
    host.agentState = 0;
    // Marker 7 lies at 250 milliseconds, and the instance gets it as 0.25 seconds. It counts as
    // ahead while the instance's current time is before that: at 0.125 yes, at 0.5 no. Marker 8 is
    // not listed, so it is not ahead either.
    host.markers = {{7, 250}};
    channels.RequestActionAnimation(0, 0x200, 0.0f, 0, 0, AV_ANIM_MARKERS | AV_ANIM_OPEN_ENDED);
    Frame();
    FakeInstance* action = host.model.Last();
    EXPECT_FLOAT_NEAR(host.model.played[0].request.blendOut, -1.0f);
    ASSERT_EQ(action->markers.count(7), 1u);
    EXPECT_FLOAT_NEAR(action->markers[7], 0.25f);
    EXPECT_TRUE(channels.HasActionMarkerTiming());
    action->current = 0.125f;
    EXPECT_TRUE(channels.IsActionMarkerAhead(7));
    action->current = 0.5f;
    EXPECT_FALSE(channels.IsActionMarkerAhead(7));
    EXPECT_FALSE(channels.IsActionMarkerAhead(8));

    // Turns the open-ended action into one that can end: the flag drops, the instance gets the
    // requested blend-out of 0 where it had -1, and the channel's start changes from 0 to -1.
    channels.EndActionLoop();
    EXPECT_FALSE(channels.GetAction().flags & AV_ANIM_OPEN_ENDED);
    EXPECT_FLOAT_NEAR(action->blendOut, 0.0f);
    EXPECT_FLOAT_NEAR(channels.GetAction().start, -1.0f);
}

TEST_F(Channels, ResetAllAndLayer2) {
    channels.RequestBaseAnimation(0x100, -1.0f, 0, 0, IDENTITY, 0);
    Frame();
    channels.ResetAll();
    EXPECT_EQ(channels.GetBase().token, 0u);
    ASSERT_EQ(host.model.resets.size(), 1u);
    EXPECT_EQ(host.model.resets[0].first, 1u);
    EXPECT_EQ(host.model.resets[0].second, 0x0000122C215C91E2ull);

    channels.PlayLayer2Animation(0x300, 0, 0, 0);
    EXPECT_EQ(host.model.played.back().layer, AV_ANIM_LAYER_ADDITIVE);
    EXPECT_FALSE(host.model.played.back().request.loop);
    const size_t count = host.model.played.size();
    host.stance.dead = true;
    channels.PlayLayer2Animation(0x300, 0, 0, 0);
    EXPECT_EQ(host.model.played.size(), count);
}

TEST_F(Channels, OverridesReplaceBlendTimes) {
    // Overrides are shared by the whole process and read when a request is made, so they are put
    // back right after it, ahead of the checks. blendOut is not overridden, and the requested 0.2
    // stays.
    AvAnimGetOverrides().blendIn = 0.75f;
    channels.RequestBaseAnimation(0x100, -1.0f, 0.1f, 0.2f, IDENTITY, AV_ANIM_RANDOM_START);
    AvAnimGetOverrides() = AvAnimOverrides{};
    EXPECT_FLOAT_NEAR(channels.GetPendingBase().blendIn, 0.75f);
    EXPECT_FLOAT_NEAR(channels.GetPendingBase().blendOut, 0.2f);
    Frame();
    EXPECT_FLOAT_NEAR(host.model.played[0].request.startOffset, 0.1f);
}

// Beside an upper-body action the base starts at once.
TEST_F(Channels, TheBaseStartsBesideAnUpperBodyAction) {
    host.agentState = 2;
    channels.RequestActionAnimation(1, 0x200, -1.0f, 0, 0, 0);
    Frame();
    ASSERT_EQ(channels.GetAction().mode, 1u);
    channels.RequestBaseAnimation(0x100, -1.0f, 0, 0, IDENTITY, 0);
    Frame();
    ASSERT_EQ(host.model.played.size(), 2u);
    EXPECT_EQ(host.model.played[1].layer, AV_ANIM_LAYER_BASE);
    EXPECT_FALSE(channels.HasPendingBase());
}

// A base that starts as a full-body action ends blends in over that
// action's blend-out, as long as the action has time left.
TEST_F(Channels, ABaseAfterAnEndingFullBodyActionBlendsInOverItsBlendOut) {
    host.agentState = 0;
    // Letter 23 differs from the stance's 'u', so this full-body action keeps its blend-out of
    // 0.4; letter 21 would make it 0.
    channels.RequestActionAnimation(0, 0x200 | 23, -1.0f, 0.1f, 0.4f, 0);
    Frame();
    ASSERT_EQ(channels.GetAction().mode, 0u);
    host.model.Last()->remaining = 2.0f;
    host.model.Last()->rate = 1.0f;
    channels.Update(0.0f);
    channels.MarkActionEnding();
    channels.RequestBaseAnimation(0x100, -1.0f, 0.1f, 0.0f, IDENTITY, 0);
    channels.StartRequests();
    ASSERT_EQ(host.model.played.size(), 2u);
    EXPECT_FLOAT_NEAR(host.model.played[1].request.blendIn, 0.4f);
}

// A base started in the frame a new upper-body action starts blends in over
// the full-body action that played before it.
TEST_F(Channels, ABaseStartingWithANewUpperBodyActionBlendsInOverTheActionBefore) {
    host.agentState = 0;
    channels.RequestActionAnimation(0, 0x200 | 23, -1.0f, 0.1f, 0.4f, 0);
    Frame();
    host.model.Last()->remaining = 2.0f;
    host.model.Last()->rate = 1.0f;
    host.agentState = 2;
    channels.RequestBaseAnimation(0x100, -1.0f, 0.1f, 0.0f, IDENTITY, 0);
    channels.RequestActionAnimation(1, 0x300, -1.0f, 0.1f, 0.4f, 0);
    Frame();
    ASSERT_EQ(host.model.played.size(), 3u);
    // The action starts ahead of the base although it was requested after it. The action channel
    // then already holds 0x300, so the base's blend has to come from 0x200: that action's
    // blend-out of 0.4, not the base's own 0.1.
    EXPECT_EQ(host.model.played[1].request.token, 0x300u);
    EXPECT_EQ(host.model.played[2].request.token, 0x100u);
    EXPECT_FLOAT_NEAR(host.model.played[2].request.blendIn, 0.4f);
}

// A base that would blend in over nothing blends in over 0.25 when an action
// starts with it.
TEST_F(Channels, ABaseWithoutBlendBesideAStartingActionBlendsInOverAQuarter) {
    const struct {
        bool action;
        float blendIn, expected;
    } cases[] = {
        {true, 0.0f, 0.25f},
        {true, 0.5f, 0.5f},
        {false, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        FakeHost h;
        // In state 2 the action stays on the upper body, so the base starts in the same frame and,
        // coming last, is played.back().
        h.agentState = 2;
        CAvCharAnimChannels ch(&h);
        ch.RequestBaseAnimation(0x100, -1.0f, c.blendIn, 0.0f, IDENTITY, 0);
        if (c.action)
            ch.RequestActionAnimation(1, 0x300, -1.0f, 0.1f, 0.4f, 0);
        ch.Update(0.0f);
        ch.StartRequests();
        ASSERT_EQ(h.model.played.size(), c.action ? 2u : 1u);
        EXPECT_FLOAT_NEAR(h.model.played.back().request.blendIn, c.expected) << c.action << " " << c.blendIn;
    }
}

// An upper-body action leaves the playing base alone; a base requested with
// it blends in over the playing base, whatever upper-body action went before.
TEST_F(Channels, AStartingUpperBodyActionKeepsTheBaseAndANewBaseBlendsOverTheOld) {
    const struct {
        bool upperBefore, newBase;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        FakeHost h;
        h.agentState = 2;
        CAvCharAnimChannels ch(&h);
        ch.RequestBaseAnimation(0x100, -1.0f, 0.0f, 0.4f, IDENTITY, 0);
        ch.Update(0.0f);
        ch.StartRequests();
        FakeInstance* base = h.model.Last();
        base->remaining = 2.0f;
        base->rate = 1.0f;
        if (c.upperBefore) {
            ch.RequestActionAnimation(1, 0x200, -1.0f, 0.1f, 0.4f, 0);
            ch.Update(0.0f);
            ch.StartRequests();
        }
        ch.RequestActionAnimation(1, 0x300, -1.0f, 0.1f, 0.4f, 0);
        if (c.newBase)
            ch.RequestBaseAnimation(0x101, -1.0f, 0.1f, 0.0f, IDENTITY, 0);
        ch.Update(0.0f);
        ch.StartRequests();
        EXPECT_EQ(ch.GetBase().token, c.newBase ? 0x101u : 0x100u) << c.upperBefore << " " << c.newBase;
        // The new base takes 0.4, the blend-out of the base it replaces, and not the 0.1 it asked
        // for or the 0 of an upper-body action that ran before.
        if (c.newBase)
            EXPECT_FLOAT_NEAR(h.model.played.back().request.blendIn, 0.4f) << c.upperBefore;
        else
            EXPECT_FLOAT_NEAR(base->fadeOut, -99.0f) << c.upperBefore;  // never faded
    }
}

// A blend-out override of 0 or more replaces the action's blend-out whatever
// its mode and stance letter; a negative one leaves the usual rule.
TEST_F(Channels, TheBlendOutOverrideReplacesTheActionsBlendOut) {
    host.agentState = 2;
    const struct {
        float override;
        uint32_t mode;
        uint64_t token;
        float expected;
    } cases[] = {
        {0.6f, 1, 0x200 | 23, 0.6f},  // upper body would give 0
        {0.6f, 0, 0x200 | 21, 0.6f},  // the stance's letter would give 0
        {0.0f, 0, 0x200 | 23, 0.0f},  // 0 is an override too
        {-1.0f, 0, 0x200 | 23, 0.4f},
    };
    for (const auto& c : cases) {
        AvAnimGetOverrides().blendOut = c.override;
        channels.RequestActionAnimation(c.mode, c.token, -1.0f, 0.1f, 0.4f, 0);
        AvAnimGetOverrides() = AvAnimOverrides{};
        EXPECT_FLOAT_NEAR(channels.GetPendingAction().blendOut, c.expected) << c.override << " " << c.mode;
    }
}

}  // namespace
