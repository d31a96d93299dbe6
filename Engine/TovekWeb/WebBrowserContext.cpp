#include "Engine/TovekWeb/WebBrowserContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<TovekWeb::IContext> s_slot;

}  // namespace

TovekWeb::IContext* WebBrowserContext() {
    return s_slot.Get();
}

void WebBrowserContextSet(TovekWeb::IContext* context) {
    s_slot.Set(context);
}
