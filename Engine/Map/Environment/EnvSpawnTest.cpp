/*
 * Checks the spawn lists, the pool of finished models and the runtime models behind them. Most
 * tests drive a CEnvModelList by hand: AddSpawn, SetEnabled, then Update to place models and
 * Advance to age them. Fakes for the models and the host put ground height, targets and animation
 * times under the test's control, and they log what the list asks of them. The runtime tests write
 * model files into memory assets and step them with ModelUpdate instead. The last test imports a
 * chunk into a context and lets UpdateFrame run the lists. The pool is process-wide, so both
 * fixtures set it up before a test and destroy it afterwards.
 */
#include "Engine/Map/Environment/EnvSpawn.h"

#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cfloat>
#include <cmath>
#include <map>
#include <set>

using namespace NMap::IEnv;

namespace {

// Belongs to the factory and not to a model, so the counts outlast the models that wrote them.
// created equal to destroyed means that neither a list nor the pool still holds a model. The log
// has to outlive its models, because their destructors write to it.
struct ModelLog {
    uint32_t created = 0;
    uint32_t destroyed = 0;
    uint64_t lastToken = 0;
    uint32_t lastFlags = 0;
    float lastSpeed = 0;
    // One entry per MovePoint call, in call order and over all models of the factory. After a
    // single spawn, entry i is therefore the place of point i.
    std::vector<Vec3> moved;
};

// A model whose animation state stands still: remaining, passLeft and playing keep their values
// until a test writes them, and Advance on the list does not change them. A test must set them
// itself before each step it wants to judge.
class CFakeModel final : public IEnvSpawnModel {
public:
    CFakeModel(ModelLog* log, uint32_t points, float longest) : m_log(log), m_points(points), m_longest(longest) {
        ++log->created;
    }
    ~CFakeModel() override { ++m_log->destroyed; }
    void SetTransform(const Mat34& transform) override { this->transform = transform; }
    void PlayAnimation(uint64_t token, uint32_t flags, float speed) override {
        m_log->lastToken = token;
        m_log->lastFlags = flags;
        m_log->lastSpeed = speed;
    }
    // Point i has the offset 10 * (i + 1) along x, so point 0 gives 10 and point 1 gives 20. The
    // offsets differ so that swapped points show up in the moved positions.
    bool GetPoint(uint64_t token, Vec3* offset) override {
        // The index sits in the top four bits: 0x2015CF13AF09D9C5 gives 2, and its lower 60 bits
        // must equal the attachment token. With m_points at 2 that index is refused, which is how
        // a list finds the end of the points.
        const uint32_t index = static_cast<uint32_t>(token >> 60);
        if ((token & 0x0FFFFFFFFFFFFFFFull) != ENV_SPAWN_ATTACH_TOKEN || index >= m_points)
            return false;
        *offset = Vec3{10.0f * (index + 1), 0, 0};
        return true;
    }
    void MovePoint(uint64_t, const Vec3& position) override { m_log->moved.push_back(position); }
    float LongestAnimation() override { return m_longest; }
    // While looping, a pass may still be under way (passLeft not below 0).
    float RemainingAnimationTime() override { return looping && passLeft >= 0 ? passLeft : remaining; }
    bool IsAnimationPlaying() override { return playing; }
    void SetLooping(bool on) override { looping = on; }
    void Restart() override { ++restarts; }
    void SetScene(CIGrScene* s) override { scene = s; }

    Mat34 transform{};
    CIGrScene* scene = nullptr;
    float remaining = 0;
    // Below 0 no pass is under way, and RemainingAnimationTime answers with remaining even while
    // looping. A test that sets it to 0 or more gets one time with looping on and another with
    // looping off.
    float passLeft = -1;
    bool playing = false;
    // A new model loops. The list has to switch this off when the lifetime ends and on again when
    // the pool hands the model back.
    bool looping = true;
    uint32_t restarts = 0;

private:
    ModelLog* m_log;
    uint32_t m_points;
    float m_longest;
};

// Makes a fake for every file name but one. points and longest are read at the moment of Create,
// so a test sets them before the list makes its first model.
class CFakeModels final : public IEnvSpawnModels {
public:
    std::unique_ptr<IEnvSpawnModel> Create(const char16_t* file) override {
        if (std::u16string(file) == u"missing.mdl")
            return nullptr;
        return std::make_unique<CFakeModel>(&log, points, longest);
    }
    ModelLog log;
    uint32_t points = 0;
    float longest = 0;
};

// A flat world: the ground has the same height everywhere, so a candidate's height depends only on
// this value and the record's height range.
class CHost final : public IEnvSpawnHost {
public:
    float GroundHeight(float, float) override { return ground; }
    CIGrScene* Scene() override { return scene; }
    // An unknown id leaves *out as it came in, so a target made with its defaults stays MISSING.
    void FindTarget(uint64_t id, EnvSpawnTarget* out) override {
        auto it = targets.find(id);
        if (it != targets.end())
            *out = it->second;
    }
    // Counts itself in and out through the host's counter. liveMarkers thus tells how many spheres
    // are still held, while the markers vector lists each one ever made until a test clears it.
    struct Marker final : IEnvSpawnMarker {
        explicit Marker(uint32_t* live) : live(live) { ++*live; }
        ~Marker() override { --*live; }
        uint32_t* live;
    };
    std::unique_ptr<IEnvSpawnMarker> CreateMarker(const Vec3& position, float radius,
                                                  const uint8_t colour[4]) override {
        // Copies the bytes in memory order, so the word depends on the byte order of the machine.
        // On a little-endian one {25, 25, 255, 255} reads as 0xFFFF1919.
        uint32_t word;
        memcpy(&word, colour, 4);
        markers.push_back({position, radius, word});
        return std::make_unique<Marker>(&liveMarkers);
    }
    // Negative z is above sea level: a camera at -10 is in the air, one at 5 is under water. The
    // default ground therefore lies 7 below the usual camera.
    float ground = -3;
    CIGrScene* scene = nullptr;
    std::map<uint64_t, EnvSpawnTarget> targets;
    struct Made {
        Vec3 position;
        float radius;
        uint32_t colour;
    };
    std::vector<Made> markers;
    uint32_t liveMarkers = 0;
};

// A record that spawns whenever it may: probability 1 leaves nothing to chance, and equal ends of
// the life span fix the lifetime at 4 seconds. The delay of 5 is longer than that, so with no
// animation running a spawn is gone before the next one is due. Scale and rotation stay neutral.
EnvSpawnRecord Record(uint32_t flags = ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT) {
    EnvSpawnRecord r;
    r.probability = 1;
    r.delay = 5;
    r.maxConcurrent = 3;
    r.lifeSpan[0] = r.lifeSpan[1] = 4;
    r.spawnRange[0] = 100;
    r.spawnRange[1] = 200;
    r.flags = flags;
    r.modelFile = u"bird.mdl";
    return r;
}

class EnvSpawn : public ::testing::Test {
protected:
    void SetUp() override { EnvSpawnPoolInit(); }
    // Runs before the fixture's members are destroyed. Pooled fakes write to the log in models
    // when they go, so the pool must be emptied while that log still exists.
    void TearDown() override { EnvSpawnPoolDestroy(); }
    // Spawns one model of Record() at once; null when none came.
    CFakeModel* SpawnOne(CEnvModelList* list) {
        list->AddSpawn(Record());
        list->SetEnabled(true);
        list->Update({0, 0, -10}, 0.7f);
        EXPECT_EQ(list->Live().size(), 1u);
        // The cast holds only for lists made with the fixture's factory. The pointer is borrowed:
        // the list owns the model and later the pool does, and it stays valid until the pool lets
        // the model go.
        return list->Live().empty() ? nullptr : static_cast<CFakeModel*>(list->Live()[0].model.get());
    }
    CFakeModels models;
    CHost host;
};

}  // namespace

