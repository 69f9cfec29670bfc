// Writes the shipped show templates into the program folder:
//   MakeShowTemplates PROGRAM_FOLDER [FFMPEG]
// Templates/Shows/        the template wizard's catalogue: Version.dat (what
//     the start-up compares before it copies the folder into the
//     application-data folder), Order.dat (rates, one template in season in
//     December and January), Lang.dat (the category names in the ten
//     languages), NewMaterials.dat (one template new in 26.0), and three
//     categories with Icon.png and two templates each: ShowTemplate.tmpfs,
//     Preview.jpg, Info.txt, Lang.txt and the music track; one template also
//     in 9:16 and 1:1 (their sub-folders), one only in 9:16;
// Templates/ShowsEmpty/   the empty-template wizard's templates: Version.dat
//     and three templates with Info.txt, ShowTemplate.tmpfs, Preview.jpg,
//     the music track and PreviewVideo.avi (encoded by the ffmpeg tool from
//     frames drawn here; left out without FFMPEG).
// The shows go through the project writer, so they always match what the
// reader expects; their photo places show the grey placeholder picture of
// the program folder, the previews are drawn from the sample photographs
// (Resources/Previews/), which must be drawn first, and the music is a
// 20-second tune synthesised here. Every template is complete on disk: none
// needs a download.
#include "ActionsEffects.h"
#include "BackgroundData.h"
#include "EffectsAndCropData.h"
#include "KeyFrames.h"
#include "ProgramFolder.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TextData.h"
#include "TextFiles.h"
#include "TimeLineModel.h"
#include "ToolSlideLayers.h"
#include "ToolTemplates.h"
#include "VeyEffectLayers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

// The interface languages, by the names the catalogue's files are keyed with.
constexpr int kLanguages = 10;
// The position in this list is the language index used by every Names and Tags array in the tables
// below, and the words become the section headings of Lang.dat and Lang.txt. A change of order has
// to be made in all of them together.
const char* const kLanguageNames[kLanguages] = {"English", "French",  "German", "Italian", "Polish",
                                                "Russian", "Spanish", "Czech",  "Dutch",   "Portuguese"};
// Has to match the position of "Russian" in kLanguageNames. The Russian names serve as folder
// names and as the keys of Lang.dat, so a wrong index would rename the category folders.
constexpr int kRussian = 5;

// A category's position in kCategories also selects the drawing on its icon. Colour is in the
// #rrggbb form that QColor parses.
struct TShowCategory {
    const char* Colour;
    QString Names[kLanguages]; // Names[kRussian] is the folder's name
};

// A template's proportions: the default 16:9 files, and the sub-folders.
enum TShowRatios { srDefault, srAllThree, srVerticalOnly };

// One row of kShows, initialised by position. The row's index ties it to its rate in kRates and to
// kSeasonalShow and kNewShow, so inserting or moving a row means adjusting those as well.
struct TShippedShow {
    int Category;
    const char* Folder;
    // Written to Info.txt and also used as the name of the music file in the scratch folder.
    const char* Id;
    int Tier; // the edition tier word's index
    TShowRatios Ratios;
    // The title and closing slides are included in this number.
    int Slides;     // 6 to 8
    double Keynote; // Hz, the music's first note
    // The two caption lines drawn on the slides and the preview, in one language; the translated
    // Names and Tags go into Lang.txt.
    QString Title[2];
    QString Names[kLanguages];
    QString Tags[kLanguages];
};

// The order decides the icons: the first category gets a photo frame, the second a bar chart, the
// third a star.
const TShowCategory kCategories[] = {
    {"#3d7ec9",
     {QStringLiteral("Universal"), QStringLiteral("Universels"), QStringLiteral("Universell"),
      QStringLiteral("Universali"), QStringLiteral("Uniwersalne"), QStringLiteral("Универсальные"),
      QStringLiteral("Universales"), QStringLiteral("Univerzální"), QStringLiteral("Universeel"),
      QStringLiteral("Universais")}},
    {"#4f5d73",
     {QStringLiteral("Business"), QStringLiteral("Affaires"), QStringLiteral("Geschäft"),
      QStringLiteral("Affari"), QStringLiteral("Biznes"), QStringLiteral("Бизнес"),
      QStringLiteral("Negocios"), QStringLiteral("Byznys"), QStringLiteral("Zakelijk"),
      QStringLiteral("Negócios")}},
    {"#c9473d",
     {QStringLiteral("Holidays"), QStringLiteral("Fêtes"), QStringLiteral("Feiertage"),
      QStringLiteral("Feste"), QStringLiteral("Święta"), QStringLiteral("Праздники"),
      QStringLiteral("Fiestas"), QStringLiteral("Svátky"), QStringLiteral("Feestdagen"),
      QStringLiteral("Festas")}},
};

