#include "Game/Sequence/SequenceContext.h"

namespace {

Sequence::IContext s_builtIn;
Sequence::IContext* s_context = &s_builtIn;

}  // namespace

Sequence::IContext* SequenceContext() {
    return s_context;
}

void SequenceContextSet(Sequence::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
