/*
 * Implements the decal graphics interface by forwarding its calls to the graphics object layer.
 * Handles cross the interface as untyped pointers: Out turns a layer object into one, and In turns
 * it back while checking the real type. A null handle or one of the wrong type therefore makes a
 * model or dynaset call do nothing or return null instead of reaching the layer. The class holds
 * no state, so one shared instance serves every caller, and lifetimes rest on the objects' own
 * reference counts.
 */
#include "Engine/Effects/Decal/DecalGrGraphics.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Effects/Decal/DecalMesh.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexFile.h"

namespace Effects {

namespace {

// Objects travel as the layer's reference-counted base.
DecalGrObject* Out(CRefObject* object) {
    // The conversion to the base has to happen here, before the type is lost. In reads the untyped
    // pointer back as a CRefObject, and with several bases a derived object's address can differ
    // from that of its base.
    return object;
}

template <typename T>
T* In(DecalGrObject* object) {
    // Only pointers that came from Out may be passed, as the static cast can't check that. The
    // dynamic cast then gives null both for null and for an object of another type.
    return dynamic_cast<T*>(static_cast<CRefObject*>(object));
}

class CGrDecalGraphics final : public IDecalGraphics {
public:
    DecalGrObject* DynasetCreate(uint32_t vertexFormat) override {
        return Out(GrAppDynasetCreate(vertexFormat, 0));
    }
    DecalVertex* DynasetLockVertices(DecalGrObject* dynaset, uint32_t count) override {
        auto* d = In<CIGrAppDynaset>(dynaset);
        return d ? static_cast<DecalVertex*>(GrAppDynasetLockVertices(d, count)) : nullptr;
    }
    void DynasetUnlockVertices(DecalGrObject* dynaset, const Vec3& boundsMin, const Vec3& boundsMax) override {
        if (auto* d = In<CIGrAppDynaset>(dynaset))
            GrAppDynasetUnlockVertices(d, boundsMin, boundsMax);
    }
    uint16_t* DynasetLockIndices(DecalGrObject* dynaset, uint32_t count) override {
        auto* d = In<CIGrAppDynaset>(dynaset);
        return d ? GrAppDynasetLockIndices(d, count) : nullptr;
    }
    void DynasetUnlockIndices(DecalGrObject* dynaset) override {
        if (auto* d = In<CIGrAppDynaset>(dynaset))
            GrAppDynasetUnlockIndices(d);
    }

    DecalGrObject* GeosetCreate(uint32_t vertexFormat, uint32_t vertexCount, const DecalVertex* vertices,
                                uint32_t indexCount, const uint16_t* indices, uint32_t flags) override {
        (void)flags;
        // The layer takes the vertex count before the format, the reverse of this method's own
        // parameters. Both are plain 32-bit numbers here, so a swap would go unnoticed.
        return Out(GrGeosetCreateDefault(vertexCount, vertexFormat, vertices, indexCount, indices));
    }

    DecalGrObject* ModelCreate(DecalGrObject* geometry, DecalGrObject* material) override {
        auto* g = In<CIGrIdObject>(geometry);
        auto* m = In<CIGrMaterial>(material);
        // Both parts are required: with a material that failed to load no model is made, and the
        // caller has to handle the null.
        if (!g || !m)
            return nullptr;
        return Out(GrModelCreate(1, &g, &m, 1, nullptr, nullptr));
    }
    void ModelSetGeometry(DecalGrObject* model, DecalGrObject* geometry) override {
        auto* g = In<CIGrIdObject>(geometry);
        if (auto* m = In<CIGrModel>(model); m && g)
            GrModelSetGeometries(m, 1, &g);
    }
    void ModelSetMaterial(DecalGrObject* model, DecalGrObject* material) override {
        auto* mat = In<CIGrMaterial>(material);
        if (auto* m = In<CIGrModel>(model); m && mat)
            GrModelSetMaterial(m, mat);
    }
    void ModelSetKind(DecalGrObject* model, uint32_t kind) override {
        if (auto* m = In<CIGrModel>(model))
            GrModelSetKind(m, kind);
    }
    void ModelSetCompute(DecalGrObject* model, CIGrCompute* compute) override {
        if (auto* m = In<CIGrModel>(model))
            GrModelAttachCompute(m, compute);
    }
    void ModelTakeIdentityTransform(DecalGrObject* model) override {
        if (auto* m = In<CIGrModel>(model)) {
            const Mat34 identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
            GrModelSetWorldTransforms(m, 1, &identity);
        }
    }
    void ModelEnable(DecalGrObject* model, uint32_t enable) override {
        if (auto* m = In<CIGrModel>(model))
            GrModelEnable(m, enable);
    }
    void ModelSetPassFlags(DecalGrObject* model, uint32_t flags) override {
        if (auto* m = In<CIGrModel>(model))
            GrModelSetPassFlags(m, flags);
    }
    void ModelSetSortOrder(DecalGrObject* model, int32_t order) override {
        // The cast keeps the bit pattern, so a negative order arrives as a large unsigned number:
        // -100000 becomes 4294867296.
        if (auto* m = In<CIGrModel>(model))
            GrModelSetSortOrder(m, static_cast<uint32_t>(order));
    }
    void ModelSetSubmodelConstant(DecalGrObject* model, uint32_t submodel, uint32_t id,
                                  const float value[4]) override {
        if (auto* m = In<CIGrModel>(model))
            GrModelSetSubmodelConstant(m, submodel, id, value);
    }
    void ModelSetSubmodelTextureTransform(DecalGrObject* model, uint32_t submodel, uint32_t texInput,
                                          const float rows[8]) override {
        if (auto* m = In<CIGrModel>(model))
            GrModelSetSubmodelTextureTransform(m, submodel, texInput, rows);
    }

    DecalGrObject* TextureCreateFromFile(const wchar* fileName, uint32_t flags, uint32_t category) override {
        return Out(GrTex2dCreateFromFile(fileName, flags, category));
    }
    DecalGrObject* MaterialLoad(const wchar* fileName, uint32_t textureCount, DecalGrObject* const* textures,
                                uint32_t flags) override {
        CIGrTexture* list[16] = {};
        if (textureCount > 16) {
            LogPrintf(LOG_ERROR, "Decal: a material of %u textures keeps the first 16", textureCount);
            textureCount = 16;
        }
        // A texture that is null or of another type leaves null in its slot, so the ones after it
        // keep their index.
        for (uint32_t i = 0; i < textureCount; ++i)
            list[i] = In<CIGrTexture>(textures[i]);
        return Out(GrMaterialLoad(fileName, textureCount, list, flags, 0));
    }
    DecalGrObject* MaterialCreateSolid(const uint8_t colour[4]) override {
        CIGrTexture* texture = GrBuildColorTextureDefault(colour);
        CIGrMaterial* material = GrMaterialCreateSimple(texture, 0, 0);
        // Only the material is handed back, so the creating reference to the texture has to be
        // dropped here. This runs even when the material came back null.
        if (texture)
            texture->Release();
        return material ? Out(material) : nullptr;
    }

    void Release(DecalGrObject* object) override {
        if (object)
            static_cast<CRefObject*>(object)->Release();
    }
};

}  // namespace

IDecalGraphics* DecalGrGraphics() {
    // Built on the first call and kept until the program ends; callers must not delete it.
    static CGrDecalGraphics s_graphics;
    return &s_graphics;
}

}  // namespace Effects
