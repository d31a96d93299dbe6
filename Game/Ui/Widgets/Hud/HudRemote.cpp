/*
 * Hosts the quick-launch tray and an optional label, and fades both between dim and full opacity.
 * Dialog, hover and animation controller events all end in Recompute, which asks IsActive for the
 * present state and starts the matching fade. The label takes a separate path: UpdateLabel creates
 * or destroys it from the player's server flag and has the panel measured again. Create must build
 * the tray before either of these runs, because both work on the child frames.
 */
#include "Game/Ui/Widgets/Hud/HudRemote.h"

#include "Core/Basics/Ref.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace {

constexpr uint32_t FLAG_HOVER = 1;
constexpr uint32_t MOUSE_POINTER = 0x10;
constexpr uint32_t MSG_ANNOUNCEMENT_EMPTY = 0x10000048;
// Coming up is three times as fast as dimming.
constexpr float FADE_UP_SECONDS = 0.3f;
constexpr float FADE_DOWN_SECONDS = 0.9f;
constexpr uint32_t TEXT_LABEL = 48052;
constexpr uint32_t LABEL_FORMAT = 8;
constexpr uint32_t LABEL_COLOR = 0xFFE95050u;
constexpr uint32_t ART_BACKGROUND = 111229;
constexpr Vec2 ART_SIZE = {512.0f, 64.0f};
constexpr uint32_t PLACE_TOP_LEFT =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
constexpr uint32_t PLACE_TOP_CENTRE =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;

// Null when there is no context or no controlled player; callers have to check.
CharClient::CPlayer* ControlledPlayer() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledPlayer() : nullptr;
}

bool ControlledIsDowned() {
    CharClient::CContext* context = CharClientContext();
    const CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
    return character && character->IsDowned();
}

// The range check comes first because shifting a 32-bit value by 32 or more is undefined. Dialog
// 18 gives 0x00040000, which is in the mask; dialog 5 gives 0x20, which is not.
bool IsRemoteDialog(uint32_t dialog) {
    return dialog < 32 && (Ui::Hud::HUD_REMOTE_DIALOGS & (1u << dialog));
}

}  // namespace

int32_t UiHudRemoteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Hud::CHudRemote::Proc(hdr, p1, p2);
}

namespace Ui::Hud {

// The dialog manager and the animation controller are used unchecked, so both must outlive this
// panel. Only the player may be missing.
CHudRemote::CHudRemote() {
    UiGetDialogMgr()->AddNotify(this);
    UiGetAnimController()->AddNotify(this);
    m_player = ControlledPlayer();
    if (m_player)
        m_player->RegisterNotify(this);
}

CHudRemote::~CHudRemote() {
    UiGetDialogMgr()->RemoveNotify(this);
    UiGetAnimController()->RemoveNotify(this);
    if (m_player)
        m_player->UnregisterNotify(this);
}

void CHudRemote::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameCreate(self, 0x30, HUD_REMOTE_CHILD_TRAY, &Ui::QuickLaunch::CTrayFrame::Proc, nullptr);
    FrameMouseEnable(self, MOUSE_POINTER);
    FrameRegisterMsg(self, FRAME_MSG_HOVER_CHANGED);
    FrameRegisterMsg(self, MSG_ANNOUNCEMENT_EMPTY);
    // The first fade takes zero seconds, so the panel appears at its proper opacity. The label
    // comes afterwards because it copies the tray's opacity.
    Recompute(true);
    UpdateLabel();
}

// Any one of the five sources is enough to bring the tray up, but a downed character overrides
// them all. Everything except the hover bit is read afresh from its owner, so no event has to be
// counted or remembered here.
bool CHudRemote::IsActive() const {
    const Ui::CController* controller = UiGetAnimController();
    const bool called = UiGetDialogMgr()->IsAnyDialogOpen(HUD_REMOTE_DIALOGS) || (m_flags & FLAG_HOVER) ||
                        controller->IsAnnouncementShown() || controller->IsLaunchButtonActive() ||
                        controller->IsAlertShown();
    return called && !ControlledIsDowned();
}

// The start value is the opposite end of the fade, not the child's present opacity: active runs
// from 0.3 to 1 in 0.3 s, inactive from 1 to 0.3 in 0.9 s. A child that does not exist, such as
// the label while the flag is off, is skipped.
void CHudRemote::Recompute(bool instantly) {
    const FrameId self = ThisFrame();
    if (!self)
        return;
    const bool active = IsActive();
    const float from = active ? HUD_REMOTE_DIM : 1.0f;
    const float to = active ? 1.0f : HUD_REMOTE_DIM;
    const float seconds = instantly ? 0.0f : active ? FADE_UP_SECONDS : FADE_DOWN_SECONDS;
    for (int32_t code : {HUD_REMOTE_CHILD_TRAY, HUD_REMOTE_CHILD_LABEL})
        if (const FrameId child = FrameGetChild(self, code))
            FrameFadeOpacity(child, 0, from, to, seconds);
}

