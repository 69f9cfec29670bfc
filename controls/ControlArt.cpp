/*
 * Reads the controls' PNG pictures by name and puts them into the controls' picture slots.
 * Requests go through ControlArt, which answers from a cache shared under one lock or decodes the
 * file and stores it; failures go to a list instead. The Dress routines pass the pictures on,
 * through ArtBitmap where a setter wants a TBitmap32. ForgetUnusedControlArt later drops what only
 * the cache still holds.
 */
#include "ControlArt.h"

#include "CutBar.h"
#include "ImageButton.h"
#include "ImagePanel.h"
#include "ImageScrollBar.h"
#include "PosBar.h"
#include "ProgramFolder.h"
#include "VeyCategorysPanel.h"

#include <QAbstractButton>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QMutex>
#include <QPixmap>

#include <memory>

namespace {

QMutex gArtLock;
QStringList gMissingArt;
QHash<QString, QImage> gArtCache; // path -> picture, under gArtLock

// The caller owns the bitmap. The Dress routines pass it on with get() from a temporary that dies
// at the end of the statement, so a setter given one must copy it, as those of TCutBar and
// TVeyKnob do.
std::unique_ptr<TBitmap32> ArtBitmap(const QString& name) {
    auto b = std::make_unique<TBitmap32>();
    b->LoadFromImage(ControlArt(name));
    return b;
}

} // namespace

QImage ControlArt(const QString& name) {
    const QString path =
        ProgramFolder() + QStringLiteral("Resources/Controls/") + name + QStringLiteral(".png");
    {
        // Decoded once: the same pictures dress every button, bar and
        // category panel of the host window, and decoding them again each
        // time was a good part of its start-up. Keyed by path, so another
        // program folder reads its own; the pictures are shared, and a
        // caller that paints on one paints on its own copy.
        const QMutexLocker lock(&gArtLock);
        // The lock ends with this block, so decoding does not hold up other callers. Two threads
        // may therefore decode the same picture at once; the later insert simply replaces an equal
        // entry.
        const auto known = gArtCache.constFind(path);
        if (known != gArtCache.constEnd()) return *known;
    }
    // Qt's own PNG decoder, without asking every format plugin first.
    QImageReader reader(path, "png");
    // Naming the format alone is not enough, as the reader would still go on to try others when
    // the PNG decoder refuses the file.
    reader.setAutoDetectImageFormat(false);
    QImage picture = reader.read();
    const QMutexLocker lock(&gArtLock);
    if (picture.isNull()) {
        // A failed picture is not cached: each further request tries the file again and warns
        // again, while its name enters the list once.
        if (!gMissingArt.contains(name)) gMissingArt << name;
        qWarning("Control picture %s: %s", qPrintable(name), qPrintable(reader.errorString()));
    } else {
        gArtCache.insert(path, picture);
    }
    return picture;
}

void ForgetUnusedControlArt() {
    // A picture only this cache holds is one no control shows: the controls
    // keep their own copies (pixmaps, bitmaps) or share this one.
    const QMutexLocker lock(&gArtLock);
    for (auto it = gArtCache.begin(); it != gArtCache.end();) {
        // QImage shares its pixels by reference count, and isDetached is true when this entry is
        // the sole holder. erase returns the next entry, so the iterator advances by hand only
        // when an entry is kept.
        if (it->isDetached())
            it = gArtCache.erase(it);
        else
            ++it;
    }
    // Erasing leaves the hash table at its old capacity; this gives the spare room back.
    gArtCache.squeeze();
}

QStringList MissingControlArt() {
    const QMutexLocker lock(&gArtLock);
    return gMissingArt;
}

void DressImageButton(TImageButton& b) {
    b.SetNormalImage(ControlArt(QStringLiteral("Button.Normal")));
    b.SetMoveImage(ControlArt(QStringLiteral("Button.Move")));
    b.SetDownImage(ControlArt(QStringLiteral("Button.Down")));
    b.SetDisabledImage(ControlArt(QStringLiteral("Button.Disabled")));
    b.SetNormalImage2(ControlArt(QStringLiteral("Button.Normal2")));
    b.SetMoveImage2(ControlArt(QStringLiteral("Button.Move2")));
    b.SetDownImage2(ControlArt(QStringLiteral("Button.Down2")));
    b.SetDisabledImage2(ControlArt(QStringLiteral("Button.Disabled2")));
}

