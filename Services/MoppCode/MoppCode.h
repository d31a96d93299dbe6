#pragma once
// The MOPP code block of a collision mesh: the physics kit's precomputed
// bounding-volume code, carried as an opaque byte block in packfile chunks.
//
// Layout, in the packfile's byte order: the 20-byte header (three float
// offsets, a word carried unchanged, the signed byte-code size), the byte
// code, one trailing byte. The block is 20 + byteCodeSize + 1 bytes long.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackTypes.h"

struct MoppHeader {
    float offset[3];       // each strictly between -1e9 and 1e9
    uint32_t info;         // not interpreted here
    int32_t byteCodeSize;  // below 10000000
};
static_assert(sizeof(MoppHeader) == 20);

constexpr int32_t MOPP_MAX_BYTE_CODE_SIZE = 10000000;
constexpr float MOPP_MAX_OFFSET = 1e9f;

// The byte-order routine of "PackMoppType". For targets 4 and 5 checks the
// header (read in host order) against the block's length and reverses its
// five words; the byte code and trailing byte stay. A block that fails a
// check is left as it is, logged as an Error line, and gives 0. Other
// targets and empty members give 1 untouched.
uint32_t MoppCodeSwapBytes(uint32_t moppCodeBytes, void* moppData, uint32_t target, const void* record = nullptr);

// "PackMoppType": one byte array member "moppData".
extern const PackTypeDef MOPP_CODE_PACK_TYPE[];
