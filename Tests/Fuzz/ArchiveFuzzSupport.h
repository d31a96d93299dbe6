#pragma once
// An archive for fuzz targets: opened in a new temporary folder and made the
// default; at exit it is closed once idle and the folder removed.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/Thread.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace FuzzArchive {

inline std::string& Folder() {
    static std::string s_folder;
    return s_folder;
}

inline IArchive*& Archive() {
    static IArchive* s_archive = nullptr;
    return s_archive;
}

// Waits (bounded) until the archive has no work left.
inline bool WaitIdle(uint32_t ms = 5000) {
    for (uint32_t i = 0; i < ms && !Archive()->IsIdle(); ++i)
        ThreadSleep(1);
    return Archive()->IsIdle();
}

inline void Close() {
    if (Archive()) {
        WaitIdle(2000);
        Archive()->Release();
        Archive() = nullptr;
    }
    // A closed archive's file goes once its last write has completed.
    for (int attempt = 0; attempt < 500 && rmdir(Folder().c_str()) != 0; ++attempt) {
        if (DIR* dir = opendir(Folder().c_str())) {
            while (const dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.')
                    unlink((Folder() + "/" + entry->d_name).c_str());
            closedir(dir);
        }
        ThreadSleep(10);
    }
}

// Opens Local.dat in a new folder named for the target.
inline IArchive* Open(const char* target) {
    std::string pattern = std::string("/tmp/vl-fuzz-") + target + "-XXXXXX";
    FUZZ_CHECK(mkdtemp(pattern.data()));
    Folder() = pattern;
    const std::string file = Folder() + "/Local.dat";
    const std::u16string path(file.begin(), file.end());
    uint32_t error = 0;
    Archive() = FileArchiveOpen(path.c_str(), 104, FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
    FUZZ_CHECK(Archive());
    FileSetDefaultArchive(Archive());
    atexit(Close);
    return Archive();
}

}  // namespace FuzzArchive
