/*
 * Decodes Vorbis and MPEG audio from memory or files and keeps a ring of decoded frames filled
 * ahead of the mixer for each stream. The first bytes of the data choose the decoder, which owns
 * the byte source it reads from. One thread visits the streams in turn, opening and refilling
 * them, while a second runs load jobs. The mixer's side takes frames out of the ring and leaves
 * seek and loop requests under the stream's lock; the thread copies these, decodes without the
 * lock and then publishes the result. A seek by the mixer raises the stream's epoch, which tells
 * the thread to discard a block decoded for the old position.
 */
#include "Kits/Audio/AudioKitStream.h"
#include "Kits/Audio/AudioKitCodec.h"

#include "Core/Platform/Common/Log.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>

namespace AudioKit {

namespace {

// Objects made here need their destructor called by hand and then KitFree, as the functions below
// do. Null when there is no memory.
template <typename T, typename... Args>
T* NewIn(Args&&... args) {
    void* block = KitAlloc(sizeof(T), KIT_MEMORY_OTHER);
    return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

// The bytes a decoder reads: memory it does not own, or a file it does.
class CByteSource {
public:
    CByteSource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit CByteSource(FILE* file) : m_file(file) {
        // The size comes from the end position; a file that cannot tell it counts as size 0, and
        // Seek then accepts only position 0.
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long length = std::ftell(file);
            m_size = length > 0 ? size_t(length) : 0;
        }
        std::fseek(file, 0, SEEK_SET);
    }
    ~CByteSource() {
        if (m_file)
            std::fclose(m_file);
    }
    // A copy would close the same file a second time.
    CByteSource(const CByteSource&) = delete;
    CByteSource& operator=(const CByteSource&) = delete;

    size_t Read(void* out, size_t bytes) {
        if (m_file) {
            const size_t n = std::fread(out, 1, bytes, m_file);
            m_at += n;
            return n;
        }
        // Cut to what is left, so the end shows as a short read and then 0: at 90 of 100 bytes, a
        // request for 16 gets 10.
        const size_t n = std::min(bytes, m_size - m_at);
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
        return n;
    }
    bool Seek(int64_t to) {
        // The position just past the last byte is allowed, since VorbisSeek goes there to find the
        // length. A refused seek leaves m_at as it was.
        if (to < 0 || uint64_t(to) > m_size)
            return false;
        if (m_file && std::fseek(m_file, long(to), SEEK_SET) != 0)
            return false;
        m_at = size_t(to);
        return true;
    }
    size_t Tell() const { return m_at; }
    size_t Size() const { return m_size; }

private:
    const uint8_t* m_data = nullptr;
    FILE* m_file = nullptr;
    size_t m_size = 0;
    size_t m_at = 0;
};

// SeekSettled's buffer relies on the limit of two channels.
bool Acceptable(long channels, long rate) {
    return channels >= 1 && channels <= 2 && rate >= 1000 && rate <= 192000;
}

// Follows fread: the result counts whole items, not bytes. The test for size 0 avoids a division
// by zero.
size_t VorbisRead(void* out, size_t size, size_t count, void* source) {
    return size ? static_cast<CByteSource*>(source)->Read(out, size * count) / size : 0;
}

// Follows fseek: the offset counts from the start, the current position or the end, and the result
// is 0 or -1. An offset of 0 from the end lands on Size().
int VorbisSeek(void* source, ogg_int64_t offset, int whence) {
    auto* bytes = static_cast<CByteSource*>(source);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(bytes->Tell()) : int64_t(bytes->Size());
    return bytes->Seek(base + offset) ? 0 : -1;
}

long VorbisTell(void* source) {
    return long(static_cast<CByteSource*>(source)->Tell());
}

// Takes over the source in the constructor, so a failed Open still leaves the destructor to free
// it.
class CVorbisDecoder final : public IStreamDecoder {
public:
    explicit CVorbisDecoder(CByteSource* source) : m_source(source) {}
    ~CVorbisDecoder() override {
        // ov_clear may only see a file that was opened, and it runs while the source that file
        // refers to still exists.
        if (m_open)
            ov_clear(&m_file);
        m_source->~CByteSource();
        KitFree(m_source);
    }
    bool Open() {
        // The null entry is the close callback: vorbisfile must not close the source, because the
        // destructor does.
        const ov_callbacks callbacks = {VorbisRead, VorbisSeek, nullptr, VorbisTell};
        if (ov_open_callbacks(m_source, &m_file, nullptr, 0, callbacks) != 0)
            return false;
        m_open = true;
        const vorbis_info* info = ov_info(&m_file, -1);
        if (!info || !Acceptable(info->channels, info->rate))
            return false;
        m_channels = uint32_t(info->channels);
        m_rate = uint32_t(info->rate);
        return true;
    }
    uint32_t Channels() const override { return m_channels; }
    uint32_t Rate() const override { return m_rate; }
    // ov_read hands out a small piece per call, so this loops until the request is full or the
    // stream ends. Returns frames, 0 at the end, or -1 when an error comes before any frame.
    long Read(int16_t* out, uint32_t frames) override {
        const size_t frameBytes = m_channels * 2;
        size_t got = 0;
        while (got < frames) {
            int section = 0;
            // The numbers 0, 2, 1 ask for little-endian, 16-bit, signed samples. The cap of 1 <<
            // 20 bytes keeps the length within an int.
            const long n = ov_read(&m_file, reinterpret_cast<char*>(out) + got * frameBytes,
                                   int(std::min<size_t>(size_t(frames - got) * frameBytes, 1 << 20)), 0, 2, 1, &section);
            if (n == OV_HOLE)
                continue;  // a gap in the stream: play on
            if (n < 0)
                return got ? long(got) : -1;
            if (n == 0)
                break;
            // The piece just decoded already lies in the buffer, but it is left out of got, so the
            // caller does not use it.
            const vorbis_info* now = ov_info(&m_file, section);
            if (!now || uint32_t(now->channels) != m_channels)
                break;  // a chained stream of another layout ends the sound here
            // Bytes to frames: 4096 bytes of stereo are 1024 frames.
            got += size_t(n) / frameBytes;
        }
        return long(got);
    }
    bool Seek(uint64_t frame) override { return ov_pcm_seek(&m_file, ogg_int64_t(frame)) == 0; }

private:
    CByteSource* m_source;
    OggVorbis_File m_file;
    // Set once ov_open_callbacks has succeeded; until then m_file holds nothing to clear.
    bool m_open = false;
    uint32_t m_channels = 0, m_rate = 0;
};

// Shared by all MPEG decoders, so the library is set up once, whichever thread opens the first
// one.
std::once_flag s_mpgInit;

constexpr size_t MPEG_FEED_BYTES = 16384;
constexpr size_t MPEG_PROBE_BYTES = 1 << 20;  // bytes read to find the first frame

// Fed from the source a block at a time; seeking goes through the decoder's
// own index of frames it has seen.
class CMpegDecoder final : public IStreamDecoder {
public:
    explicit CMpegDecoder(CByteSource* source) : m_source(source) {}
    ~CMpegDecoder() override {
        if (m_handle)
            mpg123_delete(m_handle);
        m_source->~CByteSource();
        KitFree(m_source);
    }
    bool Open() {
        std::call_once(s_mpgInit, [] { mpg123_init(); });
        int error = 0;
        m_handle = mpg123_new(nullptr, &error);
        if (!m_handle)
            return false;
        mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Clears the accepted formats, then allows only signed 16-bit at the listed rates, because
        // Read fills int16_t buffers.
        mpg123_format_none(m_handle);
        for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
            mpg123_format(m_handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_open_feed(m_handle) != MPG123_OK)
            return false;
        // Decode until the format is known; what decoded meanwhile is kept.
        while (!m_channels) {
            // Counts bytes taken from the source, checked before each decode. With full blocks of
            // 16384, 64 of them reach exactly 1 << 20 and still pass; after the 65th the search
            // gives up.
            if (m_source->Tell() > MPEG_PROBE_BYTES)
                return false;
            size_t done = 0;
            const int status = mpg123_read(m_handle, m_pending, sizeof(m_pending), &done);
            m_pendingBytes = done;
            // mpg123 reports the format through this status, and setting m_channels here ends the
            // loop.
            if (status == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(m_handle, &rate, &channels, &encoding);
                if (!Acceptable(channels, rate))
                    return false;
                m_channels = uint32_t(channels);
                m_rate = uint32_t(rate);
            } else if (status == MPG123_NEED_MORE) {
                // The source ran out before a format was found, so this is not playable audio.
                if (!Feed())
                    return false;
            } else if (status != MPG123_OK) {
                return false;
            }
        }
        return true;
    }
    uint32_t Channels() const override { return m_channels; }
    uint32_t Rate() const override { return m_rate; }
    // Counts in bytes inside and in frames outside. Samples left from Open go out first, then the
    // decoder writes straight into the caller's buffer. Returns fewer frames only at the end, and
    // -1 when an error comes before any sample.
    long Read(int16_t* out, uint32_t frames) override {
        const size_t frameBytes = m_channels * 2;
        size_t wanted = size_t(frames) * frameBytes;
        auto* to = reinterpret_cast<unsigned char*>(out);
        size_t got = 0;
        // Hands out the kept samples in pieces if need be: of 4096 pending stereo bytes, a request
        // for 512 frames takes 2048 and leaves m_pendingAt at 2048 for the next call.
        if (m_pendingBytes) {
            const size_t n = std::min(m_pendingBytes, wanted);
            std::memcpy(to, m_pending + m_pendingAt, n);
            m_pendingAt += n;
            m_pendingBytes -= n;
            if (!m_pendingBytes)
                m_pendingAt = 0;
            got = n;
        }
        while (got < wanted && !m_done) {
            size_t done = 0;
            const int status = mpg123_read(m_handle, to + got, wanted - got, &done);
            // Added before the status is looked at, because samples can come along with a status
            // other than MPG123_OK.
            got += done;
            if (status == MPG123_NEED_MORE) {
                if (!Feed())
                    m_done = true;
            } else if (status == MPG123_NEW_FORMAT) {
                // This status also comes after Seek(0) has reopened the feed; an unchanged layout
                // simply plays on.
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(m_handle, &rate, &channels, &encoding);
                if (uint32_t(channels) != m_channels || uint32_t(rate) != m_rate)
                    m_done = true;  // a change of layout mid-stream ends the sound here
            } else if (status == MPG123_DONE) {
                m_done = true;
            } else if (status != MPG123_OK) {
                if (!got)
                    return -1;
                m_done = true;
            }
        }
        return long(got / frameBytes);
    }
    // Two frames of the longest layer.
    uint32_t SettleFrames() const override { return 2 * 1152; }
    bool Seek(uint64_t frame) override {
        // Kept samples and the end mark belong to the old position. Without clearing m_done, Read
        // would give nothing after a seek back from the end.
        m_pendingBytes = m_pendingAt = 0;
        m_done = false;
        if (!frame) {
            // A restart opens the decoder anew: nothing of the filter's
            // history carries over, so it plays exactly as the first time.
            mpg123_close(m_handle);
            return mpg123_open_feed(m_handle) == MPG123_OK && m_source->Seek(0);
        }
        off_t feedAt = 0;
        // mpg123 does not read the source itself here. It answers with the byte position to feed
        // from, and the source must be moved there before the next Feed.
        if (mpg123_feedseek(m_handle, off_t(frame), SEEK_SET, &feedAt) < 0)
            return false;
        return m_source->Seek(int64_t(feedAt));
    }

private:
    // False at the end of the source or when the decoder refuses the block; Read treats both as
    // the end of the sound.
    bool Feed() {
        unsigned char block[MPEG_FEED_BYTES];
        const size_t n = m_source->Read(block, sizeof(block));
        return n && mpg123_feed(m_handle, block, n) == MPG123_OK;
    }

