/*
 * Keeps the process-wide application state in file-level variables and drives start-up and
 * shutdown as a chain of steps on one timer object. StsAppInit records the mode and the
 * components; StsAppStart fills in the identity, starts the timer service and blocks in Run until
 * the start-up step sets a signal. During shutdown a step does its work, stores its successor in
 * m_state and returns the delay before the next call, so an unready component is polled and does
 * not block the timer thread. The client side is taken down before the server side, then the stop
 * list is waited for and the timer service stops.
 */
#include "Services/StsLib/StsApp.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Services/StsLib/StsConfigMonitor.h"
#include "Services/StsLib/StsCounter.h"
#include "Services/StsLib/StsPort.h"
#include "Services/StsLib/StsServerConfig.h"
#include "Services/StsLib/StsTimer.h"

#include <unistd.h>

// The socket layer replaces these with its own.
__attribute__((weak)) void StsSocketServiceAddRef() {}
__attribute__((weak)) void StsSocketServiceRelease() {}

namespace {

// Indexed by EStsAppMode; the values are ORed STS_APP_FEATURE bits. Entry 3 is 0x0F, which is
// config files, listeners, ports and deployment together, while entry 6 is 0x03 and so lacks
// ports. A mode added without an entry here would be zero-filled and have no features.
const uint8_t MODE_FEATURES[APPMODES] = {0, 0, 0x07, 0x0F, 0x07, 0, 0x03};

uint32_t s_appMode = APPMODE_UNINITIALIZED;
wchar s_appName[STS_APP_NAME_CHARS + 1];
uint32_t s_appIndex;
uint32_t s_stackIndex;
wchar s_productName[STS_APP_PRODUCT_NAME_CHARS + 1];
uint32_t s_processId;
uint32_t s_epoch;
uint32_t s_deployment;
TNetAddressArray s_addresses;
uint32_t s_portNumber;
uint32_t s_productType;
// Borrowed from the caller of StsAppInit, not copied; the pointers are still used during shutdown.
IStsAppComponent* const* s_components;
uint32_t s_componentCount;
// One flag per component, set once it has agreed in the current query phase. The client and the
// server phase share the flags, so they are cleared between the two.
TFArray<uint8_t> s_done;

// Recursive, because Stop and QueryBusy are called with it held and may enter it again on the same
// thread.
constinit CriticalSection s_stopLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
TFArray<IStsAppStoppable*> s_stopList;

void (*s_watchdogHandler)(const char* message);

uint32_t Features() {
    return s_appMode < APPMODES ? MODE_FEATURES[s_appMode] : 0;
}

// The single timer object behind both sequences. m_state points to the step that OnTimer calls
// next; null means that no sequence is running, which also keeps the watchdog quiet.
class CStsAppTimer final : public IStsTimerNotify, public IStsConfigNotify {
public:
    using Step = int32_t (CStsAppTimer::*)();

    CStsAppTimer() {
        SignalCreate(&m_initSignal, 0, 0, nullptr);
    }

    int32_t OnTimer() override {
        int32_t sleepMs = STS_TIMER_DISARM;
        if (m_state)
            sleepMs = (this->*m_state)();
        // Checked after the step, so a report names the step that is due next. For a step that
        // keeps refusing, that is the step itself.
        Watchdog(STS_APP_WATCHDOG_SLACK_MS);
        return sleepMs;
    }

    // "DisableShutdownTimeout" of the application's section.
    void OnConfig(const Config::CConfigFile* config) override {
        const uint32_t disable = StsNetworkSettingInt(config, s_appName, u"DisableShutdownTimeout", 0, nullptr);
        // Zero makes Watchdog return before it measures anything.
        m_shutdownTimeoutMs = disable ? 0 : STS_APP_SHUTDOWN_TIMEOUT_MS;
    }

    void OnDetached() override {
        m_configMonitor = nullptr;
    }

