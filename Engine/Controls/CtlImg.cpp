/*
 * Shows one material in a frame, stretched over it, fitted inside it or filling it with the excess
 * cut off. CtlImgProc finds the frame's record through the message header; SetImage replaces the
 * picture and invalidates the frame, and Draw puts it out when content is built. Draw also stores
 * where the whole picture lies, and the two conversion messages read that rectangle, so their
 * answers follow the last draw.
 */
#include "Engine/Controls/CtlImg.h"

#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlShared.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrFrameGraphics.h"

#include <new>

namespace {

// Holds one reference to its material, taken in SetImage and given back on replacement or
// destruction. drawRect is the whole picture in frame coordinates and can reach beyond the frame
// when a fill style cuts the picture.
struct ImgRecord {
    Vec2 nativeSize = {0, 0};
    RectF drawRect = {0, 0, 0, 0};
    CIGrMaterial* material = nullptr;
    Vec2 textureSize = {0, 0};
    Vec2 texturePos = {0, 0};
};

void SetImage(FrameId frameId, ImgRecord* rec, const CtlImgImage* image) {
    ASSERTMSG(image, "prop");
    if (!image)
        return;
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    // The new reference is taken before the old one is released, so setting the same material
    // again cannot drop its last reference. A null material is accepted and leaves the frame
    // without a picture.
    if (image->material)
        gr->HandleAddRef(image->material);
    if (rec->material)
        gr->HandleRelease(rec->material);
    rec->material = image->material;
    rec->textureSize = image->textureSize;
    rec->texturePos = image->texturePos;
    rec->nativeSize = image->nativeSize;
    FrameInvalidateContent(frameId);
    FrameInvalidateNativeSize(frameId);
}

void Draw(FrameId frameId, uint32_t styles, ImgRecord* rec, Vec2 size) {
    if (!rec->material)
        return;
    FrameInvalidateNativeSize(frameId);
    const float w = size.x, h = size.y;
    if (w <= 0.0f || h <= 0.0f)
        return;
    const float F = w / h;
    const float I = rec->nativeSize.y > 0.0f ? rec->nativeSize.x / rec->nativeSize.y : F;
    RectF quad = {0.0f, 0.0f, w, h};
    Vec2 texSize = rec->textureSize;
    Vec2 texPos = rec->texturePos;
    // Shows part of the texture over the whole frame. A 200 by 100 picture in a 100 by 100 frame
    // has F = 1 and I = 2, so sx = 0.5: half the texture's width is used, and the whole picture
    // would measure 200 by 100.
    if (styles & (CTL_IMG_STYLE_FILL_CENTER | CTL_IMG_STYLE_FILL_KEEP_POSITION)) {
        float sx = 1.0f, sy = 1.0f;
        if (F <= I)
            sx = F / I;
        else
            sy = I / F;
        texSize = {rec->textureSize.x * sx, rec->textureSize.y * sy};
        const Vec2 whole = {w / sx, h / sy};
        if (styles & CTL_IMG_STYLE_FILL_KEEP_POSITION) {
            rec->drawRect = {0.0f, 0.0f, whole.x, whole.y};
        } else {
            // Moves the texture window to the middle. In the example it starts a quarter of the
            // width in, and drawRect runs from -50 to 150.
            texPos = {texPos.x + rec->textureSize.x * 0.5f * (1.0f - sx),
                      texPos.y + rec->textureSize.y * 0.5f * (1.0f - sy)};
            const float x0 = (w - whole.x) * 0.5f, y0 = (h - whole.y) * 0.5f;
            rec->drawRect = {x0, y0, x0 + whole.x, y0 + whole.y};
        }
    } else if (styles & CTL_IMG_STYLE_FIT) {
        // Here the quad shrinks and the texture stays whole. The same example gives sy = 0.5 and a
        // quad from y 25 to 75, with empty bands above and below.
        float sx = 1.0f, sy = 1.0f;
        if (F <= I)
            sy = F / I;
        else
            sx = I / F;
        const float x0 = w * 0.5f * (1.0f - sx), y0 = h * 0.5f * (1.0f - sy);
        quad = {x0, y0, x0 + w * sx, y0 + h * sy};
        rec->drawRect = quad;
    } else {
        rec->drawRect = quad;
    }
    FrameAddImage(frameId, quad, rec->material, texSize, texPos, 5);
}

}  // namespace

