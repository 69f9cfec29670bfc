#pragma once
// Windows metafiles (.wmf, .emf) as pictures: the metafile is turned into an
// SVG document (libwmf for WMF, libemf2svg for EMF) and drawn by Qt SVG with
// kMetafileSide pixels on its longer side, on a transparent ground.

#include <QImage>
#include <QString>

constexpr int kMetafileSide = 1024;

// Whether the name ends in ".wmf" or ".emf" (any case).
bool IsMetafileName(const QString& FileName);

// The drawn picture (ARGB32), or a null picture with the reason in *Why
// (also logged) when the file cannot be read or draws nothing.
QImage LoadMetafilePicture(const QString& FileName, QString* Why = nullptr);

// The size LoadMetafilePicture gives, from the same drawing; 0 x 0 when none.
QSize MetafilePictureSize(const QString& FileName);
