// Decoding beside zlib's inflate, on the corpora of BenchCorpus.h. Our
// streams come from CmpCompress (as the archive writes them), zlib's from
// deflate at its default level 6. Throughput counts output bytes.
//
// Decode/stream: CmpDict2 driven as the archive file layer drives it when it
// reads a compressed file: the stored payload (an 8-byte extra header, then
// the stream) arrives in chunks of 65,532 bytes, the bytes of a word that a
// chunk leaves over go in front of the next one, the decoder fills a 64 KiB
// window and each full window is copied to the file's buffer. Each chunk's
// CRC-32C is checked before its bytes are used, as the archive checks every
// chunk it reads; zlib's inflate checks its stream's adler32 in the same
// place. zlib gets the same chunks of its stream and the same window and
// copy, on a z_stream that is reset, not made again, for each file. Data that
// CmpCompress cannot shrink is stored as it is, checked and read without
// decoding.
//
// Decode/whole: CmpDecompress of the whole buffer beside zlib's uncompress.

#include "Bench/Support/BenchCorpus.h"
#include "Bench/Support/BenchMain.h"
#include "Services/Archive3/ArchiveFormat.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Compress/CmpDecompress.h"
#include "Services/Compress/CmpDict2.h"
#include "Services/Crc/Crc.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using BenchCorpus::Bytes;
using Archive3::CHUNK_PAYLOAD;
using Archive3::CHUNK_SIZE;
using Archive3::EXTRA_RECORD_SIZE;

constexpr uint32_t CHUNK_HEADROOM = 16;

// A stream as it lies in the chunk buffers, each payload with the CRC-32C
// the archive stores beside it.
struct Chunks {
    std::vector<std::unique_ptr<uint8_t[]>> buffers;
    std::vector<uint32_t> bytes;
    std::vector<uint32_t> crcs;

    uint8_t* Payload(size_t i) const { return buffers[i].get() + CHUNK_HEADROOM; }
    bool Intact(size_t i) const { return Crc32cCompute(0, Payload(i), bytes[i]) == crcs[i]; }
};

Chunks Split(const Bytes& stream, uint32_t firstOffset) {
    Chunks chunks;
    size_t pos = 0;
    for (uint32_t room = CHUNK_PAYLOAD - firstOffset; pos < stream.size() || chunks.bytes.empty();
         room = CHUNK_PAYLOAD) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(room, stream.size() - pos));
        chunks.buffers.emplace_back(new uint8_t[CHUNK_HEADROOM + CHUNK_SIZE]);
        std::memcpy(chunks.Payload(chunks.bytes.size()), stream.data() + pos, n);
        chunks.bytes.push_back(n);
        chunks.crcs.push_back(Crc32cCompute(0, chunks.Payload(chunks.bytes.size() - 1), n));
        pos += n;
    }
    return chunks;
}

struct Sample {
    const Bytes* data = nullptr;
    Bytes ours;  // CmpCompress's form; the data itself when stored
    Bytes zlib;
    bool stored = false;
    Chunks oursChunks;
    Chunks zlibChunks;
};

const Sample& Get(size_t corpus) {
    static std::vector<Sample> s_samples(BenchCorpus::All().size());
    Sample& s = s_samples[corpus];
    if (!s.data) {
        s.data = &BenchCorpus::All()[corpus].data;
        const Bytes& data = *s.data;
        s.ours.resize(data.size());
        uint32_t bytes = 0;
        CmpCompress(s.ours.data(), &bytes, data.data(), static_cast<uint32_t>(data.size()), nullptr, 0, 0, nullptr);
        s.ours.resize(bytes);
        // The archive keeps the compressed form only when it saves the extra header.
        s.stored = bytes + EXTRA_RECORD_SIZE > data.size();
        if (s.stored)
            s.ours = data;
        s.zlib = BenchCorpus::Deflate(data, Z_DEFAULT_COMPRESSION);
        s.oursChunks = Split(s.ours, s.stored ? 0 : EXTRA_RECORD_SIZE);
        s.zlibChunks = Split(s.zlib, 0);
    }
    return s;
}

