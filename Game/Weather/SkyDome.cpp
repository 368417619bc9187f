/*
 * Updates and draws the dome's two models, outer first, skipping either one when null; the
 * destructor deletes both, so the dome owns them.
 */
#include "Game/Weather/SkyDome.h"

#include "Library/Graphics/Model.h"

SkyDome::SkyDome(Model* sky, Model* land) : outerModel(sky), innerModel(land) {}

SkyDome::~SkyDome() {
    delete outerModel;
    delete innerModel;
}

void SkyDome::Render() {
    if (outerModel) {
        outerModel->Render();
    }
    if (innerModel) {
        innerModel->Render();
    }
}

void SkyDome::Update(float seconds) {
    if (outerModel) {
        outerModel->Update(seconds);
    }
    if (innerModel) {
        innerModel->Update(seconds);
    }
}
