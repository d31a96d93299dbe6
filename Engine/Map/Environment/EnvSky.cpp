#include "Engine/Map/Environment/EnvSky.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Rand.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstring>

namespace NMap::IEnv {

const uint16_t ENV_SKYBOX_INDICES[6] = {0, 1, 2, 0, 2, 3};

namespace {

bool Between01(float x) {
    return x > 0 && x < 1;
}

}  // namespace

//----------------------------------------------------------------------------
// Transitions.

float CEnvSkyTransition::Step(float dt, float f, float g, EnvSkyShow* show) {
    *show = EnvSkyShow{EnvSkyShow::KEEP, 0, 0};
    switch (m_state) {
    case IDLE:
        if (Between01(f)) {
            m_state = FADING_F;
            m_elapsed = 0;
            m_duration = std::fabs(f - m_f) * 2;
        } else if (!Between01(g)) {
            m_f = f;
            m_g = g;
            *show = EnvSkyShow{EnvSkyShow::MODE, EnvSkyMode(f, g), 0};
        } else {
            m_state = FADING_G;
            m_elapsed = 0;
            m_gStart = 0;
            m_duration = std::fabs(g - m_g) * 2;
        }
        return 0;
    case FADING_G: {
        m_elapsed = std::fmin(m_elapsed + dt, m_duration);
        m_gTimer += dt / 2;
        if (Between01(f) && m_gStart == 0) {
            m_gStart = g;
            m_gTarget = std::floor(g + 0.5f);
            m_gTimer = 0;
        }
        if (m_gStart != 0) {
            const float span = std::fabs(m_gTarget - m_gStart);
            const float t = span > 0 ? std::fmin(m_gTimer / span, 1.0f) : 1.0f;
            g = g + (m_gTarget - g) * t;
        }
        const float m = m_duration > 0 ? m_g + (g - m_g) * (m_elapsed / m_duration) : m_g;
        if (m_elapsed != m_duration || (g != 0 && g != 1)) {
            *show = m_f != 1 ? EnvSkyShow{EnvSkyShow::FADE, ENV_SKY_NIGHT_FLAGGED, ENV_SKY_NIGHT}
                             : EnvSkyShow{EnvSkyShow::FADE, ENV_SKY_DAY_FLAGGED, ENV_SKY_DAY};
        } else {
            if (Between01(f)) {
                m_state = FADING_F;
                m_elapsed = 0;
                m_duration = std::fabs(f - m_f) * 2;
            } else {
                m_state = IDLE;
            }
            m_g = g;
        }
        return m;
    }
    case FADING_F:
    default: {
        m_elapsed = std::fmin(m_elapsed + dt, m_duration);
        const float m = m_duration > 0 ? m_f + (m_elapsed / m_duration) * (f - m_f) : 0;
        if (m_elapsed != m_duration || (f != 0 && f != 1)) {
            *show = m_g != 1 ? EnvSkyShow{EnvSkyShow::FADE, ENV_SKY_DAY, ENV_SKY_NIGHT}
                             : EnvSkyShow{EnvSkyShow::FADE, ENV_SKY_DAY_FLAGGED, ENV_SKY_NIGHT_FLAGGED};
        } else {
            if (Between01(g)) {
                m_state = FADING_G;
                m_elapsed = 0;
                m_gStart = 0;
                m_duration = std::fabs(g - m_g) * 2;
            } else {
                m_state = IDLE;
            }
            m_f = f;
        }
        return m;
    }
    }
}

//----------------------------------------------------------------------------
// Values.

EnvSkyValues EnvSkyValuesAt(const MapEnvSky& sky, float f) {
    auto mix = [f](float night, float day) { return night + (day - night) * f; };
    EnvSkyValues v;
    v.brightness = mix(sky.nightBrightness, sky.dayBrightness);
    v.hazeBottom = mix(sky.nightHazeBottom, sky.dayHazeBottom);
    v.hazeDensity = mix(sky.nightHazeDensity, sky.dayHazeDensity);
    v.lightIntensity = mix(sky.nightLightIntensity, sky.dayLightIntensity);
    const float eased = 1 - std::sqrt(std::fmax(0.0f, 1 - f));
    v.hazeFalloff = sky.nightHazeFalloff + (sky.dayHazeFalloff - sky.nightHazeFalloff) * eased;
    v.starDensity = mix(sky.nightStarDensity, sky.dayStarDensity);
    return v;
}

//----------------------------------------------------------------------------
// The box.

void EnvSkyboxFace(uint32_t face, float s, bool detail, EnvSkyVertex out[4]) {
    ASSERTMSG(face < ENV_SKYBOX_FACES, "Invalid skybox face");
    const float i = 10.0f / s;
    const float j = 1 - i;
    const float low = detail ? s : 0.0f;
    const float g = detail ? i : 0.5f;
    const float h = detail ? j : 0.5f;
    struct Corner {
        float x, y, z, u, v;
    };
    const Corner faces[ENV_SKYBOX_FACES][4] = {
        {{-s, s, -s, j, j}, {-s, s, low, j, g}, {s, s, low, i, g}, {s, s, -s, i, j}},
        {{s, s, -s, i, i}, {s, s, low, i, h}, {s, -s, low, j, h}, {s, -s, -s, j, i}},
        {{s, -s, -s, j, j}, {s, -s, low, j, g}, {-s, -s, low, i, g}, {-s, -s, -s, i, j}},
        {{-s, -s, -s, i, i}, {-s, -s, low, i, h}, {-s, s, low, j, h}, {-s, s, -s, j, i}},
        {{-s, s, -s, i, j}, {s, s, -s, j, j}, {s, -s, -s, j, i}, {-s, -s, -s, i, i}},
    };
    for (uint32_t k = 0; k < 4; ++k) {
        const Corner& c = faces[face][k];
        out[k] = EnvSkyVertex{{c.x, c.y, c.z}, {MathFloatToHalf(c.u), MathFloatToHalf(c.v)}};
    }
}

//----------------------------------------------------------------------------
// Stars.

void EnvStarsBuild(float scale, const EnvStarRecord* stars, uint32_t count, float radius, EnvStarGeometry* out) {
    if (count > ENV_STARS_MAX)
        count = ENV_STARS_MAX;
    out->vertices.SetCount(0);
    out->indices.SetCount(0);
    for (uint32_t j = 0; j < count; ++j) {
        EnvStarRecord star;
        memcpy(&star, stars + j, sizeof(star));
        float w = scale * (star.uMax - star.uMin);
        float h = scale * (star.vMax - star.vMin);
        // A star whose rectangle is turned inside out would get an alpha
        // factor above 1; the factor stays within 0 to 1.
        const float q = MathClamp(1 - std::fmin(1.0f, 500 * w * h), 0.0f, 1.0f);
        w *= 2500;
        h *= 2500;
        Vec3 corners[4] = {{radius, w, -h}, {radius, w, h}, {radius, -w, -h}, {radius, -w, h}};
        const float uvs[4][2] = {{star.uMin, star.vMin}, {star.uMin, star.vMax}, {star.uMax, star.vMin},
                                 {star.uMax, star.vMax}};
        const float length = std::sqrt(MathDot(corners[0], corners[0]));
        if (length > radius) {
            const float k = radius / length;
            for (Vec3& c : corners)
                c = Vec3{c.x * k, c.y * k, c.z * k};
        }
        Mat34 aboutY, aboutZ;
        MathMat34FromAxisAngle(&aboutY, Vec3{0, -1, 0}, star.ry);
        MathMat34FromAxisAngle(&aboutZ, Vec3{0, 0, 1}, star.rz);
        RandState rand;
        RandSeed(&rand, ENV_STAR_SEED);
        for (uint32_t k = 0; k < 4; ++k) {
            const Vec3 p = MathTransformPoint(aboutZ, MathTransformPoint(aboutY, corners[k]));
            const uint32_t r = MathRoundToUnsigned(255 * RandUnitFloat(&rand));
            const uint32_t g = MathRoundToUnsigned(255 * RandUnitFloat(&rand));
            const uint32_t b = MathRoundToUnsigned(255 * RandUnitFloat(&rand));
            const uint32_t a = MathRoundToUnsigned(128 * RandUnitFloat(&rand) * q);
            out->vertices.Add(EnvStarVertex{p, (a << 24) | (r << 16) | (g << 8) | b,
                                            {MathFloatToHalf(uvs[k][0]), MathFloatToHalf(uvs[k][1])}});
        }
        const uint16_t base = static_cast<uint16_t>(4 * j);
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  static_cast<uint16_t>(base + 3)};
        out->indices.AddArray(quad, 6);
    }
}

