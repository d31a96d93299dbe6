/*
 * Runs a dialog where the player places two items on sides A and B and picks which side supplies
 * appearance, stats and upgrade. Drag targets pass drops to the dialog, SetSideItem stores them
 * and builds up to three panels per side, and a panel click returns through PartClicked to change
 * m_select and a spring target. Refresh then judges the combination and sets button and message.
 * Transmute judges it once more, sends the request and closes the dialog. Meanwhile the springs
 * move the panels in Layout, and item notifications keep the raw pointers from outliving their
 * items.
 */
#include "Game/Ui/Widgets/ItemTransmutation/ItemTransmutation.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/UiArt.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include <algorithm>

namespace Ui::ItemTransmutation {

namespace {

using ItemClient::IItem;
using namespace ConstItem;

constexpr float GAP = 10.0f;
// NativeSize measures the panels at this fixed width, while Layout uses the real column width.
constexpr float PANEL_MEASURE_WIDTH = 245.0f;
constexpr float SMOOTH_TIME = 0.2f;
constexpr uint32_t TIMER_AUTO_SELECT = 0;
constexpr uint32_t COLOR_HOVER_NONE = 0x00C0C0C0;
constexpr uint32_t COLOR_ACCEPTED = 0x80C0E0C0;
constexpr uint32_t COLOR_REFUSED = 0x80E0C0C0;
constexpr uint32_t COLOR_PANEL = 0xFF666666;
constexpr uint32_t COLOR_PANEL_HOVER = 0xFF576657;
constexpr uint32_t COLOR_BORDER = 0xFFFFFFFF;
constexpr float PICTURE_SIZE = 64.0f;
constexpr float PANEL_MIN_HEIGHT = 32.0f;
constexpr uint32_t TEXT_COLORED = 47773;
constexpr uint32_t TEXT_LINE_BREAK = 49801;
// Offered as the height when measuring, so that only the width limits the text.
constexpr float UNLIMITED = 1.0e9f;

// Gives null for a null item, an item without a definition, or one that is no transmutation
// consumable, so callers need only this one test.
const Content::CItemConsumableTransmutation* TransmutationOf(const IItem* item) {
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    const Content::CItemConsumable* consumable = def ? def->GetItemConsumable() : nullptr;
    return consumable ? consumable->GetItemConsumableTransmutation() : nullptr;
}

CharClient::CCharacter* ControlledCharacter() {
    const CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

const Content::CItemDef* DefOf(const IItem* item) {
    return item ? item->GetDef() : nullptr;
}

// The sign picks the side that moves: Layout shifts the A panel for positive values and the B
// panel for negative ones, and 0 leaves both in their columns.
int32_t SpringTarget(uint32_t selection) {
    return selection == SELECTION_A ? 1 : selection == SELECTION_B ? -1 : 0;
}

}  // namespace

// A null item counts as having no upgrade, so an empty side can be passed in directly.
bool ItemHasUpgrade(const IItem* item) {
    const ItemClient::IItemUpgradeable* upgradeable = item ? item->GetItemUpgradeable() : nullptr;
    return upgradeable && upgradeable->GetSuffixUpgrade();
}

// CDragTarget

void CDragTarget::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 8);
    FrameCreate(ThisFrame(), 0x10, 0, CtlTextProc, TextEncodeId(TRANSMUTATION_TEXT_EMPTY_TARGET));
}

int32_t CDragTarget::Code() const {
    return FrameGetChildCode(ThisFrame());
}

void CDragTarget::SetHasItem(IItem* item) {
    // The pointer only marks that the side is filled: it chooses between prompt and blank text and
    // between outline and none, and this class does not look into the item.
    m_item = item;
    CtlTextSetText(FrameGetChild(ThisFrame(), 0),
                   TextEncodeId(item ? TRANSMUTATION_TEXT_NONE : TRANSMUTATION_TEXT_EMPTY_TARGET));
    FrameInvalidateContent(ThisFrame());
}

