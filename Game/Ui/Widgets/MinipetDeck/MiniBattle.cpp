/*
 * Puts the controlled player's battle on screen and sends clicks on it back to the battle. The
 * root frame finds a battle or is told of one and creates the battle frame, which hands the battle
 * pointer to two rows, and they hand it to their slots. Later changes arrive as context
 * notifications, which the battle frame and the slots filter by battle, while the order recharge
 * is polled on each advance message. SetBattle and SetSlot have to follow creation, because they
 * supply the pointer that playing, drawing and filtering depend on.
 */
#include "Game/Ui/Widgets/MinipetDeck/MiniBattle.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsTarget.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Game/WorldView/WvContext.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace Ui::MiniBattle {

namespace {

using MinipetBattleClient::IMinipetBattle;

constexpr Vec2 BATTLE_SIZE = {400.0f, 300.0f};
constexpr float MINI_GAP = 50.0f;
constexpr float MINI_TOP = 20.0f;
constexpr float ROWS_BOTTOM = 35.0f;
constexpr float ROW_GAP = 5.0f;
constexpr float SLOT_GAP = 5.0f;
constexpr float SLOT_SIZE = 64.0f;
// Also the range of child codes in a row: slot i is created, laid out and measured under code i, 0
// to 3.
constexpr uint32_t HAND_SLOTS = 4;
constexpr uint32_t TEXT_FORFEIT = 48308;
constexpr uint8_t ROW_COLOR[4] = {64, 128, 64, 128};
constexpr Vec2 ART_SIZE = {128.0f, 128.0f};
constexpr RectF ART_INNER = {16.0f, 16.0f, 112.0f, 112.0f};
// Four by two cells of 64 units, the grid that BattleSlotCellRect divides, so the two have to
// change together.
constexpr Vec2 ATLAS_SIZE = {256.0f, 128.0f};
constexpr float PRESS_INSET = 4.0f;
constexpr uint32_t RECHARGE_TINT = 0xFF0D0D0D;
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t PLACE_BOTTOM_RIGHT = 9;
constexpr uint32_t PLACE_TOP_CENTER_CONSUME_HEIGHT = 0x112;
constexpr uint32_t PLACE_BOTTOM_CENTER_CONSUME_HEIGHT = 0x103;
constexpr uint32_t PLACE_LEFT_CENTER_CONSUME_WIDTH = 0x86;

CharClient::CContext* Chars() {
    return CharClientContext();
}

// Zero stands for no player, whether the character context is absent or has no controlled player.
uint32_t ControlledPlayerId() {
    CharClient::CContext* chars = Chars();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    return player ? player->GetPlayerId() : 0;
}

void AddNotify(MinipetBattleClient::IContextNotify* notify) {
    if (MinipetBattleClient::IContext* battles = MinipetBattleClientContext())
        battles->AddNotify(notify);
}

// Looks the context up again instead of remembering it, so a frame can still be destroyed after
// the context has been taken away.
void RemoveNotify(MinipetBattleClient::IContextNotify* notify) {
    if (MinipetBattleClient::IContext* battles = MinipetBattleClientContext())
        battles->RemoveNotify(notify);
}

void SetBattleCamera(bool on) {
    if (IWorldView* view = WorldViewFind())
        view->SetCameraMode(BATTLE_CAMERA_MODE, on ? 1 : 0);
}

// Turns a file id into the path string a picture takes, or into an empty string if that fails. The
// buffer belongs to the object, so an IdPath has to be a named local that lives until the picture
// using it has been added.
struct IdPath {
    explicit IdPath(uint32_t fileId) {
        if (!FileMakeIdPath(fileId, path))
            path[0] = 0;
    }
    wchar path[FILE_ID_PATH_CHARS] = {};
};

using Picture = WidgetPicture;

void Add(FrameId frameId, const Picture& picture) {
    WidgetDrawPictureOf(frameId, picture);
}

void AddArt(FrameId frameId, uint32_t layer, uint32_t fileId, uint32_t shader, const RectF& rect) {
    const IdPath path(fileId);
    Add(frameId, Picture{layer, path.path, nullptr, shader, rect});
}

const Content::CItemDef* MinipetItemDef(const Content::CMinipetDef* minipet) {
    return minipet ? Content::ContentDefCast<Content::CItemDef>(minipet->GetItem()) : nullptr;
}

const Content::CSkillDef* OrderSkill(const Content::CMinipetBattleOrderDef* order) {
    return order ? Content::ContentDefCast<Content::CSkillDef>(order->GetSkill()) : nullptr;
}

}  // namespace

