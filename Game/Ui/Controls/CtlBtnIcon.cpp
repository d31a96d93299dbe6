/*
 * Draws a push button as a single icon on top of the engine's button class and gives it a hotkey
 * and a tooltip. Messages arrive at CtlBtnIconProc, which answers class queries itself, keeps key
 * messages from the base button and hands the rest to the CIconButton instance. State changes set
 * the targets of three springs, and the advance message moves their values after them and asks for
 * a redraw. BuildContent reads both: the targets pick the icon, the values tint it. The free
 * functions at the end drive the button by message or read its instance after a class check, so a
 * frame of another class yields defaults.
 */
#include "Game/Ui/Controls/CtlBtnIcon.h"

#include "Core/Basics/Ref.h"
#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <cmath>
#include <string>

namespace {

constexpr float HOVER_SMOOTH = 0.06f;
constexpr float PUSHED_SMOOTH = 0.03f;
constexpr float DISABLED_SMOOTH = 0.15f;
// A spring closer to its target than this is put exactly on it, so its value stops changing and
// the redraws stop with it.
constexpr float SNAP = 0.001f;
constexpr uint32_t KEY_FLAGS = 4;
constexpr uint32_t PARAM_TOOLTIP = 13;
constexpr uint32_t PARAM_KEY = 14;

// Indexes m_states and the public tints. The icon of a state sits one slot further in m_icons,
// because slot 0 there holds the normal icon.
enum EState : uint32_t { STATE_HOVER = 0, STATE_PUSHED = 1, STATE_DISABLED = 2, STATES = 3 };

class CIconButton final : public TCtlInstance<CIconButton> {
public:
    CIconButton() {
        for (CSpringDamper& spring : m_states)
            spring.m_smoothTime = 1.0f;
    }

    // The springs move only on the advance message registered for here. Art is optional at this
    // point: without a create record BuildContent draws nothing until art arrives by message.
    void Create(const FrameParam* createParam) {
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        if (const CtlBtnIconParams* params = createParam ? createParam->As<const CtlBtnIconParams>() : nullptr)
            SetArt(*params);
    }

