/*
 * Checks the teardown by putting fake packfiles into the process's real file set and comparing the
 * calls they record. The set is shared with the exit-time teardown, so the test must hand it back
 * with null entries and a working lock.
 */
#include "Engine/Text/TextFileSet.h"

#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> s_calls;

// Spells a chunk id from its low byte up: 0x6D747874 gives "txtm".
std::string ChunkName(uint32_t id) {
    return std::string{static_cast<char>(id), static_cast<char>(id >> 8), static_cast<char>(id >> 16),
                       static_cast<char>(id >> 24)};
}

class CFakePackFile final : public NPackFile::CPackFile {
public:
    explicit CFakePackFile(const char* name) : m_name(name) {}
    uint32_t ApplyFilters(uint32_t, const PackFilterRow*, void*) override { return 0; }
    void* LockChunk(uint32_t, uint32_t, uint32_t*) override { return nullptr; }
    void UnlockChunk(uint32_t chunkId) override { s_calls.push_back(m_name + " unlock " + ChunkName(chunkId)); }
    bool IsReady() override { return true; }
    void Release() override { s_calls.push_back(m_name + " release"); }
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }

private:
    std::string m_name;
};

TEST(TextFileSetTest, TeardownUnlocksAndReleasesTheFilesThatAreSetInOrder) {
    s_calls.clear();
    TextFileSet* set = TextFileSetGet();
    for (uint32_t i = 0; i < TEXT_FILE_SET_FILES; ++i)
        EXPECT_EQ(nullptr, set->packFile[i]);
    CFakePackFile strings("strings"), variants("variants"), values("values");
    // Entry 1 stays null, so the expected calls also prove that a gap is skipped and does not end
    // the walk.
    set->packFile[0] = &strings;
    set->packFile[2] = &variants;
    set->packFile[3] = &values;
    TextFileSetDestroy();
    const std::vector<std::string> expected = {"strings unlock txtm", "strings release",  "variants unlock vari",
                                               "variants release",    "values unlock txtv", "values release"};
    EXPECT_EQ(expected, s_calls);
    // The pointers stay; the exit-time teardown must not see the fakes again.
    EXPECT_EQ(&variants, set->packFile[2]);
    for (uint32_t i = 0; i < TEXT_FILE_SET_FILES; ++i)
        set->packFile[i] = nullptr;
    // The call above destroyed the lock, and the exit-time teardown will destroy it again, so it
    // has to be set up anew.
    CriticalSectionInit(&set->section);
}

}  // namespace
