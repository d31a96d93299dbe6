#pragma once
// A game audio context for tests that records the cues played; installed
// while it lives.

#include "Game/AgentView/AuContext.h"

#include <vector>

namespace AuTest {

class CCues final : public Au::IAuContext {
public:
    CCues() { AuContextSet(this); }
    ~CCues() override { AuContextSet(nullptr); }
    CCues(const CCues&) = delete;
    CCues& operator=(const CCues&) = delete;
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

}  // namespace AuTest