    // Turns frame events into spring targets. The pushed target has two sources, the base button's
    // pushed state and m_keyHeld, so UpdatePushed works it out again when the key is let go.
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    BuildContent(*rec);
                break;
            case FRAME_MSG_MOUSE_OVER:
                if (const FrameMouseMsg* over = FrameMouseOverRecord(p1))
                    m_states[STATE_HOVER].m_target = over->inside ? 1.0f : 0.0f;
                // Comes after the target is set, because RefreshTooltip reads the hover target to
                // decide whether it may show anything.
                RefreshTooltip();
                break;
            case FRAME_MSG_ENABLED:
                m_states[STATE_DISABLED].m_target = FrameIsEnabled(self) ? 0.0f : 1.0f;
                // Disabling drops a held hotkey at once, so the button does not stay drawn as
                // pushed if no key-up follows.
                if (!FrameIsEnabled(self) && m_keyHeld) {
                    m_keyHeld = false;
                    UpdatePushed();
                }
                break;
            case FRAME_MSG_KEY_DOWN:
                m_keyHeld = true;
                m_states[STATE_PUSHED].m_target = 1.0f;
                break;
            case FRAME_MSG_KEY_UP:
                // The flag is cleared first so that UpdatePushed sees the key as released. The
                // click then goes through the button's own message, which gives the parent the
                // same clicked notice as the mouse does.
                m_keyHeld = false;
                UpdatePushed();
                FrameSendMsg(self, CTL_BTN_MSG_CLICK, 0, 0);
                break;
            case FRAME_MSG_ADVANCE:
                if (const float* times = p1.As<const float>())
                    Advance(times[1]);
                break;
            default:
                break;
        }
    }

    // Payloads come as pointers and are copied before the handler returns, so a sender may pass
    // the address of a local, as CtlBtnIconSetHotkey and CtlBtnIconSetFiles do.
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (hdr.msgId) {
            case CTL_BTN_ICON_MSG_SET_ROTATION:
                ASSERTMSG(p1.As<const float>(), "data");
                if (const float* radians = p1.As<const float>()) {
                    m_rotation = *radians;
                    FrameInvalidateContent(ThisFrame());
                }
                break;
            case CTL_BTN_ICON_MSG_SET_ART:
                ASSERTMSG(p1.As<const CtlBtnIconParams>(), "data");
                if (const CtlBtnIconParams* params = p1.As<const CtlBtnIconParams>()) {
                    SetArt(*params);
                    // SetArt has already asked for a redraw; new art may also bring a region of
                    // another size, and with it another native size.
                    FrameInvalidateNativeSize(ThisFrame());
                }
                break;
            case CTL_BTN_ICON_MSG_SET_TOOLTIP: {
                const wchar* text = p1.As<const wchar>();
                // A null text counts as an empty one and clears the tooltip. An unchanged text
                // stops at the comparison, so a tooltip on show is left alone.
                const std::u16string next = text ? std::u16string(text) : std::u16string();
                if (next != m_tooltip) {
                    m_tooltip = next;
                    RefreshTooltip();
                }
                break;
            }
            case CTL_BTN_ICON_MSG_SET_KEY:
                ASSERTMSG(p1.As<const uint32_t>(), "data");
                if (const uint32_t* key = p1.As<const uint32_t>())
                    SetHotkey(*key);
                break;
            case CTL_BTN_MSG_PUSHED_CHANGED:
                UpdatePushed();
                break;
            default:
                break;
        }
    }

    // The button asks for the size of the art region, not of the whole art: 64 x 64 art with the
    // region {8, 8, 40, 40} gives 32 x 32.
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize) {
            ASSERTMSG(m_region.x0 <= m_region.x1 && m_region.y0 <= m_region.y1, "MathRectIsValid(m_artRect)");
            *query->nativeSize = {m_region.x1 - m_region.x0, m_region.y1 - m_region.y0};
        }
        return 0;
    }

    // The icon of the state shown now: a state with its own icon while its
    // target is set, else the normal icon.
    const wchar* ShownIcon(bool* stateIcon = nullptr) const {
        if (stateIcon)
            *stateIcon = false;
        // Without a normal icon nothing is shown, even if a state has an icon of its own.
        if (m_icons[0].empty())
            return nullptr;
        // The first match wins, so a disabled button shows its disabled icon even under the mouse,
        // and a hovered one held down shows the pushed icon.
        static constexpr EState ORDER[] = {STATE_DISABLED, STATE_PUSHED, STATE_HOVER};
        // Targets are only ever set to 0 or 1, so the exact comparison holds, and the icon
        // switches at once instead of waiting for the eased value.
        for (const EState state : ORDER)
            if (m_states[state].m_target == 1.0f && HasIcon(state)) {
                if (stateIcon)
                    *stateIcon = true;
                return m_icons[state + 1].c_str();
            }
        return m_icons[0].c_str();
    }
    uint32_t Key() const { return m_key; }
    // The pointer leads into the member string and is good only until the next tooltip text is
    // set.
    const wchar* Tooltip() const { return m_tooltip.empty() ? nullptr : m_tooltip.c_str(); }
    float Rotation() const { return m_rotation; }
    void Tints(float out[3]) const {
        for (uint32_t i = 0; i < STATES; ++i)
            out[i] = m_states[i].m_value;
    }

