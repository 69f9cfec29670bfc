#pragma once
// The start-up splash: the window whose start routine runs every one-time
// initialization of the engine in a fixed order while its gauge advances from
// 5 to 200 (log, last fonts, picture reader, temporary folder, interface
// texts, deployment of the shipped templates, vector fonts, texture caches
// and video back-ends, CRC table, animated text, video thumbnails). The
// program creates it but never shows it. Each step writes a log line
// ("FormLoader.Step<n>.<name>") before it runs. User-interface thread only.

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QTimer;

class TFormLoader : public QWidget {
    Q_OBJECT
public:
    explicit TFormLoader(QWidget* parent = nullptr);

    // The start steps. Runs once (TimerStart's tag then is 2); step 9 swallows
    // its failures, the others let them through to the caller.
    void TimerStartTimer();
    // Arms the start timer at the first activation (a shown splash only).
    void FormActivate();

    QProgressBar* ProgressBar = nullptr; // 0..210; the steps stop at 200
    QLabel* LabelState = nullptr;
    QLabel* LabelVersion = nullptr;
    QTimer* TimerStart = nullptr;
    int TimerStartTag = 0; // 0 not started, 1 armed by activation, 2 steps running or run
    // Tick (ms) of the first activation; 0 when never activated.
    qint64 LoaderStartTick = 0;

protected:
    bool event(QEvent* e) override;

private:
    void setGauge(int position);
    void setState(const QString& text);
};

// Deploys the shipped template folders into the application-data folder when
// they are missing there or the shipped Version.dat is newer.
class TActionsAppData {
public:
    // Creates the application-data manager when there is none yet.
    TActionsAppData();
    // Relative to the program folder (source) and the application-data folder.
    QStringList DeployPaths;
    std::vector<bool> DeployFlags;
    bool IsFolderOutdated(const QString& Path);
    // Judges every path; true when any needs copying.
    bool CheckFolders();
    // Copies the flagged paths, moving Gauge from First to Last (one even
    // share per path, rounded): 99, 107, … 150 for 90 to 150.
    void CopyFolders(QProgressBar* Gauge, int First, int Last);
};

// The one splash, null when there is none.
extern TFormLoader* FormLoader;
// Finishes an earlier splash, creates a new one (hidden) and runs its steps.
void ShowLoaderSplash();
// Waits until 4000 ms have passed since the splash's first activation, then
// frees it; nothing without a splash. Raises nothing.
void CloseLoaderSplash();

// Step 11: lists the vector fonts of the 3-D text, read when first used
// (LoadVectorFonts); tests that need no fonts put a no-op here.
extern std::function<void()> VectorFontsLoader;
