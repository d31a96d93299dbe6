/*
 * Exercises the collision scene and its geometry cache from end to end. Most tests fill a chunk
 * builder, serialise it to packfile bytes and load those into a scene or a cache, then check the
 * result through ray casts, counts, bounds and log lines. Positions given to the builder and to
 * rays are in map units, while mesh sizes and scene bounds are in kit units of 32 map units. Map z
 * falls with height, so rays start at z -1000 and run towards +1000 to meet the top of a model
 * first. The last tests cover geometry files on disk, the angle conversion and the dynamic
 * manifest.
 */
#include "Engine/Map/Collide/CollideTestSupport.h"

#include "Core/Basics/Str.h"
#include "Engine/Map/Collide/CoModels.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <cstdio>

using namespace CollideTest;

namespace {

// Differs from the default and the zone token, so a geometry built with it is found only by asking
// for this token or for token 0.
constexpr uint64_t TOKEN_OPEN = 0x1234;

// Load overwrites the scene pointer without deleting the old scene, so a test that loads more than
// once must delete it and set it to null in between. The destructor body runs before the members
// go, so the map outlives the scene that was given its address.
class CollideChunk : public testing::Test {
protected:
    // A scene from the builder's chunk over a 33-sample map.
    uint32_t Load(CChunkBuilder& builder, const RectF& region = RectF{-1e9f, -1e9f, 1e9f, 1e9f}) {
        const std::vector<uint8_t> bytes = builder.Write();
        NPackFile::CPackFile* pack = PackfileOf(bytes);
        // This has to be an EXPECT: a gtest ASSERT returns without a value and does not compile in
        // a function that answers one.
        EXPECT_NE(pack, nullptr);
        scene = new CCollideScene();
        const uint32_t loaded = scene->LoadFromPackfile(&map, map.GetExtent(), region, pack);
        // A refused chunk still leaves a usable scene with terrain only, so tests can inspect it;
        // the answer of 0 tells them that the chunk itself was not taken.
        if (!loaded)
            scene->CreateEmpty(&map, map.GetExtent());
        pack->Release();
        return loaded;
    }
    ~CollideChunk() override { delete scene; }

    CFakeMap map;
    CCollideScene* scene = nullptr;
};

TEST_F(CollideChunk, InstancesOfTheChunkArePlacedAndHitWithTheirIds) {
    CChunkBuilder builder;
    // A part is given as half side, height and surface list. Half side 4 is 128 map units, so the
    // prop at 1500 covers 1372 to 1628 and the obstacle at 500 covers 372 to 628, with no overlap.
    const uint32_t floor = builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{4.0f, 0.0f, {7}}});
    builder.AddObstacle(Vec3{500, 500, -320}, floor);
    builder.AddProp(0x77, 0, 1.0f, Vec3{1500, 1500, -320}, floor);
    ASSERT_EQ(Load(builder), 1u);
    EXPECT_EQ(scene->GetObstacleCount(), 1u);
    EXPECT_EQ(scene->GetPropCount(), 1u);
    EXPECT_EQ(scene->GetTerrainCount(), 1u);
    // Debug colours by the scene's counter: the obstacle first, the prop next.
    EXPECT_EQ(scene->FindProp(0x77)->GetModelRigidBody()->GetProperty(Physics::PROPERTY_DEBUG_COLOUR), 0xFF0080A0u);
    EXPECT_EQ(CollideObstacleColour(0), 0xFF6000C0u);
    EXPECT_EQ(CollidePropColour(3), 0xFF00C060u);

    CollideHit hit;
    // Mask 0 lets models answer. The prop reports kind 9 with its id, and the obstacle below
    // reports kind 12.
    ASSERT_EQ(scene->CastRayFirst(Point3f{1500, 1500, -1000, 0}, Point3f{1500, 1500, 1000, 0}, 0, &hit), 1u);
    EXPECT_EQ(hit.kind, 9u);
    EXPECT_EQ(hit.ownerId, 0x77u);
    EXPECT_EQ(hit.surfaceId, 7u);
    EXPECT_NEAR(hit.hitPosition.z, -320.0f, 0.05f);
    ASSERT_EQ(scene->CastRayFirst(Point3f{500, 500, -1000, 0}, Point3f{500, 500, 1000, 0}, 0, &hit), 1u);
    EXPECT_EQ(hit.kind, 12u);
    EXPECT_EQ(hit.surfaceId, 7u);
    // Terrain only when the mask asks for terrain.
    ASSERT_EQ(scene->CastRayFirst(Point3f{500, 500, -1000, 0}, Point3f{500, 500, 1000, 0}, 0x400, &hit), 1u);
    // The same ray now passes the obstacle and ends on the ground. The mask 0x400 is 1 << 10, and
    // 10 is the kind that the ground reports.
    EXPECT_EQ(hit.kind, 10u);
    // All hits along the ray: the obstacle and the ground.
    TFArray<CollideHit> hits;
    // The centre of the square lies on the edge shared by its two triangles; moving 10 units off
    // it puts the ray clearly inside one of them. The answer is 1 for success, not the number of
    // hits, which is 2.
    EXPECT_EQ(scene->CastRayAll(Point3f{510, 490, -1000, 0}, Point3f{510, 490, 1000, 0}, 0, &hits), 1u);
    EXPECT_EQ(hits.Count(), 2u);
}

