// The triangles a decal is projected onto.

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelPackValues.h"

#include <algorithm>
#include <cstring>

namespace NModel {

namespace {

// Outside when all three corners lie beyond the same face of the box.
bool OutsideBox(const Vec3 (&corners)[3]) {
    // The box spans -1 to 1 on each axis, and a corner exactly on a face counts as inside. Corners
    // with x of 1.2, 1.5 and 3 are rejected, while x of -2, 0 and 2 is kept because the triangle
    // may cross the box. The test errs towards keeping: a triangle that passes diagonally by an
    // edge of the box can miss it and still return false.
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
    // The zero count has to be refused here because the stride below divides by it.
    if (!vd || !vd->VertexCount || !vd->Vertices || !vd->VertexType)
        return false;
    const Kit::KitVertexMember& first = vd->VertexType[0];
    // The stride comes from the totals, so 320 bytes for 10 vertices gives 32 bytes from one
    // position to the next, whatever other members lie between.
    const uint32_t stride = vd->VertexBytes / vd->VertexCount;
    if (first.Type != Kit::KIT_MEMBER_REAL32 || first.ArrayWidth < 3 || stride < 3 * sizeof(float))
        return false;
    // Resizing to this mesh's count and then overwriting every element lets callers reuse one
    // vector for mesh after mesh without old positions showing through.
    out->resize(vd->VertexCount);
    for (uint32_t i = 0; i < vd->VertexCount; ++i)
        memcpy(&(*out)[i], vd->Vertices + static_cast<size_t>(i) * stride, sizeof(Vec3));
    return true;
}

// A vertex member by name, or null.
const Kit::KitVertexMember* FindMember(const Kit::KitVertexMember* layout, const char* name, uint32_t* offset) {
    const uint32_t at = ModelVertexComponentOffset(layout, name);
    if (at == ~0u)
        return nullptr;
    // The lookup yields only a byte offset, so the layout is walked again, summing member sizes
    // until the running offset matches, to reach the member's type and width.
    uint32_t o = 0;
    for (uint32_t i = 0; layout[i].Type != Kit::KIT_MEMBER_END; ++i) {
        if (o == at) {
            *offset = at;
            return &layout[i];
        }
        o += Kit::KitMemberBytes(layout[i]);
    }
    return nullptr;
}

// The kit's inverse bind matrix (rows, translation in the fourth) as a
// point transform.
Mat34 InverseBind(const Kit::KitBone& bone) {
    // The indices swap because the source keeps translation in its fourth row, while Mat34 keeps
    // it in the fourth column, at elements 3, 7 and 11. InverseWorld4x4[3][1], the y translation,
    // therefore lands in m[7].
    Mat34 m;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i)
            m.m[4 * j + i] = bone.InverseWorld4x4[i][j];
        m.m[4 * j + 3] = bone.InverseWorld4x4[3][j];
    }
    return m;
}

