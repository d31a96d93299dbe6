/*
 * Drives the engine's shadow host over a map, a scene and a test graphics device, and reads the
 * results back from the models it makes. The fixture installs the host and the map; a test then
 * either registers owners with a CAvShadowManager and advances it, or calls the host and the ring
 * factory directly. The prop context, the installed host, the current map, the map preferences and
 * the files of the blob and ring materials are shared beyond one test, so the fixture's destructor
 * puts them back in a fixed order.
 */
#include "Game/AgentView/AvShadowEngine.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapPref.h"
#include "Services/File3/FileTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace AgentView;

// The blob and the ring tests both build their materials from this one pair of files.
constexpr FileId BLOB_MATERIAL_FILE = 0x6110;
constexpr FileId BLOB_TEXTURE_FILE = 0x6111;

// With set false both paths become null. A failed ASSERT here returns from this helper only, and
// the calling test runs on.
void SetFiles(CAvFlatMaterial* flat, bool set) {
    wchar material[FILE_ID_PATH_CHARS], texture[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(BLOB_MATERIAL_FILE, material));
    ASSERT_TRUE(FileMakeIdPath(BLOB_TEXTURE_FILE, texture));
    flat->SetFiles(set ? material : nullptr, set ? texture : nullptr);
}

// Keeps the model it was last given, so that a test can reach the blob. The manager holds the
// owner by plain pointer, so it must be unregistered or cleared before it goes out of scope.
class COwner final : public IAvShadowOwner {
public:
    Vec3 GetShadowPosition() override { return position; }
    void SetShadowModel(IAvShadowModel* blob) override { model = blob; }
    void SetShadowStrength(float) override {}
    Vec3 position{40.0f, 0.0f, 0.0f};
    IAvShadowModel* model = nullptr;
};

// The engine host installed over a map with a scene; the blob's files come
// from an archive of the test's own (empty: the files are missing).
class AvShadowEngineTest : public testing::Test {
protected:
    // The old context and shadow quality are read here, before the body replaces them.
    AvShadowEngineTest()
        : m_previous(PropContextGet()),
          m_context(PropContextCreate(PROP_CONTEXT_BARE)),
          m_mode(MapGetPref(MAP_PREF_SHADOW_QUALITY)) {
        PropContextSet(m_context);
        AvShadowInstallEngineHost();
        NMap::CMap* map = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, NMap::CMap)(u"shadow.map",
                                                                                             NMap::MAP_TYPE_CLIENT, 1);
        m_scene = GrSceneCreate();
        map->SetScene(m_scene);
        MapThunkSetMap(map);
        // Mode 1 gives a blob to an owner at any distance within the blob range and leaves no
        // projected slots.
        MapSetPref(MAP_PREF_SHADOW_QUALITY, 1);
    }
    // The manager lets go of its blob models first, while the host, map and scene still exist. Its
    // own destructor clears again later and then finds nothing left.
    ~AvShadowEngineTest() override {
        m_manager.Clear();
        // The materials' reads must end before their archive goes.
        for (CAvFlatMaterial* flat : {AvBlobMaterial(), AvRingMaterial()}) {
            const CIGrMaterial* material = flat->GetMaterial();
            const CIGrMaterialFile* file = material ? material->m_shader->m_data->m_file : nullptr;
            // Waits at most 2000 times 5 ms, so ten seconds, for a read that does not finish.
            for (int i = 0; i < 2000 && file && !file->IsLoaded(); ++i)
                ThreadSleep(5);
            SetFiles(flat, false);
        }
        AvShadowRemoveEngineHost();
        MapSetPref(MAP_PREF_SHADOW_QUALITY, m_mode);
        MapThunkDestroyMap();
        m_scene->Release();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
    }
    static bool Enabled(CIGrModel* model) { return (model->m_submodel[0].info & GrSubmodel::ENABLE) != 0; }
    // Channels 0 to 2 are the colour and 3 is the alpha that the fade drives.
    static uint8_t Colour(CIGrModel* model, uint32_t channel) {
        uint8_t colour[4] = {};
        GrSubmodelRenderDataGetColour(model->m_submodel[0].renderData, colour);
        return colour[channel];
    }

    CGrTestDevice m_device;
    PropContext* m_previous;
    PropContext* m_context;
    uint32_t m_mode;
    CIGrScene* m_scene = nullptr;
    FileTest::CDefaultArchive m_archive;
    CAvShadowManager m_manager;
};

