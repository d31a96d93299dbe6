/*
 * Keeps the client's copy of an open guild bank and sends the player's requests to change it. The
 * two sides are separate: actions are checked against the stored bags, the guild permissions and
 * the wallet and then sent, but do not alter the stored bags themselves. Those change through the
 * calls that add a bag or set its coins, items and note text. The session is first filled
 * silently; Finalize puts the events in order and opens it to observers, and from then on changes
 * are announced through m_notifier.
 */
#include "Game/Guild/GuildInternal.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharInventory.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefLogic.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemCharRequests.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Item/ItemConst.h"

#include <algorithm>

namespace GuildClient {

namespace {

constexpr uint32_t CURRENCY_TYPE_COINS = 3;
// The most coins a withdrawal may leave in the wallet, the limit itself included.
constexpr uint32_t WALLET_LIMIT = 1000000000;
constexpr uint32_t BANK_EVENTS_MAX = 100;

#pragma pack(push, 1)
// These structs are sent as they lie in memory, so packing and member order are part of the
// message. This one takes 2 + 1 + 8 + 1 = 12 bytes.
struct MsgDepositCoins {
    uint16_t msgId;
    uint8_t currencyType;
    uint64_t coins;
    uint8_t bagSlot;
};
struct MsgFourBytes {
    uint16_t msgId;
    uint8_t values[4];
};
// Holds the same kinds of member as the deposit message, but with bag slot and currency type
// swapped, source before destination.
struct MsgWithdrawCoins {
    uint16_t msgId;
    uint8_t bagSlot;
    uint64_t coins;
    uint8_t currencyType;
};
// Contains a pointer to the note and not its text, so the string must stay valid during the send.
struct MsgBagNote {
    uint16_t msgId;
    uint8_t bagSlot;
    const wchar* note;
};
struct MsgEnd {
    uint16_t msgId;
};
#pragma pack(pop)

// The controlled character through the item module's questions.
class CCharWallet final : public IBankWallet {
public:
    // The inventory is looked up anew for each question, so the wallet follows a change of
    // controlled character and copes with there being none.
    bool HasInventory() const override { return CharItemControlledInventory() != nullptr; }
    uint32_t GetCoins() const override {
        CharClient::IInventory* inventory = CharItemControlledInventory();
        return inventory ? inventory->GetCoins() : 0;
    }
    const ItemClient::IItem* GetItemAt(uint32_t locationType, uint32_t slot) const override {
        CharClient::IInventory* inventory = CharItemControlledInventory();
        return inventory ? inventory->GetItemAt(locationType, slot) : nullptr;
    }
};

CCharWallet s_charWallet;
// Null selects the character's own wallet.
IBankWallet* s_wallet = nullptr;

// Sends an item action of four byte fields when it is allowed and fits.
void SendItemAction(bool allowed, uint16_t msgId, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const char* what) {
    // The size test is needed besides the permission: the checks do not bound item slots, and slot
    // 256 would become slot 0 when cut to a byte.
    if (!allowed || a > 0xFF || b > 0xFF || c > 0xFF || d > 0xFF) {
        LogPrintf(LOG_ERROR, "Guild: an item %s that is not allowed; not sent", what);
        return;
    }
    const MsgFourBytes msg{msgId, {static_cast<uint8_t>(a), static_cast<uint8_t>(b), static_cast<uint8_t>(c),
                                   static_cast<uint8_t>(d)}};
    GuildSend(&msg, sizeof(msg));
}

}  // namespace

IBankWallet* GuildBankWallet() {
    return s_wallet ? s_wallet : &s_charWallet;
}

void GuildBankWalletSet(IBankWallet* wallet) {
    // The pointer is only borrowed; set it back to null before the wallet object goes away.
    s_wallet = wallet;
}

void CBankEvent::GetEventItem(const Content::CItemDef** itemDef, uint32_t* quantity) const {
    // Both outputs are needed; with either one missing, neither is written.
    if (!itemDef || !quantity)
        return;
    // Without content the definition is null, but the quantity is still reported.
    Content::IContext* content = ContentContext();
    *itemDef = content ? Content::ContentDefCast<Content::CItemDef>(content->GetItemDef(itemDataId)) : nullptr;
    *quantity = itemQuantity;
}

CBankSession::~CBankSession() {
    // Observers are told while the bags and events still exist, and are expected to remove
    // themselves during this call. Those still registered afterwards are logged, as they would
    // hold a pointer to a dead session.
    m_notifier.ForEach(&IBankSessionNotify::OnSessionEnding, static_cast<IBankSession*>(this));
    if (!m_notifier.IsEmpty())
        LogPrintf(LOG_ERROR, "Guild: observers stayed on an ended bank session");
}

const BankBag* CBankSession::FindBag(uint32_t bagSlot) const {
    auto it = m_bags.find(bagSlot);
    return it == m_bags.end() ? nullptr : &it->second;
}

BankBag* CBankSession::FindBag(uint32_t bagSlot) {
    auto it = m_bags.find(bagSlot);
    return it == m_bags.end() ? nullptr : &it->second;
}

// Start with *enumIndex at 0 and repeat until false. With bags in slots 0 and 2 the calls give 0,
// then 2, and leave the cursor at 1 and then 3; the last call sets both outputs to
// GUILD_BANK_BAG_SLOTS.
bool CBankSession::EnumBags(uint32_t* enumIndex, uint32_t* bagSlotIndex) const {
    if (!enumIndex || !bagSlotIndex)
        return false;
    for (uint32_t slot = *enumIndex; slot < GUILD_BANK_BAG_SLOTS; ++slot) {
        if (FindBag(slot)) {
            *bagSlotIndex = slot;
            *enumIndex = slot + 1;
            return true;
        }
    }
    *enumIndex = GUILD_BANK_BAG_SLOTS;
    *bagSlotIndex = GUILD_BANK_BAG_SLOTS;
    return false;
}

bool CBankSession::EnumBagItems(uint32_t bagSlot, uint32_t* enumIndex, uint32_t* itemSlotIndex) const {
    const BankBag* bag = FindBag(bagSlot);
    if (!bag || !enumIndex || !itemSlotIndex)
        return false;
    // Jumps to the first occupied slot at or after the cursor, which relies on the items being
    // ordered by slot. With items in slots 4 and 9, a cursor of 0 gives 4 and becomes 5, which
    // then gives 9. At the end the outputs stay as they were, unlike in EnumBags.
    auto it = bag->items.lower_bound(*enumIndex);
    if (it == bag->items.end())
        return false;
    *itemSlotIndex = it->first;
    *enumIndex = it->first + 1;
    return true;
}

IBankEvent* CBankSession::EnumEvents(uint32_t* enumIndex) const {
    if (!enumIndex || *enumIndex >= m_events.size())
        return nullptr;
    // The cursor is a position in the event list, so an event added between two calls can shift
    // what comes next. The session keeps ownership, and the pointer dies when the event is trimmed
    // or the session ends.
    return m_events[(*enumIndex)++].get();
}

uint64_t CBankSession::GetBagCoins(uint32_t bagSlot) const {
    const BankBag* bag = FindBag(bagSlot);
    // A missing bag and an empty one both give 0; use FindBag or EnumBags to tell them apart.
    return bag ? bag->coins : 0;
}

const Content::CGuildUpgradeBankBag* CBankSession::GetBagUpgrade(uint32_t bagSlot) const {
    const BankBag* bag = FindBag(bagSlot);
    return bag ? bag->guildUpgradeBankBag : nullptr;
}

const Content::CItemDef* CBankSession::GetBagItemDef(uint32_t bagSlot, uint32_t itemSlot) const {
    const BankBag* bag = FindBag(bagSlot);
    // Without a bag the iterator is a mere placeholder that must not be compared with anything, so
    // the return tests bag first.
    auto it = bag ? bag->items.find(itemSlot) : decltype(bag->items.end()){};
    return bag && it != bag->items.end() ? it->second.itemDef : nullptr;
}

uint32_t CBankSession::GetBagItemQuantity(uint32_t bagSlot, uint32_t itemSlot) const {
    const BankBag* bag = FindBag(bagSlot);
    auto it = bag ? bag->items.find(itemSlot) : decltype(bag->items.end()){};
    return bag && it != bag->items.end() ? it->second.quantity : 0;
}

const wchar* CBankSession::GetBagNote(uint32_t bagSlot) const {
    const BankBag* bag = FindBag(bagSlot);
    // The dots stand for a missing bag as well as an empty note. Otherwise the pointer leads into
    // the stored string and holds only until the note is changed.
    return bag && !bag->note.empty() ? bag->note.c_str() : u"...";
}

bool CBankSession::HasBagPermission(const BankBag* bag, bool deposit) const {
    // A bag without an upgrade definition grants nothing.
    const Content::CGuildUpgradeBankBag* upgrade = bag ? bag->guildUpgradeBankBag : nullptr;
    if (!upgrade)
        return false;
    const auto* permission = Content::ContentDefCast<Content::CGuildPermissionDef>(
        deposit ? upgrade->GetDepositPermission() : upgrade->GetWithdrawPermission());
    // An upgrade that names no permission for this direction leaves the bag open to all members;
    // otherwise the context decides.
    return !permission || m_context->HasPermission(permission->GetPermission());
}

bool CBankSession::CanDepositToBag(uint32_t bagSlot) const {
    const BankBag* bag = FindBag(bagSlot);
    return bag && HasBagPermission(bag, true);
}

bool CBankSession::CanDepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins,
                                   uint32_t destinationBagSlotIndex) const {
    const BankBag* bag = FindBag(destinationBagSlotIndex);
    // Only coins can be deposited, and an amount of 0 is refused.
    if (sourceCurrencyType != CURRENCY_TYPE_COINS || !sourceCoins || !bag)
        return false;
    const uint64_t maxCoins = static_cast<uint64_t>(ContentBankBagMaxCoins(bag->guildUpgradeBankBag));
    // Compares with the room left instead of adding, so a huge amount cannot wrap round. With a
    // maximum of 1000 and 900 in the bag, 100 may go in. A bag above its maximum has room 0,
    // because the subtracted part is capped.
    if (sourceCoins > maxCoins - std::min(bag->coins, maxCoins))
        return false;
    if (!HasBagPermission(bag, true))
        return false;
    const IBankWallet* wallet = GuildBankWallet();
    return wallet->HasInventory() && sourceCoins <= 0xFFFFFFFFu && sourceCoins <= wallet->GetCoins();
}

