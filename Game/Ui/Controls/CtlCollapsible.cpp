#include "Game/Ui/Controls/CtlCollapsible.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"

#include <algorithm>

namespace {

constexpr uint32_t NOTIFY_HEADER_TOGGLED = 3;
constexpr int32_t HEADER_CHILD_TITLE = 2;
constexpr uint32_t HEADER_MSG_IS_OPEN = 71;
constexpr uint32_t HEADER_MSG_SET_OPEN = 74;
constexpr uintptr_t HEADER_OPEN = 1;
constexpr uintptr_t HEADER_CLOSED = 2;

struct SectionCreate {
    uint32_t pageStyles;
    FrameProc pageProc;
    FrameParam pageParam;
    const wchar* title;
    FrameProc headerProc;
};

// The header keeps the open flag in its proc slot (1 open, 2 closed).
int32_t HeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            *hdr.param = reinterpret_cast<void*>(HEADER_OPEN);
            const FrameParam* create = p1.As<const FrameParam>();
            const SectionCreate* section = create ? create->As<const SectionCreate>() : nullptr;
            if (section && section->headerProc)
                FrameCreate(hdr.frameId, 0x30, HEADER_CHILD_TITLE, section->headerProc, nullptr);
            else
                FrameCreate(hdr.frameId, 0x410, HEADER_CHILD_TITLE, CtlTextProc, section ? section->title : nullptr);
            FrameMouseEnable(hdr.frameId, 0x17);
            break;
        }
        case FRAME_MSG_MOUSE_UP:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0) {
                const bool open = reinterpret_cast<uintptr_t>(*hdr.param) == HEADER_OPEN;
                *hdr.param = reinterpret_cast<void*>(open ? HEADER_CLOSED : HEADER_OPEN);
                FrameNotifyParent(hdr.frameId, NOTIFY_HEADER_TOGGLED, 0, nullptr);
            }
            return 0;
        case HEADER_MSG_IS_OPEN:
            if (uint32_t* out = p1.As<uint32_t>())
                *out = reinterpret_cast<uintptr_t>(*hdr.param) == HEADER_OPEN;
            return 0;
        case HEADER_MSG_SET_OPEN:
            if (const CtlCollapsibleOpen* rec = p1.As<const CtlCollapsibleOpen>())
                *hdr.param = reinterpret_cast<void*>(rec->open ? HEADER_OPEN : HEADER_CLOSED);
            return 0;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 10.0f);
                const FrameId title = FrameGetChild(hdr.frameId, HEADER_CHILD_TITLE);
                if (FrameTestStyles(title, 0x400))
                    FramePlaceInMargins(title, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
                else
                    FramePlaceInMargins(title, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT,
                                        &margins, nullptr);
            }
            break;
        case FRAME_MSG_NATIVE_SIZE:
            FrameDefProc(hdr, p1, p2);
            if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
                *query->nativeSize = {query->availableWidth, CTL_COLLAPSIBLE_HEADER_HEIGHT};
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

bool HeaderOpen(FrameId section) {
    const FrameId header = FrameGetChild(section, CTL_COLLAPSIBLE_CHILD_HEADER);
    uint32_t open = 1;
    if (header)
        FrameSendMsg(header, HEADER_MSG_IS_OPEN, &open, nullptr);
    return open != 0;
}

