/*
 * Runs the program's one-time start-up steps and deploys the shipped template folders.
 * ShowLoaderSplash makes the global FormLoader and calls its start routine directly; a splash that
 * is shown would reach the same routine through its timer after the first activation. The steps
 * log, work and move the gauge in turn, and step 9 lends the gauge to TActionsAppData, whose
 * CheckFolders must flag the folders before CopyFolders copies them. CloseLoaderSplash frees the
 * splash and waits first only if an activation was recorded.
 */
#include "LoaderSplash.h"

#include "ActionsEffects.h"
#include "AnimTextLibrary.h"
#include "DlgMusicLibrary.h"
#include "FontsBox.h"
#include "ImageUtils.h"
#include "InterfaceLanguage.h"
#include "InterfaceTexts.h"
#include "Numbers.h"
#include "ProgramFolder.h"
#include "TextureContainerGroup.h"
#include "VectorFonts.h"
#include "VeyAppDataUtils.h"
#include "VeyLog.h"
#include "VeyMusicLibraryUtils.h"
#include "VeyTempManager.h"
#include "VideoThumbnail.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

#include <zlib.h>

TFormLoader* FormLoader = nullptr;
std::function<void()> VectorFontsLoader = LoadVectorFonts;

namespace {

// Lets the splash repaint between steps; without an application object it does nothing. Handlers
// run from here may call back into the splash, which is why its start routine needs the tag.
void processLoaderMessages() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void logStep(int number, const char* name) {
    if (AppLog) AppLog->LogI(QStringLiteral("FormLoader.Step%1.%2").arg(number).arg(QLatin1String(name)));
}

// A tick count for the splash's minimum time on screen.
qint64 loaderTick() {
    // Starts at the first call and counts elapsed time, so setting the system clock neither
    // stretches nor cuts the minimum time on screen.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed() + 1; // never 0, which means "never activated"
}

} // namespace

TFormLoader::TFormLoader(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormLoader"));
    setFixedSize(656, 302);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(16, 277, 178, 4);
    ProgressBar->setRange(0, 210);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    LabelState = new QLabel(this);
    LabelState->setObjectName(QStringLiteral("LabelState"));
    LabelState->move(16, 286);
    LabelState->hide();
    LabelVersion = new QLabel(this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    LabelVersion->move(54, 250);
    LabelVersion->setText(CAPTION_VERSION + QLatin1Char(' ') + ProgramVersion);
    TimerStart = new QTimer(this);
    TimerStart->setInterval(100);
    connect(TimerStart, &QTimer::timeout, this, &TFormLoader::TimerStartTimer);
}

bool TFormLoader::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return QWidget::event(e);
}

void TFormLoader::FormActivate() {
    // A tag above 0 means armed or already run, so later activations do not move the start tick.
    // After a direct run the tag is 2, the tick stays 0 and closing does not wait.
    if (TimerStartTag > 0) return;
    LoaderStartTick = loaderTick();
    TimerStart->start();
    TimerStartTag = 1;
}

// The start routine does not return to the event loop between steps, so the gauge would stay
// unpainted without this call.
void TFormLoader::setGauge(int position) {
    ProgressBar->setValue(position);
    processLoaderMessages();
}

void TFormLoader::setState(const QString& text) {
    LabelState->setText(text);
    LabelState->show();
}

void TFormLoader::TimerStartTimer() {
    if (TimerStartTag == 2) return;
    TimerStart->stop();
    // Set before the first step, so a call that arrives through the message processing below
    // returns at once, and a step that raised is not repeated.
    TimerStartTag = 2;

    logStep(1, "Run");
    setState(CAPTION_LOADER_RUN);
    processLoaderMessages();
    setGauge(5);
    logStep(2, "RecreateAppLog");
    RecreateAppLog();
    setGauge(10);
    logStep(3, "CreateLastFontsManager");
    CreateLastFontsManager();
    setGauge(20);
    logStep(4, "InitCom"); // nothing to set up for the shell's dialogs here
    setGauge(30);
    logStep(5, "InitImageIO");
    InitImageIO();
    setGauge(40);
    logStep(6, "InitTempManager");
    // Sweeps the run folders of killed runs too; the catalogue's unfinished
    // downloads are the other leftovers a run can leave.
    InitTempManager();
    SweepMusicDownloadLeftovers(ProgramMusicLibraryParams(nullptr).DstAppDataPath);
    setGauge(60);
    logStep(7, "InitInterfaceTexts");
    InitInterfaceTexts();
    setGauge(70);
    logStep(8, "ApplicationTitle");
    // Has to follow step 7, where ProgramTitle gets its text.
    if (QCoreApplication::instance()) QGuiApplication::setApplicationDisplayName(ProgramTitle);
    setGauge(80);
    logStep(9, "DeployTemplates");
    try {
        TActionsAppData appData;
        // When no folder is outdated the copy is left out and the gauge stays at 80 until the
        // fonts are loaded.
        if (appData.CheckFolders()) {
            setState(CAPTION_FIRST_LOAD);
            appData.CopyFolders(ProgressBar, 90, 150);
        }
    } catch (const std::exception& e) {
        // The folders stay as they are; the program starts without them.
        if (AppLog) AppLog->LogE(e);
    } catch (...) {
    }
    logStep(10, "Modules");
    setState(CAPTION_LOADER_MODULES);
    processLoaderMessages();
    logStep(11, "LoadVectorFonts");
    if (VectorFontsLoader) VectorFontsLoader();
    setGauge(160);
    logStep(12, "CreateTextureGroups");
    CreateTextureGroups();
    setGauge(170);
    // The table is built for the program's lifetime; nothing here reads it.
    logStep(13, "CrcTable");
    (void)get_crc_table();
    setGauge(180);
    logStep(14, "InitTextAnimationLibrary");
    InitTextAnimationLibrary();
    setGauge(190);
    logStep(15, "InitVideoThumbnailDecoders");
    InitVideoThumbnailDecoders();
    setGauge(200);
}

