/*
 * Drives the archive engine through its callbacks and checks both what it answers and the bytes it
 * leaves on disk. Two kinds of host stand under the engine: one over a real file, defined here,
 * and CMemHost, whose queued flushes and barriers the tests complete one Step at a time, so that
 * they can look at the disk in the middle of a commit. Input images come from the engine itself or
 * are laid out by CImage, then damaged and opened; results are read back through the engine or
 * taken apart by ParseImage. Work queued by a change reaches the durable image only as events
 * complete, so a test drains the host before it parses or reopens that image.
 */
#include "Services/Archive3/ArchiveTestSupport.h"

#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>

using namespace ArchiveTest;

namespace {

// A host over a real file with pread and pwrite; flushes and barriers
// complete when the test says so.
class CFileHost {
public:
    // m_fd already holds -1 from its member initialiser when the constructor body runs, so this
    // first Reopen has nothing to close.
    explicit CFileHost(const std::string& path) : m_path(path) { Reopen(); }
    // The engine goes before the descriptor its callbacks use. A test that closes the engine
    // itself must set engine to null, or it would be closed a second time here.
    ~CFileHost() {
        if (engine)
            ArchiveClose(engine, nullptr);
        if (m_fd >= 0)
            close(m_fd);
    }
    // Opens whatever file is at m_path now. After a rename the old descriptor still refers to the
    // renamed file, so SetAside needs this call to get the empty file that O_CREAT makes at the
    // old name.
    void Reopen() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = open(m_path.c_str(), O_RDWR | O_CREAT, 0644);
    }
    // Seeking to the end moves the file position, which disturbs nothing: pread and pwrite carry
    // their own offsets.
    uint64_t Size() const { return static_cast<uint64_t>(lseek(m_fd, 0, SEEK_END)); }
    // One Write serves as both the queued and the creating write callback, since the two types
    // have the same signature. There is no asynchronous read callback, so a test on this host
    // reads through ReadSync. The size is taken before the engine runs, so it is that of the old
    // file even when SetAside then replaces it.
    int Open(bool writable) {
        return ArchiveOpen(104, writable, Size(), Flush, nullptr, ReadSync, nullptr, Barrier, Write, Write, this,
                           &engine, nullptr, ARCHIVE_TARGET_DEFAULT, SetAside);
    }
    // Completes queued events in the order they were queued until none is left. An event may queue
    // more while it is being reported, so the loop looks at the queue afresh each time.
    void Drain() {
        while (!events.empty()) {
            const uint32_t kind = events.front();
            // Taken off before the engine is told, because ArchiveAdvanceWriteState can push new
            // events onto this same queue.
            events.pop_front();
            // A flush may be reported only once the data is on the disk, so the sync comes before
            // the report. A barrier needs no work here: every write was made at once by pwrite.
            if (kind == ARCHIVE_EVENT_FLUSH)
                fdatasync(m_fd);
            ArchiveAdvanceWriteState(engine, kind);
        }
    }

    // Null until an open succeeds; the tests reach into it directly.
    archive* engine = nullptr;
    // Kinds of the flushes and barriers not yet reported, oldest first.
    std::deque<uint32_t> events;

private:
    static CFileHost* Self(void* host) { return static_cast<CFileHost*>(host); }
    static void Flush(void* host) { Self(host)->events.push_back(ARCHIVE_EVENT_FLUSH); }
    static void Barrier(void* host) { Self(host)->events.push_back(ARCHIVE_EVENT_BARRIER); }
    static void Write(void* host, const void* data, uint64_t offset, uint32_t bytes) {
        // A short or failed write fails the test. ASSERT_EQ returns from the function it stands
        // in, which works only because this callback returns void.
        ASSERT_EQ(pwrite(Self(host)->m_fd, data, bytes, static_cast<off_t>(offset)), static_cast<ssize_t>(bytes));
    }
    static uint32_t ReadSync(void* host, void* buffer, uint64_t offset, uint32_t bytes) {
        const ssize_t n = pread(Self(host)->m_fd, buffer, bytes, static_cast<off_t>(offset));
        // pread returns -1 on an error; that becomes 0 bytes, the short count by which the
        // callback reports a failure.
        return n > 0 ? static_cast<uint32_t>(n) : 0;
    }
    // The old file goes to its name plus ".corrupt", replacing an older one;
    // an empty file takes its place.
    static int SetAside(void* host) {
        CFileHost* self = Self(host);
        const std::string aside = self->m_path + ".corrupt";
        // rename replaces a file that already has the target name. When it fails nothing has
        // changed, and the 0 makes the open fail with the old file still in place.
        if (rename(self->m_path.c_str(), aside.c_str()) != 0)
            return 0;
        LogPrintf(LOG_ERROR, "Archive %s renamed to %s", self->m_path.c_str(), aside.c_str());
        // Until this call the descriptor still leads to the file just renamed, and the new archive
        // would be written over the very bytes being kept.
        self->Reopen();
        return 1;
    }

    std::string m_path;
    int m_fd = -1;
};

// Reads the whole file; one that cannot be opened gives an empty result, which the callers' size
// or parse checks then catch.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Makes test data that shows misplaced bytes. With seed 1, byte 0 is 7 and byte 1 is 131 + 7 =
// 138. Byte 256 is 8 and not 7 again, because i >> 8 adds 1 from there on, so a block shifted by
// 256 bytes does not compare equal. Seeds that differ modulo 256 give data that differs in every
// byte.
Bytes Pattern(size_t n, uint32_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return b;
}

//============================================================================
// Creating
//============================================================================

TEST(ArchiveEngine, CreatesANewArchiveInAFile) {
    TestSupport::CTempDir dir;
    const std::string path = dir.File("Test.dat");
    {
        CFileHost host(path);
        ASSERT_TRUE(host.Open(true));
        host.Drain();
        EXPECT_TRUE(ArchiveIsIdle(host.engine));
        uint64_t end = 0;
        // Closed by hand to get the logical end, which the host's destructor does not ask for.
        // Setting engine to null afterwards keeps the destructor from closing it again.
        ArchiveClose(host.engine, &end);
        host.engine = nullptr;
        // The end counts whole blocks: the MFT starts at 512 and takes 16 entries of 24 bytes, 384
        // in all, which fill one 512-byte block up to 1024. The file itself ends at the last byte
        // written, 512 + 384 = 896.
        EXPECT_EQ(end, 1024u);
    }
    const Bytes image = ReadFile(path);
    ASSERT_EQ(image.size(), 896u);  // the MFT's 384 bytes at 512
    // The first 16 bytes, little-endian: the signature, the header size 0x28 = 40, the version tag
    // and the block size 0x200 = 512. These are the bytes that the header's CRC covers.
    const uint8_t header[16] = {0x9A, 0x48, 0x42, 0x1A, 0x28, 0x00, 0x00, 0x00,
                                0x01, 0x00, 0xBA, 0xCA, 0x00, 0x02, 0x00, 0x00};
    EXPECT_EQ(0, memcmp(image.data(), header, 16));
    const ParsedImage parsed = ParseImage(image);
    ASSERT_TRUE(parsed.ok);
    // The unary plus makes a temporary value of the field, so that the macro's reference
    // parameters do not bind to the field itself. It also promotes a narrow integer, which is then
    // printed as a number.
    EXPECT_EQ(+parsed.header.mftOffset, 512u);
    EXPECT_EQ(+parsed.header.mftSize, 384u);
    EXPECT_EQ(+parsed.header.flags, 0u) << "the in-progress flag is cleared once the commit is durable";
    EXPECT_EQ(+parsed.header.reserved, 0u);
    const ArchiveDescriptor& d = parsed.entries[0].descriptor;
    EXPECT_EQ(+d.signature, SIGNATURE);
    EXPECT_EQ(+d.generation, 1u);
    EXPECT_EQ(+d.entryCount, 16u);
    EXPECT_EQ(+parsed.entries[INDEX_HEADER].alloc.offset, 0u);
    EXPECT_EQ(+parsed.entries[INDEX_HEADER].alloc.size, 40u);
    EXPECT_EQ(+parsed.entries[INDEX_DIRECTORY].alloc.size, 0u);
    EXPECT_EQ(+parsed.entries[INDEX_MFT].alloc.offset, 512u);
    // Entries 1 to 3 describe the header, the directory and the MFT and are marked as in use even
    // while the directory is empty. The remaining twelve of the sixteen have no size yet.
    for (uint32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(+parsed.entries[i].alloc.flags, FLAGS_RESERVED_ENTRY) << i;
    for (uint32_t i = 4; i < 16; ++i)
        EXPECT_EQ(+parsed.entries[i].alloc.size, 0u) << i;
}

// Follows one commit event by event.
TEST(ArchiveEngine, CommitCycleMovesTheHeaderLast) {
    // The offsets used on the disk image are header fields: the MFT's offset is the 8 bytes at 24
    // and the flags are the 4 bytes at 36.
    CMemHost host;
    ASSERT_TRUE(host.Open());
    host.Drain();
    // A new archive gets its header in one creating write; later commits go through the queued
    // writes.
    EXPECT_EQ(host.createWrites, 1u);
    const uint64_t oldMft = host.U64(24);

    host.WriteStream(5, Text("hello"));
    EXPECT_EQ(host.U32(36), HEADER_FLAG_IN_PROGRESS) << "a modification sets the flag on disk first";
    EXPECT_EQ(host.U64(24), oldMft) << "the header still names the old MFT";
    EXPECT_FALSE(ArchiveIsIdle(host.engine));
    // The single event is the flush of the new MFT. The header may name that MFT only after this
    // flush, or a crash could leave a header that points at bytes never stored.
    ASSERT_EQ(host.events.size(), 1u);

    // A change while the commit is in flight waits for the next one.
    host.WriteStream(6, Text("later"));
    EXPECT_EQ(host.events.size(), 1u);

    ASSERT_TRUE(host.Step());  // MFT flushed: header tail, then flush and barrier
    const uint64_t newMft = host.U64(24);
    // The MFT has moved to another place, so the old one stays whole until the header that names
    // the new one is durable.
    EXPECT_NE(newMft, oldMft);
    EXPECT_EQ(host.U32(36), HEADER_FLAG_IN_PROGRESS);
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events[0].kind, ARCHIVE_EVENT_FLUSH);
    EXPECT_EQ(host.events[1].kind, ARCHIVE_EVENT_BARRIER);
    ASSERT_TRUE(host.Step());
    // The write to file 6 came during the first commit and so was not part of it. The barrier ends
    // that commit and, as a change is pending, starts the next at once; its MFT flush is the one
    // event now queued.
    ASSERT_TRUE(host.Step());  // barrier: still dirty, so the next commit starts
    ASSERT_EQ(host.events.size(), 1u);
    host.Drain();
    EXPECT_TRUE(ArchiveIsIdle(host.engine));
    EXPECT_EQ(host.U32(36), 0u);

    const ParsedImage parsed = ParseImage(host.durable);
    ASSERT_TRUE(parsed.ok);
    // Generation 1 is the creation, 2 the commit with file 5 and 3 the one with file 6.
    EXPECT_EQ(+parsed.entries[0].descriptor.generation, 3u);
    EXPECT_EQ(parsed.files.at(5).at(0), Text("hello"));
    EXPECT_EQ(parsed.files.at(6).at(0), Text("later"));
}

