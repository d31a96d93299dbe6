#include "Game/Ui/Widgets/Dialog/DlgInstance.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Maps 1 to 4 of types 4, 5, 7 and 9; only map 15 has a definition.
class CContent final : public Content::IContext {
public:
    CContent() {
        map.m_header.m_contentType = Content::CMapDef::TYPE;
        map.m_DataId = 15;
        map.m_TextName = 1234;
    }
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CMapDef::TYPE && dataId == 15 ? &map.m_header : nullptr;
    }
    uint32_t GetMapContentType(uint32_t mapId) override {
        static const uint32_t TYPES[] = {13, 4, 5, 7, 9};
        return mapId < 5 ? TYPES[mapId] : 13;
    }
    Content::CMapDef map = {};
};

class DlgInstanceTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        ContentContextSet(&m_content);
    }
    void TearDown() override {
        ContentContextSet(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    // The notice's coded text.
    std::u16string Open(FrameProc proc) {
        const FrameId dialog = CtlDialogCreate(parent, 0x14, 26, 0, proc, nullptr);
        const FrameId text = FrameGetChild(CtlDialogGetPageFrame(dialog), INSTANCE_NOTICE_CHILD_TEXT);
        CtlText::CCtlText* control = CtlText::CCtlText::FromFrameId(text);
        TFArray<wchar> coded;
        if (control)
            control->GetCodedText(&coded);
        FrameDestroy(dialog);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    // The notices' own error lines (the texts they show are not loaded).
    size_t Errors() const {
        size_t n = 0;
        for (const std::string& line : m_log.NarrowTexts(LOG_ERROR))
            n += line.rfind("Ui:", 0) == 0;
        return n;
    }

    CContent m_content;
    MissionTest::CSlot m_mission;
    TestSupport::CLogLines m_log;
};

TEST_F(DlgInstanceTest, TheBoundaryNoticeIsWordedByMapTypeAndAnyOtherIsLogged) {
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 48375}, {2, 49657}, {3, 46691}};
    for (const auto& [map, text] : cases) {
        m_mission.SetMap(map);
        EXPECT_EQ(std::u16string(TextEncodeId(text)), Open(DlgInstanceBoundaryProc)) << map;
    }
    EXPECT_EQ(3u, Errors());  // no definitions for maps 1 to 3
    // A type the notice has no words for is not fatal.
    m_mission.SetMap(4);
    EXPECT_EQ(std::u16string(TextEncodeId(48375)), Open(DlgInstanceBoundaryProc));
    EXPECT_EQ(5u, Errors());
}

TEST_F(DlgInstanceTest, TheClosingNoticeNamesTheLastPublicMapOrMap15) {
    const std::u16string expected =
        TextEncodeIdArgs(49616, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, ContentTextToString(1234))});
    EXPECT_EQ(expected, Open(DlgInstanceClosingProc));
    EXPECT_EQ(0u, Errors());
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(DIALOG_INSTANCE_CLOSING));
}

}  // namespace
