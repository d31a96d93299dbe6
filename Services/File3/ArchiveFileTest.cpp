/*
 * Runs the file layer against a real archive on disk, through file handles, the archive interface
 * and, where the stored form matters, the engine beneath them. The path tests convert ids to short
 * wide-character names and back. The other tests share a fixture that owns one open archive: they
 * write streams, often reopen it so that reads come from disk, and compare contents, sizes, error
 * codes and log lines. Some close the archive, change bytes of its file and open it again. Across
 * the tests, lent data goes back before its handle is released, and polling loops have an upper
 * bound, so a lost read fails instead of hanging.
 */
#include "Services/Archive3/ArchiveFormat.h"
#include "Services/Archive3/ArchiveTestSupport.h"
#include "Services/Compress/CmpCompress.h"
#include "Services/Compress/CmpTestEncoder.h"
#include "Services/File3/ArchiveFileInternal.h"
#include "Services/File3/File.h"
#include "Services/File3/FileArchive.h"
#include "Services/File3/FileTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using namespace FileTest;

//============================================================================
// File-id paths
//============================================================================

TEST(FileIdPath, MakeAndConvertBack) {
    struct Case {
        FileId fileId;
        uint32_t stream;
        std::u16string path;
    };
    // A path holds id - 1 in base 65280, low digit first, each digit raised by 256 so that no
    // character falls below 256. Id 65280 gives 65279 and 0, so {65535, 256}; id 65281 gives 0 and
    // 1, so {256, 257}. A nonzero stream adds a third character, 256 + stream: stream 3 gives 259.
    const Case cases[] = {
        {1, 0, {256, 256}},
        {65280, 0, {65535, 256}},
        {65281, 0, {256, 257}},
        {1, 3, {256, 256, 259}},
        // The highest id that the two characters hold.
        {65280u * 65280u, 255, {65535, 65535, 511}},
    };
    for (const Case& c : cases) {
        // Filled with nonzero characters so that a missing terminator shows up as extra characters
        // in the string comparison.
        wchar path[FILE_ID_PATH_CHARS] = {1, 1, 1, 1};
        EXPECT_TRUE(FileMakeIdStreamPath(c.fileId, c.stream, path));
        EXPECT_EQ(std::u16string(path), c.path) << c.fileId;
        uint32_t stream = 99;
        EXPECT_EQ(FileConvertPathToId(path, &stream), c.fileId);
        EXPECT_EQ(stream, c.stream);
        // For stream 0 both functions must give the same two-character path, since the third
        // character is written only for other streams.
        if (!c.stream) {
            EXPECT_TRUE(FileMakeIdPath(c.fileId, path));
            EXPECT_EQ(std::u16string(path), c.path);
        }
    }

    // No path names these: a cut one would name another file (0xFFFFFFFF's
    // characters cut to 16 bits are 0x00FFFFFF's) or another stream.
    struct Refused {
        FileId fileId;
        uint32_t stream;
    };
    // Values just past each limit. For 65280 * 65280 + 1 the second digit is 65280, and raised by
    // 256 it would be 65536, one more than a 16-bit character holds. Stream 256 is one past the
    // highest that fits, and cut to 8 bits it would pass for stream 0.
    for (const Refused r : {Refused{0, 0}, Refused{65280u * 65280u + 1, 0}, Refused{0xFFFFFFFFu, 0},
                            Refused{1, 256}, Refused{65280u * 65280u, 65535}}) {
        wchar path[FILE_ID_PATH_CHARS] = {1, 1, 1, 1};
        EXPECT_FALSE(FileMakeIdStreamPath(r.fileId, r.stream, path)) << r.fileId << " " << r.stream;
        // A refused conversion must also empty the buffer, so that a caller who ignores the result
        // doesn't go on with an old path.
        EXPECT_EQ(path[0], 0) << r.fileId << " " << r.stream;
        if (!r.stream) {
            path[0] = 1;
            EXPECT_FALSE(FileMakeIdPath(r.fileId, path)) << r.fileId;
            EXPECT_EQ(path[0], 0) << r.fileId;
        }
    }

    // Not file-id paths: disk paths, a stream character below 256, a fourth
    // character.
    const std::u16string others[] = {u"Local.dat", u"/tmp/x", {256, 'a'}, {'a', 256}, {256, 256, 100}, {256, 256, 300, 1}};
    for (const std::u16string& other : others) {
        uint32_t stream = 99;
        // 0 can serve as the answer for "not an id path" because it is itself refused as a file
        // id. The stream is reset to 0 as well, over the 99 put there before the call.
        EXPECT_EQ(FileConvertPathToId(other.c_str(), &stream), 0u);
        EXPECT_EQ(stream, 0u);
    }

    // A stream character of 256 is stream 0.
    const wchar streamZero[] = {256, 257, 256, 0};
    uint32_t stream = 99;
    EXPECT_EQ(FileConvertPathToId(streamZero, &stream), 65281u);
    EXPECT_EQ(stream, 0u);

    wchar text[32];
    // Digits 4 and 1 mean 1 * 65280 + 4 + 1 = 65285, which is 0xff05. A path that names no id
    // comes back as it was.
    const wchar id[] = {256 + 4, 256 + 1, 0};
    FileIdPathToText(id, 32, text);
    EXPECT_EQ(std::u16string(text), u"0xff05");
    FileIdPathToText(u"Local.dat", 32, text);
    EXPECT_EQ(std::u16string(text), u"Local.dat");
}

