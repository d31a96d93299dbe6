/*
 * Declares four frame widgets built on one pattern: a TFrame base receives the frame messages, and
 * CVaultSessionFollower holds the session pointer and the bag index. A widget starts with neither
 * and is pointed at a bag through its small interface. Later session callbacks carry a session and
 * a bag number, which the widget can compare with its own. Child frames are addressed by the fixed
 * codes in the enums, so creation and lookup have to agree on them.
 */
#pragma once
// One bag of the guild vault: its header (name and used slots), its note
// edited in place, its coins and its item slots with drag and drop. Each
// widget passes the player's actions to the bank session as requests and
// shows only what the session reports.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Ui/Widgets/Money/Currency.h"

struct FrameDragMsg;
struct FrameLayoutRec;
struct FrameNotifyRec;

namespace Ui::GuildBank {

// Marks an index that has not been set. The bag index and the item slot index both start with it,
// since 0 would look like a first bag or slot.
constexpr uint32_t VAULT_BAG_NONE = 0xFFFFFFFF;
constexpr uint32_t VAULT_CURRENCY_COINS = 3;
constexpr float VAULT_SLOT_SPACING = 5.0f;
constexpr float VAULT_NOTE_MIN_WIDTH = 200.0f;
constexpr float VAULT_NOTE_HEIGHT = 25.0f;
constexpr uint32_t VAULT_TEXT_SLOT_COUNT = 46678;

enum : int32_t {
    VAULT_BAG_CHILD_NOTE = 0,
    VAULT_BAG_CHILD_CURRENCY = 1,
    // Item slots take the codes from here up, so item slot 0 is child 2 and item slot 5 is child
    // 7. A new fixed child needs a code below this one, with this value raised, or it would share
    // a code with a slot.
    VAULT_BAG_CHILD_FIRST_SLOT = 2,
};
enum : int32_t {
    VAULT_HEADER_CHILD_NAME = 0,
    VAULT_HEADER_CHILD_COUNT = 1,
};
enum : int32_t {
    VAULT_NOTE_CHILD_EDIT = 0,
    VAULT_NOTE_CHILD_TEXT = 1,
};
enum : int32_t {
    VAULT_SLOT_CHILD_OVERLAY = 0,
    VAULT_SLOT_CHILD_IMAGE = 1,
    VAULT_SLOT_CHILD_TOOLTIP = 2,
};

// The coin count a 32-bit coin display shows: saturated, never cut.
uint32_t VaultCoinsForDisplay(uint64_t coins);

// The protected, non-virtual destructor lets a holder of this interface set the bag but not delete
// the widget. The other interfaces below follow the same rule.
class IVaultBag {
public:
    virtual void SetBag(uint32_t bagSlotIndex) = 0;

protected:
    ~IVaultBag() = default;
};
class IVaultBagHeader {
public:
    virtual void SetBag(uint32_t bagSlotIndex) = 0;

protected:
    ~IVaultBagHeader() = default;
};
class IVaultBagNote {
public:
    virtual void SetBag(uint32_t bagSlotIndex) = 0;

protected:
    ~IVaultBagNote() = default;
};
class IVaultItemSlot {
public:
    virtual void SetSlot(uint32_t bagSlotIndex, uint32_t itemSlotIndex) = 0;

protected:
    ~IVaultItemSlot() = default;
};

// What every vault widget shares: the session it follows and its bag.
class CVaultSessionFollower : public GuildClient::IBankSessionNotify {
public:
    void OnSessionEnding(GuildClient::IBankSession* session) override;

protected:
    CVaultSessionFollower() = default;
    // Defaulted, so destruction does not call Leave. Each widget's Teardown does that instead, and
    // a new follower class needs the same call.
    ~CVaultSessionFollower() = default;
    void Follow();
    void Leave();
    // Logs and answers false for a notification of another session.
    bool FromOwnSession(GuildClient::IBankSession* session) const;
    bool StoreBag(uint32_t bagSlotIndex);

    uint32_t m_bagIndex = VAULT_BAG_NONE;
    // Null until a session is followed, so code that sends requests has to allow for having none.
    GuildClient::IBankSession* m_bankSession = nullptr;
};

class CVaultBag final : public TFrame<CVaultBag, IVaultBag>, public CVaultSessionFollower, public ICurrencyNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown() { Leave(); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetBag(uint32_t bagSlotIndex) override;
    void OnBagCoinsChanged(GuildClient::IBankSession* session, uint32_t bagSlot) override;
    // The amount is 32 bits wide although a coin total can be 64 bits, so one request moves at
    // most 4294967295 coins.
    void Deposit(uint32_t amount) override;
    void Withdraw(uint32_t amount) override;

private:
    uint32_t SlotCount() const;
    void Layout(const FrameLayoutRec& rec);
};

class CVaultBagHeader final : public TFrame<CVaultBagHeader, IVaultBagHeader>,
                              public CVaultSessionFollower,
                              public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown() { Leave(); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetBag(uint32_t bagSlotIndex) override;
    void OnBagItemChanged(GuildClient::IBankSession* session, uint32_t bagSlot, uint32_t itemSlot) override;

    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}
};

class CVaultBagNote final : public TFrame<CVaultBagNote, IVaultBagNote>,
                            public CVaultSessionFollower,
                            public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown() { Leave(); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetBag(uint32_t bagSlotIndex) override;
    void OnBagNoteChanged(GuildClient::IBankSession* session, uint32_t bagSlot) override;

    // No separate flag is kept: the note counts as being edited exactly while the edit child
    // exists. Creating or destroying that child therefore changes the answer at once.
    bool IsEditing() const { return FrameGetChild(ThisFrame(), VAULT_NOTE_CHILD_EDIT) != 0; }

    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

private:
    void ShowNote();
    void StartEdit();
    void ChildNotify(const FrameNotifyRec& rec);
};

class CVaultItemSlot final : public TFrame<CVaultItemSlot, IVaultItemSlot>,
                             public CVaultSessionFollower,
                             public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown() { Leave(); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetSlot(uint32_t bagSlotIndex, uint32_t itemSlotIndex) override;
    void OnBagItemChanged(GuildClient::IBankSession* session, uint32_t bagSlot, uint32_t itemSlot) override;

    // Null while the slot has no item definition, which is also the starting state, so callers
    // check it before use.
    const Content::CItemDef* GetItemDef() const { return m_itemDef; }
    uint32_t GetItemSlotIndex() const { return m_itemSlotIndex; }

    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

private:
    // Const, so asking whether a drag could land here leaves the slot's state as it was; Drop is
    // the non-const counterpart.
    int32_t DragQuery(const FrameDragMsg& msg) const;
    void Drop(const FrameDragMsg& msg);
    void StartDrag();
    void RefreshOverlay();

    uint32_t m_itemSlotIndex = VAULT_BAG_NONE;
    const Content::CItemDef* m_itemDef = nullptr;
    bool m_pressed = false;
    bool m_dragOver = false;
    // Starts at a valid point, so m_pressed, not this value, tells whether a press is under way.
    Vec2 m_pressPoint = {0.0f, 0.0f};
};

}  // namespace Ui::GuildBank
