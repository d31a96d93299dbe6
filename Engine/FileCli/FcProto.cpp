/*
 * Builds the client's packets as little-endian bytes and cuts the server's byte stream back into
 * packets. The append functions all end in FcPacketAppend, which writes the header, so several
 * packets can share one output buffer. Feed either hands a packet over where it lies or copies it
 * across calls into the reader's buffer, and it reports how many input bytes the caller may
 * discard.
 */
#include "Engine/FileCli/FcProto.h"

#include <cstring>

namespace FileCli {

uint32_t FcSrvMinPacketBytes(uint32_t id) {
    switch (id) {
        case FCSRV_SRV_ACCEPTED: return 8;
        case FCSRV_SRV_GREETING: return 24;
        case FCSRV_SRV_FILE_BEGIN: return 20;
        case FCSRV_SRV_FILE_DATA: return 4;
        case FCSRV_SRV_NINE: return 4;
        case FCSRV_SRV_FILE_NAMED: return 8;
        default: return 0;
    }
}

void FcPacketAppend(std::vector<uint8_t>* out, uint8_t sequence, uint8_t id, const void* payload, uint32_t bytes) {
    // The size counts the header and has 16 bits, so bytes must stay at or below 65531. A payload
    // of 128 gives 132, written as 0x84, 0x00.
    const uint32_t size = FCSRV_HEADER_BYTES + bytes;
    out->push_back(sequence);
    out->push_back(id);
    out->push_back(static_cast<uint8_t>(size));
    out->push_back(static_cast<uint8_t>(size >> 8));
    const uint8_t* p = static_cast<const uint8_t*>(payload);
    // An empty payload may come with a null pointer, as the keepalive does.
    if (bytes)
        out->insert(out->end(), p, p + bytes);
}

static void PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void FcPacketAppendRequest(std::vector<uint8_t>* out, uint8_t sequence, const FcRequestEntry* entries, uint32_t n) {
    uint8_t payload[FCSRV_MAX_REQUEST_ENTRIES * 8];
    // The clamp keeps the loop inside the stack buffer; 20 entries are cut to 16.
    if (n > FCSRV_MAX_REQUEST_ENTRIES)
        n = FCSRV_MAX_REQUEST_ENTRIES;
    for (uint32_t i = 0; i < n; ++i) {
        PutU32(payload + 8 * i, entries[i].fileId);
        PutU32(payload + 8 * i + 4, entries[i].deltaBase);
    }
    FcPacketAppend(out, sequence, FCSRV_CLI_REQUEST, payload, 8 * n);
}

void FcPacketAppendU32(std::vector<uint8_t>* out, uint8_t sequence, uint8_t id, uint32_t value) {
    uint8_t payload[4];
    PutU32(payload, value);
    FcPacketAppend(out, sequence, id, payload, 4);
}

void FcMakeConnectData(uint8_t out[FCSRV_CONNECT_DATA_BYTES], uint32_t programId) {
    memset(out, 0, FCSRV_CONNECT_DATA_BYTES);
    out[0] = 1;
    // The packet starts after the byte 1 and four zero bytes, and its 16 bytes fill the 21
    // exactly.
    uint8_t* packet = out + 5;
    packet[0] = FCSRV_FIRST_SEQUENCE;
    packet[1] = FCSRV_CLI_HELLO;
    packet[2] = 16;
    PutU32(packet + 4, programId);
}

void CFcPacketReader::Reset() {
    m_fill = 0;
    m_end = 0;
}

bool CFcPacketReader::Feed(const uint8_t* data, uint32_t bytes, uint32_t* consumed, Handler handler, void* user) {
    uint32_t pos = 0;
    for (;;) {
        if (m_end) {
            uint32_t take = m_end - m_fill;
            if (take > bytes - pos)
                take = bytes - pos;
            memcpy(m_buffer.data() + m_fill, data + pos, take);
            m_fill += take;
            pos += take;
            if (m_fill < m_end)
                break;
            const uint32_t size = m_end;
            // Cleared before the handler runs, so the reader is ready for the next header. The
            // packet stays in m_buffer until another one is gathered.
            m_end = 0;
            m_fill = 0;
            ++m_gathered;
            if (!handler(user, m_buffer[0], m_buffer[1], m_buffer.data(), size)) {
                *consumed = pos;
                return false;
            }
            continue;
        }
        if (bytes - pos < FCSRV_HEADER_BYTES)
            break;
        const uint8_t* packet = data + pos;
        const uint32_t size = uint32_t(packet[2]) | uint32_t(packet[3]) << 8;
        if (size < FCSRV_HEADER_BYTES || size > FCSRV_MAX_PACKET_BYTES || packet[1] > FCSRV_MAX_SERVER_ID) {
            *consumed = pos;
            return false;
        }
        // Nothing is consumed here: the next pass copies the packet from its header on, so m_fill
        // starts at 0.
        if (size > FCSRV_IN_PLACE_BYTES) {
            if (m_buffer.size() < FCSRV_MAX_PACKET_BYTES)
                m_buffer.resize(FCSRV_MAX_PACKET_BYTES);
            m_end = size;
            m_fill = 0;
            continue;
        }
        if (bytes - pos < size)
            break;
        // Advanced first, so a packet whose handler fails still counts as consumed.
        pos += size;
        if (!handler(user, packet[0], packet[1], packet, size)) {
            *consumed = pos;
            return false;
        }
    }
    *consumed = pos;
    return true;
}

}  // namespace FileCli
