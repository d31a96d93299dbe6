#include "Game/Ui/Widgets/Trait/TraitImage.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/File3/FileArchive.h"

#include <cmath>

namespace Ui {
namespace {

constexpr Vec2 ART_SIZE = {128.0f, 128.0f};
constexpr RectF ART_INNER = {20.0f, 14.0f, 108.0f, 114.0f};
constexpr uint32_t SHADER_ICON = 26;
constexpr uint32_t SHADER_STATE = 2;
constexpr uint32_t NUMBER_TEXT_STYLE = 6;
constexpr uint32_t NUMBER_DARK = 0xFF404040;
constexpr uint32_t NUMBER_LIGHT = 0x00E0E0E0;
constexpr float BADGE_SIDE = 32.0f;

struct Path {
    explicit Path(uint32_t fileId) {
        if (!FileMakeIdPath(fileId, text))
            text[0] = 0;
    }
    wchar text[FILE_ID_PATH_CHARS] = {};
};

}  // namespace

RectF* CTraitImage::GetArtRect(RectF* out, const RectF& content) const {
    return MathRectMapExtent(out, content, ART_SIZE, ART_INNER);
}

void CTraitImage::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CTraitImage::Teardown() {
    if (m_wrapper.GetTrait()) {
        TraitWrapperSetTrait(&m_wrapper, nullptr);
        Redraw();
    }
}

void CTraitImage::Redraw() const {
    FrameInvalidateContent(ThisFrame());
}

void CTraitImage::SetFlag(uint32_t flag, bool on) {
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
}

void CTraitImage::SetBlank(bool flag) {
    m_blank.spring.m_target = flag ? 1.0f : 0.0f;
    // Before the first update the picture takes the new state at once.
    if (m_blank.spring.m_smoothTime == 0.0f) {
        m_blank.spring.Set(m_blank.spring.m_target);
        Redraw();
    }
}

void CTraitImage::SetNumberDark(bool flag) {
    if (((m_flags & FLAG_NUMBER_DARK) != 0) == flag)
        return;
    SetFlag(FLAG_NUMBER_DARK, flag);
    RebuildNumber();
}

void CTraitImage::SetAssigned(bool flag) {
    if (((m_flags & FLAG_ASSIGNED) != 0) == flag)
        return;
    SetFlag(FLAG_ASSIGNED, flag);
    Redraw();
}

void CTraitImage::SetLocked(bool flag) {
    if (((m_flags & FLAG_LOCKED) != 0) == flag)
        return;
    SetFlag(FLAG_LOCKED, flag);
    Redraw();
}

void CTraitImage::SetNumber(uint32_t number) {
    if (number == m_number)
        return;
    m_number = number;
    RebuildNumber();
    Redraw();
}

void CTraitImage::SetTrait(const Content::CTraitDef* trait) {
    if (trait == m_wrapper.GetTrait())
        return;
    TraitWrapperSetTrait(&m_wrapper, trait);
    Redraw();
}

void CTraitImage::RebuildNumber() {
    const FrameId id = ThisFrame();
    FrameId text = FrameGetChild(id, 0);
    if (!m_number) {
        if (text)
            FrameDestroy(text);
        return;
    }
    if (!text)
        text = FrameCreate(id, 0xb0, 0, CtlTextProc, nullptr);
    if (!text)
        return;
    const uint32_t color = (m_flags & FLAG_NUMBER_DARK) ? NUMBER_DARK : NUMBER_LIGHT;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    CtlTextSetStyle(text, NUMBER_TEXT_STYLE);
    CtlTextSetText(text,
                   TextEncodeIdArgs(TRAIT_IMAGE_NUMBER_TEXT, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, m_number)}));
    FrameInvalidateLayout(id);
}

void CTraitImage::Layout(const FrameLayoutRec& rec) {
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    if (!text)
        return;
    const Vec2 size = FrameMeasureNativeSize(text, {0.0f, 0.0f});
    const float cx = (rec.content.x0 + rec.content.x1) * 0.5f, cy = rec.content.y0 - 1.0f;
    FrameSetPlacement(text, {cx - size.x * 0.5f, cy - size.y * 0.5f}, size);
}

