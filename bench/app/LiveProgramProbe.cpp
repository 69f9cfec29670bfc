// The program as the user runs it, left alone: with "editor" the transition
// list's "New" button is pressed and the slide editor stays open and paused;
// with "list" the program stays on its transition list. After a settling
// time the probe measures its own process's CPU time (all threads, from
// /proc/self/stat) over a window of wall time and writes the share of one
// core to the file named by its second argument. With "exit" it closes the
// main window after the settling time instead, writes the moment it did
// (CLOCK_MONOTONIC seconds) and lets the program end as it ends for the user.
//
// The editor with many layers ("make-template" first, once per home):
// "make-template" draws the pictures into the home, presses "New", adds them
// as picture layers in one go (the add-picture item with its file dialog
// answered) and saves the slide as the user transition kLayersTemplate;
// "new-layers" presses "New", adds the same pictures and writes the seconds
// from the click to the first frame that shows them all; "edit-template"
// selects the saved transition, presses "Edit" and writes the seconds from
// the click to the editor's first frame with everything loaded.
// "memory-sessions photos|kinds N" writes the private memory and the
// resident file pages on the transition list before the first of N identical
// sessions and after each, settled on the list again: "private files" pairs
// in bytes, N + 1 of them. A photos session presses "New", adds the layers,
// then a very large picture on top, and closes the editor by its Cancel
// button. "undo-cycles" presses "New" and
// adds and deletes one picture 100 times through the add item and the delete
// button, the undo history open: per cycle the growth of the allocator's
// bytes in use and the size of the history's slide snapshots.
//
// Idle with windows activated as a window manager does (requestActivate,
// waited for until the window is the active one): "list-active" activates
// the transition list; "editor-active" activates it, presses "New" and
// activates the editor; "editor-videos N" does the same and adds N video
// layers (the clip named by the environment variable WC_BENCH_CLIP) before
// it lets the editor rest. These and "list" and "editor" write "share
// main_wakeups all_wakeups": the CPU share of one core and the wake-ups a
// second (voluntary context switches) of the main thread and of all threads
// over the window.
//
// A session of several kinds (the list activated, "New", ten video layers,
// two GIF animations, snow, the twenty pictures, a living photo, a travel
// map, a text, a glow effect, Cancel; the modal windows driven through their
// controls) is the other kind of "memory-sessions";
// "exit-kinds" closes the main window after it, as "exit" does.
// For the memory figures, with WC_BENCH_SMAPS=DIR the mappings, the
// allocator's heaps and the living threads before the first session and
// after each go to DIR (before.*, after1.*, ...); WC_BENCH_TRIM=1 asks the
// allocator to hand back what it holds free right before each measure after
// a session; WC_BENCH_EXIT_BEFORE=1 ends the run at the first measure, to
// compare a heap profile of it with a whole run's.
//
// The list with many saved transitions: "make-transitions N" saves the empty
// "New" slide as a user transition and copies it to N in all, each with a
// preview of its own at the editor's frame size (N = 0: the home is only set
// up); "first-window" ends the process the moment the list is on screen, as
// the start-up benchmark's probe does; "list-memory" writes the private
// memory and the resident file pages of the idle list once it has settled.
// "exit-every-kind" ("make-template" first) does the same after that session
// and the saved transition of twenty layers opened with "Edit".
#include "ProgramStart.h"

#include "ActionsHistorySlide.h"
#include "ActionsTitles.h"
#include "ActionsTransitions.h"
#include "BenchPaths.h"
#include "DlgAnimPathWizard.h"
#include "DlgAnimPhotoEditor.h"
#include "DlgEditor.h"
#include "DlgGalleryBase.h"
#include "DlgWipecrafter.h"
#include "FirstExposed.h"
#include "IdleShare.h"
#include "ImageButton.h"
#include "ImageUtils.h"
#include "MonotonicStamp.h"
#include "PrivateMemory.h"
#include "ProgramFolder.h"
#include "RenderThread.h"
#include "SharedValues.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TBitmap32.h"
#include "TImage32.h"
#include "TThumbnailGrid.h"
#include "VeyMessageDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kSettleMs = 4000;
constexpr int kWindowMs = 15000;

QString gOut;
bool gEditor = false;
bool gExit = false;
int gVideos = 0;

std::optional<idleshare::IdleShare> gIdle;

// With WC_IDLE_EVENTS set: the events the main thread delivered over the
// window, by kind and receiver (which timer or queued call woke it).
class TEventCounter : public QObject {
public:
    std::map<std::string, int> Counts;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Timer || Event->type() == QEvent::MetaCall ||
            Event->type() == QEvent::UpdateRequest || Event->type() == QEvent::Paint) {
            std::string what = std::to_string(int(Event->type())) + ' ' + Watched->metaObject()->className() +
                               ' ' + Watched->objectName().toStdString();
            if (Watched->parent())
                what += std::string(" in ") + Watched->parent()->metaObject()->className() + ' ' +
                        Watched->parent()->objectName().toStdString();
            ++Counts[what];
        }
        return false;
    }
};

