/*
 * Runs the reward window that shows a quest's or a dungeon bundle's experience, coins and items
 * and lets the player accept them. CRewardFrame owns the source of the rewards and pushes its
 * contents into CRewardRoot, which arranges the background, title, items, amounts and accept
 * button and reports a press back through IRewardRootNotify. The parts start transparent and fade
 * in once the background has finished. Accepting a bundle starts the closing flight directly,
 * while accepting a quest only sends the choice, and the flight starts when the quest reports its
 * own destruction. During the flight item icons travel to an anchor point while the root fades,
 * and then the window destroys itself.
 */
#include "Game/Ui/Widgets/Reward/Reward.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharReward.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace Ui::Reward {
namespace {

constexpr const wchar* INVENTORY_TAG = u"RewardRoot";
constexpr const wchar* REWARD_SCENE = u"Ui/Reward.cinematic";
constexpr uint32_t TEXT_TITLE = 47615;
constexpr uint32_t TEXT_ACCEPT = 47746;
constexpr uint32_t PARAM_NAME = 13;
constexpr int32_t TITLE_STYLE = 19;
constexpr int32_t BUTTON_TEXT_STYLE = 11;
constexpr int32_t METER_TEXT_STYLE = 11;
// Sent to the parent by both the accept button and the background cinematic;
// CRewardRoot::FrameMessage tells them apart by child code.
constexpr uint32_t NOTIFY_DONE = 3;
// Private message from CRewardRoot::PlayBackground to CBackgroundFrame::ControlMessage, which
// restarts the cinematic from its beginning.
constexpr uint32_t BACKGROUND_MSG_PLAY = 71;
constexpr float REVEAL_SECONDS = 0.25f;
// Used for both the bundle background's fade and the timer that calls Reveal, so the other parts
// start to appear just as the fade ends.
constexpr float BACKGROUND_FADE_SECONDS = 1.0f;
constexpr uint32_t BACKGROUND_TIMER = 0;
constexpr float NUMBERS_GAP = 32.0f;
constexpr Vec2 BUTTON_SIZE = {256.0f, 64.0f};
constexpr Vec2 BACKGROUND_SIZE = {512.0f, 512.0f};
constexpr Vec2 FLIGHT_END_SIZE = {8.0f, 8.0f};
// Profession value that matches every character in RewardFitsProfession, as 0 does.
constexpr uint32_t ANY_PROFESSION = 10;
// Highest level that Fill looks up in the experience table; a larger level reward is capped to it.
constexpr uint32_t EXPERIENCE_LEVELS = 100;
constexpr uint32_t BUTTON_ART_NORMAL = 0xFF404040;
constexpr uint32_t BUTTON_ART_HOVER = 0xFF606060;
constexpr uint32_t BUTTON_ART_PRESSED = 0xFF202020;
constexpr uint32_t BACKGROUND_COLOR = 0xC0000000;
constexpr uint32_t NUMBERS_BACKGROUND_COLOR = 0x80000000;
constexpr Vec2 NUMBERS_BACKGROUND_SIZE = {512.0f, 64.0f};
constexpr uint32_t TEXT_EXPERIENCE_LABEL = 47597;
constexpr uint32_t TEXT_COINS_LABEL = 47135;

// Null when there is no character context, so callers have to test the result before use.
CharClient::CCharacter* ControlledCharacter() {
    const CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

CharClient::CPlayer* ControlledPlayer() {
    const CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledPlayer() : nullptr;
}

// Yields 0 when the character or its core stats are absent. RewardFitsProfession then accepts only
// the rewards that are open to every profession.
uint32_t CharacterProfession() {
    const CharClient::CCharacter* character = ControlledCharacter();
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    return stats ? stats->GetProfessionValue() : 0;
}

const Content::CItemDef* ItemOf(const Content::IContentDef* def) {
    return Content::ContentDefCast<Content::CItemDef>(def);
}

// Turns signed content values into unsigned amounts: 5 stays 5, while -5 becomes 0 instead of
// wrapping to a huge count.
uint32_t Count(int32_t count) {
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

// The accept button: armed by a left press, fired by the release.
class CAcceptButton final : public TCtlInstance<CAcceptButton> {
public:
    // The label is created with child code 0, which is the code FRAME_MSG_LAYOUT uses to find and
    // centre it.
    void Create(const FrameParam*) {
        const FrameId text = FrameCreate(ThisFrame(), 0x10, 0, CtlTextProc, nullptr);
        CtlTextSetStyle(text, BUTTON_TEXT_STYLE);
        CtlTextSetText(text, TextEncodeId(TEXT_ACCEPT));
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x40u, nullptr);
        FrameMouseEnable(ThisFrame(), 0x11);
    }
    // A press and a release on the button make one accept. Leaving the button in between disarms
    // it, so dragging off and letting go does nothing. The three mouse cases invalidate the
    // content because the fill colour is chosen from the hover and armed state when the content is
    // built.
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_MOUSE_DOWN:
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
                    m_armed = true;
                FrameInvalidateContent(self);
                break;
            case FRAME_MSG_MOUSE_OVER:
                // A zero first parameter means the pointer has left, which cancels a pending
                // press.
                if (!p1.U32())
                    m_armed = false;
                FrameInvalidateContent(self);
                break;
            case FRAME_MSG_MOUSE_UP:
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
                    mouse && m_armed && !(mouse->doubleClick & 1)) {
                    m_armed = false;
                    AuPlayUiSound(REWARD_CUE_ACCEPT);
                    FrameNotifyParent(self, NOTIFY_DONE, 0, nullptr);
                }
                FrameInvalidateContent(self);
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                    const bool over = FrameIsMouseOver(self);
                    // Pressed needs both hover and m_armed, hover alone gives the lighter grey,
                    // and anything else the normal one.
                    WidgetDrawSolid(self, over && m_armed ? BUTTON_ART_PRESSED : over ? BUTTON_ART_HOVER : BUTTON_ART_NORMAL,
                                    rec->content, 0, BUTTON_SIZE);
                }
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    RectF m = rec->content;
                    FramePlaceInMargins(FrameGetChild(self, 0), FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
                }
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = BUTTON_SIZE;
        return 0;
    }

