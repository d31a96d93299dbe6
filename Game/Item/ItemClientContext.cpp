#include "Game/Item/ItemClientContext.h"

namespace {

Item::IContext s_builtIn;
Item::IContext* s_context = &s_builtIn;

}  // namespace

Item::IContext* ItemClientContext() {
    return s_context;
}

void ItemClientContextSet(Item::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
