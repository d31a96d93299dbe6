#include "Game/WebBrowser/WebUrl.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Services/Url/Url.h"

void WebUrlAppendPath(TStrBuf<wchar>* url, const wchar* path) {
    url->PrintfAppend(path[0] == u'/' ? u"%s" : u"/%s", path);
}

void WebUrlAppendEscaped(TStrBuf<wchar>* url, const wchar* text) {
    TStrArray8 encoded;
    UrlEncodeWide(&encoded, text);
    url->PrintfAppend(u"%S", encoded.Ptr());
}
