/*
 * Builds the posed character model for a character record and draws it into a texture. The
 * record's summary becomes a composite, which gets its armour with dyes and effects, then default
 * parts where the armour left gaps, and then starts its idle animation. A scene, a camera and a
 * light are created and released together as the rig for it. Rendering places the view from two of
 * the composite's bones, and puts the caller's transforms and post-processing flag back
 * afterwards, but leaves no render target set.
 */
#include "Game/Ui/Widgets/CharSelect/CsPreview.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Game/Char/CharConst.h"
#include "Game/Composite/Data/CpsData.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EfEffectModel.h"
#include "Game/Effect/EfModelLayer.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/DyeManager/DyeManager.h"

#include <cmath>
#include <iterator>

namespace {

// The far plane, and also the depth at which the projection's extents are measured. With the
// divisor below, the near plane lies at 5000 / 4096, about 1.22.
constexpr float PREVIEW_DISTANCE = 5000.0f;
constexpr float PREVIEW_NEAR_DIVISOR = 4096.0f;
constexpr float PREVIEW_FOV = 0.52f;
// The field of view a composite can supply for itself, asked for in the select entry framing only.
// The default, in radians, is about 28.5 degrees.
constexpr uint64_t PREVIEW_FOV_TOKEN = 0x000000059E663423ull;
constexpr float PREVIEW_FOV_DEFAULT = 0.49741882f;
constexpr uint32_t POSTPROC_FLAG_PREVIEW = 2048;
constexpr uint32_t PREVIEW_RENDER_FLAGS = 96;
// The clear colour when the composite lacks the eye bone; with the bone the target is cleared to
// 0.
constexpr uint32_t BACKDROP_NO_EYE = 0x50000000;
constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;
// In the order brightness, contrast, hue, saturation, lightness: nothing added to brightness or
// hue, and the other three at 1.
constexpr Composite::DyeColor NEUTRAL_DYE = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};

struct FramingBones {
    uint64_t eye;
    uint64_t target;
};
// Indexed by the preview mode, so the order of the rows matters, and the number of rows is the
// bound the render checks the mode against.
constexpr FramingBones FRAMING_BONES[] = {
    {0x00000003423C91E2ull, 0x00000003521C91E2ull},
    {0x0000000342328C26ull, 0x0000000352128C26ull},
    {0x063423A2432A49F0ull, 0x063521A2432A49F0ull},
};

}  // namespace

// Each row holds two angles in degrees, a colour, an intensity and a switch. Five of the eight
// rows are switched on; the others stay in the table but are never added to the light.
const CharPreviewLight CHAR_PREVIEW_LIGHT_TABLE[CHAR_PREVIEW_LIGHTS] = {
    {52.2581f, 40.0f, 0.9059f, 0.9490f, 1.0f, 1.05f, true},
    {-161.4194f, -40.0645f, 0.7255f, 0.8039f, 1.0f, 1.0f, true},
    {180.0f, -89.9999f, 1.0f, 1.0f, 1.0f, 0.3226f, true},
    {180.0f, 90.0f, 0.7843f, 0.9961f, 0.9804f, 0.25f, false},
    {121.9355f, 20.3226f, 1.0f, 0.9098f, 0.8667f, 0.6f, true},
    {-47.6129f, 25.0f, 1.0f, 0.9098f, 0.8667f, 0.7f, true},
    {0.0f, -45.0f, 1.0f, 1.0f, 1.0f, 0.13f, false},
    {-90.0f, 0.0f, 0.5098f, 0.4824f, 1.0f, 1.3032f, false},
};

// Turns the two angles into a unit vector, negated on each axis. Angles 0 and -45 give (-0.707, 0,
// 0.707); with angleB at 90 the cosine drops out and angleA no longer matters, giving (0, 0, -1).
Vec3 CharPreviewLightDirection(const CharPreviewLight& light) {
    const float a = light.angleA * DEG_TO_RAD;
    const float b = light.angleB * DEG_TO_RAD;
    return {-std::cos(a) * std::cos(b), -std::sin(a) * std::cos(b), -std::sin(b)};
}

