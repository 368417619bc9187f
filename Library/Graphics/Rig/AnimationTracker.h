#pragma once
// The game's handles on animations: a tracker plays one animation on one
// model instance through the runtime control it owns; a layer is an extra
// instance of a model whose animations blend over the model's base pose.

#include "Library/Base/Uncopyable.h"

class RigAnimation;
class RigModel;

namespace rig {
struct control;
struct local_pose;
struct model_instance;
struct track_mask;
}  // namespace rig

class AnimationTracker : public Uncopyable {
public:
    // A model's tracker, on its main instance.
    AnimationTracker(RigModel* model, RigAnimation* animation);
    // A sampler's tracker: no model.
    AnimationTracker(rig::model_instance* instance, RigAnimation* animation);
    ~AnimationTracker() override;

    // Binds the animation's track group of the instance's model to the
    // instance of the tracker's layer, accumulating root motion from the
    // root bone's track; the control starts inactive. Without such a track
    // group the tracker keeps no control.
    void CreateRigControl();
    // Another layer: the control is made again for that layer's instance.
    void SetLayer(int newLayer);
    int GetLayer() const { return layer; }
    const char* GetName() const;
    RigAnimation* GetAnimation() const { return animation; }
    bool HasControl() const { return rigControl != nullptr; }

    // Without a control these do nothing.
    void SetActive(bool active);
    // Loop index 0, raw local clock = clock, active.
    void Start(float clock);
    void StartForward();
    // From the end of the last loop, at speed -1. The raw local clock lies
    // beyond one loop's duration on purpose: the control wraps it.
    void StartReverse();
    void Stop();
    void SetLoopCount(int count);  // 0: endless
    void SetLoopIndex(int index);
    void SetSpeed(float speed);
    void SetWeight(float weight);
    void SetLocalClock(float clock);
    // The ease runs from the model's clock + startOffset to + endOffset. For
    // a model's tracker only.
    void EaseIn(float startOffset, float endOffset, float a, float b, float c, float d);
    void EaseOut(float startOffset, float endOffset, float a, float b, float c, float d);
    void ClearEaseIn();
    void ClearEaseOut();
    void PrepareDelta(float) {}

    // Without a control: inactive, finished, and 0 for the rest.
    bool IsActive() const;
    bool IsFinished() const;  // no duration left
    float GetDuration() const;
    float GetLocalDuration() const;
    float GetDurationLeft() const;
    int GetLoopCount() const;
    int GetLoopIndex() const;
    float GetSpeed() const;
    float GetWeight() const;
    float GetEffectiveWeight() const;
    float GetLocalClock() const;  // raw
    float GetClock() const;       // the control's

private:
    void Ease(bool in, float startOffset, float endOffset, float a, float b, float c, float d);

    rig::control* rigControl = nullptr;  // owned
    RigAnimation* animation;
    RigModel* model;
    rig::model_instance* modelInstance;
    int layer = 0;
};

class AnimationLayer : public Uncopyable {
public:
    // Takes the instance; a local pose for the model's skeleton.
    AnimationLayer(RigModel* model, rig::model_instance* instance);
    ~AnimationLayer() override;

    void SetLayeringWeights(float weightNone, float weightAll);
    float GetLayeringWeightNone() const { return layeringWeightNone; }
    float GetLayeringWeightAll() const { return layeringWeightAll; }
    // Takes the mask and frees the previous one; null affects every bone.
    void SetTrackMask(rig::track_mask* mask);
    rig::track_mask* GetTrackMask() const { return trackMask; }
    // The layer's animation is applied relative to its pose at clock 0.
    void SetDelta(bool delta) { isDelta = delta; }
    bool IsDelta() const { return isDelta; }

    rig::model_instance* GetModelInstance() const { return modelInstance; }
    rig::local_pose* GetLocalPose() const { return localPose; }

private:
    RigModel* model;
    rig::model_instance* modelInstance;  // owned
    rig::local_pose* localPose;          // owned
    rig::track_mask* trackMask = nullptr;  // owned
    float layeringWeightNone = 0.0f;
    float layeringWeightAll = 1.0f;
    bool isDelta = false;
};
