/*
 * Checks the extra-bytes header of a stream and reverses the byte order of the on-disk tables. The
 * parser walks raw bytes and reports through its out parameters. The swap functions rewrite the
 * fields wider than one byte in place, so a second call restores the first state. Nothing here
 * allocates or keeps state between calls.
 */
#include "Services/Archive3/ArchiveFormat.h"

#include "Core/Platform/Common/Mem.h"

namespace Archive3 {

namespace {

inline uint16_t Swap16(uint16_t v) {
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}
inline uint32_t Swap32(uint32_t v) {
    return __builtin_bswap32(v);
}
inline uint64_t Swap64(uint64_t v) {
    return __builtin_bswap64(v);
}

}  // namespace

// Steps from record to record by each record's own size. An empty header is valid and a repeated
// type keeps its last value. The outputs are cleared first, yet a failure further on can leave
// values from earlier records in them, so they count only when the result is true.
bool ArchiveParseExtraBytes(const void* data, uint32_t bytes, uint32_t* decompressedSize, uint32_t* value) {
    *decompressedSize = 0;
    if (value)
        *value = 0;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t pos = 0;
    while (pos < bytes) {
        if (bytes - pos < EXTRA_RECORD_HEADER)
            return false;
        ArchiveExtraRecord record;
        MemCopy(&record, p + pos, sizeof(record));
        // The lower bound makes each pass advance by at least 4 bytes; a size of 0 would otherwise
        // loop forever.
        if (record.size < EXTRA_RECORD_HEADER || record.size > bytes - pos)
            return false;
        if (record.type == EXTRA_TYPE_DECOMPRESSED_SIZE || record.type == EXTRA_TYPE_VALUE) {
            if (record.size != EXTRA_RECORD_SIZE)
                return false;
            uint32_t word;
            MemCopy(&word, p + pos + EXTRA_RECORD_HEADER, sizeof(word));
            if (record.type == EXTRA_TYPE_DECOMPRESSED_SIZE)
                *decompressedSize = word;
            else if (value)
                *value = word;
        } else if (record.type & EXTRA_TYPE_REQUIRED) {
            // The high bit decides: an unknown 0x8005 fails here, while 0x0005 is stepped over.
            return false;
        }
        pos += record.size;
    }
    return true;
}

void ArchiveSwapHeader(ArchiveHeader* header) {
    header->signature = Swap32(header->signature);
    header->headerSize = Swap32(header->headerSize);
    header->versionTag = Swap32(header->versionTag);
    header->blockSize = Swap32(header->blockSize);
    header->headerCrc = Swap32(header->headerCrc);
    header->reserved = Swap32(header->reserved);
    header->mftOffset = Swap64(header->mftOffset);
    header->mftSize = Swap32(header->mftSize);
    header->flags = Swap32(header->flags);
}

void ArchiveSwapTail(ArchiveHeaderTail* tail) {
    tail->mftOffset = Swap64(tail->mftOffset);
    tail->mftSize = Swap32(tail->mftSize);
    tail->flags = Swap32(tail->flags);
}

void ArchiveSwapEntries(ArchiveEntry* entries, uint32_t count) {
    if (!count)
        return;
    // entryCount is swapped along with the rest, so the loop below relies on the count passed in.
    ArchiveDescriptor& d = entries[0].descriptor;
    d.signature = Swap32(d.signature);
    d.generation = Swap32(d.generation);
    d.reserved0 = Swap32(d.reserved0);
    d.entryCount = Swap32(d.entryCount);
    d.reserved1 = Swap32(d.reserved1);
    d.reserved2 = Swap32(d.reserved2);
    for (uint32_t i = 1; i < count; ++i) {
        ArchiveAlloc& a = entries[i].alloc;
        a.offset = Swap64(a.offset);
        a.size = Swap32(a.size);
        a.extraBytes = Swap16(a.extraBytes);
        a.nextStream = Swap32(a.nextStream);
        a.crc = Swap32(a.crc);
    }
}

void ArchiveSwapDirectory(ArchiveDirRecord* records, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        records[i].fileId = Swap32(records[i].fileId);
        records[i].mftIndex = Swap32(records[i].mftIndex);
    }
}

}  // namespace Archive3
