/*
 * Shows the trait page of the character the player controls, together with its refund button. The
 * page registers with the character's core stats and trait manager, builds its child frames from
 * the profession's trait lines, and builds them again when the profession changes. When either
 * source is destroyed or the page is torn down, it drops the children and both registrations
 * together. Layout and measuring find the trait lines by walking child codes upwards until one is
 * not there, so those codes must have no gaps. The refund part keeps no character and has content
 * only on a PvP lobby map.
 */
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/ChtrPage.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/ChtrTraitLine.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::CharacterTraits {
namespace {

constexpr uint32_t TEXT_HEADING = 49675;
// Wraps a plain string as its parameter, so the fixed refund label can go where coded text is
// expected.
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t ART_REFUND = 110217;
// Shown as it is in every language.
constexpr const wchar* REFUND_LABEL = u"Refund Traits";

// Null when there is no character or it has no core stats; Build handles a null result.
const Content::CProfessionDef* ProfessionOf(const CharClient::CCharacter* character) {
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    return stats ? Content::ContentDefCast<Content::CProfessionDef>(
                       ConstCharGetProfessionDef(stats->GetProfessionValue()))
                 : nullptr;
}

}  // namespace

// Outside a PvP lobby map no children are made, messages are ignored and no size is reported, so
// the frame takes no room on the page.
class CChtrTraitsRefund final : public TCtlInstance<CChtrTraitsRefund> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        if (!MissionIsPvpLobbyMap())
            return;
        const FrameId self = ThisFrame();
        wchar path[FILE_ID_PATH_CHARS] = {};
        const bool art = FileMakeIdPath(ART_REFUND, path);
        // If the art has no path, the icon is null and the button is still created, so the refund
        // stays usable.
        CtlBtnIconParams params = {32.0f, 32.0f, {12.0f, 12.0f, 50.0f, 50.0f}, {art ? path : nullptr, nullptr, nullptr, nullptr}};
        FrameCreate(self, 0x30, CHTR_REFUND_CHILD_BUTTON, CtlBtnIconProc, &params);
        const FrameId text = FrameCreate(self, 0x30, CHTR_REFUND_CHILD_TEXT, CtlTextProc, nullptr);
        CtlTextSetStyle(text, 6);
        CtlTextSetText(text, TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, REFUND_LABEL)}));
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (!MissionIsPvpLobbyMap())
            return;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }
    void ChildNotify(const FrameNotifyRec& rec) const {
        // The trait manager is looked up at the click, so it belongs to the character controlled
        // at that moment. Without one the click does nothing. The reset is requested at once, with
        // no question asked first.
        if (rec.childCode == CHTR_REFUND_CHILD_BUTTON && rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
            if (CharClient::CTraitMgr* traits = Skills::SkControlledTraitMgr())
                traits->RequestTraitReset();
    }
    void Layout(const FrameLayoutRec& rec) const {
        for (int32_t code : {CHTR_REFUND_CHILD_BUTTON, CHTR_REFUND_CHILD_TEXT}) {
            // Each child gets a fresh copy of the content area, so button and label are both
            // centred in the same space and overlap.
            RectF m = rec.content;
            Skills::SkPlace(FrameGetChild(ThisFrame(), code), FRAME_MARGINS_PLACE_CENTER, &m);
        }
    }
    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize || !MissionIsPvpLobbyMap())
            return 0;
        const Vec2 a = Skills::SkMeasure(FrameGetChild(ThisFrame(), CHTR_REFUND_CHILD_BUTTON));
        // The children overlap, so the larger of each dimension counts: a 32 x 32 button and a 90
        // x 20 label need 90 x 32.
        const Vec2 b = Skills::SkMeasure(FrameGetChild(ThisFrame(), CHTR_REFUND_CHILD_TEXT));
        *query->nativeSize = {std::max(a.x, b.x), std::max(a.y, b.y)};
        return 0;
    }
};

