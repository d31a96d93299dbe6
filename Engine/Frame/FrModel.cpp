// The graphics models of frame content: textured quads, pooled content quads
// over one shared unit quad, nine-cell art models and their textures, and the
// debug outline.

#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrInternal.h"

#include <cmath>

namespace Frame {

namespace {

// The four letters are packed with the first in the highest byte, giving 0x66726D65.
constexpr uint32_t MODEL_TAG = ('f' << 24) | ('r' << 16) | ('m' << 8) | 'e';
constexpr uint32_t MODEL_TAG_TYPE = 1;
constexpr uint32_t MODEL_KIND = 9;
constexpr uint32_t GEOSET_CATEGORY = 'G';
constexpr uint32_t TEXTURE_CATEGORY = 72;
constexpr uint32_t ART_TEXTURE_FLAGS = 96;
// Two triangles that share the diagonal from corner 1 to corner 2 and wind the same way. Vertices
// must be laid out as low x low y, high x low y, low x high y, high x high y, or the quad folds
// over itself.
constexpr uint16_t QUAD_INDICES[6] = {0, 2, 1, 1, 2, 3};
// Width of the debug outline's edges.
constexpr float OUTLINE_WIDTH = 1.0f;

// Five packed floats, handed to the graphics layer as raw memory under GR_FVF_XYZ_TEX1. Order and
// size have to agree with that format.
struct Vertex1 {
    float x, y, z;
    float u, v;
};

// Eleven packed floats for GR_FVF_XYZ_TEX4: a position and four texture coordinate pairs.
struct Vertex4 {
    float x, y, z;
    float uv[4][2];
};

// An art texture, keyed by its file name without regard to case.
class CTextureHashObject : public THashKeyStrCopy<wchar, THashKeyStrCmpI> {
public:
    CTextureHashObject(const wchar* name, CIGrTexture* texture)
        : THashKeyStrCopy<wchar, THashKeyStrCmpI>(name), m_texture(texture) {
        ASSERTMSG(texture, "texture");
    }
    // The cache's reference to the texture. FrModelFlush gives it back to the graphics layer;
    // deleting the entry alone does not.
    CIGrTexture* m_texture;
    THashNode<CTextureHashObject> m_hashNode;
};

struct CModelCache {
    CModelCache() {
        // The hash links entries through a node inside each one, so it has to be told where that
        // node lies.
        textures.Init(ListLinkOffset(&CTextureHashObject::m_hashNode), nullptr, 16);
    }
    ~CModelCache() { Release(); }
    // Whatever is left at exit belongs to a graphics layer that is gone.
    void Release() {
        // An entry is unlinked before it is deleted because its link node is part of its own
        // memory.
        while (CTextureHashObject* entry = textures.Head()) {
            textures.Remove(entry);
            MemDelete(entry);
        }
        textures.Destroy();
        pool.Free();
    }
    CIGrGeoset* unitQuad = nullptr;
    // Content quad models not in use at the moment. FrModelReturnQuad adds them and
    // FrModelContentQuad takes them out again.
    TFArray<CIGrModel*> pool;
    THash<CTextureHashObject> textures;
};

CModelCache& Cache() {
    static CModelCache s_cache;
    return s_cache;
}

// Tags the model and gives it the identity world transform.
void Finish(CIGrModel* model) {
    Gr::IFrameGraphics* gr = FrGraphics();
    gr->GrModelSetTag(model, MODEL_TAG, MODEL_TAG_TYPE);
    gr->GrModelSetKind(model, MODEL_KIND);
    gr->GrTransIdentity(GR_TRANSFORM_WORLD);
    gr->GrModelSetWorldTransform(model, 0);
}

CIGrModel* ModelOver(CIGrGeoset* geoset, CIGrMaterial* material) {
    CIGrModel* model = FrGraphics()->GrModelCreate(1, &geoset, &material);
    ASSERTMSG(model, "model");
    return model;
}

// A colour word 0xAARRGGBB as the bytes blue, green, red, alpha.
void SetColour(CIGrModel* model, uint32_t colour) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                              static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24)};
    FrGraphics()->GrModelSetColor(model, bytes);
}

