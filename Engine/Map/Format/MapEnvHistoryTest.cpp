/*
 * Checks the version 69 environment layouts and the conversion to version 70 through the chunk
 * filters. Records are built in memory, written to a map file with the old layout, parsed and
 * filtered, then read back as version 70 structs. A chunk at version 68 must make the filters
 * fail.
 */
#include "Engine/Map/Format/MapEnvHistory.h"

#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/MapTypes.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace NMap;

namespace {

// A particle field in version 69's memory form: texFPS is a word.
struct __attribute__((packed)) PFieldV69 {
    // Stands for all fields from altitude to texColRow, which both versions lay out alike.
    uint8_t head[128];
    uint16_t texFPS;
    const wchar* texPath;
    uint8_t type;
    const wchar* name;
};

// Copies the pointer and then the record with memcpy, since neither has to lie at an aligned
// address in the packed chunk.
MapEnvPFieldData ReadField(const PackArray<MapEnvPFieldData*>& fields, uint32_t i) {
    MapEnvPFieldData* p;
    memcpy(&p, &fields.data[i], sizeof(p));
    MapEnvPFieldData out;
    memcpy(&out, p, sizeof(out));
    return out;
}

}  // namespace

TEST(MapEnvHistory, Version69LayoutsHaveTheirFileSizes) {
    EXPECT_EQ(PackDefSize(Layout::PackMapEnvDataPFieldV69, PACK_FILE_POINTER_BYTES), 139u);
    EXPECT_EQ(PackDefSize(Layout::PackMapEnvDataLocalV69, PACK_FILE_POINTER_BYTES), 125u);
    EXPECT_EQ(PackDefSize(Layout::PackMapEnvDataGlobalV69, PACK_FILE_POINTER_BYTES), 120u);
    // In memory the two strings are 8-byte pointers: 128 + 2 + 8 + 1 + 8 = 147. This ties the
    // struct above to the layout the writer reads it through.
    EXPECT_EQ(PackDefSize(Layout::PackMapEnvDataPFieldV69, PACK_MEM_POINTER_BYTES), sizeof(PFieldV69));
}

TEST(MapEnvHistory, Version70TakesTheFrameRateAsAFloatEverywhere) {
    PFieldV69 globalField{}, localField{};
    globalField.texFPS = 24;
    globalField.type = 3;
    localField.texFPS = 12;
    void* globalFields[] = {&globalField};
    void* localFields[] = {&localField};
    MapEnvGlobalData global{};
    // The cast only satisfies the struct's type. The writer follows the version 69 layout, so it
    // reads texFPS as a word.
    global.base.particleFields = {1, reinterpret_cast<MapEnvPFieldData**>(globalFields)};
    MapEnvLocalData local{};
    local.base.particleFields = {1, reinterpret_cast<MapEnvPFieldData**>(localFields)};
    local.guid = 5;
    MapEnvChunkData root{{1, &local}, &global};
    const MapTest::Bytes file = MapTest::WriteMapFile(
        MapTest::FileType("mapc"), {{MAP_CHUNK_ENV, 69, Layout::PackMapEnvironmentV69, &root}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_CONVERTED);
    const auto* out = static_cast<const MapEnvChunkData*>(pf->LockChunk(MAP_CHUNK_ENV, 70, nullptr));
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->dataGlobal);
    const MapEnvPFieldData g = ReadField(out->dataGlobal->base.particleFields, 0);
    EXPECT_FLOAT_NEAR(g.texFPS, 24.0f);
    // type lies behind the widened field, at offset 138 in the old memory form and 140 in the new
    // one, so this shows that the later fields moved along.
    EXPECT_EQ(g.type, 3);
    ASSERT_EQ(out->dataLocalArray.count, 1u);
    MapEnvLocalData l;
    memcpy(&l, out->dataLocalArray.data, sizeof(l));
    EXPECT_EQ(l.guid, 5u);
    EXPECT_FLOAT_NEAR(ReadField(l.base.particleFields, 0).texFPS, 12.0f);
    pf->UnlockChunk(MAP_CHUNK_ENV);
    pf->Release();
}

TEST(MapEnvHistory, OlderVersionsFailTheLoadWithAReason) {
    MapEnvChunkData root{};
    // The data uses the version 69 layout, but the chunk is labelled 68, a version from which the
    // conversion has no step.
    const MapTest::Bytes file =
        MapTest::WriteMapFile(MapTest::FileType("mapc"), {{MAP_CHUNK_ENV, 68, Layout::PackMapEnvironmentV69, &root}});
    NPackFile::CPackFile* pf = MapTest::Parse(file);
    ASSERT_TRUE(pf);
    EXPECT_EQ(MapFileApplyChunkFilters(pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_FAILED);
    pf->Release();
}
