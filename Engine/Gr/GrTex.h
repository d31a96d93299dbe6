#pragma once
// Texture handles and texture data. A handle (CIGrTexture) is small and
// reference counted and points at its data, which several handles may share;
// each handle is one owner of the data. The data holds the pixels in main
// memory (image memory, Img/ImgMem.h), on the device, or both, and is an id
// object of kind DDI_ID_TEXTURE.
//
// The device textures come from the texture device (IGrTexDevice); without
// one, creating a device texture fails, is logged and leaves the data
// unready.

#include "Core/Basics/Types.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/Img/ImgMem.h"

// Creation flags; the data keeps a derived word (ConvertTo2dDataFlags). The
// device's own bits (DDI_TEXTURE_BACKBUFFER_SIZE, _VERTEX, _DEPTH,
// _MULTISAMPLE, _RENDER_TARGET) and the texture kinds are the device's.
constexpr uint32_t GR_TEXTURE_AUTOGEN_MIPMAPS = 0x1;
constexpr uint32_t GR_TEXTURE_BLIT_SOURCE = 0x2;
constexpr uint32_t GR_TEXTURE_CPU_ONLY = 0x4;
constexpr uint32_t GR_TEXTURE_CURSOR = 0x8;
constexpr uint32_t GR_TEXTURE_IGNORE_LOD = 0x20;
constexpr uint32_t GR_TEXTURE_DISABLE_MIP_MAPPING = 0x40;
constexpr uint32_t GR_TEXTURE_FORCE_MIP_LEVELS = 0x100;
constexpr uint32_t GR_TEXTURE_LOW_RESOLUTION = 0x200;
constexpr uint32_t GR_TEXTURE_TRANSFER_OWNERSHIP = 0x800;
constexpr uint32_t GR_TEXTURE_SUPPORT_LOD = 0x2000;
constexpr uint32_t GR_TEXTURE_PRESIZED = 0x8000;

// Memory categories of the creation variants without one.
constexpr uint32_t GR_TEX2D_CATEGORY = 68;
constexpr uint32_t GR_TEXTURE_CATEGORY = 46;
constexpr uint32_t GR_CURSOR_SIZE = 32;

// The data flags: the creation flags without GR_TEXTURE_TRANSFER_OWNERSHIP;
// depth, render targets and cursors get one level; one level is never
// reduced by the level of detail.
constexpr uint32_t ConvertTo2dDataFlags(uint32_t flags) {
    flags &= ~GR_TEXTURE_TRANSFER_OWNERSHIP;
    if (flags & (DDI_TEXTURE_DEPTH | DDI_TEXTURE_RENDER_TARGET | GR_TEXTURE_CURSOR))
        flags |= GR_TEXTURE_DISABLE_MIP_MAPPING;
    if (flags & GR_TEXTURE_DISABLE_MIP_MAPPING)
        flags |= GR_TEXTURE_IGNORE_LOD;
    return flags;
}

// File textures: the key flags of a request (requests with equal names and
// key flags share their data) and the load flags of its file record.
constexpr uint32_t GR_TEX_KEY_FULL_RES = 0x01;
constexpr uint32_t GR_TEX_KEY_LOW_RES = 0x02;
constexpr uint32_t GR_TEX_KEY_GEN_MIPS = 0x04;
constexpr uint32_t GR_TEX_KEY_CURSOR = 0x08;
constexpr uint32_t GR_TEX_KEY_IGNORE_LOD = 0x10;
constexpr uint32_t GR_TEX_KEY_ONE_LEVEL = 0x20;
constexpr uint32_t GrTex2dKeyFlags(uint32_t flags) {
    uint32_t key = (flags & GR_TEXTURE_LOW_RESOLUTION) ? GR_TEX_KEY_LOW_RES : GR_TEX_KEY_FULL_RES;
    if (flags & GR_TEXTURE_DISABLE_MIP_MAPPING)
        key |= GR_TEX_KEY_ONE_LEVEL;
    else if (!(flags & GR_TEXTURE_FORCE_MIP_LEVELS))
        key |= GR_TEX_KEY_GEN_MIPS;
    if (flags & GR_TEXTURE_CURSOR)
        key |= GR_TEX_KEY_CURSOR;
    if (flags & GR_TEXTURE_IGNORE_LOD)
        key |= GR_TEX_KEY_IGNORE_LOD;
    return key;
}
constexpr uint32_t GR_TEX_LOAD_FILE = 0x40;
constexpr uint32_t GR_TEX_LOAD_LOW_RES_AFTER = 0x80;
constexpr uint32_t GR_TEX_LOAD_DROP_TOP = 0x100;
constexpr uint32_t GrTex2dLoadFlags(uint32_t flags) {
    return GR_TEX_LOAD_FILE | ((flags & GR_TEXTURE_LOW_RESOLUTION) ? GR_TEX_LOAD_DROP_TOP : 0);
}
// From this level of detail on, file textures are not read: each becomes one
// 4 x 4 DXT1 block of grey.
constexpr uint32_t GR_TEX_LOD_PLACEHOLDER = 10;
constexpr uint8_t GR_TEX_PLACEHOLDER_DXT1[8] = {0x10, 0x84, 0xEF, 0x7B, 0xFF, 0xFF, 0xFF, 0xFF};

