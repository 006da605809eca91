// How much of a push button's width its caption may use, as the style draws it.
#pragma once

#include <QPushButton>
#include <QStyleOptionButton>

namespace QtBackend {

inline int CaptionRoom(const QPushButton& button, int width) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.rect = QRect(0, 0, width, button.height());
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

inline int CaptionWidth(const QPushButton& button) {
    return button.fontMetrics().horizontalAdvance(button.text());
}

} // namespace QtBackend
