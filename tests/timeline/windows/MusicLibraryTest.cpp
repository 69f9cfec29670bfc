/*
 * Checks how the track catalogue is loaded, saved, searched and refreshed, and how music file
 * names are read and chosen. Most tests lay out a folder in a temporary directory with
 * writeCatalogue, load it into a TVeyMusicLibrary and compare the tracks. A track line holds
 * category keys such as genre=rock, and loading with a language turns them into shown names from
 * Genres.dat and Moods.dat. The remaining tests work on a single track, a version file or a bare
 * file name.
 */
#include "TestSupport.h"
#include "TextFiles.h"
#include "VeyMusicLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Both sections use the same keys, so a test can change the language and see only the shown name
// change.
const QString kGenres =
    QStringLiteral("[english]\nrock=Rock & Roll\npop=Pop\n[russian]\nrock=Рок\npop=Поп\n");
// "[English]" and "Calm" differ in case from the "english" and "mood=calm" used in the search
// test, which still expects a match.
const QString kMoods = QStringLiteral("[English]\nCalm=Calm\nhappy=Happy\n");

// A catalogue folder with the given track lines and two category files.
void writeCatalogue(const QString& folder, const QStringList& lines, const QString& version = QString()) {
    QDir().mkpath(folder + QStringLiteral("Audio"));
    QDir().mkpath(folder + QStringLiteral("Cover"));
    // The ASSERT macros return from this helper only, not from the test that called it, which then
    // goes on with an incomplete folder.
    ASSERT_TRUE(WriteTextLines(folder + QStringLiteral("Tracks.dat"), lines, TTextEncoding::teUtf16LE));
    ASSERT_TRUE(WriteTextFile(folder + QStringLiteral("Genres.dat"), kGenres));
    ASSERT_TRUE(WriteTextFile(folder + QStringLiteral("Moods.dat"), kMoods));
    // Without a version text no Version.dat is written.
    if (!version.isEmpty()) {
        ASSERT_TRUE(WriteTextFile(folder + QStringLiteral("Version.dat"), version));
    }
}

// Eleven quoted fields, which is what a line needs to be loaded. Among them are file name, author,
// title, duration, categories, cover and rating, and the last three are the flags for from site,
// favourite and user track.
const QString kLine = QStringLiteral("\"a.mp3\",\"\",\"Morning\",\"183000\",\"\",\"genre=rock;mood=calm\","
                                     "\"a.png\",\"3\",\"False\",\"True\",\"False\"");

TEST(MusicLibraryTrack, LineRoundTripAndLoading) {
    TLibraryTrack track;
    track.LoadFromString(kLine);
    EXPECT_TRUE(track.Author.isEmpty());
    EXPECT_EQ(track.Duration, 183000);
    EXPECT_EQ(track.Genre, QStringLiteral("rock"));
    EXPECT_EQ(track.Rating, 3);
    EXPECT_FALSE(track.IsFromSite);
    EXPECT_TRUE(track.IsFavorites);
    // Saving gives back the exact text, empty fields included, so loading and saving an unchanged
    // track does not alter its line.
    EXPECT_EQ(track.SaveToString(), kLine);

    wctest::TempDir dir;
    const QString folder = dir.path() + QStringLiteral("/lib/");
    const QString ten = QStringLiteral("\"b.mp3\",\"x\",\"y\",\"1\",\"\",\"\",\"\",\"0\",\"True\",\"False\"");
    // Of the five lines only the two equal kLine entries are kept, which also shows that
    // duplicates are not merged.
    writeCatalogue(folder, {kLine, ten, QStringLiteral(" ") + kLine, QString(), kLine});
    TVeyMusicLibrary library;
    library.LoadFromFolder(folder, QStringLiteral("german"), false);
    ASSERT_EQ(library.Count(), 2); // the ten fields, the leading blank and the empty line are dropped
    // The shown name of the genre, from the "english" section, its "&" doubled for labels.
    EXPECT_EQ(library.Tracks(0)->Genre, QStringLiteral("Rock && Roll"));
    // Loads into the same object again: the first track now has the Russian name, so the old
    // tracks were replaced and not added to. The language is matched without regard to case, and
    // the category list still gives the key "rock", not its shown name.
    library.LoadFromFolder(folder, QStringLiteral("RUSSIAN"), false);
    EXPECT_EQ(library.Tracks(0)->Genre, QStringLiteral("Рок"));
    EXPECT_EQ(library.CategoryGenres().GetValue(0), QStringLiteral("rock"));
}