class CIGrTexture;
class CIGrTexture2dData;

using GrTextureReleaseFn = void (*)(CIGrTexture* texture, uint32_t argument);
using GrTextureLockFn = uint32_t (*)(uint32_t argument);

// The device side of the object layer's textures.
class IGrTexDevice {
public:
    virtual ~IGrTexDevice() = default;
    // A 2-D texture; levelsInOut becomes the count the device chose. Null
    // on failure.
    virtual void* CreateTexture(uint32_t width, uint32_t height, uint32_t* levelsInOut, uint32_t format,
                                uint32_t flags, uint32_t category, uint32_t arena) = 0;
    virtual void FreeTexture(void* texture) = 0;
    virtual void SetOwner(void* texture, void* owner, uint32_t id) = 0;
    // Writes one whole level of an image format (rows of its pitch); false
    // on failure, and when the texture has another format.
    virtual bool WriteLevel(void* texture, uint32_t level, uint32_t format, const uint8_t* bits) = 0;
    // A cube texture of that edge; levelsInOut as for CreateTexture.
    virtual void* CreateCubeTexture(uint32_t edge, uint32_t* levelsInOut, uint32_t format, uint32_t flags,
                                    uint32_t category, uint32_t arena) = 0;
    // Writes one whole level of one face (0 to 5) of a cube texture.
    virtual bool WriteCubeLevel(void* texture, uint32_t face, uint32_t level, uint32_t format,
                                const uint8_t* bits) = 0;
    // Writes size pixels of a source image (its first pixel at source, rows
    // sourcePitch bytes apart, of sourceFormat) at destPos of a level,
    // converting the format. Block formats need positions and sizes on
    // whole blocks (a size may end at the level's edge). False when refused.
    virtual bool WriteRect(void* texture, uint32_t level, Coord2u destPos, Coord2u size, uint32_t sourceFormat,
                           const uint8_t* source, uint32_t sourcePitch) = 0;
    // The bytes of a level of a texture the device keeps a copy of, and its
    // row pitch; null when it cannot be locked.
    virtual void* LockLevel(void* texture, uint32_t level, uint32_t* pitch) = 0;
    virtual void UnlockLevel(void* texture, uint32_t level) = 0;
    // Copies one whole level of a 2-D device texture into memory of the
    // image format (rows of its pitch); render targets and depth textures
    // are read back from the device. False when it cannot be read, and
    // when the texture has another format.
    virtual bool ReadLevel(void* texture, uint32_t level, uint32_t format, uint8_t* bits) = 0;
    // The image format, size and levels of a 2-D device texture; false for
    // one that is no 2-D texture of an image format.
    virtual bool DescribeTexture(void* texture, uint32_t* format, Coord2u* dims, uint32_t* levels) = 0;
    virtual void SetCursor(const void* pixels, uint32_t format, uint32_t width, uint32_t height) = 0;
    virtual void SetCursorHotspot(int32_t x, int32_t y) = 0;
};
// The active texture device; null clears it.
void GrTexSetDevice(IGrTexDevice* device);
IGrTexDevice* GrTexGetDevice();


// The data behind handles.
class CIGrTextureData : public CIGrIdObject {
public:
    CIGrTextureData();
    ~CIGrTextureData() override;

    virtual void AddOwner(CIGrTexture* texture, bool readOnly);
    virtual void RemoveOwner(CIGrTexture* texture);
    virtual void GetDims(uint32_t* width, uint32_t* height, uint32_t* depth) const = 0;
    virtual uint32_t GetFileName(wchar* buffer, uint32_t chars) const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual uint32_t GetFormat() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual bool IsReady() const = 0;
    virtual void* GetDeviceTexture() const = 0;
    // The top level's pixels and row pitch, keeping the callback for
    // RunLockCallback; null (and no callback kept) when there are none.
    virtual void* Lock(uint32_t* pitch, GrTextureLockFn callback, uint32_t argument);
    // Runs and forgets the kept callback: its result, 0 without one.
    virtual uint32_t RunLockCallback();
    // Forgets the callback and lets the device texture's top level go.
    virtual void Unlock(uint32_t a, uint32_t b);
    // Writes the main-memory pixels, every level, to an image file of the
    // type the name's extension gives: 1 when written, 0 otherwise (and
    // always for data without main-memory pixels).
    virtual uint32_t SaveToFile(const wchar* name);

