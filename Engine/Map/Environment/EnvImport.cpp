/*
 * Fills a CEnvContext from the environment chunk of a map pack file, and writes a copy of that
 * chunk with its names cleared. EnvDataImport locks the chunk and reads the global environment
 * first, then the local ones, which inherit from it. Both go through ImportGroups, which runs one
 * importer per kind of data. An importer whose data is absent returns true and changes nothing;
 * otherwise it hands the data to the environment and then sets its flag. The chunk is unlocked at
 * the end, so records are copied out and names are interned.
 */
#include "Engine/Map/Environment/EnvImport.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/FileTable.h"
#include "Engine/Map/Format/MapEnvLayouts.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/MapShape.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace NMap::IEnv {

namespace {

constexpr float RAD_TO_DEG = 57.295776f;

// Returns false in every case, so that a caller can log the reason and give up in one return
// statement.
bool Fail(const char* what) {
    LogPrintf(LOG_ERROR, "Environment: the environment chunk is damaged: %s", what);
    return false;
}

// Chunk records are packed without padding, so tables and strings inside a
// chunk may sit at any address: they are read byte-wise.
template <typename T>
T Load(const T* p) {
    // T must be trivially copyable, since its bytes are copied into the local without a
    // constructor for the source.
    T value;
    memcpy(&value, p, sizeof(value));
    return value;
}

// The pooled copy of a name in the chunk.
const wchar* InternName(const wchar* name) {
    // A null name stays null instead of becoming an interned empty string, so callers can still
    // tell that the chunk named nothing.
    if (!name)
        return nullptr;
    constexpr uint32_t MAX_CHARS = 260;
    wchar buffer[MAX_CHARS];
    uint32_t n = 0;
    // The condition n + 1 < MAX_CHARS keeps one place free for the terminator. A name of 300
    // characters stops the loop at n = 259, so its first 259 characters are kept and the rest is
    // cut off.
    for (; n + 1 < MAX_CHARS; ++n) {
        buffer[n] = Load(name + n);
        if (!buffer[n])
            break;
    }
    buffer[n] = 0;
    return FileTableIntern(buffer);
}

// The chunk stores three-byte colours as blue, green, red, and the result is red, green, blue from
// 0 to 1. The bytes {0, 51, 255} become {1.0, 0.2, 0.0}. A fourth component of the target is left
// for the caller to set.
void Unpack3(const uint8_t bytes[3], float out[3]) {
    out[0] = bytes[2] / 255.0f;
    out[1] = bytes[1] / 255.0f;
    out[2] = bytes[0] / 255.0f;
}

// With two bytes stored, index 1 gives the stored byte and index 2 gives 255. A null array gives
// 255 for any index.
uint8_t NightMod(const MapEnvBaseData& data, uint32_t index) {
    // A short array keeps the default for the bytes it lacks.
    return (data.nightMods.data && index < data.nightMods.count) ? Load(data.nightMods.data + index) : 255;
}

// The entries of a per-group array: one per group present, at most three.
template <typename T>
uint32_t GroupEntries(const PackArray<T*>& array) {
    // A count of 2 gives 2, a count of 5 is cut to 3, and a null array gives 0 whatever its count
    // says. Importers that need all the groups therefore catch a null array with the same
    // comparison that catches a short one.
    return array.data ? (array.count < MAP_ENV_GROUP_TYPES ? array.count : MAP_ENV_GROUP_TYPES) : 0;
}

// The layers are gathered first and handed over in one call after the loop. A damaged layer
// therefore ends the import with the environment's cloud layers and flags as they were, even if
// earlier layers were good.
bool ImportClouds(CIEnvironment* env, const MapEnvBaseData& data) {
    if (!data.clouds)
        return true;
    const PackArray<MapEnvLayerData>& layers = data.clouds->layers;
    std::vector<MapEnvCloudLayer> out;
    for (uint32_t i = 0; layers.data && i < layers.count; ++i) {
        const MapEnvLayerData& src = layers.data[i];
        // The copy below indexes three sets without further checks, and the fade values come from
        // the set at index 2, so any other count has to be refused here.
        if (src.attributes.count != MAP_ENV_GROUP_TYPES || !src.attributes.data)
            return Fail("a cloud layer has not three attribute sets (srcLayer->attributeCount == MAP_ENV_GROUP_TYPES)");
        MapEnvCloudLayer layer{};
        layer.altitude = src.altitude;
        layer.cutOut = src.cutOut;
        layer.depth = src.depth;
        layer.extent = src.extent;
        layer.scale = src.scale;
        layer.texture = InternName(src.texture);
        for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g) {
            const MapEnvLayerAttributesData& a = src.attributes.data[g];
            layer.attributes[g] = MapEnvCloudAttributes{a.brightness, a.density, a.haze, a.lightIntensity,
                                                        {a.velocity[0], a.velocity[1]}};
        }
        // A layer has one fade for all groups, while the chunk keeps a fade in each attribute set.
        // Only the values of set 2 are used; those of sets 0 and 1 are ignored.
        layer.fadeWidth = src.attributes.data[2].fadeWidth;
        layer.fadeEnd = src.attributes.data[2].fadeEnd;
        out.push_back(layer);
    }
    env->SetCloudLayers(out.data(), static_cast<uint32_t>(out.size()));
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_CLOUDS);
    return true;
}

