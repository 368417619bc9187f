/*
 * Requests from RequestSamplePlayback wait in a fixed list of eight. Update copies them, with each
 * one's distance from the given position, into the measured arrays and then empties the list. Init
 * clears both counts.
 */
#include "Game/PositionalSampleManager.h"

void PositionalSampleManager::Init() {
    iNumPlaybackListEntries = 0;
    iNumMeasured = 0;
}

void PositionalSampleManager::RequestSamplePlayback(TPositionalSampleId id, Vector3 position) {
    if (iNumPlaybackListEntries >= PLAYBACK_LIST_SIZE) {
        return;
    }
    TPositionalSample& request = iPlaybackList[iNumPlaybackListEntries++];
    request.iId = id;
    request.iPosition = position;
}

void PositionalSampleManager::Update(Vector3 aPosition) {
    for (int i = 0; i < iNumPlaybackListEntries; ++i) {
        iMeasured[i] = iPlaybackList[i];
        iMeasuredDistance[i] = (iPlaybackList[i].iPosition - aPosition).GetLength();
    }
    iNumMeasured = iNumPlaybackListEntries;
    iNumPlaybackListEntries = 0;
}
