// The baseline: the least a Qt 6 Widgets program does to show a window of Quorvane's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(329, 165);
    window.show();
    return QApplication::exec();
}
