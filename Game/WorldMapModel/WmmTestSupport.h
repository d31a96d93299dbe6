/*
 * Replaces what the model depends on with fakes whose inputs and records are public members.
 * CGraphics, CWorld and CLabelText install themselves through a global setter when constructed and
 * pass null to it when destroyed, so a test should hold one of each at a time. CScope bundles the
 * agent world, graphics and world around the shared context and closes that context while they
 * still exist. CRenderer is not global: a test passes it to the scene functions and reads the
 * outcome from its scene map.
 */
#pragma once
// Test helpers: a recording renderer, graphics that hand out fake models
// (dynasets stay the layer's own, so their contents can be read), and a
// world of characters set up by the test.

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/WorldMapModel/WmmContext.h"
#include "Game/WorldMapModel/WmmGraphics.h"
#include "Game/WorldMapModel/WmmScene.h"
#include "Game/WorldMapModel/WmmWorld.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace WmmTest {

using namespace WorldMapModel;

class CRenderer final : public MmTest::CStubRendererManager {
public:
    int32_t GetFloorId() override { return static_cast<int32_t>(visibleFloor); }
    float GetCurrentZoom() override { return zoom; }
    float GetScale() override { return iconScale; }
    // Continent and world points go through the same formula, so a result does not show which of
    // the two was called. With scale 2 and origin (10, 0), the point (3, 4) lands at (16, 8).
    Vec2 ContinentToMap(Vec2 p) override { return {p.x * scale + origin.x, p.y * scale + origin.y}; }
    Vec2 WorldToMap(Vec2 p) override { return {p.x * scale + origin.x, p.y * scale + origin.y}; }
    WorldMap::IWorldMapRenderer* GetRenderer() override { return &m_scene; }

    // Each object in the scene with the layer last given for it.
    std::map<IWorldMapObject*, uint32_t> scene;
    uint32_t visibleFloor = 0;
    uint32_t focusFloor = 0;
    float dimming = 0.5f;
    float zoom = 0.0f;
    float iconScale = 1.0f;
    float scale = 1.0f;
    Vec2 origin = {0.0f, 0.0f};  // where the map's origin lands

private:
    // Records the scene by world map object.
    class CScene final : public MmTest::CStubRenderer {
    public:
        explicit CScene(CRenderer* owner) : m_owner(owner) {}
        int32_t GetRequestedFloorId() const override { return static_cast<int32_t>(m_owner->focusFloor); }
        float GetFloorFade() const override { return m_owner->dimming; }
        void AddObject(WorldMap::IWorldMapRendererObject* object, uint32_t layer) override {
            m_owner->scene[Of(object)] = layer;
        }
        void RemoveObject(WorldMap::IWorldMapRendererObject* object) override { m_owner->scene.erase(Of(object)); }
        // Writes the entry just as AddObject does, so a layer set directly for an absent object
        // would add it; WmmSceneSetLayer checks its own map first.
        void SetObjectLayer(WorldMap::IWorldMapRendererObject* object, uint32_t layer) override {
            m_owner->scene[Of(object)] = layer;
        }

    private:
        static IWorldMapObject* Of(WorldMap::IWorldMapRendererObject* object) {
            // The downcast holds because WmmSceneAdd hands the renderer nothing but CSceneObject
            // instances. Adding another kind of object by hand would break it.
            return static_cast<CSceneObject*>(object)->GetObject();
        }
        CRenderer* m_owner;
    };
    CScene m_scene{this};
};

struct FakeModel {
    FakeModel(uint32_t file, float w, float h) : fileId(file), width(w), height(h) {}
    uint32_t fileId;
    float width, height;
    uint32_t opacity = 255;
    uint32_t color = 0;
    bool enabled = true;
    // A released model keeps its place in the list with this flag set, so the handles of later
    // models stay valid and a test can still inspect it.
    bool released = false;
    std::u16string text;
    uint64_t style = 0;
};

