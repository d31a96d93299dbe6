/*
 * Applies environment messages to the current map's audio regions, decals, lights and
 * environments. A message arrives through Recv, which finds the context in its property slot, or
 * through CContext::Dispatch, which takes raw bytes and checks their size. Both copy the bytes
 * into a packed struct and call the matching Handle overload, which converts units and calls a
 * CContext method. The context forwards to its ITargets, by default the one that looks objects up
 * in the map. Startup installs the slot's create and destroy functions and registers the messages.
 */
#include "Game/Environment/EnCliContext.h"

#include "Engine/Map/Audio/MapAudioManager.h"
#include "Engine/Map/Decal/MapDecal.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/Light/MapLight.h"
#include "Engine/Map/Map.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace EnvironmentClient {

namespace {

// The map's existence is checked before the map is asked for a part. The null returned without a
// map passes through the dynamic_cast in the callers, so the request is dropped quietly.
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

// Holds no state and looks its object up again on each call, so no pointer into a map is kept when
// the map goes away. An id that is not found is ignored for lights and environments.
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
        // The lookup has three ways to end in null: no map, a context of another type, or an
        // unknown id. Each of them skips the transition.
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

}  // namespace

ITargets* EnCliMapTargets() {
    // One instance can serve every context because the class has no members.
    static CMapTargets s_targets;
    return &s_targets;
}

// Null selects the map's targets, so the other methods call through m_targets without a check.
CContext::CContext(ITargets* targets) : m_targets(targets ? targets : EnCliMapTargets()) {}

void CContext::CueAudioRegion(uint64_t regionId, uint64_t soundToken, float seconds) {
    m_targets->CueAudioRegion(regionId, soundToken, seconds);
}

void CContext::EnableAudioRegion(uint64_t regionId, bool enable) {
    m_targets->EnableAudioRegion(regionId, enable);
}

void CContext::SetAudioRegion(uint64_t regionId, uint64_t soundToken, float seconds, bool enable) {
    EnableAudioRegion(regionId, enable);
    // The region is switched first and cued afterwards. A cue needs both a sound token and enable:
    // with enable false and a token given, the region is just disabled.
    if (soundToken && enable)
        CueAudioRegion(regionId, soundToken, seconds);
}

void CContext::ShowDecal(uint64_t decalId, bool show) {
    m_targets->ShowDecal(decalId, show);
}

void CContext::SetLight(uint64_t lightId, uint8_t flags, const uint8_t colour[3], float intensity) {
    // The flags select one of two value sets, and colour and intensity written by the same call go
    // to the same set. Each value has its own flag, so a call may change one, both or neither.
    const uint32_t set = (flags & ENCLI_LIGHT_VALUE_SET_0) ? 0 : 1;
    if (flags & ENCLI_LIGHT_SET_COLOR)
        m_targets->SetLightColor(lightId, colour, set);
    if (flags & ENCLI_LIGHT_SET_INTENSITY)
        m_targets->SetLightIntensity(lightId, intensity, set);
}

void CContext::BlendEnvironment(uint64_t environmentId, float seconds, float weight) {
    m_targets->BlendEnvironment(environmentId, seconds, weight);
}

}  // namespace EnvironmentClient

using namespace EnvironmentClient;

//============================================================================
// Messages
//============================================================================

