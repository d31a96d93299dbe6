#include "Services/WorldState/WorldState.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Window/Clipboard.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class WorldStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        MemZero(WorldStateGet(), sizeof(WorldStateRecord));
    }
    void TearDown() override {
        MemZero(WorldStateGet(), sizeof(WorldStateRecord));
    }
    static std::u16string Write(uint32_t mask) {
        // Written over what the array held before.
        TFArray<wchar> text;
        text.AddArray(u"old text", 8);
        WorldStateWrite(mask, &text);
        const std::u16string written(text.Ptr());
        EXPECT_EQ(text.Count(), written.size() + 1);
        EXPECT_EQ(text.Ptr()[text.Count() - 1], 0);
        return written;
    }
};

}  // namespace

TEST_F(WorldStateTest, OnlyValidFieldsAreWrittenInOrder) {
    EXPECT_EQ(Write(WORLDSTATE_ALL), u"<WorldState/>\n");
    WorldStateSetCameraPos(1, 2.5f, -3);
    EXPECT_EQ(Write(WORLDSTATE_ALL), u"<WorldState CameraPos=\"1, 2.5, -3\"/>\n");
    EXPECT_EQ(Write(0), u"<WorldState/>\n");

    WorldStateSetPlayerVelocity(0.125f, 0, 1e-7f);
    WorldStateSetMapName(u"Lion's \u00C9rch <1>");
    WorldStateSetFloor(-2);
    WorldStateSetMapId(0xFFFFFFFFu);
    WorldStateSetFps(60);
    WorldStateSetCameraFwd(0, 1, 0);
    EXPECT_EQ(Write(WORLDSTATE_ALL),
              u"<WorldState CameraPos=\"1, 2.5, -3\" CameraFwd=\"0, 1, 0\" Fps=\"60\" MapFloor=\"-2\" "
              u"MapId=\"4294967295\" MapName=\"Lion&apos;s \u00C9rch &lt;1&gt;\" "
              u"PlayerVelocity=\"0.125, 0, 1e-07\"/>\n");
    EXPECT_EQ(Write(WORLDSTATE_FPS | WORLDSTATE_MAP_ID | WORLDSTATE_MAP_SECTOR),
              u"<WorldState Fps=\"60\" MapId=\"4294967295\"/>\n");
}

TEST_F(WorldStateTest, TextSettersCutAndClear) {
    WorldStateSetMapNamespace(u"ns");
    WorldStateSetMapType(u"pvp");
    WorldStateSetMapType(u"");
    const WorldStateRecord* state = WorldStateGet();
    EXPECT_EQ(state->mask, uint32_t(WORLDSTATE_MAP_NAMESPACE));
    EXPECT_EQ(state->mapType[0], 0);
    EXPECT_EQ(std::u16string(state->mapNamespace), u"ns");
    WorldStateSetMapNamespace(nullptr);
    EXPECT_EQ(state->mask, 0u);

    const std::u16string longText(300, u'x');
    WorldStateSetMapSector(longText.c_str());
    EXPECT_EQ(std::u16string(state->mapSector), longText.substr(0, 127));
}

TEST_F(WorldStateTest, ParsedElementFillsTheRecord) {
    WorldStateRecord data;
    ASSERT_TRUE(WorldStateParse(&data, u"<WorldState MapId=\"0x10\" MapFloor=\"-0x2\" CameraFwd=\"1,2 3\" "
                                       u"PlayerPos=\" 4.5 ,\t-6 \" Map=\"maps/\u00E9.map\" MapType=\"&lt;t&gt;\" "
                                       u"BufferUsed=\"77\" Fps=\"9\"/>"));
    EXPECT_EQ(data.mapId, 16u);
    EXPECT_EQ(data.mapFloor, -2);
    EXPECT_FLOAT_NEAR(data.cameraFwd[0], 1.0f);
    EXPECT_FLOAT_NEAR(data.cameraFwd[1], 2.0f);
    EXPECT_FLOAT_NEAR(data.cameraFwd[2], 3.0f);
    // A vector short of numbers keeps zeros for the rest.
    EXPECT_FLOAT_NEAR(data.playerPos[0], 4.5f);
    EXPECT_FLOAT_NEAR(data.playerPos[1], -6.0f);
    EXPECT_FLOAT_NEAR(data.playerPos[2], 0.0f);
    EXPECT_EQ(std::u16string(data.map), u"maps/\u00E9.map");
    EXPECT_EQ(std::u16string(data.mapType), u"<t>");
    // Counters are never read back.
    EXPECT_EQ(data.bufferUsed, 0u);
    EXPECT_EQ(data.fps, 0u);
    EXPECT_EQ(data.mask, uint32_t(WORLDSTATE_MAP_ID | WORLDSTATE_MAP_FLOOR | WORLDSTATE_CAMERA_FWD |
                                  WORLDSTATE_PLAYER_POS | WORLDSTATE_MAP | WORLDSTATE_MAP_TYPE));

    // A fourth number of a vector is not read into the next field; an id
    // above the signed range reads whole.
    ASSERT_TRUE(WorldStateParse(&data, u"<WorldState CameraPos=\"1, 2, 3, 9\" MapId=\"4294967295\"/>"));
    EXPECT_FLOAT_NEAR(data.cameraPos[2], 3.0f);
    EXPECT_FLOAT_NEAR(data.cameraFwd[0], 0.0f);
    EXPECT_EQ(data.mapId, 4294967295u);

    // Long texts are cut to their fields.
    const std::u16string longName(400, u'n');
    const std::u16string element = u"<WorldState Map=\"" + longName + u"\" MapName=\"" + longName + u"\"/>";
    ASSERT_TRUE(WorldStateParse(&data, element.c_str()));
    EXPECT_EQ(std::u16string(data.map), longName.substr(0, 259));
    EXPECT_EQ(std::u16string(data.mapName), longName.substr(0, 127));
}

