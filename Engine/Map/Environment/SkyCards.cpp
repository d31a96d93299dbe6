// Sky cards: the quads, their materials by the time of day, and the
// per-frame placement, constants and sun position.

#include "Engine/Map/Environment/SkyCards.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvMaterials.h"
#include "Engine/PostProc/PostProcManager.h"

#include <cmath>

namespace NMap::IEnv {

// The two triangles share the edge 1-2 and wind in opposite directions, so a material that culled
// back faces would drop one half of the card.
const uint16_t SKY_CARD_INDICES[6] = {0, 1, 2, 1, 2, 3};

namespace {

constexpr uint32_t SKY_CARD_TEXTURE_FLAGS = 0;
constexpr uint32_t POST_FLAG_SUN = 0x200;
constexpr float SUN_DISTANCE = 50000;
constexpr uint32_t SHADER_KEY_LOW = 0x1081;

const SkyCardPostProc POST_PROC = {
    [](uint32_t flags) { return PostProcTestFlag(flags); },
    [](const float position[2]) { PostProcSetSunPosition(position); },
    [] { return false; },
};
// Never null, so Update calls through it without a test.
const SkyCardPostProc* s_post = &POST_PROC;

// At t 0 this is the night value itself; t is not clamped, so a time outside 0 to 1 would
// extrapolate.
float Mix(float night, float day, float t) {
    return night + (day - night) * t;
}

bool Named(const wchar* name) {
    return name && name[0];
}

}  // namespace

// The pointer is kept, not the struct, so what it points to has to live until another call
// replaces it. The setting is shared by every CEnvSkyCards.
void SkyCardsSetPostProc(const SkyCardPostProc* post) {
    s_post = post ? post : &POST_PROC;
}

// The quad faces along x, and Update later turns it to its azimuth and latitude. Day and night
// coordinates go into the same vertices, so a change of material needs no new geometry.
void SkyCardQuad(const MapEnvSkyCard& card, float d, SkyCardVertex out[4]) {
    const float* a = card.day.textureUV;
    const float* b = card.night.textureUV;
    const float corners[4][3] = {{d, 1000, -1000}, {d, 1000, 1000}, {d, -1000, -1000}, {d, -1000, 1000}};
    // (u index, v index) into textureUV of each corner; v is 1 - that.
    const uint32_t uv[4][2] = {{0, 2}, {0, 3}, {1, 2}, {1, 3}};
    const float length = std::sqrt(d * d + 2 * 1000.0f * 1000.0f);
    // Scaling by d / length pulls the corners in from the plane x = d to the distance d itself.
    // With d = 3000 the length is about 3316.6 and k about 0.9045, so corner 0 becomes (2713.6,
    // 904.5, -904.5).
    const float k = d / length;
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t c = 0; c < 3; ++c)
            out[i].position[c] = corners[i][c] * k;
        out[i].day[0] = MathFloatToHalf(a[uv[i][0]]);
        out[i].day[1] = MathFloatToHalf(1 - a[uv[i][1]]);
        out[i].night[0] = MathFloatToHalf(b[uv[i][0]]);
        out[i].night[1] = MathFloatToHalf(1 - b[uv[i][1]]);
    }
}

// The ends of the range are compared exactly and need one texture; any other time takes the
// cross-fade with two. A card with only a day name shows its file at 1, the transparent texture at
// 0 and both between, so it fades out towards night.
SkyCardChoice SkyCardChoose(const MapEnvSkyCard& card, float time) {
    const bool day = Named(card.day.texture), night = Named(card.night.texture);
    using T = ESkyCardTexture;
    if (time == 1)
        return {EEnvMaterial::SKY_CARD_DAY, 1,
                {day ? T::FILE_DAY : night ? T::TRANSPARENT : T::INVALID, T::INVALID}};
    if (time == 0)
        return {EEnvMaterial::SKY_CARD_NIGHT, 1,
                {night ? T::FILE_NIGHT : day ? T::TRANSPARENT : T::INVALID, T::INVALID}};
    // Without this case a card with no names would get the transparent texture twice and vanish,
    // instead of showing the invalid one as it does at 0 and 1.
    if (!day && !night)
        return {EEnvMaterial::SKY_CARD_FADE, 2, {T::INVALID, T::INVALID}};
    return {EEnvMaterial::SKY_CARD_FADE, 2,
            {day ? T::FILE_DAY : T::TRANSPARENT, night ? T::FILE_NIGHT : T::TRANSPARENT}};
}

