#include "Game/Sequence/SequenceContext.h"

#include "Game/Content/ContentDefs.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using namespace Sequence;

// A sequence of one track built in the test.
struct Track {
    explicit Track(const char16_t* path, std::vector<float> times, float duration) {
        for (float t : times) {
            Content::CSequenceTrackKeyframe& k = keys.emplace_back();
            k.m_Start = t;
            k.m_Duration = t * 10.0f;
        }
        for (auto& k : keys)
            keyPointers.push_back(&k);
        track.m_PropertyPath = {path, 0};
        track.m_Keyframe = {keyPointers.data(), static_cast<uint32_t>(keyPointers.size())};
        trackPointer = &track;
        sequence.m_Duration = duration;
        sequence.m_Track = {&trackPointer, 1};
    }
    std::deque<Content::CSequenceTrackKeyframe> keys;
    std::vector<const Content::CSequenceTrackKeyframe*> keyPointers;
    Content::CSequenceTrack track{};
    const Content::CSequenceTrack* trackPointer = nullptr;
    Content::CSequenceDef sequence{};
};

class CListener final : public IPlayerNotify {
public:
    void OnKey(const wchar*, const Content::ParamValue*, float n1, float, float) override { keys.push_back(n1); }
    void OnBlend(const wchar*, const Content::ParamValue*, const Content::ParamValue*, float t) override {
        blends.push_back(t);
    }
    std::vector<float> keys;
    std::vector<float> blends;
};

TEST(SequencePlayer, KeysFireInAnInclusiveWindowAndTheFirstPairBlends) {
    CContext context;
    Track track(u"Head", {0.0f, 0.5f, 1.0f}, 2.0f);
    IPlayer* player = context.CreatePlayer();
    player->AddSequence(&track.sequence);
    CListener listener;
    player->AddListener(&listener);
    context.StartPlayer(player);
    context.Update(500);
    // 0 and 0.5 in [0, 0.5]; the clock stands at the end of the first pair.
    EXPECT_EQ(listener.keys, (std::vector<float>{0.0f, 5.0f}));
    ASSERT_EQ(listener.blends.size(), 1u);
    EXPECT_FLOAT_NEAR(listener.blends[0], 1.0f);
    listener.keys.clear();
    listener.blends.clear();
    context.Update(250);
    // The key at 0.5 fires again at the start of the next window.
    EXPECT_EQ(listener.keys, (std::vector<float>{5.0f}));
    ASSERT_EQ(listener.blends.size(), 1u);
    EXPECT_FLOAT_NEAR(listener.blends[0], 0.5f);
    context.DestroyPlayer(player);
}

TEST(SequencePlayer, OneKeyNeverBlendsAndEndedPlayersStop) {
    CContext context;
    Track track(u"Pose", {0.25f}, 0.5f);
    IPlayer* player = context.CreatePlayer();
    player->AddSequence(&track.sequence);
    CListener listener;
    player->AddListener(&listener);
    context.StartPlayer(player);
    context.Update(300);
    EXPECT_EQ(listener.keys.size(), 1u);
    EXPECT_TRUE(listener.blends.empty());
    EXPECT_EQ(context.ActiveCount(), 1u);
    context.Update(300);
    EXPECT_EQ(context.ActiveCount(), 0u);

    IPlayer* empty = context.CreatePlayer();
    context.StartPlayer(empty);
    context.Update(16);
    EXPECT_EQ(context.ActiveCount(), 0u);
    context.DestroyPlayer(empty);
    context.DestroyPlayer(player);
    EXPECT_EQ(context.PlayerCount(), 0u);
}

TEST(SequencePlayer, StartAndStopKeepTheRunningPlayersFirst) {
    CContext context;
    IPlayer* a = context.CreatePlayer();
    IPlayer* b = context.CreatePlayer();
    IPlayer* c = context.CreatePlayer();
    context.StartPlayer(c);
    context.StartPlayer(c);
    EXPECT_EQ(context.ActiveCount(), 1u);
    context.StartPlayer(a);
    context.StopPlayer(c);
    EXPECT_EQ(context.ActiveCount(), 1u);
    // Destroying a running player takes it out of the running count.
    context.DestroyPlayer(a);
    EXPECT_EQ(context.ActiveCount(), 0u);
    EXPECT_EQ(context.PlayerCount(), 2u);
    context.DestroyPlayer(b);
    context.DestroyPlayer(c);
}

