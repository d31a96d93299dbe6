#include "Engine/Model/ModelFileFormat.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelGranny.h"

#include <mutex>

namespace NModel {

namespace {

#define MEMBER(kind, name, ref, count) {kind, name, ref, count, nullptr}
#define END(name, bytes) {PACK_DEF_END, name, nullptr, bytes, nullptr}

const PackTypeDef QWORD_DEF[] = {MEMBER(PACK_DEF_QWORD, "value", nullptr, 0), END("qword", 8)};
const PackTypeDef DWORD_DEF[] = {MEMBER(PACK_DEF_DWORD, "value", nullptr, 0), END("dword", 4)};
const PackTypeDef WORD_DEF[] = {MEMBER(PACK_DEF_WORD, "value", nullptr, 0), END("word", 2)};
const PackTypeDef FLOAT3_DEF[] = {MEMBER(PACK_DEF_FLOAT3, "value", nullptr, 0), END("float3", 12)};
const PackTypeDef FLOAT4_DEF[] = {MEMBER(PACK_DEF_FLOAT4, "value", nullptr, 0), END("float4", 16)};
const PackTypeDef FLOAT_DEF[] = {MEMBER(PACK_DEF_FLOAT, "value", nullptr, 0), END("float", 4)};

const PackTypeDef MESH_LOD_DEF[] = {
    MEMBER(PACK_DEF_ARRAY, "indices", WORD_DEF, 0),
    END("ModelMeshLodData", 8),
};

const PackTypeDef BONE_SYMMETRY_DEF[] = {
    MEMBER(PACK_DEF_QWORD, "bone", nullptr, 0),
    MEMBER(PACK_DEF_QWORD, "partner", nullptr, 0),
    END("ModelBoneSymmetry", 16),
};

const PackTypeDef COMPOUND_ANIMATION_DEF[] = {
    MEMBER(PACK_DEF_QWORD, "token", nullptr, 0),
    MEMBER(PACK_DEF_ARRAY, "animations", QWORD_DEF, 0),
    END("ModelCompoundAnimationData", 16),
};

const PackTypeDef ANIMATION_IMPORT_DEF[] = {
    MEMBER(PACK_DEF_FILENAME, "filename", nullptr, 0),
    MEMBER(PACK_DEF_ARRAY, "sequences", QWORD_DEF, 0),
    END("ModelAnimationImportData", 12),
};

}  // namespace

const PackTypeDef MODEL_TEXTURE_DEF[] = {
    MEMBER(PACK_DEF_FILENAME, "filename", nullptr, 0),
    MEMBER(PACK_DEF_DWORD, "textureFlags", nullptr, 0),
    MEMBER(PACK_DEF_QWORD, "token", nullptr, 0),
    MEMBER(PACK_DEF_QWORD, "blitId", nullptr, 0),
    MEMBER(PACK_DEF_DWORD, "uvAnimId", nullptr, 0),
    MEMBER(PACK_DEF_BYTE, "uvPSInputIndex", nullptr, 0),
    END("ModelTextureData", 29),
};

const PackTypeDef MODEL_MATERIAL_DEF[] = {
    MEMBER(PACK_DEF_QWORD, "token", nullptr, 0),
    MEMBER(PACK_DEF_DWORD, "materialId", nullptr, 0),
    MEMBER(PACK_DEF_FILENAME, "filename", nullptr, 0),
    MEMBER(PACK_DEF_DWORD, "materialFlags", nullptr, 0),
    MEMBER(PACK_DEF_DWORD, "sortOrder", nullptr, 0),
    MEMBER(PACK_DEF_ARRAY, "textures", MODEL_TEXTURE_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "constants", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "matConstLinks", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "uvTransLinks", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "texTransforms", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_BYTE, "texCoordCount", nullptr, 0),
    END("ModelMaterialData", 65),
};

const PackTypeDef MODEL_PERMUTATION_DEF[] = {
    MEMBER(PACK_DEF_QWORD, "token", nullptr, 0),
    MEMBER(PACK_DEF_POINTER_ARRAY, "materials", MODEL_MATERIAL_DEF, 0),
    END("ModelPermutationData", 16),
};

const PackTypeDef MODEL_MESH_DEF[] = {
    MEMBER(PACK_DEF_QWORD, "visBone", nullptr, 0),
    MEMBER(PACK_DEF_ARRAY, "lods", MESH_LOD_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "morphTargets", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "mesh", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_DWORD, "flags", nullptr, 0),
    MEMBER(PACK_DEF_ARRAY, "seamVertIndices", DWORD_DEF, 0),
    MEMBER(PACK_DEF_QWORD, "meshName", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT3, "minBound", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT3, "maxBound", nullptr, 0),
    MEMBER(PACK_DEF_ARRAY, "bounds", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_DWORD, "materialIndex", nullptr, 0),
    MEMBER(PACK_DEF_STRING, "materialName", nullptr, 0),
    END("ModelMeshData", 92),
};

const PackTypeDef MODEL_FILE_DATA_DEF[] = {
    MEMBER(PACK_DEF_ARRAY, "permutations", MODEL_PERMUTATION_DEF, 0),
    MEMBER(PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0),
    MEMBER(PACK_DEF_PTR, "cloudData", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "obstacles", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_PTR, "streakData", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_PTR, "lightData", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "clothData", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_PTR, "windData", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "actionOffsetNames", QWORD_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "actionOffsets", FLOAT3_DEF, 0),
    MEMBER(PACK_DEF_FLOAT2, "lodOverride", nullptr, 0),
    MEMBER(PACK_DEF_FILENAME, "soundScript", nullptr, 0),
    MEMBER(PACK_DEF_PTR, "lightningData", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "softBodyData", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "boneOffsetData", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_PTR, "boundingSphere", FLOAT4_DEF, 0),
    END("ModelFileData", 100),
};

const PackTypeDef MODEL_TRANSFORM_DEF[] = {
    MEMBER(PACK_DEF_DWORD, "Flags", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT3, "Position", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT4, "Orientation", nullptr, 0),
    MEMBER(PACK_DEF_FIXED_ARRAY, "ScaleShear", FLOAT3_DEF, 3),
    END("ModelTransformData", 68),
};

const PackTypeDef MODEL_BONE_DEF[] = {
    MEMBER(PACK_DEF_STRING, "Name", nullptr, 0),
    MEMBER(PACK_DEF_DWORD, "ParentIndex", nullptr, 0),
    MEMBER(PACK_DEF_STRUCT, "LocalTransform", MODEL_TRANSFORM_DEF, 0),
    MEMBER(PACK_DEF_FIXED_ARRAY, "InverseWorld4x4", FLOAT4_DEF, 4),
    MEMBER(PACK_DEF_FLOAT, "LODError", nullptr, 0),
    MEMBER(PACK_DEF_PTR, "ExtendedDataType", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_PTR, "ExtendedDataObject", PACK_TYPE_BYTE, 0),
    END("ModelBoneData", 152),
};

const PackTypeDef MODEL_GRANNY_SKELETON_DEF[] = {
    MEMBER(PACK_DEF_STRING, "Name", nullptr, 0),
    MEMBER(PACK_DEF_ARRAY, "Bones", MODEL_BONE_DEF, 0),
    MEMBER(PACK_DEF_DWORD, "LODType", nullptr, 0),
    MEMBER(PACK_DEF_PTR, "ExtendedDataType", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_PTR, "ExtendedDataObject", PACK_TYPE_BYTE, 0),
    END("ModelGrannySkeleton", 24),
};

const PackTypeDef MODEL_GRANNY_MODEL_DEF[] = {
    MEMBER(PACK_DEF_STRING, "Name", nullptr, 0),
    MEMBER(PACK_DEF_PTR, "Skeleton", MODEL_GRANNY_SKELETON_DEF, 0),
    MEMBER(PACK_DEF_STRUCT, "InitialPlacement", MODEL_TRANSFORM_DEF, 0),
    MEMBER(PACK_DEF_POINTER_ARRAY, "MeshBindings", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_PTR, "ExtendedDataType", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_PTR, "ExtendedDataObject", PACK_TYPE_BYTE, 0),
    END("ModelGrannyModel", 92),
};

const PackTypeDef MODEL_TRACK_MASK_DEF[] = {
    MEMBER(PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_QWORD, "token", nullptr, 0),
    END("ModelTrackMask", 16),
};

const PackTypeDef MODEL_SKELETON_DATA_DEF[] = {
    MEMBER(PACK_DEF_PTR, "grannyModel", MODEL_GRANNY_MODEL_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "boneConstraints", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "boneFlags", DWORD_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "boneSymmetries", BONE_SYMMETRY_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "emitterBones", DWORD_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "trackMasks", MODEL_TRACK_MASK_DEF, 0),
    END("ModelSkeletonData", 44),
};

const PackTypeDef MODEL_FILE_SKELETON_DEF[] = {
    MEMBER(PACK_DEF_PTR, "skeletonData", MODEL_SKELETON_DATA_DEF, 0),
    MEMBER(PACK_DEF_FILENAME, "fileReference", nullptr, 0),
    END("ModelFileSkeleton", 8),
};

const PackTypeDef MODEL_ANIMATION_DEF[] = {
    MEMBER(PACK_DEF_QWORD, "token", nullptr, 0),
    MEMBER(PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_FIXED_ARRAY, "reserved0", PACK_TYPE_BYTE, 72),
    MEMBER(PACK_DEF_DWORD, "variantCount", nullptr, 0),
    MEMBER(PACK_DEF_FIXED_ARRAY, "variantIndices", DWORD_DEF, 3),
    MEMBER(PACK_DEF_FIXED_ARRAY, "reserved1", PACK_TYPE_BYTE, 64),
    END("ModelAnimationData", 168),
};

const PackTypeDef MODEL_FILE_ANIMATION_BANK_DEF[] = {
    MEMBER(PACK_DEF_POINTER_ARRAY, "animations", MODEL_ANIMATION_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "compoundAnimations", COMPOUND_ANIMATION_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "fallbacks", QWORD_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "imports", ANIMATION_IMPORT_DEF, 0),
    END("ModelFileAnimationBank", 32),
};

const PackTypeDef MODEL_COLLISION_KEY_FRAME_DEF[] = {
    MEMBER(PACK_DEF_FLOAT, "time", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT3, "position", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT4, "orientation", nullptr, 0),
    END("ModelCollisionKeyFrameV10", 32),
};

const PackTypeDef MODEL_COLLISION_OBJECT_DEF[] = {
    MEMBER(PACK_DEF_ARRAY, "shapeIndices", DWORD_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "keyFrames", MODEL_COLLISION_KEY_FRAME_DEF, 0),
    END("ModelCollisionAnimatedObjectV10", 16),
};

const PackTypeDef MODEL_COLLISION_ANIMATION_DEF[] = {
    MEMBER(PACK_DEF_QWORD, "animation", nullptr, 0),
    MEMBER(PACK_DEF_ARRAY, "objects", MODEL_COLLISION_OBJECT_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "targetPoints", FLOAT3_DEF, 0),
    END("ModelCollisionAnimationV10", 24),
};

const PackTypeDef MODEL_COLLISION_MESH_DEF[] = {
    MEMBER(PACK_DEF_ARRAY, "vertices", FLOAT3_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "indices", WORD_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "surfaces", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "navSeedPoints", FLOAT3_DEF, 0),
    END("ModelCollisionMeshV10", 32),
};

const PackTypeDef MODEL_COLLISION_BOX_DEF[] = {
    MEMBER(PACK_DEF_FLOAT3, "dimensions", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT3, "position", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT4, "rotation", nullptr, 0),
    MEMBER(PACK_DEF_BYTE, "surface", nullptr, 0),
    END("ModelCollisionBoxV10", 41),
};

const PackTypeDef MODEL_COLLISION_SPHERE_DEF[] = {
    MEMBER(PACK_DEF_FLOAT, "radius", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT3, "position", nullptr, 0),
    MEMBER(PACK_DEF_BYTE, "surface", nullptr, 0),
    END("ModelCollisionSphereV10", 17),
};

const PackTypeDef MODEL_COLLISION_CAPSULE_DEF[] = {
    MEMBER(PACK_DEF_FLOAT3, "p0", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT3, "p1", nullptr, 0),
    MEMBER(PACK_DEF_FLOAT, "radius", nullptr, 0),
    MEMBER(PACK_DEF_BYTE, "surface", nullptr, 0),
    END("ModelCollisionCapsuleV10", 29),
};

const PackTypeDef MODEL_COLLISION_SURFACE_DEF[] = {
    MEMBER(PACK_DEF_ARRAY, "tokens", QWORD_DEF, 0),
    END("ModelCollisionSurfaceV10", 8),
};

const PackTypeDef MODEL_FILE_COLLISION_DEF[] = {
    MEMBER(PACK_DEF_ARRAY, "animations", MODEL_COLLISION_ANIMATION_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "meshes", MODEL_COLLISION_MESH_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "boxes", MODEL_COLLISION_BOX_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "spheres", MODEL_COLLISION_SPHERE_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "capsules", MODEL_COLLISION_CAPSULE_DEF, 0),
    MEMBER(PACK_DEF_ARRAY, "surfaces", MODEL_COLLISION_SURFACE_DEF, 0),
    END("ModelFileCollisionV10", 48),
};

const PackTypeDef MODEL_FILE_TOOL_DEF[] = {
    MEMBER(PACK_DEF_FIXED_ARRAY, "reserved", PACK_TYPE_BYTE, 52),
    END("ModelFileTool", 52),
};

const PackTypeDef MODEL_FILE_PROPERTIES_DEF[] = {
    MEMBER(PACK_DEF_ARRAY, "fixedOffsetData", PACK_TYPE_BYTE, 0),
    MEMBER(PACK_DEF_ARRAY, "properties", PACK_TYPE_BYTE, 0),
    END("ModelFileProperties", 16),
};

const PackTypeDef MODEL_FILE_ROOT_MOTION_DEF[] = {
    MEMBER(PACK_DEF_ARRAY, "rootMotions", PACK_TYPE_BYTE, 0),
    END("ModelFileRootMotion", 8),
};

const PackTypeDef MODEL_FILE_GAME_DEF[] = {
    MEMBER(PACK_DEF_ARRAY, "gameData", PACK_TYPE_BYTE, 0),
    END("ModelFileGame", 8),
};

#undef MEMBER
#undef END


namespace {

// Every version of a chunk up to the newest; only the newest is declared.
template <uint32_t N>
struct TVersions {
    PackFilterVersion versions[N + 1] = {};
    explicit TVersions(const PackTypeDef* newest) { versions[N].rootType = newest; }
};

struct FilterTable {
    TVersions<MODEL_VERSION_MODL> modl{MODEL_FILE_DATA_DEF};
    TVersions<MODEL_VERSION_ANIM> anim{MODEL_FILE_ANIMATION_BANK_DEF};
    TVersions<MODEL_VERSION_COLL> coll{MODEL_FILE_COLLISION_DEF};
    TVersions<MODEL_VERSION_PRPS> prps{MODEL_FILE_PROPERTIES_DEF};
    TVersions<MODEL_VERSION_SKEL> skel{MODEL_FILE_SKELETON_DEF};
    TVersions<MODEL_VERSION_TOOL> tool{MODEL_FILE_TOOL_DEF};
    TVersions<MODEL_VERSION_ROOT> root{MODEL_FILE_ROOT_MOTION_DEF};
    TVersions<MODEL_VERSION_GAME> game{MODEL_FILE_GAME_DEF};
    PackFilterRow rows[8] = {
        {MODEL_CHUNK_MODL, MODEL_VERSION_MODL + 1, modl.versions},
        {MODEL_CHUNK_ANIM, MODEL_VERSION_ANIM + 1, anim.versions},
        {MODEL_CHUNK_COLL, MODEL_VERSION_COLL + 1, coll.versions},
        {MODEL_CHUNK_PRPS, MODEL_VERSION_PRPS + 1, prps.versions},
        {MODEL_CHUNK_SKEL, MODEL_VERSION_SKEL + 1, skel.versions},
        {MODEL_CHUNK_TOOL, MODEL_VERSION_TOOL + 1, tool.versions},
        {MODEL_CHUNK_ROOT, MODEL_VERSION_ROOT + 1, root.versions},
        {MODEL_CHUNK_GAME, MODEL_VERSION_GAME + 1, game.versions},
    };
};

const FilterTable& Filters() {
    static const FilterTable s_table;
    return s_table;
}

}  // namespace

const PackFilterRow* ModelFileFilterRows(uint32_t* count) {
    *count = 8;
    return Filters().rows;
}

void ModelFileApplyFilters(NPackFile::IPackFile* packfile) {
    uint32_t count = 0;
    const PackFilterRow* rows = ModelFileFilterRows(&count);
    packfile->ApplyFilters(count, rows, nullptr);
}

//============================================================================
// Vertex layouts per vertex format
//============================================================================

namespace {

constexpr uint32_t LAYOUT_MEMBERS = 16;  // 16 members of 40 bytes: the 512-byte block of the 32-bit form, widened

struct LayoutBlock {
    Kit::KitVertexMember members[LAYOUT_MEMBERS];
};

class CLayoutCache {
public:
    ~CLayoutCache() {
        if (m_made > MAX_GRANNY_VERTEX_FORMAT_TYPES)
            LogPrintf(LOG_PERF,
                      "Granny FVF Spare list to Small. Locate and increase \"NModel::MAX_GRANNY_VERTEX_FORMAT_TYPES\" "
                      "from %d to %d or greater.",
                      MAX_GRANNY_VERTEX_FORMAT_TYPES, m_made);
        for (uint32_t i = 0; i < m_heap.Count(); ++i)
            delete m_heap[i];
    }

