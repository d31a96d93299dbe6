/*
 * Checks the painting through the text log of a fake texture layer. A test builds or changes a
 * composite, lets the queue run, and then looks for the logged blits and composites by source
 * name, by position or by tag, which is the component type. In the test atlas the rectangle list n
 * seen here lies at x = 64 * n, so 576 means list 9 and 768 list 12. Tests of failure make named
 * textures missing, where the load gives nothing, or unusable, where it succeeds with bad data.
 */
#include "Game/Composite/CpsComponent.h"

#include "Game/Composite/CpsCompositeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace CpsTest;
using Composite::IComposite;

using CompositePaintTest = CompositeFixture;

// The x positions of the log lines of that kind for a source texture.
std::vector<uint32_t> Positions(const CFakeTextures& textures, const std::string& kind, const std::string& src) {
    // For "composite scratchColor @768,32 skin0 (0,0,64,64)" the source name is the word after the
    // position, and stoul stops at the comma, giving 768. The result is sorted, so expectations do
    // not depend on paint order.
    std::vector<uint32_t> xs;
    for (const std::string& line : textures.Lines(kind + " ")) {
        const size_t at = line.find('@');
        const size_t space = line.find(' ', at);
        const size_t srcEnd = line.find(' ', space + 1);
        if (line.substr(space + 1, srcEnd - space - 1) == src)
            xs.push_back(static_cast<uint32_t>(std::stoul(line.substr(at + 1))));
    }
    std::sort(xs.begin(), xs.end());
    return xs;
}

std::vector<std::string> Containing(const std::vector<std::string>& lines, const std::string& part) {
    // Log order is kept, so element 0 is the first matching operation.
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            out.push_back(line);
    return out;
}

TEST_F(CompositePaintTest, PassesOfSkinHairAndArmour) {
    IComposite* composite = CompositeCreate(0, nullptr, RACE, GUARD, 0);
    Drain();
    const std::vector<std::string> lines = textures.Lines("composite ");
    // Chest skin: list 12 of the atlas, its own box; the variant record's
    // colour bytes are all 0 (brightness -1).
    EXPECT_EQ(Containing(lines, "tag 0"),
              std::vector<std::string>{"composite scratchColor @768,32 skin0 (0,0,64,64) "
                                       "[200:null:-1 129:null:-1 129:skinmask:-1 4:null] tag 0"});
    // Hair: no blend mask, so the first pass multiplies; lists 9, 11, 10.
    const std::vector<std::string> hair = Containing(lines, "tag 6");
    // One line for each rectangle: the three lists are composited separately with the same passes.
    ASSERT_EQ(hair.size(), 3u);
    EXPECT_NE(hair[0].find("[80:null 129:hairmask:-1 129:null:-1]"), std::string::npos) << hair[0];
    EXPECT_EQ(Positions(textures, "composite", "hair"), (std::vector<uint32_t>{576, 640, 704}));
    // List 10 alone is copied as well as composited, so this hair takes neither of the paths that
    // add list 11.
    EXPECT_EQ(Positions(textures, "blit", "hair"), std::vector<uint32_t>{640});
    // Armour: blend first, then the four dye channels with the variant's colours.
    const std::vector<std::string> coat = Containing(lines, "tag 8");
    ASSERT_FALSE(coat.empty());
    // The coat has a mask in its first channel only, yet all four dye passes are present, the
    // others with a null mask.
    EXPECT_NE(coat[0].find("[4:coatblend 129:coatmask:0.5625 129:null:0 129:null:0 129:null:0]"),
              std::string::npos)
        << coat[0];
    // The ears have no colour texture: nothing of theirs, and painting went on.
    EXPECT_TRUE(Containing(lines, "tag 7").empty());
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_DONE);
    composite->Release();
}

