#pragma once
// Counts the loading screen's progress steps while it is the main program's
// callbacks (it installs itself when made).

#include "Library/Main/MainCallbacks.h"

class ProgressCounter : public MainCallbacks {
public:
    void AddLoadingProgress(int amount, bool) override { steps += amount; }
    int steps = 0;
};