bool CBankSession::CanDepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex,
                                  uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) const {
    if (sourceLocationType != ConstItem::LOCATION_INVENTORY)
        return false;
    const IBankWallet* wallet = GuildBankWallet();
    const ItemClient::IItem* item = wallet->HasInventory() ? wallet->GetItemAt(sourceLocationType, sourceSlotIndex)
                                                           : nullptr;
    // An empty source slot and an item that may not be transferred are both refused.
    if (!item || !item->IsItemTransferable())
        return false;
    const BankBag* bag = FindBag(destinationBagSlotIndex);
    // The target slot must be free: a deposit does not swap or add to a stack.
    return bag && HasBagPermission(bag, true) && !bag->items.count(destinationItemSlotIndex);
}

bool CBankSession::CanWithdrawFromBag(uint32_t bagSlot) const {
    const BankBag* bag = FindBag(bagSlot);
    return bag && HasBagPermission(bag, false);
}

bool CBankSession::CanWithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins,
                                    uint32_t destinationCurrencyType) const {
    const BankBag* bag = FindBag(sourceBagSlotIndex);
    if (destinationCurrencyType != CURRENCY_TYPE_COINS || !sourceCoins || !bag || bag->coins < sourceCoins)
        return false;
    if (!HasBagPermission(bag, false))
        return false;
    const IBankWallet* wallet = GuildBankWallet();
    // Widened to 64 bits before adding, so the sum cannot wrap at 32 bits and slip under the
    // limit. A wallet holding 999999990 can take 10 more coins, but not 11.
    return wallet->HasInventory() && static_cast<uint64_t>(wallet->GetCoins()) + sourceCoins <= WALLET_LIMIT;
}

