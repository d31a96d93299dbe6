/*
 * Shows the contents of one lootable in a dialog page and turns row clicks into requests on that
 * lootable. The page builds a label and a frame list, then fills the list from the lootable,
 * giving each coins or item row a small parameter record that the row copies into its members. The
 * page and its rows all register for loot notifications by themselves: the page rebuilds, switches
 * lootable or closes, while a row hides, reappears or destroys its own frame. Page and rows are
 * tied together by list entry codes, so a height measurement has to follow a rebuild.
 */
#include "Game/Ui/Widgets/Loot/LootWindow.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Controls/CtlSeparator.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Loot {

namespace {

// Both flags have the value 1 but live in different m_flags: this one in the page's,
// FLAG_FOR_PLAYER in the item row's. IsForPlayer in the header tests the literal bit 1, so
// FLAG_FOR_PLAYER has to keep this value.
constexpr uint32_t FLAG_NOTIFY = 1;
constexpr uint32_t FLAG_FOR_PLAYER = 1;
constexpr int32_t CLOSE_CHILD_CODE = 0x100004;
constexpr float LABEL_WIDTH = 200.0f;
constexpr float ROW_WIDTH = 200.0f;
constexpr float ROW_INSET = 2.0f;
constexpr float COIN_SIZE = 48.0f;
constexpr uint32_t TEXT_FOR_PLAYER = 46256;
// Passed as the available height when measuring, so that only the width limits a label or row.
constexpr float UNLIMITED = 1.0e9f;

// Returns 0 when there is no character context or no controlled player, so callers can compare ids
// without a null check.
uint32_t ControlledPlayerId() {
    const CharClient::CContext* chars = CharClientContext();
    const CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    return player ? player->GetPlayerId() : 0;
}

// Does nothing without a loot context. RemoveNotify makes the same check, so a frame can also be
// destroyed after the context has been taken away.
void AddNotify(LootClient::IContextNotify* notify) {
    if (LootClient::IContext* loot = LootClientContext())
        loot->AddNotify(notify);
}

void RemoveNotify(LootClient::IContextNotify* notify) {
    if (LootClient::IContext* loot = LootClientContext())
        loot->RemoveNotify(notify);
}

void DrawRow(FrameId frame, const RectF& rect, bool hover) {
    WidgetDrawFileArt(frame, hover ? LOOT_ART_ROW_HOVER : LOOT_ART_ROW, 256.0f, {0, 0, 256, 64}, rect, 0);
}

void SetRowCursor(FrameId frame) {
    wchar path[FILE_ID_PATH_CHARS];
    if (FileMakeIdPath(LOOT_CURSOR, path))
        FrameSetCursorFile(frame, path, 8, 0);
}

// The entry shown for another player after the controlled player's ones.
bool SeparatorBefore(uint32_t previousPlayer, uint32_t player, uint32_t me) {
    // With me = 2, the player order 2, 2, 9, 9 gives true only at the first 9, and the order 9, 2
    // never does.
    return previousPlayer == me && player != me;
}

}  // namespace

uint32_t LootTypeText(uint32_t lootType) {
    switch (lootType) {
        case 0:
        case 1:
            return 47872;
        case 2:
            return 46819;
        case 3:
            return 46936;
        case 4:
            return 46335;
        case 5:
            return 46762;
        // The 0 is the signal for CDialogPageFrame::Create to log the type and fall back to the
        // text of type 0.
        default:
            return 0;
    }
}

// CDialogPageFrame

CDialogPageFrame::CDialogPageFrame() : CDialogBase(DIALOG_LOOT) {
    AddNotify(this);
    m_flags |= FLAG_NOTIFY;
}

CDialogPageFrame::~CDialogPageFrame() {
    // The flag is set together with the registration, so the removal is tied to a registration
    // made by this object.
    if (m_flags & FLAG_NOTIFY)
        RemoveNotify(this);
}

