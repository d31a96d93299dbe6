/*
 * Reports protocol errors of text connections: a log line for each report let through and, when
 * there is a message, a file with that line and the message's head. ReportProtocolErrorF fills in
 * the error and forwards to ReportProtocolError, which drops reports that come too soon or repeat
 * a recent kind before it writes anything. The memory for this is static and guarded by s_busy,
 * which makes a report that arrives during another one give up instead of waiting.
 */
#include "Services/StsInetSocket/StsInetSocketInternal.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Time.h"
#include "Services/StsLib/StsServerConfig.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace {

// Seconds from 1970-01-01 to 2001-01-01 (UTC).
constexpr uint32_t SECONDS_1970_TO_2001 = 978307200u;
constexpr uint32_t RECENT_KINDS = 4;

volatile int32_t s_busy;
uint32_t s_lastReportMs;
bool s_reported;
// Hashes of the latest kinds reported, oldest first; only the first s_recentCount entries count.
uint32_t s_recent[RECENT_KINDS];
uint32_t s_recentCount;
// Zero until the first report picks a start value from the clock.
uint32_t s_fileNumber;
char s_lastFile[512];

void AppendText(TFArray<uint8_t>* out, const char* text, uint32_t length) {
    out->AddArray(reinterpret_cast<const uint8_t*>(text), length);
}
void AppendText(TFArray<uint8_t>* out, const char* text) {
    AppendText(out, text, StrLen(text));
}

// The message's start line and headers; the body is left out (it may carry
// login material), only its length is written.
void DumpHead(TFArray<uint8_t>* out, IInetMsg* msg) {
    char line[256];
    // A message with a method is a request; without one the start line is that of a response.
    if (msg->GetMethod()) {
        StrPrintf(line, sizeof(line), "%s %s %s\r\n", msg->GetMethod(), msg->GetUri() ? msg->GetUri() : "",
                  msg->GetProtocol() ? msg->GetProtocol() : "");
    } else {
        StrPrintf(line, sizeof(line), "%s %u %s\r\n", msg->GetProtocol() ? msg->GetProtocol() : "",
                  msg->GetStatusCode(), msg->GetReason() ? msg->GetReason() : "");
    }
    AppendText(out, line);
    for (IInetHeader* header = msg->GetFirstHeader(); header; header = header->GetNext()) {
        AppendText(out, header->GetName(), header->GetNameLength());
        AppendText(out, ": ");
        const char* text = msg->GetHeaderText(header);
        AppendText(out, text ? text : "");
        AppendText(out, "\r\n");
    }
    StrPrintf(line, sizeof(line), "\r\n[body of %u bytes not written]\r\n", msg->GetBodyLength());
    AppendText(out, line);
}

bool WriteFile(const char* path, const TFArray<uint8_t>& bytes) {
    // The headers may carry login material: the file is the user's alone.
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The mode given to open applies only to a file it creates; one that already exists would keep
    // its old permissions.
    fchmod(fd, 0600);
    uint32_t done = 0;
    // write may take fewer bytes than asked, so the rest is offered again. After an error the
    // partial file stays and the result is false.
    while (done < bytes.Count()) {
        const ssize_t n = write(fd, bytes.Ptr() + done, bytes.Count() - done);
        if (n <= 0)
            break;
        done += static_cast<uint32_t>(n);
    }
    close(fd);
    return done == bytes.Count();
}

}  // namespace

