#include "Game/Mail/MailClientContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Mail::IContext> s_slot;

}  // namespace

Mail::IContext* MailClientContext() {
    return s_slot.Get();
}

void MailClientContextSet(Mail::IContext* context) {
    s_slot.Set(context);
}
