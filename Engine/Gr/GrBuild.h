#pragma once
// Stock geometry and textures built from a few parameters: rectangles,
// boxes, spheres and cylinders as geosets or one-submodel models, solid-colour
// textures (white and transparent black cached), a noise texture, a
// checkerboard and the arrow pointer.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <vector>

class CIGrGeoset;
class CIGrMaterial;
class CIGrModel;
class CIGrTexture;

constexpr uint32_t GR_BUILD_FVF_TEX = 0x109;      // position, normal, (u, v)
constexpr uint32_t GR_BUILD_FVF_TANGENT = 0x169;  // position, normal, tangent, binormal, (u, v)
constexpr uint32_t GR_BUILD_COLOR_CATEGORY = 46;
constexpr uint32_t GR_BUILD_RECT_CATEGORY = 33;
constexpr uint32_t GR_BUILD_MATERIAL_CATEGORY = 39;
constexpr uint32_t GR_BUILD_NOISE_SEED = 1234567;

struct GrBuildVertex {
    Vec3 position;
    Vec3 normal;
    float u, v;
};
static_assert(sizeof(GrBuildVertex) == 32);

struct GrBuildTangentVertex {
    Vec3 position;
    Vec3 normal;
    Vec3 tangent;
    Vec3 binormal;
    float u, v;
};
static_assert(sizeof(GrBuildTangentVertex) == 56);

// The vertex and index data the geoset builders use.
void GrBuildRectData(const RectF& rect, uint32_t mode, float z, std::vector<GrBuildVertex>* vertices,
                     std::vector<uint16_t>* indices);
void GrBuildBoxData(const Vec3& minPoint, const Vec3& maxPoint, std::vector<GrBuildTangentVertex>* vertices,
                    std::vector<uint16_t>* indices);
void GrBuildSphereData(const Vec3& centre, uint32_t slices, float radius, uint32_t rings,
                       std::vector<GrBuildVertex>* vertices, std::vector<uint16_t>* indices);
void GrBuildCylinderData(float x, float y, float z0, float z1, float radius, uint32_t rings,
                         std::vector<GrBuildVertex>* vertices, std::vector<uint16_t>* indices);

CIGrGeoset* GrBuildRectGeoset(const RectF& rect, uint32_t mode, float z, uint32_t category);
// The rectangle model's buffers go under category 33, or the given one.
CIGrModel* GrBuildRectModel(const RectF& rect, uint32_t mode, float z, CIGrMaterial* material);
CIGrModel* GrBuildRectModelEx(const RectF& rect, uint32_t mode, float z, CIGrMaterial* material, uint32_t category);
CIGrGeoset* GrBuildBoxGeoset(const Vec3& minPoint, const Vec3& maxPoint);
CIGrModel* GrBuildBoxModel(const Vec3& minPoint, const Vec3& maxPoint, CIGrMaterial* material);
CIGrGeoset* GrBuildSphereGeoset(const Vec3& centre, uint32_t slices, float radius, uint32_t rings);
CIGrModel* GrBuildSphereModel(const Vec3& centre, uint32_t slices, float radius, uint32_t rings,
                              CIGrMaterial* material);
CIGrGeoset* GrBuildCylinderGeoset(float x, float y, float z0, float z1, float radius, uint32_t rings);
CIGrModel* GrBuildCylinderModel(float x, float y, float z0, float z1, float radius, uint32_t rings,
                                CIGrMaterial* material);

// One 4 x 4 block of a colour (bytes blue, green, red, alpha): DXT1 when the
// alpha is 0 or 255, else DXT5; the format id and the block's bytes (8 or 16).
uint32_t GrBuildSolidBlock(const uint8_t* colour, uint8_t* block, uint32_t* bytes);
// A 4 x 4 texture of three levels of one colour.
CIGrTexture* GrBuildSolidTexture(const uint8_t* colour, uint32_t textureFlags, uint32_t category);
CIGrTexture* GrBuildSolidTextureDefault(const uint8_t* colour, uint32_t textureFlags);
// As GrBuildSolidTexture; all-white and all-zero colours share one cached
// texture each (released by GrBuildReleaseCached).
CIGrTexture* GrBuildColorTexture(const uint8_t* colour, uint32_t textureFlags, uint32_t category);
CIGrTexture* GrBuildColorTextureDefault(const uint8_t* colour);
CIGrTexture* GrBuildColorTextureFlags(const uint8_t* colour, uint32_t textureFlags);
// A 4 x 4 cube texture of one colour on every face and level.
CIGrTexture* GrBuildSolidCubeTexture(const uint8_t* colour, uint32_t textureFlags);
// A material of one colour: the simple material when opaque, else the
// textured one (alpha-blended); one reference for the caller.
CIGrMaterial* GrBuildColorMaterialEx(const uint8_t* colour, uint32_t materialFlags, uint32_t textureFlags,
                                     uint32_t category);
CIGrMaterial* GrBuildColorMaterial(const uint8_t* colour, uint32_t materialFlags, uint32_t textureFlags);
CIGrMaterial* GrBuildColorMaterialDefault(const uint8_t* colour);
void GrBuildReleaseCached();

// A one-level image of random bytes from the fixed seed (ImgMemFree frees it).
uint8_t** GrBuildNoiseImage(uint32_t category, uint32_t format, uint32_t size);
CIGrTexture* GrBuildNoiseTexture(uint32_t size, uint32_t format);
// 512 x 512 ARGB 8888, squares of 16 pixels at every level of the chain.
uint8_t** GrBuildCheckerImage(uint32_t category, uint32_t* levelCount);
CIGrTexture* GrBuildCheckerTexture(uint32_t textureFlags, uint32_t category);
CIGrTexture* GrBuildCheckerTextureDefault();
// The 32 x 32 DXT1 arrow pointer's 64 blocks.
void GrBuildCursorBlocks(uint64_t blocks[64]);
CIGrTexture* GrBuildCursorTexture();
