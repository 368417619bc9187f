/*
 * Plays animations on a rig model by handle. Registration records a name and file per handle, and
 * activation copies those entries into the set this element uses. LoadAnimations then loads their
 * files into the rig scene, and LoadModel binds each entry to the model's tracker by name, so the
 * calls must go in that order. One entry is current, the previous one may fade out during a blend,
 * and one queued handle starts when the current one finishes.
 */
#include "Game/GameElements/AnimatedElement.h"

#include "Game/ModelManager.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Math/Random.h"

AnimatedElement::AnimatedElement() : currentIterator(activatedAnims.end()), blendIterator(activatedAnims.end()) {}

AnimatedElement::~AnimatedElement() { delete model; }

void AnimatedElement::SetModelFileName(const String& fileName, const String& templateName) {
    modelFileName = fileName;
    modelTemplateName = templateName;
}

// The name is the part after the last backslash, or else the last slash, with ".rig" cut off:
// "anims\\walk.rig" registers as "walk". A path with no separator keeps everything, since cut -1
// starts at 0. A repeated handle adds another entry rather than replacing the first.
void AnimatedElement::RegisterAnimation(int handle, const char* fileName) {
    if (!fileName) {
        return;
    }
    const String file(fileName);
    int cut = file.FindReverse('\\');
    if (cut < 0) {
        cut = file.FindReverse('/');
    }
    String name = file.SubString(cut + 1, file.Length());
    const int extension = name.FindReverse(".rig");
    if (extension >= 0) {
        name = name.Left(extension);
    }
    InternalAnimationInfo info;
    info.name = name;
    info.fileName = file;
    registeredAnims.emplace(handle, info);
}

void AnimatedElement::RegisterAnimations(const AnimationInfo* table, int count) {
    for (int i = 0; table && i < count; ++i) {
        RegisterAnimation(table[i].handle, table[i].fileName);
    }
}

const char* AnimatedElement::GetAnimationFile(int handle) const {
    // lower_bound lands on the first entry registered for the handle, so with several files only
    // the first file is returned.
    const auto found = registeredAnims.lower_bound(handle);
    return found == registeredAnims.end() || found->first != handle ? nullptr : found->second.fileName.CStr();
}

// A handle that is already active is left as it is, so a second call adds no duplicates; an
// unregistered handle adds nothing.
void AnimatedElement::ActivateAnimation(int handle) {
    if (activatedAnims.count(handle) > 0) {
        return;
    }
    const auto range = registeredAnims.equal_range(handle);
    for (auto it = range.first; it != range.second; ++it) {
        activatedAnims.emplace(handle, it->second);
    }
}

void AnimatedElement::LoadAnimations() {
    Rig* scene = Rig::Instance();
    // Only animation data is loaded, and files whose animation the scene already has are skipped.
    const auto flags = static_cast<RigScene::RigLoadFlags>(
        RigScene::LOADFLAG_IGNORE_TEXTURES | RigScene::LOADFLAG_IGNORE_MATERIALS | RigScene::LOADFLAG_IGNORE_MODELS |
        RigScene::LOADFLAG_IGNORE_MESHES);
    for (const auto& [handle, info] : activatedAnims) {
        if (!scene->HasAnimation(info.name)) {
            scene->Load(info.fileName, flags, true);
        }
    }
}

void AnimatedElement::LoadModel() {
    model = ModelManager::Instance()->CreateRigModelFromFileName(modelFileName, modelTemplateName);
    if (!model) {
        return;
    }
    for (auto& [handle, info] : activatedAnims) {
        // Entries activated before this call get their tracker here, found by the name derived at
        // registration.
        info.tracker = model->GetAnimationTracker(info.name);
    }
}

AnimatedElement::AnimationMap::const_iterator AnimatedElement::GetIterator(int handle) const {
    const auto range = activatedAnims.equal_range(handle);
    const int count = static_cast<int>(std::distance(range.first, range.second));
    if (count == 0) {
        return activatedAnims.end();
    }
    auto it = range.first;
    if (count > 1) {
        // A handle with several entries plays one of them, picked by Random::Int(0, count).
        std::advance(it, Random::Int(0, count));
    }
    return it;
}

AnimatedElement::AnimationMap::iterator AnimatedElement::GetMutableIterator(int handle) {
    const auto found = GetIterator(handle);
    // Erasing an empty range removes nothing and returns a mutable iterator to the same entry.
    return found == activatedAnims.end() ? activatedAnims.end() : activatedAnims.erase(found, found);
}

