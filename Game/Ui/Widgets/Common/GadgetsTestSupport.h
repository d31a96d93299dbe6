#pragma once
// Test support of the widgets that show gadgets: the gadget module in the
// thread's module table (its slot in the current table, so that the other
// modules the test set up stay), its agents made as the static creation
// command makes them.

#include "Engine/Agent/AgentWorld.h"
#include "Game/Gadget/GadgetClient.h"
#include "Game/Gadget/GadgetTestSupport.h"

#include <utility>

namespace WidgetTest {

class CGadgets {
public:
    CGadgets() {
        GadgetClientRegisterMsgs();
        Agent::AgentSetClassCreate(AGENT_CATEGORY_STATIC, GadgetTest::CreateStaticAgent);
        PropContextGet()->slot[PROP_SLOT_GADGET_CLIENT] = GadgetClientContextCreate();
        AgentWorldStart();
    }
    ~CGadgets() {
        AgentWorldStop();
        void*& slot = PropContextGet()->slot[PROP_SLOT_GADGET_CLIENT];
        GadgetClientContextDestroy(std::exchange(slot, nullptr));
        Agent::AgentSetClassCreate(AGENT_CATEGORY_STATIC, nullptr);
    }
    CGadgets(const CGadgets&) = delete;
    CGadgets& operator=(const CGadgets&) = delete;

    GadgetTest::CStaticAgent* Make(AgentId id, uint32_t gadgetType, const GadgetTest::Bytes& record) {
        const Agent::AgentCreateParams params{id, gadgetType, AGENT_TYPE_GADGET, AGENT_FLAG_CREATED, 1.0f,
                                              Point3f{10, 20, 30, 0}, nullptr};
        AgentBehavior behavior{};
        AgentBehaviorSetData(&behavior, static_cast<uint32_t>(record.size()), record.data());
        AgentWorldGet()->PrepareAgentSlot(id);
        auto* agent = static_cast<GadgetTest::CStaticAgent*>(
            GadgetTest::CreateStaticAgent(AgentWorldGet(), params, behavior));
        AgentBehaviorFree(&behavior);
        return agent;
    }
    GadgetClient::IGadget* Get(AgentId id) const { return GadgetClientContext()->GetGadget(id); }
};

}  // namespace WidgetTest
