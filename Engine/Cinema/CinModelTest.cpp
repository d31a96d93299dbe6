#include "Engine/Cinema/CinModel.h"

#include "Engine/Cinema/CinContentTestSupport.h"
#include "Engine/Cinema/CinModelDraw.h"
#include "Engine/Cinema/CinNotify.h"
#include "Engine/Cinema/CinScriptFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Cinema;

uint64_t s_now = 9000000000ull;
uint64_t Now() {
    return s_now;
}

std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

std::string Hex(uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(v));
    return text;
}

// Handles are 1-based indices into the paths of the models made.
struct FakeModels : ICinModels {
    std::vector<std::string> calls;
    std::vector<std::string> paths;
    std::vector<CinModelPlay> plays;
    bool loaded = false;
    int held = 0;
    float rows[12] = {};
    float tint[4] = {};
    uint64_t flags = 0;
    bool visible = false;
    std::vector<float> speeds;
    // Bone positions by token.
    std::vector<std::pair<uint64_t, std::vector<float>>> bones;

    std::string Name(void* m) const { return paths[reinterpret_cast<uintptr_t>(m) - 1]; }
    void* Create(const std::u16string& path) override {
        ++held;
        paths.push_back(Narrow(path));
        calls.push_back("create " + paths.back());
        return reinterpret_cast<void*>(static_cast<uintptr_t>(paths.size()));
    }
    void SetSecondFile(void* m, const std::u16string& path) override {
        calls.push_back("second " + Name(m) + " " + Narrow(path));
    }
    bool IsLoaded(void*) override { return loaded; }
    void Release(void* m) override {
        --held;
        calls.push_back("release " + Name(m));
    }
    void Play(void*, const CinModelPlay& p) override {
        plays.push_back(p);
        calls.push_back("play " + Hex(p.token));
    }
    void SetSpeed(void*, float speed) override { speeds.push_back(speed); }
    void Advance(void*, float amount) override { calls.push_back("advance " + std::to_string(int(amount))); }
    void SetTransform(void*, const float r[12]) override { std::copy(r, r + 12, rows); }
    void SetVisible(void*, bool on) override { visible = on; }
    void SetFade(void*, float) override {}
    void SetTint(void*, const float rgba[4], uint64_t renderFlags) override {
        std::copy(rgba, rgba + 4, tint);
        flags = renderFlags;
    }
    bool AttachmentPosition(void*, uint64_t, float*) override { return false; }
    bool BonePosition(void*, uint64_t token, float out[3]) override {
        for (const auto& [t, at] : bones)
            if (t == token) {
                std::copy(at.begin(), at.end(), out);
                return true;
            }
        return false;
    }
    struct Light {
        void* light;
        std::vector<float> direction, colour;
        float intensity;
    };
    std::vector<Light> lights;
    int lightsHeld = 0;
    void* CreateLight() override { return reinterpret_cast<void*>(static_cast<uintptr_t>(++lightsHeld + 100)); }
    void ClearLight(void* light) override {
        std::erase_if(lights, [light](const Light& l) { return l.light == light; });
    }
    void AddDirectionalLight(void* light, const float d[3], const float c[3], float intensity) override {
        lights.push_back({light, {d, d + 3}, {c, c + 3}, intensity});
    }
    void ReleaseLight(void*) override { --lightsHeld; }
    float lightParameter = -1.0f;
    void SetLightParameter(void*, float value) override { lightParameter = value; }
    // Scenes are named by the draw double.
    std::string (*sceneName)(void*) = nullptr;
    // Where the models were put, in order.
    std::vector<std::string> placed;
    void SetScene(void* m, void* scene) override { placed.push_back(Name(m) + " " + sceneName(scene)); }
    // Each model's one graphics model, a stand-in numbered after it.
    static CIGrModel* Submodel(uint32_t model) { return reinterpret_cast<CIGrModel*>(uintptr_t{0x1000} + model); }
    void Submodels(void* m, std::vector<CIGrModel*>* out) override {
        *out = {Submodel(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m)))};
    }
    // Lip sync.
    std::vector<uint8_t> bank;
    bool banksLoaded = false;
    void AddLipSyncData(void* m, const void* data, uint32_t bytes) override {
        bank.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
        calls.push_back("bank " + Name(m) + " " + std::to_string(bytes));
    }
    bool LipSyncLoaded(void*) override { return banksLoaded; }
    void StartBoneTurn(void* m, uint64_t bone, const float axis[3], float angle, float weight) override {
        char text[256];
        std::snprintf(text, sizeof text, "turn %s %llx (%g %g %g) %.8f %g", Name(m).c_str(),
                      static_cast<unsigned long long>(bone), axis[0], axis[1], axis[2], angle, weight);
        calls.push_back(text);
    }
    void SetBoneTurnWeight(void*, uint64_t bone, float weight) override {
        calls.push_back("weight " + Hex(bone) + " " + std::to_string(weight));
    }
    std::vector<uint64_t> permutation;
    void PermutationTokens(void*, std::vector<uint64_t>* out) override { *out = permutation; }
};