// The positions of a skinned mesh in the model's present pose (world
// space): per vertex the weighted sum over its four bone bindings of the
// bound bone's world pose after its inverse bind. False when the mesh has
// no skin or the pose is not there, so that the bind pose is used.
bool PosedSkin(const CModel& model, const Kit::KitMesh* mesh, std::vector<Vec3>* positions) {
    // Expects positions to hold the bind pose that ReadPositions filled from the same mesh.
    // Results are built in a separate vector and swapped in at the end, so every false return
    // leaves the bind pose intact for the caller.
    const Kit::KitSkeleton* skeleton = model.m_skeleton;
    const Kit::KitVertexData* vd = mesh ? mesh->PrimaryVertexData : nullptr;
    if (!skeleton || !vd || !vd->VertexType || !mesh->BoneBindingCount || !mesh->BoneBindings ||
        positions->size() != vd->VertexCount)
        return false;
    uint32_t weightsAt = 0, indicesAt = 0;
    const Kit::KitVertexMember* weights = FindMember(vd->VertexType, "BoneWeights", &weightsAt);
    const Kit::KitVertexMember* indices = FindMember(vd->VertexType, "BoneIndices", &indicesAt);
    if (!weights || !indices || weights->Type != Kit::KIT_MEMBER_NORMAL_UINT8 ||
        indices->Type != Kit::KIT_MEMBER_UINT8 || weights->ArrayWidth < 4 || indices->ArrayWidth < 4)
        return false;
    // Dividing is fine here because ReadPositions has already refused a mesh without vertices.
    const uint32_t stride = vd->VertexBytes / vd->VertexCount;
    if (weightsAt + 4 > stride || indicesAt + 4 > stride)
        return false;
    // One matrix per bone binding of the mesh, not per skeleton bone, since the vertex indices
    // count within the mesh's own bindings.
    std::vector<Mat34> skin(mesh->BoneBindingCount);
    for (uint32_t b = 0; b < mesh->BoneBindingCount; ++b) {
        const char* name = mesh->BoneBindings[b].BoneName;
        // Bindings and skeleton are joined by name, and the first bone with the name wins.
        int32_t bone = -1;
        for (uint32_t i = 0; name && i < skeleton->BoneCount && bone < 0; ++i)
            if (skeleton->Bones[i].Name && !strcmp(skeleton->Bones[i].Name, name))
                bone = static_cast<int32_t>(i);
        Mat34 world;
        // A single binding without a bone or a world matrix gives up the pose for the whole mesh,
        // so a mesh is never half posed.
        if (bone < 0 || !model.GetWorldBoneMatrix(bone, &world))
            return false;
        // The inverse bind first, then the pose.
        MathMat34Multiply(&skin[b], InverseBind(skeleton->Bones[bone]), world);
    }
    std::vector<Vec3> posed(vd->VertexCount);
    for (uint32_t v = 0; v < vd->VertexCount; ++v) {
        const uint8_t* vertex = vd->Vertices + static_cast<size_t>(v) * stride;
        const Vec3 rest = (*positions)[v];
        Vec3 sum = {0, 0, 0};
        uint32_t total = 0;
        // Weights are bytes, and the sum is divided by the weights actually used instead of 255.
        // With weights 128 and 127 the total is 255; if the first index is out of range, only 127
        // is summed and divided by, so the vertex doesn't shrink towards the origin.
        for (int k = 0; k < 4; ++k) {
            const uint32_t w = vertex[weightsAt + k], index = vertex[indicesAt + k];
            if (!w || index >= skin.size())
                continue;
            const Vec3 p = MathTransformPoint(skin[index], rest);
            sum = {sum.x + p.x * w, sum.y + p.y * w, sum.z + p.z * w};
            total += w;
        }
        // A vertex with no usable weight has no posed position, and dividing by the zero total
        // would give no valid number.
        if (!total)
            return false;
        posed[v] = {sum.x / total, sum.y / total, sum.z / total};
    }
    positions->swap(posed);
    return true;
}

// Each drawn mesh once, whatever its submodels.
void DrawnMeshes(const CModel& model, const ModelFileData& data, TFArray<uint32_t>* meshes) {
    // Submodels without a mesh, such as those ModelEffectAddSubmodel adds with index -1, are
    // passed over, as are those without a material.
    for (uint32_t s = 0; s < model.m_submodelCount && s < model.m_submodelData.Count(); ++s) {
        const ModelSubmodel& submodel = model.m_submodelData[s];
        if (submodel.meshIndex < 0 || !submodel.material ||
            static_cast<uint32_t>(submodel.meshIndex) >= data.meshes.count)
            continue;
        const uint32_t index = static_cast<uint32_t>(submodel.meshIndex);
        bool seen = false;
        for (uint32_t m : *meshes)
            seen = seen || m == index;
        if (!seen)
            meshes->Add(index);
    }
}

}  // namespace

