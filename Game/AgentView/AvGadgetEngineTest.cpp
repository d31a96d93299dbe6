/*
 * Runs the gadget views against the engine's real model runtime, map and prop module, with a test
 * graphics device, in-memory asset files and recorded effects or sounds around them. A test writes
 * a small model file, creates a view over a fake gadget, pumps the model runtime until the file is
 * ready, and then advances the view. Pumping and advancing are separate steps: the first finishes
 * the load, the second lets the view notice it. Results are read back from the engine objects
 * (transform rows, submodel flags, constants, vertex data), not from the view's own bookkeeping.
 * The fixtures share process-wide state, namely the property context, the gadget host and the
 * current map, so their destructors put it back in a fixed order.
 */
#include "Game/AgentView/AvGadgetEngine.h"

#include "Game/AgentView/AgentViewConst.h"

#include "Core/Common/PropContext.h"
#include "Engine/Audio/AuScriptTestSupport.h"
#include "Engine/Audio/AudioDevice.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapTestSupport.h"
#include "Engine/Map/Prop/PropModelSource.h"
#include "Engine/Map/Prop/PropTestSupport.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimProperties.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFileWriter.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Game/AgentView/AvGadgetTestSupport.h"
#include "Game/AgentView/AvItemEngine.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Effect/EfTestSupport.h"
#include "Services/Token/Token.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/FloatNear.h"
#include "Services/File3/FileTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace AgentView;

// A gadget whose static agent was created with a collision file.
struct CStaticGadget : AvGadgetTest::FakeGadget {
    // The position is off the origin and differs on all three axes, so a swapped axis or a
    // transform that was not applied shows up when the tests read 300, -40 and -8 back from the
    // model's rows.
    explicit CStaticGadget(FileId file) : FakeGadget(12, GadgetClient::GADGET_TYPE_LEVER) {
        statik.collisionFile = file;
        statik.position = Point3f{300.0f, -40.0f, -8.0f, 0};
    }
    // The agent is a member handed out by address, so a view made over this gadget has to be
    // deleted before the gadget leaves the test's scope. The cast is needed because the getter is
    // const while its result is not.
    Agent::IAgent* GetAgent() const override { return const_cast<EffectTest::CStaticAgent*>(&statik); }
    EffectTest::CStaticAgent statik;
};

constexpr FileId DOOR_FILE = 0x6103;
// The runtime keeps a file it read: another test's model takes another file.
constexpr FileId GATE_FILE = 0x6104;
constexpr FileId ITEM_FILE = 0x6120;

// The quad model with one material under the model token 0.
std::vector<uint8_t> DoorModelFile() {
    // The quad object owns the mesh the writer is given, so it stays in scope until the file has
    // been written.
    ModelTest::CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("door", "door skeleton", ModelTest::TwoBones());
    NModel::CModelFileWriter::Material material;
    material.filename = u"materials/door.amat";
    // Model token 0 is the one a view of a plain gadget asks for; the first test reads it back
    // through GetPermutation.
    writer.AddPermutation(0, {material});
    TFArray<uint8_t> out;
    writer.Write(&out);
    return ModelTest::Bytes(out);
}

// Sets up a bare property context, the engine gadget host, a client map with a scene, and the door
// file in memory. The destructor body undoes this while the fakes held as members are still alive,
// since members are destroyed after the body has run.
class AvGadgetEngineTest : public testing::Test {
protected:
    // The previous context is saved first because the body replaces it. The fakes among the
    // members are constructed before the body sets the new context, and destroyed after the
    // destructor has restored the old one.
    AvGadgetEngineTest() : m_previous(PropContextGet()), m_context(PropContextCreate(PROP_CONTEXT_BARE)) {
        PropContextSet(m_context);
        AvSetGadgetHost(AvGadgetEngineHost());
        NMap::CMap* map =
            MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, NMap::CMap)(u"gadget.map", NMap::MAP_TYPE_CLIENT, 1);
        // The device member already exists when the scene is made. The fixture keeps its own
        // pointer to compare against and to release at the end; the map is merely given the scene
        // to draw in.
        m_scene = GrSceneCreate();
        map->SetScene(m_scene);
        MapThunkSetMap(map);
        wchar path[FILE_ID_PATH_CHARS];
        EXPECT_TRUE(FileMakeIdPath(DOOR_FILE, path));
        m_doorPath = path;
        // The file is stored under the same path that FileMakeIdPath gives for the id, which is
        // how a gadget carrying only the file id arrives at these bytes.
        m_assets.Put(m_doorPath, DoorModelFile());
    }
    ~AvGadgetEngineTest() override {
        // Views go first, while the host, the map and the scene they use are still in place; only
        // then is the host taken away.
        AvContextGet()->GetManager()->Clear();
        AvContextGet()->DeleteDroppedViews();
        AvSetGadgetHost(nullptr);
        // Set by AddDoorProp alone, so tests without props skip this part. The module is detached
        // from the map before it is deleted, so that the map does not hold a dangling pointer when
        // it is destroyed below. The file it was created from is released after it.
        if (m_props) {
            MapThunkGetMap()->SetModule(NMap::MAP_MODULE_PROP, nullptr);
            MemDelete(m_props);
            m_propFile->Release();
            NMap::PropSetModelSource(nullptr);
        }
        MapThunkDestroyMap();
        // Released after the map, which was given this scene and may use it until it is destroyed.
        m_scene->Release();
        PropContextSet(m_previous);
        PropContextDestroy(m_context);
    }
    // Pumps the model files until the model and its animations are ready
    // (a bounded wait).
    static bool Loaded(NModel::CModel* model) {
        // At most 64 updates of 0.016 seconds, about one second of model time, so a file that
        // fails to load ends in a failed assertion and not in a hang.
        for (uint32_t i = 0; i < 64 && !(model->IsReady() && model->AreAnimBanksReady()); ++i)
            ModelUpdate(true, 0.016f, 1.0f);
        // Asked again after the loop, so a model that becomes ready in the 64th update still
        // counts as loaded.
        return model->IsReady() && model->AreAnimBanksReady();
    }

    // The map's props: one prop of the door model with that guid and scale
    // at the origin, its model made by the model runtime.
    NMap::CPropContext* AddDoorProp(uint64_t guid, float scale) {
        // Installed before the props are advanced, because the tests expect the prop's model to be
        // one made by this source. The destructor sets it back to null.
        NMap::PropSetModelSource(NMap::PropModelObjectCreate);
        NMap::MapPropObjData record = PropTest::Record(guid, {0, 0, 0}, 1);
        // The record borrows the text of m_doorPath, a member that does not change after the
        // constructor, so the pointer holds while the chunk is written.
        record.filename = reinterpret_cast<const wchar*>(m_doorPath.c_str());
        record.scale = scale;
        const PropTest::OnePropChunk one(record);
        const MapTest::Bytes file = MapTest::WriteMapFile(
            MapTest::FileType("mapc"), {{NMap::MAP_CHUNK_PROP, 20, NMap::Layout::PackMapPropV20, &one.chunk}});
        // Kept in a member, not a local, so that the parsed file lives as long as the prop module
        // created from it.
        m_propFile = MapTest::Parse(file);
        EXPECT_NE(NMap::MapFileApplyChunkFilters(m_propFile, NMap::MAP_TYPE_CLIENT, nullptr), NMap::MAP_FILTER_FAILED);
        NMap::CMap* map = MapThunkGetMap();
        const NMap::MapCreateParams params{6144, 6144, {}, 0};
        // The module is created by hand, not by a map load. The fixture therefore owns the result
        // and deletes it itself.
        m_props = static_cast<NMap::CPropContext*>(NMap::PropModuleInfo()->create(map, &params, m_propFile));
        map->SetModuleCount(NMap::MAP_MODULE_PROP);
        map->SetModule(NMap::MAP_MODULE_PROP, m_props);
        return m_props;
    }
    // The viewer near the props or far from them.
    void View(bool near) {
        static const NMap::MapParamsRecord params{RectF{-6144, -6144, 6144, 6144}, 0, {}};
        // Near is the prop's own position, the origin. Far is 5000 along x, which still lies
        // inside the map's rectangle of 6144 to each side, so the prop loses its model by distance
        // and not because the viewer left the map.
        m_props->Advance(0.1f, near ? Vec3{0, 0, 0} : Vec3{5000, 0, 0}, &params, 1000.0f, 0);
    }

    PropContext* m_previous;
    PropContext* m_context;
    // Null until AddDoorProp has run; the destructor takes it as the sign that there is a prop
    // module to tear down.
    NMap::CPropContext* m_props = nullptr;
    NPackFile::CPackFile* m_propFile = nullptr;
    CGrTestDevice m_device;
    ModelTest::CRecordingGraphics m_graphics;
    ModelTest::CMemoryAssets m_assets;
    AvEffectTest::FakeEffects m_effects;
    CIGrScene* m_scene = nullptr;
    std::u16string m_doorPath;
};

