/*
 * Draws the coloured glow along the four screen edges from the animation controller's tweens.
 * CDamageTrimming registers with the controller, and both its notifications and each frame advance
 * only mark the content as stale. When the frame is asked to build, TrimmingTweensOf takes a
 * snapshot, DamageTrimmingBands turns it into twelve bands without touching any frame, and
 * BuildContent adds an item for each band that would show.
 */
#include "Game/Ui/Widgets/GamePanel/GpnDamageTrimming.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/CharClient.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui {
namespace GamePanel {
namespace {

// A tween has to be above this to choose a colour. It has no effect on the bands' values.
constexpr float TWEEN_EPSILON = 0.000001f;
constexpr Vec2 BAND_ART = {1024.0f, 128.0f};

// The art of one layer; thickness is in the same units as the frame's width and height.
struct LayerArt {
    uint32_t art, mask;
    float thickness;
};
// Indexed by layer number, so the order of the rows is also the layers' meaning.
constexpr LayerArt LAYER_ART[TRIMMING_LAYERS] = {
    {111102, 111103, 128.0f},
    {111104, 111105, 128.0f},
    {111101, 111105, 450.0f},
};

// Each part must lie in 0 to 255, or it would spill into its neighbour: Argb(153, 0, 0) is
// 0xFF990000.
constexpr uint32_t Argb(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The four strips of one layer, in the order bottom, left, right, top.
void LayerBands(uint32_t layer, uint32_t color, const float values[TRIMMING_EDGES], float w, float h,
                TrimmingBand* out) {
    const LayerArt& art = LAYER_ART[layer];
    const float t = art.thickness;
    // The side strips are stored lying flat, h long and t thick, around the centre they will have
    // on screen, because the drawing turns them about that centre. With w 1000, h 600 and t 128
    // the right rect is x 636 to 1236, y 236 to 364; turned, it covers x 872 to 1000 and the full
    // height.
    const RectF rects[TRIMMING_EDGES] = {
        {0.0f, 0.0f, w, t},
        {t * 0.5f - h * 0.5f, h * 0.5f - t * 0.5f, t * 0.5f + h * 0.5f, h * 0.5f + t * 0.5f},
        {w - t * 0.5f - h * 0.5f, h * 0.5f - t * 0.5f, w - t * 0.5f + h * 0.5f, h * 0.5f + t * 0.5f},
        {0.0f, h - t, w, h},
    };
    const float rotations[TRIMMING_EDGES] = {0.0f, TRIMMING_ROTATE_LEFT, TRIMMING_ROTATE_RIGHT, TRIMMING_ROTATE_TOP};
    // The length along the edge, divided by the art's width, is where the texture ends: 1920 gives
    // 1.875, 800 gives 0.78.
    const float lengths[TRIMMING_EDGES] = {w, h, h, w};
    for (uint32_t edge = 0; edge < TRIMMING_EDGES; ++edge)
        out[edge] = {layer,          art.art,         art.mask, color, values[edge], rects[edge], rotations[edge],
                     lengths[edge] / BAND_ART.x};
}

}  // namespace

TrimmingTweens TrimmingTweensOf(const IAnimController& controller) {
    // Filled by position, so this order must match the fields of TrimmingTweens.
    TrimmingTweens tweens = {controller.GetLowHealthTween(),
                             controller.GetNecromancerTween(),
                             controller.GetKindTweenA(),
                             controller.GetKindTweenB(),
                             controller.GetKindTweenC(),
                             controller.GetCombatTween(),
                             {}};
    // Without edge tweens the zeros from the initializer stay, and no flash is drawn.
    if (const float* edges = controller.GetDamageEdges())
        std::copy(edges, edges + TRIMMING_EDGES, tweens.edges);
    return tweens;
}

void DamageTrimmingBands(const TrimmingTweens& tw, float w, float h, TrimmingBand out[TRIMMING_BANDS]) {
    // The stronger of the two tweens sets the height. Taking the maximum with 0 also keeps a
    // negative tween from giving a negative value.
    const float p = std::max(std::max(tw.lowHealth, 0.0f), tw.necromancer);
    const float q = std::max({std::max(tw.kindA, 0.0f), tw.kindB, tw.kindC, tw.combat});
    // Necromancer wins the colour even when it is the weaker tween: low health 0.9 with
    // necromancer 0.1 is green at 0.9.
    const uint32_t vignette = tw.necromancer > TWEEN_EPSILON ? Argb(0, 224, 36) : Argb(153, 0, 0);
    // Kind B has no colour of its own and keeps this default. The branch for kind A sets the same
    // purple, but it is needed to stop combat from turning the layer black.
    uint32_t wide = Argb(202, 71, 232);
    if (tw.kindC > TWEEN_EPSILON)
        wide = Argb(255, 255, 255);
    else if (tw.kindA > TWEEN_EPSILON)
        wide = Argb(202, 71, 232);
    else if (tw.combat > TWEEN_EPSILON)
        wide = Argb(0, 0, 0);
    const float layer0[TRIMMING_EDGES] = {p, p, p, p};
    float layer1[TRIMMING_EDGES];
    // The factor 8 makes a flash reach full value at a tween of 0.125.
    for (uint32_t i = 0; i < TRIMMING_EDGES; ++i)
        layer1[i] = Clamp01(8.0f * tw.edges[i]);
    const float layer2[TRIMMING_EDGES] = {q, q, q, q};
    LayerBands(0, vignette, layer0, w, h, out);
    LayerBands(1, vignette, layer1, w, h, out + TRIMMING_EDGES);
    LayerBands(2, wide, layer2, w, h, out + 2 * TRIMMING_EDGES);
}

int32_t CDamageTrimming::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CDamageTrimming>>(hdr, p1, p2);
}

void CDamageTrimming::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    // Without a controller at this moment the frame never registers, and m_observing stays false;
    // the advance message still refreshes it.
    if (CController* controller = UiGetAnimController()) {
        controller->AddNotify(this);
        m_observing = true;
    }
}

