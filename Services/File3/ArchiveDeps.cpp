// The archive's check of a program's dependency table: which of the files the
// table lists the archive holds under their file and base ids.

#include "Core/Platform/Common/Log.h"
#include "Services/File3/ArchiveFileInternal.h"
#include "Services/File3/FileArchive.h"

namespace File {

namespace {

ArchiveDepsReader s_depsReader = nullptr;

}  // namespace

int CArchive::CheckDependencies(const void* table, uint32_t bytes, uint32_t* result, int apply,
                                const wchar* programName) {
    *result = FILE_DEPS_UNREADABLE;
    const wchar* program = programName ? programName : u"";
    const ArchiveDepsReader reader = FileGetDepsReader();
    if (!reader) {
        LogPrintf(LOG_ERROR, u"Archive: no reader for the dependency table of %s", program);
        return 0;
    }
    TFArray<ArchiveDepEntry> entries;
    if (!table || !bytes || reader(table, bytes, &entries) != 0) {
        LogPrintf(LOG_ERROR, u"Archive: the dependency table of %s cannot be read", program);
        return 0;
    }
    const bool link = apply && (m_openFlags & FILE_OPEN_WRITE);
    CArchiveLockScope lock;
    uint32_t missing = 0;
    uint32_t linked = 0;
    for (const ArchiveDepEntry& entry : entries) {
        if (entry.fileId == FILE_ID_UNUSED || entry.baseId == FILE_ID_UNUSED)
            continue;  // names no stored file
        if (!Archive3::ArchiveFindStream(m_engine, entry.fileId, 0, nullptr)) {
            ++missing;
            continue;
        }
        if (entry.baseId == entry.fileId)
            continue;
        const uint32_t content = Archive3::ArchiveGetFirstEntry(m_engine, entry.fileId);
        const uint32_t named = Archive3::ArchiveGetFirstEntry(m_engine, entry.baseId);
        if (named == content)
            continue;
        // A base id that names another version is the writer's to replace.
        if (link && !named && Archive3::ArchiveAddAlias(m_engine, entry.baseId, entry.fileId)) {
            m_modified = 1;
            ++linked;
            continue;
        }
        ++missing;
    }
    LogPrintf(LOG_DEBUG, u"Archive: %s lists %u files, %u not held, %u base ids linked", program,
              static_cast<unsigned>(entries.Count()), static_cast<unsigned>(missing), static_cast<unsigned>(linked));
    *result = missing;
    return 1;
}

void CArchive::EndDependencyCheck() {
    // A check changes nothing and keeps nothing.
}

void CArchive::EndDependencyApply() {
    CArchiveLockScope lock;
    if (!(m_openFlags & FILE_OPEN_WRITE))
        return;
    // Turning auto-commit on writes what is pending; the caller's setting is
    // kept.
    Archive3::ArchiveSetAutoCommit(m_engine, 1);
    if (!m_autoCommit)
        Archive3::ArchiveSetAutoCommit(m_engine, 0);
}

}  // namespace File

void FileSetDepsReader(ArchiveDepsReader reader) {
    __atomic_store_n(&File::s_depsReader, reader, __ATOMIC_RELEASE);
}

ArchiveDepsReader FileGetDepsReader() {
    return __atomic_load_n(&File::s_depsReader, __ATOMIC_ACQUIRE);
}
