#include "Engine/Input/Input.h"
#include "Engine/Input/InputApi.h"
#include "Engine/Input/InputJoy.h"
#include "Engine/Input/InputJoyTestSupport.h"

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

TEST(InputJoyTest, AcquisitionEnumeratesTwentyTimesThenWaitsOnceAfterADeviceChange) {
    CCountingJoyManager manager;
    InputJoySetManager(0, &manager);
    CDeviceAcquisition schedule;
    schedule.Restart(1);
    std::vector<int32_t> delays;
    for (int i = 0; i < 22; ++i)
        delays.push_back(schedule.Fire());
    EXPECT_EQ(20u, manager.enumerations.load());
    EXPECT_EQ(std::vector<int32_t>(20, 10), std::vector<int32_t>(delays.begin(), delays.begin() + 20));
    EXPECT_EQ(2000, delays[20]);
    EXPECT_EQ(-1, delays[21]);
    // Started with the window, it stops right after its enumerations.
    schedule.Restart(3);
    for (int i = 0; i < 20; ++i)
        schedule.Fire();
    EXPECT_EQ(-1, schedule.Fire());
    InputDevicesShutdown();
    EXPECT_TRUE(manager.destroyed);
}

TEST(InputJoyTest, RecordsRumbleAndPollReachTheInstalledManagers) {
    InputRecord record;
    EXPECT_EQ(0, InputJoyGetRecord(&record));
    CCountingJoyManager first;
    CCountingJoyManager second;
    InputJoySetManager(0, &first);
    InputJoySetManager(1, &second);
    second.pending = 1;
    EXPECT_EQ(1, InputJoyGetRecord(&record));
    EXPECT_EQ(uint32_t{INPUT_EVENT_PAD_DOWN}, record.type);
    EXPECT_EQ(0, InputJoyGetRecord(&record));
    InputJoyRumble(-1, 1, 1);
    InputJoyRumble(12, 1, 1);
    InputJoyRumble(361, 1, 1);
    EXPECT_TRUE(first.rumbled.empty());
    EXPECT_EQ(std::vector<uint32_t>{361}, second.rumbled);
    InputDevicesPoll();
    EXPECT_EQ(1u, first.polls);
    EXPECT_EQ(1u, second.polls);
    InputDevicesShutdown();
    EXPECT_TRUE(first.destroyed && second.destroyed);
    EXPECT_EQ(0, InputJoyGetRecord(&record));
}


// The acquisition timer runs from the start of the devices to their
// shutdown: a device change restarts it only in between, and the timer's
// twenty enumerations run on the timer thread.
TEST(InputJoyTest, TheAcquisitionTimerLivesFromStartToShutdown) {
    CCountingJoyManager manager;
    InputJoySetManager(0, &manager);
    InputDevicesChanged();
    EXPECT_FALSE(InputDevicesTimerIsSetForTest());
    InputDevicesStart(9);
    EXPECT_EQ(9u, manager.started);
    EXPECT_TRUE(InputDevicesTimerIsSetForTest());
    const uint32_t deadline = TimeGetMs() + 10000;
    while (manager.enumerations.load() < 20 && static_cast<int32_t>(deadline - TimeGetMs()) > 0)
        ThreadSleep(1);
    EXPECT_EQ(20u, manager.enumerations.load());
    // A device change while started: twenty more.
    InputDevicesChanged();
    while (manager.enumerations.load() < 40 && static_cast<int32_t>(deadline - TimeGetMs()) > 0)
        ThreadSleep(1);
    EXPECT_EQ(40u, manager.enumerations.load());
    InputDevicesShutdown();
    InputDevicesStopTimer();
    EXPECT_FALSE(InputDevicesTimerIsSetForTest());
    InputDevicesChanged();
    EXPECT_FALSE(InputDevicesTimerIsSetForTest());
}

// Both slots start with the window; a slot past the second is refused.
TEST(InputJoyDeathTest, BothSlotsStartAndThereAreOnlyTwo) {
    CCountingJoyManager first;
    CCountingJoyManager second;
    InputJoySetManager(0, &first);
    InputJoySetManager(1, &second);
    InputDevicesStart(4);
    EXPECT_EQ(4u, first.started);
    EXPECT_EQ(4u, second.started);
    InputDevicesShutdown();
    InputDevicesStopTimer();
    EXPECT_TRUE(first.destroyed && second.destroyed);
    CCountingJoyManager third;
    EXPECT_DEATH(InputJoySetManager(2, &third), "slot < arrsize");
}

// Pumps SDL's events into records until a press of the button of the pad
// in that slot comes, ten seconds at the most.
static bool PumpUntilPadPress(uint32_t slot, uint32_t button) {
    bool quit = false;
    const uint32_t deadline = TimeGetMs() + 10000;
    while (static_cast<int32_t>(deadline - TimeGetMs()) > 0) {
        SDL_PumpEvents();
        while (InputPumpMessage(&quit)) {
        }
        InputRecord record;
        bool pressed = false;
        while (InputGetNextRecord(&record))
            pressed |= record.type == INPUT_EVENT_PAD_DOWN && record.a == slot && record.b == button;
        if (pressed)
            return true;
        ThreadSleep(1);
    }
    return false;
}