TEventCounter* gEvents = nullptr;

void finish() {
    const std::string text = gIdle->text();
    // With WC_IDLE_THREADS set, where the wake-ups come from.
    if (qEnvironmentVariableIsSet("WC_IDLE_THREADS")) std::fprintf(stderr, "%s", gIdle->byThread().c_str());
    if (gEvents)
        for (const auto& [what, count] : gEvents->Counts)
            std::fprintf(stderr, "%5d %s\n", count, what.c_str());
    QFile file(gOut);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray::fromStdString(text));
    file.close();
    _exit(0); // what is measured is the open, idle program, not its exit
}

void measure() {
    if (qEnvironmentVariableIsSet("WC_IDLE_EVENTS")) {
        gEvents = new TEventCounter;
        QApplication::instance()->installEventFilter(gEvents);
    }
    gIdle.emplace();
    QTimer::singleShot(kWindowMs, [] { finish(); });
}

// Waits until the editor (a modal window) is shown, then settles and measures.
void waitForEditor(int triesLeft) {
    bool shown = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        shown = shown || (top->isVisible() && top->inherits("TFormEditor"));
    if (shown) {
        QTimer::singleShot(kSettleMs, [] { measure(); });
        return;
    }
    if (triesLeft == 0) {
        std::fprintf(stderr, "the editor did not open\n");
        _exit(2);
    }
    QTimer::singleShot(100, [triesLeft] { waitForEditor(triesLeft - 1); });
}

void closeMainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->findChild<QAbstractButton*>(QStringLiteral("ButtonNew"))) {
            WriteMonotonicStamp(gOut.toStdString());
            top->close();
            return;
        }
    std::fprintf(stderr, "no main window\n");
    _exit(3);
}

void pressNew() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* button = top->findChild<QAbstractButton*>(QStringLiteral("ButtonNew"));
        if (button && button->isVisible() && button->isEnabled()) {
            QTimer::singleShot(0, [] { waitForEditor(600); });
            button->click(); // modal: the editor's own loop runs from here
            return;
        }
    }
    std::fprintf(stderr, "no New button\n");
    _exit(3);
}

// ---- the editor with many layers ----

constexpr int kLayers = 20;
const QString kLayersTemplate = QStringLiteral("Bench twenty layers");

QString picturesFolder() {
    return QDir::homePath() + QStringLiteral("/bench-pictures");
}

QStringList layerPictures() {
    QStringList files;
    for (int i = 0; i < kLayers; ++i)
        files << picturesFolder() + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    return files;
}

QString largePicture() {
    return picturesFolder() + QStringLiteral("/large.jpg");
}

// Photos of a camera's usual size with distinct content (no two decode alike).
bool drawPictures() {
    QDir().mkpath(picturesFolder());
    const QStringList files = layerPictures();
    for (int i = 0; i < kLayers; ++i) {
        QImage picture(1920, 1280, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
        QPainter p(&picture);
        for (int k = 0; k < 40; ++k)
            p.fillRect((k * 97 + i * 13) % 1800, (k * 61 + i * 29) % 1200, 120 + k, 80 + i,
                       QColor::fromHsv((k * 23 + i * 11) % 360, 200, 150 + k));
        p.end();
        if (!picture.save(files[i], "JPG", 90)) return false;
    }
    QImage large(12000, 9000, QImage::Format_RGB32);
    large.fill(QColor(90, 140, 200));
    QPainter p(&large);
    for (int k = 0; k < 60; ++k)
        p.fillRect((k * 977) % 11000, (k * 613) % 8000, 900, 700, QColor::fromHsv((k * 29) % 360, 180, 180));
    p.end();
    return large.save(largePicture(), "JPG", 85);
}

TFormEditor* openEditor() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<TFormEditor*>(top); editor && editor->isVisible()) return editor;
    return nullptr;
}

// The editor's first frame after Mark frames with every texture loaded and
// the preview come to rest.
bool shownAndLoaded(TFormEditor* Editor, int64_t Mark) {
    return Editor && Editor->RenderThread && Editor->FramesToPanel() > Mark &&
           Editor->RenderThread->mWasAllLoaded.load() && Editor->RenderThread->mPause.load();
}

// Calls Then once Ready holds, looking every 5 ms; gives up after 120 s.
void whenReady(std::function<bool()> Ready, std::function<void()> Then, int TriesLeft = 24000) {
    if (Ready()) {
        Then();
        return;
    }
    if (TriesLeft == 0) {
        std::fprintf(stderr, "the editor did not come to its frame\n");
        _exit(2);
    }
    QTimer::singleShot(5, [Ready = std::move(Ready), Then = std::move(Then), TriesLeft]() mutable {
        whenReady(std::move(Ready), std::move(Then), TriesLeft - 1);
    });
}

