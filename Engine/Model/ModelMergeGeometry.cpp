/*
 * Builds and adjusts the geometry of a model merge: cloth becomes an ordinary skinned mesh, seam
 * vertices of merged meshes get matching bone influences, and morph deltas are added into the
 * merged vertices. The passes share the merge context, which supplies the memory, lists the merged
 * meshes and maps each source mesh to its merged mesh and first vertex there. The seam and morph
 * passes edit merged vertex buffers in place, so those buffers and the source list must be filled
 * in before they run. A failed check marks the context as failed and ends the pass early, leaving
 * the edits made so far.
 */
#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/Mesh.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelMergeContext.h"
#include "Engine/Model/ModelPackValues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace NModel {

//============================================================================
// Weights
//============================================================================

void ModelMergeNormalizeWeights(uint8_t weights[4]) {
    // Scales four byte weights to add up to 255. An exact sum needs no work, and an all-zero set
    // is left alone because it has no ratio to keep and would divide by zero.
    const uint32_t sum = static_cast<uint32_t>(weights[0]) + weights[1] + weights[2] + weights[3];
    if (sum == 255 || sum == 0)
        return;
    const float factor = 255.0f / static_cast<float>(sum);
    uint8_t scaled[4];
    uint32_t total = 0;
    for (int k = 0; k < 4; ++k) {
        // The cast truncates, so the scaled bytes can fall a little short of 255. For {2, 2, 3, 0}
        // the sum is 7, the factor about 36.43, and the result {72, 72, 109, 0} adds up to 253.
        const float product = static_cast<float>(weights[k]) * factor;
        scaled[k] = static_cast<uint8_t>(std::clamp(static_cast<int>(product), 0, 255));
        total += scaled[k];
    }
    // The shortfall goes whole to the first nonzero slot that can take it without leaving the byte
    // range: 2 is missing in the example, giving {74, 72, 109, 0}. Zero slots are passed over so
    // that an unused influence does not gain weight.
    if (total != 255) {
        const int missing = 255 - static_cast<int>(total);
        int k = 0;
        for (; k < 4; ++k)
            if (scaled[k] && scaled[k] + missing >= 0 && scaled[k] + missing <= 255)
                break;
        // No slot can absorb the difference, so the caller's weights stay as they were.
        if (k == 4)
            return;
        scaled[k] = static_cast<uint8_t>(scaled[k] + missing);
    }
    memcpy(weights, scaled, 4);
}

//============================================================================
// Cloth to mesh
//============================================================================