// Compares the flag with whether the label exists and acts only when they differ, so repeated
// calls neither add a second label nor destroy one twice. Without a player the label stays as it
// is.
void CHudRemote::UpdateLabel() {
    const FrameId self = ThisFrame();
    CharClient::CPlayer* player = ControlledPlayer();
    if (!self || !player)
        return;
    const FrameId label = FrameGetChild(self, HUD_REMOTE_CHILD_LABEL);
    if (player->IsServerFlag0Set() && !label) {
        const FrameId made = FrameCreate(self, 0x30, HUD_REMOTE_CHILD_LABEL, CtlTextProc, nullptr);
        CtlTextSetText(made, TextEncodeId(TEXT_LABEL));
        CtlSetMsg83(made, LABEL_FORMAT);
        FrameSendMsg(made, CTL_TEXT_MSG_SET_TEXT_COLOR, &LABEL_COLOR, nullptr);
        // A new label starts at the tray's opacity; otherwise it would stand out at full strength
        // beside a dimmed tray.
        FrameSetOpacity(made, FrameGetOpacity(FrameGetChild(self, HUD_REMOTE_CHILD_TRAY)));
        // NativeSize adds up the children, so creating or destroying the label changes the panel's
        // size.
        FrameInvalidateNativeSize(self);
    } else if (!player->IsServerFlag0Set() && label) {
        FrameDestroy(label);
        FrameInvalidateNativeSize(self);
    }
}

void CHudRemote::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT: {
            const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
            Ui::IMaterialCache* cache = UiGetMaterialCache();
            wchar path[FILE_ID_PATH_CHARS];
            if (!rec || !cache || !FileMakeIdPath(ART_BACKGROUND, path))
                break;
            if (CIGrMaterial* material = cache->GetMaterial(path, UI_SHADER_TEXTURED)) {
                FrameContentParams content;
                content.Init();
                content.SetLayer(0);
                content.SetMaterial(material, ART_SIZE);
                // The art keeps its 512 x 64 size and hangs from the top left: at a panel height
                // of 100 it covers y from 36 to 100.
                content.SetModelRect({0.0f, rec->height - ART_SIZE.y, ART_SIZE.x, rec->height});
                FrameAddContent(self, content);
                RefCountPtrRelease(material);
            }
            break;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // The order matters: placing the tray consumes its height from margins, and the
                // label then takes the top of what is left, which puts it under the tray.
                RectF margins = {0.0f, 0.0f, rec->width, rec->height};
                if (const FrameId tray = FrameGetChild(self, HUD_REMOTE_CHILD_TRAY))
                    FramePlaceInMargins(tray, PLACE_TOP_LEFT, &margins, nullptr);
                if (const FrameId label = FrameGetChild(self, HUD_REMOTE_CHILD_LABEL))
                    FramePlaceInMargins(label, PLACE_TOP_CENTRE, &margins, nullptr);
            }
            break;
        case FRAME_MSG_HOVER_CHANGED: {
            const FrameId* ids = p1.As<const FrameId>();
            // Hovering a child, such as the tray, counts as hovering the panel. The flag has to be
            // stored before Recompute, because IsActive reads it.
            const bool over = ids && ids[0] && (ids[0] == self || FrameIsAncestorOf(self, ids[0]));
            m_flags = over ? m_flags | FLAG_HOVER : m_flags & ~FLAG_HOVER;
            Recompute(false);
            break;
        }
        default:
            break;
    }
}

int32_t CHudRemote::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The children are stacked, so the widest one sets the width and the heights add up: a 400 x
    // 60 tray with a 120 x 20 label gives 400 x 80.
    Vec2 size{};
    for (int32_t code : {HUD_REMOTE_CHILD_TRAY, HUD_REMOTE_CHILD_LABEL})
        if (const FrameId child = FrameGetChild(ThisFrame(), code)) {
            const Vec2 native = FrameGetNativeSize(child);
            size = {std::max(size.x, native.x), size.y + native.y};
        }
    *query->nativeSize = size;
    return 0;
}

// Dialogs outside the mask cannot change IsActive, so they start no fade. For the others IsActive
// asks the dialog manager again, which therefore has to be up to date when it notifies.
void CHudRemote::DialogChanged(uint32_t dialog) {
    if (IsRemoteDialog(dialog))
        Recompute(false);
}

void CHudRemote::OnDialogOpened(uint32_t dialog) {
    DialogChanged(dialog);
}

void CHudRemote::OnDialogClosed(uint32_t dialog) {
    DialogChanged(dialog);
}

void CHudRemote::OnMiscFlagChanged(bool on) {
    (void)on;
    Recompute(false);
}

// This callback and the next two drop the value they are given, because IsActive reads the same
// state back from the controller.
void CHudRemote::OnAnnouncementChanged(bool on) {
    (void)on;
    Recompute(false);
}

void CHudRemote::OnLaunchButtonChanged(bool on) {
    (void)on;
    Recompute(false);
}

void CHudRemote::OnAlertChanged(bool on) {
    (void)on;
    Recompute(false);
}

void CHudRemote::OnServerFlag0Changed(CharClient::CPlayer* player, bool value) {
    (void)value;
    // Events for a player other than the controlled one are ignored. The value is not needed,
    // since UpdateLabel reads the flag from the player itself.
    if (player && player == ControlledPlayer())
        UpdateLabel();
}

void CHudRemote::OnPlayerDestroyed(CharClient::CPlayer* player) {
    if (player != m_player)
        return;
    // Unregistering and clearing here leaves the destructor nothing to do for a player that is
    // gone.
    m_player->UnregisterNotify(this);
    m_player = nullptr;
}

}  // namespace Ui::Hud
