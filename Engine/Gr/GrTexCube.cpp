/*
 * Decodes cube and volume images into pixel blocks, and keeps the cube textures that are made on
 * the device from such blocks or from files. A file request finds or makes a record under its name
 * and mip key, starts the read at once and returns a handle whose data is unready. Later calls of
 * GrTexCubePass pick up finished reads, decode them and hand the faces to SetData, which makes the
 * device texture and uploads it. A failed load puts a small error image in place of the picture
 * and still ends ready. The data owns its file record, while the registry only points at it for
 * sharing and for the pending list.
 */
#include "Engine/Gr/GrTexCube.h"

#include "Services/Asset/AssetRead.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrTexInternal.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Services/Asset/Asset.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

//============================================================================
// Decoding
//============================================================================

namespace {

// Decodes a cube (six faces) or a volume (depth slices) image file into a
// block of one level chain per face or slice.
uint32_t DecodeFaces(uint32_t wanted, uint32_t size, const void* data, ImgBits** facesOut, uint32_t* formatOut,
                     Coord2u* dimsOut, uint32_t* depthOut, uint32_t* levelsOut, uint32_t category) {
    *facesOut = nullptr;
    *formatOut = GR_FORMATS;
    *dimsOut = Coord2u(0, 0);
    *levelsOut = 0;
    // Null for cubes, which have no depth to report; volumes pass a real pointer.
    if (depthOut)
        *depthOut = 0;
    if (!size || !data)
        return 0;
    ImgDecoder decoder;
    decoder.in = static_cast<const uint8_t*>(data);
    decoder.inAvail = size;
    decoder.fileSize = size;
    decoder.platform = TARGET_PLATFORM_WIN32;
    ImgDecodeInit(&decoder);
    ImgBits* faces = nullptr;
    bool ok = false;
    // The decoder is driven as a state machine: it first asks for output memory once the header is
    // known, then reports levels until it is done. The whole file is given up front, so a request
    // for more input can only mean a truncated file.
    for (bool running = true; running;) {
        switch (ImgDecodeProcess(&decoder)) {
        case IMG_DECODE_NEED_INPUT:
            LogPrintf(LOG_ERROR, "EOF while trying to read an image.");
            running = false;
            break;
        // Stopping is the default here, so that each refusal below is a plain break; only a
        // successful allocation sets running again.
        case IMG_DECODE_NEED_OUTPUT: {
            running = false;
            // An image of the other kind is refused without a log line of its own; the caller sees
            // only the 0.
            if (decoder.type != wanted)
                break;
            // The range test comes first, so that ImgFmtClassify is not asked about a format
            // number outside the table.
            if (decoder.format >= GR_FORMATS || (ImgFmtClassify(decoder.format) & IMG_FMT_PALETTED)) {
                LogPrintf(LOG_ERROR, "Image is corrupt: %s.", "paletted images are not supported");
                break;
            }
            // Volume blocks hold uncompressed slices only.
            if (wanted == IMG_TYPE_SLICES && (ImgFmtClassify(decoder.format) & IMG_FMT_COMPRESSED)) {
                LogPrintf(LOG_ERROR, "Image is corrupt: %s.", "compressed volume images are not supported");
                break;
            }
            if (decoder.dims.x > GR_TEX_FILE_MAX_DIM || decoder.dims.y > GR_TEX_FILE_MAX_DIM) {
                LogPrintf(LOG_ERROR, "Image is corrupt: %s.", "the image is too large");
                break;
            }
            const uint32_t full = ImgCalcFmtLevels(decoder.format, decoder.dims);
            // A level count of 0, or one as large as the full chain or larger, becomes the full
            // chain; a smaller count is kept. With a full chain of 7, a header saying 0 or 12
            // gives 7 and one saying 3 gives 3. The block is allocated with this count and the
            // decoder fills by it.
            decoder.levels = decoder.levels && decoder.levels < full ? decoder.levels : full;
            faces = wanted == IMG_TYPE_CUBE
                        ? ImgMemAllocCube(decoder.format, decoder.dims, decoder.levels, category)
                        : ImgMemAllocSlices(decoder.format, decoder.dims, decoder.depth, decoder.levels, category);
            if (!faces) {
                LogPrintf(LOG_ERROR, "Image is corrupt: %s.", "the image is too large");
                break;
            }
            decoder.bits = faces;
            running = true;
            break;
        }
        case IMG_DECODE_LEVEL_DONE:
            break;
        case IMG_DECODE_DONE:
            // Done without a block means the decoder never asked for output, which counts as a
            // failure.
            ok = faces != nullptr;
            running = false;
            break;
        case IMG_DECODE_ERROR:
            LogPrintf(LOG_ERROR, "Image is corrupt: %s.", decoder.message ? decoder.message : "unknown error");
            running = false;
            break;
        default:
            LogPrintf(LOG_ERROR, "Image is corrupt: %s.", "the decoder gave no known result");
            running = false;
            break;
        }
    }
    // Taken before ImgDecodeDestroy, since the decoder's fields are not to be read after it.
    const uint32_t format = decoder.format, levels = decoder.levels, depth = decoder.depth;
    const Coord2u dims = decoder.dims;
    ImgDecodeDestroy(&decoder);
    // A failure can come after the block was allocated and partly filled. It is freed here, and
    // the outputs keep the empty values set at the start.
    if (!ok) {
        ImgMemFree(faces);
        return 0;
    }
    *facesOut = faces;
    *formatOut = format;
    *dimsOut = dims;
    *levelsOut = levels;
    if (depthOut)
        *depthOut = depth;
    return 1;
}

}  // namespace

