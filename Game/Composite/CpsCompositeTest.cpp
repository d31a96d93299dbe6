/*
 * Builds composites over fake models and textures and checks which work each setter queues. Most
 * tests create a composite, drain the queue so that nothing is pending, make one change, and read
 * the texInvalid and geoInvalid marks before draining again, because a finished pass leaves them
 * at zero. In texInvalid, bit n stands for component type n. The queue is shared by the
 * composites, so its count speaks for a single composite only when the others have finished. The
 * last test leaves composites aside and queries colour channels by race and sex.
 */
#include "Game/Composite/CpsComposite.h"

#include "Game/Composite/CompositeChannels.h"
#include "Game/Composite/CpsCompositeTestSupport.h"
#include "Game/Composite/Data/CpsOverlap.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace CpsTest;
using Composite::IComposite;

using CompositeObjectTest = CompositeFixture;

TEST_F(CompositeObjectTest, AppearanceBuildsPartsModelAndFinishesOnce) {
    IComposite* composite = FromAppearance();
    ASSERT_NE(composite, nullptr);
    CNotifyLog notify;
    composite->AddNotify(&notify);
    uint64_t tokens[Composite::COMPOSITE_TYPES];
    composite->GetComponentTokens(tokens);
    EXPECT_EQ(tokens[0], TokenFromString(u"skinbc"));
    EXPECT_EQ(tokens[1], TokenFromString(u"skinbf"));
    EXPECT_EQ(tokens[2], TokenFromString(u"skinbh"));
    EXPECT_EQ(tokens[3], TokenFromString(u"skinbl"));
    EXPECT_EQ(tokens[4], 0u);  // beard index 0 is none
    EXPECT_EQ(tokens[5], FACE);
    EXPECT_EQ(tokens[6], HAIR);
    EXPECT_EQ(tokens[7], EARS);
    // The model and the sizes of both output textures are known before the queue is drained.
    // IsReady stays false at this point all the same, so having a model does not mean that it has
    // been painted.
    ASSERT_EQ(models.created.size(), 1u);
    EXPECT_EQ(models.created[0].slot0, Composite::COMPOSITE_SLOT_COLOR);
    EXPECT_EQ(models.created[0].slot1, Composite::COMPOSITE_SLOT_NORMAL);
    EXPECT_EQ(models.Last()->modes, std::vector<uint32_t>{1});
    EXPECT_EQ(textures.outputSizes, (std::vector<uint32_t>{1024, 1024}));
    EXPECT_FALSE(composite->IsReady());

    Drain();
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_DONE);
    EXPECT_EQ(notify.finished, 1);
    // Meshes in the component order; the meshes showed the scratch textures
    // while they were painted.
    ASSERT_EQ(models.Last()->meshLists.size(), 1u);
    // In the test data a worn or chosen part's mesh id carries its type in the high digit: 0x50 is
    // the face (type 5), 0x60 the hair (6), 0x70 the ears (7). The four skin parts, types 0 to 3,
    // use 0x10 to 0x13. Type 4 adds no mesh, as the beard token is 0.
    EXPECT_EQ(models.Last()->meshLists[0], (std::vector<uint32_t>{0x10, 0x11, 0x12, 0x13, 0x50, 0x60, 0x70}));
    EXPECT_EQ(models.Last()->textureModes, std::vector<uint32_t>{2});
    // Nothing is copied out because the model goes on using the scratch texture it was painted in,
    // which is why one scratchColor reference is still live below.
    EXPECT_TRUE(textures.Lines("copy-out").empty());
    EXPECT_EQ(textures.Lines("mips").size(), 2u);
    EXPECT_TRUE(composite->IsReady());
    EXPECT_EQ(textures.Live("scratchColor"), 1);  // the model's own reference

    // The observer is a local whose protected destructor keeps the composite from deleting it, so
    // it is taken off while both still exist. Release has to come last: it gives up the caller's
    // one reference, and with it every texture must be let go.
    composite->RemoveNotify(&notify);
    composite->Release();
    EXPECT_EQ(textures.LiveTotal(), 0);
}