TEST_F(EnvSpawn, ANewRecordSpawnsAtOnceWithinItsRangeAndWaitsItsDelay) {
    CEnvModelList list(&host, 0, &models);
    ASSERT_EQ(list.AddSpawn(Record()), 0);
    EXPECT_EQ(list.AddSpawn(EnvSpawnRecord{}), -1);  // no model file
    // Storing the record again must not cost the new record its right to spawn at once, which the
    // first enabled Update relies on.
    ASSERT_TRUE(list.SetSpawn(0, Record()));
    list.Update({0, 0, -10}, 0.7f);
    EXPECT_TRUE(list.Live().empty());  // not enabled
    list.SetEnabled(true);
    list.Update({0, 0, -10}, 0.7f);
    ASSERT_EQ(list.Live().size(), 1u);
    const EnvSpawnLive& live = list.Live()[0];
    // The camera is at z -10, so adding 10 gives the height difference. Distance is measured in
    // three dimensions, and the 7 units down to the ground count towards it.
    const float dx = live.position.x, dy = live.position.y, dz = live.position.z + 10;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Distances are judged in whole units, so a range of 100 to 200 admits anything that rounds
    // into it, from 99.5 up to 200.5.
    EXPECT_GE(d, 99.5f);
    EXPECT_LE(d, 200.5f);
    EXPECT_FLOAT_NEAR(live.position.z, -3);  // no height range: the ground
    EXPECT_FLOAT_NEAR(live.lifetime, 4);
    // The record leaves animSequence at 0, which makes the list play the default animation.
    EXPECT_EQ(models.log.lastToken, ENV_SPAWN_DEFAULT_ANIMATION);
    EXPECT_EQ(models.log.lastFlags, ENV_SPAWN_REQUEST_QUIET);
    EXPECT_FLOAT_NEAR(models.log.lastSpeed, 0.01f);
    // The timer restarted: nothing more until the delay has passed.
    list.Update({0, 0, -10}, 0.7f);
    EXPECT_EQ(list.Live().size(), 1u);
    // Timer at 3 of 5 and lifetime at 3 of 4: neither has run out, so the next Update changes
    // nothing.
    list.Advance(3);
    list.Update({0, 0, -10}, 0.7f);
    EXPECT_EQ(list.Live().size(), 1u);
    // The total of 5.5 seconds passes the lifetime of 4 and also the delay of 5, so the Update
    // below may spawn again.
    list.Advance(2.5f);  // the first spawn's lifetime has run out too
    EXPECT_TRUE(list.Live().empty());
    list.Update({0, 0, -10}, 0.7f);
    EXPECT_EQ(list.Live().size(), 1u);
    EnvSpawnRecord stored;
    ASSERT_TRUE(list.GetSpawn(0, &stored));
    // Two models have been spawned but one has ended. The count must fall with it, or the record
    // would reach maxConcurrent and stop for good.
    EXPECT_EQ(stored.liveCount, 1u);
    EXPECT_FALSE(list.GetSpawn(1, &stored));
}

// A spawned model is drawn with the host's scene, a reused one too.
TEST_F(EnvSpawn, SpawnedModelsJoinTheHostsScene) {
    // The scene pointer is only stored and compared. The fake model never reads through it.
    alignas(8) uint8_t sceneStandIn[8] = {};
    host.scene = reinterpret_cast<CIGrScene*>(sceneStandIn);
    CEnvModelList list(&host, 0, &models);
    EnvSpawnRecord r = Record();
    r.lifeSpan[0] = r.lifeSpan[1] = 1;
    // Without a delay the record is due again right after its first model has gone, so the second
    // Update has to turn to the pool.
    r.delay = 0;
    ASSERT_EQ(list.AddSpawn(r), 0);
    list.SetEnabled(true);
    list.Update({0, 0, -10}, 0.7f);
    ASSERT_EQ(list.Live().size(), 1u);
    EXPECT_EQ(static_cast<CFakeModel*>(list.Live()[0].model.get())->scene, host.scene);
    list.Advance(2);
    ASSERT_TRUE(list.Live().empty());
    list.Update({0, 0, -10}, 0.7f);
    ASSERT_EQ(list.Live().size(), 1u);
    EXPECT_EQ(models.log.created, 1u) << "the pooled model is reused";
    EXPECT_EQ(static_cast<CFakeModel*>(list.Live()[0].model.get())->scene, host.scene);
}

