#pragma once
// Test helpers of the hint module.

#include "Game/Hint/HintContext.h"

#include <string>
#include <vector>

namespace HintTest {

// Records the tips shown and closed as "show <id>" and "close <id>".
class CRecorder final : public HintClient::IHintContextNotify {
public:
    void OnHintShow(uint32_t id) override { events.push_back("show " + std::to_string(id)); }
    void OnHintClose(uint32_t id) override { events.push_back("close " + std::to_string(id)); }
    void OnHintContextDestroy() override { context->RemoveNotify(this); }
    HintClient::IContext* context = nullptr;
    std::vector<std::string> events;
};

}  // namespace HintTest
