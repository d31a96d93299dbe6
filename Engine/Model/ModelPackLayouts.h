/*
 * Declares constant tables of member records, one table for each struct or chunk root, so that
 * code can find the members and size of a record without a C++ struct for every old version.
 * Tables refer to one another through the reference type of pointer, array and embedded members,
 * so a root table leads to the records it holds. ModelPackVersions gives the history of one chunk
 * type as an array indexed by version number. A stored chunk has to be read with the root of its
 * own version, while finished data uses the newest tables.
 */
#pragma once
// The layouts of the model packfile's chunks: the newest layout of every
// record, by name, and the layout of every older version of each chunk with
// the marks the filter table carries.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

namespace NModel {

// Newest layouts; the closing record of each names the layout.
extern const PackTypeDef MODEL_TEXTURE_DEF[];
// The arrays are declared without a length, so sizeof cannot count their members here. Code walks
// a table up to its closing record, which also holds the size of the record in the file.
extern const PackTypeDef MODEL_CONSTANT_DATA_DEF[];
extern const PackTypeDef MODEL_MAT_CONST_LINK_DEF[];
extern const PackTypeDef MODEL_UVTRANS_LINK_DEF[];
// Two members of this layout are both called "rotate", at file offsets 45 and 49. A search by name
// that stops at the first match reaches only the one at 45.
extern const PackTypeDef MODEL_MATERIAL_TEX_TRANSFORM_DEF[];
extern const PackTypeDef MODEL_MATERIAL_DEF[];
extern const PackTypeDef MODEL_PERMUTATION_DEF[];
extern const PackTypeDef MODEL_MESH_LOD_DATA_DEF[];
extern const PackTypeDef MODEL_MESH_MORPH_VERT_DEF[];
extern const PackTypeDef MODEL_MESH_MORPH_TARGET_DEF[];
extern const PackTypeDef MODEL_PACK_GRANNY_MESH_TYPE_DEF[];
extern const PackTypeDef MODEL_GR_BOUND_DATA_DEF[];
extern const PackTypeDef MODEL_MESH_DEF[];
extern const PackTypeDef MODEL_PARTICLE_CLOUD_DEF[];
extern const PackTypeDef MODEL_PARTICLE_CURVE_DEF[];
extern const PackTypeDef MODEL_PARTICLE_FLIPBOOK_DEF[];
extern const PackTypeDef MODEL_MATRIX43_DEF[];
extern const PackTypeDef MODEL_PARTICLE_EMITTER_DEF[];
extern const PackTypeDef MODEL_CLOUD_DATA_DEF[];
extern const PackTypeDef MODEL_OBSTACLE_DATA_DEF[];
extern const PackTypeDef MODEL_STREAK_DEF[];
extern const PackTypeDef MODEL_STREAK_ANCHOR_DEF[];
extern const PackTypeDef MODEL_STREAK_DATA_DEF[];
extern const PackTypeDef MODEL_EFFECT_LIGHT_DEF[];
extern const PackTypeDef MODEL_LIGHT_DATA_DEF[];
extern const PackTypeDef MODEL_PACK_VERTEX_TYPE_DEF[];
extern const PackTypeDef MODEL_CLOTH_BONE_WEIGHT_DEF[];
extern const PackTypeDef MODEL_CLOTH_MESH_GROUP_DEF[];
extern const PackTypeDef MODEL_CLOTH_GROUP_BINDING_DEF[];
extern const PackTypeDef MODEL_CLOTH_SOFT_LOCK_DEF[];
extern const PackTypeDef MODEL_CLOTH_CONSTRAINT_DEF[];
// Lookups must spell member names as the table does, such as "lockedTanegents" at file offset 134.
// Another spelling simply finds no member.
extern const PackTypeDef MODEL_CLOTH_DATA_DEF[];
extern const PackTypeDef MODEL_EFFECT_WIND_DEF[];
extern const PackTypeDef MODEL_WIND_DATA_DEF[];
extern const PackTypeDef MODEL_LIGHTNING_SYSTEM_DEF[];
extern const PackTypeDef MODEL_LIGHTNING_BOLT_DEF[];
extern const PackTypeDef MODEL_LIGHTNING_NODE_DEF[];
extern const PackTypeDef MODEL_LIGHTNING_DATA_DEF[];
extern const PackTypeDef MODEL_SOFT_BODY_DATA_DEF[];
extern const PackTypeDef MODEL_BONE_OFFSET_DATA_DEF[];
extern const PackTypeDef MODEL_BOUNDING_SPHERE_DEF[];
// Root of the "MODL" chunk at version 64. It takes 100 bytes in the file but more in memory, where
// pointers are wider.
extern const PackTypeDef MODEL_FILE_DATA_DEF[];
extern const PackTypeDef MODEL_PACK_GRANNY_ANIMATION_TYPE_DEF[];
extern const PackTypeDef MODEL_VIS_TRACK_DATA_DEF[];
extern const PackTypeDef MODEL_TRACK_TYPE_DATA_DEF[];
extern const PackTypeDef MODEL_UVANIMATION_DEF[];
extern const PackTypeDef MODEL_CLOUD_ANIM_DEF[];
extern const PackTypeDef MODEL_MAT_CONST_ANIM_DEF[];
extern const PackTypeDef MODEL_LIGHT_ANIMATION_DEF[];
extern const PackTypeDef MODEL_ANIM_PROPERTY_DATA_DEF[];
extern const PackTypeDef MODEL_TOKEN_MAP_ANIM_DEF[];
extern const PackTypeDef MODEL_BONE_CONSTRAINT_ANIM_DEF[];
extern const PackTypeDef MODEL_ANCHOR_ANIM_DEF[];
extern const PackTypeDef MODEL_STREAK_ANIM_DEF[];
extern const PackTypeDef MODEL_LIGHTNING_ANIM_DEF[];
extern const PackTypeDef MODEL_WIND_ANIMATION_DEF[];
extern const PackTypeDef MODEL_ANIMATION_DEF[];
extern const PackTypeDef MODEL_COMPOUND_ANIMATION_DATA_DEF[];
extern const PackTypeDef MODEL_ANIMATION_IMPORT_SEQUENCE_DEF[];
extern const PackTypeDef MODEL_ANIMATION_IMPORT_DATA_DEF[];
// Root of the "ANIM" chunk at version 23.
extern const PackTypeDef MODEL_FILE_ANIMATION_BANK_DEF[];
extern const PackTypeDef MODEL_COLLISION_KEY_FRAME_DEF[];
extern const PackTypeDef MODEL_COLLISION_OBJECT_DEF[];
extern const PackTypeDef MODEL_COLLISION_ANIMATION_DEF[];
extern const PackTypeDef MODEL_COLLISION_MESH_DEF[];
extern const PackTypeDef MODEL_COLLISION_BOX_DEF[];
extern const PackTypeDef MODEL_COLLISION_SPHERE_DEF[];
extern const PackTypeDef MODEL_COLLISION_CAPSULE_DEF[];
extern const PackTypeDef MODEL_COLLISION_SURFACE_DEF[];
// Root of the "COLL" chunk at version 4. The V10 in the name of its C++ record,
// ModelFileCollisionV10, is not the chunk version.
extern const PackTypeDef MODEL_FILE_COLLISION_DEF[];
extern const PackTypeDef MODEL_TOOL_CLOUD_DEF[];
extern const PackTypeDef MODEL_TOOL_BLIT_TEXTURE_DEF[];
extern const PackTypeDef MODEL_TOOL_STREAK_DEF[];
extern const PackTypeDef MODEL_TOOL_LIGHTNING_DEF[];
extern const PackTypeDef MODEL_FILE_TOOL_DEF[];
extern const PackTypeDef MODEL_ROOT_MOTION_DEF[];
extern const PackTypeDef MODEL_FILE_ROOT_MOTION_DEF[];
extern const PackTypeDef MODEL_GR2_DATA_DEF[];
extern const PackTypeDef MODEL_FILE_GR2S_DEF[];
// The transform, bone, skeleton and model layouts describe structs of the Kit namespace. Their
// sizes with memory pointers must equal sizeof those structs, so a change on one side needs the
// same change on the other.
extern const PackTypeDef MODEL_TRANSFORM_DEF[];
extern const PackTypeDef MODEL_BONE_DEF[];
extern const PackTypeDef MODEL_GRANNY_SKELETON_DEF[];
extern const PackTypeDef MODEL_MESH_BINDING_DATA_DEF[];
extern const PackTypeDef MODEL_GRANNY_MODEL_DEF[];
extern const PackTypeDef MODEL_BONE_CONSTRAINT_LINK_DEF[];
extern const PackTypeDef MODEL_BONE_CONSTRAINT_DEF[];
extern const PackTypeDef MODEL_BONE_SYMMETRY_DEF[];
extern const PackTypeDef MODEL_PACK_GRANNY_TRACK_MASK_TYPE_DEF[];
extern const PackTypeDef MODEL_TRACK_MASK_DEF[];
extern const PackTypeDef MODEL_SKELETON_DATA_DEF[];
// Root of the "SKEL" chunk, which has one version. It holds skeleton data of its own or a
// reference to another file.
extern const PackTypeDef MODEL_FILE_SKELETON_DEF[];
extern const PackTypeDef MODEL_FIXED_OFFSET_DATA_DEF[];
extern const PackTypeDef MODEL_PROPERTY_DATA_DEF[];
extern const PackTypeDef MODEL_FILE_PROPERTIES_DEF[];
extern const PackTypeDef MODEL_FILE_GAME_DEF[];
extern const PackTypeDef MODEL_FILE_ICON_DEF[];

// One version of a chunk: its root layout, whether an upgrade completes the
// conversion into it, and whether conversion steps over it.
struct ModelPackVersion {
    // Needed for stepped-over versions too, because a file can be stored at one of them and must
    // then be read in that layout.
    const PackTypeDef* root;
    // Set for "MODL" version 34, for example, and clear for version 7, which needs no upgrade of
    // its own.
    bool upgrade;
    // "MODL" versions 30 to 33 are marked, so a chunk of version 29 goes on to 34. The newest
    // version, 64, carries the mark as well and is still where conversion ends.
    bool skip;
};

// The versions of a chunk type, version 0 first (null and 0 for an unknown
// type). "GR2S" is known though the client's filter table omits it.
const ModelPackVersion* ModelPackVersions(uint32_t chunkId, uint32_t* count);

}  // namespace NModel
