/*
 * Plays small scenes built in memory against a recording graphics layer and checks when an image
 * gets its quad, where it is placed, what a draw carries and what scripts can change. The fixture
 * installs that layer and a fixed clock; a test describes its groups, Play loads them, and the
 * results are read from the recorded calls and draws or straight from the content. The scene has
 * to be dropped while the recording layer is still installed, because the contents give their
 * handles back to whichever layer is current.
 */
#include "Engine/Cinema/CinImage.h"

#include "Engine/Cinema/CinContentTestSupport.h"
#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Cinema;

// The time handed out by Now(). It is a variable because PlayingScene::Load takes its address as
// well.
uint64_t s_now = 7000000000ull;
uint64_t Now() {
    return s_now;
}

// Cuts UTF-16 units down to single chars, which is enough for the ASCII paths used here.
std::string Narrow(const std::u16string& s) {
    return std::string(s.begin(), s.end());
}

// 999 lies far above the indices these tests reach with Make, so the white texture cannot be taken
// for a made handle.
void* const WHITE = reinterpret_cast<void*>(uintptr_t{999});

// Handles are 1-based indices into the names of what was made.
struct FakeImages : ICinImages {
    // Holds material loads, quad builds and releases in order. Texture loads and draws are not
    // entered, so an empty list means that no material was asked for yet.
    std::vector<std::string> calls;
    std::vector<std::string> names;
    // One flag answers for whichever texture is asked about; tests flip it to let loading move on.
    bool texturesLoaded = false;
    bool materialLoaded = false;
    // Goes up with each handle given out, the white texture included, and down with each release,
    // so a forgotten or doubled release shows as a value other than zero.
    int held = 0;
    std::vector<CinImageDraw> draws;
    std::vector<uint32_t> passes;
    float pivot[2] = {}, size0[4] = {}, size1[4] = {};

    // The number is taken after the push, so the first handle is 1. Handle 0 would be null, which
    // the interface uses for a texture that does not exist.
    void* Make(const std::string& name) {
        ++held;
        names.push_back(name);
        return reinterpret_cast<void*>(static_cast<uintptr_t>(names.size()));
    }
    // The white handle must be tested first: 999 - 1 would index past the end of the names.
    std::string Name(void* h) const {
        return h == WHITE ? "white" : names[reinterpret_cast<uintptr_t>(h) - 1];
    }

    void* LoadTexture(const std::u16string& path) override { return Make(Narrow(path)); }
    // The pointer is the same at each call but still counts as held, since the caller owes one
    // release per call.
    void* WhiteTexture() override {
        ++held;
        return WHITE;
    }
    bool TextureLoaded(void*) override { return texturesLoaded; }
    // Two different sizes let a test tell which texture ended up in which size constant.
    void TextureSize(void* t, uint32_t* w, uint32_t* h) override {
        *w = Name(t) == "a.dds" ? 200 : 64;
        *h = Name(t) == "a.dds" ? 100 : 32;
    }
    void ReleaseTexture(void* t) override {
        --held;
        calls.push_back("release " + Name(t));
    }
    // Writes the textures in slot order, as in "material m.amat a.dds b.dds white". The slots must
    // hold real handles, for Name cannot look up null.
    void* LoadMaterial(const std::u16string& path, void* const t[3]) override {
        std::string call = "material " + Narrow(path);
        for (int i = 0; i < 3; ++i)
            call += " " + Name(t[i]);
        calls.push_back(call);
        return Make("material");
    }
    bool MaterialLoaded(void*) override { return materialLoaded; }
    void ReleaseMaterial(void* m) override {
        --held;
        calls.push_back("release " + Name(m));
    }
    // Copies the arrays, because the caller's storage need not outlive the call. Only the last
    // quad's values are kept.
    void* BuildQuad(void*, const float p[2], const float s0[4], const float s1[4]) override {
        std::memcpy(pivot, p, sizeof pivot);
        std::memcpy(size0, s0, sizeof size0);
        std::memcpy(size1, s1, sizeof size1);
        calls.push_back("quad");
        return Make("quad");
    }
    void ReleaseQuad(void* q) override {
        --held;
        calls.push_back("release " + Name(q));
    }
    // Both lists grow together, so passes[i] is the pass of draws[i].
    void DrawQuad(void*, const CinImageDraw& d, uint32_t pass) override {
        draws.push_back(d);
        passes.push_back(pass);
    }
};

// A static property that carries a number and no text.
CinTest::Property S(uint8_t type, uint64_t value) {
    return {type, value, u""};
}

