/*
 * Turns older page tables and embedded page lists into version 3 records, and lists which layout
 * and fix-up belongs to each version of the two chunks. A fix-up copies the old root to a local,
 * builds the new one there with its arrays on the caller's heap, and writes it out whole at the
 * end. Both treat an array with a null pointer as empty, whatever its count says.
 */
#include "Engine/Map/PagedImage/PagedImageHistory.h"

#include "Core/Basics/Str.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/PagedImage/PagedImage.h"
#include "Services/TempHeap/TempHeap.h"

#include <cstring>
#include <iterator>

namespace NMap {

namespace {

constexpr uint32_t PAGED_IMAGE_DATA_CHUNK = 0x41544144u;  // "DATA"

// Zeroed storage for count records. A count of 0 gives a null array without asking the heap for
// anything, so the loops over it must run to the same count.
template <typename T>
PackArray<T> HeapArray(TempHeap* heap, uint32_t count) {
    if (!count)
        return {0, nullptr};
    return {count, static_cast<T*>(TempHeapAllocZero(heap, count * static_cast<uint32_t>(sizeof(T))))};
}

// The copy includes the terminating zero. Null stays null, which is how a solid page without a
// file passes through.
const wchar* HeapCopy(TempHeap* heap, const wchar* text) {
    if (!text)
        return nullptr;
    const uint32_t bytes = (StrLen(text) + 1) * static_cast<uint32_t>(sizeof(wchar));
    auto* copy = static_cast<wchar*>(TempHeapAlloc(heap, bytes));
    memcpy(copy, text, bytes);
    return copy;
}

}  // namespace

void PagedImageUpgradeTableV3(void*, const void* oldRoot, void* newRoot, TempHeap* heap) {
    PagedImageTableV2Data from;
    // The roots arrive as untyped pointers to packed records, so they are copied bytewise rather
    // than read in place.
    memcpy(&from, oldRoot, sizeof(from));
    PagedImageTableV3Data to{};
    to.flags = from.flags;
    const uint32_t layerCount = from.layers.data ? from.layers.count : 0;
    to.layers = HeapArray<PagedImageLayerV3Data>(heap, layerCount);
    for (uint32_t i = 0; i < layerCount; ++i) {
        const PagedImageLayerV2Data& layer = from.layers.data[i];
        PagedImageLayerV3Data& out = to.layers.data[i];
        out.rawDims[0] = layer.rawDims[0];
        out.rawDims[1] = layer.rawDims[1];
        out.strippedDims[0] = layer.dims[0];
        out.strippedDims[1] = layer.dims[1];
        out.rawFormat = layer.rawFormat;
        out.strippedFormat = layer.strippedFormat;
        out.diskFormat = layer.diskFormat;
    }
    const uint32_t pageCount = from.pages.data ? from.pages.count : 0;
    to.rawPages = HeapArray<PagedImagePageV3Data>(heap, pageCount);
    to.strippedPages = HeapArray<PagedImagePageV3Data>(heap, pageCount);
    for (uint32_t i = 0; i < pageCount; ++i) {
        // The version 3 page has the layout of the old one, so one copy carries layer, coordinate,
        // flags and colour. The file name pointer it brings along is then replaced in both pages.
        memcpy(&to.rawPages.data[i], &from.pages.data[i], sizeof(PagedImagePageV3Data));
        to.rawPages.data[i].filename = nullptr;
        memcpy(&to.strippedPages.data[i], &from.pages.data[i], sizeof(PagedImagePageV3Data));
        to.strippedPages.data[i].filename = HeapCopy(heap, from.pages.data[i].filename);
    }
    memcpy(newRoot, &to, sizeof(to));
}

void PagedImageUpgradeEmbeddedPagesV3(void*, const void* oldRoot, void* newRoot, TempHeap* heap) {
    PagedImageEmbeddedPagesV0Data from;
    memcpy(&from, oldRoot, sizeof(from));
    PagedImageEmbeddedPagesV3Data to{};
    const uint32_t count = from.pages.data ? from.pages.count : 0;
    to.rawPages = HeapArray<PagedImageEmbeddedPageV3Data>(heap, count);
    to.strippedPages = HeapArray<PagedImageEmbeddedPageV3Data>(heap, count);
    for (uint32_t i = 0; i < count; ++i) {
        const PagedImageEmbeddedPageV0Data& page = from.pages.data[i];
        PagedImageEmbeddedPageV3Data& raw = to.rawPages.data[i];
        PagedImageEmbeddedPageV3Data& stripped = to.strippedPages.data[i];
        raw.layer = stripped.layer = page.layer;
        raw.coord[0] = stripped.coord[0] = page.coord[0];
        raw.coord[1] = stripped.coord[1] = page.coord[1];
        // Only the array's count and pointer move over. The bytes stay where the old record has
        // them, so they must live as long as the new record is used.
        raw.data = page.rawData;
        stripped.data = page.compressedData;
    }
    memcpy(newRoot, &to, sizeof(to));
}

const PackFilterRow* PagedImageChunkFilters(uint32_t* rowCount) {
    // The position in each list is the version number. Entries without a function need no fix-up;
    // the split happens in the step to version 3.
    static const PackFilterVersion s_table[] = {
        {Layout::PagedImageTableDataV0, nullptr, 0},
        {Layout::PagedImageTableDataV1, nullptr, 0},
        {Layout::PagedImageTableDataV2, nullptr, 0},
        {Layout::PagedImageTableDataV3, PagedImageUpgradeTableV3, 0},
    };
    // Versions 0 to 2 share one layout, which is why the version 3 fix-up can read its input as
    // version 0.
    static const PackFilterVersion s_data[] = {
        {Layout::PagedImageEmbeddedPagesDataV0, nullptr, 0},
        {Layout::PagedImageEmbeddedPagesDataV0, nullptr, 0},
        {Layout::PagedImageEmbeddedPagesDataV0, nullptr, 0},
        {Layout::PagedImageEmbeddedPagesDataV3, PagedImageUpgradeEmbeddedPagesV3, 0},
    };
    static const PackFilterRow s_rows[] = {
        {PAGED_IMAGE_CHUNK, static_cast<uint32_t>(std::size(s_table)), s_table},
        {PAGED_IMAGE_DATA_CHUNK, static_cast<uint32_t>(std::size(s_data)), s_data},
    };
    *rowCount = static_cast<uint32_t>(std::size(s_rows));
    return s_rows;
}

}  // namespace NMap
