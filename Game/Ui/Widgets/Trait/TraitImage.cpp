/*
 * Draws one trait as a stack of textured pieces and keeps that picture in step with its state. The
 * setters store a flag, number, trait or spring target, and those that change the drawn pieces ask
 * for a redraw. The advance message steps the hover, press and blank springs, and asks for a
 * redraw only if a value moved. On the build message TraitImagePieces turns the state into a list
 * of pieces, which BuildContent resolves to materials and adds to the frame. The number itself is
 * a text child with code 0, placed by Layout over the badge piece.
 */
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

// The art is larger than the frame: ART_INNER, 88 by 100 units, is the part that covers the
// content rect, and the rest of the 128 by 128 picture hangs over its edges.
constexpr Vec2 ART_SIZE = {128.0f, 128.0f};
constexpr RectF ART_INNER = {20.0f, 14.0f, 108.0f, 114.0f};
constexpr uint32_t SHADER_ICON = 26;
constexpr uint32_t SHADER_STATE = 2;
constexpr uint32_t NUMBER_TEXT_STYLE = 6;
constexpr uint32_t NUMBER_DARK = 0xFF404040;
constexpr uint32_t NUMBER_LIGHT = 0x00E0E0E0;
constexpr float BADGE_SIDE = 32.0f;

struct Path {
    // File 0: none, an empty path.
    explicit Path(uint32_t fileId) {
        // A path that cannot be made ends as an empty string, which BuildContent's test for a
        // missing art file catches.
        if (!fileId || !FileMakeIdPath(fileId, text))
            text[0] = 0;
    }
    wchar text[FILE_ID_PATH_CHARS] = {};
};

}  // namespace

RectF* CTraitImage::GetArtRect(RectF* out, const RectF& content) const {
    // Scales and shifts the whole art so that its inner part lands on the content. For content {0,
    // 0, 88, 100} the scale is 1 and the answer is {-20, -14, 108, 114}.
    return MathRectMapExtent(out, content, ART_SIZE, ART_INNER);
}

// Depends on its arguments alone, so it can be checked without a frame. At most six pieces come
// out: blank, icon, frame, locked, assigned and badge. A new piece needs a larger
// TRAIT_IMAGE_PIECES_MAX, as nothing here checks the array's end.
uint32_t TraitImagePieces(const RectF& content, uint32_t flags, float blank, uint32_t number, bool hasTrait,
                          TraitImagePiece out[TRAIT_IMAGE_PIECES_MAX]) {
    RectF art;
    MathRectMapExtent(&art, content, ART_SIZE, ART_INNER);
    // The locked look draws the picture 12 % in from each side.
    RectF picture = art;
    if (flags & CTraitImage::FLAG_LOCKED) {
        // With art 128 units wide, dx is 15.36, which leaves a picture 97.28 wide. The overlays
        // further down keep the full art rect.
        const float dx = (art.x1 - art.x0) * 0.12f, dy = (art.y1 - art.y0) * 0.12f;
        picture = {art.x0 + dx, art.y0 + dy, art.x1 - dx, art.y1 - dy};
    }
    uint32_t n = 0;
    // The blank picture stays opaque on layer 0 while the icon on layer 1 fades over it. At
    // exactly 0 or 1 just one of the two is drawn.
    if (blank > 0.0f)
        out[n++] = {0, TRAIT_IMAGE_ART_BLANK, TRAIT_IMAGE_ART_MASK, SHADER_ICON, picture, 0xFFFFFFFF};
    if (blank < 1.0f) {
        // Rounded to the nearest step: blank 0.8 gives 0.2 * 255 = 51, so the colour is
        // 0x33FFFFFF, and blank 0.5 gives 128, or 0x80.
        const uint32_t alpha = static_cast<uint32_t>(std::lround((1.0f - blank) * 255.0f));
        // Art 0 tells BuildContent to take the icon file from the trait wrapper, so it may be used
        // only when a trait is held.
        out[n++] = {1, hasTrait ? 0u : TRAIT_IMAGE_ART_NO_TRAIT, TRAIT_IMAGE_ART_MASK, SHADER_ICON, picture,
                    alpha << 24 | 0xFFFFFF};
    }
    out[n++] = {1, TRAIT_IMAGE_ART_FRAME, 0, SHADER_STATE, picture, 0xFFFFFFFF};
    if (flags & CTraitImage::FLAG_LOCKED)
        out[n++] = {2, TRAIT_IMAGE_ART_LOCKED, 0, SHADER_STATE, art, 0xFFFFFFFF};
    if (flags & CTraitImage::FLAG_ASSIGNED)
        out[n++] = {3, TRAIT_IMAGE_ART_ASSIGNED, 0, SHADER_STATE, art, 0xFFFFFFFF};
    if (number) {
        // The badge is centred across the content and straddles its y0 edge: for {0, 0, 88, 100}
        // the centre is (44, 1) and the rect {28, -15, 60, 17}.
        const float cx = (content.x0 + content.x1) * 0.5f, cy = content.y0 + 1.0f;
        const float half = BADGE_SIDE * 0.5f;
        out[n++] = {4, TRAIT_IMAGE_ART_BADGE, 0, SHADER_STATE, {cx - half, cy - half, cx + half, cy + half},
                    0xFFFFFFFF};
    }
    return n;
}

