#pragma once
// The layout of a local archive file: the header at offset 0, the MFT of
// 24-byte entries, the directory of {file id, MFT index} records, and the
// stream payload with a CRC-32C after every 65,532 bytes. All integers are
// little-endian; the records below are read and written as they lie on disk.

#include "Core/Basics/Types.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "the archive records are read in host order");

namespace Archive3 {

// Header.
constexpr uint32_t HEADER_SIGNATURE_BASE = 0x1A424832;  // plus the creating program's id
constexpr uint32_t HEADER_SIZE = 40;
constexpr uint32_t HEADER_SIZE_V0 = 32;
constexpr uint32_t HEADER_VERSION_TAG = 0xCABA0001;
// The value at offset 8 that marks a version 0 header, and the version tag
// of such a header once it is held in version 1 form.
constexpr uint32_t HEADER_VERSION_TAG_V0 = 0x200;
constexpr uint32_t HEADER_TAIL_OFFSET = 24;
constexpr uint32_t HEADER_TAIL_OFFSET_V0 = 16;
constexpr uint32_t HEADER_TAIL_SIZE = 16;
constexpr uint32_t HEADER_FLAG_IN_PROGRESS = 1u << 0;
constexpr uint32_t HEADER_FLAG_CORRUPT = 1u << 1;
constexpr uint32_t BLOCK_SIZE_DEFAULT = 512;
constexpr uint32_t BLOCK_SIZE_MAX = 65536;

// MFT.
constexpr uint32_t SIGNATURE = 0x1A74664D;  // "Mft" 0x1A
constexpr uint32_t ENTRY_SIZE = 24;
constexpr uint32_t INDEX_DESCRIPTOR = 0;
constexpr uint32_t INDEX_HEADER = 1;
constexpr uint32_t INDEX_DIRECTORY = 2;
constexpr uint32_t INDEX_MFT = 3;
constexpr uint32_t INDEX_FIRST_FILE = 16;
constexpr uint32_t MFT_MIN_ENTRIES = INDEX_FIRST_FILE;
constexpr uint8_t FLAG_ENTRY_USED = 1u << 0;
constexpr uint8_t FLAG_FIRST_STREAM = 1u << 1;
constexpr uint8_t FLAGS_RESERVED_ENTRY = FLAG_ENTRY_USED | FLAG_FIRST_STREAM;

// Directory.
constexpr uint32_t DIR_RECORD_SIZE = 8;

// Stream payload.
constexpr uint32_t CHUNK_SIZE = 65536;
constexpr uint32_t CHUNK_CRC_SIZE = 4;
constexpr uint32_t CHUNK_PAYLOAD = CHUNK_SIZE - CHUNK_CRC_SIZE;  // 65,532

// Extra-bytes records.
constexpr uint16_t EXTRA_TYPE_REQUIRED = 0x8000;        // types the reader must understand
constexpr uint16_t EXTRA_TYPE_DECOMPRESSED_SIZE = 0x8001;
constexpr uint16_t EXTRA_TYPE_VALUE = 0x8002;           // read and not used
constexpr uint32_t EXTRA_RECORD_HEADER = 4;
constexpr uint32_t EXTRA_RECORD_SIZE = 8;               // both known types

#pragma pack(push, 1)

// Version 1 header, 40 bytes at offset 0. Bytes 24..39 are the tail.
struct ArchiveHeader {
    uint32_t signature;
    uint32_t headerSize;
    uint32_t versionTag;
    uint32_t blockSize;
    uint32_t headerCrc;  // CRC-32C of bytes 0..15
    uint32_t reserved;
    uint64_t mftOffset;
    uint32_t mftSize;
    uint32_t flags;