bool CBankSession::CanWithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                                   uint32_t destinationLocationType, uint32_t destinationSlotIndex) const {
    const BankBag* bag = FindBag(sourceBagSlotIndex);
    if (!bag || !HasBagPermission(bag, false) || !bag->items.count(sourceItemSlotIndex))
        return false;
    if (destinationLocationType != ConstItem::LOCATION_INVENTORY)
        return false;
    const IBankWallet* wallet = GuildBankWallet();
    // The inventory slot must be empty, as a withdrawal does not swap.
    return wallet->HasInventory() && !wallet->GetItemAt(destinationLocationType, destinationSlotIndex);
}

bool CBankSession::CanSwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                                uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) const {
    const BankBag* source = FindBag(sourceBagSlotIndex);
    const BankBag* destination = FindBag(destinationBagSlotIndex);
    if (!source || !destination)
        return false;
    // Each occupied slot is judged as a withdrawal from its own bag and a deposit into the other.
    // With only the source filled, the swap is a plain move and needs just the first pair of
    // permissions; with both filled, it needs all four. Two empty slots pass.
    if (source->items.count(sourceItemSlotIndex) &&
        (!HasBagPermission(source, false) || !HasBagPermission(destination, true)))
        return false;
    if (destination->items.count(destinationItemSlotIndex) &&
        (!HasBagPermission(source, true) || !HasBagPermission(destination, false)))
        return false;
    return true;
}