TEST(MusicLibraryTrack, CategoryValuesAndTitles) {
    TLibraryTrack track;
    track.Categories = QStringLiteral("mood=calm;genre=jazz");
    // Replaces the values of one category and leaves the others: jazz goes, mood=calm stays in
    // front, and each new value gets its own genre= entry at the end.
    track.SetCategoryValues(QStringLiteral("genre"), {QStringLiteral("pop"), QStringLiteral("rock")});
    EXPECT_EQ(track.Categories, QStringLiteral("mood=calm;genre=pop;genre=rock"));
    EXPECT_EQ(track.GetCategoryValues(QStringLiteral("genre")), QStringList({"pop", "rock"}));
    track.FileName = QStringLiteral("Song.mp3");
    // With neither title nor author set, the file name stands in for the title.
    EXPECT_EQ(track.GetTitleStr(), QStringLiteral("Song.mp3"));
    track.Title = QStringLiteral("T");
    track.Author = QStringLiteral("A");
    EXPECT_EQ(track.GetTitleStr(), QStringLiteral("A - T"));
    // The download name: MD5 of "Song.mp3||A||T", non-ASCII as "?".
    EXPECT_EQ(track.GetHashFileName(), QStringLiteral("354925c81da201b42a7f2ecb5dbc368e.mp3"));
}

