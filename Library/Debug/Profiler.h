#pragma once

#include "Library/Base/Singleton.h"

// Created on demand by the scene states; profiling has no output on this platform.
class Profiler : public Singleton<Profiler> {
public:
    ~Profiler() override = default;
};
