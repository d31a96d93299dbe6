/*
 * Backs the IInetMsg interface with one concrete class and gives the writer a way past that
 * interface to the received bytes and the parse state. A message owns a list of headers, a header
 * a list of values and a value a list of parts, linked through members inside the nodes
 * themselves. Parsing can stretch over several calls, so the state, the gathered head and the
 * count of body bytes are members. The body is held either as pending or as installed, and the
 * writer can look at it without changing which.
 */
#pragma once
// The reader's implementation, shared with the writer of this module.

#include "Services/InetMsg/InetMsg.h"

// Created by InetMsgCreate, which puts the object and the first block of its pool into one
// allocation. The public part below the interface exists for the writer, which can pass on
// received bytes instead of building them again.
class CInetMsg final : public IInetMsg {
public:
    struct Part final : IInetPart {
        TLink<Part> link;
        const char* name = nullptr;
        uint32_t nameLength = 0;
        const char* value = nullptr;
        uint32_t valueLength = 0;

        const char* GetName() const override { return name; }
        uint32_t GetNameLength() const override { return nameLength; }
        const char* GetValue() const override { return value; }
        uint32_t GetValueLength() const override { return valueLength; }
        IInetPart* GetNext() const override { return link.Next(); }
    };

    // Declared ahead because the two types need each other: a value points back to its header,
    // while the header's list takes the offset of HeaderValue::link and so needs that type
    // complete.
    struct Header;
    struct HeaderValue final : IInetValue {
        TLink<HeaderValue> link;
        const char* text = nullptr;
        uint32_t length = 0;
        // The list is given the offset of the link inside Part. A node with a single link can be
        // in only one list at a time, so it has to be unlinked before it goes into another.
        TList<Part> parts{ListLinkOffset(&Part::link)};
        // An empty list alone can't tell a value that hasn't been split yet from one that was
        // split and gave no parts.
        bool partsBuilt = false;
        Header* owner = nullptr;

        const char* GetText() const override { return text; }
        uint32_t GetLength() const override { return length; }
        IInetValue* GetNext() const override { return link.Next(); }
        IInetValue* GetPrev() const override;
    };

    struct Header final : IInetHeader {
        TLink<Header> link;
        const char* name = nullptr;
        uint32_t nameLength = 0;
        TList<HeaderValue> values{ListLinkOffset(&HeaderValue::link)};
        const char* joined = nullptr;

        const char* GetName() const override { return name; }
        uint32_t GetNameLength() const override { return nameLength; }
        IInetValue* GetFirstValue() const override { return values.Head(); }
        IInetValue* GetLastValue() const override { return values.Tail(); }
        IInetHeader* GetNext() const override { return link.Next(); }
    };

    CInetMsg(uint32_t poolBytes, uint32_t poolChunkBytes);
    ~CInetMsg() override;
    // The destructor is virtual, so deleting through an IInetMsg pointer ends up here after the
    // destructor has run. One MemFree returns the object together with the first pool block behind
    // it, which is why nothing may use that block once destruction is over.
    static void operator delete(void* block) { MemFree(block); }

    TLink<CInetMsg> m_link;

    // IInetMsg
    const char* GetService() override;
    const char* GetRequest() override;
    void SetPath(const char* request, const char* service) override;
    uint32_t GetTxnId() const override { return m_txnId; }
    uint32_t GetReplySeq() const override { return m_replySeq; }
    int IsFinalReply() const override { return m_finalReply; }
    int IsReply() const override { return m_reply; }
    uint32_t GetTimeout() const override { return m_timeout; }
    void SetTxnId(uint32_t id) override;
    RapidXml::IXElem* GetXml() override;
    const char* GetBody() override;
    uint32_t GetBodyLength() override;
    void SetBody(const void* data, uint32_t length) override;
    RapidXml::IXElem* NewXml(const char* rootName) override;
    IInetHeader* GetFirstHeader() const override { return m_headers.Head(); }
    IInetHeader* FindHeader(const char* name) const override;
    IInetHeader* FindHeader(char letter) const override;
    IInetValue* GetFirstValue(const char* name) const override;
    IInetValue* GetFirstValue(char letter) const override;
    const char* GetHeaderText(IInetHeader* header) override;
    IInetPart* GetValuePart(IInetValue* value, const char* paramName) override;
    const char* GetPartText(IInetValue* value, const char* paramName) override;
    int32_t GetPartInt(IInetValue* value, const char* paramName, int32_t defaultValue) override;
    // Default arguments don't carry over to an override: a call through CInetMsg has to pass the
    // lengths, -1 included, while a call through IInetMsg may leave them out.
    IInetValue* AddHeader(const char* name, const char* value, int32_t nameLength, int32_t valueLength) override;
    IInetValue* AddHeader(char letter, const char* value, int32_t valueLength) override;
    void RemoveHeaders() override;
    void RemoveHeader(const char* name, int32_t nameLength) override;
    void RemoveHeader(char letter) override;
    void RemoveValue(const char* name, IInetValue* value, int32_t nameLength) override;
    void RemoveValue(char letter, IInetValue* value) override;
    void Reset() override;
    int ParseWhole(const void* data, uint32_t length) override;
    int ParseOut(CInetMsgOut* messageOut) override;
    int Parse(int* complete, uint32_t* used, const void* data, uint32_t dataLen) override;
    int ParseHead(int* complete, uint32_t* used, const void* data, uint32_t dataLen) override;
    const char* GetError() const override { return m_error; }
    const char* GetMethod() const override { return m_method; }
    const char* GetUri() override;
    const char* GetPathSegment(uint32_t index) const override;
    uint32_t GetPathSegmentCount() const override { return m_segments.Count(); }
    const char* GetExtension(const char* defaultValue) const override;
    const char* GetQuery() const override { return m_query; }
    const char* GetFragment() const override { return m_fragment; }
    uint32_t GetStatusCode() const override { return m_statusCode; }
    const char* GetReason() const override { return m_reason; }
    const char* GetProtocol() const override { return m_protocol; }
    uint32_t GetMajorVersion() const override { return m_major; }
    uint32_t GetMinorVersion() const override { return m_minor; }
    int IsHttp() const override;
    RapidXml::CXParser* GetParser() override { return &m_parser; }
    int32_t GetContentLength() const override { return m_contentLength; }
    int IsComplete() const override { return m_state == STATE_COMPLETE; }
    int HasContentLength() const override { return m_lengthSeen; }