void CTraitImage::BuildContent(const FrameBuildContentRec& content) const {
    const FrameId id = ThisFrame();
    IMaterialCache* cache = UiGetMaterialCache();
    float params[4];
    cache->GetStateParams(params, m_hover.spring.m_value, m_press.spring.m_value, 0.0f, 1.0f);
    RectF art;
    GetArtRect(&art, content.content);
    RectF picture = art;
    if (m_flags & FLAG_LOCKED) {
        const float dx = (art.x1 - art.x0) * 0.12f, dy = (art.y1 - art.y0) * 0.12f;
        picture = {art.x0 + dx, art.y0 + dy, art.x1 - dx, art.y1 - dy};
    }
    auto add = [&](uint32_t layer, const wchar* file0, const wchar* file1, uint32_t shader, const RectF& rect,
                   uint32_t color, Vec2 size) {
        CIGrMaterial* material = file1 ? cache->GetMaterial(file0, file1, shader) : cache->GetMaterial(file0, shader);
        if (!material)
            return;
        FrameContentParams item;
        item.Init();
        item.SetLayer(layer);
        item.SetMaterial(material, size);
        item.SetColor(color);
        item.SetModelRect(rect);
        item.SetParamVector(params);
        FrameAddContent(id, item);
        RefCountPtrRelease(material);
    };
    const Path mask(TRAIT_IMAGE_ART_MASK);
    const float blank = m_blank.spring.m_value;
    if (blank > 0.0f)
        add(0, Path(TRAIT_IMAGE_ART_BLANK).text, mask.text, SHADER_ICON, picture, 0xFFFFFFFF, ART_SIZE);
    if (blank < 1.0f) {
        const Path noTrait(TRAIT_IMAGE_ART_NO_TRAIT);
        const wchar* icon = m_wrapper.GetTrait() ? m_wrapper.GetIconFile() : noTrait.text;
        if (!icon || !icon[0]) {
            LogPrintf(LOG_ERROR, "Ui: the trait image's trait has no icon (iconFilename)");
        } else {
            const uint32_t alpha = static_cast<uint32_t>(std::lround((1.0f - blank) * 255.0f));
            add(1, icon, mask.text, SHADER_ICON, picture, alpha << 24 | 0xFFFFFF, ART_SIZE);
        }
    }
    add(1, Path(TRAIT_IMAGE_ART_FRAME).text, nullptr, SHADER_STATE, picture, 0xFFFFFFFF, ART_SIZE);
    if (m_flags & FLAG_LOCKED)
        add(2, Path(TRAIT_IMAGE_ART_LOCKED).text, nullptr, SHADER_STATE, art, 0xFFFFFFFF, ART_SIZE);
    if (m_flags & FLAG_ASSIGNED)
        add(3, Path(TRAIT_IMAGE_ART_ASSIGNED).text, nullptr, SHADER_STATE, art, 0xFFFFFFFF, ART_SIZE);
    if (m_number) {
        const float cx = (content.content.x0 + content.content.x1) * 0.5f, cy = content.content.y0 + 1.0f;
        const RectF badge = {cx - BADGE_SIDE * 0.5f, cy - BADGE_SIDE * 0.5f, cx + BADGE_SIDE * 0.5f,
                             cy + BADGE_SIDE * 0.5f};
        add(4, Path(TRAIT_IMAGE_ART_BADGE).text, nullptr, SHADER_STATE, badge, 0xFFFFFFFF, {BADGE_SIDE, BADGE_SIDE});
    }
}

void CTraitImage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>()) {
                const float before[3] = {m_hover.spring.m_value, m_press.spring.m_value, m_blank.spring.m_value};
                m_hover.spring.m_smoothTime = 0.06f;
                m_press.spring.m_smoothTime = 0.03f;
                m_blank.spring.m_smoothTime = 0.15f;
                UiSpringStepClamped(&m_hover, times[0]);
                UiSpringStepClamped(&m_press, times[0]);
                UiSpringStepClamped(&m_blank, times[0]);
                if (before[0] != m_hover.spring.m_value || before[1] != m_press.spring.m_value ||
                    before[2] != m_blank.spring.m_value)
                    Redraw();
            }
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

int32_t CTraitImage::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {ART_INNER.x1 - ART_INNER.x0, ART_INNER.y1 - ART_INNER.y0};
    return 0;
}

}  // namespace Ui
