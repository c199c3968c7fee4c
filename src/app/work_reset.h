#pragma once

// The resets of the operator's work, each with the display state and the
// mode that go with it.

// The first draw: nothing of any earlier work, and the view's choices at
// their defaults.
void resetWorkForFirstDraw();

// An opened image: the work starts afresh; the density levels and the
// preview stay the operator's.
void resetWorkForOpenedImage();

// A crop or join kept: the image's geometry changed, so nothing of the work
// on the earlier image may stay; PolygonScale and the viewing choices stay.
void resetWorkForChangedImage();
