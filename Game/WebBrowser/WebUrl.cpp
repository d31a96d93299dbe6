/*
 * Appends paths and escaped text to an address, and reduces an address to its origin. WebUrlOrigin
 * works from left to right: characters, scheme, authority, host, port. It writes the result only
 * after the last check, so a refusal at any step leaves origin empty.
 */
#include "Game/WebBrowser/WebUrl.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Services/Url/Url.h"

#include <algorithm>

void WebUrlAppendPath(TStrBuf<wchar>* url, const wchar* path) {
    // An empty path also gets the slash: "base" becomes "base/". The path is an argument and not
    // the format, so a "%" in it is kept.
    url->PrintfAppend(path[0] == u'/' ? u"%s" : u"/%s", path);
}

void WebUrlAppendEscaped(TStrBuf<wchar>* url, const wchar* text) {
    TStrArray8 encoded;
    UrlEncodeWide(&encoded, text);
    // Passed as an argument because the escaped text is full of percent signs, as in "%C3%A9".
    url->PrintfAppend(u"%S", encoded.Ptr());
}

namespace {

// Knows lower-case letters only, so the caller passes c through Lower first.
bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool WebUrlOrigin(const char* url, std::string* origin) {
    // Emptied before url is read, so url must not point into origin's own text.
    origin->clear();
    const std::string text = url ? url : "";
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F || c == '\\')
            return false;
    }
    const size_t colon = text.find("://");
    std::string scheme;
    // Without "://" the scheme stays empty and is refused below, before colon + 3 is used.
    for (size_t i = 0; colon != std::string::npos && i < colon; ++i)
        scheme.push_back(Lower(text[i]));
    if (scheme != "http" && scheme != "https")
        return false;
    const size_t start = colon + 3;
    const size_t end = std::min(text.find_first_of("/?#", start), text.size());
    const std::string authority = text.substr(start, end - start);
    if (authority.find('@') != std::string::npos)
        return false;
    std::string host;
    size_t at = 0;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        // close < 2 refuses "[]", which has nothing between the brackets.
        if (close == std::string::npos || close < 2)
            return false;
        // Leaves at just past the "]", where a port may follow.
        for (at = 0; at <= close; ++at) {
            const char c = Lower(authority[at]);
            const bool ok = (at == 0 || at == close) || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' ||
                            c == '.';
            if (!ok)
                return false;
            host.push_back(c);
        }
    } else {
        for (; at < authority.size() && authority[at] != ':'; ++at) {
            const char c = Lower(authority[at]);
            if (!IsHostChar(c))
                return false;
            host.push_back(c);
        }
        if (host.empty() || host.find_first_not_of('.') == std::string::npos)
            return false;
    }
    uint32_t port = scheme == "http" ? 80 : 443;
    if (at < authority.size()) {
        // At most five digits keep the sum below at 99999 or less, so it cannot overflow. The test
        // for ":" catches text straight after a bracket, as in "[::1]x".
        if (authority[at] != ':' || authority.size() - at - 1 > 5)
            return false;
        // A colon with nothing after it keeps the scheme's port.
        if (at + 1 < authority.size()) {
            port = 0;
            for (size_t i = at + 1; i < authority.size(); ++i) {
                if (authority[i] < '0' || authority[i] > '9')
                    return false;
                port = port * 10 + static_cast<uint32_t>(authority[i] - '0');
            }
            if (port == 0 || port > 65535)
                return false;
        }
    }
    *origin = scheme + "://" + host;
    if (port != (scheme == "http" ? 80u : 443u))
        *origin += ":" + std::to_string(port);
    return true;
}
