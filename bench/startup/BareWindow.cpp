// The baselines: the least a Qt 6 Widgets program does to show a window of Quorvane's size, and
// (QUORVANE_BARE_WITH_TEXT) the same window showing one line of text, which is what starting
// the font system costs any program that shows text at all.
#include <QApplication>
#include <QWidget>
#ifdef QUORVANE_BARE_WITH_TEXT
#include <QLabel>
#endif

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(329, 165);
#ifdef QUORVANE_BARE_WITH_TEXT
    QLabel text(QStringLiteral("MessageBeep"), &window);
    text.move(4, 4);
#endif
    window.show();
    return QApplication::exec();
}
