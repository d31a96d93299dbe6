// Gadget creation records and agent orders over any bytes: the first byte
// picks the gadget type, the second the record's length; what follows is
// the record, then orders, each its length byte and its bytes (lengths
// are taken modulo 65: the agent world carries up to 64 bytes). A second
// agent of the same type is made from the same record, and an attack target
// names the first as owner. Whatever arrives, a gadget exists only for a
// record of its kind's size, and health reads stay within [0, max].

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Gadget/GadgetTestSupport.h"

namespace {

using namespace GadgetClient;
using namespace GadgetTest;

constexpr uint32_t TYPES[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 16, 17};

void Check(IGadget* gadget) {
    if (!gadget)
        return;
    wchar name[GADGET_NAME_CHARS];
    gadget->GetName(name);
    (void)gadget->GetSequence();
    (void)gadget->CanInteract();
    (void)gadget->IsNameShown();
    (void)gadget->GetInteractText();
    if (gadget->IsCombatant()) {
        const float value = gadget->GetHealth()->GetValueCurr();
        FUZZ_CHECK(value >= 0.0f && value <= gadget->GetHealth()->GetValueMax());
    }
    if (IGadgetPropBoss* boss = gadget->AsPropBoss()) {
        uint32_t index = 0;
        while (boss->GetNextAttackTarget(index))
            ;
        (void)boss->GetCurrentSubstate();
    }
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (size < 2)
        return;
    const uint32_t type = TYPES[data[0] % (sizeof(TYPES) / sizeof(TYPES[0]))];
    size_t at = 2;
    // The agent world carries records of up to 64 bytes.
    const size_t wanted = data[1] % (AGENT_BEHAVIOR_MAX_BYTES + 1);
    const size_t recordBytes = wanted < size - at ? wanted : size - at;
    const Bytes record(data + at, data + at + recordBytes);
    at += recordBytes;
    CScope scope;
    CStaticAgent* agent = scope.Gadget(1, type, record);
    scope.Gadget(2, type, record);
    FUZZ_CHECK((scope.Get(1) != nullptr) == (record.size() == KindRecord(type).size()));
    CStaticAgent* target = scope.Create(3, AGENT_TYPE_GADGET_ATTACK_TARGET, 0, AttackTargetRecord(1, 1, 7));
    while (at < size) {
        const size_t wanted = data[at] % (AGENT_BEHAVIOR_MAX_BYTES + 1);
        const size_t bytes = wanted < size - at - 1 ? wanted : size - at - 1;
        const Bytes order(data + at + 1, data + at + 1 + bytes);
        at += 1 + bytes;
        agent->Order(order);
        target->Order(order);
        ClockMs() += 250;
        Check(scope.Get(1));
    }
    Check(scope.Get(2));
    agent->DestroyNow();
    if (IGadgetAttackTarget* left = scope.Context()->GetAttackTarget(3))
        FUZZ_CHECK(left->GetOwner() == nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    auto seed = [&](const char* name, uint8_t typeIndex, const Bytes& record, std::initializer_list<Bytes> orders) {
        FuzzBytes bytes{typeIndex, static_cast<uint8_t>(record.size())};
        bytes.insert(bytes.end(), record.begin(), record.end());
        for (const Bytes& order : orders) {
            bytes.push_back(static_cast<uint8_t>(order.size()));
            bytes.insert(bytes.end(), order.begin(), order.end());
        }
        seeds->push_back({name, bytes});
    };
    const Common health{.flags = GADGET_FLAG_USABLE, .healthCurr = 80, .healthMax = 100, .healthRate = -10};
    Bytes rate{AGENT_ORDER_HEALTH_RATE};
    PutFloat(&rate, 50);
    PutFloat(&rate, 20);
    Bytes flags{AGENT_ORDER_SET_FLAGS};
    Put(&flags, 0x10011, 4);
    seed("plain-health-orders", 0, Record(health),
         {OrderFloat(AGENT_ORDER_HEALTH_MAX, 60), OrderFloat(AGENT_ORDER_HEALTH_CURR, 30), rate, flags,
          {AGENT_ORDER_INIT_ANIM}, {AGENT_ORDER_BEGIN_DESTROY}});
    seed("capture-point-radius", 2, KindRecord(2, health),
         {OrderByte(AGENT_ORDER_CAPTURE_POINT_RADIUS_SHOW, 3), {AGENT_ORDER_CAPTURE_POINT_RADIUS_HIDE},
          OrderByte(AGENT_ORDER_CAPTURE_POINT_RADIUS_UPDATE, 1)});
    Bytes gate = KindRecord(5);
    gate.pop_back();
    seed("gate-57-bytes", 5, gate, {OrderByte(7, 1)});
    seed("meter-progress", 7, KindRecord(7), {OrderFloat(AGENT_ORDER_METER_PROGRESS, 0.5f), OrderByte(14, 1)});
    seed("prop-boss-substate", 9, Record(health),
         {OrderByte(AGENT_ORDER_PROP_BOSS_SET_SUBSTATE, 2), OrderByte(AGENT_ORDER_SET_ATTACK_TARGET_ACTIVE, 0)});
    Bytes node = Record({.flags = GADGET_FLAG_USABLE | GADGET_FLAG_NAME_SHOWN});
    node.insert(node.end(), {3, 7});
    seed("resource-node", 11, node, {flags});
    seed("turret", 12, KindRecord(16), {{16}, {21, 1}, {}});
}
