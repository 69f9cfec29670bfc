#include "FrameAnimPhotoLayers.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "DlgAnimPhotoEditor.h"
#include "DlgEditor.h"
#include "DoubleClick.h"
#include "HostWindowLink.h"
#include "LayerPageFrame.h"
#include "Localization.h"
#include "SceneLock.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "TImage32.h"
#include "VeyEffectLayers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <mutex>

TFormLayerAnimPhoto* FormLayerAnimPhoto = nullptr;

namespace {

const TSlideShowSettings* projectSettings(TFormEditor* Editor) {
    return Editor->Host ? Editor->Host->ProjectSettings() : nullptr;
}

} // namespace

TFormLayerAnimPhoto::TFormLayerAnimPhoto(TFormEditor* Editor) : QWidget(Editor), FEditor(Editor) {
    setObjectName(QStringLiteral("FormLayerAnimPhoto"));
    auto* root = new QVBoxLayout(this);
    LabelTitle1 = new QLabel(QStringLiteral("Фото с оживлением:"), this);
    LabelTitle1->setObjectName(QStringLiteral("LabelTitle1"));
    root->addWidget(LabelTitle1);
    auto* header = new QHBoxLayout();
    root->addLayout(header);
    auto* row = new QHBoxLayout();
    Image32Texture = new TImage32(this);
    Image32Texture->setObjectName(QStringLiteral("Image32Texture"));
    Image32Texture->SetColor(0xFFC0C0C0u);
    Image32Texture->SetBitmapAlign(baCenter);
    Image32Texture->SetScaleMode(smOptimal);
    Image32Texture->setFixedSize(120, 90);
    onDoubleClick(Image32Texture, [this] { ButtonReplaceClick(); });
    row->addWidget(Image32Texture);
    auto* buttons = new QVBoxLayout();
    auto tool = [this](const char* Name, const QString& Caption, const QString& Hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(Name));
        b->setText(Caption);
        b->setToolTip(Hint);
        return b;
    };
    auto push = [this](const char* Name, const QString& Caption, const QString& Hint = QString()) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(QLatin1String(Name));
        if (!Hint.isEmpty()) b->setToolTip(Hint);
        return b;
    };
    ButtonZoomIn = tool("ButtonZoomIn", QStringLiteral("Увеличить"), QStringLiteral("Увеличить слой"));
    ButtonZoomOut = tool("ButtonZoomOut", QStringLiteral("Уменьшить"), QStringLiteral("Уменьшить слой"));
    ButtonRotate1 =
        tool("ButtonRotate1", QStringLiteral("⟲"), QStringLiteral("Повернуть против часовой стрелки"));
    ButtonRotate2 =
        tool("ButtonRotate2", QStringLiteral("⟳"), QStringLiteral("Повернуть по часовой стрелке"));
    ButtonFill = push("ButtonFill", QStringLiteral("Растянуть"));
    ButtonFit = push("ButtonFit", QStringLiteral("Уместить"));
    ButtonReplace = push("ButtonReplace", QStringLiteral("Заменить"));
    ButtonDelete = push("ButtonDelete", QStringLiteral("Удалить"), QStringLiteral("Удалить слой со слайда"));
    // The zoom and turn buttons in a row of their own under the title.
    for (QToolButton* b : {ButtonZoomIn, ButtonZoomOut, ButtonRotate1, ButtonRotate2})
        header->addWidget(b);
    header->addStretch(1);
    auto* fits = new QHBoxLayout();
    fits->addWidget(ButtonFill);
    fits->addWidget(ButtonFit);
    buttons->addLayout(fits);
    auto* edits = new QHBoxLayout();
    edits->addWidget(ButtonReplace);
    edits->addWidget(ButtonDelete);
    buttons->addLayout(edits);
    row->addLayout(buttons);
    root->addLayout(row);
    LabelTitlePhotoEffects = new QLabel(QStringLiteral("Анимация:"), this);
    LabelTitlePhotoEffects->setObjectName(QStringLiteral("LabelTitlePhotoEffects"));
    root->addWidget(LabelTitlePhotoEffects);
    ButtonEditAnimation = push("ButtonEditAnimation", QStringLiteral("Редактор анимации"));
    root->addWidget(ButtonEditAnimation);
    root->addStretch(1);

    // The picture commands are the editor's own; each checks the selection.
    connect(ButtonZoomIn, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonImageZoomInClick(ButtonZoomIn); });
    connect(ButtonZoomOut, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonImageZoomOutClick(ButtonZoomOut); });
    connect(ButtonRotate1, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonRotateImage1Click(ButtonRotate1); });
    connect(ButtonRotate2, &QToolButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonRotateImage2Click(ButtonRotate2); });
    connect(ButtonFill, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonFillImageClick(ButtonFill); });
    connect(ButtonFit, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonFitImageClick(ButtonFit); });
    connect(ButtonDelete, &QPushButton::clicked, this,
            [this] { FEditor->MouseArea.ButtonDeleteClick(ButtonDelete); });
    connect(ButtonReplace, &QPushButton::clicked, this, [this] { ButtonReplaceClick(); });
    connect(ButtonEditAnimation, &QPushButton::clicked, this, [this] { ButtonEditAnimationClick(); });

    TranslateForm(this, QStringLiteral("VERSION1950"));
    UpdatingComponents = false;
    ApplySkinIfAny(this);
}

