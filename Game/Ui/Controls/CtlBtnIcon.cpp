#include "Game/Ui/Controls/CtlBtnIcon.h"

#include "Core/Basics/Ref.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <string>

namespace {

constexpr uint32_t SHADER_PLAIN = 1;
// Art given by archive file ids is one 64 x 64 picture per state.
constexpr float FILE_ART_SIZE = 64.0f;

class CIconButton final : public TCtlInstance<CIconButton> {
public:
    void Create(const FrameParam* createParam) {
        if (const CtlBtnIconParams* params = createParam ? createParam->As<const CtlBtnIconParams>() : nullptr)
            SetArt(*params);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    BuildContent(*rec);
                break;
            case FRAME_MSG_MOUSE_OVER:
            case FRAME_MSG_ENABLED:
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
                if (const CtlBtnIconParams* params = p1.As<const CtlBtnIconParams>()) {
                    SetArt(*params);
                    FrameInvalidateNativeSize(ThisFrame());
                }
                break;
            case CTL_BTN_ICON_MSG_SET_TOOLTIP:
                m_tooltip = p1.As<const wchar>() ? std::u16string(p1.As<const wchar>()) : std::u16string();
                break;
            case CTL_BTN_ICON_MSG_SET_KEY:
                if (const uint32_t* key = p1.As<const uint32_t>())
                    m_key = *key;
                break;
            case CTL_BTN_MSG_PUSHED_CHANGED:
                FrameInvalidateContent(ThisFrame());
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {m_region.x1 - m_region.x0, m_region.y1 - m_region.y0};
        return 0;
    }

    const wchar* ShownIcon() const {
        if (m_icons[0].empty())
            return nullptr;
        uint32_t pushed = 0;
        FrameSendMsg(ThisFrame(), CTL_BTN_MSG_GET_PUSHED, nullptr, &pushed);
        uint32_t state = 0;
        if (!FrameIsEnabled(ThisFrame()))
            state = 3;
        else if (pushed)
            state = 2;
        else if (FrameIsMouseOver(ThisFrame()))
            state = 1;
        return (m_icons[state].empty() ? m_icons[0] : m_icons[state]).c_str();
    }
    uint32_t Key() const { return m_key; }
    const wchar* Tooltip() const { return m_tooltip.empty() ? nullptr : m_tooltip.c_str(); }

private:
    void SetArt(const CtlBtnIconParams& params) {
        m_art = {params.artWidth, params.artHeight};
        m_region = params.region;
        for (uint32_t i = 0; i < 4; ++i)
            m_icons[i] = params.icons[i] ? std::u16string(params.icons[i]) : std::u16string();
        FrameInvalidateContent(ThisFrame());
    }
    void BuildContent(const FrameBuildContentRec& rec) {
        const wchar* icon = ShownIcon();
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        CIGrMaterial* material = icon && cache ? cache->GetMaterial(icon, SHADER_PLAIN) : nullptr;
        if (!material || !MathRectIsValid(m_region))
            return;
        RectF model;
        MathRectMapExtent(&model, rec.content, m_art, m_region);
        FrameContentParams content;
        content.Init();
        content.SetLayer(0);
        content.SetMaterial(material, m_art);
        content.SetModelRect(model);
        FrameAddContent(ThisFrame(), content);
        RefCountPtrRelease(material);
    }

    Vec2 m_art{};
    RectF m_region{0.0f, 0.0f, 0.0f, 0.0f};
    std::u16string m_icons[4];
    std::u16string m_tooltip;
    uint32_t m_key = 0;
};

CIconButton* Find(FrameId button) {
    return button ? static_cast<CIconButton*>(FrameGetObject(button)) : nullptr;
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
        default:
            return TCtlInstance<CIconButton>::Proc(hdr, p1, p2);
    }
}

void CtlBtnIconSetHotkey(FrameId button, uint32_t key) {
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_KEY, &key, nullptr);
}

void CtlBtnIconSetFiles(FrameId button, const uint32_t files[4]) {
    wchar paths[4][FILE_ID_PATH_CHARS] = {};
    CtlBtnIconParams params = {FILE_ART_SIZE, FILE_ART_SIZE, {0.0f, 0.0f, FILE_ART_SIZE, FILE_ART_SIZE}, {}};
    for (uint32_t i = 0; i < 4; ++i)
        if (files[i] && FileMakeIdPath(files[i], paths[i]))
            params.icons[i] = paths[i];
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_ART, &params, nullptr);
}

const wchar* CtlBtnIconGetShownIcon(FrameId button) {
    const CIconButton* object = Find(button);
    return object ? object->ShownIcon() : nullptr;
}

uint32_t CtlBtnIconGetKey(FrameId button) {
    const CIconButton* object = Find(button);
    return object ? object->Key() : 0;
}

const wchar* CtlBtnIconGetTooltip(FrameId button) {
    const CIconButton* object = Find(button);
    return object ? object->Tooltip() : nullptr;
}
