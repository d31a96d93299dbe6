/*
 * Runs FileMerge between archives held in memory and checks which streams it reads, in what order,
 * what the destination holds afterwards and what happens on cancel, damage or refusal. A test
 * fills a source and a destination through Put, lists the source, merges, then compares the ids,
 * stream texts and calls that the fake archives recorded. ReportProgress logs the byte counts and
 * can cancel or look at the destination in the middle of a merge. The budget tests also use
 * process-wide counters, a pool that completes fake writes late, and a global budget, which have
 * to be put back before the next test.
 */
#include "Services/FileMerge/FileMerge.h"

#include "Core/Platform/Common/FileAsync.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Services/File3/FileIoBudget.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Record = ArchiveFileListRecord;

//----------------------------------------------------------------------------
// An archive in memory
//----------------------------------------------------------------------------

struct FakeStream {
    std::string stored;  // the extra-bytes header, then the data
    uint32_t extraBytes = 0;
    uint64_t offset = 0;
    // A stream of this many bytes of the shared block, in place of stored.
    uint32_t blockBytes = 0;
    // Damage of a source stream.
    bool failOpen = false;
    // GetData then gives a null pointer with both counts 0, which the merge notices because the
    // listed size is not 0.
    bool corrupt = false;
    // Added to the byte count GetData reports but not to the listed size, so 1 or -1 makes the two
    // disagree.
    int32_t sizeSkew = 0;
};
using FakeContent = std::map<uint32_t, FakeStream>;

// One stream as a test writes it down; extraBytes comes last so that a brace list can leave it
// out.
struct StreamDef {
    uint32_t stream;
    std::string stored;
    uint64_t offset;
    uint32_t extraBytes = 0;
};

// One OpenStream call on the fake, failed ones included. The offset is all ones when the stream
// was not found, and bytesInFlight is sampled at the moment of the call.
struct OpenCall {
    FileId fileId;
    uint32_t stream;
    uint64_t offset;
    uint64_t bytesInFlight;
};

// Data handed out for streams with blockBytes. It points at a vector owned by the running test,
// which must live until the merge has returned.
std::vector<char>* s_block = nullptr;
// Any value but 0 makes WriteStored count its bytes as in flight and complete them on the pool
// after this many milliseconds.
std::atomic<uint32_t> s_writeDelayMs{0};
std::atomic<uint32_t> s_writesInFlight{0};

// The sum is taken in 64 bits, as two large counters could overflow 32.
uint64_t BytesInFlight() {
    return static_cast<uint64_t>(PerfGet(PERF_FILE_READ_BYTES)) + PerfGet(PERF_FILE_WRITE_BYTES);
}

// The completion of a disk write, some time after it was issued.
void CompleteWrite(void* data) {
    // The pointer argument is itself the byte count, so there is nothing to free. The bytes are
    // subtracted before the write count drops: a test that sees no writes in flight can rely on
    // the byte counter being settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(s_writeDelayMs.load()));
    PerfSubtract(PERF_FILE_WRITE_BYTES, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)));
    --s_writesInFlight;
}

// Lower case without a prefix, the form used in the expected call texts: id 11 under its temporary
// bit gives "8000000b".
std::string Hex(FileId id) {
    char text[16];
    snprintf(text, sizeof(text), "%x", id);
    return text;
}

// Serves as source or destination. Ids map to shared contents, so two ids are aliases exactly when
// they hold the same pointer, and a content goes away with its last id. Calls that change the
// destination are logged as text, and opens, loans and writes are counted so that Idle can tell
// whether each was ended.
class CFakeArchive : public IArchive {
public:
    // The object lives on the test's stack.
    void Release() override { --m_refs; }
    void AddRef() override { ++m_refs; }
    uint32_t GetRefCount() const override { return m_refs; }

    int SetAutoCommit(int on) override {
        // The result for turning auto-commit on can be set by a test, to show that FileMerge hands
        // it through.
        m_calls.push_back("commit " + std::to_string(on));
        return on ? m_commitResult : 1;
    }

    // Highest ids first, so that the merge must sort.
    void ListStreams(TFArray<Record>* files) override {
        std::set<const FakeContent*> seen;
        // A content with several ids is met once for each of them but listed only once, under its
        // lowest and highest id: ids 5 and 900 give records with lowFileId 5 and highFileId 900.
        for (auto it = m_ids.rbegin(); it != m_ids.rend(); ++it) {
            if (!seen.insert(it->second.get()).second)
                continue;
            FileId lowest = 0;
            FileId highest = 0;
            GetIdRange(it->first, &lowest, &highest);
            for (const auto& [stream, s] : *it->second) {
                Record record{};
                record.offset = s.offset;
                record.size = Size(s);
                record.stream = static_cast<uint8_t>(stream);
                record.lowFileId = lowest;
                record.highFileId = highest;
                files->Add(record);
            }
        }
    }