TEST(ArchiveEngine, RewritesNeverLandOnLiveBlocks) {
    CMemHost host;
    ASSERT_TRUE(host.Open());
    host.Drain();
    // Stored, the 3000 bytes take six blocks of 512, which is the 3072 in the range checks below.
    host.WriteStream(9, Pattern(3000, 1));
    uint32_t index, size, extra;
    uint64_t first = 0, second = 0;
    ArchiveGetStreamInfo(host.engine, 9, 0, &index, &size, &extra, &first);
    // Rewritten while the first commit is in flight, then once more after it
    // is durable but before the second commit is.
    host.WriteStream(9, Pattern(3000, 2));
    ArchiveGetStreamInfo(host.engine, 9, 0, &index, &size, &extra, &second);
    // Two ranges of equal length are apart exactly when one starts at or after the other's end. An
    // overlap would mean that a crash now finds the first copy half overwritten.
    EXPECT_TRUE(second >= first + 3072 || second + 3072 <= first);
    // Three steps end the first commit: its MFT flush, its header flush and its barrier. The
    // second write was waiting, so the barrier starts the second commit.
    host.Step();
    host.Step();
    host.Step();  // second commit queued
    host.WriteStream(9, Pattern(3000, 3));
    uint64_t third = 0;
    ArchiveGetStreamInfo(host.engine, 9, 0, &index, &size, &extra, &third);
    EXPECT_TRUE(third >= second + 3072 || third + 3072 <= second) << "the second commit is not durable yet";
    host.Drain();
    // Once everything is durable the space comes back.
    const uint64_t end = host.engine->m_space.fileEnd;
    host.WriteStream(10, Pattern(3000, 4));
    host.Drain();
    uint64_t reused = 0;
    ArchiveGetStreamInfo(host.engine, 10, 0, &index, &size, &extra, &reused);
    EXPECT_LE(reused + 3072, end);
    EXPECT_EQ(host.ReadStream(9), Pattern(3000, 3));
    EXPECT_EQ(host.ReadStream(10), Pattern(3000, 4));
}

TEST(ArchiveEngine, DeferredCommitsWaitForAutoCommit) {
    CMemHost host;
    ASSERT_TRUE(host.Open());
    host.Drain();
    // From here changes gather in memory. The engine is not idle meanwhile, although no event is
    // queued, because uncommitted changes count as work.
    ArchiveSetAutoCommit(host.engine, 0);
    const uint32_t flushes = host.flushes;
    for (FileId id = 20; id < 30; ++id)
        host.WriteStream(id, Pattern(100, id));
    EXPECT_EQ(host.flushes, flushes) << "nothing is committed";
    EXPECT_FALSE(ArchiveIsIdle(host.engine));
    ArchiveSetAutoCommit(host.engine, 1);
    // Turning auto-commit on starts the commit that was held back. This is its first flush, the
    // MFT's; Drain below brings the second, the header's.
    EXPECT_EQ(host.flushes, flushes + 1);
    host.Drain();
    EXPECT_TRUE(ArchiveIsIdle(host.engine));
    const ParsedImage parsed = ParseImage(host.durable);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.files.size(), 10u);
    // Ten writes made one commit: generation 1 from the creation, then 2 for all of them together.
    EXPECT_EQ(+parsed.entries[0].descriptor.generation, 2u);
    // Turned back on, auto-commit stays on: the next write commits itself.
    host.WriteStream(30, Pattern(100, 30));
    EXPECT_EQ(host.flushes, flushes + 3) << "the commit's MFT flush after the last one's two";
    host.Drain();
    EXPECT_EQ(ParseImage(host.durable).files.size(), 11u);
}

//============================================================================
// Files, streams and ids
//============================================================================

TEST(ArchiveEngine, StreamsAliasesAndDeletes) {
    CMemHost host;
    ASSERT_TRUE(host.Open());
    host.WriteStream(5, Text("five"));
    host.WriteStream(5, Text("five/2"), 2);
    host.WriteStream(5, Text("five/1"), 1);
    host.WriteStream(8, Text("eight"));
    host.Drain();

    uint32_t index = 0;
    EXPECT_TRUE(ArchiveFindStream(host.engine, 5, 2, &index));
    EXPECT_GE(index, INDEX_FIRST_FILE);
    EXPECT_FALSE(ArchiveFindStream(host.engine, 5, 3, &index));
    // A failed lookup sets the index to 0, which no file's entry can have, so a caller is not left
    // with the value of an earlier lookup.
    EXPECT_EQ(index, 0u);
    EXPECT_FALSE(ArchiveFindStream(host.engine, 6, 0, &index));
    // The values before the call are deliberately not 0, so that outputs the engine clears can be
    // told from the offset, which it must not touch.
    uint32_t size = 1, extra = 1;
    uint64_t offset = 77;
    EXPECT_FALSE(ArchiveGetStreamInfo(host.engine, 6, 0, &index, &size, &extra, &offset));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(offset, 77u) << "the offset is left as it was";

    // Neither call below changes anything: an id that is already an alias of itself counts as
    // success, and an unknown source id as failure. With no change there must be no commit, which
    // the flush count shows.
    const uint32_t flushes = host.flushes;
    EXPECT_EQ(ArchiveAddAlias(host.engine, 5, 5), 1);
    EXPECT_EQ(ArchiveAddAlias(host.engine, 9, 404), 0);
    EXPECT_EQ(host.flushes, flushes) << "no change";
    EXPECT_TRUE(ArchiveIsIdle(host.engine));

    EXPECT_EQ(ArchiveAddAlias(host.engine, 7, 5), 1);
    EXPECT_EQ(ArchiveAddAlias(host.engine, 3, 5), 1);
    FileId low = 0, high = 0;
    // The range gives only the lowest and highest of the ids 3, 5 and 7. An id between them need
    // not name the file: 6 names nothing here.
    EXPECT_EQ(ArchiveGetIdRange(host.engine, 7, &low, &high), 1);
    EXPECT_EQ(low, 3u);
    EXPECT_EQ(high, 7u);
    EXPECT_EQ(ArchiveGetIdRange(host.engine, 404, &low, &high), 0);
    EXPECT_EQ(low, 0u);

    TFArray<ArchiveFileListRecord> list;
    ArchiveListStreams(host.engine, &list);
    // Three streams of the file with ids 3, 5 and 7 and one of file 8. Aliases add no records;
    // they only widen the id range in each record.
    ASSERT_EQ(list.Count(), 4u);
    // Room for many records is there even though only four were listed.
    EXPECT_GE(list.Capacity(), 65536u);
    uint32_t fileFive = 0;
    for (const ArchiveFileListRecord& r : list) {
        EXPECT_EQ(r.marks, 0u);
        EXPECT_EQ(r.unused, 0u);
        // The file is known by its lowest id, 3, although it was written as 5. Looking its streams
        // up through id 5 must lead to the same offsets and sizes.
        if (r.lowFileId == 3) {
            EXPECT_EQ(r.highFileId, 7u);
            ++fileFive;
            uint32_t i, s, e;
            uint64_t o;
            ArchiveGetStreamInfo(host.engine, 5, r.stream, &i, &s, &e, &o);
            EXPECT_EQ(r.offset, o);
            EXPECT_EQ(r.size, s) << "the stored size, extra bytes included";
        } else {
            EXPECT_EQ(r.lowFileId, 8u);
            EXPECT_EQ(r.highFileId, 8u);
        }
    }
    EXPECT_EQ(fileFive, 3u);

    // The alias keeps the data after the original id goes, also on disk.
    EXPECT_EQ(ArchiveDeleteFile(host.engine, 5), 1);
    // The id is gone after the first call, so a second delete finds nothing and returns 0.
    EXPECT_EQ(ArchiveDeleteFile(host.engine, 5), 0);
    // Id 7 is now the last name of the stored file. Its streams may be freed only when that name
    // goes too.
    EXPECT_EQ(ArchiveDeleteFile(host.engine, 3), 1);
    host.Drain();
    EXPECT_EQ(host.ReadStream(7), Text("five"));
    EXPECT_EQ(host.ReadStream(7, 2), Text("five/2"));

    // Aliasing over an existing file drops that file.
    EXPECT_EQ(ArchiveAddAlias(host.engine, 8, 7), 1);
    host.Drain();
    EXPECT_EQ(host.ReadStream(8), Text("five"));
    // 7 and 8 name the same stored file by now; the second delete takes its last name and with it
    // the streams.
    ArchiveDeleteFile(host.engine, 7);
    ArchiveDeleteFile(host.engine, 8);
    host.Drain();

    // Reopening from the durable image shows that the deletes were committed and not only made in
    // memory.
    host.disk = host.durable;
    ASSERT_TRUE(host.Open(false));
    EXPECT_FALSE(host.ReadStream(7).has_value());
    EXPECT_FALSE(host.ReadStream(8).has_value());
    TFArray<ArchiveFileListRecord> none;
    ArchiveListStreams(host.engine, &none);
    EXPECT_EQ(none.Count(), 0u);
}