// CBattleRootFrame

CBattleRootFrame::CBattleRootFrame() {
    // Registered from construction on, so joins and ends reach the root while no battle is shown.
    // The destructor undoes this, or the context would keep a dangling listener.
    AddNotify(this);
}

CBattleRootFrame::~CBattleRootFrame() {
    RemoveNotify(this);
}

// Covers a battle already running when the scene is made; one joined later comes in through
// OnBattlePlayerAdded.
void CBattleRootFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    CharClient::CContext* chars = Chars();
    // The scene may stand before the character does: then no battle is shown.
    CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
    MinipetBattleClient::IContext* battles = MinipetBattleClientContext();
    if (!controlled || !battles)
        return;
    if (IMinipetBattle* battle = battles->FindBattleByCharacter(controlled))
        ShowBattle(battle);
}

// Expects CHILD_BATTLE to be free: Create runs before there is such a child and
// OnBattlePlayerAdded checks for one. The battle is handed over after creation, once the frame can
// be reached by its id.
void CBattleRootFrame::ShowBattle(IMinipetBattle* battle) {
    const FrameId id = CreateChild<CBattleFrame>(ThisFrame(), 0x88, CHILD_BATTLE, FrameParam(),
                                                 static_cast<IBattleRootFrame*>(this));
    if (CBattleFrame* frame = CBattleFrame::FromFrameId(id))
        frame->SetBattle(battle);
}

// Needs the battle to be still alive, as it asks it about the controlled character. The battle
// frame has to go now because it and its slots keep plain pointers to the battle.
void CBattleRootFrame::OnBattleDestroyed(IMinipetBattle* battle) {
    CharClient::CContext* chars = Chars();
    CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
    if (!controlled || !battle || !battle->IsParticipant(controlled))
        return;
    const FrameId frame = FrameGetChild(ThisFrame(), CHILD_BATTLE);
    ASSERTMSG(frame, "battleFrameId");
    if (frame)
        FrameDestroy(frame);
}

void CBattleRootFrame::OnBattlePlayerAdded(IMinipetBattle* battle, uint32_t playerId) {
    // Zero is tested first because it means no controlled player; otherwise a playerId of 0 would
    // count as a match.
    const uint32_t me = ControlledPlayerId();
    if (!me || playerId != me)
        return;
    if (FrameGetChild(ThisFrame(), CHILD_BATTLE)) {
        LogPrintf(LOG_ERROR, u"MinipetBattle: the controlled player joined a second battle (!GetChildFrame(CHILD_BATTLE)).");
        return;
    }
    ShowBattle(battle);
}

// CBattleFrame

CBattleFrame::~CBattleFrame() {
    // This frame registers in SetBattle, so one that never got a battle has nothing to remove.
    if (m_battle)
        RemoveNotify(this);
    // Sent whatever the last state was: a frame destroyed before teardown would otherwise leave
    // the battle camera on.
    SetBattleCamera(false);
}

// Both rows are made before a battle is known, so that SetBattle can find them by child code and
// pass the battle on.
void CBattleFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameCreate(self, 0x10, BATTLE_CHILD_STATE, CtlTextProc, nullptr);
    const FrameId orders = CreateChild<CBattleOrdersFrame>(self, 0x90, BATTLE_CHILD_ORDERS, FrameParam(),
                                                           static_cast<ITFrameNotify*>(this));
    FrameShow(orders, false);
    CreateChild<CBattlePetsFrame>(self, 0x90, BATTLE_CHILD_PETS, FrameParam(), static_cast<ITFrameNotify*>(this));
    FrameCreate(self, 0x10, BATTLE_CHILD_FORFEIT, CtlBtnStandardProc, TextEncodeId(TEXT_FORFEIT));
}

