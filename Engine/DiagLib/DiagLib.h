#pragma once
// The network diagnostic: a small dialog shows six tests while a worker
// thread runs them and collects everything into one text report, written to
// "NetworkDiag.log". When the tests are done the user can open the report
// with the desktop's default viewer.

#include "Core/Basics/Types.h"

// Host names are cut to this many bytes, terminator included.
constexpr uint32_t DIAG_HOST_CHARS = 128;
// Command lines (program and arguments separated by blanks; never a shell).
constexpr uint32_t DIAG_COMMAND_CHARS = 256;
constexpr uint32_t DIAG_SERVER_HOSTS = 6;
constexpr uint32_t DIAG_CONNECT_PORTS = 3;
constexpr uint32_t DIAG_TESTS = 6;

// Where the diagnostic connects and which programs it runs. A host may carry
// ":port" (it then overrides the lookup's default port).
struct DiagConfig {
    // Test 2: the web service that reports the caller's external address.
    char externalAddressHost[DIAG_HOST_CHARS];
    // Test 3: the diagnostic server, two file servers, two authentication
    // servers and the platform's client gateway.
    char serverHosts[DIAG_SERVER_HOSTS][DIAG_HOST_CHARS];
    // Test 4.
    char routeTestHost[DIAG_HOST_CHARS];
    // Test 3 tries every address on each of these ports, in this order.
    uint16_t connectPorts[DIAG_CONNECT_PORTS];
    // Test 0: adapter settings; test 1: connections.
    char adapterCommand[DIAG_COMMAND_CHARS];
    char connectionsCommand[DIAG_COMMAND_CHARS];
    // Test 4: run once per resolved address, which is added as the last
    // argument.
    char routeCommand[DIAG_COMMAND_CHARS];
    // Test 5: its standard output goes into a temporary file whose contents
    // join the report.
    char graphicsCommand[DIAG_COMMAND_CHARS];
    // How long a lookup or connect step waits before it cancels what is
    // pending, and the steps it then waits in.
    uint32_t stepWaitMs;
    uint32_t cancelWaitMs;
};

constexpr uint16_t DIAG_DEFAULT_CONNECT_PORTS[DIAG_CONNECT_PORTS] = {6600, 6112, 80};
constexpr uint32_t DIAG_DEFAULT_STEP_WAIT_MS = 10000;
constexpr uint32_t DIAG_DEFAULT_CANCEL_WAIT_MS = 1000;

// The defaults: no hosts (they are deployment settings: a test without one
// says in the report that none is configured), the ports above, "ip addr",
// "ss -n", "tracepath -n" and "glxinfo -B".
void DiagConfigGetDefault(DiagConfig* config);
// The settings in force (the defaults until set). A run works on a copy
// taken when it starts.
void DiagSetConfig(const DiagConfig& config);
void DiagGetConfig(DiagConfig* config);

// "NetworkDiag.log": start-up joins it to the user-data folder.
const wchar* DiagGetLogName();

// Runs the dialog and the tests to their end and returns once the user has
// closed the dialog. title may be null. Without a display (or with SDL's
// offscreen or dummy driver) nobody can press the dialog's button: it then
// ends with the tests, and the results are not offered. The report is
// written either way.
void DiagRunDialog(const wchar* logPath, const wchar* title = nullptr);