//============================================================================
// Whole-stream reads and writes
//============================================================================

using ArchiveFile = CArchiveFixture;

// A stream's stored size and extra-byte count as the engine holds them.
struct StoredInfo {
    uint32_t stored = 0;
    uint32_t extraBytes = 0;
};

// Asks the engine directly, below the archive's own interface, so it has to hold the archive lock
// for the call. A failed lookup is recorded with EXPECT because gtest's ASSERT macros can't be
// used in a function that returns a value; the caller then gets whatever the call left in the
// struct.
StoredInfo StreamStoredInfo(IArchive* archive, FileId fileId) {
    StoredInfo info;
    uint32_t mftIndex = 0;
    uint64_t offset = 0;
    File::CArchiveLockScope lock;
    EXPECT_TRUE(Archive3::ArchiveGetStreamInfo(static_cast<File::CArchive*>(archive)->m_engine, fileId, 0, &mftIndex,
                                               &info.stored, &info.extraBytes, &offset))
        << fileId;
    return info;
}

TEST_F(ArchiveFile, WrittenStreamsReadBackAfterReopen) {
    const Bytes text = CmpTest::TextBytes(200 * 1024, 7);
    const Bytes empty;
    // Exactly one chunk's payload, and below it one byte more, so that the second stream needs a
    // second chunk for a single byte.
    const Bytes oneChunk = Pattern(Archive3::CHUNK_PAYLOAD, 2);
    const Bytes overChunk = Pattern(Archive3::CHUNK_PAYLOAD + 1, 3);
    WriteStream(10, text);
    WriteStream(11, empty);
    WriteStream(12, oneChunk);
    // File 12 gets streams 0 and 2 but no stream 1, and file 14 gets only stream 255, so stream
    // numbers need be neither consecutive nor start at 0.
    WriteStream(12, overChunk, 2);
    WriteStream(14, oneChunk, 255);
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(ReadStream(14, 255), oneChunk);
    // Streams are 8-bit: 258 is no name for stream 2.
    uint32_t wideError = 0;
    // 258 is 256 + 2, and stream 2 of this file exists, so a number cut to 8 bits would open it.
    // The error depends on the open flags: a read of something missing reports NOT_FOUND, an open
    // with no flags NO_STREAM.
    EXPECT_EQ(FileOpenStream(m_archive, 12, 258, FILE_OPEN_READ, nullptr, nullptr, nullptr, &wideError), nullptr);
    EXPECT_EQ(wideError, FILE_ARCHIVE_ERROR_NOT_FOUND);
    EXPECT_EQ(FileOpenStream(m_archive, 12, 258, 0, nullptr, nullptr, nullptr, &wideError), nullptr);
    EXPECT_EQ(wideError, FILE_ARCHIVE_ERROR_NO_STREAM);

    EXPECT_EQ(ReadStream(10), text);
    EXPECT_EQ(ReadStream(11), empty);
    EXPECT_EQ(ReadStream(12), oneChunk);
    EXPECT_EQ(ReadStream(12, 2), overChunk);
    uint32_t size = 0;
    // The size reported is that of the contents, not of the smaller compressed form in the
    // archive.
    ASSERT_TRUE(m_archive->GetStreamSize(10, 0, &size));
    EXPECT_EQ(size, text.size());
    // Text is stored compressed, behind the decompressed-size header.
    uint32_t mftIndex = 0;
    uint32_t stored = 0;
    uint32_t extraBytes = 0;
    uint64_t offset = 0;
    {
        // The lock covers only the direct engine call; the block ends it before the archive
        // interface is used again.
        File::CArchiveLockScope lock;
        ASSERT_TRUE(Archive3::ArchiveGetStreamInfo(static_cast<File::CArchive*>(m_archive)->m_engine, 10, 0,
                                                   &mftIndex, &stored, &extraBytes, &offset));
    }
    EXPECT_EQ(extraBytes, Archive3::EXTRA_RECORD_SIZE);
    EXPECT_LT(stored, text.size() / 2);
    ASSERT_TRUE(m_archive->GetStreamSize(12, 2, &size));
    EXPECT_EQ(size, overChunk.size());
    EXPECT_FALSE(m_archive->GetStreamSize(13, 0, &size));

    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(10, path));
    EXPECT_TRUE(FileExists(path));
    // Deleting by path takes effect at once: the same path no longer exists and can't be opened,
    // without the archive being reopened.
    EXPECT_TRUE(FileDelete(path));
    EXPECT_FALSE(FileExists(path));
    uint32_t error = 0;
    EXPECT_EQ(FileOpen(path, FILE_OPEN_READ, &error), nullptr);
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_NOT_FOUND);
    EXPECT_EQ(FileOpen(path, 0, &error), nullptr);
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_NO_STREAM);
}