// Records the draw's calls; scenes and cameras are numbered stand-ins.
struct RecordingDraw : ICinModelDraw {
    std::vector<std::string> calls;
    std::map<uint32_t, std::vector<float>> constants;
    std::map<std::pair<CIGrModel*, uint32_t>, std::vector<float>> modelConstants;
    uint32_t enabled = 0;
    uint32_t shadowWidth = 2048;
    int scenes = 0, cameras = 0, made = 0;
    float axes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    bool projects = false;
    float projected[2] = {};

    static std::string Name(void* scene) {
        const uintptr_t n = reinterpret_cast<uintptr_t>(scene);
        return n == WORLD ? "world" : "s" + std::to_string(n - 0x500);
    }
    static constexpr uintptr_t WORLD = 0x999;
    void Note(const std::string& call) { calls.push_back(call); }
    void* CreateScene() override { return ++scenes, reinterpret_cast<void*>(uintptr_t{0x500} + ++made); }
    void* CreateCamera(void* scene) override { return ++cameras, scene; }
    void ReleaseScene(void*) override { --scenes; }
    void ReleaseCamera(void*) override { --cameras; }
    void ViewAxes(float x[4], float y[4], float z[4]) override {
        std::copy(axes[0], axes[0] + 4, x);
        std::copy(axes[1], axes[1] + 4, y);
        std::copy(axes[2], axes[2] + 4, z);
    }
    bool Project(const float*, float, float, float out[2]) override {
        std::copy(projected, projected + 2, out);
        return projects;
    }
    void SetShaderConstant(uint32_t id, const float v[4]) override { constants[id] = {v, v + 4}; }
    void SetModelConstant(CIGrModel* m, uint32_t id, const float v[4]) override { modelConstants[{m, id}] = {v, v + 4}; }
    bool TestFlag(uint32_t flags) override { return (enabled & flags) != 0; }
    void EnableFlags(uint32_t flags) override {
        enabled |= flags;
        Note("enable " + Hex(flags));
    }
    void DisableFlags(uint32_t flags) override {
        enabled &= ~flags;
        Note("disable " + Hex(flags));
    }
    void SetShadowSize(uint32_t size) override { Note("shadow size " + std::to_string(size)); }
    void BacklightShadows(const float d[3], uint32_t count, CIGrModel* const*, const float r[4], bool clear) override {
        char text[256];
        std::snprintf(text, sizeof text, "backlight (%g %g %g) %u (%g %g %g %g) %d", d[0], d[1], d[2], count, r[0], r[1],
                      r[2], r[3], clear);
        Note(text);
    }
    void RenderShadows(const float d[3], uint32_t count, float scale, CIGrModel* const*) override {
        char text[256];
        std::snprintf(text, sizeof text, "shadows (%.3f %.3f %.3f) %u %g", d[0], d[1], d[2], count, scale);
        Note(text);
    }
    void SetCurrentFrustum(void* camera) override { Note("frustum " + Name(camera)); }
    void PerfBegin(const char* zone) override { Note(std::string("zone ") + zone); }
    void PerfEnd() override { Note("end"); }
    void Copy(uint32_t from, uint32_t to) override { Note("copy " + std::to_string(from) + " " + std::to_string(to)); }
    void BlendScaled(uint32_t from, uint32_t to, float opacity, float scale) override {
        char text[128];
        std::snprintf(text, sizeof text, "blend %u %u %g %g", from, to, opacity, scale);
        Note(text);
    }
    void SetTargets(uint32_t c, uint32_t d) override { Note("targets " + std::to_string(c) + " " + std::to_string(d)); }
    void SetTargetAndClear(uint32_t surface, uint32_t flags) override {
        Note("target and clear " + std::to_string(surface) + " " + std::to_string(flags));
    }
    void RenderScene(void* camera, uint32_t surface, uint32_t passes) override {
        Note("render scene " + Name(camera) + " " + std::to_string(surface) + " " + std::to_string(passes));
    }
    void Clear(uint32_t flags, uint32_t colour) override {
        Note("clear " + std::to_string(flags) + " " + std::to_string(colour));
    }
    void RenderCamera(void* camera, uint32_t flags) override { Note("render camera " + Name(camera) + " " + Hex(flags)); }
    void Resolve(uint32_t c, uint32_t d) override { Note("resolve " + std::to_string(c) + " " + std::to_string(d)); }
    void RenderLightBuffer(void* camera, uint32_t depth, uint32_t target, uint32_t shadow, uint32_t normals) override {
        Note("light buffer " + Name(camera) + " " + std::to_string(depth) + " " + std::to_string(target) + " " +
             std::to_string(shadow) + " " + std::to_string(normals));
    }
    uint32_t SurfaceWidth(uint32_t surface) override { return surface == 19 ? shadowWidth : 64; }
    void BindSurface(uint32_t surface, uint32_t stage) override {
        Note("bind " + std::to_string(surface) + " " + std::to_string(stage));
    }
    void RenderCameraToSurface(uint32_t surface, void* camera, uint32_t flags) override {
        Note("to surface " + std::to_string(surface) + " " + Name(camera) + " " + Hex(flags));
    }
};

