#include "Game/Ui/Services/WorldMapRenderer/WorldMapItems.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestSupport.h"

#include "Engine/Map/PagedImage/PagedImage.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace WorldMap;
using WorldMapTest::CRecordingGraphics;

namespace {

class CNoMask final : public IWorldMapMaskProvider {
public:
    bool IsRevealedInRect(const RectI&) override { return false; }
    CIGrTexture* GetMaskTexture() override { return nullptr; }
};

ItemLayerDesc Paged(const wchar* file, uint32_t subImage, uint32_t w, uint32_t h) {
    return {file, subImage, w, h, ITEM_LAYER_PAGED};
}

class WorldMapPagedItemTest : public ::testing::Test {
protected:
    // Level 0 of a 2048 x 1024 floor: 4 x 2 chunks of 512 map units.
    void SetUp() override {
        coverage.SetSize(2048, 1024, 512);
        item = std::make_unique<CWorldMapItemImagePaged>(&mask, &coverage, nullptr, 0);
        item->SetImages(Paged(u"level0", 0, 2048, 1024), Paged(u"level0", 1, 2048, 1024),
                        Paged(u"detail", 0, 1024, 512), {2048, 1024});
    }
    void TearDown() override {
        item.reset();
        EXPECT_EQ(graphics.LiveModels(), 0u);
        EXPECT_EQ(graphics.LiveTextures(), 0);
    }
    void Step(const RectF& view, bool active, float dt = 0.05f) {
        item->Update(dt, view, view, {0.5f, 0.5f}, 0.0f, active);
    }
    // Steps until the chunk reaches the state (bounded by simulated time).
    bool StepUntil(ChunkKey key, uint32_t state, const RectF& view, bool active, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            Step(view, active);
            if (item->GetChunkState(key) == state)
                return true;
        }
        return false;
    }

    CRecordingGraphics graphics;
    CNoMask mask;
    CWorldMapCoverage coverage;
    std::unique_ptr<CWorldMapItemImagePaged> item;
    const RectF left{0, 0, 400, 400};
};

}  // namespace

TEST(WorldMapItemSort, SubsortsStayInsideTheirItemsBand) {
    EXPECT_EQ(WorldMapItemSort(-1, 1), -15);
    EXPECT_EQ(WorldMapItemSort(-1, 2), -14);
    EXPECT_EQ(WorldMapItemSort(0, 1), 9);
    EXPECT_EQ(WorldMapItemSort(3, 2), 82);
    EXPECT_EQ(WorldMapItemSort(5, 0), 128);
    EXPECT_EQ(WorldMapItemSort(6, 0), 152);
    EXPECT_DEATH(WorldMapItemSort(0, 8), "WORLD_MAP_ITEM_SUBSORT_MAX");
}

TEST_F(WorldMapPagedItemTest, ImagesCutIntoChunksOrNotAtAll) {
    EXPECT_EQ(item->GetLayerCount(), 5u);
    EXPECT_EQ(item->GetColumns(), 4u);
    EXPECT_EQ(item->GetRows(), 2u);
    // The two fixed textures of every paged item.
    ASSERT_EQ(graphics.files.size(), 2u);
    EXPECT_EQ(graphics.files[0], std::u16string(WorldMapAsset(3)));
    EXPECT_EQ(graphics.files[1], std::u16string(WorldMapAsset(4)));
    item->SetImages(Paged(u"a", 0, 1024, 512), Paged(u"a", 1, 1024, 512), Paged(u"b", 0, 512, 512), {1024, 512});
    EXPECT_EQ(item->GetColumns(), 2u);
    EXPECT_EQ(item->GetRows(), 1u);
    {
        TestSupport::CLogLines log;
        item->SetImages(Paged(u"a", 0, 1000, 512), Paged(u"a", 1, 1000, 512), Paged(u"b", 0, 500, 256), {1000, 512});
        EXPECT_EQ(log.Count("CHUNK_TEXTURE_RESOLUTION", LOG_ERROR), 1u);
    }
    EXPECT_EQ(item->GetLayerCount(), 0u);
    Step(left, true);
    EXPECT_EQ(item->GetChunkCount(), 0u);
    // An image that cannot be opened leaves the item empty too.
    item->SetImages(Paged(u"a", 0, 1024, 512), Paged(u"missing", 1, 1024, 512), Paged(u"b", 0, 512, 512),
                    {1024, 512});
    EXPECT_EQ(item->GetLayerCount(), 0u);
}

