/*
 * Merges the model data of several parts into one model, so that meshes sharing a material become
 * as few combined meshes as the bone limit allows. ModelFileMerge drives the passes in order: it
 * picks a permutation per part, caches the distinct materials, groups meshes by cache index,
 * batches and combines each group, then welds, optionally bakes morphs and assembles the result.
 * The passes share one CModelMergeContext, which holds the material maps, the merged meshes and a
 * failure flag that stays set. The order matters because later passes read indexes that earlier
 * ones recorded. Two smaller functions join the parts' property lists and tool data.
 */
#include "Engine/Model/ModelFileMerge.h"

#include "Core/Basics/Geometry.h"
#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrFvfConvert.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelMergeContext.h"
#include "Engine/Model/ModelPackUpgrade.h"
#include "Engine/Model/ModelPackValues.h"
#include "Services/Packfile/PackChunkData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>

namespace NModel {

// Logs the first failure only, and the flag stays set for the rest of the merge. The return value
// reflects this one test, not the flag: a passing test after an earlier failure still returns
// true. Callers of void passes such as Combine must therefore ask Failed().
bool CModelMergeContext::Check(bool ok, const char* text) {
    if (!ok && !m_failed) {
        LogPrintf(LOG_ERROR, "Model merge failed: %s", text);
        m_failed = true;
    }
    return ok;
}

// Equal names give the same pointer, and null stays null. The lookup is exact, so names that
// differ only in letter case get separate copies, although HashName treats them as equal.
const wchar* CModelMergeContext::Pool(const wchar* name) {
    if (!name)
        return nullptr;
    const std::u16string key = NPackFile::PackReadString(name);
    auto found = m_wide.find(key);
    if (found != m_wide.end())
        return found->second;
    // The extra element is for the terminator. The memcpy below copies only the characters, so
    // this relies on New handing out zeroed memory.
    wchar* copy = New<wchar>(static_cast<uint32_t>(key.size()) + 1);
    memcpy(copy, key.data(), key.size() * sizeof(wchar));
    m_wide.emplace(key, copy);
    return copy;
}

const char* CModelMergeContext::Pool(const char* name) {
    if (!name)
        return nullptr;
    const std::string key(name);
    auto found = m_narrow.find(key);
    if (found != m_narrow.end())
        return found->second;
    // As with wide names, the last byte is not written here and must already be zero.
    char* copy = New<char>(static_cast<uint32_t>(key.size()) + 1);
    memcpy(copy, key.data(), key.size());
    m_narrow.emplace(key, copy);
    return copy;
}

//============================================================================
// Materials
//============================================================================

namespace {

// Folds A to Z to lower case, so "Rock" and "rock" hash alike; other letters are taken as they
// are. The terminating zero is hashed too, which keeps the end of one name apart from whatever is
// hashed next.
uint32_t HashName(uint32_t h, const wchar* name) {
    const uint8_t* at = reinterpret_cast<const uint8_t*>(name);
    // Characters 0 to 258 count. At index 259 c stays 0, which ends the loop as a terminator
    // would, so a longer name is cut there. The memcpy allows a name at an odd address.
    for (uint32_t i = 0;; ++i, at += sizeof(wchar)) {
        wchar c = 0;
        if (i < 259)
            memcpy(&c, at, sizeof(c));
        if (c >= u'A' && c <= u'Z')
            c = static_cast<wchar>(c - u'A' + u'a');
        h = HashByteStep(h, static_cast<uint8_t>(c));
        h = HashByteStep(h, static_cast<uint8_t>(c >> 8));
        if (!c)
            return h;
    }
}

template <typename T>
uint32_t HashValue(uint32_t h, T value) {
    // Feeds the low byte first whatever the machine's byte order: a 32-bit 0x01020304 goes in as
    // 04, 03, 02, 01.
    for (uint32_t i = 0; i < sizeof(T); ++i)
        h = HashByteStep(h, static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    return h;
}

}  // namespace

// This value is the identity of a material during the merge: ModelFileMerge maps materials with
// equal hashes onto one cached copy. File names, flags, sort order and the textures in their order
// go into it. A field added here splits materials that were shared before, and so yields more
// merged meshes.
uint32_t ModelMergeMaterialHash(const ModelMaterialData* material) {
    uint32_t h = HASH_SEED;
    if (material->filename)
        h = HashName(h, material->filename);
    h = HashValue(h, material->materialFlags);
    h = HashValue(h, material->sortOrder);
    for (uint32_t i = 0; i < material->textures.count; ++i) {
        const ModelTextureData& t = material->textures.data[i];
        if (t.filename)
            h = HashName(h, t.filename);
        h = HashValue(h, t.textureFlags);
        h = HashValue(h, t.token);
        h = HashValue(h, t.blitId);
    }
    return h;
}

namespace {

// Copies the whole record first, then replaces its pointers one by one. A pointer field added to
// the material needs its own line here, or the copy will go on pointing into the source part.
ModelMaterialData* CopyMaterial(CModelMergeContext* c, const ModelMaterialData* source) {
    ModelMaterialData* copy = c->New<ModelMaterialData>();
    memcpy(static_cast<void*>(copy), source, sizeof(*copy));
    copy->filename = c->Pool(source->filename);
    copy->textures = c->CopyArray(source->textures);
    // The copied texture records still carry the source's name pointers until this loop swaps in
    // pooled ones.
    for (uint32_t i = 0; i < copy->textures.count; ++i)
        copy->textures.data[i].filename = c->Pool(source->textures.data[i].filename);
    copy->constants = c->CopyArray(source->constants);
    copy->matConstLinks = c->CopyArray(source->matConstLinks);
    copy->uvTransLinks = c->CopyArray(source->uvTransLinks);
    copy->texTransforms = c->CopyArray(source->texTransforms);
    return copy;
}

// Returns null for a part without permutations, and falls back to the first set when the token is
// not found.
const ModelPermutationData* ChoosePermutation(const ModelFileData* part, uint64_t token) {
    const PackArray<ModelPermutationData>& sets = part->permutations;
    if (!sets.count)
        return nullptr;
    // The early stop needs the sets in ascending token order. With tokens 3, 7 and 9 and a wanted
    // 5, the loop ends at 7 and set 0, token 3, is used.
    for (uint32_t i = 0; i < sets.count && sets.data[i].token <= token; ++i)
        if (sets.data[i].token == token)
            return &sets.data[i];
    return &sets.data[0];
}

// The cache index of a part's material index, or ~0u.
uint32_t CacheIndex(const CModelMergeContext& c, uint32_t part, uint32_t materialIndex) {
    // ~0u comes back in two cases: the index lies past the part's chosen set, or the set has a
    // null material in that slot.
    const TFArray<uint32_t>& map = c.m_materialMaps[part];
    return materialIndex < map.Count() ? map[materialIndex] : ~0u;
}

//============================================================================
// Batches and combining
//============================================================================

struct Binding {
    // Points at the source mesh's own string while batching; Combine pools it when it writes the
    // merged bindings.
    const char* name;
    Vec3 min;
    Vec3 max;
};

// Grows the box to take in the point. A box that starts with min at FLT_MAX and max at -FLT_MAX
// takes the first point as both corners.
void Extend(Binding* b, const float point[3]) {
    b->min = {std::min(b->min.x, point[0]), std::min(b->min.y, point[1]), std::min(b->min.z, point[2])};
    b->max = {std::max(b->max.x, point[0]), std::max(b->max.y, point[1]), std::max(b->max.z, point[2])};
}

struct GroupMesh {
    uint32_t part;
    const ModelMeshData* mesh;
};

// Turns the union of the meshes' vertex formats into one format that can hold them all. The union
// may contain alternatives that exclude each other, and these are settled here before the stride
// is computed.
uint32_t AdjustFormat(CModelMergeContext* c, uint32_t fvf, uint32_t bindingCount) {
    if ((fvf & GR_FVF_TEXCOORD0) && (fvf & GR_FVF_TEXCOORD_F16_BITS)) {
        // Takes the larger count, not the sum, since both kinds number the same sets. With two
        // half-float sets and one full set, sets is 2 and (1 << 2) - 1 = 3 sets the two lowest
        // texture coordinate bits.
        const uint32_t sets = std::max(GR_FVF_TEXCOORD_COUNT_F16(fvf), GR_FVF_TEXCOORD_COUNT(fvf));
        fvf &= ~(GR_FVF_TEXCOORD_F16_BITS | GR_FVF_TEXCOORD_BITS);
        fvf |= ((1u << sets) - 1) * GR_FVF_TEXCOORD0;
    }
    // Only when all three vectors are present do they give way to the single tangent frame bit;
    // one or two of them stay separate.
    const uint32_t three = GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT;
    if ((fvf & three) == three)
        fvf = (fvf & ~three) | GR_FVF_TANGENT_FRAME;
    // With more than one bone in the batch, a vertex must say which bone it follows. The merge
    // flag suppresses this, and the result then stays without bone numbers.
    if (bindingCount > 1 && !(fvf & GR_FVF_GROUP) && !(c->m_flags & MODEL_MERGE_NO_UPCAST)) {
        LogPrintf(LOG_PERF, "Upcasting vertices from rigid to skinned during mesh combine.");
        fvf |= GR_FVF_WEIGHTS | GR_FVF_GROUP;
    }
    return fvf;
}

// The index list of a level of a mesh: its own lists where it has them,
// else its triangles.
PackArray<uint16_t> LevelList(const ModelMeshData* mesh, const Kit::KitMesh* kit, uint32_t level) {
    const uint32_t lods = mesh->lods.count;
    // A mesh with a single level gives that same list for level 1 too, so it does not vanish when
    // its neighbours in the batch drop to their second level.
    if (level == 0 && lods >= 1)
        return mesh->lods.data[0].indices;
    if (level == 1 && (lods == 1 || lods == 2))
        return mesh->lods.data[lods - 1].indices;
    return {kit->PrimaryTopology->IndexCount, kit->PrimaryTopology->Indices16};
}

// Builds one merged mesh from a batch and appends it to m_merged as the very last step. Any failed
// check returns before that, leaving the failure flag for the caller to see. The bindings must
// already contain the bones that the meshes name.
void Combine(CModelMergeContext* c, const GroupMesh* meshes, uint32_t count, const TFArray<Binding>& bindings,
             uint32_t cacheIndex) {
    if (!c->Check(count > 0, "meshCount"))
        return;
    uint32_t vertices = 0, indices = 0, fvf = 0, lodLevels = 0, morphs = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const Kit::KitMesh* kit = ModelMergeKitMesh(meshes[i].mesh);
        vertices += kit->PrimaryVertexData->VertexCount;
        indices += kit->PrimaryTopology ? kit->PrimaryTopology->IndexCount : 0;
        // Collects the formats by OR, so the merged vertex has room for whatever any source
        // carries.
        fvf |= ModelGrannyMeshFvf(kit, false);
        lodLevels = std::max(lodLevels, meshes[i].mesh->lods.count);
        morphs += meshes[i].mesh->morphTargets.count;
    }
    // Indices are 16 bits wide, so the total is limited before anything is allocated or any base
    // is added to an index.
    if (!c->Check(vertices <= MODEL_MERGE_MAX_VERTICES, "totalVertexCount < MAX_WORD") ||
        !c->Check(lodLevels <= 2, "0 && \"More than 2 lod levels are not supported\""))
        return;
    fvf = AdjustFormat(c, fvf, bindings.Count());
    Kit::KitVertexMember* layout = const_cast<Kit::KitVertexMember*>(ModelFileGetGrannyVertexType(fvf));
    // The layout and the stride are worked out separately from fvf. They must agree, because the
    // vertices are placed by stride but later described by layout.
    const uint32_t stride = GrFvfCalcStride(fvf);
    if (!c->Check(layout && Kit::KitLayoutStride(layout, MAX_GRANNY_VERTEX_ELEMENTS) == stride,
                  "vertexSize == GrFvfCalcStride(fvf)"))
        return;