struct ActorNotify : INotify {
    std::vector<std::string> asked;
    void CinemaGetActorModel(uint64_t actor, uint32_t variant, uint64_t tokenA, uint64_t tokenB,
                             NModel::CModel**, float* scale, uint64_t* actorKey) override {
        asked.push_back(Hex(actor) + " " + std::to_string(variant) + " " + Hex(tokenA) + " " + Hex(tokenB));
        *scale = 2.0f;
        *actorKey = 0xAC7;
    }
};

CinTest::Property S(uint8_t type, uint64_t value) {
    return {type, value, u""};
}

CinTest::Track Constant(uint8_t property, float value) {
    CinTest::Track t;
    t.type = property;
    t.curve = {{0, value, 0, 0}};
    return t;
}

TriggerKeyData Key(float time, uint64_t token) {
    TriggerKeyData k{};
    k.time = time;
    k.token1 = token;
    return k;
}

CinTest::Track Triggers(std::vector<TriggerKeyData> keys) {
    CinTest::Track t;
    t.type = 3;
    t.triggers = std::move(keys);
    return t;
}

class CinModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        CinSetTimeSourceForTest(Now);
        CinModelsSet(&models);
        CinModelDrawSet(&draw);
        models.sceneName = &RecordingDraw::Name;
        host.calls = &draw.calls;
    }
    void TearDown() override {
        playing.Drop();
        CinModelDrawSet(nullptr);
        CinModelsSet(nullptr);
        CinSetTimeSourceForTest(nullptr);
        EXPECT_EQ(models.held, 0);
        EXPECT_EQ(models.lightsHeld, 0);
        EXPECT_EQ(draw.scenes, 0);
        EXPECT_EQ(draw.cameras, 0);
    }
    static CinTest::Group Model(uint64_t id, std::vector<CinTest::Property> extra = {}) {
        CinTest::Group g;
        g.name = id;
        g.kind = CIN_KIND_MODEL;
        g.props = {{37, 0, u"hero.mdl"}};
        g.props.insert(g.props.end(), extra.begin(), extra.end());
        return g;
    }
    void Play(std::vector<CinTest::Group> groups, INotify* notify = nullptr) {
        scene.sequences[0].name = 1;
        scene.sequences[0].length = 10;
        scene.sequences[0].groups = std::move(groups);
        models.loaded = true;
        playing.Load(scene, &host, notify, &s_now);
    }
    CModelContent* At(uint32_t i) const { return static_cast<CModelContent*>(playing.Content(i)); }
    // Draws until the anchor is settled.
    void Settle() {
        for (int i = 0; i < 5; ++i)
            playing.scene->RenderPass(1);
    }

    CinTest::Scene scene;
    FakeModels models;
    RecordingDraw draw;
    CinTest::ScreenHost host;
    CinTest::PlayingScene playing;
};

