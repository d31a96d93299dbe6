#include "Game/Ui/Widgets/CharCreate/CcMadlib.h"
#include "Game/Ui/Widgets/CharCreate/CcProfession.h"
#include "Game/Ui/Widgets/CharCreate/CcRaceSex.h"
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTexFileTestSupport.h"
#include "Engine/Gr/GrTexTestSupport.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Ui/Widgets/CharCreate/CcTestSupport.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using Ui::CharCreate::CStepPlates;

constexpr Coord2u ART_DIMS = {8, 8};

// An 8 x 8 picture of one colour (bytes blue, green, red, alpha in memory).
GrTest::Bytes PlainArt(uint32_t argb) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, ART_DIMS, 1, IMG_MEM_CATEGORY);
    for (uint32_t i = 0; i < ART_DIMS.x * ART_DIMS.y; ++i)
        std::memcpy(bits[0] + i * 4, &argb, 4);
    ImgByteArray out;
    EXPECT_EQ(1u, GrImageEncodeByExtension(u"a.tga", &out, bits, GR_FORMAT_ARGB_8888, ART_DIMS, 1,
                                           TARGET_PLATFORM_WIN32, 0));
    ImgMemFree(bits);
    return GrTest::Bytes(out.Ptr(), out.Ptr() + out.Count());
}

struct Pixel {
    int b, g, r, a;
};

class CFakeModule final : public CharCreate::IContext {
public:
    uint32_t GetRace() override { return race; }
    uint32_t GetSex() override { return 0; }
    uint32_t GetProfession() override { return 1; }
    bool IsRaceAvailable(uint32_t) override { return true; }
    bool IsProfessionAvailable(uint32_t) override { return true; }

    uint32_t race = 2;
};

class CcPlatesTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        GrTexSetDevice(&device);
        CharCreateContextSet(&module);
    }
    void TearDown() override {
        CharCreateContextSet(nullptr);
        CFixture::TearDown();
        GrTexSetDevice(nullptr);
    }
    void PutArt(uint32_t fileId, uint32_t argb) {
        wchar path[FILE_ID_PATH_CHARS];
        ASSERT_TRUE(FileMakeIdPath(fileId, path));
        assets.Put(path, PlainArt(argb));
    }
    // The first pixel of the last device texture of the art's size: the
    // adjusted copy the material was made of.
    Pixel LastPixel() const {
        for (auto it = device.textures.rbegin(); it != device.textures.rend(); ++it) {
            const GrTest::CFakeTexDevice::Texture* t = *it;
            if (t->width == ART_DIMS.x && t->height == ART_DIMS.y && t->written.count(0)) {
                const std::vector<uint8_t>& p = t->written.at(0);
                return {p[0], p[1], p[2], p[3]};
            }
        }
        ADD_FAILURE() << "no adjusted texture reached the device";
        return {};
    }
    CIGrMaterial* Adjusted(const wchar* file, float brightness, float hue, float saturation) {
        const float adjust[5] = {brightness, 1.0f, hue, saturation, 1.0f};
        return Ui::CharCreate::StepAdjustedMaterial(file, adjust);
    }

    GrTest::CMemoryAssets assets;
    GrTest::CFakeTexDevice device;
    CFakeModule module;
    CcTest::CRecordingSceneNotify scene;
};

// The art's colour reaches the device turned by the hue, greyed without
// saturation; the art itself stays as it was for the next plate.
TEST_F(CcPlatesTest, TheAdjustedArtReachesTheDeviceWithItsHueTurned) {
    assets.Put(u"plate.tga", PlainArt(0xFFFF0000));
    CIGrMaterial* plain = Adjusted(u"plate.tga", 0.0f, 0.0f, 1.0f);
    ASSERT_NE(nullptr, plain);
    const Pixel red = LastPixel();
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 40);
    CIGrMaterial* turned = Adjusted(u"plate.tga", 0.0f, 2.0943951f, 1.0f);
    ASSERT_NE(nullptr, turned);
    const Pixel green = LastPixel();
    EXPECT_GT(green.g, green.r + 100);
    EXPECT_GT(green.g, green.b + 100);
    CIGrMaterial* grey = Adjusted(u"plate.tga", 0.0f, 0.0f, 0.0f);
    ASSERT_NE(nullptr, grey);
    const Pixel g = LastPixel();
    EXPECT_LE(std::abs(g.r - g.g), 2);
    EXPECT_LE(std::abs(g.g - g.b), 2);
    EXPECT_EQ(255, g.a);
    for (CIGrMaterial* m : {plain, turned, grey})
        m->Release();
}

