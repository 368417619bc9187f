#include "Library/Graphics/Fadeable.h"

#include <cmath>

#include "Library/Base/Object.h"
#include "Library/Math/MathUtil.h"

void Fadeable::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Fadeable", name);
    serializer->Update("FadingTime", &fadingTime);
    serializer->SectionEnd();
}

void Fadeable::UpdateFading(float seconds) {
    if (fadingState != FADING_IN && fadingState != FADING_OUT) {
        return;
    }
    // seconds / 0 would give NaN for a step of no time (a lazy rebuild), and a
    // negative time would run the fade backwards for ever: both end at once.
    const float step = fadingTime > 0.0f ? seconds / fadingTime : 1.0f;
    if (fadingState == FADING_IN) {
        fadingFactor = Math::Clamp(fadingFactor + step, 0.0f, 1.0f);
        if (std::fabs(fadingFactor - 1.0f) <= Math::FLOAT_EPSILON) {
            fadingState = FADED_IN;
        }
    } else {
        fadingFactor = Math::Clamp(fadingFactor - step, 0.0f, 1.0f);
        if (std::fabs(fadingFactor) <= Math::FLOAT_EPSILON) {
            fadingState = FADED_OUT;
        }
    }
}
