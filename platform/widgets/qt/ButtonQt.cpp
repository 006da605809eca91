#include "Anchors.h"
#include "ButtonCaptionQt.h"
#include "ControlQt.h"

#include <QPushButton>

namespace {

// The defined width was made for the requested face. Only where the caption would be clipped
// in the room the style leaves it, as with a wider substitute face, the button grows towards its
// free side.
QRect RoomForCaption(const QPushButton& button, const QRect& designed, TAnchors anchors) {
    const int shortfall =
        QtBackend::CaptionWidth(button) - QtBackend::CaptionRoom(button, designed.width());
    if (shortfall <= 0) {
        return designed;
    }
    const TBounds widened = WidenedTowardsFreeSide(
        {designed.x(), designed.y(), designed.width(), designed.height()}, anchors, shortfall);
    return {widened.Left, widened.Top, widened.Width, widened.Height};
}

} // namespace

TButton::TButton(TForm& parent, const TButtonDefinition& definition)
    : TControl(&parent,
               std::make_unique<Impl>(new QPushButton(static_cast<QWidget*>(parent.Handle())))) {
    auto& button = static_cast<QPushButton&>(*impl().widget);
    button.setText(QtBackend::FromUtf8(definition.Caption));
    button.setAccessibleName(QtBackend::FromUtf8(definition.AccessibleName));
    button.setFocusPolicy(Qt::StrongFocus);
    // Enter presses the focused button, as Space does, the way a dialog's buttons answer it.
    button.setAutoDefault(true);
    button.setEnabled(definition.Enabled);
    const QRect designed = QtBackend::ScaledRect(definition.Bounds);
    button.resize(designed.size());
    QtBackend::PlaceOnForm(parent, button, RoomForCaption(button, designed, definition.Anchors),
                           definition.Anchors, definition.TabOrder);
    QObject::connect(&button, &QPushButton::clicked, &button, [this] {
        if (OnClick) {
            OnClick(this);
        }
    });
}

TButton::~TButton() = default;
