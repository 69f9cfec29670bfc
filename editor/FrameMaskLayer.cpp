// The picture-mask frame, what it shares with the video-mask frame, and the
// add command of picture masks.
#include "FrameMaskLayer.h"

#include "ActionsHistorySlide.h"
#include "ActionsPreviewLayers.h"
#include "ActionsSkins.h"
#include "CommonUtils.h"
#include "DlgEditor.h"
#include "FontSubstitution.h"
#include "HostWindowLink.h"
#include "ImageLists.h"
#include "LayerFactories.h"
#include "LayerMask.h"
#include "LayerOrder.h"
#include "LayerPageFrame.h"
#include "Localization.h"
#include "MaskData.h"
#include "QzSpinEdit.h"
#include "SceneLock.h"
#include "SharedValues.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "TImage32.h"
#include "VeyEffectLayers.h"
#include "VeyLog.h"
#include "WebLinks.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

// Edits a picture mask: its blur, inversion and picture, and the set of layers it applies to.
// TMaskFrameBase builds the common controls, the layer list and the preview thread, and reaches
// the mask through CurrentMask, which TFormLayerMask supplies. Blur and inversion edits meet in
// CheckInvertMaskClick, which restarts a short timer; TimerUpdateLayerTimer then records history,
// writes the layer and reads it back into the controls. Ticks in the list take effect at once, on
// mouse release and under the scene lock. UpdatingComponents keeps values shown by code from being
// taken for edits.
TFormLayerMask* FormLayerMask = nullptr;