// Between 0 and 1 the choice does not depend on the exact time, so only entering that span counts
// as a change. A lastTime of -1 differs from both ends and lies outside the span, which forces a
// choice for any t from 0 to 1.
bool SkyCardChooseAgain(float t, float lastTime) {
    if (t == 1)
        return lastTime != 1;
    if (t == 0)
        return lastTime != 0;
    return t > 0 && t < 1 && (lastTime <= 0 || lastTime >= 1);
}

CEnvSkyCards::CEnvSkyCards(CEnvContext* context, CIEnvironment* env, CIGrScene* scene)
    : m_context(context), m_env(env), m_scene(scene) {
    m_context->AcquireSharedTextures(&m_invalid, &m_transparent);
}

CEnvSkyCards::~CEnvSkyCards() {
    for (Card& card : m_cards) {
        if (card.model) {
            // Release gives up only this object's reference, so the model is first taken out of
            // its scene explicitly.
            GrModelSetScene(card.model, nullptr);
            card.model->Release();
        }
    }
    m_context->ReleaseSharedTextures();
}

void CEnvSkyCards::Build() {
    // Set before the work, so that a card that fails is logged once and not tried again every
    // frame.
    m_built = true;
    const TFArray<MapEnvSkyCard>& records = m_env->GetSkyCards();
    const float d = m_context->GetFarDistance();
    // Built for a map that is not a client map; the first material choice
    // replaces it.
    CIGrMaterial* material = EnvMaterialCreate(EnvMaterialFile(EEnvMaterial::SKY_CARD_NIGHT, false), 1, &m_invalid,
                                               SKY_CARD_MATERIAL_FLAGS, ENV_SKY_SORT);
    for (uint32_t i = 0; i < records.Count(); ++i) {
        Card card{records[i], nullptr, nullptr, {}};
        // The conversion is done on the card's own copy, once. A latitude of 0.5 becomes about
        // 0.785 radians, and the blend and the trigonometry in Update rely on that unit.
        card.record.day.latitude *= SKY_CARD_LATITUDE_UNIT;
        card.record.night.latitude *= SKY_CARD_LATITUDE_UNIT;
        SkyCardVertex quad[4];
        SkyCardQuad(card.record, d, quad);
        const uint32_t fvf = SKY_CARD_FVF;
        CIGrGeoset* geoset = GrGeosetCreateMulti(1, &fvf, 4, quad, 6, SKY_CARD_INDICES, ENV_SKY_GEOSET_CATEGORY);
        if (geoset && material) {
            CIGrIdObject* geometry = geoset;
            card.model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        }
        if (geoset)
            geoset->Release();
        if (CIGrModel* model = card.model) {
            const bool sun = (card.record.flags & SKY_CARD_SUN) != 0;
            GrModelSetDrawBits(model, sun ? SKY_CARD_SUN_DRAW_BITS : 0);
            GrTransIdentity(GR_TRANSFORM_WORLD);
            GrModelSetWorldTransform(model, 0);
            GrModelSetPassFlags(model, 1);
            GrModelSetKind(model, ENV_SKY_MODEL_KIND);
            if (m_scene)
                GrModelSetScene(model, m_scene);
            // Cards 0, 1 and 2 get 2, 4 and 6, so the order of the records is the sorting order.
            GrModelSetSubmodelSortOrder(model, 0, 2 * (i + 1));
            if (card.record.flags & SKY_CARD_KEYED) {
                GrModelSetShaderKey(model, SHADER_KEY_LOW, 0);
                const float one[4] = {1, 1, 1, 1};
                GrModelSetShaderParam(model, one);
            }
        } else {
            LogPrintf(LOG_ERROR, "Environment: sky card %u could not be made", i);
        }
        // A card without a model is kept too, so that indices match the records and its blend and
        // sun position still work.
        m_cards.push_back(card);
    }
    if (material)
        material->Release();
    // No real time equals -1, so the Update that called Build goes straight on to ChooseMaterials
    // and replaces the starting material.
    m_lastTime = -1;
}

