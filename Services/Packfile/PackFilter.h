#pragma once
// Chunk filter rows: how a module brings the chunks it reads up to their
// newest versions. A row names a chunk and lists every version that ever
// existed, version 0 first and the newest last; after the packfile has
// converted a chunk into a version's layout it calls that version's filter,
// which fixes up the new data in place.
//
// Also the in-memory form of a chunk's array members.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackTypes.h"

struct TempHeap;

// (context, the root in the previous version's layout, the root in the new
// layout, a temporary heap for new objects). The result is not used.
using PackFilterFunc = void (*)(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);

struct PackFilterVersion {
    const PackTypeDef* rootType;  // the declaration of this version's root record
    PackFilterFunc filterFunc;    // null for none; always null in version 0
    uint32_t skip;
};

struct PackFilterRow {
    uint32_t chunkId;  // four characters read as one little-endian word
    uint32_t versionCount;
    const PackFilterVersion* versions;
};

// A chunk id from its four characters ("comp" -> 'c' in the low byte).
constexpr uint32_t PackChunkId(const char (&id)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(id[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(id[3])) << 24);
}

// An array member of a locked chunk: the element count, then the address of
// the elements, with no padding (chunk records are unpadded throughout).
template <typename T>
struct __attribute__((packed)) PackArray {
    uint32_t count;
    T* data;
};
