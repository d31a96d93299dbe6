#pragma once
// Sky cards: an environment's textured quads on the sky dome (moons, suns,
// planets, aurora bands) at an azimuth and a latitude, their day and night
// forms cross-fading with the time of day, turning slowly about the
// vertical, hazed with the sky and lit by the sun. A card flagged as the
// sun also tells the post-processing where the sun is on the screen.

#include "Core/Basics/Vector.h"
#include "Engine/Map/Environment/EnvMaterials.h"
#include "Engine/Map/Environment/Environment.h"

#include <vector>

class CIGrModel;
class CIGrScene;
class CIGrTexture;

namespace NMap::IEnv {

constexpr uint32_t SKY_CARD_KEYED = 0x1;
constexpr uint32_t SKY_CARD_SUN = 0x2;
constexpr uint32_t SKY_CARD_FVF = 0x30001;
constexpr uint32_t SKY_CARD_MATERIAL_FLAGS = 0x10C000;
constexpr uint32_t SKY_CARD_SUN_DRAW_BITS = 8;
// The latitude's unit in the file is a quarter turn.
constexpr float SKY_CARD_LATITUDE_UNIT = 1.570796f;

// A card's quad: position, day and night coordinates as half floats.
struct SkyCardVertex {
    float position[3];
    uint16_t day[2];
    uint16_t night[2];
};
static_assert(sizeof(SkyCardVertex) == 20);
extern const uint16_t SKY_CARD_INDICES[6];
// The corners at the far distance d.
void SkyCardQuad(const MapEnvSkyCard& card, float d, SkyCardVertex out[4]);

// Which material a card shows at a time of day, and its textures.
enum class ESkyCardTexture : uint32_t { FILE_DAY, FILE_NIGHT, TRANSPARENT, INVALID };
struct SkyCardChoice {
    EEnvMaterial material;  // day, night or cross-fade
    uint32_t count;
    ESkyCardTexture textures[2];
};
SkyCardChoice SkyCardChoose(const MapEnvSkyCard& card, float time);
// Whether the material is chosen again at time t after lastTime.
bool SkyCardChooseAgain(float t, float lastTime);

// The blended attributes of a card at the time of day (night 0, day 1).
struct SkyCardBlend {
    float azimuth, brightness, density, hazeDensity, latitude, lightIntensity, minHaze, scale[2];
};

// What the sky cards ask of the post-processing; tests install their own
// (null: the post-processing's own). The post-processing keeps no sun
// object of its own yet, so its answer is always none.
struct SkyCardPostProc {
    bool (*testFlag)(uint32_t flags);
    void (*setSunPosition)(const float position[2]);
    bool (*hasSunObject)();
};
void SkyCardsSetPostProc(const SkyCardPostProc* post);

class CEnvSkyCards final : public IEnvInstance {
public:
    // Takes the context's shared textures; scene: the map's scene or null.
    CEnvSkyCards(CEnvContext* context, CIEnvironment* env, CIGrScene* scene);
    ~CEnvSkyCards() override;
    CEnvSkyCards(const CEnvSkyCards&) = delete;
    CEnvSkyCards& operator=(const CEnvSkyCards&) = delete;

    void Update(const EnvInstanceFrame& frame) override;

    uint32_t CardCount() const { return static_cast<uint32_t>(m_cards.size()); }
    CIGrModel* CardModel(uint32_t index) const { return m_cards[index].model; }
    const SkyCardBlend& CardBlend(uint32_t index) const { return m_cards[index].blend; }
    // The screen position given to the post-processing this frame.
    const float* SunPosition() const { return m_sunPosition; }

private:
    struct Card {
        MapEnvSkyCard record;  // the latitudes in radians
        CIGrModel* model;
        float* phase;
        SkyCardBlend blend;
    };
    void Build();
    void ChooseMaterials(float t);
    CIGrTexture* Texture(const Card& card, ESkyCardTexture which);

    CEnvContext* m_context;
    CIEnvironment* m_env;
    CIGrScene* m_scene;
    bool m_built = false;
    float m_lastTime = -1;
    std::vector<Card> m_cards;
    CIGrTexture* m_invalid = nullptr;
    CIGrTexture* m_transparent = nullptr;
    float m_sunPosition[2] = {-1, -1};
};

}  // namespace NMap::IEnv
