/*
 * Stands in for the graphics layer in memory so that tests can look at what the decal code
 * created, set and released. Each creating call makes a record with one reference, and models take
 * further references on their geometry and material, which makes leaks and early releases visible
 * in the counts. Records stay in the list after their count reaches zero and are deleted with the
 * graphics object, so pointers a test holds remain readable until then.
 */
#pragma once
// A recording stand-in for the graphics layer: objects are records that
// count their references; dynasets keep their vertices and indices.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Effects/Decal/DecalGraphics.h"
#include "Engine/Effects/Decal/DecalMesh.h"

class CDecalTestGraphics : public Effects::IDecalGraphics {
public:
    struct Object {
        std::string kind;
        int refs = 1;
        std::vector<DecalVertex> vertices;
        std::vector<uint16_t> indices;
        Object* geometry = nullptr;  // models
        Object* material = nullptr;
        uint32_t enabled = 1;
        uint32_t passFlags = 0;
        int32_t sortOrder = 0;
        // Counts the calls made, not distinct ids; the values themselves are not kept.
        uint32_t constants = 0;
        uint32_t textureTransforms = 0;
    };

    ~CDecalTestGraphics() override {
        // Every record is in the list once, so it is deleted without regard to its count or to the
        // models that point at it.
        for (Object* o : all)
            delete o;
    }

    Effects::DecalGrObject* DynasetCreate(uint32_t) override { return Make("dynaset"); }
    DecalVertex* DynasetLockVertices(Effects::DecalGrObject* d, uint32_t count) override {
        Object* o = As(d);
        // The resize keeps the vertices below the new count, which the grid relies on when it
        // appends to a batch or moves its tail. The pointer is good until the next lock of the
        // same dynaset.
        o->vertices.resize(count);
        return o->vertices.data();
    }
    void DynasetUnlockVertices(Effects::DecalGrObject*, const Vec3&, const Vec3&) override {}
    uint16_t* DynasetLockIndices(Effects::DecalGrObject* d, uint32_t count) override {
        Object* o = As(d);
        o->indices.resize(count);
        return o->indices.data();
    }
    void DynasetUnlockIndices(Effects::DecalGrObject*) override {}
    Effects::DecalGrObject* GeosetCreate(uint32_t, uint32_t vertexCount, const DecalVertex* vertices,
                                         uint32_t indexCount, const uint16_t* indices, uint32_t flags) override {
        Object* o = Make("geoset");
        // The arrays are copied, so the caller may reuse its scratch storage right away.
        o->vertices.assign(vertices, vertices + vertexCount);
        o->indices.assign(indices, indices + indexCount);
        lastGeosetFlags = flags;
        ++geosetsMade;
        return o;
    }
    Effects::DecalGrObject* ModelCreate(Effects::DecalGrObject* geometry, Effects::DecalGrObject* material) override {
        Object* o = Make("model");
        SetRef(&o->geometry, As(geometry));
        SetRef(&o->material, As(material));
        return o;
    }
    void ModelSetGeometry(Effects::DecalGrObject* m, Effects::DecalGrObject* g) override { SetRef(&As(m)->geometry, As(g)); }
    void ModelSetMaterial(Effects::DecalGrObject* m, Effects::DecalGrObject* mat) override { SetRef(&As(m)->material, As(mat)); }
    void ModelSetKind(Effects::DecalGrObject*, uint32_t) override {}
    void ModelSetCompute(Effects::DecalGrObject*, CIGrCompute*) override {}
    void ModelTakeIdentityTransform(Effects::DecalGrObject*) override {}
    void ModelEnable(Effects::DecalGrObject* m, uint32_t enable) override { As(m)->enabled = enable; }
    void ModelSetPassFlags(Effects::DecalGrObject* m, uint32_t flags) override { As(m)->passFlags = flags; }
    void ModelSetSortOrder(Effects::DecalGrObject* m, int32_t order) override { As(m)->sortOrder = order; }
    void ModelSetSubmodelConstant(Effects::DecalGrObject* m, uint32_t, uint32_t, const float*) override {
        ++As(m)->constants;
    }
    void ModelSetSubmodelTextureTransform(Effects::DecalGrObject* m, uint32_t, uint32_t, const float*) override {
        ++As(m)->textureTransforms;
    }
    Effects::DecalGrObject* TextureCreateFromFile(const wchar*, uint32_t, uint32_t category) override {
        lastTextureCategory = category;
        return Make("texture");
    }
    Effects::DecalGrObject* MaterialLoad(const wchar*, uint32_t, Effects::DecalGrObject* const*, uint32_t flags) override {
        lastMaterialFlags = flags;
        return Make("material");
    }
    Effects::DecalGrObject* MaterialCreateSolid(const uint8_t*) override { return Make("solid"); }
    void Release(Effects::DecalGrObject* object) override { Drop(As(object)); }

    // Objects of a kind still referenced.
    int Live(const std::string& kind) const {
        int n = 0;
        // An empty kind counts live objects of every kind, which gives a quick check for leaks.
        for (const Object* o : all)
            n += o->refs > 0 && (kind.empty() || o->kind == kind);
        return n;
    }
    std::vector<Object*> LiveOf(const std::string& kind) const {
        std::vector<Object*> out;
        for (Object* o : all)
            if (o->refs > 0 && o->kind == kind)
                out.push_back(o);
        return out;
    }
    static Object* As(Effects::DecalGrObject* p) { return static_cast<Object*>(p); }

    std::vector<Object*> all;
    uint32_t lastGeosetFlags = 0;
    uint32_t lastMaterialFlags = 0;
    uint32_t lastTextureCategory = 0;
    uint32_t geosetsMade = 0;

private:
    Object* Make(const char* kind) {
        Object* o = new Object;
        o->kind = kind;
        all.push_back(o);
        return o;
    }
    void Drop(Object* o) {
        // Only a drop that leaves no references lets go of the geometry and material. A further
        // drop takes the count below zero but finds both slots already empty.
        if (!o || --o->refs > 0)
            return;
        SetRef(&o->geometry, nullptr);
        SetRef(&o->material, nullptr);
    }
    void SetRef(Object** slot, Object* value) {
        // The new value is counted before the old one is dropped. Setting the same object again
        // goes from 1 to 2 and back to 1; the other order would reach zero and let go of what it
        // refers to.
        if (value)
            ++value->refs;
        if (*slot)
            Drop(*slot);
        *slot = value;
    }
};
