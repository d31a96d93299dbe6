/*
 * Turns URL ids into web addresses and passes addresses to the shell. UrlBuild looks up the id in
 * s_urls and joins the current scheme and one of three hosts with a path whose form depends on the
 * entry's type. The setters change that shared scheme, host and language, so they affect later
 * builds, and UrlSetLanguage has to run before a news or support address is built. UrlOpen and
 * UrlOpenWide both end in UrlOpenText, which checks the address before the launch.
 */
#include "Services/Url/Url.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Kits/Window/ShellLaunch.h"

namespace {

enum EUrlType : uint32_t {
    URL_TYPE_NEWS = 0,
    URL_TYPE_LITERAL = 1,
    URL_TYPE_SUPPORT = 2,
    URL_TYPE_WIKI = 3,
    URL_TYPE_NONE = 4,
};

// The host of a literal address.
enum EUrlHost : uint32_t {
    URL_HOST_WEB = 0,
    URL_HOST_PARTNER = 1,
};

struct UrlData {
    uint32_t type;
    const char* data;  // news id, support page name or the literal's path
    uint32_t host;     // literal addresses only
};

// The position is the URL id, as UrlBuild indexes the table directly. The static_assert below
// checks the number of entries but not their order, so a new entry must go in at the place of its
// id. The wiki entry has no data because its page name comes from the caller.
constexpr UrlData s_urls[] = {
    {URL_TYPE_NONE, nullptr, 0},
    {URL_TYPE_SUPPORT, "3d-init-failure", 0},
    {URL_TYPE_SUPPORT, "unsupported-hardware", 0},
    {URL_TYPE_SUPPORT, "fan-site-listing", 0},
    {URL_TYPE_SUPPORT, "game-home", 0},
    {URL_TYPE_SUPPORT, "game-manuals", 0},
    {URL_TYPE_SUPPORT, "graphics-driver-failure", 0},
    {URL_TYPE_SUPPORT, "hardware-failure", 0},
    {URL_TYPE_SUPPORT, "networknews", 0},
    {URL_TYPE_SUPPORT, "new-player-faq", 0},
    {URL_TYPE_SUPPORT, "support", 0},
    {URL_TYPE_SUPPORT, "update-notes", 0},
    {URL_TYPE_WIKI, nullptr, 0},
    {URL_TYPE_NEWS, "2", 0},
    {URL_TYPE_NEWS, "1", 0},
    {URL_TYPE_NEWS, "3", 0},
    {URL_TYPE_LITERAL, "/support/account_create-chs.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/support/account_create-jpn.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/support/account_create-kr.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/support/account_create.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/support/account_create-cht.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/support/account_edit-chs.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/support/account_edit-jpn.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/support/account_edit-kr.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/support/account_edit.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/support/account_edit-cht.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/support/account_edit_password-cht.html", URL_HOST_WEB},
    {URL_TYPE_LITERAL, "/serviceCenter/ebox.asp", URL_HOST_PARTNER},
};
static_assert(sizeof(s_urls) / sizeof(s_urls[0]) == URL_IDS);

// Indexed by the language number; its length is also the limit UrlSetLanguage checks against.
constexpr const char* s_languageAbbrev[] = {"en", "kr", "fr", "de"};
constexpr uint32_t URL_LANGUAGES = sizeof(s_languageAbbrev) / sizeof(s_languageAbbrev[0]);

constexpr uint32_t URL_HOST_CHARS = 128;
constexpr uint32_t URL_SCHEME_CHARS = 16;

int32_t s_language = LANGUAGE_INVALID;
char s_scheme[URL_SCHEME_CHARS] = "https://";
char s_webHost[URL_HOST_CHARS] = "www.velgrimmar2.com";
char s_wikiHost[URL_HOST_CHARS] = "wiki.velgrimmar2.com";
char s_partnerHost[URL_HOST_CHARS] = "service.velgrimmar2-partner.com";

// The abbreviation of the current language, which must have been set.
const char* LanguageAbbrev() {
    // Relaxed order is enough because no other data is published together with the language.
    const int32_t language = __atomic_load_n(&s_language, __ATOMIC_RELAXED);
    ASSERTMSG(LANGUAGE_INVALID != language, "LANGUAGE_INVALID != language");
    ASSERTMSG(static_cast<unsigned>(language) < URL_LANGUAGES, "(unsigned)language < arrsize(s_languageAbbrev)");
    return static_cast<unsigned>(language) < URL_LANGUAGES ? s_languageAbbrev[language] : "";
}

bool IsHostChar(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.' ||
           ch == '-';
}

// Accepts a name of letters, digits, dots and hyphens with an optional numeric port, because
// UrlBuild pastes the host unchanged between scheme and path. "localhost:8080" passes; "", ":80",
// "localhost:" and "localhost/x" do not. The length limit leaves room for the terminator in the
// URL_HOST_CHARS buffers.
bool IsValidHost(const char* host) {
    const uint32_t length = StrLen(host);
    if (!length || length >= URL_HOST_CHARS)
        return false;
    uint32_t i = 0;
    for (; host[i] && host[i] != ':'; ++i) {
        if (!IsHostChar(host[i]))
            return false;
    }
    if (!i)
        return false;
    if (host[i] == ':') {
        // Steps over the colon and requires at least one character after it; the loop then takes
        // digits up to the end of the text.
        if (!host[++i])
            return false;
        for (; host[i]; ++i) {
            if (host[i] < '0' || host[i] > '9')
                return false;
        }
    }
    return true;
}

// A null host selects the default, which goes through the same check. A refused host returns 0 and
// leaves the previous setting in place.
int SetHost(char* setting, const char* host, const char* defaultHost) {
    if (!host)
        host = defaultHost;
    if (!IsValidHost(host)) {
        LogPrintf(LOG_ERROR, "Url: refused host \"%s\"", host);
        return 0;
    }
    StrCopy(setting, host, URL_HOST_CHARS);
    return 1;
}

bool IsWebAddress(const char* url) {
    return !StrCmpI(url, "http://", 7) || !StrCmpI(url, "https://", 8);
}

}  // namespace