namespace {

// The shared value that remembers whether the hint panel is open: read at the end of the base
// constructor, written in the destructor.
const QString kMaskHintValue = QStringLiteral("FormLayerMaskPVM");
// Row height of the layer list, and also the width of the picture cell in a row, which makes that
// cell square.
constexpr int kMaskListItemHeight = 52;
const QColor kMaskPictureZoneColor(234, 234, 234);

// Draws the rows of a mask frame's layer list through the frame.
class TMaskListDelegate : public QStyledItemDelegate {
public:
    // The frame is also the QObject parent, so it owns the delegate that draws through it.
    TMaskListDelegate(TMaskFrameBase* Frame) : QStyledItemDelegate(Frame), F(Frame) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        // The base class paints nothing here, so the frame has to draw the whole row, background
        // and selection included.
        F->ListBoxLayersDrawItem(*Painter, Option.rect, Index.row(), Option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(100, kMaskListItemHeight);
    }

private:
    TMaskFrameBase* F;
};

QWidget* maskFrameRow(QWidget* Parent, QVBoxLayout* Column) {
    auto* w = new QWidget(Parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    Column->addWidget(w);
    return w;
}

// Adds the control to the parent's layout when there is one, so callers must not add it a second
// time.
template <typename T> T* maskFrameControl(QWidget* Parent, const char* Name) {
    auto* c = new T(Parent);
    c->setObjectName(QLatin1String(Name));
    if (Parent->layout()) Parent->layout()->addWidget(c);
    return c;
}

} // namespace

// ---- what both mask frames share ---------------------------------------------------------

TMaskFrameBase::TMaskFrameBase(TFormEditor* Editor, TLayerPage Page, const QString& Name,
                               const QString& ListTitle)
    : QWidget(Editor->LayerPages[Page]), FEditor(Editor) {
    setObjectName(Name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* title = maskFrameRow(this, column);
    LabelTitleLayerMask1 = maskFrameControl<QLabel>(title, "LabelTitleLayerMask1");
    LabelTitleLayerMask1->setText(QStringLiteral("Слой-маска:"));
    auto tool = [&](const char* Name, const QString& Caption, const QString& Hint) {
        auto* b = maskFrameControl<QToolButton>(title, Name);
        b->setText(Caption);
        b->setToolTip(Hint);
        return b;
    };
    ButtonMaskZoomIn =
        tool("ButtonMaskZoomIn", QStringLiteral("Увеличить"), QStringLiteral("Увеличить слой"));
    ButtonMaskZoomOut =
        tool("ButtonMaskZoomOut", QStringLiteral("Уменьшить"), QStringLiteral("Уменьшить слой"));
    ButtonRotateMask1 =
        tool("ButtonRotateMask1", QStringLiteral("⟲"), QStringLiteral("Повернуть против часовой стрелки"));
    ButtonRotateMask2 =
        tool("ButtonRotateMask2", QStringLiteral("⟳"), QStringLiteral("Повернуть по часовой стрелке"));
    Image32LayerMask = new TImage32(this);
    Image32LayerMask->setObjectName(QStringLiteral("Image32LayerMask"));
    Image32LayerMask->SetScaleMode(smOptimal);
    Image32LayerMask->SetBitmapAlign(baCenter);
    Image32LayerMask->SetColor(0xFFC0C0C0u);
    Image32LayerMask->setMinimumSize(160, 100);
    column->addWidget(Image32LayerMask);
    QWidget* commands = maskFrameRow(this, column);
    auto button = [&](QWidget* Parent, const char* Name, const QString& Caption) {
        auto* b = maskFrameControl<QPushButton>(Parent, Name);
        b->setText(Caption);
        return b;
    };
    ButtonFillMask = button(commands, "ButtonFillMask", QStringLiteral("Растянуть"));
    ButtonFitMask = button(commands, "ButtonFitMask", QStringLiteral("Уместить"));
    ButtonReplaceMask = button(commands, "ButtonReplaceMask", QStringLiteral("Заменить"));
    ButtonDeleteMask = button(commands, "ButtonDeleteMask", QStringLiteral("Удалить"));
    ButtonDeleteMask->setToolTip(QStringLiteral("Удалить слой со слайда"));
    // Left empty here. The derived constructor fills it, and its controls still appear above the
    // layer list although they are made later.
    Options = new QVBoxLayout;
    column->addLayout(Options);
    LabelTitleLayers = new QLabel(QStringLiteral("Слои к которым применяется маска:"), this);
    LabelTitleLayers->setObjectName(ListTitle);
    column->addWidget(LabelTitleLayers);
    ListBoxLayers = new QListWidget(this);
    ListBoxLayers->setObjectName(QStringLiteral("ListBoxLayers"));
    ListBoxLayers->setItemDelegate(new TMaskListDelegate(this));
    ListBoxLayers->setUniformItemSizes(true);
    // Without tracking, moves arrive only while a button is held, and the hand cursor over the
    // check column would not follow the mouse.
    ListBoxLayers->setMouseTracking(true);
    // A list widget receives its mouse events on the viewport, so that is the object to filter.
    ListBoxLayers->viewport()->installEventFilter(this);
    // The value 1 turns thumbnails on; ListBoxLayersDrawItem reads it at each paint and draws just
    // the layer icon for other values.
    ListBoxLayers->setProperty("Tag", 1);
    ListBoxLayers->setFixedHeight(165);
    column->addWidget(ListBoxLayers);
    PanelHintMasks = new QWidget(this);
    PanelHintMasks->setObjectName(QStringLiteral("PanelHintMasks"));
    auto* hint = new QVBoxLayout(PanelHintMasks);
    hint->setContentsMargins(0, 4, 0, 0);
    auto* hintTop = new QHBoxLayout;
    LabelHintMasks = new QLabel(QStringLiteral("Как создавать эффектную анимацию||с помощью слоёв-масок?")
                                    .replace(QLatin1String("||"), QLatin1String("\n")),
                                PanelHintMasks);
    LabelHintMasks->setObjectName(QStringLiteral("LabelHintMasks"));
    LabelHintMasks->setWordWrap(true);
    ButtonHintMasksClose = new QToolButton(PanelHintMasks);
    ButtonHintMasksClose->setObjectName(QStringLiteral("ButtonHintMasksClose"));
    ButtonHintMasksClose->setText(QStringLiteral("×"));
    ButtonHintMasksClose->setAutoRaise(true);
    hintTop->addWidget(LabelHintMasks, 1);
    hintTop->addWidget(ButtonHintMasksClose, 0, Qt::AlignTop);
    hint->addLayout(hintTop);
    ButtonVideoMask = new QPushButton(QStringLiteral("Посмотреть видеоурок"), PanelHintMasks);
    ButtonVideoMask->setObjectName(QStringLiteral("ButtonVideoMask"));
    // Without a site address there is no lesson to open.
    ButtonVideoMask->setVisible(!WebLink(TWebLink::MaskLayersLesson).isEmpty());
    hint->addWidget(ButtonVideoMask, 0, Qt::AlignLeft);
    column->addWidget(PanelHintMasks);
    column->addStretch(1);

    // Gets its interval here but no handler; the derived class supplies the write that belongs to
    // it.
    TimerUpdateLayer = new QTimer(this);
    TimerUpdateLayer->setSingleShot(true);
    TimerUpdateLayer->setInterval(200);
    // Delays the start of the preview thread by 400 ms after the frame is built.
    TimerPreviewLayers = new QTimer(this);
    TimerPreviewLayers->setSingleShot(true);
    TimerPreviewLayers->setInterval(400);
    connect(TimerPreviewLayers, &QTimer::timeout, this, [this] { TimerPreviewLayersTimer(); });

    connect(ButtonMaskZoomIn, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonImageZoomInClick(ButtonMaskZoomIn); });
    connect(ButtonMaskZoomOut, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonImageZoomOutClick(ButtonMaskZoomOut); });
    connect(ButtonRotateMask1, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonRotateImage1Click(ButtonRotateMask1); });
    connect(ButtonRotateMask2, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonRotateImage2Click(ButtonRotateMask2); });
    connect(ButtonFillMask, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonFillImageClick(ButtonFillMask); });
    connect(ButtonFitMask, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonFitImageClick(ButtonFitMask); });
    connect(ButtonDeleteMask, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonDeleteClick(ButtonDeleteMask); });
    // Closing just hides the panel; the choice is stored when the frame is destroyed.
    connect(ButtonHintMasksClose, &QToolButton::clicked, PanelHintMasks, &QWidget::hide);
    connect(ButtonVideoMask, &QPushButton::clicked, this,
            [] { ShellOpen(WebLink(TWebLink::MaskLayersLesson)); });

    // The thread object is made here but started by the timer, so its editor and list are already
    // set when it begins to run.
    PreviewLayersThread = std::make_unique<TPreviewLayersThread>(true);
    PreviewLayersThread->FormEditor.store(Editor);
    PreviewLayersThread->ListBoxLayers = ListBoxLayers;
    TimerPreviewLayers->start();
    // With no stored value the panel stays as it was built.
    if (const std::optional<bool> shown = ReadSharedBool(kMaskHintValue)) PanelHintMasks->setVisible(*shown);
}

