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

}  // namespace DlgTest
