/*
 * Decodes single string records and writes whole string files in the same format. A record is a
 * header with size, base and bit width, followed by a payload of plain 16-bit characters or of
 * packed codes, which may be encrypted with RC4. The reader and the writer share the table of
 * frequent characters and the key setup, so a change to one side must be matched in the other.
 * Decoded text lives in a buffer of the context and is overwritten by the next decode there.
 */
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextContext.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Services/Crypt/Crypt.h"

#include <cstring>

// The order is part of the format: code n stands for entry n - 1, so moving an entry changes the
// text of existing records.
const wchar TEXT_FREQUENT_CHARS[31] = {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'e',  u't', u'a', u'o',
                                       u'i', u'n', u'(', u')', u'[', u']', u'<', u'>',  u'%', u'#', u'/',
                                       u':', u'-', u'\'', u'"', u' ', u',', u'.', u'!', u'\n'};

namespace {

constexpr uint32_t TEXT_BITS_MAX = 16;
// Code 0 ends the text, 1 to 31 pick a frequent character, and codes from here on count up from
// the record's base.
constexpr uint32_t CODE_FIRST_BASED = 32;

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The key's bytes are taken lowest first, whatever the byte order of the machine. RC4 is a stream
// cipher, so each record needs a newly set key to start at the beginning of the stream.
void Rc4Key(uint64_t key, Crypt::CKeyRc4* rc4) {
    uint8_t bytes[8];
    for (uint32_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(key >> (8 * i));
    TFArray<uint8_t> expanded;
    CryptKeyHash20(sizeof(bytes), bytes, &expanded);
    rc4->SetKey(expanded.Count(), expanded.Ptr());
}

int FrequentCode(wchar c) {
    for (uint32_t i = 0; i < 31; ++i) {
        if (TEXT_FREQUENT_CHARS[i] == c)
            return static_cast<int>(i + 1);
    }
    return 0;
}

}  // namespace

const wchar* TextDecodeRecord(uint32_t textId, const uint8_t* record, uint64_t key) {
    (void)textId;
    Text::CContext* context = Text::ContextGet();
    TextBuffer& out = context->decoded;
    out.SetCount(0);
    const uint32_t size = record ? ReadU16(record) : 0;
    const uint32_t base = record && size >= TEXT_RECORD_HEADER_BYTES ? ReadU16(record + 2) : 0;
    // A null or too short record gives an empty string, and so does one with a base when no key is
    // passed.
    if (!record || size < TEXT_RECORD_HEADER_BYTES || (base && !key)) {
        out.Add(0);
        return out.Ptr();
    }
    const uint32_t bits = record[4];
    const uint32_t bytes = size - TEXT_RECORD_HEADER_BYTES;
    const uint8_t* payload = record + TEXT_RECORD_HEADER_BYTES;
    if (key) {
        Crypt::CKeyRc4 rc4;
        Rc4Key(key, &rc4);
        // Decrypts into the context's own buffer, so the record stays as it was and can be decoded
        // again.
        context->payload.SetCount(bytes);
        rc4.Process(context->payload.Ptr(), bytes, payload);
        payload = context->payload.Ptr();
    }
    if (!base && bits == TEXT_BITS_MAX && !(bytes & 1)) {
        for (uint32_t i = 0; i < bytes; i += 2)
            out.Add(static_cast<wchar>(ReadU16(payload + i)));
        out.Add(0);
        return out.Ptr();
    }
    // A width of 0 or above 16 holds no text.
    if (!bits || bits > TEXT_BITS_MAX) {
        out.Add(0);
        return out.Ptr();
    }
    // One more than the whole codes that fit, for a partial code at the end: 2 bytes at 6 bits
    // give 16 / 6 + 1 = 3. Bytes past the payload read as 0.
    const uint32_t count = bytes * 8 / bits + 1;
    uint64_t reservoir = 0;
    uint32_t held = 0;
    uint32_t next = 0;
    for (uint32_t i = 0; i < count; ++i) {
        while (held < bits) {
            const uint64_t byte = next < bytes ? payload[next] : 0;
            ++next;
            // Codes are packed from the lowest bit up, so a new byte goes above the bits still
            // held.
            reservoir |= byte << held;
            held += 8;
        }
        const uint32_t code = static_cast<uint32_t>(reservoir & ((1u << bits) - 1));
        reservoir >>= bits;
        held -= bits;
        if (!code)
            break;
        // With base 0x41, code 33 gives 0x41 + 33 - 32 = 0x42.
        out.Add(code < CODE_FIRST_BASED ? TEXT_FREQUENT_CHARS[code - 1]
                                        : static_cast<wchar>(base + code - CODE_FIRST_BASED));
    }
    // The last code may still hold payload bits: always terminate.
    out.Add(0);
    return out.Ptr();
}

void TextStringFileWrite(const std::vector<TextStringSource>& strings, bool withTag, TFArray<uint8_t>* out) {
    out->SetCount(0);
    if (withTag)
        out->AddArray(reinterpret_cast<const uint8_t*>("strs"), 4);
    for (const TextStringSource& source : strings) {
        const uint32_t length = StrLen(source.text);
        TFArray<uint8_t> payload;
        uint32_t base = 0;
        uint32_t bits = TEXT_BITS_MAX;
        if (source.bitStream) {
            // Starts with low above high, which remains so if the text has nothing but frequent
            // characters; base is then 0 and the largest code 31.
            uint32_t low = 0xFFFF, high = 0;
            for (uint32_t i = 0; i < length; ++i) {
                if (!FrequentCode(source.text[i])) {
                    low = source.text[i] < low ? source.text[i] : low;
                    high = source.text[i] > high ? source.text[i] : high;
                }
            }
            base = low <= high ? low : 0;
            const uint32_t maxCode = low <= high ? high - low + CODE_FIRST_BASED : 31;
            bits = 1;
            // Finds the smallest width that holds maxCode. In "Hi" just H is outside the table, so
            // maxCode is 32 and the width 6, as 5 bits end at 31.
            while ((1u << bits) <= maxCode)
                ++bits;
            ASSERTMSG(bits <= TEXT_BITS_MAX, "bits <= TEXT_BITS_MAX");
            uint64_t reservoir = 0;
            uint32_t held = 0;
            // Runs up to and including the terminator, which is written as code 0 and stops the
            // decoder.
            for (uint32_t i = 0; i <= length; ++i) {
                const wchar c = source.text[i];
                const int frequent = c ? FrequentCode(c) : 0;
                const uint32_t code = !c ? 0 : frequent ? static_cast<uint32_t>(frequent) : c - base + CODE_FIRST_BASED;
                reservoir |= static_cast<uint64_t>(code) << held;
                held += bits;
                while (held >= 8) {
                    payload.Add(static_cast<uint8_t>(reservoir));
                    reservoir >>= 8;
                    held -= 8;
                }
            }
            // The remaining bits fill a last byte, with zeros above them.
            if (held)
                payload.Add(static_cast<uint8_t>(reservoir));
        } else {
            for (uint32_t i = 0; i < length; ++i) {
                payload.Add(static_cast<uint8_t>(source.text[i]));
                payload.Add(static_cast<uint8_t>(source.text[i] >> 8));
            }
        }
        if (source.key) {
            Crypt::CKeyRc4 rc4;
            Rc4Key(source.key, &rc4);
            // Encrypts in place after packing. The length does not change and the header stays
            // readable, which the decoder needs to find the size and width.
            rc4.Process(payload.Ptr(), payload.Count(), payload.Ptr());
        }
        const uint32_t size = TEXT_RECORD_HEADER_BYTES + payload.Count();
        // The size counts the header too and has just two bytes in it.
        ASSERTMSG(size <= 0xFFFF, "size <= 0xFFFF");
        const uint8_t header[TEXT_RECORD_HEADER_BYTES] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                                                          static_cast<uint8_t>(base), static_cast<uint8_t>(base >> 8),
                                                          static_cast<uint8_t>(bits), 0};
        out->AddArray(header, TEXT_RECORD_HEADER_BYTES);
        out->AddArray(payload.Ptr(), payload.Count());
    }
}