// A prop of two parts: a wide one with a surface per triangle, a narrow
// one above it without surfaces. Each hit names its triangle, and the ray
// query hands the hit on whole.
TEST_F(CollideChunk, HitsNameTheirTriangleAndSurfaceAndTheRayQueryKeepsThem) {
    CChunkBuilder builder;
    // The wide part reaches 128 map units from the centre and the narrow one 64. The narrow part
    // sits 1 kit unit higher, so its top is at -320 - 32 = -352. An offset of 100 therefore meets
    // only the wide part, and an offset of 40 meets the narrow one first.
    const uint32_t g = builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{4.0f, 0.0f, {7, 8}}, {2.0f, 1.0f, {}}});
    builder.AddProp(0x77, 0, 1.0f, Vec3{1500, 1500, -320}, g);
    builder.AddObstacle(Vec3{500, 500, -320}, g);
    ASSERT_EQ(Load(builder), 1u);
    struct Case {
        Vec3 at;  // of the model's centre
        uint32_t kind;
        // A model triangle without a surface gives 0xFFFF, as the narrow part's empty list does.
        uint16_t surface;
        // Compared with the hit's partIndex, which holds the triangle within the mesh part and not
        // the part itself: the narrow part is the second one, yet its triangles answer 0 and 1.
        uint16_t part;
        float z;
    } cases[] = {
        {{100, -100, 0}, 9, 7, 0, -320},   {{-100, 100, 0}, 9, 8, 1, -320},  {{40, -40, 0}, 9, 0xFFFF, 0, -352},
        {{-40, 40, 0}, 9, 0xFFFF, 1, -352}, {{-100, 100, 0}, 12, 8, 1, -320},
    };
    for (const Case& c : cases) {
        // The kind picks the model to aim at: 9 is the prop at 1500, 12 the obstacle at 500. Both
        // share one geometry, so the same offset must give the same triangle on either.
        const Vec3 centre = c.kind == 9 ? Vec3{1500, 1500, 0} : Vec3{500, 500, 0};
        const Vec3 from{centre.x + c.at.x, centre.y + c.at.y, -1000}, to{from.x, from.y, 1000};
        CollideRayHit ray;
        ASSERT_EQ(scene->RayCast(from, to, 0, &ray), 1u) << c.at.x << " " << c.kind;
        EXPECT_EQ(ray.kind, c.kind) << c.at.x;
        EXPECT_EQ(ray.ownerId, c.kind == 9 ? 0x77u : 0u) << c.at.x;
        EXPECT_EQ(ray.surfaceId, c.surface) << c.at.x << " " << c.kind;
        EXPECT_EQ(ray.partIndex, c.part) << c.at.x << " " << c.kind;
        EXPECT_NEAR(ray.hitPosition.x, from.x, 0.05f);
        EXPECT_NEAR(ray.hitPosition.z, c.z, 0.05f) << c.at.x;
        EXPECT_NEAR(ray.secondPosition.z, c.z, 0.05f) << c.at.x;
        // The top faces point up, which is negative z on the map.
        EXPECT_NEAR(ray.normal.z, -1.0f, 1e-3f) << c.at.x;
    }
    // The ground names no surface and no triangle.
    CollideHit hit;
    // This point is far from both models. The ground gives surface 0, unlike a model triangle
    // without a surface, which gives 0xFFFF.
    ASSERT_EQ(scene->CastRayFirst(Point3f{3000, 3000, -1000, 0}, Point3f{3000, 3000, 1000, 0}, 0x400, &hit), 1u);
    EXPECT_EQ(hit.kind, 10u);
    EXPECT_EQ(hit.surfaceId, 0u);
    EXPECT_EQ(hit.partIndex, 0u);
    // A miss answers 0 with the record cleared.
    CollideRayHit ray;
    // The filler makes sure that the zeros checked below were written by RayCast and were not
    // there by chance.
    memset(&ray, 0x5A, sizeof(ray));
    // The ray stops at z -900, before it reaches the ground, so nothing is hit.
    EXPECT_EQ(scene->RayCast(Vec3{3000, 3000, -1000}, Vec3{3000, 3000, -900}, 0, &ray), 0u);
    EXPECT_EQ(ray.ownerId, 0u);
    EXPECT_EQ(ray.kind, 0u);
    EXPECT_FLOAT_NEAR(ray.hitPosition.z, 0.0f);
}

