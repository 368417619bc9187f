/*
 * Holds one AnimalProperty pointer per type, with a flag per slot deciding whether this group
 * resets, updates and deletes it. Update catches up the owned values, then UpdateState counts the
 * rounded values at or below the thresholds to choose the state, and the release value is held to
 * its range. Linked values still count in GetMean and UpdateState although another owner updates
 * them.
 */
#include "Game/Animal/Property/AnimalPropertyGroup.h"

#include <cmath>

#include "Game/Animal/Property/AnimalPropertySettings.h"
#include "Library/Math/MathUtil.h"

AnimalPropertyGroup::AnimalPropertyGroup() : state(STATE_GOOD_SHAPE), stateChanged(false), releaseValue(0.0f) {
    for (int i = 0; i < AnimalProperty::TYPE_COUNT; ++i) {
        // The loop index is the Type value, since the types run from 0 to 3.
        properties[i] = new AnimalProperty(static_cast<AnimalProperty::Type>(i));
        ownsProperty[i] = true;
    }
}

AnimalPropertyGroup::~AnimalPropertyGroup() {
    for (int i = 0; i < AnimalProperty::TYPE_COUNT; ++i) {
        if (ownsProperty[i]) {
            delete properties[i];
        }
    }
}

void AnimalPropertyGroup::Reset() {
    for (int i = 0; i < AnimalProperty::TYPE_COUNT; ++i) {
        if (ownsProperty[i]) {
            properties[i]->Reset();
        }
    }
    // The new random values are evaluated at once, so stateChanged may be set by a reset.
    UpdateState();
    releaseValue = 0.0f;
}

void AnimalPropertyGroup::Update(float seconds) {
    for (int i = 0; i < AnimalProperty::TYPE_COUNT; ++i) {
        if (ownsProperty[i]) {
            properties[i]->Update(seconds);
        }
    }
    UpdateState();
    const AnimalPropertySettings* settings = AnimalPropertySettings::Instance();
    // The release value is public and may be written out of range between updates; it is held
    // here.
    releaseValue = Math::Clamp(releaseValue, settings->releaseMinimum, settings->releaseMaximum);
}

void AnimalPropertyGroup::Set(AnimalProperty::Type type, AnimalProperty* property) {
    // An owned value is deleted before its pointer is lost; a linked one is left to its owner.
    if (ownsProperty[type]) {
        delete properties[type];
    }
    ownsProperty[type] = false;
    properties[type] = property;
}

void AnimalPropertyGroup::Own(AnimalProperty::Type type) {
    if (!ownsProperty[type]) {
        // The linked value is dropped from the group but not touched.
        properties[type] = new AnimalProperty(type);
        ownsProperty[type] = true;
    }
}

float AnimalPropertyGroup::GetMean() const {
    float sum = 0.0f;
    for (const AnimalProperty* property : properties) {
        sum += property->GetValue();
    }
    // Linked values count too: values 1, 2, 3 and 4 give 2.5.
    return sum / static_cast<float>(AnimalProperty::TYPE_COUNT);
}

float AnimalPropertyGroup::FillAndGetDelayedReleaseValue(AnimalProperty::Type type) {
    const AnimalPropertySettings* settings = AnimalPropertySettings::Instance();
    const float old = properties[type]->GetValue();
    properties[type]->SetValue(settings->maximum);
    // With maximum 5, an old value of 2, factor 1 and a release value of 3, this gives 3 + 3 = 6,
    // inside the default range of 1 to 10.
    const float release = releaseValue + settings->releaseFactor[type] * (settings->maximum - old);
    return Math::Clamp(release, settings->releaseMinimum, settings->releaseMaximum);
}

void AnimalPropertyGroup::UpdateState() {
    const AnimalPropertySettings* settings = AnimalPropertySettings::Instance();
    // Only the die threshold is truncated: 1.7 counts as 1, while the emergency threshold is
    // compared as it stands.
    const float dieThreshold = std::trunc(settings->dieThreshold);
    int emergencies = 0;
    int dying = 0;
    for (const AnimalProperty* property : properties) {
        const float rounded = property->GetRounded();
        emergencies += rounded <= settings->emergencyThreshold ? 1 : 0;
        dying += rounded <= dieThreshold ? 1 : 0;
    }
    State newState = emergencies >= settings->emergencyThresholdCount ? STATE_BAD_SHAPE : STATE_GOOD_SHAPE;
    // Dying overrides bad shape: with the defaults, two values rounding to 1 or less give bad
    // shape and four give dying.
    if (dying >= settings->dieThresholdCount) {
        newState = STATE_DYING;
    }
    stateChanged = newState != state;
    state = newState;
}
