/*
 * Drives the cube map manager frame by frame and checks what can be seen from outside: the chosen
 * cube map, the queued transitions, the pixels of the result cube and the calls that reach the
 * graphics layer. In the fixture tests Add registers flat-coloured images with a fake graphics
 * object and hands the manager a cube map that names them, so a single byte tells which image was
 * used. The environment id comes from a file-level variable that the tests set before they select.
 * The later tests leave the fixture: they read and export the cube chunk, load cube files through
 * the real graphics layer and feed the manager huge and NaN coordinates.
 */
#include "Engine/Map/CubeMap/CubeMapManager.h"

#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTexFileTestSupport.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Map/CubeMap/CubeMapLayouts.h"
#include "Engine/Map/CubeMap/CubeMapTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapShape.h"
#include "Engine/Map/MapTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace NMap;
using CubeMapTest::CFakeCubeGraphics;

namespace {

// The environment id that TestEnv reports, 0 for none. It outlives each test, which is why SetUp
// puts it back to 0.
uint64_t s_env;
uint64_t TestEnv(const CMap*) {
    return s_env;
}

// The manager is deleted in TearDown, which gtest runs before the fixture's members are destroyed,
// so graphics and names still exist while it lets go of its textures and cube maps.
class CubeMapManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_env = 0;
        // The face counter is kept outside the manager. Without the reset, the face that a blend
        // writes would depend on the tests that ran before, and the exact mask in
        // ABlendInProgressWritesOneFacePerCall could not be expected.
        CubeMapLerpResetFaceCounter();
        manager = new CCubeMapManager(nullptr);
        // The manager is made without a map, so the current environment has to come from this
        // function instead.
        manager->SetEnvironmentIdSource(TestEnv);
    }
    void TearDown() override { delete manager; }

    // A cube map whose day images are 200 and night images 100 (names
    // made from the tag).
    int32_t Add(const std::u16string& tag, Vec3 position, uint64_t env = 0, bool script = false) {
        names.push_back(tag + u"_day");
        names.push_back(tag + u"_night");
        // After the two pushes the day name is the last but one and the night name the last. The
        // values 200 and 100 differ so that a pixel shows which of the two was taken.
        graphics.Add(names[names.size() - 2], 8, 200);
        graphics.Add(names.back(), 8, 100);
        CubeMapInstanceData data{};
        data.filenames[CUBE_MAP_SAMPLE_DAY_DEFAULT] = names[names.size() - 2].c_str();
        data.filenames[CUBE_MAP_SAMPLE_NIGHT_DEFAULT] = names.back().c_str();
        if (script) {
            // The day and night pointers were taken before this push, so names.back() can now mean
            // the script name. One image of value 50 serves both script types.
            names.push_back(tag + u"_script");
            graphics.Add(names.back(), 8, 50);
            data.filenames[CUBE_MAP_SAMPLE_DAY_SCRIPT] = names.back().c_str();
            data.filenames[CUBE_MAP_SAMPLE_NIGHT_SCRIPT] = names.back().c_str();
        }
        data.position = position;
        data.envID = env;
        return manager->AddCubeMap(data, -1);
    }

    CFakeCubeGraphics graphics;
    CCubeMapManager* manager = nullptr;
    // File names are passed on as bare pointers into these strings. push_back on a std::deque
    // leaves existing elements where they are; a std::vector could move them as it grows, and the
    // pointers to short strings would dangle.
    std::deque<std::u16string> names;
};

TEST_F(CubeMapManagerTest, CellsTruncateTowardZeroSoBothSidesOfTheOriginShareCellZero) {
    // From x = 5 the near cell holds the cube maps at -100 and 200 only if
    // -100 lies in cell 0.
    const int32_t west = Add(u"west", {-100, 0, 0});
    // Both lie in cell 0 by truncation: -100 / 9216 is about -0.01 and 200 / 9216 about 0.02. From
    // x = 5 the distances are 105 and 195, so west wins. Rounding down would put west in cell -1,
    // and with radius 0 east would be chosen.
    Add(u"east", {200, 0, 0});
    Add(u"far", {-20000, 0, 0});
    EXPECT_EQ(manager->Select({5, 0, 0}, 0), manager->Find(west));
}

TEST_F(CubeMapManagerTest, WithoutCubeMapsSlotOneShowsTheFallback) {
    manager->Advance({0, 0, 0}, 10000, 0.1f, 1);
    EXPECT_EQ(graphics.bound, graphics.fallback);
    ASSERT_NE(graphics.fallback, nullptr);
    // The fallback is only bound to the slot; GetTexture does not hand it out as a result.
    EXPECT_EQ(manager->GetTexture(), nullptr);
}

