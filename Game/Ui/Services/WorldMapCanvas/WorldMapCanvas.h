#pragma once
// Turns pointer presses on the world map into pings and drawn strokes: they
// show at once as local world map objects, and their points go to the
// controlled character in batches. Pings and stroke points from elsewhere
// are handed to the world map model.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Game/Char/CharClient.h"

#include <vector>

namespace WorldMapModel {
class IWorldMapModelContext;
}

namespace Ui {

class IWorldMapCanvas {
public:
    virtual ~IWorldMapCanvas() = default;
    virtual void Advance(float dt) = 0;
    virtual void EndStroke() = 0;
    virtual void BeginStroke(Vec2 continentPoint, Vec2 mapPoint, int32_t floorId) = 0;
    virtual void MoveStroke(Vec2 continentPoint, Vec2 mapPoint) = 0;
    virtual void Release(Vec2 continentPoint, Vec2 mapPoint, int32_t floorId) = 0;
    virtual void AddPing(Vec2 worldPoint, int32_t floorId) = 0;
    virtual void AddPings(const Vec2* continentPoints, uint32_t count, int32_t floorId) = 0;
    virtual void AddStrokePoints(uint8_t owner, uint32_t strokeId, const Vec2* mapPoints, uint32_t count,
                                 int32_t floorId) = 0;
};

namespace WorldMapCanvas {

constexpr uint32_t CANVAS_FLAG_PRESSED = 0x1;
constexpr uint32_t CANVAS_FLAG_DRAWING_STROKE = 0x2;
constexpr float CANVAS_SEND_INTERVAL = 0.1f;
constexpr float CANVAS_STROKE_POINT_INTERVAL = 0.05f;
constexpr float CANVAS_PING_COOLDOWN = 0.5f;
// A press becomes a stroke once it moved 16 pixels.
constexpr float CANVAS_STROKE_START_SQUARED = 256.0f;

class CWorldMapCanvas : public IWorldMapCanvas {
public:
    void Advance(float dt) override;
    void EndStroke() override;
    void BeginStroke(Vec2 continentPoint, Vec2 mapPoint, int32_t floorId) override;
    void MoveStroke(Vec2 continentPoint, Vec2 mapPoint) override;
    void Release(Vec2 continentPoint, Vec2 mapPoint, int32_t floorId) override;
    void AddPing(Vec2 worldPoint, int32_t floorId) override;
    void AddPings(const Vec2* continentPoints, uint32_t count, int32_t floorId) override;
    void AddStrokePoints(uint8_t owner, uint32_t strokeId, const Vec2* mapPoints, uint32_t count,
                         int32_t floorId) override;

    uint32_t GetStrokeCounter() const { return m_strokeCounter; }
    bool GetFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    size_t PendingPings() const { return m_pingPoints.size(); }
    size_t PendingStrokePoints() const { return m_strokePoints.size(); }

protected:
    // Where the canvas reaches out: the world map model (null: none yet,
    // nothing is shown) and the controlled character (false: there is none,
    // the points wait).
    virtual WorldMapModel::IWorldMapModelContext* Model();
    virtual bool HasCharacter();
    virtual void SendPings(const Vec2* points, uint32_t count, int32_t floorId);
    virtual void SendStroke(uint32_t strokeId, const Vec2* points, uint32_t count, int32_t floorId);

private:
    void AddStrokePoint(Vec2 mapPoint, int32_t floorId);
    void Ping(Vec2 continentPoint, int32_t floorId);
    void SendPending();

    uint32_t m_strokeCounter = 0;
    uint32_t m_flags = 0;
    int32_t m_floorId = 0;
    std::vector<Vec2> m_pingPoints;
    std::vector<Vec2> m_strokePoints;
    float m_sendTimer = CANVAS_SEND_INTERVAL;
    float m_pingCooldown = 0.0f;
    Vec2 m_lastContinentPoint{};
    Vec2 m_lastMapPoint{};
    float m_strokePointTimer = CANVAS_STROKE_POINT_INTERVAL;
};

// Hands the pings and drawn strokes of others, as the character client hears
// them from the server, to a canvas, while registered with the client.
class CServerRelay final : public CharClient::IContextNotify {
public:
    explicit CServerRelay(IWorldMapCanvas* canvas) : m_canvas(canvas) {}
    ~CServerRelay() { Listen(nullptr); }
    CServerRelay(const CServerRelay&) = delete;
    CServerRelay& operator=(const CServerRelay&) = delete;

    // Registers with the given client (null: none), leaving the one before.
    void Listen(CharClient::CContext* context);

    // One ping in world coordinates, or several in continent pixels.
    void OnPing(const CharClient::CharPing* pings, uint32_t count, uint32_t floorId, uint32_t single) override;
    // A drawn stroke: its id, its owner, its points and its floor.
    void OnPingStroke(uint32_t strokeId, uint32_t owner, const CharClient::CharStrokePoint* points, uint32_t count,
                      uint32_t floorId) override;

private:
    IWorldMapCanvas* m_canvas;
    CharClient::CContext* m_context = nullptr;
};

}  // namespace WorldMapCanvas
}  // namespace Ui

Ui::IWorldMapCanvas* UiGetWorldMapCanvas();
