// Reading files out of a local archive through the archive file layer, as a
// module does (FileOpen of the file-id path, FileReadAll, release), beside
// reading the same bytes from plain files as cat does: open, read(2) into a
// 128 KiB buffer to the end, close. Both read from a warm page cache.
//
// The corpus is a few hundred MB of files of mixed sizes (4 KiB to 8 MiB):
// text, tables of game records and already-compressed data. The stored case
// reads them as they are stored (chunk CRC-32C checks included), and so does
// the small-stored case with 16 MB of files of 1 to 32 KiB; the
// compressed case reads text and records stored compressed, beside cat of
// their plain bytes and beside the streaming decoder alone (CmpDict2 taking
// the same compressed bytes in the archive's chunk pieces, with room for the
// whole file, and no reads or checks). Throughput counts the bytes the
// reader gets, in real time.

#include "Bench/Support/BenchCorpus.h"
#include "Bench/Support/BenchMain.h"
#include "Services/Archive3/ArchiveFormat.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Compress/CmpDict2.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using BenchCorpus::Bytes;

constexpr size_t STORED_BYTES = size_t(192) << 20;
constexpr size_t COMPRESSED_BYTES = size_t(48) << 20;
constexpr size_t SMALL_BYTES = size_t(16) << 20;
constexpr size_t POOL_BYTES = size_t(12) << 20;
constexpr size_t CAT_BUFFER = 128 << 10;
constexpr uint32_t PAYLOAD = Archive3::CHUNK_PAYLOAD;

struct Entry {
    FileId id;
    std::string plainPath;
    wchar idPath[FILE_ID_PATH_CHARS];
    size_t bytes;
    uint32_t crc;
    Bytes compressed;  // the compressed payload, for the decoder alone
};

struct Corpus {
    std::string dir;
    IArchive* archive = nullptr;
    std::vector<Entry> stored;
    std::vector<Entry> compressed;
    std::vector<Entry> small;
    size_t storedBytes = 0;
    size_t compressedBytes = 0;
    bool ok = false;
};

void WritePlain(const std::string& path, const uint8_t* data, size_t bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, bytes, f) != bytes) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
    std::fclose(f);
}

// Files drawn from pools of each kind, log-uniform in size between least
// and most bytes.
void AddFiles(Corpus* c, std::vector<Entry>* files, size_t total, double least, double most, bool compress,
              std::mt19937& rng, const Bytes* const* pools, size_t kinds) {
    uint32_t openState = 0;
    for (size_t done = 0, n = 0; done < total; ++n) {
        const double scale = std::uniform_real_distribution<double>(std::log(least), std::log(most))(rng);
        const size_t bytes = std::min(static_cast<size_t>(std::exp(scale)), total - done);
        const Bytes& pool = *pools[n % kinds];
        const size_t at = rng() % (pool.size() - bytes + 1);
        const uint8_t* data = pool.data() + at;
        Entry f;
        f.id = static_cast<FileId>(1 + c->stored.size() + c->compressed.size() + c->small.size());
        f.bytes = bytes;
        f.crc = Crc32cCompute(0, data, static_cast<uint32_t>(bytes));
        f.plainPath = c->dir + "/" + std::to_string(f.id) + ".bin";
        if (!FileMakeIdPath(f.id, f.idPath))
            std::abort();
        WritePlain(f.plainPath, data, bytes);
        c->archive->Write(f.id, 0, static_cast<uint32_t>(bytes), data, compress ? 0 : FILE_WRITE_UNCOMPRESSED,
                          &openState);
        c->archive->CloseStream(f.id, 0, &openState);
        if (compress) {
            uint32_t out = static_cast<uint32_t>(bytes);
            f.compressed.resize(bytes);
            CmpCompress(f.compressed.data(), &out, data, static_cast<uint32_t>(bytes), nullptr, 0, 0, nullptr);
            f.compressed.resize(out);
        }
        done += bytes;
        files->push_back(std::move(f));
    }
}

Corpus s_corpus;