namespace {

// Fills the three lists with one unit vector per cloth vertex, in a fixed order: sum over the
// faces, overwrite the locked vertices, average welded pairs, normalize. It returns nothing, so
// the caller has to ask the context whether a check failed; after a failure the lists are
// unfinished.
void ClothNormals(CModelMergeContext* c, const ModelClothData* cloth, uint32_t vertexCount, const Vec3* positions,
                  const Vec2* uvs, TFArray<Vec3>* normals, TFArray<Vec3>* tangents, TFArray<Vec3>* bitangents) {
    for (TFArray<Vec3>* list : {normals, tangents, bitangents}) {
        list->SetCount(vertexCount);
        for (uint32_t v = 0; v < vertexCount; ++v)
            (*list)[v] = {0, 0, 0};
    }
    // Rounds down to whole triangles: 10 indices give 9, and the stray one is not read as part of
    // a face.
    const uint32_t indices = cloth->indices.count / 3 * 3;
    for (uint32_t i = 0; i < indices; i += 3) {
        uint16_t t[3];
        for (int k = 0; k < 3; ++k)
            t[k] = Kit::KitLoadU16(cloth->indices.data + i + k);
        // The caller tests the index range only after this function has run, so the guard is
        // needed here to keep the face sums inside the lists.
        if (t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount)
            continue;
        MeshAddFaceNormal(t[0], t[1], t[2], positions, normals->Ptr());
        MeshAddFaceTangents(t[0], t[1], t[2], positions, 1, uvs, tangents->Ptr(), bitangents->Ptr());
    }
    // Locked values replace the first lockCount entries, so the lists must be at least that long.
    if (!c->Check(normals->Count() >= cloth->lockCount, "computedNormals.Count() >= clothData->lockCount"))
        return;
    // Stored vectors win over the computed ones for the locked vertices. They go in before
    // welding, so a weld that touches a locked vertex averages the stored normal. A locked array
    // shorter than lockCount leaves the computed values in place for the rest.
    const PackArray<uint32_t>* locked[3] = {&cloth->lockedNormals, &cloth->lockedTanegents, &cloth->lockedBitangents};
    TFArray<Vec3>* lists[3] = {normals, tangents, bitangents};
    for (int l = 0; l < 3; ++l)
        for (uint32_t v = 0; v < cloth->lockCount && v < locked[l]->count; ++v) {
            uint32_t word;
            // Copying the bytes puts no alignment demand on the packed array.
            memcpy(&word, reinterpret_cast<const uint8_t*>(locked[l]->data) + 4 * v, 4);
            (*lists[l])[v] = MathVec3FromPackedNormal(word);
        }
    // Weld constraints must form the tail of the list. Others are skipped until the first weld
    // appears; from then on any other kind fails the merge.
    bool welding = false;
    for (uint32_t k = 0; k < cloth->lod0Constraints.count; ++k) {
        ModelClothConstraint constraint;
        memcpy(&constraint, cloth->lod0Constraints.data + k, sizeof(constraint));
        welding = welding || constraint.relationship == MODEL_CLOTH_CONSTRAINT_WELD;
        if (!welding)
            continue;
        if (!c->Check(constraint.relationship == MODEL_CLOTH_CONSTRAINT_WELD,
                      "constraint->relationship == GR_CLOTH_CONSTRAINT_RELATIONSHIP_WELD"))
            return;
        if (constraint.vertIndexA >= vertexCount || constraint.vertIndexB >= vertexCount)
            continue;
        // Both vertices get the plain mean, still unnormalized. Constraints are applied in list
        // order, so a vertex named by two of them carries its first mean into the second. Tangents
        // and bitangents are not averaged.
        Vec3& a = (*normals)[constraint.vertIndexA];
        Vec3& b = (*normals)[constraint.vertIndexB];
        const Vec3 mean = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
        a = b = mean;
    }
    // Normalizing comes last because face sums and weld means are not of unit length. The 1e-6
    // minimum is there for vectors close to zero, such as that of a vertex no triangle uses.
    for (TFArray<Vec3>* list : lists)
        for (uint32_t v = 0; v < vertexCount; ++v)
            MathNormalizeMinInPlace(&(*list)[v], 1e-6f);
}

}  // namespace

