/*
 * Draws the standard push button and its check box and radio forms on top of the engine's button
 * class, with sounds, glows and a tooltip. CtlBtnStandardProc answers the class, pushed-change and
 * native-size messages itself and passes the rest to the CStandardButton instance. Entering with
 * the mouse or pressing sets a pair of timers to 0, the advance message runs them up to 1, and
 * Draw turns them into the two glows of a push button. The timers start at 1, their finished
 * state, so a new button shows no glow. Label, checked and pushed state stay in the base button
 * and are asked for when needed.
 */
#include "Game/Ui/Controls/CtlBtnStandard.h"

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// Margin on each side of a push button; the rectangle inside it carries the face band and the edge
// bands.
constexpr float INSET = 4.0f;
constexpr float PUSH_EXTRA = 20.0f;
constexpr float PUSH_MIN_LABEL_WIDTH = 35.0f;
constexpr float PUSH_MIN_LABEL_HEIGHT = 20.0f;
constexpr float BOX = 15.0f;
constexpr float BOX_GAP = 4.0f;
// How long a glow takes to come up and to fade, in the unit of the advance message's time step.
constexpr float RISE = 0.15f;
constexpr float FALL = 0.3f;

constexpr uint32_t ART_FACE = 110773;
constexpr uint32_t ART_FACE_EMPHASISED = 110771;
constexpr uint32_t ART_FACE_DISABLED = 110772;
constexpr uint32_t ART_END_STRIP = 110776;
// Each glow uses two pictures, which Draw passes as the first and third file with the end strip
// between them.
constexpr uint32_t ART_HOVER_GLOW[2] = {110774, 110777};
constexpr uint32_t ART_PRESS_GLOW[2] = {110775, 110778};
constexpr uint32_t ART_EDGE_BAND = 110742;
// {normal, hovered, pushed, disabled}.
constexpr uint32_t ART_CHECK[2][4] = {{110765, 110764, 110766, 110763}, {110761, 110760, 110762, 110759}};
// The first index is 1 when checked, the second is the state in the order given above.
constexpr uint32_t ART_RADIO[2][4] = {{110789, 110788, 110790, 110787}, {110785, 110784, 110786, 110783}};

constexpr uint32_t SHADER_FACE = 16;
constexpr uint32_t SHADER_GLOW = UI_SHADER_METER_EDGE;
constexpr uint32_t SHADER_EDGE_BAND = 5;
constexpr uint32_t SOUND_CLICK = 140;
constexpr uint32_t SOUND_PUSHED = 141;
constexpr uint32_t TEXT_TOOLTIP = 46378;

// ARGB of the {disabled, hovered, otherwise} columns.
constexpr uint32_t LABEL_PUSH[3] = {0xFF303030, 0xFF1B1B1B, 0xFF101010};
constexpr uint32_t EDGE_BAND[3] = {0xFF202020, 0xFF313131, 0xFF101010};
constexpr uint32_t LABEL_BOX[3] = {0xFFA0A0A0, 0xFFDFF5FF, 0xFFF0F0F0};
constexpr uint32_t LABEL_BOX_DIM = 0xFFA0A0A0;

// Check boxes and radio buttons share one layout: a square with the label to its right, without
// face or glows.
bool IsBox(uint32_t styles) {
    return (styles & (CTL_BTN_STYLE_CHECK_BOX | CTL_BTN_STYLE_RADIO)) != 0;
}

