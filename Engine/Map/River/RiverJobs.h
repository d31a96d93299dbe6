#pragma once
// The heavy part of building a reach, its vertices and indices, as jobs on
// the job manager's workers. All river jobs share one group; the client
// thread queues them and learns once per frame whether every one has
// finished. A job touches only its record, the buffers the record points
// at and the reach's depth field, so the jobs take no lock.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Map/River/RiverDepth.h"

#include <vector>

struct JmJob;

namespace NMap {

// The vertex formats a reach can be built in: position, normal, colour,
// side and direction tangents and float texture coordinate sets.
constexpr uint32_t RIVER_FVF_SUPPORTED = 0x1 | 0x8 | 0x10 | 0x20 | 0x40 | 0xFF00;
constexpr uint32_t RIVER_MAX_TEXTURE_SETS = 8;
// Reach vertices are addressed by 16-bit indices.
constexpr uint32_t RIVER_MAX_VERTICES = 65536;

// Everything the vertex job needs of its reach, copied on the client thread.
struct RiverVertexJob {
    bool hasNext = false;
    bool hasPrev = false;
    uint32_t nextAcross = 0;
    float nextHalfWidth = 0;
    Vec3 nextDirection{};
    Vec3 nextSide{};
    float prevCurveLength = 0;
    float width = 0, curveLength = 0, curvePercent = 0;
    uint32_t across = 1, along = 1, curve = 1;
    uint32_t fvf = 0, stride = 0;
    uint32_t texSets = 0;
    float tiling[RIVER_MAX_TEXTURE_SETS] = {};
    float start[RIVER_MAX_TEXTURE_SETS] = {};
    float acrossScale = 1, acrossOffset = 0;
    // The reach's points (C only with a next reach), the straight section
    // S to E, the curve's end F and the bend around pivot.
    Vec3 a{}, b{}, c{}, s{}, e{}, f{};
    Vec3 pivot{}, axis{}, radius{};
    float angle = 0;
    // The bend's lines do not meet: the curve runs straight from E to F.
    bool straightCurve = false;
    Vec3 up{}, side{}, direction{};
    // Vertices are written relative to this point (the model's origin).
    Vec3 origin{};
    // The buffer and its capacity in vertices; the count written.
    uint8_t* vertices = nullptr;
    uint32_t capacity = 0;
    uint32_t written = 0;
    bool overflow = false;
    // With a colour, the field the depth alpha comes from (filled before
    // the job is queued).
    const CRiverDepthField* depth = nullptr;
};

struct RiverIndexJob {
    uint32_t lod = 0;
    uint32_t across = 1, along = 1, curve = 1;
    bool hasNext = false;
    uint32_t nextAcross = 0;
    float width = 0, nextWidth = 0;
    uint16_t* indices = nullptr;
    uint32_t capacity = 0;
    uint32_t written = 0;
    bool overflow = false;
    // For the validation: the vertices (positions first, relative to the
    // origin) and the reach's stored bounds.
    const uint8_t* vertices = nullptr;
    // The vertex job's count, read when the index job runs.
    const uint32_t* vertexCount = nullptr;
    uint32_t stride = 0;
    Vec3 origin{};
    RiverBounds bounds{};
    uint64_t guid = 0;
    uint32_t reachIndex = 0;
    uint32_t failures = 0;
};

// Vertex and index counts a reach reserves (with or without a next reach).
uint32_t RiverVertexCapacity(uint32_t across, uint32_t along, uint32_t curve, bool hasNext, uint32_t nextAcross);
uint32_t RiverIndexCapacity(uint32_t across, uint32_t along, uint32_t curve, bool hasNext, uint32_t nextAcross);
// The vertex size of a supported format, 0 for one the reach cannot write.
uint32_t RiverVertexStride(uint32_t fvf);

// Places S, E, F and the bend from the points, directions and curve lengths
// already in the record.
void RiverPlaceCurve(RiverVertexJob* job);
// The centre of curve row k of the record's curve (world position).
Vec3 RiverCurveCentre(const RiverVertexJob& job, float s);

// The work of the jobs, callable on any thread.
void RiverWriteVertices(RiverVertexJob* job);
void RiverWriteIndices(RiverIndexJob* job);
// Joins row P (nP vertices from first, step p) to row Q (the nQ vertices
// after it, step q) with triangles; L is the row length. Returns the
// indices written (at most capacity).
uint32_t RiverStitchRows(uint32_t nP, uint32_t p, uint32_t nQ, uint32_t q, float length, uint32_t first,
                         uint16_t* out, uint32_t capacity, bool* overflow);

// The process-wide river jobs.
using RiverJobFn = void (*)(void* record);
// Queues fn(record) in the river group; the pending count covers it until
// it returns. The handle is the caller's to free with RiverJobsFree once
// the frame step has reported every job done.
JmJob* RiverJobsQueue(RiverJobFn fn, void* record);
void RiverJobsFree(JmJob* job);
// Once per frame: true when every river job has finished (false without
// any group yet). With jobs pending and new ones queued this frame, closes
// the stage so later jobs run after them.
bool RiverJobsFrame();
// Waits for every job and frees the group.
void RiverJobsShutdown();
// For tests: the stages added and the markers alive.
uint32_t RiverJobsStageCount();
uint32_t RiverJobsMarkerCount();
int32_t RiverJobsPending();

}  // namespace NMap