TEST_F(AvGadgetEngineTest, AGadgetWithACollisionFileShowsThatModelInTheMapsSceneWhereItsAgentStands) {
    // Taken before the view exists, so the comparison at the end shows that deleting the view lets
    // go of the model it loaded.
    const uint32_t before = ModelGetCount();
    CStaticGadget door(DOOR_FILE);
    CAvGadget* view = CAvGadget::Create(&door);
    ASSERT_NE(nullptr, view);
    auto* model = static_cast<NModel::CModel*>(view->GetModel());
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(m_doorPath, std::u16string(model->GetName()));
    EXPECT_EQ(0u, model->GetPermutation());
    // The model joins the map's scene as soon as it is created, before its file is ready.
    EXPECT_EQ(m_scene, model->GetSharedRenderObject());
    EXPECT_FLOAT_NEAR(0.0f, model->GetFade());  // hidden until loaded

    // This pumps the model runtime without touching the view. The fade therefore stays at 0 until
    // the Advance below, in which the view finds the model loaded and raises it to 1.
    ASSERT_TRUE(Loaded(model));
    view->Advance(0.016f, Vec3{});
    EXPECT_TRUE(view->IsModelLoaded());
    EXPECT_FLOAT_NEAR(1.0f, model->GetFade());
    EXPECT_TRUE(model->IsVisible());
    float rows[3][4];
    model->GetTransformRows(rows[0], rows[1], rows[2]);
    // The fourth column of the rows is the translation, here the static agent's position.
    EXPECT_FLOAT_NEAR(300.0f, rows[0][3]);
    EXPECT_FLOAT_NEAR(-40.0f, rows[1][3]);
    EXPECT_FLOAT_NEAR(-8.0f, rows[2][3]);

    // Drawn: its graphics model is in the map's scene.
    EXPECT_EQ(1, m_graphics.liveModels);
    // The recorder keeps the scenes that graphics models were made for; the live count above only
    // tells that one exists.
    EXPECT_NE(m_graphics.scenes.end(), std::find(m_graphics.scenes.begin(), m_graphics.scenes.end(), m_scene));

    // The model goes with the view.
    delete view;
    EXPECT_EQ(before, ModelGetCount());
}

