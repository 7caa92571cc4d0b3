#pragma once

#include "support/audio/PrivatePulseServer.h"

#include <gtest/gtest.h>

#include <memory>

// Qt Multimedia connects to PulseAudio once per process and stays with that server, so a test
// program that plays through it shares one daemon, started before its first test:
// testing::AddGlobalTestEnvironment(new ProcessPulseServer).
class ProcessPulseServer : public testing::Environment {
public:
    void SetUp() override
    {
        server_ = std::make_unique<PrivatePulseServer>();
        ASSERT_TRUE(server_->start());
    }
    void TearDown() override { server_.reset(); }

private:
    std::unique_ptr<PrivatePulseServer> server_;
};