void CDragTarget::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                // m_hover holds 2 for an accepted item, 1 for a refused one and 0 when nothing is
                // dragged over; the accepted bit wins.
                const uint32_t colour =
                    (m_hover & 2) ? COLOR_ACCEPTED : (m_hover & 1) ? COLOR_REFUSED : COLOR_HOVER_NONE;
                UiCommonDrawSolid(self, 0, rec->content, colour);
                if (!m_item)
                    UiArtDrawEdgeBands(self, rec->content, 1, COLOR_BORDER);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
                msg && msg->type == Inventory::MOUSE_OP_CODE_MOVE_ITEM) {
                ASSERTMSG(msg->data, "msg.userData");
                IItem* item = msg->data ? static_cast<const Inventory::MouseOpMoveItem*>(msg->data)->item : nullptr;
                // The target does not judge the drop itself. It passes on its own child code,
                // which tells the dialog the side.
                if (item && Notify())
                    Notify()->ItemDropped(Code(), item);
            }
            break;
        case FRAME_MSG_DRAG_OVER:
            // A zero p1 means that the drag has left, so the verdict colour goes with it.
            if (!p1.U32())
                m_hover = 0;
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_DRAG_QUERY:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>();
                msg && msg->type == Inventory::MOUSE_OP_CODE_MOVE_ITEM && msg->acceptOut) {
                *msg->acceptOut = Inventory::MOUSE_OP_EFFECT_MOVE;
                ASSERTMSG(msg->data, "msg.userData");
                IItem* item = msg->data ? static_cast<const Inventory::MouseOpMoveItem*>(msg->data)->item : nullptr;
                // The effect was already set to move before the item is judged. The verdict
                // decides only the hover colour, and ItemDropped applies conditions of its own
                // when the drop arrives.
                const bool accepted = item && Notify() && Notify()->CanAcceptItem(Code(), item);
                m_hover = accepted ? 2u : 1u;
                FrameInvalidateContent(self);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                FramePlaceInMargins(FrameGetChild(self, 0), FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
            }
            break;
        default:
            break;
    }
}

// CPart

namespace {

// The bonus of the upgrade component, then its set's line and tiers.
const wchar* UpgradeText(const Content::CItemDef* suffix) {
    // A suffix item without an upgrade component gives the blank text, never null, so the result
    // can always go to a text frame.
    const Content::CItemUpgradeComponent* component = suffix->GetItemUpgradeComponent();
    const wchar* text = TextEncodeId(TRANSMUTATION_TEXT_NONE);
    if (!component)
        return text;
    if (component->GetUpgrade())
        text = TextAppendIdArgs(text, TEXT_COLORED,
                                {TextParamString(TEXT_PARAM_LITERAL_FIRST, IsTextEncodeEnabledColor()),
                                 TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, IsTextEncodeItemName(suffix, nullptr, 1))});
    if (const Content::CItemCrestDef* crest = ToolTip::ItemToolTipCrestOf(suffix)) {
        text = TextAppendLiteral(text, ToolTip::ItemToolTipCrestRowText(suffix, crest));
        text = TextAppendId(text, TEXT_LINE_BREAK);
        // Each tier ends with its own line break, which keeps the tiers on separate lines.
        for (uint32_t i = 0; i < crest->GetTierCount(); ++i) {
            text = TextAppendLiteral(text, ToolTip::ItemToolTipCrestTierText(crest, i));
            text = TextAppendId(text, TEXT_LINE_BREAK);
        }
    }
    return text;
}

}  // namespace

EPartKind CPart::Kind() const {
    const int32_t code = FrameGetChildCode(ThisFrame());
    // The panel codes run art, stats, upgrade for side A and then the same for side B, so the
    // remainder drops the side: offset 4 from CHILD_ITEM_A_ART gives 1, the same kind as offset 1.
    // Adding a part kind means changing each 3 in the code that relies on this.
    return static_cast<EPartKind>((code - CHILD_ITEM_A_ART) % 3);
}