    uint32_t GetOwnerCount() const { return m_ownerCount; }
    CIGrTexture* GetReadOnlyTexture() const { return m_readOnlyTexture; }

protected:
    uint32_t m_ownerCount = 0;
    CIGrTexture* m_readOnlyTexture = nullptr;
    GrTextureLockFn m_lockCallback = nullptr;
    uint32_t m_lockArgument = 0;
};

class CIGrTexture : public CRefObject {
public:
    explicit CIGrTexture(CIGrTextureData* data) : m_data(data) {}
    // Calls the release callback, then leaves the data.
    ~CIGrTexture() override;

    CIGrTextureData* m_data;
    GrTextureReleaseFn m_releaseCallback = nullptr;
    uint32_t m_callbackArg = 0;
};

// A new handle owning data (no reference for the caller yet).
CIGrTexture* GrTextureNewHandle(CIGrTextureData* data, bool readOnly);
bool GrTextureIsLoaded(const CIGrTexture* texture);
// 1 and the size when ready; 0 and 0 x 0 otherwise.
int GrTextureGetDims(const CIGrTexture* texture, uint32_t* width, uint32_t* height);
void GrTextureSetReleaseCallback(CIGrTexture* texture, GrTextureReleaseFn callback, uint32_t argument);
// The data's Lock, Unlock and RunLockCallback (the last by the data's id;
// the id must be a live texture).
void* GrTextureLock(CIGrTexture* texture, uint32_t* pitch, GrTextureLockFn callback, uint32_t argument);
void GrTextureUnlock(CIGrTexture* texture, uint32_t a, uint32_t b);
uint32_t GrTextureIdRunLockCallback(uint32_t id);
uint32_t IGrTextureGetType(const CIGrTexture& texture);

// 2-D textures. Each creation returns a handle with one reference for the
// caller, or null when refused (logged).
CIGrTexture* GrTex2dCreate(uint32_t format, Coord2u dims, uint32_t levels, uint32_t flags,
                           uint32_t category = GR_TEX2D_CATEGORY);
CIGrTexture* GrTex2dCreateCpu(uint32_t format, Coord2u dims, uint32_t levels, uint32_t flags, uint32_t category,
                              uint32_t arena = 2);
struct GrTextureCreateParams {
    Coord2u dims;
    uint32_t levels;
    uint32_t flags;
    uint32_t category = GR_TEXTURE_CATEGORY;
    uint32_t arena = 2;
};
// A texture from the caller's image block; with GR_TEXTURE_TRANSFER_OWNERSHIP
// the block is the texture's (adopted, or copied and freed).
CIGrTexture* GrTextureCreate(ImgBits bits, uint32_t format, const GrTextureCreateParams& params);
// As GrTextureCreate with a memory arena; bits may be null (an empty
// texture), levels must not be 0, and dims under 4 x 4 need
// GR_TEXTURE_DISABLE_MIP_MAPPING.
CIGrTexture* IGrTextureCreate(ImgBits bits, uint32_t format, const GrTextureCreateParams& params);
// Data around an existing device texture of the texture device (which the
// data then owns): format, size and levels are the device texture's; ready
// at once. Null (logged) for a device texture the device cannot describe.
CIGrTexture* GrTex2dCreateFromDevice(void* deviceTexture, uint32_t flags);
CIGrTexture* GrTex2dCreateDepth(uint32_t format, Coord2u dims, uint32_t category);
CIGrTexture* GrTex2dCreateTarget(Coord2u dims, uint32_t category, uint32_t format, uint32_t flags,
                                 uint32_t multisample);
CIGrTexture* GrTex2dCreateColorTarget(Coord2u dims, bool withAlpha);