// A track without a path is passed over; two keys blend; a player that
// ends hands its place to the last running one, which still moves this
// update; a player stopped by its user keeps its time.
TEST(SequencePlayer, PathlessTracksTwoKeysAndEndingPlayers) {
    CContext context;
    Track unnamed(u"", {0.0f, 1.0f}, 5.0f);
    Track pair(u"Eyes", {0.0f, 1.0f}, 5.0f);
    Track shortOne(u"Pose", {0.0f}, 0.4f);
    IPlayer* first = context.CreatePlayer();
    IPlayer* second = context.CreatePlayer();
    first->AddSequence(&shortOne.sequence);
    second->AddSequence(&unnamed.sequence);
    second->AddSequence(&pair.sequence);
    CListener heard;
    second->AddListener(&heard);
    context.StartPlayer(first);
    context.StartPlayer(second);
    context.Update(250);
    EXPECT_EQ(context.ActiveCount(), 2u);
    EXPECT_EQ(heard.keys, std::vector<float>{0.0f});  // the unnamed track fired nothing
    ASSERT_EQ(heard.blends.size(), 1u);
    EXPECT_FLOAT_NEAR(heard.blends[0], 0.25f);
    heard.keys.clear();
    heard.blends.clear();
    // The first player ends at 0.5 s; the second, moved into its place,
    // advances in the same update and its window starts where it stopped.
    context.Update(250);
    EXPECT_EQ(context.ActiveCount(), 1u);
    EXPECT_FLOAT_NEAR(second->GetTime(), 0.5f);
    EXPECT_TRUE(heard.keys.empty());
    ASSERT_EQ(heard.blends.size(), 1u);
    EXPECT_FLOAT_NEAR(heard.blends[0], 0.5f);
    context.StopPlayer(second);
    context.StopPlayer(second);
    context.Update(250);
    EXPECT_EQ(context.ActiveCount(), 0u);
    EXPECT_FLOAT_NEAR(second->GetTime(), 0.5f);
    second->RemoveListener(&heard);
    context.DestroyPlayer(first);
    context.DestroyPlayer(second);
}

// Null and unknown players are refused with nothing changed.
TEST(SequencePlayer, NullAndUnknownPlayersChangeNothing) {
    TestSupport::CLogLines log;
    CContext context;
    CContext other;
    IPlayer* running = context.CreatePlayer();
    IPlayer* idle = context.CreatePlayer();
    IPlayer* stranger = other.CreatePlayer();
    context.StartPlayer(running);
    for (IPlayer* player : {static_cast<IPlayer*>(nullptr), stranger}) {
        context.StartPlayer(player);
        context.StopPlayer(player);
        context.DestroyPlayer(player);
    }
    context.StopPlayer(idle);
    EXPECT_EQ(context.ActiveCount(), 1u);
    EXPECT_EQ(context.PlayerCount(), 2u);
    // Destroying a player that is not running keeps the running one running.
    context.DestroyPlayer(idle);
    EXPECT_EQ(context.ActiveCount(), 1u);
    context.StopPlayer(running);
    EXPECT_EQ(context.ActiveCount(), 0u);
    context.DestroyPlayer(running);
    EXPECT_EQ(context.PlayerCount(), 0u);
    EXPECT_EQ(log.Count("a null player", LOG_ERROR), 3u);
    (void)stranger;  // the other context destroys it with itself
}

// The clock standing on a pair's first key blends at 0, also when both keys
// share the time; a sequence whose end the clock reaches exactly has ended.
TEST(SequencePlayer, BlendsAtAPairsStartAndEndsOnTheDuration) {
    CContext context;
    Track late(u"Head", {0.25f, 1.0f}, 0.5f);
    Track same(u"Eyes", {0.25f, 0.25f}, 0.5f);
    IPlayer* player = context.CreatePlayer();
    player->AddSequence(&late.sequence);
    player->AddSequence(&same.sequence);
    CListener heard;
    player->AddListener(&heard);
    context.StartPlayer(player);
    context.Update(250);
    ASSERT_EQ(heard.blends.size(), 2u);
    EXPECT_FLOAT_NEAR(heard.blends[0], 0.0f);
    EXPECT_FLOAT_NEAR(heard.blends[1], 0.0f);
    EXPECT_EQ(context.ActiveCount(), 1u);
    context.Update(250);
    EXPECT_EQ(context.ActiveCount(), 0u);
    context.DestroyPlayer(player);
}

}  // namespace
