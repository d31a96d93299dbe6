/*
 * Implements 2-D textures as reference-counted data shared by handles, with pixels held in CPU
 * memory or in a texture of the installed device. The creation functions build the data, fill it
 * and wrap it in a handle; the flags kept by the data choose the storage. Readiness is tracked
 * apart from existence, so a handle may be returned for data without usable pixels. Copies pick
 * their route by where each side keeps its pixels. The device, the object count and one waiting
 * cursor are shared by the whole file, so GrTexSetDevice has to precede the making of device
 * textures.
 */
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrTexInternal.h"
#include "Engine/Gr/Img/ImgBlt.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cstring>

namespace {

// Null until GrTexSetDevice supplies one; device work tests it first, and creation without it
// yields no device texture.
IGrTexDevice* s_device;
uint32_t s_textureCount;

// True means the size is refused: 3x8 fails because one side is under 4, while 4x4 passes.
bool CheckDimsError(Coord2u dims) {
    return dims.x < 4 || dims.y < 4;
}

// Rejects out-of-range and paletted formats. The range test comes first so that ImgFmtClassify is
// not asked about a value outside the format list.
bool FormatOk(uint32_t format) {
    ASSERTMSG(format < GR_FORMATS, "format < GR_FORMATS");
    if (format >= GR_FORMATS)
        return false;
    ASSERTMSG(!(ImgFmtClassify(format) & IMG_FMT_PALETTED), "!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    return !(ImgFmtClassify(format) & IMG_FMT_PALETTED);
}

// Data with one of these flags keeps its pixels in m_bits; SetData sends the rest to a device
// texture.
constexpr uint32_t CPU_FLAGS = GR_TEX2D_CPU_FLAGS;

// Both sides must hold at least this many levels in the same format and size, since each level is
// copied as one block without a pitch adjustment.
void CopyLevels(ImgBits dest, ImgBits source, uint32_t format, Coord2u dims, uint32_t levels) {
    for (uint32_t level = 0; level < levels; ++level)
        std::memcpy(dest[level], source[level], ImgCalcFmtLevelSize(format, dims, level));
}

}  // namespace

// Stores the pointer only. Device textures are later unlocked and freed through whichever device
// is set at that moment, so a device should be exchanged only when no textures made by the former
// one remain.
void GrTexSetDevice(IGrTexDevice* device) {
    s_device = device;
}

IGrTexDevice* GrTexGetDevice() {
    return s_device;
}

//============================================================================
// Handles and the common data
//============================================================================

CIGrTextureData::CIGrTextureData() : CIGrIdObject(DDI_ID_TEXTURE) {
}

CIGrTextureData::~CIGrTextureData() = default;

// Each handle holds one reference and one owner count. At most one handle may be the read-only one
// at a time, which the assertion checks before the pointer is replaced.
void CIGrTextureData::AddOwner(CIGrTexture* texture, bool readOnly) {
    AddRef();
    ++m_ownerCount;
    if (readOnly) {
        ASSERTMSG(!m_readOnlyTexture, "!m_readOnlyTexture");
        m_readOnlyTexture = texture;
    }
}

// The read-only pointer is cleared before the handle goes away, so it cannot dangle. Release comes
// last because it may destroy this object.
void CIGrTextureData::RemoveOwner(CIGrTexture* texture) {
    if (m_readOnlyTexture == texture)
        m_readOnlyTexture = nullptr;
    ASSERTMSG(m_ownerCount, "m_ownerCount");
    --m_ownerCount;
    Release();
}

// The base answer for data without lockable pixels: a null pointer and a pitch of zero. The
// callback is not kept.
void* CIGrTextureData::Lock(uint32_t* pitch, GrTextureLockFn, uint32_t) {
    *pitch = 0;
    return nullptr;
}

// The callback and its argument are taken out before the call, so it runs at most once for each
// lock that stored it, and a nested call finds nothing to run. Returns 0 when no callback is
// stored.
uint32_t CIGrTextureData::RunLockCallback() {
    const GrTextureLockFn callback = m_lockCallback;
    const uint32_t argument = m_lockArgument;
    m_lockCallback = nullptr;
    m_lockArgument = 0;
    return callback ? callback(argument) : 0;
}

// Drops the stored callback without running it, so a normal unlock ends the caller's interest in
// it.
void CIGrTextureData::Unlock(uint32_t, uint32_t) {
    m_lockCallback = nullptr;
    m_lockArgument = 0;
}

uint32_t CIGrTextureData::SaveToFile(const wchar*) {
    return 0;
}

CIGrTexture::~CIGrTexture() {
    // The release callback runs while the handle still owns its data, so it can still query the
    // texture. RemoveOwner follows because it may destroy the data.
    if (m_releaseCallback)
        m_releaseCallback(this, m_callbackArg);
    m_data->RemoveOwner(this);
}

// Joins handle and data, taking the reference on the data that ~CIGrTexture gives back. It adds no
// reference to the handle itself; GrTex2dNewHandle does that.
CIGrTexture* GrTextureNewHandle(CIGrTextureData* data, bool readOnly) {
    CIGrTexture* texture = new CIGrTexture(data);
    data->AddOwner(texture, readOnly);
    return texture;
}

bool GrTextureIsLoaded(const CIGrTexture* texture) {
    ASSERTMSG(texture, "texturePtr");
    return texture->m_data->IsReady();
}

// Returns 0 and writes zero sizes while the data is not ready, so the outputs are defined either
// way. The depth is fetched because GetDims reports it, then dropped.
int GrTextureGetDims(const CIGrTexture* texture, uint32_t* width, uint32_t* height) {
    ASSERTMSG(texture, "texturePtr");
    *width = *height = 0;
    if (!texture->m_data->IsReady())
        return 0;
    uint32_t depth;
    texture->m_data->GetDims(width, height, &depth);
    return 1;
}

// One callback per handle: a later call replaces the earlier one, and null removes it.
void GrTextureSetReleaseCallback(CIGrTexture* texture, GrTextureReleaseFn callback, uint32_t argument) {
    ASSERTMSG(texture, "texturePtr");
    texture->m_releaseCallback = callback;
    texture->m_callbackArg = argument;
}

void* GrTextureLock(CIGrTexture* texture, uint32_t* pitch, GrTextureLockFn callback, uint32_t argument) {
    ASSERTMSG(texture, "texturePtr");
    return texture->m_data->Lock(pitch, callback, argument);
}

void GrTextureUnlock(CIGrTexture* texture, uint32_t a, uint32_t b) {
    ASSERTMSG(texture, "texturePtr");
    texture->m_data->Unlock(a, b);
}

// For callers that have just the id. It must belong to existing texture data, since the lookup
// result is used directly.
uint32_t GrTextureIdRunLockCallback(uint32_t id) {
    return static_cast<CIGrTextureData*>(GrIdLookup(DDI_ID_TEXTURE, id))->RunLockCallback();
}

uint32_t IGrTextureGetType(const CIGrTexture& texture) {
    return texture.m_data->GetType();
}

//============================================================================
// 2-D data
//============================================================================

namespace {

// A cursor requested before its image was ready. The data pointer holds no reference, so the
// data's destructor clears this record; otherwise a later SetData could compare against a dead
// object.
struct PendingCursor {
    CIGrTexture2dData* data;
    int32_t x, y;
};
PendingCursor s_pendingCursor;

CIGrTexture2dData* Data2d(const CIGrTexture* texture) {
    return GrTex2dGetData(texture);
}

CIGrTexture* NewHandle(CIGrTexture2dData* data, bool readOnly) {
    return GrTex2dNewHandle(data, readOnly);
}

}  // namespace

// The cast relies on the type check before it, so a handle of another texture type must not be
// passed.
CIGrTexture2dData* GrTex2dGetData(const CIGrTexture* texture) {
    ASSERTMSG(texture, "texturePtr");
    ASSERTMSG(IGrTextureGetType(*texture) == DDI_TEXTURE_2D, "IGrTextureGetType(*texturePtr) == DDI_TEXTURE_2D");
    return static_cast<CIGrTexture2dData*>(texture->m_data);
}

// The added reference belongs to the caller, who has to release the handle.
CIGrTexture* GrTex2dNewHandle(CIGrTexture2dData* data, bool readOnly) {
    CIGrTexture* texture = GrTextureNewHandle(data, readOnly);
    texture->AddRef();
    return texture;
}

// The count follows data objects, not handles: two handles on one data count once. The flags are
// converted here, so later code reads m_flags rather than the caller's value.
CIGrTexture2dData::CIGrTexture2dData(uint32_t flags) : m_flags(ConvertTo2dDataFlags(flags)) {
    ++s_textureCount;
}

// Unlocks before freeing, because the device must not lose a texture with a level still locked.
// The id stops being live as soon as no device texture backs it, and the data becomes not ready
// even if there was no texture to drop.
void CIGrTexture2dData::DropDeviceTexture() {
    if (m_deviceTexture) {
        if (m_deviceLocked && s_device)
            s_device->UnlockLevel(m_deviceTexture, 0);
        m_deviceLocked = false;
        if (s_device)
            s_device->FreeTexture(m_deviceTexture);
        GrIdClearLive(DDI_ID_TEXTURE, m_id);
        m_deviceTexture = nullptr;
    }
    m_ready = 0;
}

// Gives access to level 0 only. CPU pixels are handed out directly with a computed pitch; a device
// texture is locked through the device, and a second lock while the first is held returns null.
// The callback is stored only when pixels are returned, so a failed lock leaves an earlier
// callback in place.
void* CIGrTexture2dData::Lock(uint32_t* pitch, GrTextureLockFn callback, uint32_t argument) {
    *pitch = 0;
    void* bits = nullptr;
    if (m_bits) {
        bits = m_bits[0];
        *pitch = ImgCalcFmtPitch(m_format, m_dims.x, 0);
    } else if (m_deviceTexture && s_device && !m_deviceLocked) {
        bits = s_device->LockLevel(m_deviceTexture, 0, pitch);
        m_deviceLocked = bits != nullptr;
    }
    if (bits) {
        m_lockCallback = callback;
        m_lockArgument = argument;
    }
    return bits;
}

void CIGrTexture2dData::Unlock(uint32_t a, uint32_t b) {
    CIGrTextureData::Unlock(a, b);
    ASSERTMSG(!m_bits, "Need to handle dirty rects");
    // The flag is cleared with the unlock, so the device sees one UnlockLevel for each successful
    // LockLevel.
    if (m_deviceLocked) {
        m_deviceLocked = false;
        if (m_deviceTexture && s_device)
            s_device->UnlockLevel(m_deviceTexture, 0);
    }
}

CIGrTexture2dData::~CIGrTexture2dData() {
    // Teardown starts with whatever still refers to this object: queued operations, then the
    // holder of a lock, who is told through the callback while the pixels still exist. Only after
    // that are the level unlocked, the file object destroyed and the storage freed.
    GrTex2dOpsForget(this);
    RunLockCallback();
    if (m_deviceLocked) {
        m_deviceLocked = false;
        if (m_deviceTexture && s_device)
            s_device->UnlockLevel(m_deviceTexture, 0);
    }
    if (CIGrTexture2dFile* file = m_file) {
        // The member is cleared before the destroy call, so code reached from there no longer
        // finds the file through this object.
        m_file = nullptr;
        GrTex2dFileDestroy(file);
    }
    if (m_deviceTexture && s_device)
        s_device->FreeTexture(m_deviceTexture);
    if (m_id != DDI_INVALID_ID)
        GrIdClearLive(DDI_ID_TEXTURE, m_id);
    if (m_bits)
        ImgMemFree(m_bits);
    ASSERTMSG(s_textureCount, "s_textureCount");
    --s_textureCount;
    // The waiting cursor is a bare pointer and has to be withdrawn here.
    if (s_pendingCursor.data == this)
        s_pendingCursor = {};
}

// Fills the data from bits holding levelsProvided levels and aims for a chain of the given number
// of levels. With transfer set, the caller gives up bits on success and on failure alike: they are
// adopted or freed on each path. rejectedOut tells that a transferred buffer could not be adopted
// as CPU storage.
bool CIGrTexture2dData::SetData(ImgBits bits, uint32_t format, Coord2u dims, uint32_t levelsProvided,
                                uint32_t levels, bool transfer, bool* rejectedOut, uint32_t category,
                                uint32_t arena) {
    ASSERTMSG(!m_bits, "!m_bits");
    *rejectedOut = false;
    // Checked before any member changes, so a refused cursor image leaves the data as it was.
    if ((m_flags & GR_TEXTURE_CURSOR) && (dims.x != GR_CURSOR_SIZE || dims.y != GR_CURSOR_SIZE)) {
        LogPrintf(LOG_ERROR, "Cursor dimensions must be %ux%u", GR_CURSOR_SIZE, GR_CURSOR_SIZE);
        if (transfer && bits)
            ImgMemFree(bits);
        return false;
    }
    m_format = format;
    m_dims = dims;
    m_levels = levels;
    if (m_flags & CPU_FLAGS) {
        SetCpuBits(bits, levelsProvided, transfer, rejectedOut, category, arena);
        // GrTex2dSetCursor was called before the pixels arrived, so the request is carried out now
        // with its saved hotspot and then forgotten.
        if (s_pendingCursor.data == this) {
            ApplyCursor(s_pendingCursor.x, s_pendingCursor.y);
            s_pendingCursor = {};
        }
    } else {
        // The new texture is made before the old one is freed, so a failed creation does not
        // destroy the existing device texture. m_levels may come back smaller than requested.
        void* deviceTexture =
            CreateDeviceTexture(m_flags, &m_levels, format, dims, bits, levelsProvided, category, arena);
        if (transfer && bits)
            ImgMemFree(bits);
        if (!deviceTexture) {
            LogPrintf(LOG_ERROR, "Texture data: no %ux%u device texture of format %u", dims.x, dims.y, format);
            return false;
        }
        // The member must be null before AttachDeviceTexture, which asserts that nothing is
        // attached and marks the id live again.
        if (m_deviceTexture) {
            s_device->FreeTexture(m_deviceTexture);
            GrIdClearLive(DDI_ID_TEXTURE, m_id);
            m_deviceTexture = nullptr;
        }
        AttachDeviceTexture(deviceTexture);
    }
    m_ready = 1;
    return true;
}

// Takes over a transferred buffer when ImgMemValidate accepts it for the whole chain; otherwise it
// allocates its own and copies. A transferred buffer that was not adopted is freed after the copy,
// never before, as it is the copy's source.
void CIGrTexture2dData::SetCpuBits(ImgBits bits, uint32_t levelsProvided, bool transfer, bool* rejectedOut,
                                   uint32_t category, uint32_t arena) {
    ASSERTMSG(m_flags & CPU_FLAGS, "m_flags & (GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE | GR_TEXTURE_CURSOR)");
    ASSERTMSG(!(m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH)),
              "!(m_flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH))");
    const bool adopted = bits && transfer && ImgMemValidate(bits, m_format, m_dims, m_levels);
    *rejectedOut = transfer && !adopted;
    if (adopted) {
        m_bits = bits;
    } else if (bits) {
        m_bits = ImgMemAlloc(m_format, m_dims, m_levels, category, arena);
        if (m_bits)
            CopyLevels(m_bits, bits, m_format, m_dims, std::min(m_levels, levelsProvided));
    }
    if (*rejectedOut && bits)
        ImgMemFree(bits);
    // Fills in the levels the caller did not supply. With 2 provided out of 5, levels 0 and 1 come
    // from the caller and the generator is asked to continue from 2 up to 5. With none provided
    // there is nothing to derive from, so it is skipped.
    if (m_bits && levelsProvided && levelsProvided < m_levels)
        GrImageGenerateMips(m_bits, m_format, m_dims, levelsProvided, m_levels);
}

