/*
 * Starts and stops the browser library and owns the browsers made on it. Initialise unpacks the
 * library's files into a private temporary folder and loads it from there, while InitialiseEngine
 * loads it without a folder; both leave a running library alone. m_api decides what CreateBrowser
 * makes: a real browser while it is set, a fake one otherwise. Shutdown undoes it all in reverse:
 * browsers, library, folder.
 */
#include "Engine/TovekWeb/WebBrowserContext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Core/Basics/Str.h"
#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/TovekWeb/ChromeWebBrowser.h"
#include "Kits/Web/WebLibrary.h"
#include "Services/File3/File.h"

namespace WebBrowserContext {

namespace {

// Room for the temporary path in wchar units. A 16-bit unit takes at most 3 bytes in UTF-8, hence
// the limit of 780 bytes on the converted path below.
constexpr uint32_t PATH_CHARS = 260;

std::string ToUtf8(const std::u16string& text) {
    return WebBrowser::WebToUtf8(text.c_str());
}

std::u16string ToWide(const std::string& text) {
    // A UTF-8 byte never yields more than one 16-bit unit, so the byte count plus a terminator is
    // always enough room.
    std::u16string out(text.size() + 1, u'\0');
    StrUtf8ToUtf16(out.data(), text.c_str(), (uint32_t)out.size());
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

// A fresh folder under the temporary folder, named after folderName, that
// only this user can enter; empty when it cannot be made.
std::u16string MakePrivateFolder(const wchar* folderName, std::u16string* attempted) {
    wchar temp[PATH_CHARS] = {};
    PathGetTempFolder(PATH_CHARS, temp);
    std::u16string base = temp;
    if (!base.empty() && base.back() != u'/')
        base.push_back(u'/');
    std::u16string name = folderName ? folderName : u"";
    // Keeps the name a single path part: a/b becomes a_b, not a folder within a folder.
    std::replace(name.begin(), name.end(), u'/', u'_');
    *attempted = base + name;
    std::string pattern = ToUtf8(*attempted) + ".XXXXXX";
    if (pattern.size() >= PATH_CHARS * 3)
        return std::u16string();
    // Replaces the six X in place with a unique ending and creates the folder with mode 0700, so
    // pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        return std::u16string();
    return ToWide(pattern);
}

}  // namespace

bool WebExtractFile(const wchar* source, const wchar* destination) {
    uint32_t error = 0;
    File::CFileHandle* handle = FileOpen(source, FILE_OPEN_READ, &error);
    if (!handle) {
        LogPrintf(LOG_ERROR, u"WebBrowser: missing source file %s, %u (archiveFile)", source ? source : u"", error);
        return false;
    }
    uint32_t bytes = 0;
    const void* data = FileReadAll(handle, &bytes);
    const std::string path = WebBrowser::WebToUtf8(destination);
    // Creates a new file only: an existing file or a link at that path makes the open fail, so
    // nothing already there is written to.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        LogPrintf(LOG_ERROR, u"WebBrowser: failed to create %s, %u", destination, (uint32_t)errno);
    } else {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        size_t left = data ? bytes : 0;
        // A write may take only part: of 100 bytes, 60 may go out, and the next round sends the
        // other 40. An interrupted write is tried again.
        while (left) {
            const ssize_t n = write(fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                LogPrintf(LOG_ERROR, u"WebBrowser: failed to write %s, %u", destination, (uint32_t)errno);
                break;
            }
            p += n;
            left -= (size_t)n;
        }
        close(fd);
    }
    FileReleaseData(handle, data);
    HandleRelease(handle);
    return true;
}

CContext::~CContext() {
    Shutdown();
}

int32_t CContext::Initialise(const wchar* libraryFile, const wchar* processFile, const wchar* icuDataFile,
                             const wchar* wowFile, const wchar* folderName, int32_t value, int32_t enableFlags) {
    if (m_api)
        return 0;
    std::u16string attempted;
    const std::u16string folder = MakePrivateFolder(folderName, &attempted);
    if (folder.empty()) {
        LogPrintf(LOG_ERROR, u"Engine Web Browser: unable to create directory '%s'", attempted.c_str());
        return 0;
    }
    // Stored before the files are extracted, so Shutdown removes the folder even if a later step
    // here fails.
    m_folder = folder;
    const struct {
        const wchar* source;
        const char16_t* name;
    } files[] = {{processFile, u"berkelium.exe"},
                 {icuDataFile, u"icudt42.dll"},
                 {wowFile, u"wow_helper.exe"},
                 {libraryFile, u"berkelium.dll"}};
    // The files get fixed names whatever their sources are called; the load below looks for the
    // library under its name here.
    for (const auto& file : files) {
        if (!WebExtractFile(file.source, (folder + u"/" + file.name).c_str()))
            return 0;
    }
    Web::IBrowserApi* api = Web::WebLibraryLoad((folder + u"/berkelium.dll").c_str());
    const std::u16string profile = folder + u"/profile";
    mkdir(ToUtf8(profile).c_str(), 0700);
    if (!api) {
        LogPrintf(LOG_ERROR, "failed to load berkelium.dll");
        return 0;
    }
    m_api = api;
    return m_api->Initialise(enableFlags ? WEB_LIBRARY_ENABLE_FLAGS : 0, profile.c_str(), value);
}

int32_t CContext::InitialiseEngine() {
    if (m_api)
        return 0;
    Web::IBrowserApi* api = Web::WebLibraryLoad(u"");
    const int32_t result = api ? api->Initialise(0, u"", 0) : 0;
    // m_api is set only after a successful start. A failed one unloads the library, and
    // CreateBrowser goes on making fake browsers.
    if (!result) {
        LogPrintf(LOG_ERROR, "Engine Web Browser: the page engine did not start; web pages stay blank");
        if (api)
            Web::WebLibraryUnload(api);
        return 0;
    }
    m_api = api;
    return result;
}

void CContext::Update(float) {
    if (m_api)
        m_api->Update();
}

void CContext::Shutdown() {
    std::vector<WebBrowser::IWebBrowser*> browsers;
    // The list is emptied first: deleting a browser calls its notify's OnRelease, and a
    // DestroyBrowser from there then finds nothing to delete a second time.
    browsers.swap(m_browsers);
    // Browsers go before the library, because their destructors give their windows back through
    // the api.
    for (WebBrowser::IWebBrowser* browser : browsers)
        delete browser;
    if (m_api) {
        m_api->Shutdown();
        Web::WebLibraryUnload(m_api);
        m_api = nullptr;
    }
    // The private folder and what was extracted into it go with the library.
    if (!m_folder.empty()) {
        std::error_code error;
        std::filesystem::remove_all(ToUtf8(m_folder), error);
        if (error)
            LogPrintf(LOG_ERROR, u"Engine Web Browser: unable to remove directory '%s'", m_folder.c_str());
        m_folder.clear();
    }
}

WebBrowser::IWebBrowser* CContext::CreateBrowser(WebBrowser::IWebBrowserNotify* notify) {
    WebBrowser::IWebBrowser* browser = nullptr;
    // The choice is made once: a fake browser made before the library starts stays a fake.
    if (m_api)
        browser = new WebBrowser::CChromeWebBrowser(notify, m_api, this);
    else
        browser = new WebBrowser::CFakeWebBrowser();
    // From here the context owns the browser, until DestroyBrowser or Shutdown deletes it.
    m_browsers.push_back(browser);
    // Set only after construction, so a notify called while the window is being made does not find
    // this browser in m_browser yet.
    if (notify)
        notify->m_browser = browser;
    return browser;
}

void CContext::DestroyBrowser(WebBrowser::IWebBrowser* browser) {
    auto it = std::find(m_browsers.begin(), m_browsers.end(), browser);
    if (it == m_browsers.end())
        return;
    *it = m_browsers.back();
    // The last browser fills the gap, so the order changes: removing A from A, B, C leaves C, B.
    // Destroying during an enumeration can therefore skip a browser. The entry is gone before the
    // delete, so a nested call for the same browser does nothing.
    m_browsers.pop_back();
    delete browser;
}

// Start with *index at 0 and call until null. The index then rests at the list's size, so a
// browser added later is returned by the next call.
WebBrowser::IWebBrowser* CContext::EnumerateBrowsers(uint32_t* index) {
    if (*index < m_browsers.size())
        return m_browsers[(*index)++];
    *index = (uint32_t)m_browsers.size();
    return nullptr;
}

}  // namespace WebBrowserContext

namespace {

TContextSlot<WebBrowserContext::IWebBrowserContext, WebBrowserContext::CContext> s_slot;

}  // namespace

WebBrowserContext::IWebBrowserContext* WebContextGet() {
    return s_slot.Get();
}

void WebContextSet(WebBrowserContext::IWebBrowserContext* context) {
    s_slot.Set(context);
}
