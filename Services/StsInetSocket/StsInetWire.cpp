#include "Services/StsInetSocket/StsInetWire.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Error.h"
#include "Services/StsLib/StsServerConfig.h"
#include "Services/StsLib/StsServerEntry.h"
#include "Services/Xml/RapidXml.h"

#include <cstring>

namespace {

constexpr uint32_t NUMBER_CHARS = 32;

// A decimal u32; "-1" and other negative numbers read as their 32-bit
// patterns. 0 when the text is not a number.
int ReadNumber(const char* text, uint32_t* out) {
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    const bool negative = *text == '-';
    if (negative)
        ++text;
    if (*text < '0' || *text > '9')
        return 0;
    uint64_t value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + static_cast<uint32_t>(*text - '0');
        if (value > 0xFFFFFFFFull)
            return 0;
        ++text;
    }
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    if (*text)
        return 0;
    *out = negative ? static_cast<uint32_t>(0u - static_cast<uint32_t>(value)) : static_cast<uint32_t>(value);
    return 1;
}

uint32_t ChildNumber(const RapidXml::IXElem* root, const char* name, bool* present) {
    uint32_t value = 0;
    const char* text = root->GetChildValue(name);
    *present = text && ReadNumber(text, &value);
    return *present ? value : 0;
}

void ElemNumber(CInetMsgOut* out, const char* name, uint32_t value) {
    char text[NUMBER_CHARS];
    StrPrintf(text, NUMBER_CHARS, "%u", value);
    out->Elem(name, text);
}

void CopyName(char* dst, const char* src, uint32_t srcLength) {
    if (!src) {
        dst[0] = 0;
        return;
    }
    StrCopyUtf8(dst, src, STS_INET_PRODUCT_NAME_BYTES, srcLength);
}

// Parses an address text into the identity entry: default port 9, and
// port 9 becomes 0.
int ReadAddress(const char* text, uint32_t length, StsServerEntry* entry) {
    if (!text || !length)
        return 0;
    wchar wide[STS_SERVER_ENTRY_ADDRESS_CHARS + 1];
    StrUtf8ToUtf16(wide, text, STS_SERVER_ENTRY_ADDRESS_CHARS + 1, length);
    return StsServerEntryParseAddress(entry, wide);
}

}  // namespace

void StsInetFormatRequestCode(char* out, uint32_t chars, uint32_t txnId, uint32_t timeoutMs) {
    if (timeoutMs == STS_INET_DEFAULT_TIMEOUT_MS)
        StrPrintf(out, chars, "%u", txnId);
    else
        StrPrintf(out, chars, "%u;timeout=%u", txnId, timeoutMs);
}

void StsInetSetRequestCode(CInetMsgOut* msg, uint32_t txnId, uint32_t timeoutMs) {
    msg->SetTxnRequest(txnId, timeoutMs == STS_INET_DEFAULT_TIMEOUT_MS ? 0 : timeoutMs);
}

uint32_t StsInetReplySeq(int routing, int final, uint32_t sent) {
    if (!routing)
        return 0;
    if (final && !sent)
        return 0;
    return sent + 1;
}

void StsInetFormatReplyAddress(char* out, uint32_t chars, const NetAddress& local, uint32_t productType,
                               uint32_t appIndex, uint32_t deployment, uint32_t epoch) {
    char address[ADDRESS_V6_TEXT_CHARS + 8];
    AddressToString8(&local, sizeof(address), address,
                     AddressGetPort(&local) ? ADDRESS_FORMAT_WITH_PORT : ADDRESS_FORMAT_ADDRESS);
    StrPrintf(out, chars, "*%s %u %u %u %u", address, productType, appIndex, deployment, epoch);
}

