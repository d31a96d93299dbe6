/*
 * Fills the carousel's slots. An entry frame holds one content child, picked by page number, and
 * rebuilds it when the page changes; the content is either a quest page with header and body panes
 * or the personal page with title, biography, answer icons and art. They all speak the same two
 * messages: QP_MSG_SET_PAGE carries the page in p1, and QP_MSG_GET_PAGE writes it through p2. The
 * entry and the quest page pass these on to their children, so a query ends at the innermost
 * content. The functions at the end map character data to art ids and atlas cells.
 */
#include "Game/Ui/Widgets/HeroDialog/Quest/QpStoryEntry.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAccount.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpDataManager.h"
#include "Game/Ui/Widgets/HeroDialog/Quest/QpQuestInfo.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <string>

namespace Ui::Quest {
namespace {

constexpr uint32_t TEXT_TITLE = 48309;
constexpr Vec2 ART_SIZE = {512.0f, 512.0f};
constexpr Vec2 ATLAS_SIZE = {512.0f, 256.0f};
constexpr float ICON_SIZE = 64.0f;

// The assertion reports a missing manager, but the null is still returned and stored by the
// caller.
CQuestDataManager* ManagerOf(const FrameParam* createParam) {
    CQuestDataManager* mgr = createParam ? createParam->As<CQuestDataManager>() : nullptr;
    ASSERTMSG(mgr, "m_dataManager");
    return mgr;
}

// Gate for the ControlMessage handlers: once it returns true, a message that isn't QP_MSG_GET_PAGE
// must be QP_MSG_SET_PAGE, which the handlers rely on. Anything else is logged and dropped.
bool IsPageMsg(uint32_t msgId) {
    if (msgId == QP_MSG_GET_PAGE || msgId == QP_MSG_SET_PAGE)
        return true;
    LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'hdr.msgId' (%u)", msgId);
    return false;
}

}  // namespace

// One carousel slot: the content that suits its page.
class CStoryEntryFrame final : public TCtlInstance<CStoryEntryFrame> {
public:
    void Create(const FrameParam* createParam) { m_dataManager = ManagerOf(createParam); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // There is no child until the first QP_MSG_SET_PAGE.
        if (msgId == FRAME_MSG_LAYOUT && FrameGetChild(ThisFrame(), 0))
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (!IsPageMsg(hdr.msgId))
            return;
        const FrameId child = FrameGetChild(ThisFrame(), 0);
        if (hdr.msgId == QP_MSG_GET_PAGE) {
            // The entry stores no page number of its own; it asks its content, and -1 means that
            // there is none.
            if (int32_t* page = p2.As<int32_t>())
                *page = child ? QpGetPage(child) : -1;
            return;
        }
        const int32_t page = static_cast<int32_t>(p1.U32());
        // The carousel sends the page at each layout. Without this test the content would be
        // destroyed and built again on every scroll step.
        if (child && QpGetPage(child) == page)
            return;
        // The old content has to go first, because the new one takes the same child code 0.
        if (child)
            FrameDestroy(child);
        // The kind of page decides the frame procedure. The creation parameter carries only the
        // manager, so the page number has to follow as a message.
        const FrameId content =
            FrameCreate(ThisFrame(), 0x10, 0, CQuestDataManager::GetPageEntryProc(page), m_dataManager);
        if (content)
            FrameSendMsg(content, QP_MSG_SET_PAGE, static_cast<uint32_t>(page), nullptr);
    }

private:
    CQuestDataManager* m_dataManager = nullptr;
};

// A quest page: the header over the body.
class CQuestInfoFrame final : public TCtlInstance<CQuestInfoFrame> {
public:
    void Create(const FrameParam* createParam) {
        m_dataManager = ManagerOf(createParam);
        const FrameId self = ThisFrame();
        // The header is child 1 and the body child 0, and the handlers below look them up by these
        // numbers.
        const FrameId header = FrameCreate(self, 0x10, 1, QpQuestInfoHeaderProc, m_dataManager);
        const FrameId body = FrameCreate(self, 0x10, 0, QpQuestInfoBodyProc, m_dataManager);
        FrameMouseEnable(header, 0);
        FrameMouseEnable(body, 0);
        FrameSetZOrder(header, 0);
        FrameSetZOrder(body, 1);
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (!IsPageMsg(hdr.msgId))
            return;
        const FrameId header = FrameGetChild(ThisFrame(), 1), body = FrameGetChild(ThisFrame(), 0);
        if (hdr.msgId == QP_MSG_GET_PAGE) {
            // Both panes get each page together and should agree. A mismatch is only logged, and
            // the header's answer is the one reported.
            const int32_t page = QpGetPage(header);
            if (page != QpGetPage(body))
                LogPrintf(LOG_ERROR, "Ui: the quest page's panes show different pages (tempIndex == *index)");
            if (int32_t* out = p2.As<int32_t>())
                *out = page;
            return;
        }
        // The page number is passed on unchanged in p1, to the header first.
        for (FrameId pane : {header, body})
            if (pane)
                FrameSendMsg(pane, QP_MSG_SET_PAGE, p1, nullptr);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            const FrameId header = FrameGetChild(ThisFrame(), 1);
            // The header is placed before the body out of the same rectangle m, in step with
            // NativeSize, which measures the body with the height that the header leaves.
            Skills::SkPlace(header, 0x130, &m);
            Skills::SkPlace(FrameGetChild(ThisFrame(), 0), 0x60, &m);
        }
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // The body is measured at the header's width and the remaining height. With 630 by 800
        // available and a header of 600 by 200, the body is offered 600 by 600. The full available
        // height is reported, and the width is that of the wider pane.
        const Vec2 header = Skills::SkMeasure(FrameGetChild(ThisFrame(), 1), {query->availableWidth, query->availableHeight});
        const Vec2 body =
            Skills::SkMeasure(FrameGetChild(ThisFrame(), 0), {header.x, query->availableHeight - header.y});
        *query->nativeSize = {std::max(header.x, body.x), query->availableHeight};
        return 0;
    }

private:
    CQuestDataManager* m_dataManager = nullptr;
};

