#include "Game/Ui/Controls/UiContext.h"

namespace {

Ui::IContext s_builtIn;
Ui::IContext* s_context = &s_builtIn;

}  // namespace

Ui::IContext* UiGetContext() {
    return s_context;
}

void UiGetContextSet(Ui::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