// The add-picture item with its file dialog answered by Files.
int64_t addPictures(TFormEditor* Editor, const QStringList& Files) {
    const int64_t mark = Editor->FramesToPanel();
    Editor->AddArea.OpenFilesDialog = [Files](const QString&, const QString&, bool) { return Files; };
    Editor->AddArea.ItemAddImage->trigger();
    return mark;
}

void writeOut(const QByteArray& Text) {
    QFile file(gOut);
    if (file.open(QIODevice::WriteOnly)) file.write(Text);
    file.close();
}

QWidget* mainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->findChild<QAbstractButton*>(QStringLiteral("ButtonNew"))) return top;
    std::fprintf(stderr, "no main window\n");
    _exit(3);
}

// Presses Button (modal: the editor's loop runs inside the click) and runs
// InEditor once the editor is shown.
void pressInto(QAbstractButton* Button, std::function<void(TFormEditor*)> InEditor) {
    if (!Button || !Button->isEnabled()) {
        std::fprintf(stderr, "the button is not there\n");
        _exit(3);
    }
    QTimer::singleShot(0, [InEditor = std::move(InEditor)] {
        whenReady([] { return openEditor() != nullptr; }, [InEditor] { InEditor(openEditor()); });
    });
    Button->click();
}

double gClicked = 0;

void pressNewInto(std::function<void(TFormEditor*)> InEditor) {
    pressInto(mainWindow()->findChild<QAbstractButton*>(QStringLiteral("ButtonNew")), std::move(InEditor));
}

void makeTemplate() {
    if (!drawPictures()) {
        std::fprintf(stderr, "the pictures were not written\n");
        _exit(4);
    }
    pressNewInto([](TFormEditor* editor) {
        const int64_t mark = addPictures(editor, layerPictures());
        whenReady([editor, mark] { return shownAndLoaded(editor, mark); },
                  [editor] {
                      TBitmap32 frame;
                      editor->RenderThread->saveFrame(&frame, false);
                      TSlide* slide = SlideContainer->getCurrentSlide();
                      const bool saved =
                          slide && TActionsTitles::SaveAsTemplate(1, slide, kLayersTemplate, true, &frame,
                                                                  QString(), QString(), false, false, false);
                      writeOut(saved ? QByteArray::number(slide->Count()) : QByteArray("0"));
                      _exit(saved ? 0 : 5);
                  });
    });
}

void newWithLayers() {
    gClicked = MonotonicSeconds();
    pressNewInto([](TFormEditor* editor) {
        const int64_t mark = addPictures(editor, layerPictures());
        whenReady([editor, mark] { return shownAndLoaded(editor, mark); },
                  [] {
                      writeOut(QByteArray::number(MonotonicSeconds() - gClicked, 'g', 6));
                      _exit(0);
                  });
    });
}

// Selects the saved transition of many layers on the list, as the user does
// by a press on its thumbnail; returns the list's Edit button.
QAbstractButton* selectSavedTransition() {
    QWidget* window = mainWindow();
    auto* list = window->findChild<TThumbnailGrid*>(QStringLiteral("BrowserTransitions"));
    int index = -1;
    for (int i = 0; list && i < list->Count(); ++i)
        if (list->Item(i).Caption == kLayersTemplate) index = i;
    if (index < 0) {
        std::fprintf(stderr, "the saved transition is not listed\n");
        _exit(4);
    }
    const QPointF at = list->ItemRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    return window->findChild<QAbstractButton*>(QStringLiteral("ButtonEdit"));
}

void editTemplate() {
    QAbstractButton* edit = selectSavedTransition();
    gClicked = MonotonicSeconds();
    pressInto(edit, [](TFormEditor* editor) {
        whenReady([editor] { return shownAndLoaded(editor, 0); },
                  [] {
                      writeOut(QByteArray::number(MonotonicSeconds() - gClicked, 'g', 6));
                      _exit(0);
                  });
    });
}

// ---- idle with windows activated ----

// Activates Window as a window manager does and runs Then once it is the
// active window.
void activateThen(QWidget* Window, std::function<void()> Then) {
    Window->activateWindow();
    whenReady([Window] { return Window->isActiveWindow(); }, std::move(Then));
}

