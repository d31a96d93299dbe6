/*
 * Gives graphics objects their per-kind ids and keeps one bit per id for those marked as live on
 * the device side. An object registers through AssignId, from its constructor or later, and leaves
 * through ReleaseId, which the destructor runs if an id is still held. ReleaseId queues the
 * release command of a marked id before the number goes back to its manager. All of this works on
 * one shared IdTables.
 */
#include "Engine/Gr/GrId.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDevCommand.h"
#include "Engine/Gr/GrDevice.h"
#include "Services/IdMgr/IdMgr.h"

namespace {

constexpr uint32_t ID_LIVE_GROW_STEP = 64;

struct IdTables {
    TIdMgr<CIGrIdObject> managers[DDI_IDS];
    TFArray<uint32_t> live[DDI_IDS];
    // Set by the first mark of a kind; neither clearing a mark nor GrIdFreeTables resets it.
    bool everLive[DDI_IDS] = {};

    IdTables() {
        for (TFArray<uint32_t>& table : live)
            table.SetGrowStep(ID_LIVE_GROW_STEP);
    }
};

IdTables* s_tables;

IdTables& Tables() {
    // Built on first use, so an object made before the startup entry runs still finds the tables.
    if (!s_tables)
        s_tables = MEM_NEW(MEM_ARENA_DEFAULT, 33, IdTables)();
    return *s_tables;
}

// The word of the kind's live table that holds the id's bit, grown to hold it.
uint32_t& LiveWord(uint32_t kind, uint32_t id) {
    TFArray<uint32_t>& table = Tables().live[kind];
    const uint32_t word = id / 32;
    // Growth zeroes the new words so that unmarked ids read as not live: id 70 needs word 2, so a
    // table of one word gains words 1 and 2.
    if (word >= table.Count()) {
        const uint32_t old = table.Count();
        table.SetCount(word + 1);
        for (uint32_t i = old; i <= word; ++i)
            table[i] = 0;
    }
    // The reference holds only until the table next grows.
    return table[word];
}

void IdTablesExit() {
    if (s_tables) {
        MemDelete(s_tables);
        s_tables = nullptr;
    }
}

StartupExitFn IdTablesStartup() {
    Tables();
    return IdTablesExit;
}
STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.GrIdTables", IdTablesStartup);

}  // namespace

CIGrIdObject::CIGrIdObject(uint32_t kind) {
    if (kind < DDI_IDS)
        AssignId(kind);
}

CIGrIdObject::~CIGrIdObject() {
    ASSERTMSG((m_id != DDI_INVALID_ID) == (m_type < DDI_IDS), "(m_id != DDI_INVALID_ID) == (m_type < DDI_IDS)");
    if (m_id != DDI_INVALID_ID)
        ReleaseId();
}

void CIGrIdObject::AssignId(uint32_t kind) {
    // A second assignment would overwrite m_id and leave the first id registered in its manager.
    ASSERTMSG(m_id == DDI_INVALID_ID, "m_id == DDI_INVALID_ID");
    ASSERTMSG(m_type == DDI_IDS, "m_type == DDI_IDS");
    ASSERTMSG(kind < DDI_IDS, "type < DDI_IDS");
    m_id = Tables().managers[kind].Add(this);
    m_type = kind;
}

void CIGrIdObject::ReleaseId() {
    ASSERTMSG(m_id != DDI_INVALID_ID, "m_id != DDI_INVALID_ID");
    ASSERTMSG(m_type < DDI_IDS, "m_type < DDI_IDS");
    GrIdRelease(m_type, m_id);
    Tables().managers[m_type].Free(m_id);
    // Reset last, since the calls above need the old pair, and reset together, as the destructor
    // asserts.
    m_id = DDI_INVALID_ID;
    m_type = DDI_IDS;
}

CIGrIdObject* GrIdLookup(uint32_t kind, uint32_t id) {
    ASSERTMSG(kind < DDI_IDS, "type < DDI_IDS");
    CIGrIdObject* object = Tables().managers[kind].Get(id);
    GrIdCheck(object, kind);
    return object;
}

CIGrIdObject* GrIdFind(uint32_t kind, uint32_t id) {
    if (kind >= DDI_IDS)
        return nullptr;
    CIGrIdObject* object = Tables().managers[kind].Find(id);
    return object && object->m_type == kind ? object : nullptr;
}

void GrIdCheck(const CIGrIdObject* object, uint32_t kind) {
    if (!object) {
        LogPrintf(LOG_ERROR, "Dereferenced id object of type %u is null.\n", kind);
        AssertFail("ptr", __FILE__, __LINE__);
        return;
    }
    if (object->m_type != kind) {
        LogPrintf(LOG_ERROR, "Unexpected type on id object.  Expected %u, got %u.\n", kind, object->m_type);
        AssertFail("ptr->m_type == type", __FILE__, __LINE__);
    }
}

void GrIdMarkLive(uint32_t kind, uint32_t id) {
    ASSERTMSG(kind < DDI_IDS, "type < DDI_IDS");
    LiveWord(kind, id) |= 1u << (id % 32);
    Tables().everLive[kind] = true;
}

void GrIdClearLive(uint32_t kind, uint32_t id) {
    ASSERTMSG(kind < DDI_IDS, "type < DDI_IDS");
    LiveWord(kind, id) &= ~(1u << (id % 32));
}

bool GrIdIsLive(uint32_t kind, uint32_t id) {
    ASSERTMSG(kind < DDI_IDS, "type < DDI_IDS");
    const TFArray<uint32_t>& table = Tables().live[kind];
    // The bound test comes first: an id past the table is not live, and asking does not grow it.
    return id / 32 < table.Count() && (table[id / 32] & (1u << (id % 32)));
}

void GrIdRelease(uint32_t kind, uint32_t id) {
    ASSERTMSG(kind < DDI_IDS, "type < DDI_IDS");
    if (!Tables().everLive[kind] || !GrIdIsLive(kind, id))
        return;
    // Cleared as the command is queued, so releasing the same id again queues nothing until it is
    // marked anew.
    GrIdClearLive(kind, id);
    GrCmdReleaseId* cmd = static_cast<GrCmdReleaseId*>(GrQueueAlloc(GR_QUEUE_RELEASE, sizeof(GrCmdReleaseId)));
    cmd->type = GR_CMD_RELEASE_ID;
    cmd->kind = kind;
    cmd->id = id;
    GrQueueCommit(GR_QUEUE_RELEASE);
}

uint32_t GrIdMarkUsed(uint32_t count, const uint32_t* ids, uint64_t mask, float depth) {
    (void)ids;
    (void)mask;
    // Written as a negation because NaN fails the comparison; testing depth < 0 would let it
    // through.
    if (!(depth >= 0.0f)) {
        LogPrintf(LOG_ERROR, "Invalid model depth %f", static_cast<double>(depth));
        AssertFail("depth >= 0", __FILE__, __LINE__);
        return 0;
    }
    return count;
}

void GrIdFreeTables() {
    if (!s_tables)
        return;
    // Only the live marks go; the managers stay, so objects keep their ids and can still release
    // them.
    for (TFArray<uint32_t>& table : s_tables->live) {
        table.Free();
        table.SetGrowStep(ID_LIVE_GROW_STEP);
    }
}
