#pragma once
// The empty-template wizard "Конструктор слайд-шоу": a whole slideshow from
// an empty show template whose placeholders take the user's photos and
// videos in order. Six pages with hidden tabs (template, photos and videos,
// music, parameters, titles and preview, finish), a page header and the
// bottom buttons. The empty-template controller runs it modally and keeps
// the generated project on 1 (continue editing) or 10 (save as video).
//
// Split by area: FormWizardEmpty.cpp (creation, the page flow, the
// generation hand-over, closing), FormWizardEmptyTemplates.cpp (page 0: the
// catalogue, the template's preview video and its download, loading the
// template), FormWizardEmptyPhotos.cpp (page 1: the item grid) and
// FormWizardEmptyMusic.cpp (page 2), FormWizardEmptyParams.cpp (page 3: fill
// mode, styles, background and the live preview), FormWizardEmptyTitles.cpp
// (page 4: the first and last slide's titles, the pace and the player).
// User-interface thread only; one window at a time (FormWizardEmpty).

#include "BackgroundData.h"
#include "SlideTextLayers.h"
#include "TBitmap32.h"
#include "WizardPlayer.h"

#include <QDialog>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;
class TActionsShowEmptyTemplates;
class TBackgroundChooser;
class TBassPlayer;
class TDetachedSlideContainer;
class TDownloadFileThread;
class TFormProgress;
class TImage32;
class TMyFFPlayer;
class TPanelEngine3D;
class TSlideShowSettings;
class TThreadUpdatePreviewParams;
class TThumbnailGrid;
class TTrackList;
class TWizardMusicList;

// One photo or video of the item grid: the entry ("photo=" or "video=" and
// the full path) and what the generation and the sorting need of it.
struct TWizardEmptyItem {
    QString Entry;
    QString CropInfo;
    QString Date;
    QString Size;
    QString Effects1, Effects2;
    QString Opacity = QStringLiteral("255");
    QString PresetName;
    bool IsVideo() const { return Entry.startsWith(QLatin1String("video=")); }
    QString FileName() const { return Entry.mid(6); }
};

class TFormWizardEmpty : public QDialog {
    Q_OBJECT
public:
    explicit TFormWizardEmpty(QWidget* Owner = nullptr, std::function<QString()> Language = {});
    ~TFormWizardEmpty() override;

    enum {
        PageTemplatesIndex = 0,
        PageImagesIndex,
        PageMusicIndex,
        PageParamsIndex,
        PageTitlesAndPreviewIndex,
        PageFinishIndex
    };
    int ActivePage() const;
    void SetActivePage(int Index);
    QString ActivePageName() const;

    void SetActions(TActionsShowEmptyTemplates* Actions) { ActionsEmptyTemplates = Actions; }
    // The interface language's name, whose Info.txt sections are read first
    // ("English" when unset).
    std::function<QString()> LanguageName;
    TActionsShowEmptyTemplates* ActionsEmptyTemplates = nullptr;

    // ---- state ----
    QStringList TemplatesList, TemplatesIDList, TemplatesVersionList, TemplatesNamesList, TemplatesText1List,
        TemplatesText2List, TemplatesSpecInfoList;
    std::vector<QImage> TemplatesPreviewList;
    QString ActiveTemplate, ActiveTemplateId, ActiveTemplateUserName, TemplateSpecInfo;
    std::unique_ptr<TDetachedSlideContainer> TempSlideShow;
    std::unique_ptr<TSlideShowSettings> TempSettings;
    std::unique_ptr<TTrackList> TempTrackList, TempRecordsList;
    bool FoundBaseTracksInTemplate = false;
    int CountSlides = 0;
    double TotalSlideShowDuration = 0;
    // One per thumbnail of BrowserPhotos, in its order.
    std::vector<TWizardEmptyItem> Items;
    std::vector<QRect> BrowserPhotosRects;
    QString EffectsDataDef1, EffectsDataDef2, EffectsPresetDef;
    TBackgroundData BackgroundData;
    double DefaultSlideTime = -1;
    bool ModifiedWizard = false;
    bool ModifiedSelectTemplate = true;
    bool ModifiedBackground = false;
    bool IsCreatingForm = false;
    // The user played the preview, dragged its bar or dismissed the hint:
    // Next on the titles page then moves on at once.
    bool PreviewSeen = false;