// A stream's size comes from its extra-bytes header when it has one: the
// decompressed size it names, the payload after it when it names none, and
// no size at all when the header cannot be read.
TEST_F(ArchiveFile, StreamSizesReadTheExtraBytesHeader) {
    // Builds one 8-byte extra record: a 16-bit size that counts the whole record, a 16-bit type
    // and a 32-bit value. The size is a parameter so that a case can give a wrong one.
    auto record = [](uint16_t size, uint16_t type, uint32_t word) {
        Bytes bytes(8);
        memcpy(bytes.data(), &size, 2);
        memcpy(bytes.data() + 2, &type, 2);
        memcpy(bytes.data() + 4, &word, 4);
        return bytes;
    };
    // The header is put in front of the payload as raw bytes. The result is what GetStreamSize
    // returns; when that is 0 the size must be set to 0 too, which the 99 stored before the call
    // makes visible.
    struct Case {
        const char* what;
        Bytes header;
        int result;
        uint32_t size;
    };
    const Bytes payload = Pattern(300, 5);
    // The payload is 300 bytes in each case, so 300 means the header named no size and 5000 means
    // the header's own value was taken. A record the reader doesn't know is passed over when
    // optional but makes the size unreadable when required. A record size of 3 can't even cover
    // the 4 bytes of size and type.
    const Case cases[] = {
        {"no header", {}, 1, 300},
        {"decompressed size", record(8, Archive3::EXTRA_TYPE_DECOMPRESSED_SIZE, 5000), 1, 5000},
        {"an optional record only", record(8, 0x0001, 77), 1, 300},
        {"an unknown required record", record(8, 0x8003, 5000), 0, 0},
        {"a record shorter than its head", record(3, Archive3::EXTRA_TYPE_DECOMPRESSED_SIZE, 5000), 0, 0},
    };
    FileId fileId = 40;
    for (const Case& c : cases) {
        Bytes logical = c.header;
        logical.insert(logical.end(), payload.begin(), payload.end());
        const Bytes stored = ArchiveTest::Stored(logical);
        const uint32_t extraBytes = static_cast<uint32_t>(c.header.size());
        // The pointer goes past the header and the byte count leaves it out; the header is found
        // in the extraBytes bytes just before the pointer. The buffer therefore has to be one
        // piece, header first.
        m_archive->WriteStored(fileId, 0, stored.data() + extraBytes, static_cast<uint32_t>(stored.size()) - extraBytes,
                               extraBytes);
        // WriteStored hands back no open state, so the 1 that CloseStream takes is set by hand.
        uint32_t written = 1;
        m_archive->CloseStream(fileId, 0, &written);
        uint32_t size = 99;
        EXPECT_EQ(m_archive->GetStreamSize(fileId, 0, &size), c.result) << c.what;
        EXPECT_EQ(size, c.size) << c.what;
        ++fileId;
    }
}

TEST_F(ArchiveFile, CompressedStreamsDecompressWhileTheyStream) {
    // Large enough for several chunks of compressed data and several windows
    // of output.
    Bytes data = CmpTest::RandomBytes(150 * 1024, 10);
    const Bytes text = CmpTest::TextBytes(300 * 1024, 11);
    data.insert(data.end(), text.begin(), text.end());
    CmpTest::EncodeOptions options;
    options.units = 15;
    const Bytes compressed = CmpTest::Compress(data, options);
    // Guards the test's own premise: with two chunks or fewer the decoder would hardly have to
    // carry its state across chunk borders. The random part of the data keeps the compressed form
    // from getting too small.
    ASSERT_GT(compressed.size(), 2u * Archive3::CHUNK_SIZE);
    uint32_t openState = 0;
    m_archive->WriteCompressed(20, 0, static_cast<uint32_t>(compressed.size()), compressed.data(),
                               static_cast<uint32_t>(data.size()), 0, &openState);
    m_archive->CloseStream(20, 0, &openState);
    ASSERT_TRUE(Reopen());

    EXPECT_EQ(ReadStream(20), data);
    uint32_t size = 0;
    ASSERT_TRUE(m_archive->GetStreamSize(20, 0, &size));
    EXPECT_EQ(size, data.size());

    // A data callback gets the output piece by piece, first and last marked.
    struct Pieces {
        Bytes bytes;
        std::vector<uint32_t> flags;
        uint32_t total = 0;
    } pieces;
    // Has no captures, so it converts to a plain function pointer; its state comes in through the
    // user pointer. Each piece must start where the last one ended, which the offset check proves
    // before the bytes are added. Returning 0 lets the read go on.
    auto callback = [](const void* piece, uint32_t bytes, uint32_t offset, uint32_t total, uint32_t flags,
                       void* user) -> int {
        auto* p = static_cast<Pieces*>(user);
        EXPECT_EQ(offset, p->bytes.size());
        p->bytes.insert(p->bytes.end(), static_cast<const uint8_t*>(piece), static_cast<const uint8_t*>(piece) + bytes);
        p->flags.push_back(flags);
        p->total = total;
        return 0;
    };
    uint32_t error = 0;
    File::CFileHandle* handle =
        FileOpenStream(nullptr, 20, 0, FILE_OPEN_READ, callback, nullptr, &pieces, &error);
    ASSERT_NE(handle, nullptr);
    for (int i = 0; i < 10000 && !FileIsReady(handle, 0, &error); ++i)
        ThreadSleep(2);
    ASSERT_TRUE(FileIsReady(handle, 0, &error));
    EXPECT_EQ(error, 0u);
    HandleRelease(handle);
    EXPECT_EQ(pieces.bytes, data);
    EXPECT_EQ(pieces.total, data.size());
    // At least three pieces are needed for the checks below: with two, the second would be the
    // last one and not carry flags of 0. LAST is still the final entry after the handle's release,
    // so a read that ran to its end gets no closing call.
    ASSERT_GE(pieces.flags.size(), 3u);
    EXPECT_EQ(pieces.flags.front(), FILE_EVENT_FIRST);
    EXPECT_EQ(pieces.flags.back(), FILE_EVENT_LAST);
    EXPECT_EQ(pieces.flags[1], 0u);

    // Compressed data that decodes to less than its header says is corrupt.
    m_archive->WriteCompressed(21, 0, static_cast<uint32_t>(compressed.size()), compressed.data(),
                               static_cast<uint32_t>(data.size() + 1), 0, &openState);
    m_archive->CloseStream(21, 0, &openState);
    TestSupport::CLogLines log;
    EXPECT_TRUE(ReadStream(21).empty());
    EXPECT_TRUE(log.Has("is corrupt", LOG_ERROR));
}

