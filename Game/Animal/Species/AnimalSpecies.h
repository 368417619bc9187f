#pragma once
// The seven species: each fills in its model, animations, texture table and
// sounds, and registers itself under its class name.

#include "Game/Animal/Species/Animal.h"

class Dolphin : public Animal {
public:
    Dolphin();
    ~Dolphin() override;
};

class Orca : public Animal {
public:
    Orca();
    ~Orca() override;
};

class Penguin : public Animal {
public:
    Penguin();
    ~Penguin() override;
};

class PolarBearBaby : public Animal {
public:
    PolarBearBaby();
    ~PolarBearBaby() override;
};

class Puffin : public Animal {
public:
    Puffin();
    ~Puffin() override;
};

class Seagull : public Animal {
public:
    Seagull();
    ~Seagull() override;
};

class Seal : public Animal {
public:
    Seal();
    ~Seal() override;
};