    Kit::KitMesh* kit = c->New<Kit::KitMesh>();
    Kit::KitVertexData* vd = c->New<Kit::KitVertexData>();
    Kit::KitTopology* topology = c->New<Kit::KitTopology>();
    *vd = {layout, vertices, vertices * stride, static_cast<uint8_t*>(c->Alloc(vertices * stride))};
    // Elements that a source format lacks and the conversion does not fill are left as zero.
    memset(vd->Vertices, 0, vd->VertexBytes);
    *topology = {indices, c->New<uint16_t>(indices)};
    kit->Name = c->Pool(ModelMergeKitMesh(meshes[0].mesh)->Name);
    kit->PrimaryVertexData = vd;
    kit->PrimaryTopology = topology;
    ModelMeshData* merged = c->New<ModelMeshData>();
    merged->mesh = {static_cast<uint32_t>(sizeof(Kit::KitMesh)), reinterpret_cast<uint8_t*>(kit)};
    // From here on the mesh uses the cache numbering, which is also the order of the result's
    // material list.
    merged->materialIndex = cacheIndex;
    merged->materialName = c->Pool(meshes[0].mesh->materialName);
    // Starts from the first mesh's bounds rather than from zero, which would draw the origin into
    // the box.
    for (int a = 0; a < 3; ++a) {
        merged->minBound[a] = meshes[0].mesh->minBound[a];
        merged->maxBound[a] = meshes[0].mesh->maxBound[a];
    }
    const bool keepMorphs = !(c->m_flags & MODEL_MERGE_BAKE_MORPHS);
    // Stays null when morphs are to be baked or there are none; the copy loop further down tests
    // this pointer and is then skipped.
    ModelMeshMorphTarget* morphOut = keepMorphs && morphs ? c->New<ModelMeshMorphTarget>(morphs) : nullptr;
    merged->morphTargets = {morphOut ? morphs : 0, morphOut};
    const uint32_t weightsAt = (fvf & GR_FVF_WEIGHTS) ? GrFvfCalcWeightsOffset(fvf) : ~0u;
    const uint32_t groupsAt = (fvf & GR_FVF_GROUP) ? GrFvfCalcGroupOffset(fvf) : ~0u;
    // The slot this mesh will take in m_merged. It is right only as long as nothing else is
    // appended before the Add at the end.
    const uint32_t mergedIndex = c->m_merged.Count();

