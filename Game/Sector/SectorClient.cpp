#include "Game/Sector/SectorClient.h"

namespace {

class CNoSectors final : public SectorClient::IContext {
public:
    void CopyRevealed(std::vector<uint32_t>* bits) const override { bits->clear(); }
    void AddNotify(SectorClient::ISectorNotify*) override {}
    void RemoveNotify(SectorClient::ISectorNotify*) override {}
};

CNoSectors s_builtIn;
SectorClient::IContext* s_context = &s_builtIn;

}  // namespace

SectorClient::IContext* SectorClientContext() {
    return s_context;
}

void SectorClientContextSet(SectorClient::IContext* context) {
    s_context = context ? context : &s_builtIn;
}
