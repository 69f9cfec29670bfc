#include "VeyFrameCreator.h"

#include "ImageUtils.h"
#include "Numbers.h"
#include "ProgramFolder.h"
#include "StoredPaths.h"
#include "TextFiles.h"
#include "VeyEffects.h"
#include "VeyProjectFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The frame size the dialog offers and the size scales presets may carry
// (the shipped ones use 80 and 100). Stored values outside them would ask for
// frames of gigabytes, or overflow.
constexpr int kMinFrameSize = 5, kMaxFrameSize = 70;
constexpr int kMinFrameSizeScale = 10, kMaxFrameSizeScale = 400;
// The largest side of a framed picture: beyond it the picture is shrunk as it
// is for a maximum size, so a frame's bitmap stays bounded (1 GB at most).
constexpr int kMaxFramedSide = 16384;

int boundedFrameSize(int64_t v) {
    return int(std::clamp<int64_t>(v, kMinFrameSize, kMaxFrameSize));
}
int boundedFrameSizeScale(int64_t v) {
    return int(std::clamp<int64_t>(v, kMinFrameSizeScale, kMaxFrameSizeScale));
}

void prepareTile(TBitmap32& tile) {
    tile.DrawMode = dmBlend;
    tile.SetResampler(std::make_unique<TLinearResampler>());
}

// Reads a picture at its own size; the bitmap stays empty when it cannot.
bool loadPicture(TBitmap32& bitmap, const QString& path) {
    if (LoadPictureToBitmap32(&bitmap, path, 0, 0).isEmpty()) return true;
    bitmap.Delete();
    return false;
}

void loadTile(TBitmap32& tile, const QString& path) {
    tile.Delete();
    if (QFileInfo(path).isFile()) loadPicture(tile, path);
    prepareTile(tile);
}

bool savePng(const TBitmap32& bitmap, const QString& path) {
    return SaveBitmap32ToFile(&bitmap, path);
}

QString relativeToProgramFolder(const QString& path) {
    const QString folder = ProgramFolder();
    if (path.startsWith(folder, Qt::CaseInsensitive)) return path.mid(folder.size());
    return path;
}

QString absoluteFromPreset(const QString& presetFileName) {
    return QFileInfo(presetFileName).isAbsolute() ? presetFileName : ProgramFolder() + presetFileName;
}

// Draws the edge picture along the four sides of the inner rectangle R, each
// copy turned so that the side that was its bottom faces the picture.
void drawEdges(TBitmap32& dst, TBitmap32& edge, int t, const TRect& R) {
    // A frame of no thickness has no edges (its tile length would be 0 and
    // the tile count infinite).
    if (dst.Empty() || edge.Empty() || t <= 0) return;
    const int W = dst.Width(), H = dst.Height();
    const double L = double(edge.Width()) * t / edge.Height();
    auto layout = [L](int s, double& step) {
        const int n = std::max<int64_t>(1, Round(s / L + 0.4));
        step = double(s) / n;
    };
    double stepX, stepY;
    layout(R.Right - R.Left, stepX);
    layout(R.Bottom - R.Top, stepY);

    for (double x = R.Left; Round(x) < R.Right; x += stepX)
        edge.DrawTo(dst, TRect{RoundInt(x), 0, RoundInt(x + stepX), t});
    edge.Rotate270();
    for (double y = R.Top; Round(y) < R.Bottom; y += stepY)
        edge.DrawTo(dst, TRect{0, RoundInt(y), t, RoundInt(y + stepY)});
    edge.Rotate180();
    for (double y = R.Top; Round(y) < R.Bottom; y += stepY)
        edge.DrawTo(dst, TRect{W - t, RoundInt(y), W, RoundInt(y + stepY)});
    edge.Rotate90();
    for (double x = R.Left; Round(x) < R.Right; x += stepX)
        edge.DrawTo(dst, TRect{RoundInt(x), H - t, RoundInt(x + stepX), H});
    edge.Rotate180();
}

