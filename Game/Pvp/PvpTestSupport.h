/*
 * Supplies two fixtures that install themselves on construction and uninstall on destruction, so a
 * test keeps them alive as locals while it drives the module. CHost stands at the outgoing end and
 * stores what the module sends; CContent stands at the incoming end and answers definition lookups
 * from fixed arrays.
 */
#pragma once
// Test helpers of the PvP module: a host that records the client messages
// and the leave request, and content with two teams and three statistics.

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentPool.h"
#include "Game/Pvp/PvpCliContext.h"

#include <cstring>
#include <vector>

namespace PvpTest {

class CHost final : public PvpClient::IPvpHost {
public:
    CHost() { PvpClient::PvpSetHost(this); }
    ~CHost() override { PvpClient::PvpSetHost(nullptr); }
    // A copy's destructor would uninstall the host while the original is still in use.
    CHost(const CHost&) = delete;
    CHost& operator=(const CHost&) = delete;
    void SendGameMessage(const void* message, uint32_t bytes) override {
        const auto* p = static_cast<const uint8_t*>(message);
        // Copies the bytes, so the sender may reuse its buffer after the call.
        sent.emplace_back(p, p + bytes);
    }
    void LeaveGame() override { ++leaves; }
    // The ids of the messages sent, in order.
    std::vector<uint16_t> Ids() const {
        std::vector<uint16_t> ids;
        // The id is the first two bytes, low byte first: 0x3A 0x00 reads as 58. Every recorded
        // message must therefore have at least two bytes.
        for (const auto& m : sent)
            ids.push_back(static_cast<uint16_t>(m[0] | (m[1] << 8)));
        return ids;
    }
    // The offset counts bytes from the start of the message, id included, so 2 is the first word
    // after the id. memcpy allows such unaligned offsets. The caller keeps at + 4 within the
    // message.
    uint32_t Word(size_t index, size_t at) const {
        uint32_t v = 0;
        memcpy(&v, sent[index].data() + at, sizeof(v));
        return v;
    }
    std::vector<std::vector<uint8_t>> sent;
    uint32_t leaves = 0;
};

// Teams "Vlm.Team.Red" (uid 501) and "Vlm.Team.Blue" (uid 502); statistics
// of uids 1, 2 and 3.
class CContent final : public Content::IContext {
public:
    CContent() {
        const wchar* names[2] = {u"Vlm.Team.Red", u"Vlm.Team.Blue"};
        for (uint32_t i = 0; i < 2; ++i) {
            m_teams[i].m_header.m_contentType = Content::CTeamDef::TYPE;
            m_teams[i].m_header.m_name.full = names[i];
            m_teams[i].m_header.m_uid = 501 + i;
        }
        for (uint32_t i = 0; i < 3; ++i) {
            m_stats[i].m_header.m_contentType = Content::CPvpStatDef::TYPE;
            m_stats[i].m_header.m_uid = 1 + i;
            m_stats[i].m_TextName = 700 + i;
        }
        ContentContextSet(this);
    }
    ~CContent() override { ContentContextSet(nullptr); }
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;

    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        // Starting from an iterator of 0, two calls return the teams and the third returns null.
        // Statistics are found by uid but not iterated.
        if (type == Content::CTeamDef::TYPE && *iterator < 2)
            return &m_teams[(*iterator)++].m_header;
        return nullptr;
    }
    const Content::IContentDef* FindByUid(uint32_t type, uint32_t uid) override {
        if (type == Content::CTeamDef::TYPE && uid >= 501 && uid <= 502)
            return &m_teams[uid - 501].m_header;
        if (type == Content::CPvpStatDef::TYPE && uid >= 1 && uid <= 3)
            return &m_stats[uid - 1].m_header;
        return nullptr;
    }
    // Takes uids 1 to 3 without a check.
    const Content::IContentDef* Stat(uint32_t uid) const { return &m_stats[uid - 1].m_header; }

private:
    Content::CTeamDef m_teams[2]{};
    Content::CPvpStatDef m_stats[3]{};
};

}  // namespace PvpTest