private:
    // True from a left press until the release that fires the button or until the pointer leaves.
    bool m_armed = false;
};

}  // namespace

// Gives the larger of the fixed amount and the experience still needed to reach the table value.
// With fixed 500, table 2000 and current 800, 1200 is left, so the result is 1200; with current
// 2500 nothing is left and the result is 500. Level 0 means no level reward, so the table value is
// then ignored.
uint32_t RewardQuestExperience(int32_t fixedExperience, uint32_t level, uint32_t tableValue, uint32_t current) {
    // The subtraction is done in 64 signed bits because a current value above the table value
    // would wrap around in uint32_t and look like an enormous reward.
    const int64_t left = static_cast<int64_t>(tableValue) - static_cast<int64_t>(current);
    const uint32_t toLevel = level == 0 || left < 1 ? 0u : static_cast<uint32_t>(left);
    return std::max(Count(fixedExperience), toLevel);
}

bool RewardFitsProfession(uint32_t itemProfession, uint32_t characterProfession) {
    return itemProfession == 0 || itemProfession == ANY_PROFESSION || itemProfession == characterProfession;
}

// Builds the rectangle from half the size on either side of the centre: centre (100, 50) and size
// (40, 20) give (80, 40) to (120, 60).
RectF RewardCentredRect(Vec2 centre, Vec2 size) {
    return {centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, centre.x + size.x / 2.0f, centre.y + size.y / 2.0f};
}

// Window

void CRewardFrame::Create(const FrameParam* createParam) {
    const RewardFrameCreate* record = createParam ? createParam->As<const RewardFrameCreate>() : nullptr;
    const auto* bundle = record ? Content::ContentDefCast<Content::CDungeonRewardsDef>(record->reward) : nullptr;
    if (!record || (!record->quest && !bundle)) {
        LogPrintf(LOG_ERROR, "Reward: window without a quest or rewards (createParams.quest || createParams.rewards)");
        // Nothing to show: the window goes on its first frame.
        m_fadeTime = REWARD_FADE_SECONDS * 2.0f;
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        return;
    }
    m_flights.SetGrowStep(12);
    if (record->quest) {
        m_quest = record->quest;
        // Registered so that OnQuestDestroyed arrives; it is undone there or in Teardown,
        // whichever comes first.
        m_quest->RegisterNotify(this);
    } else {
        m_bundle = bundle;
    }
    const FrameId root = FrameCreate(ThisFrame(), 0xB0, REWARD_FRAME_CHILD_ROOT, &CRewardRoot::Proc, nullptr);
    // The pointer is stored as the same interface type that CRewardRoot::Accept casts GetNotify()
    // back to. Both casts have to name the same type, since a class with several bases can have a
    // different address for each.
    FrameSetNotify(root, static_cast<IRewardRootNotify*>(this));
    FrameMouseEnable(root, 0);
    FrameSetZOrder(root, 0);
    if (CRewardRoot* object = CRewardRoot::FromFrameId(root)) {
        // The root joined the inventory before it knew its owner; take the
        // inventory's state again now that the owner hears the button.
        Fill(object);
    }
}