// The files go with the process; the archive is idle by then.
void RemoveCorpus() {
    for (const std::vector<Entry>* files : {&s_corpus.stored, &s_corpus.compressed, &s_corpus.small})
        for (const Entry& f : *files)
            unlink(f.plainPath.c_str());
    unlink((s_corpus.dir + "/Local.dat").c_str());
    rmdir(s_corpus.dir.c_str());
}

const Corpus& Get() {
    Corpus& c = s_corpus;
    static bool made = false;
    if (made)
        return c;
    made = true;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/var/tmp") + "/ArchiveReadBench.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "no temporary folder\n");
        return c;
    }
    c.dir = pattern;
    std::atexit(RemoveCorpus);
    const std::string path = c.dir + "/Local.dat";
    const std::u16string wide(path.begin(), path.end());
    uint32_t error = 0;
    c.archive = FileArchiveOpen(wide.c_str(), 104, FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr, nullptr, 1);
    if (!c.archive) {
        std::fprintf(stderr, "archive open failed: %u\n", error);
        return c;
    }
    FileSetDefaultArchive(c.archive);
    c.archive->SetAutoCommit(0);
    const Bytes text = BenchCorpus::Text(POOL_BYTES, 7);
    const Bytes records = BenchCorpus::Binary(POOL_BYTES);
    const Bytes packed = BenchCorpus::Compressed(POOL_BYTES);
    std::mt19937 rng(2024);
    const Bytes* storedPools[] = {&text, &records, &packed};
    AddFiles(&c, &c.stored, STORED_BYTES, 4096, 8388608, false, rng, storedPools, 3);
    const Bytes* compressedPools[] = {&text, &records};
    AddFiles(&c, &c.compressed, COMPRESSED_BYTES, 4096, 8388608, true, rng, compressedPools, 2);
    AddFiles(&c, &c.small, SMALL_BYTES, 1024, 32768, false, rng, storedPools, 3);
    c.archive->SetAutoCommit(1);
    for (int i = 0; i < 10000 && !c.archive->IsIdle(); ++i)
        usleep(1000);
    for (const Entry& f : c.stored)
        c.storedBytes += f.bytes;
    for (const Entry& f : c.compressed)
        c.compressedBytes += f.bytes;
    c.ok = true;
    return c;
}

// The whole file through the archive file layer; its CRC-32C when check.
uint32_t ReadArchiveFile(const Entry& f, bool check, size_t* bytesOut) {
    File::CFileHandle* handle = FileOpen(f.idPath, FILE_OPEN_READ, nullptr);
    if (!handle)
        return 0;
    uint32_t bytes = 0;
    const void* data = FileReadAll(handle, &bytes);
    benchmark::DoNotOptimize(data);
    const uint32_t crc = check && data ? Crc32cCompute(0, data, bytes) : 0;
    *bytesOut = bytes;
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return crc;
}

// The whole file as cat reads it; its CRC-32C when check.
uint32_t CatFile(const Entry& f, uint8_t* buffer, bool check, size_t* bytesOut) {
    const int fd = open(f.plainPath.c_str(), O_RDONLY);
    if (fd < 0)
        return 0;
    uint32_t crc = 0;
    size_t total = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer, CAT_BUFFER);
        if (n <= 0)
            break;
        benchmark::DoNotOptimize(buffer);
        if (check)
            crc = Crc32cCompute(crc, buffer, static_cast<uint32_t>(n));
        total += static_cast<size_t>(n);
    }
    close(fd);
    *bytesOut = total;
    return crc;
}

struct Decoder {
    std::unique_ptr<CmpDict2State> owned = std::make_unique<CmpDict2State>();
    CmpDict2State* state = owned.get();
    uint8_t carry[PAYLOAD + 8];
    Bytes output;
};

