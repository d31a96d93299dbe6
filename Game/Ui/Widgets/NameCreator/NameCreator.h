#pragma once
// Name entry against the game's name rules: the edit that checks the typed
// name on every change and marks the offending characters (CNameEdit), the
// checklist of the rules that apply with each shown as passed or failed
// (CNameRules), and both together for hosts that want one widget
// (CNameCreator). The rules themselves are GmName's.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

namespace Ui {

// Who the name is for: the edit limit, the length bounds and the rules.
enum ENameCreatorType : uint32_t {
    NAME_CREATOR_OTHER = 0,
    NAME_CREATOR_CHARACTER = 1,
    NAME_CREATOR_GUILD = 2,
    NAME_CREATOR_GUILD_TAG = 3,
    NAME_CREATOR_OTHER_SHORT = 4,
    NAME_CREATOR_TYPES = 5,
};

// The rule checks a checklist row shows.
enum ENameRuleCheck : uint32_t {
    NAME_RULE_CHECK_MAXIMUM = 0,
    NAME_RULE_CHECK_MINIMUM = 1,
    NAME_RULE_CHECK_CHARACTERS = 2,
    NAME_RULE_CHECK_NATIVE = 3,
    NAME_RULE_CHECK_EXTRA = 4,
    NAME_RULE_CHECK_SPACES = 5,
    NAME_RULE_CHECKS = 6,
};

// A checklist row's child code is its check plus this.
constexpr int32_t NAME_RULES_CHILD_FIRST_CHECK = 2;
// The name mode of a row that has none.
constexpr uint32_t NAME_RULES_NO_MODE = 5;

// The edit's longest text of each creator type.
uint32_t NameCreatorEditLimit(uint32_t creatorType);
// The rules that apply to a creator type in a name mode.
uint32_t NameCreatorRuleFlags(uint32_t creatorType, uint32_t nameMode);
// The coded text id of a checklist row (0: none).
uint32_t NameRulesRowTextId(uint32_t check, uint32_t nameMode, uint32_t creatorType, bool passed);

class INameEdit;

// The host of a CNameEdit; every call names the edit's child code.
class INameEditNotify {
public:
    virtual uint32_t GetCreatorType(int32_t childCode, INameEdit* edit) = 0;
    virtual void OnNameChanged(int32_t childCode, INameEdit* edit) = 0;
    virtual void OnNameSubmitted(int32_t childCode, INameEdit* edit) = 0;
    // Tab in the edit.
    virtual void OnNameTab(int32_t childCode, INameEdit* edit) = 0;
    virtual void OnNameModeChanged(int32_t childCode, INameEdit* edit, uint32_t nameMode) = 0;

protected:
    ~INameEditNotify() = default;
};

class INameRulesNotify {
public:
    virtual uint32_t GetCreatorType() = 0;
    virtual uint32_t GetFailedRuleFlags() = 0;
    virtual uint32_t GetVacantCount() = 0;

protected:
    ~INameRulesNotify() = default;
};

class INameEdit {
public:
    virtual uint32_t GetText(uint32_t destChars, wchar* dest) = 0;
    virtual uint32_t GetFailedRuleFlags() = 0;
    virtual uint32_t GetLength() = 0;
    virtual uint32_t GetVacantCount() = 0;
    virtual bool IsValid() = 0;
    // Adds a message procedure to the edit control.
    virtual void AddEditProc(FrameProc proc, uint32_t flags) = 0;
    virtual void SetFocus() = 0;
    virtual void SetText(const wchar* text) = 0;
    virtual void SetHint(const wchar* text) = 0;

protected:
    ~INameEdit() = default;
};

// Children: 0 the name-mode list, 1 its label, 2 the edit control.
class CNameEdit final : public TFrame<CNameEdit, INameEdit> {
public:
    uint32_t GetText(uint32_t destChars, wchar* dest) override;
    uint32_t GetFailedRuleFlags() override { return m_failedRuleFlags; }
    uint32_t GetLength() override;
    uint32_t GetVacantCount() override { return m_vacantCount; }
    bool IsValid() override { return m_valid; }
    void AddEditProc(FrameProc proc, uint32_t flags) override;
    void SetFocus() override;
    void SetText(const wchar* text) override;
    void SetHint(const wchar* text) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    INameEditNotify* Notify() const { return static_cast<INameEditNotify*>(GetNotify()); }
    uint32_t CreatorType();
    uint32_t NameMode() const;
    void Check();
    void ChildNotify(const FrameNotifyRec& notice);
    Vec2 Place(float width, float height, bool place);