// Allocates a chain without setting its pixels; zero levels asks for the full chain. Calling it
// again is allowed if format, size and level count match, and then keeps the existing buffer.
bool CIGrTexture2dData::AllocCpuBits(uint32_t format, Coord2u dims, uint32_t levels, uint32_t category,
                                     uint32_t arena) {
    ASSERTMSG(m_flags & (GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE),
              "m_flags & (GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE)");
    if (!levels)
        levels = ImgCalcFmtLevels(format, dims);
    if (m_bits) {
        ASSERTMSG(dims == m_dims, "dims == m_dims");
        ASSERTMSG(format == m_format, "format == m_format");
        ASSERTMSG(levels == m_levels, "levels == m_levels");
        return true;
    }
    m_bits = ImgMemAlloc(format, dims, levels, category, arena);
    if (!m_bits)
        return false;
    // The description is written only after the allocation succeeded, so a failure changes no
    // member.
    m_format = format;
    m_dims = dims;
    m_levels = levels;
    return true;
}

// Works from its arguments and the current device without touching members, which lets SetData
// build a replacement while the old texture is still attached. Null means failure, with nothing
// left allocated here. With null bits the texture is returned unwritten.
void* CIGrTexture2dData::CreateDeviceTexture(uint32_t flags, uint32_t* levelsInOut, uint32_t format, Coord2u dims,
                                             ImgBits bits, uint32_t levelsProvided, uint32_t category,
                                             uint32_t arena) {
    ASSERTMSG(!(flags & GR_TEXTURE_BLIT_SOURCE), "!(flags & GR_TEXTURE_BLIT_SOURCE)");
    if (!s_device)
        return nullptr;
    *levelsInOut = std::min(*levelsInOut, GrImageCalcLevels(format, dims));
    // The count was first cut to what the size allows, and the device may change it again through
    // the pointer. The code below therefore reads *levelsInOut and not the requested number.
    void* texture = s_device->CreateTexture(dims.x, dims.y, levelsInOut, format, flags, category, arena);
    if (!texture || !bits)
        return texture;
    ImgBits source = bits;
    ImgBits temporary = nullptr;
    // The device needs every level written. With 1 provided and 4 to fill, a temporary chain of 4
    // gets level 0 copied and the rest generated, then all 4 are written. With 4 provided and 3
    // created, the caller's bits are used directly and the last level is ignored.
    if (levelsProvided < *levelsInOut) {
        temporary = ImgMemAlloc(format, dims, *levelsInOut, IMG_MEM_CATEGORY, arena);
        if (!temporary) {
            s_device->FreeTexture(texture);
            return nullptr;
        }
        CopyLevels(temporary, bits, format, dims, levelsProvided);
        GrImageGenerateMips(temporary, format, dims, levelsProvided, *levelsInOut);
        source = temporary;
    }
    bool written = true;
    for (uint32_t level = 0; level < *levelsInOut && written; ++level)
        written = s_device->WriteLevel(texture, level, format, source[level]);
    if (temporary)
        ImgMemFree(temporary);
    // A partly written texture is not handed out.
    if (!written) {
        s_device->FreeTexture(texture);
        return nullptr;
    }
    return texture;
}