TEST_F(AvGadgetEngineTest, TheEngineModelPlaysTheStateAnimationAnswersItsBonesAndStopsItsPlays) {
    wchar gate[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(GATE_FILE, gate));
    m_assets.Put(gate, ModelTest::HandHoldFile({{"open", 4.0f, 2.0f}}));
    CStaticGadget door(GATE_FILE);
    // Set before the view is created and advanced, because the view takes the state's animation
    // from the gadget.
    door.sequence = TokenFromStringA("open");
    CAvGadget* view = CAvGadget::Create(&door);
    auto* model = static_cast<NModel::CModel*>(view->GetModel());
    ASSERT_NE(nullptr, model);
    ASSERT_TRUE(Loaded(model));
    view->Advance(0.016f, Vec3{});
    // One more update after the view's request, so the runtime has processed the play before its
    // controls are listed.
    ModelUpdate(true, 0.016f, 1.0f);

    // Lists the model's controls afresh and picks the one named by the state's token; null means
    // that the animation is not playing.
    auto opening = [&]() -> NModel::IAnimationControl* {
        TFArray<NModel::IAnimationControl*> controls;
        model->GetAnimationControls(&controls);
        for (NModel::IAnimationControl* control : controls)
            if (control->GetName() == door.sequence)
                return control;
        return nullptr;
    };
    NModel::IAnimationControl* control = opening();
    ASSERT_NE(nullptr, control) << "the state's animation plays";
    // The stopping state is read through the concrete control class, hence the cast.
    auto* standard = dynamic_cast<NModel::CModelAnimControl*>(control);
    ASSERT_NE(nullptr, standard);
    EXPECT_FALSE(standard->IsStopping());

    // A bone the model has stands where the model holds it; one it lacks is unset.
    const uint64_t hand = model->GetBoneTokenByName("L:hand");
    ASSERT_NE(0u, hand);
    const Vec3 at = view->GetBonePosition(hand);
    EXPECT_FALSE(AvIsUnset(at));
    // The token after the hand's is one this model has no bone for. The view answers such a lookup
    // with the unset position, not with the origin or the model's place.
    EXPECT_TRUE(AvIsUnset(view->GetBonePosition(hand + 1)));

    // The server breaks the loop: the plays end at once.
    view->OnGadgetAnimLoopBreak(&door);
    // No model update runs between the call and this check, so the stop has to be marked by the
    // call itself. It also keeps the control pointer fetched above usable.
    EXPECT_TRUE(standard->IsStopping());
    delete view;
}

// An item lying in the world takes its model from the same runtime and
// the same map scene.
TEST_F(AvGadgetEngineTest, AnItemsModelFileShowsInTheMapsSceneWhereItsViewSetsItAndPlays) {
    const uint32_t before = ModelGetCount();
    wchar file[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(ITEM_FILE, file));
    m_assets.Put(file, ModelTest::HandHoldFile({{"idle", 4.0f, 2.0f}}));
    // The item host takes the path directly, where the gadget host takes the gadget. The returned
    // item has to be released by the caller, as the end of this test does.
    IAvItemModel* item = AvItemEngineHost()->LoadModel(file);
    ASSERT_NE(nullptr, item);
    auto* model = static_cast<NModel::CModel*>(item->GetEngineModel());
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(std::u16string(file), std::u16string(model->GetName()));
    EXPECT_EQ(m_scene, model->GetSharedRenderObject());
    ASSERT_TRUE(Loaded(model));

    Mat34 at;
    // The identity rotation and scale 1 leave the translation as the one thing for the rows to
    // show.
    MathMat34FromQuatScaleTranslation(&at, 1.0f, Vec3{30.0f, -4.0f, -2.0f}, Quat{0.0f, 0.0f, 0.0f, 1.0f});
    item->SetMatrix(at, 1.0f);
    float rows[3][4];
    model->GetTransformRows(rows[0], rows[1], rows[2]);
    EXPECT_FLOAT_NEAR(30.0f, rows[0][3]);
    EXPECT_FLOAT_NEAR(-4.0f, rows[1][3]);
    EXPECT_FLOAT_NEAR(-2.0f, rows[2][3]);

    const uint64_t idle = TokenFromStringA("idle");
    item->PlayAnimation(idle, 0.5f);
    // The play is looked for after an update, as in the gadget test above.
    ModelUpdate(true, 0.016f, 1.0f);
    TFArray<NModel::IAnimationControl*> controls;
    model->GetAnimationControls(&controls);
    EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                            [idle](NModel::IAnimationControl* c) { return c->GetName() == idle; }));

    item->Release();
    EXPECT_EQ(before, ModelGetCount());
    EXPECT_EQ(nullptr, AvItemEngineHost()->LoadModel(u""));
}

TEST_F(AvGadgetEngineTest, AHitPlaysTheSkillsHitOrCriticalListOfTheContent) {
    CStaticGadget door(DOOR_FILE);
    CAvGadget* view = CAvGadget::Create(&door);
    ASSERT_NE(nullptr, view->GetModel());
    Content::CEffectDef spark{}, burst{};
    // The content type identifies what a header belongs to. The view receives plain headers, so a
    // definition built by hand needs this filled in.
    spark.m_header.m_contentType = burst.m_header.m_contentType = Content::CEffectDef::TYPE;
    static constexpr Content::TypeRecord EFFECT = {0, u"SkillEffect", 0, 0, nullptr, 0, nullptr};
    Content::CSkillEffect hit{}, critical{};
    hit.m_record = critical.m_record = &EFFECT;
    hit.m_Type = AV_GADGET_EFFECT_LIST_HIT;
    // The effect entry refers to the definition by its header, while the played list below is
    // compared with the definition's own address.
    hit.m_Name.ptr = &spark.m_header;
    critical.m_Type = AV_GADGET_EFFECT_LIST_CRITICAL;
    critical.m_Name.ptr = &burst.m_header;
    const Content::CSkillEffect* list[] = {&hit, &critical};
    Content::CSkillDef skill{};
    skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    // The skill points at the local array, so the array, both entries and both definitions must
    // outlive the damage calls.
    skill.m_Effect.data = list;
    skill.m_Effect.count = 2;

    // The two calls differ in the sixth argument, the hit's flags: 0 picks the hit list and plays
    // spark, 1 picks the critical list and plays burst.
    view->OnGadgetDamage(&door, 10.0f, &skill.m_header, nullptr, 1, 0, 0);
    view->OnGadgetDamage(&door, 10.0f, &skill.m_header, nullptr, 1, 1, 0);
    std::vector<const Content::CEffectDef*> played;
    for (const auto& effect : m_effects.effects)
        played.push_back(effect->definition);
    // Compared in order, and without advancing the view or pumping its model, so the effects have
    // to start within the damage calls even though the model has not loaded.
    EXPECT_EQ((std::vector<const Content::CEffectDef*>{&spark, &burst}), played);
    delete view;
}

TEST_F(AvGadgetEngineTest, AGadgetWithoutACollisionFileLoadsNoModel) {
    const uint32_t before = ModelGetCount();
    // File id 0 means that the agent has no collision file.
    CStaticGadget chest(0);
    CAvGadget* view = CAvGadget::Create(&chest);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(nullptr, view->GetModel());
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(before, ModelGetCount());
    delete view;
}

