#pragma once
// Test helpers of the objective module: wire bytes of the server's objective
// messages and a context in the module slot.

#include "Game/Objective/ObjectiveClient.h"
#include "Services/Msg/MsgTestConn.h"

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ObjectiveTest {

// Constructors, not aggregates: clang 14 (the fuzz configuration's) takes
// no parenthesised aggregate initialisation.
struct U8 {
    explicit constexpr U8(uint8_t value) : v(value) {}
    uint8_t v;
};
struct U32 {
    explicit constexpr U32(uint32_t value) : v(value) {}
    uint32_t v;
};
struct F32 {
    explicit constexpr F32(float value) : v(value) {}
    float v;
};
struct Text {
    std::u16string v;
};
using Field = std::variant<U8, U32, F32, Text>;

inline std::vector<uint8_t> Wire(uint16_t msgId, std::initializer_list<Field> fields) {
    std::vector<uint8_t> wire = {static_cast<uint8_t>(msgId), static_cast<uint8_t>(msgId >> 8)};
    auto put = [&](uint32_t value, uint32_t bytes) {
        for (uint32_t i = 0; i < bytes; ++i)
            wire.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (const Field& field : fields) {
        if (auto* b = std::get_if<U8>(&field))
            put(b->v, 1);
        else if (auto* d = std::get_if<U32>(&field))
            put(d->v, 4);
        else if (auto* f = std::get_if<F32>(&field)) {
            uint32_t bits;
            memcpy(&bits, &f->v, 4);
            put(bits, 4);
        } else {
            for (char16_t c : std::get<Text>(field).v)
                put(c, 2);
            put(0, 2);
        }
    }
    return wire;
}

// A prop context for the test's thread (or the one already current, with
// ownScope false) with an objective context in its slot, and the objective
// messages registered, for the scope's life.
class CSlot {
public:
    explicit CSlot(bool ownScope = true) {
        if (ownScope)
            m_scope.emplace();
        ObjectiveClientRegisterMsgs();
        void*& slot = PropContextGet()->slot[PROP_SLOT_OBJECTIVE_CLIENT];
        if (!slot) {
            slot = ObjectiveClientContextCreate();
            m_owned = true;
        }
    }
    ~CSlot() {
        if (!m_owned)
            return;
        void*& slot = PropContextGet()->slot[PROP_SLOT_OBJECTIVE_CLIENT];
        void* context = slot;
        slot = nullptr;
        ObjectiveClientContextDestroy(context);
    }
    CSlot(const CSlot&) = delete;
    CSlot& operator=(const CSlot&) = delete;
    ObjectiveClient::CContext* Get() const {
        return dynamic_cast<ObjectiveClient::CContext*>(ObjectiveClientContext());
    }

private:
    std::optional<MsgTest::CScope> m_scope;
    bool m_owned = false;
};

}  // namespace ObjectiveTest