void CPart::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 23);
}

// Fills a fresh panel and is meant to run once on it: it creates children under fixed codes and
// removes none. For another item the dialog destroys the panel and makes a new one. The frame must
// already be a child of the dialog, since Kind reads its child code.
void CPart::SetItem(IItem* item) {
    CharClient::CCharacter* character = ControlledCharacter();
    ASSERTMSG(character, "character");
    if (!item || !item->GetDef())
        return;
    const FrameId self = ThisFrame();
    switch (Kind()) {
        case PART_ART: {
            const FrameId image = FrameCreate(self, 0xB0, 0, &ItemImage::CItemImage::Proc, static_cast<ITFrameNotify*>(this));
            if (auto* object = ItemImage::CItemImage::FromFrameId(image))
                object->SetItem(item);
            // Picture and name must stay children 0 and 1; layout and measuring find them by these
            // codes.
            FrameCreate(self, 0x30, 1, CtlTextProc, IsTextEncodeItemName(item->GetDef(), item->GetArtDef(), 1));
            break;
        }
        case PART_STATS:
            FrameCreate(self, 0x30, 0, CtlTextProc,
                        IsTextEncodeItemDescription(item->GetDef(), item->GetArtDef(), nullptr, character, false,
                                                    nullptr));
            break;
        case PART_UPGRADE: {
            const ItemClient::IItemUpgradeable* upgradeable = item->GetItemUpgradeable();
            const Content::CItemDef* suffix = upgradeable ? upgradeable->GetSuffixUpgrade() : nullptr;
            // The dialog makes this panel only for an item with an upgrade, so a missing suffix is
            // an error worth logging. The panel still gets a blank text, which keeps child 0
            // present for layout.
            if (!suffix)
                LogPrintf(LOG_ERROR, "ItemTransmutation: item %u has no suffix upgrade (suffixUpgradeComponent)",
                          item->GetId());
            FrameCreate(self, 0x30, 0, CtlTextProc, suffix ? UpgradeText(suffix) : TextEncodeId(TRANSMUTATION_TEXT_NONE));
            break;
        }
    }
}

void CPart::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                UiCommonDrawSolid(self, 0, rec->content, FrameIsMouseOver(self) ? COLOR_PANEL_HOVER : COLOR_PANEL);
                UiArtDrawEdgeBands(self, rec->content, 1, COLOR_BORDER);
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_MOUSE_UP:
            // A release over the panel is a click, whichever button.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->inside && Notify())
                Notify()->PartClicked(FrameGetChildCode(self));
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                if (Kind() == PART_ART) {
                    FrameMarginsParams size = {};
                    size.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
                    size.width = PICTURE_SIZE;
                    size.height = PICTURE_SIZE;
                    FramePlaceInMargins(FrameGetChild(self, 0), 0x112, &margins, &size);
                    FramePlaceInMargins(FrameGetChild(self, 1), 0x112, &margins, nullptr);
                } else {
                    FramePlaceInMargins(FrameGetChild(self, 0), 0x114, &margins, nullptr);
                }
            }
            break;
        default:
            break;
    }
}

int32_t CPart::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    if (Kind() == PART_ART) {
        const FrameId name = FrameGetChild(self, 1);
        const Vec2 size = name ? FrameMeasureNativeSize(name, {query->availableWidth, UNLIMITED}) : Vec2{0.0f, 0.0f};
        *query->nativeSize = {std::max(PICTURE_SIZE, size.x), size.y + PICTURE_SIZE};
    } else {
        const FrameId text = FrameGetChild(self, 0);
        const Vec2 size = text ? FrameMeasureNativeSize(text, {query->availableWidth, UNLIMITED}) : Vec2{0.0f, 0.0f};
        *query->nativeSize = {size.x, std::max(PANEL_MIN_HEIGHT, size.y)};
    }
    return 0;
}

// CItemTrasmutationDialog

