#pragma once
// Coin transfer of the account bank and the guild vault: the stored coins,
// and buttons that open an amount entry and confirm it as a deposit or a
// withdrawal reported to the owner.

#include "Engine/Controls/CtlInstance.h"

struct FrameLayoutRec;
struct FrameNotifyRec;

enum : int32_t {
    CURRENCY_CHILD_METER = 0,
    CURRENCY_CHILD_ENTRY = 1,
    CURRENCY_CHILD_LEAVE = 2,
    CURRENCY_CHILD_DEPOSIT = 3,
    CURRENCY_CHILD_WITHDRAW = 4,
};
enum : int32_t {
    CURRENCY_STATE_DEPOSITING = 0,
    CURRENCY_STATE_IDLE = 1,
    CURRENCY_STATE_WITHDRAWING = 2,
    CURRENCY_STATE_NOT_CREATED = 3,
};

namespace Ui {

class ICurrencyNotify {
public:
    virtual void Deposit(uint32_t amount) = 0;
    virtual void Withdraw(uint32_t amount) = 0;

protected:
    ~ICurrencyNotify() = default;
};

class ICurrency {
public:
    virtual void SetDepositAllowed(bool allowed) = 0;
    virtual void SetWithdrawAllowed(bool allowed) = 0;
    // The stored coins shown.
    virtual void SetAmount(uint32_t coins) = 0;

protected:
    ~ICurrency() = default;
};

// Created with FRAME_STYLE_NOTIFY_PARAM and the owner's ICurrencyNotify.
class CCurrency final : public TFrame<CCurrency, ICurrency> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetDepositAllowed(bool allowed) override;
    void SetWithdrawAllowed(bool allowed) override;
    void SetAmount(uint32_t coins) override;

    int32_t GetState() const { return m_state; }

private:
    enum : uint8_t {
        FLAG_DEPOSIT = 1,
        FLAG_RETURN = 2,
        FLAG_WITHDRAW = 4,
    };
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    bool Has(uint8_t flag) const { return (m_flags & flag) != 0; }
    void SetFlag(uint8_t flag, bool on);
    void SetState(int32_t state);
    void Confirm(bool deposit);
    void Clicked(int32_t button);
    void Layout(const FrameLayoutRec& rec);

    int32_t m_state = CURRENCY_STATE_NOT_CREATED;
    uint8_t m_flags = 0xFF;
};

}  // namespace Ui
