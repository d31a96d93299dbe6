/*
 * Declares a dynaset whose contents live in a separate data record, together with the free
 * functions that create, fill and read it. An array is open for writing between its lock and its
 * unlock, and the flags in the record track that state for vertices and indices apart. The class
 * itself answers the format, count and output queries of the base class from the same record.
 */
#pragma once
// Application dynasets: dynasets whose vertices and 16-bit indices the
// application fills through lock and unlock.

#include "Engine/Gr/GrDyn.h"

// Separate bits of GrAppDynasetData::flags, so one lock can be held without the other.
constexpr uint8_t APP_DYNASET_FLAG_INDICES_LOCKED = 1;
constexpr uint8_t APP_DYNASET_FLAG_VERTICES_LOCKED = 2;
constexpr uint32_t GR_APP_DYNASET_CATEGORY = 40;

// The counts are the exact sizes of the arrays, with no spare capacity; a count of 0 goes with a
// null array.
struct GrAppDynasetData {
    uint16_t* indices;
    uint8_t* vertices;
    // Gives the stride of the vertex array, so changing it while vertices are held would misread
    // them.
    uint32_t fvf;
    uint32_t indexCount;
    uint32_t vertexCount;
    // Unique among living application dynasets; reused after destruction.
    uint16_t id;
    uint8_t alignment;  // log2 of the vertex alignment
    uint8_t flags;
};

class CIGrAppDynaset final : public CIGrDynaset {
public:
    // The alignment is the exponent here, not bytes as in GrAppDynasetCreateEx.
    CIGrAppDynaset(uint32_t fvf, uint32_t transformIndex, uint8_t alignment);
    CIGrAppDynaset(uint32_t fvf, uint32_t groupCount, const uint32_t* transformCounts, uint32_t indexCount,
                   const uint32_t* transformIndices);
    ~CIGrAppDynaset() override;

    uint32_t GetVertexFormat() const override { return m_data->fvf; }
    uint32_t NeedsConversion(uint32_t requestedFvf) const override;
    void Output(uint32_t vertexCount, void* vertices, uint32_t destFvf, uint32_t indexCount, uint16_t* indices,
                const GrDynasetConvertArgs& args, uint32_t* converted) override;
    uint32_t GetIndexCount() const override { return m_data->indexCount; }
    uint32_t GetVertexCount() const override { return m_data->vertexCount; }

    GrAppDynasetData* m_data;
};

// The create functions return the dynaset with one reference held for the caller.
CIGrAppDynaset* GrAppDynasetCreate(uint32_t fvf, uint32_t transformIndex);
// alignment in bytes; its highest set bit is used.
CIGrAppDynaset* GrAppDynasetCreateEx(uint32_t fvf, uint32_t transformIndex, uint32_t alignment);
CIGrAppDynaset* GrAppDynasetCreateGroups(uint32_t fvf, uint32_t groupCount, const uint32_t* transformCounts,
                                         uint32_t indexCount, const uint32_t* transformIndices, uint32_t category);
uint16_t* GrAppDynasetLockIndices(CIGrAppDynaset* dynaset, uint32_t count);
void* GrAppDynasetLockVertices(CIGrAppDynaset* dynaset, uint32_t count);
void GrAppDynasetUnlockIndices(CIGrAppDynaset* dynaset);
void GrAppDynasetUnlockVertices(CIGrAppDynaset* dynaset, const Vec3& min, const Vec3& max);
void GrAppDynasetSetIndices(CIGrAppDynaset* dynaset, uint32_t count, const uint16_t* indices);
void GrAppDynasetSetVertices(CIGrAppDynaset* dynaset, uint32_t count, const Vec3& min, const Vec3& max,
                             const void* vertices);
// The data record of a dynaset that must be an application dynaset.
GrAppDynasetData* GrAppDynasetGetData(CIGrDynaset* dynaset);
