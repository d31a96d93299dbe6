/*
 * Parses and carries out the text commands that follow "/.av". ProcessCommand splits off the first
 * word, finds its id in a token table and passes the rest of the line to a handler. Printing, file
 * searches and test models go through the replaceable s_host, while effect switching and species
 * overrides act on the character view directly. File lists are scanned on first need or on
 * "refresh" and printed numbered from 1, and a number typed back picks an entry from the list held
 * in CAvTest.
 */
#include "Game/AgentView/AvTestCmd.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AgentViewTokens.h"
#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimate.h"
#include "Services/Asset/Asset.h"

#include <algorithm>
#include <string>

namespace AgentView {

namespace {

constexpr const wchar* HELP =
    u"AgentView commands:\n/.av effect               - Play an effect\n/.av enableeffects        - Enable or disable "
    u"effects played by the target\n/.av shapeshift           - Change model\n";
constexpr const wchar* EFFECT_HELP =
    u"AgentView::Effect\n  /.av effect refresh         - Rebuild effect list\n  /.av effect #               - Play "
    u"effect";
constexpr const wchar* ENABLE_HELP =
    u"AgentView::EnableEffects\n  /.av enableeffects off      - Disable effects played by the target\n  /.av "
    u"enableeffects on       - Reenable effects played by the target\n";
constexpr const wchar* SHAPESHIFT_HELP =
    u"AgentView::Shapeshift\n  /.av shapeshift refresh             - Rebuild model list\n  /.av shapeshift clear    "
    u"           - Revert model\n  /.av shapeshift target clear        - Revert selected target's model\n  /.av "
    u"shapeshift #                   - Apply model to self\n  /.av shapeshift Speces Name         - Apply species "
    u"override to self\n  /.av shapeshift target #            - Apply model to selected target\n  /.av shapeshift "
    u"target Species Name - Apply species override to selected target";
constexpr const wchar* EFFECT_PATTERN = u"Effect/Test/**.amdl2";
constexpr const wchar* MODEL_PATTERN = u"Player/VLtest/**.amdl2";

// These values must equal the ids that AgentViewGetTestCmdTable gives its words, since
// ProcessCommand switches on them.
enum ETestCommand : uint32_t { TEST_HEAD = 0, TEST_EFFECT = 1, TEST_ENABLE_EFFECTS = 2, TEST_SHAPESHIFT = 3 };

bool IsBlank(wchar c) {
    return c == u' ' || c == u'\t';
}

const wchar* SkipBlanks(const wchar* text) {
    while (IsBlank(*text))
        ++text;
    return text;
}

// Compares the whole rest of the line without regard to case, so the word must stand alone with
// nothing after it.
bool Is(const wchar* argument, const wchar* word) {
    return StrCmpI(argument, word) == 0;
}

// The leading decimal number of the text; 0 without one.
uint32_t LeadingNumber(const wchar* text) {
    // Reading stops at the first other character, so "12abc" gives 12. Callers can take 0 as "no
    // number" because lists count from 1.
    uint32_t value = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        // The limit below is checked after each digit, so the value never passes 1000000 * 10 + 9
        // and cannot overflow.
        value = value * 10 + static_cast<uint32_t>(*text - u'0');
        if (value > 1000000u)
            return 0;  // no list is that long
    }
    return value;
}

// Returns a pointer into path, valid as long as path is. Both separators count, and a path without
// one is returned whole.
const wchar* FileNameOf(const wchar* path) {
    const wchar* name = path;
    for (const wchar* at = path; *at; ++at)
        if (*at == u'/' || *at == u'\\')
            name = at + 1;
    return name;
}

IAvTestHost s_builtInHost;
IAvTestHost* s_host = &s_builtInHost;

}  // namespace

void IAvTestHost::PrintText(const wchar* text) {
    LogPrintf(LOG_DEBUG, u"AgentView: %s", text);
}