    bool m_valid = false;
    uint32_t m_vacantCount = 0;
    uint32_t m_failedRuleFlags = 0xFFFFFFFF;
};

class INameRules {
public:
    virtual void SetNameMode(uint32_t nameMode) = 0;
    virtual void Refresh() = 0;

protected:
    ~INameRules() = default;
};

// Children: 0 the header, 1 the summary, 2 to 7 the rows of the checks.
class CNameRules final : public TFrame<CNameRules, INameRules> {
public:
    void SetNameMode(uint32_t nameMode) override;
    void Refresh() override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    INameRulesNotify* Notify() const { return static_cast<INameRulesNotify*>(GetNotify()); }
    void RefreshRows();
    Vec2 Place(float width, float height, bool place);

    uint32_t m_nameMode = 0;
};

class INameCreator {
public:
    virtual uint32_t GetName(uint32_t destChars, wchar* dest) = 0;
    virtual void GetLength(uint32_t* length) = 0;
    virtual bool IsValid() = 0;
    virtual void SetText(const wchar* text) = 0;

protected:
    ~INameCreator() = default;
};

// Control messages of CNameCreator.
enum : uint32_t {
    NAME_CREATOR_MSG_GET_NAME = 71,    // p1 the dest size, p2 the dest
    NAME_CREATOR_MSG_GET_LENGTH = 72,  // p1 uint32_t* length
    NAME_CREATOR_MSG_IS_VALID = 73,    // p1 uint32_t* valid
    NAME_CREATOR_MSG_SET_TEXT = 74,    // p1 the text
};
// Notifications of a CNameCreator without a host notify: 3 name changed,
// 4 asks for the creator type (data: uint32_t*), 5 name submitted.
enum : uint32_t {
    NAME_CREATOR_NOTIFY_CHANGED = 3,
    NAME_CREATOR_NOTIFY_GET_TYPE = 4,
    NAME_CREATOR_NOTIFY_SUBMITTED = 5,
};

// Children: 0 the CNameEdit, 1 the CNameRules.
class CNameCreator final : public TFrame<CNameCreator, INameCreator>, public INameEditNotify, public INameRulesNotify {
public:
    uint32_t GetName(uint32_t destChars, wchar* dest) override;
    void GetLength(uint32_t* length) override;
    bool IsValid() override;
    void SetText(const wchar* text) override;

    // INameEditNotify
    uint32_t GetCreatorType(int32_t childCode, INameEdit* edit) override;
    void OnNameChanged(int32_t childCode, INameEdit* edit) override;
    void OnNameSubmitted(int32_t childCode, INameEdit* edit) override;
    void OnNameTab(int32_t childCode, INameEdit* edit) override;
    void OnNameModeChanged(int32_t childCode, INameEdit* edit, uint32_t nameMode) override;
    // INameRulesNotify
    uint32_t GetCreatorType() override { return m_creatorType; }
    uint32_t GetFailedRuleFlags() override;
    uint32_t GetVacantCount() override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    INameEditNotify* Host() const { return static_cast<INameEditNotify*>(GetNotify()); }
    CNameEdit* Edit() const;
    CNameRules* Rules() const;
    Vec2 Place(float width, float height, bool place);

    uint32_t m_creatorType = 0;
};

}  // namespace Ui
