// The triangles a decal is projected onto.

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"

#include <cstring>

namespace NModel {

namespace {

// Outside when all three corners lie beyond the same face of the box.
bool OutsideBox(const Vec3 (&corners)[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        bool above = true, below = true;
        for (const Vec3& c : corners) {
            const float v = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
            above = above && v > 1.0f;
            below = below && v < -1.0f;
        }
        if (above || below)
            return true;
    }
    return false;
}

// The mesh's positions (the first member of its layout, three floats), or
// false when the layout has none.
bool ReadPositions(const Kit::KitMesh* mesh, std::vector<Vec3>* out) {
    const Kit::KitVertexData* vd = mesh ? mesh->PrimaryVertexData : nullptr;
    if (!vd || !vd->VertexCount || !vd->Vertices || !vd->VertexType)
        return false;
    const Kit::KitVertexMember& first = vd->VertexType[0];
    const uint32_t stride = vd->VertexBytes / vd->VertexCount;
    if (first.Type != Kit::KIT_MEMBER_REAL32 || first.ArrayWidth < 3 || stride < 3 * sizeof(float))
        return false;
    out->resize(vd->VertexCount);
    for (uint32_t i = 0; i < vd->VertexCount; ++i)
        memcpy(&(*out)[i], vd->Vertices + static_cast<size_t>(i) * stride, sizeof(Vec3));
    return true;
}

}  // namespace

uint32_t CModel::CollectDecalGeometry(const Mat34& worldToBox, std::vector<Vec3>* out) const {
    const CModelFile* file = GetGeometryFile();
    if (!out || !file || !file->m_data || file->CheckLoadStage(LOAD_STAGE_FAILED))
        return 0;
    const ModelFileData* data = file->m_data;
    const Mat34* placements = m_instanceTransforms.Count() ? m_instanceTransforms.Ptr() : &m_transform;
    const uint32_t placementCount = m_instanceTransforms.Count() ? m_instanceTransforms.Count() : 1;

    // Each drawn mesh once, whatever its submodels.
    TFArray<uint32_t> meshes;
    for (uint32_t s = 0; s < m_submodelCount && s < m_submodelData.Count(); ++s) {
        const ModelSubmodel& submodel = m_submodelData[s];
        if (submodel.meshIndex < 0 || !submodel.material ||
            static_cast<uint32_t>(submodel.meshIndex) >= data->meshes.count)
            continue;
        const uint32_t index = static_cast<uint32_t>(submodel.meshIndex);
        bool seen = false;
        for (uint32_t m : meshes)
            seen = seen || m == index;
        if (!seen)
            meshes.Add(index);
    }

    uint32_t appended = 0;
    std::vector<Vec3> positions;
    for (uint32_t index : meshes) {
        const auto* mesh = reinterpret_cast<const Kit::KitMesh*>(ModelPtrAt(data->meshes, index)->mesh.data);
        const Kit::KitTopology* topology = mesh ? mesh->PrimaryTopology : nullptr;
        if (!topology || !topology->Indices16 || !ReadPositions(mesh, &positions))
            continue;
        for (uint32_t p = 0; p < placementCount; ++p) {
            for (uint32_t t = 0; t + 2 < topology->IndexCount; t += 3) {
                uint16_t corner[3];
                memcpy(corner, topology->Indices16 + t, sizeof(corner));
                if (corner[0] >= positions.size() || corner[1] >= positions.size() || corner[2] >= positions.size())
                    continue;
                Vec3 world[3], local[3];
                for (int c = 0; c < 3; ++c) {
                    world[c] = MathTransformPoint(placements[p], positions[corner[c]]);
                    local[c] = MathTransformPoint(worldToBox, world[c]);
                }
                if (OutsideBox(local))
                    continue;
                out->insert(out->end(), world, world + 3);
                ++appended;
            }
        }
    }
    return appended;
}

}  // namespace NModel
