#pragma once
// The fixture of the dialog pages' tests: the controls' harness with the
// preference store up and dialogs drawn without art.

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"

namespace DlgTest {

class CPageFixture : public CtlTest::CFixture {
protected:
    using CFixture::CFixture;
    void SetUp() override {
        CFixture::SetUp();
        PrefResetForTest();
        PrefInit();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    }
    void TearDown() override {
        CtlDialogSetArtSourceForTest(nullptr);
        PrefResetForTest();
        CFixture::TearDown();
    }
};

}  // namespace DlgTest
