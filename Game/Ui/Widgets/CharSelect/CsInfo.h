#pragma once
// The character info panel (name, level and profession, completion, map of
// the selected character) and the delete prompt, which enables its Delete
// button only once the character's name is typed exactly.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Widgets/CharSelect/CsSummary.h"

namespace Ui {

// The race of an empty panel.
constexpr uint32_t CHAR_SELECT_NO_RACE = 5;

class ICharSelectInfo {
public:
    // The shown character's guild id (zeros for none).
    virtual const uint8_t* GetGuildId() const = 0;
    // The panel's state; it has no states of its own (0).
    virtual uint32_t GetState() const = 0;
    // A record, or null to empty the panel.
    virtual void SetCharacter(const GcCharacterRecord* record) = 0;

protected:
    ~ICharSelectInfo() = default;
};

// The completion byte as a whole percentage, rounded down.
uint32_t CharSelectCompletionPercent(uint8_t completion);

class CCharSelectInfo final : public TFrame<CCharSelectInfo, ICharSelectInfo>, public ICtlTextNotify {
public:
    const uint8_t* GetGuildId() const override { return m_guildId; }
    uint32_t GetState() const override { return 0; }
    void SetCharacter(const GcCharacterRecord* record) override;

    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetRace() const { return m_race; }

private:
    uint8_t m_guildId[16] = {};
    uint32_t m_race = CHAR_SELECT_NO_RACE;
};

class ICharSelectionDeletePrompt {
protected:
    ~ICharSelectionDeletePrompt() = default;
};

// Notifications to the parent: 3 with the name, 4 cancelled.
constexpr uint32_t CHAR_DELETE_NOTIFY_CONFIRM = 3;
constexpr uint32_t CHAR_DELETE_NOTIFY_CANCEL = 4;

class CCharSelectionDeletePrompt final : public TFrame<CCharSelectionDeletePrompt, ICharSelectionDeletePrompt> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    const wchar* GetName() const { return m_name; }

private:
    void CheckName() const;

    wchar m_name[CHAR_SELECT_NAME_CHARS] = {};
};

}  // namespace Ui

int32_t CharSelectInfoProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The page of the delete dialog; its create parameter points to the name.
int32_t CharSelectionDeletePromptProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
