#pragma once
// The map-layout module's context (prop slot 33): it follows the controlled
// character's floor and tells its observers when the floor changes.

#include "Core/Basics/Types.h"
#include "Game/Char/CharClient.h"
#include "Game/MapLayout/MlConst.h"
#include "Game/MapLayout/MlFloorChanger.h"
#include "Services/TagList/TagList.h"

struct Point3f;

namespace MapLayoutClient {

// The floor hint of a character that has none.
constexpr int32_t MAP_LAYOUT_HINT_NONE = 3;
constexpr int32_t MAP_LAYOUT_FLOOR_NONE = 0x7FFFFFFF;
// The floor is worked out again after a move of more than 60 units.
constexpr float MAP_LAYOUT_RECOMPUTE_DISTANCE_SQ = 3600.0f;

// What the module needs of the map and the character: the floor regions
// (the current map's area module) and a character's place. The character
// module gives no floor hint yet: the built-in host takes the agent's
// position with MAP_LAYOUT_HINT_NONE.
class IMapLayoutHost {
public:
    virtual uint64_t GetFloorRegionKey(const float* position, int32_t hint);
    // False when the key names no region.
    virtual bool GetFloorRegion(uint64_t key, int32_t* floor, uint32_t* flags);
    // False when the character has no agent.
    virtual bool GetCharacterPlace(const CharClient::CCharacter* character, float* position, int32_t* hint);

protected:
    ~IMapLayoutHost() = default;
};

IMapLayoutHost* MapLayoutHost();
// Installs a host (null: the built-in one again).
void MapLayoutSetHost(IMapLayoutHost* host);

class IContextNotify {
public:
    virtual void OnFloorChanged(int32_t previousFloor) { (void)previousFloor; }

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Update() = 0;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void AddNotify(IContextNotify* observer) = 0;
    virtual void RemoveNotify(IContextNotify* observer) = 0;
    // path receives the floor changers to take, in order from the start;
    // true when a path exists.
    virtual bool FindFloorPath(const float* fromPosition, int32_t fromFloor, const float* toPosition, int32_t toFloor,
                               TFArray<IFloorChanger*>* path) = 0;
    virtual int32_t GetCurrentFloor() = 0;
    // The floor route of a quest (CFloorChangers::ShowRoute) and its end.
    virtual bool ShowFloorRoute(const Content::IContentDef* questDef, const float* fromPosition, int32_t fromFloor,
                                const float* toPosition, int32_t toFloor) = 0;
    virtual void ClearFloorRoute() = 0;
};

class CContext final : public IContext, public CharClient::IContextNotify {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Update() override;
    void Connect() override;
    void Disconnect() override;
    void AddNotify(MapLayoutClient::IContextNotify* observer) override;
    void RemoveNotify(MapLayoutClient::IContextNotify* observer) override;
    bool FindFloorPath(const float* fromPosition, int32_t fromFloor, const float* toPosition, int32_t toFloor,
                       TFArray<IFloorChanger*>* path) override;
    int32_t GetCurrentFloor() override { return m_currentFloor; }
    bool ShowFloorRoute(const Content::IContentDef* questDef, const float* fromPosition, int32_t fromFloor,
                        const float* toPosition, int32_t toFloor) override {
        return m_floorChangers.ShowRoute(questDef, fromPosition, fromFloor, toPosition, toFloor);
    }
    void ClearFloorRoute() override { m_floorChangers.ClearRoute(); }
    // The controlled player's quest route follows the floor and the changers.
    static void RefreshQuestRoute();

    // The character module's change of the controlled character.
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // The character whose floor is followed (null: none).
    void SetCharacter(CharClient::CCharacter* character);
    // The current map's floor changers, from the server's list until a reset.
    CFloorChangers& FloorChangers() { return m_floorChangers; }
    // How many times the floor was worked out again.
    uint32_t GetRecomputeCount() const { return m_recomputes; }

private:
    void Reset();
    void SetFloor(int32_t floor);

    float m_lastPosition[3];
    uint64_t m_regionKey;
    int32_t m_lastHint;
    CharClient::CCharacter* m_character = nullptr;
    int32_t m_currentFloor;
    bool m_connected = false;
    uint32_t m_recomputes = 0;
    TTagList<MapLayoutClient::IContextNotify> m_notify;
    CFloorChangers m_floorChangers;
};

}  // namespace MapLayoutClient

// The thread's module (prop slot 33), or null.
MapLayoutClient::IContext* MapLayoutClientContext();
// The slot's create and destroy functions.
void* MlCliContextCreate();
void MlCliContextDestroy(void* context);
// Registers the map-layout messages with the message layer; later calls do nothing.
void MlCliRegisterMsgs();