// Returns 1 with a block that the caller must free with ImgMemFree, or 0 with facesOut null.
uint32_t GrImageDecodeCube(uint32_t size, const void* data, ImgBits** facesOut, uint32_t* formatOut, Coord2u* dimsOut,
                           uint32_t* levelsOut, uint32_t category) {
    return DecodeFaces(IMG_TYPE_CUBE, size, data, facesOut, formatOut, dimsOut, nullptr, levelsOut, category);
}

// As for cubes, with the slice count in depthOut; compressed formats are refused.
uint32_t GrImageDecodeVolume(uint32_t size, const void* data, ImgBits** slicesOut, uint32_t* formatOut,
                             Coord2u* dimsOut, uint32_t* depthOut, uint32_t* levelsOut, uint32_t category) {
    return DecodeFaces(IMG_TYPE_SLICES, size, data, slicesOut, formatOut, dimsOut, depthOut, levelsOut, category);
}

namespace {

// 64 MiB, checked before the size is narrowed to 32 bits for the read buffer.
constexpr uint64_t CUBE_IMAGE_MAX_BYTES = 64u << 20;
constexpr uint32_t CUBE_IMAGE_READ_WAIT_MS = 10000;

}  // namespace

// Blocks the calling thread until the file is read or the wait runs out, unlike the texture files
// below, which are read over several passes. The caller owns the block on success.
uint32_t GrImageLoadCubeFile(const wchar* path, ImgBits** facesOut, uint32_t* formatOut, Coord2u* dimsOut,
                             uint32_t* levelsOut) {
    *facesOut = nullptr;
    *formatOut = GR_FORMATS;
    *dimsOut = Coord2u(0, 0);
    *levelsOut = 0;
    // The whole file through the asset layer, as every texture file is read.
    AssetInfo info{};
    if (!AssetGetInfo(path, &info)) {
        LogPrintf(LOG_ERROR, u"Cube file '%s' is not there.", path);
        return 0;
    }
    if (info.bytes > CUBE_IMAGE_MAX_BYTES) {
        LogPrintf(LOG_ERROR, u"Cube file '%s' is too large.", path);
        return 0;
    }
    auto* read = new CAssetRead(static_cast<uint32_t>(info.bytes), 2, GR_TEX_CUBE_CATEGORY);
    AssetLoad(path, static_cast<uint32_t>(info.bytes), read->GetData(), read, nullptr);
    const uint32_t start = TimeGetMs();
    // Notifications are pumped inside the loop because this thread is busy waiting here and would
    // not get to them otherwise. The unsigned difference of the two times stays right when the
    // millisecond counter wraps.
    while (!read->IsDone() && TimeGetMs() - start < CUBE_IMAGE_READ_WAIT_MS) {
        AssetPumpNotifications();
        if (!read->IsDone())
            ThreadSleep(1);
    }
    uint32_t ok = 0;
    // A read that has not ended in time is treated like one that failed.
    if (!read->IsDone() || !read->Succeeded())
        LogPrintf(LOG_ERROR, u"Cube file '%s' could not be read.", path);
    else
        ok = GrImageDecodeCube(read->GetSize(), read->GetData(), facesOut, formatOut, dimsOut, levelsOut,
                               GR_TEX_CUBE_CATEGORY);
    read->Release();
    return ok;
}

