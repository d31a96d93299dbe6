#pragma once
// Internet messages: the reader (CInetMsg behind IInetMsg) that parses Sts
// requests and replies ("STS/1.0") and HTTP/1.x messages piece by piece, and
// the syntax it shares with the writer (InetMsgOut.h): the known header
// names with their one-letter compact forms, the character classes of paths
// and header values, percent and form encoding and query parameters.
//
// Every text of a message lives in the message's pool and stays valid until
// Reset or destruction. A head is gathered in the message and parsed there; a
// body that lies whole in the piece handed to Parse is referenced, so that
// piece must outlive the caller's use of the body.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Services/Xml/RapidXml.h"

class CInetMsgOut;
class CInetMsg;

//============================================================================
// Known headers
//============================================================================

enum EInetHeaderType : uint32_t {
    TYP_LENGTH = 0,  // Content-Length: read into the content length, never stored
    TYP_TXN = 1,     // the transaction header: read into the transaction fields
    TYP_SINGLE = 2,  // one value; a repeated header is dropped
    TYP_MULTI = 3,   // a comma-separated list; repeated headers add values
};

// Header ids are the compact letters.
constexpr char INET_ACCEPT = 'a';
constexpr char INET_CONTENT_TYPE = 'c';
constexpr char INET_CONTENT_ENCODING = 'e';
constexpr char INET_FROM = 'f';
constexpr char INET_FROM_GAME = 'g';
constexpr char INET_TRACE_ID = 'i';
constexpr char INET_CONTENT_LENGTH = 'l';
constexpr char INET_STREAM = 'm';
constexpr char INET_CONTENT_RANGE = 'n';
constexpr char INET_REPLY_TO = 'p';
constexpr char INET_SEQUENCE = 'q';
constexpr char INET_REFER_TO = 'r';
constexpr char INET_TXN = 's';
constexpr char INET_TO = 't';
constexpr char INET_VIA = 'v';
constexpr char INET_TRANSFER_ENCODING = 'x';
constexpr char INET_TIMESTAMP = 'z';

constexpr uint32_t INET_HEADER_DEF_COUNT = 60;

// Limits of a received message.
constexpr uint32_t INET_MAX_HEAD_BYTES = 32768;     // a head must stay below
constexpr uint32_t INET_MAX_BODY_BYTES = 65536;     // a content length may reach
constexpr uint32_t INET_MAX_STATUS_LINE = 200;      // a status line must stay below
constexpr uint32_t INET_MAX_TARGET_CHARS = 2048;    // path, query and fragment
constexpr uint32_t INET_MAX_METHOD_CHARS = 10;

// Sizes the Sts sockets and the HTTP requests create messages with.
constexpr uint32_t INET_MSG_SPARE_BYTES = 4096;
constexpr uint32_t INET_MSG_POOL_CHUNK_BYTES = 16384;

struct InetHeaderDef : THashKeyStrPtr<char, THashKeyStrCmpI> {
    char letter;    // compact form, 0 for none
    uint32_t type;  // EInetHeaderType
    const char* name;  // full name; null for the default definition
    uint32_t nameLength;
    THashNode<InetHeaderDef> hashNode;
};

// A one-character name is a compact letter ('A'-'Z' fold); a longer one
// (length -1: zero-terminated) is looked up without regard to case. Unknown
// names give the default definition (no letter, TYP_SINGLE, no name).
const InetHeaderDef* InetFindHeaderDef(const char* name, int32_t length);
// The definition of a compact letter, or null.
const InetHeaderDef* InetFindHeaderLetter(char letter);

//============================================================================
// Character classes and encodings
//============================================================================

enum EInetHeaderClass : uint8_t {
    INET_HDR_TOKEN = 0x01 | 0x04,  // token characters
    INET_HDR_VALUE = 0x02,         // characters a header value may carry
};

// Header class flags of a byte.
uint8_t InetHeaderClass(uint8_t ch);