// Pushes the whole reward into the root: type, numbers, items, title, then Finish. Exactly one of
// m_quest and m_bundle is set when Create calls this, and the else branch uses m_bundle without a
// test on that basis.
void CRewardFrame::Fill(IRewardRoot* root) {
    root->SetType(m_quest ? REWARD_TYPE_QUEST : REWARD_TYPE_BUNDLE);
    const CharClient::CCharacter* character = ControlledCharacter();
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    const uint32_t profession = CharacterProfession();
    uint32_t textId = 0;
    if (m_quest) {
        const Content::CQuestDef* def = m_quest->GetQuestDef();
        // The cap comes before the table lookup, so a level reward of 130 is looked up as 100 and
        // a negative one becomes 0, for which RewardQuestExperience ignores the table.
        const uint32_t level = def ? std::min(Count(def->GetLevelReward()), EXPERIENCE_LEVELS) : 0;
        const uint32_t experience =
            def ? RewardQuestExperience(def->GetExperience(), level, ConstTableGetExperienceForLevel(level),
                                        stats ? stats->GetExperience() : 0)
                : 0;
        root->SetNumbers(experience, def ? Count(def->GetGold()) : 0);
        textId = def ? def->m_TextName : 0;
        // The loop condition also tests def, so a quest without a definition shows no items, zero
        // amounts and the plain title.
        for (uint32_t i = 0; def && i < def->GetItemRewardCount(); ++i) {
            const Content::CQuestItemReward* reward = def->GetItemReward(i);
            const Content::CItemDef* item = reward ? ItemOf(reward->GetItem()) : nullptr;
            if (!item) {
                LogPrintf(LOG_ERROR, "Reward: a quest reward without an item (rewardItem)");
                continue;
            }
            // Rewards for other professions are dropped without a log entry, because they are
            // normal content and not an error.
            if (!RewardFitsProfession(reward->GetProfession(), profession))
                continue;
            if (reward->GetType() == REWARD_ITEM_TYPE_GUARANTEED)
                root->AddGuaranteed(item, Count(reward->GetCount()));
            else if (reward->GetType() == REWARD_ITEM_TYPE_SELECTABLE)
                root->AddSelectable(item, Count(reward->GetCount()));
            else
                LogPrintf(LOG_ERROR, "Reward: No valid case for switch variable 'rewardItem->GetType()' (%u)",
                          reward->GetType());
        }
    } else {
        root->SetNumbers(Count(m_bundle->GetExperience()), Count(m_bundle->GetGold()));
        textId = m_bundle->m_TextDungeon;
        // Puts both bundle lists through one loop with the same item and profession checks; the
        // flag only decides which Add method receives the entry.
        const struct {
            uint32_t count;
            const Content::TContentArray<const Content::CDungeonRewardItem*>* items;
            bool guaranteed;
        } lists[] = {{m_bundle->GetGuaranteedRewardCount(), &m_bundle->m_GuaranteedReward, true},
                     {m_bundle->GetSelectableRewardCount(), &m_bundle->m_SelectableReward, false}};
        for (const auto& list : lists)
            for (uint32_t i = 0; i < list.count; ++i) {
                const Content::CDungeonRewardItem* reward = list.items->Get(i);
                const Content::CItemDef* item = reward ? ItemOf(reward->GetItem()) : nullptr;
                if (!item) {
                    LogPrintf(LOG_ERROR, "Reward: a bundle reward without an item (rewardItem)");
                    continue;
                }
                if (!RewardFitsProfession(reward->GetProfessionFilter(), profession))
                    continue;
                if (list.guaranteed)
                    root->AddGuaranteed(item, Count(reward->GetCount()));
                else
                    root->AddSelectable(item, Count(reward->GetCount()));
            }
    }
    // The name is passed as a parameter of the title text, and without a name id the title text is
    // used alone.
    root->SetTitle(textId ? TextEncodeIdArgs(TEXT_TITLE, {TextParamString(PARAM_NAME, TextEncodeId(textId))})
                          : TextEncodeId(TEXT_TITLE));
    // Has to stay after the last AddGuaranteed and AddSelectable call, as it closes the list of
    // items.
    root->Finish();
    // Advance fades the root on every tick without asking whether anything was accepted, so the
    // message stays off until StartFlight registers it. Otherwise the window would fade away while
    // the player is still choosing.
    FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Does nothing to the quest if OnQuestDestroyed has already run, since that method clears m_quest.
void CRewardFrame::Teardown() {
    if (m_quest)
        m_quest->UnregisterNotify(this);
    m_quest = nullptr;
}

// Receives the data id of the selected item, or 0 when none is selected. For a quest the window
// stays open after ChooseReward and closes through OnQuestDestroyed; a bundle has no such
// callback, so the flight starts here.
void CRewardFrame::OnAccept(uint32_t selectedItemId) {
    if (m_quest) {
        m_quest->ChooseReward(selectedItemId);
        return;
    }
    CharClient::CPlayer* player = ControlledPlayer();
    CharClient::CCharacter* character = ControlledCharacter();
    CharClient::IInventory* inventory = character ? character->GetInventory() : nullptr;
    if (!player || !inventory) {
        LogPrintf(LOG_ERROR, "Reward: accepted without a player or an inventory (player, inventory)");
        return;
    }
    // With overflow items nothing is claimed and the window stays. The root keeps its controls
    // disabled until OnOverflowStateChanged reports that the overflow is gone, which also lets the
    // player accept again.
    if (inventory->HasOverflowItems())
        return;
    player->GetRewardMgr()->CloseRewards(selectedItemId);
    StartFlight();
}

void CRewardFrame::OnQuestDestroyed(CharClient::CQuest* quest) {
    if (quest != m_quest) {
        LogPrintf(LOG_ERROR, "Reward: told of another quest going (m_quest == quest)");
        return;
    }
    // Unregisters and clears the pointer before the flight, so neither Teardown nor a late call
    // touches a quest that is going away.
    m_quest->UnregisterNotify(this);
    m_quest = nullptr;
    StartFlight();
}

// Makes one icon frame per collected reward and turns on the per-frame updates. The m_flying guard
// keeps a second trigger from adding the icons twice.
void CRewardFrame::StartFlight() {
    if (m_flying)
        return;
    m_flying = true;
    AuPlayUiSound(REWARD_CUE_FLIGHT);
    CRewardRoot* root = CRewardRoot::FromFrameId(FrameGetChild(ThisFrame(), REWARD_FRAME_CHILD_ROOT));
    TFArray<RewardItemInfo> rewards;
    if (root) {
        root->CollectRewards(&rewards);
        root->PlayBackground();
    }
    for (const RewardItemInfo& info : rewards) {
        // Written as a negated test so that a rectangle with NaN coordinates is rejected along
        // with an inverted one; comparisons with NaN are false. An empty rectangle, with equal
        // edges, passes.
        if (!(info.rect.x0 <= info.rect.x1 && info.rect.y0 <= info.rect.y1)) {
            LogPrintf(LOG_ERROR, "Reward: a reward without a valid rect (MathRectIsValid(rect))");
            continue;
        }
        // Child codes run from 1 in the order of m_flights, and skipped rewards use up no code.
        // Advance finds each icon again by this code.
        const int32_t code = static_cast<int32_t>(m_flights.Count()) + 1;
        m_flights.Add({code, info.rect});
        const FrameId image = FrameCreate(ThisFrame(), 0, code, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        if (auto* picture = SimpleImage::CSimpleImageFrame::FromFrameId(image);
            picture && info.itemDef && info.itemDef->m_FileIcon.str)
            picture->SetImage(info.itemDef->m_FileIcon.str, {64.0f, 64.0f});
        // Above the root, which has order 0, so the icons stay visible while the root fades
        // beneath them.
        FrameSetZOrder(image, 1);
        FrameMouseEnable(image, 0);
        // The stored rectangle stays as it was collected; only the copy given to the frame is
        // converted to this window's client space. Advance does the same conversion for each step.
        const RectF local = FrameRectToClient(ThisFrame(), info.rect);
        FrameSetRect(image, local);
    }
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

// Runs the root's fade and the icon flight on separate clocks and destroys the window once both
// are over. With no icons only the fade counts.
void CRewardFrame::Advance(float dt) {
    const FrameId self = ThisFrame();
    if (m_fadeTime < REWARD_FADE_SECONDS && FrameGetChild(self, REWARD_FRAME_CHILD_ROOT)) {
        m_fadeTime += dt;
        // Opacity falls by one per second whatever REWARD_FADE_SECONDS is: 0.25 seconds in it is
        // 0.75, and it reaches 0 after one second. The clamp holds it there.
        FrameSetOpacity(FrameGetChild(self, REWARD_FRAME_CHILD_ROOT), std::clamp(1.0f - m_fadeTime, 0.0f, 1.0f));
    }
    if (m_flightTime < REWARD_FLIGHT_SECONDS && m_flights.Count()) {
        m_flightTime += dt;
        if (m_flightTime > REWARD_FLIGHT_SECONDS) {
            // The frames are destroyed before the array is emptied, because the array holds the
            // codes needed to find them.
            for (const Flight& flight : m_flights)
                FrameDestroy(FrameGetChild(self, flight.childCode));
            m_flights.SetCount(0);
        } else {
            // Progress of the flight from 0 to 1, shared by all icons.
            const float u = std::clamp(m_flightTime / REWARD_FLIGHT_SECONDS, 0.0f, 1.0f);
            Vec2 target = {0.0f, 0.0f};
            // Asked for on each tick, so the icons follow the anchor if it moves during the
            // flight.
            AnchorPointGet(&target, REWARD_FLIGHT_ANCHOR);
            for (const Flight& flight : m_flights) {
                const Vec2 start = {flight.rect.x0, flight.rect.y0};
                const Vec2 size = {flight.rect.x1 - flight.rect.x0, flight.rect.y1 - flight.rect.y0};
                // Corner and size are interpolated from the starting rectangle each time, so
                // rounding errors don't build up. From (100, 200) with size 64 by 64 towards (500,
                // 600), u = 0.5 gives corner (300, 400) and size 36 by 36, since 64 + 0.5 * (8 -
                // 64) = 36.
                const Vec2 corner = {start.x + u * (target.x - start.x), start.y + u * (target.y - start.y)};
                const Vec2 now = {size.x + u * (FLIGHT_END_SIZE.x - size.x), size.y + u * (FLIGHT_END_SIZE.y - size.y)};
                FrameSetRect(FrameGetChild(self, flight.childCode),
                             FrameRectToClient(self, {corner.x, corner.y, corner.x + now.x, corner.y + now.y}));
            }
        }
    }
    if (m_fadeTime > REWARD_FADE_SECONDS && !m_flights.Count())
        FrameDestroy(self);
}

void CRewardFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* times = p1.As<const float>())
            Advance(times[0]);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            FrameSetRect(FrameGetChild(ThisFrame(), REWARD_FRAME_CHILD_ROOT), {0.0f, 0.0f, rec->width, rec->height});
    }
}

