/*
 * Gives each message name a numeric id and keeps the registered listeners for delivery. One table
 * maps names to ids and another maps listener pointers to ids; the vector keeps delivery in
 * registration order. Ids come from static counters that start at FIRST_ID, so the first new name
 * gets 4096 and the next 4097. A full table reports an error and returns 0, a value no handed-out
 * id takes.
 */
#include "Library/Message/MessageServer.h"

#include "Library/Base/FreeVector.h"
#include "Library/Debug/Debug.h"

MessageServer::MessageServer() : messageIds(MESSAGE_CAPACITY), listenerIds(LISTENER_CAPACITY) {}

bool MessageServer::Exit() {
    messageIds.Clear();
    listenerIds.Clear();
    FreeVector(listeners);
    return true;
}

int MessageServer::GetMessageId(const char* name) {
    const String key(name);
    // A known name keeps its first id. A new name takes the counter's value, and the counter
    // advances only when the add succeeds.
    if (int* id = messageIds.Get(key)) {
        return *id;
    }
    const int id = nextMessageId;
    if (!messageIds.Add(key, id)) {
        Error("MessageServer::GetMessageId - no room for message \"%s\"", name ? name : "");
        return 0;
    }
    ++nextMessageId;
    return id;
}

bool MessageServer::GetMessageName(int id, String& name) {
    // The reverse lookup scans the whole name table.
    for (auto it = messageIds.Begin(); it != messageIds.End(); ++it) {
        if (it.GetValue() == id) {
            name = it.GetKey();
            return true;
        }
    }
    name = "<unknown message>";
    return false;
}

int MessageServer::RegisterListener(MessageListener* listener, int) {
    const int id = nextListenerId;
    if (!listenerIds.Add(listener, id)) {
        Error("MessageServer::RegisterListener - listener table full\n");
        return 0;
    }
    ++nextListenerId;
    listeners.push_back(listener);
    return id;
}

bool MessageServer::UnregisterListener(MessageListener* listener, int) {
    bool found = false;
    // Only the first matching entry is removed.
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (*it == listener) {
            listeners.erase(it);
            found = true;
            break;
        }
    }
    if (!found) {
        Error("MessageServer::UnregisterListener - listener not found\n");
    }
    if (!listenerIds.Remove(listener)) {
        Error("MessageServer::UnregisterListener - listener id not found\n");
    }
    return true;
}

int MessageServer::SendMessage(int listenerId, int message, void* data) {
    String name;
    GetMessageName(message, name);
    // A copy: a listener may unregister itself while it handles the message.
    const std::vector<MessageListener*> receivers = listeners;
    for (MessageListener* listener : receivers) {
        // A listener id of 0 reaches every listener; any other id reaches only listeners whose own
        // listenerId field equals it. The OnMessage results are not collected.
        if (listenerId == 0 || listener->listenerId == listenerId) {
            listener->OnMessage(message, data);
        }
    }
    return 0;
}

int MessageServer::SendMessage(MessageListener* listener, int message, void* data) {
    // This delivers to one listener directly and returns its result, or 0 for null.
    return listener ? listener->OnMessage(message, data) : 0;
}

void MessageServer::PostMessage(int, int, void*, float) { Message("MessageServer::PostMessage: NOT IMPLEMENTED!"); }
