#pragma once
// The crash report's mail: a plain SMTP dialogue with one configured
// endpoint, on a thread of its own. The mail block and the thread record are
// taken directly from the OS, so that a report can be mailed when the
// program's allocators are out of order.

#include "Core/Basics/Types.h"

class IErrorReportInfo;
namespace Error::Linux {
class CErrorReport;
}

constexpr uint32_t ERROR_MAIL_ENDPOINT_CHARS = 128;
constexpr uint32_t ERROR_MAIL_TIMEOUT_MS = 60000;
constexpr uint32_t ERROR_MAIL_DEFAULT_PORT = 25;
constexpr uint32_t ERROR_MAIL_HOST_CHARS = 128;
constexpr uint32_t ERROR_MAIL_ADDRESS_CHARS = 128;
constexpr uint32_t ERROR_MAIL_RECIPIENTS_CHARS = 512;
constexpr uint32_t ERROR_MAIL_SUBJECT_CHARS = 512;
constexpr uint32_t ERROR_MAIL_NOTES_BYTES = 1536;
// The reply buffer, kept between the replies of one dialogue.
constexpr uint32_t SMTP_REPLY_BUFFER_BYTES = 1461;

// One mail endpoint: "host:port" (the port in any base: 6112, 0x17E0) or
// "host" for port 25, and how long a mail to it may take.
struct ErrorMailEndpoint {
    char address[ERROR_MAIL_ENDPOINT_CHARS];
    uint32_t timeoutMs;
};

// The mail settings. The endpoint is empty until set, and no mail is sent
// without one. The domain goes into the greeting; the sender is the fixed
// envelope and header sender (and the body's sender when the player gives
// no reply address); recipients are one or more addresses separated by ';'.
// Null leaves a setting as it is.
void ErrorSetReportMail(const char* endpoint, const char* domain, const char* sender, const char* recipients);
// The endpoint's time-out (ERROR_MAIL_TIMEOUT_MS at first).
void ErrorSetReportMailTimeout(uint32_t ms);
// The endpoints to try in turn: none until one is set.
uint32_t ErrorGetMailEndpointCount();
const ErrorMailEndpoint* ErrorGetMailEndpoint(uint32_t index);

// The host (up to ':') and the port (the rest, 25 without ':'); false when
// the host is empty or the port is not a number from 1 to 65535.
bool ErrorMailParseEndpoint(const char* endpoint, char* host, uint32_t hostChars, uint32_t* port);

// A running mail thread.
struct ErrorMailThread;

// Prepares the mail of the report and starts its thread (returned), or runs
// the mail on the calling thread when synchronous is set (null returned).
// notes: UTF-8, may be null. includeReply: the body names the player's reply
// address instead of the fixed sender. Null too when nothing could start.
ErrorMailThread* ErrorReportMail(const ErrorMailEndpoint* endpoint, IErrorReportInfo* record,
                                 Error::Linux::CErrorReport* report, const char* notes, bool synchronous,
                                 bool includeReply);
// 1 when the thread has ended, with its exit code: 0 delivered, 1 not.
int ErrorMailThreadDone(ErrorMailThread* thread, uint32_t* exitCode);
// Stops a thread that still runs (its connection is shut down and it ends on
// its own) and lets go of it. Null does nothing.
void ErrorMailThreadKill(ErrorMailThread* thread);