// Each case damages one thing in an otherwise good chunk. The chunk holds a prop, so a prop count
// of 0 shows that nothing of a refused chunk stays in the scene.
TEST_F(CollideChunk, DamagedChunkIsRefusedWithAnErrorAndTheSceneKeepsItsTerrain) {
    struct Case {
        const char* name;
        bool badAnimation;
        bool badVertex;
        uint32_t badGeometry;
        float boundsX;
    };
    for (const Case& c : {Case{"animation", true, false, 0, 0.0f}, Case{"vertex", false, true, 0, 0.0f},
                          Case{"geometry", false, false, 3, 0.0f}, Case{"bounds", false, false, 0, NAN}}) {
        TestSupport::CLogLines log;
        CChunkBuilder builder;
        const uint32_t g = builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{4.0f, 0.0f, {}}});
        // The builder holds one geometry, so adding 3 to its index points past the end of the
        // list; the other cases add 0 and keep the index valid.
        builder.AddProp(0x77, 0, 1.0f, Vec3{1500, 1500, -320}, g + c.badGeometry);
        builder.badAnimationIndex = c.badAnimation;
        builder.badVertexIndex = c.badVertex;
        // NAN compares false with every number, so a plain "less than" or "greater than" range
        // check lets it through; the validation has to catch values that are not finite.
        builder.boundsMin.x = c.boundsX;
        EXPECT_EQ(Load(builder), 0u) << c.name;
        EXPECT_EQ(scene->GetPropCount(), 0u) << c.name;
        EXPECT_EQ(scene->GetTerrainCount(), 1u) << c.name;
        EXPECT_TRUE(log.Has("Collision chunk refused", LOG_ERROR)) << c.name;
        // Without this the next pass would leak the scene, because Load assigns a new one.
        delete scene;
        scene = nullptr;
    }
}

TEST_F(CollideChunk, ChunkOfAnOlderVersionWithoutItsUpgradeIsRefused) {
    // A version 12 chunk: nothing here converts it (version 13 is the oldest with a layout).
    PackMapCollideV14 root{};
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("mapc"));
    // The empty root is written with the version 14 layout but labelled 12, so it is the version
    // number that decides here.
    pack->WriteChunk(HAVK_CHUNK_ID, 12, PACK_MAP_COLLIDE_V14, &root);
    TFArray<uint8_t> bytes;
    pack->Write(&bytes);
    pack->Release();
    TestSupport::CLogLines log;
    NPackFile::CPackFile* file = PackFileFromMemory(0, bytes.Count(), bytes.Ptr());
    // Creation never answers null for a refused chunk in this case: the scene comes back with its
    // terrain, and the fixture deletes it.
    scene = CollideSceneCreate(&map, file, map.GetExtent());
    file->Release();
    EXPECT_EQ(scene->GetTerrainCount(), 1u);
    EXPECT_TRUE(log.Has("havk", LOG_ERROR));
}

