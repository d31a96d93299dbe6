/*
 * Loads hand-built prop chunks through the prop module's create operation, moves a viewer about
 * with Advance, and reads the outcome from fake models that record what they were told. The chunk
 * builders make the records and broad-phase boxes, the fixture turns them into a parsed map file
 * and a context, and the fakes land in the shared list s_models in the order they are made. That
 * list, the count s_released and the installed model source outlive a single test, so the fixture
 * resets them around each one. Where a test needs a state the view would not give, it calls
 * Activate, UpdateDistance and Update on the prop directly. A context has to go before the map,
 * the file and the fakes it works with.
 */
#include "Engine/Map/Prop/PropContext.h"
#include "Engine/Map/Prop/PropTestSupport.h"

#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/MapTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <functional>

#include <vector>

using namespace NMap;
using MapTest::Bytes;
using MapTest::FileType;
using namespace PropTest;

namespace {

// A map rectangle of 12288 units a side around the origin. Grown by PROP_VIEW_MARGIN (15360) it
// takes a viewer from -21504 up to, but not including, 21504 on both axes, so the viewers at 5000
// used below are well inside and only the view distance decides what they see.
const MapParamsRecord PARAMS{RectF{-6144, -6144, 6144, 6144}, 0, {}};

// Holds at most one loaded context with its file at a time. A test that loads more than once has
// to free the first pair in between, since Load overwrites both pointers.
class PropContextTest : public testing::Test {
protected:
    // The fake source has to be in place before a prop is activated, because without a source no
    // model is made.
    void SetUp() override {
        MapFileTableAcquire();
        PropSetModelSource(CreateFake);
        // Drops the pointers only; the fakes themselves were deleted by the TearDown before.
        // Starting from an empty list is what lets a test call its first model s_models[0].
        s_models.clear();
        CFakeModel::s_released = 0;
    }
    // Goes from the user to the used: first the context, then the file it was created from, then
    // the fakes its props and pool may still point to.
    void TearDown() override {
        // Null when the test freed the context itself, as those do whose map ends with the test
        // body and so is gone by now.
        if (m_context)
            MemDelete(m_context);
        m_context = nullptr;
        if (m_pf)
            m_pf->Release();
        // Also undoes the sources that single tests install, so that none of them carries over.
        PropSetModelSource(nullptr);
        // A fake outlives its last reference, which is why tests can still read its refs or its
        // visibility after a release. The list is therefore what owns the fakes, and they are
        // deleted here.
        for (CFakeModel* model : s_models)
            delete model;
        MapFileTableRelease();
    }

    // Loads the chunk through the module's create operation.
    CPropContext* Load(const MapPropChunkData& chunk, CMap* map = nullptr) {
        // The bytes go into a member and not a local, so they last as long as the file parsed from
        // them.
        m_file = MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_PROP, 20, Layout::PackMapPropV20, &chunk}});
        m_pf = MapTest::Parse(m_file);
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value and does not compile in a
        // function that returns a pointer. Callers check the returned context with ASSERT_TRUE
        // instead.
        EXPECT_TRUE(m_pf);
        // The filter pass comes before create, the same order the map file test at the end keeps.
        EXPECT_NE(MapFileApplyChunkFilters(m_pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_FAILED);
        const MapCreateParams params{6144, 6144, {}, 0};
        // The cast holds because the create operation is taken from the prop module's own info.
        // The context is stored at once, so TearDown frees it even when the test stops early.
        m_context = static_cast<CPropContext*>(PropModuleInfo()->create(map, &params, m_pf));
        return m_context;
    }
    // The prop of the guid in the loaded chunk, or null.
    CProp* LoadProp(const OnePropChunk& one, uint64_t guid) {
        // FindProp is more than a lookup for groups: the original guid of a placement would be
        // unpacked here. With a chunk of one plain prop it only finds.
        CPropContext* context = Load(one.chunk);
        return context ? context->FindProp(guid) : nullptr;
    }
    // Frees what Load made, for a case of a table to load its own.
    void Unload() {
        // Needs a Load that succeeded, since the file is used without a check. The fakes stay in
        // s_models until TearDown, so a test that loads in a loop counts from the list's size
        // before the step and not from zero.
        MemDelete(m_context);
        m_context = nullptr;
        m_pf->Release();
        m_pf = nullptr;
    }

    // Collects the log lines of the test, which lets tests count the errors logged for bad data.
    TestSupport::CLogLines m_log;
    Bytes m_file;
    // One reference, released by TearDown or Unload after the context.
    NPackFile::CPackFile* m_pf = nullptr;
    CPropContext* m_context = nullptr;
};

}  // namespace

