/*
 * Holds the current UI context in one file-local slot shared by setter and getter.
 */
#include "Game/Ui/Controls/UiContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Ui::IContext> s_slot;

}  // namespace

Ui::IContext* UiGetContext() {
    return s_slot.Get();
}

void UiGetContextSet(Ui::IContext* context) {
    s_slot.Set(context);
}