TEST_F(AvGadgetEngineTest, APropGadgetShowsTheMapPropsOwnModelOnceLoadedAndLetsItGoWithTheProp) {
    NMap::CPropContext* props = AddDoorProp(100, 2.0f);
    ASSERT_NE(nullptr, props);
    // The prop gets its model when the viewer is near, so this comes before the model is asked
    // for.
    View(true);
    NMap::CProp* prop = props->FindProp(100);
    ASSERT_NE(nullptr, prop);
    auto* object = dynamic_cast<NMap::CPropModelObject*>(prop->GetModelRaw());
    ASSERT_NE(nullptr, object);
    NModel::CModel* propModel = object->GetModel();
    // Counted once the prop's model exists. An equal count later on proves that the view shares
    // that model and loads none itself.
    const uint32_t models = ModelGetCount();

    // No collision file here: a prop gadget finds its model by prop id, and 100 is the guid the
    // map's prop was given.
    CStaticGadget door(0);
    door.prop = true;
    door.propId = 100;
    CAvGadget* view = CAvGadget::Create(&door);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(nullptr, view->GetModel()) << "not before the prop's model has loaded";
    // Finishing the load does not inform the view; it looks for the prop's model again in its next
    // Advance.
    ASSERT_TRUE(Loaded(propModel));
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(propModel, view->GetModel());
    EXPECT_EQ(models, ModelGetCount()) << "no model of its own";
    // Placed where the gadget's agent stands, at the scale the map gave the prop.
    float rows[3][4];
    propModel->GetTransformRows(rows[0], rows[1], rows[2]);
    EXPECT_FLOAT_NEAR(300.0f, rows[0][3]);
    EXPECT_FLOAT_NEAR(-40.0f, rows[1][3]);
    // The length of the first column is the scale along x whatever the rotation. A prop scale of 2
    // gives sqrt(4) = 2, while a view that placed the model at its own scale of 1 would give 1.
    EXPECT_FLOAT_NEAR(2.0f, std::sqrt(rows[0][0] * rows[0][0] + rows[1][0] * rows[1][0] + rows[2][0] * rows[2][0]));

    // The viewer walks off: the prop's model goes to the pool, the view lets
    // it go and stays.
    View(false);
    ASSERT_EQ(nullptr, prop->GetModelRaw());
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(nullptr, view->GetModel());
    EXPECT_EQ(models, ModelGetCount()) << "the pool keeps the prop's model";
    // Losing the model must not remove the view itself: the manager still finds it under the
    // agent's id.
    EXPECT_EQ(view, AvContextGet()->GetManager()->Get(door.GetAgent()->GetAgentId()));
    // Back again: the prop's model once more.
    View(true);
    view->Advance(0.016f, Vec3{});
    auto* again = dynamic_cast<NMap::CPropModelObject*>(prop->GetModelRaw());
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(again->GetModel(), view->GetModel());
    delete view;
    // Deleting the view gives back its own reference; the prop's reference keeps the model alive,
    // so the count stays.
    EXPECT_EQ(models, ModelGetCount());
}

TEST_F(AvGadgetEngineTest, APropGadgetDropsAModelInstanceThePropNoLongerHas) {
    NMap::CPropContext* props = AddDoorProp(100, 1.0f);
    View(true);
    NMap::CProp* prop = props->FindProp(100);
    auto* first = dynamic_cast<NMap::CPropModelObject*>(prop->GetModelRaw());
    ASSERT_NE(nullptr, first);
    ASSERT_TRUE(Loaded(first->GetModel()));
    CStaticGadget door(0);
    door.prop = true;
    door.propId = 100;
    CAvGadget* view = CAvGadget::Create(&door);
    view->Advance(0.016f, Vec3{});
    ASSERT_EQ(first->GetModel(), view->GetModel());

    // Between two frames of the view the prop leaves, its pooled model is
    // let go, and it comes back with a new one.
    View(false);
    // Waits for the pool to let the model go, with a limit of twice the pool's frame count. The
    // view is deliberately not advanced, so it still holds the first model.
    for (uint32_t frame = 0; frame < 2 * NMap::PROP_POOL_FRAMES && props->GetPooledCount(); ++frame)
        View(false);
    ASSERT_EQ(0u, props->GetPooledCount());
    View(true);
    auto* second = dynamic_cast<NMap::CPropModelObject*>(prop->GetModelRaw());
    ASSERT_NE(nullptr, second);
    // The view's reference keeps the first model alive, so the new one cannot have been allocated
    // at the same address and the comparison is reliable.
    ASSERT_NE(view->GetModel(), second->GetModel());
    ASSERT_TRUE(Loaded(second->GetModel()));
    // Two frames are allowed: the view may drop the stale model in one and pick up the prop's new
    // model in the next.
    view->Advance(0.016f, Vec3{});
    view->Advance(0.016f, Vec3{});
    EXPECT_EQ(second->GetModel(), view->GetModel()) << "the view follows the prop's model";
    delete view;
}

TEST_F(AvGadgetEngineTest, APropGadgetWithoutItsPropOnTheMapHasNoModelAndLoadsNone) {
    AddDoorProp(100, 1.0f);
    View(true);
    const uint32_t models = ModelGetCount();
    CStaticGadget chest(DOOR_FILE);  // a file, but a prop takes none
    chest.prop = true;
    // The map has prop 100 only. The lookup of 101 fails in each of the three frames, and the view
    // must not fall back to the collision file meanwhile.
    chest.propId = 101;
    CAvGadget* view = CAvGadget::Create(&chest);
    for (int frame = 0; frame < 3; ++frame)
        view->Advance(0.016f, Vec3{});
    EXPECT_EQ(nullptr, view->GetModel());
    EXPECT_EQ(models, ModelGetCount());
    delete view;
}

