#pragma once
// Conversations. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace Conversation {

class IContext {
public:
  virtual ~IContext() = default;
  virtual void Start() {}
  virtual void Stop() {}
  // The game connection came up or went away.
  virtual void OnConnect() {}
  virtual void OnDisconnect() {}
  // Per-frame advance: (game or real seconds, unscaled seconds).
  virtual void Advance(float seconds, float unscaledSeconds) {
    (void)seconds;
    (void)unscaledSeconds;
  }
  // Per-frame advance in milliseconds.
  virtual void AdvanceMs(uint32_t ms) { (void)ms; }
  virtual void OnEnterWorld() {}
  virtual void OnLeaveGame() {}
};

} // namespace Conversation

Conversation::IContext *ConversationContext();
// Installs a context in place of the built-in one (null: the built-in one
// again).
void ConversationContextSet(Conversation::IContext *context);
