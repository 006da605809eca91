#include "ControlQt.h"

#include <QFontDatabase>
#include <QStringList>
#include <string_view>

namespace {

// A face the definitions name but Linux systems lack, with the free face of the same metrics
// that stands in for it, and the Japanese face its Japanese text takes, as the Windows font
// link gives a Latin face a Japanese one. Naming the Japanese face keeps fontconfig from
// choosing one face for every script by the locale: under a Japanese locale its first choice
// for "Tahoma" would be a Japanese face, and the Latin texts would change their look.
struct StandIn {
    std::string_view requested;
    const char* compatibleFile;
    const char* japaneseFace;
};

constexpr StandIn StandIns[] = {
    {"Tahoma", QUORVANE_TAHOMA_COMPATIBLE_FILE, "IPAPGothic"},
};

// Registers the compatible face once per process, unless the system has the face itself.
void OfferCompatibleFace(const StandIn& standIn) {
    static bool offered = false;
    if (offered) {
        return;
    }
    offered = true;
    if (!QFontDatabase::hasFamily(QtBackend::FromUtf8(standIn.requested))) {
        QFontDatabase::addApplicationFont(QString::fromUtf8(standIn.compatibleFile));
    }
}

} // namespace

QFont QtBackend::DefinitionFont(const TFontDefinition& definition) {
    QStringList families{FromUtf8(definition.Name)};
    for (const StandIn& standIn : StandIns) {
        if (standIn.requested == definition.Name) {
            OfferCompatibleFace(standIn);
            families.append(QString::fromUtf8(standIn.japaneseFace));
        }
    }
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(Scaled(definition.PixelHeight));
    return font;
}
