/*
 * Drives the water through a fake graphics layer that records its calls, and checks the mesh, the
 * choice of material, the frame constants and the waves. The fake installs itself globally when
 * constructed, so it has to exist before a CWater is made and outlive it. A frame is one Update,
 * followed on request by the visibility callback that tells the water it was drawn; the next
 * Update acts on that. The tests at the end leave the fixture: one loads the built-in materials on
 * a test device, the other sends a material from an environment context to a water.
 */
#include "Engine/Map/Water/Water.h"

#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapParams.h"
#include "Kits/Gfx/Rd9Shader.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace NMap;
using namespace NMap::NWater;

namespace {

// Records what the water asks of the graphics layer. Handles are tokens.
class CFakeWaterGraphics final : public IWaterGraphics {
public:
    // Construction makes this object the water's graphics and destruction sets null rather than an
    // earlier object, so the lifetimes of two fakes must not overlap.
    CFakeWaterGraphics() { WaterGraphicsSet(this); }
    ~CFakeWaterGraphics() override { WaterGraphicsSet(nullptr); }
    // The global setting holds this object's address, so a copy would not be the one in use, and
    // its destructor would clear the setting under the original.
    CFakeWaterGraphics(const CFakeWaterGraphics&) = delete;
    CFakeWaterGraphics& operator=(const CFakeWaterGraphics&) = delete;

    struct MaterialCall {
        std::u16string file;
        bool surface;
        std::vector<void*> textures;
    };
    void* GetSceneTexture() override { return haveScene ? Token("scene") : nullptr; }
    void* CreateColourTexture(const uint8_t c[4]) override { return Token(Colour(c)); }
    void* LoadTexture(const wchar* name) override { return Token(name ? "tex:" + Narrow(name) : "white"); }
    void* CreateNormalMap(const uint8_t*) override { return Token("normalmap"); }
    // Tokens are numbered after the push, so the first material is "material1" and the token
    // number is one more than the index in materials. A null file is recorded as an empty name.
    void* CreateMaterial(const wchar* file, bool surface, uint32_t count, void* const* textures) override {
        materials.push_back({file ? file : u"", surface, std::vector<void*>(textures, textures + count)});
        return Token("material" + std::to_string(materials.size()));
    }
    // Only counts: the tokens belong to the fake and stay valid, so a test can still compare a
    // handle the water has released.
    void Release(void*) override { ++releases; }
    // Copies the mesh, since the caller's arrays need not outlive the call, and keeps the callback
    // so that a test can play the part of the device and report the water as drawn.
    void* CreateModel(const WaterVertex* v, uint32_t vc, const uint16_t* i, uint32_t ic, void* material, CIGrScene*,
                      void (*visible)(void*), void* user) override {
        vertices.assign(v, v + vc);
        indices.assign(i, i + ic);
        modelMaterial = material;
        onVisible = visible;
        visibleUser = user;
        return Token("model");
    }
    void DestroyModel(void*) override { ++modelsDestroyed; }
    // Hands out the recorded vertices themselves, so what the water writes is what the tests read.
    // The number of locks also serves the tests as the number of simulated frames.
    WaterVertex* LockVertices(void*) override {
        ++locks;
        return vertices.data();
    }
    void UnlockVertices(void*, const Vec3& min, const Vec3&) override {
        ++unlocks;
        unlockMin = min;
    }
    void SetModelMaterial(void*, void* material) override {
        modelMaterial = material;
        ++materialSets;
    }
    // Keeps the last value for each token, so a test sees the state after a frame and not the
    // sequence of calls.
    void SetModelConstant(void*, uint32_t token, const float value[4]) override {
        constants[token] = {value[0], value[1], value[2], value[3]};
        ++constantSets;
    }
    void SetModelShaderKey(void*, uint32_t key) override { shaderKey = key; }
    void EnableModel(void*, bool on) override { enabled = on; }
    void SetComputeBox(void*, const Vec3& min, const Vec3&) override { computeMin = min; }
    void SetHeightTexture(const uint8_t* h) override { heights.assign(h, h + WAVE_N * WAVE_N); }