// The corner size for tiles scaled so that the edge is t high.
void cornerSize(const TBitmap32& corner, const TBitmap32& edge, int t, int& cw, int& ch) {
    const double k = double(t) / edge.Height();
    cw = RoundInt(k * corner.Width());
    ch = RoundInt(k * corner.Height());
}

// Draws a corner picture of cw × ch into one corner of the frame, clockwise
// from the top left (0) to the bottom left (3), clipped to that corner's
// quarter so that the corners of a small frame do not overlap.
void drawCorner(TBitmap32& dst, const TBitmap32& corner, int quarter, int cw, int ch) {
    const int W = dst.Width(), H = dst.Height();
    const bool right = quarter == 1 || quarter == 2, bottom = quarter >= 2;
    const int x = right ? W - cw : 0, y = bottom ? H - ch : 0;
    const int qx = right ? W / 2 : 0, qy = bottom ? H / 2 : 0;
    dst.SetClipRect(TRect{qx, qy, right ? W : W / 2, bottom ? H : H / 2});
    corner.DrawTo(dst, TRect{x, y, x + cw, y + ch});
}

// The drawings with corner pictures: the corner size from Sizing (scaled as
// the edge tile is), the corners by DrawCorners(cw, ch), then the edges
// between them. Nothing for an empty frame or edge or a frame of no thickness.
template <typename DrawCornersProc>
void drawCornersAndEdges(TBitmap32& dst, const TBitmap32& sizing, TBitmap32& edge, int t,
                         DrawCornersProc DrawCorners) {
    if (dst.Empty() || edge.Empty() || t <= 0) return;
    int cw = 0, ch = 0;
    cornerSize(sizing, edge, t, cw, ch);
    DrawCorners(cw, ch);
    dst.ResetClipRect();
    drawEdges(dst, edge, t, TRect{cw, ch, dst.Width() - cw, dst.Height() - ch});
}

} // namespace

// ---------------------------------------------------------------------------
// Unit routines

void FillColorKeepAlpha(TBitmap32& Bitmap, TColor32 Color) {
    const int count = Bitmap.Width() * Bitmap.Height();
    TColor32* p = Bitmap.Bits();
    for (int i = 0; i < count; ++i)
        p[i] = (p[i] & 0xFF000000u) | (Color & 0x00FFFFFFu);
}

void StretchBitmapTo(TBitmap32& Bitmap, int w, int h) {
    if (Bitmap.Width() == w && Bitmap.Height() == h) return;
    // The old pixels are shared, not copied: SetSize gives Bitmap new ones.
    // (A 12 MP copy costs more in fresh pages than the stretch itself.)
    TBitmap32 old;
    old.LoadFromImage(Bitmap.Image());
    old.SetResampler(std::make_unique<TLinearResampler>());
    Bitmap.SetSizeForOverwrite(w, h);
    if (old.Empty() || Bitmap.Empty()) {
        Bitmap.Clear(0x00FFFFFFu);
        return;
    }
    // The stretch covers every pixel, so it is copied in, and only the pixels
    // that are not opaque get what blending over transparent white gives them
    // (a photo has none; clearing first would cost a pass over every pixel,
    // and when the stretch saw only opaque rows there is nothing to look for).
    old.DrawMode = dmOpaque;
    if (StretchTransfer(Bitmap, Bitmap.BoundsRect(), old, old.BoundsRect())) return;
    TColor32* p = Bitmap.Bits();
    const size_t count = size_t(w) * size_t(h);
    bool blended = false;
    for (size_t i = 0; i < count; i += 8) {
        // Eight at a time: a photo's pixels are all opaque.
        const size_t n = std::min<size_t>(8, count - i);
        TColor32 all = 0xFF000000u;
        for (size_t k = 0; k < n; ++k)
            all &= p[i + k];
        if (all == 0xFF000000u) continue;
        for (size_t k = 0; k < n; ++k)
            if ((p[i + k] >> 24) != 0xFFu) {
                p[i + k] = BlendReg(p[i + k], 0x00FFFFFFu);
                blended = true;
            }
    }
    if (blended) Bitmap.Changed();
}

void DrawFrameEdges(TBitmap32& Dst, TBitmap32& Edge, int t) {
    drawEdges(Dst, Edge, t, TRect{t, t, Dst.Width() - t, Dst.Height() - t});
}

