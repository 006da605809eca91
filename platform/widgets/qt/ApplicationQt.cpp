#include "ControlQt.h"
#include "platform/EndProcess.h"
#include "platform/session/SessionBus.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

struct TApplication::Impl {
    // The toolkit keeps a reference to the argument count and reads the vector for its lifetime.
    std::string programName;
    int argc = 1;
    std::array<char*, 2> argv{};
    std::unique_ptr<QApplication> application;
};

namespace {

// The window shows the art built into the program, the same that is installed into the icon
// theme: looking the desktop id up in an uncached theme probes over a thousand files and costs
// about a quarter of the start-up. The desktop's own taskbar and launcher still find the theme's
// icon through the desktop entry.
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64}) {
        // Raw RGBA bytes rather than PNG: Qt's image reader loads every image-format plugin
        // (the SVG one with its library) before it reads a PNG, even when told the format.
        const QResource pixels(QStringLiteral(":/program-icon/%1.rgba").arg(size));
        const QByteArray bytes = pixels.uncompressedData();
        if (bytes.size() == qsizetype{size} * size * 4) {
            const QImage image(reinterpret_cast<const uchar*>(bytes.constData()), size, size,
                               QImage::Format_RGBA8888);
            // A deep copy: the image only borrows the bytes, which this loop pass frees.
            icon.addPixmap(QPixmap::fromImage(image.copy()));
        }
    }
    return icon;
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

// The program's own application object is never destroyed (Application.cpp), since the toolkit
// may end the process from inside its loop; one made and destroyed while the toolkit lives
// releases its forms and the toolkit here.
TApplication::~TApplication() {
    Finalize();
}

void TApplication::Initialize(const TProgramIdentity& identity) {
    if (impl_ != nullptr) {
        return;
    }
    impl_ = std::make_unique<Impl>();
    // The toolkit sees the program's name and nothing else, so no argument ever acts.
    impl_->programName = LowerCase(identity.Name);
    impl_->argv = {impl_->programName.data(), nullptr};
    QGuiApplication::setDesktopFileName(QtBackend::FromUtf8(identity.DesktopId));
    // The toolkit's D-Bus library (and GLib's, in the libraries it loads) would otherwise ask
    // dbus-launch for a bus where none runs, and wait with no deadline on a session or
    // accessibility bus that does not answer: the accessibility bridge asks them on the
    // window's thread.
    SessionBus::KeepFromLaunchingOne();
    impl_->application = std::make_unique<QApplication>(impl_->argc, impl_->argv.data());
    QGuiApplication::setApplicationName(QtBackend::FromUtf8(identity.Name));
    QGuiApplication::setWindowIcon(ProgramIcon());
}

// Every top-level window without a parent has its own taskbar entry under Qt, which is what
// the setting asks for; nothing is left to do.

void TApplication::Run() {
    if (mainForm_ == nullptr) {
        Finalize();
        return;
    }
    // The toolkit ends the process from inside its loop with exit() when it loses the display
    // (status 1): that end too stops at this exit handler, registered after the libraries' own
    // so far, so that it runs before them.
    static_cast<void>(on_exit([](int status, void*) { EndProcess(status); }, nullptr));
    mainForm_->Show();
    EndProcess(QApplication::exec());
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
