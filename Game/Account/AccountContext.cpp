#include "Game/Account/AccountContext.h"

namespace {

Account::IContext s_builtIn;
Account::IContext* s_context = &s_builtIn;

}  // namespace

Account::IContext* AccountContext() {
    return s_context;
}

void AccountContextSet(Account::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