    // ---- frame ----
    QLabel* ImagePage = nullptr;
    QLabel* LabelPage = nullptr;
    QStackedWidget* PageControl = nullptr;
    QWidget *PageTemplates = nullptr, *PageImages = nullptr, *PageMusic = nullptr, *PageParams = nullptr,
            *PageTitlesAndPreview = nullptr, *PageFinish = nullptr;
    QPushButton* ButtonBack = nullptr;
    QPushButton* ButtonNext = nullptr;
    QPushButton* ButtonCancel = nullptr;
    // "Посмотреть видеоурок": the site's page about this wizard.
    QPushButton* ButtonVideoLesson = nullptr;
    QTimer* TimerUpdateComponents = nullptr;
    QTimer* TimerPlayer = nullptr;
    QTimer* ProgressVideoTimer = nullptr;
    QTimer* SeekTimer = nullptr;
    QTimer* TimerUpdateSlideShowText = nullptr;

    void UpdateComponents(bool IgnoreCountTemplates = false);
    void ButtonNextClick();
    void ButtonBackClick();
    // Generates the show through the controller; false leaves page 3.
    bool GenerateSlideShow();
    // Loads the chosen template and recomputes the expected show.
    void GetInfoForTemplate();

    // The lists the generation takes (any but the first may be null).
    void GetSelectedFiles(QStringList* FilesStrings, QStringList* CropDataStrings, QStringList* EffectsData1,
                          QStringList* EffectsData2, QStringList* EffectsOpacity) const;
    QString GetTrackingContentTypeValue() const;
    int GetFirstPhotoIndex() const;
    int GetFirstVideoIndex() const;
    // A frame of the first video that has one (1024 px); null when none.
    std::unique_ptr<TBitmap32> GetFirstVideoPreview() const;

    // ---- page 0 (templates) ----
    QListWidget* ListBoxTemplates = nullptr;
    QLabel* Image32TemplatePreview = nullptr;
    QWidget* PanelPreview = nullptr;
    QWidget* PanelPreviewVideo = nullptr;
    QToolButton* ButtonVideoPlay = nullptr;
    QToolButton* ButtonVideoStop = nullptr;
    QSlider* TrackBarVideoPlayer = nullptr;
    std::unique_ptr<TMyFFPlayer> FFmpegPlayer;

    // The catalogue folder (Templates/ShowsEmpty/ of the application data).
    static QString ShowsEmptyFolder();
    void FillListTemplates();
    int SelectedTemplate() const;
    QString SelectedTemplateFolder() const;
    void ListBoxTemplatesClick();
    void LoadPlayerPreviewTemplate();
    void OpenPlayerFileTemplate(bool FromUser);
    void ClosePlayerFileTemplate();
    void StartDownloadVideoPreviewTemplate();
    void OnStartDownloadVideoPreview(TFormProgress* Sender);
    void OnFinishDownloadVideoPreview(TDownloadFileThread* Thread);
    bool StartLoadTempSlideShow();
    void LoadTempProjectEvent(TFormProgress* Sender);
    void RemoveDoubleTracksAndCuts();
    void CheckTrackNames(const QString& TemplateFileName);
    void ProgressVideoTimerTimer();
    void TrackBarVideoPlayerChangePosBegin();
    void TrackBarVideoPlayerChangePosEnd();
    void SeekTimerTimer();
    // The template video panel's place for a clip of that frame size.
    QRect PreviewVideoRect(QPoint FrameSize) const;

