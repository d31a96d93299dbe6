#pragma once
// The content file loader: turns a list of content files (binary or text XML)
// into a filled pool. Each child element of a file's root is one definition,
// read field by field as its type record says; references between
// definitions are resolved after every file of the set is read, in the pool
// being built and then in the common pool.

#include "Core/Basics/Types.h"
#include "Game/Content/ContentPool.h"

namespace Content {

constexpr uint32_t CONTENT_POOL_COMMON = 0;
constexpr uint32_t CONTENT_POOL_MAP = 1;

// One listed content file: its full manifest name and its bytes (already
// deciphered). A file without bytes has no pack entry and is skipped.
struct ContentFile {
    const wchar* name;
    uint32_t bytes;
    const void* data;
};

// The file-name table of the packs, which file fields index.
struct ContentFileNames {
    uint32_t count;
    const wchar* const* names;
};

}  // namespace Content

// A new pool (MemDelete it) built from the files; files that do not parse are
// logged and the rest of the set still loads.
Content::CPool* ContentLoadFiles(uint32_t kind, const Content::CPool* common, uint32_t fileCount,
                                 const Content::ContentFile* files, const Content::ContentFileNames& fileNames);

// Reads a duration text ("infinite", "[[h:]m:]s[.ms]") into milliseconds.
bool ContentParseDuration(const wchar* text, uint64_t* ms);
// Reads "h:mm[:ss]" into hour, minute and second.
bool ContentParseTimeOfDay(const wchar* text, uint32_t* hour, uint32_t* minute, uint32_t* second);
