// Draws the language pictures of the program folder:
//   MakeLangImages LANG_IMAGES_FOLDER
// writes <code>_<picture> for every language code, each picture carrying the
// words of its language:
//   NoImage.jpg          stands in for a picture file that cannot be found
//                        (the missing path is written at its bottom when shown);
//   NoImageMini.png      the file browser's thumbnail of an unreadable file;
//   DoubleClick.jpg      the empty photo place of a template;
//   DoubleClick.avi      the same for a video place (made with ffmpeg when it
//                        is installed; without it the video is left out);
//   AddPhoto.png         the storyboard's hint to drop photos;
//   EffectsStore.png     the entry of the effects store;
//   Wipecrafter.png      the transition editor's entry among the transitions;
//   CollageAdd.png, CollageAddVideo.png   the empty places of a collage;
//   AfterMusic.png       the volume-points hint after music was added;
//   Music_btn_1..3.png, Music_btn_small_1..3.png   the music page's catalogue
//                        and add-from-file buttons (normal, hover, pressed).
#include "GeneratorMain.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The words of one language (UTF-8).
struct TLangWords {
    // Starts the name of each file of the language, as in EN_NoImage.jpg, and is the key
    // musicWordsOf looks up in kMusicWords.
    const char* code;
    // Drawn on both NoImage.jpg and NoImageMini.png, so it has to stay readable on a picture 128
    // pixels wide.
    const char* noImage;
    const char* doubleClickPhoto;
    // Reaches the user only inside the clip, which saveClip leaves out when ffmpeg is missing.
    const char* doubleClickVideo;
    const char* addPhoto;
    const char* effectsStore;
    // The caption of Wipecrafter.png.
    const char* ownTransitions;
    const char* addCollagePhoto;
    const char* addCollageVideo;
    const char* volumePoints;
};

// The entries fill TLangWords by position, so the strings must keep the order of its fields; a
// swapped pair still compiles and puts the wrong words on a picture. A language added here also
// needs an entry in kMusicWords, or its music buttons take the words of the first entry there, the
// English ones.
const TLangWords kLanguages[] = {
    {"EN", "No image", "Double-click to choose a photo", "Double-click to choose a video", "Drag photos here",
     "Effects store", "Create your own transitions", "Add a photo", "Add a video",
     "Right-click the timeline: Add volume point"},
    {"FR", "Pas d'image", "Double-cliquez pour choisir une photo", "Double-cliquez pour choisir une vidéo",
     "Glissez les photos ici", "Boutique d'effets", "Créez vos propres transitions", "Ajouter une photo",
     "Ajouter une vidéo", "Clic droit sur la ligne de temps : Ajouter un point de volume"},
    {"GR", "Kein Bild", "Doppelklicken, um ein Foto zu wählen", "Doppelklicken, um ein Video zu wählen",
     "Fotos hierher ziehen", "Effekte-Shop", "Eigene Übergänge erstellen", "Foto hinzufügen",
     "Video hinzufügen", "Rechtsklick auf die Zeitleiste: Lautstärkepunkt hinzufügen"},
    {"IT", "Nessuna immagine", "Doppio clic per scegliere una foto", "Doppio clic per scegliere un video",
     "Trascina qui le foto", "Negozio di effetti", "Crea le tue transizioni", "Aggiungi foto",
     "Aggiungi video", "Clic destro sulla timeline: Aggiungi punto volume"},
    {"PL", "Brak obrazu", "Kliknij dwukrotnie, aby wybrać zdjęcie", "Kliknij dwukrotnie, aby wybrać wideo",
     "Przeciągnij zdjęcia tutaj", "Sklep z efektami", "Twórz własne przejścia", "Dodaj zdjęcie",
     "Dodaj wideo", "Kliknij prawym przyciskiem oś czasu: Dodaj punkt głośności"},
    {"RU", "Нет изображения", "Дважды кликните, чтобы выбрать фото", "Дважды кликните, чтобы выбрать видео",
     "Перетащите фото сюда", "Магазин эффектов", "Создайте свои переходы", "Добавить фото", "Добавить видео",
     "Правый клик по шкале времени: Добавить точку громкости"},
    {"SP", "Sin imagen", "Haga doble clic para elegir una foto", "Haga doble clic para elegir un vídeo",
     "Arrastre las fotos aquí", "Tienda de efectos", "Cree sus propias transiciones", "Añadir foto",
     "Añadir vídeo", "Clic derecho en la línea de tiempo: Añadir punto de volumen"},
    {"CZ", "Žádný obrázek", "Dvojklikem vyberte fotku", "Dvojklikem vyberte video", "Přetáhněte fotky sem",
     "Obchod s efekty", "Vytvořte si vlastní přechody", "Přidat fotku", "Přidat video",
     "Pravým tlačítkem na časovou osu: Přidat bod hlasitosti"},
    {"NL", "Geen afbeelding", "Dubbelklik om een foto te kiezen", "Dubbelklik om een video te kiezen",
     "Sleep foto's hierheen", "Effectenwinkel", "Maak je eigen overgangen", "Foto toevoegen",
     "Video toevoegen", "Rechtsklik op de tijdlijn: Volumepunt toevoegen"},
    {"PT", "Sem imagem", "Clique duas vezes para escolher uma foto",
     "Clique duas vezes para escolher um vídeo", "Arraste as fotos para aqui", "Loja de efeitos",
     "Crie as suas próprias transições", "Adicionar foto", "Adicionar vídeo",
     "Clique direito na linha do tempo: Adicionar ponto de volume"},
};

