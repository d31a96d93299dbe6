/*
 * Builds environment chunks in memory, imports them into a CEnvContext and checks what the context
 * then answers, which content is refused and what reaches the error log. A test fills a chunk
 * builder, hands it to the fixture's Import and then queries the global environment, or local ones
 * by id. Records stay in a context after an import, so tests that run a table of cases put a new
 * context in place for each case. The layout test needs no context and compares record sizes, and
 * the last test copies a chunk between two pack files with EnvDataStrip.
 */
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvImport.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/MapShape.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace NMap;
using namespace NMap::IEnv;
using EnvTest::CEnvChunkBuilder;

namespace {

class EnvImportTest : public testing::Test {
protected:
    // The file table is held before the context exists and let go after it is deleted, because the
    // context keeps pointers to names interned in that table.
    void SetUp() override {
        MapFileTableAcquire();
        m_context = new CEnvContext(nullptr, 20000, true, 0);
    }
    void TearDown() override {
        delete m_context;
        MapFileTableRelease();
    }
    // Returns what EnvDataImport returned, or false when the bytes do not open as a pack file.
    // ASSERT macros need a void function, so the null check is an EXPECT followed by a return.
    bool Import(CEnvChunkBuilder& builder) {
        // The bytes are a local that outlives the Release below, so the pack file never refers to
        // freed memory, whether or not it copies them.
        const EnvTest::Bytes bytes = builder.Write();
        NPackFile::CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
        EXPECT_TRUE(pf);
        if (!pf)
            return false;
        const bool ok = EnvDataImport(m_context, pf);
        pf->Release();
        return ok;
    }

    // Members are constructed before SetUp and destroyed after TearDown, so the recorders are
    // there for the whole life of the context.
    EnvTest::CRecordingDevice m_device;
    EnvTest::CRecordingPostProc m_postProc;
    // Collects over the whole test, so a count covers every import made in it. Tests with a table
    // of cases that check messages use a log of their own inside the loop.
    TestSupport::CLogLines m_log;
    // Owned by the fixture. A test that deletes it must store a new one at once, since TearDown
    // deletes whatever is here.
    CEnvContext* m_context = nullptr;
};

// Checks each layout table twice: with the pointer size of the file against the fixed byte count,
// and with the pointer size in memory against sizeof of the C++ struct. A member added to the
// struct but not to its table, or the reverse, shows up here before it can shift the fields of
// imported data.
TEST(EnvLayouts, RecordsHaveTheFileSizesOfTheFormat) {
    using namespace NMap::Layout;
    struct Case {
        const PackTypeDef* layout;
        uint32_t bytes;
        uint32_t memory;
    } cases[] = {
        {PackMapEnvironmentV70, 12, sizeof(MapEnvChunkData)},
        {PackMapEnvDataLocalV70, 125, sizeof(MapEnvLocalData)},
        {PackMapEnvDataGlobalV70, 120, sizeof(MapEnvGlobalData)},
        {PackMapEnvDataLightingV70, 12, sizeof(MapEnvLightingData)},
        {PackMapEnvDataLightV70, 19, sizeof(MapEnvLightData)},
        {PackMapEnvDataLayerV70, 36, sizeof(MapEnvLayerData)},
        {PackMapEnvDataColoredLightRingsV41, 80, sizeof(MapEnvRingsData)},
        {PackMapEnvDataEffectV70, 56, sizeof(MapEnvEffectData)},
        {PackMapEnvDataHazeV70, 40, sizeof(MapEnvHazeData)},
        {PackMapEnvDataPFieldV70, 141, sizeof(MapEnvPFieldData)},
        {PackMapEnvDataSkyV70, 53, sizeof(MapEnvSkyData)},
        {PackMapEnvDataSkyCardV70, 128, sizeof(MapEnvSkyCardData)},
        {PackMapEnvDataSpawnModelDataV41, 82, sizeof(MapEnvSpawnModelData)},
        {PackMapEnvDataWaterV70, 144, sizeof(MapEnvWaterData)},
        {PackMapEnvDataWindV70, 7, sizeof(MapEnvWindData)},
        {PackMapEnvDataShapeV41, 37, sizeof(MapEnvShapeData)},
        {PackMapEnvDataSkyModeTexV70, 12, sizeof(MapEnvSkyModeTexData)},
    };
    for (const Case& c : cases) {
        // The entry after the last member closes the table. It carries the record's name, used in
        // the failure text, and in arrayCount the record's size in the file.
        const uint32_t members = PackDefMemberCount(c.layout);
        EXPECT_EQ(PackDefSize(c.layout, PACK_FILE_POINTER_BYTES), c.bytes) << c.layout[members].name;
        EXPECT_EQ(c.layout[members].arrayCount, c.bytes) << c.layout[members].name;
        EXPECT_EQ(PackDefSize(c.layout, PACK_MEM_POINTER_BYTES), c.memory) << c.layout[members].name;
    }
    EXPECT_EQ(MapFileGetLayout(MAP_CHUNK_ENV), PackMapEnvironmentV70);
    // The id is the text 'env' read as a little-endian number: 0x65 is e, 0x6E is n, 0x76 is v,
    // and the top byte is zero.
    EXPECT_EQ(MAP_CHUNK_ENV, 0x00766E65u);
    // The water parameters the map hands on are the record's first 112 bytes.
    MapEnvWater water;
    // Measures from flags to material, so a member put between them or a change in padding fails
    // here.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&water.material) - reinterpret_cast<uint8_t*>(&water.flags),
              static_cast<ptrdiff_t>(MAP_ENV_WATER_PARAM_SIZE));
}

