#pragma once
// The recent positions of the controlled character's agent: a ring of at
// most 500 points, at least 128 units apart, for the map frames to draw.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Services/TagList/TagList.h"

#include <vector>

namespace Ui {

constexpr uint32_t PLAYER_PATH_POINTS = 500;
constexpr float PLAYER_PATH_SPACING_SQUARED = 16384.0f;

class IPlayerPathNotify {
public:
    virtual ~IPlayerPathNotify() = default;
    virtual void OnPointAdded(Vec2 point) = 0;
};

class IPlayerPath {
public:
    virtual ~IPlayerPath() = default;
    virtual void Advance() = 0;
    virtual uint32_t GetCount() const = 0;
    // Oldest first.
    virtual void GetPoint(Vec2* out, uint32_t index) const = 0;
    virtual void AddNotify(IPlayerPathNotify* listener) = 0;
    virtual void RemoveNotify(IPlayerPathNotify* listener) = 0;
};

class CPlayerPath : public IPlayerPath {
public:
    CPlayerPath() { m_points.reserve(PLAYER_PATH_POINTS); }
    ~CPlayerPath() override;

    void Advance() override;
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_points.size()); }
    void GetPoint(Vec2* out, uint32_t index) const override;
    void AddNotify(IPlayerPathNotify* listener) override;
    void RemoveNotify(IPlayerPathNotify* listener) override;

protected:
    // The controlled agent's position; false without one.
    virtual bool GetPlayerPosition(Vec2* out);

private:
    TTagList<IPlayerPathNotify> m_listeners{2};
    int32_t m_newest = -1;
    std::vector<Vec2> m_points;
};

}  // namespace Ui

Ui::IPlayerPath* UiGetPlayerPath();
