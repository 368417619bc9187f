#pragma once
// Base fixture of the model runtime's tests: every case starts with a log
// callback that keeps the messages, the default allocation hooks, no host
// string comparison, the disc as the default file reader and a fresh OS heap,
// and must free every block it took from the tracked allocator.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/Host/OSHost.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ModelRuntime/Strings.h"

struct LoggedMessage {
    rig::log_message_type type;
    rig::log_message_origin origin;
    std::string file;
    int line;
    std::string text;
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobals();
        rig::SetLogCallback({&RuntimeTest::Keep, &messages});
        liveBlocksAtStart = rig::GetTrackedAllocationCount();
    }

    void TearDown() override {
        EXPECT_EQ(rig::GetTrackedAllocationCount(), liveBlocksAtStart) << "blocks left allocated";
        ResetGlobals();
    }

    // The messages of a type (all types by default) whose text contains `part`.
    int Count(const std::string& part, int type = -1) const {
        int count = 0;
        for (const LoggedMessage& message : messages) {
            if ((type < 0 || message.type == type) && message.text.find(part) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }
    int Errors(const std::string& part = "") const { return Count(part, rig::ErrorLogMessage); }

    std::vector<LoggedMessage> messages;

private:
    static void Keep(rig::log_message_type type, rig::log_message_origin origin, const char* file, int32_t line,
                     const char* text, void* userData) {
        static_cast<std::vector<LoggedMessage>*>(userData)->push_back({type, origin, file, line, text});
    }

    static void ResetGlobals() {
        rig::ResetLog();
        rig::ResetAllocator();
        rig::ResetStrings();
        rig::ResetFileReaders();
        HostResetOSHeap();
    }

    int liveBlocksAtStart = 0;
};
