/*
 * Loads 2D textures from asset files and keeps one record per distinct request in a registry. A
 * request looks up its key, makes data and a record on a miss, starts the read and returns a
 * handle; GrTextureUpdate later walks the pending list and moves the records on. A finished read
 * passes through GrTex2dDecodeFile and GrTex2dCompleteImage, after which Apply gives the pixels to
 * the data, or LoadFailed puts a checker there. The level of detail is a global that decoding
 * reads, so changing it reloads the registered files.
 */
#include "Engine/Gr/GrTexFile.h"

#include "Services/Asset/AssetRead.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTexCube.h"
#include "Engine/Gr/GrTexInternal.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Number of top levels to drop. It starts at zero, which drops nothing, and GrTextureSetLod is
// what changes it.
uint32_t s_lod;

// The first levels of a block, in a block of their own; the old one goes.
ImgBits KeepTopLevels(ImgBits block, uint32_t format, Coord2u dims, uint32_t levels, uint32_t category,
                      uint32_t arena) {
    // Both blocks exist during the copy, so the peak cost is the old chain plus the kept levels.
    ImgBits kept = ImgMemAlloc(format, dims, levels, category, arena);
    if (kept) {
        for (uint32_t level = 0; level < levels; ++level)
            std::memcpy(kept[level], block[level], ImgCalcFmtLevelSize(format, dims, level));
    }
    // Freed even when the allocation failed, so after a null result the caller must not touch or
    // free the block it passed in.
    ImgMemFree(block);
    return kept;
}

// Halves both sides by times, never below 1: 64x16 shifted by 1 is 32x8, and 8x2 shifted by 2 is
// 2x1.
Coord2u Shifted(Coord2u dims, uint32_t by) {
    return {std::max(dims.x >> by, 1u), std::max(dims.y >> by, 1u)};
}

// The longest chain up to want that mip generation can make from the
// image's levels: sizes that do not halve evenly (and formats without a
// shrinker) stop it.
uint32_t MakeableLevels(const GrTexImage* image, uint32_t want) {
    // The result may be larger than want: an image that already has more levels keeps its count.
    want = std::min(want, MAX_MIP_LEVEL_COUNT);
    if (want <= image->levels || !ImgShrinkFind(image->format))
        return image->levels;
    // Tries shorter and shorter chains. A 12x6 image with one level ends at 2, because 6x3 can be
    // made but 3 does not halve.
    while (want > image->levels && !ImgMipCanShrink(image->dims, image->levels, want))
        --want;
    return want;
}

// Grows the chain to levels, generating the new smaller levels.
bool Grow(GrTexImage* image, uint32_t levels) {
    // On failure the image is left as it was, so GrTex2dCompleteImage can still free its block.
    ImgBits grown = GrImageAlloc(image->format, image->dims, levels);
    if (!grown)
        return false;
    // Levels that came with the file are copied, not made again; generation starts at the first
    // missing one.
    for (uint32_t level = 0; level < image->levels; ++level)
        std::memcpy(grown[level], image->bits[level], ImgCalcFmtLevelSize(image->format, image->dims, level));
    GrImageGenerateMips(grown, image->format, image->dims, image->levels, levels);
    // The old block is the source of the copies above, so it goes only once the new chain is
    // complete.
    GrImageFree(image->bits);
    image->bits = grown;
    image->levels = levels;
    return true;
}

// Drops the top drop levels, keeping at most keep of the rest.
bool DropTop(GrTexImage* image, uint32_t drop, uint32_t keep) {
    // The caller must ensure drop is below image->levels, or the unsigned subtraction for rest
    // wraps. GrTex2dCompleteImage checks this before each call.
    const Coord2u dims = Shifted(image->dims, drop);
    const uint32_t rest = image->levels - drop;
    // The block is cut down to the chain that starts at the smaller size. When this gives null,
    // image->bits is unchanged and the caller frees it.
    ImgBits bits = ImgMemSetLevelCount(image->bits, image->format, dims, rest);
    if (!bits)
        return false;
    // Levels beyond keep need a second, smaller block. A 32x32 image with 3 levels and drop 1,
    // keep 1 has rest 2, so the 16x16 level is copied out alone; with 2 levels rest is 1 and no
    // copy is made.
    if (keep < rest) {
        image->bits = nullptr;  // KeepTopLevels frees the block either way
        bits = KeepTopLevels(bits, image->format, dims, keep, IMG_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        if (!bits)
            return false;
    }
    image->bits = bits;
    image->dims = dims;
    image->levels = std::min(keep, rest);
    return true;
}

}  // namespace

uint32_t GrTextureGetLod() {
    return s_lod;
}

