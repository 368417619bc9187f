// Controller scripts: timed events that drive the remotes of a headless run.
//
//   # comment
//   <seconds> [remote <n>] <command> [arguments]
//
// Seconds count on the console's clock from the moment the script is loaded.
// Commands: press <buttons...>, release <buttons...>, tap <buttons...> (down
// for one read), pointer <x> <y> (-1..1) or pointer off, stick <x> <y>,
// accel <x> <y> <z>, shake, connect, disconnect, extension none|nunchuk|classic,
// probe <result> (0 clears a forced probe result). Buttons: A B 1 2 PLUS MINUS
// HOME UP DOWN LEFT RIGHT C Z.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Console/Host/HostMemory.h"
#include "Console/Host/KPADHost.h"
#include "Console/Host/WPADHost.h"
#include "Console/KPAD.h"
#include "Console/OS.h"

namespace {

enum EventKind {
    EVENT_PRESS,
    EVENT_RELEASE,
    EVENT_TAP,
    EVENT_POINTER,
    EVENT_POINTER_OFF,
    EVENT_STICK,
    EVENT_ACCEL,
    EVENT_SHAKE,
    EVENT_CONNECT,
    EVENT_DISCONNECT,
    EVENT_EXTENSION,
    EVENT_PROBE,
};

struct ScriptEvent {
    double time;
    int channel;
    EventKind kind;
    u32 buttons;
    f32 values[3];
    s32 number;
};

struct ButtonName {
    const char* name;
    u32 mask;
};

const ButtonName BUTTON_NAMES[] = {
    {"A", KPAD_BUTTON_A},       {"B", KPAD_BUTTON_B},         {"1", KPAD_BUTTON_1},       {"2", KPAD_BUTTON_2},
    {"PLUS", KPAD_BUTTON_PLUS}, {"MINUS", KPAD_BUTTON_MINUS}, {"HOME", KPAD_BUTTON_HOME}, {"UP", KPAD_BUTTON_UP},
    {"DOWN", KPAD_BUTTON_DOWN}, {"LEFT", KPAD_BUTTON_LEFT},   {"RIGHT", KPAD_BUTTON_RIGHT}, {"C", KPAD_BUTTON_C},
    {"Z", KPAD_BUTTON_Z},
};

HostVector<ScriptEvent> events;
size_t nextEvent = 0;
OSTime scriptStart = 0;

// Numbers are finite and at most this large, so that every one converts
// safely into the stand-in's floats, integers and clock ticks.
constexpr double MAX_NUMBER = 1e9;

bool ParseNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && std::isfinite(value) && std::fabs(value) <= MAX_NUMBER;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

bool ParseLine(const std::string& line, int lineNumber, std::vector<ScriptEvent>& parsed, std::string& error) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        if (word[0] == '#') {
            break;
        }
        words.push_back(word);
    }
    if (words.empty()) {
        return true;
    }
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    ScriptEvent event = {};
    if (!ParseNumber(words[0], event.time) || event.time < 0.0) {
        return fail("a time in seconds must come first");
    }
    size_t at = 1;
    if (at + 1 < words.size() && Upper(words[at]) == "REMOTE") {
        double channel = 0;
        if (!ParseNumber(words[at + 1], channel) || channel < 0 || channel >= WPAD_MAX_CONTROLLERS ||
            channel != static_cast<int>(channel)) {
            return fail("remote must be 0 to 3");
        }
        event.channel = static_cast<int>(channel);
        at += 2;
    }
    if (at >= words.size()) {
        return fail("missing command");
    }
    const std::string command = Upper(words[at++]);
    const size_t argumentCount = words.size() - at;
    auto numbers = [&](size_t count) {
        if (argumentCount != count) {
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            double value = 0;
            if (!ParseNumber(words[at + i], value)) {
                return false;
            }
            event.values[i] = static_cast<f32>(value);
        }
        return true;
    };
    if (command == "PRESS" || command == "RELEASE" || command == "TAP") {
        event.kind = command == "PRESS" ? EVENT_PRESS : (command == "RELEASE" ? EVENT_RELEASE : EVENT_TAP);
        if (argumentCount == 0) {
            return fail("which buttons?");
        }
        for (size_t i = at; i < words.size(); ++i) {
            const std::string name = Upper(words[i]);
            const ButtonName* found = nullptr;
            for (const ButtonName& button : BUTTON_NAMES) {
                if (name == button.name) {
                    found = &button;
                }
            }
            if (!found) {
                return fail("unknown button " + words[i]);
            }
            event.buttons |= found->mask;
        }
    } else if (command == "POINTER") {
        if (argumentCount == 1 && Upper(words[at]) == "OFF") {
            event.kind = EVENT_POINTER_OFF;
        } else if (numbers(2)) {
            event.kind = EVENT_POINTER;
        } else {
            return fail("pointer takes x and y, or off");
        }
    } else if (command == "STICK") {
        if (!numbers(2)) {
            return fail("stick takes x and y");
        }
        event.kind = EVENT_STICK;
    } else if (command == "ACCEL") {
        if (!numbers(3)) {
            return fail("accel takes x, y and z");
        }
        event.kind = EVENT_ACCEL;
    } else if (command == "SHAKE" || command == "CONNECT" || command == "DISCONNECT") {
        if (argumentCount != 0) {
            return fail(command + " takes no arguments");
        }
        event.kind = command == "SHAKE" ? EVENT_SHAKE : (command == "CONNECT" ? EVENT_CONNECT : EVENT_DISCONNECT);
    } else if (command == "EXTENSION") {
        const std::string kind = argumentCount == 1 ? Upper(words[at]) : "";
        event.kind = EVENT_EXTENSION;
        if (kind == "NONE") {
            event.number = static_cast<s32>(WPAD_DEV_CORE);
        } else if (kind == "NUNCHUK") {
            event.number = static_cast<s32>(WPAD_DEV_NUNCHUK);
        } else if (kind == "CLASSIC") {
            event.number = static_cast<s32>(WPAD_DEV_CLASSIC);
        } else {
            return fail("extension is none, nunchuk or classic");
        }
    } else if (command == "PROBE") {
        if (!numbers(1)) {
            return fail("probe takes a result number");
        }
        event.kind = EVENT_PROBE;
        event.number = static_cast<s32>(event.values[0]);
    } else {
        return fail("unknown command " + words[at - 1]);
    }
    parsed.push_back(event);
    return true;
}

