/*
 * Holds the description of one textured image and turns it into draw content when the frame is
 * asked to build. The setters store their value and invalidate the content; the next
 * FRAME_MSG_BUILD_CONTENT reads the stored state in BuildContent, which places the art, works out
 * the texture transform and adds one piece of content. NativeSize answers the layout's size query
 * from the content and texture rectangles. The texture transform is derived state, so the texture
 * rectangle must change through SetTextureRect for the two to agree.
 */
#include "Game/Ui/Widgets/Common/SimpleImage.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"

#include <algorithm>
#include <cstring>

namespace Ui {
namespace SimpleImage {
namespace {

// A scale-and-offset texture transform (3 x 4, rows).
void SetScaleOffset(float out[12], float scaleX, float offsetX, float scaleY, float offsetY) {
    // Row one maps x to scaleX * x + offsetX, row two does the same for y, and row three passes
    // its value through. GetDrawTransform reads the parts back as elements 0, 3, 5 and 7, so the
    // layout must stay as it is.
    const float m[12] = {scaleX, 0.0f, 0.0f, offsetX, 0.0f, scaleY, 0.0f, offsetY, 0.0f, 0.0f, 1.0f, 0.0f};
    memcpy(out, m, sizeof(m));
}

// All zeros stands for a content rectangle not set yet.
bool IsZero(const RectF& rect) {
    return rect.x0 == 0.0f && rect.y0 == 0.0f && rect.x1 == 0.0f && rect.y1 == 0.0f;
}

// A side of 0 or less is unlimited.
float Limit(float available) {
    return available > 0.0f ? available : 0.0f;
}

}  // namespace

// The identity transform matches the default texture rectangle of 0 to 1; the array has no
// initializer of its own.
CSimpleImageFrame::CSimpleImageFrame() : m_shader(UI_SHADER_TEXTURED) {
    SetScaleOffset(m_textureTransform, 1.0f, 0.0f, 1.0f, 0.0f);
}

void CSimpleImageFrame::SetImage(const wchar* fileName, Vec2 artworkDims, const RectF& contentRect) {
    SetFileName(fileName);
    SetArtworkDims(artworkDims);
    SetContentRect(contentRect);
}

void CSimpleImageFrame::SetImage(const wchar* fileName, Vec2 artworkDims) {
    SetFileName(fileName);
    SetArtworkDims(artworkDims);
    // Set outright, since SetArtworkDims fills in the rectangle only while it is all zeros: a
    // second image of another size would otherwise keep the first one's rectangle.
    SetContentRect({0.0f, 0.0f, artworkDims.x, artworkDims.y});
}

void CSimpleImageFrame::SetArtworkDims(Vec2 artworkDims) {
    m_artworkDims = artworkDims;
    if (IsZero(m_artworkContentRect))
        m_artworkContentRect = {0.0f, 0.0f, artworkDims.x, artworkDims.y};
    Invalidate();
}

void CSimpleImageFrame::SetContentRect(const RectF& contentRect) {
    m_artworkContentRect = contentRect;
    Invalidate();
    FrameInvalidateNativeSize(ThisFrame());
}

// Null and an empty name both leave the array at count 0, which GetFileName reports as null and
// BuildContent takes as nothing to draw.
void CSimpleImageFrame::SetFileName(const wchar* fileName) {
    m_fileName.SetCount(0);
    if (fileName && fileName[0]) {
        uint32_t chars = 0;
        while (fileName[chars])
            ++chars;
        // The terminator is stored too, so a name of 5 characters takes 6 elements and Ptr() can
        // be passed on as a plain string.
        m_fileName.SetCount(chars + 1);
        memcpy(m_fileName.Ptr(), fileName, (chars + 1) * sizeof(wchar));
    }
    Invalidate();
}

void CSimpleImageFrame::SetTrimFlags(uint32_t flags) {
    // One trim per axis; a flag word without any is as good as one with one.
    ASSERTMSG(!((flags & SIMPLE_IMAGE_FLAG_TRIM_LEFT) && (flags & SIMPLE_IMAGE_FLAG_TRIM_RIGHT)),
              "(flags & SIMPLE_IMAGE_FLAG_TRIM_LEFT | SIMPLE_IMAGE_FLAG_TRIM_RIGHT) && (!(flags & "
              "SIMPLE_IMAGE_FLAG_TRIM_LEFT) || !(flags & SIMPLE_IMAGE_FLAG_TRIM_RIGHT))");
    ASSERTMSG(!((flags & SIMPLE_IMAGE_FLAG_TRIM_BOTTOM) && (flags & SIMPLE_IMAGE_FLAG_TRIM_TOP)),
              "(flags & SIMPLE_IMAGE_FLAG_TRIM_BOTTOM | SIMPLE_IMAGE_FLAG_TRIM_TOP) && (!(flags & "
              "SIMPLE_IMAGE_FLAG_TRIM_BOTTOM) || !(flags & SIMPLE_IMAGE_FLAG_TRIM_TOP))");
    m_trimFlags = flags;
    Invalidate();
}

void CSimpleImageFrame::SetColor(uint32_t argb) {
    m_color = argb;
    Invalidate();
}

void CSimpleImageFrame::SetRotation(float radians) {
    m_rotation = radians;
    Invalidate();
}

void CSimpleImageFrame::SetShader(uint32_t shader) {
    ASSERTMSG(shader < MATERIAL_SHADERS, "shader < MATERIAL_SHADERS");
    m_shader = shader;
    Invalidate();
}

// Copies four floats, so the pointer must not be null and must have that many behind it.
void CSimpleImageFrame::SetParamVector(const float* vector4) {
    memcpy(m_paramVector, vector4, sizeof(m_paramVector));
    Invalidate();
}

void CSimpleImageFrame::SetTextureRect(const RectF& textureRect) {
    m_textureRect = textureRect;
    // The y offset is taken from the far edge, as the transform counts y the other way round from
    // the rectangle. The rectangle {0.25, 0, 0.75, 0.25} gives x scale 0.5 and offset 0.25, y
    // scale 0.25 and offset 0.75.
    SetScaleOffset(m_textureTransform, textureRect.x1 - textureRect.x0, textureRect.x0,
                   textureRect.y1 - textureRect.y0, 1.0f - textureRect.y1);
    Invalidate();
}

void CSimpleImageFrame::CopyFrom(const ISimpleImageFrame& other) {
    // The dimensions go first: they may fill in an all-zero content rectangle, which the next call
    // then replaces with the source's own. The texture transform is not copied but rebuilt by
    // SetTextureRect.
    SetArtworkDims(other.GetArtworkDims());
    SetContentRect(other.GetContentRect());
    SetFileName(other.GetFileName());
    SetTrimFlags(other.GetTrimFlags());
    SetColor(other.GetColor());
    SetRotation(other.GetRotation());
    SetShader(other.GetShader());
    SetParamVector(other.GetParamVector());
    SetTextureRect(other.GetTextureRect());
}

void CSimpleImageFrame::Invalidate() const {
    FrameInvalidateContent(ThisFrame());
}

void CSimpleImageFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            BuildContent(*content);
    }
}