// The steps run in a fixed order: grow, drop for low resolution, drop for the level of detail.
// Each works on the size the one before left. A 64x16 image with 7 levels, low resolution and lod
// 1 goes to 32x8 with 6 levels, then to 16x4 with 5.
bool GrTex2dCompleteImage(GrTexImage* image, uint32_t keyFlags, uint32_t loadFlags, uint32_t lod) {
    // An image without a block or without levels counts as a failure, and a block it does hold is
    // freed at the end.
    bool ok = image->bits && image->levels;
    if (ok && (keyFlags & GR_TEX_KEY_GEN_MIPS)) {
        // The target is the full chain for the size, cut back by MakeableLevels to what can be
        // generated.
        const uint32_t levels = MakeableLevels(image, ImgCalcFmtLevels(image->format, image->dims));
        if (image->levels < levels)
            ok = Grow(image, levels);
    }
    if (ok && (loadFlags & GR_TEX_LOAD_DROP_TOP)) {
        if (keyFlags & GR_TEX_KEY_ONE_LEVEL) {
            // A one-level request has no second level to fall back on unless one is made first. If
            // the size does not halve, as with 15x15, the image keeps its full-size level and the
            // call still succeeds.
            if (image->levels < 2 && MakeableLevels(image, 2) == 2)
                ok = Grow(image, 2);
            // The second level becomes the sole level; deeper ones are cut off.
            if (ok && image->levels >= 2)
                ok = DropTop(image, 1, 1);
        } else if (image->levels >= 2) {
            // The keep count is the full chain of the halved size, so levels beyond what that size
            // can have are cut off too.
            ok = DropTop(image, 1, ImgCalcFmtLevels(image->format, Shifted(image->dims, 1)));
        }
    }
    // All of lod is dropped or none of it. With lod 2, an 8x8 image of 4 levels becomes 2x2 with 2
    // levels, but a 4x4 image of 3 levels stays whole, since 2 + 1 is not below 3.
    if (ok && lod && !(keyFlags & GR_TEX_KEY_IGNORE_LOD) && lod + 1 < image->levels)
        ok = DropTop(image, lod, ImgCalcFmtLevels(image->format, Shifted(image->dims, lod)));
    // DropTop may already have given the block up and set bits to null, hence the test before
    // freeing.
    if (!ok && image->bits) {
        ImgMemFree(image->bits);
        image->bits = nullptr;
    }
    return ok;
}

//============================================================================
// Decoding
//============================================================================

