/*
 * Describes the records stored in model chunks as tables of named, typed fields, and finds the
 * tables that belong to a chunk id. Each table is a run of rows closed by a PACK_DEF_END row with
 * the layout's name and its size in bytes. Rows for arrays, pointers and embedded records point at
 * another table, so a chunk layout is a tree whose root stands in one of the version lists near
 * the end. ModelPackVersions hands out such a list. Tables are shared between versions, so an edit
 * to one changes every version that reaches it.
 */
#include "Engine/Model/ModelPackLayouts.h"

#include "Engine/Model/ModelPackValues.h"

// Every layout that a model chunk ever had, oldest first; a record that kept
// its fields and their kinds from one version to the next is declared once.
// Layout and field names are the format: conversion matches by them.

namespace NModel {

namespace {

// Puts the kind in the low 16 bits and the option from bit 16 up, so an option of 3 adds 0x30000
// to the kind. A kind must fit in 16 bits or the two would run together, and whoever compares the
// kind has to mask off the upper half first.
#define OPT(kind, option) ((kind) | ((option) << 16))

// The first of the one-field records that let a plain value serve as an array element. Their END
// rows carry the C type's name and its size, here 2 bytes. This one is used for index lists such
// as the triangle indices of a mesh LOD.
const PackTypeDef ELEM_WORD[] = {{PACK_DEF_WORD, "value", nullptr, 0, nullptr}, {PACK_DEF_END, "word", nullptr, 2, nullptr}};
// Element of 4 bytes for lists of 32-bit values, among them emitterIndices and seamVertIndices. In
// a fixed array the size multiplies out in place: three of these, as in a bolt's colorBegin, take
// 12 bytes of the record itself.
const PackTypeDef ELEM_DWORD[] = {{PACK_DEF_DWORD, "value", nullptr, 0, nullptr}, {PACK_DEF_END, "dword", nullptr, 4, nullptr}};
// Element of 8 bytes, used where a record holds a list of tokens. The list field itself may carry
// an option through OPT, as fallbacks does; the element never does.
const PackTypeDef ELEM_QWORD[] = {{PACK_DEF_QWORD, "value", nullptr, 0, nullptr}, {PACK_DEF_END, "qword", nullptr, 8, nullptr}};
// Element of 4 bytes for key times and similar series. The fixed array lodOverride holds two of
// them inside the file record and so adds 8 bytes there.
const PackTypeDef ELEM_FLOAT[] = {{PACK_DEF_FLOAT, "value", nullptr, 0, nullptr}, {PACK_DEF_END, "float", nullptr, 4, nullptr}};
// Element of 8 bytes for pairs of floats. The particle emitter stores four of them in a row for
// acceleration, 32 bytes in place, and a particle curve keeps its keys as an array of them.
const PackTypeDef ELEM_FLOAT2[] = {{PACK_DEF_FLOAT2, "value", nullptr, 0, nullptr}, {PACK_DEF_END, "float2", nullptr, 8, nullptr}};
// Element of 12 bytes for points and vectors. Three in a fixed array make the 36 bytes of
// ScaleShear in MODEL_TRANSFORM_DEF, and collision meshes list their vertices with it.
const PackTypeDef ELEM_FLOAT3[] = {{PACK_DEF_FLOAT3, "value", nullptr, 0, nullptr}, {PACK_DEF_END, "float3", nullptr, 12, nullptr}};
// Element of 16 bytes for rows of four floats. Four make the 64-byte InverseWorld4x4 of a bone,
// and three make the 48-byte boneInverseOffset.
const PackTypeDef ELEM_FLOAT4[] = {{PACK_DEF_FLOAT4, "value", nullptr, 0, nullptr}, {PACK_DEF_END, "float4", nullptr, 16, nullptr}};
// Element for lists of strings. It takes 4 bytes, the size of a stored string reference and not of
// the text, so a list of names has a fixed step from one entry to the next.
const PackTypeDef ELEM_STRING[] = {{PACK_DEF_STRING, "value", nullptr, 0, nullptr}, {PACK_DEF_END, "char *", nullptr, 4, nullptr}};

}  // namespace

// Adds up to 4 + 4 + 8 + 8 + 4 + 1 = 29 bytes, which shows that fields are packed without padding:
// the odd size is real and the next texture in the array starts right after it. Here uvAnimId is a
// DWORD; OLD_TEXTURE_DATA_2 holds it in a byte.
const PackTypeDef MODEL_TEXTURE_DEF[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "textureFlags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "blitId", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "uvAnimId", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "uvPSInputIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelTextureDataV64", nullptr, 29, nullptr},
};

// A named vector of four floats, 4 + 16 + 4 = 24 bytes. The name is a 32-bit value and not a
// string. Each material layout in the MODL history uses this same table for its constants, so a
// change here reaches all of them.
const PackTypeDef MODEL_CONSTANT_DATA_DEF[] = {
    {OPT(PACK_DEF_DWORD, 3), "name", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "value", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "constantFlags", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelConstantDataV64", nullptr, 24, nullptr},
};

// Ties an 8-byte linkToken to the 4-byte constantToken of a constant, 12 bytes in all. Material
// layouts carry it from OLD_MATERIAL_DATA_4 on; the three before that have no matConstLinks field.
const PackTypeDef MODEL_MAT_CONST_LINK_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "linkToken", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "constantToken", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMatConstLinkV64", nullptr, 12, nullptr},
};

// The counterpart of the constant link for UV animation: 8 + 4 + 1 = 13 bytes. Its uvAnimId is 32
// bits wide, the same width as in MODEL_TEXTURE_DEF and MODEL_UVANIMATION_DEF, so the ids compare
// without conversion.
const PackTypeDef MODEL_UVTRANS_LINK_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "linkToken", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "uvAnimId", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelUVTransLinkV64", nullptr, 13, nullptr},
};

// Comes to 53 bytes: 9 for the flags, the three bytes and the count, 4 for fps, 32 for the four
// pairs and 8 for the last two floats. OLD_MATERIAL_TEX_TRANSFORM_2 stops after scroll at 21
// bytes; the 32 bytes beyond that are peculiar to this layout.
const PackTypeDef MODEL_MATERIAL_TEX_TRANSFORM_DEF[] = {
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "uvIndex", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "columns", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rows", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "count", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fps", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scroll", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scrollFreq", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scaleFreq", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotate", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotate", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialTexTransformV64", nullptr, 53, nullptr},
};

// Four 4-byte fields and the token make 24 bytes, five arrays add 40 and the byte at the end gives
// 65. Its field list matches OLD_MATERIAL_DATA_7 and OLD_MATERIAL_DATA_8; the three differ only in
// the record that texTransforms points at.
const PackTypeDef MODEL_MATERIAL_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "materialId", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "sortOrder", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textures", MODEL_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "constants", MODEL_CONSTANT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstLinks", MODEL_MAT_CONST_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransLinks", MODEL_UVTRANS_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "texTransforms", MODEL_MATERIAL_TEX_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_BYTE, "texCoordCount", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialDataV64", nullptr, 65, nullptr},
};

// A token and the materials that go with it. The materials are a pointer array, which takes 8
// bytes here like a plain array, but whose entries are references to material records and not the
// 65-byte records themselves.
const PackTypeDef MODEL_PERMUTATION_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "materials", MODEL_MATERIAL_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelPermutationDataV64", nullptr, 16, nullptr},
};

// One level of detail is nothing but a list of 16-bit indices, so it can address no vertex beyond
// 65535. The vertices themselves come from the mesh the LOD belongs to.
const PackTypeDef MODEL_MESH_LOD_DATA_DEF[] = {
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_END, "ModelMeshLodDataV64", nullptr, 8, nullptr},
};

// One vertex delta of 2 + 12 = 14 bytes. After the 16-bit index the vector starts at offset 2, so
// a float in it is not aligned to 4 bytes in the stored form.
const PackTypeDef MODEL_MESH_MORPH_VERT_DEF[] = {
    {PACK_DEF_WORD, "index", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "vector", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMeshMorphVertV64", nullptr, 14, nullptr},
};

// Positions and normals are separate lists, each entry with its own vertex index, so a target may
// move a vertex without touching its normal. The mesh field is the token by which
// ModelMorphWeightsByToken finds the weight. 8 + 8 + 8 = 24 bytes.
const PackTypeDef MODEL_MESH_MORPH_TARGET_DEF[] = {
    {PACK_DEF_ARRAY, "positions", MODEL_MESH_MORPH_VERT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "normals", MODEL_MESH_MORPH_VERT_DEF, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "mesh", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMeshMorphTargetV64", nullptr, 24, nullptr},
};

// Wraps a mesh stored as a block of bytes that this description does not look into. Having its own
// named record lets a mesh layout embed it, so the 8 bytes of the array sit directly in the mesh
// record.
const PackTypeDef MODEL_PACK_GRANNY_MESH_TYPE_DEF[] = {
    {PACK_DEF_ARRAY, "mesh", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackGrannyMeshType", nullptr, 8, nullptr},
};

// A box given by centre and extent together with a sphere radius, 12 + 12 + 4 = 28 bytes. Meshes
// hold a list of these in their bounds field from OLD_MESH_DATA_14 on.
const PackTypeDef MODEL_GR_BOUND_DATA_DEF[] = {
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "boxExtent", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "sphereRadius", nullptr, 0, nullptr},
    {PACK_DEF_END, "GrBoundData", nullptr, 28, nullptr},
};

// The mesh record of V51 to V64. Its 92 bytes are the 84 of OLD_MESH_DATA_14 plus materialIndex
// and materialName at the end. The embedded mesh counts with its full 8 bytes, the same as an
// array field, because it is stored in place.
const PackTypeDef MODEL_MESH_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "visBone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lods", MODEL_MESH_LOD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTargets", MODEL_MESH_MORPH_TARGET_DEF, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "meshName", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "minBound", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "maxBound", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "bounds", MODEL_GR_BOUND_DATA_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_STRING, "materialName", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV64", nullptr, 92, nullptr},
};

// Clouds refer to their emitters and obstacles by index, not by containing them. The size of 64
// bytes is that of OLD_PARTICLE_CLOUD_4 plus the 4-byte fvf, and this table serves from V40 on.
const PackTypeDef MODEL_PARTICLE_CLOUD_DEF[] = {
    {PACK_DEF_FLOAT3, "acceleration", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "fvf", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_FLOAT3, "velocity", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleCloudV64", nullptr, 64, nullptr},
};

// A curve type in one byte and a list of float pairs as keys, 1 + 8 = 9 bytes. Emitters point at
// it, so a curve that is not there costs only the 4 bytes of the pointer.
const PackTypeDef MODEL_PARTICLE_CURVE_DEF[] = {
    {PACK_DEF_BYTE, "curveType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "keys", ELEM_FLOAT2, 0, nullptr},
    {PACK_DEF_END, "ModelParticleCurveV64", nullptr, 9, nullptr},
};

// Four single bytes around a float rate give 8 bytes. In OLD_PARTICLE_FLIPBOOK_2 fps is a DWORD of
// the same size, so the two records have equal offsets but the same four bytes mean a different
// number.
const PackTypeDef MODEL_PARTICLE_FLIPBOOK_DEF[] = {
    {OPT(PACK_DEF_BYTE, 2), "columns", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "count", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fps", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "rows", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "start", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleFlipbookV64", nullptr, 8, nullptr},
};

// Three rows of four floats, 48 bytes. Emitters and obstacles reach it through a pointer, so
// records without a transform of their own stay small.
const PackTypeDef MODEL_MATRIX43_DEF[] = {
    {PACK_DEF_FLOAT4, "x", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "y", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "z", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMatrix43V64", nullptr, 48, nullptr},
};

// The largest single record here, with 331 bytes. The three one-byte fields stand last, so the
// fields before them keep offsets that are multiples of 4. It equals OLD_PARTICLE_EMITTER_9 with
// the 4-byte affinity added, 327 + 4, and serves V61 to V64.
const PackTypeDef MODEL_PARTICLE_EMITTER_DEF[] = {
    {PACK_DEF_FIXED_ARRAY, "acceleration", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistSpeed", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "affinity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "alignmentDir", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "emitterFlags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "offset", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "opacityCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "opacityCurvePreset", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "flipbook", MODEL_PARTICLE_FLIPBOOK_DEF, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationChange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotationDrag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationInitial", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleChange", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleInitial", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_PTR, "scaleCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "scaleCurvePreset", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "velocity", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityInherit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnGroupSize", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnProbability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnRadius", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindEmit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "texCoordRect", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "transform", MODEL_MATRIX43_DEF, 0, nullptr},
    {PACK_DEF_BYTE, "windInfluence", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "alignmentType", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "spawnShape", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleEmitterV64", nullptr, 331, nullptr},
};

// Clouds and emitters lie side by side, and a cloud picks its emitters from the second list by
// index. Obstacles are not in here; the file record holds them on its own level.
const PackTypeDef MODEL_CLOUD_DATA_DEF[] = {
    {PACK_DEF_ARRAY, "clouds", MODEL_PARTICLE_CLOUD_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", MODEL_PARTICLE_EMITTER_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV64", nullptr, 16, nullptr},
};

// The shape is spelled out as length, width, height and radius instead of one geoData vector as in
// OLD_OBSTACLE_DATA_2. 4 + 8 + 1 + 1 + 4 make 18, six floats bring it to 42 and the transform
// pointer to 46.
const PackTypeDef MODEL_OBSTACLE_DATA_DEF[] = {
    {OPT(PACK_DEF_DWORD, 2), "affinity", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "type", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "response", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dragCoef", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravityCoef", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "length", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "width", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "height", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "transform", MODEL_MATRIX43_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelObstacleDataV64", nullptr, 46, nullptr},
};

// Refers to its anchors by index into the list beside it in MODEL_STREAK_DATA_DEF. Two vectors
// make 24 bytes, the index array and bone 16, and seven 4-byte fields 28, which gives 68.
const PackTypeDef MODEL_STREAK_DEF[] = {
    {PACK_DEF_FLOAT3, "acceleration", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "velocity", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "anchorIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "jitter", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "noise", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnDist", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texScale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelStreakV64", nullptr, 68, nullptr},
};

// Holds a start and an end colour, where OLD_STREAK_ANCHOR_2 has a single one named color. As
// fields are matched by name, that older field meets no field of its own name here. 8 + 6 * 4 = 32
// bytes.
const PackTypeDef MODEL_STREAK_ANCHOR_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "colorStart", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "falloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "lifetime", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texV", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelStreakAnchorV64", nullptr, 32, nullptr},
};

// Both lists are 8-byte arrays, so the record is 16 bytes whatever it holds. Streaks find their
// anchors through anchorIndices, which makes the order of the anchors part of the data.
const PackTypeDef MODEL_STREAK_DATA_DEF[] = {
    {PACK_DEF_ARRAY, "streaks", MODEL_STREAK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "anchors", MODEL_STREAK_ANCHOR_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelStreakDataV64", nullptr, 16, nullptr},
};

// The colour is three separate bytes, so the floats after it start at offset 11 and the total is 8
// + 3 + 12 = 23. Nothing pads it to 24; an array of lights steps by 23 bytes.
const PackTypeDef MODEL_EFFECT_LIGHT_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "color", PACK_TYPE_BYTE, 3, nullptr},
    {PACK_DEF_FLOAT, "farDistance", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "intensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nearDistance", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelEffectLightV64", nullptr, 23, nullptr},
};

// A record with a single list. It exists so that the file can point at its lights and spend 4
// bytes on them when there are none.
const PackTypeDef MODEL_LIGHT_DATA_DEF[] = {
    {PACK_DEF_ARRAY, "effectLights", MODEL_EFFECT_LIGHT_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelLightDataV64", nullptr, 8, nullptr},
};

// The vertices are bytes whose inner layout depends on the fvf value before them, which no table
// can express. The END row therefore names ModelVertexSwapRoutine, where the other tables have
// null. Dropping it would leave the contents of the vertices described as plain bytes only.
const PackTypeDef MODEL_PACK_VERTEX_TYPE_DEF[] = {
    {PACK_DEF_DWORD, "fvf", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "vertices", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackVertexType", nullptr, 12, ModelVertexSwapRoutine},
};

// Names the bone by an 8-byte token and gives its weight in one byte, 9 bytes in all.
// OLD_CLOTH_BONE_WEIGHT_1 has a 16-bit index in place of the token, under a different field name.
const PackTypeDef MODEL_CLOTH_BONE_WEIGHT_DEF[] = {
    {PACK_DEF_QWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "weight", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothBoneWeightV64", nullptr, 9, nullptr},
};

// The list of bone weights for one group of cloth vertices. Layouts from OLD_CLOTH_DATA_2 on use
// it; the one before uses the group whose weights go by bone index.
const PackTypeDef MODEL_CLOTH_MESH_GROUP_DEF[] = {
    {PACK_DEF_ARRAY, "weights", MODEL_CLOTH_BONE_WEIGHT_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelClothMeshGroupV64", nullptr, 8, nullptr},
};

// Gives a bone both as a token and as a string, with the two corners of its box: 8 + 4 + 12 + 12 =
// 36 bytes. It is reached from the cloth layouts of V60 and later.
const PackTypeDef MODEL_CLOTH_GROUP_BINDING_DEF[] = {
    {PACK_DEF_QWORD, "strippedToken", nullptr, 0, nullptr},
    {PACK_DEF_STRING, "boneName", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "OBBMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "OBBMax", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothGroupBindingV64", nullptr, 36, nullptr},
};

// A weight and the vertex it applies to, 1 + 2 = 3 bytes. Because the index is stored, only the
// vertices concerned need an entry; the older cloth layouts have softLocks as a bare list of
// bytes.
const PackTypeDef MODEL_CLOTH_SOFT_LOCK_DEF[] = {
    {PACK_DEF_BYTE, "weight", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "vertIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothSoftLockV64", nullptr, 3, nullptr},
};

// Four 16-bit values, 8 bytes, the same total as OLD_CLOTH_CONSTRAINT_1. There the distance is a
// float of 4 bytes, and here it is a WORD, which makes the room for relationship.
const PackTypeDef MODEL_CLOTH_CONSTRAINT_DEF[] = {
    {PACK_DEF_WORD, "distance", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "relationship", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "vertIndexA", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "vertIndexB", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothConstraintV64", nullptr, 8, nullptr},
};

// The cloth layout of V64. Eight 4-byte fields and the 12-byte mesh come to 44, the ten arrays
// after it to 124, and the rest brings it to 166. OLD_CLOTH_DATA_10 is the same list without the
// closing visBone token, 8 bytes less.
const PackTypeDef MODEL_CLOTH_DATA_DEF[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "compressibility", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "slack", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "stretchiness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", MODEL_CLOTH_MESH_GROUP_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "groupBindings", MODEL_CLOTH_GROUP_BINDING_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", MODEL_CLOTH_SOFT_LOCK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedNormals", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedTanegents", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedBitangents", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "translateWeight", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "visBone", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV64", nullptr, 166, nullptr},
};

// A bone token and three floats, 20 bytes. Its fields are those of MODEL_EFFECT_LIGHT_DEF without
// the colour, in the same order.
const PackTypeDef MODEL_EFFECT_WIND_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "farDistance", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "intensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nearDistance", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelEffectWindV64", nullptr, 20, nullptr},
};

// Single-list record behind the windData pointer. The file layouts have that pointer from V61 on,
// so earlier ones have nothing to match it.
const PackTypeDef MODEL_WIND_DATA_DEF[] = {
    {PACK_DEF_ARRAY, "effectWind", MODEL_EFFECT_WIND_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelWindDataV64", nullptr, 8, nullptr},
};

// A lightning system names its bolts by 16-bit index and its material by 32-bit index. The 28
// bytes are those of OLD_LIGHTNING_SYSTEM_2 plus the fvf field in the middle, so materialIndex
// moves from offset 20 to 24.
const PackTypeDef MODEL_LIGHTNING_SYSTEM_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "boltIndices", ELEM_WORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "fvf", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningSystemV64", nullptr, 28, nullptr},
};

// The bolt layout of V59 and later. Both colours are fixed arrays of three 32-bit values, 24 bytes
// in place. It has texRange in addition to what OLD_LIGHTNING_BOLT_3 holds, which lifts 130 bytes
// to 138.
const PackTypeDef MODEL_LIGHTNING_BOLT_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "nodeIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "colorBegin", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_FIXED_ARRAY, "colorEnd", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "flipbook", MODEL_PARTICLE_FLIPBOOK_DEF, 0, nullptr},
    {PACK_DEF_FLOAT, "fps", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "frequency", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "groupMax", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "groupMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "numSegments", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "opacity", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "opacityPreset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texOffset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "texRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texScale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texSpeed", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "thicknessPreset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "thicknessRange", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "variance", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "variancePreset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "noise", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningBoltV64", nullptr, 138, nullptr},
};

// Nodes form a tree or graph through childrenIndices, 16-bit positions in the node list. The
// radius is a pair of floats here and a single float in OLD_LIGHTNING_NODE_3, hence 37 bytes
// against 33.
const PackTypeDef MODEL_LIGHTNING_NODE_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "childrenIndices", ELEM_WORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "radius", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "shape", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "updatePos", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningNodeV64", nullptr, 37, nullptr},
};

// Three lists linked by index: systems name bolts through boltIndices and bolts name nodes through
// nodeIndices. Reordering bolts or nodes without rewriting those indices would tie the wrong
// records together.
const PackTypeDef MODEL_LIGHTNING_DATA_DEF[] = {
    {PACK_DEF_ARRAY, "systems", MODEL_LIGHTNING_SYSTEM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "bolts", MODEL_LIGHTNING_BOLT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "nodes", MODEL_LIGHTNING_NODE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelLightningDataV64", nullptr, 24, nullptr},
};

// Vertices are held as raw bytes with their format in vertexFvf, as separate fields and not
// through MODEL_PACK_VERTEX_TYPE_DEF. 3 * 4 + 3 * 8 = 36 bytes. The option on bones stands on the
// array field, since the element table has none.
const PackTypeDef MODEL_SOFT_BODY_DATA_DEF[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "vertexFvf", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "vertBytes", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "bones", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_END, "ModelSoftBodyDataV64", nullptr, 36, nullptr},
};

// Adds the fixed array boneInverseOffset to the fields of OLD_BONE_OFFSET_DATA_2: three rows of 16
// bytes, so 36 + 48 = 84. The file layouts use it from V55 on.
const PackTypeDef MODEL_BONE_OFFSET_DATA_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "translation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "boneInverseOffset", ELEM_FLOAT4, 3, nullptr},
    {PACK_DEF_END, "ModelBoneOffsetDataV64", nullptr, 84, nullptr},
};

// Centre and radius of the whole model in 16 bytes. It is reached through a pointer from V62 on;
// before that the same two values, named center and radius, lie in the model record.
const PackTypeDef MODEL_BOUNDING_SPHERE_DEF[] = {
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelBoundingSphereV64", nullptr, 16, nullptr},
};

// The root of the MODL chunk at V64, 100 bytes. Permutations are a plain array and meshes a
// pointer array, though both take 8 bytes. Skeleton, properties and bone constraints have no field
// here; MODEL_FILE_SKELETON_DEF and MODEL_FILE_PROPERTIES_DEF describe those as chunks of their
// own.
const PackTypeDef MODEL_FILE_DATA_DEF[] = {
    {PACK_DEF_ARRAY, "permutations", MODEL_PERMUTATION_DEF, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", MODEL_CLOUD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", MODEL_OBSTACLE_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", MODEL_CLOTH_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "windData", MODEL_WIND_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", MODEL_LIGHTNING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", MODEL_BONE_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "boundingSphere", MODEL_BOUNDING_SPHERE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV64", nullptr, 100, nullptr},
};

// Wraps animation data as a block of bytes under the name animation. The field that embeds this
// record is called data in MODEL_ANIMATION_DEF but animation in the layouts inside the old MODL
// chunk.
const PackTypeDef MODEL_PACK_GRANNY_ANIMATION_TYPE_DEF[] = {
    {PACK_DEF_ARRAY, "animation", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackGrannyAnimationType", nullptr, 8, nullptr},
};

// Visibility keys for the bone named by boneToken. Because the bone goes by token, the track holds
// for any skeleton that has it; OLD_VIS_TRACK_DATA_2 uses a bone index under another field name.
const PackTypeDef MODEL_VIS_TRACK_DATA_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "boneToken", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "keys", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_END, "ModelVisTrackDataV31", nullptr, 16, nullptr},
};

// Points at one curve by track group and track index and gives the value to start from: 1 + 4 + 4
// + 16 = 25 bytes. The UV, cloud, light, anchor, lightning, wind and bone constraint animations
// are built on it, so a change spreads widely.
const PackTypeDef MODEL_TRACK_TYPE_DATA_DEF[] = {
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "trackGroupIndex", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "vectorTrackIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "initialValue", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelTrackTypeDataV23", nullptr, 25, nullptr},
};

// Joins a UV animation id to its tracks in 12 bytes. The id is a DWORD, while OLD_UVANIMATION_4
// has it as a byte and is 9 bytes long with the same track records.
const PackTypeDef MODEL_UVANIMATION_DEF[] = {
    {PACK_DEF_DWORD, "uvAnimId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransformData", MODEL_TRACK_TYPE_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelUVAnimationV23", nullptr, 12, nullptr},
};

// Animates the cloud on the bone with this token. OLD_CLOUD_ANIM_1 and OLD_CLOUD_ANIM_2 have the
// same two fields and size; what differs is the track record that cloudTrackData points at.
const PackTypeDef MODEL_CLOUD_ANIM_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudTrackData", MODEL_TRACK_TYPE_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelCloudAnimV23", nullptr, 16, nullptr},
};

// Holds the track position and start value directly instead of a list, 4 * 4 + 16 = 32 bytes. The
// material is given by materialId; OLD_MAT_CONST_ANIM_3 calls that field matIndex, and otherwise
// the two agree.
const PackTypeDef MODEL_MAT_CONST_ANIM_DEF[] = {
    {PACK_DEF_DWORD, "materialId", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "constToken", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "trackGroupIndex", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "vectorTrackIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "initialValue", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMatConstAnimV23", nullptr, 32, nullptr},
};

// A light's tracks under the token of its bone. The list row carries 8 bytes however many tracks
// follow, so the record stays at 16.
const PackTypeDef MODEL_LIGHT_ANIMATION_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lightTrackData", MODEL_TRACK_TYPE_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelLightAnimationV23", nullptr, 16, nullptr},
};

// A property value that takes effect at a time within the animation. The value is either the 8
// bytes of val or the file name strVal, and both have room in the record: 8 + 4 + 4 + 8 + 4 = 28
// bytes.
const PackTypeDef MODEL_ANIM_PROPERTY_DATA_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "id", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "type", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "time", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "val", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "strVal", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelAnimPropertyDataV23", nullptr, 28, nullptr},
};

// The same track reference as in MODEL_MAT_CONST_ANIM_DEF, but under a link token in place of
// material and constant: 8 + 4 + 4 + 16 = 32 bytes. Such link tokens also stand in the link lists
// of a material.
const PackTypeDef MODEL_TOKEN_MAP_ANIM_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "linkToken", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "trackGroupIndex", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "vectorTrackIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "initialValue", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelTokenMapAnimV23", nullptr, 32, nullptr},
};

