#pragma once
// The error record that asynchronous requests hand to their callers: an
// error code (NET_SUCCESS or a code of the error-name table) and where the
// error arose. Besides the record itself it has an 8-byte compact form
// carried in portal replies and an XML element "Error".

#include "Core/Basics/Types.h"
#include "Services/NetErr/NetErrName.h"

namespace RapidXml {
class IXElem;
class IXBuilder;
}  // namespace RapidXml

struct NetErrInfo {
    uint32_t code;    // 0 = NET_SUCCESS
    uint32_t server;  // server number where the error arose
    uint32_t module;  // module number on that server
    uint32_t line;    // source line number on that server
    const char* text;  // message text, or null
};

// The compact form: the low 16 bits of each number, little-endian, no text.
struct NetErrInfoCompact {
    uint16_t code;
    uint16_t server;
    uint16_t module;
    uint16_t line;
};
static_assert(sizeof(NetErrInfoCompact) == 8, "the compact error record is 8 bytes");

// At most one line per this many milliseconds.
constexpr uint32_t NET_ERR_LOG_INTERVAL_MS = 60000;
// Distinct errors remembered; one of them is not logged again.
constexpr uint32_t NET_ERR_LOG_KEYS = 4;
// Characters of a formatted message, the terminator included.
constexpr uint32_t NET_ERR_LOG_MESSAGE_CHARS = 1024;

// The code, and every other field zero.
void NetErrInfoInit(NetErrInfo* info, uint32_t code);
void NetErrInfoFromCompact(NetErrInfo* info, const NetErrInfoCompact& compact);
void NetErrInfoToCompact(const NetErrInfo* info, NetErrInfoCompact* compact);

// Reads the attributes of an "Error" element: of elem itself, or with
// findChild set of its first child "Error". Absent numbers read as 0, an
// absent text as null; the text points into the element's document. 0 with
// a zeroed record when there is no such element.
int NetErrInfoReadXml(NetErrInfo* info, const RapidXml::IXElem* elem, int findChild);
// An element "Error" with each number that is not 0 and the text when there
// is one.
void NetErrInfoWriteXml(RapidXml::IXBuilder* builder, const NetErrInfo* info);

// Logs "%u (%u:%u:%u): %s" with the formatted message (or, for a null
// format, the record's text), unless the same error is among the last four
// distinct ones or a line was logged within the last minute. A caller that
// finds another thread inside returns without logging.
void NetErrInfoLog(int severity, const NetErrInfo* info, const char* format, ...);
