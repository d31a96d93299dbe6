/*
 * Implements a two-state button and a small frame that uses it to switch dye preview on and off.
 * Mouse messages change bits in m_flags; GetState and ShownTexture derive the state and the
 * picture from these bits, and a content rebuild draws the result. A completed click reports
 * through IToggleBtnNotify, which the mode frame implements to start or stop the preview in the
 * dye manager. The free functions at the end reach a button by its frame id and fall back to
 * defaults when there is none.
 */
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <cstring>

namespace {

constexpr uint32_t FLAG_OVER = 0x1;
constexpr uint32_t FLAG_PRESSED = 0x2;
// Set means state 0, so zeroed flags start the button in state 1.
constexpr uint32_t FLAG_STATE_0 = 0x4;
constexpr uint32_t MOUSE_BUTTONS = 0x11;
constexpr int32_t CHILD_TOOLTIP = 0;
constexpr int32_t MODE_CHILD_BUTTON = 0;
// The notify interface comes as the create parameter, not as a frame notify.
constexpr uint32_t MODE_BUTTON_STYLES = 0x08;

constexpr DyeToggleAppearance MODE_APPEARANCE = {
    {111543, 111545, 111544, 111540, 111542, 111541}, 64.0f, 64.0f, 5.0f, 0.0f, 45.0f, 55.0f, 46232};

bool SameArea(const DyeToggleAppearance& a, const DyeToggleAppearance& b) {
    return a.textureWidth == b.textureWidth && a.textureHeight == b.textureHeight && a.x0 == b.x0 &&
           a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

}  // namespace

namespace Ui::DyeUi {

class CToggleBtn final : public TCtlInstance<CToggleBtn> {
public:
    void Create(const FrameParam* createParam) {
        // The button keeps a borrowed pointer, so the receiver has to outlive it. With null,
        // clicks still flip the state but nobody is told.
        m_notify = createParam ? createParam->As<IToggleBtnNotify>() : nullptr;
        FrameMouseEnable(ThisFrame(), MOUSE_BUTTONS);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_MOUSE_DOWN:
                m_flags |= FLAG_PRESSED;
                FrameInvalidateContent(ThisFrame());
                break;
            case FRAME_MSG_MOUSE_UP: {
                const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>();
                // Read before the bit is cleared: a release counts as a click only if the press
                // began on this button and the pointer is still inside.
                const bool wasPressed = (m_flags & FLAG_PRESSED) != 0;
                m_flags &= ~FLAG_PRESSED;
                if (wasPressed && msg && msg->inside) {
                    // The flip comes before the call, so the receiver sees the new state and may
                    // set it back from inside OnToggled, as CToggleModeFrame does. From flags 0x2
                    // a click leads to 0x0, then 0x4, and reports state 0.
                    m_flags ^= FLAG_STATE_0;
                    if (m_notify)
                        m_notify->OnToggled(GetState());
                }
                FrameInvalidateContent(ThisFrame());
                break;
            }
            case FRAME_MSG_MOUSE_OVER:
                m_flags = p1.U32() ? (m_flags | FLAG_OVER) : (m_flags & ~FLAG_OVER);
                FrameInvalidateContent(ThisFrame());
                // The old tooltip goes first, so a repeated enter message never puts two children
                // under the same code.
                if (const FrameId tip = FrameGetChild(ThisFrame(), CHILD_TOOLTIP))
                    FrameDestroy(tip);
                if (m_flags & FLAG_OVER)
                    CtlDialogCreateDefault(ThisFrame(), CHILD_TOOLTIP, 0, CtlTextProc,
                                           TextEncodeId(m_appearance.tooltipText));
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Draw(rec->content);
                break;
            default:
                break;
        }
    }

    int32_t NativeSize(FrameParam p1) {
        // The size is that of the visible rect, not of the texture: for MODE_APPEARANCE 45 - 5 by
        // 55 - 0, so 40 by 55.
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {m_appearance.x1 - m_appearance.x0, m_appearance.y1 - m_appearance.y0};
        return 0;
    }

