#include "Services/FileMerge/FileMerge.h"

#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Services/File3/FileIoBudget.h"

#include <algorithm>

namespace {

using Record = ArchiveFileListRecord;

constexpr uint32_t FILE_MERGE_DST_GROW_STEP = 10;

bool SortById(const Record& a, const Record& b) {
    return FileMergeLessById(a, b) != 0;
}

bool SortByOffset(const Record& a, const Record& b) {
    return FileMergeLessByOffset(a, b) != 0;
}

// Marks the records to copy and returns their bytes. Both lists are in id
// order, so the streams of one content lie together. A content is copied
// whole when the destination lacks any of its streams, unless the
// destination holds that file under a higher content id; the stream of it
// copied last carries the last mark.
uint64_t MarkFiles(TFArray<Record>* files, const TFArray<Record>& dstFiles) {
    uint64_t total = 0;
    const uint32_t count = files->Count();
    const uint32_t dstCount = dstFiles.Count();
    Record* records = files->Ptr();
    uint32_t cursor = 0;
    for (uint32_t first = 0; first < count;) {
        const Record& head = records[first];
        uint32_t end = first + 1;
        while (end < count && records[end].lowFileId == head.lowFileId && records[end].highFileId == head.highFileId)
            ++end;

        uint32_t held = 0;
        bool dstNewer = false;
        for (uint32_t i = first; i < end; ++i) {
            while (cursor < dstCount && FileMergeLessById(dstFiles[cursor], records[i]))
                ++cursor;
            if (cursor < dstCount && !FileMergeLessById(records[i], dstFiles[cursor])) {
                ++held;
                if (records[i].highFileId < dstFiles[cursor].highFileId)
                    dstNewer = true;
                ++cursor;
            }
        }
        bool copy = !dstNewer && held < end - first;
        if (head.lowFileId == FILE_ID_UNUSED || head.highFileId == FILE_ID_UNUSED) {
            LogPrintf(LOG_ERROR, "FileMerge: source file 0x%x with content 0x%x skipped", head.lowFileId, head.highFileId);
            copy = false;
        }

        uint32_t last = first;
        for (uint32_t i = first; i < end; ++i) {
            records[i].marks = copy ? FILE_MERGE_MARK_COPY : 0;
            if (!copy)
                continue;
            total += records[i].size;
            if (!FileMergeLessByOffset(records[i], records[last]))
                last = i;
        }
        if (copy)
            records[last].marks |= FILE_MERGE_MARK_LAST;
        first = end;
    }
    return total;
}

// Copies one stream, in stored form, from the source's content to the
// temporary id. 0 when the source cannot give the stream as listed.
int CopyStream(IArchive* src, IArchive* dst, const Record& record, FileId tempId) {
    const FileId srcFileId = record.highFileId;
    const FileId dstFileId = tempId;
    ASSERTMSG(srcFileId, "srcFileId");
    ASSERTMSG(dstFileId, "dstFileId");
    const uint32_t stream = record.stream;

    FileWaitIoBudget();
    uint32_t error = 0;
    uint32_t openState =
        static_cast<uint32_t>(src->OpenStream(srcFileId, stream, nullptr, nullptr, nullptr, 1, &error));
    if (!openState) {
        LogPrintf(LOG_ERROR, "FileMerge: file 0x%x stream %u cannot be opened (error %u)", srcFileId, stream, error);
        return 0;
    }

    uint32_t bytes = 0;
    uint32_t extraBytes = 0;
    const void* data = src->GetData(srcFileId, stream, &bytes, &extraBytes);
    int copied = 0;
    if ((!data && (bytes || extraBytes)) || static_cast<uint64_t>(bytes) + extraBytes != record.size) {
        LogPrintf(LOG_ERROR, "FileMerge: file 0x%x stream %u holds %u+%u bytes, listed with %u", srcFileId, stream,
                  bytes, extraBytes, record.size);
    } else {
        dst->WriteStored(dstFileId, stream, data, bytes, extraBytes);
        uint32_t written = 1;
        dst->CloseStream(dstFileId, stream, &written);
        copied = 1;
    }
    src->ReleaseData(srcFileId, stream, data);
    src->CloseStream(srcFileId, stream, &openState);
    return copied;
}

// Puts the content written under the temporary id in place of the file's
// old content: the old content's other names go, highest first, with any
// temporary left behind for them; then the content id and the file id name
// the new content and the temporary id is dropped.
void SwapIn(IArchive* dst, FileId fileId, FileId contentId, FileId tempId) {
    FileId lowest = 0;
    FileId highest = 0;
    if (!dst->GetIdRange(tempId, &lowest, &highest)) {
        LogPrintf(LOG_ERROR, "FileMerge: file 0x%x lost its new content 0x%x", fileId, tempId);
        return;
    }
    while (dst->GetIdRange(fileId, &lowest, &highest) && lowest != highest && highest != tempId) {
        if (!dst->DeleteFile(highest))
            break;
        const FileId staleId = highest | FILE_MERGE_TEMP_ID_BIT;
        if (staleId != tempId)
            dst->DeleteFile(staleId);
    }
    dst->AddAlias(contentId, tempId);
    dst->AddAlias(fileId, tempId);
    dst->DeleteFile(tempId);
}

}  // namespace

