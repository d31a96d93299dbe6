/*
 * Runs the gift box dialog: a wheel of random item pictures spins while the box is opened, then
 * brakes so that the item received stops in the middle. SetItem builds the child frames and starts
 * a clock; Advance sends the use request once the wheel has turned for a second and closes the
 * dialog if no reward follows. OnGiftItemReceived hands the reward to the selector through
 * SetResult, which moves the selector from free spinning through braking to a targeted stop. Wheel
 * positions count in cells, so the whole part of a position is the index of the cell at the
 * centre. The request flag, the reward flag and the item pointer together decide whether a box
 * still has to be opened, also on replacement and destruction.
 */
#include "Game/Ui/Widgets/Dialog/DlgGiftBox.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharInventory.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <algorithm>
#include <cmath>

namespace {

using ItemClient::IItem;

constexpr uint32_t DIALOG_GIFT_BOX = 11;
constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
// Longest step the wheel integrates at once. A frame of 0.05 seconds is split into 0.033 and
// 0.017, so a slow frame follows nearly the same curve as several fast ones.
constexpr float STEP_SECONDS = 1.0f / 30.0f;
// Distance in cells below which a targeted wheel is put exactly on its target. The exact value
// matters because the end of the motion is tested with ==.
constexpr float SNAP = 0.01f;
constexpr float START_SPEED = 12.0f;
// In cells per second squared. A fall from speed 12 to 4 takes 8 / 6 = 1.33 seconds and covers
// (144 - 16) / 12 = 10.67 cells before the target is set.
constexpr float RESULT_DECELERATION = -6.0f;
constexpr float SLOW_SPEED = 4.0f;
// Lowest speed at the start of a targeted advance. The targeted braking loses its speed a little
// short of the target, and this floor carries the wheel over the rest.
constexpr float MIN_SPEED = 1.0f;
// Distance in cells from the target at which the other pictures begin to fade out.
constexpr float APPROACH = 0.25f;
constexpr float FADE_IN_SECONDS = 1.5f;
constexpr float FADE_OUT_SECONDS = 1.5f;
constexpr Vec2 WHEEL_SIZE = {350.0f, 128.0f};
constexpr float CELL = 128.0f;
// Distance between the left edges of two neighbours: 128 for the picture and a gap of 20.
constexpr float CELL_PITCH = 148.0f;
constexpr Vec2 DIALOG_SIZE = {350.0f, 350.0f};
constexpr float DIALOG_TOP_MARGIN = 10.0f;
// Counted from SetItem, like GIVE_UP_SECONDS, so the wait for a reward is about 6 seconds after
// the request and not 7.
constexpr float USE_AFTER_SECONDS = 1.0f;
constexpr float GIVE_UP_SECONDS = 7.0f;
// Delay from the arrival of the reward to its item description. It runs on a frame timer of its
// own and does not wait for the wheel to stop.
constexpr float ITEM_INFO_SECONDS = 3.0f;
constexpr uint32_t TIMER_CODE_ITEM_INFO_FRAME = 0;
constexpr uint32_t FLAG_REQUEST_SENT = 1u << 0;
constexpr uint32_t TEXT_OPENING = 48799;
constexpr uint32_t TEXT_BONUS = 47794;
constexpr int32_t TEXT_STYLE = 9;
constexpr int32_t BONUS_TEXT_STYLE = 12;
constexpr const wchar* REWARD_TABLE = u"Cashshop Gift Box Bonus";
constexpr const wchar* BONUS_ITEM = u"Bonus Random Gift Box";
constexpr const wchar* NOTIFY_NAME = u"GiftBoxDlg";
// With ARROW_STEP this gives 8 / 2 = 4 strips per arrow.
constexpr float ARROW_LENGTH = 8.0f;
constexpr float ARROW_STEP = 2.0f;
// The wheel's frame pictures and the pointers are plain strokes of one
// colour: a line across the wheel's width above and below it.
constexpr uint32_t STROKE_COLOR = 0xFFE6C878;
constexpr float FRAME_LINE_HEIGHT = 4.0f;

// Matches either the full or the local name, and a missing name counts as no match. StrCmp gives
// zero for equal strings, hence the negations.
bool NameIs(const Content::IContentDef* def, const wchar* name) {
    if (!def)
        return false;
    const wchar* full = def->GetName().str;
    const wchar* local = def->GetLocalName().str;
    return (full && !StrCmp(full, name)) || (local && !StrCmp(local, name));
}

// Checks the content type before the cast, so null and other kinds of content come back as null.
// The cast relies on the content header being the start of the item definition; callers pass
// &def->m_header and get the item back here.
const Content::CItemDef* AsItemDef(const Content::IContentDef* def) {
    return def && def->GetContentType() == Content::CItemDef::TYPE ? reinterpret_cast<const Content::CItemDef*>(def)
                                                                   : nullptr;
}

void FadeIn(FrameId frame, float seconds) { FrameFadeOpacity(frame, 4, 0.0f, 1.0f, seconds); }

}  // namespace