// One answer given at character creation: its cell of the answer atlas,
// with the answer as tooltip.
class CMadLibIconFrame final : public TCtlInstance<CMadLibIconFrame> {
public:
    void Create(const FrameParam*) { FrameMouseEnable(ThisFrame(), 16); }
    // A null path is stored as an empty string, which Draw takes as "no atlas"; only the black
    // square is drawn then.
    void SetIconPath(const wchar* path) { m_iconPath = path ? path : u""; }
    void SetUvRect(const RectF& uv) { m_uv = uv; }
    // Keeps the pointers without copying, so the question and answer definitions must stay loaded
    // as long as the icon exists.
    void SetAnswer(const Content::CMadLibQuestion* question, const Content::CMadLibAnswer* answer) {
        m_question = question;
        m_answer = answer;
    }
    const Content::CMadLibAnswer* Answer() const { return m_answer; }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(rec->content);
        } else if (msgId == FRAME_MSG_MOUSE_OVER) {
            const FrameMouseMsg* mouse = FrameMouseOverRecord(p1);
            // The test for child 0 keeps further mouse messages from creating a second tooltip
            // while one is there. An icon that has not been given an answer shows none.
            if (mouse && mouse->inside && m_answer && !FrameGetChild(self, 0)) {
                uint32_t text = 0;
                m_answer->GetTextAnswer(&text);
                CtlDialogCreateDefault(self, 0, 0, CtlTextProc, TextEncodeId(text));
            }
        }
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {ICON_SIZE, ICON_SIZE};
        return 0;
    }

private:
    // Draws a black square on layer 0 and the answer's atlas cell on layer 1 above it. The square
    // is inset by 6 on each side, so a 64 by 64 icon has a backing of 52 by 52 that stays within
    // the picture's edge.
    void Draw(const RectF& r) const {
        Ui::IMaterialCache* cache = UiGetMaterialCache();
        if (!cache)
            return;
        const uint8_t black[4] = {0, 0, 0, 255};
        if (CIGrMaterial* solid = cache->GetSolidMaterial(black, UI_SHADER_TEXTURED)) {
            FrameContentParams item;
            item.Init();
            item.SetLayer(0);
            item.SetMaterial(solid, {1.0f, 1.0f});
            item.SetModelRect({r.x0 + 6.0f, r.y0 + 6.0f, r.x1 - 6.0f, r.y1 - 6.0f});
            FrameAddContent(ThisFrame(), item);
            // Gives up the reference taken from the cache once the item has been added; leaving
            // this out would leak one on each rebuild. The atlas is handled the same way.
            RefCountPtrRelease(solid);
        }
        CIGrMaterial* atlas = m_iconPath.empty() ? nullptr : cache->GetMaterial(m_iconPath.c_str(), UI_SHADER_TEXTURED);
        if (!atlas)
            return;
        FrameContentParams item;
        item.Init();
        item.SetLayer(1);
        item.SetMaterial(atlas, ATLAS_SIZE);
        item.SetModelRect(r);
        // The cell is stored as fractions and is scaled to atlas units here: {0.25, 0, 0.5, 0.5}
        // becomes 128, 0 to 256, 128.
        item.SetTextureRectAt(0,
                              {m_uv.x0 * ATLAS_SIZE.x, m_uv.y0 * ATLAS_SIZE.y, m_uv.x1 * ATLAS_SIZE.x,
                               m_uv.y1 * ATLAS_SIZE.y},
                              ATLAS_SIZE);
        FrameAddContent(ThisFrame(), item);
        RefCountPtrRelease(atlas);
    }

    std::u16string m_iconPath;
    RectF m_uv = {0.0f, 0.0f, 0.0f, 0.0f};
    const Content::CMadLibQuestion* m_question = nullptr;
    const Content::CMadLibAnswer* m_answer = nullptr;
};