// Takes ownership: the texture is freed when it is replaced, dropped or the data is destroyed.
// Registering the owner and marking the id live belong together with setting the pointer, and the
// data is ready from here on.
void CIGrTexture2dData::AttachDeviceTexture(void* deviceTexture) {
    ASSERTMSG(!m_deviceTexture, "!m_deviceTexture");
    m_deviceTexture = deviceTexture;
    s_device->SetOwner(deviceTexture, this, m_id);
    GrIdMarkLive(DDI_ID_TEXTURE, m_id);
    m_ready = 1;
}

// Replaces a single-level target, losing its contents. Unlike SetData, it frees the old texture
// first, so the two never exist together. On failure the data keeps the new size and format but
// has no device texture and is not ready.
bool CIGrTexture2dData::Resize(Coord2u dims, uint32_t format, uint32_t category) {
    m_dims = dims;
    m_format = format;
    DropDeviceTexture();
    ASSERTMSG(m_levels == 1, "m_levels==1");
    m_levels = 1;
    if (void* deviceTexture = CreateDeviceTexture(m_flags, &m_levels, format, dims, nullptr, 0, category, 2)) {
        AttachDeviceTexture(deviceTexture);
        return true;
    }
    LogPrintf(LOG_ERROR, "Texture data: no %ux%u device texture of format %u for the resized target", dims.x, dims.y,
              format);
    return false;
}