class CStandardButton : public TCtlInstance<CStandardButton> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId id = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Draw(*rec);
                break;
            case FRAME_MSG_MOUSE_OVER:
                RefreshTooltip();
                // The id is tested again because RefreshTooltip may just have created or closed a
                // frame.
                if (FrameIsValid(id) && FrameIsMouseOver(id) && FrameIsEnabled(id)) {
                    // Both start over: m_hoverIn rises at once, while m_hoverOut stays at 0 until
                    // the mouse leaves. The message for leaving does not get here, as the mouse is
                    // then no longer over the button.
                    m_hoverIn = m_hoverOut = 0.0f;
                    FrameInvalidateContent(id);
                }
                break;
            case FRAME_MSG_NOTIFY_SENT:
                // Tied to the clicked notice, so the sound plays whatever caused the click. Boxes
                // are left out and have only the sound of PushedChanged.
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->notifyId == CTL_BTN_NOTIFY_CLICKED && !IsBox(Styles()))
                    AuPlayUiSound(SOUND_CLICK);
                break;
            case FRAME_MSG_ADVANCE:
                if (const float* times = p1.As<const float>())
                    Advance(times[1]);
                break;
            default:
                break;
        }
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId != CTL_BTN_STANDARD_MSG_SET_TOOLTIP)
            return;
        const wchar* text = p1.As<const wchar>();
        // Null and an empty string mean the same, no tooltip. A text equal to the stored one
        // returns early, so the popup is not made again for nothing.
        const bool empty = !text || !*text;
        if (empty && !m_tooltip.Count())
            return;
        if (!empty && m_tooltip.Count() && std::u16string_view(m_tooltip.Ptr()) == text)
            return;
        m_tooltip.SetCount(0);
        if (!empty) {
            for (const wchar* c = text; *c; ++c)
                m_tooltip.Add(*c);
            // The terminator is added only to a real text. An empty one leaves the count at 0,
            // which RefreshTooltip reads as no tooltip.
            m_tooltip.Add(0);
        }
        RefreshTooltip();
    }

    // Acts on the press alone. The release arrives by the same message with the pushed state off
    // and needs nothing here, as Advance then starts m_pressOut by itself.
    void PushedChanged() {
        const FrameId id = ThisFrame();
        if (!CtlGetMsg75(id))
            return;
        AuPlayUiSound(SOUND_PUSHED);
        m_pressIn = m_pressOut = 0.0f;
        if (FrameIsValid(id))
            FrameInvalidateContent(id);
    }

    // Fixed parts are added to the label's size after it is raised to a minimum. For a 60 x 16
    // label a push button gives 60 + 28 = 88 by 20 + 8 = 28, and a check box 60 + 19 = 79 by 16.
    Vec2 NativeSizeOf(float width, float height) const {
        const bool box = IsBox(Styles());
        const float extraW = box ? BOX + BOX_GAP : INSET * 2.0f + PUSH_EXTRA;
        const float extraH = box ? 0.0f : INSET * 2.0f;
        const float minW = box ? 0.0f : PUSH_MIN_LABEL_WIDTH;
        const float minH = box ? BOX : PUSH_MIN_LABEL_HEIGHT;
        TFArray<wchar> label;
        CtlBtnGetLabel(ThisFrame(), &label);
        Vec2 size;
        // A count of 1 is the terminator alone. With nothing to measure, a square of one line
        // height takes the label's place.
        if (label.Count() <= 1) {
            const float line = FrameTextStyleLineHeight(-1);
            size = {line, line};
        } else {
            // The terminator is left out of the count. The label is offered what the fixed parts
            // leave of the width, held at 1 or more so that a narrow offer does not turn negative.
            size = FrameMeasureText(ThisFrame(), label.Ptr(), label.Count() - 1,
                                    {0.0f, 0.0f, std::max(width - extraW, 1.0f), height}, 0x15, -1, 0, nullptr);
        }
        return {std::max(size.x, minW) + extraW, std::max(size.y, minH) + extraH};
    }

    void Glows(float out[4]) const {
        out[0] = m_hoverIn;
        out[1] = m_hoverOut;
        out[2] = m_pressIn;
        out[3] = m_pressOut;
    }

