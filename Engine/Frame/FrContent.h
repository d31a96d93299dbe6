#pragma once
// Frame content: ten layers of graphics models that a frame's proc fills when
// the system asks (messages 1 and 8), inherited opacity, timed fades and the
// dimming overlay of modal frames.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

class CIGrMaterial;

constexpr uint32_t FRAME_CONTENT_LAYERS = 10;
constexpr uint32_t FRAME_CONTENT_MAX_TEXTURE_COORDINATES = 4;
constexpr uint32_t MAX_ARTWORK_SIZE = 1024;
// The shader constant of a content quad's parameter vector.
constexpr uint32_t FRAME_CONTENT_PARAM_CONSTANT = 0x8d80fcfcu;
// Material flags of UI materials.
constexpr uint32_t FRAME_MATERIAL_FLAGS = 0x5e000;

enum EFrameFade : uint32_t {
    FRAME_FADE_DESTROY = 1,      // destroy the frame when the fade ends
    FRAME_FADE_FOCUS = 2,        // give it the keyboard focus when the fade ends
    FRAME_FADE_FROM_SOURCE = 4,  // jump to the source opacity when the fade starts
};

// p1 of FRAME_MSG_BUILD_CONTENT.
struct FrameBuildContentRec {
    float width, height;
    RectF content;
    uint32_t clickElement;
    uint32_t trackElement;
};

// One content quad.
struct FrameContentParams {
    static constexpr uint32_t LAYER_UNSET = FRAME_CONTENT_LAYERS;

    uint32_t layer;
    CIGrMaterial* material;
    Vec2 materialDims;
    uint32_t color;  // 0xAARRGGBB: in memory blue, green, red, alpha
    RectF modelRect;
    float rotation;
    Vec2 rotationCenter;
    uint32_t snapToPixels;
    float paramVector[4];
    float stereoDepth;
    Vec2 artworkDims[FRAME_CONTENT_MAX_TEXTURE_COORDINATES];
    float m_textureTransforms[FRAME_CONTENT_MAX_TEXTURE_COORDINATES][12];

    void Init();
    void SetLayer(uint32_t value);
    // A 32-bit ARGB word.
    void SetColor(uint32_t argb);
    void SetMaterial(CIGrMaterial* value, Vec2 dims);
    void SetMaterialInt(CIGrMaterial* value, uint32_t width, uint32_t height);
    void SetMaterialDefault(CIGrMaterial* value);
    void SetModelRect(const RectF& rect);
    void SetRotation(float radians);
    void SetRotationCenter(float radians, Vec2 centre);
    void SetParamVector(const float* vector4);
    // A texture rect in texture space (y up) for every set, or for one.
    void SetTextureRect(const RectF& textureRect);
    void SetTextureRectAt(uint32_t textureIndex, const RectF& textureRect, Vec2 artwork);
    void SetTextureMatrix(const float* matrix12);

    bool IsLayerSpecified() const { return layer != LAYER_UNSET; }
    bool IsMaterialSpecified() const { return material != nullptr; }
    bool IsModelRectSpecified() const { return modelRect.x1 >= modelRect.x0 && modelRect.y1 >= modelRect.y0; }
};

void FrameInvalidateContent(FrameId frameId);
void FrameAddContent(FrameId frameId, const FrameContentParams& params);
void FrameAddImage(FrameId frameId, const RectF& rect, CIGrMaterial* material, Vec2 textureSize, Vec2 texturePos,
                   uint32_t layer);
// A nine-cell art model with borders of a third of the art size.
void FrameAddArt(FrameId frameId, const RectF& rect, const wchar* artFilename, uint32_t artWidth, uint32_t artHeight,
                 uint32_t layer);
void FrameContentSetParamVector(FrameId frameId, uint32_t layer, const float* vector4);
void FrameContentSetStereoDepth(FrameId frameId, uint32_t layer, float depth);
void FrameSetOpacity(FrameId frameId, float opacity);
float FrameGetOpacity(FrameId frameId);
void FrameFadeOpacity(FrameId frameId, uint32_t fadeFlags, float sourceOpacity, float targetOpacity, float seconds);
// The product of the own opacities up to the first popup or tip frame.
float FrameGetEffectiveOpacity(FrameId frameId);
