#include "Anchors.h"

#include <algorithm>

namespace {

struct Span {
    int start;
    int length;
};

Span AnchoredSpan(Span designed, bool nearEdge, bool farEdge, int growth) {
    if (nearEdge && farEdge) {
        return {designed.start, std::max(0, designed.length + growth)};
    }
    if (farEdge) {
        return {designed.start + growth, designed.length};
    }
    return designed;
}

} // namespace

TBounds AnchoredBounds(const TBounds& designed, TAnchors anchors, int designedWidth,
                       int designedHeight, int width, int height) {
    const Span horizontal = AnchoredSpan({designed.Left, designed.Width}, (anchors & akLeft) != 0,
                                         (anchors & akRight) != 0, width - designedWidth);
    const Span vertical = AnchoredSpan({designed.Top, designed.Height}, (anchors & akTop) != 0,
                                       (anchors & akBottom) != 0, height - designedHeight);
    return {horizontal.start, vertical.start, horizontal.length, vertical.length};
}

TBounds WidenedTowardsFreeSide(const TBounds& bounds, TAnchors anchors, int extra) {
    TBounds widened = bounds;
    widened.Width += extra;
    if ((anchors & akRight) != 0 && (anchors & akLeft) == 0) {
        widened.Left -= extra;
    }
    return widened;
}