// Turns cloth into a mesh record allocated from the context. Null has two meanings: a cloth with
// no usable vertices or groups returns it quietly, while a broken rule also marks the whole merge
// as failed. The material may be null, which gives a one-sided mesh with no normals or tangents
// added.
ModelMeshData* ModelMergeClothToMesh(CModelMergeContext* c, const ModelClothData* cloth,
                                     const ModelMaterialData* material) {
    const uint32_t sourceFvf = cloth->mesh.fvf;
    const uint32_t sourceStride = GrFvfCalcStride(sourceFvf);
    if (!sourceStride)
        return nullptr;
    const uint32_t vertexCount = cloth->mesh.vertices.count / sourceStride;
    // The groups hold the bone weights and are read with the vertex index, so there must be
    // exactly one per vertex.
    if (!cloth->groups.count || cloth->groups.count != vertexCount || !vertexCount)
        return nullptr;
    const uint32_t materialFlags = material ? material->materialFlags : 0;
    const bool twoSided = (materialFlags & MODEL_MATERIAL_FLAG_TWO_SIDED) != 0;
    const bool withNormals = (materialFlags & MODEL_MATERIAL_FLAG_NORMALS) != 0;
    const bool withTangents = (materialFlags & MODEL_MATERIAL_FLAG_TANGENTS) != 0;
    // The new format keeps all source fields and adds bone weights and indices, plus whichever
    // shading vectors the material flags ask for. Offsets can therefore differ between the two
    // formats, and fields are copied one at a time instead of whole vertices.
    uint32_t fvf = sourceFvf | GR_FVF_WEIGHTS | GR_FVF_GROUP;
    if (withNormals)
        fvf |= GR_FVF_NORMAL;
    if (withTangents)
        fvf |= GR_FVF_TANGENT | GR_FVF_BITANGENT;
    if (!c->Check(sourceFvf & GR_FVF_POSITION, "oldVertPositionOffset != MAX_UNSIGNED") ||
        !c->Check(sourceFvf & GR_FVF_TEXCOORD0, "oldTexCoordOffset != MAX_UNSIGNED"))
        return nullptr;
    Kit::KitVertexMember* layout = const_cast<Kit::KitVertexMember*>(ModelFileGetGrannyVertexType(fvf));
    const uint32_t stride = GrFvfCalcStride(fvf);
    // Vertices are written below at offsets computed from the format, while readers of the mesh go
    // by the layout, so both must agree on the vertex size.
    if (!c->Check(layout && Kit::KitLayoutStride(layout, MAX_GRANNY_VERTEX_ELEMENTS) == stride,
                  "vertexSize == GrFvfCalcStride(fvf)"))
        return nullptr;
    const uint32_t copies = twoSided ? 2 : 1;
    // Triangle indices are 16-bit, and on a two-sided mesh they reach 2 * vertexCount - 1, so the
    // limit applies to the doubled count.
    if (!c->Check(vertexCount * copies <= MODEL_MERGE_MAX_VERTICES, "totalVertexCount < MAX_WORD"))
        return nullptr;

    // Bone bindings, each stripped token once.
    std::map<uint64_t, uint32_t> bindingOf;
    // A binding's position in this array is the number stored in the vertices' bone slots, so the
    // order must stay that of groupBindings.
    Kit::KitBoneBinding* bindings = c->New<Kit::KitBoneBinding>(cloth->groupBindings.count);
    for (uint32_t b = 0; b < cloth->groupBindings.count; ++b) {
        const ModelClothGroupBinding& binding = cloth->groupBindings.data[b];
        // Weights refer to bones by token, so a token listed twice would be ambiguous and fails
        // the merge.
        if (!c->Check(bindingOf.emplace(binding.strippedToken, b).second,
                      "NULL == bindingTable->TryFind(curBinding->strippedToken)"))
            return nullptr;
        // A null name becomes an empty one, since seam welding later passes binding names to
        // strcmp.
        bindings[b].BoneName = c->Pool(binding.boneName ? binding.boneName : "");
        memcpy(bindings[b].OBBMin, binding.OBBMin, 12);
        memcpy(bindings[b].OBBMax, binding.OBBMax, 12);
    }

    const uint8_t* source = cloth->mesh.vertices.data;
    const uint32_t positionAt = 0;
    const uint32_t uvAt = GrFvfCalcFieldOffset(sourceFvf, GR_FVF_TEXCOORD0);
    const uint32_t newUvAt = GrFvfCalcFieldOffset(fvf, GR_FVF_TEXCOORD0);
    const uint32_t weightsAt = GrFvfCalcWeightsOffset(fvf), groupsAt = GrFvfCalcGroupOffset(fvf);
    uint8_t* vertices = static_cast<uint8_t*>(c->Alloc(vertexCount * copies * stride));
    // Clearing matters: a vertex with fewer than four influences leaves its other slots at weight
    // 0 and bone 0, and source fields not copied below read as zero.
    memset(vertices, 0, vertexCount * copies * stride);
    TFArray<Vec3> positions;
    TFArray<Vec2> uvs;
    positions.SetCount(vertexCount);
    uvs.SetCount(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v) {
        const uint8_t* from = source + static_cast<size_t>(v) * sourceStride;
        uint8_t* to = vertices + static_cast<size_t>(v) * stride;
        memcpy(to + positionAt, from + positionAt, 12);
        memcpy(to + newUvAt, from + uvAt, 8);
        // Positions and texture coordinates are also kept in plain arrays, the form in which the
        // normal pass takes them.
        memcpy(&positions[v], from + positionAt, 12);
        memcpy(&uvs[v], from + uvAt, 8);
        const ModelClothMeshGroup& group = cloth->groups.data[v];
        // A vertex has four influence slots; weights past the fourth are dropped.
        for (uint32_t w = 0; w < group.weights.count && w < 4; ++w) {
            ModelClothBoneWeight weight;
            memcpy(&weight, group.weights.data + w, sizeof(weight));
            auto found = bindingOf.find(weight.token);
            if (!c->Check(found != bindingOf.end(), "boneBindingTable.Contains(curWeight->token)"))
                return nullptr;
            to[weightsAt + w] = weight.weight;
            to[groupsAt + w] = static_cast<uint8_t>(found->second);
        }
    }
    if (withNormals || withTangents) {
        TFArray<Vec3> normals, tangents, bitangents;
        ClothNormals(c, cloth, vertexCount, positions.Ptr(), uvs.Ptr(), &normals, &tangents, &bitangents);
        // The normal pass reports trouble only through the context.
        if (c->Failed())
            return nullptr;
        for (uint32_t v = 0; v < vertexCount; ++v) {
            uint8_t* to = vertices + static_cast<size_t>(v) * stride;
            if (withNormals)
                memcpy(to + GrFvfCalcFieldOffset(fvf, GR_FVF_NORMAL), &normals[v], 12);
            if (withTangents) {
                memcpy(to + GrFvfCalcFieldOffset(fvf, GR_FVF_TANGENT), &tangents[v], 12);
                memcpy(to + GrFvfCalcFieldOffset(fvf, GR_FVF_BITANGENT), &bitangents[v], 12);
            }
        }
    }
    // The second side: copied vertices with negated normals.
    if (twoSided) {
        // The copy has to follow the writing of weights and normals so that the second side
        // inherits them. Only the normals are then changed; tangents and bitangents stay equal on
        // both sides.
        memcpy(vertices + static_cast<size_t>(vertexCount) * stride, vertices, static_cast<size_t>(vertexCount) * stride);
        if (withNormals)
            for (uint32_t v = vertexCount; v < 2 * vertexCount; ++v) {
                uint8_t* at = vertices + static_cast<size_t>(v) * stride + GrFvfCalcFieldOffset(fvf, GR_FVF_NORMAL);
                float n[3];
                memcpy(n, at, 12);
                for (float& x : n)
                    x = -x;
                memcpy(at, n, 12);
            }
    }
    // Triangles, and for two sides each again wound the other way on the copies.
    auto doubled = [&](const PackArray<uint16_t>& list) {
        // Returns the list in new memory, twice as long for two sides. With 100 vertices, triangle
        // (0, 1, 2) gains the partner (102, 101, 100): the first and last corners swap to reverse
        // the winding, and adding 100 moves it onto the copied vertices.
        const uint32_t n = list.count;
        uint16_t* out = c->New<uint16_t>(n * copies);
        for (uint32_t i = 0; i < n; ++i)
            out[i] = Kit::KitLoadU16(list.data + i);
        if (twoSided)
            for (uint32_t i = 0; i + 2 < n; i += 3) {
                out[n + i] = static_cast<uint16_t>(out[i + 2] + vertexCount);
                out[n + i + 1] = static_cast<uint16_t>(out[i + 1] + vertexCount);
                out[n + i + 2] = static_cast<uint16_t>(out[i] + vertexCount);
            }
        return PackArray<uint16_t>{n * copies, out};
    };
    // Checked before the topology is built, so a bad index fails the merge instead of ending up in
    // the mesh.
    for (uint32_t i = 0; i < cloth->indices.count; ++i)
        if (!c->Check(Kit::KitLoadU16(cloth->indices.data + i) < vertexCount, "*spi < vertexCount"))
            return nullptr;
    Kit::KitMesh* kit = c->New<Kit::KitMesh>();
    Kit::KitVertexData* vd = c->New<Kit::KitVertexData>();
    Kit::KitTopology* topology = c->New<Kit::KitTopology>();
    *vd = {layout, vertexCount * copies, vertexCount * copies * stride, vertices};
    const PackArray<uint16_t> triangles = doubled(cloth->indices);
    topology->IndexCount = triangles.count;
    topology->Indices16 = triangles.data;
    kit->Name = "ClothMeshMerge";
    kit->PrimaryVertexData = vd;
    kit->PrimaryTopology = topology;
    kit->BoneBindingCount = cloth->groupBindings.count;
    kit->BoneBindings = bindings;

    ModelMeshData* mesh = c->New<ModelMeshData>();
    // The record stores the kit mesh as a byte block: the count is the size of the struct and the
    // data pointer is the struct itself, which ModelMergeKitMesh casts back.
    mesh->mesh = {static_cast<uint32_t>(sizeof(Kit::KitMesh)), reinterpret_cast<uint8_t*>(kit)};
    mesh->materialIndex = cloth->materialIndex;
    mesh->materialName = "ClothMergeMaterial";
    Vec3 lo, hi;
    // The first side is enough for the bounds, because the copies have the same positions.
    ModelGrannyBoundsFromPositions(vertices, fvf, vertexCount, &lo, &hi);
    memcpy(mesh->minBound, &lo, 12);
    memcpy(mesh->maxBound, &hi, 12);
    if (cloth->lod1Indices.count) {
        // The coarser level is just another index list over the same vertices, so it needs the
        // same doubling for two sides.
        ModelMeshLodData* lod = c->New<ModelMeshLodData>();
        lod->indices = doubled(cloth->lod1Indices);
        mesh->lods = {1, lod};
    }
    return mesh;
}

