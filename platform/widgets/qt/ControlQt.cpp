#include "ControlQt.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace QtBackend {

double DesignScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 1.0 : screen->logicalDotsPerInchX() / 96.0;
}

int Scaled(int designPixels) {
    return static_cast<int>(std::lround(designPixels * DesignScale()));
}

int Unscaled(int screenPixels) {
    return static_cast<int>(std::lround(screenPixels / DesignScale()));
}

QRect ScaledRect(const TBounds& bounds) {
    return {Scaled(bounds.Left), Scaled(bounds.Top), Scaled(bounds.Width), Scaled(bounds.Height)};
}

TBounds UnscaledRect(const QRect& rect) {
    return {Unscaled(rect.x()), Unscaled(rect.y()), Unscaled(rect.width()),
            Unscaled(rect.height())};
}

} // namespace QtBackend

void TControl::ImplDeleter::operator()(Impl* impl) const noexcept {
    delete impl;
}

bool TControl::Enabled() const {
    return impl_->widget->isEnabled();
}

void TControl::SetEnabled(bool enabled) {
    impl_->widget->setEnabled(enabled);
}

bool TControl::Focused() const {
    return impl_->widget->hasFocus();
}

void TControl::SetFocus() {
    impl_->widget->setFocus(Qt::OtherFocusReason);
}

TBounds TControl::BoundsRect() const {
    return QtBackend::UnscaledRect(impl_->widget->geometry());
}

void* TControl::Handle() const {
    return impl_->widget.data();
}
