#pragma once
// The type-directed chunk writer: turns a record in memory, described by a
// declaration, into the bytes of one chunk (the record, everything it points
// to, the string pools, the pointer table and, unless stripped, the type
// information and footer). Given a different destination declaration it
// writes the source in that layout, matching members by name and kind.
//
// Each object is written once, by address. An array is written whole, and a
// pointer to one of its elements (of the array's own element type) points
// into it, also when that element was reached first and written on its own.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Packfile/PackTypes.h"

struct TempHeap;

namespace NPackFile {

// File-reference callbacks. The transform writes the path's new text into
// dst (dstChars characters); the resolver maps a path to a file id (1 for
// unknown).
using PackPathTransformFn = void (*)(const wchar* path, wchar* dst, uint32_t dstChars);
using PackPathResolveFn = uint32_t (*)(const wchar* path);

struct PackWriteOptions {
    uint32_t target = PACKFILE_TARGET_DEFAULT;  // 4 and 5 write big-endian
    bool stripped = false;                      // no type information, no footer
    PackPathTransformFn transform = nullptr;
    PackPathResolveFn resolve = nullptr;
    const wchar* basePath = nullptr;  // relative file references are joined to it
};

// Writes the chunk data into out (emptied first) and its pointer-table
// offset (0 for none). False, with out emptied, when a declared type's
// byte-order routine refused its value or a resolved file reference has no
// file-id path.
bool PackWriteRoot(TFArray<uint8_t>* out, const PackTypeDef* sourceType, const void* source,
                   const PackTypeDef* destType, const PackWriteOptions& options, uint32_t* pointerTableOffset);

// Rebuilds a declaration from type information in the file form, starting at
// entries and never reading at or beyond end; arrays and names come from the
// heap. Null when the information is damaged.
const PackTypeDef* PackReadTypeDefs(const uint8_t* entries, const uint8_t* end, const uint8_t* begin,
                                    TempHeap* heap);

}  // namespace NPackFile