void addVideosThenRest(TFormEditor* Editor, int Videos) {
    // The slide keeps its length when a clip is longer.
    Editor->MessageBox = [](const QString&, int) { return int(IDNO); };
    if (Videos > 0) {
        const QString clip = QString::fromLocal8Bit(qgetenv("WC_BENCH_CLIP"));
        QStringList files;
        for (int i = 0; i < Videos; ++i)
            files << clip;
        const int64_t mark = Editor->FramesToPanel();
        Editor->AddArea.OpenFilesDialog = [files](const QString&, const QString&, bool) { return files; };
        Editor->AddArea.ItemAddVideo->trigger();
        whenReady([Editor, mark] { return shownAndLoaded(Editor, mark); },
                  [] { QTimer::singleShot(kSettleMs, [] { measure(); }); });
        return;
    }
    QTimer::singleShot(kSettleMs, [] { measure(); });
}

void idleActivated(const std::string& Mode, int Videos) {
    QWidget* list = mainWindow();
    if (Mode == "list-active") {
        activateThen(list, [] { QTimer::singleShot(kSettleMs, [] { measure(); }); });
        return;
    }
    activateThen(list, [Videos] {
        pressNewInto([Videos](TFormEditor* editor) {
            activateThen(editor, [editor, Videos] { addVideosThenRest(editor, Videos); });
        });
    });
}

// The private memory and the resident file pages at one moment; with
// WC_BENCH_SMAPS=DIR the mappings behind them go to DIR/Moment.smaps.
struct THeld {
    double Private = 0, Files = 0;
};

THeld heldAt(const std::string& Moment) {
    DumpSmapsIfAsked(Moment.c_str());
    return {PrivateBytes(), FilePageBytes()};
}

std::vector<THeld> gHeld;

// "private files" for each moment measured, in bytes.
void writeHeld() {
    QByteArray text;
    for (const THeld& held : gHeld)
        text += QByteArray::number(held.Private, 'f', 0) + ' ' + QByteArray::number(held.Files, 'f', 0) + ' ';
    writeOut(text.trimmed());
}

// New, the twenty pictures, the very large one on top, Cancel; Then runs
// once the program has settled on its list again.
void photosSession(std::function<void()> Then) {
    pressNewInto([](TFormEditor* editor) {
        const int64_t mark = addPictures(editor, layerPictures());
        whenReady([editor, mark] { return shownAndLoaded(editor, mark); },
                  [editor] {
                      const int64_t again = addPictures(editor, {largePicture()});
                      whenReady([editor, again] { return shownAndLoaded(editor, again); },
                                [editor] { editor->ButtonCancel->click(); });
                  });
    });
    // Back from the modal editor: the program settles on its list again.
    QTimer::singleShot(kSettleMs, std::move(Then));
}

// ---- a session with layers of several kinds ----

// ---- the session's modal windows, driven through their controls ----

// A shown top-level window of class Class, or nullptr.
QWidget* shownWindow(const char* Class) {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->inherits(Class)) return top;
    return nullptr;
}

// One step of a window's script: Act once Ready holds.
struct TScriptStep {
    std::function<bool()> Ready;
    std::function<void()> Act;
};

// Runs Steps in turn, each once its condition holds (the event loop runs
// between them, so each change is laid out and painted as the user sees it).
void runScript(std::vector<TScriptStep> Steps) {
    if (Steps.empty()) return;
    TScriptStep step = Steps.front();
    Steps.erase(Steps.begin());
    whenReady(step.Ready, [Act = step.Act, Steps = std::move(Steps)]() mutable {
        Act();
        QTimer::singleShot(0, [Steps = std::move(Steps)]() mutable { runScript(std::move(Steps)); });
    });
}

// A mouse event at At of Widget (a left-button press or release, a move with
// the button held, or the second press of a double click).
void sendMouse(QWidget* Widget, QEvent::Type Type, QPoint At) {
    const bool moving = Type == QEvent::MouseMove;
    const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(Type, QPointF(At), Widget->mapToGlobal(QPointF(At)),
                      moving ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(Widget, &event);
}

void doubleClick(QWidget* Widget, QPoint At) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        sendMouse(Widget, type, At);
}

// A press on thumbnail Index of Grid, as the user selects one.
void pressThumbnail(TThumbnailGrid* Grid, int Index) {
    sendMouse(Grid->viewport(), QEvent::MouseButtonPress, Grid->ItemRect(Index).center());
    sendMouse(Grid->viewport(), QEvent::MouseButtonRelease, Grid->ItemRect(Index).center());
}

// The gallery of class Class, once shown and filled: its first thumbnail
// pressed, then its OK button.
void chooseFirstInGallery(const char* Class) {
    const auto gallery = [Class] { return qobject_cast<TGalleryForm*>(shownWindow(Class)); };
    runScript({{[gallery] { return gallery() && gallery()->View->Count() > 0; },
                [gallery] { pressThumbnail(gallery()->View, 0); }},
               {[gallery] { return gallery() && gallery()->ButtonOk->isEnabled(); },
                [gallery] { gallery()->ButtonOk->click(); }}});
}

