/*
 * Keeps one reference-counted file table behind a single lock, so interning cannot overlap with
 * its creation or deletion.
 */
#include "Engine/Map/FileTable.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/FileUtil/FileTable.h"

namespace {

// Guards the table, its count and every table operation.
CCritSect& TableLock() {
    // Built on first use, so the lock is ready even for a caller that runs during static
    // initialisation.
    static CCritSect s_lock;
    return s_lock;
}

IFileTable* s_fileTable;
uint32_t s_fileTableRefCount;

}  // namespace

const wchar* FileTableIntern(const wchar* fileName) {
    if (!fileName)
        return nullptr;
    CCritSectLock lock(TableLock());
    ASSERTMSG(s_fileTable, "s_fileTable");
    return s_fileTable->Intern(fileName);
}

void MapFileTableAcquire() {
    CCritSectLock lock(TableLock());
    if (!s_fileTable)
        s_fileTable = FileTableCreate();
    ++s_fileTableRefCount;
}

void MapFileTableRelease() {
    CCritSectLock lock(TableLock());
    ASSERTMSG(s_fileTable, "s_fileTable");
    ASSERTMSG(s_fileTableRefCount > 0, "s_fileTableRefCount > 0");
    if (--s_fileTableRefCount)
        return;
    delete s_fileTable;
    // Lets the next acquire create a fresh, empty table.
    s_fileTable = nullptr;
}

bool MapFileTableExists() {
    CCritSectLock lock(TableLock());
    return s_fileTable != nullptr;
}
