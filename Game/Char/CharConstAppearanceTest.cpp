// The composite appearance the character constants make of a compact
// appearance, over test-written composite data and content.

#include "Game/Char/CharConst.h"

#include "Game/Composite/CpsComposite.h"
#include "Game/Composite/Data/CpsDataTestSupport.h"
#include "Game/Item/ItemTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include "Game/Content/ContentMaterialTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Content;

namespace {

// Stored parts carry a pointer to a named record like these two; the name is the one field filled
// in, the rest stay zero or null.
constexpr TypeRecord MATERIAL_RECORD = {0, u"Material", 0, 0, nullptr, 0, nullptr};
constexpr TypeRecord SLIDER_RECORD = {0, u"CharCreateConfigControlSlider", 0, 0, nullptr, 0, nullptr};
constexpr uint32_t RACE = 2;
constexpr uint32_t SEX = 1;
constexpr uint32_t MATERIAL_DEFAULT = 0;
constexpr uint32_t MATERIAL_CLOTH = 1;

// Palettes of colours whose default material has the brightness given
// (and a cloth record that must not be taken).
class CPalettes {
public:
    // Builds one palette in place and publishes it under its name. The definitions point at each
    // other by raw address, so nothing built here may move later: the deque keeps existing
    // palettes in place as more are added, and each colour has its own heap block while the
    // colours vector grows.
    void Add(const wchar* name, std::vector<float> brightness) {
        Palette& palette = m_palettes.emplace_back();
        for (float value : brightness) {
            auto& color = palette.colors.emplace_back(std::make_unique<Color>());
            // The decoy comes first in the list with brightness 9, so a lookup that takes the
            // first material instead of the matching one shows up in the brightness checks.
            color->materials[0] = ContentTest::StoredMaterial(MATERIAL_CLOTH, 9.0f, 1.0f, 0.0f, 1.0f, 1.0f);
            // Brightness, contrast, hue, saturation, lightness.
            color->materials[1] = ContentTest::StoredMaterial(MATERIAL_DEFAULT, value, 0.5f, 0.25f, 0.125f, 0.75f);
            color->materials[0].m_record = color->materials[1].m_record = &MATERIAL_RECORD;
            color->pointers[0] = &color->materials[0];
            color->pointers[1] = &color->materials[1];
            color->def.m_header.m_contentType = CColorDef::TYPE;
            color->def.m_Material = {color->pointers, 2};
            color->entry.m_Name.ptr = &color->def.m_header;
            palette.entries.push_back(&color->entry);
        }
        palette.def.m_header.m_contentType = CColorPaletteDef::TYPE;
        // Taken after the loop because push_back may move the entries array; a data pointer read
        // earlier could be stale.
        palette.def.m_Color = {palette.entries.data(), static_cast<uint32_t>(palette.entries.size())};
        content.AddNamed(CColorPaletteDef::TYPE, name, &palette.def.m_header);
    }

    ItemTest::CContent content;

private:
    struct Color {
        MaterialRecord materials[2];
        const MaterialRecord* pointers[2];
        CColorDef def{};
        CColorPaletteEntry entry{};
    };
    struct Palette {
        std::vector<std::unique_ptr<Color>> colors;
        std::vector<const CColorPaletteEntry*> entries;
        CColorPaletteDef def{};
    };
    std::deque<Palette> m_palettes;
};

// Loads one race, that of race 2 and sex 1, whose palettes are named in the composite table and
// supplied through the content. The character configuration is left out until a test calls
// AddConfig, so both the full and the missing case can be tried.
class CharConstCompositeAppearance : public ::testing::Test {
protected:
    CharConstCompositeAppearance() {
        CpsTest::Table table;
        CpsTest::Race race;
        // The loaded race is found by this token, so it has to be made from the same race and sex
        // that the tests write to bytes 27 and 29.
        race.token = ConstCharGetSpeciesToken(RACE, SEX);
        race.skeleton = u"Skel\\Human.skel";
        race.hairPalette = u"Test.Hair";
        race.skinPalette = u"Test.Skin";
        race.patternPalette = u"Test.Pattern";
        race.faces = {TokenFromString(u"FaceA")};
        race.hair = {TokenFromString(u"HairA")};
        table.races = {race};
        EXPECT_TRUE(CpsTest::Load(table.Write()));
        // The position picks the brightness: hair 0 is 0.1 and hair 1 is 0.2, skin 0 is 0.3 and
        // skin 1 is 0.4. The pattern palette has one colour, so position 1 is already past its
        // end.
        palettes.Add(u"Test.Hair", {0.1f, 0.2f});
        palettes.Add(u"Test.Skin", {0.3f, 0.4f});
        palettes.Add(u"Test.Pattern", {0.5f});
    }
    // The loaded table is state outside the fixture, so it is dropped here. The destructor body
    // runs before the members go, while the palettes still exist.
    ~CharConstCompositeAppearance() override { CompositeDataUnload(); }