// A skin pattern's mask dyes the chest skin in the second pass with the
// pattern colour; without a pattern that pass has no mask.
TEST_F(CompositePaintTest, TheSkinPatternMaskDyesTheChestSkin) {
    for (uint16_t pattern : {uint16_t(1), uint16_t(0)}) {
        SCOPED_TRACE(pattern);
        Composite::CompositeAppearanceData appearance;
        appearance.raceToken = RACE;
        appearance.skinPatternIndex = pattern;
        appearance.skinPatternColor = {0.25f, 1.0f, 0.0f, 1.0f, 1.0f};
        // Both rounds share one texture log; without the clear, the second would also find the
        // first round's chest line and the count of 1 would fail.
        textures.log.clear();
        IComposite* composite = CompositeCreateFromAppearance(appearance, 0, nullptr, 0);
        Drain();
        const std::vector<std::string> chest = Containing(textures.Lines("composite "), "tag 0");
        ASSERT_EQ(chest.size(), 1u);
        // The space at the end closes the number, so a longer one such as 0.255 cannot match.
        const std::string second = pattern ? "129:chestpattern:0.25 " : "129:null:0.25 ";
        EXPECT_NE(chest[0].find(second), std::string::npos) << chest[0];
        composite->Release();
    }
    // A pattern that cannot be had holds the painting; one that loads
    // unusable leaves the chest unpainted.
    Composite::CompositeAppearanceData appearance;
    appearance.raceToken = RACE;
    appearance.skinPatternIndex = 1;
    textures.missing = {"chestpattern"};
    textures.log.clear();
    IComposite* waiting = CompositeCreateFromAppearance(appearance, 0, nullptr, 0);
    // Single frames are run here because the composite cannot finish while the pattern is missing;
    // after two it must still be in the paint state.
    CompositeAdvance(1.0f / 60.0f);
    CompositeAdvance(1.0f / 60.0f);
    EXPECT_EQ(Info(waiting).updateState, Composite::COMPOSITE_STATE_PAINT);
    EXPECT_TRUE(Containing(textures.Lines("composite "), "tag 0").empty());
    textures.missing.clear();
    // The pattern now loads, but with a data state that marks it unusable. The part is then
    // skipped and not retried, so the queue can reach the done state.
    textures.unusable = {"chestpattern"};
    Drain();
    EXPECT_EQ(Info(waiting).updateState, Composite::COMPOSITE_STATE_DONE);
    EXPECT_TRUE(Containing(textures.Lines("composite "), "tag 0").empty());
    // Other skin is still painted, so the bad pattern costs only the part that uses it.
    EXPECT_FALSE(Containing(textures.Lines("composite "), "tag 1").empty());
    waiting->Release();
}

// A part without dyes paints its first channel in the skin colour, not in
// the colour it was given; its other channels keep theirs.
TEST_F(CompositePaintTest, ASkinColouredPartTakesTheSkinColourInItsFirstChannel) {
    Composite::CompositeAppearanceData appearance;
    appearance.raceToken = RACE;
    appearance.skinColor = {0.75f, 1.0f, 0.0f, 1.0f, 1.0f};
    IComposite* composite = CompositeCreateFromAppearance(appearance, 0, nullptr, 0);
    // Channel 0 gets 0.125, which must not show up: the skin colour's 0.75 is expected in its
    // place, while channel 1 keeps 0.375.
    const CompositeColor given[4] = {{0.125f, 1, 0, 1, 1}, {0.375f, 1, 0, 1, 1}, COMPOSITE_COLOR_NEUTRAL,
                                     COMPOSITE_COLOR_NEUTRAL};
    composite->SetComponent(GLOVES, given);
    Drain();
    const std::vector<std::string> gloves = Containing(textures.Lines("composite "), "tag 10");
    ASSERT_FALSE(gloves.empty());
    EXPECT_NE(gloves[0].find("129:null:0.75 129:null:0.375 "), std::string::npos) << gloves[0];
    // An override colour paints in place of its channel's colour.
    composite->SetComponentOverrideColor(GLOVES, 1, {0.5f, 1, 0, 1, 1});
    // Dropping the first paint's lines makes element 0 below come from the repaint that the
    // override causes.
    textures.log.clear();
    Drain();
    const std::vector<std::string> overridden = Containing(textures.Lines("composite "), "tag 10");
    ASSERT_FALSE(overridden.empty());
    // Only channel 1 moves, from 0.375 to 0.5; channel 0 still has the skin colour and channel 2
    // is still neutral.
    EXPECT_NE(overridden[0].find("129:null:0.75 129:null:0.5 129:null:0 "), std::string::npos) << overridden[0];
    composite->Release();
}

TEST_F(CompositePaintTest, HeadPieceCoversTheFaceAndNeverCopiesOverIt) {
    IComposite* composite = FromAppearance();
    composite->SetComponent(HELM, NEUTRAL4);
    Drain();
    // Its own list 6, the face region 9 and the hair region 10 it hides.
    EXPECT_EQ(Positions(textures, "composite", "helm"), (std::vector<uint32_t>{384, 576, 640}));
    // 576, the face region, is missing from both copies, colour and normal, though it is
    // composited above.
    EXPECT_EQ(Positions(textures, "blit", "helm"), (std::vector<uint32_t>{384, 640}));
    EXPECT_EQ(Positions(textures, "blit", "helmnormal"), (std::vector<uint32_t>{384, 640}));
    // Sources are placed by the box of all three lists.
    EXPECT_EQ(Containing(textures.Lines("composite scratchColor @576"), "helm").at(0),
              "composite scratchColor @576,32 helm (192,0,256,64) [4:null 129:null:0 129:null:0 129:null:0 "
              "129:null:0] tag 11");
    composite->Release();
}

TEST_F(CompositePaintTest, HiddenArmourIsNotPaintedButHiddenSkinIs) {
    IComposite* composite = FromAppearance();
    composite->SetComponent(COAT, NEUTRAL4);
    // Bit 8 is the coat's type and bit 0 the chest skin's. Types below 8 are painted even with no
    // mesh to show, so the same call must stop the coat and leave the skin.
    composite->SetVisibleComponents(0, (1u << 8) | (1u << 0));
    Drain();
    EXPECT_TRUE(Positions(textures, "composite", "coat").empty());
    EXPECT_EQ(Positions(textures, "composite", "skin0"), std::vector<uint32_t>{768});
    composite->Release();
}