// Uploads each level the destination has; the source may have more, and those are ignored. A false
// result after the checks can leave the first levels already written.
bool CIGrTexture2dData::BltCpuToDevice(const CIGrTexture2dData* source) {
    ASSERTMSG(m_deviceTexture, "m_deviceTexture");
    ASSERTMSG(!(m_flags & GR_TEXTURE_CPU_ONLY), "!(m_flags & GR_TEXTURE_CPU_ONLY)");
    ASSERTMSG(!source->m_deviceTexture && source->m_bits, "!src->m_deviceTexture && src->m_bits");
    ASSERTMSG(source->m_flags & GR_TEXTURE_CPU_ONLY, "src->m_flags & GR_TEXTURE_CPU_ONLY");
    ASSERTMSG(m_dims == source->m_dims, "m_dims == src->m_dims");
    ASSERTMSG(m_levels <= source->m_levels, "m_levels <= src->m_levels");
    ASSERTMSG(m_format == source->m_format, "m_format == src->m_format");
    // Repeats the asserted conditions that the copy depends on, so a mismatch returns false if
    // execution continues past the assertions.
    if (!m_deviceTexture || !s_device || !source->m_bits || m_dims != source->m_dims || m_levels > source->m_levels ||
        m_format != source->m_format)
        return false;
    for (uint32_t level = 0; level < m_levels; ++level)
        if (!s_device->WriteLevel(m_deviceTexture, level, m_format, source->m_bits[level]))
            return false;
    return true;
}

// Reads back as many levels as both sides have. With 5 here and 1 in the source, only level 0 is
// read and levels 1 to 4 keep their contents. The CPU buffer must already be allocated in the same
// format and size.
bool CIGrTexture2dData::CopyDeviceToCpu(const CIGrTexture2dData* source, uint32_t) {
    ASSERTMSG(!m_deviceTexture, "!m_deviceTexture");
    ASSERTMSG(m_flags & GR_TEXTURE_CPU_ONLY, "m_flags & GR_TEXTURE_CPU_ONLY");
    ASSERTMSG(source->m_deviceTexture && !source->m_bits, "src->m_deviceTexture && !src->m_bits");
    ASSERTMSG(!(source->m_flags & GR_TEXTURE_CPU_ONLY), "!(src->m_flags & GR_TEXTURE_CPU_ONLY)");
    ASSERTMSG(m_dims == source->m_dims, "m_dims == src->m_dims");
    ASSERTMSG(m_format == source->m_format, "m_format == src->m_format");
    if (m_deviceTexture || !m_bits || !s_device || !source->m_deviceTexture || m_dims != source->m_dims ||
        m_format != source->m_format)
        return false;
    const uint32_t levels = std::min(m_levels, source->m_levels);
    for (uint32_t level = 0; level < levels; ++level)
        if (!s_device->ReadLevel(source->m_deviceTexture, level, m_format, m_bits[level]))
            return false;
    return true;
}

// Saves CPU pixels only; device data has no m_bits and gives 0.
uint32_t CIGrTexture2dData::SaveToFile(const wchar* name) {
    ASSERTMSG(m_bits, "m_bits");
    if (!m_bits || !name)
        return 0;
    return GrImageSave(name, m_bits, m_format, m_dims, m_levels, 1, 0);
}

// Hands the top level to the device as the cursor image. Without CPU bits the device gets a null
// image. The image goes first and the hotspot second.
void CIGrTexture2dData::ApplyCursor(int32_t x, int32_t y) {
    ASSERTMSG(m_flags & GR_TEXTURE_CURSOR, "m_flags & GR_TEXTURE_CURSOR");
    if (!s_device)
        return;
    s_device->SetCursor(m_bits ? m_bits[0] : nullptr, m_format, m_dims.x, m_dims.y);
    s_device->SetCursorHotspot(x, y);
}

//============================================================================
// Creation
//============================================================================

uint32_t GrTex2dCalcLevels(uint32_t format, Coord2u dims, uint32_t levels, uint32_t flags) {
    const uint32_t full = ImgCalcFmtLevels(format, dims);
    if (levels && (flags & GR_TEXTURE_FORCE_MIP_LEVELS))
        return std::min(levels, full);
    if (flags & (GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_AUTOGEN_MIPMAPS))
        return 1;
    return full;
}