void IAvTestHost::FindFiles(const wchar* pattern, TFileFindArray* out) {
    wchar path[PATH_MAX_CHARS];
    ArtRootPath(pattern, PATH_MAX_CHARS, path);
    PathFindFiles(*out, path, FILE_FIND_FILES);
}

const Content::CSpeciesDef* IAvTestHost::FindSpecies(const wchar* name) {
    Content::IContext* content = ContentContext();
    if (!content)
        return nullptr;
    const Content::NameKey key{name, ContentHashName(name)};
    // The lookup asks for CSpeciesDef::TYPE, which is what allows the cast of the result.
    return reinterpret_cast<const Content::CSpeciesDef*>(content->FindByName(Content::CSpeciesDef::TYPE, key));
}

const wchar* IAvTestHost::GetSpeciesCategory(uint32_t index) {
    // The categories are the namespaces of the content's species names
    // ("Vlm.Common.<category>.<name>"), in content order.
    Content::IContext* content = ContentContext();
    if (!content)
        return nullptr;
    // The list is kept between calls and rebuilt when it is empty or the species count has
    // changed. A rebuild ends the life of the strings returned earlier.
    if (m_speciesCategories.empty() || m_speciesCategoriesCount != content->Count(Content::CSpeciesDef::TYPE)) {
        m_speciesCategories.clear();
        m_speciesCategoriesCount = content->Count(Content::CSpeciesDef::TYPE);
        static constexpr wchar PREFIX[] = u"Vlm.Common.";
        constexpr uint32_t PREFIX_CHARS = sizeof(PREFIX) / sizeof(PREFIX[0]) - 1;
        uint32_t iterator = 0;
        while (const Content::IContentDef* def = content->Iterate(Content::CSpeciesDef::TYPE, &iterator)) {
            const wchar* ns = def->GetNamespace().str;
            // The prefix has 11 characters, so "Vlm.Common.X" yields "X", and a bare prefix yields
            // nothing. The character after it is tested last, because only a matched prefix proves
            // that the string reaches that far.
            if (!ns || StrCmpI(ns, PREFIX, PREFIX_CHARS) != 0 || !ns[PREFIX_CHARS])
                continue;
            std::u16string category(ns + PREFIX_CHARS);
            if (std::find(m_speciesCategories.begin(), m_speciesCategories.end(), category) ==
                    m_speciesCategories.end() &&
                m_speciesCategories.size() < AV_TEST_SPECIES_CATEGORIES)
                m_speciesCategories.push_back(std::move(category));
        }
    }
    return index < m_speciesCategories.size() ? m_speciesCategories[index].c_str() : nullptr;
}

void IAvTestHost::EnableHeadTurnTest() {
    ModelEnableTestBoneRig();
}

namespace {

// A test model file as a model of the view (one reference), or null, logged.
IAvModel* LoadTestModel(CAvCharacter* view, const wchar* path) {
    IAvCharModelBuilder* builder = AvCharGetModelBuilder();
    AvModelBuild build{};
    // With no builder installed build.model stays null and takes the same logged path as a failed
    // load.
    if (builder)
        build = builder->CreateSpeciesModel(view, path, AV_MODEL_PRIORITY_DEFAULT, nullptr);
    if (!build.model)
        LogPrintf(LOG_ERROR, u"AgentView: test model \"%s\" could not be loaded.", path);
    return build.model;
}

}  // namespace

bool IAvTestHost::ShowExtraModel(CAvCharacter* view, const wchar* path) {
    IAvModel* model = LoadTestModel(view, path);
    if (!model)
        return false;
    // Shown in the map's scene beside the character, marked as a test model.
    model->Enable();
    if (NModel::IModel* engineModel = model->GetEngineModel())
        engineModel->SetOwnerFlags(AV_TEST_MODEL_FLAG);
    view->GetCharModel()->SetExtraModel(model);
    return true;
}

bool IAvTestHost::ReplaceModel(CAvCharacter* view, const wchar* path) {
    IAvModel* model = LoadTestModel(view, path);
    // A failed load leaves the character's present model as it is.
    if (!model)
        return false;
    view->GetCharModel()->SetReplacementModel(model);
    return true;
}