void CItemTrasmutationDialog::Create(const FrameParam* createParam) {
    // A consumable that is missing or whose definition is no transmutation
    // is logged; the dialog then accepts nothing.
    IItem* consumable = createParam ? createParam->As<IItem>() : nullptr;
    const Content::CItemDef* def = DefOf(consumable);
    const Content::CItemConsumable* itemConsumable = def ? def->GetItemConsumable() : nullptr;
    if (!consumable)
        LogPrintf(LOG_ERROR, "ItemTransmutation: no consumable (m_transmuteItem)");
    else if (!itemConsumable || itemConsumable->m_Type != CONSUMABLE_TYPE_TRANSMUTATION || !TransmutationOf(consumable))
        LogPrintf(LOG_ERROR, "ItemTransmutation: item %u is no transmutation consumable (itemConsumableTransmutation)",
                  consumable->GetId());
    else
        m_transmuteItem = consumable;
    for (CSpringDamper& spring : m_springs)
        spring.m_smoothTime = SMOOTH_TIME;
    const FrameId self = ThisFrame();
    if (const FrameId dialog = FrameGetParent(self))
        CtlDialogSetTitle(dialog, TextEncodeId(TRANSMUTATION_TEXT_TITLE), CTL_DIALOG_NO_KEY);
    // The drag targets lie at z-order 0 and the item panels go to 1, so a filled side shows its
    // panels above the target and they receive the clicks.
    for (int32_t code : {CHILD_DRAG_TARGET_A, CHILD_DRAG_TARGET_B})
        FrameSetZOrder(FrameCreate(self, 0x90, code, &CDragTarget::Proc, static_cast<IDragTargetNotify*>(this)), 0);
    FrameCreate(self, 0x30, CHILD_MESSAGE, CtlTextProc, TextEncodeId(TRANSMUTATION_TEXT_NONE));
    FrameCreate(self, 0x30, CHILD_TRANSMUTE, CtlBtnStandardProc, TextEncodeId(TRANSMUTATION_TEXT_TITLE));
    // The dialog needs the elapsed time of each frame to move its springs.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    // The consumable is registered once, here. SetSideItem leaves it out when it also serves as
    // side A, so there is a single registration to take back.
    if (m_transmuteItem)
        m_transmuteItem->AddNotify(this);
    FrameMouseEnable(self, 8);
    // A consumable that brings its own appearance fills side A itself. Its drag target is
    // disabled, which leaves side B for the player to fill.
    if (CarriesAppearance()) {
        FrameEnable(Child(CHILD_DRAG_TARGET_A), false);
        SetSideItem(SELECTION_A, m_transmuteItem);
    }
    // With the choices still open this leaves the button disabled and the message blank.
    Refresh();
}

void CItemTrasmutationDialog::Teardown() {
    if (m_transmuteItem)
        m_transmuteItem->RemoveNotify(this);
    // Side A may be the consumable, whose one registration was removed just above.
    if (m_itemA && m_itemA != m_transmuteItem)
        m_itemA->RemoveNotify(this);
    if (m_itemB)
        m_itemB->RemoveNotify(this);
    m_transmuteItem = m_itemA = m_itemB = nullptr;
}

bool CItemTrasmutationDialog::CarriesAppearance() const {
    return m_transmuteItem && ItemIsTransmutationWithSkin(m_transmuteItem->GetDef());
}