bool GrTex2dDecodeFile(const uint8_t* bytes, uint32_t size, const char* name, uint32_t keyFlags,
                       uint32_t loadFlags, uint32_t lod, const GrTexImage* into, uint32_t category,
                       uint32_t arena, GrTexImage* out) {
    *out = {nullptr, GR_FORMATS, Coord2u(0, 0), 0};
    // By now out holds an empty image, so a caller that gets false finds no block there.
    if (!bytes || !size) {
        LogPrintf(LOG_ERROR, "File length too short to decode texture (%s).", name);
        return false;
    }
    // The decoder is given the whole file at once, so a later request for more input means the
    // file is cut short.
    ImgDecoder decoder;
    decoder.in = bytes;
    decoder.inAvail = size;
    decoder.fileSize = size;
    decoder.platform = TARGET_PLATFORM_WIN32;
    ImgDecodeInit(&decoder);
    // With the top level to be dropped, the second one is what the texture keeps, so two must be
    // decoded instead of one.
    if (keyFlags & GR_TEX_KEY_ONE_LEVEL)
        decoder.levels = (loadFlags & GR_TEX_LOAD_DROP_TOP) ? 2 : 1;
    ImgBits block = nullptr;
    // allocated counts the levels the block has room for, decoded those that are filled. They
    // differ when the file ends with fewer levels than expected.
    uint32_t allocated = 0, decoded = 0;
    bool ok = false;
    for (bool running = true; running;) {
        switch (ImgDecodeProcess(&decoder)) {
        case IMG_DECODE_NEED_INPUT:
            LogPrintf(LOG_ERROR, "File length too short to decode texture (%s).", name);
            running = false;
            break;
        case IMG_DECODE_NEED_OUTPUT: {
            // Refusal is the default here: each break below ends the loop, and running is set
            // again only once the block has been handed to the decoder.
            running = false;
            if (decoder.type != IMG_TYPE_PLAIN) {
                LogPrintf(LOG_ERROR, "File '%s' loaded as a 2D texture but is not a 2D texture", name);
                break;
            }
            // The range test comes first, so ImgFmtClassify is not asked about a format outside
            // the table.
            if (decoder.format >= GR_FORMATS || (ImgFmtClassify(decoder.format) & IMG_FMT_PALETTED)) {
                LogPrintf(LOG_ERROR, "Texture '%s' is in a paletted format, which textures do not take", name);
                break;
            }
            // Checked before memory is taken, so a header naming a huge size costs no allocation.
            // 8200x4 is refused, 8192x4 passes.
            if (decoder.dims.x > GR_TEX_FILE_MAX_DIM || decoder.dims.y > GR_TEX_FILE_MAX_DIM) {
                LogPrintf(LOG_ERROR, "Texture '%s' is too large (%ux%u)", name, decoder.dims.x, decoder.dims.y);
                break;
            }
            // Upper limit for a level count named by the file; a larger number is cut to the full
            // chain.
            const uint32_t full = ImgCalcFmtLevels(decoder.format, decoder.dims);
            // A file that names no level count gets the one its flags give.
            uint32_t levels = decoder.levels && decoder.levels < full
                                  ? decoder.levels
                                  : decoder.levels ? full
                                                   : GrImageFileLevelCount(keyFlags, decoder.imageFlags, decoder.dims,
                                                                           decoder.format,
                                                                           (keyFlags & GR_TEX_KEY_FULL_RES) != 0);
            if (into) {
                // The pixels go straight into the caller's block, so format and size must match
                // exactly; no conversion or scaling is done.
                if (decoder.format != into->format || decoder.dims != into->dims) {
                    LogPrintf(LOG_ERROR, "Texture '%s' does not fit its %ux%u image of format %u", name,
                              into->dims.x, into->dims.y, into->format);
                    break;
                }
                // The file may have more levels than the block, and those are not asked for.
                levels = std::min(levels, into->levels);
                block = into->bits;
            } else {
                block = ImgMemAlloc(decoder.format, decoder.dims, levels, category, arena);
                if (!block) {
                    LogPrintf(LOG_ERROR, "Out of memory loading Texture '%s'.", name);
                    break;
                }
            }
            allocated = levels;
            decoder.levels = levels;
            decoder.bits = block;
            running = true;
            break;
        }
        case IMG_DECODE_LEVEL_DONE:
            // Stops as soon as the wanted levels are in, so what follows them in the file is not
            // decoded.
            if (block && ++decoded >= allocated) {
                ok = true;
                running = false;
            }
            break;
        case IMG_DECODE_DONE:
            // A reader that decodes at once reports its levels done here.
            if (block && decoder.levelsDone > decoded)
                decoded = std::min(decoder.levelsDone, allocated);
            // Fewer levels than asked for still count as success; the gap is filled or cut off
            // further down. Only a file without any level fails.
            ok = decoded > 0;
            if (!ok)
                LogPrintf(LOG_ERROR, "Failed to load texture '%s': %s.", name, "the file holds no level");
            running = false;
            break;
        case IMG_DECODE_ERROR:
            LogPrintf(LOG_ERROR, "Failed to load texture '%s': %s.", name,
                      decoder.message ? decoder.message : "unknown error");
            running = false;
            break;
        default:
            // An unknown result ends the loop, which would otherwise call the decoder again
            // without end.
            LogPrintf(LOG_ERROR, "Failed to load texture '%s': %s.", name, "the decoder gave no known result");
            running = false;
            break;
        }
    }
    // Copied out because they are needed after the decoder is destroyed.
    const uint32_t format = decoder.format;
    const Coord2u dims = decoder.dims;
    ImgDecodeDestroy(&decoder);
    // Sides below 4 are refused after decoding, so the block taken for them is freed just below.
    if (ok && (dims.x < 4 || dims.y < 4)) {
        LogPrintf(LOG_ERROR, "Texture '%s' dimensions too small", name);
        ok = false;
    }
    if (!ok) {
        // A block passed through into stays with the caller, even on failure.
        if (block && !into)
            ImgMemFree(block);
        return false;
    }
    // A presized image skips GrTex2dCompleteImage: neither low resolution nor the level of detail
    // may change its size. Levels the file lacks are generated from the last ones decoded.
    if (into) {
        // The caller's image keeps its size and levels.
        if (decoded < allocated)
            GrImageGenerateMips(block, format, dims, decoded, allocated);
        *out = {block, format, dims, allocated};
        return true;
    }
    // Cuts the block to the filled levels, so no unfilled level reaches the texture. On failure
    // KeepTopLevels has already freed it and there is nothing left to release.
    if (decoded < allocated && !(block = KeepTopLevels(block, format, dims, decoded, category, arena))) {
        LogPrintf(LOG_ERROR, "Out of memory loading Texture '%s'.", name);
        return false;
    }
    GrTexImage image{block, format, dims, decoded};
    // The image is freed by the call when it fails, so a plain return is enough.
    if (!GrTex2dCompleteImage(&image, keyFlags, loadFlags, lod)) {
        LogPrintf(LOG_ERROR, "Out of memory loading Texture '%s'.", name);
        return false;
    }
    *out = image;
    return true;
}

