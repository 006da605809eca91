#include "Anchors.h"
#include "ControlQt.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPalette>
#include <QResizeEvent>
#include <algorithm>
#include <vector>

namespace {

struct AnchoredControl {
    QPointer<QWidget> widget;
    QRect designed;
    TAnchors anchors;
    int tabOrder;
};

TBounds BoundsOf(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

QPalette::ColorRole ColourRole(TSystemColour colour) {
    switch (colour) {
    case TSystemColour::ButtonFace:
        return QPalette::Button;
    case TSystemColour::WindowText:
        return QPalette::WindowText;
    }
    return QPalette::Window;
}

// The form's window: it keeps its controls on their anchors whenever its client area resizes.
class FormWidget final : public QWidget {
public:
    explicit FormWidget(const TFormDefinition& definition)
        : designedSize_(QtBackend::Scaled(definition.ClientWidth),
                        QtBackend::Scaled(definition.ClientHeight)) {
        setWindowTitle(QtBackend::FromUtf8(definition.Caption));

        // The system's colours for the roles the definition names.
        QPalette colours = palette();
        colours.setBrush(QPalette::Window, colours.brush(ColourRole(definition.Colour)));
        colours.setBrush(QPalette::WindowText, colours.brush(ColourRole(definition.Font.Colour)));
        setPalette(colours);
        setAutoFillBackground(true);

        // The controls inherit the window's font.
        setFont(QtBackend::DefinitionFont(definition.Font));

        resize(designedSize_);
        move(QtBackend::Scaled(definition.Left), QtBackend::Scaled(definition.Top));
    }

    void Place(QWidget& control, const QRect& designed, TAnchors anchors, int tabOrder) {
        controls_.push_back({&control, designed, anchors, tabOrder});
        control.setGeometry(AnchoredRect(controls_.back()));
        ApplyTabOrder();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        for (const AnchoredControl& control : controls_) {
            if (control.widget != nullptr) {
                control.widget->setGeometry(AnchoredRect(control));
            }
        }
    }

private:
    QRect AnchoredRect(const AnchoredControl& control) const {
        const TBounds bounds =
            AnchoredBounds(BoundsOf(control.designed), control.anchors, designedSize_.width(),
                           designedSize_.height(), width(), height());
        return {bounds.Left, bounds.Top, bounds.Width, bounds.Height};
    }

    void ApplyTabOrder() {
        std::vector<const AnchoredControl*> sorted;
        for (const AnchoredControl& control : controls_) {
            sorted.push_back(&control);
        }
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            QWidget::setTabOrder(sorted[i - 1]->widget, sorted[i]->widget);
        }
    }

    QSize designedSize_;
    std::vector<AnchoredControl> controls_;
};

// A plain top-level widget reads to assistive technology as a filler; the form is a window, a
// frame to a screen reader, as a main window is.
QAccessibleInterface* FormAccessible(const QString& /*className*/, QObject* object) {
    if (auto* form = dynamic_cast<FormWidget*>(object)) {
        return new QAccessibleWidget(form, QAccessible::Window);
    }
    return nullptr;
}

FormWidget* MakeFormWidget(const TFormDefinition& definition) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(FormAccessible);
        return true;
    }();
    (void)factoryInstalled;
    return new FormWidget(definition);
}

} // namespace

void QtBackend::PlaceOnForm(TForm& form, QWidget& control, const QRect& designed, TAnchors anchors,
                            int tabOrder) {
    static_cast<FormWidget*>(form.Handle())->Place(control, designed, anchors, tabOrder);
}

TForm::TForm(TComponent* owner, const TFormDefinition& definition)
    : TControl(owner, std::make_unique<Impl>(MakeFormWidget(definition))) {}

// The controls' widgets are children of the window's: they go first, while it still exists.
TForm::~TForm() {
    DestroyComponents();
}

std::string TForm::Caption() const {
    return impl().widget->windowTitle().toStdString();
}

void TForm::Show() {
    impl().widget->show();
}

void TForm::Close() {
    impl().widget->close();
}
