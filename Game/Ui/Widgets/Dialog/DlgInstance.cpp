/*
 * Builds four dialog pages around an instance: two notices, the kick dialog and the leave button.
 * The notices take their wording once, on creation, from the mission and content contexts. The
 * kick dialog observes the instance, the controlled character and the dialog manager; it rebuilds
 * its children from two instance flags when those change or the character revives, and closes once
 * neither is set. Clicks arrive as child notifications and become requests to the instance context
 * or a broadcast for the world map.
 */
#include "Game/Ui/Widgets/Dialog/DlgInstance.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentValue.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharNotify.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/Hint/HintContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Poi/PoiCliContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace {

constexpr uint32_t NOTICE_STYLES = uint32_t{FRAME_STYLE_PARENT_LAYOUT} | CTL_TEXT_STYLE_CENTER;
constexpr uint32_t MAP_TYPE_OUTPOST = 5;
constexpr uint32_t MAP_TYPE_LOBBY = 7;
constexpr uint32_t TEXT_BOUNDARY_INSTANCE = 48375;
constexpr uint32_t TEXT_BOUNDARY_OUTPOST = 49657;
constexpr uint32_t TEXT_BOUNDARY_LOBBY = 46691;
constexpr uint32_t TEXT_CLOSING = 49616;

// The boundary text of a map type. The notice opens on the server's word:
// another type is logged and worded as an instance's.
uint32_t BoundaryText(uint32_t mapType) {
    switch (mapType) {
        case MISSION_MAP_TYPE_INSTANCE:
            return TEXT_BOUNDARY_INSTANCE;
        case MAP_TYPE_OUTPOST:
            return TEXT_BOUNDARY_OUTPOST;
        case MAP_TYPE_LOBBY:
            return TEXT_BOUNDARY_LOBBY;
        default:
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'mapDef->GetMapType()' (%u)", mapType);
            return TEXT_BOUNDARY_INSTANCE;
    }
}

void CreateNotice(FrameId self, const wchar* text) {
    const FrameId notice = FrameCreate(self, NOTICE_STYLES, INSTANCE_NOTICE_CHILD_TEXT, CtlTextProc, text);
    FrameMouseEnable(notice, 0);
}

// One template serves both notices: the dialog number picks the text in Create, and layout and
// measuring are shared. The text is not built again later, so a map change while the notice is
// open does not reword it.
template <uint32_t DIALOG>
class TNotice : public TCtlInstance<TNotice<DIALOG>> {
public:
    TNotice() : m_dialog(DIALOG) {}

    void Create(const FrameParam* createParam) {
        (void)createParam;
        CreateNotice(this->ThisFrame(), DIALOG == DIALOG_INSTANCE_BOUNDARY ? BoundaryNotice() : ClosingNotice());
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // What p1 points at depends on the message, so the cast to a layout record has to stay
        // behind this test.
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(this->ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            WidgetMeasureFirstChildAt0(this->ThisFrame(), query);
        return 0;
    }

private:
    static const wchar* BoundaryNotice() {
        // A missing map is only logged: the type is asked for separately, and BoundaryText has a
        // fallback for one it does not know.
        if (!MissionGetMapDef())
            LogPrintf(LOG_ERROR, "Ui: the boundary notice has no current map (mapDef)");
        return TextEncodeId(BoundaryText(MissionGetCurrentMapType()));
    }
    static const wchar* ClosingNotice() {
        uint32_t mapId = MissionGetLastMap();
        if (!mapId)
            mapId = INSTANCE_DEFAULT_PUBLIC_MAP;
        const auto* map = Content::ContentDefCast<Content::CMapDef>(ContentContext()->GetMapDef(mapId));
        if (!map)
            LogPrintf(LOG_ERROR, "Ui: the closing notice's map %u has no definition (mapDef)", mapId);
        // The name is a parameter of the sentence, so a map without a definition still yields the
        // closing text, with an empty name in it.
        return TextEncodeIdArgs(TEXT_CLOSING, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                               map ? ContentTextToString(map->m_TextName) : u"")});
    }

    Ui::CDialogBase m_dialog;
};

}  // namespace

int32_t DlgInstanceBoundaryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TNotice<DIALOG_INSTANCE_BOUNDARY>::Proc(hdr, p1, p2);
}

int32_t DlgInstanceClosingProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TNotice<DIALOG_INSTANCE_CLOSING>::Proc(hdr, p1, p2);
}

//============================================================================
// Kick dialog
//============================================================================