void GrTex2dSetReady(CIGrTexture* texture, bool ready);
bool GrTex2dLoadFailed(const CIGrTexture* texture);
bool GrTextureSameData(const CIGrTexture* a, const CIGrTexture* b);
// The main-memory pixels of a 2-D texture; null when it has none.
ImgBits GrTex2dGetBits(const CIGrTexture* texture);
uint32_t GrTex2dGetLevels(const CIGrTexture* texture);
// Copies sourceRect (x0, y0 to x1, y1 exclusive, clamped to the image) of a
// main-memory image of sourceDims to destPos of a one-level device
// texture, converting the format; the part beyond the texture is cut off.
// False when nothing was written (logged unless the rectangle was empty).
bool GrTex2dUpdateRect(CIGrTexture* dest, const ImgBits bits, uint32_t format, Coord2u sourceDims, Coord2u destPos,
                       uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
// A render target made again at a new size and format (one level); when
// the device cannot make it, logged, the texture is left unready.
void GrTex2dResizeTarget(CIGrTexture* texture, Coord2u dims, uint32_t format, uint32_t category);
// The levels of a main-memory texture copied into a device texture of the
// same size and format (logged when the device refuses a level).
void GrTex2dCopy(CIGrTexture* dest, const CIGrTexture* source);
// The levels of a device texture read back into a main-memory texture of
// the same size and format (render targets and depth textures through the
// device's staging copy); logged when a level cannot be read. The flag is
// the device's; this device reads every level the same way.
void GrTex2dCopyToCpu(CIGrTexture* dest, const CIGrTexture* source, uint32_t flag);
// A new handle (one reference for the caller) with a copy of a 2-D
// texture's top level: in main memory when flags hold GR_TEXTURE_CPU_ONLY
// or GR_TEXTURE_BLIT_SOURCE, else on the device. A texture still loading is
// loaded at once.
CIGrTexture* GrTextureDuplicate(CIGrTexture* texture, uint32_t flags, uint32_t category);
// Copies sourceRect (x1 and y1 exclusive; UINT32_MAX reaches the edge) of
// the source's level levelOffset to destPos of the destination's level 0,
// then each smaller level likewise, halving positions and sizes, while both
// have levels; formats are converted. Both must be device textures; a
// source still loading from its file is loaded at once. Nothing happens
// for a rectangle outside the textures (logged).
void GrTex2dBlitDevice(CIGrTexture* dest, CIGrTexture* source, Coord2u destPos, uint32_t x0, uint32_t y0,
                       uint32_t x1, uint32_t y1, uint32_t levelOffset, uint32_t flags);
// Flips every level of a ready main-memory texture in place: bit 0 of
// flags left to right, bit 1 top to bottom. False (logged) for a format
// that cannot be flipped.
bool GrTex2dFlip(CIGrTexture* texture, uint32_t flags);
// Applies brightness, contrast, hue (radians), saturation and value to
// every level of a main-memory texture (loading it at once when it is still
// loading); neutral values are 0, 1, 0, 1, 1. False (logged) for a format
// without an adjuster.
bool GrTextureAdjustColors(CIGrTexture* texture, float brightness, float contrast, float hue, float saturation,
                           float value);
// The cursor image; a null texture clears it.
void GrTex2dSetCursor(CIGrTexture* texture, int32_t hotspotX, int32_t hotspotY);
// The live 2-D texture data.
uint32_t GrTex2dGetCount();

// Queued operations on main-memory (GR_TEXTURE_CPU_ONLY) textures. Each
// waits for its sources, keeps the destination unready while queued, and
// runs large work as jobs; a source that failed to load makes it a no-op.
struct GrTex2dBltArgs {
    CIGrTexture* source = nullptr;  // a blit source (GR_TEXTURE_BLIT_SOURCE)
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1 and y1 exclusive, clamped
    uint32_t flags = 0;
    bool wait = false;  // load the source now and blit inline
    uint32_t category = GR_TEX2D_CATEGORY;
};
void GrTex2dBlt(CIGrTexture* dest, Coord2u destPos, const GrTex2dBltArgs& args);
void GrTex2dBltAll(CIGrTexture* dest, CIGrTexture* source, bool wait, uint32_t category);
// A pass: its DXTA mask (none only for pass 0 with flag 0x40), its five
// colour-shift words (with flag 0x80) and its flags (the compositor's mode).
struct GrTex2dCompositePass {
    CIGrTexture* mask;
    const uint32_t* colorShift;
    uint32_t flags;
};
// Composites a DXT5 source through up to five passes into a DXT5
// destination.
void GrTex2dComposite(CIGrTexture* dest, Coord2u destPos, CIGrTexture* source, uint32_t x0, uint32_t y0,
                      uint32_t x1, uint32_t y1, uint32_t passCount, const GrTex2dCompositePass* passes,
                      uint32_t reserved, uint32_t category);
// Writes every level after the first from the one above it.
void GrTex2dGenerateMips(CIGrTexture* texture);
// Cancels every queued operation.
void GrTextureDiscardOperations();
// Textures with queued operations.
uint32_t GrTex2dGetQueuedCount();

// The level count a creation uses.
uint32_t GrTex2dCalcLevels(uint32_t format, Coord2u dims, uint32_t levels, uint32_t flags);
