// The slide editor window: its controls, creation, modes, remembered
// settings, the template-name check and destruction.
#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "DlgEditor.h"

#include "ActionsHistorySlide.h"
#include "ActionsTitles.h"
#include "ActionsTrackingVey.h"
#include "CommonUtils.h"
#include "ControlArt.h"
#include "DlgAfterCutVideo.h"
#include "DlgEditorKeyFramesUi.h"
#include "DoubleClick.h"
#include "FontsBox.h"
#include "FormUtils.h"
#include "FrameWavePaintData.h"
#include "HostWindowLink.h"
#include "ImageButton.h"
#include "InterfaceTexts.h"
#include "KeyFrameBrowser.h"
#include "KeyFrames.h"
#include "Layer.h"
#include "Localization.h"
#include "PanelEngine3D.h"
#include "QzSpinEdit.h"
#include "Registry.h"
#include "RenderThread.h"
#include "SharedSettingsKey.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "VeyAppDataUtils.h"
#include "VeyMessageDialog.h"
#include "VeyProjectFile.h"
#include "WebLinks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

// Builds the slide editor dialog and keeps its modes and settings. The constructor runs
// createControls, which makes the widgets and lets the area objects (KeyFrameArea, PagesArea and
// others) add and connect theirs, and then FormCreate, which translates the window, loads the
// remembered settings and resets the editing state. The owner may then call SetTemplateMode or
// SetOnlyPreviewMode, which hide what the mode does not use and set flags that later handlers and
// the saving code read. The destructor reports the session, writes the settings back and drops the
// history. Controls are created in dependency order, since later steps dereference widgets made by
// earlier ones.
TFormEditor* FormEditor = nullptr;
// These three belong to the program and not to a window: the destructor leaves them alone, so a
// copied layer or key frame outlives the editor it was copied in. Each owns its object, and a new
// assignment frees the previous one.
std::unique_ptr<TLayer> LayerClipboard;
std::unique_ptr<TKeyFrame> KeyFrameClipboard;
std::unique_ptr<TLayer> KeyFrameClipboardLayer;

namespace {

// The name of the dynamic Qt property behind Tag and SetTag. Both must use the same name, or a
// stored number would read back as 0.
const char* const kTagProperty = "Tag";
// Both the window's object name and the prefix of its remembered values: the window state, for
// example, is stored under "FormEditorWS". Changing it would orphan the settings users already
// have.
const QString kFormName = QStringLiteral("FormEditor");

// Names of PageControlLayers' pages with their captions, in TLayerPage order.
const char* const kLayerPageNames[lpCount] = {
    "PageEmptyLayer", "PagePhoto",          "PageText",           "PageShape",
    "PageClipart",    "Page3dText",         "PageSnow",           "PageParticles",
    "PageVideo",      "PageAnimText",       "PageLayerSlide",     "PageLayerSunlight",
    "PageLayerMask",  "PageLayerAnimPhoto", "PageLayerVideoMask", "PageLayerAnimPath"};

// A child of Parent named Name, added to Parent's layout when it has one.
template <class T> T* make(QWidget* Parent, const char* Name) {
    // The widget joins the parent's layout in the order of the calls, so the order of creation is
    // the order on screen. A null Parent, or one without a layout, gives a widget that the caller
    // has to place.
    T* w = new T(Parent);
    w->setObjectName(QLatin1String(Name));
    if (Parent && Parent->layout()) Parent->layout()->addWidget(w);
    return w;
}

// The new widget gets its own box layout, so whatever is later made with it as Parent lines up
// inside it without further code.
QWidget* panel(QWidget* Parent, const char* Name, bool Horizontal) {
    QWidget* w = make<QWidget>(Parent, Name);
    // The cast gives both branches of the conditional one type; the two layout classes have no
    // common type the operator could pick by itself.
    QBoxLayout* box = Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(w)) : new QVBoxLayout(w);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(4);
    return w;
}

QPushButton* button(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* b = make<QPushButton>(Parent, Name);
    b->setText(Caption);
    return b;
}

QLabel* label(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* l = make<QLabel>(Parent, Name);
    l->setText(Caption);
    return l;
}

// Sets the interval but does not start the timer. The owner deletes it together with itself.
QTimer* timer(QObject* Owner, const char* Name, int IntervalMs) {
    auto* t = new QTimer(Owner);
    t->setObjectName(QLatin1String(Name));
    t->setInterval(IntervalMs);
    return t;
}

// Ten characters, matched one by one in CheckSaveTemplate. The backslash and the double quote are
// escaped for C++ and count once each.
const QString kForbiddenTemplateChars = QStringLiteral("\\/:*?\"><|'");

} // namespace

// Returns a reference to a function object that lives for the whole program, so a caller can
// assign another function to change how links are opened. It is built on the first call and passes
// the address to ShellOpen until it is replaced.
std::function<void(const QString&)>& EditorShellOpen() {
    static std::function<void(const QString&)> open = [](const QString& url) { ShellOpen(url); };
    return open;
}

// A control that was never tagged has no such property; the invalid variant converts to 0, and a
// null control gives 0 too. Callers therefore cannot tell "not set" from a stored 0.
int TFormEditor::Tag(const QObject* Control) {
    return Control ? Control->property(kTagProperty).toInt() : 0;
}

void TFormEditor::SetTag(QObject* Control, int Value) {
    if (Control) Control->setProperty(kTagProperty, Value);
}

// FormEditor is set before the controls exist, so code that runs during creation can already reach
// the window through it. MessageBox is a replaceable function, and CheckSaveTemplate shows its
// messages through it. FormCreate comes last because it uses controls from all the creation steps.
TFormEditor::TFormEditor(QWidget* Owner, THostWindowLink* aHost) : QDialog(Owner), Host(aHost) {
    KeepButtonKeys(this);
    setObjectName(kFormName);
    FormEditor = this;
    MessageBox = [](const QString& text, int flags) { return ShowMessageBox(text, flags); };
    createControls();
    FormCreate();
}

// The order of the steps matters. Tabs come before the pages that fill them, createStripMarks
// fills easing lists made by createAnimationPage, and connectWindowEvents needs the timers, the
// menu items and the camera hint. Moving a step up can make a later one dereference a pointer that
// is not set yet.
void TFormEditor::createControls() {
    setWindowTitle(QStringLiteral("Редактор слайда"));
    setMinimumSize(920, 724);
    setSizeGripEnabled(true);
    // Giving the window its layout first means that anything made with the window as Parent is
    // also put into this layout.
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);

    QWidget* left = panel(this, "PanelLeft", false);
    createPlayerTools(left);
    createPlayerBottom(left);
    createBottomBar(left);
    // The panel is already in the layout, because it was made with the window as Parent. Adding it
    // again moves it and gives it stretch 1, so it takes the spare width while the tabs keep their
    // fixed 340 pixels.
    main->addWidget(left, 1);
    createTabs();
    createSlidePage();
    createLayerPages();
    createAnimationPage();
    // createAnimationPage has put two key-frame panels into this same layout after the tabs.
    // Adding the tabs again moves them behind those panels, which FormCreate later takes over to
    // the Animation page.
    main->addWidget(PageControl);
    createStripMarks();
    createTimers();
    createMenus();
    connectWindowEvents();
    createCommandKeys();

    // Each area makes its controls and connects its events, after the
    // window's own controls exist.
    KeyFrameArea.createKeyFrameArea();
    PagesArea.createPropertyArea();
    // The video-length offer asks through the content editors' note.
    PagesArea.VideoLengthNote = [] { return ShowAfterCutVideoNote(false); };
    MediaArea.createMediaControls();
    LayerListArea.createLayerListArea();
    MouseArea.createManipulationArea();
    AddArea.createAddLayerArea();
    SaveArea.createSaveArea();
    KeyFrameArea.findControls();
    KeyFrameArea.fitAnimationPage();
    // The slide's own panels use the pages' controls too.
    createSlideBackgroundPanel();
    createAudioPage();
    // This must stay after the areas: it moves controls they made, and a stretch added earlier
    // would end up above controls added later instead of below them.
    arrangeLayerPages();
}

