#pragma once
// The built-in materials of the environment's drawn parts (sky box, stars,
// sky cards, particle fields, cloud layers): material files of a GRMT chunk and a DX9S
// chunk of one effect, whose vertex and pixel shaders are our own (Data/
// Shaders, assembled at build time), written once by the packfile writer.
// Each vertex shader reads the model's constants by their tokens; the
// sky's variants for a map that is not a client map leave out the haze.
//
// Also the two small textures the sky shares: a checkerboard that shows a
// card or face without a texture, and a transparent one.

#include "Core/Basics/Types.h"

#include <vector>

class CIGrMaterial;
class CIGrTexture;

namespace NMap::IEnv {

enum class EEnvMaterial : uint32_t {
    SKY_BOX,        // one texture
    SKY_BOX_FADE,   // two textures, cross-faded by the fade factor
    SKY_BOX_POST,   // one texture, marked for the post-processing
    SKY_CARD_DAY,   // one texture at the day coordinate
    SKY_CARD_NIGHT, // one texture at the night coordinate
    SKY_CARD_FADE,  // day and night textures, cross-faded by the time of day
    STARS,          // one texture, the vertex colour faded by the haze
    COUNT,
};
constexpr uint32_t ENV_MATERIALS = static_cast<uint32_t>(EEnvMaterial::COUNT);
constexpr uint32_t ENV_PARTICLE_MATERIAL_ROWS = 2;
constexpr uint32_t ENV_PARTICLE_MATERIAL_TYPES = 4;

// The shader-constant tokens the sky's shaders read.
constexpr uint32_t ENV_CONST_SKY_HAZE = 0x36262728;
constexpr uint32_t ENV_CONST_SKY_SUN_DIR = 0x3045E8DA;
constexpr uint32_t ENV_CONST_SKY_SUN_COLOR = 0x304647E8;
constexpr uint32_t ENV_CONST_SKY_CARD = 0x3EF90059;

// The file of a material; clientMap picks the sky's variant with haze (the
// stars have one form). Empty (logged) when it could not be written.
const std::vector<uint8_t>& EnvMaterialFile(EEnvMaterial which, bool clientMap);
// The cloud layers' material: the layer texture, wrapping, lit and hazed
// like the sky, faded at the disc's rim.
const std::vector<uint8_t>& EnvCloudMaterialFile();
// The particle material of a row (1: no fade near the water plane) and a
// field type (below ENV_PARTICLE_MATERIAL_TYPES).
const std::vector<uint8_t>& EnvParticleMaterialFile(uint32_t row, uint32_t type);
// A material of a built-in file with one reference for the caller; null
// when the file is empty or a texture is missing.
CIGrMaterial* EnvMaterialCreate(const std::vector<uint8_t>& file, uint32_t textureCount,
                                CIGrTexture* const* textures, uint32_t flags, uint32_t sortOrder);
// The number of textures a material takes.
uint32_t EnvMaterialTextureCount(EEnvMaterial which);

// One reference each for the caller.
CIGrTexture* EnvCreateInvalidTexture();
CIGrTexture* EnvCreateTransparentTexture();

}  // namespace NMap::IEnv