TEST(ArchiveEngine, ReopenReadsWhatWasWritten) {
    CMemHost host;
    ASSERT_TRUE(host.Open());
    const Bytes big = Pattern(200000, 9);  // four chunks
    host.WriteStream(1, big);
    // An empty stream is still a stream: after the reopen it must read back as no bytes and not as
    // missing.
    host.WriteStream(2, Bytes{});
    host.WriteStream(2, Text("two"), 255);
    ArchiveAddAlias(host.engine, 1000000, 1);
    host.Drain();
    const uint64_t end = host.Close();

    host.disk = host.durable;
    // The logical end is rounded up to a 512-byte block and the last write is not padded, so the
    // file can be up to 511 bytes shorter.
    EXPECT_GE(host.disk.size(), end - 511);
    TestSupport::CLogLines log;
    ASSERT_TRUE(host.Open(false));
    EXPECT_TRUE(log.Has("Archive has version 1 header", LOG_PERF));
    EXPECT_EQ(log.Count(LOG_ERROR), 0u);
    EXPECT_EQ(host.ReadStream(1), big);
    EXPECT_EQ(host.ReadStream(1000000), big);
    EXPECT_EQ(host.ReadStream(2), Bytes{});
    EXPECT_EQ(host.ReadStream(2, 255), Text("two"));

    // Partial reads stay inside the stream.
    uint32_t index = 0;
    ASSERT_TRUE(ArchiveFindStream(host.engine, 2, 255, &index));
    uint8_t buffer[16] = {};
    // "two" is stored in 7 bytes, its 3 and 4 more. From offset 1 that leaves 6, so the request
    // for 16 is cut to 6, and the bytes returned begin with "wo".
    EXPECT_EQ(ArchiveReadSync(host.engine, index, 1, 16, buffer), 6u);
    EXPECT_EQ(0, memcmp(buffer, "wo", 2));
    uint32_t crc = 0, bytes = 0;
    // From offset 2 there are 7 - 2 = 5 bytes left. The CRC handed back is the one in the entry,
    // whatever part of the stream is asked for.
    ArchiveReadAsync(host.engine, index, 2, 100, buffer, &crc, &bytes);
    EXPECT_EQ(bytes, 5u);
    EXPECT_EQ(crc, +host.engine->m_entryArray[index].alloc.crc);
    EXPECT_EQ(host.asyncReads, 1u);
    // Offset 7 is the stream's stored size, so 0 bytes remain. The host must not be asked for a
    // read, as the unchanged count shows.
    ArchiveReadAsync(host.engine, index, 7, 100, buffer, &crc, &bytes);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(host.asyncReads, 1u) << "nothing to read";
}

//============================================================================
// Headers
//============================================================================

Bytes EngineImage(const std::function<void(CMemHost&)>& fill = {}) {
    // Returns the durable image of a new archive after fill has made its changes. Drain has to run
    // first, since the durable image holds only what was flushed. EXPECT_TRUE is used because
    // ASSERT_TRUE cannot stand in a function that returns a value.
    CMemHost host;
    EXPECT_TRUE(host.Open());
    if (fill)
        fill(host);
    host.Drain();
    return host.durable;
}

// Overwrites 4 bytes in the machine's own byte order. The image must reach to at + 4; nothing is
// checked or extended.
void Put32(Bytes* image, size_t at, uint32_t v) {
    memcpy(image->data() + at, &v, 4);
}
// The CRC at 16 covers bytes 0 to 15 only. A commit can therefore rewrite the MFT's offset and
// size and the flags behind it without touching the CRC.
void FixHeaderCrc(Bytes* image) {
    Put32(image, 16, Crc32cCompute(0, image->data(), 16));
}

TEST(ArchiveEngine, InvalidHeadersFailTheOpen) {
    const Bytes good = EngineImage([](CMemHost& h) { h.WriteStream(4, Text("data")); });
    struct Case {
        const char* name;
        std::function<void(Bytes*)> damage;
        // Whether the open logs corruption. A file too short for a header, at 39 bytes or none, is
        // refused without a message.
        bool message;
    };
    // The cases that change a field also repair the CRC, so the field itself must be what is
    // refused. The block sizes are zero, one that is no power of two, and one above the limit. The
    // last case puts 0x200 where the version tag stood: the header is then taken as version 0,
    // whose CRC does not match.
    const Case cases[] = {
        {"39 bytes", [](Bytes* b) { b->resize(39); }, false},
        {"empty", [](Bytes* b) { b->clear(); }, false},
        {"header crc", [](Bytes* b) { (*b)[16] ^= 1; }, true},
        {"other program", [](Bytes* b) { Put32(b, 0, HEADER_SIGNATURE_BASE + 105); FixHeaderCrc(b); }, true},
        {"header size 39", [](Bytes* b) { Put32(b, 4, 39); FixHeaderCrc(b); }, true},
        {"block size 0", [](Bytes* b) { Put32(b, 12, 0); FixHeaderCrc(b); }, true},
        {"block size 768", [](Bytes* b) { Put32(b, 12, 768); FixHeaderCrc(b); }, true},
        {"block size 131072", [](Bytes* b) { Put32(b, 12, 131072); FixHeaderCrc(b); }, true},
        {"version 0 with a wrong crc", [](Bytes* b) { Put32(b, 8, 0x200); }, true},
    };
    for (const Case& c : cases) {
        Bytes image = good;
        c.damage(&image);
        CMemHost host(image);
        TestSupport::CLogLines log;
        EXPECT_EQ(host.Open(false), 0) << c.name;
        EXPECT_EQ(host.engine, nullptr) << c.name;
        EXPECT_EQ(log.Has("Corruption Detected: 0x", LOG_ERROR), c.message) << c.name;
        if (!c.message) {
            EXPECT_TRUE(log.Lines().empty()) << c.name;
        }

        // Writable: the old file is set aside (unless it is empty) and a new
        // archive made.
        CMemHost writer(image);
        ASSERT_TRUE(writer.Open(true)) << c.name;
        writer.Drain();
        // An empty file holds nothing worth keeping, so the callback is not called for it.
        EXPECT_EQ(writer.setAsides, image.empty() ? 0u : 1u) << c.name;
        EXPECT_EQ(writer.asideImage, image.empty() ? Bytes{} : image) << c.name;
        EXPECT_FALSE(writer.ReadStream(4).has_value()) << c.name;
        EXPECT_TRUE(ParseImage(writer.durable).ok) << c.name;
    }
}

TEST(ArchiveEngine, SetAsideFailureKeepsTheOldFile) {
    Bytes image = EngineImage();
    // One flipped bit in the stored CRC makes the header invalid and leaves all else intact.
    image[16] ^= 1;
    CMemHost host(image);
    host.setAsideResult = 0;
    TestSupport::CLogLines log;
    EXPECT_EQ(host.Open(true), 0);
    EXPECT_EQ(host.setAsides, 1u);
    // The engine must not write until the old file is out of the way; a refused set-aside leaves
    // disk and write log untouched.
    EXPECT_EQ(host.disk, image);
    EXPECT_TRUE(host.writeLog.empty());

    // Without the callback the archive is created over the old file.
    CMemHost plain(image);
    // The last argument withholds the set-aside callback.
    ASSERT_TRUE(plain.Open(true, nullptr, 104, false));
    EXPECT_EQ(plain.createWrites, 1u);
}

TEST(ArchiveEngine, SetAsideRenamesTheFile) {
    TestSupport::CTempDir dir;
    const std::string path = dir.File("Game.dat");
    // This older copy must be replaced. Each stream is a temporary that closes, and so writes its
    // file out, at the end of its statement.
    std::ofstream(dir.File("Game.dat.corrupt")) << "older";
    std::ofstream(path) << std::string(100, 'x');
    TestSupport::CLogLines log;
    {
        // The inner scope ends the host, and with it the engine and the descriptor, before the two
        // files are read.
        CFileHost host(path);
        ASSERT_TRUE(host.Open(true));
        host.Drain();
    }
    EXPECT_EQ(ReadFile(dir.File("Game.dat.corrupt")), Bytes(100, 'x'));
    EXPECT_TRUE(ParseImage(ReadFile(path)).ok);
    EXPECT_TRUE(log.Has("renamed to", LOG_ERROR));
    EXPECT_TRUE(log.Has("Archive header is invalid", LOG_ERROR));
}

// A version 0 archive made from an engine image: the header in its old
// form, entry 1 of 32 bytes, and CRC-32 for the tables.
Bytes ToVersion0(const Bytes& v1, uint32_t flags = 0) {
    ParsedImage p = ParseImage(v1);
    EXPECT_TRUE(p.ok);
    Bytes image = v1;
    std::vector<ArchiveEntry> entries = p.entries;
    // A version 0 header is 32 bytes, and the MFT's entry for the header has to agree with that.
    entries[INDEX_HEADER].alloc.size = 32;
    ArchiveAlloc& d = entries[INDEX_DIRECTORY].alloc;
    // The directory's CRC comes first: it lies in entry 2, which the MFT's own CRC, computed next,
    // covers.
    d.crc = CrcCompute(0, image.data() + d.offset, d.size);
    // The MFT's CRC leaves out entry 3, which holds it. It runs over entries 0 to 2, 3 * 24 = 72
    // bytes, and then goes on from entry 4 at byte 96 with the first result as its start value.
    uint32_t crc = CrcCompute(0, entries.data(), 72);
    crc = CrcCompute(crc, entries.data() + 4, static_cast<uint32_t>((entries.size() - 4) * ENTRY_SIZE));
    entries[INDEX_MFT].alloc.crc = crc;
    memcpy(image.data() + p.header.mftOffset, entries.data(), entries.size() * ENTRY_SIZE);
    ArchiveHeaderV0 h{p.header.signature, 0, 0x200, 0, p.header.mftOffset, p.header.mftSize, flags};
    // The old header's CRC covers its first 12 bytes, the signature, the version 0 and the block
    // size.
    h.headerCrc = CrcCompute(0, &h, 12);
    // All 40 bytes of the newer header are cleared before the 32 of the old one are copied in, so
    // nothing of the longer form remains behind it.
    memset(image.data(), 0, 40);
    memcpy(image.data(), &h, sizeof(h));
    return image;
}

