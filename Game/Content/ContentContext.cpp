#include "Game/Content/ContentContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Content::IContext> s_slot;

}  // namespace

Content::IContext* ContentContext() {
    return s_slot.Get();
}

void ContentContextSet(Content::IContext* context) {
    s_slot.Set(context);
}
