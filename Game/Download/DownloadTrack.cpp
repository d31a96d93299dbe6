#include "Game/Download/DownloadTrack.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/FileCli/FcArchive.h"
#include "Game/Download/DownloadRequest.h"

#include <algorithm>

namespace {

constexpr uint32_t FLUSH_EVERY_MS = 5000;

struct Track {
    uint32_t flags = 0;
    FcProgress baseline{};
    uint32_t lastIndex = 0;
    uint32_t lastTimeMs = 0;
    uint32_t lag = 0;
    uint64_t consumed = 0;
    uint32_t counter = 0;
    uint64_t rateBytes = 0;
    uint32_t rateTimeMs = 0;
    bool rateStarted = false;
    double rate = 0.0;
    uint32_t flushMs = 0;
};

Track s_track;
DownloadStats s_stats{};
bool s_statsValid = false;
TrackFlushFn s_flush = nullptr;

void Flush(uint32_t wait) {
    if (s_flush)
        s_flush(wait);
}

uint64_t Sub(uint64_t a, uint64_t b) {
    return a > b ? a - b : 0;
}

uint32_t FilesReceived(const FcProgress& p, const FcProgress& base) {
    const uint32_t now = p.downloadIndex - p.filesDone;
    const uint32_t then = base.downloadIndex - base.filesDone;
    return now > then ? now - then : 0;
}

}  // namespace

void TrackSetFlush(TrackFlushFn flush) {
    s_flush = flush;
}

void TrackBegin(uint32_t cancel, uint32_t loadingScreen) {
    Flush(0);
    s_track = Track();
    s_track.flags = (cancel ? TRACK_FLAG_CANCEL : 0) | (loadingScreen ? TRACK_FLAG_LOADING_SCREEN : 0);
    if (FcIsInitialized()) {
        FileCli::FcArchiveProcessClient();
        FcGetProgress(&s_track.baseline);
    }
    s_track.lastIndex = s_track.baseline.bloatIndex;
    const uint32_t now = TimeGetMs();
    s_track.lastTimeMs = now;
    s_track.flushMs = now;
}

void TrackEnd() {
    Flush(1);
    s_track.flags = 0;
}

void TrackClearCancel() {
    s_track.flags &= ~TRACK_FLAG_CANCEL;
}

uint32_t ITrackIsLoadingScreenActive() {
    return (s_track.flags & TRACK_FLAG_LOADING_SCREEN) ? 1 : 0;
}

uint32_t TrackGetFlags() {
    return s_track.flags;
}

uint32_t TrackRate(const FcProgress& progress) {
    const uint32_t now = TimeGetMs();
    if (!s_track.rateStarted) {
        s_track.rateStarted = true;
        s_track.rateTimeMs = now;
        s_track.rateBytes = progress.totalBytes;
        s_track.rate = 0.0;
    } else if (now != s_track.rateTimeMs) {
        const double bytes = static_cast<double>(Sub(progress.totalBytes, s_track.rateBytes));
        const double elapsed = static_cast<double>(now - s_track.rateTimeMs);
        s_track.rate = 0.005 * (bytes * 1000.0 / elapsed) + 0.995 * s_track.rate;
        s_track.rateBytes = progress.totalBytes;
        s_track.rateTimeMs = now;
    }
    return static_cast<uint32_t>(s_track.rate);
}

uint64_t TrackRemainingBytes(const FcProgress& p, const FcProgress& base) {
    const uint64_t bytes = Sub(p.totalBytes, base.totalBytes);
    const uint64_t files = FilesReceived(p, base);
    uint64_t average = TRACK_PRIOR_FILE_BYTES;
    if (files) {
        average = Sub(bytes, p.fileBytes) / files;
        if (files < TRACK_PRIOR_FILES)
            average = (files * average + (TRACK_PRIOR_FILES - files) * TRACK_PRIOR_FILE_BYTES) / TRACK_PRIOR_FILES;
    }
    const uint32_t inTransfer = p.downloadIndex != p.indexTotal && p.fileSize ? 1 : 0;
    ASSERTMSG(uint64_t(p.downloadIndex) + inTransfer <= p.indexTotal,
              "progress.downloadIndex + downloadingFile <= progress.totalFileCount");
    const uint64_t left = p.indexTotal - p.downloadIndex - inTransfer;
    return Sub(left * average + (left ? TRACK_TAIL_BYTES : 0) + p.fileSize, p.fileBytes);
}

