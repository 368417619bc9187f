#pragma once
// A placeable, scalable element showing one skinned model that plays its
// animations by integer handle, with cross-fades between them. Users register
// animation files under handles, activate the handles of the scene, load the
// files and the model, then start animations by handle; several files
// activated under one handle are chosen among at random on each start.

#include <map>

#include "Game/GameElements/ScalableGameElement.h"
#include "Library/Base/String.h"

class AnimationTracker;
class RigModel;

class AnimatedElement : public ScalableGameElement {
public:
    static constexpr int INVALID_HANDLE = -1;

    struct InternalAnimationInfo {
        String name;      // the animation's name in the model scene
        String fileName;  // a copy: callers' strings need not outlive the element
        bool isLoop = false;
        AnimationTracker* tracker = nullptr;  // set by LoadModel
    };
    // A row of a registration table.
    struct AnimationInfo {
        int handle;
        const char* fileName;
    };
    using AnimationMap = std::multimap<int, InternalAnimationInfo>;

    AnimatedElement();
    ~AnimatedElement() override;
    AnimatedElement(const AnimatedElement&) = delete;
    AnimatedElement& operator=(const AnimatedElement&) = delete;

    void SetModelFileName(const String& fileName, const String& templateName);
    void RegisterAnimation(int handle, const char* fileName);
    void RegisterAnimations(const AnimationInfo* table, int count);
    void ActivateAnimation(int handle);
    void LoadAnimations();
    virtual void LoadModel();

    // False while a cross-fade runs, for a handle without an activated entry,
    // for the entry already playing, and for an entry without a tracker.
    bool StartAnimation(int handle, float blendTime, bool loop, bool randomStart);
    void QueueAnimation(int handle, bool loop);
    int GetAnimation() const;
    bool IsAnimationBlending() const { return blendIterator != activatedAnims.end(); }

    void Update(float seconds) override;
    void Render() override;
    void Reset() override;

    AnimationMap::const_iterator GetIterator(int handle) const;

    RigModel* GetModel() const { return model; }
    const String& GetModelFileName() const { return modelFileName; }
    const String& GetModelTemplateName() const { return modelTemplateName; }
    // The first file registered under the handle, null when none is.
    const char* GetAnimationFile(int handle) const;
    int GetAnimationCount() const { return static_cast<int>(registeredAnims.size()); }
    const AnimationMap& GetRegisteredAnimations() const { return registeredAnims; }
    const AnimationMap& GetActivatedAnimations() const { return activatedAnims; }
    void SetVisible(bool visible) { isVisible = visible; }

protected:
    RigModel* model = nullptr;
    String modelFileName;
    String modelTemplateName;
    AnimationMap registeredAnims;
    AnimationMap activatedAnims;
    AnimationMap::iterator currentIterator;
    AnimationMap::iterator blendIterator;
    float blendTime = 0.0f;
    float totalBlendTime = 0.0f;
    int queuedHandle = INVALID_HANDLE;
    bool queuedIsLoop = false;
    bool isVisible = true;

private:
    AnimationMap::iterator GetMutableIterator(int handle);
};
