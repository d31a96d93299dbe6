#include "Game/DebugInfo/DebugInfoClientContext.h"

namespace {

DebugInfo::IContext s_builtIn;
DebugInfo::IContext* s_context = &s_builtIn;

}  // namespace

DebugInfo::IContext* DebugInfoClientContext() {
    return s_context;
}

void DebugInfoClientContextSet(DebugInfo::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