void CBankSession::DepositCoins(uint32_t sourceCurrencyType, uint64_t sourceCoins, uint32_t destinationBagSlotIndex) {
    if (!CanDepositCoins(sourceCurrencyType, sourceCoins, destinationBagSlotIndex)) {
        LogPrintf(LOG_ERROR, "Guild: a coin deposit that is not allowed; not sent");
        return;
    }
    // The narrowing casts lose nothing the check has not covered: the currency is known to be
    // coins and the slot belongs to an existing bag. The bag's stored coins stay unchanged until
    // SetBagCoins is called.
    const MsgDepositCoins msg{0xad, static_cast<uint8_t>(sourceCurrencyType), sourceCoins,
                              static_cast<uint8_t>(destinationBagSlotIndex)};
    GuildSend(&msg, sizeof(msg));
}

void CBankSession::DepositItem(uint32_t sourceLocationType, uint32_t sourceSlotIndex, uint32_t destinationBagSlotIndex,
                               uint32_t destinationItemSlotIndex) {
    // The check's result is passed on rather than acted on here, so that SendItemAction can log a
    // refusal and a slot too large for a byte in the same way.
    const bool allowed =
        CanDepositItem(sourceLocationType, sourceSlotIndex, destinationBagSlotIndex, destinationItemSlotIndex);
    SendItemAction(allowed, 0xae, sourceLocationType, sourceSlotIndex, destinationBagSlotIndex,
                   destinationItemSlotIndex, "deposit");
}

void CBankSession::WithdrawCoins(uint32_t sourceBagSlotIndex, uint64_t sourceCoins, uint32_t destinationCurrencyType) {
    if (!CanWithdrawCoins(sourceBagSlotIndex, sourceCoins, destinationCurrencyType)) {
        LogPrintf(LOG_ERROR, "Guild: a coin withdrawal that is not allowed; not sent");
        return;
    }
    const MsgWithdrawCoins msg{0xb0, static_cast<uint8_t>(sourceBagSlotIndex), sourceCoins,
                               static_cast<uint8_t>(destinationCurrencyType)};
    GuildSend(&msg, sizeof(msg));
}