TEST_F(WorldMapPagedItemTest, RangesReachOneChunkBeyondTheViewAndStayOnTheFloor) {
    const RectI inside = item->ChunkRange({600, 100, 900, 400});
    EXPECT_EQ(inside.x0, 0);
    EXPECT_EQ(inside.x1, 3);
    EXPECT_EQ(inside.y0, 0);
    EXPECT_EQ(inside.y1, 2);
    const RectI offRight = item->ChunkRange({5000, 5000, 6000, 6000});
    EXPECT_EQ(offRight.x0, 3);
    EXPECT_EQ(offRight.x1, 4);
    EXPECT_EQ(offRight.y0, 1);
    EXPECT_EQ(offRight.y1, 2);
    const RectI offLeft = item->ChunkRange({-5000, 0, -4000, 100});
    EXPECT_EQ(offLeft.x0, 0);
    EXPECT_EQ(offLeft.x1, 1);
    const RectI huge = item->ChunkRange({-3e38f, -3e38f, 3e38f, 3e38f});
    EXPECT_EQ(huge.x1, 4);
    EXPECT_EQ(huge.y1, 2);
}

TEST_F(WorldMapPagedItemTest, ChunksLoadFadeInAndMarkTheirCoverage) {
    Step(left, true);
    // The view's range: columns 0-1, rows 0-1.
    EXPECT_EQ(item->GetChunkCount(), 4u);
    const ChunkKey corner{1, 1};
    EXPECT_EQ(item->GetChunkState(corner), static_cast<uint32_t>(CHUNK_LOADING));
    CIGrModel* model = item->GetChunkModel(corner);
    const CRecordingGraphics::Model& record = graphics.models[model];
    EXPECT_EQ(record.sort, 9);
    EXPECT_FALSE(record.attached);
    ASSERT_EQ(record.textures.size(), CHUNK_TEXTURES);
    // Chunk row 1 is image row 0; the half-size layer takes the left half
    // of its page for an odd column.
    EXPECT_FLOAT_NEAR(record.vertices[0].u2, 0.25f);
    EXPECT_FLOAT_NEAR(record.vertices[0].v2, 0.5f);
    EXPECT_FLOAT_NEAR(record.vertices[1].v2, 0.0f);
    EXPECT_FLOAT_NEAR(record.vertices[0].u1, 0.5f);
    EXPECT_FLOAT_NEAR(record.vertices[2].u1, 1.0f);
    EXPECT_FLOAT_NEAR(record.vertices[1].v1, 0.0f);
    EXPECT_FLOAT_NEAR(record.vertices[3].x, 512.0f);
    graphics.LoadAll();
    Step(left, true);
    EXPECT_EQ(item->GetChunkState(corner), static_cast<uint32_t>(CHUNK_FADING_IN));
    EXPECT_TRUE(graphics.models[model].attached);
    EXPECT_FLOAT_NEAR(graphics.models[model].translation.x, 512.0f);
    EXPECT_FLOAT_NEAR(graphics.models[model].translation.y, 512.0f);
    // Out of the current view the chunk counts as covered and starts shown;
    // the chunk in view fades in.
    ASSERT_TRUE(StepUntil(corner, CHUNK_VISIBLE, left, true, 1.0f));
    EXPECT_EQ(item->GetChunkState({0, 0}), static_cast<uint32_t>(CHUNK_FADING_IN));
    model = item->GetChunkModel({0, 0});
    EXPECT_LT(graphics.models[model].opacity, 255u);
    ASSERT_TRUE(StepUntil({0, 0}, CHUNK_VISIBLE, left, true, 5.0f));
    // Shown: another level's query now finds level 0 over this chunk.
    EXPECT_EQ(coverage.Query(1, {0, 0}, RectI{0, 0, 1024, 1024}), 0u);
    // The rare constants went once, the others every time.
    const auto& constants = graphics.models[model].constants;
    EXPECT_EQ(constants.at(CHUNK_CONST_BLEND).size(), 1u);
    EXPECT_EQ(constants.at(CHUNK_CONST_DIM).size(), 1u);
    EXPECT_FLOAT_NEAR(constants.at(CHUNK_CONST_DIM)[0][0], 1.0f);
    EXPECT_GT(constants.at(CHUNK_CONST_FLOOR).size(), 3u);
    EXPECT_FLOAT_NEAR(constants.at(CHUNK_CONST_INTERIOR)[0][0], 1.0f);
}