private:
    uint32_t Styles() const { return FrameTestStyles(ThisFrame(), 0xFFFFFFFF); }

    void RefreshTooltip() {
        const FrameId id = ThisFrame();
        // Without the mouse over the button nothing is shown or closed; a new text waits for the
        // next mouse-over.
        if (!FrameIsMouseOver(id))
            return;
        if (m_tooltip.Count()) {
            const std::u16string text =
                TextEncodeIdArgs(TEXT_TOOLTIP, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, m_tooltip.Ptr())});
            CtlDialogCreateDefault(id, 0, 0, CtlTextProc, text.c_str());
        } else if (const FrameId tip = FrameGetChild(id, 0)) {
            FrameClose(tip);
        }
    }

    // The in timers run to the end once started, while the out timers wait for the mouse to leave
    // or the button to be released. A time step of 0.03 moves an in timer by 0.2 and an out timer
    // by 0.1.
    void Advance(float dt) {
        const FrameId id = ThisFrame();
        // Disabling counts as leaving, so the hover glow fades even with the mouse still over the
        // button.
        const bool over = FrameIsMouseOver(id) && FrameIsEnabled(id);
        const bool pushed = CtlGetMsg75(id) != 0;
        bool changed = false;
        auto step = [&changed, dt](float& value, float duration, bool moves) {
            // A finished timer returns before changed is set, so a button at rest asks for no
            // redraw.
            if (!moves || value >= 1.0f)
                return;
            value = std::min(1.0f, value + dt / duration);
            changed = true;
        };
        step(m_hoverIn, RISE, true);
        step(m_hoverOut, FALL, !over);
        step(m_pressIn, RISE, true);
        step(m_pressOut, FALL, !pushed);
        if (changed)
            FrameInvalidateContent(id);
    }

    // Boxes take the first branch and return. A push button puts its face on layer 0, the hover
    // and press glows on 2 and 3 and the edge bands on 4, so the glows lie over the face.
    void Draw(const FrameBuildContentRec& rec) {
        const FrameId id = ThisFrame();
        const uint32_t styles = Styles();
        const RectF r = {0.0f, 0.0f, rec.width, rec.height};
        const RectF in = {r.x0 + INSET, r.y0 + INSET, r.x1 - INSET, r.y1 - INSET};
        const bool disabled = !FrameIsEnabled(id);
        const bool pushed = CtlGetMsg75(id) != 0;
        const bool over = FrameIsMouseOver(id);
        const uint32_t column = disabled ? 0 : over ? 1 : 2;
        TFArray<wchar> label;
        CtlBtnGetLabel(id, &label);
        const bool hasLabel = label.Count() > 1;

        if (IsBox(styles)) {
            // Disabled goes before pushed and pushed before hover. A checked check box under the
            // mouse reads ART_CHECK[1][1], which is 110760.
            const uint32_t state = disabled ? 3 : pushed ? 2 : over ? 1 : 0;
            const uint32_t checked = CtlGetMsg74(id) ? 1 : 0;
            const uint32_t art = (styles & CTL_BTN_STYLE_RADIO ? ART_RADIO : ART_CHECK)[checked][state];
            // The 32 x 32 art's box {8, 9, 23, 24} on the square at the left.
            const float y = (r.y0 + r.y1) / 2.0f - BOX / 2.0f;
            Image(0, {art}, UI_SHADER_TEXTURED, {r.x0 - 8.0f, y - 9.0f, r.x0 + 24.0f, y + 23.0f},
                  {{0, 0, 1, 1}}, 0xFFFFFFFF, nullptr);
            if (hasLabel)
                Ctl::AddText(id, label.Ptr(), -1, {r.x0 + BOX + BOX_GAP, r.y0, r.x1, r.y1}, 4, -1, 0x42,
                             CtlBtnStandardBoxLabelColor(styles, disabled, over, checked != 0), 1, nullptr);
            return;
        }

        const CtlBtnStandardFace look = CtlBtnStandardFaceOf(in);
        const RectF& quad = look.quad;
        const RectF& face = look.face;
        const RectF& strip = look.strip;
        // The disabled face takes precedence, so an emphasised button loses its emphasis while
        // disabled.
        const uint32_t faceArt = disabled ? ART_FACE_DISABLED
                                 : (styles & CTL_BTN_STANDARD_STYLE_EMPHASISED) ? ART_FACE_EMPHASISED
                                                                                : ART_FACE;
        Image(0, {faceArt, ART_END_STRIP}, SHADER_FACE, quad, {face, strip}, 0xFFFFFFFF, nullptr);
        if (hasLabel)
            Ctl::AddText(id, label.Ptr(), -1, r, 5, -1, 2, LABEL_PUSH[column], 1, nullptr);
        // Just after the reset both timers are 0 and there is nothing to draw yet. The glow shows
        // once m_hoverIn has moved and ends when m_hoverOut reaches 1.
        if (m_hoverIn > 0.0f && m_hoverOut < 1.0f) {
            const float params[4] = {std::clamp(m_hoverIn, 0.0f, 1.0f), std::clamp(m_hoverOut, 0.0f, 1.0f), 0, 0};
            Image(2, {ART_HOVER_GLOW[0], ART_END_STRIP, ART_HOVER_GLOW[1]}, SHADER_GLOW, quad, {face, strip, face},
                  0xFFFFFFFF, params);
        }
        if (m_pressIn > 0.0f && m_pressOut < 1.0f) {
            const float params[4] = {std::clamp(m_pressIn, 0.0f, 1.0f), std::clamp(m_pressOut, 0.0f, 1.0f), 0, 0};
            Image(3, {ART_PRESS_GLOW[0], ART_END_STRIP, ART_PRESS_GLOW[1]}, SHADER_GLOW, quad, {face, strip, face},
                  0xFFFFFFFF, params);
        }
        // Without the material the bands are left out; otherwise it is released once they have
        // been added.
        if (CIGrMaterial* material = CtlDialogArtMaterial({ART_EDGE_BAND}, SHADER_EDGE_BAND)) {
            FrameContentParams item;
            item.Init();
            item.SetLayer(4);
            item.SetMaterial(material, {512.0f, 16.0f});
            item.SetColor(EDGE_BAND[column]);
            item.SetModelRect(in);
            UiCommonDrawEdgeBands(id, item);
            CtlDialogArtRelease(material);
        }
    }

    // Files and texture rectangles are filled in by position, so the first rectangle belongs to
    // the first file and so on. Neither list may be longer than its array in the piece.
    void Image(uint32_t layer, std::initializer_list<uint32_t> files, uint32_t shader, const RectF& model,
               std::initializer_list<RectF> textures, uint32_t argb, const float* params) {
        CtlArtPiece piece = {layer, {}, 0, shader, {model.x1 - model.x0, model.y1 - model.y0}, model, argb, {},
                             params, nullptr};
        for (uint32_t file : files)
            piece.files[piece.fileCount++] = file;
        uint32_t i = 0;
        for (const RectF& texture : textures)
            piece.texture[i++] = texture;
        CtlDialogAddArt(ThisFrame(), piece);
    }

    // Holds the text with its terminator, or nothing at all when there is no tooltip.
    TFArray<wchar> m_tooltip;
    float m_hoverIn = 1.0f;
    float m_hoverOut = 1.0f;
    float m_pressIn = 1.0f;
    float m_pressOut = 1.0f;
};

}  // namespace

