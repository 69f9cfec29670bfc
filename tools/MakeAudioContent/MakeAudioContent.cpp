// Writes the program's shipped audio content into the program folder:
//   Audio/MusicLibrary/  the music catalogue: Tracks.dat (a dozen tracks over
//                        the seven categories), the seven category files with
//                        their english and russian names, Version.dat,
//                        NewTracks.dat, Audio/ with short MP3 tracks (one
//                        listed track left out, so the catalogue has one to
//                        download) and Cover/ with PNG covers;
//   Audio/Transitions/   a few short sound effects, "Magic Mirror.mp3" among them.
// The sounds are synthesised here and encoded by the program's own FFmpeg
// encoder; the covers are drawn with Qt.
//
//   MakeAudioContent PROGRAM_FOLDER
#include "AudioRecorder.h"
#include "GeneratorMain.h"
#include "TextFiles.h"
#include "VeyMusicLibrary.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <vector>

namespace {

// Synthesises short sounds sample by sample as interleaved 16-bit stereo and hands them to an MP3
// encoder, with drawn covers and table texts beside them. musicLibrary walks kTracks once: each
// entry gets its phrase from melody, a duration taken from the sample count, its files, and a
// record in a TVeyMusicLibrary that is saved after the loop. transitionSounds uses melody and
// sweep directly and keeps no list. Synthesis, encoding and the duration all share kRate, so pitch
// and length stay right only while they use the same value. Failed writes are reported through
// wcgen::Fail.
constexpr int kRate = 44100;
// A stereo sound of notes (Hz, seconds) with soft attacks and decays, each
// note a fundamental with two overtones.
std::vector<int16_t> melody(const std::vector<std::pair<double, double>>& notes, double level = 0.3) {
    std::vector<int16_t> samples;
    for (const auto& [hz, seconds] : notes) {
        // The frame count is per channel; two samples are pushed for each frame, so 0.6 s gives
        // 26460 frames and 52920 samples.
        const int frames = int(seconds * kRate);
        for (int i = 0; i < frames; ++i) {
            const double t = double(i) / kRate;
            // The level climbs from zero over the first 0.02 s, so a note does not start with a
            // click, while the exponential decays over the note's own length: a note of any
            // duration ends at about 8% (exp(-2.5)).
            const double envelope = std::min(1.0, t / 0.02) * std::exp(-2.5 * t / seconds);
            double v = 0;
            // A pitch of 0 leaves v at zero, which makes the entry a rest of the given length.
            if (hz > 0)
                v = std::sin(2 * M_PI * hz * t) + 0.4 * std::sin(4 * M_PI * hz * t) +
                    0.2 * std::sin(6 * M_PI * hz * t);
            // The three partials can add up to 1.6 at most, so the default level 0.3 peaks below
            // 0.48. The clamp matters for levels above 0.625, where the conversion to 16 bits
            // would otherwise overflow.
            const int16_t s = int16_t(std::lround(std::clamp(v * envelope * level, -1.0, 1.0) * 32767));
            samples.push_back(s);
            samples.push_back(s);
        }
    }
    return samples;
}

// A rising or falling sweep for the transition sounds.
std::vector<int16_t> sweep(double fromHz, double toHz, double seconds) {
    std::vector<int16_t> samples;
    const int frames = int(seconds * kRate);
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double k = double(i) / frames;
        // The phase is summed step by step because the pitch changes. Computing sin(2*pi*f(t)*t)
        // instead would overshoot: a sweep from 200 to 1200 Hz would reach 2200 Hz at its end.
        phase += 2 * M_PI * (fromHz + (toHz - fromHz) * k) / kRate;
        // Half a sine wave as the volume: silent at the start, loudest in the middle and back to
        // nearly zero at the end, so neither end clicks.
        const double envelope = std::sin(M_PI * k);
        const int16_t s = int16_t(std::lround(std::sin(phase) * envelope * 0.3 * 32767));
        samples.push_back(s);
        samples.push_back(s);
    }
    return samples;
}

// Opens, writes and finishes in that order, each step tried only when the one before succeeded.
// The samples must be interleaved stereo, since Write is given half their number as the count of
// frames.
void writeMp3(const QString& file, const std::vector<int16_t>& samples) {
    Audio::TAudioFileEncoder encoder;
    QString error;
    if (encoder.Open(file, Audio::TAudioCodec::Mp3, kRate, 2, 128000, &error) !=
            Audio::TAudioFileEncoder::orOk ||
        !encoder.Write(samples.data(), int(samples.size() / 2)) || !encoder.Finish())
        wcgen::Fail(QStringLiteral("cannot encode %1 (%2)").arg(file, error));
}

