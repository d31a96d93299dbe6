/*
 * Builds two dialog pages: a defeat notice that can ask the instance to return, and a boss
 * description whose choice is sent through the controlled player. In both, the proc hands messages
 * to its class, Create makes the children under fixed child codes, and Layout, NativeSize and
 * ChildNotify refer to them by those codes. The defeat page also registers with its character, so
 * it can vanish without a press; that registration has to end before the page or the character
 * does.
 */
#include "Game/Ui/Widgets/Dialog/DlgBoss.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Instance/InsCliContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace {

constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t BUTTON_MOUSE = 23;
constexpr float GAP = 5.0f;
constexpr uint32_t TEXT_LEAVE = 49705;
constexpr uint32_t TEXT_DEFEATED = 49704;
constexpr uint32_t TEXT_CHOOSE = 48476;
constexpr uint32_t TEXT_CLOSE = 49450;
constexpr uint32_t TEXT_UNKNOWN_BOSS = 47579;
// Indexed directly by boss id, so the order of the entries matters.
constexpr uint32_t BOSS_TEXTS[] = {49672, 49673, 49674};
constexpr float SELECT_WIDTH = 400.0f;
// SELECT_WIDTH less one GAP on each side, 400 - 2 * 5. It has to follow either of them, or
// NativeSize measures the text at a width that Layout does not give it.
constexpr float SELECT_TEXT_WIDTH = 390.0f;
constexpr float SELECT_MIN_TEXT_HEIGHT = 100.0f;
constexpr float SELECT_BUTTON_GAP = 20.0f;
constexpr float SELECT_TEXT_GAP = 10.0f;

// The code passed here is the one that comes back as childCode in ChildNotify and that Child()
// looks up.
FrameId Button(FrameId self, int32_t code, uint32_t textId) {
    const FrameId button = FrameCreate(self, CHILD_STYLES, code, CtlBtnStandardProc, TextEncodeId(textId));
    FrameMouseEnable(button, BUTTON_MOUSE);
    return button;
}

}  // namespace

// Id 1 gives 49673; 3 and above lie past the table and get the common text. The id is unsigned, so
// the upper bound is the only check needed.
uint32_t DlgBossSelectText(uint32_t bossId) {
    return bossId < arrsize(BOSS_TEXTS) ? BOSS_TEXTS[bossId] : TEXT_UNKNOWN_BOSS;
}

//============================================================================
// Defeat
//============================================================================

namespace Ui::DialogHackBossRes {

// Listens to the character it was opened for. m_character is non-null exactly while the page is
// registered with it, and the destructor and OnDestroy rely on that.
class CHackBossResDialogFrame final : public TCtlInstance<CHackBossResDialogFrame>,
                                      public CharClient::ICharacterNotify {
public:
    CHackBossResDialogFrame() : m_dialog(DIALOG_HACK_BOSS_RES) {}
    // Covers the page going first, by a press or a revival. The pointer is null if Create found no
    // character or OnDestroy has already run.
    ~CHackBossResDialogFrame() {
        if (m_character)
            m_character->RemoveNotify(this);
    }
    // A copy would hold the same m_character without being registered itself, and its destructor
    // would still call RemoveNotify.
    CHackBossResDialogFrame(const CHackBossResDialogFrame&) = delete;
    CHackBossResDialogFrame& operator=(const CHackBossResDialogFrame&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        Button(self, HACK_BOSS_RES_CHILD_LEAVE, TEXT_LEAVE);
        FrameMouseEnable(
            FrameCreate(self, CHILD_STYLES, HACK_BOSS_RES_CHILD_TEXT, CtlTextProc, TextEncodeId(TEXT_DEFEATED)), 0);
        const CharClient::CContext* chars = CharClientContext();
        // Looked up once; if another character becomes the controlled one later, the page stays
        // with this one.
        m_character = chars ? chars->GetControlledCharacter() : nullptr;
        ASSERTMSG(m_character, "m_character");
        // Without a character the page still opens and its button still works, but no revival will
        // remove it.
        if (m_character)
            m_character->AddNotify(this);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode != HACK_BOSS_RES_CHILD_LEAVE || rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        // With no instance context there is nothing to ask, and the page closes all the same.
        if (InstanceClient::IContext* instance = InstanceClientContext())
            instance->RequestReturn();
        FrameClose(ThisFrame());
    }

    // Places the text first and consumes its height, so the gap and the button use only what is
    // left below it. The strip taken from the right narrows the button's row alone, as the text is
    // already placed.
    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        FramePlaceInMargins(Child(HACK_BOSS_RES_CHILD_TEXT),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, GAP);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, GAP);
        FramePlaceInMargins(Child(HACK_BOSS_RES_CHILD_LEAVE), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER,
                            &m, nullptr);
    }

    // Mirrors Layout: a 200 by 40 text and a 100 by 20 button give 205 by 65, the extra 5 in width
    // being the right strip and in height the gap.
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1)) {
            const Vec2 text = FrameGetNativeSize(Child(HACK_BOSS_RES_CHILD_TEXT));
            const Vec2 button = FrameGetNativeSize(Child(HACK_BOSS_RES_CHILD_LEAVE));
            *out = {std::max(text.x, button.x) + GAP, text.y + GAP + button.y};
        }
        return 0;
    }

    // Character notification 72: alive again, by whatever means.
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override {
        (void)previousLifeState, (void)value;
        ASSERTMSG(m_character == character, "m_character == character");
        // Destroying the frame can end this object, so this stays the last statement and no member
        // is used after it.
        if (m_character == character)
            FrameDestroy(ThisFrame());
    }

    // Notification 15.
    void OnDestroy(CharClient::ICharacter* character) override {
        ASSERTMSG(m_character == character, "m_character == character");
        if (m_character)
            m_character->RemoveNotify(this);
        // Keeps the destructor from calling RemoveNotify on a character that is gone. The page
        // itself stays open.
        m_character = nullptr;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    Ui::CDialogBase m_dialog;
    CharClient::CCharacter* m_character = nullptr;
};

}  // namespace Ui::DialogHackBossRes