TEST_F(CollideChunk, ChunkBoundsOfZeroFallBackToTheExtent) {
    CChunkBuilder builder;
    builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{4.0f, 0.0f, {}}});
    ASSERT_EQ(Load(builder), 1u);
    // With no bounds in the chunk, x and y come from the map, 3072 / 32 = 96 kit units, and z from
    // a fixed range. The low end of -468.75 is 15000 map units in size.
    EXPECT_FLOAT_NEAR(scene->GetContentMin().z, -468.75f);
    EXPECT_FLOAT_NEAR(scene->GetContentMax().x, map.GetExtent().x1 / 32.0f);
    EXPECT_FLOAT_NEAR(scene->GetContentMax().y, map.GetExtent().y1 / 32.0f);
    delete scene;
    scene = nullptr;
    // Only a minimum of (0, 0, 0) stands for no bounds.
    for (const Vec3& min : {Vec3{1, 2, -50}, Vec3{0, 0, -50}, Vec3{0, 2, 0}}) {
        CChunkBuilder bounded;
        bounded.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{4.0f, 0.0f, {}}});
        bounded.boundsMin = min;
        bounded.boundsMax = Vec3{90, 90, 60};
        ASSERT_EQ(Load(bounded), 1u);
        EXPECT_FLOAT_NEAR(scene->GetContentMin().z, min.z);
        EXPECT_FLOAT_NEAR(scene->GetContentMax().x, 90.0f);
        // The inner bounds keep the full height: the 3 unit margin applies to x and y only.
        EXPECT_FLOAT_NEAR(scene->GetInnerMax().z, 60.0f);
        delete scene;
        scene = nullptr;
    }
}

// The map's extent is 0..3072 a side; the inner bounds lie 3 kit units
// inside the active region, the broad phase 192 outside the content.
TEST_F(CollideChunk, TheActiveRegionIsTheExtentCutToTheGivenRegionOrTheWholeExtent) {
    // The region is clamped to the extent side by side, so -100 becomes 0 and 5000 becomes 3072.
    // When the two share no area, the whole extent is used instead of an empty region.
    struct Case {
        RectF region;
        RectF active;
    } cases[] = {
        {{1000, 500, 2000, 1500}, {1000, 500, 2000, 1500}},
        {{-100, -100, 1000, 5000}, {0, 0, 1000, 3072}},
        {{5000, 5000, 6000, 6000}, {0, 0, 3072, 3072}},  // disjoint
        {{3072, 0, 4000, 100}, {0, 0, 3072, 3072}},      // touching only
        {{0, 3072, 100, 4000}, {0, 0, 3072, 3072}},
    };
    for (const Case& k : cases) {
        CChunkBuilder builder;
        builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{4.0f, 0.0f, {}}});
        ASSERT_EQ(Load(builder, k.region), 1u);
        const RectF active = scene->GetActiveRegion();
        EXPECT_FLOAT_NEAR(active.x0, k.active.x0);
        EXPECT_FLOAT_NEAR(active.y0, k.active.y0);
        EXPECT_FLOAT_NEAR(active.x1, k.active.x1);
        EXPECT_FLOAT_NEAR(active.y1, k.active.y1);
        // For the first case this is 1000 / 32 + 3 = 34.25 at the low side and 2000 / 32 - 3 =
        // 59.5 at the high side.
        EXPECT_NEAR(scene->GetInnerMin().x, k.active.x0 / 32 + 3, 1e-4f);
        EXPECT_NEAR(scene->GetInnerMin().y, k.active.y0 / 32 + 3, 1e-4f);
        EXPECT_NEAR(scene->GetInnerMax().x, k.active.x1 / 32 - 3, 1e-4f);
        EXPECT_NEAR(scene->GetInnerMax().y, k.active.y1 / 32 - 3, 1e-4f);
        EXPECT_FLOAT_NEAR(scene->GetInnerMin().z, -468.75f);
        EXPECT_FLOAT_NEAR(scene->GetInnerMax().z, 937.5f);
        const Vec3 lo = scene->GetContentMin(), hi = scene->GetContentMax();
        // Points at 191 and 193 bracket the margin of 192, so the test does not depend on rounding
        // exactly at the border.
        EXPECT_TRUE(scene->BroadphaseContains(Vec3{lo.x - 191, lo.y - 191, lo.z - 191}));
        EXPECT_TRUE(scene->BroadphaseContains(Vec3{hi.x + 191, hi.y + 191, hi.z + 191}));
        // Each point leaves the box along one axis only, so all six faces are checked on their
        // own.
        for (const Vec3& out : {Vec3{lo.x - 193, lo.y, lo.z}, Vec3{lo.x, lo.y - 193, lo.z}, Vec3{lo.x, lo.y, lo.z - 193},
                                Vec3{hi.x + 193, hi.y, hi.z}, Vec3{hi.x, hi.y + 193, hi.z}, Vec3{hi.x, hi.y, hi.z + 193}})
            EXPECT_FALSE(scene->BroadphaseContains(out));
        delete scene;
        scene = nullptr;
    }
}