TEST_F(WorldMapPagedItemTest, ChunksLingerTwoSecondsOutOfRange) {
    Step(left, true);
    graphics.LoadAll();
    const ChunkKey chunk{0, 0};
    ASSERT_TRUE(StepUntil(chunk, CHUNK_VISIBLE, left, true, 5.0f));
    Step(left, true);  // in range while visible: the 2 s start
    const RectF right{1700, 0, 2000, 400};
    // Out of range and back within 2 s: never fades.
    for (int i = 0; i < 30; ++i)
        Step(right, true);
    EXPECT_EQ(item->GetChunkState(chunk), static_cast<uint32_t>(CHUNK_VISIBLE));
    Step(left, true);
    EXPECT_EQ(item->GetChunkState(chunk), static_cast<uint32_t>(CHUNK_VISIBLE));
    // Out for longer: it fades out and goes, its models with it.
    CIGrModel* model = item->GetChunkModel(chunk);
    ASSERT_TRUE(StepUntil(chunk, CHUNK_FADING_OUT, right, true, 3.0f));
    // Back in range while it fades: it fades in again.
    Step(right, true);
    const float faded = item->GetChunkFade(chunk);
    EXPECT_LT(faded, 1.0f);
    EXPECT_LT(graphics.models[model].opacity, 255u);
    // It climbs back while still fading in (the spring first spends its
    // downward speed).
    bool climbed = false;
    for (int i = 0; i < 100 && !climbed; ++i) {
        Step(left, true);
        climbed = item->GetChunkState(chunk) == CHUNK_FADING_IN && item->GetChunkFade(chunk) > faded;
    }
    EXPECT_TRUE(climbed);
    ASSERT_TRUE(StepUntil(chunk, CHUNK_VISIBLE, left, true, 5.0f));
    EXPECT_NEAR(item->GetChunkFade(chunk), 1.0f, 0.001f);
    ASSERT_TRUE(StepUntil(chunk, CHUNK_FADING_OUT, right, true, 3.0f));
    ASSERT_TRUE(StepUntil(chunk, 0xFFFFFFFF, right, true, 5.0f));
    EXPECT_TRUE(graphics.models[model].released);
    EXPECT_EQ(coverage.Query(1, {0, 0}, RectI{0, 0, 1024, 1024}), COVERAGE_NONE);
}

TEST_F(WorldMapPagedItemTest, AnInactiveLevelKeepsItsChunksUntilAnotherCoversThem) {
    Step(left, true);
    graphics.LoadAll();
    const ChunkKey chunk{0, 0};
    ASSERT_TRUE(StepUntil(chunk, CHUNK_VISIBLE, left, true, 5.0f));
    // Nothing else marked: the inactive chunk in view stays.
    for (int i = 0; i < 100; ++i)
        Step(left, false);
    EXPECT_EQ(item->GetChunkState(chunk), static_cast<uint32_t>(CHUNK_VISIBLE));
    // Level 1 has faded in over it: it fades out.
    coverage.Mark(1, {0, 0}, true);
    Step(left, false);
    EXPECT_EQ(item->GetChunkState(chunk), static_cast<uint32_t>(CHUNK_FADING_OUT));
}

TEST_F(WorldMapPagedItemTest, MarkedChunksCrossFadeToANewModel) {
    Step(left, true);
    graphics.LoadAll();
    const ChunkKey chunk{0, 0};
    ASSERT_TRUE(StepUntil(chunk, CHUNK_VISIBLE, left, true, 5.0f));
    CIGrModel* old = item->GetChunkModel(chunk);
    const size_t before = graphics.models.size();
    item->MarkChunksInPixelRect(0, 1000, 10, 10);  // continent pixels, Y down: chunk (0, 0)
    Step(left, true);
    // The margin takes in every chunk of the view's range.
    ASSERT_EQ(graphics.models.size(), before + 4);
    CIGrModel* replacement = nullptr;
    for (auto& [model, record] : graphics.models)
        if (!record.loaded && record.vertices[0].u2 == 0.0f && record.vertices[1].v2 == 0.5f)
            replacement = model;
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(graphics.models[replacement].sort, 10);
    graphics.LoadAll();
    for (int i = 0; i < 100 && item->GetChunkModel(chunk) == old; ++i)
        Step(left, true);
    EXPECT_EQ(item->GetChunkModel(chunk), replacement);
    EXPECT_TRUE(graphics.models[old].released);
    EXPECT_EQ(graphics.models[replacement].sort, 9);
    EXPECT_FLOAT_NEAR(graphics.models[replacement].translation.x, 0.0f);
}

