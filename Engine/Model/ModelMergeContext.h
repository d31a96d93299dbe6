#pragma once
// The state of one model merge, shared by the merge and its geometry passes.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Model/ModelFileMerge.h"
#include "Services/TempHeap/TempHeap.h"

#include <string>
#include <unordered_map>

namespace NModel {

struct ModelMergeSource {
    const ModelMeshData* mesh;
    uint32_t merged;  // index of the merged mesh that holds it
    uint16_t base;    // its first vertex there
};

struct ModelMergeMaterial {
    uint32_t hash;
    ModelMaterialData* copy;
};

class CModelMergeContext {
public:
    CModelMergeContext(TempHeap* heap, uint32_t flags) : m_heap(heap), m_flags(flags) {}

    // Logs a broken invariant once and marks the merge failed; false.
    bool Check(bool ok, const char* text);
    bool Failed() const { return m_failed; }

    void* Alloc(uint32_t bytes) { return TempHeapAllocAligned(m_heap, bytes ? bytes : 1, 16); }
    template <typename T>
    T* New(uint32_t count = 1) {
        T* out = static_cast<T*>(Alloc(static_cast<uint32_t>(sizeof(T)) * count));
        memset(static_cast<void*>(out), 0, sizeof(T) * count);
        return out;
    }
    template <typename T>
    PackArray<T> CopyArray(const PackArray<T>& array) {
        PackArray<T> out{array.count, nullptr};
        if (array.count && array.data) {
            out.data = New<T>(array.count);
            memcpy(static_cast<void*>(out.data), array.data, sizeof(T) * array.count);
        } else {
            out.count = 0;
        }
        return out;
    }
    // One copy of each distinct name.
    const wchar* Pool(const wchar* name);
    const char* Pool(const char* name);

    TempHeap* m_heap;
    uint32_t m_flags;
    TFArray<ModelMergeMaterial> m_materialCache;
    TFArray<TFArray<uint32_t>> m_materialMaps;  // per part: permutation entry -> cache index
    TFArray<const ModelPermutationData*> m_permutations;
    TFArray<ModelMergeSource> m_sources;
    TFArray<ModelMeshData*> m_merged;
    const Kit::KitSkeleton* m_skeleton = nullptr;

private:
    bool m_failed = false;
    std::unordered_map<std::u16string, const wchar*> m_wide;
    std::unordered_map<std::string, const char*> m_narrow;
};

// Geometry passes.
ModelMeshData* ModelMergeClothToMesh(CModelMergeContext* context, const ModelClothData* cloth,
                                     const ModelMaterialData* material);
void ModelMergeWeldSeams(CModelMergeContext* context);
void ModelMergeBakeMorphs(CModelMergeContext* context, uint32_t count, const ModelMorphWeight* weights);

// The kit mesh of a mesh record (rebased by the file reader or made here).
inline const Kit::KitMesh* ModelMergeKitMesh(const ModelMeshData* mesh) {
    return reinterpret_cast<const Kit::KitMesh*>(mesh->mesh.data);
}

}  // namespace NModel