TEST_F(CollideChunk, NewPropIdsCountOnFromTheirBaseAndSkipTheChunksProps) {
    CChunkBuilder builder;
    const uint32_t g = builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{4.0f, 0.0f, {}}});
    // The id is one past the first that the scene hands out. The first call gives 0x20000001, and
    // the second must step over 0x20000002 to 0x20000003, or two props would share an id.
    builder.AddProp(0x20000002, COLLIDE_TOKEN_DEFAULT, 1.0f, Vec3{500, 500, 0}, g);
    ASSERT_EQ(Load(builder), 1u);
    EXPECT_EQ(scene->NextPropId(), 0x20000001u);
    EXPECT_EQ(scene->NextPropId(), 0x20000003u);
}

TEST_F(CollideChunk, ShapesAreCachedPerScaleAndVariantsResolve) {
    CChunkBuilder builder;
    builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{4.0f, 0.0f, {9}}});
    builder.AddGeometry(TOKEN_OPEN, {{1.0f, 0.0f, {1, 2}}, {2.0f, 1.0f, {}}});
    ASSERT_EQ(Load(builder), 1u);
    CGeometry* one = scene->GetGeometryCache()->GetGeometry(0);
    CGeometry* two = scene->GetGeometryCache()->GetGeometry(1);
    ASSERT_TRUE(one && two);

    // Each GetShape call hands out its own reference, even when the cache answers the same shape;
    // a and b are one pointer but must be released twice, as the loop below does.
    Physics::CShape* a = one->GetShape(COLLIDE_TOKEN_DEFAULT, 1.5f);
    Physics::CShape* b = one->GetShape(COLLIDE_TOKEN_DEFAULT, 1.5f);
    EXPECT_EQ(a, b);
    Physics::CShape* c = one->GetShape(COLLIDE_TOKEN_DEFAULT, 2.0f);
    EXPECT_NE(c, a);
    const CVariant* variant = one->FindVariant(COLLIDE_TOKEN_DEFAULT);
    // Two entries for three requests: the repeated 1.5 found the cached shape. The list is kept
    // sorted by scale.
    ASSERT_EQ(variant->parts[0]->scaled.Count(), 2u);
    EXPECT_FLOAT_NEAR(variant->parts[0]->scaled[0].scale, 1.5f);
    EXPECT_FLOAT_NEAR(variant->parts[0]->scaled[1].scale, 2.0f);
    for (Physics::CShape* s : {a, b, c})
        s->Release();

    // Token 0 is the first variant; an unknown token none.
    EXPECT_EQ(one->FindVariant(0), variant);
    EXPECT_EQ(one->FindVariant(0x999), nullptr);
    EXPECT_EQ(one->GetShape(0x999, 1.0f), nullptr);
    // One surface stands for every triangle; past a list, none.
    EXPECT_EQ(one->SurfaceOf(COLLIDE_TOKEN_DEFAULT, 0, 1000), 9u);
    // The list {1, 2} is indexed by triangle, so triangle 1 gives 2 and triangle 2 is past the
    // end. Part 5 does not exist and gives the same 0xFFFF.
    EXPECT_EQ(two->SurfaceOf(TOKEN_OPEN, 0, 1), 2u);
    EXPECT_EQ(two->SurfaceOf(TOKEN_OPEN, 0, 2), 0xFFFFu);
    EXPECT_EQ(two->SurfaceOf(TOKEN_OPEN, 5, 0), 0xFFFFu);
    // Two parts: one tree whose hit part is the part's index.
    Physics::CShape* both = two->GetShape(TOKEN_OPEN, 1.0f);
    ASSERT_NE(both, nullptr);
    both->Release();
    // An unknown token has no variant and so differs from a real one, while 0 resolves to the
    // first variant, which is the default one here.
    EXPECT_TRUE(one->VariantsDiffer(COLLIDE_TOKEN_DEFAULT, 0x999));
    EXPECT_FALSE(one->VariantsDiffer(COLLIDE_TOKEN_DEFAULT, 0));
}