TEST_F(AvShadowEngineTest, AnOwnersBlobIsAWhiteSquareOfTheMapsSceneThatFadesInWhereItIsPlaced) {
    SetFiles(AvBlobMaterial(), true);
    COwner owner;
    m_manager.Register(&owner);
    // The first frame only takes a slot and enters state 1; the fade itself moves from the second
    // frame on.
    m_manager.Advance(0.016f);
    auto* blob = dynamic_cast<CAvEngineFlatModel*>(owner.model);
    ASSERT_NE(nullptr, blob);
    ASSERT_NE(nullptr, AvBlobMaterial()->GetMaterial());
    CIGrModel* model = blob->GetModel();
    EXPECT_EQ(m_scene, model->m_scene);
    EXPECT_TRUE(Enabled(model));
    for (uint32_t c = 0; c < 3; ++c)
        EXPECT_EQ(255u, Colour(model, c)) << c;

    // It fades in (a bounded number of frames until it is fully shown).
    uint8_t alpha = 0;
    // The step to state 2 sends no opacity, so alpha stays at the last faded value. That lies
    // within 0.01 of full: 0.991 x 255 is cut to 252, hence a limit below 255 in the check that
    // follows.
    for (int i = 0; i < 200 && m_manager.GetBlobState(&owner) == 1; ++i) {
        m_manager.Advance(0.016f);
        EXPECT_GE(Colour(model, 3), alpha) << i;
        alpha = Colour(model, 3);
    }
    EXPECT_EQ(2u, m_manager.GetBlobState(&owner));
    EXPECT_GT(alpha, 200u);

    // The matrix is three rows of four: the scale sits on the diagonal (0, 5) and the position in
    // the last column (3, 7, 11).
    blob->SetPlacement(Vec3{100.0f, 200.0f, 3.0f}, 60.0f);
    const Mat34* transforms = nullptr;
    ASSERT_EQ(1u, GrModelGetWorldTransforms(model, &transforms));
    EXPECT_FLOAT_NEAR(60.0f, transforms[0].m[0]);
    EXPECT_FLOAT_NEAR(60.0f, transforms[0].m[5]);
    EXPECT_FLOAT_NEAR(100.0f, transforms[0].m[3]);
    EXPECT_FLOAT_NEAR(200.0f, transforms[0].m[7]);
    EXPECT_FLOAT_NEAR(3.0f, transforms[0].m[11]);

    // The owner goes: its blob is hidden and back in the pool.
    m_manager.Unregister(&owner);
    // The model can still be read here because the pool keeps it until Clear.
    EXPECT_FALSE(Enabled(model));
    EXPECT_EQ(AV_SHADOW_BLOB_COUNT, m_manager.GetModelsFree());
}

// Two cases run: neither file, then the material without its texture.
TEST_F(AvShadowEngineTest, WithoutBothBlobFilesNoOwnerHasABlobAndThatIsSaidOnce) {
    wchar material[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(BLOB_MATERIAL_FILE, material));
    for (const wchar* only : {static_cast<const wchar*>(nullptr), static_cast<const wchar*>(material)}) {
        AvBlobMaterial()->SetFiles(only, nullptr);
        AvBlobMaterial()->Release();
        TestSupport::CLogLines log;
        COwner first, second;
        m_manager.Register(&first);
        m_manager.Advance(0.016f);
        EXPECT_EQ(1u, log.Count("no blob shadow is drawn: [Game.Shadows]", LOG_ERROR)) << (only != nullptr);
        // The second owner gets a slot of its own that has no model yet, so the host is asked
        // again; the error count must still be one.
        m_manager.Register(&second);
        m_manager.Advance(0.016f);
        m_manager.Advance(0.016f);
        EXPECT_EQ(nullptr, first.model);
        EXPECT_EQ(nullptr, second.model);
        EXPECT_EQ(1u, log.Count("no blob shadow is drawn: [Game.Shadows]", LOG_ERROR)) << "said once";
        // Both owners end with this pass of the loop, so the manager must drop its pointers to
        // them now.
        m_manager.Clear();
    }
}