    // Gives the same pointer for the same name and a different one for each new name, creating it
    // on first use. A test can therefore name the handle it expects instead of storing the one
    // returned. The separately allocated int keeps the address fixed while the map grows.
    void* Token(const std::string& name) {
        auto it = m_tokens.find(name);
        if (it == m_tokens.end())
            it = m_tokens.emplace(name, std::make_unique<int>(0)).first;
        return it->second.get();
    }
    // Puts the bytes into the token name, such as "colour:200,150,60,255", so two textures compare
    // equal exactly when their four bytes do.
    static std::string Colour(const uint8_t c[4]) {
        return "colour:" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," +
               std::to_string(c[3]);
    }
    // Cuts each character down to one char, which is enough for the plain ASCII file names used
    // here.
    static std::string Narrow(const wchar* s) {
        std::string out;
        for (; *s; ++s)
            out += static_cast<char>(*s);
        return out;
    }

    bool haveScene = true;
    std::vector<MaterialCall> materials;
    std::vector<WaterVertex> vertices;
    std::vector<uint16_t> indices;
    void* modelMaterial = nullptr;
    void (*onVisible)(void*) = nullptr;
    void* visibleUser = nullptr;
    uint32_t locks = 0, unlocks = 0, releases = 0, materialSets = 0, constantSets = 0, modelsDestroyed = 0;
    Vec3 unlockMin{}, computeMin{};
    std::map<uint32_t, std::array<float, 4>> constants;
    uint32_t shaderKey = 0;
    bool enabled = false;
    std::vector<uint8_t> heights;

private:
    std::map<std::string, std::unique_ptr<int>> m_tokens;
};

// A record that shows the water: the flag is set and the pattern's alpha is not zero, and clearing
// either one hides it. The amplitude is a parameter because a change of it alone forces a new
// simulation.
MapEnvWater Record(float amplitude = 20) {
    MapEnvWater w;
    MapEnvWaterDefault(&w);
    w.flags = 1;
    w.patternColor[0] = 10, w.patternColor[1] = 20, w.patternColor[2] = 30, w.patternColor[3] = 255;
    w.animAmplitude = amplitude;
    w.animWind[0] = 30, w.animWind[1] = 10;
    w.animChoppiness = 1;
    w.depthAttenuation = 0;
    return w;
}

class WaterTest : public ::testing::Test {
protected:
    // Starts the jobs before any frame needs them, then sets the surface material (last argument
    // 1) and the underwater one (0). They become material1 and material2, and only the surface one
    // carries a constant, token 0x1234.
    void SetUp() override {
        GrTestStartJobs();
        water = new CWater(nullptr);
        const uint32_t tokens[] = {0x1234};
        const MaterialValue values[] = {{{1, 2, 3, 4}}};
        water->SetMaterial(nullptr, nullptr, 0, tokens, values, 1, 1);
        water->SetMaterial(nullptr, nullptr, 0, nullptr, nullptr, 0, 0);
    }
    // The water goes here, before the fixture's members are destroyed, so the fake is still
    // installed while the water gives back its handles.
    void TearDown() override { delete water; }

    // Runs 0.1 s looking along +x. The callback comes after Update, as drawing does, so drawn
    // affects the following frame and not this one.
    void Frame(const Vec3& eye, const MapEnvWater& record, bool drawn = false) {
        water->Update(0.1f, eye, {1, 0, 0}, record);
        if (drawn)
            graphics.onVisible(graphics.visibleUser);
    }

