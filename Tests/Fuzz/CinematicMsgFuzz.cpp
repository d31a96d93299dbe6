// The cinematic client's three server messages and its test command. Each
// input is a run of records: a kind byte (0 play, 1 play limited, 2 stop,
// 3 test command, 4 engine events) and its fields, read against a content
// of two cinematics and one limited cinematic and a recording engine.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Cinema/CinTestSupport.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <cstring>
#include <string>

namespace {

// Knows id 1 as a cinematic and id 2 as a limited one. The type must match too, so id 2 asked for
// as a plain cinematic gives null. The pointers returned lead into this object, which must outlive
// their users.
class CContent final : public Content::IContext {
public:
    CContent() {
        cinematic.m_header.m_contentType = Content::CCinematicDef::TYPE;
        cinematic.m_DataId = 1;
        cinematic.m_FileCinematic = {u"a.cin", 0};
        limited.m_header.m_contentType = Content::CLimitedCinematicDef::TYPE;
        limited.m_DataId = 2;
        limited.m_FileTheme = {u"b.cin", 0};
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t id) override {
        if (type == Content::CCinematicDef::TYPE && id == 1)
            return &cinematic.m_header;
        if (type == Content::CLimitedCinematicDef::TYPE && id == 2)
            return &limited.m_header;
        return nullptr;
    }
    Content::CCinematicDef cinematic{};
    Content::CLimitedCinematicDef limited{};
};

class CHost final : public CinematicClient::ICinematicHost {
public:
    void SendRaw(const void*, uint32_t) override {}
    void PrintText(const wchar*) override {}
    void RunPerformanceTool(const wchar*) override {}
    bool HasActiveCinemaScreen() override { return true; }
};

// Copies the bytes because a record may start at any address. The remainder keeps values in 0 to
// 3, so random input often hits ids 1 and 2 and still tries unknown ones.
uint32_t Word(const uint8_t* p) {
    uint32_t v;
    memcpy(&v, p, 4);
    return v % 4;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    CinTest::CRecordingCinema cinema;
    CinemaContextSet(&cinema);
    CContent content;
    ContentContextSet(&content);
    CHost host;
    CinematicClient::CinematicClientSetHost(&host);
    {
        // Lives in its own block so that it is destroyed while the cinema, content and host are
        // still set.
        CinematicClient::CContext context;
        size_t at = 0;
        while (at < size) {
            // Any byte selects a kind, so 7 means 2. A record too short for its kind matches no
            // branch and ends the run at the break.
            const uint8_t kind = data[at++] % 5;
            const size_t left = size - at;
            if (kind == 0 && left >= 8) {
                context.OnPlayMessage(Word(data + at), Word(data + at + 4));
                at += 8;
            } else if (kind == 1 && left >= 9) {
                context.OnPlayLimitedMessage(Word(data + at), Word(data + at + 4), data[at + 8]);
                at += 9;
            } else if (kind == 2 && left >= 4) {
                context.Stop(Word(data + at));
                at += 4;
            } else if (kind == 3 && left >= 1) {
                // The length is cut to what remains: a length byte of 200 with 4 bytes left,
                // itself included, gives 3 characters. The subtraction cannot wrap, as left is at
                // least 1.
                const size_t n = std::min<size_t>(data[at], left - 1);
                std::u16string text;
                for (size_t i = 0; i < n; ++i)
                    text += static_cast<char16_t>(data[at + 1 + i]);
                context.RunTestCommand(text.c_str());
                at += 1 + n;
            } else if (kind == 4 && !cinema.scenes.empty()) {
                Cinema::INotify* notify = cinema.scenes.back()->notify;
                // Without a playing cinematic or a listener the record only uses up its kind byte,
                // and the run goes on.
                if (context.GetPlaying() && notify) {
                    notify->CinemaReady();
                    notify->CinemaPaused();
                    notify->CinemaFinished();
                }
            } else {
                break;
            }
            // Time moves on after each record that was read, so later messages meet a context that
            // has been updated in between.
            context.Update(0.05f);
        }
    }
    // The three globals point at locals of this call, so they are cleared before the next input
    // runs.
    CinematicClient::CinematicClientSetHost(nullptr);
    ContentContextSet(nullptr);
    CinemaContextSet(nullptr);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"play-stop", {0, 7, 0, 0, 0, 1, 0, 0, 0, 4, 2, 1, 0, 0, 0}});
    // Plays with words 3 and 2 and a last byte of 3, stops with 9, which Word turns into 1, then
    // plays with 3 and 1.
    seeds->push_back({"limited", {1, 7, 0, 0, 0, 2, 0, 0, 0, 3, 2, 9, 0, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}});
    seeds->push_back({"command", {3, 7, '1', ' ', '-', 'p', 'e', 'r', 'f', 3, 5, 'a', '.', 'x', 'm', 'l'}});
}
