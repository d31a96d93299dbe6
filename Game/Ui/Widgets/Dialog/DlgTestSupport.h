#pragma once
// The fixture of the dialog pages' tests: the controls' harness with the
// preference store up and dialogs drawn without art.

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"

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

}  // namespace DlgTest