// Makes a texture without pixel contents. When the device refuses, the error is logged and a
// handle is still returned, so callers test readiness and not just for null. With CPU flags only
// the description is set and no pixel buffer is allocated.
CIGrTexture* GrTex2dCreate(uint32_t format, Coord2u dims, uint32_t levels, uint32_t flags, uint32_t category) {
    if (!FormatOk(format))
        return nullptr;
    // Render targets and depth textures of one level may be smaller than
    // 4 x 4: the reduced surfaces of a small window are.
    const bool target = (flags & (DDI_TEXTURE_RENDER_TARGET | DDI_TEXTURE_DEPTH)) != 0;
    ASSERTMSG(!CheckDimsError(dims) || (target && dims.x && dims.y), "!CIGrTexture2dData::CheckDimsError(dims)");
    ASSERTMSG(!levels || (flags & (GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_FORCE_MIP_LEVELS |
                                   GR_TEXTURE_AUTOGEN_MIPMAPS)),
              "!levels || (flags & (GR_TEXTURE_DISABLE_MIP_MAPPING|GR_TEXTURE_FORCE_MIP_LEVELS|"
              "GR_TEXTURE_AUTOGEN_MIPMAPS))");
    CIGrTexture2dData* data = new CIGrTexture2dData(flags);
    data->m_format = format;
    data->m_dims = dims;
    // Uses the data's converted flags, not the argument, so the level count agrees with the
    // storage choice that follows.
    data->m_levels = GrTex2dCalcLevels(format, dims, levels, data->m_flags);
    if (!(data->m_flags & CPU_FLAGS)) {
        if (void* deviceTexture =
                data->CreateDeviceTexture(data->m_flags, &data->m_levels, format, dims, nullptr, 0, category, 2))
            data->AttachDeviceTexture(deviceTexture);
        else
            LogPrintf(LOG_ERROR, "GrTex2dCreate(): no %ux%u device texture of format %u", dims.x, dims.y, format);
    }
    return NewHandle(data, false);
}

// Unlike GrTex2dCreate, this returns null when the storage cannot be had.
CIGrTexture* GrTex2dCreateCpu(uint32_t format, Coord2u dims, uint32_t levels, uint32_t flags, uint32_t category,
                              uint32_t arena) {
    // A blit source is kept in CPU memory, so the second flag is implied.
    if (flags & GR_TEXTURE_BLIT_SOURCE)
        flags |= GR_TEXTURE_CPU_ONLY;
    if (!FormatOk(format))
        return nullptr;
    ASSERTMSG(!CheckDimsError(dims), "!CIGrTexture2dData::CheckDimsError(dims)");
    CIGrTexture2dData* data = new CIGrTexture2dData(flags);
    // This temporary reference keeps the data alive until the handle has taken its own. If
    // allocation failed there is no handle, and the Release below gives up the data.
    data->AddRef();
    const bool allocated = data->AllocCpuBits(format, dims, levels, category, arena);
    data->m_ready = allocated;
    CIGrTexture* texture = allocated ? NewHandle(data, false) : nullptr;
    data->Release();
    return texture;
}

// Accepts null bits, and then nothing is transferred. params.levels is both the number of levels
// in bits and the number requested. A null return happens before SetData, so bits still belong to
// the caller in that case; once a handle is returned, transferred bits are gone even if filling
// failed.
CIGrTexture* IGrTextureCreate(ImgBits bits, uint32_t format, const GrTextureCreateParams& params) {
    if (!FormatOk(format))
        return nullptr;
    ASSERTMSG(params.levels, "levels");
    ASSERTMSG((params.flags & GR_TEXTURE_DISABLE_MIP_MAPPING) || !CheckDimsError(params.dims),
              "(flags & GR_TEXTURE_DISABLE_MIP_MAPPING) || !CIGrTexture2dData::CheckDimsError(dims)");
    if (!params.levels || !params.dims.x || !params.dims.y)
        return nullptr;
    const bool transfer = bits && (params.flags & GR_TEXTURE_TRANSFER_OWNERSHIP) != 0;
    CIGrTexture2dData* data = new CIGrTexture2dData(params.flags);
    const uint32_t levels = GrTex2dCalcLevels(format, params.dims, params.levels, data->m_flags);
    bool rejected = false;
    data->SetData(bits, format, params.dims, params.levels, levels, transfer, &rejected, params.category,
                  params.arena);
    // Data that is not CPU-only is registered with this handle as its read-only owner.
    return NewHandle(data, !(data->m_flags & GR_TEXTURE_CPU_ONLY));
}

// Wraps an existing device texture, taking format, size and levels from the device. Success hands
// the texture to the data, which frees it later; on a null return it stays with the caller.
CIGrTexture* GrTex2dCreateFromDevice(void* deviceTexture, uint32_t flags) {
    uint32_t format = GR_FORMATS, levels = 0;
    Coord2u dims(0, 0);
    if (!deviceTexture || !s_device || !s_device->DescribeTexture(deviceTexture, &format, &dims, &levels) ||
        !FormatOk(format)) {
        LogPrintf(LOG_ERROR, "GrTex2dCreateFromDevice(): the device texture cannot be described");
        return nullptr;
    }
    // CPU flags are removed because the pixels live in the device texture.
    CIGrTexture2dData* data = new CIGrTexture2dData(flags & ~CPU_FLAGS);
    data->m_format = format;
    data->m_dims = dims;
    data->m_levels = levels;
    data->AttachDeviceTexture(deviceTexture);
    return NewHandle(data, false);
}

