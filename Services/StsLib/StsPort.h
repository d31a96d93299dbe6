#pragma once
// TCP settings per port: buffer sizes and the Nagle flag for connections of
// a listening manager and for connections the library makes. Read from the
// "Tcpip" section of "StServer.ini" in the server modes; the client always
// gets the defaults.

#include "Core/Basics/Types.h"

struct StsPortSettings {
    uint32_t port;
    // Connections accepted by a listening manager.
    uint32_t listenSendBufferBytes;  // 0 leaves the system's size
    uint32_t listenRecvBufferBytes;
    uint32_t listenNagle;            // 0 turns write coalescing off
    // Connections the library makes.
    uint32_t connectSendBufferBytes;
    uint32_t connectRecvBufferBytes;
    uint32_t connectNagle;
};
static_assert(sizeof(StsPortSettings) == 28, "seven 32-bit words");

constexpr uint32_t STS_PORT_DEFAULT_BUFFER_BYTES = 0xFFFF;
constexpr uint32_t STS_PORT_DEFAULT_NAGLE = 0;
constexpr uint32_t STS_PORT_MIN_BUFFER_BYTES = 16384;
constexpr uint32_t STS_PORT_MAX_BUFFER_BYTES = 1048576;

// The port's settings from the port table when one is loaded, else the port
// with 0xFFFF, 0xFFFF, 0 for both triples. Thread-safe.
void StsPortGetSettings(uint32_t port, StsPortSettings* out);

// Server modes only: the listening ports the application opens at
// start-up. A registered port is opened by StsPortsOpen with its settings
// (the listening triple) and closed by StsPortsCloseAll; accepted
// connections go to the notify.
class IListenerNotify;
struct NetAddress;
// bindAddress may be null (every address).
void StsPortRegister(uint32_t port, const NetAddress* bindAddress, IListenerNotify* notify);
// Opens every registered port; a failure is fatal.
void StsPortsOpen();
// Start-up step of the listening-port modes: fatal when none is registered.
void StsPortsStart();
// Closes every open listener and waits until all are gone.
void StsPortsCloseAll();
