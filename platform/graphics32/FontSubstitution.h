#pragma once
// The one table of font substitutes: font names that documents and presets
// carry (Arial, Tahoma …) but no package installs, mapped to the packaged fonts that replace them on Linux
// (metric-compatible where such a font exists). Every place that turns a
// stored font name into a QFont goes through SubstituteFontFamily.
//
// Needs a QGuiApplication (the font database lives there); call from any
// thread once it exists.

#include <QString>

// The family to hand to QFont for a stored font name: the substitute from the
// table when the name has one (letter case ignored), else the name unchanged.
QString SubstituteFontFamily(const QString& name);

// Whether a font can be drawn under this name: an installed family, or a name
// whose substitute is installed. Letter case ignored.
bool IsFontInstalled(const QString& name);
