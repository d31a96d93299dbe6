#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Lookup.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/DiagLib/DiagInternal.h"
#include "Services/File3/File.h"
#include "Services/IoAddress/IoAddress.h"
#include "Services/IoSocket/IoSocket.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace Diag {

namespace {

// The external-address reply is read up to this size; the connection is
// closed when a peer sends more.
constexpr uint32_t DIAG_REPLY_MAX_BYTES = 1u << 20;
constexpr uint32_t DIAG_ADDRESS_TEXT_CHARS = 64;
constexpr uint16_t DIAG_WEB_PORT = 80;
constexpr uint16_t DIAG_LOOKUP_PORT_CONNECT = 6112;

// Every wait of a step: up to the step wait for the test event or the
// cancel event; when the test event did not come first, cancel what is
// pending and wait for the test event in shorter steps, cancelling again
// after each. Whatever was started always signals, so the step's records
// stay alive until nothing refers to them.
template <typename CancelFn>
void WaitForStep(const DiagConfig& config, CancelFn cancel) {
    if (EventWaitEither(GetTestEvent(), GetCancelEvent(), config.stepWaitMs) == DIAG_WAIT_FIRST)
        return;
    for (;;) {
        cancel();
        if (EventWaitEither(GetTestEvent(), nullptr, config.cancelWaitMs) == DIAG_WAIT_FIRST)
            return;
    }
}

//============================================================================
// Name lookup
//============================================================================

struct LookupResult {
    uint32_t count;
    NetAddress addresses[ADDRESS_LOOKUP_MAX_ADDRESSES];
};

void OnLookup(void* userData, const wchar*, uint32_t addressCount, const NetAddress* addresses) {
    LookupResult* result = static_cast<LookupResult*>(userData);
    const uint32_t count = addressCount < ADDRESS_LOOKUP_MAX_ADDRESSES ? addressCount : ADDRESS_LOOKUP_MAX_ADDRESSES;
    for (uint32_t i = 0; i < count; ++i)
        result->addresses[i] = addresses[i];
    result->count = count;
    GetTestEvent()->Set();
}

bool Lookup(const DiagConfig& config, const char* host, uint16_t port, LookupResult* result, TStrArray8* report) {
    result->count = 0;
    wchar wide[DIAG_HOST_CHARS];
    StrUtf8ToUtf16(wide, host, DIAG_HOST_CHARS);
    uint32_t lookupId = 0;
    IoAddressLookupStart(&lookupId, OnLookup, wide, port, result);
    WaitForStep(config, [&] {
        if (lookupId)
            IoAddressLookupCancel(OnLookup, lookupId);
    });
    if (!result->count) {
        StrPrintfAppend(report, "%s - address lookup failed\n", host);
        return false;
    }
    return true;
}

//============================================================================
// Connectivity
//============================================================================

struct ConnectStep {
    CCritSect lock;
    TStrArray8* report;
    uint32_t pending;
};

struct ConnectAttempt {
    ConnectStep* step;
    NetAddress address;
};

// The attempt that ends the step signals once it no longer touches it.
void AttemptEnd(ConnectAttempt* attempt) {
    ConnectStep* step = attempt->step;
    delete attempt;
    bool last;
    {
        CCritSectLock lock(step->lock);
        last = --step->pending == 0;
        if (last)
            StrPrintfAppend(step->report, "\n");
    }
    if (last)
        GetTestEvent()->Set();
}

void AttemptReport(ConnectAttempt* attempt, const char* outcome) {
    wchar text[DIAG_ADDRESS_TEXT_CHARS];
    IoAddressToString(&attempt->address, text, DIAG_ADDRESS_TEXT_CHARS, IO_ADDRESS_FORMAT_WITH_PORT);
    CCritSectLock lock(attempt->step->lock);
    StrPrintfAppend(attempt->step->report, "% 20S - connect %s\n", text, outcome);
}

int32_t ConnectProc(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord) {
    switch (event) {
        case IO_SOCKET_EVENT_CONNECT_FAILED: {
            ConnectAttempt* attempt = static_cast<ConnectAttempt*>(info->connect.userValue);
            AttemptReport(attempt, "failed");
            AttemptEnd(attempt);
            return 0;
        }
        case IO_SOCKET_EVENT_CONNECTED: {
            ConnectAttempt* attempt = static_cast<ConnectAttempt*>(info->connect.userValue);
            *userWord = attempt;
            AttemptReport(attempt, "succeeded");
            // The attempt ends with the connection.
            IoSocketDisconnect(socket);
            return 1;
        }
        case IO_SOCKET_EVENT_READ:
            info->read.consumed = info->read.bytes;
            return 1;
        case IO_SOCKET_EVENT_DISCONNECTED: {
            ConnectAttempt* attempt = static_cast<ConnectAttempt*>(*userWord);
            *userWord = nullptr;
            IoSocketDestroy(socket);
            if (attempt)
                AttemptEnd(attempt);
            return 0;
        }
        default:
            return 0;
    }
}

//============================================================================
// External address
//============================================================================

struct WebStep {
    CCritSect lock;
    TStrArray8* report;
    IoSocket* socket = nullptr;
    bool disconnecting = false;
    TStrArray8 reply;
    char request[DIAG_HOST_CHARS + 64];
    uint32_t requestBytes = 0;
};

void WebDisconnect(WebStep* step) {
    if (step->socket && !step->disconnecting) {
        step->disconnecting = true;
        IoSocketDisconnect(step->socket);
    }
}

int32_t WebProc(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord) {
    switch (event) {
        case IO_SOCKET_EVENT_CONNECT_FAILED: {
            WebStep* step = static_cast<WebStep*>(info->connect.userValue);
            {
                CCritSectLock lock(step->lock);
                StrPrintfAppend(step->report, "Connect failed\n");
            }
            GetTestEvent()->Set();
            return 0;
        }
        case IO_SOCKET_EVENT_CONNECTED: {
            WebStep* step = static_cast<WebStep*>(info->connect.userValue);
            *userWord = step;
            CCritSectLock lock(step->lock);
            step->socket = socket;
            if (!IoSocketWrite(socket, step->request, step->requestBytes))
                WebDisconnect(step);
            return 1;
        }
        case IO_SOCKET_EVENT_READ: {
            WebStep* step = static_cast<WebStep*>(*userWord);
            info->read.consumed = info->read.bytes;
            CCritSectLock lock(step->lock);
            const uint32_t room = DIAG_REPLY_MAX_BYTES - step->reply.Count();
            const uint32_t take = info->read.bytes < room ? info->read.bytes : room;
            step->reply.AddArray(reinterpret_cast<const char*>(info->read.data), take);
            if (take < info->read.bytes) {
                LogPrintf(LOG_ERROR, "Diag: external-address reply longer than %u bytes, cut",
                          DIAG_REPLY_MAX_BYTES);
                WebDisconnect(step);
            }
            return 1;
        }
        case IO_SOCKET_EVENT_DISCONNECTED: {
            WebStep* step = static_cast<WebStep*>(*userWord);
            *userWord = nullptr;
            IoSocketDestroy(socket);
            if (!step)
                return 0;
            {
                CCritSectLock lock(step->lock);
                step->socket = nullptr;
                const char* body = nullptr;
                uint32_t bodyBytes = 0;
                if (ReplyFindBody(step->reply.Ptr(), step->reply.Count(), &body, &bodyBytes)) {
                    ReportAppendBytes(step->report, body, bodyBytes);
                    StrPrintfAppend(step->report, "\n\n");
                } else {
                    StrPrintfAppend(step->report, "Invalid http response\n");
                }
            }
            GetTestEvent()->Set();
            return 0;
        }
        default:
            return 0;
    }
}

//============================================================================
// Route trace
//============================================================================

struct ExecJob {
    const char* command;
    char address[DIAG_ADDRESS_TEXT_CHARS];
    TStrArray8 output;
};

uint32_t ExecProc(IThreadContext*, void* param) {
    ExecJob* job = static_cast<ExecJob*>(param);
    CommandRun(job->command, job->address, &job->output, GetCancelEvent());
    return 0;
}

}  // namespace

