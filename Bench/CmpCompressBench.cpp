// CmpCompress beside zlib's deflate at levels 6 and 1, on the corpora of
// BenchCorpus.h. Throughput counts source bytes; the "ratio" counter is the
// compressed size over the source size (for ours, the size the archive
// stores: the source itself when compression does not pay). Both outputs
// are decoded and compared with the source before timing. zlib runs on one
// z_stream that is reset for each buffer, as a program that compresses many
// files uses it.

#include "Bench/Support/BenchCorpus.h"
#include "Bench/Support/BenchMain.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Compress/CmpDecompress.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using BenchCorpus::Bytes;

void Done(benchmark::State& state, const Bytes& data, size_t compressedBytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = double(compressedBytes) / double(data.size());
}

void CompressOurs(benchmark::State& state, size_t corpus) {
    const Bytes& data = BenchCorpus::All()[corpus].data;
    const uint32_t n = static_cast<uint32_t>(data.size());
    Bytes out(n);
    uint32_t bytes = 0;
    CmpCompress(out.data(), &bytes, data.data(), n, nullptr, 0, 0, nullptr);
    Bytes back(n);
    if (!CmpDecompress(back.data(), n, out.data(), bytes, nullptr, 0) || back != data) {
        state.SkipWithError("round trip failed");
        return;
    }
    for (auto _ : state) {
        CmpCompress(out.data(), &bytes, data.data(), n, nullptr, 0, 0, nullptr);
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
    }
    Done(state, data, bytes);
}

void CompressZlib(benchmark::State& state, size_t corpus, int level) {
    const Bytes& data = BenchCorpus::All()[corpus].data;
    z_stream stream{};
    if (deflateInit(&stream, level) != Z_OK) {
        state.SkipWithError("deflateInit failed");
        return;
    }
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())));
    size_t bytes = 0;
    const auto compress = [&] {
        deflateReset(&stream);
        stream.next_in = const_cast<Bytef*>(data.data());
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        const int result = deflate(&stream, Z_FINISH);
        bytes = out.size() - stream.avail_out;
        return result == Z_STREAM_END;
    };
    Bytes back(data.size());
    uLongf backBytes = static_cast<uLongf>(back.size());
    if (!compress() || uncompress(back.data(), &backBytes, out.data(), static_cast<uLong>(bytes)) != Z_OK ||
        back != data) {
        deflateEnd(&stream);
        state.SkipWithError("round trip failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(compress());
        benchmark::ClobberMemory();
    }
    deflateEnd(&stream);
    Done(state, data, bytes);
}

[[maybe_unused]] const bool s_registered = [] {
    const std::vector<BenchCorpus::Corpus>& all = BenchCorpus::All();
    for (int level : {6, 1}) {
        for (size_t i = 0; i < all.size(); ++i) {
            const std::string name = "Compress/zlib" + std::to_string(level) + "/" + all[i].name;
            benchmark::RegisterBenchmark((name + "/ours").c_str(), CompressOurs, i)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((name + "/yardstick").c_str(), CompressZlib, i, level)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