// Once every area has put its controls on the layer pages: the pages the
// window fills itself keep their controls at the top rather than spread
// over a tall page; a title heads the picture it names; the video page
// shows its clip and its mask side by side, the mask's note over the mask;
// the 3-D text's box leaves room for the fill below it.
void TFormEditor::arrangeLayerPages() {
    // The cast gives null when a page has some other kind of layout, and that page is then left as
    // it is.
    auto* photo = qobject_cast<QBoxLayout*>(LayerPages[lpPhoto]->layout());
    if (photo) {
        photo->removeWidget(PagesArea.LabelTitlePhoto);
        photo->insertWidget(0, PagesArea.LabelTitlePhoto);
    }
    if (auto* video = qobject_cast<QBoxLayout*>(LayerPages[lpVideo]->layout())) {
        // The position is read before the pictures leave the layout, so the row that replaces them
        // can go where the clip stood.
        const int at = video->indexOf(Image32Video);
        // Made without a parent so that make does not append it to a layout; the insertWidget call
        // below gives it both its place and its parent.
        QWidget* pictures = panel(nullptr, "PanelVideoPictures", true);
        for (QWidget* w : {static_cast<QWidget*>(Image32Video), static_cast<QWidget*>(ImageMask32Video)}) {
            video->removeWidget(w);
            pictures->layout()->addWidget(w);
        }
        static_cast<QBoxLayout*>(pictures->layout())->addStretch(1);
        // indexOf returns -1 for a widget that is not in the layout; the row then goes to the top
        // of the page.
        video->insertWidget(std::max(0, at), pictures);
        // Leaving the layout does not change a widget's parent, so the note is also given to the
        // mask picture as its child. No layout places it any more, which is why its geometry is
        // set by hand: with the 120 by 90 picture it is 112 by 82, four pixels in from each edge.
        video->removeWidget(LabelNoMaskVideo);
        LabelNoMaskVideo->setParent(ImageMask32Video);
        LabelNoMaskVideo->setWordWrap(true);
        LabelNoMaskVideo->setGeometry(4, 4, ImageMask32Video->width() - 8, ImageMask32Video->height() - 8);
        LabelNoMaskVideo->setAlignment(Qt::AlignCenter);
    }
    // Six lines of the memo's own font, so the limit follows the font: with a line spacing of 16
    // pixels the box grows to 96 at most.
    PagesArea.Memo3dText->setMaximumHeight(6 * PagesArea.Memo3dText->fontMetrics().lineSpacing());
    // The stretch at the end takes the spare height, which would otherwise be shared out between
    // the controls of the page.
    for (TLayerPage page : {lpPhoto, lpClipart, lpShape, lp3dText, lpVideo})
        if (auto* box = qobject_cast<QBoxLayout*>(LayerPages[page]->layout())) box->addStretch(1);
}

// The preview with its tool bar and the video note above it.
void TFormEditor::createPlayerTools(QWidget* Left) {
    // This bar is one of the widgets SetOnlyPreviewMode hides, so a tool placed here is out of
    // reach while a slide is only being previewed.
    PanelPlayerTop = panel(Left, "PanelPlayerTop", true);
    ButtonCameraMode = button(PanelPlayerTop, "ButtonCameraMode", QStringLiteral("Управление камерой"));
    ButtonAddLayer = button(PanelPlayerTop, "ButtonAddLayer", QStringLiteral("Добавить слой"));
    ButtonSnowMode = button(PanelPlayerTop, "ButtonSnowMode", QStringLiteral("Эффекты слайда"));
    ButtonLayerUp = button(PanelPlayerTop, "ButtonLayerUp", QStringLiteral("Переместить выше"));
    ButtonLayerDown = button(PanelPlayerTop, "ButtonLayerDown", QStringLiteral("Переместить ниже"));
    ButtonPaste = button(PanelPlayerTop, "ButtonPaste", QStringLiteral("Вставить"));
    ButtonCopy = button(PanelPlayerTop, "ButtonCopy", QStringLiteral("Копировать"));
    ButtonCut = button(PanelPlayerTop, "ButtonCut", QStringLiteral("Вырезать"));
    ButtonDelete = button(PanelPlayerTop, "ButtonDelete", QStringLiteral("Удалить"));
    ButtonAlign = button(PanelPlayerTop, "ButtonAlign", QStringLiteral("Выровнять"));
    ButtonUndo = button(PanelPlayerTop, "ButtonUndo", QStringLiteral("Отменить"));
    ButtonRedo = button(PanelPlayerTop, "ButtonRedo", QStringLiteral("Повторить"));
    // Every tool button has its glyph: a narrow window shows the glyphs alone.
    const std::pair<QPushButton*, const char*> glyphs[] = {
        {ButtonCameraMode, "Tool.Camera"}, {ButtonAddLayer, "Tool.AddLayer"},
        {ButtonSnowMode, "Tool.Effects"},  {ButtonLayerUp, "Tool.Up"},
        {ButtonLayerDown, "Tool.Down"},    {ButtonPaste, "Tool.Paste"},
        {ButtonCopy, "Tool.Copy"},         {ButtonCut, "Tool.Cut"},
        {ButtonDelete, "Tool.Delete"},     {ButtonAlign, "Tool.Align"},
        {ButtonUndo, "Tool.Undo"},         {ButtonRedo, "Tool.Redo"}};
    // DressGlyph gets the button and the name of its picture. A new tool button needs an entry in
    // the table above, or it has no glyph to show in a narrow window.
    for (const auto& [b, glyph] : glyphs)
        DressGlyph(*b, QLatin1String(glyph));
    static_cast<QBoxLayout*>(PanelPlayerTop->layout())->addStretch(1);

    PanelVideo = panel(Left, "PanelVideo", true);
    // No field keeps this label. connectWindowEvents finds it again by the name "ImageInfo", so
    // the two strings must stay the same.
    label(PanelVideo, "ImageInfo", QStringLiteral("i"));
    LabelVideo = label(PanelVideo, "LabelVideo", QString());
    ButtonVideo = button(PanelVideo, "ButtonVideo", QStringLiteral("Смотреть"));
    ButtonCloseVideo = button(PanelVideo, "ButtonCloseVideo", QStringLiteral("×"));

    PanelPlayer = make<TPanelEngine3D>(Left, "PanelPlayer");
    PanelPlayer->setMinimumSize(320, 180);
    // Expanding in both directions gives the preview the room its neighbours in the column do not
    // claim, down to its minimum of 320 by 180.
    PanelPlayer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    PanelPlayer->Color = QColor(0x30, 0x30, 0x30);
    // Strong focus lets the preview take the keyboard by a click as well as by Tab, which moves
    // the focus out of a text field.
    PanelPlayer->setFocusPolicy(Qt::StrongFocus);
}