//============================================================================
// Cube data
//============================================================================

class CIGrTextureCubeFile;

namespace {

// Counts the data objects, ready or not; the constructor and destructor of the data keep it.
uint32_t s_cubeCount;

// The order of the two tests matters, as the first feeds the second: a render target gains
// GR_TEXTURE_DISABLE_MIP_MAPPING and through it GR_TEXTURE_IGNORE_LOD. The ownership flag concerns
// one creation call and is not kept.
constexpr uint32_t CubeDataFlags(uint32_t flags) {
    flags &= ~GR_TEXTURE_TRANSFER_OWNERSHIP;
    if (flags & (GR_TEXTURE_CURSOR | DDI_TEXTURE_RENDER_TARGET))
        flags |= GR_TEXTURE_DISABLE_MIP_MAPPING;
    if (flags & GR_TEXTURE_DISABLE_MIP_MAPPING)
        flags |= GR_TEXTURE_IGNORE_LOD;
    return flags;
}

// A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8. Zero
// would pass that test and is excluded first.
bool IsPowerOfTwo(uint32_t value) {
    return value && !(value & (value - 1));
}

// Faces must be square with a power-of-two edge of at least 4, so 4 x 4 passes and 64 x 32 or 12 x
// 12 does not.
bool CubeDimsOk(Coord2u dims) {
    return dims.x >= 4 && dims.x == dims.y && IsPowerOfTwo(dims.x);
}

// Both blocks need at least this many levels per face, of the same format and size.
void CopyFaceLevels(ImgBits* dest, ImgBits* source, uint32_t format, Coord2u dims, uint32_t levels) {
    for (uint32_t face = 0; face < IMG_CUBE_FACES; ++face)
        for (uint32_t level = 0; level < levels; ++level)
            std::memcpy(dest[face][level], source[face][level], ImgCalcFmtLevelSize(format, dims, level));
}

// Declared ahead because the data's destructor ends the file record, whose type is complete only
// further down.
void DestroyCubeFile(CIGrTextureCubeFile* file);

}  // namespace

// The data of one cube texture, from memory or from a file. Its pixels live on the device only;
// blocks passed in are uploaded and not kept.
class CIGrTextureCubeData final : public CIGrTextureData {
public:
    explicit CIGrTextureCubeData(uint32_t flags) : m_flags(CubeDataFlags(flags)) { ++s_cubeCount; }
    ~CIGrTextureCubeData() override {
        DropDeviceTexture();
        // The link is cut before the record goes. Destroying the record also takes it out of the
        // registry and the pending list, so that no later request or pass reaches this data
        // through it.
        if (CIGrTextureCubeFile* file = m_file) {
            m_file = nullptr;
            DestroyCubeFile(file);
        }
        ASSERTMSG(s_cubeCount, "s_textureCubeCount");
        --s_cubeCount;
    }

