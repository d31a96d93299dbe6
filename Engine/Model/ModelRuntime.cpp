#include "Engine/Model/ModelRuntime.h"

namespace {

NModel::IContext s_builtIn;
NModel::IContext* s_context = &s_builtIn;

}  // namespace

NModel::IContext* ModelRuntime() {
    return s_context;
}

void ModelRuntimeSet(NModel::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