// Tracks for the settings of one bone constraint, found by bone token. Animation layouts contain a
// list of these from OLD_ANIMATION_DATA_18 on.
const PackTypeDef MODEL_BONE_CONSTRAINT_ANIM_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "bcTrackData", MODEL_TRACK_TYPE_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelBoneConstraintAnimV23", nullptr, 16, nullptr},
};

// Tracks of a single streak anchor. It is not used by an animation directly but nested in
// MODEL_STREAK_ANIM_DEF, so an anchor's tracks are always found by way of its streak.
const PackTypeDef MODEL_ANCHOR_ANIM_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "anchorTrackData", MODEL_TRACK_TYPE_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnchorAnimV23", nullptr, 16, nullptr},
};

// Does not hold tracks itself: each entry of anchorAnim is an anchor with tracks of its own. That
// makes one level more than in the light, cloud or wind animations.
const PackTypeDef MODEL_STREAK_ANIM_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "anchorAnim", MODEL_ANCHOR_ANIM_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelStreakAnimV23", nullptr, 16, nullptr},
};

// Tracks for lightning under a bone token, 16 bytes. The animation layouts know the list from
// OLD_ANIMATION_DATA_21 on, whose root is the twentieth position of ANIM_VERSIONS counted from
// zero.
const PackTypeDef MODEL_LIGHTNING_ANIM_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lightningTrackData", MODEL_TRACK_TYPE_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelLightningAnimV23", nullptr, 16, nullptr},
};

// Tracks for a wind effect under a bone token. Only MODEL_ANIMATION_DEF refers to it;
// OLD_ANIMATION_DATA_21 ends one field earlier, with lightningAnim.
const PackTypeDef MODEL_WIND_ANIMATION_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "windTrackData", MODEL_TRACK_TYPE_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelWindAnimationV23", nullptr, 16, nullptr},
};

// One animation in 168 bytes. The fields up to radius come to 128, and five arrays of 8 bytes
// follow for the token map, bone constraint, streak, lightning and wind tracks. The triggerTimes
// and triggerTokens are two lists side by side, so an entry belongs with the one at the same place
// in the other.
const PackTypeDef MODEL_ANIMATION_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "data", MODEL_PACK_GRANNY_ANIMATION_TYPE_DEF, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", MODEL_VIS_TRACK_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", MODEL_UVANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", MODEL_MAT_CONST_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_ANIM_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "tokenMapAnims", MODEL_TOKEN_MAP_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "bcAnim", MODEL_BONE_CONSTRAINT_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "streakAnim", MODEL_STREAK_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lightningAnim", MODEL_LIGHTNING_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "windAnimData", MODEL_WIND_ANIMATION_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV31", nullptr, 168, nullptr},
};

// Builds one animation out of three others, for start, loop and end, each named by token. Four
// tokens make 32 bytes, and each ANIM layout from the first on uses this table unchanged.
const PackTypeDef MODEL_COMPOUND_ANIMATION_DATA_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "start", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "loop", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "end", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelCompoundAnimationDataV23", nullptr, 32, nullptr},
};

// Names a sequence in an imported file together with its duration. With the duration at hand the
// length is known from this record alone, which OLD_ANIMATION_IMPORT_DATA_1 with its bare tokens
// cannot tell.
const PackTypeDef MODEL_ANIMATION_IMPORT_SEQUENCE_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "name", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "duration", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationImportSequenceV23", nullptr, 12, nullptr},
};

// A file to take animations from and the sequences it offers. The list is called sequences here
// and sequenceTokens in OLD_ANIMATION_IMPORT_DATA_1, with a different element as well, so the two
// lists do not match by name.
const PackTypeDef MODEL_ANIMATION_IMPORT_DATA_DEF[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequences", MODEL_ANIMATION_IMPORT_SEQUENCE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationImportDataV31", nullptr, 12, nullptr},
};

// Root of the ANIM chunk for the last two positions of ANIM_VERSIONS. It is
// OLD_FILE_ANIMATION_BANK_19 without modelReference, hence 32 bytes and not 36. The option is on
// the fallbacks array itself.
const PackTypeDef MODEL_FILE_ANIMATION_BANK_DEF[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", MODEL_ANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", MODEL_ANIMATION_IMPORT_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV23", nullptr, 32, nullptr},
};

// Time, position and rotation of a moving collision object, 4 + 12 + 16 = 32 bytes. Rotation is
// four floats, the same form as Orientation in MODEL_TRANSFORM_DEF.
const PackTypeDef MODEL_COLLISION_KEY_FRAME_DEF[] = {
    {PACK_DEF_FLOAT, "time", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "orientation", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionKeyFrameV10", nullptr, 32, nullptr},
};

// Several shapes that move together: the shapes by index and one list of key frames for them all.
// The array OLD_COLLISION_ANIMATION_1 and the current animation record share this table.
const PackTypeDef MODEL_COLLISION_OBJECT_DEF[] = {
    {PACK_DEF_ARRAY, "shapeIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "keyFrames", MODEL_COLLISION_KEY_FRAME_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionAnimatedObjectV10", nullptr, 16, nullptr},
};

// Moving collision for one animation, found by its token. It has the list targetPoints in addition
// to the fields of OLD_COLLISION_ANIMATION_1, which explains 24 bytes against 16.
const PackTypeDef MODEL_COLLISION_ANIMATION_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "animation", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "objects", MODEL_COLLISION_OBJECT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "targetPoints", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionAnimationV10", nullptr, 24, nullptr},
};