    void AddOwner(CIGrTexture* texture, bool readOnly) override {
        // Without GR_TEXTURE_CPU_ONLY a cube has a single handle; users share it by taking more
        // references to that handle.
        ASSERTMSG(!m_ownerCount || (m_flags & GR_TEXTURE_CPU_ONLY), "!m_ownerCount");
        CIGrTextureData::AddOwner(texture, readOnly);
    }
    void GetDims(uint32_t* width, uint32_t* height, uint32_t* depth) const override {
        *width = m_dims.x;
        *height = m_dims.y;
        *depth = 0;
    }
    uint32_t GetFileName(wchar* buffer, uint32_t chars) const override;
    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetFormat() const override { return m_format; }
    uint32_t GetType() const override { return DDI_TEXTURE_CUBE; }
    bool IsReady() const override { return m_ready != 0; }
    void* GetDeviceTexture() const override { return m_deviceTexture; }

    // Makes the device cube texture of the block's faces (levelsProvided of
    // them given, the rest generated) and uploads them; with owned the block
    // is freed. False, logged, when the device could not take it.
    bool SetData(ImgBits* faces, uint32_t format, Coord2u dims, uint32_t levelsProvided, uint32_t levels, bool owned,
                 uint32_t category);
    bool Upload(ImgBits* faces) const;
    // Can be called with no texture held. The live mark of the id goes with the texture, and
    // SetData sets it again only after a complete upload.
    void DropDeviceTexture() {
        if (!m_deviceTexture)
            return;
        if (IGrTexDevice* device = GrTexGetDevice())
            device->FreeTexture(m_deviceTexture);
        GrIdClearLive(DDI_ID_TEXTURE, m_id);
        m_deviceTexture = nullptr;
    }

    void* m_deviceTexture = nullptr;
    Coord2u m_dims{0, 0};
    // Owned; null for cubes made from memory and for those whose file could not be opened at
    // creation.
    CIGrTextureCubeFile* m_file = nullptr;
    uint32_t m_flags;
    uint32_t m_format = GR_FORMATS;
    uint32_t m_levels = 0;
    // For file textures this means that the load is over, not that the picture arrived: after a
    // failure it is 1 even if there is no device texture.
    uint32_t m_ready = 0;
    // Starts at 1 and is cleared only by a failed file load, so a texture still loading does not
    // count as failed.
    uint32_t m_loadedOk = 1;
};

// The block must hold m_levels levels per face in m_format. Writing stops at the first refusal,
// and faces written before it stay written.
bool CIGrTextureCubeData::Upload(ImgBits* faces) const {
    IGrTexDevice* device = GrTexGetDevice();
    bool written = device && m_deviceTexture;
    for (uint32_t face = 0; face < IMG_CUBE_FACES && written; ++face)
        for (uint32_t level = 0; level < m_levels && written; ++level)
            written = device->WriteCubeLevel(m_deviceTexture, face, level, m_format, faces[face][level]);
    return written;
}