void CDamageTrimming::Teardown() {
    // m_observing guards against removing a registration that was never made. The controller is
    // looked up again instead of being kept, so one that has since been withdrawn is not called.
    if (m_observing)
        if (CController* controller = UiGetAnimController())
            controller->RemoveNotify(this);
    m_observing = false;
}

void CDamageTrimming::OnCharacterChanged() {
    FrameInvalidateContent(ThisFrame());
}

// The values passed in are ignored here and in the kind notification, because the rebuild reads
// every tween from the controller again.
void CDamageTrimming::OnDamageTweensChanged(const float* lowHealth, const float* edges) {
    (void)lowHealth, (void)edges;
    FrameInvalidateContent(ThisFrame());
}

void CDamageTrimming::OnKindTweensChanged(const float* kindA, const float* kindB, const float* kindC) {
    (void)kindA, (void)kindB, (void)kindC;
    FrameInvalidateContent(ThisFrame());
}

void CDamageTrimming::BuildContent(const FrameBuildContentRec& content) const {
    // Between maps the scene can outlive the controlled character for a
    // frame: nothing is drawn then.
    CharClient::CContext* chars = CharClientContext();
    const bool hasCharacter = chars && chars->GetControlledCharacter();
    CController* controller = UiGetAnimController();
    if (!hasCharacter || !controller)
        return;
    TrimmingBand bands[TRIMMING_BANDS];
    DamageTrimmingBands(TrimmingTweensOf(*controller), content.width, content.height, bands);
    IMaterialCache* cache = UiGetMaterialCache();
    // Bands are computed from a corner at 0, 0, so each rect is moved by the content's origin
    // before it is added.
    const Vec2 origin = {content.content.x0, content.content.y0};
    for (uint32_t layer = 0; layer < TRIMMING_LAYERS; ++layer) {
        // A band at value 0 draws nothing through the wipe: it is left out,
        // and so is the material of a layer none of whose bands shows.
        const TrimmingBand* layerBands = bands + layer * TRIMMING_EDGES;
        float params[TRIMMING_EDGES][4];
        bool shows[TRIMMING_EDGES];
        bool anyShows = false;
        for (uint32_t edge = 0; edge < TRIMMING_EDGES; ++edge) {
            // The parameters are worked out once for each edge and used again for the item below,
            // so the test for visibility and the drawing cannot disagree.
            cache->GetWipeParams(params[edge], layerBands[edge].value, 0.0f);
            shows[edge] = !UiWipeShowsNothing(params[edge]);
            anyShows = anyShows || shows[edge];
        }
        if (!anyShows)
            continue;
        wchar art[FILE_ID_PATH_CHARS] = {}, mask[FILE_ID_PATH_CHARS] = {};
        // A path that cannot be made, or a missing material, skips this layer only; the others are
        // still drawn.
        if (!FileMakeIdPath(layerBands->art, art) || !FileMakeIdPath(layerBands->mask, mask))
            continue;
        CIGrMaterial* material = cache->GetMaterial(art, mask, TRIMMING_SHADER);
        if (!material)
            continue;
        for (uint32_t edge = 0; edge < TRIMMING_EDGES; ++edge) {
            if (!shows[edge])
                continue;
            const TrimmingBand& band = layerBands[edge];
            const RectF rect = {band.rect.x0 + origin.x, band.rect.y0 + origin.y, band.rect.x1 + origin.x,
                                band.rect.y1 + origin.y};
            FrameContentParams item;
            item.Init();
            item.SetLayer(layer);
            item.SetMaterialInt(material, 1024, 128);
            item.SetColor(band.color);
            item.SetModelRect(rect);
            item.SetRotation(band.rotation);  // about the rect's centre
            // uMax goes above 1 on an edge longer than 1024, where the art has to repeat.
            item.SetTextureRect({0.0f, 0.0f, band.uMax, 1.0f});
            item.SetParamVector(params[edge]);
            FrameAddContent(ThisFrame(), item);
        }
        // Gives back the reference from GetMaterial after the last item is added. The early
        // continues above hold no material yet, so they have nothing to release.
        RefCountPtrRelease(material);
    }
}

void CDamageTrimming::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_ADVANCE:
            // Rebuilds on each advance, so the picture follows the tweens even when no
            // notification arrives.
            FrameInvalidateContent(ThisFrame());
            break;
        default:
            break;
    }
}

}  // namespace GamePanel
}  // namespace Ui