bool ImportRings(CIEnvironment* env, const MapEnvBaseData& data) {
    if (!data.coloredLightRings.count)
        return true;
    // A count of zero has already returned as absent data, so what fails here is a count of 1 or
    // 2, or a count with a null array. More than three groups pass, and the extra ones are not
    // read.
    if (GroupEntries(data.coloredLightRings) < MAP_ENV_GROUP_TYPES)
        return Fail("the coloured light rings have fewer than three groups");
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g) {
        const MapEnvRingsData* src = Load(data.coloredLightRings.data + g);
        if (!src)
            return Fail("a coloured light ring group is missing");
        MapEnvColoredLightRings rings;
        memcpy(rings.range, src->range, sizeof(rings.range));
        memcpy(rings.distances, src->distances, sizeof(rings.distances));
        memcpy(rings.lightColors, src->lightColors, sizeof(rings.lightColors));
        memcpy(rings.shadowColors, src->shadowColors, sizeof(rings.shadowColors));
        env->SetColoredLightRings(g, rings);
    }
    // Reached only when all three groups were present. If group 1 is missing, group 0 has already
    // been handed over, but the flag stays clear.
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_COLORED_LIGHT_RINGS);
    return true;
}

bool ImportEffect(CIEnvironment* env, const MapEnvBaseData& data) {
    const uint32_t count = GroupEntries(data.effect);
    if (!count)
        return true;
    for (uint32_t g = 0; g < count; ++g) {
        const MapEnvEffectData* src = Load(data.effect.data + g);
        // A null entry is skipped, not treated as damage: that group keeps the values the
        // environment already had, and the other groups are still read.
        if (!src)
            continue;
        MapEnvEffect e;
        // The record starts from the environment's present values, so a member that is not
        // assigned below goes back unchanged through SetEffect.
        env->GetEffect(g, &e);
        EnvUnpackColor4(src->glow, e.glow);
        EnvUnpackColor4(src->tintColor, e.tintColor);
        Unpack3(src->tintTargetColor, e.tintTargetColor);
        EnvUnpackColor4(src->glowLevel, e.glowLevel);
        e.saturation = src->saturation;
        e.tintAmount = src->tintAmount;
        e.tintFocus = src->tintFocus;
        e.glowAmplify = src->glowAmplify;
        e.focalDepth = src->focalDepth;
        e.focalRange = src->focalRange;
        memcpy(e.flatteningRange, src->flatteningRange, sizeof(e.flatteningRange));
        memcpy(e.flatteningCharacterRange, src->flatteningCharacterRange, sizeof(e.flatteningCharacterRange));
        env->SetEffect(g, e);
    }
    // The night modifier is one value for the whole environment, not one per group, so it is set
    // once after the loop. The same goes for haze and lighting.
    env->SetNightMod(NIGHT_WATER_MOD_EFFECT_DATA, NightMod(data, NIGHT_WATER_MOD_EFFECT_DATA));
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_EFFECT);
    return true;
}

bool ImportHaze(CIEnvironment* env, const MapEnvBaseData& data) {
    const uint32_t count = GroupEntries(data.haze);
    if (!count)
        return true;
    for (uint32_t g = 0; g < count; ++g) {
        const MapEnvHazeData* src = Load(data.haze.data + g);
        // As with the effect, a missing group keeps its earlier haze, and the haze flag is still
        // set below because the array itself was there.
        if (!src)
            continue;
        MapEnvHaze h;
        EnvUnpackColor4(src->nearColor, h.nearColor);
        EnvUnpackColor4(src->farColor, h.farColor);
        EnvUnpackColor4(src->heightColor, h.heightColor);
        memcpy(h.distRange, src->distRange, sizeof(h.distRange));
        memcpy(h.heightRange, src->heightRange, sizeof(h.heightRange));
        memcpy(h.sunDirRange, src->sunDirRange, sizeof(h.sunDirRange));
        h.depthCue = src->depthCue;
        env->SetHaze(g, h);
    }
    env->SetNightMod(NIGHT_WATER_MOD_HAZE_DATA, NightMod(data, NIGHT_WATER_MOD_HAZE_DATA));
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_HAZE);
    return true;
}