void DrawFrameSameCorners(TBitmap32& Dst, TBitmap32& Corner, TBitmap32& Edge, int t) {
    drawCornersAndEdges(Dst, Corner, Edge, t, [&](int cw, int ch) {
        if (Corner.Empty()) return;
        // Turned a quarter clockwise from each corner to the next.
        for (int quarter = 0; quarter < 4; ++quarter) {
            drawCorner(Dst, Corner, quarter, cw, ch);
            Corner.Rotate90();
        }
    });
}

void DrawFrameTwoCorners(TBitmap32& Dst, TBitmap32& Corner1, TBitmap32& Corner2, TBitmap32& Edge, int t) {
    drawCornersAndEdges(Dst, Corner1, Edge, t, [&](int cw, int ch) {
        // Each picture goes into its corner and, turned a half turn, into the
        // opposite one.
        const std::pair<TBitmap32*, int> corners[] = {{&Corner1, 0}, {&Corner2, 1}};
        for (const auto& [corner, quarter] : corners) {
            if (corner->Empty()) continue;
            drawCorner(Dst, *corner, quarter, cw, ch);
            corner->Rotate180();
            drawCorner(Dst, *corner, quarter + 2, cw, ch);
            corner->Rotate180();
        }
    });
}

void LoadFramePresetPreview(TBitmap32& Bitmap, const QString& Str) {
    Bitmap.Delete();
    if (Str.isEmpty()) return;
    try {
        TFrameCreator frame;
        frame.LoadFromString(Str, false);
        if (frame.PresetFileName.isEmpty()) return;
        const QString preview = QFileInfo(absoluteFromPreset(frame.PresetFileName)).absolutePath() +
                                QStringLiteral("/Preview.png");
        if (QFileInfo(preview).isFile()) loadPicture(Bitmap, preview);
    } catch (...) {
        Bitmap.Delete();
    }
}

// ---------------------------------------------------------------------------
// TFrameCreator

TFrameCreator::TFrameCreator()
    : TopLeftBitmap(std::make_unique<TBitmap32>()), TopCenterBitmap(std::make_unique<TBitmap32>()),
      TopRightBitmap(std::make_unique<TBitmap32>()) {
    for (TBitmap32* tile : {TopLeftBitmap.get(), TopCenterBitmap.get(), TopRightBitmap.get()})
        prepareTile(*tile);
    Clear();
}

TFrameCreator::~TFrameCreator() = default;

void TFrameCreator::Clear() {
    Active = false;
    PresetFileName.clear();
    FromRecentsPage = false;
    FrameSize = 20;
    FrameSizeScale = 100;
    FrameCreatorStyle = fcsFill;
    CustomFillColor = 0;
    DefaultFillColor = kFrameNoDefaultColor;
    TopLeftBitmap->Delete();
    TopCenterBitmap->Delete();
    TopRightBitmap->Delete();
}

bool TFrameCreator::drawsAround() const {
    return FrameCreatorStyle != fcsType3InSameCorner && FrameCreatorStyle != fcsType4TwoCorner;
}

int TFrameCreator::GetSizeFrame(TPoint SrcSize) const {
    // Values set by code are held to the thickest frame the stored ranges
    // allow (280 / 250 of the mean side), so a frame stays a few times the
    // picture at most.
    constexpr double kMaxFactor = double(kMaxFrameSize) * kMaxFrameSizeScale / 100.0;
    const float f = float(std::min(FrameSize * double(FrameSizeScale) / 100.0, kMaxFactor));
    // A negative thickness (only from stored data) would cut into the picture.
    return std::max(0, RoundInt(double((int64_t(SrcSize.X) + SrcSize.Y) / 2) * double(f) / 250.0));
}

int TFrameCreator::GetAddSizeFrame(TPoint SrcSize) const {
    return drawsAround() ? GetSizeFrame(SrcSize) : 0;
}

