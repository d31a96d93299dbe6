/*
 * Checks the preview code's projection, light table, camera framings, dressing of a composite and
 * a list entry's redraws, mostly by running it against doubles that record calls. CComposites
 * takes the place of the composite context and keeps a CComposite for each request, so a test can
 * read afterwards what was done to the model. CharPreviewTest installs that context before each
 * test body and takes it away after. Clears and viewports are read from the recorded device log,
 * so the framing test clears the log before a draw it inspects.
 */
#include "Game/Ui/Widgets/CharSelect/CsPreview.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrTransform.h"
#include "Game/Composite/CpsStubCompositeTestSupport.h"
#include "Kits/Gfx/Rd9Record.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Game/Effect/EfModelTestSupport.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Char/CharConst.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/CharSelect/CsList.h"
#include "Game/Ui/Widgets/CharSelect/CsTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include "Game/Content/ContentMaterialTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace CsTest;

TEST(CharPreviewProjectionTest, TheFrustumHasTheCrossSectionOfTheDistance) {
    CGrTestDevice device;
    // With aspect 1 the half height is 5000 x tan(0.26) / sqrt(1 + 1) = 1330.1 / 1.4142 = 940.5,
    // and the half width is the same.
    UiSetPreviewProjection(128, 128, 5000, 0.52f);
    const GrMatrix* m = GrTransGetMatrix(GR_TRANSFORM_PROJECTION);
    // The scale of each axis is 1 / half-extent.
    EXPECT_NEAR(940.528f, 1.0f / m->m[0][0], 0.05f);
    EXPECT_NEAR(940.528f, 1.0f / m->m[1][1], 0.05f);
    // The near distance follows the far one: 5000 / 4096 = 1.2207.
    EXPECT_FLOAT_NEAR(1.2207031f, GrTransGetDepthRange()[0]);
    EXPECT_FLOAT_NEAR(5000.0f, GrTransGetDepthRange()[1]);
    // A wide target keeps the diagonal: half height shrinks, width is aspect times it.
    UiSetPreviewProjection(256, 128, 5000, 0.52f);
    m = GrTransGetMatrix(GR_TRANSFORM_PROJECTION);
    // Aspect 256 / 128 = 2 gives the divisor sqrt(4 + 1): a half height of 594.8 and a half width
    // of 1189.7, whose diagonal is still 1330.1.
    const float halfHeight = 5000.0f * std::tan(0.26f) / std::sqrt(5.0f);
    EXPECT_NEAR(halfHeight, 1.0f / m->m[1][1], 0.05f);
    EXPECT_NEAR(2.0f * halfHeight, 1.0f / m->m[0][0], 0.1f);
    // An empty size leaves the identity.
    UiSetPreviewProjection(0, 128, 5000, 0.52f);
    // The call before left an x scale of 1 / 1189.7, so a 1 here shows that the matrix is reset
    // even when no frustum is built.
    EXPECT_FLOAT_NEAR(1.0f, GrTransGetMatrix(GR_TRANSFORM_PROJECTION)->m[0][0]);
}

TEST(CharPreviewLightTest, DirectionsPointAwayFromTheAnglesAndThreeRowsAreOff) {
    const Vec3 d = CharPreviewLightDirection({0.0f, 0.0f, 1, 1, 1, 1, true});
    EXPECT_FLOAT_NEAR(-1.0f, d.x);
    EXPECT_FLOAT_NEAR(0.0f, d.y);
    EXPECT_FLOAT_NEAR(0.0f, d.z);
    // At 90 degrees cos b is 0, so x and y vanish whatever angle A is and z alone carries the
    // direction.
    const Vec3 up = CharPreviewLightDirection({0.0f, 90.0f, 1, 1, 1, 1, true});
    EXPECT_FLOAT_NEAR(-1.0f, up.z);
    uint32_t off = 0;
    for (const CharPreviewLight& row : CHAR_PREVIEW_LIGHT_TABLE)
        off += row.enabled ? 0 : 1;
    EXPECT_EQ(3u, off);
}

