#include "Engine/Cinema/CinemaContext.h"

namespace {

Cinema::IContext s_builtIn;
Cinema::IContext* s_context = &s_builtIn;

}  // namespace

Cinema::IContext* CinemaContext() {
    return s_context;
}

void CinemaContextSet(Cinema::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