// With a shown window's video, the devices' start takes SDL's pads: an
// enumeration opens a pad SDL has found, whose presses the pump makes
// records of, and closes it once it is gone; the shutdown stops SDL's
// joystick layer.
TEST(InputJoyTest, SdlPadsAreOpenedByTheEnumerationsAndLetGoAtShutdown) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // No window has the focus here; the pads still report.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    InputDevicesStart(5);
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_JOYSTICK));
    const int other = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1);
    ASSERT_GE(other, 0) << SDL_GetError();
    const SDL_JoystickID otherId = SDL_JoystickGetDeviceInstanceID(other);
    const SDL_JoystickID id =
        SDL_JoystickGetDeviceInstanceID(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1));
    ASSERT_GE(id, 0) << SDL_GetError();
    InputDevicesEnumerate();
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(nullptr, pad);
    ASSERT_NE(nullptr, SDL_JoystickFromInstanceID(otherId));
    // The first one goes: the other stays open.
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(other));
    InputDevicesEnumerate();
    EXPECT_EQ(nullptr, SDL_JoystickFromInstanceID(otherId));
    EXPECT_EQ(pad, SDL_JoystickFromInstanceID(id));
    ASSERT_EQ(0, SDL_JoystickSetVirtualButton(pad, 2, SDL_PRESSED));
    EXPECT_TRUE(PumpUntilPadPress(1, 2));  // its slot
    int now = -1;  // the pad's index since the first went
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id)
            now = i;
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(now));
    InputDevicesEnumerate();
    EXPECT_EQ(nullptr, SDL_JoystickFromInstanceID(id));
    InputDevicesShutdown();
    InputDevicesStopTimer();
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_JOYSTICK));
    // A later window starts the layer again.
    InputDevicesStart(6);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_JOYSTICK));
    InputDevicesShutdown();
    InputDevicesStopTimer();
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_JOYSTICK));
    InputQueueRelease();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL gives each pad plugged in a new id; the records name the pad's slot,
// so a pad plugged in for the ninth time still reports, in the first slot.
TEST(InputJoyTest, APadPluggedInAgainAndAgainKeepsReportingInItsSlot) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    InputDevicesStart(5);
    ASSERT_TRUE(SDL_WasInit(SDL_INIT_JOYSTICK));
    SDL_JoystickID id = -1;
    for (int plug = 0; plug < 9; ++plug) {
        if (plug) {
            ASSERT_EQ(0, SDL_JoystickDetachVirtual(0));
            InputDevicesEnumerate();
        }
        id = SDL_JoystickGetDeviceInstanceID(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 1));
        ASSERT_GE(id, 0) << SDL_GetError();
        InputDevicesEnumerate();
    }
    ASSERT_GE(id, 8);
    EXPECT_EQ(0, InputJoyPadSlot(id));
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(nullptr, pad);
    ASSERT_EQ(0, SDL_JoystickSetVirtualButton(pad, 3, SDL_PRESSED));
    EXPECT_TRUE(PumpUntilPadPress(0, 3));
    ASSERT_EQ(0, SDL_JoystickDetachVirtual(0));
    InputDevicesEnumerate();
    EXPECT_EQ(-1, InputJoyPadSlot(id));
    InputDevicesShutdown();
    InputDevicesStopTimer();
    InputQueueRelease();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Without video there is no window for a pad: the devices start without
// SDL's joystick layer.
TEST(InputJoyTest, NoPadsWithoutVideo) {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    InputDevicesStart(5);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_JOYSTICK));
    InputDevicesShutdown();
    InputDevicesStopTimer();
}

TEST(InputJoyTest, DeviceDescriptionsAndHatDirections) {
    const InputJoyDeviceDesc& low = InputJoyGetDeviceDesc(0);
    const InputJoyDeviceDesc& high = InputJoyGetDeviceDesc(360);
    EXPECT_EQ(50u, low.buttonCount);
    EXPECT_EQ(32u, high.buttonCount);
    EXPECT_EQ(74u, low.idCount);
    const uint32_t spots[][2] = {{0, 21}, {3, 28}, {23, 34}, {24, 0}, {43, 0}, {44, 16}, {59, 19},
                                 {60, 25}, {63, 24}, {64, 32}, {71, 31}, {72, 6}, {73, 9}};
    for (const auto& spot : spots)
        EXPECT_EQ(spot[1], low.idMap[spot[0]]) << spot[0];
    const uint32_t hats[][2] = {{0, 1}, {4500, 3}, {9000, 2}, {13500, 6}, {18000, 4}, {22500, 12},
                                {27000, 8}, {31500, 9}, {35999, 1}, {2249, 1}, {2250, 3}, {40500, 0}, {65535, 0}};
    for (const auto& hat : hats)
        EXPECT_EQ(hat[1], InputJoyHatDirection(hat[0])) << hat[0];
}

TEST(TabletTest, NoReaderOnLinuxAndPacketsKeepTheEraserAndScalePressure) {
    EXPECT_FALSE(TabletOpen(1));
    EXPECT_FALSE(TabletIsOpen());
    TabletPacket packet = {};
    packet.cursor = 0x102;  // only the low byte is the cursor
    packet.status = TABLET_STATUS_INVERT;
    packet.normalPressure = 512;
    InputRecord record;
    ASSERT_TRUE(TabletPacketToRecord(packet, 1023, &record));
    EXPECT_EQ(uint32_t{INPUT_EVENT_TABLET}, record.type);
    EXPECT_EQ(0x102u, record.a);
    EXPECT_EQ(512u * 65535u / 1023u, record.b);
    packet.status = 0;
    packet.normalPressure = 5000;  // past the range: full pressure
    ASSERT_TRUE(TabletPacketToRecord(packet, 1023, &record));
    EXPECT_EQ(0x2u, record.a);
    EXPECT_EQ(65535u, record.b);
    EXPECT_FALSE(TabletPacketToRecord(packet, 0, &record));
}