TActionsAppData::TActionsAppData() {
    DeployPaths = {QStringLiteral("Templates\\Slides\\"),   QStringLiteral("Templates\\Titles\\"),
                   QStringLiteral("Templates\\Collages\\"), QStringLiteral("Templates\\Transitions\\"),
                   QStringLiteral("Templates\\Shows\\"),    QStringLiteral("Templates\\ShowsEmpty\\"),
                   QStringLiteral("Templates\\Effects2\\")};
    // The other methods use the manager without testing it, so it must exist from here on.
    if (!AppDataManager) InitAppDataManager();
}

bool TActionsAppData::IsFolderOutdated(const QString& Path) {
    return AppDataManager->IsFolderOutdated(ProgramFolder(), Path);
}

bool TActionsAppData::CheckFolders() {
    DeployFlags.assign(size_t(DeployPaths.size()), false);
    bool any = false;
    for (int i = 0; i < DeployPaths.size(); ++i) {
        // Goes on after the first hit, because CopyFolders needs a flag for every path.
        DeployFlags[size_t(i)] = IsFolderOutdated(DeployPaths[i]);
        any = any || DeployFlags[size_t(i)];
    }
    return any;
}

void TActionsAppData::CopyFolders(QProgressBar* Gauge, int First, int Last) {
    if (!Gauge) return;
    const int n = DeployPaths.size();
    if (n == 0) return;
    const float share = float(Last - First) / float(n);
    for (int i = 0; i < n; ++i) {
        // Moves for skipped folders too, so the gauge reaches Last however few are copied. With
        // seven paths from 90 to 150 a share is about 8.57: 99 after the first, 107 after the
        // second.
        Gauge->setValue(First + RoundInt(double(share) * (i + 1)));
        processLoaderMessages();
        // The size test covers a call without CheckFolders: there are no flags then, and nothing
        // is copied.
        if (size_t(i) < DeployFlags.size() && DeployFlags[size_t(i)]) {
            QString source = DeployPaths[i];
            source.replace(QLatin1Char('\\'), QLatin1Char('/'));
            AppDataManager->CopyAppDataFolder(DeployPaths[i], ProgramFolder() + source, true);
            // The effects page trusts its cache over the folders: a new catalogue
            // would keep the old one's names (in the language it was written in).
            if (source.endsWith(QLatin1String("Effects2/")))
                TEffectsSlideManager().DelFileForFastLoad(AppDataManager->AppDirectory + source);
        }
    }
}

void ShowLoaderSplash() {
    CloseLoaderSplash();
    FormLoader = new TFormLoader();
    // If a step raises, FormLoader stays set and the next CloseLoaderSplash frees it.
    FormLoader->TimerStartTimer();
}

void CloseLoaderSplash() {
    try {
        if (!FormLoader) return;
        // A splash that was shown stays at least four seconds on screen.
        if (FormLoader->LoaderStartTick != 0) {
            // Waits in pieces of 50 ms and processes messages between them, so the splash stays
            // alive on screen.
            while (std::abs(loaderTick() - FormLoader->LoaderStartTick) < 4000) {
                QThread::msleep(50);
                processLoaderMessages();
            }
        }
        TFormLoader* splash = FormLoader;
        // Cleared before the delete, so whatever the destructor sets off finds no splash instead
        // of a half-destroyed one.
        FormLoader = nullptr;
        delete splash;
    } catch (...) {
    }
}