void UrlSetLanguage(int32_t language) {
    // The unsigned cast sends negative values to 0 as well, so whatever is stored here is a valid
    // index into s_languageAbbrev: 3 stays 3, while 4 and -1 become 0.
    if (static_cast<uint32_t>(language) >= URL_LANGUAGES)
        language = 0;
    __atomic_store_n(&s_language, language, __ATOMIC_RELAXED);
}

int32_t UrlGetLanguage() {
    return __atomic_load_n(&s_language, __ATOMIC_RELAXED);
}

int UrlSetScheme(const char* scheme) {
    if (!scheme)
        scheme = URL_DEFAULT_SCHEME;
    // The comparison covers the whole string, so "https" without the slashes is refused and the
    // old scheme stays. Both accepted values fit in URL_SCHEME_CHARS.
    if (StrCmp(scheme, "https://") && StrCmp(scheme, "http://")) {
        LogPrintf(LOG_ERROR, "Url: refused scheme \"%s\"", scheme);
        return 0;
    }
    StrCopy(s_scheme, scheme, URL_SCHEME_CHARS);
    return 1;
}

int UrlSetWebHost(const char* host) {
    return SetHost(s_webHost, host, URL_DEFAULT_WEB_HOST);
}

int UrlSetWikiHost(const char* host) {
    return SetHost(s_wikiHost, host, URL_DEFAULT_WIKI_HOST);
}

int UrlSetPartnerHost(const char* host) {
    return SetHost(s_partnerHost, host, URL_DEFAULT_PARTNER_HOST);
}

// The page name must not be null; "" means none. Just the wiki type takes a page name, and the
// other types assert that it is empty. The scheme and hosts are read at the time of the call, so
// an address built earlier keeps its old ones.
void UrlBuild(uint32_t urlId, const char* pageName, uint32_t chars, char* buffer) {
    ASSERTMSG(urlId != URL_ID_NONE, "urlId != URL_ID_NONE");
    ASSERTMSG(urlId < URL_IDS, "urlId < arrsize(s_urls)");
    ASSERTMSG(pageName, "pageName");
    ASSERTMSG(chars > 0, "chars > 0");
    ASSERTMSG(buffer, "buffer");

    const UrlData& urlData = s_urls[urlId];
    switch (urlData.type) {
        case URL_TYPE_NEWS:
            ASSERTMSG(!pageName[0], "!pageName[0]");
            StrPrintf(buffer, chars, "%s%s/herald/default.php?id=%s&lang=%s", s_scheme, s_webHost, urlData.data,
                      LanguageAbbrev());
            break;

        case URL_TYPE_LITERAL:
            ASSERTMSG(!pageName[0], "!pageName[0]");
            StrPrintf(buffer, chars, "%s%s%s", s_scheme, urlData.host == URL_HOST_PARTNER ? s_partnerHost : s_webHost,
                      urlData.data);
            break;

        case URL_TYPE_SUPPORT: {
            ASSERTMSG(!pageName[0], "!pageName[0]");
            char suffix[8] = "";
            // Language 0 has the page without a suffix: "support" gives /support/support.html, and
            // with language 3 it gives /support/support-de.html. The suffix needs 4 of its 8
            // bytes, terminator included.
            if (UrlGetLanguage() != 0)
                StrPrintf(suffix, sizeof(suffix), "-%s", LanguageAbbrev());
            StrPrintf(buffer, chars, "%s%s/support/%s%s.html", s_scheme, s_webHost, urlData.data, suffix);
            break;
        }

        case URL_TYPE_WIKI:
            StrPrintf(buffer, chars, "%s%s/wiki/%s", s_scheme, s_wikiHost, pageName[0] ? pageName : "Main_Page");
            break;

        default:
            DEFAULT_FATAL(urlData.type);
            // Leaves an empty string, so the caller's buffer does not keep earlier content.
            buffer[0] = 0;
            break;
    }
}

