#include "Game/Account/AccountContext.h"

#include "Core/Common/ContextSlot.h"
#include "Game/Account/AcctCli.h"

namespace {

// The module as the view drives it: leaving the game (the view drops the
// game connection as it leaves) empties the table.
class CContext final : public Account::IContext {
public:
    void OnDisconnect() override { AcctCliClear(); }
    void OnLeaveGame() override { AcctCliClear(); }
};

TContextSlot<Account::IContext, CContext> s_slot;

}  // namespace

Account::IContext* AccountContext() {
    return s_slot.Get();
}

void AccountContextSet(Account::IContext* context) {
    s_slot.Set(context);
}