    CByteSource* m_source;
    mpg123_handle* m_handle = nullptr;
    uint32_t m_channels = 0, m_rate = 0;
    bool m_done = false;
    unsigned char m_pending[8192];
    size_t m_pendingAt = 0, m_pendingBytes = 0;
};

// Takes over the source in every case: freed here when there is no memory for the decoder, and by
// the decoder's destructor after that. Null on failure.
template <typename D>
IStreamDecoder* OpenOver(CByteSource* source) {
    D* decoder = NewIn<D>(source);
    if (!decoder) {
        source->~CByteSource();
        KitFree(source);
        return nullptr;
    }
    if (!decoder->Open()) {
        KitCloseDecoder(decoder);
        return nullptr;
    }
    return decoder;
}

// Seeks to frame through the decoder's settling frames before it (from the
// start when that is nearer, which decodes exactly), dropping them.
bool SeekSettled(IStreamDecoder* decoder, uint64_t frame) {
    // With 2304 settling frames, a seek to 10000 starts at 7696 and drops 2304: four reads of 512
    // and one of 256. A seek to 1000 starts at 0 and drops 1000.
    const uint64_t before = std::min<uint64_t>(frame, decoder->SettleFrames());
    if (!decoder->Seek(frame - before))
        return false;
    int16_t dropped[512 * 2];  // 512 frames of at most two channels
    for (uint64_t left = before; left;) {
        const long got = decoder->Read(dropped, uint32_t(std::min<uint64_t>(left, 512)));
        if (got < 0)
            return false;
        // The sound ended before the target. That is no failure here: the caller's next read meets
        // the end.
        if (got == 0)
            break;
        left -= uint64_t(got);
    }
    return true;
}

// Takes over the source, also on failure; a null source gives null, so callers can pass on a
// failed allocation unchecked.
IStreamDecoder* OpenSource(CByteSource* source) {
    if (!source)
        return nullptr;
    uint8_t head[4] = {};
    const size_t n = source->Read(head, sizeof(head));
    const ECodec codec = KitDetectCodec(head, n);
    // The bytes read for detection must be given back, because the decoder expects the data from
    // its start.
    if (codec == CODEC_NONE || !source->Seek(0)) {
        source->~CByteSource();
        KitFree(source);
        return nullptr;
    }
    return codec == CODEC_VORBIS ? OpenOver<CVorbisDecoder>(source) : OpenOver<CMpegDecoder>(source);
}

}  // namespace

// The data is not copied, so it must outlive the decoder.
IStreamDecoder* KitOpenDecoder(const uint8_t* data, size_t size) {
    if (!data)
        return nullptr;
    return OpenSource(NewIn<CByteSource>(data, size));
}

IStreamDecoder* KitOpenFileDecoder(const char* path) {
    FILE* file = KitOpenFile(path);
    if (!file)
        return nullptr;
    CByteSource* source = NewIn<CByteSource>(file);
    // The file belongs to the source only once there is one; until then it is closed here.
    if (!source)
        std::fclose(file);
    return OpenSource(source);
}

void KitCloseDecoder(IStreamDecoder* decoder) {
    if (!decoder)
        return;
    // The decoder's destructor also frees its byte source, and with it an open file.
    decoder->~IStreamDecoder();
    KitFree(decoder);
}

// ---------------------------------------------------------------------------
// The mixer's side of a stream.

uint32_t Stream::Peek(int16_t* out, uint32_t frames) {
    std::lock_guard<std::mutex> held(lock);
    // There is no ring until the streaming thread has opened the stream.
    if (!ring)
        return 0;
    const uint32_t n = std::min(frames, fill);
    // Copies in at most two runs, since the frames may wrap: in a ring of 1000 frames, 300 frames
    // from 900 on would be 100 up to the ring's end and 200 from its start.
    for (uint32_t done = 0, at = readAt; done < n;) {
        const uint32_t run = std::min(n - done, KIT_STREAM_RING_FRAMES - at);
        std::memcpy(out + size_t(done) * channels, ring + size_t(at) * channels, sizeof(int16_t) * run * channels);
        done += run;
        at = (at + run) % KIT_STREAM_RING_FRAMES;
    }
    return n;
}

// Apart from Peek, so the mixer can look at more frames than it uses up. The count is cut to fill,
// because a seek between the two calls may have emptied the ring.
void Stream::Consume(uint32_t frames) {
    std::lock_guard<std::mutex> held(lock);
    frames = std::min(frames, fill);
    readAt = (readAt + frames) % KIT_STREAM_RING_FRAMES;
    fill -= frames;
}

bool Stream::Finished() {
    std::lock_guard<std::mutex> held(lock);
    // The end of decoding alone is not enough: frames may still wait in the ring, and a pending
    // seek will start the stream again.
    return ended && !fill && !seekPending;
}

// Only leaves the request; the streaming thread moves the decoder. Decoded frames are dropped at
// once, and the new epoch voids a block being decoded right now.
void Stream::SeekFrame(uint64_t frame) {
    std::lock_guard<std::mutex> held(lock);
    ++epoch;
    fill = 0;
    ended = false;
    seekPending = true;
    seekTo = frame;
    seekSettled = false;
}

// The end frame itself still plays, and KIT_STREAM_NO_END means the end of the sound. A negative
// count repeats without limit, 0 plays on without another repeat. Frames already in the ring stay
// as they are.
void Stream::SetLoop(bool on, bool backAndForth, uint32_t start, uint32_t end, int count) {
    std::lock_guard<std::mutex> held(lock);
    loops = on;
    bidi = backAndForth;
    loopStart = start;
    loopEnd = end;
    loopsLeft = count;
}

// ---------------------------------------------------------------------------
// The streaming thread.

void CStreamer::Start() {
    std::lock_guard<std::mutex> held(m_lock);
    // Both threads start and stop together, so one stands for both, and a second Start does
    // nothing.
    if (m_thread.joinable())
        return;
    m_quit = false;
    m_thread = std::thread([this] { Run(); });
    m_jobThread = std::thread([this] { RunJobs(); });
}

void CStreamer::Stop() {
    {
        // Set under the lock, so a thread that has just tested m_quit and is about to wait cannot
        // miss the wake-up. The lock is released before the joins, because both threads need it to
        // finish.
        std::lock_guard<std::mutex> held(m_lock);
        m_quit = true;
    }
    m_wake.notify_one();
    m_jobWake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    if (m_jobThread.joinable())
        m_jobThread.join();
    // Both threads are gone, so streams and jobs can be freed without the lock. Jobs still queued
    // are freed without having run.
    for (uint32_t i = 0; i < m_streams.Count(); ++i)
        Free(m_streams[i]);
    m_streams.Clear();
    for (uint32_t i = 0; i < m_dropped.Count(); ++i)
        Free(m_dropped[i]);
    m_dropped.Clear();
    for (uint32_t i = 0; i < m_jobs.Count(); ++i)
        m_jobs[i]->free(m_jobs[i]);
    m_jobs.Clear();
}

// False when the list cannot take the job; it is then neither queued nor freed.
bool CStreamer::AddJob(LoadJob* job) {
    {
        std::lock_guard<std::mutex> held(m_lock);
        if (!m_jobs.Add(job))
            return false;
    }
    m_jobWake.notify_one();
    return true;
}

// A running job is only marked, and RunJobs frees it once its run returns. A waiting or finished
// one is freed here; RunJobs has already taken a finished one off the list. The caller must not
// use the job afterwards.
void CStreamer::CancelJob(LoadJob* job) {
    std::lock_guard<std::mutex> held(m_lock);
    if (job->state.load(std::memory_order_acquire) == LOAD_RUNNING) {
        job->cancelled = true;
        return;
    }
    m_jobs.Remove(job);
    job->free(job);
}

// Only stores the pointers, so data and path must stay valid while the stream is in use. The
// decoder is opened later by Service, so a bad file shows in the stream's state and not in the
// result here.
Stream* CStreamer::Add(const uint8_t* data, size_t size, const char* path) {
    Stream* stream = NewIn<Stream>();
    if (!stream)
        return nullptr;
    stream->data = data;
    stream->size = size;
    stream->path = path;
    {
        std::lock_guard<std::mutex> held(m_lock);
        if (!m_streams.Add(stream)) {
            Free(stream);
            return nullptr;
        }
    }
    // Not woken: the thread looks within its 2 ms poll, and a wake-up here
    // could hand the caller's processor to it.
    return stream;
}

void CStreamer::Drop(Stream* stream) {
    std::unique_lock<std::mutex> held(m_lock);
    // Once off the list, the stream cannot be picked up by Run again.
    if (!m_streams.Remove(stream))
        return;
    // Service may be working on the stream without m_lock; after this wait the thread no longer
    // decodes from it.
    m_idle.wait(held, [&] { return m_current != stream; });
    // The streaming thread does the freeing, to spare the caller the time. If the list cannot
    // grow, it is done here after letting go of the lock.
    if (!m_dropped.Add(stream)) {
        held.unlock();
        Free(stream);
    }
}

// Callers make sure that no thread still works on the stream.
void CStreamer::Free(Stream* stream) {
    KitCloseDecoder(stream->decoder);
    KitFree(stream->ring);
    stream->~Stream();
    KitFree(stream);
}

// Load jobs run on a thread of their own, so that a long decode never
// starves the streams.
void CStreamer::RunJobs() {
    std::unique_lock<std::mutex> held(m_lock);
    while (!m_quit) {
        if (!m_jobs.Count()) {
            // A wake-up without a job does no harm, as the loop tests the count and m_quit again.
            m_jobWake.wait(held);
            continue;
        }
        // The job stays first in the list while it runs without the lock. CancelJob only marks a
        // running job, so entry 0 is still this one at RemoveAt(0).
        LoadJob* job = m_jobs[0];
        job->state.store(LOAD_RUNNING, std::memory_order_release);
        held.unlock();
        job->run(job);
        held.lock();
        m_jobs.RemoveAt(0);
        // Tested under the lock CancelJob uses, so exactly one side frees the job: here when it
        // was cancelled during the run, otherwise whoever cancels it after LOAD_DONE.
        if (job->cancelled)
            job->free(job);
        else
            job->state.store(LOAD_DONE, std::memory_order_release);
    }
}

void CStreamer::Run() {
    std::unique_lock<std::mutex> held(m_lock);
    while (!m_quit) {
        while (m_dropped.Count()) {
            // Freed outside the lock, so that nobody adding a stream waits.
            Stream* dropped = m_dropped[m_dropped.Count() - 1];
            m_dropped.RemoveAt(m_dropped.Count() - 1);
            held.unlock();
            Free(dropped);
            held.lock();
        }
        bool worked = false;
        // The list can change while the lock is open for Service, so the count is read anew on
        // each step. A stream that moves down past i gets its turn in the next pass.
        for (uint32_t i = 0; i < m_streams.Count() && !m_quit; ++i) {
            Stream* stream = m_streams[i];
            // Tells Drop which stream is in use while the lock is open.
            m_current = stream;
            held.unlock();
            worked |= Service(*stream);
            held.lock();
            m_current = nullptr;
            m_idle.notify_all();
        }
        // Sleeps only when no stream needed anything. The time limit matters, because room made by
        // Consume and requests from SeekFrame wake nobody.
        if (!worked)
            m_wake.wait_for(held, std::chrono::milliseconds(2));
    }
}

// Opens the stream or refills its ring; true when it did any work.
bool CStreamer::Service(Stream& s) {
    const int state = s.state.load(std::memory_order_acquire);
    // A failed stream stays failed: nothing here leads back out of this state.
    if (state == STREAM_FAILED)
        return false;
    if (state == STREAM_OPENING) {
        s.decoder = s.path ? KitOpenFileDecoder(s.path) : KitOpenDecoder(s.data, s.size);
        int16_t* ring = s.decoder ? static_cast<int16_t*>(KitAlloc(sizeof(int16_t) * KIT_STREAM_RING_FRAMES *
                                                                       s.decoder->Channels(), KIT_MEMORY_SOUND_DATA))
                                  : nullptr;
        if (!ring) {
            LogPrintf(LOG_ERROR, "Sound: %s%s cannot be streamed", s.path ? "the file " : "a sound in memory",
                      s.path ? s.path : "");
            s.state.store(STREAM_FAILED, std::memory_order_release);
            return true;
        }
        // Set before STREAM_READY is stored with release order, so a thread that loads that state
        // with acquire order also sees both values.
        s.channels = s.decoder->Channels();
        s.rate = s.decoder->Rate();
        {
            // Peek tests the ring under this lock.
            std::lock_guard<std::mutex> held(s.lock);
            s.ring = ring;
        }
        s.state.store(STREAM_READY, std::memory_order_release);
    }
    bool worked = false;
    // Each pass copies the requests under the lock, decodes one block without it, and takes it
    // again to publish, so the mixer never waits for decoding.
    for (;;) {
        uint32_t epoch, writeAt, room;
        bool seek, settled, loops, bidi;
        uint64_t seekTo;
        uint32_t loopStart, loopEnd;
        {
            std::lock_guard<std::mutex> held(s.lock);
            seek = s.seekPending;
            seekTo = s.seekTo;
            settled = s.seekSettled;
            // The request is taken over by clearing it; a seek that comes in during decoding sets
            // it again for the next pass.
            s.seekPending = false;
            s.seekSettled = false;
            if (s.ended && !seek)
                return worked;
            s.ended = false;
            epoch = s.epoch;
            writeAt = (s.readAt + s.fill) % KIT_STREAM_RING_FRAMES;
            // The smallest of three limits: the free space, the unbroken run up to the ring's end,
            // and one block. A wrapped free space is filled in two passes.
            room = std::min({KIT_STREAM_RING_FRAMES - s.fill, KIT_STREAM_RING_FRAMES - writeAt, KIT_STREAM_BLOCK_FRAMES});
            loops = s.loops;
            bidi = s.bidi;
            loopStart = s.loopStart;
            loopEnd = s.loopEnd;
        }
        // Done before the tests for room, because the request has already been cleared and would
        // be lost if a full ring ended the pass first.
        if (seek) {
            s.backward = false;
            if (!(settled ? SeekSettled(s.decoder, seekTo) : s.decoder->Seek(seekTo))) {
                LogPrintf(LOG_ERROR, "Sound: a stream cannot seek to frame %llu", (unsigned long long)seekTo);
                s.state.store(STREAM_FAILED, std::memory_order_release);
                return true;
            }
            s.decodeAt = seekTo;
            worked = true;
        }
        // A small room is accepted only when it reaches the ring's end; filling it lets the next
        // pass begin at the ring's start with a larger one.
        if (room < KIT_STREAM_BLOCK_FRAMES / 4 && room < KIT_STREAM_RING_FRAMES - writeAt)
            return worked;  // wait for the mixer to free a worthwhile block
        if (!room)
            return worked;
        if (s.backward) {
            if (!FillBackward(s, epoch, writeAt, room, loops && bidi, loopStart))
                return true;
            worked = true;
            continue;
        }
        // Stops right after the loop's last frame: at decodeAt 900 with loopEnd 999, at most 100
        // frames are read. Past the end the room becomes 0, which counts as the end below.
        if (loops && loopEnd != KIT_STREAM_NO_END)
            room = uint32_t(std::min<uint64_t>(room, loopEnd >= s.decodeAt ? loopEnd + 1 - s.decodeAt : 0));
        // Writes into the ring without the lock, which works because the mixer reads only the
        // frames counted in fill.
        const long got = room ? s.decoder->Read(s.ring + size_t(writeAt) * s.channels, room) : 0;
        worked = true;
        std::lock_guard<std::mutex> held(s.lock);
        // The block belongs to the old position, so neither fill nor decodeAt may move; the next
        // pass carries out the new seek.
        if (s.epoch != epoch)
            continue;  // the mixer sought meanwhile
        if (got < 0) {
            LogPrintf(LOG_ERROR, "Sound: a damaged stream stopped at frame %llu", (unsigned long long)s.decodeAt);
            s.ended = true;
            s.state.store(STREAM_FAILED, std::memory_order_release);
            return true;
        }
        s.fill += uint32_t(got);
        s.decodeAt += uint64_t(got);
        const bool atEnd = got == 0 || (loops && loopEnd != KIT_STREAM_NO_END && s.decodeAt > loopEnd);
        if (!atEnd)
            continue;
        // The last test catches a loop that gives no frames at all: reading nothing at its start
        // would otherwise jump back there forever.
        if (loops && s.loopsLeft != 0 && !(got == 0 && s.decodeAt == loopStart)) {
            if (bidi) {
                // Back from the frame before the last one given down to the
                // loop's start; a loop of one frame has no way back.
                if (s.decodeAt > uint64_t(loopStart) + 1) {
                    s.backward = true;
                    // backFrom is the first frame not played on the way back. For a loop of 0 to
                    // 9, decodeAt is 10 and backFrom 9, so 8 comes next and 9 is not heard twice.
                    s.backFrom = s.decodeAt - 1;
                } else {
                    s.ended = true;
                }
                continue;
            }
            if (s.loopsLeft > 0)
                --s.loopsLeft;
            // Uses the mixer's request fields but keeps epoch and fill, so the frames already in
            // the ring play out before the loop's start follows them.
            s.seekPending = true;
            s.seekTo = loopStart;
            s.seekSettled = true;
        } else {
            s.ended = true;
        }
    }
}

// One block of a back-and-forth loop's way back: the frames just below
// backFrom, decoded forwards (settled, see SettleFrames) and put into the
// ring last first. At the loop's start the stream turns forwards again from
// the frame after it. False when the stream failed.
bool CStreamer::FillBackward(Stream& s, uint32_t epoch, uint32_t writeAt, uint32_t room, bool bidi,
                             uint32_t loopStart) {
    if (!bidi) {
        // The loop changed meanwhile: on forwards from here.
        std::lock_guard<std::mutex> held(s.lock);
        s.backward = false;
        // After a seek by the mixer its own request stands and must not be overwritten.
        if (s.epoch == epoch) {
            s.seekPending = true;
            s.seekTo = s.backFrom;
            s.seekSettled = true;
        }
        return true;
    }
    // The loop's start may have been moved above backFrom meanwhile; the limit keeps the
    // subtraction below from going under zero.
    const uint64_t start = std::min<uint64_t>(loopStart, s.backFrom);
    const uint32_t n = uint32_t(std::min<uint64_t>(room, s.backFrom - start));
    // With backFrom 5000, start 0 and room for 1024, frames 3976 to 4999 are decoded and then
    // reversed, and the next block ends below 3976.
    const uint64_t from = s.backFrom - n;
    int16_t* at = s.ring + size_t(writeAt) * s.channels;
    // A failed seek becomes -1 and is handled like a damaged read; a block of no frames gives 0.
    const long got = n && SeekSettled(s.decoder, from) ? s.decoder->Read(at, n) : n ? -1 : 0;
    // Swaps whole frames from both ends and keeps the channels within each in order, so left and
    // right do not change places.
    for (long i = 0, j = got - 1; i < j; ++i, --j) {
        for (uint32_t c = 0; c < s.channels; ++c)
            std::swap(at[size_t(i) * s.channels + c], at[size_t(j) * s.channels + c]);
    }
    std::lock_guard<std::mutex> held(s.lock);
    if (s.epoch != epoch)
        return true;  // the mixer sought meanwhile
    if (got < 0) {
        LogPrintf(LOG_ERROR, "Sound: a damaged stream stopped at frame %llu", (unsigned long long)from);
        s.ended = true;
        s.state.store(STREAM_FAILED, std::memory_order_release);
        return false;
    }
    s.fill += uint32_t(got);
    s.decodeAt = from + uint64_t(got);
    // If nothing was decoded, the way back counts as finished; keeping backFrom would try the same
    // block again and again.
    s.backFrom = got ? from : start;
    if (s.backFrom <= start) {
        s.backward = false;
        // The way there and back counts as one repeat, taken off here and not at the loop's end.
        if (s.loopsLeft > 0)
            --s.loopsLeft;
        s.seekPending = true;
        // The start frame was the last one given, so forward play goes on with the one after it.
        s.seekTo = start + 1;
        s.seekSettled = true;
    }
    return true;
}

}  // namespace AudioKit
