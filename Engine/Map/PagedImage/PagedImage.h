#pragma once
// Paged images: a large image in layers (one per resolution level), each cut
// into equal pages kept as texture files. A "PGTB" table lists the layers and
// pages; pages load as textures when touched, within a memory budget with the
// least recently touched page going first, and single-colour pages share one
// colour texture instead of a file.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

class CIGrTexture;

namespace NMap {

constexpr uint32_t PAGED_IMAGE_CHUNK = 0x42544750u;  // "PGTB"
constexpr uint32_t PAGED_IMAGE_VERSION = 3;
constexpr uint32_t PAGED_IMAGE_DEFAULT_BUDGET_KB = 2048;
constexpr uint32_t PAGED_IMAGE_MEM_CATEGORY = 20;
// Image format ids of the page formats.
constexpr uint32_t PAGED_IMAGE_FORMAT_RGBA = 2;
constexpr uint32_t PAGED_IMAGE_FORMAT_DDS = 13;
constexpr uint32_t PAGED_IMAGE_FORMAT_DXT1 = 21;
constexpr uint32_t PAGED_IMAGE_FORMAT_DXT5 = 25;
// Texture flags of a page: stripped images have no mip levels.
constexpr uint32_t PAGED_IMAGE_TEXTURE_FLAGS = 32;
constexpr uint32_t PAGED_IMAGE_TEXTURE_FLAGS_STRIPPED = 96;

struct PagedImageCoord {
    uint32_t x;
    uint32_t y;
};
// A rectangle of pixels; x1 and y1 exclusive.
struct PagedImageRect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

class IPagedImage {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual uint32_t GetRefCount() const = 0;
    // Touches (and with load, loads) every page meeting the rectangle; 1 when
    // all of them are solid.
    virtual uint32_t RequestRect(uint32_t layer, const PagedImageRect& rect, uint32_t load) = 0;
    // The page's texture with a reference for the caller, or null without the page.
    virtual CIGrTexture* GetPageTexture(uint32_t layer, const PagedImageCoord& coord) = 0;
    // The shared texture of a colour (bytes blue, green, red, alpha) and format, with a reference.
    virtual CIGrTexture* GetSolidTexture(const uint8_t colour[4], uint32_t format) = 0;
    virtual void SetMemoryBudget(uint32_t kilobytes) = 0;
    virtual uint32_t IsReady() const = 0;
    virtual uint32_t IsPageLoaded(uint32_t layer, const PagedImageCoord& coord, uint32_t load) = 0;
    virtual void ReleasePage(uint32_t layer, const PagedImageCoord& coord) = 0;
    virtual uint32_t HasPage(uint32_t layer, const PagedImageCoord& coord) const = 0;
    virtual uint32_t GetLayerCount() const = 0;
    virtual void GetPageSize(uint32_t* width, uint32_t* height, uint32_t layer) const = 0;
    virtual uint32_t GetLayerFormat(uint32_t layer) const = 0;
    virtual void GetPagesOfLayer(uint32_t layer, TFArray<PagedImageCoord>* coords) const = 0;
    // The solid flag, and its colour when asked.
    virtual uint32_t GetPageSolid(uint32_t layer, const PagedImageCoord& coord, uint8_t colour[4]) const = 0;
    // 1 when every page of the rectangle is solid in one colour (given out).
    virtual uint32_t IsRectSolid(uint32_t layer, const PagedImageRect& rect, uint8_t colour[4]) const = 0;
    // Kilobytes of the pages loaded now.
    virtual int32_t GetAllocated() const = 0;
    // The tool operations are not offered by this program: each logs so.
    virtual uint32_t SaveStripped(const wchar* path) = 0;

protected:
    virtual ~IPagedImage() = default;
};

// Starts reading the table at path; the image has one reference for the
// caller and is ready once PagedImagePumpLoads has read the table (at once
// when the asset loader does not know the path).
IPagedImage* PagedImageTextureCreate(const wchar* path, uint32_t textureCategory);
// The memory of one page of a format and size, in kilobytes; all mip levels
// unless stripped.
uint32_t PagedImagePageKilobytes(uint32_t format, uint32_t width, uint32_t height, bool stripped);
// Table reads still in flight.
uint32_t PagedImagePendingLoads();
// Page file names held by every image.
uint32_t PagedImageFileNames();

}  // namespace NMap
