/*
 * Runs the character creation screen: ten step pages, a navigation bar and a doll shown by cinema
 * scenes. Button presses and page notices lead to Next, Back or SkipToName, which switch pages
 * through ChangeStep and send script events and variables to the shared scene or to the scene of
 * the current profession. ShowStep rebuilds the preview model, and the scenes fetch it through
 * CinemaGetActorModel and AnswerQuery. Update writes parallax and doll values into the scenes on
 * every advance. The scenes live in one static object that a separate frame loads beforehand and
 * Teardown empties.
 */
#include "Game/Ui/Scenes/ScnCharCreate.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinemaContext.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Composite/CpsComposite.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharConstRace.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EfEffectModel.h"
#include "Game/Effect/EfModelLayer.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Controls/CtlDollYaw.h"
#include "Game/Ui/Scenes/UiScenes.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/CharCreate/CcAppearance.h"
#include "Game/Ui/Widgets/CharCreate/CcMadlib.h"
#include "Game/Ui/Widgets/CharCreate/CcName.h"
#include "Game/Ui/Widgets/CharCreate/CcProfession.h"
#include "Game/Ui/Widgets/CharCreate/CcRaceSex.h"
#include "Game/Ui/Widgets/CharSelect/CsPreview.h"
#include "Game/Ui/Widgets/Dialog/DlgGameMenu.h"
#include "Game/Ui/Widgets/Error/UiError.h"
#include "Game/Ui/Widgets/PerfStats/PerfStats.h"
#include "Game/Ui/Widgets/UiWidgets.h"
#include "Game/View/View.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstdio>