TMaskFrameBase::~TMaskFrameBase() {
    // The focus leaving the frame as it goes finds nothing to write.
    TimerUpdateLayer->stop();
    // The thread holds a pointer to ListBoxLayers, which is a child widget and dies after this
    // body, so the thread has to be stopped while the list still exists.
    StopPreviewThread();
    // Reads the panel's own hidden state. isVisible would also be false when the page around it is
    // hidden, and the panel would then stay closed next time without the user having closed it.
    WriteSharedBool(kMaskHintValue, !PanelHintMasks->isHidden());
}

void TMaskFrameBase::StopPreviewThread() {
    // The timer goes first: a timeout still pending could otherwise start the thread after it was
    // told to stop.
    TimerPreviewLayers->stop();
    StopPreviewLayersThread(PreviewLayersThread);
}

// Starts the thread at most once, as Started is asked first. A failure is swallowed because the
// list works without previews: a row with no preview falls back on the layer's icon.
void TMaskFrameBase::TimerPreviewLayersTimer() {
    TimerPreviewLayers->stop();
    try {
        if (PreviewLayersThread && !PreviewLayersThread->Started()) PreviewLayersThread->Start();
    } catch (...) {
    }
}

// Fills the list when another mask becomes current. For the same mask it returns at once, which
// keeps the rows and the scroll position; ticks need no refill, since painting reads them from the
// mask.
void TMaskFrameBase::FillLayerList(TLayer* Mask) {
    if (!Mask || Mask == LastSelectedMask) return;
    TSlide* slide = FEditor->GetCurrentSlide();
    TLayerList layers;
    if (slide) {
        // Held while the layers are collected and released before the widget is filled, so the
        // list work does not keep others waiting for the scene.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        ListLayers(slide, layers);
    }
    ListBoxLayers->clear();
    for (const TLayerListEntry& entry : layers) {
        auto* item = new QListWidgetItem(ListBoxLayers);
        item->setData(Qt::UserRole, QVariant::fromValue<void*>(entry.Layer));
        // The id backs up the pointer: a deleted layer's address can be used again by a new one,
        // and ListBoxLayersMouseUp compares both before it trusts a row.
        item->setData(Qt::UserRole + 1, entry.Layer ? entry.Layer->mUniqueId : 0u);
    }
    ListBoxLayers->scrollToTop();
    LastSelectedMask = Mask;
}