// Requires bits, unlike IGrTextureCreate. A null return leaves them with the caller, while a
// returned handle may still stand for data that could not be filled.
CIGrTexture* GrTextureCreate(ImgBits bits, uint32_t format, const GrTextureCreateParams& params) {
    ASSERTMSG(bits, "bits");
    if (!bits || !FormatOk(format))
        return nullptr;
    ASSERTMSG(!CheckDimsError(params.dims) || params.levels == 1,
              "!CIGrTexture2dData::CheckDimsError(dims) || levels == 1");
    const bool transfer = (params.flags & GR_TEXTURE_TRANSFER_OWNERSHIP) != 0;
    CIGrTexture2dData* data = new CIGrTexture2dData(params.flags);
    const uint32_t levels = GrTex2dCalcLevels(format, params.dims, params.levels, data->m_flags);
    // Zero levels means that bits hold just the top level. Without mip flags the request then
    // becomes a full chain, and SetData generates everything below level 0.
    const uint32_t provided = std::max(1u, params.levels);
    bool rejected = false;
    data->SetData(bits, format, params.dims, provided, levels, transfer, &rejected, params.category, params.arena);
    return NewHandle(data, !(data->m_flags & GR_TEXTURE_CPU_ONLY));
}

// Disabling mip mapping fits the explicit count of 1, which GrTex2dCreate accepts only with a mip
// flag. The depth flag also permits sizes below 4x4.
CIGrTexture* GrTex2dCreateDepth(uint32_t format, Coord2u dims, uint32_t category) {
    return GrTex2dCreate(format, dims, 1, DDI_TEXTURE_DEPTH | GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_IGNORE_LOD,
                         category);
}

CIGrTexture* GrTex2dCreateTarget(Coord2u dims, uint32_t category, uint32_t format, uint32_t flags,
                                 uint32_t multisample) {
    // The flags a caller may add; the ones set below are this function's own business.
    constexpr uint32_t validFlags = GR_TEXTURE_AUTOGEN_MIPMAPS | GR_TEXTURE_IGNORE_LOD | DDI_TEXTURE_BACKBUFFER_SIZE;
    ASSERTMSG(!(flags & ~validFlags), "!(flags & ~validFlags)");
    // Forcing the level count makes the 1 passed below binding, so a target has no mip chain.
    flags |= DDI_TEXTURE_RENDER_TARGET | GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_IGNORE_LOD;
    // Any nonzero value just sets the flag; the number itself goes no further.
    if (multisample)
        flags |= DDI_TEXTURE_MULTISAMPLE;
    return GrTex2dCreate(format, dims, 1, flags, category);
}

CIGrTexture* GrTex2dCreateColorTarget(Coord2u dims, bool withAlpha) {
    return GrTex2dCreateTarget(dims, GR_TEXTURE_CATEGORY, withAlpha ? GR_FORMAT_ARGB_8888 : GR_FORMAT_XRGB_8888, 0,
                               0);
}

//============================================================================
// Queries
//============================================================================

void GrTex2dSetReady(CIGrTexture* texture, bool ready) {
    CIGrTexture2dData* data = Data2d(texture);
    data->m_ready = ready;
    // The flag is set before the dependents are woken, so they find the data ready.
    if (ready)
        GrTex2dWakeDependents(data);
}

bool GrTex2dLoadFailed(const CIGrTexture* texture) {
    return Data2d(texture)->m_failed != 0;
}

// Two different handles compare equal when they share one data object; the pixels are not
// compared.
bool GrTextureSameData(const CIGrTexture* a, const CIGrTexture* b) {
    return Data2d(a) == Data2d(b);
}

// The buffer stays owned by the data. Null means there are no CPU pixels, as with a device
// texture.
ImgBits GrTex2dGetBits(const CIGrTexture* texture) {
    return Data2d(texture)->m_bits;
}

uint32_t GrTex2dGetLevels(const CIGrTexture* texture) {
    return Data2d(texture)->m_levels;
}

// The handle stays valid through the resize. A failure is logged by Resize and shows to callers as
// a texture that is not ready.
void GrTex2dResizeTarget(CIGrTexture* texture, Coord2u dims, uint32_t format, uint32_t category) {
    CIGrTexture2dData* data = Data2d(texture);
    ASSERTMSG(data->GetFlags() & DDI_TEXTURE_RENDER_TARGET, "data->GetFlags() & DDI_TEXTURE_RENDER_TARGET");
    data->Resize(dims, format, category);
}

