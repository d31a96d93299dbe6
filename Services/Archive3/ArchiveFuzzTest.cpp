// Mutated archive images through the open, scan and repair paths, then
// through every operation. Nothing read from the file may crash the engine
// or end in an assertion; run under the sanitizers.

#include "Services/Archive3/ArchiveTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace ArchiveTest;

namespace {

// An archive with several files, aliases, streams across chunks, a free
// entry and older tables left in the file.
Bytes SeedImage() {
    CMemHost host;
    EXPECT_TRUE(host.Open());
    host.Drain();
    for (FileId id = 1; id <= 6; ++id) {
        // Sizes run from 500 bytes for id 1 to 2000 for id 6, and the fill depends on the id, so
        // data read from the wrong file is noticed.
        Bytes data(200 + id * 300);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * id);
        host.WriteStream(id, data, 0);
        if (id % 2)
            host.WriteStream(id, Text("side"), id);
        host.Step();
    }
    // Longer than the 65,532 payload bytes of one chunk, so the stream spans two.
    host.WriteStream(7, Bytes(70000, 7));
    ArchiveAddAlias(host.engine, 100, 3);
    ArchiveAddAlias(host.engine, 101, 3);
    ArchiveDeleteFile(host.engine, 4);
    host.Drain();
    return host.durable;
}

const uint32_t INTERESTING[] = {0,          1,          2,          3,          15,         16,        17,
                                24,         40,         384,        511,        512,        0x200,     0x7FFFFFFF,
                                0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, SIGNATURE, 65536,      1u << 20,  0x1A42489A};

// Two draws in three come from the table of boundary values, the rest are arbitrary 32-bit
// numbers.
uint32_t Interesting(std::mt19937& rng) {
    return rng() % 3 ? INTERESTING[rng() % arrsize(INTERESTING)] : static_cast<uint32_t>(rng());
}

// A write that would pass the end of the image is dropped whole, so callers may aim at any
// position.
void Put(Bytes* image, uint64_t at, const void* data, size_t n) {
    if (at + n <= image->size())
        memcpy(image->data() + at, data, n);
}

// Writes the entries back as the MFT with its CRC mended.
void PutEntries(Bytes* image, const ArchiveHeader& h, std::vector<ArchiveEntry>* entries) {
    // The MFT's CRC leaves out the MFT's own entry, which holds it: first entries 0 to 2 (3 * 24 =
    // 72 bytes), then everything from entry 4 on.
    uint32_t crc = Crc32cCompute(0, entries->data(), 72);
    crc = Crc32cCompute(crc, entries->data() + 4, static_cast<uint32_t>((entries->size() - 4) * 24));
    (*entries)[INDEX_MFT].alloc.crc = crc;
    Put(image, h.mftOffset, entries->data(), h.mftSize);
}

// Mutates fields of the tables and then repairs their CRCs, so that the
// checks behind the CRCs are reached.
void MutateTables(Bytes* image, std::mt19937& rng) {
    ArchiveHeader h;
    memcpy(&h, image->data(), sizeof(h));
    // 384 bytes are the 16 reserved entries of 24 bytes, the least an MFT can have.
    if (h.mftOffset + h.mftSize > image->size() || h.mftSize < 384 || h.mftSize % 24)
        return;
    std::vector<ArchiveEntry> entries(h.mftSize / 24);
    memcpy(entries.data(), image->data() + h.mftOffset, h.mftSize);
    // A reference into the table, so a mutation that hits entry 2 also changes the range used for
    // the directory below.
    ArchiveAlloc& d = entries[INDEX_DIRECTORY].alloc;
    const uint32_t mutations = 1 + rng() % 3;
    for (uint32_t m = 0; m < mutations; ++m) {
        // The range is tested on each pass because an earlier pass may have moved the directory
        // entry outside the image.
        if (rng() % 3 == 0 && d.size >= 8 && d.offset + d.size <= image->size()) {
            // Picks a record, then its file id or its MFT index. With an 80-byte directory, record
            // 7 and the second half give d.offset + 60. The word goes straight into the image, not
            // into the entries.
            const uint64_t at = d.offset + (rng() % (d.size / 8)) * 8 + (rng() % 2) * 4;
            const uint32_t v = Interesting(rng);
            Put(image, at, &v, 4);
        } else {
            // Entry 0 is the descriptor, not a stored range, and is left alone.
            const uint32_t index = 1 + rng() % (entries.size() - 1);
            ArchiveAlloc& e = entries[index].alloc;
            switch (rng() % 7) {
                // Half of the offsets get their value in the upper 32 bits, so that 1 becomes 4
                // GiB and sums of offset and size are tried far beyond the file.
                case 0: e.offset = rng() % 2 ? Interesting(rng) : (uint64_t(Interesting(rng)) << 32); break;
                case 1: e.size = Interesting(rng); break;
                case 2: e.extraBytes = static_cast<uint16_t>(Interesting(rng)); break;
                case 3: e.flags = static_cast<uint8_t>(rng()); break;
                case 4: e.stream = static_cast<uint8_t>(rng()); break;
                case 5: e.nextStream = Interesting(rng); break;
                default: e.crc = Interesting(rng); break;
            }
        }
    }
    // This has to come before PutEntries, because the MFT's CRC covers the directory entry and
    // with it this CRC.
    if (d.offset + d.size <= image->size())
        d.crc = Crc32cCompute(0, image->data() + d.offset, d.size);
    PutEntries(image, h, &entries);
}

