#include "Game/Preload/PreloadContext.h"

namespace {

Preload::IContext s_builtIn;
Preload::IContext* s_context = &s_builtIn;

}  // namespace

Preload::IContext* PreloadContext() {
    return s_context;
}

void PreloadContextSet(Preload::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