    uint16_t* pi = topology->Indices16;
    uint32_t base = 0, morphAt = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ModelMeshData* mesh = meshes[i].mesh;
        const Kit::KitMesh* source = ModelMergeKitMesh(mesh);
        const Kit::KitVertexData& sv = *source->PrimaryVertexData;
        const uint32_t sourceFvf = ModelGrannyMeshFvf(source, false);
        for (int a = 0; a < 3; ++a) {
            merged->minBound[a] = std::min(merged->minBound[a], mesh->minBound[a]);
            merged->maxBound[a] = std::max(merged->maxBound[a], mesh->maxBound[a]);
        }
        // Bone remap: the batch's binding of each of the mesh's bone names.
        TFArray<uint8_t> remap;
        // Bone numbers in a vertex count within its own mesh. If the mesh binds spine, arm and the
        // batch holds arm, head, spine, remap is {2, 0}: a vertex on bone 0 moves to bone 2.
        for (uint32_t b = 0; b < source->BoneBindingCount; ++b) {
            uint32_t found = ~0u;
            for (uint32_t r = 0; r < bindings.Count() && found == ~0u; ++r)
                if (!strcmp(bindings[r].name, source->BoneBindings[b].BoneName))
                    found = r;
            if (!c->Check(found != ~0u, "boneBinding"))
                return;
            remap.Add(static_cast<uint8_t>(found));
        }
        // base is the number of vertices already placed, so the meshes lie one after another
        // without gaps.
        uint8_t* out = vd->Vertices + static_cast<size_t>(base) * stride;
        if (sourceFvf == fvf)
            memcpy(out, sv.Vertices, static_cast<size_t>(sv.VertexCount) * stride);
        else if (!c->Check(ConvertFvf(out, fvf, sv.Vertices, sourceFvf, sv.VertexCount), "vertex conversion"))
            return;
        for (uint32_t m = 0; morphOut && m < mesh->morphTargets.count; ++m) {
            const ModelMeshMorphTarget& target = mesh->morphTargets.data[m];
            ModelMeshMorphTarget& copy = morphOut[morphAt++];
            copy.mesh = target.mesh;
            copy.positions = c->CopyArray(target.positions);
            copy.normals = c->CopyArray(target.normals);
            // A morph entry names its vertex by number, so it moves with the mesh: with base 100,
            // entry 7 becomes 107. This must change the copy, not the source part's data.
            for (uint32_t k = 0; k < copy.positions.count; ++k)
                copy.positions.data[k].index = static_cast<uint16_t>(copy.positions.data[k].index + base);
            for (uint32_t k = 0; k < copy.normals.count; ++k)
                copy.normals.data[k].index = static_cast<uint16_t>(copy.normals.data[k].index + base);
        }
        // Rewrites bone numbers in place in the output, so it has to come after the copy or
        // conversion above.
        if (groupsAt != ~0u) {
            // A source without weights counts as rigid, even if the batch as a whole is skinned.
            // It needs a weight field in the merged format to be given full weight.
            const bool rigid = !(sourceFvf & GR_FVF_WEIGHTS);
            if (rigid && !c->Check(weightsAt != ~0u, "boneWeightsOffset != MAX_UNSIGNED"))
                return;
            for (uint32_t v = 0; v < sv.VertexCount; ++v) {
                uint8_t* vertex = out + static_cast<size_t>(v) * stride;
                uint8_t* bones = vertex + groupsAt;
                uint8_t* weights = weightsAt != ~0u ? vertex + weightsAt : nullptr;
                if (rigid) {
                    // The whole mesh follows its first binding, or bone 0 if it has none. Slot 0
                    // gets weight 255 and the other three get 0, so the vertex moves exactly with
                    // that one bone.
                    const uint8_t bone = remap.Count() ? remap[0] : 0;
                    memset(bones, bone, 4);
                    const uint8_t one[4] = {255, 0, 0, 0};
                    memcpy(weights, one, 4);
                    continue;
                }
                for (int k = 0; k < 4; ++k) {
                    if (bones[k] < remap.Count()) {
                        bones[k] = remap[bones[k]];
                    } else {
                        // A bone number beyond the mesh's bindings has no counterpart in the
                        // batch. The influence is dropped by zeroing its weight; the remaining
                        // weights are left as they are.
                        bones[k] = 0;
                        if (weights)
                            weights[k] = 0;
                    }
                }
            }
        }
        const uint32_t sourceIndices = source->PrimaryTopology ? source->PrimaryTopology->IndexCount : 0;
        for (uint32_t k = 0; k < sourceIndices; ++k) {
            // Checked against the source mesh's own vertex count before base is added, since
            // afterwards a bad index could land on a neighbour's vertex and go unnoticed.
            const uint16_t index = Kit::KitLoadU16(source->PrimaryTopology->Indices16 + k);
            if (!c->Check(index < sv.VertexCount, "*spi < vertexCount"))
                return;
            *pi++ = static_cast<uint16_t>(index + base);
        }
        // Records where this mesh's vertices begin in the merged mesh, so that passes after
        // combining can find them again. base is raised only afterwards.
        c->m_sources.Add({mesh, mergedIndex, static_cast<uint16_t>(base)});
        base += sv.VertexCount;
    }
    // Confirms that the copying pass consumed exactly the totals counted in the first loop.
    if (!c->Check(pi == topology->Indices16 + indices, "pi == mergedMesh->PrimaryTopology->Indices16 + totalIndexCount") ||
        !c->Check(base == vertices, "pv == mergedMesh->PrimaryVertexData->Vertices + totalVertexCount * vertexSize"))
        return;
    // Levels of detail: each mesh's list for the level, raised by its base.
    ModelMeshLodData* levels = lodLevels ? c->New<ModelMeshLodData>(lodLevels) : nullptr;
    for (uint32_t level = 0; level < lodLevels; ++level) {
        uint32_t total = 0;
        for (uint32_t i = 0; i < count; ++i)
            total += LevelList(meshes[i].mesh, ModelMergeKitMesh(meshes[i].mesh), level).count;
        if (!c->Check(total < 65535, "countSum < 65535 && \"Too many indices in merged mesh\""))
            return;
        uint16_t* list = c->New<uint16_t>(total);
        levels[level].indices = {total, list};
        uint32_t at = 0, first = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const Kit::KitMesh* source = ModelMergeKitMesh(meshes[i].mesh);
            const PackArray<uint16_t> own = LevelList(meshes[i].mesh, source, level);
            for (uint32_t k = 0; k < own.count; ++k)
                list[at++] = static_cast<uint16_t>(Kit::KitLoadU16(own.data + k) + first);
            // Advances by all the vertices of the mesh, not by those its level uses, because the
            // levels share one vertex buffer. With 100 vertices in the first mesh, index 3 of the
            // second becomes 103.
            first += source->PrimaryVertexData->VertexCount;
        }
    }
    merged->lods = {lodLevels, levels};
    kit->BoneBindingCount = bindings.Count();
    kit->BoneBindings = c->New<Kit::KitBoneBinding>(bindings.Count());
    for (uint32_t r = 0; r < bindings.Count(); ++r) {
        Kit::KitBoneBinding& b = kit->BoneBindings[r];
        b.BoneName = c->Pool(bindings[r].name);
        // Twelve bytes are the three floats of a corner.
        memcpy(b.OBBMin, &bindings[r].min, 12);
        memcpy(b.OBBMax, &bindings[r].max, 12);
    }
    c->m_merged.Add(merged);
}

