#pragma once
// The controlled character's default interaction with an agent: loot it,
// finish or revive a character, tame, talk, open a crafting station, pick
// an item up.

namespace Agent {
class IAgent;
}

// Turns the controlled character toward the agent and, when the agent is
// the interaction selection, gives the order that suits it; true when an
// order was given or a dialog opened.
bool InteractionUseAgent(Agent::IAgent* target);
