#pragma once
// Plain mail through an SMTP relay, without blocking the caller: the relay is
// resolved, its addresses are tried one after another, and the dialogue runs
// on the socket callbacks. The outcome reaches an optional callback.

#include "Core/Basics/Types.h"

enum EMailResult : uint32_t {
    MAIL_RESULT_SENT = 0,
    MAIL_RESULT_NOT_RESOLVED = 1,
    MAIL_RESULT_NOT_ACCEPTED = 2,
};

constexpr uint32_t MAIL_CHARSET_UTF8 = 2;
constexpr uint16_t MAIL_DEFAULT_PORT = 25;

using MailCallback = void (*)(uint32_t result, void* userData);

// Every text is copied. relay: a host name or numeric address, optionally
// with ":port". to: recipients separated by "," or ";", blanks around them
// and empty entries passed over. replyTo, boundary and auth may be empty;
// credentials are never sent over the plain connection, so a mail with auth
// is not sent (result 2). charsetKind 2 adds the "utf-8" character set. A
// body with a line of more than 998 characters goes quoted-printable; with a
// boundary (a multipart body) it is not sent (result 2), nor is a mail
// without recipients. The callback (may be null) is called once, as the
// transaction ends.
void MailSend(const char* relay, const char* from, const char* to, const char* replyTo, const char* subject,
              const char* boundary, const char* body, const char* auth, uint32_t charsetKind, MailCallback callback,
              void* userData);

// The error reporter's form: no reply-to, boundary or credentials, UTF-8,
// no callback.
void MailSendReport(const char* relay, const char* from, const char* to, const char* subject, const char* body);

// The number of transactions still running.
uint32_t MailPendingCount();