TEST_F(CubeMapManagerTest, TheCurrentEnvironmentsCubeMapWinsOverANearerUnboundOne) {
    Add(u"near", {10, 0, 0});
    // At 5000 this is by far the farthest of the three, against 10 and 1, so it can only win
    // through its environment id.
    const int32_t bound = Add(u"bound", {5000, 0, 0}, 77);
    Add(u"other", {1, 0, 0}, 88);
    s_env = 77;
    EXPECT_EQ(manager->Select({0, 0, 0}, 10000), manager->Find(bound));
    s_env = 0;
    // Without a current environment the id 77 gives no precedence. The check says only that this
    // cube map loses, not which one wins.
    EXPECT_NE(manager->Select({0, 0, 0}, 10000), manager->Find(bound));
}

TEST_F(CubeMapManagerTest, ACubeMapOfAnotherEnvironmentIsNeverChosen) {
    Add(u"other", {0, 0, 0}, 88);
    s_env = 77;
    EXPECT_EQ(manager->Select({0, 0, 0}, 10000), nullptr);
    manager->Advance({0, 0, 0}, 10000, 0.1f, 1);
    EXPECT_EQ(graphics.bound, graphics.fallback);
}

TEST_F(CubeMapManagerTest, MissingOrBrokenDefaultImagesAreNeverChosen) {
    // Three ways to be unusable follow: a day image without a night one, an image of 8 x 4, and a
    // name the graphics object does not know. The other half of the last two pairs is the good
    // image "day", so one bad half must be enough to rule out the cube map.
    CubeMapInstanceData dayOnly{};
    dayOnly.filenames[CUBE_MAP_SAMPLE_DAY_DEFAULT] = u"day";
    graphics.Add(u"day", 8, 1);
    manager->AddCubeMap(dayOnly, -1);
    CubeMapInstanceData oblong{};
    oblong.filenames[CUBE_MAP_SAMPLE_DAY_DEFAULT] = u"oblong";
    oblong.filenames[CUBE_MAP_SAMPLE_NIGHT_DEFAULT] = u"day";
    graphics.Add(u"oblong", 8, 1, 4);
    manager->AddCubeMap(oblong, -1);
    CubeMapInstanceData unreadable{};
    unreadable.filenames[CUBE_MAP_SAMPLE_DAY_DEFAULT] = u"nowhere";
    unreadable.filenames[CUBE_MAP_SAMPLE_NIGHT_DEFAULT] = u"day";
    manager->AddCubeMap(unreadable, -1);
    CGrLogCapture log;
    // Three frames give a failed file two further chances to be read. The load counts of 1 below
    // show that the failure is remembered instead of repeated every frame.
    for (int i = 0; i < 3; ++i)
        manager->Advance({0, 0, 0}, 10000, 0.1f, 1);
    EXPECT_EQ(graphics.bound, graphics.fallback);
    EXPECT_EQ(manager->GetCurrent(), nullptr);
    EXPECT_TRUE(log.Logged("not square"));
    // Each bad file is tried once.
    EXPECT_EQ(graphics.loads[u"oblong"], 1u);
    EXPECT_EQ(graphics.loads[u"nowhere"], 1u);
}