class CGraphics final : public CGraphicsLayer {
public:
    CGraphics() { WmmGraphicsSet(this); }
    ~CGraphics() override { WmmGraphicsSet(nullptr); }

    CIGrModel* CreateIcon(uint32_t fileId, uint32_t shader, float width, float height) override {
        (void)shader;
        return Make({fileId, width, height});
    }
    CIGrModel* CreateStrokeModel(CIGrAppDynaset* dynaset) override {
        (void)dynaset;
        // Stroke models have file id 0 and no size, which sets them apart from icons made with a
        // real file id.
        return Make({0, 0, 0});
    }
    CIGrModel* CreateMaskModel(uint32_t fileId, const MaskVertex* vertices, uint32_t vertexCount,
                               const uint16_t* indices, uint32_t indexCount) override {
        // Only the latest mask's geometry is kept; maskBuilds tells how many were made.
        mask.assign(vertices, vertices + vertexCount);
        maskIndices.assign(indices, indices + indexCount);
        ++maskBuilds;
        return Make({fileId, 0, 0});
    }
    void SetOpacity(CIGrModel* model, uint32_t opacity) override { Get(model).opacity = opacity; }
    void SetColor(CIGrModel* model, uint32_t argb) override { Get(model).color = argb; }
    void Enable(CIGrModel* model, bool enable) override { Get(model).enabled = enable; }
    void Release(CIGrModel* model) override { Get(model).released = true; }
    CIGrAppDynaset* CreateDynaset(uint32_t fvf) override {
        // Counts creations minus releases. A null release does not count, and since the counter is
        // signed, one release too many shows as -1.
        ++liveDynasets;
        dynasetFormat = fvf;
        return CGraphicsLayer::CreateDynaset(fvf);
    }
    void ReleaseDynaset(CIGrAppDynaset* dynaset) override {
        liveDynasets -= dynaset ? 1 : 0;
        CGraphicsLayer::ReleaseDynaset(dynaset);
    }
    // A text is 10 units wide per character and 20 high.
    void MeasureText(uint64_t style, const wchar* text, uint32_t count, float* width, float* height) override {
        (void)style, (void)text;
        *width = 10.0f * static_cast<float>(count);
        *height = 20.0f;
    }
    CIGrModel* CreateText(uint64_t style, const wchar* text, uint32_t count, float width, float height,
                          uint32_t argb) override {
        FakeModel model{0, width, height};
        model.color = argb;
        // Copies exactly count characters, so the text needs no terminator and may go away after
        // the call.
        model.text.assign(text, text + count);
        model.style = style;
        return Make(model);
    }

    // Handle 1 is models[0]. A null handle wraps to the largest index, so at() throws instead of
    // reading a wrong entry. The reference lasts until the next model is made, as push_back may
    // move the vector's contents.
    FakeModel& Get(CIGrModel* model) { return models.at(reinterpret_cast<uintptr_t>(model) - 1); }
    uint32_t Live() const {
        uint32_t live = 0;
        for (const FakeModel& m : models)
            live += m.released ? 0 : 1;
        return live;
    }

    std::vector<FakeModel> models;
    std::vector<MaskVertex> mask;
    std::vector<uint16_t> maskIndices;
    uint32_t maskBuilds = 0;
    int32_t liveDynasets = 0;
    uint32_t dynasetFormat = 0;

private:
    // Handles are never dereferenced: they are indexes into models, plus 1.
    CIGrModel* Make(FakeModel model) {
        models.push_back(model);
        // Taken after the push, so the first handle is 1 and null is not handed out as a model.
        return reinterpret_cast<CIGrModel*>(static_cast<uintptr_t>(models.size()));
    }
};

// Answers from the maps and flags below, which a test fills directly or through the Add methods.
// Nothing here tells the model that a value has changed.
class CWorld final : public IWorld {
public:
    CWorld() { WmmWorldSet(this); }
    ~CWorld() override { WmmWorldSet(nullptr); }