//============================================================================
// Seams
//============================================================================

namespace {

// Must stay a power of two, because keys are wrapped with HASH_SIZE - 1 as a bit mask.
constexpr uint32_t HASH_SIZE = 4096;

// A seam vertex, numbered within its own source mesh; source indexes the context's m_sources.
// MergedVertex turns the pair into an address.
struct SeamVertex {
    uint32_t vertex;
    uint32_t source;
};

// The seam vertices that share one place. The first one added sets the position and is the
// representative whose influences the others receive.
struct SeamNode {
    Vec3 position;
    TFArray<SeamVertex> vertices;
};

// The merged vertex of a source mesh's vertex.
uint8_t* MergedVertex(CModelMergeContext* c, const ModelMergeSource& s, uint32_t vertex, uint32_t stride) {
    // Source numbering is shifted by the source's base: with base 300, vertex 7 is vertex 307 of
    // the merged mesh.
    const Kit::KitMesh* kit = ModelMergeKitMesh(c->m_merged[s.merged]);
    return kit->PrimaryVertexData->Vertices + static_cast<size_t>(s.base + vertex) * stride;
}

}  // namespace

// Works in three steps: group seam vertices by position, copy the representative's influences to
// the rest of its group, then drop unused bindings. Dropping has to come last, since copying can
// both add and remove uses of a binding. Positions are not moved.
void ModelMergeWeldSeams(CModelMergeContext* c) {
    const uint32_t mergedCount = c->m_merged.Count();
    TFArray<ModelMergeVertexInfo> infos;
    infos.SetCount(mergedCount);
    // A mesh whose format can't be read gets stride 0 and offsets of ~0u, which the steps below
    // test in order to skip it.
    for (uint32_t m = 0; m < mergedCount; ++m)
        if (!ModelMergeGetVertexInfo(c->m_merged[m], &infos[m]))
            infos[m] = {~0u, ~0u, ~0u, 0};
    // Seam vertices by position.
    std::map<uint32_t, TFArray<uint32_t>> buckets;  // key -> node indices
    // Nodes are referred to by index, which stays valid while the array grows.
    TFArray<SeamNode> nodes;
    TFArray<uint32_t> representatives;
    auto find = [&](const Vec3& p, uint32_t key) -> int32_t {
        // Points less than 0.01 apart differ by at most about 0.0173 in x + y + z, or 0.87 after
        // the scale of 50, so their rounded keys differ by one at most. Searching the key and both
        // neighbours is therefore enough. The mask joins the ends: the neighbours of key 0 are
        // 4095 and 1.
        for (uint32_t d : {key, (key - 1) & (HASH_SIZE - 1), (key + 1) & (HASH_SIZE - 1)}) {
            auto bucket = buckets.find(d);
            if (bucket == buckets.end())
                continue;
            for (uint32_t n : bucket->second) {
                const Vec3& q = nodes[n].position;
                const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
                // Compares squared distance, so 0.0001 means 0.01 units. Distant places can share
                // a bucket because keys wrap, and this test tells them apart. The first match is
                // taken, not the nearest.
                if (dx * dx + dy * dy + dz * dz < 0.0001f)
                    return static_cast<int32_t>(n);
            }
        }
        return -1;
    };
    auto keyOf = [&](const Vec3& p, uint32_t* key) {
        // A coordinate sum of 1.0 gives key 50, and -0.02 rounds to -1, which wraps to 4095. The
        // range check comes before the integer conversion and allows sums up to about 41943 either
        // way; a NaN fails it too.
        const float sum = (p.x + p.y + p.z) * 50.0f;
        if (!c->Check(std::fabs(sum) <= static_cast<float>(0x1FFFFF), "MathRound range"))
            return false;
        *key = static_cast<uint32_t>(static_cast<int32_t>(std::nearbyint(sum))) & (HASH_SIZE - 1);
        return true;
    };
    for (uint32_t s = 0; s < c->m_sources.Count(); ++s) {
        const ModelMergeSource& source = c->m_sources[s];
        const ModelMeshData* mesh = source.mesh;
        const uint32_t stride = infos[source.merged].stride;
        const uint32_t count = ModelMergeKitMesh(mesh)->PrimaryVertexData->VertexCount;
        for (uint32_t i = 0; stride && i < mesh->seamVertIndices.count; ++i) {
            uint32_t vertex;
            memcpy(&vertex, reinterpret_cast<const uint8_t*>(mesh->seamVertIndices.data) + 4 * i, 4);
            // Seam indices count within the source mesh, so they are tested against its own vertex
            // count; a larger one would land in a neighbouring source's vertices.
            if (vertex >= count)
                continue;
            Vec3 p;
            // The position comes from the merged buffer, not the source mesh, and is expected at
            // the start of the vertex.
            memcpy(&p, MergedVertex(c, source, vertex, stride), sizeof(p));
            uint32_t key;
            if (!keyOf(p, &key))
                return;
            const int32_t found = find(p, key);
            if (found >= 0) {
                // The node keeps its first position, so a group can't drift as vertices join it.
                nodes[static_cast<uint32_t>(found)].vertices.Add({vertex, s});
                continue;
            }
            nodes.SetCount(nodes.Count() + 1);
            nodes.Top().position = p;
            nodes.Top().vertices.Add({vertex, s});
            buckets[key].Add(nodes.Count() - 1);
            representatives.Add(nodes.Count() - 1);
        }
    }
    // Influences of each representative carried to the vertices that share its place.
    for (uint32_t r = 0; r < representatives.Count(); ++r) {
        const SeamNode& node = nodes[representatives[r]];
        const SeamVertex& rep = node.vertices[0];
        const ModelMergeSource& repSource = c->m_sources[rep.source];
        const ModelMergeVertexInfo& ri = infos[repSource.merged];
        // Without bone indices the representative has nothing to hand on, and its whole group is
        // left as it is.
        if (ri.indicesOffset == ~0u)
            continue;
        const Kit::KitMesh* repMesh = ModelMergeKitMesh(c->m_merged[repSource.merged]);
        const uint8_t* rv = MergedVertex(c, repSource, rep.vertex, ri.stride);
        // Starts at 1 because entry 0 is the representative.
        for (uint32_t t = 1; t < node.vertices.Count(); ++t) {
            const ModelMergeSource& targetSource = c->m_sources[node.vertices[t].source];
            const ModelMergeVertexInfo& ti = infos[targetSource.merged];
            if (ti.indicesOffset == ~0u)
                continue;
            const Kit::KitMesh* targetMesh = ModelMergeKitMesh(c->m_merged[targetSource.merged]);
            uint8_t* tv = MergedVertex(c, targetSource, node.vertices[t].vertex, ti.stride);
            if (ri.tangentFrameOffset != ~0u && ti.tangentFrameOffset != ~0u)
                memcpy(tv + ti.tangentFrameOffset, rv + ri.tangentFrameOffset, 4);
            for (int k = 0; k < 4; ++k) {
                const uint8_t bone = rv[ri.indicesOffset + k];
                if (!c->Check(bone < repMesh->BoneBindingCount, "srcBI[k] < mergedMesh->mesh->BoneBindingCount"))
                    return;
                // Each merged mesh numbers its bindings separately, so the bone is matched by
                // name. If the representative's slot says 3 and the target lists that bone as 9,
                // the target slot gets 9 along with the weight. With no match, the slot keeps its
                // old bone and weight.
                const char* name = repMesh->BoneBindings[bone].BoneName;
                // Stops at 255 because the index has to fit in a byte.
                for (uint32_t b = 0; b < targetMesh->BoneBindingCount && b <= 255; ++b)
                    if (!strcmp(targetMesh->BoneBindings[b].BoneName, name)) {
                        tv[ti.indicesOffset + k] = static_cast<uint8_t>(b);
                        if (ri.weightsOffset != ~0u && ti.weightsOffset != ~0u)
                            tv[ti.weightsOffset + k] = rv[ri.weightsOffset + k];
                        break;
                    }
            }
            // Slots that found no match can leave a mix of old and new weights, so the sum is
            // brought back to 255.
            if (ti.weightsOffset != ~0u)
                ModelMergeNormalizeWeights(tv + ti.weightsOffset);
        }
    }
    // Bindings no weighted influence names are dropped; boxes from the vertices.
    for (uint32_t m = 0; m < mergedCount; ++m) {
        const ModelMergeVertexInfo& info = infos[m];
        Kit::KitMesh* kit = const_cast<Kit::KitMesh*>(ModelMergeKitMesh(c->m_merged[m]));
        if (info.indicesOffset == ~0u || !kit->BoneBindingCount)
            continue;
        const Kit::KitVertexData& vd = *kit->PrimaryVertexData;
        const uint32_t bindings = kit->BoneBindingCount;
        TFArray<uint32_t> uses;
        TFArray<Vec3> lo, hi;
        uses.SetCount(bindings);
        lo.SetCount(bindings);
        hi.SetCount(bindings);
        for (uint32_t b = 0; b < bindings; ++b) {
            uses[b] = 0;
            // An inverted box, so the first vertex that uses the binding sets both corners.
            lo[b] = {FLT_MAX, FLT_MAX, FLT_MAX};
            hi[b] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        }
        for (uint32_t v = 0; v < vd.VertexCount; ++v) {
            const uint8_t* at = vd.Vertices + static_cast<size_t>(v) * info.stride;
            Vec3 p;
            memcpy(&p, at, sizeof(p));
            for (int k = 0; k < 4; ++k) {
                const uint8_t bone = at[info.indicesOffset + k];
                // In a format without weights, every slot counts as a use. Otherwise a slot of
                // weight 0 neither keeps a binding alive nor widens its box.
                const bool weighted = info.weightsOffset == ~0u || at[info.weightsOffset + k];
                if (!weighted || bone >= bindings)
                    continue;
                ++uses[bone];
                lo[bone] = MathMinVector(lo[bone], p);
                hi[bone] = MathMaxVector(hi[bone], p);
            }
        }
        TFArray<uint8_t> map;
        uint32_t kept = 0;
        for (uint32_t b = 0; b < bindings; ++b) {
            // Maps old index to new. With uses {5, 0, 2, 0} the map is {0, 1, 1, 2} and two
            // bindings are kept. The clamp keeps the entry within a byte, and 255 is rejected
            // below.
            map.Add(static_cast<uint8_t>(std::min<uint32_t>(kept, 255)));
            if (!uses[b])
                continue;
            // Compacting in place works because kept never passes b, so no binding is overwritten
            // before it has been read.
            kit->BoneBindings[kept] = kit->BoneBindings[b];
            memcpy(kit->BoneBindings[kept].OBBMin, &lo[b], 12);
            memcpy(kit->BoneBindings[kept].OBBMax, &hi[b], 12);
            ++kept;
        }
        if (!c->Check(kept <= bindings, "presentBoneCount <= mesh->BoneBindingCount"))
            return;
        for (uint32_t v = 0; v < vd.VertexCount; ++v) {
            uint8_t* at = vd.Vertices + static_cast<size_t>(v) * info.stride + info.indicesOffset;
            for (int k = 0; k < 4; ++k) {
                // Zero-weight slots can still name dropped bindings. In the example old index 3
                // maps to 2, which is past the two kept, and becomes 0.
                uint32_t bone = at[k] < bindings ? map[at[k]] : 0;
                // A slot whose binding went may name the kept count: keep it in range.
                if (bone >= kept)
                    bone = 0;
                if (!c->Check(bone != 255, "boneIndices[k] != MAX_BYTE"))
                    return;
                at[k] = static_cast<uint8_t>(bone);
            }
        }
        // Can reach zero when no slot carries weight; all bone indices are 0 by then.
        kit->BoneBindingCount = kept;
    }
}

