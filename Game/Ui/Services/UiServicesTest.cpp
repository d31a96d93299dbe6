/*
 * Checks the own-side test with fake agents, first by direct calls and then through the combat log
 * after start-up. The direct test grows one scene step by step: a character gains control, a
 * kennel, a pet and a minion, and the answers change with each step.
 */
#include "Game/Ui/Services/UiServices.h"

#include "Game/Char/CharCombatLog.h"
#include "Game/Char/CharTestSupport.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

TEST(UiIsOwnSideAgent, TheControlledCharacterAndItsKennelsPetAreOwnSide) {
    CharTest::CHost host;
    CharTest::CContextScope context;
    CharTest::CFakeAgent own(3, CharTest::PlayerWord(1)), pet(4, CharTest::MonsterWord(1)),
        other(5, CharTest::MonsterWord(1));
    context->PlayerCreate(1, u"A", Guid{});
    CharClient::CCharacter* character = context->CharacterCreate(&own);
    ASSERT_TRUE(character->Finalize());
    // The character exists but nobody controls it yet, so even its own agent is not on the own
    // side.
    EXPECT_FALSE(Ui::IsOwnSideAgent(&own));
    context->PlayerFind(1)->TakeControl(character);
    EXPECT_TRUE(Ui::IsOwnSideAgent(&own));
    EXPECT_FALSE(Ui::IsOwnSideAgent(&pet));
    EXPECT_FALSE(Ui::IsOwnSideAgent(nullptr));
    ASSERT_TRUE(character->CreateKennel(0, 0));
    // The kennel is asked by agent id, so 4 matches the pet and 5 stays outside.
    character->GetKennel()->SetPetAgent(4);
    EXPECT_TRUE(Ui::IsOwnSideAgent(&pet));
    EXPECT_FALSE(Ui::IsOwnSideAgent(&other));
    // A character whose master is the controlled one is a minion.
    CharClient::CCharacter* servant = context->CharacterCreate(&other);
    ASSERT_TRUE(servant->Finalize());
    // The 3 is the id of the controlled character's agent, which puts the servant under it.
    servant->SetOwner(3);
    EXPECT_TRUE(Ui::IsOwnSideAgent(&other));
}

TEST(UiIsOwnSideAgent, TheStartUpHandsTheTestToTheCombatLog) {
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Game.Ui.Services.OwnSide"); },
                                     [] {
                                         CharTest::CHost host;
                                         CharTest::CContextScope context;
                                         CharTest::CFakeAgent own(3, CharTest::PlayerWord(1));
                                         context->PlayerCreate(1, u"A", Guid{});
                                         CharClient::CCharacter* character = context->CharacterCreate(&own);
                                         // ASSERT_TRUE works only in functions returning void, so
                                         // a failure is passed on as false.
                                         if (!character->Finalize())
                                             return false;
                                         context->PlayerFind(1)->TakeControl(character);
                                         // This asks through the combat log's side, which gives
                                         // true only if start-up installed the test there.
                                         return CharClient::CharIsOwnSideAgent(&own);
                                     });
}