// The archive file layer's read of one compressed file: false on corrupt data.
struct StreamReader {
    std::unique_ptr<uint8_t[]> memory{new uint8_t[((sizeof(CmpDict2State) + 15) & ~size_t(15)) + CHUNK_SIZE]};
    CmpDict2State* decoder = reinterpret_cast<CmpDict2State*>(memory.get());
    uint8_t* window = memory.get() + ((sizeof(CmpDict2State) + 15) & ~size_t(15));
    uint32_t fill = 0;
    uint8_t carry[4] = {};
    uint32_t carryBytes = 0;

    bool Read(const Chunks& chunks, uint8_t* file, uint32_t total) {
        CmpDict2Reset(decoder);
        decoder->totalUncompressedSize = total;
        fill = 0;
        carryBytes = 0;
        uint32_t delivered = 0;
        for (size_t i = 0; i < chunks.bytes.size(); ++i) {
            const bool last = i + 1 == chunks.bytes.size();
            if (!chunks.Intact(i))
                return false;
            uint8_t* input = chunks.Payload(i) - carryBytes;
            std::memcpy(input, carry, carryBytes);
            uint32_t inputBytes = chunks.bytes[i] + carryBytes;
            carryBytes = 0;
            for (;;) {
                if (CmpDict2IsDone(decoder))
                    break;
                decoder->input = input;
                decoder->inputBytes = inputBytes;
                decoder->output = window + fill;
                decoder->outputBytes = CHUNK_SIZE - fill;
                const uint32_t space = decoder->outputBytes;
                const int ok = CmpDict2Decode(decoder, last ? 1 : 0);
                const uint32_t produced = space - decoder->outputBytes;
                const uint32_t consumed = inputBytes - decoder->inputBytes;
                input = const_cast<uint8_t*>(decoder->input);
                inputBytes = decoder->inputBytes;
                fill += produced;
                if (!ok)
                    return false;
                const bool done = CmpDict2IsDone(decoder);
                if (fill == CHUNK_SIZE || (done && fill)) {
                    if (delivered + fill > total)
                        return false;
                    std::memcpy(file + delivered, window, fill);
                    delivered += fill;
                    fill = 0;
                }
                if (done)
                    break;
                if (!produced && !consumed) {
                    if (last)
                        return false;
                    if (inputBytes >= sizeof(carry))
                        return false;
                    std::memcpy(carry, input, inputBytes);
                    carryBytes = inputBytes;
                    break;
                }
            }
        }
        return CmpDict2IsDone(decoder) && delivered == total;
    }

    // A stored file: the chunks are copied as they are.
    static bool Copy(const Chunks& chunks, uint8_t* file, uint32_t total) {
        uint32_t delivered = 0;
        for (size_t i = 0; i < chunks.bytes.size(); ++i) {
            if (!chunks.Intact(i))
                return false;
            std::memcpy(file + delivered, chunks.Payload(i), chunks.bytes[i]);
            delivered += chunks.bytes[i];
        }
        return delivered == total;
    }
};

struct InflateReader {
    z_stream stream{};
    std::unique_ptr<uint8_t[]> window{new uint8_t[CHUNK_SIZE]};

    InflateReader() {
        if (inflateInit(&stream) != Z_OK) {
            std::fprintf(stderr, "inflateInit failed\n");
            std::abort();
        }
    }
    ~InflateReader() { inflateEnd(&stream); }

