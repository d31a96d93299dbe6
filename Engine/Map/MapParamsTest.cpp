/*
 * Checks that map parameters and mission points are built correctly from a pack file, from plain
 * dimensions, or from no file at all. Most tests write a map file in memory, parse it and hand the
 * result to a module's create function, then read the object back through its getters. Mission
 * chunks first pass through the chunk filters, which convert version 1 data, so filtering has to
 * come before creation. Objects go back through the destroy function of the module that made them,
 * and parsed files are released separately.
 */
#include "Engine/Map/MapParams.h"

#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NMap;

namespace {

void ExpectRect(const RectF& rect, float x0, float y0, float x1, float y1) {
    EXPECT_FLOAT_NEAR(rect.x0, x0);
    EXPECT_FLOAT_NEAR(rect.y0, y0);
    EXPECT_FLOAT_NEAR(rect.x1, x1);
    EXPECT_FLOAT_NEAR(rect.y1, y1);
}

template <typename T>
T* Create(const MapModuleInfo* info, NPackFile::CPackFile* packfile, float width = 6144.0f, float height = 6144.0f) {
    // The rectangle is left at zero, so a rectangle seen by a test must come from the dimensions
    // or from the pack file.
    const MapCreateParams params{width, height, RectF{0, 0, 0, 0}, 0};
    // The cast is unchecked: T has to be the type that info creates. A null result stays null,
    // which the test of the missing chunk relies on.
    return static_cast<T*>(info->create(nullptr, &params, packfile));
}

}  // namespace

TEST(MapParams, WithoutAFileTheRectangleComesFromWholeChunksAroundTheOrigin) {
    // An odd chunk count puts the extra chunk on the positive side. With 3072 per chunk, 9216 is
    // three chunks: one before the origin and two after it, giving -3072 to 6144. A single chunk
    // starts at 0, and five run from -6144 to 9216.
    ExpectRect(CMapParams::RectFromDims(6144, 6144), -3072, -3072, 3072, 3072);
    ExpectRect(CMapParams::RectFromDims(9216, 6144), -3072, -3072, 6144, 3072);
    ExpectRect(CMapParams::RectFromDims(3072, 15360), 0, -6144, 3072, 9216);
    auto* params = Create<CMapParams>(ParamsModuleInfo(), nullptr, 9216, 6144);
    ASSERT_TRUE(params);
    ExpectRect(params->GetParams()->rect, -3072, -3072, 6144, 3072);
    EXPECT_EQ(params->GetFlags(), 0u);
    EXPECT_EQ(params->GetGuid()[0] | params->GetGuid()[3], 0u);
    // Setting adds bits and clearing removes them: 0x5 with 0x4 added stays 0x5, and taking 0x4
    // away leaves 0x1.
    params->SetFlags(0x5);
    params->SetFlags(0x4);
    params->ClearFlags(0x4);
    EXPECT_EQ(params->GetFlags(), 0x1u);
    ParamsModuleInfo()->destroy(params);
}

TEST(MapParamsDeathTest, DimensionsThatAreNoWholeChunksStop) {
    // The pattern is a regular expression matched against the dying child's error output, hence
    // the escaped asterisk. Neither 5000 nor 4000 is a multiple of 3072.
    EXPECT_DEATH(CMapParams::RectFromDims(5000, 6144), "chunkDims.x \\* CHUNK_DIMS == dims.x");
    EXPECT_DEATH(CMapParams::RectFromDims(6144, 4000), "chunkDims.y \\* CHUNK_DIMS == dims.y");
}