int32_t CRewardFrame::NativeSize(FrameParam p1) {
    WidgetMeasureFirstChildAt0(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

// Root

void CRewardRoot::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId items = FrameCreate(self, 0xB0, REWARD_ROOT_CHILD_ITEMS, &CRewardItems::Proc, nullptr);
    FrameSetNotify(items, static_cast<IRewardItemsNotify*>(this));
    const FrameId button = FrameCreate(self, 0x30, REWARD_ROOT_CHILD_ACCEPT, &CAcceptButton::Proc, nullptr);
    for (const FrameId child : {items, button}) {
        FrameSetZOrder(child, 2);
        FrameSetOpacity(child, 0.0f);
    }
    // The button has two separate gates: it is hidden until OnReady shows it, and transparent
    // until Reveal fades it in.
    FrameShow(button, false);
    AuPlayUiSound(REWARD_CUE_OPEN);
    CharClient::CCharacter* character = ControlledCharacter();
    m_inventory = character ? character->GetInventory() : nullptr;
    if (!m_inventory) {
        LogPrintf(LOG_ERROR, "Reward: window without a controlled character (character)");
        return;
    }
    m_inventory->RegisterNotify(this, INVENTORY_TAG);
    // Takes the overflow state as it is now, since later notifications only report changes.
    Enable(!m_inventory->HasOverflowItems());
}

void CRewardRoot::Teardown() {
    Leave();
}

// Can be called repeatedly: the pointer is cleared after unregistering, so Teardown does nothing
// after OnInventoryDestroyed.
void CRewardRoot::Leave() {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, INVENTORY_TAG);
    m_inventory = nullptr;
}

