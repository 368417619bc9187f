#pragma once
// Requests for positional ambient samples, collected during a frame. Each
// frame's update measures every request's distance from the position it is
// given (the avatar's, or the boat's at sea) and then discards the requests:
// nothing is played through this manager.

#include "Library/Base/Singleton.h"
#include "Library/Math/Vector3.h"

class PositionalSampleManager : public Singleton<PositionalSampleManager> {
public:
    static constexpr int PLAYBACK_LIST_SIZE = 8;

    enum TPositionalSampleId {
        SFX_ID = 0,
        SFX_COUNT = 1,
    };

    struct TPositionalSample {
        TPositionalSampleId iId = SFX_ID;
        Vector3 iPosition = Vector3::ZERO;
    };

    // Empties the list and the last frame's measurements.
    void Init();
    void Exit() {}
    // Kept when fewer than eight requests came this frame; dropped otherwise.
    void RequestSamplePlayback(TPositionalSampleId id, Vector3 position);
    // Measures the frame's requests from the position, then empties the list.
    void Update(Vector3 aPosition);

    // This frame's requests so far.
    int GetRequestCount() const { return iNumPlaybackListEntries; }
    const TPositionalSample& GetRequest(int index) const { return iPlaybackList[index]; }
    // The requests the last update measured, and their distances.
    int GetMeasuredCount() const { return iNumMeasured; }
    const TPositionalSample& GetMeasured(int index) const { return iMeasured[index]; }
    float GetMeasuredDistance(int index) const { return iMeasuredDistance[index]; }

private:
    TPositionalSample iPlaybackList[PLAYBACK_LIST_SIZE];
    int iNumPlaybackListEntries = 0;
    TPositionalSample iMeasured[PLAYBACK_LIST_SIZE];
    float iMeasuredDistance[PLAYBACK_LIST_SIZE] = {};
    int iNumMeasured = 0;
};