TEST_F(CcPlatesTest, AnArtThatCannotBeReadGivesNoMaterialAndAnErrorLine) {
    CGrLogCapture log;
    EXPECT_EQ(nullptr, Adjusted(u"missing.tga", 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(log.Logged("missing.tga"));
    CStepPlates plates;
    plates.Build(u"missing.tga", CharCreateRacePlateShift, CHAR_RACES);
    EXPECT_EQ(nullptr, plates.Get(0));
}

// The race and sex steps tint the plate art by race, the profession step
// by profession; the race panel's backdrops come from their own art.
TEST_F(CcPlatesTest, TheStepsTintTheirPlatesByRaceAndByProfession) {
    PutArt(53674, 0xFF804020);
    PutArt(53676, 0xFF0000FF);
    const FrameParam notify(static_cast<Ui::ICharCreateSceneNotify*>(&scene));
    const FrameId race = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 0, Ui::CharCreate::CCharCreateRace::Proc, notify);
    const FrameId sex = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 1, Ui::CharCreate::CCharCreateSex::Proc, notify);
    const FrameId profession =
        FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 2, Ui::CharCreate::CCharCreateProfession::Proc, notify);
    const auto* desc = Ui::CharCreate::CRaceDesc::FromFrameId(FrameGetChild(race, 6));
    const auto* sexStep = Ui::CharCreate::CCharCreateSex::FromFrameId(sex);
    ASSERT_TRUE(desc && sexStep);
    for (uint32_t i = 0; i < CHAR_RACES; ++i) {
        EXPECT_NE(nullptr, desc->GetPlates().Get(i)) << i;
        EXPECT_NE(nullptr, desc->GetBackdrops().Get(i)) << i;
        EXPECT_NE(nullptr, sexStep->GetPlates().Get(i)) << i;
        EXPECT_EQ(desc->GetPlates().Get(i), sexStep->GetPlates().Get(i)) << "one plate per race for both steps";
    }
    EXPECT_EQ(nullptr, desc->GetPlates().Get(CHAR_RACES));
    const auto* profDesc = Ui::CharCreate::CDescription::FromFrameId(FrameGetChild(profession, 1));
    ASSERT_NE(nullptr, profDesc);
    for (uint32_t i = 0; i < CHAR_PROFESSIONS; ++i)
        EXPECT_NE(nullptr, profDesc->GetPlates().Get(i)) << i;
    EXPECT_EQ(&Ui::CharCreate::CMadlibDesc::SharedPlates(), &profDesc->GetPlates())
        << "the profession plates are the ones the biography shares";

    // Each plate is the art turned by its entry's shift and otherwise as
    // painted: the second race's (0) keeps the art's colour, the first
    // race's (-1.1424) turns it.
    CStepPlates plates;
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(53674, path));
    plates.Build(path, CharCreateRacePlateShift, 2);
    const Pixel plain = LastPixel();
    EXPECT_NEAR(0x80, plain.r, 3);
    EXPECT_NEAR(0x40, plain.g, 3);
    EXPECT_NEAR(0x20, plain.b, 3);
    EXPECT_EQ(255, plain.a);
    plates.Build(path, CharCreateRacePlateShift, 1);
    const Pixel zorod = LastPixel();
    EXPECT_GT(std::abs(zorod.r - plain.r) + std::abs(zorod.b - plain.b), 40);
    for (FrameId id : {race, sex, profession})
        FrameDestroy(id);
}

// The tint follows the button's state: brighter under the mouse, without
// colour while disabled; without a texture there is none.
TEST_F(CcPlatesTest, TheButtonsTintFollowsItsState) {
    assets.Put(u"button.tga", PlainArt(0xFF804020));
    const FrameId id = FrameCreate(parent, 0, 14, Ui::CharCreate::CCharCreateBtn::Proc, nullptr);
    auto* button = Ui::CharCreate::CCharCreateBtn::FromFrameId(id);
    ASSERT_NE(nullptr, button);
    const float tint[5] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    button->SetTint(tint);
    EXPECT_EQ(nullptr, button->TintedMaterial());
    button->SetTexture(u"button.tga");
    ASSERT_NE(nullptr, button->TintedMaterial());
    const Pixel normal = LastPixel();
    EXPECT_EQ(button->TintedMaterial(), button->TintedMaterial());

    FrameEnable(id, 0);
    ASSERT_NE(nullptr, button->TintedMaterial());
    const Pixel disabled = LastPixel();
    EXPECT_LE(std::abs(disabled.r - disabled.b), 2);
    EXPECT_GT(normal.r - normal.b, 60);
    FrameDestroy(id);
}

// The biography steps' descriptions share one table of profession plates,
// built by the first and released with the last.
TEST_F(CcPlatesTest, TheBiographyDescriptionsShareTheirPlatesUntilTheLastGoes) {
    PutArt(53674, 0xFF804020);
    const FrameParam notify(static_cast<Ui::ICharCreateSceneNotify*>(&scene));
    const FrameId first = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 4, Ui::CharCreate::CCharCreateMadlib::Proc, notify);
    const size_t textures = device.textures.size();
    const FrameId second = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 5, Ui::CharCreate::CCharCreateMadlib::Proc, notify);
    EXPECT_EQ(textures, device.textures.size());
    const CStepPlates& plates = Ui::CharCreate::CMadlibDesc::SharedPlates();
    for (uint32_t i = 0; i < CHAR_PROFESSIONS; ++i)
        EXPECT_NE(nullptr, plates.Get(i)) << i;
    FrameDestroy(first);
    EXPECT_NE(nullptr, plates.Get(3));
    FrameDestroy(second);
    EXPECT_EQ(nullptr, plates.Get(3));
}

// A plate stands behind its name in the panel's own coordinates, where the
// panel's content is drawn, wherever the panel stands on the screen.
TEST_F(CcPlatesTest, APlateStandsBehindItsNameInThePanelsOwnCoordinates) {
    const FrameId panel = FrameCreate(parent, 0, 6, FrTest::CProcs::Proc(0), 0);
    const FrameId name = FrameCreate(panel, 0, 0, FrTest::CProcs::Proc(0), 0);
    FrameSetRect(panel, {262.0f, 10.0f, 762.0f, 110.0f});
    FrameSetRect(name, {0.0f, 50.0f, 100.0f, 70.0f});  // in the panel
    Frame();
    const RectF plate = Ui::CharCreate::StepPlateBehind(panel, 0);
    EXPECT_FLOAT_NEAR((std::vector<float>{-10.0f, 40.0f, 150.0f, 80.0f}),
                      (std::vector<float>{plate.x0, plate.y0, plate.x1, plate.y1}));
}

}  // namespace
