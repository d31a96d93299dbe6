#include "Game/Content/ContentContext.h"

namespace {

Content::IContext s_builtIn;
Content::IContext* s_context = &s_builtIn;

}  // namespace

Content::IContext* ContentContext() {
    return s_context;
}

void ContentContextSet(Content::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