    CFakeWaterGraphics graphics;
    CWater* water = nullptr;
};

TEST(WaterMesh, HasTheGridAndRingAndEveryTriangleWoundAlike) {
    std::vector<WaterVertex> vertices;
    std::vector<uint16_t> indices;
    WaterBuildMesh(&vertices, &indices);
    // The grid has 64 x 64 = 4096 vertices and the ring 4 x 63 = 252. The grid's 63 x 63 cells
    // make 7938 triangles and a band of two per ring vertex adds 504: 8442 triangles, or 25326
    // indices.
    ASSERT_EQ(vertices.size(), 4348u);
    ASSERT_EQ(indices.size(), 25326u);
    EXPECT_FLOAT_NEAR(vertices[4096].position.x, -33941.0f);
    EXPECT_FLOAT_NEAR(vertices[4096].position.y, -33941.0f);
    // A ring side runs from -33941 to 33941 in 63 steps, so neighbours are 67882 / 63 = 1077.4921
    // apart.
    EXPECT_NEAR(vertices[4097].position.x - vertices[4096].position.x, 1077.4921f, 0.001f);
    EXPECT_FLOAT_NEAR(vertices[4347].position.x, 33941.0f);
    EXPECT_FLOAT_NEAR(vertices[4347].normal.z, -3.0f);
    uint32_t used[4348] = {};
    for (size_t t = 0; t < indices.size(); t += 3) {
        const Vec3& a = vertices[indices[t]].position;
        const Vec3& b = vertices[indices[t + 1]].position;
        const Vec3& c = vertices[indices[t + 2]].position;
        // The z part of the cross product of two edges: its sign gives the winding seen along z.
        // The strict comparison also rejects a triangle without area.
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        ASSERT_LT(cross, 0) << "triangle " << t / 3;
        for (int k = 0; k < 3; ++k)
            ++used[indices[t + k]];
    }
    for (uint32_t v = 0; v < 4348; ++v)
        ASSERT_GT(used[v], 0u) << v;
    // A flat patch: six unit normals up inside, the border ones sum theirs.
    WaterWriteNormals(vertices.data(), 0, WAVE_N);
    // Column 20 of row 20 lies well inside the grid, where six triangles meet. The normals are
    // sums and not unit vectors, and up is -z, hence -6.
    const Vec3& inner = vertices[20 * WAVE_N + 20].normal;
    EXPECT_NEAR(inner.z, -6, 1e-4f);
    EXPECT_NEAR(inner.x, 0, 1e-4f);
    for (uint32_t v = 0; v < WAVE_N * WAVE_N; ++v)
        ASSERT_LT(vertices[v].normal.z, 0) << v;
}

TEST_F(WaterTest, TheFirstMaterialMakesTheModelWithTheBuiltInTextures) {
    ASSERT_EQ(graphics.materials.size(), 2u);
    EXPECT_TRUE(graphics.materials[0].file.empty());
    EXPECT_TRUE(graphics.materials[0].surface);
    EXPECT_EQ(graphics.materials[0].textures,
              (std::vector<void*>{graphics.Token("scene"), graphics.Token("normalmap"), graphics.Token("white")}));
    EXPECT_EQ(graphics.vertices.size(), WATER_VERTICES);
    EXPECT_EQ(graphics.indices.size(), WATER_INDICES);
    // The underwater material came second and the mode was still none.
    EXPECT_EQ(graphics.modelMaterial, graphics.Token("material2"));
}

TEST_F(WaterTest, AMaterialFileWithoutTexturesFallsBackToTheBuiltInOne) {
    CGrLogCapture log;
    const wchar* names[] = {nullptr, u"Water/bump.dds"};
    // The count decides, not the array: with a count of 0 the names are not used, and the file is
    // given up for the built-in material with a log entry.
    water->SetMaterial(u"Water/sea.amat", names, 0, nullptr, nullptr, 0, 1);
    EXPECT_TRUE(graphics.materials.back().file.empty());
    EXPECT_TRUE(log.Logged("comes with no textures"));
    // A null first name stands for the scene texture. The list keeps the two entries given and is
    // not filled up to three.
    water->SetMaterial(u"Water/sea.amat", names, 2, nullptr, nullptr, 0, 1);
    EXPECT_EQ(graphics.materials.back().file, u"Water/sea.amat");
    EXPECT_EQ(graphics.materials.back().textures,
              (std::vector<void*>{graphics.Token("scene"), graphics.Token("tex:Water/bump.dds")}));
}

// Without post-processing surfaces there is no scene texture: the water is
// made over a texture of its shallow colour in its place, and made again
// when the record's shallow colour changes, so that the sea still draws.
TEST_F(WaterTest, WithoutASceneTextureTheShallowColourStandsInForIt) {
    graphics.haveScene = false;
    // This water shares the fake with the fixture's own, which has already made materials, so the
    // checks below look at the last entry or at growth since a stored count.
    CWater dry(nullptr);
    const wchar* names[] = {nullptr, nullptr, u"Water/pattern.dds"};
    dry.SetMaterial(nullptr, names, 3, nullptr, nullptr, 0, 1);
    dry.SetMaterial(nullptr, names, 3, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(dry.HasModel());
    EXPECT_TRUE(dry.UsesStandIn(1));
    MapEnvWater record = Record();
    const uint8_t first[4] = {record.surfaceShallowColor[0], record.surfaceShallowColor[1],
                              record.surfaceShallowColor[2], 255};
    ASSERT_GE(graphics.materials.size(), 2u);
    EXPECT_EQ(graphics.materials.back().textures,
              (std::vector<void*>{graphics.Token(CFakeWaterGraphics::Colour(first)), graphics.Token("normalmap"),
                                  graphics.Token("tex:Water/pattern.dds")}));
    // The default record's colour is already the stand-in's: nothing is made again.
    size_t made = graphics.materials.size();
    dry.Update(0.1f, {0, 0, -100}, {1, 0, 0}, record);
    EXPECT_EQ(graphics.materials.size(), made);
    record.surfaceShallowColor[0] = 200, record.surfaceShallowColor[1] = 150, record.surfaceShallowColor[2] = 60;
    dry.Update(0.1f, {0, 0, -100}, {1, 0, 0}, record);
    const uint8_t second[4] = {200, 150, 60, 255};
    // Both materials sample the colour in place of the scene, so a change remakes both, the
    // surface one first: it gets number made + 1, which the model must then show.
    ASSERT_EQ(graphics.materials.size(), made + 2);
    for (size_t i = made; i < made + 2; ++i)
        EXPECT_EQ(graphics.materials[i].textures[0], graphics.Token(CFakeWaterGraphics::Colour(second))) << i;
    EXPECT_EQ(dry.GetMode(), WATER_MODE_SURFACE);
    EXPECT_EQ(graphics.modelMaterial, graphics.Token("material" + std::to_string(made + 1)));
    EXPECT_TRUE(graphics.enabled);
    made = graphics.materials.size();
    dry.Update(0.1f, {0, 0, -100}, {1, 0, 0}, record);
    EXPECT_EQ(graphics.materials.size(), made);
    // With the scene texture back, the next material is made over it.
    graphics.haveScene = true;
    dry.SetMaterial(nullptr, names, 3, nullptr, nullptr, 0, 1);
    EXPECT_EQ(graphics.materials.back().textures[0], graphics.Token("scene"));
    EXPECT_FALSE(dry.UsesStandIn(1));
}

TEST_F(WaterTest, HiddenWaterIsNotSimulated) {
    MapEnvWater record = Record();
    record.flags = 0;
    Frame({0, 0, -100}, record);
    EXPECT_FALSE(graphics.enabled);
    EXPECT_FALSE(water->IsVisible());
    record = Record();
    // A pattern alpha of zero hides the water just as the cleared flag does. No vertices have been
    // locked after either frame, so the single lock at the end comes from the visible one.
    record.patternColor[3] = 0;
    Frame({0, 0, -100}, record);
    EXPECT_EQ(graphics.locks, 0u);
    Frame({0, 0, -100}, Record());
    EXPECT_TRUE(graphics.enabled);
    EXPECT_EQ(graphics.locks, 1u);
}

// The first frame simulates. The second does not, as nothing reported a draw, and neither does the
// third, whose callback comes after its Update. That draw makes the fourth simulate, and the fifth
// does so for its new amplitude alone.
TEST_F(WaterTest, OnlyDrawnWaterIsSimulatedAgainUnlessTheAmplitudeChanges) {
    Frame({0, 0, -100}, Record());
    Frame({0, 0, -100}, Record());
    EXPECT_EQ(graphics.locks, 1u);
    EXPECT_EQ(graphics.unlocks, 1u);
    Frame({0, 0, -100}, Record(), true);
    // Reading the flag clears it, hence true and then false. The next frame still simulates, so
    // this read must not use up what Update relies on.
    EXPECT_TRUE(water->WasRendered());
    EXPECT_FALSE(water->WasRendered());
    Frame({0, 0, -100}, Record());
    EXPECT_EQ(graphics.locks, 2u);
    Frame({0, 0, -100}, Record(25));
    EXPECT_EQ(graphics.locks, 3u);
    EXPECT_FLOAT_NEAR(water->GetAmplitude(), 25);
}

TEST_F(WaterTest, CrossingTheSurfaceSwitchesTheMaterialAndItsConstantsOnce) {
    Frame({0, 0, -100}, Record());
    EXPECT_EQ(water->GetMode(), WATER_MODE_SURFACE);
    EXPECT_EQ(graphics.modelMaterial, graphics.Token("material1"));
    EXPECT_FLOAT_NEAR(graphics.constants[0x1234], (std::array<float, 4>{1, 2, 3, 4}));
    // Taken after the surface material is in place: staying above must add no call, and going
    // under must add exactly one.
    const uint32_t sets = graphics.materialSets;
    Frame({0, 0, -50}, Record());
    EXPECT_EQ(graphics.materialSets, sets);
    // z = 0 is already under the surface (up is -z).
    Frame({0, 0, 0}, Record());
    EXPECT_EQ(water->GetMode(), WATER_MODE_UNDERWATER);
    EXPECT_EQ(graphics.modelMaterial, graphics.Token("material2"));
    EXPECT_EQ(graphics.materialSets, sets + 1);
}

TEST_F(WaterTest, TheFrameConstantsComeFromTheRecord) {
    MapEnvWater record = Record();
    // Colours are stored blue first while the constants are red first, so byte 2 with 51 arrives
    // as component 0 with 51 / 255 = 0.2.
    record.surfaceDeepColor[0] = 255;  // blue
    record.surfaceDeepColor[2] = 51;   // red
    record.bumpTile0 = 96;
    record.bumpSpeed0 = 1;
    record.bumpAngle0 = 90;
    record.bumpAmount = 512;
    Frame({0, 0, -100}, record);
    EXPECT_NEAR(graphics.constants[0x50C7201D][0], 0.2f, 1e-6f);
    EXPECT_NEAR(graphics.constants[0x50C7201D][2], 1.0f, 1e-6f);
    // The pattern's colour is doubled, 30 x 2 / 255 = 0.235 for red, but its alpha is not: 255
    // stays 1.
    EXPECT_NEAR(graphics.constants[0xB1D67538][0], 30 * 2 / 255.0f, 1e-6f);
    EXPECT_NEAR(graphics.constants[0xB1D67538][3], 1.0f, 1e-6f);
    EXPECT_NEAR(graphics.constants[0xB007407F][2], 0.5f, 1e-6f);
    EXPECT_NEAR(graphics.constants[0xB8DA19B0][0], 96 / 3072.0f, 1e-6f);
    // Scroll at 90 degrees: 0.1 s x 1 x 96 / 96 along y.
    EXPECT_NEAR(graphics.constants[0x4EF7EB64][1], 0.1f, 1e-5f);
    EXPECT_NEAR(graphics.constants[0x4EF7EB64][0], 0.0f, 1e-5f);
    EXPECT_EQ(graphics.shaderKey, WATER_SHADER_KEY);
    EXPECT_FLOAT_NEAR(graphics.computeMin.x, -33941.0f);
    // A scroll that overflows starts again from nothing.
    record.bumpAngle0 = 0;
    // Each value fits a float, whose limit is about 3.4e38, but their product does not.
    record.bumpSpeed0 = 1e38f;
    record.bumpTile0 = 1e38f;
    Frame({0, 0, -100}, record);
    EXPECT_FLOAT_NEAR(graphics.constants[0x4EF7EB64][0], 0.0f);
    EXPECT_FLOAT_NEAR(graphics.constants[0x4EF7EB64][1], 0.0f);
}

TEST_F(WaterTest, TheDetailShaderFollowsTheFirstFlagOfTheMap) {
    // The second pair sets another bit, so the test fails if any flag at all, and not just the
    // lowest, turns on the detail key.
    for (const auto& [flags, key] : {std::pair{0x1u, WATER_SHADER_KEY_DETAIL}, std::pair{0x2u, WATER_SHADER_KEY}}) {
        CMap map(u"water.map", MAP_TYPE_CLIENT, 1);
        map.SetModuleCount(MODULE_COUNT_MAX - 1);
        CMapParams params;
        params.SetRect(RectF{-3072, -3072, 3072, 3072});
        params.SetFlags(flags);
        map.SetModule(MAP_MODULE_PARAMS, &params);
        {
            CWater mapWater(&map);
            mapWater.SetMaterial(nullptr, nullptr, 0, nullptr, nullptr, 0, 0);
            mapWater.Update(0.1f, {0, 0, -100}, {1, 0, 0}, Record());
            EXPECT_EQ(graphics.shaderKey, key) << flags;
        }
        // params is declared after map and so destroyed before it; taking it out here leaves the
        // map without a pointer to a dead object. The inner block has already ended the water that
        // used the map.
        map.SetModule(MAP_MODULE_PARAMS, nullptr);
    }
}

TEST_F(WaterTest, TheJobsWriteTheWavesTheFieldComputesAndTheEdgesStayFlat) {
    const Vec3 eye{1000, -500, -200};
    Frame(eye, Record());
    // The jobs write into the fake's vertices, so the test must not read them before they are
    // done.
    water->Wait();
    // An independent field run with the same step, wind, amplitude and choppiness as the frame,
    // and placed for the same eye and direction, gives the expected vertices.
    CWaveField reference;
    reference.Simulate(0.1f, Vec2{30, 10}, 20, 1);
    ASSERT_TRUE(reference.PlacePatch(eye, Vec3{1, 0, 0}));
    std::vector<WaterVertex> expected(WAVE_N * WAVE_N);
    reference.WriteVertices(expected.data(), 0, WAVE_N);
    bool moved = false;
    for (uint32_t v = 0; v < WAVE_N * WAVE_N; ++v) {
        ASSERT_FLOAT_NEAR(graphics.vertices[v].position.z, expected[v].position.z) << v;
        ASSERT_FLOAT_NEAR(graphics.vertices[v].position.x, expected[v].position.x) << v;
        // Guards against an empty success: two flat patches would match as well.
        moved = moved || std::fabs(expected[v].position.z) > 1e-3f;
        const uint32_t x = v % WAVE_N, y = v / WAVE_N;
        // The two outermost rows and columns on each side, 0, 1, 62 and 63, must stay at zero, so
        // that the patch meets the flat water around it without a step.
        if (x < 2 || y < 2 || x > WAVE_N - 3 || y > WAVE_N - 3) {
            ASSERT_FLOAT_NEAR(graphics.vertices[v].position.z, 0) << v;
        }
    }
    EXPECT_TRUE(moved);
    // The first vertex after the grid is a corner of the ring, which moves with the eye.
    EXPECT_FLOAT_NEAR(graphics.vertices[WAVE_N * WAVE_N].position.x, eye.x - WATER_RING_HALF);
    EXPECT_FLOAT_NEAR(graphics.unlockMin.y, eye.y - WATER_RING_HALF);
}

TEST_F(WaterTest, TheSurfaceOutsideThePatchIsFlatAndInsideFollowsTheWaves) {
    Frame({0, 0, -100}, Record());
    Vec3 p, n;
    const RectF rect = water->Field().GetPatchRect();
    water->GetSurface({rect.x1, rect.y0 + 10, 0}, &p, &n);
    EXPECT_FLOAT_NEAR(p.z, 0);
    EXPECT_FLOAT_NEAR(n.z, -1);
    // Twenty cells in from the patch's corner, far from its flat edges, the water must agree with
    // its field and have a height other than zero.
    water->GetSurface({rect.x0 + 20 * WAVE_CELL, rect.y0 + 20 * WAVE_CELL, 0}, &p, &n);
    Vec3 expected, expectedNormal;
    water->Field().GetSurface({rect.x0 + 20 * WAVE_CELL, rect.y0 + 20 * WAVE_CELL, 0}, &expected, &expectedNormal);
    EXPECT_FLOAT_NEAR(p.z, expected.z);
    EXPECT_NE(p.z, 0);
    water->ResetSimulation();
    // After a reset the amplitude reads -1, and the point that was just displaced lies flat again.
    EXPECT_FLOAT_NEAR(water->GetAmplitude(), -1);
    water->GetSurface({rect.x0 + 20 * WAVE_CELL, rect.y0 + 20 * WAVE_CELL, 0}, &p, &n);
    EXPECT_FLOAT_NEAR(p.z, 0);
}

TEST_F(WaterTest, TheHeightTextureIsMadeOnRequest) {
    Frame({0, 0, -100}, Record());
    // Nothing has been requested yet, so this refresh must upload nothing.
    water->RefreshHeightTexture();
    EXPECT_TRUE(graphics.heights.empty());
    water->RequestHeightTexture();
    water->RefreshHeightTexture();
    ASSERT_EQ(graphics.heights.size(), WAVE_N * WAVE_N);
    // The bounds start crossed over so that the heights set both. The lowest wave must become 0
    // and the highest 255, which means the heights are stretched over the whole byte range.
    uint8_t lo = 255, hi = 0;
    for (uint8_t h : graphics.heights)
        lo = std::min(lo, h), hi = std::max(hi, h);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);
}

}  // namespace