// Returns a reference that the caller has to release. A named file that cannot be loaded falls
// back to the invalid texture, not the transparent one, so the failure stays visible.
CIGrTexture* CEnvSkyCards::Texture(const Card& card, ESkyCardTexture which) {
    const wchar* name = which == ESkyCardTexture::FILE_DAY     ? card.record.day.texture
                        : which == ESkyCardTexture::FILE_NIGHT ? card.record.night.texture
                                                               : nullptr;
    CIGrTexture* texture =
        name ? GrTex2dCreateFromFile(name, SKY_CARD_TEXTURE_FLAGS, ENV_SKY_TEXTURE_CATEGORY) : nullptr;
    if (!texture) {
        texture = which == ESkyCardTexture::TRANSPARENT ? m_transparent : m_invalid;
        // The caller releases whatever it gets, so a shared texture needs a reference of its own
        // here.
        if (texture)
            texture->AddRef();
    }
    return texture;
}

void CEnvSkyCards::ChooseMaterials(float t) {
    const bool clientMap = m_context->IsClientMap();
    for (Card& card : m_cards) {
        if (!card.model)
            continue;
        const SkyCardChoice choice = SkyCardChoose(card.record, t);
        // Slots beyond the choice's count stay null, which lets the release loop below run over
        // both.
        CIGrTexture* textures[2] = {};
        for (uint32_t k = 0; k < choice.count; ++k)
            textures[k] = Texture(card, choice.textures[k]);
        CIGrMaterial* material =
            EnvMaterialCreate(EnvMaterialFile(choice.material, clientMap), choice.count,
                              textures, SKY_CARD_MATERIAL_FLAGS, ENV_SKY_SORT);
        // When creation fails the model keeps the material it had.
        if (material) {
            GrModelSetMaterial(card.model, material);
            material->Release();
        }
        for (CIGrTexture* texture : textures)
            if (texture)
                texture->Release();
    }
}