//============================================================================
// File records and the load machine
//============================================================================

namespace {

// Memory category of loads that a caller waits for. Load stores it in the record, where it stays
// for later reads.
constexpr uint32_t TEX_FORCE_LOAD_CATEGORY = 46;
// The performance counters of the frame's texture statistics.
constexpr uint32_t GR_PERF_IMAGE_MEMORY = 9;
constexpr uint32_t GR_PERF_PENDING_TEXTURES = 31;
// Texture files above this size are refused rather than read.
constexpr uint64_t TEX_FILE_MAX_BYTES = 256u << 20;

// A load runs from START to an OPEN state, its READ state and then DONE or FAILED. Both ends set
// the record back to START, so the next reload begins from there.
enum ETexLoadState : uint32_t {
    TEX_LOAD_START = 0,
    TEX_LOAD_OPEN_HIGH = 1,
    TEX_LOAD_READ_HIGH = 2,
    TEX_LOAD_OPEN_LOW = 3,
    TEX_LOAD_READ_LOW = 4,
    TEX_LOAD_FAILED = 8,
    TEX_LOAD_DONE = 9,
};

}  // namespace

// One registry entry: the key, the state of its load and what the load holds meanwhile. It is
// linked into the pending list while a load is wanted or running.
class CIGrTexture2dFile {
public:
    GrTexKey m_key;
    std::string m_display;  // the name, or "%#08x" of an archive file id
    uint32_t m_loadFlags = 0;
    // A plain pointer that holds no reference; Load takes one for as long as the state machine
    // runs.
    CIGrTexture2dData* m_data = nullptr;
    // Set from the opening of the file until Finish takes it; null at other times.
    CAssetRead* m_read = nullptr;
    uint32_t m_loadState = TEX_LOAD_START;
    GrTexImage m_image{nullptr, GR_FORMATS, Coord2u(0, 0), 0};  // decoded, or the presized block
    uint32_t m_category = GR_TEX2D_CATEGORY;
    uint32_t m_arena = 2;
    TLink<CIGrTexture2dFile> m_link;
};

namespace {

// The map finds a record by its key; the list holds those among them whose load is unfinished.
struct TexRegistry {
    std::unordered_map<GrTexKey, CIGrTexture2dFile*, GrTexKeyHash, GrTexKeyEqual> files;
    TList<CIGrTexture2dFile> pending;
    // Kept equal to the list's length by EnterPending and LeavePending, so the list must not be
    // changed elsewhere.
    uint32_t pendingCount = 0;
    // File bytes decoded in the current GrTextureUpdate pass, reset when a pass begins.
    uint64_t passBytes = 0;

