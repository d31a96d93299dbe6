#include "Game/WebBrowser/WebUrl.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Services/Url/Url.h"

void WebUrlAppendPath(TStrBuf<wchar>* url, const wchar* path) {
    url->PrintfAppend(path[0] == u'/' ? u"%s" : u"/%s", path);
}

void WebUrlAppendEscaped(TStrBuf<wchar>* url, const wchar* text) {
    // Both buffers grow with the text, so they live on the heap.
    TStrArray8 utf8;
    utf8.SetCount(StrUtf8Bytes(text));
    StrUtf16ToUtf8(utf8.Ptr(), text, utf8.Count());

    TStrArray8 encoded;
    encoded.SetCount(UrlEncodedSize(utf8.Ptr()));
    UrlEncode(encoded.Ptr(), utf8.Ptr(), encoded.Count());
    url->PrintfAppend(u"%S", encoded.Ptr());
}