// The list is not a direct child: it is the page inside the view, so it can be found only once
// Create has set the view's page. Returns 0 while there is no view.
FrameId CDialogPageFrame::GetList() const {
    const FrameId view = FrameGetChild(ThisFrame(), LOOT_CHILD_VIEW);
    return view ? CtlViewGetPageFrameId(view) : 0;
}

void CDialogPageFrame::Create(const FrameParam* createParam) {
    LootClient::ILootable* lootable = createParam ? createParam->As<LootClient::ILootable>() : nullptr;
    ASSERTMSG(lootable, "msg.createParam");
    m_listHeight = 0.0f;
    m_lootable = lootable;
    const FrameId self = ThisFrame();
    if (const FrameId dialog = FrameGetParent(self)) {
        CtlDialogSetTitle(dialog, TextEncodeId(LOOT_TEXT_TITLE), 117);
        CtlDialogSetBackgroundBase(dialog, 19);
        CtlDialogSetMargins(dialog, 5, 5, 5, 5);
    }
    uint32_t textId = m_lootable ? LootTypeText(m_lootable->GetLootType()) : LootTypeText(0);
    if (!textId) {
        // Reached only with a lootable set, because LootTypeText(0), used for a null lootable, is
        // not 0. A type of 6, for example, is logged and then labelled with text 47872.
        LogPrintf(LOG_ERROR, "Loot: No valid case for switch variable 'lootType' (%u)", m_lootable->GetLootType());
        textId = LootTypeText(0);
    }
    const FrameId label = FrameCreate(self, 0x30, LOOT_CHILD_LABEL, CtlTextProc, TextEncodeId(textId));
    CtlTextSetStyle(label, 5);
    const FrameId view = FrameCreate(self, 0x1030, LOOT_CHILD_VIEW, CtlViewSkinProc, nullptr);
    CtlViewSetPage(view, 0x30, CtlFrameListProc, nullptr);
    // Without a lootable the window keeps its default label and an empty list.
    if (!m_lootable)
        return;
    // The rows must exist before MeasureList, which looks them up by their entry codes.
    Rebuild();
    MeasureList();
}

// Closes the lootable along with the window, whichever way the window goes away. After
// OnLootableDestroyed the pointer is already null and Close is skipped.
void CDialogPageFrame::Teardown() {
    if (m_lootable)
        m_lootable->Close();
    m_lootable = nullptr;
}

// Refills the list from scratch and numbers the rows upward from LOOT_ENTRY_FIRST, coins first.
// The separator has its own fixed code and uses up no number, so item i keeps the code "first item
// code + i". With coins and items for players 2, 2, 9, where 2 is the controlled player, the codes
// run 3, 4, 5, separator 2, 6.
void CDialogPageFrame::Rebuild() {
    const FrameId list = GetList();
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    m_nextEntryCode = LOOT_ENTRY_FIRST;
    ASSERTMSG(m_lootable, "m_lootable");
    if (!m_lootable || !list)
        return;
    if (const uint32_t coins = m_lootable->GetCoins()) {
        // For the coins row the itemId field carries the amount, which CEntryCoinsFrame::Create
        // reads back from there.
        const LootEntryParams params = {coins, 0, m_lootable};
        CtlFrameListAddItem(list, 0x30, m_nextEntryCode++, &CEntryCoinsFrame::Proc, &params);
    }
    const uint32_t me = ControlledPlayerId();
    // Starting from 0, which differs from a real controlled player's id, keeps a separator from
    // appearing above the first entry.
    uint32_t previous = 0;
    for (uint32_t i = 0; i < m_lootable->GetItemCount(); ++i) {
        const LootClient::LootEntry entry = m_lootable->GetItem(i);
        if (SeparatorBefore(previous, entry.playerId, me))
            CtlFrameListAddItem(list, 0x30, LOOT_ENTRY_SEPARATOR, UiSeparatorLineProc, nullptr);
        const LootEntryParams params = {entry.itemId, entry.playerId, m_lootable};
        CtlFrameListAddItem(list, 0x30, m_nextEntryCode++, &CEntryItemFrame::Proc, &params);
        previous = entry.playerId;
    }
    FrameInvalidateLayout(ThisFrame());
}

