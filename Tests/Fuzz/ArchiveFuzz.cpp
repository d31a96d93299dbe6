// Archive images through the local archive's open, scan and repair, then
// through every operation. Input: a mode byte, then the image. The mode asks
// for the header CRC (bit 0) and the MFT and directory CRCs (bit 1) to be
// made right first, so that the checks behind them are reached; bit 2 adds a
// writable open. Nothing in an image may crash the engine or end in an
// assertion; a writable open always succeeds, and what it writes opens again.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Archive3/ArchiveTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <random>

using namespace ArchiveTest;

namespace {

constexpr uint8_t MODE_HEADER_CRC = 1;
constexpr uint8_t MODE_TABLE_CRCS = 2;
constexpr uint8_t MODE_WRITABLE = 4;

void Put(Bytes* image, uint64_t at, const void* data, size_t n) {
    if (at + n <= image->size())
        memcpy(image->data() + at, data, n);
}

void FixHeaderCrc(Bytes* image) {
    if (image->size() < HEADER_SIZE)
        return;
    const uint32_t crc = Crc32cCompute(0, image->data(), 16);
    Put(image, 16, &crc, 4);
}

// The directory's CRC in its MFT entry and the MFT's own CRC.
void FixTableCrcs(Bytes* image) {
    if (image->size() < HEADER_SIZE)
        return;
    ArchiveHeader h;
    memcpy(&h, image->data(), sizeof(h));
    if (h.mftOffset > image->size() || h.mftSize > image->size() - h.mftOffset || h.mftSize < 384 ||
        h.mftSize % ENTRY_SIZE)
        return;
    std::vector<ArchiveEntry> entries(h.mftSize / ENTRY_SIZE);
    memcpy(entries.data(), image->data() + h.mftOffset, h.mftSize);
    ArchiveAlloc& d = entries[INDEX_DIRECTORY].alloc;
    if (d.offset <= image->size() && d.size <= image->size() - d.offset)
        d.crc = Crc32cCompute(0, image->data() + d.offset, d.size);
    uint32_t crc = Crc32cCompute(0, entries.data(), 3 * ENTRY_SIZE);
    crc = Crc32cCompute(crc, entries.data() + 4, static_cast<uint32_t>((entries.size() - 4) * ENTRY_SIZE));
    entries[INDEX_MFT].alloc.crc = crc;
    Put(image, h.mftOffset, entries.data(), h.mftSize);
}

// Drives an opened archive through every operation.
void Exercise(CMemHost& host, std::mt19937& rng) {
    archive* a = host.engine;
    TFArray<ArchiveFileListRecord> list;
    ArchiveListStreams(a, &list);
    for (const ArchiveFileListRecord& r : list) {
        (void)host.ReadStream(r.lowFileId, r.stream);
        FileId low, high;
        ArchiveGetIdRange(a, r.highFileId, &low, &high);
    }
    for (FileId id = 0; id < 8; ++id) {
        uint32_t index, size, extra;
        uint64_t offset;
        if (ArchiveGetStreamInfo(a, id + 1, id % 3, &index, &size, &extra, &offset) && size) {
            uint8_t buffer[64];
            uint32_t crc, bytes;
            ArchiveReadSync(a, index, rng() % size, sizeof(buffer), buffer);
            ArchiveReadAsync(a, index, rng() % size, sizeof(buffer), buffer, &crc, &bytes);
        }
    }
    if (!a->m_writable)
        return;
    host.WriteStream(1 + rng() % 8, Text("fuzz"), rng() % 3);
    ArchiveAddAlias(a, 200, 1 + rng() % 8);
    ArchiveDeleteFile(a, 1 + rng() % 8);
    ArchiveMarkCorrupt(a);
    host.Drain();
    FUZZ_CHECK(ArchiveIsIdle(a));
    // What was written opens again.
    CMemHost again(host.durable);
    FUZZ_CHECK(again.Open(false));
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (size < 2)
        return;
    const uint8_t mode = data[0];
    Bytes image(data + 1, data + size);
    if (mode & MODE_TABLE_CRCS)
        FixTableCrcs(&image);
    if (mode & MODE_HEADER_CRC)
        FixHeaderCrc(&image);
    std::mt19937 rng(Crc32cCompute(0, data, static_cast<uint32_t>(size)));
    TestSupport::CLogLines quiet;
    for (const bool writable : {false, true}) {
        if (writable && !(mode & MODE_WRITABLE))
            break;
        CMemHost host(image);
        int corrupt = 0;
        const int ok = host.Open(writable, &corrupt);
        if (writable)
            FUZZ_CHECK(ok);
        if (ok)
            Exercise(host, rng);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    TestSupport::CLogLines quiet;
    // An archive with several files, aliases, a free entry and older tables
    // left in the file (small: the corpus holds no stream across chunks).
    CMemHost host;
    FUZZ_CHECK(host.Open());
    host.Drain();
    const Bytes empty = host.durable;
    for (FileId id = 1; id <= 6; ++id) {
        Bytes payload(200 + id * 300);
        for (size_t i = 0; i < payload.size(); ++i)
            payload[i] = static_cast<uint8_t>(i * id);
        host.WriteStream(id, payload, 0);
        if (id % 2)
            host.WriteStream(id, Text("side"), id);
        host.Step();
    }
    const Bytes small = host.durable;
    host.WriteStream(7, Bytes(700, 7));
    ArchiveAddAlias(host.engine, 100, 3);
    ArchiveAddAlias(host.engine, 101, 3);
    ArchiveDeleteFile(host.engine, 4);
    host.Drain();
    const Bytes full = host.durable;
    auto seed = [](uint8_t mode, const Bytes& image) {
        Bytes out = {mode};
        out.insert(out.end(), image.begin(), image.end());
        return out;
    };
    seeds->push_back({"empty", seed(MODE_WRITABLE | MODE_HEADER_CRC | MODE_TABLE_CRCS, empty)});
    seeds->push_back({"files-read", seed(MODE_HEADER_CRC | MODE_TABLE_CRCS, small)});
    seeds->push_back({"files-write", seed(MODE_WRITABLE, small)});
    seeds->push_back({"aliases-write", seed(7, full)});
}
