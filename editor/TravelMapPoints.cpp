// The travel map's stops, its files and its timing.
#include "TravelMapPoints.h"

#include "DeadSaves.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Only the last suffix is replaced: "a.b.png" leads to "a.b.dat" in the same folder.
QString withDat(const QString& File) {
    const QFileInfo info(File);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".dat");
}

// A picture at full size; an empty picture for a file that is missing or
// does not decode.
QImage loadPicture(const QString& File) {
    if (File.isEmpty() || !QFileInfo(File).isFile()) return {};
    QImageReader reader(File);
    // Applies the orientation stored in the picture, so the width and height used for fitting are
    // those of the upright image.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Bytes of a text file as text: UTF-16 by its byte order mark, else UTF-8.
QString decodeText(const QByteArray& Bytes) {
    if (Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF")) {
        auto decoder =
            QStringDecoder(Bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless);
        // The mark is cut off by hand because a stateless decoder is not asked to interpret it.
        return decoder.decode(Bytes.mid(2));
    }
    // A UTF-8 mark left in place would become part of the first line and spoil the first name or
    // key.
    return QString::fromUtf8(Bytes.startsWith("\xEF\xBB\xBF") ? Bytes.mid(3) : Bytes);
}

// Reads at most Limit bytes, 1048576 by default, so a huge file under the expected name cannot
// fill memory. An unreadable file gives no bytes, which the parsers turn into a zero offset or
// three empty names.
QByteArray readSmallFile(const QString& File, qint64 Limit = 1 << 20) {
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(Limit);
}

// A route-picture name stays inside the route-picture folder: a relative
// "<folder>\<file>" without a drive, a leading slash or a ".." part.
bool isInsideName(const QString& Name) {
    // Expects forward slashes, so the caller converts backslashes first. Whole parts are compared:
    // "a/../b" is refused while "a..b/c" passes.
    if (Name.startsWith(QLatin1Char('/')) || Name.contains(QLatin1Char(':'))) return false;
    const QStringList parts = Name.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(),
                        [](const QString& p) { return p == QLatin1String(".."); });
}

} // namespace

QString MapAnimPathFolder() {
    return ProgramFolder() + QStringLiteral("Resources/MapAnimPath/");
}
QString MapMarkersFolder() {
    return MapAnimPathFolder() + QStringLiteral("Markers/");
}
QString MapTexturesFolder() {
    return MapAnimPathFolder() + QStringLiteral("Textures/");
}
QString MapPresetsFolder() {
    return MapAnimPathFolder() + QStringLiteral("Presets/");
}
QString MapCollectionFolder() {
    // Unlike its neighbours this path has no trailing slash, so a file name cannot simply be
    // appended.
    return MapAnimPathFolder() + QStringLiteral("Maps");
}

// Reads "OffsetX=12" style lines in any order and ignores the rest, section headings included. A
// key given twice takes its last value, and one that is not a whole number, such as "1.5", gives
// 0.
TPoint ParseMarkerOffset(const QByteArray& Bytes) {
    TPoint offset;
    const QString text = decodeText(Bytes);
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without an equals sign and those with nothing before it.
        if (eq <= 0) continue;
        const QString name = line.left(eq).trimmed();
        bool ok = false;
        const int value = line.mid(eq + 1).trimmed().toInt(&ok);
        if (name.compare(QLatin1String("OffsetX"), Qt::CaseInsensitive) == 0) offset.X = ok ? value : 0;
        if (name.compare(QLatin1String("OffsetY"), Qt::CaseInsensitive) == 0) offset.Y = ok ? value : 0;
    }
    return offset;
}

TPoint ReadMarkerOffset(const QString& MarkerFile) {
    return ParseMarkerOffset(readSmallFile(withDat(MarkerFile)));
}