namespace {

using Ui::CharCreate::CCharCreateBtn;
using Ui::CharCreate::CCharCreateTitle;

// Codes 0 to 9 belong to the step pages, whose child code is their step number, so the other
// children must stay above that range.
enum : int32_t {
    CHILD_NAV = 11,
    CHILD_NAV_BACKGROUND = 12,
    CHILD_BACK = 13,
    CHILD_NEXT = 14,
    CHILD_SKIP = 15,
    CHILD_ERROR = 16,
    CHILD_DOLL_YAW = 17,
    CHILD_TITLE = 18,
    CHILD_LANGUAGE = 20,
    CHILD_EXIT = 21,
    CHILD_RACE_WARNING = 22,
};
constexpr int32_t NAV_CHILD_TEXT = 0;
constexpr int32_t NAV_CHILD_PERF_STATS = 1;

constexpr uint32_t STEP_RACE = 0;
constexpr uint32_t STEP_SEX = 1;
constexpr uint32_t STEP_PROFESSION = 2;
constexpr uint32_t STEP_APPEARANCE = 3;
// Steps 4 to 8 share one page class and differ by question index, which is the step minus this
// value: step 8 shows question 4.
constexpr uint32_t STEP_FIRST_QUESTION = 4;
constexpr uint32_t STEP_NAME = 9;
// Equals the result of BackStepOf for step 0, so "nothing before" and "nothing after" can be
// tested with the same value.
constexpr int32_t NO_STEP = -1;

constexpr uint32_t CHILD_STYLES = FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t MOUSE_MASK_CONTROLS = 23;
constexpr uint32_t MESSAGE_BOX_STYLES = 0x8000;
// For the race warning the first value confirms and the second declines. The exit and language
// buttons report a press with the first value as well.
constexpr uint32_t NOTIFY_FIRST_BUTTON = 3;
constexpr uint32_t NOTIFY_SECOND_BUTTON = 5;

// Indexed by step, so the order must follow the STEP constants; the five question steps share one
// title. If the number of steps grows, entries not added here become 0 without a compile error.
constexpr uint32_t TITLE_TEXTS[Ui::CHAR_CREATE_STEPS] = {48771, 47552, 46297, 47226, 48258,
                                                         48258, 48258, 48258, 48258, 48890};
constexpr uint32_t TEXT_BACK = 48768;
constexpr uint32_t TEXT_NEXT = 48538;
constexpr uint32_t TEXT_SKIP = 46398;
constexpr uint32_t TEXT_EXIT = 46391;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t TEXT_WARNING = 47571;
constexpr uint32_t TEXT_WARNING_YES = 48858;
constexpr uint32_t TEXT_WARNING_NO = 48361;
// Art: file ids, handed to the material cache as id paths.
constexpr uint32_t ART_BUTTON = 0xD2B8;
constexpr uint32_t ART_SKIP = 0xD2AD;
constexpr uint32_t ART_SKIP_HOVER = 0xD2AE;
constexpr uint32_t ART_NAV_BAR = 0xD2B2;
constexpr uint32_t ART_EXIT = 110254;
constexpr float BUTTON_SIZE = 32.0f;
constexpr float NAV_BAR_WIDTH = 1024.0f;
constexpr float NAV_BAR_HEIGHT = 64.0f;
constexpr uint32_t NAV_TEXT_COLOR = 0xF0F0F0F0;
constexpr int32_t NAV_TEXT_STYLE = 1;
constexpr int32_t NAV_PERF_STATS_ORDER = 300013;

constexpr uint32_t SOUND_BACK = 14;
constexpr uint32_t SOUND_NEXT = 15;
constexpr uint32_t SOUND_STEP = 16;

// A change on the first question makes this profession ask for its pet again instead of rebuilding
// the doll, see OnChoiceChanged.
constexpr uint32_t PROFESSION_WITH_PET = 4;

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// Token(1, 2) gives 0x200000001.
constexpr uint64_t Token(uint32_t low, uint32_t high) {
    return (static_cast<uint64_t>(high) << 32) | low;
}
// Takes the place of the real race and sex token in "RaceGenderS" once the player goes on from the
// profession step, by Next or by Skip.
constexpr uint64_t TOKEN_FIXED_RACE_GENDER = Token(21155285, 0);
constexpr uint64_t TOKEN_MODEL_EVENT = Ui::CHAR_CREATE_SCRIPT_MODEL_CHANGED;
constexpr uint64_t QUERY_PET = Token(0x2453B832, 5164);
constexpr uint64_t QUERY_MODEL = Ui::CHAR_CREATE_ACTOR_PREVIEW;

// Placement of the doll by race. The scale is used alone in the close-up and is multiplied by the
// height scale elsewhere; startToken is the first "RaceGenderS" value the shared scene receives.
struct RaceConst {
    float scale;
    float defaultTarget[3];
    float closeUpTarget[3];
    uint64_t startToken;
};
constexpr RaceConst RACES[CHAR_RACES] = {
    {1.4f, {0.0f, 0.0f, 22.0f}, {-2.0f, -83.0f, 23.0f}, Token(0xDA195661, 4)},
    {0.9f, {0.0f, 0.0f, 22.0f}, {-1.0f, -90.0f, 17.0f}, Token(0xDB290503, 4)},
    {1.0f, {0.0f, 0.0f, 0.0f}, {-4.0f, -145.0f, 10.0f}, Token(0xCCE0B6A8, 4)},
    {0.75f, {0.0f, 0.0f, 0.0f}, {-2.8f, -150.0f, 9.0f}, Token(0x26D749EE, 0)},
    {1.0f, {0.0f, 0.0f, 0.0f}, {-3.5f, -130.0f, 13.0f}, Token(0x641B3333, 0x1332)},
};


// Static because two frames use it at different times: one loads the scenes, the creation scene
// then plays and releases them.
Ui::CCharCreateCinema s_cinema;

// The creation preview's back item, armour effects and weapons: models of
// the effect model layer linked to the preview composite's model.
class CPreviewModels final : public ::CharCreate::IPreviewModels {
public:
    // Passes no sequence, so the model is linked without starting an animation.
    NModel::IModel* AttachFile(Composite::IComposite* preview, const wchar* file, uint64_t attachToken) override {
        return Attach(preview, file, attachToken, nullptr);
    }
    // EffectModelFile fills in the sequence along with the file, so it has to run before Attach
    // reads it. The effect itself must not be null.
    NModel::IModel* AttachEffect(Composite::IComposite* preview, const Content::CItemEffect* effect) override {
        const auto* def = Content::ContentDefCast<Content::CEffectDef>(effect->GetName());
        uint64_t sequence = 0;
        const Content::NameKey file = def ? EffectClient::EffectModelFile(def, &sequence) : Content::NameKey{};
        return Attach(preview, file.str, effect->GetAttachBone(), &sequence);
    }
    // The model is unlinked from its parent before the layer releases it, so the parent keeps no
    // link to a released model. The parent is found through the model, which must not be null; the
    // preview is not needed.
    void Detach(Composite::IComposite* preview, NModel::IModel* model) override {
        (void)preview;
        auto* child = static_cast<NModel::CModel*>(model);
        if (child->m_parent)
            child->m_parent->UnlinkModel(child);
        if (EffectClient::IModelLayer* layer = EffectClient::EffectModelLayer())
            layer->Release(model);
    }

private:
    // An effect's model plays its sequence.
    static NModel::IModel* Attach(Composite::IComposite* preview, const wchar* file, uint64_t token,
                                  const uint64_t* sequence) {
        EffectClient::IModelLayer* layer = EffectClient::EffectModelLayer();
        NModel::IModel* target = preview ? preview->GetModel() : nullptr;
        // The target is checked before anything is created, so a missing layer, preview model or
        // file yields null with no detached model left over.
        NModel::IModel* model = layer && target && file ? layer->CreateDetached(file) : nullptr;
        if (!model)
            return nullptr;
        if (sequence)
            layer->PlaySequence(model, *sequence, -1.0f, 0);
        // An identity transform adds no offset of its own to the attach point named by the token.
        Mat34 identity;
        MathMat34Identity(&identity);
        layer->Attach(target, token, model, 0, identity);
        return model;
    }
};
CPreviewModels s_previewModels;

::CharCreate::IContext* Module() {
    return CharCreateContext();
}

// Without a context race 0 is used. The index is limited again after the assertion, so the table
// is not read out of range even if execution goes on.
const RaceConst& Race() {
    const uint32_t race = Module() ? Module()->GetRace() : 0;
    ASSERTMSG(race < CHAR_RACES, "No valid case for switch variable 'CharCreateContext()->GetRace() < CHAR_RACES'");
    return RACES[race < CHAR_RACES ? race : 0];
}

// The race-and-sex token of the scenes' "RaceGenderS".
uint64_t RaceSexToken() {
    ::CharCreate::IContext* module = Module();
    // A missing context counts as race 0 and sex 0, while a value out of range gives token 0.
    const uint32_t race = module ? module->GetRace() : 0;
    const uint32_t sex = module ? module->GetSex() : 0;
    return race < CHAR_RACES && sex < CHAR_SEXES ? CharCreateRaceSexToken(race, sex, true, false) : 0;
}

bool Demo() {
    return ParamGetFlag(PARAM_FLAG_DEMO);
}

bool PvpDemo() {
    return ParamGetFlag(PARAM_FLAG_PVPDEMO);
}

// The PvP demo runs 0, 1, 2, 9 and skips appearance and questions. Otherwise step 8 leads to 9,
// and 9 gives NO_STEP, which Forward takes as the moment to create the character. The step indexes
// a table and must be below CHAR_CREATE_STEPS.
int32_t NextStepOf(uint32_t step) {
    if (PvpDemo()) {
        constexpr int32_t PVP_NEXT[Ui::CHAR_CREATE_STEPS] = {1, 2, 9, -1, -1, -1, -1, -1, -1, -1};
        return PVP_NEXT[step];
    }
    return step + 1 < Ui::CHAR_CREATE_STEPS ? static_cast<int32_t>(step + 1) : NO_STEP;
}

// Mirrors NextStepOf: in the PvP demo step 9 goes back to 2, otherwise to 8. Step 0 yields -1,
// which is NO_STEP.
int32_t BackStepOf(uint32_t step) {
    if (PvpDemo()) {
        constexpr int32_t PVP_BACK[Ui::CHAR_CREATE_STEPS] = {-1, 0, 1, -1, -1, -1, -1, -1, -1, 2};
        return PVP_BACK[step];
    }
    return static_cast<int32_t>(step) - 1;
}

// A null scene is skipped here and in the setters below, so callers can pass on a scene that
// failed to load without testing it.
void Event(Cinema::IScene* scene, const wchar* name) {
    if (scene)
        scene->RunScript(TokenFromString(name), 0);
}

void SetToken(Cinema::IScene* scene, const wchar* name, uint64_t value) {
    if (scene)
        scene->SetVariableToken(TokenFromString(name), value);
}

void SetFloat(Cinema::IScene* scene, const wchar* name, float value) {
    if (scene)
        scene->SetVariableFloat(TokenFromString(name), value);
}

// Leaves a running scene alone, so changing between steps that share a scene does not start it
// over.
void StartScene(Cinema::IScene* scene) {
    if (scene && !scene->IsPlaying())
        scene->Play(0.0f);
}

// Takes the pointer by reference and clears it, so releasing the same field a second time does
// nothing.
template <typename T>
void ReleaseRef(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

Cinema::IScene* LoadScene(const wchar (&file)[2], Cinema::INotify* notify) {
    Cinema::IContext* cinema = CinemaContext();
    if (!cinema || !file[0])
        return nullptr;
    // The two characters come without a terminator of their own, so they are copied in front of
    // one before the path is resolved.
    const wchar path[3] = {file[0], file[1], 0};
    return cinema->CreateScene(FileTableResolvePath(path), notify);
}

}  // namespace

//============================================================================
// Step counter and bar background
//============================================================================

namespace Ui {

class INav {
public:
    virtual void SetStep(uint32_t step) = 0;

protected:
    // Protected and not virtual: the counter cannot be deleted through this interface, its
    // lifetime belongs to the frame.
    ~INav() = default;
};

class CNav final : public TFrame<CNav, INav> {
public:
    void SetStep(uint32_t step) override;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    uint32_t m_step = 0;
};

void CNav::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    if (!ParamGetFlag(PARAM_FLAG_DEMO) && !ParamGetFlag(PARAM_FLAG_PRESSDEMO)) {
        const FrameId stats = FrameCreate(id, FRAME_STYLE_PARENT_LAYOUT, NAV_CHILD_PERF_STATS, PerfStatsOverlayProc, nullptr);
        FrameSetZOrder(stats, NAV_PERF_STATS_ORDER);
    }
    const FrameId text =
        FrameCreate(id, FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE, NAV_CHILD_TEXT, CtlTextProc, nullptr);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &NAV_TEXT_COLOR, nullptr);
    CtlTextSetStyle(text, NAV_TEXT_STYLE);
}

