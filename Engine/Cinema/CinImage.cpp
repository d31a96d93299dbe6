/*
 * Draws the image content of a cinematic scene as a textured quad placed relative to an optional
 * parent image. Init reads the statics and starts the texture loads; polling IsReady then moves
 * the content from textures to material to quad, and Render draws nothing until the quad exists.
 * Render combines the animated values, the overrides and the parent chain into one CinImageDraw.
 * All graphics work goes through the ICinImages that CinImages returns, which a caller can
 * replace.
 */
#include "Engine/Cinema/CinImage.h"

#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinSceneFile.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/PostProc/PostProcTargets.h"
#include "Services/Packfile/PackChunkData.h"

#include <cmath>
#include <cstring>

namespace Cinema {

namespace {

constexpr float DEG = 3.14159265358979f / 180.0f;
constexpr float MIN_SIZE = 1e-6f;
constexpr float MAX_COORD = 1000000.0f;
// These are the ids given to FindStatic. STATIC_TEXTURE0 starts a run of three, 60 to 62, which
// Init reaches by adding the texture index.
constexpr uint8_t STATIC_PIVOT_X = 20, STATIC_PIVOT_Y = 21, STATIC_WIDTH = 22, STATIC_HEIGHT = 23;
constexpr uint8_t STATIC_SCALE = 24, STATIC_FULL_SCREEN = 25, STATIC_MATERIAL = 31;
constexpr uint8_t STATIC_POSITION_MODE = 54, STATIC_ROTATION_MODE = 55, STATIC_SCALE_MODE = 56;
constexpr uint8_t STATIC_FACTOR = 57, STATIC_PARENT = 58, STATIC_TEXTURE0 = 60;
constexpr uint8_t STATIC_UV_SET = 63, STATIC_INHERIT_INTENSITY = 64, STATIC_INHERIT_OPACITY = 65;

// Rounds down and clamps before the cast, because converting an out-of-range float to an integer
// is undefined: 63.75 gives 63, -3 gives 0 and 300 gives 255.
uint8_t Byte(float v) {
    const float f = std::floor(v);
    return static_cast<uint8_t>(f < 0 ? 0 : f > 255 ? 255 : f);
}

// A float static keeps its bits in the low four bytes of the value.
float FloatBits(uint64_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Override modes: 0 ignores the override, 1 combines it with the animated value and 2 replaces
// that value. Anything above 2 counts as 0.
uint32_t Mode(uint64_t value) {
    return value <= 2 ? static_cast<uint32_t>(value) : 0;
}

// The default ICinImages. Its handles are Gr object pointers passed as void*, so each must come
// back to the method for its own type. The release methods don't check for null; CImage does that
// before calling.
class CGrImages final : public ICinImages {
public:
    void* LoadTexture(const std::u16string& path) override {
        return GrTex2dCreateFromFile(reinterpret_cast<const wchar*>(path.c_str()), 0);
    }
    void* WhiteTexture() override {
        const uint8_t white[4] = {255, 255, 255, 255};
        return GrBuildColorTextureDefault(white);
    }
    bool TextureLoaded(void* texture) override { return GrTextureIsLoaded(static_cast<CIGrTexture*>(texture)); }
    void TextureSize(void* texture, uint32_t* width, uint32_t* height) override {
        *width = *height = 0;
        GrTextureGetDims(static_cast<CIGrTexture*>(texture), width, height);
    }
    void ReleaseTexture(void* texture) override { static_cast<CIGrTexture*>(texture)->Release(); }
    void* LoadMaterial(const std::u16string& path, void* const textures[3]) override {
        CIGrTexture* const list[3] = {static_cast<CIGrTexture*>(textures[0]), static_cast<CIGrTexture*>(textures[1]),
                                      static_cast<CIGrTexture*>(textures[2])};
        return GrMaterialLoad(reinterpret_cast<const wchar*>(path.c_str()), 3, list, CIN_IMAGE_MATERIAL_FLAGS, 0);
    }
    bool MaterialLoaded(void* material) override {
        return GrMaterialIsLoaded(static_cast<CIGrMaterial*>(material)) != 0;
    }
    void ReleaseMaterial(void* material) override { static_cast<CIGrMaterial*>(material)->Release(); }
    void* BuildQuad(void* material, const float pivot[2], const float size0[4], const float size1[4]) override {
        // The rectangle is 2 by 2 and the pivot shifts it about the origin, the point that gets
        // placed and rotated. Pivot (0, 0) centres the quad; (1, 0) spans x from 0 to 2, putting
        // the origin on its left edge.
        const RectF rect = {pivot[0] - 1, pivot[1] - 1, pivot[0] + 1, pivot[1] + 1};
        CIGrModel* quad = GrBuildRectModel(rect, 1, 0, static_cast<CIGrMaterial*>(material));
        if (quad) {
            GrModelSetConstant(quad, CIN_CONST_IMAGE_SIZE0, size0);
            GrModelSetConstant(quad, CIN_CONST_IMAGE_SIZE1, size1);
        }
        return quad;
    }
    void ReleaseQuad(void* quad) override { static_cast<CIGrModel*>(quad)->Release(); }
    void DrawQuad(void* quad, const CinImageDraw& d, uint32_t pass) override {
        CIGrModel* model = static_cast<CIGrModel*>(quad);
        GrTransIdentity(GR_TRANSFORM_WORLD);
        GrTransIdentity(GR_TRANSFORM_VIEW);
        GrTransIdentity(GR_TRANSFORM_PROJECTION);
        // A full-screen image keeps the identity world transform. Its aspect is 1, so the
        // projection below spans -1 to 1 both ways and a quad with pivot (0, 0) fills it.
        if (!d.fullScreen) {
            GrTransTranslate(GR_TRANSFORM_WORLD, Vec3{d.position[0], d.position[1], 0});
            GrTransRotate(GR_TRANSFORM_WORLD, Vec3{0, 0, 1}, d.rotation);
            GrTransScaleXyz(GR_TRANSFORM_WORLD, Vec3{d.size[0], d.size[1], 1});
        }
        // The aspect here is height over width, so x and y units have the same length on the
        // screen and rotation doesn't skew the picture.
        GrTransOrtho(GR_TRANSFORM_PROJECTION, RectF{-1, -d.aspect, 1, d.aspect}, GR_TRANS_DEFAULT_NEAR, 1.0f);
        if (d.textureTransform)
            GrModelSetTextureTransform(model, d.uvSet, d.textureRows);
        GrModelSetColor(model, d.colour);
        const float intensity[4] = {d.intensity, d.intensity, d.intensity, d.intensity};
        GrModelSetConstant(model, CIN_CONST_IMAGE_INTENSITY, intensity);
        GrPerfTaskBegin("CinRenderModels");
        if (pass == 0) {
            PostProcDrawModelsToSurface(POST_SURFACE_SCENE, &model, 1);
            PostProcRenderTargets()->ResetTarget();
        } else {
            GrDrawModels(1, &model, nullptr, 0);
        }
        GrPerfTaskEnd();
    }
};

CGrImages s_grImages;
ICinImages* s_images = nullptr;

}  // namespace

ICinImages* CinImages() {
    return s_images ? s_images : &s_grImages;
}

// Null restores the default. The pointer is not owned, so it must outlive its use. Swap it only
// while no image holds handles, since Release hands them to whichever implementation is current.
void CinImagesSet(ICinImages* images) {
    s_images = images;
}

// Returns false and leaves the rows unwritten when the values change nothing, so the caller must
// test the result before reading them.
bool CinImageTextureRows(float offsetU, float offsetV, float degrees, float scaleU, float scaleV, float rows[8]) {
    if (degrees == 0 && scaleU == 1 && scaleV == 1 && offsetU == 0 && offsetV == 0)
        return false;
    const float a = -degrees * DEG;
    const float c = std::cos(a), s = std::sin(a);
    // Dividing by the scale enlarges the picture: scaleU 2 alone gives rows[0] = 0.5 and rows[3] =
    // 0.25, so u runs from 0.25 to 0.75 and the middle half fills the width.
    const float su = 1.0f / scaleU, sv = 1.0f / scaleV;
    // uv' = S R (uv - centre) + centre + offset.
    const float m[2][2] = {{su * c, -su * s}, {sv * s, sv * c}};
    const float centre = 0.5f;
    rows[0] = m[0][0];
    rows[1] = m[0][1];
    rows[2] = 0;
    rows[3] = centre + offsetU - (m[0][0] + m[0][1]) * centre;
    rows[4] = m[1][0];
    rows[5] = m[1][1];
    rows[6] = 0;
    rows[7] = centre + offsetV - (m[1][0] + m[1][1]) * centre;
    return true;
}

// Without a sequence, scene or host the default metrics stand; their aspect of 0 makes Render use
// 1.
CinScreenMetrics CImage::Screen() const {
    CinScreenMetrics m;
    CScene* scene = m_sequence ? m_sequence->Scene() : nullptr;
    if (scene && scene->Host())
        scene->Host()->ScreenMetrics(&m);
    return m;
}

uint32_t CImage::Init() {
    m_pivot[0] = FloatBits(FindStatic(STATIC_PIVOT_X).value);
    m_pivot[1] = FloatBits(FindStatic(STATIC_PIVOT_Y).value);
    CContent* parent = m_sequence ? m_sequence->FindContent(FindStatic(STATIC_PARENT).value) : nullptr;
    // The kind check is what makes the cast valid; a parent of another kind is ignored.
    m_parent = parent && parent->GetKind() == CIN_KIND_IMAGE ? static_cast<CImage*>(parent) : nullptr;
    // Every link was checked when it was made, so walking the chain ends.
    for (const CImage* up = m_parent; up; up = up->m_parent) {
        // If A and B name each other and B is set up first, B keeps A as its parent and A, which
        // would close the loop, loses B. The recursive Rotation, Scale, Position, Opacity and
        // Intensity rely on this to end.
        if (up == this) {
            CinemaLog(3, "image content %llx is its own parent through %llx; drawn without a parent",
                      static_cast<unsigned long long>(GetId()), static_cast<unsigned long long>(m_parent->GetId()));
            m_parent = nullptr;
            break;
        }
    }
    m_factor = static_cast<float>(FindStatic(STATIC_FACTOR).value) / 100.0f;
    m_uvSet = static_cast<uint32_t>(FindStatic(STATIC_UV_SET).value);
    m_inheritIntensity = FindStatic(STATIC_INHERIT_INTENSITY).value != 0;
    m_inheritOpacity = FindStatic(STATIC_INHERIT_OPACITY).value != 0;
    m_fullScreen = FindStatic(STATIC_FULL_SCREEN).value != 0;
    m_positionMode = Mode(FindStatic(STATIC_POSITION_MODE).value);
    m_rotationMode = Mode(FindStatic(STATIC_ROTATION_MODE).value);
    m_scaleMode = Mode(FindStatic(STATIC_SCALE_MODE).value);
    for (uint32_t i = 0; i < 3; ++i) {
        const std::u16string path = NPackFile::PackReadString(FindStatic(static_cast<uint8_t>(STATIC_TEXTURE0 + i)).pathVal);
        m_textures[i] = path.empty() ? nullptr : CinImages()->LoadTexture(path);
        // The second and third textures fall back to white so that the material gets a full set.
        // The first has no fallback: without it Prepare reports ready and nothing is drawn.
        if (!m_textures[i] && i > 0)
            m_textures[i] = CinImages()->WhiteTexture();
    }
    return 1;
}

// Polling does the work: a call may load the material or build the quad, hence the cast.
bool CImage::IsReady() const {
    return const_cast<CImage*>(this)->Prepare();
}

// Returns false only while a texture or the material is still loading. An image that can't be
// drawn counts as ready, so it doesn't hold up whoever waits for it.
bool CImage::Prepare() {
    if (m_quad || m_noPicture || !m_textures[0])
        return true;
    ICinImages* gr = CinImages();
    if (!m_material) {
        for (void* texture : m_textures)
            if (!gr->TextureLoaded(texture))
                return false;
        for (uint32_t i = 0; i < 2; ++i)
            gr->TextureSize(m_textures[i], &m_texSize[i][0], &m_texSize[i][1]);
        const std::u16string path = NPackFile::PackReadString(FindStatic(STATIC_MATERIAL).pathVal);
        m_material = path.empty() ? nullptr : gr->LoadMaterial(path, m_textures);
        // No material path or a failed load is final until Release; the flag stops later polls
        // from trying again.
        if (!m_material) {
            m_noPicture = true;
            return true;
        }
    }
    if (!gr->MaterialLoaded(m_material))
        return false;
    const float size0[4] = {static_cast<float>(m_texSize[0][0]), static_cast<float>(m_texSize[0][1]), 0, 0};
    const float size1[4] = {static_cast<float>(m_texSize[1][0]), static_cast<float>(m_texSize[1][1]), 0, 0};
    m_quad = gr->BuildQuad(m_material, m_pivot, size0, size1);
    const float s = FindStatic(STATIC_SCALE).value ? static_cast<float>(FindStatic(STATIC_SCALE).value) / 100.0f : 1.0f;
    float w = static_cast<float>(FindStatic(STATIC_WIDTH).value);
    float h = static_cast<float>(FindStatic(STATIC_HEIGHT).value);
    // If either side is 0, both come from the first texture, so a lone width or height has no
    // effect.
    if (w == 0 || h == 0) {
        w = static_cast<float>(m_texSize[0][0]);
        h = static_cast<float>(m_texSize[0][1]);
    }
    // The quad is s wide and keeps the aspect of w by h: 400 by 200 at scale 50 gives 0.5 and
    // 0.25. A width of 0 gives a square instead of a division by zero.
    m_quadSize[0] = s;
    m_quadSize[1] = w > 0 ? s * h / w : s;
    // Dropped whether or not the quad was built, and cleared so that Release doesn't drop it
    // twice.
    gr->ReleaseMaterial(m_material);
    m_material = nullptr;
    if (!m_quad)
        m_noPicture = true;
    return true;
}

// The result is in radians, while the animated value and the override are in degrees. Only the own
// part is converted, as the parent's sum already is.
float CImage::Rotation() const {
    float own = GetValue(1);
    if (m_rotationMode == 1)
        own += m_rotationOverride;
    else if (m_rotationMode == 2)
        own = m_rotationOverride;
    return (m_parent ? m_parent->Rotation() : 0.0f) + own * DEG;
}

void CImage::Scale(float out[2]) const {
    float base[2] = {1, 1};
    if (m_parent) {
        float p[2];
        m_parent->Scale(p);
        // The factor sets how much of the parent's scale carries over: a parent scale of 3 with
        // factor 0.5 counts as 2, and factor 0 ignores it.
        base[0] = (p[0] - 1) * m_factor + 1;
        base[1] = (p[1] - 1) * m_factor + 1;
    }
    float own[2] = {GetValue(31), GetValue(32)};
    if (m_scaleMode == 1) {
        own[0] *= m_scaleOverride[0];
        own[1] *= m_scaleOverride[1];
    } else if (m_scaleMode == 2) {
        own[0] = m_scaleOverride[0];
        own[1] = m_scaleOverride[1];
    }
    out[0] = base[0] * own[0];
    out[1] = base[1] * own[1];
}

void CImage::Position(float out[2]) const {
    float own[2] = {GetValue(24), GetValue(25)};
    if (m_positionMode == 1) {
        own[0] += m_positionOverride[0];
        own[1] += m_positionOverride[1];
    } else if (m_positionMode == 2) {
        own[0] = m_positionOverride[0];
        own[1] = m_positionOverride[1];
    }
    float p[2] = {own[0], own[1]};
    if (m_parent) {
        float at[2], scale[2];
        m_parent->Position(at);
        m_parent->Scale(scale);
        const float sx = (scale[0] - 1) * m_factor + 1, sy = (scale[1] - 1) * m_factor + 1;
        // The parent's angle is negated: with the parent at (0.2, 0) turned by 90 degrees, scale 1
        // and factor 1, an own offset of (0.1, 0) ends at (0.2, -0.1).
        const float a = -m_parent->Rotation();
        const float x = own[0] * sx, y = own[1] * sy;
        p[0] = at[0] + x * std::cos(a) - y * std::sin(a);
        p[1] = at[1] + x * std::sin(a) + y * std::cos(a);
    }
    // The factor applies to the whole position, with or without a parent: 0.4 at factor 0.5
    // becomes 0.2.
    out[0] = m_factor * p[0];
    out[1] = m_factor * p[1];
}

// A percentage times the content's fade. With inheritance on, the parent's result, fade included,
// multiplies in: 50% under a 50% parent gives 0.25.
float CImage::Opacity() const {
    const float own = GetValue(22) / 100.0f * GetFade();
    return m_parent && m_inheritOpacity ? own * m_parent->Opacity() : own;
}

float CImage::Intensity() const {
    const CinRamp& fade = const_cast<CImage*>(this)->IntensityFade();
    const float own = GetValue(16) / 100.0f * fade.current;
    return m_parent && m_inheritIntensity ? own * m_parent->Intensity() : own;
}

void CImage::Render(uint32_t pass) {
    if (!m_quad || GetValue(0) == 0.0f || IsDisabled())
        return;
    const CinScreenMetrics screen = Screen();
    CinImageDraw d{};
    d.fullScreen = m_fullScreen != 0;
    const float a = d.fullScreen || screen.aspect <= 0 ? 1.0f : 1.0f / screen.aspect;
    d.aspect = a;
    if (!d.fullScreen) {
        float position[2], scale[2];
        Position(position);
        Scale(scale);
        d.position[0] = position[0] * screen.pictureWidth;
        // Moves the centre to the middle of the space between unequal bars. With 0.05 on top and
        // 0.15 below, that middle is at 0.55 of the height, which is 0.1 * a above the centre.
        d.position[1] = position[1] * screen.pictureWidth + (screen.barSecond - screen.barFirst) * a;
        d.size[0] = scale[0] * screen.pictureWidth * m_quadSize[0];
        d.size[1] = scale[1] * screen.pictureWidth * m_quadSize[1];
        d.rotation = Rotation();
        if (std::fabs(d.size[0]) < MIN_SIZE || std::fabs(d.size[1]) < MIN_SIZE)
            return;
        for (const float v : {d.position[0], d.position[1], d.size[0], d.size[1]})
            if (!(std::fabs(v) <= MAX_COORD))
                return;
    } else {
        d.size[0] = d.size[1] = 1;
    }
    // The anchor on the screen, in pixels from the top left.
    const float u = (d.position[0] + 1) / 2, v = (a - d.position[1]) / (2 * a);
    // While the anchor is off the screen, the last position on it is kept.
    if (u >= 0 && u <= 1 && v >= 0 && v <= 1) {
        m_screenPos[0] = screen.width * u;
        m_screenPos[1] = screen.height * v;
    }
    d.uvSet = m_uvSet;
    d.textureTransform = CinImageTextureRows(GetValue(40), GetValue(41), GetValue(42), GetValue(43), GetValue(44),
                                             d.textureRows);
    d.colour[0] = Byte(GetValue(17));
    d.colour[1] = Byte(GetValue(18));
    d.colour[2] = Byte(GetValue(19));
    d.colour[3] = Byte(Opacity() * 255.0f);
    d.intensity = Intensity();
    CinImages()->DrawQuad(m_quad, d, pass);
}

// Each handle is cleared once released, so a second call does nothing. The parent is not owned and
// is only forgotten.
void CImage::Release() {
    ICinImages* gr = CinImages();
    for (void*& texture : m_textures) {
        if (texture)
            gr->ReleaseTexture(texture);
        texture = nullptr;
    }
    if (m_material)
        gr->ReleaseMaterial(m_material);
    m_material = nullptr;
    if (m_quad)
        gr->ReleaseQuad(m_quad);
    m_quad = nullptr;
    m_noPicture = false;
    m_parent = nullptr;
}

}  // namespace Cinema
