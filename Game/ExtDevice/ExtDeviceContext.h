#pragma once
// The external-device world view: with the launch flag "enabledevice" the
// client serves a second screen over TCP. A device receives the characters
// around the player, the world's markers and the revealed points of
// interest; it may ask for an inventory slot, the attributes, the
// achievements and the known recipes, use skill-bar slots, move the
// character and place or remove map markers. The view starts and stops the
// server.
//
// The attributes reply carries attributes 1 to 4 (power, precision,
// toughness, vitality), their effective values and the level and effective
// level; the recipe reply the recipe's craftability reasons (0: craftable
// now), its required rating and its type.
//
// The server listens on the loopback address unless the deployment names
// another (ExtDeviceSetListenAddress); a peer that is neither loopback nor
// allowed (ExtDeviceAllowPeer) is refused before any request is served.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"

namespace MarkerClient {
class IMarker;
}

namespace ExternalDeviceContext {

constexpr uint16_t DEVICE_PORT = 8020;
constexpr float DEVICE_PUSH_SECONDS = 0.5f;
constexpr uint32_t DEVICE_POSTED_EVENT_CODE = 100;
// Requests of one client posted and not yet served; more are dropped.
constexpr uint32_t DEVICE_PENDING_LIMIT = 64;

class IExternalDeviceContext {
public:
    virtual ~IExternalDeviceContext() = default;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

// What the requests do to the rest of the client. The built-in host uses
// the skill bar, the movement context, the controlled character's orders
// and the marker context; tests install their own.
class IDeviceHost {
public:
    virtual ~IDeviceHost() = default;
    virtual void UseSkillbarSlot(uint32_t slot);
    virtual void UseSkillbarSlotAlt(uint32_t slot);
    virtual void ControlDown(uint32_t control, bool* consumed);
    virtual void ControlUp(uint32_t control);
    virtual void Jump();
    // A client marker of a kind at a position of the current map; null when
    // none could be made.
    virtual MarkerClient::IMarker* AddClientMarkerByKind(const float position[3], uint32_t kind);
    virtual void RemoveClientMarker(MarkerClient::IMarker* marker);
    // The 2-D position of a point of interest (by data id) that the world map
    // shows; false when it shows none.
    virtual bool GetPointOfInterestPosition(uint32_t dataId, float out[2]);
};

void ExtDeviceSetHost(IDeviceHost* host);
// The address (and port) the server listens on; loopback port 8020 unless set.
void ExtDeviceSetListenAddress(const NetAddress& address);
// A peer address (its host) allowed besides loopback; an empty one clears the list.
void ExtDeviceAllowPeer(const NetAddress& address);

}  // namespace ExternalDeviceContext

ExternalDeviceContext::IExternalDeviceContext* ExtDeviceContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void ExtDeviceContextSet(ExternalDeviceContext::IExternalDeviceContext* context);
// The port the built-in server listens on, 0 while it is stopped.
uint32_t ExtDeviceGetPort();