private:
    bool HasIcon(uint32_t state) const { return !m_icons[state + 1].empty(); }

    // Copies the icon names as well, since CtlBtnIconSetFiles builds them on its stack. A missing
    // name becomes an empty string, which HasIcon reads as no icon.
    void SetArt(const CtlBtnIconParams& params) {
        ASSERTMSG(params.icons[0], "m_normalIconFilename");
        m_art = {params.artWidth, params.artHeight};
        m_region = params.region;
        for (uint32_t i = 0; i < 4; ++i)
            m_icons[i] = params.icons[i] ? std::u16string(params.icons[i]) : std::u16string();
        FrameInvalidateContent(ThisFrame());
    }

    // The base button writes its state through the pointer. The held key is joined in so that a
    // mouse release does not lift a button whose hotkey is still down.
    void UpdatePushed() {
        uint32_t pushed = 0;
        FrameSendMsg(ThisFrame(), CTL_BTN_MSG_GET_PUSHED, nullptr, &pushed);
        m_states[STATE_PUSHED].m_target = (pushed || m_keyHeld) ? 1.0f : 0.0f;
    }

    void SetHotkey(uint32_t key) {
        const FrameId self = ThisFrame();
        m_key = key;
        // Earlier registrations go first, so a changed hotkey leaves no old key active.
        FrameKeyUnregisterAll(self);
        // With the owner-key style, or an id of FRAME_KEY_IDS or more, the key is stored for the
        // tooltip but not registered.
        if (!FrameTestStyles(self, CTL_BTN_ICON_STYLE_OWNER_KEY) && key < FRAME_KEY_IDS)
            FrameKeyRegister(self, key, KEY_FLAGS);
        if (key != CTL_BTN_ICON_NO_KEY)
            RefreshTooltip();
    }

    // A state with its own icon jumps straight to its target, as the change of icon already shows
    // it; the others ease. The jump still counts as a change, and that is what gets the new icon
    // drawn. A settled button asks for no redraw.
    void Advance(float dt) {
        static constexpr float SMOOTH[STATES] = {HOVER_SMOOTH, PUSHED_SMOOTH, DISABLED_SMOOTH};
        bool changed = false;
        for (const EState state : {STATE_DISABLED, STATE_HOVER, STATE_PUSHED}) {
            CSpringDamper& spring = m_states[state];
            spring.m_smoothTime = SMOOTH[state];
            const float before = spring.m_value;
            if (HasIcon(state)) {
                spring.m_value = spring.m_target;
                // Clears leftover speed, which would otherwise carry on if later art has no icon
                // for this state.
                spring.m_velocity = 0.0f;
            } else {
                spring.Update(dt);
                if (std::fabs(spring.m_value - spring.m_target) < SNAP) {
                    spring.m_value = spring.m_target;
                    spring.m_velocity = 0.0f;
                }
            }
            changed = changed || spring.m_value != before;
        }
        if (changed)
            FrameInvalidateContent(ThisFrame());
    }

    // The tooltip text with the hotkey's key name when the key maps to one.
    const wchar* TooltipCoded() const {
        // osKey starts as the no-key value and is tested again after the call, so a hotkey without
        // a bound key falls through to the plain text.
        if (m_key != CTL_BTN_ICON_NO_KEY) {
            uint32_t index = 0, osKey = CTL_BTN_ICON_NO_KEY;
            if (FrameKeyGetOsKey(m_key, &index, &osKey) && osKey != CTL_BTN_ICON_NO_KEY)
                return TextEncodeIdArgs(CTL_BTN_ICON_TEXT_TOOLTIP_KEY, {TextParamString(PARAM_TOOLTIP, m_tooltip.c_str()),
                                                                        TextParamString(PARAM_KEY, ConstKeyGetText(osKey))});
        }
        return TextEncodeIdArgs(CTL_BTN_ICON_TEXT_TOOLTIP, {TextParamString(PARAM_TOOLTIP, m_tooltip.c_str())});
    }

    // Brings the tooltip child in line with m_tooltip while the mouse is over the button: closed
    // for an empty text, created if missing, else rewritten. Away from the button it does nothing,
    // and the stored text shows at the next mouse-over.
    void RefreshTooltip() {
        const FrameId self = ThisFrame();
        if (m_states[STATE_HOVER].m_target != 1.0f)
            return;
        const FrameId tip = FrameGetChild(self, CTL_BTN_ICON_CHILD_TOOLTIP);
        if (m_tooltip.empty()) {
            if (tip)
                FrameClose(tip);
            return;
        }
        const wchar* coded = TooltipCoded();
        if (!tip) {
            CtlDialogCreateDefault(self, CTL_BTN_ICON_CHILD_TOOLTIP, 0, CtlTextProc, coded);
            return;
        }
        // Writing into the existing page keeps the popup's frame, so a new text or key does not
        // make it close and open again.
        if (const FrameId text = CtlTooltipGetContent(tip); text && FrameHasClass(text, CtlTextProc)) {
            CtlTextSetText(text, coded);
            return;
        }
        // The child in the tooltip's place is no text tooltip: it is
        // replaced by the button's.
        LogPrintf(LOG_ERROR, "Ui: icon button %d's tooltip child is no text tooltip (ctlTextFrameId); replaced",
                  FrameGetChildCode(self));
        FrameClose(tip);
        CtlDialogCreateDefault(self, CTL_BTN_ICON_CHILD_TOOLTIP, 0, CtlTextProc, coded);
    }

    void BuildContent(const FrameBuildContentRec& rec) {
        bool stateIcon = false;
        const wchar* icon = ShownIcon(&stateIcon);
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        // An empty region draws nothing, although NativeSize accepts one.
        if (!icon || !cache || !(m_region.x0 < m_region.x1 && m_region.y0 < m_region.y1))
            return;
        // A state's own icon already carries its look and is drawn plainly; the normal icon gets
        // the shader fed with the three spring values.
        CIGrMaterial* material = cache->GetMaterial(icon, stateIcon ? UI_SHADER_TEXTURED : UI_SHADER_STATE);
        if (!material)
            return;
        float params[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (!stateIcon)
            cache->GetStateParams(params, m_states[STATE_HOVER].m_value, m_states[STATE_PUSHED].m_value,
                                  m_states[STATE_DISABLED].m_value, 1.0f);
        RectF model;
        MathRectMapExtent(&model, rec.content, m_art, m_region);
        FrameContentParams content;
        content.Init();
        content.SetLayer(0);
        content.SetMaterial(material, m_art);
        content.SetModelRect(model);
        content.SetParamVector(params);
        if (m_rotation != 0.0f)
            content.SetRotation(m_rotation);
        FrameAddContent(ThisFrame(), content);
        // Gives back the reference from GetMaterial once the content has been added; the returns
        // above happen before one is held.
        RefCountPtrRelease(material);
    }

    std::u16string m_tooltip;
    Vec2 m_art{};
    RectF m_region{0.0f, 0.0f, 0.0f, 0.0f};
    // Normal, hover, pushed, disabled.
    std::u16string m_icons[4];
    CSpringDamper m_states[STATES];
    uint32_t m_key = CTL_BTN_ICON_NO_KEY;
    // True from the hotkey's press to its release, or until the button is disabled.
    bool m_keyHeld = false;
    float m_rotation = 0.0f;
};

