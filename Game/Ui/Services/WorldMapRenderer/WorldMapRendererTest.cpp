#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"

#include "Engine/Frame/FrContent.h"
#include "Game/Content/ContentPool.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace WorldMap;
using Ui::WorldMapManagers::DataLayerImage;
using Ui::WorldMapManagers::DataSector;
using WorldMapTest::CRecordingGraphics;

namespace {

constexpr uint32_t SIZE = 16384;

DataLayerImage Level(const wchar* name, uint32_t shift) {
    return {name, SIZE >> shift, SIZE >> shift, u"detail", SIZE >> (shift + 1), SIZE >> (shift + 1)};
}

// Two floors of one 16384-pixel image; floor 1 holds one map whose world
// square (-1000..1000) covers continent pixels 0..2048, with two sectors.
class WorldMapRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 2; ++i) {
            DataFloor& floor = floors[i];
            floor = {};
            floor.floorId = i + 1;
            floor.width = floor.height = SIZE;
            floor.clampedView = {0, 0, static_cast<float>(SIZE), static_cast<float>(SIZE)};
            for (uint32_t l = 0; l < 4; ++l)
                floor.levels[l] = Level(u"level", l);
            floor.base = {u"base", SIZE >> 5, SIZE >> 5, u"baseDetail", SIZE >> 5, SIZE >> 5};
        }
        sectors[0] = {west, 4, {}, 1};
        sectors[1] = {east, 4, {}, 2};
        map = {{-1000, -1000, 1000, 1000}, {0, 0, 2048, 2048}, sectors, 2, 7};
        floors[0].maps = &map;
        floors[0].mapCount = 1;
        renderer = std::make_unique<CWorldMapManager>(ViewportSize{1024, 768});
    }
    void TearDown() override {
        renderer.reset();
        EXPECT_EQ(graphics.LiveTextures(), 0);
    }
    void Settle() {
        for (int i = 0; i < 200; ++i)
            renderer->Advance({0, 0}, 0.05f);
    }
    void Reveal(std::vector<uint32_t> bits) {
        revealed = std::move(bits);
        renderer->SetSectorState({&revealed, &map});
    }
    uint8_t MaskAt(Vec2 world) const {
        int32_t px[2];
        EXPECT_TRUE(renderer->WorldToMask(px, world, map));
        return renderer->GetMaskPixels()[px[1] * WORLD_MAP_MASK_SIZE + px[0]];
    }

    CRecordingGraphics graphics;
    Content::Float2 west[4] = {{{-900, -900}}, {{-100, -900}}, {{-100, 900}}, {{-900, 900}}};
    Content::Float2 east[4] = {{{100, -900}}, {{900, -900}}, {{900, 900}}, {{100, 900}}};
    DataSector sectors[2];
    DataMap map;
    DataFloor floors[2];
    std::vector<uint32_t> revealed;
    std::unique_ptr<CWorldMapManager> renderer;
};

class CObject final : public IWorldMapRendererObject {
public:
    uint32_t GetCoordMode() const override { return mode; }
    CIGrModel* GetModel() override { return model; }
    Vec2 GetPosition() override { return position; }
    float GetRotation() override { return 0.5f; }
    float GetScale() override { return 2.0f; }
    bool IsOnFloor(int32_t floorId) const override { return floorId == floor; }
    uint32_t mode = WORLD_MAP_OBJECT_CONTINENT;
    CIGrModel* model = nullptr;
    Vec2 position{};
    int32_t floor = 1;
};

}  // namespace

