/*
 * Runs the character selection screen as one frame holding the buttons, the character list, the
 * info panel, the doll control and a 3D background scene. The list is the source of the selection:
 * it calls back here, and the screen then swaps the preview model, has the background query it and
 * updates the buttons. Presses, list activation and the gamepad all end in ChildNotify, which
 * turns them into calls on the view. Results come back as view messages in ControlMessage. The
 * background, the preview model and the followed guilds keep pointers to this object, so its
 * destructor has to cut those ties.
 */
#include "Game/Ui/Scenes/UiScenes.h"

#include "Core/Basics/SpringDamper.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Cinema/CinNotify.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Model/Model.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDollYaw.h"
#include "Game/Ui/Scenes/ScnDialogManager.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/CharSelect/CsAwards.h"
#include "Game/Ui/Widgets/CharSelect/CsInfo.h"
#include "Game/Ui/Widgets/CharSelect/CsList.h"
#include "Game/Ui/Widgets/Dialog/DlgEula.h"
#include "Game/Ui/Widgets/Error/UiError.h"
#include "Game/Ui/Widgets/PerfStats/PerfStats.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTray.h"
#include "Game/Ui/Widgets/UiWidgets.h"
#include "Game/View/View.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace {

constexpr int32_t CHILD_AWARDS = 0;
constexpr int32_t CHILD_CREATE = 1;
constexpr int32_t CHILD_DELETE = 2;
constexpr int32_t CHILD_LOG_OUT = 3;
constexpr int32_t CHILD_PLAY = 4;
constexpr int32_t CHILD_PERF_STATS = 5;
constexpr int32_t CHILD_INFO = 6;
constexpr int32_t CHILD_LIST = 7;
constexpr int32_t CHILD_DELETE_PROMPT = 8;
constexpr int32_t CHILD_DOLL = 9;
constexpr int32_t CHILD_ERROR = 10;
constexpr int32_t CHILD_EULA = 11;
constexpr int32_t CHILD_NAV_BACKGROUND = 13;
constexpr int32_t CHILD_TRAY = 14;
// Code of the text that shows how many characters there are, not the number of child codes.
constexpr int32_t CHILD_COUNT = 15;
// The dialog manager gets the codes from here up to the terminating code, so a new fixed child
// needs a code below 16 to keep out of its range.
constexpr int32_t FIRST_DIALOG_CHILD = 16;
constexpr int32_t TERM_DIALOG_CHILD = 69;
constexpr int32_t DIALOG_LEAVE_ORDER = 3;

constexpr uint32_t STYLES_CHILD = 0x10;
constexpr uint32_t STYLES_WIDGET = 0x90;
constexpr uint32_t STYLES_PLAY = 0x210;
constexpr uint32_t DIALOG_STYLES = 6;
constexpr uint32_t PAGE_STYLES = 16;

constexpr uint32_t TEXT_CREATE = 48274;
constexpr uint32_t TEXT_DELETE = 48151;
constexpr uint32_t TEXT_LOG_OUT = 49324;
constexpr uint32_t TEXT_PLAY = 47160;
constexpr uint32_t TEXT_COUNT = 47533;

constexpr uint32_t SOUND_CONFIRM = 155;
constexpr uint32_t SOUND_BACK = 154;
// Buttons report a press with the confirm id, and the delete prompt and the agreement dialog
// report acceptance with the same id, so ChildNotify has to look at the child code first.
constexpr uint32_t NOTIFY_CONFIRM = 3;
constexpr uint32_t NOTIFY_CANCEL = 4;
constexpr uint32_t GAMEPAD_PLAY = 2;

constexpr uint32_t MSG_CHARACTERS_CHANGED = VIEW_MSG_CHARACTER_DATA_CHANGED;
constexpr uint32_t MSG_LIST_CHANGED = VIEW_MSG_CHARACTER_LIST_CHANGED;
constexpr uint32_t MSG_SELECTION_FAILED = VIEW_MSG_TRAVEL_FAILED;