bool ImportLighting(CIEnvironment* env, const MapEnvBaseData& data) {
    if (!data.lighting.count)
        return true;
    // Unlike the effect and the haze, a count above three is refused here and not cut down. A
    // count without an array ends in the same failure.
    if (data.lighting.count > MAP_ENV_GROUP_TYPES || !data.lighting.data)
        return Fail("more than three lighting groups");
    for (uint32_t g = 0; g < data.lighting.count; ++g) {
        const MapEnvLightingData& src = data.lighting.data[g];
        MapEnvLighting l{};
        uint32_t lights = src.lights.data ? src.lights.count : 0;
        // Too many lights are not damage: the surplus is logged and dropped. The limit protects
        // the fixed per-light arrays of MapEnvLighting, which the loop below indexes with i.
        if (lights > MAP_ENV_LIGHTS) {
            LogPrintf(LOG_ERROR, "Environment: a lighting group holds %u lights; the first %u are used", lights,
                      MAP_ENV_LIGHTS);
            lights = MAP_ENV_LIGHTS;
        }
        for (uint32_t i = 0; i < lights; ++i) {
            const MapEnvLightData* light = Load(src.lights.data + i);
            // A skipped light keeps its slot, so the later ones do not move up. Since l starts
            // zeroed, its present entry stays 0.
            if (!light)
                continue;
            Unpack3(light->color, l.colors[i]);
            // Unpack3 writes three components only, so the fourth is set here.
            l.colors[i][3] = 1;
            l.intensities[i] = light->intensity;
            const Vec3 d = light->direction;
            // The direction becomes two angles in degrees. The vector (0, 1, 0) gives azimuth 90
            // and elevation 0, and (1, 0, 1) gives azimuth 0 and elevation 45. The length does not
            // matter, because atan2 depends only on the ratio of its arguments; it also copes with
            // a vertical vector, where the horizontal length is 0.
            l.azimuths[i] = std::atan2(d.y, d.x) * RAD_TO_DEG;
            l.elevations[i] = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y)) * RAD_TO_DEG;
            l.present[i] = 1;
        }
        l.shadowInfluence = src.shadowInfluence;
        env->SetLighting(g, l);
    }
    env->SetNightMod(NIGHT_WATER_MOD_LIGHTING_DATA, NightMod(data, NIGHT_WATER_MOD_LIGHTING_DATA));
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_LIGHTING);
    return true;
}

bool ImportLightingChar(CIEnvironment* env, const MapEnvBaseData& data) {
    if (!data.lightingCharGroups.count)
        return true;
    if (data.lightingCharGroups.count != 2 || !data.lightingCharGroups.data)
        return Fail("the character lighting has not two groups");
    for (uint32_t g = 0; g < 2; ++g) {
        const PackArray<MapEnvLightingCharData>& entries = data.lightingCharGroups.data[g].lightingChar;
        // All four entries must be there even though only the first is used; entries 1 to 3 are
        // not read.
        if (entries.count != 4 || !entries.data)
            return Fail("a character lighting group has not four entries");
        const MapEnvLightingCharData& src = entries.data[0];
        // Only bit 0 of the stored flags is passed on.
        env->SetLightingChar(g, MapEnvLightingChar{static_cast<uint32_t>(src.flags & 1), src.saturation,
                                                   src.sunScale, src.sunFill, src.ambScale, src.ambFill});
    }
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_LIGHTING_CHAR);
    return true;
}

