/*
 * Checks the map's view arithmetic without any graphics: zoom conversions, the animated view
 * bounds, chunk coverage and the interior overlay. The bounds tests share a fixture that starts
 * with a landscape viewport and no floor, and they advance time by hand. The interior test uses a
 * recording overlay provider that holds texture references, so ownership can be checked through
 * reference counts.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCommon.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCoverage.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapInterior.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapViewBounds.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include "Engine/Map/PagedImage/PagedImage.h"

#include <gtest/gtest.h>

#include <vector>

using namespace WorldMap;

namespace {

// At zoom 0 this viewport shows 1024 x 768 map units, one per pixel, which keeps the expected
// numbers below easy to derive.
const ViewportSize LANDSCAPE{1024, 768};

void ExpectRect(const RectF& r, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(r.x0, x0, 0.01f);
    EXPECT_NEAR(r.y0, y0, 0.01f);
    EXPECT_NEAR(r.x1, x1, 0.01f);
    EXPECT_NEAR(r.y1, y1, 0.01f);
}

}  // namespace

TEST(WorldMapZoom, ExtentsFollowTheLevelScales) {
    const RectF origin{0, 0, 0, 0};
    ExpectRect(ZoomToRect(LANDSCAPE, 0.0f, origin), -512, -384, 512, 384);
    // Zoom 1 shows three times the viewport: 3072 x 2304, halved on each side of the origin.
    ExpectRect(ZoomToRect(LANDSCAPE, 1.0f, origin), -1536, -1152, 1536, 1152);
    // 7680 is 7.5 times the width of 1024, a value between two levels.
    EXPECT_FLOAT_NEAR(2.0f * ZoomHalfExtent(LANDSCAPE, 1.5f), 7680.0f);
    // Both ends extrapolate; below -0.5 the extent stays at zero.
    EXPECT_FLOAT_NEAR(ZoomHalfExtent(LANDSCAPE, -0.5f), 0.0f);
    EXPECT_FLOAT_NEAR(ZoomHalfExtent(LANDSCAPE, -2.0f), 0.0f);
    // 1024 times 28, halved, is 14336.
    EXPECT_FLOAT_NEAR(ZoomHalfExtent(LANDSCAPE, 4.0f), 1024.0f * (12 + 2 * 8) * 0.5f);
    // A portrait viewport measures along the height, scaled by the width.
    const ViewportSize portrait{600, 1200};
    // The full height comes out as 600, the viewport's width, and the full width as 300, which
    // keeps the 1:2 shape.
    const RectF tall = ZoomToRect(portrait, 0.0f, origin);
    EXPECT_FLOAT_NEAR(tall.y1, 300.0f);
    EXPECT_FLOAT_NEAR(tall.x1, 150.0f);
    EXPECT_FLOAT_NEAR(ZoomOfRect(portrait, tall), 0.0f);
}

TEST(WorldMapZoom, WideViewportsCapTheCoarsestLevel) {
    const ViewportSize wide{2000, 1000};
    for (uint32_t level = 0; level < WORLD_MAP_ZOOM_LEVELS; ++level) {
        // The wide viewport lowers each level by the same factor, while LANDSCAPE gets the table's
        // values unchanged.
        EXPECT_FLOAT_NEAR(ZoomLevelScale(level, wide), s_zoomData[level] * 0.8192f);
        EXPECT_FLOAT_NEAR(ZoomLevelScale(level, LANDSCAPE), s_zoomData[level]);
    }
}

TEST(WorldMapZoom, FromHalfExtentInvertsHalfExtent) {
    // A step of 0.125 is exact in binary, so the loop gathers no rounding error and does reach
    // 5.0.
    for (const ViewportSize size : {LANDSCAPE, ViewportSize{2000, 1000}, ViewportSize{300, 900}})
        for (float zoom = -0.5f; zoom <= 5.0f; zoom += 0.125f)
            EXPECT_NEAR(ZoomFromHalfExtent(size, ZoomHalfExtent(size, zoom)), zoom, 1e-4f) << zoom;
    // Below -0.5 the extent is clamped to 0, which maps back to -0.5.
    EXPECT_NEAR(ZoomFromHalfExtent(LANDSCAPE, ZoomHalfExtent(LANDSCAPE, -3.0f)), -0.5f, 1e-5f);
}

// With no clamp set, SetUp leaves the view collapsed to a point at the origin. Tests that need an
// extent set a floor first and then zoom again.
class WorldMapViewBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bounds.Init();
        bounds.SetViewportSize(LANDSCAPE);
        bounds.SetImmediate(0.0f, {0, 0});
    }
    // Advance snaps to the target once it is within 0.001, so comparisons after this can be tight.
    void Settle() {
        // Ten simulated seconds: the spring settles within a few.
        for (int i = 0; i < 200; ++i)
            bounds.Advance(0.05f);
    }
    CWorldMapViewBounds bounds;
};

TEST_F(WorldMapViewBoundsTest, WithoutAFloorTheViewIsAPoint) {
    ExpectRect(bounds.GetCurrent(), 0, 0, 0, 0);
    // Both extents are zero, so there is no size to take a fraction of and the pan returns early.
    bounds.PanImmediate({100, 100});
    ExpectRect(bounds.GetCurrent(), 0, 0, 0, 0);
}

TEST_F(WorldMapViewBoundsTest, TargetsAreShrunkAndShiftedIntoTheFloor) {
    bounds.SetClampRect({0, 0, 4096, 2048});
    // Zoom 1 (3072 x 2304) is taller than the floor: shrunk uniformly to
    // 2048 high, then shifted inside.
    bounds.AnimateToZoom(1.0f, {0, 0});
    // The view was centred on the origin, so the shrunken rectangle of about 2730.67 x 2048 is
    // shifted until its corner sits at (0, 0).
    const RectF to = bounds.GetTarget();
    EXPECT_NEAR(RectHeight(to), 2048.0f, 0.01f);
    EXPECT_NEAR(RectWidth(to), 2048.0f * 1024 / 768, 0.01f);
    EXPECT_GE(to.x0, 0.0f);
    EXPECT_NEAR(to.y0, 0.0f, 0.01f);
    EXPECT_TRUE(bounds.IsFullyZoomedOut());
    Settle();
    ExpectRect(bounds.GetCurrent(), to.x0, to.y0, to.x1, to.y1);
    EXPECT_NEAR(bounds.GetZoom(), bounds.GetTargetZoom(), 1e-4f);
}

TEST_F(WorldMapViewBoundsTest, AnimationRunsFromTheCurrentRectangle) {
    bounds.SetClampRect({0, 0, 8192, 8192});
    // The second argument is an offset, not a position. It lands on (4096, 4096) only because the
    // view still sits at the origin.
    bounds.SetImmediate(0.0f, {4096, 4096});
    bounds.Advance(0.0f);
    ExpectRect(bounds.GetCurrent(), 3584, 3712, 4608, 4480);
    bounds.AnimateToCentre({5000, 5000});
    bounds.Advance(0.1f);
    const float midway = bounds.GetCentre().x;
    EXPECT_GT(midway, 4096.0f);
    EXPECT_LT(midway, 5000.0f);
    // A new target starts from where the view is, without a jump.
    bounds.AnimateToCentre({3000, 5000});
    EXPECT_NEAR(bounds.GetCentre().x, midway, 0.01f);
    Settle();
    EXPECT_NEAR(bounds.GetCentre().x, 3000.0f, 0.01f);
    EXPECT_FALSE(bounds.IsFullyZoomedOut());
    // Panning brings the point to the centre at once.
    bounds.PanImmediate({3000 + 512, 5000});
    EXPECT_NEAR(bounds.GetCentre().x, 3512.0f, 0.01f);
    EXPECT_NEAR(bounds.GetTarget().x0, 3512.0f - 512.0f, 0.01f);
}

TEST_F(WorldMapViewBoundsTest, AFloorSmallerThanTheViewportWidensTheClamp) {
    bounds.SetClampRect({0, 0, 512, 384});
    ExpectRect(bounds.EffectiveClamp(), -256, -192, 768, 576);
    // At zoom 0 the view is exactly as large as the widened clamp, so it is shifted but not shrunk
    // and the zoom survives.
    bounds.AnimateToZoom(0.0f, {0, 0});
    Settle();
    EXPECT_NEAR(bounds.GetZoom(), 0.0f, 1e-4f);
}

TEST_F(WorldMapViewBoundsTest, ANewViewportKeepsTheExtentAlongTheLongerSide) {
    bounds.SetClampRect({0, 0, 8192, 8192});
    bounds.SetImmediate(1.0f, {4096, 4096});
    Settle();
    // Zoom 1 was 3072 x 2304. The width stays and the height follows the new 2:1 shape, giving
    // 1536.
    bounds.SetViewportSize({1024, 512});
    Settle();
    EXPECT_NEAR(RectWidth(bounds.GetCurrent()), 3072.0f, 0.01f);
    EXPECT_NEAR(RectHeight(bounds.GetCurrent()), 1536.0f, 0.01f);
    EXPECT_NEAR(bounds.GetZoom(), 1.0f, 1e-4f);
}

TEST(WorldMapCoverage, QueryFindsTheCoarsestLevelCoveringTheVisiblePart) {
    CWorldMapCoverage coverage;
    // Chunks double in size per level: 512 units at level 0 give 8 columns, and 4096 units at
    // level 3 give one.
    coverage.SetSize(4096, 4096, 512);
    EXPECT_EQ(coverage.GetColumns(0), 8u);
    EXPECT_EQ(coverage.GetColumns(3), 1u);
    const RectI view{0, 0, 4096, 4096};
    // Nothing marked: no other level covers the chunk.
    EXPECT_EQ(coverage.Query(1, {0, 0}, view), COVERAGE_NONE);
    // Level 0 chunk (0,0) under level 1 chunk (0,0): four level-0 chunks.
    coverage.Mark(0, {0, 0}, true);
    coverage.Mark(0, {1, 0}, true);
    coverage.Mark(0, {0, 1}, true);
    EXPECT_EQ(coverage.Query(1, {0, 0}, view), COVERAGE_NONE);
    // Only the visible part counts.
    EXPECT_EQ(coverage.Query(1, {0, 0}, RectI{0, 0, 1024, 512}), 0u);
    coverage.Mark(0, {1, 1}, true);
    EXPECT_EQ(coverage.Query(1, {0, 0}, view), 0u);
    // The coarsest covering level wins.
    coverage.Mark(2, {0, 0}, true);
    EXPECT_EQ(coverage.Query(1, {0, 0}, view), 2u);
    coverage.Mark(2, {0, 0}, false);
    EXPECT_EQ(coverage.Query(1, {0, 0}, view), 0u);
    // A chunk outside the view is covered by whatever level comes first.
    EXPECT_EQ(coverage.Query(1, {3, 3}, RectI{0, 0, 100, 100}), 3u);
    // A view left of the floor never wraps into huge unsigned ranges.
    EXPECT_EQ(coverage.Query(1, {0, 0}, RectI{-5000, -5000, -4000, 1024}), 3u);
    // Setting the size again drops all marks, even when the size is the same.
    coverage.SetSize(4096, 4096, 512);
    EXPECT_EQ(coverage.Query(1, {0, 0}, view), COVERAGE_NONE);
}

TEST(WorldMapCoverageDeath, MarksOutsideTheGridAreFatal) {
    CWorldMapCoverage coverage;
    // Level 0 has two columns here, so x = 2 is the first one outside.
    coverage.SetSize(1024, 512, 512);
    EXPECT_DEATH(coverage.Mark(0, {2, 0}, true), "chunk.x <");
    EXPECT_DEATH(coverage.Mark(4, {0, 0}, true), "zoom < arrsize");
}

namespace {

// Takes a reference on add and gives it back on removal, as an owner of the shown texture would.
// Ids count up from 1.
class CRecordingOverlays final : public IWorldMapOverlayProvider {
public:
    uint32_t AddOverlay(NMap::IPagedImage* texture, uint32_t subImage, float scale) override {
        texture->AddRef();
        live.push_back(texture);
        added.push_back({subImage, scale});
        return ++lastId;
    }
    void RemoveOverlay(uint32_t id) override {
        removed.push_back(id);
        // Releases the oldest texture without looking at the id. This matches as long as overlays
        // are removed in the order they were added.
        live.front()->Release();
        live.erase(live.begin());
    }
    void RemoveAllOverlays() override {}
    struct Added {
        uint32_t subImage;
        float scale;
    };
    std::vector<NMap::IPagedImage*> live;
    std::vector<Added> added;
    std::vector<uint32_t> removed;
    uint32_t lastId = 0;
};

}  // namespace

TEST(WorldMapInterior, OneOverlayAtATime) {
    CRecordingOverlays overlays;
    const Ui::WorldMapManagers::DataInterior entries[] = {
        {u"hall.pgtb", {1, 2}, 0.5f}, {u"cellar.pgtb", {3, 4}, 2.0f}, {nullptr, {5, 6}, 1.0f}};
    {
        CWorldMapInterior interior;
        interior.SetOverlayProvider(&overlays);
        interior.SetEntries(entries, 3);
        const uint32_t hall[2] = {1, 2}, cellar[2] = {3, 4}, bare[2] = {5, 6}, none[2] = {9, 9};
        EXPECT_FALSE(interior.Clear());
        EXPECT_TRUE(interior.Select(hall));
        EXPECT_EQ(interior.GetOverlayId(), 1u);
        // Selecting the shown entry again, or a pair that matches no entry, returns false and
        // keeps the overlay.
        EXPECT_FALSE(interior.Select(hall));
        EXPECT_FALSE(interior.Select(none));
        EXPECT_EQ(interior.GetOverlayId(), 1u);
        {
            TestSupport::CLogLines log;
            // This entry matches but its file is null, so selecting it fails and logs exactly one
            // error.
            EXPECT_FALSE(interior.Select(bare));
            EXPECT_EQ(log.Count("has no image", LOG_ERROR), 1u);
        }
        EXPECT_TRUE(interior.Select(cellar));
        EXPECT_EQ(overlays.removed, std::vector<uint32_t>{1});
        EXPECT_EQ(interior.GetOverlayId(), 2u);
        ASSERT_EQ(overlays.added.size(), 2u);
        EXPECT_EQ(overlays.added[1].subImage, 0u);
        EXPECT_FLOAT_NEAR(overlays.added[1].scale, 2.0f);
        // The overlay holds the only reference left.
        ASSERT_EQ(overlays.live.size(), 1u);
        EXPECT_EQ(overlays.live[0]->GetRefCount(), 1u);
    }
    // Destruction takes the shown overlay away.
    EXPECT_EQ(overlays.removed, (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(overlays.live.empty());
}