// The class check makes the cast valid, since the object of another class is no CIconButton. A
// zero id gives null.
CIconButton* Find(FrameId button) {
    return button && FrameHasClass(button, CtlBtnIconProc) ? static_cast<CIconButton*>(FrameGetObject(button))
                                                            : nullptr;
}

}  // namespace

int32_t CtlBtnIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            // The create parameter is the icon art, no label: the base
            // button gets none.
            if (FrameClassInfo* info = p1.As<FrameClassInfo>(); info && info->baseParam)
                *info->baseParam = FrameParam();
            return Ctl::AnswerBase(p1, CtlBtnProc);
        case FRAME_MSG_GET_OBJECT:
            if (void** out = p2.As<void*>())
                *out = hdr.param ? *hdr.param : nullptr;
            return 0;
        case FRAME_MSG_KEY_DOWN:
        case FRAME_MSG_KEY_UP:
            // The hotkey pushes on its press and clicks on its release (the
            // base button would click on the press).
            if (hdr.param && *hdr.param)
                static_cast<CIconButton*>(*hdr.param)->FrameMessage(hdr.msgId, p1, p2);
            return 1;
        default:
            return TCtlInstance<CIconButton>::Proc(hdr, p1, p2);
    }
}

void CtlBtnIconSetHotkey(FrameId button, uint32_t key) {
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_KEY, &key, nullptr);
}

void CtlBtnIconSetRotation(FrameId button, float radians) {
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_ROTATION, &radians, nullptr);
}

// The ids stand in the order normal, hover, pushed, disabled. An id of 0, or one that yields no
// path, leaves that icon null, and the state then tints the normal icon instead. An artSize of 64
// makes the region {0, 0, 64, 64}, so the native size is 64 x 64.
void CtlBtnIconSetFiles(FrameId button, const uint32_t files[4], float artSize) {
    wchar paths[4][FILE_ID_PATH_CHARS] = {};
    CtlBtnIconParams params = {artSize, artSize, {0.0f, 0.0f, artSize, artSize}, {}};
    for (uint32_t i = 0; i < 4; ++i)
        if (files[i] && FileMakeIdPath(files[i], paths[i]))
            params.icons[i] = paths[i];
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_ART, &params, nullptr);
}

// The pointer leads into the button's own strings; copy the text before changing the art or
// destroying the button.
const wchar* CtlBtnIconGetShownIcon(FrameId button) {
    const CIconButton* object = Find(button);
    return object ? object->ShownIcon() : nullptr;
}

uint32_t CtlBtnIconGetKey(FrameId button) {
    const CIconButton* object = Find(button);
    return object ? object->Key() : CTL_BTN_ICON_NO_KEY;
}

const wchar* CtlBtnIconGetTooltip(FrameId button) {
    const CIconButton* object = Find(button);
    return object ? object->Tooltip() : nullptr;
}

float CtlBtnIconGetRotation(FrameId button) {
    const CIconButton* object = Find(button);
    return object ? object->Rotation() : 0.0f;
}

// Zeroed first, so a frame that is no icon button reads as idle.
void CtlBtnIconGetTints(FrameId button, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    if (const CIconButton* object = Find(button))
        object->Tints(out);
}
