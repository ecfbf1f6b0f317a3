#pragma once
// Lane paths: curves that run beside a centre curve at a fixed sideways distance, for cars
// that drive their own lane of the track.
#include "engine/path/track_curve.h"

namespace Engine {

// A curve offset sideways from centre (both in the same local space, up = +Y): positive
// offsets lie to the right of the direction of travel. Anchors are placed about
// anchorSpacing apart along the centre and smoothed again; the lane starts beside the
// centre's start and is closed when the centre is. On bends tighter than the offset the
// inner lane folds back on itself: keep offsets below the tightest radius. = 2
TrackCurve MakeLanePath(const TrackCurve& centre, float offset, float anchorSpacing = 2.f);

}  // namespace Engine