namespace {

constexpr uint32_t BUTTON_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t BUTTON_MOUSE = 23;
constexpr uint32_t TEXT_KICK_RETURN = 48829;
constexpr uint32_t TEXT_KICK_LEAVE_TO = 47788;
constexpr uint32_t TEXT_KICK = 48819;
constexpr uint32_t TEXT_OFFER_LEAVE = 47921;
constexpr uint32_t TEXT_OFFER = 18132;
constexpr uint32_t TEXT_OFFER_STAY = 47251;
constexpr uint32_t MAP_FLAG_RETURN_BY_MAP = 1;
constexpr uint32_t OPEN_WORLD_MAP = 1;
constexpr float GAP = 5.0f;
constexpr float FADE_SECONDS = 0.5f;

// The name of the last map outside instances (map 15 when none is kept).
// A map without a definition is logged and left unnamed.
const wchar* LastPublicMapName() {
    uint32_t mapId = MissionGetLastMap();
    if (!mapId)
        mapId = INSTANCE_DEFAULT_PUBLIC_MAP;
    const auto* map = Content::ContentDefCast<Content::CMapDef>(ContentContext()->GetMapDef(mapId));
    if (!map)
        LogPrintf(LOG_ERROR, "Ui: the last public map %u has no definition (lastPublicMapDef)", mapId);
    return map ? ContentTextToString(map->m_TextName) : u"";
}

// Puts the last public map's name into the text's first segment parameter. A kick uses it on the
// Leave button, an offer in the body text.
const wchar* WithMapName(uint32_t textId) {
    return TextEncodeIdArgs(textId, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, LastPublicMapName())});
}