    // A configuration with two body variations and sliders over positions
    // 3 (bone scale 0x50), 18 (bone scale 0x30) and 7 (morph 0x77).
    void AddConfig() {
        // The last number is the skin byte. 4 and 19 differ in their low four bits, 4 against 3,
        // so the chosen body shows in the skin variant.
        bodies[0] = {nullptr, {u"Slim", 0}, 0, 4};
        bodies[1] = {nullptr, {u"Broad", 0}, 1, 19};
        bodyPointers[0] = &bodies[0];
        bodyPointers[1] = &bodies[1];
        const uint32_t adjustments[3] = {2, 8, 9};
        const uint64_t boneScales[3] = {0x50, 0x30, 0};
        for (uint32_t i = 0; i < 3; ++i) {
            sliders[i].m_record = &SLIDER_RECORD;
            // Four steps over 1.0 to 3.0 make a byte v worth 1 + 2 * v / 4: 0 gives 1.0, 2 gives
            // 2.0 and 4 gives 3.0.
            sliders[i].m_Increments = 4;
            sliders[i].m_Range[0] = 1.0f;
            sliders[i].m_Range[1] = 3.0f;
            sliders[i].m_TokenBoneScale = boneScales[i];
            // A slider gets one kind of key here: the third has no bone scale, so it is keyed by
            // morph 0x77 and lands in the other output list.
            sliders[i].m_TokenMorph = boneScales[i] ? 0 : 0x77;
            options[i].m_Type = 2;
            options[i].m_AdjustmentType = adjustments[i];
            options[i].m_TypePart = &sliders[i];
            optionPointers[i] = &options[i];
        }
        group.m_Option = {optionPointers, 3};
        groupPointer = &group;
        config.m_header.m_contentType = CCharCreateConfigDef::TYPE;
        config.m_BodyVariation = {bodyPointers, 2};
        config.m_MainGroup = {&groupPointer, 1};
        // Registered under the name the expansion asks for, so this has to run before
        // ConstCharExpandAppearance. The definition points into the fixture's arrays, which are
        // members so that they outlast this call.
        palettes.content.AddNamed(CCharCreateConfigDef::TYPE, ConstCharCreateConfigName(RACE, SEX), &config.m_header);
    }