int FileMergeLessById(const ArchiveFileListRecord& a, const ArchiveFileListRecord& b) {
    if (a.lowFileId != b.lowFileId)
        return a.lowFileId < b.lowFileId;
    return a.stream < b.stream;
}

int FileMergeLessByOffset(const ArchiveFileListRecord& a, const ArchiveFileListRecord& b) {
    if (a.offset != b.offset)
        return a.offset < b.offset;
    return FileMergeLessById(a, b);
}

int FileMerge(IArchive* srcArchive, IArchive* dstArchive, TFArray<ArchiveFileListRecord>* files,
              FileMergeProgress progress, void* progressData, int* canceled) {
    ASSERTMSG(srcArchive, "srcArchive");
    ASSERTMSG(dstArchive, "dstArchive");
    ASSERTMSG(progress, "progress");
    ASSERTMSG(canceled, "canceled");
    ASSERTMSG(files, "files");
    *canceled = 0;
    if (!files->Count()) {
        LogPrintf(LOG_ERROR, "FileMerge: the source archive lists no files");
        return 0;
    }

    TFArray<Record> dstFiles;
    dstFiles.SetGrowStep(FILE_MERGE_DST_GROW_STEP);
    dstArchive->ListStreams(&dstFiles);
    std::sort(files->begin(), files->end(), SortById);
    std::sort(dstFiles.begin(), dstFiles.end(), SortById);
    const uint64_t total = MarkFiles(files, dstFiles);
    std::sort(files->begin(), files->end(), SortByOffset);

    dstArchive->SetAutoCommit(0);
    FileSetIoBudget(FILE_MERGE_IO_BUDGET);
    // Contents of which a stream could not be copied: never swapped in.
    TDictionary<FileId, uint32_t> damaged;
    uint64_t offset = 0;
    uint64_t done = 0;
    for (const Record* cur = files->begin(); cur != files->end(); ++cur) {
        ASSERTMSG(offset <= cur->offset, "offset <= cur->offset");
        offset = cur->offset;
        if (!(cur->marks & FILE_MERGE_MARK_COPY))
            continue;
        const FileId tempId = cur->highFileId | FILE_MERGE_TEMP_ID_BIT;
        if (!damaged.Find(cur->highFileId) && !CopyStream(srcArchive, dstArchive, *cur, tempId))
            damaged.Set(cur->highFileId, 1u);
        done += cur->size;
        if (!progress(progressData, done, total)) {
            *canceled = 1;
            break;
        }
        if (!(cur->marks & FILE_MERGE_MARK_LAST))
            continue;
        if (damaged.Remove(cur->highFileId)) {
            dstArchive->DeleteFile(tempId);
            LogPrintf(LOG_ERROR, "FileMerge: file 0x%x not merged", cur->lowFileId);
        } else {
            SwapIn(dstArchive, cur->lowFileId, cur->highFileId, tempId);
        }
    }
    FileSetIoBudget(0);
    return dstArchive->SetAutoCommit(1);
}