// The background scene, an archive file-id path.
constexpr wchar BACKGROUND_PATH[] = {0x2040, 0x0107, 0};
constexpr uint32_t QUERY_MODEL = 1454564;
constexpr float DOLL_TARGET_STATE_0 = 28.6432f;
constexpr float DOLL_TARGET_STATE_3 = -5.0f;
constexpr uint32_t INFO_STATE_FAR = 0;
constexpr uint32_t INFO_STATE_NEAR = 3;
constexpr float DOLL_YAW_SMOOTH = 1.0f;

constexpr uint32_t DISPLAY_MODE_WINDOWED = 0;
constexpr uint32_t DISPLAY_MODE_FULLSCREEN_WINDOW = 2;
constexpr uint32_t MODE_METRIC_PERF_STATS = 18;

constexpr uint32_t GUILD_GROW_STEP = 64;
// Watch and Unwatch are given the same flags, so that each watch taken in FollowGuilds is matched
// when it is given back.
constexpr uint32_t GUILD_WATCH_FLAGS = 1;

constexpr uint32_t NAV_ART = 0xD2B2;
constexpr Vec2 NAV_SIZE = {1024.0f, 64.0f};

FrameId CreateButton(FrameId parent, uint32_t styles, int32_t code, uint32_t textId) {
    return FrameCreate(parent, styles, code, CtlBtnStandardProc, TextEncodeId(textId));
}

// The navigation bar's background art.
int32_t SelectNavBackgroundProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_BUILD_CONTENT) {
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        wchar path[FILE_ID_PATH_CHARS];
        // When the id cannot be turned into a path, no content is added and the bar stays empty.
        if (rec && FileMakeIdPath(NAV_ART, path)) {
            CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
            FrameContentParams params;
            params.Init();
            params.SetLayer(0);
            params.SetMaterial(material, NAV_SIZE);
            params.SetModelRect(rec->content);
            FrameAddContent(hdr.frameId, params);
            // GetMaterial hands over a reference, which is given back once the content has been
            // added. A null material has nothing to release.
            if (material)
                RefCountPtrRelease(material);
        }
    } else if (hdr.msgId == FRAME_MSG_NATIVE_SIZE) {
        if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize) {
            *rec->nativeSize = NAV_SIZE;
            return 0;
        }
    }
    return FrameDefProc(hdr, p1, p2);
}

}  // namespace