// An instance's samples: no type past the four; each file loads once; a
// file that is not square gives none and is not tried again; day is above
// 0.5; the script image needs the flag and its file; day and night come
// as a pair; the last release frees the images.
TEST_F(CubeMapManagerTest, InstancesLoadSamplesOnceAndSelectByTimeAndScript) {
    graphics.Add(u"d", 8, 200);
    graphics.Add(u"n", 8, 100);
    graphics.Add(u"ds", 8, 50);
    graphics.Add(u"oblong", 8, 1, 4);
    CubeMapInstanceData data{};
    data.filenames[CUBE_MAP_SAMPLE_DAY_DEFAULT] = u"d";
    data.filenames[CUBE_MAP_SAMPLE_DAY_SCRIPT] = u"ds";
    data.filenames[CUBE_MAP_SAMPLE_NIGHT_DEFAULT] = u"n";
    data.filenames[CUBE_MAP_SAMPLE_NIGHT_SCRIPT] = u"oblong";
    CCubeMapInstance instance(data);
    CGrLogCapture log;
    EXPECT_FALSE(instance.HasSample(CUBE_MAP_SAMPLE_COUNT));
    EXPECT_EQ(instance.LoadSample(CUBE_MAP_SAMPLE_COUNT), nullptr);
    // Before the first load a file name is enough for HasSample. After the failed load further
    // down the same question gets false, although the name was given.
    EXPECT_TRUE(instance.HasSample(CUBE_MAP_SAMPLE_NIGHT_SCRIPT));
    // Reads the first byte of face 0, level 0. The -1 for null cannot be confused with a pixel
    // value.
    auto value = [](CCubeMapSample* sample) { return sample ? sample->Image().bits[0][0][0] : -1; };
    EXPECT_EQ(value(instance.SelectSample(0.51f)), 200);
    // Exactly 0.5 still counts as night, since day needs a time above 0.5.
    EXPECT_EQ(value(instance.SelectSample(0.5f)), 100);
    EXPECT_EQ(value(instance.SelectSample(1)), 200);
    EXPECT_EQ(graphics.loads[u"d"], 1u);
    instance.SetScriptFlag(1);
    EXPECT_EQ(value(instance.SelectSample(1)), 50);
    EXPECT_EQ(value(instance.SelectSample(0)), 100);  // the night script is not square
    EXPECT_TRUE(log.Logged("not square"));
    EXPECT_FALSE(instance.HasSample(CUBE_MAP_SAMPLE_NIGHT_SCRIPT));
    instance.SelectSample(0);
    EXPECT_EQ(graphics.loads[u"oblong"], 1u);
    CCubeMapSample *day = nullptr, *night = nullptr;
    // The script flag is still 1, and each half is chosen by itself: day gives the script image,
    // while night goes back to its default image because its script image failed to load.
    EXPECT_TRUE(instance.GetSamples(&day, &night));
    EXPECT_EQ(value(day), 50);
    EXPECT_EQ(value(night), 100);
    // Holds: the last release frees the images; one release too many is refused.
    instance.AddRef();
    // Two holds are taken. The first release leaves one, so the image stays and the load count
    // remains 1; the second brings the count to 0 and the next LoadSample has to read the file
    // again.
    instance.AddRef();
    instance.Release();
    EXPECT_EQ(instance.GetRefCount(), 1);
    EXPECT_EQ(value(instance.LoadSample(CUBE_MAP_SAMPLE_DAY_DEFAULT)), 200);
    EXPECT_EQ(graphics.loads[u"d"], 1u);
    instance.Release();
    EXPECT_EQ(instance.GetRefCount(), 0);
    EXPECT_EQ(value(instance.LoadSample(CUBE_MAP_SAMPLE_DAY_DEFAULT)), 200);
    EXPECT_EQ(graphics.loads[u"d"], 2u);
    // LoadSample took no hold, so the count is already 0 here. The extra release is logged and
    // must not take the count below 0.
    instance.Release();
    EXPECT_EQ(instance.GetRefCount(), 0);
    EXPECT_TRUE(log.Logged("released more often than held"));
    // A day image without a night one is no pair.
    CubeMapInstanceData dayOnly{};
    dayOnly.filenames[CUBE_MAP_SAMPLE_DAY_DEFAULT] = u"d";
    CCubeMapInstance half(dayOnly);
    // day and night still point at the samples of the other instance, so the null checks show that
    // a failed call overwrites both.
    EXPECT_FALSE(half.GetSamples(&day, &night));
    EXPECT_EQ(day, nullptr);
    EXPECT_EQ(night, nullptr);
}

TEST_F(CubeMapManagerTest, TheFirstCubeMapIsCopiedWholeAndBound) {
    Add(u"a", {0, 0, 0});
    manager->Advance({0, 0, 0}, 10000, 0.1f, 1);
    ASSERT_NE(graphics.created, nullptr);
    EXPECT_EQ(graphics.bound, graphics.created);
    // Time 1 means the day image alone, hence 200. Looking at face 3 shows that the first copy
    // fills more than the first face; the next frame at the same time uploads nothing.
    EXPECT_EQ(manager->GetResult().bits[3][0][0], 200);
    // Night at time 0: the blend waits for the time to change.
    graphics.updates.clear();
    manager->Advance({0, 0, 0}, 10000, 0.1f, 1);
    EXPECT_TRUE(graphics.updates.empty());
    // At time 0 the result is the night image alone, and all faces go up in one update. An
    // intermediate time such as 0.75 writes a single face instead.
    manager->Advance({0, 0, 0}, 10000, 0.1f, 0);
    EXPECT_EQ(graphics.updates, std::vector<uint32_t>{CUBE_MAP_ALL_FACES});
    EXPECT_EQ(manager->GetResult().bits[5][2][0], 100);
    CIGrTexture* texture = manager->GetTexture();
    EXPECT_EQ(texture, graphics.created);
    // The count covers the whole test, so one reference in all was added, for the texture that
    // GetTexture handed out.
    EXPECT_EQ(graphics.addRefs, 1u);
}

