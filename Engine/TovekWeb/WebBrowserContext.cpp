#include "Engine/TovekWeb/WebBrowserContext.h"

namespace {

TovekWeb::IContext s_builtIn;
TovekWeb::IContext* s_context = &s_builtIn;

}  // namespace

TovekWeb::IContext* WebBrowserContext() {
    return s_context;
}

void WebBrowserContextSet(TovekWeb::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
