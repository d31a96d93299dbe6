#pragma once
// What the game server changes in the loaded map's surroundings: audio
// regions switched on or off or cued, static decals shown or hidden, lights
// recoloured or dimmed, environments blended in. Each message goes to the
// map module that owns the object; nothing is kept here.

#include "Core/Basics/Types.h"

#include <cstddef>

namespace EnvironmentClient {

constexpr uint16_t ENCLI_MSG_CUE_AUDIO_REGION = 0x246;
constexpr uint16_t ENCLI_MSG_ENABLE_AUDIO_REGION = 0x247;
constexpr uint16_t ENCLI_MSG_SET_AUDIO_REGION = 0x113;
constexpr uint16_t ENCLI_MSG_SHOW_DECAL = 0x114;
constexpr uint16_t ENCLI_MSG_SET_LIGHT = 0x115;
constexpr uint16_t ENCLI_MSG_BLEND_ENVIRONMENT = 0x116;

// Flags of the light message's colour word.
constexpr uint8_t ENCLI_LIGHT_SET_COLOR = 1;
constexpr uint8_t ENCLI_LIGHT_SET_INTENSITY = 2;
constexpr uint8_t ENCLI_LIGHT_VALUE_SET_0 = 4;

// The map modules the messages reach; the map-backed one does nothing for
// a map without the module or an unknown id.
class ITargets {
public:
    virtual ~ITargets() = default;
    virtual void CueAudioRegion(uint64_t regionId, uint64_t soundToken, float seconds) = 0;
    virtual void EnableAudioRegion(uint64_t regionId, bool enable) = 0;
    virtual void ShowDecal(uint64_t decalId, bool show) = 0;
    // colour: red, green, blue; set: the light's value set (0 or 1).
    virtual void SetLightColor(uint64_t lightId, const uint8_t colour[3], uint32_t set) = 0;
    virtual void SetLightIntensity(uint64_t lightId, float intensity, uint32_t set) = 0;
    virtual void BlendEnvironment(uint64_t environmentId, float seconds, float weight) = 0;
};
// Over the current map's modules (audio 0, decals 5, environments 7,
// lights 9).
ITargets* EnCliMapTargets();

// The module's interface; its one operation does nothing.
class IContext {
public:
    virtual ~IContext() = default;
    virtual void Noop() {}
};

class CContext final : public IContext {
public:
    explicit CContext(ITargets* targets = nullptr);

    void CueAudioRegion(uint64_t regionId, uint64_t soundToken, float seconds);
    void EnableAudioRegion(uint64_t regionId, bool enable);
    // Enables or disables the region and, enabled with a sound, cues it.
    void SetAudioRegion(uint64_t regionId, uint64_t soundToken, float seconds, bool enable);
    void ShowDecal(uint64_t decalId, bool show);
    void SetLight(uint64_t lightId, uint8_t flags, const uint8_t colour[3], float intensity);
    void BlendEnvironment(uint64_t environmentId, float seconds, float weight);

    // A whole message (its u16 id first, fields packed little-endian after
    // it), decoded as the connection's handlers decode it; false for an
    // unknown id or a message shorter than its fields.
    bool Dispatch(const uint8_t* bytes, size_t size);

private:
    ITargets* m_targets;
};

}  // namespace EnvironmentClient

// The thread's module (prop slot 23), or null.
EnvironmentClient::CContext* EnvironmentClientContext();
// The slot's create and destroy functions.
void* EnCliContextCreate();
void EnCliContextDestroy(void* context);
// Registers the six server messages with the game protocol (once; the
// start-up initialiser calls it too).
void EnCliRegisterMsgs();