TEST_F(ArchiveFile, IncompressibleDataIsStoredWithoutExtraBytes) {
    const Bytes data = Pattern(5000, 9);
    WriteStream(30, data);
    EXPECT_EQ(StreamStoredInfo(m_archive, 30).extraBytes, 0u);
    EXPECT_EQ(StreamStoredInfo(m_archive, 30).stored, Archive3::ArchiveStoredSize(data.size()));
    EXPECT_EQ(ReadStream(30), data);
}

// The compressed form, behind its 8-byte header, is kept when header and data
// together take no more than the source; the write flags can ask for the
// source as it is; data handed over compressed gets the header only when it
// is shorter than its decompressed size.
TEST_F(ArchiveFile, WritesChooseTheirStoredForm) {
    const Bytes text = CmpTest::TextBytes(20000, 3);
    // Source bytes whose compressed form is exactly 8 bytes shorter.
    Bytes exact;
    // Looks for the exact limit. The 600 random bytes hardly compress and are the same each time,
    // since the seed is fixed; only the run of zeros before them grows, and with it the saving. A
    // 650-byte candidate that compressed to 642 would do: 642 + 8 for the header is 650, no more
    // than the source. The loop ends at the first match.
    for (uint32_t zeros = 0; zeros < 4000 && exact.empty(); ++zeros) {
        Bytes candidate(zeros, 0);
        const Bytes tail = CmpTest::RandomBytes(600, 7);
        candidate.insert(candidate.end(), tail.begin(), tail.end());
        Bytes out(candidate.size());
        // Goes in as the room in the output buffer and comes back as the compressed length.
        uint32_t outBytes = static_cast<uint32_t>(out.size());
        CmpCompress(out.data(), &outBytes, candidate.data(), static_cast<uint32_t>(candidate.size()), nullptr, 0, 0,
                    nullptr);
        if (outBytes + 8 == candidate.size())
            exact = candidate;
    }
    ASSERT_FALSE(exact.empty()) << "no source compresses to 8 bytes less";

    // extraBytes tells which form was chosen: 8 for the header in front of compressed data, 0 for
    // the source as it is.
    struct Case {
        const char* name;
        FileId fileId;
        const Bytes& data;
        uint32_t writeFlags;
        uint32_t extraBytes;
    };
    const Case cases[] = {
        {"compressible", 40, text, 0, 8},
        {"compressible, stored as it is", 41, text, FILE_WRITE_UNCOMPRESSED, 0},
        {"compressed form 8 bytes shorter", 42, exact, 0, 8},
    };
    for (const Case& c : cases) {
        uint32_t openState = 0;
        m_archive->Write(c.fileId, 0, static_cast<uint32_t>(c.data.size()), c.data.data(), c.writeFlags, &openState);
        m_archive->CloseStream(c.fileId, 0, &openState);
        EXPECT_EQ(StreamStoredInfo(m_archive, c.fileId).extraBytes, c.extraBytes) << c.name;
        // The stored size can be foretold only for the uncompressed form; for the compressed one
        // it depends on the encoder.
        if (!c.extraBytes) {
            EXPECT_EQ(StreamStoredInfo(m_archive, c.fileId).stored, Archive3::ArchiveStoredSize(c.data.size())) << c.name;
        }
        EXPECT_EQ(ReadStream(c.fileId), c.data) << c.name;
    }

    // Already compressed, but no shorter than its decompressed size: the
    // bytes are the file as they are.
    const Bytes plain = Pattern(3000, 4);
    uint32_t openState = 0;
    // Both sizes are 3000, so there is no header to mark the data as compressed, and the read
    // returns the bytes without decoding them. A caller can thus hand over data that didn't
    // shrink.
    m_archive->WriteCompressed(43, 0, static_cast<uint32_t>(plain.size()), plain.data(),
                               static_cast<uint32_t>(plain.size()), 0, &openState);
    m_archive->CloseStream(43, 0, &openState);
    EXPECT_EQ(StreamStoredInfo(m_archive, 43).extraBytes, 0u);
    EXPECT_EQ(ReadStream(43), plain);
}