    bool Read(const Chunks& chunks, uint8_t* file, uint32_t total) {
        inflateReset(&stream);
        uint32_t fill = 0;
        uint32_t delivered = 0;
        int result = Z_OK;
        for (size_t i = 0; i < chunks.bytes.size() && result != Z_STREAM_END; ++i) {
            stream.next_in = chunks.Payload(i);
            stream.avail_in = chunks.bytes[i];
            for (;;) {
                stream.next_out = window.get() + fill;
                stream.avail_out = CHUNK_SIZE - fill;
                const uint32_t space = stream.avail_out;
                const uint32_t before = stream.avail_in;
                result = inflate(&stream, Z_NO_FLUSH);
                if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                    return false;
                const uint32_t produced = space - stream.avail_out;
                fill += produced;
                if (fill == CHUNK_SIZE || (result == Z_STREAM_END && fill)) {
                    if (delivered + fill > total)
                        return false;
                    std::memcpy(file + delivered, window.get(), fill);
                    delivered += fill;
                    fill = 0;
                }
                if (result == Z_STREAM_END || (!produced && before == stream.avail_in))
                    break;
            }
        }
        return result == Z_STREAM_END && delivered == total;
    }
};

void Done(benchmark::State& state, const Sample& s, size_t compressedBytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.data->size()));
    state.counters["ratio"] = double(compressedBytes) / double(s.data->size());
}

void StreamOurs(benchmark::State& state, size_t corpus) {
    const Sample& s = Get(corpus);
    const uint32_t total = static_cast<uint32_t>(s.data->size());
    Bytes file(total);
    StreamReader reader;
    const auto read = [&] {
        return s.stored ? StreamReader::Copy(s.oursChunks, file.data(), total)
                        : reader.Read(s.oursChunks, file.data(), total);
    };
    if (!read() || file != *s.data) {
        state.SkipWithError("round trip failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(read());
        benchmark::ClobberMemory();
    }
    Done(state, s, s.ours.size() + (s.stored ? 0 : EXTRA_RECORD_SIZE));
}

void StreamZlib(benchmark::State& state, size_t corpus) {
    const Sample& s = Get(corpus);
    const uint32_t total = static_cast<uint32_t>(s.data->size());
    Bytes file(total);
    InflateReader reader;
    if (!reader.Read(s.zlibChunks, file.data(), total) || file != *s.data) {
        state.SkipWithError("round trip failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(reader.Read(s.zlibChunks, file.data(), total));
        benchmark::ClobberMemory();
    }
    Done(state, s, s.zlib.size());
}

void WholeOurs(benchmark::State& state, size_t corpus) {
    const Sample& s = Get(corpus);
    const uint32_t total = static_cast<uint32_t>(s.data->size());
    Bytes out(total);
    const auto decode = [&] {
        return CmpDecompress(out.data(), total, s.ours.data(), static_cast<uint32_t>(s.ours.size()), nullptr, 0);
    };
    if (!decode() || out != *s.data) {
        state.SkipWithError("round trip failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode());
        benchmark::ClobberMemory();
    }
    Done(state, s, s.ours.size());
}

void WholeZlib(benchmark::State& state, size_t corpus) {
    const Sample& s = Get(corpus);
    Bytes out(s.data->size());
    const auto decode = [&] {
        uLongf bytes = static_cast<uLongf>(out.size());
        return uncompress(out.data(), &bytes, s.zlib.data(), static_cast<uLong>(s.zlib.size())) == Z_OK &&
               bytes == out.size();
    };
    if (!decode() || out != *s.data) {
        state.SkipWithError("round trip failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode());
        benchmark::ClobberMemory();
    }
    Done(state, s, s.zlib.size());
}

[[maybe_unused]] const bool s_registered = [] {
    const std::vector<BenchCorpus::Corpus>& all = BenchCorpus::All();
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string stream = "Decode/stream/" + all[i].name;
        benchmark::RegisterBenchmark((stream + "/ours").c_str(), StreamOurs, i)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((stream + "/yardstick").c_str(), StreamZlib, i)->Unit(benchmark::kMicrosecond);
    }
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string whole = "Decode/whole/" + all[i].name;
        benchmark::RegisterBenchmark((whole + "/ours").c_str(), WholeOurs, i)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((whole + "/yardstick").c_str(), WholeZlib, i)->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
