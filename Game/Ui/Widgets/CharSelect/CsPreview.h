#pragma once
// The character previews of the front end: the composite model made from a
// character record, the projection every model preview uses, and the
// render of a composite into a portrait target.

#include "Engine/Gr/Img/ImgFormat.h"
#include "Game/Composite/CompositeAppearance.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Ui/Widgets/CharSelect/CsSummary.h"

namespace Content {
struct CItemArmor;
}
class CIGrCamera;
class CIGrScene;
class CIGrTexture;
class IGrLightSh;

// The idle animation of a preview, and its start time for the list's entries.
constexpr uint64_t CHAR_PREVIEW_IDLE_ANIMATION = 0x000000015844B4F5ull;
constexpr float CHAR_PREVIEW_ENTRY_START = 0.1f;
constexpr float CHAR_PREVIEW_DEFAULT_START = -1.0f;
constexpr uint32_t CHAR_PREVIEW_MODEL_FLAG = 0x4;

// Default parts a preview's appearance gets where it chose none: the first
// (entry 9) only for sex 1, the second (entry 12) for both; in the race and
// sex's default colours.
constexpr uint64_t CHAR_PREVIEW_DEFAULT_PART_SEX1 = Composite::COMPOSITE_DEFAULT_GARMENT_SEX1;
constexpr uint64_t CHAR_PREVIEW_DEFAULT_PART = Composite::COMPOSITE_DEFAULT_GARMENT;
constexpr uint32_t CHAR_PREVIEW_DEFAULT_ENTRY_SEX1 = 9;
constexpr uint32_t CHAR_PREVIEW_DEFAULT_ENTRY = 12;
void CharSelectApplyDefaultParts(Composite::IComposite* composite, const CharSummary& summary);
// The four channel colours of an armour part on a composite of the race
// from the part's dye ids (0: no dye, the part's own colour).
void CharPreviewPartColors(uint64_t raceToken, uint64_t part, const uint32_t dyeIds[Composite::COMPOSITE_PART_DYES],
                           Composite::DyeColor out[Composite::COMPOSITE_PART_DYES]);
// The armour's model effects, each playing its own sequence, attached to the
// composite's model at their bones; an effect whose model cannot be made is
// logged and left out.
void CharPreviewAttachEffects(Composite::IComposite* composite, const Content::CItemArmor* armor);
// The summary's six armour pieces as composite parts in their dyes (the
// material of each channel from the composite data under the composite's
// race) with their model effects, then the default parts.
void CharSelectApplyEquipment(Composite::IComposite* composite, const CharSummary& summary);

// A new composite of the record's character (one reference for the caller),
// or null when the summary is invalid or no composite could be made. With
// a scene the model is drawn in it; defaultStart starts the idle at -1.
Composite::IComposite* CharSelectCreatePreview(CIGrScene* scene, const GcCharacterRecord& record, bool defaultStart);

// The projection of a model preview: identity, then (for a non-empty size)
// the frustum whose cross-section at distance has half height
// distance x tan(fov / 2) / sqrt(aspect^2 + 1), near distance / 4096, far
// distance.
void UiSetPreviewProjection(float width, float height, float distance, float fieldOfView);

enum : uint32_t {
    CHAR_PREVIEW_MODE_BODY = 0,
    CHAR_PREVIEW_MODE_HEAD = 1,
    CHAR_PREVIEW_MODE_SELECT_ENTRY = 2,
};
struct CharPreviewLight {
    float angleA, angleB;  // degrees
    float red, green, blue;
    float intensity;
    bool enabled;
};
constexpr uint32_t CHAR_PREVIEW_LIGHTS = 8;
extern const CharPreviewLight CHAR_PREVIEW_LIGHT_TABLE[CHAR_PREVIEW_LIGHTS];
// The light's direction: (-cos a cos b, -sin a cos b, -sin b).
Vec3 CharPreviewLightDirection(const CharPreviewLight& light);

// The scene, camera and light of a model preview: made together (the light
// in the scene, the camera looking at it) and released together (the
// pointers cleared).
void CharPreviewRigCreate(CIGrScene** scene, CIGrCamera** camera, IGrLightSh** light);
void CharPreviewRigRelease(CIGrScene** scene, CIGrCamera** camera, IGrLightSh** light);

// Draws the composite into the texture (with depth) from the camera of its
// scene: the eye and target bones of the mode frame it, the preview lights
// light it, and a missing eye bone leaves it over a half-transparent dark
// backdrop. Post-processing flag 2048 is off for the draw.
void CharAppearancePreviewRender(Composite::IComposite* composite, uint32_t mode, float scale, CIGrCamera* camera,
                                 CIGrScene* scene, IGrLightSh* light, Coord2u size, CIGrTexture* texture);