bool AnimatedElement::StartAnimation(int handle, float blendTimeSeconds, bool loop, bool randomStart) {
    if (IsAnimationBlending()) {
        return false;
    }
    const auto next = GetMutableIterator(handle);
    // The start is refused while blending, for a handle that is not active, or when the random
    // pick lands on the current entry.
    if (next == activatedAnims.end() || next == currentIterator) {
        return false;
    }
    const bool hasCurrent = currentIterator != activatedAnims.end();
    AnimationTracker* currentTracker = hasCurrent ? currentIterator->second.tracker : nullptr;
    // Another entry that shares the current tracker becomes current without a restart, and the
    // call still returns false.
    if (hasCurrent && next->second.tracker == currentTracker) {
        currentIterator = next;
        return false;
    }
    AnimationTracker* tracker = next->second.tracker;
    if (!tracker) {
        Warning("AnimatedElement: the animation %s has no tracker", next->second.name.CStr());
        return false;
    }
    blendTime = 0.0f;
    totalBlendTime = blendTimeSeconds;
    // There is nothing visible to fade from, so the switch happens at once.
    if (!currentTracker || currentTracker->GetWeight() == 0.0f) {
        totalBlendTime = 0.0f;
    }
    float weight = 1.0f;
    if (totalBlendTime > 0.0f) {
        // During a blend the old entry keeps playing for Update to fade out, while the new one
        // starts at weight 0. Without a blend the old tracker is stopped at once.
        blendIterator = currentIterator;
        weight = 0.0f;
    } else if (currentTracker) {
        currentTracker->SetWeight(0.0f);
        currentTracker->Stop();
    }
    tracker->SetLoopCount(loop ? 0 : 1);
    tracker->SetSpeed(1.0f);
    tracker->SetWeight(weight);
    tracker->Start(randomStart ? Random::Float() * tracker->GetLocalDuration() : 0.0f);
    currentIterator = next;
    queuedHandle = INVALID_HANDLE;
    queuedIsLoop = false;
    return true;
}

void AnimatedElement::QueueAnimation(int handle, bool loop) {
    // With nothing playing, the handle starts at once with no blend; otherwise it replaces any
    // earlier queued handle.
    if (currentIterator == activatedAnims.end()) {
        StartAnimation(handle, 0.0f, loop, false);
        return;
    }
    queuedHandle = handle;
    queuedIsLoop = loop;
}

int AnimatedElement::GetAnimation() const {
    return currentIterator == activatedAnims.end() ? INVALID_HANDLE : currentIterator->first;
}

void AnimatedElement::Update(float seconds) {
    if (currentIterator != activatedAnims.end()) {
        float w = 1.0f;
        if (totalBlendTime > 0.0f && blendTime < totalBlendTime) {
            blendTime += seconds;
            // With a 0.5 s blend, after 0.2 s the new weight is 0.4 and the old one 0.6. The old
            // tracker is taken before the blend state clears, so its last weight, 0, still gets
            // set.
            w = blendTime / totalBlendTime;
            AnimationTracker* fading = IsAnimationBlending() ? blendIterator->second.tracker : nullptr;
            if (blendTime >= totalBlendTime) {
                blendTime = 0.0f;
                totalBlendTime = 0.0f;
                w = 1.0f;
                blendIterator = activatedAnims.end();
            }
            if (fading) {
                fading->SetWeight(1.0f - w);
            }
        }
        AnimationTracker* current = currentIterator->second.tracker;
        if (current) {
            current->SetWeight(w);
        }
        if (!current || current->IsFinished()) {
            if (queuedHandle != INVALID_HANDLE) {
                // If this start is refused, queuedHandle is kept and tried again on the next
                // frame.
                StartAnimation(queuedHandle, 0.0f, queuedIsLoop, false);
            } else {
                currentIterator = activatedAnims.end();
            }
        }
    }
    if (model) {
        if (isMatrixDirty) {
            model->SetMatrix(matrix);
        }
        model->Update(seconds);
    }
}

void AnimatedElement::Render() {
    if (model && isVisible) {
        model->Render();
    }
}

// Activated entries and the model stay; only the playback state is cleared and every tracker is
// stopped at weight 0.
void AnimatedElement::Reset() {
    ScalableGameElement::Reset();
    currentIterator = activatedAnims.end();
    blendIterator = activatedAnims.end();
    blendTime = 0.0f;
    totalBlendTime = 0.0f;
    queuedHandle = INVALID_HANDLE;
    queuedIsLoop = false;
    for (auto& [handle, info] : activatedAnims) {
        if (info.tracker) {
            info.tracker->SetWeight(0.0f);
            info.tracker->Stop();
        }
    }
}