// Everything drawn follows from the seed, so a track keeps its cover from run to run. Seed 1
// blends hue 47 into hue 107; seed 8 gives 376, which wraps to 16, and 76.
void writeCover(const QString& file, int seed) {
    QImage image(98, 98, QImage::Format_RGB32);
    const QColor a = QColor::fromHsv((seed * 47) % 360, 150, 220),
                 b = QColor::fromHsv((seed * 47 + 60) % 360, 200, 140);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 98, 98);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 70));
    // The remainders keep the circles' centres within 20 to 79 across and 25 to 74 down; the radii
    // are 12, 17 and 22. For seed 1 the centres are (33, 32), (62, 55) and (31, 28).
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(20 + (seed * 13 + i * 29) % 60, 25 + (seed * 7 + i * 23) % 50), 12 + i * 5,
                      12 + i * 5);
    // Painting is ended before the image is saved, so that the file gets the finished picture.
    p.end();
    if (!image.save(file)) wcgen::Fail(QStringLiteral("cannot write %1").arg(file));
}

void writeText(const QString& file, const QString& text) {
    if (!WriteTextFile(file, text)) wcgen::Fail(QStringLiteral("cannot write %1").arg(file));
}

// One category file in both languages. Each text has to end with a line break, because
// musicLibrary puts the next section's heading straight after it.
struct TCategoryFile {
    const char* file;
    const char* english;
    const char* russian;
};

// key=english name|russian name, first keys are the groups' unlisted ones.
const TCategoryFile kCategories[] = {
    {"Categories.dat", "all=All\nfamily=Family\ntravel=Travel\nwedding=Wedding\nholiday=Holidays\n",
     "all=Все\nfamily=Семья\ntravel=Путешествия\nwedding=Свадьба\nholiday=Праздники\n"},
    {"Genres.dat", "other=Other\npop=Pop\nrock=Rock\njazz=Jazz\nclassical=Classical\nelectronic=Electronic\n",
     "other=Другое\npop=Поп\nrock=Рок\njazz=Джаз\nclassical=Классика\nelectronic=Электроника\n"},
    {"Tempo.dat", "any=Any\nslow=Slow\nmedium=Medium\nfast=Fast\n",
     "any=Любой\nslow=Медленный\nmedium=Средний\nfast=Быстрый\n"},
    {"Times.dat", "short=Up to 2 minutes\nmedium=2 to 4 minutes\nlong=Over 4 minutes\n",
     "short=До 2 минут\nmedium=От 2 до 4 минут\nlong=Более 4 минут\n"},
    {"Moods.dat", "neutral=Neutral\ncalm=Calm\nhappy=Happy\nromantic=Romantic\nepic=Epic\n",
     "neutral=Нейтральное\ncalm=Спокойное\nhappy=Радостное\nromantic=Романтичное\nepic=Эпичное\n"},
    {"Vocal.dat", "none=Instrumental\nmale=Male vocal\nfemale=Female vocal\n",
     "none=Без вокала\nmale=Мужской вокал\nfemale=Женский вокал\n"},
    {"Ratings.dat", "1=One star\n2=Two stars\n3=Three stars\n4=Four stars\n5=Five stars\n",
     "1=Одна звезда\n2=Две звезды\n3=Три звезды\n4=Четыре звезды\n5=Пять звёзд\n"},
};

// One catalogue entry. The texts are read as Latin-1, so a name with other letters would need
// another conversion in musicLibrary.
struct TShippedTrack {
    const char* file;
    const char* author;
    const char* title;
    // Semicolon-separated pairs whose values are the keys used in the category files, such as
    // tempo=slow for the slow line of Tempo.dat.
    const char* categories;
    const char* keywords;
    int rating;
    // The pitch in Hz on which the track's phrase is built.
    double baseHz;
};

// The order counts: an entry's position gives its cover number and colours, and the last entry is
// the one left without an MP3. A new shipped track therefore goes before the last one, and
// inserting it higher up renumbers the covers after it.
const TShippedTrack kTracks[] = {
    {"morning_light.mp3", "Lumen Ensemble", "Morning Light",
     "category=family;genre=pop;tempo=medium;time=short;mood=happy;vocal=none", "sun morning", 4, 262},
    {"quiet_harbour.mp3", "Lumen Ensemble", "Quiet Harbour",
     "category=travel;genre=classical;tempo=slow;time=short;mood=calm;vocal=none", "sea harbour", 5, 220},
    {"city_lights.mp3", "Night Tram", "City Lights",
     "category=travel;genre=electronic;tempo=fast;time=medium;mood=epic;vocal=none", "night city", 3, 330},
    {"first_dance.mp3", "Amber Strings", "First Dance",
     "category=wedding;genre=classical;tempo=slow;time=medium;mood=romantic;vocal=none", "waltz", 5, 196},
    {"birthday_parade.mp3", "Brass Kites", "Birthday Parade",
     "category=holiday;genre=pop;tempo=fast;time=short;mood=happy;vocal=male", "party", 4, 294},
    {"blue_hour.mp3", "Velvet Room", "Blue Hour",
     "category=family;genre=jazz;tempo=slow;time=long;mood=calm;vocal=female", "evening", 4, 247},
    {"mountain_road.mp3", "Night Tram", "Mountain Road",
     "category=travel;genre=rock;tempo=medium;time=medium;mood=epic;vocal=male", "road trip", 3, 165},
    {"snowfall.mp3", "Amber Strings", "Snowfall",
     "category=holiday;genre=classical;tempo=slow;time=short;mood=calm;vocal=none", "winter", 4, 349},
    {"garden_party.mp3", "Velvet Room", "Garden Party",
     "category=family;genre=jazz;tempo=medium;time=short;mood=happy;vocal=none", "summer", 3, 392},
    {"vows.mp3", "Lumen Ensemble", "Vows",
     "category=wedding;genre=pop;tempo=slow;time=long;mood=romantic;vocal=female", "love", 5, 175},
    {"skyline.mp3", "Brass Kites", "Skyline",
     "category=travel;genre=rock;tempo=fast;time=medium;mood=epic;vocal=none", "flight", 4, 220},
    // Listed but not shipped: the catalogue downloads it.
    {"northern_sky.mp3", "Night Tram", "Northern Sky",
     "category=travel;genre=electronic;tempo=medium;time=long;mood=calm;vocal=none", "aurora", 5, 247},
};

