#include "render/Fonts.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutions()
{
    // fontconfig alone maps the Song faces to whatever CJK font it finds first (often a sans or
    // a Japanese face), so name the Song faces explicitly, in order of preference. Qt keeps each
    // substitute once, so a second call adds nothing.
    const QStringList song = {QStringLiteral("AR PL UMing CN"),
                              QStringLiteral("Noto Serif CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("SimSun"), song);
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);
    QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
}