// Under the preview: the key-frame strip's title, playback and the audio panels.
void TFormEditor::createPlayerBottom(QWidget* Left) {
    // The panels made here are stacked from top to bottom: title row, playback controls, key-frame
    // strip, audio button row and sound panel. FormCreate and SetTemplateMode hide some of them
    // and call SizePlayerBottom afterwards; code that changes their visibility should keep that
    // order.
    PanelPlayerBottom = panel(Left, "PanelPlayerBottom", false);
    PanelKeyFramesTitle = panel(PanelPlayerBottom, "PanelKeyFramesTitle", true);
    LabelEditKeyFrames = label(PanelKeyFramesTitle, "LabelEditKeyFrames", QStringLiteral("Ключевые кадры"));
    PanelKeyFrames = panel(PanelKeyFramesTitle, "PanelKeyFrames", true);
    // The window makes this button, but KeyFrameArea holds the pointer. It has to exist before
    // createKeyFrameArea runs, as do the other controls this class assigns to an area.
    KeyFrameArea.ButtonAddKeyFrame = button(PanelKeyFrames, "ButtonAddKeyFrame", QStringLiteral("+"));
    KeyFrameArea.ButtonAddKeyFrame->setFixedWidth(30);
    KeyFrameArea.ButtonAddKeyFrame->setToolTip(QStringLiteral("Добавить ключевой кадр"));
    static_cast<QBoxLayout*>(PanelKeyFramesTitle->layout())->addStretch(1);
    PanelPlayerControls = panel(PanelPlayerBottom, "PanelPlayerControls", true);
    ButtonPlay = make<TImageButton>(PanelPlayerControls, "ButtonPlay");
    ButtonPlay->SetText(QStringLiteral("▶"));
    DressImageButton(*ButtonPlay);
    ButtonPlay->setFixedSize(32, 28);
    ButtonStop = make<TImageButton>(PanelPlayerControls, "ButtonStop");
    ButtonStop->SetText(QStringLiteral("■"));
    DressImageButton(*ButtonStop);
    ButtonStop->setFixedSize(32, 28);
    LabelTime1 = label(PanelPlayerControls, "LabelTime1", QStringLiteral("00:00:00.000"));
    TrackBar = make<TPosbar>(PanelPlayerControls, "TrackBar");
    DressPosbar(*TrackBar);
    TrackBar->setMinimumHeight(20);
    TrackBar->SetMin(0);
    TrackBar->SetMax(10000);
    // Only the bar expands across the row; the buttons have fixed sizes, so the two time labels
    // stay at its ends.
    TrackBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    LabelTime2 = label(PanelPlayerControls, "LabelTime2", QStringLiteral("00:00:00.000"));
    PanelSubPlayerBottom1 = panel(PanelPlayerBottom, "PanelSubPlayerBottom1", true);
    // The strip's ruler labels stand above its ticks, clear of the bar.
    PanelSubPlayerBottom1->setMinimumHeight(52);
    PanelSubPlayerBottom2 = panel(PanelPlayerBottom, "PanelSubPlayerBottom2", true);
    ButtonShowWaveData =
        button(PanelSubPlayerBottom2, "ButtonShowWaveData", QStringLiteral("Настройка аудио"));
    // Left empty here and hidden by FormCreate. Its Tag is remembered between sessions by
    // LoadFormSettings and SaveFormSettings.
    PanelWaveData = panel(PanelPlayerBottom, "PanelWaveData", false);
}

// The bottom bar: the slide's number, slide navigation, saving and closing.
void TFormEditor::createBottomBar(QWidget* Left) {
    PanelEditorBottom = panel(Left, "PanelEditorBottom", true);
    PanelIndexSlide = panel(PanelEditorBottom, "PanelIndexSlide", true);
    // The text is a pattern with two %d marks. FormCreate copies the translated pattern to
    // FSlideIndexText, so a translation has to keep both marks.
    LabelIndexSlide = label(PanelIndexSlide, "LabelIndexSlide", QStringLiteral("Слайд %d из %d"));
    ButtonPreviousSlide =
        button(PanelEditorBottom, "ButtonPreviousSlide", QStringLiteral("Предыдущий слайд"));
    ButtonNextSlide = button(PanelEditorBottom, "ButtonNextSlide", QStringLiteral("Следующий слайд"));
    ButtonSaveFrame = button(PanelEditorBottom, "ButtonSaveFrame", QStringLiteral("Сохранить стоп-кадр"));
    DressGlyph(*ButtonPreviousSlide, QStringLiteral("Tool.Previous"));
    DressGlyph(*ButtonNextSlide, QStringLiteral("Tool.Next"));
    DressGlyph(*ButtonSaveFrame, QStringLiteral("Tool.SaveFrame"));
    // The stretch separates the navigation buttons on the left from the saving and closing buttons
    // on the right.
    static_cast<QBoxLayout*>(PanelEditorBottom->layout())->addStretch(1);
    ButtonAddTemplate = button(PanelEditorBottom, "ButtonAddTemplate", QStringLiteral("Добавить в шаблоны"));
    ButtonAddToShow = button(PanelEditorBottom, "ButtonAddToShow", QStringLiteral("Добавить в слайд-шоу"));
    ButtonSave = button(PanelEditorBottom, "ButtonSave", QStringLiteral("Сохранить"));
    ButtonCancel = button(PanelEditorBottom, "ButtonCancel", QStringLiteral("Отмена"));
    // Shown only in preview mode, where SetOnlyPreviewMode swaps it with ButtonSave.
    ButtonAddToShow->setVisible(false);
}

// The tabs of the right side.
void TFormEditor::createTabs() {
    PageControl = make<QTabWidget>(this, "PageControl");
    PageControl->setFixedWidth(340);
    // The page has no parent until addTab takes it over. It gets its layout at once, because make
    // relies on it to place the controls added later.
    auto page = [&](const char* name, const QString& caption) {
        QWidget* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        new QVBoxLayout(w);
        PageControl->addTab(w, caption);
        return w;
    };
    // The order of the calls is the order of the tabs: PageSlide gets index 0, the one FormCreate
    // selects.
    PageSlide = page("PageSlide", QStringLiteral("Слайд"));
    PageLayer = page("PageLayer", QStringLiteral("Слой"));
    PageAnimation = page("PageAnimation", QStringLiteral("Анимация"));
    PageAudio = page("PageAudio", QStringLiteral("Звуки"));
}

// The Slide page: the layer list and the slide's times.
void TFormEditor::createSlidePage() {
    ButtonListLayersView = button(PageSlide, "ButtonListLayersView", QStringLiteral("Миниатюры"));
    LayerListArea.ListBoxLayers = make<QListWidget>(PageSlide, "ListBoxLayers");
    LayerListArea.EditLayerName = make<QLineEdit>(PageSlide, "EditLayerName");
    LayerListArea.EditLayerName->setVisible(false);
    PanelSlideTimes = panel(PageSlide, "PanelSlideTimes", false);
    // Each length on a row of its own: its caption, the edit, and the small
    // button of the slide-time menu.
    auto timeRow = [this](const char* Name, const char* LabelName, const QString& Caption) {
        QWidget* row = panel(PanelSlideTimes, Name, true);
        row->layout()->setContentsMargins(0, 0, 0, 0);
        // The caption expands and the edit and button have fixed widths, so the edits of both rows
        // line up at the right.
        label(row, LabelName, Caption)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return row;
    };
    auto timeButton = [](QWidget* Row, const char* Name) {
        QPushButton* b = button(Row, Name, QStringLiteral("+"));
        b->setFixedWidth(30);
        b->setToolTip(QStringLiteral("Увеличить время для анимации"));
        return b;
    };
    QWidget* slideTime =
        timeRow("PanelDurationSlide", "LabelDurationSlide", QStringLiteral("Длительность слайда"));
    EditDurationSlide = make<TsQzDecimalSpinEdit>(slideTime, "EditDurationSlide");
    // The same width as the edit in the transition row; the two are set separately and should be
    // changed together.
    EditDurationSlide->setFixedWidth(90);
    ButtonAddSlideTime = timeButton(slideTime, "ButtonAddSlideTime");
    QWidget* transitionTime = timeRow("PanelDurationTransition", "LabelDurationTransition",
                                      QStringLiteral("Длительность перехода"));
    EditDurationTransition = make<TsQzDecimalSpinEdit>(transitionTime, "EditDurationTransition");
    EditDurationTransition->setFixedWidth(90);
    ButtonAddAnimTime = timeButton(transitionTime, "ButtonAddAnimTime");
    ButtonSetVolume =
        button(PanelSlideTimes, "ButtonSetVolume", QStringLiteral("Установить громкость музыки"));
}