TEST_F(CollideChunk, SecondChunkResolvesGeometryIndicesFromItsOwnLoad) {
    CGeometryCache cache;
    for (float half : {1.0f, 3.0f}) {
        CChunkBuilder builder;
        // The last argument is the stored extent byte, and the radius is four times it: 1 gives 4
        // and 3 gives 12.
        builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{half, 0.0f, {}}}, uint8_t(half));
        const std::vector<uint8_t> bytes = builder.Write();
        NPackFile::CPackFile* pack = PackfileOf(bytes);
        const PackMapCollideV14* chunk = CollideChunkLock(pack);
        ASSERT_NE(chunk, nullptr);
        const uint32_t base = cache.LoadChunk(chunk, nullptr);
        // The builder added no props, so the count is 0 and the index is just the base: 0 for the
        // first chunk, 1 for the second. Without the base the second pass would read the first
        // geometry's radius of 4 instead of 12.
        EXPECT_FLOAT_NEAR(cache.GetGeometry(base + chunk->propModels.count)->GetRadius(), half * 4.0f);
        // The chunk pointer is read up to the line above, so the unlock has to come after it and
        // before the packfile is released.
        pack->UnlockChunk(HAVK_CHUNK_ID);
        pack->Release();
    }
    EXPECT_EQ(cache.GetGeometryCount(), 2u);
}

// Writes a builder's bytes to a real file, because LoadGeometryFile takes a path. The returned
// path is widened one char at a time, which holds for ASCII paths only.
class CollideGeometryFile : public testing::Test {
protected:
    std::u16string WriteFile(const char* name, CChunkBuilder& builder) {
        const std::vector<uint8_t> bytes = builder.Write();
        const std::string path = dir.Path() + "/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return std::u16string(path.begin(), path.end());
    }
    TestSupport::CTempDir dir;
    CGeometryCache cache;
};

TEST_F(CollideGeometryFile, NamedLoadOfSeveralGeometriesRegistersAnEmptyOne) {
    CChunkBuilder builder;
    builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {}}});
    builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{2.0f, 0.0f, {}}});
    const std::u16string path = WriteFile("two.pf", builder);
    // A named load expects exactly one geometry. With two it answers null but still registers an
    // entry without variants under the name, which is why the count is 1.
    EXPECT_EQ(cache.LoadGeometryFile(u"Two", path.c_str()), nullptr);
    EXPECT_EQ(cache.GetGeometryCount(), 1u);
    // Gone from disk: the second answer comes from the cache, unlogged.
    remove(std::string(path.begin(), path.end()).c_str());
    TestSupport::CLogLines log;
    // The name differs in case from the one loaded, so this also shows that the lookup ignores
    // case.
    EXPECT_EQ(cache.LoadGeometryFile(u"two", path.c_str()), nullptr);
    EXPECT_FALSE(log.Has("Unable to load geometry file", LOG_ERROR));
}

TEST_F(CollideGeometryFile, OneGeometryLoadsUnderItsNameAndBadFilesFailWithALogLine) {
    CChunkBuilder builder;
    builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {}}});
    const std::u16string path = WriteFile("one.pf", builder);
    CGeometry* geometry = cache.LoadGeometryFile(u"One", path.c_str());
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(StrCmp(geometry->GetName(), u"One"), 0);
    EXPECT_EQ(cache.LoadGeometryFile(u"ONE", path.c_str()), geometry);

    CChunkBuilder damaged;
    damaged.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {}}});
    damaged.badAnimationIndex = true;
    const std::u16string bad = WriteFile("bad.pf", damaged);
    // Both passes use the same name and both must log, so a failed load leaves nothing cached
    // under it, unlike a file with several geometries.
    for (const std::u16string& p : {bad, path + u".missing"}) {
        TestSupport::CLogLines log;
        EXPECT_EQ(cache.LoadGeometryFile(u"Bad", p.c_str()), nullptr);
        EXPECT_TRUE(log.Has("Unable to load geometry file 0x0", LOG_ERROR));
    }
}

