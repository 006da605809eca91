#include "ControlQt.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>

namespace {

// Faces a definition may name that Linux systems lack, each with a file holding a free face of
// its metrics under its name (CMakeLists.txt); an empty file is none.
struct TFaceFile {
    std::string_view Family;
    std::string_view File;
};
constexpr std::array FaceFiles{TFaceFile{"Tahoma", QUORVANE_TAHOMA_COMPATIBLE_FILE}};

// Adds the face kept for `family` for the process, once, unless the system has `family` itself.
void OfferFace(std::string_view family) {
    static QStringList offered;
    const QString name = QtBackend::FromUtf8(family);
    if (offered.contains(name)) {
        return;
    }
    offered.append(name);
    for (const TFaceFile& face : FaceFiles) {
        if (face.Family == family && !face.File.empty() && !QFontDatabase::hasFamily(name)) {
            QFontDatabase::addApplicationFont(QtBackend::FromUtf8(face.File));
        }
    }
}

} // namespace

// The definition's face, then its fallbacks in their order.
QFont QtBackend::DefinitionFont(const TFontDefinition& definition) {
    OfferFace(definition.Name);
    QStringList families{FromUtf8(definition.Name)};
    for (const std::string_view fallback : definition.Fallbacks) {
        families.append(FromUtf8(fallback));
    }
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(Scaled(definition.PixelHeight));
    return font;
}
