#pragma once
// The trace of the server's world scripts, for developers: each trace
// message becomes one line of local chat (channel 2). The context lives in
// module slot 46 and holds no state. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"

#include <string>

namespace ScriptClient {

constexpr uint32_t SCRIPT_TRACE_CHARS = 244;
constexpr uint32_t SCRIPT_TRACE_CHAT_CHANNEL = 2;

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Nothing() {}
};

class CContext final : public IContext {};

// The chat line of a trace message (null: none is printed), or empty for
// an id that is no trace message.
std::u16string ScriptTraceLine(uint16_t msgId, const wchar* text, uint32_t value);

}  // namespace ScriptClient

// The script trace context of the thread's module table (slot 46), or null.
inline ScriptClient::IContext* ScriptClientContext() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<ScriptClient::IContext*>(prop->slot[PROP_SLOT_SCRIPT_CLIENT]) : nullptr;
}

void* ScriptClientContextCreate();
void ScriptClientContextDestroy(void* context);
// Registers the six trace messages with the message layer; later calls do nothing.
void ScriptClientRegisterMsgs();