void StsInetBuildConnect(CInetMsgOut* out, const StsInetConnInfo& info, const StsServerEntry& server) {
    out->StartRequest("Connect", "Sts");
    out->ElemBegin("Connect");
    ElemNumber(out, "ConnType", info.connType);
    const struct {
        const char* name;
        uint32_t value;
    } expected[] = {
        {"ConnProductType", server.productType},
        {"ConnAppIndex", server.appIndex},
        {"ConnDeployment", server.deployment},
        {"ConnEpoch", server.epoch},
    };
    for (const auto& field : expected) {
        if (field.value)
            ElemNumber(out, field.name, field.value);
    }
    char address[ADDRESS_V6_TEXT_CHARS + 8];
    AddressToString8(&info.local, sizeof(address), address,
                     AddressGetPort(&info.local) ? ADDRESS_FORMAT_WITH_PORT : ADDRESS_FORMAT_ADDRESS);
    out->Elem("Address", address);
    ElemNumber(out, "ProductType", info.productType);
    if (info.productName[0])
        out->Elem("ProductName", info.productName);
    ElemNumber(out, "AppIndex", info.appIndex);
    if (info.deployment)
        ElemNumber(out, "Deployment", info.deployment);
    ElemNumber(out, "Epoch", info.epoch);
    ElemNumber(out, "Program", info.programId ? info.programId : STS_PROGRAM_ID_BAKED);
    ElemNumber(out, "Build", info.buildId ? info.buildId : STS_INET_OWN_BUILD);
    ElemNumber(out, "Process", info.processId);
    if (info.notifyFlags)
        ElemNumber(out, "NotifyFlags", info.notifyFlags);
    if (info.versionFlags)
        ElemNumber(out, "VersionFlags", info.versionFlags);
    out->ElemEnd();
    out->Append("\n", 1);
}

int StsInetReadConnect(IInetMsg* msg, StsInetConnInfo* info, uint32_t ownProgramId) {
    RapidXml::IXElem* root = msg->GetXml();
    if (!root || StrCmp(root->GetName(), "Connect") != 0)
        return 0;
    bool present = false;
    info->connType = ChildNumber(root, "ConnType", &present);
    if (!info->connType)
        return 0;
    info->processId = ChildNumber(root, "Process", &present);
    if (!info->processId)
        return 0;
    StsServerEntry identity;
    memset(&identity, 0, sizeof(identity));
    uint32_t addressLength = 0;
    const char* address = root->GetChildValue("Address", &addressLength);
    if (!ReadAddress(address, addressLength, &identity))
        return 0;
    identity.productType = ChildNumber(root, "ProductType", &present);
    identity.appIndex = ChildNumber(root, "AppIndex", &present);
    identity.deployment = ChildNumber(root, "Deployment", &present);
    identity.epoch = ChildNumber(root, "Epoch", &present);
    uint32_t program = ChildNumber(root, "Program", &present);
    if (program == 0xFFFFFFFFu)
        program = ownProgramId;
    const uint32_t build = ChildNumber(root, "Build", &present);
    if (!program || !build)
        return 0;
    info->identity = identity;
    uint32_t length = 0;
    const char* name = root->GetChildValue("ProductName", &length);
    CopyName(info->peerProductName, name, length);
    info->productType = ChildNumber(root, "ConnProductType", &present);
    name = root->GetChildValue("ConnProductName", &length);
    CopyName(info->productName, name, length);
    info->appIndex = ChildNumber(root, "ConnAppIndex", &present);
    info->deployment = ChildNumber(root, "ConnDeployment", &present);
    info->epoch = ChildNumber(root, "ConnEpoch", &present);
    info->programId = program;
    info->buildId = build;
    info->notifyFlags = ChildNumber(root, "NotifyFlags", &present);
    info->versionFlags = ChildNumber(root, "VersionFlags", &present);
    return 1;
}