bool CIGrTextureCubeData::SetData(ImgBits* faces, uint32_t format, Coord2u dims, uint32_t levelsProvided,
                                  uint32_t levels, bool owned, uint32_t category) {
    ASSERTMSG(faces, "bits");
    // The count is capped at the full chain, then cut to one level when mip mapping is disabled,
    // unless GR_TEXTURE_FORCE_MIP_LEVELS overrides that.
    levels = std::min(levels, ImgCalcFmtLevels(format, dims));
    if (!(m_flags & GR_TEXTURE_FORCE_MIP_LEVELS) && (m_flags & GR_TEXTURE_DISABLE_MIP_MAPPING))
        levels = 1;
    m_format = format;
    m_dims = dims;
    m_levels = levels;
    ImgBits* source = faces;
    // Missing levels are made in a larger block: with 2 levels provided and 5 wanted, levels 0 and
    // 1 are copied and each face gets levels 2 to 4 generated. If the larger block cannot be had,
    // the texture makes do with the provided levels.
    if (levelsProvided && levelsProvided < levels) {
        ImgBits* grown = ImgMemAllocCube(format, dims, levels, category);
        if (grown) {
            CopyFaceLevels(grown, faces, format, dims, levelsProvided);
            for (uint32_t face = 0; face < IMG_CUBE_FACES; ++face)
                ImgMipGenerateLevels(grown[face], format, dims, nullptr, levelsProvided, levels);
        } else {
            m_levels = levelsProvided;
        }
        if (grown && owned)
            ImgMemFree(faces);
        // The grown block belongs to this call whatever the caller said about its own, so owned is
        // set to have it freed after the upload.
        if (grown) {
            source = grown;
            owned = true;
        }
    }
    // The old texture is given up before the new one is tried, so a failed call leaves the data
    // unready and without a device texture.
    DropDeviceTexture();
    m_ready = 0;
    IGrTexDevice* device = GrTexGetDevice();
    uint32_t deviceLevels = m_levels;
    void* texture = device ? device->CreateCubeTexture(dims.x, &deviceLevels, format, m_flags, category, 2) : nullptr;
    bool made = texture != nullptr;
    if (made) {
        m_deviceTexture = texture;
        // The device may choose another count. The smaller one is kept, because the block has no
        // pixels beyond its own levels.
        m_levels = std::min(deviceLevels, m_levels);
        made = Upload(source);
        if (!made)
            DropDeviceTexture();
    }
    // Freed on success and failure alike, so a caller that passed owned must not touch the block
    // after the call.
    if (owned)
        ImgMemFree(source);
    if (!made) {
        LogPrintf(LOG_ERROR, "Cube texture data: no %ux%u device cube texture of format %u", dims.x, dims.y, format);
        return false;
    }
    device->SetOwner(m_deviceTexture, this, m_id);
    GrIdMarkLive(DDI_ID_TEXTURE, m_id);
    m_ready = 1;
    return true;
}

namespace {

CIGrTextureCubeData* CubeData(const CIGrTexture* texture) {
    ASSERTMSG(texture, "destTex");
    ASSERTMSG(IGrTextureGetType(*texture) == DDI_TEXTURE_CUBE, "IGrTextureGetType(*texturePtr) == DDI_TEXTURE_CUBE");
    return static_cast<CIGrTextureCubeData*>(texture->m_data);
}

// The conditions are asserted and then tested again for the result, so bad input is also refused
// where asserts do not stop the program.
bool SourceOk(const ImgBits* faces, uint32_t format, Coord2u dims, uint32_t levels) {
    ASSERTMSG(faces, "sourceBits");
    ASSERTMSG(format < GR_FORMATS, "(sourceFormat >= 0) && (sourceFormat < GR_FORMATS)");
    // An invalid format was reported just above; the first half keeps ImgFmtClassify from being
    // called with it.
    ASSERTMSG(format >= GR_FORMATS || !(ImgFmtClassify(format) & IMG_FMT_PALETTED),
              "!(ImgFmtClassify(sourceFormat) & IMG_FMT_PALETTED)");
    ASSERTMSG(CubeDimsOk(dims), "!CIGrTextureCubeData::CheckDimsError(sourceDims)");
    ASSERTMSG(levels, "sourceLevels");
    return faces && format < GR_FORMATS && !(ImgFmtClassify(format) & IMG_FMT_PALETTED) && CubeDimsOk(dims) && levels;
}

}  // namespace