TEST(ArchiveEngine, Version0ArchivesStayVersion0) {
    const Bytes image = ToVersion0(EngineImage([](CMemHost& h) { h.WriteStream(11, Text("old")); }));
    CMemHost host(image);
    TestSupport::CLogLines log;
    // Starts as 1 so that the check below proves the open clears it.
    int corrupt = 1;
    ASSERT_TRUE(host.Open(true, &corrupt));
    EXPECT_TRUE(log.Has("Archive has version 0 header", LOG_PERF));
    // The MFT named by the old header loads as it is.
    EXPECT_EQ(corrupt, 0);
    EXPECT_FALSE(log.Has("Repairing corrupt archive", LOG_PERF));
    EXPECT_EQ(host.ReadStream(11), Text("old"));
    // Several commits in a row, each drained, so that the later ones start from an MFT and a
    // header tail that the engine wrote itself.
    for (int i = 0; i < 3; ++i) {
        host.WriteStream(12 + i, Text("new"));
        host.Drain();
    }
    EXPECT_EQ(log.Count(LOG_ERROR), 0u);
    // Only the tail at 16 changed; bytes 0..15 and 32..39 are as they were.
    EXPECT_EQ(0, memcmp(host.durable.data(), image.data(), 16));
    EXPECT_EQ(0, memcmp(host.durable.data() + 32, image.data() + 32, 8));
    const ParsedImage p = ParseImage(host.durable);
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.version0);
    // The header's entry must stay at 32 too; a commit that put 40 there would contradict the
    // header still on disk.
    EXPECT_EQ(+p.entries[INDEX_HEADER].alloc.size, 32u);
    EXPECT_EQ(p.files.at(14).at(0), Text("new"));
    EXPECT_EQ(p.files.at(11).at(0), Text("old"));
}

TEST(ArchiveEngine, Version0ArchiveMarkedCorruptIsRepaired) {
    const Bytes image =
        ToVersion0(EngineImage([](CMemHost& h) { h.WriteStream(11, Text("old")); }), HEADER_FLAG_CORRUPT);
    CMemHost host(image);
    TestSupport::CLogLines log;
    int corrupt = 0;
    ASSERT_TRUE(host.Open(true, &corrupt));
    EXPECT_EQ(corrupt, 1);
    EXPECT_TRUE(log.Has("Repairing corrupt archive", LOG_PERF));
    // The flag only asks for a check. The file's bytes are intact, so it survives the repair.
    EXPECT_EQ(host.ReadStream(11), Text("old"));
    host.Drain();
    const ParsedImage p = ParseImage(host.durable);
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.version0);
    // The repair is itself a change and is committed, which clears the flag without turning the
    // header into version 1.
    EXPECT_EQ(p.header.flags & HEADER_FLAG_CORRUPT, 0u);
}

TEST(ArchiveEngine, BigEndianTargetsWriteSwappedTables) {
    CMemHost host;
    ASSERT_TRUE(host.Open(true, nullptr, 104, true, 4));
    host.WriteStream(5, Text("x"));
    host.Drain();
    // The bytes of the usual signature in reverse order.
    const uint8_t signature[4] = {0x1A, 0x42, 0x48, 0x9A};
    EXPECT_EQ(0, memcmp(host.durable.data(), signature, 4));
    uint32_t tag;
    memcpy(&tag, host.durable.data() + 8, 4);
    EXPECT_EQ(tag, __builtin_bswap32(HEADER_VERSION_TAG));
    // The swapped MFT carries the CRC of its own bytes.
    uint64_t mftOffset;
    uint32_t mftSize;
    memcpy(&mftOffset, host.durable.data() + 24, 8);
    memcpy(&mftSize, host.durable.data() + 32, 4);
    mftOffset = __builtin_bswap64(mftOffset);
    mftSize = __builtin_bswap32(mftSize);
    ASSERT_LE(mftOffset + mftSize, host.durable.size());
    const uint8_t* mft = host.durable.data() + mftOffset;
    // The CRC is taken over the bytes as they lie in the file, after the swap. As in the native
    // form it skips entry 3, bytes 72 to 95.
    uint32_t crc = Crc32cCompute(0, mft, 72);
    crc = Crc32cCompute(crc, mft + 96, mftSize - 96);
    uint32_t stored;
    // The CRC is the last 4 bytes of a 24-byte entry, so that of entry 3 lies at 3 * 24 + 20 = 92.
    memcpy(&stored, mft + 3 * 24 + 20, 4);
    EXPECT_EQ(__builtin_bswap32(stored), crc);
    // Every wide field of the MFT is swapped: the descriptor's signature and
    // count, and the directory's entry, whose CRC covers the swapped records.
    auto u32 = [&](uint64_t at) {
        uint32_t v;
        memcpy(&v, host.durable.data() + at, 4);
        return __builtin_bswap32(v);
    };
    EXPECT_EQ(u32(mftOffset), SIGNATURE);
    EXPECT_EQ(u32(mftOffset + 12), mftSize / 24);
    uint64_t dirOffset;
    memcpy(&dirOffset, mft + 2 * 24, 8);
    dirOffset = __builtin_bswap64(dirOffset);
    // A directory record is 8 bytes, a file id and an MFT index of 4 bytes each, so a size of 8
    // means one record.
    ASSERT_EQ(u32(mftOffset + 2 * 24 + 8), 8u) << "one directory record";
    ASSERT_LE(dirOffset + 8, host.durable.size());
    EXPECT_EQ(u32(dirOffset), 5u) << "the record's file id, big-endian";
    // 16 is the first entry open to files, and this file is the only one.
    EXPECT_EQ(u32(dirOffset + 4), 16u) << "the record's MFT index, big-endian";
    EXPECT_EQ(u32(mftOffset + 2 * 24 + 20), Crc32cCompute(0, host.durable.data() + dirOffset, 8));
    // The client reads only its own form.
    CMemHost reader(host.durable);
    EXPECT_EQ(reader.Open(false), 0);
}

//============================================================================
// Loading and the directory cross-check
//============================================================================

TEST(ArchiveEngine, ReadsArchivesLaidOutFromTheFormat) {
    // This image owes nothing to the engine's writing code, so a mistake made alike in writing and
    // reading would still show.
    CImage img;
    const uint32_t a = img.AddFile(100, Text("alpha"));
    img.AddStream(a, Text("alpha-3"), 3);
    img.AddFile(200, Pattern(70000, 5), 1);
    img.dir.push_back({300, a});  // alias
    img.dir.push_back({0, 0});    // free slot
    img.legacyCrc = true;         // older archives use CRC-32 for the tables
    img.Commit();
    CMemHost host(img.bytes);
    ASSERT_TRUE(host.Open(false));
    EXPECT_EQ(host.ReadStream(100), Text("alpha"));
    EXPECT_EQ(host.ReadStream(300, 3), Text("alpha-3"));
    EXPECT_EQ(host.ReadStream(200, 1), Pattern(70000, 5));
    FileId low, high;
    ArchiveGetIdRange(host.engine, 100, &low, &high);
    EXPECT_EQ(low, 100u);
    EXPECT_EQ(high, 300u);

    // Writable: new ids take the free slot; the tables go out in CRC-32C.
    ASSERT_TRUE(host.Open(true));
    host.WriteStream(400, Text("delta"));
    host.Drain();
    const ParsedImage p = ParseImage(host.durable);
    ASSERT_TRUE(p.ok);
    // The directory had four records: 100, 200, the alias 300 and the free one. It still has four,
    // so id 400 took the free record at position 3 and none was appended.
    EXPECT_EQ(p.dir.size(), 4u);
    EXPECT_EQ(+p.dir[3].fileId, 400u);
    EXPECT_EQ(p.files.at(300).at(3), Text("alpha-3"));
}

TEST(ArchiveEngine, OpensEveryBlockSizeOfTheFormat) {
    // Powers of two from 1 to 65,536 bytes; the invalid ones are in
    // InvalidHeadersFailTheOpen.
    for (const uint32_t blockSize : {1u, 4096u, BLOCK_SIZE_MAX}) {
        // Block sizes from the smallest to the largest. Every offset is a multiple of 1, while at
        // 65,536 even a small stream takes a whole large block.
        CImage img;
        img.blockSize = blockSize;
        img.AddFile(7, Pattern(3000, 2));
        img.Commit();
        CMemHost host(img.bytes);
        TestSupport::CLogLines log;
        ASSERT_TRUE(host.Open(true)) << blockSize;
        EXPECT_FALSE(log.Has("Corruption Detected", LOG_ERROR)) << blockSize;
        EXPECT_EQ(host.engine->m_space.m_blockSize, blockSize);
        EXPECT_EQ(host.ReadStream(7), Pattern(3000, 2)) << blockSize;
        host.WriteStream(8, Text("eight"));
        host.Drain();
        const ParsedImage p = ParseImage(host.durable);
        ASSERT_TRUE(p.ok) << blockSize;
        for (const ArchiveEntry& e : p.entries) {
            // Entry 0 is the MFT's descriptor and not a range in the file, so its bytes must not
            // be read as an offset. Entries of size 0 hold no space and are passed over too.
            if (&e != &p.entries[0] && e.alloc.size) {
                EXPECT_EQ(e.alloc.offset % blockSize, 0u) << blockSize;
            }
        }
        EXPECT_EQ(p.files.at(8).at(0), Text("eight")) << blockSize;
    }
}