// Float statics travel as their bit pattern in the low 32 bits: 0.5 becomes 0x3F000000 with a zero
// upper half.
uint64_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// A single key at time 0; the tests count on it to give the same value at whatever moment they
// look.
CinTest::Track Constant(uint8_t property, float value) {
    CinTest::Track t;
    t.type = property;
    t.curve = {{0, value, 0, 0}};
    return t;
}

// The scene is declared after the layer and the host it uses, so it is also destroyed before them.
class CinImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        CinSetTimeSourceForTest(Now);
        CinImagesSet(&images);
    }
    void TearDown() override {
        playing.Drop();
        CinImagesSet(nullptr);
        CinSetTimeSourceForTest(nullptr);
        // Can only hold after Drop: until then the contents still own their textures and quads.
        EXPECT_EQ(images.held, 0);
    }
    // An image of texture a.dds (200 x 100) and material m.amat.
    static CinTest::Group Image(uint64_t id, std::vector<CinTest::Property> extra = {}) {
        CinTest::Group g;
        g.name = id;
        g.kind = CIN_KIND_IMAGE;
        // The order matters to the test that removes one of them: the texture comes first and,
        // without extras, the material last.
        g.props = {{60, 0, u"a.dds"}, {31, 0, u"m.amat"}};
        g.props.insert(g.props.end(), extra.begin(), extra.end());
        return g;
    }
    void Play(std::vector<CinTest::Group> groups) {
        CinTest::Scene s;
        s.sequences[0].name = 1;
        s.sequences[0].length = 10;
        s.sequences[0].groups = std::move(groups);
        // Set before Load, so that loading has nothing to wait for and the scene can go straight
        // on to playing.
        images.texturesLoaded = images.materialLoaded = true;
        playing.Load(s, &host, nullptr, &s_now);
    }
    // The index is the group's place in the list given to Play. The cast is unchecked and holds
    // because the groups here are of the image kind.
    CImage* At(uint32_t i) const { return static_cast<CImage*>(playing.Content(i)); }

    FakeImages images;
    CinTest::ScreenHost host;
    CinTest::PlayingScene playing;
};

// Loads the scene by hand instead of through Play, since the loading flags must stay false during
// the first updates.
TEST_F(CinImageTest, TheQuadWaitsForTexturesAndMaterialThenTakesItsSizeFromTheFirstTexture) {
    CinTest::Scene s;
    s.sequences[0].name = 1;
    s.sequences[0].length = 10;
    s.sequences[0].groups = {Image(1, {{61, 0, u"b.dds"}, S(24, 50), S(20, Bits(0.5f)), S(21, Bits(-0.25f))})};
    CinTest::PlayingScene scene;
    scene.bytes = CinTest::Write(s);
    scene.scene = new CScene(&host);
    scene.scene->AddRef();
    ASSERT_TRUE(scene.scene->LoadFromMemory(scene.bytes.data(), static_cast<uint32_t>(scene.bytes.size()), nullptr));
    // Enough updates to reach the wait for content, where the scene must stay while the textures
    // are out.
    for (int i = 0; i < 3; ++i)
        scene.scene->UpdateState();
    EXPECT_EQ(scene.scene->GetState(), SCENE_WAIT_CONTENT);
    EXPECT_TRUE(images.calls.empty());
    images.texturesLoaded = true;
    scene.scene->UpdateState();
    // The third texture is the white one; the material is not loaded yet.
    EXPECT_EQ(images.calls, (std::vector<std::string>{"material m.amat a.dds b.dds white"}));
    EXPECT_EQ(scene.scene->GetState(), SCENE_WAIT_CONTENT);
    images.materialLoaded = true;
    scene.scene->UpdateState();
    EXPECT_EQ(scene.scene->GetState(), SCENE_READY);
    // The image lets go of its own material reference as soon as the quad is built, not at the
    // end.
    EXPECT_EQ(images.calls.back(), "release material");
    EXPECT_FLOAT_NEAR(std::vector<float>(images.pivot, images.pivot + 2), (std::vector<float>{0.5f, -0.25f}));
    EXPECT_FLOAT_NEAR(std::vector<float>(images.size0, images.size0 + 4), (std::vector<float>{200, 100, 0, 0}));
    EXPECT_FLOAT_NEAR(std::vector<float>(images.size1, images.size1 + 4), (std::vector<float>{64, 32, 0, 0}));
    const CImage* image = static_cast<CImage*>(scene.scene->Current()->GetContent(0));
    // Static 24 is 50: half size; height by the texture's 200 x 100.
    EXPECT_FLOAT_NEAR(image->QuadSize()[0], 0.5f);
    EXPECT_FLOAT_NEAR(image->QuadSize()[1], 0.25f);
    scene.Drop();
    // The whole list is compared, so the order of the releases is fixed too: material, then the
    // three textures, then the quad.
    EXPECT_EQ(images.calls, (std::vector<std::string>{"material m.amat a.dds b.dds white", "quad",
                                                      "release material", "release a.dds", "release b.dds",
                                                      "release white", "release quad"}));
}