// Has two faces. Flag bit 2 gives the kick, with Return and Leave; bit 1 alone gives the offer,
// with Leave and a button to stay. The page registers with the instance in its constructor and
// with the character and the dialog manager in Create, and the destructor undoes whichever of
// these took place.
class CInstanceKick final : public TCtlInstance<CInstanceKick>,
                            public InstanceClient::IContextNotify,
                            public CharClient::ICharacterNotify,
                            public Ui::IDialogMgrNotify {
public:
    CInstanceKick() : m_dialog(DIALOG_INSTANCE_KICK) {
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->AddNotify(this);
    }
    // The instance context is asked for again instead of being remembered, so one that is gone by
    // now is skipped. The two pointers are null when Create closed early, and the character's also
    // after OnDestroy, so nothing is unregistered that was not registered.
    ~CInstanceKick() {
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->RemoveNotify(this);
        if (m_character)
            m_character->RemoveNotify(this);
        if (m_dialogMgr)
            m_dialogMgr->RemoveNotify(this);
    }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The server may ask before there is a character to ask for.
        const CharClient::CContext* chars = CharClientContext();
        m_character = chars ? chars->GetControlledCharacter() : nullptr;
        if (!m_character) {
            LogPrintf(LOG_ERROR, "Ui: the kick dialog has no controlled character (m_character)");
            FrameClose(ThisFrame());
            return;
        }
        m_character->AddNotify(this);
        m_dialogMgr = UiGetDialogMgr();
        ASSERTMSG(m_dialogMgr, "m_dialogMgr");
        if (m_dialogMgr)
            m_dialogMgr->AddNotify(this);
        // Builds the first set of buttons, or closes the dialog at once if neither flag is set by
        // now.
        Refresh();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    // The width is the wider of the text and the button row, the height is the text, a gap and the
    // tallest button. A text of 150 by 40 with buttons of 80 by 24 and 100 by 24 makes a row of 80
    // + 100 + 5 = 185, so the answer is 185 by 69. Keep it in step with Layout, which uses the
    // same gaps.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 text = FrameGetNativeSize(Child(INSTANCE_KICK_CHILD_TEXT));
        float width = 0.0f, height = 0.0f;
        uint32_t buttons = 0;
        for (int32_t code : {INSTANCE_KICK_CHILD_CLOSE, INSTANCE_KICK_CHILD_LEAVE, INSTANCE_KICK_CHILD_RETURN}) {
            // Refresh creates two of the three buttons at a time, so the missing one is skipped
            // here and in Layout.
            if (const FrameId button = Child(code)) {
                const Vec2 size = FrameGetNativeSize(button);
                width += size.x;
                height = std::max(height, size.y);
                ++buttons;
            }
        }
        // The count is unsigned, and buttons - 1 would wrap round if there were none.
        if (buttons > 1)
            width += GAP * static_cast<float>(buttons - 1);
        *query->nativeSize = {std::max(text.x, width), text.y + GAP + height};
        return 0;
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        // The id is copied to a local so that it can still be tested after a request, should the
        // request take the page down with it.
        const FrameId self = ThisFrame();
        switch (rec.childCode) {
            case INSTANCE_KICK_CHILD_CLOSE:
                FrameClose(self);
                break;
            case INSTANCE_KICK_CHILD_LEAVE:
                if (InstanceClient::IContext* instance = InstanceClientContext())
                    instance->RequestLeave();
                if (FrameIsValid(self))
                    FrameClose(self);
                break;
            case INSTANCE_KICK_CHILD_RETURN:
                // The world map is used only if the team also has a usable shrine, and the dialog
                // is not closed on that path. In the other cases the instance is asked for the
                // return and the dialog closes.
                if (ReturnsThroughTheMap() && PointOfInterestClientContext() &&
                    PointOfInterestClientContext()->HasTeamUsableShrine()) {
                    const uint32_t open = OPEN_WORLD_MAP;
                    FrameBroadcastMsg(UI_MSG_WORLD_MAP, &open, nullptr);
                    break;
                }
                if (InstanceClient::IContext* instance = InstanceClientContext())
                    instance->RequestReturn();
                if (FrameIsValid(self))
                    FrameClose(self);
                break;
            default:
                break;
        }
    }

    // The text takes the top, then the buttons go from right to left in the order of the list. A
    // kick has Leave at the right edge and Return beside it; an offer has the stay button at the
    // edge and Leave beside it. Each step shrinks m, so the order of the calls decides the
    // positions.
    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        FramePlaceInMargins(Child(INSTANCE_KICK_CHILD_TEXT),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m,
                            nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, GAP);
        for (int32_t code : {INSTANCE_KICK_CHILD_CLOSE, INSTANCE_KICK_CHILD_LEAVE, INSTANCE_KICK_CHILD_RETURN}) {
            const FrameId button = Child(code);
            if (!button)
                continue;
            FramePlaceInMargins(button, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                                &m, nullptr);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, GAP);
        }
    }

    // Instance notifications 2, 3 and 13: the kick state changed.
    void OnFlag2Cleared() override { Refresh(); }
    void OnFlag2Set() override { Refresh(); }
    void OnFlag1Set() override { Refresh(); }

    // Goes through the same Refresh, so a revive also closes the dialog if neither flag is left.
    void OnRevive(CharClient::ICharacter* character, uint32_t, uint32_t) override {
        ASSERTMSG(m_character == character, "m_character == character");
        Refresh();
    }
    // Forgets the character so that the destructor does not unregister from it again. The dialog
    // stays open, since Refresh works from the instance flags and needs no character.
    void OnDestroy(CharClient::ICharacter* character) override {
        ASSERTMSG(m_character == character, "m_character == character");
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = nullptr;
    }

    // The world map hides the dialog while it is open.
    void OnDialogOpened(uint32_t dialog) override {
        // The fade is set on the page's parent, so the frame around the page goes with it. Opacity
        // runs from 1 to 0 in half a second here and back again in OnDialogClosed; the page itself
        // lives on and keeps its registrations.
        if (dialog == DIALOG_WORLD_MAP)
            FrameFadeOpacity(FrameGetParent(ThisFrame()), FRAME_FADE_FROM_SOURCE, 1.0f, 0.0f, FADE_SECONDS);
    }
    void OnDialogClosed(uint32_t dialog) override {
        if (dialog == DIALOG_WORLD_MAP)
            FrameFadeOpacity(FrameGetParent(ThisFrame()), FRAME_FADE_FROM_SOURCE, 0.0f, 1.0f, FADE_SECONDS);
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // Outside an instance map, or on one whose flags send the player back
    // through the map, the return goes through the world map's travel.
    static bool ReturnsThroughTheMap() {
        // The map's flags count only on an instance map. There a missing definition means no, and
        // the return is requested from the instance.
        if (MissionGetCurrentMapType() != MISSION_MAP_TYPE_INSTANCE)
            return true;
        const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
        return map && (map->GetFlags() & MAP_FLAG_RETURN_BY_MAP);
    }

    void Button(int32_t code, const wchar* text) {
        const FrameId button = FrameCreate(ThisFrame(), BUTTON_STYLES, code, CtlBtnStandardProc, text);
        FrameMouseEnable(button, BUTTON_MOUSE);
    }

    // Replaces all the children instead of updating them, because the two states differ in their
    // buttons and in the text on Leave. The kick wins when both flags are set.
    void Refresh() {
        const FrameId self = ThisFrame();
        InstanceClient::IContext* instance = InstanceClientContext();
        const bool kick = instance && instance->IsFlagBit2Set();
        const bool offer = instance && instance->IsFlagBit1Set();
        // Without an instance context both values are false, so that case closes the dialog too.
        if (!kick && !offer) {
            FrameClose(self);
            return;
        }
        // The old children have to go first, since both states create Leave and the text under the
        // same child codes.
        FrameDestroyChildren(self);
        if (kick) {
            Button(INSTANCE_KICK_CHILD_RETURN, TextEncodeId(TEXT_KICK_RETURN));
            Button(INSTANCE_KICK_CHILD_LEAVE, WithMapName(TEXT_KICK_LEAVE_TO));
            FrameCreate(self, BUTTON_STYLES, INSTANCE_KICK_CHILD_TEXT, CtlTextProc, TextEncodeId(TEXT_KICK));
        } else {
            Button(INSTANCE_KICK_CHILD_LEAVE, TextEncodeId(TEXT_OFFER_LEAVE));
            FrameCreate(self, BUTTON_STYLES, INSTANCE_KICK_CHILD_TEXT, CtlTextProc, WithMapName(TEXT_OFFER));
            FrameCreate(self, BUTTON_STYLES, INSTANCE_KICK_CHILD_CLOSE, CtlBtnStandardProc,
                        TextEncodeId(TEXT_OFFER_STAY));
        }
    }

    Ui::CDialogBase m_dialog;
    // Not null exactly while this page is registered with the character: from Create until
    // OnDestroy or the destructor.
    CharClient::ICharacter* m_character = nullptr;
    Ui::CDialogMgr* m_dialogMgr = nullptr;
};

}  // namespace