namespace vl_shaders {
// Declared outside the unnamed namespace, because inside it these names would mean other variables
// than the assembled shader arrays.
extern const uint32_t Dx9WaterSurface[], Dx9WaterSurfaceCount, Dx9WaterUnder[], Dx9WaterUnderCount;
}

namespace {

TEST(WaterMaterial, TheBuiltInShadersTranslateAndTheMaterialsLoadWithTheirThreeTextures) {
    const std::pair<const uint32_t*, uint32_t> programs[] = {
        {vl_shaders::Dx9WaterSurface, vl_shaders::Dx9WaterSurfaceCount},
        {vl_shaders::Dx9WaterUnder, vl_shaders::Dx9WaterUnderCount}};
    for (const auto& [tokens, count] : programs) {
        rd9::ShaderProgram program;
        std::string error;
        // Translation needs the parsed program, so a failed parse ends the test here with the
        // parser's message.
        ASSERT_TRUE(rd9::ShaderParse(tokens, count, &program, &error)) << error;
        rd9::ShaderGlsl glsl;
        ASSERT_TRUE(rd9::ShaderTranslate(program, &glsl, &error)) << error;
    }
    // The device's generator makes the vertex shader of the water's vertices.
    std::vector<uint32_t> vs;
    DxConstantMap map;
    for (uint32_t key : {0u, WATER_SHADER_KEY, WATER_SHADER_KEY_DETAIL})
        EXPECT_TRUE(Dx9GenerateVertexShader(key, 0x2 | 0x10 | 0x40, WATER_TEXGEN_WORDS, WATER_TEXGEN, 0, 0, 0x300, &vs,
                                            &map))
            << key;
    // The textures and materials below are made on this device, so it has to be created first.
    CGrTestDevice device;
    const uint8_t white[4] = {255, 255, 255, 255};
    for (bool surface : {true, false}) {
        const std::vector<uint8_t>& file = WaterMaterialFile(surface);
        ASSERT_FALSE(file.empty());
        CIGrTexture* textures[3] = {GrBuildColorTextureDefault(white), GrBuildColorTextureDefault(white),
                                    GrBuildColorTextureDefault(white)};
        CGrLogCapture log;
        CIGrMaterial* material =
            GrMaterialCreate(static_cast<uint32_t>(file.size()), file.data(), 3, textures, 0, GR_SORT_DEFAULT);
        ASSERT_NE(material, nullptr);
        // The message is evaluated only when the check fails, so Errors()[0] is not read from an
        // empty list.
        EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
        material->Release();
        for (CIGrTexture* t : textures)
            t->Release();
    }
}

}  // namespace