// Shows the step counted from one, so step 0 of ten reads "1/10" and step 9 reads "10/10". Layout
// and content are both invalidated because the new text may have another width.
void CNav::SetStep(uint32_t step) {
    ASSERTMSG(step < CHAR_CREATE_STEPS, "scene < SCENES");
    m_step = step;
    wchar counter[16];
    char narrow[16];
    std::snprintf(narrow, sizeof(narrow), "%d/%d", static_cast<int>(step + 1), static_cast<int>(CHAR_CREATE_STEPS));
    uint32_t i = 0;
    // Widening character by character is enough for digits and a slash. The bound keeps the last
    // element free for the terminator.
    for (; narrow[i] && i + 1 < sizeof(counter) / sizeof(counter[0]); ++i)
        counter[i] = static_cast<wchar>(narrow[i]);
    counter[i] = 0;
    const FrameId id = ThisFrame();
    CtlTextSetText(FrameGetChild(id, NAV_CHILD_TEXT),
                   TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, counter)}));
    FrameInvalidateLayout(id);
    FrameInvalidateContent(id);
}

void CNav::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        // The area starts at zero because the text is placed in this frame's own coordinates, not
        // the parent's.
        RectF area = {0.0f, 0.0f, rec->width, rec->height};
        FramePlaceInMargins(FrameGetChild(ThisFrame(), NAV_CHILD_TEXT), FRAME_MARGINS_PLACE_CENTER, &area, nullptr);
    }
}

int32_t CNav::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Adds 40 to the text width and keeps the height at least that of a button: a text of 50 by 20
    // asks for 90 by 32. The scene sets the Back and Next buttons against this width.
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), NAV_CHILD_TEXT),
                                             {query->availableWidth, query->availableHeight});
    *query->nativeSize = {text.x + 40.0f, std::max(text.y, BUTTON_SIZE)};
    return 0;
}

class CNavBackground final : public TCtlInstance<CNavBackground> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

void CNavBackground::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_BUILD_CONTENT)
        return;
    const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar path[FILE_ID_PATH_CHARS];
    // These checks come before a material is held, so the early returns have nothing to release.
    if (!rec || !cache || !FileMakeIdPath(ART_NAV_BAR, path))
        return;
    CIGrMaterial* material = cache->GetMaterial(path, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    content.SetMaterial(material, {NAV_BAR_WIDTH, NAV_BAR_HEIGHT});
    content.SetModelRect(rec->content);
    FrameAddContent(ThisFrame(), content);
    // Gives up the reference obtained from GetMaterial; without this each rebuild of the content
    // would leave one behind.
    RefCountPtrRelease(material);
}

int32_t CNavBackground::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {NAV_BAR_WIDTH, NAV_BAR_HEIGHT};
    return 0;
}

//============================================================================
// The cinematic scenes
//============================================================================

CCharCreateCinema& CharCreateCinema() {
    return s_cinema;
}

// Release also clears the owner, so an owner set before a reload is lost and SetOwner must follow
// Load.
void CCharCreateCinema::Load() {
    if (m_sharedScene)
        Release();
    for (uint32_t profession = 0; profession < CHAR_CREATE_PROFESSION_SCENES; ++profession)
        m_professionScenes[profession] = LoadScene(CHAR_CREATE_PROFESSION_SCENE_FILES[profession], this);
    m_sharedScene = LoadScene(CHAR_CREATE_SHARED_SCENE_FILE, this);
}

void CCharCreateCinema::Release() {
    // Cleared first, so a scene that asks for an actor while it is being stopped gets no answer
    // instead of reaching a creation scene that is going away.
    m_owner = nullptr;
    // Iterates by reference so that ReleaseRef clears the array slot itself and not a copy.
    for (Cinema::IScene*& scene : m_professionScenes) {
        if (scene)
            scene->Stop();
        ReleaseRef(scene);
    }
    if (m_sharedScene)
        m_sharedScene->Stop();
    ReleaseRef(m_sharedScene);
}

// An unknown profession gives null, which the event and variable helpers accept.
Cinema::IScene* CCharCreateCinema::GetProfessionScene(uint32_t profession) const {
    return profession < CHAR_CREATE_PROFESSION_SCENES ? m_professionScenes[profession] : nullptr;
}

void CCharCreateCinema::CinemaGetActorModel(uint64_t actor, uint32_t variant, uint64_t tokenA, uint64_t tokenB,
                                            NModel::CModel** model, float* scale, uint64_t* actorKey) {
    (void)variant, (void)tokenA, (void)tokenB, (void)actorKey;
    // Whether the query was answered is not passed on: the outputs keep their values when it was
    // not. An answered model carries a reference added for the receiver.
    if (m_owner && model && scale)
        m_owner->AnswerQuery(actor, model, scale);
}

//============================================================================
// The creation scene
//============================================================================

Cinema::IScene* CCharCreate::ProfessionScene() const {
    // Looked up afresh on each call, because the player can change the profession; a pointer kept
    // across such a change would name the former scene.
    return s_cinema.GetProfessionScene(Module() ? Module()->GetProfession() : 0);
}

ICharCreateAppearance* CCharCreate::Appearance() const {
    return CharCreate::CCharCreateAppearance::FromFrameId(Child(STEP_APPEARANCE));
}

// The page exists for the whole life of the scene and keeps its view flag while hidden, so the
// current step has to be checked too.
bool CCharCreate::CloseUp() const {
    const ICharCreateAppearance* appearance = Appearance();
    return appearance && appearance->GetViewFlag() == 1 && m_currentScene == STEP_APPEARANCE;
}

