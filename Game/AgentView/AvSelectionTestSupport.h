#pragma once
// Test doubles for the selection outline: a selection that hovers one agent
// and a selection host that records the outline flags the models get.

#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AvSelectionEffect.h"

#include <set>

namespace AvSelectionTest {

class CHoverOnly final : public AgentSelection::IAgentSelection {
public:
    explicit CHoverOnly(Agent::IAgent* agent) : hover(agent) { AgentSelectionContextSet(this); }
    ~CHoverOnly() override { AgentSelectionContextSet(nullptr); }
    Agent::IAgent* GetHoverSelection() override { return hover; }
    Agent::IAgent* hover;
};

class COutlineFlags final : public AgentView::IAvSelectionHost {
public:
    COutlineFlags() { AgentView::AvSetSelectionHost(this); }
    ~COutlineFlags() override { AgentView::AvSetSelectionHost(nullptr); }
    bool PrefFlag(uint32_t) override { return true; }
    uint32_t GetRelation(Agent::IAgent*) override { return relation; }
    void SetModelFlags(NModel::IModel* m, uint32_t clear, uint32_t set) override {
        model = m;
        flags = (flags & ~clear) | set;
        if (set)
            outlined.insert(m);
    }
    void SetOutlineColors(uint32_t, const float*, const float*) override {}
    uint32_t relation = 5;
    // The last model and its flags, and every model that got an outline.
    NModel::IModel* model = nullptr;
    uint32_t flags = 0;
    std::set<NModel::IModel*> outlined;
};

}  // namespace AvSelectionTest
