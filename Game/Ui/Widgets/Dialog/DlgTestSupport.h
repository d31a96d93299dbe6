#pragma once
// The fixture of the dialog pages' tests: the controls' harness with the
// preference store up and dialogs drawn without art.

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"

#include <string>
#include <vector>

namespace DlgTest {

// The preference store up for the scope's life.
struct CPrefScope {
    CPrefScope() {
        PrefResetForTest();
        PrefInit();
    }
    ~CPrefScope() { PrefResetForTest(); }
    CPrefScope(const CPrefScope&) = delete;
    CPrefScope& operator=(const CPrefScope&) = delete;
};

class CPageFixture : public CtlTest::CFixture {
protected:
    using CFixture::CFixture;
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    }
    void TearDown() override {
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    CPrefScope m_prefs;
};

// A dialog's margins, given left, top, right, bottom as one reads them.
inline void ExpectMargins(FrameId dialog, float left, float top, float right, float bottom) {
    const CtlDialogMargins margins = CtlDialogGetMargins(dialog);
    EXPECT_NEAR(left, margins.left, 1e-3f);
    EXPECT_NEAR(top, margins.top, 1e-3f);
    EXPECT_NEAR(right, margins.right, 1e-3f);
    EXPECT_NEAR(bottom, margins.bottom, 1e-3f);
}

// While it lives, the dialog control's chrome asks it for its art and gets
// none; Drawn gives the files of each piece a dialog asks for in one frame
// at a fixed rect (inside a parent of 1024 x 768), then destroys it.
class CChromeRecorder {
public:
    CChromeRecorder() { CtlDialogSetArtSourceForTest(&SOURCE); }
    ~CChromeRecorder() { CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone()); }
    CChromeRecorder(const CChromeRecorder&) = delete;
    CChromeRecorder& operator=(const CChromeRecorder&) = delete;

    std::vector<std::vector<std::u16string>> Drawn(FrTest::CHarness& ui, FrameId dialog) {
        FrameSetPlacement(FrameGetParent(dialog), {0.0f, 0.0f}, {1024.0f, 768.0f});
        FrameSetPlacement(dialog, {100.0f, 100.0f}, {400.0f, 500.0f});
        s_pieces.clear();
        ui.Frame();
        FrameDestroy(dialog);
        return s_pieces;
    }

private:
    static CIGrMaterial* Record(const wchar* const* paths, uint32_t count, uint32_t) {
        s_pieces.emplace_back(paths, paths + count);
        return nullptr;
    }
    static void Release(CIGrMaterial*) {}
    static inline std::vector<std::vector<std::u16string>> s_pieces;
    static constexpr CtlDialogArtSource SOURCE = {Record, Release};
};

}  // namespace DlgTest
