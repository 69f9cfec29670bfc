// The light-leak frame and its add command.
#include "FrameLayerSunlight.h"
#include "ActionsSkins.h"

#include "ActionsHistorySlide.h"
#include "DlgEditor.h"
#include "DoubleClick.h"
#include "HostWindowLink.h"
#include "InterfaceTexts.h"
#include "KeyFrames.h"
#include "LayerFactories.h"
#include "LayerPageFrame.h"
#include "Localization.h"
#include "Numbers.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "TextFiles.h"
#include "TextureContainerGroup.h"
#include "VeyEffectLayers.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Shows the current light-leak layer's picture and mask, and adds such layers from a gallery. Most
// buttons hand their click on to the editor's mouse or pages area; replacing the picture and
// storing its opacity are worked out here. The layer is looked up again from the editor's current
// slide at each use, so the frame keeps no layer pointer that could go stale.
// LayerSunlightToComponents carries the layer's state to the widgets and has to run again after
// the layer's picture changes.
TFormLayerSunlight* FormLayerSunlight = nullptr;

namespace {

const QString kSunlightFolder = QStringLiteral("Images\\Sunlight");

// Empty when texture group 1 does not exist. SaveSunlightOpacity refuses such a path, and the
// gallery is then opened with no current picture.
QString sunlightTexturePath(const TID& Id) {
    return TextureContainerGroups[1] ? TextureContainerGroups[1]->getPath(Id) : QString();
}

} // namespace

// The editor's page is the Qt parent, so deleting the page deletes the frame too; the destructor
// then takes care of the global pointer.
TFormLayerSunlight::TFormLayerSunlight(TFormEditor* Editor)
    : QWidget(Editor->LayerPages[lpLayerSunlight]), FEditor(Editor) {
    setObjectName(QStringLiteral("FormLayerSunlight"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The row gets its layout before it is returned, because label, tool and button place their
    // widgets through Parent->layout().
    auto row = [&] {
        auto* w = new QWidget(this);
        new QHBoxLayout(w);
        w->layout()->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(w);
        return w;
    };
    auto label = [](QWidget* Parent, const char* Name, const QString& Text) {
        auto* l = new QLabel(Text, Parent);
        l->setObjectName(QLatin1String(Name));
        Parent->layout()->addWidget(l);
        return l;
    };
    auto tool = [](QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint) {
        auto* b = new QToolButton(Parent);
        b->setObjectName(QLatin1String(Name));
        b->setText(Caption);
        b->setToolTip(Hint);
        Parent->layout()->addWidget(b);
        return b;
    };
    auto button = [](QWidget* Parent, const char* Name, const QString& Caption) {
        auto* b = new QPushButton(Caption, Parent);
        b->setObjectName(QLatin1String(Name));
        Parent->layout()->addWidget(b);
        return b;
    };
    // The title over its own row: beside the tool buttons it lost its end.
    label(row(), "LabelTitleSunlight", QStringLiteral("Засветки и текстуры:"))->setWordWrap(true);
    QWidget* title = row();
    ButtonZoomIn = tool(title, "ButtonZoomIn", QStringLiteral("Увеличить"), QStringLiteral("Увеличить слой"));
    ButtonZoomOut =
        tool(title, "ButtonZoomOut", QStringLiteral("Уменьшить"), QStringLiteral("Уменьшить слой"));
    ButtonRotate1 =
        tool(title, "ButtonRotate1", QStringLiteral("⟲"), QStringLiteral("Повернуть против часовой стрелки"));
    ButtonRotate2 =
        tool(title, "ButtonRotate2", QStringLiteral("⟳"), QStringLiteral("Повернуть по часовой стрелке"));
    Image32Texture = new TImage32(this);
    Image32Texture->setObjectName(QStringLiteral("Image32Texture"));
    Image32Texture->setMinimumSize(160, 100);
    layout->addWidget(Image32Texture);
    // Two rows of two commands, so that each caption shows whole.
    auto* commands = new QWidget(this);
    auto* grid = new QGridLayout(commands);
    grid->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(commands);
    // Index fills the grid row by row: 2 gives row 1, column 0, and 3 gives row 1, column 1.
    const auto command = [&](int Index, const char* Name, const QString& Caption) {
        auto* b = new QPushButton(Caption, commands);
        b->setObjectName(QLatin1String(Name));
        grid->addWidget(b, Index / 2, Index % 2);
        return b;
    };
    ButtonFill = command(0, "ButtonFill", QStringLiteral("Растянуть"));
    ButtonFit = command(1, "ButtonFit", QStringLiteral("Уместить"));
    ButtonReplace = command(2, "ButtonReplace", QStringLiteral("Заменить"));
    ButtonDelete = command(3, "ButtonDelete", QStringLiteral("Удалить"));
    ButtonDelete->setToolTip(QStringLiteral("Удалить слой со слайда"));
    QWidget* maskTitle = row();
    label(maskTitle, "LabelTitleMask", QStringLiteral("Маска слоя - изменение формы:"));
    Image32Mask = new TImage32(this);
    Image32Mask->setObjectName(QStringLiteral("Image32Mask"));
    Image32Mask->setMinimumSize(100, 60);
    layout->addWidget(Image32Mask);
    // A child of the mask picture and in no layout, so it lies over the picture. Its hidden state
    // is read later as the answer to whether the layer has a mask.
    LabelNoMask = new QLabel(QStringLiteral("(маска не выбрана)"), Image32Mask);
    LabelNoMask->setObjectName(QStringLiteral("LabelNoMask"));
    QWidget* mask = row();
    ButtonSelectMask = button(mask, "ButtonSelectMask", QStringLiteral("Выбрать..."));
    ButtonMaskClear1 = button(mask, "ButtonMaskClear1", QStringLiteral("Очистить"));
    // The parent is the frame itself, whose layout is the column, so this button goes straight
    // into the column without a row of its own.
    ButtonSaveAlpha = button(this, "ButtonSaveAlpha", QStringLiteral("Запомнить прозрачность для текстуры"));
    layout->addStretch(1);

    connect(ButtonReplace, &QPushButton::clicked, this, [this] { ButtonReplaceClick(); });
    onDoubleClick(Image32Texture, [this] { ButtonReplaceClick(); });
    connect(ButtonDelete, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonDeleteClick(ButtonDelete); });
    connect(ButtonFill, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonFillImageClick(ButtonFill); });
    connect(ButtonFit, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonFitImageClick(ButtonFit); });
    connect(ButtonZoomIn, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonImageZoomInClick(ButtonZoomIn); });
    connect(ButtonZoomOut, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonImageZoomOutClick(ButtonZoomOut); });
    connect(ButtonRotate1, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonRotateImage1Click(ButtonRotate1); });
    connect(ButtonRotate2, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonRotateImage2Click(ButtonRotate2); });
    auto selectMask = [this] { FEditor->PagesArea.ButtonMaskPhoto1Click(); };
    connect(ButtonSelectMask, &QPushButton::clicked, this, selectMask);
    onDoubleClick(Image32Mask, selectMask);
    // The label covers part of the picture and gets the double clicks made on it, so it needs the
    // same handler.
    onDoubleClick(LabelNoMask, selectMask);
    connect(ButtonMaskClear1, &QPushButton::clicked, this,
            [this] { FEditor->PagesArea.ButtonMaskClearPhoto1Click(); });
    connect(ButtonSaveAlpha, &QPushButton::clicked, this, [this] { ButtonSaveAlphaClick(); });

    // Comes after the widgets are built, since translation and skin are given just the frame and
    // have to find its children there.
    TranslateForm(this, QStringLiteral("VERSION1000"));
    ApplySkinIfAny(this);
    UpdatingComponents = false;
    // The opacity file lies in the program folder, which users cannot write;
    // the button is kept for preparing the shipped pictures only.
    ButtonSaveAlpha->setVisible(false);
}

