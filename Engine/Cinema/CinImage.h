#pragma once
// The image content (kind 8): a textured quad with its own material over or
// inside the cinematic picture, placed in screen units, optionally parented
// to another image, with an animated texture transform. The graphics layer
// is reached through ICinImages so that placement can be checked without a
// device.

#include "Engine/Cinema/CinContent.h"
#include "Engine/Cinema/CinFraming.h"

#include <string>

namespace Cinema {

constexpr uint8_t CIN_KIND_IMAGE = 8;
// Shader constants of the image quad: the sizes of its first two textures
// (w, h, 0, 0) and its intensity.
constexpr uint32_t CIN_CONST_IMAGE_SIZE0 = 0x6A1D3C01;
constexpr uint32_t CIN_CONST_IMAGE_SIZE1 = 0x6A1D3C02;
constexpr uint32_t CIN_CONST_IMAGE_INTENSITY = 0x6A1D3C03;
// Material flags of an image's material.
constexpr uint32_t CIN_IMAGE_MATERIAL_FLAGS = 0x5E000;

// One draw of an image quad.
struct CinImageDraw {
    bool fullScreen;
    float aspect;  // y spans [-aspect, aspect]
    float position[2];
    float rotation;  // radians about (0, 0, 1)
    float size[2];
    bool textureTransform;
    uint32_t uvSet;
    float textureRows[8];  // two rows of four
    uint8_t colour[4];
    float intensity;
};

class ICinImages {
public:
    virtual ~ICinImages() = default;
    // Textures load in the background; null when the file gives none.
    virtual void* LoadTexture(const std::u16string& path) = 0;
    // A new reference to the white texture.
    virtual void* WhiteTexture() = 0;
    virtual bool TextureLoaded(void* texture) = 0;
    virtual void TextureSize(void* texture, uint32_t* width, uint32_t* height) = 0;
    virtual void ReleaseTexture(void* texture) = 0;
    virtual void* LoadMaterial(const std::u16string& path, void* const textures[3]) = 0;
    virtual bool MaterialLoaded(void* material) = 0;
    virtual void ReleaseMaterial(void* material) = 0;
    // The quad at the pivot +-1 with the material, its size constants set.
    virtual void* BuildQuad(void* material, const float pivot[2], const float size0[4], const float size1[4]) = 0;
    virtual void ReleaseQuad(void* quad) = 0;
    // Pass 0 draws into the post-processing scene surface, others at once.
    virtual void DrawQuad(void* quad, const CinImageDraw& draw, uint32_t pass) = 0;
};
ICinImages* CinImages();
// Installs a graphics layer in place of the built-in one (null: that one again).
void CinImagesSet(ICinImages* images);

// The texture transform of properties 40 to 44 (offsets, degrees, scales):
// rotation about the centre by -degrees, scale by the reciprocals, then the
// offsets; two rows of (a, b, 0, c). False when it is the identity.
bool CinImageTextureRows(float offsetU, float offsetV, float degrees, float scaleU, float scaleV, float rows[8]);

class CImage final : public CContent {
public:
    using CContent::CContent;
    ~CImage() override { Release(); }
    uint32_t Init() override;
    bool IsReady() const override;
    void Render(uint32_t pass) override;
    void Release() override;

    // The composed values, through the parent chain.
    float Rotation() const;
    void Scale(float out[2]) const;
    void Position(float out[2]) const;
    float Opacity() const;
    float Intensity() const;

    // Script functions 8 to 10.
    void SetPositionOverride(float x, float y) {
        m_positionOverride[0] = x;
        m_positionOverride[1] = y;
    }
    void SetRotationOverride(float degrees) { m_rotationOverride = degrees; }
    void SetScaleOverride(float x, float y) {
        m_scaleOverride[0] = x;
        m_scaleOverride[1] = y;
    }
    const float* ScreenPos() const { return m_screenPos; }
    const float* QuadSize() const { return m_quadSize; }
    bool HasQuad() const { return m_quad != nullptr; }

private:
    bool Prepare();
    CinScreenMetrics Screen() const;

    void* m_material = nullptr;
    void* m_textures[3] = {};
    void* m_quad = nullptr;
    bool m_noPicture = false;
    uint32_t m_texSize[2][2] = {};
    float m_quadSize[2] = {1, 1};
    float m_pivot[2] = {};
    CImage* m_parent = nullptr;
    float m_factor = 0.0f;
    uint32_t m_uvSet = 0;
    uint32_t m_inheritIntensity = 0;
    uint32_t m_inheritOpacity = 0;
    uint32_t m_fullScreen = 0;
    uint32_t m_positionMode = 0;
    uint32_t m_rotationMode = 0;
    uint32_t m_scaleMode = 0;
    float m_positionOverride[2] = {};
    float m_rotationOverride = 0.0f;
    float m_scaleOverride[2] = {1, 1};
    float m_screenPos[2] = {};
};

}  // namespace Cinema
