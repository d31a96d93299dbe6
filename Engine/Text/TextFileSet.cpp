/*
 * Holds the process's one set of text packfiles and gives them back in two ways: a release under
 * the lock that empties the entries, and a teardown at exit that also destroys the lock. Both walk
 * the entries through one helper, so what the first has emptied the second skips.
 */
#include "Engine/Text/TextFileSet.h"

#include "Services/Packfile/PackFile.h"

#include <cstdlib>

const uint32_t TEXT_FILE_SET_CHUNK_IDS[TEXT_FILE_SET_FILES] = {PackChunkId("txtm"), PackChunkId("txtp"),
                                                                PackChunkId("vari"), PackChunkId("txtv")};

namespace {

TextFileSet s_set;

struct CTextFileSetStartup {
    CTextFileSetStartup() {
        CriticalSectionInit(&s_set.section);
        for (uint32_t i = 0; i < TEXT_FILE_SET_FILES; ++i) {
            s_set.data[i] = nullptr;
            s_set.packFile[i] = nullptr;
        }
        atexit(TextFileSetDestroy);
    }
} s_startup;

}  // namespace

TextFileSet* TextFileSetGet() {
    return &s_set;
}

namespace {

// Unlocks and releases each packfile that is set; clear empties its entry.
void ReleasePacks(bool clear) {
    for (uint32_t i = 0; i < TEXT_FILE_SET_FILES; ++i) {
        NPackFile::CPackFile* packFile = s_set.packFile[i];
        if (!packFile)
            continue;
        // The unlock comes before Release, because the packfile may not be touched once this
        // reference is given up.
        packFile->UnlockChunk(TEXT_FILE_SET_CHUNK_IDS[i]);
        packFile->Release();
        if (clear) {
            s_set.packFile[i] = nullptr;
            s_set.data[i] = nullptr;
        }
    }
}

}  // namespace

void TextFileSetRelease() {
    CCritSectLock lock(&s_set.section);
    ReleasePacks(true);
}

void TextFileSetDestroy() {
    ReleasePacks(false);
    CriticalSectionDestroy(&s_set.section);
}