// A composite that records what the previews do with it.
class CComposite final : public Composite::CStubComposite {
public:
    // Counts only and deletes nothing: the object belongs to CComposites or to the test's stack,
    // so a test can still read it after the last release.
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    NModel::CModel* GetModel() override { return model; }
    bool IsReady() const override { return ready; }
    // Reads four colours without a null check and copies them, so the record does not depend on
    // the caller's array. Both vectors grow together: partColors[i] belongs to parts[i].
    void AddPart(uint64_t modelId, const Composite::DyeColor* colors) override {
        parts.push_back(modelId);
        partColors.push_back({colors[0], colors[1], colors[2], colors[3]});
    }
    // Returns what the test stored. AddPart does not change it, so a part added earlier never
    // makes an entry look chosen.
    void GetAppearance(Composite::AppearanceRecord* out) const override { *out = appearance; }
    // Keeps the last value of each flag; a flag that was never set has no key, and reading it with
    // at() throws and fails the test.
    void SetModelFlag(uint32_t flag, bool on) override { flags[flag] = on; }
    void AttachToScene(CIGrScene* scene) override { attached = scene != nullptr; }
    // The unnamed middle argument is not recorded, so no test here can check it.
    void PlayAnimation(uint64_t token, uint32_t, float start) override {
        animation = token;
        startTime = start;
    }
    // A bone the test did not place is reported as missing and out stays as it was; this is how
    // the missing eye bone is staged.
    bool GetBonePosition(uint64_t token, Vec3* out) const override {
        const auto found = bones.find(token);
        if (found == bones.end())
            return false;
        *out = found->second;
        return true;
    }
    void SetWorldScale(float scale) override { worldScale = scale; }
    void Update() override { ++updates; }

    NModel::CModel* model = nullptr;
    // Starts at 1, the reference a new composite hands to its caller. A 0 later means it was given
    // back once; a second release would show as -1.
    int refs = 1;
    bool ready = true;
    std::map<uint32_t, bool> flags;
    bool attached = false;
    uint64_t animation = 0;
    float startTime = 0.0f;
    std::map<uint64_t, Vec3> bones;
    uint32_t updates = 0;
    // Starts at 0, which no test passes as a scale, so an expected 1 can only come from a call.
    float worldScale = 0.0f;
    std::vector<uint64_t> parts;
    std::vector<std::array<Composite::DyeColor, 4>> partColors;
    Composite::AppearanceRecord appearance = {};
};

// A composite context that answers each request with a fresh recording composite and stays its
// owner, whatever the reference count says.
class CComposites final : public Composite::IContext {
public:
    // The caller gets a raw pointer. The vector holds unique_ptrs, so its growth moves the
    // pointers and not the composites, and a reference to an earlier one stays valid after later
    // requests.
    Composite::IComposite* CreateComposite(const Composite::CompositeAppearanceData& appearance,
                                           uint32_t kind) override {
        requests.push_back({appearance.raceToken});
        kinds.push_back(kind);
        composites.push_back(std::make_unique<CComposite>());
        return composites.back().get();
    }
    struct Request {
        uint64_t raceToken;
    };
    // The three vectors get one element per request, so back() of each describes the same, latest
    // composite.
    std::vector<Request> requests;
    std::vector<uint32_t> kinds;
    std::vector<std::unique_ptr<CComposite>> composites;
};

class CharPreviewTest : public CtlTest::CFixture {
protected:
    // The context is set after the base fixture is up and before the test body, since creating a
    // preview asks the context for its composite.
    void SetUp() override {
        CFixture::SetUp();
        CompositeContextSet(&composites);
    }
    // Undoes SetUp in reverse. The entry's frame goes first, while the composite context is still
    // installed and the base fixture has not been torn down.
    void TearDown() override {
        if (entry)
            FrameDestroy(entry);
        CompositeContextSet(nullptr);
        CFixture::TearDown();
    }