    bool GetControlled(uint32_t* agentId, Vec3* position) override {
        // If several characters are flagged as controlled, the one with the lowest agent id wins.
        // Without one, the outputs are left untouched.
        for (auto& [id, c] : characters) {
            if (c.facts.isControlled) {
                *agentId = id;
                *position = c.position;
                return true;
            }
        }
        return false;
    }
    bool GetControlledFacing(Vec2* out) override {
        *out = facing;
        // The facing is written even when this returns false, so callers have to go by the result.
        return hasFacing;
    }
    bool GetAgentPosition(uint32_t agentId, Vec3* position) override {
        auto iter = characters.find(agentId);
        if (iter == characters.end())
            return false;
        *position = iter->second.position;
        return true;
    }
    CharacterFacts GetCharacter(uint32_t agentId) override {
        auto iter = characters.find(agentId);
        // An unknown agent yields default facts, whose exists is false.
        return iter == characters.end() ? CharacterFacts{} : iter->second.facts;
    }
    void EnumCharacters(std::vector<uint32_t>* agentIds) override {
        agentIds->clear();
        for (auto& [id, c] : characters)
            agentIds->push_back(id);
    }
    // Zones are 1000-unit bands of x; the floor of a zone is given by the
    // test (0 by default).
    uint64_t GetZoneKey(const Vec3& position) override { return static_cast<uint64_t>(position.x / 1000.0f); }
    uint32_t GetFloor(uint64_t zoneKey) override {
        auto iter = floors.find(zoneKey);
        return iter == floors.end() ? 0 : iter->second;
    }
    bool IsPvp() override { return pvp; }
    bool IsDemo() override { return demo; }
    bool GetInstanceBoundary(std::vector<Vec2>* outline) override {
        *outline = instance;
        return !instance.empty();
    }
    Vec2 MapToContinent(Vec2 position) override { return {position.x / 10.0f, position.y / 10.0f}; }
    template <typename K, typename V>
    static void Keys(const std::map<K, V>& map, std::vector<K>* out) {
        // Map order makes the ids come out ascending, so the enumeration is the same on each run.
        out->clear();
        for (auto& [id, v] : map)
            out->push_back(id);
    }
    template <typename K, typename V>
    static V Lookup(const std::map<K, V>& map, K id) {
        auto iter = map.find(id);
        // A missing id gives a value-initialized result: facts with exists false, or a null marker
        // pointer.
        return iter == map.end() ? V{} : iter->second;
    }
    bool GetControlledLevel(uint32_t* level) override {
        for (auto& [id, c] : characters) {
            if (c.facts.isControlled) {
                *level = c.level;
                return true;
            }
        }
        return false;
    }
    bool IsAnySectorDiscovered(uint32_t mapId) override { return discoveredMaps.count(mapId) != 0; }
    void EnumMarkers(std::vector<uint32_t>* ids) override { Keys(markers, ids); }
    MarkerFacts GetMarker(uint32_t id) override { return Lookup(markers, id); }
    MarkerClient::IMarker* GetMarkerObject(uint32_t id) override { return Lookup(markerObjects, id); }
    void EnumGadgets(std::vector<uint32_t>* ids) override { Keys(gadgets, ids); }
    GadgetFacts GetGadget(uint32_t id) override { return Lookup(gadgets, id); }
    bool EnumPartyMembers(std::vector<PartyMemberId>* ids) override {
        ids->clear();
        // The ids are listed whatever inParty says; the flag decides only the return value.
        for (auto& [id, m] : party)
            ids->push_back(Member(id));
        return inParty;
    }
    // Only the first byte is looked at, so ids that differ in the other fifteen find the same
    // member.
    PartyMemberFacts GetPartyMember(const PartyMemberId& id) override { return Lookup(party, id.bytes[0]); }
    uint32_t GetCurrentMapId() override { return currentMap; }
    bool GetMapDefaultFloor(uint32_t mapId, uint32_t* floor) override {
        auto iter = mapFloors.find(mapId);
        if (iter == mapFloors.end())
            return false;
        *floor = iter->second;
        return true;
    }
    // Maps in a continent are offset by 1000 times their id.
    bool MapToContinentOf(uint32_t mapId, Vec2 position, Vec2* out) override {
        if (!continentMaps.count(mapId))
            return false;
        *out = {position.x + 1000.0f * static_cast<float>(mapId), position.y};
        return true;
    }
    // Events are active in state 2; groups are not modelled.
    bool IsEventActive(uint32_t eventId) override {
        auto iter = eventStates.find(eventId);
        return iter != eventStates.end() && iter->second == 2;
    }
    bool GetEventState(uint32_t eventId, uint32_t* state) override {
        auto iter = eventStates.find(eventId);
        if (iter == eventStates.end())
            return false;
        *state = iter->second;
        return true;
    }
    void EnumEventMarkers(uint32_t eventId, std::vector<uint32_t>* ids) override {
        ids->clear();
        for (auto& [id, m] : markers) {
            if (m.eventId == eventId)
                ids->push_back(id);
        }
    }
    // Indexing adds an empty list for an event without links, so the caller's old contents are
    // replaced in that case too.
    void EnumLinkedEvents(uint32_t eventId, std::vector<uint32_t>* ids) override { *ids = linkedEvents[eventId]; }
    uint32_t GetActiveDisciplines() override { return disciplines; }
    // A marker whose discipline bits are not all active is filtered.
    bool IsMarkerFiltered(uint32_t markerId, uint32_t mask) override {
        const uint32_t needed = markerDisciplines[markerId];
        // A marker needing bits 0b011 is filtered under mask 0b001, which leaves 0b001, and shown
        // under 0b111. A marker with no entry needs 0 and is not filtered.
        return (needed & mask) != needed;
    }
    const WmmContinentLayout* GetCurrentContinent() override { return continent; }
    bool IsSectorDiscovered(uint32_t sectorId) override { return discoveredSectors.count(sectorId) != 0; }
    bool IsPointOfInterestKnown(uint32_t poiId) override { return knownPois.count(poiId) != 0; }
    // Party members are told apart by their first id byte.
    static PartyMemberId Member(uint8_t id) {
        PartyMemberId member;
        member.bytes[0] = id;
        return member;
    }
    // Returns a reference for the test to fill in; it stays valid as more markers are added,
    // because std::map does not move its elements. A second call with the same id keeps the other
    // facts but sets the icon again. The icon id is nonzero because 0 means no icon.
    MarkerFacts& AddMarker(uint32_t id) {
        MarkerFacts& m = markers[id];
        m.exists = true;
        m.iconFileId = 0x01234567;
        return m;
    }
    GadgetFacts& AddGadget(uint32_t id, uint32_t gatherType = 0) {
        GadgetFacts& g = gadgets[id];
        g.exists = true;
        g.type = WMM_GADGET_TYPE_RESOURCE_NODE;
        g.gatherType = gatherType;
        return g;
    }
    // Adds the member only. A test that wants EnumPartyMembers to succeed sets inParty itself.
    PartyMemberFacts& AddMember(uint8_t id) {
        PartyMemberFacts& m = party[id];
        m.exists = true;
        m.joinedClient = true;
        return m;
    }