// Splits one material's meshes, in their given order, into batches that stay within the bone
// limit. Suppose the limit were 4, mesh A bound three bones and B bound one of those and two new
// ones. B's first new bone makes four, its second does not fit, so A is combined alone and B opens
// the next batch.
void BatchGroup(CModelMergeContext* c, const TFArray<GroupMesh>& group, uint32_t cacheIndex) {
    TFArray<Binding> bindings;
    std::map<std::string, uint32_t> names;
    uint32_t start = 0;
    for (uint32_t i = 0; i < group.Count() && !c->Failed(); ++i) {
        const Kit::KitMesh* kit = ModelMergeKitMesh(group[i].mesh);
        const uint32_t before = bindings.Count();
        bool cut = false;
        for (uint32_t b = 0; b < kit->BoneBindingCount; ++b) {
            const Kit::KitBoneBinding& binding = kit->BoneBindings[b];
            const char* name = binding.BoneName;  // kit records may sit at any address
            if (names.count(name))
                continue;
            // The test on start lets a mesh that exceeds the limit alone through as it is. Cutting
            // there would give Combine an empty batch, which fails the merge.
            if (bindings.Count() >= MODEL_MERGE_MAX_BONES && i != start) {
                cut = true;
                break;
            }
            names.emplace(name, bindings.Count());
            // The box starts inside out, and both corners go through Extend, so min and max come
            // out ordered on each axis.
            Binding record{name, {FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
            float corner[3];
            memcpy(corner, binding.OBBMin, sizeof(corner));
            Extend(&record, corner);
            memcpy(corner, binding.OBBMax, sizeof(corner));
            Extend(&record, corner);
            bindings.Add(record);
        }
        if (!cut)
            continue;
        // This mesh starts the next batch.
        bindings.SetCount(before);
        // The bindings were first cut back to those of the finished batch, removing the bones this
        // mesh had already added.
        Combine(c, group.Ptr() + start, i - start, bindings, cacheIndex);
        bindings.SetCount(0);
        names.clear();
        // start takes i, then i steps back, so the loop's increment visits the same mesh again
        // with empty lists. i is at least 1 here, because a cut needs i != start.
        start = i--;
    }
    if (!c->Failed() && start < group.Count())
        Combine(c, group.Ptr() + start, group.Count() - start, bindings, cacheIndex);
}

//============================================================================
// Gathering
//============================================================================

void GatherBoneOffsets(CModelMergeContext* c, uint32_t partCount, const ModelFileData* const* parts,
                       ModelFileData* result) {
    // At most one entry per bone, pointing into the parts until the final copy.
    TFArray<const ModelBoneOffsetData*> kept;
    for (uint32_t p = 0; p < partCount; ++p)
        for (uint32_t i = 0; i < parts[p]->boneOffsetData.count; ++i) {
            const ModelBoneOffsetData* entry = &parts[p]->boneOffsetData.data[i];
            Quat rotation;
            Vec3 translation, axis;
            memcpy(&rotation, entry->rotation, sizeof(rotation));
            memcpy(&translation, entry->translation, sizeof(translation));
            float angle = 0;
            MathQuatToAxisAngle(rotation, &axis, &angle);
            // Maps a turn beyond half a circle to the short way round: 6.28 becomes about -0.003.
            // Without it, tiny negative rotations would look like nearly full turns.
            if (angle > 3.14159265f)
                angle -= 6.28318531f;
            // Drops entries that do next to nothing: under about 0.001 radians and 0.001 units.
            // The translation is compared squared, hence the 1e-6.
            if (std::fabs(angle) <= 0.001f && MathDot(translation, translation) <= 1.0000001e-6f)
                continue;
            const Kit::KitBone* bone = ModelGrannyGetBone(c->m_skeleton, entry->bone);
            if (!c->Check(bone != nullptr, "bone"))
                return;
            // Squared distance of the bone's local position once the offset is added. For a bone
            // at (1, 0, 0), offset (1, 0, 0) gives 4 and offset (-0.5, 0, 0) gives 0.25, so the
            // first wins.
            auto reach = [&](const ModelBoneOffsetData* e) {
                Vec3 t;
                memcpy(&t, e->translation, sizeof(t));
                const Vec3 p = {bone->LocalTransform.Position[0] + t.x, bone->LocalTransform.Position[1] + t.y,
                                bone->LocalTransform.Position[2] + t.z};
                return MathDot(p, p);
            };
            bool placed = false;
            for (uint32_t k = 0; k < kept.Count() && !placed; ++k)
                if (kept[k]->bone == entry->bone) {
                    // A tie keeps the entry found first, so part order decides. Rotation plays no
                    // role in the choice.
                    if (reach(entry) > reach(kept[k]))
                        kept[k] = entry;
                    placed = true;
                }
            if (!placed)
                kept.Add(entry);
        }
    if (!c->Check(!result->boneOffsetData.count, "!target->boneOffsetData"))
        return;
    ModelBoneOffsetData* out = kept.Count() ? c->New<ModelBoneOffsetData>(kept.Count()) : nullptr;
    for (uint32_t k = 0; k < kept.Count(); ++k)
        memcpy(static_cast<void*>(&out[k]), kept[k], sizeof(*out));
    result->boneOffsetData = {kept.Count(), out};
}

}  // namespace

// Returns null on any failure, with the first reason logged. The parts are only read: strings and
// arrays are pooled or copied before they are renumbered.
ModelFileData* ModelFileMerge(TempHeap* heap, uint32_t partCount, const ModelFileData* const* parts,
                              const ModelSkeletonData* skeletonData, uint32_t flags, uint32_t morphCount,
                              const ModelMorphWeight* morphs, uint64_t permutationToken) {
    // The context lives on the stack while the result is returned to the caller, so what New hands
    // out must belong to the heap, not to the context.
    CModelMergeContext context(heap, flags);
    CModelMergeContext* c = &context;
    if (!c->Check(partCount > 0 && parts, "partCount"))
        return nullptr;
    for (uint32_t p = 0; p < partCount; ++p)
        if (!c->Check(parts[p] != nullptr, "data[index]"))
            return nullptr;
    if (skeletonData && skeletonData->grannyModel)
        c->m_skeleton = skeletonData->grannyModel->Skeleton;

    // Level-of-detail distances: the largest distance, else a fraction of the
    // united bounding radius.
    float distances[2] = {0, 0}, fractions[2] = {0, 0};
    for (uint32_t p = 0; p < partCount; ++p)
        for (int k = 0; k < 2; ++k) {
            // Values above 1 are distances, values strictly between 0 and 1 are fractions; 0, 1
            // and negative values are ignored. The smallest fraction is kept because the radius is
            // divided by it, so it gives the largest distance.
            const float value = parts[p]->lodOverride[k];
            if (value > 1.0f)
                distances[k] = std::max(distances[k], value);
            else if (value > 0.0f && value < 1.0f)
                fractions[k] = fractions[k] > 0.0f ? std::min(fractions[k], value) : value;
        }
    if (distances[0] == 0.0f || distances[1] == 0.0f) {
        bool any = false;
        Vec3 centre{};
        float radius = 0;
        for (uint32_t p = 0; p < partCount; ++p) {
            const ModelBoundingSphere* sphere = parts[p]->boundingSphere;
            if (!sphere)
                continue;
            Vec3 next;
            memcpy(&next, sphere->center, sizeof(next));
            // The first sphere is taken as it is; merging it with the zero sphere would pull in
            // the origin. If no part has a sphere, the radius stays 0.
            if (!any) {
                centre = next;
                radius = sphere->radius;
                any = true;
            } else {
                MathSphereMerge(centre, next, radius, sphere->radius, &centre, &radius);
            }
        }
        for (int k = 0; k < 2; ++k)
            if (fractions[k] > 0.0f)
                distances[k] = radius / (fractions[k] * MODEL_LOD_FRACTION_DIVISOR);
    }

    // Materials: equal ones once, each part's chosen set mapped onto them.
    for (uint32_t p = 0; p < partCount; ++p) {
        const ModelPermutationData* set = ChoosePermutation(parts[p], permutationToken);
        // Added even when null, so that m_permutations stays indexed by part.
        c->m_permutations.Add(set);
        c->m_materialMaps.SetCount(p + 1);
        // The reference is taken after SetCount, as resizing the outer array may move its
        // elements.
        TFArray<uint32_t>& map = c->m_materialMaps[p];
        for (uint32_t m = 0; set && m < set->materials.count; ++m) {
            const ModelMaterialData* material = ModelPtrAt(set->materials, m);
            if (!material) {
                // Holds the place of a null material so later indexes do not shift. With part 0
                // using A, B and part 1 using B, null, C, the maps are {0, 1} and {1, ~0u, 2}.
                map.Add(~0u);
                continue;
            }
            const uint32_t hash = ModelMergeMaterialHash(material);
            uint32_t index = ~0u;
            for (uint32_t k = 0; k < c->m_materialCache.Count() && index == ~0u; ++k)
                if (c->m_materialCache[k].hash == hash)
                    index = k;
            if (index == ~0u) {
                index = c->m_materialCache.Count();
                c->m_materialCache.Add({hash, CopyMaterial(c, material)});
            }
            map.Add(index);
        }
    }

    // Meshes grouped by material; cloth turned into meshes or kept.
    TFArray<TFArray<GroupMesh>> groups;
    // One group per cached material, with the group number equal to the cache index; BatchGroup is
    // later given that number as the material.
    groups.SetCount(c->m_materialCache.Count());
    for (uint32_t p = 0; p < partCount; ++p)
        for (uint32_t m = 0; m < parts[p]->meshes.count; ++m) {
            const ModelMeshData* mesh = ModelPtrAt(parts[p]->meshes, m);
            if (!mesh || mesh->materialIndex == ~0u)
                continue;
            const uint32_t index = CacheIndex(*c, p, mesh->materialIndex);
            if (index == ~0u)
                continue;
            if (!c->Check(index < c->m_materialCache.Count(), "materialIndex < context->materialCache.Count()") ||
                !c->Check(ModelMergeKitMesh(mesh) && ModelMergeKitMesh(mesh)->PrimaryVertexData, "mesh data"))
                return nullptr;
            groups[index].Add({p, mesh});
        }
    struct ClothRef {
        uint32_t part;
        const ModelClothData* cloth;
    };
    TFArray<ClothRef> cloth;
    for (uint32_t p = 0; p < partCount; ++p)
        for (uint32_t k = 0; k < parts[p]->clothData.count; ++k) {
            const ModelClothData* piece = &parts[p]->clothData.data[k];
            const uint32_t index = CacheIndex(*c, p, piece->materialIndex);
            if ((flags & MODEL_MERGE_CLOTH_TO_MESH) && (piece->flags & MODEL_CLOTH_FLAG_TO_MESH) && index != ~0u) {
                // set cannot be null here: an index other than ~0u means this part's map has an
                // entry, and entries come only from a chosen set.
                const ModelPermutationData* set = c->m_permutations[p];
                const ModelMaterialData* material = ModelPtrAt(set->materials, piece->materialIndex);
                if (ModelMeshData* mesh = ModelMergeClothToMesh(c, piece, material)) {
                    // Uses the part's own numbering, like the other meshes in the groups. Combine
                    // writes the cache index into the merged mesh.
                    mesh->materialIndex = piece->materialIndex;
                    groups[index].Add({p, mesh});
                    continue;
                }
                // Null without a failure means the piece was not converted, and it is then kept as
                // cloth below.
                if (c->Failed())
                    return nullptr;
            }
            cloth.Add({p, piece});
        }
    for (uint32_t g = 0; g < groups.Count() && !c->Failed(); ++g)
        if (groups[g].Count())
            BatchGroup(c, groups[g], g);
    // Welding and baking work on the context as a whole, so they wait until the batches of all
    // groups have been added.
    if (!c->Failed())
        ModelMergeWeldSeams(c);
    if (!c->Failed() && (flags & MODEL_MERGE_BAKE_MORPHS))
        ModelMergeBakeMorphs(c, morphCount, morphs);
    if (c->Failed())
        return nullptr;

    ModelFileData* result = c->New<ModelFileData>();
    ModelPermutationData* set = c->New<ModelPermutationData>();
    ModelMaterialData** materials = c->New<ModelMaterialData*>(c->m_materialCache.Count());
    for (uint32_t k = 0; k < c->m_materialCache.Count(); ++k)
        materials[k] = c->m_materialCache[k].copy;
    // In cache order, so a merged mesh's materialIndex points straight into this list.
    set->materials = {c->m_materialCache.Count(), materials};
    result->permutations = {1, set};
    ModelMeshData** meshes = c->New<ModelMeshData*>(c->m_merged.Count());
    for (uint32_t k = 0; k < c->m_merged.Count(); ++k)
        meshes[k] = c->m_merged[k];
    result->meshes = {c->m_merged.Count(), meshes};
    result->lodOverride[0] = distances[0];
    result->lodOverride[1] = distances[1];
    result->boundingSphere = c->New<ModelBoundingSphere>();

    // Obstacles, each part's first index kept for its cloth.
    TFArray<uint32_t> firstObstacle;
    uint32_t obstacles = 0, names = 0, offsets = 0;
    for (uint32_t p = 0; p < partCount; ++p) {
        obstacles += parts[p]->obstacles.count;
        names += parts[p]->actionOffsetNames.count;
        offsets += parts[p]->actionOffsets.count;
    }
    if (!c->Check(names == offsets, "target->actionOffsetNamesCount == target->actionOffsetsCount"))
        return nullptr;
    ModelObstacleData* obstacleOut = c->New<ModelObstacleData>(obstacles);
    uint64_t* nameOut = c->New<uint64_t>(names);
    float* offsetOut = c->New<float>(3 * offsets);
    uint32_t at = 0, nameAt = 0, offsetAt = 0;
    for (uint32_t p = 0; p < partCount; ++p) {
        // Obstacle counts of 2, 0 and 3 give first indexes 0, 2, 2. Index 1 used by cloth of the
        // third part becomes 3.
        firstObstacle.Add(at);
        for (uint32_t i = 0; i < parts[p]->obstacles.count; ++i, ++at) {
            memcpy(static_cast<void*>(&obstacleOut[at]), &parts[p]->obstacles.data[i], sizeof(ModelObstacleData));
            // The record copied above still points at the part's matrix, so the matrix gets a copy
            // of its own.
            if (const ModelMatrix43* transform = parts[p]->obstacles.data[i].transform) {
                ModelMatrix43* copy = c->New<ModelMatrix43>();
                memcpy(static_cast<void*>(copy), transform, sizeof(*copy));
                obstacleOut[at].transform = copy;
            }
        }
        // Names and offsets run on each in their own order; only their totals match.
        if (parts[p]->actionOffsetNames.count)
            memcpy(nameOut + nameAt, parts[p]->actionOffsetNames.data, 8 * parts[p]->actionOffsetNames.count);
        if (parts[p]->actionOffsets.count)
            memcpy(offsetOut + 3 * offsetAt, parts[p]->actionOffsets.data, 12 * parts[p]->actionOffsets.count);
        nameAt += parts[p]->actionOffsetNames.count;
        offsetAt += parts[p]->actionOffsets.count;
    }
    result->obstacles = {obstacles, obstacles ? obstacleOut : nullptr};
    result->actionOffsetNames = {names, names ? nameOut : nullptr};
    result->actionOffsets = {offsets, offsets ? offsetOut : nullptr};
    GatherBoneOffsets(c, partCount, parts, result);

    // Cloth that stays cloth, with its material and obstacles renumbered.
    ModelClothData* clothOut = c->New<ModelClothData>(cloth.Count());
    for (uint32_t k = 0; k < cloth.Count(); ++k) {
        ModelClothData& out = clothOut[k];
        memcpy(static_cast<void*>(&out), cloth[k].cloth, sizeof(out));
        // May be ~0u for cloth whose material is absent; unlike such meshes, the cloth is kept.
        out.materialIndex = CacheIndex(*c, cloth[k].part, cloth[k].cloth->materialIndex);
        // The memcpy above left these arrays pointing into the part. A new array field in
        // ModelClothData needs a line here as well.
        out.mesh.vertices = c->CopyArray(cloth[k].cloth->mesh.vertices);
        out.indices = c->CopyArray(cloth[k].cloth->indices);
        out.groups = c->CopyArray(cloth[k].cloth->groups);
        out.softLocks = c->CopyArray(cloth[k].cloth->softLocks);
        out.lod0Constraints = c->CopyArray(cloth[k].cloth->lod0Constraints);
        out.lod1Constraints = c->CopyArray(cloth[k].cloth->lod1Constraints);
        out.lod1Indices = c->CopyArray(cloth[k].cloth->lod1Indices);
        out.barycentricCoords = c->CopyArray(cloth[k].cloth->barycentricCoords);
        out.barycentricIndices = c->CopyArray(cloth[k].cloth->barycentricIndices);
        out.obstacleIndices = c->CopyArray(cloth[k].cloth->obstacleIndices);
        // Adds to the copied indexes; doing this before CopyArray would change the source part.
        for (uint32_t i = 0; i < out.obstacleIndices.count; ++i)
            out.obstacleIndices.data[i] += firstObstacle[cloth[k].part];
        out.lockedNormals = c->CopyArray(cloth[k].cloth->lockedNormals);
        out.lockedTanegents = c->CopyArray(cloth[k].cloth->lockedTanegents);
        out.lockedBitangents = c->CopyArray(cloth[k].cloth->lockedBitangents);
    }
    result->clothData = {cloth.Count(), cloth.Count() ? clothOut : nullptr};
    // GatherBoneOffsets reports only through the failure flag, so it is looked at once more here.
    return c->Failed() ? nullptr : result;
}

// Joins the lists in part order, keeping duplicates. Null parts are skipped, and with nothing to
// join the result is still an object, with an empty list.
ModelFileProperties* ModelFileMergeProperties(TempHeap* heap, uint32_t partCount,
                                              const ModelFileProperties* const* parts) {
    CModelMergeContext context(heap, 0);
    uint32_t total = 0;
    for (uint32_t p = 0; p < partCount; ++p)
        total += parts[p] ? parts[p]->properties.count : 0;
    ModelFileProperties* out = context.New<ModelFileProperties>();
    ModelPropertyData* list = context.New<ModelPropertyData>(total);
    uint32_t at = 0;
    for (uint32_t p = 0; p < partCount; ++p)
        if (parts[p] && parts[p]->properties.count) {
            memcpy(static_cast<void*>(list + at), parts[p]->properties.data,
                   sizeof(ModelPropertyData) * parts[p]->properties.count);
            at += parts[p]->properties.count;
        }
    out->properties = {total, total ? list : nullptr};
    return out;
}

// Joins texture and material names in part order with duplicates kept, while permutation tokens
// become a sorted set. Null parts are skipped.
ModelFileTool* ModelFileMergeTool(TempHeap* heap, uint32_t partCount, const ModelFileTool* const* parts) {
    CModelMergeContext context(heap, 0);
    TFArray<ModelToolBlitTexture> blits;
    TFArray<const char*> names;
    TFArray<uint64_t> tokens;
    for (uint32_t p = 0; p < partCount; ++p) {
        const ModelFileTool* t = parts[p];
        if (!t)
            continue;
        for (uint32_t i = 0; i < t->blitTextures.count; ++i) {
            ModelToolBlitTexture blit = t->blitTextures.data[i];
            // Replaces the pointer in the local copy, leaving the part's record alone.
            blit.filename = context.Pool(blit.filename);
            blits.Add(blit);
        }
        for (uint32_t i = 0; i < t->materialNames.count; ++i) {
            const char* name;
            // Read through memcpy because the pointer may lie at an address not aligned for it.
            memcpy(&name, reinterpret_cast<const uint8_t*>(t->materialNames.data) + i * sizeof(name), sizeof(name));
            names.Add(context.Pool(name));
        }
        for (uint32_t i = 0; i < t->permutationTokens.count; ++i) {
            uint64_t token;
            memcpy(&token, reinterpret_cast<const uint8_t*>(t->permutationTokens.data) + 8 * i, 8);
            tokens.Add(token);
        }
    }
    // std::unique removes only neighbours that are equal, so the sort has to come first: 5, 3, 3,
    // 9 becomes 3, 5, 9.
    std::sort(tokens.Ptr(), tokens.Ptr() + tokens.Count());
    const uint64_t* end = std::unique(tokens.Ptr(), tokens.Ptr() + tokens.Count());
    tokens.SetCount(static_cast<uint32_t>(end - tokens.Ptr()));
    ModelFileTool* out = context.New<ModelFileTool>();
    // Moves a temporary list into memory that outlives this function, and sets the target to count
    // 0 and null when the list is empty.
    auto place = [&](auto& source, auto& target) {
        using T = std::remove_reference_t<decltype(*source.Ptr())>;
        T* data = context.New<T>(source.Count());
        if (source.Count())
            memcpy(static_cast<void*>(data), source.Ptr(), sizeof(T) * source.Count());
        target = {source.Count(), source.Count() ? reinterpret_cast<decltype(target.data)>(data) : nullptr};
    };
    place(blits, out->blitTextures);
    place(tokens, out->permutationTokens);
    const char** nameOut = context.New<const char*>(names.Count());
    for (uint32_t i = 0; i < names.Count(); ++i)
        nameOut[i] = names[i];
    out->materialNames = {names.Count(), names.Count() ? nameOut : nullptr};
    return out;
}

}  // namespace NModel
