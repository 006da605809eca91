#include "ControlQt.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <array>
#include <cctype>
#include <string>

struct TApplication::Impl {
    // The toolkit keeps a reference to the argument count and reads the vector for its lifetime.
    std::string programName;
    int argc = 1;
    std::array<char*, 2> argv{};
    std::unique_ptr<QApplication> application;
};

namespace {

// The desktop's icon theme names the icon by the program's desktop id; where the theme lacks
// it, the copy built into the program (if the build embedded one) stands in.
QIcon ProgramIcon(const std::string& programName) {
    const QString embedded =
        QStringLiteral(":/icons/%1.svg").arg(QString::fromStdString(programName));
    const QString themeName = QtBackend::FromUtf8(ProgramIdentity.DesktopId);
    return QIcon::fromTheme(themeName, QFile::exists(embedded) ? QIcon(embedded) : QIcon());
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

} // namespace

TApplication::TApplication() : TComponent(nullptr) {}

// Only reached with the toolkit still alive when a program never ran its loop nor finalised.
TApplication::~TApplication() {
    Finalize();
}

void TApplication::Initialize() {
    if (impl_ != nullptr) {
        return;
    }
    impl_ = std::make_unique<Impl>();
    // The toolkit sees the program's name and nothing else, so no argument ever acts.
    impl_->programName = LowerCase(ProgramIdentity.Name);
    impl_->argv = {impl_->programName.data(), nullptr};
    QGuiApplication::setDesktopFileName(QtBackend::FromUtf8(ProgramIdentity.DesktopId));
    impl_->application = std::make_unique<QApplication>(impl_->argc, impl_->argv.data());
    QGuiApplication::setApplicationName(QtBackend::FromUtf8(ProgramIdentity.Name));
    QGuiApplication::setWindowIcon(ProgramIcon(impl_->programName));
}

// Every top-level window without a parent has its own taskbar entry under Qt, which is what
// the setting asks for; nothing is left to do.

void TApplication::Run() {
    if (mainForm_ != nullptr) {
        mainForm_->Show();
        QApplication::exec();
    }
    Finalize();
}

void TApplication::ProcessMessages() {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

void TApplication::Finalize() {
    DestroyComponents();
    mainForm_ = nullptr;
    impl_.reset();
}