// From left to right a row has the check column, the 52 pixel picture cell, a gap of 4 and the
// name, which ends 30 pixels before the right edge. If the check column were 20 wide and the row
// ran from 0 to 299, the name would start at 76 and have 193 pixels.
void TMaskFrameBase::ListBoxLayersDrawItem(QPainter& Painter, const QRect& Row, int Index, bool Selected) {
    if (Index < 0 || Index >= ListBoxLayers->count()) return;
    auto* layer = static_cast<TLayer*>(ListBoxLayers->item(Index)->data(Qt::UserRole).value<void*>());
    Painter.save();
    Painter.fillRect(Row, Selected ? SkinSelectionColor() : ListBoxLayers->palette().color(QPalette::Base));
    const int c = MaskCheckColumnWidth, h = kMaskListItemHeight;
    const QRect thumb(Row.left() + c, Row.top(), h, Row.height());
    QString name;
    try {
        // The tick is worked out from the mask at each paint and is not stored in the row, so a
        // repaint is enough after a change.
        const bool ticked = LastSelectedMask && layer && LastSelectedMask->containLayerMask(layer->mUniqueId);
        DrawImageListPicture(Painter, TImageList::AlphaImageList16x16, ticked ? 21 : 20,
                             QRect(Row.left(), Row.top(), c, Row.height()));
        if (layer) {
            int32_t icon = 0;
            GetLayerDisplayName(layer, name, icon);
            const bool thumbnails = ListBoxLayers->property("Tag").toInt() == 1;
            bool pictured = false;
            if (thumbnails && PreviewLayersThread)
                pictured = PreviewLayersThread->DrawPreview(Painter, thumb, layer);
            // The fallback when no preview was drawn: the layer icon, on a grey zone if thumbnails
            // are on. The zone leaves 6 pixels free above and below, so it is 40 high in a row of
            // 52.
            if (!pictured) {
                if (thumbnails) Painter.fillRect(thumb.adjusted(0, 6, 0, -6), kMaskPictureZoneColor);
                DrawImageListPicture(Painter, TImageList::ImageListLayerIcons, icon, thumb);
            }
        }
    } catch (...) {
        // The name is still drawn.
    }
    QFont font(SubstituteFontFamily(QStringLiteral("Tahoma")));
    font.setPointSize(10);
    Painter.setFont(font);
    Painter.setPen(ListBoxLayers->palette().color(QPalette::Text));
    const QRect text(Row.left() + h + c + 4, Row.top(), Row.right() - 30 - (Row.left() + h + c + 4),
                     Row.height() - 2);
    // In a very narrow list the width comes out zero or negative, and the name is left out.
    if (text.width() > 0)
        Painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         Painter.fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
    Painter.restore();
}

