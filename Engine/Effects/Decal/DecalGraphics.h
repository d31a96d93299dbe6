#pragma once
// What the decal grid uses of the graphics object layer, behind one
// interface so that the grid runs on a recording double in tests. Every
// creating call returns an object with one reference for the caller;
// Release drops one. Objects are opaque to the decal code.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

struct DecalVertex;
class CIGrCompute;

namespace Effects {

using DecalGrObject = void;

class IDecalGraphics {
public:
    virtual ~IDecalGraphics() = default;

    // Dynamic vertex and index buffers that grow and shrink in place.
    virtual DecalGrObject* DynasetCreate(uint32_t vertexFormat) = 0;
    // Sets the vertex count and returns the vertices; null when none.
    virtual DecalVertex* DynasetLockVertices(DecalGrObject* dynaset, uint32_t count) = 0;
    virtual void DynasetUnlockVertices(DecalGrObject* dynaset, const Vec3& boundsMin, const Vec3& boundsMax) = 0;
    virtual uint16_t* DynasetLockIndices(DecalGrObject* dynaset, uint32_t count) = 0;
    virtual void DynasetUnlockIndices(DecalGrObject* dynaset) = 0;

    // Fixed geometry: one vertex buffer of the given format.
    virtual DecalGrObject* GeosetCreate(uint32_t vertexFormat, uint32_t vertexCount, const DecalVertex* vertices,
                                        uint32_t indexCount, const uint16_t* indices, uint32_t flags) = 0;

    // Models over one geometry (a dynaset or a geoset) with one material.
    virtual DecalGrObject* ModelCreate(DecalGrObject* geometry, DecalGrObject* material) = 0;
    virtual void ModelSetGeometry(DecalGrObject* model, DecalGrObject* geometry) = 0;
    virtual void ModelSetMaterial(DecalGrObject* model, DecalGrObject* material) = 0;
    virtual void ModelSetKind(DecalGrObject* model, uint32_t kind) = 0;
    virtual void ModelSetCompute(DecalGrObject* model, CIGrCompute* compute) = 0;
    // Sets the world transform to identity and lets the model take it.
    virtual void ModelTakeIdentityTransform(DecalGrObject* model) = 0;
    virtual void ModelEnable(DecalGrObject* model, uint32_t enable) = 0;
    virtual void ModelSetPassFlags(DecalGrObject* model, uint32_t flags) = 0;
    virtual void ModelSetSortOrder(DecalGrObject* model, int32_t order) = 0;
    virtual void ModelSetSubmodelConstant(DecalGrObject* model, uint32_t submodel, uint32_t id,
                                          const float value[4]) = 0;
    // rows: two rows of four (the texture transform).
    virtual void ModelSetSubmodelTextureTransform(DecalGrObject* model, uint32_t submodel, uint32_t texInput,
                                                  const float rows[8]) = 0;

    // Textures and materials.
    virtual DecalGrObject* TextureCreateFromFile(const wchar* fileName, uint32_t flags, uint32_t category) = 0;
    virtual DecalGrObject* MaterialLoad(const wchar* fileName, uint32_t textureCount, DecalGrObject* const* textures,
                                        uint32_t flags) = 0;
    // A material of one solid colour (bytes r, g, b, a).
    virtual DecalGrObject* MaterialCreateSolid(const uint8_t colour[4]) = 0;

    virtual void Release(DecalGrObject* object) = 0;
};

}  // namespace Effects