// The line number decides which of the three pictures a name is for, so a blank or refused line
// leaves its own slot empty and the others do not move up. A line "Lines\red.png" becomes
// TexturesFolder followed by "Lines/red.png".
std::array<QString, 3> ParseRouteStyle(const QByteArray& Bytes, const QString& TexturesFolder) {
    std::array<QString, 3> pictures;
    const QStringList lines = decodeText(Bytes).split(QLatin1Char('\n'));
    for (int i = 0; i < 3 && i < lines.size(); ++i) {
        QString name = lines[i];
        // Splitting at the line feed leaves the carriage return of a Windows line ending on the
        // name.
        name.remove(QLatin1Char('\r'));
        name = name.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.isEmpty() || !isInsideName(name)) continue;
        pictures[size_t(i)] = TexturesFolder + name;
    }
    return pictures;
}

std::array<QString, 3> ReadRouteStyle(const QString& StyleThumbnail) {
    if (StyleThumbnail.isEmpty()) return {};
    return ParseRouteStyle(readSmallFile(withDat(StyleThumbnail)), MapTexturesFolder());
}

namespace {

// A save of this or another process writes the thumbnail under a name of
// its own first ("<base>.png.~<pid>-<n>"): while such a name of a live process
// is there, the style beside it is still being saved.
bool routeStyleBeingSaved(const QDir& Dir, const QString& Base) {
    // Hidden and system files are included so that a pending thumbnail is found whatever its
    // attributes.
    const QStringList pending =
        Dir.entryList({Base + QStringLiteral(".png.~*")}, QDir::Files | QDir::Hidden | QDir::System);
    return std::any_of(pending.begin(), pending.end(), [](const QString& Name) {
        // Cuts at the last ".~", so "Preset_1_2.png.~123-1" passes on ".~123-1", the part that
        // carries the process number.
        const qsizetype mark = Name.lastIndexOf(QStringLiteral(".~"));
        return ProcessAlive(ProcessOfName(Name.mid(mark), QStringLiteral(".~")));
    });
}

} // namespace

void SweepRouteStyleLeftovers(const QString& Folder) {
    const QDir dir(Folder);
    // Pending files of dead processes go first; the loop then deals with text files that have
    // neither a thumbnail nor a living save behind them.
    SweepDeadSaves(Folder);
    const QStringList styles = dir.entryList({QStringLiteral("Preset_*.dat")}, QDir::Files);
    for (const QString& style : styles) {
        const QString base = QFileInfo(style).completeBaseName();
        // The pending thumbnail is looked for before the thumbnail: a save
        // that renames it in between is then seen by the second look.
        if (routeStyleBeingSaved(dir, base)) continue;
        if (dir.exists(base + QStringLiteral(".png")) || dir.exists(base + QStringLiteral(".jpg"))) continue;
        QFile::remove(dir.filePath(style));
    }
}