// Encloses the bind pose positions under each placement; unlike CollectDecalGeometry it doesn't
// apply the skinned pose. On false, min and max are left unwritten, so callers must check the
// result before using them.
bool CModel::GetBoundingBox(Vec3* min, Vec3* max) const {
    const CModelFile* file = GetGeometryFile();
    if (!file || !file->m_data || file->CheckLoadStage(LOAD_STAGE_FAILED))
        return false;
    const ModelFileData* data = file->m_data;
    // Instance transforms replace the model's own transform instead of combining with it. Without
    // instances the model's transform serves as the single placement.
    const Mat34* placements = m_instanceTransforms.Count() ? m_instanceTransforms.Ptr() : &m_transform;
    const uint32_t placementCount = m_instanceTransforms.Count() ? m_instanceTransforms.Count() : 1;
    TFArray<uint32_t> meshes;
    DrawnMeshes(*this, *data, &meshes);
    bool any = false;
    std::vector<Vec3> positions;
    for (uint32_t index : meshes) {
        const auto* mesh = reinterpret_cast<const Kit::KitMesh*>(ModelPtrAt(data->meshes, index)->mesh.data);
        if (!ReadPositions(mesh, &positions))
            continue;
        // Every vertex is transformed, not just the corners of a local box, which keeps the result
        // tight when a placement is rotated.
        for (uint32_t p = 0; p < placementCount; ++p)
            for (const Vec3& local : positions) {
                const Vec3 w = MathTransformPoint(placements[p], local);
                // The first point found seeds both corners, so no starting extreme is needed.
                if (!any) {
                    *min = *max = w;
                    any = true;
                    continue;
                }
                *min = {std::min(min->x, w.x), std::min(min->y, w.y), std::min(min->z, w.z)};
                *max = {std::max(max->x, w.x), std::max(max->y, w.y), std::max(max->z, w.z)};
            }
    }
    return any;
}

// Appends three world space points per triangle to out, without clearing what it already holds,
// and returns the number of triangles added, not points. worldToBox must map the decal's box to -1
// to 1 on each axis, as OutsideBox expects.
uint32_t CModel::CollectDecalGeometry(const Mat34& worldToBox, std::vector<Vec3>* out) const {
    const CModelFile* file = GetGeometryFile();
    if (!out || !file || !file->m_data || file->CheckLoadStage(LOAD_STAGE_FAILED))
        return 0;
    const ModelFileData* data = file->m_data;
    const Mat34* placements = m_instanceTransforms.Count() ? m_instanceTransforms.Ptr() : &m_transform;
    const uint32_t placementCount = m_instanceTransforms.Count() ? m_instanceTransforms.Count() : 1;

    TFArray<uint32_t> meshes;
    DrawnMeshes(*this, *data, &meshes);

    uint32_t appended = 0;
    std::vector<Vec3> positions;
    for (uint32_t index : meshes) {
        const auto* mesh = reinterpret_cast<const Kit::KitMesh*>(ModelPtrAt(data->meshes, index)->mesh.data);
        const Kit::KitTopology* topology = mesh ? mesh->PrimaryTopology : nullptr;
        if (!topology || !topology->Indices16 || !ReadPositions(mesh, &positions))
            continue;
        // A skinned mesh of a single placement is taken in its pose.
        const bool posed = placementCount == 1 && !m_instanceTransforms.Count() && PosedSkin(*this, mesh, &positions);
        for (uint32_t p = 0; p < placementCount; ++p) {
            // The bound drops an incomplete last triangle: 7 indices give triangles at 0 and 3 and
            // leave the seventh unused.
            for (uint32_t t = 0; t + 2 < topology->IndexCount; t += 3) {
                uint16_t corner[3];
                memcpy(corner, topology->Indices16 + t, sizeof(corner));
                if (corner[0] >= positions.size() || corner[1] >= positions.size() || corner[2] >= positions.size())
                    continue;
                Vec3 world[3], local[3];
                for (int c = 0; c < 3; ++c) {
                    // Posed positions are already in world space through the bone matrices, so
                    // applying the placement to them would move them twice.
                    world[c] = posed ? positions[corner[c]] : MathTransformPoint(placements[p], positions[corner[c]]);
                    local[c] = MathTransformPoint(worldToBox, world[c]);
                }
                // Box space serves only for this test. A triangle that passes is appended whole in
                // world space, not clipped, so its corners may reach well beyond the box.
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
