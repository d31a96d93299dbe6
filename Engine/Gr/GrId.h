#pragma once
// Id objects: graphics objects that the device side names by a kind and a
// small id instead of a pointer. Ids are dense per kind and reused
// last-freed-first; the live-id tables record which ids have a device-side
// object, so that releasing such an id queues a release command (41) ahead
// of anything that could reuse the id.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"

constexpr uint32_t DDI_IDS = 12;
constexpr uint32_t DDI_INVALID_ID = 0xFFFFFFFFu;

enum EDdiId : uint32_t {
    DDI_ID_COLLAGE = 0,
    DDI_ID_DEVICE = 1,
    DDI_ID_DYNASET = 2,
    DDI_ID_FRUSTUM = 3,
    DDI_ID_GEOSET = 4,
    DDI_ID_5 = 5,
    DDI_ID_BUFFER = 6,
    DDI_ID_MODEL = 7,
    DDI_ID_PERF_GRAPH = 8,
    DDI_ID_SHADER = 9,
    DDI_ID_SHADER_DATA = 10,
    DDI_ID_TEXTURE = 11,
};

class CIGrIdObject : public CRefObject {
public:
    // With a kind below DDI_IDS the object takes its id at once; with
    // DDI_IDS it has none until AssignId.
    explicit CIGrIdObject(uint32_t kind);
    ~CIGrIdObject() override;

    // Deferred assignment.
    void AssignId(uint32_t kind);
    // Tells the device side (GrIdRelease) and frees the id.
    void ReleaseId();

    uint32_t GetId() const { return m_id; }
    uint32_t GetIdKind() const { return m_type; }

    uint32_t m_id = DDI_INVALID_ID;
    uint32_t m_type = DDI_IDS;
};

// The object of a live id; a free id logs "Dereferenced id object of type
// %u is null." and stops, an object of another kind logs "Unexpected type on
// id object.  Expected %u, got %u." and stops.
CIGrIdObject* GrIdLookup(uint32_t kind, uint32_t id);
// The object of a live id of the kind, or null, without the checks.
CIGrIdObject* GrIdFind(uint32_t kind, uint32_t id);
// The kind check of every entry point that takes an id object.
void GrIdCheck(const CIGrIdObject* object, uint32_t kind);

void GrIdMarkLive(uint32_t kind, uint32_t id);
void GrIdClearLive(uint32_t kind, uint32_t id);
bool GrIdIsLive(uint32_t kind, uint32_t id);
// Clears a live id and queues command 41 for it in queue 0 of the active
// device; an id that was never marked live queues nothing.
void GrIdRelease(uint32_t kind, uint32_t id);
// Checks the depth of the model being drawn ("depth >= 0"; NaN fails);
// returns the number of ids, 0 for an empty list.
uint32_t GrIdMarkUsed(uint32_t count, const uint32_t* ids, uint64_t mask, float depth);
// Frees the live tables' storage (the device's destruction).
void GrIdFreeTables();
