#pragma once
// Named parameters put into localized texts ("%animal" -> "seal"), as
// dialogs and phone calls carry them.

#include <initializer_list>

#include "Library/Base/String.h"

class ParamString {
public:
    struct Param {
        Param() = default;
        Param(const String& paramName, const String& paramValue) : name(paramName), value(paramValue) {}
        String name;
        String value;
        bool dynamic = false;  // owned by its list
        Param* next = nullptr;
    };

    // Parameters linked in the order given; an owning list deletes them with itself.
    struct ParamList {
        ParamList() = default;
        ~ParamList();
        ParamList(const ParamList&) = delete;
        ParamList& operator=(const ParamList&) = delete;

        bool dynamic = false;
        Param* first = nullptr;
    };

    // Every occurrence of each name (without regard to case), in list order,
    // replaced by its value; a later parameter sees what earlier ones put in.
    static String Create(const char* text, const ParamList& paramList);
    // The same over parameters given in order, linked into a list that does
    // not own them.
    static String Create(const char* text, std::initializer_list<Param*> params);
    // Links the parameters into the list in order, without copying.
    static void FillParamList(std::initializer_list<Param*> params, ParamList& paramList);
    // A new owning list of copies (each marked dynamic), in order.
    static ParamList* CreateParamList(std::initializer_list<Param*> params);
};