int32_t CtlImgProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    ImgRecord* rec = hdr.param ? static_cast<ImgRecord*>(*hdr.param) : nullptr;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            rec = Ctl::NewSlotRecord<ImgRecord>(hdr);
            // Mouse input is off from the start, so the mouse notices below depend on someone
            // enabling it.
            FrameMouseEnable(hdr.frameId, 0);
            // The creation parameter is optional; a frame made without one draws nothing until an
            // image is set.
            if (const FrameParam* param = p1.As<const FrameParam>(); param && *param)
                SetImage(hdr.frameId, rec, param->As<const CtlImgImage>());
            return 0;
        }
        case FRAME_MSG_DESTROY:
            if (rec) {
                if (rec->material)
                    GrFrameGraphics()->HandleRelease(rec->material);
                Ctl::FreeSlotRecord(hdr, rec);
            }
            return 0;
        case FRAME_MSG_BUILD_CONTENT: {
            const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>();
            if (rec && content)
                Draw(hdr.frameId, hdr.styles, rec, {content->width, content->height});
            return 0;
        }
        case FRAME_MSG_NATIVE_SIZE: {
            const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
            if (!rec || !query || !query->nativeSize)
                return 0;
            // Shrinks to the available space, keeps the ratio and does not enlarge. 200 by 100 in
            // 100 by 30 becomes 100 by 50, then 60 by 30; the second step only narrows, so the
            // width still fits.
            Vec2 size = rec->nativeSize;
            if (query->availableWidth < size.x && size.x > 0.0f) {
                size.y *= query->availableWidth / size.x;
                size.x = query->availableWidth;
            }
            if (query->availableHeight < size.y && size.y > 0.0f) {
                size.x *= query->availableHeight / size.y;
                size.y = query->availableHeight;
            }
            *query->nativeSize = size;
            return 0;
        }
        case FRAME_MSG_MOUSE_OVER:
            FrameNotifyParent(hdr.frameId, CTL_IMG_NOTIFY_HOVER, p1.U32(), nullptr);
            return 0;
        case FRAME_MSG_MOUSE_DOWN:
            FrameNotifyParent(hdr.frameId, CTL_IMG_NOTIFY_PRESSED, 0, p1.As<void>());
            return 0;
        case FRAME_MSG_DRAG_END:
            FrameNotifyParent(hdr.frameId, CTL_IMG_NOTIFY_DRAG_END, 0, p1.As<void>());
            return 0;
        // The normalized b runs upward, so 1 is the top edge. With a drawRect of 0, 25, 100, 75
        // the pair 0.5, 1 gives the point 50, 25.
        case CTL_IMG_MSG_POINT_FROM_NORMALIZED: {
            const CtlImgConvert* c = p1.As<const CtlImgConvert>();
            if (!rec || !c || !c->out)
                return 0;
            const RectF& r = rec->drawRect;
            ASSERTMSG(MathRectIsValid(r), "MathRectIsValid(rect)");
            *c->out = {r.x0 + c->a * (r.x1 - r.x0), r.y0 + (1.0f - c->b) * (r.y1 - r.y0)};
            return 0;
        }
        case CTL_IMG_MSG_NORMALIZED_FROM_POINT: {
            const CtlImgConvert* c = p1.As<const CtlImgConvert>();
            if (!rec || !c || !c->out)
                return 0;
            const RectF& r = rec->drawRect;
            // An empty rectangle, as before the first draw, would divide by zero and gives 0, 0
            // instead. Points outside the picture are not clamped and give values below 0 or above
            // 1.
            if (r.x1 - r.x0 == 0.0f || r.y1 - r.y0 == 0.0f)
                *c->out = {0.0f, 0.0f};
            else
                *c->out = {(c->a - r.x0) / (r.x1 - r.x0), 1.0f - (c->b - r.y0) / (r.y1 - r.y0)};
            return 0;
        }
        case CTL_IMG_MSG_SET_IMAGE:
            if (rec)
                SetImage(hdr.frameId, rec, p1.As<const CtlImgImage>());
            return 0;
        default:
            return 0;
    }
}