// Shows of one category stand next to each other in pairs, which lets writeShows() tell the two
// apart by shading every second one.
const TShippedShow kShows[] = {
    {0,
     "Memories",
     "WCS10001",
     0,
     srAllThree,
     7,
     261.63,
     {QStringLiteral("Воспоминания"), QStringLiteral("нашей семьи")},
     {QStringLiteral("Memories"), QStringLiteral("Souvenirs"), QStringLiteral("Erinnerungen"),
      QStringLiteral("Ricordi"), QStringLiteral("Wspomnienia"), QStringLiteral("Воспоминания"),
      QStringLiteral("Recuerdos"), QStringLiteral("Vzpomínky"), QStringLiteral("Herinneringen"),
      QStringLiteral("Memórias")},
     {QStringLiteral("family;photos;memories"), QStringLiteral("famille;photos;souvenirs"),
      QStringLiteral("familie;fotos;erinnerungen"), QStringLiteral("famiglia;foto;ricordi"),
      QStringLiteral("rodzina;zdjęcia;wspomnienia"), QStringLiteral("семья;фото;воспоминания"),
      QStringLiteral("familia;fotos;recuerdos"), QStringLiteral("rodina;fotky;vzpomínky"),
      QStringLiteral("familie;foto's;herinneringen"), QStringLiteral("família;fotos;memórias")}},
    {0,
     "Bright day",
     "WCS10002",
     1,
     srDefault,
     6,
     293.66,
     {QStringLiteral("Светлый день"), QStringLiteral("лето в фотографиях")},
     {QStringLiteral("Bright day"), QStringLiteral("Journée lumineuse"), QStringLiteral("Heller Tag"),
      QStringLiteral("Giornata luminosa"), QStringLiteral("Jasny dzień"), QStringLiteral("Светлый день"),
      QStringLiteral("Día luminoso"), QStringLiteral("Jasný den"), QStringLiteral("Zonnige dag"),
      QStringLiteral("Dia luminoso")},
     {QStringLiteral("summer;sun;walk"), QStringLiteral("été;soleil;promenade"),
      QStringLiteral("sommer;sonne;spaziergang"), QStringLiteral("estate;sole;passeggiata"),
      QStringLiteral("lato;słońce;spacer"), QStringLiteral("лето;солнце;прогулка"),
      QStringLiteral("verano;sol;paseo"), QStringLiteral("léto;slunce;procházka"),
      QStringLiteral("zomer;zon;wandeling"), QStringLiteral("verão;sol;passeio")}},
    {1,
     "Presentation",
     "WCS20001",
     1,
     srDefault,
     6,
     220.0,
     {QStringLiteral("Презентация"), QStringLiteral("итоги года")},
     {QStringLiteral("Presentation"), QStringLiteral("Présentation"), QStringLiteral("Präsentation"),
      QStringLiteral("Presentazione"), QStringLiteral("Prezentacja"), QStringLiteral("Презентация"),
      QStringLiteral("Presentación"), QStringLiteral("Prezentace"), QStringLiteral("Presentatie"),
      QStringLiteral("Apresentação")},
     {QStringLiteral("office;report;company"), QStringLiteral("bureau;rapport;entreprise"),
      QStringLiteral("büro;bericht;firma"), QStringLiteral("ufficio;relazione;azienda"),
      QStringLiteral("biuro;raport;firma"), QStringLiteral("офис;отчёт;компания"),
      QStringLiteral("oficina;informe;empresa"), QStringLiteral("kancelář;zpráva;firma"),
      QStringLiteral("kantoor;verslag;bedrijf"), QStringLiteral("escritório;relatório;empresa")}},
    {1,
     "Our team",
     "WCS20002",
     2,
     srVerticalOnly,
     8,
     246.94,
     {QStringLiteral("Наша команда"), QStringLiteral("знакомьтесь")},
     {QStringLiteral("Our team"), QStringLiteral("Notre équipe"), QStringLiteral("Unser Team"),
      QStringLiteral("La nostra squadra"), QStringLiteral("Nasz zespół"), QStringLiteral("Наша команда"),
      QStringLiteral("Nuestro equipo"), QStringLiteral("Náš tým"), QStringLiteral("Ons team"),
      QStringLiteral("Nossa equipe")},
     {QStringLiteral("team;colleagues;stories"), QStringLiteral("équipe;collègues;stories"),
      QStringLiteral("team;kollegen;stories"), QStringLiteral("squadra;colleghi;stories"),
      QStringLiteral("zespół;koledzy;stories"), QStringLiteral("команда;коллеги;сторис"),
      QStringLiteral("equipo;colegas;stories"), QStringLiteral("tým;kolegové;stories"),
      QStringLiteral("team;collega's;stories"), QStringLiteral("equipe;colegas;stories")}},
    {2,
     "New Year",
     "WCS30001",
     0,
     srDefault,
     7,
     329.63,
     {QStringLiteral("С Новым годом!"), QStringLiteral("зимние праздники")},
     {QStringLiteral("New Year"), QStringLiteral("Nouvel An"), QStringLiteral("Neujahr"),
      QStringLiteral("Capodanno"), QStringLiteral("Nowy Rok"), QStringLiteral("Новый год"),
      QStringLiteral("Año Nuevo"), QStringLiteral("Nový rok"), QStringLiteral("Nieuwjaar"),
      QStringLiteral("Ano Novo")},
     {QStringLiteral("winter;christmas;snow"), QStringLiteral("hiver;noël;neige"),
      QStringLiteral("winter;weihnachten;schnee"), QStringLiteral("inverno;natale;neve"),
      QStringLiteral("zima;boże narodzenie;śnieg"), QStringLiteral("зима;рождество;снег"),
      QStringLiteral("invierno;navidad;nieve"), QStringLiteral("zima;vánoce;sníh"),
      QStringLiteral("winter;kerst;sneeuw"), QStringLiteral("inverno;natal;neve")}},
    {2,
     "Birthday",
     "WCS30002",
     3,
     srDefault,
     6,
     349.23,
     {QStringLiteral("С днём рождения!"), QStringLiteral("праздник в кругу друзей")},
     {QStringLiteral("Birthday"), QStringLiteral("Anniversaire"), QStringLiteral("Geburtstag"),
      QStringLiteral("Compleanno"), QStringLiteral("Urodziny"), QStringLiteral("День рождения"),
      QStringLiteral("Cumpleaños"), QStringLiteral("Narozeniny"), QStringLiteral("Verjaardag"),
      QStringLiteral("Aniversário")},
     {QStringLiteral("party;cake;gifts"), QStringLiteral("fête;gâteau;cadeaux"),
      QStringLiteral("party;kuchen;geschenke"), QStringLiteral("festa;torta;regali"),
      QStringLiteral("przyjęcie;tort;prezenty"), QStringLiteral("праздник;торт;подарки"),
      QStringLiteral("fiesta;pastel;regalos"), QStringLiteral("oslava;dort;dárky"),
      QStringLiteral("feest;taart;cadeaus"), QStringLiteral("festa;bolo;presentes")}},
};

