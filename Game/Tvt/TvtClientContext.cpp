#include "Game/Tvt/TvtClientContext.h"

namespace {

Tvt::IContext s_builtIn;
Tvt::IContext* s_context = &s_builtIn;

}  // namespace

Tvt::IContext* TvtClientContext() {
    return s_context;
}

void TvtClientContextSet(Tvt::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