namespace Ui::DialogGiftBox {

// Moves the wheel in steps of at most STEP_SECONDS, either freely with the acceleration the caller
// set or towards m_target. A zero or negative time changes nothing.
void CWheel::Advance(float seconds) {
    while (seconds > 0.0f) {
        // Stops as soon as the target is reached, even with time left over. It also keeps the
        // distance that the braking below divides by from being zero.
        if (m_position == m_target) {
            m_speed = 0.0f;
            m_acceleration = 0.0f;
            return;
        }
        const float step = std::min(seconds, STEP_SECONDS);
        seconds -= step;
        const bool targeted = m_target != NO_TARGET;
        // The braking is worked out anew in each step from the distance left: at speed 4 with 8
        // cells to go it is -0.5. An acceleration set by the caller is therefore overwritten once
        // there is a target.
        if (targeted)
            m_acceleration = -m_speed / (m_target - m_position);
        // Uses the speed from before the step plus half the acceleration times the time squared,
        // so the position must be updated ahead of m_speed.
        m_position += m_acceleration / 2.0f * step * step + m_speed * step;
        m_speed = std::min(m_speed + m_acceleration * step, MAX_SPEED);
        // The second test catches a step that jumped past the target, which would otherwise send
        // the wheel on for another round.
        if (targeted && (std::fabs(m_target - m_position) < SNAP || m_target <= m_position)) {
            m_position = m_target;
            m_speed = 0.0f;
            m_acceleration = 0.0f;
        }
        // The target moves together with the position, so the distance between them is kept. With
        // a LENGTH of 6, position 6.1 and target 10 become 0.1 and 4, and two equal values stay
        // equal.
        while (m_position >= LENGTH) {
            m_position -= LENGTH;
            if (m_target != NO_TARGET)
                m_target -= LENGTH;
        }
        // Keeps the position from going negative, which the selector needs because it converts the
        // floor of the position to an unsigned cell index.
        while (m_position < 0.0f) {
            m_position += LENGTH;
            if (m_target != NO_TARGET)
                m_target += LENGTH;
        }
        ASSERTMSG(0.0f <= m_position && m_position < LENGTH, "0.0f <= m_position && m_position < m_maxPosition");
    }
}

// Draws one entry from all categories as if their loot lists were joined end to end, so a category
// weighs as much as it has entries. Returns null for a null table, a table without loot or an
// empty loot slot; callers show that as a cell without an item.
const Content::IContentDef* PickRandomReward(const Content::CRewardTableDef* table) {
    uint32_t sum = 0;
    for (uint32_t i = 0; table && i < table->GetItemCategoryCount(); ++i)
        if (const Content::CRewardTableCategory* category = table->GetItemCategory(i))
            sum += category->GetLootCount();
    // Also covers the null table, whose sum stays zero. It must come before the draw, since sum -
    // 1 would wrap round to the largest unsigned value.
    if (!sum) {
        LogPrintf(LOG_ERROR, "Ui: the gift box's reward table holds no item (Unable to find random item)");
        return nullptr;
    }
    const uint32_t r = RandomRange(0, sum - 1);
    uint32_t total = 0;
    for (uint32_t i = 0; i < table->GetItemCategoryCount(); ++i) {
        const Content::CRewardTableCategory* category = table->GetItemCategory(i);
        if (!category)
            continue;
        const uint32_t weight = category->GetLootCount();
        total += weight;
        if (total > r) {
            // Turns the draw into an index inside this category. With categories of 3 and 5
            // entries and r = 4, the total reaches 8 in the second one and the index is 5 - (8 -
            // 4) = 1. An empty category does not raise the total and so is not chosen.
            const uint32_t index = weight - (total - r);
            const Content::CRewardTableLoot* loot = category->GetLoot(index);
            return loot ? loot->GetName() : nullptr;
        }
    }
    LogPrintf(LOG_ERROR, "Ui: Unable to find random item");
    return nullptr;
}

// Builds four stepped triangles, one at the middle of each edge, pointing inwards. The list is
// emptied first, so whatever it held before is lost.
void PointerArrowStrips(const RectF& rect, TFArray<RectF>* strips) {
    strips->SetCount(0);
    const float cx = (rect.x0 + rect.x1) / 2.0f;
    const float cy = (rect.y0 + rect.y1) / 2.0f;
    for (float depth = 0.0f; depth < ARROW_LENGTH; depth += ARROW_STEP) {
        // The strips get narrower towards the inside: at depths 0, 2, 4 and 6 they are 8, 6, 4 and
        // 2 wide.
        const float half = (ARROW_LENGTH - depth) / 2.0f;
        strips->Add({cx - half, rect.y1 - depth - ARROW_STEP, cx + half, rect.y1 - depth});
        strips->Add({cx - half, rect.y0 + depth, cx + half, rect.y0 + depth + ARROW_STEP});
        strips->Add({rect.x0 + depth, cy - half, rect.x0 + depth + ARROW_STEP, cy + half});
        strips->Add({rect.x1 - depth - ARROW_STEP, cy - half, rect.x1 - depth, cy + half});
    }
}

//============================================================================
// The pointer and the frame pictures
//============================================================================

class CPointer final : public TCtlInstance<CPointer> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_BUILD_CONTENT)
            return;
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        if (!rec)
            return;
        TFArray<RectF> strips;
        PointerArrowStrips(rec->content, &strips);
        for (uint32_t i = 0; i < strips.Count(); ++i)
            WidgetDrawSolid(ThisFrame(), STROKE_COLOR, strips[i]);
    }
};

