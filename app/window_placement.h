#pragma once

// Where a window of the given outer length starts on a screen of the given
// length so that it is centred; a window larger than the screen starts at 0.
// Both halves are truncated on their own, as the centring rule asks.
constexpr int centredStart(int screenLength, int windowLength) {
    return screenLength / 2 - (windowLength < screenLength ? windowLength : screenLength) / 2;
}
