#include "Engine/PostProc/PostProcContext.h"

namespace {

PostProc::IContext s_builtIn;
PostProc::IContext* s_context = &s_builtIn;

}  // namespace

PostProc::IContext* PostProcContext() {
    return s_context;
}

void PostProcContextSet(PostProc::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