// Takes one battle for the life of the frame. A null one is ignored; a second one asserts and is
// ignored too.
void CBattleFrame::SetBattle(IMinipetBattle* battle) {
    ASSERTMSG(!m_battle, "m_battle == NULL");
    if (m_battle || !battle)
        return;
    m_battle = battle;
    AddNotify(this);
    // Notifications tell only of changes, so the state the battle is already in has to be read
    // once here.
    ShowState(m_battle->GetState());
    if (CBattlePetsFrame* pets = CBattlePetsFrame::FromFrameId(Child(BATTLE_CHILD_PETS)))
        pets->SetBattle(battle);
    if (CBattleOrdersFrame* orders = CBattleOrdersFrame::FromFrameId(Child(BATTLE_CHILD_ORDERS)))
        orders->SetBattle(battle);
}

// A state out of range is logged and still goes on to the label. Only two states touch the camera;
// the others leave it as it was, so it stays on from fight prep until teardown.
void CBattleFrame::ShowState(uint32_t state) {
    if (state >= MinipetBattleClient::MINIPET_BATTLE_STATES)
        LogPrintf(LOG_ERROR, u"MinipetBattle: No valid case for switch variable 'EMinipetBattleState' (%u).", state);
    if (state == MinipetBattleClient::MINIPET_BATTLE_STATE_FIGHT_PREP)
        SetBattleCamera(true);
    else if (state == MinipetBattleClient::MINIPET_BATTLE_STATE_TEARDOWN)
        SetBattleCamera(false);
    CtlTextSetRawText(Child(BATTLE_CHILD_STATE), MinipetBattleClient::MpbGetStateLabel(state));
}

void CBattleFrame::OnBattleStateChanged(IMinipetBattle* battle, uint32_t newState, uint32_t) {
    if (battle == m_battle)
        ShowState(newState);
}

// Keeps at most one target frame a side, keyed by child code. The old one is destroyed first so
// that its code is free again; a null character just empties the side.
void CBattleFrame::OnBattlePlayerCharacterChanged(IMinipetBattle* battle, uint32_t playerId,
                                                  CharClient::ICharacter* character) {
    if (battle != m_battle)
        return;
    // Anyone but the controlled player counts as the enemy. With no controlled player the id
    // compared is 0, so a nonzero playerId goes to the enemy side.
    const int32_t code = playerId == ControlledPlayerId() ? CHILD_ACTIVE_MINI_ALLY : CHILD_ACTIVE_MINI_ENEMY;
    if (const FrameId old = Child(code))
        FrameDestroy(old);
    if (character)
        FrameCreate(ThisFrame(), 0x30, code, TargetCharacterFrameProc, character->GetAgent());
    FrameInvalidateLayout(ThisFrame());
}

// Places the children in one shrinking margins rectangle, so the order of the calls decides the
// stacking. The label takes its height first, then the rows are stacked from the bottom, orders
// before pets.
void CBattleFrame::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    const float w = rec.width, h = rec.height;
    {
        // A copy, so that placing the button takes no space from the label and the rows.
        RectF corner = margins;
        FramePlaceInMargins(Child(BATTLE_CHILD_FORFEIT), PLACE_BOTTOM_RIGHT, &corner, nullptr);
    }
    FramePlaceInMargins(Child(BATTLE_CHILD_STATE), PLACE_TOP_CENTER_CONSUME_HEIGHT, &margins, nullptr);
    // The minis stand on either side of the middle, MINI_GAP apart. At width 400 the ally's right
    // edge is (400 - 50) / 2 = 175, from which its width is subtracted, and the enemy's left edge
    // is (400 + 50) / 2 = 225.
    if (const FrameId ally = Child(CHILD_ACTIVE_MINI_ALLY)) {
        const Vec2 size = FrameGetNativeSize(ally);
        FrameSetPlacement(ally, {(w - MINI_GAP) / 2.0f - size.x, h - MINI_TOP - size.y}, size);
    }
    if (const FrameId enemy = Child(CHILD_ACTIVE_MINI_ENEMY)) {
        const Vec2 size = FrameGetNativeSize(enemy);
        FrameSetPlacement(enemy, {(w + MINI_GAP) / 2.0f, h - MINI_TOP - size.y}, size);
    }
    // Counted from the bottom of the content, 35 units stay empty, an orders row of 64 fills 35 to
    // 99, a gap of 5 follows, and the pets begin at 104.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, ROWS_BOTTOM);
    FramePlaceInMargins(Child(BATTLE_CHILD_ORDERS), PLACE_BOTTOM_CENTER_CONSUME_HEIGHT, &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, ROW_GAP);
    FramePlaceInMargins(Child(BATTLE_CHILD_PETS), PLACE_BOTTOM_CENTER_CONSUME_HEIGHT, &margins, nullptr);
}

void CBattleFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            // Only notify id 3 from the forfeit button counts, and only once a battle is set. The
            // request does not close the frame; that happens when the end of the battle reaches
            // the root.
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == BATTLE_CHILD_FORFEIT && rec->notifyId == 3 && m_battle)
                m_battle->RequestLeave();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

int32_t CBattleFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = BATTLE_SIZE;
    return 0;
}

// The rows

template <typename CX, typename ICX, uint32_t SLOT_TYPE>
TBattleRowFrame<CX, ICX, SLOT_TYPE>::TBattleRowFrame() {
    AddNotify(this);
}

template <typename CX, typename ICX, uint32_t SLOT_TYPE>
TBattleRowFrame<CX, ICX, SLOT_TYPE>::~TBattleRowFrame() {
    RemoveNotify(this);
}

// The slots are made here and not at creation because SetSlot needs the battle. A second call
// would create children under codes already in use; CBattleFrame::SetBattle prevents that by
// accepting one battle only.
template <typename CX, typename ICX, uint32_t SLOT_TYPE>
void TBattleRowFrame<CX, ICX, SLOT_TYPE>::SetBattle(IMinipetBattle* battle) {
    ASSERTMSG(battle, "battle");
    if (!battle)
        return;
    for (uint32_t i = 0; i < HAND_SLOTS; ++i) {
        // The base class depends on the template parameters, so the call needs the template
        // keyword and inherited members need this->.
        const FrameId id = TFrame<CX, ICX>::template CreateChild<CBattleSlotFrame>(
            this->ThisFrame(), 0xB0, static_cast<int32_t>(i), FrameParam(), static_cast<ITFrameNotify*>(this));
        if (CBattleSlotFrame* slot = CBattleSlotFrame::FromFrameId(id))
            slot->SetSlot(battle, i, SLOT_TYPE);
    }
    FrameInvalidateNativeSize(this->ThisFrame());
}

template <typename CX, typename ICX, uint32_t SLOT_TYPE>
void TBattleRowFrame<CX, ICX, SLOT_TYPE>::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = this->ThisFrame();
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        IMaterialCache* cache = UiGetMaterialCache();
        // The cache is asked only when rec is set as well, so a non-null material also vouches for
        // rec where its content is read below.
        CIGrMaterial* material = rec && cache ? cache->GetSolidMaterial(ROW_COLOR, 1) : nullptr;
        if (!material)
            return;
        FrameContentParams params;
        params.Init();
        params.SetLayer(0);
        params.SetMaterial(material, {1.0f, 1.0f});
        params.SetModelRect(rec->content);
        FrameAddContent(self, params);
        // Gives up the reference obtained from the cache, after the content has been added with
        // it.
        RefCountPtrRelease(material);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF margins = rec->content;
        // The gap goes before each slot except the first one found, so none leads or trails the
        // row. With 64-unit slots the offsets are 0, 69, 138 and 207.
        bool first = true;
        for (int32_t i = 0; i < static_cast<int32_t>(HAND_SLOTS); ++i) {
            const FrameId slot = FrameGetChild(self, i);
            if (!slot)
                continue;
            if (!first)
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, SLOT_GAP);
            first = false;
            FramePlaceInMargins(slot, PLACE_LEFT_CENTER_CONSUME_WIDTH, &margins, nullptr);
        }
    }
}

template <typename CX, typename ICX, uint32_t SLOT_TYPE>
int32_t TBattleRowFrame<CX, ICX, SLOT_TYPE>::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Widths add up and the greatest height wins: four 64-unit slots give 4 * 64 + 3 * 5 = 271 by
    // 64. The three gaps are fixed and do not follow the number of slots found or HAND_SLOTS.
    float width = 0.0f, tallest = 0.0f;
    for (int32_t i = 0; i < static_cast<int32_t>(HAND_SLOTS); ++i)
        if (const FrameId slot = FrameGetChild(this->ThisFrame(), i)) {
            const Vec2 size = FrameMeasureNativeSize(slot, {query->availableWidth, query->availableHeight});
            width += size.x;
            tallest = std::max(tallest, size.y);
        }
    *query->nativeSize = {width + 3 * SLOT_GAP, tallest};
    return 0;
}

