#pragma once
// Streamed compressed sounds. A decoder (libvorbisfile or libmpg123, each
// through its own incremental reader) reads from memory, which it never
// copies, or from a file it opens itself. Each playing stream owns a ring of
// decoded 16-bit frames that the kit's streaming thread opens and refills;
// the mixer drains it under its own short lock and never waits for decoding.

#include "Kits/Audio/AudioKitMem.h"

#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace AudioKit {

constexpr uint32_t KIT_STREAM_RING_FRAMES = 16384;  // about a third of a second at 48 kHz
constexpr uint32_t KIT_STREAM_BLOCK_FRAMES = 4096;  // decoded at a time
constexpr uint32_t KIT_STREAM_NO_END = 0xFFFFFFFFu;

class IStreamDecoder {
public:
    virtual ~IStreamDecoder() = default;
    virtual uint32_t Channels() const = 0;
    virtual uint32_t Rate() const = 0;
    // Up to frames frames of interleaved 16-bit samples: the count, 0 at the
    // end of the stream, -1 when the stream is damaged past reading.
    virtual long Read(int16_t* out, uint32_t frames) = 0;
    virtual bool Seek(uint64_t frame) = 0;
    // Frames decoded before a frame sought to, so that a decoder whose seeks
    // land on a frame boundary with fresh filter history (MPEG) has settled
    // by then; 0 for a decoder whose seeks are exact.
    virtual uint32_t SettleFrames() const { return 0; }
};

// A decoder over size bytes at data (kept, not copied) or, with a path, over
// that file (opened here, read as decoding goes). Null when the bytes are not
// a stream of one or two channels at 1,000 to 192,000 Hz the kit plays.
IStreamDecoder* KitOpenDecoder(const uint8_t* data, size_t size);
// Opens a file for reading (on the kit's streaming threads only).
FILE* KitOpenFile(const char* path);
IStreamDecoder* KitOpenFileDecoder(const char* path);
void KitCloseDecoder(IStreamDecoder* decoder);

enum EStreamState : int { STREAM_OPENING, STREAM_READY, STREAM_FAILED };

struct Stream {
    // Where the bytes come from; set before the stream is handed over.
    const uint8_t* data = nullptr;
    size_t size = 0;
    const char* path = nullptr;  // the sound's copy of its file name

    std::atomic<int> state{STREAM_OPENING};
    uint32_t channels = 0, rate = 0;  // valid once ready

    // Streaming thread only.
    IStreamDecoder* decoder = nullptr;
    uint64_t decodeAt = 0;
    // A back-and-forth loop's way back: the frames from loopStart up to
    // backFrom (exclusive) are still to be given, last first.
    bool backward = false;
    uint64_t backFrom = 0;

    // Shared under lock.
    std::mutex lock;
    int16_t* ring = nullptr;
    uint32_t readAt = 0, fill = 0;
    uint32_t epoch = 0;  // counts the mixer's seeks; blocks of an older epoch are dropped
    bool seekPending = false;
    uint64_t seekTo = 0;
    bool seekSettled = false;  // a loop's own seek: decoded from a little before (SettleFrames)
    bool ended = false;  // the decoder has given everything for this epoch
    bool loops = false;
    bool bidi = false;  // the loop runs back and forth
    uint32_t loopStart = 0, loopEnd = KIT_STREAM_NO_END;
    int loopsLeft = -1;

    // Mixer side (callers hold the system lock).
    // Copies up to frames of the oldest frames, leaving them in the ring.
    uint32_t Peek(int16_t* out, uint32_t frames);
    void Consume(uint32_t frames);
    bool Finished();
    void SeekFrame(uint64_t frame);
    void SetLoop(bool on, bool bidi, uint32_t start, uint32_t end, int count);
};

// Work a sound's creation leaves to the streaming thread (reading its file,
// decoding it whole). The thread only touches the job; the system adopts
// the result once done.
struct LoadJob {
    void (*run)(LoadJob* job);
    void (*free)(LoadJob* job);
    std::atomic<int> state{0};  // LOAD_PENDING, LOAD_RUNNING, LOAD_DONE
    bool cancelled = false;
};
enum ELoadState : int { LOAD_PENDING, LOAD_RUNNING, LOAD_DONE };

// The kit's streaming threads: one opens and refills every stream handed to
// it, the other runs the load jobs.
class CStreamer {
public:
    CStreamer() = default;
    CStreamer(const CStreamer&) = delete;
    CStreamer& operator=(const CStreamer&) = delete;
    ~CStreamer() { Stop(); }

    void Start();
    void Stop();  // frees every stream still held
    // A new stream over the bytes, refilled from now on; null without memory.
    Stream* Add(const uint8_t* data, size_t size, const char* path);
    // The stream is no longer read: freed by the thread. Returns once the
    // thread is not inside it, so that the bytes it reads may go.
    void Drop(Stream* stream);
    void Wake() { m_wake.notify_one(); }
    bool AddJob(LoadJob* job);
    // Forgets a job not yet done: freed now, or by the thread once it ran.
    void CancelJob(LoadJob* job);

private:
    void Run();
    void RunJobs();
    bool Service(Stream& stream);
    static bool FillBackward(Stream& stream, uint32_t epoch, uint32_t writeAt, uint32_t room, bool bidi,
                             uint32_t loopStart);
    static void Free(Stream* stream);

    std::mutex m_lock;
    std::condition_variable m_wake, m_idle, m_jobWake;
    std::thread m_thread, m_jobThread;
    bool m_quit = false;
    TKitArray<Stream*> m_streams;
    TKitArray<Stream*> m_dropped;
    TKitArray<LoadJob*> m_jobs;
    Stream* m_current = nullptr;
};

}  // namespace AudioKit