TEST_F(EnvSpawn, DayNightAndWaterFlagsDecide) {
    struct Case {
        uint32_t flags;
        float time;
        float cameraZ;
        bool spawns;
    } cases[] = {
        {ENV_SPAWN_BY_DAY, 0.3f, -10, false},
        {ENV_SPAWN_BY_DAY, 0.7f, -10, true},
        {ENV_SPAWN_BY_NIGHT, 0.3f, -10, true},
        {ENV_SPAWN_BY_NIGHT, 0.7f, -10, false},
        {ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT, 0.3f, -10, true},
        {ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT, 0.9f, -10, true},
        {ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT, 0.9f, 5, false},  // under water
        {ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT | ENV_SPAWN_UNDER_WATER, 0.9f, 5, true},
    };
    // Each case gets a new list, so no timer or live count from an earlier case decides the
    // outcome.
    for (const Case& c : cases) {
        CEnvModelList list(&host, 0, &models);
        list.AddSpawn(Record(c.flags));
        list.SetEnabled(true);
        list.Update({0, 0, c.cameraZ}, c.time);
        EXPECT_EQ(!list.Live().empty(), c.spawns) << c.flags << " " << c.time << " " << c.cameraZ;
    }
}

TEST_F(EnvSpawn, PlacementCountsOnlyTheFirstFourAttempts) {
    // Mode 2 with one polygon target far from the camera and one in range:
    // with the same seed, find how many attempts the search takes and
    // compare with the placement's answer.
    EnvSpawnTarget near;
    // The triangle lies between 140 and about 160.3 from the camera, well inside the range of 100
    // to 200. Each pick of this target therefore yields an acceptable candidate, and how many
    // attempts the search takes depends on the picks alone.
    near.kind = EnvSpawnTarget::POLYGON;
    near.triangles = {140, -10, 160, -10, 150, 10};  // counter-clockwise: turned round
    EnvSpawnTarget script;
    script.kind = EnvSpawnTarget::SCRIPT;
    host.targets = {{1, near}, {2, script}};  // 3 is missing
    uint32_t accepted = 0, refused = 0;
    for (uint32_t seed = 1; seed < 200; ++seed) {
        CEnvModelList list(&host, 2, &models);
        list.SetTargets({1, 2, 3});
        list.AddSpawn(Record());
        RandSeed(list.Random(), seed);
        // Count the attempts the same way the search draws them.
        RandState copy = *list.Random();
        // Stays 0 when none of the ten attempts picks the polygon. Place then has no position to
        // offer, so position is not read in that case.
        uint32_t attempts = 0;
        for (uint32_t a = 1; a <= ENV_SPAWN_PLACE_ATTEMPTS; ++a) {
            // One of three targets is drawn per attempt. Only index 0 gives a candidate; the
            // script target at 1 and the missing one at 2 use up the attempt.
            const uint32_t pick = RandRange(&copy, 0, 2);
            if (pick == 0) {
                RandUnitFloatBelow1(&copy);
                float p[2];
                // The same triangle with its second and third corners exchanged, which is the
                // order after the list has turned it round.
                const float t[6] = {140, -10, 150, 10, 160, -10};
                RandInTriangle(&copy, p, t, t + 2, t + 4);
                attempts = a;
                break;
            }
        }
        Vec3 position;
        const bool placed = list.Place({0, 0, -3}, 0, &position);
        EXPECT_EQ(placed, attempts >= 1 && attempts <= 4) << seed << " " << attempts;
        // The position is checked for refused placements too. If the polygon first comes up on
        // attempt 6, Place returns false but has still written a point of the triangle.
        if (attempts >= 1) {
            EXPECT_GE(position.x, 140 - 1e-3f);
            EXPECT_LE(position.x, 160 + 1e-3f);
        }
        (placed ? accepted : refused) += 1;
    }
    // An attempt hits the polygon one time in three, so about four seeds in five find it within
    // four attempts. Both outcomes must turn up, or the comparison above would have proved only
    // one side.
    EXPECT_GT(accepted, 0u);
    EXPECT_GT(refused, 0u);
}

TEST_F(EnvSpawn, RoundTargetsClampTheRangeToTheirRadius) {
    EnvSpawnTarget round;
    round.kind = EnvSpawnTarget::ROUND;
    round.centre = {1000, 0, 0};
    round.radius = 50;
    EnvSpawnTarget broken = round;
    // A radius that is not a number must not reach the position. The distance collapses to 0 and
    // the spawn lands on the centre.
    broken.radius = std::nanf("");
    host.targets = {{1, round}, {2, broken}};
    for (uint64_t id : {1u, 2u}) {
        CEnvModelList list(&host, 2, &models);
        list.SetTargets({id});
        EnvSpawnRecord r = Record();
        r.spawnRange[0] = 0;
        r.spawnRange[1] = 5000;
        list.AddSpawn(r);
        for (int i = 0; i < 20; ++i) {
            Vec3 p;
            // The camera stands at the target's centre and at ground height, so its distance to a
            // candidate equals the distance from the centre. The range of 0 to 5000 then rejects
            // nothing, and only the radius limits the result.
            ASSERT_TRUE(list.Place({1000, 0, -3}, 0, &p));
            const float d = std::hypot(p.x - 1000, p.y);
            EXPECT_LE(d, id == 1 ? 50.01f : 0.01f) << id;
        }
    }
}