int StsInetReadConnectHeader(IInetMsg* msg, StsInetConnInfo* info, uint32_t ownProgramId) {
    IInetValue* value = msg->GetFirstValue("X-Sts-Connect");
    if (!value)
        return -1;
    auto number = [&](const char* param, uint32_t* out) {
        *out = 0;
        const char* text = msg->GetPartText(value, param);
        return text && ReadNumber(text, out);
    };
    uint32_t connType = 0;
    if (!number(nullptr, &connType) || !connType)
        return 0;
    StsServerEntry identity;
    memset(&identity, 0, sizeof(identity));
    const char* address = msg->GetPartText(value, "address");
    if (!ReadAddress(address, address ? StrLen(address) : 0, &identity))
        return 0;
    number("product", &identity.productType);
    number("index", &identity.appIndex);
    number("deployment", &identity.deployment);
    number("epoch", &identity.epoch);
    uint32_t process = 0, program = 0, build = 0, notify = 0, version = 0;
    number("process", &process);
    if (!number("program", &program) || program == 0xFFFFFFFFu)
        program = ownProgramId;
    number("build", &build);
    if (!process || !program || !build)
        return 0;
    // The peer's protocol gives the HTTP bit; the "notify" parameter, when
    // given, replaces the whole word.
    notify = msg->IsHttp() ? STS_INET_NOTIFY_HTTP : 0;
    if (msg->GetPartText(value, "notify"))
        number("notify", &notify);
    number("version", &version);
    info->connType = connType;
    info->identity = identity;
    info->processId = process;
    info->programId = program;
    info->buildId = build;
    info->notifyFlags = notify;
    info->versionFlags = version;
    const char* name = msg->GetPartText(value, "productName");
    CopyName(info->peerProductName, name, name ? StrLen(name) : 0);
    return 1;
}

void StsInetWriteErrorBody(CInetMsgOut* out, const NetErrInfo& error) {
    NetErrInfoWriteXml(out, &error);
    out->Append("\n", 1);
}

void StsInetReadErrorBody(IInetMsg* msg, NetErrInfo* out) {
    RapidXml::IXElem* root = msg->GetXml();
    if (!root || StrCmp(root->GetName(), "Error") != 0 || !NetErrInfoReadXml(out, root, 0) ||
        out->code == static_cast<uint32_t>(NET_ERR_PENDING)) {
        NetErrInfoInit(out, NET_ERR_BAD_DATA);
        out->module = STS_INET_MODULE_SOCKET;
        out->text = "StsInetSocket: invalid transaction reply";
        return;
    }
    if (!out->server)
        out->server = 0xFFFF;
}

//============================================================================
// Fragments
//============================================================================