// Returns the new style's base name without folder or suffix, or an empty string when nothing was
// saved. Pictures are stored in the layout ParseRouteStyle reads back, one line each.
QString WriteRouteStyle(const QString& Folder, const std::array<QString, 3>& Pictures,
                        const QImage& Thumbnail, const std::function<int()>& Random) {
    // The style list shows a style by its thumbnail: one without would never
    // be seen, and could never be chosen or removed.
    if (Thumbnail.isNull()) return {};
    // Leftovers are cleared before a name is drawn, so they do not keep names occupied.
    SweepRouteStyleLeftovers(Folder);
    const QDir dir(Folder);
    QString name;
    for (int attempt = 0; attempt < 1000 && name.isEmpty(); ++attempt) {
        // Two numbers from 0 to 254, given a Random that is not negative, make 65025 possible
        // names. The limit of 1000 draws ends the search in a crowded folder instead of looping
        // for ever.
        const QString candidate = QStringLiteral("Preset_%1%2").arg(Random() % 255).arg(Random() % 255);
        if (!dir.exists(candidate + QStringLiteral(".dat")) &&
            !dir.exists(candidate + QStringLiteral(".png")) && !routeStyleBeingSaved(dir, candidate))
            name = candidate;
    }
    if (name.isEmpty()) return {};
    QString text;
    for (size_t i = 0; i < Pictures.size(); ++i) {
        if (!Pictures[i].isEmpty()) {
            const QFileInfo info(Pictures[i]);
            // Just the last folder and the file name are kept, so a picture must lie one folder
            // below the textures folder to be found again.
            text += info.dir().dirName() + QLatin1Char('\\') + info.fileName();
        }
        // The break is written for an empty picture too, which keeps the following ones on their
        // own lines.
        if (i + 1 < Pictures.size()) text += QStringLiteral("\r\n");
    }
    QByteArray bytes("\xFF\xFE", 2);
    // QString stores its text in the machine's byte order, which agrees with the mark above on
    // little-endian machines. Each code unit takes two bytes, hence the doubled size.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The thumbnail is written first under a name of this process, the text
    // file next, and the thumbnail renamed in last: the list shows a style
    // only once it is whole, and a save killed at any point leaves a pending
    // thumbnail of a dead process, a text file without its thumbnail, or
    // both: the next sweep of the folder removes them.
    const QString thumbnail = dir.filePath(name + QStringLiteral(".png"));
    const QString pending = SaveTemporaryFor(thumbnail);
    // Common way out after a failure. A QSaveFile that was not committed drops its own temporary
    // file, so the pending thumbnail is what remains to be removed.
    const auto abandon = [&pending] {
        QFile::remove(pending);
        return QString();
    };
    {
        QFile picture(pending);
        // The explicit flush brings a full disk to light here, where it can still be reported. The
        // block around it closes the file before it is renamed.
        if (!picture.open(QIODevice::WriteOnly) || !Thumbnail.save(&picture, "PNG") || !picture.flush())
            return abandon();
    }
    SaveStep(pending);
    QSaveFile file(dir.filePath(name + QStringLiteral(".dat")));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return abandon();
    SaveStep(file.fileName());
    if (!file.commit()) return abandon();
    SaveStep(thumbnail);
    if (std::rename(QFile::encodeName(pending).constData(), QFile::encodeName(thumbnail).constData()) != 0) {
        // The text file is already in place at this point and would otherwise stay behind as a
        // style without a thumbnail.
        QFile::remove(file.fileName());
        return abandon();
    }
    return name;
}

// ---- stops --------------------------------------------------------------------------------

void TMapPoint::Clear() {
    // Empty names also reset the bitmaps, the stored file names and the marker's offset. Sizes are
    // shares of the view's height, times are milliseconds, and photo position 2 is centred above
    // the marker.
    SetMarker({});
    SetPhoto({});
    Pos = {};
    LastRect = {};
    LastPhotoRect = {};
    PhotoPos = 2;
    PhotoSize = 0.2f;
    MarkerSize = 0.1f;
    TimeRun = 3000;
    TimePause = 1000;
}

// The old marker is dropped before the new one is read, so a failed load leaves the stop without a
// marker. The file name is kept only for a picture that decoded, which ties a non-empty name to a
// usable bitmap.
void TMapPoint::SetMarker(const QString& FileName) {
    MarkerOffset = {};
    MarkerFileName.clear();
    MarkerBitmap = loadPicture(FileName);
    if (MarkerBitmap.isNull()) return;
    MarkerFileName = FileName;
    MarkerOffset = ReadMarkerOffset(FileName);
}

void TMapPoint::SetPhoto(const QString& FileName) {
    PhotoFileName.clear();
    PhotoBitmap = loadPicture(FileName);
    if (!PhotoBitmap.isNull()) PhotoFileName = FileName;
}

// ---- the view -----------------------------------------------------------------------------

TFloatPoint TMapView::MapToView(double X, double Y) const {
    // The offset is where the map's top left corner lies in the view. With offset -100 and zoom
    // 0.5, map pixel 400 appears at 100.
    return {TFloat(OffsetX + X * Zoom), TFloat(OffsetY + Y * Zoom)};
}

TFloatPoint TMapView::ViewToMap(double X, double Y) const {
    // A zoom of zero or less counts as 1, which avoids the division by zero.
    const double z = Zoom > 0 ? Zoom : 1.0;
    return {TFloat((X - OffsetX) / z), TFloat((Y - OffsetY) / z)};
}

TRect TMapView::DrawnMapRect() const {
    // The far edges are rounded from their own exact positions, not from a rounded width, so they
    // land where MapToView puts the map's corner.
    return {int(std::lround(OffsetX)), int(std::lround(OffsetY)), int(std::lround(OffsetX + MapWidth * Zoom)),
            int(std::lround(OffsetY + MapHeight * Zoom))};
}