TEST_F(EnvSpawn, FailedPlacementWaitsHalfTheDelay) {
    CEnvModelList list(&host, 2, &models);  // mode 2 without targets
    list.AddSpawn(Record());
    list.SetEnabled(true);
    list.Update({0, 0, -10}, 0.7f);
    EXPECT_TRUE(list.Live().empty());
    EnvSpawnRecord stored;
    list.GetSpawn(0, &stored);
    // The timer counts up to the delay of 5. Setting it to 2.5 instead of 0 makes the next attempt
    // come after another 2.5 seconds.
    EXPECT_FLOAT_NEAR(stored.timer, 2.5f);
    // A model that cannot be made is given up the same way, without a stop.
    CEnvModelList missing(&host, 0, &models);
    EnvSpawnRecord r = Record();
    r.modelFile = u"missing.mdl";
    missing.AddSpawn(r);
    missing.SetEnabled(true);
    missing.Update({0, 0, -10}, 0.7f);
    EXPECT_TRUE(missing.Live().empty());
    missing.GetSpawn(0, &stored);
    // A model that was never made must not be counted, or repeated failures would fill
    // maxConcurrent without anything alive.
    EXPECT_EQ(stored.liveCount, 0u);
}

TEST_F(EnvSpawn, SetSpawnCountsAttachmentsAndTakesTheAnimationLength) {
    models.points = 3;
    models.longest = 47.9f;
    CEnvModelList list(&host, 0, &models);
    EnvSpawnRecord r = Record(ENV_SPAWN_BY_DAY | ENV_SPAWN_ATTACHMENTS | ENV_SPAWN_KEEP_OFFSETS);
    // A life span of 0 at both ends asks SetSpawn to take the length from the model's animations.
    r.lifeSpan[0] = r.lifeSpan[1] = 0;
    r.maxConcurrent = 500;
    r.heightRange[0] = r.heightRange[1] = 7;
    list.AddSpawn(r);
    // AddSpawn alone is not enough here: it is SetSpawn that reads the model and fills in the
    // attachment count and the life span.
    ASSERT_TRUE(list.SetSpawn(0, r));
    EXPECT_FALSE(list.SetSpawn(4, r));
    EnvSpawnRecord stored;
    list.GetSpawn(0, &stored);
    EXPECT_EQ(stored.attachmentCount, 3u);
    // The longest animation of 47.9 seconds is cut to the limit of 30. Shorter ones lose their
    // fraction, so 7.9 becomes 7.
    EXPECT_EQ(stored.lifeSpan[0], 30u);
    EXPECT_EQ(stored.lifeSpan[1], 30u);
    EXPECT_EQ(stored.maxConcurrent, 100u);
    EXPECT_EQ(models.log.destroyed, models.log.created);  // read once and let go
    list.SetEnabled(true);
    list.Update({0, 0, -10}, 0.7f);
    ASSERT_EQ(list.Live().size(), 1u);
    ASSERT_EQ(models.log.moved.size(), 3u);
    const Vec3& spawn = list.Live()[0].position;
    EXPECT_FLOAT_NEAR(spawn.z, -3 + 7);  // ground plus the height
    // Point 1 has the authored offset 20 along x. With scale 1 and no rotation it is added to the
    // spawn's position unchanged.
    EXPECT_FLOAT_NEAR(models.log.moved[1].x, spawn.x + 20);
    EXPECT_FLOAT_NEAR(models.log.moved[1].z, -3 + 7);
}

// With debug spheres shown, every record spawns in the same frame, each
// spawn marked by a sphere coloured by its record and each attachment
// point by a small one; the spheres go with the spawn.
TEST_F(EnvSpawn, DebugSpheresMarkEverySpawnAndItsPoints) {
    models.points = 2;
    CEnvModelList list(&host, 0, &models);
    // Eight records are one more than there are colours, so record 7 takes colour 7 modulo 7,
    // which is the first.
    for (uint32_t i = 0; i < 8; ++i) {
        EnvSpawnRecord r = Record();
        if (i == 7) {
            r.flags |= ENV_SPAWN_ATTACHMENTS | ENV_SPAWN_KEEP_OFFSETS;
            r.modelFile = u"flock.mdl";
        }
        list.AddSpawn(r);
        // Needed for the attachment count: without it record 7 would have the flags for its points
        // but a count of 0.
        ASSERT_TRUE(list.SetSpawn(i, r));
    }
    list.SetEnabled(true);
    list.SetDebugShown(true);
    list.Update({0, 0, -10}, 0.7f);
    ASSERT_EQ(list.Live().size(), 8u);
    // Eight spheres for the spawns and two for the points of record 7. They are made in record
    // order, with a spawn's own sphere before those of its points, so entries 8 and 9 are the
    // points.
    ASSERT_EQ(host.markers.size(), 10u);
    for (uint32_t i = 0; i < 7; ++i) {
        EXPECT_FLOAT_NEAR(host.markers[i].radius, ENV_SPAWN_DEBUG_RADIUS);
        EXPECT_EQ(host.markers[i].colour, ENV_SPAWN_DEBUG_COLOURS[i]) << i;
        EXPECT_FLOAT_NEAR(host.markers[i].position.x, list.Live()[i].position.x);
    }
    // Record 7 wraps to the first colour; its two points get small spheres.
    EXPECT_EQ(host.markers[7].colour, ENV_SPAWN_DEBUG_COLOURS[0]);
    EXPECT_FLOAT_NEAR(host.markers[8].radius, ENV_SPAWN_DEBUG_POINT_RADIUS);
    EXPECT_EQ(host.markers[9].colour, 0xFFFF1919u);
    EXPECT_EQ(host.liveMarkers, 10u);
    list.Advance(10);
    EXPECT_TRUE(list.Live().empty());
    EXPECT_EQ(host.liveMarkers, 0u);

    // Without the debug view: one spawn a frame and no spheres.
    list.SetDebugShown(false);
    host.markers.clear();
    list.Advance(10);
    list.Update({0, 0, -10}, 0.7f);
    // All eight records are due, yet a single Update places only one model. The others wait for
    // later frames.
    EXPECT_EQ(list.Live().size(), 1u);
    EXPECT_TRUE(host.markers.empty());
}