    // The list keeps its links inside the records and must know where m_link lies before the first
    // insertion.
    TexRegistry() { pending.SetLinkOffset(ListLinkOffset(&CIGrTexture2dFile::m_link)); }
};

// Kept for the process's life: texture data may outlive every exit step.
TexRegistry& Registry() {
    static TexRegistry* s_registry = new TexRegistry;
    return *s_registry;
}

// Does nothing for a record already in the list, so it is not counted twice; atHead does not move
// such a record forward.
void EnterPending(CIGrTexture2dFile* file, bool atHead) {
    TexRegistry& registry = Registry();
    if (registry.pending.IsLinked(file))
        return;
    if (atHead)
        registry.pending.InsertHead(file);
    else
        registry.pending.InsertTail(file);
    ++registry.pendingCount;
}

// May be called for a record that is not in the list, as GrTex2dFileDestroy does for one that has
// finished.
void LeavePending(CIGrTexture2dFile* file) {
    TexRegistry& registry = Registry();
    if (!registry.pending.IsLinked(file))
        return;
    registry.pending.Unlink(file);
    --registry.pendingCount;
}

void FreeImage(CIGrTexture2dFile* file) {
    if (file->m_image.bits)
        ImgMemFree(file->m_image.bits);
    file->m_image = {nullptr, GR_FORMATS, Coord2u(0, 0), 0};
}

// The data shows the error texture, ready, and reports the failure.
void LoadFailed(CIGrTexture2dFile* file, const char* message) {
    // The message is used as the format, so it must hold exactly one %s, which takes the display
    // name.
    LogPrintf(LOG_ERROR, message, file->m_display.c_str());
    CIGrTexture2dData* data = file->m_data;
    // What an earlier load left, on the device and in main memory, goes before the checker takes
    // its place.
    data->DropDeviceTexture();
    if (data->m_bits) {
        ImgMemFree(data->m_bits);
        data->m_bits = nullptr;
    }
    const Coord2u dims(4, 4);
    data->m_format = GR_FORMAT_ARGB_4444;
    data->m_dims = dims;
    data->m_levels = 1;
    // A cursor keeps no pixels: the device shows none.
    ImgBits checker =
        (data->m_flags & GR_TEXTURE_CURSOR) ? nullptr : GrImageAlloc(GR_FORMAT_ARGB_4444, dims, 1);
    if (checker) {
        uint16_t texels[16];
        Dx9TexCheckerTexels(1, texels);
        std::memcpy(checker[0], texels, sizeof(texels));
        // Textures kept in main memory own the checker itself. Clearing the local pointer keeps it
        // from being freed below.
        if (data->m_flags & GR_TEX2D_CPU_FLAGS) {
            data->m_bits = checker;
            checker = nullptr;
        } else {
            uint32_t levels = 1;
            if (void* deviceTexture = data->CreateDeviceTexture(data->m_flags, &levels, GR_FORMAT_ARGB_4444, dims,
                                                                checker, 1, file->m_category, file->m_arena))
                data->AttachDeviceTexture(deviceTexture);
        }
        if (checker)
            GrImageFree(checker);
    }
    // Ready and failed are set together, even if no checker could be made, so waiting code sees
    // the load end and the failed flag tells why.
    data->m_failed = 1;
    data->m_ready = 1;
}

// The decoded image becomes the data's pixels.
void Apply(CIGrTexture2dFile* file) {
    CIGrTexture2dData* data = file->m_data;
    // The block moves out of the record first, so a later FreeImage does not free it a second
    // time.
    const GrTexImage image = file->m_image;
    file->m_image = {nullptr, GR_FORMATS, Coord2u(0, 0), 0};
    data->m_failed = 0;
    // Presized data takes the decoded block as its own pixels and gets no device texture here.
    if (data->m_flags & GR_TEXTURE_PRESIZED) {
        data->m_bits = image.bits;
        data->m_format = image.format;
        data->m_dims = image.dims;
        data->m_levels = image.levels;
        data->m_ready = 1;
        return;
    }
    bool rejected = false;
    // SetData can still refuse an image that decoded well, such as a cursor of the wrong size; the
    // error texture then replaces it.
    if (!data->SetData(image.bits, image.format, image.dims, image.levels, image.levels, true, &rejected,
                       file->m_category, file->m_arena))
        LoadFailed(file, "Texture '%s' could not be made from its file.");
}

// Reads and decodes the finished read; false when the load failed (logged,
// error texture in place).
bool Finish(CIGrTexture2dFile* file, uint64_t* byteCounter) {
    CAssetRead* read = file->m_read;
    // Taken off the record so that it is released once. The local pointer keeps the file's bytes
    // alive until decoding is over.
    file->m_read = nullptr;
    bool ok = read->Succeeded();
    if (!ok) {
        LoadFailed(file, "Texture '%s' could not be read.");
    } else {
        // With presized data the record already holds the block, and the file is decoded into it.
        const bool presized = (file->m_data->m_flags & GR_TEXTURE_PRESIZED) && file->m_image.bits;
        const GrTexImage into = file->m_image;
        GrTexImage decoded;
        ok = GrTex2dDecodeFile(read->GetData(), read->GetSize(), file->m_display.c_str(), file->m_key.flags,
                               file->m_loadFlags, GrTextureGetLod(), presized ? &into : nullptr, file->m_category,
                               file->m_arena, &decoded);
        if (ok) {
            file->m_image = decoded;
            // Null when the load was not started by the update pass, which is the one that counts
            // bytes.
            if (byteCounter)
                *byteCounter += read->GetSize();
        } else {
            LoadFailed(file, "Texture '%s' decode failed.");
        }
    }
    read->Release();
    return ok;
}

void WaitForRead(const CAssetRead* read) {
    while (!read->IsDone()) {
        // Notifications are pumped here because the wait blocks the thread that would otherwise do
        // it. The second test avoids sleeping after the read has just ended.
        AssetPumpNotifications();
        if (!read->IsDone())
            ThreadSleep(1);
    }
}

// Runs through as many states as it can in one call and returns when a read is unfinished or the
// load has ended. With blocking it waits for the read instead.
void RunLoadMachine(CIGrTexture2dFile* file, bool blocking, uint64_t* byteCounter) {
    for (;;) {
        switch (file->m_loadState) {
        case TEX_LOAD_START:
            ASSERTMSG(!file->m_read, "!m_file");
            EnterPending(file, false);
            // Both OPEN states read the same name; they differ in the log message and in the READ
            // state that follows.
            file->m_loadState = (file->m_loadFlags & GR_TEX_LOAD_FILE) ? TEX_LOAD_OPEN_HIGH : TEX_LOAD_OPEN_LOW;
            break;
        case TEX_LOAD_OPEN_HIGH:
        case TEX_LOAD_OPEN_LOW: {
            const bool high = file->m_loadState == TEX_LOAD_OPEN_HIGH;
            AssetInfo info{};
            if (!AssetGetInfo(file->m_key.name.c_str(), &info)) {
                LoadFailed(file, high ? "Texture '%s' (high res) could not be found."
                                      : "Texture '%s' (low res) could not be found.");
                file->m_loadState = TEX_LOAD_FAILED;
                break;
            }
            // Compared as 64 bits before the size is narrowed to 32, so a huge size cannot wrap to
            // a small one. The limit is 268435456 bytes.
            if (info.bytes > TEX_FILE_MAX_BYTES) {
                LoadFailed(file, "Texture '%s' is too large to load.");
                file->m_loadState = TEX_LOAD_FAILED;
                break;
            }
            const uint32_t bytes = static_cast<uint32_t>(info.bytes);
            // The read object owns the buffer that AssetLoad fills, so a record destroyed
            // meanwhile does not take the memory away from it.
            file->m_read = new CAssetRead(bytes, file->m_arena, file->m_category);
            file->m_loadState = high ? TEX_LOAD_READ_HIGH : TEX_LOAD_READ_LOW;
            AssetLoad(file->m_key.name.c_str(), bytes, file->m_read->GetData(), file->m_read, nullptr);
            break;
        }
        case TEX_LOAD_READ_HIGH:
        case TEX_LOAD_READ_LOW: {
            if (blocking)
                WaitForRead(file->m_read);
            // The state stays as it is, and a later GrTextureUpdate enters here again once the
            // read is done.
            if (!file->m_read->IsDone())
                return;
            const bool high = file->m_loadState == TEX_LOAD_READ_HIGH;
            if (!Finish(file, byteCounter))
                file->m_loadState = TEX_LOAD_FAILED;
            else
                file->m_loadState = high && (file->m_loadFlags & GR_TEX_LOAD_LOW_RES_AFTER) ? TEX_LOAD_OPEN_LOW
                                                                                           : TEX_LOAD_DONE;
            break;
        }
        case TEX_LOAD_FAILED:
            // LoadFailed has already put the error texture in place; what is left is to free the
            // record's image and end the load.
            FreeImage(file);
            LeavePending(file);
            file->m_loadState = TEX_LOAD_START;
            GrTex2dWakeDependents(file->m_data);
            return;
        case TEX_LOAD_DONE:
            // The record is out of the list and back at START before dependents wake, so a Reload
            // from there would enter the list anew.
            LeavePending(file);
            file->m_loadState = TEX_LOAD_START;
            Apply(file);
            GrTex2dWakeDependents(file->m_data);
            return;
        default:
            FATAL("No valid case for switch variable 'm_loadState'");
            return;
        }
    }
}

// One step of the record's load; the data may be gone afterwards.
void Load(CIGrTexture2dFile* file, bool blocking, uint64_t* byteCounter, uint32_t category) {
    // Zero keeps the category the record has, which is what the update pass wants.
    if (category)
        file->m_category = category;
    // A record outside the list has nothing to load.
    if (!Registry().pending.IsLinked(file))
        return;
    if (GrTextureGetLod() < GR_TEX_LOD_PLACEHOLDER || (file->m_key.flags & GR_TEX_KEY_IGNORE_LOD)) {
        CIGrTexture2dData* data = file->m_data;
        // Without this reference, a handle released while the machine runs could destroy the data
        // and the record with it. The Release may be the last one, so the record is not touched
        // after it.
        data->AddRef();
        RunLoadMachine(file, blocking, byteCounter);
        data->Release();
        return;
    }
    // Not read at this level of detail: one grey block.
    LeavePending(file);
    FreeImage(file);
    // DXT1 stores 4x4 texels in one 8-byte block, so a single level of this size holds the whole
    // placeholder.
    const Coord2u dims(4, 4);
    ImgBits placeholder = ImgMemAlloc(GR_FORMAT_DXT1, dims, 1, file->m_category, file->m_arena);
    if (!placeholder) {
        LoadFailed(file, "Out of memory loading Texture '%s'.");
        return;
    }
    std::memcpy(placeholder[0], GR_TEX_PLACEHOLDER_DXT1, sizeof(GR_TEX_PLACEHOLDER_DXT1));
    file->m_image = {placeholder, GR_FORMAT_DXT1, dims, 1};
    // Takes the same way as a decoded file, so the data becomes ready at once.
    Apply(file);
}


}  // namespace

