/*
 * Declares the frames of the bank tab and the codes they share. The page creates the sidebar,
 * which in turn fills a list with entry frames and gives each a type. Page and sidebar both listen
 * to the player directly, so a new tab count reaches the sidebar without passing through the page.
 */
#pragma once
// The bank tab: the account's storage sections in an inventory page, a
// sidebar listing the sections owned and the next one, and the coin
// transfer between the character and the account.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Widgets/Money/Currency.h"

namespace Ui::Bank {

// Child codes under the page; Create assigns them, and layout and the update handlers look the
// children up by them.
enum : int32_t {
    BANK_CHILD_CURRENCY = 0,
    BANK_CHILD_METER = 1,
    BANK_CHILD_SIDEBAR = 2,
    BANK_CHILD_INVENTORY = 3,
};
// Fixed number of list entries, however many sections the account owns.
constexpr uint32_t BANK_SIDEBAR_ENTRIES = 10;
// SIDEBAR_LIST_ITEM_TYPES repeats the highest type as a bound for SetType and is not a count; a
// type added after EMPTY must raise it.
enum : uint32_t {
    SIDEBAR_LIST_ITEM_OWNED = 0,
    SIDEBAR_LIST_ITEM_NEXT = 1,
    SIDEBAR_LIST_ITEM_EMPTY = 2,
    SIDEBAR_LIST_ITEM_TYPES = 2,
};

class IBankPageFrame {
protected:
    // Protected and not virtual, so a frame cannot be deleted through this interface.
    ~IBankPageFrame() = default;
};
class IBankSidebar {
public:
    virtual void SetPlayer(CharClient::CPlayer* player) = 0;

protected:
    ~IBankSidebar() = default;
};
class IBankSidebarListItem {
public:
    virtual void SetType(uint32_t type) = 0;

protected:
    ~IBankSidebarListItem() = default;
};

class CBankSidebarListItem final : public TFrame<CBankSidebarListItem, IBankSidebarListItem> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetType(uint32_t type) override;
    uint32_t GetType() const { return m_type; }

private:
    // Matches a new entry without children, so setting EMPTY first changes nothing.
    uint32_t m_type = SIDEBAR_LIST_ITEM_EMPTY;
};

class CBankSidebar final : public TFrame<CBankSidebar, IBankSidebar>, public CharClient::IPlayerNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetPlayer(CharClient::CPlayer* player) override;
    // The entry's type, or -1 when it has none.
    int32_t GetEntryType(uint32_t entry) const;

    void OnBankTabCountChanged(CharClient::CPlayer* player) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;

private:
    void Rebuild();

    // Borrowed; non-null only while the sidebar is registered with that player.
    CharClient::CPlayer* m_player = nullptr;
};

class CBankPageFrame final : public TFrame<CBankPageFrame, IBankPageFrame>,
                             public CharClient::IPlayerNotify,
                             public ICurrencyNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    CBankSidebar* GetSidebar() const;

    void OnBankCoinsChanged(CharClient::CPlayer* player) override;
    void OnCommerceBalanceChanged(CharClient::CPlayer* player) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;
    void Deposit(uint32_t amount) override;
    void Withdraw(uint32_t amount) override;

private:
    // Borrowed, and cleared by Teardown.
    CharClient::CPlayer* m_player = nullptr;
};

}  // namespace Ui::Bank