TEST_F(EnvSpawn, AnimationOutlivesTheLifetimeAndThePoolReusesModels) {
    CEnvModelList list(&host, 0, &models);
    CFakeModel* model = SpawnOne(&list);
    ASSERT_TRUE(model);
    model->remaining = 2;
    list.Advance(4.5f);
    EXPECT_EQ(list.Live().size(), 1u);  // its animation runs 2 seconds more
    model->remaining = -5;
    model->playing = true;
    list.Advance(2.1f);
    EXPECT_EQ(list.Live().size(), 1u);  // still playing, above -10
    model->remaining = -11;
    list.Advance(0.1f);
    EXPECT_TRUE(list.Live().empty());
    EXPECT_EQ(EnvSpawnPoolCount(), 1u);
    // The pointer is still good because the pool now owns the model. Looping was switched off when
    // the lifetime ended and stays off in the pool.
    EXPECT_FALSE(model->looping);
    // The next spawn of the file takes the pooled model back.
    const uint32_t created = models.log.created;
    list.Advance(10);
    list.Update({0, 0, -10}, 0.7f);
    ASSERT_EQ(list.Live().size(), 1u);
    EXPECT_EQ(models.log.created, created);
    EXPECT_EQ(list.Live()[0].model.get(), model);
    // Reuse has to undo the ending: looping comes back on and the animation starts again, since
    // the model arrives with its last pass played out.
    EXPECT_TRUE(model->looping);
    EXPECT_EQ(model->restarts, 1u);
    EXPECT_EQ(EnvSpawnPoolCount(), 0u);
    // Cleared spawns go to the pool, which lets them go after 30 seconds.
    list.ClearLive();
    EXPECT_EQ(EnvSpawnPoolCount(), 1u);
    // The age adds up over calls: 29 seconds are under the limit of 30, and the 2 that follow
    // bring it to 31.
    EnvSpawnPoolAdvance(29);
    EXPECT_EQ(EnvSpawnPoolCount(), 1u);
    EnvSpawnPoolAdvance(2);
    EXPECT_EQ(EnvSpawnPoolCount(), 0u);
    EXPECT_EQ(models.log.destroyed, models.log.created);
}

// The update's thresholds at their bounds: the probability, the live count,
// the delay, the camera at sea level and the time of day at 0.5.
TEST_F(EnvSpawn, UpdateBoundsDecideAtTheirEdges) {
    struct Case {
        const char* name;
        float probability;
        uint32_t maxConcurrent;
        uint32_t flags;
        float time;
        float cameraZ;
        uint32_t live;  // after a spawn, a delay's wait and a second update
    } cases[] = {
        {"probability 0", 0, 3, ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT, 0.9f, -10, 0},
        {"the timer at the delay spawns again", 1, 3, ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT, 0.9f, -10, 2},
        {"at most one alive", 1, 1, ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT, 0.9f, -10, 1},
        {"sea level is not under water", 1, 3, ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT, 0.9f, 0, 2},
        {"just under water", 1, 3, ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT, 0.9f, 0.5f, 0},
        {"0.5 is day: a night record waits", 1, 3, ENV_SPAWN_BY_NIGHT, 0.5f, -10, 0},
        {"0.5 is day: a day record spawns", 1, 3, ENV_SPAWN_BY_DAY, 0.5f, -10, 2},
    };
    for (const Case& c : cases) {
        // Puts the ground level with the camera. Height then adds nothing to the distance, and the
        // placement cannot fail for a reason the case does not name.
        host.ground = c.cameraZ;
        CEnvModelList list(&host, 0, &models);
        EnvSpawnRecord r = Record(c.flags);
        r.probability = c.probability;
        r.maxConcurrent = c.maxConcurrent;
        // Long enough that nothing dies during the wait, so the number alive equals the number
        // spawned.
        r.lifeSpan[0] = r.lifeSpan[1] = 100;
        list.AddSpawn(r);
        list.SetEnabled(true);
        list.Update({0, 0, c.cameraZ}, c.time);
        // Brings the timer to exactly the delay, 5 of 5, which must already be enough to spawn.
        list.Advance(r.delay);
        list.Update({0, 0, c.cameraZ}, c.time);
        EXPECT_EQ(list.Live().size(), c.live) << c.name;
    }
    host.ground = -3;
}

// A candidate counts by its distance from the camera in whole units, height
// included; one that has no distance never does.
TEST_F(EnvSpawn, CandidatesCountByTheirRoundedDistance) {
    // With the range 150 to 150 a computed distance may miss 150 by a tiny fraction, and only
    // whole units make it count. With the camera 1000 above the ground, any candidate is at least
    // 1000 away. A ground height of NAN makes the distance NAN too, and that must fail even where
    // the range starts at 0.
    struct Case {
        const char* name;
        uint32_t range[2];
        float cameraZ;
        float ground;
        bool placed;
    } cases[] = {
        {"exactly the largest distance", {150, 150}, -3, -3, true},
        {"the camera high above the range", {100, 200}, -1000, 0, false},
        {"no ground height", {0, 200}, -3, NAN, false},
    };
    for (const Case& c : cases) {
        host.ground = c.ground;
        CEnvModelList list(&host, 0, &models);
        EnvSpawnRecord r = Record();
        r.spawnRange[0] = c.range[0];
        r.spawnRange[1] = c.range[1];
        list.AddSpawn(r);
        Vec3 position;
        // Place works on the record alone and needs neither an enabled list nor an Update.
        EXPECT_EQ(list.Place({0, 0, c.cameraZ}, 0, &position), c.placed) << c.name;
    }
    host.ground = -3;
}