TEST_F(CompositePaintTest, PartHiddenFirstHidesNothingItself) {
    IComposite* composite = FromAppearance();
    composite->SetComponent(COAT, NEUTRAL4);
    composite->SetComponent(SHIRT, NEUTRAL4);
    Drain();
    // The shirt hides the coat, so the coat's own cover of the chest is void.
    EXPECT_EQ(Info(composite).hiddenRegions, (1u << 2) | (1u << 3));
    const std::vector<uint32_t>& meshes = models.Last()->meshLists.back();
    EXPECT_NE(std::find(meshes.begin(), meshes.end(), 0x10u), meshes.end());
    EXPECT_EQ(std::find(meshes.begin(), meshes.end(), 0x80u), meshes.end());
    EXPECT_EQ(std::find(meshes.begin(), meshes.end(), 0x81u), meshes.end());
    EXPECT_TRUE(Positions(textures, "composite", "coat").empty());
    EXPECT_FALSE(Positions(textures, "composite", "shirt").empty());
    composite->Release();
}

TEST_F(CompositePaintTest, HalfResolutionHalvesEverything) {
    IComposite* composite = FromAppearance(Composite::COMPOSITE_FLAG_HALF_RES);
    Drain();
    EXPECT_EQ(textures.outputSizes, (std::vector<uint32_t>{512, 512}));
    // Against the full-size paint, 768,32 becomes 384,16 and the 64 wide source becomes 32. The
    // text is cut at 46 characters, inside the rectangle, so the passes are not compared.
    EXPECT_EQ(Containing(textures.Lines("composite "), "tag 0").at(0).substr(0, 46),
              "composite scratchColor @384,16 skin0 (0,0,32,3");
    // The last field of a load line is its flags. Every load is checked, since one texture at full
    // size would not fit the halved rectangles.
    for (const std::string& load : textures.loads)
        EXPECT_EQ(load.substr(load.rfind('/') + 1), "610") << load;  // 0x262
    composite->Release();
}

TEST_F(CompositePaintTest, MissingTextureRetriesTheSamePartAndKeepsWhatLoaded) {
    IComposite* composite = FromAppearance();
    // The plain body is finished first, so the paint state seen below comes from the coat's
    // change.
    Drain();
    textures.missing = {"coatmask"};
    composite->SetComponent(COAT, NEUTRAL4);
    CompositeAdvance(1.0f / 60.0f);
    CompositeAdvance(1.0f / 60.0f);
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_PAINT);
    // The slash after the name keeps "coat" from also counting coatmask and coatblend.
    auto count = [&](const std::string& prefix) {
        return std::count_if(textures.loads.begin(), textures.loads.end(),
                             [&](const std::string& load) { return load.rfind(prefix + "/", 0) == 0; });
    };
    // The colour texture is loaded before the mask and kept on the part, so it is asked for once,
    // while the missing mask is asked for in each of the two frames.
    EXPECT_EQ(count("coat"), 1);
    EXPECT_EQ(count("coatmask"), 2);
    textures.missing.clear();
    Drain();
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_DONE);
    EXPECT_FALSE(Positions(textures, "composite", "coat").empty());
    composite->Release();
}

TEST_F(CompositePaintTest, UnusableTexturesSkipThePartQuietly) {
    IComposite* composite = FromAppearance();
    textures.unusable = {"coatblend"};
    composite->SetComponent(COAT, NEUTRAL4);
    Drain();
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_DONE);
    // The coat's colour texture is fine by itself; the unusable blend mask alone keeps the part
    // from being drawn.
    EXPECT_TRUE(Positions(textures, "composite", "coat").empty());
    EXPECT_TRUE(Positions(textures, "blit", "coat").empty());
    // A skipped part must release its textures just as a painted one does.
    EXPECT_EQ(textures.Live("coat"), 0);
    composite->Release();
}

}  // namespace

namespace {

// Needs no fixture, as the override methods touch nothing but the component's own fields.
TEST(CompositeComponentTest, OverrideColourTakesAndGivesBackItsSlot) {
    Composite::CComponent part;
    const CompositeColor dark = {-0.25f, 1.0f, 0.0f, 1.0f, 1.0f};
    part.SetOverrideColor(2, dark);
    part.SetOverrideColor(3, dark);
    // Slots 2 and 3 are bits 0x4 and 0x8, together 0xC; giving back slot 2 leaves 0x8.
    EXPECT_EQ(part.overrideMask, 0xCu);
    part.ClearOverrideColor(2);
    EXPECT_EQ(part.overrideMask, 0x8u);
    // Clearing a slot that is already clear must change nothing; a toggled bit would come back as
    // 0xC.
    part.ClearOverrideColor(2);
    EXPECT_EQ(part.overrideMask, 0x8u);
}

}  // namespace