// Decodes the tables' bytes explicitly as UTF-8, which the accented and Cyrillic captions need
// whatever the locale of the build machine is.
QString words(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The size is in pixels, not points, so the captions keep their proportion to the fixed canvases
// whatever resolution the platform reports.
QFont boldFont(int pixelSize) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// Caption centred in Rect, its font shrunk until it fits on at most two lines.
void drawCaption(QPainter& p, const QRect& rect, const QString& caption, int pixelSize,
                 const QColor& colour) {
    // Tries pixelSize, then one less each time, and keeps the first size that fits. The last size
    // tried is 9, and a caption too long even for that is drawn at 9 all the same. On a banner 40
    // high the start is 40 / 4 = 10, so only 10 and 9 are tried. A pixelSize of 8 or less would
    // skip the loop and leave the painter's font as it was.
    for (; pixelSize > 8; --pixelSize) {
        p.setFont(boldFont(pixelSize));
        // Measured with the same flags as the drawText below, so the line breaks tested are the
        // ones drawn. The width is checked as well as the height because a single word wider than
        // rect cannot be wrapped.
        const QRect need = p.boundingRect(rect, Qt::AlignCenter | Qt::TextWordWrap, caption);
        if (need.width() <= rect.width() && need.height() <= rect.height()) break;
    }
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

// A framed picture (a mountain and a sun) in Frame, in Colour.
void drawPictureIcon(QPainter& p, const QRect& frame, const QColor& colour, int pen) {
    // The frame is stroked and left hollow; after it the pen is switched off and the brush on, so
    // the sun and the mountain are plain filled shapes with no outline to widen them.
    p.setPen(QPen(colour, pen));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The sun's radius is an eighth of the frame's height and its centre lies a quarter in from
    // the top right corner. For the frame (250, 130, 300, 220) of noImage that is radius 27 at
    // (474, 185), as right() is left + width - 1 = 549.
    const int r = frame.height() / 8;
    p.drawEllipse(QPoint(frame.right() - frame.width() / 4, frame.top() + frame.height() / 4), r, r);
    // The mountain stands inside the frame's line, one pen width in from the left, right and
    // bottom. With the same frame and pen 10, l is 260, b is 339 and w is 280, so the higher peak
    // is at (344, 229), the dip at (414, 284) and the second peak at (456, 251).
    const int l = frame.left() + pen, b = frame.bottom() - pen, w = frame.width() - 2 * pen,
              h = frame.height();
    const QPoint mountain[] = {{l, b},
                               {l + w * 3 / 10, b - h / 2},
                               {l + w * 55 / 100, b - h / 4},
                               {l + w * 7 / 10, b - h * 2 / 5},
                               {l + w, b}};
    p.drawPolygon(mountain, 5);
}

// A film strip in Frame, in Colour.
void drawFilmIcon(QPainter& p, const QRect& frame, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(frame, 8, 8);
    // This dark grey does not follow colour: it paints the holes and the play mark over the strip,
    // so colour has to be clearly lighter or darker to keep them visible.
    p.setBrush(QColor(90, 90, 90));
    // Holes are squares an eighth of the frame's height, with gaps of the same width. The frame
    // must be at least 8 high: below that hole is 0 and the loop would never advance. The callers
    // pass heights of 160 and 60, giving holes of 20 and 7.
    const int hole = frame.height() / 8;
    // Stops before a hole would touch the right edge. For the frame (290, 170, 220, 160) x takes
    // 310, 350, 390, 430 and 470; the next, 510, would end past right() = 509.
    for (int x = frame.left() + hole; x + hole < frame.right(); x += hole * 2) {
        p.drawRect(x, frame.top() + hole / 2, hole, hole);
        p.drawRect(x, frame.bottom() - hole * 3 / 2, hole, hole);
    }
    // The play mark points right and is centred on the frame, reaching a fifth of the height each
    // way: 32 pixels for a frame 160 high, 12 for one 60 high.
    const int cx = frame.center().x(), cy = frame.center().y(), s = frame.height() / 5;
    const QPoint play[] = {{cx - s, cy - s}, {cx + s, cy}, {cx - s, cy + s}};
    p.drawPolygon(play, 3);
}

// Centre is where the two strokes cross, so a caller can hang the plus on a corner of an icon. The
// stroke is a fifth of size in whole pixels: 4 for size 22, 5 for size 26. The round caps reach a
// little beyond size.
void drawPlus(QPainter& p, const QPoint& centre, int size, const QColor& colour) {
    p.setPen(QPen(colour, size / 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre - QPoint(size / 2, 0), centre + QPoint(size / 2, 0));
    p.drawLine(centre - QPoint(0, size / 2), centre + QPoint(0, size / 2));
}

// A new QImage holds undefined pixels, so the fill must come before any painting. The default
// format has no alpha channel; a caller that fills with transparent has to pass Format_ARGB32.
QImage canvas(int w, int h, const QColor& fill, QImage::Format format = QImage::Format_RGB32) {
    QImage img(w, h, format);
    img.fill(fill);
    return img;
}

QImage noImage(const TLangWords& l) {
    QImage img = canvas(800, 600, QColor(96, 96, 96));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect frame(250, 130, 300, 220);
    drawPictureIcon(p, frame, QColor(200, 200, 200), 10);
    p.setPen(QPen(QColor(230, 80, 70), 14, Qt::SolidLine, Qt::RoundCap));
    // The stroke runs 30 pixels past the frame at both ends, from (220, 100) to (579, 379). Its
    // round cap adds 7 more, to 386, which still clears the caption's top at 390; moving either
    // one means checking the other.
    p.drawLine(frame.topLeft() + QPoint(-30, -30), frame.bottomRight() + QPoint(30, 30));
    drawCaption(p, QRect(20, 390, 760, 80), words(l.noImage), 44, QColor(230, 230, 230));
    return img;
}

// The file browser's thumbnail of a file that cannot be read.
QImage noImageMini(const TLangWords& l) {
    QImage img = canvas(128, 96, QColor(96, 96, 96));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect frame(40, 14, 48, 36);
    drawPictureIcon(p, frame, QColor(200, 200, 200), 3);
    p.setPen(QPen(QColor(230, 80, 70), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(frame.topLeft() + QPoint(-6, -6), frame.bottomRight() + QPoint(6, 6));
    drawCaption(p, QRect(4, 60, 120, 30), words(l.noImage), 14, QColor(230, 230, 230));
    return img;
}

// The empty place of a template: grey, a picture or film icon and the hint.
QImage doubleClick(const QString& caption, bool video) {
    // The same size serves the photo's JPEG and the still that saveClip turns into a clip, so the
    // photo and video places match.
    QImage img = canvas(800, 600, QColor(128, 128, 128));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect frame(290, 170, 220, 160);
    if (video)
        drawFilmIcon(p, frame, QColor(215, 215, 215));
    else
        drawPictureIcon(p, frame, QColor(215, 215, 215), 8);
    drawCaption(p, QRect(40, 370, 720, 110), caption, 40, QColor(245, 245, 245));
    return img;
}

// A transparent strip with a dashed box: the place photos are dropped on.
QImage addPhoto(const TLangWords& l) {
    // The corners around the box stay transparent, which is why this picture has an alpha channel
    // and has to be saved as PNG.
    QImage img = canvas(320, 120, Qt::transparent, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 160, 175), 2, Qt::DashLine));
    p.setBrush(QColor(240, 243, 247, 200));
    // Set in by 2 pixels on each side, so the 2 pixel pen, which is centred on the edge, is not
    // cut off by the border of the image.
    p.drawRoundedRect(QRectF(2, 2, 316, 116), 10, 10);
    drawPictureIcon(p, QRect(20, 34, 64, 48), QColor(120, 135, 155), 4);
    // (84, 34) is the top right corner of the icon above, 20 + 64 across, so the plus sits on it
    // as a badge and must move with it.
    drawPlus(p, QPoint(84, 34), 22, QColor(60, 150, 90));
    drawCaption(p, QRect(100, 10, 210, 100), words(l.addPhoto), 22, QColor(70, 80, 95));
    return img;
}

// A banner: a gradient, an icon drawn by Icon and the caption.
template <typename Icon>
QImage banner(int w, int h, const QColor& from, const QColor& to, const QString& caption, Icon icon) {
    // Transparent outside the rounded corners, so a banner needs a format with alpha and a PNG
    // file.
    QImage img = canvas(w, h, Qt::transparent, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Runs corner to corner, from the top left to the bottom right.
    QLinearGradient gradient(0, 0, w, h);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(0, 0, w, h), 8, 8);
    // A square of two thirds of the height, with a sixth of the height as margin. For h = 90 it is
    // 60 by 60 at (15, 15); for h = 40 whole-number division makes it 26 by 26 at (6, 6).
    const QRect iconRect(h / 6, h / 6, h * 2 / 3, h * 2 / 3);
    // The painter arrives here with no pen and the gradient as its brush, so icon must set the
    // brush it wants. It need not restore anything: drawCaption sets its own font and pen.
    icon(p, iconRect);
    // The caption takes what is left to the right of the icon with the same margin on both sides.
    // For 300 by 90 right() is 74, so the text box starts at x 89, is 196 wide and 82 high, and
    // the font starts at 22.
    drawCaption(p, QRect(iconRect.right() + h / 6, 4, w - iconRect.right() - h / 3, h - 8), caption, h / 4,
                Qt::white);
    return img;
}

QImage effectsStore(const TLangWords& l) {
    return banner(300, 90, QColor(230, 120, 40), QColor(200, 60, 110), words(l.effectsStore),
                  [](QPainter& p, const QRect& r) {
                      // A star.
                      QPainterPath star;
                      // Through QRectF the centre is exact: a 60 pixel square at (15, 15) gives
                      // (45, 45), while QRect::center would round to (44, 44) and shift the star.
                      const QPointF c = QRectF(r).center();
                      for (int i = 0; i < 10; ++i) {
                          // Ten points 36 degrees apart, beginning at -90 degrees, which is
                          // straight up because y grows downward. Even points lie on the full
                          // radius, odd ones at 0.4 of it: 30 and 12 in a 60 pixel square, so the
                          // first point is (45, 15).
                          const double a = -M_PI / 2 + i * M_PI / 5,
                                       rad = (i % 2 ? 0.4 : 1.0) * r.width() / 2;
                          const QPointF pt(c.x() + rad * std::cos(a), c.y() + rad * std::sin(a));
                          // The first point has to open the path; a lineTo there would draw from
                          // the path's origin at (0, 0).
                          i ? star.lineTo(pt) : star.moveTo(pt);
                      }
                      star.closeSubpath();
                      p.setBrush(QColor(255, 235, 120));
                      p.drawPath(star);
                  });
}

QImage ownTransitions(const TLangWords& l) {
    return banner(300, 90, QColor(50, 110, 200), QColor(60, 170, 160), words(l.ownTransitions),
                  [](QPainter& p, const QRect& r) {
                      // Slide A giving way to slide B.
                      p.setBrush(QColor(255, 255, 255, 220));
                      // In the 60 pixel square at (15, 15) this slide is 40 by 36 at (15, 27) and
                      // the next 40 by 34 at (35, 35). They overlap in the middle, and the second
                      // one's alpha of 230 lets the first shimmer through there.
                      p.drawRect(r.adjusted(0, r.height() / 5, -r.width() / 3, -r.height() / 5));
                      p.setBrush(QColor(255, 210, 90, 230));
                      p.drawRect(r.adjusted(r.width() / 3, r.height() / 3, 0, -r.height() / 10));
                  });
}

// The empty place of a collage: a light tile with a plus and the caption.
QImage collageAdd(const QString& caption, bool video) {
    // An opaque tile, unlike addPhoto, so its background colour is part of the picture.
    QImage img = canvas(256, 192, QColor(236, 239, 243));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(160, 170, 185), 3, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6, 6, 244, 180), 10, 10);
    if (video)
        drawFilmIcon(p, QRect(88, 36, 80, 60), QColor(130, 145, 165));
    else
        drawPictureIcon(p, QRect(88, 36, 80, 60), QColor(130, 145, 165), 4);
    // (168, 36) is the icon's top right corner, 88 + 80 across, for both the film and the picture.
    drawPlus(p, QPoint(168, 36), 26, QColor(60, 150, 90));
    drawCaption(p, QRect(14, 110, 228, 66), caption, 22, QColor(70, 80, 95));
    return img;
}

// A timeline with a volume curve and the hint where the points are added.
QImage afterMusic(const TLangWords& l) {
    QImage img = canvas(420, 160, QColor(250, 250, 252));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 190, 120));
    p.drawRoundedRect(QRectF(10, 20, 400, 50), 6, 6);
    p.setPen(QPen(QColor(240, 160, 40), 3));
    // A smaller y is louder on this band, which spans y 20 to 70: the curve runs high at 30, dips
    // to 60 between x 200 and 300, then rises again.
    const QPointF curve[] = {{10, 30}, {150, 30}, {200, 60}, {300, 60}, {350, 30}, {410, 30}};
    p.drawPolyline(curve, 6);
    p.setBrush(QColor(240, 160, 40));
    // The same six points that bend the line get a dot each, so changing the curve moves the dots
    // along; only the count given to drawPolyline must be kept in step.
    for (const QPointF& pt : curve)
        p.drawEllipse(pt, 5, 5);
    drawCaption(p, QRect(10, 80, 400, 72), words(l.volumePoints), 18, QColor(60, 60, 70));
    return img;
}