// The audio context the models' sounds are made in: every script records
// what it is asked.
class CScriptAudio final : public Audio::IContext {
public:
    // Installs itself as the audio context for as long as it lives and restores the previous one
    // afterwards. It has to exist before a model loads, since that is when the sound is made.
    CScriptAudio() : m_previous(AudioContext()) { AudioContextSet(this); }
    ~CScriptAudio() override { AudioContextSet(m_previous); }
    Audio::IEmitter* CreateEmitter(Audio::IEmitterNotify*) override {
        // The stubs are owned here and handed out as raw pointers. Growing the vector moves the
        // unique_ptrs but not the stubs, so pointers given out earlier stay valid.
        emitters.push_back(std::make_unique<AuTest::EmitterStub>());
        return emitters.back().get();
    }
    Audio::IScript* CreateScript(const wchar* file, Audio::IEmitter*) override {
        files.emplace_back(file);
        // Remembers the latest script while the pointer also goes to the caller. This class does
        // not delete it, so a test reads it while the view and its model are alive. Scripts write
        // into the one shared calls list.
        script = new AuTest::RecordingScript(&calls, true);
        return script;
    }
    std::vector<std::unique_ptr<AuTest::EmitterStub>> emitters;
    std::vector<std::u16string> files;
    std::vector<std::string> calls;
    AuTest::RecordingScript* script = nullptr;

private:
    Audio::IContext* m_previous;
};

constexpr FileId CHIME_FILE = 0x6105;

TEST_F(AvGadgetEngineTest, AHitSetsTheModelsScriptValuesAndPlaysItsHitCue) {
    CScriptAudio audio;
    ModelTest::CQuadMesh quad;
    NModel::CModelFileWriter writer;
    const float zero[3] = {0, 0, 0};
    writer.AddMesh(quad.mesh, zero, zero);
    writer.SetSkeleton("chime", "chime skeleton", ModelTest::TwoBones());
    writer.AddPermutation(0, {});
    writer.SetSoundScript(u"Sound/chime.script");
    // The model gets a token for value A and none for value B, so one load covers both the model's
    // own property and the fallback.
    writer.AddProperty({AV_GADGET_VALUE_A, NModel::ANIM_PROP_TOKEN64, 0, 0.0f, 0x0000000700000009ull, nullptr});
    TFArray<uint8_t> bytes;
    ASSERT_TRUE(writer.Write(&bytes));
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(CHIME_FILE, path));
    m_assets.Put(path, ModelTest::Bytes(bytes));

    CStaticGadget chime(CHIME_FILE);
    CAvGadget* view = CAvGadget::Create(&chime);
    auto* model = static_cast<NModel::CModel*>(view->GetModel());
    ASSERT_NE(nullptr, model);
    ASSERT_TRUE(Loaded(model));
    ASSERT_NE(nullptr, audio.script) << "the model made its sound";
    EXPECT_EQ(u"Sound/chime.script", audio.files.at(0));
    // The view takes the script once the model is ready, and sets these two tokens on it in this
    // frame.
    view->Advance(0.016f, Vec3{});
    AuTest::RecordingScript* script = audio.script;
    // The model's own token, and the default of the one it lacks.
    EXPECT_EQ(0x0000000700000009ull, script->tokens[AV_GADGET_VALUE_A]);
    EXPECT_EQ(AV_GADGET_VALUE_B_DEFAULT, script->tokens[AV_GADGET_VALUE_B]);

    Content::CSkillDef skill{};
    skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    skill.m_WeaponSoundType = 4;
    // The flags are 1 | 16 = 17, so bits 0 and 4 are set and bit 1 is clear. That gives critical
    // 1, flag 1 0 and flag 4 1.
    view->OnGadgetDamage(&chime, 10.0f, &skill.m_header, nullptr, 1, 1 | 16, 0);
    EXPECT_FLOAT_NEAR(1.0f, script->floats[AV_GADGET_HIT_CRITICAL]);
    EXPECT_FLOAT_NEAR(0.0f, script->floats[AV_GADGET_HIT_FLAG1]);
    EXPECT_FLOAT_NEAR(1.0f, script->floats[AV_GADGET_HIT_FLAG4]);
    // Makes sure that weapon sound type 4 has a token at all; otherwise the next comparison could
    // pass with zero on both sides.
    ASSERT_NE(0u, WeaponSkillToken(4));
    EXPECT_EQ(WeaponSkillToken(4), script->tokens[AV_GADGET_HIT_WEAPON_KIND]);
    // The script logs a played cue as "cue" and its number. Exactly one entry means that a hit
    // fires the trigger once.
    EXPECT_EQ(1, std::count(audio.calls.begin(), audio.calls.end(), "cue " + std::to_string(AV_GADGET_HIT_TRIGGER)));
    delete view;
}

constexpr FileId BAND_MATERIAL_FILE = 0x6106;
constexpr FileId BAND_TEXTURE_FILES[AV_CAPTURE_BAND_TEXTURES] = {0x6107, 0x6108};

// The band files as the settings give them: the material and two textures.
void SetBandFiles(bool set) {
    wchar material[FILE_ID_PATH_CHARS], first[FILE_ID_PATH_CHARS], second[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(BAND_MATERIAL_FILE, material));
    ASSERT_TRUE(FileMakeIdPath(BAND_TEXTURE_FILES[0], first));
    ASSERT_TRUE(FileMakeIdPath(BAND_TEXTURE_FILES[1], second));
    const wchar* const textures[AV_CAPTURE_BAND_TEXTURES] = {first, second};
    // With false, both pointers are null, which is the unset state the fixture returns to.
    AvSetCaptureBandFiles(set ? material : nullptr, set ? textures : nullptr);
}

