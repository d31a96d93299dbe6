/*
 * Answers the item module's questions about the controlled character by looking that character up
 * on each call and passing the question to its inventory, its player's managers or its request
 * methods. Nothing is cached, so a change of control shows in the very next answer. Without a
 * controlled character the yes-or-no questions and the deck requests answer false and the
 * inventory is null, while the team query reports the absence through a flag.
 */
#include "Game/Char/CharItemRequests.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemCharRequests.h"
#include "Game/Item/ItemClientContext.h"

namespace CharClient {

namespace {

constexpr uint32_t MINI_TYPE_ORDER = 0;
constexpr uint32_t MINI_TYPE_MINIPET = 1;

// The context is used without a null check, so a character context must exist before any question
// is asked.
CCharacter* Controlled() {
    return CharClientContext()->GetControlledCharacter();
}

// The controlled character's player; null when it is no player.
CPlayer* ControlledPlayer() {
    CCharacter* character = Controlled();
    return character && character->IsPlayer() ? character->GetPlayer() : nullptr;
}

CInventory* ControlledInventory() {
    CCharacter* character = Controlled();
    return character ? character->GetInventory() : nullptr;
}

class CItemRequests final : public ItemClient::ICharRequests {
public:
    IInventory* GetControlledInventory() override { return ControlledInventory(); }
    bool CanAddBagSlot() override {
        CInventory* inventory = ControlledInventory();
        return inventory && inventory->CanUnlockBagSlot();
    }
    bool CanUseContainer(IItem* item) override {
        CInventory* inventory = ControlledInventory();
        return inventory && inventory->CanOpenContainer(item);
    }
    bool AcceptsBundle(IItem* item) override {
        CInventory* inventory = ControlledInventory();
        return inventory && item && inventory->CanPickUpBundle(item);
    }
    bool CanAddBankTab() override {
        CPlayer* player = ControlledPlayer();
        return player && player->GetAccountMgr()->CanAddBankTab();
    }
    bool IsRecipeUnknown(const Content::IContentDef* recipe) override {
        CPlayer* player = ControlledPlayer();
        const auto* def = Content::ContentDefCast<Content::CCraftingRecipeDef>(recipe);
        // False covers more than a known recipe: it is also the answer without a controlled player
        // or when the cast yields null.
        return player && def && !player->GetCraftingMgr()->IsRecipeKnown(def->GetDataId());
    }
    bool IsDyeLocked(const Content::IContentDef* color) override {
        CPlayer* player = ControlledPlayer();
        return player && color && !player->GetDyeMgr()->IsDyeUnlocked(color);
    }
    bool RequestPlaceMiniItem(IItem* deck, IItem* miniItem, bool isMinipet, uint32_t slot) override {
        CCharacter* character = Controlled();
        if (!character || !deck || !miniItem)
            return false;
        // The request names both items by id, so they are read only after the null checks above.
        const CItemRef deckRef(deck->GetId()), miniRef(miniItem->GetId());
        return character->RequestMiniDeckEquip(&miniRef, isMinipet ? MINI_TYPE_MINIPET : MINI_TYPE_ORDER, &deckRef,
                                               slot);
    }
    bool RequestMoveMiniItem(IItem* sourceDeck, uint32_t sourceSlot, IItem* deck, uint32_t slot,
                             uint32_t kind) override {
        CCharacter* character = Controlled();
        if (!character || !sourceDeck || !deck)
            return false;
        const CItemRef sourceRef(sourceDeck->GetId()), targetRef(deck->GetId());
        // The order differs from this method's own parameters: both decks first, then the kind,
        // then both slots.
        return character->RequestMiniDeckMove(&sourceRef, &targetRef, kind, sourceSlot, slot);
    }
    bool GetTeams(IInventory* inventory, uint32_t* ownerTeam, bool* hasControlled,
                  uint32_t* controlledTeam) override {
        const ICharacter* owner = inventory ? inventory->GetOwnerCharacter() : nullptr;
        if (!owner)
            return false;
        const CCharacter* controlled = Controlled();
        *ownerTeam = owner->GetServerValue();
        *hasControlled = controlled != nullptr;
        *controlledTeam = controlled ? controlled->GetServerValue() : 0;
        // On a false return the outputs are untouched and mustn't be read. Here a team of 0 may
        // just mean that nobody is controlled, which hasControlled settles.
        return true;
    }
};

// Has no fields and static lifetime, so the pointer handed out below is never freed by its users.
CItemRequests s_requests;

}  // namespace

ItemClient::ICharRequests* CharItemRequests() {
    return &s_requests;
}

}  // namespace CharClient
