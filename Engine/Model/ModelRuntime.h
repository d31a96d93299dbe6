#pragma once
// The model runtime as the view drives it: the per-frame update, start
// (the model lights and winds) and stop, and the load counters. The
// built-in context is the runtime itself; tests install their own.

#include "Core/Basics/Types.h"

namespace NModel {

class IContext {
public:
    virtual ~IContext() = default;
    // (real seconds, game/real ratio).
    virtual void Advance(float realSeconds, float ratio) {
        (void)realSeconds;
        (void)ratio;
    }
    virtual void WindStart() {}
    virtual void WindStop() {}
    virtual void Stop() {}
    // The load counters: requested and loaded.
    virtual void GetLoadCounters(uint32_t* requested, uint32_t* loaded) {
        *requested = 0;
        *loaded = 0;
    }
};

}  // namespace NModel

NModel::IContext* ModelRuntime();
// Installs a context in place of the built-in one (null: built-in again).
void ModelRuntimeSet(NModel::IContext* context);