// Answers the hover query for one side. The item must have a definition, lie within the
// consumable's level cap (a level equal to the cap passes), be transmutable by itself, and go
// together with the item on the other side if there is one. Without a valid consumable everything
// is refused.
bool CItemTrasmutationDialog::CanAcceptItem(int32_t childCode, IItem* item) {
    ASSERTMSG(childCode == CHILD_DRAG_TARGET_A || childCode == CHILD_DRAG_TARGET_B,
              "childCode == CHILD_DRAG_TARGET_A || childCode == CHILD_DRAG_TARGET_B");
    const Content::CItemConsumableTransmutation* transmutation = TransmutationOf(m_transmuteItem);
    if (!item || !item->GetDef() || !transmutation)
        return false;
    if (item->GetDef()->GetLevel() > transmutation->GetMaxTransmuteLevel())
        return false;
    if (GetItemTransmutability(item->GetDef()) != TRANSMUTABILITY_GOOD)
        return false;
    // The item compared with is the one on the opposite side; whatever is already on this side
    // would be replaced and does not count.
    IItem* other = childCode == CHILD_DRAG_TARGET_A ? m_itemB : m_itemA;
    return !other || GetTransmutability(item->GetDef(), other->GetDef()) == TRANSMUTABILITY_GOOD;
}

// Puts a dropped item on a side and settles the conflict with the other side. An incompatible
// partner is pushed out in favour of the new item, except when the consumable itself is side A:
// that cannot be displaced, so the drop is ignored.
void CItemTrasmutationDialog::ItemDropped(int32_t childCode, IItem* item) {
    if (childCode != CHILD_DRAG_TARGET_A && childCode != CHILD_DRAG_TARGET_B)
        return;
    if (!item || !item->GetDef() || GetItemTransmutability(item->GetDef()) != TRANSMUTABILITY_GOOD)
        return;
    const uint32_t side = childCode == CHILD_DRAG_TARGET_A ? SELECTION_A : SELECTION_B;
    const uint32_t otherSide = side == SELECTION_A ? SELECTION_B : SELECTION_A;
    IItem* other = side == SELECTION_A ? m_itemB : m_itemA;
    bool removeOther = false;
    if (other && other != item && GetTransmutability(item->GetDef(), other->GetDef()) != TRANSMUTABILITY_GOOD) {
        if (ConsumableIsA())
            return;
        removeOther = true;
    }
    // Dragging an item across to the other side empties its old side first, so that it does not
    // end up on both and its notification comes off before SetSideItem adds it again.
    if (other == item)
        SetSideItem(otherSide, nullptr);
    SetSideItem(side, item);
    if (removeOther)
        SetSideItem(otherSide, nullptr);
    // A countdown started by an earlier drop must not choose parts for the new pair.
    FrameTimerKill(ThisFrame(), TIMER_AUTO_SELECT);
    if (ConsumableIsA() && side == SELECTION_B) {
        // With the consumable on side A the choice is made automatically after a delay. The old
        // choices are cleared and the springs put back to the middle first, so the panels are seen
        // in their own columns before they slide together.
        for (uint32_t kind = 0; kind < 3; ++kind)
            Select(static_cast<EPartKind>(kind), SELECTION_UNKNOWN), m_springs[kind].Set(0.0f);
        FrameTimerSet(ThisFrame(), TIMER_AUTO_SELECT, TRANSMUTATION_AUTO_SELECT_SECONDS);
    }
    Refresh();
}

