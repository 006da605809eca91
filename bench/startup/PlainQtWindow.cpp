// The same window as Quorvane's, written straight against Qt 6 Widgets as any program would:
// the caption, size and font, the list with its four Japanese headers and six rows, and the
// disabled button. No widget layer and no sound service; what Quorvane costs beyond it is
// what its own layers cost.
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quorvane"));
    window.resize(329, 165);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    window.setFont(font);

    QTreeWidget list(&window);
    list.setGeometry(4, 4, 321, 129);
    list.setRootIsDecorated(false);
    list.setHeaderLabels({QStringLiteral("変数定義名"), QStringLiteral("値"),
                          QStringLiteral("説明"), QStringLiteral("日本語説明")});
    const int widths[] = {160, 80, 130, 130};
    for (int column = 0; column < 4; ++column) {
        list.setColumnWidth(column, widths[column]);
    }
    const QStringList rows[] = {
        {QString(), QStringLiteral("$ffffffff"),
         QStringLiteral("コンピュータのスピーカーによる標準ビープ音")},
        {QStringLiteral("MB_ICONASTERISK"), QStringLiteral("$00000040"),
         QStringLiteral("SystemAsterisk"), QStringLiteral("メッセージ（情報）")},
        {QStringLiteral("MB_ICONEXCLAMATION"), QStringLiteral("$00000030"),
         QStringLiteral("SystemExclamation"), QStringLiteral("メッセージ（警告）")},
        {QStringLiteral("MB_ICONHAND"), QStringLiteral("$00000010"), QStringLiteral("SystemHand"),
         QStringLiteral("システムエラー")},
        {QStringLiteral("MB_ICONQUESTION"), QStringLiteral("$00000020"),
         QStringLiteral("SystemQuestion"), QStringLiteral("メッセージ（問い合わせ）")},
        {QStringLiteral("MB_OK"), QStringLiteral("$00000000"), QStringLiteral("SystemDefault"),
         QStringLiteral("一般の警告音")},
    };
    for (const QStringList& row : rows) {
        list.addTopLevelItem(new QTreeWidgetItem(row));
    }

    QPushButton button(QStringLiteral("MessageBeep"), &window);
    button.setGeometry(252, 136, 75, 25);
    button.setEnabled(false);

    window.show();
    return QApplication::exec();
}