TEST(ArchiveEngine, DirectoryAndMftAreCrossChecked) {
    CImage img;
    const uint32_t kept = img.AddFile(1, Text("kept"));
    const uint32_t orphan = img.AddFile(2, Text("unnamed"));
    // AddFile put a record for the entry into the directory; taking it off leaves an entry in use
    // that no id reaches.
    img.dir.pop_back();  // no id names entry `orphan`
    const uint32_t second = img.AddStream(kept, Text("second"), 1);
    img.dir.push_back({3, second});       // names a further stream, not a first
    img.dir.push_back({5, 9});            // a reserved index
    img.dir.push_back({6, 4000});         // outside the MFT
    img.dir.push_back({8, 0x7FFFFFFFu});  // the highest index above 0 as a signed value
    // Indexes that are not above 0 as signed values name nothing: the records
    // are not entered, and not reported.
    img.dir.push_back({4, 0x80000000u});
    img.dir.push_back({9, 0});
    img.dir.push_back({10, 0xFFFFFFFFu});
    img.Commit();

    CMemHost host(img.bytes);
    TestSupport::CLogLines log;
    // The damage is limited to single records, so the open succeeds and reports them one by one.
    ASSERT_TRUE(host.Open(true));
    char text[64];
    snprintf(text, sizeof(text), "Entry %u exists in mft but not directory", orphan);
    EXPECT_TRUE(log.Has(text, LOG_ERROR));
    snprintf(text, sizeof(text), "Entry %u exists in directory but not mft", second);
    EXPECT_TRUE(log.Has(text, LOG_ERROR));
    EXPECT_TRUE(log.Has("Entry 9 exists in directory but not mft", LOG_ERROR));
    EXPECT_TRUE(log.Has("Entry 4000 exists in directory but not mft", LOG_ERROR));
    EXPECT_TRUE(log.Has("Entry 2147483647 exists in directory but not mft", LOG_ERROR));
    // One unnamed entry and four records that lead to no first entry: the further stream, 9, 4000
    // and 0x7FFFFFFF.
    EXPECT_EQ(log.Count(LOG_ERROR), 5u) << "the records of 0 and beyond 0x7FFFFFFF are not reported";
    EXPECT_EQ(host.engine->m_mftArray.Count(), host.engine->m_entryArray.Count() + 0u)
        << "the MFT's entry count sizes the index array";
    EXPECT_EQ(host.ReadStream(1), Text("kept"));
    EXPECT_EQ(host.ReadStream(1, 1), Text("second"));
    for (FileId id : {2u, 3u, 4u, 5u, 6u, 8u, 9u, 10u}) {
        uint32_t index;
        EXPECT_FALSE(ArchiveFindStream(host.engine, id, 0, &index)) << id;
    }
    // The orphan's space and entry are reused once a commit carries the free.
    host.WriteStream(7, Text("x"));
    host.Drain();
    const ParsedImage p = ParseImage(host.durable);
    ASSERT_TRUE(p.ok);
    // Files 1 and 7 are all that is left; neither the orphan nor any of the bad records has turned
    // into a file.
    EXPECT_EQ(p.files.size(), 2u);
    EXPECT_EQ(p.files.at(7).at(0), Text("x"));
    size_t unentered = 0;
    for (const ArchiveDirRecord& r : p.dir)
        unentered += r.fileId == 4 || r.fileId == 9 || r.fileId == 10;
    EXPECT_EQ(unentered, 3u) << "records that name nothing stay as they are";
}

TEST(ArchiveEngine, DuplicateFileIdsFailTheLoad) {
    CImage img;
    img.AddFile(1, Text("a"));
    img.AddFile(1, Text("b"));
    img.Commit();
    CMemHost host(img.bytes);
    // One id with two stored files gives no way to tell which is meant, so the table is refused as
    // a whole, unlike the single bad records above.
    EXPECT_EQ(host.Open(false), 0);
}

TEST(ArchiveEngine, BrokenChainsFailTheMftLoad) {
    struct Case {
        const char* name;
        std::function<void(CImage&, uint32_t first, uint32_t second, uint32_t third)> damage;
    };
    // The damage is done to the entries before Commit, so the CRCs match and only the structure is
    // wrong. A chain must come to an end, stay within the table and not link to the fixed entries
    // below 16, and the ranges must be aligned, apart from each other and inside the file. An
    // orphan loop counts as well, though no id leads into it.
    const Case cases[] = {
        {"loop", [](CImage& i, uint32_t, uint32_t, uint32_t t) { i.entries[t].alloc.nextStream = t; }},
        {"loop back to the second",
         [](CImage& i, uint32_t, uint32_t s, uint32_t t) { i.entries[t].alloc.nextStream = s; }},
        {"link below 16", [](CImage& i, uint32_t, uint32_t, uint32_t t) { i.entries[t].alloc.nextStream = 3; }},
        {"loop through a free entry",
         [](CImage& i, uint32_t, uint32_t s, uint32_t t) {
             // The entry is added first and then reached by index, since adding can move the array
             // and a reference taken earlier would dangle.
             const uint32_t free = i.AddEntry(ArchiveAlloc{});
             i.entries[t].alloc.nextStream = free;
             i.entries[free].alloc.nextStream = s;
         }},
        {"link past the table",
         [](CImage& i, uint32_t, uint32_t, uint32_t t) { i.entries[t].alloc.nextStream = 999; }},
        {"orphan loop",
         [](CImage& i, uint32_t, uint32_t, uint32_t) {
             const uint32_t x = i.AddEntry(ArchiveAlloc{0, 0, 0, FLAG_ENTRY_USED, 1, 0, 0});
             const uint32_t y = i.AddEntry(ArchiveAlloc{0, 0, 0, FLAG_ENTRY_USED, 2, x, 0});
             i.entries[x].alloc.nextStream = y;
         }},
        {"unaligned range", [](CImage& i, uint32_t, uint32_t s, uint32_t) { i.entries[s].alloc.offset += 8; }},
        {"overlapping ranges",
         [](CImage& i, uint32_t f, uint32_t s, uint32_t) { i.entries[s].alloc.offset = i.entries[f].alloc.offset; }},
        {"range past the file",
         [](CImage& i, uint32_t, uint32_t s, uint32_t) { i.entries[s].alloc.offset = 1u << 30; }},
        {"directory missing", [](CImage& i, uint32_t, uint32_t, uint32_t) { i.dir.clear(); }},
    };
    for (const Case& c : cases) {
        CImage img;
        const uint32_t first = img.AddFile(10, Text("one"));
        const uint32_t third = img.AddStream(first, Text("three"), 3);
        // AddStream puts the new entry directly behind the first one, so adding stream 3 and then
        // 2 gives the order named on the right.
        const uint32_t second = img.AddStream(first, Text("two"), 2);  // first -> second -> third
        c.damage(img, first, second, third);
        img.Commit();
        CMemHost host(img.bytes);
        TestSupport::CLogLines log;
        EXPECT_EQ(host.Open(false), 0) << c.name;
        // The refused MFT sends the engine to its repair, which scans for another one. The image
        // has only this one, so the open still fails.
        EXPECT_TRUE(log.Has("Repairing corrupt archive", LOG_PERF)) << c.name;
    }
    // The undamaged form loads.
    CImage img;
    const uint32_t first = img.AddFile(10, Text("one"));
    img.AddStream(first, Text("three"), 3);
    img.AddStream(first, Text("two"), 2);
    img.Commit();
    CMemHost host(img.bytes);
    ASSERT_TRUE(host.Open(false));
    EXPECT_EQ(host.ReadStream(10, 2), Text("two"));
}

// Each case changes a committed MFT in place, its CRC made to match again
// unless the case is about the CRC: the MFT is refused and, since the scan
// finds nothing better, a read-only open fails.
TEST(ArchiveEngine, MftsWhoseFixedEntriesDisagreeFailTheLoad) {
    struct Case {
        const char* name;
        std::function<void(CImage&, ArchiveEntry*)> damage;
        // Set for the case in which the CRC itself is the damage; computing it anew would undo
        // that.
        bool keepCrc;  // the CRC stays as committed
    };
    const Case cases[] = {
        {"table crc", [](CImage&, ArchiveEntry* e) { e[INDEX_MFT].alloc.crc ^= 1; }, true},
        {"signature", [](CImage&, ArchiveEntry* e) { e[INDEX_DESCRIPTOR].descriptor.signature ^= 1; }, false},
        {"reserved word", [](CImage&, ArchiveEntry* e) { e[INDEX_DESCRIPTOR].descriptor.reserved0 = 1; }, false},
        {"entry count", [](CImage&, ArchiveEntry* e) { ++e[INDEX_DESCRIPTOR].descriptor.entryCount; }, false},
        {"header entry flags", [](CImage&, ArchiveEntry* e) { e[INDEX_HEADER].alloc.flags = FLAG_ENTRY_USED; }, false},
        {"directory entry stream", [](CImage&, ArchiveEntry* e) { e[INDEX_DIRECTORY].alloc.stream = 1; }, false},
        {"mft entry link", [](CImage&, ArchiveEntry* e) { e[INDEX_MFT].alloc.nextStream = 16; }, false},
        {"header entry offset", [](CImage&, ArchiveEntry* e) { e[INDEX_HEADER].alloc.offset = 512; }, false},
        {"header entry size", [](CImage&, ArchiveEntry* e) { e[INDEX_HEADER].alloc.size = 36; }, false},
        {"mft entry offset", [](CImage&, ArchiveEntry* e) { e[INDEX_MFT].alloc.offset += 512; }, false},
        {"mft entry size", [](CImage&, ArchiveEntry* e) { e[INDEX_MFT].alloc.size += ENTRY_SIZE; }, false},
        {"size not whole entries",
         [](CImage& i, ArchiveEntry* e) {
             // The header and entry 3 agree on one byte more than the entries.
             ++e[INDEX_MFT].alloc.size;
             // With the extra byte the longer MFT still ends inside the file. What is wrong is
             // then only that its size is not a multiple of 24.
             i.bytes.push_back(0);
             i.WriteHeader(e[INDEX_MFT].alloc.offset, e[INDEX_MFT].alloc.size, 0);
         },
         false},
    };
    auto damaged = [](const Case& c) {
        CImage img;
        const uint32_t first = img.AddFile(10, Text("one"));
        img.AddStream(first, Text("two"), 2);
        const uint64_t mftOffset = img.Commit();
        // A copy takes the damage. It is written over the committed MFT in place, so no second and
        // undamaged MFT exists for the scan to find.
        std::vector<ArchiveEntry> entries = img.entries;
        c.damage(img, entries.data());
        if (!c.keepCrc) {
            // MftCrc works on the image's own entries, so the changed ones must be put there
            // before it is called.
            img.entries = entries;
            entries[INDEX_MFT].alloc.crc = img.MftCrc();
        }
        memcpy(img.bytes.data() + mftOffset, entries.data(), entries.size() * ENTRY_SIZE);
        return img.bytes;
    };
    for (const Case& c : cases) {
        CMemHost host(damaged(c));
        TestSupport::CLogLines log;
        EXPECT_EQ(host.Open(false), 0) << c.name;
        EXPECT_TRUE(log.Has("Repairing corrupt archive", LOG_PERF)) << c.name;
    }
    // Rewritten without a change, it loads.
    CMemHost host(damaged(Case{"none", [](CImage&, ArchiveEntry*) {}, false}));
    TestSupport::CLogLines log;
    ASSERT_TRUE(host.Open(false));
    EXPECT_FALSE(log.Has("Repairing corrupt archive", LOG_PERF));
    EXPECT_EQ(host.ReadStream(10, 2), Text("two"));
}

//============================================================================
// Chains of other shapes: shared entries, links into first or free entries,
// repeated streams
//============================================================================

