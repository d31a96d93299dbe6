/*
 * Makes simple geometry and textures in code, without loading assets. For shapes, a Data function
 * fills vertex and index vectors, a Geoset function turns them into a geoset and a Model function
 * joins that with a material. Colours travel from four bytes to a compressed block, then to a
 * texture and on to a material. Two static slots share the white and black textures and keep a
 * reference to each until GrBuildReleaseCached runs. Noise, checker and cursor images are computed
 * or written out here as well.
 */
#include "Engine/Gr/GrBuild.h"

#include "Core/Basics/Rand.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexCube.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Each slot owns one reference of its own, apart from those handed to callers. Null means not
// built yet or released.
CIGrTexture* s_white = nullptr;
CIGrTexture* s_black = nullptr;

// The vertices are passed on as raw memory, so fvf must describe the layout of V. category has no
// effect when useDefault is set.
template <typename V>
CIGrGeoset* Geoset(const std::vector<V>& vertices, uint32_t fvf, const std::vector<uint16_t>& indices,
                   uint32_t category, bool useDefault) {
    const uint32_t vc = static_cast<uint32_t>(vertices.size()), ic = static_cast<uint32_t>(indices.size());
    return useDefault ? GrGeosetCreateDefault(vc, fvf, vertices.data(), ic, indices.data())
                      : GrGeosetCreate(vc, fvf, vertices.data(), ic, indices.data(), category);
}

// Takes over the caller's reference to the geoset and releases it whether or not the model was
// created, so the caller must not use the geoset afterwards. A null geoset gives a null model,
// which lets the Model functions pass a failed build straight through. The material's reference
// stays with the caller.
CIGrModel* ModelOf(CIGrGeoset* geoset, CIGrMaterial* material) {
    if (!geoset)
        return nullptr;
    CIGrIdObject* geometry = geoset;
    CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    geoset->Release();
    return model;
}

// Narrows each index to 16 bits, so a mesh may have at most 65536 vertices before indices wrap.
void Append(std::vector<uint16_t>* indices, std::initializer_list<uint32_t> list) {
    for (uint32_t i : list)
        indices->push_back(static_cast<uint16_t>(i));
}

}  // namespace

//============================================================================
// Geometry
//============================================================================

