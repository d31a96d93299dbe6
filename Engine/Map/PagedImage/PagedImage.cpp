// Paged textures: the page table read through the asset loader, pages loaded
// as textures on touch within a budget, solid pages drawn with shared colour
// textures. Textures are made and released through the graphics layer.

#include "Engine/Map/PagedImage/PagedImage.h"

#include "Engine/Map/PagedImage/PagedImageHistory.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/MapTools.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace NMap {

namespace {

constexpr uint32_t PAGE_PATH_CHARS = 260;
// The colour of a page whose file cannot be used: plainly wrong on screen.
constexpr uint8_t PAGE_MISSING_COLOUR[4] = {255, 0, 255, 255};

// Seven 32-bit fields, 28 bytes, without padding. Loading uses the stripped size and format.
struct __attribute__((packed)) LayerData {
    uint32_t rawDims[2];
    uint32_t strippedDims[2];
    uint32_t rawFormat;
    uint32_t strippedFormat;
    uint32_t diskFormat;
};
static_assert(sizeof(LayerData) == 28);
// Packed because the pointer follows three 32-bit fields at offset 12, where normal alignment
// would add padding. Entries are copied out with memcpy before use for the same reason.
struct __attribute__((packed)) PageData {
    uint32_t layer;
    uint32_t coord[2];
    const wchar* filename;
    uint32_t flags;
    uint8_t solidColor[4];
};
struct __attribute__((packed)) TableData {
    PackArray<LayerData> layers;
    PackArray<PageData> rawPages;
    PackArray<PageData> strippedPages;
    uint32_t flags;
};

// The array of five takes exactly four characters and the terminator, so a code of another length
// does not compile.
constexpr uint32_t FourCc(const char (&code)[5]) {
    return PackChunkId(code);
}

// The image format id of a stored format code; false for an unknown code.
bool FormatFromCode(uint32_t code, uint32_t* format) {
    // This code is stored with a zero top byte, hence the mask; the others use all four bytes.
    if (code == (FourCc("DDS_") & 0x00FFFFFFu))
        *format = PAGED_IMAGE_FORMAT_DDS;
    else if (code == FourCc("DXT1"))
        *format = PAGED_IMAGE_FORMAT_DXT1;
    else if (code == FourCc("DXT5"))
        *format = PAGED_IMAGE_FORMAT_DXT5;
    else if (code == FourCc("RGBA"))
        *format = PAGED_IMAGE_FORMAT_RGBA;
    else
        return false;
    return true;
}

// Expects a texture: callers test for null first, while TextureRelease accepts null itself.
void TextureAddRef(CIGrTexture* texture) {
    GrFrameGraphics()->HandleAddRef(texture);
}
void TextureRelease(CIGrTexture* texture) {
    if (texture)
        GrFrameGraphics()->HandleRelease(texture);
}

// Width and height are the size of one page, the divisor that turns a rectangle into page
// coordinates. They come from the table and may be 0, so the rectangle methods test them before
// dividing.
struct Layer {
    uint32_t width;
    uint32_t height;
    uint32_t format;
};

// The pages' file names; built at start-up, destroyed at exit.
CRollingTempHeapGlobal s_nameHeap{MEM_ARENA_DEFAULT, MEM_CATEGORY_STRING};

STARTUP_INIT(STARTUP_ENGINE_PAGED_IMAGE, "Engine.PagedImage.NameHeap", RollingTempHeapStartup<s_nameHeap>);

// Owns its file name, which the destructor gives back to the name heap; copying is barred because
// two pages would free the same name. The texture reference is not dropped here but by the image
// that holds the page.
struct Page {
    Page() = default;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    ~Page() {
        if (fileName)
            s_nameHeap.Free(fileName);
    }

