#pragma once
// A player's collections: how many of each collectible the account stores
// per collection (1 to 255; none has no entry), the checks the collection
// window greys its actions by, and the four requests.

#include "Core/Basics/Types.h"
#include "Core/Collections/Dictionary.h"
#include "Services/TagList/TagList.h"

namespace Content {
class IContentDef;
struct CCollectionDef;
}  // namespace Content

namespace CharClient {

class CPlayer;

constexpr uint32_t COLLECTION_QUANTITY_LIMIT = 256;
constexpr uint32_t ITEM_KIND_MINI_DECK = 9;
constexpr uint32_t ITEM_KIND_MINIPET = 11;

// What the collections need of an item (the item module's items).
class ICollectionItem {
public:
    virtual const Content::IContentDef* GetItemDef() const = 0;
    virtual uint32_t GetItemId() const = 0;
    // A mini deck's minipet in a slot, null when the slot is empty.
    virtual const ICollectionItem* GetMinipetInSlot(uint32_t slotIndex) const = 0;

protected:
    ~ICollectionItem() = default;
};

class ICollectionMgrNotify {
public:
    virtual void OnCurrentCollectionChanged(uint32_t collectionId) { (void)collectionId; }
    virtual void OnQuantityChanged(const Content::IContentDef* collection, const Content::IContentDef* collectible,
                                   uint32_t previousQuantity, uint32_t newQuantity) {
        (void)collection;
        (void)collectible;
        (void)previousQuantity;
        (void)newQuantity;
    }

protected:
    ~ICollectionMgrNotify() = default;
};

class CCollectionMgr {
public:
    explicit CCollectionMgr(CPlayer* player) : m_player(player) {}
    ~CCollectionMgr();
    CCollectionMgr(const CCollectionMgr&) = delete;
    CCollectionMgr& operator=(const CCollectionMgr&) = delete;

    const Content::IContentDef* GetNextCollection(uint32_t* iterator) const;
    bool CanDeposit(const Content::IContentDef* targetCollection, uint32_t collectibleId,
                    const ICollectionItem* collectibleItem, uint32_t quantity) const;
    bool CanWithdraw(const Content::IContentDef* sourceCollection, uint32_t collectibleId, uint32_t quantity,
                     uint32_t locationType, uint32_t slotIndex) const;
    bool CanDepositFromMiniDeck(const Content::IContentDef* targetCollection, uint32_t collectibleId,
                                const ICollectionItem* sourceMiniDeck, uint32_t slotIndex) const;
    bool CanWithdrawToMiniDeck(const Content::IContentDef* sourceCollection, uint32_t collectibleId,
                               const ICollectionItem* targetMiniDeck, uint32_t slotIndex) const;
    uint32_t GetQuantity(uint32_t collectionId, uint32_t collectibleId) const;
    uint32_t GetCurrentCollectionSize() const;
    uint32_t GetCurrentCollection() const { return m_current; }
    bool Deposit(const Content::IContentDef* targetCollection, uint32_t collectibleId,
                 const ICollectionItem* collectibleItem, uint32_t quantity);
    bool Withdraw(const Content::IContentDef* sourceCollection, uint32_t collectibleId, uint32_t quantity,
                  uint32_t locationType, uint32_t slotIndex);
    bool DepositFromMiniDeck(const Content::IContentDef* targetCollection, uint32_t collectibleId,
                             const ICollectionItem* sourceMiniDeck, uint32_t slotIndex);
    bool WithdrawToMiniDeck(const Content::IContentDef* sourceCollection, uint32_t collectibleId,
                            const ICollectionItem* targetMiniDeck, uint32_t slotIndex);
    void RegisterNotify(ICollectionMgrNotify* notify);
    void UnregisterNotify(ICollectionMgrNotify* notify);
    void SetCurrentCollection(uint32_t collectionId);

    // The server's reports. AddCollection returns false (logged, nothing
    // changed) for a collection already reported or when the set bits and
    // the quantities do not pair up.
    bool AddCollection(const Content::CCollectionDef* collection, const uint32_t* bitWords, uint32_t wordCount,
                       const uint8_t* quantities, uint32_t quantityCount);
    void SetQuantity(uint32_t collectionId, uint32_t collectibleId, uint8_t quantity);

    // The item definition a collection holds under a collectible id, or null.
    static const Content::IContentDef* CollectibleItem(const Content::IContentDef* collection, uint32_t collectibleId);

private:
    using Quantities = TDictionary<uint32_t, uint8_t>;
    const Quantities* Find(const Content::IContentDef* collection) const;
    uint32_t Stored(const Content::IContentDef* collection, uint32_t collectibleId) const;

    CPlayer* m_player;
    TDictionary<uint32_t, Quantities*> m_collections{8, 2};
    uint32_t m_current = 0;
    TTagList<ICollectionMgrNotify> m_notify;
};

}  // namespace CharClient