// Adds up the heights of the first LOOT_ROW_LIMIT rows for NativeSize; further rows stay in the
// list without making the window taller. A separator adds its height but does not count as a row.
// Each caller runs Rebuild just before, which the lookup by code needs: rows destroyed one by one
// would leave gaps in the numbering.
void CDialogPageFrame::MeasureList() {
    m_listHeight = 0.0f;
    const FrameId list = GetList();
    if (!m_lootable || !list)
        return;
    const Vec2 available = {ROW_WIDTH, UNLIMITED};
    const bool coins = m_lootable->GetCoins() != 0;
    if (coins)
        m_listHeight += FrameMeasureNativeSize(CtlFrameListGetItemFrameId(list, LOOT_ENTRY_FIRST), available).y;
    // The coins row uses one of the four places. With coins and five items this gives min(5, 3) =
    // 3 item rows, codes 4 to 6; without coins min(5, 4) = 4, codes 3 to 6.
    const uint32_t rows = std::min(m_lootable->GetItemCount(), LOOT_ROW_LIMIT - (coins ? 1u : 0u));
    const uint32_t me = ControlledPlayerId();
    // Must follow the numbering in Rebuild: items start at 4 behind a coins row and at 3 without
    // one.
    const int32_t firstItemCode = LOOT_ENTRY_FIRST + (coins ? 1 : 0);
    uint32_t previous = 0;
    for (uint32_t i = 0; i < rows; ++i) {
        const LootClient::LootEntry entry = m_lootable->GetItem(i);
        if (SeparatorBefore(previous, entry.playerId, me))
            m_listHeight += FrameMeasureNativeSize(CtlFrameListGetItemFrameId(list, LOOT_ENTRY_SEPARATOR), available).y;
        m_listHeight += FrameMeasureNativeSize(
                            CtlFrameListGetItemFrameId(list, firstItemCode + static_cast<int32_t>(i)), available)
                            .y;
        previous = entry.playerId;
    }
    // NativeSize reports the stored height, so the frame has to be told that its earlier answer no
    // longer holds.
    FrameInvalidateNativeSize(ThisFrame());
}

// Disables the list's entries before closing the frame. It does not call Close on the lootable
// itself; that is left to Teardown.
void CDialogPageFrame::CloseWindow() {
    const FrameId list = GetList();
    FrameId item = 0;
    int32_t code = 0;
    if (list)
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &item, &code);
    while (item) {
        FrameEnable(item, false);
        // Reset on each pass, so the loop ends if the call finds no further item and leaves next
        // untouched.
        FrameId next = 0;
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_NEXT, code, &next, &code);
        item = next;
    }
    FrameClose(ThisFrame());
}

void CDialogPageFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (rec && rec->notifyId == FRAME_NOTIFY_EX && rec->childCode == CLOSE_CHILD_CODE)
            CloseWindow();
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            // A working copy, because both placements take it by pointer. The label is placed
            // first and the view after it, from the same margins.
            RectF margins = rec->content;
            FramePlaceInMargins(FrameGetChild(self, LOOT_CHILD_LABEL), 0x112, &margins, nullptr);
            FramePlaceInMargins(FrameGetChild(self, LOOT_CHILD_VIEW), 0x60, &margins, nullptr);
        }
    }
}

// Width comes from the label alone; height is the label plus the height stored by MeasureList. A
// list height of 208 and a label 20 high give 228.
int32_t CDialogPageFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 label = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), LOOT_CHILD_LABEL), {LABEL_WIDTH, UNLIMITED});
    *query->nativeSize = {label.x, m_listHeight + label.y};
    return 0;
}

