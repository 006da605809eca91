#include "ControlQt.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

// Adds the face in `file` for the process, once, unless the system has `family` itself.
void OfferFace(const QString& family, std::string_view file) {
    static QStringList offered;
    if (offered.contains(family)) {
        return;
    }
    offered.append(family);
    if (!QFontDatabase::hasFamily(family)) {
        QFontDatabase::addApplicationFont(QtBackend::FromUtf8(file));
    }
}

} // namespace

// The definition's face, then its fallbacks in their order.
QFont QtBackend::DefinitionFont(const TFontDefinition& definition) {
    const QString name = FromUtf8(definition.Name);
    if (!definition.NameFile.empty()) {
        OfferFace(name, definition.NameFile);
    }
    QStringList families{name};
    for (const std::string_view fallback : definition.Fallbacks) {
        families.append(FromUtf8(fallback));
    }
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(Scaled(definition.PixelHeight));
    return font;
}
