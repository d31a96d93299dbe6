#include "Game/Tvt/TvtClientContext.h"

#include "Core/Common/ContextSlot.h"
#include "Game/Tvt/TvtClient.h"

namespace {

// The module as the view drives it: the frame's milliseconds run its
// countdowns, a new game connection reloads its objectives.
class CContext final : public Tvt::IContext {
public:
    void OnConnect() override {
        if (TvtClient::CContext* module = TvtClientModule())
            module->OnConnect();
    }
    void AdvanceMs(uint32_t ms) override {
        if (TvtClient::CContext* module = TvtClientModule())
            module->Advance(ms);
    }
};

TContextSlot<Tvt::IContext, CContext> s_slot;

}  // namespace

Tvt::IContext* TvtClientContext() {
    return s_slot.Get();
}

void TvtClientContextSet(Tvt::IContext* context) {
    s_slot.Set(context);
}