namespace Ui {

// Empty base for the frame template. The protected, non-virtual destructor stops anyone from
// deleting the scene through this type.
class ICharSelect {
protected:
    ~ICharSelect() = default;
};

// The scene object behind the frame. It is registered as the notify target of its background, its
// preview model, its list and its guilds, each through a different base, so pointers to it must be
// converted to the right base before they are passed on untyped.
class CCharSelect final : public TFrame<CCharSelect, ICharSelect>,
                          public Cinema::INotify,
                          public NModel::IModelNotify,
                          public ICharSelectListNotify,
                          public GuildClient::IGuildNotify {
public:
    CCharSelect();
    ~CCharSelect();

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void CinemaReady() override;
    void CinemaGetActorModel(uint64_t actor, uint32_t variant, uint64_t tokenA, uint64_t tokenB, NModel::CModel** model,
                             float* scale, uint64_t* actorKey) override;
    void OnModelLoaded(NModel::IModel* model) override;
    void OnModelDestroyed(NModel::IModel* model) override;
    void OnSelectionChanged(const GcCharacterRecord* record) override;
    void OnActivate(bool hasSelection) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    void FollowGuilds();
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    CCharSelectList* List() const { return CCharSelectList::FromFrameId(Child(CHILD_LIST)); }
    CCharSelectInfo* Info() const { return CCharSelectInfo::FromFrameId(Child(CHILD_INFO)); }
    void SelectedName(wchar name[CHAR_SELECT_NAME_CHARS]) const;
    void DropModel();
    void UpdateButtons() const;
    void UpdateCount() const;
    void Update(float seconds);
    void Layout(const FrameLayoutRec& rec);
    void ChildNotify(const FrameNotifyRec& rec);
    void QueryModel() const;

    CDialogManager m_dialogs;
    // Owned reference to the preview of the selected character, null when an empty slot or nothing
    // is selected. DropModel is the one place that releases it, because the model's notifier has
    // to be removed first.
    Composite::IComposite* m_model = nullptr;
    Vec3 m_dollPosition = {0.0f, 0.0f, 0.0f};
    CSpringDamper m_dollYaw;
    // Holds FLAG_NEEDS_EMBLEM, which OnModelLoaded sets and which Update or DropModel clears.
    uint8_t m_flags = 0;
    Cinema::IScene* m_scene = nullptr;
    // Sorted by address.
    TFArray<GuildClient::IGuild*> m_guilds;
};

constexpr uint8_t FLAG_NEEDS_EMBLEM = 0x1;

CCharSelect::CCharSelect() {
    m_guilds.SetGrowStep(GUILD_GROW_STEP);
    m_dollYaw.m_smoothTime = DOLL_YAW_SMOOTH;
    // Without a cinema context or a default archive m_scene stays null. The rest of the screen
    // still works then, which is why each use of m_scene tests it first.
    Cinema::IContext* cinema = CinemaContext();
    if (cinema && FileGetDefaultArchive())
        m_scene = cinema->CreateScene(FileTableResolvePath(BACKGROUND_PATH), this);
}

CCharSelect::~CCharSelect() {
    // The background goes first: it was given this object as its notify target and could otherwise
    // still ask CinemaGetActorModel for a model while the members are being torn down.
    if (m_scene) {
        m_scene->Stop();
        m_scene->Release();
        m_scene = nullptr;
    }
    DropModel();
    // Guilds still in the list have not reported their destruction, so their watch and notifier
    // are still in place and have to be taken back here.
    for (GuildClient::IGuild* guild : m_guilds) {
        guild->Unwatch(GUILD_WATCH_FLAGS);
        guild->RemoveNotify(this);
    }
    m_guilds.Free();
}

// Walks the account's characters and watches each distinct guild once. For characters in guilds X,
// X, Y and none, it ends with two entries, one watch each on X and Y.
void CCharSelect::FollowGuilds() {
    GuildClient::IContext* guilds = GuildClientContext();
    GcCharacterRecord record;
    // The index runs until the first one that has no record, so no separate count is needed. A
    // missing guild context skips the loop altogether.
    for (uint32_t i = 0; guilds && GcApiGetCharacterInfo(i, &record); ++i) {
        CharSummary summary;
        if (!CharSelectGetSummary(&record, &summary))
            continue;
        Guid id;
        // The id is copied bytewise because the summary stores it as raw bytes, which need not be
        // aligned for a Guid. An id of only zero bytes means the character has no guild, and it is
        // skipped before the lookup.
        memcpy(&id, summary.guildId, sizeof(id));
        static const uint8_t NONE[sizeof(Guid)] = {};
        if (memcmp(&id, NONE, sizeof(id)) == 0)
            continue;
        GuildClient::IGuild* guild = guilds->FindGuild(id);
        uint32_t at = 0;
        // The search returns true when the guild is already listed, and otherwise leaves in at the
        // position that keeps the array sorted. Without this test a guild shared by two characters
        // would be watched twice but released once.
        if (!guild || PtrArrayLowerBound(m_guilds, guild, &at))
            continue;
        m_guilds.InsertAt(guild, at);
        guild->Watch(GUILD_WATCH_FLAGS);
        guild->AddNotify(this);
    }
}

void CCharSelect::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(guild, "guild");
    if (!guild)
        return;
    // The guild leaves the array before anything else, so the destructor will not touch a pointer
    // to a destroyed guild or unwatch it a second time.
    uint32_t at = 0;
    if (PtrArrayLowerBound(m_guilds, guild, &at))
        m_guilds.RemoveAt(at);
    guild->Unwatch(GUILD_WATCH_FLAGS);
    guild->RemoveNotify(this);
}

