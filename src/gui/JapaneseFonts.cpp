#include "gui/JapaneseFonts.h"

#include <QStringList>

namespace dotshift::JapaneseFonts {

// fontconfig knows no alias for the Windows names; without the IPA fallback in the list, kana
// fall back glyph by glyph into whatever font has them.
QFont Proportional()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS PGothic"), QStringLiteral("ＭＳ Ｐゴシック"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("sans-serif")});
    font.setPixelSize(12);
    return font;
}

QFont Monospaced()
{
    QFont font;
    // Noto's monospaced face before IPA Gothic, whose screen bitmaps draw "." as ",".
    font.setFamilies({QStringLiteral("MS Gothic"), QStringLiteral("ＭＳ ゴシック"),
                      QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"),
                      QStringLiteral("monospace")});
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

}  // namespace dotshift::JapaneseFonts