void IAvTestHost::RevertModel(CAvCharacter* view) {
    view->GetCharModel()->Rebuild();
}

IAvTestHost* AvTestHost() {
    return s_host;
}

void AvSetTestHost(IAvTestHost* host) {
    // Null brings back the built-in host, so the handlers use s_host without a check.
    s_host = host ? host : &s_builtInHost;
}

CAvTest::CAvTest(CContext* context) : m_context(context) {
    m_effectFiles.SetGrowStep(64);
    m_modelFiles.SetGrowStep(64);
}

void CAvTest::ProcessCommand(const wchar* command) {
    if (!command) {
        LogPrintf(LOG_ERROR, u"AgentView: a command without text.");
        return;
    }
    // A compile-time constant: where it is false, every command with text gets this one answer and
    // nothing is parsed.
    if (!AV_TEST_COMMANDS) {
        s_host->PrintText(u"AgentView commands are offered in developer builds only.");
        return;
    }
    const wchar* at = SkipBlanks(command);
    wchar word[32] = {};
    uint32_t length = 0;
    while (at[length] && !IsBlank(at[length]))
        ++length;
    uint32_t id = 0;
    bool found = false;
    // At most 31 characters are copied, so the zeroed buffer keeps its terminator. An empty or
    // longer word is not looked up and ends in the help text.
    if (length && length < 32) {
        for (uint32_t i = 0; i < length; ++i)
            word[i] = at[i];
        found = TokenTableFind(AgentViewGetTestCmdTable(), word, &id);
    }
    if (!found) {
        s_host->PrintText(HELP);
        return;
    }
    const wchar* argument = SkipBlanks(at + length);
    switch (id) {
    case TEST_HEAD:
        s_host->EnableHeadTurnTest();
        break;
    case TEST_EFFECT:
        Effect(argument);
        break;
    case TEST_ENABLE_EFFECTS:
        EnableEffects(argument);
        break;
    case TEST_SHAPESHIFT:
        Shapeshift(argument);
        break;
    default:
        s_host->PrintText(HELP);
        break;
    }
}

void CAvTest::ScanEffects() {
    m_effectFiles.SetCount(0);
    s_host->FindFiles(EFFECT_PATTERN, &m_effectFiles);
    // Set even when no file was found, so an empty result is not searched for again until
    // "refresh".
    m_flags |= FLAG_EFFECTS_SCANNED;
}

void CAvTest::ScanModels() {
    m_modelFiles.SetCount(0);
    s_host->FindFiles(MODEL_PATTERN, &m_modelFiles);
    m_flags |= FLAG_MODELS_SCANNED;
}

void CAvTest::PrintList(const wchar* title, const TFileFindArray& files) {
    std::u16string text = title;
    for (uint32_t i = 0; i < files.Count(); ++i) {
        // The 32 spare characters hold what surrounds the name: a line break and two blanks, up to
        // 10 digits, " - " and the terminator, 17 in all.
        wchar line[PATH_MAX_CHARS + 32];
        StrPrintf(line, PATH_MAX_CHARS + 32, u"\n  %u - %s", i + 1, FileNameOf(files[i].path));
        text += line;
    }
    s_host->PrintText(text.c_str());
}

// A target without a character view does not fail the command: it falls back to the controlled
// character. The cast is valid only after AsCharacter has confirmed the type.
CAvCharacter* CAvTest::GetSubject(bool allowTarget) {
    if (allowTarget) {
        AgentSelection::IAgentSelection* selection = AgentSelectionContext();
        Agent::IAgent* target = selection ? selection->GetTargetSelection() : nullptr;
        if (target) {
            IAvBase* view = m_context->GetManager()->Get(target->GetAgentId());
            if (view && view->AsCharacter())
                return static_cast<CAvCharacter*>(view);
        }
    }
    CAvCharacter* controlled = m_context->GetControlledView();
    if (!controlled)
        LogPrintf(LOG_ERROR, u"AgentView: the command needs a controlled character.");
    return controlled;
}