// The Layer page: one page a layer kind, with the thumbnails the tick fills.
void TFormEditor::createLayerPages() {
    PageControlLayers = make<QStackedWidget>(PageLayer, "PageControlLayers");
    // One index serves three things: the TLayerPage value, the place in the stack and the entry in
    // LayerPages. Thus setCurrentIndex(lpEmptyLayer) shows the page named "PageEmptyLayer". A new
    // layer kind needs its name at the matching place in kLayerPageNames; a shorter list compiles
    // and leaves null names at its end.
    for (int i = 0; i < lpCount; ++i) {
        QWidget* w = new QWidget;
        w->setObjectName(QLatin1String(kLayerPageNames[i]));
        // Without a layout, make would leave the page's controls lying on top of each other in the
        // corner.
        new QVBoxLayout(w);
        PageControlLayers->addWidget(w);
        LayerPages[i] = w;
    }
    QWidget* photo = LayerPages[lpPhoto];
    // Each mask picture is followed by its "no mask" note, so the note stands under it. On the
    // video page arrangeLayerPages later moves the note over the mask.
    Image32Photo = make<TImage32>(photo, "Image32Photo");
    ImageMask32Photo1 = make<TImage32>(photo, "ImageMask32Photo1");
    LabelNoMaskPhoto1 = label(photo, "LabelNoMaskPhoto1", QStringLiteral("(маска не выбрана)"));
    ImageMask32Photo2 = make<TImage32>(photo, "ImageMask32Photo2");
    LabelNoMaskPhoto2 = label(photo, "LabelNoMaskPhoto2", QStringLiteral("(маска не выбрана)"));
    QWidget* clipart = LayerPages[lpClipart];
    Image32Clipart = make<TImage32>(clipart, "Image32Clipart");
    ImageMask32Clipart = make<TImage32>(clipart, "ImageMask32Clipart");
    LabelNoMaskClipart = label(clipart, "LabelNoMaskClipart", QStringLiteral("(маска не выбрана)"));
    QWidget* text = LayerPages[lpText];
    EditText = make<QPlainTextEdit>(text, "EditText");
    PagesArea.FontsBoxText = make<TFontsBox>(text, "FontsBoxText");
    PanelShadowCheckBox = panel(text, "PanelShadowCheckBox", true);
    ImageMask32Text = make<TImage32>(text, "ImageMask32Text");
    LabelNoMaskText = label(text, "LabelNoMaskText", QStringLiteral("(маска не выбрана)"));
    PagesArea.FontsBox3dText = make<TFontsBox>(LayerPages[lp3dText], "FontsBox3dText");
    QWidget* video = LayerPages[lpVideo];
    Image32Video = make<TImage32>(video, "Image32Video");
    ImageMask32Video = make<TImage32>(video, "ImageMask32Video");
    LabelNoMaskVideo = label(video, "LabelNoMaskVideo", QStringLiteral("(маска не выбрана)"));
    PagesArea.ComboBoxVideoStart = make<QComboBox>(video, "ComboBoxVideoStart");
    // This box goes to the Audio tab, although it is made together with the layer pages, so
    // createTabs must have run.
    ComboBoxAudioStart = make<QComboBox>(PageAudio, "ComboBoxAudioStart");
    for (TImage32* image : {Image32Photo, ImageMask32Photo1, ImageMask32Photo2, Image32Clipart,
                            ImageMask32Clipart, ImageMask32Text, Image32Video, ImageMask32Video})
        image->setFixedSize(120, 90);
}

// The Animation page, and the camera's and the particles' key-frame panels.
void TFormEditor::createAnimationPage() {
    // FormCreate looks up this widget's position to place the camera's and particles' panels right
    // below it.
    KeyFrameArea.ScrollBoxKeyFrames = make<QScrollArea>(PageAnimation, "ScrollBoxKeyFrames");
    KeyFrameArea.PanelAnimType = panel(PageAnimation, "PanelAnimType", false);
    KeyFrameArea.ComboBoxAnimation1 = make<QComboBox>(KeyFrameArea.PanelAnimType, "ComboBoxAnimation1");
    KeyFrameArea.PanelShowHideParams = panel(PageAnimation, "PanelShowHideParams", false);
    KeyFrameArea.PanelListKeyFrames = panel(PageAnimation, "PanelListKeyFrames", false);
    KeyFrameArea.ListBoxKeyFrames = make<QListWidget>(KeyFrameArea.PanelListKeyFrames, "ListBoxKeyFrames");
    KeyFrameArea.ButtonDelKeyFrame =
        button(KeyFrameArea.PanelListKeyFrames, "ButtonDelKeyFrame", QStringLiteral("Удалить"));
    KeyFrameArea.EditKeyFrameTime = make<QLineEdit>(KeyFrameArea.PanelListKeyFrames, "EditKeyFrameTime");
    KeyFrameArea.EditKeyFrameTime->setVisible(false);
    KeyFrameArea.PanelHintCamera = panel(PageAnimation, "PanelHintCamera", true);
    // What camera mode does, until the user closes the hint for good.
    KeyFrameArea.LabelHintCamera = label(KeyFrameArea.PanelHintCamera, "LabelHintCamera",
                                         QStringLiteral("Камера двигает весь слайд: задайте её приближение, "
                                                        "поворот и положение в каждом ключевом кадре."));
    KeyFrameArea.LabelHintCamera->setWordWrap(true);
    ButtonVideoCamera = button(KeyFrameArea.PanelHintCamera, "ButtonVideoCamera", QStringLiteral("Смотреть"));
    // Made with the window as Parent, so this panel and the particles' panel stand in the window's
    // main layout for now. FormCreate moves them to the Animation page and hides them.
    KeyFrameArea.PanelKeyFramesCamera = panel(this, "PanelKeyFramesCamera", false);
    KeyFrameArea.ComboBoxAnimation6 =
        make<QComboBox>(KeyFrameArea.PanelKeyFramesCamera, "ComboBoxAnimation6");
    KeyFrameArea.PanelKeyFramesParticles = panel(this, "PanelKeyFramesParticles", false);
}

// The easing lists, and the hidden pictures the key-frame strip takes its marks from.
void TFormEditor::createStripMarks() {
    // Both boxes get the same entries in the same order, so an index means the same easing in
    // either of them.
    for (QComboBox* box : {KeyFrameArea.ComboBoxAnimation1, KeyFrameArea.ComboBoxAnimation6})
        box->addItems({QStringLiteral("Постоянная скорость"), QStringLiteral("Плавное движение"),
                       QStringLiteral("Выталкивание"), QStringLiteral("Отскакивание"),
                       QStringLiteral("Плавное ускорение"), QStringLiteral("Плавное замедление")});

    // Hidden pictures the key-frame strip takes its marks from.
    ImageKeyFrame = label(this, "ImageKeyFrame", QString());
    ImageShowLayerMarker = label(this, "ImageShowLayerMarker", QString());
    ImageHideLayerMarker = label(this, "ImageHideLayerMarker", QString());
    // The labels serve only as holders of pixmaps. They are hidden below, and a hidden widget
    // takes no room in the window's layout, which they joined by being made with the window as
    // Parent.
    ImageKeyFrame->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("KeyFrame.Key"))));
    ImageShowLayerMarker->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("KeyFrame.Show"))));
    ImageHideLayerMarker->setPixmap(QPixmap::fromImage(ControlArt(QStringLiteral("KeyFrame.Hide"))));
    for (QLabel* image : {ImageKeyFrame, ImageShowLayerMarker, ImageHideLayerMarker})
        image->setVisible(false);
}

