// The travel-map wizard.
#include "DlgAnimPathWizard.h"
#include "ButtonKeys.h"

#include "ActionsHistorySlideShow.h"
#include "ActionsSkins.h"
#include "ActionsTrackingVey.h"
#include "CommonUtils.h"
#include "DlgGallery.h"
#include "DoubleClick.h"
#include "HostWindowLink.h"
#include "HoverButton.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "MapStopsList.h"
#include "ProgramFolder.h"
#include "QzSpinEdit.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideShowSettings.h"
#include "TravelMapBuild.h"
#include "VeyMessageDialog.h"
#include "WebLinks.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The photo box's caption while a stop has no photo, in the interface language.
QString noPhotoText() {
    return LangText("VERSION2200", "FormAnimPathWizard.ImagePhoto.Caption", "(фото не выбрано)");
}

// A route style's caption under its picture: the shipped styles say what they
// show, a style the user saved is named as such.
QString routeStyleCaption(const QString& File) {
    // Only the name without folder and last extension counts, in any case: "STYLE1.JPG" is the
    // shipped style, while "Style1.copy.png" has the base "Style1.copy" and is captioned as the
    // user's.
    const QString base = QFileInfo(File).completeBaseName();
    if (base.compare(QLatin1String("Style1"), Qt::CaseInsensitive) == 0)
        return LangText("VERSION2200", "MAP_ROUTE_STYLE_1", "Красный путь, самолёт");
    if (base.compare(QLatin1String("Style2"), Qt::CaseInsensitive) == 0)
        return LangText("VERSION2200", "MAP_ROUTE_STYLE_2", "Синий пунктир, машина");
    return LangText("VERSION2200", "MAP_ROUTE_STYLE_USER", "Мой стиль");
}

// Application cursors 4 and 5: the open and the closed hand; the default
// cursors stay when a file does not load.
QCursor handCursor(const char* Name, Qt::CursorShape Fallback) {
    const QPixmap picture(ProgramFolder() + QStringLiteral("Resources/Cursors/") + QLatin1String(Name));
    if (picture.isNull()) return QCursor(Fallback);
    // The hot spot is the middle of the picture: a 32 x 32 hand points with its pixel 16, 16.
    return QCursor(picture, picture.width() / 2, picture.height() / 2);
}

// Marker 1, like any lower number, is Default.png; 2 is 2.png and so on. PointToComponents turns
// file names back into button numbers by the same rule, so both have to change together.
QString markerFile(int Number) {
    return MapMarkersFolder() +
           (Number <= 1 ? QStringLiteral("Default.png") : QStringLiteral("%1.png").arg(Number));
}

// Photo-position numbers of the 3 x 3 grid, in reading order (0: the centre).
constexpr int kGridPos[9] = {1, 2, 3, 8, 0, 4, 7, 6, 5};

QLabel* hintStrip(const QString& Text, QWidget* Parent, int Page) {
    auto* l = new QLabel(Text, Parent);
    l->setWordWrap(true);
    l->setObjectName(QStringLiteral("LabelHint%1").arg(Page));
    return l;
}

QLabel* namedLabel(const char* Name, const QString& Text, QWidget* Parent) {
    auto* l = new QLabel(Text, Parent);
    l->setObjectName(QLatin1String(Name));
    return l;
}

} // namespace

// ---- the map view -------------------------------------------------------------------------

TMapViewWidget::TMapViewWidget(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("Image32Map"));
    // Without tracking Qt sends moves only while a button is held, and the points layer would not
    // learn where the pointer hovers.
    setMouseTracking(true);
    // Qt no longer clears the background for this widget, so paintEvent has to cover every pixel
    // itself; its black fill does that, also around a map smaller than the view.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TMapViewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (Map.isNull()) return;
    const TMapView& v = Points.View;
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The offset is where the map's top left corner stands in view pixels. With a 1000 px wide
    // map, zoom 0.5 and offset −20, the map spans −20 to 480. The stops are painted afterwards so
    // that they lie on top.
    p.drawImage(QRectF(v.OffsetX, v.OffsetY, v.MapWidth * v.Zoom, v.MapHeight * v.Zoom), Map);
    Points.Paint(p);
}

// The new size must be stored before LimitOffsets runs, since the limits depend on it. The zoom
// stays as it was.
void TMapViewWidget::resizeEvent(QResizeEvent*) {
    Points.View.ViewWidth = width();
    Points.View.ViewHeight = height();
    Points.View.LimitOffsets();
}

void TMapViewWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // The points layer takes the press before the wizard's hook, so the hook already sees what the
    // press changed in the layer.
    Points.MouseDown(e->button() == Qt::LeftButton, false, pos.x(), pos.y());
    if (OnMouseDown) OnMouseDown(e, false);
    update();
}

// Qt delivers a double click as press, release, double click, release. The first press has
// therefore already gone through mousePressEvent as a single one when this runs.
void TMapViewWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    Points.MouseDown(e->button() == Qt::LeftButton, true, pos.x(), pos.y());
    if (OnMouseDown) OnMouseDown(e, true);
    update();
}

void TMapViewWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    Points.MouseMove(pos.x(), pos.y());
    if (OnMouseMove) OnMouseMove(e);
    update();
}

void TMapViewWidget::mouseReleaseEvent(QMouseEvent* e) {
    Points.MouseUp();
    if (OnMouseUp) OnMouseUp(e);
}

void TMapViewWidget::leaveEvent(QEvent*) {
    // A position far outside the view, so that no stop is left looking hovered after the pointer
    // has gone.
    Points.MousePos = {-100000, -100000};
    update();
}

// ---- the wizard ---------------------------------------------------------------------------