// Fills appearance entries that are still empty, so it has to run after the equipment is added.
// Otherwise the defaults would go in even where armour is about to cover them.
void CharSelectApplyDefaultParts(Composite::IComposite* composite, const CharSummary& summary) {
    // The default colours are kept for the two player sexes only.
    if (!composite || summary.race >= CHAR_RACES || summary.sex >= CHAR_SEX_NONE)
        return;
    ConstItem::ColorMaterial defaults[ConstItem::DEFAULT_COLORS] = {};
    ConstItem::GetDefaultColors(summary.race, summary.sex, defaults);
    Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES];
    // Copied field by field because the item constants and the composite use different colour
    // types. The order here must match DyeColor.
    for (uint32_t i = 0; i < Composite::COMPOSITE_PART_DYES; ++i)
        colors[i] = {defaults[i].brightness, defaults[i].contrast, defaults[i].hue, defaults[i].saturation,
                     defaults[i].lightness};
    // Read once, before either default is added, so both tests below see what the equipment alone
    // filled.
    Composite::AppearanceRecord appearance;
    composite->GetAppearance(&appearance);
    if (summary.sex == 1 && !appearance.entries[CHAR_PREVIEW_DEFAULT_ENTRY_SEX1])
        composite->AddPart(CHAR_PREVIEW_DEFAULT_PART_SEX1, colors);
    if (!appearance.entries[CHAR_PREVIEW_DEFAULT_ENTRY])
        composite->AddPart(CHAR_PREVIEW_DEFAULT_PART, colors);
}

// Works out one colour per dye channel of a part. A dye's parameters depend on the material of the
// channel, so the same dye can come out differently on two channels of one part. Both arrays are
// indexed by dye slot, so DYE_SLOT_COUNT must not exceed COMPOSITE_PART_DYES.
void CharPreviewPartColors(uint64_t raceToken, uint64_t part, const uint32_t dyeIds[Composite::COMPOSITE_PART_DYES],
                           Composite::DyeColor out[Composite::COMPOSITE_PART_DYES]) {
    uint32_t ids[DYE_SLOT_COUNT];
    for (uint32_t slot = 0; slot < DYE_SLOT_COUNT; ++slot)
        ids[slot] = dyeIds[slot];
    Ui::Dye dyes[DYE_SLOT_COUNT];
    DyeIdsToDyes(dyes, ids);
    for (uint32_t slot = 0; slot < DYE_SLOT_COUNT; ++slot) {
        // No dye, or a material the composite data does not know
        // (logged), keeps the part's own colour for that channel.
        const uint32_t index = DyeMaterialToIndex(CompositeGetChannelMaterial(slot, raceToken, part));
        out[slot] = !dyes[slot] || index == DYE_MATERIAL_INDEX_NONE ? NEUTRAL_DYE
                                                                    : DyeGetMaterialParams(dyes[slot], index);
    }
}

// Hangs an armour's model effects on the composite's model, each at its own bone. Effects of other
// types are skipped, and one that cannot be made is logged without stopping the rest.
void CharPreviewAttachEffects(Composite::IComposite* composite, const Content::CItemArmor* armor) {
    EffectClient::IModelLayer* layer = EffectClient::EffectModelLayer();
    NModel::IModel* target = composite ? composite->GetModel() : nullptr;
    if (!armor || !layer || !target)
        return;
    for (uint32_t i = 0; i < armor->GetEffectCount(); ++i) {
        const Content::CItemEffect* visual = armor->GetEffect(i);
        const auto* def = visual ? Content::ContentDefCast<Content::CEffectDef>(visual->GetName()) : nullptr;
        if (!def || def->GetType() != EffectClient::EFFECT_TYPE_MODEL)
            continue;
        uint64_t sequence = 0;
        const Content::NameKey file = EffectClient::EffectModelFile(def, &sequence);
        NModel::IModel* model = file.str ? layer->CreateDetached(file.str) : nullptr;
        if (!model) {
            LogPrintf(LOG_ERROR, "CharSelect: the model of effect %u cannot be made (effectModel); it is left out",
                      def->m_header.GetUid());
            continue;
        }
        // The model belongs to this function until Attach; releasing it earlier could destroy it
        // before the target holds it.
        layer->PlaySequence(model, sequence, -1.0f, 0);
        Mat34 identity;
        MathMat34Identity(&identity);
        layer->Attach(target, visual->GetAttachBone(), model, 0, identity);
        // The composite's model holds the effect from here on.
        layer->Release(model);
    }
}