bool ImportParticleFields(CIEnvironment* env, const MapEnvBaseData& data) {
    if (!data.particleFields.count)
        return true;
    std::vector<MapEnvParticleField> out;
    for (uint32_t i = 0; data.particleFields.data && i < data.particleFields.count; ++i) {
        const MapEnvPFieldData* src = Load(data.particleFields.data + i);
        if (!src)
            continue;
        // Zeroed first, then copied member by member. The arrays go through memcpy with the size
        // of the target member, so each target array must be no larger than its source in the
        // chunk.
        MapEnvParticleField f{};
        f.altitude = src->altitude;
        memcpy(f.angle, src->angle, sizeof(f.angle));
        f.clusterCount = src->clusterCount;
        memcpy(f.clustering, src->clustering, sizeof(f.clustering));
        f.depth = src->depth;
        f.deviation = src->deviation;
        memcpy(f.deviationSpeed, src->deviationSpeed, sizeof(f.deviationSpeed));
        f.extent = src->extent;
        f.fade = src->fade;
        memcpy(f.fieldDirection, src->fieldDirection, sizeof(f.fieldDirection));
        f.flags = src->flags;
        memcpy(f.lifetime, src->lifetime, sizeof(f.lifetime));
        memcpy(f.opacity, src->opacity, sizeof(f.opacity));
        f.particleCount = src->particleCount;
        memcpy(f.period, src->period, sizeof(f.period));
        memcpy(f.rotation, src->rotation, sizeof(f.rotation));
        memcpy(f.scaleX, src->scaleX, sizeof(f.scaleX));
        memcpy(f.scaleY, src->scaleY, sizeof(f.scaleY));
        f.seed = src->seed;
        memcpy(f.speed, src->speed, sizeof(f.speed));
        memcpy(f.texColRow, src->texColRow, sizeof(f.texColRow));
        f.texFPS = src->texFPS;
        f.texPath = InternName(src->texPath);
        f.type = src->type;
        // The type is checked after the copy but before the field joins the list, so an unknown
        // type costs just this field and the import goes on. The logged index is the position in
        // the chunk, which can differ from the position in the final list.
        if (f.type >= MAP_ENV_PARTICLE_FIELD_TYPES) {
            LogPrintf(LOG_ERROR, "Environment: particle field %u has type %u (at most %u); it is left out", i, f.type,
                      MAP_ENV_PARTICLE_FIELD_TYPES - 1);
            continue;
        }
        // A field with none of bits 5 to 7 gets one by its type. With flags 0x02, type 2 or 3 ends
        // up with 0x22 and the other types with 0x42. If one of the three bits is already set, the
        // flags stay as stored.
        if (!(f.flags & 0xE0))
            f.flags |= (f.type == 2 || f.type == 3) ? 0x20 : 0x40;
        out.push_back(f);
    }
    // A lone field with none of the flag bits 1 to 3 shows nothing.
    if (out.size() == 1 && !(out[0].flags & 0xE))
        out.clear();
    // The list may be empty by now, because fields were skipped or the lone one was dropped. It is
    // still handed over and the flag is still set, so an empty list counts as data of its own.
    env->SetParticleFields(out.data(), static_cast<uint32_t>(out.size()));
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_PARTICLE_FIELDS);
    return true;
}

bool ImportCutouts(CIEnvironment* env, const MapEnvBaseData& data) {
    // A count without an array is treated as no cutouts, not as damage.
    if (!data.particleFieldCutouts.count || !data.particleFieldCutouts.data)
        return true;
    std::vector<MapEnvParticleFieldCutout> out;
    for (uint32_t i = 0; i < data.particleFieldCutouts.count; ++i) {
        const MapEnvPFieldCutoutData& src = data.particleFieldCutouts.data[i];
        MapEnvParticleFieldCutout c;
        memcpy(c.x, src.x, sizeof(c.x));
        memcpy(c.y, src.y, sizeof(c.y));
        memcpy(c.z, src.z, sizeof(c.z));
        out.push_back(c);
    }
    env->SetParticleFieldCutouts(out.data(), static_cast<uint32_t>(out.size()));
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_PARTICLE_FIELD_CUTOUTS);
    return true;
}

bool ImportSky(CIEnvironment* env, const MapEnvBaseData& data) {
    if (!data.sky)
        return true;
    MapEnvSky sky;
    sky.flags = data.sky->flags & 1;
    // The sky values are copied as one block, sized by the chunk's array. The floats that
    // SkyFloats points at must keep the order of that array and be at least as many, so a change
    // to one side needs the same change on the other.
    memcpy(SkyFloats(&sky), data.sky->values, sizeof(data.sky->values));
    env->SetSky(sky);
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_SKY);
    return true;
}

// Shared by the day and the night half of a card. The texture name is interned and not copied as a
// pointer, because the source string lies in the chunk.
void CardAttributes(const MapEnvSkyCardAttributesData& src, MapEnvSkyCardAttributes* out) {
    out->azimuth = src.azimuth;
    out->brightness = src.brightness;
    out->density = src.density;
    out->hazeDensity = src.hazeDensity;
    out->latitude = src.latitude;
    out->lightIntensity = src.lightIntensity;
    out->minHaze = src.minHaze;
    memcpy(out->scale, src.scale, sizeof(out->scale));
    out->speed = src.speed;
    out->texture = InternName(src.texture);
    memcpy(out->textureUV, src.textureUV, sizeof(out->textureUV));
}

bool ImportSkyCards(CIEnvironment* env, const MapEnvBaseData& data) {
    if (!data.skyCards)
        return true;
    const PackArray<MapEnvSkyCardData>& cards = data.skyCards->cards;
    std::vector<MapEnvSkyCard> out;
    // A null card array skips the loop, so the environment gets an empty list and the flag.
    for (uint32_t i = 0; cards.data && i < cards.count; ++i) {
        MapEnvSkyCard card{};
        CardAttributes(cards.data[i].day, &card.day);
        CardAttributes(cards.data[i].night, &card.night);
        card.flags = cards.data[i].flags;
        out.push_back(card);
    }
    env->SetSkyCards(out.data(), static_cast<uint32_t>(out.size()));
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_SKY_CARDS);
    return true;
}