// Also serves as the class mark by which QpMadLibIconAnswer recognises an icon frame, so icons
// must be created with this procedure and not with the class's own Proc.
int32_t MadLibIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CMadLibIconFrame>(hdr, p1, p2);
}

// The personal page. What it shows is worked out once in Create from the controlled character; the
// page number is only stored so that it can be reported.
class CPersonalStoryFrame final : public TCtlInstance<CPersonalStoryFrame> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        const CharClient::CPlayer* player = Skills::SkControlledPlayer();
        const CharClient::CCharacter* character = Skills::SkControlledCharacter();
        const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        // Must run before AddAnswers, BuildText and the icon lookup, which read these fields.
        // Without a character they stay 0.
        if (stats) {
            m_profession = stats->GetProfessionValue();
            m_race = stats->GetRace();
            m_sex = stats->GetSex();
        }
        // A missing player or display name gives an empty name, so the title is still created.
        const std::u16string name = player && player->GetDisplayName() ? player->GetDisplayName() : u"";
        const FrameId title = Skills::SkCreateText(
            self, QP_PERSONAL_CHILD_TITLE,
            TextEncodeIdArgs(TEXT_TITLE, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name.c_str())}), 2);
        FrameSendMsg(title, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x40u, nullptr);
        // The biography needs the one set of story questions; without it the
        // character module stops, so the page goes without.
        if (player && stats && AddAnswers(*player->GetMadLibMgr()))
            if (const wchar* biography = player->GetMadLibMgr()->BuildText(m_race, m_profession))
                Skills::SkCreateText(self, QP_PERSONAL_CHILD_BIOGRAPHY, biography, 4);
        const FrameId icon = FrameCreate(self, 0x30, QP_PERSONAL_CHILD_ICON, &SimpleImage::CSimpleImageFrame::Proc,
                                         nullptr);
        // The icon frame is created even if the profession has no icon path; it then simply has no
        // image set.
        if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon))
            if (const wchar* path = UiProfessionIcon(m_profession, false))
                image->SetImage(path, {64.0f, 64.0f});
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (!IsPageMsg(hdr.msgId))
            return;
        if (hdr.msgId == QP_MSG_GET_PAGE) {
            // -1 until a page has been set.
            if (int32_t* page = p2.As<int32_t>())
                *page = m_page;
        } else {
            m_page = static_cast<int32_t>(p1.U32());
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                Draw(content->content);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                const RectF& r = rec->content;
                // The text column is at most 400 wide and the icons start at 415, both cut to the
                // right edge on a narrow page.
                RectF left = {r.x0, r.y0, std::min(r.x1, r.x0 + 400.0f), r.y1};
                Skills::SkMove(FRAME_MARGINS_PLACE_LEFT, &left, 8.0f);
                Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &left, 8.0f);
                Skills::SkPlace(FrameGetChild(self, QP_PERSONAL_CHILD_TITLE), 0x130, &left);
                // Leaves 32 between the title and the biography, which is placed out of what
                // remains of the column.
                Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &left, 32.0f);
                Skills::SkPlace(FrameGetChild(self, QP_PERSONAL_CHILD_BIOGRAPHY), 0x130, &left);
                RectF right = {std::min(r.x1, r.x0 + 415.0f), r.y0, r.x1, r.y1};
                // Relies on the answer icons having consecutive child codes from
                // QP_PERSONAL_CHILD_FIRST_ANSWER. They are placed one after another out of the
                // same rectangle, so their order of creation is their order on screen.
                for (uint32_t i = 0; i < m_iconCount; ++i)
                    Skills::SkPlace(FrameGetChild(self, QP_PERSONAL_CHILD_FIRST_ANSWER + static_cast<int32_t>(i)),
                                    0x105, &right);
                // The profession icon goes last, into what the answer icons leave, with a further
                // 64 kept clear on the left.
                Skills::SkMove(FRAME_MARGINS_PLACE_LEFT, &right, 64.0f);
                Skills::SkPlace(FrameGetChild(self, QP_PERSONAL_CHILD_ICON), 9, &right);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }

