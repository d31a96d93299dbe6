#pragma once
// The Sts application context: one per process. It keeps the application's
// mode and identity (names, process id, epoch, indexes, local address), runs
// the ordered start-up and shutdown of the library's components on the Sts
// timer thread with a watchdog, and offers the identity to the sockets and
// managers that build connection and error records.

#include "Core/Basics/Types.h"

struct NetAddress;

enum EStsAppMode : uint32_t {
    APPMODE_UNINITIALIZED = 0,
    APPMODE_RESERVED = 1,
    APPMODE_SERVER = 2,
    APPMODE_SERVER_DEPLOYED = 3,
    APPMODE_SERVER_SERVICE = 4,
    APPMODE_CONSOLE_APPLICATION = 5,
    APPMODE_SERVER_NO_PORTS = 6,
    APPMODES = 7,
};

// Feature bits of a mode.
constexpr uint32_t STS_APP_FEATURE_CONFIG_FILES = 0x01;  // "StServer.ini" and "Network.ini"
constexpr uint32_t STS_APP_FEATURE_LISTENERS = 0x02;
constexpr uint32_t STS_APP_FEATURE_PORTS = 0x04;        // listening ports opened at start-up
constexpr uint32_t STS_APP_FEATURE_DEPLOYMENT = 0x08;   // deployment from the program's folder name

constexpr uint32_t STS_APP_NAME_CHARS = 63;
constexpr uint32_t STS_APP_PRODUCT_NAME_CHARS = 31;
// The watchdog's shutdown timeout (0 disables it) and its slack per step.
constexpr uint32_t STS_APP_SHUTDOWN_TIMEOUT_MS = 120000;
constexpr uint32_t STS_APP_WATCHDOG_SLACK_MS = 5000;
// The shutdown steps that wait sleep this long.
constexpr int32_t STS_APP_STEP_SLEEP_MS = 10;

// A part of the application, started in order and cleaned up last first,
// first for the client side, then for the server side.
class IStsAppComponent {
public:
    virtual void Start() = 0;
    virtual void ClientStartCleanup() = 0;
    // 1 when the component may be destroyed.
    virtual int ClientQueryDestroy() = 0;
    virtual void ServerStartCleanup() = 0;
    virtual int ServerQueryDestroy() = 0;
    virtual ~IStsAppComponent() = default;
};

// An object that StsAppShutdownConsole stops and waits for.
class IStsAppStoppable {
public:
    virtual void Stop() = 0;
    // Nonzero while still stopping.
    virtual int QueryBusy() = 0;
    virtual ~IStsAppStoppable() = default;
};

// Only while the mode is APPMODE_UNINITIALIZED. components (may be null
// with count 0) must outlive the application.
void StsAppInit(uint32_t stackIndex, const wchar* appName, uint32_t appIndex, uint32_t mode,
                IStsAppComponent* const* components, uint32_t componentCount);
// StsAppInit with stack index 1, app index 1, the console mode and no
// components, then StsAppStart.
void StsAppInitConsole(const wchar* appName);
// Fills the identity, starts the timer service and runs the start-up
// sequence; returns when it is done.
void StsAppStart();
// Only in the console mode: runs the shutdown sequence, stops the stop list,
// stops the timer service and writes the counter log.
void StsAppShutdownConsole();

uint32_t StsAppGetMode();
// Each returns its feature bit (1, 2 or 4) or 0.
uint32_t StsAppWithConfigFiles();
uint32_t StsAppWithListeners();
uint32_t StsAppWithPorts();

// Accessors; those that note it assert that the value was set.
const wchar* StsAppGetName();
const wchar* StsAppGetProductName();  // asserts "s_productName[0]"
uint32_t StsAppGetProductType();
uint32_t StsAppGetProcessId();  // asserts "s_processId"
uint32_t StsAppGetEpoch();      // asserts "s_processId"
uint32_t StsAppGetAppIndex();   // asserts "s_appIndex"
uint32_t StsAppGetStackIndex(); // asserts "s_stackIndex"
uint32_t StsAppGetDeployment();
// The first local address; asserts "s_addresses.Count()".
void StsAppGetLocalAddress(NetAddress* out);
// The listening port; asserts "s_portNumber || !StsAppWithPorts()".
uint32_t StsAppGetPort();

// While shutting down: runs the watchdog without slack. The managers call it
// while they wait for their sockets.
void StsAppCheckWatchdog();

// The stop list of StsAppShutdownConsole.
void StsAppAddStoppable(IStsAppStoppable* stoppable);
void StsAppRemoveStoppable(IStsAppStoppable* stoppable);

// The process-wide usage reference of the Sts socket service, taken by
// StsAppStart and dropped by StsAppShutdownConsole. The socket layer
// provides them; without it they do nothing.
void StsSocketServiceAddRef();
void StsSocketServiceRelease();

// Test seam: forgets the mode, the identity and the components, so that a
// test may initialise again. The timer service must be stopped.
void StsAppResetForTest();
// Test seam: the watchdog's fatal report goes here instead (message text).
void StsAppSetWatchdogHandlerForTest(void (*handler)(const char* message));