// With a race scale of 0.75 and a height scale of 1.1 the doll gets 0.825. Without a context the
// height value is 0.
float CCharCreate::HeightScaled() const {
    const uint8_t height = Module() ? Module()->GetAppearanceValue(CHAR_CREATE_APPEARANCE_HEIGHT) : 0;
    return Race().scale * CharConstGetHeightScale(height);
}

void CCharCreate::InitDoll() {
    // The pointers are cleared without a release, so this may run only while no preview or pet is
    // held, as at the start of Create.
    m_previewComposite = nullptr;
    m_previewModel = nullptr;
    m_petModel = nullptr;
    Snap();
    m_dollScale = {0.5f, 1.0f, 1.0f, 0.0f};
    m_dollPosition = {};
    m_dollPosition.m_smoothTime = 0.5f;
    m_dollYaw = {0.5f, 0.0f, 0.0f, 0.0f};
    m_dollPitch = {0.5f, 0.0f, 0.0f, 0.0f};
    // With no key stored yet, the first preview with a valid race and sex counts as changed and
    // notifies the profession scene.
    m_raceSexKey = 0;
    m_modelOptionB = 1;
    m_modelOptionA = 0;
}

// Sets the scale's value and target together and drops its velocity, so the doll jumps to its size
// instead of easing. The position only receives a new target and still glides there.
void CCharCreate::Snap() {
    const RaceConst& race = Race();
    std::copy(race.defaultTarget, race.defaultTarget + 3, m_dollPosition.m_target);
    const ICharCreateAppearance* appearance = Appearance();
    const float scale = appearance && appearance->GetViewFlag() == 1 ? race.scale : HeightScaled();
    m_dollScale.m_value = scale;
    m_dollScale.m_target = scale;
    m_dollScale.m_velocity = 0.0f;
    m_dollYaw.Set(0.0f);
    m_dollPitch.Set(0.0f);
}

void CCharCreate::CreatePages() {
    const FrameId id = ThisFrame();
    // The cast to the interface matters: the parameter is read back by type, and with several base
    // classes the address of the interface may differ from that of the object.
    const FrameParam notify(static_cast<ICharCreateSceneNotify*>(this));
    for (uint32_t step = 0; step < CHAR_CREATE_STEPS; ++step) {
        FrameProc proc = CharCreate::CCharCreateMadlib::Proc;
        if (step == STEP_RACE)
            proc = CharCreate::CCharCreateRace::Proc;
        else if (step == STEP_SEX)
            proc = CharCreate::CCharCreateSex::Proc;
        else if (step == STEP_PROFESSION)
            proc = CharCreate::CCharCreateProfession::Proc;
        else if (step == STEP_APPEARANCE)
            proc = CharCreate::CCharCreateAppearance::Proc;
        else if (step == STEP_NAME)
            proc = CharCreate::CCharCreateName::Proc;
        const FrameId page = FrameCreate(id, CHILD_STYLES, static_cast<int32_t>(step), proc, notify);
        // The question pages are one class and learn here which question they show: step 4 takes
        // index 0, step 8 index 4.
        if (step >= STEP_FIRST_QUESTION && step < STEP_NAME) {
            if (CharCreate::CCharCreateMadlib* madlib = CharCreate::CCharCreateMadlib::FromFrameId(page))
                madlib->SetQuestionIndex(step - STEP_FIRST_QUESTION);
        }
        FrameMouseEnable(page, MOUSE_MASK_CONTROLS);
        FrameSetZOrder(page, 0);
        // All pages are created at once and then only shown or hidden. The race page starts
        // visible, so m_currentScene must be STEP_RACE at this point.
        FrameShow(page, step == STEP_RACE);
    }
}

void CCharCreate::CreateChildren() {
    const FrameId id = ThisFrame();
    const FrameParam buttonNotify(static_cast<ICharCreateBtnNotify*>(this));
    const struct {
        int32_t code;
        uint32_t textId;
        uint32_t art;
        uint32_t hoverArt;
        int32_t order;
    } BUTTONS[] = {
        {CHILD_BACK, TEXT_BACK, ART_BUTTON, 0, 3},
        {CHILD_NEXT, TEXT_NEXT, ART_BUTTON, 0, 4},
        {CHILD_SKIP, TEXT_SKIP, ART_SKIP, ART_SKIP_HOVER, 5},
    };
    for (const auto& b : BUTTONS) {
        const FrameId frame = FrameCreate(id, CHILD_STYLES, b.code, CCharCreateBtn::Proc, buttonNotify);
        FrameMouseEnable(frame, MOUSE_MASK_CONTROLS);
        FrameSetZOrder(frame, b.order);
        CCharCreateBtn* button = CCharCreateBtn::FromFrameId(frame);
        // Without a button object the frame stays as created, and only the art and text are
        // skipped.
        if (!button)
            continue;
        button->SetArtSize(BUTTON_SIZE, BUTTON_SIZE);
        // Back and Next use the same picture; mirroring turns it to point the other way.
        if (b.code == CHILD_BACK)
            button->SetMirrored(true);
        button->SetTextId(b.textId);
        wchar path[FILE_ID_PATH_CHARS];
        if (FileMakeIdPath(b.art, path))
            button->SetTexture(path);
        // Art id 0 means no hover picture. Of these buttons only Skip has one.
        if (b.hoverArt && FileMakeIdPath(b.hoverArt, path))
            button->SetHoverTexture(path);
    }
    const FrameParam scene(static_cast<ICharCreate*>(this));
    // The z-orders of all children fit together: pages 0, bar background 1, doll control 2,
    // buttons 3 to 5, counter 6, title 7 and the demo buttons 8. A new child needs a place in this
    // sequence.
    const struct {
        int32_t code;
        FrameProc proc;
        int32_t order;
        bool mouse;
    } PARTS[] = {
        {CHILD_NAV, CNav::Proc, 6, false},
        {CHILD_NAV_BACKGROUND, CNavBackground::Proc, 1, false},
        {CHILD_TITLE, CCharCreateTitle::Proc, 7, true},
        {CHILD_DOLL_YAW, DollYawControlProc, 2, true},
    };
    for (const auto& part : PARTS) {
        const uint32_t styles = part.proc == CNavBackground::Proc ? FRAME_STYLE_PARENT_LAYOUT : CHILD_STYLES;
        const FrameId frame = FrameCreate(id, styles, part.code, part.proc, scene);
        if (!part.mouse)
            FrameMouseEnable(frame, 0);
        FrameSetZOrder(frame, part.order);
    }
    if (Demo()) {
        if (ParamGetFlag(PARAM_FLAG_PRESSDEMO) && UiGetDemoLanguage() != 0) {
            if (const FrameId language = DlgAccessButtonCreate(id, CHILD_LANGUAGE, FRAME_STYLE_PARENT_LAYOUT))
                FrameSetZOrder(language, 8);
        }
        TextBuffer text;
        // Text and parameter live on the stack, so the button has to take what it needs from them
        // during FrameCreate.
        const DlgAccessButtonParam param = {TextEncodeIdTo(&text, TEXT_EXIT), ART_EXIT};
        const FrameId exit = FrameCreate(id, FRAME_STYLE_PARENT_LAYOUT, CHILD_EXIT, DlgAccessButtonProc, &param);
        FrameSetZOrder(exit, 8);
        // A starting state only. ShowStep runs after this and sets both buttons by step.
        FrameShow(Child(CHILD_BACK), false);
        FrameShow(Child(CHILD_SKIP), false);
    }
}