class CFramePicture final : public TCtlInstance<CFramePicture> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_BUILD_CONTENT)
            return;
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawSolid(ThisFrame(), STROKE_COLOR, rec->content);
    }
    // Asks for the full width of the wheel and the height of one line, so the picture comes out as
    // a thin bar.
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = {WHEEL_SIZE.x, FRAME_LINE_HEIGHT};
        return 0;
    }
};

//============================================================================
// The wheel of pictures
//============================================================================

class IItemSelector {
public:
    virtual const Content::IContentDef* GetResult() const = 0;
    virtual void SetResult(const Content::IContentDef* result) = 0;
    virtual void Init(const Content::CRewardTableDef* table) = 0;

protected:
    // Protected and not virtual, so a selector can't be deleted through this interface.
    ~IItemSelector() = default;
};

class CItemSelector final : public TFrame<CItemSelector, IItemSelector> {
public:
    const Content::IContentDef* GetResult() const override { return m_result; }

    // Fills the cells with random rewards and starts the spin. The dialog calls it on a newly
    // created selector, as it creates a child frame for each cell.
    void Init(const Content::CRewardTableDef* table) override {
        m_table = table;
        m_state = 0;
        m_wheel = CWheel{};
        m_wheel.m_speed = START_SPEED;
        m_result = nullptr;
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        for (uint32_t cell = 0; cell < GIFT_BOX_CELLS; ++cell) {
            const FrameId frame =
                FrameCreate(ThisFrame(), 0, static_cast<int32_t>(cell), &ItemImage::CItemDefImage::Proc, nullptr);
            // Has to follow the creation of the frame: SetCell looks the image up by its child
            // code and would otherwise store the definition without showing it.
            SetCell(cell, PickRandomReward(m_table));
            FadeIn(frame, FADE_IN_SECONDS);
        }
        // Remembered so that no cell is refilled until the wheel crosses into the next one.
        m_lastFloor = Floor();
        FrameInvalidateLayout(ThisFrame());
    }

    // Puts the result on the wheel and begins to brake. Once a result is held, later calls are
    // ignored, so a second reward can't change the cell the wheel is heading for.
    void SetResult(const Content::IContentDef* result) override {
        if (m_result)
            return;
        m_result = result;
        // The whole cells are taken out of the position and the pictures are renumbered by the
        // same amount, so nothing on screen jumps. Position 2.4 becomes 0.4, and the picture of
        // old cell 2 is now in cell 0.
        const uint32_t d = Floor();
        m_wheel.m_position -= static_cast<float>(d);
        m_wheel.m_acceleration = RESULT_DECELERATION;
        const Content::IContentDef* old[GIFT_BOX_CELLS];
        // A copy is needed because the cells are overwritten while they are being rotated.
        std::copy(std::begin(m_cells), std::end(m_cells), old);
        // Cell 5 is the left neighbour of cell 0. With d = 2 it gets old cell 1, and cells 0 to 3
        // get old cells 2 to 5; old cell 0 is dropped.
        SetCell(5, old[d == 0 ? 5 : d - 1]);
        for (uint32_t cell = 0; cell < 4; ++cell)
            SetCell(cell, old[(d + cell) % GIFT_BOX_CELLS]);
        SetCell(GIFT_BOX_RESULT_CELL, result);
        // The renumbering changed the floor without any movement. Without this line the next
        // Advance would take it for a crossing and refill a cell.
        m_lastFloor = Floor();
        m_state = 1;
        FrameInvalidateLayout(ThisFrame());
    }

