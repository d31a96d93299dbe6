#include "Game/Account/AccountContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Account::IContext> s_slot;

}  // namespace

Account::IContext* AccountContext() {
    return s_slot.Get();
}

void AccountContextSet(Account::IContext* context) {
    s_slot.Set(context);
}
