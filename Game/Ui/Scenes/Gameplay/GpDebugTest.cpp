#include "Game/Ui/Scenes/Gameplay/GpDebug.h"

#include "Engine/Map/Collide/CollideApi.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/Prop/PropModelSource.h"
#include "Engine/Map/Prop/PropTestSupport.h"
#include "Engine/Map/Zones/ZoneModelSource.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/AgentView/AvCollideTestSupport.h"
#include "Game/AgentView/AvViewTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/View/ViewTestSupport.h"
#include "Kits/Window/Clipboard.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Core/Basics/Str.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTableTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace Ui::Gameplay;

// Global because the command sink is a plain function pointer and cannot carry state. SetUp
// empties it, so a test sees only its own commands.
std::vector<float> s_scales;
void RecordScale(float scale) {
    s_scales.push_back(scale);
}

class GpDebugTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    // Preferences are reset before they are initialised, so values one test sets do not reach the
    // next. The sink is in place before the arrow time object is set up or advanced.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        s_scales.clear();
        CDebugArrowTime::SetCommandSinkForTest(RecordScale);
        m_arrow.Init(m_scene);
    }
    void TearDown() override {
        // The sink goes back to null so that later time-scale commands no longer land in s_scales.
        CDebugArrowTime::SetCommandSinkForTest(nullptr);
        DestroyScene();
        PrefResetForTest();
    }
    CDebugArrowTime m_arrow;
};

// Preference 3 is the fade in milliseconds and preference 4 the target scale in thousandths.
// Half-way through the fade the easing factor is already 0.75, so the scale sent is 0.75 * (0.25 -
// 1) + 1 = 0.4375, and at the end it is 0.25. The third Advance finds no time remaining and sends
// nothing, hence two commands.
TEST_F(GpDebugTest, ArrowTimeEasesTheScaleDownAndBack) {
    PrefSetValue(3, 1000);  // one second of fade
    PrefSetValue(4, 250);   // down to a quarter
    EXPECT_EQ(1, m_arrow.OnKeyDown(DEBUG_KEY_ARROW_TIME));
    m_arrow.Advance(0.5f);  // v = 0.5: factor 0.75
    m_arrow.Advance(0.5f);
    m_arrow.Advance(0.5f);  // done: nothing more
    ASSERT_EQ(2u, s_scales.size());
    EXPECT_FLOAT_NEAR(0.75f * (0.25f - 1.0f) + 1.0f, s_scales[0]);
    EXPECT_FLOAT_NEAR(0.25f, s_scales[1]);

    // Released half-way in: the way back starts from the full effect.
    s_scales.clear();
    m_arrow.OnKeyDown(DEBUG_KEY_ARROW_TIME);
    m_arrow.Advance(0.5f);
    m_arrow.OnKeyUp(DEBUG_KEY_ARROW_TIME);
    m_arrow.Advance(0.0001f);
    // The wide tolerance is needed because 0.1 ms of the one-second way back has already run,
    // which lifts the scale slightly above 0.25.
    EXPECT_NEAR(0.25f, s_scales.back(), 1e-3f);
    m_arrow.Advance(1.0f);
    EXPECT_FLOAT_NEAR(1.0f, s_scales.back());
    // Key 134 lies next to the arrow time key, 133, and is not consumed.
    EXPECT_EQ(0, m_arrow.OnKeyDown(134));
}

// The fade lasts 1 ms and a frame at 60 Hz about 16.7 ms, so a single Advance reaches the end of
// it and sends one command with the final scale, 500 / 1000 = 0.5.
TEST_F(GpDebugTest, ArrowTimeWithTheShortestFadeJumpsAndFollowsTheScalePreference) {
    PrefSetValue(3, 1);
    PrefSetValue(4, 500);
    m_arrow.OnKeyDown(DEBUG_KEY_ARROW_TIME);
    m_arrow.Advance(1.0f / 60.0f);
    ASSERT_EQ(1u, s_scales.size());
    EXPECT_FLOAT_NEAR(0.5f, s_scales[0]);
    PrefSetValue(4, 100);
    // With the effect in force, a changed scale preference is sent at once, without waiting for an
    // Advance: 100 / 1000 = 0.1.
    m_arrow.OnPrefValueChanged(4);
    EXPECT_FLOAT_NEAR(0.1f, s_scales.back());
    m_arrow.OnKeyUp(DEBUG_KEY_ARROW_TIME);
    m_arrow.Advance(1.0f / 60.0f);
    EXPECT_FLOAT_NEAR(1.0f, s_scales.back());
    // Counting commands, rather than looking at the last scale, is what shows that the call sends
    // nothing once the scale is back at 1.
    const size_t count = s_scales.size();
    m_arrow.OnPrefValueChanged(4);  // no effect left: nothing applied
    EXPECT_EQ(count, s_scales.size());
}

