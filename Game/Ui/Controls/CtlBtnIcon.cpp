#include "Game/Ui/Controls/CtlBtnIcon.h"

#include "Core/Basics/Ref.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/File3/FileArchive.h"

namespace {

constexpr uint32_t SHADER_TEXTURED = 1;

class CIconButton : public TCtlInstance<CIconButton> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Draw(*rec);
                break;
            case FRAME_MSG_MOUSE_OVER:
            case FRAME_MSG_MOUSE_DOWN:
            case FRAME_MSG_MOUSE_UP:
                FrameInvalidateContent(ThisFrame());
                break;
            default:
                break;
        }
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (hdr.msgId) {
            case CTL_BTN_ICON_MSG_SET_ART:
                if (const CtlBtnIconArt* art = p1.As<const CtlBtnIconArt>())
                    m_art = *art;
                FrameInvalidateContent(ThisFrame());
                FrameInvalidateNativeSize(ThisFrame());
                break;
            case CTL_BTN_ICON_MSG_SET_TOOLTIP:
                m_tooltip.SetCount(0);
                if (const wchar* text = p1.As<const wchar>()) {
                    for (; *text; ++text)
                        m_tooltip.Add(*text);
                    m_tooltip.Add(0);
                }
                break;
            case CTL_BTN_ICON_MSG_SET_KEY:
                m_key = p1.U32();
                break;
            case CTL_BTN_MSG_PUSHED_CHANGED:
                FrameInvalidateContent(ThisFrame());
                break;
            default:
                break;
        }
    }

    Vec2 ArtSize() const {
        return m_art.artSize[0] > 0.0f ? Vec2{m_art.artSize[0], m_art.artSize[1]} : Vec2{64.0f, 64.0f};
    }
    RectF Inner() const {
        const Vec2 size = ArtSize();
        if (m_art.inner[2] > m_art.inner[0] && m_art.inner[3] > m_art.inner[1])
            return {m_art.inner[0], m_art.inner[1], m_art.inner[2], m_art.inner[3]};
        return {0.0f, 0.0f, size.x, size.y};
    }
    Vec2 NativeSizeOf() const {
        const RectF inner = Inner();
        return {inner.x1 - inner.x0, inner.y1 - inner.y0};
    }

    uint32_t DrawnFile() const {
        const FrameId id = ThisFrame();
        if (!FrameIsEnabled(id))
            return m_art.files[3];
        uint32_t pushed = 0;
        FrameSendMsg(id, CTL_BTN_MSG_GET_PUSHED, nullptr, &pushed);
        if (pushed)
            return m_art.files[2];
        if (FrameIsMouseOver(id))
            return m_art.files[1];
        return m_art.files[0];
    }

    void Draw(const FrameBuildContentRec& rec) const {
        wchar path[FILE_ID_PATH_CHARS] = {};
        const uint32_t file = DrawnFile();
        if (!file || !FileMakeIdPath(file, path))
            return;
        CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, SHADER_TEXTURED);
        if (!material)
            return;
        RectF model;
        MathRectMapExtent(&model, rec.content, ArtSize(), Inner());
        FrameContentParams params;
        params.Init();
        params.SetLayer(0);
        params.SetMaterial(material, ArtSize());
        params.SetModelRect(model);
        FrameAddContent(ThisFrame(), params);
        RefCountPtrRelease(material);
    }

    CtlBtnIconArt m_art = {};
    TFArray<wchar> m_tooltip;
    uint32_t m_key = 0;
};

const CIconButton* Find(FrameId button) {
    return static_cast<const CIconButton*>(FrameGetObject(button));
}

}  // namespace

int32_t CtlBtnIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlBtnProc);
        case FRAME_MSG_GET_OBJECT:
            if (void** out = p2.As<void*>())
                *out = hdr.param ? *hdr.param : nullptr;
            return 0;
        case FRAME_MSG_NATIVE_SIZE:
            if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
                rec && rec->nativeSize && hdr.param && *hdr.param) {
                *rec->nativeSize = static_cast<CIconButton*>(*hdr.param)->NativeSizeOf();
                return 0;
            }
            return FrameDefProc(hdr, p1, p2);
        default:
            return TCtlInstance<CIconButton>::Proc(hdr, p1, p2);
    }
}

void CtlBtnIconSetFiles(FrameId button, const uint32_t files[4]) {
    CtlBtnIconArt art = {};
    for (uint32_t i = 0; i < 4; ++i)
        art.files[i] = files[i];
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_ART, &art, nullptr);
}

uint32_t CtlBtnIconGetDrawnFile(FrameId button) {
    const CIconButton* object = Find(button);
    return object ? object->DrawnFile() : 0;
}

const wchar* CtlBtnIconGetTooltip(FrameId button) {
    const CIconButton* object = Find(button);
    return object && object->m_tooltip.Count() ? object->m_tooltip.Ptr() : nullptr;
}

uint32_t CtlBtnIconGetKey(FrameId button) {
    const CIconButton* object = Find(button);
    return object ? object->m_key : 0;
}