    struct Character {
        CharacterFacts facts;
        Vec3 position;
        uint32_t level = 1;
    };
    // Adding an agent id again moves the existing character and keeps its other facts and level.
    Character& Add(uint32_t agentId, Vec3 position = {0, 0, 0}) {
        Character& c = characters[agentId];
        c.facts.exists = true;
        c.position = position;
        return c;
    }

    std::map<uint32_t, Character> characters;
    std::map<uint64_t, uint32_t> floors;
    std::vector<Vec2> instance;
    std::set<uint32_t> discoveredMaps;
    const WmmContinentLayout* continent = nullptr;
    std::set<uint32_t> discoveredSectors;
    std::set<uint32_t> knownPois;
    std::map<uint32_t, MarkerFacts> markers;
    // The marker module's markers behind ids, when a test gives them.
    std::map<uint32_t, MarkerClient::IMarker*> markerObjects;
    std::map<uint32_t, GadgetFacts> gadgets;
    std::map<uint8_t, PartyMemberFacts> party;
    bool inParty = false;
    std::map<uint32_t, uint32_t> eventStates;
    std::map<uint32_t, std::vector<uint32_t>> linkedEvents;
    uint32_t disciplines = 0;
    std::map<uint32_t, uint32_t> markerDisciplines;
    bool hasFacing = false;
    Vec2 facing = {1, 0};
    uint32_t currentMap = 0;
    std::map<uint32_t, uint32_t> mapFloors;
    std::set<uint32_t> continentMaps;
    bool pvp = false;
    bool demo = false;
};