// Uncompressed streams are read several chunks at a time; every chunk's CRC
// is checked, a damaged one anywhere ends the read.
TEST_F(ArchiveFile, LongStreamsReadBackAndEveryChunkIsChecked) {
    const uint32_t P = Archive3::CHUNK_PAYLOAD;
    // Sizes around a limit of 16 chunks: one byte short of it, exactly on it, one byte over (a
    // 17th chunk with a single byte), and 40 full chunks with 7 bytes in a 41st.
    const uint32_t sizes[] = {16 * P - 1, 16 * P, 16 * P + 1, 40 * P + 7};
    for (uint32_t i = 0; i < 4; ++i)
        WriteStream(200 + i, Pattern(sizes[i], 200 + i));
    ASSERT_TRUE(Reopen());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(ReadStream(200 + i), Pattern(sizes[i], 200 + i)) << sizes[i];

    // Damage chunk 20 (in the second batch) of one stream and the last chunk
    // of another.
    const uint64_t long_ = StoredOffset(203);
    const uint64_t edge = StoredOffset(202);
    Close();
    Bytes disk = ReadDisk(Path());
    // Chunks count from 0 and lie CHUNK_SIZE apart on disk, each holding CHUNK_PAYLOAD bytes of
    // contents. One flipped bit is enough for the CRC to differ. Stream 202 has 16 full chunks, so
    // chunk 16 is its last and holds one byte of data.
    disk[long_ + 20 * Archive3::CHUNK_SIZE + 100] ^= 1;
    disk[edge + 16 * Archive3::CHUNK_SIZE] ^= 1;
    WriteDisk(Path(), disk);
    ASSERT_TRUE(Open(FILE_OPEN_READ));
    TestSupport::CLogLines log;
    EXPECT_TRUE(ReadStream(203).empty());
    // The log names files in hex: 0xcb is 203.
    EXPECT_TRUE(log.Has("File 0xcb stream 0x0 is corrupt", LOG_ERROR));
    EXPECT_TRUE(ReadStream(202).empty());
    // Damage to its neighbours doesn't keep an intact stream from being read.
    EXPECT_EQ(ReadStream(201), Pattern(sizes[1], 201));
}

// A stream opened without callbacks is read when its data is asked for; it
// holds up neither a poll of its own readiness nor the reads queued after it.
TEST_F(ArchiveFile, AnOpenStreamNobodyReadsHoldsUpNothing) {
    WriteStream(210, Pattern(100000, 1));
    WriteStream(211, Pattern(5000, 2));
    ASSERT_TRUE(Reopen());
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(210, path));

    File::CFileHandle* polled = FileOpen(path, FILE_OPEN_READ, nullptr);
    ASSERT_NE(polled, nullptr);
    uint32_t error = 1;
    int isReady = 0;
    // Nobody has asked for the data, so the polling itself has to get the read going; if it only
    // looked at the state, this loop would run out.
    for (int i = 0; i < 20000 && !(isReady = FileIsReady(polled, 1, &error)); ++i)
        ThreadSleep(1);
    EXPECT_EQ(isReady, 1) << "polling gets the data read";
    EXPECT_EQ(error, 0u);
    HandleRelease(polled);

    // This handle is neither polled nor read until the second stream has reported ready, so its
    // read is still outstanding when the next one is queued.
    File::CFileHandle* idle = FileOpen(path, FILE_OPEN_READ, nullptr);
    ASSERT_NE(idle, nullptr);
    // Atomic because the ready callback may run on another thread than the one that waits here.
    std::atomic<int> ready{0};
    auto onReady = [](void* user) { static_cast<std::atomic<int>*>(user)->store(1); };
    File::CFileHandle* next = FileOpenStream(nullptr, 211, 0, FILE_OPEN_READ, nullptr, onReady, &ready, nullptr);
    ASSERT_NE(next, nullptr);
    for (int i = 0; i < 20000 && !ready.load(); ++i)
        ThreadSleep(1);
    EXPECT_EQ(ready.load(), 1) << "the read queued behind ran";
    uint32_t bytes = 0;
    // The stream left idle is still good: asking for its data now reads it in full.
    const void* data = FileReadAll(idle, &bytes);
    EXPECT_EQ(bytes, 100000u);
    FileReleaseData(idle, data);
    HandleRelease(next);
    HandleRelease(idle);
}

// Follows one damaged chunk through its stages: the read fails and is logged, the archive's header
// carries a corrupt flag once it is closed, and the next writable open repairs the archive. The
// repair gives up the damaged file and keeps the other.
TEST_F(ArchiveFile, CorruptChunkIsReportedMarkedAndRepaired) {
    const Bytes data = Pattern(3 * Archive3::CHUNK_PAYLOAD, 4);
    const Bytes other = Pattern(1000, 5);
    WriteStream(40, data);
    WriteStream(41, other);
    const uint64_t offset = StoredOffset(40);
    Close();
    Bytes disk = ReadDisk(Path());
    ASSERT_GT(disk.size(), offset + Archive3::CHUNK_SIZE + 10);
    // Byte 10 of the second of three chunks, so the damage lies behind a chunk that reads
    // correctly.
    disk[offset + Archive3::CHUNK_SIZE + 10] ^= 0x40;
    WriteDisk(Path(), disk);
    ASSERT_TRUE(Open());

    {
        TestSupport::CLogLines log;
        EXPECT_TRUE(ReadStream(40).empty());
        EXPECT_TRUE(log.Has("File 0x28 stream 0x0 is corrupt", LOG_ERROR));
    }
    Close();
    uint32_t flags = 0;
    const Bytes marked = ReadDisk(Path());
    // The flags are a 32-bit word at byte 36 of the file; memcpy reads it without asking for
    // alignment. Close has to come first, since the mark is looked for on disk.
    memcpy(&flags, marked.data() + 36, 4);
    EXPECT_TRUE(flags & Archive3::HEADER_FLAG_CORRUPT);

    TestSupport::CLogLines log;
    int corrupt = 0;
    ASSERT_TRUE(Open(FILE_OPEN_READ | FILE_OPEN_WRITE, &corrupt));
    EXPECT_TRUE(corrupt);
    EXPECT_TRUE(log.Has("Repairing corrupt archive", LOG_PERF));
    EXPECT_FALSE(m_archive->StreamExists(40, 0));
    EXPECT_EQ(ReadStream(41), other);
}

