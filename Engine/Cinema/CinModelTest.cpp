/*
 * Plays small scenes, built in memory, against doubles and compares what the model content asked
 * of them. FakeModels stands in for the model runtime, RecordingDraw for the draw layer and s_now
 * for the clock; the fixture installs them before a scene is made. Play loads a scene, Settle runs
 * the anchoring draws, Step moves time on, and Drawn returns one content's draw calls as text in
 * their order. TearDown drops the scene first and then checks that models, lights, scenes and
 * cameras were given back. Tests outside the fixture cover the transform, the lip-sync reader and
 * the built-in runtime.
 */
#include "Engine/Cinema/CinModel.h"

#include "Engine/Cinema/CinContentTestSupport.h"
#include "Engine/Cinema/CinModelDraw.h"
#include "Engine/Cinema/CinNotify.h"
#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinModelStatics.h"
#include "Engine/Model/ModelPackTestSupport.h"
#include "Engine/Model/ModelTestGraphics.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Cinema;

// Ticks of the fake clock. Step adds 1,000,000 for a tenth of a second, so a second is 10,000,000
// ticks. The value carries on from test to test and is not set back.
uint64_t s_now = 9000000000ull;
uint64_t Now() {
    return s_now;
}

// Cuts each UTF-16 unit to one char, which keeps the text intact just for ASCII, as the file names
// in these tests are.
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

// Lower-case digits without prefix or leading zeros, so flag 0x800 is noted as "800" and zero as
// "0". The expected strings rely on this form.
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
    // One answer for every model. While it is false the scene stays in its waiting state; Play
    // sets it so that a scene can start at once.
    bool loaded = false;
    // Models created less models released. TearDown expects 0, so a leaked model or a double
    // release shows up there.
    int held = 0;
    // The transform, tint, flags and visibility hold the last call made for whichever model it
    // was, so with several models the one drawn last decides what a test sees.
    float rows[12] = {};
    float tint[4] = {};
    uint64_t flags = 0;
    bool visible = false;
    std::vector<float> speeds;
    // Bone positions by token.
    std::vector<std::pair<uint64_t, std::vector<float>>> bones;

    // Handle 1 is paths[0]. Counting from 1 keeps handles non-null, and paths only grows, so a
    // number is not used again when a test plays several scenes.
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
    // A token that is not listed answers false, as for a bone the model lacks. Tests list just the
    // bones they anchor to.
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
    // The first light is 101 and the second 102, so the numbers cannot be mistaken for null or for
    // the first model handles.
    void* CreateLight() override { return reinterpret_cast<void*>(static_cast<uintptr_t>(++lightsHeld + 100)); }
    // Takes out what was added under this handle, so the list shows what the lights hold now
    // rather than a history. A content that clears before it adds still has one entry after many
    // draws.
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
    // Needs sceneName, which SetUp points at the draw double's Name. An entry reads "m1.mdl s1":
    // the model, then the scene it was put in.
    void SetScene(void* m, void* scene) override { placed.push_back(Name(m) + " " + sceneName(scene)); }
    // Each model's one graphics model, a stand-in numbered after it.
    static CIGrModel* Submodel(uint32_t model) { return reinterpret_cast<CIGrModel*>(uintptr_t{0x1000} + model); }
    // Replaces the list with one made-up pointer, 0x1001 for model 1. It serves as a key in
    // RecordingDraw's modelConstants and is never dereferenced.
    void Submodels(void* m, std::vector<CIGrModel*>* out) override {
        *out = {Submodel(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m)))};
    }
    // Lip sync.
    std::vector<uint8_t> bank;
    bool banksLoaded = false;
    void AddLipSyncData(void* m, const void* data, uint32_t bytes) override {
        // Copies the bytes, so a test can compare them whatever becomes of the voice's own buffer.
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
    // The last value set for an id, and below for a model and id together. Both maps keep their
    // entries until a test clears them.
    std::map<uint32_t, std::vector<float>> constants;
    std::map<std::pair<CIGrModel*, uint32_t>, std::vector<float>> modelConstants;
    uint32_t enabled = 0;
    uint32_t shadowWidth = 2048;
    // The first two count what is alive and must end at 0. The third just numbers new scenes, and
    // Play sets it back to 0 so that names start at s1 in each case.
    int scenes = 0, cameras = 0, made = 0;
    float axes[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    bool projects = false;
    float projected[2] = {};

    // Undoes the numbering of CreateScene: 0x501 is "s1", 0x502 is "s2". The world view's scene
    // has a fixed number of its own.
    static std::string Name(void* scene) {
        const uintptr_t n = reinterpret_cast<uintptr_t>(scene);
        return n == WORLD ? "world" : "s" + std::to_string(n - 0x500);
    }
    static constexpr uintptr_t WORLD = 0x999;
    void Note(const std::string& call) { calls.push_back(call); }
    void* CreateScene() override { return ++scenes, reinterpret_cast<void*>(uintptr_t{0x500} + ++made); }
    // The camera is the scene's own number again, so a call noted with a camera shows which scene
    // it draws: "frustum s1" is the camera on the first scene.
    void* CreateCamera(void* scene) override { return ++cameras, scene; }
    void ReleaseScene(void*) override { --scenes; }
    void ReleaseCamera(void*) override { --cameras; }
    void ViewAxes(float x[4], float y[4], float z[4]) override {
        std::copy(axes[0], axes[0] + 4, x);
        std::copy(axes[1], axes[1] + 4, y);
        std::copy(axes[2], axes[2] + 4, z);
    }
    // Ignores the point and writes the prepared position even when it answers false, so a test has
    // to set both projects and projected to place a model on the screen.
    bool Project(const float*, float, float, float out[2]) override {
        std::copy(projected, projected + 2, out);
        return projects;
    }
    void SetShaderConstant(uint32_t id, const float v[4]) override { constants[id] = {v, v + 4}; }
    void SetModelConstant(CIGrModel* m, uint32_t id, const float v[4]) override { modelConstants[{m, id}] = {v, v + 4}; }
    // One matching bit is enough: with 0x100 on, asking for 0x110 answers true. Telling which of
    // two flags was on takes a question for each.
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
    // Surface 19 is the shadow map, whose width a test can vary to act as if the map was made or
    // not. Other surfaces have a fixed width.
    uint32_t SurfaceWidth(uint32_t surface) override { return surface == 19 ? shadowWidth : 64; }
    void BindSurface(uint32_t surface, uint32_t stage) override {
        Note("bind " + std::to_string(surface) + " " + std::to_string(stage));
    }
    void RenderCameraToSurface(uint32_t surface, void* camera, uint32_t flags) override {
        Note("to surface " + std::to_string(surface) + " " + Name(camera) + " " + Hex(flags));
    }
};

// Leaves the model pointer alone and gives just a scale and a key, so the content still creates
// its model from a file. The questions are kept to check which variant and tokens were passed on.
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

// A curve with one key at time 0, whose value holds for the whole sequence.
CinTest::Track Constant(uint8_t property, float value) {
    CinTest::Track t;
    t.type = property;
    t.curve = {{0, value, 0, 0}};
    return t;
}

// Value-initialised, so fields a test does not name are zero: no flags, no blend times and no
// offset.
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
        // The host writes its camera calls into the draw's list, so both kinds appear in one
        // sequence and their order can be checked.
        host.calls = &draw.calls;
    }
    // The scene goes before the doubles are taken out, because its contents give back models,
    // lights, scenes and cameras through them. The counts mean something only after that.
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
    // The file name comes from the id, so id 1 loads "m1.mdl"; ids have to be single digits. The
    // file is property 37 and stands first, and a test that clears props makes a content without a
    // model.
    static CinTest::Group Model(uint64_t id, std::vector<CinTest::Property> extra = {}) {
        CinTest::Group g;
        g.name = id;
        g.kind = CIN_KIND_MODEL;
        g.props = {{37, 0, u"m" + std::u16string(1, static_cast<char16_t>(u'0' + id)) + u".mdl"}};
        g.props.insert(g.props.end(), extra.begin(), extra.end());
        return g;
    }
    // Marks models as loaded before loading, so the scene does not stop to wait. A test that
    // checks the waiting builds its scene by hand instead.
    void Play(std::vector<CinTest::Group> groups, INotify* notify = nullptr) {
        scene.sequences[0].name = 1;
        scene.sequences[0].length = 10;
        scene.sequences[0].groups = std::move(groups);
        models.loaded = true;
        draw.made = 0;
        playing.Load(scene, &host, notify, &s_now);
    }
    CModelContent* At(uint32_t i) const { return static_cast<CModelContent*>(playing.Content(i)); }
    // The draw's calls of one content's draw.
    std::vector<std::string> Drawn(uint32_t index, uint32_t pass) {
        // Drops what loading and settling noted, so the result holds this one draw and its
        // positions can be compared exactly.
        draw.calls.clear();
        At(index)->Render(pass);
        return draw.calls;
    }
    // Advances the scene by a tenth of a second.
    void Step() {
        s_now += 1000000;
        playing.scene->UpdateState();
    }
    // Draws until the anchor is settled.
    void Settle() {
        // Five draws are spent on anchoring, during which the model stays invisible; the sixth is
        // the first to show it. Fewer here would leave later checks looking at an anchoring draw.
        for (int i = 0; i < 5; ++i)
            playing.scene->RenderPass(1);
    }

    CinTest::Scene scene;
    FakeModels models;
    RecordingDraw draw;
    CinTest::ScreenHost host;
    CinTest::PlayingScene playing;
};