TFormAnimPathWizard::TFormAnimPathWizard(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormAnimPathWizard"));
    setWindowTitle(QStringLiteral("Создание карты путешествия"));
    auto* root = new QVBoxLayout(this);
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl, 1);

    // The hints, the page names and TPage share one order: the pages are added by index, setPage
    // passes the enumerator as that index and CurrentPage casts it back. A page inserted in one
    // place only would shift the rest.
    const QString hints[4] = {
        QStringLiteral(
            "Измените размер картинки с помощью колеса мыши, либо кнопок + и -. \r\nЗажмите левую кнопку "
            "мыши и потяните в сторону, чтобы перемещаться по карте. "),
        QStringLiteral(
            "Дважды клините по карте, чтобы добавить точку маршрута. Потяните за точку, чтобы переместить "
            "ее. "),
        QStringLiteral(
            "Настройте внешний вид и время анимации для каждой точки пути. Потяните за точку, чтобы "
            "переместить ее."),
        QStringLiteral("Выберите внешний вид пути и транспорта.")};
    const char* pageNames[4] = {"PageSelectMap", "PageAddPoints", "PageEditPoints", "PageStylePath"};
    QVBoxLayout* pageLayouts[4];
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget(PageControl);
        page->setObjectName(QLatin1String(pageNames[i]));
        pageLayouts[i] = new QVBoxLayout(page);
        pageLayouts[i]->addWidget(hintStrip(hints[i], page, i + 1));
        PageControl->addWidget(page);
    }
    // One map view serves the first three pages, so zoom, offsets and stops exist once. The panels
    // made below are its possible places; placeMapView moves it into the one of the current page.
    // The style page has no panel.
    Image32Map = new TMapViewWidget(this);
    for (int i = 0; i < 3; ++i) {
        MapPanels[i] = new QWidget(PageControl->widget(i));
        MapPanels[i]->setObjectName(QStringLiteral("PanelMap%1").arg(i + 1));
        MapPanels[i]->setMinimumSize(200, 150);
    }

    // Page 1: the map, its two sources and the zoom buttons.
    {
        auto* row = new QHBoxLayout;
        row->addWidget(MapPanels[0], 1);
        auto* zoom = new QVBoxLayout;
        // Each call appends its button to the zoom column at once, so the order of the calls is
        // the order from top to bottom.
        auto tool = [&](const char* Name, const QString& Text, const QString& Hint) {
            auto* b = new QToolButton(PageControl->widget(0));
            b->setObjectName(QLatin1String(Name));
            b->setText(Text);
            b->setToolTip(Hint);
            zoom->addWidget(b);
            return b;
        };
        zoom->addStretch();
        ButtonFill =
            tool("ButtonFillMap", QStringLiteral("[ ]"), QStringLiteral("Заполнить карту на слайде"));
        ButtonZoomOut = tool("ButtonZoomOut", QStringLiteral("-"), QStringLiteral("Уменьшить масштаб"));
        ButtonZoomIn = tool("ButtonZoomIn", QStringLiteral("+"), QStringLiteral("Увеличить масштаб"));
        zoom->addStretch();
        row->addLayout(zoom);
        // The placeholder and the map row take the same place on the page: UpdateComponents shows
        // the placeholder without a map and the map panel with one.
        LabelPlaceholder =
            new QLabel(QStringLiteral("Выберите готовую карту из коллекции или загрузите\r\nсвою "
                                      "карту из файла"),
                       PageControl->widget(0));
        LabelPlaceholder->setObjectName(QStringLiteral("LabelPlaceholder"));
        LabelPlaceholder->setAlignment(Qt::AlignCenter);
        pageLayouts[0]->addWidget(LabelPlaceholder, 1);
        pageLayouts[0]->addLayout(row, 1);
        auto* bar = new QHBoxLayout;
        bar->addStretch();
        ButtonLoadFile = new QPushButton(QStringLiteral("Загрузить из файла"), PageControl->widget(0));
        ButtonLoadFile->setObjectName(QStringLiteral("ButtonLoadFile"));
        ButtonGallery = new QPushButton(QStringLiteral("Выбрать карту из коллекции"), PageControl->widget(0));
        ButtonGallery->setObjectName(QStringLiteral("ButtonGallery"));
        bar->addWidget(ButtonLoadFile);
        bar->addWidget(ButtonGallery);
        bar->addStretch();
        pageLayouts[0]->addLayout(bar);
    }
    // Page 2: the map alone.
    pageLayouts[1]->addWidget(MapPanels[1], 1);
    // Page 3: the map and the stop editor.
    {
        QWidget* page = PageControl->widget(2);
        auto* row = new QHBoxLayout;
        row->addWidget(MapPanels[2], 1);
        auto* editor = new QVBoxLayout;
        editor->addWidget(namedLabel("LabelPoints", QStringLiteral("Точки на карте:"), page));
        ListBoxPoints = new TMapStopsList(page);
        ListBoxPoints->setObjectName(QStringLiteral("ListBoxPoints"));
        ListBoxPoints->setFixedWidth(260);
        editor->addWidget(ListBoxPoints, 1);
        editor->addWidget(namedLabel("LabelTimes", QStringLiteral("Время анимации точки:"), page));
        // Builds one row of caption, field and unit, in seconds from 0 to 99 in steps of 0.5; the
        // stops hold milliseconds and the conversion is made in PointToComponents and
        // ComponentsToPoint. Name is compared as text through QLatin1String, because comparing the
        // bare pointers would depend on where the compiler puts the literals.
        auto timeRow = [&](const QString& Caption, const char* Name) {
            auto* r = new QHBoxLayout;
            r->addWidget(namedLabel(Name == QLatin1String("EditTimeRun") ? "LabelTimeRun" : "LabelTimePause",
                                    Caption, page));
            auto* e = new TsQzDecimalSpinEdit(page);
            e->setObjectName(QLatin1String(Name));
            e->SetMinValue(0);
            e->SetMaxValue(99);
            e->Increment = 0.5;
            e->SetDecimalPlaces(1);
            r->addWidget(e);
            r->addWidget(namedLabel(Name == QLatin1String("EditTimeRun") ? "LabelSec1" : "LabelSec2",
                                    QStringLiteral("сек."), page));
            editor->addLayout(r);
            return e;
        };
        EditTimeRun = timeRow(QStringLiteral("Время движения к точке:"), "EditTimeRun");
        EditTimePause = timeRow(QStringLiteral("Время задержки на точке:"), "EditTimePause");
        editor->addWidget(namedLabel("LabelMarker", QStringLiteral("Маркер для точки:"), page));
        auto* markers = new QGridLayout;
        // Two rows of six: i = 7 lands in row 1, column 1 and stands for marker 8. The buttons
        // belong to no exclusive group, so PointToComponents sets which one is down.
        for (int i = 0; i < 12; ++i) {
            auto* b = new QToolButton(page);
            b->setObjectName(QStringLiteral("ButtonMarker%1").arg(i + 1));
            b->setCheckable(true);
            b->setIcon(QIcon(markerFile(i + 1)));
            b->setIconSize(QSize(24, 24));
            markers->addWidget(b, i / 6, i % 6);
            MarkerButtons[size_t(i)] = b;
            connect(b, &QToolButton::clicked, this, [this, i] { MarkerButtonClick(i + 1); });
        }
        editor->addLayout(markers);
        editor->addWidget(namedLabel("LabelPhoto", QStringLiteral("Фото для точки:"), page));
        auto* photoRow = new QHBoxLayout;
        ImagePhoto = new QLabel(QStringLiteral("(фото не выбрано)"), page);
        ImagePhoto->setObjectName(QStringLiteral("ImagePhoto"));
        ImagePhoto->setFixedSize(100, 80);
        ImagePhoto->setAlignment(Qt::AlignCenter);
        photoRow->addWidget(ImagePhoto);
        auto* grid = new QGridLayout;
        // The cell comes from i, the position number from kGridPos: i = 3 is the left cell of the
        // middle row and carries position 8. The centre cell has no position; it stays disabled,
        // has no handler and only shows the stop's marker.
        for (int i = 0; i < 9; ++i) {
            auto* b = new QToolButton(page);
            b->setObjectName(QStringLiteral("ButtonPhotoPos%1").arg(kGridPos[i]));
            b->setToolTip(QStringLiteral("Выберите положение фото"));
            b->setCheckable(kGridPos[i] != 0);
            b->setFixedSize(22, 22);
            if (kGridPos[i] == 0) b->setEnabled(false);
            grid->addWidget(b, i / 3, i % 3);
            PhotoPosButtons[size_t(i)] = b;
            if (kGridPos[i] != 0)
                connect(b, &QToolButton::clicked, this, [this, i] { PhotoPosClick(kGridPos[i]); });
        }
        photoRow->addLayout(grid);
        editor->addLayout(photoRow);
        ButtonSelectPhoto = new QPushButton(QStringLiteral("Выбрать фото"), page);
        ButtonSelectPhoto->setObjectName(QStringLiteral("ButtonSelectPhoto"));
        editor->addWidget(ButtonSelectPhoto, 0, Qt::AlignLeft);
        ButtonClearPhoto = new QPushButton(QStringLiteral("Очистить"), page);
        ButtonClearPhoto->setObjectName(QStringLiteral("ButtonClearPhoto"));
        // The condition looks at the label's pixmap, so the label must hold a null pixmap whenever
        // the stop has no photo. PointToComponents calls Update after each change of it.
        HoverClearPhoto =
            new THoverButton(ImagePhoto, ButtonClearPhoto, [this] { return !ImagePhoto->pixmap().isNull(); });
        row->addLayout(editor);
        pageLayouts[2]->addLayout(row, 1);
    }
    // Page 4: the route styles.
    BrowserStyles = new QListWidget(PageControl->widget(3));
    BrowserStyles->setObjectName(QStringLiteral("BrowserStyles"));
    BrowserStyles->setViewMode(QListView::IconMode);
    BrowserStyles->setIconSize(QSize(230, 80));
    BrowserStyles->setSpacing(12);
    BrowserStyles->setResizeMode(QListView::Adjust);
    BrowserStyles->setMovement(QListView::Static);
    pageLayouts[3]->addWidget(BrowserStyles, 1);

    auto* bottom = new QHBoxLayout;
    ButtonVideo = new QPushButton(QStringLiteral("Посмотреть видеоурок"), this);
    ButtonVideo->setObjectName(QStringLiteral("ButtonVideo"));
    // Without a site address there is no lesson to open.
    ButtonVideo->setVisible(!WebLink(TWebLink::AnimatedTravelRoutes).isEmpty());
    ButtonBack = new QPushButton(QStringLiteral("Назад"), this);
    ButtonBack->setObjectName(QStringLiteral("ButtonBack"));
    ButtonNext = new QPushButton(CAPTION_NEXT, this);
    ButtonNext->setObjectName(QStringLiteral("ButtonNext"));
    ButtonNext->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    bottom->addWidget(ButtonVideo);
    bottom->addStretch();
    bottom->addWidget(ButtonBack);
    bottom->addWidget(ButtonNext);
    bottom->addWidget(ButtonCancel);
    root->addLayout(bottom);

    DefaultMarkerFileName = markerFile(1);
    // The wizard asks for a picture through this one function, be it the map or a stop's photo. An
    // empty string means that the user cancelled, and the callers then change nothing.
    OpenPictureDialog = [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), QString(),
            CAPTION_IMG_FILTER + QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff)"));
    };
    // Any end of the gallery other than 1 returns an empty name, which the caller takes as no
    // choice. The map in use is passed in as the gallery's file.
    ChooseMapFromCollection = [this](const QString& Selected) {
        TFormGallery gallery(this);
        gallery.GalleryFolderName = QStringLiteral("Resources/MapAnimPath/Maps");
        gallery.ShowNamesFromFile = true;
        gallery.GalleryFile = Selected;
        gallery.ButtonOpenFile->setVisible(false);
        gallery.resize(800, 600);
        return gallery.ShowModal() == 1 ? gallery.GalleryFile : QString();
    };
    AskYesNo = [this](const QString& Text) {
        return ShowMessageBox(Text, MB_YESNO | MB_ICONQUESTION, windowTitle()) == IDYES;
    };
    SendTrackingEvent = [](const QString& Event, const QStringList& Values) {
        if (ActionsTracking) ActionsTracking->SendValuesEvent(Event, Values);
    };
    ShowInformation = [this](const QString& Text) {
        ShowMessageBox(Text, MB_OK | MB_ICONINFORMATION, windowTitle());
    };

    // The dialog ends with 1 from NextClick when finished and with 2 when cancelled.
    // ShowAnimPathWizard and trackClose both go by these numbers.
    connect(ButtonNext, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(ButtonBack, &QPushButton::clicked, this, [this] { BackClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(ButtonVideo, &QPushButton::clicked, this,
            [] { ShellOpen(WebLink(TWebLink::AnimatedTravelRoutes)); });
    connect(ButtonLoadFile, &QPushButton::clicked, this, [this] {
        const QString file = OpenPictureDialog();
        if (!file.isEmpty()) LoadMap(file, true);
    });
    connect(ButtonGallery, &QPushButton::clicked, this, [this] {
        const QString file = ChooseMapFromCollection(MapFileName);
        // An empty choice keeps the map that is there.
        if (!file.isEmpty() && file.compare(MapFileName, Qt::CaseInsensitive) != 0) LoadMap(file, false);
    });
    connect(ButtonFill, &QToolButton::clicked, this, [this] { FillMap(); });
    connect(ButtonZoomIn, &QToolButton::pressed, this, [this] { ZoomBy(1); });
    connect(ButtonZoomOut, &QToolButton::pressed, this, [this] { ZoomBy(-1); });
    connect(ListBoxPoints, &TMapStopsList::StopClicked, this, &TFormAnimPathWizard::ListClick);
    // The guard matters while PointToComponents fills the two fields one after the other. Setting
    // the run time already changes a text, and without the guard ComponentsToPoint would store the
    // pause still shown from the previous stop into the newly selected one.
    auto timeChanged = [this] {
        if (!UpdatingPointComponents) ComponentsToPoint();
    };
    connect(EditTimeRun->Edit(), &QLineEdit::textChanged, this, timeChanged);
    connect(EditTimePause->Edit(), &QLineEdit::textChanged, this, timeChanged);
    connect(ButtonSelectPhoto, &QPushButton::clicked, this, [this] {
        TMapPoint* p = MapPoints().GetPoint(MapPoints().LastSelectMapPoint);
        if (UpdatingPointComponents || !p) return;
        const QString file = OpenPictureDialog();
        if (file.isEmpty()) return;
        // Reached only with a chosen file. The layer holds the photo, so the map is repainted and
        // the editor column is then filled again from the stop.
        p->SetPhoto(file);
        Image32Map->update();
        PointToComponents();
    });
    connect(ButtonClearPhoto, &QPushButton::clicked, this, [this] {
        TMapPoint* p = MapPoints().GetPoint(MapPoints().LastSelectMapPoint);
        if (UpdatingPointComponents || !p) return;
        p->SetPhoto({});
        Image32Map->update();
        PointToComponents();
    });
    // The first click of the pair has already made the item current, so NextClick on this page
    // finds that style and finishes the wizard.
    connect(BrowserStyles, &QListWidget::itemDoubleClicked, this, [this] { NextClick(); });
    doubleClickClicks(LabelPlaceholder, ButtonLoadFile);
    doubleClickClicks(ImagePhoto, ButtonSelectPhoto);

    // Runs after the points layer has handled the press. On the map page a left press starts
    // dragging the map; on the later pages the layer may have another stop selected, so the editor
    // column is refreshed before a right press asks about deleting.
    Image32Map->OnMouseDown = [this](QMouseEvent* e, bool DoubleClick) {
        const QPoint pos = e->position().toPoint();
        if (DoubleClick) {
            MapDoubleClick(pos.x(), pos.y());
            return;
        }
        if (CurrentPage() == PageSelectMap) {
            if (e->button() == Qt::LeftButton && !Image32Map->Map.isNull()) {
                IsMapMouseDown = true;
                MapMousePosBegin = {pos.x(), pos.y()};
                // The offsets at the start of the drag are kept in whole pixels. The moves are
                // measured from here and not from one event to the next.
                MapPosBegin = {int(std::lround(MapPoints().View.OffsetX)),
                               int(std::lround(MapPoints().View.OffsetY))};
                Image32Map->setCursor(handCursor("HandClose.cur", Qt::ClosedHandCursor));
            }
            return;
        }
        PointToComponents();
        if (e->button() == Qt::RightButton) MapRightClick(pos.x(), pos.y());
    };
    Image32Map->OnMouseMove = [this](QMouseEvent* e) {
        if (!IsMapMouseDown) return;
        const QPoint pos = e->position().toPoint();
        // Always start offset plus the pointer's whole way: pressed at 300 with offset −120, a
        // pointer at 340 gives −80. Because nothing is summed up, a move cut off by LimitOffsets
        // leaves no error behind when the pointer comes back. The repaint follows in
        // mouseMoveEvent, after this hook.
        MapPoints().View.OffsetX = pos.x() + MapPosBegin.X - MapMousePosBegin.X;
        MapPoints().View.OffsetY = pos.y() + MapPosBegin.Y - MapMousePosBegin.Y;
        MapPoints().View.LimitOffsets();
    };
    Image32Map->OnMouseUp = [this](QMouseEvent*) {
        // The drag ends on whatever page the release arrives, but only the map page gets the open
        // hand back; the other pages have cursors of their own.
        IsMapMouseDown = false;
        if (CurrentPage() == PageSelectMap)
            Image32Map->setCursor(handCursor("HandOpen.cur", Qt::OpenHandCursor));
    };

    TranslateForm(this, QStringLiteral("VERSION2200"));
    resize(1020, 692);
    // The wanted size is cut to the free area of the owner's screen, or of the primary one without
    // an owner: with 1024 x 600 available, 1020 x 692 becomes 1020 x 600.
    if (QScreen* screen = Owner ? Owner->screen() : QApplication::primaryScreen()) {
        const QSize area = screen->availableGeometry().size();
        resize(std::min(width(), area.width()), std::min(height(), area.height()));
    }
    ApplySkinIfAny(this);
    // Comes last, because it goes through UpdateComponents, which touches widgets from all pages
    // and sets the caption of the Next button.
    setPage(PageSelectMap);
}

TFormAnimPathWizard::~TFormAnimPathWizard() {
    // Reported on destruction, so each wizard sends a single event however it was closed. The
    // child widgets still exist in the destructor's body, which trackClose needs to read the page.
    trackClose();
}

// Everything but result 1 is reported as a cancel; the page is added only for 2, counted from 1,
// so leaving the style page gives "Cancel_Page_4". The map is added only on finishing, and for a
// user's own file a fixed word stands in place of its name.
void TFormAnimPathWizard::trackClose() {
    if (!SendTrackingEvent) return;
    const int r = result();
    QString page;
    if (r == 2) page = QStringLiteral("Cancel_Page_%1").arg(PageControl->currentIndex() + 1);
    QString map;
    if (r == 1) map = IsUserMap ? QStringLiteral("UserMapFile") : QFileInfo(MapFileName).completeBaseName();
    SendTrackingEvent(
        QStringLiteral("AdAnimPath"),
        {SenderForTracking, r == 1 ? QStringLiteral("Finish") : QStringLiteral("Cancel"), page, map});
}

TFormAnimPathWizard::TPage TFormAnimPathWizard::CurrentPage() const {
    return TPage(PageControl->currentIndex());
}

// The file is decoded into a local image first, so a file that does not load leaves the present
// map, its name and its origin as they were.
bool TFormAnimPathWizard::LoadMap(const QString& File, bool UserMap) {
    QImage map(File);
    if (map.isNull()) return false;
    IsUserMap = UserMap;
    MapFileName = File;
    // This is the format QPainter draws fastest, and the map is drawn again on every mouse move.
    Image32Map->Map = map.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    MapPoints().View.MapWidth = map.width();
    MapPoints().View.MapHeight = map.height();
    // The order counts: UpdateComponents shows and places the view, which gives it a size, and
    // FillMap works out the zoom from that size. Both need the map's size set above.
    UpdateComponents();
    FillMap();
    return true;
}

void TFormAnimPathWizard::FillMap() {
    TMapView& v = MapPoints().View;
    if (Image32Map->Map.isNull() || v.MapWidth <= 0 || v.MapHeight <= 0) return;
    // The larger ratio makes the map cover the view in both directions, with one percent to spare.
    // A 2000 x 1500 map in an 800 x 450 view has the ratios 0.4 and 0.3, so the zoom is 0.404, the
    // drawn map 808 x 606 and the offsets −4 and −78.
    v.Zoom = std::max(double(v.ViewWidth) / v.MapWidth, double(v.ViewHeight) / v.MapHeight) * 1.01;
    v.OffsetX = (v.ViewWidth - v.MapWidth * v.Zoom) / 2;
    v.OffsetY = (v.ViewHeight - v.MapHeight * v.Zoom) / 2;
    v.LimitOffsets();
    Image32Map->update();
}

void TFormAnimPathWizard::ZoomBy(int Steps) {
    TMapView& v = MapPoints().View;
    if (Image32Map->Map.isNull() || Steps == 0) return;
    // Steps are counted on whole percents, so a zoom of 0.404 enters as 40 and the result is a
    // whole percent again. Steps of 0, as from a wheel turn short of a notch, have already left
    // above and do not round the zoom.
    const int z = MapZoomStep(int(std::lround(v.Zoom * 100)), Steps);
    v.SetZoomKeepingCentre(z / 100.0);
    Image32Map->update();
}

void TFormAnimPathWizard::reject() {
    // QDialog's own reject would end with 0. Escape and the window's close button come through
    // here, and with 2 they are reported like the Cancel button, with the page.
    done(2);
}

void TFormAnimPathWizard::wheelEvent(QWheelEvent* e) {
    // A notch is one zoom step; its parts add up.
    if (CurrentPage() == PageSelectMap &&
        Image32Map->rect().contains(Image32Map->mapFromGlobal(e->globalPosition().toPoint())))
        ZoomBy(FWheel.Add(e->angleDelta().y()));
    e->accept();
}

// Keeps the framing free of the view's size: the map point at the view's top left corner, and the
// zoom as a multiple of the fitting zoom. The view is smaller on the edit page, where the editor
// column takes its share, and must still show the same part of the map.
void TFormAnimPathWizard::SaveDefaultMapView() {
    const TMapView& v = MapPoints().View;
    DefaultMapSize = {v.ViewWidth, v.ViewHeight};
    DefaultOffset = v.ViewToMap(0, 0);
    DefaultMapScale = float(v.Zoom / v.FitRatio());
}

void TFormAnimPathWizard::RestoreDefaultMapView() {
    // A size of 0 x 0 means that no framing has been saved yet, as during the first setPage in the
    // constructor.
    if (DefaultMapSize.X == 0 && DefaultMapSize.Y == 0) return;
    if (CurrentPage() == PageStylePath) return;
    TMapView& v = MapPoints().View;
    // With a fitting zoom of 0.4 a saved zoom of 0.6 is the scale 1.5; where the view only fits at
    // 0.3 it becomes 0.45. A corner saved at map pixel 100 then gives the offset −45.
    v.Zoom = v.FitRatio() * double(DefaultMapScale);
    v.OffsetX = -double(DefaultOffset.X) * v.Zoom;
    v.OffsetY = -double(DefaultOffset.Y) * v.Zoom;
    Image32Map->update();
}

// The page is switched first, because UpdateComponents places the view by the current page, and
// the framing is restored last, because it needs the size the view got there. Updates are off
// meanwhile, so the steps in between are not drawn.
void TFormAnimPathWizard::setPage(TPage Page) {
    setUpdatesEnabled(false);
    PageControl->setCurrentIndex(Page);
    UpdateComponents();
    RestoreDefaultMapView();
    setUpdatesEnabled(true);
}

// The switch decides whether the page may be left, the part below it where to go. A refused step
// simply returns on the same page, which MapDoubleClick relies on to see whether the move took
// place.
void TFormAnimPathWizard::NextClick() {
    switch (CurrentPage()) {
    case PageSelectMap:
        if (Image32Map->Map.isNull()) return;
        // Must come before setPage: the framing is read from the view as it stands on this page,
        // and the next page gives the view another size.
        SaveDefaultMapView();
        setPage(PageAddPoints);
        return;
    case PageAddPoints:
    case PageEditPoints:
    case PageStylePath:
        // The route needs two stops; deleting on the edit page can leave
        // fewer, so every page past the add page checks again.
        if (MapPoints().CountPoints() < 2) {
            ShowInformation(MSG_INF_MAP_LAYER_NONE_POINTS);
            return;
        }
        break;
    }
    if (CurrentPage() == PageAddPoints) {
        // With no stop selected the last one is taken, so the edit page opens with its fields
        // enabled.
        if (MapPoints().LastSelectMapPoint < 0)
            MapPoints().LastSelectMapPoint = MapPoints().CountPoints() - 1;
        setPage(PageEditPoints);
    } else if (CurrentPage() == PageEditPoints) {
        // Filled only while empty, so going back and forth keeps the style the user picked.
        if (BrowserStyles->count() == 0) fillStyles();
        setPage(PageStylePath);
    } else if (!SelectedStyle().isEmpty()) {
        // Without a selected style the button does nothing, so a finished wizard always has one to
        // hand over.
        done(1);
    }
}

void TFormAnimPathWizard::BackClick() {
    // The pages are consecutive numbers, so one less is the page before; the first one has none.
    if (CurrentPage() == PageSelectMap) return;
    setPage(TPage(CurrentPage() - 1));
}

void TFormAnimPathWizard::fillStyles() {
    SweepRouteStyleLeftovers(MapPresetsFolder());
    const QDir dir(MapPresetsFolder());
    // Sorted by name, and QDir matches these filters in any case unless told otherwise, so "A.PNG"
    // is listed too.
    const QStringList files =
        dir.entryList({QStringLiteral("*.png"), QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        auto* item = new QListWidgetItem(QIcon(dir.filePath(f)), routeStyleCaption(f), BrowserStyles);
        // The full path travels with the item and is what SelectedStyle returns; the caption is
        // only for show, and several user styles may share it.
        item->setData(Qt::UserRole, dir.filePath(f));
        item->setSizeHint(QSize(240, 104));
    }
    // With a row selected from the start the wizard can be finished at once. An empty folder
    // leaves no current item, and SelectedStyle is then empty.
    if (BrowserStyles->count() > 0) BrowserStyles->setCurrentRow(0);
}

QString TFormAnimPathWizard::SelectedStyle() const {
    const QListWidgetItem* item = BrowserStyles->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// Moves the shared map view into the current page's panel and gives it the largest size of the
// slide's aspect that fits. The panels have no layout for it, so this has to run after each change
// of page or size. On the style page the view keeps its last place and size.
void TFormAnimPathWizard::placeMapView() {
    const int page = CurrentPage();
    if (page > PageEditPoints) return;
    QWidget* panel = MapPanels[page];
    // Setting a parent hides a widget in Qt, so it is done only when the panel really changes, and
    // setVisible below has to follow it.
    if (Image32Map->parentWidget() != panel) Image32Map->setParent(panel);
    // Makes the layout settle now; otherwise the panel's size read below could still be the one
    // from before the pending change.
    if (QLayout* l = PageControl->currentWidget()->layout()) l->activate();
    // The view has the slide's aspect inside its panel, plus 2 px each side.
    const double aspect = SlideContainer ? SlideContainer->GetAspect() : 16.0 / 9.0;
    const QSize area = panel->size();
    // The width is tried first and the height takes over when it does not fit. A 644 x 304 panel
    // at 16:9 starts with 640 x 360, which is higher than 300, so the view becomes 533 x 300 at
    // 55, 2.
    int w = area.width() - 4, h = int(std::lround(w / aspect));
    if (h > area.height() - 4) {
        h = area.height() - 4;
        w = int(std::lround(h * aspect));
    }
    // A tiny panel could give a zero or negative size after the margin is taken off, hence the
    // lower bound of 1.
    Image32Map->setGeometry((area.width() - w) / 2, (area.height() - h) / 2, std::max(w, 1), std::max(h, 1));
    Image32Map->setVisible(page != PageSelectMap || !Image32Map->Map.isNull());
    // A hidden view gets its resize event only when shown: the stops and the
    // framing need its size now.
    TMapView& v = MapPoints().View;
    v.ViewWidth = Image32Map->width();
    v.ViewHeight = Image32Map->height();
    v.LimitOffsets();
}

void TFormAnimPathWizard::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The view does not follow its panel by itself, so it is fitted again whenever the dialog is
    // resized.
    placeMapView();
}

// Brings the buttons, the view and the drawing flags of the points layer in line with the current
// page and map. It needs to be called after either changes, as setPage and LoadMap do. The guard
// object resets the flag on every way out.
void TFormAnimPathWizard::UpdateComponents() {
    UpdatingComponents = true;
    const auto done = qScopeGuard([this] { UpdatingComponents = false; });
    const TPage page = CurrentPage();
    const bool hasMap = !Image32Map->Map.isNull();
    TMapPointsLayer& points = MapPoints();
    placeMapView();
    switch (page) {
    case PageSelectMap:
        Image32Map->setCursor(handCursor("HandOpen.cur", Qt::OpenHandCursor));
        points.DrawSelectionPoint = false;
        points.DrawAlphaMode = false;
        ButtonBack->setEnabled(false);
        // Only the map page locks the Next button. The later pages leave it enabled, and NextClick
        // explains with a message when stops are lacking.
        ButtonNext->setEnabled(hasMap);
        for (QWidget* w : {static_cast<QWidget*>(ButtonFill), static_cast<QWidget*>(ButtonZoomIn),
                           static_cast<QWidget*>(ButtonZoomOut)})
            w->setVisible(hasMap);
        LabelPlaceholder->setVisible(!hasMap);
        MapPanels[0]->setVisible(hasMap);
        break;
    case PageAddPoints:
        Image32Map->setCursor(Qt::PointingHandCursor);
        points.DrawSelectionPoint = false;
        points.DrawAlphaMode = true;
        ButtonBack->setEnabled(true);
        ButtonNext->setEnabled(true);
        break;
    case PageEditPoints:
        Image32Map->setCursor(Qt::ArrowCursor);
        points.DrawSelectionPoint = true;
        points.DrawAlphaMode = false;
        // Stops may have been added or moved on the add page, so the list and the fields are
        // filled anew on entering.
        PointToComponents();
        ButtonBack->setEnabled(true);
        ButtonNext->setEnabled(true);
        break;
    case PageStylePath:
        ButtonBack->setEnabled(true);
        ButtonNext->setEnabled(true);
        break;
    }
    ButtonNext->setText(page == PageStylePath ? CAPTION_FINISH_DONE : CAPTION_NEXT);
    // Placed again now that the page's panels are shown: a panel hidden a
    // moment ago had no size yet, and the view would keep its first one.
    placeMapView();
    Image32Map->update();
}

// Carries the selected stop into the controls; ComponentsToPoint goes the other way. The flag is
// up for the whole run, so signals raised by filling the controls do not write half a state back
// into the stop.
void TFormAnimPathWizard::PointToComponents() {
    UpdatingPointComponents = true;
    const auto done = qScopeGuard([this] { UpdatingPointComponents = false; });
    TMapPointsLayer& points = MapPoints();
    // Only the number of rows is matched here. Every row gets its text and icon again below, so it
    // does not matter which one is removed. takeItem hands the item to the caller, hence the
    // delete.
    while (ListBoxPoints->count() > points.CountPoints())
        delete ListBoxPoints->takeItem(0);
    while (ListBoxPoints->count() < points.CountPoints())
        ListBoxPoints->addItem(QString());
    for (int i = 0; i < ListBoxPoints->count(); ++i) {
        QListWidgetItem* item = ListBoxPoints->item(i);
        item->setText(QString(CAPTION_MAP_MARKER_NAME).replace(QStringLiteral("%d"), QString::number(i + 1)));
        item->setIcon(QIcon(QPixmap::fromImage(points.GetPoint(i)->MarkerBitmap)));
    }
    // Repairs the selection after a deletion: with stops 0 to 2 and the last one deleted, 2
    // becomes 1. With no stops both bounds are −1, and so is the result.
    points.LastSelectMapPoint = std::clamp(points.LastSelectMapPoint, -1, points.CountPoints() - 1);
    ListBoxPoints->ShowRow(points.LastSelectMapPoint);
    TMapPoint* p = points.GetPoint(points.LastSelectMapPoint);
    const bool on = p != nullptr;
    for (QWidget* w : {static_cast<QWidget*>(EditTimeRun), static_cast<QWidget*>(EditTimePause),
                       static_cast<QWidget*>(ImagePhoto), static_cast<QWidget*>(ButtonSelectPhoto)})
        w->setEnabled(on);
    for (QToolButton* b : MarkerButtons)
        b->setEnabled(on);
    // The centre button is left out, as it is a picture and stays disabled.
    for (size_t i = 0; i < PhotoPosButtons.size(); ++i)
        if (kGridPos[i] != 0) PhotoPosButtons[i]->setEnabled(on);
    if (!p) {
        // The pixmap is cleared before the text is set, because a QLabel holds one or the other
        // and setting the pixmap afterwards would wipe the caption.
        ImagePhoto->setPixmap({});
        ImagePhoto->setText(noPhotoText());
        HoverClearPhoto->Update();
        return;
    }
    EditTimeRun->SetValue(p->TimeRun / 1000.0);
    EditTimePause->SetValue(p->TimePause / 1000.0);
    const QString marker = QFileInfo(p->MarkerFileName).completeBaseName().toLower();
    // The reverse of markerFile: "default" presses button 1, "7" button 7. A marker from any other
    // file leaves all twelve up.
    for (int i = 0; i < 12; ++i)
        MarkerButtons[size_t(i)]->setChecked(marker ==
                                             (i == 0 ? QStringLiteral("default") : QString::number(i + 1)));
    if (!p->PhotoBitmap.isNull()) {
        // The whole photo is fitted into the 100 x 80 box without distortion: 1000 x 500 becomes
        // 100 x 50.
        ImagePhoto->setPixmap(
            QPixmap::fromImage(p->PhotoBitmap.scaled(ImagePhoto->size(), Qt::KeepAspectRatio)));
    } else {
        ImagePhoto->setPixmap({});
        ImagePhoto->setText(noPhotoText());
    }
    HoverClearPhoto->Update();
    for (size_t i = 0; i < PhotoPosButtons.size(); ++i) {
        if (kGridPos[i] == 0) {
            PhotoPosButtons[i]->setIcon(QIcon(QPixmap::fromImage(p->MarkerBitmap)));
            continue;
        }
        // The pressed button also shows the marker, and every other one loses its icon, so the old
        // position is cleared when the stop changes.
        const bool down = uint32_t(kGridPos[i]) == p->PhotoPos;
        PhotoPosButtons[i]->setChecked(down);
        PhotoPosButtons[i]->setIcon(down ? QIcon(QPixmap::fromImage(p->MarkerBitmap)) : QIcon());
    }
}

void TFormAnimPathWizard::ComponentsToPoint() {
    if (UpdatingPointComponents) return;
    TMapPoint* p = MapPoints().GetPoint(MapPoints().LastSelectMapPoint);
    if (!p) return;
    // Seconds back to whole milliseconds, 1.5 to 1500. Rounding keeps a product that falls just
    // under a whole number from losing a millisecond.
    p->TimeRun = int32_t(std::lround(EditTimeRun->Value() * 1000));
    p->TimePause = int32_t(std::lround(EditTimePause->Value() * 1000));
    // The first pressed button decides. With none pressed the stop keeps its position.
    for (size_t i = 0; i < PhotoPosButtons.size(); ++i)
        if (kGridPos[i] != 0 && PhotoPosButtons[i]->isChecked()) {
            p->PhotoPos = uint32_t(kGridPos[i]);
            break;
        }
    Image32Map->update();
}

void TFormAnimPathWizard::PhotoPosClick(int PhotoPos) {
    if (UpdatingPointComponents) return;
    // The buttons toggle on their own, so a click on the pressed one has just released it. Setting
    // all of them leaves exactly the clicked one down, which ComponentsToPoint needs in order to
    // read the position.
    for (size_t i = 0; i < PhotoPosButtons.size(); ++i)
        if (kGridPos[i] != 0) PhotoPosButtons[i]->setChecked(kGridPos[i] == PhotoPos);
    // The order matters: the new position must be in the stop before PointToComponents draws the
    // buttons from it, or the old one would come back.
    ComponentsToPoint();
    PointToComponents();
}

void TFormAnimPathWizard::MarkerButtonClick(int Number) {
    if (UpdatingPointComponents) return;
    const QString file = markerFile(Number);
    TMapPoint* p = MapPoints().GetSelectionPoint();
    if (!p || !QFileInfo(file).isFile()) {
        // The click has already toggled the button. Filling the controls again puts it back to the
        // marker the stop really has.
        PointToComponents();
        return;
    }
    p->SetMarker(file);
    Image32Map->update();
    PointToComponents();
}

void TFormAnimPathWizard::ListClick(int Index, bool DeleteArea) {
    if (UpdatingPointComponents) return;
    TMapPointsLayer& points = MapPoints();
    // A click in the delete area removes a stop only when its row was already selected; on any
    // other row it just selects. After a deletion the index may point past the end, which
    // PointToComponents puts right.
    if (Index == points.LastSelectMapPoint && DeleteArea) {
        if (AskYesNo(MSG_QUE_MAP_LAYER_DEL_POINT)) points.DeletePoint(Index);
    } else {
        points.LastSelectMapPoint = Index;
    }
    Image32Map->update();
    PointToComponents();
}

// On the map page a double click goes on to the next page and sets a stop at the clicked place in
// one go; on the two stop pages it just sets the stop. The style page ignores it.
void TFormAnimPathWizard::MapDoubleClick(int X, int Y) {
    switch (CurrentPage()) {
    case PageSelectMap:
        if (Image32Map->Map.isNull()) {
            const QString file = OpenPictureDialog();
            if (!file.isEmpty()) LoadMap(file, true);
            return;
        }
        {
            // The view moves to the add page's panel: the clicked map pixel
            // stands elsewhere there.
            const TFloatPoint map = MapPoints().View.ViewToMap(X, Y);
            NextClick();
            // When NextClick did not get to the add page, no stop is set.
            if (CurrentPage() != PageAddPoints) return;
            const TFloatPoint there = MapPoints().View.MapToView(map.X, map.Y);
            X = int(std::lround(there.X));
            Y = int(std::lround(there.Y));
        }
        [[fallthrough]];
    case PageAddPoints:
    case PageEditPoints: {
        TMapPointsLayer& points = MapPoints();
        // A double click on an existing stop adds no second one on top of it.
        if (points.HitTestPoint(X, Y) >= 0) return;
        TMapPoint* p = points.AddPoint(X, Y, DefaultMarkerFileName);
        // The first stop has no stop before it to travel from, so its run time is the length
        // handed over from the previous slide, in milliseconds. Later stops keep the time AddPoint
        // gave them.
        if (points.CountPoints() == 1) p->TimeRun = PreviousSlideTransLength;
        Image32Map->update();
        PointToComponents();
        break;
    }
    case PageStylePath:
        break;
    }
}

void TFormAnimPathWizard::MapRightClick(int X, int Y) {
    TMapPointsLayer& points = MapPoints();
    const int hit = points.HitTestPoint(X, Y);
    // A right click beside the stops does nothing; the question is asked only for a stop that was
    // hit.
    if (hit < 0) return;
    if (!AskYesNo(MSG_QUE_MAP_LAYER_DEL_POINT)) return;
    points.DeletePoint(hit);
    Image32Map->update();
    PointToComponents();
}

// Gathers what the wizard holds and passes it to the global function of the same name, which the
// leading colons pick over this method. The stops are passed as plain pointers into the wizard's
// own list, so the wizard must outlive the call. The view still has the size of the last map page,
// as the style page does not place it.
void TFormAnimPathWizard::AddMapLayersToSlide(int GpuNum, TSlide* Slide, bool ConfirmTimeSlide,
                                              THostWindowLink* Host) {
    TTravelMapSource source;
    source.MapFileName = MapFileName;
    source.View = MapPoints().View;
    for (const auto& p : MapPoints().Points())
        source.Stops.push_back(p.get());
    source.StyleThumbnail = SelectedStyle();
    // The builder reads the stops' rectangles as last drawn: draw them at
    // the view's present size first.
    QImage scratch(std::max(1, source.View.ViewWidth), std::max(1, source.View.ViewHeight),
                   QImage::Format_ARGB32_Premultiplied);
    // The scratch image is at least 1 x 1, since Qt cannot paint on an image without size. Its
    // pixels are thrown away; only what the stops note while being drawn is wanted.
    QPainter painter(&scratch);
    MapPoints().Paint(painter);
    painter.end();
    ::AddMapLayersToSlide(GpuNum, Slide, source, ConfirmTimeSlide, Host ? Host->ProjectSettings() : nullptr,
                          [this] { return AskYesNo(MSG_QUE_MAP_LAYER_NEW_SLIDE_TIME); });
}

// Runs the wizard and returns its result, 1 meaning finished. With a slide given the map goes into
// that slide; without one a new slide is made through the host. The wizard lives until the
// function returns, which keeps the stops valid while the layers are built.
int ShowAnimPathWizard(QWidget* Owner, THostWindowLink* Host, int GpuNum, TSlide* Slide,
                       const QString& Sender) {
    TFormAnimPathWizard wizard(Owner);
    if (Slide && SlideContainer) {
        const int index = SlideContainer->IndexOf(Slide);
        // The first slide has none before it, and a slide that is not found gives no valid index
        // either; the wizard then keeps its default. The length is turned from seconds to
        // milliseconds, 2.5 into 2500.
        if (index >= 1)
            wizard.PreviousSlideTransLength =
                int(std::lround(SlideContainer->GetItems(index - 1)->mAnimationLength * 1000));
    }
    wizard.SenderForTracking = Sender;
    const int result = wizard.exec();
    if (result != 1) return result;
    if (Slide) {
        wizard.AddMapLayersToSlide(GpuNum, Slide, true, Host);
        return result;
    }
    if (!Host) return result;
    // The history record is made before the slide is inserted, so it holds the state without it.
    // The manager then stays locked, and the guard object unlocks it on every way out, also when
    // no slide could be made.
    THistorySlideShowManager* history = Host->HistoryManager();
    if (history) {
        history->AddRecord(thssrtStandard);
        history->Lock();
    }
    const auto unlock = qScopeGuard([history] {
        if (history) history->Unlock();
    });
    // One past the current frame, so the map slide comes right after it.
    TSlide* slide = Host->NewSlide(int(Host->TimeLineFrameIndex()) + 1, false, -1);
    if (!slide) return result;
    slide->Modified = true;
    // A new slide has no time set by the user yet, so the builder is told not to ask about it,
    // unlike for an existing slide above.
    wizard.AddMapLayersToSlide(GpuNum, slide, false, Host);
    Host->UpdateTime();
    Host->SetUpdateSlides();
    Host->UpdatePreviewSlides(false);
    Host->HideImagePreview();
    // The new slide moved every later slide: the music's volume maps follow.
    Host->FillVolumeMapAll();
    Host->InvalidateTimeLine();
    return result;
}
