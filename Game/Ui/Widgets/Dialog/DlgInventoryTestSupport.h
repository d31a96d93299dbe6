#pragma once
// The fixture of the item dialogs' tests: a controlled character with core
// statistics and an inventory, items the test owns, and the messages the
// inventory sends.

#include "Engine/Agent/AgentTestSupport.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Engine/Frame/FrContent.h"
#include "Services/File3/FileArchive.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <memory>
#include <string>
#include <vector>

namespace DlgTest {

class CInventoryFixture : public CtlTest::CFixture {
protected:
    CInventoryFixture() = default;
    explicit CInventoryFixture(std::vector<std::u16string> texts) : CFixture(std::move(texts)) {}
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        m_context->PlayerCreate(2, u"Ann", Guid{});
        m_character = m_context->CharacterCreate(&m_agent);
        ASSERT_TRUE(m_character && m_character->CreateInventory() && m_character->CreateCoreStats());
        ASSERT_TRUE(m_character->Finalize());
        m_context->PlayerFind(2)->TakeControl(m_character);
        m_inventory = m_character->GetInventory();
    }
    void TearDown() override {
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    // Bags of the given sizes in the first bag slots.
    void GiveBags(std::vector<int32_t> sizes) {
        ASSERT_TRUE(m_inventory->SetInventorySlotCount(static_cast<uint32_t>(sizes.size()) * 20));
        for (uint32_t i = 0; i < sizes.size(); ++i)
            ASSERT_TRUE(m_inventory->SetBag(i, NewItem(500 + i, m_defs.Bag(sizes[i]))));
    }
    CharTest::CFakeItem* NewItem(uint32_t id, const Content::CItemDef* def) {
        m_items.push_back(std::make_unique<CharTest::CFakeItem>(id, def));
        return m_items.back().get();
    }
    bool Closing() const { return CtlDialogGetWipeState(m_dialog) == WIPE_STATE_OUT; }
    std::vector<uint16_t> SentIds() const {
        std::vector<uint16_t> ids;
        for (const auto& wire : m_host.sent)
            ids.push_back(wire.size() >= 2 ? static_cast<uint16_t>(wire[0] | (wire[1] << 8)) : 0);
        return ids;
    }

    TestSupport::CLogLines m_log;
    CharTest::CHost m_host;
    MsgTest::CScope m_scope;
    AgentTest::CWorldScope m_world;
    CharTest::CItemDefs m_defs;
    // Items outlive the character, whose inventory lets them go.
    std::vector<std::unique_ptr<CharTest::CFakeItem>> m_items;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_agent{3, CharTest::PlayerWord(2)};
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

// How many times a frame asks for the shared art of a file id while it
// builds its content (the chrome's art source records the requests and
// hands out no material).
inline size_t ArtRequestsOnBuild(FrameId frame, uint32_t fileId, Vec2 size = {100.0f, 100.0f}) {
    static std::vector<std::u16string> s_requests;
    static constexpr CtlDialogArtSource RECORDING = {
        [](const wchar* const* paths, uint32_t count, uint32_t) -> CIGrMaterial* {
            if (count)
                s_requests.emplace_back(paths[0]);
            return nullptr;
        },
        [](CIGrMaterial*) {}};
    s_requests.clear();
    CtlDialogSetArtSourceForTest(&RECORDING);
    FrameBuildContentRec rec = {size.x, size.y, {0.0f, 0.0f, size.x, size.y}, 0, 0};
    if (Frame::CFrame* object = Frame::FrFind(frame))
        Frame::FrSend(object, FRAME_MSG_BUILD_CONTENT, &rec, 0);
    CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(fileId, path))
        return 0;
    size_t n = 0;
    for (const std::u16string& request : s_requests)
        n += request == path;
    return n;
}

}  // namespace DlgTest
