/*
 * Routes input through two lists of pointers it does not create: mappers, which turn device state
 * into numbered actions, and listeners, which receive each frame. ReadInput asks mappers in
 * registration order and takes the first answer that isn't NOT_FOUND. The other walks go newest
 * mapper first. Update refreshes every mapper before offering the frame to listeners, so listeners
 * see this frame's state.
 */
#include "Library/Input/InputController.h"

#include <algorithm>

#include "Library/Base/FreeVector.h"
#include "Library/Debug/Debug.h"

InputController::InputController() {
    // Leaves room for five of each before the vectors grow.
    inputListener.reserve(5);
    inputMapper.reserve(5);
}

void InputController::Exit() {
    FreeVector(inputListener);
    FreeVector(inputMapper);
}

// There is no duplicate check, so a pointer registered twice is called twice.
void InputController::RegisterInputMapper(InputMapper* mapper) { inputMapper.push_back(mapper); }

void InputController::UnregisterInputMapper(InputMapper* mapper) {
    auto found = std::find(inputMapper.begin(), inputMapper.end(), mapper);
    if (found == inputMapper.end()) {
        Warning("InputController::UnregisterInputMapper: could not find Mapper");
        return;
    }
    // Removes only the first match. A pointer that isn't found leaves the list unchanged after the
    // warning.
    inputMapper.erase(found);
}

void InputController::RegisterInputListener(InputListener* listener) { inputListener.push_back(listener); }

void InputController::RegisterInputListenerXXX(InputListener* listener) {
    // Listeners are walked from the back, so one inserted here gets the frame last.
    inputListener.insert(inputListener.begin(), listener);
}

void InputController::UnregisterInputListener(InputListener* listener) {
    auto found = std::find(inputListener.begin(), inputListener.end(), listener);
    if (found == inputListener.end()) {
        Warning("InputController::UnregisterInputListener: could not find listener");
        return;
    }
    inputListener.erase(found);
}

float InputController::ReadInput(int id, int controller) {
    // A disabled controller reads 0 for every action, the same value returned when no mapper maps
    // the id.
    if (!enabled) {
        return 0.0f;
    }
    for (InputMapper* mapper : inputMapper) {
        const float value = mapper->ReadInput(id, controller);
        // This is an exact comparison with the sentinel, so a mapper must return NOT_FOUND itself
        // to pass the action on.
        if (value != InputMapper::NOT_FOUND) {
            return value;
        }
    }
    Warning("InputController: have no mapping for %d\n", id);
    return 0.0f;
}

bool InputController::StartInput(const char* name) {
    for (auto it = inputMapper.rbegin(); it != inputMapper.rend(); ++it) {
        // The first mapper that accepts the name ends the search, and earlier-registered mappers
        // are not asked.
        if ((*it)->StartInput(name)) {
            return true;
        }
    }
    Warning("InputController: could not start mapping for %s\n", name);
    return false;
}

bool InputController::StopInput(const char* name) {
    for (auto it = inputMapper.rbegin(); it != inputMapper.rend(); ++it) {
        if ((*it)->StopInput(name)) {
            return true;
        }
    }
    Warning("InputController: could not stop mapping for %s\n", name);
    return false;
}

void InputController::Update(float seconds) {
    for (auto it = inputMapper.rbegin(); it != inputMapper.rend(); ++it) {
        (*it)->Update(seconds);
    }
    for (auto it = inputListener.rbegin(); it != inputListener.rend(); ++it) {
        // A listener that returns false keeps the frame from every listener before it in the list.
        if (!(*it)->OnInput(seconds)) {
            break;
        }
    }
}

void InputController::Reset() {
    // Unlike reads, reset is not gated by enabled.
    for (auto it = inputMapper.rbegin(); it != inputMapper.rend(); ++it) {
        (*it)->Reset();
    }
}

bool InputController::AreAnyInputsActive() {
    if (!enabled) {
        return false;
    }
    for (auto it = inputMapper.rbegin(); it != inputMapper.rend(); ++it) {
        if ((*it)->AreAnyInputsActive()) {
            return true;
        }
    }
    return false;
}
