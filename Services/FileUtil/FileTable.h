#pragma once
// The file-name database of the build environment, and the name table.
//
// The database (a packfile of type "FNTB", "FileDb102_data.dat" in the
// configured share directory) names, for archive file ids, the loose source
// files they were built from; while it is loaded, FileTableResolvePath turns
// a file-id path into the local source file's name when that file exists.
//
// CFileTable keeps one stable copy of each distinct file name (letters
// compared without regard to case).

#include "Core/Basics/Types.h"

constexpr uint32_t FILE_TABLE_FILE_TYPE = 'F' | ('N' << 8) | ('T' << 16) | (static_cast<uint32_t>('B') << 24);
constexpr uint32_t FILE_TABLE_CHUNK = 'F' | ('N' << 8) | ('T' << 16) | (static_cast<uint32_t>('C') << 24);
constexpr uint32_t FILE_TABLE_NAME_PREFIX_CHARS = 32;  // the build machines' source root in every stored name
constexpr uint32_t FILE_TABLE_PATH_CHARS = 260;

// The directory that holds "FileDb102_data.dat"; empty (the default) loads
// nothing.
void FileTableSetShareDirectory(const wchar* directory);

// Loads the database once; later calls do nothing.
void FileTableLoad();
bool FileTableIsLoaded();
// The local name of a file id, or null.
const wchar* FileTableFind(uint32_t fileId);
// The local source file's name for a file-id path the database knows and
// whose file exists; in every other case the path itself.
const wchar* FileTableResolvePath(const wchar* path);
void FileTableUnload();

class IFileTable {
public:
    virtual ~IFileTable() = default;
    // The table's copy of the name (null for null), valid until Clear.
    virtual const wchar* Intern(const wchar* name) = 0;
    virtual void Clear() = 0;
};

IFileTable* FileTableCreate();
