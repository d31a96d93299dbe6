/*
 * Gives each pure virtual of the two marker interfaces an inert body, so a derived test class is
 * concrete at once. Neither class holds state: the setters drop their arguments, and a getter does
 * not return what was set before. The two are not linked either, as the context hands out no
 * marker until a test overrides a lookup.
 */
#pragma once
// Test helpers: a marker and a marker context whose every operation answers
// nothing, for the tests of the marker module's callers; a test overrides
// what it needs.

#include "Game/Marker/MarkerClient.h"

namespace MarkerTest {

class CMarkerStub : public MarkerClient::IMarker {
public:
    // The destructor of IMarker is protected and not virtual, so a marker cannot be deleted
    // through the interface; this one allows it through a CMarkerStub pointer, also for derived
    // classes.
    virtual ~CMarkerStub() = default;
    AgentId GetAgentId() const override { return 0; }
    // 18 is one past the client kinds 0..17 and is what a server marker carries, so the stub
    // matches no client kind.
    uint32_t GetClientMarkerType() const override { return MarkerClient::MARKER_CLIENT_TYPES; }
    const wchar* GetName() const override { return nullptr; }
    uint32_t GetCoordType() const override { return MarkerClient::MARKER_COORD_WORLD; }
    uint32_t GetEventId() const override { return 0; }
    int32_t GetFloor() const override { return 0; }
    const Content::CMarkerDef* GetMarkerDef() const override { return nullptr; }
    uint32_t GetFlags() const override { return 0; }
    // 0 is also the value of MARKER_TYPE_0, yet IsMarkerType0 answers false: the predicates do not
    // follow the getters, so a test that needs them to agree overrides both.
    uint32_t GetMarkerType() const override { return 0; }
    MarkerClient::MarkerColor GetColor() const override { return {}; }
    void GetPosition(float out[3]) const override { out[0] = out[1] = out[2] = 0.0f; }
    uint32_t GetQuestId() const override { return 0; }
    const Content::IContentDef* GetResShrineDef() const override { return nullptr; }
    float GetRotation() const override { return 0.0f; }
    // 0 is a valid challenge id, so "none" has to be -1.
    int32_t GetSkillChallengeId() const override { return -1; }
    uint32_t GetTaskRegionId() const override { return 0; }
    uint32_t GetSubRegionId() const override { return 0; }
    bool IsAgentMarker() const override { return false; }
    bool IsMarkerType0Or1Or10() const override { return false; }
    bool IsEventEscortLocation() const override { return false; }
    bool IsEventMarker() const override { return false; }
    bool IsHiddenOrFlag2() const override { return false; }
    bool IsHidden() const override { return false; }
    bool IsHiddenOrFlag4() const override { return false; }
    bool IsInRange() const override { return false; }
    bool HasDefFlag22() const override { return false; }
    bool IsMarkerType11() const override { return false; }
    bool IsQuestMarker() const override { return false; }
    bool IsResShrineMarker() const override { return false; }
    bool HasDefFlag26() const override { return false; }
    bool IsSkillChallengeMarker() const override { return false; }
    bool IsTaskRegionMarker() const override { return false; }
    bool IsMarkerType0() const override { return false; }
    bool IsMarkerType16() const override { return false; }
    void SetFlags(uint32_t) override {}
    void ClearFlags(uint32_t) override {}
    void SetPosition(const float[3]) override {}
    void SetMarkerType(uint32_t) override {}
    void SetColor(const MarkerClient::MarkerColor&) override {}
    void SetName(const wchar*) override {}
};

class CContextStub : public MarkerClient::IContext {
public:
    bool HasAgentClientMarker(AgentId, uint32_t) override { return false; }
    // Null at the first call ends a walk at once; the iterator stays as the caller set it.
    MarkerClient::IMarker* NextAgentBangMarker(uint32_t&) override { return nullptr; }
    MarkerClient::IMarker* NextMarker(uint32_t&) override { return nullptr; }
    MarkerClient::IMarker* GetAgentBangMarker(AgentId) override { return nullptr; }
    MarkerClient::IMarker* GetAgentMarker(AgentId) override { return nullptr; }
    // The caller's vector is neither cleared nor filled.
    void GetEventMarkers(uint32_t, std::vector<MarkerClient::IMarker*>*) override {}
    void GetTaskRegionMarkers(uint32_t, std::vector<MarkerClient::IMarker*>*) override {}
    // The observer is not kept, so it hears no callback, OnMarkerContextDestroyed included.
    void AddNotify(MarkerClient::IMarkerNotify*) override {}
    void RemoveNotify(MarkerClient::IMarkerNotify*) override {}
    void Update(float) override {}
    // Null is also the interface's answer to a refused add, so a caller takes its failure path
    // here.
    MarkerClient::IMarker* AddAgentClientMarker(AgentId, uint32_t, uint32_t) override { return nullptr; }
    MarkerClient::IMarker* AddClientMarker(const float*, const Content::CMarkerDef*, uint32_t, uint32_t) override {
        return nullptr;
    }
    MarkerClient::IMarker* AddClientMarkerByKind(const float*, uint32_t) override { return nullptr; }
    MarkerClient::IMarker* AddQuestMarker(const float*, const Content::CMarkerDef*,
                                          const Content::IContentDef*) override {
        return nullptr;
    }
    void RemoveAgentClientMarker(AgentId, uint32_t) override {}
    void RemoveAgentClientMarkers(AgentId) override {}
    void RemoveClientMarker(MarkerClient::IMarker*) override {}
    void RegisterPortalNotify() override {}
    void Reset() override {}
};

}  // namespace MarkerTest
