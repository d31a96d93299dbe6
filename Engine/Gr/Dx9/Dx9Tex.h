#pragma once
// Device texture formats: the device format of each image format, which of
// them the adapter takes as textures, render targets, vertex textures and
// depth textures, the fallback order when a format is not taken, texture
// byte sizes, the built-in checker texels, the texture slots' samplers and
// the order in which default-pool textures come back after a reset.

#include "Core/Basics/Types.h"
#include "Engine/Gr/Img/ImgBlt.h"

struct Dx9Context;
class IGrTexDevice;

constexpr uint32_t DDI_TEXTURE_2D = 0;
constexpr uint32_t DDI_TEXTURE_3D = 1;
constexpr uint32_t DDI_TEXTURE_CUBE = 2;

constexpr uint32_t DDI_TEXTURE_AUTOGEN_MIPMAPS = 0x1;
constexpr uint32_t DDI_TEXTURE_BACKBUFFER_SIZE = 0x400;
constexpr uint32_t DDI_TEXTURE_VERTEX = 0x1000;
constexpr uint32_t DDI_TEXTURE_DEPTH = 0x10000;
constexpr uint32_t DDI_TEXTURE_LOCKED = 0x20000;
constexpr uint32_t DDI_TEXTURE_MULTISAMPLE = 0x40000;
constexpr uint32_t DDI_TEXTURE_RENDER_TARGET = 0x80000;
constexpr uint32_t DDI_TEXTURE_BUILTIN = 0x200000;
constexpr uint32_t DDI_TEXTURE_BORROWED = 0x400000;

constexpr uint32_t DX9_TEX_NO_FORMAT = 32;

// One bit per image format.
struct Dx9TexFormats {
    uint32_t textures;
    uint32_t renderTargets;
    uint32_t vertexTextures;
    uint32_t depthTextures;
    // The device format of image format 30 ("D24"), FORMAT_UNKNOWN when
    // the adapter has no depth texture.
    uint32_t depthTexture;
};

// The device format of an image format (FORMAT_UNKNOWN for none); image
// format 30 takes the one detection found.
uint32_t Dx9TexDeviceFormat(const Dx9TexFormats& formats, uint32_t imageFormat);
// Bits per pixel of a device format, for the frame's surface statistics.
uint32_t Dx9FormatBits(uint32_t deviceFormat);
// Fills the sets and the texture capability bits of devCaps from the
// adapter's answers (for the display format and the device's depth
// format); false without an adapter object.
bool Dx9TexDetectFormats(Dx9Context* context, uint32_t displayFormat, uint32_t depthFormat, Dx9TexFormats* formats);
// The n-th format to try for f (n = 0 is f), DX9_TEX_NO_FORMAT past the end.
uint32_t Dx9TexFallbackFormat(uint32_t n, uint32_t f);
// The first format of f's fallback order in the set that applies (render
// targets, vertex textures with DDI_TEXTURE_VERTEX, else textures).
uint32_t Dx9TexChooseFormat(const Dx9TexFormats& formats, uint32_t f, uint32_t flags);
// Bytes of every level: width x height (x depth for a volume, x 6 for a
// cube) x bits / 8, small levels and blocks not rounded up.
uint64_t Dx9TexByteSize(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t type,
                        uint32_t bitsPerPixel);
// The 4 x 4 ARGB 4444 texels of built-in checker 0 (red and green: a
// format without device format), 1 (green and blue: a failed creation) or
// 2 (magenta and white).
void Dx9TexCheckerTexels(uint32_t index, uint16_t texels[16]);
// The samplers of the global texture slots: pixel slots 0 to 6, vertex
// slots 0 and 1.
constexpr uint32_t DX9_PIXEL_SLOT_SAMPLERS[7] = {14, 13, 11, 12, 14, 15, 10};
constexpr uint32_t DX9_VERTEX_SLOT_SAMPLERS[2] = {3, 2};

// A texture waiting to be made again after a reset.
struct Dx9TexRestoreEntry {
    uint32_t flags;
    uint64_t byteSize;
    void* record;
};
// Depth textures first, then render targets, then the rest; larger byte
// sizes first within each.
void Dx9TexSortForRestore(Dx9TexRestoreEntry* entries, uint32_t count);

//============================================================================
// Device texture records
//============================================================================

namespace rd9 {
class ISurface;
class ITexture;
struct LockedBox;
}
struct Dx9Texture;