// Copies a source rectangle, starting at source level levelOffset, into destination level 0 and on
// down both chains. The far corner is exclusive and may be UINT32_MAX to mean the whole source. A
// failure at a lower level leaves the levels above it copied.
void GrTex2dBlitDevice(CIGrTexture* dest, CIGrTexture* source, Coord2u destPos, uint32_t x0, uint32_t y0,
                       uint32_t x1, uint32_t y1, uint32_t levelOffset, uint32_t flags) {
    CIGrTexture2dData* dst = Data2d(dest);
    CIGrTexture2dData* src = Data2d(source);
    ASSERTMSG(dst->m_deviceTexture && !dst->m_bits && dst->m_ready, "IsDeviceTexture() && !m_bits && m_ready");
    // A file-backed source may not be loaded yet, so it is loaded before its size is read.
    if (!src->IsReady() && src->m_file)
        GrTex2dForceLoad(source);
    ASSERTMSG(src->m_deviceTexture && src->IsReady(), "src.IsDeviceTexture() && src.IsReady()");
    ASSERTMSG(levelOffset < src->m_levels, "levelOffset >= 0 && (unsigned)levelOffset < src.m_levels");
    if (!dst->m_deviceTexture || !src->m_deviceTexture || levelOffset >= src->m_levels || !s_device || src == dst)
        return;
    // Coordinates refer to the offset level: a source 256 wide with levelOffset 2 is treated as 64
    // wide. The minimum of 1 covers narrow textures whose short side has already shrunk to
    // nothing.
    const Coord2u sourceDims(std::max(src->m_dims.x >> levelOffset, 1u), std::max(src->m_dims.y >> levelOffset, 1u));
    destPos = Coord2u(std::min(destPos.x, dst->m_dims.x), std::min(destPos.y, dst->m_dims.y));
    x1 = std::min(x1, sourceDims.x);
    y1 = std::min(y1, sourceDims.y);
    // Clips to the room left in the destination: at 48 of 64, a rectangle from 0 to 256 is cut to
    // 0 to 16. The test also keeps the sum from wrapping, since x0 is then known to lie inside the
    // source.
    if (x0 < x1)
        x1 = std::min(x1, x0 + (dst->m_dims.x - destPos.x));
    if (y0 < y1)
        y1 = std::min(y1, y0 + (dst->m_dims.y - destPos.y));
    if (x0 >= x1 || y0 >= y1) {
        LogPrintf(LOG_ERROR, "BlitDeviceTexture(): Rectangle entirely outside bounds");
        return;
    }
    const Coord2u dstBlock = ImgFmtGetBlockDims(dst->m_format), srcBlock = ImgFmtGetBlockDims(src->m_format);
    // Sizes are per block: 4 bits per pixel in 4x4 blocks gives 8 bytes, and 32 bits in 1x1 blocks
    // gives 4.
    const uint32_t dstBlockBytes = ImgFmtGetBitCount(dst->m_format) * dstBlock.x * dstBlock.y / 8;
    const uint32_t srcBlockBytes = ImgFmtGetBitCount(src->m_format) * srcBlock.x * srcBlock.y / 8;
    for (uint32_t level = 0; level < dst->m_levels && level + levelOffset < src->m_levels; ++level) {
        const uint32_t w = x1 - x0, h = y1 - y0;
        // Smaller levels stop where the rectangle no longer covers whole
        // blocks or pixels.
        if (!w || !h || x0 % srcBlock.x || y0 % srcBlock.y || destPos.x % dstBlock.x || destPos.y % dstBlock.y)
            break;
        uint32_t dstPitch = 0, srcPitch = 0;
        // The source is locked only if the destination lock succeeded, and each is unlocked only
        // if it was locked.
        uint8_t* to = static_cast<uint8_t*>(s_device->LockLevel(dst->m_deviceTexture, level, &dstPitch));
        const uint8_t* from =
            to ? static_cast<const uint8_t*>(s_device->LockLevel(src->m_deviceTexture, level + levelOffset, &srcPitch))
               : nullptr;
        bool copied = false;
        if (from) {
            // Offsets count whole blocks, which the check above guarantees. With 4x4 blocks of 8
            // bytes, position (8, 4) is one row pitch plus 16 bytes.
            uint8_t* destLevel =
                to + (destPos.y / dstBlock.y) * dstPitch + (destPos.x / dstBlock.x) * dstBlockBytes;
            const uint8_t* sourceLevel = from + (y0 / srcBlock.y) * srcPitch + (x0 / srcBlock.x) * srcBlockBytes;
            uint32_t passes = 0;
            copied = ImgBltLevels(&destLevel, dst->m_format, &dstPitch, &sourceLevel, src->m_format, &srcPitch,
                                  Coord2u(w, h), 1, flags, &passes);
            GR_WARN_IF_INDIRECT_BLIT(passes, u"BlitDeviceTexture()", dst->m_format, src->m_format, 0);
            s_device->UnlockLevel(src->m_deviceTexture, level + levelOffset);
        }
        if (to)
            s_device->UnlockLevel(dst->m_deviceTexture, level);
        if (!copied) {
            LogPrintf(LOG_ERROR, "BlitDeviceTexture(): level %u could not be copied from format %u to format %u",
                      level, src->m_format, dst->m_format);
            return;
        }
        // Each level halves the position and rectangle. A span of 8 to 24 becomes 4 to 12, then 2
        // to 6, where a format with 4-pixel blocks stops because 2 is not on a block edge.
        destPos = Coord2u(destPos.x / 2, destPos.y / 2);
        x0 /= 2;
        y0 /= 2;
        x1 /= 2;
        y1 /= 2;
    }
}

// Flips the CPU pixels in place. It expects ready data and does not load it, unlike
// GrTextureAdjustColors.
bool GrTex2dFlip(CIGrTexture* texture, uint32_t flags) {
    CIGrTexture2dData* data = Data2d(texture);
    ASSERTMSG(data->GetFlags() & GR_TEXTURE_CPU_ONLY, "texData->GetFlags() & GR_TEXTURE_CPU_ONLY");
    ASSERTMSG(data->IsReady(), "texData->IsReady()");
    if (!data->m_bits)
        return false;
    return GrImageFlip(data->m_bits, data->m_format, data->m_dims, data->m_levels, flags);
}

// Changes the CPU pixels in place, so other handles on the same data see the result too. Data that
// is not ready is loaded first.
bool GrTextureAdjustColors(CIGrTexture* texture, float brightness, float contrast, float hue, float saturation,
                           float value) {
    CIGrTexture2dData* data = Data2d(texture);
    ASSERTMSG(data->GetFlags() & GR_TEXTURE_CPU_ONLY, "data.GetFlags() & GR_TEXTURE_CPU_ONLY");
    if (!data->IsReady())
        GrTex2dForceLoad(texture);
    ASSERTMSG(data->IsReady(), "data.IsReady()");
    if (!data->m_bits)
        return false;
    return GrImageAdjustColors(data->m_bits, data->m_format, data->m_dims, data->m_levels, brightness, contrast, hue,
                               saturation, value);
}

// The source must hold CPU pixels and the destination a device texture. Failure is only logged, so
// the caller gets no result to test.
void GrTex2dCopy(CIGrTexture* dest, const CIGrTexture* source) {
    ASSERTMSG(dest && IGrTextureGetType(*dest) == DDI_TEXTURE_2D, "dst && IGrTextureGetType(*dst) == DDI_TEXTURE_2D");
    ASSERTMSG(source && IGrTextureGetType(*source) == DDI_TEXTURE_2D,
              "src && IGrTextureGetType(*src) == DDI_TEXTURE_2D");
    CIGrTexture2dData* data = Data2d(dest);
    if (!data->BltCpuToDevice(Data2d(source)))
        LogPrintf(LOG_ERROR, "GrTex2dCopy(): the %ux%u texture of format %u was not copied to the device",
                  data->m_dims.x, data->m_dims.y, data->m_format);
}

