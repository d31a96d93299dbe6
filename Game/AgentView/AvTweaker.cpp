/*
 * Opens a debug panel whose controls edit tuning values shared by the whole process, or switch
 * displays on one character's model. The constructor first copies the current values into members,
 * then builds the sections over those members, and last reads the subject's switches. Plain
 * sliders point straight at the shared values and need no callback. Check boxes, joint fields and
 * the range slider edit member copies, which the Apply methods write back when a control calls
 * them. The destructor saves the window's place and open sections in a static that the next
 * opening reads.
 */
#include "Game/AgentView/AvTweaker.h"

#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvCharAnimChannels.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvCharMachine.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvMissile.h"
#include "Game/AgentView/AvSync.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnForm.h"
#include "Services/Token/Token.h"

namespace AgentView {

namespace {

using NPanelForm::CPanelForm;

// Indexed like m_bones: entry i is the display bit that box i of the skeleton group flips.
constexpr uint32_t BONE_BITS[3] = {9, 10, 11};
// In the order of AvAimTweaks::joints, since BuildIk and ApplyJoints use one index for the label,
// the text buffer and the token.
constexpr const wchar* JOINT_LABELS[5] = {u"AimJoint1", u"AimJoint2", u"AimJoint3", u"AimEye", u"AimSight"};
// In the order of the machine's hitPause array; reordering one without the other would put sliders
// under the wrong heading.
constexpr const wchar* PAUSE_HEADINGS[4] = {u"Normal hit pause (source)", u"Normal hit pause (target)",
                                            u"Big hit pause (source)", u"Big hit pause (target)"};

// Kept between openings for the run of the program.
struct Stored {
    // False until a first panel has closed, so the first opening leaves the form's own placement
    // and section states alone.
    bool valid = false;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
    uint32_t rollOuts = 0;
};
// Written by the destructor and read by the constructor; with two panels open, the last one closed
// decides what is kept.
Stored s_stored;

// Makes a plain function pointer out of a member function, as the form's callbacks take one with a
// user pointer. That pointer must be the CAvTweaker given at registration. The other two arguments
// are dropped because the Apply methods read the bound members instead.
template <void (CAvTweaker::*Apply)()>
void Call(void* user, const char*, int) {
    (static_cast<CAvTweaker*>(user)->*Apply)();
}

}  // namespace

// The static is built on the first call and lives until the program ends, so the sliders may keep
// addresses inside it after this returns.
AvTweakerValues& AvTweakerGetValues() {
    static AvTweakerValues s_values;
    return s_values;
}

// Seeding comes before the form is built. ApplySwitches writes its whole group back at once, so an
// unseeded member would overwrite a shared value with zero as soon as an unrelated box was
// clicked.
CAvTweaker::CAvTweaker(CContext* context) : m_context(context) {
    const AvCharMachineTweaks& machine = AvCharMachineGetTweaks();
    m_range[0] = machine.runThreshold;
    m_range[1] = machine.sprintThreshold;
    m_syncFlags = AvSyncGetFlags();
    const AvTweakerValues& values = AvTweakerGetValues();
    m_boundsShown = values.boundsShown;
    m_boundsInstanced = values.boundsInstanced;
    m_launchPoint = AvMissileLaunchPointEnabled();
    const AvAimTweaks& aim = AvAimGetTweaks();
    m_aimIk = aim.aimIk;
    m_aimDebug = aim.debugAim;
    // A zero token means no joint: its buffer stays zeroed and shows as empty text, which
    // ApplyJoints turns back into zero.
    for (uint32_t i = 0; i < 5; ++i)
        if (aim.joints[i])
            TokenToStringW(aim.joints[i], m_joints[i], AV_TWEAKER_JOINT_CHARS);

    // The controls keep pointers to members of this object, so it must stay at its address while
    // the form lives; the deleted copy operations help keep that true.
    m_form = PnFormCreate(u"AgentView Tweaker", nullptr, nullptr, nullptr);
    // One column, so that the rows stack rather than share the panel's top.
    m_form->BeginColumn();
    // Each BeginRollOut pairs with the End after its Build call, and the last End closes the
    // column. The order of the sections also matters for the stored states, which are read and
    // restored as one bit set.
    m_form->BeginRollOut(u"Animation");
    BuildAnimation();
    m_form->End();
    m_form->BeginRollOut(u"Debug");
    BuildDebug();
    m_form->End();
    m_form->BeginRollOut(u"Effect");
    BuildEffect();
    m_form->End();
    m_form->BeginRollOut(u"IK");
    BuildIk();
    m_form->End();
    m_form->End();
    // Done after the sections exist, since the stored states refer to them.
    if (s_stored.valid) {
        m_form->SetRollOutStates(s_stored.rollOuts);
        PanelSetPlacement(m_form->GetPanel(), s_stored.x, s_stored.y, s_stored.width, s_stored.height,
                          s_stored.maximized);
    }
    // The selection context may be absent; then m_selection stays null and GetSubject falls back
    // to the controlled view.
    if ((m_selection = AgentSelectionContext()) != nullptr)
        m_selection->RegisterNotify(this);
    // Brings in the subject's model switches, which the seeding above leaves out because they
    // belong to a model and not to the process.
    Refresh();
}

CAvTweaker::~CAvTweaker() {
    // Unregisters only if the current context is still the one registered with. If it has gone or
    // been replaced, the old pointer is not followed.
    if (m_selection && m_selection == AgentSelectionContext())
        m_selection->UnregisterNotify(this);
    // Placement and section states must be read before Release, as both come from the form.
    PanelGetPlacement(m_form->GetPanel(), &s_stored.x, &s_stored.y, &s_stored.width, &s_stored.height,
                      &s_stored.maximized);
    s_stored.rollOuts = m_form->GetRollOutStates();
    s_stored.valid = true;
    m_form->Release();
}

bool CAvTweaker::IsCloseRequested() const {
    return m_form->IsCloseRequested();
}

// The subject may now be another character, so the model switches are read again; the previous
// agent plays no part.
void CAvTweaker::OnLockedSelectionChanged(Agent::IAgent* previous) {
    (void)previous;
    Refresh();
}

// Looked up anew on each call and not kept, so a view that has since gone is not used. May return
// null when there is no controlled view either.
CAvCharacter* CAvTweaker::GetSubject() {
    Agent::IAgent* locked = m_selection ? m_selection->GetLockedSelection() : nullptr;
    if (locked) {
        IAvBase* view = m_context->GetManager()->Get(locked->GetAgentId());
        // AsCharacter serves only as a type test. The cast starts from the base view, so a view
        // that answers it here must really be a CAvCharacter. A locked agent without a character
        // view, such as an item, falls through to the controlled one.
        if (view && view->AsCharacter())
            return static_cast<CAvCharacter*>(view);
    }
    return m_context->GetControlledView();
}

// Without a subject the three switches keep their last values, but the form is still refreshed.
void CAvTweaker::Refresh() {
    if (CAvCharacter* subject = GetSubject()) {
        const CAvCharModel* model = subject->GetCharModel();
        m_footIk = model->IsFootIkOn();
        m_showRay = model->IsRayDisplayOn();
        m_terrain = model->IsTerrainOrientationOn();
    }
    m_form->Refresh();
}

void CAvTweaker::BuildAnimation() {
    CPanelForm* f = m_form;
    AvTweakerValues& values = AvTweakerGetValues();
    f->AddLabel(u"Walk > run > sprint transitions");
    // One control edits both ends, so they sit in an array: m_range[0] is the run threshold and
    // m_range[1] the sprint threshold. ApplySwitches copies them to their separate fields.
    f->AddSliderRange(u"Range (in)", 100.0f, 330.0f, m_range, Call<&CAvTweaker::ApplySwitches>, this);
    AvAnimOverrides& overrides = AvAnimGetOverrides();
    f->AddLabel(u"Global blend time override (< 0 to disable)");
    // Bound directly with no callback: moving the slider changes the shared override itself. The
    // same holds for the other sliders below.
    f->AddSlider(u"Blend in", -1.0f, 5.0f, &overrides.blendIn, nullptr, nullptr);
    f->AddSlider(u"Blend out", -1.0f, 5.0f, &overrides.blendOut, nullptr, nullptr);
    f->AddLabel(u"Global animation scale override (1 to disable)");
    f->AddSlider(u"Scale", 0.0f, 5.0f, &overrides.speedScale, nullptr, nullptr);
    AvHitPause* pauses = AvCharMachineGetTweaks().hitPause;
    for (uint32_t i = 0; i < 4; ++i) {
        f->AddLabel(PAUSE_HEADINGS[i]);
        // The control names repeat for each pause, so the heading label above is what tells them
        // apart.
        f->AddSlider(u"Duration (ms)", 0.0f, 5.0f, &pauses[i].duration, nullptr, nullptr);
        f->AddSlider(u"Timescale", 0.0f, 1.0f, &pauses[i].speed, nullptr, nullptr);
    }
    f->AddLabel(u"Model offset");
    f->AddSlider(u"X", -500.0f, 500.0f, &values.modelOffset[0], nullptr, nullptr);
    f->AddSlider(u"Y", -500.0f, 500.0f, &values.modelOffset[1], nullptr, nullptr);
    f->AddSlider(u"Z", -500.0f, 500.0f, &values.modelOffset[2], nullptr, nullptr);
}

void CAvTweaker::BuildDebug() {
    CPanelForm* f = m_form;
    // One callback serves the axes, bounds and launch point boxes, because ApplySwitches copies
    // the whole group whichever box changed.
    auto sync = Call<&CAvTweaker::ApplySwitches>;
    f->AddLabel(u"Show me the axes!");
    // The four boxes share m_syncFlags, each with its own mask, so ticking one leaves the others'
    // bits alone.
    f->AddCheckBoxMask(u"Cli Facing", 0, AV_SYNC_AGENT_FACING, &m_syncFlags, sync, this);
    f->AddCheckBoxMask(u"AV Facing", 0, AV_SYNC_VIEW_FACING, &m_syncFlags, sync, this);
    f->AddCheckBoxMask(u"Cli Move", 0, AV_SYNC_AGENT_MOVE, &m_syncFlags, sync, this);
    f->AddCheckBoxMask(u"AV Move", 0, AV_SYNC_VIEW_MOVE, &m_syncFlags, sync, this);
    f->AddLabel(u"Skeleton visualization");
    // These callbacks pass a bit number and not the box's state. A captureless lambda is used
    // since Call takes only methods without arguments.
    f->AddCheckBox(u"Bones (Post-IK)", 0, &m_bones[0],
                   [](void* user, const char*, int) { static_cast<CAvTweaker*>(user)->ToggleBones(BONE_BITS[0]); },
                   this);
    f->AddCheckBox(u"Bone Names (Post-IK)", 0, &m_bones[1],
                   [](void* user, const char*, int) { static_cast<CAvTweaker*>(user)->ToggleBones(BONE_BITS[1]); },
                   this);
    f->AddCheckBox(u"Layer Bones (Pre-IK)", 0, &m_bones[2],
                   [](void* user, const char*, int) { static_cast<CAvTweaker*>(user)->ToggleBones(BONE_BITS[2]); },
                   this);
    f->AddLabel(u"Bounds visualization");
    f->AddCheckBox(u"Enable", 0, &m_boundsShown, sync, this);
    f->AddCheckBox(u"Instanced", 0, &m_boundsInstanced, sync, this);
    f->AddLabel(u"Missile launch point");
    f->AddCheckBox(u"Enable", 0, &m_launchPoint, sync, this);
}

void CAvTweaker::BuildEffect() {
    CPanelForm* f = m_form;
    // The sliders of this section edit the shared effect values in place, so there is no member
    // copy and no Apply method for them.
    AvEffectTweaks& tweaks = AvEffectGetTweaks();
    f->AddLabel(u"Rumble");
    f->AddSlider(u"Hit Scale", 0.0f, 1.0f, &tweaks.rumbleHitScale, nullptr, nullptr);
    f->AddSlider(u"Crit Scale", 0.0f, 1.0f, &tweaks.rumbleCritScale, nullptr, nullptr);
    f->AddSlider(u"Time", 0.0f, 1.0f, &tweaks.rumbleTime, nullptr, nullptr);
    f->AddLabel(u"Zone Morph");
    f->AddSlider(u"Collision Scale", 0.0f, 10.0f, &tweaks.morphCollisionScale, nullptr, nullptr);
    f->AddSlider(u"Time Scale", 0.0f, 100.0f, &tweaks.morphTimeScale, nullptr, nullptr);
    f->AddSlider(u"Missile Collision", 0.0f, 100.0f, &tweaks.missileCollision, nullptr, nullptr);
    f->AddSlider(u"Missile Time Scale", 0.0f, 100.0f, &tweaks.missileTimeScale, nullptr, nullptr);
    f->AddLabel(u"Bounds offset");
    f->AddSlider(u"Radius", -100.0f, 100.0f, &tweaks.boundsOffset, nullptr, nullptr);
}

void CAvTweaker::BuildIk() {
    CPanelForm* f = m_form;
    AvAimTweaks& aim = AvAimGetTweaks();
    auto model = Call<&CAvTweaker::ApplyModelSwitches>;
    auto joints = Call<&CAvTweaker::ApplyJoints>;
    f->AddLabel(u"Foot IK (changes apply to selection)");
    // These three go to the subject's model alone, while the aim controls further down change
    // values for the whole process.
    f->AddCheckBox(u"Enabled", 0, &m_footIk, model, this);
    f->AddCheckBox(u"ShowRay", 0, &m_showRay, model, this);
    f->AddLabel(u"Terrain orientation (changes apply to selection)");
    f->AddCheckBox(u"Enabled", 0, &m_terrain, model, this);
    f->AddLabel(u"Aim IK");
    f->AddCheckBox(u"Enabled", 0, &m_aimIk, Call<&CAvTweaker::ApplySwitches>, this);
    f->AddCheckBox(u"DebugVis", 0, &m_aimDebug, Call<&CAvTweaker::ApplySwitches>, this);
    // The capacity given to the form is that of each m_joints row, so the edited text has to fit
    // 16 characters, terminator included.
    for (uint32_t i = 0; i < 5; ++i)
        f->AddEdit(JOINT_LABELS[i], AV_TWEAKER_JOINT_CHARS, m_joints[i], 0, joints, this);
    // From here on the sliders write into the shared aim values directly; only the two aim boxes
    // and the joint names go through members.
    f->AddSlider(u"Clamp1 (deg)", 0.0f, 360.0f, &aim.jointClamp[0], nullptr, nullptr);
    f->AddSlider(u"Clamp2 (deg)", 0.0f, 360.0f, &aim.jointClamp[1], nullptr, nullptr);
    f->AddSlider(u"Clamp3 (deg)", 0.0f, 360.0f, &aim.jointClamp[2], nullptr, nullptr);
    f->AddSlider(u"ClampHMelee (deg)", 0.0f, 360.0f, &aim.horizontalClamp, nullptr, nullptr);
    f->AddSlider(u"ClampHRanged (deg)", 0.0f, 360.0f, &aim.horizontalClampWide, nullptr, nullptr);
    f->AddSlider(u"ClampV (deg)", 0.0f, 360.0f, &aim.verticalClamp, nullptr, nullptr);
    f->AddSlider(u"Weight1", 0.0f, 1.0f, &aim.jointWeight[0], nullptr, nullptr);
    f->AddSlider(u"Weight2", 0.0f, 1.0f, &aim.jointWeight[1], nullptr, nullptr);
    f->AddSlider(u"Weight3", 0.0f, 1.0f, &aim.jointWeight[2], nullptr, nullptr);
    f->AddSlider(u"Smooth1", 0.0f, 1.0f, &aim.jointSmoothing[0], nullptr, nullptr);
    f->AddSlider(u"Smooth2", 0.0f, 1.0f, &aim.jointSmoothing[1], nullptr, nullptr);
    f->AddSlider(u"Smooth3", 0.0f, 1.0f, &aim.jointSmoothing[2], nullptr, nullptr);
    f->AddSlider(u"MaxTargetSpeed", 0.0f, 1000.0f, &aim.maxTargetSpeed, nullptr, nullptr);
    f->AddSlider(u"PushPlane (in)", -5.0f, 500.0f, &aim.pushPlane, nullptr, nullptr);
    f->AddSlider(u"Target (in)", 0.0f, 500.0f, &aim.targetDistance, nullptr, nullptr);
    f->AddSlider(u"EaseInTime (sec)", 0.0f, 2.0f, &aim.easeIn, nullptr, nullptr);
    f->AddSlider(u"EaseOutTime (sec)", 0.0f, 2.0f, &aim.easeOut, nullptr, nullptr);
}

// Copies the whole group, not just the control that changed. A value altered elsewhere since the
// panel opened is therefore replaced by the panel's copy on the next change.
void CAvTweaker::ApplySwitches() {
    AvCharMachineTweaks& machine = AvCharMachineGetTweaks();
    machine.runThreshold = m_range[0];
    machine.sprintThreshold = m_range[1];
    // The flags are an int for the check boxes but eight bits wide for the setter, so new flags
    // must fit the low byte.
    AvSyncSetFlags(static_cast<uint8_t>(m_syncFlags));
    AvTweakerValues& values = AvTweakerGetValues();
    values.boundsShown = m_boundsShown != 0;
    values.boundsInstanced = m_boundsInstanced != 0;
    AvMissileLaunchPointEnabled() = m_launchPoint != 0;
    AvAimTweaks& aim = AvAimGetTweaks();
    aim.aimIk = m_aimIk != 0;
    aim.debugAim = m_aimDebug != 0;
}

// Sets all three switches on whoever is the subject at this moment. Refresh loads them from the
// model when the locked selection changes, so a click then alters one switch and rewrites the
// other two unchanged.
void CAvTweaker::ApplyModelSwitches() {
    CAvCharacter* subject = GetSubject();
    if (!subject)
        return;
    CAvCharModel* model = subject->GetCharModel();
    model->SetFootIk(m_footIk != 0);
    model->SetRayDisplay(m_showRay != 0);
    model->SetTerrainOrientation(m_terrain != 0);
}

void CAvTweaker::ApplyJoints() {
    AvAimTweaks& aim = AvAimGetTweaks();
    // Encodes all five names again after an edit to one of them. Empty text becomes token 0
    // without calling the converter, matching the constructor's reading of zero as unset.
    for (uint32_t i = 0; i < 5; ++i)
        aim.joints[i] = m_joints[i][0] ? TokenFromString(m_joints[i]) : 0;
}

// Flips the bit on the current subject's model, so a second call with the same subject undoes the
// first. Does nothing without a subject.
void CAvTweaker::ToggleBones(uint32_t bit) {
    if (CAvCharacter* subject = GetSubject())
        subject->GetCharModel()->ToggleBoneDisplay(bit);
}

}  // namespace AgentView