// One spawn list per group, mode by position; the targets serve every list.
bool ImportSpawns(CIEnvironment* env, const MapEnvBaseData& data) {
    if (!data.spawns)
        return true;
    // The group header is copied out whole before use, since the record may lie at an unaligned
    // address. The copied arrays still point into the chunk.
    const MapEnvSpawnGroupsData groups = Load(data.spawns);
    // The position of a group is its spawn mode, so a count above the number of modes would ask
    // for lists of modes that do not exist.
    if (groups.spawnGroups.count > MAP_ENV_SPAWN_MODES)
        return Fail("more spawn groups than spawn modes");
    // Counts without records are refused before any list is touched. Past this point a failure can
    // leave the lists of earlier groups filled.
    if ((groups.spawnGroups.count && !groups.spawnGroups.data) || (groups.targets.count && !groups.targets.data))
        return Fail("spawn groups without their records");
    std::vector<uint64_t> targets(groups.targets.count);
    for (uint32_t i = 0; i < groups.targets.count; ++i)
        targets[i] = Load(groups.targets.data + i);
    for (uint32_t g = 0; g < groups.spawnGroups.count; ++g) {
        const MapEnvSpawnListData list = Load(groups.spawnGroups.data + g);
        if (list.spawns.count && !list.spawns.data)
            return Fail("a spawn list without its records");
        CEnvModelList* spawns = env->EnsureSpawnList(g);
        // A group for which no list is given is passed over, and the remaining groups are still
        // read.
        if (!spawns)
            continue;
        // The targets are set before the spawns are added, and each list is given the same
        // complete set.
        spawns->SetTargets(targets);
        for (uint32_t i = 0; i < list.spawns.count; ++i) {
            const MapEnvSpawnModelData src = Load(list.spawns.data + i);
            EnvSpawnRecord record;
            record.probability = src.probability;
            record.delay = src.delay;
            record.maxConcurrent = src.maxConcurrent;
            memcpy(record.lifeSpan, src.lifeSpan, sizeof(record.lifeSpan));
            memcpy(record.spawnRange, src.spawnRange, sizeof(record.spawnRange));
            memcpy(record.scaleRange, src.scaleRange, sizeof(record.scaleRange));
            memcpy(record.heightRange, src.heightRange, sizeof(record.heightRange));
            memcpy(record.rotXRange, src.rotXRange, sizeof(record.rotXRange));
            memcpy(record.rotYRange, src.rotYRange, sizeof(record.rotYRange));
            memcpy(record.rotZRange, src.rotZRange, sizeof(record.rotZRange));
            record.flags = src.flags & 0x7F;  // a spawn has flag bits 0 to 6
            record.animSequence = src.animSequence;
            // The record's modelFile is assigned only when the chunk has a name; otherwise it
            // keeps the value it was constructed with.
            if (const wchar* file = InternName(src.modelFile))
                record.modelFile = file;
            // Adding returns the spawn's index in the list, or a negative number if it was not
            // accepted. After a skip the list index no longer equals i, so SetSpawn has to use the
            // returned one.
            const int32_t index = spawns->AddSpawn(record);
            if (index < 0) {
                LogPrintf(LOG_ERROR, "Environment: spawn record %u of group %u names no model file; skipped", i, g);
                continue;
            }
            spawns->SetSpawn(static_cast<uint32_t>(index), record);
        }
    }
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_SPAWNS);
    return true;
}