// A missing glyph makes a null pixmap and so an empty icon; the button's text is untouched.
void DressGlyph(QAbstractButton& button, const QString& glyph) {
    button.setIcon(QIcon(QPixmap::fromImage(ControlArt(glyph))));
    button.setIconSize(QSize(20, 20));
}

void DressImageScrollBar(TImageScrollBar& bar) {
    using S = TImageScrollBar;
    bar.SetPicture(S::BackgroundL, ControlArt(QStringLiteral("ScrollBar.TrackL")));
    bar.SetPicture(S::BackgroundC, ControlArt(QStringLiteral("ScrollBar.TrackC")));
    bar.SetPicture(S::BackgroundR, ControlArt(QStringLiteral("ScrollBar.TrackR")));
    // Each thumb state fills four slots counted up from its first, so TPicture must keep left,
    // centre, right and grip together in this order. For the first row, ThumbL + 3 receives
    // "ScrollBar.ThumbGrip".
    const struct {
        S::TPicture first;
        const char* prefix;
    } sets[] = {{S::ThumbL, "ScrollBar.Thumb"},
                {S::ThumbMoveL, "ScrollBar.ThumbMove"},
                {S::ThumbDownL, "ScrollBar.ThumbDown"}};
    for (const auto& set : sets) {
        const QString prefix = QLatin1String(set.prefix);
        int slot = set.first;
        for (const char* part : {"L", "C", "R", "Grip"})
            bar.SetPicture(S::TPicture(slot++), ControlArt(prefix + QLatin1String(part)));
    }
}

void DressPosbar(TPosbar& bar) {
    bar.SetThumbImage(ControlArt(QStringLiteral("PosBar.Thumb")));
    bar.SetCutLeftImage(ControlArt(QStringLiteral("PosBar.CutLeft")));
    bar.SetCutRightImage(ControlArt(QStringLiteral("PosBar.CutRight")));
}

void DressCutBar(TCutBar& bar) {
    bar.SetCutLeftImage(ArtBitmap(QStringLiteral("CutBar.Left")).get());
    bar.SetCutRightImage(ArtBitmap(QStringLiteral("CutBar.Right")).get());
    bar.SetBgImage(ArtBitmap(QStringLiteral("CutBar.Track")).get());
}

void DressKnob(TVeyKnob& knob) {
    knob.SetBitmapBackground(ArtBitmap(QStringLiteral("Knob.Background")).get());
    knob.SetBitmapKnob(ArtBitmap(QStringLiteral("Knob.Knob")).get());
    knob.SetBitmapTop(ArtBitmap(QStringLiteral("Knob.Top")).get());
}

void DressCategorysPanel(TVeyCategorysPanel& panel) {
    using P = TVeyCategorysPanel;
    // Twelve slots are filled by counting, so the enum must run through the four looks of one
    // place before the next place. ItemImageTopNormal + 5, for example, receives
    // "Category.ItemMiddleMove".
    int slot = P::ItemImageTopNormal;
    for (const char* place : {"Top", "Middle", "Bottom"})
        for (const char* look : {"Normal", "Move", "Select", "SelectLong"})
            panel.SetPicture(
                P::TPicture(slot++),
                ControlArt(
                    QStringLiteral("Category.Item%1%2").arg(QLatin1String(place), QLatin1String(look))));
    panel.SetPicture(P::SubItemImageMiddleNormal, ControlArt(QStringLiteral("Category.SubItemNormal")));
    panel.SetPicture(P::SubItemImageMiddleMove, ControlArt(QStringLiteral("Category.SubItemMove")));
    panel.SetPicture(P::SubItemImageMiddleSelect, ControlArt(QStringLiteral("Category.SubItemSelect")));
    panel.SetPicture(P::SubItemImageMiddleSelectArrow, ControlArt(QStringLiteral("Category.SubItemArrow")));
    // The nine frame pieces are counted the same way, row by row: BackgroundTopLeft + 5 receives
    // "Category.FrameMiddleRight".
    slot = P::BackgroundTopLeft;
    for (const char* row : {"Top", "Middle", "Bottom"})
        for (const char* col : {"Left", "Middle", "Right"})
            panel.SetPicture(
                P::TPicture(slot++),
                ControlArt(QStringLiteral("Category.Frame%1%2").arg(QLatin1String(row), QLatin1String(col))));
}

void DressImagePanel(TImagePanel& panel) {
    panel.SetBackgroundL(ControlArt(QStringLiteral("Panel.Left")));
    panel.SetBackgroundC(ControlArt(QStringLiteral("Panel.Center")));
    panel.SetBackgroundR(ControlArt(QStringLiteral("Panel.Right")));
}
