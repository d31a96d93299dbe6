/*
 * Builds the data table the composite tests run on and the fixture that carries them. World fills
 * the table in memory; the fixture writes it out, loads it and from then on works only with what
 * was loaded. The fakes install themselves as the fixture is constructed, so they are in place
 * before loading starts. Teardown shuts the composites down while the fakes still exist, then
 * checks that no composite, cache entry or surplus texture release is left.
 */
#pragma once
// A small composite data table (one race with skin, face, hair, ears, beard
// and a few armour pieces on a 16-list atlas) and a fixture that loads it
// and installs the recording texture layer and model runtime.

#include "Game/Composite/CpsComponent.h"
#include "Game/Composite/CpsComposite.h"
#include "Game/Composite/CpsTestFakes.h"
#include "Game/Composite/Data/CpsDataTestSupport.h"
#include "Services/Token/Token.h"

#include <gtest/gtest.h>

namespace CpsTest {

inline const uint64_t RACE = TokenFromString(u"HumanMale");
inline const uint64_t FACE = TokenFromString(u"FaceA");
inline const uint64_t HAIR = TokenFromString(u"HairA");
inline const uint64_t EARS = TokenFromString(u"EarsA");
inline const uint64_t EARS2 = TokenFromString(u"EarsB");
inline const uint64_t BEARD = TokenFromString(u"BeardA");
inline const uint64_t COAT = TokenFromString(u"Coat");
inline const uint64_t COAT2 = TokenFromString(u"CoatB");
inline const uint64_t SHIRT = TokenFromString(u"Shirt");
inline const uint64_t HELM = TokenFromString(u"Helm");
inline const uint64_t PANTS = TokenFromString(u"Pants");
inline const uint64_t VISOR = TokenFromString(u"Visor");
inline const uint64_t GLOVES = TokenFromString(u"Gloves");
inline const uint64_t MANTLE = TokenFromString(u"Mantle");
inline const uint64_t GUARD = TokenFromString(u"Guard");
inline const uint64_t GUARD2 = TokenFromString(u"GuardB");

// Atlas list i is the one rectangle (64 i, 32, 64 i + 64, 96).
constexpr uint32_t LIST_WIDTH = 64;

// A null color gives a piece with a mesh but no colour texture. From type 4 on, the table below
// numbers meshes from type times 16, so 0x80 in a recorded mesh list points to type 8, the coat;
// the skin pieces use 0x10 to 0x13.
inline CpsEntry Part(uint64_t token, uint8_t type, const wchar* color, uint32_t mesh) {
    CpsEntry entry = Entry(token, type);
    entry.colorTexture = color;
    entry.mesh = mesh;
    return entry;
}

// The three vectors are members because the table is built from them; declared ahead of table,
// they are also destroyed after it.
struct World {
    std::vector<uint8_t> bounds;
    std::vector<CpsRect> rects;
    std::vector<CpsVariantPart> guardParts;
    Table table;