TEST_F(ArchiveFile, OpensShareOneReadUnlessCallbacksAsk) {
    const Bytes data = Pattern(70000, 6);
    WriteStream(50, data);
    ASSERT_TRUE(Reopen());
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(50, path));
    File::CFileHandle* a = FileOpen(path, FILE_OPEN_READ, nullptr);
    File::CFileHandle* b = FileOpen(path, FILE_OPEN_READ, nullptr);
    ASSERT_TRUE(a && b);
    uint32_t bytesA = 0;
    uint32_t bytesB = 0;
    const void* dataA = FileReadAll(a, &bytesA);
    const void* dataB = FileReadAll(b, &bytesB);
    // Equal pointers, not just equal contents: both handles lend the same buffer. Each still has
    // to give back its own loan and be released on its own.
    EXPECT_EQ(dataA, dataB);
    EXPECT_EQ(bytesA, data.size());

    TestSupport::CLogLines log;
    uint32_t error = 0;
    auto callback = [](const void*, uint32_t, uint32_t, uint32_t, uint32_t, void*) -> int { return 0; };
    // The stream is still open through a and b, and their shared read can't serve a callback that
    // wants the pieces itself, so the open is refused instead of starting a second read.
    EXPECT_EQ(FileOpenEx(path, FILE_OPEN_READ, callback, nullptr, nullptr, &error), nullptr);
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_NOT_SHAREABLE);
    EXPECT_TRUE(log.Has("because it's already open and cannot be shared", LOG_PERF));
    // A ready callback of its own is not shared either.
    auto ready = [](void*) {};
    EXPECT_EQ(FileOpenEx(path, FILE_OPEN_READ, nullptr, ready, nullptr, &error), nullptr);
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_NOT_SHAREABLE);
    // The stored form is another read: not shared either.
    uint32_t openState = 0;
    // The 1 asks for the stream as stored, header and chunks included, which the decoded buffer of
    // the open read can't provide.
    EXPECT_FALSE(m_archive->OpenStream(50, 0, nullptr, nullptr, nullptr, 1, &error));
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_NOT_SHAREABLE);

    FileReleaseData(a, dataA);
    HandleRelease(a);
    // Still open through b.
    EXPECT_EQ(memcmp(dataB, data.data(), data.size()), 0);
    FileReleaseData(b, dataB);
    HandleRelease(b);

    File::CFileHandle* c = FileOpenEx(path, FILE_OPEN_READ, callback, nullptr, nullptr, &error);
    ASSERT_NE(c, nullptr);
    // A read whose data goes to a callback is shared with no one.
    EXPECT_EQ(FileOpen(path, FILE_OPEN_READ, &error), nullptr);
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_NOT_SHAREABLE);
    HandleRelease(c);

    // The switch takes no archive or handle, so it reaches beyond this test's objects and must be
    // put back. The checks between are EXPECTs, which don't return early, so the reset runs even
    // when they fail.
    FileSetReadOnly(1);
    EXPECT_EQ(FileOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, &error), nullptr);
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_READ_ONLY);
    FileSetReadOnly(0);
    (void)openState;
}

TEST_F(ArchiveFile, LentDataOutlivesAWriteOfTheSameStream) {
    const Bytes first = Pattern(100000, 1);
    const Bytes second = Pattern(3000, 2);
    WriteStream(60, first);
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(60, path));
    File::CFileHandle* reader = FileOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr);
    ASSERT_NE(reader, nullptr);
    uint32_t bytes = 0;
    const void* lent = FileReadAll(reader, &bytes);
    ASSERT_EQ(bytes, first.size());

    // A second handle rewrites the stream while the first still holds its
    // data; then the first handle's own read gives the new contents.
    WriteStream(60, second);
    // The write may neither free nor overwrite the lent buffer; it must stay as it was until
    // FileReleaseData.
    EXPECT_EQ(memcmp(lent, first.data(), first.size()), 0);
    FileReleaseData(reader, lent);
    const void* fresh = FileReadAll(reader, &bytes);
    ASSERT_EQ(bytes, second.size());
    EXPECT_EQ(memcmp(fresh, second.data(), second.size()), 0);
    FileReleaseData(reader, fresh);

    // A write through the handle and a read through it again.
    FileWrite(reader, first.data(), 10, 0);
    fresh = FileReadAll(reader, &bytes);
    ASSERT_EQ(bytes, 10u);
    EXPECT_EQ(memcmp(fresh, first.data(), 10), 0);
    FileReleaseData(reader, fresh);
    HandleRelease(reader);
    EXPECT_EQ(ReadStream(60), Bytes(first.begin(), first.begin() + 10));
}

