// The creation data of an effect agent: any bytes make an effect of an
// existing definition or none, never more.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EfTestSupport.h"
#include "Services/Msg/MsgTestConn.h"

#include <cstring>

namespace {

// Knows a single definition, effect 64. Any other type or id gives null, so creation data naming
// something else has no definition to use.
class CContent final : public Content::IContext {
public:
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CEffectDef::TYPE && dataId == 64 ? &def.m_header : nullptr;
    }
    Content::CEffectDef def{};
};

}  // namespace

void FuzzInit() {}

void FuzzOne(const uint8_t* data, size_t size) {
    // The agent messages' reader refuses longer creation data.
    if (size > AGENT_BEHAVIOR_MAX_BYTES)
        return;
    MsgTest::CScope scope;
    CContent content;
    content.def.m_Type = EffectClient::EFFECT_TYPE_SHAKE_SPRING;
    ContentContextSet(&content);
    {
        // The block ends the context and the agent while the content is still installed. Only then
        // is the content context cleared, before the content itself goes out of scope.
        EffectClient::CContext context;
        EffectTest::CStaticAgent agent;
        AgentBehavior creation;
        AgentBehaviorInit(&creation);
        AgentBehaviorSetData(&creation, static_cast<uint32_t>(size), data);
        Agent::IAgentNotify* notify = context.CreateAgentEffect(&agent, &creation);
        // A returned notify and a counted effect must go together: one without the other fails.
        FUZZ_CHECK(context.EffectCount() == (notify ? 1u : 0u));
        if (notify) {
            notify->OnAgentCreated();
            context.Update(0.05f);
            notify->OnAgentDestroy();
            // The count is expected to be zero only after this second update, not directly after
            // OnAgentDestroy.
            context.Update(0.05f);
            FUZZ_CHECK(context.EffectCount() == 0);
        }
        AgentBehaviorFree(&creation);
    }
    ContentContextSet(nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    // The 64 is the id that CContent knows, so this seed gets past the lookup. The short seed is
    // the same data less its last byte, one byte under the size of the structure.
    FuzzBytes valid(sizeof(EffectAgentCreateData));
    const EffectAgentCreateData data{64, 500, 0, 0};
    memcpy(valid.data(), &data, sizeof(data));
    seeds->push_back({"valid", valid});
    seeds->push_back({"short", FuzzBytes(valid.begin(), valid.end() - 1)});
}