TEST_F(CinModelTest, TheSceneWaitsForTheModelWhichIsReleasedWithIt) {
    scene.sequences[0].name = 1;
    scene.sequences[0].length = 10;
    scene.sequences[0].groups = {Model(1, {{36, 0, u"skin.mdl"}}), Model(2)};
    scene.sequences[0].groups[1].props.clear();
    CinTest::PlayingScene waiting;
    waiting.bytes = CinTest::Write(scene);
    waiting.scene = new CScene(&host);
    waiting.scene->AddRef();
    ASSERT_TRUE(waiting.scene->LoadFromMemory(waiting.bytes.data(), static_cast<uint32_t>(waiting.bytes.size()),
                                              nullptr));
    for (int i = 0; i < 3; ++i)
        waiting.scene->UpdateState();
    EXPECT_EQ(waiting.scene->GetState(), SCENE_WAIT_CONTENT);
    models.loaded = true;
    waiting.scene->UpdateState();
    EXPECT_EQ(waiting.scene->GetState(), SCENE_READY);
    // The second content names no file: it has no model and shows nothing.
    const auto* none = static_cast<CModelContent*>(waiting.scene->Current()->GetContent(1));
    EXPECT_FALSE(none->HasModel());
    EXPECT_TRUE(static_cast<CModelContent*>(waiting.scene->Current()->GetContent(0))->IsStarted());
    waiting.Drop();
    EXPECT_EQ(models.calls, (std::vector<std::string>{"create hero.mdl", "second hero.mdl skin.mdl",
                                                      "release hero.mdl"}));
}