TEST_F(CompositeObjectTest, SettersInvalidateWhatTheyChange) {
    IComposite* composite = FromAppearance();
    Drain();
    // An empty queue is the baseline for the counts below: a later 0 then means that the setter
    // queued nothing.
    ASSERT_EQ(Composite::CompositeGetQueueCount(), 0u);

    composite->SetComponent(COAT, NEUTRAL4);
    // The coat and the chest skin it covers.
    EXPECT_EQ(Info(composite).texInvalid, (1u << 8) | (1u << 0));
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_START);
    Drain();

    // The same token and colours: nothing to do.
    composite->SetComponent(COAT, NEUTRAL4);
    EXPECT_EQ(Composite::CompositeGetQueueCount(), 0u);
    EXPECT_EQ(Info(composite).texInvalid, 0u);

    // Another coat clears the first, so the skin it hid is painted again.
    composite->SetComponent(COAT2, NEUTRAL4);
    EXPECT_EQ(Info(composite).texInvalid, (1u << 8) | (1u << 0));
    uint64_t tokens[Composite::COMPOSITE_TYPES];
    composite->GetComponentTokens(tokens);
    EXPECT_EQ(tokens[8], COAT2);
    Drain();

    // The head piece also repaints the head: beard, face, hair, ears, 11, 13, 14.
    composite->SetComponent(HELM, NEUTRAL4);
    EXPECT_EQ(Info(composite).texInvalid, Composite::COMPOSITE_HEAD_TYPES);
    Drain();
    // Taking a part off costs as much as putting it on: the head it covered is painted again, and
    // the mesh list is rebuilt because a mesh leaves it.
    composite->ClearComponent(HELM);
    EXPECT_EQ(Info(composite).texInvalid, Composite::COMPOSITE_HEAD_TYPES);
    EXPECT_EQ(Info(composite).geoInvalid, 1u);
    Drain();

    // Colours only: no geometry.
    CompositeColor red[4] = {{0.5f, 1, 0, 1, 1}, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                             COMPOSITE_COLOR_NEUTRAL};
    // Only bit 8 is marked here, without the chest skin's bit 0, since new colours do not alter
    // what the coat covers. The state is still START, not GEOMETRY, because there is a texture to
    // paint.
    composite->SetComponentColors(COAT2, red);
    EXPECT_EQ(Info(composite).texInvalid, 1u << 8);
    EXPECT_EQ(Info(composite).geoInvalid, 0u);
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_START);
    // Colours for a token the component does not hold change nothing.
    Drain();
    // COAT was replaced by COAT2 above, so type 8 no longer holds this token and the call finds
    // nothing to recolour.
    composite->SetComponentColors(COAT, red);
    EXPECT_EQ(Composite::CompositeGetQueueCount(), 0u);

    // An override repaints the part without geometry; clearing it gives the
    // part's own colour back.
    composite->SetComponentOverrideColor(COAT2, 1, red[0]);
    EXPECT_EQ(Info(composite).texInvalid, 1u << 8);
    EXPECT_EQ(Info(composite).geoInvalid, 0u);
    CompositeColor got;
    // The override can be read back at once, before any painting. Slot 1 was given a neutral
    // colour in red[1], so the 0.5 brightness can come only from the override.
    composite->GetComponentOverrideColor(&got, COAT2, 1);
    EXPECT_FLOAT_NEAR(got.brightness, 0.5f);
    Drain();
    composite->ClearComponentOverrideColor(COAT2, 1);
    EXPECT_EQ(Info(composite).texInvalid, 1u << 8);
    EXPECT_EQ(Info(composite).geoInvalid, 0u);
    composite->Release();
}