    uint32_t State() const { return m_state; }
    const CWheel& Wheel() const { return m_wheel; }
    const Content::IContentDef* Cell(uint32_t cell) const { return cell < GIFT_BOX_CELLS ? m_cells[cell] : nullptr; }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_ADVANCE) {
            if (const float* seconds = p1.As<const float>())
                Advance(seconds[0]);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->content);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = WHEEL_SIZE;
        return 0;
    }

private:
    // Index of the cell at the centre. The conversion needs a position that is not negative, which
    // CWheel::Advance keeps.
    uint32_t Floor() const { return static_cast<uint32_t>(std::floor(m_wheel.m_position)) % GIFT_BOX_CELLS; }

    // Records the definition even if the cell has no image frame. A null definition, or one that
    // is no item, reaches the image as null.
    void SetCell(uint32_t cell, const Content::IContentDef* def) {
        m_cells[cell] = def;
        if (auto* image = ItemImage::CItemDefImage::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(cell))))
            image->SetItemDef(AsItemDef(def), nullptr);
    }

    // Runs one frame of the spin: moves the wheel according to the state, refills a cell that has
    // left the view and asks for a new layout.
    void Advance(float seconds) {
        switch (m_state) {
            case 0:
                m_wheel.Advance(seconds);
                break;
            case 1:
                m_wheel.Advance(seconds);
                // The target is set one full turn ahead plus the result cell. As the position is
                // below LENGTH, the target is in front of the wheel wherever it is, and there is
                // room left to brake.
                if (m_wheel.m_speed <= SLOW_SPEED) {
                    m_wheel.m_target = CWheel::LENGTH + static_cast<float>(GIFT_BOX_RESULT_CELL);
                    m_state = 2;
                }
                break;
            case 2:
                // The speed is raised before the move because the targeted braking alone would let
                // it fade away short of the target.
                m_wheel.m_speed = std::max(m_wheel.m_speed, MIN_SPEED);
                m_wheel.Advance(seconds);
                if (std::fabs(m_wheel.m_target - m_wheel.m_position) <= APPROACH) {
                    for (uint32_t cell = 0; cell < GIFT_BOX_CELLS; ++cell)
                        if (cell != GIFT_BOX_RESULT_CELL)
                            FrameFadeOpacity(FrameGetChild(ThisFrame(), static_cast<int32_t>(cell)), 0, 1.0f, 0.0f,
                                             FADE_OUT_SECONDS);
                    m_state = 3;
                }
                break;
            case 3:
                m_wheel.m_speed = std::max(m_wheel.m_speed, MIN_SPEED);
                m_wheel.Advance(seconds);
                // An exact comparison works here because CWheel::Advance copies the target into
                // the position on arrival. The layout request at the end of this call still draws
                // the final position.
                if (m_wheel.m_position == m_wheel.m_target)
                    FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
                break;
            default:
                ASSERTMSG(false, "No valid case for switch variable 'm_state'");
                break;
        }
        const uint32_t f = Floor();
        if (f != m_lastFloor) {
            m_lastFloor = f;
            // Picks the cell two places to the left of the centre, which lies outside the wheel's
            // width and is the next to come round on the right. For f = 3 that is cell 1, and for
            // f = 0 it is 0 + 4 = 4.
            const uint32_t toChange = f < 2 ? f + 4 : f - 2;
            ASSERTMSG(toChange < GIFT_BOX_CELLS, "toChange < CHILD_ITEMS");
            // The result cell passes through this place as well and must keep the reward, or the
            // wheel would stop on some random item.
            if (!(m_result && toChange == GIFT_BOX_RESULT_CELL))
                SetCell(toChange, PickRandomReward(m_table));
        }
        FrameInvalidateLayout(ThisFrame());
    }

    // Lays the cells out in a row from two places left of the centre, shifted left by the fraction
    // of the position. At a whole position the cell of that index is exactly centred.
    void Layout(const RectF& rect) {
        const float whole = std::floor(m_wheel.m_position);
        const float centre = (rect.x0 + rect.x1) / 2.0f;
        // For a width of 350 and position 3.25, x starts at 175 - 64 - 296 - 37 = -222. Cell 3 is
        // third in the row and spans 74 to 202, a quarter of a pitch left of the middle.
        float x = centre - CELL / 2.0f - 2.0f * CELL_PITCH - CELL_PITCH * (m_wheel.m_position - whole);
        // The number of cells is added before the 2 is taken off so that the unsigned value can't
        // go below zero: position 0 gives cell 4, not a huge index.
        const uint32_t first = (static_cast<uint32_t>(whole) + GIFT_BOX_CELLS - 2) % GIFT_BOX_CELLS;
        for (uint32_t i = 0; i < GIFT_BOX_CELLS; ++i, x += CELL_PITCH) {
            const FrameId cell = FrameGetChild(ThisFrame(), static_cast<int32_t>((first + i) % GIFT_BOX_CELLS));
            FrameSetRect(cell, {x, rect.y0, x + CELL, rect.y0 + CELL});
        }
    }

    const Content::CRewardTableDef* m_table = nullptr;
    const Content::IContentDef* m_result = nullptr;
    const Content::IContentDef* m_cells[GIFT_BOX_CELLS] = {};
    CWheel m_wheel;
    // 0 spins freely, 1 brakes at a fixed rate, 2 runs to the target, 3 covers the last stretch
    // while the other pictures fade.
    uint32_t m_state = 0;
    uint32_t m_lastFloor = 0;
};