// The Order.dat rates, by the shows' order above; the fifth is in season.
const char* const kRates[] = {"5", "3", "4.5", "2", "4", "1.5"};
// Both indexes count from 0: 4 is New Year, which Order.dat lists as [Template5], and 5 is
// Birthday.
constexpr int kSeasonalShow = 4;
constexpr int kNewShow = 5;

// Unlike the shows above, these carry their texts in two languages only, and both go into one
// Info.txt under separate sections.
struct TEmptyShow {
    const char* Folder;
    const char* Id;
    int Tier;
    const char* Colour;
    double Keynote;
    bool NoFilters;
    // The first and third texts double as caption lines on the slides or the preview; the second
    // appears in Info.txt alone.
    QString English[3]; // Name, Text1, Text2
    QString Russian[3];
};

const TEmptyShow kEmptyShows[] = {
    {"Classic",
     "WCE10001",
     0,
     "#2f6f9f",
     261.63,
     false,
     {QStringLiteral("Classic"), QStringLiteral("One photo a slide with a calm zoom and soft crossfades."),
      QStringLiteral("Suits any occasion")},
     {QStringLiteral("Классика"),
      QStringLiteral("Одна фотография на слайде, спокойное приближение и мягкие "
                     "переходы."),
      QStringLiteral("Подходит для любого повода")}},
    {"Soft frames",
     "WCE10002",
     1,
     "#9f5f2f",
     293.66,
     false,
     {QStringLiteral("Soft frames"), QStringLiteral("Photos in light frames that drift across the screen."),
      QStringLiteral("For travel and family shows")},
     {QStringLiteral("Мягкие рамки"), QStringLiteral("Фотографии в светлых рамках плывут по экрану."),
      QStringLiteral("Для путешествий и семейных историй")}},
    {"Pure colour",
     "WCE10003",
     2,
     "#3f8f4f",
     329.63,
     true,
     {QStringLiteral("Pure colour"), QStringLiteral("Your photos as they are, without photo styles."),
      QStringLiteral("Photo styles are off")},
     {QStringLiteral("Чистый цвет"), QStringLiteral("Ваши фотографии как есть, без фотостилей."),
      QStringLiteral("Фотостили отключены")}},
};

// Failures are counted instead of ending the run, so one pass reports every file that could not be
// written; main turns a count above zero into exit code 1.
int gFailures = 0;

void fail(const QString& What) {
    std::fprintf(stderr, "MakeShowTemplates: %s\n", qPrintable(What));
    ++gFailures;
}

// What is the path of the file concerned. The writing helpers below end in this call, so none of
// them returns a result to its caller.
void check(bool Ok, const QString& What) {
    if (!Ok) fail(QStringLiteral("cannot write %1").arg(What));
}

void writeLines(const QString& File, const QStringList& Lines) {
    check(WriteTextLines(File, Lines), File);
}

void writeBytes(const QString& File, const QByteArray& Bytes) {
    QFile f(File);
    // Comparing with the full size also catches a write that was cut short.
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(Bytes) == Bytes.size(), File);
}

void saveImage(const QImage& Image, const QString& File) {
    // The format follows the file's ending, and anything but .png is written as JPEG. For PNG the
    // number affects the compression only, not the picture.
    check(Image.save(File, File.endsWith(QLatin1String(".png")) ? "PNG" : "JPG", 90), File);
}

// ---- music --------------------------------------------------------------------------------

constexpr int kMusicRate = 22050;
// Also sets the length of the track in writeShow(), so the project and the sound file agree.
constexpr int kMusicSeconds = 20;

// A 20-second mono tune of 16-bit samples: a four-note figure on Keynote
// repeated with a soft bass, faded at both ends.
QByteArray synthesiseTune(double Keynote) {
    // Multiples of the keynote: a major chord played up and back down. On 261.63 Hz the notes are
    // about 261.6, 327.0, 392.4 and 327.0 Hz.
    const double steps[] = {1.0, 1.25, 1.5, 1.25};
    // One frame is one sample, as the tune is mono: 22050 * 20 = 441000 frames, or 882000 bytes.
    const int frames = kMusicRate * kMusicSeconds;
    QByteArray pcm(frames * 2, '\0');
    auto* out = reinterpret_cast<int16_t*>(pcm.data());
    const double beat = 0.5;
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kMusicRate;
        // The number of the note being played and, below, the time since it began. At t = 1.2 this
        // is note 2, 0.2 seconds in, on the step 1.5.
        const int n = int(t / beat);
        const double inNote = t - n * beat;
        const double hz = Keynote * steps[n % 4];
        // A rise over 20 milliseconds, so that a note does not start with a click, times a decay
        // that has fallen to about 0.22 when the next note begins half a second later.
        const double envelope = std::min(1.0, inNote / 0.02) * std::exp(-3.0 * inNote);
        // An octave below the keynote. It runs on t and has no envelope, so it sounds on evenly
        // beneath the separate notes.
        const double bass = 0.35 * std::sin(2 * M_PI * Keynote / 2 * t);
        // The second sine is an overtone an octave above the note, at 0.3 of its strength.
        double v = (std::sin(2 * M_PI * hz * t) + 0.3 * std::sin(4 * M_PI * hz * t)) * envelope + bass;
        // Takes the smallest of full volume, a one-second rise and a two-second fall: 0.5 at t =
        // 0.5 and again at t = 19.
        const double fade = std::min({1.0, t / 1.0, (kMusicSeconds - t) / 2.0});
        // The parts can add up to 1.65 at most, so after the factor 0.3 the value stays below 0.5
        // and the clamp below is only a guard for changed strengths.
        v *= 0.3 * std::max(0.0, fade);
        // Scaling by 32767 and not 32768 keeps a value of 1.0 within the 16-bit range.
        out[i] = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    return pcm;
}