TEST_F(GpDebugTest, TheOverlayGridFollowsTheAspectAndItsTextureIsAPowerOfTwo) {
    // The rows down are the rays across times height over width, rounded up: 100 * 1080 / 1920 =
    // 56.25 gives 57, and 1 * 600 / 800 = 0.75 gives 1. A whole result stays as it is, and so does
    // a count that is already a power of two, such as 64.
    const struct {
        uint32_t x;
        Vec2 root;
        uint32_t rays[2];
        uint32_t texture[2];
    } rows[] = {
        {100, {1920, 1080}, {100, 57}, {128, 64}},
        {64, {1024, 1024}, {64, 64}, {64, 64}},
        {1, {800, 600}, {1, 1}, {1, 1}},
    };
    for (const auto& row : rows) {
        uint32_t rays[2] = {};
        uint32_t texture[2] = {};
        CDebugOverlay::Dims(row.x, row.root, rays, texture);
        EXPECT_EQ(row.rays[0], rays[0]);
        EXPECT_EQ(row.rays[1], rays[1]);
        EXPECT_EQ(row.texture[0], texture[0]);
        EXPECT_EQ(row.texture[1], texture[1]);
    }
    // A miss is 0 in all four bytes, while a hit has 0xFF on top, so the two cannot be confused.
    // The lower bytes run from F0 F0 F0 at distance 0 to 00 00 60 at the far distance. With f =
    // 0.9375 the upper two of them become 240 * 0.0625 = 15 (0x0F) and the lowest 240 - 144 *
    // 0.9375 = 105 (0x69).
    EXPECT_EQ(0u, CDebugOverlay::Pixel(false, 10.0f, 100.0f));
    EXPECT_EQ(0xFFF0F0F0u, CDebugOverlay::Pixel(true, 0.0f, 100.0f));
    EXPECT_EQ(0xFF000060u, CDebugOverlay::Pixel(true, 100.0f, 100.0f));
    // Half way: f = 1 - 0.5^4 = 0.9375.
    EXPECT_EQ(0xFF0F0F69u, CDebugOverlay::Pixel(true, 50.0f, 100.0f));
}

TEST_F(GpDebugTest, TheOverlayImageIsEmptyWithoutACollisionSceneAndItsKeyHoldsIt) {
    GpTest::CFakeWorldView view;
    const uint32_t rays[2] = {100, 57};
    const uint32_t texture[2] = {128, 64};
    TFArray<uint32_t> pixels;
    // With no collision scene the array still gets its full texture size, 128 * 64 pixels, and
    // each pixel has the value of a miss.
    CDebugOverlay::FillImage(rays, texture, 1000.0f, &pixels);
    ASSERT_EQ(128u * 64u, pixels.Count());
    uint32_t lit = 0;
    for (uint32_t pixel : pixels)
        lit += pixel != 0;
    EXPECT_EQ(0u, lit);

    CDebugOverlay overlay;
    overlay.Init(m_scene);
    EXPECT_EQ(1, overlay.OnKeyDown(DEBUG_KEY_OVERLAY));
    EXPECT_TRUE(overlay.IsShown());
    EXPECT_EQ(1, overlay.OnKeyUp(DEBUG_KEY_OVERLAY));
    EXPECT_FALSE(overlay.IsShown());
}

// Consuming the key and toggling the markers are separate results: modifiers 0 return 1 and leave
// the markers hidden, modifiers 5 return 1 and show them. Another key returns 0 even with the
// right modifiers.
TEST_F(GpDebugTest, TheReportMarkerKeyIsConsumedButTogglesOnlyWithAltAndShift) {
    CDebugBugz bugz;
    bugz.Init(m_scene);
    EXPECT_EQ(1, bugz.OnKeyDown(DEBUG_KEY_BUGZ, 0));
    EXPECT_FALSE(bugz.IsShown());
    EXPECT_EQ(1, bugz.OnKeyDown(DEBUG_KEY_BUGZ, 5));
    EXPECT_TRUE(bugz.IsShown());
    EXPECT_EQ(0, bugz.OnKeyDown(33, 5));
}

