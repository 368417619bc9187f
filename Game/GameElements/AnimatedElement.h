#pragma once
// A scalable game element shown by an animated model: it knows its model
// file with the model's template name and the animation file registered
// under each animation handle. Loading the model and playing the
// animations come with the model manager; until then an animated element
// keeps its registrations and draws nothing.

#include <vector>

#include "Game/GameElements/ScalableGameElement.h"
#include "Library/Base/String.h"

class RigModel;

class AnimatedElement : public ScalableGameElement {
public:
    static constexpr int INVALID_HANDLE = -1;

    // One registration: a handle and its file (null: none).
    struct AnimationInfo {
        int handle;
        const char* file;
    };

    AnimatedElement() = default;
    ~AnimatedElement() override = default;

    void SetModelFileName(const char* fileName, const char* templateName);
    const String& GetModelFileName() const { return modelFileName; }
    const String& GetModelTemplateName() const { return modelTemplateName; }
    void RegisterAnimation(int handle, const char* file);
    // Each entry with a file, in table order.
    void RegisterAnimations(const AnimationInfo* table, int count);
    // The file registered under the handle, null when none is.
    const char* GetAnimationFile(int handle) const;
    int GetAnimationCount() const { return static_cast<int>(animations.size()); }

    void Update(float) override {}
    void Render() override {}

    RigModel* model = nullptr;

private:
    struct Registration {
        int handle;
        String file;
    };

    String modelFileName;
    String modelTemplateName;
    std::vector<Registration> animations;
};