std::string GrTexDisplayName(const wchar* name) {
    char text[800];
    uint32_t stream = 0;
    // A name that stands for an archive file is shown by its number, padded to eight characters
    // with the prefix: 0x1234 gives 0x001234.
    if (const FileId id = FileConvertPathToId(name, &stream))
        StrPrintf(text, sizeof(text), "%#08x", static_cast<uint32_t>(id));
    else
        StrUtf16ToUtf8(text, name, sizeof(text));
    return text;
}

void GrTex2dFileDestroy(CIGrTexture2dFile* file) {
    TexRegistry& registry = Registry();
    auto it = registry.files.find(file->m_key);
    // The entry is erased only if it points to this very record.
    if (it != registry.files.end() && it->second == file)
        registry.files.erase(it);
    LeavePending(file);
    if (CAssetRead* read = file->m_read) {
        file->m_read = nullptr;
        // The read is not waited for. Only the record's reference is given up, and the buffer
        // lives on with the read.
        read->Release();
    }
    FreeImage(file);
    delete file;
}

// Returns 0 and leaves the buffer untouched for data that did not come from a file; chars counts
// characters, not bytes.
uint32_t CIGrTexture2dData::GetFileName(wchar* buffer, uint32_t chars) const {
    if (!m_file)
        return 0;
    StrCopy(buffer, m_file->m_key.name.c_str(), chars);
    return 1;
}