    World() {
        // One bound more than there are lists: list i runs from bounds[i] up to bounds[i + 1],
        // which gives it exactly one rectangle.
        for (uint32_t i = 0; i <= COMPOSITE_BLIT_LISTS; ++i)
            bounds.push_back(static_cast<uint8_t>(i));
        // List 2, for example, is (128, 32, 192, 96), so the rectangle in a recorded blit tells
        // which list it came from.
        for (uint32_t i = 0; i < COMPOSITE_BLIT_LISTS; ++i)
            rects.push_back({LIST_WIDTH * i, 32, LIST_WIDTH * i + LIST_WIDTH, 96});
        table.blitRectSets.push_back({0, 1024, 1024, Array(bounds), Array(rects)});

        Race race;
        race.token = RACE;
        race.skeleton = u"Skel\\Human.skel";
        race.faces = {FACE};
        race.hair = {HAIR};
        race.ears = {EARS, EARS2};
        race.beards = {BEARD};
        race.bodySetNames = {u"Slim"};
        race.bodySets.push_back({});
        // Skin pattern 1 marks the chest skin.
        CpsSkinPattern freckles = {};
        freckles.masks[0] = u"chestpattern";
        race.skinPatterns = {freckles};
        CpsEntry skin[4] = {Part(TokenFromString(u"skinbc"), 0, u"skin0", 0x10),
                            Part(TokenFromString(u"skinbf"), 1, u"skin1", 0x11),
                            Part(TokenFromString(u"skinbh"), 2, u"skin2", 0x12),
                            Part(TokenFromString(u"skinbl"), 3, u"skin3", 0x13)};
        for (CpsEntry& entry : skin) {
            // The four skin pieces share one mask name, so only their colour textures and meshes
            // tell them apart in a recording.
            entry.channelMasks[0] = u"skinmask";
            race.entries.push_back(entry);
        }
        CpsEntry face = Part(FACE, 5, u"face", 0x50);
        face.blendMask = u"faceblend";
        race.entries.push_back(face);
        CpsEntry hair = Part(HAIR, 6, u"hair", 0x60);
        hair.channelMasks[0] = u"hairmask";
        race.entries.push_back(hair);
        race.entries.push_back(Part(EARS, 7, nullptr, 0x70));  // no colour texture
        race.entries.push_back(Part(EARS2, 7, nullptr, 0x71));
        race.entries.push_back(Part(BEARD, 4, u"beard", 0x40));
        CpsEntry coat = Part(COAT, 8, u"coat", 0x80);
        coat.overlapMesh = 0x81;
        coat.normalMap = u"coatnormal";
        coat.blendMask = u"coatblend";
        coat.channelMasks[0] = u"coatmask";
        coat.hideMask = 1u << 11;  // the chest skin
        race.entries.push_back(coat);
        CpsEntry coat2 = Part(COAT2, 8, u"coat2", 0x82);
        coat2.channelMasks[0] = u"coat2mask";
        race.entries.push_back(coat2);
        CpsEntry shirt = Part(SHIRT, 9, u"shirt", 0x90);
        shirt.hideMask = (1u << 2) | (1u << 3);  // the coat's regions
        race.entries.push_back(shirt);
        CpsEntry helm = Part(HELM, 11, u"helm", 0xB0);
        helm.normalMap = u"helmnormal";
        helm.hideMask = 1u << 10;  // the hair
        race.entries.push_back(helm);
        race.entries.push_back(Part(PANTS, 12, u"pants", 0xC0));
        // Gloves carry no dyes: their first channel takes the skin colour.
        CpsEntry gloves = Part(GLOVES, 10, u"gloves", 0xA0);
        gloves.flags = COMPOSITE_ENTRY_SKIN_COLORED;
        race.entries.push_back(gloves);
        race.entries.push_back(Part(VISOR, 13, u"visor", 0xD0));
        race.entries.push_back(Part(MANTLE, 14, u"mantle", 0xE0));

        // Only the first channel is dyed: by CompositeColorFromBytes its brightness is 200 / 128 -
        // 1 = 0.5625, while the other three decode to neutral.
        CpsVariantPart guardCoat = {COAT, {{200, 128, 0, 128, 128}, {128, 128, 0, 128, 128},
                                           {128, 128, 0, 128, 128}, {128, 128, 0, 128, 128}}};
        guardParts = {guardCoat};
        CpsVariant guard = Variant(GUARD);
        guard.parts = Array(guardParts);
        race.variants = {guard, Variant(GUARD2)};

        // The default race repeats the first race's face and hair under the same tokens and
        // meshes, and has no skin, ears, beard or armour.
        Race neutral;
        neutral.token = Composite::COMPOSITE_DEFAULT_RACE;
        neutral.skeleton = u"Skel\\Default.skel";
        neutral.faces = {FACE};
        neutral.hair = {HAIR};
        neutral.entries = {Part(FACE, 5, u"face", 0x50), Part(HAIR, 6, u"hair", 0x60)};
        table.races = {race, neutral};
        table.boneScaleSets.push_back({});
    }
};

class CompositeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The world is gone when SetUp returns. A failed load is a fatal failure here, so the test
        // body is then skipped.
        World world;
        ASSERT_TRUE(Load(world.table.Write()));
    }
    void TearDown() override {
        // Has to come first: it drops composites that a test left behind, and the counts below are
        // read after that.
        CompositeShutdown();
        EXPECT_EQ(Composite::CompositeGetCount(), 0u);
        EXPECT_EQ(Composite::CompositeGetCacheCount(), 0u);
        EXPECT_EQ(textures.overReleased, 0);
    }

    // Sets only the race; the rest of the appearance keeps its defaults. The tests release the
    // result themselves.
    Composite::IComposite* FromAppearance(uint32_t flags = 0, uint64_t modelToken = 0) {
        Composite::CompositeAppearanceData appearance;
        appearance.raceToken = RACE;
        return CompositeCreateFromAppearance(appearance, flags, nullptr, modelToken);
    }
    // Advances until the queue is empty (at most frames frames).
    void Drain(uint32_t frames = 20) {
        // The frame limit keeps a composite that waits forever from hanging the test. The queue
        // may therefore still hold work on return, and tests check the state afterwards.
        for (uint32_t i = 0; i < frames && Composite::CompositeGetQueueCount(); ++i)
            CompositeAdvance(1.0f / 60.0f);
    }
    Composite::CompositeDebugInfo Info(Composite::IComposite* composite) {
        return Composite::CompositeGetDebugInfo(composite);
    }

    // The order matters: models takes the address of textures, so it is constructed after textures
    // and destroyed before it.
    CFakeTextures textures;
    CFakeModels models{&textures};
};

inline const CompositeColor NEUTRAL4[4] = {COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                                      COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL};

// Counts calls without telling composites apart, so a log shared by several composites holds their
// sum.
class CNotifyLog final : public Composite::ICompositeNotify {
public:
    void OnCompositeModelChanged(Composite::IComposite*, NModel::CModel*) override { ++modelChanged; }
    void OnCompositeFinished(Composite::IComposite*) override { ++finished; }
    int modelChanged = 0;
    int finished = 0;
};

}  // namespace CpsTest