void writeWav(const QString& File, const QByteArray& Pcm) {
    QByteArray wav;
    // WAV numbers are little-endian. These two helpers append them byte by byte, lowest first, so
    // the header does not depend on the machine's byte order.
    auto u32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.append(char(v >> (8 * i) & 0xff));
    };
    auto u16 = [&wav](uint16_t v) {
        wav.append(char(v & 0xff));
        wav.append(char(v >> 8));
    };
    wav.append("RIFF");
    // The size counts everything after this field: the 44-byte header less its first 8 bytes, plus
    // the samples. For the 20-second tune that is 882036.
    u32(uint32_t(36 + Pcm.size()));
    // The space after "fmt" belongs to the four-character chunk name.
    wav.append("WAVEfmt ");
    // The length of the format block, which is the six fields that follow.
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kMusicRate);
    // Bytes per second, from the rate and 2 bytes a sample; the next two fields are the bytes per
    // frame and the bits per sample. A change to stereo or another depth has to alter all of them.
    u32(kMusicRate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(uint32_t(Pcm.size()));
    wav.append(Pcm);
    writeBytes(File, wav);
}

// ---- slides -------------------------------------------------------------------------------

// A show's frame: its aspect type, the preview's size and its sub-folder.
struct TFrame {
    // Info.txt names these same sub-folders in its list of proportions, so the two have to stay
    // equal.
    const char* Folder; // "" for the default 16:9 files
    int AspectType;
    int Width, Height; // the preview's size
};
const TFrame kWide = {"", 2, 480, 270};
const TFrame kTall = {"9-16", 7, 270, 480};
const TFrame kSquare = {"1-1", 6, 360, 360};

// The project canvas of a frame, in pixels.
QSizeF canvasOf(const TFrame& Frame) {
    // Filled in by the call, which takes both by reference.
    int32_t w = 0, h = 0;
    TSlideContainer::CanvasSizeOfType(Frame.AspectType, w, h);
    return QSizeF(w, h);
}

// A photo place of Group on the grey placeholder picture at Place, drifting
// by Drift (a share of the screen's width) while it zooms in slightly.
std::unique_ptr<TVeyLayerImage> photoPlace(int Group, int Level, const QRectF& Place, double Drift,
                                           const QSizeF& Canvas) {
    auto layer = std::make_unique<TVeyLayerImage>();
    layer->GroupID = Group;
    layer->renderLevel = Level;
    TEffectsAndCropData& data = *layer->EffectsAndCropData;
    data.FileName = ProgramFolder() + QStringLiteral("Resources/gray_image_pictavio_pro.jpg");
    // Place is given in shares of the canvas, so its own width to height is not the shape seen on
    // the screen. A place of 0.84 by 0.42 on a canvas of 1080 by 1920 measures 907.2 by 806.4
    // pixels, giving proportions of 1.125 and not 2.
    data.ImageProportions = float(Place.width() * Canvas.width() / (Place.height() * Canvas.height()));
    data.ImageCropSaveProportions = 1;
    auto last = std::make_unique<TKeyFrame>();
    last->Assign(layer->mKeyFrames[0]);
    last->time = 1;
    // The second key frame has to be in the list before it is placed, because PlaceToolKeyFrame()
    // finds it by its index.
    layer->mKeyFrames.Add(std::move(last));
    // Half the drift lies on each side of Place, so the middle of the movement is Place itself: a
    // drift of 0.03 runs from -0.015 to 0.015.
    PlaceToolKeyFrame(*layer, 0, Place.translated(-Drift / 2, 0), Canvas);
    // Four percent is added on each side, so width and height both grow to 1.08 times their size
    // and the shape is kept.
    const QRectF zoomed = Place.adjusted(-Place.width() * 0.04, -Place.height() * 0.04, Place.width() * 0.04,
                                         Place.height() * 0.04);
    PlaceToolKeyFrame(*layer, 1, zoomed.translated(Drift / 2, 0), Canvas);
    return layer;
}

std::unique_ptr<TVeyLayerStar> star(const QColor& Colour, int Level, const QSizeF& Canvas) {
    auto layer = std::make_unique<TVeyLayerStar>();
    layer->BackgroundData->BackgroundType = btColor;
    layer->BackgroundData->SingleColor = ToolColor(Colour);
    layer->renderLevel = Level;
    // Keeps the star 8 percent of the canvas height away from the right edge, expressed as a share
    // of the width. That gives x = 0.955 on a 16:9 canvas and about 0.858 on a 9:16 one, the same
    // distance relative to the height.
    const double x = 1 - 0.08 * Canvas.height() / Canvas.width();
    PlaceToolKeyFrame(*layer, 0, ToolPlaceOf(x, 0.9, 0.08, 1, Canvas), Canvas);
    return layer;
}

// The kinds of template slide a show is made of.
enum TSlideKind { skTitle, skOneGroup, skTwoGroups, skNoPlaces, skLast };

