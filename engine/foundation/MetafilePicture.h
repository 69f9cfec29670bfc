#pragma once
// Windows metafiles (.wmf, .emf) as pictures: the metafile is turned into an
// SVG document (libwmf for WMF, libemf2svg for EMF) and drawn by Qt SVG at
// the size asked for, on a transparent ground.

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

// The longer side of a metafile drawn without a size asked for.
constexpr int kMetafileSide = 1024;
// The most pixels one drawing may take (128 MB of ARGB).
constexpr int kMaxMetafilePixels = 1 << 25;

// The size a drawing of Natural proportions is drawn at. With Asked of
// positive width and height: Asked's width when it is the larger, else
// Asked's height, the other side in proportion (a 200 x 100 drawing asked at
// 400 x 300 is 400 x 200). Without: kMetafileSide on the longer side. Either
// way shrunk as a whole to kMaxMetafilePixels; empty for a drawing of no size.
QSize MetafileDrawnSize(QSizeF Natural, QSize Asked);

// Whether the name ends in ".wmf" or ".emf" (any case).
bool IsMetafileName(const QString& FileName);

// The picture drawn at MetafileDrawnSize(its proportions, QSize(Width,
// Height)) (ARGB32), or a null picture with the reason in *Why (also logged)
// when the file cannot be read or draws nothing.
QImage LoadMetafilePicture(const QString& FileName, int Width, int Height, QString* Why = nullptr);

// The size LoadMetafilePicture gives without a size asked for; 0 x 0 when none.
QSize MetafilePictureSize(const QString& FileName);