int32_t DlgHackBossResProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DialogHackBossRes::CHackBossResDialogFrame::Proc(hdr, p1, p2);
}

//============================================================================
// Boss selection
//============================================================================

namespace {

constexpr uint32_t DIALOG_BOSS_SELECT = 17;

class CDlgBossSelect final : public TCtlInstance<CDlgBossSelect> {
public:
    CDlgBossSelect() : m_dialog(DIALOG_BOSS_SELECT) {}

    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        // Either the parameter or the pointer in it can be null; the id then falls back to 0, the
        // first boss. The value is copied because the caller's variable need only last through
        // Create.
        const uint32_t* bossId = createParam ? createParam->As<const uint32_t>() : nullptr;
        ASSERTMSG(bossId, "msg.createParam");
        m_bossId = bossId ? *bossId : 0;
        FrameCreate(self, CHILD_STYLES, BOSS_SELECT_CHILD_TEXT, CtlTextProc, TextEncodeId(DlgBossSelectText(m_bossId)));
        Button(self, BOSS_SELECT_CHILD_CHOOSE, TEXT_CHOOSE);
        Button(self, BOSS_SELECT_CHILD_CLOSE, TEXT_CLOSE);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        if (rec.childCode == BOSS_SELECT_CHILD_CHOOSE) {
            // Runs before the close, while the page and its id are still there. The page closes
            // even when Choose sends nothing.
            Choose();
            FrameClose(ThisFrame());
        } else if (rec.childCode == BOSS_SELECT_CHILD_CLOSE) {
            FrameClose(ThisFrame());
        }
    }

    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        for (uint32_t edge :
             {FRAME_MARGINS_PLACE_LEFT, FRAME_MARGINS_PLACE_RIGHT, FRAME_MARGINS_PLACE_TOP, FRAME_MARGINS_PLACE_BOTTOM})
            FrameMarginsConsume(edge, &m, GAP);
        FramePlaceInMargins(Child(BOSS_SELECT_CHILD_TEXT),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_FILL_WIDTH, &m,
                            nullptr);
        // Consuming the width makes the order of placement the order from the right: close takes
        // the corner, then comes the gap, then choose to its left.
        constexpr uint32_t CORNER =
            FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
        FramePlaceInMargins(Child(BOSS_SELECT_CHILD_CLOSE), CORNER, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, SELECT_BUTTON_GAP);
        FramePlaceInMargins(Child(BOSS_SELECT_CHILD_CHOOSE), CORNER, &m, nullptr);
    }

    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1)) {
            // The text's height is measured at the width Layout will give it. A height of 130 with
            // buttons of 20 makes 130 + 5 + 10 + 20 + 5 = 170; a text of 60 counts as 100 and
            // makes 140.
            const float text = FrameMeasureNativeSize(Child(BOSS_SELECT_CHILD_TEXT), {SELECT_TEXT_WIDTH, 0.0f}).y;
            const float buttons = std::max(FrameGetNativeSize(Child(BOSS_SELECT_CHILD_CHOOSE)).y,
                                           FrameGetNativeSize(Child(BOSS_SELECT_CHILD_CLOSE)).y);
            *out = {SELECT_WIDTH, std::max(SELECT_MIN_TEXT_HEIGHT, text) + GAP + SELECT_TEXT_GAP + buttons + GAP};
        }
        return 0;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // Ids from 3 to 255 are sent although they show only the common text. Without the range check
    // the cast would turn 0x103 into 3 and choose a different boss.
    void Choose() const {
        // The id comes from the server; one that does not fit the message's
        // byte is logged and not sent.
        if (m_bossId > 0xFF) {
            LogPrintf(LOG_ERROR, "Ui: boss id %u does not fit the boss choice (message.bossId == bossId)", m_bossId);
            return;
        }
        const CharClient::CContext* chars = CharClientContext();
        CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
        ASSERTMSG(player, "player");
        if (player)
            player->SendBossChoice(static_cast<uint8_t>(m_bossId));
    }

    Ui::CDialogBase m_dialog;
    // Kept at full width so that Choose can still see an id that is too large.
    uint32_t m_bossId = 0;
};

}  // namespace

int32_t DlgBossSelectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CDlgBossSelect::Proc(hdr, p1, p2);
}
