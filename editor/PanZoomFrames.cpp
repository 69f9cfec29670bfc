/*
 * Turns the pan-and-zoom editor's two rectangles, start and end, into frames that match the
 * slide's aspect and lie within the photo, and carries them to and from preset files. Presets hold
 * fractions of the photo's size, so loading multiplies by W and H and saving divides by them. A
 * loaded frame then passes through the aspect fitting, and a frame under the mouse goes to the
 * crop frame's clamp. The remaining functions are plain lookups for curves, captions, slide length
 * and closing result, and no state is kept between calls.
 */
#include "PanZoomFrames.h"

#include "CropFrame.h"
#include "ImageUtils.h"
#include "ProgramFolder.h"
#include "VeyProjectFile.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The position here is the combo index in both directions, and PanZoomCurveCaptions lists its
// texts by the same positions, so an entry must be moved or added in both places.
const std::array<TRynEasingMode, 6> kCurves{em_Linear,      em_SineInOut, em_BounceOut,
                                            em_BounceInOut, em_CubicOut,  em_CubicInOut};

// The fitting helpers take a whole-number ratio, so the aspect keeps three decimals: 16:9 is
// 1.7778 and becomes 1778 to 1000.
int aspectWidth(double Aspect) {
    return int(std::lround(Aspect * 1000.0));
}

} // namespace

// A nearly square photo counts as vertical: 1000 x 900 does, 1000 x 899 does not.
bool IsVerticalPanZoomPhoto(int PhotoWidth, int PhotoHeight) {
    return double(PhotoHeight) >= 0.9 * double(PhotoWidth);
}

QString PanZoomPresetFolder(int PhotoWidth, int PhotoHeight) {
    return ProgramFolder() + QStringLiteral("Resources/PanZoomPresets/") +
           (IsVerticalPanZoomPhoto(PhotoWidth, PhotoHeight) ? QStringLiteral("Vert/")
                                                            : QStringLiteral("Horz/"));
}

QStringList ListPanZoomPresets(const QString& Folder) {
    QStringList files;
    for (int n = 1; n <= 999; ++n) {
        const QString file = Folder + QStringLiteral("Preset%1.png").arg(n);
        // Numbering has to be gapless: with Preset5.png gone, Preset6.png and later ones are not
        // listed.
        if (!QFileInfo(file).isFile()) break;
        files << file;
    }
    return files;
}

TFloatRect FitFrameToAspect(const TFloatRect& Frame, double Aspect) {
    return GetFitRectF(Frame, aspectWidth(Aspect), 1000);
}

TFloatRect FitFrameInsidePicture(TFloatRect Frame, TFloat W, TFloat H) {
    if (Frame.Width() > W || Frame.Height() > H) {
        // The centre is taken before the frame is replaced, so shrinking does not move it. In a
        // 1000 x 500 photo a 1200 x 400 frame becomes about 1000 x 333.
        const TFloat cx = (Frame.Left + Frame.Right) / 2, cy = (Frame.Top + Frame.Bottom) / 2;
        const TFloatRect fit = GetFitRectFD(FloatRect(0, 0, W, H), Frame.Width(), Frame.Height());
        Frame = FloatRect(cx - fit.Width() / 2, cy - fit.Height() / 2, cx + fit.Width() / 2,
                          cy + fit.Height() / 2);
    }
    auto shift = [&](TFloat dx, TFloat dy) {
        Frame.Left += dx, Frame.Right += dx, Frame.Top += dy, Frame.Bottom += dy;
    };
    // By now the frame is no larger than the photo, so pushing it in from one side cannot push it
    // out at the other. With W 1000, a frame from -50 to 350 moves to 0 to 400.
    if (Frame.Left < 0) shift(-Frame.Left, 0);
    if (Frame.Top < 0) shift(0, -Frame.Top);
    if (Frame.Right > W) shift(W - Frame.Right, 0);
    if (Frame.Bottom > H) shift(0, H - Frame.Bottom);
    return Frame;
}

TFloatRect TreatPresetFrame(const TFloatRect& Stored, bool Keep, double Aspect, TFloat W, TFloat H) {
    if (Keep) return FitFrameToAspect(Stored, Aspect);
    // Covering can grow the frame beyond the photo and the clamp then spoils its proportion, which
    // is why a second fit ends the sequence.
    TFloatRect r = GetCoverRectF(Stored, aspectWidth(Aspect), 1000);
    r.Left = std::max<TFloat>(r.Left, 0);
    r.Top = std::max<TFloat>(r.Top, 0);
    r.Right = std::min(r.Right, W);
    r.Bottom = std::min(r.Bottom, H);
    return FitFrameToAspect(r, Aspect);
}