// A triangle mesh with 16-bit indices and surfaces as a list of bytes. Four lists of 8 bytes make
// 32; OLD_COLLISION_MESH_3 is the same without navSeedPoints. Unlike the first two mesh layouts it
// names no animation.
const PackTypeDef MODEL_COLLISION_MESH_DEF[] = {
    {PACK_DEF_ARRAY, "vertices", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "navSeedPoints", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionMeshV10", nullptr, 32, nullptr},
};

// A box with its own place and rotation, 12 + 12 + 16 + 1 = 41 bytes. OLD_COLLISION_CUBE_1
// expresses the same kind of shape as a 48-byte matrix and a surface byte.
const PackTypeDef MODEL_COLLISION_BOX_DEF[] = {
    {PACK_DEF_FLOAT3, "dimensions", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "surface", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionBoxV10", nullptr, 41, nullptr},
};

// Radius, centre and surface byte, 4 + 12 + 1 = 17 bytes. Both the collision data inside the old
// MODL chunk and each COLL layout use this table, so it has to stay valid for files of either
// sort.
const PackTypeDef MODEL_COLLISION_SPHERE_DEF[] = {
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "position", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "surface", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionSphereV10", nullptr, 17, nullptr},
};

// Two end points and a radius: 12 + 12 + 4 + 1 = 29 bytes. COLL layouts have a list of capsules
// from the third one on.
const PackTypeDef MODEL_COLLISION_CAPSULE_DEF[] = {
    {PACK_DEF_FLOAT3, "p0", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "p1", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "surface", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionCapsuleV10", nullptr, 29, nullptr},
};

// A surface is a list of tokens. The shapes carry a surface number of one byte, so no more than
// 256 different ones can be told apart. The option sits on the array row, which is how this
// differs from OLD_CHUNK_COLLISION_SURFACE_1.
const PackTypeDef MODEL_COLLISION_SURFACE_DEF[] = {
    {OPT(PACK_DEF_ARRAY, 3), "tokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionSurfaceV10", nullptr, 8, nullptr},
};

// Root of the COLL chunk at its last position. Six lists of 8 bytes give 48, the same as
// OLD_FILE_COLLISION_4, with equal field names; only the animation and mesh records behind the
// lists are larger here.
const PackTypeDef MODEL_FILE_COLLISION_DEF[] = {
    {PACK_DEF_ARRAY, "animations", MODEL_COLLISION_ANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "meshes", MODEL_COLLISION_MESH_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boxes", MODEL_COLLISION_BOX_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "spheres", MODEL_COLLISION_SPHERE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "capsules", MODEL_COLLISION_CAPSULE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", MODEL_COLLISION_SURFACE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileCollisionV10", nullptr, 48, nullptr},
};

// Names for clouds and emitters, two parallel lists of strings. OLD_TOOL_CLOUD_1 has obstacle
// names as a third list, which the TOOL root holds itself when it uses this table.
const PackTypeDef MODEL_TOOL_CLOUD_DEF[] = {
    {PACK_DEF_ARRAY, "cloudNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_END, "ModelToolCloudV10", nullptr, 16, nullptr},
};

// Joins a blitId to the file name of its texture, 8 + 4 = 12 bytes. The id has the same name and
// width as the one in the texture record of a material.
const PackTypeDef MODEL_TOOL_BLIT_TEXTURE_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "blitId", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelToolBlitTextureV10", nullptr, 12, nullptr},
};

// Names for the streaks and their anchors. The lists have no ids, so a name can only be tied to
// its record by position.
const PackTypeDef MODEL_TOOL_STREAK_DEF[] = {
    {PACK_DEF_ARRAY, "streakNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "anchorNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_END, "ModelToolStreakV10", nullptr, 16, nullptr},
};

// Names for systems, bolts and nodes, three lists in the order in which MODEL_LIGHTNING_DATA_DEF
// has its own three. 3 * 8 = 24 bytes.
const PackTypeDef MODEL_TOOL_LIGHTNING_DEF[] = {
    {PACK_DEF_ARRAY, "systemNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "boltNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "nodeNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_END, "ModelToolLightningV10", nullptr, 24, nullptr},
};

// Root of the TOOL chunk for two positions of TOOL_VERSIONS that are not neighbours, with
// OLD_FILE_TOOL_9 in between. The three pointers cost 4 bytes each and the four lists and the
// token 8 each, 40 + 12 = 52 in all.
const PackTypeDef MODEL_FILE_TOOL_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "modelType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "materialNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", MODEL_TOOL_CLOUD_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "blitTextures", MODEL_TOOL_BLIT_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_TOOL_STREAK_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", MODEL_TOOL_LIGHTNING_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "permutationTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_END, "ModelFileToolV10", nullptr, 52, nullptr},
};

// Path of the root bone in one sequence. One list of key times serves both value lists, positions
// and rotations, so an entry is put together from the same place in all three. 8 + 3 * 8 = 32
// bytes.
const PackTypeDef MODEL_ROOT_MOTION_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "sequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "keys", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "posValues", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "quatValues", ELEM_FLOAT4, 0, nullptr},
    {PACK_DEF_END, "ModelRootMotionV1", nullptr, 32, nullptr},
};

// Root of the ROOT chunk, a plain list of motions. It has the same size and field name as
// OLD_FILE_ROOT_MOTION_1; the difference lies in the motion record.
const PackTypeDef MODEL_FILE_ROOT_MOTION_DEF[] = {
    {PACK_DEF_ARRAY, "rootMotions", MODEL_ROOT_MOTION_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileRootMotionV1", nullptr, 8, nullptr},
};

// A source file stored whole: its name as a wide string, flags, and its contents as bytes. The
// wide string takes 4 bytes like the narrow one, since only a reference is stored. 4 + 4 + 8 = 16.
const PackTypeDef MODEL_GR2_DATA_DEF[] = {
    {PACK_DEF_WSTRING, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelGr2DataV4", nullptr, 16, nullptr},
};

// Root of the GR2S chunk for each position but the first. One table for several versions means
// that nothing in the fields tells those versions apart.
const PackTypeDef MODEL_FILE_GR2S_DEF[] = {
    {PACK_DEF_ARRAY, "gr2Data", MODEL_GR2_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileGr2sV4", nullptr, 8, nullptr},
};

// Position, rotation and a 3 x 3 scale-shear, with flags in front: 4 + 12 + 16 + 36 = 68 bytes.
// Bones and models include it as a struct, so all 68 bytes lie inside the outer record.
const PackTypeDef MODEL_TRANSFORM_DEF[] = {
    {OPT(PACK_DEF_DWORD, 2), "Flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "Position", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "Orientation", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "ScaleShear", ELEM_FLOAT3, 3, nullptr},
    {PACK_DEF_END, "ModelTransformData", nullptr, 68, nullptr},
};

// The parent is given by index into the same list of bones. The local transform counts with 68
// bytes in place and the inverse world matrix with 64, which with the five other 4-byte fields
// after and before them gives 152.
const PackTypeDef MODEL_BONE_DEF[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "ParentIndex", nullptr, 0, nullptr},
    {PACK_DEF_STRUCT, "LocalTransform", MODEL_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "InverseWorld4x4", ELEM_FLOAT4, 4, nullptr},
    {PACK_DEF_FLOAT, "LODError", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Type", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Object", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelBoneData", nullptr, 152, nullptr},
};

// Bones are a plain array of 152-byte records. ExtendedData is split into two pointer rows with a
// dot in their names, 4 bytes each. Apart from its layout name this equals OLD_SKELETON_DATA_2.
const PackTypeDef MODEL_GRANNY_SKELETON_DEF[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "Bones", MODEL_BONE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "LODType", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Type", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Object", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelGrannySkeleton", nullptr, 24, nullptr},
};

// Nothing but a pointer, 4 bytes. As an element it turns the MeshBindings list into a list of
// references.
const PackTypeDef MODEL_MESH_BINDING_DATA_DEF[] = {
    {PACK_DEF_PTR, "Mesh", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelMeshBindingData", nullptr, 4, nullptr},
};

// Name, skeleton pointer, placement, mesh bindings and the two pointers of ExtendedData: 4 + 4 +
// 68 + 8 + 8 = 92 bytes. Flags, track masks and bounds are not in it, unlike in the OLD_MODEL_DATA
// layouts, which mix them into the same record.
const PackTypeDef MODEL_GRANNY_MODEL_DEF[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "Skeleton", MODEL_GRANNY_SKELETON_DEF, 0, nullptr},
    {PACK_DEF_STRUCT, "InitialPlacement", MODEL_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "MeshBindings", MODEL_MESH_BINDING_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Type", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Object", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelGrannyModel", nullptr, 92, nullptr},
};

// A connection from a constraint to something named by token, with two angles and a pair of floats
// for the distance: 4 + 4 + 8 + 8 = 24 bytes. The links list has no counterpart in
// OLD_BONE_CONSTRAINT_1.
const PackTypeDef MODEL_BONE_CONSTRAINT_LINK_DEF[] = {
    {PACK_DEF_FLOAT, "angle", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "azimuth", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "distance", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelBoneConstraintLink", nullptr, 24, nullptr},
};

// Limits for one bone in groups of range, strength and type. Strengths are floats here, while
// OLD_BONE_CONSTRAINT_1 stores them, along with animBlend, drag, gravity and wind, in a byte each.
// Eight such fields add 24 bytes and the links array 8, so 66 becomes 98.
const PackTypeDef MODEL_BONE_CONSTRAINT_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {OPT(PACK_DEF_WORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "twistOffset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "animBlend", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "ellipseRatio", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "collisionRadius", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "angle", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "angleStrength", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "angleType", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "distanceInner", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "distanceInnerStrength", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "distanceInnerType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "links", MODEL_BONE_CONSTRAINT_LINK_DEF, 0, nullptr},
    {PACK_DEF_FLOAT2, "distanceOuter", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "distanceOuterStrength", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "distanceOuterType", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "twist", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "twistStrength", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "twistType", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelBoneConstraint", nullptr, 98, nullptr},
};

// Two tokens that name each other's mirror image, 16 bytes. A list of these comes into
// ModelMirrorPairsCreate as ModelBoneSymmetry records, where each pair is used in both directions.
const PackTypeDef MODEL_BONE_SYMMETRY_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "boneLeft", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "boneRight", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelBoneSymmetry", nullptr, 16, nullptr},
};

// Wraps a track mask as a block of bytes. The inner field is trackMask; the field that embeds the
// record is called data in MODEL_TRACK_MASK_DEF and trackMask in OLD_TRACK_MASK_1.
const PackTypeDef MODEL_PACK_GRANNY_TRACK_MASK_TYPE_DEF[] = {
    {PACK_DEF_ARRAY, "trackMask", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackGrannyTrackMaskType", nullptr, 8, nullptr},
};

// A mask and the token it is found by. The embedded record takes its 8 bytes in place, so the
// token starts at offset 8.
const PackTypeDef MODEL_TRACK_MASK_DEF[] = {
    {PACK_DEF_EMBED, "data", MODEL_PACK_GRANNY_TRACK_MASK_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelTrackMask", nullptr, 16, nullptr},
};

// Gathers what belongs to a skeleton: one pointer and five lists, 4 + 40 = 44 bytes. In the MODL
// layouts up to V61 the same things are spread over the model record, its skeleton and the file
// root.
const PackTypeDef MODEL_SKELETON_DATA_DEF[] = {
    {PACK_DEF_PTR, "grannyModel", MODEL_GRANNY_MODEL_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneFlags", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "boneSymmetries", MODEL_BONE_SYMMETRY_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterBones", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "trackMasks", MODEL_TRACK_MASK_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelSkeletonData", nullptr, 44, nullptr},
};

// Root of the SKEL chunk. It has room both for skeleton data of its own and for the name of a file
// to take it from, 4 bytes each.
const PackTypeDef MODEL_FILE_SKELETON_DEF[] = {
    {PACK_DEF_PTR, "skeletonData", MODEL_SKELETON_DATA_DEF, 0, nullptr},
    {PACK_DEF_FILENAME, "fileReference", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileSkeleton", nullptr, 8, nullptr},
};

// A named point at a fixed translation from a parent bone. Both names are tokens: 8 + 8 + 12 = 28
// bytes. The MODL roots V57 to V61 list these records too.
const PackTypeDef MODEL_FIXED_OFFSET_DATA_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "name", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "parentBone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "translation", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFixedOffsetData", nullptr, 28, nullptr},
};

// Like MODEL_ANIM_PROPERTY_DATA_DEF with a mergeIndex after the type, 28 + 4 = 32 bytes. MODL
// layouts use it directly from V30 to V61, and the PRPS chunk uses it as well.
const PackTypeDef MODEL_PROPERTY_DATA_DEF[] = {
    {OPT(PACK_DEF_QWORD, 3), "id", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "type", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "mergeIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "time", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "val", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "strVal", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelPropertyData", nullptr, 32, nullptr},
};

// Root of the PRPS chunk, two lists that the MODL roots from V57 to V61 carry under the same field
// names. 8 + 8 = 16 bytes.
const PackTypeDef MODEL_FILE_PROPERTIES_DEF[] = {
    {PACK_DEF_ARRAY, "fixedOffsetData", MODEL_FIXED_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileProperties", nullptr, 16, nullptr},
};

// Root of the GAME chunk, which is opaque at this level: one block of bytes. Any structure inside
// is out of reach of a conversion that goes by field names.
const PackTypeDef MODEL_FILE_GAME_DEF[] = {
    {PACK_DEF_ARRAY, "gameData", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelFileGame", nullptr, 8, nullptr},
};

// Image data as one block of bytes, 8 bytes for the list. The contents are not broken into fields,
// so they pass through as they are.
const PackTypeDef MODEL_FILE_ICON_DEF[] = {
    {PACK_DEF_ARRAY, "jpgData", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelFileIcon", nullptr, 8, nullptr},
};

// The texture of V0 to V7: a file name, flags and two ids, 4 + 4 + 8 + 8 = 24 bytes. There is no
// UV information yet; OLD_TEXTURE_DATA_2 has two more bytes for it.
const PackTypeDef OLD_TEXTURE_DATA_1[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "textureFlags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "blitId", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelTextureDataV0", nullptr, 24, nullptr},
};

// The material of V0 to V7, 3 * 4 + 2 * 8 = 28 bytes. It has neither a token nor a material id, so
// a material is known only by its place in the file's list.
const PackTypeDef OLD_MATERIAL_DATA_1[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "sortOrder", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textures", OLD_TEXTURE_DATA_1, 0, nullptr},
    {PACK_DEF_ARRAY, "constants", MODEL_CONSTANT_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialDataV0", nullptr, 28, nullptr},
};

// In V0 to V3 a mesh is the embedded mesh bytes and nothing more. Layout and field keep the names
// that later mesh layouts use, so the mesh itself is matched through all versions.
const PackTypeDef OLD_MESH_DATA_1[] = {
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV0", nullptr, 8, nullptr},
};

// Token and animation bytes, 8 + 8 = 16. It belongs to the MODL chunk, whose layouts contain the
// animations up to V7; later ones live in the ANIM chunk.
const PackTypeDef OLD_ANIMATION_DATA_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "animation", MODEL_PACK_GRANNY_ANIMATION_TYPE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV0", nullptr, 16, nullptr},
};

// The skeleton without ExtendedData, 4 + 8 + 4 = 16 bytes. The bones already have the record of
// the current layout, which contains the two ExtendedData pointers on its own level.
const PackTypeDef OLD_SKELETON_DATA_1[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "Bones", MODEL_BONE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "LODType", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelSkeletonDataV0", nullptr, 16, nullptr},
};

// The model record of V0 to V6, 4 + 4 + 68 + 8 = 84 bytes. The later model records repeat these
// four fields at the front and add to them, so the offsets up to 84 hold for them too until
// ExtendedData comes in.
const PackTypeDef OLD_MODEL_DATA_1[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "Skeleton", OLD_SKELETON_DATA_1, 0, nullptr},
    {PACK_DEF_STRUCT, "InitialPlacement", MODEL_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "MeshBindings", MODEL_MESH_BINDING_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelModelDataV0", nullptr, 84, nullptr},
};

// A token with a float value, 12 bytes. Unlike most tokens in these tables it is a bare QWORD
// without an option.
const PackTypeDef OLD_FLOAT_PROPERTY_DATA_1[] = {
    {PACK_DEF_QWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFloatPropertyDataV0", nullptr, 12, nullptr},
};

// Splits properties by type: a list of tokens for those that are simply true, and a list of token
// and float for the rest. OLD_PROPERTY_DATA_2 has one record with a type field for both, and
// shares no field name with this one.
const PackTypeDef OLD_PROPERTY_DATA_1[] = {
    {PACK_DEF_ARRAY, "boolTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "floatValues", OLD_FLOAT_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelPropertyDataV0", nullptr, 16, nullptr},
};

// Root at V0. Materials, meshes and animations are pointer arrays of 8 bytes, model and properties
// are pointers of 4, which gives 32. Everything sits in this one chunk, animations included.
const PackTypeDef OLD_FILE_DATA_1[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV0", nullptr, 32, nullptr},
};

// Collision mesh as it stands inside the file record at V1. It names the animation it belongs to
// in animationSequence. 8 + 3 * 8 = 32 bytes.
const PackTypeDef OLD_CHUNK_COLLISION_MESH_1[] = {
    {PACK_DEF_QWORD, "animationSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "vertices", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelChunkCollisionMeshV1", nullptr, 32, nullptr},
};

// A set of points with one surface for them all, 8 + 8 + 1 = 17 bytes. Like the mesh next to it,
// it is tied to an animation by token.
const PackTypeDef OLD_CHUNK_COLLISION_CLOUD_1[] = {
    {PACK_DEF_QWORD, "animationSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "points", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_BYTE, "surface", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelChunkCollisionCloudV1", nullptr, 17, nullptr},
};

// A surface as a list of tokens, with no option on the array row. That and the layout name set it
// apart from MODEL_COLLISION_SURFACE_DEF, which V2 turns to.
const PackTypeDef OLD_CHUNK_COLLISION_SURFACE_1[] = {
    {PACK_DEF_ARRAY, "tokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_END, "ModelChunkCollisionSurfaceV1", nullptr, 8, nullptr},
};

// Meshes, clouds of points and surfaces, 24 bytes. The names with Chunk in them occur at V1 only,
// so a match by layout name does not lead from here to the collision layouts of V2.
const PackTypeDef OLD_CHUNK_COLLISION_DATA_1[] = {
    {PACK_DEF_ARRAY, "meshes", OLD_CHUNK_COLLISION_MESH_1, 0, nullptr},
    {PACK_DEF_ARRAY, "clouds", OLD_CHUNK_COLLISION_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", OLD_CHUNK_COLLISION_SURFACE_1, 0, nullptr},
    {PACK_DEF_END, "ModelChunkCollisionDataV1", nullptr, 24, nullptr},
};

// V0 with a collisionData pointer at the end, 32 + 4 = 36 bytes. The first five rows are the same
// tables in the same order.
const PackTypeDef OLD_FILE_DATA_2[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "collisionData", OLD_CHUNK_COLLISION_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV1", nullptr, 36, nullptr},
};

// Field for field the same as OLD_CHUNK_COLLISION_MESH_1 and of the same 32 bytes, but under the
// layout name without Chunk. As names are part of the format, the two cannot share one
// declaration.
const PackTypeDef OLD_COLLISION_MESH_1[] = {
    {PACK_DEF_QWORD, "animationSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "vertices", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionMeshV2", nullptr, 32, nullptr},
};

// The twin of OLD_CHUNK_COLLISION_CLOUD_1 under another layout name, 17 bytes. It is still in use
// in the first three layouts of the COLL chunk.
const PackTypeDef OLD_COLLISION_CLOUD_1[] = {
    {PACK_DEF_QWORD, "animationSequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "points", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_BYTE, "surface", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionCloudV2", nullptr, 17, nullptr},
};

// Collision data of V2. It has the three lists of OLD_CHUNK_COLLISION_DATA_1, with the surfaces
// now described by the table that the COLL chunk uses to this end as well.
const PackTypeDef OLD_COLLISION_DATA_1[] = {
    {PACK_DEF_ARRAY, "meshes", OLD_COLLISION_MESH_1, 0, nullptr},
    {PACK_DEF_ARRAY, "clouds", OLD_COLLISION_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", MODEL_COLLISION_SURFACE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionDataV2", nullptr, 24, nullptr},
};

// Has a flags byte between count and fps, which moves fps to offset 3 and makes 9 bytes. The rate
// is a DWORD and not a float, so its bytes cannot be taken over unchanged into
// MODEL_PARTICLE_FLIPBOOK_DEF.
const PackTypeDef OLD_PARTICLE_FLIPBOOK_1[] = {
    {OPT(PACK_DEF_BYTE, 2), "columns", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "count", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "flags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "fps", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "rows", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "start", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleFlipbookV2", nullptr, 9, nullptr},
};

// Here the flipbook and the opacity and scale curves belong to the cloud, written out as a type
// byte and a key list each. From OLD_PARTICLE_EMITTER_3 on they belong to the emitter. The sum is
// 70 bytes, with the index lists at 8 each.
const PackTypeDef OLD_PARTICLE_CLOUD_1[] = {
    {PACK_DEF_FLOAT3, "acceleration", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "flipbook", OLD_PARTICLE_FLIPBOOK_1, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_BYTE, "opacityCurveType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "opacityKeys", ELEM_FLOAT2, 0, nullptr},
    {PACK_DEF_BYTE, "scaleCurveType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "scaleKeys", ELEM_FLOAT2, 0, nullptr},
    {PACK_DEF_END, "ModelParticleCloudV2", nullptr, 70, nullptr},
};

// The smallest emitter, 213 bytes. The three fixed arrays of ranges for acceleration, scale and
// velocity are stored in place, so they account for 32 + 16 + 16 + 32 = 96 of them. colorPeriod is
// a pair of floats, unlike in the layouts from V21 on.
const PackTypeDef OLD_PARTICLE_EMITTER_1[] = {
    {PACK_DEF_FIXED_ARRAY, "acceleration", ELEM_FLOAT2, 4, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorPeriod", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationChange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationInitial", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleChange", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleInitial", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "velocity", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnGroupSize", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnProbability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnRadius", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "spawnShape", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleEmitterV2", nullptr, 213, nullptr},
};

// An obstacle as part of the cloud data, with its shape in the vector geoData: 8 + 4 + 4 + 12 + 4
// + 1 + 1 = 34 bytes. What the three floats mean depends on the type byte, since there is only
// this one set for all shapes.
const PackTypeDef OLD_PARTICLE_OBSTACLE_1[] = {
    {PACK_DEF_QWORD, "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dragCoef", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "geoData", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravityCoef", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "response", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleObstacleV2", nullptr, 34, nullptr},
};

// Up to V22 the obstacles are a third list beside clouds and emitters, so 3 * 8 = 24 bytes.
// Layouts without it are 16 bytes long.
const PackTypeDef OLD_CLOUD_DATA_1[] = {
    {PACK_DEF_ARRAY, "clouds", OLD_PARTICLE_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_1, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_PARTICLE_OBSTACLE_1, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV2", nullptr, 24, nullptr},
};

// V1 with the collision data under its new name and a cloudData pointer added, 36 + 4 = 40 bytes.
// The root size then stays at 40 up to V5, though the records below it change.
const PackTypeDef OLD_FILE_DATA_3[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "collisionData", OLD_COLLISION_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV2", nullptr, 40, nullptr},
};

// A box given as a matrix of three rows of four floats, 48 bytes, and a surface byte. Position,
// rotation and size are mixed in the matrix, where MODEL_COLLISION_BOX_DEF has them apart.
const PackTypeDef OLD_COLLISION_CUBE_1[] = {
    {PACK_DEF_FIXED_ARRAY, "transform", ELEM_FLOAT4, 3, nullptr},
    {PACK_DEF_BYTE, "surface", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionCubeV3", nullptr, 49, nullptr},
};

// Adds cubes and spheres to the lists of OLD_COLLISION_DATA_1, 24 + 16 = 40 bytes. The first
// layout of the COLL chunk has the same five lists in the same order.
const PackTypeDef OLD_COLLISION_DATA_2[] = {
    {PACK_DEF_ARRAY, "meshes", OLD_COLLISION_MESH_1, 0, nullptr},
    {PACK_DEF_ARRAY, "clouds", OLD_COLLISION_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "cubes", OLD_COLLISION_CUBE_1, 0, nullptr},
    {PACK_DEF_ARRAY, "spheres", MODEL_COLLISION_SPHERE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", MODEL_COLLISION_SURFACE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionDataV3", nullptr, 40, nullptr},
};

// V3 differs from V2 only behind the collisionData pointer. The root fields and the size of 40
// bytes are equal, so the two cannot be told apart by size; the version has to be known.
const PackTypeDef OLD_FILE_DATA_4[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "collisionData", OLD_COLLISION_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV3", nullptr, 40, nullptr},
};

// The mesh of V4, with a list of visibility tokens after the mesh bytes, 8 + 8 = 16. The tokens
// name bones in a form independent of their order.
const PackTypeDef OLD_MESH_DATA_2[] = {
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "visTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV4", nullptr, 16, nullptr},
};

// Visibility keys under a token, 16 bytes. The field is called token here and boneToken in
// MODEL_VIS_TRACK_DATA_DEF, so the two agree in shape but not in name.
const PackTypeDef OLD_VIS_TRACK_DATA_1[] = {
    {PACK_DEF_QWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "keys", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_END, "ModelVisTrackDataV4", nullptr, 16, nullptr},
};

// Adds moveSpeed and visibility tracks to OLD_ANIMATION_DATA_1, 16 + 4 + 8 = 28 bytes. Its layout
// name also occurs in the ANIM chunk, on the 72-byte OLD_ANIMATION_DATA_8, so the name is unique
// only within one chunk.
const PackTypeDef OLD_ANIMATION_DATA_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "animation", MODEL_PACK_GRANNY_ANIMATION_TYPE_DEF, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV4", nullptr, 28, nullptr},
};

// V4 brings in the visibility data on both sides, tokens in the meshes and tracks in the
// animations. The other rows are those of V3, and the size stays at 40 bytes.
const PackTypeDef OLD_FILE_DATA_5[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "collisionData", OLD_COLLISION_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV4", nullptr, 40, nullptr},
};

// Puts flags between the mesh bytes and the visibility tokens, which shifts visTokens from offset
// 8 to 12 and gives 20 bytes. It serves V5 alone.
const PackTypeDef OLD_MESH_DATA_3[] = {
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV5", nullptr, 20, nullptr},
};

// Like OLD_PARTICLE_CLOUD_1 with a flags field after emitterIndices, 70 + 4 = 74 bytes. This flags
// belongs to the cloud; the flipbook record behind it has a flags byte of its own.
const PackTypeDef OLD_PARTICLE_CLOUD_2[] = {
    {PACK_DEF_FLOAT3, "acceleration", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "flipbook", OLD_PARTICLE_FLIPBOOK_1, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_BYTE, "opacityCurveType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "opacityKeys", ELEM_FLOAT2, 0, nullptr},
    {PACK_DEF_BYTE, "scaleCurveType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "scaleKeys", ELEM_FLOAT2, 0, nullptr},
    {PACK_DEF_END, "ModelParticleCloudV5", nullptr, 74, nullptr},
};

// Only the clouds differ from OLD_CLOUD_DATA_1. Emitters and obstacles are the tables of V2, which
// is why those are not declared again.
const PackTypeDef OLD_CLOUD_DATA_2[] = {
    {PACK_DEF_ARRAY, "clouds", OLD_PARTICLE_CLOUD_2, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_1, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_PARTICLE_OBSTACLE_1, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV5", nullptr, 24, nullptr},
};

// V5: flags reach the meshes and the clouds, while materials, animations, model and collision data
// are those of V4. The root is still 40 bytes.
const PackTypeDef OLD_FILE_DATA_6[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "collisionData", OLD_COLLISION_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_2, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV5", nullptr, 40, nullptr},
};

// The visibility list holds 32-bit bone indices under the name visBoneIndices, in place of tokens.
// An index means something only together with the skeleton of the same file. The size remains 20,
// as a list costs 8 bytes whatever its elements are.
const PackTypeDef OLD_MESH_DATA_4[] = {
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visBoneIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV6", nullptr, 20, nullptr},
};

// The bone is a 4-byte index, which makes 12 bytes instead of 16. ANIM layouts use this table as
// well, up to and including OLD_ANIMATION_DATA_16.
const PackTypeDef OLD_VIS_TRACK_DATA_2[] = {
    {PACK_DEF_DWORD, "boneIndex", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "keys", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_END, "ModelVisTrackDataV6", nullptr, 12, nullptr},
};

// The same rows and size as OLD_ANIMATION_DATA_2, 28 bytes, with visibility tracks that go by bone
// index. Since the nested record differs, it needs a declaration of its own.
const PackTypeDef OLD_ANIMATION_DATA_3[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "animation", MODEL_PACK_GRANNY_ANIMATION_TYPE_DEF, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV6", nullptr, 28, nullptr},
};

// A file name and the tokens of the sequences in it, 4 + 8 = 12 bytes. It is used both in the MODL
// chunk at V6 and V7 and in the ANIM chunk up to OLD_FILE_ANIMATION_BANK_14.
const PackTypeDef OLD_ANIMATION_IMPORT_DATA_1[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "sequenceTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationImportDataV6", nullptr, 12, nullptr},
};

// OLD_PARTICLE_EMITTER_1 with a visBoneIndex after the shape byte, 213 + 4 = 217. The index
// therefore starts at offset 213, which is not a multiple of 4, so it must not be read as an
// aligned integer.
const PackTypeDef OLD_PARTICLE_EMITTER_2[] = {
    {PACK_DEF_FIXED_ARRAY, "acceleration", ELEM_FLOAT2, 4, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorPeriod", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationChange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationInitial", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleChange", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleInitial", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "velocity", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnGroupSize", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnProbability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnRadius", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "spawnShape", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleEmitterV6", nullptr, 217, nullptr},
};

// Also takes a visBoneIndex at the end, 34 + 4 = 38 bytes. It serves the cloud data of V6 to V22,
// after which obstacles stand in the file record.
const PackTypeDef OLD_PARTICLE_OBSTACLE_2[] = {
    {PACK_DEF_QWORD, "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dragCoef", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "geoData", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravityCoef", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "response", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleObstacleV6", nullptr, 38, nullptr},
};

// Emitters and obstacles with a bone index for visibility, clouds as at V5. 24 bytes like the two
// before it, so nothing in the size gives the change away.
const PackTypeDef OLD_CLOUD_DATA_3[] = {
    {PACK_DEF_ARRAY, "clouds", OLD_PARTICLE_CLOUD_2, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_2, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_PARTICLE_OBSTACLE_2, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV6", nullptr, 24, nullptr},
};

// V6 is the largest step so far: two lists for animation fallbacks and imports bring 40 bytes to
// 56. They lie between the animations and the model pointer, so the offsets of all later fields
// move by 16.
const PackTypeDef OLD_FILE_DATA_7[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "animationFallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "animationImports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "collisionData", OLD_COLLISION_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_3, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV6", nullptr, 56, nullptr},
};

// Adds boneFlags to the model, 84 + 8 = 92 bytes. The list is a plain array of DWORDs;
// MODEL_SKELETON_DATA_DEF has one of the same name and kind.
const PackTypeDef OLD_MODEL_DATA_2[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "Skeleton", OLD_SKELETON_DATA_1, 0, nullptr},
    {PACK_DEF_STRUCT, "InitialPlacement", MODEL_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "MeshBindings", MODEL_MESH_BINDING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneFlags", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_END, "ModelModelDataV7", nullptr, 92, nullptr},
};

// V7 changes the model record and nothing else. It is the last root that holds animations and
// collision data, which the next one leaves to other chunks.
const PackTypeDef OLD_FILE_DATA_8[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "animationFallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "animationImports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "collisionData", OLD_COLLISION_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_3, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV7", nullptr, 56, nullptr},
};

// Adds two single bytes for UV use, 24 + 2 = 26. With uvAnimId in one byte no more than 256 ids
// are possible; MODEL_TEXTURE_DEF widens the field, so its 29 bytes come from 3 more in that
// place.
const PackTypeDef OLD_TEXTURE_DATA_2[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "textureFlags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "blitId", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "uvAnimId", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "uvPSInputIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelTextureDataV8", nullptr, 26, nullptr},
};

// The rows and the 28 bytes of OLD_MATERIAL_DATA_1, with the larger texture record. Only V8 uses
// it, as V9 has one more field.
const PackTypeDef OLD_MATERIAL_DATA_2[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "sortOrder", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textures", OLD_TEXTURE_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "constants", MODEL_CONSTANT_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialDataV8", nullptr, 28, nullptr},
};

// V8 has no animations, fallbacks, imports or collision data: four lists and a pointer totalling
// 28 bytes are gone, and 56 becomes 28. The ANIM and COLL chunks have layouts with the
// corresponding fields.
const PackTypeDef OLD_FILE_DATA_9[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_3, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV8", nullptr, 28, nullptr},
};

// Adds texCoordCount in one byte after sortOrder, so the two lists start at offsets 13 and 21 and
// the size is 29. This material stays the same from V9 to V28.
const PackTypeDef OLD_MATERIAL_DATA_3[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "sortOrder", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "texCoordCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textures", OLD_TEXTURE_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "constants", MODEL_CONSTANT_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialDataV9", nullptr, 29, nullptr},
};

// V9 differs from V8 in the materials only. Root size and offsets are the same 28 bytes.
const PackTypeDef OLD_FILE_DATA_10[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_3, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV9", nullptr, 28, nullptr},
};

// The first streak layout, 40 bytes. New strands are governed by spawnFreq; OLD_STREAK_2 has
// spawnDist instead, so there is no field of equal name to carry that value to.
const PackTypeDef OLD_STREAK_1[] = {
    {PACK_DEF_ARRAY, "anchorIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnFreq", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "stretchDist", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texScale", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelStreakV10", nullptr, 40, nullptr},
};

// One colour, a falloff and a lifetime for each anchor, 8 + 3 * 4 = 20 bytes. It remains in use up
// to V30, through three layouts of the streak itself.
const PackTypeDef OLD_STREAK_ANCHOR_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "color", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "falloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelStreakAnchorV10", nullptr, 20, nullptr},
};

// Streaks and anchors as two lists, the form that the later layouts keep too. Only the element
// tables differ from one to the next.
const PackTypeDef OLD_STREAK_DATA_1[] = {
    {PACK_DEF_ARRAY, "streaks", OLD_STREAK_1, 0, nullptr},
    {PACK_DEF_ARRAY, "anchors", OLD_STREAK_ANCHOR_1, 0, nullptr},
    {PACK_DEF_END, "ModelStreakDataV10", nullptr, 16, nullptr},
};

// V10 adds the streakData pointer at the end, 28 + 4 = 32 bytes. The rest is V9 row for row.
const PackTypeDef OLD_FILE_DATA_11[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV10", nullptr, 32, nullptr},
};

// Without flipbook and curves, which the emitter of the same version holds. That takes away 8 + 1
// + 8 + 1 + 8 = 26 bytes from the 74 of OLD_PARTICLE_CLOUD_2 and leaves 48.
const PackTypeDef OLD_PARTICLE_CLOUD_3[] = {
    {PACK_DEF_FLOAT3, "acceleration", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_END, "ModelParticleCloudV11", nullptr, 48, nullptr},
};

// Takes over the curves and the flipbook as pointers of 4 bytes, and has drag, wind, texture
// rectangle and distance fields besides. That makes 297 bytes against 217. The curves use the
// current table, the flipbook the 9-byte one with its flags.
const PackTypeDef OLD_PARTICLE_EMITTER_3[] = {
    {PACK_DEF_FIXED_ARRAY, "acceleration", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistSpeed", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "colorFalloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "opacityCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "opacityCurvePreset", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "flipbook", OLD_PARTICLE_FLIPBOOK_1, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationChange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotationDrag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationInitial", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleChange", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleInitial", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_PTR, "scaleCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "scaleCurvePreset", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "velocity", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnGroupSize", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnProbability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnRadius", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "spawnShape", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindEmit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "texCoordRect", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleEmitterV11", nullptr, 297, nullptr},
};

// Pairs the slim clouds with the emitters that hold the curves; the two must change together, as
// otherwise the curve data would be in both or in neither. Obstacles are still those of V6.
const PackTypeDef OLD_CLOUD_DATA_4[] = {
    {PACK_DEF_ARRAY, "clouds", OLD_PARTICLE_CLOUD_3, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_3, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_PARTICLE_OBSTACLE_2, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV11", nullptr, 24, nullptr},
};

// V11 is V10 with other cloud data. The root has the same seven rows and 32 bytes.
const PackTypeDef OLD_FILE_DATA_12[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV11", nullptr, 32, nullptr},
};

// Adds seamVertIndices, a list of 32-bit vertex indices, at the end: 20 + 8 = 28 bytes. Each mesh
// layout after this one has that list too.
const PackTypeDef OLD_MESH_DATA_5[] = {
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visBoneIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV12", nullptr, 28, nullptr},
};

// Used for both V12 and V13, so the list of versions names it twice. The only change against V11
// is the mesh record.
const PackTypeDef OLD_FILE_DATA_13[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_5, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV12", nullptr, 32, nullptr},
};

// Holds the action offsets in the mesh, as a list of tokens and a list of vectors that go together
// by position, 28 + 16 = 44 bytes. This is the only mesh layout with them; from V15 on they are in
// the root.
const PackTypeDef OLD_MESH_DATA_6[] = {
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visBoneIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV14", nullptr, 44, nullptr},
};

// V14, with action offsets in each mesh. The root itself is the same as V12 in names, kinds and
// size.
const PackTypeDef OLD_FILE_DATA_14[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_6, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV14", nullptr, 32, nullptr},
};

// Starts with the list of LODs, ahead of the mesh bytes, so every other field lies 8 bytes further
// than in OLD_MESH_DATA_5. 28 + 8 = 36. It has no action offsets.
const PackTypeDef OLD_MESH_DATA_7[] = {
    {PACK_DEF_ARRAY, "lods", MODEL_MESH_LOD_DATA_DEF, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visBoneIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV15", nullptr, 36, nullptr},
};

// The first light layout keeps four colour bytes and a pair of ranges, 8 + 4 + 8 = 20.
// OLD_EFFECT_LIGHT_2 has only three bytes and gives the distances and the intensity as separate
// floats, so ranges has no namesake there.
const PackTypeDef OLD_EFFECT_LIGHT_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "color", PACK_TYPE_BYTE, 4, nullptr},
    {PACK_DEF_FLOAT2, "ranges", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelEffectLightV15", nullptr, 20, nullptr},
};

// Reached by the lightData pointer from V15 to V17. The single list keeps the same name in the
// later light data.
const PackTypeDef OLD_LIGHT_DATA_1[] = {
    {PACK_DEF_ARRAY, "effectLights", OLD_EFFECT_LIGHT_1, 0, nullptr},
    {PACK_DEF_END, "ModelLightDataV15", nullptr, 8, nullptr},
};

// V15 takes the action offsets out of the meshes into two lists of the root and adds the light
// pointer, 32 + 4 + 16 = 52 bytes. A conversion has to cross a level here, as the fields of equal
// name sit in different records.
const PackTypeDef OLD_FILE_DATA_15[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_7, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_1, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV15", nullptr, 52, nullptr},
};

// V15 with lodOverride, a fixed array of two floats. Being fixed, it adds its 8 bytes in place and
// has no list that could be empty: the two values are always there. 52 + 8 = 60.
const PackTypeDef OLD_FILE_DATA_16[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_7, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_1, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_END, "ModelFileDataV16", nullptr, 60, nullptr},
};

// Four lists: indices and vectors apart, for positions and for normals. An index belongs to the
// vector at the same place, so each pair of lists must be equally long.
// MODEL_MESH_MORPH_TARGET_DEF puts index and vector into one record instead.
const PackTypeDef OLD_MESH_MORPH_TARGET_1[] = {
    {PACK_DEF_ARRAY, "positionIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "positions", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "normalIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "normals", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_END, "ModelMeshMorphTargetV17", nullptr, 32, nullptr},
};

// Adds morphTargets right after the LODs, 36 + 8 = 44 bytes. The targets have no name at this
// version and are known only by their order.
const PackTypeDef OLD_MESH_DATA_8[] = {
    {PACK_DEF_ARRAY, "lods", MODEL_MESH_LOD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTargets", OLD_MESH_MORPH_TARGET_1, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visBoneIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV17", nullptr, 44, nullptr},
};

// V17: meshes with morph targets and a soundScript file name at the end of the root, 60 + 4 = 64
// bytes.
const PackTypeDef OLD_FILE_DATA_17[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_8, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_1, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV17", nullptr, 64, nullptr},
};

// Gives the target the name of a mesh as a string, 32 + 4 = 36 bytes. The current layout has an
// 8-byte token called mesh in its place, under a different field name.
const PackTypeDef OLD_MESH_MORPH_TARGET_2[] = {
    {PACK_DEF_ARRAY, "positionIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "positions", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "normalIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "normals", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_STRING, "meshName", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMeshMorphTargetV18", nullptr, 36, nullptr},
};

// The rows and size of OLD_MESH_DATA_8. Only the morph target record behind the second list
// differs, with its mesh name.
const PackTypeDef OLD_MESH_DATA_9[] = {
    {PACK_DEF_ARRAY, "lods", MODEL_MESH_LOD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTargets", OLD_MESH_MORPH_TARGET_2, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visBoneIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV18", nullptr, 44, nullptr},
};

// The embedded bytes are called trackMask here and data in MODEL_TRACK_MASK_DEF. The size is 16 in
// both, and the token comes after the embedded 8 bytes.
const PackTypeDef OLD_TRACK_MASK_1[] = {
    {PACK_DEF_EMBED, "trackMask", MODEL_PACK_GRANNY_TRACK_MASK_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelTrackMaskV18", nullptr, 16, nullptr},
};

// Adds track masks and a skeletonHash to the model, 92 + 16 = 108 bytes. The hash is a list of
// bytes, so its length is stored with the data and not fixed by the layout.
const PackTypeDef OLD_MODEL_DATA_3[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "Skeleton", OLD_SKELETON_DATA_1, 0, nullptr},
    {PACK_DEF_STRUCT, "InitialPlacement", MODEL_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "MeshBindings", MODEL_MESH_BINDING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneFlags", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "trackMasks", OLD_TRACK_MASK_1, 0, nullptr},
    {PACK_DEF_ARRAY, "skeletonHash", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelModelDataV18", nullptr, 108, nullptr},
};

// MODEL_EFFECT_LIGHT_DEF with a visBoneIndex at the end, 23 + 4 = 27 bytes. It serves V18 to V33,
// the range in which visibility goes by bone index for lights.
const PackTypeDef OLD_EFFECT_LIGHT_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "color", PACK_TYPE_BYTE, 3, nullptr},
    {PACK_DEF_FLOAT, "farDistance", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "intensity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "nearDistance", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelEffectLightV18", nullptr, 27, nullptr},
};

// Wraps the list of lights with a bone index. The field has the name it has in each light layout,
// so lists are matched across all of them.
const PackTypeDef OLD_LIGHT_DATA_2[] = {
    {PACK_DEF_ARRAY, "effectLights", OLD_EFFECT_LIGHT_2, 0, nullptr},
    {PACK_DEF_END, "ModelLightDataV18", nullptr, 8, nullptr},
};

// V18 changes three of the records below the root, mesh, model and light. The root has the rows of
// V17 and the same 64 bytes.
const PackTypeDef OLD_FILE_DATA_18[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_9, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV18", nullptr, 64, nullptr},
};

// A bone by 16-bit index and a weight byte, 3 bytes. Only the cloth of V19 uses it; after that the
// bone goes by token.
const PackTypeDef OLD_CLOTH_BONE_WEIGHT_1[] = {
    {PACK_DEF_WORD, "index", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "weight", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothBoneWeightV19", nullptr, 3, nullptr},
};

// The group belonging to the index-based weights. It differs from MODEL_CLOTH_MESH_GROUP_DEF in
// nothing but the element of its list.
const PackTypeDef OLD_CLOTH_MESH_GROUP_1[] = {
    {PACK_DEF_ARRAY, "weights", OLD_CLOTH_BONE_WEIGHT_1, 0, nullptr},
    {PACK_DEF_END, "ModelClothMeshGroupV19", nullptr, 8, nullptr},
};

// Two vertices and the distance between them as a float, 2 + 2 + 4 = 8 bytes. The distance comes
// last here and first, as a WORD, in MODEL_CLOTH_CONSTRAINT_DEF, so equal size does not mean equal
// meaning of the bytes.
const PackTypeDef OLD_CLOTH_CONSTRAINT_1[] = {
    {PACK_DEF_WORD, "vertIndexA", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "vertIndexB", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "distance", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothConstraintV19", nullptr, 8, nullptr},
};

// The first cloth layout, 98 bytes. Flags and rigidness are single bytes among the floats, so
// after materialIndex nothing is aligned: gravity starts at offset 5. softLocks is a list of bare
// bytes without vertex indices.
const PackTypeDef OLD_CLOTH_DATA_1[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", OLD_CLOTH_MESH_GROUP_1, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", OLD_CLOTH_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", OLD_CLOTH_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV19", nullptr, 98, nullptr},
};

// V19 puts clothData between the lights and the action offsets, 64 + 8 = 72 bytes. The fields
// behind it move by 8, which is one reason why a root cannot be read with the table of its
// neighbour.
const PackTypeDef OLD_FILE_DATA_19[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_9, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_1, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV19", nullptr, 72, nullptr},
};

// The same rows as OLD_CLOTH_DATA_1, 98 bytes, with groups whose weights name their bones by
// token.
const PackTypeDef OLD_CLOTH_DATA_2[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", MODEL_CLOTH_MESH_GROUP_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", OLD_CLOTH_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", OLD_CLOTH_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV20", nullptr, 98, nullptr},
};

// V20, which equals V19 except for the cloth records. 72 bytes, with the same offsets.
const PackTypeDef OLD_FILE_DATA_20[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_9, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV20", nullptr, 72, nullptr},
};

// Puts emitterBones between boneFlags and the track masks, 108 + 8 = 116 bytes. Like the flags it
// is a list of DWORDs, and MODEL_SKELETON_DATA_DEF has it under the same name.
const PackTypeDef OLD_MODEL_DATA_4[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "Skeleton", OLD_SKELETON_DATA_1, 0, nullptr},
    {PACK_DEF_STRUCT, "InitialPlacement", MODEL_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "MeshBindings", MODEL_MESH_BINDING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneFlags", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterBones", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "trackMasks", OLD_TRACK_MASK_1, 0, nullptr},
    {PACK_DEF_ARRAY, "skeletonHash", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelModelDataV21", nullptr, 116, nullptr},
};

// The 48 bytes of OLD_PARTICLE_CLOUD_3 and a velocity vector at the end, 60 in all. It serves V21
// to V39; the table for V40 inserts fvf before flags.
const PackTypeDef OLD_PARTICLE_CLOUD_4[] = {
    {PACK_DEF_FLOAT3, "acceleration", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_FLOAT3, "velocity", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleCloudV21", nullptr, 60, nullptr},
};

// Without the flags byte of the first flipbook, so 8 bytes. The rate is still a DWORD.
// MODEL_PARTICLE_FLIPBOOK_DEF has the same offsets with a float there.
const PackTypeDef OLD_PARTICLE_FLIPBOOK_2[] = {
    {OPT(PACK_DEF_BYTE, 2), "columns", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "count", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "fps", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "rows", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "start", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleFlipbookV21", nullptr, 8, nullptr},
};

// colorPeriod is one float and colorFalloff a pair, the reverse of OLD_PARTICLE_EMITTER_3, which
// leaves the sum as it was. Alignment type and direction and windInfluence add 1 + 12 + 1, so 297
// becomes 311.
const PackTypeDef OLD_PARTICLE_EMITTER_4[] = {
    {PACK_DEF_FIXED_ARRAY, "acceleration", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "alignmentType", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "alignmentDir", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "opacityCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "opacityCurvePreset", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "flipbook", OLD_PARTICLE_FLIPBOOK_2, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationChange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotationDrag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationInitial", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleChange", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleInitial", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_PTR, "scaleCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "scaleCurvePreset", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "velocity", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnGroupSize", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnProbability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnRadius", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "spawnShape", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindEmit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "texCoordRect", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "windInfluence", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleEmitterV21", nullptr, 311, nullptr},
};

// Clouds with velocity and the emitters of V21. It is the last cloud data that still has the
// obstacles in it.
const PackTypeDef OLD_CLOUD_DATA_5[] = {
    {PACK_DEF_ARRAY, "clouds", OLD_PARTICLE_CLOUD_4, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_4, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_PARTICLE_OBSTACLE_2, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV21", nullptr, 24, nullptr},
};

// Adds acceleration, noise, spawnDist and wind to OLD_STREAK_1 and leaves out spawnFreq: 40 + 12 +
// 3 * 4 - 4 = 60 bytes.
const PackTypeDef OLD_STREAK_2[] = {
    {PACK_DEF_FLOAT3, "acceleration", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "anchorIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "noise", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnDist", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "stretchDist", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texScale", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelStreakV21", nullptr, 60, nullptr},
};

// The streaks are new against OLD_STREAK_DATA_1, the anchors are not. Both lists keep their names
// and places.
const PackTypeDef OLD_STREAK_DATA_2[] = {
    {PACK_DEF_ARRAY, "streaks", OLD_STREAK_2, 0, nullptr},
    {PACK_DEF_ARRAY, "anchors", OLD_STREAK_ANCHOR_1, 0, nullptr},
    {PACK_DEF_END, "ModelStreakDataV21", nullptr, 16, nullptr},
};

// Serves V21 and V22. Model, cloud data and streaks differ from V20, while the root keeps its 72
// bytes.
const PackTypeDef OLD_FILE_DATA_21[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_9, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_5, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV21", nullptr, 72, nullptr},
};

// Two lists, 16 bytes: the obstacles are gone from here into the root of the same version. Clouds
// go on naming them by index, now into that list.
const PackTypeDef OLD_CLOUD_DATA_6[] = {
    {PACK_DEF_ARRAY, "clouds", OLD_PARTICLE_CLOUD_4, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_4, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV23", nullptr, 16, nullptr},
};

// An obstacle as an entry of the root's own list. It has the rows and the 38 bytes of
// OLD_PARTICLE_OBSTACLE_2, but a different layout name, and options on the bone, flags, response
// and type rows.
const PackTypeDef OLD_OBSTACLE_DATA_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dragCoef", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "geoData", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravityCoef", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "response", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "type", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelObstacleDataV23", nullptr, 38, nullptr},
};

// V23 has an obstacles list after the cloud pointer, 72 + 8 = 80 bytes. Together with
// OLD_CLOUD_DATA_6 this moves the obstacles up one level.
const PackTypeDef OLD_FILE_DATA_22[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_9, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV23", nullptr, 80, nullptr},
};

// OLD_PARTICLE_EMITTER_4 with emitterFlags after drag, 311 + 4 = 315 bytes. There are two flag
// fields from here on, emitterFlags and flags, and they must not be mixed up in a match by name.
const PackTypeDef OLD_PARTICLE_EMITTER_5[] = {
    {PACK_DEF_FIXED_ARRAY, "acceleration", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "alignmentType", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "alignmentDir", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "emitterFlags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "opacityCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "opacityCurvePreset", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "flipbook", OLD_PARTICLE_FLIPBOOK_2, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationChange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotationDrag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationInitial", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleChange", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleInitial", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_PTR, "scaleCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "scaleCurvePreset", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "velocity", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnGroupSize", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnProbability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnRadius", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "spawnShape", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindEmit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "texCoordRect", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "windInfluence", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleEmitterV24", nullptr, 315, nullptr},
};

// The emitters with emitterFlags beside the clouds of V21. It belongs to V24 alone.
const PackTypeDef OLD_CLOUD_DATA_7[] = {
    {PACK_DEF_ARRAY, "clouds", OLD_PARTICLE_CLOUD_4, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_5, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV24", nullptr, 16, nullptr},
};

// V24 is V23 with other cloud data. All rows keep their kinds and the size is 80.
const PackTypeDef OLD_FILE_DATA_23[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_9, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV24", nullptr, 80, nullptr},
};

// Equal to OLD_PARTICLE_EMITTER_5 row for row except that flipbook points at the layout with a
// float rate. A pointer takes 4 bytes in either case, so the size stays 315.
const PackTypeDef OLD_PARTICLE_EMITTER_6[] = {
    {PACK_DEF_FIXED_ARRAY, "acceleration", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "alignmentType", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "alignmentDir", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "emitterFlags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "opacityCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "opacityCurvePreset", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "flipbook", MODEL_PARTICLE_FLIPBOOK_DEF, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationChange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotationDrag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationInitial", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleChange", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleInitial", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_PTR, "scaleCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "scaleCurvePreset", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "velocity", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnGroupSize", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnProbability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnRadius", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "spawnShape", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindEmit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "texCoordRect", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "windInfluence", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleEmitterV25", nullptr, 315, nullptr},
};

// Used from V25 to V33, longer than any cloud data before it. Its clouds are still those of V21.
const PackTypeDef OLD_CLOUD_DATA_8[] = {
    {PACK_DEF_ARRAY, "clouds", OLD_PARTICLE_CLOUD_4, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_6, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV25", nullptr, 16, nullptr},
};

// OLD_STREAK_2 with jitter after flags, 60 + 4 = 64 bytes. It still has stretchDist, which the
// next layout lacks.
const PackTypeDef OLD_STREAK_3[] = {
    {PACK_DEF_FLOAT3, "acceleration", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "anchorIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "jitter", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "noise", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnDist", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "stretchDist", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texScale", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelStreakV25", nullptr, 64, nullptr},
};

// Streaks with jitter and the first anchor layout. V25 to V30 use it.
const PackTypeDef OLD_STREAK_DATA_3[] = {
    {PACK_DEF_ARRAY, "streaks", OLD_STREAK_3, 0, nullptr},
    {PACK_DEF_ARRAY, "anchors", OLD_STREAK_ANCHOR_1, 0, nullptr},
    {PACK_DEF_END, "ModelStreakDataV25", nullptr, 16, nullptr},
};

// V25: emitters with the float-rate flipbook and streaks with jitter. The root is the same 80
// bytes as at V23 and V24.
const PackTypeDef OLD_FILE_DATA_24[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_9, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "properties", OLD_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV25", nullptr, 80, nullptr},
};

// One record for all properties, with a type, a value of 8 bytes and a file name: 8 + 4 + 4 + 8 +
// 4 = 28. MODEL_PROPERTY_DATA_DEF has a time besides. None of its field names occur in
// OLD_PROPERTY_DATA_1.
const PackTypeDef OLD_PROPERTY_DATA_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "id", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "type", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "mergeIndex", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "val", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "strVal", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelPropertyDataV26", nullptr, 28, nullptr},
};

// V26 turns properties from a pointer to one record into an array of records. The field keeps its
// name but grows from 4 to 8 bytes, so the root goes from 80 to 84 and the fields behind it move.
const PackTypeDef OLD_FILE_DATA_25[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_9, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_4, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", OLD_PROPERTY_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV26", nullptr, 84, nullptr},
};

// Adds meshName as a token at the end, 44 + 8 = 52 bytes. Until then a mesh could be told from
// others only by its index.
const PackTypeDef OLD_MESH_DATA_10[] = {
    {PACK_DEF_ARRAY, "lods", MODEL_MESH_LOD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTargets", OLD_MESH_MORPH_TARGET_2, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visBoneIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "meshName", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV27", nullptr, 52, nullptr},
};

// V27 differs from V26 in the mesh record alone and keeps the 84 bytes.
const PackTypeDef OLD_FILE_DATA_26[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_10, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_4, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", OLD_PROPERTY_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV27", nullptr, 84, nullptr},
};

// Adds the corners of the mesh's box, 52 + 24 = 76 bytes. These are the minBound and maxBound that
// ModelMorphsApply starts its bounds from.
const PackTypeDef OLD_MESH_DATA_11[] = {
    {PACK_DEF_ARRAY, "lods", MODEL_MESH_LOD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTargets", OLD_MESH_MORPH_TARGET_2, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visBoneIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "meshName", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "minBound", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "maxBound", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV28", nullptr, 76, nullptr},
};

// Gives the model a bounding sphere as center and radius, 116 + 12 + 4 = 132 bytes. In V62 and
// later such a sphere is a record of its own behind a pointer.
const PackTypeDef OLD_MODEL_DATA_5[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "Skeleton", OLD_SKELETON_DATA_1, 0, nullptr},
    {PACK_DEF_STRUCT, "InitialPlacement", MODEL_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "MeshBindings", MODEL_MESH_BINDING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneFlags", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterBones", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "trackMasks", OLD_TRACK_MASK_1, 0, nullptr},
    {PACK_DEF_ARRAY, "skeletonHash", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelModelDataV28", nullptr, 132, nullptr},
};

// V28 brings in bounds, boxes in the meshes and a sphere in the model. The root is unchanged at 84
// bytes.
const PackTypeDef OLD_FILE_DATA_27[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_11, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", OLD_PROPERTY_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV28", nullptr, 84, nullptr},
};

// Adds the two lists of links, 29 + 16 = 45 bytes, and takes the texture record with a 32-bit
// uvAnimId. The texCoordCount byte is still in the middle, so all lists start at odd offsets.
const PackTypeDef OLD_MATERIAL_DATA_4[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "sortOrder", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "texCoordCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textures", MODEL_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "constants", MODEL_CONSTANT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstLinks", MODEL_MAT_CONST_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransLinks", MODEL_UVTRANS_LINK_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialDataV29", nullptr, 45, nullptr},
};

// An obstacle for cloth only: a bone token and a type, 9 bytes. With no dimensions stored, the
// size of the shape has to come from somewhere else.
const PackTypeDef OLD_CLOTH_OBSTACLE_1[] = {
    {PACK_DEF_QWORD, "bone", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothObstacleV29", nullptr, 9, nullptr},
};

// OLD_CLOTH_DATA_2 with a list of its own obstacles at the end, 98 + 8 = 106 bytes. It lasts from
// V29 to V50. Later cloth refers to the obstacles of the root by index.
const PackTypeDef OLD_CLOTH_DATA_3[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", MODEL_CLOTH_MESH_GROUP_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", OLD_CLOTH_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", OLD_CLOTH_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_CLOTH_OBSTACLE_1, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV29", nullptr, 106, nullptr},
};

// V29: materials with links and cloth with obstacles. Root kinds and size are as at V28.
const PackTypeDef OLD_FILE_DATA_28[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_11, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", OLD_PROPERTY_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV29", nullptr, 84, nullptr},
};

// V30 takes the property record that has a time field. That is the whole difference from V29, and
// as the list costs 8 bytes either way, it does not show in the size.
const PackTypeDef OLD_FILE_DATA_29[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_11, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV30", nullptr, 84, nullptr},
};

// OLD_STREAK_3 without stretchDist, so 64 - 4 = 60 bytes. That happens to be the size of
// OLD_STREAK_2 too, though the fields differ.
const PackTypeDef OLD_STREAK_4[] = {
    {PACK_DEF_FLOAT3, "acceleration", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "anchorIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "jitter", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "noise", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnDist", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texScale", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelStreakV31", nullptr, 60, nullptr},
};

// The first anchor with flags and texV after the lifetime, 20 + 8 = 28 bytes. It still has a
// single colour.
const PackTypeDef OLD_STREAK_ANCHOR_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "color", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "falloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "lifetime", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texV", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelStreakAnchorV31", nullptr, 28, nullptr},
};

// Streaks without stretchDist and anchors with flags. It is in use from V31 to V33.
const PackTypeDef OLD_STREAK_DATA_4[] = {
    {PACK_DEF_ARRAY, "streaks", OLD_STREAK_4, 0, nullptr},
    {PACK_DEF_ARRAY, "anchors", OLD_STREAK_ANCHOR_2, 0, nullptr},
    {PACK_DEF_END, "ModelStreakDataV31", nullptr, 16, nullptr},
};

// V31 changes the streak data and nothing else. It keeps the 84 bytes of V26 to V30.
const PackTypeDef OLD_FILE_DATA_30[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_11, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV31", nullptr, 84, nullptr},
};

// A system without a bone of its own, 8 + 4 + 4 = 16 bytes. It is used up to V41, and
// OLD_LIGHTNING_SYSTEM_2 puts the bone token in front.
const PackTypeDef OLD_LIGHTNING_SYSTEM_1[] = {
    {PACK_DEF_ARRAY, "boltIndices", ELEM_WORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningSystemV32", nullptr, 16, nullptr},
};

// The first bolt layout, 89 bytes. Each colour is one 32-bit value and thickness a single float.
// Repetition is given as period; OLD_LIGHTNING_BOLT_3 has no such field and has frequency instead.
const PackTypeDef OLD_LIGHTNING_BOLT_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "nodeIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_DWORD, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fps", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "numSegments", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "period", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texOffset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texScale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "thickness", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "thicknessPreset", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "variance", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "variancePreset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "noise", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningBoltV32", nullptr, 89, nullptr},
};

// A node with one radius and a bone index for visibility, 8 + 8 + 4 + 4 + 4 + 1 + 4 = 33 bytes.
// OLD_LIGHTNING_NODE_3 has 33 bytes as well, with a float updatePos where the index is.
const PackTypeDef OLD_LIGHTNING_NODE_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "childrenIndices", ELEM_WORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "shape", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "visBoneIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningNodeV32", nullptr, 33, nullptr},
};

// Systems, bolts and nodes at V32 and V33. The three field names stay the same in each lightning
// layout that follows.
const PackTypeDef OLD_LIGHTNING_DATA_1[] = {
    {PACK_DEF_ARRAY, "systems", OLD_LIGHTNING_SYSTEM_1, 0, nullptr},
    {PACK_DEF_ARRAY, "bolts", OLD_LIGHTNING_BOLT_1, 0, nullptr},
    {PACK_DEF_ARRAY, "nodes", OLD_LIGHTNING_NODE_1, 0, nullptr},
    {PACK_DEF_END, "ModelLightningDataV32", nullptr, 24, nullptr},
};

// V32 adds the lightningData pointer as the last field, 84 + 4 = 88 bytes.
const PackTypeDef OLD_FILE_DATA_31[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_11, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV32", nullptr, 88, nullptr},
};

// The first constraint layout stores its strengths and several other factors as bytes, 66 in all.
// The same names are floats in MODEL_BONE_CONSTRAINT_DEF, so the values have to be rescaled or
// recast and not just copied.
const PackTypeDef OLD_BONE_CONSTRAINT_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {OPT(PACK_DEF_WORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "twistOffset", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "animBlend", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "drag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "ellipseRatio", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "collisionRadius", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "wind", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "angle", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "angleStrength", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "angleType", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "distanceInner", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "distanceInnerStrength", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "distanceInnerType", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "distanceOuter", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "distanceOuterStrength", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "distanceOuterType", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "twist", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "twistStrength", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "twistType", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelBoneConstraintV33", nullptr, 66, nullptr},
};

// V33 has a list of bone constraints in the root, 88 + 8 = 96 bytes. The list stays there up to
// V61.
const PackTypeDef OLD_FILE_DATA_32[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_11, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_1, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_4, 0, nullptr},
    {PACK_DEF_PTR, "lightData", OLD_LIGHT_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_1, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", OLD_BONE_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV33", nullptr, 96, nullptr},
};

// Names the bone for visibility by a single token at the front and has no visBoneIndices any more.
// The token and the list take 8 bytes each, so the size is still 76, but all fields before the old
// place of the list move by 8.
const PackTypeDef OLD_MESH_DATA_12[] = {
    {OPT(PACK_DEF_QWORD, 3), "visBone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lods", MODEL_MESH_LOD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTargets", OLD_MESH_MORPH_TARGET_2, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "meshName", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "minBound", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "maxBound", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV34", nullptr, 76, nullptr},
};

// OLD_PARTICLE_EMITTER_6 without visBoneIndex, 315 - 4 = 311 bytes. windInfluence follows the
// texture rectangle directly.
const PackTypeDef OLD_PARTICLE_EMITTER_7[] = {
    {PACK_DEF_FIXED_ARRAY, "acceleration", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "alignmentType", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "alignmentDir", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "emitterFlags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "opacityCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "opacityCurvePreset", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "flipbook", MODEL_PARTICLE_FLIPBOOK_DEF, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationChange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotationDrag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationInitial", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleChange", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleInitial", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_PTR, "scaleCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "scaleCurvePreset", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "velocity", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnGroupSize", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnProbability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnRadius", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "spawnShape", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindEmit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "texCoordRect", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "windInfluence", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleEmitterV34", nullptr, 311, nullptr},
};

// Emitters without a bone index, for V34 to V39. The clouds are the same as since V21.
const PackTypeDef OLD_CLOUD_DATA_9[] = {
    {PACK_DEF_ARRAY, "clouds", OLD_PARTICLE_CLOUD_4, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_7, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV34", nullptr, 16, nullptr},
};

// The root's obstacle without visBoneIndex, 38 - 4 = 34 bytes. The shape is still the geoData
// vector, up to V52.
const PackTypeDef OLD_OBSTACLE_DATA_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dragCoef", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "geoData", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravityCoef", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "response", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "type", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelObstacleDataV34", nullptr, 34, nullptr},
};

// Uses the current streak layout with velocity and without visBoneIndex, but the anchors of V31.
// The current streak data differs only in those anchors.
const PackTypeDef OLD_STREAK_DATA_5[] = {
    {PACK_DEF_ARRAY, "streaks", MODEL_STREAK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "anchors", OLD_STREAK_ANCHOR_2, 0, nullptr},
    {PACK_DEF_END, "ModelStreakDataV34", nullptr, 16, nullptr},
};

// OLD_LIGHTNING_NODE_1 without the bone index, 33 - 4 = 29 bytes. It is used by V34 alone.
const PackTypeDef OLD_LIGHTNING_NODE_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "childrenIndices", ELEM_WORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "shape", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningNodeV34", nullptr, 29, nullptr},
};

// Only the nodes differ from OLD_LIGHTNING_DATA_1. Systems and bolts have no visBoneIndex to lose.
const PackTypeDef OLD_LIGHTNING_DATA_2[] = {
    {PACK_DEF_ARRAY, "systems", OLD_LIGHTNING_SYSTEM_1, 0, nullptr},
    {PACK_DEF_ARRAY, "bolts", OLD_LIGHTNING_BOLT_1, 0, nullptr},
    {PACK_DEF_ARRAY, "nodes", OLD_LIGHTNING_NODE_2, 0, nullptr},
    {PACK_DEF_END, "ModelLightningDataV34", nullptr, 24, nullptr},
};

// V34 drops the bone index for visibility from meshes, emitters, obstacles, streaks, lights and
// lightning nodes in one go. The six replaced records all hang below the root, whose 96 bytes and
// rows do not change.
const PackTypeDef OLD_FILE_DATA_33[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_12, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_9, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_5, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", OLD_BONE_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV34", nullptr, 96, nullptr},
};

// Widens both colours to three values each and adds opacity and its preset: 89 + 16 + 8 + 1 = 114
// bytes. colorBegin and colorEnd keep their names but turn from a DWORD into a fixed array.
const PackTypeDef OLD_LIGHTNING_BOLT_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "nodeIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "colorBegin", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_FIXED_ARRAY, "colorEnd", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fps", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "numSegments", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "opacity", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "opacityPreset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "period", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texOffset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texScale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "thickness", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "thicknessPreset", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "variance", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "variancePreset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "noise", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningBoltV35", nullptr, 114, nullptr},
};

// Puts updatePos at the end, 29 + 4 = 33 bytes. The radius is still one float, which changes with
// the current layout.
const PackTypeDef OLD_LIGHTNING_NODE_3[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "childrenIndices", ELEM_WORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "shape", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "updatePos", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningNodeV35", nullptr, 33, nullptr},
};

// New bolts and nodes for V35, with the systems of V32. It stays in use up to V41.
const PackTypeDef OLD_LIGHTNING_DATA_3[] = {
    {PACK_DEF_ARRAY, "systems", OLD_LIGHTNING_SYSTEM_1, 0, nullptr},
    {PACK_DEF_ARRAY, "bolts", OLD_LIGHTNING_BOLT_2, 0, nullptr},
    {PACK_DEF_ARRAY, "nodes", OLD_LIGHTNING_NODE_3, 0, nullptr},
    {PACK_DEF_END, "ModelLightningDataV35", nullptr, 24, nullptr},
};

// V35 is V34 with other lightning data, and no other row is different.
const PackTypeDef OLD_FILE_DATA_34[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_12, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_9, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_5, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", OLD_BONE_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV35", nullptr, 96, nullptr},
};

// V36 takes the current bone constraints with float strengths and links. A list costs the same
// whatever it holds, so the root is still 96 bytes.
const PackTypeDef OLD_FILE_DATA_35[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_12, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_9, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_5, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV36", nullptr, 96, nullptr},
};

// Leaves out skeletonHash, 132 - 8 = 124 bytes. center and radius move up by 8 to close the gap.
const PackTypeDef OLD_MODEL_DATA_6[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "Skeleton", OLD_SKELETON_DATA_1, 0, nullptr},
    {PACK_DEF_STRUCT, "InitialPlacement", MODEL_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "MeshBindings", MODEL_MESH_BINDING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneFlags", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterBones", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "trackMasks", OLD_TRACK_MASK_1, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelModelDataV37", nullptr, 124, nullptr},
};

// Serves V37 and V38 and appears twice in the list. The model without a hash is the only change
// from V36.
const PackTypeDef OLD_FILE_DATA_36[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_12, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_9, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", OLD_STREAK_DATA_5, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV37", nullptr, 96, nullptr},
};

// V39 uses the current streak data, whose anchors have a start and an end colour. The other rows
// are those of V37.
const PackTypeDef OLD_FILE_DATA_37[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_12, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_9, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV39", nullptr, 96, nullptr},
};

// Adds offset and velocityInherit to OLD_PARTICLE_EMITTER_7, 311 + 4 + 8 = 323 bytes. Both stand
// in the middle of the record, so most fields behind them lie at other offsets.
const PackTypeDef OLD_PARTICLE_EMITTER_8[] = {
    {PACK_DEF_FIXED_ARRAY, "acceleration", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "alignmentType", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "alignmentDir", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "emitterFlags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "offset", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "opacityCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "opacityCurvePreset", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "flipbook", MODEL_PARTICLE_FLIPBOOK_DEF, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationChange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotationDrag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationInitial", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleChange", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleInitial", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_PTR, "scaleCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "scaleCurvePreset", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "velocity", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityInherit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnGroupSize", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnProbability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnRadius", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "spawnShape", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindEmit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "texCoordRect", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "windInfluence", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleEmitterV40", nullptr, 323, nullptr},
};

// From here the clouds are the current layout, with fvf. The emitters go through several more
// layouts after this one.
const PackTypeDef OLD_CLOUD_DATA_10[] = {
    {PACK_DEF_ARRAY, "clouds", MODEL_PARTICLE_CLOUD_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_8, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV40", nullptr, 16, nullptr},
};

// V40 differs from V39 in the cloud data only. Rows, kinds and the size of 96 bytes are equal.
const PackTypeDef OLD_FILE_DATA_38[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_12, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV40", nullptr, 96, nullptr},
};

// V41 adds a list of soft bodies at the end, 96 + 8 = 104 bytes. The record behind it is the
// current one and does not change again.
const PackTypeDef OLD_FILE_DATA_39[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_12, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV41", nullptr, 104, nullptr},
};

// Puts a bone token in front of the system, 16 + 8 = 24 bytes. The current layout has one field
// more, fvf.
const PackTypeDef OLD_LIGHTNING_SYSTEM_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "boltIndices", ELEM_WORD, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningSystemV42", nullptr, 24, nullptr},
};

// Systems with a bone, and the bolts and nodes of V35. Used from V42 to V49.
const PackTypeDef OLD_LIGHTNING_DATA_4[] = {
    {PACK_DEF_ARRAY, "systems", OLD_LIGHTNING_SYSTEM_2, 0, nullptr},
    {PACK_DEF_ARRAY, "bolts", OLD_LIGHTNING_BOLT_2, 0, nullptr},
    {PACK_DEF_ARRAY, "nodes", OLD_LIGHTNING_NODE_3, 0, nullptr},
    {PACK_DEF_END, "ModelLightningDataV42", nullptr, 24, nullptr},
};

// V42 is V41 with other lightning data, still 104 bytes.
const PackTypeDef OLD_FILE_DATA_40[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_12, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_4, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV42", nullptr, 104, nullptr},
};

// Adds the two ExtendedData pointers, 16 + 8 = 24 bytes. It has the same fields as
// MODEL_GRANNY_SKELETON_DEF but another layout name, so it stands as a table of its own.
const PackTypeDef OLD_SKELETON_DATA_2[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "Bones", MODEL_BONE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "LODType", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Type", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Object", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelSkeletonDataV43", nullptr, 24, nullptr},
};

// Puts two ExtendedData pointers after the mesh bindings, 124 + 8 = 132 bytes. The size is the
// same as that of OLD_MODEL_DATA_5, which has a hash and no ExtendedData, so size alone does not
// identify a model record.
const PackTypeDef OLD_MODEL_DATA_7[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "Skeleton", OLD_SKELETON_DATA_2, 0, nullptr},
    {PACK_DEF_STRUCT, "InitialPlacement", MODEL_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "MeshBindings", MODEL_MESH_BINDING_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Type", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Object", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "boneFlags", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterBones", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "trackMasks", OLD_TRACK_MASK_1, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelModelDataV43", nullptr, 132, nullptr},
};

// Serves V43 and V44. The model and skeleton with ExtendedData are what sets it apart from V42.
const PackTypeDef OLD_FILE_DATA_41[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_4, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_12, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_4, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV43", nullptr, 104, nullptr},
};

// A flip-book or scrolling of a texture, 4 bytes, a WORD, a float and a pair: 4 + 2 + 4 + 8 = 18.
// The first byte is random; the next layout has a 32-bit flags field in that place.
const PackTypeDef OLD_MATERIAL_TEX_TRANSFORM_1[] = {
    {PACK_DEF_BYTE, "random", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "uvIndex", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "columns", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rows", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "count", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fps", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scroll", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialTexTransformV45", nullptr, 18, nullptr},
};

// OLD_MATERIAL_DATA_4 with a list of texture transforms at the end, 45 + 8 = 53 bytes. It stays in
// use up to V50.
const PackTypeDef OLD_MATERIAL_DATA_5[] = {
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "sortOrder", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "texCoordCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textures", MODEL_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "constants", MODEL_CONSTANT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstLinks", MODEL_MAT_CONST_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransLinks", MODEL_UVTRANS_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "texTransforms", OLD_MATERIAL_TEX_TRANSFORM_1, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialDataV45", nullptr, 53, nullptr},
};

// Serves V45 and V46. Only the material record differs from V43.
const PackTypeDef OLD_FILE_DATA_42[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_5, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_12, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_4, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV45", nullptr, 104, nullptr},
};

// The rows and 76 bytes of OLD_MESH_DATA_12, with the current morph targets: index and vector in
// one record, and a token in place of the mesh name.
const PackTypeDef OLD_MESH_DATA_13[] = {
    {OPT(PACK_DEF_QWORD, 3), "visBone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lods", MODEL_MESH_LOD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTargets", MODEL_MESH_MORPH_TARGET_DEF, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "meshName", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "minBound", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "maxBound", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV47", nullptr, 76, nullptr},
};

// V47 brings in the morph targets that the running code blends. Nothing else differs from V45.
const PackTypeDef OLD_FILE_DATA_43[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_5, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_13, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_4, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV47", nullptr, 104, nullptr},
};

// Adds the bounds list at the end, 76 + 8 = 84 bytes. The current mesh has its two material fields
// after that.
const PackTypeDef OLD_MESH_DATA_14[] = {
    {OPT(PACK_DEF_QWORD, 3), "visBone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lods", MODEL_MESH_LOD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTargets", MODEL_MESH_MORPH_TARGET_DEF, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_GRANNY_MESH_TYPE_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "seamVertIndices", ELEM_DWORD, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "meshName", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "minBound", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "maxBound", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "bounds", MODEL_GR_BOUND_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelMeshDataV48", nullptr, 84, nullptr},
};

// V48 has the meshes with bounds and is otherwise V47.
const PackTypeDef OLD_FILE_DATA_44[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_5, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_14, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_4, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV48", nullptr, 104, nullptr},
};

// A bone token with an offset vector, 8 + 12 = 20 bytes. The vector is called offset here and
// translation in the two later layouts, so a match by name does not pair them.
const PackTypeDef OLD_BONE_OFFSET_DATA_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "offset", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelBoneOffsetDataV49", nullptr, 20, nullptr},
};

// V49 adds the list of bone offsets at the end of the root, 104 + 8 = 112 bytes.
const PackTypeDef OLD_FILE_DATA_45[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_5, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_14, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_4, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", OLD_BONE_OFFSET_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV49", nullptr, 112, nullptr},
};

// Takes the current systems with fvf. Bolts and nodes are still those of V35, and only V50 uses
// this combination.
const PackTypeDef OLD_LIGHTNING_DATA_5[] = {
    {PACK_DEF_ARRAY, "systems", MODEL_LIGHTNING_SYSTEM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "bolts", OLD_LIGHTNING_BOLT_2, 0, nullptr},
    {PACK_DEF_ARRAY, "nodes", OLD_LIGHTNING_NODE_3, 0, nullptr},
    {PACK_DEF_END, "ModelLightningDataV50", nullptr, 24, nullptr},
};

// V50 differs from V49 in the lightning data alone.
const PackTypeDef OLD_FILE_DATA_46[] = {
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_5, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", OLD_MESH_DATA_14, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_3, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", OLD_BONE_OFFSET_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV50", nullptr, 112, nullptr},
};

// Puts materialId in front of the file name, 53 + 4 = 57 bytes. With an id a material can be found
// without knowing its place, which matters once there are several permutations.
const PackTypeDef OLD_MATERIAL_DATA_6[] = {
    {PACK_DEF_DWORD, "materialId", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "sortOrder", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "texCoordCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textures", MODEL_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "constants", MODEL_CONSTANT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstLinks", MODEL_MAT_CONST_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransLinks", MODEL_UVTRANS_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "texTransforms", OLD_MATERIAL_TEX_TRANSFORM_1, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialDataV51", nullptr, 57, nullptr},
};

// A token and its set of materials, 16 bytes. It takes the place of the root's single materials
// list, which moves one level down.
const PackTypeDef OLD_PERMUTATION_DATA_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_6, 0, nullptr},
    {PACK_DEF_END, "ModelPermutationDataV51", nullptr, 16, nullptr},
};

// Adds the dimensions to OLD_CLOTH_OBSTACLE_1, four floats, 9 + 16 = 25 bytes. They follow a
// single byte, so they start at offset 9 and are not aligned.
const PackTypeDef OLD_CLOTH_OBSTACLE_2[] = {
    {PACK_DEF_QWORD, "bone", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "depth", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "height", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "width", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothObstacleV51", nullptr, 25, nullptr},
};

// OLD_CLOTH_DATA_3 with obstacles that have dimensions. The other rows and the size of 106 are
// equal. Only V51 uses it.
const PackTypeDef OLD_CLOTH_DATA_4[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", MODEL_CLOTH_MESH_GROUP_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", OLD_CLOTH_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", OLD_CLOTH_CONSTRAINT_1, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_CLOTH_OBSTACLE_2, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV51", nullptr, 106, nullptr},
};

// Current systems and nodes around the bolts of V35. The nodes here have a pair of floats as
// radius. It serves V51 to V57.
const PackTypeDef OLD_LIGHTNING_DATA_6[] = {
    {PACK_DEF_ARRAY, "systems", MODEL_LIGHTNING_SYSTEM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "bolts", OLD_LIGHTNING_BOLT_2, 0, nullptr},
    {PACK_DEF_ARRAY, "nodes", MODEL_LIGHTNING_NODE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelLightningDataV51", nullptr, 24, nullptr},
};

// V51 has permutations, a plain array, where V50 had materials, a pointer array. No field of the
// root is called materials from here on, so old materials have to be brought into a permutation by
// other means than their name. Both lists take 8 bytes and the root stays at 112.
const PackTypeDef OLD_FILE_DATA_47[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_4, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", OLD_BONE_OFFSET_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV51", nullptr, 112, nullptr},
};

// Adds drag, compressibility and stretchiness, 106 + 12 = 118 bytes, and uses the current records
// for soft locks and constraints. softLocks thereby changes from bytes to entries of 3 bytes with
// a vertex index.
const PackTypeDef OLD_CLOTH_DATA_5[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "compressibility", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "stretchiness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", MODEL_CLOTH_MESH_GROUP_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", MODEL_CLOTH_SOFT_LOCK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_CLOTH_OBSTACLE_2, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV52", nullptr, 118, nullptr},
};

// V52, with new cloth records and otherwise the rows of V51. The size is 112.
const PackTypeDef OLD_FILE_DATA_48[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_2, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", OLD_BONE_OFFSET_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV52", nullptr, 112, nullptr},
};

// The obstacle with named dimensions and a pointer to a transform, 42 bytes. It has room for what
// cloth obstacles needed, so from V53 on cloth points here by index. The current layout has
// affinity in front.
const PackTypeDef OLD_OBSTACLE_DATA_3[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "type", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "response", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "dragCoef", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravityCoef", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "length", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "width", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "height", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "transform", MODEL_MATRIX43_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelObstacleDataV53", nullptr, 42, nullptr},
};

// Has obstacleIndices in place of its own obstacles, a list of DWORDs into the root's list. Both
// take 8 bytes, so the size is the 118 of OLD_CLOTH_DATA_5.
const PackTypeDef OLD_CLOTH_DATA_6[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "compressibility", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "stretchiness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", MODEL_CLOTH_MESH_GROUP_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", MODEL_CLOTH_SOFT_LOCK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV53", nullptr, 118, nullptr},
};

// Names the vector translation and adds a rotation of four floats, 8 + 12 + 16 = 36 bytes. The
// current layout appends the inverse matrix to these fields.
const PackTypeDef OLD_BONE_OFFSET_DATA_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "translation", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "rotation", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelBoneOffsetDataV53", nullptr, 36, nullptr},
};

// V53 changes obstacles, cloth and bone offsets. The first two belong together: cloth has only
// indices now and needs the fuller obstacle records.
const PackTypeDef OLD_FILE_DATA_49[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_1, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", OLD_BONE_OFFSET_DATA_2, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV53", nullptr, 112, nullptr},
};

// Puts a token in front and moves texCoordCount to the end, which makes 57 + 8 = 65 bytes. With
// the single byte last, the other fields lie at multiples of 4.
const PackTypeDef OLD_MATERIAL_DATA_7[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "materialId", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "sortOrder", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textures", MODEL_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "constants", MODEL_CONSTANT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstLinks", MODEL_MAT_CONST_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransLinks", MODEL_UVTRANS_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "texTransforms", OLD_MATERIAL_TEX_TRANSFORM_1, 0, nullptr},
    {PACK_DEF_BYTE, "texCoordCount", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialDataV54", nullptr, 65, nullptr},
};

// The permutation with the materials of V54. Its own rows are those of OLD_PERMUTATION_DATA_1; the
// new declaration is needed because the tree below it differs.
const PackTypeDef OLD_PERMUTATION_DATA_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_7, 0, nullptr},
    {PACK_DEF_END, "ModelPermutationDataV54", nullptr, 16, nullptr},
};

// Has the bone symmetries in the skeleton, 24 + 8 = 32 bytes. In the SKEL chunk they are a list of
// MODEL_SKELETON_DATA_DEF, beside the skeleton and not within it.
const PackTypeDef OLD_SKELETON_DATA_3[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "Bones", MODEL_BONE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "LODType", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Type", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Object", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "boneSymmetries", MODEL_BONE_SYMMETRY_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelSkeletonDataV54", nullptr, 32, nullptr},
};

// The rows of OLD_MODEL_DATA_7 around a skeleton with symmetries. 132 bytes, and the last model
// record of the MODL chunk, used up to V61.
const PackTypeDef OLD_MODEL_DATA_8[] = {
    {PACK_DEF_STRING, "Name", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "Skeleton", OLD_SKELETON_DATA_3, 0, nullptr},
    {PACK_DEF_STRUCT, "InitialPlacement", MODEL_TRANSFORM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "MeshBindings", MODEL_MESH_BINDING_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Type", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_PTR, "ExtendedData.Object", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_ARRAY, "boneFlags", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterBones", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "trackMasks", OLD_TRACK_MASK_1, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelModelDataV54", nullptr, 132, nullptr},
};

// Adds a transform pointer and moves alignmentType and spawnShape to the end beside windInfluence,
// 323 + 4 = 327 bytes. The order of fields differs from OLD_PARTICLE_EMITTER_8, so only names and
// not positions link the two.
const PackTypeDef OLD_PARTICLE_EMITTER_9[] = {
    {PACK_DEF_FIXED_ARRAY, "acceleration", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "accelerationDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "alignmentDir", nullptr, 0, nullptr},
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorBegin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "colorEnd", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "emitterFlags", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "offset", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "opacityCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "opacityCurvePreset", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "flipbook", MODEL_PARTICLE_FLIPBOOK_DEF, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationChange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "rotationDrag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "rotationInitial", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleChange", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_FIXED_ARRAY, "scaleInitial", ELEM_FLOAT2, 2, nullptr},
    {PACK_DEF_PTR, "scaleCurve", MODEL_PARTICLE_CURVE_DEF, 0, nullptr},
    {PACK_DEF_DWORD, "scaleCurvePreset", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "velocity", ELEM_FLOAT2, 4, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistRange", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityDistSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "velocityInherit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnGroupSize", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "spawnProbability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnRadius", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindEmit", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "spawnWindSpeed", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "texCoordRect", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "transform", MODEL_MATRIX43_DEF, 0, nullptr},
    {PACK_DEF_BYTE, "windInfluence", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "alignmentType", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "spawnShape", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelParticleEmitterV54", nullptr, 327, nullptr},
};

// The emitters with a transform, for V54 to V60. The clouds are the current ones.
const PackTypeDef OLD_CLOUD_DATA_11[] = {
    {PACK_DEF_ARRAY, "clouds", MODEL_PARTICLE_CLOUD_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "emitters", OLD_PARTICLE_EMITTER_9, 0, nullptr},
    {PACK_DEF_END, "ModelCloudDataV54", nullptr, 16, nullptr},
};

// Adds slack and gathers the narrow fields, two WORDs and two bytes, at the end: 118 + 4 = 122
// bytes. Everything in front of them then has an offset that is a multiple of 4.
const PackTypeDef OLD_CLOTH_DATA_7[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "compressibility", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "slack", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "stretchiness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", MODEL_CLOTH_MESH_GROUP_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", MODEL_CLOTH_SOFT_LOCK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV54", nullptr, 122, nullptr},
};

// V54 replaces permutations, model, cloud data and cloth. In the new records that have them, the
// one-byte fields come last. The root has the rows and the 112 bytes of V53.
const PackTypeDef OLD_FILE_DATA_50[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_11, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", OLD_BONE_OFFSET_DATA_2, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV54", nullptr, 112, nullptr},
};

// V55 takes the current bone offsets with the inverse matrix. The rest is V54.
const PackTypeDef OLD_FILE_DATA_51[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_11, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", MODEL_BONE_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV55", nullptr, 112, nullptr},
};

// V56 adds the file name modelReference at the end, 112 + 4 = 116 bytes. The ANIM chunk has a
// field of the same name in a few of its layouts.
const PackTypeDef OLD_FILE_DATA_52[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_11, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", MODEL_BONE_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_FILENAME, "modelReference", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV56", nullptr, 116, nullptr},
};

// V57 puts fixedOffsetData in front of modelReference and not behind it, so the file name moves
// from offset 112 to 120 and the size is 124.
const PackTypeDef OLD_FILE_DATA_53[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_11, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", MODEL_BONE_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "fixedOffsetData", MODEL_FIXED_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_FILENAME, "modelReference", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV57", nullptr, 124, nullptr},
};

// Adds three lists for the locked vertices after lockCount, 122 + 24 = 146 bytes. Their elements
// are DWORDs, so each vector is held in 32 bits.
const PackTypeDef OLD_CLOTH_DATA_8[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "compressibility", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "slack", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "stretchiness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", MODEL_CLOTH_MESH_GROUP_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", MODEL_CLOTH_SOFT_LOCK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedNormals", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedTanegents", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedBitangents", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV58", nullptr, 146, nullptr},
};

// Has flipbook, frequency, a group range and thicknessRange, and lacks period and thickness: 114 +
// 4 + 4 + 8 + 8 - 4 - 4 = 130 bytes. Those two have no namesake in this layout.
const PackTypeDef OLD_LIGHTNING_BOLT_3[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "nodeIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "colorBegin", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_FIXED_ARRAY, "colorEnd", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_FLOAT, "colorPeriod", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "colorFalloff", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "flipbook", MODEL_PARTICLE_FLIPBOOK_DEF, 0, nullptr},
    {PACK_DEF_FLOAT, "fps", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "frequency", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "groupMax", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "groupMin", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "probability", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "lifetime", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "numSegments", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "opacity", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "opacityPreset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texOffset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texScale", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "texSpeed", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "thicknessPreset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "thicknessRange", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "variance", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "variancePreset", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "noise", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelLightningBoltV58", nullptr, 130, nullptr},
};

// The bolts of V58 with the current systems and nodes. The current lightning data differs from it
// only in the bolts, which have texRange.
const PackTypeDef OLD_LIGHTNING_DATA_7[] = {
    {PACK_DEF_ARRAY, "systems", MODEL_LIGHTNING_SYSTEM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "bolts", OLD_LIGHTNING_BOLT_3, 0, nullptr},
    {PACK_DEF_ARRAY, "nodes", MODEL_LIGHTNING_NODE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelLightningDataV58", nullptr, 24, nullptr},
};

// V58 changes cloth and lightning. The rows are those of V57 and the size is 124.
const PackTypeDef OLD_FILE_DATA_54[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_11, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", OLD_LIGHTNING_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", MODEL_BONE_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "fixedOffsetData", MODEL_FIXED_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_FILENAME, "modelReference", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV58", nullptr, 124, nullptr},
};

// V59 points at the current lightning data, which does not change after this. All else is V58.
const PackTypeDef OLD_FILE_DATA_55[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_11, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", MODEL_LIGHTNING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", MODEL_BONE_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "fixedOffsetData", MODEL_FIXED_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_FILENAME, "modelReference", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV59", nullptr, 124, nullptr},
};

// Puts groupBindings after the groups, 146 + 8 = 154 bytes. Groups name bones by token only; the
// bindings give boxes and names for them.
const PackTypeDef OLD_CLOTH_DATA_9[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "compressibility", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "slack", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "stretchiness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", MODEL_CLOTH_MESH_GROUP_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "groupBindings", MODEL_CLOTH_GROUP_BINDING_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", MODEL_CLOTH_SOFT_LOCK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedNormals", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedTanegents", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedBitangents", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV60", nullptr, 154, nullptr},
};

// V60 differs from V59 in the cloth record and keeps the 124 bytes.
const PackTypeDef OLD_FILE_DATA_56[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_CLOUD_DATA_11, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", OLD_OBSTACLE_DATA_3, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_9, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", MODEL_LIGHTNING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", MODEL_BONE_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "fixedOffsetData", MODEL_FIXED_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_FILENAME, "modelReference", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV60", nullptr, 124, nullptr},
};

// V61 adds the windData pointer after the cloth, 124 + 4 = 128 bytes, and takes the current cloud
// and obstacle records with affinity. It is the largest root of the MODL chunk and the last with a
// model in it.
const PackTypeDef OLD_FILE_DATA_57[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "model", OLD_MODEL_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", MODEL_CLOUD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", MODEL_OBSTACLE_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_9, 0, nullptr},
    {PACK_DEF_PTR, "windData", MODEL_WIND_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", MODEL_LIGHTNING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneConstraints", MODEL_BONE_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", MODEL_BONE_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "fixedOffsetData", MODEL_FIXED_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_FILENAME, "modelReference", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV61", nullptr, 128, nullptr},
};

// OLD_CLOTH_DATA_9 with translateWeight at the end, 154 + 4 = 158 bytes. As the float follows two
// bytes and two WORDs, it starts at offset 154.
const PackTypeDef OLD_CLOTH_DATA_10[] = {
    {PACK_DEF_DWORD, "materialIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "drag", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "gravity", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "compressibility", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "slack", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "stretchiness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "weight", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "wind", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "mesh", MODEL_PACK_VERTEX_TYPE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "groups", MODEL_CLOTH_MESH_GROUP_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "groupBindings", MODEL_CLOTH_GROUP_BINDING_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softLocks", MODEL_CLOTH_SOFT_LOCK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod0Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Constraints", MODEL_CLOTH_CONSTRAINT_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lod1Indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricCoords", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "barycentricIndices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleIndices", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_WORD, "lockCount", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedNormals", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedTanegents", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lockedBitangents", ELEM_DWORD, 0, nullptr},
    {PACK_DEF_WORD, "lod1VertexCount", nullptr, 0, nullptr},
    {OPT(PACK_DEF_BYTE, 2), "flags", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rigidness", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "translateWeight", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelClothDataV62", nullptr, 158, nullptr},
};

// V62 leaves out model, properties, bone constraints, fixed offsets and modelReference, 32 bytes,
// and gains the boundingSphere pointer: 128 - 32 + 4 = 100. The SKEL and PRPS layouts have fields
// for what is gone.
const PackTypeDef OLD_FILE_DATA_58[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_2, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", MODEL_CLOUD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", MODEL_OBSTACLE_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_10, 0, nullptr},
    {PACK_DEF_PTR, "windData", MODEL_WIND_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", MODEL_LIGHTNING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", MODEL_BONE_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "boundingSphere", MODEL_BOUNDING_SPHERE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV62", nullptr, 100, nullptr},
};

// Has 32-bit flags where the first layout has the byte random, 18 - 1 + 4 = 21 bytes. No field is
// called random here. The rest follows in the same order.
const PackTypeDef OLD_MATERIAL_TEX_TRANSFORM_2[] = {
    {PACK_DEF_DWORD, "flags", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "uvIndex", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "columns", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "rows", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "count", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "fps", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT2, "scroll", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialTexTransformV63", nullptr, 21, nullptr},
};

// The rows and 65 bytes of OLD_MATERIAL_DATA_7, with texture transforms that have flags. It
// belongs to V63 alone.
const PackTypeDef OLD_MATERIAL_DATA_8[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "materialId", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "filename", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 2), "materialFlags", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "sortOrder", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "textures", MODEL_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "constants", MODEL_CONSTANT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstLinks", MODEL_MAT_CONST_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransLinks", MODEL_UVTRANS_LINK_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "texTransforms", OLD_MATERIAL_TEX_TRANSFORM_2, 0, nullptr},
    {PACK_DEF_BYTE, "texCoordCount", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMaterialDataV63", nullptr, 65, nullptr},
};

// Passes the material of V63 on to the root. The three old permutation layouts have the same two
// rows and differ only in what materials points at.
const PackTypeDef OLD_PERMUTATION_DATA_3[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "materials", OLD_MATERIAL_DATA_8, 0, nullptr},
    {PACK_DEF_END, "ModelPermutationDataV63", nullptr, 16, nullptr},
};