    uint32_t layer;
    uint32_t x;
    uint32_t y;
    wchar* fileName = nullptr;  // in the name heap; null for a page without a file
    bool hasFile;
    uint32_t solid;
    uint8_t solidColor[4];
    // Holds one reference while set, whether to the page's own texture or to a shared colour
    // texture.
    CIGrTexture* texture = nullptr;
    // In the loaded-page list; a page standing in with the missing colour is not.
    bool listed = false;
    // Valid only while listed is true.
    std::list<Page*>::iterator link;
};

using PageKey = std::tuple<uint32_t, uint32_t, uint32_t>;
using SolidKey = std::pair<uint32_t, uint32_t>;

class CPagedImageTexture;

// One table read in flight. It holds the buffer the loader fills, the loader's handle and a
// reference on the image, all given up in PagedImagePumpLoads.
struct LoadRequest {
    CPagedImageTexture* image;
    IAssetHandle* handle;
    void* buffer;
    uint32_t bytes;
    wchar path[PAGE_PATH_CHARS];
};

std::vector<LoadRequest*>& Requests() {
    static std::vector<LoadRequest*> s_requests;
    return s_requests;
}

// The four bytes serve purely as an identity, so byte order does not matter.
uint32_t SolidColourKey(const uint8_t colour[4]) {
    uint32_t key;
    memcpy(&key, colour, 4);
    return key;
}

// A reference-counted image that starts empty, gets its layers and pages when the table arrives,
// and then loads page textures on demand. Queries made before that find no layers or pages. File
// textures sit in a list from least to most recently touched, and going over the budget unloads
// from its front.
class CPagedImageTexture final : public IPagedImage {
public:
    explicit CPagedImageTexture(uint32_t category) : m_category(category) {}
    ~CPagedImageTexture() override {
        // m_order holds each page of the map exactly once, so every page is deleted once. Solid
        // textures carry a second reference, held by m_solids and dropped in the next loop.
        for (Page* page : m_order) {
            TextureRelease(page->texture);
            delete page;
        }
        for (auto& [key, texture] : m_solids)
            TextureRelease(texture);
    }
    CPagedImageTexture(const CPagedImageTexture&) = delete;
    CPagedImageTexture& operator=(const CPagedImageTexture&) = delete;

    void Open(const wchar* path) {
        ASSERTMSG(!m_ready, "!m_ready");
        AssetInfo info{};
        // A file that cannot be found or exceeds 32-bit sizes still makes the image ready, only
        // without pages, so a caller waiting on IsReady does not wait for ever.
        if (!AssetGetInfo(path, &info) || info.bytes > UINT32_MAX) {
            m_ready = 1;
            return;
        }
        const uint32_t bytes = static_cast<uint32_t>(info.bytes);
        auto* request = MEM_NEW(MEM_ARENA_DEFAULT, PAGED_IMAGE_MEM_CATEGORY, LoadRequest)();
        StrCopy(request->path, path, PAGE_PATH_CHARS);
        request->image = this;
        // Keeps the image alive until the table is handled, even if the caller releases it first.
        AddRef();
        request->bytes = bytes;
        // An empty file still gets one byte; its size of 0 later keeps the buffer from being
        // parsed.
        request->buffer = MEM_ALLOC(MEM_ARENA_DEFAULT, bytes ? bytes : 1, PAGED_IMAGE_MEM_CATEGORY);
        request->handle = nullptr;
        Requests().push_back(request);
        // The handle is written into the heap-allocated request, whose address stays the same when
        // the request vector grows.
        AssetLoad(path, bytes, request->buffer, nullptr, &request->handle);
    }

