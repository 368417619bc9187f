#pragma once

// Receives numbered messages: an id and an untyped data pointer.
class MessageListener {
public:
    virtual ~MessageListener() = default;
    virtual int OnMessage(int message, void* data) = 0;

    int listenerId = 0;
};