// Every counter is written but none is read back.
TEST_F(WorldStateTest, CountersAreNeverReadBack) {
    const char16_t* const counters[] = {
        u"BufferCapacity", u"BufferUsed", u"DrawCalls", u"Fps", u"EffectLights", u"ImageMemory",
        u"Lights", u"Materials", u"OcclusionQueriesOccluded", u"OcclusionQueriesStalled",
        u"OcclusionQueriesUnoccluded", u"Particles", u"Submodels", u"TextureLoadsPending",
        u"TextureMemory", u"Triangles", u"VerticesSoftwareTransformed", u"VideoMemoryTotal",
    };
    std::u16string element = u"<WorldState";
    for (const char16_t* name : counters)
        element += u" " + std::u16string(name) + u"=\"7\"";
    element += u" MapId=\"3\"/>";
    WorldStateRecord data;
    ASSERT_TRUE(WorldStateParse(&data, element.c_str()));
    EXPECT_EQ(data.mask, uint32_t(WORLDSTATE_MAP_ID));
    EXPECT_EQ(data.mapId, 3u);
    WorldStateRecord zero;
    MemZero(&zero, sizeof(zero));
    zero.mask = data.mask;
    zero.mapId = data.mapId;
    EXPECT_EQ(memcmp(&data, &zero, sizeof(zero)), 0);
}

TEST_F(WorldStateTest, BadTextLeavesTheRecordZeroed) {
    const char16_t* const cases[] = {
        u"", u"not xml", u"<WorldState MapId=\"1\"", u"<WorldState MapId=1/>", u"<a><b></a>", u"bxm2\x01\x02",
    };
    for (const char16_t* text : cases) {
        WorldStateRecord data;
        MemSet(&data, 0xAB, sizeof(data));
        EXPECT_FALSE(WorldStateParse(&data, text));
        EXPECT_EQ(data.mask, 0u);
        EXPECT_EQ(data.mapId, 0u);
    }
    // No text at all (an empty clipboard) is no snapshot either.
    WorldStateRecord none;
    MemSet(&none, 0xAB, sizeof(none));
    EXPECT_FALSE(WorldStateParse(&none, nullptr));
    EXPECT_EQ(none.mask, 0u);
    // Values that are not numbers read as 0, and the field counts as present.
    WorldStateRecord data;
    ASSERT_TRUE(WorldStateParse(&data, u"<X MapId=\"zz\" CameraPos=\"a, b, c\" Unknown=\"1\"/>"));
    EXPECT_EQ(data.mapId, 0u);
    EXPECT_FLOAT_NEAR(data.cameraPos[0], 0.0f);
    EXPECT_EQ(data.mask, uint32_t(WORLDSTATE_MAP_ID | WORLDSTATE_CAMERA_POS));
}

TEST_F(WorldStateTest, CopyAndPasteGoThroughTheClipboard) {
    WorldStateSetCameraPos(1, 2.5f, -3);
    WorldStateSetMapId(0x10);
    WorldStateSetMapNamespace(u"ns");
    ASSERT_TRUE(WorldStateCopy(WORLDSTATE_ALL));
    TFArray<wchar> text;
    ClipboardGetText(STR_NO_LIMIT, &text);
    EXPECT_EQ(std::u16string(text.Ptr()), u"<WorldState CameraPos=\"1, 2.5, -3\" MapId=\"16\" MapNamespace=\"ns\"/>\n");

    WorldStateRecord data;
    ASSERT_TRUE(WorldStatePaste(&data));
    EXPECT_EQ(data.mask, uint32_t(WORLDSTATE_CAMERA_POS | WORLDSTATE_MAP_ID | WORLDSTATE_MAP_NAMESPACE));
    EXPECT_FLOAT_NEAR(data.cameraPos[1], 2.5f);
    EXPECT_EQ(data.mapId, 16u);
    EXPECT_EQ(std::u16string(data.mapNamespace), u"ns");

    // Only 2047 characters are read: a longer element is cut and fails.
    const std::u16string longText = u"<WorldState MapId=\"1\" Map=\"" + std::u16string(3000, u'm') + u"\"/>";
    ASSERT_TRUE(ClipboardSetText(longText.c_str()));
    EXPECT_FALSE(WorldStatePaste(&data));
    EXPECT_EQ(data.mask, 0u);
    ASSERT_TRUE(ClipboardSetText(u"garbage"));
    EXPECT_FALSE(WorldStatePaste(&data));
    EXPECT_DEATH(WorldStatePaste(nullptr), "data");
}