// The target ring: a square of side 2 (its scale is its radius) in the map's
// scene, hidden until the selection shows it, turned about the vertical.
TEST_F(AvShadowEngineTest, TheTargetRingIsASquareOfTheMapsSceneTurnedAndColouredAsTheSelectionAsks) {
    // Null is expected because no ring files are set yet; the fixture's destructor also clears
    // them after each test.
    IAvRingModel* made = AvEngineCreateRingModel();
    EXPECT_EQ(nullptr, made) << "no ring files";
    SetFiles(AvRingMaterial(), true);
    AvRingMaterial()->Release();
    made = AvEngineCreateRingModel();
    auto* ring = dynamic_cast<CAvEngineFlatModel*>(made);
    ASSERT_NE(nullptr, ring);
    CIGrModel* model = ring->GetModel();
    EXPECT_EQ(m_scene, model->m_scene);
    EXPECT_FALSE(Enabled(model));
    ring->Enable(true);
    EXPECT_TRUE(Enabled(model));

    const float hostile[4] = {0.9f, 0.15f, 0.15f, 1.0f};
    ring->SetColor(hostile);
    // Colours go to the nearest step: 0.9 x 255 = 229.5 gives 230 and 0.15 x 255 = 38.25 gives 38.
    EXPECT_EQ(230u, Colour(model, 0));
    EXPECT_EQ(38u, Colour(model, 1));
    EXPECT_EQ(255u, Colour(model, 3));

    ring->SetTransform(Vec3{10.0f, 20.0f, -5.0f}, 3.14159265f / 2.0f, 40.0f);
    const Mat34* transforms = nullptr;
    ASSERT_EQ(1u, GrModelGetWorldTransforms(model, &transforms));
    const Mat34& m = transforms[0];
    // A quarter turn: x goes to y; the scale is kept.
    EXPECT_FLOAT_NEAR(0.0f, m.m[0]);
    // The absolute values accept a turn in either direction.
    EXPECT_FLOAT_NEAR(40.0f, std::fabs(m.m[1]));
    EXPECT_FLOAT_NEAR(40.0f, std::fabs(m.m[4]));
    EXPECT_FLOAT_NEAR(40.0f, m.m[10]);
    EXPECT_FLOAT_NEAR(10.0f, m.m[3]);
    EXPECT_FLOAT_NEAR(-5.0f, m.m[11]);
    made->Release();
}

TEST_F(AvShadowEngineTest, TheShadowModeAndRangeAreTheMapsAndTheSunNeedsAnEnvironment) {
    CAvEngineShadowHost* host = AvShadowEngineHost();
    for (uint32_t mode : {0u, 2u, 4u}) {
        MapSetPref(MAP_PREF_SHADOW_QUALITY, mode);
        EXPECT_EQ(mode, host->GetShadowPref(AV_SHADOW_PREF_MODE));
    }
    // The map's other preferences, first and last, as they are.
    const uint32_t reflections = MapGetPref(MAP_PREF_REFLECTIONS), props = MapGetPref(MAP_PREF_PROP_DETAIL);
    MapSetPref(MAP_PREF_REFLECTIONS, 2);
    MapSetPref(MAP_PREF_PROP_DETAIL, 3);
    EXPECT_EQ(2u, host->GetShadowPref(MAP_PREF_REFLECTIONS));
    EXPECT_EQ(3u, host->GetShadowPref(MAP_PREF_PROP_DETAIL));
    MapSetPref(MAP_PREF_REFLECTIONS, reflections);
    MapSetPref(MAP_PREF_PROP_DETAIL, props);
    // No such preference: none (and the game goes on).
    EXPECT_EQ(0u, host->GetShadowPref(MAP_PREF_NONE));
    EXPECT_EQ(0u, host->GetShadowPref(9));
    EXPECT_FLOAT_NEAR(MapThunkGetMap()->GetShadowValue(), host->GetShadowRange());
    Vec3 sun{};
    EXPECT_FALSE(host->GetSunDirection(&sun)) << "the map has no environment";
    struct CEnvironment final : NMap::IEnvContext {
        Vec3 GetSunDirection() const override { return {0.6f, 0.0f, 0.8f}; }
    } environment;
    NMap::CMap* map = MapThunkGetMap();
    map->SetModuleCount(NMap::MAP_MODULE_ENVIRONMENT);
    map->SetModule(NMap::MAP_MODULE_ENVIRONMENT, &environment);
    EXPECT_TRUE(host->GetSunDirection(&sun));
    EXPECT_FLOAT_NEAR(0.6f, sun.x);
    EXPECT_FLOAT_NEAR(0.8f, sun.z);
    // The environment is a local of this test, so it is taken out before the map is destroyed.
    map->SetModule(NMap::MAP_MODULE_ENVIRONMENT, nullptr);
    // The fixture's destructor makes this call again, then without a map.
    MapThunkDestroyMap();
    EXPECT_FLOAT_NEAR(0.0f, host->GetShadowRange());
    EXPECT_FALSE(host->GetSunDirection(&sun));
}

}  // namespace
