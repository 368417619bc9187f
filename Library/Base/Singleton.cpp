/*
 * Keeps a fixed table of up to MAX_SINGLETONS instances in the order AddSingleton saw them.
 * RemoveSingleton closes gaps so that order holds, and ReleaseSingletons deletes from the end.
 */
#include "Library/Base/Singleton.h"

#include "Console/OS.h"

namespace {

SingletonBase* singletons[MAX_SINGLETONS];
int singletonCount = 0;

}  // namespace

SingletonBase::~SingletonBase() {}

bool AddSingleton(SingletonBase* singleton) {
    if (singletonCount >= MAX_SINGLETONS) {
        // Not recorded: it lives on but ReleaseSingletons will not delete it.
        OSReport("***ERROR: singleton table full (%d entries)\n", MAX_SINGLETONS);
        return false;
    }
    singletons[singletonCount++] = singleton;
    return true;
}

void RemoveSingleton(SingletonBase* singleton) {
    for (int i = 0; i < singletonCount; ++i) {
        if (singletons[i] == singleton) {
            // Shifting instead of moving the last entry into the gap keeps creation order for the
            // newest-first release.
            for (int j = i + 1; j < singletonCount; ++j) {
                singletons[j - 1] = singletons[j];
            }
            --singletonCount;
            return;
        }
    }
}

void ReleaseSingletons() {
    while (singletonCount > 0) {
        --singletonCount;
        SingletonBase* singleton = singletons[singletonCount];
        // The slot is cleared and the count lowered before delete, so a destructor that calls
        // RemoveSingleton finds nothing left to remove.
        singletons[singletonCount] = nullptr;
        delete singleton;
    }
}

int GetSingletonCount() { return singletonCount; }

SingletonBase* GetSingleton(int index) {
    return (index >= 0 && index < singletonCount) ? singletons[index] : nullptr;
}
