#pragma once
// Building the addresses of the service pages (a path component and
// URL-escaped text appended to a base address), and reading an address's
// origin.

#include "Core/Basics/StrBuf.h"

#include <string>

// Appends path, with a "/" in front unless it begins with one.
void WebUrlAppendPath(TStrBuf<wchar>* url, const wchar* path);
// Appends text as UTF-8, URL-escaped (UrlEncode).
void WebUrlAppendEscaped(TStrBuf<wchar>* url, const wchar* text);

// The origin of an http or https address, "scheme://host[:port]": scheme and
// host in lower case, the scheme's own port (80, 443) left out. False, with
// origin emptied, for any other text: another scheme, no host or a bad one,
// a bad port, a user part, or a character that is a control, a blank, a
// backslash or outside ASCII anywhere in the address.
bool WebUrlOrigin(const char* url, std::string* origin);