TEST_F(WorldMapRendererTest, ZoomStepsBetweenTheLevelsAroundAPoint) {
    renderer->SetContinent(floors, 2, 1);
    EXPECT_EQ(renderer->GetFloorId(), 1);
    const Vec2 centre{SIZE / 2.0f, SIZE / 2.0f};
    renderer->SetZoom(0.0f, centre, true);
    Settle();
    EXPECT_NEAR(RectWidth(renderer->GetCurrentBounds()), 1024.0f, 0.01f);
    EXPECT_NEAR(RectHeight(renderer->GetCurrentBounds()), 768.0f, 0.01f);
    EXPECT_NEAR(renderer->GetCenter().x, centre.x, 0.01f);
    EXPECT_FLOAT_NEAR(renderer->GetScale(), 1.0f);
    renderer->ZoomInOneLevel(centre, true);
    EXPECT_EQ(renderer->GetZoomLevel(), 0);
    renderer->ZoomOutOneLevel(centre, true);
    Settle();
    EXPECT_EQ(renderer->GetZoomLevel(), 1);
    EXPECT_FLOAT_NEAR(renderer->GetScale(), 3.0f);
    // Within 0.01 of the target nothing moves, wherever the point is.
    const RectF before = renderer->GetTargetBounds();
    renderer->SetZoom(1.005f, {0, 0}, true);
    EXPECT_FLOAT_NEAR(renderer->GetTargetBounds().x0, before.x0);
    // A pan by a view fraction moves the centre by that part of the view.
    const Vec2 c0 = renderer->GetCenter();
    const float width = RectWidth(renderer->GetCurrentBounds());
    renderer->PanByViewFraction({0.25f, 0.0f});
    EXPECT_NEAR(renderer->GetCenter().x, c0.x - 0.25f * width, 0.5f);
    // The coarsest level is held to the floor: 16384 of 20480 units.
    renderer->SetZoomLevel(3, centre, false);
    EXPECT_TRUE(renderer->IsAnimating());
    Settle();
    EXPECT_FALSE(renderer->IsAnimating());
    EXPECT_TRUE(renderer->IsFullyZoomedOut());
    EXPECT_NEAR(RectWidth(renderer->GetCurrentBounds()), static_cast<float>(SIZE), 0.5f);
    renderer->ZoomOutOneLevel(centre, true);
    EXPECT_LE(renderer->GetZoomLevel(), 3);
}

TEST_F(WorldMapRendererTest, PointsConvertBetweenWorldMapAndView) {
    renderer->SetContinent(floors, 2, 1);
    Vec2 p;
    EXPECT_FALSE(renderer->WorldToMap(&p, {0, 0}, nullptr));  // no current map yet
    ASSERT_TRUE(renderer->WorldToMap(&p, {0, 0}, &map));
    EXPECT_FLOAT_NEAR(p.x, 1024.0f);
    EXPECT_FLOAT_NEAR(p.y, SIZE - 1024.0f);
    ASSERT_TRUE(renderer->WorldToMap(&p, {1000, 1000}, &map));
    EXPECT_FLOAT_NEAR(p.y, static_cast<float>(SIZE));  // world +y is up, as map y
    Vec2 back;
    ASSERT_TRUE(renderer->MapToWorld(&back, {1536, SIZE - 512.0f}, &map));
    EXPECT_FLOAT_NEAR(back.x, 500.0f);
    EXPECT_FLOAT_NEAR(back.y, 500.0f);
    EXPECT_FLOAT_NEAR(renderer->FlipY({3, 4}).y, SIZE - 4.0f);
    int32_t mask[2];
    ASSERT_TRUE(renderer->WorldToMask(mask, {1000, -1000}, map));
    EXPECT_EQ(mask[0], 128);  // 2048 x 1024 / 16384
    EXPECT_EQ(mask[1], 128);
    // A fraction at two zooms around one centre.
    const Vec2 centre{8192, 8192};
    const Vec2 fine = renderer->ViewFractionToMapAt({1.0f, 0.5f}, centre, 0.0f);
    const Vec2 coarse = renderer->ViewFractionToMapAt({1.0f, 0.5f}, centre, 1.0f);
    EXPECT_FLOAT_NEAR(fine.x - centre.x, 512.0f);
    EXPECT_FLOAT_NEAR(coarse.x - centre.x, 1536.0f);
    const Vec2 f = renderer->MapToViewFractionAt(coarse, centre, 1.0f);
    EXPECT_FLOAT_NEAR(f.x, 1.0f);
    // No extent at that zoom: the unit rectangle about the origin.
    EXPECT_FLOAT_NEAR(renderer->MapToViewFractionAt({0, 0}, centre, -0.5f).x, 0.5f);
}

