/*
 * Splits the byte stream from an external device into typed records, and supplies record sizes and
 * text fields. With no length on the wire, the parser relies on the request size table to find
 * where each record ends. Nothing is kept between calls, so the caller must hold unconsumed bytes
 * and pass them again.
 */
#include "Game/ExtDevice/ExtDeviceRecords.h"

#include "Core/Basics/Str.h"

#include <cstring>

namespace ExternalDeviceContext {

uint32_t DeviceRequestSize(uint32_t type) {
    // Sizes include the type field and must equal the packed structs: inventory is 3 * 4 + 128 =
    // 140.
    switch (type) {
        case DEVICE_RECORD_MOVE: return 12;
        case DEVICE_RECORD_INVENTORY: return 140;
        case DEVICE_RECORD_ATTRIBUTES: return 176;
        case DEVICE_RECORD_SKILL: return 12;
        case DEVICE_RECORD_ACHIEVEMENT_CATEGORY: return 156;
        case DEVICE_RECORD_DEVICE_MARKER: return 20;
        case DEVICE_RECORD_RECIPE: return 148;
        default: return 0;
    }
}

uint32_t DeviceReplySize(uint32_t type) {
    switch (type) {
        case DEVICE_RECORD_CHARACTER: return 300;
        case DEVICE_RECORD_CHARACTER_ADDED: return 164;
        case DEVICE_RECORD_CHARACTER_GONE: return 8;
        case DEVICE_RECORD_MARKER: return 276;
        case DEVICE_RECORD_POI: return 272;
        case DEVICE_RECORD_POI_FOUND: return 132;
        case DEVICE_RECORD_INVENTORY: return 140;
        case DEVICE_RECORD_ATTRIBUTES: return 176;
        case DEVICE_RECORD_ACHIEVEMENT_CATEGORY: return 156;
        case DEVICE_RECORD_ACHIEVEMENT: return 156;
        case DEVICE_RECORD_DEVICE_MARKER: return 20;
        case DEVICE_RECORD_RECIPE: return 148;
        default: return 0;
    }
}

uint32_t DeviceParseRequests(const uint8_t* data, uint32_t bytes, DeviceRecordProc onRecord, void* user) {
    uint32_t at = 0;
    // `at` never passes `bytes`, so the unsigned subtraction cannot wrap.
    while (bytes - at >= sizeof(uint32_t)) {
        uint32_t type;
        // Records may start at unaligned addresses, hence the copy.
        memcpy(&type, data + at, sizeof(type));
        const uint32_t size = DeviceRequestSize(type);
        // Without a size the next record's start is unknown, so the rest is dropped.
        if (size == 0)
            return bytes;
        // With 20 bytes holding a 12-byte move and 8 bytes of a 20-byte marker, this stops and 12
        // is returned.
        if (bytes - at < size)
            break;
        onRecord(user, data + at, size);
        at += size;
    }
    return at;
}

void DeviceCopyText(char (&field)[DEVICE_TEXT_BYTES], const wchar* text) {
    // Null text becomes an empty string.
    if (!text) {
        field[0] = 0;
        return;
    }
    StrUtf16ToUtf8(field, text, DEVICE_TEXT_BYTES);
}

}  // namespace ExternalDeviceContext