TRect TMapView::ViewRectToMap(const TRect& R) const {
    const TFloatPoint a = ViewToMap(R.Left, R.Top), b = ViewToMap(R.Right, R.Bottom);
    // Each corner is rounded on its own, so a rectangle taken to the map and back can differ by a
    // pixel or more when the map is drawn enlarged.
    return {int(std::lround(a.X)), int(std::lround(a.Y)), int(std::lround(b.X)), int(std::lround(b.Y))};
}

TRect TMapView::MapRectToView(const TRect& R) const {
    const TFloatPoint a = MapToView(R.Left, R.Top), b = MapToView(R.Right, R.Bottom);
    return {int(std::lround(a.X)), int(std::lround(a.Y)), int(std::lround(b.X)), int(std::lround(b.Y))};
}

// Keeps the map from being dragged away from the view's edges. Drawn 1500 wide in a view of 1000
// it may have offsets from -500 to 0, so no gap opens at either side; drawn 600 wide it is centred
// at 200.
void TMapView::LimitOffsets() {
    auto limit = [](double& Offset, double Drawn, int ViewSide) {
        if (Drawn > ViewSide)
            Offset = std::clamp(Offset, ViewSide - Drawn, 0.0);
        else
            Offset = (ViewSide - Drawn) / 2;
    };
    limit(OffsetX, MapWidth * Zoom, ViewWidth);
    limit(OffsetY, MapHeight * Zoom, ViewHeight);
}

void TMapView::SetZoomKeepingCentre(double NewZoom) {
    // Half of the growth goes to each side, which holds the map's own centre still: a map 1000
    // wide going from zoom 1 to 1.5 shifts by -250, and its centre stays at 500. The old Zoom is
    // needed here, so it is replaced afterwards, and LimitOffsets comes last because it uses the
    // new one.
    OffsetX -= MapWidth * (NewZoom - Zoom) / 2;
    OffsetY -= MapHeight * (NewZoom - Zoom) / 2;
    Zoom = NewZoom;
    LimitOffsets();
}

// The largest zoom at which the whole map is visible. It exceeds 1 for a map smaller than the
// view, and is 1 while a size is still unknown.
double TMapView::FitRatio() const {
    if (ViewWidth <= 0 || ViewHeight <= 0 || MapWidth <= 0 || MapHeight <= 0) return 1.0;
    return std::min(double(ViewWidth) / MapWidth, double(ViewHeight) / MapHeight);
}

int MapZoomStep(int Percent, int Steps) {
    int z = Percent;
    for (int i = 0; i < std::abs(Steps); ++i) {
        const int step = z < 100 ? 3 : 5;
        z += Steps > 0 ? step : -step;
        // Catches 100 exactly when steps of 3 would miss it: 96 goes to 99 and so to 100. The
        // steps from 100 lead to 95 or 105, both outside this band, so the zoom does not stick
        // there.
        if (z >= 98 && z <= 102) z = 100;
        z = std::clamp(z, 10, 400);
    }
    return z;
}

// Places the marker so that its pointing spot, not its corner, is on the stop. Offset is in pixels
// of the marker picture and is scaled with it: an OffsetX of 20 in a picture 64 wide, drawn at 32,
// moves the square 10 to the left. A missing picture has zero size and gets no shift.
TRect MarkerSquare(const TPoint& Stop, int Side, int MarkerW, int MarkerH, const TPoint& Offset) {
    const int dx = MarkerW > 0 ? int(std::lround(double(Side) / MarkerW * Offset.X)) : 0;
    const int dy = MarkerH > 0 ? int(std::lround(double(Side) / MarkerH * Offset.Y)) : 0;
    return {Stop.X - dx, Stop.Y - dy, Stop.X - dx + Side, Stop.Y - dy + Side};
}

