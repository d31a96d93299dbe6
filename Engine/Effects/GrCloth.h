#pragma once
// Cloth: a triangle mesh hanging from a skinned model. Its vertices are
// particles joined by distance constraints and stepped at a fixed 30 Hz; the
// first locked vertices follow the skeleton, soft locks pull chosen vertices
// towards their skinned places, and the cloth collides with obstacles. It is
// a dynamic geometry set that writes its vertices in world space, with two
// levels of detail. Client thread only.
//
// Data from model files is checked as it arrives: a create, constraint or
// level call that does not describe a usable cloth is refused with an Error
// line and changes nothing.

#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/Img/ImgRegistry.h"

class CGrDebugModel;
class CIGrCloth;
class CIGrModel;
class IGrObstacle;

// Creation flags.
constexpr uint32_t GR_CLOTH_FLAG_DOUBLE_SIDED = 0x01;
constexpr uint32_t GR_CLOTH_FLAG_NORMALS = 0x02;
constexpr uint32_t GR_CLOTH_FLAG_SOFT_LOCKS = 0x04;
constexpr uint32_t GR_CLOTH_FLAG_FRAMES = 0x10;

constexpr uint32_t GR_CLOTH_MAX_TEX_SETS = 4;
// The fixed simulation step, in seconds.
constexpr float GR_CLOTH_STEP = 0.033333335f;

enum EGrClothConstraintType : uint16_t {
    GR_CLOTH_CONSTRAINT_ORDINARY = 0,
    GR_CLOTH_CONSTRAINT_SYMMETRIC = 1,
    GR_CLOTH_CONSTRAINT_WELD = 2,
};

struct GrClothSoftLockIn {
    uint16_t vertex;
    float weight;  // 0 to 1
};

struct GrClothBoneWeight {
    uint32_t bone;  // a group of the cloth's transform list
    float weight;
};

struct GrClothVertGroupIn {
    uint32_t count;
    const GrClothBoneWeight* weights;
};

// A constraint as the model file stores it: four 16-bit words.
struct GrClothConstraintIn {
    uint16_t distance;  // half float: the rest length
    uint16_t relationship;
    uint16_t vertIndexA;
    uint16_t vertIndexB;
};

struct GrClothParams {
    int32_t rigidness = 1;
    float drag = 0.0f;
    float gravity = 0.0f;
    float weight = 1.0f;
    float compressibility = 0.0f;
    float stretchiness = 0.0f;
    float slack = 0.0f;
    float translateWeight = 1.0f;
    float wind = 0.5f;
};

// vertices: per vertex 3 floats of position and numTexSets pairs of texture
// coordinates. lockedNormals/Tangents/Bitangents: one packed normal per
// locked vertex, each may be null. vertGroups: one per locked vertex, then
// one per soft lock. transforms: the bone of each vertex group of the mesh.
// Null (logged) when the data do not fit together.
CIGrCloth* GrClothCreate(uint32_t numTexSets, uint32_t vertexCount, const float* vertices, uint32_t indexCount,
                         const uint16_t* indices, uint32_t numLockedVerts, const uint32_t* lockedNormals,
                         const uint32_t* lockedTangents, const uint32_t* lockedBitangents, uint32_t softLockCount,
                         const GrClothSoftLockIn* softLocks, uint32_t vertGroupCount,
                         const GrClothVertGroupIn* vertGroups, uint32_t transformCount, const uint32_t* transforms,
                         uint32_t flags);
void GrClothAddRef(CIGrCloth* cloth);
void GrClothRelease(CIGrCloth* cloth);
CIGrDynaset* GrClothGetDynaset(CIGrCloth* cloth);

// Out-of-range values are clamped.
void GrClothSetParams(CIGrCloth* cloth, const GrClothParams& params);
// Replaces a level's constraints; welds must come last and every index must
// name a vertex of the level. False (logged, nothing changed) otherwise.
bool GrClothSetConstraints(CIGrCloth* cloth, uint32_t level, uint32_t count, const GrClothConstraintIn* records);
// Builds the coarse level from the first vertexCount vertices; each further
// fine vertex is rebuilt from three coarse ones (weights, triples) when the
// cloth returns to the fine level.
bool GrClothAddLod(CIGrCloth* cloth, uint32_t vertexCount, uint32_t indexCount, const uint16_t* indices,
                   const float (*weights)[3], const uint16_t (*triples)[3]);
void GrClothAddObstacle(CIGrCloth* cloth, IGrObstacle* obstacle);
// model: the skinned model the cloth hangs from (null: no skinning, the
// locked vertices keep their rest places); windForce and transform (three
// rows of a 3 x 4 matrix) may not be null.
void GrClothUpdate(CIGrCloth* cloth, CIGrModel* model, float dt, uint32_t meshIndex, const Vec3& windForce,
                   const Mat34& transform);
void GrClothSetLod(CIGrCloth* cloth, uint32_t level);
// A word the cloth's owner keeps on it; the simulation does not read it.
void GrClothSetState(CIGrCloth* cloth, uint32_t value);
uint32_t GrClothGetState(const CIGrCloth* cloth);
void GrClothSetEnabled(uint32_t enabled);
// Draws the current level's constraints at their rest lengths, welds, the
// vertices' normals (and tangent frames) and the obstacles into a debug
// model.
void GrClothDebugDraw(CIGrCloth* cloth, CGrDebugModel* drawer);
uint32_t GrClothIsEnabled();

// For tests and tools: the current level's particle positions.
uint32_t GrClothGetLevel(const CIGrCloth* cloth);
uint32_t GrClothGetPositions(const CIGrCloth* cloth, const Vec3** current, const Vec3** previous);
float GrClothGetRestLength(const CIGrCloth* cloth, uint32_t level, uint32_t constraint);

// A converter that interleaves a cloth's output arrays into its vertex
// format: position, normal (negated on the back side), tangent and
// bitangent with frames, then the texture-coordinate pairs. One for each
// texture-set count (0 to 4), side and tangent frame, found in the image
// registry's cloth table.
class CClothOutputInterface : public CClothOutput {
public:
    using CClothOutput::CClothOutput;
    virtual void Convert(void* destination, const Vec3* positions, const Vec3* normals, const Vec3* tangents,
                         const Vec3* bitangents, const float* texCoords, uint32_t count) const = 0;
};
// Null for a key without a converter.
const CClothOutputInterface* GrClothOutputFind(uint32_t numTexSets, uint32_t backSide, uint32_t frames);