void GrBuildRectData(const RectF& r, uint32_t mode, float z, std::vector<GrBuildVertex>* vertices,
                     std::vector<uint16_t>* indices) {
    // In this set v runs against y, with y0 at v = 1. It is used for mode 1, and any other mode
    // gets the -1 to 1 set.
    static const float s_unit[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    static const float s_screen[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const float (*uv)[2] = mode == 1 ? s_unit : s_screen;
    // The corner order must match both coordinate tables above and the triangles below, which
    // share the edge between vertices 1 and 2.
    const float xy[4][2] = {{r.x0, r.y0}, {r.x0, r.y1}, {r.x1, r.y0}, {r.x1, r.y1}};
    vertices->clear();
    for (uint32_t i = 0; i < 4; ++i)
        vertices->push_back({{xy[i][0], xy[i][1], z}, {0, 0, -1}, uv[i][0], uv[i][1]});
    indices->clear();
    Append(indices, {0, 1, 2, 2, 1, 3});
}

void GrBuildBoxData(const Vec3& mn, const Vec3& mx, std::vector<GrBuildTangentVertex>* vertices,
                    std::vector<uint16_t>* indices) {
    // Equal bounds pass, so a box may be flat along an axis.
    ASSERTMSG(mx.x >= mn.x, "maxPoint.x >= minPoint.x");
    ASSERTMSG(mx.y >= mn.y, "maxPoint.y >= minPoint.y");
    ASSERTMSG(mx.z >= mn.z, "maxPoint.z >= minPoint.z");
    const float cx = (mn.x + mx.x) * 0.5f, cy = (mn.y + mx.y) * 0.5f;
    vertices->clear();
    // Vertices are appended in a fixed order that the index list relies on: 0 to 4 bottom, 5 to 9
    // top, then four for each side from 10 on, 26 in all. Faces don't share vertices, because each
    // needs its own normal and tangent.
    auto add = [&](Vec3 p, Vec3 n, Vec3 t, Vec3 b, float u, float v) { vertices->push_back({p, n, t, b, u, v}); };
    // Bottom and top: the centre, then the corners counter-clockwise.
    const float corners[4][2] = {{mn.x, mn.y}, {mx.x, mn.y}, {mx.x, mx.y}, {mn.x, mx.y}};
    const float cornerU[4] = {0, 0.25f, 0.5f, 0.75f};
    add({cx, cy, mn.z}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 0, 0);
    for (uint32_t i = 0; i < 4; ++i)
        add({corners[i][0], corners[i][1], mn.z}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, cornerU[i], 0.25f);
    add({cx, cy, mx.z}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 0, 1);
    for (uint32_t i = 0; i < 4; ++i)
        add({corners[i][0], corners[i][1], mx.z}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, cornerU[i], 0.75f);
    // Sides: bottom pair then top pair.
    struct Side {
        float a0[2], a1[2];  // the two edge points (x, y)
        Vec3 n, t;
        float u0, u1;
    };
    // The sides go once around the box, each starting at the edge where the last one ended. u
    // grows by a quarter per side and ends at 1 instead of returning to 0, so the texture doesn't
    // run backwards on the last side.
    const Side sides[4] = {
        {{mn.x, mn.y}, {mx.x, mn.y}, {0, -1, 0}, {1, 0, 0}, 0, 0.25f},
        {{mx.x, mn.y}, {mx.x, mx.y}, {1, 0, 0}, {0, 1, 0}, 0.25f, 0.5f},
        {{mx.x, mx.y}, {mn.x, mx.y}, {0, 1, 0}, {-1, 0, 0}, 0.5f, 0.75f},
        {{mn.x, mx.y}, {mn.x, mn.y}, {-1, 0, 0}, {0, -1, 0}, 0.75f, 1},
    };
    for (const Side& s : sides) {
        add({s.a0[0], s.a0[1], mn.z}, s.n, s.t, {0, 0, -1}, s.u0, 0.25f);
        add({s.a1[0], s.a1[1], mn.z}, s.n, s.t, {0, 0, -1}, s.u1, 0.25f);
        add({s.a0[0], s.a0[1], mx.z}, s.n, s.t, {0, 0, -1}, s.u0, 0.75f);
        add({s.a1[0], s.a1[1], mx.z}, s.n, s.t, {0, 0, -1}, s.u1, 0.75f);
    }
    indices->clear();
    // Four triangles for each cap, then two per side, 48 indices in all. The bottom fan runs
    // through its corners in the opposite direction to the top one, so that it faces down.
    Append(indices, {0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 1, 4, 5, 6, 7, 5, 7, 8, 5, 8, 9, 5, 9, 6,
                     10, 11, 12, 12, 11, 13, 14, 15, 16, 16, 15, 17, 18, 19, 20, 20, 19, 21, 22, 23, 24, 24, 23, 25});
}

// slices counts the bands from pole to pole and rings the steps around the axis. Each row has
// rings + 1 vertices, because the seam needs u = 0 and u = 1 at the same place. With 2 slices and
// 4 rings that makes 3 x 5 = 15 vertices and 2 x 4 x 6 = 48 indices.
void GrBuildSphereData(const Vec3& centre, uint32_t slices, float radius, uint32_t rings,
                       std::vector<GrBuildVertex>* vertices, std::vector<uint16_t>* indices) {
    ASSERTMSG(slices >= 1, "slices >= 1");
    ASSERTMSG(rings >= 3, "rings >= 3");
    const float latStep = std::numbers::pi_v<float> / float(slices);
    const float lonStep = 2 * std::numbers::pi_v<float> / float(rings);
    vertices->clear();
    // Starts at the pole with the lowest z. The first and last rows each shrink to practically one
    // point, but keep a vertex per column for its own u.
    float a = -std::numbers::pi_v<float> / 2;
    for (uint32_t i = 0; i <= slices; ++i, a += latStep) {
        float f = 0;
        for (uint32_t j = 0; j <= rings; ++j, f += lonStep) {
            // f gathers rounding error as it is summed. Using exactly 0 for the last column puts
            // it on the first one, so no crack opens along the seam.
            const float lon = j == rings ? 0.0f : f;
            const Vec3 n{std::cos(a) * std::cos(lon), std::cos(a) * std::sin(lon), std::sin(a)};
            vertices->push_back({{centre.x + radius * n.x, centre.y + radius * n.y, centre.z + radius * n.z},
                                 n,
                                 float(j) / float(rings),
                                 float(i) / float(slices)});
        }
    }
    indices->clear();
    for (uint32_t i = 0; i < slices; ++i) {
        // r0 is the first vertex of the lower row and r1 of the one above. The stride is rings +
        // 1, to count the seam vertex.
        const uint32_t r0 = i * (rings + 1), r1 = r0 + rings + 1;
        for (uint32_t j = 0; j < rings; ++j)
            Append(indices, {r1 + j, r0 + j, r1 + j + 1, r1 + j + 1, r0 + j, r0 + j + 1});
    }
}

void GrBuildCylinderData(float x, float y, float z0, float z1, float radius, uint32_t rings,
                         std::vector<GrBuildVertex>* vertices, std::vector<uint16_t>* indices) {
    ASSERTMSG(rings >= 3, "rings >= 3");
    // The v of a rim comes from its angle as seen from the cylinder's middle. Height 2 and radius
    // 1 give atan2(1, 1) / pi = 0.25, so the rims lie at v 0.75 and 0.25 and the cap centres at 1
    // and 0.
    const float e = std::atan2(std::fabs(z1 - z0) / 2, radius) / std::numbers::pi_v<float>;
    const float step = 2 * std::numbers::pi_v<float> / float(rings);
    // One centre and rings + 1 rim vertices per cap, plus rings + 1 pairs for the wall: 2 x (rings
    // + 2) + 2 x (rings + 1) = 4 x rings + 6. With 3 rings that is 18.
    vertices->assign(4 * rings + 6, GrBuildVertex{});
    GrBuildVertex* v = vertices->data();
    v[0] = {{x, y, z1}, {0, 0, 1}, 0.5f, 1};
    v[rings + 2] = {{x, y, z0}, {0, 0, -1}, 0.5f, 0};
    float f = 0;
    for (uint32_t i = 0; i <= rings; ++i, f += step) {
        // As in the sphere, the last column reuses angle 0 to close the seam exactly.
        const float angle = i == rings ? 0.0f : f;
        const float c = std::cos(angle), s = std::sin(angle);
        const float px = x + radius * c, py = y + radius * s, u = float(i) / float(rings);
        v[1 + i] = {{px, py, z1}, {0, 0, 1}, u, 0.5f + e};
        v[rings + 3 + i] = {{px, py, z0}, {0, 0, -1}, u, 0.5f - e};
        // The wall repeats the rim positions with outward normals, so the edge between cap and
        // wall stays sharp under lighting.
        v[2 * rings + 4 + 2 * i] = {{px, py, z1}, {c, s, 0}, u, 0.5f + e};
        v[2 * rings + 5 + 2 * i] = {{px, py, z0}, {c, s, 0}, u, 0.5f - e};
    }
    indices->clear();
    for (uint32_t i = 0; i < rings; ++i)
        Append(indices, {0, i + 1, i + 2});
    // The two rim indices are swapped compared with the top fan, so that this cap faces down.
    for (uint32_t i = 0; i < rings; ++i)
        Append(indices, {rings + 2, rings + i + 4, rings + i + 3});
    for (uint32_t i = 0; i < rings; ++i) {
        // m is the top vertex of pair i and m + 1 the bottom one; m + 2 and m + 3 are the next
        // pair. The last step uses the extra seam pair, so no wrap-around is needed.
        const uint32_t m = 2 * rings + 4 + 2 * i;
        Append(indices, {m, m + 1, m + 2, m + 2, m + 1, m + 3});
    }
}

CIGrGeoset* GrBuildRectGeoset(const RectF& rect, uint32_t mode, float z, uint32_t category) {
    std::vector<GrBuildVertex> v;
    std::vector<uint16_t> i;
    GrBuildRectData(rect, mode, z, &v, &i);
    return Geoset(v, GR_BUILD_FVF_TEX, i, category, false);
}

CIGrModel* GrBuildRectModel(const RectF& rect, uint32_t mode, float z, CIGrMaterial* material) {
    return GrBuildRectModelEx(rect, mode, z, material, GR_BUILD_RECT_CATEGORY);
}

CIGrModel* GrBuildRectModelEx(const RectF& rect, uint32_t mode, float z, CIGrMaterial* material, uint32_t category) {
    return ModelOf(GrBuildRectGeoset(rect, mode, z, category), material);
}

// Box vertices carry a tangent frame, hence the different format constant. It has to stay in step
// with GrBuildTangentVertex.
CIGrGeoset* GrBuildBoxGeoset(const Vec3& minPoint, const Vec3& maxPoint) {
    std::vector<GrBuildTangentVertex> v;
    std::vector<uint16_t> i;
    GrBuildBoxData(minPoint, maxPoint, &v, &i);
    return Geoset(v, GR_BUILD_FVF_TANGENT, i, 0, false);
}

CIGrModel* GrBuildBoxModel(const Vec3& minPoint, const Vec3& maxPoint, CIGrMaterial* material) {
    return ModelOf(GrBuildBoxGeoset(minPoint, maxPoint), material);
}

// Goes through the default creation path, so the 0 passed as category is unused.
CIGrGeoset* GrBuildSphereGeoset(const Vec3& centre, uint32_t slices, float radius, uint32_t rings) {
    std::vector<GrBuildVertex> v;
    std::vector<uint16_t> i;
    GrBuildSphereData(centre, slices, radius, rings, &v, &i);
    return Geoset(v, GR_BUILD_FVF_TEX, i, 0, true);
}

CIGrModel* GrBuildSphereModel(const Vec3& centre, uint32_t slices, float radius, uint32_t rings,
                              CIGrMaterial* material) {
    return ModelOf(GrBuildSphereGeoset(centre, slices, radius, rings), material);
}

CIGrGeoset* GrBuildCylinderGeoset(float x, float y, float z0, float z1, float radius, uint32_t rings) {
    std::vector<GrBuildVertex> v;
    std::vector<uint16_t> i;
    GrBuildCylinderData(x, y, z0, z1, radius, rings, &v, &i);
    return Geoset(v, GR_BUILD_FVF_TEX, i, 0, true);
}

CIGrModel* GrBuildCylinderModel(float x, float y, float z0, float z1, float radius, uint32_t rings,
                                CIGrMaterial* material) {
    return ModelOf(GrBuildCylinderGeoset(x, y, z0, z1, radius, rings), material);
}

//============================================================================
// Textures
//============================================================================

uint32_t GrBuildSolidBlock(const uint8_t* colour, uint8_t* block, uint32_t* bytes) {
    // colour holds four bytes with alpha last. The block buffer needs room for 16 bytes, although
    // two of the three cases write only 8.
    const uint32_t alpha = colour[3];
    const uint32_t rgb = uint32_t(colour[0]) | uint32_t(colour[1]) << 8 | uint32_t(colour[2]) << 16;
    // With all bits set the two end colours are equal, which selects DXT1's three-colour mode, and
    // each pixel has index 3, which is transparent there. The rgb part of the colour is lost.
    if (alpha == 0) {
        std::memset(block, 0xFF, 8);
        *bytes = 8;
        return GR_FORMAT_DXT1;
    }
    if (alpha == 255) {
        DxtColorBlock c;
        ImgDxtEncodeSolidColor(&c, rgb, false);
        std::memcpy(block, &c, 8);
        *bytes = 8;
        return GR_FORMAT_DXT1;
    }
    // Partial alpha needs DXT5, where the 8 alpha bytes come before the 8 colour bytes.
    DxtAlphaInterpBlock a;
    ImgDxtEncodeSolidAlpha(&a, alpha);
    DxtColorBlock c;
    ImgDxtEncodeSolidColor(&c, rgb, true);
    std::memcpy(block, &a, 8);
    std::memcpy(block + 8, &c, 8);
    *bytes = 16;
    return GR_FORMAT_DXT5;
}

// A solid colour looks the same at each size, and a level smaller than 4 x 4 still takes one full
// block, so the same data fits all three levels.
CIGrTexture* GrBuildSolidTexture(const uint8_t* colour, uint32_t textureFlags, uint32_t category) {
    uint8_t block[16];
    uint32_t bytes = 0;
    const uint32_t format = GrBuildSolidBlock(colour, block, &bytes);
    // One block serves as every level (4 x 4, 2 x 2, 1 x 1); the texture copies it.
    uint8_t* levels[3] = {block, block, block};
    return IGrTextureCreate(levels, format, {Coord2u(4, 4), 3, textureFlags, category});
}

CIGrTexture* GrBuildSolidTextureDefault(const uint8_t* colour, uint32_t textureFlags) {
    return GrBuildSolidTexture(colour, textureFlags, GR_BUILD_MATERIAL_CATEGORY);
}

// Returns a reference that the caller must release. Only opaque white and all-zero transparent
// black are cached; opaque black has the word 0xFF000000 and is built each time. On a cache hit
// textureFlags and category aren't used, so the shared texture keeps those of the call that
// created it.
CIGrTexture* GrBuildColorTexture(const uint8_t* colour, uint32_t textureFlags, uint32_t category) {
    const uint32_t word = uint32_t(colour[0]) | uint32_t(colour[1]) << 8 | uint32_t(colour[2]) << 16 |
                          uint32_t(colour[3]) << 24;
    CIGrTexture** cached = word == 0xFFFFFFFFu ? &s_white : word == 0 ? &s_black : nullptr;
    if (cached && *cached) {
        (*cached)->AddRef();
        return *cached;
    }
    CIGrTexture* texture = GrBuildSolidTexture(colour, textureFlags, category);
    // The added reference belongs to the slot, next to the one returned. A failed creation isn't
    // stored, so the next call tries again.
    if (cached && texture) {
        texture->AddRef();
        *cached = texture;
    }
    return texture;
}

CIGrTexture* GrBuildSolidCubeTexture(const uint8_t* colour, uint32_t textureFlags) {
    uint8_t block[16];
    uint32_t bytes = 0;
    const uint32_t format = GrBuildSolidBlock(colour, block, &bytes);
    ImgBits* faces = ImgMemAllocCube(format, Coord2u(4, 4), 3);
    if (!faces)
        return nullptr;
    // Block images keep the levels of whole blocks.
    const uint32_t levels = std::min(3u, ImgCalcFmtLevels(format, Coord2u(4, 4)));
    // The six faces get the same block. bytes is 8 or 16 depending on the alpha, matching the
    // format chosen above.
    for (uint32_t face = 0; face < 6; ++face)
        for (uint32_t level = 0; level < levels; ++level)
            memcpy(faces[face][level], block, bytes);
    // The flag hands the face memory over to the texture, which is why nothing is freed here.
    return GrTexCubeCreate(faces, format, Coord2u(4, 4), levels, textureFlags | GR_TEXTURE_TRANSFER_OWNERSHIP);
}

CIGrMaterial* GrBuildColorMaterialEx(const uint8_t* colour, uint32_t materialFlags, uint32_t textureFlags,
                                     uint32_t category) {
    CIGrTexture* texture = GrBuildColorTexture(colour, textureFlags, category);
    if (!texture)
        return nullptr;
    // Only full alpha takes the simple path; any lower value, including 0, goes through the
    // textured one.
    CIGrMaterial* material = colour[3] == 255 ? GrMaterialCreateSimple(texture, materialFlags, 0)
                                              : GrMaterialCreateTextured(texture, 1, materialFlags, 0);
    // Drops this function's own reference, also when no material was created. For white and black
    // the slot still holds another.
    texture->Release();
    return material;
}

CIGrMaterial* GrBuildColorMaterial(const uint8_t* colour, uint32_t materialFlags, uint32_t textureFlags) {
    return GrBuildColorMaterialEx(colour, materialFlags, textureFlags, GR_BUILD_MATERIAL_CATEGORY);
}

CIGrMaterial* GrBuildColorMaterialDefault(const uint8_t* colour) {
    return GrBuildColorMaterialEx(colour, 0, 0, GR_BUILD_MATERIAL_CATEGORY);
}

CIGrTexture* GrBuildColorTextureDefault(const uint8_t* colour) {
    return GrBuildColorTexture(colour, 0, GR_BUILD_COLOR_CATEGORY);
}

CIGrTexture* GrBuildColorTextureFlags(const uint8_t* colour, uint32_t textureFlags) {
    return GrBuildColorTexture(colour, textureFlags, GR_BUILD_COLOR_CATEGORY);
}

// Clearing the slots makes a second call do nothing and lets a later request build the textures
// again. Textures still referenced elsewhere stay alive.
void GrBuildReleaseCached() {
    for (CIGrTexture** slot : {&s_white, &s_black}) {
        if (*slot)
            (*slot)->Release();
        *slot = nullptr;
    }
}

// Seeds the generator anew on each call, so the same format and size give the same bytes each
// time.
uint8_t** GrBuildNoiseImage(uint32_t category, uint32_t format, uint32_t size) {
    ImgBits bits = ImgMemAlloc(format, Coord2u(size, size), 1, category);
    if (!bits)
        return nullptr;
    RandState rand;
    RandSeed(&rand, GR_BUILD_NOISE_SEED);
    // The division drops any remainder, so this suits formats with whole bytes per pixel: 32 bits
    // at size 256 make 4 x 65536 = 262144 bytes. The 64-bit type keeps large sizes from
    // overflowing.
    const uint64_t bytes = uint64_t(ImgFmtGetBitCount(format) / 8) * size * size;
    for (uint64_t i = 0; i < bytes; ++i)
        bits[0][i] = static_cast<uint8_t>(RandNext(&rand));
    return bits;
}

CIGrTexture* GrBuildNoiseTexture(uint32_t size, uint32_t format) {
    ImgBits bits = GrBuildNoiseImage(39, format, size);
    if (!bits)
        return nullptr;
    return GrTextureCreate(bits, format, {Coord2u(size, size), 1, 0x840, 39});
}

// levelCount is set before the allocation, so it is filled in even when null is returned.
uint8_t** GrBuildCheckerImage(uint32_t category, uint32_t* levelCount) {
    const Coord2u dims(512, 512);
    const uint32_t levels = ImgCalcFmtLevels(GR_FORMAT_ARGB_8888, dims);
    *levelCount = levels;
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, levels, category);
    if (!bits)
        return nullptr;
    for (uint32_t level = 0; level < levels; ++level) {
        const Coord2u d = ImgLevelDims(dims, level);
        uint32_t* p = reinterpret_cast<uint32_t*>(bits[level]);
        // Bit 4 of x ^ y flips every 16 pixels along either axis: (16, 0) is white, (16, 16) is 0
        // again. The squares stay 16 pixels wide on each level instead of shrinking with it, and
        // levels of 16 x 16 and below come out all 0.
        for (uint32_t y = 0; y < d.y; ++y)
            for (uint32_t x = 0; x < d.x; ++x)
                p[y * d.x + x] = ((x ^ y) & 16) ? 0xFFFFFFFFu : 0;
    }
    return bits;
}

CIGrTexture* GrBuildCheckerTexture(uint32_t textureFlags, uint32_t category) {
    uint32_t levels = 0;
    ImgBits bits = GrBuildCheckerImage(category, &levels);
    if (!bits)
        return nullptr;
    // The size and level count must agree with those GrBuildCheckerImage used.
    return GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {Coord2u(512, 512), levels, textureFlags | 0x800, category});
}