// The order matters. The rows hold the same lootable pointer, so the list is cleared first; then
// the page drops its own pointer, so that Teardown does not call Close on an object that is going
// away; only then does the window close.
void CDialogPageFrame::OnLootableDestroyed(LootClient::ILootable* lootable) {
    if (lootable != m_lootable)
        return;
    FrameSendMsg(GetList(), CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    m_nextEntryCode = LOOT_ENTRY_FIRST;
    m_lootable = nullptr;
    CloseWindow();
}

// Rebuilds everything instead of appending, since entry codes and the separator depend on the
// position of each entry. The item and player ids are therefore not used.
void CDialogPageFrame::OnLootItemAdded(LootClient::ILootable* lootable, uint32_t, uint32_t) {
    if (lootable != m_lootable)
        return;
    Rebuild();
    MeasureList();
}

// Reuses the open window for another lootable. The previous one is closed before its pointer is
// replaced, and a repeated notice for the current one changes nothing.
void CDialogPageFrame::OnLootingBegun(LootClient::ILootable* lootable) {
    if (lootable == m_lootable)
        return;
    if (m_lootable)
        m_lootable->Close();
    m_lootable = lootable;
    Rebuild();
    MeasureList();
}

// m_lootable stays set here, so Teardown still calls Close on it.
void CDialogPageFrame::OnLootingEnded(LootClient::ILootable* lootable) {
    if (lootable == m_lootable)
        CloseWindow();
}

// Only a change to someone other than the controlled player closes the window; gaining ownership
// leaves it open.
void CDialogPageFrame::OnLootableOwnerChanged(LootClient::ILootable* lootable, uint32_t playerId) {
    if (lootable == m_lootable && playerId != ControlledPlayerId())
        CloseWindow();
}

// CEntryItemFrame

CEntryItemFrame::CEntryItemFrame() {
    AddNotify(this);
}

// Matches the constructor's registration, so the loot context keeps no pointer to a row that is
// gone.
CEntryItemFrame::~CEntryItemFrame() {
    RemoveNotify(this);
}

void CEntryItemFrame::Create(const FrameParam* createParam) {
    const LootEntryParams* params = createParam ? createParam->As<const LootEntryParams>() : nullptr;
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    m_itemId = params->itemId;
    m_playerId = params->playerId;
    m_lootable = params->lootable;
    const uint32_t me = ControlledPlayerId();
    // Has to be set before the frames are built: IsForPlayer decides text styles, mouse input,
    // icon size and layout.
    m_flags = m_playerId == me ? FLAG_FOR_PLAYER : 0;
    const bool own = IsForPlayer();
    const FrameId self = ThisFrame();
    // Created without text, as the name needs the item looked up further down and stays empty if
    // that fails.
    const FrameId name = FrameCreate(self, own ? 0x30 : 0x430, LOOT_ITEM_CHILD_NAME, CtlTextProc, nullptr);
    CtlTextSetStyle(name, own ? 4 : 6);
    const FrameId image = FrameCreate(self, 0x30, LOOT_ITEM_CHILD_IMAGE, &ItemImage::CItemImage::Proc, nullptr);
    ItemClient::IContext* items = ItemClientContext();
    ItemClient::IItem* item = items ? items->GetItem(m_itemId) : nullptr;
    if (auto* object = ItemImage::CItemImage::FromFrameId(image))
        object->SetItem(item);
    // Clicks are handled by the row, so the image takes no mouse input of its own.
    FrameMouseEnable(image, 0);
    if (!own) {
        const CharClient::CContext* chars = CharClientContext();
        const CharClient::CPlayer* player = chars ? chars->PlayerFind(m_playerId) : nullptr;
        // If the player cannot be found the row has no player line; FrameMessage and NativeSize
        // both allow for that missing child.
        if (player) {
            const wchar* text =
                TextEncodeIdArgs(TEXT_FOR_PLAYER, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, player->GetDisplayName())});
            const FrameId line = FrameCreate(self, 0x430, LOOT_ITEM_CHILD_PLAYER, CtlTextProc, text);
            CtlTextSetStyle(line, 6);
        }
    } else {
        FrameMouseEnable(self, 0x11);
    }
    SetRowCursor(self);
    // A loot entry for an item the registry does not hold shows no name.
    if (!item || !item->GetDef()) {
        // The row stays in the list, and an own row can still be clicked, because Take sends only
        // the item id.
        LogPrintf(LOG_ERROR, "Loot: entry %u of the lootable names no known item (item)", m_itemId);
        return;
    }
    const ItemClient::IItemStackable* stack = item->GetItemStackable();
    const uint32_t count = stack ? stack->GetQuantity() : 1;
    // An own stack of 25 is named with the count 25; another player's row passes 1 whatever the
    // stack holds.
    CtlTextSetText(name, own ? IsTextEncodeItemName(item->GetDef(), item->GetArtDef(), count)
                             : IsTextEncodeItemNameDim(item->GetDef(), item->GetArtDef(), 1));
}

