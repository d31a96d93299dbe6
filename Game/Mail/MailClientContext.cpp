#include "Game/Mail/MailClientContext.h"

namespace {

Mail::IContext s_builtIn;
Mail::IContext* s_context = &s_builtIn;

}  // namespace

Mail::IContext* MailClientContext() {
    return s_context;
}

void MailClientContextSet(Mail::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
