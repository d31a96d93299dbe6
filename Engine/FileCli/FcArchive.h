#pragma once
// The file client's archive writer: one record per file on its way into
// the archive; decodes a received delta against the held version, verifies
// it, writes it and links its base id; answers whether a file is held, in
// progress or missing and which version can serve as delta base.

#include "Core/Basics/Types.h"

#include <vector>

class IArchive;
class IFcDeps;

namespace FileCli {

constexpr uint32_t FCARCHIVE_KEPT_BIT = 0x80000000u;
constexpr uint32_t FCARCHIVE_SAVED_STREAM = 255;
constexpr uint32_t FCARCHIVE_TRAILER_BYTES = 12;

// The saved copy of a received file (stream 255): the bytes padded with
// zeros to a multiple of 4, then checksum, output size and compressed size.
struct FcSavedCopy {
    uint32_t checksum;
    uint32_t outputBytes;
    uint32_t compressedBytes;
    uint32_t dataBytes;  // of the bytes at the start that are the file's
};
void FcSavedCopyWrite(std::vector<uint8_t>* out, const void* data, uint32_t bytes, uint32_t checksum,
                      uint32_t outputBytes, uint32_t compressedBytes);
// False for a copy that is not valid (12 bytes or less, or a stated size
// that does not fit).
bool FcSavedCopyParse(const void* data, uint32_t bytes, FcSavedCopy* out);

// CRC-32C of the output continued over the file id (little-endian); the
// CRC-32 (IEEE) the same way is accepted too.
bool FcVerifyChecksum(const void* data, uint32_t bytes, uint32_t fileId, uint32_t checksum);

// Reads a whole stream; false when it is missing or cannot be read.
bool FcArchiveReadStream(IArchive* archive, uint32_t fileId, uint32_t stream, std::vector<uint8_t>* out);

void FcArchiveAttach();
void FcArchiveInitialize(IArchive* archive);
void FcArchiveShutdown();
void FcArchiveSetThreshold(uint32_t threshold, bool hold);
// 1 when the archive holds the file; otherwise its record's delta base and
// whether the file is in progress (data or a saved copy held).
uint32_t FcArchiveQuery(uint32_t priority, uint32_t fileId, uint32_t baseId, uint32_t* deltaBase,
                        uint32_t* inProgress);
// Takes data (new[]); false when the file has no record (data freed).
bool FcArchiveStore(uint32_t fileId, uint32_t deltaBase, uint32_t checksum, uint32_t outputBytes,
                    uint32_t compressedBytes, uint8_t* data);
// On the thread that attached: works off the client-thread list.
void FcArchiveProcessClient();
uint32_t FcArchivePendingCount();
// Removes archive files that the new table no longer lists.
void FcArchivePruneTable(IFcDeps* previous, IFcDeps* next);

// Test seams: one run of the background job (1 when it processed a
// record) and the number of records.
uint32_t FcArchiveRunJobForTest();
uint32_t FcArchiveRecordCountForTest();
uint32_t FcArchiveClientListCountForTest();

}  // namespace FileCli