void CCharSelect::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // The advance message is what drives Update on each tick. Without it the emblem would not be
    // applied and the doll would not turn.
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    CreateButton(id, STYLES_PLAY, CHILD_PLAY, TEXT_PLAY);
    CreateButton(id, STYLES_CHILD, CHILD_DELETE, TEXT_DELETE);
    CreateButton(id, STYLES_CHILD, CHILD_CREATE, TEXT_CREATE);
    CreateButton(id, STYLES_CHILD, CHILD_LOG_OUT, TEXT_LOG_OUT);
    for (const int32_t code : {CHILD_PLAY, CHILD_DELETE, CHILD_CREATE, CHILD_LOG_OUT})
        FrameSetZOrder(Child(code), 2);

    // The stacking values are 0 for the bar's art, 1 for the doll control and 2 for the buttons,
    // tray, awards, info panel and count. The doll control covers a wide area of the screen, so
    // its place below the buttons matters.
    FrameSetZOrder(FrameCreate(id, STYLES_WIDGET, CHILD_DOLL, DollYawControlProc, nullptr), 1);
    FrameSetZOrder(FrameCreate(id, STYLES_CHILD, CHILD_TRAY, &Ui::QuickLaunch::CTrayFrame::Proc, nullptr), 2);
    FrameSetZOrder(FrameCreate(id, STYLES_WIDGET, CHILD_AWARDS, CharSelectAwardsProc, this), 2);
    FrameSetZOrder(FrameCreate(id, STYLES_WIDGET, CHILD_INFO, CharSelectInfoProc, nullptr), 2);
    // The parameter travels as an untyped pointer, so it is cast to the notify base here. Passing
    // plain this would give the list the address of a different base subobject.
    FrameCreate(id, STYLES_WIDGET, CHILD_LIST, CharSelectListProc, static_cast<ICharSelectListNotify*>(this));
    const FrameId nav = FrameCreate(id, STYLES_WIDGET, CHILD_NAV_BACKGROUND, SelectNavBackgroundProc, nullptr);
    // The art is only decoration and shares its strip with the buttons, so it must not take the
    // mouse.
    FrameMouseEnable(nav, 0);
    FrameSetZOrder(nav, 0);
    // Child 12, the hidden drop list, waits for the game's drop list look.
    FrameCreate(id, STYLES_CHILD, CHILD_PERF_STATS, PerfStatsOverlayProc, nullptr);
    FrameSetZOrder(FrameCreate(id, STYLES_CHILD, CHILD_COUNT, CtlTextProc, nullptr), 2);

    View::IContext* view = UiSceneView();
    // The agreement is put up only when there is a view to ask and it says the agreement is still
    // open.
    if (view && !view->IsEulaAccepted())
        CtlDialogCreate(id, DIALOG_STYLES, CHILD_EULA, PAGE_STYLES, &Ui::CEula::Proc, nullptr);

    // The list is filled before the buttons and the count are brought up to date, since both read
    // the number of characters from it. The info panel already exists by then, so a selection
    // reported during the refresh can reach it.
    if (CCharSelectList* list = List())
        list->Refresh();
    UpdateButtons();
    UpdateCount();

    FrameRegisterMsg(id, MSG_LIST_CHANGED);
    FrameRegisterMsg(id, MSG_CHARACTERS_CHANGED);
    FrameRegisterMsg(id, MSG_SELECTION_FAILED);
    FrameGamepadRegister(id, GAMEPAD_PLAY);
    m_dialogs.Init(id, FIRST_DIALOG_CHILD, TERM_DIALOG_CHILD, DIALOG_LEAVE_ORDER);
    m_dialogs.RegisterKeys();
    FollowGuilds();
}

