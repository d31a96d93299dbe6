/*
 * Gives tests a view with fixed answers, so code that takes views can run without a live agent.
 * Its state is the id, the model pointer and the head of the reference chain, which the destructor
 * clears through ClearRefs.
 */
#pragma once
// For tests: a view of one kind (IAvCharacter, IAvGadget, IAvItem) that is
// also the base view, answering its agent id and a model the test gives and
// nothing else. A kind's own operations are the deriving test's.

#include "Game/AgentView/AvAgent.h"

namespace AvTest {

// Kind's own pure operations are left open, so a test derives from this and supplies them.
template <typename Kind>
class TModelView : public AgentView::IAvBase, public Kind {
public:
    explicit TModelView(AgentId id, NModel::IModel* viewModel = nullptr) : model(viewModel), m_id(id) {}
    // References to this view are cleared before its storage goes, so none is left in the chain
    // pointing at it.
    ~TModelView() override { ClearRefs(); }
    TModelView(const TModelView&) = delete;
    TModelView& operator=(const TModelView&) = delete;

    TRef<IAvAgent>* GetRefFirst() override { return m_refs; }
    void SetRefFirst(TRef<IAvAgent>* first) override { m_refs = first; }
    void ClearRefs() override {
        // The head is reset after the chain is cleared, which makes a second call, as from the
        // destructor, start from an empty chain.
        TRef<IAvAgent>::ClearChain(m_refs);
        m_refs = nullptr;
    }
    // The kind queries all answer null, whatever Kind is. A test whose code asks for the kind must
    // override the matching pair, const and non-const.
    const IAvCharacter* AsCharacter() const override { return nullptr; }
    IAvCharacter* AsCharacter() override { return nullptr; }
    const IAvGadget* AsGadget() const override { return nullptr; }
    IAvGadget* AsGadget() override { return nullptr; }
    const IAvGadgetAttackTarget* AsGadgetAttackTarget() const override { return nullptr; }
    IAvGadgetAttackTarget* AsGadgetAttackTarget() override { return nullptr; }
    const IAvItem* AsItem() const override { return nullptr; }
    IAvItem* AsItem() override { return nullptr; }
    Agent::IAgent* GetAgent() override { return nullptr; }
    AgentId GetAgentId() override { return m_id; }
    const wchar* GetName() override { return nullptr; }
    // Writes through out and returns it as a reference, so out must not be null.
    Vec3& GetVisualPosition(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    Vec3& GetOverheadPosition(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    // A unit vector rather than zero, so code that needs a direction gets a usable one.
    Vec3& GetDirection(Vec3* out) override { return *out = Vec3{1, 0, 0}; }
    float GetFacing() override { return 0.0f; }
    Vec3& GetVelocity(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    Vec3& GetPosition(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    Vec3& GetGroundPosition(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    void Advance(float, const Vec3&) override {}
    void GetPlacement(AgentView::AvPlacement* out) override { *out = AgentView::AvPlacement{}; }
    NModel::IModel* GetModel() override { return model; }

    // Public so that a test can swap it at any time; it is not released here and must outlive its
    // use.
    NModel::IModel* model;

private:
    AgentId m_id;
    TRef<IAvAgent>* m_refs = nullptr;
};

}  // namespace AvTest