// The member bodies are in this .cpp, so both row types are instantiated here, below the last of
// them. The arguments have to match the base classes named in the header; 0 and 1 are the order
// and minipet slot types.
template class TBattleRowFrame<CBattleOrdersFrame, IBattleOrdersFrame, 0>;
template class TBattleRowFrame<CBattlePetsFrame, IBattlePetsFrame, 1>;

// CBattleSlotFrame

uint32_t BattleSlotActivationCell(float activationTime) {
    // Negative times are raised to 0 first, since converting a negative float to unsigned is
    // undefined. A time of 1.25 gives floor(12.5) = 12, and 12 mod 8 is cell 4; one round takes
    // 0.8 seconds.
    const float steps = std::floor(10.0f * std::max(activationTime, 0.0f));
    return static_cast<uint32_t>(std::fmod(steps, 8.0f));
}

RectF BattleSlotCellRect(uint32_t cell) {
    // Cells run left to right, four to a row, and the first row has the larger y. Cell 5 gives x =
    // 64 * 1 = 64 and y = 128 - 64 * 2 = 0, so {64, 0, 128, 64}. A cell above 7 would fall outside
    // the atlas.
    const float x = 64.0f * static_cast<float>(cell % 4);
    const float y = 128.0f - 64.0f * static_cast<float>(cell / 4 + 1);
    return {x, y, x + 64.0f, y + 64.0f};
}

CBattleSlotFrame::CBattleSlotFrame() {
    AddNotify(this);
}

CBattleSlotFrame::~CBattleSlotFrame() {
    RemoveNotify(this);
}

void CBattleSlotFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // The activation clock, the recharge poll and the running redraw all hang on this message.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    FrameMouseEnable(ThisFrame(), 0x11);
}

// Fixes battle, hand slot and type once. The slot starts out empty; its content comes through the
// hand notifications, which are matched against these three fields.
void CBattleSlotFrame::SetSlot(IMinipetBattle* battle, uint32_t handSlot, uint32_t slotType) {
    ASSERTMSG(!m_battle, "m_battle == NULL");
    ASSERTMSG(battle, "battle != NULL");
    if (m_battle || !battle)
        return;
    m_battle = battle;
    m_handSlot = handSlot;
    m_slotType = slotType;
    FrameInvalidateContent(ThisFrame());
}

// Asks the battle afresh on each call, so the answer follows the state without a notification. An
// order slot leaves the decision to MpbIsOrderPlayable; a minipet slot needs fight prep, a minipet
// in the hand and no living local mini.
bool CBattleSlotFrame::CanPlay() const {
    if (!m_battle || Has(FLAG_RECHARGE_IS_ACTIVE) || Has(FLAG_IS_ACTIVATING))
        return false;
    const uint32_t state = m_battle->GetState();
    if (m_slotType == BATTLE_SLOT_TYPE_ORDER)
        return MinipetBattleClient::MpbIsOrderPlayable(m_orderDef, state);
    if (m_slotType == BATTLE_SLOT_TYPE_MINIPET) {
        CharClient::ICharacter* mini = m_battle->GetLocalCharacter();
        return state == MinipetBattleClient::MINIPET_BATTLE_STATE_FIGHT_PREP && (!mini || mini->IsDead()) &&
               m_minipetDef;
    }
    return false;
}

// Shared end of both hand handlers, called after the new definition is stored because Tooltip
// reads it. A new hand also ends the wait that MouseUp started.
void CBattleSlotFrame::HandChanged() {
    SetFlag(FLAG_IS_ACTIVATING, false);
    Tooltip();
    FrameInvalidateContent(ThisFrame());
}

// A change to whichever state ends a pending play. Nothing is invalidated here, as the next
// advance message redraws the slot anyway.
void CBattleSlotFrame::OnBattleStateChanged(IMinipetBattle* battle, uint32_t, uint32_t) {
    if (battle == m_battle)
        SetFlag(FLAG_IS_ACTIVATING, false);
}