void CIGrTexture2dData::Reload(bool blocking) {
    ASSERTMSG(m_file, "m_file");
    // Not ready from here until the load ends. Without blocking that takes later updates: one
    // starts the read, another applies it.
    m_ready = 0;
    EnterPending(m_file, true);
    if (m_bits) {
        ImgMemFree(m_bits);
        m_bits = nullptr;
    }
    if (blocking)
        Load(m_file, true, nullptr, TEX_FORCE_LOAD_CATEGORY);
}

CIGrTexture* GrTex2dCreateFromFileEx(const wchar* name, uint32_t flags, const GrTex2dFileParams& params) {
    ASSERTMSG(name, "filename");
    // Callers may not pass GR_TEXTURE_CPU_ONLY; the function sets it itself for blit sources,
    // after this check.
    ASSERTMSG(!(flags & (GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_CPU_ONLY)),
              "!(flags & (GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_CPU_ONLY))");
    if (flags & GR_TEXTURE_PRESIZED)
        ASSERTMSG(params.dims.x && params.dims.y, "(textureDims.x != 0) && (textureDims.y != 0)");
    else
        ASSERTMSG(!params.dims.x && !params.dims.y, "(textureDims.x == 0) && (textureDims.y == 0)");
    ASSERTMSG(!(flags & GR_TEXTURE_LOW_RESOLUTION) || !(flags & GR_TEXTURE_SUPPORT_LOD),
              "!(flags & GR_TEXTURE_LOW_RESOLUTION) || !(flags & GR_TEXTURE_SUPPORT_LOD)");
    ASSERTMSG(((flags & GR_TEXTURE_FORCE_MIP_LEVELS) && params.levels) ||
                  ((flags & GR_TEXTURE_DISABLE_MIP_MAPPING) && params.levels <= 1) || !params.levels,
              "((flags & GR_TEXTURE_FORCE_MIP_LEVELS) && levels) || ((flags & GR_TEXTURE_DISABLE_MIP_MAPPING) && "
              "(!levels || levels == 1)) || !levels");
    if (!name)
        return nullptr;
    if (flags & GR_TEXTURE_BLIT_SOURCE)
        flags |= GR_TEXTURE_CPU_ONLY;
    const uint32_t keyFlags = GrTex2dKeyFlags(flags);
    const uint32_t loadFlags = GrTex2dLoadFlags(flags);
    Coord2u presizedDims = params.dims;
    // The file must match the presized block at its full size, so a low-resolution request for
    // 64x32 reserves 128x64.
    if (flags & GR_TEXTURE_LOW_RESOLUTION)
        presizedDims = Coord2u(presizedDims.x * 2, presizedDims.y * 2);
    // Taken out before the data flags are formed, so requests that differ only in this flag share
    // one record.
    flags &= ~GR_TEXTURE_SUPPORT_LOD;

    TexRegistry& registry = Registry();
    GrTexKey key{name, keyFlags, ConvertTo2dDataFlags(flags)};
    CIGrTexture2dData* data;
    CIGrTexture2dFile* file = nullptr;
    auto it = registry.files.find(key);
    if (it != registry.files.end()) {
        // The existing data is shared whether its load is finished or not. file stays null, so no
        // second load starts.
        data = it->second->m_data;
        ASSERTMSG(data->GetFlags() == ConvertTo2dDataFlags(flags), "data->GetFlags() == ConvertTo2dDataFlags(flags)");
    } else {
        data = new CIGrTexture2dData(flags);
        // Keeps the new data alive until a handle holds it; dropped at the end of the function.
        data->AddRef();
        file = new CIGrTexture2dFile;
        file->m_key = key;
        file->m_display = GrTexDisplayName(name);
        file->m_loadFlags = loadFlags;
        file->m_data = data;
        file->m_category = params.category;
        file->m_arena = params.arena;
        if (flags & GR_TEXTURE_PRESIZED) {
            if (!data->AllocCpuBits(params.format, presizedDims, params.levels, params.category, params.arena)) {
                // The record is not yet in the map or the list, so a plain delete undoes it.
                delete file;
                data->Release();
                return nullptr;
            }
            // During the load the block belongs to the record, and Apply gives it back. Clearing
            // m_bits leaves it with one owner.
            file->m_image = {data->m_bits, data->m_format, data->m_dims, data->m_levels};
            data->m_bits = nullptr;
        }
        // The record has its own copy of the key, which GrTex2dFileDestroy needs to find the entry
        // again.
        registry.files.emplace(std::move(key), file);
        EnterPending(file, keyFlags & GR_TEX_KEY_IGNORE_LOD);
        ASSERTMSG(!data->m_file, "!m_file");
        data->m_file = file;
    }
    CIGrTexture* texture;
    // Requests for device textures share one read-only handle and add a reference to it;
    // main-memory requests get a new handle each time.
    if (!(flags & GR_TEXTURE_CPU_ONLY) && data->GetReadOnlyTexture()) {
        texture = data->GetReadOnlyTexture();
        texture->AddRef();
    } else {
        texture = GrTex2dNewHandle(data, !(flags & GR_TEXTURE_CPU_ONLY));
    }
    if (file) {
        // Comes after the handle exists, so the data outlives the Release below. A missing file or
        // a placeholder level of detail is settled within this call.
        Load(file, false, nullptr, params.category);
        data->Release();
    }
    return texture;
}