    int AddAlias(FileId newFileId, FileId existingFileId) override {
        // Logged before the outcome is known, so a failed alias appears in m_calls as well.
        m_calls.push_back("alias " + Hex(newFileId) + " " + Hex(existingFileId));
        auto existing = m_ids.find(existingFileId);
        if (existing == m_ids.end())
            return 0;
        // Replaces whatever newFileId named before. This is how a file id moves from the old
        // content to the new one without a delete in between.
        m_ids[newFileId] = existing->second;
        return 1;
    }

    // Removes one name only; other aliases keep the content. The 0 given when deletes are refused
    // is what ends the loop in SwapIn.
    int DeleteFile(FileId fileId) override {
        m_calls.push_back("delete " + Hex(fileId));
        if (m_refuseDeletes)
            return 0;
        return m_ids.erase(fileId) ? 1 : 0;
    }

    int GetIdRange(FileId fileId, FileId* lowest, FileId* highest) override {
        *lowest = *highest = 0;
        auto found = m_ids.find(fileId);
        if (found == m_ids.end())
            return 0;
        *lowest = ~FileId(0);
        // Compares content pointers, not data, so two files with equal bytes stay separate. An id
        // without aliases gets itself as both lowest and highest.
        for (const auto& [id, content] : m_ids) {
            if (content != found->second)
                continue;
            *lowest = std::min(*lowest, id);
            *highest = std::max(*highest, id);
        }
        return 1;
    }

    int StreamExists(FileId fileId, uint32_t stream) override {
        auto found = m_ids.find(fileId);
        return found != m_ids.end() && found->second->count(stream);
    }

    void CloseStream(FileId fileId, uint32_t stream, uint32_t* openState) override {
        if (!*openState)
            return;
        // The key is looked up among the writes first, then among the counted opens. The caller's
        // state is cleared at the end, so closing again with the same variable does nothing.
        const auto key = std::make_pair(fileId, stream);
        if (m_writing.erase(key)) {
            EXPECT_EQ(*openState, 1u);
        } else {
            auto open = m_open.find(key);
            EXPECT_NE(open, m_open.end()) << "closing a stream that is not open";
            // The expectation above does not stop the test, so the iterator has to be checked
            // again before it is used.
            if (open != m_open.end() && !--open->second)
                m_open.erase(open);
        }
        *openState = 0;
    }

    const void* GetData(FileId fileId, uint32_t stream, uint32_t* bytes, uint32_t* extraBytes) override {
        EXPECT_TRUE(m_open.count({fileId, stream})) << "data of a stream that is not open";
        // Counted before the failure returns below, because the merge calls ReleaseData even after
        // receiving a null pointer.
        ++m_lent;
        *bytes = *extraBytes = 0;
        FakeStream* s = Find(fileId, stream);
        if (!s || s->corrupt)
            return nullptr;
        // A block stream reports no extra bytes; its whole size counts as data.
        if (s->blockBytes) {
            *bytes = s->blockBytes;
            return s_block->data();
        }
        *extraBytes = s->extraBytes;
        *bytes = static_cast<uint32_t>(s->stored.size() - s->extraBytes + s->sizeSkew);
        // The pointer skips the header, which lies just before it in memory. "HDR-HDR-abc" with 8
        // extra bytes is lent as a pointer to "abc" with counts 3 and 8, which add up to the
        // listed 11.
        return s->stored.data() + s->extraBytes;
    }

    void ReleaseData(FileId, uint32_t, const void*) override { --m_lent; }

    void WriteStored(FileId fileId, uint32_t stream, const void* data, uint32_t bytes, uint32_t extraBytes) override {
        m_calls.push_back("write " + Hex(fileId) + "/" + std::to_string(stream));
        // Registered before the write can be dropped, so that the CloseStream that follows still
        // finds its partner.
        EXPECT_TRUE(m_writing.insert({fileId, stream}).second) << "a write that was not closed";
        if (m_dropWrites)
            return;
        // The first stream written to an id creates the content; later streams join it.
        std::shared_ptr<FakeContent>& content = m_ids[fileId];
        if (!content)
            content = std::make_shared<FakeContent>();
        FakeStream& s = (*content)[stream];
        // Clears what an earlier write to the same stream may have left, damage flags included.
        s = FakeStream();
        s.extraBytes = extraBytes;
        s.offset = m_nextOffset;
        const uint32_t stored = bytes + extraBytes;
        m_nextOffset += stored;
        // Without m_keepData only the size is remembered, which spares the budget test copies of
        // 40 MiB. When data is kept, the copy starts extraBytes before the pointer to take the
        // header along, and an empty stream copies nothing, so its pointer is not touched.
        if (!m_keepData)
            s.blockBytes = stored;
        else if (stored)
            s.stored.assign(static_cast<const char*>(data) - extraBytes, stored);
        if (s_writeDelayMs.load()) {
            // The bytes stay in flight until the write completes on the pool.
            PerfAdd(PERF_FILE_WRITE_BYTES, stored);
            // Sampled right after the bytes are added, so the peak includes this write.
            m_maxInFlight = std::max(m_maxInFlight, BytesInFlight());
            // Raised before the completion is queued; a fast pool thread could otherwise lower the
            // unsigned count below zero.
            ++s_writesInFlight;
            ThreadPoolQueueCompute(CompleteWrite, reinterpret_cast<void*>(static_cast<uintptr_t>(stored)));
        }
    }