    // ---- page 1 (photos and videos) ----
    TThumbnailGrid* BrowserPhotos = nullptr;
    QPushButton *ButtonAddPhotos1 = nullptr, *ButtonAddPhotos2 = nullptr, *ButtonAddVideos = nullptr,
                *ButtonDelPhotos = nullptr, *ButtonClearPhotos = nullptr, *ButtonRandom = nullptr;
    QToolButton *ButtonMoveImage1 = nullptr, *ButtonMoveImage2 = nullptr;
    QToolButton *ButtonRotate = nullptr, *ButtonCrop = nullptr;
    QLabel *LabelSort1 = nullptr, *LabelSort2 = nullptr, *LabelEmptyPhotos = nullptr;
    QWidget* PanelSort = nullptr;
    QMenu* PopupMenuPhotos = nullptr;
    QAction *ItemAddPhotos1 = nullptr, *ItemAddPhotos2 = nullptr, *ItemAddVideos1 = nullptr,
            *ItemDelPhotos = nullptr, *ItemClearPhotos = nullptr;
    QMenu* PopupMenuSort = nullptr;
    QAction *ItemSort1 = nullptr, *ItemSort2 = nullptr, *ItemSort3 = nullptr, *ItemSort4 = nullptr,
            *ItemSortAB1 = nullptr, *ItemSortAB2 = nullptr;

    // The host's open dialogs (tests answer them): pictures (Multi: several),
    // a folder, videos. Empty when cancelled.
    std::function<QStringList(bool Multi)> SelectPhotoFiles;
    std::function<QString()> SelectPhotoFolder;
    std::function<QStringList()> SelectVideoFiles;

    bool AddPhoto(int Index, bool ReplaceMode, const QString& FileName);
    bool AddVideo(int Index, const QString& FileName);
    void AddPhotos(bool ReplaceMode);
    void AddPhotosFolder();
    void AddVideos();
    void DeletePhotos();
    void ClearPhotos();
    void RandomPhotos();
    void MoveImagesBack();
    void MoveImagesForward();
    void UpdateMoveButtons();
    void UpdateCropButtonPos();
    // Any sort item, or null to apply the ticked order again.
    void ItemSortClick(QAction* Item);
    // 1 default, 2 name, 3 date, 4 size.
    void SortPhotos(int TypeSort, bool Ascending);
    void CropItem(int Index);
    void RotateItem(int Index);
    // The selected items, ascending.
    std::vector<int> SelectedItems() const;
    // Moves an item with its thumbnail.
    void MoveItem(int From, int To);

    // ---- page 2 (music) ----
    TWizardMusicList* MusicBox = nullptr;
    void SetMusicSources(TBassPlayer* Player, std::function<QStringList()> OpenMusicFiles);

    // ---- page 3 (parameters) ----
    QRadioButton *RadioFillDefault = nullptr, *RadioFillBlackBorders = nullptr, *RadioFillFill = nullptr,
                 *RadioFillBlur = nullptr;
    // Preset keys and names of the style grid's items from 1 on.
    QStringList Presets, PresetsNames;
    TThumbnailGrid* BrowserPresets = nullptr;
    QWidget* PanelPresetsMain = nullptr;
    QPushButton* ButtonPresetsEdit = nullptr;
    TBackgroundChooser* PanelBackground = nullptr;
    TImage32* Image32PreviewParams = nullptr;
    // The preview's worker; it frees itself once told to end.
    TThreadUpdatePreviewParams* ThreadUpdatePreview = nullptr;
    // Previews shown so far (observers wait on it).
    int PreviewParamsShown = 0;

