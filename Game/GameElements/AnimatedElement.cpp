#include "Game/GameElements/AnimatedElement.h"

void AnimatedElement::SetModelFileName(const char* fileName, const char* templateName) {
    modelFileName = fileName;
    modelTemplateName = templateName;
}

void AnimatedElement::RegisterAnimation(int handle, const char* file) { animations.push_back({handle, String(file)}); }

void AnimatedElement::RegisterAnimations(const AnimationInfo* table, int count) {
    for (int i = 0; i < count; ++i) {
        if (table[i].file) {
            RegisterAnimation(table[i].handle, table[i].file);
        }
    }
}

const char* AnimatedElement::GetAnimationFile(int handle) const {
    for (const Registration& registration : animations) {
        if (registration.handle == handle) {
            return registration.file.CStr();
        }
    }
    return nullptr;
}