// The pool's life is counted in calls of Advance, not in time, so the test gets its 900 frames by
// calling it in a loop.
TEST_F(PropContextTest, APropLeavingAndComingBackWithin900FramesGetsItsModelBackFromThePool) {
    // The arguments are guid, position, broad-phase id and stored flags. Of 0x20 | 0x4 the import
    // keeps 0x4 only, since PROP_FLAG_STORED_MASK leaves bit 5 out.
    const OnePropChunk one(Record(100, {0, 0, 0}, 1, 0x20 | 0x4));
    CPropContext* context = Load(one.chunk);
    ASSERT_TRUE(context);
    ASSERT_EQ(context->GetPropCount(), 1u);
    CProp* prop = context->FindProp(100);
    ASSERT_TRUE(prop);
    // The stored bit 5 is not taken over.
    EXPECT_EQ(prop->GetFlags() & 0x24, 0x4u);

    // The viewer stands on the prop with a view distance of 1000, so the prop enters the query and
    // is activated within this one call.
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_TRUE(prop->IsActive());
    ASSERT_EQ(s_models.size(), 1u);
    EXPECT_EQ(s_models[0]->visible, 1u);
    EXPECT_EQ(context->GetVisible().Count(), 1u);

    // Away and back within the pool's life: the same model, none created.
    context->Advance(0.1f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_FALSE(prop->IsActive());
    EXPECT_EQ(context->GetPooledCount(), 1u);
    // The pooled model still exists, so it has to be hidden or it would go on being drawn where
    // the prop left it.
    EXPECT_EQ(s_models[0]->visible, 0u);
    for (int frame = 0; frame < 800; ++frame)
        context->Advance(0.1f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_TRUE(prop->IsActive());
    // The list grows with every fake made, so a size of 1 shows that the model came from the pool
    // and not from the source.
    EXPECT_EQ(s_models.size(), 1u);
    EXPECT_EQ(prop->GetModelRaw(), s_models[0]);
    EXPECT_EQ(context->GetPooledCount(), 0u);

    // Away for 900 frames: released.
    context->Advance(0.1f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    // The call that sends the prop away already counts as a frame: 1 + 898 = 899 frames leave the
    // model in the pool, and the next call is the 900th and releases it.
    for (int frame = 0; frame < 898; ++frame)
        context->Advance(0.1f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_EQ(CFakeModel::s_released, 0);
    context->Advance(0.1f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_EQ(CFakeModel::s_released, 1);
    EXPECT_EQ(context->GetPooledCount(), 0u);
}

// A prop's model is drawn in the map's scene, also when it comes back
// from the pool.
TEST_F(PropContextTest, APropModelIsDrawnInTheMapsScene) {
    // Declared first, so it is destroyed last and is still there when the scene is released at the
    // end.
    CGrTestDevice device;
    CIGrScene* scene = GrSceneCreate();
    CMap* map = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMap)(u"props.map", MAP_TYPE_CLIENT, 1);
    // The props take their scene from the map, so it is set before the first Advance activates
    // one.
    map->SetScene(scene);
    const OnePropChunk one(Record(100, {0, 0, 0}, 1));
    CPropContext* context = Load(one.chunk, map);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_EQ(s_models.size(), 1u);
    EXPECT_EQ(s_models[0]->scene, scene);
    context->Advance(0.1f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    // Wiped while the model is in the pool. Otherwise the scene left from the first activation
    // would satisfy the check even if taking a model from the pool did not set it.
    s_models[0]->scene = nullptr;
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_EQ(s_models.size(), 1u);
    EXPECT_EQ(s_models[0]->scene, scene);
    // Freed by hand in the order context, map, scene. TearDown would come too late, with the map
    // already deleted.
    MemDelete(m_context);
    m_context = nullptr;
    MemDelete(map);
    scene->Release();
}

// The display mode's two debug views show on the model at its next update.
TEST_F(PropContextTest, TheDisplayModesDebugViewsReachTheModelAtItsNextUpdate) {
    const OnePropChunk one(Record(100, {0, 0, 0}, 1));
    CPropContext* context = Load(one.chunk);
    ASSERT_TRUE(context);
    CProp* prop = context->FindProp(100);
    ASSERT_TRUE(prop);
    // Mode 6 carries both debug bits and gives 8, so bit 1 wins over bit 2. Mode 1 only hides, and
    // 0x20 touches neither value.
    const struct {
        uint16_t mode;
        uint32_t visual;
        uint32_t visible;  // bit 0 hides
    } cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 8, 1}, {4, 16, 1}, {6, 8, 1}, {0x20, 0, 1}};
    for (const auto& c : cases) {
        // Activated directly and not through Advance, so the mode is the one of the row and not
        // the context's own.
        prop->Activate({0, 0, 0}, c.mode, 0);
        CFakeModel* model = s_models.back();
        // 99 is a value no row expects. A match below can therefore only come from the Update, not
        // from what activation already set.
        model->debugVisual = 99;
        model->visible = 99;
        prop->Update(0.1f, {0, 0, 0});
        EXPECT_EQ(model->debugVisual, c.visual) << "mode " << c.mode;
        EXPECT_EQ(model->visible, c.visible) << "mode " << c.mode;
        // Released and not pooled, so the next row activates a newly made model, which is then the
        // last of the list.
        prop->Deactivate(1);
    }
}

// A prop with its own reach (flags 0x10 and 0x10000) fades in within
// lod2 x scale in 3D and out from there on; an always-shown one never
// fades; a faded-out one does not start fading out again.
TEST_F(PropContextTest, TheFadeDirectionFollowsTheDistanceToTheViewer) {
    // The reach is lod2 x scale = 50 x 2 = 100 units.
    MapPropObjData own = Record(1, {0, 0, 0}, 1, 0x10 | 0x10000);
    own.lod2 = 50;
    own.scale = 2;
    MapPropObjData always = Record(2, {0, 0, 0}, 2, 0x2000);
    MapPropObjData records[] = {own, always};
    MapPropChunkData chunk{};
    chunk.propArray = {2, records};
    // One past the highest id in use. The chunk has no broad-phase data, so no prop comes into
    // view by itself and the test activates them by hand.
    chunk.nextBroadId = 3;
    CPropContext* context = Load(chunk);
    ASSERT_TRUE(context);
    CProp* prop = context->FindProp(1);
    ASSERT_TRUE(prop);
    const uint32_t fading = PROP_FLAG_FADING_IN | PROP_FLAG_FADING_OUT;
    // The distances are 99, then sqrt(60 x 60 + 80 x 80) = 100 exactly on the reach, then 101. The
    // middle row needs the height to count, since flat on the map the viewer would be only 60
    // away.
    const struct {
        Vec3 viewer;
        uint32_t flags;
    } cases[] = {
        {{0, 99, 0}, PROP_FLAG_FADING_IN},
        {{60, 0, 80}, PROP_FLAG_FADING_OUT},  // at 100 both hold; fading out wins
        {{0, 0, 101}, PROP_FLAG_FADING_OUT},
    };
    prop->Activate({0, 0, 0}, 0, 0);
    CFakeModel* model = s_models.back();
    for (const auto& c : cases) {
        prop->UpdateDistance(c.viewer);
        EXPECT_EQ(prop->GetFlags() & fading, c.flags) << c.viewer.x << " " << c.viewer.y << " " << c.viewer.z;
        // The same call hands the viewer to the model's level of detail, whichever way the fade
        // goes.
        EXPECT_EQ(model->lodViewer.z, c.viewer.z);
        EXPECT_FLOAT_NEAR(model->lodScale, 1.0f);
    }
    // Faded out, it stays so.
    prop->Update(2.0f, {0, 0, 101});
    // A fade moves by the elapsed time, a full one taking 1.0, so a step of 2.0 overshoots and is
    // held at 0.
    EXPECT_FLOAT_NEAR(prop->GetFade(), 0.0f);
    EXPECT_EQ(model->fadeFlags, 0u);
    EXPECT_EQ(prop->GetFlags() & (fading | PROP_FLAG_FADED_OUT), PROP_FLAG_FADED_OUT);
    // Still out of reach, but already faded out. Starting again would only repeat a fade that has
    // ended.
    prop->UpdateDistance({0, 0, 101});
    EXPECT_EQ(prop->GetFlags() & fading, 0u);
    // From no fade, the reach itself starts the fade in; at full fade, nothing.
    prop->UpdateDistance({60, 0, 80});
    // The same distance of 100 gave fading out above. Here the prop is faded out, so that
    // direction is not open and fading in is what remains.
    EXPECT_EQ(prop->GetFlags() & fading, PROP_FLAG_FADING_IN);
    prop->Update(2.0f, {60, 0, 80});
    EXPECT_FLOAT_NEAR(prop->GetFade(), 1.0f);
    // Well within reach, but the fade stands at 1 already and there is nothing left to start.
    prop->UpdateDistance({0, 0, 10});
    EXPECT_EQ(prop->GetFlags() & fading, 0u);
    prop->Deactivate(1);

    CProp* shown = context->FindProp(2);
    shown->Activate({0, 0, 0}, 0, 0);
    EXPECT_FLOAT_NEAR(shown->GetFade(), 1.0f);
    // The count is taken before the call to show that an always-shown prop skips the fade but
    // still has its level of detail updated.
    const uint32_t updates = s_models.back()->lodUpdates;
    shown->UpdateDistance({20000, 0, 0});
    EXPECT_EQ(s_models.back()->lodUpdates, updates + 1);
    EXPECT_EQ(shown->GetFlags() & fading, 0u);
    shown->Deactivate(1);
}

// The grown rectangle is half open, as InsideHalfOpen has it: the lower edge belongs to it and the
// upper one does not.
TEST_F(PropContextTest, TheViewerMustBeInsideTheMapGrownByTheViewMargin) {
    MapPropChunkData chunk{};
    CPropContext* context = Load(chunk);
    ASSERT_TRUE(context);
    // Each level is worth 3072 units, so level 5 gives 5 x 3072 = 15360.
    context->SetDetailLevel(5);
    EXPECT_FLOAT_NEAR(context->GetMaxViewRadius(), 15360.0f);
    // On the upper edge: outside, nothing moves.
    context->Advance(0.1f, {6144 + 15360, 0, 0}, &PARAMS, 1000.0f, 0);
    // The region starts with radius 0 and Advance left it alone, so the radius tells whether the
    // viewer was accepted.
    EXPECT_FLOAT_NEAR(context->GetViewRegion().radius, 0.0f);
    // On the lower edge: inside. The distance is clamped to the view radius.
    context->Advance(0.1f, {-6144 - 15360, 0, 0}, &PARAMS, 99999.0f, 0);
    // The 99999 asked for is cut to the maximum radius that the detail level set above.
    EXPECT_FLOAT_NEAR(context->GetViewRegion().radius, 15360.0f);
}

// The query follows the view distance down to nothing: with a distance of
// 0 no prop stays active, and the props come back with the distance.
TEST_F(PropContextTest, AViewDistanceFallingToZeroSendsEveryPropsModelToThePool) {
    const OnePropChunk one(Record(100, {0, 0, 0}, 1));
    CPropContext* context = Load(one.chunk);
    ASSERT_TRUE(context);
    CProp* prop = context->FindProp(100);
    ASSERT_TRUE(prop);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_TRUE(prop->IsActive());
    // A view of no extent still has to empty the query. If the call merely did nothing, the prop
    // would keep the model it got at 1000.
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 0.0f, 0);
    EXPECT_FALSE(prop->IsActive());
    EXPECT_EQ(context->GetVisible().Count(), 0u);
    EXPECT_EQ(context->GetPooledCount(), 1u);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_TRUE(prop->IsActive());
    // Still one model made, so the one that went to the pool came back.
    EXPECT_EQ(s_models.size(), 1u);
}

// FindProp changes the context here: asked for the original guid of a placement, it takes that
// placement out of the group and keeps the new prop for later calls.
TEST_F(PropContextTest, AnOriginalGuidOfAGroupIsUnpackedOnceIntoAPropOfItsOwn) {
    // Position, rotation and scale. The x values 10, 20 and 30, with the record's own 40, tell the
    // placements apart after one is moved.
    MapPropTransformData transforms[] = {{{10, 0, 0}, {}, 1}, {{20, 0, 0}, {}, 2}, {{30, 0, 0}, {}, 3}};
    uint64_t guids[] = {11, 12, 13};
    MapPropObjInstanceData group{};
    group.base = Record(10, {40, 0, 0}, 1);
    group.transforms = {3, transforms};
    // Runs parallel to the transforms: guid 12 belongs to the placement at index 1, at x 20.
    group.origGuidArray = {3, guids};
    MapPropChunkData chunk{};
    chunk.propInstanceArray = {1, &group};
    chunk.nextBroadId = 2;
    CPropContext* context = Load(chunk);
    ASSERT_TRUE(context);
    auto* instance = static_cast<CPropInstance*>(context->FindProp(10));
    ASSERT_TRUE(instance && instance->IsInstance());
    // n transforms give n + 1 placements, the last the record's own.
    ASSERT_EQ(instance->GetTransformCount(), 4u);
    // The record's own placement is filed under the group's own guid, which keeps guids and
    // transforms the same length.
    EXPECT_EQ(instance->GetOrigGuid(3), 10u);
    // (10 + 20 + 30 + 40) / 4 = 25, which is also the middle between 10 and 40.
    EXPECT_FLOAT_NEAR(instance->GetCentre().x, 25.0f);

    CProp* unpacked = context->FindProp(12);
    ASSERT_TRUE(unpacked);
    EXPECT_FALSE(unpacked->IsInstance());
    EXPECT_FLOAT_NEAR(unpacked->GetPosition().x, 20.0f);
    // The second call has to give the same prop. The group no longer holds guid 12, so the answer
    // comes from what was remembered at the first.
    EXPECT_EQ(context->FindProp(12), unpacked);
    // The last placement moved into the hole.
    ASSERT_EQ(instance->GetTransformCount(), 3u);
    // The x values went from 10, 20, 30, 40 to 10, 40, 30. An index into the group, such as one a
    // pick returned, may name another placement after an unpack.
    EXPECT_EQ(instance->GetOrigGuid(1), 10u);
    EXPECT_FLOAT_NEAR(instance->GetTransform(1).position.x, 40.0f);
    EXPECT_EQ(context->FindProp(99), nullptr);
}

namespace {

// A plain prop (guid 1, id 1) and a group (guid 10, id 2) whose placement of
// guid 12 lies beside it; both at x, in their own boxes.
struct PropAndGroup {
    explicit PropAndGroup(float x) {
        plain = Record(1, {x, 0, 0}, 1);
        transforms[0] = {{x, 100, 0}, {}, 1};
        // The three placements lie 100 apart in y at the same x, so one move of the viewer along x
        // takes them in or out of view together.
        group.base = Record(10, {x, -100, 0}, 2);
        group.transforms = {1, transforms};
        group.origGuidArray = {1, guids};
        // One pair of broad-phase id and rectangle per box. The group's box surrounds its own
        // position only, and the placement of guid 12 has none of its own. The bytes are filled
        // before their address goes into the chunk.
        bytes = BroadphaseBytes({{1, Around(plain.position)}, {2, Around(group.base.position)}});
        chunk.propArray = {1, &plain};
        chunk.propInstanceArray = {1, &group};
        chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bytes.size()), bytes.data()};
        chunk.nextBroadId = 3;
    }
    // A copied chunk would still point to the records and bytes of the object it came from.
    PropAndGroup(const PropAndGroup&) = delete;
    PropAndGroup& operator=(const PropAndGroup&) = delete;
    MapPropObjData plain;
    MapPropTransformData transforms[1];
    uint64_t guids[1] = {12};
    MapPropObjInstanceData group{};
    std::vector<uint8_t> bytes;
    MapPropChunkData chunk{};
};

}  // namespace

