#pragma once
// Work on a chunk's data through its pointer table: changing the width of
// its pointer slots, turning offsets into addresses, and checking the data
// against a declaration before anything reads it.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Packfile/PackTypes.h"

#include <string>

namespace NPackFile {

// Chunk strings follow their records unpadded, so a string may start at an
// odd address: these read it byte-wise, never through a wchar pointer.
// A copy of the 16-bit string at text; empty for null.
std::u16string PackReadString(const void* text);
// The string at text copied into out (chars units with the terminator, cut
// to fit; empty for null); returns the units copied before the terminator.
uint32_t PackCopyString(const void* text, wchar* out, uint32_t chars);

// Rebuilds the data with every pointer slot listed in the table at
// tableOffset changed from fromBytes to toBytes wide (4 or 8): the bytes
// between slots move, the table's entries and the self-relative offsets
// follow, null stays 0, and a footer's offsets are kept pointing at the same
// things. False, with a reason in error, when the table, an entry or a
// target does not fit the data.
bool PackReslot(const uint8_t* data, uint32_t bytes, uint32_t tableOffset, uint32_t fromBytes, uint32_t toBytes,
                TFArray<uint8_t>* out, uint32_t* newTableOffset, const char** error);

// Replaces every 8-byte slot listed in the table (checked by PackReslot) by
// the address of its target, or null.
void PackFixPointers(uint8_t* data, uint32_t tableOffset);

// Checks data in file form (4-byte self-relative offsets) or, when raw, in
// memory form (8-byte addresses) against the root declaration: every record
// inside the data, every pointer field listed in the table and leading inside
// the data, every count below the limit and within the bytes that remain,
// every alternative index in range (null pointer or not), every string
// terminated. In memory form a pointer to an address outside the data is an
// object put there while the chunk was locked and is not followed. False
// with a reason in error.
bool PackValidateChunk(const uint8_t* data, uint32_t bytes, uint32_t tableOffset, bool raw, const PackTypeDef* type,
                       const char** error);

}  // namespace NPackFile