CIGrTexture* GrTex2dCreateFromFile(const wchar* name, uint32_t flags, uint32_t category) {
    GrTex2dFileParams params;
    params.category = category;
    return GrTex2dCreateFromFileEx(name, flags, params);
}

void GrTex2dReload(CIGrTexture* texture, bool blocking) {
    GrTex2dGetData(texture)->Reload(blocking);
}

void GrTex2dForceLoad(CIGrTexture* texture) {
    CIGrTexture2dData* data = GrTex2dGetData(texture);
    // Does nothing for a texture that is ready or has no file. Otherwise the load goes on from its
    // present state until it ends.
    if (data->m_file && !data->IsReady())
        Load(data->m_file, true, nullptr, TEX_FORCE_LOAD_CATEGORY);
}

uint32_t GrTex2dGetPendingCount() {
    return Registry().pendingCount;
}

void GrTextureSetLod(uint32_t lod) {
    if (lod == s_lod)
        return;
    // Set before the reloads, because decoding reads the value when a file is finished.
    s_lod = lod;
    // The reloads do not block: they only queue the records, so no record leaves the map during
    // the loop. Files that ignore the level of detail are queued as well.
    for (auto& entry : Registry().files)
        entry.second->m_data->Reload(false);
}

void GrTextureFrameStats() {
    // The total is signed, and a negative one is counted as zero instead of wrapping to a huge
    // number.
    GrPerfCounterAdd(GR_PERF_IMAGE_MEMORY, static_cast<uint64_t>(std::max(ImgMemGetTotal(), 0)));
    GrPerfCounterAdd(GR_PERF_PENDING_TEXTURES, Registry().pendingCount + GrTexCubeGetPendingCount());
}

void GrTextureUpdate() {
    TexRegistry& registry = Registry();
    registry.passBytes = 0;
    for (CIGrTexture2dFile* file = registry.pending.Head(); file;) {
        // Read before Load, because a finished load unlinks the record and may even destroy it.
        CIGrTexture2dFile* next = registry.pending.Next(file);
        // Records whose read is still running are passed over; those without a read yet are
        // started here.
        if (!file->m_read || file->m_read->IsDone())
            Load(file, false, &registry.passBytes, 0);
        file = next;
    }
    GrTex2dOpsUpdate();
    GrTexCubePass();
}