// V63 has other permutations than V62 and is the same otherwise. V64, which is
// MODEL_FILE_DATA_DEF, differs from it in the permutations and the cloth.
const PackTypeDef OLD_FILE_DATA_59[] = {
    {PACK_DEF_ARRAY, "permutations", OLD_PERMUTATION_DATA_3, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "meshes", MODEL_MESH_DEF, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", MODEL_CLOUD_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacles", MODEL_OBSTACLE_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_STREAK_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightData", MODEL_LIGHT_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "clothData", OLD_CLOTH_DATA_10, 0, nullptr},
    {PACK_DEF_PTR, "windData", MODEL_WIND_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsetNames", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "actionOffsets", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "lodOverride", ELEM_FLOAT, 2, nullptr},
    {PACK_DEF_FILENAME, "soundScript", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", MODEL_LIGHTNING_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "softBodyData", MODEL_SOFT_BODY_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "boneOffsetData", MODEL_BONE_OFFSET_DATA_DEF, 0, nullptr},
    {PACK_DEF_PTR, "boundingSphere", MODEL_BOUNDING_SPHERE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileDataV63", nullptr, 100, nullptr},
};

// A type and a track index, 1 + 4 = 5 bytes. OLD_TRACK_TYPE_DATA_1 has the same two fields under
// another layout name and serves other animations besides UV.
const PackTypeDef OLD_UVTRANSFORM_1[] = {
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "vectorTrackIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelUVTransformV0", nullptr, 5, nullptr},
};

// The first UV animation, with its id in one byte, 1 + 8 = 9 bytes. The id has the width of the
// one in OLD_TEXTURE_DATA_2.
const PackTypeDef OLD_UVANIMATION_1[] = {
    {PACK_DEF_BYTE, "uvAnimId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransformData", OLD_UVTRANSFORM_1, 0, nullptr},
    {PACK_DEF_END, "ModelUVAnimationV0", nullptr, 9, nullptr},
};

// The first animation of the ANIM chunk. Its data is a plain list of bytes and not the embedded
// record used in the MODL chunk, with the name data in place of animation. 8 + 8 + 4 + 8 + 8 = 36
// bytes.
const PackTypeDef OLD_ANIMATION_DATA_4[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_1, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV8", nullptr, 36, nullptr},
};

// Root of the ANIM chunk at its first position: four lists, 32 bytes. The fallbacks row has no
// option yet, unlike in the layouts called bank.
const PackTypeDef OLD_FILE_ANIMATION_1[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_4, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationV0", nullptr, 32, nullptr},
};

// Adds trigger times and trigger tokens, two lists that go together by position, 36 + 16 = 52
// bytes.
const PackTypeDef OLD_ANIMATION_DATA_5[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_1, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV1", nullptr, 52, nullptr},
};

// The second ANIM root, equal to the first but for the triggers in its animations. It is the last
// one whose layout name is without Bank.
const PackTypeDef OLD_FILE_ANIMATION_2[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_5, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationV1", nullptr, 32, nullptr},
};

// Puts morphTrackGroups between the UV animations and the triggers, 52 + 8 = 60 bytes. The entries
// are 16-bit numbers of track groups.
const PackTypeDef OLD_ANIMATION_DATA_6[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_1, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV2", nullptr, 60, nullptr},
};

// The first root under the name ModelFileAnimationBank, with the option on fallbacks. The four
// rows are otherwise those of the roots before it, and the names of the fields carry over.
const PackTypeDef OLD_FILE_ANIMATION_BANK_1[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_6, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV2", nullptr, 32, nullptr},
};

// The general form of the track reference, 5 bytes. It knows no track group, so the group has to
// be settled elsewhere; OLD_TRACK_TYPE_DATA_2 has it as a field.
const PackTypeDef OLD_TRACK_TYPE_DATA_1[] = {
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "vectorTrackIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelTrackTypeDataV3", nullptr, 5, nullptr},
};

// OLD_UVANIMATION_1 with the general track record in its list. Nested layout names differ, sizes
// do not.
const PackTypeDef OLD_UVANIMATION_2[] = {
    {PACK_DEF_BYTE, "uvAnimId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransformData", OLD_TRACK_TYPE_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelUVAnimationV3", nullptr, 9, nullptr},
};

// The first light animation, a bone token and its tracks. It appears at the fourth position of
// ANIM_VERSIONS and keeps its two rows in all later layouts.
const PackTypeDef OLD_LIGHT_ANIMATION_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lightTrackData", OLD_TRACK_TYPE_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelLightAnimationV3", nullptr, 16, nullptr},
};

// Adds lightAnimData at the end, 60 + 8 = 68 bytes, and uses the UV animation built on the general
// tracks.
const PackTypeDef OLD_ANIMATION_DATA_7[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_2, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", OLD_LIGHT_ANIMATION_1, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV3", nullptr, 68, nullptr},
};