// What a spawn records: its record, its lifetime drawn from the record's
// span (0.05 for a span of 0), the record's timer from 0; a model that
// cannot be made leaves the record waiting half its delay.
TEST_F(EnvSpawn, ASpawnKeepsItsRecordLifetimeAndTimer) {
    TestSupport::CLogLines log;
    CEnvModelList list(&host, 0, &models);
    EnvSpawnRecord missing = Record();
    missing.modelFile = u"missing.mdl";
    EnvSpawnRecord brief = Record();
    brief.lifeSpan[0] = brief.lifeSpan[1] = 0;
    // The failing record comes first on purpose. Its failure must not use up the frame's one
    // spawn, so record 1 still gets its model in the same Update.
    list.AddSpawn(missing);
    list.AddSpawn(brief);
    list.SetEnabled(true);
    list.Update({0, 0, -10}, 0.9f);
    EXPECT_EQ(log.Count("could not be made", LOG_ERROR), 1u);
    ASSERT_EQ(list.Live().size(), 1u);
    EXPECT_EQ(list.Live()[0].record, 1u);
    // AddSpawn alone leaves the span at 0, since no SetSpawn has read an animation length. The
    // lifetime then takes its small minimum.
    EXPECT_FLOAT_NEAR(list.Live()[0].lifetime, 0.05f);
    EnvSpawnRecord stored;
    ASSERT_TRUE(list.GetSpawn(0, &stored));
    EXPECT_FLOAT_NEAR(stored.timer, missing.delay * 0.5f);
    ASSERT_TRUE(list.GetSpawn(1, &stored));
    EXPECT_FLOAT_NEAR(stored.timer, 0);
    EXPECT_EQ(stored.liveCount, 1u);

    // Lifetimes are whole seconds over the whole span.
    std::set<float> seen;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        CEnvModelList spans(&host, 0, &models);
        EnvSpawnRecord r = Record();
        r.lifeSpan[0] = 1;
        r.lifeSpan[1] = 3;
        spans.AddSpawn(r);
        // Seeding comes before the first Update, because that Update draws both the place and the
        // lifetime.
        RandSeed(spans.Random(), seed);
        spans.SetEnabled(true);
        spans.Update({0, 0, -10}, 0.9f);
        ASSERT_EQ(spans.Live().size(), 1u);
        seen.insert(spans.Live()[0].lifetime);
    }
    // The exact comparison shows two things: no lifetime has a fraction, and both ends of the
    // span, 1 and 3, can be drawn.
    EXPECT_EQ(seen, (std::set<float>{1, 2, 3}));
}

// A spawn whose lifetime has run out lives on while its animation has time
// left, or plays on down to 10 seconds past its end.
TEST_F(EnvSpawn, AnEndedLifetimeWaitsForTheAnimation) {
    // The lifetime is 4, so advancing by exactly 4 already counts as run out, while at 3.5 the
    // animation is not asked. Past the end, a playing animation keeps the spawn at -9.5 but not at
    // -10, and one that is not playing does not keep it at all.
    struct Case {
        float advance;
        float remaining;
        bool playing;
        bool alive;
    } cases[] = {
        {3.5f, 0, false, true},  {4, 0, false, false},     {4, 0.5f, false, true},
        {4, 0, true, true},      {4, -9.5f, true, true},   {4, -10, true, false},
        {4, -10.5f, true, false}, {4, -9.5f, false, false},
    };
    for (const Case& c : cases) {
        CEnvModelList list(&host, 0, &models);
        list.AddSpawn(Record());
        list.SetEnabled(true);
        list.Update({0, 0, -10}, 0.9f);
        ASSERT_EQ(list.Live().size(), 1u);
        auto* model = static_cast<CFakeModel*>(list.Live()[0].model.get());
        model->remaining = c.remaining;
        model->playing = c.playing;
        list.Advance(c.advance);
        EXPECT_EQ(list.Live().size(), c.alive ? 1u : 0u)
            << c.advance << " " << c.remaining << " " << c.playing;
    }
}

// A spawn whose lifetime ran out while its animation loops ends with the
// pass under way, not with a loop that never ends.
TEST_F(EnvSpawn, ALoopingSpawnEndsWithItsPassOnceItsLifetimeRunsOut) {
    CEnvModelList list(&host, 0, &models);
    CFakeModel* model = SpawnOne(&list);
    ASSERT_TRUE(model);
    // The fake reports passLeft while looping and remaining once looping is off. Both start at
    // 0.5, so the switch does not change the time left, as with a real pass.
    model->passLeft = 0.5f;
    model->remaining = 0.5f;
    model->playing = true;
    list.Advance(3);
    EXPECT_TRUE(model->looping);
    // Now 4.5 seconds have passed of a lifetime of 4. The list turns looping off, and the 0.5 left
    // in the pass keeps the spawn alive.
    list.Advance(1.5f);
    ASSERT_EQ(list.Live().size(), 1u);
    EXPECT_FALSE(model->looping);  // the last pass plays out
    // passLeft stays at 0.5, so the spawn can end only because looping is off. If it still looped,
    // the fake would go on reporting time left.
    model->remaining = 0;
    model->playing = false;
    list.Advance(0.6f);
    EXPECT_TRUE(list.Live().empty());
}

namespace {

// The token's own top four bits are 0, so OR is enough to set the index: 3 gives
// 0x3015CF13AF09D9C5. An index above 15 would not fit.
uint64_t AttachToken(uint32_t i) {
    return ENV_SPAWN_ATTACH_TOKEN | (uint64_t(i) << 60);
}

// A model with attachment points 0, 1 and 3 (not 2) and animations of
// the lengths.
std::vector<uint8_t> FlockFile(const std::vector<float>& lengths) {
    static float times[1] = {0.0f};
    static float position[3] = {0, 0, 0};
    ModelTest::CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("flock", "flock skeleton", ModelTest::TwoBones());
    const uint64_t root = TokenFromStringA("root");
    writer.AddFixedOffset({AttachToken(0), root, {10, 0, 0}});
    writer.AddFixedOffset({AttachToken(1), root, {0, 20, 0}});
    writer.AddFixedOffset({AttachToken(3), root, {0, 0, 30}});
    // These vectors get their full size up front and must not grow: the tracks, groups and
    // animations keep pointers to their elements until Write has run.
    std::vector<std::string> names(lengths.size());
    std::vector<Kit::KitTransformTrack> tracks(lengths.size());
    std::vector<Kit::KitTrackGroup> groups(lengths.size());
    for (size_t i = 0; i < lengths.size(); ++i) {
        // Animation i is called "flight" and its index, so a test plays the first one by the token
        // of "flight0".
        names[i] = "flight" + std::to_string(i);
        tracks[i] = {"L:hand", 1, times, 3, position, 0, nullptr, 0, nullptr};
        groups[i] = {"g", 1, &tracks[i], 0, nullptr};
        writer.AddAnimation(TokenFromStringA(names[i].c_str()),
                            {names[i].c_str(), lengths[i], 1.0f / 30, 1, &groups[i]});
    }
    TFArray<uint8_t> out;
    writer.Write(&out);
    return ModelTest::Bytes(out);
}

class EnvSpawnRuntime : public ::testing::Test {
protected:
    void SetUp() override {
        MapFileTableAcquire();
        EnvSpawnPoolInit();
    }
    void TearDown() override {
        // The pool goes first because its models belong to the model runtime that is shut down
        // below. ModelInit then starts the runtime afresh for the next test.
        EnvSpawnPoolDestroy();
        MapFileTableRelease();
        ModelShutdown();
        ModelInit();
    }
    ModelTest::CMemoryAssets assets;
    CHost host;
};

}  // namespace