// A prop id of 0 means there is none and adds no second line. The other id is the largest 64-bit
// value, 2^64 - 1, which a signed conversion would print as -1. A path that is not an archive id
// path is reported unchanged.
TEST_F(GpDebugTest, APropIsNamedByItsFileIdAndPropId) {
    TFArray<wchar> text;
    CDebugProp::DescribeText(u"Models/rock.vlm", 0, &text);
    EXPECT_EQ(std::u16string(u"Models/rock.vlm"), std::u16string(text.Ptr()));
    TFArray<wchar> withProp;
    CDebugProp::DescribeText(u"Models/rock.vlm", 18446744073709551615ull, &withProp);
    EXPECT_EQ(std::u16string(u"Models/rock.vlm\nPropId 18446744073709551615"), std::u16string(withProp.Ptr()));
}

// An id path is turned into a file name only if the file name table has an entry for the id;
// otherwise the text is the id in hexadecimal. The first check has to run before the table is
// written, since it covers the case without a database.
TEST_F(GpDebugTest, AnArchiveFileIsNamedByTheFileNameTableOrByItsId) {
    wchar known[FILE_ID_PATH_CHARS], other[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x3a, known));
    ASSERT_TRUE(FileMakeIdPath(0x3b, other));
    TFArray<wchar> text;
    CDebugProp::DescribeText(known, 0, &text);  // no database: the id
    EXPECT_EQ(std::u16string(u"File ID 0x3a"), std::u16string(text.Ptr()));

    TestSupport::CTempDir dir;
    const std::string art = dir.Path() + "/art", share = dir.Path() + "/share";
    mkdir(art.c_str(), 0700);
    mkdir(share.c_str(), 0700);
    setenv("ArtRoot2", art.c_str(), 1);
    // Makes ArtRoot() follow the variable just set. The same call after unsetenv below keeps this
    // directory from remaining the root for later tests.
    ArtRootReset();
    // The stored name starts with a fixed number of prefix characters, for which the art root is
    // substituted: the run of P followed by rock.vlm becomes the art directory followed by
    // /rock.vlm. A temporary path longer than that prefix skips these checks, but the environment
    // is restored either way.
    if (StrLen(ArtRoot()) <= FILE_TABLE_NAME_PREFIX_CHARS) {
        FileTableSetShareDirectory(std::u16string(share.begin(), share.end()).c_str());
        FileDbTest::WriteDatabase(share, {{0x3a, std::u16string(FILE_TABLE_NAME_PREFIX_CHARS, u'P') + u"rock.vlm"}});
        TFArray<wchar> named, unnamed;
        CDebugProp::DescribeText(known, 7, &named);
        CDebugProp::DescribeText(other, 0, &unnamed);
        EXPECT_EQ(std::u16string(std::u16string(art.begin(), art.end()) + u"/rock.vlm\nPropId 7"),
                  std::u16string(named.Ptr()));
        EXPECT_EQ(std::u16string(u"File ID 0x3b"), std::u16string(unnamed.Ptr()));
        // The table is unloaded and the share directory cleared while the temporary directory
        // still exists; it goes at the end of the test.
        FileTableUnload();
        FileTableSetShareDirectory(nullptr);
    }
    unsetenv("ArtRoot2");
    ArtRootReset();
}

// Commands the key table keeps for the game stay unregistered; the keys
// below 128 and the commands players may bind are registered.
TEST_F(GpDebugTest, OnlyKeysTheKeyTableOffersAreRegistered) {
    CDebugBugz bugz;
    CDebugProp prop;
    CDebugOverlay overlay;
    bugz.Init(m_scene);
    prop.Init(m_scene);
    overlay.Init(m_scene);
    bugz.RegisterKeys();
    prop.RegisterKeys();
    overlay.RegisterKeys();
    m_arrow.RegisterKeys();
    // These three keys are passed to the helper directly. They show that keys from 128 up are not
    // refused as a group: 130 and 202 are registered and 144 is not.
    GpDebugRegisterKey(m_scene, 130, 4);
    GpDebugRegisterKey(m_scene, 144, 4);
    GpDebugRegisterKey(m_scene, 202, 4);
    // The lookup takes the flags as well as the key, so each row repeats the flags used at
    // registration. The prop, arrow time and overlay keys (135, 133 and 141) are refused, while
    // the report marker key, 32, lies below 128 and is accepted.
    const struct {
        uint32_t key;
        uint32_t flags;
        bool registered;
    } cases[] = {
        {DEBUG_KEY_BUGZ, 0x23, true},  {DEBUG_KEY_PROP, 4, false}, {DEBUG_KEY_ARROW_TIME, 4, false},
        {DEBUG_KEY_OVERLAY, 4, false}, {130, 4, true},             {144, 4, false},
        {202, 4, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.registered, FrameKeyIsRegistered(m_scene, c.key, c.flags)) << c.key;
}

}  // namespace

