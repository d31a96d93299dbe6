// Messages of a quality-assurance page to its panel, as text. Whatever
// arrives, every script the panel runs calls one identifier with one
// argument, and the panel's tables stay within what the page set.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Common/PropContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Qa/QaCliContext.h"
#include "Game/Qa/QaCliTestSupport.h"
#include "Services/Msg/MsgTestConn.h"

#include <string>

void FuzzInit() {
    PrefInit();
}

void FuzzOne(const uint8_t* data, size_t size) {
    using namespace QualityAssuranceClient;
    MsgTest::CScope msgScope;
    QaTest::CBrowserScope scope;
    PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT] = QualityAssuranceClientContextCreate();
    auto* context = static_cast<CContext*>(QualityAssuranceClientContext());
    context->ToggleBrowser(0);
    CBrowser* browser = context->GetBrowser(0);
    // The cast is unchecked and relies on the browser scope above having the panel use recording
    // browsers; the scope must therefore be set up before the browser is opened.
    auto* web = static_cast<WebTest::CRecordingBrowser*>(browser->GetWebBrowser());
    // Drops what opening the panel has run, so the loop below judges only scripts caused by the
    // message and the macro.
    web->scripts.clear();
    // The input has no terminator, so it is copied into a string that adds one. As c_str() is
    // passed on, the panel sees the text only up to the first zero byte.
    const std::string message(reinterpret_cast<const char*>(data), size);
    web->notify->OnPageMessage(web, message.c_str(), u"", u"");
    // The name matches the macro seed, so a callback that the page has registered for "m" is run
    // as well and its script checked.
    browser->RunMacro(u"m");
    for (const std::u16string& script : web->scripts) {
        // The bridge's own error answers.
        if (script.find(u" && ") != std::u16string::npos)
            continue;
        const size_t open = script.find(u'(');
        // The length test comes before the subtraction, which would wrap for a script of one
        // character. For cb(1); the bracket is at 2, the end is ");" and the name checked is "cb".
        FUZZ_CHECK(open != std::u16string::npos && script.size() >= 2 && script.substr(script.size() - 2) == u");");
        const std::u16string function = script.substr(0, open);
        FUZZ_CHECK(WebBrowserIsFunctionName(function.c_str()));
    }
    // The context is new and gets a single message, which may ask the server for one thing at
    // most.
    FUZZ_CHECK(context->GetPendingRequestCount() <= 1);
    void* slot = PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT];
    PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT] = nullptr;
    QualityAssuranceClientContextDestroy(slot);
}

namespace {

FuzzBytes Bytes(const std::string& text) {
    return FuzzBytes(text.begin(), text.end());
}

std::string Message(const std::string& name, const std::string& onSuccess, const std::string& params) {
    // The parts go in unescaped, which lets params carry whole elements; a caller that wants a
    // literal < has to escape it.
    return "<message><name>" + name + "</name><onsuccess>" + onSuccess + "</onsuccess><params>" + params +
           "</params></message>";
}

}  // namespace

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"selection", Bytes(Message("SelectionCurrent", "cb", ""))});
    seeds->push_back({"details", Bytes(Message("SelectionCharacterDetails", "cb", "<agentId>0x10</agentId>"))});
    // The macro is called "m" because that is the name FuzzOne runs; with another name the
    // callback would stay untried.
    seeds->push_back({"macro", Bytes(Message("SetMacroCallback", "cb",
                                             "<macroName>m</macroName><macroCallbackName>onM</macroCallbackName>"))});
    seeds->push_back({"data", Bytes(Message("SetBrowserData", "cb", "<data>{ 'a' : 1 }</data>"))});
    seeds->push_back({"callback", Bytes(Message("SelectionRegisterUpdateCallback", "cb",
                                                "<updateCallbackName>u</updateCallbackName>"))});
    // The callback name holds brackets and a semicolon, so it is no identifier, and this seed
    // starts the search close to the rule on function names.
    seeds->push_back({"bad-name", Bytes(Message("SelectionCurrent", "alert(1);cb", ""))});
}
