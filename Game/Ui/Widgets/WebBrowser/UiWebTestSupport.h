/*
 * Puts global state in place for each test of the web windows and takes it away again afterwards.
 * The item content installs itself as the content context while it lives. The fixture's set-up
 * installs a recording web context and three service addresses, so that code under test reaches
 * fakes through the same global lookups it normally uses. A test then fetches a recorded browser
 * by index, reports its first page as finished and looks at what was recorded.
 */
#pragma once
// The fixture of the web windows' tests: a controlled character, browsers
// that record what they load and run, the service addresses set, and item
// definitions the content finds by data id.

#include "Game/Content/ContentContext.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Dialog/DlgInventoryTestSupport.h"
#include "Game/WebBrowser/WebBrowserTestSupport.h"
#include "Game/WebBrowser/WebPageFunctions.h"

#include <map>
#include <string>

namespace UiWebTest {

// Item definitions found by data id.
class CItemContent final : public Content::IContext {
public:
    // The destructor sets the context to null and does not restore an earlier one, so two of these
    // must not overlap in lifetime.
    CItemContent() { ContentContextSet(this); }
    ~CItemContent() override { ContentContextSet(nullptr); }
    CItemContent(const CItemContent&) = delete;
    CItemContent& operator=(const CItemContent&) = delete;
    // Writes the id into the definition as well as the map. Only the pointer is kept, so the
    // definition must outlive this object; adding a second one under the same id replaces the
    // first.
    void Add(Content::CItemDef* def, uint32_t dataId) {
        def->m_DataId = dataId;
        m_items[dataId] = def;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        const auto found = m_items.find(dataId);
        return type == Content::CItemDef::TYPE && found != m_items.end() ? &found->second->m_header : nullptr;
    }

private:
    std::map<uint32_t, Content::CItemDef*> m_items;
};

class CWebFixture : public DlgTest::CInventoryFixture {
protected:
    static constexpr const wchar* POST = u"https://post.example/tp";
    static constexpr const wchar* STORE = u"https://store.example/gems";
    static constexpr const wchar* EXCHANGE = u"https://store.example/exchange";

    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        CInventoryFixture::SetUp();
        WebPageFunctionsInit();
        WebContextSet(&m_web);
        WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_TRADING_POST, POST);
        WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_CASH_SHOP, STORE);
        WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_EXCHANGE, EXCHANGE);
    }
    void TearDown() override {
        // A test may have closed the dialog itself, hence the validity check. The dialog goes
        // while the web context is still set, because a view destroys its browser in its teardown.
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        m_dialog = 0;
        for (uint32_t service = 0; service < WebBrowser::WEB_SERVICES; ++service)
            WebBrowserSetServiceUrl(service, nullptr);
        WebContextSet(nullptr);
        CInventoryFixture::TearDown();
        PrefResetForTest();
    }
    // The context keeps ownership of the browser; an index past the end gives null, so a test can
    // check that no browser was made.
    WebTest::CRecordingBrowser* Browser(size_t index = 0) const {
        return index < m_web.browsers.size() ? m_web.browsers[index].get() : nullptr;
    }
    // The browser's first page finished: it takes addresses from now on.
    static void Ready(WebTest::CRecordingBrowser* browser) {
        browser->notify->OnLoadingStarted();
        browser->notify->OnLoadingFinished();
    }
    static std::string Utf8(const wchar* text) { return WebBrowser::WebToUtf8(text); }

    McTest::CRecordingMaterialCache m_cache;
    WebTest::CRecordingContext m_web;
};

}  // namespace UiWebTest