void CSimpleImageFrame::GetDrawTransform(Vec2 frameSize, float out[12]) const {
    if (!m_trimFlags) {
        memcpy(out, m_textureTransform, sizeof(m_textureTransform));
        return;
    }
    // The ratio is the share of the content that fits the frame at full size. Where the content is
    // the whole art, 200 wide in a frame 150 wide, rx is 0.75: a left trim shows 0.25 to 1 of the
    // texture, a right trim 0 to 0.75. An axis without a trim flag keeps scale 1 and is squeezed.
    const float rx = frameSize.x / (m_artworkContentRect.x1 - m_artworkContentRect.x0);
    const float ry = frameSize.y / (m_artworkContentRect.y1 - m_artworkContentRect.y0);
    float scaleX = 1.0f, offsetX = 0.0f, scaleY = 1.0f, offsetY = 0.0f;
    if (m_trimFlags & SIMPLE_IMAGE_FLAG_TRIM_LEFT) {
        scaleX = rx;
        offsetX = 1.0f - rx;
    } else if (m_trimFlags & SIMPLE_IMAGE_FLAG_TRIM_RIGHT) {
        scaleX = rx;
    }
    if (m_trimFlags & SIMPLE_IMAGE_FLAG_TRIM_BOTTOM) {
        scaleY = ry;
    } else if (m_trimFlags & SIMPLE_IMAGE_FLAG_TRIM_TOP) {
        scaleY = ry;
        offsetY = 1.0f - ry;
    }
    // The trim first, then the texture rectangle's transform.
    const float* t = m_textureTransform;
    // Putting x * scaleX + offsetX into t[0] * x + t[3] gives these products. With t[0] 0.5, t[3]
    // 0.25 and a left trim at rx 0.75, the scale is 0.375 and the offset 0.375, so x = 1 still
    // ends at 0.75, the texture rectangle's right edge.
    SetScaleOffset(out, t[0] * scaleX, t[0] * offsetX + t[3], t[5] * scaleY, t[5] * offsetY + t[7]);
}