// Percent encoding of a path segment: path characters stay, every other
// byte becomes "%XX". Appends to out (no terminator).
void InetPercentEncode(TFArray<char>* out, const char* text, uint32_t length);
// Form encoding: unreserved, sub-delimiters but "+", ":", "@", "/", "?"
// stay, a space becomes "+", every other byte "%XX". Appends to out.
void InetFormEncode(TFArray<char>* out, const char* text, uint32_t length);
// Decodes "%XX" (either case) and, with plusIsSpace, "+" to a space into out
// (room for length bytes); the decoded length, or -1 for a bad escape.
int32_t InetUriDecode(uint32_t length, const char* text, char* out, int plusIsSpace);

// Appends value, quoted when it holds one of the separators outside a quoted
// string or ends inside one; a value with a byte that no header value may
// carry is logged and written as "".
void InetQuoteValue(TFArray<char>* out, const char* text, uint32_t length, const char* separators);

// One query parameter: key is the decoded name; name and value lie behind
// the record in the same allocation.
struct InetUriParam : THashKeyStrPtr<char, THashKeyStrCmp> {
    const char* value;
    uint32_t valueLength;
    bool fromCoreHeap;
    THashNode<InetUriParam> hashNode;
};

// Fills hash (initialised by the caller with the hashNode offset, or left
// uninitialised to be set up here) with the parameters of a query ("?" and
// one "&" in front are skipped). Records come from allocator, or from the
// core allocator (arena 2) when it is null; free those with
// InetFreeUriParams. 1 on success, 0 on a pair without "=" or a bad escape.
int InetParseUriParams(THash<InetUriParam>* hash, const char* query, int32_t length, ITempHeap* allocator);
// Unlinks every parameter and frees the ones from the core allocator.
void InetFreeUriParams(THash<InetUriParam>* hash);

// 1 for "application/xml", "text/xml" or a type of more than 4 characters
// ending in "+xml".
int InetIsXmlType(const char* type, int32_t length);
// "bytes first-last/total"; 0 when the prefix, "-" or "/" is missing.
int InetParseContentRange(const char* text, uint32_t* first, uint32_t* last, uint32_t* total);

//============================================================================
// Headers, values and parts
//============================================================================

class IInetPart {
public:
    virtual const char* GetName() const = 0;  // null for the main part
    virtual uint32_t GetNameLength() const = 0;
    virtual const char* GetValue() const = 0;  // null for a parameter without "="
    virtual uint32_t GetValueLength() const = 0;
    virtual IInetPart* GetNext() const = 0;

protected:
    virtual ~IInetPart() = default;
};

class IInetValue {
public:
    virtual const char* GetText() const = 0;
    virtual uint32_t GetLength() const = 0;
    virtual IInetValue* GetNext() const = 0;
    virtual IInetValue* GetPrev() const = 0;

protected:
    virtual ~IInetValue() = default;
};

class IInetHeader {
public:
    virtual const char* GetName() const = 0;
    virtual uint32_t GetNameLength() const = 0;
    virtual IInetValue* GetFirstValue() const = 0;
    virtual IInetValue* GetLastValue() const = 0;
    virtual IInetHeader* GetNext() const = 0;

protected:
    virtual ~IInetHeader() = default;
};

//============================================================================
// The message
//============================================================================

class IInetMsg {
public:
    // Frees the message and its pool.
    virtual ~IInetMsg() = default;