// A fully clear fade quad or cloud layer is not drawn at all: it leaves
// the scene at opacity 0 and is back with the first opacity above it; a
// new setup starts in the scene.
TEST(WorldMapClearItems, LeaveTheSceneWhileFullyClear) {
    CRecordingGraphics graphics;
    CWorldMapItemImageSimple fade(nullptr, 6);
    CWorldMapItemClouds clouds(nullptr, 5);
    fade.Setup(0, {1024, 1024});
    clouds.Setup(nullptr, nullptr, {1024, 1024});
    auto attached = [&](CIGrModel* model) { return graphics.models[model].attached; };
    EXPECT_TRUE(attached(fade.GetModel()));
    EXPECT_TRUE(attached(clouds.GetModel()));
    struct Step {
        uint32_t opacity;
        bool shown;
    };
    for (const Step& step : {Step{0, false}, Step{0, false}, Step{1, true}, Step{255, true}, Step{0, false}}) {
        fade.SetOpacity(step.opacity);
        clouds.SetOpacity(step.opacity);
        clouds.Advance(0.1f, {});
        EXPECT_EQ(attached(fade.GetModel()), step.shown) << step.opacity;
        EXPECT_EQ(attached(clouds.GetModel()), step.shown) << step.opacity;
        EXPECT_EQ(graphics.models[fade.GetModel()].opacity, step.opacity);
    }
    fade.Setup(0, {512, 512});
    clouds.Setup(nullptr, nullptr, {512, 512});
    EXPECT_TRUE(attached(fade.GetModel()));
    EXPECT_TRUE(attached(clouds.GetModel()));
}

TEST(WorldMapClouds, OffsetsKeepTheSignOfTheirSpeed) {
    CRecordingGraphics graphics;
    {
        CWorldMapItemClouds clouds(nullptr, 5);
        clouds.Setup(nullptr, u"high", {2048, 1024});
        ASSERT_EQ(graphics.files.size(), 2u);
        EXPECT_EQ(graphics.files[0], std::u16string(WorldMapAsset(5)));
        EXPECT_EQ(graphics.files[1], u"high");
        EXPECT_EQ(graphics.models[clouds.GetModel()].sort, 128);
        // -0.01 and -0.02 texture widths per second; past a whole width the
        // offset wraps and stays negative.
        auto advanceTo = [&](int seconds) {
            for (int i = 0; i < seconds * 8; ++i)
                clouds.Advance(0.125f, {});
        };
        advanceTo(25);
        clouds.Advance(0.0f, {});
        EXPECT_NEAR(clouds.GetOffset(0), -0.25f, 1e-4f);
        EXPECT_NEAR(clouds.GetOffset(1), -0.5f, 1e-4f);
        advanceTo(100);
        clouds.Advance(0.0f, {});
        EXPECT_NEAR(clouds.GetOffset(0), -0.25f, 1e-4f);
        EXPECT_NEAR(clouds.GetOffset(1), -0.5f, 1e-4f);
        EXPECT_FLOAT_NEAR(graphics.models[clouds.GetModel()].textureOffset[0], clouds.GetOffset(0));
    }
    EXPECT_EQ(graphics.LiveModels(), 0u);
    EXPECT_EQ(graphics.LiveTextures(), 0);
}

namespace {

// An overlay image of given pages, ready when told.
class CFakeOverlayImage final : public NMap::IPagedImage {
public:
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return static_cast<uint32_t>(refs); }
    uint32_t RequestRect(uint32_t, const NMap::PagedImageRect&, uint32_t) override { return 0; }
    CIGrTexture* GetPageTexture(uint32_t, const NMap::PagedImageCoord& coord) override {
        ++taken;
        return graphics->CreateColorTexture(coord.x);
    }
    CIGrTexture* GetSolidTexture(const uint8_t[4], uint32_t) override { return nullptr; }
    void SetMemoryBudget(uint32_t) override {}
    uint32_t IsReady() const override { return ready; }
    uint32_t IsPageLoaded(uint32_t, const NMap::PagedImageCoord&, uint32_t) override { return 1; }
    void ReleasePage(uint32_t, const NMap::PagedImageCoord&) override { ++released; }
    uint32_t HasPage(uint32_t, const NMap::PagedImageCoord& coord) const override {
        for (const NMap::PagedImageCoord& page : pages)
            if (page.x == coord.x && page.y == coord.y)
                return 1;
        return 0;
    }
    uint32_t GetLayerCount() const override { return 1; }
    void GetPageSize(uint32_t* w, uint32_t* h, uint32_t) const override { *w = *h = 512; }
    uint32_t GetLayerFormat(uint32_t) const override { return 0; }
    void GetPagesOfLayer(uint32_t, TFArray<NMap::PagedImageCoord>* out) const override {
        for (const NMap::PagedImageCoord& page : pages)
            out->Add(page);
    }
    uint32_t GetPageSolid(uint32_t, const NMap::PagedImageCoord&, uint8_t[4]) const override { return 0; }
    uint32_t IsRectSolid(uint32_t, const NMap::PagedImageRect&, uint8_t[4]) const override { return 0; }
    int32_t GetAllocated() const override { return 0; }
    uint32_t SaveStripped(const wchar*) override { return 0; }

