#pragma once
// Cube textures: six square faces behind ordinary texture handles, always
// device textures, made from a cube image block (ImgMemAllocCube) or loaded
// from cube image files. A file request returns its handle at once; the
// per-frame cube pass (run by GrTextureUpdate) applies finished reads,
// decoding at most GR_TEX_CUBE_PASS_BYTES of file data per pass and each
// record at most once. A file that cannot be found, read or decoded, or
// whose faces are not squares of a power of two of at least 4, is logged
// and shows the cube error image, ready, with GrTexCubeLoadFailed true.

#include "Engine/Gr/GrTex.h"

constexpr uint32_t GR_TEX_CUBE_CATEGORY = 39;
constexpr uint32_t GR_TEX_CUBE_PASS_BYTES = 0x10000;
// Every face of the error image: one DXT1 block.
constexpr uint8_t GR_TEX_CUBE_ERROR_DXT1[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// A cube texture from a cube block of levels levels (a handle with one
// reference for the caller, read-only); with GR_TEXTURE_TRANSFER_OWNERSHIP
// the block is the texture's. Sides must be equal powers of two of at
// least 4. The data stays unready when the device cannot make it (logged).
CIGrTexture* GrTexCubeCreate(ImgBits* faces, uint32_t format, Coord2u dims, uint32_t levels, uint32_t flags,
                             uint32_t category = GR_TEX_CUBE_CATEGORY);
// New contents of the same format, size and levels; false (nothing
// changed) when they differ or the block is not a cube block of them.
bool GrTexCubeUpdate(CIGrTexture* texture, ImgBits* faces, uint32_t format, Coord2u dims, uint32_t levels);
// Requests for equal names (compared without case) and mip choice share one
// handle.
CIGrTexture* GrTexCubeCreateFromFile(const wchar* name, uint32_t flags, uint32_t category = GR_TEX_CUBE_CATEGORY);
bool GrTexCubeLoadFailed(const CIGrTexture* texture);
// The per-frame pass over the pending cube files.
void GrTexCubePass();
uint32_t GrTexCubeGetCount();
uint32_t GrTexCubeGetPendingCount();

// Decodes a cube image file held in memory into a cube block (category);
// 1 on success. Another kind of image fails without a message; a short or
// corrupt file logs an Error line.
uint32_t GrImageDecodeCube(uint32_t size, const void* data, ImgBits** facesOut, uint32_t* formatOut, Coord2u* dimsOut,
                           uint32_t* levelsOut, uint32_t category);
// Decodes a volume image file (uncompressed slices) held in memory into a
// block of one level chain per slice (category); 1 on success, with the
// slice count in depthOut. Like the cube decode, another kind of image
// fails without a message.
uint32_t GrImageDecodeVolume(uint32_t size, const void* data, ImgBits** slicesOut, uint32_t* formatOut,
                             Coord2u* dimsOut, uint32_t* depthOut, uint32_t* levelsOut, uint32_t category);
// Reads a whole cube image file through the asset layer, waiting for it
// (bounded), and decodes it (category 39); 0 with an Error line when it is
// not there, cannot be read or is corrupt.
uint32_t GrImageLoadCubeFile(const wchar* path, ImgBits** facesOut, uint32_t* formatOut, Coord2u* dimsOut,
                             uint32_t* levelsOut);
