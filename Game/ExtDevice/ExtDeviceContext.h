#pragma once
// The external-device world view: with the launch flag "enabledevice" the
// client serves a second screen over TCP. A device receives the characters
// around the player and may use skill-bar slots, move the character and
// place or remove map markers. The view starts and stops the server.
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