    // The table arrived (or its read failed, logged): the image is ready.
    void ReadTable(NPackFile::CPackFile* packfile, const wchar* path) {
        // Set first so that each error return below also leaves the image ready.
        m_ready = 1;
        if (!packfile) {
            LogPrintf(LOG_ERROR, u"PagedImage: \"%s\" is not a page table", path);
            return;
        }
        uint32_t rowCount = 0;
        const PackFilterRow* rows = PagedImageChunkFilters(&rowCount);
        packfile->ApplyFilters(rowCount, rows, nullptr);
        uint32_t bytes = 0;
        const void* root = packfile->LockChunk(PAGED_IMAGE_CHUNK, PAGED_IMAGE_VERSION, &bytes);
        if (!root || bytes < sizeof(TableData)) {
            if (root)
                packfile->UnlockChunk(PAGED_IMAGE_CHUNK);
            LogPrintf(LOG_ERROR, u"PagedImage: \"%s\" has no usable page table of version 3", path);
            return;
        }
        TableData table;
        // Copies only the root: its arrays still point into the chunk, which must stay locked
        // until the pages are read.
        memcpy(&table, root, sizeof(table));
        const bool stripped = table.flags & 1;
        std::vector<Layer> layers;
        for (uint32_t i = 0; i < table.layers.count; ++i) {
            LayerData layer;
            memcpy(&layer, &table.layers.data[i], sizeof(layer));
            Layer entry{layer.strippedDims[0], layer.strippedDims[1], 0};
            // One unknown format rejects the whole table. The layers are still local and no page
            // exists yet, so the image stays empty.
            if (!FormatFromCode(layer.strippedFormat, &entry.format)) {
                LogPrintf(LOG_ERROR, u"PagedImage: \"%s\": layer %u has the unknown format 0x%08X", path, i,
                          layer.strippedFormat);
                packfile->UnlockChunk(PAGED_IMAGE_CHUNK);
                return;
            }
            layers.push_back(entry);
        }
        std::vector<Page*> pages;
        for (uint32_t i = 0; i < table.strippedPages.count; ++i) {
            PageData data;
            memcpy(&data, &table.strippedPages.data[i], sizeof(data));
            // Dropping such pages here lets the rest of the class index m_layers by a page's layer
            // without a check.
            if (data.layer >= layers.size()) {
                LogPrintf(LOG_ERROR, u"PagedImage: \"%s\": a page names layer %u of %u", path, data.layer,
                          static_cast<uint32_t>(layers.size()));
                continue;
            }
            auto* page = new Page();
            page->layer = data.layer;
            page->x = data.coord[0];
            page->y = data.coord[1];
            page->hasFile = data.filename != nullptr;
            page->solid = data.flags & 1;
            memcpy(page->solidColor, data.solidColor, 4);
            if (data.filename) {
                wchar name[PAGE_PATH_CHARS];
                const uint32_t chars = NPackFile::PackCopyString(data.filename, name, PAGE_PATH_CHARS);
                // Turns backslashes into forward slashes, so a\b becomes a/b.
                std::replace(name, name + chars, u'\\', u'/');
                // The name buffer lives for this iteration only, so the page keeps a heap copy.
                page->fileName = RollingTempHeapStrDup(s_nameHeap.Get(), name);
            }
            // When two entries share layer and coordinates the first wins. The later page is
            // deleted, freeing its name, and stays out of m_order, whose pages must match the
            // map's.
            if (!m_pages.emplace(PageKey{page->layer, page->x, page->y}, page).second) {
                delete page;
                continue;
            }
            m_order.push_back(page);
        }
        packfile->UnlockChunk(PAGED_IMAGE_CHUNK);
        m_layers = std::move(layers);
        m_stripped = stripped ? 1 : 0;
    }