// The band tests read their files from an archive of their own (empty: the
// files are missing).
class AvGadgetEngineBandTest : public AvGadgetEngineTest {
protected:
    // The base constructor has already set up the map and the host, and the archive member is open
    // before this body runs.
    AvGadgetEngineBandTest() { EXPECT_TRUE(m_archive.IsOpen()); }
    ~AvGadgetEngineBandTest() override {
        // The file's read must end before its archive goes.
        if (CIGrMaterial* material = AvGadgetEngineHost()->GetBandMaterial()) {
            EXPECT_TRUE(MaterialFileRead(material));
        }
        // The host is shared by the tests, so a material left in it would reach the next one. The
        // base destructor runs later, when the archive is already gone.
        AvGadgetEngineHost()->ReleaseBandMaterial();
        SetBandFiles(false);
    }
    // Waits (bounded) until the material's file has been read, or found
    // missing.
    static bool MaterialFileRead(CIGrMaterial* material) {
        const CIGrMaterialFile* file = material->m_shader->m_data->m_file;
        // At most 2000 waits of 5 ms, ten seconds in all. A material without a file object has
        // nothing to wait for and counts as read.
        for (int i = 0; i < 2000 && file && !file->IsLoaded(); ++i)
            ThreadSleep(5);
        return !file || file->IsLoaded();
    }
    // The constant of the band model's submodel, empty when it has none.
    static std::vector<float> Constant(CIGrModel* model, uint32_t id) {
        uint32_t count = 0;
        const uint32_t* tokens = nullptr;
        const GrConstValue* values = nullptr;
        GrSubmodelRenderDataGetConstants(model->m_submodel[0].renderData, &count, &tokens, &values);
        // Tokens and values are parallel arrays: the value at index i belongs to the token at
        // index i.
        for (uint32_t i = 0; i < count; ++i)
            if (tokens[i] == id)
                return std::vector<float>(values[i].v, values[i].v + 4);
        return {};
    }
    static bool Enabled(CIGrModel* model) { return (model->m_submodel[0].info & GrSubmodel::ENABLE) != 0; }
    static void ExpectNear(const std::vector<float>& expected, const std::vector<float>& actual) {
        // Checked first because the loop indexes both vectors. It also turns a constant that was
        // not found, an empty vector, into a clear failure.
        ASSERT_EQ(expected.size(), actual.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_FLOAT_NEAR(expected[i], actual[i]) << i;
    }

    FileTest::CDefaultArchive m_archive;
};

TEST_F(AvGadgetEngineBandTest, ACapturePointsBandIsAModelOfTheMapsSceneInTheOwnersColourAlongItsArea) {
    // The order matters: the files are set, then the material is made from them, and only then can
    // a point get a band, since the host makes none without the material.
    SetBandFiles(true);
    CAvEngineGadgetHost* host = AvGadgetEngineHost();
    host->LoadBandMaterial();
    CIGrMaterial* material = host->GetBandMaterial();
    ASSERT_NE(nullptr, material);

    AvGadgetTest::FakeCapturePoint point(70);
    // The state is the index of the owner's colour, so row 2 of AV_CAPTURE_COLORS is expected
    // below.
    point.state = 2;
    point.position = Vec3{0.0f, 0.0f, -30.0f};
    CAvGadget* view = CAvGadget::Create(&point);
    auto* capture = dynamic_cast<CAvGadgetCapturePoint*>(view);
    ASSERT_NE(nullptr, capture);
    capture->OnCapturePointRegionChanged(&point);
    auto* band = dynamic_cast<CAvEngineBandModel*>(capture->GetBand());
    ASSERT_NE(nullptr, band);
    CIGrModel* model = band->GetGrModel();
    ASSERT_EQ(1u, model->SubmodelCount());
    EXPECT_EQ(material, model->m_submodel[0].material) << "the shared material";
    EXPECT_EQ(m_scene, model->m_scene) << "drawn in the map's scene";
    EXPECT_TRUE(Enabled(model));
    // The shader key is one 64-bit value read in two halves; the band's key sits in the low half.
    uint32_t low = 0, high = 0;
    GrSubmodelRenderDataGetShaderKey(model->m_submodel[0].renderData, &low, &high);
    EXPECT_EQ(AV_CAPTURE_SHADER_KEY, low);
    EXPECT_EQ(0u, high);
    ExpectNear(std::vector<float>(AV_CAPTURE_COLORS[2], AV_CAPTURE_COLORS[2] + 4),
               Constant(model, AV_CAPTURE_COLOR_CONSTANT));

    // The first frame builds the band around the area's centre at the
    // agent's height, and scrolls its texture along it.
    view->Advance(0.5f, Vec3{});
    const Mat34* transforms = nullptr;
    ASSERT_GE(GrModelGetWorldTransforms(model, &transforms), 1u);
    // Elements 3, 7 and 11 of the 3x4 matrix are its translation. x and y come from the area's
    // centre, and z is the -30 set on the agent, not a height of the area.
    EXPECT_FLOAT_NEAR(100.0f, transforms[0].m[3]);
    EXPECT_FLOAT_NEAR(200.0f, transforms[0].m[7]);
    EXPECT_FLOAT_NEAR(-30.0f, transforms[0].m[11]);
    // Half a second has moved the texture by 0.125 along u, the last element of the first row. The
    // second row is the identity for v, so nothing scrolls across the band.
    ExpectNear({1.0f, 0.0f, 0.0f, 0.125f}, Constant(model, GR_TEXTURE_TRANSFORM_CONSTS[0][0]));
    ExpectNear({0.0f, 1.0f, 0.0f, 0.0f}, Constant(model, GR_TEXTURE_TRANSFORM_CONSTS[0][1]));
    const GrAppDynasetData* data = GrAppDynasetGetData(band->GetDynaset());
    EXPECT_EQ(265u, data->fvf);
    ASSERT_GT(data->vertexCount, 0u);
    ASSERT_GT(data->indexCount, 0u);
    // Every vertex stands on the area's circle (radius 80) around the
    // model's origin, its normal level.
    for (uint32_t i = 0; i < data->vertexCount; ++i) {
        AvCaptureBandVertex vertex;
        // The vertices are a plain byte buffer, so each one is copied into a properly typed object
        // before it is read.
        std::memcpy(&vertex, data->vertices + i * sizeof(vertex), sizeof(vertex));
        // Positions are relative to the model's origin, because the transform carries the centre;
        // the distance in x and y is therefore the radius itself.
        EXPECT_NEAR(80.0f, std::hypot(vertex.position.x, vertex.position.y), 0.01f) << i;
        EXPECT_NEAR(0.0f, vertex.normal.z, 1e-4f) << i;
    }
    for (uint32_t i = 0; i < data->indexCount; ++i)
        ASSERT_LT(data->indices[i], data->vertexCount) << i;

    // The owner changes, then the area is hidden.
    capture->OnCapturePointRadiusUpdate(&point, 3);
    ExpectNear(std::vector<float>(AV_CAPTURE_COLORS[3], AV_CAPTURE_COLORS[3] + 4),
               Constant(model, AV_CAPTURE_COLOR_CONSTANT));
    capture->OnCapturePointRadiusHide(&point);
    EXPECT_FALSE(Enabled(model));
    delete view;

    // A point in state 4 gets its band hidden until shown.
    AvGadgetTest::FakeCapturePoint hidden(71);
    hidden.state = 4;
    view = CAvGadget::Create(&hidden);
    capture = dynamic_cast<CAvGadgetCapturePoint*>(view);
    capture->OnCapturePointRegionChanged(&hidden);
    band = dynamic_cast<CAvEngineBandModel*>(capture->GetBand());
    ASSERT_NE(nullptr, band);
    EXPECT_FALSE(Enabled(band->GetGrModel()));
    capture->OnCapturePointRadiusShow(&hidden, 1);
    EXPECT_TRUE(Enabled(band->GetGrModel()));
    delete view;
}

TEST_F(AvGadgetEngineBandTest, ABandMaterialWhoseFileIsMissingIsSaidAndTheGameGoesOn) {
    // Created before the load so that it catches the lines written while the file is being looked
    // for.
    TestSupport::CLogLines log;
    SetBandFiles(true);
    AvGadgetEngineHost()->LoadBandMaterial();
    CIGrMaterial* material = AvGadgetEngineHost()->GetBandMaterial();
    // Making the material succeeds although the archive is empty. The failure appears once the
    // read has ended, hence the wait that follows.
    ASSERT_NE(nullptr, material);
    ASSERT_TRUE(MaterialFileRead(material));
    EXPECT_FALSE(GrMaterialIsValid(material) && GrMaterialIsLoaded(material)) << "nothing to draw with";
    // The band's file names an archive file id no archive holds.
    EXPECT_TRUE(log.Has("aborting load for material", LOG_DEBUG));
    // The band is still made and driven; it shows nothing.
    AvGadgetTest::FakeCapturePoint point(74);
    CAvGadget* view = CAvGadget::Create(&point);
    auto* capture = dynamic_cast<CAvGadgetCapturePoint*>(view);
    ASSERT_NE(nullptr, capture);
    capture->OnCapturePointRegionChanged(&point);
    EXPECT_NE(nullptr, capture->GetBand());
    view->Advance(0.016f, Vec3{});
    delete view;
}

TEST_F(AvGadgetEngineBandTest, WithoutTheBandFilesNoPointHasABandAndThatIsSaidOnce) {
    wchar material[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(BAND_MATERIAL_FILE, material));
    // Nothing set, or the material without its textures: no material is made.
    for (const wchar* only : {static_cast<const wchar*>(nullptr), static_cast<const wchar*>(material)}) {
        // The first pass sets nothing and the second sets a material without textures; both must
        // end without a material.
        AvSetCaptureBandFiles(only, nullptr);
        // A new log for each pass, so the count below covers one pass. As the second pass expects
        // its own line, the message has to be given again after LoadBandMaterial is called anew.
        TestSupport::CLogLines log;
        AvGadgetEngineHost()->LoadBandMaterial();
        EXPECT_EQ(nullptr, AvGadgetEngineHost()->GetBandMaterial());
        AvGadgetTest::FakeCapturePoint first(72), second(73);
        CAvGadget* views[] = {CAvGadget::Create(&first), CAvGadget::Create(&second)};
        for (CAvGadget* view : views) {
            auto* capture = dynamic_cast<CAvGadgetCapturePoint*>(view);
            ASSERT_NE(nullptr, capture);
            // The region change must carry the point the view was made over, so the matching one
            // is chosen by comparing with the first view.
            capture->OnCapturePointRegionChanged(capture == views[0] ? &first : &second);
            EXPECT_EQ(nullptr, capture->GetBand());
            view->Advance(0.016f, Vec3{});
        }
        // Two points were refused a band, yet one line is written.
        EXPECT_EQ(1u, log.Count("capture points show no band", LOG_ERROR)) << (only != nullptr);
        for (CAvGadget* view : views)
            delete view;
    }
}

TEST(AvGadgetEngineIndicator, WithoutAMapNoIndicatorIsMade) {
    wchar texture[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x6131, texture));
    // This test uses no fixture and so creates no map. The assertion also confirms that earlier
    // tests took theirs down, without which the next line would prove nothing.
    ASSERT_EQ(nullptr, MapThunkGetMap());
    EXPECT_EQ(nullptr, AvGadgetEngineHost()->CreateIndicatorModel(texture, Vec3{}));
}

