#pragma once
// Small services shared by every window and controller: temporary folder,
// opening files and running programs, number and time texts, the folder
// dialog, text splitting, cleaning and escaping, and the slider mappings.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

class QWidget;

// The user's temporary folder with a trailing "/".
QString GetTempDir();
QString ExtractFileNameWithoutExt(const QString& Path);
// True when the file exists and the name has a folder part.
bool FileExistsWithPath(const QString& FileName);

// Results of ShellOpen/ShellRun keep the shell's convention: above 32 is success.
constexpr int kShellOk = 42;
constexpr int kShellFileNotFound = 2;
// Opens a file or folder with the user's default application; 0 for an empty
// path. The path is handed over as one URL, never through a shell.
int ShellOpen(const QString& Path);
// Starts Program with Param as its one argument, in the program's own folder.
int ShellRun(const QString& Program, const QString& Param);

// The folder dialog: the chosen folder with a trailing "/", or the empty
// string when the user cancels or the folder does not exist.
QString SelectFolder(QWidget* Owner, const QString& Title, const QString& InitialFolder);
// File dialogs opened without a folder of their own start where the user
// last chose a file. Within one run Qt's dialogs remember that folder; Qt
// also stores it with its dialog settings at every close, but a new run
// started in the working folder (the home folder, for a desktop start). This
// hands the stored folder back to Qt, once the application object exists;
// nothing when none is stored or it is gone.
void RestoreLastFileDialogFolder();
// Callers choose between the newer and the older folder dialog by this; the
// newer one is always available here.
inline bool IsVistaOrLater() {
    return true;
}
// Threads that show shell dialogs call this first; nothing needs setting up.
inline void InitCom() {}

QString ZeroPadInt(int64_t Value, int Width);
// m:ss (mm:ss with TwoDigitMinutes), with "h:" in front WithHours and ".zzz"
// after WithMilliseconds.
QString MsToTimeText(int64_t Ms, bool WithMilliseconds = false, bool WithHours = false,
                     bool TwoDigitMinutes = false);
std::vector<QString> SplitText(const QString& Text, const QString& Delimiter);
// Count characters, each drawn uniformly (Random, so tests can seed it) from
// the 34 characters "123456789ZYXWVUTSRQPNMLKJIHGFEDCBA".
QString RandomText(int Count);

// The 256-entry table of the standard CRC-32 (reflected polynomial
// 0xEDB88320), built on the first call; any thread may call.
const std::array<uint32_t, 256>& BuildCrc32Table();
QString CollapseSeparators(const QString& Text);
// Text for a JSON string value: each line break (CR LF, LF or CR) becomes
// "||", other control characters are dropped, and quote, slash and
// backslash get a backslash.
QString EscapeText(const QString& Text);

// The editors' sliders: a position scale with a middle mark to a value scale,
// both rounding halves to even.
int MapPositionToValue(int Pos, int MinPos, int MidPos, int MaxPos, int MidValue, int MaxValue);
int MapValueToPosition(int Value, int MidValue, int MaxValue, int MinPos, int MidPos, int MaxPos);
