/*
 * Puts the game's art on the frame system's slider, which stays the base class and keeps the
 * behaviour. The instance holds three springs for disabled, hover and pressed; notices and frame
 * state set their targets, the advance message moves them and asks for new content, and the
 * content piece messages that follow draw the track and thumb with the current values as shader
 * parameters. The track's geometry is computed in a free function without any instance state.
 */
#include "Game/Ui/Controls/CtlSliderSkin.h"

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace {

constexpr float DISABLED_SMOOTH = 0.15f;
constexpr float HOVER_SMOOTH = 0.07f;
constexpr float PRESSED_SMOOTH = 0.04f;
constexpr CtlSliderMetrics METRICS = {20.0f, 32.0f, 32.0f};
constexpr float END_INSET_X = 4.0f;
constexpr float END_SIZE = 16.0f;
constexpr float MIDDLE_H = 512.0f;
constexpr Vec2 TRACK_H_DIMS = {512.0f, 16.0f};
constexpr Vec2 TRACK_V_DIMS = {512.0f, 512.0f};
constexpr Vec2 END_DIMS = {16.0f, 16.0f};
constexpr Vec2 THUMB_DIMS = {32.0f, 32.0f};

class CSliderSkin final : public TCtlInstance<CSliderSkin> {
public:
    // Hover and pressed get a nonzero smooth time at once. On m_disabled a zero smooth time has a
    // meaning of its own: see SetDisabledTarget.
    CSliderSkin() { m_hover.m_smoothTime = m_pressed.m_smoothTime = 1.0f; }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_NOTIFY_SENT) {
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>()) {
                // Only the target changes here; the value starts to move with the next advance.
                if (rec->notifyId == CTL_SLIDER_NOTIFY_PRESSED)
                    m_pressed.m_target = 1.0f;
                else if (rec->notifyId == CTL_SLIDER_NOTIFY_RELEASED)
                    m_pressed.m_target = 0.0f;
            }
        } else if (msgId == FRAME_MSG_ADVANCE) {
            const float* times = p1.As<const float>();
            const float dt = times ? times[1] : 0.0f;
            // Has to come before the smooth time is assigned: while that is still zero the value
            // jumps to its target, so a slider that starts out disabled does not fade into that
            // look.
            SetDisabledTarget();
            m_disabled.m_smoothTime = DISABLED_SMOOTH;
            m_disabled.Update(dt);
            m_hover.m_target = FrameIsMouseOver(ThisFrame()) ? 1.0f : 0.0f;
            m_hover.m_smoothTime = HOVER_SMOOTH;
            m_hover.Update(dt);
            m_pressed.m_smoothTime = PRESSED_SMOOTH;
            m_pressed.Update(dt);
            // The tints are passed in when pieces are drawn, so moving springs show only if the
            // content is built again.
            FrameInvalidateContent(ThisFrame());
        }
    }

    void DrawPiece(const FrameContentPieceRec& piece) {
        // A piece can be drawn before the first advance; this gives it the right disabled tint
        // already.
        if (m_disabled.m_smoothTime == 0.0f)
            SetDisabledTarget();
        const RectF r = {piece.x0, piece.y0, piece.x1, piece.y1};
        const uint32_t layer = static_cast<uint32_t>(piece.layer);
        float params[4];
        TintParams(params, piece.piece == CTL_SLIDER_PIECE_THUMB);
        if (piece.piece == CTL_SLIDER_PIECE_THUMB) {
            // The thumb art keeps its 32 by 32 size about the piece's centre, whatever size the
            // piece has.
            const Vec2 c = {(r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f};
            const RectF thumb = {c.x - THUMB_DIMS.x / 2.0f, c.y - THUMB_DIMS.y / 2.0f, c.x + THUMB_DIMS.x / 2.0f,
                                 c.y + THUMB_DIMS.y / 2.0f};
            CtlDialogAddArt(ThisFrame(), {layer, {CTL_SLIDER_ART_THUMB}, 1, UI_SHADER_STATE, THUMB_DIMS, thumb,
                                          0xFFFFFFFF, {RectF{0.0f, 0.0f, 1.0f, 1.0f}}, params, nullptr});
            return;
        }
        const bool vertical = FrameTestStyles(ThisFrame(), CTL_SLIDER_STYLE_VERTICAL) != 0;
        CtlSliderTrackPiece pieces[3];
        CtlSliderSkinTrackPieces(r, vertical, pieces);
        for (const CtlSliderTrackPiece& p : pieces) {
            const Vec2 dims = p.art == CTL_SLIDER_ART_TRACK_END ? END_DIMS : vertical ? TRACK_V_DIMS : TRACK_H_DIMS;
            float matrix[12];
            // The matrix is filled only for a turned piece; a null transform leaves the texture
            // coordinates as they are.
            const float* turn = p.quarterTurns ? UiUvRotateQuarter(matrix, p.quarterTurns) : nullptr;
            CtlDialogAddArt(ThisFrame(),
                            {layer, {p.art}, 1, UI_SHADER_STATE, dims, p.model, 0xFFFFFFFF, {p.texture}, params, turn});
        }
    }

    void Tints(float values[3], float targets[3]) const {
        // The order is disabled, hover, pressed, unlike the shader parameters, which begin with
        // hover and pressed.
        const CSpringDamper* springs[3] = {&m_disabled, &m_hover, &m_pressed};
        for (uint32_t i = 0; i < 3; ++i) {
            values[i] = springs[i]->m_value;
            targets[i] = springs[i]->m_target;
        }
    }

private:
    // Sets the target from the frame's enabled state. With a zero smooth time it also moves the
    // value there and stops the spring; after the first advance the smooth time is 0.15 and the
    // value glides.
    void SetDisabledTarget() {
        m_disabled.m_target = FrameIsEnabled(ThisFrame()) ? 0.0f : 1.0f;
        if (m_disabled.m_smoothTime == 0.0f) {
            m_disabled.m_value = m_disabled.m_target;
            m_disabled.m_velocity = 0.0f;
        }
    }
    // The track takes only the disabled tint; the thumb all three.
    void TintParams(float out[4], bool thumb) const {
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        const float hover = thumb ? m_hover.m_value : 0.0f;
        const float pressed = thumb ? m_pressed.m_value : 0.0f;
        // Without a cache the raw spring values go out in the order hover, pressed, disabled, 1.
        if (cache)
            cache->GetStateParams(out, hover, pressed, m_disabled.m_value, 1.0f);
        else
            out[0] = hover, out[1] = pressed, out[2] = m_disabled.m_value, out[3] = 1.0f;
    }

    CSpringDamper m_disabled;
    CSpringDamper m_hover;
    CSpringDamper m_pressed;
};

}  // namespace