    const Kit::KitVertexMember* Get(uint32_t fvf) {
        std::lock_guard<std::mutex> lock(m_lock);
        for (uint32_t i = 0; i < m_fvfs.Count(); ++i)
            if (m_fvfs[i] == fvf)
                return m_blocks[i]->members;
        LayoutBlock* block = m_made < MAX_GRANNY_VERTEX_FORMAT_TYPES ? &m_spare[m_made] : new LayoutBlock();
        if (!ModelGrannyVertexTypeFromFvf(fvf, LAYOUT_MEMBERS, block->members, nullptr)) {
            if (m_made >= MAX_GRANNY_VERTEX_FORMAT_TYPES)
                delete block;
            return nullptr;
        }
        if (m_made >= MAX_GRANNY_VERTEX_FORMAT_TYPES)
            m_heap.Add(block);
        ++m_made;
        m_fvfs.Add(fvf);
        m_blocks.Add(block);
        return block->members;
    }

private:
    std::mutex m_lock;
    LayoutBlock m_spare[MAX_GRANNY_VERTEX_FORMAT_TYPES] = {};
    TFArray<uint32_t> m_fvfs;
    TFArray<LayoutBlock*> m_blocks;
    TFArray<LayoutBlock*> m_heap;
    uint32_t m_made = 0;
};

CLayoutCache s_layouts;

}  // namespace

const Kit::KitVertexMember* ModelFileGetGrannyVertexType(uint32_t fvf) {
    return s_layouts.Get(fvf);
}

}  // namespace NModel