bool save(const QImage& image, const QString& file) {
    const bool jpeg = file.endsWith(QLatin1String(".jpg"));
    return wcgen::SaveImage(image, file, jpeg ? "JPG" : "PNG", jpeg ? 90 : -1);
}

// Two seconds of the still Picture as an AVI clip (Motion JPEG), when ffmpeg
// is there; the clip is left out otherwise.
bool saveClip(const QImage& picture, const QString& file) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    // Counts as success, so the chain of saves in main goes on to the next picture; a clip already
    // in the folder is left alone.
    if (ffmpeg.isEmpty()) return true;
    // Holds the still that ffmpeg reads and is deleted with its content when the function returns,
    // so ffmpeg must have finished by then.
    QTemporaryDir temp;
    const QString frame = temp.filePath(QStringLiteral("frame.png"));
    if (!temp.isValid() || !picture.save(frame, "PNG")) return false;
    QProcess run;
    // The one picture is repeated by -loop 1 and cut by -t 2, which at 25 frames a second makes 50
    // frames; without the cut the loop would not end. The output goes to a .part.avi name, whose
    // ending still tells ffmpeg the container, and -y lets it replace a leftover from a broken
    // run. ffmpeg does not make folders, so the target folder has to exist already.
    run.start(ffmpeg,
              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-loop"),
               QStringLiteral("1"), QStringLiteral("-i"), frame, QStringLiteral("-t"), QStringLiteral("2"),
               QStringLiteral("-r"), QStringLiteral("25"), QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
               QStringLiteral("-q:v"), QStringLiteral("3"), QStringLiteral("-pix_fmt"),
               QStringLiteral("yuvj420p"), file + QStringLiteral(".part.avi")});
    // Waits at most 60 seconds. A false here covers a timeout as well as a program that did not
    // start; a crash and a non-zero exit code are tested apart. Since -v error keeps ffmpeg quiet
    // otherwise, its stderr can go straight into the message.
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        wcgen::Fail(QStringLiteral("ffmpeg could not write %1: %2")
                        .arg(file, QString::fromLocal8Bit(run.readAllStandardError())));
        return false;
    }
    // QFile::rename refuses to overwrite, so the old clip has to go first. This happens only after
    // ffmpeg succeeded, so a failed run keeps the old clip.
    QFile::remove(file);
    return QFile::rename(file + QStringLiteral(".part.avi"), file);
}

} // namespace

