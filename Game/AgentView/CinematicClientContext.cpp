#include "Game/AgentView/CinematicClientContext.h"

namespace {

CinematicClient::IContext s_builtIn;
CinematicClient::IContext* s_context = &s_builtIn;

}  // namespace

CinematicClient::IContext* CinematicClientContext() {
    return s_context;
}

void CinematicClientContextSet(CinematicClient::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