// Which types a new part repaints: its own, and the whole head for the
// pieces that cover it (11, 13, 14); an unknown part changes nothing.
TEST_F(CompositeObjectTest, APartRepaintsItsTypeAndTheHeadPiecesTheHead) {
    struct Case {
        uint64_t token;
        uint32_t texInvalid;
    };
    // Each row pairs a token with the exact mask expected. The visor and the mantle name their own
    // bit besides the head mask, so the row holds whether or not that mask already includes it.
    // The last token belongs to no part, so its mask is 0.
    const Case cases[] = {
        {PANTS, 1u << 12},
        {HELM, Composite::COMPOSITE_HEAD_TYPES},
        {VISOR, Composite::COMPOSITE_HEAD_TYPES | (1u << 13)},
        {MANTLE, Composite::COMPOSITE_HEAD_TYPES | (1u << 14)},
        {TokenFromString(u"Cape"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        // A new composite for each row keeps a part from an earlier row from adding its own type
        // to the mask, as a replaced part would.
        IComposite* composite = FromAppearance();
        Drain();
        composite->SetComponent(c.token, NEUTRAL4);
        EXPECT_EQ(Info(composite).texInvalid, c.texInvalid);
        // The mask also decides the other two expectations: a part that is found rebuilds the
        // meshes and queues the composite once, while an unknown token leaves both counts at 0.
        EXPECT_EQ(Info(composite).geoInvalid, c.texInvalid ? 1u : 0u);
        EXPECT_EQ(Composite::CompositeGetQueueCount(), c.texInvalid ? 1u : 0u);
        Drain();
        composite->Release();
    }
}

// The colours a part was given are kept: giving them again is no change,
// other colours are.
TEST_F(CompositeObjectTest, APartKeepsTheColoursItWasGiven) {
    IComposite* composite = FromAppearance();
    const CompositeColor red[4] = {{0.5f, 1, 0, 1, 1}, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL,
                                   COMPOSITE_COLOR_NEUTRAL};
    composite->SetComponent(COAT, red);
    Drain();
    composite->SetComponent(COAT, red);
    EXPECT_EQ(Composite::CompositeGetQueueCount(), 0u);
    composite->SetComponent(COAT, NEUTRAL4);
    // SetComponent with other colours for the same token is handled like a new part: the skin
    // under the coat is marked too, giving 0x101. SetComponentColors marks 0x100 alone.
    EXPECT_EQ(Info(composite).texInvalid, (1u << 8) | (1u << 0));
    composite->Release();
}

TEST_F(CompositeObjectTest, VisibleComponentsHideMeshesAndStillQueueGeometry) {
    IComposite* composite = FromAppearance();
    composite->SetComponent(HELM, NEUTRAL4);
    Drain();
    CFakeModel* model = models.Last();
    // The helm's mesh must be in the latest list first, or its absence after hiding would prove
    // nothing.
    EXPECT_NE(std::find(model->meshLists.back().begin(), model->meshLists.back().end(), 0xB0u),
              model->meshLists.back().end());

    // The mask picks the types to change and the bits give their new visibility, so 0 under bit 11
    // hides the helm and leaves the other types as they were.
    composite->SetVisibleComponents(0, 1u << 11);
    EXPECT_EQ(Info(composite).texInvalid, 1u << 11);
    Drain();
    const std::vector<uint32_t>& meshes = model->meshLists.back();
    EXPECT_EQ(std::find(meshes.begin(), meshes.end(), 0xB0u), meshes.end());
    // The hidden helm still hides the hair.
    EXPECT_EQ(std::find(meshes.begin(), meshes.end(), 0x60u), meshes.end());

    // Repeating the same visibility marks no texture but still queues a pass. It enters at
    // GEOMETRY, past START, and adds exactly one mesh list. Its texture mode is 0, where the
    // painting pass in the first test recorded 2.
    const size_t rebuilds = model->meshLists.size();
    composite->SetVisibleComponents(0, 1u << 11);
    EXPECT_EQ(Info(composite).texInvalid, 0u);
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_GEOMETRY);
    Drain();
    EXPECT_EQ(model->meshLists.size(), rebuilds + 1);
    EXPECT_EQ(model->textureModes.back(), 0u);
    composite->Release();
}

TEST_F(CompositeObjectTest, ChangeWhilePaintingRestartsAfterThePass) {
    IComposite* composite = FromAppearance();
    CNotifyLog notify;
    composite->AddNotify(&notify);
    // With the scratch textures held back, one advance takes the composite as far as PAINT and
    // leaves it there, which gives the test a pass to interrupt.
    textures.scratchLoaded = false;
    CompositeAdvance(1.0f / 60.0f);
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_PAINT);

    composite->SetComponent(PANTS, NEUTRAL4);
    // A change in the middle of painting does not drop the running pass; it only marks the
    // composite RESTART. The count stays at 1 because a composite already in the queue is not
    // added again.
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_RESTART);
    EXPECT_EQ(Composite::CompositeGetQueueCount(), 1u);

    textures.LoadAll();
    CompositeAdvance(1.0f / 60.0f);
    // The pass ended and the composite went back to the queue's tail.
    EXPECT_EQ(notify.finished, 0);
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_START);
    EXPECT_EQ(Composite::CompositeGetQueueCount(), 1u);
    // Bit 12 must outlive the end of the interrupted pass, or the pants would never be painted.
    // Other bits may be set as well, so only this one is tested.
    EXPECT_NE(Info(composite).texInvalid & (1u << 12), 0u);
    Drain();
    // Two passes have run but the observer hears of one finish, since a pass that ends in a
    // restart is not reported.
    EXPECT_EQ(notify.finished, 1);
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_DONE);
    composite->RemoveNotify(&notify);
    composite->Release();
}

