#include "Game/Qa/QualityAssuranceClientContext.h"

namespace {

Qa::IContext s_builtIn;
Qa::IContext* s_context = &s_builtIn;

}  // namespace

Qa::IContext* QualityAssuranceClientContext() {
    return s_context;
}

void QualityAssuranceClientContextSet(Qa::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
