/*
 * Builds texts by replacing parameter names with values, and manages the singly linked lists that
 * carry those parameters. A list either links caller-owned parameters or owns heap copies that it
 * deletes on destruction.
 */
#include "Game/Text/ParamString.h"

ParamString::ParamList::~ParamList() {
    // A non-owning list deletes nothing, and an owning list deletes only parameters marked
    // dynamic.
    if (!dynamic) {
        return;
    }
    Param* param = first;
    while (param) {
        Param* next = param->next;
        if (param->dynamic) {
            delete param;
        }
        param = next;
    }
}

String ParamString::Create(const char* text, const ParamList& paramList) {
    // A null text yields an empty string, and parameters with an empty name are skipped.
    String result(text ? text : "");
    for (const Param* param = paramList.first; param; param = param->next) {
        if (!param->name.IsEmpty()) {
            result.ReplaceNoCase(param->name, param->value);
        }
    }
    return result;
}

String ParamString::Create(const char* text, std::initializer_list<Param*> params) {
    ParamList list;
    FillParamList(params, list);
    return Create(text, list);
}

void ParamString::FillParamList(std::initializer_list<Param*> params, ParamList& paramList) {
    paramList.first = nullptr;
    Param* last = nullptr;
    for (Param* param : params) {
        if (!param) {
            continue;
        }
        // Each parameter's next is overwritten, so one parameter can sit in only one list at a
        // time; null entries are skipped.
        param->next = nullptr;
        if (last) {
            last->next = param;
        } else {
            paramList.first = param;
        }
        last = param;
    }
}

// The caller owns the returned list, and deleting it also deletes its copies.
ParamString::ParamList* ParamString::CreateParamList(std::initializer_list<Param*> params) {
    ParamList* list = new ParamList;
    list->dynamic = true;
    Param* last = nullptr;
    for (const Param* source : params) {
        if (!source) {
            continue;
        }
        Param* copy = new Param(source->name, source->value);
        copy->dynamic = true;
        if (last) {
            last->next = copy;
        } else {
            list->first = copy;
        }
        last = copy;
    }
    return list;
}