    // Starts a sequence and waits for its end.
    void Run(Step first) {
        // The state and the start time are stored before the timer is armed, since the first step
        // may run on the timer thread at once. Must not be called on that thread, which would then
        // wait for itself.
        ASSERTMSG(!m_state, "!m_state");
        m_state = first;
        m_startTime = TimeGetMs();
        StsTimerSet(this, 0);
        SignalWait(&m_initSignal);
        SignalReset(&m_initSignal);
    }

    // Measures the whole sequence, not a single step. OnTimer passes 5000 and StsAppCheckWatchdog
    // passes 0, so at 121000 ms with the default timeout the first stays quiet and the second
    // reports.
    void Watchdog(uint32_t slackMs) {
        if (m_watchdogActive || !m_state || !m_shutdownTimeoutMs)
            return;
        // The handler may come back here through StsAppCheckWatchdog; without this flag it would
        // report again from inside its own report.
        m_watchdogActive = 1;
        // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFF00 to
        // 0x00000100 gives 0x200, which is 512 ms.
        const uint32_t elapsed = TimeGetMs() - m_startTime;
        if (elapsed > m_shutdownTimeoutMs + slackMs) {
            char message[256];
            StrPrintf(message, sizeof(message), "Shutdown timeout (%s), after %u.%03us", StepName(), elapsed / 1000,
                      elapsed % 1000);
            // If the handler returns, the sequence goes on, and later checks report again for as
            // long as it is overdue.
            if (s_watchdogHandler)
                s_watchdogHandler(message);
            else
                ErrorFatal(ERROR_TYPE_FATAL, message, __FILE__, __LINE__, nullptr);
        }
        m_watchdogActive = 0;
    }

    int ShuttingDown() const {
        return m_shuttingDown;
    }

    void Reset() {
        m_state = nullptr;
        m_shuttingDown = 0;
        m_shutdownTimeoutMs = STS_APP_SHUTDOWN_TIMEOUT_MS;
        m_watchdogActive = 0;
    }

    int32_t MainInitializeApp();
    int32_t MainStartCleanup();
    int32_t ClientStartCleanup();
    int32_t ClientQueryDestroy();
    int32_t ServerStartCleanup();
    int32_t ServerQueryDestroy();
    int32_t MainCompleteDestroy();

private:
    const char* StepName() const;
    void ClearDone() {
        for (uint32_t i = 0; i < s_done.Count(); ++i)
            s_done[i] = 0;
    }