int32_t SectionProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId self = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const FrameParam* create = p1.As<const FrameParam>();
            const SectionCreate* rec = create ? create->As<const SectionCreate>() : nullptr;
            ASSERTMSG(rec, "msg.createParam");
            if (!rec)
                break;
            FrameCreate(self, (hdr.styles & 0x200) ? 0x230 : 0x30, CTL_COLLAPSIBLE_CHILD_HEADER, HeaderProc, rec);
            const FrameId view = FrameCreate(self, 0x10030, CTL_COLLAPSIBLE_CHILD_VIEW, CtlViewSkinProc, nullptr);
            FrameSetZOrder(view, 1);
            CtlViewSetPage(view, rec->pageStyles | 0x30, rec->pageProc, rec->pageParam);
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>()) {
                if (rec->childCode == CTL_COLLAPSIBLE_CHILD_HEADER && rec->notifyId == NOTIFY_HEADER_TOGGLED) {
                    FrameShow(FrameGetChild(self, CTL_COLLAPSIBLE_CHILD_VIEW), HeaderOpen(self));
                    FrameInvalidateNativeSize(self);
                    FrameInvalidateLayout(self);
                    FrameNotifyParent(self, CTL_COLLAPSIBLE_NOTIFY_TOGGLED, 0, nullptr);
                } else if (rec->childCode == CTL_COLLAPSIBLE_CHILD_VIEW && rec->notifyId >= 3) {
                    FrameNotifyParent(self, rec->notifyId, rec->value, rec->data);
                }
            }
            return 0;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>(); rec && (rec->width > 0 || rec->height > 0)) {
                const float hh = CTL_COLLAPSIBLE_HEADER_HEIGHT;
                FrameSetRect(FrameGetChild(self, CTL_COLLAPSIBLE_CHILD_HEADER),
                             {0.0f, rec->height - hh, rec->width, rec->height});
                const FrameId view = FrameGetChild(self, CTL_COLLAPSIBLE_CHILD_VIEW);
                const float ch = HeaderOpen(self) ? std::max(0.0f, rec->height - hh) : 0.0f;
                FrameSetRect(view, {0.0f, rec->height - hh - ch, rec->width, rec->height - hh});
            }
            return 0;
        case FRAME_MSG_NATIVE_SIZE:
            FrameDefProc(hdr, p1, p2);
            if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize) {
                Vec2 content = {0.0f, 0.0f};
                if (HeaderOpen(self))
                    content = FrameMeasureNativeSize(FrameGetChild(self, CTL_COLLAPSIBLE_CHILD_VIEW),
                                                     {query->availableWidth, query->availableHeight});
                *query->nativeSize = {std::max(query->availableWidth, content.x),
                                      CTL_COLLAPSIBLE_HEADER_HEIGHT + content.y};
            }
            return 0;
        case CTL_COLLAPSIBLE_MSG_IS_OPEN:
            if (uint32_t* out = p1.As<uint32_t>())
                *out = HeaderOpen(self) ? 1 : 0;
            return 0;
        case CTL_COLLAPSIBLE_MSG_GET_CONTENT:
            if (FrameId* out = p1.As<FrameId>())
                *out = CtlViewGetPageFrameId(FrameGetChild(self, CTL_COLLAPSIBLE_CHILD_VIEW));
            return 0;
        case CTL_COLLAPSIBLE_MSG_SET_OPEN:
            if (const CtlCollapsibleOpen* rec = p1.As<const CtlCollapsibleOpen>()) {
                if (const FrameId header = FrameGetChild(self, CTL_COLLAPSIBLE_CHILD_HEADER))
                    FrameSendMsg(header, HEADER_MSG_SET_OPEN, rec, nullptr);
                FrameShow(FrameGetChild(self, CTL_COLLAPSIBLE_CHILD_VIEW), rec->open != 0);
                FrameInvalidateNativeSize(self);
                FrameInvalidateLayout(self);
            }
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

FrameId CtlCollapsibleCreate(FrameId parent, uint32_t styles, int32_t childCode, uint32_t pageStyles,
                             FrameProc pageProc, FrameParam pageParam, const wchar* title) {
    const SectionCreate rec = {pageStyles, pageProc, pageParam, title, nullptr};
    return FrameCreate(parent, styles, childCode, SectionProc, &rec);
}

FrameId CtlCollapsibleCreateWithHeader(FrameId parent, uint32_t styles, int32_t childCode, uint32_t pageStyles,
                                       FrameProc pageProc, FrameParam pageParam, FrameProc headerProc) {
    const SectionCreate rec = {pageStyles, pageProc, pageParam, nullptr, headerProc};
    return FrameCreate(parent, styles, childCode, SectionProc, &rec);
}

FrameId CtlCollapsibleGetHeaderFrame(FrameId section) {
    const FrameId header = FrameGetChild(section, CTL_COLLAPSIBLE_CHILD_HEADER);
    return header ? FrameGetChild(header, HEADER_CHILD_TITLE) : 0;
}

bool CtlCollapsibleIsOpen(FrameId section) {
    uint32_t open = 0;
    FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_IS_OPEN, &open, nullptr);
    return open != 0;
}

FrameId CtlCollapsibleGetContentFrame(FrameId section) {
    FrameId page = 0;
    FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_GET_CONTENT, &page, nullptr);
    return page;
}

void CtlCollapsibleSetOpen(FrameId section, bool open, bool animate) {
    const CtlCollapsibleOpen rec = {open ? 1u : 0u, animate ? 1u : 0u};
    FrameSendMsg(section, CTL_COLLAPSIBLE_MSG_SET_OPEN, &rec, nullptr);
}
