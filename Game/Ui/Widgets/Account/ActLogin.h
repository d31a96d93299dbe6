#pragma once
// The two account pages of the front end: the login page of the login
// dialog (e-mail, password, online status, the two remember boxes, the
// chroma hash of the password; it also logs in by itself from the launch
// parameters or a remembered session) and the password-change page, which
// hands its result to its parent as notification 3.

#include "Engine/Controls/CtlInstance.h"

struct FrameLayoutRec;
struct FrameNotifyRec;

namespace Ui {

// Children of the login page.
enum : int32_t {
    ACCOUNT_LOGIN_CHILD_LOGIN = 0,
    ACCOUNT_LOGIN_CHILD_REMEMBER_EMAIL = 1,
    ACCOUNT_LOGIN_CHILD_REMEMBER_PASSWORD = 2,
    ACCOUNT_LOGIN_CHILD_EMAIL = 3,
    ACCOUNT_LOGIN_CHILD_EMAIL_LABEL = 4,
    ACCOUNT_LOGIN_CHILD_PASSWORD = 5,
    ACCOUNT_LOGIN_CHILD_PASSWORD_LABEL = 6,
    ACCOUNT_LOGIN_CHILD_STATUS = 7,
    ACCOUNT_LOGIN_CHILD_STATUS_LABEL = 8,
    ACCOUNT_LOGIN_CHILD_CHROMA_HASH = 9,
    // A child of another owner whose closing the page follows.
    ACCOUNT_LOGIN_CHILD_MODAL = 10,
};

// The gamepad button that logs in.
constexpr uint32_t ACCOUNT_LOGIN_GAMEPAD_BUTTON = 12;
// The interface sound of a login.
constexpr uint32_t ACCOUNT_LOGIN_SOUND = 155;
// The login mode of the domain and token logins.
constexpr uint32_t ACCOUNT_LOGIN_MODE_NO_STATUS = 3;
// The status the selector starts at.
constexpr uint32_t ACCOUNT_LOGIN_INITIAL_STATUS = 2;

class IAccountLogin {
protected:
    ~IAccountLogin() = default;
};

class CAccountLogin final : public TFrame<CAccountLogin, IAccountLogin> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    FrameId Child(int32_t childCode) const { return FrameGetChild(ThisFrame(), childCode); }
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);
    void UpdateLoginButton();
    void SyncCheckBoxes();
    void ForgetSession();
    void PasswordToChromaHash();
    void Submit();
    void PressLogin();
};

// Children of the password-change page.
enum : int32_t {
    PASSWORD_CHANGE_CHILD_CONFIRM = 0,
    PASSWORD_CHANGE_CHILD_NEW = 1,
    PASSWORD_CHANGE_CHILD_CURRENT = 2,
    PASSWORD_CHANGE_CHILD_REPEAT = 3,
    PASSWORD_CHANGE_CHILD_NEW_LABEL = 4,
    PASSWORD_CHANGE_CHILD_CURRENT_LABEL = 5,
    PASSWORD_CHANGE_CHILD_HEADING = 6,
    PASSWORD_CHANGE_CHILD_REPEAT_LABEL = 7,
};

// The data of the page's notification 3 to its parent; valid during the call.
struct PasswordChangePair {
    const wchar* currentPassword;
    const wchar* newPassword;
};

class CPasswordChange final : public TCtlInstance<CPasswordChange> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    FrameId Child(int32_t childCode) const { return FrameGetChild(ThisFrame(), childCode); }
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);
    void UpdateConfirmButton();
    void Confirm();
    float LabelWidth() const;
};

}  // namespace Ui

// The pages' frame procs (page styles 0, no create parameter).
int32_t AccountLoginProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t PasswordChangeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
