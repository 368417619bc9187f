/*
 * Checks the runtime log. Every message is counted by its type and by its origin. It reaches the
 * callback only if its type isn't Ignored, its origin isn't disabled and a callback is set; the
 * RuntimeTest fixture's callback collects what arrives in messages. Text is formatted behind a
 * file(line) prefix in a buffer of LOG_BUFFER_SIZE bytes. Type and origin names come back by
 * index, and ResetLog clears counts, disabled origins and the callback.
 */
#include <gtest/gtest.h>

#include <string>

#include "ModelRuntime/Log.h"
#include "RuntimeTest.h"

namespace {

class LogTest : public RuntimeTest {};

TEST_F(LogTest, MessagesArriveWithTheirSourceAndAreCountedByTypeAndOrigin) {
    // The printf-style arguments become the text, while file and line arrive as separate fields of
    // the message.
    rig::_Log(rig::WarningLogMessage, rig::CurveLogMessage, "Curve.cpp", 42, "knot %d of %s", 7, "Arm");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, rig::WarningLogMessage);
    EXPECT_EQ(messages[0].origin, rig::CurveLogMessage);
    EXPECT_EQ(messages[0].file, "Curve.cpp");
    EXPECT_EQ(messages[0].line, 42);
    EXPECT_EQ(messages[0].text, "knot 7 of Arm");
    EXPECT_EQ(rig::GetLogMessageTypeCount(rig::WarningLogMessage), 1);
    EXPECT_EQ(rig::GetLogMessageOriginCount(rig::CurveLogMessage), 1);
    EXPECT_EQ(rig::GetLogMessageTypeCount(rig::ErrorLogMessage), 0);
}

TEST_F(LogTest, IgnoredMessagesAndDisabledOriginsAreCountedButNeverDelivered) {
    // An Ignored message is counted even though it is never delivered.
    RIG_LOG(rig::IgnoredLogMessage, rig::MemoryLogMessage, "ignored");
    rig::SetLogMessageOriginDisabled(rig::HashLogMessage, true);
    RIG_ERROR(rig::HashLogMessage, "disabled");
    RIG_ERROR(rig::MemoryLogMessage, "delivered");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "delivered");
    EXPECT_EQ(rig::GetLogMessageTypeCount(rig::IgnoredLogMessage), 1);
    // A disabled origin still counts the message it swallowed.
    EXPECT_EQ(rig::GetLogMessageOriginCount(rig::HashLogMessage), 1);
    // Memory is counted twice: once for the ignored message and once for the delivered one.
    EXPECT_EQ(rig::GetLogMessageOriginCount(rig::MemoryLogMessage), 2);
}

TEST_F(LogTest, NothingIsDeliveredWithoutACallbackButTheCountGoesOn) {
    // An empty callback turns logging off, but counting goes on.
    rig::SetLogCallback(rig::log_callback{});
    EXPECT_FALSE(rig::Logging());
    RIG_ERROR(rig::MemoryLogMessage, "lost");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(rig::GetLogMessageTypeCount(rig::ErrorLogMessage), 1);
}

TEST_F(LogTest, ALongMessageIsCutToWhatFitsBehindThePrefix) {
    const std::string longText(5000, 'x');
    rig::_Log(rig::NoteLogMessage, rig::StringLogMessage, "Strings.cpp", 123, "%s", longText.c_str());
    ASSERT_EQ(messages.size(), 1u);
    const size_t prefix = std::string("Strings.cpp(123): ").size();
    // The prefix "Strings.cpp(123): " is 18 characters, so the delivered text keeps
    // LOG_BUFFER_SIZE - 1 - 18 of the 5000 characters, one byte being left for the terminating
    // null.
    EXPECT_EQ(messages[0].text.size(), static_cast<size_t>(rig::LOG_BUFFER_SIZE) - 1 - prefix);
    EXPECT_EQ(messages[0].text.find_first_not_of('x'), std::string::npos);
}

TEST_F(LogTest, TypeAndOriginNamesComeBackByIndex) {
    EXPECT_STREQ(rig::GetLogMessageTypeString(rig::IgnoredLogMessage), "Ignored");
    EXPECT_STREQ(rig::GetLogMessageTypeString(rig::ErrorLogMessage), "Error");
    EXPECT_STREQ(rig::GetLogMessageTypeString(static_cast<rig::log_message_type>(4)), "UnknownMessageType");
    const struct {
        int origin;
        const char* name;
    } cases[] = {{0, "NotImplemented"}, {1, "Application"}, {5, "ANSISubsystem"}, {16, "FileWriting"},
                 {33, "DataType"},      {48, "Memory"},     {53, "Curve"},        {57, "BlendDag"},
                 {58, "UnknownMessageOrigin"}, {-1, "UnknownMessageOrigin"}};
    // Origins 58 and -1 lie outside the named range on either side and get the fallback name,
    // while 57 is still named.
    for (const auto& c : cases) {
        EXPECT_STREQ(rig::GetLogMessageOriginString(static_cast<rig::log_message_origin>(c.origin)), c.name)
            << c.origin;
    }
    // Every origin below the count has a name of its own.
    for (int origin = 0; origin < rig::OnePastLastMessageOrigin; ++origin) {
        // OnePastLastMessageOrigin bounds the named range, so each value under it must resolve to
        // a real name.
        EXPECT_STRNE(rig::GetLogMessageOriginString(static_cast<rig::log_message_origin>(origin)),
                     "UnknownMessageOrigin");
    }
}

TEST_F(LogTest, ResetClearsCountsFlagsAndCallback) {
    // ResetLog clears the callback, so the fixture's callback is saved here and put back
    // afterwards to see delivery resume.
    const rig::log_callback kept = rig::GetLogCallback();
    rig::SetLogMessageOriginDisabled(rig::CurveLogMessage, true);
    RIG_ERROR(rig::CurveLogMessage, "x");
    rig::ResetLog();
    EXPECT_FALSE(rig::Logging());
    // The Curve count was 1 before the reset, since the disabled message still counted.
    EXPECT_EQ(rig::GetLogMessageOriginCount(rig::CurveLogMessage), 0);
    rig::SetLogCallback(kept);
    RIG_ERROR(rig::CurveLogMessage, "after reset");
    EXPECT_EQ(Errors("after reset"), 1);
}

}  // namespace
