#include "Game/WorldView/WorldViewContext.h"

namespace {

WorldView::IContext s_builtIn;
WorldView::IContext* s_context = &s_builtIn;

}  // namespace

WorldView::IContext* WorldViewContext() {
    return s_context;
}

void WorldViewContextSet(WorldView::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
