#pragma once
// Wire bytes of the quality-assurance messages for tests: the id, then
// little-endian fields; a text is its 16-bit characters and a zero.

#include "Core/Basics/Types.h"
#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Game/WebBrowser/WebBrowserTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include <cstring>
#include <string>
#include <vector>

namespace QaTest {

struct Wire {
    explicit Wire(uint16_t id) { U16(id); }
    Wire& U8(uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Wire& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    Wire& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    Wire& F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    Wire& Text(const std::u16string& text) {
        for (char16_t c : text)
            U16(c);
        return U16(0);
    }
    std::vector<uint8_t> bytes;
};

// A 0x1d9 answer with the given counts of skills, statuses and buffs.
inline Wire Dynamic(uint32_t requestId, uint32_t agentId, uint32_t skills = 2, uint32_t statuses = 2,
                    uint32_t buffs = 1) {
    Wire wire(0x1d9);
    wire.U32(requestId).U32(agentId).U32(12).Text(u"Handler").F32(1).F32(2).F32(3).F32(80).F32(100).Text(u"Red");
    for (uint32_t i = 0; i < 7; ++i)
        wire.U32(i + 1);
    wire.U8(skills);
    for (uint32_t i = 0; i < skills; ++i)
        wire.U32(100 + i);
    wire.U8(statuses);
    for (uint32_t i = 0; i < statuses; ++i)
        wire.U8(i);
    wire.U8(buffs);
    for (uint32_t i = 0; i < buffs; ++i)
        wire.U32(500 + i);
    return wire;
}

inline Wire Details(uint32_t requestId, uint32_t agentId) {
    Wire wire(0x1d8);
    wire.U32(requestId).U32(agentId).Text(u"Look").Text(u"Spawn").Text(u"Package").Text(u"Script").Text(u"Species");
    return wire;
}

// Browsers made while it lives record what they are asked; the tool folder
// is a fresh folder of its own.
class CBrowserScope {
public:
    CBrowserScope() {
        char pattern[] = "/tmp/qa-browser-XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = std::string(made ? made : "/tmp") + "/";
        setenv("QABrowser", folder.c_str(), 1);
        WebContextSet(&web);
    }
    ~CBrowserScope() {
        WebContextSet(nullptr);
        unsetenv("QABrowser");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    CBrowserScope(const CBrowserScope&) = delete;
    CBrowserScope& operator=(const CBrowserScope&) = delete;

    WebTest::CRecordingContext web;
    std::string folder;
};

}  // namespace QaTest
