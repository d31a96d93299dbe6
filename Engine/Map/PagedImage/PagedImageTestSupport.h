#pragma once
// For tests and fuzz seeds: the page table's records as a writer hands them
// to the packfile (the "PGTB" chunk, version 3).

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFile.h"

namespace PagedImageRecords {

struct __attribute__((packed)) LayerRec {
    uint32_t rawDims[2];
    uint32_t strippedDims[2];
    uint32_t rawFormat;
    uint32_t strippedFormat;
    uint32_t diskFormat;
};
struct __attribute__((packed)) PageRec {
    uint32_t layer;
    uint32_t coord[2];
    const wchar* filename;
    uint32_t flags;
    uint8_t solidColor[4];
};
struct __attribute__((packed)) TableRec {
    PackArray<LayerRec> layers;
    PackArray<PageRec> rawPages;
    PackArray<PageRec> strippedPages;
    uint32_t flags;
};

}  // namespace PagedImageRecords
