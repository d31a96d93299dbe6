// The map light chunk: a map packfile's "lght" chunk loaded into a light
// context over recording graphics, which then updates a few frames at points
// inside and outside its lights, restores the defaults and is torn down.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/FileTable.h"
#include "Engine/Map/Light/LightTestSupport.h"

using namespace LightTest;

void FuzzOne(const uint8_t* data, size_t size) {
    if (!data || !size)
        return;
    // Bytes that don't form a packfile give null, and the run ends before anything is acquired.
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    // Held around the whole life of the context and released only after the inner block has ended.
    MapFileTableAcquire();
    {
        CFakeLightGraphics graphics;
        // Created after the graphics and deleted by hand before the block ends, so the graphics
        // outlive it.
        CLightContext* context = new CLightContext();
        context->Load(pack);
        // The last point repeats the first, so the context must also come back from a place far
        // outside the lights.
        const Vec3 points[] = {{0, 0, 0}, {40, 10, 0}, {1e6f, 1e6f, 0}, {0, 0, 0}};
        float time = 1;
        for (const Vec3& p : points) {
            context->Update(p, 0.05f, time);
            // The frames get times 1, 0.5, 0.25 and 0.125, with the same step of 0.05.
            time *= 0.5f;
        }
        context->RestoreDefaults();
        for (CBaseLight* light = context->GetNextLight(nullptr); light; light = context->GetNextLight(light)) {
            // Zeroed anew for each light, so nothing exported by the one before carries over. All
            // three exports are called on every light, whatever its kind.
            MapLightData group{};
            MapSpotLightData spot{};
            MapLightCurveData curve{};
            light->ExportGroup(&group, 0);
            light->ExportSpotGroup(&spot, 1);
            light->ExportCurve(&curve);
        }
        delete context;
    }
    MapFileTableRelease();
    // Released last, after the context that was loaded from it.
    pack->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    {
        CLightChunkBuilder b;
        MapLightCurveData flicker{0.5f, 1, 0.2f, 0.5f, 0, 1, 0x40000 | 0x10};
        b.AddPoint(1, 1, CLightChunkBuilder::Light({0, 0, 0}, 255, 1, 10, 100, 0x31),
                   CLightChunkBuilder::Light({0, 0, 0}, 30, -1, 10, 50, 0x2));
        b.AddPoint(2, 2, CLightChunkBuilder::Light({30, 0, 0}, 255, 1, 10, 100),
                   CLightChunkBuilder::Light({30, 0, 0}, 30, 1, 10, 50), flicker);
        MapSpotLightData spot{CLightChunkBuilder::Light({0, 20, 5}, 255, 1, 10, 80), {0, 0, -1}, 0.2f, 0.6f,
                              u"Light/cone.dds"};
        MapSpotLightData night = spot;
        // Otherwise a copy of the first spot, so the pair covers a light with a texture and one
        // without.
        night.textureName = nullptr;
        b.AddSpot(3, 3, spot, night);
        seeds->push_back({"curves", b.Write()});
    }
    {
        CLightChunkBuilder b;
        b.AddPortal(4, 1, {{0, 0, 0}, {0, 10, 0}, {0, 10, 20}, {0, 0, 20}});
        // Six corners in an L shape, bent inward at (10, 10), next to the plain rectangle above.
        b.AddPortal(5, 2, {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}});
        // Four kinds of image: embedded, named, without a name or size, and compressed by name.
        // Format codes have four characters, so L8 is padded with spaces.
        b.AddVolume(6, 3, {0, 0, 0}, {100, 100, 50},
                    {b.EmbeddedImage(25, 8, 8, "DXT5"), CLightChunkBuilder::NamedImage(u"Light/sh.dds", 4, 4, "RGBA"),
                     CLightChunkBuilder::NamedImage(nullptr, 0, 0, " L8 "),
                     CLightChunkBuilder::NamedImage(u"Light/sparse.dds", 4, 4, "DXT1")});
        seeds->push_back({"static", b.Write()});
    }
}