//============================================================================
// Morphs
//============================================================================

void ModelMergeBakeMorphs(CModelMergeContext* c, uint32_t count, const ModelMorphWeight* weights) {
    // Adds each matching target's deltas, times its weight, to the merged copy of the source's
    // vertices. Weights are used as given, without clamping, and a key listed twice is applied
    // twice.
    for (uint32_t s = 0; s < c->m_sources.Count(); ++s) {
        const ModelMergeSource& source = c->m_sources[s];
        const Kit::KitMesh* kit = ModelMergeKitMesh(c->m_merged[source.merged]);
        const uint32_t fvf = ModelGrannyMeshFvf(kit, false);
        const uint32_t stride = GrFvfCalcStride(fvf);
        const uint32_t normalAt = (fvf & GR_FVF_NORMAL) ? GrFvfCalcFieldOffset(fvf, GR_FVF_NORMAL) : ~0u;
        const uint32_t frameAt = (fvf & GR_FVF_TANGENT_FRAME) ? GrFvfCalcFieldOffset(fvf, GR_FVF_TANGENT_FRAME) : ~0u;
        // A normal delta goes either to a plain normal or to a packed tangent frame, so a format
        // with both is refused.
        if (!c->Check(normalAt == ~0u || frameAt == ~0u, "normalOffset == (unsigned)-1 || frameOffset == (unsigned)-1"))
            return;
        const Kit::KitVertexData& vd = *kit->PrimaryVertexData;
        for (uint32_t w = 0; w < count; ++w)
            for (uint32_t m = 0; m < source.mesh->morphTargets.count; ++m) {
                const ModelMeshMorphTarget& target = source.mesh->morphTargets.data[m];
                if (target.mesh != weights[w].key)
                    continue;
                const float weight = weights[w].weight;
                for (uint32_t k = 0; k < target.positions.count; ++k) {
                    const ModelMeshMorphVert d = target.positions.data[k];
                    // Delta indices count from the source's first vertex, so base 300 and index 7
                    // change merged vertex 307. Indices beyond the merged buffer are skipped.
                    const uint32_t v = source.base + d.index;
                    if (v >= vd.VertexCount)
                        continue;
                    float p[3];
                    uint8_t* at = vd.Vertices + static_cast<size_t>(v) * stride;
                    memcpy(p, at, 12);
                    for (int a = 0; a < 3; ++a)
                        p[a] += weight * d.vector[a];
                    memcpy(at, p, 12);
                }
                for (uint32_t k = 0; k < target.normals.count; ++k) {
                    const ModelMeshMorphVert d = target.normals.data[k];
                    const uint32_t v = source.base + d.index;
                    if (v >= vd.VertexCount)
                        continue;
                    uint8_t* at = vd.Vertices + static_cast<size_t>(v) * stride;
                    const Vec3 delta = {weight * d.vector[0], weight * d.vector[1], weight * d.vector[2]};
                    if (normalAt != ~0u) {
                        Vec3 n;
                        memcpy(&n, at + normalAt, 12);
                        // The normal returns to unit length after every target, so unlike
                        // positions the result depends on the order in which targets are applied.
                        n = {n.x + delta.x, n.y + delta.y, n.z + delta.z};
                        MathNormalizeMinInPlace(&n, 1e-6f);
                        memcpy(at + normalAt, &n, 12);
                    } else if (frameAt != ~0u) {
                        // The frame is three packed words, so the delta can't be added to its
                        // bytes directly; it is changed in a local copy and written back. A mesh
                        // with neither field ignores normal deltas.
                        uint32_t frame[3];
                        memcpy(frame, at + frameAt, 12);
                        ModelTangentFramePerturb(delta, frame);
                        memcpy(at + frameAt, frame, 12);
                    }
                }
            }
    }
}

}  // namespace NModel
