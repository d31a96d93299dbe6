#pragma once
// Floor changers: stairs, lifts and portals that join a lower floor of the
// current map to a higher one. The server sends the map's list once; each
// changer shows a marker at both ends, can highlight one end for a quest,
// and the set finds the chain of changers that leads from one floor to
// another.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Game/Marker/MarkerClient.h"
#include "Services/PriQ/PriQ.h"

#include <map>
#include <memory>
#include <vector>

namespace Content {
class IContentDef;
}

namespace MapLayoutClient {

constexpr uint16_t ML_MSG_FLOOR_CHANGERS = 0x16a;
constexpr uint32_t ML_FLOOR_CHANGERS_MAX = 200;
constexpr uint32_t ML_FLOOR_CHANGER_TYPES = 5;
constexpr uint32_t ML_MARKER_FLAG_HIGHLIGHT = 8;
constexpr MarkerClient::MarkerColor ML_FLOOR_CHANGER_COLOR = {{0x93, 0xD8, 0xEE, 0xFF}};
constexpr MarkerClient::MarkerColor ML_FLOOR_CHANGER_HIGHLIGHT = {{0x00, 0xFF, 0x00, 0xFF}};

#pragma pack(push, 1)
struct FloorChangerRecord {
    int32_t bottomFloor;
    int32_t topFloor;
    float bottomPosition[3];
    float topPosition[3];
    uint8_t type;
};
#pragma pack(pop)
static_assert(sizeof(FloorChangerRecord) == 33);

// The configuration ids of a changer type's bottom and top end markers;
// false for a type outside 0..4.
bool FloorChangerMarkerConfigs(uint32_t type, uint32_t* bottomConfig, uint32_t* topConfig);

class IFloorChanger {
public:
    virtual int32_t GetBottomFloor() const = 0;
    virtual int32_t GetTopFloor() const = 0;
    virtual const float* GetBottomPosition() const = 0;
    virtual const float* GetTopPosition() const = 0;
    virtual void ShowMarkers() = 0;
    // up not 0 highlights the bottom end (the way up starts there), else the top end.
    virtual void HighlightEnd(const Content::IContentDef* questDef, uint32_t up) = 0;

protected:
    ~IFloorChanger() = default;
};

class CFloorChanger final : public IFloorChanger {
public:
    // record's type must be one of 0..4.
    explicit CFloorChanger(const FloorChangerRecord& record);
    ~CFloorChanger();
    CFloorChanger(const CFloorChanger&) = delete;
    CFloorChanger& operator=(const CFloorChanger&) = delete;

    int32_t GetBottomFloor() const override { return m_bottomFloor; }
    int32_t GetTopFloor() const override { return m_topFloor; }
    const float* GetBottomPosition() const override { return m_bottomPosition; }
    const float* GetTopPosition() const override { return m_topPosition; }
    void ShowMarkers() override;
    void HighlightEnd(const Content::IContentDef* questDef, uint32_t up) override;

    uint32_t GetNodeIndex() const { return m_nodeIndex; }
    void SetNodeIndex(uint32_t index) { m_nodeIndex = index; }
    // Takes the end markers out of the marker context.
    void RemoveMarkers();

private:
    int32_t m_bottomFloor;
    int32_t m_topFloor;
    float m_bottomPosition[3];
    float m_topPosition[3];
    MarkerClient::IMarker* m_bottomMarker = nullptr;
    MarkerClient::IMarker* m_topMarker = nullptr;
    uint32_t m_type;
    uint32_t m_nodeIndex = 0;
};

// The current map's changers, by bottom floor, and the path search over them.
class CFloorChangers {
public:
    CFloorChangers();
    ~CFloorChangers();
    CFloorChangers(const CFloorChangers&) = delete;
    CFloorChangers& operator=(const CFloorChangers&) = delete;

    // Replaces the changers with the records; a record of an unknown type
    // is left out with a log line.
    void Set(const FloorChangerRecord* records, uint32_t count);
    // Frees the changers and removes their end markers.
    void Clear();
    uint32_t Count() const { return m_count; }
    // The changers in node order (bottom floors ascending, arrival order within one).
    std::vector<CFloorChanger*> All() const;

    // Fills path with the changers to take in order from the start; true
    // when a path exists. Equal floors give an empty path and true.
    bool FindPath(const float* fromPosition, int32_t fromFloor, const float* toPosition, int32_t toFloor,
                  TFArray<IFloorChanger*>* path);

    // Leads a quest from one floor to another: the changers of the path get
    // the quest's marker at the end the way starts from, going up or down
    // from the floor reached so far. True when a path exists.
    bool ShowRoute(const Content::IContentDef* questDef, const float* fromPosition, int32_t fromFloor,
                   const float* toPosition, int32_t toFloor);
    // The changers of the route show their plain end markers again.
    void ClearRoute();
    uint32_t GetRouteLength() const { return m_route.Count(); }

private:
    struct CNode;
    class CNodePriority;
    bool Search(const float* start, int32_t startFloor, const float* goal, int32_t goalFloor,
                TFArray<IFloorChanger*>* path);
    void Queue(CNode* node, float f);

    std::map<int32_t, std::vector<std::unique_ptr<CFloorChanger>>> m_byBottom;
    uint32_t m_count = 0;
    uint32_t m_generation = 0;
    std::unique_ptr<CNode[]> m_nodes;
    std::unique_ptr<TPriQ<CNode, CNodePriority>> m_queue;
    TFArray<IFloorChanger*> m_route;
};

}  // namespace MapLayoutClient