// Sends the request and hides the row at once instead of waiting for the outcome.
// OnLootItemRemoved later destroys the row, or OnLootEvent shows it again on a refusal. Buttons
// other than 0 are ignored.
void CEntryItemFrame::Take(int32_t button) {
    ASSERTMSG(IsForPlayer(), "m_flags.TestBits(FLAG_FOR_PLAYER)");
    if (button != 0 || !IsForPlayer() || !m_lootable)
        return;
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    if (character) {
        CharClient::IInventory* inventory = character->GetInventory();
        ASSERTMSG(inventory, "inventory");
        // A free slot decides only whether a sound is played. With 20 of 20 slots used the click
        // is silent, yet TakeItem is still called below.
        if (inventory && inventory->GetUsedInventorySlotCount() < inventory->GetInventoryCapacity()) {
            ItemClient::IContext* items = ItemClientContext();
            ItemClient::IItem* item = items ? items->GetItem(m_itemId) : nullptr;
            const bool weapon = item && item->GetDef() && item->GetDef()->m_Type == ConstItem::ITEM_TYPE_WEAPON;
            AuPlayUiSound(weapon ? LOOT_SOUND_WEAPON : LOOT_SOUND_ITEM);
        }
    }
    m_lootable->TakeItem(m_itemId);
    FrameShow(ThisFrame(), false);
}

void CEntryItemFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            // Rows of other players get no background art, so hovering does not change their look.
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>(); rec && IsForPlayer())
                DrawRow(self, rec->content,
                        FrameIsMouseOver(self) || FrameIsMouseOver(FrameGetChild(self, LOOT_ITEM_CHILD_IMAGE)));
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                Take(msg->button);
            break;
        case FRAME_MSG_MOUSE_OVER:
            // The background art depends on hovering, so the content must be rebuilt on entering
            // and on leaving.
            FrameInvalidateContent(self);
            if (p1.U32())
                if (auto* image = ItemImage::CItemImage::FromFrameId(FrameGetChild(self, LOOT_ITEM_CHILD_IMAGE)))
                    ItemImageShowTooltip(self, LOOT_ITEM_CHILD_TOOLTIP, image, false);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &margins, ROW_INSET);
                FrameMarginsParams size = {};
                // Fixes the image at a square of IconSize, 48 for an own row and 24 for another
                // player's, instead of its native size.
                size.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
                size.width = IconSize();
                size.height = IconSize();
                FramePlaceInMargins(FrameGetChild(self, LOOT_ITEM_CHILD_IMAGE), 0x86, &margins, &size);
                FramePlaceInMargins(FrameGetChild(self, LOOT_ITEM_CHILD_NAME), IsForPlayer() ? 6 : 0x114, &margins,
                                    nullptr);
                // Leaves the gap between name and player line that NativeSize counts as its single
                // ROW_INSET.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, ROW_INSET);
                if (const FrameId line = FrameGetChild(self, LOOT_ITEM_CHILD_PLAYER))
                    FramePlaceInMargins(line, 0x114, &margins, nullptr);
            }
            break;
        default:
            break;
    }
}