// The timers.
void TFormEditor::createTimers() {
    // None of the timers starts in this method; FormCreate starts TimerPlayPreview. The rest wait
    // for whoever needs them.
    TimerOpenGL = timer(this, "TimerOpenGL", kEditorTickMs);
    // A coarse 16 ms poll: the grain a 1 ms timer really fires at, so every
    // fifth tick keeps its pace; a paused editor where nothing changes slows
    // it down (DlgEditorTick.cpp) and leaves the cores alone.
    TimerOpenGL->setTimerType(Qt::CoarseTimer);
    WakeTickOnInput();
    TimerUpdateKeyFrame = timer(this, "TimerUpdateKeyFrame", 100);
    TimerUpdateShape = timer(this, "TimerUpdateShape", 100);
    TimerUpdateText = timer(this, "TimerUpdateText", 400);
    TimerUpdate3dText = timer(this, "TimerUpdate3dText", 400);
    TimerUpdatePhoto = timer(this, "TimerUpdatePhoto", 400);
    TimerUpdateVideo = timer(this, "TimerUpdateVideo", 400);
    TimerUpdateAudio = timer(this, "TimerUpdateAudio", 400);
    TimerUpdateRenderMode = timer(this, "TimerUpdateRenderMode", 400);
    TimerUpdateClipart = timer(this, "TimerUpdateClipart", 400);
    TimerUpdateSlideBg = timer(this, "TimerUpdateSlideBg", 400);
    TimerHelper = timer(this, "TimerHelper", 400);
    TimerPreviewLayers = timer(this, "TimerPreviewLayers", 400);
    TimerPlayPreview = timer(this, "TimerPlayPreview", 500);
}

// The window's menus; the areas add their items.
void TFormEditor::createMenus() {
    // The window owns the menus, so they are deleted with it. The object name equals the field's
    // name.
    auto menu = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    PopupMenuEdit = menu("PopupMenuEdit");
    PopupMenuLayers = menu("PopupMenuLayers");
    PopupMenuAlign = menu("PopupMenuAlign");
    PopupMenuAudioSlide = menu("PopupMenuAudioSlide");
    PopupMenuForm = menu("PopupMenuForm");
    // The two items have their own connections in connectWindowEvents: undo calls the same method
    // as ButtonUndo, while redo goes to PagesArea.
    ItemUndo = PopupMenuForm->addAction(QStringLiteral("Отменить"));
    ItemUndo->setObjectName(QStringLiteral("ItemUndo"));
    ItemRedo = PopupMenuForm->addAction(QStringLiteral("Повторить"));
    ItemRedo->setObjectName(QStringLiteral("ItemRedo"));
    // The window's own menu opens on a right click anywhere no control
    // answers it; it enables its undo and redo items first.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        // In preview mode nothing may be edited. SetOnlyPreviewMode turns off the preview panel's
        // own menu, which makes Qt hand its right clicks on to the parents, so this check is
        // needed to keep the undo menu closed there.
        if (OnlyPreviewMode) return;
        KeyFrameArea.UpdateButtonsState();
        // popup returns at once rather than waiting for a choice. The position arrives in the
        // window's coordinates and the menu needs screen coordinates.
        PopupMenuForm->popup(mapToGlobal(Pos));
    });
    ButtonAlign->setMenu(PopupMenuAlign);
}

// The events of the window's own controls.
void TFormEditor::connectWindowEvents() {
    // The handlers are connected with the window as context object, so Qt drops the connections
    // when the window goes and no timer calls into a deleted editor.
    connect(TimerOpenGL, &QTimer::timeout, this, [this] { TimerOpenGLTimer(); });
    connect(TimerPlayPreview, &QTimer::timeout, this, [this] { TimerPlayPreviewTimer(); });
    connect(TimerPreviewLayers, &QTimer::timeout, this, [this] { TimerPreviewLayersTimer(); });
    ButtonPlay->OnClick = [this] { ButtonPlayClick(ButtonPlay); };
    ButtonStop->OnClick = [this] { ButtonStopClick(); };
    TrackBar->OnChangePosBegin = [this](TPosbar* s, TMovingState m, int64_t p) {
        TrackBarChangePosBegin(s, m, p);
    };
    TrackBar->OnChangePosMoving = [this](TPosbar* s, TMovingState m, int64_t p) {
        TrackBarChangePosMoving(s, m, p);
    };
    TrackBar->OnChangePosEnd = [this](TPosbar* s, TMovingState m, int64_t p) {
        TrackBarChangePosEnd(s, m, p);
    };
    connect(ButtonSaveFrame, &QPushButton::clicked, this, [this] { ButtonSaveFrameClick(); });
    // Both navigation buttons share one handler, which learns the direction from the button passed
    // to it.
    connect(ButtonNextSlide, &QPushButton::clicked, this, [this] { ButtonNextSlideClick(ButtonNextSlide); });
    connect(ButtonPreviousSlide, &QPushButton::clicked, this,
            [this] { ButtonNextSlideClick(ButtonPreviousSlide); });
    connect(ButtonUndo, &QPushButton::clicked, this, [this] { ButtonUndoClick(); });
    connect(ItemUndo, &QAction::triggered, this, [this] { ButtonUndoClick(); });
    connect(ItemRedo, &QAction::triggered, this, [this] { PagesArea.ButtonRedoClick(); });
    // Cancel and "add to show" close through CloseWith, each with its own result; the destructor
    // passes result() on to the tracking. Saving goes through SaveArea first.
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { CloseWith(erCancel); });
    connect(ButtonAddToShow, &QPushButton::clicked, this, [this] { CloseWith(erAddToShow); });
    connect(ButtonSave, &QPushButton::clicked, this, [this] { SaveArea.ButtonSaveClick(); });
    connect(ButtonVideo, &QPushButton::clicked, this, [this] { ButtonVideoClick(); });
    connect(ButtonVideoCamera, &QPushButton::clicked, this, [this] { ButtonVideoCameraClick(); });
    connect(ButtonCloseVideo, &QPushButton::clicked, this, [this] { ButtonCloseVideoClick(); });
    // A double click on a hint's text or its panel opens its lesson as "Смотреть" does.
    for (QWidget* w :
         {static_cast<QWidget*>(PanelVideo), PanelVideo->findChild<QWidget*>(QStringLiteral("ImageInfo")),
          static_cast<QWidget*>(LabelVideo)})
        onDoubleClick(w, [this] { ButtonVideoClick(); });
    for (QWidget* w : {static_cast<QWidget*>(KeyFrameArea.PanelHintCamera),
                       static_cast<QWidget*>(KeyFrameArea.LabelHintCamera)})
        onDoubleClick(w, [this] { ButtonVideoCameraClick(); });
    connect(ButtonSetVolume, &QPushButton::clicked, this, [this] { ButtonSetVolumeClick(); });
    PanelPlayer->OnPaint = [this] { FormPaint(); };
    // The camera mode's own switch of pages is no choice of the user's.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (!UpdatingCamera) PageControlChange();
    });
}