private:
    // An icon per question the character's race and profession may answer
    // and the player answered.
    // False without exactly one set of story questions.
    bool AddAnswers(const CharClient::CMadLibMgr& answers) {
        Content::IContext* content = ContentContext();
        uint32_t iterator = 0;
        // Iterate is only used when the count is exactly 1, so its first result is the only one.
        const auto* madLib = content && content->Count(Content::CMadLibDef::TYPE) == 1
                                 ? Content::ContentDefCast<Content::CMadLibDef>(
                                       content->Iterate(Content::CMadLibDef::TYPE, &iterator))
                                 : nullptr;
        if (!madLib) {
            LogPrintf(LOG_ERROR, "Ui: the personal story finds no single set of story questions (madLib)");
            return false;
        }
        for (uint32_t q = 0; q < madLib->GetQuestionCount(); ++q) {
            const Content::CMadLibQuestion* question = madLib->GetQuestion(q);
            // Only the low 16 bits of the flags take part in the race and profession mask.
            if (!question || ConstCharMadlibMaskExcludes(question->GetFlags() & 0xFFFF, m_race, m_profession))
                continue;
            const Content::CMadLibAnswer* answer = answers.GetAnswer(question);
            if (!answer)
                continue;
            // Finds the position of the player's answer within the question by comparing ids. That
            // position, not the id, selects the atlas cell. Null answers are stepped over but
            // still counted, and an answer that the question doesn't list gets no icon.
            uint32_t k = 0;
            while (k < question->GetAnswerCount() &&
                   !(question->GetAnswer(k) && question->GetAnswer(k)->GetId() == answer->GetId()))
                ++k;
            if (k >= question->GetAnswerCount())
                continue;
            const uint32_t art = QpMadLibIconArt(static_cast<uint32_t>(question->GetQuestionIndex()), m_race, m_profession);
            wchar path[FILE_ID_PATH_CHARS] = {};
            // An art id of 0 means that the tables have no icons for this question; the question
            // is skipped and the rest go on.
            if (!art || !FileMakeIdPath(art, path)) {
                LogPrintf(LOG_ERROR, "Ui: story question %d has no answer icons (iconPath)", question->GetId());
                continue;
            }
            // The counter advances only here, after all the tests that skip a question, so the
            // child codes have no gaps and the layout loop can count through them.
            const FrameId icon = FrameCreate(ThisFrame(), 0x10,
                                             QP_PERSONAL_CHILD_FIRST_ANSWER + static_cast<int32_t>(m_iconCount++),
                                             MadLibIconProc, nullptr);
            // The icon is created without a parameter and gets its path, cell and answer through
            // the setters.
            if (CMadLibIconFrame* object = icon ? CMadLibIconFrame::FromFrameId(icon) : nullptr) {
                object->SetIconPath(path);
                object->SetUvRect(QpMadLibCell(k));
                object->SetAnswer(question, answer);
            }
        }
        // True means that the set of questions was found, even if no answer led to an icon; Create
        // then goes on to build the biography.
        return true;
    }

    void Draw(const RectF& r) const {
        const FrameId self = ThisFrame();
        if (const uint32_t art = QpProfessionArt(m_profession)) {
            // The profession art is a square that starts 26 to the left of the content and ends at
            // its right edge: a content 600 wide gives a side of 626. The height follows the width
            // and not the content's height.
            const float side = r.x1 - r.x0 + 26.0f;
            Skills::SkDrawArt(self, art, 0, 1, ART_SIZE, {r.x0 - 26.0f, r.y0, r.x0 - 26.0f + side, r.y0 + side});
        } else {
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'profession' (%u)", m_profession);
        }
        if (const uint32_t portrait = QpPortraitArt(m_sex, m_race)) {
            // Takes the right half of the 512 by 512 portrait and draws it against the right edge,
            // enlarged by 1.3 both ways: 256 by 512 becomes 332.8 by 665.6.
            const RectF part = {256.0f, 0.0f, 512.0f, 512.0f};
            const RectF rect = {r.x1 - 332.8f, r.y0, r.x1, r.y0 + 665.6f};
            Skills::SkDrawArt(self, portrait, 0, 1, ART_SIZE, rect, nullptr, 1, &part);
        } else {
            LogPrintf(LOG_ERROR, "Ui: no portrait for sex %u and race %u", m_sex, m_race);
        }
    }

    int32_t m_page = -1;
    // Number of answer icons created, and also the offset of the next one's child code.
    uint32_t m_iconCount = 0;
    // 0 is no profession: the art tables start at 1, so Draw logs it and leaves the background
    // out. For race and sex, by contrast, 0 is a valid index.
    uint32_t m_profession = 0;
    uint32_t m_race = 0;
    uint32_t m_sex = 0;
};

}  // namespace Ui::Quest