TEST_F(CompositeObjectTest, ModelWithoutColourSlotLeavesTheQueueSilently) {
    // The slot is removed before creation. The composite then reaches DONE with its marks cleared
    // and no texture loaded, but without OnCompositeFinished, so DONE does not imply that
    // observers were told.
    models.colorSlot = false;
    IComposite* composite = FromAppearance();
    CNotifyLog notify;
    composite->AddNotify(&notify);
    CompositeAdvance(1.0f / 60.0f);
    EXPECT_EQ(Composite::CompositeGetQueueCount(), 0u);
    EXPECT_EQ(Info(composite).updateState, Composite::COMPOSITE_STATE_DONE);
    EXPECT_EQ(Info(composite).texInvalid, 0u);
    EXPECT_EQ(notify.finished, 0);
    EXPECT_TRUE(textures.loads.empty());
    composite->Release();
}

TEST_F(CompositeObjectTest, RaceWithoutSkeletonMakesNoComposite) {
    TestSupport::CLogLines log;
    Composite::CompositeAppearanceData appearance;
    appearance.raceToken = TokenFromString(u"Unknown");
    // The pointer starts as a non-null dummy that is never dereferenced. Finding it null
    // afterwards shows that a failed creation writes the out parameter instead of leaving it
    // alone.
    NModel::CModel* model = reinterpret_cast<NModel::CModel*>(1);
    EXPECT_EQ(CompositeCreateFromAppearance(appearance, 0, &model, 0), nullptr);
    EXPECT_EQ(model, nullptr);
    EXPECT_FALSE(log.Texts(LOG_ERROR).empty());
}

TEST_F(CompositeObjectTest, UnknownVariantGivesTheNeutralDefaultRace) {
    // A variant without a record is not a failure, unlike a race without a skeleton: the caller
    // still gets a composite.
    IComposite* composite = CompositeCreate(0, nullptr, RACE, TokenFromString(u"Nobody"), 0);
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->GetRaceToken(), Composite::COMPOSITE_DEFAULT_RACE);
    uint64_t tokens[Composite::COMPOSITE_TYPES];
    composite->GetComponentTokens(tokens);
    EXPECT_EQ(tokens[5], 0u);  // no chosen face without a record
    composite->Release();
}

