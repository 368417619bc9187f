#pragma once
// Gives message names their numeric ids, and keeps a list of listeners that
// messages can be broadcast to.

#include <vector>

#include "Library/Base/HashTable.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/Message/MessageListener.h"

class MessageServer : public Singleton<MessageServer> {
public:
    static constexpr int FIRST_ID = 4096;
    static constexpr int MESSAGE_CAPACITY = 256;
    static constexpr int LISTENER_CAPACITY = 64;

    MessageServer();

    bool Init() { return true; }
    bool Exit();

    // Ids are handed out in order of first request and stay for the program's
    // life: never store or compare them across runs.
    int GetMessageId(const char* name);
    bool GetMessageName(int id, String& name);

    int RegisterListener(MessageListener* listener, int unused);
    bool UnregisterListener(MessageListener* listener, int unused);
    int SendMessage(int listenerId, int message, void* data);
    int SendMessage(MessageListener* listener, int message, void* data);
    void PostMessage(int listenerId, int message, void* data, float delay);

private:
    HashTable<String, int, ObjectCalcHash<String>> messageIds;
    HashTable<MessageListener*, int, PointerCalcHash<MessageListener*>> listenerIds;
    std::vector<MessageListener*> listeners;

    // Program-wide: Exit does not restart them.
    static inline int nextMessageId = FIRST_ID;
    static inline int nextListenerId = FIRST_ID;
};