// Positions run clockwise from 1 at the upper left to 8 at the left, with 4 pixels between photo
// and marker; 2 and unknown values give the place centred above. For a marker from 100 to 140 and
// a photo 80 wide, x is 16 at the left, 80 in the centre and 144 at the right.
TRect PhotoRectAround(const TRect& Marker, int W, int H, uint32_t PhotoPos) {
    const int cx = (Marker.Left + Marker.Right) / 2, cy = (Marker.Top + Marker.Bottom) / 2;
    const int left = Marker.Left - W - 4, right = Marker.Right + 4, centreX = cx - W / 2;
    const int above = Marker.Top - H - 4, below = Marker.Bottom + 4, centreY = cy - H / 2;
    int x = centreX, y = above;
    switch (PhotoPos) {
    case 1:
        x = left, y = above;
        break;
    case 3:
        x = right, y = above;
        break;
    case 4:
        x = right, y = centreY;
        break;
    case 5:
        x = right, y = below;
        break;
    case 6:
        x = centreX, y = below;
        break;
    case 7:
        x = left, y = below;
        break;
    case 8:
        x = left, y = centreY;
        break;
    default:
        break;
    }
    return {x, y, x + W, y + H};
}

void FitIntoSquare(int W, int H, int Side, int& FitW, int& FitH) {
    if (W <= 0 || H <= 0) {
        FitW = FitH = 0;
        return;
    }
    // The tighter side decides, and small pictures are enlarged too: 400 x 300 in a square of 100
    // gives 100 x 75, and so does 40 x 30.
    const double k = std::min(double(Side) / W, double(Side) / H);
    FitW = int(std::lround(W * k));
    FitH = int(std::lround(H * k));
}

// ---- the points layer ---------------------------------------------------------------------

void TMapPointsLayer::ClearPoints() {
    // Destroys the stops, so pointers obtained from AddPoint or GetPoint end here.
    ListPoints.clear();
    LastSelectMapPoint = -1;
    IsMovingMapPoint = false;
}

// X and Y are view pixels; the stop stores them as shares of the map, so later zooming and
// scrolling do not affect it. The list holds each stop by its own pointer, so the returned one
// stays valid while the list grows, until that stop is deleted.
TMapPoint* TMapPointsLayer::AddPoint(int X, int Y, const QString& MarkerFileName) {
    auto point = std::make_unique<TMapPoint>();
    const TFloatPoint map = View.ViewToMap(X, Y);
    point->Pos = {View.MapWidth > 0 ? map.X / View.MapWidth : 0.f,
                  View.MapHeight > 0 ? map.Y / View.MapHeight : 0.f};
    point->SetMarker(MarkerFileName);
    ListPoints.push_back(std::move(point));
    return ListPoints.back().get();
}

TMapPoint* TMapPointsLayer::GetPoint(int Index) const {
    return Index >= 0 && Index < CountPoints() ? ListPoints[size_t(Index)].get() : nullptr;
}

// Compares in map pixels with the rectangles of the last Paint, so a moved stop is found at its
// new place after it has been painted there. Where stops overlap, the first in the list wins.
int TMapPointsLayer::HitTestPoint(int X, int Y) const {
    const TFloatPoint m = View.ViewToMap(X, Y);
    // Rounded down rather than towards zero, so that -0.5, just outside the map, does not count as
    // pixel 0.
    const int px = int(std::floor(m.X)), py = int(std::floor(m.Y));
    auto inside = [&](const TRect& r) {
        return px >= r.Left && px < r.Right && py >= r.Top && py < r.Bottom;
    };
    for (int i = 0; i < CountPoints(); ++i)
        if (inside(ListPoints[size_t(i)]->LastRect) || inside(ListPoints[size_t(i)]->LastPhotoRect)) return i;
    return -1;
}

void TMapPointsLayer::DeletePoint(int Index) {
    if (Index < 0 || Index >= CountPoints()) return;
    ListPoints.erase(ListPoints.begin() + Index);
    // The selection follows its stop: with stop 3 selected, deleting stop 1 makes it 2. Deleting
    // the selected stop leaves none selected.
    if (Index == LastSelectMapPoint)
        LastSelectMapPoint = -1;
    else if (Index < LastSelectMapPoint)
        --LastSelectMapPoint;
    IsMovingMapPoint = false;
}

void TMapPointsLayer::DeletePointAt(int X, int Y) {
    DeletePoint(HitTestPoint(X, Y));
}