// The words of the music page's two buttons, per language code.
struct TMusicWords {
    // Must be spelled as in kLanguages, because the two tables are joined by this code and not by
    // their order.
    const char* code;
    const char* library;
    const char* fromFile;
};

// English has to stay first: musicWordsOf returns this entry for a code it does not find.
const TMusicWords kMusicWords[] = {
    {"EN", "Music library", "From file"},          {"FR", "Bibliothèque musicale", "Depuis un fichier"},
    {"GR", "Musikbibliothek", "Aus Datei"},        {"IT", "Libreria musicale", "Da file"},
    {"PL", "Biblioteka muzyki", "Z pliku"},        {"RU", "Библиотека музыки", "Из файла"},
    {"SP", "Biblioteca musical", "Desde archivo"}, {"CZ", "Hudební knihovna", "Ze souboru"},
    {"NL", "Muziekbibliotheek", "Uit bestand"},    {"PT", "Biblioteca de música", "Do arquivo"},
};

// One state of a music button: 0 normal, 1 hover, 2 pressed.
QImage musicButton(const QString& caption, int w, int h, int state) {
    // The state changes only the colour, so the three pictures of a button line up exactly when
    // swapped. Anything other than 0 and 1 gets the pressed colour.
    const QColor base = state == 0   ? QColor(52, 120, 210)
                        : state == 1 ? QColor(78, 146, 232)
                                     : QColor(36, 96, 176);
    return banner(w, h, base.lighter(115), base, caption, [](QPainter& p, const QRect& r) {
        // The note is placed by fractions of the icon square, so one drawing serves both button
        // sizes. On a button 56 high the square is 37 wide at (9, 9), and the head's centre falls
        // at about (22, 37.6).
        const QPointF head(r.left() + r.width() * 0.35, r.bottom() - r.height() * 0.2);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(head, r.width() * 0.16, r.height() * 0.12);
        // The stem never gets thinner than 2 pixels: the 37 pixel icon gives 2.22, while the 26
        // pixel one would give 1.56 and is raised to 2.
        p.setPen(QPen(Qt::white, qMax(2.0, r.width() * 0.06)));
        // The stem rises from just inside the head's right edge, 0.15 of the width from its centre
        // against a radius of 0.16, so no gap shows between them.
        const QPointF stem(head.x() + r.width() * 0.15, head.y());
        p.drawLine(stem, QPointF(stem.x(), r.top() + r.height() * 0.1));
        p.drawLine(QPointF(stem.x(), r.top() + r.height() * 0.1),
                   QPointF(stem.x() + r.width() * 0.25, r.top() + r.height() * 0.25));
    });
}