CIGrTexture* GrBuildCheckerTextureDefault() {
    return GrBuildCheckerTexture(0, 39);
}

void GrBuildCursorBlocks(uint64_t blocks[64]) {
    // Colour 0 black, colour 1 white: three-colour mode, index 3 transparent.
    const uint64_t colours = 0xFFFF0000ull;
    // Starts with 8 x 8 fully transparent blocks, so the table below lists only those that hold
    // part of the picture. The low half of a block is its two colours and the high half its pixel
    // indices.
    for (uint32_t i = 0; i < 64; ++i)
        blocks[i] = colours | (0xFFFFFFFFull << 32);
    struct Word {
        uint32_t row, column, word;
    };
    static const Word s_words[] = {
        {0, 0, 0x14C4F0FC}, {1, 0, 0x54545454}, {1, 1, 0x15C5F1FC}, {2, 0, 0x54545454}, {2, 1, 0x15555555},
        {2, 2, 0x00C5F1FC}, {3, 0, 0xF0C41454}, {3, 1, 0x53531414}, {3, 2, 0xFCFCFFFF}, {4, 0, 0xFFFFFFFC},
        {4, 1, 0x3F3F4F4F}, {4, 2, 0xC5C5F1F1}, {5, 2, 0xFFFFFFF0},
    };
    // Rows are 8 blocks wide: row 5, column 2 is block 42. The colours stay the same, so only the
    // index half differs from the fill.
    for (const Word& w : s_words)
        blocks[w.row * 8 + w.column] = colours | (uint64_t(w.word) << 32);
}

// 32 x 32 pixels in 4 x 4 blocks take exactly the 64 entries. The array lives on the stack, so the
// level pointer is good only until this function returns.
CIGrTexture* GrBuildCursorTexture() {
    uint64_t blocks[64];
    GrBuildCursorBlocks(blocks);
    uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(blocks)};
    return GrTextureCreate(levels, GR_FORMAT_DXT1, {Coord2u(32, 32), 1, 0x6A, 46});
}