    int OpenStream(FileId fileId, uint32_t stream, FileDataCallback dataCallback, FileReadyCallback readyCallback,
                   void* userValue, int storedForm, uint32_t* error) override {
        // The merge must open its streams without callbacks and in stored form; anything else
        // fails the test here.
        EXPECT_EQ(dataCallback, nullptr);
        EXPECT_EQ(readyCallback, nullptr);
        EXPECT_EQ(userValue, nullptr);
        EXPECT_EQ(storedForm, 1);
        FakeStream* s = Find(fileId, stream);
        // Recorded before the failure check, so tests also see the attempts that failed.
        m_opens.push_back({fileId, stream, s ? s->offset : ~uint64_t(0), BytesInFlight()});
        if (!s || s->failOpen) {
            if (error)
                *error = 2;
            return 0;
        }
        // A count rather than a flag: a stream opened twice must be closed twice.
        ++m_open[{fileId, stream}];
        return 1;
    }

    // Not used by the merge.
    int GetStreamSize(FileId, uint32_t, uint32_t*) override { return Unexpected(); }
    int OpenCheck(FileId, uint32_t, uint32_t, uint32_t*) override { return Unexpected(); }
    int IsReady(FileId, uint32_t, int, uint32_t*) override { return Unexpected(); }
    const void* ReadAll(FileId, uint32_t, uint32_t*) override { return Unexpected(), nullptr; }
    void Write(FileId, uint32_t, uint32_t, const void*, uint32_t, uint32_t*) override { Unexpected(); }
    void WriteCompressed(FileId, uint32_t, uint32_t, const void*, uint32_t, uint32_t, uint32_t*) override {
        Unexpected();
    }
    int IsIdle() override { return Unexpected(); }
    IFileRandomAccess* OpenRandomAccess(FileId, uint32_t, uint32_t, uint32_t*, uint32_t*) override {
        return Unexpected(), nullptr;
    }
    uint32_t GetFlags() override { return Unexpected(); }
    uint64_t GetFileSize() override { return Unexpected(); }
    int CheckDependencies(const void*, uint32_t, uint32_t*, int, const wchar*) override { return Unexpected(); }
    void EndDependencyCheck() override { Unexpected(); }
    void EndDependencyApply() override { Unexpected(); }
    void Unused26(uint32_t, const wchar*, void*) override { Unexpected(); }
    void Unused29() override { Unexpected(); }

    // Test side.
    void Put(std::vector<FileId> ids, std::vector<StreamDef> streams) {
        // All ids given share this one content, which makes them aliases. An id that was in use is
        // pointed at the new content.
        auto content = std::make_shared<FakeContent>();
        for (const StreamDef& def : streams) {
            FakeStream& s = (*content)[def.stream];
            s.stored = def.stored;
            s.extraBytes = def.extraBytes;
            s.offset = def.offset;
        }
        for (FileId id : ids)
            m_ids[id] = content;
    }
    // The pointer leads into the archive's own map, so a test can damage a stream through it. It
    // holds until the stream or its content is removed.
    FakeStream* Find(FileId fileId, uint32_t stream) {
        auto found = m_ids.find(fileId);
        if (found == m_ids.end())
            return nullptr;
        auto s = found->second->find(stream);
        return s == found->second->end() ? nullptr : &s->second;
    }
    std::string Text(FileId fileId, uint32_t stream) {
        FakeStream* s = Find(fileId, stream);
        return s ? s->stored : "<none>";
    }
    std::vector<FileId> Ids() const {
        std::vector<FileId> ids;
        for (const auto& entry : m_ids)
            ids.push_back(entry.first);
        return ids;
    }
    // Ascending, as the map is ordered. A missing file gives the same empty list as a file without
    // streams.
    std::vector<uint32_t> Streams(FileId fileId) const {
        std::vector<uint32_t> streams;
        auto found = m_ids.find(fileId);
        if (found != m_ids.end())
            for (const auto& entry : *found->second)
                streams.push_back(entry.first);
        return streams;
    }
    // True only when both ids exist and share one content; equal bytes are not enough.
    bool Same(FileId a, FileId b) const { return m_ids.count(a) && m_ids.count(b) && m_ids.at(a) == m_ids.at(b); }
    // Index of the first call with the text, or -1.
    int CallIndex(const std::string& call) const {
        auto found = std::find(m_calls.begin(), m_calls.end(), call);
        return found == m_calls.end() ? -1 : static_cast<int>(found - m_calls.begin());
    }
    bool Idle() const { return m_open.empty() && m_writing.empty() && m_lent == 0; }