TEST_F(WorldMapRendererTest, AnotherFloorFadesOutSwitchesAndFadesIn) {
    renderer->SetContinent(floors, 2, 1);
    renderer->RequestFloor(1);
    EXPECT_EQ(renderer->GetFloorState(), static_cast<uint32_t>(FLOOR_IDLE));
    renderer->RequestFloor(2);
    EXPECT_EQ(renderer->GetRequestedFloorId(), 2);
    EXPECT_EQ(renderer->GetFloorState(), static_cast<uint32_t>(FLOOR_FADING_OUT));
    bool sawBlack = false;
    for (int i = 0; i < 100 && renderer->GetFloorId() == 1; ++i) {
        renderer->Advance({0, 0}, 0.05f);
        sawBlack = sawBlack || renderer->GetFloorFade() < 0.01f;
    }
    EXPECT_TRUE(sawBlack);
    EXPECT_EQ(renderer->GetFloorId(), 2);
    EXPECT_EQ(renderer->GetFloorState(), static_cast<uint32_t>(FLOOR_FADING_IN));
    Settle();
    EXPECT_EQ(renderer->GetFloorState(), static_cast<uint32_t>(FLOOR_IDLE));
    EXPECT_NEAR(renderer->GetFloorFade(), 1.0f, 0.001f);
    // A floor the continent does not have keeps the one shown.
    renderer->RequestFloor(9);
    Settle();
    EXPECT_EQ(renderer->GetFloorId(), 2);
}

TEST_F(WorldMapRendererTest, CloudsFollowTheZoomAndStayOnFloorTwo) {
    const Vec2 centre{8192, 8192};
    struct Case {
        int32_t floor;
        bool enabled;
        uint32_t opacity;
    } cases[] = {{1, true, 20}, {2, true, 128}, {-1, true, 0}, {1, false, 0}};
    for (const Case& c : cases) {
        floors[1].floorId = c.floor;
        renderer->SetContinent(floors + 1, 1, c.floor);
        renderer->EnableClouds(c.enabled);
        renderer->SetZoom(0.0f, centre, true);
        renderer->Advance({0, 0}, 0.0f);
        EXPECT_EQ(renderer->GetCloudOpacity(), c.opacity) << c.floor << " " << c.enabled;
    }
    renderer->EnableClouds(true);
    renderer->SetZoom(2.0f, centre, true);
    Settle();
    EXPECT_EQ(renderer->GetCloudOpacity(), 177u);  // (2 + 0.25) / 3.25 x 255, rounded
}

TEST_F(WorldMapRendererTest, RevealedSectorsFillTheMask) {
    TestSupport::CLogLines log;
    renderer->SetContinent(floors, 2, 1);
    const Vec2 inWest{-500, 0}, inEast{500, 0}, between{0, 0};
    renderer->GetMaskTexture();
    ASSERT_NE(renderer->GetMaskPixels(), nullptr);
    EXPECT_EQ(MaskAt(inWest), 0);
    Reveal({0x2});
    EXPECT_EQ(MaskAt(inWest), 255);
    EXPECT_EQ(MaskAt(inEast), 0);
    EXPECT_EQ(MaskAt(between), 0);
    EXPECT_TRUE(renderer->IsRevealedInRect({0, 0, 1024, 1024}));
    Reveal({0x6});
    EXPECT_EQ(MaskAt(inWest), 255);
    EXPECT_EQ(MaskAt(inEast), 255);
    // Hiding one clears the mask and draws the others again.
    Reveal({0x4});
    EXPECT_EQ(MaskAt(inWest), 0);
    EXPECT_EQ(MaskAt(inEast), 255);
    EXPECT_EQ(graphics.maskPixels[0], 0);
    Reveal({});
    EXPECT_EQ(MaskAt(inEast), 0);
    EXPECT_FALSE(renderer->IsRevealedInRect({0, 0, 1024, 1024}));
    // Sectors within their map are drawn without a word.
    EXPECT_FALSE(log.Has("lies off its map", LOG_ERROR));
}