IRewardItems* CRewardRoot::Items() const {
    return CRewardItems::FromFrameId(Child(REWARD_ROOT_CHILD_ITEMS));
}

void CRewardRoot::AddGuaranteed(const Content::CItemDef* itemDef, uint32_t count) {
    if (IRewardItems* items = Items())
        items->AddGuaranteed(itemDef, count);
}

void CRewardRoot::AddSelectable(const Content::CItemDef* itemDef, uint32_t count) {
    if (IRewardItems* items = Items())
        items->AddSelectable(itemDef, count);
}

// Only a quest has a cinematic that understands this message; a bundle's background is a plain
// coloured image.
void CRewardRoot::PlayBackground() {
    if (m_type == REWARD_TYPE_QUEST)
        if (const FrameId background = Child(REWARD_ROOT_CHILD_BACKGROUND))
            FrameSendMsg(background, BACKGROUND_MSG_PLAY, 0, 0);
}

void CRewardRoot::CollectRewards(TFArray<RewardItemInfo>* outRewards) {
    if (!outRewards)
        return;
    if (IRewardItems* items = Items()) {
        // Guaranteed items come first and the selected one last, which also fixes the order of the
        // flight's child codes.
        items->CollectGuaranteed(outRewards);
        items->CollectSelected(outRewards);
    }
}