// Replaces the item of one side, or empties it when item is null. The old side is taken down
// completely before the new item goes in, because the new panels reuse the same child codes.
// Callers follow up with Refresh, which this method does not do.
void CItemTrasmutationDialog::SetSideItem(uint32_t which, IItem* item) {
    ASSERTMSG(which == SELECTION_A || which == SELECTION_B, "which == SELECTION_A || which == SELECTION_B");
    // A reference to the member, so the assignment further down changes m_itemA or m_itemB itself.
    IItem*& slot = which == SELECTION_A ? m_itemA : m_itemB;
    const int32_t firstPanel = which == SELECTION_A ? CHILD_ITEM_A_ART : CHILD_ITEM_B_ART;
    const int32_t target = which == SELECTION_A ? CHILD_DRAG_TARGET_A : CHILD_DRAG_TARGET_B;
    if (slot) {
        for (int32_t code = firstPanel; code < firstPanel + 3; ++code)
            if (const FrameId panel = Child(code))
                FrameDestroy(panel);
        // The consumable's registration belongs to the whole dialog and must outlast its stay on
        // side A.
        if (slot != m_transmuteItem)
            slot->RemoveNotify(this);
        // A choice that pointed at this side would now name an empty slot. It goes back to
        // unknown, and its spring is set to the middle at once instead of sliding there. Choices
        // for the other side stay.
        for (uint32_t kind = 0; kind < 3; ++kind)
            if (m_select[kind] == which) {
                m_select[kind] = SELECTION_UNKNOWN;
                m_springs[kind].Set(0.0f);
            }
        if (auto* t = CDragTarget::FromFrameId(Child(target)))
            t->SetHasItem(nullptr);
    }
    slot = item;
    if (!item)
        return;
    if (item != m_transmuteItem)
        item->AddNotify(this);
    const bool appearanceOnly = ItemIsTransmutationWithSkin(item->GetDef());
    for (uint32_t kind = 0; kind < 3; ++kind) {
        // An item that carries only an appearance gets the art panel and no others.
        if (kind > PART_ART && appearanceOnly)
            break;
        // Leaving the loop is enough, because the upgrade is the last kind.
        if (kind == PART_UPGRADE && !ItemHasUpgrade(item))
            break;
        const FrameId panel = FrameCreate(ThisFrame(), 0xB0, firstPanel + static_cast<int32_t>(kind), &CPart::Proc,
                                          static_cast<IPartNotify*>(this));
        FrameSetZOrder(panel, 1);
        if (auto* object = CPart::FromFrameId(panel))
            object->SetItem(item);
    }
    if (auto* t = CDragTarget::FromFrameId(Child(target)))
        t->SetHasItem(item);
}

// Sets the choice and where its spring should go; the panels follow over the next frames as
// FRAME_MSG_ADVANCE updates the value. Callers run Refresh once after their last Select.
void CItemTrasmutationDialog::Select(EPartKind kind, uint32_t selection) {
    m_select[kind] = selection;
    m_springs[kind].m_target = static_cast<float>(SpringTarget(selection));
}

void CItemTrasmutationDialog::PartClicked(int32_t childCode) {
    // Until both sides are filled there is nothing to choose between, so clicks are ignored.
    if (childCode < CHILD_ITEM_A_ART || childCode > CHILD_ITEM_B_UPGRADE || !m_itemA || !m_itemB)
        return;
    const EPartKind kind = static_cast<EPartKind>((childCode - CHILD_ITEM_A_ART) % 3);
    const uint32_t side = childCode < CHILD_ITEM_B_ART ? SELECTION_A : SELECTION_B;
    // Clicking the chosen side again takes the choice back: on CHILD_ITEM_B_ART a first click sets
    // the art to SELECTION_B, a second one to SELECTION_UNKNOWN.
    Select(kind, m_select[kind] == side ? SELECTION_UNKNOWN : side);
    Refresh();
}

// Names the item that supplies a part, or null while the player has not chosen. The upgrade has
// two exceptions: if neither item has one there is no panel to click, so side B stands in and the
// part does not count as unchosen; and if the consumable is side A, side B supplies the upgrade
// whatever was selected.
IItem* CItemTrasmutationDialog::PartItem(EPartKind kind) const {
    if (kind == PART_UPGRADE) {
        if (!ItemHasUpgrade(m_itemA) && !ItemHasUpgrade(m_itemB))
            return m_itemB;
        if (ConsumableIsA())
            return m_itemB;
    }
    return m_select[kind] == SELECTION_A ? m_itemA : m_select[kind] == SELECTION_B ? m_itemB : nullptr;
}