void UrlBuildPlain(uint32_t urlId, uint32_t chars, char* buffer) {
    UrlBuild(urlId, "", chars, buffer);
}

// Passes the query as the page name, so "red fox" ends in /wiki/?search=red+fox. The text is
// encoded first so that characters such as '&' or '#' cannot end the search value early.
void UrlBuildWikiSearch(const wchar* searchText, uint32_t chars, char* buffer) {
    ASSERTMSG(searchText && searchText[0], "searchText[0]");

    TStrArray8 encoded;
    UrlEncodeWide(&encoded, searchText);

    char pageName[URL_OPEN_CHARS];
    StrPrintf(pageName, URL_OPEN_CHARS, "?search=%s", encoded.Ptr());
    UrlBuild(URL_ID_WIKI, pageName, chars, buffer);
}

void UrlEncodeWide(TStrArray8* out, const wchar* text) {
    // Both buffers grow with the text, so they live on the heap.
    TStrArray8 utf8;
    utf8.SetCount(StrUtf8Bytes(text));
    StrUtf16ToUtf8(utf8.Ptr(), text, utf8.Count());
    // UrlEncodedSize allows for the worst case, so UrlEncode does not cut the text short here. The
    // size is taken from the UTF-8 bytes, since those are what gets encoded.
    out->SetCount(UrlEncodedSize(utf8.Ptr()));
    UrlEncode(out->Ptr(), utf8.Ptr(), out->Count());
}

// Writes form-style encoding: letters, digits and '_' stand, a space becomes '+', and any other
// byte becomes '%' with two hex digits, '-' and '.' included. chars counts the terminator and must
// be at least 1.
void UrlEncode(char* dst, const char* src, uint32_t chars) {
    ASSERTMSG(chars, "chars");
    uint32_t left = chars;
    char* out = dst;
    // Reading unsigned bytes keeps ch >> 4 within 0-15 for UTF-8 bytes from 0x80 up.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(src); *p; ++p) {
        const unsigned char ch = *p;
        char code[3];
        uint32_t count = 1;
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_') {
            code[0] = static_cast<char>(ch);
        } else if (ch == ' ') {
            code[0] = '+';
        } else {
            code[0] = '%';
            code[1] = "0123456789ABCDEF"[ch >> 4];
            code[2] = "0123456789ABCDEF"[ch & 15];
            count = 3;
        }
        // The encoding and the terminator must both fit.
        if (count >= left)
            break;
        for (uint32_t i = 0; i < count; ++i)
            *out++ = code[i];
        left -= count;
    }
    *out = 0;
}

// Upper bound with three characters for each byte and one for the terminator: 10 for "a b", which
// encodes to 3 characters.
uint32_t UrlEncodedSize(const char* text) {
    return 3 * StrLen(text) + 1;
}

int UrlOpen(uint32_t urlId) {
    char url[URL_OPEN_CHARS];
    UrlBuildPlain(urlId, URL_OPEN_CHARS, url);
    ASSERTMSG(url[0], "url[0]");
    return UrlOpenText(url);
}

int UrlOpenText(const char* url) {
    ASSERTMSG(url && url[0], "url[0]");
    // Anything but an http or https address is refused, so file paths and other schemes do not
    // reach the shell. UrlOpen's own addresses pass because UrlSetScheme accepts just these two.
    if (!url || !IsWebAddress(url)) {
        LogPrintf(LOG_ERROR, "UrlOpen: refused address \"%s\"", url ? url : "");
        return 0;
    }
    return WindowShellOpen(url);
}

int UrlOpenWide(const wchar* url) {
    ASSERTMSG(url && url[0], "url[0]");
    if (!url)
        return 0;
    // The UTF-8 copy lives until the return, which covers the whole UrlOpenText call.
    TStrArray8 utf8;
    utf8.SetCount(StrUtf8Bytes(url));
    StrUtf16ToUtf8(utf8.Ptr(), url, utf8.Count());
    return UrlOpenText(utf8.Ptr());
}