    bool IsModificationInProgress() const { return (flags & HEADER_FLAG_IN_PROGRESS) != 0; }
    bool IsVersion0() const { return versionTag == HEADER_VERSION_TAG_V0; }
};
static_assert(sizeof(ArchiveHeader) == HEADER_SIZE, "ArchiveHeader");

// Version 0 header, 32 bytes at offset 0; read and updated, never created.
struct ArchiveHeaderV0 {
    uint32_t signature;
    uint32_t unused;
    uint32_t blockSize;  // always 0x200
    uint32_t headerCrc;  // CRC-32 of bytes 0..11
    uint64_t mftOffset;
    uint32_t mftSize;
    uint32_t flags;
};
static_assert(sizeof(ArchiveHeaderV0) == HEADER_SIZE_V0, "ArchiveHeaderV0");

// The rewritable part of either header.
struct ArchiveHeaderTail {
    uint64_t mftOffset;
    uint32_t mftSize;
    uint32_t flags;
};
static_assert(sizeof(ArchiveHeaderTail) == HEADER_TAIL_SIZE, "ArchiveHeaderTail");

// One stored range.
struct ArchiveAlloc {
    uint64_t offset;      // 0 when size is 0
    uint32_t size;        // stored bytes, extra bytes included
    uint16_t extraBytes;  // extra-bytes header at the payload's start
    uint8_t flags;        // FLAG_ENTRY_USED, FLAG_FIRST_STREAM
    uint8_t stream;
    uint32_t nextStream;  // MFT index of the file's next stream, 0 for none
    uint32_t crc;         // CRC-32C of the stored bytes; 0 for no data
};
static_assert(sizeof(ArchiveAlloc) == ENTRY_SIZE, "ArchiveAlloc");

// Entry 0 of the MFT.
struct ArchiveDescriptor {
    uint32_t signature;   // SIGNATURE
    uint32_t generation;  // never 0 once written
    uint32_t reserved0;   // 0
    uint32_t entryCount;  // at least 16
    uint32_t reserved1;
    uint32_t reserved2;
};
static_assert(sizeof(ArchiveDescriptor) == ENTRY_SIZE, "ArchiveDescriptor");

union ArchiveEntry {
    ArchiveAlloc alloc;
    ArchiveDescriptor descriptor;
};
static_assert(sizeof(ArchiveEntry) == ENTRY_SIZE, "ArchiveEntry");

struct ArchiveDirRecord {
    uint32_t fileId;    // 0: a free slot
    uint32_t mftIndex;  // first entry of the file
};
static_assert(sizeof(ArchiveDirRecord) == DIR_RECORD_SIZE, "ArchiveDirRecord");

struct ArchiveExtraRecord {
    uint16_t size;  // bytes, these four included
    uint16_t type;
};
static_assert(sizeof(ArchiveExtraRecord) == EXTRA_RECORD_HEADER, "ArchiveExtraRecord");

#pragma pack(pop)

// Stored bytes of a logical payload: a CRC after every 65,532 bytes, and 4
// for an empty one. 64-bit: the result of a large payload need not fit a
// stored range.
constexpr uint64_t ArchiveStoredSize(uint64_t logicalBytes) {
    return logicalBytes ? logicalBytes + CHUNK_CRC_SIZE * ((logicalBytes + CHUNK_PAYLOAD - 1) / CHUNK_PAYLOAD)
                        : CHUNK_CRC_SIZE;
}

// Logical bytes of a stored size (0 when it is too short to hold its CRCs).
constexpr uint32_t ArchiveLogicalSize(uint32_t storedBytes) {
    const uint64_t crcBytes = CHUNK_CRC_SIZE * ((uint64_t(storedBytes) + CHUNK_SIZE - 1) / CHUNK_SIZE);
    return storedBytes > crcBytes ? static_cast<uint32_t>(storedBytes - crcBytes) : 0;
}

// Whether the extra-bytes header is valid. decompressedSize receives the
// size of a 0x8001 record, 0 without one; value that of a 0x8002 record
// (may be null).
bool ArchiveParseExtraBytes(const void* data, uint32_t bytes, uint32_t* decompressedSize, uint32_t* value);

// Byte-swapped forms for big-endian targets, in place.
void ArchiveSwapHeader(ArchiveHeader* header);
void ArchiveSwapTail(ArchiveHeaderTail* tail);
// entries[0] is the descriptor.
void ArchiveSwapEntries(ArchiveEntry* entries, uint32_t count);
void ArchiveSwapDirectory(ArchiveDirRecord* records, uint32_t count);

}  // namespace Archive3
