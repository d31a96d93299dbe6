#pragma once
// What the agent fuzz targets share: the wire form of a command as a server
// sends it, and a seed made of one.

#include "Engine/Agent/AgentTestSupport.h"
#include "Tests/Fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstring>

namespace AgentTest {

// The wire form of what a kind's Send writes for a server.
inline FuzzBytes EncodeForClient(CCommand& command) {
    CCaptureSender sender;
    command.Send(CONTEXT_TYPE_SERVER, &sender);
    if (sender.records.empty())
        return {};
    uint16_t id;
    memcpy(&id, sender.records[0].data(), 2);
    return Wire(AgentMsgRecvSchema(id), sender.records[0]);
}

// A seed: the piece size, then the command's wire form.
inline void AddCommandSeed(std::vector<FuzzSeed>* seeds, const std::string& name, CCommand& command,
                           uint8_t piece = 63) {
    FuzzBytes bytes = {piece};
    const FuzzBytes wire = EncodeForClient(command);
    bytes.insert(bytes.end(), wire.begin(), wire.end());
    seeds->push_back({name, bytes});
}

// Feeds an input to a feed's connection in pieces (the first byte picks
// their size), stepping after each and then some more.
template <typename F>
void FeedInPieces(F& feed, const uint8_t* data, size_t size, uint32_t stepsAfter) {
    const size_t piece = 1 + data[0] % 64;
    for (size_t at = 1; at < size && MsgConnIsOpen(feed.conn.mc); at += piece) {
        const size_t n = std::min(piece, size - at);
        const MsgResult result = feed.conn.Feed(FuzzBytes(data + at, data + at + n));
        if (!result.IsSuccess())
            FUZZ_CHECK(result.error != nullptr);
        feed.Step();
    }
    for (uint32_t i = 0; i < stepsAfter; ++i)
        feed.Step();
    feed.conn.Sent();
}

// Every seed so far in one input, read in pieces of 7 bytes.
inline void AddAllInPiecesSeed(std::vector<FuzzSeed>* seeds) {
    FuzzBytes all = {6};
    for (const FuzzSeed& s : *seeds)
        all.insert(all.end(), s.bytes.begin() + 1, s.bytes.end());
    seeds->push_back({"all-in-pieces", all});
}

}  // namespace AgentTest