// Built on first use and again after FrModelFlush has cleared the pointer. The v coordinate runs
// against y, so the corner at y 0 has v 1. All four coordinate sets are equal; what differs
// between quads comes from their texture transforms.
CIGrGeoset* UnitQuad() {
    CModelCache& cache = Cache();
    if (!cache.unitQuad) {
        static const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        static const float uvs[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        Vertex4 vertices[4];
        for (uint32_t i = 0; i < 4; ++i) {
            vertices[i].x = corners[i][0];
            vertices[i].y = corners[i][1];
            vertices[i].z = 0.0f;
            for (uint32_t set = 0; set < 4; ++set) {
                vertices[i].uv[set][0] = uvs[i][0];
                vertices[i].uv[set][1] = uvs[i][1];
            }
        }
        const uint32_t format = GR_FVF_XYZ_TEX4;
        cache.unitQuad =
            FrGraphics()->GrGeosetCreateMulti(1, &format, 4, vertices, 6, QUAD_INDICES, GEOSET_CATEGORY);
        ASSERTMSG(cache.unitQuad, "geoset");
    }
    return cache.unitQuad;
}

// One axis of the art mesh: the four positions and texture coordinates
// (measured from the low edge).
void ArtAxis(float p0, float p1, float lowBorder, float highBorder, float artSize, float* positions, float* coords) {
    // Half a texel. The outer coordinates start this far in, so sampling at the edge hits the
    // centre of the outermost texel.
    const float half = 0.5f / artSize;
    float inner0;
    float inner1;
    if (p0 < p1) {
        inner0 = p0 + lowBorder;
        inner1 = p1 - highBorder;
    } else {
        inner0 = p0 - lowBorder;
        inner1 = p1 + highBorder;
    }
    float c0;
    float c1;
    const bool keeps = p0 < p1 ? inner0 <= inner1 : inner0 >= inner1;
    if (keeps) {
        c0 = half + (1.0f - 2.0f * half) * lowBorder / artSize;
        c1 = half + (1.0f - 2.0f * half) * (1.0f - highBorder / artSize);
    } else {
        // The borders meet at the split point; the corners are cropped.
        const float total = lowBorder + highBorder;
        // Divides the length in the ratio of the two borders. The test for a positive total keeps
        // the division from being by zero.
        const float split = total > 0.0f ? p0 + (p1 - p0) * lowBorder / total : p0;
        inner0 = inner1 = split;
        // Cropped corners keep one texel per unit. A length of 40 with two borders of 21.33 splits
        // at 20, and an art size of 64 gives coordinates 20 / 64 = 0.3125 and 0.6875. The middle
        // cell shrinks to zero width.
        c0 = std::fabs(split - p0) / artSize;
        c1 = 1.0f - std::fabs(p1 - split) / artSize;
    }
    positions[0] = p0;
    positions[1] = inner0;
    positions[2] = inner1;
    positions[3] = p1;
    coords[0] = half;
    coords[1] = c0;
    coords[2] = c1;
    coords[3] = 1.0f - half;
}

}  // namespace

// The rect is baked into the vertices, so every call makes its own geoset. The low y edge takes
// uv1.y and the high one uv0.y. The caller keeps its own reference to the material.
CIGrModel* FrModelTexturedQuad(const RectF& rect, Vec2 uv0, Vec2 uv1, CIGrMaterial* material) {
    const Vertex1 vertices[4] = {{rect.x0, rect.y0, 0.0f, uv0.x, uv1.y},
                                 {rect.x1, rect.y0, 0.0f, uv1.x, uv1.y},
                                 {rect.x0, rect.y1, 0.0f, uv0.x, uv0.y},
                                 {rect.x1, rect.y1, 0.0f, uv1.x, uv0.y}};
    const uint32_t format = GR_FVF_XYZ_TEX1;
    Gr::IFrameGraphics* gr = FrGraphics();
    CIGrGeoset* geoset = gr->GrGeosetCreateMulti(1, &format, 4, vertices, 6, QUAD_INDICES, GEOSET_CATEGORY);
    ASSERTMSG(geoset, "geoset");
    CIGrModel* model = ModelOver(geoset, material);
    // The model holds its own reference to the geoset. Without this release the geoset would
    // outlive the model.
    gr->HandleRelease(geoset);
    Finish(model);
    return model;
}