// Toggles whether the current mask applies to the clicked layer. It needs a left press seen
// earlier by eventFilter and a release inside the check column; a release elsewhere in the row
// changes nothing.
void TMaskFrameBase::ListBoxLayersMouseUp(const QPoint& Pos) {
    const bool pressed = IsMouseDownLayerList;
    IsMouseDownLayerList = false;
    // Repaints on every way out, early returns included. It is declared before the lock, so it
    // runs after the lock has been released.
    const auto repaint = qScopeGuard([this] { ListBoxLayers->viewport()->update(); });
    if (!pressed) return;
    QListWidgetItem* item = ListBoxLayers->itemAt(Pos);
    if (!item) return;
    const QRect row = ListBoxLayers->visualItemRect(item);
    if (Pos.x() < row.left() || Pos.x() > row.left() + MaskCheckColumnWidth) return;
    auto* layer = static_cast<TLayer*>(item->data(Qt::UserRole).value<void*>());
    TLayer* mask = CurrentMask();
    TSlide* slide = FEditor->GetCurrentSlide();
    if (!layer || !mask || !slide) return;
    // Held from the lookup through the change to the renumbering, so whoever takes the same lock
    // sees the mask's list and the render levels change together.
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    // The row's layer may have left the slide since the list was filled.
    const std::vector<TLayer*> layers = slide->Layers();
    // The pointer is searched for first and its id read only when it was found, so a deleted layer
    // is not dereferenced. The id then rejects a different layer that took over the address.
    if (std::find(layers.begin(), layers.end(), layer) == layers.end() ||
        layer->mUniqueId != item->data(Qt::UserRole + 1).toUInt())
        return;
    FEditor->HistoryManager->AddRecord();
    const uint32_t id = layer->mUniqueId;
    if (!mask->containLayerMask(id)) {
        // A layer belongs to one mask at a time. If mask B holds layer 7 and it is ticked under
        // mask A, 7 is taken from B before A gets it.
        if (TLayer* holder = FindMaskOfLayer(slide, layer)) holder->eraseLayer(id);
        mask->addLayer(id);
    } else {
        mask->eraseLayer(id);
        // Cleared along with the membership, so the flag does not stay behind on a layer that was
        // just released from its mask.
        layer->mNotMaskShow = false;
    }
    FEditor->mWasCreate = 1;
    FEditor->mSelectedUpdate = 1;
    // Comes last because it has to work on the finished membership.
    NormalizeRenderLevels(slide);
}