CIGrTexture* GrTexCubeCreate(ImgBits* faces, uint32_t format, Coord2u dims, uint32_t levels, uint32_t flags,
                             uint32_t category) {
    ASSERTMSG(!(flags & GR_TEXTURE_CPU_ONLY), "!(flags & GR_TEXTURE_CPU_ONLY)");
    if (!SourceOk(faces, format, dims, levels))
        return nullptr;
    CIGrTextureCubeData* data = new CIGrTextureCubeData(flags);
    // The result is not passed on: if the device refuses, the caller still gets a handle, but its
    // data is unready. GrTexCubeLoadFailed stays false then, as it speaks of files only.
    data->SetData(faces, format, dims, levels, levels, (flags & GR_TEXTURE_TRANSFER_OWNERSHIP) != 0, category);
    CIGrTexture* texture = GrTextureNewHandle(data, true);
    // A new handle comes without a reference; this one is the caller's.
    texture->AddRef();
    return texture;
}

// Overwrites the pixels of an existing cube, which must match in format, size and level count. The
// count is the one the device settled on: a cube asked for with 6 levels and given 4 takes only
// blocks described as 4. The block stays the caller's.
bool GrTexCubeUpdate(CIGrTexture* texture, ImgBits* faces, uint32_t format, Coord2u dims, uint32_t levels) {
    if (!SourceOk(faces, format, dims, levels))
        return false;
    CIGrTextureCubeData* data = CubeData(texture);
    ASSERTMSG(data, "destData");
    if (format != data->m_format || dims != data->m_dims || levels != data->m_levels ||
        !ImgMemValidateCube(faces, format, dims, levels))
        return false;
    return data->Upload(faces);
}

bool GrTexCubeLoadFailed(const CIGrTexture* texture) {
    return !CubeData(texture)->m_loadedOk;
}

uint32_t GrTexCubeGetCount() {
    return s_cubeCount;
}

//============================================================================
// Cube files
//============================================================================

namespace {

// 256 MiB, which keeps the narrowing to 32 bits in StartRead lossless.
constexpr uint64_t CUBE_FILE_MAX_BYTES = 256u << 20;

}  // namespace

// The record of a cube file. It stays registered after the load so that later requests share the
// data, and it lives until the data is destroyed or the first read cannot start.
class CIGrTextureCubeFile {
public:
    GrTexKey m_key;
    std::string m_display;
    // Not owned; the data owns this record.
    CIGrTextureCubeData* m_data = nullptr;
    // The running or finished read; null once it has been applied.
    CAssetRead* m_read = nullptr;
    // The last pass that visited this record, which tells GrTexCubePass when it has come round the
    // list.
    uint32_t m_pass = 0;
    uint32_t m_category = GR_TEX_CUBE_CATEGORY;
    TLink<CIGrTextureCubeFile> m_link;
};

namespace {

// The map holds loaded and loading records alike, the list only those whose read is still to be
// applied. pendingCount follows the list, so records should leave it through LeavePending.
struct CubeRegistry {
    std::unordered_map<GrTexKey, CIGrTextureCubeFile*, GrTexKeyHash, GrTexKeyEqual> files;
    TList<CIGrTextureCubeFile> pending;
    uint32_t pendingCount = 0;
    uint32_t pass = 0;