// A prop unpacked from a group is kept by position: it comes with the view
// (always loaded in the background), takes a frame's fade step every frame
// while it has a model, and goes back to the pool when the view leaves it.
TEST_F(PropContextTest, AnUnpackedPropComesAndGoesWithTheViewAndFadesInEveryFrame) {
    PropAndGroup props(0.0f);
    CPropContext* context = Load(props.chunk);
    ASSERT_TRUE(context);
    // Unpacked before the first frame, so the new prop has not been in any view yet and starts
    // without a model.
    CProp* unpacked = context->FindProp(12);
    ASSERT_TRUE(unpacked);
    EXPECT_FALSE(unpacked->IsActive());

    // Load flag bit 0 loads the props of the broad phase at once, but not
    // the unpacked one.
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 1);
    ASSERT_TRUE(unpacked->IsActive());
    auto* model = static_cast<CFakeModel*>(unpacked->GetModelRaw());
    ASSERT_TRUE(model);
    // Load flag 0x200 is the one for loading at once: the plain prop of the broad phase gets it
    // from bit 0 of the flags and the unpacked prop does not.
    EXPECT_EQ(model->loadFlags & 0x200u, 0u);
    EXPECT_EQ(static_cast<CFakeModel*>(context->FindProp(1)->GetModelRaw())->loadFlags & 0x200u, 0x200u);
    // The fade starts at -1, so the first step of 0.1 gives -0.9, which is held at 0. From here on
    // the steps count in full: 0.25, then 0.5.
    EXPECT_FLOAT_NEAR(model->fade, 0.0f);
    context->Advance(0.25f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_FLOAT_NEAR(model->fade, 0.25f);
    context->Advance(0.25f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_FLOAT_NEAR(model->fade, 0.5f);

    context->Advance(0.25f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_FALSE(unpacked->IsActive());
    EXPECT_EQ(model->visible, 0u);
    // Three models: the plain prop's, the group's and the unpacked prop's.
    EXPECT_EQ(context->GetPooledCount(), 3u);
    context->Advance(0.25f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_TRUE(unpacked->IsActive());
    EXPECT_EQ(context->GetPooledCount(), 0u);
}

// Props inside the view that were too far to fade in start fading in once
// the viewer comes close enough, whether from the broad phase or unpacked.
TEST_F(PropContextTest, AViewerComingCloserStartsTheFadeOfPropsAlreadyInView) {
    // At 14500 the props are within the view distance of 15360, yet inside the band where neither
    // fade starts.
    PropAndGroup props(14500.0f);
    CPropContext* context = Load(props.chunk);
    ASSERT_TRUE(context);
    CProp* plain = context->FindProp(1);
    CProp* unpacked = context->FindProp(12);
    ASSERT_TRUE(plain && unpacked);
    const uint32_t fading = PROP_FLAG_FADING_IN | PROP_FLAG_FADING_OUT;
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 15360.0f, 0);
    ASSERT_TRUE(plain->IsActive() && unpacked->IsActive());
    // Being active and being faded in are separate: both props have a model here, but no fade has
    // started.
    EXPECT_EQ(plain->GetFlags() & fading, 0u);
    EXPECT_EQ(unpacked->GetFlags() & fading, 0u);
    // The viewer is now 12500 away, close enough to fade in. The props neither left nor entered
    // the view, so the distance has to be checked again in every frame and not only on activation.
    context->Advance(0.1f, {2000, 0, 0}, &PARAMS, 15360.0f, 0);
    EXPECT_EQ(plain->GetFlags() & fading, PROP_FLAG_FADING_IN);
    EXPECT_EQ(unpacked->GetFlags() & fading, PROP_FLAG_FADING_IN);
}

// A bad id costs a prop its place in the broad phase but not its existence: it is still counted
// and still found by guid.
TEST_F(PropContextTest, BroadPhaseIdsThatNameNoPropOrAreTakenAreLoggedAndSkipped) {
    // The ids are 1, then 1 again (taken), then 40 (not below the next id of 4), then 0 (ids start
    // at 1). That makes the three errors counted below.
    MapPropObjData props[] = {Record(1, {0, 0, 0}, 1), Record(2, {0, 0, 0}, 1), Record(3, {0, 0, 0}, 40),
                              Record(4, {0, 0, 0}, 0)};
    // Box 3 names no prop.
    const Bytes bp = BroadphaseBytes({{1, Around({0, 0, 0})}, {3, Around({0, 0, 0})}});
    MapPropChunkData chunk{};
    chunk.propArray = {4, props};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
    chunk.nextBroadId = 4;
    CPropContext* context = Load(chunk);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->GetPropCount(), 4u);
    EXPECT_EQ(m_log.Count(u"out of range or taken", LOG_ERROR), 3u);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    // Box 3 comes into view as well, but with no prop behind it there is nothing to add, only an
    // error to log.
    EXPECT_EQ(context->GetVisible().Count(), 1u);
    EXPECT_TRUE(context->FindProp(1)->IsActive());
    EXPECT_FALSE(context->FindProp(2)->IsActive());
    EXPECT_GE(m_log.Count(u"has no prop", LOG_ERROR), 1u);
    TFArray<CProp*> found;
    // The two rectangles are intersected first, here to (-5, -5, 10, 10). Props 1 and 2 share a
    // position, but only the first is in the broad phase.
    context->QueryPropsInRect(RectF{-10, -10, 10, 10}, RectF{-5, -5, 100, 100}, &found);
    EXPECT_EQ(found.Count(), 1u);
    // An empty intersection appends nothing.
    context->QueryPropsInRect(RectF{-10, -10, 10, 10}, RectF{10, -5, 100, 100}, &found);
    // The rectangles touch at x = 10, which leaves no width. The count stays at 1 because a query
    // appends to the array and does not empty it first.
    EXPECT_EQ(found.Count(), 1u);
}

TEST_F(PropContextTest, WithoutAModelSourceNoPropBecomesActive) {
    // Replaces the source that SetUp installed. TearDown sets it to null anyway, so there is
    // nothing to put back.
    PropSetModelSource(nullptr);
    MapPropObjData props[] = {Record(1, {0, 0, 0}, 1)};
    const Bytes bp = BroadphaseBytes({{1, Around({0, 0, 0})}});
    MapPropChunkData chunk{};
    chunk.propArray = {1, props};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
    chunk.nextBroadId = 2;
    CPropContext* context = Load(chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    // The prop is in view and its box is valid; the lack of a model alone keeps it inactive.
    EXPECT_FALSE(context->FindProp(1)->IsActive());
}

// Between the distance where props fade in and the one where they fade out lies a band in which
// nothing starts, so a viewer moving about the edge does not make a prop flicker.
TEST_F(PropContextTest, PropsFadeByDistanceWithABandBetweenFadingInAndOut) {
    MapPropObjData props[] = {Record(1, {0, 0, 0}, 1, PROP_FLAG_ALWAYS_SHOWN), Record(2, {14500, 0, 0}, 2),
                              Record(3, {0, 0, 0}, 3, 0x10 | 0x10000), Record(4, {1000, 0, 0}, 4)};
    props[2].lod2 = 100.0f;
    MapPropChunkData chunk{};
    chunk.propArray = {4, props};
    chunk.nextBroadId = 5;
    // Built without a map and filled through Import directly. It ends with the test body, before
    // TearDown deletes the fakes.
    CPropContext context(nullptr);
    ASSERT_TRUE(context.Import(&chunk, sizeof(chunk)));
    const Vec3 viewer{0, 0, 0};
    const uint32_t fading = PROP_FLAG_FADING_IN | PROP_FLAG_FADING_OUT;

    // Always shown: full fade at once, never fading.
    CProp* always = context.FindProp(1);
    always->Activate(viewer, 0, 0);
    EXPECT_FLOAT_NEAR(always->GetFade(), 1.0f);
    EXPECT_FLOAT_NEAR(static_cast<CFakeModel*>(always->GetModelRaw())->fade, 1.0f);
    EXPECT_EQ(always->GetFlags() & fading, 0u);

    // At 14500 the prop is inside the band: neither.
    CProp* band = context.FindProp(2);
    band->Activate(viewer, 0, 0);
    EXPECT_EQ(band->GetFlags() & fading, 0u);

    // Its own reach: in within 100 units (3-D), out beyond.
    CProp* own = context.FindProp(3);
    // 99 units straight above the prop, just within its own reach of 100.
    own->Activate(Vec3{0, 0, 99}, 0, 0);
    EXPECT_EQ(own->GetFlags() & fading, PROP_FLAG_FADING_IN);
    // sqrt(60 x 60 + 90 x 90) is about 108 and beyond the reach. Measured flat on the map it would
    // be 60 and still within.
    own->UpdateDistance(Vec3{0, 60, 90});
    EXPECT_EQ(own->GetFlags() & fading, PROP_FLAG_FADING_OUT);

    // Fading in starts from no fade (-1, clamped to 0), reaches 1 and
    // stops; the model gets each step.
    CProp* near = context.FindProp(4);
    near->Activate(viewer, 0, 0);
    ASSERT_EQ(near->GetFlags() & fading, PROP_FLAG_FADING_IN);
    auto* model = static_cast<CFakeModel*>(near->GetModelRaw());
    // -1 + 0.5 = -0.5 is held at 0. The next step gives 0.5, and the one of 0.75 would give 1.25
    // and is held at 1, where the fading flag is cleared.
    near->Update(0.5f, viewer);
    EXPECT_FLOAT_NEAR(model->fade, 0.0f);
    near->Update(0.5f, viewer);
    EXPECT_FLOAT_NEAR(model->fade, 0.5f);
    // Seen while it fades in.
    EXPECT_EQ(model->visible, 1u);
    near->Update(0.75f, viewer);
    EXPECT_FLOAT_NEAR(model->fade, 1.0f);
    EXPECT_EQ(near->GetFlags() & fading, 0u);
    // Far away: fades out to 0 and is hidden.
    near->UpdateDistance(Vec3{20000, 0, 0});
    // The viewer passed here is the near one, yet the prop fades out: Update moves the fade in the
    // direction that UpdateDistance chose.
    near->Update(2.0f, viewer);
    EXPECT_FLOAT_NEAR(model->fade, 0.0f);
    EXPECT_NE(near->GetFlags() & PROP_FLAG_FADED_OUT, 0u);
    // The fade ended in the update before; hiding the model is seen one update later.
    near->Update(0.1f, viewer);
    EXPECT_EQ(model->visible, 0u);
    // Coming back, it is seen again as the fade starts.
    near->UpdateDistance(viewer);
    // Starts from 0 and not from -1 this time, so both steps count: 0.25 + 0.25 = 0.5.
    near->Update(0.25f, viewer);
    near->Update(0.25f, viewer);
    EXPECT_FLOAT_NEAR(model->fade, 0.5f);
    EXPECT_EQ(model->visible, 1u);
    EXPECT_EQ(near->GetFlags() & PROP_FLAG_FADED_OUT, 0u);
    // Released rather than pooled, so no model of the four props is left in the pool when the
    // context ends.
    for (CProp* prop : {always, band, own, near})
        prop->Deactivate(1);
}

namespace {

// Flat water at height 40 under any point, leaning in y only. The normal has unit length: 0.36 +
// 0.64 = 1.
class CTiltedWater final : public IWater {
public:
    bool IsVisible() const override { return visible; }
    void GetSurface(const Vec3& point, Vec3* position, Vec3* normal) override {
        *position = Vec3{point.x, point.y, 40.0f};
        *normal = Vec3{0.0f, 0.6f, 0.8f};
    }
    // Starts unseen, so that a test can look at a floating prop at its stored place first.
    bool visible = false;
};

}  // namespace

// Two props alike but for flag 0x4 show that the water moves only the one that floats.
TEST_F(PropContextTest, APropThatFloatsTakesTheWaterHeightAndTiltWhileTheWaterIsSeen) {
    CTiltedWater water;
    CMap map(u"test.map", MAP_TYPE_CLIENT, 1);
    map.SetModuleCount(MODULE_COUNT_MAX - 1);
    // The map gets the address of a local. The slot is emptied again at the end, before the map is
    // destroyed.
    map.SetModule(MAP_MODULE_WATER, &water);
    MapPropObjData props[] = {Record(100, {10, 20, 0}, 1, 0x4), Record(101, {30, 20, 0}, 2)};
    props[0].scale = props[1].scale = 2.0f;
    props[0].rotation = Vec3{0, 0, 0.5f};
    props[1].rotation = Vec3{0, 0, 0.5f};
    const Bytes bp = BroadphaseBytes({{1, Around(props[0].position)}, {2, Around(props[1].position)}});
    MapPropChunkData chunk{};
    chunk.propArray = {2, props};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
    chunk.nextBroadId = 3;
    CPropContext* context = Load(chunk, &map);
    ASSERT_TRUE(context);

    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_EQ(s_models.size(), 2u);
    // Looked up through the props, not by index, so the test does not depend on which one was
    // activated first.
    CFakeModel* floating = static_cast<CFakeModel*>(context->FindProp(100)->GetModelRaw());
    CFakeModel* still = static_cast<CFakeModel*>(context->FindProp(101)->GetModelRaw());
    ASSERT_TRUE(floating && still);
    // The matrices are three rows of four, with the translation at indices 3, 7 and 11, so 11 is
    // the height.
    EXPECT_FLOAT_NEAR(floating->transform.m[11], 0.0f);  // the water is not seen

    water.visible = true;
    // The props are active already and the viewer has not moved: floating belongs to the update of
    // a frame, not to activation.
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    float scale = 0;
    Vec3 position{}, angles{};
    MathMat34DecomposeEuler(floating->transform, &scale, &position, &angles);
    EXPECT_NEAR(position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(position.y, 20.0f, 1e-4f);
    EXPECT_NEAR(position.z, 40.0f, 1e-4f);
    EXPECT_NEAR(scale, 2.0f, 1e-4f);
    // The prop's own turn survives under the tilt: its x axis stays level.
    Vec3 xAxis{floating->transform.m[0], floating->transform.m[4], floating->transform.m[8]};
    Mat34 own;
    MathMat34FromEulerScale(&own, Vec3{}, 2.0f, Vec3{0, 0, 0.5f});
    // The water leans about the x axis, which leaves the x part of every vector as it was: 2 x cos
    // 0.5, about 1.755, with and without the tilt.
    EXPECT_NEAR(xAxis.x, own.m[0], 1e-4f);
    // Index 6 is the y part of the model's z axis. It is 0 for a plain turn about z, so another
    // value means the model leans.
    EXPECT_NE(floating->transform.m[6], own.m[6]);  // and it leans
    EXPECT_FLOAT_NEAR(still->transform.m[11], 0.0f);

    // The context knows the map, which is a local and gone by the time TearDown runs. So the
    // context is freed here, before the map.
    MemDelete(m_context);
    m_context = nullptr;
    map.SetModule(MAP_MODULE_WATER, nullptr);
}

// Each placement asks for the water at its own x and y, so the group is laid on the surface
// placement by placement and not as one stiff body.
TEST_F(PropContextTest, AGroupDrawsEveryPlacementAndAFloatingGroupLiesOnTheWaterAtEach) {
    CTiltedWater water;
    CMap map(u"test.map", MAP_TYPE_CLIENT, 1);
    map.SetModuleCount(MODULE_COUNT_MAX - 1);
    map.SetModule(MAP_MODULE_WATER, &water);
    MapPropTransformData transforms[] = {{{10, 0, 0}, {}, 1}, {{20, 5, 0}, {0, 0, 0.5f}, 2}};
    uint64_t guids[] = {11, 12};
    MapPropObjInstanceData group{};
    group.base = Record(10, {40, 0, 0}, 1, 0x4);
    group.transforms = {2, transforms};
    group.origGuidArray = {2, guids};
    // One box for the whole group, wide enough for the placements at x 10, 20 and 40.
    const Bytes bp = BroadphaseBytes({{1, RectF{0, -50, 50, 50}}});
    MapPropChunkData chunk{};
    chunk.propInstanceArray = {1, &group};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
    chunk.nextBroadId = 2;
    CPropContext* context = Load(chunk, &map);
    ASSERT_TRUE(context);

    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_EQ(s_models.size(), 1u);
    CFakeModel* model = s_models[0];
    // The stored transforms in their order, then the record's own placement at x 40 with scale 1.
    const float xs[] = {10, 20, 40}, ys[] = {0, 5, 0}, scales[] = {1, 2, 1};
    ASSERT_EQ(model->instances.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        float scale = 0;
        Vec3 position{}, angles{};
        MathMat34DecomposeEuler(model->instances[i], &scale, &position, &angles);
        EXPECT_NEAR(position.x, xs[i], 1e-4f) << i;
        EXPECT_NEAR(position.y, ys[i], 1e-4f) << i;
        EXPECT_FLOAT_NEAR(position.z, 0.0f) << i;  // the water is not seen
        EXPECT_NEAR(scale, scales[i], 1e-4f) << i;
    }
    // The first placement doubles as the model's own transform.
    EXPECT_FLOAT_NEAR(model->transform.m[3], 10.0f);

    water.visible = true;
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_EQ(model->instances.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(model->instances[i].m[3], xs[i], 1e-4f) << i;
        EXPECT_NEAR(model->instances[i].m[7], ys[i], 1e-4f) << i;
        EXPECT_NEAR(model->instances[i].m[11], 40.0f, 1e-4f) << i;
        EXPECT_NE(model->instances[i].m[6], 0.0f) << i;  // each leans with the water
    }

    // A placement taken out as a prop of its own leaves the group's model.
    water.visible = false;
    // Unpacking hands the shortened list to the group's active model at once, with no frame in
    // between; otherwise the placement would be drawn twice.
    ASSERT_TRUE(context->FindProp(11));
    ASSERT_EQ(model->instances.size(), 2u);
    // Index 0 was freed and the last placement filled it: 10, 20, 40 became 40, 20.
    EXPECT_FLOAT_NEAR(model->instances[0].m[3], 40.0f);  // the last moved into the hole
    EXPECT_FLOAT_NEAR(model->instances[1].m[3], 20.0f);

    // Before the local map goes, as in the test above.
    MemDelete(m_context);
    m_context = nullptr;
    map.SetModule(MAP_MODULE_WATER, nullptr);
}

// A model may come out of the pool with the tint of its last use, so a group clears it explicitly
// whenever the bucket view is off.
TEST_F(PropContextTest, AGroupsModelLosesTheBucketTintOutsideTheBucketViewAndTakesItInside) {
    MapPropTransformData transforms[] = {{{10, 0, 0}, {}, 1}};
    uint64_t guids[] = {11};
    MapPropObjInstanceData group{};
    group.base = Record(10, {40, 0, 0}, 1);
    group.base.bucketId = 1234;
    group.transforms = {1, transforms};
    group.origGuidArray = {1, guids};
    MapPropObjData plain = Record(20, {0, 30, 0}, 2);
    const Bytes bp = BroadphaseBytes({{1, RectF{0, -50, 50, 50}}, {2, Around(plain.position)}});
    MapPropChunkData chunk{};
    chunk.propArray = {1, &plain};
    chunk.propInstanceArray = {1, &group};
    chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bp.size()), const_cast<uint8_t*>(bp.data())};
    chunk.nextBroadId = 3;
    CPropContext* context = Load(chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    CProp* prop = context->FindProp(10);
    const auto* model = static_cast<CFakeModel*>(prop->GetModelRaw());
    const auto* plainModel = static_cast<CFakeModel*>(context->FindProp(20)->GetModelRaw());
    ASSERT_TRUE(model && plainModel);
    // The plain prop, activated in the same frame, is sent no tint value; only the group's model
    // gets the clearing one.
    EXPECT_TRUE(plainModel->effectConstants.empty());
    ASSERT_EQ(model->effectConstants.size(), 1u);
    EXPECT_EQ(model->effectConstants[0].token, PROP_TINT_CLEAR_TOKEN);
    EXPECT_EQ(model->effectConstants[0].submodel, 0);
    for (float v : model->effectConstants[0].value)
        EXPECT_FLOAT_NEAR(v, 0.0f);

    // In the bucket view: bucket 1234 tints (0.4, 0.34, 0.936).
    prop->Deactivate(1);
    // Activated by hand with the tint mode, since the context's own display mode is still 0.
    prop->Activate({0, 0, 0}, PROP_DISPLAY_BUCKET_TINT, 0);
    prop->ApplyAppearance();
    // Read again from the prop, because the model looked at above was released by the Deactivate.
    const auto* tinted = static_cast<CFakeModel*>(prop->GetModelRaw());
    ASSERT_TRUE(tinted);
    ASSERT_FALSE(tinted->effectConstants.empty());
    // The last value set is the one that counts, whatever activation sent before it.
    const CFakeModel::Constant& tint = tinted->effectConstants.back();
    EXPECT_EQ(tint.token, PROP_TINT_TOKEN);
    EXPECT_EQ(tint.submodel, 0);
    const float expected[4] = {0.4f, 0.34f, 0.936f, 1.0f};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_NEAR(tint.value[k], expected[k]) << k;
}

// Runs the whole path from a stored record to the model, once for each combination of flags,
// preference and distances.
TEST_F(PropContextTest, AnActivatedPropsModelTakesItsColourConstantsPlacementScriptValueAndRenderFlags) {
    struct Case {
        uint32_t flags;
        uint32_t reflections;
        uint32_t renderFlags;
        float lod1, lod2;
        bool ownLods;
    };
    // Render flag 2 is there unless stored flag 0x800 is set; render flag 1 needs reflections at 2
    // and no flag 0x1000. So 0x800 | 0x10000 with reflections 2 gives 1, and 0x1000 with 2 gives
    // 2. Own distances are handed over with flag 0x10000 and at least one of the two not zero.
    const Case cases[] = {
        {0, 0, 2, 700, 1400, false},
        {0x800, 0, 0, 700, 1400, false},
        {0, 1, 2, 700, 1400, false},
        {0, 2, 3, 700, 1400, false},
        {0x1000, 2, 2, 700, 1400, false},
        {0x800 | 0x10000, 2, 1, 700, 1400, true},
        {0x10000, 0, 2, 0, 1400, true},
        {0x10000, 0, 2, 700, 0, true},
        {0x10000, 0, 2, 0, 0, false},
        {0x20, 0, 2, 700, 1400, false},  // bit 5 is not stored: still drawn as kind 6
    };
    // The preference is shared by the whole program, so it is kept here and put back after the
    // loop.
    const uint32_t reflections = MapGetPref(MAP_PREF_REFLECTIONS);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " reflections " << c.reflections);
        MapSetPref(MAP_PREF_REFLECTIONS, c.reflections);
        OnePropChunk one(Record(100, {10, 20, 30}, 1, c.flags));
        MapPropConstantData constant{0xABCD, {0.5f, 0.25f, 1.0f, 2.0f}, 3};
        // The chunk refers to the record inside the same object, so fields set up to the Load
        // still get into the file.
        one.record.constants = {1, &constant};
        one.record.color[0] = 200;
        one.record.color[3] = 40;
        one.record.byte = 51;
        one.record.lod1 = c.lod1;
        one.record.lod2 = c.lod2;
        one.record.scale = 2.0f;
        one.record.rotation = {0, 0, 1.5f};
        CPropContext* context = Load(one.chunk);
        ASSERT_TRUE(context);
        context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
        ASSERT_EQ(s_models.size(), 1u);
        const CFakeModel& model = *s_models[0];
        // The two colour bytes the test does not set stay at 128, the neutral value of a record.
        EXPECT_EQ(model.color, (std::vector<uint8_t>{200, 128, 128, 40}));
        ASSERT_EQ(model.constants.size(), 1u);
        EXPECT_EQ(model.constants[0].token, 0xABCDu);
        EXPECT_EQ(model.constants[0].submodel, 3);
        EXPECT_FLOAT_NEAR(model.constants[0].value[1], 0.25f);
        EXPECT_FLOAT_NEAR(model.constants[0].value[3], 2.0f);
        Mat34 placement;
        MathMat34FromEulerScale(&placement, Vec3{10, 20, 30}, 2.0f, Vec3{0, 0, 1.5f});
        for (uint32_t i = 0; i < 12; ++i)
            EXPECT_NEAR(model.transform.m[i], placement.m[i], 1e-4f);
        // The stored byte is scaled to the range 0 to 1: 51 / 255 = 0.2.
        EXPECT_NEAR(model.scriptValue, 0.2f, 1e-6f);
        EXPECT_EQ(model.renderFlags, c.renderFlags);
        EXPECT_EQ(model.renderType, 6u);
        // The fake lists both distances of one call, so two entries mean one call and an empty
        // list means none was made.
        ASSERT_EQ(model.lods.size(), c.ownLods ? 2u : 0u);
        if (c.ownLods) {
            EXPECT_FLOAT_NEAR(model.lods[0], c.lod1);
            EXPECT_FLOAT_NEAR(model.lods[1], c.lod2);
        }
        // Done by hand and not with Unload alone, because the fakes have to go too: the next round
        // expects a list of exactly one. The context goes first, while its model still exists.
        MemDelete(m_context);
        m_context = nullptr;
        m_pf->Release();
        m_pf = nullptr;
        for (CFakeModel* made : s_models)
            delete made;
        s_models.clear();
    }
    MapSetPref(MAP_PREF_REFLECTIONS, reflections);
}

