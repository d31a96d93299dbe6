#pragma once
// Image lists: one art file cut into equal images row by row. A list is a
// counted object; the caller of FrameImgListCreate holds one reference.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"

class CIGrMaterial;
class CIGrTexture;

namespace IFrame {

class CImgList final : public CRefObject {
public:
    CImgList(uint32_t callerValue, const uint32_t* imgDims, const uint32_t* artDims, uint32_t imageCount);
    ~CImgList() override;

    uint32_t m_channelCount = 1;
    uint32_t m_callerValue;
    TFArray<CIGrTexture*> m_textures[2];
    TFArray<CIGrMaterial*> m_materials;
    uint32_t m_imgDims[2];
    uint32_t m_pageDims[2];
    uint32_t m_nextIndex;
    uint32_t m_materialFlags[2] = {0, 0};
};

}  // namespace IFrame

// A list of imageCount images of imgDims in the art file of artDims; null
// when the arguments are bad (logged) or the images do not fit the art.
IFrame::CImgList* FrameImgListCreate(uint32_t callerValue, const uint32_t* imgDims, const uint32_t* artDims,
                                     const wchar* artFilename, uint32_t imageCount);
Vec2 FrameImgListGetImgDims(const IFrame::CImgList* imgList);
// The image's material with a reference for the caller (null when the list
// has no texture), and its texture rectangle inset by half a texel.
CIGrMaterial* FrameImgListGetImage(IFrame::CImgList* imgList, uint32_t index, Vec2* texDims, Vec2* texPos);
// Adds image index of the list as a content quad over rect.
void FrameAddImgListImage(FrameId frameId, const RectF& rect, IFrame::CImgList* imgList, uint32_t index,
                          uint32_t layer);
