// The map collision chunk: a map packfile's "havk" chunk loaded into a
// collision scene (checked, cached, placed), then queried and torn down.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/Collide/CollideTestSupport.h"

using namespace CollideTest;

// Runs arbitrary bytes through the whole life of a collision scene. FuzzOne wraps the input as a
// packfile, loads a scene from it over a fake map, casts rays, refreshes the props and advances
// time. When the load is refused, the same scene object must still accept CreateEmpty. FuzzSeeds
// builds valid chunks, one with placed models and one with explicit bounds.
void FuzzOne(const uint8_t* data, size_t size) {
    if (!data || !size)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    CFakeMap map(65);
    CCollideScene* scene = new CCollideScene();
    if (scene->LoadFromPackfile(&map, map.GetExtent(), RectF{-1e9f, -1e9f, 1e9f, 1e9f}, pack)) {
        CollideHit hit;
        // A vertical ray through (1500, 1500), where the "models" seed places prop 0x77, so an
        // input close to that seed has something in its path.
        scene->CastRayFirst(Point3f{1500, 1500, -5000, 0}, Point3f{1500, 1500, 5000, 0}, 0, &hit);
        TFArray<CollideHit> hits;
        scene->CastRayAll(Point3f{100, 100, -5000, 0}, Point3f{6000, 6000, 5000, 0}, 0, &hits);
        scene->RefreshProps();
        scene->Advance(0.08f);
    } else {
        scene->CreateEmpty(&map, map.GetExtent());
    }
    // The scene was given both the map and the pack, so it goes before the pack is released and
    // before the local map is destroyed.
    delete scene;
    pack->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    CChunkBuilder models;
    // The returned value names the geometry in the placements below, so a geometry has to be added
    // before anything that uses it.
    const uint32_t floor = models.AddGeometry(MapCollide::COLLIDE_TOKEN_DEFAULT, {{4.0f, 0.0f, {7}}}, 2);
    const uint32_t zone = models.AddGeometry(MapCollide::COLLIDE_TOKEN_ZONE, {{2.0f, 1.0f, {}}, {1.0f, 2.0f, {3}}});
    models.AddObstacle(Vec3{500, 500, -320}, floor);
    models.AddProp(0x77, 0, 1.5f, Vec3{1500, 1500, -320}, floor);
    models.AddProp(0x78, 0x1234, 1.0f, Vec3{1800, 1500, -320}, floor);
    models.AddZone(2.0f, Vec3{2500, 2500, -640}, zone);
    seeds->push_back({"models", models.Write()});
    CChunkBuilder bounded;
    bounded.AddGeometry(MapCollide::COLLIDE_TOKEN_DEFAULT, {{1.0f, 0.0f, {}}});
    bounded.boundsMin = Vec3{1, 2, -50};
    bounded.boundsMax = Vec3{90, 90, 60};
    seeds->push_back({"bounded", bounded.Write()});
}