// Runs once, from the constructor, after createControls. The guards go down again before the
// settings are loaded, and the history is made near the end, once the controls and flags are in
// their starting state.
void TFormEditor::FormCreate() {
    // 1-2. The window is translated with every guard set, so that no change
    // handler writes the half-translated controls back into the slide.
    struct TGuards {
        TFormEditor* F;
        void set(bool v) {
            // A new Updating flag belongs in this list; otherwise its handlers would react to the
            // changes of text that translation makes.
            F->UpdatingBackground = F->UpdatingPhoto = F->UpdatingClipart = F->UpdatingRenderMode = v;
            F->UpdatingKeyFrame = F->UpdatingShape = F->UpdatingText = F->Updating3dText = v;
            F->UpdatingCamera = F->UpdatingVideo = F->UpdatingComponents = F->UpdatingAudio = v;
        }
        // Lowers the guards on the way out even when a step throws. A flag left raised would make
        // its handlers ignore the user's changes.
        ~TGuards() { set(false); }
    } guards{this};
    // The flags get a defined value first, and the font lists are filled while the guards are
    // down. They are raised just before the translation starts.
    guards.set(false);
    PagesArea.FontsBoxText->UpdateFonts();
    PagesArea.FontsBox3dText->UpdateFonts();
    guards.set(true);
    TranslateForm(this);
    // The named sections are applied after the general pass and in this order, so where two of
    // them set the same text, the later one stays.
    for (const char* section : {"VERSION400", "VERSION600", "VERSION715", "VERSION800", "VERSION950",
                                "VERSION1000", "VERSION1400", "VERSION1470", "VERSION1500", "VERSION1600",
                                "VERSION1950", "VERSION2000", "VERSION2200", "VERSION2400", "VERSION2600"})
        TranslateForm(this, QLatin1String(section));
    ApplySkinIfAny(this);
    PanelShadowCheckBox->setFixedWidth(80);
    const int lang = LangIndex;
    // For these two language indexes the button gets one and a half times the width it asks for: a
    // hint of 100 pixels gives 150. It is measured after the translation, since the hint depends
    // on the caption.
    if (lang == 1 || lang == 2)
        ButtonListLayersView->setFixedWidth(int(std::lround(ButtonListLayersView->sizeHint().width() * 1.5)));
    // Taken after the translation and before any slide numbers replace the marks in the label.
    // Reading the label later could give a finished text instead of the pattern.
    FSlideIndexText = LabelIndexSlide->text();
    guards.set(false);

    // 3-4.
    PagesArea.ComboBoxVideoStart->view()->setMinimumWidth(
        std::max(0, PagesArea.ComboBoxVideoStart->width() - 8));
    ComboBoxAudioStart->view()->setMinimumWidth(std::max(0, ComboBoxAudioStart->width() - 8));
    LoadFormSettings();
    LoadCustomColors(QStringLiteral("Colors"), nullptr, QStringLiteral("PictavioPRO"));

    // 5-7.
    RenderThread.reset();
    // No layer is selected, and the empty layer page set below matches that. The two should change
    // together.
    mSelectedLayer = -1;
    mWasNotChange = OnlyPreviewMode = IsEditTemplateMode = IsTransitionTemplate = false;
    PageControlLayers->setCurrentIndex(lpEmptyLayer);
    PageControl->setCurrentIndex(0);
    // The camera's and the particles' values stand in the page's column where
    // a layer's values stand, so the page's layout places them.
    if (auto* box = qobject_cast<QBoxLayout*>(PageAnimation->layout())) {
        // The panels are inserted at the same index one after the other, so the second pushes the
        // first down. With the scroll box at 0, the particles' panel goes to 1, then the camera's
        // takes 1 and the particles' moves to 2. Inserting also takes them out of the window's own
        // layout.
        const int at = box->indexOf(KeyFrameArea.ScrollBoxKeyFrames) + 1;
        box->insertWidget(at, KeyFrameArea.PanelKeyFramesParticles);
        box->insertWidget(at, KeyFrameArea.PanelKeyFramesCamera);
    } else {
        // Without a box layout the panels still have to belong to the page, or they would stay in
        // the window beside the tabs.
        KeyFrameArea.PanelKeyFramesCamera->setParent(PageAnimation);
        KeyFrameArea.PanelKeyFramesParticles->setParent(PageAnimation);
    }
    KeyFrameArea.PanelKeyFramesCamera->setVisible(false);
    KeyFrameArea.PanelKeyFramesParticles->setVisible(false);

    // 8. The key-frame strip.
    KeyFrameArea.KeyFrameBrowser = new TKeyFrameBrowser(PanelSubPlayerBottom1);
    DressKeyFrameBrowser(*KeyFrameArea.KeyFrameBrowser);
    PanelSubPlayerBottom1->layout()->setContentsMargins(0, 6, 0, 6);
    PanelSubPlayerBottom1->layout()->addWidget(KeyFrameArea.KeyFrameBrowser);
    KeyFrameArea.KeyFrameBrowser->ColorLineShowLayer = QColor(82, 186, 12);
    KeyFrameArea.KeyFrameBrowser->ColorLineHideLayer = QColor(217, 109, 110);
    KeyFrameArea.KeyFrameBrowser->ColorLineShowHideLayer = QColor(215, 215, 215);

    // 9-10.
    PanelWaveData->setVisible(false);
    // Called after the sound panel has been hidden, as in SetTemplateMode, so that the sizing sees
    // the panels that remain.
    SizePlayerBottom(*this);
    KeyFrameArea.LastEditKeyFrameTimeTop = -1;
    KeyFrameArea.EditKeyFrame = nullptr;
    KeyFrameArea.EditKeyFramesList = nullptr;

    // 12-15.
    IsModified = PlayOnTrackBar = UpdatingComponents = false;
    MouseArea.LastArrowAdded = 0;
    HistoryManager = std::make_unique<THistoryManager>(1);
    // The history asks for the slide each time it needs it and keeps no pointer, so moving to
    // another slide does not leave it with the old one. The function may return null.
    HistoryManager->SetSlideLookup([this] { return GetCurrentSlide(); });
    HistoryManager->SetOwnerForm(this);
    if (ActionsTracking) ActionsTracking->StartEditorSlide();
    TimerPlayPreview->start();
}

// Order matters here. The tracking report asks the history whether there is something to undo or
// redo, so it comes before Clear. The history holds a function that calls into this window, so it
// is released while the window is still whole. Preview and template sessions are not reported.
TFormEditor::~TFormEditor() {
    FormHide();
    if (!IsEditTemplateMode && !OnlyPreviewMode && ActionsTracking)
        ActionsTracking->CloseEditSlide(
            result(),
            IsModified || (HistoryManager && (HistoryManager->UndoActive() || HistoryManager->RedoActive())));
    // A preview does not write the custom colours back, just as SaveFormSettings returns early for
    // it.
    if (!OnlyPreviewMode) SaveCustomColors(QStringLiteral("Colors"), nullptr, QStringLiteral("PictavioPRO"));
    SaveFormSettings();
    if (HistoryManager) HistoryManager->Clear();
    HistoryManager.reset();
    // The global pointers are cleared only if they still name this window. If another editor was
    // created meanwhile, it has put itself there and must stay reachable.
    if (FormEditor == this) FormEditor = nullptr;
    if (CurrentSlideEditor() == this) SetCurrentSlideEditor(nullptr);
}

// ---- remembered settings ----------------------------------------------------------------