namespace {

// A collision scene whose ray meets a wall a set distance away.
class CWall final : public AvTest::CCollideScene {
public:
    // Puts the hit at the set distance along the ray: from the origin towards (10000, 0, 0) with
    // distance 500 it is (500, 0, 0). The ray's own length does not limit it, and the two ends
    // must differ, because the direction is divided by the length. The mask is recorded and the
    // result cleared before the miss check, so a miss is recorded too.
    uint32_t RayCast(const Vec3& from, const Vec3& to, uint32_t mask, CollideRayHit* out) override {
        masks.push_back(mask);
        *out = CollideRayHit{};
        if (distance < 0.0f)
            return 0;
        const Vec3 d{to.x - from.x, to.y - from.y, to.z - from.z};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        out->hitPosition = {from.x + d.x / length * distance, from.y + d.y / length * distance,
                            from.z + d.z / length * distance};
        return 1;
    }
    // Negative means no wall, which is how a test starts out.
    float distance = -1.0f;
    std::vector<uint32_t> masks;
};

// A prop the test places, with its model.
class CTestProp final : public NMap::CProp {
public:
    // Stores the model without adding a reference; whoever made the model must keep it alive
    // longer than the prop.
    CTestProp(NMap::IPropModel* model, uint64_t guid) {
        m_model = model;
        m_guid = guid;
    }
    // Runs before the base class destructor, which therefore finds no model to act on. The model
    // stays with the fixture that created it.
    ~CTestProp() override { m_model = nullptr; }
};

class CPickProps final : public NMap::IPropContext {
public:
    // The prop's own Pick does the ray test and fills in distance and hit. The prop is returned
    // without an added reference.
    NMap::CProp* PickProp(const Vec3& start, const Vec3& end, float* distance, int32_t* hit) override {
        return prop && prop->Pick(start, end, distance, hit) ? prop : nullptr;
    }
    NMap::CProp* prop = nullptr;
};

class CPickZones final : public NMap::IZoneContext {
public:
    // Adds a reference to the model it returns, which the caller has to give back.
    NMap::IZoneModel* PickModel(const Vec3& start, const Vec3& end, float* distance) override {
        if (!model || !model->RayTest(start, end, distance))
            return nullptr;
        model->AddRef();
        return model;
    }
    NMap::IZoneModel* model = nullptr;
};

// A gadget or item view of a model.
class CItemView final : public AvTest::TModelView<IAvItem> {
public:
    using TModelView::TModelView;
    EAgentType GetAgentType() override { return AGENT_TYPE_ITEM; }
};

class CGadgetView final : public AvTest::TModelView<IAvGadget> {
public:
    using TModelView::TModelView;
    EAgentType GetAgentType() override { return AGENT_TYPE_GADGET; }
    float GetHeight() override { return 0.0f; }
    Vec3 GetGadgetAttachmentPoint(uint32_t, uint32_t) override { return Vec3{0, 0, 0}; }
};

// Serves as the agent view context from construction to destruction. The views in its lists are
// borrowed: the fixture owns them and empties the lists when it goes.
class CViews final : public ViewTest::CFakeAgentView {
public:
    CViews() { AgentViewContextSet(this); }
    ~CViews() override { AgentViewContextSet(nullptr); }
    void GetGadgets(TFArray<IAvGadget*>* out) override {
        for (IAvGadget* view : gadgets)
            out->Add(view);
    }
    void GetItems(TFArray<IAvItem*>* out) override {
        for (IAvItem* view : items)
            out->Add(view);
    }
    std::vector<IAvGadget*> gadgets;
    std::vector<IAvItem*> items;
};

// Gadget 21 of prop id 0xABCD, while known.
class CGadgets final : public GadgetClient::IContext {
public:
    CGadgets() { GadgetClientContextSet(this); }
    ~CGadgets() override { GadgetClientContextSet(nullptr); }
    GadgetClient::IGadget* GetNextGadget(uint32_t&) override { return nullptr; }
    GadgetClient::IGadget* GetGadget(AgentId agentId) override {
        return known && agentId == 21 ? &m_gadget : nullptr;
    }
    // Cleared to test a gadget view whose agent has no gadget behind it; GetGadget then returns
    // null.
    bool known = true;
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(AgentId) override { return nullptr; }
    void Reset() override {}
    void AddNotify(GadgetClient::IContextNotify*) override {}
    void RemoveNotify(GadgetClient::IContextNotify*) override {}

private:
    struct CGadget final : GadgetTest::CGadgetStub {
        uint64_t GetPropId() const override { return 0xABCD; }
    } m_gadget;
};

// A map with props and zones, a collision scene, gadget and item views, and
// a model object for each (none hit until the test says where).
class GpPickTest : public GpDebugTest {
protected:
    // The contexts are members, so they are installed before this body runs. The prop and zone
    // models are wrapped in map model objects, whereas the gadget and item views take the engine
    // model directly. Prop id 77 and agent 21 are the values the tests trace through to the picked
    // prop id.
    GpPickTest() {
        m_map = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, NMap::CMap)(u"test.map", NMap::MAP_TYPE_CLIENT, 1);
        m_map->SetModuleCount(NMap::MODULE_COUNT_MAX - 1);
        m_map->SetModule(NMap::MAP_MODULE_PROP, &m_props);
        m_map->SetModule(NMap::MAP_MODULE_ZONE, &m_zones);
        MapThunkSetMap(m_map);
        m_propModel = MEM_NEW(MEM_ARENA_DEFAULT, NMap::MAP_MEM_CATEGORY, NMap::CPropModelObject)(Model());
        m_zoneModel = MEM_NEW(MEM_ARENA_DEFAULT, NMap::MAP_MEM_CATEGORY, NMap::CZoneModelObject)(Model());
        m_prop = std::make_unique<CTestProp>(m_propModel, 77);
        m_props.prop = m_prop.get();
        m_zones.model = m_zoneModel;
        m_gadgetModel = Model();
        m_itemModel = Model();
        m_gadget = std::make_unique<CGadgetView>(21, m_gadgetModel);
        m_item = std::make_unique<CItemView>(22, m_itemModel);
        m_views.gadgets.push_back(m_gadget.get());
        m_views.items.push_back(m_item.get());
    }
    ~GpPickTest() override {
        m_views.gadgets.clear();
        m_views.items.clear();
        // The prop goes before the release of the model it points to.
        m_prop.reset();
        m_propModel->Release();
        m_zoneModel->Release();
        m_gadgetModel->Release();
        m_itemModel->Release();
        // The map is the thread's until it goes; the modules are the test's.
        m_map->SetModule(NMap::MAP_MODULE_PROP, nullptr);
        m_map->SetModule(NMap::MAP_MODULE_ZONE, nullptr);
        MapThunkSetMap(nullptr);
    }
    // A model object of its own graphics model, one reference.
    NModel::CModel* Model() {
        auto* model = new NModel::CModel(NModel::MODEL_MEM_CATEGORY, 2);
        model->AddRef();
        // This graphics handle ties the object to its hit distance: HitAt files the distance under
        // it. As each object has its own handle, the four models can be hit independently.
        model->m_model = m_graphics.CreateModel(0, nullptr, nullptr, 0);
        return model;
    }
    // A distance of -1 stands for no hit. The value stays until it is overwritten. The cast holds
    // because the engine models passed in all come from Model().
    void HitAt(NModel::IModel* model, float distance) {
        m_graphics.rayHits[static_cast<NModel::CModel*>(model)->m_model] = distance;
    }
    // The ray starts at the origin and runs along x, so hit and wall distances can be read as x
    // coordinates. A model in the result must be released by the caller.
    GpModelPick Pick() { return GpPickModel({0, 0, 0}, {PICK_RAY_LENGTH, 0, 0}); }