    CPalettes palettes;
    CCharCreateConfigBodyVariation bodies[2]{};
    const CCharCreateConfigBodyVariation* bodyPointers[2]{};
    CCharCreateConfigControlSlider sliders[3]{};
    CCharCreateConfigOption options[3]{};
    const CCharCreateConfigOption* optionPointers[3]{};
    CCharCreateConfigOptionGroup group{};
    const CCharCreateConfigOptionGroup* groupPointer = nullptr;
    CCharCreateConfigDef config{};
};

TEST_F(CharConstCompositeAppearance, ChoicesColoursBodyAndSlidersComeFromTheirBytes) {
    AddConfig();
    uint8_t compact[CHAR_APPEARANCE_BYTES] = {};
    // Byte 32 holds 9, past the one-colour pattern palette, and bytes 3, 7 and 18 feed the three
    // sliders. Positions not listed stay 0.
    const std::pair<uint32_t, uint8_t> bytes[] = {
        {0, 2},  {1, 1},  {2, 1},  {3, 2},  {4, 3},  {5, 0},  {7, 0},    {12, 5},  {13, 2},
        {14, 1}, {15, 0}, {16, 4}, {17, 1}, {18, 4}, {27, RACE}, {28, 0}, {29, SEX}, {30, 1},
        {31, 2}, {32, 9},
    };
    for (const auto& [position, value] : bytes)
        compact[position] = value;
    Composite::CompositeAppearanceData out;
    ConstCharExpandAppearance(compact, &out);

    EXPECT_EQ(ConstCharGetSpeciesToken(RACE, SEX), out.raceToken);
    // Some values occur at a single position: ears index 3 can come from byte 4 alone and face
    // index 5 from byte 12 alone, so a shifted offset fails here.
    EXPECT_EQ((std::vector<uint32_t>{2, 1, 3, 0, 5, 2, 4, 1, 2}),
              (std::vector<uint32_t>{out.beardIndex, out.beardVariant, out.earsIndex, out.earsVariant, out.faceIndex,
                                     out.faceVariant, out.hairIndex, out.hairVariant, out.skinPatternIndex}));
    EXPECT_FLOAT_NEAR(0.9f, out.characterScale);
    // Colours are palette positions, in their default material.
    EXPECT_FLOAT_NEAR(0.2f, out.hairColor.brightness);
    EXPECT_FLOAT_NEAR(0.5f, out.hairColor.contrast);
    EXPECT_FLOAT_NEAR(0.25f, out.hairColor.hue);
    EXPECT_FLOAT_NEAR(0.125f, out.hairColor.saturation);
    EXPECT_FLOAT_NEAR(0.75f, out.hairColor.lightness);
    EXPECT_FLOAT_NEAR(0.1f, out.hairColor2.brightness);
    EXPECT_FLOAT_NEAR(0.4f, out.skinColor.brightness);
    // Past the pattern palette: the neutral colour.
    EXPECT_FLOAT_NEAR(COMPOSITE_COLOR_NEUTRAL.brightness, out.skinPatternColor.brightness);
    EXPECT_FLOAT_NEAR(COMPOSITE_COLOR_NEUTRAL.contrast, out.skinPatternColor.contrast);
    // Body variation 1: its bone-scale set and its skin variant (19 & 15).
    ASSERT_NE(nullptr, out.bodyTypeName);
    EXPECT_EQ(std::u16string(u"Broad"), std::u16string(out.bodyTypeName));
    EXPECT_EQ(3u, out.skinVariant);
    // Bone scales sorted by token; the morph apart.
    ASSERT_EQ(2u, out.sliders.Count());
    // The configuration lists 0x50 before 0x30, so this order comes from sorting and not from the
    // order of the options. Byte 18 is 4, the top step, hence 3.0; byte 3 is 2, half way, hence
    // 2.0.
    EXPECT_EQ(0x30u, out.sliders[0].token);
    EXPECT_FLOAT_NEAR(3.0f, out.sliders[0].value);
    EXPECT_EQ(0x50u, out.sliders[1].token);
    EXPECT_FLOAT_NEAR(2.0f, out.sliders[1].value);
    ASSERT_EQ(1u, out.morphWeights.Count());
    EXPECT_EQ(0x77u, out.morphWeights[0].morph);
    // Byte 7 is 0, which means the bottom of the range, 1.0, and not a weight of zero.
    EXPECT_FLOAT_NEAR(1.0f, out.morphWeights[0].weight);
}

TEST_F(CharConstCompositeAppearance, WithoutAPlayerSpeciesOnlyTheChoicesAreKept) {
    uint8_t compact[CHAR_APPEARANCE_BYTES] = {};
    compact[12] = 5;
    compact[14] = 1;
    compact[27] = RACE;
    compact[29] = 2;  // no sex of a player species
    TestSupport::CLogLines log;
    Composite::CompositeAppearanceData out;
    // A leftover slider from an earlier use; the count of 0 below shows that the expansion clears
    // the list even when no species is found.
    out.sliders.Add({1, 1.0f});
    ConstCharExpandAppearance(compact, &out);
    EXPECT_EQ(0u, out.raceToken);
    EXPECT_EQ(5u, out.faceIndex);
    EXPECT_FLOAT_NEAR(COMPOSITE_COLOR_NEUTRAL.brightness, out.hairColor.brightness);
    EXPECT_EQ(nullptr, out.bodyTypeName);
    EXPECT_EQ(0u, out.sliders.Count());
    EXPECT_EQ(0u, log.Count(LOG_ERROR));

    // A player species without its configuration keeps the defaults of the
    // body and sliders (the missing configuration is logged).
    compact[29] = SEX;
    ConstCharExpandAppearance(compact, &out);
    EXPECT_EQ(ConstCharGetSpeciesToken(RACE, SEX), out.raceToken);
    // The hair palette is named by the composite race, so the colour resolves even without a
    // configuration: position 1 is 0.2.
    EXPECT_FLOAT_NEAR(0.2f, out.hairColor.brightness);
    EXPECT_EQ(nullptr, out.bodyTypeName);
    EXPECT_EQ(0u, out.sliders.Count());
    EXPECT_TRUE(log.Has("missing from the content", LOG_ERROR));
    EXPECT_TRUE(log.Has("(configDef)", LOG_ERROR));
}

// The Vidirar keys take their own dye set, the other player species keys
// the starter set; the index wraps; anything else, or a missing set, gives
// a zero colour.
TEST_F(CharConstCompositeAppearance, StarterDyesComeFromTheSetOfTheSpeciesKey) {
    // Starts from the neutral colour, so the zero contrast afterwards proves that the function
    // writes its output even when it returns false.
    CompositeColor color = COMPOSITE_COLOR_NEUTRAL;
    EXPECT_FALSE(ConstCharGetStarterDyes("humanmale", 0, &color));
    EXPECT_FLOAT_NEAR(0.0f, color.contrast);

    // Two colours here and one in the next set, so the wrap depends on the set: index 3 of two is
    // colour 1 (0.7), index 5 of one is colour 0 (0.8).
    palettes.Add(u"Vlm.Common.Color.Dye Set Starter", {0.6f, 0.7f});
    palettes.Add(u"Vlm.Common.Color.Dye Set Vidirar HairMask2", {0.8f});
    struct Case {
        const char* key;
        uint32_t index;
        float brightness;  // 0: nothing found
    };
    // The key vidirarfemal is known in its cut spelling; the full vidirarfemale matches nothing
    // and gets a zero colour, like the empty, unknown and null keys.
    const Case cases[] = {
        {"humanfemale", 1, 0.7f}, {"zorodmale", 3, 0.7f},   {"zozefemale", 2, 0.6f}, {"vidirarmale", 5, 0.8f},
        {"vidirarfemal", 0, 0.8f}, {"vidirarfemale", 0, 0.0f}, {"", 0, 0.0f},           {"wolf", 0, 0.0f},
        {nullptr, 0, 0.0f},
    };
    for (const Case& c : cases) {
        color = COMPOSITE_COLOR_NEUTRAL;
        const bool found = c.brightness > 0.0f;
        EXPECT_EQ(found, ConstCharGetStarterDyes(c.key, c.index, &color)) << (c.key ? c.key : "null");
        EXPECT_FLOAT_NEAR(c.brightness, color.brightness) << (c.key ? c.key : "null");
        EXPECT_FLOAT_NEAR(found ? 0.5f : 0.0f, color.contrast) << (c.key ? c.key : "null");
    }
}

// A set whose colour is missing gives zero; a palette position just past
// the palette gives the neutral colour.
TEST_F(CharConstCompositeAppearance, AMissingColourIsZeroOrNeutral) {
    // An entry that names no colour definition: the set is found and has one place, but the place
    // is empty.
    CColorPaletteEntry entry{};
    const CColorPaletteEntry* entries[] = {&entry};
    CColorPaletteDef set{};
    set.m_header.m_contentType = CColorPaletteDef::TYPE;
    set.m_Color = {entries, 1};
    palettes.content.AddNamed(CColorPaletteDef::TYPE, u"Vlm.Common.Color.Dye Set Starter", &set.m_header);
    CompositeColor color = COMPOSITE_COLOR_NEUTRAL;
    EXPECT_FALSE(ConstCharGetStarterDyes("humanmale", 0, &color));
    EXPECT_FLOAT_NEAR(0.0f, color.contrast);

    uint8_t compact[CHAR_APPEARANCE_BYTES] = {};
    compact[27] = RACE;
    compact[29] = SEX;
    compact[32] = 1;  // the pattern palette has one colour
    Composite::CompositeAppearanceData out;
    ConstCharExpandAppearance(compact, &out);
    EXPECT_FLOAT_NEAR(COMPOSITE_COLOR_NEUTRAL.contrast, out.skinPatternColor.contrast);
    EXPECT_FLOAT_NEAR(COMPOSITE_COLOR_NEUTRAL.brightness, out.skinPatternColor.brightness);
}

// The summary's appearance sits at bytes 6 to 49.
TEST_F(CharConstCompositeAppearance, ASummaryOfAnotherSizeGivesNoAppearance) {
    uint8_t summary[152] = {};
    // The offsets add up: appearance byte 12 is summary byte 6 + 12 = 18, the face index.
    summary[CHAR_SUMMARY_APPEARANCE_OFFSET + 12] = 7;
    summary[CHAR_SUMMARY_APPEARANCE_OFFSET + 27] = RACE;
    summary[CHAR_SUMMARY_APPEARANCE_OFFSET + 29] = SEX;
    Composite::CompositeAppearanceData out;
    TestSupport::CLogLines log;
    EXPECT_FALSE(CharConstSummaryToAppearance(summary, 151, &out));
    ASSERT_TRUE(CharConstSummaryToAppearance(summary, 152, &out));
    EXPECT_EQ(7u, out.faceIndex);
    EXPECT_EQ(ConstCharGetSpeciesToken(RACE, SEX), out.raceToken);
}

}  // namespace