void CSimpleImageFrame::BuildContent(const FrameBuildContentRec& content) const {
    const wchar* fileName = GetFileName();
    // Tested before the asserts, so an image without a file may still have no dimensions.
    if (!fileName)
        return;
    ASSERTMSG(m_artworkDims.x != 0.0f && m_artworkDims.y != 0.0f,
              "m_artworkDims.x != 0.0f && m_artworkDims.y != 0.0f");
    ASSERTMSG(MathRectIsValid(m_artworkContentRect), "MathRectIsValid(m_artworkContentRect)");
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(fileName, m_shader);
    if (!material)
        return;
    RectF model;
    // The model rect is the place of the whole art, so its corner can differ from the content's.
    // That is why the rotation centre below subtracts it: content from 0 to 100 with model.x0 at
    // -20 gives 70.
    MathRectMapExtent(&model, content.content, m_artworkDims, m_artworkContentRect);
    float transform[12];
    GetDrawTransform({content.width, content.height}, transform);
    FrameContentParams params;
    params.Init();
    params.SetLayer(0);
    params.SetMaterial(material, m_artworkDims);
    params.SetColor(m_color);
    params.SetModelRect(model);
    // About the content's centre, given from the model rect's corner.
    params.SetRotationCenter(m_rotation, {(content.content.x0 + content.content.x1) * 0.5f - model.x0,
                                          (content.content.y0 + content.content.y1) * 0.5f - model.y0});
    params.SetTextureMatrix(transform);
    params.SetParamVector(m_paramVector);
    FrameAddContent(ThisFrame(), params);
    // Gives back the reference from GetMaterial, after the content has been added with it.
    RefCountPtrRelease(material);
}

int32_t CSimpleImageFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // A texture rectangle that takes half the width halves the native width as well: content of
    // 200 x 100 with x from 0 to 0.5 gives 100 x 100.
    Vec2 size = {(m_artworkContentRect.x1 - m_artworkContentRect.x0) * (m_textureRect.x1 - m_textureRect.x0),
                 (m_artworkContentRect.y1 - m_artworkContentRect.y0) * (m_textureRect.y1 - m_textureRect.y0)};
    const float availableX = Limit(query->availableWidth), availableY = Limit(query->availableHeight);
    // With a trim both axes share one scale and the proportions hold: 200 x 100 with 100 available
    // in width becomes 100 x 50. Without one, each axis is cut on its own and the result is 100 x
    // 100. The tests for a size above 0 keep an empty rectangle from dividing by zero.
    if (m_trimFlags) {
        // Shrunk to fit, never enlarged.
        float scale = 1.0f;
        if (availableX > 0.0f && size.x > 0.0f)
            scale = std::min(scale, availableX / size.x);
        if (availableY > 0.0f && size.y > 0.0f)
            scale = std::min(scale, availableY / size.y);
        size = {size.x * scale, size.y * scale};
    } else {
        if (availableX > 0.0f)
            size.x = std::min(size.x, availableX);
        if (availableY > 0.0f)
            size.y = std::min(size.y, availableY);
    }
    *query->nativeSize = size;
    return 0;
}

}  // namespace SimpleImage
}  // namespace Ui
