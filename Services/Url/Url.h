#pragma once
// The program's web pages (support pages, news pages, the wiki, account
// pages), built for the current language and opened in the user's browser.
// The scheme and the hosts are settings.

#include "Core/Basics/Str.h"
#include "Core/Basics/Types.h"

constexpr int32_t LANGUAGE_INVALID = -1;

constexpr uint32_t URL_ID_NONE = 0;
constexpr uint32_t URL_ID_3D_INIT_FAILURE = 1;
constexpr uint32_t URL_ID_UNSUPPORTED_HARDWARE = 2;
constexpr uint32_t URL_ID_GRAPHICS_DRIVER_FAILURE = 6;
constexpr uint32_t URL_ID_HARDWARE_FAILURE = 7;
constexpr uint32_t URL_ID_WIKI = 12;
constexpr uint32_t URL_IDS = 28;

// Characters UrlOpen builds an address into.
constexpr uint32_t URL_OPEN_CHARS = 256;

// Defaults of the settings.
constexpr const char* URL_DEFAULT_SCHEME = "https://";
constexpr const char* URL_DEFAULT_WEB_HOST = "www.velgrimmar2.com";
constexpr const char* URL_DEFAULT_WIKI_HOST = "wiki.velgrimmar2.com";
constexpr const char* URL_DEFAULT_PARTNER_HOST = "service.velgrimmar2-partner.com";

// Language 0 to 3 ("en", "kr", "fr", "de"); any other value sets 0.
void UrlSetLanguage(int32_t language);
int32_t UrlGetLanguage();

// Settings. The scheme is "https://" (default) or "http://"; a host is
// letters, digits, '.', '-' and an optional ":port", at most 127
// characters. Anything else is refused (result 0, setting unchanged); null
// restores the default.
int UrlSetScheme(const char* scheme);
int UrlSetWebHost(const char* host);
int UrlSetWikiHost(const char* host);
int UrlSetPartnerHost(const char* host);

// Writes the address of urlId into buffer (chars characters, terminated,
// cut at the end). pageName is a wiki page (empty: the main page) and must
// be empty for every other kind.
void UrlBuild(uint32_t urlId, const char* pageName, uint32_t chars, char* buffer);
void UrlBuildPlain(uint32_t urlId, uint32_t chars, char* buffer);
// The wiki's search address for a non-empty text.
void UrlBuildWikiSearch(const wchar* searchText, uint32_t chars, char* buffer);

// Letters, digits and '_' stay, a blank becomes '+', every other byte
// "%XX". Output that does not fit ends before the first encoding that does
// not fit whole; it is always terminated (chars must not be 0).
void UrlEncode(char* dst, const char* src, uint32_t chars);
// 3 x length + 1.
uint32_t UrlEncodedSize(const char* text);
// 16-bit text as UTF-8, URL-encoded into out (terminated).
void UrlEncodeWide(TStrArray8* out, const wchar* text);

// Opening in the browser. Only "http://" and "https://" addresses are
// opened; anything else is logged and refused. 1 when the browser was
// asked to open it, else 0.
int UrlOpen(uint32_t urlId);
int UrlOpenText(const char* url);
int UrlOpenWide(const wchar* url);
