/*
 * A gallery of text styles either creates a new text layer in the chosen style or restyles an
 * existing one. Changing the tab lists the shipped folder and then the user's, and records for
 * each thumbnail which of the two it came from; the mark, the context menu and deletion depend on
 * that record. OK turns the selected picture into the path of its data file, and the layer
 * functions read that path after the gallery has closed with result 1. The two free functions at
 * the end drive this sequence and take the undo record between the choice and the change.
 */
#include "DlgGalleryText.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "InterfaceTextsList.h"
#include "KeyFrames.h"
#include "LayerFactories.h"
#include "Localization.h"
#include "ProgramFolder.h"
#include "SceneLock.h"
#include "SharedValues.h"
#include "SlideAnimation.h"
#include "SlideContainer.h"
#include "StylePreviews.h"
#include "TThumbnailGrid.h"
#include "TextStyle.h"
#include "VeyAppDataUtils.h"
#include "VeyEffectLayers.h"
#include "VeyFilesUtils.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "VeyParticlesPresets.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

namespace {

// Indexed by tab number. The glow tab has no entry because TabFolder builds its path from the
// particles gallery folder.
const char* const kTabFolders[] = {"Resources/TextStyles/Base/", "Resources/TextStyles/3D/", nullptr};
const QString kGlowTextFolder = QStringLiteral("Glowing text/");
const QString kSparklingText = QStringLiteral("Sparkling text.ftf");

} // namespace

// The mark in the bottom-right corner of a user style's thumbnail.
void DrawUserStyleMark(QPainter& p, const QRect& r) {
    // QRect::right() is the last pixel inside the rectangle. For a rectangle covering 0 to 99 the
    // mark covers 77 to 94, leaving five pixels free at the right and bottom.
    const QRect mark(r.right() - 22, r.bottom() - 22, 18, 18);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(40, 120, 220));
    p.drawEllipse(mark);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(mark.center().x() - 3, mark.top() + 3, 6, 6));
    // Angles are in sixteenths of a degree, so this is the upper half of a circle: the shoulders
    // beneath the round head drawn before it.
    p.drawPie(QRect(mark.left() + 4, mark.top() + 10, 10, 10), 0, 180 * 16);
    // The painter belongs to the view, which goes on using it, so pen, brush and hints are put
    // back.
    p.restore();
}

QStringList StylePictures(const QString& Folder) {
    QStringList pictures, names;
    // TabFolder returns an empty string when there is no application data folder; that ends here
    // as an empty list. Otherwise the folder must end with a slash, as names are appended
    // directly.
    if (Folder.isEmpty() || !GetFolderContent(Folder, nullptr, &names)) return pictures;
    for (const QString& name : names) {
        const QString ext = QFileInfo(name).suffix().toLower();
        if (ext == QLatin1String("jpg") || ext == QLatin1String("png")) pictures << Folder + name;
    }
    return pictures;
}