// Copies the top level into a new texture of one level, which need not use the same storage as the
// source. Null means that the copy could not be created; a copying step that fails is logged where
// it happens, and the handle is still returned.
CIGrTexture* GrTextureDuplicate(CIGrTexture* texture, uint32_t flags, uint32_t category) {
    ASSERTMSG(texture, "texturePtr");
    if (!texture)
        return nullptr;
    CIGrTexture2dData* source = Data2d(texture);
    if (!source->IsReady())
        GrTex2dForceLoad(texture);
    // Read after the forced load, because SetData replaces size and format.
    const Coord2u dims = source->m_dims;
    const uint32_t format = source->m_format;
    const bool toCpu = (flags & (GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE)) != 0;
    CIGrTexture* copy = toCpu ? GrTex2dCreateCpu(format, dims, 1, flags | GR_TEXTURE_FORCE_MIP_LEVELS | GR_TEXTURE_PRESIZED,
                                                 category, 2)
                              : GrTex2dCreate(format, dims, 1, flags | GR_TEXTURE_FORCE_MIP_LEVELS, category);
    if (!copy)
        return nullptr;
    CIGrTexture2dData* dest = Data2d(copy);
    // Four routes follow from where the pixels are and where they should go: memory to memory,
    // upload, read back, and device to device.
    const bool fromCpu = source->m_bits && !source->m_deviceTexture;
    if (fromCpu && toCpu) {
        // The top level as it is: both sides have the same format and size.
        if (dest->m_bits)
            std::memcpy(dest->m_bits[0], source->m_bits[0], ImgCalcFmtLevelSize(format, dims, 0));
    } else if (fromCpu) {
        GrTex2dCopy(copy, texture);
    } else if (toCpu) {
        GrTex2dCopyToCpu(copy, texture, 1);
    } else {
        GrTex2dBlitDevice(copy, texture, Coord2u(0, 0), 0, 0, UINT32_MAX, UINT32_MAX, 0, 0);
    }
    return copy;
}

void GrTex2dCopyToCpu(CIGrTexture* dest, const CIGrTexture* source, uint32_t flag) {
    ASSERTMSG(dest && IGrTextureGetType(*dest) == DDI_TEXTURE_2D, "dst && IGrTextureGetType(*dst) == DDI_TEXTURE_2D");
    ASSERTMSG(source && IGrTextureGetType(*source) == DDI_TEXTURE_2D,
              "src && IGrTextureGetType(*src) == DDI_TEXTURE_2D");
    CIGrTexture2dData* data = Data2d(dest);
    if (!data->CopyDeviceToCpu(Data2d(source), flag))
        LogPrintf(LOG_ERROR, "GrTex2dCopyToCpu(): the %ux%u texture of format %u was not read from the device",
                  data->m_dims.x, data->m_dims.y, data->m_format);
}

// Writes part of a CPU image into level 0 of a single-level device texture. bits describe the
// whole image of sourceDims, from which the rectangle is cut. An empty rectangle or a position
// outside the texture returns false without a log line.
bool GrTex2dUpdateRect(CIGrTexture* dest, const ImgBits bits, uint32_t format, Coord2u sourceDims, Coord2u destPos,
                       uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    ASSERTMSG(dest && IGrTextureGetType(*dest) == DDI_TEXTURE_2D,
              "destPtr && IGrTextureGetType(*destPtr) == DDI_TEXTURE_2D");
    CIGrTexture2dData* data = Data2d(dest);
    ASSERTMSG(data->m_deviceTexture && data->m_ready, "IsDeviceTexture() && m_ready");
    ASSERTMSG(data->m_levels == 1, "m_levels == 1");
    if (!bits || !bits[0] || format >= GR_FORMATS || !data->m_deviceTexture || !s_device)
        return false;
    x1 = std::min(x1, sourceDims.x);
    y1 = std::min(y1, sourceDims.y);
    if (destPos.x >= data->m_dims.x || destPos.y >= data->m_dims.y || x0 >= x1 || y0 >= y1)
        return false;
    // Trims the size to the destination: 16 columns placed at 60 in a texture 64 wide leave 4. The
    // check above ensures that neither subtraction wraps.
    const Coord2u size(std::min(x1 - x0, data->m_dims.x - destPos.x), std::min(y1 - y0, data->m_dims.y - destPos.y));
    const Coord2u block = ImgFmtGetBlockDims(format);
    // A block cannot be split, so the source corner has to lie on a block edge; 6 fails with
    // blocks of 4, while 8 passes.
    if (x0 % block.x || y0 % block.y) {
        LogPrintf(LOG_ERROR, "GrTex2dUpdateRect(): source rectangle not on whole blocks of format %u", format);
        return false;
    }
    // The pitch comes from the full image width, not from the rectangle, because rows are stepped
    // through in the whole image. The 64-bit cast below keeps the row offset from overflowing in
    // large images.
    const uint32_t pitch = ImgCalcFmtPitch(format, sourceDims.x, 0);
    const uint32_t blockBytes = ImgFmtGetBitCount(format) * block.x * block.y / 8;
    const uint8_t* source = bits[0] + static_cast<uint64_t>(y0 / block.y) * pitch + (x0 / block.x) * blockBytes;
    if (!s_device->WriteRect(data->m_deviceTexture, 0, destPos, size, format, source, pitch)) {
        LogPrintf(LOG_ERROR, "GrTex2dUpdateRect(): the device refused %ux%u pixels of format %u at %u,%u", size.x,
                  size.y, format, destPos.x, destPos.y);
        return false;
    }
    return true;
}

// Applies the cursor at once if its data is ready, otherwise remembers it for SetData. Only one
// request is remembered, so a newer one replaces it. Null withdraws the request and gives the
// device no image, with GR_FORMATS standing for no format.
void GrTex2dSetCursor(CIGrTexture* texture, int32_t hotspotX, int32_t hotspotY) {
    if (!texture) {
        s_pendingCursor = {};
        if (s_device) {
            s_device->SetCursor(nullptr, GR_FORMATS, 0, 0);
            s_device->SetCursorHotspot(0, 0);
        }
        return;
    }
    CIGrTexture2dData* data = Data2d(texture);
    if (data->IsReady()) {
        data->ApplyCursor(hotspotX, hotspotY);
        // An older request still waiting must not replace this cursor when its image arrives.
        s_pendingCursor = {};
    } else {
        s_pendingCursor = {data, hotspotX, hotspotY};
    }
}

uint32_t GrTex2dGetCount() {
    return s_textureCount;
}
