#pragma once
// Download progress: overall completion in 4096ths estimated from the file
// client's progress record, a smoothed transfer rate, the display state
// packed into one word, and the statistics of the last download run.

#include "Core/Basics/Types.h"
#include "Engine/FileCli/FileCli.h"

constexpr uint32_t TRACK_FLAG_CANCEL = 1u << 0;
constexpr uint32_t TRACK_FLAG_LOADING_SCREEN = 1u << 1;
constexpr uint32_t TRACK_PRIOR_FILE_BYTES = 15360;
constexpr uint32_t TRACK_PRIOR_FILES = 32;
constexpr uint32_t TRACK_TAIL_BYTES = 131072;
constexpr uint32_t TRACK_COMPLETE = 4096;

enum ETrackPhase : uint32_t {
    TRACK_PHASE_CONNECTING = 0,
    TRACK_PHASE_DOWNLOADING = 2,
    TRACK_PHASE_EXPANDING = 3,
    TRACK_PHASE_LOADING = 4,
    TRACK_PHASE_FAILED = 5,
};

void TrackBegin(uint32_t cancel, uint32_t loadingScreen);
void TrackEnd();
void TrackClearCancel();
uint32_t ITrackIsLoadingScreenActive();
uint32_t TrackGetFlags();

// Bytes per second, smoothed (truncated).
uint32_t TrackRate(const FcProgress& progress);
// Completion in 4096ths.
uint32_t TrackEstimate(const FcProgress& progress);
// The bytes still to come by the estimate: the files left at the average
// size (a prior of 15360 bytes over the first 32 files), 131072 once while
// any is left, and the rest of the file in transfer.
uint64_t TrackRemainingBytes(const FcProgress& progress, const FcProgress& baseline);

struct TrackDisplay {
    uint32_t packed;
    uint32_t percent;
    uint32_t completion;
    uint32_t phase;
    uint64_t bytes;
    uint32_t rate;
    int32_t filesLeft;
};
void TrackGetProgress(EFileCliState state, const FcProgress& progress, TrackDisplay* out);

struct DownloadStats {
    uint32_t source;         // 0 file client, 1 asset streaming
    uint32_t noDeltas;       // delta patches switched off (streaming)
    uint32_t files;
    uint32_t reserved0;
    uint64_t bytes;
    uint32_t elapsedMs;
    uint32_t reserved1;
};
void DownloadStatsSet(const DownloadStats& stats);
// False (and zeros) when none was stored.
bool DownloadStatsGet(DownloadStats* stats);
void DownloadStatsResetForTest();

// The archive flush the tracking asks for (the front end's archive).
using TrackFlushFn = void (*)(uint32_t wait);
void TrackSetFlush(TrackFlushFn flush);
