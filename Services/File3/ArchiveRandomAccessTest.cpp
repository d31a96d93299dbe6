#include "Services/Archive3/ArchiveFormat.h"
#include "Services/Compress/CmpTestEncoder.h"
#include "Services/File3/ArchiveFileInternal.h"
#include "Services/File3/FileRandomAccess.h"
#include "Services/File3/FileTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

namespace {

using namespace FileTest;
using Archive3::CHUNK_PAYLOAD;
using Archive3::CHUNK_SIZE;

struct Piece {
    uint32_t bytes;
    uint32_t offset;
    uint32_t total;
    uint32_t flags;
};

struct Collector {
    std::vector<Piece> pieces;
    Bytes data;
    std::vector<uint32_t> closes;
    int stopAt = -1;  // answer 1 on this piece
};

int Collect(const void* data, uint32_t bytes, uint32_t offset, uint32_t total, uint32_t flags, void* user) {
    auto* c = static_cast<Collector*>(user);
    if (flags & FILE_RA_EVENT_CLOSE) {
        c->closes.push_back(flags);
        return 0;
    }
    c->pieces.push_back({bytes, offset, total, flags});
    c->data.insert(c->data.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
    return static_cast<int>(c->pieces.size()) - 1 == c->stopAt ? 1 : 0;
}

class RandomAccess : public CArchiveFixture {
protected:
    void SetUp() override {
        CArchiveFixture::SetUp();
        uint32_t openState = 0;
        m_archive->Write(1, 0, static_cast<uint32_t>(m_data.size()), m_data.data(), FILE_WRITE_UNCOMPRESSED,
                         &openState);
        m_archive->CloseStream(1, 0, &openState);
    }
    IFileRandomAccess* OpenReader() {
        uint32_t size = 0;
        uint32_t error = 99;
        IFileRandomAccess* reader = m_archive->OpenRandomAccess(1, 0, FILE_OPEN_READ, &size, &error);
        EXPECT_NE(reader, nullptr);
        EXPECT_EQ(error, 0u);
        EXPECT_EQ(size, m_data.size());
        return reader;
    }

    // Three stored chunks, the last one short.
    const Bytes m_data = Pattern(2 * CHUNK_PAYLOAD + 1000, 21);
};

TEST_F(RandomAccess, ReadsGiveTheBytesOfTheRangeAcrossChunks) {
    IFileRandomAccess* reader = OpenReader();
    struct Case {
        uint32_t position;
        uint32_t bytes;
    };
    const Case cases[] = {
        {0, 1},
        {0, CHUNK_PAYLOAD},
        {65530, 10},
        {CHUNK_PAYLOAD, 10},
        {CHUNK_PAYLOAD - 1, 2},
        {100, 2 * CHUNK_PAYLOAD + 900},
        {static_cast<uint32_t>(2 * CHUNK_PAYLOAD + 999), 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(reader->Seek(c.position), 0u);
        Bytes out(c.bytes, 0xEE);
        EXPECT_EQ(reader->ReadBufferAndWait(c.bytes, out.data()), 0u) << c.position;
        EXPECT_EQ(out, Bytes(m_data.begin() + c.position, m_data.begin() + c.position + c.bytes)) << c.position;
        EXPECT_EQ(reader->GetPosition(), c.position + c.bytes);
    }
    EXPECT_EQ(reader->Seek(static_cast<uint32_t>(m_data.size())), 0u);
    EXPECT_EQ(reader->Seek(static_cast<uint32_t>(m_data.size()) + 1), FILE_RA_ERROR_SEEK);
    EXPECT_EQ(reader->GetPosition(), m_data.size());
    EXPECT_EQ(reader->GetSize(), m_data.size());
    EXPECT_EQ(reader->CloseAndWait(), 0u);
}

TEST_F(RandomAccess, CallbackPiecesFollowTheChunks) {
    IFileRandomAccess* reader = OpenReader();
    struct Case {
        uint32_t position;
        uint32_t bytes;
        std::vector<uint32_t> sizes;
        std::vector<uint32_t> flags;
    };
    const uint32_t size = static_cast<uint32_t>(m_data.size());
    const Case cases[] = {
        {10, 100, {100}, {11}},
        {65530, 10, {2, 8}, {1, 10}},
        {CHUNK_PAYLOAD, 10, {0, 10}, {1, 10}},
        {0, size, {CHUNK_PAYLOAD, CHUNK_PAYLOAD, 1000}, {1, 0, 10}},
    };
    for (const Case& c : cases) {
        reader->Seek(c.position);
        Collector collector;
        EXPECT_EQ(reader->ReadCallbackAndWait(c.bytes, Collect, &collector), 0u) << c.position;
        ASSERT_EQ(collector.pieces.size(), c.sizes.size()) << c.position;
        uint32_t cursor = 0;
        for (size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(collector.pieces[i].bytes, c.sizes[i]) << c.position << " piece " << i;
            EXPECT_EQ(collector.pieces[i].flags, c.flags[i]) << c.position << " piece " << i;
            EXPECT_EQ(collector.pieces[i].offset, cursor);
            EXPECT_EQ(collector.pieces[i].total, size);
            cursor += c.sizes[i];
        }
        EXPECT_EQ(collector.data, Bytes(m_data.begin() + c.position, m_data.begin() + c.position + c.bytes));
        // The last piece was delivered: no closing call.
        EXPECT_TRUE(collector.closes.empty());
    }

    // A callback that stops the read gets its closing call when the
    // operation goes.
    reader->Seek(0);
    Collector stopper;
    stopper.stopAt = 0;
    IFileRandomAccessOp* op = reader->ReadCallback(size, Collect, &stopper);
    uint32_t error = 0;
    op->Wait(&error);
    EXPECT_EQ(error, FILE_RA_ERROR_READ);
    op->Destroy();
    EXPECT_EQ(stopper.pieces.size(), 1u);
    EXPECT_EQ(stopper.closes, std::vector<uint32_t>{FILE_RA_EVENT_CLOSE});
    EXPECT_EQ(reader->CloseAndWait(), 0u);
}

TEST_F(RandomAccess, ClosingWaitsForOutstandingReads) {
    IFileRandomAccess* reader = OpenReader();
    Bytes out(5000);
    IFileRandomAccessOp* read = reader->ReadBuffer(5000, out.data());
    IFileRandomAccessOp* close = reader->Close();
    uint32_t error = 0;
    ASSERT_EQ(read->WaitTimeout(5000, &error), 1);
    EXPECT_TRUE(read->IsComplete());
    // Complete reads still hold the close back until they are destroyed.
    EXPECT_FALSE(close->IsComplete());
    EXPECT_EQ(close->WaitTimeout(20, &error), 0);
    read->Destroy();
    EXPECT_TRUE(close->IsComplete());
    close->Destroy();
    EXPECT_EQ(out, Bytes(m_data.begin(), m_data.begin() + 5000));
}

// The side that completes an operation holds it up between its steps, while
// the waiter destroys what it waited for at once: nothing of the operation or
// the reader may be touched after the waiter can have freed it.
class RandomAccessRace : public RandomAccess {
protected:
    void SetUp() override {
        RandomAccess::SetUp();
        File::ArchiveRandomAccessSetCompleteHookForTest(Stall);
    }
    void TearDown() override {
        File::ArchiveRandomAccessSetCompleteHookForTest(nullptr);
        RandomAccess::TearDown();
    }
    static void Stall() { ThreadSleep(20); }
};

TEST_F(RandomAccessRace, AReadIsFreedOnlyAfterItsCompletionIsPublished) {
    IFileRandomAccess* reader = OpenReader();
    for (int i = 0; i < 5; ++i) {
        Bytes out(100);
        IFileRandomAccessOp* read = reader->ReadBuffer(100, out.data());
        ThreadSleep(5);  // the read completes meanwhile, and is held up there
        uint32_t error = 1;
        read->Wait(&error);
        EXPECT_EQ(error, 0u);
        read->Destroy();
        EXPECT_EQ(out, Bytes(m_data.begin() + 100 * i, m_data.begin() + 100 * (i + 1)));
    }
    EXPECT_EQ(reader->CloseAndWait(), 0u);
}

TEST_F(RandomAccessRace, TheReaderOutlivesTheCloseSignalOfItsLastRead) {
    for (int i = 0; i < 5; ++i) {
        IFileRandomAccess* reader = OpenReader();
        Bytes out(100);
        IFileRandomAccessOp* read = reader->ReadBuffer(100, out.data());
        uint32_t error = 0;
        read->Wait(&error);
        ThreadSleep(50);  // the read's own completion is over
        IFileRandomAccessOp* close = reader->Close();
        // The last read goes on another thread, which completes the close
        // and is held up there.
        std::thread destroyer([read] { read->Destroy(); });
        ThreadSleep(5);
        close->Wait(&error);
        close->Destroy();
        destroyer.join();
        EXPECT_EQ(out, Bytes(m_data.begin(), m_data.begin() + 100));
    }
}

TEST_F(RandomAccess, CompressedOrMissingStreamsAreRefused) {
    const Bytes text = CmpTest::TextBytes(10000, 2);
    const Bytes compressed = CmpTest::Compress(text);
    uint32_t openState = 0;
    m_archive->WriteCompressed(2, 0, static_cast<uint32_t>(compressed.size()), compressed.data(),
                               static_cast<uint32_t>(text.size()), 0, &openState);
    m_archive->CloseStream(2, 0, &openState);
    struct Case {
        FileId fileId;
        uint32_t error;
    };
    for (const Case c : {Case{2, FILE_ARCHIVE_ERROR_COMPRESSED}, Case{3, FILE_ARCHIVE_ERROR_NOT_FOUND}}) {
        uint32_t size = 1;
        uint32_t error = 0;
        EXPECT_EQ(m_archive->OpenRandomAccess(c.fileId, 0, FILE_OPEN_READ, &size, &error), nullptr);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(RandomAccess, ACorruptChunkEndsTheReadAfterTheEarlierChunks) {
    const uint64_t offset = StoredOffset(1);
    Close();
    Bytes disk = ReadDisk(Path());
    disk[offset + CHUNK_SIZE + 5] ^= 1;
    WriteDisk(Path(), disk);
    ASSERT_TRUE(Open());
    IFileRandomAccess* reader = OpenReader();
    TestSupport::CLogLines log;
    Collector collector;
    EXPECT_EQ(reader->ReadCallbackAndWait(static_cast<uint32_t>(m_data.size()), Collect, &collector),
              FILE_RA_ERROR_READ);
    ASSERT_EQ(collector.pieces.size(), 1u);
    EXPECT_EQ(collector.pieces[0].bytes, CHUNK_PAYLOAD);
    EXPECT_EQ(collector.closes.size(), 1u);
    EXPECT_TRUE(log.Has("is corrupt", LOG_ERROR));

    // Chunk 0 alone still reads, and a whole-stream read queued behind runs.
    reader->Seek(0);
    Bytes out(100);
    EXPECT_EQ(reader->ReadBufferAndWait(100, out.data()), 0u);
    EXPECT_EQ(out, Bytes(m_data.begin(), m_data.begin() + 100));
    EXPECT_EQ(reader->CloseAndWait(), 0u);
    EXPECT_TRUE(ReadStream(1).empty());
}

TEST_F(RandomAccess, AShortDiskReadFailsTheRead) {
    const uint64_t offset = StoredOffset(1);
    Close();
    ASSERT_TRUE(Open(FILE_OPEN_READ));
    // The file loses the end of the last chunk once the archive is open.
    std::filesystem::resize_file(Path(), offset + 2 * CHUNK_SIZE + 100);
    IFileRandomAccess* reader = OpenReader();
    TestSupport::CLogLines log;
    Bytes out(m_data.size(), 0xEE);
    EXPECT_EQ(reader->ReadBufferAndWait(static_cast<uint32_t>(m_data.size()), out.data()), FILE_RA_ERROR_READ);
    EXPECT_TRUE(log.Has("bytes", LOG_ERROR));
    // The whole chunks before it were delivered.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 2 * CHUNK_PAYLOAD),
              Bytes(m_data.begin(), m_data.begin() + 2 * CHUNK_PAYLOAD));
    EXPECT_EQ(reader->CloseAndWait(), 0u);
}

// A read that runs past the stream's last stored chunk (the caller's
// mistake) fails with 7 once the chunk that is there came back, instead of
// waiting for a chunk that will never come.
TEST_F(RandomAccess, AReadPastTheLastChunkFails) {
    IFileRandomAccess* reader = OpenReader();
    TestSupport::CLogLines log;
    ASSERT_EQ(reader->Seek(static_cast<uint32_t>(m_data.size()) - 10), 0u);
    Bytes out(CHUNK_PAYLOAD, 0xEE);
    EXPECT_EQ(reader->ReadBufferAndWait(CHUNK_PAYLOAD, out.data()), FILE_RA_ERROR_READ);
    EXPECT_TRUE(log.Has("no stored chunk", LOG_ERROR));
    // The bytes that are there were delivered.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 10), Bytes(m_data.end() - 10, m_data.end()));
    // The position moved on past the end: a read there has no chunk at all.
    EXPECT_EQ(reader->ReadBufferAndWait(10, out.data()), FILE_RA_ERROR_READ);
    EXPECT_EQ(reader->CloseAndWait(), 0u);
}

// Misuse by the caller is fatal: a read with neither a buffer nor a
// callback (found as its chunk arrives), an empty read, a read after the
// close, and a random-access open for writing.
using RandomAccessDeathTest = RandomAccess;

TEST_F(RandomAccessDeathTest, MisuseAsserts) {
    EXPECT_DEATH(OpenReader()->ReadBufferAndWait(10, nullptr), "without a buffer or a decode function");
    uint8_t byte = 0;
    EXPECT_DEATH(OpenReader()->ReadBufferAndWait(0, &byte), "bytes");
    EXPECT_DEATH(
        {
            IFileRandomAccess* reader = OpenReader();
            reader->Close();
            reader->ReadBuffer(1, &byte);
        },
        "!m_close");
    uint32_t size = 0;
    uint32_t error = 0;
    EXPECT_DEATH(m_archive->OpenRandomAccess(1, 0, FILE_OPEN_READ | FILE_OPEN_WRITE, &size, &error),
                 "!\\(flags & FILE_OPEN_WRITE\\)");
}

}  // namespace