TEST_F(CubeMapManagerTest, TransitionsQueueOnceAndALaterChangeReplacesTheWaitingOne) {
    const int32_t a = Add(u"a", {0, 0, 0});
    const int32_t b = Add(u"b", {3000, 0, 0});
    const int32_t c = Add(u"c", {6000, 0, 0});
    const int32_t d = Add(u"d", {9000, 0, 0});
    manager->Advance({0, 0, 0}, 10000, 0.1f, 1);
    EXPECT_EQ(manager->GetCurrent(), manager->Find(a));
    manager->Advance({3000, 0, 0}, 10000, 0.1f, 1);
    // The second frame at the same place must not queue b again.
    manager->Advance({3000, 0, 0}, 10000, 0.1f, 1);
    ASSERT_EQ(manager->GetTransitionCount(), 1u);
    // b is already running, so c becomes the waiting entry. When d is chosen a frame later it
    // takes the place of c: the queue holds b and d, and the count of 0 for c shows that its hold
    // was given up.
    manager->Advance({6000, 0, 0}, 10000, 0.1f, 1);
    manager->Advance({9000, 0, 0}, 10000, 0.1f, 1);
    ASSERT_EQ(manager->GetTransitionCount(), 2u);
    EXPECT_EQ(manager->GetQueued(0), manager->Find(b));
    EXPECT_EQ(manager->GetQueued(1), manager->Find(d));
    EXPECT_EQ(manager->Find(c)->GetRefCount(), 0);
    // Ten seconds end the running transition, then the next runs.
    for (int i = 0; i < 110 && manager->GetCurrent() != manager->Find(b); ++i)
        manager->Advance({9000, 0, 0}, 10000, 0.1f, 1);
    EXPECT_EQ(manager->GetCurrent(), manager->Find(b));
    // When b becomes current the hold on a is dropped, and only the transition to d is left in the
    // queue.
    EXPECT_EQ(manager->Find(a)->GetRefCount(), 0);
    EXPECT_EQ(manager->GetTransitionCount(), 1u);
}

// Selection order: the first cube map of the current environment is taken
// whatever its distance, later ones of it compete by distance, unbound ones
// count only before the first of it, and ties keep the earlier.
TEST_F(CubeMapManagerTest, SelectionTakesTheFirstBoundOneThenTheNearestAndTiesKeepTheEarlier) {
    // The cube maps are added in the order listed, which is the order the selection goes by. In
    // the last case the unbound one at 10 leads until the first bound one at -100 replaces it;
    // 1000 is farther, and 100 is equally far, so index 1 stays.
    struct Case {
        const char* what;
        std::vector<std::pair<float, uint64_t>> maps;  // x, environment
        uint64_t env;
        int expect;  // index into maps
    } cases[] = {
        {"a later bound one farther than the first stays out", {{100, 7}, {500, 7}}, 7, 0},
        {"a later bound one nearer than the first wins", {{10, 0}, {1000, 7}, {500, 7}}, 7, 2},
        {"unbound ones compete by distance", {{500, 0}, {100, 0}}, 0, 1},
        {"a tie keeps the earlier", {{-100, 0}, {100, 0}}, 0, 0},
        {"a tie keeps the earlier bound one", {{10, 0}, {-100, 7}, {1000, 7}, {100, 7}}, 7, 1},
    };
    for (const Case& k : cases) {
        manager->Clear();
        // Ids are collected as they are handed out, so the cases do not rely on numbering starting
        // again after Clear.
        std::vector<int32_t> ids;
        for (size_t i = 0; i < k.maps.size(); ++i)
            ids.push_back(Add(u"m" + std::u16string(1, char16_t(u'a' + i)), {k.maps[i].first, 0, 0}, k.maps[i].second));
        s_env = k.env;
        EXPECT_EQ(manager->Select({0, 0, 0}, 10000), manager->Find(ids[k.expect])) << k.what;
    }
}