int32_t DlgInstanceKickProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CInstanceKick::Proc(hdr, p1, p2);
}

//============================================================================
// Leave button
//============================================================================

namespace {

constexpr uint32_t TEXT_LEAVE_TOOLTIP = 46795;
constexpr uint32_t LEAVE_ATTENTION_STYLES =
    Ui::AttentionAnimation::STYLE_FLAG_SIZE_128 | Ui::AttentionAnimation::STYLE_FLAG_DURATION_60;
constexpr int32_t LEAVE_ATTENTION_ORDER = 1;

// A single button with an attention animation over it. The size is the button's alone, so the
// animation does not affect how much room the widget asks for.
class CInstanceLeaveButton final : public TCtlInstance<CInstanceLeaveButton> {
public:
    CInstanceLeaveButton() : m_dialog(DIALOG_INSTANCE_LEAVE_BUTTON) {}

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId button =
            FrameCreate(ThisFrame(), BUTTON_STYLES, INSTANCE_LEAVE_CHILD_BUTTON, CtlBtnStandardProc, nullptr);
        FrameMouseEnable(button, BUTTON_MOUSE);
        // The button is created without a text, so its wording is carried by the tooltip.
        FrameSendMsg(button, CTL_BTN_STANDARD_MSG_SET_TOOLTIP, TextEncodeId(TEXT_LEAVE_TOOLTIP), nullptr);
        AttentionAnimationCreate(ThisFrame(), INSTANCE_LEAVE_CHILD_ATTENTION, LEAVE_ATTENTION_STYLES,
                                 LEAVE_ATTENTION_ORDER);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = FrameGetNativeSize(FrameGetChild(ThisFrame(), INSTANCE_LEAVE_CHILD_BUTTON));
        return 0;
    }

    // Shows the hint unless it is already complete, removes the widget, then asks to leave. A
    // missing hint definition or hint context does not hold up the leaving.
    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode != INSTANCE_LEAVE_CHILD_BUTTON || rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        const Content::NameKey key = {INSTANCE_LEAVE_HINT, ContentHashName(INSTANCE_LEAVE_HINT)};
        const Content::IContentDef* hint = ContentContext()->FindByName(INSTANCE_LEAVE_HINT_TYPE, key);
        if (!hint)
            LogPrintf(LOG_ERROR, "Ui: the content has no hint %S (hint)", INSTANCE_LEAVE_HINT);
        else if (const auto* def = Content::ContentDefCast<Content::CHintDef>(hint))
            if (HintClient::IContext* hints = HintClientContext(); hints && !hints->IsHintComplete(def->GetDataId()))
                hints->ShowHint(def->GetDataId());
        // The widget goes first; the leave needs nothing of it.
        FrameDestroy(ThisFrame());
        // The page has just been destroyed, so no member may be used from here on; the context
        // comes from a free function.
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->RequestLeave();
    }

    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        FramePlaceInMargins(FrameGetChild(ThisFrame(), INSTANCE_LEAVE_CHILD_BUTTON), FRAME_MARGINS_PLACE_CENTER, &m,
                            nullptr);
        // The centre is worked out from rec.content and not from m, which was handed to the
        // placement call to change. Edges at 0 and 64 give 32.
        AttentionAnimationSetCenter(ThisFrame(), INSTANCE_LEAVE_CHILD_ATTENTION,
                                    {(rec.content.x0 + rec.content.x1) / 2.0f, (rec.content.y0 + rec.content.y1) / 2.0f});
    }

private:
    Ui::CDialogBase m_dialog;
};

}  // namespace

int32_t DlgInstanceLeaveButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CInstanceLeaveButton::Proc(hdr, p1, p2);
}