void CRewardRoot::Finish() {
    if (IRewardItems* items = Items())
        items->Finish();
}

// Replaces the background. The old one is destroyed first because the new one takes the same child
// code. An unknown type leaves m_type unchanged and the root without a background.
void CRewardRoot::SetType(uint32_t type) {
    const FrameId self = ThisFrame();
    if (const FrameId old = Child(REWARD_ROOT_CHILD_BACKGROUND))
        FrameDestroy(old);
    if (type == REWARD_TYPE_QUEST) {
        m_type = type;
        const FrameId background =
            FrameCreate(self, 0x30, REWARD_ROOT_CHILD_BACKGROUND, &CBackgroundFrame::Proc, nullptr);
        FrameSetZOrder(background, 0);
    } else if (type == REWARD_TYPE_BUNDLE) {
        m_type = type;
        const FrameId background =
            FrameCreate(self, 0xB0, REWARD_ROOT_CHILD_BACKGROUND, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(background))
            image->SetColor(BACKGROUND_COLOR);
        FrameSetZOrder(background, 0);
        FrameFadeOpacity(background, FRAME_FADE_FROM_SOURCE, 0.0f, 1.0f, BACKGROUND_FADE_SECONDS);
        // A plain image sends no NOTIFY_DONE, so this timer takes the place of the cinematic's end
        // and leads to Reveal.
        FrameTimerSet(self, BACKGROUND_TIMER, BACKGROUND_FADE_SECONDS);
    } else {
        LogPrintf(LOG_ERROR, "Reward: No valid case for switch variable 'type' (%u)", type);
    }
}

void CRewardRoot::SetTitle(const wchar* codedText) {
    FrameId title = Child(REWARD_ROOT_CHILD_TITLE);
    if (!title) {
        title = FrameCreate(ThisFrame(), 0x30, REWARD_ROOT_CHILD_TITLE, CtlTextProc, nullptr);
        CtlTextSetStyle(title, TITLE_STYLE);
        FrameSetZOrder(title, 2);
        // Created transparent like the other parts; Reveal brings it in. A later call only changes
        // the text and leaves the opacity alone.
        FrameSetOpacity(title, 0.0f);
    }
    CtlTextSetText(title, codedText);
}

// Two zero amounts remove the whole numbers part, so Layout and NativeSize, which test for the
// child, leave no gap for it.
void CRewardRoot::SetNumbers(uint32_t experience, uint32_t coins) {
    FrameId numbers = Child(REWARD_ROOT_CHILD_NUMBERS);
    if (!experience && !coins) {
        if (numbers)
            FrameDestroy(numbers);
        return;
    }
    if (!numbers) {
        numbers = FrameCreate(ThisFrame(), 0xB0, REWARD_ROOT_CHILD_NUMBERS, &CRewardNumerical::Proc, nullptr);
        FrameSetZOrder(numbers, 2);
        FrameSetOpacity(numbers, 0.0f);
    }
    if (CRewardNumerical* object = CRewardNumerical::FromFrameId(numbers))
        object->SetAmounts(coins, experience);
}

void CRewardRoot::OnReady() {
    FrameShow(Child(REWARD_ROOT_CHILD_ACCEPT), true);
}

void CRewardRoot::Enable(bool enabled) {
    FrameEnable(Child(REWARD_ROOT_CHILD_ITEMS), enabled);
    FrameEnable(Child(REWARD_ROOT_CHILD_ACCEPT), enabled);
}

void CRewardRoot::OnOverflowStateChanged(CharClient::ICharacter* character, bool full) {
    // Ignores reports for any character other than the owner of the joined inventory.
    if (!m_inventory || m_inventory->GetOwnerCharacter() != character) {
        LogPrintf(LOG_ERROR, "Reward: told of another inventory (m_inventory->GetOwnerCharacter() == character)");
        return;
    }
    Enable(!full);
    // Clearing the flag allows another try after an accept that OnAccept turned down because of
    // overflow items.
    if (!full)
        m_accepted = false;
}

