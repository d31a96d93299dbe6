// The internet-message reader (Sts and HTTP messages) on any bytes: the
// first byte sets the size of the pieces it is fed in. Fed in pieces it
// reads what it reads in one call; a message read whole gives its parts,
// values, XML and query parameters.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/InetMsg/InetMsg.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using MsgPtr = std::unique_ptr<IInetMsg>;

// Each call makes a fresh message, so no parse state passes from one way of feeding to another.
MsgPtr NewMsg() {
    return MsgPtr(InetMsgCreate(INET_MSG_SPARE_BYTES, INET_MSG_POOL_CHUNK_BYTES));
}

// The defaults let the loop in Feed start, and they are also the answer for empty text: no error,
// not complete, nothing used.
struct Outcome {
    int result = 1;
    int complete = 0;
    uint32_t used = 0;
};

using Pieces = std::vector<std::unique_ptr<uint8_t[]>>;

// Feeds the text in pieces of exactly their size, until an error or the
// end of the first message. A body that lies whole in a piece is
// referenced, so the pieces live as long as the message.
Outcome Feed(IInetMsg* msg, const uint8_t* text, size_t size, size_t piece, Pieces* keep) {
    Outcome o;
    // Stops at the first error or the first complete message, so bytes after the message are not
    // fed as a second one.
    for (size_t at = 0; at < size && o.result && !o.complete;) {
        const size_t n = std::min(piece, size - at);
        // A heap block of exactly n bytes, so that a read past the piece leaves the allocation and
        // a memory checker can see it.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[n]);
        memcpy(copy.get(), text + at, n);
        uint32_t used = 0;
        o.result = msg->Parse(&o.complete, &used, copy.get(), static_cast<uint32_t>(n));
        FUZZ_CHECK(used <= n);
        o.used += used;
        keep->push_back(std::move(copy));
        // Moves on by the whole piece and not by used, so Parse is relied on to take every byte
        // unless it fails or the message ends inside the piece.
        at += n;
    }
    return o;
}

// A null pointer gets its own marker, so in a digest it differs from an empty string.
std::string Text(const char* s, uint32_t n) {
    return s ? std::string(s, n) : std::string("(null)");
}

std::string Values(IInetMsg* msg, IInetHeader* header) {
    std::string out;
    // Each value gives its text, a bar, then its parts as name=value; pairs. GetPartInt is called
    // only to run it on whatever the value holds, and its result is left out.
    for (IInetValue* v = header->GetFirstValue(); v; v = v->GetNext()) {
        out += Text(v->GetText(), v->GetLength()) + "|";
        for (IInetPart* p = msg->GetValuePart(v, nullptr); p; p = p->GetNext())
            out += Text(p->GetName(), p->GetNameLength()) + "=" + Text(p->GetValue(), p->GetValueLength()) + ";";
        (void)msg->GetPartInt(v, "timeout", -1);
    }
    return out;
}

// What a reader of the message sees.
std::string Digest(IInetMsg* msg) {
    std::string out = std::to_string(msg->GetTxnId()) + " " + std::to_string(msg->GetReplySeq()) + " " +
                      std::to_string(msg->IsFinalReply()) + std::to_string(msg->IsReply()) + " " +
                      std::to_string(msg->GetTimeout()) + " " + std::to_string(msg->GetStatusCode()) + " " +
                      std::to_string(msg->GetContentLength()) + " ";
    // These getters return plain C strings, some of which may be null, hence the marker. Header
    // names, values and the body come with lengths and go through Text instead.
    for (const char* s : {msg->GetMethod(), msg->GetUri(), msg->GetQuery(), msg->GetFragment(), msg->GetReason(),
                          msg->GetProtocol(), msg->GetService(), msg->GetRequest()})
        out += (s ? s : "(null)") + std::string(" ");
    for (uint32_t i = 0; i < msg->GetPathSegmentCount(); ++i)
        out += std::string(msg->GetPathSegment(i)) + "/";
    for (IInetHeader* h = msg->GetFirstHeader(); h; h = h->GetNext()) {
        out += Text(h->GetName(), h->GetNameLength()) + ":" + Values(msg, h) + "\n";
        (void)msg->GetHeaderText(h);
    }
    out += Text(msg->GetBody(), msg->GetBodyLength());
    return out;
}