// Follows one scene from loading to release. It does not use Play, which would mark the model as
// loaded and skip the wait this test is about.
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
    // Several updates show that the scene really holds in the waiting state and does not just need
    // another update to get through. Once the model is loaded, a single update is enough.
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
    // Dropped inside the test rather than by TearDown, so that the release can be seen in the call
    // list below.
    waiting.Drop();
    EXPECT_EQ(models.calls, (std::vector<std::string>{"create m1.mdl", "second m1.mdl skin.mdl",
                                                      "release m1.mdl"}));
}

TEST_F(CinModelTest, TriggersPlayTheirAnimationWithItsBlendsOffsetSpeedAndLoop) {
    struct Case {
        const char* what;
        TriggerKeyData key;
        CinModelPlay expected;
    };
    // flags1 makes value1 count as blend-in, otherwise it is 0.25 and the 9 of the first case is
    // ignored. value2 is the speed, value3 the blend-out and value4 the offset. A blend-out of
    // zero becomes -1, the default. With flags3 and flags4 both set, the third case loops and has
    // blend-out 0 in spite of its 0.75.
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
        EXPECT_FLOAT_NEAR(p.blendIn, c.expected.blendIn);
        EXPECT_FLOAT_NEAR(p.blendOut, c.expected.blendOut);
        EXPECT_FLOAT_NEAR(p.offset, c.expected.offset);
        EXPECT_FLOAT_NEAR(p.speed, c.expected.speed);
        EXPECT_EQ(p.loop, c.expected.loop);
        // Each case loads a scene of its own, so the old one has to be gone before the next Play.
        playing.Drop();
    }
}

// The key lies at 1 with offset 0.5 and the speed track stands at 2. Seeking to 4 leaves 3 seconds
// to catch up, so the animation starts at 0.5 + 2 * 3 = 6.5. The key's own blend-in of 0.3 is
// replaced by 0, as the animation is already under way.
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
    EXPECT_FLOAT_NEAR(models.plays[0].offset, 0.5f + 2.0f * 3.0f);
    EXPECT_FLOAT_NEAR(models.plays[0].blendIn, 0.0f);
    // Before the trigger there is nothing to play.
    At(0)->Seek(0.5f);
    // Still one play: the seek back to 0.5 added none.
    EXPECT_EQ(models.plays.size(), 1u);
}

// The speed is sampled at tenths of the time since the key, both ends
// counted: here 0 at the ten samples before the end and 5.5 at the end.
TEST_F(CinModelTest, ACaughtUpTriggerTakesTheMeanSpeedOfTenthsOfItsTime) {
    CinTest::Group g = Model(1);
    CinTest::Track speed;
    speed.type = 2;
    // Eleven samples fall at 0, 1, up to 10, and just the last is not zero. The mean is 5.5 / 11 =
    // 0.5, which over 10 seconds gives an offset of 5. Leaving out either end would change the
    // divisor and the result.
    speed.curve = {{9, 0, 0, 0}, {10, 5.5f, 0, 0}};
    g.tracks = {Triggers({Key(0.0f, 0x78)}), speed};
    Play({g});
    // The key at time 0 has already played during Play; that start is dropped so that just the
    // seek is counted.
    models.plays.clear();
    At(0)->Seek(10.0f);
    ASSERT_EQ(models.plays.size(), 1u);
    EXPECT_FLOAT_NEAR(models.plays[0].offset, 5.5f / 11 * 10.0f);
}

