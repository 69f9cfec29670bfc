/*
 * Packs a text emitter's text, font and style flags into one string and unpacks it again, with
 * line breaks as the working form between the parts.
 */
#include "ParticlesTextMask.h"

#include <QStringList>

namespace {

const QString kMarker = QStringLiteral("*TEXTMASK*");
const QString kJoint = QStringLiteral("||||");

} // namespace

// A bold "Hi" in Arial with separate letters gives "*TEXTMASK*Hi||||Arial||||1001".
QString ComposeParticlesTextMask(const TParticlesTextMask& Mask) {
    QString flags = QStringLiteral("0000");
    const bool on[] = {Mask.Bold, Mask.Italic, Mask.Underline, Mask.SeparateLetters};
    for (int i = 0; i < 4; ++i)
        if (on[i]) flags[i] = u'1';
    const QString lines = QStringList{Mask.Text, Mask.FontName, flags}.join(u'\n').trimmed();
    return kMarker + QString(lines).replace(u'\n', kJoint);
}

bool ParseParticlesTextMask(const QString& Value, TParticlesTextMask& Mask) {
    if (!Value.startsWith(u'*')) return false;
    const QStringList lines = Value.mid(kMarker.size()).replace(kJoint, QStringLiteral("\n")).split(u'\n');
    if (lines.size() <= 2) return false;
    if (!lines[0].isEmpty()) Mask.Text = lines[0];
    Mask.FontName = lines[1];
    const QString& flags = lines[2];
    // The flag order must match the array in ComposeParticlesTextMask; with a shorter line the
    // styles already in Mask stay.
    if (flags.size() > 3) {
        Mask.Bold = flags[0] == u'1';
        Mask.Italic = flags[1] == u'1';
        Mask.Underline = flags[2] == u'1';
        Mask.SeparateLetters = flags[3] == u'1';
    }
    return true;
}