void CBankSession::WithdrawItem(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                                uint32_t destinationLocationType, uint32_t destinationSlotIndex) {
    const bool allowed =
        CanWithdrawItem(sourceBagSlotIndex, sourceItemSlotIndex, destinationLocationType, destinationSlotIndex);
    SendItemAction(allowed, 0xb1, sourceBagSlotIndex, sourceItemSlotIndex, destinationLocationType,
                   destinationSlotIndex, "withdrawal");
}

void CBankSession::SetBagNote(uint32_t bagSlot, const wchar* note) {
    // Invalid requests are dropped without a log line, unlike the other actions.
    if (!note || !FindBag(bagSlot))
        return;
    const uint32_t chars = StrLen(note);
    // An empty note is not sent, so a note cannot be cleared through this method. A note of
    // exactly the maximum length is sent.
    if (!chars || chars > BANK_BAG_NOTE_MAX_LENGTH)
        return;
    // Only the request goes out; the stored text, which GetBagNote returns, changes in
    // SetBagNoteText.
    const MsgBagNote msg{0x4a, static_cast<uint8_t>(bagSlot), note};
    GuildSend(&msg, sizeof(msg));
}

void CBankSession::SwapItems(uint32_t sourceBagSlotIndex, uint32_t sourceItemSlotIndex,
                             uint32_t destinationBagSlotIndex, uint32_t destinationItemSlotIndex) {
    const bool allowed =
        CanSwapItems(sourceBagSlotIndex, sourceItemSlotIndex, destinationBagSlotIndex, destinationItemSlotIndex);
    SendItemAction(allowed, 0xaf, sourceBagSlotIndex, sourceItemSlotIndex, destinationBagSlotIndex,
                   destinationItemSlotIndex, "swap");
}

void CBankSession::End() {
    // Asks for the end of the session but neither destroys this object nor notifies observers; the
    // destructor does the latter.
    const MsgEnd msg{0xb5};
    GuildSend(&msg, sizeof(msg));
}

void CBankSession::AddNotify(IBankSessionNotify* notify) {
    // While the session is being filled, changes are not announced, so an observer added early
    // would miss them.
    if (!m_isFinalized) {
        LogPrintf(LOG_ERROR, "Guild: an observer for a bank session not yet finalised; refused");
        return;
    }
    // Null and an observer already registered are ignored, so adding twice does not lead to double
    // notifications.
    if (notify && !m_notifier.Find(notify).IsValid())
        m_notifier.InsertBefore(notify, nullptr);
}

void CBankSession::RemoveNotify(IBankSessionNotify* notify) {
    m_notifier.Remove(notify);
}

bool CBankSession::AddBag(uint32_t bagSlot, const Content::CGuildUpgradeDef* bagUpgradeDef) {
    const Content::CGuildUpgradeBankBag* bankBag = bagUpgradeDef ? bagUpgradeDef->GetGuildUpgradeBankBag() : nullptr;
    // The slot must be free, since writing to it again would replace the definition of a bag that
    // already holds coins and items. The range matters too: EnumBags stops at GUILD_BANK_BAG_SLOTS
    // and would not find a bag beyond it.
    if (!bankBag || bagSlot >= GUILD_BANK_BAG_SLOTS || FindBag(bagSlot)) {
        LogPrintf(LOG_ERROR, "Guild: bank bag %u has no bag definition, is out of range or is taken; dropped",
                  bagSlot);
        return false;
    }
    // Creates the bag. Its coins, items and note can be set only after this, as the setters refuse
    // a missing bag.
    m_bags[bagSlot].guildUpgradeBankBag = bankBag;
    if (m_isFinalized)
        m_notifier.ForEach(&IBankSessionNotify::OnBagAdded, static_cast<IBankSession*>(this), bagSlot);
    return true;
}

