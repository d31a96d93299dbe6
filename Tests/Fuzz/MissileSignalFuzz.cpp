// The missile's creation record, behaviour signals and launch message. The
// first byte chooses: with bit 7 the rest is a creation record; otherwise a
// missile made from a sound record takes the rest as signals (each a length
// byte and that many bytes), then as a launch message, and is updated.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPool.h"
#include "Game/Missile/MslCliContext.h"

#include <cstring>

namespace {

using namespace MissileClient;

// One zeroed definition answers for two kinds of content, by data id for type 31 and by uid for
// type 64. The 1 and 2 it accepts are numbers that the sound record and the effect seed carry;
// other lookups get null.
class CContent final : public Content::IContext {
public:
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t id) override {
        return type == 31 && id == 1 ? &def : nullptr;
    }
    const Content::IContentDef* FindByUid(uint32_t type, uint32_t uid) override {
        return type == 64 && uid == 2 ? &def : nullptr;
    }
    Content::IContentDef def{};
};

// Wraps the bytes as a behaviour and hands it to the static category's create function, after the
// slot for the id has been prepared. The behaviour belongs to this function, which frees it once
// the create function returns.
void CreateAgent(Agent::CWorld* world, AgentId id, const uint8_t* data, uint32_t bytes) {
    AgentBehavior behavior;
    AgentBehaviorInit(&behavior);
    AgentBehaviorSetData(&behavior, bytes, data);
    const Agent::AgentCreateParams params{id, 0, AGENT_TYPE_MISSILE, AGENT_FLAG_CREATED, 1.0f, Point3f{}, nullptr};
    world->PrepareAgentSlot(id);
    Agent::AgentGetClassCreate(AGENT_CATEGORY_STATIC)(world, params, behavior);
    AgentBehaviorFree(&behavior);
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    AgentTest::CWorldScope scope;
    CContent content;
    ContentContextSet(&content);
    {
        CContext context;
        // size is at least 1 here, so size - 1 cannot wrap. Creation data beyond the cap is
        // dropped.
        const uint32_t rest = static_cast<uint32_t>(size - 1 < AGENT_BEHAVIOR_MAX_BYTES ? size - 1
                                                                                        : AGENT_BEHAVIOR_MAX_BYTES);
        if (data[0] & 0x80) {
            CreateAgent(scope.World(), 3, data + 1, rest);
        } else {
            // The leading 9 is the key that Find and the launch message use below. The last field
            // takes the first byte, which is 0 to 127 on this road.
            BehaviorSrvCreateData record{9, 0, 1, Point3f{0, 0, -40, 0}, 0, data[0]};
            CreateAgent(scope.World(), 3, reinterpret_cast<const uint8_t*>(&record), sizeof(record));
            CMissile* missile = context.Find(9);
            FUZZ_CHECK(missile);
            size_t at = 1;
            while (at < size) {
                // A length byte that promises too much is cut to what is left: with size 6, at 1
                // and data[1] 200, length is 4 and at moves to 6, ending the loop. A zero length
                // sends an empty signal and still moves on by one byte.
                const size_t length =
                    std::min<size_t>(std::min<size_t>(data[at], size - at - 1), AGENT_BEHAVIOR_MAX_BYTES);
                AgentBehavior behavior;
                AgentBehaviorInit(&behavior);
                AgentBehaviorSetData(&behavior, static_cast<uint32_t>(length), data + at + 1);
                missile->OnSignal(0, &behavior);
                AgentBehaviorFree(&behavior);
                at += length + 1;
                context.Update(0.05f);
                scope.Step();
            }
            // The message is the input's tail, bytes the loop above has already played as signals.
            // The size test keeps the first byte out of it, and the key is overwritten so that the
            // message names the missile made here.
            if (size >= 1 + sizeof(MsgLaunch)) {
                MsgLaunch message;
                memcpy(&message, data + size - sizeof(MsgLaunch), sizeof(message));
                message.missileKey = 9;
                context.OnLaunchMessage(message);
            }
            // Thirty updates of 0.04 add 1.2 of time after the last signal, and the position is
            // computed at each step.
            for (int i = 0; i < 30; ++i) {
                context.Update(0.04f);
                scope.Step();
                Point3f p = missile->ComputePosition();
                (void)p;
            }
        }
        // Both roads reset the context while the world and the content are still in place.
        context.Reset();
    }
    ContentContextSet(nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    {
        BehaviorSrvCreateData record{9, 0, 1, Point3f{1, 2, 3, 0}, 5, 0};
        FuzzBytes bytes{0x80};
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
        bytes.insert(bytes.end(), p, p + sizeof(record));
        seeds->push_back({"create", bytes});
    }
    for (uint8_t kind = 0; kind < 4; ++kind) {
        BehaviorLaunchData launch{};
        launch.kind = kind;
        launch.targetPoint = Point3f{300, 50, -40, 0};
        launch.speed = 400.0f;
        launch.launchFlags = 2;
        // The size goes into a single length byte, so each structure sent this way must stay
        // within 255 bytes.
        FuzzBytes bytes{0, static_cast<uint8_t>(sizeof(launch))};
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&launch);
        bytes.insert(bytes.end(), p, p + sizeof(launch));
        BehaviorEffectData effect{MISSILE_SIGNAL_EFFECT, {}, 2};
        bytes.push_back(sizeof(effect));
        p = reinterpret_cast<const uint8_t*>(&effect);
        bytes.insert(bytes.end(), p, p + sizeof(effect));
        // A signal of one byte: just its kind, with no data after it.
        bytes.push_back(1);
        bytes.push_back(MISSILE_SIGNAL_EVENT);
        seeds->push_back({"launch-kind-" + std::to_string(kind), bytes});
    }
}
