#pragma once
// World trimming: four edge strips around the 3-D view and a full-screen
// damage overlay; the layout also gives the inner rectangle they leave.

#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/Frame.h"

namespace Ui::Gameplay {

class CWorldTrimming {
public:
    static constexpr uint32_t CHILDREN = 5;
    static constexpr uint32_t LAYERS = 5;
    enum EChild : uint32_t { STRIP_BOTTOM, STRIP_LEFT, STRIP_RIGHT, STRIP_TOP, DAMAGE };

    void Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst, uint32_t layerTerm);
    void Layout(const RectF& rect, RectF* inner);
    FrameId Child(EChild child) const;

private:
    uint32_t m_childFirst = 0;
    uint32_t m_layerFirst = 0;
    FrameId m_sceneFrameId = 0;
};

}  // namespace Ui::Gameplay
