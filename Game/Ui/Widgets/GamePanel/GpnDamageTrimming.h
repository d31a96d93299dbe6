#pragma once
// Screen-edge trimming: the damage trimming paints three layers of bands
// along the four screen edges from the animation controller's tweens (the
// low-health and necromancer vignette, the directional damage flashes, a
// wide band for the kind and combat tweens), each band wiped in by its value
// so that a band at 0 is not drawn at all; the world trimming is one thin
// decorative strip per screen edge.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/MaterialCache/McWipe.h"

struct FrameBuildContentRec;

namespace Ui {
namespace GamePanel {

constexpr uint32_t TRIMMING_LAYERS = 3;
constexpr uint32_t TRIMMING_EDGES = 4;
constexpr uint32_t TRIMMING_BANDS = TRIMMING_LAYERS * TRIMMING_EDGES;
constexpr uint32_t TRIMMING_SHADER = UI_SHADER_WIPE_BANDS;
constexpr float TRIMMING_ROTATE_LEFT = -1.5707964f;
constexpr float TRIMMING_ROTATE_RIGHT = 1.5707964f;
constexpr float TRIMMING_ROTATE_TOP = 3.1415927f;

// The tweens one picture is drawn from.
struct TrimmingTweens {
    float lowHealth, necromancer, kindA, kindB, kindC, combat;
    float edges[TRIMMING_EDGES];  // bottom, left, right, top
};
TrimmingTweens TrimmingTweensOf(const IAnimController& controller);

// One band: its layer, art, colour (0xAARRGGBB), wipe value, model rect,
// rotation about the rect's centre and texture length (u runs 0..uMax).
struct TrimmingBand {
    uint32_t layer;
    uint32_t art, mask;
    uint32_t color;
    float value;
    RectF rect;
    float rotation;
    float uMax;
};
// The twelve bands for a frame of w x h, layer by layer, each layer's
// edges in the order bottom, left, right, top.
void DamageTrimmingBands(const TrimmingTweens& tweens, float w, float h, TrimmingBand out[TRIMMING_BANDS]);

class CDamageTrimming final : public TCtlInstance<CDamageTrimming>, public IAnimControllerNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    // IAnimControllerNotify
    void OnCharacterChanged() override;
    void OnDamageTweensChanged(const float* lowHealth, const float* edges) override;
    void OnKindTweensChanged(const float* kindA, const float* kindB, const float* kindC) override;

private:
    void BuildContent(const FrameBuildContentRec& content) const;

    bool m_observing = false;
};

}  // namespace GamePanel
}  // namespace Ui