    Step m_state = nullptr;
    uint32_t m_startTime = 0;
    volatile uint32_t m_shutdownTimeoutMs = STS_APP_SHUTDOWN_TIMEOUT_MS;
    uint32_t m_watchdogActive = 0;
    volatile int m_shuttingDown = 0;
    // Wakes the thread in Run at the end of either sequence, start-up as well as shutdown.
    Signal m_initSignal;
    IStsConfigMonitor* m_configMonitor = nullptr;
};

// Never destroyed: its timer may outlive static destruction order.
CStsAppTimer& AppTimer() {
    static CStsAppTimer* timer = new CStsAppTimer;
    return *timer;
}

const char* CStsAppTimer::StepName() const {
    // Copied once, so that the comparisons agree on one step even if the timer thread moves on
    // while another thread builds the report. A new step needs its own line below, or it is
    // reported as "Unknown".
    const Step state = m_state;
    if (state == &CStsAppTimer::MainInitializeApp)
        return "MainInitializeApp";
    if (state == &CStsAppTimer::MainStartCleanup)
        return "MainStartCleanup";
    if (state == &CStsAppTimer::ClientStartCleanup)
        return "ClientStartCleanup";
    if (state == &CStsAppTimer::ClientQueryDestroy)
        return "ClientQueryDestroy";
    if (state == &CStsAppTimer::ServerStartCleanup)
        return "ServerStartCleanup";
    if (state == &CStsAppTimer::ServerQueryDestroy)
        return "ServerQueryDestroy";
    if (state == &CStsAppTimer::MainCompleteDestroy)
        return "MainCompleteDestroy";
    return "Unknown";
}

int32_t CStsAppTimer::MainInitializeApp() {
    // Start-up is this one step. The state must be null before the signal is set, because the
    // woken thread may call Run again, which asserts that.
    m_state = nullptr;
    if (StsAppWithConfigFiles()) {
        StsServerConfigStart();
        m_configMonitor = StsConfigMonitorAdd(u"StServer.ini", this);
        TNetAddressArray configured;
        StsServerGetLocalAddresses(&configured);
        // Configured addresses replace the detected one; an empty list keeps the choice of
        // ChooseLocalAddresses.
        if (configured.Count())
            s_addresses = configured;
    }
    for (uint32_t i = 0; i < s_componentCount; ++i)
        s_components[i]->Start();
    // Comes after the loop, so the components have run Start before the ports are started.
    if (StsAppWithPorts())
        StsPortsStart();
    SignalSet(&m_initSignal);
    return STS_TIMER_DISARM;
}

int32_t CStsAppTimer::MainStartCleanup() {
    StsConfigMonitorStopAll();
    if (StsAppWithConfigFiles())
        StsServerConfigStop();
    // Closed before the components are told to clean up, which happens in the next step.
    StsPortsCloseAll();
    // From here on StsAppCheckWatchdog takes effect. The flag stays set after the sequence ends;
    // the null m_state then keeps the watchdog quiet.
    m_shuttingDown = 1;
    m_state = &CStsAppTimer::ClientStartCleanup;
    return STS_APP_STEP_SLEEP_MS;
}

int32_t CStsAppTimer::ClientStartCleanup() {
    // Counts down without unsigned underflow: two components give indexes 1 and 0, and a count of
    // zero skips the loop.
    for (uint32_t i = s_componentCount; i-- > 0;)
        s_components[i]->ClientStartCleanup();
    ClearDone();
    m_state = &CStsAppTimer::ClientQueryDestroy;
    return 0;
}

// Asks from the last component back and stops at the first refusal, to be called again after 10
// ms. If B agrees and A then refuses, the retry skips B by its flag and asks A alone.
int32_t CStsAppTimer::ClientQueryDestroy() {
    for (uint32_t i = s_componentCount; i-- > 0;) {
        if (s_done[i])
            continue;
        if (!s_components[i]->ClientQueryDestroy())
            return STS_APP_STEP_SLEEP_MS;
        s_done[i] = 1;
    }
    m_state = &CStsAppTimer::ServerStartCleanup;
    return 0;
}

int32_t CStsAppTimer::ServerStartCleanup() {
    for (uint32_t i = s_componentCount; i-- > 0;)
        s_components[i]->ServerStartCleanup();
    // The client phase has left the flags set; without clearing them the server queries would be
    // skipped.
    ClearDone();
    m_state = &CStsAppTimer::ServerQueryDestroy;
    return 0;
}

int32_t CStsAppTimer::ServerQueryDestroy() {
    for (uint32_t i = s_componentCount; i-- > 0;) {
        if (s_done[i])
            continue;
        if (!s_components[i]->ServerQueryDestroy())
            return STS_APP_STEP_SLEEP_MS;
        s_done[i] = 1;
    }
    m_state = &CStsAppTimer::MainCompleteDestroy;
    return 0;
}

int32_t CStsAppTimer::MainCompleteDestroy() {
    // The state is cleared first, so that the waiting thread may start the
    // next sequence as soon as it wakes.
    m_state = nullptr;
    SignalSet(&m_initSignal);
    return STS_TIMER_DISARM;
}

// Leaves exactly one entry: the first IPv4 address, else the first address of another kind, else
// the loopback address.
void ChooseLocalAddresses() {
    TNetAddressArray local;
    AddressGetLocalList(&local);
    s_addresses.SetCount(0);
    for (uint32_t i = 0; i < local.Count(); ++i) {
        if (AddressIsIPv4(&local[i])) {
            s_addresses.Add(local[i]);
            return;
        }
    }
    if (local.Count()) {
        s_addresses.Add(local[0]);
        return;
    }
    // A host without any address still gets a usable identity.
    LogPrintf(LOG_ERROR, "StsApp: no local address, using 127.0.0.1");
    NetAddress loopback;
    AddressSetIPv4(0x7F000001u, 0, &loopback);
    s_addresses.Add(loopback);
}

void ChooseProductName() {
    wchar path[PATH_MAX_CHARS];
    // An empty path leads to the fallback below, where the application name stands in for the
    // program's name.
    path[0] = 0;
    ExeGetModulePath(PATH_MAX_CHARS, path);
    wchar name[PATH_MAX_CHARS];
    PathRemoveExtension(name, PathFindFileName(path), PATH_MAX_CHARS);
    StrCopy(s_productName, name[0] ? name : s_appName, STS_APP_PRODUCT_NAME_CHARS + 1);
}

void ChooseDeployment() {
    s_deployment = 0;
    if (!(Features() & STS_APP_FEATURE_DEPLOYMENT))
        return;
    wchar path[PATH_MAX_CHARS];
    path[0] = 0;
    ExeGetModulePath(PATH_MAX_CHARS, path);
    wchar folder[PATH_MAX_CHARS];
    PathGetDirectory(folder, path, PATH_MAX_CHARS);
    uint32_t len = StrLen(folder);
    // Trailing separators would leave PathFindFileName without a last component. "/srv/4711/" is
    // cut to "/srv/4711", which yields 4711.
    while (len && PathIsSeparator(folder[len - 1]))
        folder[--len] = 0;
    s_deployment = StrToUnsigned(PathFindFileName(folder), nullptr, 10);
}

}  // namespace