// A pooled model still carries the values of its last use, so material, colour, texture
// transforms, world transform and constant are all set again on every call. Tag and kind are the
// same for all content quads and are set only on creation.
CIGrModel* FrModelContentQuad(const RectF& rect, Vec2 centre, float rotation, CIGrMaterial* material,
                              const float (*transforms)[12], uint32_t transformCount, uint32_t colour,
                              const float* paramVector) {
    ASSERTMSG(transforms, "textureTransformFirst");
    ASSERTMSG(transformCount == FRAME_CONTENT_MAX_TEXTURE_COORDINATES,
              "textureTransformCount == FRAME_CONTENT_MAX_TEXTURE_COORDINATES");
    Gr::IFrameGraphics* gr = FrGraphics();
    CModelCache& cache = Cache();
    CIGrModel* model;
    if (cache.pool.Count()) {
        model = cache.pool.Pop();
        gr->GrModelSetMaterial(model, material);
    } else {
        model = ModelOver(UnitQuad(), material);
        gr->GrModelSetTag(model, MODEL_TAG, MODEL_TAG_TYPE);
        gr->GrModelSetKind(model, MODEL_KIND);
    }
    SetColour(model, colour);
    for (uint32_t i = 0; i < transformCount; ++i)
        gr->GrModelSetTextureTransform(model, i, transforms[i]);
    gr->GrTransIdentity(GR_TRANSFORM_WORLD);
    // The transform added last acts first on a vertex: the unit quad is scaled onto the rect,
    // moved so that the pivot is at the origin, turned and moved back. With the rect 10, 20 to 50,
    // 40 and centre 20, 10 the pivot is 30, 30, and a half turn takes corner 10, 20 to 50, 40.
    if (rotation != 0.0f) {
        const Vec3 pivot = {rect.x0 + centre.x, rect.y0 + centre.y, 0.0f};
        gr->GrTransTranslate(GR_TRANSFORM_WORLD, pivot);
        gr->GrTransRotate(GR_TRANSFORM_WORLD, {0.0f, 0.0f, -1.0f}, rotation);
        gr->GrTransTranslate(GR_TRANSFORM_WORLD, {-pivot.x, -pivot.y, 0.0f});
    }
    gr->GrTransScaleTranslate(GR_TRANSFORM_WORLD, {rect.x1 - rect.x0, rect.y1 - rect.y0, 1.0f},
                              {rect.x0, rect.y0, 0.0f});
    gr->GrModelSetWorldTransform(model, 0);
    gr->GrModelSetConstant(model, FRAME_CONTENT_PARAM_CONSTANT, paramVector);
    return model;
}

// Takes models made by FrModelContentQuad only, since reuse relies on the shared unit quad and the
// tag already being set. The caller must not use the model afterwards or return it twice. Null is
// asserted and not pooled.
void FrModelReturnQuad(CIGrModel* model) {
    ASSERTMSG(model, "model");
    if (model)
        Cache().pool.Add(model);
}

// The texture is loaded once per file name, but every call creates a new material that the caller
// has to release.
CIGrMaterial* FrModelArtMaterial(const wchar* fileName) {
    CModelCache& cache = Cache();
    CTextureHashObject* entry = cache.textures.Find(fileName);
    Gr::IFrameGraphics* gr = FrGraphics();
    if (!entry) {
        CIGrTexture* texture = gr->GrTex2dCreateFromFile(fileName, ART_TEXTURE_FLAGS, TEXTURE_CATEGORY);
        // A failed load leaves no entry behind, so the next request for the file tries again and
        // logs again.
        if (!texture) {
            LogPrintf(LOG_ERROR, u"Frame: the art \"%s\" cannot be loaded", fileName);
            return nullptr;
        }
        entry = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CTextureHashObject)(fileName, texture);
        cache.textures.Add(entry, CTextureHashObject::KeyHash(fileName));
    }
    ASSERTMSG(entry->m_texture, "ptr->texture");
    return gr->GrMaterialCreateTexturedEx(entry->m_texture, 1, FRAME_MATERIAL_FLAGS, 0, TEXTURE_CATEGORY);
}

CIGrModel* FrModelArt(const RectF& rect, const float* borders, const wchar* fileName, uint32_t artWidth,
                      uint32_t artHeight) {
    CIGrMaterial* material = FrModelArtMaterial(fileName);
    if (!material)
        return nullptr;
    float xs[4];
    float us[4];
    float ys[4];
    float ts[4];
    // The borders are ordered low x, low y, high x, high y, so each axis takes every second one.
    ArtAxis(rect.x0, rect.x1, borders[0], borders[2], static_cast<float>(artWidth), xs, us);
    ArtAxis(rect.y0, rect.y1, borders[1], borders[3], static_cast<float>(artHeight), ys, ts);
    Vertex1 vertices[16];
    // A grid of four by four vertices, row by row. ArtAxis measures its coordinates from the low
    // edge, while v runs the other way, hence one minus the value.
    for (uint32_t j = 0; j < 4; ++j) {
        for (uint32_t i = 0; i < 4; ++i)
            vertices[j * 4 + i] = {xs[i], ys[j], 0.0f, us[i], 1.0f - ts[j]};
    }
    uint16_t indices[54];
    uint32_t n = 0;
    for (uint16_t j = 0; j < 3; ++j) {
        for (uint16_t i = 0; i < 3; ++i) {
            // The cell in the middle, for example, has corners 5, 6, 9 and 10. Nine cells of six
            // indices fill the 54 entries.
            const uint16_t corner[4] = {static_cast<uint16_t>(j * 4 + i), static_cast<uint16_t>(j * 4 + i + 1),
                                        static_cast<uint16_t>((j + 1) * 4 + i),
                                        static_cast<uint16_t>((j + 1) * 4 + i + 1)};
            for (uint16_t k : QUAD_INDICES)
                indices[n++] = corner[k];
        }
    }
    const uint32_t format = GR_FVF_XYZ_TEX1;
    Gr::IFrameGraphics* gr = FrGraphics();
    CIGrGeoset* geoset = gr->GrGeosetCreateMulti(1, &format, 16, vertices, 54, indices, GEOSET_CATEGORY);
    ASSERTMSG(geoset, "geoset");
    CIGrModel* model = ModelOver(geoset, material);
    gr->HandleRelease(geoset);
    // Unlike FrModelTexturedQuad, the material was created here, so its reference is given up as
    // well once the model holds it.
    gr->HandleRelease(material);
    Finish(model);
    return model;
}