TEST_F(AvGadgetEngineBandTest, ATurretsIndicatorIsADisabledBoxOfTheMapsSceneOverTheServersTexture) {
    AvGadgetTest::FakeGadget turret(75, GadgetClient::GADGET_TYPE_TURRET);
    turret.position = Vec3{40.0f, -60.0f, -5.0f};
    auto* view = dynamic_cast<CAvGadgetTurret*>(CAvGadget::Create(&turret));
    ASSERT_NE(nullptr, view);
    wchar texture[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x6130, texture));
    // The indicator is made when the server names a texture, and it stays disabled until the
    // server also says that it is shown.
    view->OnTurretImageChanged(texture);
    auto* indicator = dynamic_cast<CAvEngineIndicatorModel*>(view->GetIndicator());
    ASSERT_NE(nullptr, indicator);
    CIGrModel* model = indicator->GetGrModel();
    ASSERT_EQ(1u, model->SubmodelCount());
    EXPECT_EQ(m_scene, model->m_scene);
    EXPECT_FALSE(Enabled(model));
    for (uint32_t i = 0; i < 2; ++i)
        ExpectNear(std::vector<float>(AV_TURRET_INDICATOR_CONSTANT_VALUES[i], AV_TURRET_INDICATOR_CONSTANT_VALUES[i] + 4),
                   Constant(model, AV_TURRET_INDICATOR_CONSTANTS[i]));
    const Mat34* transforms = nullptr;
    ASSERT_GE(GrModelGetWorldTransforms(model, &transforms), 1u);
    // Until the first Draw the box stands at the turret's position, unrotated and at scale 1.
    EXPECT_FLOAT_NEAR(40.0f, transforms[0].m[3]);
    EXPECT_FLOAT_NEAR(-60.0f, transforms[0].m[7]);
    EXPECT_FLOAT_NEAR(-5.0f, transforms[0].m[11]);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_FLOAT_NEAR(row == column ? 1.0f : 0.0f, transforms[0].m[row * 4 + column]) << row << column;
    BoundsBox box{};
    GrModelGetSubmodelLocalBox(&box, model, 0);
    // A box is held as centre and half size, so -1 to 1 on each axis is centre 0 and extent 1.
    ExpectNear({0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f},
               {box.center.x, box.center.y, box.center.z, box.extent.x, box.extent.y, box.extent.z});
    // The box: the eight distinct corners of -1..1, their normals along the
    // diagonals, and two triangles on each of the six faces, all wound the
    // same way (outward).
    const GrAppDynasetData* data = GrAppDynasetGetData(indicator->GetDynaset());
    ASSERT_EQ(8u, data->vertexCount);
    ASSERT_EQ(36u, data->indexCount);
    std::vector<Vec3> corners(8);
    std::set<int> cornerCodes;
    for (uint32_t i = 0; i < data->vertexCount; ++i) {
        AvCaptureBandVertex vertex;
        std::memcpy(&vertex, data->vertices + i * sizeof(vertex), sizeof(vertex));
        corners[i] = vertex.position;
        const float c[3] = {vertex.position.x, vertex.position.y, vertex.position.z};
        const float n[3] = {vertex.normal.x, vertex.normal.y, vertex.normal.z};
        int code = 0;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_FLOAT_NEAR(1.0f, std::fabs(c[axis])) << i;
            // The normal points from the centre through the corner. Its components are 1 /
            // sqrt(3), about 0.577, with the corner's signs, which makes its length 1.
            EXPECT_FLOAT_NEAR(c[axis] / std::sqrt(3.0f), n[axis]) << i;
            // One bit per axis, set when the coordinate is positive: the corner (1, -1, 1) gives 1
            // + 4 = 5. Eight different codes therefore mean that all eight corners are there.
            code |= (c[axis] > 0.0f) << axis;
        }
        cornerCodes.insert(code);
        EXPECT_TRUE(vertex.u >= 0.0f && vertex.u <= 1.0f && vertex.v >= 0.0f && vertex.v <= 1.0f) << i;
    }
    EXPECT_EQ(8u, cornerCodes.size());
    // Groups the triangles by the direction they face and collects their corner indices. A
    // multiset is used because a corner shared by both triangles of a face has to count twice.
    std::map<std::tuple<int, int, int>, std::multiset<uint16_t>> faces;
    for (uint32_t t = 0; t < 12; ++t) {
        const uint16_t* index = data->indices + 3 * t;
        ASSERT_TRUE(index[0] < 8 && index[1] < 8 && index[2] < 8) << t;
        const Vec3 a = corners[index[0]], b = corners[index[1]], c = corners[index[2]];
        const Vec3 e{b.x - a.x, b.y - a.y, b.z - a.z}, f{c.x - a.x, c.y - a.y, c.z - a.z};
        // The cross product of two edges. Half a face has two sides of length 2 at a right angle,
        // so the result has length 4 along one axis, and the division by 4 below turns (0, 0, 4)
        // into the key (0, 0, 1).
        const Vec3 normal{e.y * f.z - e.z * f.y, e.z * f.x - e.x * f.z, e.x * f.y - e.y * f.x};
        const Vec3 centre{(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
        // The box is centred on the origin, so a triangle's centre also points outward. A positive
        // product means that the normal agrees; reversing two indices of a triangle would make it
        // negative.
        EXPECT_GT(normal.x * centre.x + normal.y * centre.y + normal.z * centre.z, 0.0f) << t;
        faces[{static_cast<int>(std::lround(normal.x / 4.0f)), static_cast<int>(std::lround(normal.y / 4.0f)),
               static_cast<int>(std::lround(normal.z / 4.0f))}]
            .insert(index, index + 3);
    }
    // Each face is two triangles over its four corners, sharing a diagonal.
    EXPECT_EQ(6u, faces.size());
    for (const auto& [direction, used] : faces) {
        // Two triangles of three corners each. With four distinct corners among six uses, two are
        // shared and two are used once.
        ASSERT_EQ(6u, used.size());
        const std::set<uint16_t> distinct(used.begin(), used.end());
        ASSERT_EQ(4u, distinct.size());
        // The corners only one triangle has stand opposite each other.
        std::vector<uint16_t> once;
        for (uint16_t corner : distinct)
            if (used.count(corner) == 1)
                once.push_back(corner);
        ASSERT_EQ(2u, once.size());
        const Vec3 a = corners[once[0]], b = corners[once[1]];
        // Opposite corners of a face differ in two coordinates, such as (-1, -1, 1) and (1, 1, 1).
        // Neighbouring corners would differ in one, which would mean that the triangles overlap.
        EXPECT_EQ(2, (a.x != b.x) + (a.y != b.y) + (a.z != b.z));
    }

    view->OnTurretImageShown(1);
    EXPECT_TRUE(Enabled(model));
    // Draw replaces the placement given at creation. With no rotation the diagonal is the scale
    // itself, 200, while the translation is not scaled: element 7 is the y of 2.
    indicator->Draw(AvPlacement{Vec3{1.0f, 2.0f, 3.0f}, Quat{0.0f, 0.0f, 0.0f, 1.0f}}, AV_TURRET_INDICATOR_SCALE);
    ASSERT_GE(GrModelGetWorldTransforms(model, &transforms), 1u);
    EXPECT_FLOAT_NEAR(200.0f, transforms[0].m[0]);
    EXPECT_FLOAT_NEAR(200.0f, transforms[0].m[10]);
    EXPECT_FLOAT_NEAR(2.0f, transforms[0].m[7]);
    // The indicator has a material of its own, which the fixture's destructor does not wait for,
    // so its file read is waited for here, before the archive goes.
    EXPECT_TRUE(MaterialFileRead(model->m_submodel[0].material));
    delete view;
}

}  // namespace