// The compressed payload through the decoder alone, in the pieces in which
// the archive's chunks hold it (the first after the 8 extra bytes), into
// room for the whole file; the CRC-32C of the output when check.
uint32_t DecodeFile(const Entry& f, Decoder* d, bool check, size_t* bytesOut) {
    CmpDict2State* s = d->state;
    CmpDict2Reset(s);
    s->totalUncompressedSize = static_cast<uint32_t>(f.bytes);
    if (d->output.size() < f.bytes)
        d->output.resize(f.bytes);
    uint8_t* out = d->output.data();
    size_t at = 0;
    uint32_t carried = 0;
    while (!CmpDict2IsDone(s)) {
        const size_t piece = std::min<size_t>(at ? PAYLOAD : PAYLOAD - 8, f.compressed.size() - at);
        // Bytes a piece leaves over go in front of the next one, as the layer does.
        if (carried)
            std::memmove(d->carry, s->input, carried);
        std::memcpy(d->carry + carried, f.compressed.data() + at, piece);
        at += piece;
        const bool last = at == f.compressed.size();
        s->input = d->carry;
        s->inputBytes = carried + static_cast<uint32_t>(piece);
        s->output = out;
        s->outputBytes = static_cast<uint32_t>(d->output.data() + f.bytes - out);
        if (!CmpDict2Decode(s, last))
            return 0;
        out = s->output;
        carried = s->inputBytes;
        if (last)
            break;
    }
    const size_t produced = static_cast<size_t>(out - d->output.data());
    benchmark::DoNotOptimize(d->output.data());
    *bytesOut = produced;
    return check ? Crc32cCompute(0, d->output.data(), static_cast<uint32_t>(produced)) : 0;
}

using Set = std::vector<Entry> Corpus::*;

const std::vector<Entry>* Files(benchmark::State& state, Set set) {
    const Corpus& c = Get();
    if (!c.ok) {
        state.SkipWithError("no corpus");
        return nullptr;
    }
    return &(c.*set);
}

// The reader must give every file's bytes before anything is timed; then it
// reads all the files in each iteration.
template <typename Read>
void Run(benchmark::State& state, const std::vector<Entry>& files, Read read) {
    for (const Entry& f : files) {
        size_t bytes = 0;
        if (read(f, true, &bytes) != f.crc || bytes != f.bytes) {
            state.SkipWithError(("file " + std::to_string(f.id) + " reads back wrong").c_str());
            return;
        }
    }
    size_t total = 0;
    for (auto _ : state) {
        for (const Entry& f : files) {
            size_t bytes = 0;
            read(f, false, &bytes);
            total += bytes;
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetBytesProcessed(static_cast<int64_t>(total));
}

void Archive(benchmark::State& state, Set set) {
    if (const std::vector<Entry>* files = Files(state, set))
        Run(state, *files, ReadArchiveFile);
}

void Cat(benchmark::State& state, Set set) {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[CAT_BUFFER]);
    if (const std::vector<Entry>* files = Files(state, set))
        Run(state, *files, [&](const Entry& f, bool check, size_t* bytes) {
            return CatFile(f, buffer.get(), check, bytes);
        });
}

void DecoderAlone(benchmark::State& state) {
    std::unique_ptr<Decoder> decoder(new Decoder);
    if (const std::vector<Entry>* files = Files(state, &Corpus::compressed))
        Run(state, *files, [&](const Entry& f, bool check, size_t* bytes) {
            return DecodeFile(f, decoder.get(), check, bytes);
        });
}

// Ours runs on more than one thread: real time on both sides.
[[maybe_unused]] const bool s_registered = [] {
    struct Pair {
        const char* name;
        Set set;
    };
    for (const Pair& p : {Pair{"ArchiveRead/stored", &Corpus::stored}, Pair{"ArchiveRead/compressed", &Corpus::compressed},
                          Pair{"ArchiveRead/small-stored", &Corpus::small}}) {
        benchmark::RegisterBenchmark((std::string(p.name) + "/ours").c_str(), Archive, p.set)->UseRealTime();
        benchmark::RegisterBenchmark((std::string(p.name) + "/yardstick").c_str(), Cat, p.set)->UseRealTime();
    }
    benchmark::RegisterBenchmark("ArchiveRead/compressed-vs-decoder/ours", Archive, &Corpus::compressed)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ArchiveRead/compressed-vs-decoder/yardstick", DecoderAlone)->UseRealTime();
    return true;
}();

}  // namespace
