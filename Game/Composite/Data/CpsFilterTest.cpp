/*
 * Checks the filter row of the "comp" chunk and the one filter function it holds. The first test
 * reads the row directly and then uses a fake packfile to see what CpsFilterChunks passes on. The
 * second runs the filter on version-11 records built in memory, with no packfile at all.
 */
#include "Game/Composite/Data/CpsFilter.h"

#include "Services/Packfile/PackFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for a real packfile: ApplyFilters stores its arguments and returns 1, so the test can
// compare both the arguments and the returned result.
class CFakePackFile : public NPackFile::CPackFile {
public:
    void Release() override {}
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    void* LockChunk(uint32_t, uint32_t, uint32_t* bytes) override {
        if (bytes)
            *bytes = 0;
        return nullptr;
    }
    void UnlockChunk(uint32_t) override {}
    bool IsReady() override { return true; }
    uint32_t ApplyFilters(uint32_t rowCount, const PackFilterRow* rows, void* context) override {
        m_rowCount = rowCount;
        m_rows = rows;
        m_context = context;
        return 1;
    }
    uint32_t m_rowCount = 0;
    const PackFilterRow* m_rows = nullptr;
    // Starts out non-null so that finding null later proves the call set it.
    void* m_context = reinterpret_cast<void*>(1);
};

TEST(CpsFilterTest, FilterRowHasFourteenVersionsAndOneFilterAtEleven) {
    // Read from the lowest byte up, 63 6F 6D 70 are the letters c, o, m, p.
    EXPECT_EQ(CPS_FILTER_ROW.chunkId, 0x706D6F63u);  // "comp"
    ASSERT_EQ(CPS_FILTER_ROW.versionCount, 14u);
    for (uint32_t v = 0; v < 14; ++v) {
        EXPECT_EQ(CPS_FILTER_ROW.versions[v].filterFunc, v == 11 ? &CpsFilterVariantsV11 : nullptr) << v;
        EXPECT_EQ(CPS_FILTER_ROW.versions[v].skip, 0u) << v;
    }

    CFakePackFile packfile;
    EXPECT_EQ(CpsFilterChunks(&packfile), 1u);
    EXPECT_EQ(packfile.m_rowCount, 1u);
    EXPECT_EQ(packfile.m_rows, &CPS_FILTER_ROW);
    EXPECT_EQ(packfile.m_context, nullptr);
}

TEST(CpsFilterTest, EveryVariantOfEveryRaceGetsNoBoneScale) {
    std::vector<PackCompositeVariantV11> first(3);
    for (size_t i = 0; i < first.size(); ++i) {
        // Token and skin index lie on either side of the changed field, so they would show a write
        // at the wrong offset in the packed record.
        first[i].token = 100 + i;
        first[i].boneScaleIndex = 5;
        first[i].skinIndex = 9;
    }
    std::vector<PackCompositeVariantV11> second(1);
    // Index 0 is a valid set, and it too must become -1.
    second[0].boneScaleIndex = 0;
    std::vector<PackCompositeRaceDataV11> races(3);
    races[0].variants = {3, first.data()};
    races[1].variants = {0, nullptr};  // a race without variants
    races[2].variants = {1, second.data()};
    PackCompositeV11 root = {};
    root.raceSexData = {3, races.data()};
    root.configVersion = 4;

    CpsFilterVariantsV11(nullptr, nullptr, &root, nullptr);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].boneScaleIndex, -1);
        EXPECT_EQ(first[i].token, 100 + i);
        EXPECT_EQ(first[i].skinIndex, 9u);
    }
    EXPECT_EQ(second[0].boneScaleIndex, -1);
    EXPECT_EQ(root.configVersion, 4u);

    // No races: nothing to do.
    PackCompositeV11 empty = {};
    // The count is 0, so the null data pointer is never followed.
    CpsFilterVariantsV11(nullptr, nullptr, &empty, nullptr);
}

}  // namespace