// Must run after each change to items or choices, since the button's state is decided here.
// TRANSMUTABILITY_MISSING disables the button but shows no message, because an unfinished choice
// is no conflict to explain.
void CItemTrasmutationDialog::Refresh() {
    const uint32_t flags =
        GetTransmutability(DefOf(PartItem(PART_ART)), DefOf(PartItem(PART_STATS)), DefOf(PartItem(PART_UPGRADE)));
    FrameEnable(Child(CHILD_TRANSMUTE), flags == TRANSMUTABILITY_GOOD);
    CtlTextSetText(Child(CHILD_MESSAGE), flags == TRANSMUTABILITY_MISSING ? TextEncodeId(TRANSMUTATION_TEXT_NONE)
                                                                           : GetTransmutabilityText(flags));
    FrameInvalidateContent(ThisFrame());
}

void CItemTrasmutationDialog::Transmute() {
    ASSERTMSG(m_itemA && m_itemB, "m_itemA && m_itemB");
    IItem* art = PartItem(PART_ART);
    IItem* stats = PartItem(PART_STATS);
    IItem* upgrade = PartItem(PART_UPGRADE);
    // The combination is judged again at the click, so the request does not rest on the button
    // state alone. The upgrade is not tested for null here; GetTransmutability decides whether the
    // set will do.
    if (!m_itemA || !m_itemB || !art || !stats ||
        GetTransmutability(DefOf(art), DefOf(stats), DefOf(upgrade)) != TRANSMUTABILITY_GOOD)
        return;
    // Disabled before the request goes out, so a second click cannot send it again while the
    // dialog closes.
    FrameEnable(Child(CHILD_TRANSMUTE), false);
    CharClient::CCharacter* character = ControlledCharacter();
    // Without a controlled character or an inventory no request is sent, but the dialog still
    // closes.
    if (CharClient::IInventory* inventory = character ? character->GetInventory() : nullptr)
        inventory->RequestTransmute(m_transmuteItem, art, stats, upgrade);
    FrameClose(ThisFrame());
}

void CItemTrasmutationDialog::OnItemDestroyed(IItem* item) {
    ASSERTMSG(item == m_itemA || item == m_itemB || item == m_transmuteItem,
              "item == m_itemA || item == m_itemB || item == m_transmuteItem");
    item->RemoveNotify(this);
    // The pending automatic choice was meant for a pair that no longer exists.
    FrameTimerKill(ThisFrame(), TIMER_AUTO_SELECT);
    if (item == m_transmuteItem) {
        m_transmuteItem = nullptr;
        // If the consumable was also side A, that pointer has to go with it: m_transmuteItem is
        // null by now, so Teardown would take m_itemA for an ordinary item and call RemoveNotify
        // on a destroyed one.
        if (m_itemA == item)
            m_itemA = nullptr;
        FrameClose(ThisFrame());
        return;
    }
    // Losing an ordinary item empties just its side; the dialog stays open for another.
    if (item == m_itemA)
        SetSideItem(SELECTION_A, nullptr);
    if (item == m_itemB)
        SetSideItem(SELECTION_B, nullptr);
    Refresh();
}