// Copies the selected name into a fixed buffer, cut at GC_CHAR_NAME_CHARS characters and always
// terminated. The terminator can land at that very index, so the buffer must be at least one
// element longer. An empty result is how callers recognise that no character is selected.
void CCharSelect::SelectedName(wchar name[CHAR_SELECT_NAME_CHARS]) const {
    name[0] = 0;
    TFArray<wchar> selected;
    if (CCharSelectList* list = List())
        list->GetSelectedName(&selected);
    uint32_t n = 0;
    for (; n < selected.Count() && n < GC_CHAR_NAME_CHARS && selected[n]; ++n)
        name[n] = selected[n];
    name[n] = 0;
}

// Create is open while a slot is free: with 5 slots it is enabled at 4 characters and disabled at
// 5. Delete and play depend only on a selected name. Calling this also opens the play button again
// after ChildNotify closed it.
void CCharSelect::UpdateButtons() const {
    const CCharSelectList* list = List();
    const uint32_t characters = list ? list->CountCharacters() : 0;
    FrameEnable(Child(CHILD_CREATE), characters < UiCharacterSlotCount());
    wchar name[CHAR_SELECT_NAME_CHARS];
    SelectedName(name);
    FrameEnable(Child(CHILD_DELETE), name[0] != 0);
    FrameEnable(Child(CHILD_PLAY), name[0] != 0);
}

void CCharSelect::UpdateCount() const {
    const CCharSelectList* list = List();
    const uint32_t characters = list ? list->CountCharacters() : 0;
    CtlTextSetText(Child(CHILD_COUNT), TextEncodeIdArgs(TEXT_COUNT, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, characters),
                                                                     TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1,
                                                                                     UiCharacterSlotCount())}));
}

// Runs the background's script by name. It has to be called after m_model changes and again once
// the model has loaded, since CinemaGetActorModel answers from whatever m_model holds at that
// moment.
void CCharSelect::QueryModel() const {
    if (m_scene)
        m_scene->RunScript(TokenFromString(u"QueryModel"), 0);
}

// Undoes OnSelectionChanged. The notifier is removed before the release, because the model may
// outlive this reference and would then report to a screen that no longer cares. The emblem flag
// goes too, so a pending emblem is not put on the next character.
void CCharSelect::DropModel() {
    if (!m_model)
        return;
    if (NModel::CModel* model = m_model->GetModel())
        static_cast<NModel::IModel*>(model)->UnregisterNotifier(this);
    m_model->Release();
    m_model = nullptr;
    m_flags &= static_cast<uint8_t>(~FLAG_NEEDS_EMBLEM);
}

// Called by the list with the chosen record, or null for an empty slot. The old preview must be
// dropped before m_model is overwritten, or its reference would be lost. The query runs last, so
// that the background finds the new model, or none.
void CCharSelect::OnSelectionChanged(const GcCharacterRecord* record) {
    if (CCharSelectInfo* info = Info())
        info->SetCharacter(record);
    DropModel();
    if (record) {
        // m_model is set before the notifier is registered, so a load reported straight away
        // already finds it.
        m_model = CharSelectCreatePreview(nullptr, *record, true);
        if (m_model) {
            if (NModel::CModel* model = m_model->GetModel())
                static_cast<NModel::IModel*>(model)->RegisterNotifier(this);
        }
    }
    QueryModel();
    UpdateButtons();
}

void CCharSelect::OnActivate(bool hasSelection) {
    // The click is sent to the button rather than acted on here, so activating a slot gives the
    // same sound and obeys the same enabled state as pressing the button.
    FrameSendMsg(Child(hasSelection ? CHILD_PLAY : CHILD_CREATE), CTL_BTN_MSG_CLICK, 0, 0);
}

void CCharSelect::OnModelLoaded(NModel::IModel* model) {
    (void)model;
    // The emblem is left to the next Update, and the query is repeated because the model was
    // possibly not ready when the selection changed.
    m_flags |= FLAG_NEEDS_EMBLEM;
    QueryModel();
}