bool CBankSession::SetBagCoins(uint32_t bagSlot, uint64_t coins) {
    BankBag* bag = FindBag(bagSlot);
    if (!bag) {
        LogPrintf(LOG_ERROR, "Guild: coins for a missing bank bag; dropped");
        return false;
    }
    // The amount is the new total, not a difference. Observers are told even when it equals the
    // old one.
    bag->coins = coins;
    if (m_isFinalized)
        m_notifier.ForEach(&IBankSessionNotify::OnBagCoinsChanged, static_cast<IBankSession*>(this), bagSlot);
    return true;
}

bool CBankSession::SetBagItem(uint32_t bagSlot, uint32_t itemSlot, const Content::CItemDef* itemDef,
                              uint32_t quantity) {
    BankBag* bag = FindBag(bagSlot);
    // Definition and count come together or not at all: both set store an item, null with 0 clears
    // the slot, and a definition with 0 or null with 5 is refused.
    if (!bag || (itemDef != nullptr) != (quantity != 0)) {
        LogPrintf(LOG_ERROR, "Guild: a bank item for a missing bag or without a definition and count; dropped");
        return false;
    }
    auto it = bag->items.find(itemSlot);
    if (it != bag->items.end()) {
        // During filling each slot may be set once; a second value is dropped and the first stays.
        // Afterwards the same call replaces or removes the item.
        if (!m_isFinalized) {
            LogPrintf(LOG_ERROR, "Guild: a bank item changed before the session was finalised; dropped");
            return false;
        }
        if (itemDef)
            it->second = {itemDef, quantity};
        else
            bag->items.erase(it);
    } else if (itemDef) {
        bag->items[itemSlot] = {itemDef, quantity};
    } else {
        // Clearing a slot that is already empty succeeds, but nothing changed, so observers are
        // not told.
        return true;
    }
    if (m_isFinalized)
        m_notifier.ForEach(&IBankSessionNotify::OnBagItemChanged, static_cast<IBankSession*>(this), bagSlot, itemSlot);
    return true;
}

bool CBankSession::SetBagNoteText(uint32_t bagSlot, const wchar* text) {
    BankBag* bag = FindBag(bagSlot);
    if (!bag) {
        LogPrintf(LOG_ERROR, "Guild: a note for a missing bank bag; dropped");
        return false;
    }
    // Null is stored as an empty note, which GetBagNote then shows as dots.
    bag->note = text ? text : u"";
    if (m_isFinalized)
        m_notifier.ForEach(&IBankSessionNotify::OnBagNoteChanged, static_cast<IBankSession*>(this), bagSlot);
    return true;
}

bool CBankSession::SortAndTrim(const CBankEvent* kept) {
    // Newest first. The sort is stable, so events of equal time keep their order and a newly added
    // one goes behind those already there.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const auto& a, const auto& b) { return a->GetTime() > b->GetTime(); });
    // Trimming from the back after the sort drops the oldest events.
    while (m_events.size() > BANK_EVENTS_MAX)
        m_events.pop_back();
    // Tells whether the event survived the trimming. The comparison is by address alone, because
    // kept may already have been destroyed by pop_back and must not be read.
    return std::any_of(m_events.begin(), m_events.end(), [kept](const auto& e) { return e.get() == kept; });
}

void CBankSession::AddEvent(std::unique_ptr<CBankEvent> event) {
    // Taken before the move, which leaves event empty.
    CBankEvent* added = event.get();
    m_events.push_back(std::move(event));
    // Before finalisation events are only collected, in any order and number. Later, an event
    // older than a full list of 100 becomes the 101st, is trimmed at once and is not announced.
    if (m_isFinalized && SortAndTrim(added))
        m_notifier.ForEach(&IBankSessionNotify::OnEventAdded, static_cast<IBankSession*>(this),
                           static_cast<IBankEvent*>(added));
}

void CBankSession::Finalize() {
    // Orders and trims what was collected during filling; no single event is being followed, so
    // the result is not used.
    SortAndTrim(nullptr);
    // Set before the context is told, so that observers can already be added from within that
    // call.
    m_isFinalized = true;
    m_context->BankSessionFinalized(this);
}

}  // namespace GuildClient