// Rewires the chains only: links into first, free or shared entries, loops,
// entries made free or used, repeated streams.
void MutateChains(Bytes* image, std::mt19937& rng) {
    ArchiveHeader h;
    memcpy(&h, image->data(), sizeof(h));
    // Stricter than in MutateTables: with exactly 384 bytes there would be no file entries, and
    // the remainder by files below would divide by zero.
    if (h.mftOffset + h.mftSize > image->size() || h.mftSize <= 384 || h.mftSize % 24)
        return;
    std::vector<ArchiveEntry> entries(h.mftSize / 24);
    memcpy(entries.data(), image->data() + h.mftOffset, h.mftSize);
    const uint32_t files = static_cast<uint32_t>(entries.size()) - INDEX_FIRST_FILE;
    for (uint32_t m = 2 + rng() % 4; m; --m) {
        ArchiveAlloc& e = entries[INDEX_FIRST_FILE + rng() % files].alloc;
        switch (rng() % 3) {
            case 0:
                // Three links in four lead to a random file entry, which may be the entry itself;
                // the others end the chain.
                e.nextStream = rng() % 4 ? INDEX_FIRST_FILE + rng() % files : 0;
                break;
            case 1: {
                static const uint8_t FLAGS[] = {0, FLAG_ENTRY_USED, FLAGS_RESERVED_ENTRY};
                e.flags = FLAGS[rng() % 3];
                break;
            }
            default:
                // Only four stream numbers, so that repeats within one chain are likely.
                e.stream = static_cast<uint8_t>(rng() % 4);
                break;
        }
    }
    PutEntries(image, h, &entries);
}

