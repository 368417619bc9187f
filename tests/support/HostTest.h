#pragma once
// Base fixture of engine tests: a fresh console stand-in per case, and every
// singleton released afterwards so no case sees another's managers.

#include "ConsoleTest.h"
#include "Library/Base/Singleton.h"

class HostTest : public ConsoleTest {
protected:
    void TearDown() override {
        ReleaseSingletons();
        ConsoleTest::TearDown();
    }
};