    uint32_t GetState() const { return (m_flags & FLAG_STATE_0) ? 0 : 1; }
    void SetState(uint32_t state) {
        const uint32_t old = m_flags;
        // Any value other than 1 selects state 0.
        m_flags = state == 1 ? (m_flags & ~FLAG_STATE_0) : (m_flags | FLAG_STATE_0);
        if (old != m_flags)
            FrameInvalidateContent(ThisFrame());
    }
    void SetAppearance(const DyeToggleAppearance& appearance) {
        // Both comparisons need the old appearance, so the assignment comes last. A change of the
        // tooltip text alone invalidates nothing, because the text is read when the next tooltip
        // opens.
        if (std::memcmp(appearance.textures, m_appearance.textures, sizeof(appearance.textures)) != 0)
            FrameInvalidateContent(ThisFrame());
        if (!SameArea(appearance, m_appearance))
            FrameInvalidateNativeSize(ThisFrame());
        m_appearance = appearance;
    }
    // Yields an index into textures. Disabled gives 0 in either state, and pressed wins over
    // hover: state 1 while pressed is 3 + 2 = 5.
    uint32_t ShownTexture() const {
        if (!FrameIsEnabled(ThisFrame()))
            return 0;
        const uint32_t base = GetState() == 0 ? 0 : 3;
        if (m_flags & FLAG_PRESSED)
            return base + 2;
        return (m_flags & FLAG_OVER) ? base + 1 : base;
    }
    uint32_t Builds() const { return m_builds; }

private:
    void Draw(const RectF& rect) {
        // Counted before the early return, so a build that draws nothing counts too.
        ++m_builds;
        const uint32_t file = m_appearance.textures[ShownTexture()];
        if (!file || !(m_appearance.textureWidth > 0.0f))
            return;
        // The visible part of the texture covers the frame.
        WidgetDrawFileArt(ThisFrame(), file, m_appearance.textureWidth,
                          {m_appearance.x0, m_appearance.y0, m_appearance.x1, m_appearance.y1}, rect, 0);
    }

    IToggleBtnNotify* m_notify = nullptr;
    DyeToggleAppearance m_appearance = {};
    uint32_t m_flags = 0;
    uint32_t m_builds = 0;
};

// Owns one toggle button and turns its reports into dye manager calls: state 0 means dye mode is
// on, state 1 means it is off.
class CToggleModeFrame final : public TCtlInstance<CToggleModeFrame>, public IToggleBtnNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The button reads its parameter back as IToggleBtnNotify, which is the second base here,
        // so the cast must pick that base before the pointer loses its type.
        const FrameId button = FrameCreate(ThisFrame(), MODE_BUTTON_STYLES, MODE_CHILD_BUTTON, ToggleBtnProc,
                                           static_cast<IToggleBtnNotify*>(this));
        ToggleBtnSetAppearance(button, MODE_APPEARANCE);
    }

    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {40.0f, 55.0f};
        return 0;
    }

    void OnToggled(uint32_t state) override {
        CManager* dyes = UiGetDyeManager();
        if (!dyes)
            return;
        if (state == 1) {
            dyes->StopPreview();
            return;
        }
        // Stays null when no listener answers the broadcast, which the check below relies on.
        Composite::IComposite* composite = nullptr;
        FrameBroadcastMsg(DYE_MSG_GET_DOLL_COMPOSITE, &composite, nullptr);
        const CharClient::CContext* chars = CharClientContext();
        CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
        // Without the doll's composite there is nothing to dye: the switch goes back.
        if (!composite || !character) {
            LogPrintf(LOG_ERROR, "Ui: dye mode needs the paper doll's composite and a controlled character");
            // ToggleBtnSetState does not notify, so going back to 1 does not re-enter OnToggled
            // and does not stop a preview.
            ToggleBtnSetState(FrameGetChild(ThisFrame(), MODE_CHILD_BUTTON), 1);
            return;
        }
        dyes->StartPreview(character, composite);
    }
};

namespace {

// Maps a frame id to its button, or null for 0 and for frames that no longer exist. The cast is
// unchecked, so the id must belong to a frame made with ToggleBtnProc.
CToggleBtn* ButtonOf(FrameId button) {
    void* object = button && FrameIsValid(button) ? FrameGetObject(button) : nullptr;
    return static_cast<CToggleBtn*>(object);
}

}  // namespace

int32_t ToggleBtnProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CToggleBtn>(hdr, p1, p2);
}

int32_t ToggleModeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CToggleModeFrame>(hdr, p1, p2);
}

uint32_t ToggleBtnGetState(FrameId button) {
    const CToggleBtn* object = ButtonOf(button);
    // Without a button the answer is 1, the same as for a button nobody has clicked.
    return object ? object->GetState() : 1;
}

void ToggleBtnSetState(FrameId button, uint32_t state) {
    if (CToggleBtn* object = ButtonOf(button))
        object->SetState(state);
}

void ToggleBtnSetAppearance(FrameId button, const DyeToggleAppearance& appearance) {
    if (CToggleBtn* object = ButtonOf(button))
        object->SetAppearance(appearance);
}

uint32_t ToggleBtnGetShownTexture(FrameId button) {
    const CToggleBtn* object = ButtonOf(button);
    return object ? object->ShownTexture() : 0;
}

uint32_t ToggleBtnGetBuilds(FrameId button) {
    const CToggleBtn* object = ButtonOf(button);
    return object ? object->Builds() : 0;
}

}  // namespace Ui::DyeUi
