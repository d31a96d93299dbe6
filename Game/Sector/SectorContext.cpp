#include "Game/Sector/SectorContext.h"

namespace {

Sector::IContext s_builtIn;
Sector::IContext* s_context = &s_builtIn;

}  // namespace

Sector::IContext* SectorContext() {
    return s_context;
}

void SectorContextSet(Sector::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