// Every slot hears of every hand change, and a number such as 2 exists in both rows, so battle,
// type and number all have to match.
void CBattleSlotFrame::OnBattleHandMinipetChanged(IMinipetBattle* battle, uint32_t slot,
                                                  const Content::CMinipetDef* def) {
    if (battle != m_battle || m_slotType != BATTLE_SLOT_TYPE_MINIPET || slot != m_handSlot)
        return;
    m_minipetDef = def;
    m_orderDef = nullptr;
    HandChanged();
}

void CBattleSlotFrame::OnBattleHandOrderChanged(IMinipetBattle* battle, uint32_t slot,
                                                const Content::CMinipetBattleOrderDef* def) {
    if (battle != m_battle || m_slotType != BATTLE_SLOT_TYPE_ORDER || slot != m_handSlot)
        return;
    m_orderDef = def;
    m_minipetDef = nullptr;
    HandChanged();
}

// Runs when the pointer arrives and again when the hand changes under it. The open tooltip, child
// 0, is dropped even if no new one follows, so a slot that became empty shows no stale text.
void CBattleSlotFrame::Tooltip() {
    const FrameId self = ThisFrame();
    if (!m_mouseOver)
        return;
    if (const FrameId open = FrameGetChild(self, 0))
        FrameDestroy(open);
    if (m_slotType == BATTLE_SLOT_TYPE_MINIPET) {
        if (const Content::CItemDef* itemDef = MinipetItemDef(m_minipetDef)) {
            ItemToolTipCreateParams params;
            params.itemDef = itemDef;
            CtlDialogCreateDefault(self, 0, 0, &ToolTip::CItemToolTipFrame::Proc, &params);
        }
    } else if (m_slotType == BATTLE_SLOT_TYPE_ORDER) {
        if (const Content::CSkillDef* skill = OrderSkill(m_orderDef)) {
            const FrameId dialog = CtlDialogCreateDefault(self, 0, 0, &Tooltip::CSkillTipFrame::Proc, nullptr);
            if (auto* tip = Tooltip::CSkillTipFrame::FromFrameId(CtlTooltipGetContent(dialog)))
                tip->SetSkill(nullptr, skill);
        }
    } else {
        DEFAULT_FATAL(m_slotType);
    }
}

void CBattleSlotFrame::Advance(float dt) {
    if (Has(FLAG_IS_ACTIVATING))
        m_activationTime += dt;
    if (m_slotType == BATTLE_SLOT_TYPE_ORDER && m_battle) {
        const float total = m_battle->GetOrderRechargeTime();
        // Turns time left into a filled share: 3 left of 4 gives 1 - 3 / 4 = 0.25. A total of 0
        // reads as full, which also avoids the division.
        m_rechargeFraction = total > 0.0f ? 1.0f - m_battle->GetOrderRecharge() / total : 1.0f;
        SetFlag(FLAG_RECHARGE_IS_ACTIVE, m_rechargeFraction < 1.0f);
    }
    FrameInvalidateContent(ThisFrame());
}

// A release counts only after a press that this slot accepted. Both input flags are cleared before
// the battle is called, and a release outside the slot cancels the press without playing.
void CBattleSlotFrame::MouseUp(const FrameMouseMsg& msg) {
    if (!Has(FLAG_INPUT_IS_PRESSED))
        return;
    SetFlag(FLAG_INPUT_IS_PRESSED, false);
    SetFlag(FLAG_INPUT_IS_HOVERING, false);
    if (msg.inside && m_battle) {
        if (m_slotType == BATTLE_SLOT_TYPE_MINIPET)
            m_battle->PlayHandMinipet(m_handSlot);
        else if (m_slotType == BATTLE_SLOT_TYPE_ORDER)
            m_battle->PlayHandOrder(m_handSlot);
        else
            DEFAULT_FATAL(m_slotType);
        // Marks the request as pending; CanPlay refuses further presses until a state or hand
        // change clears the flag.
        SetFlag(FLAG_IS_ACTIVATING, true);
    }
    FrameInvalidateContent(ThisFrame());
}