// Applies one kind of damage. Only the header's CRC is ever mended here, so damage to the tables
// is left for their CRCs to catch. The image must not be empty, since positions are taken modulo
// its size.
void MutateBytes(Bytes* image, std::mt19937& rng) {
    switch (rng() % 5) {
        case 0:  // flips
            for (uint32_t n = 1 + rng() % 8; n; --n)
                (*image)[rng() % image->size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            break;
        case 1: {  // words
            for (uint32_t n = 1 + rng() % 4; n; --n) {
                const uint32_t v = Interesting(rng);
                // The mask aligns the word to 4 bytes. Near the end of an image of odd length the
                // word may not fit, and Put then drops it.
                Put(image, (rng() % image->size()) & ~3ull, &v, 4);
            }
            break;
        }
        case 2:  // truncation
            // The new size lies between 0 and one less than the old, so the image can end up
            // empty.
            image->resize(rng() % image->size());
            break;
        case 3: {  // the header tail, with a valid header CRC
            const uint32_t v = Interesting(rng);
            // Hits one of the words at 24, 28, 32 and 36: either half of mftOffset, mftSize or
            // flags.
            Put(image, 24 + (rng() % 4) * 4, &v, 4);
            if (rng() % 2) {
                const uint32_t block = Interesting(rng);
                Put(image, 12, &block, 4);
            }
            // The CRC at offset 16 covers bytes 0 to 15. The block size at offset 12 lies among
            // them, so the CRC is computed after that change.
            const uint32_t crc = Crc32cCompute(0, image->data(), 16);
            Put(image, 16, &crc, 4);
            break;
        }
        default:  // extension
            image->resize(image->size() + rng() % 4096, static_cast<uint8_t>(rng()));
            break;
    }
}

using Reads = std::map<std::pair<FileId, uint32_t>, std::optional<Bytes>>;

// What every listed stream reads, by the lowest and by the highest id.
Reads ReadAll(CMemHost& host) {
    Reads reads;
    TFArray<ArchiveFileListRecord> list;
    ArchiveListStreams(host.engine, &list);
    for (const ArchiveFileListRecord& r : list) {
        reads[{r.lowFileId, r.stream}] = host.ReadStream(r.lowFileId, r.stream);
        reads[{r.highFileId, r.stream}] = host.ReadStream(r.highFileId, r.stream);
        FileId low, high;
        ArchiveGetIdRange(host.engine, r.highFileId, &low, &high);
    }
    return reads;
}

// Drives an opened archive through every operation. The changes leave the
// bookkeeping sound and every stored file they do not touch as it was.
void Exercise(CMemHost& host, std::mt19937& rng) {
    // A failed ASSERT leaves only this function; the caller has to look for the failure itself.
    archive* a = host.engine;
    ASSERT_EQ(CheckEngine(a), "");
    const Reads before = ReadAll(host);
    for (FileId id = 0; id < 8; ++id) {
        uint32_t index, size, extra;
        uint64_t offset;
        // The size test also keeps the remainders below from dividing by zero.
        if (ArchiveGetStreamInfo(a, id + 1, id % 3, &index, &size, &extra, &offset) && size) {
            uint8_t buffer[64];
            uint32_t crc, bytes;
            // The start is within the stream but the 64 bytes may run past its end, which the read
            // has to cope with.
            ArchiveReadSync(a, index, rng() % size, sizeof(buffer), buffer);
            ArchiveReadAsync(a, index, rng() % size, sizeof(buffer), buffer, &crc, &bytes);
        }
    }
    if (!a->m_writable)
        return;
    // The three ids are drawn independently and may coincide, so one file can be written, aliased
    // and deleted in the same run.
    const FileId written = 1 + rng() % 8;
    const FileId aliased = 1 + rng() % 8;
    const FileId deleted = 1 + rng() % 8;
    std::set<uint32_t> touched;  // first entries of the files changed
    // Files are told apart by first entry rather than by id, because aliases share one: a change
    // made through id 3 may also show through 100 and 101. The entries are looked up before the
    // changes, which may remap the ids.
    for (FileId id : {written, aliased, deleted, FileId(200)})
        touched.insert(ArchiveGetFirstEntry(a, id));
    std::map<FileId, uint32_t> firstBefore;
    for (const auto& entry : before)
        firstBefore[entry.first.first] = ArchiveGetFirstEntry(a, entry.first.first);
    host.WriteStream(written, Text("fuzz"), rng() % 3);
    ASSERT_EQ(CheckEngine(a), "");
    ArchiveAddAlias(a, 200, aliased);
    ArchiveDeleteFile(a, deleted);
    ASSERT_EQ(CheckEngine(a), "");
    ArchiveMarkCorrupt(a);
    host.Drain();
    ASSERT_TRUE(ArchiveIsIdle(a));
    ASSERT_EQ(CheckEngine(a), "");
    for (const auto& [key, data] : before) {
        const FileId id = key.first;
        // Ids that shared a first entry with a changed file may read differently now and are not
        // compared.
        if (touched.count(firstBefore.at(id)))
            continue;
        ASSERT_EQ(host.ReadStream(id, key.second), data) << "file " << id << " stream " << key.second;
    }
    // What was written opens again.
    CMemHost again(host.durable);
    // Opened read-only on purpose: a writable open is expected to succeed even on damaged images,
    // so it would prove little.
    ASSERT_TRUE(again.Open(false));
}

TEST(ArchiveFuzz, MutatedImagesNeverCrash) {
    const Bytes seed = SeedImage();
    ASSERT_TRUE(ParseImage(seed).ok);
    // A fixed seed gives the same sequence on each run, so the round number in a failure message
    // is enough to find the image again.
    std::mt19937 rng(20240607);
    const int rounds = 1500;
    int opened = 0;
    int irregular = 0;  // chains of other shapes than the program writes
    for (int round = 0; round < rounds; ++round) {
        Bytes image = seed;
        // 0 mutates the tables, 1 the bytes, 2 both and 3 the chains. For 2 the tables go first,
        // since MutateTables needs an intact header to find the MFT and would give up on a
        // truncated image.
        const uint32_t kind = rng() % 4;
        if (kind == 0 || kind == 2)
            MutateTables(&image, rng);
        if (kind == 1 || kind == 2)
            MutateBytes(&image, rng);
        if (kind == 3)
            MutateChains(&image, rng);
        if (image.empty())
            image.push_back(0);
        TestSupport::CLogLines quiet;
        for (const bool writable : {false, true}) {
            CMemHost host(image);
            int corrupt = 0;
            const int ok = host.Open(writable, &corrupt);
            if (writable) {
                // A writable open has to succeed whatever the image holds; a read-only open may
                // refuse it.
                ASSERT_TRUE(ok) << "round " << round;
            }
            if (!ok)
                continue;
            // Counted for the read-only open alone, so a round adds at most one to each counter.
            opened += !writable;
            irregular += !writable && !host.engine->m_privateChains;
            Exercise(host, rng);
            if (::testing::Test::HasFatalFailure())
                FAIL() << "round " << round;
        }
    }
    // Guards the test itself: if the mutations made nearly all images unreadable, the operations
    // would hardly be exercised. Of 1500 rounds, more than 150 must open and more than 75 must
    // have irregular chains.
    EXPECT_GT(opened, rounds / 10) << "the mutations should leave many images readable";
    EXPECT_GT(irregular, rounds / 20) << "and many with chains of other shapes";
}

}  // namespace