void CCharSelect::OnModelDestroyed(NModel::IModel* model) {
    (void)model;
}

void CCharSelect::CinemaReady() {
    if (m_scene)
        m_scene->Play(0.0f);
}

// Answers only for the doll, which is actor QUERY_MODEL with variant 0. For other requests, or
// while there is no preview, the output is left as the caller set it.
void CCharSelect::CinemaGetActorModel(uint64_t actor, uint32_t variant, uint64_t tokenA, uint64_t tokenB,
                                      NModel::CModel** model, float* scale, uint64_t* actorKey) {
    (void)tokenA, (void)tokenB, (void)actorKey;
    if (actor != QUERY_MODEL || variant != 0 || !m_model || !model)
        return;
    NModel::CModel* answer = m_model->GetModel();
    if (!answer)
        return;
    // The caller receives its own reference, so the background can go on using the model after
    // DropModel has released the preview.
    static_cast<NModel::IModel*>(answer)->AddRef();
    *model = answer;
    if (scale)
        *scale = 1.0f;
}

void CCharSelect::Update(float seconds) {
    CCharSelectInfo* info = Info();
    // Waits for a loaded model and applies the guild emblem once. The flag is cleared even without
    // an info panel, so the attempt is not repeated on each tick.
    if ((m_flags & FLAG_NEEDS_EMBLEM) && m_model) {
        if (info)
            EmblemApplyToModel(info->GetGuildId(), m_model->GetModel());
        m_flags &= static_cast<uint8_t>(~FLAG_NEEDS_EMBLEM);
    }
    const uint32_t state = info ? info->GetState() : INFO_STATE_FAR;
    // Only the z value depends on the info panel: state 0 gives 28.6432, state 3 gives -5, and the
    // states between give 0. With no panel the far value is used.
    m_dollPosition = {0.0f, 0.0f,
                      state == INFO_STATE_FAR ? DOLL_TARGET_STATE_0 : state == INFO_STATE_NEAR ? DOLL_TARGET_STATE_3 : 0.0f};
    m_dollYaw.Update(seconds);
    const CDollYawControl* doll = CDollYawControl::FromFrameId(Child(CHILD_DOLL));
    const float yaw = doll ? doll->GetYaw() : 0.0f;
    m_dollYaw.m_value = yaw;
    m_dollYaw.m_target = yaw;
    m_dollYaw.m_velocity = 0.0f;
    if (m_scene) {
        // These names are the contract with the background scene, which reads the doll's placement
        // from them. They are written on each tick, so a turn of the doll control shows at once.
        m_scene->SetVariableFloat(TokenFromString(u"dollayaw"), yaw);
        m_scene->SetVariableFloat(TokenFromString(u"dollax"), m_dollPosition.x);
        m_scene->SetVariableFloat(TokenFromString(u"dollay"), m_dollPosition.y);
        m_scene->SetVariableFloat(TokenFromString(u"dollaz"), m_dollPosition.z);
    }
}