void TFormEditor::LoadFormSettings() {
    // The default size: 20/21 of the width and 9/10 of the height of the
    // smaller of screen and work area.
    FitFormToMonitor(this);
    const QRect screen = PlacementScreenRect(this);
    const QRect work = PlacementWorkArea(this);
    // Whole-number division comes first, so the size is rounded down to a multiple. A screen 1920
    // wide gives 1920 / 21 = 91, times 20 = 1820; a work area 1040 high gives 104 times 9 = 936.
    resize(std::min(screen.width(), work.width()) / 21 * 20,
           std::min(screen.height(), work.height()) / 10 * 9);
    // The key-frame list starts open only on screens higher than 768 pixels: at 1080 it is shown,
    // at 768 it is not. A stored "KFP" overrides this.
    bool keyFramesShown = screen.height() > 768;
    try {
        TRegistry reg;
        if (OpenSharedSettingsKey(&reg)) {
            const QString n = kFormName;
            if (reg.ValueExists(n + QStringLiteral("WS"))) {
                // The values are those SaveFormSettings writes: 0 normal, 1 minimized, 2
                // maximized. After 1 neither branch applies, so the window opens at its default
                // size instead of minimized.
                const int state = reg.ReadInteger(n + QStringLiteral("WS"));
                if (state == 2) {
                    setWindowState(Qt::WindowMaximized);
                } else if (state == 0 && reg.ValueExists(n + QStringLiteral("W")) &&
                           reg.ValueExists(n + QStringLiteral("H"))) {
                    resize(reg.ReadInteger(n + QStringLiteral("W")),
                           reg.ReadInteger(n + QStringLiteral("H")));
                }
            }
            if (reg.ValueExists(n + QStringLiteral("KFP")))
                keyFramesShown = reg.ReadBool(n + QStringLiteral("KFP"));
            // Tag 1: the user closed the lesson strip for good.
            SetTag(PanelVideo, reg.ValueExists(n + QStringLiteral("PV")) ? 1 : 0);
            PanelVideo->setVisible(Tag(PanelVideo) != 1);
            if (reg.ValueExists(n + QStringLiteral("VHC")))
                SetTag(KeyFrameArea.PanelHintCamera, reg.ReadInteger(n + QStringLiteral("VHC")));
            // With nothing stored the layer list's Tag becomes 0 and, below, the sound panel's
            // becomes 1.
            SetTag(LayerListArea.ListBoxLayers, reg.ValueExists(n + QStringLiteral("LayersT"))
                                                    ? reg.ReadInteger(n + QStringLiteral("LayersT"))
                                                    : 0);
            SetTag(PanelWaveData, reg.ValueExists(n + QStringLiteral("WaveData"))
                                      ? reg.ReadInteger(n + QStringLiteral("WaveData"))
                                      : 1);
            // isHidden tells whether the button itself was hidden. isVisible would be false here
            // in any case, because the window is not shown yet.
            if (reg.ValueExists(n + QStringLiteral("HideButtonAudio")) && !ButtonSetVolume->isHidden())
                ButtonSetVolume->setVisible(false);
        }
    } catch (const std::exception&) {
        // The defaults stand.
    }
    // Outside the try block, so the list gets its state even when reading the settings failed
    // halfway.
    KeyFrameArea.PanelListKeyFrames->setVisible(keyFramesShown);
    hideLessonsWithoutLinks();
}

// A lesson strip whose page has no address (no site address is set) would
// offer a button that opens nothing: it is hidden.
void TFormEditor::hideLessonsWithoutLinks() {
    // The lesson depends on the mode, so SetTemplateMode calls this again after setting its flags.
    // This method only hides; it never brings a strip back.
    const TWebLink lesson =
        IsEditTemplateMode && IsTransitionTemplate ? TWebLink::CreateTransitions : TWebLink::Editing;
    if (WebLink(lesson).isEmpty()) PanelVideo->setVisible(false);
    if (WebLink(TWebLink::Camera).isEmpty()) ButtonVideoCamera->setVisible(false);
}

void TFormEditor::SaveFormSettings() {
    // Preview mode shrinks the window and hides panels for its own purposes. Storing that would
    // spoil the layout remembered for real editing.
    if (OnlyPreviewMode) return;
    try {
        TRegistry reg;
        if (!OpenSharedSettingsKey(&reg)) return;
        const QString n = kFormName;
        const Qt::WindowStates state = windowState();
        // The state is a set of flags, and a maximized window that has been minimized carries
        // both. Testing for maximized first stores 2, so it opens maximized the next time.
        const int ws = (state & Qt::WindowMaximized) ? 2 : (state & Qt::WindowMinimized) ? 1 : 0;
        reg.WriteInteger(n + QStringLiteral("WS"), ws);
        // The size is stored only for a normal window. After a maximized session the earlier width
        // and height stay in the settings.
        if (ws == 0) {
            reg.WriteInteger(n + QStringLiteral("W"), width());
            reg.WriteInteger(n + QStringLiteral("H"), height());
        }
        // isHidden looks at the panel's own flag. isVisible would also be false when another tab
        // is in front or the window is already closed, and the list would be stored as hidden.
        reg.WriteBool(n + QStringLiteral("KFP"), !KeyFrameArea.PanelListKeyFrames->isHidden());
        // Written only once the user has closed the strip. LoadFormSettings tests just for its
        // presence, so the stored false is not what counts.
        if (Tag(PanelVideo) == 1) reg.WriteBool(n + QStringLiteral("PV"), false);
        reg.WriteInteger(n + QStringLiteral("VHC"), Tag(KeyFrameArea.PanelHintCamera));
        reg.WriteInteger(n + QStringLiteral("LayersT"), Tag(LayerListArea.ListBoxLayers));
        // A template session works without the sound panel, so it leaves the setting of ordinary
        // slides as it was.
        if (!IsEditTemplateMode) reg.WriteInteger(n + QStringLiteral("WaveData"), Tag(PanelWaveData));
        if (Tag(ButtonSetVolume) == 1) reg.WriteBool(n + QStringLiteral("HideButtonAudio"), true);
    } catch (const std::exception&) {
    }
}

// ---- modes ------------------------------------------------------------------------------

void TFormEditor::SetTemplateMode(const QString& aTemplateName, bool aIsTransitionTemplate) {
    IsEditTemplateMode = true;
    IsTransitionTemplate = aIsTransitionTemplate;
    TemplateName = aTemplateName;
    TemplateAppVer.clear();
    TemplateAppDate.clear();
    ButtonAddTemplate->setVisible(false);
    // The tab is hidden and not removed, so the other tabs keep their indexes and the controls on
    // the audio page stay valid for code that uses them.
    PageControl->setTabVisible(PageControl->indexOf(PageAudio), false);
    ButtonSetVolume->setVisible(false);
    setWindowTitle(IsTransitionTemplate ? ProgramTitle : QStringLiteral("Редактор заставок"));
    if (!TemplateName.trimmed().isEmpty() && FileExistsWithPath(TemplateName)) {
        try {
            TProjectFile pf;
            pf.SetFileName(TemplateName);
            pf.OpenFile(true);
            // A file without a root element leaves both strings empty, as does a file that lacks
            // these values, because the default passed is an empty string.
            if (TElementDocXML* root = pf.GetRoot()) {
                TemplateAppVer = pf.ReadString(root, QStringLiteral("MinAppVer"), QString());
                TemplateAppDate = pf.ReadString(root, QStringLiteral("MinAppDate"), QString());
            }
            pf.CloseFile();
        } catch (const std::exception&) {
            // A template that cannot be read keeps empty version strings.
        }
    }
    LabelVideo->setText(
        IsTransitionTemplate
            ? QStringLiteral("Посмотрите обучающее видео по созданию своих переходов для слайд-шоу...")
            : QStringLiteral("Посмотрите обучающее видео по созданию анимации для своих фото..."));
    hideLessonsWithoutLinks();
    // No slide sounds in a template: the sound panel and its row go.
    HideEditorWavePaint(this);
    PanelWaveData->setVisible(false);
    PanelSubPlayerBottom2->setVisible(false);
    SizePlayerBottom(*this);
}