// A text system whose answers the test gives.
class CLabelText final : public ILabelText {
public:
    CLabelText() { WmmLabelTextSet(this); }
    ~CLabelText() override { WmmLabelTextSet(nullptr); }
    void Decode(const wchar* coded, WmmTextResultFunc result, void* userData) override {
        requests.push_back({coded, result, userData});
        ++decodes;
        // The request is queued first and then answered from the back, so the callback runs before
        // Decode returns and takes the same path as a later answer.
        if (immediate)
            Answer(requests.size() - 1, answer);
    }
    void Cancel(WmmTextResultFunc result, void* userData) override {
        // Counts each call, even one that finds nothing to remove. Every pending request with this
        // pair of function and user data is dropped.
        ++cancels;
        std::erase_if(requests, [&](const Request& r) { return r.result == result && r.userData == userData; });
    }
    // Answers one pending request with a text.
    void Answer(size_t index, const std::u16string& text) {
        // Copied and erased before the callback runs, because the callback may call Decode or
        // Cancel and change the list. Requests behind this one move down by one index.
        const Request request = requests.at(index);
        requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(index));
        request.result(request.userData, text.c_str());
    }

    struct Request {
        std::u16string coded;
        WmmTextResultFunc result;
        void* userData;
    };
    std::vector<Request> requests;
    uint32_t decodes = 0;
    uint32_t cancels = 0;
    bool immediate = false;
    std::u16string answer;
};

// Every notification, in order.
class CNotify final : public IWorldMapModelContextNotify {
public:
    void OnModelsCleared() override { events.push_back("cleared"); }
    // A model of type 3 is recorded as "+3" when added and "-3" when removed.
    void OnModelAdded(IWorldMapModel* model) override { events.push_back("+" + std::to_string(model->GetType())); }
    void OnModelRemoved(IWorldMapModel* model) override { events.push_back("-" + std::to_string(model->GetType())); }
    std::vector<std::string> events;
};

// An agent world for the timers, fake graphics and world, and the context
// closed again at the end.
class CScope {
public:
    // Neither opens the context nor registers notify; a test that needs them does both.
    CScope() { context = WmmContext(); }
    ~CScope() {
        // Closing comes before RemoveNotify, so a registered notify still records what closing
        // reports, and is unregistered before it is destroyed.
        context->Close();
        context->RemoveNotify(&notify);
        // Pings and strokes made while closed.
        if (context->GetModelCount()) {
            context->Open();
            context->Close();
        }
        // The context outlives the scope, so pending work and both counters are put back to fixed
        // values; otherwise a test's keys would depend on which tests ran before it.
        context->CancelAll();
        context->SetLastPingKeyForTest(1);
        context->SetStrokeCounterForTest(0);
    }
    // Steps the agent world by at least ms.
    void StepMs(uint32_t ms) {
        // Rounds up to whole steps: if a step were 40 ms, 100 ms would take three, at t = 0, 40
        // and 80. Zero takes none.
        for (uint32_t t = 0; t < ms; t += Agent::AGENT_STEP_MS)
            agents.Step();
    }

    // Declared first and therefore destroyed last, after the graphics and the world.
    AgentTest::CWorldScope agents;
    CGraphics graphics;
    CWorld world;
    CNotify notify;
    CContext* context;
};

}  // namespace WmmTest