// Watches the list's mouse events without consuming them: the base result is passed on, so the
// list still handles selection itself.
bool TMaskFrameBase::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ListBoxLayers->viewport()) {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
            // A press of another button lowers the flag, so a tick that was begun with the left
            // button is dropped.
            IsMouseDownLayerList = static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton;
            break;
        case QEvent::MouseButtonDblClick:
            // Qt sends press, release, double click, release. The first release has already
            // toggled the tick; lowering the flag makes the second one do nothing, so a double
            // click toggles once.
            IsMouseDownLayerList = false;
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
                ListBoxLayersMouseUp(static_cast<QMouseEvent*>(Event)->position().toPoint());
            else
                IsMouseDownLayerList = false;
            break;
        case QEvent::MouseMove:
            if (!IsMouseDownLayerList) {
                const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
                QListWidgetItem* item = ListBoxLayers->itemAt(at);
                // False when there is no row under the mouse, which brings the arrow back below
                // the last row.
                const bool check =
                    item && at.x() <= ListBoxLayers->visualItemRect(item).left() + MaskCheckColumnWidth;
                ListBoxLayers->viewport()->setCursor(check ? Qt::PointingHandCursor : Qt::ArrowCursor);
                ListBoxLayers->setToolTip(QString());
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// ---- the picture mask --------------------------------------------------------------------

TFormLayerMask::TFormLayerMask(TFormEditor* Editor)
    : TMaskFrameBase(Editor, lpLayerMask, QStringLiteral("FormLayerMask"),
                     QStringLiteral("LabelTitleLayerMask3")) {
    LabelTitleLayerMask2 = new QLabel(QStringLiteral("Опции для слоя:"), this);
    LabelTitleLayerMask2->setObjectName(QStringLiteral("LabelTitleLayerMask2"));
    Options->addWidget(LabelTitleLayerMask2);
    auto* blur = new QHBoxLayout;
    auto* blurLabel = new QLabel(QStringLiteral("Размытие:"), this);
    blurLabel->setObjectName(QStringLiteral("LabelBlurMask"));
    blur->addWidget(blurLabel);
    TrackBarBlurMaskValue = new QSlider(Qt::Horizontal, this);
    TrackBarBlurMaskValue->setObjectName(QStringLiteral("TrackBarBlurMaskValue"));
    TrackBarBlurMaskValue->setRange(0, 100);
    TrackBarBlurMaskValue->setTickPosition(QSlider::NoTicks);
    blur->addWidget(TrackBarBlurMaskValue, 1);
    EditBlurMaskValue = new TsQzSpinEdit(this);
    EditBlurMaskValue->setObjectName(QStringLiteral("EditBlurMaskValue"));
    EditBlurMaskValue->SetMinValue(0);
    EditBlurMaskValue->SetMaxValue(100);
    EditBlurMaskValue->AllowNegative = false;
    EditBlurMaskValue->SetAddChar(QStringLiteral("%"));
    EditBlurMaskValue->Edit()->setMaxLength(4);
    EditBlurMaskValue->setFixedWidth(70);
    blur->addWidget(EditBlurMaskValue);
    Options->addLayout(blur);
    CheckInvertMask = new QCheckBox(QStringLiteral("Инвертировать маску"), this);
    CheckInvertMask->setObjectName(QStringLiteral("CheckInvertMask"));
    Options->addWidget(CheckInvertMask);

    // The user's typing, the track bar and the edit's buttons; the edit's own
    // repairs of its text are none of them.
    connect(EditBlurMaskValue, &TsBaseSpinEdit::ValueEdited, this,
            [this] { CheckInvertMaskClick(EditBlurMaskValue); });
    // Uses clicked because setChecked does not emit it, so showing a mask's state starts no write.
    connect(CheckInvertMask, &QCheckBox::clicked, this, [this] { CheckInvertMaskClick(CheckInvertMask); });
    // Unlike clicked, valueChanged also comes when code sets the slider, hence the test of the
    // flag. A real move is copied into the edit first, because ComponentsToLayerMask reads the
    // blur from the edit and not from the slider.
    connect(TrackBarBlurMaskValue, &QSlider::valueChanged, this, [this](int Position) {
        if (UpdatingComponents) return;
        EditBlurMaskValue->Edit()->setText(QString::number(Position) + QStringLiteral("%"));
        CheckInvertMaskClick(EditBlurMaskValue);
    });
    EditBlurMaskValue->OnUpClick = [this] {
        EditBlurMaskValue->SetValue(EditBlurMaskValue->Value() + 1);
        CheckInvertMaskClick(EditBlurMaskValue);
    };
    EditBlurMaskValue->OnDownClick = [this] {
        EditBlurMaskValue->SetValue(EditBlurMaskValue->Value() - 1);
        CheckInvertMaskClick(EditBlurMaskValue);
    };
    // Registers the timer together with the write it delays; no other handler is connected to it
    // in this class.
    FEditor->PagesArea.AddDeferredWrite(TimerUpdateLayer, [this] { TimerUpdateLayerTimer(); });
    connect(ButtonReplaceMask, &QPushButton::clicked, this, [this] { ButtonReplaceMaskClick(); });

    TranslateForm(this, QStringLiteral("VERSION1400"));
    ApplySkinIfAny(this);
}

TVeyLayerMask* TFormLayerMask::GetCurrentLayerMask() const {
    TSlide* slide = FEditor->GetCurrentSlide();
    return slide ? dynamic_cast<TVeyLayerMask*>(slide->GetCurrentLayer()) : nullptr;
}

// Gives the shared list code the mask as a plain TLayer, or nullptr when the current layer is not
// a picture mask.
TLayer* TFormLayerMask::CurrentMask() const {
    return GetCurrentLayerMask();
}

// Copies the current mask into the controls. Without mask data it shows blur 0 and no inversion;
// without a mask it leaves the controls alone.
void TFormLayerMask::LayerMaskToComponents() {
    UpdatingComponents = true;
    // Lowers the flag on the early return as well; if it stayed up, later edits would be ignored.
    const auto done = qScopeGuard([this] { UpdatingComponents = false; });
    TVeyLayerMask* mask = GetCurrentLayerMask();
    if (!mask) return;
    TFormEditor::LoadTextureThumbnail(mask->mMaskId[1], Image32LayerMask, nullptr);
    Image32LayerMask->setToolTip(mask->MaskData ? mask->MaskData->FileName : QString());
    const bool invert = mask->MaskData && mask->MaskData->InvertMask;
    const int blur = mask->MaskData ? std::clamp(mask->MaskData->BlurRadius, 0, 100) : 0;
    CheckInvertMask->setChecked(invert);
    // The flag must still be up here: the slider reports this change, and a mere display would
    // otherwise start the write timer.
    TrackBarBlurMaskValue->setValue(blur);
    EditBlurMaskValue->SetValue(blur);
    FillLayerList(mask);
}

// Common entry for the edit, the slider and the check box. For the edit it first puts the text
// into its standard form, then every accepted change restarts the delayed write.
void TFormLayerMask::CheckInvertMaskClick(QObject* Sender) {
    if (UpdatingComponents) return;
    if (Sender == EditBlurMaskValue) {
        QLineEdit* edit = EditBlurMaskValue->Edit();
        QString text = edit->text();
        text.remove(QChar(0x00B0)).remove(u'%').remove(u' ');
        // The user is still typing: an empty text or a lone minus is left as it is and schedules
        // nothing.
        if (text.isEmpty() || text == QLatin1String("-")) return;
        bool ok = false;
        const int value = text.toInt(&ok);
        const QString shown = QString::number(ok ? value : -1) + EditBlurMaskValue->AddChar();
        // The text is replaced only when it differs, for example "45" by "45%". The flag is up
        // meanwhile, so a signal from this change is not taken for another edit.
        if (edit->text() != shown) {
            UpdatingComponents = true;
            edit->setText(shown);
            UpdatingComponents = false;
        }
        // Puts the cursor before the added sign, so that typing goes on in the number: in "45%" it
        // goes to position 2.
        edit->setCursorPosition(int(shown.size() - EditBlurMaskValue->AddChar().size()));
    }
    // Each change starts the wait of 200 ms again, so dragging the slider without a pause ends in
    // one write and one history record, not one per step.
    TimerUpdateLayer->stop();
    TimerUpdateLayer->start();
}

// Order matters: the record is taken while the layer still has its old values, then the controls
// are written, then read back so that they show what was stored. Without a current mask no record
// is made.
void TFormLayerMask::TimerUpdateLayerTimer() {
    TimerUpdateLayer->stop();
    if (!GetCurrentLayerMask()) return;
    FEditor->HistoryManager->AddRecord();
    ComponentsToLayerMask();
    LayerMaskToComponents();
}

void TFormLayerMask::ComponentsToLayerMask() {
    if (UpdatingComponents) return;
    TVeyLayerMask* mask = GetCurrentLayerMask();
    if (!mask || !mask->MaskData) return;
    mask->MaskData->InvertMask = CheckInvertMask->isChecked();
    // The limit is applied at the write, whatever the edit holds at that moment: 101 would be
    // stored as 100.
    mask->MaskData->BlurRadius = std::clamp(EditBlurMaskValue->Value(), 0, 100);
    // The first flag is false here, where the file stays the same, and true in
    // ButtonReplaceMaskClick, where the file name has changed.
    mask->UpdateTexture(SlideContainer.get(), false, true);
    FEditor->IsModified = true;
}

// Lets the user choose another mask picture and rebuilds the texture from it. Blur and inversion
// stay, since only the file name in the mask data is replaced.
void TFormLayerMask::ButtonReplaceMaskClick() {
    TVeyLayerMask* mask = GetCurrentLayerMask();
    if (!mask || !mask->MaskData) return;
    const QString current = mask->MaskData->FileName;
    const QString chosen = FEditor->AddArea.ChooseFromGallery(QStringLiteral("Masks"), current, true, false);
    // Paths are compared without regard to case. Leaving here, or with a cancelled gallery,
    // happens before the guard is set, so the editor is not marked as modified.
    if (chosen.isEmpty() || chosen.toLower() == current.toLower()) return;
    // Sets the flags even if the texture update throws. Being declared before the lock, it runs
    // after the lock is released.
    const auto done = qScopeGuard([this] {
        FEditor->mSelectedUpdate = 1;
        FEditor->IsModified = true;
    });
    std::lock_guard<TSceneLock> hold(SlideContainer->lock());
    FEditor->HistoryManager->AddRecord();
    mask->MaskData->FileName = chosen;
    mask->UpdateTexture(SlideContainer.get(), true, true);
}

void TFormLayerMask::resizeEvent(QResizeEvent* Event) {
    TMaskFrameBase::resizeEvent(Event);
    // The list's normal height is 165 pixels at 96 dpi; at 144 dpi it is 247.5, rounded to 248.
    const int full = int(std::lround(logicalDpiY() / 96.0 * 165));
    const int top = ListBoxLayers->y();
    // Shrinks the list when it would pass the lower edge of the frame, but not below a third of
    // its normal height. With full 165, top 400 and height 500, the sum 569 is too much, so the
    // list gets the larger of 55 and 96, which is 96.
    ListBoxLayers->setFixedHeight(top + full + 4 > height() ? std::max(full / 3, height() - top - 4) : full);
}

// ---- docking and the add command ---------------------------------------------------------

void CreateFrameLayerMask(TFormEditor* Editor) {
    CreateLayerPageFrame(Editor, FormLayerMask, lpLayerMask);
}

// Works without a frame too, since deleting a null pointer does nothing.
void FreeFrameLayerMask() {
    delete FormLayerMask;
    FormLayerMask = nullptr;
}

void ClearFrameLayerMask() {
    if (!FormLayerMask) return;
    FormLayerMask->Image32LayerMask->Bitmap().Delete();
    FormLayerMask->Image32LayerMask->setToolTip(QString());
    FormLayerMask->Image32LayerMask->update();
    FormLayerMask->ClearSelectionMask();
}

// The slide is asked for after the gallery closes, so the layer goes to the slide that is current
// then. A cancelled choice or a missing slide returns nullptr with no history record.
TVeyLayerMask* AddMaskLayerFromGallery(TFormEditor* Editor) {
    if (!Editor) return nullptr;
    const QString chosen = Editor->AddArea.ChooseFromGallery(QStringLiteral("Masks"), QString(), true, false);
    TSlide* slide = Editor->GetCurrentSlide();
    if (chosen.isEmpty() || !slide) return nullptr;
    Editor->HistoryManager->AddRecord();
    TVeyLayerMask* layer = nullptr;
    try {
        // Its scope is the try block, so the lock is released, after an exception too, before the
        // frame is made and the new layer selected.
        std::lock_guard<TSceneLock> hold(SlideContainer->lock());
        layer = AddMaskLayer(1, slide, chosen, Editor->Host ? Editor->Host->ProjectSettings() : nullptr);
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("Adding a mask layer: %1").arg(QString::fromUtf8(e.what())));
    }
    // Null after an exception; the frame and the selection are then left as they were.
    if (layer) {
        CreateFrameLayerMask(Editor);
        Editor->AddArea.SelectAddedLayer(layer);
    }
    Editor->IsModified = true;
    return layer;
}