// The folder must end with a slash, since file names are appended to it directly.
void musicLibrary(const QString& folder) {
    QDir().mkpath(folder + QStringLiteral("Audio"));
    QDir().mkpath(folder + QStringLiteral("Cover"));
    for (const TCategoryFile& c : kCategories)
        writeText(folder + QLatin1String(c.file),
                  QStringLiteral("[english]\n") + QString::fromUtf8(c.english) +
                      QStringLiteral("[russian]\n") + QString::fromUtf8(c.russian));
    TVeyMusicLibrary library;
    int n = 0;
    for (const TShippedTrack& t : kTracks) {
        ++n;
        auto track = std::make_unique<TLibraryTrack>();
        track->FileName = QLatin1String(t.file);
        track->Author = QLatin1String(t.author);
        track->Title = QLatin1String(t.title);
        track->Categories = QLatin1String(t.categories);
        track->Keywords = QLatin1String(t.keywords);
        track->Rating = uint8_t(t.rating);
        // The number is padded to two digits: cover01.png up to cover12.png.
        track->Cover = QStringLiteral("cover%1.png").arg(n, 2, 10, QLatin1Char('0'));
        // A short phrase: the base note, a fifth, an octave and back.
        const double h = t.baseHz;
        // For a base of 220 Hz the notes are 220, 330, 440, 275 and 220 Hz, 3.6 s in all.
        const auto samples = melody({{h, 0.6}, {h * 1.5, 0.6}, {h * 2, 0.6}, {h * 1.25, 0.6}, {h, 1.2}});
        // Milliseconds from the frame count: 158760 frames * 1000 / 44100 = 3600. The track
        // without a file gets its duration the same way, which is why its sound is synthesised
        // too.
        track->Duration = int64_t(samples.size() / 2) * 1000 / kRate;
        if (n != int(std::size(kTracks)))
            writeMp3(folder + QStringLiteral("Audio/") + track->FileName, samples);
        // Covers are drawn for the unshipped track as well, because its record names one.
        writeCover(folder + QStringLiteral("Cover/") + track->Cover, n);
        // The library takes over the record here, so track must not be used after this line.
        library.AddTrack(std::move(track));
    }
    if (!library.SaveToFolder(folder)) wcgen::Fail(QStringLiteral("cannot write the track list"));
    writeText(folder + QStringLiteral("Version.dat"), QStringLiteral("1.0"));
    // These names have to match file names in kTracks; northern_sky.mp3 is the one listed there
    // without a shipped file.
    writeText(folder + QStringLiteral("NewTracks.dat"),
              QStringLiteral("[26.0]\nName1=vows.mp3\nName2=skyline.mp3\nName3=northern_sky.mp3\n"));
}

void transitionSounds(const QString& folder) {
    QDir().mkpath(folder);
    writeMp3(folder + QStringLiteral("Bell.mp3"), melody({{880, 1.2}}, 0.35));
    writeMp3(folder + QStringLiteral("Chime.mp3"), melody({{1047, 0.3}, {1319, 0.3}, {1568, 0.8}}, 0.3));
    writeMp3(folder + QStringLiteral("Whoosh.mp3"), sweep(200, 1200, 1.0));
    writeMp3(folder + QStringLiteral("Magic Mirror.mp3"), sweep(1500, 400, 1.5));
}

} // namespace

int main(int argc, char** argv) {
    return wcgen::RunGenerator(argc, argv, "MakeAudioContent", "PROGRAM_FOLDER", 1,
                               [](const QStringList& Args) {
                                   // Both functions append to the path they get, hence the slash
                                   // at the end of each part.
                                   const QString root = WithTrailingSlash(Args[0]) + QStringLiteral("Audio/");
                                   musicLibrary(root + QStringLiteral("MusicLibrary/"));
                                   transitionSounds(root + QStringLiteral("Transitions/"));
                                   return 0;
                               });
}