// Number is the slide's position in the show and only decides the direction of the drift. Line1
// and Line2 are used by the kinds that have a caption: the title shows both, the slide without
// photo places Line2, the closing slide Line1.
std::unique_ptr<TSlide> makeSlide(TSlideKind Kind, const QColor& Colour, const QString& Line1,
                                  const QString& Line2, const QSizeF& Canvas, int Number) {
    auto slide = std::make_unique<TSlide>();
    // The title and the closing slide stay longer than the ones between them.
    slide->mTimeLength = Kind == skTitle || Kind == skLast ? 6 : 5;
    slide->mAnimationLength = 1.5;
    slide->Add(ToolGradientBackground(Colour));
    // Neighbouring slides drift in opposite directions.
    const double drift = Number % 2 ? 0.03 : -0.03;
    const double screen = Canvas.width() / Canvas.height();
    // A square canvas has a ratio of exactly 1 and so counts as not tall, which gives it the
    // side-by-side layout below.
    const bool tall = screen < 1;
    // The title and closing photographs: wider than tall, or a portrait on a tall screen.
    const double featured = tall ? 0.8 : std::min(screen, 1.5);
    switch (Kind) {
    case skTitle:
        slide->Add(
            photoPlace(1, 2, ToolPlaceOf(0.5, 0.4, tall ? 0.45 : 0.6, featured, Canvas), drift, Canvas));
        slide->Add(ToolCaption(Line1 + QLatin1Char('\n') + Line2, 10, tall ? 0.78 : 0.84, 0.2, Canvas));
        break;
    case skOneGroup:
        // The place takes the proportions of the screen itself, so it leaves an even border in
        // relation to the canvas.
        slide->Add(photoPlace(1, 2, ToolPlaceOf(0.5, 0.5, 0.8, screen, Canvas), drift, Canvas));
        break;
    case skTwoGroups:
        // A tall screen stacks the two places and a wide or square one sets them side by side. The
        // second gets the negated drift, so the pair moves in opposite directions, and each has
        // its own group and level.
        if (tall) {
            slide->Add(photoPlace(1, 2, QRectF(0.08, 0.05, 0.84, 0.42), drift, Canvas));
            slide->Add(photoPlace(2, 3, QRectF(0.08, 0.53, 0.84, 0.42), -drift, Canvas));
        } else {
            slide->Add(photoPlace(1, 2, QRectF(0.04, 0.2, 0.44, 0.6), drift, Canvas));
            slide->Add(photoPlace(2, 3, QRectF(0.52, 0.2, 0.44, 0.6), -drift, Canvas));
        }
        break;
    case skNoPlaces:
        slide->Add(ToolCaption(Line2, 10, 0.5, 0.12, Canvas));
        break;
    case skLast:
        slide->Add(
            photoPlace(1, 2, ToolPlaceOf(0.5, 0.4, tall ? 0.4 : 0.55, featured, Canvas), drift, Canvas));
        slide->Add(ToolCaption(Line1, 10, tall ? 0.75 : 0.82, 0.1, Canvas));
        break;
    }
    // Level 20 is above the captions' 10 and the photo places' 2 and 3.
    slide->Add(star(QColor(Qt::white), 20, Canvas));
    return slide;
}

// The middle of a template: one- and two-group slides repeated, one slide
// without photo places.
std::vector<TSlideKind> showPlan(int Slides) {
    // Slides counts the whole show, so two are taken off for the title and the closing slide.
    // Seven slides give a middle of one group, two groups, no places, one group, two groups; eight
    // use the middle list exactly once, and a longer show would start it again. Below two, the
    // result is still a title and a closing slide.
    std::vector<TSlideKind> plan = {skTitle};
    const TSlideKind middle[] = {skOneGroup, skTwoGroups, skNoPlaces, skOneGroup, skTwoGroups, skOneGroup};
    for (int i = 0; i < Slides - 2; ++i)
        plan.push_back(middle[i % 6]);
    plan.push_back(skLast);
    return plan;
}

std::vector<TSlideKind> emptyShowPlan() {
    // No slide here is without a photo place, unlike in the plan for the full shows.
    return {skTitle, skOneGroup, skOneGroup, skOneGroup, skLast};
}

// Writes the scene made of Plan as File with one music track, collecting its
// media (the track) beside it.
void writeShow(const QString& File, const std::vector<TSlideKind>& Plan, const TFrame& Frame,
               const QColor& Colour, const QString& Line1, const QString& Line2, const QString& Music,
               const QString& TrackTitle) {
    // The folder has to exist before the save call writes into it.
    QDir().mkpath(QFileInfo(File).absolutePath());
    // SaveSlideShowToFile() is not handed the slides, so they are put into the global
    // SlideContainer first. It is created anew for each file and dropped at the end, so no slide
    // of one show can reach the next.
    SlideContainer = std::make_unique<TSlideContainer>();
    SlideContainer->Clear();
    SlideContainer->SetAspect(Frame.AspectType);
    // Has to use the same aspect type as SetAspect() above, because the slides' places are worked
    // out in shares of this canvas.
    const QSizeF canvas = canvasOf(Frame);
    int number = 0;
    // release() gives up the slide's unique_ptr as it is passed to the container, and the running
    // number makes the drift alternate.
    for (TSlideKind kind : Plan)
        SlideContainer->Add(makeSlide(kind, Colour, Line1, Line2, canvas, number++).release(), true);
    TTrackList tracks, records;
    auto track = std::make_unique<TMusicTrack>(&tracks);
    track->FileName = Music;
    track->Title = TrackTitle;
    // In milliseconds, and the cut's end equals it, so the whole tune is used.
    track->Duration = kMusicSeconds * 1000;
    track->CutEnd = track->Duration;
    // The same one and two seconds as the fades already contained in the samples.
    track->FaderIn = 1000;
    track->FaderOut = 2000;
    tracks.AddTrack(std::move(track), true);
    TSlideShowSettings settings;
    settings.SaveFirstSlide = true;
    settings.SaveLastSlide = true;
    settings.DefaultBackgroundData->BackgroundType = btColor;
    // Divides the brightness by 2.5, for a plain colour darker than the slides' own.
    settings.DefaultBackgroundData->SingleColor = ToolColor(Colour.darker(250));
    // Two lists filled by the save call and read in step: where a media file lies now, and the
    // name it is to have relative to the project's folder.
    QStringList sources, names;
    const bool saved = SaveSlideShowToFile(0, File, &tracks, &records, &settings, false, false, &sources,
                                           &names, false, false, false, false);
    check(saved, File);
    const QString folder = QFileInfo(File).absolutePath() + QLatin1Char('/');
    // Runs only after a successful save and stops at the shorter list, so a failed save is
    // reported once and copies nothing.
    for (int i = 0; saved && i < sources.size() && i < names.size(); ++i) {
        QString name = names[i];
        // The names may use backslashes, which are not folder separators on every platform.
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QDir().mkpath(QFileInfo(folder + name).absolutePath());
        // QFile::copy() refuses to overwrite, so a file already in place would make it fail.
        QFile::remove(folder + name);
        check(QFile::copy(sources[i], folder + name), folder + name);
    }
    SlideContainer.reset();
}