void CRewardRoot::OnInventoryDestroyed(CharClient::ICharacter* character) {
    if (m_inventory && m_inventory->GetOwnerCharacter() == character)
        Leave();
}

// Forwards one accept at a time. The flag is set before the owner is called, so a nested call
// can't send it twice, and the controls are disabled afterwards in every case.
void CRewardRoot::Accept() {
    IRewardItems* items = Items();
    const Content::CItemDef* selected = items ? items->GetSelected() : nullptr;
    if (!m_accepted) {
        m_accepted = true;
        if (auto* notify = static_cast<IRewardRootNotify*>(GetNotify()))
            notify->OnAccept(selected ? selected->m_DataId : 0);
    }
    Enable(false);
}

void CRewardRoot::Reveal() {
    // Walks the codes from REWARD_ROOT_CHILD_ACCEPT to REWARD_ROOT_CHILD_NUMBERS and relies on
    // their numeric order: a new part whose code lies outside that range would stay transparent.
    // Codes without a child are skipped.
    for (int32_t code = REWARD_ROOT_CHILD_ACCEPT; code <= REWARD_ROOT_CHILD_NUMBERS; ++code)
        if (const FrameId child = Child(code))
            FrameFadeOpacity(child, FRAME_FADE_FROM_SOURCE, 0.0f, 1.0f, REVEAL_SECONDS);
}

// Stacks the parts from top to bottom by taking strips off the margin rectangle m. With a title,
// 90 and then 300 units are taken before the items; without one, only 300.
void CRewardRoot::Layout(const FrameLayoutRec& rec) {
    RectF m = rec.content;
    const uint32_t centreTop = FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP;
    if (const FrameId background = Child(REWARD_ROOT_CHILD_BACKGROUND)) {
        // Placed through a copy, so the placement can't alter m for the parts that follow. The
        // title does the same.
        RectF b = m;
        FramePlaceInMargins(background, centreTop, &b, nullptr);
    }
    if (const FrameId title = Child(REWARD_ROOT_CHILD_TITLE)) {
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 90.0f);
        RectF t = m;
        FramePlaceInMargins(title, centreTop, &t, nullptr);
    }
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 300.0f);
    FramePlaceInMargins(Child(REWARD_ROOT_CHILD_ITEMS), 0x112, &m, nullptr);
    if (const FrameId numbers = Child(REWARD_ROOT_CHILD_NUMBERS)) {
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 10.0f);
        FramePlaceInMargins(numbers, 0x112, &m, nullptr);
    }
    if (const FrameId button = Child(REWARD_ROOT_CHILD_ACCEPT)) {
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 30.0f);
        FramePlaceInMargins(button, 0x112, &m, nullptr);
    }
}

void CRewardRoot::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>(); rec && rec->notifyId == NOTIFY_DONE) {
                if (rec->childCode == REWARD_ROOT_CHILD_BACKGROUND)
                    Reveal();
                else if (rec->childCode == REWARD_ROOT_CHILD_ACCEPT)
                    Accept();
            }
            break;
        case FRAME_MSG_TIMER:
            Reveal();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

int32_t CRewardRoot::NativeSize(FrameParam p1) {
    Vec2* out = WidgetNativeSizeOut(p1);
    if (!out)
        return 0;
    // Starts from the 300 units that Layout reserves above the items; the gaps of 10 and 30 match
    // those in Layout too and have to change together. Items of 400 by 100, numbers of 212 by 40
    // and a button of 256 by 64 give a height of 300 + 100 + 50 + 94 = 544.
    Vec2 size = {0.0f, 300.0f};
    const struct {
        int32_t code;
        float gap;
    } parts[] = {{REWARD_ROOT_CHILD_ITEMS, 0.0f}, {REWARD_ROOT_CHILD_NUMBERS, 10.0f}, {REWARD_ROOT_CHILD_ACCEPT, 30.0f}};
    for (const auto& part : parts)
        if (const FrameId child = Child(part.code)) {
            const Vec2 s = FrameGetNativeSize(child);
            size.x = std::max(size.x, s.x);
            size.y += s.y + part.gap;
        }
    if (const FrameId background = Child(REWARD_ROOT_CHILD_BACKGROUND))
        size.x = std::max(size.x, FrameGetNativeSize(background).x);
    *out = size;
    return 0;
}

// Background cinematic

void CBackgroundFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    if (Cinema::IContext* cinema = CinemaContext())
        m_scene = cinema->CreateScene(REWARD_SCENE, this);
}

void CBackgroundFrame::Teardown() {
    if (m_scene) {
        // Playback is stopped before the reference is given up, and the pointer is cleared so
        // later callbacks find no scene.
        m_scene->Stop();
        m_scene->Release();
    }
    m_scene = nullptr;
}

void CBackgroundFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p1, (void)p2;
    if (hdr.msgId == BACKGROUND_MSG_PLAY && m_scene)
        m_scene->Play(0.0f);
}

int32_t CBackgroundFrame::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = BACKGROUND_SIZE;
    return 0;
}

void CBackgroundFrame::CinemaReady() {
    // Starts the scene only when it is loaded and neither playing nor done, so a repeated ready
    // call can't restart it. A replay goes through BACKGROUND_MSG_PLAY instead.
    if (m_scene && !m_scene->IsLoading() && !m_scene->IsPlaying() && !m_scene->IsDone())
        m_scene->Play(0.0f);
}

void CBackgroundFrame::CinemaFinished() {
    // Reaches CRewardRoot::FrameMessage with the background's child code and triggers Reveal
    // there.
    FrameNotifyParent(ThisFrame(), NOTIFY_DONE, 0, nullptr);
}

// Numbers

void CRewardNumerical::SetAmounts(uint32_t coins, uint32_t experience) {
    const FrameId self = ThisFrame();
    const struct {
        int32_t code;
        uint32_t amount;
        FrameProc proc;
        uint32_t styles;
        uint32_t label;
    } meters[] = {{REWARD_NUMBERS_CHILD_EXPERIENCE, experience, &RewardIconMeter::Proc, 0x30, TEXT_EXPERIENCE_LABEL},
                  {REWARD_NUMBERS_CHILD_COINS, coins, &MoneyMeter::Proc, 0x930, TEXT_COINS_LABEL}};
    for (const auto& meter : meters) {
        FrameId child = FrameGetChild(self, meter.code);
        if (!meter.amount) {
            if (child)
                FrameDestroy(child);
            continue;
        }
        if (!child) {
            child = FrameCreate(self, meter.styles, meter.code, meter.proc, nullptr);
            FrameSendMsg(child, METER_MSG_SET_TEXT_STYLE, METER_TEXT_STYLE, 0);
            FrameSendMsg(child, METER_MSG_SET_TOOLTIP, TextEncodeId(meter.label), 0);
        }
        FrameSendMsg(child, METER_MSG_SET_VALUE, meter.amount, 0);
    }
    // Adding, removing or changing a meter can alter the total width, so the size has to be
    // measured again.
    FrameInvalidateNativeSize(self);
}

void CRewardNumerical::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        // A plain band centred behind the amounts.
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
            const RectF& r = rec->content;
            WidgetDrawSolid(ThisFrame(), NUMBERS_BACKGROUND_COLOR,
                            RewardCentredRect({(r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f}, NUMBERS_BACKGROUND_SIZE), 0,
                            NUMBERS_BACKGROUND_SIZE);
        }
        return;
    }
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        RectF m = rec->content;
        // Experience stands left of the coins; NativeSize goes through the same codes and uses the
        // same gap.
        for (int32_t code : {REWARD_NUMBERS_CHILD_EXPERIENCE, REWARD_NUMBERS_CHILD_COINS})
            if (const FrameId child = FrameGetChild(ThisFrame(), code)) {
                FramePlaceInMargins(child, 0x94, &m, nullptr);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, NUMBERS_GAP);
            }
    }
}

int32_t CRewardNumerical::NativeSize(FrameParam p1) {
    Vec2* out = WidgetNativeSizeOut(p1);
    if (!out)
        return 0;
    Vec2 size = {0.0f, 0.0f};
    bool first = true;
    for (int32_t code : {REWARD_NUMBERS_CHILD_EXPERIENCE, REWARD_NUMBERS_CHILD_COINS})
        if (const FrameId child = FrameGetChild(ThisFrame(), code)) {
            const Vec2 s = FrameGetNativeSize(child);
            // The gap is added only between meters: widths of 100 and 80 give 100 + 32 + 80 = 212,
            // while a single meter of 100 stays 100. The height is that of the tallest one.
            size.x += s.x + (first ? 0.0f : NUMBERS_GAP);
            size.y = std::max(size.y, s.y);
            first = false;
        }
    *out = size;
    return 0;
}

}  // namespace Ui::Reward

int32_t RewardFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Reward::CRewardFrame::Proc(hdr, p1, p2);
}