// Over the model runtime, a record reads its file's attachment points up to
// the first missing one and, without a lifetime, its longest animation; a
// spawn's points are put where the list places them.
TEST_F(EnvSpawnRuntime, RecordsReadTheModelsPointsAndAnimations) {
    struct Case {
        const char16_t* file;
        std::vector<float> lengths;
        uint32_t flags;
        uint32_t points;
        uint32_t lifetime;
    } cases[] = {
        {u"two.mdl", {2.5f, 7.9f}, ENV_SPAWN_ATTACHMENTS, 2, 7},
        {u"long.mdl", {45}, ENV_SPAWN_ATTACHMENTS, 2, 30},
        {u"still.mdl", {}, ENV_SPAWN_ATTACHMENTS, 2, 0},
        {u"plain.mdl", {3.2f}, 0, 0, 3},  // the lengths without the points
    };
    for (const Case& c : cases) {
        assets.Put(c.file, FlockFile(c.lengths));
        // No factory is passed, so the list makes its models through the model runtime.
        CEnvModelList list(&host, 0);
        EnvSpawnRecord r = Record(ENV_SPAWN_BY_DAY | c.flags);
        r.modelFile = c.file;
        r.lifeSpan[0] = r.lifeSpan[1] = 0;
        list.AddSpawn(r);
        ASSERT_TRUE(list.SetSpawn(0, r));
        EnvSpawnRecord stored;
        list.GetSpawn(0, &stored);
        EXPECT_EQ(stored.attachmentCount, c.points);
        EXPECT_EQ(stored.lifeSpan[0], c.lifetime);
        EXPECT_EQ(stored.lifeSpan[1], c.lifetime);
    }
}

// The runtime model's animation time: an endless loop counts to the end of
// its pass; with looping off the pass ends the play; a restart plays the
// request again.
TEST_F(EnvSpawnRuntime, LoopingDecidesWhenTheAnimationEnds) {
    assets.Put(u"flock.mdl", FlockFile({2, 6}));
    std::unique_ptr<IEnvSpawnModel> model = EnvSpawnModelsDefault()->Create(u"flock.mdl");
    ASSERT_TRUE(model);
    Vec3 offset;
    ASSERT_TRUE(model->GetPoint(AttachToken(1), &offset));
    EXPECT_FLOAT_NEAR(offset.y, 20);
    EXPECT_FALSE(model->GetPoint(AttachToken(2), &offset));
    EXPECT_FLOAT_NEAR(model->LongestAnimation(), 6);
    model->Restart();  // nothing played yet
    ModelUpdate(false, 0.5f, 1);
    EXPECT_FALSE(model->IsAnimationPlaying());
    EXPECT_FLOAT_NEAR(model->RemainingAnimationTime(), 0);
    model->PlayAnimation(TokenFromStringA("flight0"), 0, 1);
    ModelUpdate(false, 0.5f, 1);
    EXPECT_TRUE(model->IsAnimationPlaying());
    // Half a second of the 2-second animation has been played, which leaves 1.5.
    EXPECT_NEAR(model->RemainingAnimationTime(), 1.5f, 0.05f);
    model->SetLooping(true);  // already looping
    // Now 2.5 seconds have been played in all: one full pass of 2 and 0.5 of the next, so 1.5 are
    // left once more.
    ModelUpdate(false, 2, 1);
    EXPECT_TRUE(model->IsAnimationPlaying());
    EXPECT_NEAR(model->RemainingAnimationTime(), 1.5f, 0.05f);  // the next pass
    model->SetLooping(false);
    // Switching looping off lets the pass under way finish. It neither cuts the pass short nor
    // adds another.
    EXPECT_NEAR(model->RemainingAnimationTime(), 1.5f, 0.05f);
    // Six steps of 0.5 are 3 seconds, enough to run past the 1.5 that were left.
    for (int i = 0; i < 6; ++i)
        ModelUpdate(false, 0.5f, 1);
    EXPECT_FALSE(model->IsAnimationPlaying());
    EXPECT_FLOAT_NEAR(model->RemainingAnimationTime(), 0);
    model->SetLooping(true);
    model->Restart();
    ModelUpdate(false, 0.5f, 1);
    EXPECT_TRUE(model->IsAnimationPlaying());
    EXPECT_NEAR(model->RemainingAnimationTime(), 1.5f, 0.05f);

    // A model whose file is not there plays nothing.
    std::unique_ptr<IEnvSpawnModel> absent = EnvSpawnModelsDefault()->Create(u"absent.mdl");
    // Over the runtime a file that is not there still gives a model. The calls below must
    // therefore cope with one that has no animations.
    ASSERT_TRUE(absent);
    absent->SetLooping(false);
    EXPECT_FLOAT_NEAR(absent->RemainingAnimationTime(), 0);
    EXPECT_FALSE(absent->IsAnimationPlaying());
}