bool ImportWater(CIEnvironment* env, const MapEnvBaseData& data) {
    if (!data.water.count)
        return true;
    if (GroupEntries(data.water) < MAP_ENV_GROUP_TYPES)
        return Fail("the water has fewer than three groups");
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g) {
        const MapEnvWaterData* src = Load(data.water.data + g);
        if (!src)
            return Fail("a water group is missing");
        // Tokens and values are two arrays read with one index: token i names the constant that
        // value i belongs to. Unequal counts would make the loop below run past the shorter one.
        if (src->constantTokens.count != src->constantValues.count)
            return Fail("the water constants do not pair up (data.constantTokenCount == data.constantValueCount)");
        MapEnvWater w;
        // The defaults go in first, so a member that the chunk does not supply still has a defined
        // value.
        MapEnvWaterDefault(&w);
        w.flags = src->waterFlags & 1;
        w.animAmplitude = src->animAmplitude;
        w.animChoppiness = src->animChoppiness;
        w.animWind[0] = src->animWind[0];
        w.animWind[1] = src->animWind[1];
        // The copy starts at bumpAmount but takes its size from the chunk's bump array. If that
        // array holds more than one value, the members after bumpAmount receive the rest, so their
        // order in MapEnvWater has to match it.
        memcpy(&w.bumpAmount, src->bump, sizeof(src->bump));
        w.patternAngle = src->patternAngle;
        w.patternTile = src->patternTile;
        w.patternSpeed = src->patternSpeed;
        w.patternEdge = src->patternEdge;
        // The water colours stay as four stored bytes; they are not turned into floats as the haze
        // and effect colours are.
        memcpy(w.surfaceShallowColor, src->surfaceShallowColor, 4);
        memcpy(w.surfaceDeepColor, src->surfaceDeepColor, 4);
        memcpy(w.patternColor, src->patternColor, 4);
        memcpy(w.foamColor0, src->foamColor0, 4);
        memcpy(w.foamColor1, src->foamColor1, 4);
        w.surfaceFresnel = src->surfaceFresnel;
        w.distortAmount = src->distortAmount;
        w.depthAttenuation = src->depthAttenuation;
        w.foamSpawn = src->foamSpawn;
        w.foamDissolve = src->foamDissolve;
        w.foamDepthAttenuation = src->foamDepthAttenuation;
        const uint32_t textures = src->textureFilenames.data ? src->textureFilenames.count : 0;
        std::vector<const wchar*> names(textures);
        // Each entry is a pointer that may be unaligned, so it is loaded before it is interned. A
        // null entry stays null and keeps its position in the list.
        for (uint32_t i = 0; i < textures; ++i)
            names[i] = InternName(Load(src->textureFilenames.data + i));
        // If either array is null, no constants are used, even when the two counts agree.
        const uint32_t constants =
            (src->constantTokens.data && src->constantValues.data) ? src->constantTokens.count : 0;
        std::vector<uint32_t> tokens(constants);
        std::vector<MaterialValue> values(constants);
        for (uint32_t i = 0; i < constants; ++i) {
            tokens[i] = Load(src->constantTokens.data + i);
            memcpy(values[i].v, src->constantValues.data + i, sizeof(values[i].v));
        }
        w.material = CMaterialData(InternName(src->materialFilename), names.data(), textures, tokens.data(),
                                   values.data(), constants);
        env->SetWater(g, w);
    }
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_WATER);
    return true;
}

bool ImportWind(CIEnvironment* env, const MapEnvBaseData& data) {
    if (!data.wind.count)
        return true;
    if (GroupEntries(data.wind) < MAP_ENV_GROUP_TYPES)
        return Fail("the wind has fewer than three groups");
    for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g) {
        const MapEnvWindData* src = Load(data.wind.data + g);
        if (!src)
            return Fail("a wind group is missing");
        // The stored steps are scaled to the environment's units: an azimuth of 64 becomes 90, a
        // gust of 2 becomes 15.625 and a gustSpeed of 128 becomes 1.
        env->SetWind(g, MapEnvWind{src->azimuth * 1.40625f, src->elevation * 1.40625f, src->gust * 7.8125f,
                                   src->gustFreq * 0.0390625f, src->gustSpeed * 0.0078125f,
                                   src->noise * 0.00390625f, src->speed * 7.8125f});
    }
    env->SetFlags(env->GetFlags() | MAP_ENV_DATA_WIND);
    return true;
}

// Clears the flags first, because each importer only adds its own bit to what is there. Bits left
// from an earlier state would otherwise claim data that this record does not carry.
bool ImportGroups(CIEnvironment* env, const MapEnvBaseData& data) {
    env->SetFlags(0);
    env->SetBindTarget(data.bindTarget);
    bool ok = true;
    // The call stands to the left of && on purpose of order: it runs even when ok is already
    // false. One damaged kind of data thus does not keep the others from being read and logged,
    // while the result stays false.
    ok = ImportClouds(env, data) && ok;
    ok = ImportRings(env, data) && ok;
    ok = ImportEffect(env, data) && ok;
    ok = ImportHaze(env, data) && ok;
    ok = ImportLighting(env, data) && ok;
    ok = ImportLightingChar(env, data) && ok;
    ok = ImportParticleFields(env, data) && ok;
    ok = ImportCutouts(env, data) && ok;
    ok = ImportSky(env, data) && ok;
    ok = ImportSkyCards(env, data) && ok;
    ok = ImportSpawns(env, data) && ok;
    ok = ImportWater(env, data) && ok;
    ok = ImportWind(env, data) && ok;
    return ok;
}

