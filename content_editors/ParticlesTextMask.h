#pragma once
// The text emitter of a glow layer: the "*TEXTMASK*" string that stands in
// the layer's mask path for a picture: the text, the font name and four
// style flags (bold, italic, underline, separate letters), joined by "||||".

#include <QString>

struct TParticlesTextMask {
    QString Text;
    QString FontName;
    bool Bold = false, Italic = false, Underline = false, SeparateLetters = true;
};

// The string for Mask; the whole is trimmed of blanks and line breaks.
QString ComposeParticlesTextMask(const TParticlesTextMask& Mask);
// Reads a text-mask string into Mask: a non-empty text and the font are
// taken from a string of at least three lines, the flags only from a flag
// line of four characters or more. False (Mask unchanged) for a string that
// is no text mask or has fewer than three lines.
bool ParseParticlesTextMask(const QString& Value, TParticlesTextMask& Mask);