    std::map<FileId, std::shared_ptr<FakeContent>> m_ids;
    // Auto-commit changes, aliases, deletes and writes in call order. Opens are kept apart in
    // m_opens, and GetIdRange leaves no trace.
    std::vector<std::string> m_calls;
    std::vector<OpenCall> m_opens;
    std::map<std::pair<FileId, uint32_t>, uint32_t> m_open;
    std::set<std::pair<FileId, uint32_t>> m_writing;
    // GetData calls minus ReleaseData calls. Signed, so one release too many shows as a negative
    // number.
    int32_t m_lent = 0;
    int m_commitResult = 1;
    bool m_keepData = true;
    // A destination that keeps every name, or loses what is written to it.
    bool m_refuseDeletes = false;
    bool m_dropWrites = false;
    uint64_t m_nextOffset = 1u << 20;
    uint64_t m_maxInFlight = 0;

private:
    static uint32_t Size(const FakeStream& s) {
        return s.blockBytes ? s.blockBytes : static_cast<uint32_t>(s.stored.size());
    }
    // Marks the test as failed but lets it run on, with 0 as the answer.
    int Unexpected() {
        ADD_FAILURE() << "unexpected archive call";
        return 0;
    }

    uint32_t m_refs = 1;
};

//----------------------------------------------------------------------------
// Fixture
//----------------------------------------------------------------------------

struct Progress {
    std::vector<std::pair<uint64_t, uint64_t>> calls;
    size_t cancelAt = 0;  // 1-based call that cancels; 0 none
    std::function<void()> onCall;
};

// The call is stored first, so the vector's size is its 1-based number; with cancelAt 0 no call
// can match. onCall runs before the answer is given, so it sees the destination as it is while the
// merge waits.
int ReportProgress(void* data, uint64_t done, uint64_t total) {
    Progress* progress = static_cast<Progress*>(data);
    progress->calls.emplace_back(done, total);
    if (progress->onCall)
        progress->onCall();
    return progress->calls.size() == progress->cancelAt ? 0 : 1;
}

class FileMergeTest : public ::testing::Test {
protected:
    // Covers m_src and m_dst only. A test with archives of its own has to check Idle on them
    // itself.
    void TearDown() override {
        EXPECT_TRUE(m_src.Idle()) << "a source stream left open or lent";
        EXPECT_TRUE(m_dst.Idle()) << "a destination write left open";
    }

    int Merge() {
        // Listed afresh on each call, since FileMerge marks and reorders the list it is given.
        TFArray<Record> files;
        m_src.ListStreams(&files);
        return FileMerge(&m_src, &m_dst, &files, ReportProgress, &m_progress, &m_canceled);
    }
    std::vector<std::pair<FileId, uint32_t>> Opened() const {
        std::vector<std::pair<FileId, uint32_t>> opened;
        for (const OpenCall& call : m_src.m_opens)
            opened.emplace_back(call.fileId, call.stream);
        return opened;
    }

    CFakeArchive m_src;
    CFakeArchive m_dst;
    Progress m_progress;
    // Neither 0 nor 1, so a merge that forgot to set it would be noticed.
    int m_canceled = -1;
    std::vector<std::string> Errors() const { return m_log.NarrowTexts(LOG_ERROR); }

    TestSupport::CLogLines m_log;
};

using Ids = std::vector<FileId>;
using Opens = std::vector<std::pair<FileId, uint32_t>>;
using Calls = std::vector<std::pair<uint64_t, uint64_t>>;

//----------------------------------------------------------------------------
// Tests
//----------------------------------------------------------------------------

