/*
 * Converts a network error record between its full form, a compact form with 16-bit numbers and an
 * XML element, and writes such records to the log. The XML reader and writer share the element and
 * attribute names below and agree that a missing number means 0. Logging drops repeats and limits
 * the rate through one static state shared by all callers, guarded by an atomic flag.
 */
#include "Services/NetErr/NetErrInfo.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Xml/RapidXml.h"

#include <cstdarg>

namespace {

constexpr const char* NET_ERR_XML_ELEMENT = "Error";
constexpr const char* NET_ERR_XML_CODE = "code";
constexpr const char* NET_ERR_XML_SERVER = "server";
constexpr const char* NET_ERR_XML_MODULE = "module";
constexpr const char* NET_ERR_XML_LINE = "line";
constexpr const char* NET_ERR_XML_TEXT = "text";
constexpr uint32_t NET_ERR_NUMBER_CHARS = 16;

// The rate limit's state; whoever sets busy owns the rest.
struct NetErrLogState {
    // 0 when free, 1 while a call is inside NetErrInfoLog.
    volatile int32_t busy;
    // Needed because lastTime alone cannot tell "never logged" from a line logged at time 0.
    bool logged;  // a line has been logged, at lastTime
    uint32_t lastTime;
    // While the ring is still filling, this is the next unused position.
    uint32_t next;   // ring position of the oldest key
    uint32_t count;  // keys held
    uint32_t keys[NET_ERR_LOG_KEYS];
};
NetErrLogState s_netErrLog;

uint32_t ReadNumber(const RapidXml::IXElem* elem, const char* name) {
    const char* value = elem->GetAttr(name);
    return value ? StrToUnsigned(value, nullptr, 10) : 0;
}

// Zero is left out because ReadNumber returns 0 for a missing attribute, so the value survives a
// round trip.
void WriteNumber(RapidXml::IXBuilder* builder, const char* name, uint32_t value) {
    if (!value)
        return;
    // A 32-bit number has at most 10 digits, so 16 characters also hold the terminator.
    char text[NET_ERR_NUMBER_CHARS];
    StrPrintf(text, NET_ERR_NUMBER_CHARS, "%u", value);
    builder->Attr(name, text);
}

}  // namespace

void NetErrInfoInit(NetErrInfo* info, uint32_t code) {
    info->code = code;
    info->server = 0;
    info->module = 0;
    info->line = 0;
    info->text = nullptr;
}

void NetErrInfoFromCompact(NetErrInfo* info, const NetErrInfoCompact& compact) {
    info->code = compact.code;
    info->server = compact.server;
    info->module = compact.module;
    info->line = compact.line;
    info->text = nullptr;
}

// Keeps the low 16 bits of each number, so 70000 becomes 4464; the text is not carried over.
void NetErrInfoToCompact(const NetErrInfo* info, NetErrInfoCompact* compact) {
    compact->code = static_cast<uint16_t>(info->code);
    compact->server = static_cast<uint16_t>(info->server);
    compact->module = static_cast<uint16_t>(info->module);
    compact->line = static_cast<uint16_t>(info->line);
}

// With findChild nonzero, elem is the parent and its first Error child is read; otherwise elem is
// the Error element itself. Without an element, info is zeroed and the result is 0.
int NetErrInfoReadXml(NetErrInfo* info, const RapidXml::IXElem* elem, int findChild) {
    if (elem && findChild)
        elem = elem->GetFirstChild(NET_ERR_XML_ELEMENT);
    if (!elem) {
        NetErrInfoInit(info, 0);
        return 0;
    }
    info->code = ReadNumber(elem, NET_ERR_XML_CODE);
    info->server = ReadNumber(elem, NET_ERR_XML_SERVER);
    info->module = ReadNumber(elem, NET_ERR_XML_MODULE);
    info->line = ReadNumber(elem, NET_ERR_XML_LINE);
    // This stores the pointer as returned, so the text is usable only as long as the element's
    // attribute storage.
    info->text = elem->GetAttr(NET_ERR_XML_TEXT);
    return 1;
}

void NetErrInfoWriteXml(RapidXml::IXBuilder* builder, const NetErrInfo* info) {
    builder->ElemBegin(NET_ERR_XML_ELEMENT);
    WriteNumber(builder, NET_ERR_XML_CODE, info->code);
    WriteNumber(builder, NET_ERR_XML_SERVER, info->server);
    WriteNumber(builder, NET_ERR_XML_MODULE, info->module);
    WriteNumber(builder, NET_ERR_XML_LINE, info->line);
    if (info->text)
        builder->Attr(NET_ERR_XML_TEXT, info->text);
    builder->ElemEnd();
}

void NetErrInfoLog(int severity, const NetErrInfo* info, const char* format, ...) {
    NetErrLogState& state = s_netErrLog;
    // A call that finds the state busy drops its message instead of waiting, which also ends a
    // nested call made from within logging.
    if (AtomicExchange(&state.busy, 1))
        return;

    char formatted[NET_ERR_LOG_MESSAGE_CHARS];
    // A format, when given, replaces the record's own text.
    const char* message = info->text;
    if (format) {
        va_list args;
        va_start(args, format);
        StrPrintfV(formatted, NET_ERR_LOG_MESSAGE_CHARS, format, args);
        va_end(args);
        message = formatted;
    }
    if (!message)
        message = "";

    uint32_t key = HashBytes(message, StrLen(message));
    const uint32_t numbers[4] = {info->code, info->server, info->module, info->line};
    // The numbers are mixed in byte by byte, lowest first, so the same text with another code or
    // line gets its own key. Severity is not part of it.
    for (uint32_t number : numbers) {
        for (uint32_t shift = 0; shift < 32; shift += 8)
            key = HashByteStep(key, static_cast<uint8_t>(number >> shift));
    }

    bool known = false;
    for (uint32_t i = 0; i < state.count; ++i)
        known = known || state.keys[i] == key;
    if (!known) {
        // The key is stored before the interval is checked, so a message held back by the interval
        // counts as known until its key is overwritten.
        state.keys[state.next] = key;
        state.next = (state.next + 1) % NET_ERR_LOG_KEYS;
        if (state.count < NET_ERR_LOG_KEYS)
            ++state.count;
        const uint32_t now = TimeGetMs();
        // Unsigned subtraction stays correct when the clock wraps: from 0xFFFFFFF0 to 0x10 gives
        // 32 ms.
        if (!state.logged || now - state.lastTime >= NET_ERR_LOG_INTERVAL_MS) {
            LogPrintf(severity, "%u (%u:%u:%u): %s", info->code, info->server, info->module, info->line, message);
            state.logged = true;
            state.lastTime = now;
        }
    }

    // Any return added after the flag is taken must also clear it, or all later messages are
    // dropped.
    AtomicExchange(&state.busy, 0);
}
