/*
 * Tests the MessageServer singleton: names mapped to increasing ids, listener registration and
 * delivery through SendMessage, the error reports for unregistering an unknown listener, and
 * PostMessage delivering nothing. CountingListener records each message and data pointer and
 * returns the message plus one, so the result of a direct send can be traced.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HostTest.h"
#include "Library/Debug/Debug.h"
#include "Library/Message/MessageServer.h"

namespace {

class CountingListener : public MessageListener {
public:
    int OnMessage(int message, void* data) override {
        received.push_back(message);
        lastData = data;
        // Makes a direct send's result checkable: message 20 replies 21.
        return message + 1;
    }
    std::vector<int> received;
    void* lastData = nullptr;
};

class MessageServerTest : public HostTest {};

}  // namespace

TEST_F(MessageServerTest, NamesGetIdsInOrderOfFirstUse) {
    MessageServer* server = MessageServer::Instance();
    // The first use of a name allocates an id of at least FIRST_ID, and later lookups return the
    // same id.
    const int first = server->GetMessageId("delete game element");
    EXPECT_GE(first, MessageServer::FIRST_ID);
    EXPECT_EQ(server->GetMessageId("delete game element"), first);
    EXPECT_EQ(server->GetMessageId("find game element"), first + 1);
    String name;
    EXPECT_TRUE(server->GetMessageName(first + 1, name));
    EXPECT_STREQ(name, "find game element");
    // An unknown id returns false and fills the placeholder name.
    EXPECT_FALSE(server->GetMessageName(1, name));
    EXPECT_STREQ(name, "<unknown message>");
    // Ids survive Exit for the program's life counters, but names are forgotten.
    server->Exit();
    EXPECT_FALSE(server->GetMessageName(first, name));
    // After Exit the same name gets a new, larger id.
    EXPECT_GT(server->GetMessageId("delete game element"), first + 1);
}

TEST_F(MessageServerTest, BroadcastReachesListenersById) {
    MessageServer* server = MessageServer::Instance();
    CountingListener a;
    CountingListener b;
    // Consecutive registrations get consecutive ids, which the caller stores in listenerId.
    a.listenerId = server->RegisterListener(&a, 0);
    const int idB = server->RegisterListener(&b, 0);
    EXPECT_EQ(idB, a.listenerId + 1);
    EXPECT_EQ(b.listenerId, 0);  // left for the caller to set
    b.listenerId = idB;

    int payload = 0;
    // Id 0 broadcasts to every registered listener and returns 0.
    EXPECT_EQ(server->SendMessage(0, 9, &payload), 0);
    EXPECT_EQ(a.received, std::vector<int>{9});
    EXPECT_EQ(b.received, std::vector<int>{9});
    EXPECT_EQ(b.lastData, &payload);

    // A nonzero id reaches only the listener with that id.
    server->SendMessage(idB, 10, nullptr);
    EXPECT_EQ(a.received, std::vector<int>{9});
    EXPECT_EQ(b.received, (std::vector<int>{9, 10}));

    // Sending to a listener pointer calls it directly and returns its reply.
    EXPECT_EQ(server->SendMessage(&a, 20, nullptr), 21);
    EXPECT_TRUE(server->UnregisterListener(&a, 0));
    // After unregistering, a no longer receives broadcasts.
    server->SendMessage(0, 11, nullptr);
    EXPECT_EQ(a.received, (std::vector<int>{9, 20}));
}

TEST_F(MessageServerTest, UnregisteringAStrangerReportsBothErrors) {
    MessageServer* server = MessageServer::Instance();
    CountingListener stranger;
    // Returns true even for a listener that was never registered, and reports two errors.
    EXPECT_TRUE(server->UnregisterListener(&stranger, 0));
    const std::string reports = Reports();
    EXPECT_NE(reports.find("***ERROR: MessageServer::UnregisterListener - listener not found\n"), std::string::npos);
    EXPECT_NE(reports.find("***ERROR: MessageServer::UnregisterListener - listener id not found\n"), std::string::npos);
    EXPECT_EQ(Debug::Instance()->errorCount, 2);
}

TEST_F(MessageServerTest, PostMessageDeliversNothing) {
    MessageServer* server = MessageServer::Instance();
    CountingListener a;
    a.listenerId = server->RegisterListener(&a, 0);
    // Nothing is delivered even with a delay of 0, and nothing is reported.
    server->PostMessage(0, 5, nullptr, 0.0f);
    EXPECT_TRUE(a.received.empty());
    EXPECT_EQ(Reports(), "");
}