TEST_F(FileMergeTest, CopiesMissingFilesInOffsetOrderAndSkipsHeldOnes) {
    m_src.Put({10}, {{0, "HDR-HDR-abc", 3000, 8}, {1, "defg", 100}});
    m_src.Put({11}, {{0, "hij", 2000}});
    m_src.Put({12}, {{0, "new12", 500}});
    m_dst.Put({12}, {{0, "old12", 0}});
    m_dst.Put({40}, {{0, "keep", 10}});
    // A value that differs from the default 1, so the result can only have come from the final
    // SetAutoCommit.
    m_dst.m_commitResult = 5;

    EXPECT_EQ(Merge(), 5);
    EXPECT_EQ(m_canceled, 0);
    // The held file is never read; the others are read by offset.
    EXPECT_EQ(Opened(), (Opens{{10, 1}, {11, 0}, {10, 0}}));
    // The held file 12 is not part of the total: 4 + 3 + 11 = 18 bytes, the 8 extra bytes of
    // stream 10/0 included. By offset 100, 2000 and 3000 the sums are 4, 7 and 18.
    EXPECT_EQ(m_progress.calls, (Calls{{4, 18}, {7, 18}, {18, 18}}));

    EXPECT_EQ(m_dst.Ids(), (Ids{10, 11, 12, 40}));
    EXPECT_EQ(m_dst.Text(10, 0), "HDR-HDR-abc");
    EXPECT_EQ(m_dst.Find(10, 0)->extraBytes, 8u);
    EXPECT_EQ(m_dst.Text(10, 1), "defg");
    EXPECT_EQ(m_dst.Text(11, 0), "hij");
    EXPECT_EQ(m_dst.Text(12, 0), "old12");
    EXPECT_EQ(m_dst.Text(40, 0), "keep");

    // Tables deferred for the whole merge; each content swapped in right
    // after its last stream.
    EXPECT_EQ(m_dst.m_calls.front(), "commit 0");
    EXPECT_EQ(m_dst.m_calls.back(), "commit 1");
    // File 11 is complete at offset 2000 and file 10 only at 3000, so 11 (b) must be swapped in
    // before the last write of 10 (a).
    EXPECT_LT(m_dst.CallIndex("write 8000000b/0"), m_dst.CallIndex("alias b 8000000b"));
    EXPECT_LT(m_dst.CallIndex("alias b 8000000b"), m_dst.CallIndex("write 8000000a/0"));
    EXPECT_LT(m_dst.CallIndex("write 8000000a/0"), m_dst.CallIndex("alias a 8000000a"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FileMergeTest, NothingToCopyReportsNoProgressAndStillCommits) {
    // Both streams are found by id and stream number, so nothing is marked. The different offsets
    // play no part in that comparison.
    m_src.Put({12}, {{0, "a", 5}, {1, "b", 6}});
    m_dst.Put({12}, {{0, "a", 0}, {1, "b", 1}});
    EXPECT_EQ(Merge(), 1);
    EXPECT_EQ(m_canceled, 0);
    EXPECT_TRUE(m_src.m_opens.empty());
    EXPECT_TRUE(m_progress.calls.empty());
    EXPECT_EQ(m_dst.m_calls, (std::vector<std::string>{"commit 0", "commit 1"}));
}

// The source lists its files highest id first: a held file below a new one
// is still found in the destination.
TEST_F(FileMergeTest, HeldFilesAreFoundWhateverTheListOrder) {
    // MarkFiles walks the destination with a cursor that only moves forward. In listed order, 12
    // would push it past the destination's 10, and 10 would then look missing and be copied over
    // the old one.
    m_src.Put({10}, {{0, "new10", 0}});
    m_src.Put({12}, {{0, "new12", 5}});
    m_dst.Put({10}, {{0, "old10", 0}});
    EXPECT_EQ(Merge(), 1);
    EXPECT_EQ(Opened(), (Opens{{12, 0}}));
    EXPECT_EQ(m_dst.Ids(), (Ids{10, 12}));
    EXPECT_EQ(m_dst.Text(10, 0), "old10");
    EXPECT_EQ(m_dst.Text(12, 0), "new12");
}

// A destination that refuses to delete names still gets the new content,
// without the merge looping over the old name; one that lost the write
// keeps the old content whole.
TEST_F(FileMergeTest, ADestinationThatFailsLeavesTheSwapSafe) {
    struct Case {
        const char* name;
        bool refuseDeletes;
        bool dropWrites;
        const char* text5;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"deletes refused", true, false, "new", {}},
        {"write lost", false, true, "old", {"FileMerge: file 0x5 lost its new content 0x80000384"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.Clear();
        CFakeArchive src;
        CFakeArchive dst;
        // The destination has one of the two streams and 800 is below 900, so the content is
        // copied. SwapIn then meets the old name 800: a refused delete ends its loop and 5 is
        // still pointed at the new content. With the writes lost, the temporary id 0x80000384
        // names nothing and SwapIn returns before it touches a name.
        src.Put({5, 900}, {{0, "new", 0}, {1, "new1", 1}});
        dst.Put({5, 800}, {{0, "old", 0}});
        dst.m_refuseDeletes = c.refuseDeletes;
        dst.m_dropWrites = c.dropWrites;
        Progress progress;
        TFArray<Record> files;
        src.ListStreams(&files);
        int canceled = -1;
        EXPECT_EQ(FileMerge(&src, &dst, &files, ReportProgress, &progress, &canceled), 1);
        EXPECT_EQ(dst.Text(5, 0), c.text5);
        EXPECT_EQ(dst.Text(800, 0), "old");
        EXPECT_EQ(Errors(), c.errors);
    }
}

// File 20 has three streams; the destination holds an older form of it with
// only one. The new content is written whole under 0x80000014 and replaces
// the old one only after its stream with the largest offset.
TEST_F(FileMergeTest, NewContentReplacesTheOldOnlyAfterItsLastStream) {
    // The copy order is 20/1, 21/0, 20/2, 20/0. Cancelling at call 1 leaves one stream under the
    // temporary id. Cancelling at call 4 leaves all three there and still no swap, since progress
    // is asked before the last mark is looked at; 21 was swapped in earlier.
    struct Case {
        size_t cancelAt;
        Ids ids;
        std::vector<uint32_t> tempStreams;
        const char* stream1;
    };
    const Case cases[] = {
        {1, {20, 0x80000014}, {1}, "old1"},
        {4, {20, 21, 0x80000014}, {0, 1, 2}, "old1"},
        {0, {20, 21}, {}, "s1new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelAt);
        CFakeArchive src;
        CFakeArchive dst;
        src.Put({20}, {{0, "s0new", 300}, {1, "s1new", 100}, {2, "s2new", 200}});
        src.Put({21}, {{0, "x", 150}});
        dst.Put({20}, {{1, "old1", 0}});
        Progress progress;
        progress.cancelAt = c.cancelAt;
        // Until the merge returns, the destination's file 20 is the old one.
        progress.onCall = [&] {
            // Holds even in the fourth call, when the temporary content is already complete.
            EXPECT_EQ(dst.Text(20, 1), "old1");
            EXPECT_EQ(dst.Streams(20), (std::vector<uint32_t>{1}));
        };
        TFArray<Record> files;
        src.ListStreams(&files);
        int canceled = -1;
        // A cancelled merge turns auto-commit back on too, so it returns the same 1; only canceled
        // tells the two apart.
        EXPECT_EQ(FileMerge(&src, &dst, &files, ReportProgress, &progress, &canceled), 1);

        EXPECT_EQ(canceled, c.cancelAt ? 1 : 0);
        EXPECT_EQ(progress.calls.size(), c.cancelAt ? c.cancelAt : 4u);
        EXPECT_EQ(dst.Ids(), c.ids);
        EXPECT_EQ(dst.Streams(0x80000014), c.tempStreams);
        EXPECT_EQ(dst.Text(20, 1), c.stream1);
        if (!c.cancelAt) {
            EXPECT_EQ(dst.Streams(20), (std::vector<uint32_t>{0, 1, 2}));
            EXPECT_EQ(dst.Text(20, 0), "s0new");
            EXPECT_EQ(dst.Text(20, 2), "s2new");
            EXPECT_EQ(dst.Text(21, 0), "x");
        }
        EXPECT_EQ(dst.m_calls.back(), "commit 1");
        EXPECT_TRUE(src.Idle());
        EXPECT_TRUE(dst.Idle());
    }
}

// Empty streams are copied too; those of one content share an offset, and
// the swap waits for the one copied last.
TEST_F(FileMergeTest, EmptyStreamsAreKept) {
    m_src.Put({70}, {{0, "", 0}, {1, "", 0}});
    // Ties in offset go by id and then stream, so 70 is swapped after stream 1. In 71 the higher
    // stream 3 lies at offset 0 and is copied first; the swap waits for stream 0 at offset 5.
    m_src.Put({71}, {{0, "d", 5}, {3, "", 0}});
    EXPECT_EQ(Merge(), 1);
    EXPECT_EQ(m_dst.Ids(), (Ids{70, 71}));
    EXPECT_EQ(m_dst.Streams(70), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(m_dst.Streams(71), (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(m_dst.Text(71, 0), "d");
    // Progress is reported for streams of no bytes too, once for each of the four.
    EXPECT_EQ(m_progress.calls.size(), 4u);
}

// The source stores file 5's content under 900 (ids 5 and 900). The old
// content in the destination (ids 5 and 800, with a temporary of 800 left by
// an earlier merge) gives way; other files stay.
TEST_F(FileMergeTest, AliasesOfTheOldContentAreDropped) {
    m_src.Put({5, 900}, {{0, "a0", 10}, {1, "a1", 20}});
    m_dst.Put({5, 800}, {{0, "old", 0}});
    // 0x80000320 is 800 with the temporary bit. SwapIn deletes it right after the name 800;
    // afterwards 5 is the content's only id and the loop ends.
    m_dst.Put({0x80000320}, {{0, "stale", 1}});
    m_dst.Put({6}, {{0, "six", 2}});

    EXPECT_EQ(Merge(), 1);
    // Source streams are opened under the content id, the highest one, and not under the file id
    // 5.
    EXPECT_EQ(Opened(), (Opens{{900, 0}, {900, 1}}));
    EXPECT_EQ(m_dst.Ids(), (Ids{5, 6, 900}));
    EXPECT_TRUE(m_dst.Same(5, 900));
    EXPECT_EQ(m_dst.Text(5, 0), "a0");
    EXPECT_EQ(m_dst.Text(5, 1), "a1");
    EXPECT_EQ(m_dst.Text(6, 0), "six");
}

TEST_F(FileMergeTest, DestinationHoldingANewerContentKeepsIt) {
    m_src.Put({5, 900}, {{0, "a0", 10}, {1, "a1", 20}});
    // Stream 1 is missing here, which alone would cause a copy, but 950 is above 900 and that
    // rules the whole content out.
    m_dst.Put({5, 950}, {{0, "newer", 0}});
    EXPECT_EQ(Merge(), 1);
    EXPECT_TRUE(m_src.m_opens.empty());
    EXPECT_TRUE(m_progress.calls.empty());
    EXPECT_EQ(m_dst.Ids(), (Ids{5, 950}));
    EXPECT_EQ(m_dst.Text(5, 0), "newer");
    EXPECT_EQ(m_dst.Streams(5), (std::vector<uint32_t>{0}));
}

// In the destination, 5 is an alias of 3; its temporary 0x80000005 must
// survive the removal of 5's old names.
TEST_F(FileMergeTest, FileThatIsAHigherAliasInTheDestination) {
    m_src.Put({5}, {{0, "new", 10}});
    // The destination lists this content under file id 3, so the source's 5 counts as missing.
    // SwapIn then finds 5 as the highest name and deletes it; the matching temporary is the very
    // content being swapped in and is spared. Id 3 keeps the old content.
    m_dst.Put({3, 5}, {{0, "old", 0}});
    EXPECT_EQ(Merge(), 1);
    EXPECT_EQ(m_dst.Ids(), (Ids{3, 5}));
    EXPECT_FALSE(m_dst.Same(3, 5));
    EXPECT_EQ(m_dst.Text(3, 0), "old");
    EXPECT_EQ(m_dst.Text(5, 0), "new");
}

// A source stream that cannot be opened, gives no data or disagrees with the
// list: an Error line, and the file keeps its old content while the other
// files are merged.
TEST_F(FileMergeTest, DamagedSourceStreamLeavesTheOldFile) {
    struct Case {
        const char* name;
        std::function<void(FakeStream&)> damage;
    };
    const Case cases[] = {
        {"open fails", [](FakeStream& s) { s.failOpen = true; }},
        {"corrupt", [](FakeStream& s) { s.corrupt = true; }},
        {"longer", [](FakeStream& s) { s.sizeSkew = 1; }},
        {"shorter", [](FakeStream& s) { s.sizeSkew = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeArchive src;
        CFakeArchive dst;
        src.Put({30}, {{0, "n0", 10}, {1, "n1", 20}, {2, "n2", 30}});
        src.Put({31}, {{0, "ok", 15}});
        // The damage does not change the size that ListStreams reports, so the list promises 2
        // bytes while GetData gives 0, 3 or 1, or the open fails.
        c.damage(*src.Find(30, 1));
        dst.Put({30}, {{0, "old0", 0}});
        m_log.Clear();
        Progress progress;
        TFArray<Record> files;
        src.ListStreams(&files);
        int canceled = -1;
        EXPECT_EQ(FileMerge(&src, &dst, &files, ReportProgress, &progress, &canceled), 1);

        EXPECT_EQ(canceled, 0);
        ASSERT_FALSE(Errors().empty());
        // Searching backwards from position 0 is a test for a prefix; the rest of the line differs
        // between a failed open and a wrong size. 0x1e is file 30.
        EXPECT_EQ(Errors().front().rfind("FileMerge: file 0x1e stream 1", 0), 0u) << Errors().front();
        EXPECT_EQ(Errors().back(), "FileMerge: file 0x1e not merged");
        // Nothing more of the damaged file is read; its bytes count as done.
        std::vector<std::pair<FileId, uint32_t>> opened;
        for (const OpenCall& call : src.m_opens)
            opened.emplace_back(call.fileId, call.stream);
        // Stream 30/2 is missing from the opens because 30 was already noted as damaged. Its 2
        // bytes are still added to the progress, which therefore ends at 8 of 8.
        EXPECT_EQ(opened, (Opens{{30, 0}, {31, 0}, {30, 1}}));
        EXPECT_EQ(progress.calls.back(), (std::pair<uint64_t, uint64_t>{8, 8}));
        // The temporary 0x8000001e, which had received stream 0, is gone again.
        EXPECT_EQ(dst.Ids(), (Ids{30, 31}));
        EXPECT_EQ(dst.Streams(30), (std::vector<uint32_t>{0}));
        EXPECT_EQ(dst.Text(30, 0), "old0");
        EXPECT_EQ(dst.Text(31, 0), "ok");
        EXPECT_TRUE(src.Idle());
        EXPECT_TRUE(dst.Idle());
    }
}

TEST_F(FileMergeTest, UnusableListsAreErrorsNotAssertions) {
    TFArray<Record> empty;
    EXPECT_EQ(FileMerge(&m_src, &m_dst, &empty, ReportProgress, &m_progress, &m_canceled), 0);
    EXPECT_EQ(m_canceled, 0);
    // The empty list is turned away before auto-commit is touched, so the destination sees no call
    // at all.
    EXPECT_TRUE(m_dst.m_calls.empty());
    EXPECT_EQ(Errors(), (std::vector<std::string>{"FileMerge: the source archive lists no files"}));

    // A record naming no file is skipped; the rest is merged.
    m_log.Clear();
    m_src.Put({50}, {{0, "zero", 10}});
    m_src.Put({51}, {{0, "fine", 20}});
    TFArray<Record> files;
    m_src.ListStreams(&files);
    // Only the listed record is changed; the archive still has the file. Its content id 50 appears
    // in the message as 0x32.
    for (Record& record : files)
        if (record.lowFileId == 50)
            record.lowFileId = FILE_ID_UNUSED;
    EXPECT_EQ(FileMerge(&m_src, &m_dst, &files, ReportProgress, &m_progress, &m_canceled), 1);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"FileMerge: source file 0x0 with content 0x32 skipped"}));
    EXPECT_EQ(Opened(), (Opens{{51, 0}}));
    EXPECT_EQ(m_dst.Ids(), (Ids{51}));
}

// Writes of 40 MiB each stay in flight on the Compute pool for a while; no
// source stream is opened while the bytes in flight reach the budget.
class FileMergeBudgetTest : public FileMergeTest {
protected:
    // The statics and the budget outlive the test. A delay left behind would send the writes of
    // later tests to the pool, and s_block would point at a vector that is gone.
    void TearDown() override {
        FileSetIoBudget(0);
        s_writeDelayMs = 0;
        s_block = nullptr;
        FileMergeTest::TearDown();
        PlatformShutdown();
        PlatformResetForTest();
    }
};

TEST_F(FileMergeBudgetTest, BytesInFlightStayUnderTheBudget) {
    // Against a budget of 64 MiB, one write of 40 MiB leaves room for the next open, while two
    // make 80 MiB and hold back the third. That lets the peak pass the budget although each open
    // happens below it.
    constexpr uint32_t BIG = 40u << 20;
    std::vector<char> block(BIG);
    s_block = &block;
    for (uint32_t i = 0; i < 5; ++i) {
        m_src.Put({60 + i}, {});
        // Put makes the content without streams, since StreamDef has no block size; stream 0 is
        // created here by the map access.
        FakeStream& s = (*m_src.m_ids[60 + i])[0];
        s.blockBytes = BIG;
        s.offset = uint64_t(i) * BIG;
    }
    m_dst.m_keepData = false;
    s_writeDelayMs = 30;

    EXPECT_EQ(Merge(), 1);
    // The merge does not wait for the last writes. They have to complete before the byte counter
    // is used again below.
    for (int i = 0; i < 10000 && s_writesInFlight.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(s_writesInFlight.load(), 0u);

    // The loop below would pass on an empty list, so the number of opens is settled first.
    ASSERT_EQ(m_src.m_opens.size(), 5u);
    for (const OpenCall& call : m_src.m_opens)
        EXPECT_LT(call.bytesInFlight, FILE_MERGE_IO_BUDGET) << "open of file " << call.fileId;
    // The budget was reached, so the merge had to wait.
    EXPECT_GE(m_dst.m_maxInFlight, FILE_MERGE_IO_BUDGET);
    EXPECT_EQ(m_dst.Ids(), (Ids{60, 61, 62, 63, 64}));
    EXPECT_EQ(m_progress.calls.back(), (std::pair<uint64_t, uint64_t>{5ull * BIG, 5ull * BIG}));

    // The merge leaves no budget behind.
    PerfAdd(PERF_FILE_WRITE_BYTES, FILE_MERGE_IO_BUDGET);
    std::atomic<bool> done{false};
    // Waiting on a thread of its own lets the test report a failure instead of hanging.
    std::thread waiter([&] {
        FileWaitIoBudget();
        done = true;
    });
    for (int i = 0; i < 5000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(done.load());
    // Comes before the join, so that a waiter that is still held back can finish.
    PerfSubtract(PERF_FILE_WRITE_BYTES, FILE_MERGE_IO_BUDGET);
    waiter.join();
}

TEST(FileIoBudget, WaitsWhileReadsAndWritesInFlightReachTheBudget) {
    // 600 + 400 is exactly the budget of 1000 set below, which shows that reaching the budget is
    // enough to wait and that reads and writes count together.
    PerfAdd(PERF_FILE_READ_BYTES, 600);
    PerfAdd(PERF_FILE_WRITE_BYTES, 400);
    FileSetIoBudget(0);
    FileWaitIoBudget();  // no budget: at once

    FileSetIoBudget(1000);
    std::atomic<bool> done{false};
    std::thread waiter([&] {
        FileWaitIoBudget();
        done = true;
    });
    // Gives the waiter time to return too early; only then would the next check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    // One byte less makes 999, just under the budget, and the waiter has to go on.
    PerfSubtract(PERF_FILE_WRITE_BYTES, 1);
    for (int i = 0; i < 5000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(done.load());
    waiter.join();
    PerfSubtract(PERF_FILE_READ_BYTES, 600);
    // 399, as one of the 400 was taken off above; both counters are shared with the other tests
    // and must end where they began.
    PerfSubtract(PERF_FILE_WRITE_BYTES, 399);
    FileSetIoBudget(0);
}

}  // namespace