// Builds one shape, which the caller then has to hand on or destroy. An unknown type gives null,
// so callers must expect it.
IMapShape* MakeShape(const MapEnvShapeData& src) {
    // Copies: the record is packed, and the constructors take references.
    const Vec3 center = src.center;
    const float height = src.height;
    const float inner = src.fadeHorizInner;
    const float outer = src.fadeHorizOuter;
    switch (src.shapeType) {
    case MAP_SHAPE_SPHERE:
        return MEM_NEW(MEM_ARENA_DEFAULT, MAP_SHAPE_MEM_CATEGORY, CMapSphere)(center, inner, outer);
    case MAP_SHAPE_CYLINDER:
        return MEM_NEW(MEM_ARENA_DEFAULT, MAP_SHAPE_MEM_CATEGORY, CMapCylinder)(center, height, inner, outer);
    case MAP_SHAPE_POLYGON: {
        const uint32_t count = src.vertexArray.data ? src.vertexArray.count : 0;
        std::vector<Vec2> vertices(count);
        for (uint32_t i = 0; i < count; ++i)
            vertices[i] = Load(src.vertexArray.data + i);
        // A polygon takes a lowest and a highest z instead of a centre and a height. With center.z
        // = 100 and a height of 40, it reaches from 80 to 120.
        return MEM_NEW(MEM_ARENA_DEFAULT, MAP_SHAPE_MEM_CATEGORY, CMapPoly)(
            vertices.data(), count, inner, outer, Vec2{center.z - height / 2, center.z + height / 2});
    }
    default:
        LogPrintf(LOG_ERROR, "Environment: a shape of unknown type %u is left out", src.shapeType);
        return nullptr;
    }
}

IMapShape* MakeShapes(const PackArray<MapEnvShapeData>& shapes) {
    const uint32_t count = shapes.data ? shapes.count : 0;
    if (!count)
        return nullptr;
    // A single shape is returned as it is, without a compound around it.
    if (count == 1)
        return MakeShape(shapes.data[0]);
    CMapCompound* compound = MEM_NEW(MEM_ARENA_DEFAULT, MAP_SHAPE_MEM_CATEGORY, CMapCompound)();
    for (uint32_t i = 0; i < count; ++i)
        compound->AddChild(MakeShape(shapes.data[i]));
    // MakeShape may have given null for each entry. A compound left without children is destroyed
    // and reported as null, so that ReadLocals sees no shape and leaves the environment out.
    if (!compound->ChildCount()) {
        MapShapeDestroy(compound);
        return nullptr;
    }
    return compound;
}

bool ReadGlobal(CEnvContext* context, const MapEnvChunkData& chunk) {
    if (!chunk.dataGlobal)
        return Fail("there is no global environment");
    const MapEnvGlobalData& data = *chunk.dataGlobal;
    CIEnvironment* global = context->Global();
    const bool ok = ImportGroups(global, data.base);
    // The global environment is marked as having every kind of data, whatever the chunk held. This
    // has to follow ImportGroups, which starts by clearing the flags, and it happens even if the
    // import failed.
    global->SetFlags(0xFFFFFFFFu);
    if (!ok)
        return false;
    if (data.skyModeTex.count != MAP_ENV_SKYBOX_MODES || !data.skyModeTex.data)
        return Fail("the sky box has not four modes (pack.dataGlobal->skyModeTexCount == MAP_ENV_SKYBOX_MODES)");
    const wchar* names[MAP_ENV_SKY_TEXTURES];
    for (uint32_t m = 0; m < MAP_ENV_SKYBOX_MODES; ++m) {
        // Each mode takes three slots in the order NE, SW, T, so mode 2 fills slots 6, 7 and 8.
        // The star file has its own slot, set after the loop.
        names[3 * m] = InternName(data.skyModeTex.data[m].texPathNE);
        names[3 * m + 1] = InternName(data.skyModeTex.data[m].texPathSW);
        names[3 * m + 2] = InternName(data.skyModeTex.data[m].texPathT);
    }
    names[MAP_ENV_STAR_FILE] = InternName(data.starFile);
    context->SetSkyTextures(names);
    return true;
}

