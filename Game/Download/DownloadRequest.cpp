#include "Game/Download/DownloadRequest.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/FileCli/FileCli.h"
#include "Game/Download/DownloadTrack.h"

#include <list>
#include <vector>

namespace {

struct RequestRecord {
    uint32_t flags;
    uint32_t sequence;
    std::vector<uint32_t> fileIds;
};

std::list<RequestRecord> s_cancelable;
std::list<RequestRecord> s_cancelableExtra;
std::vector<uint32_t> s_batch;
uint32_t s_batchFlags = 0;
bool s_batching = false;
bool s_disabled = false;

}  // namespace

uint32_t DownloadMapFlags(uint32_t flags) {
    uint32_t out = 1;
    if (flags & DOWNLOAD_FLAG_HIGH_PRIORITY)
        out = 2;
    else if (flags & DOWNLOAD_FLAG_LOW_PRIORITY)
        out = 0;
    if (flags & DOWNLOAD_FLAG_ONLY_GIVEN)
        out |= FCREQ_FLAG_EXPAND_ONLY_GIVEN;
    if (flags & DOWNLOAD_FLAG_WHOLE_TABLE)
        out |= FCREQ_FLAG_WHOLE_TABLE;
    return out;
}

uint32_t DownloadRequest(const uint32_t* fileIds, uint32_t count, uint32_t flags) {
    ASSERTMSG(count && DownloadIsEnabled(), "count && DownloadIsEnabled()");
    ASSERTMSG(!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) ||
                  (flags & (DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_CANCELABLE_EXTRA)),
              "!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || (flags & (DOWNLOAD_FLAG_CANCELABLE | "
              "DOWNLOAD_FLAG_CANCELABLE_EXTRA))");
    ASSERTMSG(!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || !ITrackIsLoadingScreenActive(),
              "!(flags & DOWNLOAD_FLAG_LOW_PRIORITY) || !ITrackIsLoadingScreenActive()");
    return FcRequest(fileIds, count, DownloadMapFlags(flags));
}

void DownloadQueueRequest(const uint32_t* fileIds, uint32_t count, uint32_t flags) {
    if (count && DownloadIsEnabled()) {
        if (s_batching) {
            s_batch.insert(s_batch.end(), fileIds, fileIds + count);
            s_batchFlags |= flags;
        } else {
            const uint32_t sequence = DownloadRequest(fileIds, count, flags);
            std::list<RequestRecord>* list = (flags & DOWNLOAD_FLAG_CANCELABLE_EXTRA) ? &s_cancelableExtra
                                             : (flags & DOWNLOAD_FLAG_CANCELABLE)      ? &s_cancelable
                                                                                       : nullptr;
            if (list)
                list->push_back({flags, sequence, std::vector<uint32_t>(fileIds, fileIds + count)});
        }
    }
    if (flags & DOWNLOAD_FLAG_CLEAR_CANCEL)
        TrackClearCancel();
}

void DownloadFlushPending() {
    if (s_batch.empty())
        return;
    std::vector<uint32_t> batch;
    batch.swap(s_batch);
    const uint32_t flags = s_batchFlags;
    s_batchFlags = 0;
    if (DownloadIsEnabled())
        DownloadRequest(batch.data(), static_cast<uint32_t>(batch.size()), flags);
}

void DownloadSetBatching(uint32_t on) {
    s_batching = on != 0;
}

void DownloadEnable(uint32_t enabled) {
    s_disabled = !enabled;
    if (s_disabled)
        DownloadEmptyRequestLists();
}

uint32_t DownloadIsEnabled() {
    return s_disabled ? 0 : 1;
}

void DownloadEmptyRequestLists() {
    s_cancelable.clear();
    s_cancelableExtra.clear();
}

uint32_t DownloadGetRecordCount(uint32_t list) {
    return static_cast<uint32_t>(list ? s_cancelableExtra.size() : s_cancelable.size());
}