void CEnvSkyCards::Update(const EnvInstanceFrame& frame) {
    const float t = m_context->GetTime();
    if (!m_built)
        Build();
    // Compares with the time of the previous Update, so m_lastTime may only be overwritten after
    // this test.
    if (SkyCardChooseAgain(t, m_lastTime))
        ChooseMaterials(t);
    const EnvSkyValues sky = EnvSkyValuesAt(*frame.sky, t);
    Vec3 sun = frame.sunDirection;
    MathNormalize(&sun, 1e-6f);
    // The position is cleared first, so a sun that has left the view or faded out leaves no stale
    // place behind.
    m_sunPosition[0] = m_sunPosition[1] = -1;
    s_post->setSunPosition(m_sunPosition);
    const bool sunObject = s_post->hasSunObject();
    const bool placeSun = s_post->testFlag(POST_FLAG_SUN);
    for (Card& card : m_cards) {
        const bool isSun = (card.record.flags & SKY_CARD_SUN) != 0;
        // Set each frame in both directions, so the sun card comes back once the sun object is
        // gone.
        if (card.model)
            GrModelEnable(card.model, !(isSun && sunObject));
        if (isSun && sunObject)
            continue;
        const MapEnvSkyCardAttributes &n = card.record.night, &d = card.record.day;
        SkyCardBlend& b = card.blend;
        // Angles blend as plain numbers, without looking for the shorter way round.
        b.azimuth = Mix(n.azimuth, d.azimuth, t);
        b.brightness = Mix(n.brightness, d.brightness, t);
        b.density = Mix(n.density, d.density, t);
        b.hazeDensity = Mix(n.hazeDensity, d.hazeDensity, t);
        b.latitude = Mix(n.latitude, d.latitude, t);
        b.lightIntensity = Mix(n.lightIntensity, d.lightIntensity, t);
        b.minHaze = Mix(n.minHaze, d.minHaze, t);
        for (uint32_t k = 0; k < 2; ++k)
            b.scale[k] = std::fmax(Mix(n.scale[k], d.scale[k], t), 1e-6f);
        // Should several sun cards qualify, the last one in the list wins.
        if (isSun && placeSun) {
            const float c = std::cos(b.latitude);
            Vec3 p{frame.focus.x + SUN_DISTANCE * std::cos(b.azimuth) * c,
                   frame.focus.y + SUN_DISTANCE * std::sin(b.azimuth) * c,
                   frame.focus.z - SUN_DISTANCE * std::sin(b.latitude)};
            GrTransTransformPoints(GR_TRANSFORM_VIEW, 0, 1, &p);
            float clip[1][4] = {{p.x, p.y, p.z, 1}};
            GrTransTransformPoints4(1, clip);
            const float w = clip[0][3];
            // A w of zero or less means the point is not in front of the camera, and dividing by
            // it would mirror the sun onto the screen. The product also rejects a card whose
            // density or environment weight is zero.
            if (w > 0 && b.density * frame.weight * w > 0) {
                // Maps -1..1 to 0..1 and flips y, so that 0 is the top: x / w = 0.5 and y / w =
                // 0.5 give (0.75, 0.25). Nothing is clamped, so a sun beside the screen yields
                // values outside 0..1.
                m_sunPosition[0] = clip[0][0] / w * 0.5f + 0.5f;
                m_sunPosition[1] = 1 - (clip[0][1] / w * 0.5f + 0.5f);
                s_post->setSunPosition(m_sunPosition);
            }
        }
        // The pointer is fetched once and the float behind it read every frame, so it has to stay
        // valid as long as the card does.
        if (!card.phase)
            card.phase = m_context->GetPhase(n.speed, d.speed);
        if (!card.model)
            continue;
        // The model sits on the eye, so that it is not culled when the
        // camera is far from the origin; the shaders take only its turn.
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransTranslate(GR_TRANSFORM_WORLD, frame.eye);
        GrTransRotate(GR_TRANSFORM_WORLD, Vec3{0, 0, -1}, *card.phase + b.azimuth);
        GrTransRotate(GR_TRANSFORM_WORLD, Vec3{0, -1, 0}, b.latitude);
        // The quad faces along x, so the two scales change its width and height only.
        GrTransScaleXyz(GR_TRANSFORM_WORLD, Vec3{1, b.scale[0], b.scale[1]});
        GrModelSetWorldTransform(card.model, 0);
        const float haze[4] = {sky.hazeBottom, sky.hazeFalloff, b.hazeDensity * sky.hazeDensity, b.minHaze};
        const float look[4] = {b.density * frame.weight, b.brightness, 0, 0};
        const float direction[4] = {sun.x, sun.y, sun.z, 0};
        const float colour[4] = {frame.sunColor.x, frame.sunColor.y, frame.sunColor.z,
                                 b.lightIntensity * sky.lightIntensity};
        GrModelSetConstant(card.model, ENV_CONST_SKY_HAZE, haze);
        GrModelSetConstant(card.model, ENV_CONST_SKY_CARD, look);
        GrModelSetConstant(card.model, ENV_CONST_SKY_SUN_DIR, direction);
        GrModelSetConstant(card.model, ENV_CONST_SKY_SUN_COLOR, colour);
    }
    m_lastTime = t;
}

}  // namespace NMap::IEnv
