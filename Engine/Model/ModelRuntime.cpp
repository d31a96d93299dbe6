#include "Engine/Model/ModelRuntime.h"

#include "Core/Common/ContextSlot.h"
#include "Engine/Model/Model.h"

namespace {

// The runtime the view drives: its per-frame update, start and stop, and
// the counts of models made and of those finished loading.
class CModelRuntime final : public NModel::IContext {
public:
    void Advance(float realSeconds, float ratio) override { ModelUpdate(false, realSeconds, ratio); }
    void WindStart() override { ModelInit(); }
    void Stop() override { ModelShutdown(); }
    void GetLoadCounters(uint32_t* requested, uint32_t* loaded) override {
        *requested = ModelGetCount();
        *loaded = ModelGetFinalizedCount();
    }
};

TContextSlot<NModel::IContext, CModelRuntime> s_slot;

}  // namespace

NModel::IContext* ModelRuntime() {
    return s_slot.Get();
}

void ModelRuntimeSet(NModel::IContext* context) {
    s_slot.Set(context);
}