//============================================================================
// Steps
//============================================================================

bool ReplyFindBody(const char* reply, uint32_t bytes, const char** body, uint32_t* bodyBytes) {
    auto find = [&](uint32_t from, const char* tag) -> uint32_t {
        const uint32_t tagBytes = StrLen(tag);
        for (uint32_t i = from; i + tagBytes <= bytes; ++i) {
            if (!StrCmpI(reply + i, tag, tagBytes))
                return i;
        }
        return bytes;
    };
    const uint32_t open = find(0, "<body>");
    if (open == bytes)
        return false;
    const uint32_t start = open + 6;
    const uint32_t close = find(start, "</body>");
    if (close == bytes)
        return false;
    *body = reply + start;
    *bodyBytes = close - start;
    return true;
}

void StepConnectivity(const DiagConfig& config, const char* host, TStrArray8* report) {
    LookupResult* result = new LookupResult;
    if (!Lookup(config, host, DIAG_LOOKUP_PORT_CONNECT, result, report)) {
        delete result;
        return;
    }
    StrPrintfAppend(report, "%s\n", host);
    ConnectStep step;
    step.report = report;
    step.pending = 1;
    for (uint16_t port : config.connectPorts) {
        if (!port)
            continue;
        for (uint32_t i = 0; i < result->count; ++i) {
            ConnectAttempt* attempt = new ConnectAttempt;
            attempt->step = &step;
            attempt->address = result->addresses[i];
            IoAddressSetPort(&attempt->address, port);
            {
                CCritSectLock lock(step.lock);
                ++step.pending;
            }
            IoSocketConnect(nullptr, &attempt->address, ConnectProc, attempt, nullptr, 0, nullptr, 0, 0, 0, 0);
        }
    }
    delete result;
    // Drops the initial count; the attempt that ends last signals.
    ConnectAttempt* initial = new ConnectAttempt;
    initial->step = &step;
    AttemptEnd(initial);
    WaitForStep(config, [] { IoSocketCancelConnect(ConnectProc, 0); });
}