bool EnvStarsRead(NPackFile::CPackFile* packfile, float radius, EnvStarGeometry* out, wchar* texture,
                  uint32_t textureChars) {
    if (textureChars)
        texture[0] = 0;
    if (!packfile)
        return false;
    // Checked against the layout before it is read.
    static constexpr PackFilterVersion VERSIONS[] = {{StarLayout::EnvStarChunk, nullptr, 0}};
    static constexpr PackFilterRow ROW = {ENV_STAR_CHUNK, 1, VERSIONS};
    packfile->ApplyFilters(1, &ROW, nullptr);
    auto* chunk = static_cast<EnvStarChunkData*>(packfile->LockChunk(ENV_STAR_CHUNK, ENV_STAR_CHUNK_VERSION, nullptr));
    if (!chunk)
        return false;
    const uint32_t present = chunk->stars.data ? chunk->stars.count : 0;
    uint32_t count = chunk->count;
    if (count > present || count > ENV_STARS_MAX) {
        LogPrintf(LOG_ERROR, "Environment: the star file claims %u stars and holds %u; %u are used", count, present,
                  present < ENV_STARS_MAX ? present : ENV_STARS_MAX);
        count = present < ENV_STARS_MAX ? present : ENV_STARS_MAX;
    }
    EnvStarsBuild(chunk->scale, chunk->stars.data, count, radius, out);
    if (chunk->texture && textureChars) {
        uint32_t n = 0;
        for (; n + 1 < textureChars; ++n) {
            wchar c;
            memcpy(&c, chunk->texture + n, sizeof(c));
            texture[n] = c;
            if (!c)
                break;
        }
        texture[n] = 0;
    }
    packfile->UnlockChunk(ENV_STAR_CHUNK);
    return true;
}

}  // namespace NMap::IEnv