// The wind bytes are fractions of 256: an azimuth of 64 is 64 * 360 / 256 = 90 degrees, and a
// noise of 128 is 0.5. Speed and gust share one scale of 2000 / 256, so 128 gives 1000 and 4 gives
// 31.25. Gust frequency uses 10 / 256 and gust speed 2 / 256, so 8 gives 0.3125 and 16 gives
// 0.125.
TEST_F(EnvImportTest, WindBytesAndLightDirectionsConvertToDegrees) {
    CEnvChunkBuilder b;
    // azimuth, elevation, noise, speed, gust, gust frequency, gust speed
    b.SetWind(b.Global(), {64, 32, 128, 128, 4, 8, 16});
    // Group 0 gets two lights and group 1 none. The first points along z and must come out at
    // elevation 90, the second along y and must come out at azimuth 90.
    b.SetLighting(b.Global(), {{{{0, 0, 255}, 2.0f, {0, 0, 1}}, {{10, 20, 30}, 1.0f, {0, 1, 0}}}, {}});
    ASSERT_TRUE(Import(b));
    MapEnvWind wind;
    m_context->Global()->GetWind(MAP_ENV_GROUP_NIGHT, &wind);
    EXPECT_FLOAT_NEAR(wind.azimuth, 90);
    EXPECT_FLOAT_NEAR(wind.elevation, 45);
    EXPECT_FLOAT_NEAR(wind.noise, 0.5f);
    EXPECT_FLOAT_NEAR(wind.speed, 1000);
    EXPECT_FLOAT_NEAR(wind.gust, 31.25f);
    EXPECT_FLOAT_NEAR(wind.gustFreq, 0.3125f);
    EXPECT_FLOAT_NEAR(wind.gustSpeed, 0.125f);
    MapEnvLighting day, night;
    m_context->Global()->GetLighting(MAP_ENV_GROUP_DAY, &day);
    EXPECT_FLOAT_NEAR(day.azimuths[0], 0);
    EXPECT_FLOAT_NEAR(day.elevations[0], 90);
    EXPECT_FLOAT_NEAR(day.colors[0][0], 1);  // stored blue, green, red
    EXPECT_FLOAT_NEAR(day.colors[0][2], 0);
    // The stored bytes are 10, 20, 30, so the red channel is the last of them.
    EXPECT_FLOAT_NEAR(day.colors[1][0], 30 / 255.0f);
    EXPECT_FLOAT_NEAR(day.azimuths[1], 90);
    EXPECT_EQ(day.present[1], 1);
    EXPECT_EQ(day.present[2], 0);
    EXPECT_FLOAT_NEAR(day.shadowInfluence, 0.25f);
    // A group without lights has every present flag 0.
    m_context->Global()->GetLighting(MAP_ENV_GROUP_NIGHT, &night);
    for (int32_t present : night.present)
        EXPECT_EQ(present, 0);
    // The sky textures: four modes, then the star file.
    EXPECT_EQ(m_context->GetSkyTextures()[0], FileTableIntern(u"Sky/ne.dds"));
    EXPECT_EQ(m_context->GetSkyTextures()[MAP_ENV_STAR_FILE], FileTableIntern(u"Sky/stars.pf"));
}

