/*
 * Checks the debug reporting singleton through the host fixture. Warning and Error each write one
 * prefixed, newline-terminated line into the captured reports and raise their own counter.
 * FatalError also ends the console with a fatal ending that carries its bare text. Message only
 * counts, and OnScreenMessage shows nothing. A last test checks that the stack walker on this host
 * yields no frames and leaves the caller's array untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/Host/Host.h"
#include "HostTest.h"
#include "Library/Debug/Debug.h"
#include "Library/Debug/DebugDisplay.h"
#include "Library/Debug/StackWalker.h"

namespace {

class DebugTest : public HostTest {};

}  // namespace

TEST_F(DebugTest, WarningIsPrefixedTerminatedAndCounted) {
    Warning("missing %s", "file.txt");
    EXPECT_EQ(Reports(), "***WARNING: missing file.txt\n");
    EXPECT_EQ(Debug::Instance()->warningCount, 1);
    EXPECT_EQ(Debug::Instance()->errorCount, 0);
}

TEST_F(DebugTest, ErrorIsPrefixedTerminatedAndCounted) {
    Error("code %d", 7);
    Error("again");
    EXPECT_EQ(Reports(), "***ERROR: code 7\n***ERROR: again\n");
    EXPECT_EQ(Debug::Instance()->errorCount, 2);
}

TEST_F(DebugTest, TextIsNeverUsedAsAFormat) {
    // The one-argument member calls print the text as given, so the percent signs reach the report
    // unchanged.
    Debug::Instance()->Error("100%s done %d");
    Debug::Instance()->Warning("50% off");
    EXPECT_EQ(Reports(), "***ERROR: 100%s done %d\n***WARNING: 50% off\n");
}

TEST_F(DebugTest, LongTextIsCutAtTheBuffer) {
    const std::string longText(20000, 'w');
    // The 20000 characters overflow the message buffer, so only the part that fits before the
    // terminator survives.
    Warning("%s", longText.c_str());
    const std::string reports = Reports();
    // Prefix, 8191 characters and the line feed.
    EXPECT_EQ(reports.size(), std::string("***WARNING: ").size() + Debug::MESSAGE_BUFFER_SIZE - 1 + 1);
}

TEST_F(DebugTest, FatalErrorStopsTheConsoleWithTheText) {
    FatalError("Wrong font version %d", 3);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
    EXPECT_EQ(HostGetFatalText(), "Wrong font version 3");
    EXPECT_NE(Reports().find("***ERROR: Wrong font version 3\n"), std::string::npos);
    EXPECT_EQ(Debug::Instance()->errorCount, 1);
}

TEST_F(DebugTest, MessagesShowNothing) {
    // Message raises its counter but prints nothing, and OnScreenMessage leaves the on-screen text
    // empty.
    Message("hidden %d", 1);
    OnScreenMessage("also hidden");
    EXPECT_EQ(Reports(), "");
    EXPECT_EQ(Debug::Instance()->messageCount, 1);
    EXPECT_STREQ(Debug::Instance()->GetOnScreenMessage(), "");
}

TEST_F(DebugTest, NoLogFileIsWrittenWithoutAName) {
    EXPECT_TRUE(Debug::Instance()->logFilename.IsEmpty());
    Warning("w");
    EXPECT_EQ(Reports(), "***WARNING: w\n");
}

TEST(StackWalkerTest, LeavesArraysAsTheyWere) {
    uintptr_t addresses[4] = {1, 2, 3, 4};
    StackWalker::GetCallStack(0, addresses, 4);
    EXPECT_EQ(addresses[0], 1u);
    EXPECT_EQ(addresses[3], 4u);
    EXPECT_TRUE(StackWalker::Start());
    EXPECT_FALSE(StackWalker::WalkNext());
    EXPECT_EQ(StackWalker::GetCallAddress(), 0u);
}
