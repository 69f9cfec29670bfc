#pragma once
// The travel-map wizard "Создание карты путешествия": four pages walked with
// "Далее" and "Назад" (choose and frame the map, add the stops, edit each
// stop, choose the route style); on finishing, the map, the route and each
// stop's marker and photo become layers of a slide (TravelMapBuild).

#include "TravelMapPoints.h"
#include "WheelNotches.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QListWidget;
class TMapStopsList;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TSlide;
class TsQzDecimalSpinEdit;
class THoverButton;
class THostWindowLink;

// The map view: the map picture at the view's zoom and offsets, the stops
// over it. Its mouse goes to the stops first, then to the wizard.
class TMapViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit TMapViewWidget(QWidget* Parent);
    QImage Map;
    TMapPointsLayer Points;
    std::function<void(QMouseEvent*, bool DoubleClick)> OnMouseDown;
    std::function<void(QMouseEvent*)> OnMouseMove, OnMouseUp;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
};

class TFormAnimPathWizard : public QDialog {
    Q_OBJECT
public:
    enum TPage { PageSelectMap, PageAddPoints, PageEditPoints, PageStylePath };
    explicit TFormAnimPathWizard(QWidget* Owner);
    ~TFormAnimPathWizard() override;

    bool IsUserMap = false;
    QString MapFileName;
    int PreviousSlideTransLength = 0;
    QString DefaultMarkerFileName;
    float DefaultMapScale = 1.0f;
    TPoint DefaultMapSize;
    TFloatPoint DefaultOffset;
    QString SenderForTracking;

    TMapViewWidget* Image32Map = nullptr;
    TMapPointsLayer& MapPoints() { return Image32Map->Points; }
    QStackedWidget* PageControl = nullptr;
    QPushButton *ButtonBack = nullptr, *ButtonNext = nullptr, *ButtonCancel = nullptr, *ButtonVideo = nullptr;
    QPushButton *ButtonLoadFile = nullptr, *ButtonGallery = nullptr;
    QToolButton *ButtonFill = nullptr, *ButtonZoomOut = nullptr, *ButtonZoomIn = nullptr;
    QLabel* LabelPlaceholder = nullptr;
    TMapStopsList* ListBoxPoints = nullptr;
    TsQzDecimalSpinEdit *EditTimeRun = nullptr, *EditTimePause = nullptr;
    std::array<QToolButton*, 12> MarkerButtons{};
    std::array<QToolButton*, 9> PhotoPosButtons{}; // grid order; [4] is the centre
    QLabel* ImagePhoto = nullptr;
    // "Очистить" lies over the photo and shows while the pointer is on it.
    QPushButton *ButtonSelectPhoto = nullptr, *ButtonClearPhoto = nullptr;
    THoverButton* HoverClearPhoto = nullptr;
    QListWidget* BrowserStyles = nullptr;

    // The choosers; tests replace them. Empty when cancelled.
    std::function<QString()> OpenPictureDialog;
    std::function<QString(const QString& Selected)> ChooseMapFromCollection;
    // Yes/No question; true for Yes.
    std::function<bool(const QString& Text)> AskYesNo;
    std::function<void(const QString& Text)> ShowInformation;
    // Where the close event goes (the program's usage tracking by default).
    std::function<void(const QString& Event, const QStringList& Values)> SendTrackingEvent;

    TPage CurrentPage() const;
    // Loads a map picture (a user's file or one of the collection) and fills the view.
    bool LoadMap(const QString& File, bool UserMap);
    void NextClick();
    void BackClick();
    void ZoomBy(int Steps);
    void FillMap();
    void SaveDefaultMapView();
    void RestoreDefaultMapView();
    void UpdateComponents();
    void PointToComponents();
    void ComponentsToPoint();
    // The stops' list: a click on item Index (DeleteArea: inside its delete icon).
    void ListClick(int Index, bool DeleteArea);
    void MarkerButtonClick(int Number);
    void PhotoPosClick(int PhotoPos);
    // Map-view double click and right click at view pixel (X, Y).
    void MapDoubleClick(int X, int Y);
    void MapRightClick(int X, int Y);
    // The selected route style's thumbnail, or empty.
    QString SelectedStyle() const;
    // Adds the layers to Slide (TravelMapBuild) from what the wizard holds.
    void AddMapLayersToSlide(int GpuNum, TSlide* Slide, bool ConfirmTimeSlide, THostWindowLink* Host);
    // Esc and the close box are "Отмена" (result 2).
    void reject() override;

protected:
    void resizeEvent(QResizeEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    void setPage(TPage Page);
    void placeMapView();
    void fillStyles();
    void trackClose();
    bool UpdatingComponents = false, UpdatingPointComponents = false;
    bool IsMapMouseDown = false;
    TPoint MapMousePosBegin, MapPosBegin;
    QWidget* MapPanels[3] = {};
    // The wheel turned over the map but not yet a whole notch: a fine wheel
    // or a touch pad sends parts of one.
    TWheelNotches FWheel;
};

// Runs the wizard (GpuNum: whose scene geometry the layers use). With a
// slide the layers go onto it (the caller owns undo); without one a new
// slide is made after the current timeline slide, with one show undo step.
// Sender names the caller for the usage event. The wizard's modal result.
int ShowAnimPathWizard(QWidget* Owner, THostWindowLink* Host, int GpuNum, TSlide* Slide,
                       const QString& Sender);