namespace {

bool LineIs(const uint8_t* line, uint32_t length, const char* name) {
    const uint32_t nameLength = StrLen(name);
    if (length <= nameLength || line[nameLength] != ':')
        return false;
    for (uint32_t i = 0; i < nameLength; ++i) {
        uint8_t c = line[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<uint8_t>(c - 'A' + 'a');
        if (c != static_cast<uint8_t>(name[i]))
            return false;
    }
    return true;
}

void AppendText(TFArray<uint8_t>* out, const char* text) {
    out->AddArray(reinterpret_cast<const uint8_t*>(text), StrLen(text));
}

}  // namespace

void StsInetBuildFragments(const uint8_t* message, uint32_t headBytes, uint32_t bodyBytes, uint32_t group,
                           const char* replyAddress, TFArray<uint8_t>* out, TFArray<uint32_t>* ends) {
    // The head's lines without the blank line and without the length.
    TFArray<uint8_t> head;
    bool hasReplyTo = false;
    uint32_t pos = 0;
    while (pos < headBytes) {
        uint32_t end = pos;
        while (end + 1 < headBytes && !(message[end] == '\r' && message[end + 1] == '\n'))
            ++end;
        const uint32_t length = end - pos;
        const uint8_t* line = message + pos;
        pos = end + 2;
        if (!length)
            break;
        if (LineIs(line, length, "l") || LineIs(line, length, "content-length"))
            continue;
        if (LineIs(line, length, "p") || LineIs(line, length, "reply-to"))
            hasReplyTo = true;
        head.AddArray(line, length);
        AppendText(&head, "\r\n");
    }
    const uint8_t* body = message + headBytes;
    char line[128];
    for (uint32_t first = 0; first < bodyBytes; first += STS_INET_FRAGMENT_PIECE_BYTES) {
        const uint32_t piece =
            bodyBytes - first < STS_INET_FRAGMENT_PIECE_BYTES ? bodyBytes - first : STS_INET_FRAGMENT_PIECE_BYTES;
        out->AddArray(head.Ptr(), head.Count());
        if (group) {
            StrPrintf(line, sizeof(line), "q:%u\r\n", group);
            AppendText(out, line);
        }
        if (replyAddress && !hasReplyTo) {
            AppendText(out, "p:");
            AppendText(out, replyAddress);
            AppendText(out, "\r\n");
        }
        StrPrintf(line, sizeof(line), "n:bytes %u-%u/%u\r\nl:%u\r\n\r\n", first, first + piece - 1, bodyBytes, piece);
        AppendText(out, line);
        out->AddArray(body + first, piece);
        ends->Add(out->Count());
    }
}

void StsInetInsertHeader(TFArray<uint8_t>* message, const char* name, const char* value) {
    uint32_t at = 0;
    while (at + 1 < message->Count() && !((*message)[at] == '\r' && (*message)[at + 1] == '\n'))
        ++at;
    at = at + 2 <= message->Count() ? at + 2 : message->Count();
    TFArray<uint8_t> line;
    AppendText(&line, name);
    AppendText(&line, ":");
    AppendText(&line, value);
    AppendText(&line, "\r\n");
    TFArray<uint8_t> result;
    result.AddArray(message->Ptr(), at);
    result.AddArray(line.Ptr(), line.Count());
    result.AddArray(message->Ptr() + at, message->Count() - at);
    message->SetCount(0);
    message->AddArray(result.Ptr(), result.Count());
}

CStsInetFragmentBody::EResult CStsInetFragmentBody::Add(uint32_t first, uint32_t last, uint32_t total,
                                                        const void* data, uint32_t bytes) {
    if (total == 0 || total > STS_INET_FRAGMENT_MAX_TOTAL || last < first || last >= total ||
        last - first + 1 != bytes)
        return FRAGMENT_BAD;
    if (!m_started) {
        m_total = total;
        m_missing.Add(Range{0, total});
        m_started = true;
    } else if (total != m_total) {
        return FRAGMENT_BAD;
    }
    const uint32_t end = last + 1;
    for (uint32_t i = 0; i < m_missing.Count(); ++i) {
        const Range range = m_missing[i];
        if (first < range.first || end > range.end)
            continue;
        m_pieces.Add(Piece{first, bytes, m_body.Count()});
        m_body.AddArray(static_cast<const uint8_t*>(data), bytes);
        if (first == range.first && end == range.end) {
            m_missing.RemoveAt(i);
        } else if (first == range.first) {
            m_missing[i].first = end;
        } else if (end == range.end) {
            m_missing[i].end = first;
        } else {
            m_missing[i].end = first;
            m_missing.InsertAt(Range{end, range.end}, i + 1);
        }
        if (m_missing.Count())
            return FRAGMENT_INCOMPLETE;
        TFArray<uint8_t> joined;
        joined.SetCount(m_total);
        for (const Piece& piece : m_pieces)
            memcpy(joined.Ptr() + piece.first, m_body.Ptr() + piece.at, piece.bytes);
        m_body.Swap(joined);
        return FRAGMENT_COMPLETE;
    }
    return FRAGMENT_BAD;
}

int StsInetReadRange(IInetMsg* msg, uint32_t* first, uint32_t* last, uint32_t* total) {
    IInetValue* value = msg->GetFirstValue(INET_CONTENT_RANGE);
    if (!value)
        return 0;
    char text[96];
    const uint32_t length = value->GetLength() < sizeof(text) - 1 ? value->GetLength() : sizeof(text) - 1;
    memcpy(text, value->GetText(), length);
    text[length] = 0;
    if (!InetParseContentRange(text, first, last, total))
        return 0;
    return *last >= *first && *last - *first + 1 == msg->GetBodyLength();
}