// A living photo: its editor opens a picture through its open-photo button
// (the editor's open dialog answered with the first photo), a motion path is
// drawn across it with the path tool and the mouse, and the apply button
// (`ButtonSave`) adds the layer.
void addLivingPhoto(TFormEditor* Editor) {
    Editor->AddArea.OpenFilesDialog = [](const QString&, const QString&, bool) {
        return QStringList{layerPictures().first()};
    };
    const auto form = [] { return qobject_cast<TFormAnimPhotoEditor*>(shownWindow("TFormAnimPhotoEditor")); };
    runScript({{[form] { return form() != nullptr; }, [form] { form()->ButtonSelectPhoto->click(); }},
               {[form] {
                    if (!form()) return false;
                    const TRect r = form()->Image32Editor->GetBitmapRect();
                    return r.Right - r.Left > 100 && r.Bottom - r.Top > 50;
                },
                [form] {
                    form()->ButtonToolVector->click();
                    QWidget* view = form()->Image32Editor;
                    const TRect r = form()->Image32Editor->GetBitmapRect();
                    const int w = r.Right - r.Left, y = (r.Top + r.Bottom) / 2;
                    sendMouse(view, QEvent::MouseButtonPress, QPoint(r.Left + w / 5, y));
                    for (int k = 1; k <= 12; ++k)
                        sendMouse(view, QEvent::MouseMove,
                                  QPoint(r.Left + w / 5 + k * (3 * w / 5) / 12, y + k % 2));
                    sendMouse(view, QEvent::MouseButtonRelease, QPoint(r.Left + 4 * w / 5, y));
                }},
               {[form] { return form() && form()->ButtonSave->isEnabled(); },
                [form] { form()->ButtonSave->click(); }}});
    Editor->AddArea.ItemAddAnimImage->trigger(); // modal: the script runs inside
}

// A travel map: the wizard takes the first map of the collection
// through its collection button, three stops are double-clicked on the map,
// the last one gets a photo through its photo button, the first route style
// is picked and the Next button finishes; the slide keeps its length.
void addTravelMap(TFormEditor* Editor) {
    const auto wizard = [] { return qobject_cast<TFormAnimPathWizard*>(shownWindow("TFormAnimPathWizard")); };
    const auto next = [wizard] { wizard()->ButtonNext->click(); };
    const auto onPage = [wizard](TFormAnimPathWizard::TPage Page) {
        return [wizard, Page] { return wizard() && wizard()->CurrentPage() == Page; };
    };
    std::vector<TScriptStep> script = {
        {[wizard] { return wizard() != nullptr; },
         [wizard] {
             wizard()->ChooseMapFromCollection = [](const QString&) {
                 return GalleryPictures(QStringLiteral("Resources/MapAnimPath/Maps")).value(0);
             };
             wizard()->OpenPictureDialog = [] { return layerPictures().value(1); };
             wizard()->AskYesNo = [](const QString&) { return false; };
             wizard()->ButtonGallery->click();
         }},
        {[wizard] { return wizard() && !wizard()->Image32Map->Map.isNull(); }, next}};
    for (const QPointF& at : {QPointF(0.2, 0.3), QPointF(0.5, 0.7), QPointF(0.8, 0.35)})
        script.push_back({onPage(TFormAnimPathWizard::PageAddPoints), [wizard, at] {
                              QWidget* map = wizard()->Image32Map;
                              doubleClick(map,
                                          QPoint(int(map->width() * at.x()), int(map->height() * at.y())));
                          }});
    script.push_back({[wizard] { return wizard() && wizard()->MapPoints().CountPoints() == 3; }, next});
    script.push_back(
        {onPage(TFormAnimPathWizard::PageEditPoints), [wizard] { wizard()->ButtonSelectPhoto->click(); }});
    script.push_back({onPage(TFormAnimPathWizard::PageEditPoints), next});
    script.push_back({[wizard] { return wizard() && wizard()->BrowserStyles->count() > 0; },
                      [wizard] {
                          QListWidget* styles = wizard()->BrowserStyles;
                          const QPoint at = styles->visualItemRect(styles->item(0)).center();
                          sendMouse(styles->viewport(), QEvent::MouseButtonPress, at);
                          sendMouse(styles->viewport(), QEvent::MouseButtonRelease, at);
                      }});
    script.push_back({[wizard] { return wizard() && !wizard()->SelectedStyle().isEmpty(); }, next});
    runScript(std::move(script));
    Editor->AddArea.ItemAddAnimPathLayer->trigger(); // modal: the script runs inside
}

// A text in the first style of the styles gallery.
void addText(TFormEditor* Editor) {
    chooseFirstInGallery("TFormGalleryText");
    Editor->AddArea.ItemAddText->trigger();
}