// Property 39 names the start animation. It begins without a blend, and the model is advanced
// directly after it, before any draw. The second model has no such property and plays nothing.
TEST_F(CinModelTest, TheStartAnimationIsCaughtUpAtTheStartAndTheModelAdvanced) {
    Play({Model(1, {S(39, 0x5A)}), Model(2)});
    ASSERT_EQ(models.plays.size(), 1u);
    EXPECT_EQ(models.plays[0].token, 0x5Au);
    EXPECT_FLOAT_NEAR(models.plays[0].blendIn, 0.0f);
    // Entries 0 and 1 are the creation of the two models, so the play is the third call.
    EXPECT_EQ(models.calls[2], "play 5a");
    EXPECT_EQ(models.calls[3], "advance 100");
}

// A world model takes the animated (1, 2, 3) as it stands. In screen space the first value stays,
// the third moves to second place, and the second is negated and pushed back by 10000, giving (1,
// 3, -10002). A script's override is swapped the same way without the 10000, as the script test
// further down shows.
TEST_F(CinModelTest, ScreenSpaceSwapsTheAnimatedPositionAndTheOverride) {
    CinTest::Group world = Model(1);
    CinTest::Group screen = Model(2, {S(43, 1)});
    for (CinTest::Group* g : {&world, &screen})
        g->tracks = {Constant(24, 1), Constant(25, 2), Constant(26, 3)};
    Play({world, screen});
    float at[3];
    At(0)->Position(at);
    EXPECT_FLOAT_NEAR(std::vector<float>(at, at + 3), (std::vector<float>{1, 2, 3}));
    At(1)->Position(at);
    EXPECT_FLOAT_NEAR(std::vector<float>(at, at + 3), (std::vector<float>{1, 3, -10002}));
}

// Animated angles are degrees; by its mode each is taken alone, added to
// the script's override (degrees too) or replaced by it.
TEST_F(CinModelTest, AnimatedAnglesAreDegreesCombinedWithTheOverridesByTheirMode) {
    // The accessors answer in radians while tracks and overrides are in degrees, so the expected
    // values are converted with this factor.
    const float deg = 3.14159265f / 180;
    const uint64_t modes[3] = {0, 1, 2};
    std::vector<CinTest::Group> groups;
    for (uint64_t mode : modes) {
        CinTest::Group g = Model(mode + 1, {S(53, mode), S(55, mode)});
        g.tracks = {Constant(29, 90), Constant(27, -30)};
        groups.push_back(g);
    }
    Play(groups);
    for (uint32_t i = 0; i < 3; ++i) {
        At(i)->SetYawOverride(45);
        At(i)->SetPitchOverride(10);
    }
    // With yaw 90 animated and 45 overridden, mode 0 gives 90, mode 1 gives 90 + 45 = 135 and mode
    // 2 gives 45. Pitch goes the same way from -30 and 10: -30, -20, 10.
    const float yaw[3] = {90 * deg, 135 * deg, 45 * deg};
    const float pitch[3] = {-30 * deg, -20 * deg, 10 * deg};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(At(i)->Yaw(), yaw[i], 1e-5);
        EXPECT_NEAR(At(i)->Pitch(), pitch[i], 1e-5);
    }
}

TEST(CinModelTransform, TurnsScalesAndMovesTheAnchorToThePosition) {
    const float half = 3.14159265f / 2;
    struct Case {
        const char* what;
        float position[3], scale, yaw, pitch, roll, anchor[3];
        float point[3], expected[3];
    };
    // The case with both yaw and pitch fixes their order. Pitch first takes (0, 1, 0) to (0, 0,
    // -1), which yaw leaves alone. Yaw first would take it to (1, 0, 0), which a pitch about x
    // could not move. The last case uses the anchor itself as the point, so it must land on the
    // position whatever the scale and turn.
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
        // The twelve floats are three rows of four: turn and scale in the first three columns, the
        // move in the fourth. In the first case this is 2 * 1 + 1 = 3, then 4, then 5.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r[4 * i] * c.point[0] + r[4 * i + 1] * c.point[1] + r[4 * i + 2] * c.point[2] + r[4 * i + 3],
                        c.expected[i], 1e-5);
    }
}

TEST_F(CinModelTest, TheFirstDrawsOnlyAnchorThenTheModelShowsTintedByItsRenderMode) {
    // Anchored at bone 0x40 less the root bone; render mode 2.
    models.bones = {{0x40, {3, 4, 5}}, {CIN_ANCHOR_ROOT_BONE, {1, 1, 1}}};
    CinTest::Group shown = Model(1, {S(41, 0x40), S(35, 2)});
    // Tracks 9, 8 and 7 are red, green and blue out of 255, track 22 is opacity in per cent and
    // track 30 the scale. The tint expected below is therefore (1, 51 / 255 = 0.2, 0, 0.5).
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
    // Two contents times five draws. The hidden model is advanced as well, and nothing but
    // advancing happens while the anchor is being found.
    EXPECT_EQ(models.calls, std::vector<std::string>(10, "advance 100"));
    EXPECT_FLOAT_NEAR(std::vector<float>(At(0)->AnchorOffset(), At(0)->AnchorOffset() + 3),
                      (std::vector<float>{2, 3, 4}));
    // The hidden model is drawn first (contents draw last to first), so the
    // first shows the outcome.
    playing.scene->RenderPass(1);
    EXPECT_TRUE(models.visible);
    EXPECT_EQ(models.flags, 0x471582u);
    EXPECT_FLOAT_NEAR(std::vector<float>(models.tint, models.tint + 4), (std::vector<float>{1, 0.2f, 0, 0.5f}));
    // Scale 3 now counts, and the anchor point sits at the origin.
    EXPECT_FLOAT_NEAR(models.rows[0], 3);
    EXPECT_FLOAT_NEAR(models.rows[3], -6);
    EXPECT_FLOAT_NEAR(models.rows[7], -9);
    // Drawing the hidden content by itself turns visibility off. The flag is shared by both
    // models, so this needs a draw of its own to be seen.
    At(1)->Render(1);
    EXPECT_FALSE(models.visible);
}