    // Fills the style grid and selects "Без стиля".
    void LoadPresetsList();
    // The grid's selected style for all photos (per-photo styles dropped).
    void LoadCurrentPreset();
    // Some item has a style of its own.
    bool IsCustomPresetParams() const;
    // The user picked grid item Index; asks first when photos were styled one by one.
    void BrowserPresetsImageSelect(int Index);
    // "Настроить стили фото индивидуально".
    void ButtonPresetsEditClick();
    void BackgroundToComponents();
    // The fill mode as the preview numbers it.
    int PreviewFillMode() const;
    // ---- page 4 (titles, pace and preview) ----
    TPanelEngine3D* PanelPlayer = nullptr;
    // The left column (titles, pace) and its "watch first" hint.
    QWidget* PanelTitles = nullptr;
    QLabel* PanelHint = nullptr;
    // The edits' "tag" property: 0 untouched (the template's text), 2 typed
    // and not yet written, 1 written into the show.
    QLineEdit *EditFirstSlideText1 = nullptr, *EditFirstSlideText2 = nullptr, *EditLastSlideText1 = nullptr,
              *EditLastSlideText2 = nullptr;
    QWidget *PanelFirstSlide = nullptr, *PanelLastSlide = nullptr;
    QFrame* BevelTitles = nullptr;
    QLabel* LabelSlideShowTotalTime = nullptr;
    TWizardPlayerControls Player;
    TWizardPaceControls Pace;
    // Groups 0 and 1 belong to the edits "1" and "2" of that slide.
    TTextLayersDynArray FirstSlideLayers, LastSlideLayers;
    WizardPace::TMaps DefaultSlidesMaps;
    bool UpdatingTextLayers = false;
    bool UpdatingSlideTime = false;
    bool MovingTrackBar = false;

    // After each generation: the pace's default and maps, the titles read
    // (typed ones written again), the pace applied, a still of slide 2.
    void AfterGenerationTitles();
    void CalcDefaultTimes();
    void TimeComponentsToSlideShow();
    void SlideShowTextToComponents();
    void ComponentsToSlideShowText();
    void EditSlideTextChange(QLineEdit* Edit);
    void TrackBarSlideTimeChange();
    void EditSlideTimeChange();
    void ButtonPlayClick();
    void ButtonStopClick();
    void PanelHintPreviewClick();
    void TimerPlayerTimer();
    QPushButton* ButtonContinueEdit = nullptr;
    QPushButton* ButtonSaveVideo = nullptr;
    // The second slide of the last generated show, which page 4 opens on
    // over the player (null for a show of one slide).
    QImage PreviewStill;
    void TakeSecondSlideStill();

    void reject() override;
    void done(int Result) override;

protected:
    void showEvent(class QShowEvent* Event) override;
    void hideEvent(class QHideEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createFrame();
    void createPageTemplates();
    void createPagePhotos();
    void createPageMusic();
    void createOtherPages();
    void updateComponentsPhotos();
    void updateComponentsMusic();
    void createPageParams();
    void createPageTitles();
    void updateComponentsParams();
    void startPreviewThread();
    void stopPreviewThread();
    void appendItem(const TWizardEmptyItem& Item, const QImage& Thumbnail, const QString& Caption);
    void removeItem(int Index);
    void addFilesLocked(const std::function<void()>& Add, bool ScrollToEnd);
    void drawTemplateRow(class QPainter& P, const class QStyleOptionViewItem& Option, int Row) const;
    void photosMousePress(class QMouseEvent* Event);
    void finish(int Result);
    // Next on the titles page, Back and closing: a playing preview stops.
    void stopPreviewPlayback();
    int FSeekWasPlaying = -1;
    bool FDraggingVideoBar = false;
    TFormProgress* FDownloadProgress = nullptr;
    // The preview video's transfer while its progress dialog runs.
    std::unique_ptr<TDownloadFileThread> FDownloadThread;
};

// The wizard while it is open, else null.
extern TFormWizardEmpty* FormWizardEmpty;
// A catalogue folder used instead of the application data's (tests).
QString& WizardEmptyShowsFolderOverride();
// The template server's base address: the site address + the templates
// path; empty without a site address (then nothing is fetched).
QString WizardEmptyTemplatesServer();
// A video item's thumbnail: a frame at 128 px cut to the crop string's
// rectangle and turned by its rotation; null when no frame can be read.
QImage WizardEmptyVideoThumbnail(const QString& FileName, const QString& CropInfo);
// Makes this window the empty-template controller's wizard (start-up): the
// wizards it makes read template texts in LanguageName's language, and
// Prepare hands each one the host's dialogs and small player.
void RegisterEmptyTemplateWizard(std::function<QString()> LanguageName,
                                 std::function<void(TFormWizardEmpty&)> Prepare);