TFormLayerSunlight::~TFormLayerSunlight() {
    // The comparison keeps the global when it already points at another frame.
    if (FormLayerSunlight == this) FormLayerSunlight = nullptr;
}

// Gives nullptr without a slide, without a current layer and for a layer of another kind, so
// callers test the result before use.
TVeyLayerSunlight* TFormLayerSunlight::GetCurrentLayerSunlight() const {
    TSlide* slide = FEditor->GetCurrentSlide();
    return slide ? dynamic_cast<TVeyLayerSunlight*>(slide->GetCurrentLayer()) : nullptr;
}

// While the flag is up, ButtonReplaceClick returns at once. With no light-leak layer current, the
// widgets keep what they showed before.
void TFormLayerSunlight::LayerSunlightToComponents() {
    UpdatingComponents = true;
    if (TVeyLayerSunlight* layer = GetCurrentLayerSunlight()) {
        TFormEditor::LoadTextureThumbnail(layer->mTextureId[1], Image32Texture, nullptr);
        TFormEditor::LoadTextureThumbnail(layer->mMaskId[1], Image32Mask, LabelNoMask);
        // isHidden reads the label's own state; isVisible would also be false whenever the page
        // around it is not shown, and would report a mask that is not there.
        const bool hasMask = LabelNoMask->isHidden();
        ButtonMaskClear1->setEnabled(hasMask);
        ButtonSelectMask->setText(hasMask ? CAPTION_SELECT_NEW_MASK : CAPTION_SELECT_MASK);
    }
    UpdatingComponents = false;
}