// The bank with light animations. Imports and compound animations are the same tables as in the
// first root.
const PackTypeDef OLD_FILE_ANIMATION_BANK_2[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_7, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV3", nullptr, 32, nullptr},
};

// Adds isAdditive, 68 + 4 = 72 bytes. It is a DWORD with an option and not a byte, so it takes the
// full 4 bytes for what its name presents as a yes or no.
const PackTypeDef OLD_ANIMATION_DATA_8[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_2, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", OLD_LIGHT_ANIMATION_1, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV4", nullptr, 72, nullptr},
};

// Serves two neighbouring positions of ANIM_VERSIONS, the fifth and the sixth. The animations with
// isAdditive are what sets it apart.
const PackTypeDef OLD_FILE_ANIMATION_BANK_3[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_8, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV4", nullptr, 32, nullptr},
};

// The first cloud animation, on tracks without a group. The bone token names the cloud's bone and
// the list holds its curves.
const PackTypeDef OLD_CLOUD_ANIM_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudTrackData", OLD_TRACK_TYPE_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelCloudAnimV6", nullptr, 16, nullptr},
};

// A material by index, a constant by token and a track: 3 * 4 = 12 bytes. Because the material
// goes by index, the reference breaks if the materials change their order; the current layout has
// materialId.
const PackTypeDef OLD_MAT_CONST_ANIM_1[] = {
    {PACK_DEF_DWORD, "matIndex", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "constToken", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "vectorTrackIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMatConstAnimV6", nullptr, 12, nullptr},
};