void CCharCreate::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    // Both hooks must be in place before ShowStep, whose RebuildPreview asks the module for the
    // first preview.
    CharCreateSetPartColors(CharPreviewPartColors);
    CharCreateSetPreviewModels(&s_previewModels);
    // Begins before InitDoll and the pages, which read race, height and profession from the
    // module. A module that is already active keeps its state.
    if (::CharCreate::IContext* module = Module(); module && !module->IsActive())
        module->Begin();
    InitDoll();
    CreatePages();
    s_cinema.SetOwner(this);
    CreateChildren();
    ShowStep();
    FrameRegisterMsg(id, CHAR_CREATE_MSG_REQUEST_SENT);
    FrameRegisterMsg(id, CHAR_CREATE_MSG_REQUEST_FAILED);
    Cinema::IScene* shared = s_cinema.GetSharedScene();
    // Sent after ShowStep, which has started the shared scene by then. The first token comes from
    // the race table, later ones from RaceSexToken.
    Event(shared, u"StartRace");
    SetToken(shared, u"RaceGenderS", Race().startToken);
}

// The preview came from the module and is released before the module ends. Afterwards the cinema
// holds no scenes, and another visit needs a new Load.
void CCharCreate::Teardown() {
    ReleaseRef(m_previewModel);
    ReleaseRef(m_previewComposite);
    ReleaseRef(m_petModel);
    s_cinema.Release();
    if (::CharCreate::IContext* module = Module())
        module->End();
}

void CCharCreate::ShowStep() {
    const uint32_t step = m_currentScene;
    // The step is unsigned, so a negative step converted to it is caught here as well, before it
    // indexes the titles.
    if (step >= CHAR_CREATE_STEPS) {
        FATAL("No valid case for switch variable 'm_currentScene'");
        return;
    }
    if (CCharCreateTitle* title = CCharCreateTitle::FromFrameId(Child(CHILD_TITLE)))
        title->SetTitle(TITLE_TEXTS[step]);
    // The doll can be turned from the profession step on; the two steps before it play in the
    // shared scene.
    FrameShow(Child(CHILD_DOLL_YAW), step >= STEP_PROFESSION);
    FrameShow(Child(CHILD_SKIP), step != STEP_NAME && !(step == STEP_RACE && Demo()));
    // Outside the demo Back stays visible on the race step too, where it leaves the mission.
    if (Demo())
        FrameShow(Child(CHILD_BACK), step != STEP_RACE);
    if (CNav* nav = CNav::FromFrameId(Child(CHILD_NAV)))
        nav->SetStep(step);
    ShowStepScenes();
    AuPlayUiSound(SOUND_STEP);
}

// The active flag set here decides whether AnswerQuery hands out the doll, so it has to change
// before the preview is rebuilt. Coming from the sex step the rebuild is forced; from profession
// to appearance it is not, as the flag is already 1.
void CCharCreate::ShowStepScenes() {
    if (m_currentScene <= STEP_SEX) {
        m_professionScenesActive = 0;
        StartScene(s_cinema.GetSharedScene());
        RebuildPreview(false, false);
        return;
    }
    const bool first = m_professionScenesActive == 0;
    m_professionScenesActive = 1;
    StartScene(ProfessionScene());
    RebuildPreview(first, false);
}

// Replaces the preview model and composite and tells the profession scene when it needs to ask for
// them again. A race or sex out of range gives key 0.
void CCharCreate::RebuildPreview(bool force, bool refresh) {
    ::CharCreate::IContext* module = Module();
    if (!module)
        return;
    const uint32_t race = module->GetRace();
    const uint32_t sex = module->GetSex();
    const uint64_t key = race < CHAR_RACES && sex < CHAR_SEX_NONE ? CharConstGetRaceSexToken(race, sex) : 0;
    const bool appearanceStep = m_currentScene == STEP_APPEARANCE;
    // On the appearance step bits 1 and 2 follow options A and B, so A = 0 and B = 1 gives 2. Any
    // other step sets both, giving 3, and the profession step adds 4 for a total of 7.
    uint32_t options = 0;
    if (!appearanceStep || m_modelOptionA)
        options |= 1;
    // Any step other than appearance turns option B back on, so switching it off does not outlast
    // leaving that page.
    if (!appearanceStep || m_modelOptionB) {
        options |= 2;
        m_modelOptionB = 1;
    }
    if (m_currentScene == STEP_PROFESSION)
        options |= 4;
    NModel::CModel* model = nullptr;
    IRefCount* composite =
        module->MakePreview(&model, options, m_currentScene == STEP_PROFESSION ? 1 : 0, refresh ? 1 : 0);
    // The old references go only after the new preview exists. If no model came back, the field
    // becomes null and AnswerQuery declines the query.
    ReleaseRef(m_previewModel);
    ReleaseRef(m_previewComposite);
    m_previewModel = model;
    m_previewComposite = composite;
    const bool changed = key != m_raceSexKey;
    if (changed)
        m_raceSexKey = key;
    // The event is sent for a new race or sex, when forced, and always on the profession step. On
    // other steps an unchanged key sends nothing.
    if (changed || force || m_currentScene == STEP_PROFESSION) {
        if (Cinema::IScene* scene = ProfessionScene())
            scene->RunScript(TOKEN_MODEL_EVENT, 0);
    }
}

// The old page is hidden before m_currentScene changes, since that value is its child code.
// ShowStep reads the new value and so comes last.
void CCharCreate::ChangeStep(uint32_t step) {
    FrameShow(Child(static_cast<int32_t>(m_currentScene)), false);
    m_currentScene = step;
    FrameShow(Child(static_cast<int32_t>(step)), true);
    ShowStep();
}

// Moves on without scene events; Next adds those. After the last step the frame is disabled and
// the character is requested, with the step unchanged. A failed request enables the frame again in
// ControlMessage.
void CCharCreate::Forward() {
    if (Demo() && !PvpDemo() && m_currentScene == STEP_RACE)
        m_raceWarningConfirmed = 0;
    const int32_t next = NextStepOf(m_currentScene);
    if (next == NO_STEP) {
        FrameEnable(ThisFrame(), false);
        if (::CharCreate::IContext* module = Module())
            module->Create();
        return;
    }
    ChangeStep(static_cast<uint32_t>(next));
}

