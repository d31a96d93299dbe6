#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/DiagLib/DiagInternal.h"

#include <sys/utsname.h>

namespace Diag {

const char* const DIAG_TEST_LABELS[DIAG_TESTS] = {
    "Gathering adapter settings",   "Detecting network connections", "Discovering external address",
    "Checking server connectivity", "Tracing network paths",         "Running DirectX diagnostic",
};

namespace {

constexpr uint32_t DIAG_PATH_CHARS = 260;
constexpr uint32_t DIAG_SEPARATOR_CHARS = 78;

// The step kinds of the test table.
enum EDiagStep : uint32_t {
    DIAG_STEP_ADAPTERS,
    DIAG_STEP_CONNECTIONS,
    DIAG_STEP_EXTERNAL_ADDRESS,
    DIAG_STEP_CONNECTIVITY,
    DIAG_STEP_ROUTE_TRACE,
    DIAG_STEP_GRAPHICS,
};

CCritSect s_configLock;
DiagConfig s_config;
bool s_configSet = false;

volatile uint32_t s_cancelFlag = 0;
CEvent s_cancelEvent;
CEvent s_testEvent;
IThread* s_worker = nullptr;

struct WorkerArgs {
    wchar logPath[DIAG_PATH_CHARS];
    DiagConfig config;
    PostFn post;
    void* owner;
};

void AppendSeparator(TStrArray8* report) {
    char line[DIAG_SEPARATOR_CHARS + 2];
    for (uint32_t i = 0; i < DIAG_SEPARATOR_CHARS; ++i)
        line[i] = '=';
    line[DIAG_SEPARATOR_CHARS] = '\n';
    line[DIAG_SEPARATOR_CHARS + 1] = 0;
    StrPrintfAppend(report, "%s", line);
}

void AppendHeading(TStrArray8* report, const char* title) {
    StrPrintfAppend(report, "\n");
    AppendSeparator(report);
    StrPrintfAppend(report, "= %s\n", title);
    AppendSeparator(report);
}

// The kernel's release "major.minor.build-..." and its full description.
void AppendSystemVersion(TStrArray8* report) {
    utsname name{};
    uint32_t version[3] = {0, 0, 0};
    char text[3 * sizeof(name.release) + 3] = "";
    if (!uname(&name)) {
        const char* cursor = name.release;
        for (uint32_t& part : version) {
            part = StrToUnsigned(cursor, &cursor, 10);
            if (*cursor != '.')
                break;
            ++cursor;
        }
        StrPrintf(text, sizeof(text), "%s %s %s", name.sysname, name.release, name.version);
    }
    StrPrintfAppend(report, "Windows version: %u.%u\nBuild %u\n%s\n\n", version[0], version[1], version[2], text);
}

void RunStep(const DiagConfig& config, uint32_t test, const char* argument, TStrArray8* report) {
    switch (test) {
        case DIAG_STEP_ADAPTERS: CommandRun(config.adapterCommand, nullptr, report, &s_cancelEvent); break;
        case DIAG_STEP_CONNECTIONS: CommandRun(config.connectionsCommand, nullptr, report, &s_cancelEvent); break;
        case DIAG_STEP_EXTERNAL_ADDRESS: StepExternalAddress(config, argument, report); break;
        case DIAG_STEP_CONNECTIVITY: StepConnectivity(config, argument, report); break;
        case DIAG_STEP_ROUTE_TRACE: StepRouteTrace(config, argument, report); break;
        case DIAG_STEP_GRAPHICS: StepGraphics(config, report); break;
        default: break;
    }
}

// The arguments of a test; hosts left empty in the settings are skipped.
uint32_t GetArguments(const DiagConfig& config, uint32_t test, const char** arguments) {
    uint32_t count = 0;
    switch (test) {
        case DIAG_STEP_EXTERNAL_ADDRESS: arguments[count++] = config.externalAddressHost; break;
        case DIAG_STEP_CONNECTIVITY:
            for (const char* host : config.serverHosts)
                arguments[count++] = host;
            break;
        case DIAG_STEP_ROUTE_TRACE: arguments[count++] = config.routeTestHost; break;
        default: arguments[count++] = ""; return count;
    }
    uint32_t kept = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (arguments[i][0])
            arguments[kept++] = arguments[i];
    }
    return kept;
}

uint32_t WorkerProc(IThreadContext*, void* param) {
    WorkerArgs* args = static_cast<WorkerArgs*>(param);
    const DiagConfig& config = args->config;
    TStrArray8 report;
    ReportInit(&report, DIAG_REPORT_CAPACITY);
    StrPrintfAppend(&report, "Holbrake diagnostic utility [%u]\n\n", BuildGetId());
    AppendSystemVersion(&report);

    for (uint32_t test = 0; test < DIAG_TESTS && !TestsIsCanceled(); ++test) {
        args->post(args->owner, DIAG_POST_ROW, test, 0);
        AppendHeading(&report, DIAG_TEST_LABELS[test]);
        const uint32_t start = TimeGetMs();
        const char* arguments[DIAG_SERVER_HOSTS];
        const uint32_t count = GetArguments(config, test, arguments);
        if (!count) {
            // Hosts are deployment settings: without one the test says so.
            StrPrintfAppend(&report, "No host is configured for this test\n");
            LogPrintf(LOG_ERROR, "Diag: no host is configured for \"%s\" (the settings file's [Engine.DiagLib])",
                      DIAG_TEST_LABELS[test]);
        }
        for (uint32_t i = 0; i < count && !TestsIsCanceled(); ++i)
            RunStep(config, test, arguments[i], &report);
        StrPrintfAppend(&report, "Completed in %3.2f seconds\n\n", (TimeGetMs() - start) / 1000.0);
        args->post(args->owner, DIAG_POST_ROW, test, 1);
    }

    const bool canceled = TestsIsCanceled() != 0;
    AppendHeading(&report, "Result");
    StrPrintfAppend(&report, "Test %s\n<EOF>\n", canceled ? "canceled" : "complete");
    if (!ReportWrite(args->logPath, report))
        LogPrintf(LOG_ERROR, u"Diag: cannot write %s", args->logPath);
    if (canceled)
        args->post(args->owner, DIAG_POST_END, 0, 0);
    else
        args->post(args->owner, DIAG_POST_STATE, DIAG_STATE_RESULTS, 0);
    delete args;
    return 0;
}

}  // namespace