void CTraitImage::Create(const FrameParam* createParam) {
    (void)createParam;
    // The springs move only on the advance message, so without this registration hover, press and
    // blank would never animate.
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
    // Changes the bit only; the caller decides whether content, the number text or both must be
    // rebuilt.
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
}

void CTraitImage::SetBlank(bool flag) {
    // Once an advance message has set the smooth time, only the target changes here and the fade
    // runs from the current value.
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
    // The dark flag affects just the colour of the text child and no piece, so no content redraw
    // is asked for.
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
    // Both are needed: the digits live in the text child, while the badge behind them is a piece
    // of this frame's content.
    RebuildNumber();
    Redraw();
}

void CTraitImage::SetTrait(const Content::CTraitDef* trait) {
    if (trait == m_wrapper.GetTrait())
        return;
    TraitWrapperSetTrait(&m_wrapper, trait);
    Redraw();
}

// Keeps the text child in step with m_number: zero destroys it, any other number creates it if
// needed and sets colour, style and text again.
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
    // A new number can have another width, for example 9 to 10, so Layout must measure and centre
    // the text again.
    FrameInvalidateLayout(id);
}

void CTraitImage::Layout(const FrameLayoutRec& rec) {
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    if (!text)
        return;
    const Vec2 size = FrameMeasureNativeSize(text, {0.0f, 0.0f});
    // The text is centred at y0 - 1 and the badge at y0 + 1, so the two centres lie two units
    // apart.
    const float cx = (rec.content.x0 + rec.content.x1) * 0.5f, cy = rec.content.y0 - 1.0f;
    FrameSetPlacement(text, {cx - size.x * 0.5f, cy - size.y * 0.5f}, size);
}

void CTraitImage::BuildContent(const FrameBuildContentRec& content) const {
    const FrameId id = ThisFrame();
    IMaterialCache* cache = UiGetMaterialCache();
    float params[4];
    // One set of shading parameters, from the current hover and press values, is shared by all the
    // pieces.
    cache->GetStateParams(params, m_hover.spring.m_value, m_press.spring.m_value, 0.0f, 1.0f);
    TraitImagePiece pieces[TRAIT_IMAGE_PIECES_MAX];
    const uint32_t count =
        TraitImagePieces(content.content, m_flags, m_blank.spring.m_value, m_number, m_wrapper.GetTrait(), pieces);
    for (uint32_t i = 0; i < count; ++i) {
        const TraitImagePiece& piece = pieces[i];
        // The path must live as long as this pass of the loop, since file may point into its
        // buffer.
        const Path art(piece.art);
        const wchar* file = piece.art ? art.text : m_wrapper.GetIconFile();
        // Only this piece is dropped, so the frame, marks and badge of a trait without an icon
        // still appear.
        if (!file || !file[0]) {
            LogPrintf(LOG_ERROR, "Ui: the trait image's trait has no icon (iconFilename)");
            continue;
        }
        const Path mask(piece.mask);
        CIGrMaterial* material = piece.mask ? cache->GetMaterial(file, mask.text, piece.shader)
                                            : cache->GetMaterial(file, piece.shader);
        if (!material)
            continue;
        // The material size must match the art's own size: the badge is a 32 unit picture, the
        // others are 128.
        const Vec2 size = piece.art == TRAIT_IMAGE_ART_BADGE ? Vec2{BADGE_SIDE, BADGE_SIDE} : ART_SIZE;
        FrameContentParams item;
        item.Init();
        item.SetLayer(piece.layer);
        item.SetMaterial(material, size);
        item.SetColor(piece.color);
        item.SetModelRect(piece.rect);
        item.SetParamVector(params);
        FrameAddContent(id, item);
        // Gives back the reference taken from the cache once the content has been added; the early
        // exits above hold none.
        RefCountPtrRelease(material);
    }
}

void CTraitImage::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>()) {
                // Compared after the step, so an image at rest asks for no new content. This is
                // also how SetHovering and SetPressed reach the screen, as they set only a target.
                const float before[3] = {m_hover.spring.m_value, m_press.spring.m_value, m_blank.spring.m_value};
                m_hover.spring.m_smoothTime = 0.06f;
                m_press.spring.m_smoothTime = 0.03f;
                // Setting this here ends the phase in which SetBlank jumps straight to its target.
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
    // The answer is the inner art, 108 - 20 = 88 by 114 - 14 = 100, whatever the state; at that
    // size the art is drawn at scale 1.
    if (query && query->nativeSize)
        *query->nativeSize = {ART_INNER.x1 - ART_INNER.x0, ART_INNER.y1 - ART_INNER.y0};
    return 0;
}

}  // namespace Ui