// The second argument of AddLocal is the record type. Type 3 makes a script and needs no shape,
// while types 0, 5 and 1 are made from shapes. Records that cannot become an environment are left
// out and the import still succeeds.
TEST_F(EnvImportTest, RecordTypesChooseTheKindAndShapesAreBuilt) {
    CEnvChunkBuilder b;
    b.AddLocal(0x10, 3);  // script without shape
    b.AddLocal(0x11, 0);  // shape kind without shape: skipped
    b.AddLocal(0x12, 5);
    b.AddShape(0, {0, 0, 0}, 0, 10, 20);
    b.AddShape(0, {30, 0, 0}, 0, 10, 20);
    b.AddLocal(0x13, 1);
    b.AddShape(2, {0, 0, 0}, 10, 0, 2, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    b.AddLocal(0x14, 4);  // a kind that cannot be made: left out
    b.AddShape(0, {0, 0, 0}, 0, 1, 2);
    b.AddLocal(0x15, 9);
    b.AddShape(0, {0, 0, 0}, 0, 1, 2);
    ASSERT_TRUE(Import(b));
    ASSERT_TRUE(m_context->FindEnvironment(0x10));
    EXPECT_EQ(m_context->FindEnvironment(0x10)->QueryType(), ENV_ZONE_SCRIPT);
    EXPECT_FALSE(m_context->FindEnvironment(0x11));
    EXPECT_FALSE(m_context->FindEnvironment(0x14));
    EXPECT_FALSE(m_context->FindEnvironment(0x15));
    // Counts only 0x14 and 0x15. The record at 0x11 is skipped without this message.
    EXPECT_EQ(m_log.Count("cannot be made", LOG_ERROR), 2u);
    CIEnvironment* pair = m_context->FindEnvironment(0x12);
    ASSERT_TRUE(pair && pair->GetShape(-1));
    // Two shapes on one record are joined into one compound shape.
    EXPECT_EQ(pair->GetShape(-1)->QueryType(), MAP_SHAPE_COMPOUND);
    // Between the two spheres the nearer one's weight counts.
    float w = 0;
    EXPECT_TRUE(pair->GetWeightAt({12, 0, 0}, &w));
    // The point is 12 from the first centre, with an inner radius of 10 and an outer of 20. The
    // falloff works on squared distances: (400 - 144) / (400 - 100) = 0.853. The second sphere is
    // 18 away and would give (400 - 324) / 300 = 0.253, so a sum or an average would fail here.
    EXPECT_NEAR(w, (400 - 144) / 300.0f, 1e-5f);
    CIEnvironment* poly = m_context->FindEnvironment(0x13);
    ASSERT_TRUE(poly);
    EXPECT_TRUE(poly->GetWeightAt({5, 5, 2}, &w));
    EXPECT_FLOAT_NEAR(w, 1);
    // The call still returns true where the weight is 0, so callers have to look at the weight as
    // well as the result.
    EXPECT_TRUE(poly->GetWeightAt({5, 5, 5}, &w));
    EXPECT_FLOAT_NEAR(w, 0);
}

// Each case damages one thing in an otherwise valid chunk and expects the import to fail with
// exactly one matching error line, so a failure for some other reason does not pass.
TEST_F(EnvImportTest, ShortGroupsFailTheImportWithALogLine) {
    struct Case {
        const char* name;
        void (*damage)(CEnvChunkBuilder&);
        const char* logged;
    } cases[] = {
        {"two wind groups", [](CEnvChunkBuilder& b) { b.SetWind(b.Global(), {1, 2, 3, 4, 5, 6, 7}, 2); },
         "wind has fewer than three"},
        {"two water groups", [](CEnvChunkBuilder& b) { b.SetWater(b.Global(), {}, 2); },
         "water has fewer than three"},
        {"sky box with three modes", [](CEnvChunkBuilder& b) { b.SetSkyModeCount(3); }, "four modes"},
        {"four lighting groups", [](CEnvChunkBuilder& b) { b.SetLighting(b.Global(), {{}, {}, {}, {}}); },
         "more than three lighting"},
        {"duplicate id",
         [](CEnvChunkBuilder& b) {
             b.AddLocal(7, 3);
             b.AddLocal(7, 3);
         },
         "used twice"},
        {"a local record without id", [](CEnvChunkBuilder& b) { b.AddLocal(0, 3); }, "id 0"},
    };
    for (const Case& c : cases) {
        TestSupport::CLogLines log;
        delete m_context;
        // Without a new context, ids read by an earlier case would still be there for the next one
        // to clash with.
        m_context = new CEnvContext(nullptr, 20000, true, 0);
        CEnvChunkBuilder b;
        c.damage(b);
        EXPECT_FALSE(Import(b)) << c.name;
        EXPECT_EQ(log.Count(c.logged, LOG_ERROR), 1u) << c.name;
    }
}

TEST_F(EnvImportTest, WaterConstantsMustPairUp) {
    CEnvChunkBuilder b;
    uint32_t tokens[2] = {1, 2};
    float values[1][4] = {{1, 2, 3, 4}};
    MapEnvWaterData water{};
    // Two tokens against one value: each token needs its own row of four floats, so unequal counts
    // fail the whole import.
    water.constantTokens = {2, tokens};
    water.constantValues = {1, values};
    b.SetWater(b.Global(), water);
    EXPECT_FALSE(Import(b));
    EXPECT_EQ(m_log.Count("constants do not pair up", LOG_ERROR), 1u);
}

TEST_F(EnvImportTest, WaterTakesItsMaterialAndColoursAsBytes) {
    CEnvChunkBuilder b;
    uint32_t tokens[1] = {0x1234};
    float values[1][4] = {{1, 2, 3, 4}};
    const wchar* textures[2] = {u"Water/a.dds", u"Water/b.dds"};
    MapEnvWaterData water{};
    water.waterFlags = 3;
    water.bump[0] = 77;
    water.surfaceDeepColor[0] = 9;
    water.materialFilename = u"Water/sea.mat";
    water.textureFilenames = {2, textures};
    water.constantTokens = {1, tokens};
    water.constantValues = {1, values};
    b.SetWater(b.Global(), water);
    ASSERT_TRUE(Import(b));
    MapEnvWater out;
    m_context->Global()->GetWater(MAP_ENV_GROUP_WATER, &out);
    // The stored flags are 3 and only the lowest bit comes back.
    EXPECT_EQ(out.flags, 1u);
    // The bump is stored as an integer and handed out as a float of the same value, without
    // scaling.
    EXPECT_FLOAT_NEAR(out.bumpAmount, 77);
    EXPECT_EQ(out.surfaceDeepColor[0], 9);
    EXPECT_EQ(out.material.GetMaterialFile(), FileTableIntern(u"Water/sea.mat"));
    EXPECT_EQ(out.material.GetTextureCount(), 2u);
    EXPECT_FLOAT_NEAR(out.material.GetValues()[0].v[3], 4);
}

// Too many lights are not a failure: of the eleven, indexes 0 to 7 are kept, one error line is
// logged and the import succeeds. Each light's intensity equals its index, so the value 7 in the
// last slot shows that the order was kept.
TEST_F(EnvImportTest, MoreThanEightLightsKeepTheFirstEight) {
    CEnvChunkBuilder b;
    std::vector<MapEnvLightData> lights;
    for (uint8_t i = 0; i < 11; ++i)
        lights.push_back({{i, i, i}, float(i), {1, 0, 0}});
    b.SetLighting(b.Global(), {lights});
    ASSERT_TRUE(Import(b));
    MapEnvLighting day;
    m_context->Global()->GetLighting(MAP_ENV_GROUP_DAY, &day);
    EXPECT_FLOAT_NEAR(day.intensities[7], 7);
    EXPECT_EQ(m_log.Count("first 8", LOG_ERROR), 1u);
}

// Entries the array lacks stay at 255, which is full strength because the byte is divided by 255
// when used. An entry of 40 is about 0.157.
TEST_F(EnvImportTest, AShortNightModArrayKeepsTheDefaults) {
    CEnvChunkBuilder b;
    b.SetHaze(b.Global(), {});
    b.SetLighting(b.Global(), {{}});
    b.SetNightMods(b.Global(), {40});
    ASSERT_TRUE(Import(b));
    EXPECT_EQ(m_context->Global()->GetNightMod(NIGHT_WATER_MOD_LIGHTING_DATA), 40);
    EXPECT_EQ(m_context->Global()->GetNightMod(NIGHT_WATER_MOD_HAZE_DATA), 255);
}

TEST_F(EnvImportTest, AMissingChunkOrAnOlderOneFails) {
    EXPECT_FALSE(EnvDataImport(m_context, nullptr));
    NPackFile::CPackFile* empty = PackFileCreate(PackChunkId("mapc"));
    EXPECT_FALSE(EnvDataImport(m_context, empty));
    empty->Release();
    // Covers both imports above: between the null pack file and the one without the chunk, this
    // line is logged once.
    EXPECT_EQ(m_log.Count("no environment chunk", LOG_ERROR), 1u);
    CEnvChunkBuilder noGlobal;
    noGlobal.DropGlobal();
    EXPECT_FALSE(Import(noGlobal));
    EXPECT_EQ(m_log.Count("no global environment", LOG_ERROR), 1u);
    CEnvChunkBuilder b;
    // Writes the chunk with version 68 in place of the current one, which must be refused even
    // though the content is otherwise the builder's usual one.
    const EnvTest::Bytes bytes = b.Write(68);
    NPackFile::CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
    ASSERT_TRUE(pf);
    EXPECT_FALSE(EnvDataImport(m_context, pf));
    pf->Release();
}

TEST_F(EnvImportTest, TheGlobalRecordHasEveryGroupAndItsSkyFilesInOrder) {
    CEnvChunkBuilder b;
    const char16_t* files[4][3] = {{u"a/ne", u"a/sw", u"a/t"},
                                   {u"b/ne", u"b/sw", u"b/t"},
                                   {u"c/ne", u"c/sw", u"c/t"},
                                   {u"d/ne", u"d/sw", u"d/t"}};
    MapEnvSkyModeTexData modes[4];
    for (uint32_t m = 0; m < 4; ++m)
        modes[m] = MapEnvSkyModeTexData{files[m][0], files[m][1], files[m][2]};
    b.GlobalRecord().skyModeTex = {4, modes};
    ASSERT_TRUE(Import(b));
    // Every group counts as present, also those the record lacks.
    EXPECT_EQ(m_context->Global()->GetFlags(), 0xFFFFFFFFu);
    const wchar* const* names = m_context->GetSkyTextures();
    for (uint32_t m = 0; m < 4; ++m)
        for (uint32_t k = 0; k < 3; ++k) {
            // The names lie flat, three for each mode: mode 2, texture 1 is at index 3 * 2 + 1 =
            // 7. Distinct names in all twelve places reveal any swap of modes or textures.
            ASSERT_TRUE(names[3 * m + k]);
            EXPECT_EQ(std::u16string(names[3 * m + k]), files[m][k]) << m << " " << k;
        }
    ASSERT_TRUE(names[MAP_ENV_STAR_FILE]);
    EXPECT_EQ(std::u16string(names[MAP_ENV_STAR_FILE]), u"Sky/stars.pf");
}

// A failed import is not rolled back. Records read before the failing one stay in the context, so
// a caller that gets false still holds a partly filled context.
TEST_F(EnvImportTest, AFailedRecordStopsTheImport) {
    struct Case {
        const char* name;
        bool globalFails;
    } cases[] = {{"a local record fails", false}, {"the global record fails", true}};
    for (const Case& c : cases) {
        delete m_context;
        m_context = new CEnvContext(nullptr, 20000, true, 0);
        CEnvChunkBuilder b;
        b.AddLocal(0x20, 3);
        // Only the chosen branch runs, so 0x21 exists only in the case where a local record fails.
        // The two wind groups set below are one short of the three needed.
        NMap::MapEnvBaseData& failing = c.globalFails ? b.Global() : b.AddLocal(0x21, 3);
        b.SetWind(failing, {1, 2, 3, 4, 5, 6, 7}, 2);
        b.AddLocal(0x22, 3);
        EXPECT_FALSE(Import(b)) << c.name;
        // A failed global record reads no local one; a failed local one
        // ends the reading there.
        EXPECT_EQ(m_context->FindEnvironment(0x20) != nullptr, !c.globalFails) << c.name;
        EXPECT_FALSE(m_context->FindEnvironment(0x22)) << c.name;
    }
}

// Binding waits until all records are read, so a record may name a target that comes later in the
// chunk. A target that is not there is reported and reset to 0, and the import still succeeds.
TEST_F(EnvImportTest, BindTargetsResolveAfterTheLastRecord) {
    CEnvChunkBuilder b;
    b.AddLocal(0x50, 3);
    b.AddLocal(0x51, 3).bindTarget = 0x52;  // named before it is read
    b.AddLocal(0x52, 3);
    b.AddLocal(0x53, 3).bindTarget = 0x99;  // none such
    ASSERT_TRUE(Import(b));
    // The cast relies on record type 3 making a CEnvScript.
    auto* target = static_cast<CEnvScript*>(m_context->FindEnvironment(0x52));
    ASSERT_TRUE(target);
    ASSERT_EQ(target->BoundEnvironments().Count(), 1u);
    EXPECT_EQ(target->BoundEnvironments()[0], 0x51u);
    EXPECT_EQ(m_context->FindEnvironment(0x53)->GetBindTarget(), 0u);
    EXPECT_EQ(m_log.Count("does not exist", LOG_ERROR), 1u);
}

// The chunk has 0x54 first, but 0x55 is bound to it and so must come ahead of it in the list.
TEST_F(EnvImportTest, TwoScriptsAreSortedBoundOneFirst) {
    CEnvChunkBuilder b;
    b.AddLocal(0x54, 3);
    b.AddLocal(0x55, 3).bindTarget = 0x54;
    ASSERT_TRUE(Import(b));
    ASSERT_EQ(m_context->Scripts().Count(), 2u);
    EXPECT_EQ(m_context->Scripts()[0]->GetId(), 0x55u);
    EXPECT_EQ(m_context->Scripts()[1]->GetId(), 0x54u);
}

// The local record has wind but no haze. Has answers for the record's own data only, while
// EvaluateHaze falls back to the global environment passed in. The stored red byte of 255, third
// in the record, must therefore come out as 1 in the first channel.
TEST_F(EnvImportTest, LocalRecordsInheritTheGlobalOnesTheyLack) {
    CEnvChunkBuilder b;
    MapEnvHazeData haze{};
    haze.nearColor[2] = 255;
    b.SetHaze(b.Global(), haze);
    NMap::MapEnvBaseData& local = b.AddLocal(0x20, 0);
    b.AddShape(0, {0, 0, 0}, 0, 1, 2);
    b.SetWind(local, {10, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(Import(b));
    CIEnvironment* env = m_context->FindEnvironment(0x20);
    ASSERT_TRUE(env);
    EXPECT_TRUE(env->Has(MAP_ENV_DATA_WIND));
    EXPECT_FALSE(env->Has(MAP_ENV_DATA_HAZE));
    MapEnvHaze out;
    env->EvaluateHaze(*m_context->Global(), false, 1, &out);
    EXPECT_FLOAT_NEAR(out.nearColor[0], 1);
}

// A field with none of the bits 0x20, 0x40 and 0x80 gets one by its type: 0x40 for types 0 and 1,
// 0x20 for types 2 and 3. So 0x02 becomes 0x42 or 0x22, while 0x82 already has such a bit and
// stays as it is.
TEST_F(EnvImportTest, ParticleFieldsGetADrawBitByTypeAndALoneHiddenFieldIsDropped) {
    struct Case {
        uint8_t type;
        uint16_t flags;
        uint16_t expected;
    } cases[] = {
        {0, 0x02, 0x42}, {1, 0x02, 0x42}, {2, 0x02, 0x22}, {3, 0x02, 0x22},
        {0, 0x03, 0x43}, {2, 0x82, 0x82}, {0, 0x22, 0x22}, {3, 0x44, 0x44},
    };
    for (const Case& c : cases) {
        delete m_context;
        m_context = new CEnvContext(nullptr, 20000, true, 0);
        CEnvChunkBuilder b;
        MapEnvPFieldData field{};
        field.type = c.type;
        field.flags = c.flags;
        // A second field keeps the list from being a single one, so that the rule for lone fields
        // cannot interfere with these cases.
        MapEnvPFieldData other{};
        other.flags = 0x2;
        b.SetParticleFields(b.Global(), {field, other});
        ASSERT_TRUE(Import(b));
        const TFArray<MapEnvParticleField>& fields = m_context->Global()->GetParticleFields();
        ASSERT_EQ(fields.Count(), 2u) << int(c.type) << " " << c.flags;
        EXPECT_EQ(fields[0].flags, c.expected) << int(c.type) << " " << c.flags;
    }
    // Only a single field without any of bits 1 to 3 is dropped.
    struct Lone {
        std::vector<uint16_t> flags;
        uint32_t kept;
    } lones[] = {{{0x01}, 0}, {{0x10}, 0}, {{0x02}, 1}, {{0x08}, 1}, {{0x01, 0x01}, 2}};
    for (const Lone& c : lones) {
        delete m_context;
        m_context = new CEnvContext(nullptr, 20000, true, 0);
        CEnvChunkBuilder b;
        std::vector<MapEnvPFieldData> fields;
        for (uint16_t flags : c.flags) {
            MapEnvPFieldData field{};
            field.flags = flags;
            fields.push_back(field);
        }
        b.SetParticleFields(b.Global(), fields);
        ASSERT_TRUE(Import(b));
        EXPECT_EQ(m_context->Global()->GetParticleFields().Count(), c.kept) << c.flags.size() << " " << c.flags[0];
    }
}

// Group 0 is day and group 1 is night, and only entry 0 of each is used. The other entries hold
// different values, so reading the wrong one is noticed. Both counts are strict: anything but two
// groups of four fails the import.
TEST_F(EnvImportTest, CharacterLightingTakesTheFirstEntryOfTwoGroupsOfFour) {
    const MapEnvLightingCharData first{2, 0.5f, 3, 4, 5, 0x3};
    const MapEnvLightingCharData rest{9, 9, 9, 9, 9, 0};
    CEnvChunkBuilder b;
    b.SetLightingChar(b.Global(), {{first, rest, rest, rest}, {rest, first, first, first}});
    ASSERT_TRUE(Import(b));
    const MapEnvLightingChar& day = m_context->Global()->GetLightingChar(0);
    EXPECT_EQ(day.enabled, 1u);
    EXPECT_FLOAT_NEAR(day.sunScale, 2);
    EXPECT_FLOAT_NEAR(day.saturation, 0.5f);
    EXPECT_FLOAT_NEAR(day.ambFill, 5);
    const MapEnvLightingChar& night = m_context->Global()->GetLightingChar(1);
    EXPECT_EQ(night.enabled, 0u);
    EXPECT_FLOAT_NEAR(night.sunScale, 9);

    const std::vector<MapEnvLightingCharData> four{first, first, first, first};
    struct Case {
        const char* name;
        std::vector<std::vector<MapEnvLightingCharData>> groups;
        const char* logged;
    } cases[] = {
        {"one group", {four}, "not two groups"},
        {"three groups", {four, four, four}, "not two groups"},
        {"three entries", {four, {first, first, first}}, "not four entries"},
        {"five entries", {{first, first, first, first, first}, four}, "not four entries"},
    };
    for (const Case& c : cases) {
        TestSupport::CLogLines log;
        delete m_context;
        m_context = new CEnvContext(nullptr, 20000, true, 0);
        CEnvChunkBuilder bad;
        bad.SetLightingChar(bad.Global(), c.groups);
        EXPECT_FALSE(Import(bad)) << c.name;
        EXPECT_EQ(log.Count(c.logged, LOG_ERROR), 1u) << c.name;
    }
}

TEST_F(EnvImportTest, StripDropsTheNamesAndKeepsTheRest) {
    CEnvChunkBuilder b;
    b.Global().name = u"Global";
    b.AddLocal(0x30, 3).name = u"Local";
    b.SetWind(b.Global(), {64, 0, 0, 0, 0, 0, 0});
    const EnvTest::Bytes bytes = b.Write();
    NPackFile::CPackFile* source = PackFileFromMemory(0, static_cast<uint32_t>(bytes.size()), bytes.data());
    NPackFile::CPackFile* target = PackFileCreate(PackChunkId("mapc"));
    // The result is 1 for a copied chunk, against 0 below for a source that has none.
    ASSERT_EQ(EnvDataStrip(source, target), 1u);
    auto* chunk = static_cast<MapEnvChunkData*>(target->LockChunk(MAP_CHUNK_ENV, 70, nullptr));
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->dataGlobal->base.name, nullptr);
    EXPECT_EQ(chunk->dataLocalArray.data[0].base.name, nullptr);
    // Data other than the names must survive the copy unchanged, here as the raw byte 64 and not
    // as degrees.
    EXPECT_EQ(chunk->dataGlobal->base.wind.data[1]->azimuth, 64);
    target->UnlockChunk(MAP_CHUNK_ENV);
    NPackFile::CPackFile* empty = PackFileCreate(PackChunkId("mapc"));
    EXPECT_EQ(EnvDataStrip(empty, target), 0u);
    empty->Release();
    source->Release();
    target->Release();
}

}  // namespace