// The row is as high as the larger of icon and text, plus an inset above and below. An own row
// with a name 16 high gives max(48, 18) + 4 = 52; another player's with two lines of 14 gives
// max(24, 30) + 4 = 34.
int32_t CEntryItemFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const Vec2 name = FrameGetNativeSize(FrameGetChild(self, LOOT_ITEM_CHILD_NAME));
    const FrameId line = FrameGetChild(self, LOOT_ITEM_CHILD_PLAYER);
    const float lineHeight = line ? FrameGetNativeSize(line).y : 0.0f;
    *query->nativeSize = {std::min(query->availableWidth, ROW_WIDTH),
                          std::max(IconSize(), name.y + ROW_INSET + lineHeight) + 2.0f * ROW_INSET};
    return 0;
}

// The row object goes with its frame, so nothing may touch the row after FrameDestroy.
void CEntryItemFrame::OnLootItemRemoved(LootClient::ILootable* lootable, LootClient::LootEntry entry) {
    if (lootable == m_lootable && entry.itemId == m_itemId)
        FrameDestroy(ThisFrame());
}

// Undoes the hiding done by Take. With refused at 0 the row stays hidden until its removal is
// reported.
void CEntryItemFrame::OnLootEvent(LootClient::ILootable* lootable, uint32_t itemId, uint32_t refused) {
    if (lootable == m_lootable && itemId == m_itemId && refused)
        FrameShow(ThisFrame(), true);
}

// CEntryCoinsFrame

CEntryCoinsFrame::CEntryCoinsFrame() {
    AddNotify(this);
}

CEntryCoinsFrame::~CEntryCoinsFrame() {
    RemoveNotify(this);
}

void CEntryCoinsFrame::Create(const FrameParam* createParam) {
    const LootEntryParams* params = createParam ? createParam->As<const LootEntryParams>() : nullptr;
    ASSERTMSG(params, "msg.createParam");
    if (!params)
        return;
    m_coins = params->itemId;
    m_lootable = params->lootable;
    // Child code 0 is how the layout and NativeSize find the meter again.
    const FrameId meter = FrameCreate(ThisFrame(), 0x130, 0, &MoneyMeter::Proc, nullptr);
    FrameSendMsg(meter, METER_MSG_SET_VALUE, m_coins, nullptr);
    FrameSendMsg(meter, METER_MSG_SET_TEXT_STYLE, 4, nullptr);
    FrameMouseEnable(ThisFrame(), 0x11);
    SetRowCursor(ThisFrame());
}

void CEntryCoinsFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                DrawRow(self, rec->content, FrameIsMouseOver(self));
                const float h = rec->content.y1 - rec->content.y0;
                // Centres the coin vertically: a content height of 52 gives y = 2, so the coin
                // covers 2 to 50.
                const float y = (h - COIN_SIZE) / 2.0f;
                WidgetDrawFileArt(self, LOOT_ART_COIN, 32.0f, {0, 0, 32, 32}, {0.0f, y, COIN_SIZE, y + COIN_SIZE}, 2);
            }
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // Unlike an item row, this one stays visible after the click and disappears only when
            // OnLootTakeAll arrives.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0 && m_lootable) {
                AuPlayUiSound(LOOT_SOUND_COINS);
                m_lootable->TakeAll();
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            FrameInvalidateContent(self);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &margins, ROW_INSET);
                // Keeps the meter clear of the coin, which is drawn as content and not as a child.
                // With content starting at 0, the meter's area begins at 2 + 48 = 50.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, COIN_SIZE);
                FramePlaceInMargins(FrameGetChild(self, 0), 6, &margins, nullptr);
            }
            break;
        default:
            break;
    }
}

// At least 52 high, from the coin's 48 and two insets of 2; a meter taller than 48 raises it.
int32_t CEntryCoinsFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const float meter = FrameGetNativeSize(FrameGetChild(ThisFrame(), 0)).y;
    *query->nativeSize = {std::min(query->availableWidth, ROW_WIDTH), std::max(meter, COIN_SIZE) + 2.0f * ROW_INSET};
    return 0;
}

void CEntryCoinsFrame::OnLootTakeAll(LootClient::ILootable* lootable) {
    if (lootable == m_lootable)
        FrameDestroy(ThisFrame());
}

}  // namespace Ui::Loot
