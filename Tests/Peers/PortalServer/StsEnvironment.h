#pragma once
// The test environment of a program whose tests run the fake portal: the
// process's Sts library runs in a server mode, so that the fake portal may
// listen, and the portal client then runs over it. Register one per test
// program.

#include "Core/Platform/Common/Platform.h"
#include "Tests/Peers/PortalServer/PortalServer.h"

#include <gtest/gtest.h>

namespace Peers {

class CStsEnvironment final : public testing::Environment {
public:
    void SetUp() override { CPortalServer::StartStsForTests(); }
    void TearDown() override {
        CPortalServer::StopStsForTests();
        PlatformShutdown();
    }
};

}  // namespace Peers