//============================================================================
// The dialog
//============================================================================

class CDialogGiftBox final : public TCtlInstance<CDialogGiftBox>,
                             public ItemClient::IItemNotify,
                             public CharClient::IInventoryNotify {
public:
    CDialogGiftBox() : m_dialog(DIALOG_GIFT_BOX) {}
    // The request needs the inventory, so it goes out before this object detaches from it. Paths
    // that clear m_giftBoxItem or m_inventory beforehand make it send nothing.
    ~CDialogGiftBox() {
        // A box not yet opened is opened on the way out.
        if (m_giftBoxItem && !(m_flags & FLAG_REQUEST_SENT))
            UseGiftBox();
        if (m_giftBoxItem)
            m_giftBoxItem->RemoveNotify(this);
        if (m_inventory)
            m_inventory->UnregisterNotify(this, NOTIFY_NAME);
    }
    CDialogGiftBox(const CDialogGiftBox&) = delete;
    CDialogGiftBox& operator=(const CDialogGiftBox&) = delete;

    // Listens to the inventory of the controlled character, which later reports the reward. With
    // no inventory UseGiftBox does nothing.
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const CharClient::CContext* chars = CharClientContext();
        CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
        m_inventory = character ? character->GetInventory() : nullptr;
        ASSERTMSG(m_inventory, "m_inventory");
        if (m_inventory)
            m_inventory->RegisterNotify(this, NOTIFY_NAME);
        CtlDialogSetMargins(FrameGetParent(ThisFrame()), 0.0f, 0.0f, 0.0f, DIALOG_TOP_MARGIN);
    }

    // Takes the id of the box to open in p1. An id that yields no item is logged, and a box
    // already shown stays as it is.
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId != FRAME_MSG_EX)
            return;
        ItemClient::IContext* items = ItemClientContext();
        IItem* item = items ? items->GetItem(p1.U32()) : nullptr;
        if (!item) {
            LogPrintf(LOG_ERROR, "Ui: the gift box dialog got no item for id %u (item)", p1.U32());
            return;
        }
        SetItem(item);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_ADVANCE:
                if (const float* seconds = p1.As<const float>())
                    Advance(seconds[0]);
                break;
            case FRAME_MSG_TIMER:
                if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>())
                    Timer(timer->timerId);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(rec->content);
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = DIALOG_SIZE;
        return 0;
    }

    // Item notification 9.
    void OnItemDestroyed(IItem* item) override {
        ASSERTMSG(m_giftBoxItem == item, "m_giftBoxItem == item");
        if (item != m_giftBoxItem)
            return;
        m_giftBoxItem->RemoveNotify(this);
        // Cleared before Vanish so that the destructor finds no box to open or to detach from.
        m_giftBoxItem = nullptr;
        if (!(m_flags & FLAG_REQUEST_SENT))
            Vanish();
    }

    // Inventory notification 0: items went to the overflow.
    void OnOverflowStateChanged(CharClient::ICharacter* character, bool hasOverflowItems) override {
        (void)character;
        if (hasOverflowItems)
            FrameClose(ThisFrame());
    }

    // Inventory notification 5: the reward arrived.
    void OnGiftItemReceived(CharClient::ICharacter* character, IItem* item) override {
        if (!(m_flags & FLAG_REQUEST_SENT) || !item)
            return;
        ASSERTMSG(m_inventory && m_inventory->GetOwnerCharacter() == character,
                  "m_inventory->GetOwnerCharacter() == character");
        const Content::CItemDef* def = item->GetDef();
        const FrameId self = ThisFrame();
        if (!NameIs(def ? &def->m_header : nullptr, BONUS_ITEM)) {
            if (auto* selector = CItemSelector::FromFrameId(FrameGetChild(self, GIFT_BOX_CHILD_SELECTOR)))
                selector->SetResult(def ? &def->m_header : nullptr);
            // The bonus branch leaves this unset, so a bonus alone does not stop the dialog from
            // giving up.
            m_rewarded = true;
            FrameTimerSet(self, TIMER_CODE_ITEM_INFO_FRAME, ITEM_INFO_SECONDS);
            // The dialog's own clock has no work left after the reward. The selector is registered
            // for itself and goes on turning.
            FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
            return;
        }
        const FrameId text =
            FrameCreate(self, CHILD_STYLES, GIFT_BOX_CHILD_BONUS_TEXT, CtlTextProc, TextEncodeId(TEXT_BONUS));
        CtlTextSetStyle(text, BONUS_TEXT_STYLE);
        FadeIn(text, 2.0f);
        FadeIn(FrameCreate(self, CHILD_STYLES, GIFT_BOX_CHILD_BONUS_FRAME, &CFramePicture::Proc, nullptr), 2.0f);
        const FrameId picture =
            FrameCreate(self, CHILD_STYLES, GIFT_BOX_CHILD_BONUS_ITEM, &ItemImage::CItemDefImage::Proc, nullptr);
        if (auto* image = ItemImage::CItemDefImage::FromFrameId(picture))
            image->SetItemDef(def, nullptr);
        FadeIn(picture, 3.0f);
        FadeIn(FrameCreate(self, CHILD_STYLES, GIFT_BOX_CHILD_BONUS_POINTER, &CPointer::Proc, nullptr), 3.0f);
        FrameInvalidateLayout(self);
    }

    // Inventory notification 18.
    void OnInventoryDestroyed(CharClient::ICharacter* character) override {
        (void)character;
        if (m_inventory)
            m_inventory->UnregisterNotify(this, NOTIFY_NAME);
        m_inventory = nullptr;
        Vanish();
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // Starts over with a new box in the same dialog. A previous box whose request is still due is
    // used first, so replacing it does not leave it unopened.
    void SetItem(IItem* item) {
        const FrameId self = ThisFrame();
        if (m_giftBoxItem) {
            if (!(m_flags & FLAG_REQUEST_SENT))
                UseGiftBox();
            m_giftBoxItem->RemoveNotify(this);
        }
        m_flags &= ~FLAG_REQUEST_SENT;
        m_rewarded = false;
        m_giftBoxItem = item;
        m_giftBoxItem->AddNotify(this);
        // A description still due for the previous box would otherwise appear over the new one.
        FrameTimerKill(self, TIMER_CODE_ITEM_INFO_FRAME);
        m_seconds = 0.0f;
        // Removes the frames of the previous box by their code range. A child added with a code
        // outside this range would survive the change of box.
        for (int32_t code = GIFT_BOX_CHILD_LOWER_FRAME; code <= GIFT_BOX_CHILD_BONUS_TEXT; ++code)
            if (const FrameId child = Child(code))
                FrameDestroy(child);
        // Needed for every box, since the reward of the one before took this registration away.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);

        CtlDialogSetTitle(FrameGetParent(self), IsTextEncodeItemInstanceName(item, IS_TEXT_COLOR_FORM_NORMAL, true),
                          CTL_DIALOG_NO_KEY);
        FrameCreate(self, CHILD_STYLES, GIFT_BOX_CHILD_UPPER_FRAME, &CFramePicture::Proc, nullptr);
        FrameCreate(self, CHILD_STYLES, GIFT_BOX_CHILD_LOWER_FRAME, &CFramePicture::Proc, nullptr);
        CtlTextSetStyle(FrameCreate(self, CHILD_STYLES, GIFT_BOX_CHILD_TEXT, CtlTextProc, TextEncodeId(TEXT_OPENING)),
                        TEXT_STYLE);
        FrameCreate(self, CHILD_STYLES, GIFT_BOX_CHILD_POINTER, &CPointer::Proc, nullptr);
        const FrameId selector =
            FrameCreate(self, CHILD_STYLES, GIFT_BOX_CHILD_SELECTOR, &CItemSelector::Proc, nullptr);

        // The box's definition comes from content: one that is no gift box
        // or lacks the reward table is logged and the wheel stays empty.
        const Content::CItemDef* def = item->GetDef();
        const Content::CItemContainer* container = def ? def->GetItemContainer() : nullptr;
        // The clock is already running at this point, so the request still goes out after a
        // second. The selector is not initialised and so has no pictures and no advance messages
        // of its own.
        if (!def || def->GetType() != ConstItem::ITEM_TYPE_CONTAINER || !container ||
            container->GetType() != ConstItem::CONTAINER_TYPE_GIFT_BOX) {
            LogPrintf(LOG_ERROR,
                      "Ui: item %u is not a gift box (container->GetType() == "
                      "Content::ITEM_CONTAINER_TYPE_GIFT_BOX)",
                      item->GetId());
            return;
        }
        const Content::CRewardTableDef* table = nullptr;
        // Stops at the first reward that fits. The content type is compared before the name, as
        // the cast below depends on it.
        for (uint32_t i = 0; i < container->GetRewardCount() && !table; ++i) {
            const Content::CItemContainerReward* reward = container->GetReward(i);
            const Content::IContentDef* named = reward ? reward->GetName() : nullptr;
            if (named && named->GetContentType() == Content::CRewardTableDef::TYPE && NameIs(named, REWARD_TABLE))
                table = reinterpret_cast<const Content::CRewardTableDef*>(named);
        }
        if (!table) {
            LogPrintf(LOG_ERROR, "Ui: gift box %u has no reward table \"%S\" (rewardTable)", item->GetId(),
                      REWARD_TABLE);
            return;
        }
        if (auto* object = CItemSelector::FromFrameId(selector))
            object->Init(table);
    }

    // Sends the request through the inventory and does nothing if either pointer is null. It
    // leaves m_flags alone; Advance is the one to mark the request as sent.
    void UseGiftBox() {
        if (m_inventory && m_giftBoxItem)
            m_inventory->RequestSellItem(m_giftBoxItem);
    }

    // Clock of the dialog: the use request at 1 second, then Vanish at 7 seconds if no reward came
    // by then.
    void Advance(float seconds) {
        m_seconds += seconds;
        if (m_seconds >= USE_AFTER_SECONDS && m_giftBoxItem && !(m_flags & FLAG_REQUEST_SENT)) {
            UseGiftBox();
            // The box is let go together with the request, as its later destruction is expected
            // and must not close the dialog.
            m_giftBoxItem->RemoveNotify(this);
            m_giftBoxItem = nullptr;
            m_flags |= FLAG_REQUEST_SENT;
        }
        if (m_seconds >= GIVE_UP_SECONDS && (m_flags & FLAG_REQUEST_SENT) && !m_rewarded)
            Vanish();
    }

    // Shows the description of the reward below the wheel. The timer is killed on its first tick,
    // so it acts once, and a description already there is not created again.
    void Timer(uint32_t timerId) {
        ASSERTMSG(timerId == TIMER_CODE_ITEM_INFO_FRAME, "msg.code == TIMER_CODE_ITEM_INFO_FRAME");
        if (timerId != TIMER_CODE_ITEM_INFO_FRAME)
            return;
        FrameTimerKill(ThisFrame(), TIMER_CODE_ITEM_INFO_FRAME);
        auto* selector = CItemSelector::FromFrameId(Child(GIFT_BOX_CHILD_SELECTOR));
        const Content::CItemDef* def = selector ? AsItemDef(selector->GetResult()) : nullptr;
        ASSERTMSG(def, "itemDef");
        if (!def || Child(GIFT_BOX_CHILD_ITEM_INFO))
            return;
        ItemToolTipCreateParams params;
        params.itemDef = def;
        FadeIn(FrameCreate(ThisFrame(), CHILD_STYLES, GIFT_BOX_CHILD_ITEM_INFO, &ToolTip::CItemToolTipFrame::Proc,
                           &params),
               2.0f);
        FrameInvalidateLayout(ThisFrame());
    }

    // Goes at once: the dialog around the page with it.
    void Vanish() {
        const FrameId self = ThisFrame();
        const FrameId parent = FrameGetParent(self);
        // The parent is destroyed only if it is a dialog with this frame as its page; any other
        // parent is left alone and just this frame goes.
        FrameDestroy(parent && CtlDialogGetPageFrame(parent) == self ? parent : self);
    }

    // Stacks the children from the top down, with m.y1 as the edge still free. Larger y is higher
    // up, so using up space lowers y1.
    void Layout(const RectF& rect) {
        constexpr uint32_t TOP =
            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
        RectF m = rect;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 5.0f);
        Place(GIFT_BOX_CHILD_TEXT, TOP, &m, -5.0f);
        Place(GIFT_BOX_CHILD_UPPER_FRAME, TOP, &m, 0.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 5.0f);
        // Centred by hand instead of through the margins, because the pointer and the bonus
        // pictures are laid over the same area. In a width of 400 the wheel runs from 25 to 375.
        const RectF wheel = {rect.x0 + ((rect.x1 - rect.x0) - WHEEL_SIZE.x) / 2.0f, m.y1 - WHEEL_SIZE.y,
                             rect.x0 + ((rect.x1 - rect.x0) + WHEEL_SIZE.x) / 2.0f, m.y1};
        FrameSetRect(Child(GIFT_BOX_CHILD_SELECTOR), wheel);
        const float mid = (wheel.x0 + wheel.x1) / 2.0f;
        // As wide as one picture and centred, so it frames the cell where the wheel stops.
        if (const FrameId pointer = Child(GIFT_BOX_CHILD_POINTER))
            FrameSetRect(pointer, {mid - CELL / 2.0f, wheel.y0, mid + CELL / 2.0f, wheel.y1});
        // A square of 64 that reaches 10 below the lower edge of the wheel. Item and pointer share
        // it, so the pointer frames the bonus picture.
        for (int32_t code : {GIFT_BOX_CHILD_BONUS_ITEM, GIFT_BOX_CHILD_BONUS_POINTER})
            if (const FrameId bonus = Child(code))
                FrameSetRect(bonus, {wheel.x0 + 190.0f, wheel.y0 - 10.0f, wheel.x0 + 254.0f, wheel.y0 + 54.0f});
        // Takes the wheel's 128 and a gap of 8 from the free space in one go, since the wheel was
        // placed without using any.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, WHEEL_SIZE.y + 8.0f);
        Place(GIFT_BOX_CHILD_LOWER_FRAME, TOP, &m, -5.0f);
        if (const FrameId info = Child(GIFT_BOX_CHILD_ITEM_INFO)) {
            // The side margins of 20 apply to the description alone, so a copy is narrowed and
            // just its top edge is carried back.
            RectF inner = m;
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &inner, 20.0f);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &inner, 20.0f);
            FramePlaceInMargins(info, TOP, &inner, nullptr);
            m.y1 = inner.y1 + 5.0f;
        }
        Place(GIFT_BOX_CHILD_BONUS_FRAME, TOP, &m, -5.0f);
        Place(GIFT_BOX_CHILD_BONUS_TEXT, TOP, &m, 0.0f);
    }
    // Places a child that exists and moves the edge back by the overlap.
    void Place(int32_t code, uint32_t flags, RectF* m, float overlap) const {
        const FrameId child = Child(code);
        if (!child)
            return;
        FramePlaceInMargins(child, flags, m, nullptr);
        m->y1 -= overlap;
    }

    Ui::CDialogBase m_dialog;
    uint32_t m_flags = 0;
    bool m_rewarded = false;
    // Seconds since the last SetItem, counted while the frame is registered for advance messages.
    float m_seconds = 0.0f;
    // The box still to be used, null once the request is sent or the item is destroyed. While it
    // is set, this dialog is registered for its notifications.
    IItem* m_giftBoxItem = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
};

}  // namespace Ui::DialogGiftBox

