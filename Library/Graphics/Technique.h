#pragma once
// One or more passes of render states around some drawing. Drawing code runs
// BeginSinglePass(save), draws, then End(); with save on, End restores every
// state that the passes changed before the technique's tidy-up states.

#include <vector>

#include "Library/Graphics/RenderState.h"

class TechniqueBase {
public:
    virtual ~TechniqueBase() = default;
    virtual int GetPassCount() = 0;
    // Stores the flag.
    virtual bool Begin(bool save);
    virtual void Pass(int pass) = 0;
    virtual void End() {}
    virtual bool IsSupported() = 0;

    // Begin and the first pass.
    void BeginSinglePass(bool save);

protected:
    bool saveState = false;
};

class Technique : public TechniqueBase {
public:
    int GetPassCount() override { return static_cast<int>(passes.size()); }
    // With save on, first notes the current value of every state a pass will change.
    bool Begin(bool save) override;
    // Applies the pass's states through the graphics manager's cache.
    void Pass(int pass) override;
    // Restores what Begin noted (with save on), then applies the tidy-up states.
    void End() override;
    bool IsSupported() override { return true; }

    std::vector<RenderStates>& GetPasses() { return passes; }
    const RenderStates& GetPass(int pass) const { return passes[static_cast<size_t>(pass)]; }
    const RenderStates& GetTidyUp() const { return tidyUp; }
    const RenderStates& GetBackupStates() const { return backupStates; }

protected:
    std::vector<RenderStates> passes;  // one list per pass
    RenderStates tidyUp;               // applied by End
    RenderStates backupStates;         // filled by Begin when saving
};