TEST_F(CinModelTest, TheNamedDirectionalLightsLightTheModelAndTheFirstIsTheKeyLight) {
    // Elevation 30 degrees, azimuth 90: d = (0, cos 30, sin 30).
    CinTest::Group sun;
    sun.name = 20;
    sun.kind = 6;
    // The pitch of -30 puts the light 30 degrees up. Strength 25 comes out as intensity 0.5 on a
    // directional light, while an ambient light turns 50 into 0.5, as the constants test shows.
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
    // The second model names the sun in slot 8, so it is lit but has no key light. The key
    // direction comes from slot 7 alone and stays zero here.
    EXPECT_FLOAT_NEAR(std::vector<float>(At(1)->KeyLightDir(), At(1)->KeyLightDir() + 3),
                      (std::vector<float>{0, 0, 0}));
    // Each lit model holds the sun once, pointing away from it.
    ASSERT_EQ(models.lights.size(), 2u);
    // The unknown id and the ambient light add nothing to the first model, so there are two
    // entries for two lit models. Lights are given the direction in which the light travels, the
    // negative of the key direction, which points to the sun.
    for (const FakeModels::Light& l : models.lights) {
        EXPECT_NEAR(l.direction[1], -c, 1e-6);
        EXPECT_NEAR(l.direction[2], -s, 1e-6);
        EXPECT_FLOAT_NEAR(l.colour, (std::vector<float>{1, 0.2f, 0}));
        EXPECT_FLOAT_NEAR(l.intensity, 0.5f);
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
    // The mode statics are set to 2 so that the script's values replace the animated ones instead
    // of being ignored. Static 50 names the actor the host is asked about.
    Play({Model(2, {S(43, 1), S(50, 0xAC), S(54, 2), S(55, 2), S(53, 2), S(56, 2)})}, &notify);
    EXPECT_EQ(playing.scene->RunScript(0x51, 0), 1u);
    CModelContent* m = At(0);
    float at[3];
    m->Position(at);
    // The script passes position (1, 2, 3). In screen space that becomes (1, 3, -2).
    EXPECT_FLOAT_NEAR(std::vector<float>(at, at + 3), (std::vector<float>{1, 3, -2}));
    EXPECT_NEAR(m->Yaw(), 3.14159265f / 2, 1e-6);
    EXPECT_NEAR(m->Pitch(), 3.14159265f, 1e-6);
    // The actor asked again with the script's variant and tokens; its
    // scale is the base one while anchoring, then times the override 2.
    EXPECT_EQ(notify.asked, (std::vector<std::string>{"ac 0 0 0", "ac 7 a b"}));
    EXPECT_EQ(m->ActorKey(), 0xAC7u);
    EXPECT_FLOAT_NEAR(m->Scale(), 2.0f);
    models.loaded = true;
    EXPECT_TRUE(m->IsReady());
    Settle();
    // The actor's scale 2 times the override 2. During the anchoring draws the override was left
    // out, so the same call gave 2 before.
    EXPECT_FLOAT_NEAR(m->Scale(), 4.0f);
    EXPECT_EQ(std::vector<std::string>(models.calls.begin(), models.calls.begin() + 5),
              (std::vector<std::string>{"create m2.mdl", "release m2.mdl", "create other.mdl",
                                        "second other.mdl other.mdl", "advance 100"}));
    // The scene is dropped before the script context, which the host still points to while the
    // contents are released.
    playing.Drop();
    script->Release();
}

// The start-up script (static 26) runs before the model is made, so its
// overrides choose the file; a reload it asks of its own content is
// refused rather than starting the content over without end.
TEST_F(CinModelTest, TheStartUpScriptChoosesTheFileAndCannotReloadItsOwnContent) {
    Script::IContext* script = ScriptContextCreate();
    CinRegisterScriptFunctions(script);
    host.script = script;
    scene.files = {{0x0F, u"other.mdl"}};
    scene.scripts = {{0x26, CinTest::Code().Token(0x0F).Token(2).Call(4).Token(2).Call(15).End()}};
    Play({Model(2, {S(26, 0x26)})});
    // A single creation shows both points: m2.mdl was never made, so the override came in time,
    // and the script's request to reload did not make a second model.
    EXPECT_EQ(models.paths, (std::vector<std::string>{"other.mdl"}));
    EXPECT_TRUE(At(0)->HasModel());
    playing.Drop();
    script->Release();
}

// Float statics are stored as their bit pattern in the low half of the 64-bit property value, so
// 2.0f is carried as 0x40000000 and not as the integer 2.
uint64_t Bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Contents draw last to first. When the content next in line is compatible, the current one puts
// its model into that content's scene and leaves the drawing to it; otherwise it draws from its
// own. So "m2.mdl s1" means handed on and "m2.mdl s2" means drawn alone.
TEST_F(CinModelTest, CompatibleNeighboursDrawAsOneBatchThroughTheLastOfThem) {
    // No content with id 99 exists. Naming a light is enough to keep a model out of a batch,
    // whether or not the light is found.
    CinTest::Group lit = Model(2, {S(7, 99)});
    CinTest::Group noBatch = Model(2, {S(15, 1)});
    CinTest::Group half = Model(2);
    half.tracks = {Constant(22, 50)};
    CinTest::Group wide = Model(2);
    wide.tracks = {Constant(13, 60)};
    CinTest::Group none = Model(1);
    none.props.clear();
    CinTest::Group hidden = Model(1);
    CinTest::Track off;
    off.type = 0;
    off.flags = {{0, 0}};
    hidden.tracks = {off};
    CinTest::Group disabled = Model(1);
    disabled.flags = CIN_GROUP_DISABLED;
    struct Case {
        const char* what;
        std::vector<CinTest::Group> groups;
        bool worldView;
        // Batches drawn, and where the models were put by the draw (the
        // second content draws first).
        int batches;
        std::vector<std::string> placed;
    };
    const Case cases[] = {
        {"equal: the first draws both", {Model(1), Model(2)}, false, 1, {"m2.mdl s1", "m1.mdl s1"}},
        {"opacities 100 and 50 draw apart", {Model(1), half}, false, 2, {"m2.mdl s2", "m1.mdl s1"}},
        {"other field of view", {Model(1), wide}, false, 2, {"m2.mdl s2", "m1.mdl s1"}},
        {"a lit model draws its own", {Model(1), lit}, false, 2, {"m2.mdl s2", "m1.mdl s1"}},
        {"no batch into a lit one", {Model(1, {S(8, 99)}), Model(2)}, false, 2, {"m2.mdl s2", "m1.mdl s1"}},
        {"no-batch static", {Model(1), noBatch}, false, 2, {"m2.mdl s2", "m1.mdl s1"}},
        {"the next names no model", {none, Model(2)}, false, 1, {"m2.mdl s2"}},
        {"the next is hidden", {hidden, Model(2)}, false, 1, {"m2.mdl s2"}},
        {"the next is disabled", {disabled, Model(2)}, false, 1, {"m2.mdl s2"}},
        {"world view draws world models", {Model(1), Model(2)}, true, 0, {}},
        {"screen-space models draw over it", {Model(1, {S(43, 1)}), Model(2, {S(43, 1)})}, true, 1,
         {"m2.mdl s1", "m1.mdl s1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Any non-null view makes world models go into the world's scene at the start, where the
        // content draws no batch for them. Screen-space models keep their own scene and still
        // draw.
        host.worldView = c.worldView ? reinterpret_cast<void*>(RecordingDraw::WORLD) : nullptr;
        models.placed.clear();
        Play(c.groups);
        Settle();
        // Started in the world view's scene or their own.
        for (const std::string& at : models.placed)
            EXPECT_EQ(at.substr(at.size() - 5) == "world",
                      c.worldView && c.groups[0].props.size() == 1 && c.groups[0].props[0].type == 37);
        // Forgets where the models were put at the start and while anchoring, so what is left is
        // the placing done by the one draw below.
        models.placed.clear();
        draw.calls.clear();
        playing.scene->RenderPass(1);
        EXPECT_EQ(std::count(draw.calls.begin(), draw.calls.end(), "zone CinBatchRender"), c.batches);
        EXPECT_EQ(models.placed, c.placed);
        playing.Drop();
    }
}

TEST_F(CinModelTest, EachPassDrawsTheBatchThroughItsSurfaces) {
    // Common to every case. The shadow flag 0x800 goes off first because these models cast no
    // shadow.
    const std::vector<std::string> begin = {"camera 2.400000 10000.000000", "zone CinBatchRender", "disable 800",
                                            "frustum s1"};
    // The two colour passes for a model without the light pre-pass. Binding 23 afterwards frees
    // the stages, so later drawing does not read surfaces 21 and 2 through them.
    const std::vector<std::string> colour = {"bind 21 0", "to surface 1 s1 a020", "bind 2 4", "to surface 1 s1 14020",
                                             "bind 23 0", "bind 23 4", "bind 23 2"};
    struct Case {
        const char* what;
        uint32_t pass;
        uint32_t enabled;
        float opacity;
        bool noLighting;
        std::vector<std::string> steps;
    };
    // The pre-pass runs in a fixed order because each step reads the one before. Normals and depth
    // go to surfaces 2 and 10, the light buffer reads them and writes 3, and the colour passes
    // then draw into 1 with surface 3 bound at stage 2. The 23 in the light buffer call stands for
    // no shadow map.
    std::vector<std::string> lit = {"targets 2 10", "clear 3 0", "render camera s1 8c0", "resolve 2 10",
                                    "targets 3 10", "light buffer s1 10 3 23 2", "resolve 3 23", "bind 3 2",
                                    "targets 1 10", "bind 21 0", "to surface 1 s1 a200", "bind 2 4",
                                    "to surface 1 s1 14200", "bind 23 0", "bind 23 4", "bind 23 2"};
    std::vector<std::string> unlit = {"targets 1 10"};
    unlit.insert(unlit.end(), colour.begin(), colour.end());
    // A see-through model is drawn at full strength over a copy of the picture, and the copy is
    // blended back at its opacity. Where the model covers nothing, a pixel is mixed with itself,
    // 0.5 + 0.5, and does not change.
    std::vector<std::string> translucent = {"copy 1 4", "targets 4 10", "bind 21 0", "to surface 4 s1 a020",
                                            "bind 2 4", "to surface 4 s1 14020", "bind 23 0", "bind 23 4",
                                            "bind 23 2", "blend 4 1 0.5 1", "targets 1 10"};
    const Case cases[] = {
        {"pass 0 with the light pre-pass", 0, 0x100, 100, false, lit},
        {"pass 0 without it", 0, 0, 100, false, unlit},
        {"pass 0 see-through: drawn aside and blended back", 0, 0, 50, false, translucent},
        {"pass 0 unlit model", 0, 0x100, 100, true, {"zone CinOpaquePostProc", "render scene s1 1 3", "end"}},
        {"pass 1", 1, 0x100, 100, false, {"zone CinOpaque", "target and clear 0 2", "render scene s1 0 3", "end"}},
        {"pass 1 see-through",
         1,
         0,
         50,
         false,
         {"zone CinOpaque", "copy 0 4", "target and clear 4 2", "render scene s1 4 3", "end", "blend 4 0 0.5 1",
          "targets 0 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CinTest::Group g = Model(1);
        if (c.noLighting)
            g.props.push_back(S(16, 1));
        g.tracks = {Constant(22, c.opacity)};
        Play({g});
        Settle();
        draw.enabled = c.enabled;
        std::vector<std::string> expected = begin;
        expected.insert(expected.end(), c.steps.begin(), c.steps.end());
        // The flag is put back to what it was before the draw. No case here starts with 0x800 on,
        // so that is another disable.
        expected.insert(expected.end(), {"disable 800", "end"});
        EXPECT_EQ(Drawn(0, c.pass), expected);
        playing.Drop();
    }
}

TEST_F(CinModelTest, ShadowsFollowTheKeyLightAndTheShadowFlagIsPutBack) {
    // A sun 60 degrees up in the x direction.
    CinTest::Group sun;
    sun.name = 20;
    sun.kind = 6;
    // Pitch -60 and yaw 90 give the direction (cos 60, 0, sin 60) = (0.5, 0, 0.866) that the
    // shadow call is expected to carry.
    sun.tracks = {Constant(27, -60), Constant(29, 90), Constant(15, 50)};
    const std::vector<CinTest::Property> shadows = {S(45, 1), S(44, Bits(2.0f)), S(46, Bits(0.25f)),
                                                    S(47, Bits(8.0f))};
    struct Case {
        const char* what;
        std::vector<CinTest::Property> statics;
        uint32_t enabled;
        std::vector<std::string> shadowSteps;
        const char* restored;
    };
    // Adds a case's own statics to the common shadow ones. The last case leaves these out and so
    // casts no shadow even though it has a key light.
    auto with = [&](std::vector<CinTest::Property> extra) {
        std::vector<CinTest::Property> all = shadows;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // The backlight comes from the sequence's light in view space (the view
    // is the identity here), the shadow from the key light.
    const std::vector<std::string> cast = {"enable 800", "shadow size 4096",
                                           "backlight (-0.55667 -0.663414 -0.5) 1 (0 0 1 1) 1",
                                           "shadows (0.500 0.000 0.866) 1 0.5"};
    const Case cases[] = {
        {"resolution 3", with({S(48, 3), S(7, 20)}), 0x800, cast, "enable 800"},
        {"a resolution past the table is the largest", with({S(48, 9), S(7, 20)}), 0, cast, "disable 800"},
        {"no key light", with({S(8, 20)}), 0x800, {"disable 800"}, "enable 800"},
        {"no shadows", {S(7, 20)}, 0x800, {"disable 800"}, "enable 800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play({Model(1, c.statics), sun});
        Settle();
        draw.enabled = c.enabled;
        // The double keeps its value between cases. Setting it to -1 shows whether this draw
        // passed static 46 on, which then reads 0.25.
        models.lightParameter = -1;
        const std::vector<std::string> calls = Drawn(0, 1);
        ASSERT_GE(calls.size(), 4u + c.shadowSteps.size());
        // The first two calls, the camera and the zone, are the same in all cases and are skipped.
        // The restoring call is checked from the other end, as the last one before "end".
        EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.begin() + 2 + c.shadowSteps.size()),
                  c.shadowSteps);
        EXPECT_EQ(calls[calls.size() - 2], c.restored);
        const bool cast = c.shadowSteps.size() > 1;
        EXPECT_FLOAT_NEAR(models.lightParameter, cast ? 0.25f : -1.0f);
        if (cast) {
            // The 8 of static 47 arrives as 0.08 in all four components.
            EXPECT_FLOAT_NEAR(draw.constants[CIN_CONST_SHADOW_SOFTNESS], (std::vector<float>(4, 0.08f)));
            // Every case loads one more model, so the number of paths is the handle of the present
            // one.
            EXPECT_FLOAT_NEAR(
                (draw.modelConstants[{FakeModels::Submodel(uint32_t(models.paths.size())), CIN_CONST_SHADOW_TINT}]),
                (std::vector<float>(4, 1.0f)));
        }
        draw.modelConstants.clear();
        playing.Drop();
    }
}

TEST_F(CinModelTest, TheLightPrePassReadsTheShadowMapOnlyWhenItIsMade) {
    CinTest::Group sun;
    sun.name = 20;
    sun.kind = 6;
    sun.tracks = {Constant(27, -90)};
    // The two widths stand on either side of the limit. At 5 the shadow map, surface 19, is handed
    // to the light buffer; at 4 it counts as not made and 23, no surface, is passed instead.
    for (const auto& [width, expected] : {std::pair{5u, "light buffer s1 10 3 19 2"}, {4u, "light buffer s1 10 3 23 2"}}) {
        Play({Model(1, {S(45, 1), S(7, 20)}), sun});
        Settle();
        draw.enabled = 0x100;
        draw.shadowWidth = width;
        const std::vector<std::string> calls = Drawn(0, 0);
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << width;
        playing.Drop();
    }
}

TEST_F(CinModelTest, AmbientLightsAndTheSequenceLightGoToTheConstants) {
    CinTest::Group ambient;
    ambient.name = 21;
    ambient.kind = 0;
    ambient.tracks = {Constant(9, 255), Constant(8, 51), Constant(7, 0), Constant(15, 50), Constant(16, 7)};
    // The first ambient slot names the light, the second an unknown id.
    Play({Model(1, {S(27, 0xC0FFEE), S(29, 21), S(28, 0xBEEF), S(30, 99)}), ambient});
    Settle();
    // View rows x, z, -y (and a translation in w).
    const float rows[3][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 5}};
    std::memcpy(draw.axes, rows, sizeof rows);
    Drawn(0, 1);
    EXPECT_EQ(draw.modelConstants.size(), 1u);
    const std::vector<float>& a = draw.modelConstants[{FakeModels::Submodel(1), 0xC0FFEE}];
    ASSERT_EQ(a.size(), 4u);
    // Colour (1, 0.2, 0) times the strength of 50 per cent gives (0.5, 0.1, 0). The fourth
    // component is track 16 unchanged.
    EXPECT_FLOAT_NEAR(a[0], 0.5f);
    EXPECT_FLOAT_NEAR(a[1], 0.1f);
    EXPECT_FLOAT_NEAR(a[2], 0.0f);
    EXPECT_FLOAT_NEAR(a[3], 7.0f);
    const float deg = 3.14159265f / 180;
    const float d[3] = {std::cos(50 * deg) * std::cos(30 * deg), std::cos(30 * deg) * std::sin(50 * deg),
                        std::sin(30 * deg)};
    // The constant is the sum of the view rows weighted by the light direction. With d = (0.557,
    // 0.663, 0.5), the rows give d0 in x, -d2 in y, d1 in z and 5 * d2 = 2.5 in w. Uneven rows
    // like these would show up a swapped axis or a lost translation, which the identity would
    // hide.
    const std::vector<float>& v = draw.constants[CIN_CONST_LIGHT_DIR];
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0], d[0], 1e-6);
    EXPECT_NEAR(v[1], -d[2], 1e-6);
    EXPECT_NEAR(v[2], d[1], 1e-6);
    EXPECT_NEAR(v[3], 5 * d[2], 1e-6);
}

TEST_F(CinModelTest, AScreenSpaceModelUsesTheDefaultCameraAndTurnsTheSceneEffectsOffAroundItsDraw) {
    CinTest::Group screen = Model(1, {S(43, 1)});
    screen.tracks = {Constant(13, 60)};
    struct Case {
        const char* what;
        bool enabled;
        uint32_t flags;
        std::vector<std::string> around;
    };
    // Both flags are turned off in one call, but just those that were on come back. With the view
    // off the flags are left alone, while the default camera and the screen position are still
    // expected.
    const Case cases[] = {
        {"both on", true, 0x110, {"disable 110", "enable 110"}},
        {"only the light buffer on comes back", true, 0x100, {"disable 110", "enable 100"}},
        {"view off", false, 0x110, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.enabled = c.enabled;
        Play({screen});
        Settle();
        draw.enabled = c.flags;
        draw.projects = true;
        draw.projected[0] = 120;
        draw.projected[1] = 80;
        const std::vector<std::string> calls = Drawn(0, 1);
        EXPECT_EQ(calls[0], "default camera " + std::to_string(60 * 3.14159265f / 180));
        std::vector<std::string> toggles;
        // Keeps the calls that touch these flags and leaves out the rest of the draw, the
        // switching of the shadow flag among them.
        for (const std::string& call : calls)
            if (call.find("110") != std::string::npos || call == "enable 100")
                toggles.push_back(call);
        EXPECT_EQ(toggles, c.around);
        EXPECT_FLOAT_NEAR(std::vector<float>(At(0)->ScreenPos(), At(0)->ScreenPos() + 2),
                          (std::vector<float>{120, 80}));
        playing.Drop();
    }
}

// A voice that reports its data and level and counts its starts.
struct LipVoice : CinTest::ScriptStub {
    TFArray<uint8_t> data;
    bool hasLevel = true;
    float level = 0;
    int starts = 0;
    // Empty data answers 0, which sends the content to the jaw movement instead of a lip-sync
    // animation.
    int GetVoiceData(const TFArray<uint8_t>** out) override {
        *out = &data;
        return data.Count() != 0;
    }
    int GetPropertyFloat(uint64_t name, float* out) override {
        if (name != 0x834251A5F6ull || !hasLevel)
            return 0;
        *out = level;
        return 1;
    }
    // Answers non-zero after the first start, so a content that asks first starts the voice once,
    // and the tests check that the count stays at 1.
    int IsStarted() override { return starts; }
    void Start() override { ++starts; }
};

// A model packfile whose animation bank lists the tokens.
std::vector<uint8_t> LipSyncFile(std::vector<uint64_t> tokens) {
    using namespace ModelPackTest;
    CBuilder b;
    // The bank holds one record for each token, in the order given. That order matters, since the
    // reader takes the first one that is not the default.
    CPackRecord bank = b.New(Root(NModel::MODEL_CHUNK_ANIM, 23));
    std::vector<CPackRecord> animations = b.Pointers(bank, "animations", static_cast<uint32_t>(tokens.size()));
    for (size_t i = 0; i < tokens.size(); ++i)
        animations[i].Set<uint64_t>("token", tokens[i]);
    return FileBytes({{NModel::MODEL_CHUNK_ANIM, 23, bank}});
}

TEST(CinLipSyncAnimation, TakesTheFirstAnimationThatIsNotTheDefault) {
    const uint8_t junk[16] = {'N', 'O', 'P', 'E'};
    // A well-formed packfile of another type, so this case fails on the type and not on broken
    // bytes. The bytes are copied out because the array they were written to ends with the lambda.
    const std::vector<uint8_t> otherType = [] {
        NPackFile::CPackFile* pack = PackFileCreate(PackChunkId("CINP"));
        TFArray<uint8_t> bytes;
        pack->Write(&bytes);
        pack->Release();
        return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
    }();
    const std::vector<uint8_t> noBank = ModelPackTest::FileBytes({});
    const std::vector<uint8_t> onlyDefault = LipSyncFile({CIN_DEFAULT_ANIMATION});
    const std::vector<uint8_t> speech = LipSyncFile({CIN_DEFAULT_ANIMATION, 0x5EE, 0x5EF});
    struct Case {
        const char* what;
        const uint8_t* data;
        size_t bytes;
        ECinLipSync result;
        uint64_t token;
    };
    const Case cases[] = {
        {"not a packfile", junk, sizeof junk, CIN_LIP_SYNC_UNREADABLE, 0},
        {"cut short", speech.data(), speech.size() / 2, CIN_LIP_SYNC_UNREADABLE, 0},
        {"another kind of packfile", otherType.data(), otherType.size(), CIN_LIP_SYNC_UNREADABLE, 0},
        {"a model without a bank", noBank.data(), noBank.size(), CIN_LIP_SYNC_UNREADABLE, 0},
        {"only the default animation", onlyDefault.data(), onlyDefault.size(), CIN_LIP_SYNC_EMPTY, 0},
        {"speech after the default", speech.data(), speech.size(), CIN_LIP_SYNC_FOUND, 0x5EE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t token = 0;
        EXPECT_EQ(CinLipSyncAnimation(c.data, static_cast<uint32_t>(c.bytes), &token), c.result);
        // The token is written just when speech is found; the other results leave it at 0. With
        // 0x5EE and 0x5EF both in the bank, 0x5EE has to win.
        EXPECT_EQ(token, c.token);
    }
}

// One stage for each step: the first hands the voice's bytes to the model, the next waits while
// the bank is not loaded, and the one after that plays the animation and starts the voice
// together. Further steps repeat neither, so sound and lips begin once and at the same time.
TEST_F(CinModelTest, VoiceDataBecomesALipSyncAnimationOnItsLayer) {
    Play({Model(1)});
    Settle();
    auto* voice = new LipVoice;
    const std::vector<uint8_t> file = LipSyncFile({CIN_DEFAULT_ANIMATION, 0x5EE});
    for (uint8_t byte : file)
        voice->data.Add(byte);
    At(0)->AttachVoice(voice);
    models.calls.clear();
    Step();
    EXPECT_EQ(models.calls, (std::vector<std::string>{"bank m1.mdl " + std::to_string(file.size())}));
    EXPECT_EQ(models.bank, file);
    // Nothing plays before the bank is loaded.
    Step();
    EXPECT_EQ(voice->starts, 0);
    models.banksLoaded = true;
    models.plays.clear();
    Step();
    ASSERT_EQ(models.plays.size(), 1u);
    EXPECT_EQ(models.plays[0].token, 0x5EEu);
    EXPECT_EQ(models.plays[0].layer, CIN_LIP_SYNC_LAYER);
    EXPECT_EQ(voice->starts, 1);
    Step();
    EXPECT_EQ(voice->starts, 1);
    EXPECT_EQ(models.plays.size(), 1u);
    // Gives back the test's own reference, kept until now so that the start count could still be
    // read.
    voice->Release();
}

TEST_F(CinModelTest, UnreadableVoiceDataStillLetsTheVoicePlay) {
    CinemaLogResetForTest();
    // Sends the log to memory, where the message can be searched for. The reset at the end keeps
    // this setting from reaching later tests.
    CinemaLogOpen(CINEMA_LOG_MEMORY);
    Play({Model(1)});
    Settle();
    auto* voice = new LipVoice;
    const uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (uint8_t byte : junk)
        voice->data.Add(byte);
    At(0)->AttachVoice(voice);
    models.banksLoaded = true;
    models.plays.clear();
    Step();
    Step();
    // Bad data costs the animation and not the sound: nothing is played on the model, the reason
    // is logged and the voice starts all the same.
    EXPECT_TRUE(models.plays.empty());
    EXPECT_EQ(voice->starts, 1);
    EXPECT_NE(CinemaLogMemory().find("lip-sync data does not read"), std::string::npos);
    Step();
    EXPECT_EQ(voice->starts, 1);
    voice->Release();
    CinemaLogResetForTest();
}

TEST_F(CinModelTest, WithoutVoiceDataTheJawFollowsTheVoiceLevel) {
    Play({Model(1)});
    Settle();
    auto* voice = new LipVoice;
    voice->level = 0.25f;
    At(0)->AttachVoice(voice);
    models.calls.clear();
    Step();
    EXPECT_EQ(voice->starts, 1);
    voice->level = 0.75f;
    Step();
    voice->hasLevel = false;
    Step();
    // The bone turn is set up once with weight 0 and an angle of 0.20943952 radians, which is 12
    // degrees. After that the voice level is passed on as the weight at each step. The third step
    // has no level to read and leaves the last weight in place.
    EXPECT_EQ(models.calls, (std::vector<std::string>{"turn m1.mdl 5c2a (-1 0 0) 0.20943952 0", "weight 5c2a 0.250000",
                                                      "weight 5c2a 0.750000"}));
    EXPECT_EQ(voice->starts, 1);
    voice->Release();
}

// Supplies the actor's model itself, made through FakeModels so that it counts as held. The
// content has to release it, or TearDown finds the count above 0. The models pointer must be set
// before Play, which already asks for the actor.
struct GivingNotify : INotify {
    FakeModels* models;
    void CinemaGetActorModel(uint64_t, uint32_t, uint64_t, uint64_t, NModel::CModel** model, float* scale,
                             uint64_t* actorKey) override {
        *model = static_cast<NModel::CModel*>(models->Create(u"actor"));
        *scale = 3.0f;
        *actorKey = 5;
    }
};

TEST_F(CinModelTest, TheGameSuppliedActorModelIsPlayedAndReleased) {
    GivingNotify notify;
    notify.models = &models;
    Play({Model(1, {S(50, 0xAC)})}, &notify);
    Settle();
    EXPECT_TRUE(At(0)->IsStarted());
    EXPECT_EQ(At(0)->ActorKey(), 5u);
    Drawn(0, 1);
    EXPECT_TRUE(models.visible);
    playing.Drop();
    EXPECT_EQ(models.calls.front(), "create actor");
    // The file named by the content is not loaded at all when the game hands over a model.
    EXPECT_EQ(std::count(models.calls.begin(), models.calls.end(), "create m1.mdl"), 0);
    EXPECT_EQ(models.calls.back(), "release actor");
}

// Value 3 is the number of permutation tokens and value 4 the token at an index. With two tokens,
// index 1 gives the second and index 2, one past the end, gives 0. A light has no tokens and
// answers 0 to both.
TEST_F(CinModelTest, TheSequenceForwardsTheContentValues) {
    models.permutation = {0xA1, 0xB2};
    CinTest::Group light;
    light.name = 9;
    light.kind = 6;
    Play({Model(1), light});
    const CSequence* sequence = playing.scene->Current();
    EXPECT_EQ(sequence->GetContentValue1(0), 0u);
    EXPECT_EQ(sequence->GetContentValue2(0, 0), 0u);
    EXPECT_EQ(sequence->GetContentValue3(0), 2u);
    EXPECT_EQ(sequence->GetContentValue4(0, 1), 0xB2u);
    EXPECT_EQ(sequence->GetContentValue4(0, 2), 0u);
    EXPECT_EQ(sequence->GetContentValue3(1), 0u);
    EXPECT_EQ(sequence->GetContentValue4(1, 0), 0u);
}

}  // namespace

// The render mode reaches the model runtime as the technique its meshes
// draw with, tinted; the model's render flags (which pick passes and vertex
// forms, one of them the billboard's) are not touched by it.
TEST(CinRuntimeModels, TheRenderModeIsTheTechniqueOfTheMeshesNotTheirRenderFlags) {
    // The built-in runtime, with no stand-in installed.
    CinModelsSet(nullptr);
    struct Case {
        float mode;
        uint32_t technique;
    } const cases[] = {{0, NModel::MODEL_TECHNIQUE_FILE}, {1, 0x1081}, {2, 0x471582}, {3, 0x18011ED}};
    // Mode 0 sends its table entry to SetTint and is expected to leave the mesh on the technique
    // of its file. The other modes are expected to arrive as the very value in the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ModelTest::CRecordingGraphics graphics;
        // The model is put together by hand, since no file is loaded. One submodel entry, one bone
        // entry and a count of 1 have to agree with each other, and the finalized flag makes it
        // count as loaded.
        NModel::CModel* model = new NModel::CModel(NModel::MODEL_MEM_CATEGORY, 2);
        model->AddRef();
        model->m_model = graphics.FakeModel();
        ++graphics.liveModels;
        NModel::ModelSubmodel s = {};
        s.fileTechnique = s.technique = NModel::MODEL_TECHNIQUE_FILE;
        model->m_submodelData.Add(s);
        model->m_submodelBones.Add(-1);
        model->m_submodelCount = 1;
        model->SetLoadFinalized(true);
        const float tint[4] = {1, 0.2f, 0, 0.5f};
        CinModels()->SetTint(model, tint, CinRenderModeFlags(c.mode));
        // The graphics double is read only after an update. No time passes in it, so nothing but
        // the tint and technique set above is at work.
        model->Update(0.0f);
        EXPECT_EQ(graphics.renderFlags, 0u);
        EXPECT_EQ(graphics.techniques[0], (ModelTest::CRecordingGraphics::Technique{c.technique, 0}));
        const std::vector<float> colour = graphics.constants[{0u, NModel::MODEL_TECHNIQUE_COLOR_CONSTANT}];
        EXPECT_FLOAT_NEAR(colour, (std::vector<float>{1, 0.2f, 0, 0.5f}));
        model->SetLoadFinalized(false);
        model->Release();
    }
}