TEST_F(CubeMapManagerTest, ATransitionUploadsEachCallAndItsEndTakesTheNewScriptFlag) {
    Add(u"a", {0, 0, 0});
    const int32_t b = Add(u"b", {3000, 0, 0});
    // The radius of 10 reaches b but not a, so b carries script flag 1 before it is first chosen,
    // while a keeps 0. Neither has script images, so only the flag differs and b still shows its
    // default images.
    manager->MarkInSphere({3000, 0, 0}, 10, 1);
    manager->Advance({0, 0, 0}, 10000, 1.0f, 1);
    graphics.updates.clear();
    manager->Advance({3000, 0, 0}, 10000, 1.0f, 1);
    ASSERT_EQ(manager->GetTransitionCount(), 1u);
    manager->Advance({3000, 0, 0}, 10000, 1.0f, 1);
    EXPECT_EQ(graphics.updates.size(), 2u);  // one face per call of the blend
    for (int i = 0; i < 20 && manager->GetTransitionCount(); ++i)
        manager->Advance({3000, 0, 0}, 10000, 1.0f, 1);
    ASSERT_EQ(manager->GetCurrent(), manager->Find(b));
    // The marked cube map is current with its own flag: nothing more to do.
    manager->Advance({3000, 0, 0}, 10000, 1.0f, 1);
    EXPECT_EQ(manager->GetTransitionCount(), 0u);
}

TEST_F(CubeMapManagerTest, ABlendInProgressWritesOneFacePerCall) {
    Add(u"a", {0, 0, 0});
    manager->Advance({0, 0, 0}, 10000, 0.1f, 1);
    graphics.updates.clear();
    // Six calls would be enough to write every face once if the blend went on by itself. Only the
    // change from time 1 to 0.75 sets it off, so there is one update, and its mask has just the
    // bit of face 1.
    for (int i = 0; i < 6; ++i)
        manager->Advance({0, 0, 0}, 10000, 0.1f, 0.75f);
    // The time moves only on the first of these calls.
    EXPECT_EQ(graphics.updates, std::vector<uint32_t>{1u << 1});
}

TEST_F(CubeMapManagerTest, MarkingSetsTheScriptFlagInsideShapesAndSelectsTheScriptImages) {
    const int32_t inside = Add(u"in", {100, 0, 50}, 0, true);
    const int32_t edge = Add(u"edge", {200, 0, 0});
    const int32_t outside = Add(u"out", {201, 0, 0});
    // The distances are about 112 for the first (100 across, 50 up), exactly 200 and 201. A cube
    // map exactly on the radius therefore counts as inside.
    manager->MarkInSphere({0, 0, 0}, 200, 1);
    EXPECT_EQ(manager->Find(inside)->GetScriptFlag(), 1u);
    EXPECT_EQ(manager->Find(edge)->GetScriptFlag(), 1u);
    EXPECT_EQ(manager->Find(outside)->GetScriptFlag(), 0u);
    // All three are within 500 across, so height decides: the half height of 40 leaves out z = 50,
    // and that cube map keeps its flag. Marking with 0 clears the flag of those inside and leaves
    // the others alone.
    manager->MarkInCylinder({0, 0, 0}, 500, 40, 0);
    EXPECT_EQ(manager->Find(inside)->GetScriptFlag(), 1u);  // above the cylinder
    EXPECT_EQ(manager->Find(edge)->GetScriptFlag(), 0u);
    const Vec2 square[] = {{50, -50}, {150, -50}, {150, 50}, {50, 50}};
    manager->MarkInPolygon(square, 4, {0, 60}, 0);
    EXPECT_EQ(manager->Find(inside)->GetScriptFlag(), 0u);
    manager->MarkInPolygon(square, 4, {0, 60}, 1);
    CCubeMapSample *day = nullptr, *night = nullptr;
    // With the flag set again the script image (50) is used, while the edge cube map, cleared by
    // the cylinder, gives its default day image (200).
    ASSERT_TRUE(manager->Find(inside)->GetSamples(&day, &night));
    EXPECT_EQ(day->Image().bits[0][0][0], 50);
    EXPECT_EQ(manager->Find(edge)->SelectSample(1)->Image().bits[0][0][0], 200);
}