const TMusicWords* musicWordsOf(const char* code) {
    for (const TMusicWords& m : kMusicWords)
        if (QByteArray(m.code) == code) return &m;
    // Never null, so main can use the result unchecked.
    return &kMusicWords[0];
}

int main(int argc, char** argv) {
    // The drawing runs inside RunGenerator because text on a QImage needs the application object
    // that it makes first.
    return wcgen::RunGenerator(
        argc, argv, "MakeLangImages", "LANG_IMAGES_FOLDER", 1, [](const QStringList& Args) {
            const QString& folder = Args[0];
            wcgen::MakeFolder(folder);
            for (const TLangWords& l : kLanguages) {
                const QString prefix = folder + QLatin1Char('/') + QLatin1String(l.code) + QLatin1Char('_');
                const QImage videoPlace = doubleClick(words(l.doubleClickVideo), true);
                // The && chain stops at the first picture that fails, and the run then ends
                // without trying the remaining languages; files already written stay. saveClip
                // comes after plain saves, which have made the folder it needs.
                const bool ok = save(noImage(l), prefix + QStringLiteral("NoImage.jpg")) &&
                                save(noImageMini(l), prefix + QStringLiteral("NoImageMini.png")) &&
                                save(doubleClick(words(l.doubleClickPhoto), false),
                                     prefix + QStringLiteral("DoubleClick.jpg")) &&
                                saveClip(videoPlace, prefix + QStringLiteral("DoubleClick.avi")) &&
                                save(addPhoto(l), prefix + QStringLiteral("AddPhoto.png")) &&
                                save(effectsStore(l), prefix + QStringLiteral("EffectsStore.png")) &&
                                save(ownTransitions(l), prefix + QStringLiteral("Wipecrafter.png")) &&
                                save(collageAdd(words(l.addCollagePhoto), false),
                                     prefix + QStringLiteral("CollageAdd.png")) &&
                                save(collageAdd(words(l.addCollageVideo), true),
                                     prefix + QStringLiteral("CollageAddVideo.png")) &&
                                save(afterMusic(l), prefix + QStringLiteral("AfterMusic.png"));
                if (!ok) return 1;
                const TMusicWords* music = musicWordsOf(l.code);
                for (int state = 0; state < 3; ++state) {
                    // States count from 0 but the file names from 1, so the hover state, 1, is
                    // written as EN_Music_btn_2.png.
                    const QString n = QString::number(state + 1);
                    if (!save(musicButton(words(music->library), 180, 56, state),
                              prefix + QStringLiteral("Music_btn_") + n + QStringLiteral(".png")) ||
                        !save(musicButton(words(music->fromFile), 120, 40, state),
                              prefix + QStringLiteral("Music_btn_small_") + n + QStringLiteral(".png")))
                        return 1;
                }
            }
            return 0;
        });
}