// Places the children by carving strips off copies of the area. A rect passed by pointer carries
// what is left to the next placement, so the order of the calls sets the order on screen, and
// children that must not push each other get their own copy.
void CCharSelect::Layout(const FrameLayoutRec& rec) {
    const GrRect viewport = GrGetDisplayViewport();
    RectF area = rec.content;
    // An empty or inverted viewport cannot hold a layout, so the frame's own content rect is used
    // instead.
    if (viewport.x0 < viewport.x1 && viewport.y0 < viewport.y1)
        area = {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    // Half a text line is the basic gap, so spacing follows the text size: a line height of 20
    // gives gaps of 10.
    const float g = FrameTextStyleLineHeight(-1) / 2.0f;
    m_dialogs.Layout(area);
    if (const FrameId stats = Child(CHILD_PERF_STATS)) {
        // In windowed mode the statistics are always shown. In the other modes they are hidden
        // when the metric reads 0.
        const bool hide = GrGetMode() != DISPLAY_MODE_WINDOWED &&
                          GrGetModeMetric(DISPLAY_MODE_FULLSCREEN_WINDOW, MODE_METRIC_PERF_STATS) == 0;
        FrameShow(stats, !hide);
        if (!hide) {
            RectF whole = {0.0f, 0.0f, rec.width, rec.height};
            FramePlaceInMargins(stats, 0x18, &whole, nullptr);
        }
    }
    RectF nav = area;
    FramePlaceInMargins(Child(CHILD_NAV_BACKGROUND), 0x21, &nav, nullptr);
    RectF tray = area;
    FramePlaceInMargins(Child(CHILD_TRAY), 0x14, &tray, nullptr);

    RectF a = area;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT, &a, g);

    RectF awards = a;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &awards, 25.0f);
    FramePlaceInMargins(Child(CHILD_AWARDS), 0x18, &awards, nullptr);

    // The count, the list, the doll and the info panel share this rect, so the list begins one gap
    // above the count, and the doll and info panel take what remains.
    RectF column = a;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &column, 8.0f);
    FramePlaceInMargins(Child(CHILD_COUNT), 0x103, &column, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &column, g);
    FramePlaceInMargins(Child(CHILD_LIST), 0x103, &column, nullptr);
    FrameMarginsParams dollParams = {};
    dollParams.inputMask = FrameMarginsParams::INPUT_WIDTH;
    // The width comes from the full area, not from the column: an area 1200 wide gives a control
    // 400 wide.
    dollParams.width = (area.x1 - area.x0) / 3.0f;
    FramePlaceInMargins(Child(CHILD_DOLL), 0x42, &column, &dollParams);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, &column, 80.0f);
    FramePlaceInMargins(Child(CHILD_INFO), 0x105, &column, nullptr);

    RectF buttons = a;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &buttons, 8.0f);
    // Log out works on a copy, so it takes no room from the row of delete, create and play, which
    // share one rect and are placed in that order with a gap between them.
    RectF logOut = buttons;
    FramePlaceInMargins(Child(CHILD_LOG_OUT), 0x85, &logOut, nullptr);
    FramePlaceInMargins(Child(CHILD_DELETE), 0x89, &buttons, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &buttons, g);
    FramePlaceInMargins(Child(CHILD_CREATE), 0x89, &buttons, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &buttons, g);
    FramePlaceInMargins(Child(CHILD_PLAY), 0x189, &buttons, nullptr);
}