TEST_F(CollideChunk, PropsWithTheDefaultTokenNeverLogAMissingAnimation) {
    CChunkBuilder builder;
    const uint32_t g = builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {}}});
    builder.AddProp(0x10, 0, 1.0f, Vec3{1000, 1000, -64}, g);
    // The geometry has no variant for 0xABCD, so this prop must report the missing animation. Its
    // id 0x11 appears in the log as decimal 17.
    builder.AddProp(0x11, 0xABCD, 1.0f, Vec3{1200, 1000, -64}, g);
    TestSupport::CLogLines log;
    ASSERT_EQ(Load(builder), 1u);
    EXPECT_EQ(scene->FindProp(0x10)->GetCurrentToken(), COLLIDE_TOKEN_DEFAULT);
    const auto lines = log.Entries();
    int missing = 0;
    for (const auto& line : lines)
        missing += line.text.find(u"Collision missing animation") != std::u16string::npos &&
                   line.text.find(u"propId='17'") != std::u16string::npos;
    // Exactly one line: the prop must not report the same gap again during the load.
    EXPECT_EQ(missing, 1);
}

TEST_F(CollideChunk, RefreshPropsRebuildsOnlyForRealChanges) {
    CChunkBuilder builder;
    const uint32_t g = builder.AddGeometry(COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {}}});
    builder.AddProp(0x10, 0, 1.0f, Vec3{1000, 1000, -64}, g);
    ASSERT_EQ(Load(builder), 1u);
    CModelProp* prop = scene->FindProp(0x10);
    const Vec3 at = prop->GetPlacementPosition();
    // Bodies are rebuilt at the placement; a body left alone keeps its own
    // position, which the test moves to tell the two apart.
    prop->GetModelRigidBody()->SetPosition(Vec3{at.x, at.y + 0.0004f, at.z});
    // A shift of 0.0009 is too small to count as a change. A rebuild would put the body at that
    // offset, so finding it still at 0.0004 proves that it was left alone.
    prop->SetPlacement(Vec3{at.x, at.y + 0.0009f, at.z}, prop->GetPlacementRotation());
    scene->RefreshProps();
    EXPECT_NEAR(prop->GetModelRigidBody()->GetPosition().y, at.y + 0.0004f, 1e-6f);
    // A shift of 0.002 is large enough. The rebuilt body takes its whole position from the
    // placement, so the 0.0004 set by hand on y is gone too, and it must be back in a world.
    prop->SetPlacement(Vec3{at.x + 0.002f, at.y, at.z}, prop->GetPlacementRotation());
    scene->RefreshProps();
    EXPECT_NE(prop->GetModelRigidBody()->GetWorld(), nullptr);
    EXPECT_NEAR(prop->GetModelRigidBody()->GetPosition().x, at.x + 0.002f, 1e-6f);
    EXPECT_NEAR(prop->GetModelRigidBody()->GetPosition().y, at.y, 1e-6f);
    // A turned placement rebuilds too.
    const Quat turned = AnglesToRotation(Vec3{0, 0, 0.01f});
    // The position stays as it was, so the rebuild can come only from the rotation.
    prop->SetPlacement(prop->GetPlacementPosition(), turned);
    scene->RefreshProps();
    EXPECT_NEAR(prop->GetModelRigidBody()->GetRotation().z, turned.z, 1e-6f);
}

TEST_F(CollideChunk, ZonesUseTheirScaleAndTheZoneVariant) {
    CChunkBuilder builder;
    const uint32_t g = builder.AddGeometry(COLLIDE_TOKEN_ZONE, {{1.0f, 0.0f, {}}});
    builder.AddZone(2.0f, Vec3{1500, 1500, -640}, g);
    ASSERT_EQ(Load(builder), 1u);
    ASSERT_EQ(scene->GetZoneCount(), 1u);
    const CVariant* variant = scene->GetGeometryCache()->GetGeometry(0)->FindVariant(COLLIDE_TOKEN_ZONE);
    // Loading the zone asked for scale 2 and nothing else, so one scaled shape exists.
    ASSERT_EQ(variant->parts[0]->scaled.Count(), 1u);
    EXPECT_FLOAT_NEAR(variant->parts[0]->scaled[0].scale, 2.0f);
    // Scaled by 2: a square of half side 2 kit units (64 map units).
    CollideHit hit;
    // The zone spans 1436 to 1564 in x, so 1550 hits and 1580 misses. Unscaled it would end at
    // 1532 and the first ray would miss. The mask 0x800 is 1 << 11, the zone's kind, which keeps
    // the ground from answering the second ray.
    EXPECT_EQ(scene->CastRayFirst(Point3f{1550, 1500, -1000, 0}, Point3f{1550, 1500, 1000, 0}, 0x800, &hit), 1u);
    EXPECT_EQ(hit.kind, 11u);
    EXPECT_EQ(scene->CastRayFirst(Point3f{1580, 1500, -1000, 0}, Point3f{1580, 1500, 1000, 0}, 0x800, &hit), 0u);
}