TPoint TFrameCreator::GetSizeFrameBitmap(TPoint SrcSize) const {
    const int64_t a = GetAddSizeFrame(SrcSize);
    auto side = [a](int s) { return int(std::min<int64_t>(int64_t(s) + 2 * a, INT32_MAX)); };
    return TPoint{side(SrcSize.X), side(SrcSize.Y)};
}

void TFrameCreator::SetFrameElement(int Index, const QString& FileName) {
    if (!QFileInfo(FileName).isFile()) return;
    TBitmap32* tile = Index == 1   ? TopLeftBitmap.get()
                      : Index == 2 ? TopCenterBitmap.get()
                      : Index == 3 ? TopRightBitmap.get()
                                   : nullptr;
    if (!tile) return;
    loadTile(*tile, FileName);
}

void TFrameCreator::DrawFrame(TBitmap32& DstBitmap, TPoint SrcSize) {
    if (!Active) return;
    DstBitmap.DrawMode = dmBlend;
    const TPoint size = GetSizeFrameBitmap(SrcSize);
    DstBitmap.SetSize(size.X, size.Y);
    const bool custom = CustomFillColor != 0 && DefaultFillColor == kFrameNoDefaultColor;
    const bool tiled = FrameCreatorStyle >= fcsType1SingleBitmap && FrameCreatorStyle <= fcsType4TwoCorner;
    // The fill style is cleared to white below: one pass over the pixels.
    if (tiled) DstBitmap.Clear((custom ? CustomFillColor : DefaultFillColor) & 0x00FFFFFFu);
    const int t = GetSizeFrame(SrcSize);
    switch (FrameCreatorStyle) {
    case fcsType1SingleBitmap:
        DrawFrameEdges(DstBitmap, *TopCenterBitmap, t);
        break;
    case fcsType2SameCorner:
    case fcsType3InSameCorner:
        DrawFrameSameCorners(DstBitmap, *TopLeftBitmap, *TopCenterBitmap, t);
        break;
    case fcsType4TwoCorner:
        DrawFrameTwoCorners(DstBitmap, *TopLeftBitmap, *TopRightBitmap, *TopCenterBitmap, t);
        break;
    default:
        DstBitmap.Clear(clWhite32);
        break;
    }
    // The user's colour with the tiles' shape.
    if (custom) FillColorKeepAlpha(DstBitmap, CustomFillColor);
}

void TFrameCreator::DrawFrameToBitmap(TBitmap32& DstBitmap, int MaxSize) {
    if (!Active) return;
    int W = DstBitmap.Width(), H = DstBitmap.Height();
    if (W < 1 || H < 1) return;
    // No limit still means a bounded bitmap.
    const int64_t limit = MaxSize > 0 ? std::min(MaxSize, kMaxFramedSide) : kMaxFramedSide;
    int64_t a = GetAddSizeFrame(TPoint{W, H});
    auto tooLarge = [&](double w, double h) {
        return w + 2.0 * double(a) > double(limit) || h + 2.0 * double(a) > double(limit);
    };
    if (tooLarge(W, H)) {
        double w = W, h = H;
        // Never below one pixel: a maximum too small for any frame gives the
        // smallest picture, not an empty one.
        do {
            w = std::max(1.0, w * 0.9);
            h = std::max(1.0, h * 0.9);
            a = GetAddSizeFrame(TPoint{RoundInt(w), RoundInt(h)});
        } while (tooLarge(w, h) && (w > 1.0 || h > 1.0));
        DstBitmap.SetResampler(std::make_unique<TDraftResampler>());
        StretchBitmapTo(DstBitmap, std::max(1, RoundInt(w)), std::max(1, RoundInt(h)));
        W = DstBitmap.Width();
        H = DstBitmap.Height();
    }
    TBitmap32 frame;
    frame.DrawMode = dmBlend;
    frame.SetResampler(std::make_unique<TLinearResampler>());
    DrawFrame(frame, TPoint{W, H});
    if (drawsAround()) {
        DstBitmap.DrawMode = dmBlend;
        DstBitmap.CombineMode = cmMerge;
        DstBitmap.DrawTo(frame, (frame.Width() - W) / 2, (frame.Height() - H) / 2);
        // Takes the framed pixels over without copying them, then the
        // frame's drawing settings as Assign would.
        DstBitmap.LoadFromImage(frame.Image());
        DstBitmap.DrawMode = frame.DrawMode;
        DstBitmap.CombineMode = frame.CombineMode;
        DstBitmap.MasterAlpha = frame.MasterAlpha;
        DstBitmap.OuterColor = frame.OuterColor;
        DstBitmap.SetResampler(frame.Resampler().Clone());
    } else {
        DstBitmap.CombineMode = cmBlend;
        frame.CombineMode = cmBlend;
        frame.DrawTo(DstBitmap, 0, 0);
    }
}