// Before the first step there is only the way out: the mission is left and the frame disabled, so
// no second press gets through.
void CCharCreate::Backward() {
    const int32_t back = BackStepOf(m_currentScene);
    if (back == NO_STEP) {
        if (View::IContext* view = UiSceneView())
            view->LeaveMission();
        FrameEnable(ThisFrame(), false);
        return;
    }
    ChangeStep(static_cast<uint32_t>(back));
    if (m_currentScene == STEP_RACE && Demo() && !PvpDemo())
        m_raceWarningConfirmed = 0;
}

void CCharCreate::Next() {
    AuPlayUiSound(SOUND_NEXT);
    const uint32_t race = Module() ? Module()->GetRace() : 0;
    // In the demo, races 0 and 4 need a confirmation first. Next only opens the box and returns;
    // the answer arrives in OnChildNotify, which sets the flag and calls Next again. Forward
    // clears the flag, so coming back to the race step asks anew.
    if (Demo() && !PvpDemo() && m_currentScene == STEP_RACE && (race == 0 || race == 4) && !m_raceWarningConfirmed) {
        // Looking for the child first keeps repeated presses from opening a second box under the
        // same code.
        if (!Child(CHILD_RACE_WARNING)) {
            TextBuffer message;
            TextBuffer yes;
            TextEncodeIdTo(&message, TEXT_WARNING);
            TextEncodeIdTo(&yes, TEXT_WARNING_YES);
            CtlMessageBoxCreate3(ThisFrame(), MESSAGE_BOX_STYLES, CHILD_RACE_WARNING, message.Ptr(), yes.Ptr(),
                                 TextEncodeId(TEXT_WARNING_NO));
        }
        return;
    }
    Cinema::IScene* shared = s_cinema.GetSharedScene();
    // Has to be sent before Forward, while the step still says the player is leaving the
    // appearance page.
    if (m_currentScene == STEP_APPEARANCE)
        Event(ProfessionScene(), u"SimpleBgOff");
    const uint32_t from = m_currentScene;
    Forward();
    // An unchanged step means that creation was requested, so there is no new page whose events
    // are due.
    if (m_currentScene == from)
        return;
    Cinema::IScene* profession = ProfessionScene();
    switch (m_currentScene) {
        case STEP_SEX:
            Event(shared, u"Next");
            SetToken(shared, u"RaceGenderS", RaceSexToken());
            break;
        case STEP_PROFESSION:
            // Hands over from the shared scene to the profession scene. The token is set before
            // "Begin", so the script already finds the right race and sex when it starts.
            Event(shared, u"End");
            SetToken(profession, u"RaceGenderS", RaceSexToken());
            Event(profession, u"Begin");
            Event(profession, u"Next");
            break;
        case STEP_APPEARANCE:
            SetToken(profession, u"RaceGenderS", TOKEN_FIXED_RACE_GENDER);
            Event(profession, u"SimpleBgOn");
            Event(profession, u"QueryPet");
            // Race, sex or profession may have changed since the page was created, so its editor
            // is built again on each arrival through Next.
            if (ICharCreateAppearance* appearance = Appearance())
                appearance->RebuildEditor();
            break;
        default:
            break;
    }
}

void CCharCreate::Back() {
    AuPlayUiSound(SOUND_BACK);
    if (m_currentScene == STEP_APPEARANCE)
        Event(ProfessionScene(), u"SimpleBgOff");
    const uint32_t from = m_currentScene;
    Backward();
    if (m_currentScene == from)
        return;
    Cinema::IScene* shared = s_cinema.GetSharedScene();
    Cinema::IScene* profession = ProfessionScene();
    switch (m_currentScene) {
        case STEP_RACE:
            Event(shared, u"Prev");
            break;
        case STEP_SEX:
            // Next sent "End" to the shared scene on the way to the professions, so it is played
            // again and entered at "StartGender", while the profession scene gets its "End" in
            // turn.
            SetToken(shared, u"RaceGenderS", RaceSexToken());
            if (shared)
                shared->Play(0.0f);
            Event(shared, u"StartGender");
            Event(profession, u"End");
            break;
        case STEP_PROFESSION:
            // Puts back the real token, which Next replaced with the fixed one when it entered the
            // appearance step.
            SetToken(profession, u"RaceGenderS", RaceSexToken());
            break;
        case STEP_APPEARANCE:
            Event(profession, u"QueryPet");
            Event(profession, u"SimpleBgOn");
            // Returning from the questions shows the doll at its proper size at once, without
            // easing from an earlier scale.
            Snap();
            break;
        default:
            break;
    }
}

// Makes up for the scene changes of the steps it jumps over: from race or sex it does the whole
// handover to the profession scene. It does not go through the race check in Next; in the demo the
// Skip button is hidden on the race step.
void CCharCreate::SkipToName() {
    AuPlayUiSound(SOUND_NEXT);
    Cinema::IScene* profession = ProfessionScene();
    if (m_currentScene <= STEP_SEX) {
        Event(s_cinema.GetSharedScene(), u"End");
        SetToken(profession, u"RaceGenderS", RaceSexToken());
        Event(profession, u"Begin");
        Event(profession, u"Next");
    } else if (m_currentScene == STEP_PROFESSION) {
        SetToken(profession, u"RaceGenderS", TOKEN_FIXED_RACE_GENDER);
        Event(profession, u"Next");
    }
    ChangeStep(STEP_NAME);
    // RebuildPreview sends this event only under its own conditions. Here it follows every skip,
    // so the scene asks for the model in any case.
    if (Cinema::IScene* scene = ProfessionScene())
        scene->RunScript(TOKEN_MODEL_EVENT, 0);
}

void CCharCreate::OnPressed(int32_t childCode) {
    switch (childCode) {
        case CHILD_BACK:
            Back();
            return;
        case CHILD_NEXT:
            Next();
            return;
        case CHILD_SKIP:
            SkipToName();
            return;
        default:
            FATAL("No valid case for switch variable 'childCode'");
            return;
    }
}

// The child code of a page is its step, so race and sex get the shared scene and later pages that
// of the profession.
Cinema::IScene* CCharCreate::GetStage(int32_t childCode) {
    return childCode < static_cast<int32_t>(STEP_PROFESSION) ? s_cinema.GetSharedScene() : ProfessionScene();
}

// For pages that move on by themselves: no button sound, no race warning and no scene events,
// unlike NextStep. A notice from a page that is not current is ignored.
void CCharCreate::AdvanceStep(int32_t childCode) {
    if (childCode == static_cast<int32_t>(m_currentScene))
        Forward();
}

