#pragma once
// For tests of portraits: a character view that answers its id and, once
// given one, its model; an agent view context of one character view and
// perhaps a gadget view; a portrait manager that records what widgets ask.

#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvViewTestSupport.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/View/ViewTestSupport.h"

#include <vector>

namespace PortraitTest {

// The base class supplies the constructor. The overrides here answer with null, zero, false or an
// unset position, so code under test takes its path for a character without such data.
class CFakeView final : public AvTest::TModelView<IAvCharacter> {
public:
    using TModelView::TModelView;
    const IAvCharacter* AsCharacter() const override { return this; }
    IAvCharacter* AsCharacter() override { return this; }
    EAgentType GetAgentType() override { return AGENT_TYPE_CHAR; }
    Agent::IAgent* GetCharAgent() override { return nullptr; }
    // Writes through out and returns a reference to it, so out must point to a vector.
    Vec3& GetBonePosition(Vec3* out, uint64_t) override { return *out = AgentView::AvUnsetVector(); }
    CharClient::ICharacter* GetCharacter() override { return nullptr; }
    Composite::IComposite* GetComposite() override { return nullptr; }
    void GetModelSource(AgentView::AvModelSource*) override {}
    bool HasJumpPrepareState() override { return false; }
    void ApplySoundParameters(Audio::IScript*) override {}
    AgentView::IAvModel* CreateModelCopy(uint32_t, uint32_t, uint32_t, uint32_t, float*,
                                         Composite::IComposite**) override {
        return nullptr;
    }
    uint32_t GetMachineRequestTag() override { return 0; }
    float GetHeight() override { return 0.0f; }
    uint32_t GetRace() override { return 0; }
    uint32_t GetWaterState() override { return 0; }
    float GetWaterSurfaceHeight() override { return 0.0f; }
    bool GetAttachmentPosition(uint64_t, Vec3*) override { return false; }
    IAvAgent* GetOwnedTurret() override { return nullptr; }
    void SetModelOpacity(float) override {}
};

// The portrait requests and releases widgets make, with real tokens.
class CRecordingPortraits final : public Ui::Portraits::CPortraitManager {
public:
    struct Request {
        AgentId agent;
        uint32_t size;
        uint32_t kind;
        uint32_t flags;
    };
    // The destructor sets null and does not bring back an earlier manager, so only one of these
    // should be alive at a time.
    CRecordingPortraits() { UiSetPortraitManager(this); }
    ~CRecordingPortraits() override { UiSetPortraitManager(nullptr); }
    // Only the width is recorded, so a 64 by 32 request appears as size 64. Each call makes new
    // data with one reference for the widget; unlike the real manager, equal requests do not share
    // a token.
    void GetCharacterPortrait(Ui::Portraits::PortraitCacheData** out, IAvCharacter* view, uint32_t width, uint32_t,
                              uint32_t kind, uint32_t flags) override {
        requests.push_back({view->GetAgentId(), width, kind, flags});
        *out = new Ui::Portraits::PortraitCacheData;
        (*out)->AddRef();
        ++held;
    }
    void GetGadgetPortrait(Ui::Portraits::PortraitCacheData** out, IAvGadget* view, uint32_t width, uint32_t,
                           uint32_t kind, uint32_t flags) override {
        gadgetRequests.push_back({view->GetAgentId(), width, kind, flags});
        *out = new Ui::Portraits::PortraitCacheData;
        (*out)->AddRef();
        ++held;
    }
    // held is the requests of both kinds minus the releases. Zero at the end of a test means that
    // the widgets gave back as many tokens as they took.
    void ReleasePortrait(Ui::Portraits::PortraitCacheData** token) override {
        ++releases;
        --held;
        RefCountPtrRelease(*token);
    }
    std::vector<Request> requests;
    std::vector<Request> gadgetRequests;
    int releases = 0;
    int held = 0;
};

// An agent view context that lists one character view (or none) and, once
// given one, a gadget view.
class COneView final : public ViewTest::CFakeAgentView {
public:
    explicit COneView(IAvCharacter* view) : m_view(view) { AgentViewContextSet(this); }
    ~COneView() override { AgentViewContextSet(nullptr); }
    // Adds to the list without emptying it, so anything the caller had in it stays.
    void GetCharacters(TFArray<IAvCharacter*>* out) override {
        if (m_view)
            out->Add(m_view);
    }
    void GetGadgets(TFArray<IAvGadget*>* out) override {
        if (gadget)
            out->Add(gadget);
    }
    // Set by the test after construction and not owned; null means that no gadget is listed.
    IAvGadget* gadget = nullptr;

private:
    IAvCharacter* m_view;
};

}  // namespace PortraitTest