void CItemTrasmutationDialog::Layout(float w, float h) {
    const FrameId button = Child(CHILD_TRANSMUTE), message = Child(CHILD_MESSAGE);
    const Vec2 b = FrameMeasureNativeSize(button, {w, w});
    FrameSetPlacement(button, {(w - b.x) / 2.0f, 0.0f}, b);
    const Vec2 t = FrameGetNativeSize(message);
    FrameSetPlacement(message, {(w - t.x) / 2.0f, b.y}, t);
    const float top = b.y + t.y;
    // Here a is the column width and m the left edge of a centred column. For w = 410, a is 200
    // and m is 105: side A spans 0 to 200, side B 210 to 410, and a chosen panel comes to rest at
    // 105 to 305.
    const float a = (w - GAP) / 2.0f;
    const float m = (w - a) / 2.0f;
    FrameSetRect(Child(CHILD_DRAG_TARGET_A), {0.0f, top, a, h});
    FrameSetRect(Child(CHILD_DRAG_TARGET_B), {w - a, top, w, h});
    // The rows are stacked from h back towards the message, with the art row next to h.
    float line = h;
    for (uint32_t kind = 0; kind < 3; ++kind) {
        const FrameId pa = Child(CHILD_ITEM_A_ART + static_cast<int32_t>(kind));
        const FrameId pb = Child(CHILD_ITEM_B_ART + static_cast<int32_t>(kind));
        // A kind without panels takes up neither height nor gap.
        if (!pa && !pb)
            continue;
        const float ha = pa ? FrameMeasureNativeSize(pa, {a, UNLIMITED}).y : 0.0f;
        const float hb = pb ? FrameMeasureNativeSize(pb, {a, UNLIMITED}).y : 0.0f;
        // Both sides share the greater height, so the two panels of a kind line up.
        const float rowHeight = std::max(ha, hb);
        const float s = m_springs[kind].m_value;
        // The spring value splits into a pull on A (p) and a pull on B (q), and at most one of
        // them is above 0. At 1 the A panel is centred and B has opacity 0. At 0.5, with w = 410,
        // A stands at 52.5 and B has opacity 0.25. At -1 the roles are swapped and B lands on m,
        // the same centre.
        const float p = std::max(s, 0.0f), q = std::max(-s, 0.0f);
        if (pa) {
            FrameSetPlacement(pa, {p * m, line - rowHeight}, {a, rowHeight});
            FrameSetOpacity(pa, (1.0f - q) * (1.0f - q));
        }
        if (pb) {
            FrameSetPlacement(pb, {(w - a) + q * (m - (w - a)), line - rowHeight}, {a, rowHeight});
            FrameSetOpacity(pb, (1.0f - p) * (1.0f - p));
        }
        line -= rowHeight + GAP;
    }
}

void CItemTrasmutationDialog::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == CHILD_TRANSMUTE && rec->notifyId == 3)
                Transmute();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->width, rec->height);
            break;
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId == TIMER_AUTO_SELECT) {
                // The timer is stopped on its first tick, so the automatic choice is made once and
                // later clicks are not overwritten.
                FrameTimerKill(ThisFrame(), TIMER_AUTO_SELECT);
                Select(PART_ART, SELECTION_A);
                Select(PART_STATS, SELECTION_B);
                // Side A gives the appearance and side B the rest. The upgrade is selected only if
                // side B has one, since otherwise there is no panel for the spring to move.
                if (ItemHasUpgrade(m_itemB))
                    Select(PART_UPGRADE, SELECTION_B);
                Refresh();
            }
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* elapsed = p1.As<const float>()) {
                for (CSpringDamper& spring : m_springs)
                    spring.Update(*elapsed);
                // Layout reads the spring values, so moving them has no visible effect until the
                // layout is run again.
                FrameInvalidateLayout(ThisFrame());
            }
            break;
        default:
            break;
    }
}

// Adds up the taller panel of each kind plus message and button. Unlike Layout, it counts the gap
// for a kind without panels too, so an empty dialog starts from 3 gaps of 10, which is 30.
int32_t CItemTrasmutationDialog::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    float height = 0.0f;
    for (uint32_t kind = 0; kind < 3; ++kind) {
        float row = 0.0f;
        for (int32_t first : {CHILD_ITEM_A_ART, CHILD_ITEM_B_ART})
            if (const FrameId panel = Child(first + static_cast<int32_t>(kind)))
                row = std::max(row, FrameMeasureNativeSize(panel, {PANEL_MEASURE_WIDTH, UNLIMITED}).y);
        height += row + GAP;
    }
    height += FrameGetNativeSize(Child(CHILD_MESSAGE)).y + FrameGetNativeSize(Child(CHILD_TRANSMUTE)).y;
    // The greatest height so far is kept, so the dialog grows with long item texts but does not
    // shrink again when an item is taken out or replaced.
    m_nativeHeight = std::max({height, TRANSMUTATION_MIN_HEIGHT, m_nativeHeight});
    *query->nativeSize = {TRANSMUTATION_WIDTH, m_nativeHeight};
    return 0;
}

}  // namespace Ui::ItemTransmutation
