// The Qt side of every control: its widget, and the conversion between the 96-dpi sizes of the
// definitions and the screen's own.
#pragma once

#include "Widgets.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string_view>

struct TControl::Impl {
    explicit Impl(QWidget* widget) : widget(widget) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // The widget goes with its control; a child already deleted by its window is left alone.
    virtual ~Impl() { delete widget.data(); }

    QPointer<QWidget> widget;
};

namespace QtBackend {

// The screen's logical density over 96 dpi. Qt's own device-independent pixels already absorb
// the usual scale factors, so this is 1 unless the screen reports a density of its own.
double DesignScale();
int Scaled(int designPixels);
int Unscaled(int screenPixels);
QRect ScaledRect(const TBounds& bounds);
TBounds UnscaledRect(const QRect& rect);

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The font a definition names, with the Japanese face its Japanese text shows in. Where the
// system lacks the named face, a free one of the same metrics stands in when installed, else
// the system's substitute; the button then makes room for its caption.
QFont DefinitionFont(const TFontDefinition& definition);

// The form's side of anchoring and tab order, for the controls placed on it.
void PlaceOnForm(TForm& form, QWidget& control, const QRect& designed, TAnchors anchors,
                 int tabOrder);

} // namespace QtBackend