// Sector outlines are the content's: a point that is no number or lies far
// off its map is logged and held at the mask's reach, and the other
// sectors still fill.
TEST_F(WorldMapRendererTest, ASectorPointOffTheMapOrNoNumberIsHeldInReach) {
    TestSupport::CLogLines log;
    const float nan = std::nanf("");
    Content::Float2 broken[4] = {{{-900, -900}}, {{nan, -900}}, {{1e9f, 1e9f}}, {{-900, 900}}};
    sectors[0].points = broken;
    renderer->SetContinent(floors, 2, 1);
    Reveal({0x6});
    renderer->GetMaskTexture();
    ASSERT_NE(renderer->GetMaskPixels(), nullptr);
    EXPECT_EQ(MaskAt({500, 0}), 255);
    EXPECT_TRUE(log.Has("sector", LOG_ERROR));
}

TEST_F(WorldMapRendererTest, ObjectsSortByLayerAndArePlacedInMapSpace) {
    renderer->SetContinent(floors, 2, 1);
    renderer->SetSectorState({&revealed, &map});
    CObject pixel, world, elsewhere;
    const CloudVertex quad[4] = {};
    CIGrTexture* const none[2] = {};
    pixel.model = graphics.CreateCloudModel(quad, none);
    world.model = graphics.CreateCloudModel(quad, none);
    elsewhere.model = graphics.CreateCloudModel(quad, none);
    pixel.position = {100, 200};
    world.mode = WORLD_MAP_OBJECT_WORLD;
    world.position = {0, 0};
    elsewhere.floor = 2;
    renderer->AddObject(&pixel, 1001);
    renderer->AddObject(&world, 1002);
    renderer->AddObject(&elsewhere, 1003);
    EXPECT_EQ(graphics.models[pixel.model].sort, 1005);
    EXPECT_TRUE(graphics.models[world.model].attached);
    // Their UI materials read the content's parameter vector, which no frame
    // sets for them: it is set to its default.
    const auto param = graphics.models[pixel.model].constants.find(FRAME_CONTENT_PARAM_CONSTANT);
    ASSERT_NE(param, graphics.models[pixel.model].constants.end());
    EXPECT_EQ(param->second.back(), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
    // An empty view draws nothing.
    renderer->Render();
    EXPECT_TRUE(graphics.rendered.empty());
    renderer->SetZoom(0.0f, {1024, SIZE - 1024.0f}, true);
    renderer->Render();
    ASSERT_EQ(graphics.rendered.size(), 1u);
    EXPECT_FLOAT_NEAR(graphics.models[pixel.model].translation.y, SIZE - 200.0f);
    EXPECT_FLOAT_NEAR(graphics.models[pixel.model].scale, 2.0f);
    EXPECT_FLOAT_NEAR(graphics.models[world.model].translation.x, 1024.0f);
    EXPECT_FLOAT_NEAR(graphics.models[elsewhere.model].translation.x, 0.0f);
    renderer->SetObjectLayer(&world, 2000);
    EXPECT_EQ(graphics.models[world.model].sort, 2004);
    renderer->RemoveObject(&world);
    EXPECT_FALSE(graphics.models[world.model].attached);
    TestSupport::CLogLines log;
    renderer->RemoveObject(&world);
    EXPECT_EQ(log.Count("Unable to delete object", LOG_ERROR), 1u);
    EXPECT_DEATH(renderer->AddObject(&pixel, 1), "iter->object != object");
    // The outlines of every sector, four closed edges each.
    renderer->EnableSectorOutlines(true);
    renderer->Render();
    EXPECT_EQ(graphics.debugLines.size(), 8u);
}

// A drawn part is a piece of the view: the same map under the same
// fractions of the target (y runs down the target, up the map), so the
// frustum leaves out what the part does not show.
TEST_F(WorldMapRendererTest, ADrawnPartDrawsThatPieceOfTheView) {
    renderer->SetContinent(floors, 2, 1);
    renderer->SetZoom(0.0f, {1024, SIZE - 1024.0f}, true);
    const RectF whole = renderer->GetCurrentBounds();
    const float w = whole.x1 - whole.x0, h = whole.y1 - whole.y0;
    struct Case {
        RectF part;
        RectF want;  // fractions of the view in map space (y up)
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {{0.25f, 0.0f, 0.5f, 0.25f}, {0.25f, 0.75f, 0.5f, 1.0f}},
        {{0.3f, 0.3f, 0.7f, 0.7f}, {0.3f, 0.3f, 0.7f, 0.7f}},
        // Clamped into the target.
        {{-0.5f, 0.5f, 1.5f, 2.0f}, {0.0f, 0.0f, 1.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        renderer->SetDrawnPart(c.part);
        renderer->Render();
        ASSERT_FALSE(graphics.rendered.empty());
        const RectF got = graphics.rendered.back(), part = graphics.renderedParts.back();
        EXPECT_FLOAT_NEAR(got.x0, whole.x0 + c.want.x0 * w);
        EXPECT_FLOAT_NEAR(got.y0, whole.y0 + c.want.y0 * h);
        EXPECT_FLOAT_NEAR(got.x1, whole.x0 + c.want.x1 * w);
        EXPECT_FLOAT_NEAR(got.y1, whole.y0 + c.want.y1 * h);
        EXPECT_FLOAT_NEAR(part.x0, std::clamp(c.part.x0, 0.0f, 1.0f));
        EXPECT_FLOAT_NEAR(part.y1, std::clamp(c.part.y1, 0.0f, 1.0f));
    }
    // An empty part is refused: the whole view again.
    TestSupport::CLogLines log;
    renderer->SetDrawnPart({0.5f, 0.5f, 0.5f, 0.9f});
    EXPECT_EQ(log.Count("empty drawn part", LOG_ERROR), 1u);
    renderer->Render();
    EXPECT_FLOAT_NEAR(graphics.rendered.back().x0, whole.x0);
    EXPECT_FLOAT_NEAR(graphics.rendered.back().y1, whole.y1);
    EXPECT_FLOAT_NEAR(graphics.renderedParts.back().x1, 1.0f);
}

TEST_F(WorldMapRendererTest, RevealingASectorCrossFadesTheChunksOverIt) {
    renderer->SetContinent(floors, 2, 1);
    renderer->SetSectorState({&revealed, &map});
    renderer->SetZoom(0.0f, {1024, SIZE - 1024.0f}, true);
    renderer->Advance({0, 0}, 0.05f);
    const CWorldMapItemImagePaged& level0 = renderer->GetLevelItem(0);
    ASSERT_GT(level0.GetChunkCount(), 0u);
    graphics.LoadAll();
    for (int i = 0; i < 100; ++i)
        renderer->Advance({0, 0}, 0.05f);
    const size_t before = graphics.models.size();
    CIGrTexture* oldMask = renderer->GetMaskTexture();
    Reveal({0x2});
    CIGrTexture* newMask = renderer->GetMaskTexture();
    EXPECT_NE(newMask, oldMask);
    renderer->Advance({0, 0}, 0.05f);
    ASSERT_GT(graphics.models.size(), before);
    // Every new chunk model carries the new mask.
    for (const auto& [model, record] : graphics.models) {
        if (!record.loaded && record.textures.size() == CHUNK_TEXTURES) {
            EXPECT_EQ(record.textures[6], newMask);
        }
    }
}

// The picture is drawn again when anything it shows changed, and only then:
// a frame whose view, floor, items and objects stay as they were keeps it.
class WorldMapPictureTest : public WorldMapRendererTest {
protected:
    void SetUp() override {
        WorldMapRendererTest::SetUp();
        renderer->SetContinent(floors, 2, 1);
        renderer->SetSectorState({&revealed, &map});
        renderer->EnableClouds(false);
        renderer->SetZoom(0.0f, centre, true);
        const CloudVertex quad[4] = {};
        CIGrTexture* const none[2] = {};
        icon.model = graphics.CreateCloudModel(quad, none);
        other.model = graphics.CreateCloudModel(quad, none);
        icon.position = {1000, 1000};
        other.position = {1100, 1000};
        renderer->AddObject(&icon, 1);
        ASSERT_TRUE(Rests(true));
    }
    // One frame: the renderer draws when its picture changed; true then.
    bool Frame(bool load) {
        if (load)
            graphics.LoadAll();
        renderer->Advance({0, 0}, 0.05f);
        if (!renderer->PictureChanged())
            return false;
        renderer->Render();
        return true;
    }
    // Whether the picture comes to rest within a few seconds and then stays.
    bool Rests(bool load) {
        int quiet = 0;
        for (int i = 0; i < 400 && quiet < 5; ++i)
            quiet = Frame(load) ? 0 : quiet + 1;
        return quiet == 5;
    }

    const Vec2 centre{1024, SIZE - 1024.0f};
    CObject icon, other;
};

TEST_F(WorldMapPictureTest, EachChangeOfWhatThePictureShowsDrawsItAgain) {
    const size_t drawn = graphics.rendered.size();
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(Frame(true));
    EXPECT_EQ(graphics.rendered.size(), drawn);

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"pan", [&] { renderer->SetCenter({centre.x + 50.0f, centre.y}, true); }},
        {"animated pan", [&] { renderer->SetCenter({centre.x - 300.0f, centre.y}, false); }},
        {"zoom", [&] { renderer->SetZoom(0.5f, centre, true); }},
        {"zoom back", [&] { renderer->SetZoom(0.0f, centre, false); }},
        {"drawn part", [&] { renderer->SetDrawnPart({0.1f, 0.1f, 0.9f, 0.9f}); }},
        {"viewport", [&] { renderer->SetViewportSize({512, 512}); }},
        {"floor", [&] { renderer->RequestFloor(2); }},
        {"floor back", [&] { renderer->RequestFloor(1); }},
        {"revealed sector", [&] { Reveal({0x2}); }},
        {"sector outlines", [&] { renderer->EnableSectorOutlines(true); }},
        {"blend", [&] { renderer->SetBlendTarget(true); }},
        {"object moves", [&] { icon.position.x += 10.0f; }},
        {"object added", [&] { renderer->AddObject(&other, 2); }},
        {"object's layer", [&] { renderer->SetObjectLayer(&other, 3); }},
        {"object removed", [&] { renderer->RemoveObject(&other); }},
        {"object leaves the floor", [&] { icon.floor = 2; }},
        {"object's look", [] { WorldMapNoteObjectLook(); }},
    };
    for (const Case& c : cases) {
        c.change();
        // A floor's fade shows from the second frame on.
        const bool first = Frame(true);
        EXPECT_TRUE(first || Frame(true)) << c.name;
        EXPECT_TRUE(Rests(true)) << c.name;
    }
}

TEST_F(WorldMapPictureTest, ArtStillLoadingAndDriftingCloudsKeepDrawing) {
    // An object whose art is not in yet: drawn again once it is.
    const CloudVertex quad[4] = {};
    CIGrTexture* const none[2] = {};
    other.model = graphics.CreateCloudModel(quad, none);
    renderer->AddObject(&other, 2);
    EXPECT_TRUE(Frame(false));
    EXPECT_FALSE(Frame(false));
    graphics.models[other.model].loaded = true;
    EXPECT_TRUE(Frame(false));
    // Far away the floor's chunks are made anew: drawn while they load and
    // fade in, at rest after.
    renderer->SetCenter({SIZE - 2048.0f, 2048.0f}, true);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Frame(false)) << i;
    EXPECT_TRUE(Rests(true));
    // Clouds drift: each frame is another picture.
    renderer->EnableClouds(true);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(Frame(true)) << i;
}