int32_t DlgGiftBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DialogGiftBox::CDialogGiftBox::Proc(hdr, p1, p2);
}

int32_t DlgGiftBoxSelectorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DialogGiftBox::CItemSelector::Proc(hdr, p1, p2);
}

// Gives 0 for a frame that holds no selector, which is also the state of free spinning.
uint32_t DlgGiftBoxSelectorState(FrameId selector) {
    const auto* object = Ui::DialogGiftBox::CItemSelector::FromFrameId(selector);
    return object ? object->State() : 0;
}

const Content::IContentDef* DlgGiftBoxSelectorCell(FrameId selector, uint32_t cell) {
    const auto* object = Ui::DialogGiftBox::CItemSelector::FromFrameId(selector);
    return object ? object->Cell(cell) : nullptr;
}

// The pointer leads into the selector itself, so it is valid only as long as that frame's object
// lives.
const Ui::DialogGiftBox::CWheel* DlgGiftBoxSelectorWheel(FrameId selector) {
    const auto* object = Ui::DialogGiftBox::CItemSelector::FromFrameId(selector);
    return object ? &object->Wheel() : nullptr;
}

void DlgGiftBoxSelectorInit(FrameId selector, const Content::CRewardTableDef* table) {
    if (auto* object = Ui::DialogGiftBox::CItemSelector::FromFrameId(selector))
        object->Init(table);
}

void DlgGiftBoxSelectorSetResult(FrameId selector, const Content::IContentDef* result) {
    if (auto* object = Ui::DialogGiftBox::CItemSelector::FromFrameId(selector))
        object->SetResult(result);
}