CEvent* GetCancelEvent() {
    return &s_cancelEvent;
}

CEvent* GetTestEvent() {
    return &s_testEvent;
}

uint32_t TestsIsCanceled() {
    return __atomic_load_n(&s_cancelFlag, __ATOMIC_ACQUIRE);
}

void TestsStart(const wchar* logPath, PostFn post, void* owner) {
    ASSERTMSG(!s_worker, "!s_worker");
    __atomic_store_n(&s_cancelFlag, 0u, __ATOMIC_RELEASE);
    const bool cancelMade = s_cancelEvent.Create(true);
    ASSERTMSG(cancelMade, "s_cancelEvent");
    const bool testMade = s_testEvent.Create(false);
    ASSERTMSG(testMade, "s_testEvent");
    WorkerArgs* args = new WorkerArgs;
    StrCopy(args->logPath, logPath ? logPath : u"", DIAG_PATH_CHARS);
    DiagGetConfig(&args->config);
    args->post = post;
    args->owner = owner;
    ThreadCreate(WorkerProc, args, u"Diag", &s_worker);
}

void TestsCancel() {
    __atomic_store_n(&s_cancelFlag, 1u, __ATOMIC_RELEASE);
    s_cancelEvent.Set();
}

void TestsStop() {
    TestsCancel();
    if (s_worker) {
        s_worker->Stop();
        s_worker->Release();
        s_worker = nullptr;
    }
    s_cancelEvent.Destroy();
    s_testEvent.Destroy();
}

}  // namespace Diag

using namespace Diag;

void DiagConfigGetDefault(DiagConfig* config) {
    *config = DiagConfig{};
    // The endpoints are deployment settings: none is built in, and an empty
    // host is skipped until the configuration names it.
    for (uint32_t i = 0; i < DIAG_CONNECT_PORTS; ++i)
        config->connectPorts[i] = DIAG_DEFAULT_CONNECT_PORTS[i];
    StrCopy(config->adapterCommand, "ip addr", DIAG_COMMAND_CHARS);
    StrCopy(config->connectionsCommand, "ss -n", DIAG_COMMAND_CHARS);
    StrCopy(config->routeCommand, "tracepath -n", DIAG_COMMAND_CHARS);
    StrCopy(config->graphicsCommand, "glxinfo -B", DIAG_COMMAND_CHARS);
    config->stepWaitMs = DIAG_DEFAULT_STEP_WAIT_MS;
    config->cancelWaitMs = DIAG_DEFAULT_CANCEL_WAIT_MS;
}

void DiagSetConfig(const DiagConfig& config) {
    CCritSectLock lock(s_configLock);
    s_config = config;
    // Every text stays terminated, whatever the caller filled in.
    s_config.externalAddressHost[DIAG_HOST_CHARS - 1] = 0;
    for (char* host : s_config.serverHosts)
        host[DIAG_HOST_CHARS - 1] = 0;
    s_config.routeTestHost[DIAG_HOST_CHARS - 1] = 0;
    s_config.adapterCommand[DIAG_COMMAND_CHARS - 1] = 0;
    s_config.connectionsCommand[DIAG_COMMAND_CHARS - 1] = 0;
    s_config.routeCommand[DIAG_COMMAND_CHARS - 1] = 0;
    s_config.graphicsCommand[DIAG_COMMAND_CHARS - 1] = 0;
    s_configSet = true;
}

void DiagGetConfig(DiagConfig* config) {
    CCritSectLock lock(s_configLock);
    if (!s_configSet) {
        DiagConfigGetDefault(&s_config);
        s_configSet = true;
    }
    *config = s_config;
}

const wchar* DiagGetLogName() {
    return u"NetworkDiag.log";
}
