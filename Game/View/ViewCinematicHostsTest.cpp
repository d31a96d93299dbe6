#include "Game/View/ViewCinematicHosts.h"

#include "Game/View/View.h"
#include "Game/View/ViewFakeContext.h"

#include <gtest/gtest.h>

namespace {

class CViews final : public ViewTest::CFakeContext {
public:
    void BeginCinematic() override { ++begun; }
    void EndCinematic() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

TEST(ViewCinematicHost, LeavingDuringAGameLoadLeavesTheLoadViewAlone) {
    CViews views;
    View::IContext* previous = ViewSetContextForTest(&views);
    View::CCinematicHost* host = ViewCinematicHost();
    views.view = VIEW_GAME_LOAD;
    EXPECT_TRUE(host->IsGameLoadView());
    host->LeaveCinematicView();
    EXPECT_EQ(views.ended, 0);
    views.view = VIEW_GAMEPLAY;
    EXPECT_FALSE(host->IsGameLoadView());
    host->EnterCinematicView();
    host->LeaveCinematicView();
    EXPECT_EQ(views.begun, 1);
    EXPECT_EQ(views.ended, 1);
    ViewSetContextForTest(previous);
}

}  // namespace
