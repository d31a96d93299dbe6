/*
 * Discards the elapsed time, so calling it changes no state.
 */
#include "Game/AgentView/AvComposite.h"

void CompositeUpdate(float seconds) {
    (void)seconds;
}
