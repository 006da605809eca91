// Where an anchored control goes when its form's client area changes size. Toolkit-free, so
// every backend places its controls by the same rule.
#pragma once

#include "Widgets.h"

// `designed` is the control's place when the client area was `designedWidth` x `designedHeight`;
// the result is its place in a client area of `width` x `height`, all in the same units. An edge
// anchored on both sides stretches; anchored on the far side only, the control moves; anchored
// on neither side, it keeps its place. Sizes never go below zero.
TBounds AnchoredBounds(const TBounds& designed, TAnchors anchors, int designedWidth,
                       int designedHeight, int width, int height);

// `bounds` made `extra` wider towards the control's free side: leftwards where it is anchored
// on the right alone, else rightwards, so that its anchored edges keep their gaps.
TBounds WidenedTowardsFreeSide(const TBounds& bounds, TAnchors anchors, int extra);