void CAvTest::Effect(const wchar* argument) {
    if (Is(argument, u"refresh")) {
        ScanEffects();
        PrintList(u"Effect list:", m_effectFiles);
        return;
    }
    if (!(m_flags & FLAG_EFFECTS_SCANNED))
        ScanEffects();
    const uint32_t n = LeadingNumber(argument);
    // "3" picks m_effectFiles[2]. An empty argument reads as 0 and, like a number past the end,
    // leads to the help and the list. The effect goes on the controlled character, whatever is
    // targeted.
    if (n >= 1 && n <= m_effectFiles.Count()) {
        if (CAvCharacter* controlled = m_context->GetControlledView())
            s_host->ShowExtraModel(controlled, m_effectFiles[n - 1].path);
        return;
    }
    s_host->PrintText(EFFECT_HELP);
    PrintList(u"Effect list:", m_effectFiles);
}

void CAvTest::EnableEffects(const wchar* argument) {
    const bool on = Is(argument, u"on");
    // Anything but the two exact words changes nothing and prints the help.
    if (!on && !Is(argument, u"off")) {
        s_host->PrintText(ENABLE_HELP);
        return;
    }
    if (CAvCharacter* subject = GetSubject(true))
        subject->GetEffects()->SetEnabled(on);
}

void CAvTest::Shapeshift(const wchar* argument) {
    // Only the first 6 characters are compared, the length of "target". The rest is then read as
    // if it had been typed alone: "target 3" becomes "3" with the selected target as subject.
    const bool target = StrCmpI(argument, u"target", 6) == 0;
    if (target)
        argument = SkipBlanks(argument + 6);
    if (Is(argument, u"refresh")) {
        ScanModels();
        PrintList(u"Model list:", m_modelFiles);
        return;
    }
    // Looked up after "refresh", which needs no character. It may be null, already logged, so each
    // use below checks it.
    CAvCharacter* subject = GetSubject(target);
    if (Is(argument, u"clear")) {
        if (subject) {
            // Takes back both kinds of change: a species set by ApplySpecies and a model set by
            // ReplaceModel.
            subject->ClearTransformation();
            s_host->RevertModel(subject);
        }
        return;
    }
    const uint32_t n = LeadingNumber(argument);
    // Text that starts with a digit from 1 up is taken as a list number and never tried as a
    // species name. A number past the end falls through to the help and list below, as does an
    // unknown name.
    if (n >= 1) {
        if (!(m_flags & FLAG_MODELS_SCANNED))
            ScanModels();
        if (n <= m_modelFiles.Count()) {
            if (subject)
                s_host->ReplaceModel(subject, m_modelFiles[n - 1].path);
            return;
        }
    } else if (*argument && subject && ApplySpecies(subject, argument)) {
        return;
    }
    if (!(m_flags & FLAG_MODELS_SCANNED))
        ScanModels();
    s_host->PrintText(SHAPESHIFT_HELP);
    PrintList(u"Model list:", m_modelFiles);
}

bool CAvTest::ApplySpecies(CAvCharacter* subject, const wchar* name) {
    // The name is chat text: it only ever fills a bounded key.
    if (StrLen(name) > AV_TEST_SPECIES_NAME_CHARS)
        return false;
    // The typed name carries no category, so each one is tried in turn and the first hit wins:
    // category "A" and name "B" look up "Vlm.Common.A.B". A null category is skipped and does not
    // end the search.
    for (uint32_t i = 0; i < AV_TEST_SPECIES_CATEGORIES; ++i) {
        const wchar* category = s_host->GetSpeciesCategory(i);
        if (!category)
            continue;
        std::u16string key = u"Vlm.Common.";
        key += category;
        key += u'.';
        key += name;
        if (const Content::CSpeciesDef* species = s_host->FindSpecies(key.c_str())) {
            subject->SetTransformSpecies(species);
            return true;
        }
    }
    // False makes Shapeshift print its help and the model list.
    return false;
}

}  // namespace AgentView