// Goes from item id to item definition to armour to composite part. An entry that breaks off
// anywhere on that path, such as an empty slot or an item that is not armour, is skipped.
void CharSelectApplyEquipment(Composite::IComposite* composite, const CharSummary& summary) {
    if (!composite)
        return;
    const uint64_t race = composite->GetRaceToken();
    for (const CharSummaryEquipment& entry : summary.equipment) {
        const auto* def = Content::ContentDefCast<Content::CItemDef>(ContentContext()->GetItemDef(entry.itemDefId));
        const Content::CItemArmor* armor = def ? def->GetItemArmor() : nullptr;
        const uint64_t model = armor ? armor->GetCompositeToken() : 0;
        if (!model)
            continue;
        uint32_t ids[DYE_SLOT_COUNT];
        for (uint32_t slot = 0; slot < DYE_SLOT_COUNT; ++slot)
            ids[slot] = entry.dyeIds[slot];
        Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES];
        CharPreviewPartColors(race, model, ids, colors);
        composite->AddPart(model, colors);
        CharPreviewAttachEffects(composite, armor);
    }
    // Comes last, because it looks at which entries the loop has filled.
    CharSelectApplyDefaultParts(composite, summary);
}

// Returns null when the summary cannot be read, when it gives no appearance or when the composite
// cannot be created, so callers must check. The scene is optional: without one the composite is
// still dressed and animated, but attached to nothing.
Composite::IComposite* CharSelectCreatePreview(CIGrScene* scene, const GcCharacterRecord& record, bool defaultStart) {
    CharSummary summary;
    if (!CharSelectGetSummary(&record, &summary))
        return nullptr;
    Composite::CompositeAppearanceData appearance;
    // The summary is handed over as raw bytes with its size, so the layout of CharSummary is part
    // of the data format and must not be rearranged freely.
    if (!CharConstSummaryToAppearance(reinterpret_cast<const uint8_t*>(&summary), sizeof(summary), &appearance))
        return nullptr;
    Composite::IComposite* composite =
        CompositeContext()->CreateComposite(appearance, Composite::COMPOSITE_KIND_PREVIEW);
    if (!composite)
        return nullptr;
    CharSelectApplyEquipment(composite, summary);
    composite->SetModelFlag(CHAR_PREVIEW_MODEL_FLAG, true);
    if (scene)
        composite->AttachToScene(scene);
    composite->PlayAnimation(CHAR_PREVIEW_IDLE_ANIMATION, 1,
                             defaultStart ? CHAR_PREVIEW_DEFAULT_START : CHAR_PREVIEW_ENTRY_START);
    return composite;
}

// Overwrites all three pointers without releasing what they held, so call it on an empty rig. Any
// of the three may come back null; links are made only between parts that exist.
void CharPreviewRigCreate(CIGrScene** scene, CIGrCamera** camera, IGrLightSh** light) {
    *scene = GrSceneCreate();
    *camera = GrCameraCreateEx(0);
    if (*camera && *scene)
        GrCameraSetScene(*camera, *scene);
    *light = GrLightShCreate();
    if (*light && *scene)
        (*light)->SetScene(*scene);
}

// Takes the light off the scene first and releases the scene last, after the two objects that
// refer to it. Null parts are skipped and the pointers end up null, so a second call does nothing.
void CharPreviewRigRelease(CIGrScene** scene, CIGrCamera** camera, IGrLightSh** light) {
    if (*light) {
        (*light)->SetScene(nullptr);
        (*light)->Release();
    }
    if (*camera)
        (*camera)->Release();
    if (*scene)
        (*scene)->Release();
    *light = nullptr;
    *camera = nullptr;
    *scene = nullptr;
}

// Treats fieldOfView as the angle across the diagonal, so a wide and a square target of the same
// angle share the same corner distance. For a 128 by 128 target at 0.52 and distance 5000, the
// half diagonal is 5000 * tan(0.26), about 1330, and each half side about 941.
void UiSetPreviewProjection(float width, float height, float distance, float fieldOfView) {
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    // An empty target would divide by zero below, so it is left with the identity projection.
    if (width == 0.0f || height == 0.0f)
        return;
    const float aspect = width / height;
    const float halfHeight = distance * std::tan(fieldOfView / 2.0f) / std::sqrt(aspect * aspect + 1.0f);
    const float halfWidth = aspect * halfHeight;
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-halfWidth, -halfHeight, halfWidth, halfHeight},
                       distance / PREVIEW_NEAR_DIVISOR, distance);
}

