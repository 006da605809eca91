// The list view's widget: a tree widget made to behave as a flat report list.
#pragma once

#include <QTreeWidget>

namespace QtBackend {

class ReportList final : public QTreeWidget {
public:
    explicit ReportList(QWidget* parent);

    // What a screen reader says for a row's first cell where it shows no text.
    QString emptyCaptionName;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void KeepSelectionVisible();
};

} // namespace QtBackend