// A glow effect, the first preset of its gallery.
void addParticles(TFormEditor* Editor) {
    chooseFirstInGallery("TFormGalleryFire");
    Editor->AddArea.ItemAddParticles->trigger();
}

// Runs Steps one after the other, each once the editor has drawn its change
// with everything loaded; then Then.
void addInTurn(TFormEditor* Editor, std::vector<std::function<void()>> Steps, std::function<void()> Then) {
    if (Steps.empty()) {
        Then();
        return;
    }
    const int64_t mark = Editor->FramesToPanel();
    const std::function<void()> step = Steps.front();
    Steps.erase(Steps.begin());
    step();
    whenReady([Editor, mark] { return shownAndLoaded(Editor, mark); },
              [Editor, Steps = std::move(Steps), Then = std::move(Then)]() mutable {
                  addInTurn(Editor, std::move(Steps), std::move(Then));
              });
}

// The steps of a session in the editor: ten video layers (WC_BENCH_CLIP),
// two GIF animations from the catalogue and falling snow.
std::vector<std::function<void()>> videoGifSnowSteps(TFormEditor* Editor) {
    Editor->MessageBox = [](const QString&, int) { return int(IDNO); };
    const QString clip = QString::fromLocal8Bit(qgetenv("WC_BENCH_CLIP"));
    const QString gifs = ProgramFolder() + QStringLiteral("Images/Animation/Preview/Flowers/");
    std::vector<std::function<void()>> steps;
    steps.push_back([Editor, clip] {
        Editor->AddArea.OpenFilesDialog = [clip](const QString&, const QString&, bool) {
            return QStringList(10, clip);
        };
        Editor->AddArea.ItemAddVideo->trigger();
    });
    for (const char* gif : {"Flowers 1.jpg", "Flowers 2.jpg"})
        steps.push_back([Editor, file = gifs + QLatin1String(gif)] {
            Editor->AddArea.ChooseFromGallery = [file](const QString&, const QString&, bool, bool) {
                return file;
            };
            Editor->AddArea.ItemAddGIF->trigger();
        });
    steps.push_back([Editor] { Editor->AddArea.ItemAddSnow->trigger(); });
    return steps;
}

// The list activated, "New", then the videos, GIFs and snow, the twenty
// pictures, a living photo, a travel map, a text and a glow effect, and the
// editor closed by its Cancel button; Then runs once the program has settled
// on its list again.
void sessionOfKinds(std::function<void()> Then) {
    // The living-photo editor's tutorial was declined in an earlier session.
    WriteSharedBool(QStringLiteral("FormAnimPhotoEditorVideoHide"), true);
    activateThen(mainWindow(), [Then = std::move(Then)] {
        pressNewInto([](TFormEditor* editor) {
            std::vector<std::function<void()>> steps = videoGifSnowSteps(editor);
            steps.push_back([editor] { addPictures(editor, layerPictures()); });
            for (void (*add)(TFormEditor*) : {addLivingPhoto, addTravelMap, addText, addParticles})
                steps.push_back([editor, add] { add(editor); });
            addInTurn(editor, std::move(steps), [editor] { editor->ButtonCancel->click(); });
        });
        // Back from the modal editor: the program settles on its list again.
        QTimer::singleShot(kSettleMs, Then);
    });
}

// The exit's session of every kind: the session of several kinds, then the
// saved transition of twenty layers opened with "Edit" and cancelled once
// loaded; Then runs once the program has settled on its list again.
void sessionOfEveryKind(std::function<void()> Then) {
    sessionOfKinds([Then = std::move(Then)] {
        pressInto(selectSavedTransition(), [](TFormEditor* editor) {
            whenReady([editor] { return shownAndLoaded(editor, 0); },
                      [editor] { editor->ButtonCancel->click(); });
        });
        QTimer::singleShot(kSettleMs, Then);
    });
}

// Sessions of Kind ("photos" or "kinds") one after the other, the memory
// measured after each once settled; written after the last.
void sessionsThenWrite(const std::string& Kind, int Left) {
    if (Left == 0) {
        writeHeld();
        _exit(0);
    }
    const auto next = [Kind, Left] {
        if (qEnvironmentVariableIsSet("WC_BENCH_TRIM")) malloc_trim(0);
        gHeld.push_back(heldAt("after" + std::to_string(gHeld.size())));
        sessionsThenWrite(Kind, Left - 1);
    };
    if (Kind == "photos")
        photosSession(next);
    else
        sessionOfKinds(next);
}

// ---- playback with video layers ----

