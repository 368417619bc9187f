#pragma once
// The key that scrambles saves, as a disc's "common/config.xml" gives it.

#include <string>

// The key of the disc whose root is given, or "" when it has none.
std::string DiscSaveKey(const std::string& discRoot);