TEST_F(ArchiveFile, ReadWriteOpenOfAMissingStreamWritesIt) {
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(70, path));
    uint32_t error = 99;
    // With write access a missing stream is no error: the handle is ready at once and reads as
    // null with 0 bytes. With FILE_OPEN_READ alone the open of a missing stream fails.
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(error, 0u);
    EXPECT_TRUE(FileIsReady(handle, 0, nullptr));
    uint32_t bytes = 1;
    const void* data = FileReadAll(handle, &bytes);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bytes, 0u);
    FileReleaseData(handle, data);
    // The length 5 leaves out the literal's terminator. The data is looked for only after
    // HandleRelease has closed the handle.
    FileWrite(handle, "prefs", 5, 0);
    HandleRelease(handle);
    EXPECT_EQ(ReadStream(70), Bytes({'p', 'r', 'e', 'f', 's'}));
}

TEST_F(ArchiveFile, IsReadyWithoutWaitAnswersAtOnceWhileTheArchiveIsBusy) {
    WriteStream(80, Pattern(100, 1));
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(80, path));
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_READ, nullptr);
    ASSERT_NE(handle, nullptr);
    uint32_t bytes = 0;
    // Reads the data once beforehand, so that only the held lock can make the poll below answer 0.
    FileReleaseData(handle, FileReadAll(handle, &bytes));

    std::atomic<int> state{0};
    // State 1 means the thread holds the lock, state 2 tells it to let go. The main thread waits
    // for 1 before it polls; otherwise the poll might come before the lock is taken.
    std::thread holder([&] {
        File::CArchiveLockScope lock;
        state = 1;
        while (state != 2)
            std::this_thread::yield();
    });
    while (state != 1)
        std::this_thread::yield();
    // If this call waited for the lock, the test would hang, because state 2 is set only after it
    // returns. EXPECT matters too: an early return here would destroy a thread that hasn't been
    // joined, which ends the process.
    EXPECT_EQ(FileIsReady(handle, 1, nullptr), 0);
    state = 2;
    holder.join();
    // The archive's own completions may hold the lock for a moment.
    int ready = 0;
    for (int i = 0; i < 1000 && !ready; ++i) {
        ready = FileIsReady(handle, 1, nullptr);
        if (!ready)
            ThreadSleep(1);
    }
    EXPECT_EQ(ready, 1);
    HandleRelease(handle);
}

TEST_F(ArchiveFile, StoredFormCopiesBetweenArchives) {
    const Bytes data = CmpTest::TextBytes(90000, 3);
    const Bytes compressed = CmpTest::Compress(data);
    uint32_t openState = 0;
    m_archive->WriteCompressed(90, 0, static_cast<uint32_t>(compressed.size()), compressed.data(),
                               static_cast<uint32_t>(data.size()), 0, &openState);
    m_archive->CloseStream(90, 0, &openState);

    uint32_t error = 0;
    // The 1 opens the stream in its stored form, so that GetData lends the compressed chunks and
    // the extra-byte count instead of decoded contents.
    ASSERT_TRUE(m_archive->OpenStream(90, 0, nullptr, nullptr, nullptr, 1, &error));
    uint32_t bytes = 0;
    uint32_t extraBytes = 0;
    const void* stored = m_archive->GetData(90, 0, &bytes, &extraBytes);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(extraBytes, Archive3::EXTRA_RECORD_SIZE);
    // The two counts together make up the stored size of the compressed data plus its 8-byte
    // header; bytes alone doesn't include the header.
    EXPECT_EQ(bytes + extraBytes, Archive3::ArchiveStoredSize(compressed.size() + 8));
    // Takes pointer and counts just as GetData gave them, so nothing is decoded or compressed
    // again. File 90's data may be released only after this call, which reads from it.
    m_archive->WriteStored(91, 0, stored, bytes, extraBytes);
    uint32_t written = 1;
    m_archive->CloseStream(91, 0, &written);
    m_archive->ReleaseData(90, 0, stored);
    openState = 1;
    m_archive->CloseStream(90, 0, &openState);

    // Decoding the copy proves that the header came along: without it the read would return the
    // compressed bytes.
    EXPECT_EQ(ReadStream(91), data);
}

}  // namespace

