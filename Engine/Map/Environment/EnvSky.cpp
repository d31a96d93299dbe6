/*
 * Draws a map's sky as a box of five textured faces and a field of star quads, both moved with the
 * view on each update. CEnvSkybox::Update builds the models on first use, lets the transition
 * choose between one mode and a fade of two, swaps face materials only when that choice changes,
 * then feeds the shader constants. CEnvStars::Update loads the star file when needed, turning its
 * records into a single model. Both take their haze from EnvSkyValuesAt and their file names from
 * the context's one table of sky textures. Init must come first, since Update does nothing without
 * a context.
 */
#include "Engine/Map/Environment/EnvSky.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Rand.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvMaterials.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstring>

namespace NMap::IEnv {

// Both triangles share the diagonal from corner 0 to corner 2, so EnvSkyboxFace has to list its
// corners in order around the face.
const uint16_t ENV_SKYBOX_INDICES[6] = {0, 1, 2, 0, 2, 3};

namespace {

// Both ends are excluded: exactly 0 and exactly 1 count as settled, and anything strictly between
// them as still changing.
bool Between01(float x) {
    return x > 0 && x < 1;
}

// Compares contents, case included; null equals only null. The loop stops at the first difference
// or at the end of a, so the last comparison also rejects a mere prefix: "ab" against "abc" ends
// on 0 against 'c'.
bool SameName(const wchar* a, const wchar* b) {
    if (!a || !b)
        return a == b;
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

constexpr uint32_t PATH_CHARS = 260;

}  // namespace

//----------------------------------------------------------------------------
// Transitions.

float CEnvSkyTransition::Step(float dt, float f, float g, EnvSkyShow* show) {
    *show = EnvSkyShow{EnvSkyShow::KEEP, 0, 0};
    // Only one fade runs at a time. From IDLE a moving f is taken before a moving g, and the other
    // value waits until the running fade ends. m_f and m_g hold the values last settled on, so
    // they change only in a settled idle step or at the end of their own fade.
    switch (m_state) {
    case IDLE:
        if (Between01(f)) {
            m_state = FADING_F;
            m_elapsed = 0;
            // The fade lasts two units of dt per unit of change already made. With m_f = 1 and f =
            // 0.9 it takes 0.2, during which the factor catches up from the old value to the
            // moving one.
            m_duration = std::fabs(f - m_f) * 2;
        } else if (!Between01(g)) {
            // With both values settled the mode is reported again on every step. ShowMode drops
            // the repeats, and this way it still notices changed texture names or a new postMode.
            m_f = f;
            m_g = g;
            *show = EnvSkyShow{EnvSkyShow::MODE, EnvSkyMode(f, g), 0};
        } else {
            m_state = FADING_G;
            m_elapsed = 0;
            m_gStart = 0;
            m_duration = std::fabs(g - m_g) * 2;
        }
        return 0;
    case FADING_G: {
        // fmin ends on exactly m_duration, which the equality tests for the end of the fade rely
        // on. The FADING_F state does the same.
        m_elapsed = std::fmin(m_elapsed + dt, m_duration);
        m_gTimer += dt / 2;
        // If f starts to move while g is still fading, g is no longer followed to its own end but
        // led to the nearer of 0 and 1, so that f's fade need not wait for it. A nonzero m_gStart
        // marks that this has happened and keeps the target fixed.
        if (Between01(f) && m_gStart == 0) {
            m_gStart = g;
            m_gTarget = std::floor(g + 0.5f);
            m_gTimer = 0;
        }
        if (m_gStart != 0) {
            // m_gTimer runs at half speed, matching the two units of dt per unit of change. From g
            // = 0.7 the target is 1 and the span 0.3, so g is held at 1 after 0.6 of dt. A span of
            // zero goes straight to the target, avoiding a division by zero.
            const float span = std::fabs(m_gTarget - m_gStart);
            const float t = span > 0 ? std::fmin(m_gTimer / span, 1.0f) : 1.0f;
            g = g + (m_gTarget - g) * t;
        }
        // Blends from the settled value to the current g, which may itself still move. With m_g =
        // 0, g = 0.6 and half the duration gone, the factor is 0.3.
        const float m = m_duration > 0 ? m_g + (g - m_g) * (m_elapsed / m_duration) : m_g;
        // The time must be up and g must have arrived at an end; until then the fade goes on and
        // the factor simply follows g. The pair names the flagged mode first, the one that belongs
        // to g = 1, just as FADING_F names the day modes first for f = 1.
        if (m_elapsed != m_duration || (g != 0 && g != 1)) {
            *show = m_f != 1 ? EnvSkyShow{EnvSkyShow::FADE, ENV_SKY_NIGHT_FLAGGED, ENV_SKY_NIGHT}
                             : EnvSkyShow{EnvSkyShow::FADE, ENV_SKY_DAY_FLAGGED, ENV_SKY_DAY};
        } else {
            // A change of f that began during this fade starts its own at once, measured from the
            // old m_f. If f has already reached an end, IDLE takes it over on the next step
            // without a fade. This step reports KEEP, so the last pair stays up until then.
            if (Between01(f)) {
                m_state = FADING_F;
                m_elapsed = 0;
                m_duration = std::fabs(f - m_f) * 2;
            } else {
                m_state = IDLE;
            }
            m_g = g;
        }
        return m;
    }
    case FADING_F:
    default: {
        m_elapsed = std::fmin(m_elapsed + dt, m_duration);
        const float m = m_duration > 0 ? m_f + (m_elapsed / m_duration) * (f - m_f) : 0;
        if (m_elapsed != m_duration || (f != 0 && f != 1)) {
            *show = m_g != 1 ? EnvSkyShow{EnvSkyShow::FADE, ENV_SKY_DAY, ENV_SKY_NIGHT}
                             : EnvSkyShow{EnvSkyShow::FADE, ENV_SKY_DAY_FLAGGED, ENV_SKY_NIGHT_FLAGGED};
        } else {
            if (Between01(g)) {
                m_state = FADING_G;
                m_elapsed = 0;
                m_gStart = 0;
                m_duration = std::fabs(g - m_g) * 2;
            } else {
                m_state = IDLE;
            }
            m_f = f;
        }
        return m;
    }
    }
}

//----------------------------------------------------------------------------
// Values.

EnvSkyValues EnvSkyValuesAt(const MapEnvSky& sky, float f) {
    auto mix = [f](float night, float day) { return night + (day - night) * f; };
    EnvSkyValues v;
    v.brightness = mix(sky.nightBrightness, sky.dayBrightness);
    v.hazeBottom = mix(sky.nightHazeBottom, sky.dayHazeBottom);
    v.hazeDensity = mix(sky.nightHazeDensity, sky.dayHazeDensity);
    v.lightIntensity = mix(sky.nightLightIntensity, sky.dayLightIntensity);
    // Haze falloff follows a curve that stays near the night value and rises steeply towards full
    // day: f = 0.36 gives 0.2 and f = 0.75 gives 0.5. The fmax keeps the root defined if f goes
    // above 1.
    const float eased = 1 - std::sqrt(std::fmax(0.0f, 1 - f));
    v.hazeFalloff = sky.nightHazeFalloff + (sky.dayHazeFalloff - sky.nightHazeFalloff) * eased;
    v.starDensity = mix(sky.nightStarDensity, sky.dayStarDensity);
    return v;
}

//----------------------------------------------------------------------------
// The box.

void EnvSkyboxFace(uint32_t face, float s, bool detail, EnvSkyVertex out[4]) {
    ASSERTMSG(face < ENV_SKYBOX_FACES, "Invalid skybox face");
    // The inset keeps texture coordinates off the texture's edges and shrinks as the box grows: s
    // = 400 gives i = 0.025 and j = 0.975. At s = 20 both are 0.5, and below that they would
    // change places.
    const float i = 10.0f / s;
    const float j = 1 - i;
    // Without detail the side faces end at z = 0 and use half the texture's height: faces 0 and 2
    // take v from 0.5 to j, faces 1 and 3 from i to 0.5. The two faces that SetFaces gives the
    // same texture thus use different halves of it. With detail each side face spans i to j.
    const float low = detail ? s : 0.0f;
    const float g = detail ? i : 0.5f;
    const float h = detail ? j : 0.5f;
    struct Corner {
        float x, y, z, u, v;
    };
    const Corner faces[ENV_SKYBOX_FACES][4] = {
        {{-s, s, -s, j, j}, {-s, s, low, j, g}, {s, s, low, i, g}, {s, s, -s, i, j}},
        {{s, s, -s, i, i}, {s, s, low, i, h}, {s, -s, low, j, h}, {s, -s, -s, j, i}},
        {{s, -s, -s, j, j}, {s, -s, low, j, g}, {-s, -s, low, i, g}, {-s, -s, -s, i, j}},
        {{-s, -s, -s, i, i}, {-s, -s, low, i, h}, {-s, s, low, j, h}, {-s, s, -s, j, i}},
        {{-s, s, -s, i, j}, {s, s, -s, j, j}, {s, -s, -s, j, i}, {-s, -s, -s, i, i}},
    };
    for (uint32_t k = 0; k < 4; ++k) {
        const Corner& c = faces[face][k];
        out[k] = EnvSkyVertex{{c.x, c.y, c.z}, {MathFloatToHalf(c.u), MathFloatToHalf(c.v)}};
    }
}

//----------------------------------------------------------------------------
// Stars.

void EnvStarsBuild(float scale, const EnvStarRecord* stars, uint32_t count, float radius, EnvStarGeometry* out) {
    if (count > ENV_STARS_MAX)
        count = ENV_STARS_MAX;
    out->vertices.SetCount(0);
    out->indices.SetCount(0);
    for (uint32_t j = 0; j < count; ++j) {
        EnvStarRecord star;
        // memcpy works for a record at any alignment, whereas reading the floats through the
        // pointer would require an aligned one.
        memcpy(&star, stars + j, sizeof(star));
        // The scaled rectangle sets both size and opacity, and larger stars are fainter. At scale
        // 1 a rectangle of 0.03 by 0.03 gives q = 1 - 500 * 0.0009 = 0.55, and from an area of
        // 0.002 upwards alpha is 0. q must be taken before w and h are enlarged to half extents,
        // here 75 each.
        float w = scale * (star.uMax - star.uMin);
        float h = scale * (star.vMax - star.vMin);
        // A star whose rectangle is turned inside out would get an alpha
        // factor above 1; the factor stays within 0 to 1.
        const float q = MathClamp(1 - std::fmin(1.0f, 500 * w * h), 0.0f, 1.0f);
        w *= 2500;
        h *= 2500;
        Vec3 corners[4] = {{radius, w, -h}, {radius, w, h}, {radius, -w, -h}, {radius, -w, h}};
        const float uvs[4][2] = {{star.uMin, star.vMin}, {star.uMin, star.vMax}, {star.uMax, star.vMin},
                                 {star.uMax, star.vMax}};
        // The corners differ only in signs, so one length serves all four. Scaling by k puts them
        // on the sphere instead of just outside it: radius 1000 with half extents of 75 gives a
        // length of about 1005.6.
        const float length = std::sqrt(MathDot(corners[0], corners[0]));
        if (length > radius) {
            const float k = radius / length;
            for (Vec3& c : corners)
                c = Vec3{c.x * k, c.y * k, c.z * k};
        }
        Mat34 aboutY, aboutZ;
        MathMat34FromAxisAngle(&aboutY, Vec3{0, -1, 0}, star.ry);
        MathMat34FromAxisAngle(&aboutZ, Vec3{0, 0, 1}, star.rz);
        // Seeding anew for each star gives corner k the same random draws in every star, so only q
        // makes their alphas differ. The four draws stand in separate statements because their
        // order decides which channel gets which number.
        RandState rand;
        RandSeed(&rand, ENV_STAR_SEED);
        for (uint32_t k = 0; k < 4; ++k) {
            const Vec3 p = MathTransformPoint(aboutZ, MathTransformPoint(aboutY, corners[k]));
            const uint32_t r = MathRoundToUnsigned(255 * RandUnitFloat(&rand));
            const uint32_t g = MathRoundToUnsigned(255 * RandUnitFloat(&rand));
            const uint32_t b = MathRoundToUnsigned(255 * RandUnitFloat(&rand));
            const uint32_t a = MathRoundToUnsigned(128 * RandUnitFloat(&rand) * q);
            out->vertices.Add(EnvStarVertex{p, (a << 24) | (r << 16) | (g << 8) | b,
                                            {MathFloatToHalf(uvs[k][0]), MathFloatToHalf(uvs[k][1])}});
        }
        // The limit on count makes the cast lossless: the last star starts at 4 * 16383 = 65532
        // and its last corner is 65535.
        const uint16_t base = static_cast<uint16_t>(4 * j);
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  static_cast<uint16_t>(base + 3)};
        out->indices.AddArray(quad, 6);
    }
}

bool EnvStarsRead(NPackFile::CPackFile* packfile, float radius, EnvStarGeometry* out, wchar* texture,
                  uint32_t textureChars) {
    // Cleared before anything can fail, so the caller finds an empty name both on failure and when
    // the chunk names no texture.
    if (textureChars)
        texture[0] = 0;
    if (!packfile)
        return false;
    // Checked against the layout before it is read.
    static constexpr PackFilterVersion VERSIONS[] = {{StarLayout::EnvStarChunk, nullptr, 0}};
    static constexpr PackFilterRow ROW = {ENV_STAR_CHUNK, 1, VERSIONS};
    packfile->ApplyFilters(1, &ROW, nullptr);
    auto* chunk = static_cast<EnvStarChunkData*>(packfile->LockChunk(ENV_STAR_CHUNK, ENV_STAR_CHUNK_VERSION, nullptr));
    if (!chunk)
        return false;
    // The claimed count is not relied on, as reading past the records present would leave the
    // array. A claim of 20000 with 18000 present uses 16384; a claim below the number present is
    // kept as it is.
    const uint32_t present = chunk->stars.data ? chunk->stars.count : 0;
    uint32_t count = chunk->count;
    if (count > present || count > ENV_STARS_MAX) {
        LogPrintf(LOG_ERROR, "Environment: the star file claims %u stars and holds %u; %u are used", count, present,
                  present < ENV_STARS_MAX ? present : ENV_STARS_MAX);
        count = present < ENV_STARS_MAX ? present : ENV_STARS_MAX;
    }
    EnvStarsBuild(chunk->scale, chunk->stars.data, count, radius, out);
    if (chunk->texture)
        NPackFile::PackCopyString(chunk->texture, texture, textureChars);
    // The chunk may be unlocked only here, after the geometry is built and the name copied, since
    // both read from its memory.
    packfile->UnlockChunk(ENV_STAR_CHUNK);
    return true;
}

//----------------------------------------------------------------------------
// The drawn box.

void CEnvSkybox::Init(CEnvContext* context, CIGrScene* scene) {
    // Must run before m_context is replaced, because the shared textures go back to the context
    // they were acquired from.
    Destroy();
    m_context = context;
    m_scene = scene;
    // The far corners of a cube of this half-size lie at about 0.69 of the far distance from its
    // centre (0.4 times the root of 3), well inside the view.
    m_halfSize = 0.4f * context->GetFarDistance();
    m_detail = context->IsClientMap();
    m_transition = CEnvSkyTransition();
    m_fade = 0;
    m_show = EnvSkyShow{};
}

void CEnvSkybox::Build() {
    // Set before anything can fail, so a failed build is not tried again each frame and Destroy
    // knows that the shared textures have to be released.
    m_built = true;
    CIGrTexture* transparent = nullptr;
    m_context->AcquireSharedTextures(&m_defaultTexture, &transparent);
    // The smallest box still has an inset within its faces.
    const float s = std::fmax(m_halfSize, 20.0f);
    CIGrMaterial* material = EnvMaterialCreate(EnvMaterialFile(EEnvMaterial::SKY_BOX, m_detail), 1,
                                               &m_defaultTexture, ENV_SKY_MATERIAL_FLAGS, ENV_SKY_SORT);
    if (!material) {
        LogPrintf(LOG_ERROR, "Environment: the sky box material could not be made; no sky box is drawn");
        return;
    }
    GrTransIdentity(GR_TRANSFORM_WORLD);
    for (uint32_t face = 0; face < ENV_SKYBOX_FACES; ++face) {
        EnvSkyVertex vertices[4];
        EnvSkyboxFace(face, s, m_detail, vertices);
        const uint32_t fvf = ENV_SKYBOX_FVF;
        CIGrGeoset* geoset =
            GrGeosetCreateMulti(1, &fvf, 4, vertices, 6, ENV_SKYBOX_INDICES, ENV_SKY_GEOSET_CATEGORY);
        if (!geoset)
            continue;
        CIGrIdObject* geometry = geoset;
        CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        // The references held here are dropped whether or not a model was made. A face that fails
        // stays null in m_models, and later loops skip it.
        geoset->Release();
        if (!model)
            continue;
        GrModelSetPassFlags(model, 1);
        GrModelSetKind(model, ENV_SKY_MODEL_KIND);
        if (m_scene)
            GrModelSetScene(model, m_scene);
        GrModelSetSubmodelSortOrder(model, 0, 0);
        GrModelSetWorldTransform(model, 0);
        GrModelEnable(model, m_visible);
        m_models[face] = model;
    }
    material->Release();
}

void CEnvSkybox::SetVisible(bool on) {
    m_visible = on;
    for (CIGrModel* model : m_models)
        if (model)
            GrModelEnable(model, on);
}

void CEnvSkybox::Destroy() {
    for (CIGrModel*& model : m_models) {
        if (model) {
            GrModelSetScene(model, nullptr);
            model->Release();
        }
        model = nullptr;
    }
    // m_built pairs one release with one acquire, so repeated calls, such as Init and later the
    // destructor, are harmless. The context is kept, so an Update after Destroy builds the box
    // again.
    if (m_built && m_context)
        m_context->ReleaseSharedTextures();
    m_defaultTexture = nullptr;
    m_built = false;
    m_shownValid = false;
    m_broken = EnvSkyShow{};
    for (uint32_t k = 0; k < 3; ++k)
        m_shown[k] = m_fadeTo[k] = nullptr;
}

const wchar* CEnvSkybox::Name(uint32_t mode, uint32_t slot) const {
    const wchar* const* names = m_context->GetSkyTextures();
    // Three names per mode: mode 3 with slot 2 reads entry 11. An empty name is returned as null
    // so that callers have a single test for a missing one.
    const wchar* name = names[3 * mode + slot];
    return name && name[0] ? name : nullptr;
}

void CEnvSkybox::SetFaces(uint32_t slot, const wchar* first, const wchar* second, bool fade, uint32_t postMode) {
    CIGrTexture* textures[2] = {};
    const wchar* names[2] = {first, second};
    const uint32_t count = fade ? 2 : 1;
    for (uint32_t k = 0; k < count; ++k) {
        textures[k] = names[k] ? GrTex2dCreateFromFile(names[k], ENV_SKY_TEXTURE_FLAGS, ENV_SKY_TEXTURE_CATEGORY)
                               : nullptr;
        // A texture without a name or that fails to load is replaced by the default one. The extra
        // AddRef gives every entry a reference of its own, so the loop at the end can release
        // loaded and default textures alike.
        if (!textures[k]) {
            textures[k] = m_defaultTexture;
            if (textures[k])
                textures[k]->AddRef();
        }
    }
    // A fade takes precedence over postMode, which only matters for a single mode.
    const EEnvMaterial which =
        fade ? EEnvMaterial::SKY_BOX_FADE : postMode ? EEnvMaterial::SKY_BOX_POST : EEnvMaterial::SKY_BOX;
    CIGrMaterial* material = EnvMaterialCreate(EnvMaterialFile(which, m_detail), count, textures,
                                               ENV_SKY_MATERIAL_FLAGS, ENV_SKY_SORT);
    // Slots 0 and 1 cover two side faces each. The top face is listed twice only to fill its row,
    // and setting the same material again changes nothing.
    static const uint32_t FACES[3][2] = {{0, 1}, {2, 3}, {4, 4}};
    if (material) {
        for (uint32_t face : FACES[slot])
            if (m_models[face])
                GrModelSetMaterial(m_models[face], material);
        material->Release();
    }
    for (CIGrTexture* texture : textures)
        if (texture)
            texture->Release();
}

void CEnvSkybox::ShowMode(uint32_t mode, uint32_t postMode) {
    const wchar* names[3] = {Name(mode, 0), Name(mode, 1), Name(mode, 2)};
    const bool complete = names[0] && names[1] && names[2];
    if (complete) {
        // A fade that has just ended leaves names in m_fadeTo, so the mode counts as new and gets
        // its one-texture material even if m_shown already matches.
        const bool same = m_shownValid && SameName(names[0], m_shown[0]) && SameName(names[1], m_shown[1]) &&
                          SameName(names[2], m_shown[2]) && !m_fadeTo[0] && !m_fadeTo[1] && !m_fadeTo[2];
        if (same && postMode == m_postMode)
            return;
    } else {
        // The broken mode is shown once, not again every frame.
        const EnvSkyShow broken{EnvSkyShow::MODE, mode, 0};
        if (!m_shownValid && m_broken == broken && postMode == m_postMode)
            return;
        m_broken = broken;
        LogPrintf(LOG_ERROR, "Environment: Invalid skybox texture in sky mode %u", mode);
    }
    for (uint32_t k = 0; k < 3; ++k) {
        // The context's pointers are kept, not copies, and are read again in later comparisons.
        // The strings must therefore stay valid until other names are shown or the box is
        // destroyed.
        m_shown[k] = complete ? names[k] : nullptr;
        m_fadeTo[k] = nullptr;
    }
    m_shownValid = complete;
    m_postMode = postMode;
    // One missing name puts the default texture on all five faces, so the box never mixes real and
    // default ones.
    for (uint32_t k = 0; k < 3; ++k)
        SetFaces(k, complete ? names[k] : nullptr, nullptr, false, postMode);
}

void CEnvSkybox::ShowFade(uint32_t first, uint32_t second, uint32_t postMode) {
    const wchar* a[3] = {Name(first, 0), Name(first, 1), Name(first, 2)};
    const wchar* b[3] = {Name(second, 0), Name(second, 1), Name(second, 2)};
    const bool complete = a[0] && a[1] && a[2] && b[0] && b[1] && b[2];
    // Two modes with the same three textures would fade without visible change, so the plain mode
    // is shown and no second set is loaded.
    if (complete && SameName(a[0], b[0]) && SameName(a[1], b[1]) && SameName(a[2], b[2])) {
        ShowMode(first, postMode);
        return;
    }
    if (complete) {
        bool same = m_shownValid && postMode == m_postMode;
        for (uint32_t k = 0; same && k < 3; ++k)
            same = SameName(a[k], m_shown[k]) && SameName(b[k], m_fadeTo[k]);
        if (same)
            return;
    } else {
        // The kind is part of the comparison, so a broken fade is not mistaken for a broken single
        // mode with the same first number.
        const EnvSkyShow broken{EnvSkyShow::FADE, first, second};
        if (!m_shownValid && m_broken == broken && postMode == m_postMode)
            return;
        m_broken = broken;
        LogPrintf(LOG_ERROR, "Environment: Invalid skybox texture in sky modes %u and %u", first, second);
    }
    for (uint32_t k = 0; k < 3; ++k) {
        m_shown[k] = complete ? a[k] : nullptr;
        m_fadeTo[k] = complete ? b[k] : nullptr;
    }
    m_shownValid = complete;
    m_postMode = postMode;
    for (uint32_t k = 0; k < 3; ++k)
        SetFaces(k, complete ? a[k] : nullptr, complete ? b[k] : nullptr, true, postMode);
}

void CEnvSkybox::Update(float dt, float f, float g, uint32_t postMode, const MapEnvSky& sky,
                        const Vec3& sunDirection, const Vec3& sunColor, const Vec3& camera) {
    if (!m_context)
        return;
    if (!m_built)
        Build();
    EnvSkyShow show;
    m_fade = MathClamp(m_transition.Step(dt, f, g, &show), 0.0f, 1.0f);
    // m_show keeps the last real choice through KEEP steps, which occur when a fade starts or
    // ends.
    if (show.kind != EnvSkyShow::KEEP)
        m_show = show;
    if (show.kind == EnvSkyShow::MODE)
        ShowMode(show.first, postMode);
    else if (show.kind == EnvSkyShow::FADE)
        ShowFade(show.first, show.second, postMode);
    // These values follow f directly, while the textures follow the transition's own factor,
    // m_fade, passed as the fourth haze value. Brightness and light intensity likewise travel in
    // the fourth places of the sun's direction and colour.
    const EnvSkyValues v = EnvSkyValuesAt(sky, f);
    Vec3 sun = sunDirection;
    MathNormalize(&sun, 1e-6f);
    const float haze[4] = {v.hazeBottom, v.hazeFalloff, v.hazeDensity, m_fade};
    const float direction[4] = {sun.x, sun.y, sun.z, v.brightness};
    const float colour[4] = {sunColor.x, sunColor.y, sunColor.z, v.lightIntensity};
    for (CIGrModel* model : m_models) {
        if (!model)
            continue;
        // The box keeps its size: its shader puts it on the far plane
        // anyway, and a box grown past the view distance lies beyond the
        // camera's far plane, where the frustum test culls every face
        // ahead of the eye.
        GrTransIdentity(GR_TRANSFORM_WORLD);
        // The box follows the camera in x and y only; its height comes from the record. The top
        // face lies at -s, so a positive offset raises the box.
        GrTransTranslate(GR_TRANSFORM_WORLD, Vec3{camera.x, camera.y, -sky.verticalOffset});
        GrModelSetWorldTransform(model, 0);
        GrModelSetConstant(model, ENV_CONST_SKY_HAZE, haze);
        GrModelSetConstant(model, ENV_CONST_SKY_SUN_DIR, direction);
        GrModelSetConstant(model, ENV_CONST_SKY_SUN_COLOR, colour);
    }
}

//----------------------------------------------------------------------------
// The drawn stars.

void CEnvStars::Init(CEnvContext* context, CIGrScene* scene) {
    Destroy();
    m_context = context;
    m_scene = scene;
    m_radius = 0.5f * context->GetFarDistance();
    m_loaded = false;
    m_lastTime = -1;
}

void CEnvStars::Destroy() {
    if (m_model) {
        GrModelSetScene(m_model, nullptr);
        m_model->Release();
    }
    m_model = nullptr;
}

void CEnvStars::Load() {
    // Set first, so a missing or unreadable file is not opened again on every update; Invalidate
    // asks for a new try. Destroying the old model before the checks leaves no former stars behind
    // when the context names no file.
    m_loaded = true;
    Destroy();
    if (!m_context)
        return;
    const wchar* path = m_context->GetSkyTextures()[MAP_ENV_STAR_FILE];
    if (!path || !path[0])
        return;
    NPackFile::CPackFile* packfile = PackFileLoadDefault(path, 0, nullptr);
    if (!packfile)
        return;
    LoadFrom(packfile, path);
    // The packfile can go now, because EnvStarsRead has copied the geometry and the name out of
    // it. LoadFrom itself leaves the packfile to its caller.
    packfile->Release();
}

void CEnvStars::LoadFrom(NPackFile::CPackFile* packfile, const wchar* path) {
    m_loaded = true;
    Destroy();
    EnvStarGeometry geometry;
    wchar name[PATH_CHARS];
    // A file without stars ends here quietly, with no model and no error logged.
    if (!EnvStarsRead(packfile, m_radius, &geometry, name, PATH_CHARS) || !geometry.vertices.Count())
        return;
    wchar folder[PATH_CHARS], full[PATH_CHARS];
    PathGetDirectory(folder, path ? path : u"", PATH_CHARS);
    PathAppend(full, folder, name, PATH_CHARS);
    const uint32_t fvf = ENV_STAR_FVF;
    CIGrGeoset* geoset = GrGeosetCreateMulti(1, &fvf, geometry.vertices.Count(), geometry.vertices.Ptr(),
                                             geometry.indices.Count(), geometry.indices.Ptr(), ENV_SKY_GEOSET_CATEGORY);
    CIGrTexture* texture =
        name[0] ? GrTex2dCreateFromFile(full, ENV_SKY_TEXTURE_FLAGS, ENV_SKY_TEXTURE_CATEGORY) : nullptr;
    CIGrMaterial* material = texture ? EnvMaterialCreate(EnvMaterialFile(EEnvMaterial::STARS, true), 1, &texture,
                                                         ENV_STAR_MATERIAL_FLAGS, ENV_SKY_SORT)
                                     : nullptr;
    // If the geometry or the material is missing, m_model stays null from the Destroy above, and
    // the next test reports the failure.
    if (geoset && material) {
        CIGrIdObject* geometryObject = geoset;
        m_model = GrModelCreate(1, &geometryObject, &material, 0, nullptr, nullptr);
    }
    if (m_model) {
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrModelSetWorldTransform(m_model, 0);
        GrModelSetPassFlags(m_model, 1);
        GrModelSetKind(m_model, ENV_SKY_MODEL_KIND);
        if (m_scene)
            GrModelSetScene(m_model, m_scene);
        // The box uses 0 here with the same ENV_SKY_SORT, so this value is what sets the stars
        // apart from it in the order.
        GrModelSetSubmodelSortOrder(m_model, 0, 1);
    } else {
        LogPrintf(LOG_ERROR, "Environment: the stars of %S could not be made", path ? path : u"");
    }
    if (material)
        material->Release();
    if (texture)
        texture->Release();
    if (geoset)
        geoset->Release();
}

void CEnvStars::Update(const MapEnvSky& sky, const Vec3& focus) {
    if (!m_context)
        return;
    if (!m_loaded)
        Load();
    // The context's time serves as the day fraction. With a star density of 0.8 at night and 0 by
    // day, 0.5 gives 0.4, and 1 gives 0, which turns the model off.
    const float t = m_context->GetTime();
    if (m_model) {
        const EnvSkyValues v = EnvSkyValuesAt(sky, t);
        if (v.starDensity == 0) {
            GrModelEnable(m_model, 0);
        } else {
            GrModelEnable(m_model, 1);
            GrTransIdentity(GR_TRANSFORM_WORLD);
            // Unlike the box, the stars follow the focus in height as well.
            GrTransTranslate(GR_TRANSFORM_WORLD, focus);
            GrModelSetWorldTransform(m_model, 0);
            // The same constant as the box's haze, but here the fourth value is the star density
            // instead of the fade factor.
            const float haze[4] = {v.hazeBottom, v.hazeFalloff, v.hazeDensity, v.starDensity};
            GrModelSetConstant(m_model, ENV_CONST_SKY_HAZE, haze);
        }
    }
    m_lastTime = t;
}

}  // namespace NMap::IEnv