void CtlSliderSkinTrackPieces(const RectF& r, bool vertical, CtlSliderTrackPiece out[3]) {
    const float cx = (r.x0 + r.x1) / 2.0f;
    const float cy = (r.y0 + r.y1) / 2.0f;
    const float half = END_SIZE / 2.0f;
    if (!vertical) {
        // The middle art is centred on the track and cut, not stretched.
        const float left = r.x0 + END_INSET_X;
        // Example: a track from 0 to 200 has its middle from 4 to 196. The 512-wide art centred on
        // 100 starts at -156, so u runs from 160 / 512 = 0.3125 to 352 / 512 = 0.6875.
        const float right = r.x1 - END_INSET_X;
        const float artLeft = cx - MIDDLE_H / 2.0f;
        out[0] = {CTL_SLIDER_ART_TRACK_H,
                  {left, cy - half, right, cy + half},
                  {(left - artLeft) / MIDDLE_H, 0.0f, (right - artLeft) / MIDDLE_H, 1.0f},
                  0};
        // The ends join the middle and reach past the rect by 12 on each side, here from -12 to 4
        // and from 196 to 212. The left one swaps its u coordinates to mirror the art.
        out[1] = {CTL_SLIDER_ART_TRACK_END, {left - END_SIZE, cy - half, left, cy + half}, {1.0f, 0.0f, 0.0f, 1.0f}, 0};
        out[2] = {CTL_SLIDER_ART_TRACK_END, {right, cy - half, right + END_SIZE, cy + half}, {0.0f, 0.0f, 1.0f, 1.0f},
                  0};
        return;
    }
    // Half the width of the strip cut from the middle of the 512-wide art: 8 / 512 = 0.015625, so
    // u runs from 0.484375 to 0.515625. Unlike the horizontal middle, this one is stretched over
    // its whole length.
    const float strip = END_SIZE / 2.0f / TRACK_V_DIMS.x;
    out[0] = {CTL_SLIDER_ART_TRACK_V,
              {cx - half, r.y0 + END_SIZE, cx + half, r.y1 - END_SIZE},
              {0.5f - strip, 0.0f, 0.5f + strip, 1.0f},
              0};
    // The upright ends lie inside the rect, 16 units each, which is why the middle starts and
    // stops 16 short. Both use the same art, turned by three quarters at y0 and by one at y1.
    out[1] = {CTL_SLIDER_ART_TRACK_END, {cx - half, r.y0, cx + half, r.y0 + END_SIZE}, {0.0f, 0.0f, 1.0f, 1.0f}, 3};
    out[2] = {CTL_SLIDER_ART_TRACK_END, {cx - half, r.y1 - END_SIZE, cx + half, r.y1}, {0.0f, 0.0f, 1.0f, 1.0f}, 1};
}

int32_t CtlSliderSkinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlSliderProc);
        // Hands out the skin instance, or null before there is one.
        case FRAME_MSG_GET_OBJECT:
            if (void** out = p2.As<void*>())
                *out = hdr.param ? *hdr.param : nullptr;
            return 0;
        case FRAME_MSG_CONTENT_PIECE:
            // Pieces other than the track and thumb are not drawn, and no content piece is passed
            // on to the instance's Proc.
            if (const FrameContentPieceRec* piece = p1.As<const FrameContentPieceRec>();
                piece && hdr.param && *hdr.param &&
                (piece->piece == CTL_SLIDER_PIECE_TRACK || piece->piece == CTL_SLIDER_PIECE_THUMB))
                static_cast<CSliderSkin*>(*hdr.param)->DrawPiece(*piece);
            return 0;
        case CTL_SLIDER_MSG_GET_METRICS:
            if (CtlSliderMetrics* out = p2.As<CtlSliderMetrics>())
                *out = METRICS;
            return 0;
        default:
            return TCtlInstance<CSliderSkin>::Proc(hdr, p1, p2);
    }
}

void CtlSliderSkinGetTints(FrameId slider, float values[3], float targets[3]) {
    // Zeroed first, so a null frame or one of another class yields zeros.
    for (uint32_t i = 0; i < 3; ++i)
        values[i] = targets[i] = 0.0f;
    // The class test must precede the cast, because another class's object would not be a
    // CSliderSkin.
    if (slider && FrameHasClass(slider, CtlSliderSkinProc))
        if (const CSliderSkin* skin = static_cast<const CSliderSkin*>(FrameGetObject(slider)))
            skin->Tints(values, targets);
}