    // Declared ahead of the class's other members and so destroyed after them.
    ModelTest::CRecordingGraphics m_graphics;
    CWall m_wall;
    CPickProps m_props;
    CPickZones m_zones;
    CViews m_views;
    CGadgets m_gadgets;
    NMap::CMap* m_map = nullptr;
    NMap::CPropModelObject* m_propModel = nullptr;
    NMap::CZoneModelObject* m_zoneModel = nullptr;
    std::unique_ptr<CTestProp> m_prop;
    NModel::CModel* m_gadgetModel = nullptr;
    NModel::CModel* m_itemModel = nullptr;
    std::unique_ptr<CGadgetView> m_gadget;
    std::unique_ptr<CItemView> m_item;
};

}  // namespace

TEST_F(GpPickTest, TheNearestModelAlongTheRayIsPickedWithItsPropIdAndTheCollisionBoundsTheSearch) {
    struct Case {
        const char* name;
        float prop, zone, gadget, item;  // -1: not hit
        int picked;                      // 0 prop, 1 zone, 2 gadget, 3 item, -1 none
        uint64_t propId;
        bool gadgetKnown = true;
    };
    // The rows bring in one nearer candidate at a time: prop 300, zone model 200, gadget 100, item
    // 50, all in front of the wall at 500. Only props and known gadgets carry an id; zone models,
    // items and the unknown gadget give 0. In the last row the prop at 600 lies past the wall, so
    // nothing is picked.
    const Case cases[] = {
        {"nothing", -1, -1, -1, -1, -1, 0},
        {"a prop alone", 300, -1, -1, -1, 0, 77},
        {"a nearer zone model", 300, 200, -1, -1, 1, 0},
        {"a nearer gadget", 300, 200, 100, -1, 2, 0xABCD},
        {"a gadget the gadget module does not know", 300, 200, 100, -1, 2, 0, false},
        {"a nearer item", 300, 200, 100, 50, 3, 0},
        {"farther views lose", 30, 200, 100, 50, 0, 77},
        {"behind the wall", 600, -1, -1, -1, -1, 0},
    };
    m_wall.distance = 500.0f;
    // The order matches both the picked index in the table and the hits array below.
    NModel::IModel* models[] = {m_propModel->GetEngineModel(), m_zoneModel->GetEngineModel(), m_gadgetModel,
                                m_itemModel};
    for (const Case& c : cases) {
        const float hits[] = {c.prop, c.zone, c.gadget, c.item};
        // All four distances are set for each row, since those of the previous row would otherwise
        // still apply.
        for (int i = 0; i < 4; ++i)
            HitAt(models[i], hits[i]);
        m_gadgets.known = c.gadgetKnown;
        GpModelPick pick = Pick();
        if (c.picked < 0) {
            EXPECT_EQ(pick.model, nullptr) << c.name;
        } else {
            EXPECT_EQ(pick.model, models[c.picked]) << c.name;
            EXPECT_EQ(pick.propId, c.propId) << c.name;
        }
        // Gives back the pick's reference, so that none pile up from row to row.
        if (pick.model)
            pick.model->Release();
    }
    // Stops the test here if no ray was cast, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_wall.masks.empty());
    EXPECT_EQ(m_wall.masks.back(), PICK_RAY_MASK);
    // The collision bounds the first ray: no test reaches past the wall.
    EXPECT_FLOAT_NEAR(m_graphics.rays.front().length, 500.0f);
    for (const auto& ray : m_graphics.rays)
        EXPECT_FLOAT_NEAR(ray.radius, 0.0f) << "rays, not capsules";
}