void TFormLayerSunlight::ButtonReplaceClick() {
    if (UpdatingComponents) return;
    TVeyLayerSunlight* layer = GetCurrentLayerSunlight();
    if (!layer) return;
    const QString current = sunlightTexturePath(layer->mTextureId[1]);
    const QString chosen = FEditor->AddArea.ChooseFromGallery(kSunlightFolder, current, false, true);
    // QFileInfo compares the files rather than the strings, so another spelling of the same path
    // still counts as the same picture. A cancelled gallery gives an empty name and leaves here
    // too, before the history is touched.
    if (chosen.isEmpty() || QFileInfo(chosen) == QFileInfo(current)) return;
    // Taken while the layer still has its old picture; after ReplaceFileName it would be too late.
    FEditor->HistoryManager->AddRecord();
    layer->ReplaceFileName(chosen, SlideContainer.get(), true);
    LayerSunlightToComponents();
    FEditor->IsModified = true;
}

void TFormLayerSunlight::ButtonSaveAlphaClick() {
    TVeyLayerSunlight* layer = GetCurrentLayerSunlight();
    // The count is tested first because the next line reads key frame 0.
    if (!layer || layer->mKeyFrames.Count() == 0) return;
    const double alpha = layer->mKeyFrames.GetItems(0)->KeyFrameValue[KeyFrameValueAlpha];
    // The opacity is a fraction and the file holds whole percent: 0.35 is written as 35.
    SaveSunlightOpacity(sunlightTexturePath(layer->mTextureId[1]), int(Round(alpha * 100)));
}

// Reads the whole file, changes or appends one line and writes everything back. For "Sun.png" and
// 40 the line becomes "Sun.png=40".
bool SaveSunlightOpacity(const QString& PictureFile, int Percent) {
    if (PictureFile.isEmpty()) return false;
    const QFileInfo picture(PictureFile);
    const QString params = picture.dir().filePath(QStringLiteral("Params.dat"));
    QStringList lines;
    // A missing file starts as an empty list, so the first save creates it. A file that exists but
    // cannot be read ends the save, since writing from an empty list would lose its other lines.
    if (QFileInfo::exists(params) && !ReadTextLines(params, &lines)) return false;
    const QString entry = picture.fileName() + QLatin1Char('=') + QString::number(Percent);
    bool found = false;
    for (QString& line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines without "=" are kept as they are. Case is ignored, so "SUN.PNG=20" is replaced by
        // "Sun.png=40" instead of gaining a second entry.
        if (eq >= 0 && line.left(eq).compare(picture.fileName(), Qt::CaseInsensitive) == 0) {
            line = entry;
            found = true;
            break;
        }
    }
    if (!found) lines << entry;
    return WriteTextLines(params, lines);
}

void CreateFrameLayerSunlight(TFormEditor* Editor) {
    CreateLayerPageFrame(Editor, FormLayerSunlight, lpLayerSunlight);
}

// Deleting a null pointer does nothing, so this may be called when no frame was made.
void FreeFrameLayerSunlight() {
    delete FormLayerSunlight;
    FormLayerSunlight = nullptr;
}

void ClearFrameLayerSunlight() {
    if (!FormLayerSunlight) return;
    for (TImage32* image : {FormLayerSunlight->Image32Texture, FormLayerSunlight->Image32Mask}) {
        image->Bitmap().Delete();
        image->setToolTip(QString());
        image->update();
    }
}

// Returns nullptr for a cancelled gallery, a missing slide or a failed creation; the first two
// leave before the history record.
TVeyLayerSunlight* AddSunlightLayerFromGallery(int, TFormEditor* Editor) {
    if (!Editor) return nullptr;
    TSlide* slide = Editor->GetCurrentSlide();
    const QString chosen = Editor->AddArea.ChooseFromGallery(kSunlightFolder, QString(), false, true);
    if (chosen.isEmpty() || !slide) return nullptr;
    Editor->HistoryManager->AddRecord();
    TVeyLayerSunlight* layer = nullptr;
    // A standard exception is logged and leaves layer null, so the lines after it still run and
    // the caller gets nullptr.
    try {
        layer = AddSunlightLayer(1, slide, chosen, Editor->Host ? Editor->Host->ProjectSettings() : nullptr);
    } catch (const std::exception& e) {
        qWarning("adding a light leak: %s", e.what());
    }
    if (layer) {
        // The frame is made before the selection moves to the new layer, so it exists by the time
        // that layer becomes current.
        CreateFrameLayerSunlight(Editor);
        Editor->AddArea.SelectAddedLayer(layer);
    }
    Editor->IsModified = true;
    return layer;
}