// A polygon marks what it winds around (the centre of a star drawn in one
// stroke is inside, a point between two tips is not) within its height
// range, both ends included.
TEST_F(CubeMapManagerTest, APolygonWhoseOutlineCrossesItselfMarksWhatItWindsAround) {
    const int32_t centre = Add(u"centre", {0, 0, 10});
    const int32_t between = Add(u"between", {-35.3f, 48.5f, 10});  // 126 degrees, 60 out
    // This one and the next two stand close to the centre, well inside the outline, so their
    // results depend on height alone: 0 and 60 are in the range and 60.5 is not.
    const int32_t floor = Add(u"floor", {5, 0, 0});
    const int32_t ceiling = Add(u"ceiling", {0, 5, 60});
    const int32_t above = Add(u"above", {-5, 0, 60.5f});
    const std::vector<Vec2> star = MapTest::StarOutline(100);
    // The outline runs round the centre twice. A test that counts crossings as odd or even would
    // call the centre outside, so the winding number has to decide.
    manager->MarkInPolygon(star.data(), 5, {0, 60}, 1);
    EXPECT_EQ(manager->Find(centre)->GetScriptFlag(), 1u);
    EXPECT_EQ(manager->Find(between)->GetScriptFlag(), 0u);
    EXPECT_EQ(manager->Find(floor)->GetScriptFlag(), 1u);
    EXPECT_EQ(manager->Find(ceiling)->GetScriptFlag(), 1u);
    EXPECT_EQ(manager->Find(above)->GetScriptFlag(), 0u);
}

TEST_F(CubeMapManagerTest, AChangeOfScriptFlagStartsATransitionToTheSameCubeMap) {
    const int32_t a = Add(u"a", {0, 0, 0}, 0, true);
    manager->Advance({0, 0, 0}, 10000, 0.1f, 1);
    // The place and the chosen cube map stay the same and only the flag changes. Comparing the
    // cube map alone would miss this, yet the images to show are now different ones.
    manager->MarkInSphere({0, 0, 0}, 10, 1);
    manager->Advance({0, 0, 0}, 10000, 0.1f, 1);
    ASSERT_EQ(manager->GetTransitionCount(), 1u);
    EXPECT_EQ(manager->GetQueued(0), manager->Find(a));
}

TEST_F(CubeMapManagerTest, ReleasingTheLastHoldFreesTheImages) {
    const int32_t a = Add(u"a", {0, 0, 0});
    Add(u"b", {50000, 0, 0});
    manager->Advance({0, 0, 0}, 100, 0.1f, 1);
    CCubeMapInstance* instance = manager->Find(a);
    EXPECT_EQ(instance->GetRefCount(), 1);
    instance->AddRef();
    instance->Release();
    EXPECT_EQ(instance->GetRefCount(), 1);
    // A new cube map drops what the manager holds.
    Add(u"c", {90000, 0, 0});
    EXPECT_EQ(instance->GetRefCount(), 0);
    CCubeMapSample *day = nullptr, *night = nullptr;
    EXPECT_TRUE(instance->GetSamples(&day, &night));  // loads again on demand
    // names[0] is the day name of a. It was read once when a became current and once more by
    // GetSamples, after the drop had freed the images.
    EXPECT_EQ(graphics.loads[names[0]], 2u);
}

TEST_F(CubeMapManagerTest, ATakenIdIsRefused) {
    // An entry without any file name is still accepted and gets the id asked for; images matter
    // only once a cube map is to be selected.
    CubeMapInstanceData data{};
    EXPECT_EQ(manager->AddCubeMap(data, 5), 5);
    CGrLogCapture log;
    EXPECT_EQ(manager->AddCubeMap(data, 5), -1);
    EXPECT_TRUE(log.Logged("is taken"));
}

TEST_F(CubeMapManagerTest, EnvironmentShapesMarkByTheirOuterExtentAndCompoundsByEachChild) {
    // At 90 from the centre it is beyond the sphere's 10 but within its 100, so it is marked only
    // if the larger radius counts.
    const int32_t inSphere = Add(u"s", {90, 0, 0});
    // It stands on the cylinder's axis, 30 above the centre, so here the height decides. The next
    // one is at the middle of the square, at half of its height range 0 to 10.
    const int32_t inCylinder = Add(u"c", {1000, 0, 30});
    const int32_t inPolygon = Add(u"p", {5010, 10, 5});
    const int32_t outside = Add(u"o", {3000, 0, 0});
    CMapCompound compound;
    compound.AddChild(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapSphere)(Vec3{0, 0, 0}, 10, 100));
    compound.AddChild(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapCylinder)(Vec3{1000, 0, 0}, 40, 10, 50));
    const Vec2 square[] = {{5000, 0}, {5020, 0}, {5020, 20}, {5000, 20}};
    compound.AddChild(MEM_NEW(MEM_ARENA_DEFAULT, 1, CMapPoly)(square, 4, 1, 1, Vec2{0, 10}));
    CubeMapMarkShapeIn(manager, &compound, true);
    EXPECT_EQ(manager->Find(inSphere)->GetScriptFlag(), 1u);
    EXPECT_EQ(manager->Find(inCylinder)->GetScriptFlag(), 1u);
    EXPECT_EQ(manager->Find(inPolygon)->GetScriptFlag(), 1u);
    EXPECT_EQ(manager->Find(outside)->GetScriptFlag(), 0u);
    // The environment fades out: the same shapes are walked again and the cube maps inside go back
    // to flag 0.
    CubeMapMarkShapeIn(manager, &compound, false);
    EXPECT_EQ(manager->Find(inCylinder)->GetScriptFlag(), 0u);
}

