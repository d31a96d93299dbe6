#pragma once
// Device texture formats: the device format of each image format, which of
// them the adapter takes as textures, render targets, vertex textures and
// depth textures, the fallback order when a format is not taken, texture
// byte sizes, the built-in checker texels, the texture slots' samplers and
// the order in which default-pool textures come back after a reset.

#include "Core/Basics/Types.h"

struct Dx9Context;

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