constexpr int kPlayWarmMs = 500, kPlayWindowMs = 2000;

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// "New", Videos video layers, then Play: "frames_per_s cpu_ms_per_frame"
// over a window of the playback after a warm-up.
void playVideos(int Videos) {
    pressNewInto([Videos](TFormEditor* editor) {
        editor->MessageBox = [](const QString&, int) { return int(IDNO); };
        const QString clip = QString::fromLocal8Bit(qgetenv("WC_BENCH_CLIP"));
        const int64_t mark = editor->FramesToPanel();
        editor->AddArea.OpenFilesDialog = [clip, Videos](const QString&, const QString&, bool) {
            return QStringList(Videos, clip);
        };
        editor->AddArea.ItemAddVideo->trigger();
        whenReady([editor, mark] { return shownAndLoaded(editor, mark); },
                  [editor] {
                      editor->ButtonPlayClick(editor->ButtonPlay);
                      QTimer::singleShot(kPlayWarmMs, [editor] {
                          const int64_t frames = editor->FramesToPanel();
                          const double wall = MonotonicSeconds(), cpu = processCpuSeconds();
                          QTimer::singleShot(kPlayWindowMs, [editor, frames, wall, cpu] {
                              const double n = double(editor->FramesToPanel() - frames);
                              if (!editor->IsPlaying() || n <= 0) _exit(6);
                              writeOut(QByteArray::number(n / (MonotonicSeconds() - wall), 'f', 3) + ' ' +
                                       QByteArray::number((processCpuSeconds() - cpu) * 1e3 / n, 'f', 3));
                              _exit(0);
                          });
                      });
                  });
    });
}

// ---- the list with many saved transitions ----

constexpr const char* kSavedTransition = "Bench transition";

// A preview of the editor's frame size, distinct for each Index.
QImage previewPicture(int Index) {
    QImage picture(1354, 762, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((Index * 47) % 360, 150, 210));
    QPainter p(&picture);
    for (int k = 0; k < 12; ++k)
        p.fillRect((k * 113 + Index * 7) % 1200, (k * 67 + Index * 11) % 650, 160, 110,
                   QColor::fromHsv((k * 31 + Index * 13) % 360, 200, 140));
    return picture;
}

void makeTransitions(int Count) {
    if (Count == 0) {
        writeOut("0");
        _exit(0);
    }
    pressNewInto([Count](TFormEditor* editor) {
        whenReady([editor] { return shownAndLoaded(editor, 0); },
                  [Count] {
                      TSlide* slide = SlideContainer->getCurrentSlide();
                      TBitmap32 frame;
                      frame.Image() = previewPicture(0).convertToFormat(QImage::Format_ARGB32);
                      const QString first = QString::fromLatin1(kSavedTransition) + QStringLiteral(" 000");
                      if (!slide || !TActionsTitles::SaveAsTemplate(1, slide, first, true, &frame, QString(),
                                                                    QString(), false, false, false))
                          _exit(5);
                      const QString folder = UserTransitionsPath();
                      int made = 1;
                      for (int i = 1; i < Count; ++i) {
                          const QString to = folder + QString::fromLatin1(kSavedTransition) +
                                             QStringLiteral(" %1/").arg(i, 3, 10, QLatin1Char('0'));
                          QDir().mkpath(to);
                          TBitmap32 preview;
                          preview.Image() = previewPicture(i).convertToFormat(QImage::Format_ARGB32);
                          for (const QString& file : QDir(folder + first).entryList(QDir::Files))
                              if (file != QLatin1String("Preview.jpg"))
                                  QFile::copy(folder + first + QLatin1Char('/') + file, to + file);
                          made += SaveBitmap32ToFile(&preview, to + QStringLiteral("Preview.jpg")) ? 1 : 0;
                      }
                      writeOut(QByteArray::number(made));
                      _exit(made == Count ? 0 : 5);
                  });
    });
}

// One picture added and deleted, with a frame after each, Cycles times;
// Then runs after the last.
void addDeleteCycles(TFormEditor* Editor, int Cycles, std::function<void()> Then) {
    if (Cycles == 0) {
        Then();
        return;
    }
    const int64_t mark = addPictures(Editor, {layerPictures().first()});
    // Drawn: a frame after the change with everything loaded.
    const auto drawn = [Editor](int64_t Mark) {
        return Editor->RenderThread && Editor->FramesToPanel() > Mark &&
               Editor->RenderThread->mWasAllLoaded.load();
    };
    whenReady([drawn, mark] { return drawn(mark); },
              [Editor, Cycles, drawn, Then = std::move(Then)]() mutable {
                  const int64_t deleted = Editor->FramesToPanel();
                  Editor->ButtonDelete->click();
                  whenReady([drawn, deleted] { return drawn(deleted); },
                            [Editor, Cycles, Then = std::move(Then)]() mutable {
                                addDeleteCycles(Editor, Cycles - 1, std::move(Then));
                            });
              });
}