TEST_F(CompositeObjectTest, BodyShapeNeedsAKnownBodySet) {
    Composite::CompositeAppearanceData appearance;
    appearance.raceToken = RACE;
    appearance.morphWeights.Add({TokenFromString(u"Nose"), 0.5f});
    appearance.bodyTypeName = u"Giant";
    IComposite* unknown = CompositeCreateFromAppearance(appearance, 0, nullptr, 0);
    // Last() is the newest model, so these checks must run before the second composite is created.
    // The queue is never drained here, so the shape is applied during creation. The 0.5 weight is
    // present both times; only the body type name decides whether it is used.
    EXPECT_TRUE(models.Last()->morphCalls.empty());
    EXPECT_TRUE(models.Last()->boneScaleCalls.empty());
    appearance.bodyTypeName = u"slim";
    IComposite* known = CompositeCreateFromAppearance(appearance, 0, nullptr, 0);
    EXPECT_EQ(models.Last()->morphCalls, std::vector<uint32_t>{1});
    unknown->Release();
    known->Release();
}

TEST_F(CompositeObjectTest, CinematicModelGetsHairColourConstants) {
    Composite::CompositeAppearanceData appearance;
    appearance.raceToken = RACE;
    appearance.hairColor = {0.25f, 1.5f, 0.5f, 0.75f, 1.0f};
    appearance.hairColor2 = {-0.5f, 1.0f, 0.0f, 1.0f, 1.0f};
    IComposite* other = CompositeCreateFromAppearance(appearance, 0, nullptr, TokenFromString(u"Other"));
    EXPECT_TRUE(models.Last()->constants.empty());
    IComposite* cinematic =
        CompositeCreateFromAppearance(appearance, 0, nullptr, Composite::COMPOSITE_CINEMATIC_MODEL_TOKEN);
    const auto& constants = models.Last()->constants;
    ASSERT_EQ(constants.size(), 6u);
    // The ids are COMPOSITE_MATERIAL_CONSTANT_BASE plus k times COMPOSITE_MATERIAL_CONSTANT_STEP;
    // for k = 1, 0x37006d87 + 0x08d2d931 = 0x3fd346b8.
    const uint32_t ids[6] = {0x37006d87, 0x3fd346b8, 0x48a61fe9, 0x5178f91a, 0x5a4bd24b, 0x631eab7c};
    const CompositeColor* colors[2] = {&appearance.hairColor, &appearance.hairColor2};
    for (uint32_t k = 0; k < 6; ++k) {
        // The assert comes before at(), which throws when the key is missing.
        ASSERT_EQ(constants.count(ids[k]), 1u) << k;
        CompositeColorMatrix m;
        CompositeColorMatrixBuild(*colors[k / 3], &m);
        // Three constants describe each hair colour. For k = 4, k / 3 = 1 picks hairColor2 and j =
        // 1, so the value is m[0][1], m[1][1], m[2][1] and then m[1][3] / 255: column j of the
        // matrix, followed by the offset of row j scaled down from the 0 to 255 range.
        const uint32_t j = k % 3;
        const std::vector<float>& value = constants.at(ids[k]);
        EXPECT_FLOAT_NEAR(value[0], m.m[0][j]);
        EXPECT_FLOAT_NEAR(value[1], m.m[1][j]);
        EXPECT_FLOAT_NEAR(value[2], m.m[2][j]);
        EXPECT_FLOAT_NEAR(value[3], m.m[j][3] / 255.0f);
    }
    other->Release();
    cinematic->Release();
}

