#pragma once
// Right-to-left text (the program's right-to-left text mode). Qt shapes and
// orders the glyphs itself when a line is laid out, so what remains here is
// deciding each line's base direction.

#include <QString>
#include <Qt>

// Whether the text holds a right-to-left character (Hebrew, Arabic, …, or an
// explicit right-to-left mark or embedding).
bool HasRightToLeftText(const QString& text);

// The base direction to lay out one line with. In right-to-left mode a line
// that holds right-to-left text runs right to left; a line without any keeps
// left to right, so it is drawn as written rather than dropped or reordered.
Qt::LayoutDirection LineDirection(const QString& line, bool rightToLeftMode);