void CCharCreate::BackStep(int32_t childCode) {
    if (childCode == static_cast<int32_t>(m_currentScene))
        Backward();
}

void CCharCreate::NextStep(int32_t childCode) {
    ASSERTMSG(childCode == static_cast<int32_t>(m_currentScene), "childCode == m_currentScene");
    // A page must not get past a disabled button, so its request counts only while Next could be
    // pressed.
    const FrameId next = Child(CHILD_NEXT);
    if (next && !FrameIsEnabled(next))
        return;
    Next();
}

// Pages share a single Next button, so a hidden page may not change it for the current one.
void CCharCreate::EnableNext(int32_t childCode, bool enable) {
    if (childCode == static_cast<int32_t>(m_currentScene))
        FrameEnable(Child(CHILD_NEXT), enable);
}

// Rebuilds at once, but the value takes effect only on the appearance step; elsewhere
// RebuildPreview sets it back to 1.
void CCharCreate::SetModelOptionB(uint32_t value) {
    m_modelOptionB = value;
    RebuildPreview(false, false);
}

void CCharCreate::SetModelOptionA(uint32_t value) {
    m_modelOptionA = value;
    RebuildPreview(false, false);
}

void CCharCreate::OnChoiceChanged(uint32_t code) {
    (void)code;
    ::CharCreate::IContext* module = Module();
    const uint32_t profession = module ? module->GetProfession() : 0;
    const uint32_t step = m_currentScene;
    Cinema::IScene* scene = ProfessionScene();
    // Here the choice concerns the pet, so a playing scene is asked to query it again and the doll
    // stays as it is. All other cases rebuild the doll.
    if (profession == PROFESSION_WITH_PET && step == STEP_FIRST_QUESTION) {
        if (scene && scene->IsPlaying())
            Event(scene, u"QueryPet");
    } else {
        RebuildPreview(step == STEP_PROFESSION, step == STEP_PROFESSION || step == STEP_FIRST_QUESTION);
    }
    ICharCreateAppearance* appearance = Appearance();
    if (appearance && (step == STEP_PROFESSION || step == STEP_FIRST_QUESTION))
        appearance->RebuildEditor();
    if (appearance) {
        // Must come after RebuildPreview, which brings m_raceSexKey up to date.
        appearance->SetAppearanceKey(m_raceSexKey);
        appearance->SetProfession(profession);
    }
    if (step == STEP_PROFESSION)
        Snap();
}

// On success the caller receives a model with a reference of its own and a scale. On false neither
// output has been written.
bool CCharCreate::AnswerQuery(uint64_t queryId, NModel::CModel** model, float* scale) {
    if (queryId == QUERY_PET && m_currentScene != STEP_APPEARANCE) {
        const ::CharCreate::PetInfo* pet = Module() ? Module()->GetPet() : nullptr;
        if (!pet || !pet->def)
            return false;
        // The pet is kept by the address of its definition: repeated queries for the same one
        // reuse the model and do not restart its animation. A failed creation is tried again on
        // the next query.
        if (pet->def != m_lastPet || !m_petModel) {
            m_lastPet = pet->def;
            ReleaseRef(m_petModel);
            m_petModel = ModelCreate(pet->modelFile ? pet->modelFile : u"", 0x91, 0, nullptr, 0, 2);
            NModel::CModelAnimRequest request;
            if (pet->kind == 4)
                request.Set(0x1231B4F5, 1377);
            else if (pet->kind == 21 || pet->kind == 9)
                request.Set(0x8AC0B4F5, 164);
            else
                request.Set(0x5844B4F5, 1);
            if (m_petModel)
                m_petModel->PlayAnimation(0, &request);
        }
        if (!m_petModel)
            return false;
        // One reference goes to the caller while the field keeps its own. A pet scale of 1.2 is
        // returned as 0.9.
        m_petModel->AddRef();
        *model = m_petModel;
        *scale = pet->scale * 0.75f;
        return true;
    }
    // Only given out once the profession scenes are active. The scale is 1 because the doll's size
    // reaches the scene through "dollascale" in Update.
    if (queryId == QUERY_MODEL && m_professionScenesActive && m_previewModel) {
        NModel::CModelAnimRequest request;
        request.Set(0x5859B4F5, 5145);
        m_previewModel->PlayAnimation(0, &request);
        m_previewModel->AddRef();
        *model = m_previewModel;
        *scale = 1.0f;
        return true;
    }
    return false;
}

void CCharCreate::Update(float seconds) {
    CompositeAdvance(seconds);
    const Vec2 root = FrameGetRootSize();
    float parallax[3] = {0.0f, 0.0f, 0.0f};
    // Guards the divisions while the root has no size yet; the target is then the centre.
    if (root.x != 0.0f && root.y != 0.0f) {
        const Vec2 mouse = FrameGetMousePos();
        // Maps the mouse to the range 1 to -1 against its direction: at x 256 of 1024 the result
        // is (0.25 - 0.5) * -2 = 0.5, and 0 at the centre.
        parallax[0] = (mouse.x / root.x - 0.5f) * -2.0f;
        parallax[1] = (mouse.y / root.y - 0.5f) * -2.0f;
    }
    std::copy(parallax, parallax + 3, m_parallax.m_target);
    m_parallax.Update(seconds);
    Cinema::IScene* shared = s_cinema.GetSharedScene();
    SetFloat(shared, u"posx", m_parallax.m_value[0]);
    SetFloat(shared, u"posy", m_parallax.m_value[1]);

    // The values move first and the targets are set afterwards, so a switch to the close-up begins
    // to show on the next advance.
    m_dollPosition.Update(seconds);
    m_dollYaw.Update(seconds);
    m_dollScale.Update(seconds);
    m_dollPitch.Update(seconds);
    const RaceConst& race = Race();
    if (CloseUp()) {
        std::copy(race.closeUpTarget, race.closeUpTarget + 3, m_dollPosition.m_target);
        m_dollScale.m_target = race.scale;
        m_dollPitch.m_target = 0.1f;
    } else {
        std::copy(race.defaultTarget, race.defaultTarget + 3, m_dollPosition.m_target);
        m_dollScale.m_target = HeightScaled();
        m_dollPitch.m_target = 0.0f;
    }
    // The control's yaw replaces the eased value, so the doll follows the drag without delay.
    if (const CDollYawControl* yaw = CDollYawControl::FromFrameId(Child(CHILD_DOLL_YAW)))
        m_dollYaw.Set(yaw->GetYaw());
    // All values are written on every advance, because a newly chosen profession brings another
    // scene that has not received them.
    if (Cinema::IScene* profession = ProfessionScene()) {
        SetFloat(profession, u"dollax", m_dollPosition.m_value[0]);
        SetFloat(profession, u"dollay", m_dollPosition.m_value[1]);
        SetFloat(profession, u"dollaz", m_dollPosition.m_value[2]);
        SetFloat(profession, u"dollayaw", m_dollYaw.m_value);
        SetFloat(profession, u"dollapitch", m_dollPitch.m_value);
        SetFloat(profession, u"dollascale", m_dollScale.m_value);
    }
}