int32_t CtlBtnStandardProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlBtnProc);
        case FRAME_MSG_GET_OBJECT:
            if (void** out = p2.As<void*>())
                *out = hdr.param ? *hdr.param : nullptr;
            return 0;
        case CTL_BTN_MSG_PUSHED_CHANGED:
            // Answered here, not passed on.
            if (hdr.param && *hdr.param)
                static_cast<CStandardButton*>(*hdr.param)->PushedChanged();
            return 0;
        case FRAME_MSG_NATIVE_SIZE:
            // Without an instance to measure or a place for the answer, the default procedure
            // takes the message.
            if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
                rec && rec->nativeSize && hdr.param && *hdr.param) {
                *rec->nativeSize = static_cast<CStandardButton*>(*hdr.param)->NativeSizeOf(rec->availableWidth,
                                                                                            rec->availableHeight);
                return 0;
            }
            return FrameDefProc(hdr, p1, p2);
        default:
            return TCtlInstance<CStandardButton>::Proc(hdr, p1, p2);
    }
}

// The face art's band {35, 26, 512, 46} lies over the inner rectangle,
// stretched to its height; the end strip keeps one unit per texel.
CtlBtnStandardFace CtlBtnStandardFaceOf(const RectF& inner) {
    // The band is 20 rows high, so g is the vertical scale. An inner rectangle {4, 4, 104, 24}
    // gives g = 1 and the quad {-31, -22, 232, 42}; row 26 of the art then falls on y = 4 and row
    // 46 on y = 24.
    const float g = (inner.y1 - inner.y0) / 20.0f;
    const float y0 = inner.y0 - 26.0f * g;
    const RectF quad = {inner.x0 - 35.0f, y0, inner.x1 + 128.0f, y0 + 64.0f * g};
    // Puts column 108 of the strip on the inner right edge. In the same example stripX is -4, so
    // the strip's texture runs from -27 / 256 to 236 / 256 across the quad.
    const float stripX = inner.x1 - 108.0f;
    return {quad,
            {0.0f, 0.0f, (quad.x1 - quad.x0) / 512.0f, 1.0f},
            {(quad.x0 - stripX) / 256.0f, 0.0f, (quad.x1 - stripX) / 256.0f, (quad.y1 - quad.y0) / 64.0f}};
}

// Disabled and hovered are settled first, so the dimmed style does not hide the hover colour.
uint32_t CtlBtnStandardBoxLabelColor(uint32_t styles, bool disabled, bool hovered, bool checked) {
    if (disabled)
        return LABEL_BOX[0];
    if (hovered)
        return LABEL_BOX[1];
    // An unchecked check box of the dimmed style reads dimmed at rest.
    if (!checked && (styles & CTL_BTN_STYLE_CHECK_BOX) && (styles & CTL_BTN_STANDARD_STYLE_DIM_UNCHECKED))
        return LABEL_BOX_DIM;
    return LABEL_BOX[2];
}

// Starts from 1, the finished state, so a frame without an object reads as having no glow.
void CtlBtnStandardGetGlows(FrameId button, float out[4]) {
    out[0] = out[1] = out[2] = out[3] = 1.0f;
    if (const CStandardButton* object = static_cast<const CStandardButton*>(FrameGetObject(button)))
        object->Glows(out);
}
