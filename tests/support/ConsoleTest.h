#pragma once
// Base fixture of tests against the console stand-in: every case starts from a
// fresh host (configuration, clock, callbacks) with the debug output captured
// instead of printed.

#include <gtest/gtest.h>

#include <string>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostReset();
        HostSetReportEcho(false);
        HostBeginReportCapture();
    }

    void TearDown() override { HostReset(); }

    // The debug output since the last call.
    std::string Reports() { return HostTakeReports(); }
};
