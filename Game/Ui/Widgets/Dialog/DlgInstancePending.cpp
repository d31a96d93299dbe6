/*
 * Shows the pending invitation to an instance as dialog 25: title with level requirement,
 * countdown, owner, one line per invited player and the answer buttons. Create reads the
 * invitation from the instance context and builds the children once; after that the advance
 * message polls the time left, and clicks go back to the context as cancel, accept or decline. The
 * dialog and its member lines each listen to the instance context and to their own player. A
 * member line therefore refreshes or removes itself, while the dialog reacts to the owner. Both
 * must drop those registrations before they are gone.
 */
#include "Game/Ui/Widgets/Dialog/DlgInstancePending.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Dialog/DlgLayout.h"

#include <algorithm>
#include <string>

namespace {

using CharClient::CPlayer;

constexpr uint32_t DIALOG_INSTANCE_PENDING = 25;
constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t BACKGROUND_BASE = 1;
constexpr uint32_t TEXT_REQUIREMENT = 47773;
constexpr uint32_t TEXT_TITLE_OWNER = 49630;
constexpr uint32_t TEXT_TITLE_MEMBER = 49618;
constexpr uint32_t TEXT_OWNER = 49623;
constexpr uint32_t TEXT_CANCEL = 49022;
constexpr uint32_t TEXT_ACCEPT = 47921;
constexpr uint32_t TEXT_DECLINE = 49370;
constexpr int32_t TITLE_STYLE = 11;
constexpr int32_t BODY_STYLE = 4;
constexpr int32_t NAME_STYLE = 3;
constexpr Vec2 SMALL_PICTURE = {64.0f, 64.0f};
constexpr Vec2 LARGE_PICTURE = {128.0f, 128.0f};
constexpr Vec2 ICON_ANSWERED = {32.0f, 32.0f};
constexpr Vec2 ICON_WAITING = {16.0f, 16.0f};
constexpr float WIDTH = 500.0f;
// The text that shows a literal string.
constexpr uint32_t TEXT_LITERAL = 49787;

// Null without a character context, so callers have to check the result.
CharClient::CCharacter* ControlledCharacter() {
    const CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

// Whole seconds, rounded down: 1999 ms shows 1 and the last 999 ms show 0. The static buffer is
// overwritten by the next call; 16 characters are ample, since a uint32_t of milliseconds gives at
// most seven digits of seconds.
const wchar* Seconds(uint32_t remainingMs) {
    static wchar text[16];
    StrPrintf(text, 16, u"%u", remainingMs / 1000);
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

FrameId Picture(FrameId parent, int32_t code, Vec2 size) {
    const FrameId picture = FrameCreate(parent, CHILD_STYLES, code, Ui::SimpleImage::CSimpleImageFrame::Proc, nullptr);
    if (auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(picture))
        image->SetArtworkDims(size);
    return picture;
}

}  // namespace

// Gives #ebebeb when the requirement is met and #e94040 when it is not. The buffer holds exactly
// the hash sign, six digits and the terminator, and the next call overwrites it.
const wchar* DlgInstancePendingRequirementColor(bool met) {
    static wchar text[8];
    const uint32_t rgb[3] = {met ? 235u : 233u, met ? 235u : 64u, met ? 235u : 64u};
    StrPrintf(text, 8, u"#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

namespace Ui::DlgInstancePending {

// Lets a line be handed its player after the frame has been created. The protected destructor
// keeps anyone from deleting a line through this interface, as the frame owns its lifetime.
class IInstancePlayerFrame {
public:
    virtual void SetPlayer(CPlayer* player) = 0;

protected:
    ~IInstancePlayerFrame() = default;
};

// One member's line: the answer icon and the name.
class CInstancePlayerFrame final : public TFrame<CInstancePlayerFrame, IInstancePlayerFrame>,
                                   public CharClient::IPlayerNotify,
                                   public InstanceClient::IContextNotify {
public:
    // Registration comes before SetPlayer, so a notification can arrive while the line has no
    // player; the handlers check m_player for that reason.
    CInstancePlayerFrame() {
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->AddNotify(this);
    }
    // The context is looked up again because it may no longer exist. A registration left behind
    // would point at a destroyed line.
    ~CInstancePlayerFrame() {
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->RemoveNotify(this);
        if (m_player)
            m_player->UnregisterNotify(this);
    }
    CInstancePlayerFrame(const CInstancePlayerFrame&) = delete;
    CInstancePlayerFrame& operator=(const CInstancePlayerFrame&) = delete;

    void SetPlayer(CPlayer* player) override {
        ASSERTMSG(player, "player");
        // Setting the same player again must do nothing, or the line would register twice and
        // create a second name child.
        if (!player || player == m_player)
            return;
        if (m_player)
            m_player->UnregisterNotify(this);
        m_player = player;
        m_player->RegisterNotify(this);
        // The name is quoted so that markup characters in it are displayed and not interpreted.
        const FrameId name = FrameCreate(ThisFrame(), CHILD_STYLES, PENDING_MEMBER_CHILD_NAME, CtlTextProc,
                                         MarkupQuoteCoded(TEXT_LITERAL, player->GetName(), MARKUP_QUOTE_ONE_LINE));
        CtlTextSetStyle(name, NAME_STYLE);
        RefreshIcon();
    }

    // Reads the answer from the instance context and not from the notification, so the context
    // must already hold the new answer when it notifies. The first call creates the icon and later
    // calls resize that same child.
    void RefreshIcon() {
        if (!m_player)
            return;
        InstanceClient::IContext* instance = InstanceClientContext();
        if (!instance)
            return;
        const uint32_t playerId = m_player->GetPlayerId();
        const bool accepted = instance->HasPlayerAccepted(playerId);
        const bool declined = instance->HasPlayerDeclined(playerId);
        const bool answered = accepted || declined;
        FrameId icon = FrameGetChild(ThisFrame(), PENDING_MEMBER_CHILD_ICON);
        if (!icon)
            icon = Picture(ThisFrame(), PENDING_MEMBER_CHILD_ICON, ICON_WAITING);
        // The artwork size and the content rectangle change together: 16 by 16 while waiting, 32
        // by 32 once answered.
        if (auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(icon)) {
            const Vec2 size = answered ? ICON_ANSWERED : ICON_WAITING;
            image->SetArtworkDims(size);
            image->SetContentRect({0.0f, 0.0f, size.x, size.y});
        }
        // Accepted wins should the context report both answers.
        m_answer = accepted ? 1 : declined ? 2 : 0;
    }
    // 0 no answer yet, 1 accepted, 2 declined.
    uint32_t Answer() const { return m_answer; }
    CPlayer* Player() const { return m_player; }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF m = rec->content;
        constexpr uint32_t PLACE = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
        // The icon is placed first and uses up its width in m, so the name gets what remains.
        // Swapping the two calls would put the name on the left.
        FramePlaceInMargins(FrameGetChild(ThisFrame(), PENDING_MEMBER_CHILD_ICON), PLACE, &m, nullptr);
        FramePlaceInMargins(FrameGetChild(ThisFrame(), PENDING_MEMBER_CHILD_NAME), PLACE, &m, nullptr);
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // Widths add up and the taller child sets the height: a 32 by 32 icon beside a 100 by 18
        // name asks for 132 by 32.
        const Vec2 icon = FrameGetNativeSize(FrameGetChild(ThisFrame(), PENDING_MEMBER_CHILD_ICON));
        const Vec2 name = FrameGetNativeSize(FrameGetChild(ThisFrame(), PENDING_MEMBER_CHILD_NAME));
        *query->nativeSize = {icon.x + name.x, std::max(icon.y, name.y)};
        return 0;
    }

    // Every line hears every player's answer, so each one filters by its own player id.
    void OnPlayerAccepted(uint32_t inviteId, uint32_t playerId) override {
        (void)inviteId;
        if (m_player && m_player->GetPlayerId() == playerId)
            RefreshIcon();
    }
    void OnPlayerDeclined(uint32_t inviteId, uint32_t playerId) override {
        (void)inviteId;
        if (m_player && m_player->GetPlayerId() == playerId)
            RefreshIcon();
    }
    void OnInvitePlayerLeft(uint32_t inviteId, uint32_t playerId) override {
        (void)inviteId;
        // Destroying the frame can end this object, so nothing may follow that touches a member.
        if (m_player && m_player->GetPlayerId() == playerId)
            FrameDestroy(ThisFrame());
    }
    void OnPlayerDestroyed(CPlayer* player) override {
        ASSERTMSG(m_player == player, "m_player == player");
        if (m_player)
            m_player->UnregisterNotify(this);
        // Cleared before the frame is destroyed, so that the destructor does not unregister from a
        // player that is going away.
        m_player = nullptr;
        FrameDestroy(ThisFrame());
    }

private:
    CPlayer* m_player = nullptr;
    uint32_t m_answer = 0;
};

// Once Create has succeeded, a non-null m_ownerPlayer means this frame is registered with that
// player. The destructor and the owner handlers depend on that.
class CInstancePendingFrame final : public TCtlInstance<CInstancePendingFrame>,
                                    public CharClient::IPlayerNotify,
                                    public InstanceClient::IContextNotify {
public:
    CInstancePendingFrame() : m_dialog(DIALOG_INSTANCE_PENDING) {
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->AddNotify(this);
    }
    ~CInstancePendingFrame() {
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->RemoveNotify(this);
        if (m_ownerPlayer)
            m_ownerPlayer->UnregisterNotify(this);
    }
    CInstancePendingFrame(const CInstancePendingFrame&) = delete;
    CInstancePendingFrame& operator=(const CInstancePendingFrame&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        InstanceClient::IContext* instance = InstanceClientContext();
        m_instanceMapDef =
            instance ? Content::ContentDefCast<Content::CMapDef>(instance->GetInviteMapDef()) : nullptr;
        m_ownerPlayer = instance ? instance->GetInvitePlayer() : nullptr;
        // The request comes from the server: without its map or its owner the
        // dialog is logged and left out.
        if (!m_instanceMapDef || !m_ownerPlayer) {
            // Names one missing part only: if both are absent, the map is reported.
            LogPrintf(LOG_ERROR, "Ui: the pending instance has no %s", m_instanceMapDef ? "owner (m_ownerPlayer)"
                                                                                        : "map (m_instanceMapDef)");
            // The owner may have been found while the map was not. No registration has been made
            // yet, so the pointer is cleared to keep the destructor from undoing one.
            m_ownerPlayer = nullptr;
            FrameClose(self);
            return;
        }
        CtlDialogSetBackgroundBase(FrameGetParent(self), BACKGROUND_BASE);
        const CharClient::CContext* chars = CharClientContext();
        // Decides both the title and the set of buttons. Without a character context the viewer
        // counts as a member.
        const bool owner = chars && chars->GetControlledPlayer() == m_ownerPlayer;
        m_ownerPlayer->RegisterNotify(this);

        // A negative level in the content counts as 0, which keeps the cast to unsigned from
        // turning it into a huge number. Without a controlled character the requirement is shown
        // as unmet.
        const uint32_t required = static_cast<uint32_t>(std::max(m_instanceMapDef->m_LevelRange[1], 0));
        const CharClient::CCharacter* character = ControlledCharacter();
        const bool met = character && character->GetLevel() >= required;
        wchar level[12];
        StrPrintf(level, 12, u"%u", required);
        // The colour is the first argument and the level the second. The result is encoded text
        // itself, so the titles below take it as a segment, while the quoted owner name goes in as
        // a literal.
        const wchar* requirement = TextEncodeIdArgs(
            TEXT_REQUIREMENT, {TextParamString(TEXT_PARAM_LITERAL_FIRST, DlgInstancePendingRequirementColor(met)),
                               TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, level)});
        const wchar* mapName = ContentTextToString(m_instanceMapDef->m_TextName);
        // The owner's name is the player's own words, shown as text.
        const std::u16string quotedOwner = MarkupQuoted(m_ownerPlayer->GetName(), MARKUP_QUOTE_ONE_LINE);
        // Points into quotedOwner, which must stay alive until the owner text further down has
        // been created.
        const wchar* ownerName = quotedOwner.c_str();
        // The parameter numbers follow the slots of each text. The member title has the owner's
        // name in slot 1, which moves the requirement to slot 2; the owner title has no name and
        // keeps it in slot 1.
        const wchar* title =
            owner ? TextEncodeIdArgs(TEXT_TITLE_OWNER, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, mapName),
                                                        TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, requirement)})
                  : TextEncodeIdArgs(TEXT_TITLE_MEMBER, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, mapName),
                                                         TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, ownerName),
                                                         TextParamString(TEXT_PARAM_SEGMENT_FIRST + 2, requirement)});
        CtlTextSetStyle(FrameCreate(self, CHILD_STYLES, PENDING_CHILD_TITLE, CtlTextProc, title), TITLE_STYLE);
        Picture(self, PENDING_CHILD_SMALL_PICTURE, SMALL_PICTURE);
        Picture(self, PENDING_CHILD_LARGE_PICTURE, LARGE_PICTURE);
        CtlTextSetStyle(FrameCreate(self, CHILD_STYLES, PENDING_CHILD_OWNER_TEXT, CtlTextProc,
                                    TextEncodeIdArgs(TEXT_OWNER, {TextParamString(TEXT_PARAM_LITERAL_FIRST, ownerName)})),
                        BODY_STYLE);
        const FrameId list = FrameCreate(self, CHILD_STYLES, PENDING_CHILD_MEMBERS, CtlFrameListProc, nullptr);
        uint32_t index = 0;
        // The loop never changes index itself; the walk relies on the call to advance it and to
        // return null at the end. Each line takes the running count as its child code, giving 0,
        // 1, 2 and so on.
        while (CPlayer* member = instance->GetNextInvitePlayer(index)) {
            const FrameId line =
                CtlFrameListAddItem(list, 0, static_cast<int32_t>(m_lines), CInstancePlayerFrame::Proc, nullptr);
            if (auto* object = CInstancePlayerFrame::FromFrameId(line))
                object->SetPlayer(member);
            ++m_lines;
        }
        // Read once, so that the number and the bar start from the same moment.
        const uint32_t remaining = instance->GetInviteTimeLeftMs();
        CtlTextSetStyle(FrameCreate(self, CHILD_STYLES, PENDING_CHILD_SECONDS, CtlTextProc, Seconds(remaining)),
                        BODY_STYLE);
        const FrameId bar = FrameCreate(self, CHILD_STYLES, PENDING_CHILD_BAR, CtlProgressProc, nullptr);
        CtlProgressSetColors(bar, DLG_TIMER_BAR_COLORS);
        CtlProgressSetValue(bar, remaining, PENDING_ANSWER_MS);
        // Only one of the two sets is ever created. Layout, NativeSize and DisableButtons
        // therefore look each button up and skip those that are absent.
        if (owner) {
            Button(PENDING_CHILD_CANCEL, TEXT_CANCEL);
        } else {
            Button(PENDING_CHILD_ACCEPT, TEXT_ACCEPT);
            Button(PENDING_CHILD_DECLINE, TEXT_DECLINE);
        }
        // Comes last because Update writes to the bar and the seconds, which must exist by then.
        // The early return above never gets here, so a refused dialog does not tick.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_ADVANCE)
            Update();
        else
            WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        InstanceClient::IContext* instance = InstanceClientContext();
        if (!instance)
            return;
        switch (rec.childCode) {
            // Cancelling does not close the dialog here. It closes once the time left reads 0, or
            // when the owner leaves the invitation or is destroyed.
            case PENDING_CHILD_CANCEL:
                instance->CancelInvite();
                break;
            case PENDING_CHILD_DECLINE:
                instance->DeclineInvite();
                // Disabled before closing, so no second answer can be clicked while the dialog is
                // on its way out.
                DisableButtons();
                FrameClose(ThisFrame());
                break;
            // The dialog stays open after accepting, so the player can watch the others' answers
            // arrive, but neither button can be pressed again.
            case PENDING_CHILD_ACCEPT:
                instance->AcceptInvite();
                DisableButtons();
                break;
            default:
                break;
        }
    }

    // Fills the content from the top down. Here y grows upwards and a placement names the lower
    // left corner, so each block goes at y1 minus its height and y1 is then lowered. The order and
    // the side margins have to match NativeSize.
    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        const float width = m.x1 - m.x0;
        // Hangs over the upper left corner and takes no room from m. With 300 of content height a
        // picture 128 high starts at 275 and reaches 403.
        if (const FrameId large = Child(PENDING_CHILD_LARGE_PICTURE)) {
            const Vec2 size = FrameGetNativeSize(large);
            FrameSetPlacement(large, {-70.0f, (m.y1 - m.y0) - 25.0f}, size);
        }
        const float titleHeight = FrameMeasureNativeSize(Child(PENDING_CHILD_TITLE), {width - 30.0f, 0.0f}).y;
        FrameSetPlacement(Child(PENDING_CHILD_TITLE), {m.x0 + 15.0f, m.y1 - titleHeight}, {width - 30.0f, titleHeight});
        m.y1 -= titleHeight;
        const Vec2 seconds = FrameGetNativeSize(Child(PENDING_CHILD_SECONDS));
        const Vec2 bar = FrameGetNativeSize(Child(PENDING_CHILD_BAR));
        // Room for the 24 high small picture with the seconds beneath it, or for the bar if that
        // is taller. With seconds 18 high and a bar of 12, the strip is 42 and the bar runs from
        // 27 to 15 below the top, which centres it.
        const float strip = std::max(seconds.y + 24.0f, bar.y);
        const float column = std::max(24.0f, seconds.y);
        FrameSetPlacement(Child(PENDING_CHILD_SMALL_PICTURE), {m.x0 + (column - 24.0f) / 2.0f, m.y1 - 24.0f},
                          {24.0f, 24.0f});
        FrameSetPlacement(Child(PENDING_CHILD_SECONDS), {m.x0 + (column - seconds.x) / 2.0f, m.y1 - strip}, seconds);
        // The bar ends 32 short of the right edge; in a narrow dialog its width stops at 0 and
        // does not go negative.
        const float barX = m.x0 + column + 10.0f;
        FrameSetPlacement(Child(PENDING_CHILD_BAR), {barX, m.y1 - (strip + bar.y) / 2.0f},
                          {std::max(0.0f, m.x1 - 32.0f - barX), bar.y});
        m.y1 -= strip + 8.0f;
        const float ownerHeight = FrameMeasureNativeSize(Child(PENDING_CHILD_OWNER_TEXT), {width - 32.0f, 0.0f}).y;
        FrameSetPlacement(Child(PENDING_CHILD_OWNER_TEXT), {m.x0 + 32.0f, m.y1 - ownerHeight},
                          {width - 32.0f, ownerHeight});
        m.y1 -= ownerHeight;
        const float listHeight = FrameMeasureNativeSize(Child(PENDING_CHILD_MEMBERS), {width - 64.0f, 0.0f}).y;
        FrameSetPlacement(Child(PENDING_CHILD_MEMBERS), {m.x0 + 64.0f, m.y1 - listHeight}, {width - 64.0f, listHeight});
        m.y1 -= listHeight;
        // The buttons meet at the middle: in a content 500 wide, an accept button of 120 covers
        // 130 to 250 and decline starts at 250. The owner's single cancel button takes the
        // right-hand place. Vertically they are centred in whatever height is left under the list.
        const float half = (m.x0 + m.x1) / 2.0f;
        const FrameId leftButton = Child(PENDING_CHILD_ACCEPT);
        const FrameId rightButton = Child(PENDING_CHILD_DECLINE) ? Child(PENDING_CHILD_DECLINE) : Child(PENDING_CHILD_CANCEL);
        if (leftButton) {
            const Vec2 size = FrameGetNativeSize(leftButton);
            FrameSetPlacement(leftButton, {half - size.x, (m.y0 + m.y1 - size.y) / 2.0f}, size);
        }
        if (rightButton) {
            const Vec2 size = FrameGetNativeSize(rightButton);
            FrameSetPlacement(rightButton, {half, (m.y0 + m.y1 - size.y) / 2.0f}, size);
        }
    }

    // Adds up the same blocks that Layout stacks. The widths 470, 468 and 436 are WIDTH less the
    // margins of 30, 32 and 64 used there; if one side changes alone, wrapped text is measured for
    // a different width than it gets.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 seconds = FrameGetNativeSize(Child(PENDING_CHILD_SECONDS));
        const Vec2 bar = FrameGetNativeSize(Child(PENDING_CHILD_BAR));
        float button = 0.0f;
        for (int32_t code : {PENDING_CHILD_CANCEL, PENDING_CHILD_DECLINE, PENDING_CHILD_ACCEPT})
            if (const FrameId id = Child(code))
                button = std::max(button, FrameGetNativeSize(id).y);
        *query->nativeSize = {WIDTH, FrameMeasureNativeSize(Child(PENDING_CHILD_TITLE), {470.0f, 0.0f}).y +
                                         std::max(seconds.y + 24.0f, bar.y) + 8.0f +
                                         FrameMeasureNativeSize(Child(PENDING_CHILD_OWNER_TEXT), {468.0f, 0.0f}).y +
                                         FrameMeasureNativeSize(Child(PENDING_CHILD_MEMBERS), {436.0f, 0.0f}).y + button};
        return 0;
    }

    // The owner left the request.
    void OnInvitePlayerLeft(uint32_t inviteId, uint32_t playerId) override {
        (void)inviteId;
        // Other members leaving is left to their own lines; only the owner's departure ends the
        // whole dialog.
        if (m_ownerPlayer && m_ownerPlayer->GetPlayerId() == playerId)
            FrameClose(ThisFrame());
    }
    void OnPlayerDestroyed(CPlayer* player) override {
        ASSERTMSG(m_ownerPlayer == player, "m_ownerPlayer == player");
        if (m_ownerPlayer)
            m_ownerPlayer->UnregisterNotify(this);
        // Cleared so that the destructor, which runs later, does not touch the destroyed player.
        m_ownerPlayer = nullptr;
        FrameClose(ThisFrame());
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void Button(int32_t code, uint32_t textId) {
        FrameCreate(ThisFrame(), CHILD_STYLES, code, CtlBtnStandardProc, TextEncodeId(textId));
    }

    // Nothing in this class enables the buttons again, so an answer is final for this dialog.
    void DisableButtons() {
        for (int32_t code : {PENDING_CHILD_CANCEL, PENDING_CHILD_DECLINE, PENDING_CHILD_ACCEPT})
            if (const FrameId button = Child(code))
                FrameEnable(button, false);
    }

    void Update() {
        InstanceClient::IContext* instance = InstanceClientContext();
        // A missing instance context counts as no time left and closes the dialog.
        const uint32_t remaining = instance ? instance->GetInviteTimeLeftMs() : 0;
        if (!remaining) {
            // Stops the ticks before closing, so that the close is not requested again on each
            // following advance.
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            FrameClose(ThisFrame());
            return;
        }
        CtlProgressSetValue(Child(PENDING_CHILD_BAR), remaining, PENDING_ANSWER_MS);
        CtlTextSetText(Child(PENDING_CHILD_SECONDS), Seconds(remaining));
    }

    Ui::CDialogBase m_dialog;
    const Content::CMapDef* m_instanceMapDef = nullptr;
    // Counts the lines ever added and supplies the next child code. It is not lowered when a line
    // goes away.
    uint32_t m_lines = 0;
    CPlayer* m_ownerPlayer = nullptr;
};

}  // namespace Ui::DlgInstancePending

int32_t DlgInstancePendingProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DlgInstancePending::CInstancePendingFrame::Proc(hdr, p1, p2);
}
