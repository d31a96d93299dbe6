#pragma once
// The sector module's context as the UI reads it: the revealed-sector bits
// and the observers of reveals. Until the module is built, the built-in
// context has no sector revealed and never reports.

#include "Core/Basics/Types.h"

#include <vector>

namespace Content {
struct CSectorDef;
}

namespace SectorClient {

class ISectorNotify {
public:
    virtual void OnSectorContextReady() {}
    // The revealed set was replaced.
    virtual void OnRevealedRefreshed() {}
    virtual void OnSectorRevealed(const Content::CSectorDef* sectorDef) { (void)sectorDef; }
    // The context goes away; its observers are forgotten.
    virtual void OnSectorContextDestroyed() {}

protected:
    ~ISectorNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // Bit i of word i / 32 is set when sector i is revealed.
    virtual void CopyRevealed(std::vector<uint32_t>* bits) const = 0;
    virtual void AddNotify(ISectorNotify* notify) = 0;
    virtual void RemoveNotify(ISectorNotify* notify) = 0;
};

}  // namespace SectorClient

SectorClient::IContext* SectorClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void SectorClientContextSet(SectorClient::IContext* context);