bool TFrameCreator::SavePreviewToFile(const QString& FileName) {
    TBitmap32 bitmap(512, 512);
    bitmap.Clear(clSkyBlue32);
    DrawFrameToBitmap(bitmap, 0);
    const int side = bitmap.Width() / 4;
    TBitmap32 cut(side, side);
    cut.Clear(0);
    for (int y = 0; y < side && y < bitmap.Height(); ++y)
        std::copy_n(bitmap.ScanLine(y), std::min(side, bitmap.Width()), cut.ScanLine(y));
    return savePng(cut, FileName);
}

void TFrameCreator::SaveToPreset(const QString& FileName) {
    const QString folder = QFileInfo(FileName).absolutePath() + QLatin1Char('/');
    // Large tiles are brought down to about 400 pixels, even sizes.
    if (!TopCenterBitmap->Empty() && (TopCenterBitmap->Width() > 480 || TopCenterBitmap->Height() > 480)) {
        const float k = float(std::max(TopCenterBitmap->Height() / 400.0, TopCenterBitmap->Width() / 400.0));
        if (k > 1) {
            for (TBitmap32* tile : {TopCenterBitmap.get(), TopLeftBitmap.get(), TopRightBitmap.get()}) {
                if (tile->Empty()) continue;
                StretchBitmapTo(*tile, 2 * (RoundInt(tile->Width() / double(k)) / 2),
                                2 * (RoundInt(tile->Height() / double(k)) / 2));
                prepareTile(*tile);
            }
        }
    }
    // Written whole or not at all (temporary file renamed over the old one).
    WriteTextLines(folder + QStringLiteral("Preset.dat"),
                   {QStringLiteral("Style=%1").arg(int(FrameCreatorStyle)),
                    QStringLiteral("DefColor=%1").arg(quint32(DefaultFillColor)),
                    QStringLiteral("Scale=%1").arg(FrameSizeScale)},
                   TTextEncoding::teUtf16LE);
    if (!TopLeftBitmap->Empty()) savePng(*TopLeftBitmap, folder + QStringLiteral("TopL.png"));
    if (!TopCenterBitmap->Empty()) savePng(*TopCenterBitmap, folder + QStringLiteral("TopC.png"));
    if (!TopRightBitmap->Empty()) savePng(*TopRightBitmap, folder + QStringLiteral("TopR.png"));
    SavePreviewToFile(folder + QStringLiteral("Preview.png"));
}

void TFrameCreator::LoadPreset(const QString& FileName, bool LoadBitmaps) {
    // FileName may be PresetFileName itself, which is emptied first.
    const QString fileName = FileName;
    PresetFileName.clear();
    TopLeftBitmap->Delete();
    TopCenterBitmap->Delete();
    TopRightBitmap->Delete();
    const QString folder = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("Preset.dat");
    if (!QFileInfo(path).isFile()) return;
    QStringList lines;
    if (ReadTextLines(path, &lines)) {
        // Name=Value lines, names without regard to letter case.
        auto value = [&lines](const QString& name) -> QString {
            for (const QString& line : lines) {
                const int eq = line.indexOf(QLatin1Char('='));
                if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                    return line.mid(eq + 1).trimmed();
            }
            return QString();
        };
        bool ok = false;
        const int style = value(QStringLiteral("Style")).toInt(&ok);
        FrameCreatorStyle = TFrameCreatorStyle(ok ? style : 0);
        const qint64 color = value(QStringLiteral("DefColor")).toLongLong(&ok);
        DefaultFillColor = TColor32(quint64(ok ? color : -1) & 0xFFFFFFFFu);
        const int scale = value(QStringLiteral("Scale")).toInt(&ok);
        FrameSizeScale = ok ? boundedFrameSizeScale(scale) : 100;
    }
    PresetFileName = relativeToProgramFolder(path);
    if (LoadBitmaps) {
        loadTile(*TopLeftBitmap, folder + QStringLiteral("TopL.png"));
        loadTile(*TopCenterBitmap, folder + QStringLiteral("TopC.png"));
        loadTile(*TopRightBitmap, folder + QStringLiteral("TopR.png"));
    }
}

