// The Sts wire format: a message from outside read for its "Connect" record,
// its "X-Sts-Connect" header, its error body and its fragment range; and the
// joining of fragment pieces, checked against a plain model of which bytes
// are still missing. Input: a byte choosing the part, then its data.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/StsInetSocket/StsInetWire.h"

#include <cstring>
#include <memory>

namespace {

// Drives the Sts message code with arbitrary bytes and stops at the first broken rule. FuzzOne
// takes one byte modulo 3 and hands the rest to one of three independent checks: a whole message
// parsed and passed to the record readers, pieces added against a byte map, or a body cut into
// fragments and joined again. Malformed input returns early or is skipped, while FUZZ_CHECK states
// what must hold for any input. Each check keeps its state in locals. FuzzSeeds puts the same
// choosing byte in front of every starting input.
void ReadMessage(const FuzzBytes& text) {
    // The spare byte keeps the allocation non-empty for empty input; the parser is given only
    // text.size().
    std::unique_ptr<uint8_t[]> copy(new uint8_t[text.size() + 1]);
    if (!text.empty())
        memcpy(copy.get(), text.data(), text.size());
    std::unique_ptr<IInetMsg> msg(InetMsgCreate(INET_MSG_SPARE_BYTES, INET_MSG_POOL_CHUNK_BYTES));
    if (!msg->ParseWhole(copy.get(), static_cast<uint32_t>(text.size())))
        return;
    StsInetConnInfo info;
    // Zeroed so that the terminator check below also holds when the reader rejects the message and
    // writes nothing.
    memset(&info, 0, sizeof(info));
    (void)StsInetReadConnect(msg.get(), &info, 104);
    // The name must end inside its array: memchr gives null, and the check fails, if all its bytes
    // were filled without a zero.
    FUZZ_CHECK(memchr(info.productName, 0, sizeof(info.productName)));
    memset(&info, 0, sizeof(info));
    const int header = StsInetReadConnectHeader(msg.get(), &info, 104);
    FUZZ_CHECK(header >= -1 && header <= 1);
    NetErrInfo error;
    StsInetReadErrorBody(msg.get(), &error);
    uint32_t first = 0, last = 0, total = 0;
    if (StsInetReadRange(msg.get(), &first, &last, &total)) {
        // The range is inclusive: 10-14 needs a body of 14 - 10 + 1 = 5 bytes. The total is not
        // compared here, so the result of Add below is left unjudged.
        FUZZ_CHECK(first <= last && last - first + 1 == msg->GetBodyLength());
        CStsInetFragmentBody body;
        (void)body.Add(first, last, total, msg->GetBody(), msg->GetBodyLength());
    }
}

// Pieces: the total (u16), then {first, last, bytes} (u16 each) and the
// piece's data, taken from a counter so that the joined body can be checked.
void JoinPieces(CFuzzInput& in) {
    // At most 65535, which also bounds the byte map below.
    const uint32_t total = in.U16();
    CStsInetFragmentBody body;
    std::vector<uint8_t> have(total, 0);
    bool started = false;
    uint32_t missing = total;
    // Six bytes are the three u16 values of one piece; a shorter tail is ignored.
    while (in.Left() >= 6) {
        const uint32_t first = in.U16();
        const uint32_t last = in.U16();
        const uint32_t bytes = in.U16() % 2048;
        FuzzBytes data(bytes);
        // Each byte depends on its place in the whole body, not in the piece: with first 5,
        // data[2] is 7 * 7 = 49. The joined body can then be checked without keeping the pieces.
        for (uint32_t i = 0; i < bytes; ++i)
            data[i] = static_cast<uint8_t>((first + i) * 7);
        // The model's verdict. The order test comes before the subtraction, which would wrap if
        // last were below first; 5 to 14 needs exactly 10 bytes.
        bool fits = total && first <= last && last < total && bytes == last - first + 1;
        // One byte already held makes the whole piece bad. The map index is in range because fits
        // already includes last < total.
        for (uint32_t i = first; fits && i <= last; ++i)
            fits = !have[i];
        const auto result = body.Add(first, last, total, data.empty() ? nullptr : data.data(), bytes);
        FUZZ_CHECK((result != CStsInetFragmentBody::FRAGMENT_BAD) == fits);
        // A rejected piece leaves the model unchanged, so the later checks also require that it
        // left the joined body unchanged.
        if (!fits)
            continue;
        started = true;
        for (uint32_t i = first; i <= last; ++i)
            have[i] = 1;
        // Cannot wrap, since each of these bytes was still free a moment ago.
        missing -= last - first + 1;
        // Completion must be reported by the very piece that fills the last gap, neither earlier
        // nor later.
        FUZZ_CHECK((result == CStsInetFragmentBody::FRAGMENT_COMPLETE) == (missing == 0));
        if (!missing) {
            FUZZ_CHECK(body.Total() == total);
            for (uint32_t i = 0; i < total; ++i)
                FUZZ_CHECK(body.Data()[i] == static_cast<uint8_t>(i * 7));
            return;
        }
    }
    (void)started;
}

// A body cut into fragments by the writer joins back, in the input's order.
void CutAndJoin(CFuzzInput& in) {
    const uint32_t group = in.U8();
    const FuzzBytes body = in.Rest();
    if (body.empty())
        return;
    CInetMsgOut out;
    out.StartRequest("Upload", "Test");
    out.Append(body.data(), static_cast<uint32_t>(body.size()));
    out.EndHead();
    // Holds the head followed by the body; HeaderBytes tells the builder where the two meet.
    std::string whole(out.TotalBytes(), '\0');
    out.CopyOut(whole.data(), static_cast<uint32_t>(whole.size()));
    TFArray<uint8_t> fragments;
    TFArray<uint32_t> ends;
    StsInetBuildFragments(reinterpret_cast<const uint8_t*>(whole.data()), out.HeaderBytes(),
                          static_cast<uint32_t>(body.size()), group, group & 1 ? "*10.0.0.1 1 2 3 4" : nullptr,
                          &fragments, &ends);
    FUZZ_CHECK(ends.Count() >= 1);
    CStsInetFragmentBody joined;
    uint32_t start = 0;
    std::vector<FuzzBytes> texts;
    std::vector<std::unique_ptr<IInetMsg>> messages;
    // ends[i] is the end offset of fragment i in the shared buffer, exclusive, and so also the
    // start of the next one.
    for (uint32_t i = 0; i < ends.Count(); ++i) {
        texts.emplace_back(fragments.Ptr() + start, fragments.Ptr() + ends[i]);
        start = ends[i];
    }
    for (size_t n = 0; n < texts.size(); ++n) {
        const FuzzBytes& text = texts[(n * (group | 1)) % texts.size()];
        std::unique_ptr<IInetMsg> msg(InetMsgCreate(INET_MSG_SPARE_BYTES, INET_MSG_POOL_CHUNK_BYTES));
        FUZZ_CHECK(msg->ParseWhole(text.data(), static_cast<uint32_t>(text.size())));
        uint32_t first = 0, last = 0, total = 0;
        FUZZ_CHECK(StsInetReadRange(msg.get(), &first, &last, &total));
        const auto result = joined.Add(first, last, total, msg->GetBody(), msg->GetBodyLength());
        FUZZ_CHECK(result != CStsInetFragmentBody::FRAGMENT_BAD);
        // Keeps every parsed message alive until the joined body has been compared, so the result
        // does not depend on whether Add copies the data.
        messages.push_back(std::move(msg));
    }
    FUZZ_CHECK(joined.Total() == body.size());
    FUZZ_CHECK(memcmp(joined.Data(), body.data(), body.size()) == 0);
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    switch (in.U8() % 3) {
        case 0: ReadMessage(in.Rest()); break;
        case 1: JoinPieces(in); break;
        default: CutAndJoin(in); break;
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    auto message = [](const std::string& text) {
        FuzzBytes seed = {0};
        FuzzAppend(&seed, text.data(), text.size());
        return seed;
    };
    StsInetConnInfo info;
    memset(&info, 0, sizeof(info));
    AddressSetIPv4(0x7F000001, 6112, &info.local);
    info.connType = 400;
    info.productType = 5;
    info.appIndex = 1;
    info.epoch = 1;
    info.processId = 77;
    StsServerEntry server;
    memset(&server, 0, sizeof(server));
    CInetMsgOut connect;
    StsInetBuildConnect(&connect, info, server);
    // The head is closed before TotalBytes is read, so the string is sized for the finished
    // message.
    connect.EndHead();
    std::string connectText(connect.TotalBytes(), '\0');
    connect.CopyOut(connectText.data(), static_cast<uint32_t>(connectText.size()));
    seeds->push_back({"connect", message(connectText)});

    CInetMsgOut failed;
    failed.StartReplyLine(400, "Error");
    failed.SetTxnReply(9, 1, 0);
    const NetErrInfo error = {10, 3, 77, 5, "no such thing"};
    StsInetWriteErrorBody(&failed, error);
    failed.EndHead();
    std::string failedText(failed.TotalBytes(), '\0');
    failed.CopyOut(failedText.data(), static_cast<uint32_t>(failedText.size()));
    seeds->push_back({"error-body", message(failedText)});
    // Bytes 10 to 14 of 30 are five bytes, which agrees with both the stated length and the body
    // "abcde".
    seeds->push_back({"fragment", message("STS/1.0 200 OK\r\ns:5R\r\nn:bytes 10-14/30\r\nl:5\r\n\r\nabcde")});

    FuzzBytes pieces = {1};
    FuzzPut16(&pieces, 30);
    // Against the model, 0-9 leaves 20 bytes missing, 5-14 overlaps and is refused, 20-29 leaves
    // 10, and 10-19 completes the body out of order.
    const uint16_t ranges[][2] = {{0, 9}, {5, 14}, {20, 29}, {10, 19}};
    for (const auto& range : ranges) {
        FuzzPut16(&pieces, range[0]);
        FuzzPut16(&pieces, range[1]);
        FuzzPut16(&pieces, static_cast<uint16_t>(range[1] - range[0] + 1));
    }
    seeds->push_back({"pieces", pieces});
    // Part 2 with group 3; the odd group also makes CutAndJoin pass the extra text to the builder.
    FuzzBytes cut = {2, 3};
    for (uint32_t i = 0; i < 9000; ++i)
        cut.push_back(static_cast<uint8_t>('a' + i % 23));
    seeds->push_back({"cut", cut});
}