// Puts cloud and material constant animations after the UV list, 72 + 16 = 88 bytes. They stand in
// the middle, so the lists from morphTrackGroups on are 16 bytes further along.
const PackTypeDef OLD_ANIMATION_DATA_9[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_2, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", OLD_CLOUD_ANIM_1, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_1, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", OLD_LIGHT_ANIMATION_1, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV6", nullptr, 88, nullptr},
};

// The bank with cloud and constant animations. As before, the bank's own rows and size stay the
// same while the animation record grows.
const PackTypeDef OLD_FILE_ANIMATION_BANK_4[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_9, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV6", nullptr, 32, nullptr},
};

// Adds trackGroupIndex in front of the track index, 5 + 4 = 9 bytes. A curve is now fixed by group
// and track together.
const PackTypeDef OLD_TRACK_TYPE_DATA_2[] = {
    {PACK_DEF_BYTE, "type", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "trackGroupIndex", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "vectorTrackIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelTrackTypeDataV7", nullptr, 9, nullptr},
};

// The UV animation on tracks with a group. Its id is still one byte.
const PackTypeDef OLD_UVANIMATION_3[] = {
    {PACK_DEF_BYTE, "uvAnimId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransformData", OLD_TRACK_TYPE_DATA_2, 0, nullptr},
    {PACK_DEF_END, "ModelUVAnimationV7", nullptr, 9, nullptr},
};