    // For the writer.
    bool IsBodyPending() const { return m_bodyPending; }
    // The received head as it lies gathered, or null after a change.
    const char* GetRawHead(uint32_t* length) const;
    // The whole received message when it lies in one piece, else null.
    const char* GetRawWhole(uint32_t* length) const;
    // The XML document made or parsed so far, without parsing.
    RapidXml::IXElem* PeekXml() const { return m_xml; }
    // The body as received (pending or installed), without installing it.
    const char* PeekBody(uint32_t* length) const;

    // Position in the message, kept between calls so that a piece may end anywhere, even between a
    // CR and its LF. STATE_LINE has to stay the starting value of m_state, and IsComplete accepts
    // STATE_COMPLETE alone.
    enum EState : uint32_t {
        STATE_LINE = 0,
        STATE_CR = 1,
        STATE_LINE_START = 2,
        STATE_END_CR = 3,
        STATE_HEAD_DONE = 4,
        STATE_BODY = 5,
        STATE_COMPLETE = 6,
    };

private:
    // Text in the pool: a zero-terminated copy.
    char* PoolCopy(const char* text, uint32_t length);
    void* PoolAlloc(uint32_t bytes);
    int Fail(uint32_t check, const char* data, uint32_t pos);
    void FailText(const char* text);
    void ClearRaw();
    void InstallBody();

    int ParseHeadText(char* head, uint32_t length);
    // The start line and header helpers take the same head and length and move through it by the
    // shared position pos.
    int ParseStartLine(const char* head, uint32_t length, uint32_t* pos);
    int ParseRequestLine(const char* head, uint32_t length, uint32_t* pos);
    int ParseHeaderLine(const char* head, uint32_t length, uint32_t* pos);
    int ParseListValues(Header* header, const char* head, uint32_t length, uint32_t* pos);

    Header* FindByName(const char* name, uint32_t length) const;
    Header* NewHeader(const char* name, uint32_t length);
    HeaderValue* AddValueTo(Header* header, const char* text, uint32_t length);
    void UnlinkValue(Header* header, HeaderValue* value);
    void BuildParts(HeaderValue* value);
    IInetValue* AddHeaderDef(const InetHeaderDef* def, const char* name, uint32_t nameLength, const char* value,
                             uint32_t valueLength);

    RapidXml::CXParser m_parser;
    TList<Header> m_headers{ListLinkOffset(&Header::link)};

    // Start line.
    const char* m_protocol = "";
    uint32_t m_major = 0;
    uint32_t m_minor = 0;
    // Null, not empty, while there is no method; the query, fragment, reason and protocol start as
    // "" and can be read as text right away.
    const char* m_method = nullptr;
    TFArray<const char*> m_segments;
    const char* m_query = "";
    const char* m_fragment = "";
    const char* m_uri = nullptr;
    uint32_t m_statusCode = 0;
    const char* m_reason = "";

    // Transaction fields.
    uint32_t m_txnId = 0;
    uint32_t m_timeout = 0;
    int m_reply = 0;
    int m_finalReply = 0;
    uint32_t m_replySeq = 0;

    // Body.
    int32_t m_contentLength = -1;
    // Needed beside the length, since 0 can come from a header saying 0 or from a head that had no
    // such header.
    int m_lengthSeen = 0;
    const char* m_body = nullptr;
    uint32_t m_bodyLength = 0;
    const char* m_pendingBody = nullptr;
    uint32_t m_pendingLength = 0;
    // Tells which of the two pointer and length pairs above holds the body; the pointer can't, as
    // a body may be empty.
    bool m_bodyPending = false;
    // A null m_xml may mean that no parse was made or that one failed; this flag separates the
    // two, so a bad body needn't be parsed again.
    bool m_xmlTried = false;
    RapidXml::IXElem* m_xml = nullptr;

    const char* m_error = nullptr;

    // Parsing.
    uint32_t m_state = STATE_LINE;
    // Body bytes taken so far. With a content length of 100 and pieces carrying 60 and 40 body
    // bytes, it goes from 0 to 60 to 100, where the body ends.
    uint32_t m_bodyReceived = 0;
    char* m_bodyBuffer = nullptr;
    TFArray<char> m_headBuf;
    uint32_t m_headLength = 0;
    // Holds only while the gathered head still matches the fields; after a change the writer has
    // to build the head from them.
    bool m_rawValid = false;
    bool m_wholeContiguous = false;
};

// An unchecked downcast: the message must really be a CInetMsg. Null stays null.
inline CInetMsg* InetMsgImpl(IInetMsg* message) {
    return static_cast<CInetMsg*>(message);
}

// Writes the head of message into out (which must not have written
// anything but may have a start line): start line, headers, transaction
// header.
void InetMsgOutCopyHead(CInetMsgOut* out, IInetMsg* message);
