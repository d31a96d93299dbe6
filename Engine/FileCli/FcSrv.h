#pragma once
// The file server connection: finds the file servers, keeps connection
// attempts going, keeps one server current, sends it the file client's
// requests and acknowledgements and hands it the files it receives.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"
#include "Engine/FileCli/FcProto.h"

namespace FileCli {

constexpr uint16_t FCSRV_PORT_PRIMARY = 6112;
constexpr uint16_t FCSRV_PORT_SECONDARY = 80;
constexpr uint32_t FCSRV_GROUPS = 3;
constexpr uint32_t FCSRV_NAMES = 12;
constexpr uint32_t FCSRV_EXCLUDED_NAMES = 0xDF8;
constexpr uint32_t FCSRV_WINDOW_MIN = 512;
constexpr uint32_t FCSRV_WINDOW_MAX = 32768;
constexpr uint32_t FCSRV_TIMER_MS = 300;
constexpr uint32_t FCSRV_DISCOVERY_MS = 30000;
constexpr uint32_t FCSRV_ATTEMPT_SPACING_MS = 10000;
constexpr uint32_t FCSRV_GROUP_SPACING_MS = 5000;
constexpr uint32_t FCSRV_KEEPALIVE_MS = 300000;
constexpr uint32_t FCSRV_SILENT_ACTIVE_MS = 30000;
constexpr uint32_t FCSRV_SILENT_IDLE_MS = 360000;
constexpr uint32_t FCSRV_HOST_CHARS = 55;

// The group of a numbered name (1 to 12).
uint32_t FcSrvGroupOfName(uint32_t number);

struct FcSrvConfig {
    uint32_t programId = 0;
    // The client identifier of message 22 (a setting shared with the
    // servers); all zero when not configured.
    uint8_t clientId[16] = {};
    // Where "ClientPort" is kept; empty: not kept.
    wchar portFile[260] = {};
};

struct FcSrvProgress {
    uint32_t fileBytes;   // received of the file in transfer
    uint32_t fileSize;    // its output size; 0 when none
    uint64_t totalBytes;  // file-data bytes received in all
};

void FcSrvConfigure(const FcSrvConfig& config);
void FcSrvInitialize(const wchar* host);
void FcSrvShutdown();
void FcSrvSetActive(bool active);
void FcSrvSetMode(uint32_t mode);
void FcSrvSendRequests(const FcRequestEntry* entries, uint32_t n);
void FcSrvGetProgress(FcSrvProgress* progress);
void FcSrvDropCurrent();
uint32_t FcSrvGetClientPort();
// 2 a server is current, 1 servers known, 0 look-ups pending, 4 none.
uint32_t FcSrvGetState();

// Selection over a snapshot of the servers (pure; for the connection and
// its tests).
struct FcSrvCandidate {
    uint32_t group;
    bool answered;
    uint32_t answerMs;
    uint32_t attemptAgeMs;  // now minus the last attempt
};
// The index of the fastest answered server, or -1.
int32_t FcSrvFindBest(const FcSrvCandidate* servers, uint32_t n);
// Whether the current server (index) gives way to best.
bool FcSrvShouldReplace(const FcSrvCandidate* servers, uint32_t n, int32_t current, int32_t best);

// The acknowledgement window's adaptation to one round trip of elapsed ms
// against the mode's threshold (pure; for the connection and its tests).
struct FcSrvRoundTrips {
    uint32_t fast;
    uint32_t slow;
    uint32_t window;
};
// Judges the round trip; true when the window changed.
bool FcSrvJudgeRoundTrip(FcSrvRoundTrips* trips, uint32_t elapsedMs, uint32_t thresholdMs);

// Test seams.
void FcSrvTimerTick();
void FcSrvAddAddressForTest(const NetAddress* address, uint32_t group);
// The port of the last connection attempt to the server at that address
// (host compared, port ignored), 0 when unknown.
uint16_t FcSrvGetAttemptPortForTest(const NetAddress* address);
uint32_t FcSrvGetAttemptCountForTest(const NetAddress* address);
// The current server's address; false when none.
bool FcSrvGetCurrentForTest(NetAddress* address);
uint32_t FcSrvGetGatheredForTest();
uint32_t FcSrvGetLiveSocketsForTest();

}  // namespace FileCli
