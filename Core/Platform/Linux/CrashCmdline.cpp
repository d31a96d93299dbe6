// The crash report's command line: the launch arguments as one line, with
// the values of secret parameters replaced. Safe in a signal handler.

#include "Core/Platform/Common/CrashReport.h"

#include "Core/Platform/Linux/ErrorInternal.h"

#include <cstddef>
#include <cstring>

namespace {

const char ERROR_REPORT_REDACTED[] = "*****";

// Launch parameters whose values are secret: account names and credentials.
const char* const s_secretParams[] = {"password", "token", "tokenpassword", "userid", "email"};

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the longest secret parameter name that begins the text (up
// to end), compared without case; 0 when none does.
uint32_t SecretPrefix(const char* text, const char* end) {
    uint32_t best = 0;
    for (const char* name : s_secretParams) {
        uint32_t i = 0;
        while (name[i] && text + i < end && LowerAscii(text[i]) == name[i])
            ++i;
        if (!name[i] && i > best)
            best = i;
    }
    return best;
}

bool IsSecretName(const char* text, const char* end) {
    return SecretPrefix(text, end) == static_cast<uint32_t>(end - text);
}

// One argument; sets redactNext when its value is the next argument.
void FormatArgument(ErrorTextOut* out, const char* arg, const char* end, bool* redactNext) {
    if (arg < end && (*arg == '-' || *arg == '/')) {
        // Switches: names after '-' or '/'; a value follows a secret name in
        // the same argument (after '=' or ':', or straight on) or is the next.
        const char* p = arg;
        while (p < end) {
            while (p < end && (*p == '-' || *p == '/'))
                out->Put(*p++);
            const uint32_t secret = SecretPrefix(p, end);
            if (secret) {
                out->Put(p, secret);
                p += secret;
                if (p < end && (*p == '=' || *p == ':'))
                    out->Put(*p++);
                if (p < end)
                    out->Put(ERROR_REPORT_REDACTED);
                else
                    *redactNext = true;
                return;
            }
            while (p < end && *p != '-' && *p != '/')
                out->Put(*p++);
        }
        return;
    }
    const char* query = static_cast<const char*>(memchr(arg, '?', static_cast<size_t>(end - arg)));
    if (!query) {
        out->Put(arg, static_cast<size_t>(end - arg));
        return;
    }
    // A program URL: name=value pairs after '?', separated by '&'.
    out->Put(arg, static_cast<size_t>(query - arg) + 1);
    for (const char* p = query + 1; p < end;) {
        const char* amp = static_cast<const char*>(memchr(p, '&', static_cast<size_t>(end - p)));
        if (!amp)
            amp = end;
        const char* eq = static_cast<const char*>(memchr(p, '=', static_cast<size_t>(amp - p)));
        if (eq && IsSecretName(p, eq)) {
            out->Put(p, static_cast<size_t>(eq - p) + 1);
            out->Put(ERROR_REPORT_REDACTED);
        } else {
            out->Put(p, static_cast<size_t>(amp - p));
        }
        p = amp;
        if (p < end)
            out->Put(*p++);
    }
}

}  // namespace

uint32_t ErrorReportFormatCmdline(char* dst, uint32_t size, const char* args, uint32_t bytes) {
    ErrorTextOut out{dst, size, 0};
    if (!size)
        return 0;
    bool redactNext = false;
    bool first = true;
    uint32_t index = 0;
    for (uint32_t offset = 0; offset < bytes; ++index) {
        const char* arg = args + offset;
        const char* nul = static_cast<const char*>(memchr(arg, 0, bytes - offset));
        const char* end = nul ? nul : args + bytes;
        offset = static_cast<uint32_t>(end - args) + 1;
        if (index == 0)
            continue;  // the program itself
        if (!first)
            out.Put(' ');
        first = false;
        if (redactNext) {
            out.Put(ERROR_REPORT_REDACTED);
            redactNext = false;
            continue;
        }
        const bool quote = arg == end || memchr(arg, ' ', static_cast<size_t>(end - arg)) ||
                           memchr(arg, '\t', static_cast<size_t>(end - arg));
        if (quote)
            out.Put('"');
        FormatArgument(&out, arg, end, &redactNext);
        if (quote)
            out.Put('"');
    }
    dst[out.length] = 0;
    return out.length;
}