// A title holding the field separator or a line break must not shift the
// fields of its own line, or the collection saved on every change loses it.
TEST(MusicLibraryTrack, UserTextsSurviveSaveAndLoad) {
    wctest::TempDir dir;
    const QString folder = dir.path() + QStringLiteral("/lib/");
    // No tracks, but the category files are in place for the load further down.
    writeCatalogue(folder, {});
    TVeyMusicLibrary library;
    auto track = std::make_unique<TLibraryTrack>();
    track->FileName = QStringLiteral("mine.mp3");
    // Contains quote, comma, quote, which is exactly what separates two fields in a line.
    track->Title = QStringLiteral("Say \"hi\",\"there\"");
    track->Author = QStringLiteral("Two\r\nLines");
    track->Duration = 5000;
    track->IsUserTrack = true;
    // The library takes ownership; the local pointer is null from here on.
    library.AddTrack(std::move(track));
    ASSERT_TRUE(library.SaveToFolder(folder));
    QFile file(folder + QStringLiteral("Tracks.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(2) == QByteArray("\xFF\xFE", 2)); // UTF-16 LE with its mark

    // A second library, so the values compared below can only come from the saved file.
    TVeyMusicLibrary loaded;
    loaded.LoadFromFolder(folder, QStringLiteral("english"), false);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Tracks(0)->FileName, QStringLiteral("mine.mp3"));
    // The round trip is not exact: each plain quote comes back as ”, so the separator cannot occur
    // inside a field, and the CR LF in the author becomes one blank.
    EXPECT_EQ(loaded.Tracks(0)->Title, QStringLiteral("Say ”hi”,”there”"));
    EXPECT_EQ(loaded.Tracks(0)->Author, QStringLiteral("Two Lines"));
    EXPECT_EQ(loaded.Tracks(0)->Duration, 5000);
    EXPECT_TRUE(loaded.Tracks(0)->IsUserTrack);
}

TEST(MusicLibrary, SearchesTitlesAndCategoryNames) {
    wctest::TempDir dir;
    const QString folder = dir.path() + QStringLiteral("/lib/");
    // The word "calm" appears in this track only through its mood, while the next one has it only
    // inside the author "Calmers" and the third not at all.
    const QString quiet = QStringLiteral("\"q.mp3\",\"Nobody\",\"Evening\",\"1000\",\"piano\",\"mood=calm\","
                                         "\"\",\"0\",\"True\",\"False\",\"False\"");
    const QString loud = QStringLiteral("\"l.mp3\",\"Calmers\",\"Noise\",\"1000\",\"\",\"mood=happy\",\"\","
                                        "\"0\",\"True\",\"False\",\"False\"");
    const QString other = QStringLiteral(
        "\"o.mp3\",\"X\",\"Y\",\"1000\",\"\",\"genre=pop\",\"\",\"0\",\"True\",\"False\",\"False\"");
    writeCatalogue(folder, {quiet, loud, other});
    TVeyMusicLibrary library;
    library.LoadFromFolder(folder, QStringLiteral("english"), false);
    const TDynArrayOfLibraryTracks found = library.SearchTracks(QStringLiteral("CALM"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->FileName, QStringLiteral("q.mp3")); // by the mood's shown name only
    EXPECT_EQ(found[1]->FileName, QStringLiteral("l.mp3")); // by the author
    // This overload looks in one category by its key: "pop" finds only o.mp3. A null text sets no
    // filter and returns all three tracks.
    EXPECT_EQ(library.SearchTracks(&library.CategoryGenres(), QStringLiteral("pop")).size(), 1u);
    EXPECT_EQ(library.SearchTracks(&library.CategoryGenres(), QString()).size(), 3u);
    EXPECT_TRUE(library.SearchTracks(QStringLiteral("nothing such")).empty());
}

// The version texts are read with "." whatever the user's locale says.
TEST(MusicLibrary, VersionTableUnderACommaLocale) {
    const QLocale before;
    // In German the decimal sign is a comma, so parsing by the default locale would not read "2.1"
    // as 2.1. The default holds for the whole process and is therefore put back at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char *src, *dst;
        bool dstExists, outdated;
    };
    // A missing target folder is outdated whatever the source version, even an equal or older one.
    // With both present the source must be newer, compared as numbers: 10.0 is above 9.5, though
    // as text it would sort below. Versions that are not numbers also count as outdated.
    const Case cases[] = {{"2.1", "2.0", true, true},  {"2.0", "2.1", true, false},
                          {"2.0", "2.1", false, true}, {"abc", "xyz", true, true},
                          {"2.0", "2.0", true, false}, {"2.0", "2.0", false, true},
                          {"10.0", "9.5", true, true}, {"2.1", "", true, true}};
    for (const Case& c : cases) {
        wctest::TempDir dir;
        const QString src = dir.path() + QStringLiteral("/src/"), dst = dir.path() + QStringLiteral("/dst/");
        QDir().mkpath(src);
        ASSERT_TRUE(WriteTextFile(src + QStringLiteral("Version.dat"), QString::fromLatin1(c.src)));
        if (c.dstExists) {
            QDir().mkpath(dst);
            // Skipped for the last case, which leaves a target folder that has no Version.dat.
            if (*c.dst) {
                ASSERT_TRUE(WriteTextFile(dst + QStringLiteral("Version.dat"), QString::fromLatin1(c.dst)));
            }
        }
        EXPECT_EQ(IsMusicLibraryOutdated(src, dst), c.outdated)
            << c.src << " / " << c.dst << " " << c.dstExists;
    }
    QLocale::setDefault(before);
}

TEST(MusicLibrary, RefreshKeepsFavouritesAndUserTracks) {
    wctest::TempDir dir;
    const QString src = dir.path() + QStringLiteral("/src/"), dst = dir.path() + QStringLiteral("/dst/");
    auto line = [](const char* file, bool favourite, bool user) {
        return QStringLiteral("\"%1\",\"A\",\"T\",\"1000\",\"\",\"\",\"\",\"0\",\"True\",\"%2\",\"%3\"")
            .arg(QLatin1String(file), favourite ? QStringLiteral("True") : QStringLiteral("False"),
                 user ? QStringLiteral("True") : QStringLiteral("False"));
    };
    // One track for each fate in the refresh: the user's own, a favourite the source has dropped,
    // a favourite it still has, and a plain one.
    writeCatalogue(dst,
                   {line("mine.mp3", true, true), line("gone.mp3", true, false),
                    line("kept.mp3", true, false), line("plain.mp3", false, false)},
                   QStringLiteral("1.0"));
    // No track is a favourite here, so a star in the result can only come from the old target
    // catalogue.
    writeCatalogue(
        src, {line("kept.mp3", false, false), line("plain.mp3", false, false), line("new.mp3", false, false)},
        QStringLiteral("1.1"));
    ASSERT_TRUE(wctest::writeFileBytes(src + QStringLiteral("Audio/new.mp3"), "x"));
    TFormMusicLibraryParams params;
    params.SrcPath = src;
    params.DstAppDataPath = dst;
    PrepareMusicLibrary(params);
    TVeyMusicLibrary library;
    library.LoadFromFolder(dst, QStringLiteral("english"), false);
    QStringList files;
    // Turns each track into its name plus "*" for a favourite, so one comparison covers order,
    // content and flags.
    for (int i = 0; i < library.Count(); ++i)
        files << library.Tracks(i)->FileName +
                     (library.Tracks(i)->IsFavorites ? QStringLiteral("*") : QString());
    // The source's tracks come first in their order, with kept.mp3 getting its mark back. The
    // user's track follows at the end. gone.mp3 disappears although it was a favourite, because it
    // is neither in the source nor a user track.
    EXPECT_EQ(files, QStringList({"kept.mp3*", "plain.mp3", "new.mp3", "mine.mp3*"}));
    EXPECT_TRUE(library.Tracks(3)->IsUserTrack);
    EXPECT_TRUE(QFileInfo::exists(dst + QStringLiteral("Audio/new.mp3")));
    EXPECT_FALSE(IsMusicLibraryOutdated(src, dst)); // the new Version.dat came along
}

TEST(MusicLibraryFiles, AudioFileInfoAndUniqueNames) {
    // The leading number is cut, underscores become blanks, and " - " divides author from title.
    const TAudioFileInfo a = GetAudioFileInfo(QStringLiteral("/x/03_Blue_River - Slow Dance.mp3"), nullptr);
    EXPECT_EQ(a.Author, QStringLiteral("Blue River"));
    EXPECT_EQ(a.Title, QStringLiteral("Slow Dance"));
    EXPECT_EQ(a.Duration, 0);
    // Cutting the number leaves "- Song", with nothing before the dash to be an author, so all of
    // it becomes the title.
    const TAudioFileInfo b = GetAudioFileInfo(QStringLiteral("/x/01 - Song.mp3"), nullptr);
    EXPECT_TRUE(b.Author.isEmpty());
    EXPECT_EQ(b.Title, QStringLiteral("- Song"));
    // A name made only of digits is kept whole; cutting the number would leave no title.
    EXPECT_EQ(GetAudioFileInfo(QStringLiteral("/x/42.mp3"), nullptr).Title, QStringLiteral("42"));

    wctest::TempDir dir;
    const QString folder = dir.path();
    EXPECT_EQ(
        MakeUniqueMusicFileName(folder, QStringLiteral("song"), QStringLiteral(".mp3"), QStringLiteral("_")),
        folder + QStringLiteral("/song.mp3"));
    ASSERT_TRUE(wctest::writeFileBytes(folder + QStringLiteral("/song.mp3"), "x"));
    // The plain name is taken now, so the separator and a number starting at 0 are added before
    // the extension.
    EXPECT_EQ(
        MakeUniqueMusicFileName(folder, QStringLiteral("song"), QStringLiteral(".mp3"), QStringLiteral("_")),
        folder + QStringLiteral("/song_0.mp3"));

    // Refused are the empty name, the two dot names and names with a slash or backslash, on any
    // platform.
    for (const char* bad : {"", ".", "..", "../x.mp3", "a/b.mp3", "a\\b.mp3"})
        EXPECT_FALSE(IsBareMusicFileName(QString::fromLatin1(bad))) << bad;
    // Two leading dots are harmless when more follows and there is no separator: this is an
    // ordinary file name.
    EXPECT_TRUE(IsBareMusicFileName(QStringLiteral("..x.mp3")));
}

} // namespace
