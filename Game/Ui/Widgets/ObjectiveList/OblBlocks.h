#pragma once
// The pieces the objective tracker's entries are built from: the title line,
// the bullet row of a step or task, the progress bar with its icon and label
// and the progress text with two numbers.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/Frame.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include <cstdint>

namespace ObjectiveClient {
class IObjective;
}
namespace CharClient {
class CTaskSubRegion;
}

namespace Ui::ObjectiveList {

// Colours are 0xAARRGGBB words here.
enum ETitleType : uint32_t {
    TITLE_TYPE_EVENT = 0,
    TITLE_TYPE_QUEST = 1,
    TITLE_TYPE_QUEST_STEP = 2,
    TITLE_TYPE_TASK = 3,
    TITLE_TYPE_TEXT = 4,
};

struct TitleParams {
    uint32_t color;
    uint32_t type;
    // The event, quest, step or task; for TITLE_TYPE_TEXT the coded text.
    const void* object;
};

// Styles of the title line.
enum : uint32_t {
    OBJECTIVE_LIST_TITLE_STYLE_TITLE = 0x100,
    OBJECTIVE_LIST_TITLE_STYLE_LEVEL = 0x200,
    OBJECTIVE_LIST_TITLE_STYLE_LARGE = 0x400,
    OBJECTIVE_LIST_TITLE_STYLE_DECORATED = 0x1000,
};

struct ProgressBarParams {
    float progress;  // 0 .. 1
    uint32_t iconKind;
    uint32_t iconFileId;  // icon kind 1
    uint32_t fillColor;   // 0x00RRGGBB
    uint32_t flags;       // PROGRESS_BAR_FLAG_*
    const wchar* label;   // coded, or null
    // Icon kind 1 without a file id: the icon's file name (content art).
    const wchar* iconFile = nullptr;
};
constexpr uint32_t PROGRESS_BAR_FLAG_ICON_RIGHT = 1;

struct ProgressTextParams {
    uint32_t first;
    uint32_t second;
    uint32_t flags;  // PROGRESS_TEXT_FLAG_*
    const wchar* format;
    const wchar* firstLabel;
    const wchar* secondLabel;
};
constexpr uint32_t PROGRESS_TEXT_FLAG_RED_UNEQUAL = 1;

// The bullet row's create parameter.
struct BulletParams {
    ObjectiveClient::IObjective* objective;
    uint32_t rowFlags;
};
enum EBulletState : uint32_t {
    BULLET_OPEN = 0,
    BULLET_DONE = 1,
    BULLET_NEUTRAL = 2,
};
constexpr uint32_t BULLET_STYLE_MANUAL = 0x100;
constexpr uint32_t BULLET_STYLE_NEUTRAL_IMAGE = 0x200;

// Control messages shared by the blocks.
enum : uint32_t {
    OBL_MSG_71 = 71,
    OBL_MSG_72 = 72,
    OBL_MSG_73 = 73,
};
// A row tells its parent that its objective is complete.
constexpr uint32_t OBL_NOTIFY_COMPLETE = 4;
// A title was clicked.
constexpr uint32_t OBL_NOTIFY_CLICKED = 3;

// The fill colour of a row's colour kind (1, 2, 3); others keep the colour.
void ProgressBarSetColorKind(ProgressBarParams* params, uint32_t kind);
void ProgressBarSetEnemyColor(ProgressBarParams* params);
// The colour code of a progress text's numbers.
const wchar* ProgressTextColorCode(uint32_t first, uint32_t second, uint32_t flags);
// The art file of a progress bar's icon kind; 0 for none.
uint32_t ProgressBarIconFile(uint32_t iconKind, uint32_t iconFileId);

int32_t OblTitleProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t OblBulletPointProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t OblProgressBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t OblProgressTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// Drawing and sizing shared by the tracker's widgets.
void OblAnswerSize(FrameParam p1, Vec2 size);
// Centres the attention animation child of `self` on the left edge, vertical
// middle, of a child just placed (the record FramePlaceInMargins filled: the
// child's rect is only laid out after the layout message).
void OblCentreAttentionOn(FrameId self, int32_t animationCode, const FrameMarginsParams& placed);
// textureRect: the part of the art shown, in its pixels (y up; beyond the
// art it repeats).
void OblDrawArt(FrameId frame, uint32_t fileId, uint32_t layer, const RectF& rect, Vec2 size, uint32_t color,
                const float* uvMatrix = nullptr, const RectF* textureRect = nullptr);
// The same for art named by file name (content art), as the material
// cache resolves it.
void OblDrawArtFile(FrameId frame, const wchar* fileName, uint32_t layer, const RectF& rect, Vec2 size,
                    uint32_t color, const float* uvMatrix = nullptr, const RectF* textureRect = nullptr);
// An entry's 24 x 24 icon at its top-left corner.
void OblDrawEntryIcon(FrameId frame, uint32_t fileId, const RectF& content, Vec2 materialSize);
void OblDrawEntryIconFile(FrameId frame, const wchar* fileName, const RectF& content, Vec2 materialSize);
// The entries' highlight: white at alpha 51, 102 while hovered.
void OblDrawHighlight(FrameId frame, uint32_t fileId, const RectF& rect, bool hovered);
// A 24 x 24 item icon by file name with its frame, centred on the point.
void OblDrawFramedIcon(FrameId frame, const wchar* fileName, Vec2 centre);

// The dismissal of a completion announcement: its timer 0, or a left click
// (pressed and released over it). True when the announcement told its
// parent and destroyed itself.
bool OblAnnouncementInput(FrameId self, uint32_t msgId, FrameParam p1, bool* pressed);

// The reward meters of an announcement (children 3, 4 and 5), each only
// for a value that is not 0.
void OblAnnouncementRewards(FrameId self, uint32_t reward, uint32_t karma, uint32_t coins);
// Message 52 of an announcement: the available width by the texts' heights
// (the first measured 64 narrower, the second 57) and the tallest meter.
void OblAnnouncementSize(FrameId self, FrameParam p1, int32_t firstText, int32_t secondText);
// Message 51 of an announcement: the first text in from both sides, the
// second under it reaching the right edge, then the meters in a centred row.
void OblAnnouncementLayout(FrameId self, const RectF& content, int32_t firstText, int32_t secondText);

// The art of a completion announcement: the highlight, the medal block
// (128 x 128, reaching out to the left of and above the frame: the medal's
// frame, rays that turn and pulse with the time, the medal) and the corner
// image. The wipe runs in over 0.75 s from creation.
class COblMedalArt {
public:
    // Registers the frame for the per-frame broadcast.
    void Start(FrameId self);
    // Per-frame broadcast: the wipe and the time advance; redraws.
    void Advance(FrameId self, float seconds);
    // medalFileId 0: no medal block.
    void Draw(FrameId self, const RectF& content, uint32_t medalFileId, bool hovered) const;
    float Time() const { return m_time; }
    const CWipeTransition& Wipe() const { return m_wipe; }