// A play given as start, loop and end parts counts its time left once its
// loop is switched off, and ends.
TEST_F(EnvSpawnRuntime, ACompoundPlayCountsItsEndPart) {
    const uint64_t combo = TokenFromStringA("combo");
    // The first token is the one to play; the other three name its start, loop and end parts,
    // which last 1, 2 and 3 seconds in the file below.
    const NModel::ModelCompoundAnimationData compound = {combo, TokenFromStringA("start"), TokenFromStringA("loop"),
                                                         TokenFromStringA("end")};
    assets.Put(u"combo.mdl",
               ModelTest::HandHoldFile({{"start", 1.0f}, {"loop", 2.0f}, {"end", 3.0f}}, {}, nullptr, {compound}));
    std::unique_ptr<IEnvSpawnModel> model = EnvSpawnModelsDefault()->Create(u"combo.mdl");
    model->PlayAnimation(combo, 0, 1);
    ModelUpdate(true, 0.25f, 1);
    ModelUpdate(true, 0.25f, 1);
    ASSERT_TRUE(model->IsAnimationPlaying());
    // Half a second in, the play is still in its start part with an endless loop ahead. The time
    // left must be a finite number all the same, because the list compares it with its limits.
    EXPECT_TRUE(std::isfinite(model->RemainingAnimationTime()));
    model->SetLooping(false);
    const float left = model->RemainingAnimationTime();
    EXPECT_GT(left, 0.0f);
    // The three parts together last 6 seconds, so with looping off less than that can remain.
    EXPECT_LT(left, 6.0f);
    // Plays the reported time and a second more in steps of 0.5, so the end does not hinge on a
    // single step.
    for (float played = 0; played < left + 1; played += 0.5f)
        ModelUpdate(true, 0.5f, 1);
    EXPECT_FALSE(model->IsAnimationPlaying());
    EXPECT_FLOAT_NEAR(model->RemainingAnimationTime(), 0);
}

// A spawn's attachment points stand where the list puts them.
TEST_F(EnvSpawnRuntime, MovedPointsStandInTheWorld) {
    assets.Put(u"flock.mdl", FlockFile({2}));
    NModel::CModel* runtime = ModelCreate(u"flock.mdl", NModel::MODEL_LOAD_NOW, 0, nullptr, ENV_SPAWN_MEM_CATEGORY, 0);
    // A second reference for the test itself. The wrapper takes over the first one and gives it up
    // at the end of the inner scope, and the Release at the end returns this one.
    runtime->AddRef();
    {
        std::unique_ptr<IEnvSpawnModel> model = EnvSpawnModelOver(runtime);
        // The position is a world position: it replaces the authored offset of 20 along y and is
        // not added to it.
        model->MovePoint(AttachToken(1), {500, -60, 7});
        Vec3 at;
        ASSERT_TRUE(runtime->GetFixedOffsetWorld(AttachToken(1), &at));
        EXPECT_FLOAT_NEAR(at.x, 500);
        EXPECT_FLOAT_NEAR(at.y, -60);
        EXPECT_FLOAT_NEAR(at.z, 7);
    }
    runtime->Release();
}

TEST(EnvSpawnImport, GroupsBecomeListsThatTheContextRuns) {
    MapFileTableAcquire();
    {
        EnvTest::CRecordingDevice device;
        EnvTest::CRecordingPostProc postProc;
        TestSupport::CLogLines log;
        NMap::IEnv::CEnvContext context(nullptr, 20000, true, 0);
        EnvTest::CEnvChunkBuilder b;
        NMap::MapEnvSpawnModelData bird{};
        bird.spawnRange[0] = 100;
        bird.spawnRange[1] = 200;
        bird.lifeSpan[0] = 2;
        bird.lifeSpan[1] = 5;
        bird.scaleRange[0] = bird.scaleRange[1] = 1;
        bird.probability = 1;
        bird.delay = 3;
        // Only flag bits 0 to 6 are a spawn's.
        bird.flags = ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT | 0x80 | 0x100000;
        bird.modelFile = u"Birds/bird.mdl";
        bird.maxConcurrent = 2;
        // The same record without a file. The import must leave it out, report it and still keep
        // its neighbour.
        NMap::MapEnvSpawnModelData nameless = bird;
        nameless.modelFile = nullptr;
        // The group's index is the spawn mode: two records for mode 0, none for mode 1 and one for
        // mode 2. The ids 7 and 8 are the targets of the mode 2 list.
        b.SetSpawns(b.Global(), {{bird, nameless}, {}, {bird}}, {7, 8});
        const EnvTest::Bytes bytes = b.Write();
        NPackFile::CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
        ASSERT_TRUE(pf);
        EXPECT_TRUE(EnvDataImport(&context, pf));
        pf->Release();
        NMap::IEnv::CIEnvironment* global = context.Global();
        CEnvModelList* first = global->GetSpawnList(0);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->GetSpawnCount(), 1u);  // the record without a file is left out
        EXPECT_EQ(log.Count("names no model file"), 1u);
        EXPECT_EQ(std::u16string(first->GetSpawnModelFile(0)), u"Birds/bird.mdl");
        EnvSpawnRecord record;
        ASSERT_TRUE(first->GetSpawn(0, &record));
        // The two extra bits, 0x80 and 0x100000, are masked off, which leaves 0x30.
        EXPECT_EQ(record.flags, ENV_SPAWN_BY_DAY | ENV_SPAWN_BY_NIGHT);
        ASSERT_TRUE(global->GetSpawnList(2));
        EXPECT_EQ(global->GetSpawnList(2)->GetMode(), 2u);
        EXPECT_EQ(global->GetSpawnList(2)->GetTargets(), (std::vector<uint64_t>{7, 8}));
        // An empty group still gives a list, one without records, so the pointer is not null.
        EXPECT_EQ(global->GetSpawnList(1)->GetSpawnCount(), 0u);
        // The global environment always has full spawn weight: its mode 0
        // list places a model in the first frame.
        context.UpdateFrame(0.1f, {0, 0, -10}, {1, 0, 0}, {0, 0, -10}, 0);
        EXPECT_TRUE(first->IsEnabled());
        EXPECT_EQ(first->Live().size(), 1u);
        // Mode 2 targets that name no environment place nothing.
        EXPECT_TRUE(global->GetSpawnList(2)->Live().empty());
    }
    // Comes after the inner scope, so the context and its lists are gone before the file table is
    // given back.
    MapFileTableRelease();
}