    // These members are constructed before SetUp and destroyed after TearDown, so the context
    // pointer is cleared before composites goes away.
    CGrTestDevice device;
    CAccount account;
    CComposites composites;
    // 0 while the test has made no frame; TearDown destroys any other value, also when an
    // assertion ends the test early.
    FrameId entry = 0;
};

// The preview's camera looks from the eye bone at the aim bone whatever
// view the caller left current: the view is set, not composed with it.
TEST_F(CharPreviewTest, ThePreviewCameraStandsAtTheEyeBoneWhateverTheCallersView) {
    CComposite composite;
    composite.bones[TokenFromStringA("portraitcaml")] = {70.0f, 0.0f, -68.0f};
    composite.bones[TokenFromStringA("portraitaiml")] = {0.0f, 0.0f, -64.0f};
    CIGrScene* scene = nullptr;
    CIGrCamera* camera = nullptr;
    IGrLightSh* light = nullptr;
    CharPreviewRigCreate(&scene, &camera, &light);
    ASSERT_TRUE(camera);
    // Leaves a view from a quite different eye current. If the render multiplied its own view onto
    // this one, the eye would not come out at (70, 0, -68).
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, {0.0f, -900.0f, -300.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
    CharAppearancePreviewRender(&composite, 2, 1.0f, camera, scene, light, {128, 128}, nullptr);
    ASSERT_TRUE(camera->m_frustum);
    // Point 0 of the frustum is its apex, the position of the eye.
    const Vec3 eye = GrFrustumGetPoints(camera->m_frustum)[0];
    EXPECT_NEAR(eye.x, 70.0f, 0.01f);
    EXPECT_NEAR(eye.y, 0.0f, 0.01f);
    EXPECT_NEAR(eye.z, -68.0f, 0.01f);
    CharPreviewRigRelease(&scene, &camera, &light);
}

// Each framing looks from its own eye bone; without the eye bone the model
// is drawn over a dark, half-transparent backdrop.
TEST_F(CharPreviewTest, EachFramingLooksFromItsOwnEyeBoneAndAMissingEyeDarkensTheBackdrop) {
    // One mode with the tokens of the two bones that should frame it.
    struct Framing {
        uint32_t mode;
        uint64_t eye, target;
    };
    const Framing framings[] = {
        {CHAR_PREVIEW_MODE_BODY, 0x00000003423C91E2ull, 0x00000003521C91E2ull},
        {CHAR_PREVIEW_MODE_HEAD, 0x0000000342328C26ull, 0x0000000352128C26ull},
        {CHAR_PREVIEW_MODE_SELECT_ENTRY, 0x063423A2432A49F0ull, 0x063521A2432A49F0ull},
    };
    CComposite composite;
    // The bones of all framings are present at once and the eyes stand at x = 10, 20 and 30, so a
    // mode that took another's eye bone would show it in x.
    for (uint32_t i = 0; i < std::size(framings); ++i) {
        composite.bones[framings[i].eye] = {10.0f * static_cast<float>(i + 1), 0.0f, -68.0f};
        composite.bones[framings[i].target] = {0.0f, 0.0f, -64.0f};
    }
    CIGrScene* scene = nullptr;
    CIGrCamera* camera = nullptr;
    IGrLightSh* light = nullptr;
    CharPreviewRigCreate(&scene, &camera, &light);
    ASSERT_TRUE(camera);
    float xScale[std::size(framings)] = {};
    for (uint32_t i = 0; i < std::size(framings); ++i) {
        // Clears the log so that the lines read below come from this framing's draw and not from
        // the one before.
        rd9::RecordClearLog();
        CharAppearancePreviewRender(&composite, framings[i].mode, 1.0f, camera, scene, light, {128, 128}, nullptr);
        ASSERT_TRUE(camera->m_frustum);
        Mat44 projection;
        GrFrustumGetProjMatrix(camera->m_frustum, &projection);
        // On a square target the x scale goes with 1 / tan(fov / 2), so the ratio of two framings
        // compares just their fields of view: head over select entry is about 0.2540 / 0.2660 =
        // 0.955.
        xScale[i] = projection.m[0];
        EXPECT_NEAR(10.0f * static_cast<float>(i + 1), GrFrustumGetPoints(camera->m_frustum)[0].x, 0.01f) << i;
        const std::vector<std::string> clears = rd9::RecordLines("Clear(");
        ASSERT_FALSE(clears.empty()) << i;
        // With the eye bone found, the target is cleared to zero in colour and alpha, so no
        // backdrop is left behind the model.
        EXPECT_NE(std::string::npos, clears.back().find("0x00000000")) << clears.back();
        // It looks along eye to target bone, over the whole target.
        float axis[4] = {};
        float length = 0.0f;
        GrFrustumGetDepthAxis(camera->m_frustum, axis, &length);
        const Vec3 eye = composite.bones[framings[i].eye];
        // From the eye to the target at (0, 0, -64); for the first framing that is (-10, 0, 4), of
        // length 10.77.
        const Vec3 to = {-eye.x, -eye.y, -64.0f - eye.z};
        const float norm = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        // The axis dotted with the normalised direction is the cosine between them; fabs accepts
        // an axis that points either way along the line.
        EXPECT_NEAR(1.0f, std::fabs(axis[0] * to.x + axis[1] * to.y + axis[2] * to.z) / norm, 1e-3f) << i;
        const std::vector<std::string> viewports = rd9::RecordLines("SetViewport(");
        ASSERT_FALSE(viewports.empty()) << i;
        // The start values would fail the checks below, so values that were never parsed cannot
        // pass for a viewport at the origin with a size.
        unsigned x = 1, y = 1, w = 0, h = 0;
        ASSERT_EQ(4, std::sscanf(viewports.back().c_str(), "SetViewport(%u, %u, %u, %u)", &x, &y, &w, &h));
        EXPECT_EQ(0u, x + y) << viewports.back();
        EXPECT_GT(w, 0u);
        EXPECT_GT(h, 0u);
    }
    // The select entry's field of view is the model's (here its default
    // 0.49741882), the others' 0.52.
    EXPECT_NEAR(std::tan(0.49741882f / 2.0f) / std::tan(0.52f / 2.0f), xScale[1] / xScale[2], 1e-4f);
    // Body and head share one field of view, so on the same target size their x scales are equal.
    EXPECT_NEAR(1.0f, xScale[0] / xScale[1], 1e-4f);
    // A head is framed at its own size; the other framings take the scale.
    for (const uint32_t mode : {CHAR_PREVIEW_MODE_BODY, CHAR_PREVIEW_MODE_HEAD, CHAR_PREVIEW_MODE_SELECT_ENTRY}) {
        // The order matters: the body's draw leaves a world scale of 2, so the 1 expected for the
        // head must be set by the head's own draw.
        CharAppearancePreviewRender(&composite, mode, 2.0f, camera, scene, light, {128, 128}, nullptr);
        EXPECT_FLOAT_NEAR(mode == CHAR_PREVIEW_MODE_HEAD ? 1.0f : 2.0f, composite.worldScale) << mode;
    }
    // Takes away eye and target bones alike, so the next draw has to use its fallback camera.
    composite.bones.clear();
    rd9::RecordClearLog();
    CharAppearancePreviewRender(&composite, CHAR_PREVIEW_MODE_HEAD, 1.0f, camera, scene, light, {128, 128}, nullptr);
    const std::vector<std::string> clears = rd9::RecordLines("Clear(");
    ASSERT_FALSE(clears.empty());
    // The backdrop is black with alpha 0x50, that is 80 of 255.
    EXPECT_NE(std::string::npos, clears.back().find("0x50000000")) << clears.back();
    EXPECT_NEAR(0.0f, GrFrustumGetPoints(camera->m_frustum)[0].x, 0.01f);
    // The fallback eye stands 250 units along negative y, not at x = 20 where the head's eye bone
    // was.
    EXPECT_NEAR(-250.0f, GrFrustumGetPoints(camera->m_frustum)[0].y, 0.01f);
    CharPreviewRigRelease(&scene, &camera, &light);
}

TEST_F(CharPreviewTest, ThePreviewIsMadeOnlyForAValidSummaryAndStartsItsIdle) {
    // Level 81 is one past the limit; the summary is refused before the context is asked, so no
    // composite exists afterwards.
    EXPECT_EQ(nullptr, CharSelectCreatePreview(nullptr, Record(u"Ann", 0, Summary(81)), false));
    EXPECT_TRUE(composites.composites.empty());
    Composite::IComposite* entryModel = CharSelectCreatePreview(nullptr, Record(u"Ann"), false);
    ASSERT_NE(nullptr, entryModel);
    const CComposite& made = *composites.composites.back();
    EXPECT_EQ(Composite::COMPOSITE_KIND_PREVIEW, composites.kinds.back());
    EXPECT_EQ(ConstCharGetSpeciesToken(2, 1), composites.requests.back().raceToken);
    EXPECT_TRUE(made.flags.at(CHAR_PREVIEW_MODEL_FLAG));
    // Without a scene the model must not be attached to one.
    EXPECT_FALSE(made.attached);
    EXPECT_EQ(CHAR_PREVIEW_IDLE_ANIMATION, made.animation);
    EXPECT_FLOAT_NEAR(0.1f, made.startTime);
    // The returned pointer can be dropped because the context's vector owns the composite.
    CharSelectCreatePreview(nullptr, Record(u"Ann"), true);
    EXPECT_FLOAT_NEAR(-1.0f, composites.composites.back()->startTime);
    // Sex 2 names no player species: the request carries no race token.
    CharSummary neutral = Summary();
    // Sex 2 is still a valid summary, so a composite is made all the same; only its race token is
    // 0.
    neutral.sex = 2;
    ASSERT_NE(nullptr, CharSelectCreatePreview(nullptr, Record(u"Ann", 0, neutral), false));
    EXPECT_EQ(0u, composites.requests.back().raceToken);
}

TEST_F(CharPreviewTest, DefaultPartsFillWhatTheAppearanceLeavesOut) {
    // A non-zero entry means the appearance already chose a part there, whatever its value; the 5
    // stands for any such choice.
    const struct {
        uint8_t sex;
        uint64_t entry9, entry12;
        std::vector<uint64_t> parts;
    } CASES[] = {
        {1, 0, 0, {CHAR_PREVIEW_DEFAULT_PART_SEX1, CHAR_PREVIEW_DEFAULT_PART}},
        {0, 0, 0, {CHAR_PREVIEW_DEFAULT_PART}},
        {1, 5, 0, {CHAR_PREVIEW_DEFAULT_PART}},
        {1, 0, 5, {CHAR_PREVIEW_DEFAULT_PART_SEX1}},
        {0, 0, 5, {}},
        // A sex without default colours gets no defaults.
        {2, 0, 0, {}},
    };
    for (const auto& c : CASES) {
        CComposite composite;
        composite.appearance.entries[9] = c.entry9;
        composite.appearance.entries[12] = c.entry12;
        CharSummary summary = Summary();
        summary.sex = c.sex;
        CharSelectApplyDefaultParts(&composite, summary);
        // Compares the order as well: where both defaults apply, the one for sex 1 is added first.
        EXPECT_EQ(c.parts, composite.parts) << int(c.sex) << " " << c.entry9 << " " << c.entry12;
    }
}

TEST_F(CharPreviewTest, ArmourInTheSummaryBecomesPartsInItsDyes) {
    // Item 40 is armour with a composite part, 41 a weapon (no part), 42 is
    // not known; dye 5 has a cloth record.
    Content::TypeRecord armorRecord = {};
    armorRecord.name = u"Armor";
    Content::CItemArmor armor = {};
    armor.m_record = &armorRecord;
    armor.m_CompositeToken = 0x7700;
    Content::CItemDef armorDef = {};
    armorDef.m_header.m_contentType = Content::CItemDef::TYPE;
    armorDef.m_TypePart = &armor;
    Content::CItemDef weaponDef = {};
    // This definition gets no type part, so item 41 is known to the content and still yields
    // nothing to wear.
    weaponDef.m_header.m_contentType = Content::CItemDef::TYPE;
    // The checks below find the 0.25 again as brightness and the 0.5 as hue.
    Content::MaterialRecord cloth = ContentTest::StoredMaterial(1, 0.25f, 1.0f, 0.5f, 1.0f, 1.0f);
    const Content::MaterialRecord* materials[] = {&cloth};
    Content::CColorDef dye = {};
    dye.m_header.m_contentType = Content::CColorDef::TYPE;
    dye.m_DataId = 5;
    dye.m_Material = {materials, 1};
    // The key is type and id together, so a colour and an item could share a number. Id 42 is left
    // unregistered on purpose of the unknown-item case.
    account.content.m_others[{Content::CItemDef::TYPE, 40}] = &armorDef.m_header;
    account.content.m_others[{Content::CItemDef::TYPE, 41}] = &weaponDef.m_header;
    account.content.m_others[{Content::CColorDef::TYPE, 5}] = &dye.m_header;

    CharSummary summary = Summary();
    summary.sex = 0;
    // The two items that give no part sit in the slots before the armour, so the test also fails
    // if the walk stops at the first of them.
    summary.equipment[0] = {41, {5, 5, 5, 5}};
    summary.equipment[1] = {42, {5, 5, 5, 5}};
    // Channels 0 and 2 are dyed, 1 and 3 are not, which shows that each channel is looked up by
    // itself.
    summary.equipment[2] = {40, {5, 0, 5, 0}};
    CComposite composite;
    // Entry 12 is filled and the sex is 0, so no default part is added and the list holds the
    // armour alone.
    composite.appearance.entries[CHAR_PREVIEW_DEFAULT_ENTRY] = 1;
    CharSelectApplyEquipment(&composite, summary);
    ASSERT_EQ(std::vector<uint64_t>{0x7700}, composite.parts);
    const auto& colors = composite.partColors[0];
    EXPECT_FLOAT_NEAR(0.25f, colors[0].brightness);
    EXPECT_FLOAT_NEAR(0.5f, colors[0].hue);
    EXPECT_FLOAT_NEAR(0.25f, colors[2].brightness);
    // A channel without a dye keeps the part's own colour.
    EXPECT_FLOAT_NEAR(0.0f, colors[1].brightness);
    EXPECT_FLOAT_NEAR(1.0f, colors[1].contrast);
    EXPECT_FLOAT_NEAR(1.0f, colors[3].lightness);
}

// Only model effects go on the preview, each playing its own sequence at its
// bone and held by the composite's model; one without a model file is
// logged and left out.
TEST_F(CharPreviewTest, TheArmourModelEffectsAreAttachedToTheCompositeModel) {
    ModelTest::CMemoryAssets assets;
    assets.Put(u"Body.model", ModelTest::QuadModelFile());
    EffectTest::CModelLayer layer;
    TestSupport::CLogLines log;
    Content::TypeRecord modelRecord = {}, emitterRecord = {}, effectRecord = {};
    modelRecord.name = u"Model";
    emitterRecord.name = u"Emitter";
    Content::CEffectModel glow = {}, empty = {};
    // Both are model effects of the same type record, but empty gets no model file and so is the
    // one that cannot be made.
    glow.m_record = empty.m_record = &modelRecord;
    glow.m_FileModel = {u"Glow.model", 1};
    glow.m_Sequence = 0x99;
    Content::CEffectEmitter sparks = {};
    sparks.m_record = &emitterRecord;
    Content::CEffectDef defs[3] = {};
    // The three arrays run in parallel: a model with a file, an emitter, and a model without a
    // file.
    const void* parts[3] = {&glow, &sparks, &empty};
    const uint32_t types[3] = {EffectClient::EFFECT_TYPE_MODEL, EffectClient::EFFECT_TYPE_EMITTER,
                               EffectClient::EFFECT_TYPE_MODEL};
    Content::CItemEffect visuals[3] = {};
    const Content::CItemEffect* list[3];
    for (int i = 0; i < 3; ++i) {
        defs[i].m_header.m_contentType = Content::CEffectDef::TYPE;
        defs[i].m_Type = types[i];
        defs[i].m_TypePart = parts[i];
        visuals[i].m_record = &effectRecord;
        visuals[i].m_Name.ptr = &defs[i].m_header;
        // Bones 0x50, 0x51 and 0x52 tell the effects apart, so the single attach line naming 50
        // proves that it was glow.
        visuals[i].m_AttachBone = 0x50 + i;
        list[i] = &visuals[i];
    }
    Content::CItemArmor armor = {};
    armor.m_Effect = {list, 3};

    CComposite composite;
    // The composite has no model yet, so there is nothing to attach to and no effect may be
    // created either.
    CharPreviewAttachEffects(&composite, &armor);
    EXPECT_TRUE(layer.calls.empty());
    composite.model = ModelCreate(u"Body.model", 0, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
    ASSERT_NE(nullptr, composite.model);
    CharPreviewAttachEffects(&composite, &armor);
    EXPECT_EQ((std::vector<std::string>{"create detached Glow.model", "play 99 -1.000000 0", "attach 50 mode 0"}),
              layer.calls);
    ASSERT_EQ(1u, layer.created.size());
    // A count of 0 shows that the preview code keeps no reference of its own to the attached
    // effect.
    EXPECT_EQ(0, layer.created[0]->refs);
    // The log covers both calls, yet holds one error, for empty: neither the emitter nor the
    // composite without a model is reported.
    EXPECT_EQ(1u, log.Count("effectModel", LOG_ERROR));
    // Gives back the test's own reference; the recording composite does not release its model.
    composite.model->Release();
}

TEST_F(CharPreviewTest, APortraitIsDrawnOnceUntilTheDeviceIsReset) {
    entry = FrameCreate(parent, 0x10, 1, CharSelectItemProc, nullptr);
    FrameSetPlacement(entry, {0, 0}, {105, 105});
    Ui::CCharSelectItem* item = Ui::CCharSelectItem::FromFrameId(entry);
    ASSERT_NE(nullptr, item);
    item->SetCharacter(Record(u"Ann"));
    // The composite is made within SetCharacter, before any frame has run.
    ASSERT_EQ(1u, composites.composites.size());
    CComposite& composite = *composites.composites.back();
    EXPECT_TRUE(composite.attached);
    // Without the eye bone the draw goes on over the dark backdrop.
    for (int i = 0; i < 5; ++i)
        ui.Advance();
    // Five frames give one draw: once rendered, the portrait is reused.
    EXPECT_EQ(1u, item->GetRenderCount());
    // A reset asks for a new image; two frames follow so that a portrait redrawn on every frame
    // would count 3 instead of 2.
    GrNoteDeviceReset();
    ui.Advance();
    ui.Advance();
    EXPECT_EQ(2u, item->GetRenderCount());
    // A new character draws again; one not ready is not drawn.
    item->SetCharacter(Record(u"Bob"));
    // Recording composites start out ready, so this has to be set before the next frame or Bob
    // would be drawn at once.
    composites.composites.back()->ready = false;
    ui.Advance();
    EXPECT_EQ(2u, item->GetRenderCount());
    composites.composites.back()->ready = true;
    // The draw was put off and not dropped: the first frame that finds the composite ready makes
    // it.
    ui.Advance();
    EXPECT_EQ(3u, item->GetRenderCount());
    // The entry gave back the composite it replaced.
    EXPECT_EQ(0, composite.refs);
}

}  // namespace