// A set m_character means that both registrations are in place. SetCharacter and Leave are the
// only methods that change the two pointers, and they change them as a pair.
class CCharacterTraitsPage final : public TCtlInstance<CCharacterTraitsPage>,
                                   public CharClient::ICoreStatsNotify,
                                   public CharClient::ITraitMgrNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        SetCharacter(Skills::SkControlledCharacter());
    }
    // Without this the core stats and trait manager would go on notifying an object that is gone.
    void Teardown() { Leave(); }

    // ICoreStatsNotify
    void OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t previous) override {
        (void)previous;
        if (!m_character || character != m_character)
            return;
        // Build uses the same child codes again, so the old children must go first. The
        // registrations stay, since the character is the same.
        FrameDestroyChildren(ThisFrame());
        Build();
    }
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override {
        if (m_character && character == m_character)
            Leave();
    }
    // ITraitMgrNotify
    void OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) override {
        if (m_character && mgr == m_traitMgr)
            Leave();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT || !m_character)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        const FrameId self = ThisFrame();
        RectF m = rec->content;
        // The heading is placed in its own copy, so its offsets of 6 and 14 don't shift the parts
        // placed after it.
        RectF heading = m;
        Skills::SkMove(FRAME_MARGINS_PLACE_LEFT, &heading, 6.0f);
        Skills::SkMove(FRAME_MARGINS_PLACE_TOP, &heading, 14.0f);
        Skills::SkPlace(FrameGetChild(self, CHTR_PAGE_CHILD_HEADING), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT,
                        &heading);
        Skills::SkPlace(FrameGetChild(self, CHTR_PAGE_CHILD_REFUND), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER,
                        &m);
        // Only this part of the top row consumes height. The refund button before it shares the
        // row, and the trait lines after it start below the points.
        Skills::SkPlace(FrameGetChild(self, CHTR_PAGE_CHILD_POINTS),
                        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m);
        for (int32_t code = CHTR_PAGE_CHILD_LINE_FIRST; FrameGetChild(self, code); ++code)
            Skills::SkPlace(FrameGetChild(self, code),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &m);
    }

    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize || !m_character)
            return 0;
        const FrameId self = ThisFrame();
        const Vec2 points = Skills::SkMeasure(FrameGetChild(self, CHTR_PAGE_CHILD_POINTS));
        const Vec2 heading = Skills::SkMeasure(FrameGetChild(self, CHTR_PAGE_CHILD_HEADING));
        const Vec2 refund = Skills::SkMeasure(FrameGetChild(self, CHTR_PAGE_CHILD_REFUND));
        // The top row adds widths and takes the greatest height: points 100 x 40, heading 200 x 30
        // and refund 90 x 32 give 390 x 44. Two lines of 410 x 150 then make the page 410 x 344.
        Vec2 size = {points.x + heading.x + refund.x, std::max({heading.y + 14.0f, points.y, refund.y})};
        float lines = 0.0f;
        for (int32_t code = CHTR_PAGE_CHILD_LINE_FIRST; FrameGetChild(self, code); ++code) {
            const Vec2 line = Skills::SkMeasure(FrameGetChild(self, code));
            size.x = std::max(size.x, line.x);
            lines += line.y;
        }
        *query->nativeSize = {size.x, size.y + lines};
        return 0;
    }

private:
    // Leaves the old character before looking at the new one. A null character, or one without a
    // player or core stats, leaves the page empty and unregistered.
    void SetCharacter(CharClient::CCharacter* character) {
        if (character == m_character)
            return;
        Leave();
        if (!character)
            return;
        ASSERTMSG(character->IsPlayer(), "character->IsPlayer()");
        CharClient::CPlayer* player = character->GetPlayer();
        CharClient::CCoreStats* stats = character->GetCoreStats();
        if (!player || !stats)
            return;
        // Must be set before Build, which asserts it and reads the profession from it.
        m_character = character;
        m_traitMgr = player->GetTraitMgr();
        stats->RegisterNotify(this);
        m_traitMgr->AddNotify(this);
        Build();
    }

    // The children go first, while the character they were given is still set, and the pointers
    // are cleared last because unregistering needs them. A second call returns at once, so
    // Teardown may follow a destroy notification.
    void Leave() {
        if (!m_character)
            return;
        FrameDestroyChildren(ThisFrame());
        if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
            stats->UnregisterNotify(this);
        if (m_traitMgr)
            m_traitMgr->RemoveNotify(this);
        m_traitMgr = nullptr;
        m_character = nullptr;
    }

    // Expects a set character and no existing children. Without a profession definition it logs an
    // error and leaves the refund button, heading and points with no trait lines.
    void Build() {
        ASSERTMSG(m_character, "m_character");
        const FrameId self = ThisFrame();
        FrameCreate(self, 0x30, CHTR_PAGE_CHILD_REFUND, ChtrTraitsRefundProc, nullptr);
        const FrameId heading = FrameCreate(self, 0x30, CHTR_PAGE_CHILD_HEADING, CtlTextProc, nullptr);
        CtlTextSetStyle(heading, 9);
        CtlTextSetText(heading, TextEncodeId(TEXT_HEADING));
        FrameCreate(self, 0x30, CHTR_PAGE_CHILD_POINTS, SkPointsProc, nullptr);
        if (CSkillPoints* points = CSkillPoints::FromFrameId(FrameGetChild(self, CHTR_PAGE_CHILD_POINTS)))
            points->ShowTraitPoints();
        const Content::CProfessionDef* profession = ProfessionOf(m_character);
        if (!profession) {
            LogPrintf(LOG_ERROR, "Ui: the traits page has no profession definition (professionDef)");
            return;
        }
        for (uint32_t i = 0; i < profession->m_TraitLine.count; ++i) {
            const Content::CProfessionTraitLine* line = profession->m_TraitLine.Get(i);
            // The index gives the child code, so the third line gets CHTR_PAGE_CHILD_LINE_FIRST +
            // 2. A frame is created even for a null line; skipping it would leave a gap and hide
            // all later lines from layout and measuring.
            const FrameId frame =
                FrameCreate(self, 0x30, CHTR_PAGE_CHILD_LINE_FIRST + static_cast<int32_t>(i), ChtrTraitLineProc, nullptr);
            CTraitLine* object = CTraitLine::FromFrameId(frame);
            if (!object)
                continue;
            // The tier headers stand once, over the topmost line.
            if (i == 0)
                object->SetShowTierHeaders(true);
            if (line)
                object->SetLine(line, m_character);
        }
        FrameInvalidateLayout(self);
    }

    CharClient::CCharacter* m_character = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
};

}  // namespace Ui::CharacterTraits

int32_t ChtrPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CharacterTraits::CCharacterTraitsPage::Proc(hdr, p1, p2);
}

// Build creates the refund child through this procedure, so the page needs only its frame and
// never the object.
int32_t ChtrTraitsRefundProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CharacterTraits::CChtrTraitsRefund::Proc(hdr, p1, p2);
}