// Falls back to the first stop when none is selected, and gives nullptr for an empty list.
TMapPoint* TMapPointsLayer::GetSelectionPoint() const {
    if (TMapPoint* p = GetPoint(LastSelectMapPoint)) return p;
    return GetPoint(0);
}

// Besides drawing, this stores each stop's marker and photo rectangle in map pixels. HitTestPoint
// and the building of the slide's layers rely on them, so a change of view, size or position takes
// effect there after the next Paint.
void TMapPointsLayer::Paint(QPainter& Painter) {
    const int hv = View.ViewHeight;
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing, true);
    if (CountPoints() > 1) {
        QPainterPath route;
        for (int i = 0; i < CountPoints(); ++i) {
            const TMapPoint& p = *ListPoints[size_t(i)];
            const TFloatPoint v = View.MapToView(std::lround(View.MapWidth * double(p.Pos.X)),
                                                 std::lround(View.MapHeight * double(p.Pos.Y)));
            if (i == 0)
                route.moveTo(v.X, v.Y);
            else
                route.lineTo(v.X, v.Y);
        }
        Painter.setPen(QPen(QColor(255, 0, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawPath(route);
    }
    // Smoothing is for the slanted route; the one-pixel frames below need sharp edges.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const TPoint mouse = MousePos;
    auto contains = [&](const TRect& r) {
        return mouse.X >= r.Left && mouse.X < r.Right && mouse.Y >= r.Top && mouse.Y < r.Bottom;
    };
    for (int i = 0; i < CountPoints(); ++i) {
        TMapPoint& p = *ListPoints[size_t(i)];
        const TFloatPoint v = View.MapToView(std::lround(View.MapWidth * double(p.Pos.X)),
                                             std::lround(View.MapHeight * double(p.Pos.Y)));
        // Measured against the view's height, so markers keep their size on screen while the map
        // is zoomed: 0.1 of a view 600 high is 60 pixels.
        const int side = int(std::lround(hv * double(p.MarkerSize)));
        const TRect marker = MarkerSquare({int(std::lround(v.X)), int(std::lround(v.Y))}, side,
                                          p.MarkerBitmap.width(), p.MarkerBitmap.height(), p.MarkerOffset);
        if (!p.MarkerBitmap.isNull()) {
            Painter.setOpacity(DrawAlphaMode ? 128.0 / 255.0 : 1.0);
            Painter.drawImage(QRect(marker.Left, marker.Top, marker.Width(), marker.Height()),
                              p.MarkerBitmap);
            Painter.setOpacity(1.0);
        }
        p.LastRect = View.ViewRectToMap(marker);
        // An empty rectangle far away, which no hit test can match, unless a photo replaces it
        // below.
        p.LastPhotoRect = {-9999, -9999, -9999, -9999};
        TRect photo;
        if (!p.PhotoBitmap.isNull()) {
            int w = 0, h = 0;
            FitIntoSquare(p.PhotoBitmap.width(), p.PhotoBitmap.height(),
                          int(std::lround(hv * double(p.PhotoSize))), w, h);
            photo = PhotoRectAround(marker, w, h, p.PhotoPos);
            Painter.setPen(QPen(Qt::white, 1));
            Painter.setBrush(Qt::NoBrush);
            // A one-pixel outline reaches one pixel beyond the given width, so these two
            // rectangles form a border of two pixels that just clears the picture.
            Painter.drawRect(QRect(photo.Left - 2, photo.Top - 2, w + 3, h + 3));
            Painter.drawRect(QRect(photo.Left - 1, photo.Top - 1, w + 1, h + 1));
            Painter.drawImage(QRect(photo.Left, photo.Top, w, h), p.PhotoBitmap);
            p.LastPhotoRect = View.ViewRectToMap(photo);
        }
        // The photo rectangle has no meaning without a picture, so it is tested only when there is
        // one.
        const bool hover = contains(marker) || (!p.PhotoBitmap.isNull() && contains(photo));
        if ((DrawSelectionPoint && i == LastSelectMapPoint) || hover) {
            // Two nested frames directly outside the marker, each drawn white and then dashed in
            // black, stay visible on light and dark maps alike.
            for (int grow : {2, 1}) {
                const QRect frame(marker.Left - grow, marker.Top - grow, marker.Width() + 2 * grow - 1,
                                  marker.Height() + 2 * grow - 1);
                Painter.setPen(QPen(Qt::white, 1));
                Painter.drawRect(frame);
                QPen dash(Qt::black, 1, Qt::CustomDashLine);
                dash.setDashPattern({2, 2});
                dash.setDashOffset(2);
                Painter.setPen(dash);
                Painter.drawRect(frame);
            }
        }
    }
    Painter.restore();
}

void TMapPointsLayer::MouseDown(bool LeftButton, bool DoubleClick, int X, int Y) {
    IsMovingMapPoint = false;
    // Any button selects, and a click beside the stops clears the selection. Dragging starts with
    // a single left click alone, so a double click cannot shift the stop.
    LastSelectMapPoint = HitTestPoint(X, Y);
    if (LastSelectMapPoint >= 0 && LeftButton && !DoubleClick) {
        IsMovingMapPoint = true;
        LastMapPointMousePos = {X, Y};
        LastMapPointPos = ListPoints[size_t(LastSelectMapPoint)]->Pos;
    }
}

void TMapPointsLayer::MouseMove(int X, int Y) {
    // Stored before the early return because Paint needs it for the hover frame even when nothing
    // is dragged.
    MousePos = {X, Y};
    TMapPoint* p = GetPoint(LastSelectMapPoint);
    if (!IsMovingMapPoint || !p || View.MapWidth <= 0 || View.MapHeight <= 0) return;
    const double zoom = View.Zoom > 0 ? View.Zoom : 1.0;
    // Worked out from the position at the start of the drag, not from the previous move, so
    // rounding errors do not add up. At zoom 0.5 a move of 10 view pixels is 20 map pixels, or
    // 0.01 of a map 2000 wide.
    p->Pos.X = TFloat((View.MapWidth * double(LastMapPointPos.X) + (X - LastMapPointMousePos.X) / zoom) /
                      View.MapWidth);
    p->Pos.Y = TFloat((View.MapHeight * double(LastMapPointPos.Y) + (Y - LastMapPointMousePos.Y) / zoom) /
                      View.MapHeight);
}

void TMapPointsLayer::MouseUp() {
    // The stop stays selected; just the drag ends.
    IsMovingMapPoint = false;
}

// ---- timing -------------------------------------------------------------------------------

TTravelTiming ComputeTravelTiming(const std::vector<std::pair<int32_t, int32_t>>& RunPause,
                                  double DefaultTransitionSeconds) {
    TTravelTiming t;
    // Summed in 64 bits so that many long stops do not overflow.
    int64_t clock = 0;
    for (const auto& [run, pause] : RunPause) {
        // Runs and pauses alternate along one clock. Stops of 3000 + 1000 and 2000 + 500 ms arrive
        // at 3000 and 6000 and depart at 4000 and 6500.
        clock += run;
        t.Arrive.push_back(clock);
        clock += pause;
        t.Depart.push_back(clock);
    }
    // The last pause is counted once more after the clock, followed by the transition: the same
    // two stops with a transition of 1 s make 6500 + 500 + 1000 = 8000.
    t.Total = clock + (RunPause.empty() ? 0 : RunPause.back().second) +
              std::llround(DefaultTransitionSeconds * 1000.0);
    if (!RunPause.empty())
        t.Fade = int(std::min<int64_t>(1000, std::llround(double(t.Total) / double(RunPause.size()))));
    return t;
}

void FadeInWindow(const TTravelTiming& Timing, int64_t Arrival, double& Start, double& Length) {
    // Without a length there is nothing to divide by, and both results are 0.
    if (Timing.Total <= 0) {
        Start = Length = 0;
        return;
    }
    // The fade is centred on the arrival: arriving at 3000 with a fade of 1000 in 8000 starts at
    // 2500 / 8000 = 0.3125 and lasts 0.125. A start before the journey is moved to 0 and the
    // length stays the same.
    const double start = double(Arrival - Timing.Fade / 2) / double(Timing.Total);
    Start = start > 0 ? start : 0;
    Length = double(Timing.Fade) / double(Timing.Total);
}