// Problems are graded here. An id of 0, a repeated id or damaged data ends the read with false,
// and environments made before that stay in the context. An unsupported type or a zone without a
// shape costs only that entry.
bool ReadLocals(CEnvContext* context, const MapEnvChunkData& chunk) {
    const PackArray<MapEnvLocalData>& locals = chunk.dataLocalArray;
    for (uint32_t i = 0; locals.data && i < locals.count; ++i) {
        const MapEnvLocalData& data = locals.data[i];
        if (!data.guid)
            return Fail("a local environment has the id 0");
        // Only environments that were really made can be found here. If the first entry with an id
        // was left out for its type, a later entry with the same id is accepted.
        if (context->FindEnvironment(data.guid)) {
            LogPrintf(LOG_ERROR, "Environment: the id %llx is used twice", static_cast<unsigned long long>(data.guid));
            return false;
        }
        uint32_t kind;
        switch (data.type) {
        case 0:
        case 1:
        case 2:
        case 5:
            kind = ENV_ZONE_SHAPE;
            break;
        case 3:
            kind = ENV_ZONE_SCRIPT;
            break;
        default:
            // Types 4 and 6 up map to kinds that cannot be made.
            LogPrintf(LOG_ERROR, "Environment: environment %llx of type %u cannot be made; it is left out",
                      static_cast<unsigned long long>(data.guid), data.type);
            continue;
        }
        IMapShape* shape = kind == ENV_ZONE_SHAPE ? MakeShapes(data.shapeArray) : nullptr;
        // Without a usable shape a shape zone is left out. Script zones have a null shape by
        // design and go on.
        if (!shape && kind == ENV_ZONE_SHAPE)
            continue;
        CIEnvironment* env = context->CreateEnvironment(data.guid, kind);
        if (!env) {
            // The shape has not been handed to an environment yet, so it has to be destroyed here
            // or it would leak.
            MapShapeDestroy(shape);
            return Fail("an environment cannot be made");
        }
        if (shape)
            env->SetShape(shape, true);
        // Inheriting comes before the import, so that the values in this record replace the
        // inherited ones and kinds it lacks keep them. It also relies on ReadGlobal having filled
        // the global environment already.
        env->Inherit(*context->Global(), MAP_ENV_DATA_PARTICLE_FIELD_CUTOUTS);
        if (!ImportGroups(env, data.base))
            return false;
    }
    // Done once after the loop, because a bind target may be an environment that stands later in
    // the array.
    context->ResolveBindTargets();
    return true;
}

}  // namespace

bool EnvDataImport(CEnvContext* context, NPackFile::CPackFile* packfile) {
    if (!packfile)
        return false;
    // The chunk is checked against its layout before it is read (the map
    // loader has done so already; any other caller gets the same check).
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_ENV))
        packfile->ApplyFilters(1, row, nullptr);
    auto* chunk = static_cast<MapEnvChunkData*>(packfile->LockChunk(MAP_CHUNK_ENV, MAP_ENV_CHUNK_VERSION, nullptr));
    if (!chunk) {
        LogPrintf(LOG_ERROR, "Environment: the map has no environment chunk of version %u", MAP_ENV_CHUNK_VERSION);
        return false;
    }
    // The local environments are read only if the global one succeeded, since they inherit from
    // it.
    bool ok = ReadGlobal(context, *chunk);
    if (ok)
        ok = ReadLocals(context, *chunk);
    // Sorting depends on the number of scripts and not on ok, so it also happens after a failed
    // read. Fewer than two need no order.
    if (context->Scripts().Count() > 1)
        context->SortScripts();
    // Every path after a successful lock comes through here. The chunk pointer must not be used
    // beyond this line.
    packfile->UnlockChunk(MAP_CHUNK_ENV);
    return ok;
}

// Returns 1 when the chunk was written to the target, and 0 for a null file, a chunk that cannot
// be locked or a write that gave 0.
uint32_t EnvDataStrip(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!source || !target)
        return 0;
    if (const PackFilterRow* row = MapFileFindChunkFilter(MAP_TYPE_FULL, MAP_CHUNK_ENV))
        source->ApplyFilters(1, row, nullptr);
    auto* chunk = static_cast<MapEnvChunkData*>(source->LockChunk(MAP_CHUNK_ENV, MAP_ENV_CHUNK_VERSION, nullptr));
    if (!chunk)
        return 0;
    // Clears the names in the locked chunk itself, so the source's data in memory changes, not a
    // copy. The names of the environment, its cloud layers and its sky cards go; the import above
    // reads none of them. Texture and model names stay.
    auto strip = [](MapEnvBaseData* base) {
        base->name = nullptr;
        if (base->clouds)
            for (uint32_t i = 0; base->clouds->layers.data && i < base->clouds->layers.count; ++i)
                base->clouds->layers.data[i].name = nullptr;
        if (base->skyCards)
            for (uint32_t i = 0; base->skyCards->cards.data && i < base->skyCards->cards.count; ++i)
                base->skyCards->cards.data[i].name = nullptr;
    };
    if (chunk->dataGlobal)
        strip(&chunk->dataGlobal->base);
    for (uint32_t i = 0; chunk->dataLocalArray.data && i < chunk->dataLocalArray.count; ++i)
        strip(&chunk->dataLocalArray.data[i].base);
    // Writes from the locked source data, so it must come after the names are cleared and before
    // the chunk is unlocked.
    const uint32_t written =
        target->WriteChunk(MAP_CHUNK_ENV, MAP_ENV_CHUNK_VERSION, Layout::PackMapEnvironmentV70, chunk);
    source->UnlockChunk(MAP_CHUNK_ENV);
    return written ? 1 : 0;
}

}  // namespace NMap::IEnv