bool DeleteUserStyleFiles(const QString& Picture) {
    // A picture that is already gone ends the matter before the user is asked anything.
    if (!QFileInfo(Picture).isFile()) return false;
    if (ShowMessageBox(MSG_QUE_DEL_TEXT_STYLE, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    QFile::remove(Picture);
    const QFileInfo info(Picture);
    // The path is taken apart as text, so this works although the picture has just been removed.
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    // A style may have either data file, or both, so each is tried.
    for (const char* ext : {".ftf", ".txtst"})
        if (QFileInfo(base + QLatin1String(ext)).isFile()) QFile::remove(base + QLatin1String(ext));
    return true;
}

QString TFormGalleryText::TabFolder(int Tab, bool User) {
    QString relative;
    if (Tab == TabText || Tab == Tab3DText)
        relative = QLatin1String(kTabFolders[Tab]);
    else if (Tab == TabGlowText)
        relative = QLatin1String(kParticlesGalleryFolder) + kGlowTextFolder;
    else
        return QString();
    // For the first tab this gives the program folder plus "Resources/TextStyles/Base/"; the
    // user's variant is the same relative path beneath the application data, followed by "User/".
    if (!User) return ProgramFolder() + relative;
    const QString appData = AppDataManager ? AppDataManager->AppDirectory : QString();
    return appData.isEmpty() ? QString() : appData + relative + QStringLiteral("User/");
}

TFormGalleryText::TFormGalleryText(QWidget* Owner) : TGalleryForm(Owner, QStringLiteral("FormGalleryText")) {
    setWindowTitle(QStringLiteral("Стили"));
    View->ThumbWidth = 133;
    View->ThumbHeight = 133;
    View->setMinimumSize(4 * 150, 2 * 160);
    View->SelectionColor = QColor(51, 153, 255);
    // Runs after an item is drawn, so the mark lies on top of the picture. The index is the
    // thumbnail's, the same one FUser is read by.
    View->OnAfterDrawItem = [this](QPainter& p, int index, const QRect& r) {
        if (IsUserStyle(index)) DrawUserStyleMark(p, r);
    };
    // Selecting by keyboard does not pass through the mouse handling in eventFilter, so OK is
    // updated from here.
    View->OnKeySelect = [this] { UpdateState(); };
    ButtonOk->setText(QStringLiteral("Добавить на слайд"));

    TabControl = new QTabBar(this);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    for (const char* caption : {"   Надписи   ", "   3D-текст   ", "   Светящийся текст   "})
        TabControl->addTab(QString::fromUtf8(caption));
    TabControl->setStyleSheet(QStringLiteral("QTabBar::tab { height: 48px; }"));

    LabelEmpty = new QLabel(QStringLiteral("(пусто)"), View);
    LabelEmpty->setObjectName(QStringLiteral("LabelEmpty"));
    LabelEmpty->setAlignment(Qt::AlignCenter);

    PanelInfo = new QWidget(this);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    LabelInfo = new QLabel(
        QStringLiteral(
            "Для большей реалистичности, светящийся текст рекомендуется размещать на темном фоне."),
        PanelInfo);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setWordWrap(true);
    auto* info = new QVBoxLayout(PanelInfo);
    info->setContentsMargins(0, 0, 0, 0);
    info->addWidget(LabelInfo);

    CheckBoxHideForm = new QCheckBox(QStringLiteral("Не показывать окно выбора стилей"), this);
    CheckBoxHideForm->setObjectName(QStringLiteral("CheckBoxHideForm"));
    PopupMenuUserStyles = new QMenu(this);
    PopupMenuUserStyles->setObjectName(QStringLiteral("PopupMenuUserStyles"));
    ItemDelUserStyle = PopupMenuUserStyles->addAction(QStringLiteral("Удалить стиль из каталога"));
    ItemDelUserStyle->setObjectName(QStringLiteral("ItemDelUserStyle"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabControl);
    layout->addWidget(View, 1);
    layout->addWidget(PanelInfo);
    ButtonRow()->insertWidget(0, CheckBoxHideForm);
    layout->addLayout(ButtonRow());
    resize(720, 560);

    // Connected only now because the first addTab already changes the current index, at a time
    // when the widgets TabControlChange uses did not exist yet. The first listing is therefore
    // started by hand at the end.
    connect(TabControl, &QTabBar::currentChanged, this, [this] { TabControlChange(); });
    connect(ItemDelUserStyle, &QAction::triggered, this, [this] { ItemDelUserStyleClick(); });
    TranslateForm(this, QStringLiteral("VERSION715"));
    TranslateForm(this, QStringLiteral("VERSION2600"));
    ApplySkinIfAny(this);
    TabControlChange();
}

int TFormGalleryText::Tab() const {
    return TabControl->currentIndex();
}

void TFormGalleryText::SetTab(int Tab) {
    // With the signal blocked, the call below lists the tab exactly once, whether or not the index
    // really changes.
    const QSignalBlocker block(TabControl);
    TabControl->setCurrentIndex(Tab);
    TabControlChange();
}

void TFormGalleryText::TabControlChange() {
    ClearThumbnails();
    FUser.clear();
    const int tab = Tab();
    PanelInfo->setVisible(tab == TabGlowText);
    View->Shadow.On = tab == TabGlowText;
    // Pass 0 lists the shipped folder and pass 1 the user's, so user styles always follow the
    // shipped ones.
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString& picture : StylePictures(TabFolder(tab, pass == 1))) {
            const int before = View->Count();
            AddThumbnail(picture);
            // A picture the view did not take gets no entry in FUser. The two must stay the same
            // length, or marks and deletion would fall on the wrong thumbnails.
            if (View->Count() == before) continue;
            FUser << (pass == 1);
            // The sample text in the interface language, not the stored picture's.
            const QImage drawn = StylePreviewOf(picture);
            // Without a drawn preview the stored picture stays. A drawn one is fitted into the
            // thumbnail with its proportions kept: 400 by 200 becomes 133 by 66.
            if (!drawn.isNull())
                View->SetItemPicture(before, drawn.scaled(View->ThumbWidth, View->ThumbHeight,
                                                          Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    if (View->Count() > 0) View->SetSelectedIndex(0);
    UpdateState();
}

void TFormGalleryText::UpdateState() {
    ButtonOk->setEnabled(View->SelectedIndex() >= 0);
    LabelEmpty->setVisible(View->Count() == 0);
    // The label is in no layout, so it gets the size of the visible area here; its centred text
    // then stands in the middle.
    LabelEmpty->resize(View->viewport()->size());
}

bool TFormGalleryText::IsUserStyle(int Index) const {
    // An index of -1, for no selection, counts as not a user style, so callers may pass the
    // selection unchecked.
    return Index >= 0 && Index < FUser.size() && FUser[Index];
}

void TFormGalleryText::ButtonOkClick() {
    // Cleared first so that a failed attempt cannot leave the path of an earlier choice behind.
    SelectPreset.clear();
    const QString picture = FileOf(View->SelectedIndex());
    if (picture.isEmpty()) return;
    const QFileInfo info(picture);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    // The ".ftf" wins when both files exist; the ".txtst" is looked for only without it.
    QString data = base + QStringLiteral(".ftf");
    if (!QFileInfo(data).isFile()) data = base + QStringLiteral(".txtst");
    if (!QFileInfo(data).isFile()) {
        // This sets the result without closing the window, so the user can pick another style.
        setResult(0);
        return;
    }
    SelectPreset = data;
    done(1);
}

void TFormGalleryText::ItemDelUserStyleClick() {
    const int index = View->SelectedIndex();
    // Both the menu and the Delete key arrive here, and this test is what keeps shipped styles
    // from being deleted.
    if (!IsUserStyle(index)) return;
    if (!DeleteUserStyleFiles(FileOf(index))) return;
    // The shared view keeps files and thumbnails together: list the tab again.
    TabControlChange();
    // The selection stays at the same place, where the next style has moved up. After deleting the
    // last of five, index 4 is cut to 3.
    if (View->Count() > 0) View->SetSelectedIndex(std::min(index, View->Count() - 1));
    UpdateState();
}

void TFormGalleryText::SetApplyMode() {
    for (int i = 0; i < TabControl->count(); ++i)
        TabControl->setTabText(i, QString());
    // The tab was chosen to suit the layer being restyled, so the user must not move to another
    // kind of text.
    TabControl->setEnabled(false);
    // Tabs without captions that cannot be chosen would show as blank boxes.
    TabControl->setVisible(false);
    CheckBoxHideForm->setVisible(false);
    ButtonOk->setText(CAPTION_APPLY_TEXT_STYLE);
}

void TFormGalleryText::done(int Result) {
    // The wish is stored only together with OK; ticking the box and then cancelling changes
    // nothing.
    if (Result == 1 && CheckBoxHideForm->isChecked())
        WriteSharedBool(QLatin1String(kHideTextStylesValue), true);
    TGalleryForm::done(Result);
}

bool TFormGalleryText::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == View->viewport() && Event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        const int index = View->ItemAt(mouse->position().toPoint());
        // The selection is set before the menu opens, because the delete command acts on the
        // selected thumbnail and not on the mouse position.
        View->SetSelectedIndex(index);
        UpdateState();
        if (mouse->button() == Qt::RightButton && IsUserStyle(index))
            PopupMenuUserStyles->popup(mouse->globalPosition().toPoint());
        // The press has been dealt with in full, so the view does not handle it a second time.
        return true;
    }
    if (Watched == View->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
        // The first press of the double click has already selected the thumbnail, so OK takes the
        // one under the mouse.
        if (ButtonOk->isEnabled()) ButtonOkClick();
        return true;
    }
    if (Watched == View && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
        ItemDelUserStyleClick();
        return true;
    }
    return TGalleryForm::eventFilter(Watched, Event);
}

TLayer* TFormGalleryText::GetLayerFromSelectedStyle(TSlideRender* Slide, const TSlideShowSettings* Settings) {
    if (!Slide) return nullptr;
    TLayer* layer = nullptr;
    switch (Tab()) {
    case TabText:
        layer = AddTextLayer(Slide, CAPTION_DEFAULT_TEXT, Settings);
        break;
    case Tab3DText:
        layer = Add3DTextLayer(Slide, CAPTION_DEFAULT_TEXT, Settings);
        break;
    case TabGlowText:
        // Here the chosen file is itself the particle preset, so there is no text style to apply
        // and no position to correct.
        return AddParticlesLayer(GpuNum, Slide, SelectPreset, Settings);
    default:
        return nullptr;
    }
    // The style has to come before the shift below, which reads the position and width the layer
    // has after styling.
    ApplyFromSelectedStyle(layer);
    // A 3-D text's alignment places its letters within the slide's width (a
    // left-aligned style put them at the slide's left edge); a new text
    // starts in the middle of the slide as every new layer does. Its offset
    // is the one it will have once drawn in the slide's box (its layout width
    // is still the default until then).
    if (auto* text3d = dynamic_cast<TVeyLayer3DText*>(layer)) {
        // Held to the end of this block, while the slide's box is read and the key frames are
        // changed.
        std::lock_guard<TSceneLock> hold(SceneLock());
        const auto* animation = SlideContainer && GpuNum >= 0 && GpuNum < 2
                                    ? SlideContainer->mSlideAnimation[size_t(GpuNum)].get()
                                    : nullptr;
        const double width = animation ? double(animation->mBox.max.x) - animation->mBox.min.x : 0;
        // With a slide 16 wide, a text 10 wide and fTranslateX 1, the offset is 1 + (10 - 16) / 2
        // = -2, so each key frame moves by +2. If the slide's width is unknown, only fTranslateX
        // is taken off.
        const double offset = text3d->fTranslateX + (width > 0 ? (text3d->fScaleX - width) / 2 : 0);
        // The same amount comes off every key frame, so movement between them is kept.
        for (int i = 0; i < text3d->mKeyFrames.Count(); ++i)
            text3d->mKeyFrames[i]->KeyFrameValue[KeyFrameValueTranslateX] -= offset;
    }
    return layer;
}

void TFormGalleryText::ApplyFromSelectedStyle(TLayer* Layer) {
    if (!Layer) return;
    // A standard exception from reading or applying the style is logged and stops here, so the
    // caller carries on with the layer it has.
    try {
        TTextStyle style;
        style.LoadFromFile(SelectPreset);
        style.ApplyToLayer(Layer);
    } catch (const std::exception& e) {
        qWarning("applying a text style: %s", e.what());
    }
}

std::function<int(TFormGalleryText& Gallery)>& GalleryTextAnswer() {
    static std::function<int(TFormGalleryText&)> answer;
    return answer;
}

namespace {

int runGallery(TFormGalleryText& gallery) {
    const auto& answer = GalleryTextAnswer();
    return answer ? answer(gallery) : gallery.exec();
}

} // namespace

TLayer* AddTextLayerFromStyles(int GpuNum, THistoryManager* History, int Tab, QWidget* Owner,
                               TSlideRender* Slide, const TSlideShowSettings* Settings) {
    // Past this test the tab is 0, 1 or 2, so the default case further down can only mean glowing
    // text.
    if (Tab < TFormGalleryText::TabText || Tab > TFormGalleryText::TabGlowText || !Slide) return nullptr;
    const bool hidden = SharedValueExists(QLatin1String(kHideTextStylesValue));
    if (!hidden) {
        TFormGalleryText gallery(Owner);
        gallery.GpuNum = GpuNum;
        gallery.SetTab(Tab);
        if (runGallery(gallery) != 1) return nullptr;
        // Taken after OK, so cancelling leaves no undo step, and before the layer is added, so
        // undoing returns to the slide without it.
        if (History) History->AddRecord();
        return gallery.GetLayerFromSelectedStyle(Slide, Settings);
    }
    if (History) History->AddRecord();
    switch (Tab) {
    case TFormGalleryText::TabText:
        return AddTextLayer(Slide, CAPTION_DEFAULT_TEXT, Settings);
    case TFormGalleryText::Tab3DText:
        return Add3DTextLayer(Slide, CAPTION_DEFAULT_TEXT, Settings);
    default:
        return AddParticlesLayer(
            GpuNum, Slide, TFormGalleryText::TabFolder(TFormGalleryText::TabGlowText, false) + kSparklingText,
            Settings);
    }
}

bool ApplyTextStyleFromGallery(THistoryManager* History, TLayer* Layer, QWidget* Owner) {
    if (!Layer) return false;
    TFormGalleryText gallery(Owner);
    // The layer's actual class decides the tab: a 3-D text gets the 3-D styles, any other layer
    // the flat ones.
    gallery.SetTab(dynamic_cast<TVeyLayer3DText*>(Layer) ? TFormGalleryText::Tab3DText
                                                         : TFormGalleryText::TabText);
    gallery.SetApplyMode();
    if (runGallery(gallery) != 1) return false;
    if (History) History->AddRecord();
    gallery.ApplyFromSelectedStyle(Layer);
    return true;
}