// One level in or out from the middle levels; on a floor wide enough for
// zoom 4, the coarsest level still stops at 3.
TEST_F(WorldMapRendererTest, ZoomingOneLevelStepsFromEveryLevelAndStopsAtTheEnds) {
    floors[0].clampedView = {0, 0, 8.0f * SIZE, 8.0f * SIZE};
    renderer->SetContinent(floors, 2, 1);
    const Vec2 centre{SIZE / 2.0f, SIZE / 2.0f};
    struct Case {
        int32_t from;
        bool in;
        int32_t to;
    };
    const Case cases[] = {{2, true, 1}, {1, true, 0}, {0, true, 0}, {1, false, 2}, {2, false, 3}, {3, false, 3}};
    for (const Case& c : cases) {
        renderer->SetZoomLevel(c.from, centre, true);
        ASSERT_EQ(renderer->GetZoomLevel(), c.from);
        if (c.in)
            renderer->ZoomInOneLevel(centre, true);
        else
            renderer->ZoomOutOneLevel(centre, true);
        EXPECT_EQ(renderer->GetZoomLevel(), c.to) << c.from << (c.in ? " in" : " out");
    }
}

// The view animates while any edge of it is 10 map units or more from the
// target's.
TEST_F(WorldMapRendererTest, AnimatingMeansAnEdgeTenUnitsFromTheTarget) {
    renderer->SetContinent(floors, 2, 1);
    const Vec2 centre{SIZE / 2.0f, SIZE / 2.0f};
    struct Case {
        Vec2 move;
        bool animating;
    };
    const Case cases[] = {{{9.5f, 0}, false}, {{10.5f, 0}, true}, {{0, 9.5f}, false}, {{0, 10.5f}, true}, {{-10.5f, 0}, true}};
    renderer->SetZoom(0.0f, centre, true);
    for (const Case& c : cases) {
        Settle();
        renderer->SetCenter(centre, true);
        renderer->SetCenter({centre.x + c.move.x, centre.y + c.move.y}, false);
        EXPECT_EQ(renderer->IsAnimating(), c.animating) << c.move.x << " " << c.move.y;
    }
}