// Runs the readers that need a finished message. Most results are dropped: the point is that the
// calls survive any content, and only the decoded length and the dump are checked.
void UseWhole(IInetMsg* msg) {
    (void)msg->GetExtension("none");
    (void)InetIsXmlBody(msg, 0);
    (void)msg->GetXml();
    if (const char* query = msg->GetQuery()) {
        THash<InetUriParam> params;
        params.Init(ListLinkOffset(&InetUriParam::hashNode), nullptr, 16);
        (void)InetParseUriParams(&params, query, -1, nullptr);
        // The parameters are linked into the table through their own hashNode, so they are freed
        // while the table still exists.
        InetFreeUriParams(&params);
    }
    if (IInetValue* range = msg->GetFirstValue(INET_CONTENT_RANGE)) {
        // The range parser takes a pointer without a length, so the value is first copied into a
        // terminated string.
        const std::string text = Text(range->GetText(), range->GetLength());
        uint32_t first, last, total;
        (void)InetParseContentRange(text.c_str(), &first, &last, &total);
    }
    if (const char* uri = msg->GetUri()) {
        const uint32_t n = static_cast<uint32_t>(strlen(uri));
        std::unique_ptr<char[]> out(new char[n + 1]);
        // Decoding can only shorten: an escape such as %20 is three characters and gives one. The
        // result may therefore never exceed n, and the buffer has one byte more than that.
        FUZZ_CHECK(InetUriDecode(n, uri, out.get(), 1) <= static_cast<int32_t>(n));
    }
    TFArray<uint8_t> dump;
    InetMsgToText(&dump, msg, "fuzz");
    FUZZ_CHECK(dump.Count());
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // Gives pieces of 1 to 64 bytes: a first byte of 65 gives 1 + 65 % 64 = 2. That byte is then
    // skipped and is not part of the message.
    const size_t piece = 1 + data[0] % 64;
    ++data;
    --size;
    // Declared before the messages, so destroyed after them: a message may still point into its
    // pieces until it is gone.
    Pieces wholeKeep, piecesKeep;
    MsgPtr whole = NewMsg();
    const Outcome w = Feed(whole.get(), data, size, size ? size : 1, &wholeKeep);
    MsgPtr pieces = NewMsg();
    const Outcome p = Feed(pieces.get(), data, size, piece, &piecesKeep);
    // Success and completeness must agree for any input. The bytes used and the digest are
    // compared only when a message was completed.
    FUZZ_CHECK(p.result == w.result && p.complete == w.complete);
    if (w.result && w.complete) {
        FUZZ_CHECK(p.used == w.used);
        FUZZ_CHECK(Digest(pieces.get()) == Digest(whole.get()));
        UseWhole(whole.get());
    }
    // This reader gets the input itself, not a copy, in one call. The data outlives the message,
    // which ends with this function.
    MsgPtr exact = NewMsg();
    if (exact->ParseWhole(data, static_cast<uint32_t>(size)))
        UseWhole(exact.get());
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const char* texts[] = {
        "P /Auth/Login%20x/./y STS/1.0\r\ns:12;timeout=900\r\nTo: a, \"b,c\"\r\n more\r\n"
        "Content-Type: text/xml\r\nl:8\r\n\r\n<a>b</a>TAIL",
        "STS/1.0 200 OK\r\ns:7R;reply-seq=2\r\nl:31\r\n\r\n<Reply><Status>ok</Status></Reply>",
        "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 3\r\n\r\nabc",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5;x=1\r\npedia\r\n0\r\n\r\n",
        "GET /patch/manifest.xml?lang=en&v=2#top HTTP/1.0\r\nHost: example.test\r\n"
        "Content-Range: bytes 0-99/1000\r\n\r\n",
        "P /a STS/1.0\r\nTo: \"unterminated\r\n\r\n",
    };
    int i = 0;
    for (const char* text : texts) {
        // The six texts get first bytes 0, 7, 14, 21, 28 and 35, so their pieces are 1, 8, 15, 22,
        // 29 and 36 bytes long.
        FuzzBytes seed = {static_cast<uint8_t>(i * 7)};
        FuzzAppend(&seed, text, strlen(text));
        seeds->push_back({"message-" + std::to_string(i++), seed});
    }
}