// The fake model is hit at 100 but has no engine model to hand out. Its hit still cuts the search
// to 100, so the zone model at 300 is out of reach and the result is empty instead of falling back
// to it.
TEST_F(GpPickTest, APropWithoutAModelObjectIsNoPick) {
    PropTest::CFakeModel bare;
    bare.hitDistance = 100.0f;
    CTestProp prop(&bare, 5);
    m_props.prop = &prop;
    HitAt(m_zoneModel->GetEngineModel(), 300.0f);
    GpModelPick pick = Pick();
    EXPECT_EQ(pick.model, nullptr) << "the prop's hit only shortens the ray";
    // The local prop dies with this test body, so the context must not go on pointing at it.
    m_props.prop = m_prop.get();
}

TEST_F(GpPickTest, HoldingTheKeyDescribesTheModelUnderTheMouseOnceAndLetsGoWhenReleased) {
    GpTest::CFakeWorldView view;
    view.rayOrigin = {0, 0, 0};
    view.rayDirection = {1, 0, 0};
    CDebugProp props;
    props.Init(m_scene);
    HitAt(m_propModel->GetEngineModel(), 300.0f);
    FrameMouseMsg move{};
    move.x = 400.0f;
    move.y = 300.0f;
    // The move is not consumed, only remembered. It has to come before the key, whose handler
    // picks with the stored position.
    EXPECT_EQ(0, props.OnMove(move));
    auto clipboard = [] {
        TFArray<wchar> text;
        ClipboardGetText(STR_NO_LIMIT, &text);
        return std::u16string(text.Count() ? text.Ptr() : u"");
    };
    // Emptied first, so the text found afterwards can only come from the key press. The key picks
    // at once, without an Advance.
    ClipboardSetText(u"");
    EXPECT_EQ(1, props.OnKeyDown(DEBUG_KEY_PROP));
    EXPECT_EQ(props.GetShownModel(), m_propModel->GetEngineModel());
    EXPECT_EQ(props.GetShownPropId(), 77u);
    EXPECT_EQ(clipboard(), u"\r\nPropId 77") << "described with its prop id";
    // The ray goes through the mouse, the scene's size spanning -1 to 1.
    const Vec2 size = FrameGetSize(m_scene);
    ASSERT_FALSE(view.rays.empty());
    // Maps 0 to -1 and the full width to 1; in a scene 800 wide, x = 400 would give 0. The height
    // is treated alike and not flipped, so mouse y and ray y grow in the same direction.
    EXPECT_FLOAT_NEAR(view.rays.back()[0], 2.0f * 400.0f / size.x - 1.0f);
    EXPECT_FLOAT_NEAR(view.rays.back()[1], 2.0f * 300.0f / size.y - 1.0f);
    ClipboardSetText(u"");
    // Taken while the tool holds the model, so the count includes its reference. That is why the
    // count is held - 1 once the model is let go.
    const int32_t held = m_propModel->GetEngineModel()->GetRefCount();
    props.Advance();
    EXPECT_EQ(m_propModel->GetEngineModel()->GetRefCount(), held) << "the same model is held once";
    EXPECT_EQ(clipboard(), u"") << "and described once";
    EXPECT_EQ(0, props.OnKeyUp(DEBUG_KEY_PROP + 1));
    EXPECT_EQ(props.GetShownModel(), m_propModel->GetEngineModel()) << "another key's release";
    // Released: the model and its id are let go, and frames pick nothing.
    EXPECT_EQ(1, props.OnKeyUp(DEBUG_KEY_PROP));
    EXPECT_EQ(props.GetShownPropId(), 0u);
    // The prop could still be hit here, so an empty result shows that Advance does not pick while
    // the key is up.
    props.Advance();
    EXPECT_EQ(props.GetShownModel(), nullptr);
    EXPECT_EQ(1, props.OnKeyDown(DEBUG_KEY_PROP));
    // Moved off every model: the shown one is let go.
    HitAt(m_propModel->GetEngineModel(), -1.0f);
    props.Advance();
    EXPECT_EQ(props.GetShownModel(), nullptr);
    EXPECT_EQ(m_propModel->GetEngineModel()->GetRefCount(), held - 1);
    // The key is still down, so the next Advance finds the new model without another press.
    HitAt(m_zoneModel->GetEngineModel(), 100.0f);
    props.Advance();
    EXPECT_EQ(props.GetShownModel(), m_zoneModel->GetEngineModel());
    EXPECT_EQ(1, props.OnKeyUp(DEBUG_KEY_PROP));
    EXPECT_EQ(props.GetShownModel(), nullptr);
    EXPECT_EQ(props.GetShownPropId(), 0u);
    // A scene of no size casts no ray.
    const FrameId empty = FrameCreate(m_scene, 0, 9, FrTest::CProcs::Proc(0), nullptr);
    ASSERT_FLOAT_NEAR(FrameGetSize(empty).x, 0.0f);
    CDebugProp unsized;
    unsized.Init(empty);
    const size_t rays = view.rays.size();
    EXPECT_EQ(1, unsized.OnKeyDown(DEBUG_KEY_PROP));
    EXPECT_EQ(unsized.GetShownModel(), nullptr);
    EXPECT_EQ(view.rays.size(), rays);
}
