#pragma once
// The pictures that show a text style or a text animation in the galleries.
// Their sample text is the interface language's, so they are drawn when they
// are shown, from the style or preset file beside the gallery's picture (the
// picture stays the gallery's entry and its stand-in when the file is
// missing or unreadable). The shipped pictures are drawn at build time by
// the same routines.

#include <QByteArray>
#include <QImage>
#include <QString>

class QMovie;
class QObject;
class TAnimTextPreset;
class TTextStyle;

// "TEXT ABC" in the interface language.
QString StylePreviewSample();

// A text style's square preview on Background.
QImage DrawTextStylePreview(const TTextStyle& Style, QRgb Background);
// The preview of the style stored beside Picture (same name, ".txtst"), on
// the paper of the stored picture; null without a readable style.
QImage StylePreviewOf(const QString& Picture);

// An animation's thumbnail (Sample at rest over its faint entry) and its
// looping preview as GIF bytes.
QImage AnimTextThumbnail(const TAnimTextPreset& Preset, const QString& Sample);
QByteArray AnimTextPreviewGif(const TAnimTextPreset& Preset, const QString& Sample);
// The same for the preset stored beside Picture (".animtext"): null without
// a readable preset. The movie owns what it plays.
QImage AnimTextThumbnailOf(const QString& Picture);
QMovie* AnimTextPreviewMovieOf(const QString& Picture, QObject* Parent);