TEST_F(CinImageTest, WithoutAFirstTextureOrAMaterialNothingIsDrawn) {
    CinTest::Group noTexture = Image(1);
    // Takes out property 60, the first texture.
    noTexture.props.erase(noTexture.props.begin());
    CinTest::Group noMaterial = Image(2);
    // Takes out property 31, the material.
    noMaterial.props.pop_back();
    Play({noTexture, noMaterial});
    // An image with nothing to show must not hold up the scene.
    EXPECT_EQ(playing.scene->GetState(), SCENE_PLAYING);
    playing.scene->RenderPass(1);
    EXPECT_TRUE(images.draws.empty());
    EXPECT_FALSE(At(1)->HasQuad());
}

TEST_F(CinImageTest, AChildIsPlacedInItsParentsFrame) {
    // Static 57 is a factor in percent: 100 keeps the full offset, while the child's 50 halves
    // both its position and the parent's effect on its scale.
    CinTest::Group parent = Image(1, {S(57, 100)});
    parent.tracks = {Constant(24, 0.5f), Constant(1, 90), Constant(31, 3), Constant(22, 50)};
    CinTest::Group child = Image(2, {S(57, 50), S(58, 1), S(65, 1)});
    child.tracks = {Constant(24, 0.2f), Constant(1, 10), Constant(22, 50)};
    CinTest::Group orphan = Image(3);
    orphan.tracks = {Constant(24, 0.7f), Constant(25, 0.3f)};
    Play({parent, child, orphan});
    const float pi = 3.14159265f;
    // The parent's 90 degrees and the child's 10 add up to 100; the factor does not weaken the
    // turn.
    EXPECT_NEAR(At(1)->Rotation(), pi / 2 + pi / 18, 1e-5);
    float scale[2];
    // The child has no scale track, so its own scale is 1 and the result shows the parent's 3
    // alone, drawn towards 1 by the child's factor.
    At(1)->Scale(scale);
    // ((3 - 1) * 0.5 + 1, 1)
    EXPECT_FLOAT_NEAR(scale[0], 2);
    EXPECT_FLOAT_NEAR(scale[1], 1);
    float at[2];
    At(1)->Position(at);
    // 0.5 · ((0.5, 0) + (0.2 · 2, 0) turned by -90 degrees) = 0.5 · (0.5, -0.4)
    EXPECT_NEAR(at[0], 0.25f, 1e-5);
    EXPECT_NEAR(at[1], -0.2f, 1e-5);
    // Track 22 is 50 on both images: 0.5 · 0.5 = 0.25.
    EXPECT_FLOAT_NEAR(At(1)->Opacity(), 0.25f);
    // Without static 57 the factor is 0: the centre, whatever the track says.
    At(2)->Position(at);
    EXPECT_FLOAT_NEAR(at[0], 0);
    EXPECT_FLOAT_NEAR(at[1], 0);
}

TEST_F(CinImageTest, OverridesCombineOrReplaceByTheirModes) {
    // Mode 1 combines an override with the track, mode 2 puts it in the track's place.
    CinTest::Group add = Image(1, {S(57, 100), S(54, 1), S(55, 1), S(56, 1)});
    add.tracks = {Constant(24, 0.5f), Constant(1, 30), Constant(31, 2)};
    CinTest::Group replace = Image(2, {S(57, 100), S(54, 2), S(55, 2), S(56, 2)});
    replace.tracks = add.tracks;
    Play({add, replace});
    for (uint32_t i = 0; i < 2; ++i) {
        At(i)->SetPositionOverride(0.25f, 0.125f);
        At(i)->SetRotationOverride(60);
        At(i)->SetScaleOverride(3, 4);
    }
    float at[2], scale[2];
    At(0)->Position(at);
    At(0)->Scale(scale);
    // Positions add: 0.5 + 0.25 in x, and 0 + 0.125 in y, which has no track.
    EXPECT_FLOAT_NEAR(std::vector<float>(at, at + 2), (std::vector<float>{0.75f, 0.125f}));
    // Scales multiply rather than add: 2 · 3 = 6, and 1 · 4 = 4 for the axis without a track.
    EXPECT_FLOAT_NEAR(std::vector<float>(scale, scale + 2), (std::vector<float>{6, 4}));
    // 30 + 60 = 90 degrees; the replacing image below keeps the 60 alone.
    EXPECT_NEAR(At(0)->Rotation(), 3.14159265f / 2, 1e-5);
    At(1)->Position(at);
    At(1)->Scale(scale);
    EXPECT_FLOAT_NEAR(std::vector<float>(at, at + 2), (std::vector<float>{0.25f, 0.125f}));
    EXPECT_FLOAT_NEAR(std::vector<float>(scale, scale + 2), (std::vector<float>{3, 4}));
    EXPECT_NEAR(At(1)->Rotation(), 3.14159265f / 3, 1e-5);
}

