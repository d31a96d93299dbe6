#pragma once
// The world map's completion panel for one map, or for the whole world:
// one category row per kind of map content the player can complete, the
// world's overall bar and a title. Faint until the mouse is over it.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"

namespace Content {
class IContentDef;
}
struct FrameLayoutRec;

namespace Ui {

enum : int32_t {
    WORLD_MAP_PROGRESS_CHILD_POI_KIND0 = 0,
    WORLD_MAP_PROGRESS_CHILD_SKILLS = 1,
    WORLD_MAP_PROGRESS_CHILD_TASKS = 2,
    WORLD_MAP_PROGRESS_CHILD_POI_KIND1 = 3,
    WORLD_MAP_PROGRESS_CHILD_BAR = 4,
    WORLD_MAP_PROGRESS_CHILD_TITLE = 5,
};
constexpr float WORLD_MAP_PROGRESS_BAR_WIDTH = 150.0f;
constexpr float WORLD_MAP_PROGRESS_BAR_HEIGHT = 25.0f;
constexpr float WORLD_MAP_PROGRESS_BAR_GAP = 4.0f;
constexpr float WORLD_MAP_PROGRESS_OPACITY_OVER = 1.0f;
constexpr float WORLD_MAP_PROGRESS_OPACITY_AWAY = 0.3f;

class IWorldMapProgressFrame {
public:
    // Whether any category row exists.
    virtual bool HasContent() const = 0;
    // The map to show, or null for the whole world.
    virtual void SetMap(const Content::IContentDef* mapDef) = 0;

protected:
    ~IWorldMapProgressFrame() = default;
};

class CWorldMapProgressFrame final : public TFrame<CWorldMapProgressFrame, IWorldMapProgressFrame> {
public:
    CWorldMapProgressFrame();

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    bool HasContent() const override;
    void SetMap(const Content::IContentDef* mapDef) override;

    const CSpringDamper& GetOpacity() const { return m_opacity; }

private:
    void AddCategory(int32_t childCode, uint32_t iconFileId, uint32_t nameTextId, uint32_t done, uint32_t total);
    void Layout(const FrameLayoutRec& rec);

    CSpringDamper m_opacity;
    const Content::IContentDef* m_map = nullptr;
    bool m_mapSet = false;
};

}  // namespace Ui
