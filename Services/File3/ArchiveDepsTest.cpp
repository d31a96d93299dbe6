#include "Services/File3/FileArchive.h"
#include "Services/File3/FileTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace FileTest;

// A table of (file id, base id) word pairs; anything else is unreadable.
uint32_t PairReader(const void* table, uint32_t bytes, TFArray<ArchiveDepEntry>* entries) {
    if (bytes % 8)
        return 7;
    const uint8_t* at = static_cast<const uint8_t*>(table);
    for (uint32_t i = 0; i < bytes; i += 8) {
        ArchiveDepEntry entry;
        memcpy(&entry.fileId, at + i, 4);
        memcpy(&entry.baseId, at + i + 4, 4);
        entries->Add(entry);
    }
    return 0;
}

Bytes Pairs(std::initializer_list<std::pair<FileId, FileId>> pairs) {
    Bytes out;
    for (const auto& [fileId, baseId] : pairs) {
        for (FileId word : {fileId, baseId})
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(word >> (8 * i)));
    }
    return out;
}

class ArchiveDepsTest : public CArchiveFixture {
protected:
    void SetUp() override {
        CArchiveFixture::SetUp();
        FileSetDepsReader(PairReader);
    }
    void TearDown() override {
        FileSetDepsReader(nullptr);
        CArchiveFixture::TearDown();
    }
    // Files in every state a check tells apart; the table lists them.
    Bytes Mixed() {
        WriteStream(200, Pattern(10, 1));  // held: linked
        EXPECT_TRUE(m_archive->AddAlias(5000, 200));
        WriteStream(201, Pattern(10, 2));  // stored, base id names nothing
        WriteStream(203, Pattern(10, 3));  // base id is the file id
        WriteStream(204, Pattern(10, 4));  // base id names an older version
        WriteStream(150, Pattern(10, 5));
        EXPECT_TRUE(m_archive->AddAlias(5004, 150));
        // 202 is missing; an entry without a file id names nothing.
        return Pairs({{200, 5000}, {201, 5001}, {202, 5002}, {203, 203}, {204, 5004}, {0, 5005}});
    }
    uint32_t Run(const Bytes& table, int apply, int* ok = nullptr) {
        uint32_t result = 12345;
        const int done = m_archive->CheckDependencies(table.data(), static_cast<uint32_t>(table.size()), &result,
                                                      apply, u"VlmDemo");
        if (ok)
            *ok = done;
        if (done)
            apply ? m_archive->EndDependencyApply() : m_archive->EndDependencyCheck();
        return result;
    }
    FileId Names(FileId baseId) {
        FileId low = 0, high = 0;
        m_archive->GetIdRange(baseId, &low, &high);
        return low;
    }
};

TEST_F(ArchiveDepsTest, CheckCountsTheListedFilesNotHeldAndChangesNothing) {
    const Bytes table = Mixed();
    int ok = 0;
    EXPECT_EQ(Run(table, 0, &ok), 3u);  // 201, 202, 204
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(Names(5001), 0u);
    EXPECT_EQ(Names(5004), 150u);
    // Once every listed file is held, the check passes.
    EXPECT_EQ(Run(Pairs({{200, 5000}, {203, 203}}), 0), 0u);
    EXPECT_EQ(Run(Pairs({}), 0, &ok), FILE_DEPS_UNREADABLE);
    EXPECT_EQ(ok, 0);
}

TEST_F(ArchiveDepsTest, ApplyLinksOnlyBaseIdsThatNameNothingAndWritesTheLinksAtItsEnd) {
    const Bytes table = Mixed();
    WaitIdle();
    m_archive->SetAutoCommit(0);
    uint32_t result = 0;
    ASSERT_EQ(m_archive->CheckDependencies(table.data(), static_cast<uint32_t>(table.size()), &result, 1, u"VlmDemo"),
              1);
    EXPECT_EQ(result, 2u);  // 202 is missing; 5004's older version stays the writer's
    EXPECT_EQ(Names(5001), 201u);
    EXPECT_EQ(Names(5004), 150u);
    EXPECT_FALSE(m_archive->IsIdle());  // the link waits to be written
    m_archive->EndDependencyApply();
    WaitIdle();
    // The caller's auto-commit setting holds after the apply.
    ASSERT_TRUE(m_archive->AddAlias(6000, 201));
    EXPECT_FALSE(m_archive->IsIdle());
    m_archive->SetAutoCommit(1);
    ASSERT_TRUE(Reopen());
    EXPECT_EQ(Names(5001), 201u);
    EXPECT_EQ(Run(table, 0), 2u);
}

TEST_F(ArchiveDepsTest, ApplyToAReadOnlyArchiveOnlyChecks) {
    const Bytes table = Mixed();
    ASSERT_TRUE(Reopen(FILE_OPEN_READ));
    EXPECT_EQ(Run(table, 1), 3u);
    EXPECT_EQ(Names(5001), 0u);
}

TEST_F(ArchiveDepsTest, AnUnreadableTableOrNoReaderFailsWithAnErrorLine) {
    const Bytes table = Mixed();
    TestSupport::CLogLines log;
    int ok = 1;
    const Bytes odd(12, 0);
    EXPECT_EQ(Run(odd, 1, &ok), FILE_DEPS_UNREADABLE);
    EXPECT_EQ(ok, 0);
    FileSetDepsReader(nullptr);
    EXPECT_EQ(Run(table, 0, &ok), FILE_DEPS_UNREADABLE);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(log.Texts(LOG_ERROR), (std::vector<std::u16string>{
                                        u"Archive: the dependency table of VlmDemo cannot be read",
                                        u"Archive: no reader for the dependency table of VlmDemo"}));
    EXPECT_EQ(Names(5001), 0u);
}

}  // namespace
