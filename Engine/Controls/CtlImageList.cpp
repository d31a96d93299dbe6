/*
 * Keeps an image list reference and an index in a record stored in the frame's slot, and paints
 * from that record when content is built. Creation can fill it at once through the same helper
 * that the set-image message uses, and destruction gives the reference back. A native size query
 * is answered on the spot when there is a record; the other messages go on to the default
 * procedure after their own handling.
 */
#include "Engine/Controls/CtlImageList.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlShared.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrImgList.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

#include <new>

namespace {

struct ImageListRecord {
    FrameId frame;
    IFrame::CImgList* list;
    int32_t index;
};

void SetImage(ImageListRecord* rec, const CtlImageListImage* image) {
    ASSERTMSG(image && image->imageList, "image.imageList");
    if (!image || !image->imageList)
        return;
    // The new list gains its reference before the old one loses its own, so setting the list
    // already held cannot drop its last reference in between.
    image->imageList->AddRef();
    if (rec->list)
        rec->list->Release();
    rec->list = image->imageList;
    rec->index = image->imageIndex;
    FrameInvalidateContent(rec->frame);
}

}  // namespace

int32_t CtlImageListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    ImageListRecord* rec = hdr.param ? static_cast<ImageListRecord*>(*hdr.param) : nullptr;
    const FrameId id = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            // Starts with no list and index -1, a state that paints nothing and measures 0 by 0.
            rec = Ctl::NewSlotRecord<ImageListRecord>(hdr, id, nullptr, -1);
            FrameMouseEnable(id, 0);
            if (const FrameParam* param = p1.As<const FrameParam>(); param && *param)
                SetImage(rec, param->As<const CtlImageListImage>());
            break;
        }
        case FRAME_MSG_DESTROY:
            ASSERTMSG(rec, "obj");
            if (rec) {
                if (rec->list)
                    rec->list->Release();
                Ctl::FreeSlotRecord(hdr, rec);
            }
            break;
        case FRAME_MSG_BUILD_CONTENT: {
            const FrameBuildContentRec* area = p1.As<const FrameBuildContentRec>();
            // The sign test comes before the cast: -1 would otherwise turn into 4294967295.
            if (rec && area && rec->list && rec->index >= 0)
                FrameAddImgListImage(id, {0, 0, area->width, area->height}, rec->list,
                                     static_cast<uint32_t>(rec->index), 5);
            break;
        }
        case FRAME_MSG_MOUSE_DOWN:
            FrameNotifyParent(id, 4, 0, p1.As<void>());
            break;
        case FRAME_MSG_MOUSE_OVER:
            FrameNotifyParent(id, 3, p1.U32(), nullptr);
            break;
        case FRAME_MSG_DRAG_END:
            if (const FrameDragMsg* drag = p1.As<const FrameDragMsg>())
                FrameNotifyParent(id, 5, static_cast<uint32_t>(drag->accept), nullptr);
            break;
        case FRAME_MSG_NATIVE_SIZE:
            if (!rec)
                break;
            return Ctl::AnswerNativeSize(hdr, p1, p2, [&](const FrameNativeSizeRec&) {
                return rec->list && rec->index >= 0 ? FrameImgListGetImgDims(rec->list) : Vec2{0.0f, 0.0f};
            });
        case CTL_IMAGE_LIST_MSG_GET_IMAGE: {
            CtlImageListImage* out = p2.As<CtlImageListImage>();
            ASSERTMSG(out, "image");
            if (rec && out) {
                // The caller gets a reference of its own and has to release it; with no list the
                // answer is a null pointer beside the stored index.
                if (rec->list)
                    rec->list->AddRef();
                *out = {rec->list, rec->index};
            }
            break;
        }
        case CTL_IMAGE_LIST_MSG_GET_INDEX:
            ASSERTMSG(p2.As<void>(), "imageIndex");
            if (int32_t* out = p2.As<int32_t>(); rec && out)
                *out = rec->index;
            break;
        case CTL_IMAGE_LIST_MSG_SET_INDEX:
            if (rec) {
                ASSERTMSG(rec->list, "m_imageList");
                // Only the index changes, so the list's reference count stays as it is; a negative
                // index leaves the frame blank.
                rec->index = p1.I32();
                FrameInvalidateContent(id);
            }
            break;
        case CTL_IMAGE_LIST_MSG_SET_IMAGE:
            if (rec)
                SetImage(rec, p1.As<const CtlImageListImage>());
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}