CIGrModel* FrModelDebugOutline(const RectF& rect, uint32_t colour) {
    // The graphics layer draws triangles only, so each edge is a thin quad
    // inside the rect; the edges never cross a small rect's middle.
    const float x0 = std::fmin(rect.x0, rect.x1);
    const float x1 = std::fmax(rect.x0, rect.x1);
    const float y0 = std::fmin(rect.y0, rect.y1);
    const float y1 = std::fmax(rect.y0, rect.y1);
    // At most half the shorter side: a rect 10 wide and 1 high gets edges 0.5 thick that just
    // meet.
    const float t = std::fmin(OUTLINE_WIDTH, 0.5f * std::fmin(x1 - x0, y1 - y0));
    // The first two edges span the full width and the other two fit between them, so no corner is
    // covered twice and a translucent colour stays even.
    const RectF edges[4] = {{x0, y0, x1, y0 + t},
                            {x0, y1 - t, x1, y1},
                            {x0, y0 + t, x0 + t, y1 - t},
                            {x1 - t, y0 + t, x1, y1 - t}};
    Vertex1 vertices[16];
    uint16_t indices[24];
    for (uint16_t e = 0; e < 4; ++e) {
        const RectF& r = edges[e];
        vertices[e * 4 + 0] = {r.x0, r.y0, 0.0f, 0.0f, 1.0f};
        vertices[e * 4 + 1] = {r.x1, r.y0, 0.0f, 1.0f, 1.0f};
        vertices[e * 4 + 2] = {r.x0, r.y1, 0.0f, 0.0f, 0.0f};
        vertices[e * 4 + 3] = {r.x1, r.y1, 0.0f, 1.0f, 0.0f};
        for (uint16_t k = 0; k < 6; ++k)
            indices[e * 6 + k] = static_cast<uint16_t>(e * 4 + QUAD_INDICES[k]);
    }
    const uint32_t format = GR_FVF_XYZ_TEX1;
    Gr::IFrameGraphics* gr = FrGraphics();
    // No texture: the layer gives the material a white one.
    CIGrMaterial* material = gr->GrMaterialCreateTexturedEx(nullptr, 1, FRAME_MATERIAL_FLAGS, 0, TEXTURE_CATEGORY);
    ASSERTMSG(material, "material");
    CIGrGeoset* geoset = gr->GrGeosetCreateMulti(1, &format, 16, vertices, 24, indices, GEOSET_CATEGORY);
    ASSERTMSG(geoset, "geoset");
    CIGrModel* model = ModelOver(geoset, material);
    gr->HandleRelease(geoset);
    gr->HandleRelease(material);
    SetColour(model, colour);
    Finish(model);
    return model;
}

// Gives every cached handle back, so it needs a working graphics layer. The cache remains usable:
// clearing unitQuad lets the next content quad build a new one.
void FrModelFlush() {
    CModelCache& cache = Cache();
    Gr::IFrameGraphics* gr = FrGraphics();
    while (cache.pool.Count())
        gr->HandleRelease(cache.pool.Pop());
    cache.pool.Free();
    if (cache.unitQuad) {
        gr->HandleRelease(cache.unitQuad);
        cache.unitQuad = nullptr;
    }
    while (CTextureHashObject* entry = cache.textures.Head()) {
        cache.textures.Remove(entry);
        // The texture is read from the entry, so it has to be released before the entry is
        // deleted.
        gr->HandleRelease(entry->m_texture);
        MemDelete(entry);
    }
}

// Frees the cache's own memory without calling the graphics layer. Handles that should be given
// back have to go through FrModelFlush beforehand.
void FrModelRelease() {
    Cache().Release();
}

}  // namespace Frame
