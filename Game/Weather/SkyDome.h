#pragma once
// The sky of a scene: an outer dome textured with a sky texture and an
// optional inner land model. It owns both models and draws them.

#include "Library/GameElements/GameElement.h"

class Model;

class SkyDome : public GameElement {
public:
    enum TSkyDomeType {
        ESkyDomeTypeMainArea = 0,
        ESkyDomeTypeDefault = 0,
        ESkyDomeTypeBeach = 1,
        ESkyDomeTypeOpenSea = 2,
        ESkyDomeTypeCount = 3,
    };

    // Takes both models; the land model may be null.
    SkyDome(Model* sky, Model* land);
    ~SkyDome() override;
    SkyDome(const SkyDome&) = delete;
    SkyDome& operator=(const SkyDome&) = delete;

    void Render() override;
    void Update(float seconds) override;

    Model* GetOuterModel() const { return outerModel; }
    Model* GetInnerModel() const { return innerModel; }

private:
    Model* outerModel;
    Model* innerModel;
};