// Cloud opacity follows the zoom from 0 to full, on floor 0 as on others.
TEST_F(WorldMapRendererTest, CloudOpacityRunsFromNoneToFullWithTheZoom) {
    floors[1].floorId = 0;
    floors[1].clampedView = {0, 0, 8.0f * SIZE, 8.0f * SIZE};
    renderer->SetContinent(floors + 1, 1, 0);
    const Vec2 centre{SIZE / 2.0f, SIZE / 2.0f};
    struct Case {
        float zoom;
        uint32_t opacity;
    };
    const Case cases[] = {{-0.5f, 0}, {0.0f, 20}, {1.5f, 137}, {3.0f, 255}, {3.5f, 255}};
    for (const Case& c : cases) {
        renderer->SetZoom(c.zoom, centre, true);
        renderer->Advance({0, 0}, 0.0f);
        EXPECT_EQ(renderer->GetCloudOpacity(), c.opacity) << c.zoom;
    }
    // Floor 2 raises what lies at or below half to half, and no more.
    floors[1].floorId = 2;
    renderer->SetContinent(floors + 1, 1, 2);
    for (const Case& c : {Case{0.0f, 128}, Case{1.394f, 129}}) {
        renderer->SetZoom(c.zoom, centre, true);
        renderer->Advance({0, 0}, 0.0f);
        EXPECT_EQ(renderer->GetCloudOpacity(), c.opacity) << c.zoom;
    }
}
