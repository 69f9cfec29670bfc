#pragma once
// "New" badges for the materials that came with a program version: for 20
// days after the user first runs a newer version, the templates, effects and
// other materials listed for the versions in a window MinVersion..MaxVersion
// count as new. The window and its end date are kept in the shared settings
// key (NewMaterialsMinVer, NewMaterialsMaxVer, NewMaterialsMaxDate); the
// lists are INI files "NewMaterials.dat" whose sections are version texts
// and whose keys Path1, Path2, ... name the materials.
//
// Every browser that draws badges owns one instance. User-interface thread.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// A version text ("7.15") as a number; "." stands for the decimal separator
// of the user's settings. 1 for an empty text or one that is not a number.
double VersionTextToFloat(const QString& Text);

// How long materials of a new version count as new.
inline constexpr int kNewMaterialsDays = 20;

class TActionsNewMaterials {
public:
    // The clock the marks are judged by; tests put in their own. Empty: now.
    static std::function<QDateTime()>& Clock();

    // Sets the defaults (window 1 .. the program version, end now + 20 days)
    // and runs Init.
    explicit TActionsNewMaterials(bool IgnoreDate);

    // Reads the window from the shared key; on the first run of a newer
    // version moves it (the minimum only once the old period has ended) and
    // writes it back. Settings that cannot be read or written change nothing.
    void Init();
    // Adds the lower-cased paths of the sections whose version lies in the
    // window, only while the period runs (or with IgnoreDate). A missing or
    // unreadable file adds nothing.
    void LoadNewMaterialsFromFile(const QString& FileName, bool ClearPrevious);
    bool IsNewMaterial(const QString& Path) const;
    // A browser item, by the file names of the browser's items (its
    // picture's file): the last two folder levels of that file's folder with
    // a trailing backslash ("Glow\Sunrise\" for .../Glow/Sunrise/Preview.jpg);
    // false for an invalid index.
    bool IsNewMaterial(const QStringList& ItemFileNames, int Idx) const;
    // The key IsNewMaterial uses for a material file.
    static QString MaterialKey(const QString& FileName);

    bool IgnoreDate = false;
    double MinVersion = 1;
    double MaxVersion = 1;
    QDateTime DateOutNewMaterials;
    QString TagPath = QStringLiteral("Path");
    QStringList StringsPaths;
};
