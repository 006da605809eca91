#include "SoundTypes.h"

namespace {

// The first row is the simple beep: it has no constant, and its description sits one column
// early, where the others show their sound event.
constexpr std::array<std::string_view, 2> SimpleBeepTexts{
    "$ffffffff", "コンピュータのスピーカーによる標準ビープ音"};
constexpr std::array<std::string_view, 3> AsteriskTexts{"$00000040", "SystemAsterisk",
                                                        "メッセージ（情報）"};
constexpr std::array<std::string_view, 3> ExclamationTexts{"$00000030", "SystemExclamation",
                                                           "メッセージ（警告）"};
constexpr std::array<std::string_view, 3> HandTexts{"$00000010", "SystemHand", "システムエラー"};
constexpr std::array<std::string_view, 3> QuestionTexts{"$00000020", "SystemQuestion",
                                                        "メッセージ（問い合わせ）"};
constexpr std::array<std::string_view, 3> OkTexts{"$00000000", "SystemDefault", "一般の警告音"};

} // namespace

const std::array<SoundTypeRow, 6> SoundTypeRows{{
    {"", SimpleBeepTexts},
    {"MB_ICONASTERISK", AsteriskTexts},
    {"MB_ICONEXCLAMATION", ExclamationTexts},
    {"MB_ICONHAND", HandTexts},
    {"MB_ICONQUESTION", QuestionTexts},
    {"MB_OK", OkTexts},
}};