namespace {

// The unpacked forms; none holds a pointer, so each equals its wire form.
#pragma pack(push, 1)
struct MsgCueAudioRegion {
    uint16_t msgId;
    uint32_t regionId;
    uint64_t soundToken;
    float seconds;
};
struct MsgEnableAudioRegion {
    uint16_t msgId;
    uint32_t regionId;
    uint8_t enable;
};
struct MsgSetAudioRegion {
    uint16_t msgId;
    uint64_t regionId;
    uint64_t soundToken;
    uint32_t ms;
    uint8_t enable;
};
struct MsgShowDecal {
    uint16_t msgId;
    uint64_t decalId;
    uint8_t show;
};
struct MsgSetLight {
    uint16_t msgId;
    uint64_t lightId;
    float intensity;
    uint32_t colour;  // blue, green, red, flags from the low byte up
};
struct MsgBlendEnvironment {
    uint16_t msgId;
    uint64_t environmentId;
    uint32_t ms;
    uint8_t weight;
};
#pragma pack(pop)

void Handle(CContext& c, const MsgCueAudioRegion& m) {
    c.CueAudioRegion(m.regionId, m.soundToken, m.seconds);
}
void Handle(CContext& c, const MsgEnableAudioRegion& m) {
    c.EnableAudioRegion(m.regionId, m.enable != 0);
}
void Handle(CContext& c, const MsgSetAudioRegion& m) {
    // Milliseconds become fractional seconds: 1500 gives 1.5.
    c.SetAudioRegion(m.regionId, m.soundToken, static_cast<float>(m.ms) / 1000.0f, m.enable != 0);
}
void Handle(CContext& c, const MsgShowDecal& m) {
    c.ShowDecal(m.decalId, m.show != 0);
}
void Handle(CContext& c, const MsgSetLight& m) {
    // The array is ordered red, green, blue. A value of 0x01FF8040 gives flags 0x01, red 0xFF,
    // green 0x80 and blue 0x40.
    const uint8_t colour[3] = {static_cast<uint8_t>(m.colour >> 16), static_cast<uint8_t>(m.colour >> 8),
                               static_cast<uint8_t>(m.colour)};
    c.SetLight(m.lightId, static_cast<uint8_t>(m.colour >> 24), colour, m.intensity);
}
void Handle(CContext& c, const MsgBlendEnvironment& m) {
    // The weight byte maps 0 to 255 onto 0.0 to 1.0; 51 gives 0.2.
    c.BlendEnvironment(m.environmentId, static_cast<float>(m.ms / 1000), static_cast<float>(m.weight) / 255.0f);
}

template <typename T>
int32_t Recv(uintptr_t, void* msg) {
    T message;
    // Copying avoids any demand on the alignment of the incoming buffer.
    memcpy(&message, msg, sizeof(T));
    if (CContext* context = EnvironmentClientContext())
        Handle(*context, message);
    else
        LogPrintf(LOG_ERROR, u"Environment: message %u arrived without the module's context.", message.msgId);
    return 1;
}

template <typename T>
bool Decode(CContext& context, const uint8_t* bytes, size_t size) {
    // A short message is refused before anything is applied; bytes beyond the struct are ignored.
    // True means that the message was decoded, not that its target exists.
    if (size < sizeof(T))
        return false;
    T message;
    memcpy(&message, bytes, sizeof(T));
    Handle(context, message);
    return true;
}

// The field order and widths must follow MsgCueAudioRegion. The first row carries the message id
// and MP_END closes the list. The float travels as a DWORD whose four bytes are copied unchanged.
MsgFieldDef RECV_CUE_AUDIO_REGION[] = {
    {MP_MSGID, u"", ENCLI_MSG_CUE_AUDIO_REGION, nullptr, 0, 0}, {MP_DWORD, u"regionId", 0, nullptr, 0, 0},
    {MP_DATA8, u"soundToken", 0, nullptr, 0, 0},                {MP_DWORD, u"seconds", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_ENABLE_AUDIO_REGION[] = {
    {MP_MSGID, u"", ENCLI_MSG_ENABLE_AUDIO_REGION, nullptr, 0, 0},
    {MP_DWORD, u"regionId", 0, nullptr, 0, 0},
    {MP_BYTE, u"enable", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_SET_AUDIO_REGION[] = {
    {MP_MSGID, u"", ENCLI_MSG_SET_AUDIO_REGION, nullptr, 0, 0},
    {MP_DATA8, u"regionId", 0, nullptr, 0, 0},
    {MP_DATA8, u"soundToken", 0, nullptr, 0, 0},
    {MP_DWORD, u"ms", 0, nullptr, 0, 0},
    {MP_BYTE, u"enable", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_SHOW_DECAL[] = {
    {MP_MSGID, u"", ENCLI_MSG_SHOW_DECAL, nullptr, 0, 0}, {MP_DATA8, u"decalId", 0, nullptr, 0, 0},
    {MP_BYTE, u"show", 0, nullptr, 0, 0},                 {MP_END, u"", 0, nullptr, 0, 0},
};
// Intensity is a float in the struct and takes a DWORD field here; colour packs the flags and the
// three channels into one DWORD.
MsgFieldDef RECV_SET_LIGHT[] = {
    {MP_MSGID, u"", ENCLI_MSG_SET_LIGHT, nullptr, 0, 0}, {MP_DATA8, u"lightId", 0, nullptr, 0, 0},
    {MP_DWORD, u"intensity", 0, nullptr, 0, 0},          {MP_DWORD, u"colour", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_BLEND_ENVIRONMENT[] = {
    {MP_MSGID, u"", ENCLI_MSG_BLEND_ENVIRONMENT, nullptr, 0, 0},
    {MP_DATA8, u"environmentId", 0, nullptr, 0, 0},
    {MP_DWORD, u"ms", 0, nullptr, 0, 0},
    {MP_BYTE, u"weight", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

// Pairs each field table with the handler for its struct. The handlers take a void pointer, so the
// compiler cannot notice a row that joins the wrong two; a new message needs its struct, Handle
// overload, field table and row here, plus a case in Dispatch.
const MsgRecvDef RECV[] = {
    {RECV_CUE_AUDIO_REGION, Recv<MsgCueAudioRegion>},
    {RECV_ENABLE_AUDIO_REGION, Recv<MsgEnableAudioRegion>},
    {RECV_SET_AUDIO_REGION, Recv<MsgSetAudioRegion>},
    {RECV_SHOW_DECAL, Recv<MsgShowDecal>},
    {RECV_SET_LIGHT, Recv<MsgSetLight>},
    {RECV_BLEND_ENVIRONMENT, Recv<MsgBlendEnvironment>},
};

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_ENVIRONMENT_CLIENT, EnCliContextCreate);
    PropSetDestroyFunc(PROP_SLOT_ENVIRONMENT_CLIENT, EnCliContextDestroy);
    EnCliRegisterMsgs();
    // Null means there is no exit function to run.
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_ENVIRONMENT, "Game.Environment.Client", Startup);

}  // namespace

bool CContext::Dispatch(const uint8_t* bytes, size_t size) {
    // Two bytes are the least that can hold the message id; the size of the whole message is
    // checked in Decode.
    if (!bytes || size < 2)
        return false;
    uint16_t id;
    memcpy(&id, bytes, sizeof(id));
    switch (id) {
    case ENCLI_MSG_CUE_AUDIO_REGION:
        return Decode<MsgCueAudioRegion>(*this, bytes, size);
    case ENCLI_MSG_ENABLE_AUDIO_REGION:
        return Decode<MsgEnableAudioRegion>(*this, bytes, size);
    case ENCLI_MSG_SET_AUDIO_REGION:
        return Decode<MsgSetAudioRegion>(*this, bytes, size);
    case ENCLI_MSG_SHOW_DECAL:
        return Decode<MsgShowDecal>(*this, bytes, size);
    case ENCLI_MSG_SET_LIGHT:
        return Decode<MsgSetLight>(*this, bytes, size);
    case ENCLI_MSG_BLEND_ENVIRONMENT:
        return Decode<MsgBlendEnvironment>(*this, bytes, size);
    default:
        // An unknown id is reported to the caller and changes nothing.
        return false;
    }
}

void EnCliRegisterMsgs() {
    static std::once_flag s_registered;
    // The function can be called from outside as well as from Startup, and the flag keeps the
    // table from being registered twice.
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

//============================================================================
// The slot
//============================================================================

EnvironmentClient::CContext* EnvironmentClientContext() {
    PropContext* prop = PropContextGet();
    // The slot is an untyped pointer that was stored as IContext*, so it must be cast back to that
    // type before going down to CContext; a direct cast would be wrong if the base did not sit at
    // the start of the object. An empty slot stays null through both casts.
    return prop ? static_cast<CContext*>(static_cast<IContext*>(prop->slot[PROP_SLOT_ENVIRONMENT_CLIENT])) : nullptr;
}

void* EnCliContextCreate() {
    // The cast to IContext* fixes the type behind the untyped pointer, which
    // EnvironmentClientContext and EnCliContextDestroy rely on.
    return static_cast<IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, 128, CContext)());
}

void EnCliContextDestroy(void* context) {
    // Goes back through the same two types, so that MemDelete receives the address of the CContext
    // that was allocated.
    MemDelete(static_cast<CContext*>(static_cast<IContext*>(context)));
}