    static RectF MedalBlock(const RectF& content);
    // Hit test: the frame's rect, and the medal block when there is one.
    static void AnswerHit(FrameParam p1, bool withMedal);

private:
    CWipeTransition m_wipe = {};
    float m_time = 0.0f;
};

// A pair of hint anchor points an entry publishes while no other entry
// holds them: its centre, and the left edge, vertical middle, of its
// first row.
class COblAnchorPair {
public:
    COblAnchorPair(uint32_t entryPoint, uint32_t rowPoint, int32_t firstRowCode)
        : m_entry(entryPoint), m_row(rowPoint), m_firstRow(firstRowCode) {}
    // Creation: takes the pair when the entry point has no flags.
    void Take();
    // IAnchorPointNotify: a point of the pair was given up.
    void OnChanged(FrameId self, const AnchorPoint& point, uint32_t id);
    // Visibility changed (FRAME_MSG_VISIBLE).
    void OnVisible(FrameId self, bool shown);
    // Size changed (FRAME_MSG_RECT_CHANGED).
    void OnSized(FrameId self) const;
    // Destruction: gives the pair up when held.
    void Release();
    bool Held() const { return m_held; }

private:
    void Hold(FrameId self);
    void Place(FrameId self) const;

    uint32_t m_entry;
    uint32_t m_row;
    int32_t m_firstRow;
    bool m_held = false;
};

// World map highlights: the event items of an event, the story items (the
// hint module hears of those too), the task items of a sub-region.
void OblHighlightEventItems(uint32_t eventKey, bool on);
void OblHighlightStoryItems(bool on);
void OblHighlightTaskItems(const CharClient::CTaskSubRegion* subRegion, bool on);
// The hover broadcast as seen by a frame and one of its children: 1 when
// the pointer moved onto either from elsewhere, -1 when it left both, else 0.
int32_t OblHoverChange(FrameId self, FrameId child, FrameParam p1);

// Control messages with no parameters.
int32_t CtlSendMsg71(FrameId frameId);
int32_t CtlSendMsg73(FrameId frameId);

// State for owners and tests.
uint32_t OblBulletGetState(FrameId bullet);
bool OblProgressBarGetParams(FrameId bar, ProgressBarParams* params, float* ratio);
bool OblProgressTextGetNumbers(FrameId text, uint32_t* first, uint32_t* second);

}  // namespace Ui::ObjectiveList