    // The last release destroys the object, so the caller must not touch it afterwards.
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (!--m_refCount)
            MemDelete(this);
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    // Returns 1 when the pages found under the rectangle are all solid, and also when there are
    // none or the rectangle is empty; it does not tell whether they are loaded. Pages absent from
    // the table are passed over.
    uint32_t RequestRect(uint32_t layer, const PagedImageRect& rect, uint32_t load) override {
        if (layer >= m_layers.size() || rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
            return 1;
        const Layer& l = m_layers[layer];
        if (!l.width || !l.height)
            return 1;
        uint32_t all = 1;
        // x1 and y1 are exclusive, hence the - 1: with pages 512 wide, x from 500 to 1024 covers
        // columns 0 and 1, while dividing 1024 itself would add column 2. The early test for empty
        // rectangles keeps the subtraction from wrapping at 0.
        for (uint32_t y = rect.y0 / l.height; y <= (rect.y1 - 1) / l.height; ++y)
            for (uint32_t x = rect.x0 / l.width; x <= (rect.x1 - 1) / l.width; ++x) {
                Page* page = Find(layer, x, y);
                if (!page)
                    continue;
                if (load)
                    LoadPage(page);
                if (!page->solid)
                    all = 0;
            }
        return all;
    }

    // The caller receives its own reference and must release it, so the texture outlives an unload
    // of the page. Asking also marks the page as recently used, which delays its removal from the
    // budget.
    CIGrTexture* GetPageTexture(uint32_t layer, const PagedImageCoord& coord) override {
        Page* page = Find(layer, coord.x, coord.y);
        if (!page)
            return nullptr;
        TouchPage(page);
        CIGrTexture* texture = page->texture;
        if (texture)
            TextureAddRef(texture);
        return texture;
    }

    CIGrTexture* GetSolidTexture(const uint8_t colour[4], uint32_t format) override {
        // A reference into the map, so the new texture is stored by the assignment below. If
        // building fails the entry stays null and the next call tries again. The map keeps one
        // reference and the caller gets another.
        CIGrTexture*& texture = m_solids[SolidKey{SolidColourKey(colour), format}];
        if (!texture)
            texture = GrFrameGraphics()->GrBuildColorTexture(colour, 0, PAGED_IMAGE_MEM_CATEGORY);
        if (texture)
            TextureAddRef(texture);
        return texture;
    }

    // Nothing is unloaded here; a lower budget takes effect as later pages load.
    void SetMemoryBudget(uint32_t kilobytes) override { m_budget = kilobytes; }
    uint32_t IsReady() const override { return m_ready; }

    // The page must exist. A solid page gets its texture through GetPageTexture, not through the
    // load argument, and reports 0 until then.
    uint32_t IsPageLoaded(uint32_t layer, const PagedImageCoord& coord, uint32_t load) override {
        Page* page = Find(layer, coord.x, coord.y);
        ASSERTMSG(page, "page");
        if (load)
            LoadPage(page);
        return page->texture && GrFrameGraphics()->GrTextureIsLoaded(page->texture) ? 1 : 0;
    }
    // Drops the image's reference only; the page stays in the table and loads again when next
    // asked for.
    void ReleasePage(uint32_t layer, const PagedImageCoord& coord) override {
        Page* page = Find(layer, coord.x, coord.y);
        ASSERTMSG(page, "page");
        UnloadPage(page);
    }
    uint32_t HasPage(uint32_t layer, const PagedImageCoord& coord) const override {
        return Find(layer, coord.x, coord.y) ? 1 : 0;
    }
    uint32_t GetLayerCount() const override { return static_cast<uint32_t>(m_layers.size()); }
    void GetPageSize(uint32_t* width, uint32_t* height, uint32_t layer) const override {
        ASSERTMSG(layer < m_layers.size(), "layer < m_layers.Count()");
        *width = m_layers[layer].width;
        *height = m_layers[layer].height;
    }
    uint32_t GetLayerFormat(uint32_t layer) const override {
        ASSERTMSG(layer < m_layers.size(), "layer < m_layers.Count()");
        return m_layers[layer].format;
    }
    // Appends in table order and does not clear the list first.
    void GetPagesOfLayer(uint32_t layer, TFArray<PagedImageCoord>* coords) const override {
        for (const Page* page : m_order)
            if (page->layer == layer)
                coords->Add(PagedImageCoord{page->x, page->y});
    }
    // The colour is optional and is written for pages that are not solid too; the return value
    // tells them apart.
    uint32_t GetPageSolid(uint32_t layer, const PagedImageCoord& coord, uint8_t colour[4]) const override {
        const Page* page = Find(layer, coord.x, coord.y);
        ASSERTMSG(page != nullptr, "page != NULL");
        if (colour)
            memcpy(colour, page->solidColor, 4);
        return page->solid;
    }
    // Returns 1 when every page under the rectangle exists, is solid and has the same colour. An
    // empty rectangle gives 0, unlike in RequestRect. The colour counts only with a result of 1,
    // as a mismatch found later leaves the first page's colour in it.
    uint32_t IsRectSolid(uint32_t layer, const PagedImageRect& rect, uint8_t colour[4]) const override {
        memset(colour, 0, 4);
        if (layer >= m_layers.size() || rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
            return 0;
        const Layer& l = m_layers[layer];
        if (!l.width || !l.height)
            return 0;
        bool first = true;
        for (uint32_t y = rect.y0 / l.height; y <= (rect.y1 - 1) / l.height; ++y)
            for (uint32_t x = rect.x0 / l.width; x <= (rect.x1 - 1) / l.width; ++x) {
                // A page missing from the table is not a solid page.
                const Page* page = Find(layer, x, y);
                if (!page || !page->solid)
                    return 0;
                if (first) {
                    memcpy(colour, page->solidColor, 4);
                    first = false;
                } else if (memcmp(colour, page->solidColor, 4)) {
                    return 0;
                }
            }
        return 1;
    }
    int32_t GetAllocated() const override {
        // The wide total is clamped to fit the signed result.
        return m_allocated > INT32_MAX ? INT32_MAX : static_cast<int32_t>(m_allocated);
    }
    uint32_t SaveStripped(const wchar*) override {
        LogPrintf(LOG_DEBUG, "SaveStripped function not defined for non-tool interface");
        return 0;
    }

private:
    Page* Find(uint32_t layer, uint32_t x, uint32_t y) const {
        auto it = m_pages.find(PageKey{layer, x, y});
        return it == m_pages.end() ? nullptr : it->second;
    }
    // Must give the same figure when a page is unloaded as when it was loaded, or the total
    // drifts. It does, since layers and m_stripped do not change once the table is read.
    uint32_t PageKilobytes(const Page* page) const {
        const Layer& l = m_layers[page->layer];
        return PagedImagePageKilobytes(l.format, l.width, l.height, m_stripped != 0);
    }

    void TouchPage(Page* page) {
        if (page->texture) {
            if (page->listed)
                m_loaded.splice(m_loaded.end(), m_loaded, page->link);
        } else if (page->solid) {
            // The page keeps the reference it is given here. Solid textures stay out of the list,
            // so they neither count against the budget nor get unloaded by it.
            page->texture = GetSolidTexture(page->solidColor, m_layers[page->layer].format);
        } else {
            LoadPage(page);
        }
    }

    void LoadPage(Page* page) {
        // A page with any texture is left alone, including one in the missing colour, so a bad
        // file is not retried on each touch; ReleasePage clears the way for another attempt.
        if (page->solid || page->texture)
            return;
        // hasFile is tested first because fileName is null for a page without a file.
        if (page->hasFile && page->fileName[0])
            page->texture = GrFrameGraphics()->GrTex2dCreateFromFile(
                page->fileName, m_stripped ? PAGED_IMAGE_TEXTURE_FLAGS_STRIPPED : PAGED_IMAGE_TEXTURE_FLAGS,
                m_category);
        if (!page->texture) {
            // A missing page shows in the missing colour; the image goes on.
            LogPrintf(LOG_ERROR, u"Unable to open file %s", page->hasFile ? page->fileName : u"(none)");
            page->texture = GetSolidTexture(PAGE_MISSING_COLOUR, m_layers[page->layer].format);
            return;
        }
        if (!page->listed) {
            m_allocated += PageKilobytes(page);
            page->link = m_loaded.insert(m_loaded.end(), page);
            page->listed = true;
        }
        // One page per call goes; a page larger than the whole budget stays
        // loaded on its own rather than unloading itself.
        if (m_allocated > m_budget && m_loaded.front() != page)
            UnloadPage(m_loaded.front());
    }

    void UnloadPage(Page* page) {
        if (page->listed) {
            m_loaded.erase(page->link);
            page->listed = false;
            m_allocated -= PageKilobytes(page);
        }
        TextureRelease(page->texture);
        page->texture = nullptr;
        ASSERTMSG(m_allocated >= 0, "(int)(m_allocated) >= 0");
    }

    // Starts at 1, the reference handed to whoever created the image.
    uint32_t m_refCount = 1;
    uint32_t m_ready = 0;
    std::vector<Layer> m_layers;
    // Front is the page touched longest ago, back the latest.
    std::list<Page*> m_loaded;
    std::map<PageKey, Page*> m_pages;
    // The pages in table order; the destructor deletes them through this list, while m_pages
    // serves lookup by layer and coordinates.
    std::vector<Page*> m_order;
    std::map<SolidKey, CIGrTexture*> m_solids;
    uint32_t m_stripped = 0;
    uint32_t m_budget = PAGED_IMAGE_DEFAULT_BUDGET_KB;
    // Page sizes come from the table: summed wide so that no sum overflows.
    int64_t m_allocated = 0;
    uint32_t m_category;
};

}  // namespace

// Compressed formats are counted in 4 by 4 blocks of 8 or 16 bytes, others at 4 bytes a pixel. A
// stripped image counts one level, others the whole chain of halved levels. A 256 by 256 DXT1 page
// is 64 * 64 * 8 = 32768 bytes, or 32 kilobytes, when stripped; with its smaller levels it is
// 43704 bytes, rounded down to 42.
uint32_t PagedImagePageKilobytes(uint32_t format, uint32_t width, uint32_t height, bool stripped) {
    // Sizes come from the table: counted in floating point so that nothing wraps.
    double bytes = 0.0;
    for (;;) {
        // Rounds up to whole blocks, 5 pixels taking 2. Adding 3 before dividing would wrap for
        // widths near the 32-bit limit.
        const double bw = (width / 4u) + (width % 4u ? 1u : 0u), bh = (height / 4u) + (height % 4u ? 1u : 0u);
        if (format == PAGED_IMAGE_FORMAT_DXT1)
            bytes += bw * bh * 8.0;
        else if (format == PAGED_IMAGE_FORMAT_DXT5)
            bytes += bw * bh * 16.0;
        else
            bytes += static_cast<double>(width) * height * 4.0;
        if (stripped || (width <= 1 && height <= 1))
            break;
        // Each side halves but stops at 1, so 8 by 2 goes on to 4 by 1, 2 by 1 and 1 by 1.
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    const double kilobytes = std::floor(bytes / 1024.0);
    // Clamped first, as converting a double too large for the integer type is undefined.
    return kilobytes >= 2147483647.0 ? 0x7FFFFFFFu : static_cast<uint32_t>(kilobytes);
}

// Returns at once, usually before the table is read; PagedImagePumpLoads must run for the image to
// become ready.
IPagedImage* PagedImageTextureCreate(const wchar* path, uint32_t textureCategory) {
    auto* image = MEM_NEW(MEM_ARENA_DEFAULT, PAGED_IMAGE_MEM_CATEGORY, CPagedImageTexture)(textureCategory);
    image->Open(path);
    return image;
}

uint32_t PagedImagePendingLoads() {
    return static_cast<uint32_t>(Requests().size());
}

uint32_t PagedImageFileNames() {
    return RollingTempHeapLive(s_nameHeap.Get());
}

}  // namespace NMap

// Finishes the table reads that have ended and leaves the others queued, without waiting, so it
// has to be called repeatedly while loads are pending.
void PagedImagePumpLoads() {
    using namespace NMap;
    std::vector<LoadRequest*>& requests = Requests();
    for (size_t i = 0; i < requests.size();) {
        LoadRequest* request = requests[i];
        // A request without a handle is not waited for; it falls through and is handled as a
        // failed read.
        if (request->handle && !request->handle->IsReady()) {
            ++i;
            continue;
        }
        // Erasing moves the next request to index i, so i is not advanced on this path.
        requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(i));
        NPackFile::CPackFile* packfile = nullptr;
        // A failed or empty read leaves the packfile null, which ReadTable logs while still
        // marking the image ready.
        if (request->handle && !request->handle->HasFailed() && request->bytes)
            packfile = PackFileFromMemoryEx(0, request->bytes, request->buffer, MEM_ARENA_DEFAULT,
                                            PAGED_IMAGE_MEM_CATEGORY);
        MemFree(request->buffer);
        request->buffer = nullptr;
        request->image->ReadTable(packfile, request->path);
        if (packfile)
            packfile->Release();
        // Gives back the reference taken in Open. It may be the last one and destroy the image, so
        // it must come after ReadTable.
        request->image->Release();
        if (request->handle)
            request->handle->Release();
        // Deleted last, because its path, image and handle are used up to this point.
        MemDelete(request);
    }
}
