#pragma once
// The page table and embedded pages of versions 0 to 2, and the fix-ups that
// bring them to version 3, where every page became one raw and one stripped
// page and each layer's page size became a raw and a stripped size. The
// "PGTB" table file and the map's terrain image chunk share them.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

struct TempHeap;

namespace NMap {

struct __attribute__((packed)) PagedImageLayerV2Data {
    uint32_t dims[2];
    uint32_t rawDims[2];
    uint32_t diskFormat;
    uint32_t rawFormat;
    uint32_t strippedFormat;
};
struct __attribute__((packed)) PagedImagePageV1Data {
    uint32_t layer;
    uint32_t coord[2];
    const wchar* filename;
    uint32_t flags;
    uint8_t solidColor[4];
};
struct __attribute__((packed)) PagedImageTableV2Data {
    PackArray<PagedImageLayerV2Data> layers;
    PackArray<PagedImagePageV1Data> pages;
    uint32_t flags;
};
struct __attribute__((packed)) PagedImageLayerV3Data {
    uint32_t rawDims[2];
    uint32_t strippedDims[2];
    uint32_t rawFormat;
    uint32_t strippedFormat;
    uint32_t diskFormat;
};
using PagedImagePageV3Data = PagedImagePageV1Data;
struct __attribute__((packed)) PagedImageTableV3Data {
    PackArray<PagedImageLayerV3Data> layers;
    PackArray<PagedImagePageV3Data> rawPages;
    PackArray<PagedImagePageV3Data> strippedPages;
    uint32_t flags;
};
struct __attribute__((packed)) PagedImageEmbeddedPageV0Data {
    uint32_t layer;
    uint32_t coord[2];
    PackArray<uint8_t> rawData;
    PackArray<uint8_t> compressedData;
};
struct __attribute__((packed)) PagedImageEmbeddedPagesV0Data {
    PackArray<PagedImageEmbeddedPageV0Data> pages;
};
struct __attribute__((packed)) PagedImageEmbeddedPageV3Data {
    uint32_t layer;
    uint32_t coord[2];
    PackArray<uint8_t> data;
};
struct __attribute__((packed)) PagedImageEmbeddedPagesV3Data {
    PackArray<PagedImageEmbeddedPageV3Data> rawPages;
    PackArray<PagedImageEmbeddedPageV3Data> strippedPages;
};

// Version 3 of a table (from version 2): the layers' stripped size is the
// old page size; every page becomes a raw page without its file and a
// stripped page with a copy of it. Fills the whole new record.
void PagedImageUpgradeTableV3(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
// Version 3 of embedded pages (from version 0): every page becomes a raw page
// with its raw bytes and a stripped page with its compressed bytes.
void PagedImageUpgradeEmbeddedPagesV3(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);

// The version lists of the table file's "PGTB" and "DATA" chunks.
const PackFilterRow* PagedImageChunkFilters(uint32_t* rowCount);

}  // namespace NMap