// ---- pictures -----------------------------------------------------------------------------

// The middle of Photo in Place's proportions, not stretched.
void drawPhoto(QPainter& P, const QImage& Photo, const QRectF& Place) {
    // A missing sample is passed over, leaving the border over the gradient; it does not count as
    // a failure.
    if (Photo.isNull()) return;
    QSizeF part = Photo.size();
    // Keeps the full extent of one side and trims the other equally at both ends. In a square
    // place a 1200 by 800 photograph is cut to its middle 800 pixels, starting at x = 200.
    if (part.width() / part.height() > Place.width() / Place.height())
        part.setWidth(part.height() * Place.width() / Place.height());
    else
        part.setHeight(part.width() * Place.height() / Place.width());
    P.drawImage(
        Place, Photo,
        QRectF(QPointF((Photo.width() - part.width()) / 2, (Photo.height() - part.height()) / 2), part));
}

QImage samplePhoto(const QString& Root, int Number) {
    // The remainder wraps the number around the twelve samples: 0 and 12 both give 1.jpg. Callers
    // can therefore count on past the end.
    return QImage(Root + QStringLiteral("Resources/Previews/%1.jpg").arg(1 + Number % 12));
}

// A template's preview: the title slide with a sample photograph in its photo
// place, the caption below, and small photographs of the next slides along
// the bottom edge. Zoom (0..1) moves the photograph as the show would.
QImage drawPreview(const QString& Root, const TFrame& Frame, const QColor& Colour, const QString& Line1,
                   const QString& Line2, int Photo, double Zoom = 0) {
    // All measures below are derived from the frame's size, so one routine serves the wide, tall
    // and square previews and the smaller video frames.
    QImage image(Frame.Width, Frame.Height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QLinearGradient g(0, 0, 0, Frame.Height);
    g.setColorAt(0, Colour.lighter(130));
    g.setColorAt(1, Colour.darker(200));
    p.fillRect(image.rect(), g);
    const double w = Frame.Width, h = Frame.Height;
    // The side of a square with the area the photograph is to cover. At 480 by 270 it is 148.5,
    // limited by the height; at 270 by 480 it is 189, limited by the width.
    const double side = std::min(w * 0.7, h * 0.55);
    const double proportions = w / h;
    // Stretches that square to the screen's proportions without changing its area. For 480 by 270
    // the root is 1.333, which gives a place of 198 by 111.4 pixels centred across the picture.
    const QRectF place(w / 2 - side * std::sqrt(proportions) / 2, h * 0.1, side * std::sqrt(proportions),
                       side / std::sqrt(proportions));
    // At Zoom 0 this is the place itself, at 1 it is 24 pixels wider and 16 higher; the clip hides
    // what reaches beyond the place.
    const QRectF zoomed = place.adjusted(-Zoom * 12, -Zoom * 8, Zoom * 12, Zoom * 8);
    p.save();
    p.setClipRect(place);
    drawPhoto(p, samplePhoto(Root, Photo), zoomed);
    // Ends the clip, which would otherwise cut the border and hide the caption.
    p.restore();
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(place);
    QFont font = p.font();
    font.setBold(true);
    // A fourteenth of the shorter side, but at least 12: 19 pixels in a 480 by 270 preview, 12 in
    // a 320 by 180 video frame.
    font.setPixelSize(int(std::max(12.0, std::min(w, h) / 14)));
    p.setFont(font);
    const QRectF text(0, place.bottom() + h * 0.03, w, h * 0.2);
    // The same text is first drawn half transparent and slightly offset as a shadow, so the white
    // text over it stays readable on a light colour.
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(text.translated(1.5, 1.5), Qt::AlignHCenter | Qt::AlignTop, Line1 + QLatin1Char('\n') + Line2);
    p.setPen(Qt::white);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, Line1 + QLatin1Char('\n') + Line2);
    const double thumb = std::min(w, h) * 0.12;
    for (int i = 0; i < 3; ++i) {
        // The three pictures are spaced 1.2 widths apart, and the added 0.1 centres them: they
        // reach from 1.7 widths left of the middle to 1.7 right of it. Their lower edge stays 0.35
        // of a width above the bottom.
        const QRectF small(w / 2 + (i - 1.5) * (thumb * 1.2) + thumb * 0.1, h - thumb * 1.15, thumb,
                           thumb * 0.8);
        // Takes the samples following the main photograph, so the four pictures of one preview
        // differ.
        drawPhoto(p, samplePhoto(Root, Photo + 1 + i), small);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawRect(small);
    }
    return image;
}

QImage drawIcon(const QColor& Colour, int Kind) {
    QImage image(32, 32, QImage::Format_ARGB32);
    // The pixels outside the circle are never painted and would be undefined without this.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Colour.darker(160), 2));
    p.setBrush(Colour);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (Kind == 0) { // a photo frame
        p.drawRect(QRectF(9, 10, 14, 12));
        // A smaller rectangle in the icon's own colour turns the white one into a frame.
        p.setBrush(Colour);
        p.drawRect(QRectF(11, 12, 10, 8));
    } else if (Kind == 1) { // a bar chart
        // The bars are 4, 8 and 12 pixels high and all stand on y = 22.
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(9 + i * 5.5, 22 - (i + 1) * 4, 4, (i + 1) * 4));
    } else { // a star
        QPolygonF s;
        // Alternating radii of 10 and 4 give five tips, the first pointing up. The centre is half
        // a pixel low because a five-pointed star reaches further up than down.
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 4 : 10, a = M_PI / 5 * i - M_PI / 2;
            s << QPointF(16 + r * std::cos(a), 16.5 + r * std::sin(a));
        }
        p.drawPolygon(s);
    }
    return image;
}