TEST(MapParams, TheFileGivesTheRectangleFlagsAndGuidAndCanBeCopiedIntoAnotherFile) {
    const MapParamData data = MapTest::Params(RectF{-100, -200, 300, 400}, 0x80);
    const auto file =
        MapTest::WriteMapFile(MapTest::FileType("mapc"), {{MAP_CHUNK_PARAMS, 0, Layout::MapParam, &data}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    auto* params = Create<CMapParams>(ParamsModuleInfo(), pf);
    ASSERT_TRUE(params);
    ExpectRect(params->GetParams()->rect, -100, -200, 300, 400);
    EXPECT_EQ(params->GetFlags(), 0x80u);
    EXPECT_EQ(std::vector<uint32_t>(params->GetGuid(), params->GetGuid() + 4), (std::vector<uint32_t>{1, 2, 3, 4}));
    ParamsModuleInfo()->destroy(params);

    NPackFile::CPackFile* target = PackFileCreate(MapTest::FileType("mapc"));
    // Export reads from the pack file, so it still works after the parameter object is destroyed.
    EXPECT_EQ(ParamsModuleInfo()->exportFn(pf, target), 1u);
    EXPECT_EQ(target->GetChunkVersion(MAP_CHUNK_PARAMS), 0);
    EXPECT_EQ(MissionModuleInfo()->exportFn(pf, target), 1u);  // nothing to copy
    target->Release();
    pf->Release();

    // A file without the chunk makes no parameters.
    TestSupport::CLogLines log;
    NPackFile::CPackFile* empty = MapTest::Parse(MapTest::WriteMapFile(MapTest::FileType("mapc"), {}));
    EXPECT_EQ(Create<CMapParams>(ParamsModuleInfo(), empty), nullptr);
    empty->Release();
    EXPECT_EQ(log.Count(u"no usable \"parm\" chunk", LOG_ERROR), 1u);
}

TEST(MapMission, PointsComeFromTheChunkWithOldPointForAMissingDescription) {
    // At 130 characters this is longer than a point can hold; the check below expects the first
    // 127.
    std::u16string longText(130, u'x');
    PackMapInterestPointData points[] = {
        {{1, 2, 3}, {0, 1, 0}, u"Gate"},
        {{4, 5, 6}, {1, 0, 0}, nullptr},
        {{7, 8, 9}, {0, 0, 1}, longText.c_str()},
    };
    MapMissionData data{{3, points}};
    NPackFile::CPackFile* pf = MapTest::Parse(
        MapTest::WriteMapFile(MapTest::FileType("mapc"), {{MAP_CHUNK_MISSION, 2, Layout::MapMission, &data}}));
    ASSERT_TRUE(pf);
    ASSERT_NE(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_FAILED);
    auto* mission = Create<CMission>(MissionModuleInfo(), pf);
    ASSERT_EQ(mission->GetPointCount(), 3u);
    MapMissionPoint point{};
    mission->GetPoint(0, &point);
    EXPECT_EQ(std::u16string(point.description), u"Gate");
    EXPECT_FLOAT_NEAR(point.position.z, 3.0f);
    mission->GetPoint(1, &point);
    EXPECT_EQ(std::u16string(point.description), u"Old Point");
    EXPECT_FLOAT_NEAR(point.forward.x, 1.0f);
    mission->GetPoint(2, &point);
    EXPECT_EQ(std::u16string(point.description), std::u16string(127, u'x'));
    // The death happens in a child process, so the mission here remains valid and still has to be
    // destroyed.
    EXPECT_DEATH(mission->GetPoint(3, &point), "index < m_count");
    MissionModuleInfo()->destroy(mission);
    pf->Release();
}

TEST(MapMission, AVersionOneChunkIsConvertedAndItsPointsHaveNoDescription) {
    // Packed, so that the bytes match the version 1 layout, which has no description field at all.
    struct __attribute__((packed)) PointV1 {
        Vec3 position;
        Vec3 forward;
    } points[] = {{{1, 1, 1}, {0, 1, 0}}};
    struct __attribute__((packed)) {
        PackArray<PointV1> interestPoint;
    } data{{1, points}};
    NPackFile::CPackFile* pf = MapTest::Parse(
        MapTest::WriteMapFile(MapTest::FileType("mapc"), {{MAP_CHUNK_MISSION, 1, Layout::MapMissionV1, &data}}));
    ASSERT_TRUE(pf);
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
    auto* mission = Create<CMission>(MissionModuleInfo(), pf);
    ASSERT_EQ(mission->GetPointCount(), 1u);
    MapMissionPoint point{};
    mission->GetPoint(0, &point);
    EXPECT_EQ(std::u16string(point.description), u"Old Point");
    EXPECT_FLOAT_NEAR(point.position.y, 1.0f);
    MissionModuleInfo()->destroy(mission);

    // Without the chunk, or without a file, the list is empty.
    mission = Create<CMission>(MissionModuleInfo(), nullptr);
    EXPECT_EQ(mission->GetPointCount(), 0u);
    MissionModuleInfo()->destroy(mission);
    NPackFile::CPackFile* empty = MapTest::Parse(MapTest::WriteMapFile(MapTest::FileType("mapc"), {}));
    mission = Create<CMission>(MissionModuleInfo(), empty);
    EXPECT_EQ(mission->GetPointCount(), 0u);
    MissionModuleInfo()->destroy(mission);
    empty->Release();
    pf->Release();
}