// A minipet's own icon wins if its string is there and not empty; otherwise its item's icon is
// used. On null BuildContent leaves the icon out.
const wchar* CBattleSlotFrame::IconFile() const {
    if (m_slotType == BATTLE_SLOT_TYPE_MINIPET) {
        if (!m_minipetDef)
            return nullptr;
        if (m_minipetDef->GetFileIcon().str && m_minipetDef->GetFileIcon().str[0])
            return m_minipetDef->GetFileIcon().str;
        const Content::CItemDef* item = MinipetItemDef(m_minipetDef);
        return item ? item->GetFileIcon().str : nullptr;
    }
    if (m_slotType == BATTLE_SLOT_TYPE_ORDER) {
        const Content::CSkillDef* skill = OrderSkill(m_orderDef);
        return skill ? skill->GetFileIcon().str : nullptr;
    }
    return nullptr;
}

// Draws the slot from its flags without changing them. The layers rise from the icon at 0 through
// recharge 1, frame 2 and press or hover 5 to the activation at 6.
void CBattleSlotFrame::BuildContent(const FrameBuildContentRec& content) const {
    const FrameId self = ThisFrame();
    RectF rect;
    MathRectMapExtent(&rect, content.content, ART_SIZE, ART_INNER);
    if (Has(FLAG_INPUT_IS_PRESSED))
        rect = {rect.x0 + PRESS_INSET, rect.y0 + PRESS_INSET, rect.x1 - PRESS_INSET, rect.y1 - PRESS_INSET};
    IMaterialCache* cache = UiGetMaterialCache();
    if (const wchar* icon = IconFile()) {
        const IdPath mask(BATTLE_SLOT_ART_MASK);
        float params[4];
        cache->GetStateParams(params, CanPlay() ? 0.0f : 1.0f, 0.0f, 0.0f, 0.0f);
        Picture picture{0, icon, mask.path, 29, rect};
        picture.params = params;
        Add(self, picture);
    }
    if (Has(FLAG_RECHARGE_IS_ACTIVE)) {
        const IdPath sweep(BATTLE_SLOT_ART_RECHARGE), sweepMask(BATTLE_SLOT_ART_RECHARGE_MASK);
        float params[4];
        // More time left than the total would make the fraction negative, so it is clamped for the
        // drawing.
        cache->GetStateParams(params, 1.0f, std::clamp(m_rechargeFraction, 0.0f, 1.0f), 0.0f, 0.0f);
        Picture picture{1, sweep.path, sweepMask.path, 9, rect};
        picture.color = RECHARGE_TINT;
        picture.params = params;
        Add(self, picture);
    }
    AddArt(self, 2, BATTLE_SLOT_ART_FRAME, 1, rect);
    // Both input flags can be set at once and share layer 5, so pressed is tested first.
    if (Has(FLAG_INPUT_IS_PRESSED))
        AddArt(self, 5, BATTLE_SLOT_ART_PRESSED, 35, rect);
    else if (Has(FLAG_INPUT_IS_HOVERING))
        AddArt(self, 5, BATTLE_SLOT_ART_HOVER, 0, rect);
    if (Has(FLAG_IS_ACTIVATING)) {
        const IdPath atlas(BATTLE_SLOT_ART_ACTIVATION);
        const RectF cell = BattleSlotCellRect(BattleSlotActivationCell(m_activationTime));
        Picture picture{6, atlas.path, nullptr, 35, rect};
        picture.textureRect = &cell;
        picture.materialSize = ATLAS_SIZE;
        Add(self, picture);
    }
}

void CBattleSlotFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // CanPlay is asked at the press: a blocked slot never gets the flag, and MouseUp then
            // ignores the release.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->inside && CanPlay()) {
                SetFlag(FLAG_INPUT_IS_PRESSED, true);
                FrameInvalidateContent(ThisFrame());
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            // Has to be set before Tooltip is called, as that returns at once while the flag is
            // false.
            m_mouseOver = p1.U32() != 0;
            if (m_mouseOver)
                Tooltip();
            else if (const FrameId open = FrameGetChild(ThisFrame(), 0))
                FrameDestroy(open);
            // The highlight needs a playable slot at the moment of this message, whereas the
            // tooltip opens for a blocked one too.
            SetFlag(FLAG_INPUT_IS_HOVERING, CanPlay() && m_mouseOver);
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_MOUSE_UP:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                MouseUp(*msg);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                Advance(times[0]);
            break;
        default:
            break;
    }
}

int32_t CBattleSlotFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {SLOT_SIZE, SLOT_SIZE};
    return 0;
}

}  // namespace Ui::MiniBattle