using View = std::map<uint32_t, Bytes>;  // stream -> data

// The files of an image: what each id reads, and the ids that name one
// stored file together.
struct ShapeFiles {
    // Each id has its own full view, and aliases have equal ones, so a check never needs to know
    // which ids belong together.
    std::map<FileId, View> views;
    // Two files that merely share an entry in their chains are two groups here: a write to one
    // must not show in the other.
    std::vector<std::vector<FileId>> groups;

    // Reports an unknown id as a test failure. It must still return a reference, so it gives the
    // first group, and at least one has to exist.
    std::vector<FileId>& GroupOf(FileId id) {
        for (auto& group : groups) {
            if (std::find(group.begin(), group.end(), id) != group.end())
                return group;
        }
        ADD_FAILURE() << "no file " << id;
        return groups.front();
    }
    // The ids are moved into the group only after the loop has used them.
    void Add(std::vector<FileId> ids, const View& view) {
        for (FileId id : ids)
            views[id] = view;
        groups.push_back(std::move(ids));
    }
    // A write through one id shows under every id of the same stored file, and under no other.
    void Write(FileId id, uint32_t stream, const Bytes& data) {
        for (FileId member : GroupOf(id))
            views[member][stream] = data;
    }
    // Takes one name away; the group goes with its last one. The id must be in a group. The
    // reference to the group must not be used after the final erase, which moves the groups.
    void Delete(FileId id) {
        auto& group = GroupOf(id);
        group.erase(std::find(group.begin(), group.end(), id));
        views.erase(id);
        groups.erase(std::remove_if(groups.begin(), groups.end(), [](const auto& g) { return g.empty(); }),
                     groups.end());
    }
};

// Every file reads its bytes, the stream list names exactly the streams the
// files read, deleted ids read nothing, and the bookkeeping holds.
void ExpectFiles(CMemHost& host, const ShapeFiles& files, const std::set<FileId>& gone, const std::string& what) {
    // CheckEngine returns a description of the first thing wrong in the engine's bookkeeping, or
    // an empty string.
    EXPECT_EQ(CheckEngine(host.engine), "") << what;
    for (const auto& [id, view] : files.views) {
        for (const auto& [stream, data] : view)
            EXPECT_EQ(host.ReadStream(id, stream), data) << what << ": file " << id << " stream " << stream;
    }
    for (FileId id : gone) {
        uint32_t index;
        EXPECT_FALSE(ArchiveFindStream(host.engine, id, 0, &index)) << what << ": file " << id;
    }
    TFArray<ArchiveFileListRecord> list;
    ArchiveListStreams(host.engine, &list);
    // Ids of one group share their records, so the first id's streams stand for all. An entry
    // shared by two files is expected once for each: files 40 and 50 of the shape with an entry in
    // two chains give 2 + 2 = 4 records.
    size_t expected = 0;
    for (const auto& group : files.groups)
        expected += files.views.at(group.front()).size();
    EXPECT_EQ(list.Count(), expected) << what;
    for (const ArchiveFileListRecord& r : list) {
        EXPECT_TRUE(files.views.count(r.lowFileId) && files.views.at(r.lowFileId).count(r.stream))
            << what << ": listed " << r.lowFileId << " stream " << +r.stream;
    }
}

struct ChainShape {
    const char* name;
    // Adds the shape to the image and, side by side, what a reader must get from it. The image is
    // not committed here, so that a test can add more files first.
    std::function<void(CImage&, ShapeFiles&)> build;
};

const ChainShape CHAIN_SHAPES[] = {
    {"link into a free entry",
     [](CImage& img, ShapeFiles& files) {
         const uint32_t a = img.AddFile(10, Text("ten"));
         const uint32_t b = img.AddStream(a, Text("ten/2"), 2);
         // Added as a bare entry that no chain holds yet; the two links below hang it behind the
         // free one.
         const uint32_t tail = img.AddEntry(img.Place(Text("ten/3"), FLAG_ENTRY_USED, 3));
         const uint32_t free = img.AddEntry(ArchiveAlloc{});  // stream 0: the first entry's stream comes first
         img.entries[b].alloc.nextStream = free;
         // The walk must go on through the free entry: stopping there would lose stream 3, and
         // freeing or reusing the entry would cut the chain.
         img.entries[free].alloc.nextStream = tail;
         files.Add({10}, {{0, Text("ten")}, {2, Text("ten/2")}, {3, Text("ten/3")}});
     }},
    {"link into another file's first entry",
     [](CImage& img, ShapeFiles& files) {
         const uint32_t t = img.AddFile(30, Text("thirty/2"), 2);
         img.AddStream(t, Text("thirty/3"), 3);
         img.dir.push_back({31, t});
         const uint32_t w = img.AddFile(20, Text("twenty"));
         const uint32_t w1 = img.AddStream(w, Text("twenty/1"), 1);
         // File 20 now runs on into file 30's first entry and so also reads streams 2 and 3, which
         // belong to file 30 and its alias 31.
         img.entries[w1].alloc.nextStream = t;
         files.Add({30, 31}, {{2, Text("thirty/2")}, {3, Text("thirty/3")}});
         files.Add({20}, {{0, Text("twenty")}, {1, Text("twenty/1")}, {2, Text("thirty/2")}, {3, Text("thirty/3")}});
     }},
    {"an entry in two chains",
     [](CImage& img, ShapeFiles& files) {
         const uint32_t p = img.AddFile(40, Text("forty"));
         const uint32_t x = img.AddStream(p, Pattern(70000, 4), 1);
         const uint32_t q = img.AddFile(50, Text("fifty"));
         img.dir.push_back({51, q});
         // Entry x is now behind both p and q. A rewrite through file 40 must leave x in place for
         // file 50.
         img.entries[q].alloc.nextStream = x;
         files.Add({40}, {{0, Text("forty")}, {1, Pattern(70000, 4)}});
         files.Add({50, 51}, {{0, Text("fifty")}, {1, Pattern(70000, 4)}});
     }},
    {"a repeated stream",
     [](CImage& img, ShapeFiles& files) {
         const uint32_t s = img.AddFile(60, Text("sixty"));
         img.AddStream(s, Text("sixty/2, later"), 2);
         // The first entry of a stream in the chain is the one that is read; the later one is
         // present but hidden.
         img.AddStream(s, Text("sixty/2"), 2);  // goes in front of the other
         files.Add({60}, {{0, Text("sixty")}, {2, Text("sixty/2")}});
     }},
};

// Each shape loads as it is, and stays sound through a writable open, a
// rewrite of every stream, a new stream and a delete of each file: no other
// file's bytes change, nothing is freed twice or handed out while a chain
// still uses it, and what is committed opens again as it was left.
TEST(ArchiveEngine, ChainsOfOtherShapesStaySoundThroughChanges) {
    enum class Change { None, Rewrite, NewStream, Delete };
    for (const ChainShape& shape : CHAIN_SHAPES) {
        // Built once without committing, only to learn which ids the shape has. The image for each
        // change is built anew below.
        ShapeFiles base;
        CImage probe;
        shape.build(probe, base);
        // One run without a change and three for each id: the shape with ids 20, 30 and 31 gives 1
        // + 3 * 3 = 10 runs.
        std::vector<std::pair<Change, FileId>> changes{{Change::None, 0}};
        for (const auto& [id, view] : base.views) {
            for (Change change : {Change::Rewrite, Change::NewStream, Change::Delete})
                changes.emplace_back(change, id);
        }
        for (const auto& [change, target] : changes) {
            const std::string what = std::string(shape.name) + ", change " +
                                     std::to_string(static_cast<int>(change)) + " of " + std::to_string(target);
            CImage img;
            ShapeFiles files;
            // An ordinary file with two streams and an alias stands beside each shape; none of the
            // changes may alter its bytes.
            const uint32_t by = img.AddFile(90, Pattern(70000, 90));
            img.AddStream(by, Text("ninety/4"), 4);
            img.dir.push_back({91, by});
            files.Add({90, 91}, {{0, Pattern(70000, 90)}, {4, Text("ninety/4")}});
            shape.build(img, files);
            img.Commit();
            std::set<FileId> gone;

            TestSupport::CLogLines log;
            {
                // The read-only open goes first and on its own copy, as the writable host may
                // commit changes of its own.
                CMemHost reader(img.bytes);
                ASSERT_TRUE(reader.Open(false)) << what;
                ExpectFiles(reader, files, gone, what + ", read-only");
            }
            CMemHost host(img.bytes);
            ASSERT_TRUE(host.Open(true)) << what;
            EXPECT_FALSE(log.Has("Repairing corrupt archive", LOG_PERF)) << what;
            EXPECT_EQ(log.Count(LOG_ERROR), 0u) << what;
            ExpectFiles(host, files, gone, what + ", opened");

            switch (change) {
                case Change::None:
                    break;
                case Change::Rewrite: {
                    // Copied, because the loop body writes to the model this view comes from.
                    const View view = files.views.at(target);
                    for (const auto& entry : view) {
                        // Size and contents depend on the id and the stream, so that no two
                        // streams can be mistaken for each other: file 20, stream 3 gets 300 + 150
                        // = 450 bytes with seed 323.
                        const Bytes data = Pattern(300 + entry.first * 50, target * 16 + entry.first);
                        host.WriteStream(target, data, entry.first);
                        files.Write(target, entry.first, data);
                    }
                    break;
                }
                case Change::NewStream:
                    // No shape has a stream 7, so the chain must get a new entry without
                    // disturbing another chain that runs through its end.
                    host.WriteStream(target, Text("seven"), 7);
                    files.Write(target, 7, Text("seven"));
                    break;
                case Change::Delete:
                    EXPECT_EQ(ArchiveDeleteFile(host.engine, target), 1);
                    files.Delete(target);
                    gone.insert(target);
                    break;
            }
            host.Drain();
            ExpectFiles(host, files, gone, what + ", changed");

            // Freed entries and space are handed out again: to new files only.
            for (int round = 0; round < 2; ++round) {
                // Round 0 makes four files of 900, 1600, 2300 and 3000 bytes, and round 1 gives
                // each a second stream. An entry or block freed too early would be taken by one of
                // them and show up as changed bytes elsewhere.
                for (FileId id = 300; id < 304; ++id) {
                    const Bytes data = Pattern(900 + 700 * (id - 300), id + round);
                    host.WriteStream(id, data, round);
                    if (!round)
                        files.Add({id}, {{0, data}});
                    else
                        files.Write(id, 1, data);
                }
                host.Drain();
            }
            ExpectFiles(host, files, gone, what + ", reused");

            log.Clear();
            // Opened from what was flushed, to prove that the tables on disk describe the same
            // files as those in memory.
            CMemHost again(host.durable);
            ASSERT_TRUE(again.Open(false)) << what;
            EXPECT_FALSE(log.Has("Repairing corrupt archive", LOG_PERF)) << what;
            EXPECT_EQ(log.Count(LOG_ERROR), 0u) << what;
            ExpectFiles(again, files, gone, what + ", reopened");
        }
    }
}