namespace StsInet {

void ReportProtocolError(IInetMsg* msg, const NetErrInfo& error, const char* format, va_list args) {
    char text[NET_ERR_LOG_MESSAGE_CHARS];
    StrPrintfV(text, sizeof(text), format, args);
    // From here on every return has to set s_busy back to 0, or no later report would get through.
    if (AtomicExchange(&s_busy, 1))
        return;
    const uint32_t now = TimeGetMs();
    // Program ids ending in 02, such as 102, skip the interval but not the check for recent kinds.
    const bool everyTime = StsServerGetProgramId() % 100 == 2;
    // The unsigned difference survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (!everyTime && s_reported && now - s_lastReportMs < STS_INET_REPORT_INTERVAL_MS) {
        s_busy = 0;
        return;
    }
    char kindText[512];
    // The message text is not part of the kind, so one failure with varying details counts as the
    // same.
    StrPrintf(kindText, sizeof(kindText), "%s-%s-%u", msg ? msg->GetService() : "", msg ? msg->GetRequest() : "",
              error.line);
    const uint32_t kind = HashBytes(kindText, StrLen(kindText));
    // A repeat leaves the time of the last report alone, so it does not hold back a different
    // kind.
    for (uint32_t i = 0; i < s_recentCount; ++i) {
        if (s_recent[i] == kind) {
            s_busy = 0;
            return;
        }
    }
    if (s_recentCount < RECENT_KINDS) {
        s_recent[s_recentCount++] = kind;
    } else {
        // With A, B, C, D remembered, E leaves B, C, D, E, and A may be reported again.
        memmove(s_recent, s_recent + 1, (RECENT_KINDS - 1) * sizeof(uint32_t));
        s_recent[RECENT_KINDS - 1] = kind;
    }
    s_reported = true;
    s_lastReportMs = now;
    // Seconds since 2001 plus one, so 978307210 gives 11. Later reports count up from there, which
    // keeps names apart within one second.
    if (!s_fileNumber)
        s_fileNumber = static_cast<uint32_t>(time(nullptr)) - SECONDS_1970_TO_2001 + 1;
    else
        ++s_fileNumber;

    // The 64 extra characters hold four numbers of up to 10 digits and 7 characters of
    // punctuation, 47 in all.
    char line[NET_ERR_LOG_MESSAGE_CHARS + 64];
    StrPrintf(line, sizeof(line), "%u (%u:%u:%u): %s", error.code, error.server, error.module, error.line, text);
    if (msg) {
        wchar folder[PATH_MAX_CHARS];
        folder[0] = 0;
        ExeGetLogFolder(folder, PATH_MAX_CHARS);
        // A UTF-16 unit needs at most three bytes in UTF-8; a surrogate pair takes four for its
        // two units.
        char folder8[PATH_MAX_CHARS * 3];
        StrUtf16ToUtf8(folder8, folder, sizeof(folder8));
        char path[sizeof(s_lastFile)];
        const uint32_t length = StrLen(folder8);
        const char* separator = length && folder8[length - 1] != '/' ? "/" : "";
        StrPrintf(path, sizeof(path), "%s%sStsInetSocket_%u_{%u}.log", folder8, separator, kind, s_fileNumber);
        TFArray<uint8_t> bytes;
        AppendText(&bytes, line);
        AppendText(&bytes, "\r\n");
        DumpHead(&bytes, msg);
        if (WriteFile(path, bytes))
            StrCopy(s_lastFile, path, sizeof(s_lastFile));
    }
    // Passed through "%s" because the text may contain percent signs from the message.
    LogPrintf(LOG_ERROR, "%s", line);
    s_busy = 0;
}

void ReportProtocolErrorF(IInetMsg* msg, uint32_t code, const char* format, ...) {
    NetErrInfo error;
    NetErrInfoInit(&error, code);
    error.module = STS_INET_MODULE_SOCKET;
    va_list args;
    va_start(args, format);
    ReportProtocolError(msg, error, format, args);
    va_end(args);
}

}  // namespace StsInet

// The file number is kept, so reports after a reset do not reuse earlier names.
void StsInetReportResetForTest() {
    s_reported = false;
    s_recentCount = 0;
    s_lastFile[0] = 0;
}

void StsInetReportLastFileForTest(char* out, uint32_t chars) {
    StrCopy(out, s_lastFile, chars);
}