TFormLayerAnimPhoto::~TFormLayerAnimPhoto() {
    if (FormLayerAnimPhoto == this) FormLayerAnimPhoto = nullptr;
}

void TFormLayerAnimPhoto::LayerAnimPhotoToComponents() {
    UpdatingComponents = true;
    if (TVeyLayerAnimatedImage* layer = GetCurrentAnimPhotoLayer(FEditor))
        TFormEditor::LoadTextureThumbnail(layer->mTextureId[1], Image32Texture, nullptr);
    UpdatingComponents = false;
}

void TFormLayerAnimPhoto::ButtonReplaceClick() {
    if (UpdatingComponents) return;
    TVeyLayerAnimatedImage* layer = GetCurrentAnimPhotoLayer(FEditor);
    if (!layer) return;
    // The key-frame controls show the layer as it ends up, also when the
    // replacement failed half-way.
    const auto refresh = [this] {
        FEditor->KeyFrameArea.ListBoxKeyFramesClick(nullptr);
        FEditor->mSelectedUpdate = 1;
    };
    try {
        const QStringList files =
            FEditor->AddArea.OpenFilesDialog
                ? FEditor->AddArea.OpenFilesDialog(ButtonReplace->text(), AnimPhotoPictureFilters(), false)
                : QStringList();
        if (!files.isEmpty() && files.first().compare(layer->GetImageFileName(), Qt::CaseInsensitive) != 0) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            std::lock_guard<TSceneLock> hold(SlideContainer->lock());
            FEditor->HistoryManager->AddRecord();
            layer->ReplaceTexture(files.first(), SlideContainer.get(), true, true);
            FEditor->IsModified = true;
        }
    } catch (...) {
        refresh();
        throw;
    }
    refresh();
}

void TFormLayerAnimPhoto::ButtonEditAnimationClick() {
    TVeyLayerAnimatedImage* layer = GetCurrentAnimPhotoLayer(FEditor);
    if (!layer) return;
    auto record = FEditor->HistoryManager->CreateRecord();
    TLayer* edited = layer;
    if (ShowAnimPhotoEditor(FEditor, FEditor->GetCurrentSlide(), projectSettings(FEditor), edited) == 1) {
        FEditor->HistoryManager->AddRecord(std::move(record));
        FEditor->IsModified = true;
        FEditor->mSelectedUpdate = 1;
    }
}

void ShowLayerAnimPhotoFrame(TFormEditor* Editor) {
    CreateLayerPageFrame(Editor, FormLayerAnimPhoto, lpLayerAnimPhoto);
}

void FreeLayerAnimPhotoFrame() {
    delete FormLayerAnimPhoto;
    FormLayerAnimPhoto = nullptr;
}

void ClearLayerAnimPhotoFrame() {
    if (!FormLayerAnimPhoto) return;
    FormLayerAnimPhoto->Image32Texture->Bitmap().Delete();
    FormLayerAnimPhoto->Image32Texture->setToolTip(QString());
    FormLayerAnimPhoto->Image32Texture->update();
}

TVeyLayerAnimatedImage* GetCurrentAnimPhotoLayer(TFormEditor* Editor) {
    TSlide* slide = Editor ? Editor->GetCurrentSlide() : nullptr;
    return slide ? dynamic_cast<TVeyLayerAnimatedImage*>(slide->GetCurrentLayer()) : nullptr;
}

TLayer* AddAnimPhotoLayerFromEditor(TFormEditor* Editor) {
    if (!Editor) return nullptr;
    TSlide* slide = Editor->GetCurrentSlide();
    if (!slide) return nullptr;
    auto record = Editor->HistoryManager->CreateRecord();
    TLayer* layer = nullptr;
    if (ShowAnimPhotoEditor(Editor, slide, projectSettings(Editor), layer) != 1) return nullptr;
    Editor->HistoryManager->AddRecord(std::move(record));
    if (layer) {
        Editor->ButtonStopClick();
        const std::vector<TLayer*> layers = slide->Layers();
        const auto at = std::find(layers.begin(), layers.end(), layer);
        if (at != layers.end()) slide->setSelected(int32_t(at - layers.begin()));
        Editor->mSelectedUpdate = 1;
        Editor->TimerOpenGLTimer();
        if (Editor->PageLayer) Editor->PageControl->setCurrentWidget(Editor->PageLayer);
    }
    Editor->IsModified = true;
    return layer;
}