// Draws the composite into texture. The scene argument is not used, since the camera draws the
// scene it was given earlier. The opacity, world scale and lights set here stay on their objects
// afterwards.
void CharAppearancePreviewRender(Composite::IComposite* composite, uint32_t mode, float scale, CIGrCamera* camera,
                                 CIGrScene* scene, IGrLightSh* light, Coord2u size, CIGrTexture* texture) {
    (void)scene;
    // Returns before any device state is touched. A return added further down would have to undo
    // the transforms, the render target and the flag first.
    if (!composite || !camera || mode >= std::size(FRAMING_BONES)) {
        LogPrintf(LOG_ERROR, "CharSelect: preview render without a composite, a camera or a framing (mode %u)", mode);
        return;
    }
    composite->SetOpacity(1.0f);
    // Remembered before it is switched off, so that a flag that was already off is not switched on
    // at the end.
    const bool postProc = PostProcTestFlag(POSTPROC_FLAG_PREVIEW);
    PostProcDisableFlags(POSTPROC_FLAG_PREVIEW);
    GrSetRenderTarget(texture, 1);
    // One push for each transform, matched by the pops at the end, so the caller's view and
    // projection survive the ones set here.
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransPush(t);
    GrQueueEnvParams();

    GrTransIdentity(GR_TRANSFORM_WORLD);
    // The head framing ignores scale and draws at 1. The world transform and the composite must be
    // given the same value.
    GrTransScale(GR_TRANSFORM_WORLD, mode == CHAR_PREVIEW_MODE_HEAD ? 1.0f : scale);
    composite->SetWorldScale(mode == CHAR_PREVIEW_MODE_HEAD ? 1.0f : scale);
    // Comes after the scale is set and before the bones are read, so that eye and target belong to
    // this frame's pose.
    composite->Update();
    if (light) {
        // Without this the lights would pile up: five after the first render, ten after the
        // second.
        light->Clear();
        for (const CharPreviewLight& row : CHAR_PREVIEW_LIGHT_TABLE) {
            if (row.enabled)
                light->AddDirectional(CharPreviewLightDirection(row), {row.red, row.green, row.blue}, row.intensity);
        }
    }

    const FramingBones bones = FRAMING_BONES[mode];
    const float fov =
        mode == CHAR_PREVIEW_MODE_SELECT_ENTRY ? composite->GetValue(PREVIEW_FOV_TOKEN, PREVIEW_FOV_DEFAULT) : PREVIEW_FOV;
    Vec3 eye = {0.0f, -250.0f, 0.0f};
    Vec3 target = {0.0f, 0.0f, 0.0f};
    // Eye and target fall back separately. The values are set again on failure, so nothing a
    // failed lookup may have written is used. With neither bone, the view looks from 250 units
    // away along y to the origin.
    const bool haveEye = composite->GetBonePosition(bones.eye, &eye);
    if (!haveEye)
        eye = {0.0f, -250.0f, 0.0f};
    if (!composite->GetBonePosition(bones.target, &target))
        target = {0.0f, 0.0f, 0.0f};

    // The view is the look-at alone, not composed with the caller's view.
    GrTransIdentity(GR_TRANSFORM_VIEW);
    // Up is negative z.
    GrTransLookAt(GR_TRANSFORM_VIEW, eye, target, {0.0f, 0.0f, -1.0f});
    UiSetPreviewProjection(static_cast<float>(size.x), static_cast<float>(size.y), PREVIEW_DISTANCE, fov);
    // The camera takes the frustum of the preview's own view and projection;
    // the one current on entry is the caller's.
    GrCameraSetCurrentFrustum(camera);
    GrSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, haveEye ? 0u : BACKDROP_NO_EYE);
    GrRenderCamera(camera, PREVIEW_RENDER_FLAGS);
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransPop(t, 1);
    GrSetRenderTarget(nullptr, 1);
    if (postProc)
        PostProcEnableFlags(POSTPROC_FLAG_PREVIEW);
}