namespace {

TEST(WaterEnvironment, TheEnvironmentSendsItsWaterMaterialsToTheMapsWater) {
    GrTestStartJobs();
    // The file table is held around the inner block, so the context, the record and the water are
    // all destroyed before it is released.
    MapFileTableAcquire();
    {
        EnvTest::CRecordingDevice device;
        CFakeWaterGraphics graphics;
        IEnv::CEnvContext context(nullptr, 20000, true, 0);
        context.InitAppliers();
        MapEnvWater record;
        MapEnvWaterDefault(&record);
        const wchar* textures[] = {nullptr, u"Water/bump.dds"};
        record.material = CMaterialData(u"Water/sea.amat", textures, 2, nullptr, nullptr, 0);
        // The same record goes into every group type, so the result does not depend on which of
        // them the context takes its water from.
        for (uint32_t g = 0; g < IEnv::MAP_ENV_GROUP_TYPES; ++g)
            context.Global()->SetWater(g, record);
        CWater water(nullptr);
        context.Update(0.1f, {0, 0, -100}, {1, 0, 0}, {0, 0, 0}, &water);
        // One update sends the surface material alone, and that is enough to give the water its
        // model.
        ASSERT_EQ(graphics.materials.size(), 1u);
        EXPECT_EQ(graphics.materials[0].file, u"Water/sea.amat");
        EXPECT_TRUE(graphics.materials[0].surface);
        EXPECT_TRUE(water.HasModel());
    }
    MapFileTableRelease();
}

}  // namespace
