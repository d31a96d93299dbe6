#pragma once
// The name step of character creation: the name edit, checked live against
// the character-name rules with its checklist below; the name is stored in
// the creation module whenever it is valid, and the scene's Next button
// (which creates the character) is enabled exactly while it is. Beside it
// the character's story, told from the biography answers.

#include "Core/Basics/SpringDamper.h"
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

namespace Ui::CharCreate {

class ICharCreateNameEditNotify {
public:
    virtual void OnNameChanged() = 0;
    virtual void OnNameSubmitted() = 0;
    virtual void OnNameModeChanged(uint32_t nameMode) = 0;

protected:
    ~ICharCreateNameEditNotify() = default;
};

// Character names of the step have at most this many characters and a
// terminator.
constexpr uint32_t CHAR_CREATE_NAME_CHARS = 20;

class ICharCreateNameEdit {
public:
    virtual void GetName(wchar (&name)[CHAR_CREATE_NAME_CHARS]) = 0;
    virtual uint32_t GetFailedRuleFlags() = 0;
    virtual uint32_t GetVacantCount() = 0;
    virtual bool IsValid() = 0;

protected:
    ~ICharCreateNameEdit() = default;
};

// A label and the name edit (a character name).
class CCharCreateNameEdit final : public TFrame<CCharCreateNameEdit, ICharCreateNameEdit>, public INameEditNotify {
public:
    void GetName(wchar (&name)[CHAR_CREATE_NAME_CHARS]) override;
    uint32_t GetFailedRuleFlags() override;
    uint32_t GetVacantCount() override;
    bool IsValid() override;

    uint32_t GetCreatorType(int32_t childCode, INameEdit* edit) override;
    void OnNameChanged(int32_t childCode, INameEdit* edit) override;
    void OnNameSubmitted(int32_t childCode, INameEdit* edit) override;
    void OnNameTab(int32_t childCode, INameEdit* edit) override;
    void OnNameModeChanged(int32_t childCode, INameEdit* edit, uint32_t nameMode) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    ICharCreateNameEditNotify* Notify() const { return static_cast<ICharCreateNameEditNotify*>(GetNotify()); }
    CNameEdit* Edit() const;
};

class IStoryFrame {
public:
    // Rebuilds the story from the module's biography answers.
    virtual void Refresh() = 0;

protected:
    ~IStoryFrame() = default;
};

// The name field's background and the story's backdrop.
constexpr uint32_t CC_NAME_EDIT_ART = 53678;
constexpr uint32_t CC_STORY_ART = 53679;

// The character's story: one sentence per answered (or fallback) biography
// question that applies to the character.
class CStoryFrame final : public TFrame<CStoryFrame, IStoryFrame> {
public:
    void Refresh() override;
    // Where the story's art goes for the frame's rect: the rect grown about
    // its centre by half, its bottom edge 128 lower still.
    static RectF ArtRect(const RectF& rect);

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

class ICharCreateName {
protected:
    ~ICharCreateName() = default;
};

class CCharCreateName final : public TFrame<CCharCreateName, ICharCreateName>,
                              public ICharCreateNameEditNotify,
                              public INameRulesNotify {
public:
    // ICharCreateNameEditNotify
    void OnNameChanged() override;
    void OnNameSubmitted() override;
    void OnNameModeChanged(uint32_t nameMode) override;
    // INameRulesNotify
    uint32_t GetCreatorType() override { return NAME_CREATOR_CHARACTER; }
    uint32_t GetFailedRuleFlags() override;
    uint32_t GetVacantCount() override;

    // The fade of the step's backdrop (for tests).
    const CSpringDamper& GetFade() const { return m_fade; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    ICharCreateSceneNotify* Scene() const { return static_cast<ICharCreateSceneNotify*>(GetNotify()); }
    CCharCreateNameEdit* NameEdit() const;
    CNameRules* Rules() const;
    bool IsValid() const;
    static void StoreName(const wchar* name);
    void OnShown(bool shown);
    void Advance(float seconds);
    void Layout(const FrameLayoutRec& rec);

    CSpringDamper m_fade{0.1f, 0.0f, 0.0f, 0.0f};
    float m_fadeInTime = 0.0f;
};

}  // namespace Ui::CharCreate