// A record with its device texture. A format without device format, or a
// creation that fails (render targets and depth textures after evicting
// what the device manages and the buffers), borrows a checker texture.
// Render targets and depth textures live in the default pool, the rest in
// the managed pool.
Dx9Texture* Dx9TextureCreate(Dx9Context* context, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                             uint32_t format, uint32_t type, uint32_t flags, uint32_t category, int32_t arena);
// Nothing for a built-in record.
void Dx9TextureFree(Dx9Texture* texture);
void Dx9TextureSetOwner(Dx9Texture* texture, void* owner, uint32_t ownerId);
void Dx9TextureGetSize(const Dx9Texture* texture, uint32_t* width, uint32_t* height);

struct Dx9TextureInfo {
    uint32_t flags;
    uint32_t format;  // DX9_TEX_NO_FORMAT: none
    uint32_t levels;
    uint32_t pool;
    uint64_t byteSize;
    rd9::ITexture* device;
    // A multisampled render target's surface in place of a texture.
    rd9::ISurface* multisampled;
    uint32_t type;
};
Dx9TextureInfo Dx9TextureGetInfo(const Dx9Texture* texture);

// Default-pool records drop their device textures before a reset; after a
// creation or reset the formats are detected again, the records without
// device texture are made again (depth textures, then render targets, then
// the rest, larger first) and the built-in checkers made when missing.
void Dx9TexReleaseDefaultPool(Dx9Context* context);
void Dx9TexRestore(Dx9Context* context);
// At the context's full release: every device texture and the built-ins go.
void Dx9TexDestroyAll(Dx9Context* context);
const Dx9TexFormats* Dx9TexGetFormats(const Dx9Context* context);
Dx9Texture* Dx9TexGetBuiltin(const Dx9Context* context, uint32_t index);

// Result of a level-0 surface that a record does not have.
constexpr uint32_t DX9_TEX_RESULT_NO_SURFACE = 8;
// Level 0 of a 2-D record as a surface (one reference), or the
// multisampled surface that stands in for its texture. forReading gives a
// render target or depth texture's staging copy in system memory, filled
// from the device (lockable): 2 when the device is lost, 3 when it failed
// internally (the caller requests a reset), 7 when the copy is not
// available, DX9_TEX_RESULT_NO_SURFACE without a surface.
uint32_t Dx9TexGetSurface(Dx9Texture* texture, bool forReading, rd9::ISurface** surface);
// Binds to a sampler (rd9 numbering); the first bind in a frame counts the
// bytes in the frame's texture bytes. A record still locked is not bound.
void Dx9TexBind(Dx9Texture* texture, uint32_t sampler);
// The global slots: pixel slots 0 to 6, vertex slots 0 and 1 (null clears).
void Dx9TexBindSlot(Dx9Context* context, bool vertex, uint32_t slot, Dx9Texture* texture);
// A pixel sampler set behind the sampler cache: the next set binds it again.
void Dx9TexForgetSampler(Dx9Context* context, uint32_t sampler);
// The samplers of a draw: those now beyond the counts or null are cleared,
// changed ones bound.
void Dx9TexSetSamplers(Dx9Context* context, Dx9Texture* const* pixel, uint32_t pixelCount,
                       Dx9Texture* const* vertex, uint32_t vertexCount);
// A level of a managed record (face for cubes): its bytes, pitches and
// image format; false when it cannot be locked.
bool Dx9TexLock(Dx9Texture* texture, uint32_t face, uint32_t level, rd9::LockedBox* locked, uint32_t* format);
void Dx9TexUnlock(Dx9Texture* texture, uint32_t face, uint32_t level);
// Fills every level of a volume record from slices[level][slice] of an
// image format (rows of the format's pitch), converting to the record's
// format; a missing slice (null) takes black. False when a level cannot be
// locked or converted.
bool Dx9TexUploadVolume(Dx9Texture* texture, uint32_t imageFormat, const uint8_t* const* const* slices);
// Fills destRect (pixels of firstLevel) of that level and of every smaller
// one, the rectangle halved at each level, from sourceRect of an image in
// sourceFormat with sourcePitch bytes a row (pointing at its first row):
// converted, and scaled where the rectangles differ in size. Block formats
// take rectangles on block edges. False when a rectangle does not fit, a
// level cannot be locked or the formats cannot be converted.
bool Dx9TexUploadRegion(Dx9Texture* texture, uint32_t firstLevel, const Rect2u& destRect, uint32_t sourceFormat,
                        const uint8_t* source, uint32_t sourcePitch, const Rect2u& sourceRect);

// The object layer's texture device over the active context's records
// (start-up makes it the active one).
IGrTexDevice* Dx9GetTexDevice();