// The directory cross-check and the repair take away what no file reads,
// and only that.
TEST(ArchiveEngine, CrossCheckAndRepairKeepWhatOtherChainsUse) {
    CImage img;
    // An unnamed first entry whose chain runs into file 20's.
    const uint32_t named = img.AddFile(20, Text("twenty"));
    const uint32_t kept = img.AddStream(named, Text("twenty/1"), 1);
    const uint32_t orphan = img.AddFile(21, Text("unnamed"));
    img.dir.pop_back();
    // Freeing the unnamed entry must stop short of its whole chain: the entry behind it is file
    // 20's stream 1.
    img.entries[orphan].alloc.nextStream = kept;
    // File 30's damaged stream lies in file 40's chain too, behind 40's own
    // stream of that number; file 50 reads it.
    const uint32_t bad = img.AddFile(30, Text("damaged"), 2);
    const uint32_t forty = img.AddFile(40, Text("forty"));
    const uint32_t fortyTwo = img.AddStream(forty, Text("forty/2"), 2);
    // File 40 now has two entries for stream 2 and reads its own, which comes first. The damaged
    // one is hidden behind it, so file 40 has lost nothing it reads.
    img.entries[fortyTwo].alloc.nextStream = bad;
    const uint32_t fifty = img.AddFile(50, Text("fifty"));
    img.entries[fifty].alloc.nextStream = bad;
    img.Commit(HEADER_FLAG_CORRUPT);
    // Done after the commit, so the CRC on record is that of the good bytes. The corrupt flag
    // given to Commit is what makes the open verify them.
    img.bytes[img.entries[bad].alloc.offset] ^= 1;

    CMemHost host(img.bytes);
    TestSupport::CLogLines log;
    ASSERT_TRUE(host.Open(true));
    EXPECT_TRUE(log.Has("Repairing corrupt archive", LOG_PERF));
    char text[64];
    snprintf(text, sizeof(text), "Entry %u exists in mft but not directory", orphan);
    EXPECT_TRUE(log.Has(text, LOG_ERROR));
    EXPECT_EQ(CheckEngine(host.engine), "");
    EXPECT_EQ(host.engine->m_entryArray[orphan].alloc.flags, 0u) << "the unnamed entry itself is freed";
    EXPECT_EQ(host.ReadStream(20, 1), Text("twenty/1"));
    // Files 30 and 50 both read the damaged stream 2, so both are dropped, file 50 together with
    // its intact stream 0. File 40 stays.
    EXPECT_FALSE(host.ReadStream(30, 2).has_value());
    EXPECT_FALSE(host.ReadStream(50).has_value()) << "file 50 read the damaged stream";
    EXPECT_EQ(host.ReadStream(40), Text("forty"));
    EXPECT_EQ(host.ReadStream(40, 2), Text("forty/2"));
    host.Drain();
    CMemHost again(host.durable);
    log.Clear();
    // The repair has been committed, so a second open finds nothing more to report.
    ASSERT_TRUE(again.Open(true));
    EXPECT_EQ(log.Count(LOG_ERROR), 0u);
    EXPECT_EQ(again.ReadStream(40, 2), Text("forty/2"));
    EXPECT_EQ(again.ReadStream(20, 1), Text("twenty/1"));
}

// An entry with more extra bytes than stored bytes is refused when it is
// read; the rest of the archive is not lost, and a write mends the stream.
TEST(ArchiveEngine, AnUnreadableEntryIsRefusedWhenRead) {
    CImage img;
    const uint32_t odd = img.AddFile(70, Text("seventy"));
    // The 7 bytes of text are stored in 11, fewer than the 100 extra bytes claimed here. No reader
    // could find where the data starts.
    img.entries[odd].alloc.extraBytes = 100;
    img.AddFile(71, Text("seventy-one"));
    img.Commit();
    CMemHost host(img.bytes);
    TestSupport::CLogLines log;
    ASSERT_TRUE(host.Open(true));
    EXPECT_FALSE(log.Has("Repairing corrupt archive", LOG_PERF));
    EXPECT_EQ(host.ReadStream(71), Text("seventy-one"));
    EXPECT_FALSE(host.ReadStream(70).has_value());
    // 0x46 is file id 70 in hexadecimal.
    EXPECT_TRUE(log.Has("File 0x46 stream 0x0 has 100 extra bytes in 11 stored bytes", LOG_ERROR));
    uint32_t index = 0;
    EXPECT_TRUE(ArchiveFindStream(host.engine, 70, 0, &index)) << "the stream is there, not readable";
    // The write gives the stream a new range with extra bytes that fit, so nothing of the odd
    // entry is left to refuse.
    host.WriteStream(70, Text("mended"));
    host.Drain();
    EXPECT_EQ(host.ReadStream(70), Text("mended"));
}

//============================================================================
// Repair
//============================================================================

TEST(ArchiveEngine, ScanTakesTheNewestGeneration) {
    // Two MFTs, the first one written lower in the file: the scan keeps the
    // one whose generation is ahead as a signed 32-bit difference, and the
    // first found when both are equal.
    struct Case {
        uint32_t first;
        uint32_t second;
        bool secondWins;
    };
    // The difference is taken modulo 2^32 and read as signed. 1 - 0xFFFFFFFE is 3, so generation 1
    // is the newer across the wrap; the other way round it is -3 and the first stays. In the last
    // case 0x8FFFFFFF - 0x90000000 is -1, so the first one stays as well.
    const Case cases[] = {
        {0xFFFFFFFEu, 1, true},  // 1 follows 0xFFFFFFFE
        {1, 0xFFFFFFFEu, false},
        {5, 6, true},
        {6, 5, false},
        {6, 6, false},
        {0x90000000u, 0x8FFFFFFFu, false},  // a first find is kept whatever its generation
    };
    for (const Case& c : cases) {
        CImage img;
        const uint32_t a = img.AddFile(1, Text("older"));
        img.generation = c.first;
        img.Commit();
        // The entry now leads to new data in another place. The older data and the older MFT stay
        // in the file, so each MFT describes a complete archive.
        img.entries[a].alloc = img.Place(Text("newer"), FLAGS_RESERVED_ENTRY, 0);
        img.generation = c.second;
        img.Commit();
        // The header names no MFT, so the scan is the only way to one and its choice can be
        // observed.
        img.WriteHeader(0, 0, 0);  // no MFT named
        CMemHost host(img.bytes);
        TestSupport::CLogLines log;
        ASSERT_TRUE(host.Open(false)) << c.first << " " << c.second;
        EXPECT_TRUE(log.Has("Repairing corrupt archive", LOG_PERF));
        EXPECT_EQ(host.ReadStream(1), Text(c.secondWins ? "newer" : "older")) << c.first << " " << c.second;
        EXPECT_EQ(+host.engine->m_entryArray[0].descriptor.generation, c.secondWins ? c.second : c.first);
    }
}

TEST(ArchiveEngine, CommitsCountGenerationsPastTheWrap) {
    // After 0xFFFFFFFF comes 1: a written MFT never has generation 0.
    const uint32_t generations[][2] = {{0xFFFFFFFEu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 1}, {1, 2}};
    for (const auto& g : generations) {
        CImage img;
        img.AddFile(1, Text("data"));
        img.generation = g[0];
        img.Commit();
        CMemHost host(img.bytes);
        ASSERT_TRUE(host.Open(true)) << g[0];
        host.WriteStream(2, Text("more"));
        host.Drain();
        EXPECT_EQ(+host.engine->m_entryArray[0].descriptor.generation, g[1]) << g[0];
        const ParsedImage parsed = ParseImage(host.durable);
        ASSERT_TRUE(parsed.ok) << g[0];
        EXPECT_EQ(+parsed.entries[0].descriptor.generation, g[1]) << g[0];
    }
}

TEST(ArchiveEngine, RepairDropsFilesWhoseBytesChanged) {
    CImage img;
    const uint32_t bad = img.AddFile(1, Text("damaged"));
    // One damaged stream takes the whole stored file with it: the sound stream 1 goes too, and so
    // does the alias 2.
    img.AddStream(bad, Text("with its streams"), 1);
    img.dir.push_back({2, bad});
    img.AddFile(3, Text("intact"));
    img.Commit(HEADER_FLAG_CORRUPT);
    img.bytes[img.entries[bad].alloc.offset] ^= 0x20;

    CMemHost host(img.bytes);
    TestSupport::CLogLines log;
    int corrupt = 0;
    ASSERT_TRUE(host.Open(true, &corrupt));
    EXPECT_EQ(corrupt, 1);
    EXPECT_TRUE(log.Has("Corruption Detected: ", LOG_ERROR));
    EXPECT_TRUE(log.Has("Repairing corrupt archive", LOG_PERF));
    EXPECT_FALSE(host.ReadStream(1).has_value());
    EXPECT_FALSE(host.ReadStream(2, 1).has_value());
    EXPECT_EQ(host.ReadStream(3), Text("intact"));
    // Progress: the MFT loaded, so ten steps over the file's entries.
    ASSERT_FALSE(host.progress.empty());
    // The total of 10 has no scanning steps in it, because the MFT that the header names was
    // usable.
    EXPECT_EQ(host.progress.front(), std::make_pair(0u, 10u));
    EXPECT_EQ(host.progress.back(), std::make_pair(10u, 10u));
    // Progress may repeat a value but must never run backwards.
    for (size_t i = 1; i < host.progress.size(); ++i)
        EXPECT_LE(host.progress[i - 1].first, host.progress[i].first);

    // The repair committed: the next open is clean.
    host.Drain();
    host.disk = host.durable;
    log.Clear();
    // Starts as 1, so the 0 checked below must come from the open.
    corrupt = 1;
    ASSERT_TRUE(host.Open(false, &corrupt));
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(log.Count(LOG_ERROR), 0u);
    EXPECT_EQ(host.ReadStream(3), Text("intact"));
}