// The cloud animation on tracks with a group, 16 bytes like its predecessor. The current one has
// tracks with a start value too.
const PackTypeDef OLD_CLOUD_ANIM_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudTrackData", OLD_TRACK_TYPE_DATA_2, 0, nullptr},
    {PACK_DEF_END, "ModelCloudAnimV7", nullptr, 16, nullptr},
};

// Has the track group before the track index, 12 + 4 = 16 bytes, in line with the other animations
// of this version.
const PackTypeDef OLD_MAT_CONST_ANIM_2[] = {
    {PACK_DEF_DWORD, "matIndex", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "constToken", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "trackGroupIndex", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "vectorTrackIndex", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMatConstAnimV7", nullptr, 16, nullptr},
};

// The light animation on tracks with a group. The same step as in the UV and cloud animations, so
// that all of them refer to curves in one way.
const PackTypeDef OLD_LIGHT_ANIMATION_2[] = {
    {OPT(PACK_DEF_QWORD, 3), "bone", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "lightTrackData", OLD_TRACK_TYPE_DATA_2, 0, nullptr},
    {PACK_DEF_END, "ModelLightAnimationV7", nullptr, 16, nullptr},
};

// The rows and the 88 bytes of OLD_ANIMATION_DATA_9. Four nested records differ, those for UV,
// cloud, material constants and light, each with a track group.
const PackTypeDef OLD_ANIMATION_DATA_10[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_3, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", OLD_CLOUD_ANIM_2, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_2, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", OLD_LIGHT_ANIMATION_2, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV7", nullptr, 88, nullptr},
};

// The bank with track groups. It is needed as a separate table only because the tree beneath it
// has changed.
const PackTypeDef OLD_FILE_ANIMATION_BANK_5[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_10, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV7", nullptr, 32, nullptr},
};

// Adds variantCount and a fixed array of three variantIndices, 88 + 4 + 12 = 104 bytes. The array
// has room for three at most, and as it is stored in place, the count is what tells how many slots
// are meant.
const PackTypeDef OLD_ANIMATION_DATA_11[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_3, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", OLD_CLOUD_ANIM_2, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_2, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", OLD_LIGHT_ANIMATION_2, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV8", nullptr, 104, nullptr},
};

// The bank with variants. From here each bank up to the fourteenth position serves a single
// version.
const PackTypeDef OLD_FILE_ANIMATION_BANK_6[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_11, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV8", nullptr, 32, nullptr},
};

// Still has its id in a byte but uses the current tracks, which have a start value.
// MODEL_UVANIMATION_DEF widens the id and is otherwise the same.
const PackTypeDef OLD_UVANIMATION_4[] = {
    {PACK_DEF_BYTE, "uvAnimId", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "uvTransformData", MODEL_TRACK_TYPE_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelUVAnimationV9", nullptr, 9, nullptr},
};

// Adds the start value of four floats, 16 + 16 = 32 bytes. The current layout has the same kinds
// in the same order, with matIndex replaced by materialId.
const PackTypeDef OLD_MAT_CONST_ANIM_3[] = {
    {PACK_DEF_DWORD, "matIndex", nullptr, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "constToken", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "trackGroupIndex", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "vectorTrackIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT4, "initialValue", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelMatConstAnimV9", nullptr, 32, nullptr},
};

// Tracks with start values in all four kinds of animation. The rows and the 104 bytes are those of
// OLD_ANIMATION_DATA_11.
const PackTypeDef OLD_ANIMATION_DATA_12[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_4, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_3, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV9", nullptr, 104, nullptr},
};

// The bank whose tracks have start values. Such a value lets a track stand for something even
// where its curve has none.
const PackTypeDef OLD_FILE_ANIMATION_BANK_7[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_12, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV9", nullptr, 32, nullptr},
};

// A property without a time, 8 + 4 + 8 + 4 = 24 bytes. It therefore applies to the animation as a
// whole; MODEL_ANIM_PROPERTY_DATA_DEF puts a time after the type.
const PackTypeDef OLD_ANIM_PROPERTY_DATA_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "id", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "type", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "val", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "strVal", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelAnimPropertyDataV10", nullptr, 24, nullptr},
};

// Adds the list of properties at the end, 104 + 8 = 112 bytes.
const PackTypeDef OLD_ANIMATION_DATA_13[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_4, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_3, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_ARRAY, "properties", OLD_ANIM_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV10", nullptr, 112, nullptr},
};

// The bank with animation properties. It stands at position 10 of ANIM_VERSIONS, counted from
// zero, which agrees with the number in its layout name.
const PackTypeDef OLD_FILE_ANIMATION_BANK_8[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_13, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV10", nullptr, 32, nullptr},
};

// Adds a sphere as center and radius, 112 + 12 + 4 = 128 bytes. The values are stored in place, as
// in the model record from V28 on.
const PackTypeDef OLD_ANIMATION_DATA_14[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", OLD_UVANIMATION_4, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_3, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_ARRAY, "properties", OLD_ANIM_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV11", nullptr, 128, nullptr},
};

// The bank with bounds in its animations. Only the table behind the first row differs from the one
// before.
const PackTypeDef OLD_FILE_ANIMATION_BANK_9[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_14, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV11", nullptr, 32, nullptr},
};

// Adds tokenMapAnims, 128 + 8 = 136 bytes, and uses the current UV animation with a 32-bit id.
const PackTypeDef OLD_ANIMATION_DATA_15[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", MODEL_UVANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_3, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_ARRAY, "properties", OLD_ANIM_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "tokenMapAnims", MODEL_TOKEN_MAP_ANIM_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV12", nullptr, 136, nullptr},
};

// The bank with token map animations and wide UV ids. Imports are still plain lists of tokens.
const PackTypeDef OLD_FILE_ANIMATION_BANK_10[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_15, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV12", nullptr, 32, nullptr},
};

// The rows and the 136 bytes of OLD_ANIMATION_DATA_15, with properties that have a time.
// Visibility still goes by bone index.
const PackTypeDef OLD_ANIMATION_DATA_16[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", OLD_VIS_TRACK_DATA_2, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", MODEL_UVANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_3, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_ANIM_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "tokenMapAnims", MODEL_TOKEN_MAP_ANIM_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV13", nullptr, 136, nullptr},
};

// The bank with timed properties. It is the last one whose visibility tracks depend on the order
// of bones in a skeleton.
const PackTypeDef OLD_FILE_ANIMATION_BANK_11[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_16, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV13", nullptr, 32, nullptr},
};

// Visibility tracks go by boneToken. The list field is the same, but its elements take 16 bytes
// instead of 12, so the step through the list is different.
const PackTypeDef OLD_ANIMATION_DATA_17[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", MODEL_VIS_TRACK_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", MODEL_UVANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_3, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_ANIM_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "tokenMapAnims", MODEL_TOKEN_MAP_ANIM_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV14", nullptr, 136, nullptr},
};

// The bank with visibility by token. The animation record has the same size as before, so the
// version is the only sign of the change.
const PackTypeDef OLD_FILE_ANIMATION_BANK_12[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_17, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV14", nullptr, 32, nullptr},
};

// Adds bone constraint animations in bcAnim at the end, 136 + 8 = 144 bytes.
const PackTypeDef OLD_ANIMATION_DATA_18[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", MODEL_VIS_TRACK_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", MODEL_UVANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_3, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_ANIM_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "tokenMapAnims", MODEL_TOKEN_MAP_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "bcAnim", MODEL_BONE_CONSTRAINT_ANIM_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV15", nullptr, 144, nullptr},
};

// The bank with bone constraint animations, the last one whose data field is a bare list of bytes.
const PackTypeDef OLD_FILE_ANIMATION_BANK_13[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_18, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV15", nullptr, 32, nullptr},
};

// Turns data from a list of bytes into an embedded record that holds such a list. Both take 8
// bytes at the same offset, but the field's kind differs. streakAnim is added at the end, 144 + 8
// = 152.
const PackTypeDef OLD_ANIMATION_DATA_19[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "data", MODEL_PACK_GRANNY_ANIMATION_TYPE_DEF, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", MODEL_VIS_TRACK_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", MODEL_UVANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", OLD_MAT_CONST_ANIM_3, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_ANIM_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "tokenMapAnims", MODEL_TOKEN_MAP_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "bcAnim", MODEL_BONE_CONSTRAINT_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "streakAnim", MODEL_STREAK_ANIM_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV16", nullptr, 152, nullptr},
};

// The bank with streak animations. Its imports are the last to be plain tokens.
const PackTypeDef OLD_FILE_ANIMATION_BANK_14[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_19, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", OLD_ANIMATION_IMPORT_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV16", nullptr, 32, nullptr},
};

// The same animations as in the bank before, with imports whose sequences carry a duration. It is
// the only step in this chunk that changes imports.
const PackTypeDef OLD_FILE_ANIMATION_BANK_15[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_19, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", MODEL_ANIMATION_IMPORT_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV17", nullptr, 32, nullptr},
};

// Finds the material of a constant animation by materialId. The rows and the 152 bytes are equal
// to OLD_ANIMATION_DATA_19.
const PackTypeDef OLD_ANIMATION_DATA_20[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "data", MODEL_PACK_GRANNY_ANIMATION_TYPE_DEF, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", MODEL_VIS_TRACK_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", MODEL_UVANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", MODEL_MAT_CONST_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_ANIM_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "tokenMapAnims", MODEL_TOKEN_MAP_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "bcAnim", MODEL_BONE_CONSTRAINT_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "streakAnim", MODEL_STREAK_ANIM_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV18", nullptr, 152, nullptr},
};

// The bank whose constant animations go by material id. Material ids exist in the MODL chunk from
// V51 on.
const PackTypeDef OLD_FILE_ANIMATION_BANK_16[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_20, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", MODEL_ANIMATION_IMPORT_DATA_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV18", nullptr, 32, nullptr},
};

