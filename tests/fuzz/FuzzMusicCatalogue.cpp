// The music catalogue's files as a refresh or a user's folder may leave them:
// the first byte picks the language, the next two the sizes (in 64-byte
// steps) of the category file and of Version.dat taken from the front of the
// rest; what is left is Tracks.dat. The folder is loaded, searched, saved and
// loaded again, and its version compared with a shipped one.
#include "FuzzSupport.h"

#include "VeyMusicLibrary.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kLanguages[] = {"english", "russian", "german", ""};
    wcfuzz::Input in(data, size);
    const QString language = QString::fromLatin1(kLanguages[in.Byte() % std::size(kLanguages)]);
    const int categorySize = in.Byte() * 64, versionSize = in.Byte() * 64;
    QByteArray rest = in.RestBytes();
    const QByteArray category = rest.left(categorySize);
    rest = rest.mid(category.size());
    const QByteArray version = rest.left(versionSize);
    const QByteArray tracks = rest.mid(version.size());

    // One scratch folder: the track list through the harness's writer, the rest beside it.
    const QString folder = QFileInfo(wcfuzz::WriteInput(tracks, QStringLiteral("Tracks.dat"))).path() + "/";
    auto put = [&folder](const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(folder + name).path());
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    };
    put(QStringLiteral("Genres.dat"), category);
    put(QStringLiteral("Version.dat"), version);
    put(QStringLiteral("src/Version.dat"), QByteArray("2.0"));
    TVeyMusicLibrary library;
    library.LoadFromFolder(folder, language, false);
    for (int i = 0; i < library.Count(); ++i) {
        const TLibraryTrack* track = library.Tracks(i);
        if (!track || track->IsEmpty()) std::abort();
        (void)track->GetHashFileName();
        (void)track->GetTitleStr();
        library.SearchTracks(&library.CategoryGenres(),
                             track->GetCategoryValues(QStringLiteral("genre")).value(0));
    }
    library.SearchTracks(QStringLiteral("a"));
    // Every track saved is read back: the writer never makes a line the reader drops.
    if (library.SaveToFolder(folder)) {
        TVeyMusicLibrary again;
        again.LoadFromFolder(folder, language, false);
        if (again.Count() != library.Count()) std::abort();
    }
    (void)IsMusicLibraryOutdated(folder + QStringLiteral("src"), folder);
    return 0;
}