TEST(CollideRotation, AnglesRoundTripAndTheHalfAngleOfZIsNegated) {
    const Quat q = AnglesToRotation(Vec3{0, 0, 1.0f});
    EXPECT_NEAR(q.z, -sinf(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, cosf(0.5f), 1e-6f);
    // These angles stay away from the poles of x at a quarter turn, so each rotation gives back
    // the angles it was made from.
    for (const Vec3& a : {Vec3{0.3f, -0.7f, 2.0f}, Vec3{-1.2f, 0.4f, -0.2f}, Vec3{0.0f, 3.0f, 0.0f}}) {
        const Vec3 back = RotationToAngles(AnglesToRotation(a));
        EXPECT_NEAR(back.x, a.x, 1e-4f);
        EXPECT_NEAR(back.y, a.y, 1e-4f);
        EXPECT_NEAR(back.z, a.z, 1e-4f);
    }
    // At the poles the angles are not unique; the rotation they give is.
    for (const Vec3& a : {Vec3{float(M_PI) / 2, 0, 0.5f}, Vec3{-float(M_PI) / 2, 0.3f, -0.5f}}) {
        const Quat q = AnglesToRotation(a);
        const Quat r = AnglesToRotation(RotationToAngles(q));
        const float dot = q.x * r.x + q.y * r.y + q.z * r.z + q.w * r.w;
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1
        // when the two agree.
        EXPECT_NEAR(fabsf(dot), 1.0f, 1e-3f);
    }
}

// Takes over the temporary folder and file helpers; there is no scene member here, so the test
// owns and deletes its scene.
class CollideManifest : public CollideGeometryFile {};

TEST_F(CollideManifest, ModelFilesMapToTheirCollisionFiles) {
    // Model 0x21 has collision 0x41; model 0x22 none listed.
    wchar model[FILE_ID_PATH_CHARS], collision[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x21, model));
    ASSERT_TRUE(FileMakeIdPath(0x41, collision));
    // The record and the root point at these local arrays, which must stay alive until WriteChunk
    // has run. The scales are left empty.
    CollideModelManifestFile files[1] = {{u"models/tree", model, collision, {0, nullptr}}};
    CollideModelManifest root{{1, files}};
    NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("mani"));
    pack->WriteChunk(MANIFEST_CHUNK_ID, MANIFEST_VERSION, COLLIDE_MODEL_MANIFEST_V1, &root);
    TFArray<uint8_t> bytes;
    pack->Write(&bytes);
    pack->Release();
    const std::string path = dir.Path() + "/manifest.pf";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.Ptr(), 1, bytes.Count(), f);
    fclose(f);
    const std::u16string wide(path.begin(), path.end());

    CFakeMap map;
    // No packfile is needed: the manifest is loaded separately from the scene's chunk.
    CCollideScene* scene = CollideSceneCreate(&map, nullptr, map.GetExtent());
    EXPECT_EQ(scene->LoadDynamicManifest(u"/nowhere/manifest.pf"), 0u);
    EXPECT_EQ(scene->LoadDynamicManifest(wide.c_str()), 1u);
    // A second load answers 1 because the manifest is already there; the failed one before it did
    // not block the real load.
    EXPECT_EQ(scene->LoadDynamicManifest(wide.c_str()), 1u);
    TFArray<uint32_t> ids;
    ids.Add(0x21);
    ids.Add(0x22);
    // The ids are replaced in place. A model without an entry becomes 0 and does not keep its
    // model id.
    scene->MapModelFilesToCollision(&ids);
    EXPECT_EQ(ids[0], 0x41u);
    EXPECT_EQ(ids[1], 0u);
    delete scene;
}

}  // namespace