double snapshotBytes(TFormEditor* Editor) {
    double bytes = 0;
    for (const auto& record : Editor->HistoryManager->List())
        bytes += double(record->XMLData.size()) * sizeof(QChar);
    return bytes;
}

void undoCycles() {
    pressNewInto([](TFormEditor* editor) {
        // The delete button's question is answered Yes.
        editor->MessageBox = [](const QString&, int) { return int(IDYES); };
        // The pools, caches and the allocator reach their working size first.
        addDeleteCycles(editor, 10, [editor] {
            constexpr int kCycles = 100;
            const double heap = double(mallinfo2().uordblks), snapshots = snapshotBytes(editor);
            const int records = editor->HistoryManager->Count();
            addDeleteCycles(editor, kCycles, [editor, heap, snapshots, records] {
                writeOut(QByteArray::number((double(mallinfo2().uordblks) - heap) / kCycles, 'f', 0) + ' ' +
                         QByteArray::number((snapshotBytes(editor) - snapshots) / kCycles, 'f', 0) + ' ' +
                         QByteArray::number(double(editor->HistoryManager->Count() - records) / kCycles));
                _exit(0);
            });
        });
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    gEditor = std::string(argv[1]) == "editor";
    gExit = std::string(argv[1]) == "exit";
    gOut = QString::fromLocal8Bit(argv[2]);
    if (argc > 3) gVideos = std::atoi(argv[3]);
    SetProgramFolder(QString::fromStdString(BenchProgramDir()) + QLatin1Char('/'));
    int qtArgc = 1;
    TProgramStartHooks hooks;
    // Every run ends with _exit once it has what it measures, so the next
    // finds the last one's running marker: the notice of an unexpected end
    // goes to the error output instead of a dialog waiting for a click.
    hooks.MessageBox = [](const QString& Text, int, const QString&) {
        std::fprintf(stderr, "%s\n", qPrintable(Text));
        return 0;
    };
    const std::string mode = argv[1];
    // "memory-sessions KIND COUNT"
    const std::string sessionKind = argc > 3 ? argv[3] : "";
    const int sessions = argc > 4 ? std::atoi(argv[4]) : 1;
    if (mode == "first-window")
        hooks.RunLoop = [] {
            if (FormWipecrafter) WaitUntilExposed(*FormWipecrafter);
            _exit(0); // the list is on screen: nothing after it is start-up
            return 0;
        };
    else
        hooks.RunLoop = [mode, sessionKind, sessions] {
            if (mode == "make-template")
                QTimer::singleShot(kSettleMs, [] { makeTemplate(); });
            else if (mode == "new-layers")
                QTimer::singleShot(kSettleMs, [] { newWithLayers(); });
            else if (mode == "edit-template")
                QTimer::singleShot(kSettleMs, [] { editTemplate(); });
            else if (mode == "undo-cycles")
                QTimer::singleShot(kSettleMs, [] { undoCycles(); });
            else if (mode == "memory-sessions")
                QTimer::singleShot(kSettleMs, [kind = sessionKind, count = sessions] {
                    if (!QFile::exists(largePicture()) && !drawPictures()) _exit(4);
                    gHeld.push_back(heldAt("before"));
                    // To profile the heap at this moment against the end.
                    if (qEnvironmentVariableIsSet("WC_BENCH_EXIT_BEFORE")) {
                        QTimer::singleShot(1000, [] { _exit(0); }); // the profiler's last records written
                        return;
                    }
                    sessionsThenWrite(kind, count);
                });
            else if (mode == "play-videos")
                QTimer::singleShot(kSettleMs, [] { playVideos(gVideos); });
            else if (mode == "make-transitions")
                QTimer::singleShot(kSettleMs, [count = gVideos] { makeTransitions(count); });
            else if (mode == "list-memory")
                QTimer::singleShot(kSettleMs, [] {
                    gHeld.push_back(heldAt("list"));
                    writeHeld();
                    _exit(0);
                });
            else if (mode == "exit-kinds")
                QTimer::singleShot(kSettleMs, [] {
                    if (!drawPictures()) _exit(4);
                    sessionOfKinds([] { closeMainWindow(); });
                });
            else if (mode == "exit-every-kind")
                QTimer::singleShot(kSettleMs, [] { sessionOfEveryKind([] { closeMainWindow(); }); });
            else if (mode == "list-active" || mode == "editor-active" || mode == "editor-videos")
                QTimer::singleShot(kSettleMs, [mode] { idleActivated(mode, gVideos); });
            else if (gExit)
                QTimer::singleShot(kSettleMs, [] { closeMainWindow(); });
            else if (gEditor)
                QTimer::singleShot(kSettleMs, [] { pressNew(); });
            else
                QTimer::singleShot(kSettleMs, [] { measure(); });
            return QApplication::exec();
        };
    return RunProgram(qtArgc, argv, hooks);
}
