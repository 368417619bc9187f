#pragma once
// Host controls and inspection of the controller script stand-in, for tests and the
// executable; the program's libraries call only Console/KPAD.h.

#include <string>

#include "Console/KPAD.h"

// Reads a controller script (format in the README); false with a message on a bad
// file. Its times count from the clock at the moment it is loaded.
bool HostLoadControllerScript(const std::string& path, std::string& error);
bool HostLoadControllerScriptText(const std::string& text, std::string& error);
// Applies the script's events that are due at the current clock.
void HostRunControllerScript();
void HostClearControllerScript();
