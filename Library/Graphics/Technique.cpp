/*
 * Runs a technique's state lists through the graphics manager: Begin can record the current values
 * first, Pass applies one pass's list, and End restores them and then tidies up.
 */
#include "Library/Graphics/Technique.h"

#include "Library/Graphics/GraphicsManager.h"

bool TechniqueBase::Begin(bool save) {
    saveState = save;
    return true;
}

void TechniqueBase::BeginSinglePass(bool save) {
    saveState = save;
    Begin(save);
    Pass(0);
}

bool Technique::Begin(bool save) {
    if (save) {
        backupStates.Clear();
        GraphicsManager* graphics = GraphicsManager::Instance();
        for (const RenderStates& pass : passes) {
            graphics->SaveStates(pass, backupStates);
        }
    }
    return TechniqueBase::Begin(save);
}

void Technique::Pass(int pass) {
    if (pass < 0 || pass >= GetPassCount()) {
        return;
    }
    GraphicsManager::Instance()->ApplyStates(passes[static_cast<size_t>(pass)], false);
}

void Technique::End() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    if (saveState) {
        graphics->ApplyStates(backupStates, false);
    }
    // Tidy-up comes after the restore, so its values win wherever both lists touch the same state.
    graphics->ApplyStates(tidyUp, false);
    TechniqueBase::End();
}