// The empty template's preview video: 4 seconds at 25 frames a second of
// the preview with its photograph zooming, encoded by the ffmpeg tool from
// raw frames on its standard input.
void writePreviewVideo(const QString& Ffmpeg, const QString& Root, const QString& File, const QColor& Colour,
                       const QString& Line1, const QString& Line2, int Photo) {
    // The size has to equal the 320x180 in the arguments below: raw video carries no header, so
    // the encoder cuts the stream into frames by that size alone.
    const TFrame frame = {"", 2, 320, 180};
    QProcess ffmpeg;
    ffmpeg.start(Ffmpeg,
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-y"),           QStringLiteral("-f"),        QStringLiteral("rawvideo"),
                  QStringLiteral("-pix_fmt"),     QStringLiteral("bgra"),      QStringLiteral("-s"),
                  QStringLiteral("320x180"),      QStringLiteral("-r"),        QStringLiteral("25"),
                  QStringLiteral("-i"),           QStringLiteral("-"),         QStringLiteral("-c:v"),
                  QStringLiteral("mpeg4"),        QStringLiteral("-q:v"),      QStringLiteral("5"),
                  QStringLiteral("-pix_fmt"),     QStringLiteral("yuv420p"),   File});
    // A tool that cannot be started counts as a failure, but the caller goes on with the remaining
    // templates.
    if (!ffmpeg.waitForStarted()) {
        fail(QStringLiteral("cannot start %1").arg(Ffmpeg));
        return;
    }
    // 100 frames at the rate of 25 given above make the 4 seconds.
    constexpr int kFrames = 100;
    for (int i = 0; i < kFrames; ++i) {
        // The zoom runs from 0 in the first frame to exactly 1 in the last, since it is divided by
        // 99. The conversion fixes the four-byte layout announced as bgra; each frame is 320 * 180
        // * 4 = 230400 bytes without padding between rows.
        const QImage image = drawPreview(Root, frame, Colour, Line1, Line2, Photo, double(i) / (kFrames - 1))
                                 .convertToFormat(QImage::Format_ARGB32);
        ffmpeg.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        // Waits for the encoder to take data, so that the frames, some 23 megabytes in all, do not
        // pile up in the process object's buffer.
        ffmpeg.waitForBytesWritten(-1);
    }
    // The end of the input tells the encoder to finish the file. Without it the wait below, which
    // has no time limit, would not return.
    ffmpeg.closeWriteChannel();
    ffmpeg.waitForFinished(-1);
    // Asks for a normal end, exit code 0 and a file that is not empty.
    check(ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0 && QFileInfo(File).size() > 0,
          File);
}

// ---- the catalogues -----------------------------------------------------------------------

void writeShows(const QString& Root, const QString& Scratch) {
    // Root has to end in a slash, as main passes it; Scratch comes without one.
    const QString shows = Root + QStringLiteral("Templates/Shows/");
    QDir().mkpath(shows);
    QStringList lang;
    // Each language gets a section that maps the Russian folder name to the name in that language,
    // for example Праздники=Holidays under [English].
    for (int l = 0; l < kLanguages; ++l) {
        lang << QLatin1Char('[') + QLatin1String(kLanguageNames[l]) + QLatin1Char(']');
        for (const TShowCategory& c : kCategories)
            lang << c.Names[kRussian] + QLatin1Char('=') + c.Names[l];
    }
    writeLines(shows + QStringLiteral("Lang.dat"), lang);
    int kind = 0;
    for (const TShowCategory& c : kCategories) {
        // Made before the icon is saved, because QImage::save() does not create folders.
        QDir().mkpath(shows + c.Names[kRussian]);
        saveImage(drawIcon(QColor(QLatin1String(c.Colour)), kind++),
                  shows + c.Names[kRussian] + QStringLiteral("/Icon.png"));
    }
    QStringList order;
    int number = 0;
    for (const TShippedShow& s : kShows) {
        const TShowCategory& c = kCategories[s.Category];
        // Used twice: with slashes for the files on disk and, further down, with backslashes as
        // the Path entry in Order.dat.
        const QString relative = c.Names[kRussian] + QLatin1Char('/') + QLatin1String(s.Folder);
        const QString folder = shows + relative + QLatin1Char('/');
        // Every second show is 12 percent lighter, so the two shows of a category do not look
        // alike.
        const QColor colour = QColor(QLatin1String(c.Colour)).lighter(100 + 12 * (number % 2));
        const QString music = Scratch + QStringLiteral("/%1.wav").arg(QLatin1String(s.Id));
        // Written once for a show and shared by all its proportions; writeShow() copies it beside
        // each project file.
        writeWav(music, synthesiseTune(s.Keynote));
        std::vector<TFrame> frames;
        // The default set gives the wide version only, the full set wide, tall and square, and the
        // vertical-only set just the tall one. With the present table that makes eight templates
        // for six shows.
        if (s.Ratios != srVerticalOnly) frames.push_back(kWide);
        if (s.Ratios != srDefault) frames.push_back(kTall);
        if (s.Ratios == srAllThree) frames.push_back(kSquare);
        for (const TFrame& f : frames) {
            // The wide version lies directly in the show's folder and the others in their
            // sub-folder.
            const QString dir = *f.Folder ? folder + QLatin1String(f.Folder) + QLatin1Char('/') : folder;
            writeShow(dir + QStringLiteral("ShowTemplate.tmpfs"), showPlan(s.Slides), f, colour, s.Title[0],
                      s.Title[1], music, s.Names[kRussian]);
            // Steps of two make the shows start on different samples. The last one, number 5,
            // starts at 11.jpg, and its small pictures wrap around to 12, 1 and 2.
            saveImage(drawPreview(Root, f, colour, s.Title[0], s.Title[1], number * 2),
                      dir + QStringLiteral("Preview.jpg"));
        }
        // These lines have no keys and are told apart by position: an empty one, the identity, the
        // tier word. The empty string has to stay, or the others would move up.
        QStringList info = {QString(), QLatin1String(s.Id), EditionTierWord(s.Tier)};
        if (s.Ratios == srAllThree) info << QStringLiteral("9-16,1-1");
        // The vertical-only show lists its sub-folder and adds a line saying that there are no
        // 16:9 files, which writeShow() indeed never makes for it.
        if (s.Ratios == srVerticalOnly) info << QStringLiteral("9-16") << QStringLiteral("16:9=No");
        writeLines(folder + QStringLiteral("Info.txt"), info);
        QStringList names;
        for (int l = 0; l < kLanguages; ++l)
            names << QLatin1Char('[') + QLatin1String(kLanguageNames[l]) + QLatin1Char(']')
                  << QStringLiteral("Name=") + s.Names[l] << QStringLiteral("Tags=") + s.Tags[l];
        writeLines(folder + QStringLiteral("Lang.txt"), names);
        // The sections count from 1 while number counts from 0, and kRates is read by the same
        // number.
        order << QStringLiteral("[Template%1]").arg(number + 1)
              << QStringLiteral("Path=") + QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\'))
              << QStringLiteral("Rate=") + QLatin1String(kRates[number]);
        if (number == kSeasonalShow) order << QStringLiteral("Months=12,1");
        ++number;
    }
    writeLines(shows + QStringLiteral("Order.dat"), order);
    // The path is built from the tables through kNewShow, so it follows a renamed folder or
    // category.
    const TShippedShow& fresh = kShows[kNewShow];
    writeLines(shows + QStringLiteral("NewMaterials.dat"),
               {QStringLiteral("; Materials new in a program version: [version] then Path1=, Path2=, ..."),
                QStringLiteral("[26.0]"),
                QStringLiteral("Path1=") + kCategories[fresh.Category].Names[kRussian] + QLatin1Char('\\') +
                    QLatin1String(fresh.Folder) + QLatin1Char('\\')});
    writeBytes(shows + QStringLiteral("Version.dat"), "1\r\n");
}

