#pragma once
// Emblems. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace NModel {
class CModel;
}

namespace Emblem {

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
    // Least form: applies a guild's emblem to a model; nothing for an
    // all-zero guild id. The built-in context applies none.
    virtual void ApplyToModel(const uint8_t guildId[16], NModel::CModel* model) {
        (void)guildId;
        (void)model;
    }
};

}  // namespace Emblem

Emblem::IContext* EmblemContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void EmblemContextSet(Emblem::IContext* context);
// Through the installed context.
void EmblemApplyToModel(const uint8_t guildId[16], NModel::CModel* model);
