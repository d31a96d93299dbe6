// The paged image's page table from outside: the packfile, the "PGTB" chunk,
// its layers and pages, and the page operations over what it gave.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Tests/Fuzz/AssetFuzzSupport.h"

#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/MapTools.h"
#include "Engine/Map/PagedImage/PagedImage.h"
#include "Engine/Map/PagedImage/PagedImageHistory.h"
#include "Engine/Map/PagedImage/PagedImageTestSupport.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

using namespace NMap;

namespace {

using namespace PagedImageRecords;

}  // namespace

void FuzzInit() {
    FuzzAssets::Install();
}

void FuzzOne(const uint8_t* data, size_t size) {
    FuzzAssets::Serve(data, size);
    IPagedImage* image = PagedImageTextureCreate(u"fuzz.pgtb", 84);
    // Loads move only when pumped here. Ten rounds at most, so an input whose loads never drain
    // cannot hold the loop.
    for (int i = 0; i < 10 && PagedImagePendingLoads(); ++i)
        PagedImagePumpLoads();
    // Nothing makes this check depend on the input, so a table that cannot be read has to end as
    // ready too, not stay pending.
    FUZZ_CHECK(image->IsReady());
    image->SetMemoryBudget(1024);
    for (uint32_t layer = 0; layer < image->GetLayerCount(); ++layer) {
        uint32_t width = 0, height = 0;
        image->GetPageSize(&width, &height, layer);
        // The rectangles here and in IsRectSolid are the same for each layer whatever its size, so
        // they may reach past its edge.
        image->RequestRect(layer, {0, 0, 2048, 2048}, 1);
        uint8_t colour[4];
        image->IsRectSolid(layer, {0, 0, 1024, 1024}, colour);
        TFArray<PagedImageCoord> coords;
        image->GetPagesOfLayer(layer, &coords);
        // The cap of 64 bounds the work for a table that lists very many pages.
        for (uint32_t i = 0; i < coords.Count() && i < 64; ++i) {
            // A texture that comes back is released at once, so the loop holds none; null is
            // passed over.
            if (CIGrTexture* texture = image->GetPageTexture(layer, coords[i]))
                GrFrameGraphics()->HandleRelease(texture);
            image->GetPageSolid(layer, coords[i], colour);
            // Pages 0, 3, 6 and so on go one by one, at most 22 of the 64. The rest are not
            // released by hand before the image itself goes.
            if (i % 3 == 0)
                image->ReleasePage(layer, coords[i]);
        }
    }
    image->Release();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    LayerRec layers[2] = {{{512, 512}, {256, 256}, 0, PackChunkId("DXT1"), 0},
                          {{256, 256}, {128, 128}, 0, PackChunkId("RGBA"), 0}};
    // Two pages name a file, one with a backslash and one with a slash; the other two have a null
    // name and a colour instead.
    PageRec pages[] = {{0, {0, 0}, u"pages\\0_0.dds", 0, {0, 0, 0, 0}},
                       {0, {1, 0}, nullptr, 1, {1, 2, 3, 255}},
                       {1, {0, 0}, u"pages/1_0.dds", 0, {0, 0, 0, 0}},
                       {1, {0, 1}, nullptr, 1, {1, 2, 3, 255}}};
    // Each count must match its array, since the writer gets only a count and a pointer.
    const TableRec table{{2, layers}, {0, nullptr}, {4, pages}, 1};
    NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("pimg"));
    pf->WriteChunk(PAGED_IMAGE_CHUNK, 3, NMap::Layout::PagedImageTableDataV3, &table);
    TFArray<uint8_t> out;
    pf->Write(&out);
    pf->Release();
    seeds->push_back({"table", FuzzBytes(out.Ptr(), out.Ptr() + out.Count())});
    // A version 2 table, converted on load: each page splits into a raw and
    // a stripped page.
    NMap::PagedImageLayerV2Data oldLayers[1] = {{{256, 128}, {1024, 1024}, 0, 0, PackChunkId("RGBA")}};
    NMap::PagedImagePageV1Data oldPages[2] = {{0, {0, 0}, u"old/0.dds", 0, {}}, {0, {1, 0}, nullptr, 1, {9, 8, 7, 255}}};
    const NMap::PagedImageTableV2Data oldTable{{1, oldLayers}, {2, oldPages}, 1};
    NPackFile::CPackFile* old = PackFileCreate(PackChunkId("pimg"));
    // The version number and the layout go together: 2 with the V2 layout here, 3 with V3 above.
    old->WriteChunk(PAGED_IMAGE_CHUNK, 2, NMap::Layout::PagedImageTableDataV2, &oldTable);
    TFArray<uint8_t> oldBytes;
    old->Write(&oldBytes);
    old->Release();
    seeds->push_back({"old-table", FuzzBytes(oldBytes.Ptr(), oldBytes.Ptr() + oldBytes.Count())});
}