void StsAppInit(uint32_t stackIndex, const wchar* appName, uint32_t appIndex, uint32_t mode,
                IStsAppComponent* const* components, uint32_t componentCount) {
    ASSERTMSG(s_appMode == APPMODE_UNINITIALIZED, "s_appMode == APPMODE_UNINITIALIZED");
    ASSERTMSG(mode < APPMODES && mode != APPMODE_UNINITIALIZED, "mode < APPMODES");
    s_stackIndex = stackIndex;
    StrCopy(s_appName, appName ? appName : u"", STS_APP_NAME_CHARS + 1);
    s_appIndex = appIndex;
    s_appMode = mode;
    s_components = components;
    // A null array counts as empty whatever count was passed, so the loops over the components
    // need no null check.
    s_componentCount = components ? componentCount : 0;
    s_done.SetCount(s_componentCount);
    for (uint32_t i = 0; i < s_done.Count(); ++i)
        s_done[i] = 0;
}

void StsAppInitConsole(const wchar* appName) {
    StsAppInit(1, appName, 1, APPMODE_CONSOLE_APPLICATION, nullptr, 0);
    StsAppStart();
}

void StsAppStart() {
    s_processId = static_cast<uint32_t>(getpid());
    // Taken at the first start and kept; StsAppResetForTest does not clear it.
    if (!s_epoch)
        s_epoch = TimeFileTimeToSeconds(TimeGetSystemFileTime());
    // The identity is filled in before Run, so the components can read it in their Start.
    ChooseLocalAddresses();
    ChooseProductName();
    ChooseDeployment();
    StsSocketServiceAddRef();
    // Must precede Run, which waits for a step that the timer service calls.
    StsTimerStart();
    AppTimer().Run(&CStsAppTimer::MainInitializeApp);
}

void StsAppShutdownConsole() {
    ASSERTMSG(s_appMode == APPMODE_CONSOLE_APPLICATION, "s_appMode == APPMODE_CONSOLE_APPLICATION");
    CStsAppTimer& timer = AppTimer();
    timer.Run(&CStsAppTimer::MainStartCleanup);
    CriticalSectionEnter(&s_stopLock);
    for (uint32_t i = 0; i < s_stopList.Count(); ++i)
        s_stopList[i]->Stop();
    CriticalSectionLeave(&s_stopLock);
    // Ends after a pass in which no object is busy. The lock is released while sleeping, so that
    // other threads can change the list in the meantime.
    for (;;) {
        bool busy = false;
        CriticalSectionEnter(&s_stopLock);
        for (uint32_t i = 0; i < s_stopList.Count() && !busy; ++i)
            busy = s_stopList[i]->QueryBusy() != 0;
        CriticalSectionLeave(&s_stopLock);
        if (!busy)
            break;
        ThreadSleep(1);
    }
    // Runs until the stop list is idle, so objects that need their timers in order to finish still
    // get them.
    StsTimerStop();
    // The service is stopped, so the record goes at once.
    StsTimerDelete(&timer);
    StsPerfDump();
    StsSocketServiceRelease();
}

