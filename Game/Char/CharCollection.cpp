/*
 * Holds a table of quantities for each reported collection and answers from it whether an item may
 * move in or out. AddCollection creates the tables and SetQuantity changes them; the deposit and
 * withdraw methods run their matching check and then send a request, leaving the tables as they
 * are. A collection must therefore be added before a check on it can pass or a quantity can be
 * set. Listeners hear of a changed quantity or current collection through m_notify, and have to be
 * unregistered before the manager is destroyed.
 */
#include "Game/Char/CharCollection.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefLogic.h"
#include "Game/Content/ContentDefs.h"

#include <bit>

namespace CharClient {

using namespace Content;

namespace {

// Gives 0 when the definition is null or is not a collection, so callers can use the result as a
// dictionary key or message field without a test of their own.
uint32_t DataId(const IContentDef* collection) {
    const CCollectionDef* def = ContentDefCast<CCollectionDef>(collection);
    return def ? def->GetDataId() : 0;
}

// UINT32_MAX stands for a missing item or one without an item definition. It equals neither
// ITEM_KIND constant, so the comparisons in the mini deck checks fail without a separate null
// test.
uint32_t ItemKind(const ICollectionItem* item) {
    const CItemDef* def = item ? ContentDefCast<CItemDef>(item->GetItemDef()) : nullptr;
    return def ? def->GetType() : UINT32_MAX;
}

}  // namespace

CCollectionMgr::~CCollectionMgr() {
    // The dictionary holds plain pointers to tables allocated in AddCollection, so each one is
    // deleted here before the slots are cleared.
    for (const auto& slot : m_collections)
        delete slot.value;
    m_collections.Clear();
    // A listener still registered at this point would be left with a manager that no longer
    // exists, so owners must call UnregisterNotify first.
    ASSERTMSG(m_notify.IsEmpty(), "m_notify.IsEmpty()");
}

const IContentDef* CCollectionMgr::CollectibleItem(const IContentDef* collection, uint32_t collectibleId) {
    return ContentCollectibleItem(ContentDefCast<CCollectionDef>(collection), collectibleId);
}

// A null result means the collection was not reported through AddCollection. That differs from a
// reported collection with nothing in it, which has an empty table; the checks refuse the first
// and accept the second as a deposit target.
const CCollectionMgr::Quantities* CCollectionMgr::Find(const IContentDef* collection) const {
    Quantities* const* table = collection ? m_collections.Find(DataId(collection)) : nullptr;
    return table ? *table : nullptr;
}

// A collectible without an entry counts as 0, and so does an unknown collection. Callers that must
// tell these apart call Find as well.
uint32_t CCollectionMgr::Stored(const IContentDef* collection, uint32_t collectibleId) const {
    const Quantities* table = Find(collection);
    const uint8_t* quantity = table ? table->Find(collectibleId) : nullptr;
    return quantity ? *quantity : 0;
}

// The iterator is an index into the dictionary's slots, not a count of collections. Start it at 0
// and pass the same variable back until null is returned.
const IContentDef* CCollectionMgr::GetNextCollection(uint32_t* iterator) const {
    const auto* slots = m_collections.Table();
    while (slots && *iterator < m_collections.Capacity()) {
        // The index moves on before the slot is tested, so the next call resumes after the slot
        // just returned.
        const auto& slot = slots[(*iterator)++];
        // A zero hash marks an unused slot, which is skipped.
        if (slot.hash)
            return ContentContext()->GetCollectionDef(slot.key);
    }
    return nullptr;
}

// The offered item must have the very definition that the collection lists under this id; the
// pointers are compared.
bool CCollectionMgr::CanDeposit(const IContentDef* targetCollection, uint32_t collectibleId,
                                const ICollectionItem* collectibleItem, uint32_t quantity) const {
    ASSERTMSG(targetCollection, "targetCollection");
    ASSERTMSG(collectibleItem, "collectibleItem");
    if (!targetCollection || !collectibleItem || !Find(targetCollection))
        return false;
    const IContentDef* item = CollectibleItem(targetCollection, collectibleId);
    // The sum is made in 64 bits so that a huge quantity cannot wrap round to a small one. With
    // 250 stored, 5 more gives 255 and passes, while 6 more gives 256 and is refused, since a
    // quantity is kept in a uint8_t.
    return item && item == collectibleItem->GetItemDef() &&
           static_cast<uint64_t>(Stored(targetCollection, collectibleId)) + quantity < COLLECTION_QUANTITY_LIMIT;
}

// The collection must hold enough, and the inventory of the player's owned character must accept
// the item in the given slot. Without an owned character or inventory the answer is false.
bool CCollectionMgr::CanWithdraw(const IContentDef* sourceCollection, uint32_t collectibleId, uint32_t quantity,
                                 uint32_t locationType, uint32_t slotIndex) const {
    ASSERTMSG(sourceCollection, "sourceCollection");
    const IContentDef* item = sourceCollection ? CollectibleItem(sourceCollection, collectibleId) : nullptr;
    const auto* itemDef = ContentDefCast<CItemDef>(item);
    if (!itemDef || !Find(sourceCollection) || Stored(sourceCollection, collectibleId) < quantity)
        return false;
    const ICharacter* owned = m_player->GetOwnedCharacter();
    const CInventory* inventory = owned ? owned->GetInventory() : nullptr;
    return inventory && inventory->CanDepositIntoSlot(itemDef, quantity, locationType, slotIndex);
}

// Moves a single minipet, so the limit is tested with one more than is stored: 254 passes and 255
// is refused. The pet in the named slot must be the one the collection lists under this id.
bool CCollectionMgr::CanDepositFromMiniDeck(const IContentDef* targetCollection, uint32_t collectibleId,
                                            const ICollectionItem* sourceMiniDeck, uint32_t slotIndex) const {
    ASSERTMSG(targetCollection, "targetCollection");
    ASSERTMSG(sourceMiniDeck, "sourceMiniDeck");
    if (!targetCollection || !sourceMiniDeck || !Find(targetCollection) ||
        Stored(targetCollection, collectibleId) + 1 >= COLLECTION_QUANTITY_LIMIT)
        return false;
    const IContentDef* item = CollectibleItem(targetCollection, collectibleId);
    if (!item || ItemKind(sourceMiniDeck) != ITEM_KIND_MINI_DECK)
        return false;
    const ICollectionItem* minipet = sourceMiniDeck->GetMinipetInSlot(slotIndex);
    return minipet && minipet->GetItemDef() == item;
}

// Needs at least one stored, a collectible that is a minipet, a target that is a mini deck, and an
// empty slot in that deck.
bool CCollectionMgr::CanWithdrawToMiniDeck(const IContentDef* sourceCollection, uint32_t collectibleId,
                                           const ICollectionItem* targetMiniDeck, uint32_t slotIndex) const {
    ASSERTMSG(sourceCollection, "sourceCollection");
    ASSERTMSG(targetMiniDeck, "targetMiniDeck");
    if (!sourceCollection || !targetMiniDeck || !Find(sourceCollection) || !Stored(sourceCollection, collectibleId))
        return false;
    const CItemDef* item = ContentDefCast<CItemDef>(CollectibleItem(sourceCollection, collectibleId));
    return item && item->GetType() == ITEM_KIND_MINIPET && ItemKind(targetMiniDeck) == ITEM_KIND_MINI_DECK &&
           !targetMiniDeck->GetMinipetInSlot(slotIndex);
}

uint32_t CCollectionMgr::GetQuantity(uint32_t collectionId, uint32_t collectibleId) const {
    Quantities* const* table = m_collections.Find(collectionId);
    const uint8_t* quantity = table ? (*table)->Find(collectibleId) : nullptr;
    return quantity ? *quantity : 0;
}

// Counts distinct collectibles, not copies: entries of 3 and 200 give 2. Zero quantities have no
// entry, so they do not count. An id with no table, as before a current collection is chosen,
// gives 0.
uint32_t CCollectionMgr::GetCurrentCollectionSize() const {
    Quantities* const* table = m_collections.Find(m_current);
    return table ? (*table)->Count() : 0;
}

// The check comes first because it also rules out the null item that GetItemId is then called on.
// True means the request was sent, not that the stored quantity has changed.
bool CCollectionMgr::Deposit(const IContentDef* targetCollection, uint32_t collectibleId,
                             const ICollectionItem* collectibleItem, uint32_t quantity) {
    if (!CanDeposit(targetCollection, collectibleId, collectibleItem, quantity))
        return false;
    return CharSendCollectionDeposit(DataId(targetCollection), collectibleId, collectibleItem->GetItemId(), quantity);
}

bool CCollectionMgr::Withdraw(const IContentDef* sourceCollection, uint32_t collectibleId, uint32_t quantity,
                              uint32_t locationType, uint32_t slotIndex) {
    if (!CanWithdraw(sourceCollection, collectibleId, quantity, locationType, slotIndex))
        return false;
    return CharSendCollectionWithdraw(DataId(sourceCollection), collectibleId, locationType, slotIndex, quantity);
}

bool CCollectionMgr::DepositFromMiniDeck(const IContentDef* targetCollection, uint32_t collectibleId,
                                         const ICollectionItem* sourceMiniDeck, uint32_t slotIndex) {
    if (!CanDepositFromMiniDeck(targetCollection, collectibleId, sourceMiniDeck, slotIndex))
        return false;
    return CharSendDepositFromMiniDeck(DataId(targetCollection), collectibleId, sourceMiniDeck->GetItemId(),
                                       slotIndex);
}

bool CCollectionMgr::WithdrawToMiniDeck(const IContentDef* sourceCollection, uint32_t collectibleId,
                                        const ICollectionItem* targetMiniDeck, uint32_t slotIndex) {
    if (!CanWithdrawToMiniDeck(sourceCollection, collectibleId, targetMiniDeck, slotIndex))
        return false;
    return CharSendWithdrawToMiniDeck(DataId(sourceCollection), collectibleId, targetMiniDeck->GetItemId(),
                                      slotIndex);
}

// Registering the same listener again does nothing, so it is not called twice for one event.
void CCollectionMgr::RegisterNotify(ICollectionMgrNotify* notify) {
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CCollectionMgr::UnregisterNotify(ICollectionMgrNotify* notify) {
    m_notify.Remove(notify);
}

// Listeners are called even when the id is the current one already, and after m_current is set, so
// they can read it back from the manager.
void CCollectionMgr::SetCurrentCollection(uint32_t collectionId) {
    m_current = collectionId;
    m_notify.ForEach(&ICollectionMgrNotify::OnCurrentCollectionChanged, collectionId);
}

// Each set bit names a collectible id, and the quantities are packed in the order of those bits
// with no gaps for clear ones.
bool CCollectionMgr::AddCollection(const CCollectionDef* collection, const uint32_t* bitWords, uint32_t wordCount,
                                   const uint8_t* quantities, uint32_t quantityCount) {
    const uint32_t dataId = collection->GetDataId();
    if (m_collections.Contains(dataId)) {
        LogPrintf(LOG_ERROR, u"CharClient: collection %u is reported twice.", dataId);
        return false;
    }
    uint32_t setBits = 0;
    for (uint32_t i = 0; i < wordCount; ++i)
        setBits += static_cast<uint32_t>(std::popcount(bitWords[i]));
    // This must hold before the loop below, which reads one quantity for each set bit and would
    // otherwise run past the array or leave values unused.
    if (setBits != quantityCount) {
        LogPrintf(LOG_ERROR, u"CharClient: collection %u names %u collectibles with %u quantities.", dataId, setBits,
                  quantityCount);
        return false;
    }
    // Asks for twice as many slots as quantities, rounded up to a power of two and at least 8: 4
    // quantities give 8, and 5 give 10, rounded to 16.
    const uint32_t wanted = quantityCount * 2 <= 8 ? 8u : std::bit_ceil(quantityCount * 2);
    auto* table = new Quantities(wanted, 2);
    uint32_t next = 0;
    for (uint32_t word = 0; word < wordCount; ++word)
        for (uint32_t bit = 0; bit < 32; ++bit)
            if ((bitWords[word] >> bit) & 1) {
                // The quantity is consumed even when it is 0 and not stored; otherwise later ids
                // would get their neighbour's value. Bit 3 of word 1 is id 35.
                const uint8_t quantity = quantities[next++];
                if (quantity)
                    table->Set(word * 32 + bit, quantity);
            }
    m_collections.Set(dataId, table);
    // The first collection added with flag bit 0 clear becomes current while none is chosen.
    // Listeners are not told of this choice.
    if (!m_current && !(collection->GetFlags() & 1))
        m_current = dataId;
    return true;
}

// A report for a collection that was not added is ignored, without a listener call.
void CCollectionMgr::SetQuantity(uint32_t collectionId, uint32_t collectibleId, uint8_t quantity) {
    Quantities* const* found = m_collections.Find(collectionId);
    if (!found)
        return;
    Quantities* table = *found;
    const uint8_t* stored = table->Find(collectibleId);
    // Copied out before the table changes, because the pointer leads into the table's own storage.
    const uint32_t previous = stored ? *stored : 0;
    if (quantity)
        table->Set(collectibleId, quantity);
    else
        table->Remove(collectibleId);
    const IContentDef* collection = ContentContext()->GetCollectionDef(collectionId);
    const IContentDef* collectible = CollectibleItem(collection, collectibleId);
    // Sent after the table is updated, so a listener that calls GetQuantity sees the new value. It
    // is also sent when the old and new quantities are equal.
    m_notify.ForEach(&ICollectionMgrNotify::OnQuantityChanged, collection, collectible, previous,
                     static_cast<uint32_t>(quantity));
}

}  // namespace CharClient