    virtual const char* GetService() = 0;
    virtual const char* GetRequest() = 0;
    virtual void SetPath(const char* request, const char* service) = 0;
    virtual uint32_t GetTxnId() const = 0;
    virtual uint32_t GetReplySeq() const = 0;
    virtual int IsFinalReply() const = 0;
    virtual int IsReply() const = 0;
    virtual uint32_t GetTimeout() const = 0;
    virtual void SetTxnId(uint32_t id) = 0;
    virtual RapidXml::IXElem* GetXml() = 0;
    virtual const char* GetBody() = 0;
    virtual uint32_t GetBodyLength() = 0;
    // The body is not copied.
    virtual void SetBody(const void* data, uint32_t length) = 0;
    virtual RapidXml::IXElem* NewXml(const char* rootName) = 0;
    virtual IInetHeader* GetFirstHeader() const = 0;
    virtual IInetHeader* FindHeader(const char* name) const = 0;
    virtual IInetHeader* FindHeader(char letter) const = 0;
    virtual IInetValue* GetFirstValue(const char* name) const = 0;
    virtual IInetValue* GetFirstValue(char letter) const = 0;
    virtual const char* GetHeaderText(IInetHeader* header) = 0;
    virtual IInetPart* GetValuePart(IInetValue* value, const char* paramName) = 0;
    virtual const char* GetPartText(IInetValue* value, const char* paramName) = 0;
    virtual int32_t GetPartInt(IInetValue* value, const char* paramName, int32_t defaultValue) = 0;
    virtual IInetValue* AddHeader(const char* name, const char* value, int32_t nameLength = -1,
                                  int32_t valueLength = -1) = 0;
    virtual IInetValue* AddHeader(char letter, const char* value, int32_t valueLength = -1) = 0;
    virtual void RemoveHeaders() = 0;
    virtual void RemoveHeader(const char* name, int32_t nameLength = -1) = 0;
    virtual void RemoveHeader(char letter) = 0;
    virtual void RemoveValue(const char* name, IInetValue* value, int32_t nameLength = -1) = 0;
    virtual void RemoveValue(char letter, IInetValue* value) = 0;
    virtual void Reset() = 0;
    // Exactly one complete message, nothing behind it.
    virtual int ParseWhole(const void* data, uint32_t length) = 0;
    virtual int ParseOut(CInetMsgOut* messageOut) = 0;
    // 1 while the text is well formed (complete tells whether the message
    // ended; used the bytes taken), 0 with an error text on a failure.
    virtual int Parse(int* complete, uint32_t* used, const void* data, uint32_t dataLen) = 0;
    virtual int ParseHead(int* complete, uint32_t* used, const void* data, uint32_t dataLen) = 0;
    virtual const char* GetError() const = 0;
    virtual const char* GetMethod() const = 0;
    virtual const char* GetUri() = 0;
    virtual const char* GetPathSegment(uint32_t index) const = 0;
    virtual uint32_t GetPathSegmentCount() const = 0;
    virtual const char* GetExtension(const char* defaultValue) const = 0;
    virtual const char* GetQuery() const = 0;
    virtual const char* GetFragment() const = 0;
    virtual uint32_t GetStatusCode() const = 0;
    virtual const char* GetReason() const = 0;
    virtual const char* GetProtocol() const = 0;
    virtual uint32_t GetMajorVersion() const = 0;
    virtual uint32_t GetMinorVersion() const = 0;
    virtual int IsHttp() const = 0;
    virtual RapidXml::CXParser* GetParser() = 0;
    virtual int32_t GetContentLength() const = 0;
    virtual int IsComplete() const = 0;
    // 1 when the parsed head carried a Content-Length header (GetContentLength
    // gives 0 for a head without one, and for one with Transfer-Encoding).
    virtual int HasContentLength() const = 0;
};

// One allocation (arena 2, 16-byte aligned) for the message and the first
// block of its pool; later pool blocks have poolChunkBytes. Free with
// delete.
IInetMsg* InetMsgCreate(uint32_t spareBytes, uint32_t poolChunkBytes);

// The Content-Type's main part checked by InetIsXmlType; without one, 1
// when the extension is ".xml" (any case), defaultValue when there is none.
int InetIsXmlBody(IInetMsg* message, int defaultValue);

// Appends a diagnostic dump: firstLine and CR LF when given, the head as the
// writer re-creates it, the body (XML re-written when it parses) and CR LF;
// a zero byte follows the count.
void InetMsgToText(TFArray<uint8_t>* out, IInetMsg* message, const char* firstLine);