void Apply(const ScriptEvent& event) {
    HostRemote& remote = HostGetRemote(event.channel);
    switch (event.kind) {
        case EVENT_PRESS: remote.held |= event.buttons; break;
        case EVENT_RELEASE: remote.held &= ~event.buttons; break;
        case EVENT_TAP: remote.tapped |= event.buttons; break;
        case EVENT_POINTER:
            remote.pointerValid = true;
            remote.pointerX = event.values[0];
            remote.pointerY = event.values[1];
            break;
        case EVENT_POINTER_OFF: remote.pointerValid = false; break;
        case EVENT_STICK:
            remote.stickX = event.values[0];
            remote.stickY = event.values[1];
            break;
        case EVENT_ACCEL:
            remote.accX = event.values[0];
            remote.accY = event.values[1];
            remote.accZ = event.values[2];
            break;
        case EVENT_SHAKE: remote.shakeNextRead = true; break;
        case EVENT_CONNECT: remote.connected = true; break;
        case EVENT_DISCONNECT: remote.connected = false; break;
        case EVENT_EXTENSION: remote.deviceType = static_cast<u32>(event.number); break;
        case EVENT_PROBE: remote.forcedProbeResult = event.number; break;
    }
}

}  // namespace

bool HostLoadControllerScriptText(const std::string& text, std::string& error) {
    std::vector<ScriptEvent> parsed;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!ParseLine(line, lineNumber, parsed, error)) {
            return false;
        }
    }
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    events.assign(parsed.begin(), parsed.end());
    nextEvent = 0;
    scriptStart = OSGetTime();
    return true;
}

bool HostLoadControllerScript(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!HostLoadControllerScriptText(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

void HostRunControllerScript() {
    if (nextEvent >= events.size()) {
        return;
    }
    const double elapsed = OSTicksToSeconds(OSGetTime() - scriptStart);
    // Small tolerance: times written in seconds meet frame-stepped clocks.
    while (nextEvent < events.size() && events[nextEvent].time <= elapsed + 1e-9) {
        Apply(events[nextEvent++]);
    }
}

void HostClearControllerScript() {
    events.clear();
    nextEvent = 0;
}
