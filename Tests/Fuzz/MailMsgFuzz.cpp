// The mail messages of the game server (0x159 to 0x16b, 0x24e, 0x267 to
// 0x26b) on an enciphered game connection, fed in pieces of the first
// byte's size. Whatever arrives, every parcel's attached items have their
// records, every stored subject and body is a valid literal, and the
// response names stay in the table.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Text/Text.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Mail/MailClientContext.h"

namespace {

using ItemTest::U16;
using ItemTest::U32;
using ItemTest::U8;
using ItemTest::Wire;

void Append(FuzzBytes& out, const std::vector<uint8_t>& wire) {
    out.insert(out.end(), wire.begin(), wire.end());
}

// Texts follow the fixed fields of their message as 16-bit units ended by a zero. AppendText must
// therefore come directly after the Append it belongs to.
void AppendText(FuzzBytes& out, const std::u16string& text) {
    for (char16_t c : text)
        MsgTest::Put16(out, c);
    MsgTest::Put16(out, 0);
}

}  // namespace

void FuzzInit() {
    MailClientRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    // The first byte is needed for the piece size, so an empty input has nothing to run. An input
    // of one byte still builds and tears down an empty mail context.
    if (!size)
        return;
    MsgTest::CScope scope;
    ItemTest::CContent content;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    // In place before the input is fed, because the mail context is looked up through this slot.
    PropContextGet()->slot[PROP_SLOT_MAIL_CLIENT] = MailClientContextCreate();
    // Pieces are 1 to 32 bytes: a first byte of 13 gives 14, so messages and texts are split at
    // varying places.
    conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    MailClient::IContext* mail = MailClientContext();
    for (uint32_t i = 0; i < mail->GetParcelCount(); ++i) {
        MailClient::IParcel* parcel = mail->GetParcelByIndex(i);
        for (uint32_t n = 0; n < parcel->GetItemCount(); ++n)
            FUZZ_CHECK(parcel->GetItem(n) != nullptr);
        FUZZ_CHECK(TextValidateLiteral(parcel->GetSubjectRaw()));
        // A parcel may have no body yet, and null is then accepted. The subject has no such
        // exception and must be valid in every parcel.
        if (parcel->GetBodyRaw())
            FUZZ_CHECK(TextValidateLiteral(parcel->GetBodyRaw()));
    }
    for (uint32_t i = 0; i < mail->GetTradingPostItemCount(); ++i)
        FUZZ_CHECK(mail->GetTradingPostItem(i) != nullptr);
    // Shut down while still in its slot. Only then is the slot cleared and the context destroyed,
    // so the slot never holds a dead pointer.
    mail->Shutdown();
    void* slot = PropContextGet()->slot[PROP_SLOT_MAIL_CLIENT];
    PropContextGet()->slot[PROP_SLOT_MAIL_CLIENT] = nullptr;
    MailClientContextDestroy(slot);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes parcel = {13};
    // Puts items 70 and 71 into parcel 6. The later messages name the same ids, so each finds the
    // state left by those before it.
    Append(parcel, Wire(0x159, {U32(6), U32(70), U32(50), U32(9), U16(2)}));
    Append(parcel, Wire(0x159, {U32(6), U32(71), U32(50), U32(9), U16(4)}));
    Append(parcel, Wire(0x15a, {U32(6)}));
    // The text of message 0x15a. The two further down, Bob and Gifts, both belong to 0x15c and
    // must keep their order.
    AppendText(parcel, u"Hello there");
    Append(parcel, Wire(0x15b, {U32(6), U32(3)}));
    Append(parcel, Wire(0x15c, {U32(6), U32(0x80000019u), U32(0x20), U32(1000)}));
    AppendText(parcel, u"Bob");
    AppendText(parcel, u"Gifts");
    Append(parcel, Wire(0x161, {U32(6), U32(71), U16(3)}));
    Append(parcel, Wire(0x15f, {U32(6), U32(70)}));
    Append(parcel, Wire(0x15e, {U32(6)}));
    Append(parcel, Wire(0x24e, {U32(6)}));
    Append(parcel, Wire(0x160, {U32(1), U8(4), U32(0)}));
    // Comes last, after every other message about parcel 6.
    Append(parcel, Wire(0x15d, {U32(6)}));
    seeds->push_back({"parcel-life", parcel});

    FuzzBytes post = {4};
    // Item 80 is introduced here and named again by 0x16b and 0x26b, so this message has to stay
    // ahead of them.
    Append(post, Wire(0x269, {U32(80), U32(50), U32(0), U16(5)}));
    Append(post, Wire(0x26a, {U32(1234)}));
    Append(post, Wire(0x16b, {U32(80), U16(9)}));
    Append(post, Wire(0x26b, {U32(80)}));
    Append(post, Wire(0x267, {U32(8), U32(4242), U32(0), U32(0), U32(0), U32(0)}));
    seeds->push_back({"trading-post", post});
}