    CubeRegistry() { pending.SetLinkOffset(ListLinkOffset(&CIGrTextureCubeFile::m_link)); }
};

// Kept for the process's life: texture data may outlive every exit step.
CubeRegistry& Cubes() {
    static CubeRegistry* s_registry = new CubeRegistry;
    return *s_registry;
}

void LeavePending(CIGrTextureCubeFile* file) {
    CubeRegistry& cubes = Cubes();
    // The test makes a second call harmless, so the count drops once per record.
    if (cubes.pending.IsLinked(file)) {
        cubes.pending.Unlink(file);
        --cubes.pendingCount;
    }
}

// Does not touch the data's m_file; callers clear that pointer first.
void DestroyCubeFile(CIGrTextureCubeFile* file) {
    CubeRegistry& cubes = Cubes();
    auto it = cubes.files.find(file->m_key);
    // Erases the entry only if it is this record's own, not another record's under an equal key.
    if (it != cubes.files.end() && it->second == file)
        cubes.files.erase(it);
    LeavePending(file);
    if (CAssetRead* read = file->m_read) {
        file->m_read = nullptr;
        read->Release();
    }
    delete file;
}

// The data shows the error image: every face one block of FF.
void CubeLoadFailed(CIGrTextureCubeFile* file, const char* message) {
    LogPrintf(LOG_ERROR, message, file->m_display.c_str());
    CIGrTextureCubeData* data = file->m_data;
    data->m_loadedOk = 0;
    const Coord2u dims(4, 4);
    if (ImgBits* faces = ImgMemAllocCube(GR_FORMAT_DXT1, dims, 1, GR_TEX_CUBE_CATEGORY)) {
        for (uint32_t face = 0; face < IMG_CUBE_FACES; ++face)
            std::memcpy(faces[face][0], GR_TEX_CUBE_ERROR_DXT1, sizeof(GR_TEX_CUBE_ERROR_DXT1));
        // SetData clears m_ready when it fails, which is why the flag is set after this call and
        // not before.
        data->SetData(faces, GR_FORMAT_DXT1, dims, 1, 1, true, GR_TEX_CUBE_CATEGORY);
    }
    // Ready even when no device could take the image: the load is over.
    data->m_ready = 1;
}

// Starts reading the record's file; false (logged, error image) when the
// file is not there.
bool StartRead(CIGrTextureCubeFile* file) {
    AssetInfo info{};
    if (!AssetGetInfo(file->m_key.name.c_str(), &info)) {
        CubeLoadFailed(file, "Cube texture '%s' file not found");
        return false;
    }
    if (info.bytes > CUBE_FILE_MAX_BYTES) {
        CubeLoadFailed(file, "Cube texture '%s' is too large to load");
        return false;
    }
    const uint32_t bytes = static_cast<uint32_t>(info.bytes);
    file->m_read = new CAssetRead(bytes, 2, file->m_category);
    AssetLoad(file->m_key.name.c_str(), bytes, file->m_read->GetData(), file->m_read, nullptr);
    return true;
}

// Decodes and applies a finished read; the record leaves the pending list.
void ApplyRead(CIGrTextureCubeFile* file) {
    CAssetRead* read = file->m_read;
    file->m_read = nullptr;
    // Done before the outcome is known, since success and failure both end the load.
    LeavePending(file);
    ImgBits* faces = nullptr;
    uint32_t format = GR_FORMATS, levels = 0;
    Coord2u dims;
    if (!read->Succeeded()) {
        CubeLoadFailed(file, "Cube texture '%s' could not be read");
    } else if (!GrImageDecodeCube(read->GetSize(), read->GetData(), &faces, &format, &dims, &levels,
                                  GR_TEX_CUBE_CATEGORY)) {
        CubeLoadFailed(file, "Cube texture '%s' format unrecognized");
    } else {
        const char* problem = nullptr;
        // The first failing test names the problem: 12 x 12 is not a power of two, while 64 x 32
        // passes the first two tests and is reported as not square.
        if (dims.x < 4 || dims.y < 4)
            problem = "Cube texture '%s' dimensions too small";
        else if (!IsPowerOfTwo(dims.x) || !IsPowerOfTwo(dims.y))
            problem = "Cube texture '%s' dimensions not a power of two";
        else if (dims.x != dims.y)
            problem = "Cube texture '%s' faces are not square";
        if (problem) {
            // The faces are freed here because SetData, which would otherwise take them, is not
            // reached.
            ImgMemFree(faces);
            CubeLoadFailed(file, problem);
        } else if (!file->m_data->SetData(faces, format, dims, levels, levels, true, GR_TEX_CUBE_CATEGORY)) {
            CubeLoadFailed(file, "Cube texture '%s' could not be made on the device");
        }
    }
    // Released last, as the decoder reads straight from the read's buffer.
    read->Release();
}


}  // namespace

