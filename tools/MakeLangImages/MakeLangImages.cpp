// Makes the language pictures shipped with the program:
//   MakeLangImages LANG_IMAGES_FOLDER
// writes <code>_NoImage.jpg for every language code: the placeholder that
// stands in for a picture file that cannot be found (the missing path is
// written at its bottom when it is shown). The results are committed under
// resources/Lang/Images/; run again after changing the look.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <cstdio>

namespace {

struct TLangCaption {
    const char* code;
    const char* caption; // UTF-8
};

const TLangCaption kLanguages[] = {
    {"EN", "No image"},        {"FR", "Pas d'image"},     {"GR", "Kein Bild"},  {"IT", "Nessuna immagine"},
    {"PL", "Brak obrazu"},     {"RU", "Нет изображения"}, {"SP", "Sin imagen"}, {"CZ", "Žádný obrázek"},
    {"NL", "Geen afbeelding"}, {"PT", "Sem imagem"},
};

QImage placeholder(const QString& caption) {
    QImage img(800, 600, QImage::Format_RGB32);
    img.fill(QColor(96, 96, 96));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A picture frame with a mountain and a sun, crossed out.
    p.setPen(QPen(QColor(200, 200, 200), 10));
    p.setBrush(Qt::NoBrush);
    const QRect frame(250, 130, 300, 220);
    p.drawRect(frame);
    p.setBrush(QColor(200, 200, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(480, 190), 26, 26);
    const QPoint mountain[] = {{265, 335}, {360, 220}, {430, 300}, {470, 260}, {535, 335}};
    p.drawPolygon(mountain, 5);
    p.setPen(QPen(QColor(230, 80, 70), 14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(frame.topLeft() + QPoint(-30, -30), frame.bottomRight() + QPoint(30, 30));
    QFont font;
    font.setPixelSize(44);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(230, 230, 230));
    p.drawText(QRect(0, 390, 800, 80), Qt::AlignCenter, caption);
    return img;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: MakeLangImages LANG_IMAGES_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    for (const auto& lang : kLanguages) {
        const QString file =
            folder + QLatin1Char('/') + QLatin1String(lang.code) + QStringLiteral("_NoImage.jpg");
        if (!placeholder(QString::fromUtf8(lang.caption)).save(file, "JPG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