TEST_F(CinImageTest, ADrawIsPlacedInThePictureWithItsColourAndOpacity) {
    host.screen.pictureWidth = 0.5f;
    CinTest::Group g = Image(1, {S(57, 100)});
    g.tracks = {Constant(24, 0.4f), Constant(25, 0.2f), Constant(31, 2), Constant(17, 10.7f), Constant(22, 40),
                Constant(16, 50)};
    Play({g});
    playing.scene->RenderPass(1);
    ASSERT_EQ(images.draws.size(), 1u);
    const CinImageDraw& d = images.draws[0];
    EXPECT_EQ(images.passes[0], 1u);
    EXPECT_FALSE(d.fullScreen);
    // Aspect 2: y spans ±0.5; bars 0.1 and 0.2 move it up by 0.1 · 0.5.
    EXPECT_FLOAT_NEAR(d.aspect, 0.5f);
    // Track 24 times the picture width: 0.4 · 0.5 = 0.2.
    EXPECT_FLOAT_NEAR(d.position[0], 0.2f);
    EXPECT_FLOAT_NEAR(d.position[1], 0.1f + 0.05f);
    // Quad 1 x 0.5 (the texture's shape) · scale (2, 1) · 0.5.
    EXPECT_FLOAT_NEAR(d.size[0], 1.0f);
    EXPECT_FLOAT_NEAR(d.size[1], 0.25f);
    // 10.7 is cut to 10, not rounded to 11.
    EXPECT_EQ(d.colour[0], 10);
    // A colour without a track stands at 127.
    EXPECT_EQ(d.colour[1], 127);
    // The opacity of 40 percent as a byte: 0.4 · 255 = 102. The intensity below stays a float, 50
    // / 100.
    EXPECT_EQ(d.colour[3], 102);
    EXPECT_FLOAT_NEAR(d.intensity, 0.5f);
    EXPECT_FALSE(d.textureTransform);
    // The anchor in pixels from the top left of 1000 x 500.
    EXPECT_FLOAT_NEAR(At(0)->ScreenPos()[0], 600);
    EXPECT_FLOAT_NEAR(At(0)->ScreenPos()[1], 500 * (0.5f - 0.15f));
}

TEST_F(CinImageTest, AVanishingOrRunawaySizeDrawsNothing) {
    CinTest::Group tiny = Image(1, {S(57, 100)});
    tiny.tracks = {Constant(31, 0.001f), Constant(32, 0.001f)};
    CinTest::Group far = Image(2, {S(57, 100)});
    far.tracks = {Constant(24, 3e12f)};
    // The narrow picture pushes both images to extremes: the first is about 0.001 · 0.0005 = 5e-7
    // wide, the second lies at 3e12 · 0.0005 = 1.5e9.
    host.screen.pictureWidth = 0.0005f;
    Play({tiny, far});
    playing.scene->RenderPass(1);
    EXPECT_TRUE(images.draws.empty());
}

TEST_F(CinImageTest, ParentsThatFormARingAreCut) {
    CinemaLogResetForTest();
    // Static because the callback is a plain function pointer, so the lambda cannot capture a
    // local.
    static std::string s_logged;
    s_logged.clear();
    // The log drops texts until it is opened. Flags 0 turn on no sink of its own, and the callback
    // gets the texts anyway.
    CinemaLogOpen(0);
    CinemaLogSetCallback([](uint32_t, const char* text) { s_logged += text; });
    Play({Image(1, {S(58, 2), S(57, 100)}), Image(2, {S(58, 1), S(57, 100)})});
    // Both compose without running round the ring.
    float at[2];
    // Were the ring left whole, walking up the parents would never end and this call would not
    // return.
    At(1)->Position(at);
    At(0)->Position(at);
    EXPECT_NE(s_logged.find("image content 2 is its own parent"), std::string::npos) << s_logged;
    // Takes the callback off again, so later tests do not write into the string.
    CinemaLogResetForTest();
}