TEST(ArchiveEngine, MftPastTheFileIsFoundByTheScan) {
    CImage img;
    img.AddFile(1, Text("found"));
    const uint64_t mft = img.Commit();
    // The header names a place 1 MiB past the real MFT and beyond the end of the file. Its flags
    // are 0, so the damage has to be noticed from the offset alone.
    img.WriteHeader(mft + (1 << 20), img.entries[INDEX_MFT].alloc.size, 0);
    CMemHost host(img.bytes);
    TestSupport::CLogLines log;
    int corrupt = 0;
    ASSERT_TRUE(host.Open(false, &corrupt));
    EXPECT_EQ(corrupt, 1);
    EXPECT_EQ(host.ReadStream(1), Text("found"));
    // One MiB piece scanned, then ten steps of verification.
    EXPECT_EQ(host.progress.front(), std::make_pair(0u, 11u));
    EXPECT_EQ(host.progress.back(), std::make_pair(11u, 11u));

    // The scan counts the file's MiB rounded up: a file of exactly 1 MiB is
    // one piece, one byte more makes two.
    const std::pair<size_t, uint32_t> sizes[] = {{1u << 20, 11u}, {(1u << 20) + 1, 12u}};
    for (const auto& [bytes, denominator] : sizes) {
        Bytes padded = img.bytes;
        padded.resize(bytes);
        CMemHost scanned(padded);
        ASSERT_TRUE(scanned.Open(false)) << bytes;
        EXPECT_EQ(scanned.ReadStream(1), Text("found")) << bytes;
        EXPECT_EQ(scanned.progress.back(), std::make_pair(denominator, denominator)) << bytes;
    }
}

TEST(ArchiveEngine, MarkCorruptRepairsAtTheNextOpen) {
    CMemHost host;
    ASSERT_TRUE(host.Open());
    host.WriteStream(1, Text("one"));
    host.Drain();
    ArchiveMarkCorrupt(host.engine);
    // The flag is on the disk without any event having been completed.
    EXPECT_EQ(host.U32(36), HEADER_FLAG_CORRUPT);
    host.WriteStream(2, Text("two"));  // the flag stays through later commits
    host.Drain();
    EXPECT_EQ(host.U32(36), HEADER_FLAG_CORRUPT);

    host.disk = host.durable;
    TestSupport::CLogLines log;
    int corrupt = 0;
    ASSERT_TRUE(host.Open(true, &corrupt));
    EXPECT_EQ(corrupt, 1);
    EXPECT_TRUE(log.Has("Corruption Detected: ", LOG_ERROR));
    EXPECT_TRUE(log.Has(", 1", LOG_ERROR));
    host.Drain();
    // Only a writable open that repairs and commits takes the flag away; ordinary commits kept it.
    EXPECT_EQ(host.U32(36), 0u);
    EXPECT_EQ(host.ReadStream(2), Text("two"));
}

//============================================================================
// Crashes
//============================================================================

// Random work with random crash points: whatever the disk kept opens, and
// holds exactly the state of the commit its header names, never older than
// the last commit that completed.
TEST(ArchiveEngine, CrashesLeaveTheLastCommittedState) {
    // The fixed seed makes each run draw the same sequence, so a trial number in a failure message
    // can be found again.
    std::mt19937 rng(77);
    using Streams = std::map<uint32_t, Bytes>;
    using State = std::map<FileId, Streams>;
    for (int trial = 0; trial < 60; ++trial) {
        CMemHost host;
        // Aliased ids share one stored file.
        std::map<FileId, int> ids;
        std::map<int, Streams> contents;
        int nextContent = 0;
        // Copies the full state with the streams written out for each id, so that later changes to
        // the model do not reach into a snapshot.
        auto resolve = [&] {
            State state;
            for (const auto& [id, content] : ids)
                state[id] = contents[content];
            return state;
        };
        std::map<uint32_t, State> snapshots;  // generation -> state
        uint32_t generation = 1;
        ASSERT_TRUE(host.Open());
        host.Drain();
        snapshots[1] = {};
        uint32_t durableGeneration = 1;
        // Installed only after the creating commit has drained, which is generation 1 and empty.
        // From then on this counter must move in step with the engine's generation, since the
        // loaded generation selects the snapshot.
        host.onCommit = [&] { snapshots[++generation] = resolve(); };
        // One trial in four begins with commits held back, so that a commit carries many changes
        // at once.
        ArchiveSetAutoCommit(host.engine, rng() % 4 != 0);
        const int steps = 5 + static_cast<int>(rng() % 40);
        for (int step = 0; step < steps; ++step) {
            const FileId id = 1 + rng() % 12;
            switch (rng() % 6) {
                case 0:
                case 1:
                case 2: {
                    const uint32_t stream = rng() % 3;
                    // Mostly small streams below 2000 bytes; about one in eight may reach 140,000,
                    // enough for more than one chunk and for several blocks to be torn by the
                    // crash.
                    const Bytes data = Pattern(rng() % (rng() % 8 ? 2000 : 140000), rng());
                    if (!ids.count(id))
                        ids[id] = nextContent++;
                    // The model changes before the engine is called: the call may start a commit,
                    // and the snapshot taken then must already contain this write. The delete and
                    // alias cases keep the same order.
                    contents[ids[id]][stream] = data;
                    host.WriteStream(id, data, stream);
                    break;
                }
                case 3:
                    if (ids.count(id)) {
                        ids.erase(id);
                        ArchiveDeleteFile(host.engine, id);
                    }
                    break;
                case 4:
                    if (!ids.empty()) {
                        // Alias targets are 20 to 24, apart from the ids 1 to 12 that are written
                        // directly. The source may be an alias itself, or even the target, which
                        // changes nothing.
                        const FileId to = 20 + rng() % 5;
                        auto it = ids.begin();
                        std::advance(it, rng() % ids.size());
                        const FileId from = it->first;
                        ids[to] = ids[from];
                        ArchiveAddAlias(host.engine, to, from);
                    }
                    break;
                default:
                    // Now and then auto-commit is turned on, so that a trial that began with
                    // commits held back gets to commit.
                    if (rng() % 3 == 0)
                        ArchiveSetAutoCommit(host.engine, 1);
                    break;
            }
            for (uint32_t n = rng() % 4; n; --n) {
                // Looked up before Step, which takes the event off the queue.
                const bool barrier = !host.events.empty() && host.events.front().kind == ARCHIVE_EVENT_BARRIER;
                if (!host.Step())
                    break;
                // A completed barrier makes its commit durable. If more changes were waiting, the
                // engine has already started the next commit and raised the generation in memory,
                // so one is taken off: with 6 in memory and the MFT flush pending, the durable
                // generation is 5.
                if (barrier)
                    durableGeneration = host.engine->m_entryArray[0].descriptor.generation -
                                        (host.engine->m_writeState == STATE_WAIT_MFT_FLUSH ? 1 : 0);
            }
        }
        // The crash: what was flushed, and in every other trial any of the
        // writes in flight as well.
        Bytes image = host.durable;
        if (trial % 2) {
            std::vector<DiskWrite> inFlight;
            for (const auto& e : host.events)
                inFlight.insert(inFlight.end(), e.writes.begin(), e.writes.end());
            // Writes that already belong to a queued event come before those no flush has yet
            // covered, which keeps the order of issue. Each is then kept or lost by chance, as a
            // disk may do with writes it was not yet told to flush.
            inFlight.insert(inFlight.end(), host.unflushed.begin(), host.unflushed.end());
            for (const DiskWrite& w : inFlight) {
                if (rng() % 2)
                    ApplyWrite(&image, w);
            }
        }
        host.Close();
        CMemHost after(image);
        TestSupport::CLogLines log;
        ASSERT_TRUE(after.Open(false)) << "trial " << trial;
        // Even with only some of the writes kept, the open must need no scan: the header is
        // written after the MFT it names has been flushed.
        EXPECT_FALSE(log.Has("Repairing corrupt archive", LOG_PERF)) << "the header names a durable MFT";
        EXPECT_EQ(log.Count(LOG_ERROR), 0u) << "trial " << trial;
        const uint32_t loaded = after.engine->m_entryArray[0].descriptor.generation;
        // A commit newer than the last completed one is allowed, since its header may have reached
        // the disk before the crash. An older one would mean that a completed commit was lost.
        ASSERT_GE(loaded, durableGeneration) << "trial " << trial;
        ASSERT_TRUE(snapshots.count(loaded)) << "trial " << trial;
        const State& expected = snapshots[loaded];
        for (const auto& [fileId, streams] : expected) {
            for (const auto& [stream, data] : streams) {
                const auto read = after.ReadStream(fileId, stream);
                ASSERT_TRUE(read.has_value()) << "trial " << trial << " id " << fileId;
                ASSERT_EQ(*read, data) << "trial " << trial << " id " << fileId;
            }
        }
        // Free directory records have file id 0 and do not count. Each alias has a record of its
        // own, as it has an entry in the expected state, so the two numbers must agree.
        size_t named = 0;
        for (const ArchiveDirRecord& r : after.engine->m_dirArray)
            named += r.fileId != 0;
        EXPECT_EQ(named, expected.size()) << "trial " << trial;
        TFArray<ArchiveFileListRecord> list;
        ArchiveListStreams(after.engine, &list);
        // The engine's own changes here never make two files share an entry, so used entries and
        // listed streams match one to one. A used entry that is not listed would be space lost for
        // good.
        size_t used = 0;
        for (uint32_t i = INDEX_FIRST_FILE; i < after.engine->m_entryArray.Count(); ++i)
            used += (after.engine->m_entryArray[i].alloc.flags & FLAG_ENTRY_USED) ? 1 : 0;
        EXPECT_EQ(list.Count(), used) << "every used entry is listed once";
        // The other direction: no stream may be listed that the snapshot does not have, such as
        // one left over from a later, unfinished commit.
        for (const auto& r : list)
            EXPECT_TRUE(expected.count(r.lowFileId) && expected.at(r.lowFileId).count(r.stream)) << "trial " << trial;
    }
}

}  // namespace
