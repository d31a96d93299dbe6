#include "Game/WorldMapModel/WorldMapModelContext.h"

namespace {

WorldMapModel::IContext s_builtIn;
WorldMapModel::IContext* s_context = &s_builtIn;

}  // namespace

WorldMapModel::IContext* WorldMapModelContext() {
    return s_context;
}

void WorldMapModelContextSet(WorldMapModel::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
