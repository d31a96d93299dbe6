#pragma once
// The simple image: one texture drawn so that a chosen rectangle of its art
// covers the frame, optionally cut at one side and one end instead of
// squeezed, tinted, rotated, with a material shader and a sub-rectangle of
// the texture. It has no children and no control messages.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;

enum : uint32_t {
    SIMPLE_IMAGE_FLAG_TRIM_BOTTOM = 1,
    SIMPLE_IMAGE_FLAG_TRIM_LEFT = 2,
    SIMPLE_IMAGE_FLAG_TRIM_RIGHT = 4,
    SIMPLE_IMAGE_FLAG_TRIM_TOP = 8,
};

namespace Ui {
namespace SimpleImage {

class ISimpleImageFrame {
public:
    virtual void SetImage(const wchar* fileName, Vec2 artworkDims, const RectF& contentRect) = 0;
    virtual void SetImage(const wchar* fileName, Vec2 artworkDims) = 0;
    // A content rectangle still all zeros becomes the whole art.
    virtual void SetArtworkDims(Vec2 artworkDims) = 0;
    virtual void SetContentRect(const RectF& contentRect) = 0;
    virtual void SetFileName(const wchar* fileName) = 0;
    // At most one horizontal and one vertical trim.
    virtual void SetTrimFlags(uint32_t flags) = 0;
    // 0xAARRGGBB.
    virtual void SetColor(uint32_t argb) = 0;
    virtual void SetRotation(float radians) = 0;
    // Below MATERIAL_SHADERS.
    virtual void SetShader(uint32_t shader) = 0;
    virtual void SetParamVector(const float* vector4) = 0;
    // In texture units; the texture transform follows it.
    virtual void SetTextureRect(const RectF& textureRect) = 0;
    virtual Vec2 GetArtworkDims() const = 0;
    virtual RectF GetContentRect() const = 0;
    // Null when empty.
    virtual const wchar* GetFileName() const = 0;
    virtual uint32_t GetTrimFlags() const = 0;
    virtual uint32_t GetColor() const = 0;
    virtual float GetRotation() const = 0;
    virtual uint32_t GetShader() const = 0;
    virtual const float* GetParamVector() const = 0;
    virtual RectF GetTextureRect() const = 0;
    virtual void CopyFrom(const ISimpleImageFrame& other) = 0;

protected:
    ~ISimpleImageFrame() = default;
};

class CSimpleImageFrame final : public TFrame<CSimpleImageFrame, ISimpleImageFrame> {
public:
    CSimpleImageFrame();

    void SetImage(const wchar* fileName, Vec2 artworkDims, const RectF& contentRect) override;
    void SetImage(const wchar* fileName, Vec2 artworkDims) override;
    void SetArtworkDims(Vec2 artworkDims) override;
    void SetContentRect(const RectF& contentRect) override;
    void SetFileName(const wchar* fileName) override;
    void SetTrimFlags(uint32_t flags) override;
    void SetColor(uint32_t argb) override;
    void SetRotation(float radians) override;
    void SetShader(uint32_t shader) override;
    void SetParamVector(const float* vector4) override;
    void SetTextureRect(const RectF& textureRect) override;
    Vec2 GetArtworkDims() const override { return m_artworkDims; }
    RectF GetContentRect() const override { return m_artworkContentRect; }
    const wchar* GetFileName() const override { return m_fileName.Count() ? m_fileName.Ptr() : nullptr; }
    uint32_t GetTrimFlags() const override { return m_trimFlags; }
    uint32_t GetColor() const override { return m_color; }
    float GetRotation() const override { return m_rotation; }
    uint32_t GetShader() const override { return m_shader; }
    const float* GetParamVector() const override { return m_paramVector; }
    RectF GetTextureRect() const override { return m_textureRect; }
    void CopyFrom(const ISimpleImageFrame& other) override;

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // The texture transform drawn into a frame of that size: the trims,
    // then the texture rectangle's transform (3 x 4, rows).
    void GetDrawTransform(Vec2 frameSize, float out[12]) const;

private:
    void Invalidate() const;
    void BuildContent(const FrameBuildContentRec& content) const;

    RectF m_artworkContentRect = {0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 m_artworkDims = {0.0f, 0.0f};
    TFArray<wchar> m_fileName;
    uint32_t m_trimFlags = 0;
    uint32_t m_color = 0xFFFFFFFF;
    float m_rotation = 0.0f;
    uint32_t m_shader;
    float m_paramVector[4] = {};
    RectF m_textureRect = {0.0f, 0.0f, 1.0f, 1.0f};
    float m_textureTransform[12];
};

}  // namespace SimpleImage
}  // namespace Ui