// Returns 0 and leaves the buffer alone when no file record is attached.
uint32_t CIGrTextureCubeData::GetFileName(wchar* buffer, uint32_t chars) const {
    if (!m_file)
        return 0;
    StrCopy(buffer, m_file->m_key.name.c_str(), chars);
    return 1;
}

CIGrTexture* GrTexCubeCreateFromFile(const wchar* name, uint32_t flags, uint32_t category) {
    ASSERTMSG(name, "filename");
    ASSERTMSG(!(flags & GR_TEXTURE_CURSOR), "!(flags & GR_TEXTURE_CURSOR)");
    ASSERTMSG(!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP), "!(flags & GR_TEXTURE_TRANSFER_OWNERSHIP)");
    ASSERTMSG(!(flags & GR_TEXTURE_CPU_ONLY), "!(flags & GR_TEXTURE_CPU_ONLY)");
    if (!name)
        return nullptr;
    CubeRegistry& cubes = Cubes();
    // Only the name and the mip choice tell requests apart: the same file with and without
    // GR_TEXTURE_DISABLE_MIP_MAPPING gives two textures. Other flags are not in the key, so the
    // assert below requires them to agree with the first request.
    GrTexKey key{name, (flags & GR_TEXTURE_DISABLE_MIP_MAPPING) ? 0u : 1u};
    CIGrTextureCubeData* data;
    CIGrTextureCubeFile* file = nullptr;
    auto it = cubes.files.find(key);
    if (it != cubes.files.end()) {
        data = it->second->m_data;
        ASSERTMSG(data->GetFlags() == CubeDataFlags(flags), "data->GetFlags() == flags");
    } else {
        data = new CIGrTextureCubeData(flags);
        file = new CIGrTextureCubeFile;
        file->m_key = key;
        file->m_display = GrTexDisplayName(name);
        file->m_data = data;
        file->m_category = category;
        cubes.files.emplace(std::move(key), file);
        cubes.pending.InsertTail(file);
        ++cubes.pendingCount;
        data->m_file = file;
    }
    // A repeated request returns the existing handle with one more reference, which fits the rule
    // of one handle per cube.
    CIGrTexture* texture = data->GetReadOnlyTexture();
    if (!texture)
        texture = GrTextureNewHandle(data, true);
    texture->AddRef();
    // The first read starts at once; a file that is not there ends the
    // record (its data shows the error image).
    if (file && !StartRead(file)) {
        // Cleared first so that the data's destructor does not destroy the record a second time.
        // With the record gone, the next request for this name makes new data and tries the file
        // again.
        data->m_file = nullptr;
        DestroyCubeFile(file);
    }
    return texture;
}

// Applies finished reads without waiting for unfinished ones. The budget counts file bytes and is
// tested before each record, so the last one may exceed it.
void GrTexCubePass() {
    CubeRegistry& cubes = Cubes();
    const uint32_t pass = ++cubes.pass;
    uint64_t bytes = 0;
    while (bytes < GR_TEX_CUBE_PASS_BYTES) {
        CIGrTextureCubeFile* file = cubes.pending.Head();
        // Visited records go to the tail, so a head already stamped with this pass means the list
        // has been seen once. With A, B and C pending and only B read, A moves back, B is applied
        // and leaves, C moves back, and A stops the loop. If the budget ends the pass early, the
        // unvisited records are at the head for the next one.
        if (!file || file->m_pass == pass)
            break;
        file->m_pass = pass;
        // A move within the list, so the pending count is left alone.
        cubes.pending.Unlink(file);
        cubes.pending.InsertTail(file);
        if (!file->m_read) {
            if (!StartRead(file))
                LeavePending(file);
            continue;
        }
        if (!file->m_read->IsDone())
            continue;
        // Taken before ApplyRead, which releases the read and clears m_read.
        bytes += file->m_read->GetSize();
        ApplyRead(file);
    }
}

uint32_t GrTexCubeGetPendingCount() {
    return Cubes().pendingCount;
}
