// The map shadow chunk: a map packfile's "shad" chunk imported into the
// shadow module, whose window is then placed at a few rectangles, whose
// pages are decoded, and which is written back into a new packfile; the
// chunk is also copied as it stands, as the map's strip step does.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/Shadow/MapShadow.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

using namespace NMap;

// Sends the packfile down two separate ways: exportFn works on the chunk without a CShadow, while
// a CShadow imports it, decodes pages and exports what it holds. The preference set at the start
// outlives the CShadow, so it is set to 0 at the end, and the next input does not depend on this
// one.
void FuzzOne(const uint8_t* data, size_t size) {
    if (!data || !size)
        return;
    NPackFile::CPackFile* pack = PackFileFromMemory(0, uint32_t(size), data);
    if (!pack)
        return;
    ShadowSetPref(2, 2);
    {
        NPackFile::CPackFile* copy = PackFileCreate(PackChunkId("mapc"));
        ShadowModuleInfo()->exportFn(pack, copy);
        copy->Release();
    }
    {
        CShadow shadow(nullptr);
        shadow.UpdateQuality();
        // An import can succeed without giving a shadow, so both are asked before a window is
        // placed.
        if (shadow.Import(pack) && shadow.HasShadow()) {
            // The last rectangle starts below zero and is 1073741874 wide, which still fits in 32
            // signed bits.
            const int32_t rects[][4] = {{0, 0, 10, 10}, {4000, 4000, 4090, 4090}, {-50, -50, 1 << 30, 1 << 30}};
            // Room for two floats per texel of one tile, used again for each page.
            std::vector<float> page(2 * SHADOW_TILE_TEXELS);
            for (const auto& rect : rects) {
                shadow.PlaceWindow(rect, rect[0], rect[1]);
                // The page numbers are tried without asking how many pages the chunk gave.
                for (uint32_t p = 0; p < 3; ++p)
                    shadow.FillPage(p, p, page.data());
            }
            NPackFile::CPackFile* target = PackFileCreate(PackChunkId("mapc"));
            shadow.Export(target);
            target->Release();
        }
    }
    ShadowSetPref(2, 0);
    pack->Release();
}

namespace {

// Builds a packed tile: the low value at byte 0, the high one at 4, then 16 bits per texel from
// byte 8, all compressed. SHADOW_TILE_PACKED_BYTES has to cover 8 + 2 * SHADOW_TILE_TEXELS, since
// the copies are not checked.
std::vector<uint8_t> PackedTileBytes(float lo, float hi) {
    std::vector<uint8_t> raw(SHADOW_TILE_PACKED_BYTES);
    std::memcpy(raw.data(), &lo, 4);
    std::memcpy(raw.data() + 4, &hi, 4);
    for (uint32_t i = 0; i < SHADOW_TILE_TEXELS; ++i) {
        // The steps of 977 spread over the 16-bit range and wrap: texel 67 gets 65472, texel 68
        // gets 913.
        const uint16_t v = static_cast<uint16_t>(i * 977u + 13u);
        std::memcpy(raw.data() + 8 + 2 * i, &v, 2);
    }
    std::vector<uint8_t> out(raw.size());
    uint32_t bytes = 0;
    CmpCompress(out.data(), &bytes, raw.data(), static_cast<uint32_t>(raw.size()), nullptr, 0, 0, nullptr);
    // Cuts the buffer from the raw size to the size the compressor reported.
    out.resize(bytes);
    return out;
}

}  // namespace

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // A 2 by 2 grid with one tile of each mode and a constant one.
    std::vector<std::vector<uint8_t>> bytes;
    const float constant = 5.0f;
    bytes.emplace_back(reinterpret_cast<const uint8_t*>(&constant), reinterpret_cast<const uint8_t*>(&constant) + 4);
    bytes.push_back(PackedTileBytes(100, 300));
    bytes.push_back(PackedTileBytes(2, 4));
    bytes.push_back(bytes[0]);
    const uint32_t modes[] = {SHADOW_TILE_CONSTANT, SHADOW_TILE_PACKED, SHADOW_TILE_DELTA, SHADOW_TILE_CONSTANT};
    // The tiles point into the vectors of bytes, which must stay unchanged until WriteChunk is
    // done.
    std::vector<MapShadowTileData> tiles;
    for (size_t i = 0; i < bytes.size(); ++i)
        tiles.push_back({modes[i], {static_cast<uint32_t>(bytes[i].size()), bytes[i].data()}});
    MapShadowData root{};
    // 100 over tiles of 64 needs two tiles each way, hence the four entries.
    root.shadowDims[0] = root.shadowDims[1] = 100;
    root.tileDims[0] = root.tileDims[1] = 64;
    root.tiles = {static_cast<uint32_t>(tiles.size()), tiles.data()};
    root.u = {0, 1};
    root.worldToShadow[0] = root.worldToShadow[5] = root.worldToShadow[10] = 1.0f;
    NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("mapc"));
    pf->WriteChunk(MAP_CHUNK_SHADOW, MAP_SHADOW_CHUNK_VERSION, Layout::PackMapShadowV1, &root);
    TFArray<uint8_t> out;
    if (pf->Write(&out))
        seeds->push_back({"tiles", std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count())});
    pf->Release();
}