TEST_F(CinModelTest, TriggersPlayTheirAnimationWithItsBlendsOffsetSpeedAndLoop) {
    struct Case {
        const char* what;
        TriggerKeyData key;
        CinModelPlay expected;
    };
    auto key = [](uint64_t token, uint8_t f1, uint8_t f3, uint8_t f4, float v1, float v2, float v3, float v4) {
        TriggerKeyData k = Key(0.05f, token);
        k.flags1 = f1;
        k.flags3 = f3;
        k.flags4 = f4;
        k.value1 = v1;
        k.value2 = v2;
        k.value3 = v3;
        k.value4 = v4;
        return k;
    };
    const Case cases[] = {
        {"no token: default, blend-in 0.25, default blend-out", key(0, 0, 0, 0, 9, 1, 0, 0),
         {CIN_DEFAULT_ANIMATION, 0.25f, -1.0f, 0, 1, false, 0}},
        {"own blend-in and blend-out", key(0x77, 1, 0, 0, 0.5f, 1.5f, 0.75f, 2), {0x77, 0.5f, 0.75f, 2, 1.5f, false, 0}},
        {"no blend-out, looping", key(0x78, 0, 1, 1, 0, 1, 0.75f, 0), {0x78, 0.25f, 0.0f, 0, 1, true, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        models.plays.clear();
        CinTest::Group g = Model(1);
        g.tracks = {Triggers({c.key})};
        Play({g});
        ASSERT_EQ(models.plays.size(), 1u);
        const CinModelPlay& p = models.plays[0];
        EXPECT_EQ(p.token, c.expected.token);
        EXPECT_FLOAT_EQ(p.blendIn, c.expected.blendIn);
        EXPECT_FLOAT_EQ(p.blendOut, c.expected.blendOut);
        EXPECT_FLOAT_EQ(p.offset, c.expected.offset);
        EXPECT_FLOAT_EQ(p.speed, c.expected.speed);
        EXPECT_EQ(p.loop, c.expected.loop);
        playing.Drop();
    }
}

TEST_F(CinModelTest, SeekingIntoAnAnimationStartsItAsFarInAsTheSpeedCarriedIt) {
    CinTest::Group g = Model(1);
    TriggerKeyData k = Key(1.0f, 0x77);
    k.value4 = 0.5f;
    k.flags1 = 1;
    k.value1 = 0.3f;
    g.tracks = {Triggers({k}), Constant(2, 2.0f)};
    Play({g});
    // The trigger lies ahead: nothing plays at the start.
    EXPECT_TRUE(models.plays.empty());
    At(0)->Seek(4.0f);
    ASSERT_EQ(models.plays.size(), 1u);
    EXPECT_EQ(models.plays[0].token, 0x77u);
    EXPECT_FLOAT_EQ(models.plays[0].offset, 0.5f + 2.0f * 3.0f);
    EXPECT_EQ(models.plays[0].blendIn, 0.0f);
    // Before the trigger there is nothing to play.
    At(0)->Seek(0.5f);
    EXPECT_EQ(models.plays.size(), 1u);
}

TEST_F(CinModelTest, TheStartAnimationIsCaughtUpAtTheStartAndTheModelAdvanced) {
    Play({Model(1, {S(39, 0x5A)}), Model(2)});
    ASSERT_EQ(models.plays.size(), 1u);
    EXPECT_EQ(models.plays[0].token, 0x5Au);
    EXPECT_EQ(models.plays[0].blendIn, 0.0f);
    EXPECT_EQ(models.calls[2], "play 5a");
    EXPECT_EQ(models.calls[3], "advance 100");
}

TEST_F(CinModelTest, ScreenSpaceSwapsTheAnimatedPositionAndTheOverride) {
    CinTest::Group world = Model(1);
    CinTest::Group screen = Model(2, {S(43, 1)});
    for (CinTest::Group* g : {&world, &screen})
        g->tracks = {Constant(24, 1), Constant(25, 2), Constant(26, 3)};
    Play({world, screen});
    float at[3];
    At(0)->Position(at);
    EXPECT_EQ(std::vector<float>(at, at + 3), (std::vector<float>{1, 2, 3}));
    At(1)->Position(at);
    EXPECT_EQ(std::vector<float>(at, at + 3), (std::vector<float>{1, 3, -10002}));
}

TEST(CinModelTransform, TurnsScalesAndMovesTheAnchorToThePosition) {
    const float half = 3.14159265f / 2;
    struct Case {
        const char* what;
        float position[3], scale, yaw, pitch, roll, anchor[3];
        float point[3], expected[3];
    };
    const Case cases[] = {
        {"moved and scaled", {1, 2, 3}, 2, 0, 0, 0, {0, 0, 0}, {1, 1, 1}, {3, 4, 5}},
        {"yaw turns clockwise seen from above", {0, 0, 0}, 1, half, 0, 0, {0, 0, 0}, {1, 0, 0}, {0, -1, 0}},
        {"pitch raises the nose", {0, 0, 0}, 1, 0, half, 0, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"roll about y", {0, 0, 0}, 1, 0, 0, half, {0, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {"pitch about the turned x", {0, 0, 0}, 1, half, half, 0, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {"the anchor lands on the position", {5, 0, 0}, 2, half, 0, 0, {0, 1, 0}, {0, 1, 0}, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float r[12];
        CinModelTransform(c.position, c.scale, c.yaw, c.pitch, c.roll, c.anchor, r);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r[4 * i] * c.point[0] + r[4 * i + 1] * c.point[1] + r[4 * i + 2] * c.point[2] + r[4 * i + 3],
                        c.expected[i], 1e-5);
    }
}

TEST_F(CinModelTest, TheFirstDrawsOnlyAnchorThenTheModelShowsTintedByItsRenderMode) {
    // Anchored at bone 0x40 less the root bone; render mode 2.
    models.bones = {{0x40, {3, 4, 5}}, {CIN_ANCHOR_ROOT_BONE, {1, 1, 1}}};
    CinTest::Group shown = Model(1, {S(41, 0x40), S(35, 2)});
    shown.tracks = {Constant(9, 255), Constant(8, 51), Constant(7, 0), Constant(22, 50), Constant(30, 3)};
    CinTest::Group hidden = Model(2);
    CinTest::Track off;
    off.type = 0;
    off.flags = {{0, 0}};
    hidden.tracks = {off};
    Play({shown, hidden});
    models.calls.clear();
    Settle();
    EXPECT_FALSE(models.visible);
    EXPECT_EQ(models.calls, std::vector<std::string>(10, "advance 100"));
    EXPECT_EQ(std::vector<float>(At(0)->AnchorOffset(), At(0)->AnchorOffset() + 3), (std::vector<float>{2, 3, 4}));
    // The hidden model is drawn first (contents draw last to first), so the
    // first shows the outcome.
    playing.scene->RenderPass(1);
    EXPECT_TRUE(models.visible);
    EXPECT_EQ(models.flags, 0x471582u);
    EXPECT_EQ(std::vector<float>(models.tint, models.tint + 4), (std::vector<float>{1, 0.2f, 0, 0.5f}));
    // Scale 3 now counts, and the anchor point sits at the origin.
    EXPECT_FLOAT_EQ(models.rows[0], 3);
    EXPECT_FLOAT_EQ(models.rows[3], -6);
    EXPECT_FLOAT_EQ(models.rows[7], -9);
    At(1)->Render(1);
    EXPECT_FALSE(models.visible);
}

TEST_F(CinModelTest, TheNamedDirectionalLightsLightTheModelAndTheFirstIsTheKeyLight) {
    // Elevation 30 degrees, azimuth 90: d = (0, cos 30, sin 30).
    CinTest::Group sun;
    sun.name = 20;
    sun.kind = 6;
    sun.tracks = {Constant(27, -30), Constant(29, 0), Constant(7, 0), Constant(8, 51), Constant(9, 255),
                  Constant(15, 25)};
    CinTest::Group ambient;
    ambient.name = 21;
    ambient.kind = 0;
    // The first lights by the sun, an unknown id and an ambient light; the
    // second by the sun in its second slot; the third by none.
    Play({Model(1, {S(7, 20), S(9, 99), S(10, 21)}), Model(2, {S(8, 20)}), Model(3), sun, ambient});
    Settle();
    for (uint32_t i = 0; i < 3; ++i)
        At(i)->Render(1);
    EXPECT_TRUE(At(0)->HasLights());
    EXPECT_TRUE(At(1)->HasLights());
    EXPECT_FALSE(At(2)->HasLights());
    const float c = std::cos(30 * 3.14159265f / 180), s = 0.5f;
    const float* key = At(0)->KeyLightDir();
    EXPECT_NEAR(key[0], 0, 1e-6);
    EXPECT_NEAR(key[1], c, 1e-6);
    EXPECT_NEAR(key[2], s, 1e-6);
    EXPECT_EQ(std::vector<float>(At(1)->KeyLightDir(), At(1)->KeyLightDir() + 3), (std::vector<float>{0, 0, 0}));
    // Each lit model holds the sun once, pointing away from it.
    ASSERT_EQ(models.lights.size(), 2u);
    for (const FakeModels::Light& l : models.lights) {
        EXPECT_NEAR(l.direction[1], -c, 1e-6);
        EXPECT_NEAR(l.direction[2], -s, 1e-6);
        EXPECT_EQ(l.colour, (std::vector<float>{1, 0.2f, 0}));
        EXPECT_FLOAT_EQ(l.intensity, 0.5f);
    }
    EXPECT_NE(models.lights[0].light, models.lights[1].light);
}

TEST_F(CinModelTest, ScriptsSetTheOverridesAndRecreateTheModelFromThem) {
    Script::IContext* script = ScriptContextCreate();
    CinRegisterScriptFunctions(script);
    host.script = script;
    ActorNotify notify;
    // Arguments go on the stack last first.
    scene.files = {{0x0F, u"other.mdl"}};
    scene.scripts = {{0x51, CinTest::Code()
                                .Float(3).Float(2).Float(1).Token(2).Call(8)
                                .Float(3).Float(1).Token(2).Call(10)
                                .Float(90).Token(2).Call(9)
                                .Float(180).Token(2).Call(25)
                                .Token(0xB).Token(0xA).Float(7).Token(2).Call(23)
                                .Token(0x0F).Token(2).Call(4)
                                .Token(0x0F).Token(2).Call(5)
                                .Token(2).Call(15)
                                .End()}};
    Play({Model(2, {S(43, 1), S(50, 0xAC), S(54, 2), S(55, 2), S(53, 2), S(56, 2)})}, &notify);
    EXPECT_EQ(playing.scene->RunScript(0x51, 0), 1u);
    CModelContent* m = At(0);
    float at[3];
    m->Position(at);
    EXPECT_EQ(std::vector<float>(at, at + 3), (std::vector<float>{1, 3, -2}));
    EXPECT_NEAR(m->Yaw(), 3.14159265f / 2, 1e-6);
    EXPECT_NEAR(m->Pitch(), 3.14159265f, 1e-6);
    // The actor asked again with the script's variant and tokens; its
    // scale is the base one while anchoring, then times the override 2.
    EXPECT_EQ(notify.asked, (std::vector<std::string>{"ac 0 0 0", "ac 7 a b"}));
    EXPECT_EQ(m->ActorKey(), 0xAC7u);
    EXPECT_FLOAT_EQ(m->Scale(), 2.0f);
    models.loaded = true;
    EXPECT_TRUE(m->IsReady());
    Settle();
    EXPECT_FLOAT_EQ(m->Scale(), 4.0f);
    EXPECT_EQ(std::vector<std::string>(models.calls.begin(), models.calls.begin() + 5),
              (std::vector<std::string>{"create hero.mdl", "release hero.mdl", "create other.mdl",
                                        "second other.mdl other.mdl", "advance 100"}));
    playing.Drop();
    script->Release();
}

}  // namespace