void TFrameCreator::SaveToXML(TProjectFile& XML, TElementDocXML* RootElement) const {
    TElementDocXML* e = XML.AddElementXML(QStringLiteral("FramesData"), RootElement);
    XML.WriteBoolean(e, QStringLiteral("AC"), Active);
    XML.WriteInteger(e, QStringLiteral("FS"), FrameSize);
    XML.WriteInteger(e, QStringLiteral("FSS"), FrameSizeScale);
    XML.WriteInteger(e, QStringLiteral("FCS"), int(FrameCreatorStyle));
    XML.WriteInteger(e, QStringLiteral("CFC"), qint64(quint32(CustomFillColor)));
    XML.WriteInteger(e, QStringLiteral("DFC"), qint64(quint32(DefaultFillColor)));
    XML.WriteString(e, QStringLiteral("PRST"), NativeToStored(PresetFileName));
    XML.WriteBoolean(e, QStringLiteral("FRP"), FromRecentsPage);
}

void TFrameCreator::LoadFromXML(TProjectFile& XML, TElementDocXML* RootElement, bool LoadBitmaps) {
    Clear();
    TElementDocXML* e = RootElement ? XML.GetElementXML(QStringLiteral("FramesData"), RootElement) : nullptr;
    if (!e) return;
    const QString stored = XML.ReadString(e, QStringLiteral("PRST"), QString());
    const QString native = StoredToNative(stored);
    if (!native.isEmpty()) {
        // A relative name is looked for under the program folder and may not
        // climb out of it; an absolute one that exists is kept.
        QString underProgram;
        const bool relative = QFileInfo(native).isRelative();
        if (!relative || JoinStoredRelative(ExePathBase(), stored, &underProgram)) {
            PresetFileName = (relative && QFileInfo(underProgram).isFile()) ? underProgram : native;
            if (QFileInfo(PresetFileName).isFile()) LoadPreset(PresetFileName, LoadBitmaps);
        }
    }
    auto readInt = [&](const char* key, qint64 current) {
        return XML.ReadInteger(e, QString::fromLatin1(key), current);
    };
    Active = XML.ReadBoolean(e, QStringLiteral("AC"), Active);
    FrameSize = boundedFrameSize(readInt("FS", FrameSize));
    FrameSizeScale = boundedFrameSizeScale(readInt("FSS", FrameSizeScale));
    FrameCreatorStyle =
        TFrameCreatorStyle(ClampToInt<int32_t>(double(readInt("FCS", int(FrameCreatorStyle)))));
    CustomFillColor = TColor32(quint64(readInt("CFC", qint64(CustomFillColor))) & 0xFFFFFFFFu);
    DefaultFillColor = TColor32(quint64(readInt("DFC", qint64(DefaultFillColor))) & 0xFFFFFFFFu);
    FromRecentsPage = XML.ReadBoolean(e, QStringLiteral("FRP"), FromRecentsPage);
}

QString TFrameCreator::SaveToString() const {
    return SaveSettingsString([this](TProjectFile& XML, TElementDocXML* Root) { SaveToXML(XML, Root); });
}

void TFrameCreator::LoadFromString(const QString& Str, bool LoadBitmaps) {
    Clear();
    // A damaged string leaves the defaults or what was read so far.
    LoadSettingsString(Str, [this, LoadBitmaps](TProjectFile& XML, TElementDocXML* Root) {
        LoadFromXML(XML, Root, LoadBitmaps);
    });
}
