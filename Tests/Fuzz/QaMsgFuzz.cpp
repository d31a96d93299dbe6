// The quality-assurance answers of the game server (0x1d8 and 0x1d9) on an
// enciphered game connection, fed in pieces of the first byte's size, while
// two browsers wait for answers. Whatever arrives, each answer reaches at
// most the browser that asked, once.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Common/PropContext.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/Pref.h"
#include "Game/Qa/QaCliContext.h"
#include "Game/Qa/QaCliTestSupport.h"
#include "Services/Msg/MsgTestConn.h"

namespace {

void Append(FuzzBytes& out, const QaTest::Wire& wire) {
    out.insert(out.end(), wire.bytes.begin(), wire.bytes.end());
}

}  // namespace

void FuzzInit() {
    PrefInit();
    QualityAssuranceClient::QaRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    using namespace QualityAssuranceClient;
    if (!size)
        return;
    MsgTest::CScope scope;
    QaTest::CBrowserScope browsers;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // Created anew for each input, so pending requests and answer counts start from nothing and
    // the sum checked below is exact.
    PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT] = QualityAssuranceClientContextCreate();
    auto* context = static_cast<CContext*>(QualityAssuranceClientContext());
    context->ToggleBrowser(0);
    context->ToggleBrowser(1);
    // The eight requests alternate between the browsers: 0, 2, 4 and 6 go to the first, the odd
    // ones to the second. The first four ask for details, the others for dynamic data.
    for (uint32_t i = 0; i < 4; ++i)
        context->RequestCharacterDetails(context->GetBrowser(i % 2), i);
    for (uint32_t i = 4; i < 8; ++i)
        context->RequestCharacterDynamic(context->GetBrowser(i % 2), i);
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    const uint32_t answered = context->GetBrowser(0)->GetAnswerCount() + context->GetBrowser(1)->GetAnswerCount();
    // An answer must move exactly one request from pending to answered, so three answers leave
    // five pending. One counted twice, or one nobody asked for, would break the sum. It is taken
    // before Advance, while only the fed bytes have acted.
    FUZZ_CHECK(answered + context->GetPendingRequestCount() == 8);
    context->Advance(16);
    void* slot = PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT];
    // The slot is emptied first, so that nothing can find the context through it during its
    // destruction.
    PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT] = nullptr;
    QualityAssuranceClientContextDestroy(slot);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes answers = {7};
    Append(answers, QaTest::Details(0, 0));
    Append(answers, QaTest::Dynamic(4, 4));
    Append(answers, QaTest::Dynamic(5, 5, 17, 17, 64));
    Append(answers, QaTest::Details(1, 1));
    seeds->push_back({"details-and-dynamic", answers});

    // A first byte of 1 feeds pieces of two bytes. The second copy of the same answer finds its
    // request already gone, and 99 lies outside the 0 to 7 asked for.
    FuzzBytes odd = {1};
    Append(odd, QaTest::Details(0, 0));
    Append(odd, QaTest::Details(0, 0));
    Append(odd, QaTest::Dynamic(99, 1, 0, 0, 0));
    Append(odd, QaTest::Dynamic(6, 6, 18, 0, 0));
    seeds->push_back({"repeated-unknown-and-too-many-skills", odd});
}