uint32_t TrackEstimate(const FcProgress& p) {
    if ((s_track.flags & TRACK_FLAG_CANCEL) || p.waiting)
        return s_track.counter;
    const FcProgress& base = s_track.baseline;
    const uint64_t bytes = Sub(p.totalBytes, base.totalBytes);
    const uint64_t files = FilesReceived(p, base);
    const uint64_t remaining = TrackRemainingBytes(p, base);
    const uint32_t inTransfer = p.downloadIndex != p.indexTotal && p.fileSize ? 1 : 0;

    // Expansion faster than one file per 10 ms is held back.
    const uint32_t now = TimeGetMs();
    const uint32_t steps = (now - s_track.lastTimeMs) / 10;
    const uint32_t advance = p.bloatIndex - s_track.lastIndex;
    if (steps < advance)
        s_track.lag += advance - steps;
    s_track.lastIndex = p.bloatIndex;
    s_track.lastTimeMs = now;
    const uint64_t done = Sub(Sub(p.bloatIndex, s_track.lag), base.bloatIndex);
    const uint64_t work = Sub(p.indexTotal, p.bloatIndex) + done;
    uint64_t target = work ? ((done + 1) * TRACK_COMPLETE + work / 2) / work : TRACK_COMPLETE;
    target = std::min<uint64_t>(target, TRACK_COMPLETE);

    while (s_track.counter < TRACK_COMPLETE - 1) {
        const uint64_t unconsumed = Sub(bytes, s_track.consumed);
        const uint64_t step = (unconsumed + (4094 - s_track.counter) + remaining) / (4095 - s_track.counter);
        if (unconsumed < step || target <= s_track.counter)
            break;
        ++s_track.counter;
        s_track.consumed += step;
    }
    const uint64_t span = Sub(p.indexTotal, p.filesDone);
    if (!span)
        return static_cast<uint32_t>(target);
    uint64_t filesPart = files * TRACK_COMPLETE / span;
    if (inTransfer)
        filesPart += (TRACK_COMPLETE / span) * p.fileBytes / p.fileSize;
    return static_cast<uint32_t>(std::min<uint64_t>(filesPart, target));
}

void TrackGetProgress(EFileCliState state, const FcProgress& progress, TrackDisplay* out) {
    out->bytes = 0;
    out->rate = 0;
    out->filesLeft = -1;
    if (!DownloadIsEnabled()) {
        const bool cancelled = (s_track.flags & TRACK_FLAG_CANCEL) != 0;
        out->completion = cancelled ? 0 : TRACK_COMPLETE;
        out->percent = cancelled ? 0 : 100;
        out->packed = out->percent;
        out->phase = TRACK_PHASE_LOADING;
        return;
    }
    const uint32_t now = TimeGetMs();
    if (now - s_track.flushMs >= FLUSH_EVERY_MS) {
        s_track.flushMs = now;
        Flush(0);
    }
    out->completion = TrackEstimate(progress);
    out->percent = (out->completion * 100) >> 12;
    out->rate = TrackRate(progress);
    switch (state) {
        case FILECLI_STATE_LOOKUP:
        case FILECLI_STATE_SERVERS_KNOWN:
            out->phase = TRACK_PHASE_CONNECTING;
            break;
        case FILECLI_STATE_CONNECTED:
        case FILECLI_STATE_READY:
            out->bytes = Sub(progress.totalBytes, s_track.baseline.totalBytes);
            if (progress.downloadIndex < progress.indexTotal)
                out->phase = TRACK_PHASE_DOWNLOADING;
            else if (progress.bloatIndex < progress.indexTotal)
                out->phase = TRACK_PHASE_EXPANDING;
            else if (out->completion == TRACK_COMPLETE)
                out->phase = TRACK_PHASE_LOADING;
            else
                out->phase = TRACK_PHASE_CONNECTING;
            if (!(s_track.flags & TRACK_FLAG_CANCEL) && !progress.waiting)
                out->filesLeft = static_cast<int32_t>(progress.indexTotal - progress.bloatIndex);
            break;
        case FILECLI_STATE_CONNECT_FAILURE:
            out->phase = TRACK_PHASE_FAILED;
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'state'");
            out->phase = TRACK_PHASE_FAILED;
            break;
    }
    out->packed = ((out->completion * 819200u) & 0xFE000000u) + out->phase * 4194304u +
                  static_cast<uint32_t>(out->bytes) + out->rate + static_cast<uint32_t>(out->filesLeft);
}

void DownloadStatsSet(const DownloadStats& stats) {
    s_stats = stats;
    s_statsValid = true;
}

bool DownloadStatsGet(DownloadStats* stats) {
    if (!s_statsValid) {
        *stats = DownloadStats{};
        return false;
    }
    *stats = s_stats;
    return true;
}

void DownloadStatsResetForTest() {
    s_stats = DownloadStats{};
    s_statsValid = false;
}
