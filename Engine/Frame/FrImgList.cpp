/*
 * Cuts a page of art into equal cells and hands out, for an image index, a shared material with
 * the texture rectangle of that cell. Creation checks the dimensions and loads the art, while the
 * material for a page is made on the first request and cached in the list. The list holds its own
 * references to textures and materials until it is destroyed, and whoever receives a material gets
 * a separate one to release.
 */
#include "Engine/Frame/FrImgList.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrFrameGraphics.h"

namespace IFrame {

// Reads both arrays unchecked, so FrameImgListCreate tests them first. The image count becomes the
// limit for valid indices.
CImgList::CImgList(uint32_t callerValue, const uint32_t* imgDims, const uint32_t* artDims, uint32_t imageCount)
    : m_callerValue(callerValue),
      m_imgDims{imgDims[0], imgDims[1]},
      m_pageDims{artDims[0], artDims[1]},
      m_nextIndex(imageCount) {
    m_textures[0].SetGrowStep(64);
    m_textures[1].SetGrowStep(64);
    m_materials.SetGrowStep(64);
}

// Null entries are normal in m_materials, because a page's slot can exist before its material
// does.
CImgList::~CImgList() {
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    for (TFArray<CIGrTexture*>& textures : m_textures) {
        for (CIGrTexture* texture : textures) {
            if (texture)
                gr->HandleRelease(texture);
        }
    }
    for (CIGrMaterial* material : m_materials) {
        if (material)
            gr->HandleRelease(material);
    }
}

}  // namespace IFrame

// Returns null after logging the first condition that fails. On success the caller holds the
// reference added here.
IFrame::CImgList* FrameImgListCreate(uint32_t callerValue, const uint32_t* imgDims, const uint32_t* artDims,
                                     const wchar* artFilename, uint32_t imageCount) {
    // The dimensions often come from data files: a bad set is an error, not
    // the end of the process.
    const char* problem = !artFilename                                    ? "artFilename"
                          : !imgDims || !artDims                          ? "dims"
                          : !imgDims[0]                                   ? "imgDims.x"
                          : !imgDims[1]                                   ? "imgDims.y"
                          : artDims[0] < imgDims[0]                       ? "artDims.x >= imgDims.x"
                          : artDims[1] < imgDims[1]                       ? "artDims.y >= imgDims.y"
                                                                          : nullptr;
    if (!problem) {
        // Zero dimensions are ruled out before these divisions, and the 64-bit product cannot
        // overflow. A 256 by 128 page of 32 by 32 cells holds 8 * 4 = 32 images, and leftover
        // strips hold none.
        const uint64_t perPage = static_cast<uint64_t>(artDims[0] / imgDims[0]) * (artDims[1] / imgDims[1]);
        if (imageCount > perPage)
            problem = "imageCount <= imagesPerPage";
    }
    if (problem) {
        LogPrintf(LOG_ERROR, "FrameImgListCreate: %s failed; no image list was made", problem);
        return nullptr;
    }
    IFrame::CImgList* list = new IFrame::CImgList(callerValue, imgDims, artDims, imageCount);
    list->AddRef();
    // A failed load still returns a list. Its sizes can be read, but image requests find no
    // texture and return null.
    if (CIGrTexture* texture = GrFrameGraphics()->GrTex2dCreateFromFile(artFilename, 96, 72))
        list->m_textures[0].Add(texture);
    else
        LogPrintf(LOG_ERROR, u"FrameImgListCreate: the art file %s could not be loaded", artFilename);
    return list;
}

Vec2 FrameImgListGetImgDims(const IFrame::CImgList* imgList) {
    ASSERTMSG(imgList, "imgList");
    if (!imgList)
        return {0, 0};
    return {static_cast<float>(imgList->m_imgDims[0]), static_cast<float>(imgList->m_imgDims[1])};
}

// On success the caller must release the material. Both outputs are filled before the material is
// looked up, so a null result does not mean they are untouched.
CIGrMaterial* FrameImgListGetImage(IFrame::CImgList* imgList, uint32_t index, Vec2* texDims, Vec2* texPos) {
    ASSERTMSG(imgList, "imgList");
    ASSERTMSG(texDims, "texDims");
    ASSERTMSG(texPos, "texPos");
    if (!imgList || !texDims || !texPos)
        return nullptr;
    ASSERTMSG(index < imgList->m_nextIndex, "index < m_nextIndex");
    if (index >= imgList->m_nextIndex)
        return nullptr;
    const uint32_t w = imgList->m_imgDims[0], h = imgList->m_imgDims[1];
    const uint32_t pw = imgList->m_pageDims[0], ph = imgList->m_pageDims[1];
    // With a 256 by 128 page and 32 by 32 cells, index 10 gives 8 per row, page 0, column 2 and
    // row 1, so x = 64 and y = 32.
    const uint32_t perRow = pw / w;
    const uint32_t perPage = perRow * (ph / h);
    const uint32_t page = index / perPage;
    const uint32_t inPage = index % perPage;
    const uint32_t x = w * (inPage % perRow), y = (inPage / perRow) * h;
    ASSERTMSG(x < pw, "pos->x < m_pageDims.x");
    ASSERTMSG(y < ph, "pos->y < m_pageDims.y");
    // The rectangle starts half a texel in and is one texel short, so it runs between texel
    // centres, from 64.5 to 95.5 for x = 64. Filtering then does not pull in the neighbouring
    // cells.
    const float fw = static_cast<float>(pw), fh = static_cast<float>(ph);
    *texDims = {static_cast<float>(w) / fw - 1.0f / fw, static_cast<float>(h) / fh - 1.0f / fh};
    *texPos = {0.5f / fw + static_cast<float>(x) / fw, 0.5f / fh + static_cast<float>(y) / fh};
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    while (imgList->m_materials.Count() <= page)
        imgList->m_materials.Add(nullptr);
    // The reference is taken after the loop has made the slot, and assigning through it fills the
    // cache.
    CIGrMaterial*& material = imgList->m_materials[page];
    if (!material) {
        uint32_t texCount = 0;
        CIGrTexture* texture = nullptr;
        for (TFArray<CIGrTexture*>& textures : imgList->m_textures) {
            if (page < textures.Count() && textures[page]) {
                texture = textures[page];
                ++texCount;
            }
        }
        // Exactly one of the two arrays must have a texture for the page. On failure the slot
        // stays null, so a later call tries again.
        if (texCount != 1)
            return nullptr;
        material = gr->GrMaterialCreateTextured(texture, 1, FRAME_MATERIAL_FLAGS | imgList->m_materialFlags[0],
                                                imgList->m_materialFlags[1]);
        if (!material)
            return nullptr;
    }
    // The reference from creation stays with the list, and this one is the caller's.
    gr->HandleAddRef(material);
    return material;
}

void FrameAddImgListImage(FrameId frameId, const RectF& rect, IFrame::CImgList* imgList, uint32_t index,
                          uint32_t layer) {
    Vec2 texDims, texPos;
    CIGrMaterial* material = FrameImgListGetImage(imgList, index, &texDims, &texPos);
    if (!material)
        return;
    FrameAddImage(frameId, rect, material, texDims, texPos, layer);
    // Gives back the reference that FrameImgListGetImage added. Without it each call would leak
    // one.
    GrFrameGraphics()->HandleRelease(material);
}