void StepExternalAddress(const DiagConfig& config, const char* host, TStrArray8* report) {
    LookupResult* result = new LookupResult;
    if (!Lookup(config, host, DIAG_WEB_PORT, result, report)) {
        delete result;
        return;
    }
    WebStep* step = new WebStep;
    step->report = report;
    step->requestBytes = static_cast<uint32_t>(
        StrPrintf(step->request, sizeof(step->request), "GET /index.html HTTP/1.1\r\nHost: %s\r\n\r\n", host));
    IoSocketConnect(nullptr, &result->addresses[0], WebProc, step, nullptr, 0, nullptr, 0, 0, 0, 0);
    delete result;
    // A peer that keeps the connection open is disconnected at the end of
    // the wait, so that its reply is read all the same.
    WaitForStep(config, [step] {
        IoSocketCancelConnect(WebProc, 0);
        CCritSectLock lock(step->lock);
        WebDisconnect(step);
    });
    delete step;
}

void StepRouteTrace(const DiagConfig& config, const char* host, TStrArray8* report) {
    LookupResult* result = new LookupResult;
    if (!Lookup(config, host, DIAG_WEB_PORT, result, report)) {
        delete result;
        return;
    }
    const uint32_t count = result->count;
    ExecJob* jobs = new ExecJob[count];
    IThread** threads = new IThread*[count];
    for (uint32_t i = 0; i < count; ++i) {
        jobs[i].command = config.routeCommand;
        wchar text[DIAG_ADDRESS_TEXT_CHARS];
        IoAddressToString(&result->addresses[i], text, DIAG_ADDRESS_TEXT_CHARS, IO_ADDRESS_FORMAT_ADDRESS);
        StrUtf16ToUtf8(jobs[i].address, text, sizeof(jobs[i].address));
        threads[i] = nullptr;
        // The address's own buffer: no thread writes it when none started.
        if (!ThreadCreate(ExecProc, &jobs[i], u"Exec", &threads[i]))
            AppendFailure(&jobs[i].output, nullptr, "ThreadCreate", static_cast<int>(ThreadGetCreateError()),
                          nullptr);
    }
    delete result;
    for (uint32_t i = 0; i < count; ++i) {
        if (threads[i]) {
            threads[i]->Stop();
            threads[i]->Release();
        }
        if (jobs[i].output.Count())
            ReportAppendBytes(report, jobs[i].output.Ptr(), jobs[i].output.Count() - 1);
    }
    delete[] threads;
    delete[] jobs;
}

void StepGraphics(const DiagConfig& config, TStrArray8* report) {
    const char* folder = getenv("TMPDIR");
    if (!folder || !folder[0])
        folder = "/tmp";
    char path[512];
    if (StrPrintf(path, sizeof(path), "%s/VLTXXXXXX", folder) >= static_cast<int>(sizeof(path)) - 1)
        return;
    const int fd = mkostemp(path, O_CLOEXEC);
    if (fd < 0)
        return;
    CommandRun(config.graphicsCommand, nullptr, report, GetCancelEvent(), fd);
    close(fd);
    wchar widePath[512];
    StrUtf8ToUtf16(widePath, path, arrsize(widePath));
    uint32_t error = 0;
    if (File::CFileHandle* file = FileOpen(widePath, FILE_OPEN_READ, &error)) {
        uint32_t bytes = 0;
        const void* data = FileReadAll(file, &bytes);
        if (data && bytes)
            ReportAppendBytes(report, data, bytes);
        FileReleaseData(file, data);
        HandleRelease(file);
    } else {
        StrPrintfAppend(report, "Error %u: unable to read file %S\n", error, widePath);
    }
    unlink(path);
}

}  // namespace Diag
