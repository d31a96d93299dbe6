#pragma once
// The text service's file set: the four text packfiles and the data of the
// chunk each holds locked, kept for the process and let go at exit.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Sync.h"

namespace NPackFile {
class CPackFile;
}

// The chunk ids, in the order of the set's entries.
constexpr uint32_t TEXT_FILE_SET_FILES = 4;
extern const uint32_t TEXT_FILE_SET_CHUNK_IDS[TEXT_FILE_SET_FILES];

struct TextFileSet {
    CriticalSection section;
    // Locked chunk data of 'txtm', 'txtp', 'vari' (of a 'txtV' packfile), 'txtv'.
    void* data[TEXT_FILE_SET_FILES];
    NPackFile::CPackFile* packFile[TEXT_FILE_SET_FILES];
};

// The process's set; its lock is ready and the entries null from start-up,
// and its teardown runs at process exit.
TextFileSet* TextFileSetGet();

// For each packfile that is set, in order: unlocks its chunk and releases it;
// then destroys the lock. Takes no lock and leaves the pointers as they are.
void TextFileSetDestroy();
// Under the lock: unlocks and releases every packfile that is set and clears
// its entry. Runs with the platform's shutdown, while memory is still up, so
// that the exit-time teardown finds nothing left to free.
void TextFileSetRelease();