TEST(CinImageTextureRows, TurnAndScaleAboutTheCentreThenOffset) {
    float rows[8];
    // No offset, no turn and scale 1 leave the coordinates as they are, so there is nothing to
    // apply.
    EXPECT_FALSE(CinImageTextureRows(0, 0, 0, 1, 1, rows));
    ASSERT_TRUE(CinImageTextureRows(0, 0, 0, 2, 4, rows));
    // Scale 2 gives u' = (u - 0.5) / 2 + 0.5 = 0.5u + 0.25; scale 4 gives v' = 0.25v + 0.375.
    EXPECT_FLOAT_NEAR(std::vector<float>(rows, rows + 8), (std::vector<float>{0.5f, 0, 0, 0.25f, 0, 0.25f, 0, 0.375f}));
    ASSERT_TRUE(CinImageTextureRows(0.1f, 0.2f, 90, 1, 1, rows));
    // The centre stays put (plus the offsets); (1, 0.5) turns by -90 degrees to (0.5, 0).
    const auto apply = [&](float u, float v, int row) { return rows[4 * row] * u + rows[4 * row + 1] * v + rows[4 * row + 3]; };
    EXPECT_NEAR(apply(0.5f, 0.5f, 0), 0.6f, 1e-5);
    EXPECT_NEAR(apply(0.5f, 0.5f, 1), 0.7f, 1e-5);
    // From the centre (1, 0.5) lies at (0.5, 0); turned it is (0, -0.5), back at (0.5, 0), and
    // with the offsets (0.6, 0.2).
    EXPECT_NEAR(apply(1, 0.5f, 0), 0.6f, 1e-5);
    EXPECT_NEAR(apply(1, 0.5f, 1), 0.2f, 1e-5);
}

}  // namespace

namespace {

TEST_F(CinImageTest, ScriptsSetTheOverridesAndReadTheAnchor) {
    Script::IContext* script = ScriptContextCreate();
    CinRegisterScriptFunctions(script);
    host.script = script;
    // Arguments go on the stack last first. Position (0.5, 0.25, 9), turn
    // 45, scale (2, 3) of image 1; anchor x of image 1 into variable 0x61,
    // of a missing content into 0x62.
    CinTest::Scene s;
    s.sequences[0].name = 1;
    s.sequences[0].length = 10;
    // Mode 2 for all three overrides, so what the script sets can be read back unmixed.
    s.sequences[0].groups = {Image(1, {S(57, 100), S(54, 2), S(55, 2), S(56, 2)})};
    s.scripts = {{0x51, CinTest::Code()
                            .Float(9).Float(0.25f).Float(0.5f).Token(1).Call(8)
                            .Float(45).Token(1).Call(9)
                            .Float(3).Float(2).Token(1).Call(10)
                            .Token(1).Call(13).Token(0x61).Call(12)
                            .Token(77).Call(14).Token(0x62).Call(12)
                            .End()}};
    images.texturesLoaded = images.materialLoaded = true;
    playing.Load(s, &host, nullptr, &s_now);
    // The anchor is worked out while drawing, so one pass has to run before the script asks for
    // it.
    playing.scene->RenderPass(1);
    EXPECT_EQ(playing.scene->RunScript(0x51, 0), 1u);
    float at[2], scale[2];
    At(0)->Position(at);
    At(0)->Scale(scale);
    EXPECT_FLOAT_NEAR(std::vector<float>(at, at + 2), (std::vector<float>{0.5f, 0.25f}));
    EXPECT_FLOAT_NEAR(std::vector<float>(scale, scale + 2), (std::vector<float>{2, 3}));
    EXPECT_NEAR(At(0)->Rotation(), 3.14159265f / 4, 1e-6);
    // Drawn at the centre before the script ran: 500 pixels in.
    float x = -1, missing = -1;
    // The -1 set above would survive a read that wrote nothing, which tells it apart from a true
    // 0.
    playing.scene->GetVariableFloat(0x61, &x);
    playing.scene->GetVariableFloat(0x62, &missing);
    EXPECT_FLOAT_NEAR(x, 500);
    EXPECT_FLOAT_NEAR(missing, 0);
    // Dropped here rather than in TearDown, because the scene still reaches the script context
    // through the host.
    playing.Drop();
    script->Release();
}

}  // namespace