namespace {

TEST_F(ArchiveFile, ADataCallbackThatStopsTheReadGetsTheClosingCall) {
    WriteStream(100, Pattern(3 * Archive3::CHUNK_PAYLOAD, 8));
    ASSERT_TRUE(Reopen());
    struct Calls {
        std::vector<uint32_t> flags;
        int answer;
    };
    // Records each call and gives the chosen answer to those that aren't the closing one. The &
    // binds tighter than ?:, so the flag is tested first and the closing call gets 0.
    auto callback = [](const void*, uint32_t, uint32_t, uint32_t, uint32_t flags, void* user) -> int {
        auto* calls = static_cast<Calls*>(user);
        calls->flags.push_back(flags);
        return flags & FILE_EVENT_CLOSE ? 0 : calls->answer;
    };
    struct Case {
        int answer;
        uint32_t error;
    };
    // 3 and 2 stop the read with errors 2 and 3; 1 marks the stream corrupt.
    for (const Case c : {Case{3, 2}, Case{2, 3}, Case{1, 1}}) {
        Calls calls{{}, c.answer};
        uint32_t error = 0;
        File::CFileHandle* handle =
            FileOpenStream(nullptr, 100, 0, FILE_OPEN_READ, callback, nullptr, &calls, &error);
        ASSERT_NE(handle, nullptr);
        for (int i = 0; i < 20000 && !FileIsReady(handle, 0, &error); ++i)
            ThreadSleep(1);
        EXPECT_EQ(error, c.error) << c.answer;
        HandleRelease(handle);
        // The stream fills three chunks, yet the callback sees just the first piece and the
        // closing call: no further data arrives once it has asked to stop.
        EXPECT_EQ(calls.flags, (std::vector<uint32_t>{FILE_EVENT_FIRST, FILE_EVENT_CLOSE})) << c.answer;
    }
}

// Files 40 and 50 read one stored entry as their stream 1 (another writer's
// archive). Writes and deletes through the file layer keep them apart, also
// while the other file's stream is open.
TEST_F(ArchiveFile, FilesThatShareAnEntryStayApartThroughWrites) {
    const Bytes shared = Pattern(70000, 40);
    ArchiveTest::CImage img;
    const uint32_t p = img.AddFile(40, ArchiveTest::Text("forty"));
    const uint32_t x = img.AddStream(p, shared, 1);
    const uint32_t q = img.AddFile(50, ArchiveTest::Text("fifty"));
    // Links file 50 to the entry that file 40 already has as its stream 1, so two chains end in
    // the same entry. The link is set before Commit, and the image's bytes are written to disk
    // only after that.
    img.entries[q].alloc.nextStream = x;
    img.Commit();
    Close();
    WriteDisk(Path(), img.bytes);
    TestSupport::CLogLines log;
    ASSERT_TRUE(Open());
    EXPECT_EQ(ReadStream(40, 1), shared);

    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdStreamPath(50, 1, path));
    // Stays open across the write to file 40 below, so the shared entry is in use while the other
    // file gives it up.
    File::CFileHandle* reader = FileOpen(path, FILE_OPEN_READ, nullptr);
    ASSERT_NE(reader, nullptr);
    uint32_t bytes = 0;
    const void* lent = FileReadAll(reader, &bytes);
    ASSERT_EQ(bytes, shared.size());
    FileReleaseData(reader, lent);

    // Another file's open of the entry waits until this one is closed.
    uint32_t error = 0;
    ASSERT_TRUE(FileMakeIdStreamPath(40, 1, path));
    EXPECT_EQ(FileOpen(path, FILE_OPEN_READ, &error), nullptr);
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_NOT_SHAREABLE);

    const Bytes rewritten = Pattern(5000, 41);
    // File 40 must get an entry of its own for the new data. Written in place, the 5000 bytes
    // would also appear as file 50's stream 1.
    WriteStream(40, rewritten, 1);
    EXPECT_EQ(ReadStream(40, 1), rewritten);
    EXPECT_EQ(ReadStream(50, 1), shared);
    // A new read through the old handle still finds the shared contents, so the handle follows
    // file 50's entry and not file 40's write.
    lent = FileReadAll(reader, &bytes);
    ASSERT_EQ(bytes, shared.size());
    EXPECT_EQ(memcmp(lent, shared.data(), bytes), 0);
    FileReleaseData(reader, lent);
    HandleRelease(reader);

    // Rewrites the head of file 50's chain, which must keep its link to stream 1; the delete that
    // follows must not free the entry, since file 50 still uses it. Both are checked after a
    // reopen, from what is on disk.
    WriteStream(50, ArchiveTest::Text("fifty, rewritten"), 0);
    EXPECT_TRUE(m_archive->DeleteFile(40));
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(ReadStream(50, 1), shared);
    EXPECT_EQ(ReadStream(50, 0), ArchiveTest::Text("fifty, rewritten"));
    EXPECT_FALSE(m_archive->StreamExists(40, 1));
    // The log has been watched since before the first open, so this covers the reopen too: a
    // shared entry doesn't count as damage.
    EXPECT_FALSE(log.Has("Repairing corrupt archive", LOG_PERF));
}

TEST_F(ArchiveFile, AnArchiveWithADamagedHeaderIsSetAsideNotOverwritten) {
    Close();
    const Bytes garbage = Pattern(5000, 12);
    WriteDisk(Path(), garbage);
    TestSupport::CLogLines log;
    // Read-only: the open fails and the file stays.
    uint32_t error = 0;
    const std::u16string path = Widen(Path());
    // Without write access nothing may be changed, so the open can only fail; the comparison with
    // the garbage shows that the file was neither renamed nor rewritten.
    EXPECT_EQ(FileArchiveOpen(path.c_str(), 104, FILE_OPEN_READ, &error, nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(error, FILE_ARCHIVE_ERROR_OPEN);
    EXPECT_EQ(ReadDisk(Path()), garbage);
    // Writable: a new archive, the old file kept beside it.
    ASSERT_TRUE(Open());
    // The old bytes are kept whole under the archive's name with ".corrupt" added, so they can
    // still be examined.
    EXPECT_EQ(ReadDisk(Path() + ".corrupt"), garbage);
    EXPECT_TRUE(log.Has("renamed to", LOG_ERROR));
    // The replacement has to be a working archive: it takes a stream and still has it after a
    // reopen.
    WriteStream(1, Pattern(10, 1));
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(ReadStream(1), Pattern(10, 1));

    // The directory doesn't exist either. Only a nonzero error is asked for, not a particular
    // code.
    const std::u16string missing = Widen(m_dir.File("none/Local.dat"));
    EXPECT_EQ(FileArchiveOpen(missing.c_str(), 104, FILE_OPEN_READ, &error, nullptr, nullptr, 1), nullptr);
    EXPECT_NE(error, 0u);
}

}  // namespace
