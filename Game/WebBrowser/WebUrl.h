#pragma once
// Building the addresses of the service pages: a path component and
// URL-escaped text appended to a base address.

#include "Core/Basics/StrBuf.h"

// Appends path, with a "/" in front unless it begins with one.
void WebUrlAppendPath(TStrBuf<wchar>* url, const wchar* path);
// Appends text as UTF-8, URL-escaped (UrlEncode).
void WebUrlAppendEscaped(TStrBuf<wchar>* url, const wchar* text);
