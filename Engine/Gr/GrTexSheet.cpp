/*
 * Packs images into rectangles of one device texture and gives each placed image its own handle on
 * that texture's data. An add reserves a rectangle, makes the texture if there is none yet,
 * uploads the pixels and ties the new handle to an image record. The handle's release callback
 * carries a slot number, which leads through a table shared by the sheets back to that record.
 * While the sheet lives, the record returns its rectangle and waits for reuse; once the sheet is
 * gone, the release deletes the record.
 */
#include "Engine/Gr/GrTexSheet.h"

#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

#include <vector>

namespace {

struct SheetImage {
    TLink<SheetImage> link;
    NRectSheet::Node* rect = nullptr;
    CIGrTextureSheet* sheet = nullptr;  // null once the sheet is gone
    uint32_t slot = 0;
};

// Images by slot: a handle's release callback carries the slot.
std::vector<SheetImage*>& Images() {
    // Allocated once and never deleted, so a handle released during static destruction still finds
    // the table.
    static std::vector<SheetImage*>* s_images = new std::vector<SheetImage*>;
    return *s_images;
}

std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t>* s_free = new std::vector<uint32_t>;
    return *s_free;
}

SheetImage* NewImage() {
    SheetImage* image = new SheetImage;
    std::vector<uint32_t>& free = FreeSlots();
    if (free.empty()) {
        image->slot = static_cast<uint32_t>(Images().size());
        Images().push_back(image);
    } else {
        // The slot freed last is taken first: with slots 0 to 2 in use, deleting the image in slot
        // 1 gives the next new image slot 1, and the table does not grow.
        image->slot = free.back();
        free.pop_back();
        Images()[image->slot] = image;
    }
    return image;
}

void DeleteImage(SheetImage* image) {
    // The entry is cleared before the slot can be handed out again, so a lookup finds null and not
    // a deleted record.
    Images()[image->slot] = nullptr;
    FreeSlots().push_back(image->slot);
    delete image;
}

void ReleaseImage(CIGrTexture*, uint32_t slot);

}  // namespace

class CIGrTextureSheet final : public CRefObject {
public:
    CIGrTextureSheet(Coord2u dims, uint32_t format, uint32_t flags)
        : m_flags(flags), m_format(format), m_rects(RectSheetCreate({dims.x, dims.y})) {
        m_placed.SetLinkOffset(ListLinkOffset(&SheetImage::link));
    }
    // Records on the free list have no handle left and are deleted here. Placed ones still belong
    // to live handles, so they are unlinked and lose their sheet pointer, which tells ReleaseImage
    // to delete them later.
    ~CIGrTextureSheet() override {
        if (m_texture)
            m_texture->Release();
        for (SheetImage* image : m_freeImages)
            DeleteImage(image);
        while (SheetImage* image = m_placed.Head()) {
            m_placed.Unlink(image);
            image->sheet = nullptr;
            image->rect = nullptr;
        }
        m_rects->Release();
    }

    // The image's space goes back to the sheet.
    void Give(SheetImage* image) {
        // The record keeps its slot and its place in the table while it waits in m_freeImages.
        m_placed.Unlink(image);
        m_rects->Free(image->rect);
        image->rect = nullptr;
        m_freeImages.push_back(image);
    }

    TList<SheetImage> m_placed;
    uint32_t m_flags;
    uint32_t m_format;
    IRectSheet* m_rects;
    std::vector<SheetImage*> m_freeImages;
    CIGrTexture* m_texture = nullptr;
};

namespace {

void ReleaseImage(CIGrTexture*, uint32_t slot) {
    SheetImage* image = slot < Images().size() ? Images()[slot] : nullptr;
    ASSERTMSG(image, "node");
    if (!image)
        return;
    if (image->sheet)
        image->sheet->Give(image);
    else
        DeleteImage(image);
}

}  // namespace

CIGrTextureSheet* GrTextureSheetCreate(Coord2u dims, uint32_t format, uint32_t flags) {
    CIGrTextureSheet* sheet = new CIGrTextureSheet(dims, format, flags);
    sheet->AddRef();
    return sheet;
}

void GrTextureSheetRelease(CIGrTextureSheet* sheet) {
    if (sheet)
        sheet->Release();
}

CIGrTexture* GrTextureSheetGetTexture(const CIGrTextureSheet* sheet) {
    return sheet->m_texture;
}

CIGrTexture* GrTextureSheetAdd(CIGrTextureSheet* sheet, Coord2u dataDims, const ImgBits bits, uint32_t format,
                               Coord2u imageDims, RectSheetRect* rectOut, uint32_t category) {
    ASSERTMSG(dataDims.x <= imageDims.x && dataDims.y <= imageDims.y, "dataDims.x <= dims.x && dataDims.y <= dims.y");
    *rectOut = {};
    if (!dataDims.x || !dataDims.y || dataDims.x > imageDims.x || dataDims.y > imageDims.y)
        return nullptr;
    RectSheetRect rect;
    // Space is reserved before the texture is made, so an image that does not fit costs no texture
    // and no upload.
    NRectSheet::Node* node = sheet->m_rects->Alloc({dataDims.x, dataDims.y}, &rect);
    if (!node)
        return nullptr;
    if (!sheet->m_texture) {
        RectSheetSize size;
        sheet->m_rects->GetSize(&size);
        const uint32_t flags = sheet->m_flags & ~GR_TEXTURE_CPU_ONLY;
        // One level when mip mapping is disabled, else 0, which leaves the count to GrTex2dCreate.
        sheet->m_texture = GrTex2dCreate(sheet->m_format, Coord2u(size.width, size.height),
                                         (flags & GR_TEXTURE_DISABLE_MIP_MAPPING) ? 1 : 0, flags, category);
    }
    if (!sheet->m_texture || !GrTextureIsLoaded(sheet->m_texture) ||
        !GrTex2dUpdateRect(sheet->m_texture, bits, format, imageDims, Coord2u(rect.x0, rect.y0), 0, 0, dataDims.x,
                           dataDims.y)) {
        LogPrintf(LOG_ERROR, "Texture sheet: a %ux%u image could not be placed", dataDims.x, dataDims.y);
        // Without this a failed upload would keep its rectangle taken, with no handle to give it
        // back.
        sheet->m_rects->Free(node);
        return nullptr;
    }
    SheetImage* image;
    if (sheet->m_freeImages.empty()) {
        image = NewImage();
    } else {
        image = sheet->m_freeImages.back();
        sheet->m_freeImages.pop_back();
    }
    image->rect = node;
    image->sheet = sheet;
    sheet->m_placed.InsertTail(image);
    *rectOut = rect;
    CIGrTexture* texture = GrTextureNewHandle(sheet->m_texture->m_data, false);
    texture->AddRef();
    // Set last, when the record already holds its rectangle and sheet, which the callback relies
    // on.
    GrTextureSetReleaseCallback(texture, ReleaseImage, image->slot);
    return texture;
}