void CCharCreate::Layout(const FrameLayoutRec& rec) {
    if (rec.width == 0.0f || rec.height == 0.0f)
        return;
    const GrRect viewport = GrGetDisplayViewport();
    RectF a = rec.content;
    // The display viewport is used when it has an area, otherwise the frame's content rectangle.
    if (viewport.x0 < viewport.x1 && viewport.y0 < viewport.y1)
        a = {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
    // Takes the area by value, so one placement cannot shrink the rectangle for the next. Children
    // that do not exist are skipped.
    auto place = [](FrameId frame, uint32_t flags, RectF area, FrameMarginsParams* params = nullptr) {
        if (frame)
            FramePlaceInMargins(frame, flags, &area, params);
    };
    place(Child(CHILD_NAV_BACKGROUND), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_FILL_WIDTH, a);
    FrameMarginsParams skip = {};
    FrameMarginsParams nav = {};
    // Skip and the counter are placed first because the rest depends on their results. With the
    // counter at 462 and 100 wide, Next starts at 562 and Back ends at 462.
    place(Child(CHILD_SKIP), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, a, &skip);
    place(Child(CHILD_NAV), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER, a, &nav);
    const float h = std::max(skip.placedHeight, nav.placedHeight);
    RectF right = a;
    right.x0 = nav.placedX + nav.placedWidth;
    place(Child(CHILD_NEXT), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT, right);
    RectF left = a;
    left.x1 = nav.placedX;
    place(Child(CHILD_BACK), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, left);

    RectF a2 = a;
    // Keeps the pages above the bar: a height of 32 takes 44 off the bottom. The doll control
    // loses a further 15 percent of the frame height, 115.2 of 768.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &a2, h + 12.0f);
    RectF doll = a2;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &doll, 0.15f * rec.height);
    FrameMarginsParams dollWidth = {};
    dollWidth.inputMask = FrameMarginsParams::INPUT_WIDTH;
    // The control covers the left third: 341.3 of a width of 1024.
    dollWidth.width = (a2.x1 - a2.x0) * 0.3333f;
    place(Child(CHILD_DOLL_YAW), FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_FILL_HEIGHT, doll, &dollWidth);

    if (Demo()) {
        RectF d = rec.content;
        constexpr uint32_t ACCESS = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT |
                                    FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
        // Both buttons share one rectangle that each placement shortens, so the language button
        // lands above the exit button. The helper above would pass a copy and put them on the same
        // spot.
        for (int32_t code : {CHILD_EXIT, CHILD_LANGUAGE})
            if (const FrameId button = Child(code))
                FramePlaceInMargins(button, ACCESS, &d, nullptr);
    }
    // Hidden pages are placed too, so ChangeStep can show one without a new layout.
    for (uint32_t step = 0; step < CHAR_CREATE_STEPS; ++step)
        place(Child(static_cast<int32_t>(step)), FRAME_MARGINS_PLACE_CENTER, a2);
    place(Child(CHILD_TITLE), FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_TOP, {0.0f, 0.0f, rec.width, rec.height});
}

void CCharCreate::OnChildNotify(const FrameNotifyRec& notice) {
    if (notice.childCode == CHILD_LANGUAGE && notice.notifyId == NOTIFY_FIRST_BUTTON) {
        DemoLanguageToggle();
    } else if (notice.childCode == CHILD_EXIT && notice.notifyId == NOTIFY_FIRST_BUTTON) {
        if (View::IContext* view = UiSceneView())
            view->LeaveGame();
    } else if (notice.childCode == CHILD_RACE_WARNING) {
        if (notice.notifyId == NOTIFY_FIRST_BUTTON) {
            FrameDestroy(notice.childId);
            // Set before Next is called, or the check there would open the warning again. The box
            // is destroyed first.
            m_raceWarningConfirmed = 1;
            Next();
        } else if (notice.notifyId == NOTIFY_SECOND_BUTTON) {
            FrameDestroy(notice.childId);
            m_raceWarningConfirmed = 0;
        }
    }
}

void CCharCreate::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            // The message points to several floats; the second is the elapsed time in seconds that
            // the easing uses.
            if (const float* times = p1.As<const float>())
                Update(times[1]);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* notice = p1.As<const FrameNotifyRec>())
                OnChildNotify(*notice);
            break;
        default:
            break;
    }
}

void CCharCreate::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (hdr.msgId == CHAR_CREATE_MSG_REQUEST_SENT) {
        // Locks the whole scene while the request is under way, so it cannot be sent twice.
        FrameEnable(Child(CHILD_SKIP), false);
        FrameEnable(Child(CHILD_NEXT), false);
        FrameEnable(id, false);
    } else if (hdr.msgId == CHAR_CREATE_MSG_REQUEST_FAILED) {
        FrameEnable(id, true);
        // The new dialog uses the same child code, so one left from an earlier failure has to go
        // first.
        if (const FrameId old = Child(CHILD_ERROR))
            FrameDestroy(old);
        UiClientError error = {};
        // Four values (code, product, module, line), 16 bits each, packed
        // two to an error word.
        if (const uint32_t* values = p1.As<const uint32_t>()) {
            // Values 5 and 1 give 0x00010005. The lower value is masked so that it cannot spill
            // into the upper half; the shift drops the excess bits of the other.
            error.error[0] = (values[0] & 0xFFFF) | (values[1] << 16);
            error.error[1] = (values[2] & 0xFFFF) | (values[3] << 16);
        }
        // A refused name is named in the text: the one the request sent.
        ::CharCreate::IContext* module = Module();
        ErrorShowNameDialog(id, CHILD_ERROR, error, module ? module->GetCharacterName() : u"");
        FrameEnable(Child(CHILD_NEXT), true);
        FrameEnable(Child(CHILD_SKIP), true);
    }
}

//============================================================================
// The scene of view 4: loads the creation cinematics ahead
//============================================================================

class CCharCreateCinemaFrame final : public TCtlInstance<CCharCreateCinemaFrame> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // The frame only fills the shared static object and keeps nothing itself; the scenes are
        // released by the creation scene's Teardown.
        s_cinema.Load();
    }
};

}  // namespace Ui

int32_t UiSceneCharCreateProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCharCreate::Proc(hdr, p1, p2);
}

int32_t UiSceneCharCreateCinemaProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::CCharCreateCinemaFrame>::Proc(hdr, p1, p2);
}