void writeEmptyShows(const QString& Root, const QString& Scratch, const QString& Ffmpeg) {
    const QString empty = Root + QStringLiteral("Templates/ShowsEmpty/");
    QDir().mkpath(empty);
    int number = 0;
    // Each template is made in the 16:9 form only, from the fixed plan of five slides.
    for (const TEmptyShow& e : kEmptyShows) {
        const QString folder = empty + QLatin1String(e.Folder) + QLatin1Char('/');
        const QColor colour(QLatin1String(e.Colour));
        const QString music = Scratch + QStringLiteral("/%1.wav").arg(QLatin1String(e.Id));
        writeWav(music, synthesiseTune(e.Keynote));
        // The slides carry the Russian texts, while the preview and the video below show the
        // English ones.
        writeShow(folder + QStringLiteral("ShowTemplate.tmpfs"), emptyShowPlan(), kWide, colour, e.Russian[0],
                  e.Russian[2], music, e.Russian[0]);
        // The main photographs are 4.jpg, 7.jpg and 10.jpg; the video call below repeats the same
        // number so that it starts from the same picture as the preview.
        saveImage(drawPreview(Root, kWide, colour, e.English[0], e.English[2], 3 + number * 3),
                  folder + QStringLiteral("Preview.jpg"));
        QStringList info;
        // The arrays decay to pointers inside the pairs, so texts points into the table's row and
        // nothing is copied. Identity, tier and SpecInfo are repeated in both sections; only the
        // three texts differ.
        for (const auto& [section, texts] :
             {std::pair{"English", e.English}, std::pair{"Russian", e.Russian}}) {
            info << QStringLiteral("[%1]").arg(QLatin1String(section))
                 << QStringLiteral("ID=") + QLatin1String(e.Id)
                 << QStringLiteral("Version=") + EditionTierWord(e.Tier) << QStringLiteral("Name=") + texts[0]
                 << QStringLiteral("Text1=") + texts[1] << QStringLiteral("Text2=") + texts[2];
            if (e.NoFilters) info << QStringLiteral("SpecInfo=nofilters;");
        }
        writeLines(folder + QStringLiteral("Info.txt"), info);
        // Without a tool's path the video is left out, and that is not counted as a failure.
        if (!Ffmpeg.isEmpty())
            writePreviewVideo(Ffmpeg, Root, folder + QStringLiteral("PreviewVideo.avi"), colour, e.English[0],
                              e.English[2], 3 + number * 3);
        ++number;
    }
    writeBytes(empty + QStringLiteral("Version.dat"), "1\r\n");
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before the application object exists, because that is when Qt picks its
    // platform plugin. With it the tool runs on a machine without a display, and the application
    // object is still needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: MakeShowTemplates PROGRAM_FOLDER [FFMPEG]\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    const QString ffmpeg = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // The photo places name the grey picture of the program folder by its
    // path below it.
    SetProgramFolder(root);
    // Holds the WAV files while the templates are written and is deleted with its contents when
    // main returns.
    QTemporaryDir scratch;
    try {
        // Declared inside the try block, so it covers both catalogues and has ended before the
        // exit code is worked out.
        TToolTemplateScope scope;
        // Both folders are rebuilt from nothing, so templates no longer in the tables do not
        // linger.
        QDir(root + QStringLiteral("Templates/Shows")).removeRecursively();
        QDir(root + QStringLiteral("Templates/ShowsEmpty")).removeRecursively();
        writeShows(root, scratch.path());
        writeEmptyShows(root, scratch.path(), ffmpeg);
    } catch (const std::exception& e) {
        // An exception ends the work at that point but is counted like any other failure, so the
        // exit code is 1 and the files written so far stay. A wrong call returns 2 above.
        fail(QString::fromLocal8Bit(e.what()));
    }
    return gFailures == 0 ? 0 : 1;
}