bool KeepPresetFrames(const QString& PresetFile) {
    const QFileInfo info(PresetFile);
    const QString name = info.completeBaseName();
    // The match is by parent folder and base name, case-sensitive, so the path must still contain
    // its "Horz" folder.
    return info.dir().dirName() == QLatin1String("Horz") &&
           (name == QLatin1String("Preset3") || name == QLatin1String("Preset4"));
}

bool LoadPanZoomPreset(const QString& Thumbnail, double Aspect, TFloat W, TFloat H, TFloatRect& Start,
                       TFloatRect& End) {
    const QFileInfo info(Thumbnail);
    const QString dat = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".dat");
    if (!QFileInfo(dat).isFile()) return false;
    TProjectFile file;
    file.SetFileName(dat);
    file.OpenFile(true, 0, true);
    if (!file.GetRoot() || file.GetRoot()->Name() != QLatin1String("PanZoomPreset")) return false;
    auto read = [&](const char* Name) { return TFloat(file.ReadDouble(nullptr, QLatin1String(Name), 0)); };
    auto sane = [](TFloatRect r) {
        // Checked after the multiplication by W or H, so an overflow there is caught as well as a
        // bad number in the file; one such edge becomes 0 and the others stay.
        for (TFloat* v : {&r.Left, &r.Top, &r.Right, &r.Bottom})
            if (!std::isfinite(*v)) *v = 0;
        return r;
    };
    const bool keep = KeepPresetFrames(Thumbnail);
    const TFloatRect r1 = sane(FloatRect(read("R1L") * W, read("R1T") * H, read("R1R") * W, read("R1B") * H));
    const TFloatRect r2 = sane(FloatRect(read("R2L") * W, read("R2T") * H, read("R2R") * W, read("R2B") * H));
    Start = TreatPresetFrame(r1, keep, Aspect, W, H);
    End = TreatPresetFrame(r2, keep, Aspect, W, H);
    return true;
}

bool SavePanZoomPreset(const QString& DatFile, const TFloatRect& Start, const TFloatRect& End, TFloat W,
                       TFloat H) {
    // Both are divisors below.
    if (W <= 0 || H <= 0) return false;
    try {
        TProjectFile file;
        file.SetFileName(DatFile);
        file.OpenFile(false);
        TElementDocXML* root = file.AddElementXML(QStringLiteral("PanZoomPreset"));
        auto write = [&](const char* Name, double V) {
            file.WriteDouble(root, QLatin1String(Name), float(V));
        };
        write("R1L", Start.Left / W), write("R1T", Start.Top / H), write("R1R", Start.Right / W);
        write("R1B", Start.Bottom / H), write("R2L", End.Left / W), write("R2T", End.Top / H);
        write("R2R", End.Right / W), write("R2B", End.Bottom / H);
        file.FlushXML();
        return true;
    } catch (const std::exception& e) {
        qWarning("saving a pan-and-zoom preset: %s", e.what());
        return false;
    }
}

TFloatRect PanZoomResizing(const TFloatRect& Old, const TFloatRect& New, TRBDragState Handle, TFloat W,
                           TFloat H) {
    return ClampCropFrame(Old, New, Handle, true, W, H);
}

TRynEasingMode PanZoomCurveEasing(int Index) {
    // An index outside the list, such as -1 for no selection, gives constant speed.
    return Index >= 0 && Index < int(kCurves.size()) ? kCurves[size_t(Index)] : em_Linear;
}

int PanZoomCurveIndex(TRynEasingMode Mode) {
    const auto it = std::find(kCurves.begin(), kCurves.end(), Mode);
    return it == kCurves.end() ? 0 : int(it - kCurves.begin());
}

QStringList PanZoomCurveCaptions() {
    return {QStringLiteral("Постоянная скорость"), QStringLiteral("Плавное движение"),
            QStringLiteral("Выталкивание"),        QStringLiteral("Отскакивание"),
            QStringLiteral("Плавное ускорение"),   QStringLiteral("Плавное замедление")};
}

double PanZoomSlideLength(double Duration, int Index, double PreviousTransition, double OwnTransition) {
    // With a duration of 3 s and two transitions of 2 s, the slide at index 1 gets 4 s and the one
    // at index 0 keeps 3 s.
    if (Index >= 1) return std::max(Duration, PreviousTransition + OwnTransition);
    return std::max(Duration, OwnTransition);
}

QString PanZoomEventValue(int ModalResult, bool Modified) {
    if (ModalResult == 1) return QStringLiteral("Save");
    // Modified matters for these two results alone; a save is reported as such even when nothing
    // was changed.
    if (ModalResult == 2 || ModalResult == 5)
        return Modified ? QStringLiteral("Cancel") : QStringLiteral("NoChange");
    return {};
}