// Works in both directions: the widgets in the list, the buttons' captions and the strip's marks
// follow the argument. OnlyPreviewMode is also read by the menus, the command keys and the saving
// of settings, which all do nothing while it is set.
void TFormEditor::SetOnlyPreviewMode(bool PreviewMode) {
    OnlyPreviewMode = PreviewMode;
    // The casts give all the entries one type, which the braced list needs to be deduced.
    for (QWidget* w : {PanelPlayerTop, static_cast<QWidget*>(PageControl), static_cast<QWidget*>(ButtonSave),
                       PanelKeyFrames, static_cast<QWidget*>(LabelEditKeyFrames)})
        w->setVisible(!PreviewMode);
    if (PreviewMode) PanelVideo->setVisible(false);
    ButtonAddToShow->setVisible(PreviewMode);
    KeyFrameArea.KeyFrameBrowser->ShowKeyFrames = !PreviewMode;
    KeyFrameArea.KeyFrameBrowser->ShowLayerShowHideMarkers = !PreviewMode;
    if (PreviewMode) {
        PanelPlayer->setContextMenuPolicy(Qt::NoContextMenu);
        ButtonCancel->setText(CAPTION_DLG_CLOSE);
        setWindowTitle(QStringLiteral("Просмотр"));
        // LoadFormSettings may have maximized the window. It is made normal first so that the
        // resize to the minimum of 920 by 724 applies to it.
        setWindowState(Qt::WindowNoState);
        resize(minimumSize());
    } else {
        PanelPlayer->setContextMenuPolicy(Qt::CustomContextMenu);
        ButtonCancel->setText(QStringLiteral("Отмена"));
        setWindowTitle(QStringLiteral("Редактор слайда"));
    }
}

// Returns true only if Text can name a new template folder; in the other cases it shows a message
// and returns false. The characters are checked before the path is built, so an unsuitable name
// never reaches the file system.
bool TFormEditor::CheckSaveTemplate(QObject* Sender, const QString& Text) {
    (void)Sender;
    const QString exists = MSG_ERR_FOUND_TEMPLATE.isEmpty()
                               ? QStringLiteral("Шаблон с таким именем уже существует.")
                               : MSG_ERR_FOUND_TEMPLATE;
    if (Text.isEmpty()) {
        MessageBox(exists, 64);
        return false;
    }
    // A name of dots only would name the user folder itself or its parent,
    // and control characters make no folder name: they count as forbidden,
    // as do the ten characters, before the folder is looked up at all.
    bool dotsOnly = true;
    // One pass fills both results. "..": each character is a dot, so dotsOnly stays true and the
    // name is refused. "my.show": the first letter clears dotsOnly and the dot itself is allowed.
    // "a:b" sets forbidden at the colon.
    bool forbidden = false;
    for (QChar c : Text) {
        dotsOnly = dotsOnly && c == QLatin1Char('.');
        forbidden = forbidden || kForbiddenTemplateChars.contains(c) || c.category() == QChar::Other_Control;
    }
    if (dotsOnly || forbidden || !IsPlainTemplateName(Text)) {
        // The text lists the forbidden characters itself.
        MessageBox(MSG_ERR_NAME_TEMPLATE, 64);
        return false;
    }
    // Transition and slide templates live in different folders, so the same name may be used once
    // in each. The three parts are joined as they are, with no separator added here. Without an
    // AppDataManager the check for an existing folder is skipped.
    const QString folder = IsTransitionTemplate ? UserTransitionsFolder() : UserSlidesFolder();
    if (AppDataManager && QFileInfo(AppDataManager->AppDirectory + folder + Text).isDir()) {
        MessageBox(exists, 64);
        return false;
    }
    return true;
}

// Gives null when there is no slide container, so callers have to test the result.
TSlide* TFormEditor::GetCurrentSlide() const {
    return SlideContainer ? SlideContainer->getCurrentSlide() : nullptr;
}

// ---- keyboard ---------------------------------------------------------------------------

namespace {

// The window sees its keys before the focused control does, as the editor's
// play key needs: Space plays wherever the focus is, except in a field that
// takes typing or on a button, which keep their own Space. (Enter in the
// layer list clicks no button: the window has no default one, see
// KeepButtonKeys.)
class TEditorKeyPreview : public QObject {
public:
    // The editor is both the parent and the window the filter works for, so the filter is deleted
    // with it and E cannot outlive its target.
    explicit TEditorKeyPreview(TFormEditor* Editor) : QObject(Editor), E(Editor) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The filter is installed on the application and sees events of all its objects, so this
        // cheap test comes first and lets nearly everything pass untouched.
        if (Event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(Watched);
        // Dialogs and other windows opened over the editor have a window of their own, so their
        // Space is left to them. Watched may also be an object that is no widget, which the cast
        // turns into null.
        if (!widget || widget->window() != E) return false;
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier || !E->isActiveWindow())
            return false;
        // The test looks at the focused control and not at Watched. With no focused control the
        // casts all give null, and Space plays.
        QWidget* focus = QApplication::focusWidget();
        if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
            qobject_cast<QTextEdit*>(focus) || qobject_cast<QAbstractButton*>(focus))
            return false;
        // Holding Space down starts or stops playback just once. The repeated presses are still
        // swallowed, or the focused control would act on them.
        if (!key->isAutoRepeat()) E->ButtonPlayClick(E->ButtonPlay);
        return true;
    }

private:
    TFormEditor* E;
};

} // namespace

// The undo, redo and delete commands of the window's menus by their usual
// keys, wherever the focus is in the window. A field that takes typing (a
// line, a text box, a spin box) claims these keys for its own undo and
// Delete before a window shortcut sees them, so a layer is never deleted
// from a text field. Delete in the key-frame list deletes the key frame.
void TFormEditor::createCommandKeys() {
    // Deleting the filter with the editor also ends its work, because Qt drops a deleted object
    // from the application's filters.
    qApp->installEventFilter(new TEditorKeyPreview(this));
    // Makes one action for all the keys of a command. It has to be added to the window, since a
    // shortcut works only through a widget that holds its action. The command is copied into the
    // connection and so outlives this method.
    const auto key = [this](QList<QKeySequence> Keys, std::function<void()> Command) {
        auto* action = new QAction(this);
        action->setShortcuts(Keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, Command] {
            if (OnlyPreviewMode) return;
            // The buttons' enabled state may be out of date when the key is pressed. It is
            // refreshed first, because the commands below act only on enabled buttons.
            KeyFrameArea.UpdateButtonsState();
            Command();
        });
    };
    // The keys go through the buttons, so a key does what a click does and is refused whenever the
    // button is disabled.
    const auto clickIfEnabled = [](QAbstractButton* Button) {
        if (Button->isEnabled()) Button->click();
    };
    key(QKeySequence::keyBindings(QKeySequence::Undo), [=, this] { clickIfEnabled(ButtonUndo); });
    // Ctrl+Y besides the desktop's own redo keys (a key twice would make both ambiguous).
    QList<QKeySequence> redo = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redo.contains(QKeySequence(Qt::CTRL | Qt::Key_Y))) redo << QKeySequence(Qt::CTRL | Qt::Key_Y);
    key(redo, [=, this] { clickIfEnabled(ButtonRedo); });
    key({QKeySequence(Qt::Key_Delete)}, [=, this] {
        // The focus is checked when the key is pressed, not when the shortcut is made, so the same
        // key serves the key-frame list and the layers.
        clickIfEnabled(QApplication::focusWidget() == KeyFrameArea.ListBoxKeyFrames
                           ? KeyFrameArea.ButtonDelKeyFrame
                           : ButtonDelete);
    });
}