uint32_t StsAppGetMode() {
    return s_appMode;
}
uint32_t StsAppWithConfigFiles() {
    return Features() & STS_APP_FEATURE_CONFIG_FILES;
}
uint32_t StsAppWithListeners() {
    return Features() & STS_APP_FEATURE_LISTENERS;
}
uint32_t StsAppWithPorts() {
    return Features() & STS_APP_FEATURE_PORTS;
}

const wchar* StsAppGetName() {
    return s_appName;
}
const wchar* StsAppGetProductName() {
    ASSERTMSG(s_productName[0], "s_productName[0]");
    return s_productName;
}
uint32_t StsAppGetProductType() {
    return s_productType;
}
uint32_t StsAppGetProcessId() {
    ASSERTMSG(s_processId, "s_processId");
    return s_processId;
}
uint32_t StsAppGetEpoch() {
    // StsAppStart sets the process id just before the epoch, so the id serves as proof that
    // start-up has been reached.
    ASSERTMSG(s_processId, "s_processId");
    return s_epoch;
}
uint32_t StsAppGetAppIndex() {
    ASSERTMSG(s_appIndex, "s_appIndex");
    return s_appIndex;
}
uint32_t StsAppGetStackIndex() {
    ASSERTMSG(s_stackIndex, "s_stackIndex");
    return s_stackIndex;
}
uint32_t StsAppGetDeployment() {
    return s_deployment;
}
void StsAppGetLocalAddress(NetAddress* out) {
    ASSERTMSG(s_addresses.Count(), "s_addresses.Count()");
    *out = s_addresses[0];
}
uint32_t StsAppGetPort() {
    ASSERTMSG(s_portNumber || !StsAppWithPorts(), "s_portNumber || !StsAppWithPorts()");
    return s_portNumber;
}

void StsAppCheckWatchdog() {
    CStsAppTimer& timer = AppTimer();
    if (timer.ShuttingDown())
        timer.Watchdog(0);
}

// The list holds plain pointers and owns nothing, so an object must be removed before it is
// destroyed.
void StsAppAddStoppable(IStsAppStoppable* stoppable) {
    CriticalSectionEnter(&s_stopLock);
    s_stopList.Add(stoppable);
    CriticalSectionLeave(&s_stopLock);
}

// Removes the first match; a pointer that is not listed is ignored.
void StsAppRemoveStoppable(IStsAppStoppable* stoppable) {
    CriticalSectionEnter(&s_stopLock);
    for (uint32_t i = 0; i < s_stopList.Count(); ++i) {
        if (s_stopList[i] == stoppable) {
            s_stopList.RemoveAt(i);
            break;
        }
    }
    CriticalSectionLeave(&s_stopLock);
}

// The epoch, the stop list and the watchdog handler keep their values.
void StsAppResetForTest() {
    ASSERTMSG(!StsTimerIsRunning(), "!StsTimerIsRunning()");
    s_appMode = APPMODE_UNINITIALIZED;
    s_appName[0] = 0;
    s_appIndex = 0;
    s_stackIndex = 0;
    s_productName[0] = 0;
    s_processId = 0;
    s_deployment = 0;
    s_addresses.SetCount(0);
    s_portNumber = 0;
    s_components = nullptr;
    s_componentCount = 0;
    s_done.SetCount(0);
    StsTimerDelete(&AppTimer());
    AppTimer().Reset();
}

void StsAppSetWatchdogHandlerForTest(void (*handler)(const char* message)) {
    s_watchdogHandler = handler;
}