    IMapGraphics* graphics = nullptr;
    std::vector<NMap::PagedImageCoord> pages;
    uint32_t ready = 0;
    int refs = 1;
    int taken = 0;
    int released = 0;
};

}  // namespace

TEST_F(WorldMapPagedItemTest, OverlaysRebuildTheChunksUnderThemOnceReady) {
    const RectF view{0, 0, 2048, 1024};
    Step(view, true);
    graphics.LoadAll();
    ASSERT_TRUE(StepUntil({1, 1}, CHUNK_VISIBLE, view, true, 5.0f));
    Step(view, true);
    CFakeOverlayImage overlay;
    overlay.graphics = &graphics;
    overlay.pages = {{3, 0}};  // continent pixels 1536..2048 x 0..512: chunk (3, 1)
    const uint32_t id = item->AddOverlay(&overlay, 0, 1.0f);
    EXPECT_GE(id, 1u);
    EXPECT_EQ(overlay.refs, 2);
    const size_t before = graphics.models.size();
    Step(view, true);
    EXPECT_EQ(graphics.models.size(), before);  // not ready: nothing marked
    overlay.ready = 1;
    Step(view, true);
    // Chunks within one chunk of the overlay's rectangle are rebuilt, and
    // the one under its page takes the page, released from the cache.
    EXPECT_EQ(graphics.models.size(), before + 4);
    EXPECT_EQ(overlay.taken, 1);
    EXPECT_EQ(overlay.released, 1);
    bool found = false;
    for (auto& [model, record] : graphics.models)
        if (!record.loaded && record.vertices[0].u2 == 0.75f && record.vertices[1].v2 == 0.0f) {
            found = true;
            EXPECT_NE(record.textures[5], record.textures[4]);
        }
    EXPECT_TRUE(found);
    item->RemoveOverlay(id);
    item->RemoveOverlay(id);  // gone already: nothing
    EXPECT_EQ(overlay.refs, 1);
    Step(view, true);
    // Removing it rebuilds the same chunks once more.
    EXPECT_EQ(graphics.models.size(), before + 8);
}

TEST_F(WorldMapPagedItemTest, InteriorsDimTheMapLessWhenZoomedOut) {
    Step(left, true);
    graphics.LoadAll();
    const ChunkKey chunk{0, 0};
    ASSERT_TRUE(StepUntil(chunk, CHUNK_VISIBLE, left, true, 5.0f));
    item->SetInteriorFlags(3);
    item->SetBlendTarget(true);
    // Zoom 2: the interior dims by half as much as at zoom 1.
    for (int i = 0; i < 100; ++i)
        item->Update(0.05f, left, left, {0.25f, 0.75f}, 2.0f, true);
    const auto& constants = graphics.models[item->GetChunkModel(chunk)].constants;
    EXPECT_NEAR(constants.at(CHUNK_CONST_DIM).back()[0], 0.75f, 1e-3f);
    EXPECT_NEAR(constants.at(CHUNK_CONST_BLEND).back()[3], 0.75f, 1e-3f);
    EXPECT_FLOAT_NEAR(constants.at(CHUNK_CONST_INTERIOR).back()[0], 0.0f);
    EXPECT_FLOAT_NEAR(constants.at(CHUNK_CONST_PLAYER).back()[1], 0.75f);
    // The rare constants went only while they changed.
    EXPECT_LT(constants.at(CHUNK_CONST_DIM).size(), constants.at(CHUNK_CONST_FLOOR).size());
    const size_t sent = constants.at(CHUNK_CONST_DIM).size();
    item->Update(0.05f, left, left, {0.25f, 0.75f}, 2.0f, true);
    EXPECT_EQ(constants.at(CHUNK_CONST_DIM).size(), sent);
    // Bit 0 clear: the interior springs back and nothing dims.
    item->SetInteriorFlags(0);
    for (int i = 0; i < 100; ++i)
        item->Update(0.05f, left, left, {0.25f, 0.75f}, 0.5f, true);
    EXPECT_NEAR(constants.at(CHUNK_CONST_DIM).back()[0], 1.0f, 1e-3f);
    EXPECT_FLOAT_NEAR(constants.at(CHUNK_CONST_INTERIOR).back()[0], 1.0f);
}