int32_t QpStoryEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Quest::CStoryEntryFrame::Proc(hdr, p1, p2);
}
int32_t QpQuestInfoProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Quest::CQuestInfoFrame::Proc(hdr, p1, p2);
}
int32_t QpPersonalStoryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Quest::CPersonalStoryFrame::Proc(hdr, p1, p2);
}

// Starts from -1, so a frame of 0, or one that doesn't write an answer, reads as "no page".
// Callers therefore need no check of their own before asking.
int32_t QpGetPage(FrameId frame) {
    int32_t page = -1;
    if (frame)
        FrameSendMsg(frame, QP_MSG_GET_PAGE, nullptr, &page);
    return page;
}

// Professions count from 1 to 8, hence the shift by one; other values give 0, which callers take
// as "no art".
uint32_t QpProfessionArt(uint32_t profession) {
    static constexpr uint32_t ART[8] = {157303, 157308, 157302, 157306, 157307, 157301, 157304, 157305};
    return profession >= 1 && profession <= 8 ? ART[profession - 1] : 0;
}

// Sex picks the row and race the column, both counted from 0: sex 1 and race 2 give 465291. Values
// out of range give 0.
uint32_t QpPortraitArt(uint32_t sex, uint32_t race) {
    static constexpr uint32_t ART[2][5] = {{465288, 465290, 465292, 465294, 465296},
                                           {465287, 465289, 465291, 465293, 465295}};
    return sex <= 1 && race <= 4 ? ART[sex][race] : 0;
}

// Picks the atlas that holds a question's answers. Category 0 goes by profession, except that
// profession 4 goes by race; category 1 has one atlas for everyone; categories 2 to 4 go by race.
// Category 3 with race 1, for example, reads RACE_TABLE[1][1], which is 53709. Unknown values give
// 0, and AddAnswers then skips the icon.
uint32_t QpMadLibIconArt(uint32_t category, uint32_t race, uint32_t profession) {
    static constexpr uint32_t RACE_ICONS[5] = {193610, 53707, 53706, 110365, 193611};
    static constexpr uint32_t PROFESSION_ICONS[8] = {157043, 53703, 53703, 53703, 157044, 53704, 53703, 53705};
    static constexpr uint32_t RACE_TABLE[5][3] = {{193612, 193613, 193614},
                                                  {53708, 53709, 53710},
                                                  {53711, 53712, 53713},
                                                  {110366, 110367, 110368},
                                                  {193615, 193616, 193617}};
    switch (category) {
        case 0:
            // This test comes before the profession table, so that table's fourth value is not
            // reached.
            if (profession == 4)
                return race < 5 ? RACE_ICONS[race] : 0;
            return profession >= 1 && profession <= 8 ? PROFESSION_ICONS[profession - 1] : 0;
        case 1:
            return 53714;
        case 2:
        case 3:
        case 4:
            return race < 5 ? RACE_TABLE[race][category - 2] : 0;
        default:
            return 0;
    }
}

// The atlas has four columns and two rows, and the first row takes the upper half of the vertical
// range. So k = 0 gives {0, 0.5, 0.25, 1} and k = 5 gives {0.25, 0, 0.5, 0.5}. Values of k from 0
// to 7 stay within the atlas.
RectF QpMadLibCell(uint32_t k) {
    const float column = static_cast<float>(k % 4), row = static_cast<float>(k / 4);
    return {column * 0.25f, 1.0f - (row + 1.0f) * 0.5f, (column + 1.0f) * 0.25f, 1.0f - row * 0.5f};
}

// The class is checked before the object is fetched, so a frame of another kind gives null.
// Otherwise the pointer is the icon's Content::CMadLibAnswer, which is null until SetAnswer has
// run.
const void* QpMadLibIconAnswer(FrameId icon) {
    const auto* object =
        FrameHasClass(icon, Ui::Quest::MadLibIconProc) ? Ui::Quest::CMadLibIconFrame::FromFrameId(icon) : nullptr;
    return object ? object->Answer() : nullptr;
}
