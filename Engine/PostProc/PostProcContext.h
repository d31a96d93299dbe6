#pragma once
// Post-processing and the cloud renderer. The view drives it through this
// context; until the module is built, the installed one does nothing.

#include "Core/Basics/Types.h"

namespace PostProc {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    virtual void SetCompute(bool enabled) { (void)enabled; }
    virtual void SetLevel(uint32_t level) { (void)level; }
    virtual void EnableFlags(uint32_t flags) { (void)flags; }
    virtual void DisableFlags(uint32_t flags) { (void)flags; }
    virtual uint32_t GetTexture(uint32_t index) {
        (void)index;
        return 0;
    }
    virtual void CloudAdvance() {}
};

}  // namespace PostProc

PostProc::IContext* PostProcContext();
// Installs a context in place of the built-in one (null: built-in again).
void PostProcContextSet(PostProc::IContext* context);