// Turns what the children report into calls on the view. The view may be absent, in which case the
// sounds and dialogs still work but nothing is requested.
void CCharSelect::ChildNotify(const FrameNotifyRec& rec) {
    View::IContext* view = UiSceneView();
    const FrameId id = ThisFrame();
    switch (rec.childCode) {
        case CHILD_PLAY:
            if (rec.notifyId == NOTIFY_CONFIRM) {
                AuPlayUiSound(SOUND_CONFIRM);
                wchar name[CHAR_SELECT_NAME_CHARS];
                SelectedName(name);
                if (name[0]) {
                    if (view)
                        view->SelectCharacter(name);
                    // The button closes as soon as the request is made, so a second press cannot
                    // ask for the same character again. UpdateButtons opens it later.
                    FrameEnable(Child(CHILD_PLAY), false);
                } else if (view) {
                    view->RedirectGame();
                }
            }
            break;
        case CHILD_CREATE:
            if (rec.notifyId == NOTIFY_CONFIRM) {
                AuPlayUiSound(SOUND_CONFIRM);
                if (view)
                    view->RedirectGame();
            }
            break;
        case CHILD_DELETE:
            if (rec.notifyId == NOTIFY_CONFIRM) {
                AuPlayUiSound(SOUND_BACK);
                wchar name[CHAR_SELECT_NAME_CHARS];
                SelectedName(name);
                // The prompt is a single child under a fixed code, so it is not created again
                // while one is open. The name is a local buffer, valid only until this block ends,
                // so the page must copy it while it is being created.
                if (name[0] && !Child(CHILD_DELETE_PROMPT))
                    CtlDialogCreate(id, DIALOG_STYLES, CHILD_DELETE_PROMPT, PAGE_STYLES, CharSelectionDeletePromptProc, name);
            }
            break;
        case CHILD_LOG_OUT:
            if (rec.notifyId == NOTIFY_CONFIRM) {
                AuPlayUiSound(SOUND_BACK);
                if (view)
                    view->LeaveGame();
            }
            break;
        case CHILD_DELETE_PROMPT:
            if (rec.notifyId == NOTIFY_CONFIRM) {
                // The zeroed buffer and the length limit keep the copied name terminated. The name
                // comes from the prompt itself, so it is copied and used before the prompt is
                // destroyed.
                wchar name[CHAR_SELECT_NAME_CHARS] = {};
                if (const wchar* named = static_cast<const wchar*>(rec.data)) {
                    for (uint32_t n = 0; n < GC_CHAR_NAME_CHARS && named[n]; ++n)
                        name[n] = named[n];
                }
                if (view)
                    view->DeleteCharacter(name);
                FrameDestroy(rec.childId);
            } else if (rec.notifyId == NOTIFY_CANCEL) {
                FrameDestroy(rec.childId);
            }
            break;
        case CHILD_EULA:
            // Neither answer closes the dialog here: accepting asks the view for an account
            // command, and declining logs out.
            if (rec.notifyId == NOTIFY_CONFIRM && view)
                view->RequestAccountCommand();
            else if (rec.notifyId == NOTIFY_CANCEL && view)
                view->LeaveGame();
            break;
        default:
            break;
    }
}

void CCharSelect::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_GAMEPAD_DOWN: {
            // Only GAMEPAD_PLAY is registered in Create, so another button or a missing record is
            // treated as a programming error and stops the program.
            const FrameGamepadMsg* pad = p1.As<const FrameGamepadMsg>();
            // Only the play button is registered.
            if (!pad || pad->button != GAMEPAD_PLAY)
                FATAL("No valid case for switch variable 'msg.button'");
            FrameSendMsg(Child(CHILD_PLAY), CTL_BTN_MSG_CLICK, 0, 0);
            break;
        }
        case FRAME_MSG_KEY_DOWN:
            if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>())
                m_dialogs.HandleKey(key->key);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                ChildNotify(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Update(seconds[0]);
            break;
        default:
            break;
    }
}

void CCharSelect::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    // These messages reach the frame because Create registered them. A changed list also needs the
    // count and the list refreshed, while changed character data only affects the buttons.
    if (hdr.msgId == MSG_CHARACTERS_CHANGED) {
        UpdateButtons();
    } else if (hdr.msgId == MSG_LIST_CHANGED) {
        UpdateCount();
        UpdateButtons();
        if (CCharSelectList* list = List())
            list->Refresh();
    } else if (hdr.msgId == MSG_SELECTION_FAILED) {
        // The failed character select's result.
        UiClientError error = {};
        // The record starts zeroed, so the dialog still opens with an error of 0 when the message
        // carries no result.
        if (const GcSelectResult* result = p1.As<const GcSelectResult>()) {
            memcpy(error.error, &result->errInfo, sizeof(error.error));
            error.value = result->value;
            error.address = result->address;
        }
        const uint32_t value = error.value;
        ErrorShowDialog(ThisFrame(), CHILD_ERROR, error, value, u"OnSelectionError");
        // The dialog is created first and the whole screen is disabled after it, which blocks
        // further selections while the error stands.
        FrameEnable(ThisFrame(), false);
    }
}

}  // namespace Ui

int32_t UiSceneCharSelectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCharSelect::Proc(hdr, p1, p2);
}
