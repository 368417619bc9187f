#pragma once
// The class name of an object as the serializers write it ("Camera" for a
// Camera), taken from the type information and demangled.

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "Library/Base/String.h"

template <class T>
String ClassNameOf(const T& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    String name(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}
