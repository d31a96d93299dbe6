#pragma once
// The "/.av" developer commands: test effects played on the controlled
// character, a character's effects switched off and on, and a character's
// model or species changed. Offered in developer builds only (assertions
// on, or VL_DEVELOPER_TOOLS defined). The world is reached through
// IAvTestHost.

#include "Core/Basics/Types.h"
#include "Services/Directory/Directory.h"

#include <string>
#include <vector>

namespace Content {
struct CSpeciesDef;
}

namespace AgentView {

#if !defined(NDEBUG) || defined(VL_DEVELOPER_TOOLS)
constexpr bool AV_TEST_COMMANDS = true;
#else
constexpr bool AV_TEST_COMMANDS = false;
#endif

class CAvCharacter;
class CContext;

constexpr uint32_t AV_TEST_SPECIES_CATEGORIES = 16;
// The owner flag of a test effect model.
constexpr uint32_t AV_TEST_MODEL_FLAG = 1;
// A species name longer than this is not looked up.
constexpr uint32_t AV_TEST_SPECIES_NAME_CHARS = 128;

class IAvTestHost {
public:
    virtual ~IAvTestHost() = default;
    // One line of the developer chat channel; the built-in host logs it.
    virtual void PrintText(const wchar* text);
    // The files of a pattern under the developer art root.
    virtual void FindFiles(const wchar* pattern, TFileFindArray* out);
    // The name of a species category of the content, or null past the
    // last one.
    virtual const wchar* GetSpeciesCategory(uint32_t index);
    // The species definition of a full content name, or null.
    virtual const Content::CSpeciesDef* FindSpecies(const wchar* name);
    // Switches the model runtime's head-turn test on for every animated
    // model.
    virtual void EnableHeadTurnTest();
    // A test model file shown as the view's extra model, or as its
    // replacement model, and the replacement taken back (the view's model
    // built again). False when the model could not be loaded.
    virtual bool ShowExtraModel(CAvCharacter* view, const wchar* path);
    virtual bool ReplaceModel(CAvCharacter* view, const wchar* path);
    virtual void RevertModel(CAvCharacter* view);

private:
    std::vector<std::u16string> m_speciesCategories;
    uint32_t m_speciesCategoriesCount = 0;
};

IAvTestHost* AvTestHost();
void AvSetTestHost(IAvTestHost* host);

class CAvTest {
public:
    static constexpr uint32_t FLAG_EFFECTS_SCANNED = 1u << 0;
    static constexpr uint32_t FLAG_MODELS_SCANNED = 1u << 1;

    explicit CAvTest(CContext* context);
    CAvTest(const CAvTest&) = delete;
    CAvTest& operator=(const CAvTest&) = delete;

    // The text after "/.av".
    void ProcessCommand(const wchar* command);
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetEffectFileCount() const { return m_effectFiles.Count(); }
    uint32_t GetModelFileCount() const { return m_modelFiles.Count(); }

private:
    void Effect(const wchar* argument);
    void EnableEffects(const wchar* argument);
    void Shapeshift(const wchar* argument);
    bool ApplySpecies(CAvCharacter* subject, const wchar* name);
    void ScanEffects();
    void ScanModels();
    void PrintList(const wchar* title, const TFileFindArray& files);
    // The target selection's character view when allowed and there is one,
    // else the controlled character's view; null (logged) without either.
    CAvCharacter* GetSubject(bool allowTarget);

    CContext* m_context;
    TFileFindArray m_effectFiles;
    TFileFindArray m_modelFiles;
    uint32_t m_flags = 0;
};

}  // namespace AgentView
