#pragma once
// HTTP GET requests to one configured web server over at most five
// keep-alive connections. Requests wait in one queue; each connection sends
// one at a time and streams the reply back to the requester's notify object
// as it arrives, decoding chunked bodies itself. A connection ends after a
// reply with "Connection: close" or an HTTP/1.0 reply without keep-alive; a
// body with neither length nor chunks ends when the server closes; a GET
// whose connection the server closes before any byte of the reply goes out
// once more on a new connection before it fails.
//
// Every call back into a notify object runs under the service's lock, on the
// platform's I/O threads or inside the call that triggered it.

#include "Core/Basics/Types.h"
#include "Services/ChunkedBuffer/ChunkedBuffer.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/NetErr/NetErrInfo.h"

// OnData flags.
constexpr uint32_t HTTP_DATA_HEAD = 0x01;      // the reply's head has just arrived
constexpr uint32_t HTTP_DATA_COMPLETE = 0x02;  // the reply is complete

constexpr uint32_t HTTP_MAX_CONNECTIONS = 5;
constexpr uint16_t HTTP_DEFAULT_PORT = 80;
constexpr uint32_t HTTP_SERVER_CHARS = 512;
constexpr uint32_t HTTP_SOCKET_HOST_CHARS = 128;
constexpr uint32_t HTTP_REPLY_BUFFER_BYTES = 50000;
// The access token: 32 lower-case hexadecimal digits.
constexpr uint32_t HTTP_ACCESS_TOKEN_CHARS = 32;

class IHttpRequestNotify {
public:
    virtual ~IHttpRequestNotify() = default;
    // A reply with status 200 is complete (through HttpRequestGatherReply).
    virtual void OnResponse(IInetMsg* response, CChunkedBuffer* buffer) = 0;
    // The request failed.
    virtual void OnError(const NetErrInfo* errInfo) = 0;
    // The service is done with the request (after the last OnData or after
    // OnError).
    virtual void Release() = 0;
    // Reply bytes; data is null and length 0 on the head and end calls.
    virtual void OnData(CChunkedBuffer* buffer, IInetMsg* response, const void* data, uint32_t length,
                        uint32_t flags) = 0;
};

// Called when a connection cannot be made (lookup or connect failed).
using HttpFailureProc = void (*)();

// hostName: a name or numeric address, optionally with ":port" (80 by
// default). Starts a connection when none exists or after HttpRequestFailAll.
void HttpRequestSetServer(const wchar* hostName, HttpFailureProc onFailure);
// Queues "GET path HTTP/1.1" with Host, keep-alive and the access cookie.
void HttpRequestGet(const char* host, const char* path, IHttpRequestNotify* notify);
// Every queued request gets OnError (ErrDisconnected) and Release; every
// connection is closed and the next HttpRequestSetServer starts afresh.
void HttpRequestFailAll();
// Closes every connection that is not already closing; one still on its
// way closes as soon as it connects (or leaves after its lookup).
void HttpRequestCloseAll();
// The reply collector for the requesters' OnData: gathers the body in the
// buffer and, at the end, calls OnResponse for status 200 or OnError
// (ErrBadData) for any other status.
void HttpRequestGatherReply(IHttpRequestNotify* notify, CChunkedBuffer* buffer, IInetMsg* response,
                            const void* data, uint32_t length, uint32_t flags);

// The access token of the cookie; 1 when it is 32 lower-case hexadecimal
// digits (then kept), else 0 and the token stays as it was. Null clears it.
int HttpRequestSetAccessToken(const char* token);
// Whether an access token is kept.
bool HttpRequestHasAccessToken();

// Connections that exist (in the list), for shutdown waits and tests.
uint32_t HttpRequestConnectionCount();