//----------------------------------------------------------------------------
// The chunk.

TEST(CubeMapChunk, ImportReadsEverySampleAndStripDropsTheToolParameters) {
    MapFileTableAcquire();
    CFakeCubeGraphics graphics;
    CubeMapTest::CCubeChunkBuilder builder;
    builder.AddSample({1, 2, 3}, u"a_day", u"a_night", nullptr, nullptr, 0);
    builder.AddSample({9216, 0, 0}, u"b_day", u"b_night", u"b_sday", u"b_snight", 42);
    builder.AddParams(u"volume");
    const auto bytes = builder.Write();
    NPackFile::CPackFile* pack = MapTest::Parse(bytes);
    ASSERT_NE(pack, nullptr);
    {
        // The inner block ends the manager before the pack and the file table are released, so
        // nothing it may still point to goes away under it.
        CCubeMapManager manager(nullptr);
        manager.Import(pack);
        CCubeMapInstance* first = nullptr;
        CCubeMapInstance* second = nullptr;
        // The test does not know which ids Import gives, so it tries them in rising order. The
        // conditional assignment fills first, then second, and the loop ends there; the checks
        // expect the lower id to belong to the sample written first.
        for (int32_t id = 0; id < 100000 && !second; ++id) {
            if (CCubeMapInstance* instance = manager.Find(id))
                (first ? second : first) = instance;
        }
        ASSERT_NE(second, nullptr);
        EXPECT_FLOAT_NEAR(first->GetPosition().z, 3);
        EXPECT_EQ(std::u16string(first->GetFilename(CUBE_MAP_SAMPLE_NIGHT_DEFAULT)), u"a_night");
        EXPECT_EQ(first->GetFilename(CUBE_MAP_SAMPLE_DAY_SCRIPT), nullptr);
        EXPECT_EQ(std::u16string(second->GetFilename(CUBE_MAP_SAMPLE_DAY_SCRIPT)), u"b_sday");
        EXPECT_EQ(second->GetEnvId(), 42u);
    }
    const MapModuleInfo* info = CubeMapModuleInfo();
    NPackFile::CPackFile* target = PackFileCreate(PackChunkId("mapc"));
    // One chunk is copied. It must keep both samples but none of the parameters, although the
    // builder wrote an entry of them.
    EXPECT_EQ(info->exportFn(pack, target), 1u);
    auto* root = static_cast<const MapCubeChunkData*>(target->LockChunk(MAP_CHUNK_CUBE, MAP_CUBE_CHUNK_VERSION, nullptr));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->sampleArray.count, 2u);
    EXPECT_EQ(root->paramsArray.count, 0u);
    target->UnlockChunk(MAP_CHUNK_CUBE);
    target->Release();
    // A source without the chunk copies nothing.
    NPackFile::CPackFile* empty = PackFileCreate(PackChunkId("mapc"));
    NPackFile::CPackFile* target2 = PackFileCreate(PackChunkId("mapc"));
    EXPECT_EQ(info->exportFn(empty, target2), 0u);
    // A negative version means that the target has no such chunk, so not even an empty one was
    // written.
    EXPECT_LT(target2->GetChunkVersion(MAP_CHUNK_CUBE), 0);
    empty->Release();
    target2->Release();
    pack->Release();
    MapFileTableRelease();
}

TEST(CubeMapChunk, AVersionTwoChunkIsUpgradedWithoutEnvironments) {
    MapFileTableAcquire();
    CFakeCubeGraphics graphics;
    const auto bytes = CubeMapTest::WriteV2Chunk({4, 5, 6}, u"old_day", u"old_night");
    NPackFile::CPackFile* pack = MapTest::Parse(bytes);
    ASSERT_NE(pack, nullptr);
    {
        CCubeMapManager manager(nullptr);
        manager.Import(pack);
        CCubeMapInstance* found = nullptr;
        for (int32_t id = 0; id < 100000 && !found; ++id)
            found = manager.Find(id);
        ASSERT_NE(found, nullptr);
        EXPECT_FLOAT_NEAR(found->GetPosition().y, 5);
        // An environment id of 0 means none, so an upgraded cube map takes part in the selection
        // as an unbound one.
        EXPECT_EQ(found->GetEnvId(), 0u);
        EXPECT_EQ(std::u16string(found->GetFilename(CUBE_MAP_SAMPLE_DAY_DEFAULT)), u"old_day");
    }
    pack->Release();
    MapFileTableRelease();
}

}  // namespace

