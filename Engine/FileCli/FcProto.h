#pragma once
// The file server protocol: packet layout, the client's packets and the
// byte-stream reader that cuts a connection's bytes into packets.
//
// Every packet is {u8 sequence, u8 id, u16 size of the whole packet,
// payload}, little-endian.

#include "Core/Basics/Types.h"

#include <vector>

namespace FileCli {

constexpr uint32_t FCSRV_HEADER_BYTES = 4;
constexpr uint32_t FCSRV_MAX_PACKET_BYTES = 0x8004;
// Larger packets are gathered in the reassembly buffer.
constexpr uint32_t FCSRV_IN_PLACE_BYTES = 1460;
constexpr uint8_t FCSRV_FIRST_SEQUENCE = 0xF1;
constexpr uint32_t FCSRV_MAX_SERVER_ID = 15;
constexpr uint32_t FCSRV_MAX_FILE_BYTES = 0x3F00000;
constexpr uint32_t FCSRV_MAX_REQUEST_ENTRIES = 16;
constexpr uint32_t FCSRV_CONNECT_DATA_BYTES = 21;

// Client messages.
constexpr uint8_t FCSRV_CLI_HELLO = 0;
constexpr uint8_t FCSRV_CLI_REQUEST = 3;
constexpr uint8_t FCSRV_CLI_ACK = 7;
constexpr uint8_t FCSRV_CLI_KEEPALIVE = 8;
constexpr uint8_t FCSRV_CLI_WINDOW = 16;
constexpr uint8_t FCSRV_CLI_CLIENT_ID = 22;

// Server messages and their least sizes.
constexpr uint8_t FCSRV_SRV_ACCEPTED = 1;
constexpr uint8_t FCSRV_SRV_GREETING = 2;
constexpr uint8_t FCSRV_SRV_FILE_BEGIN = 5;
constexpr uint8_t FCSRV_SRV_FILE_DATA = 6;
constexpr uint8_t FCSRV_SRV_NINE = 9;
constexpr uint8_t FCSRV_SRV_FILE_NAMED = 15;

// The least packet size of a server message, 0 for an invalid id.
uint32_t FcSrvMinPacketBytes(uint32_t id);

struct FcRequestEntry {
    uint32_t fileId;
    uint32_t deltaBase;  // 0: the whole file
};

// Appends one packet.
void FcPacketAppend(std::vector<uint8_t>* out, uint8_t sequence, uint8_t id, const void* payload, uint32_t bytes);
void FcPacketAppendRequest(std::vector<uint8_t>* out, uint8_t sequence, const FcRequestEntry* entries, uint32_t n);
void FcPacketAppendU32(std::vector<uint8_t>* out, uint8_t sequence, uint8_t id, uint32_t value);
// The byte 1, a zero word and the greeting with the first sequence.
void FcMakeConnectData(uint8_t out[FCSRV_CONNECT_DATA_BYTES], uint32_t programId);

inline uint32_t FcReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Cuts one connection's stream into packets. Packets up to 1460 bytes are
// handed over where they lie (their bytes stay unconsumed until whole);
// larger ones are gathered into a 32772-byte buffer made on first need.
class CFcPacketReader {
public:
    // (sequence, id, whole packet, its size); false fails the stream.
    using Handler = bool (*)(void* user, uint8_t sequence, uint8_t id, const uint8_t* packet, uint32_t bytes);

    // Consumes what it can of data; false on a bad header or a failed
    // handler (the stream is then dead).
    bool Feed(const uint8_t* data, uint32_t bytes, uint32_t* consumed, Handler handler, void* user);
    void Reset();
    uint32_t GetGatheredCount() const { return m_gathered; }
    bool IsGathering() const { return m_end != 0; }

private:
    std::vector<uint8_t> m_buffer;
    uint32_t m_fill = 0;
    uint32_t m_end = 0;
    uint32_t m_gathered = 0;
};

}  // namespace FileCli
