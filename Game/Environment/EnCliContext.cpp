#include "Game/Environment/EnCliContext.h"

#include "Engine/Map/Audio/MapAudioManager.h"
#include "Engine/Map/Decal/MapDecal.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Light/MapLight.h"
#include "Engine/Map/Map.h"

#include <cstring>

namespace EnvironmentClient {

namespace {

NMap::IMapAudio* MapAudioOrNull() {
    return MapThunkIsMapCreated() ? MapThunkGetAudio() : nullptr;
}
NMap::IMapDecal* MapDecalOrNull() {
    return MapThunkIsMapCreated() ? MapThunkGetDecal() : nullptr;
}
NMap::IEnvContext* MapEnvironmentOrNull() {
    return MapThunkIsMapCreated() ? MapThunkGetEnvironment() : nullptr;
}
NMap::ILightContext* MapLightOrNull() {
    return MapThunkIsMapCreated() ? MapThunkGetLight() : nullptr;
}

class CMapTargets final : public ITargets {
public:
    void CueAudioRegion(uint64_t regionId, uint64_t soundToken, float seconds) override {
        if (auto* audio = dynamic_cast<NMap::MapAudio::IMapAudioContext*>(MapAudioOrNull()))
            audio->CueRegion(regionId, soundToken, seconds);
    }
    void EnableAudioRegion(uint64_t regionId, bool enable) override {
        if (auto* audio = dynamic_cast<NMap::MapAudio::IMapAudioContext*>(MapAudioOrNull()))
            audio->SetRegionEnabled(regionId, enable);
    }
    void ShowDecal(uint64_t decalId, bool show) override {
        if (auto* decals = dynamic_cast<NMap::CMapDecalManager*>(MapDecalOrNull()))
            decals->SetStaticDecal(decalId, show ? 1 : 0);
    }
    void SetLightColor(uint64_t lightId, const uint8_t colour[3], uint32_t set) override {
        if (NMap::MapLightNs::CBaseLight* light = Find(lightId))
            light->SetGroupColor(colour, set);
    }
    void SetLightIntensity(uint64_t lightId, float intensity, uint32_t set) override {
        if (NMap::MapLightNs::CBaseLight* light = Find(lightId))
            light->SetGroupIntensity(intensity, set);
    }
    void BlendEnvironment(uint64_t environmentId, float seconds, float weight) override {
        auto* context = dynamic_cast<NMap::IEnv::CEnvContext*>(MapEnvironmentOrNull());
        if (NMap::IEnv::CIEnvironment* env = context ? context->FindEnvironment(environmentId) : nullptr)
            env->StartTransition(seconds, weight);
    }

private:
    static NMap::MapLightNs::CBaseLight* Find(uint64_t lightId) {
        auto* lights = dynamic_cast<NMap::MapLightNs::CLightContext*>(MapLightOrNull());
        return lights ? lights->FindLight(lightId) : nullptr;
    }
};

template <typename T>
T Read(const uint8_t* bytes, size_t offset) {
    T value;
    memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

}  // namespace

ITargets* EnCliMapTargets() {
    static CMapTargets s_targets;
    return &s_targets;
}

CContext::CContext(ITargets* targets) : m_targets(targets ? targets : EnCliMapTargets()) {}

void CContext::CueAudioRegion(uint64_t regionId, uint64_t soundToken, float seconds) {
    m_targets->CueAudioRegion(regionId, soundToken, seconds);
}

void CContext::EnableAudioRegion(uint64_t regionId, bool enable) {
    m_targets->EnableAudioRegion(regionId, enable);
}

void CContext::SetAudioRegion(uint64_t regionId, uint64_t soundToken, float seconds, bool enable) {
    EnableAudioRegion(regionId, enable);
    if (soundToken && enable)
        CueAudioRegion(regionId, soundToken, seconds);
}

void CContext::ShowDecal(uint64_t decalId, bool show) {
    m_targets->ShowDecal(decalId, show);
}

void CContext::SetLight(uint64_t lightId, uint8_t flags, const uint8_t colour[3], float intensity) {
    const uint32_t set = (flags & ENCLI_LIGHT_VALUE_SET_0) ? 0 : 1;
    if (flags & ENCLI_LIGHT_SET_COLOR)
        m_targets->SetLightColor(lightId, colour, set);
    if (flags & ENCLI_LIGHT_SET_INTENSITY)
        m_targets->SetLightIntensity(lightId, intensity, set);
}

void CContext::BlendEnvironment(uint64_t environmentId, float seconds, float weight) {
    m_targets->BlendEnvironment(environmentId, seconds, weight);
}

bool CContext::Dispatch(const uint8_t* bytes, size_t size) {
    if (!bytes || size < 2)
        return false;
    const uint16_t id = Read<uint16_t>(bytes, 0);
    const auto fits = [&](size_t end) { return size >= end; };
    switch (id) {
    case ENCLI_MSG_CUE_AUDIO_REGION:
        if (!fits(18))
            return false;
        CueAudioRegion(Read<uint32_t>(bytes, 2), Read<uint64_t>(bytes, 6), Read<float>(bytes, 14));
        return true;
    case ENCLI_MSG_ENABLE_AUDIO_REGION:
        if (!fits(7))
            return false;
        EnableAudioRegion(Read<uint32_t>(bytes, 2), bytes[6] != 0);
        return true;
    case ENCLI_MSG_SET_AUDIO_REGION:
        if (!fits(23))
            return false;
        SetAudioRegion(Read<uint64_t>(bytes, 2), Read<uint64_t>(bytes, 10),
                       static_cast<float>(Read<uint32_t>(bytes, 18)) / 1000.0f, bytes[22] != 0);
        return true;
    case ENCLI_MSG_SHOW_DECAL:
        if (!fits(11))
            return false;
        ShowDecal(Read<uint64_t>(bytes, 2), bytes[10] != 0);
        return true;
    case ENCLI_MSG_SET_LIGHT: {
        if (!fits(18))
            return false;
        // The colour word in wire order: blue, green, red, flags.
        const uint8_t colour[3] = {bytes[16], bytes[15], bytes[14]};
        SetLight(Read<uint64_t>(bytes, 2), bytes[17], colour, Read<float>(bytes, 10));
        return true;
    }
    case ENCLI_MSG_BLEND_ENVIRONMENT:
        if (!fits(15))
            return false;
        BlendEnvironment(Read<uint64_t>(bytes, 2), static_cast<float>(Read<uint32_t>(bytes, 10) / 1000),
                         bytes[14] / 255.0f);
        return true;
    default:
        return false;
    }
}

}  // namespace EnvironmentClient
