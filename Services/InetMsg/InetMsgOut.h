#pragma once
// The internet message writer: a start line, header lines and a body for the
// Sts protocol ("STS/1.0", compact header names) or HTTP ("HTTP/1.1", full
// names, optionally in chunks). The body is written through the XML builder
// the writer derives from; the finished message is handed out as pieces for
// one gather write. A writer bound to a received message forwards or
// re-sends it.

#include "Services/ChunkedBuffer/ChunkedBuffer.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/Xml/RapidXml.h"

// Construction flags.
constexpr uint32_t INET_OUT_BODY_ONLY = 0x01;     // with a message: take only its body
constexpr uint32_t INET_OUT_HTTP = 0x02;          // HTTP
constexpr uint32_t INET_OUT_HTTP_CHUNKED = 0x04;  // HTTP in chunks
constexpr uint32_t INET_OUT_STS_CHUNK = 0x08;     // an Sts chunk

// m_flags.
constexpr uint32_t INET_OUT_FLAG_START = 0x01;
constexpr uint32_t INET_OUT_FLAG_REQUEST = 0x02;
constexpr uint32_t HEADER_END_MARK = 0x04;
constexpr uint32_t INET_OUT_FLAG_RAW = 0x08;
constexpr uint32_t INET_OUT_FLAG_REUSE_BODY = 0x10;
constexpr uint32_t INET_OUT_FLAG_HTTP = 0x20;
constexpr uint32_t INET_OUT_FLAG_CHUNK = 0x40;

enum EInetHeadState : uint32_t {
    HEAD_STARTLINE = 0,
    HEAD_HEADER = 1,
    HEAD_FIRST_VALUE = 2,
    HEAD_VALUE = 3,
};

constexpr uint32_t INET_OUT_BODY_INLINE = 5000;
constexpr uint32_t INET_OUT_BODY_CHUNK = 50000;
constexpr uint32_t INET_OUT_HEAD_INLINE = 500;
constexpr uint32_t INET_OUT_HEAD_CHUNK = 4000;
// A head or body at nine tenths of the limits is near them.
constexpr uint32_t INET_OUT_HEAD_NEAR = 29491;
constexpr uint32_t INET_OUT_BODY_NEAR = 58982;
// The path buffer of StartRequest.
constexpr uint32_t INET_OUT_PATH_CHARS = 200;

// "/" service "/" request, each percent-encoded; with number, "#" number
// and, withReply, "R" (final) or "r" and seq when it is not 0. Cut to
// outSize - 1 characters and terminated.
void InetFormatPath(char* out, uint32_t outSize, const char* request, const char* service, uint32_t number,
                    int withReply, int final, uint32_t seq);

struct InetMsgOutStorage {
    alignas(16) uint8_t m_bodyStorage[INET_OUT_BODY_INLINE];
    alignas(16) uint8_t m_headStorage[INET_OUT_HEAD_INLINE];
};

class CInetMsgOut : private InetMsgOutStorage, public RapidXml::CXBuilderBase {
public:
    explicit CInetMsgOut(uint32_t flags = 0);
    CInetMsgOut(IInetMsg* message, uint32_t flags);
    ~CInetMsgOut() override;
    CInetMsgOut(const CInetMsgOut&) = delete;
    CInetMsgOut& operator=(const CInetMsgOut&) = delete;

    // Start lines; a null protocol is "HTTP/1.1" for HTTP, else "STS/1.0".
    void StartRequestLine(const char* method, const char* target, const char* protocol = nullptr);
    // A null reason is the default of the code's class.
    void StartReplyLine(uint32_t code, const char* reason = nullptr, const char* protocol = nullptr);
    // "POST" (HTTP) or "P" and the target InetFormatPath makes.
    void StartRequest(const char* request, const char* service);

    void BeginHeader(const char* name, int32_t nameLength = -1);
    void AddValue(const char* text, int32_t length = -1);
    void AddValueInt(int32_t value);
    void AddListValue(const char* text, int32_t length = -1);
    void AddParam(const char* name, const char* value, int32_t nameLength = -1, int32_t valueLength = -1);
    void EndHeader();
    void AddHeaderLine(const char* name, const char* value);
    void AddHeaderInt(char letter, int32_t value);
    void AddHeaderLetter(char letter, const char* text, int32_t length = -1);

    // Write or rewrite the transaction header in place.
    void SetTxnRequest(uint32_t txnId, uint32_t timeout);
    void SetTxnReply(uint32_t txnId, int final, uint32_t seq);
    void SetContentRange(uint32_t first, uint32_t last, uint32_t total);

    void EndHead();

    uint32_t HeaderBytes() const;
    uint32_t TotalBytes() const;
    // The whole message as pieces (the end of the head must be written).
    const ChunkedSpan* GetSpans(uint32_t* pieceCount) override;
    using RapidXml::CXBuilderBase::GetSpans;
    // Copies the first count bytes of the whole message; the bytes copied.
    uint32_t CopyOut(void* dst, uint32_t count);
    // 1 when the head is below 32,768 bytes and the body below 65,536.
    int FitsLimits(int* nearLimit) const;

    bool IsRequest() const { return (m_flags & INET_OUT_FLAG_REQUEST) != 0; }
    bool IsHttp() const { return (m_flags & INET_OUT_FLAG_HTTP) != 0; }
    bool IsChunk() const { return (m_flags & INET_OUT_FLAG_CHUNK) != 0; }
    bool HasHeader(char letter) const;
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetHeadState() const { return m_headState; }

    // Empties head and body, keeping the HTTP and chunk flags.
    void Reset() override;

    // The head bytes written so far (for tests and dumps).
    const CChunkedBuffer& GetHead() const { return m_head; }

private:
    void HeadAppend(const char* text, uint32_t length);
    void HeadAppend(const char* text);
    bool IsHttpChunkMiddle() const;
    void ReopenHead();
    void RecreateHead();
    void SetTxnValue(const char* text, uint32_t length);
    uint32_t BodyBytes() const;

    CChunkedBuffer m_head;
    uint32_t m_flags = 0;
    uint32_t m_headState = HEAD_STARTLINE;
    const InetHeaderDef* m_headerDef = nullptr;
    uint32_t m_headerLine = 0;
    bool m_headerSkip = false;
    uint32_t m_headerMask = 0;
    uint32_t m_txnValuePos = 0;
    uint32_t m_txnValueLength = 0;
    uint32_t m_lenPos = 0;
    uint32_t m_lenLength = 0;
    int32_t m_contentLength = 0;
    // Where the head's end (blank line, chunk-size line) starts, and the
    // bytes cut off while the head is re-opened.
    uint32_t m_headEndPos = 0;
    bool m_reopened = false;
    TFArray<char> m_savedEnd;
    IInetMsg* m_msg = nullptr;
    const char* m_reuseBody = nullptr;
    uint32_t m_reuseLength = 0;
    TFArray<ChunkedSpan> m_pieces;
};