// Each appearance field alone: what it repaints and whether the meshes are
// rebuilt; the same appearance given again changes nothing.
TEST_F(CompositeObjectTest, EachAppearanceChangeRepaintsWhatItTouches) {
    using Data = Composite::CompositeAppearanceData;
    const CompositeColor tint = {0.5f, 1.0f, 0.0f, 1.0f, 1.0f};
    struct Case {
        const char* what;
        // A lambda converts to a plain function pointer only when it captures nothing, so the tint
        // is passed in as an argument.
        void (*change)(Data*, const CompositeColor&);
        uint32_t texInvalid;
        uint32_t geoInvalid;
    };
    const uint32_t all = Composite::COMPOSITE_ALL_TYPES, head = Composite::COMPOSITE_HEAD_TYPES;
    // Colours and the skin pattern are only painted, so they leave the meshes alone. The skin
    // variant, ears and beard choose parts and therefore rebuild them.
    const Case cases[] = {
        {"hair colour 2", [](Data* a, const CompositeColor& c) { a->hairColor2 = c; }, head, 0},
        {"skin colour", [](Data* a, const CompositeColor& c) { a->skinColor = c; }, all, 0},
        {"skin pattern colour", [](Data* a, const CompositeColor& c) { a->skinPatternColor = c; }, all, 0},
        {"skin pattern", [](Data* a, const CompositeColor&) { a->skinPatternIndex = 1; }, all, 0},
        {"skin variant", [](Data* a, const CompositeColor&) { a->skinVariant = 1; }, all, 1},
        {"ears", [](Data* a, const CompositeColor&) { a->earsIndex = 1; }, head, 1},
        {"beard", [](Data* a, const CompositeColor&) { a->beardIndex = 0; }, head, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data appearance;
        appearance.raceToken = RACE;
        // The beard starts at 1 so that the beard row, which sets it to 0, is a real change.
        appearance.beardIndex = 1;
        IComposite* composite = CompositeCreateFromAppearance(appearance, 0, nullptr, 0);
        Drain();
        c.change(&appearance, tint);
        composite->SetAppearance(appearance);
        EXPECT_EQ(Info(composite).texInvalid, c.texInvalid);
        EXPECT_EQ(Info(composite).geoInvalid, c.geoInvalid);
        Drain();
        composite->SetAppearance(appearance);
        EXPECT_EQ(Composite::CompositeGetQueueCount(), 0u);
        EXPECT_EQ(Info(composite).texInvalid, 0u);
        composite->Release();
    }
}

TEST_F(CompositeObjectTest, AppearanceHairColourOnlyRecoloursHairAndBeard) {
    Composite::CompositeAppearanceData appearance;
    appearance.raceToken = RACE;
    appearance.beardIndex = 1;
    IComposite* composite = CompositeCreateFromAppearance(appearance, 0, nullptr, 0);
    Drain();
    appearance.hairColor = {0.5f, 1.0f, 0.0f, 1.0f, 1.0f};
    composite->SetAppearance(appearance);
    // A hair colour marks the same head mask as putting on the helm, but without a rebuild of the
    // meshes.
    EXPECT_EQ(Info(composite).texInvalid, Composite::COMPOSITE_HEAD_TYPES);
    EXPECT_EQ(Info(composite).geoInvalid, 0u);
    Drain();
    // Nothing changed: nothing queued.
    composite->SetAppearance(appearance);
    EXPECT_EQ(Composite::CompositeGetQueueCount(), 0u);
    composite->Release();
}

}  // namespace

namespace {

using namespace CpsTest;
using CompositeObjectTest = CompositeFixture;

TEST_F(CompositeObjectTest, RaceAndSexNameTheRaceOfTheChannelQueries) {
    // The world's race is the human male (race 2, sex 0); its coat has only
    // its first colour channel.
    EXPECT_EQ(CompositeRaceSexToken(2, 0), RACE);
    EXPECT_TRUE(CompositeUsesChannel(0, 2, 0, COAT));
    EXPECT_FALSE(CompositeUsesChannel(1, 2, 0, COAT));
    EXPECT_FALSE(CompositeUsesChannel(0, 2, 1, COAT));
    EXPECT_FALSE(CompositeUsesChannel(0, 2, 0, TokenFromString(u"NoSuchPart")));
    // No race-sex token for the neutral sex or a race past the player races.
    EXPECT_EQ(CompositeRaceSexToken(2, 2), 0u);
    EXPECT_EQ(CompositeRaceSexToken(5, 0), 0u);
    EXPECT_FALSE(CompositeUsesChannel(0, 5, 0, COAT));
    // The material query answers 0 for a race without a token, in step with the false from
    // CompositeUsesChannel.
    EXPECT_EQ(CompositeGetChannelMaterial(0, 5, 0, COAT), 0u);
}

}  // namespace