namespace {

// A plain prop (guid 100, id 1) and an animated one (guid 200, id 2) side
// by side, both with the given stored flags.
struct PlainAndAnimated {
    // The animated record wraps a plain one and adds the sequence to play, and it goes into an
    // array of its own in the chunk.
    explicit PlainAndAnimated(uint32_t flags)
        : animated{Record(200, {100, 0, 0}, 2, flags), 0x1234567890ull}, plain(Record(100, {0, 0, 0}, 1, flags)) {
        bytes = BroadphaseBytes({{1, Around(plain.position)}, {2, Around(animated.base.position)}});
        chunk.propArray = {1, &plain};
        chunk.propAnimArray = {1, &animated};
        chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bytes.size()), bytes.data()};
        chunk.nextBroadId = 3;
    }
    // Not copyable, since a copied chunk would go on pointing into the original.
    PlainAndAnimated(const PlainAndAnimated&) = delete;
    PlainAndAnimated& operator=(const PlainAndAnimated&) = delete;
    MapPropObjAnimData animated;
    MapPropObjData plain;
    std::vector<uint8_t> bytes;
    MapPropChunkData chunk{};
};

}  // namespace

// The animation starts with activation. Reset starts again only props with a sequence of their own
// and leaves the default animation of the others running.
TEST_F(PropContextTest, AnimatedPropsPlayTheirSequenceOnActivationAndAgainOnResetOthersTheDefaultQuietly) {
    const uint32_t reflections = MapGetPref(MAP_PREF_REFLECTIONS);
    // Reflections off keeps render flag 1 out of the values compared below.
    MapSetPref(MAP_PREF_REFLECTIONS, 0);
    PlainAndAnimated props(0);
    CPropContext* context = Load(props.chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_EQ(s_models.size(), 2u);
    const CFakeModel* plainModel = static_cast<CFakeModel*>(context->FindProp(100)->GetModelRaw());
    const CFakeModel* animatedModel = static_cast<CFakeModel*>(context->FindProp(200)->GetModelRaw());
    ASSERT_TRUE(plainModel && animatedModel);
    ASSERT_EQ(plainModel->played.size(), 1u);
    EXPECT_EQ(plainModel->played[0].token, 0x0000002CDF07C8BAull);
    // Request flag 0x10 goes with the default animation, which a model may well lack. A prop's own
    // sequence is requested with 0, so its absence is not hushed up.
    EXPECT_EQ(plainModel->played[0].flags, 0x10u);
    ASSERT_EQ(animatedModel->played.size(), 1u);
    EXPECT_EQ(animatedModel->played[0].token, 0x1234567890ull);
    EXPECT_EQ(animatedModel->played[0].flags, 0u);
    // An animated prop's model gets render flag 4.
    EXPECT_EQ(animatedModel->renderFlags, 6u);
    EXPECT_EQ(plainModel->renderFlags, 2u);
    MapSetPref(MAP_PREF_REFLECTIONS, reflections);
    EXPECT_FALSE(plainModel->played[0].once || animatedModel->played[0].once);

    context->Reset();
    // Still the one request from activation: without a sequence there is nothing for Reset to
    // start.
    EXPECT_EQ(plainModel->played.size(), 1u);
    ASSERT_EQ(animatedModel->played.size(), 2u);
    EXPECT_EQ(animatedModel->played[1].token, 0x1234567890ull);
}

// The play-once flag has to be looked at on each start, on activation as well as on Reset.
TEST_F(PropContextTest, PropsWithFlag2PlayTheirAnimationOnceAlsoOnReset) {
    PlainAndAnimated props(0x2);
    CPropContext* context = Load(props.chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    context->Reset();
    const auto* plainModel = static_cast<CFakeModel*>(context->FindProp(100)->GetModelRaw());
    const auto* animatedModel = static_cast<CFakeModel*>(context->FindProp(200)->GetModelRaw());
    ASSERT_TRUE(plainModel && animatedModel);
    // The plain prop is passed over by Reset, so its one request is the default animation of the
    // activation.
    ASSERT_EQ(plainModel->played.size(), 1u);
    EXPECT_TRUE(plainModel->played[0].once);
    ASSERT_EQ(animatedModel->played.size(), 2u);
    EXPECT_TRUE(animatedModel->played[0].once && animatedModel->played[1].once);
}

// The two reach the model at different times: the layer when its file has finished loading, the
// render flags on activation and again on ReloadModels.
TEST_F(PropContextTest, ALoadedModelTakesThePropsSortLayerAndAPreferenceChangeItsRenderFlags) {
    const uint32_t reflections = MapGetPref(MAP_PREF_REFLECTIONS);
    MapSetPref(MAP_PREF_REFLECTIONS, 0);
    OnePropChunk one(Record(100, {0, 0, 0}, 1));
    one.record.sortLayer = 7;
    CPropContext* context = Load(one.chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_EQ(s_models.size(), 1u);
    CFakeModel& model = *s_models[0];
    // Activation alone does not set the layer; the prop waits for the notification of the load's
    // end.
    EXPECT_EQ(model.sortOrder, 0u);
    // Plays the part of the loader and tells the prop through its load notification.
    model.FinishLoading();
    EXPECT_EQ(model.sortOrder, 7u);

    EXPECT_EQ(model.renderFlags, 2u);
    MapSetPref(MAP_PREF_REFLECTIONS, 2);
    context->ReloadModels();
    // The same model now has 2 + 1 = 3: despite its name, ReloadModels changes the flags in place
    // and makes no new model.
    EXPECT_EQ(model.renderFlags, 3u);
    MapSetPref(MAP_PREF_REFLECTIONS, reflections);
}

// A model released by one prop goes to a prop of another description only
// when the two agree in every part of the pool key.
TEST_F(PropContextTest, PooledModelsGoOnlyToPropsOfTheSameDescription) {
    const wchar* blits[] = {u"Art/A.atex", u"Art/B.atex"};
    const wchar* otherBlits[] = {u"Art/A.atex", u"Art/C.atex"};
    MapPropConstantData constants[] = {{0xABCD, {1, 2, 3, 4}, 2}};
    MapPropConstantData otherValue[] = {{0xABCD, {1, 2, 3, 5}, 2}};
    MapPropConstantData otherSubmodel[] = {{0xABCD, {1, 2, 3, 4}, 3}};
    // All records start out alike but for the guid, which also serves as x position and
    // broad-phase id. The flags are exactly PROP_FLAG_POOL_KEY_MASK, so every flag of the key is
    // set and clearing one changes the key.
    auto base = [&](uint64_t guid) {
        MapPropObjData record = Record(guid, {static_cast<float>(guid), 0, 0}, static_cast<uint16_t>(guid), 0x11814);
        record.blitTextures = {2, blits};
        record.constants = {1, constants};
        record.permutation = 0x55;
        return record;
    };
    // One change per row, so that a failure names the part of the key at fault. Flag 0x8 is
    // outside the mask 0x11814 and 0x1000 is inside; place, turn, scale and distances belong to
    // the prop and not to its model's description.
    const struct {
        const char* change;
        std::function<void(MapPropObjData&)> apply;
        bool shared;
    } cases[] = {
        {"guid, place, turn and size only", [](MapPropObjData& r) { r.rotation = {0, 0, 1}, r.scale = 2, r.lod2 = 50; }, true},
        {"a flag outside the key", [](MapPropObjData& r) { r.flags |= 0x8; }, true},
        {"a flag of the key", [](MapPropObjData& r) { r.flags &= ~0x1000u; }, false},
        {"colour", [](MapPropObjData& r) { r.color[2] = 7; }, false},
        {"file", [](MapPropObjData& r) { r.filename = u"Art/Bush.amdl2"; }, false},
        {"permutation", [](MapPropObjData& r) { r.permutation = 0x56; }, false},
        {"a blit texture", [&](MapPropObjData& r) { r.blitTextures = {2, otherBlits}; }, false},
        {"a constant's value", [&](MapPropObjData& r) { r.constants = {1, otherValue}; }, false},
        {"a constant's submodel", [&](MapPropObjData& r) { r.constants = {1, otherSubmodel}; }, false},
        {"no constants", [](MapPropObjData& r) { r.constants = {0, nullptr}; }, false},
    };
    constexpr uint32_t N = sizeof(cases) / sizeof(cases[0]);
    std::vector<MapPropObjData> records = {base(1)};
    // Row i gets guid 2 + i and sits at records[1 + i], after the unchanged record of guid 1.
    for (uint32_t i = 0; i < N; ++i) {
        records.push_back(base(2 + i));
        cases[i].apply(records.back());
    }
    MapPropChunkData chunk{};
    // The address is taken after the last push_back, since a growing vector moves its elements.
    chunk.propArray = {static_cast<uint32_t>(records.size()), records.data()};
    // With N rows the ids run from 1 to N + 1, so the next free one is N + 2.
    chunk.nextBroadId = 2 + N;
    CPropContext* context = Load(chunk);
    ASSERT_TRUE(context);
    const CProp* first = context->FindProp(1);
    ASSERT_TRUE(first);
    for (uint32_t i = 0; i < N; ++i) {
        IPropModel* model = CreateFake(u"", 0, 0, 0, nullptr);
        // The reference goes over to the pool, filed under the description of the first prop. The
        // two shared rows come first, while the pool holds no other model; the later rows leave
        // theirs behind.
        context->ReleaseModel(first, model);
        const CProp* other = context->FindProp(2 + i);
        ASSERT_TRUE(other);
        IPropModel* got = context->AcquireModel(other, 0);
        EXPECT_EQ(got == model, cases[i].shared) << cases[i].change;
        if (got != model) {
            // A new model is made with the prop's blit textures.
            const std::vector<std::u16string>& made = static_cast<CFakeModel*>(got)->blitTextures;
            const MapPropObjData& record = records[1 + i];
            // Four names, one per blit slot; the fake notes the two unfilled slots as empty
            // strings.
            EXPECT_EQ(made, (std::vector<std::u16string>{record.blitTextures.data[0], record.blitTextures.data[1], u"",
                                                         u""}))
                << cases[i].change;
            got->Release();
        }
    }
}

// A pick asks every prop of the view; the nearest hit wins, a group names
// the placement hit, and the distance so far bounds every later test.
TEST_F(PropContextTest, APickFindsTheNearestPropAlongTheRayAndAGroupNamesThePlacementHit) {
    PropAndGroup props(0.0f);
    CPropContext* context = Load(props.chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    CProp* plain = context->FindProp(1);
    CProp* group = context->FindProp(10);
    ASSERT_TRUE(plain && group && plain->IsActive() && group->IsActive());
    auto* plainModel = static_cast<CFakeModel*>(plain->GetModelRaw());
    auto* groupModel = static_cast<CFakeModel*>(group->GetModelRaw());
    // A ray along y at height 50. The fakes do no geometry: they answer with the hit distance the
    // test gives them.
    const Vec3 start{0, -500, 50}, end{0, 500, 50};
    float distance = 1000.0f;
    // A value no prop here would return as a placement, so it is plain when a pick has written it.
    int32_t hit = 7;
    EXPECT_EQ(context->PickProp(start, end, &distance, &hit), nullptr) << "nothing hit";
    EXPECT_FLOAT_NEAR(distance, 1000.0f);
    // The plain prop was asked and got the ray unchanged; it simply had no hit to report.
    EXPECT_FLOAT_NEAR(plainModel->rayEnd.y, 500.0f);

    plainModel->hitDistance = 50.0f;
    groupModel->hitDistance = 30.0f;
    groupModel->hitInstance = 0;
    // 30 beats 50 whichever prop is asked first: each test is bounded by the nearest hit so far,
    // so a farther one cannot replace it.
    EXPECT_EQ(context->PickProp(start, end, &distance, &hit), group);
    EXPECT_FLOAT_NEAR(distance, 30.0f);
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(group->GetGuid(hit), 12u) << "the placement's original guid";
    // One stored transform makes index 0, so index 1 is the record's own placement. An index
    // outside the list, such as -1, falls back to the group's guid, and a plain prop ignores the
    // index.
    EXPECT_EQ(group->GetGuid(1), 10u) << "the record's own placement";
    EXPECT_EQ(group->GetGuid(-1), 10u);
    EXPECT_EQ(plain->GetGuid(0), 1u);

    // A nearer bound than every hit picks nothing and keeps it.
    distance = 20.0f;
    EXPECT_EQ(context->PickProp(start, end, &distance, &hit), nullptr);
    EXPECT_FLOAT_NEAR(distance, 20.0f);
    // Props out of the view are not asked.
    distance = 1000.0f;
    context->Advance(0.1f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    // The fakes would still report hits at 30 and 50, so a null result means they were not asked.
    EXPECT_EQ(context->PickProp(start, end, &distance, &hit), nullptr);
}

// The tools' view switches reach every prop in view at its next update:
// bit 0 of the display mode hides, bits 1 and 2 are the debug views, 0x20
// the bucket tint; view B is 3 and a debug view keeps the props hidden.
TEST_F(PropContextTest, TheViewSwitchesGiveThePropsInViewTheirDisplayMode) {
    PropAndGroup props(0.0f);
    props.group.base.bucketId = 7;
    CPropContext* context = Load(props.chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    CProp* plain = context->FindProp(1);
    CProp* group = context->FindProp(10);
    ASSERT_TRUE(plain && group && plain->IsActive() && group->IsActive());
    auto* model = static_cast<CFakeModel*>(plain->GetModelRaw());
    auto* groupModel = static_cast<CFakeModel*>(group->GetModelRaw());
    EXPECT_TRUE(context->ArePropsShown());

    // The rows build on each other: each step acts on the switches as the row before left them.
    const struct {
        const char* name;
        std::function<void(CPropContext*)> step;
        uint16_t mode;
        uint32_t visible, visual;
    } cases[] = {
        {"debug view on", [](CPropContext* c) { c->SetDebugView(true); }, 2, 1, 8},
        {"cycled to view B", [](CPropContext* c) { c->CycleDebugView(); }, 3, 0, 8},
        {"cycled to none", [](CPropContext* c) { c->CycleDebugView(); }, 0, 1, 0},
        {"cycled to view A", [](CPropContext* c) { c->CycleDebugView(); }, 2, 1, 8},
        {"debug view off", [](CPropContext* c) { c->SetDebugView(false); }, 0, 1, 0},
        {"bucket tint", [](CPropContext* c) { c->ToggleBucketTint(); }, 0x20, 1, 0},
        {"bucket tint off", [](CPropContext* c) { c->ToggleBucketTint(); }, 0, 1, 0},
        {"hidden", [](CPropContext* c) { c->ShowProps(false); }, 1, 0, 0},
        {"hidden with view A", [](CPropContext* c) { c->SetDebugView(true); }, 3, 0, 8},
        // Showing gives the props mode 0 whatever the view.
        {"shown", [](CPropContext* c) { c->ShowProps(true); }, 0, 1, 0},
        {"view B shown", [](CPropContext* c) { c->CycleDebugView(); }, 3, 0, 8},
    };
    for (const auto& c : cases) {
        // The mode reaches the props within the call itself, and the checks on the model come only
        // after the next Advance.
        c.step(context);
        EXPECT_EQ(plain->GetDisplayMode(), c.mode) << c.name;
        EXPECT_EQ(group->GetDisplayMode(), c.mode) << c.name;
        // No row expects 99, so the values below must have been written by this frame's update.
        model->visible = model->debugVisual = 99;
        context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
        EXPECT_EQ(model->visible, c.visible) << c.name;
        EXPECT_EQ(model->debugVisual, c.visual) << c.name;
    }
    // View B hides the props through bit 0 of their mode, but that does not touch the switch
    // ArePropsShown reads. The last row also went from view A on to B, so showing the props had
    // kept the view.
    EXPECT_TRUE(context->ArePropsShown());

    // The bucket tint reaches the group's model at once, and leaves it.
    context->SetDebugView(false);
    // Emptied first, so the tint found must come from the toggle; no Advance runs in between.
    groupModel->effectConstants.clear();
    context->ToggleBucketTint();
    ASSERT_FALSE(groupModel->effectConstants.empty());
    EXPECT_EQ(groupModel->effectConstants.back().token, PROP_TINT_TOKEN);
    EXPECT_FLOAT_NEAR(groupModel->effectConstants.back().value[0], 0.7f);
    context->ToggleBucketTint();
    EXPECT_EQ(groupModel->effectConstants.back().token, PROP_TINT_CLEAR_TOKEN);

    // A prop activated later takes the context's mode.
    context->ShowProps(false);
    // Away and back again, so both props are activated anew while the context hides its props.
    context->Advance(0.1f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_TRUE(plain->IsActive());
    EXPECT_EQ(plain->GetDisplayMode(), 1u);
    EXPECT_EQ(static_cast<CFakeModel*>(plain->GetModelRaw())->visible, 0u);

    // The tools' own switch changes nothing the props see.
    context->SetEnabled(false);
    // SetEnabled sets a bit of its own, which the display mode does not take in; the 1 is still
    // from ShowProps(false).
    EXPECT_EQ(context->GetDisplayMode(), 1u);
}

// The level-of-detail tint colours each prop in view by the level its model
// is drawn at (magenta when the model keeps one level) and clears to
// (0, 0, 0, 1); the level updates pick a level now or fall back to 0.
TEST_F(PropContextTest, TheLevelOfDetailTintAndUpdatesReachThePropsInView) {
    PropAndGroup props(0.0f);
    CPropContext* context = Load(props.chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    auto* model = static_cast<CFakeModel*>(context->FindProp(1)->GetModelRaw());
    auto* groupModel = static_cast<CFakeModel*>(context->FindProp(10)->GetModelRaw());
    ASSERT_TRUE(model && groupModel);

    // Level 0 is red, 1 green, 2 and above blue. A forced level overrides them all: level 1 gives
    // green when free and magenta when forced.
    const struct {
        uint32_t level;
        bool forced;
        float colour[4];
    } cases[] = {{0, false, {1, 0, 0, 1}}, {1, false, {0, 1, 0, 1}}, {2, false, {0, 0, 1, 1}},
                 {3, false, {0, 0, 1, 1}}, {1, true, {1, 0, 1, 1}}};
    for (const auto& c : cases) {
        model->lodLevel = c.level;
        model->lodForced = c.forced;
        model->effectConstants.clear();
        // Called again with the same value each time, so it has to colour the props anew and not
        // return early because the view is already on.
        context->SetLodColouring(true);
        ASSERT_EQ(model->effectConstants.size(), 1u);
        EXPECT_EQ(model->effectConstants[0].token, PROP_TINT_TOKEN);
        EXPECT_EQ(model->effectConstants[0].submodel, 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_NEAR(model->effectConstants[0].value[k], c.colour[k]) << c.level << c.forced << k;
    }
    // The level tint has bit 0x80 of the display mode, apart from the bucket tint's 0x20.
    EXPECT_EQ(context->GetDisplayMode(), 0x80);
    EXPECT_FALSE(groupModel->effectConstants.empty()) << "groups are tinted too";
    model->effectConstants.clear();
    context->SetLodColouring(false);
    ASSERT_EQ(model->effectConstants.size(), 1u);
    EXPECT_EQ(model->effectConstants[0].token, PROP_TINT_CLEAR_TOKEN);
    EXPECT_EQ(model->effectConstants[0].submodel, 0);
    // Clearing leaves the last component at 1, unlike the four zeros a group gets on activation.
    const float cleared[4] = {0, 0, 0, 1};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_NEAR(model->effectConstants[0].value[k], cleared[k]) << k;
    EXPECT_EQ(context->GetDisplayMode() & 0x80, 0);

    const uint32_t updates = model->lodUpdates;
    context->SetLodUpdates(true);
    // Exactly one more update, made inside the call, and no level set by hand.
    EXPECT_EQ(model->lodUpdates, updates + 1);
    EXPECT_FLOAT_NEAR(model->lodScale, 1.0f);
    EXPECT_TRUE(model->lodSet.empty());
    context->SetLodUpdates(false);
    // Switching the updates off sets level 0 once, so a model does not stay at whichever level it
    // had last.
    EXPECT_EQ(model->lodSet, std::vector<uint32_t>{0});
    EXPECT_EQ(groupModel->lodSet, std::vector<uint32_t>{0});

    // Out of view: nothing is asked of the pooled models.
    context->Advance(0.1f, {5000, 0, 0}, &PARAMS, 1000.0f, 0);
    model->effectConstants.clear();
    context->SetLodColouring(true);
    context->SetLodUpdates(false);
    EXPECT_TRUE(model->effectConstants.empty());
    // The one entry is from the switch above; a pooled model is no longer reached through the
    // props in view.
    EXPECT_EQ(model->lodSet.size(), 1u);
}

// Props in view without a model (none to be had) are passed over.
TEST_F(PropContextTest, TheViewSwitchesPassOverPropsInViewWithoutAModel) {
    PropSetModelSource(nullptr);
    PropAndGroup props(0.0f);
    CPropContext* context = Load(props.chunk);
    ASSERT_TRUE(context);
    context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    // In view and active are not the same: both props are in the list of the query although
    // neither could get a model.
    ASSERT_EQ(context->GetVisible().Count(), 2u);
    context->SetLodColouring(true);
    context->SetLodColouring(false);
    context->SetLodUpdates(true);
    context->SetLodUpdates(false);
    context->CycleDebugView();
    // The mode is stored even without a model, ready for when the prop gets one.
    EXPECT_EQ(context->FindProp(1)->GetDisplayMode(), 2u);
    EXPECT_EQ(context->FindProp(1)->GetModelRaw(), nullptr);
}

// The tools' record of a prop holds its placement, look and stored flags;
// a file name longer than the record's 260 units is cut and terminated.
TEST_F(PropContextTest, ThePropsToolRecordHoldsItsPlacementLookAndStoredFlags) {
    // 4 + 300 + 6 = 310 units, which does not fit the 260 of the record.
    const std::u16string longName = u"Art/" + std::u16string(300, u'x') + u".amdl2";
    const wchar* blits[] = {u"Tex/A.dds", u"Tex/B.dds"};
    // Bit 0x20 is dropped on import, so 0x10000 | 0x4 | 0x1 = 0x10005 is left to be described.
    MapPropObjData record = Record(77, {10, 20, 30}, 1, 0x10000 | 0x20 | 0x4 | 0x1);
    record.rotation = {0.5f, 0.25f, 1.5f};
    record.scale = 2.0f;
    record.lod1 = 100;
    record.lod2 = 200;
    record.permutation = 0x1122334455667788ull;
    record.bucketId = 9;
    record.byte = 51;
    record.color[0] = 10;
    record.color[3] = 40;
    record.blitTextures = {2, blits};
    const std::u16string names[] = {u"Art/Rock.amdl2", longName};
    for (const std::u16string& name : names) {
        record.filename = name.c_str();
        const OnePropChunk one(record);
        CPropContext* context = Load(one.chunk);
        ASSERT_TRUE(context);
        CProp* prop = context->FindProp(77);
        ASSERT_TRUE(prop);
        prop->SetAnimSequence(0xABCDull);
        PropToolRecord out;
        // Filled with a pattern first, so a field or padding that Describe leaves out shows up as
        // garbage and not as a lucky zero.
        memset(&out, 0xCD, sizeof(out));
        prop->Describe(&out);
        const std::u16string described(out.fileName);
        // 259 units and a terminating zero fill the array. For the short name the cut changes
        // nothing, so one check serves both.
        EXPECT_EQ(described, name.substr(0, 259));
        EXPECT_EQ(out.fileName[259], 0);
        EXPECT_EQ(out.guid, 77u);
        EXPECT_EQ(out.permutation, 0x1122334455667788ull);
        EXPECT_EQ(out.animSequence, 0xABCDull);
        EXPECT_FLOAT_NEAR(out.position.y, 20.0f);
        EXPECT_FLOAT_NEAR(out.rotation.z, 1.5f);
        EXPECT_FLOAT_NEAR(out.scale, 2.0f);
        EXPECT_FLOAT_NEAR(out.lod1, 100.0f);
        EXPECT_FLOAT_NEAR(out.lod2, 200.0f);
        EXPECT_EQ(out.flags, 0x10005u) << "bit 5 is not stored";
        EXPECT_EQ(out.bucketId, 9);
        EXPECT_EQ(out.byte, 51);
        EXPECT_EQ(out.color[0], 10);
        EXPECT_EQ(out.color[3], 40);
        EXPECT_EQ(std::u16string(out.blitTextures[1]), u"Tex/B.dds");
        // Two names were given, so the slots from index 2 on are null and not empty strings.
        EXPECT_EQ(out.blitTextures[2], nullptr);
        EXPECT_EQ(out.pad, 0u);
        // Run-time state stays out.
        context->Advance(0.1f, {10, 20, 0}, &PARAMS, 1000.0f, 0);
        ASSERT_TRUE(prop->IsActive());
        prop->Describe(&out);
        // Being active sets bits from 0x100000 up, which the stored mask keeps out of the record.
        EXPECT_EQ(out.flags, 0x10005u);
        Unload();
    }
}

// A change of a bit the model is made from gives an active prop a new model
// made with the new flags; other bits keep the model. Either way the prop
// applies its visibility again at its next update.
TEST_F(PropContextTest, FlagChangesRebuildAnActivePropsModelOnlyForTheBitsItIsMadeFrom) {
    struct Case {
        uint32_t bits;
        bool set;
        bool rebuilds;
    };
    // The first seven bits together are PROP_FLAG_REBUILD_MASK, 0x3E0A. 0x1F4 sets six bits at
    // once, none of them in the mask, and 0x200000 is run-time state. Two rows clear a rebuild bit
    // and one clears another.
    const Case cases[] = {
        {0x2, true, true},     {0x8, true, true},      {0x200, true, true},    {0x400, true, true},
        {0x800, true, true},   {0x1000, true, true},   {0x2000, true, true},   {0x1, true, false},
        {0x4, true, false},    {0x10, true, false},    {0x1F4, true, false},   {0x10000, true, false},
        {0x800, false, true},  {0x2000, false, true},  {0x4, false, false},    {0x200000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bits << (c.set ? " set" : " cleared"));
        // The rows that clear need the bits set beforehand, or there would be no change to see.
        const OnePropChunk one(Record(5, {0, 0, 0}, 1, c.set ? 0u : (0x800u | 0x2000u | 0x4u)));
        CProp* prop = LoadProp(one, 5);
        ASSERT_TRUE(prop);
        m_context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
        ASSERT_TRUE(prop->IsActive());
        // An update takes the dirty mark away, so the mark found later comes from the flag change.
        prop->Update(0.1f, {0, 0, 0});
        ASSERT_FALSE(prop->GetFlags() & PROP_FLAG_DIRTY);
        // Counted from here, since the list and the release count still include the earlier rows.
        const size_t made = s_models.size();
        const int released = CFakeModel::s_released;
        IPropModel* before = prop->GetModelRaw();
        if (c.set)
            prop->SetFlags(c.bits);
        else
            prop->ClearFlags(c.bits);
        EXPECT_EQ((prop->GetFlags() & c.bits) == c.bits, c.set);
        EXPECT_TRUE(prop->GetFlags() & PROP_FLAG_DIRTY);
        // The rebuild takes the prop out and in again within the call, so the caller finds it
        // active as before.
        EXPECT_TRUE(prop->IsActive());
        EXPECT_EQ(s_models.size(), made + (c.rebuilds ? 1 : 0));
        EXPECT_EQ(CFakeModel::s_released, released + (c.rebuilds ? 1 : 0)) << "the old model is released, not pooled";
        EXPECT_EQ(m_context->GetPooledCount(), 0u);
        if (c.rebuilds) {
            EXPECT_EQ(prop->GetModelRaw(), s_models.back());
            // Render flag 2 is the opposite of stored flag 0x800, which shows that the new model
            // was made after the flags had changed and not before.
            EXPECT_EQ((s_models.back()->renderFlags & 2u) == 0, (prop->GetFlags() & 0x800u) != 0);
        } else {
            EXPECT_EQ(prop->GetModelRaw(), before);
        }
        Unload();
    }
}

// A rebuild would activate a prop that is out of view, so for an inactive one the flags are only
// noted.
TEST_F(PropContextTest, AnInactivePropKeepsNoModelWhenItsFlagsChange) {
    const OnePropChunk one(Record(5, {0, 0, 0}, 1));
    CProp* prop = LoadProp(one, 5);
    ASSERT_TRUE(prop);
    // 0x800 is in the rebuild mask and would give an active prop a new model.
    prop->SetFlags(0x800);
    prop->ClearFlags(0x2000);
    EXPECT_TRUE(s_models.empty());
    EXPECT_FALSE(prop->IsActive());
    // Marked all the same, so the change is applied when the prop next has a model to update.
    EXPECT_TRUE(prop->GetFlags() & PROP_FLAG_DIRTY);
}

// The tools' model of a prop: the active one with a reference (loaded at
// once when they ask to create), or one made for them that the prop does
// not keep.
TEST_F(PropContextTest, APropsModelForTheToolsIsItsOwnOrOneItDoesNotKeep) {
    const PropAndGroup both(300);
    CPropContext* context = Load(both.chunk);
    ASSERT_TRUE(context);
    CProp* plain = context->FindProp(1);
    CProp* group = context->FindProp(10);
    ASSERT_TRUE(plain && group);

    // Without create the answer is only what the prop has, and nothing is made.
    EXPECT_EQ(plain->GetModel(false), nullptr);
    EXPECT_EQ(group->GetModel(false), nullptr);
    EXPECT_TRUE(s_models.empty());

    IPropModel* made = plain->GetModel(true);
    ASSERT_EQ(s_models.size(), 1u);
    ASSERT_EQ(made, s_models[0]);
    EXPECT_EQ(plain->GetModelRaw(), nullptr);
    // The one reference is the caller's, who has to release it; the prop keeps no pointer to the
    // model.
    EXPECT_EQ(s_models[0]->refs, 1);
    EXPECT_FLOAT_NEAR(s_models[0]->transform.m[3], plain->GetPosition().x);
    made->Release();

    IPropModel* groupMade = group->GetModel(true);
    ASSERT_EQ(s_models.size(), 2u);
    ASSERT_EQ(groupMade, s_models[1]);
    EXPECT_EQ(group->GetModelRaw(), nullptr);
    // One stored transform and the record's own placement.
    EXPECT_EQ(s_models[1]->instances.size(), 2u) << "made with the group's placements";
    EXPECT_EQ(s_models[1]->renderType, 6u);
    groupMade->Release();

    context->Advance(0.1f, {300, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_TRUE(plain->IsActive() && group->IsActive());
    CFakeModel* own = static_cast<CFakeModel*>(plain->GetModelRaw());
    // The fake is put back into the loading state to see who finishes the load.
    own->loaded = false;
    IPropModel* held = plain->GetModel(false);
    EXPECT_EQ(held, own);
    // One reference for the prop and one for the caller, so the model survives if either lets go.
    EXPECT_EQ(own->refs, 2);
    EXPECT_EQ(own->loadNowCalls, 0u);
    held->Release();
    held = plain->GetModel(true);
    EXPECT_EQ(held, own);
    // Asking with create is what forces the load; the call without it left the model loading.
    EXPECT_EQ(own->loadNowCalls, 1u);
    EXPECT_EQ(own->refs, 2);
    held->Release();
    held = plain->GetModel(true);
    EXPECT_EQ(own->loadNowCalls, 1u) << "a loaded model is not loaded again";
    held->Release();
    IPropModel* groupOwn = group->GetModel(true);
    EXPECT_EQ(groupOwn, group->GetModelRaw());
    groupOwn->Release();
    // Two made for the tools and two on activation. The borrowed ones were not kept for reuse, and
    // an active prop made no further one.
    EXPECT_EQ(s_models.size(), 4u);
}

// A prop's rectangle: its position grown by 50 (9216 when always shown), then
// to its model's sphere; a sequence the model does not have is dropped.
TEST_F(PropContextTest, APropsBoundsCoverItsPositionAndItsModelsSphere) {
    struct Case {
        uint32_t flags;
        Vec3 centre;
        float radius;
        RectF expected;
    };
    // The fifth row shows the union: the sphere spans x 1020 to 1180 and y 1920 to 2080, the base
    // square 950 to 1050 and 1950 to 2050, together (950, 1920, 1180, 2080). A radius of 0 or
    // below adds nothing, and even one of 0.5 far away stretches the rectangle to 2000.5.
    const Case cases[] = {
        {0, {}, 0.0f, {950, 1950, 1050, 2050}},
        {0x2000, {}, 0.0f, {1000 - 9216, 2000 - 9216, 1000 + 9216, 2000 + 9216}},
        {0, {1010, 2000, 0}, 200.0f, {810, 1800, 1210, 2200}},
        {0, {1000, 1990, 0}, 30.0f, {950, 1950, 1050, 2050}},
        {0, {1100, 2000, 0}, 80.0f, {950, 1920, 1180, 2080}},
        {0, {900, 1900, 0}, -5.0f, {950, 1950, 1050, 2050}},
        {0x2000, {1000, 2000, 0}, 10000.0f, {-9000, -8000, 11000, 12000}},
        {0, {2000, 2000, 0}, 0.5f, {950, 1950, 2000.5f, 2050}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << std::dec << " radius " << c.radius);
        const OnePropChunk one(Record(5, {1000, 2000, 40}, 1, c.flags));
        CProp* prop = LoadProp(one, 5);
        ASSERT_TRUE(prop);
        const size_t before = s_models.size();
        // The model is made inside the call: set its sphere through the source.
        static Vec3 s_centre;
        static float s_radius;
        s_centre = c.centre;
        s_radius = c.radius;
        PropSetModelSource([](const wchar* name, uint32_t flags, uint64_t permutation, uint32_t category,
                              const wchar* const* blits) -> IPropModel* {
            CFakeModel* model = static_cast<CFakeModel*>(CreateFake(name, flags, permutation, category, blits));
            model->sphereCentre = s_centre;
            model->sphereRadius = s_radius;
            return model;
        });
        const RectF bounds = prop->GetBounds();
        EXPECT_FLOAT_NEAR(bounds.x0, c.expected.x0);
        EXPECT_FLOAT_NEAR(bounds.y0, c.expected.y0);
        EXPECT_FLOAT_NEAR(bounds.x1, c.expected.x1);
        EXPECT_FLOAT_NEAR(bounds.y1, c.expected.y1);
        // An inactive prop has no model to measure, so it makes exactly one for the question.
        ASSERT_EQ(s_models.size(), before + 1);
        EXPECT_EQ(s_models.back()->refs, 0) << "the model made for the bounds is given back";
        EXPECT_EQ(prop->GetModelRaw(), nullptr);
        // Put back so that the next row loads and counts with the usual source.
        PropSetModelSource(CreateFake);
        Unload();
    }
}

// GetBounds also changes the prop: having a model at hand, it checks the sequence against the
// model's animation banks.
TEST_F(PropContextTest, APropsBoundsDropAnAnimationSequenceItsModelDoesNotHave) {
    const OnePropChunk one(Record(5, {0, 0, 0}, 1));
    CProp* prop = LoadProp(one, 5);
    ASSERT_TRUE(prop);
    m_context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    ASSERT_TRUE(prop->IsActive());
    CFakeModel* model = static_cast<CFakeModel*>(prop->GetModelRaw());
    // The fake's only animation, so 0x1111 is known and 0x2222 is not.
    model->animations = {0x1111};
    prop->SetAnimSequence(0x1111);
    prop->GetBounds();
    EXPECT_EQ(prop->GetAnimSequence(), 0x1111u);
    prop->SetAnimSequence(0x2222);
    prop->GetBounds();
    // 0 stands for no sequence, with which the prop falls back to the model's default animation.
    EXPECT_EQ(prop->GetAnimSequence(), 0u);
    EXPECT_EQ(model->refs, 1) << "the bounds give back the reference they took";
}

// A map file without props fails the module (and so the map's load); with
// no file at all the context starts empty.
TEST_F(PropContextTest, AMapFileWithoutThePropChunkFailsTheModuleAndNoFileGivesAnEmptyContext) {
    const MapParamData params = MapTest::Params(RectF{-6144, -6144, 6144, 6144});
    // A valid map file with the parameters alone, so the failure below is due to the absent prop
    // chunk and not to a file that cannot be parsed.
    m_file = MapTest::WriteMapFile(FileType("mapc"), {{MAP_CHUNK_PARAMS, 0, Layout::MapParam, &params}});
    m_pf = MapTest::Parse(m_file);
    ASSERT_TRUE(m_pf);
    ASSERT_NE(MapFileApplyChunkFilters(m_pf, MAP_TYPE_CLIENT, nullptr), MAP_FILTER_FAILED);
    const MapCreateParams create{6144, 6144, {}, 0};
    // A null module is how the failure is passed on, and the error logged names the chunk.
    EXPECT_EQ(PropModuleInfo()->create(nullptr, &create, m_pf), nullptr);
    EXPECT_TRUE(m_log.Has(u"\"prp2\"", LOG_ERROR));

    // Stored in the fixture's member, so TearDown frees it like a loaded one.
    m_context = static_cast<CPropContext*>(PropModuleInfo()->create(nullptr, &create, nullptr));
    ASSERT_TRUE(m_context);
    EXPECT_EQ(m_context->GetPropCount(), 0u);
    // A frame has to work without a broad phase or any prop, since nothing was imported.
    m_context->Advance(0.1f, {0, 0, 0}, &PARAMS, 1000.0f, 0);
    EXPECT_EQ(m_context->GetVisible().Count(), 0u);
}