// Adds modelReference, a file name, after the four lists, 32 + 4 = 36 bytes. It is the first bank
// to differ from the others in its own rows.
const PackTypeDef OLD_FILE_ANIMATION_BANK_17[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_20, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", MODEL_ANIMATION_IMPORT_DATA_DEF, 0, nullptr},
    {PACK_DEF_FILENAME, "modelReference", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV19", nullptr, 36, nullptr},
};

// Adds lightningAnim at the end, 152 + 8 = 160 bytes. With windAnimData behind it this would be
// the current animation.
const PackTypeDef OLD_ANIMATION_DATA_21[] = {
    {OPT(PACK_DEF_QWORD, 3), "token", nullptr, 0, nullptr},
    {PACK_DEF_EMBED, "data", MODEL_PACK_GRANNY_ANIMATION_TYPE_DEF, 0, nullptr},
    {PACK_DEF_FLOAT, "moveSpeed", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "visTrackData", MODEL_VIS_TRACK_DATA_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "uvAnimData", MODEL_UVANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "cloudAnim", MODEL_CLOUD_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "matConstAnim", MODEL_MAT_CONST_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "morphTrackGroups", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTimes", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "triggerTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "lightAnimData", MODEL_LIGHT_ANIMATION_DEF, 0, nullptr},
    {OPT(PACK_DEF_DWORD, 3), "isAdditive", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "variantCount", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "variantIndices", ELEM_DWORD, 3, nullptr},
    {PACK_DEF_ARRAY, "properties", MODEL_ANIM_PROPERTY_DATA_DEF, 0, nullptr},
    {PACK_DEF_FLOAT3, "center", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "radius", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "tokenMapAnims", MODEL_TOKEN_MAP_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "bcAnim", MODEL_BONE_CONSTRAINT_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "streakAnim", MODEL_STREAK_ANIM_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "lightningAnim", MODEL_LIGHTNING_ANIM_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelAnimationDataV20", nullptr, 160, nullptr},
};

// The bank with lightning animations and a model reference, 36 bytes.
const PackTypeDef OLD_FILE_ANIMATION_BANK_18[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", OLD_ANIMATION_DATA_21, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", MODEL_ANIMATION_IMPORT_DATA_DEF, 0, nullptr},
    {PACK_DEF_FILENAME, "modelReference", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV20", nullptr, 36, nullptr},
};

// The current animations together with a modelReference. MODEL_FILE_ANIMATION_BANK_DEF is this
// without the file name, so it is the reference and not the animation that sets the two apart.
const PackTypeDef OLD_FILE_ANIMATION_BANK_19[] = {
    {PACK_DEF_POINTER_ARRAY, "animations", MODEL_ANIMATION_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "compoundAnimations", MODEL_COMPOUND_ANIMATION_DATA_DEF, 0, nullptr},
    {OPT(PACK_DEF_ARRAY, 3), "fallbacks", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "imports", MODEL_ANIMATION_IMPORT_DATA_DEF, 0, nullptr},
    {PACK_DEF_FILENAME, "modelReference", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelFileAnimationBankV21", nullptr, 36, nullptr},
};

// The first COLL root. Its five lists and 40 bytes match OLD_COLLISION_DATA_2, the record that the
// MODL chunk holds up to V7, though the layout name is a different one.
const PackTypeDef OLD_FILE_COLLISION_1[] = {
    {PACK_DEF_ARRAY, "meshes", OLD_COLLISION_MESH_1, 0, nullptr},
    {PACK_DEF_ARRAY, "clouds", OLD_COLLISION_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "cubes", OLD_COLLISION_CUBE_1, 0, nullptr},
    {PACK_DEF_ARRAY, "spheres", MODEL_COLLISION_SPHERE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", MODEL_COLLISION_SURFACE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileCollisionV0", nullptr, 40, nullptr},
};

// Takes a list of animation tokens where the first layout has a single one. A QWORD and a list
// take 8 bytes each, so the size is 32 in both, but the same 8 bytes mean something else.
const PackTypeDef OLD_COLLISION_MESH_2[] = {
    {PACK_DEF_ARRAY, "animationSequences", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "vertices", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionMeshV1", nullptr, 32, nullptr},
};

// The COLL root with meshes that serve several animations. Clouds still name one each.
const PackTypeDef OLD_FILE_COLLISION_2[] = {
    {PACK_DEF_ARRAY, "meshes", OLD_COLLISION_MESH_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clouds", OLD_COLLISION_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "cubes", OLD_COLLISION_CUBE_1, 0, nullptr},
    {PACK_DEF_ARRAY, "spheres", MODEL_COLLISION_SPHERE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", MODEL_COLLISION_SURFACE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileCollisionV1", nullptr, 40, nullptr},
};

// Adds capsules between spheres and surfaces, 40 + 8 = 48 bytes. It is the last root with clouds
// and cubes.
const PackTypeDef OLD_FILE_COLLISION_3[] = {
    {PACK_DEF_ARRAY, "meshes", OLD_COLLISION_MESH_2, 0, nullptr},
    {PACK_DEF_ARRAY, "clouds", OLD_COLLISION_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "cubes", OLD_COLLISION_CUBE_1, 0, nullptr},
    {PACK_DEF_ARRAY, "spheres", MODEL_COLLISION_SPHERE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "capsules", MODEL_COLLISION_CAPSULE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", MODEL_COLLISION_SURFACE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileCollisionV2", nullptr, 48, nullptr},
};

// Moving collision objects for one animation, without target points. The objects have the same
// record as in the current layout. 8 + 8 = 16 bytes.
const PackTypeDef OLD_COLLISION_ANIMATION_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "animation", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "objects", MODEL_COLLISION_OBJECT_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionAnimationV3", nullptr, 16, nullptr},
};

// The mesh without any tie to an animation, three lists, 24 bytes. Animations point at shapes by
// index instead, through shapeIndices of their objects.
const PackTypeDef OLD_COLLISION_MESH_3[] = {
    {PACK_DEF_ARRAY, "vertices", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_ARRAY, "indices", ELEM_WORD, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelCollisionMeshV3", nullptr, 24, nullptr},
};

// Turns the relation round: animations are a list of their own that names shapes. Clouds are gone
// and boxes stand in place of cubes, which leaves six lists and 48 bytes, as many as before.
const PackTypeDef OLD_FILE_COLLISION_4[] = {
    {PACK_DEF_ARRAY, "animations", OLD_COLLISION_ANIMATION_1, 0, nullptr},
    {PACK_DEF_ARRAY, "meshes", OLD_COLLISION_MESH_3, 0, nullptr},
    {PACK_DEF_ARRAY, "boxes", MODEL_COLLISION_BOX_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "spheres", MODEL_COLLISION_SPHERE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "capsules", MODEL_COLLISION_CAPSULE_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "surfaces", MODEL_COLLISION_SURFACE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileCollisionV3", nullptr, 48, nullptr},
};

// Names for clouds, emitters and obstacles, 24 bytes. The obstacles are named here as long as the
// cloud data of the model holds them.
const PackTypeDef OLD_TOOL_CLOUD_1[] = {
    {PACK_DEF_ARRAY, "cloudNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "emitterNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_END, "ModelToolCloudV0", nullptr, 24, nullptr},
};

// The first TOOL root: material names and a pointer to cloud names, 8 + 4 = 12 bytes.
const PackTypeDef OLD_FILE_TOOL_1[] = {
    {PACK_DEF_ARRAY, "materialNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_TOOL_CLOUD_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileToolV0", nullptr, 12, nullptr},
};

// Movement in one sequence, as key times and vectors, 8 + 8 + 8 = 24 bytes. There is no rotation
// in it. The ROOT chunk has a record of the same shape in OLD_ROOT_MOTION_1.
const PackTypeDef OLD_TOOL_MOTION_1[] = {
    {PACK_DEF_QWORD, "sequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "keys", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "values", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_END, "ModelToolMotionV1", nullptr, 24, nullptr},
};

// Adds the list of motions, 12 + 8 = 20 bytes. The list stays in the TOOL chunk up to
// OLD_FILE_TOOL_6.
const PackTypeDef OLD_FILE_TOOL_2[] = {
    {PACK_DEF_ARRAY, "materialNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_TOOL_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "motions", OLD_TOOL_MOTION_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileToolV1", nullptr, 20, nullptr},
};

// Adds blit textures at the end, 20 + 8 = 28 bytes, with the record that is still current.
const PackTypeDef OLD_FILE_TOOL_3[] = {
    {PACK_DEF_ARRAY, "materialNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_TOOL_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "motions", OLD_TOOL_MOTION_1, 0, nullptr},
    {PACK_DEF_ARRAY, "blitTextures", MODEL_TOOL_BLIT_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileToolV2", nullptr, 28, nullptr},
};

// Puts modelType in front, 28 + 8 = 36 bytes. Every other field moves by 8, so the first bytes of
// the chunk no longer mean material names.
const PackTypeDef OLD_FILE_TOOL_4[] = {
    {OPT(PACK_DEF_QWORD, 3), "modelType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "materialNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_TOOL_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "motions", OLD_TOOL_MOTION_1, 0, nullptr},
    {PACK_DEF_ARRAY, "blitTextures", MODEL_TOOL_BLIT_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileToolV3", nullptr, 36, nullptr},
};

// Adds a pointer to streak names at the end, 36 + 4 = 40 bytes.
const PackTypeDef OLD_FILE_TOOL_5[] = {
    {OPT(PACK_DEF_QWORD, 3), "modelType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "materialNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", OLD_TOOL_CLOUD_1, 0, nullptr},
    {PACK_DEF_ARRAY, "motions", OLD_TOOL_MOTION_1, 0, nullptr},
    {PACK_DEF_ARRAY, "blitTextures", MODEL_TOOL_BLIT_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_TOOL_STREAK_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileToolV4", nullptr, 40, nullptr},
};

// Moves the obstacle names into the root and takes the cloud names without them, 40 + 8 = 48
// bytes. This mirrors the MODL chunk, where the obstacles have a list in the root from V23 on.
const PackTypeDef OLD_FILE_TOOL_6[] = {
    {OPT(PACK_DEF_QWORD, 3), "modelType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "materialNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", MODEL_TOOL_CLOUD_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "motions", OLD_TOOL_MOTION_1, 0, nullptr},
    {PACK_DEF_ARRAY, "blitTextures", MODEL_TOOL_BLIT_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_TOOL_STREAK_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileToolV5", nullptr, 48, nullptr},
};

// Leaves out the motions, 48 - 8 = 40 bytes. That is the size of OLD_FILE_TOOL_5 too, with
// different fields. The ROOT chunk has a layout for such motions.
const PackTypeDef OLD_FILE_TOOL_7[] = {
    {OPT(PACK_DEF_QWORD, 3), "modelType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "materialNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", MODEL_TOOL_CLOUD_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "blitTextures", MODEL_TOOL_BLIT_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_TOOL_STREAK_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileToolV6", nullptr, 40, nullptr},
};

// Adds lightning names, 40 + 4 = 44 bytes. The current root has the permutation tokens after them.
const PackTypeDef OLD_FILE_TOOL_8[] = {
    {OPT(PACK_DEF_QWORD, 3), "modelType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "materialNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", MODEL_TOOL_CLOUD_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "blitTextures", MODEL_TOOL_BLIT_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_TOOL_STREAK_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", MODEL_TOOL_LIGHTNING_DEF, 0, nullptr},
    {PACK_DEF_END, "ModelFileToolV7", nullptr, 44, nullptr},
};

// The same kinds and the 32 bytes of MODEL_PROPERTY_DATA_DEF, but its own layout name and no
// option on the id.
const PackTypeDef OLD_TOOL_PROPERTY_DATA_1[] = {
    {PACK_DEF_QWORD, "id", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "type", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "mergeIndex", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "time", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "val", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "strVal", nullptr, 0, nullptr},
    {PACK_DEF_END, "ModelToolPropertyDataV9", nullptr, 32, nullptr},
};

// The current TOOL root plus a list of properties, 52 + 8 = 60 bytes. It stands at position 9 of
// TOOL_VERSIONS, between two uses of MODEL_FILE_TOOL_DEF, so the sizes go up and down again from
// one version to the next.
const PackTypeDef OLD_FILE_TOOL_9[] = {
    {OPT(PACK_DEF_QWORD, 3), "modelType", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "materialNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_ARRAY, "obstacleNames", ELEM_STRING, 0, nullptr},
    {PACK_DEF_PTR, "cloudData", MODEL_TOOL_CLOUD_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "blitTextures", MODEL_TOOL_BLIT_TEXTURE_DEF, 0, nullptr},
    {PACK_DEF_PTR, "streakData", MODEL_TOOL_STREAK_DEF, 0, nullptr},
    {PACK_DEF_PTR, "lightningData", MODEL_TOOL_LIGHTNING_DEF, 0, nullptr},
    {PACK_DEF_ARRAY, "permutationTokens", ELEM_QWORD, 0, nullptr},
    {PACK_DEF_ARRAY, "properties", OLD_TOOL_PROPERTY_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileToolV9", nullptr, 60, nullptr},
};

// Key times and positions for one sequence, 24 bytes. The list is called values here and posValues
// in MODEL_ROOT_MOTION_DEF, which has quatValues besides, so positions do not find each other by
// name.
const PackTypeDef OLD_ROOT_MOTION_1[] = {
    {OPT(PACK_DEF_QWORD, 3), "sequence", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "keys", ELEM_FLOAT, 0, nullptr},
    {PACK_DEF_ARRAY, "values", ELEM_FLOAT3, 0, nullptr},
    {PACK_DEF_END, "ModelRootMotionV0", nullptr, 24, nullptr},
};

// The first ROOT layout. The list has the same name and size as in the current one, with the
// motion record that lacks rotations.
const PackTypeDef OLD_FILE_ROOT_MOTION_1[] = {
    {PACK_DEF_ARRAY, "rootMotions", OLD_ROOT_MOTION_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileRootMotionV0", nullptr, 8, nullptr},
};

// Only the bytes of the file, without name or flags, 8 bytes. The current layout puts those two in
// front, so data starts at offset 8 there and at 0 here.
const PackTypeDef OLD_GR2_DATA_1[] = {
    {PACK_DEF_ARRAY, "data", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "ModelGr2DataV0", nullptr, 8, nullptr},
};

// The first GR2S layout, a list of unnamed files. The entries step by 8 bytes here and by 16 in
// the current layout.
const PackTypeDef OLD_FILE_GR2S_1[] = {
    {PACK_DEF_ARRAY, "gr2Data", OLD_GR2_DATA_1, 0, nullptr},
    {PACK_DEF_END, "ModelFileGr2sV0", nullptr, 8, nullptr},
};

namespace {

// The position in the list is the version, from 0 to 64, and for the old roots it agrees with the
// number in the layout name. A root that serves two versions is listed twice, as OLD_FILE_DATA_13
// is for 12 and 13. Leaving out such a repeat would shift each version after it onto the wrong
// layout, so a new version may only go at the end.
const ModelPackVersion MODL_VERSIONS[] = {
    {OLD_FILE_DATA_1, false, false},
    {OLD_FILE_DATA_2, false, false},
    {OLD_FILE_DATA_3, false, false},
    {OLD_FILE_DATA_4, false, false},
    {OLD_FILE_DATA_5, false, false},
    {OLD_FILE_DATA_6, false, false},
    {OLD_FILE_DATA_7, true, false},
    {OLD_FILE_DATA_8, false, false},
    {OLD_FILE_DATA_9, true, false},
    {OLD_FILE_DATA_10, false, false},
    {OLD_FILE_DATA_11, false, false},
    {OLD_FILE_DATA_12, true, false},
    {OLD_FILE_DATA_13, false, false},
    {OLD_FILE_DATA_13, false, false},
    {OLD_FILE_DATA_14, false, false},
    {OLD_FILE_DATA_15, false, false},
    {OLD_FILE_DATA_16, false, false},
    {OLD_FILE_DATA_17, false, false},
    {OLD_FILE_DATA_18, false, false},
    {OLD_FILE_DATA_19, false, false},
    {OLD_FILE_DATA_20, true, false},
    {OLD_FILE_DATA_21, true, false},
    {OLD_FILE_DATA_21, false, false},
    {OLD_FILE_DATA_22, true, false},
    {OLD_FILE_DATA_23, true, false},
    {OLD_FILE_DATA_24, true, false},
    {OLD_FILE_DATA_25, true, false},
    {OLD_FILE_DATA_26, false, false},
    {OLD_FILE_DATA_27, false, false},
    {OLD_FILE_DATA_28, true, false},
    {OLD_FILE_DATA_29, false, true},
    {OLD_FILE_DATA_30, false, true},
    {OLD_FILE_DATA_31, false, true},
    {OLD_FILE_DATA_32, false, true},
    {OLD_FILE_DATA_33, true, false},
    {OLD_FILE_DATA_34, true, false},
    {OLD_FILE_DATA_35, true, false},
    {OLD_FILE_DATA_36, false, false},
    {OLD_FILE_DATA_36, true, false},
    {OLD_FILE_DATA_37, true, false},
    {OLD_FILE_DATA_38, true, false},
    {OLD_FILE_DATA_39, false, true},
    {OLD_FILE_DATA_40, false, true},
    {OLD_FILE_DATA_41, false, false},
    {OLD_FILE_DATA_41, true, false},
    {OLD_FILE_DATA_42, false, true},
    {OLD_FILE_DATA_42, true, false},
    {OLD_FILE_DATA_43, true, false},
    {OLD_FILE_DATA_44, true, false},
    {OLD_FILE_DATA_45, false, true},
    {OLD_FILE_DATA_46, true, false},
    {OLD_FILE_DATA_47, true, false},
    {OLD_FILE_DATA_48, true, false},
    {OLD_FILE_DATA_49, true, false},
    {OLD_FILE_DATA_50, false, true},
    {OLD_FILE_DATA_51, true, false},
    {OLD_FILE_DATA_52, false, true},
    {OLD_FILE_DATA_53, false, true},
    {OLD_FILE_DATA_54, true, false},
    {OLD_FILE_DATA_55, true, false},
    {OLD_FILE_DATA_56, true, false},
    {OLD_FILE_DATA_57, true, false},
    {OLD_FILE_DATA_58, true, false},
    {OLD_FILE_DATA_59, true, false},
    {MODEL_FILE_DATA_DEF, false, true},
};

// Twenty-four positions. OLD_FILE_ANIMATION_BANK_3 stands at both 4 and 5, and the current bank at
// both 22 and 23. The two flags differ even where the table is the same, so a repeated row is not
// simply a copy.
const ModelPackVersion ANIM_VERSIONS[] = {
    {OLD_FILE_ANIMATION_1, false, false},
    {OLD_FILE_ANIMATION_2, false, false},
    {OLD_FILE_ANIMATION_BANK_1, false, false},
    {OLD_FILE_ANIMATION_BANK_2, false, false},
    {OLD_FILE_ANIMATION_BANK_3, false, false},
    {OLD_FILE_ANIMATION_BANK_3, false, false},
    {OLD_FILE_ANIMATION_BANK_4, false, false},
    {OLD_FILE_ANIMATION_BANK_5, false, false},
    {OLD_FILE_ANIMATION_BANK_6, false, false},
    {OLD_FILE_ANIMATION_BANK_7, false, false},
    {OLD_FILE_ANIMATION_BANK_8, false, false},
    {OLD_FILE_ANIMATION_BANK_9, false, false},
    {OLD_FILE_ANIMATION_BANK_10, true, false},
    {OLD_FILE_ANIMATION_BANK_11, false, true},
    {OLD_FILE_ANIMATION_BANK_12, true, false},
    {OLD_FILE_ANIMATION_BANK_13, false, true},
    {OLD_FILE_ANIMATION_BANK_14, false, true},
    {OLD_FILE_ANIMATION_BANK_15, true, false},
    {OLD_FILE_ANIMATION_BANK_16, true, false},
    {OLD_FILE_ANIMATION_BANK_17, false, true},
    {OLD_FILE_ANIMATION_BANK_18, false, true},
    {OLD_FILE_ANIMATION_BANK_19, false, true},
    {MODEL_FILE_ANIMATION_BANK_DEF, false, true},
    {MODEL_FILE_ANIMATION_BANK_DEF, true, false},
};

// Five positions, 0 to 4. The last layout is called V10 in its END row although it stands at 4, so
// here the number in a name must not be taken for the position.
const ModelPackVersion COLL_VERSIONS[] = {
    {OLD_FILE_COLLISION_1, false, false},
    {OLD_FILE_COLLISION_2, false, false},
    {OLD_FILE_COLLISION_3, false, false},
    {OLD_FILE_COLLISION_4, true, false},
    {MODEL_FILE_COLLISION_DEF, false, false},
};

// Positions 8 and 10 share the current layout, with the 60-byte OLD_FILE_TOOL_9 between them.
// Version 9 therefore needs a step of its own in either direction, even though its neighbours
// agree.
const ModelPackVersion TOOL_VERSIONS[] = {
    {OLD_FILE_TOOL_1, false, false},
    {OLD_FILE_TOOL_2, false, false},
    {OLD_FILE_TOOL_3, false, false},
    {OLD_FILE_TOOL_4, false, false},
    {OLD_FILE_TOOL_5, false, false},
    {OLD_FILE_TOOL_6, true, false},
    {OLD_FILE_TOOL_7, true, false},
    {OLD_FILE_TOOL_8, false, true},
    {MODEL_FILE_TOOL_DEF, false, true},
    {OLD_FILE_TOOL_9, false, false},
    {MODEL_FILE_TOOL_DEF, true, false},
};

// Two positions: motions with positions only, and motions with rotations. Each has its own motion
// record under a root of the same 8 bytes.
const ModelPackVersion ROOT_VERSIONS[] = {
    {OLD_FILE_ROOT_MOTION_1, false, false},
    {MODEL_FILE_ROOT_MOTION_DEF, true, false},
};

// Five positions with only two layouts. The last four share one table, so the version number
// alone, not the field list, tells them apart.
const ModelPackVersion GR2S_VERSIONS[] = {
    {OLD_FILE_GR2S_1, false, false},
    {MODEL_FILE_GR2S_DEF, false, false},
    {MODEL_FILE_GR2S_DEF, true, false},
    {MODEL_FILE_GR2S_DEF, true, false},
    {MODEL_FILE_GR2S_DEF, true, false},
};

// A single position, which is the current layout. Skeletons inside older MODL chunks are described
// there and not in this list.
const ModelPackVersion SKEL_VERSIONS[] = {
    {MODEL_FILE_SKELETON_DEF, false, false},
};

// A single position. The list is still needed, because ModelPackVersions answers null for a chunk
// id that has none.
const ModelPackVersion PRPS_VERSIONS[] = {
    {MODEL_FILE_PROPERTIES_DEF, false, false},
};

// A single position for a chunk whose contents are opaque bytes.
const ModelPackVersion GAME_VERSIONS[] = {
    {MODEL_FILE_GAME_DEF, false, false},
};

}  // namespace

// Finds the versions of a chunk by its id. The result points into constant tables that live as
// long as the program, so the caller must not free it. count is written on each path and has to be
// a valid pointer. For ROOT the count is 2, and valid versions then are 0 and 1.
const ModelPackVersion* ModelPackVersions(uint32_t chunkId, uint32_t* count) {
    struct Entry {
        uint32_t chunkId;
        const ModelPackVersion* versions;
        uint32_t count;
    };
// Takes the length from the array itself, so a row added to a version list is counted at once. It
// works only with the name of a real array; given a pointer, sizeof would yield the wrong number.
#define ENTRY(id, table) {PackChunkId(id), table, sizeof(table) / sizeof(table[0])}
    // Static, so the list is set up once and not on each call. A chunk type with a new version
    // list also has to be entered here, or its id is not found.
    static const Entry entries[] = {
        ENTRY("MODL", MODL_VERSIONS), ENTRY("ANIM", ANIM_VERSIONS), ENTRY("COLL", COLL_VERSIONS),
        ENTRY("TOOL", TOOL_VERSIONS), ENTRY("ROOT", ROOT_VERSIONS), ENTRY("GR2S", GR2S_VERSIONS),
        ENTRY("SKEL", SKEL_VERSIONS), ENTRY("PRPS", PRPS_VERSIONS), ENTRY("GAME", GAME_VERSIONS),
    };
#undef ENTRY
    // A plain search from the front is enough for nine entries.
    for (const Entry& e : entries)
        if (e.chunkId == chunkId) {
            *count = e.count;
            return e.versions;
        }
    *count = 0;
    // Null together with a count of 0 means that the chunk id has no layouts here, so a caller
    // that only loops over the count does nothing.
    return nullptr;
}

}  // namespace NModel