namespace {

TEST(CubeMapGraphics, TheGraphicsLayerReadsCubeFilesAsThirtyTwoBitPixels) {
    GrTest::CMemoryAssets assets;
    assets.Put(u"Cube/sky.dds", GrTest::CubeFile(GrTest::ImageFile(u"sky.dds", Coord2u(8, 8), 4)));
    assets.Put(u"Cube/wide.dds", GrTest::CubeFile(GrTest::ImageFile(u"wide.dds", Coord2u(8, 4), 1)));
    // No fake graphics object is made in this test, so the calls reach the graphics layer's own
    // implementation.
    ICubeMapGraphics* graphics = CubeMapGraphicsGet();
    CCubeMapSample sample;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(graphics->LoadCubeImage(u"Cube/sky.dds", &sample, &width, &height));
    EXPECT_EQ(width, 8u);
    ASSERT_TRUE(sample.IsLoaded());
    // An 8 x 8 image has the chain 8, 4, 2, 1, which makes 4 levels. The expected bytes differ by
    // level, 1 in the first and 2 in the second, so a level taken from the wrong place in the last
    // face would show.
    EXPECT_EQ(sample.Image().levels, 4u);
    EXPECT_EQ(sample.Image().format, static_cast<uint32_t>(GR_FORMAT_ARGB_8888));
    EXPECT_EQ(sample.Image().bits[5][0][0], 1);
    EXPECT_EQ(sample.Image().bits[5][1][3], 2);
    CCubeMapSample wide;
    // An image that is not square is no read failure: the call returns true with the two sizes and
    // leaves the sample unloaded, and the caller compares width and height. Only a file that
    // cannot be read gives false.
    EXPECT_TRUE(graphics->LoadCubeImage(u"Cube/wide.dds", &wide, &width, &height));
    EXPECT_NE(width, height);
    EXPECT_FALSE(wide.IsLoaded());
    CGrLogCapture log;
    CCubeMapSample missing;
    EXPECT_FALSE(graphics->LoadCubeImage(u"Cube/none.dds", &missing, &width, &height));
    EXPECT_TRUE(log.Logged("is not there"));
}

}  // namespace

namespace {

TEST(CubeMapRanges, HugeOrNonFiniteShapesAndPositionsEndAtOnce) {
    MapFileTableAcquire();
    {
        CFakeCubeGraphics graphics;
        graphics.Add(u"d", 8, 1);
        CCubeMapManager manager(nullptr);
        CubeMapInstanceData data{};
        data.filenames[CUBE_MAP_SAMPLE_DAY_DEFAULT] = u"d";
        data.filenames[CUBE_MAP_SAMPLE_NIGHT_DEFAULT] = u"d";
        // The distance from the origin is about 8.6e9, so the sphere of radius 1e10 below contains
        // it. That sphere spans over two million cells along each axis, far too many to visit one
        // by one.
        data.position = Vec3{-5e9f, 7e9f, 0};
        const int32_t far = manager.AddCubeMap(data, -1);
        data.position = Vec3{std::nanf(""), 0, 0};
        manager.AddCubeMap(data, -1);
        // A sphere spanning billions of cells visits only the cells there are.
        manager.MarkInSphere({0, 0, 0}, 1e10f, 1);
        EXPECT_EQ(manager.Find(far)->GetScriptFlag(), 1u);
        // A comparison with NaN is false, so no cube map counts as inside and the flag stays 1,
        // although the call passes 0.
        manager.MarkInSphere({std::nanf(""), 0, 0}, 1e10f, 0);
        EXPECT_EQ(manager.Find(far)->GetScriptFlag(), 1u);
        // 1e30 / 9216 is about 1e26, far outside int32_t, and converting such a float directly is
        // undefined in C++. These frames must end promptly and still leave a cube map current.
        manager.Advance({1e30f, -1e30f, 0}, 10000, 0.1f, 1);
        manager.Advance({std::nanf(""), 0, 0}, 1e30f, 0.1f, 1);
        EXPECT_NE(manager.GetCurrent(), nullptr);
    }
    MapFileTableRelease();
}

}  // namespace
