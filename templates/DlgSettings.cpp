/*
 * Loads the project's settings into a three-page dialog and, on saving, writes them back and
 * carries the changes into the existing slides. SettingsToComponents fills the controls;
 * ComponentsToSettings runs the way back in a fixed order. The Apply methods compare the controls
 * with the old defaults still held by Host->ProjectSettings(), so they run before those defaults
 * are overwritten. UpdatingComponents is the flag that keeps the two length edits from correcting
 * each other while code fills them. Most steps cope with a null Host or SlideContainer by doing
 * nothing or by falling back to constants.
 */
#include "DlgSettings.h"

#include "ActionsHistorySlideShow.h"
#include "ActionsSkins.h"
#include "BackgroundChooser.h"
#include "BackgroundData.h"
#include "ButtonKeys.h"
#include "DlgFirstWatermark.h"
#include "DlgWatermarkSettings.h"
#include "FormUtils.h"
#include "GR32_RynText.h"
#include "HostWindowLink.h"
#include "LayerOrder.h"
#include "Localization.h"
#include "Registry.h"
#include "SharedSettingsKey.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "SlideShowSettings.h"
#include "SourceDataUtils.h"
#include "TImage32.h"
#include "VeyColorDialog.h"
#include "VeyLog.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"
#include "Watermark.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// The curve list's modes, in list order.
constexpr std::array<uint8_t, 4> kCurveModes = {0, 35, 14, 15};
// Width and height for the four proportion buttons, in the same order as kSettingsAspectTypes and
// the button captions. ApplyProportions reads both tables with one button index, so the orders
// must change together: button 1 stands for aspect type 0 and for 4:3.
constexpr std::array<std::pair<int, int>, 4> kAspectRatios = {{{16, 9}, {4, 3}, {1, 1}, {9, 16}}};

// The values "Стандартные" puts into the controls. The two lengths also serve as the value of an
// emptied edit when there is no Host.
constexpr double kDefaultTimeLength = 7;
constexpr double kDefaultAnimationLength = 2;
constexpr int kDefaultKeyFrame = 80;
// An index into the quality list, used as well when saving finds nothing selected there.
constexpr int kDefaultQuality = 1;

QLabel* label(QWidget* Parent, const char* Name, const QString& Text) {
    return Named(new QLabel(Text, Parent), Name);
}

// Equal lengths as the settings keep them (single precision).
bool sameLength(double Edited, float Stored) {
    // The edited value is narrowed before comparing. An untouched 0.3 would otherwise count as
    // changed, since 0.3 as a double differs from 0.3 stored as a float, and saving would ask the
    // lengths question for nothing.
    return float(Edited) == Stored;
}

} // namespace

// ---- the lengths question --------------------------------------------------------------------

TFormAfterSlideTime::TFormAfterSlideTime(QWidget* Parent) : QDialog(Parent) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormAfterSlideTime"));
    setWindowTitle(QStringLiteral("Настройки слайд-шоу"));
    auto* root = new QVBoxLayout(this);
    LabelText = Named(new QLabel(QStringLiteral("Применить новое время ко всем слайдам или только к "
                                                "вновь добавляемым?"),
                                 this),
                      "LabelText");
    LabelText->setWordWrap(true);
    root->addWidget(LabelText);
    CheckBoxRemember = Named(new QCheckBox(QStringLiteral("Запомнить выбор"), this), "CheckBoxRemember");
    root->addWidget(CheckBoxRemember);
    auto* buttons = new QHBoxLayout;
    ButtonAll = Named(new QPushButton(QStringLiteral("Применить ко всем"), this), "ButtonAll");
    ButtonNew = Named(new QPushButton(QStringLiteral("Применять только к новым"), this), "ButtonNew");
    ButtonAll->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ButtonAll);
    buttons->addWidget(ButtonNew);
    root->addLayout(buttons);
    // The code given to done() becomes the result of exec(). Closing the question with Esc or the
    // close box gives 0 instead, which AskApplySlideTime turns into kApplyTimeCancelled.
    connect(ButtonAll, &QPushButton::clicked, this, [this] { done(kApplyTimeToAll); });
    connect(ButtonNew, &QPushButton::clicked, this, [this] { done(kApplyTimeToNew); });
    setMinimumWidth(420);
    TranslateForm(this, QStringLiteral("VERSION950"));
    ApplySkinIfAny(this);
}

// ---- the length edits ------------------------------------------------------------------------

bool TLengthEdit::KeyPress(QChar c) {
    // Other characters, a minus sign included, are refused here and do not reach the base class.
    // Backspace arrives as a character too, so it has to be let through by name.
    if (c.isDigit() || c == QChar(u'\b') || c == DecimalSeparator()) return TsQzDecimalSpinEdit::KeyPress(c);
    return false;
}

// Settles the value first and runs OnExit last, so that the handler reads the final number when it
// adjusts the other length. Text that is not empty is written back from the number it was read as;
// an empty text without an EmptyValue function goes the same way.
void TLengthEdit::Leave() {
    if (Text().trimmed().isEmpty() && EmptyValue)
        SetValue(EmptyValue());
    else
        SetValue(Value());
    if (OnExit) OnExit();
}

// ---- the dialog ------------------------------------------------------------------------------

TFormSettings::TFormSettings(QWidget* Owner, THostWindowLink* Host) : QDialog(Owner), Host(Host) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormSettings"));
    setWindowTitle(QStringLiteral("Настройки проекта"));
    BuildControls();
    // One section holds all of the window's texts in our language table.
    TranslateForm(this);
    SetPage(0);

    // The order matters here: the editor docks into PageLogo, which BuildControls has made, and it
    // must exist before SettingsToComponents, which loads the project's watermark into its view.
    FormWatermarkSettings = new TFormWatermarkSettings(this);
    // Without a Host the editor gets neither a picture dialog nor a render thread; its add-logo
    // button then does nothing and its canvas stays empty.
    FormWatermarkSettings->DockToForm(PageLogo, Host ? Host->OpenPictureDialog() : nullptr);
    FormWatermarkSettings->FillWatermarkBackground(Host ? Host->PreviewRenderThread() : nullptr);
    TVeyColorDialog::LoadCustomColors(QStringLiteral("Colors"));
    SettingsToComponents();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // Only the height follows the screen's density: 630 pixels at 96 dots per inch become 945 at
    // 144. The width stays at what the layout and the minimum size give.
    resize(std::max(width(), minimumWidth()), int(std::lround(630 * dpi / 96.0)));
    ApplySkinIfAny(this);
}

TFormSettings::~TFormSettings() {
    TVeyColorDialog::SaveCustomColors(QStringLiteral("Colors"));
    // Deleted by hand while the dialog's pages still exist. A Qt child that is deleted leaves its
    // parent's list, so the page does not delete it again later, and the global pointer does not
    // outlive the dialog.
    delete FormWatermarkSettings;
    FormWatermarkSettings = nullptr;
}

// Builds the controls without project values. The pages must enter PageControl in the order of the
// buttons' tags, because SetPage uses the tag directly as the index in the stack.
void TFormSettings::BuildControls() {
    setMinimumSize(780, 560);
    auto* root = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    const QString pageCaptions[3] = {QStringLiteral("Основное"), QStringLiteral("Логотип"),
                                     QStringLiteral("Фон переходов")};
    const char* pageNames[3] = {"ButtonPageMain", "ButtonPageLogo", "ButtonPageTrans"};
    for (int tag = 0; tag < 3; ++tag) {
        auto* button = Named(new QPushButton(pageCaptions[tag], this), pageNames[tag]);
        button->setProperty("Tag", tag);
        button->setMinimumSize(150, 34);
        connect(button, &QPushButton::clicked, this, [this, tag] { SetPage(tag); });
        ButtonPages[size_t(tag)] = button;
        left->addWidget(button);
    }
    left->addStretch(1);
    root->addLayout(left);

    auto* right = new QVBoxLayout;
    PageControl = Named(new QStackedWidget(this), "PageControl");
    right->addWidget(PageControl, 1);
    root->addLayout(right, 1);

    // ---- "Основное" ----
    PageMain = Named(new QWidget(PageControl), "TabSheetMain");
    auto* main = new QGridLayout(PageMain);
    int row = 0;
    // Puts a label and its control into the next row of the grid. The row counter is shared with
    // the wide controls below, which span both columns and advance it themselves.
    auto addRow = [&](QLabel* Label, QWidget* Control) {
        main->addWidget(Label, row, 0);
        main->addWidget(Control, row, 1);
        ++row;
    };
    EditTimeLength = Named(new TLengthEdit(PageMain), "EditTimeLength");
    EditTimeLength->SetMinValue(0.5);
    EditTimeLength->SetMaxValue(99999);
    EditTimeLength->Increment = 0.5;
    EditTimeLength->AllowNegative = false;
    // An emptied edit goes back to the length the project has now, not to the last one typed. It
    // is read on leaving the edit, so it follows the settings as they are at that moment.
    EditTimeLength->EmptyValue = [this] {
        return Host ? double(Host->ProjectSettings()->DefaultTimeLength) : kDefaultTimeLength;
    };
    EditTimeLength->OnExit = [this] { EditTimeLengthExit(); };
    addRow(label(PageMain, "LabelTimeLength", QStringLiteral("Длительность слайдов:")), EditTimeLength);
    EditAnimationLength = Named(new TLengthEdit(PageMain), "EditAnimationLength");
    EditAnimationLength->SetMinValue(0.3);
    EditAnimationLength->SetMaxValue(999);
    EditAnimationLength->Increment = 0.5;
    EditAnimationLength->AllowNegative = false;
    EditAnimationLength->EmptyValue = [this] {
        return Host ? double(Host->ProjectSettings()->DefaultAnimationLength) : kDefaultAnimationLength;
    };
    EditAnimationLength->OnExit = [this] { EditAnimationLengthExit(); };
    addRow(label(PageMain, "LabelAnimationLength", QStringLiteral("Длительность переходов:")),
           EditAnimationLength);

    // The buttons get a parent widget of their own because Qt's auto-exclusive mode works among
    // buttons with the same parent: pressing one releases the others in this widget.
    auto* aspects = new QWidget(PageMain);
    auto* aspectLine = new QHBoxLayout(aspects);
    aspectLine->setContentsMargins(0, 0, 0, 0);
    const char* aspectNames[4] = {"ButtonAspect16x9", "ButtonAspect4x3", "ButtonAspect1x1",
                                  "ButtonAspect9x16"};
    const QString aspectCaptions[4] = {QStringLiteral("16:9"), QStringLiteral("4:3"), QStringLiteral("1:1"),
                                       QStringLiteral("9:16")};
    for (int i = 0; i < 4; ++i) {
        auto* button = Named(new QToolButton(aspects), aspectNames[i]);
        button->setText(aspectCaptions[i]);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setMinimumWidth(56);
        ButtonsAspect[size_t(i)] = button;
        aspectLine->addWidget(button);
    }
    aspectLine->addStretch(1);
    addRow(label(PageMain, "LabelAspect", QStringLiteral("Пропорции:")), aspects);

    Background = new TBackgroundChooser(QStringLiteral("Bg"), true, PageMain);
    main->addWidget(Background, row++, 0, 1, 2);

    EditTimeKeyFrame = Named(new TsQzSpinEdit(PageMain), "EditTimeKeyFrame");
    // The same limits as the clamp in ComponentsToSettings; a change to one needs the other.
    EditTimeKeyFrame->SetMinValue(10);
    EditTimeKeyFrame->SetMaxValue(100);
    EditTimeKeyFrame->AllowNegative = false;
    addRow(
        label(PageMain, "LabelTimeKeyFrame", QStringLiteral("Позиция второго ключевого кадра по умолчанию:")),
        EditTimeKeyFrame);
    ComboBoxAnimation = Named(new QComboBox(PageMain), "ComboBoxAnimation");
    // The entries stand in the order of kCurveModes, which turns the list index into the stored
    // mode and back. Adding a curve means extending both at the same place.
    ComboBoxAnimation->addItems({QStringLiteral("Постоянная скорость"), QStringLiteral("Плавное движение"),
                                 QStringLiteral("Плавное ускорение"), QStringLiteral("Плавное замедление")});
    addRow(label(PageMain, "LabelAnimation", QStringLiteral("Тип анимации по умолчанию:")),
           ComboBoxAnimation);
    ComboBoxQuality = Named(new QComboBox(PageMain), "ComboBoxQuality");
    // Here the list index itself is the stored value, 0 to 2, so reordering the entries would
    // change the meaning of saved settings.
    ComboBoxQuality->addItems(
        {QStringLiteral("Обычное"), QStringLiteral("Высокое"), QStringLiteral("Максимальное")});
    addRow(label(PageMain, "LabelQuality", QStringLiteral("Качество фото для видео:")), ComboBoxQuality);
    CheckBoxRigthLeftText = Named(
        new QCheckBox(QStringLiteral("Включить режим правостороннего показа текста для слоев"), PageMain),
        "CheckBoxRigthLeftText");
    main->addWidget(CheckBoxRigthLeftText, row++, 0, 1, 2);
    // The first row after the last control takes the spare height, which keeps the controls
    // together at the top.
    main->setRowStretch(row, 1);
    main->setColumnStretch(1, 1);
    PageControl->addWidget(PageMain);

    // ---- "Логотип": the watermark editor docks here ----
    PageLogo = Named(new QWidget(PageControl), "TabSheetLogo");
    // Left without a layout on purpose of docking: DockToForm adds one when it finds none.
    PageControl->addWidget(PageLogo);

    // ---- "Фон переходов" ----
    PageTrans = Named(new QWidget(PageControl), "TabSheetTrans");
    auto* trans = new QVBoxLayout(PageTrans);
    CheckBoxBgTransEnabled =
        Named(new QCheckBox(QStringLiteral("Использовать другой фон"), PageTrans), "CheckBoxBgTransEnabled");
    trans->addWidget(CheckBoxBgTransEnabled);
    BackgroundTrans = new TBackgroundChooser(QStringLiteral("BgTrans"), false, PageTrans);
    // Changing the transitions' background ticks the box, so the user need not switch it on
    // separately for the choice to take effect.
    BackgroundTrans->OnChanged = [this] { CheckBoxBgTransEnabled->setChecked(true); };
    trans->addWidget(BackgroundTrans);
    trans->addStretch(1);
    PageControl->addWidget(PageTrans);

    auto* bottom = new QHBoxLayout;
    ButtonDefault = Named(new QPushButton(QStringLiteral("Стандартные"), this), "ButtonDefault");
    ButtonSave = Named(new QPushButton(QStringLiteral("Сохранить"), this), "ButtonSave");
    ButtonCancel = Named(new QPushButton(QStringLiteral("Отмена"), this), "ButtonCancel");
    ButtonSave->setDefault(true);
    bottom->addWidget(ButtonDefault);
    bottom->addStretch(1);
    bottom->addWidget(ButtonSave);
    bottom->addWidget(ButtonCancel);
    right->addLayout(bottom);
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormSettings::ButtonDefaultClick);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormSettings::ButtonSaveClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormSettings::SetPage(int Tag) {
    // A tag outside the pages goes to the nearest one, 5 to page 2 and -1 to page 0, so the stack
    // and the button array are indexed within their range.
    Tag = std::clamp(Tag, 0, 2);
    PageControl->setCurrentIndex(Tag);
    for (int i = 0; i < 3; ++i)
        ButtonPages[size_t(i)]->setProperty("SkinSection", i == Tag ? QStringLiteral("BUTTON_GRAY_1")
                                                                    : QStringLiteral("BUTTON"));
    // The loop only stores the section names on the buttons; the skin is applied again so that the
    // pressed look moves to the chosen page's button.
    ApplySkinIfAny(this);
}

int TFormSettings::Page() const {
    return PageControl->currentIndex();
}

// -1 comes about when SetAspectButton met an aspect that has no button. ApplyProportions takes it
// as "leave the show's proportions alone".
int TFormSettings::CheckedAspectButton() const {
    for (size_t i = 0; i < ButtonsAspect.size(); ++i)
        if (ButtonsAspect[i]->isChecked()) return int(i);
    return -1;
}

// The position of the type in kSettingsAspectTypes is the button's index: type 7 stands at
// position 3, so the 9:16 button goes down.
void TFormSettings::SetAspectButton(int AspectType) {
    const auto* found = std::find(kSettingsAspectTypes.begin(), kSettingsAspectTypes.end(), AspectType);
    if (found == kSettingsAspectTypes.end()) {
        // An aspect without a button: none shows down, and saving keeps it.
        for (QToolButton* b : ButtonsAspect) {
            // Qt refuses to uncheck the checked button of an auto-exclusive group. The mode is
            // lifted for the moment of unchecking and then put back, so that the next click again
            // releases the other buttons.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        return;
    }
    ButtonsAspect[size_t(found - kSettingsAspectTypes.begin())]->setChecked(true);
}

// Fills the controls from the project, the slide container and the global modes. The flag is held
// meanwhile, so a length handler that runs with one length loaded and the other still old changes
// nothing.
void TFormSettings::SettingsToComponents() {
    if (!Host) return;
    const TSlideShowSettings* s = Host->ProjectSettings();
    UpdatingComponents = true;
    EditTimeLength->SetValue(s->DefaultTimeLength);
    EditAnimationLength->SetValue(s->DefaultAnimationLength);
    // The proportions come from the slides themselves, not from the settings; without a container
    // type 2, the 16:9 button, is shown.
    SetAspectButton(SlideContainer ? SlideContainer->GetAspectType() : 2);
    Background->IsVideo = s->DefaultBackgroundIsVideo;
    Background->Data.Assign(s->DefaultBackgroundData.get());
    Background->VideoFile = s->DefaultBackgroundDataVideo;
    Background->ToComponents();
    EditTimeKeyFrame->SetValue(s->DefaultSecondKeyFrame);
    const int quality = MaxTextureType.load();
    // Values other than 0 and 2 show as the middle entry, so the list has a selection whatever
    // number was loaded.
    ComboBoxQuality->setCurrentIndex(quality == 0 ? 0 : quality == 2 ? 2 : 1);
    const auto* curve = std::find(kCurveModes.begin(), kCurveModes.end(), s->DefaultAnimationMode);
    // A mode missing from kCurveModes leaves the list without a selection, and ApplyAnimationCurve
    // then keeps that mode when saving.
    ComboBoxAnimation->setCurrentIndex(curve == kCurveModes.end() ? -1 : int(curve - kCurveModes.begin()));
    CheckBoxRigthLeftText->setChecked(RightToLeftTextMode);
    if (FormWatermarkSettings) {
        WatermarkFromString(*FormWatermarkSettings->Image32Watermark, s->WatermarkData);
        // The view's layers were just set from the string, so the editor's panel and band are
        // refreshed for the layer selected there, if there is one.
        FormWatermarkSettings->UpdateSelection();
    }
    CheckBoxBgTransEnabled->setChecked(s->BackgroundDataTransEnabled);
    BackgroundTrans->Data.Assign(s->DefaultBackgroundDataTrans.get());
    BackgroundTrans->ToComponents();
    UpdatingComponents = false;
}

// The length just left wins and the other one gives way. With a slide shortened to 3 seconds and a
// transition of 2, the transition becomes 1.5; a transition of 1 would stay.
void TFormSettings::EditTimeLengthExit() {
    if (UpdatingComponents) return;
    UpdatingComponents = true;
    const double slide = EditTimeLength->Value();
    if (EditAnimationLength->Value() > slide / 2) EditAnimationLength->SetValue(slide / 2);
    UpdatingComponents = false;
}

// The reverse case lengthens the slide: a transition of 4 seconds with a slide of 7 makes the
// slide 8. The flag keeps the two handlers from answering each other.
void TFormSettings::EditAnimationLengthExit() {
    if (UpdatingComponents) return;
    UpdatingComponents = true;
    const double transition = EditAnimationLength->Value();
    if (EditTimeLength->Value() < 2 * transition) EditTimeLength->SetValue(2 * transition);
    UpdatingComponents = false;
}

// Changes controls, not the project; the values take effect when the user saves. Each page is
// reset by itself, so the other two keep what was entered there.
void TFormSettings::ButtonDefaultClick() {
    switch (Page()) {
    case 0:
        Background->Data.Clear();
        Background->IsVideo = false;
        Background->ToComponents();
        // Proportions have no fixed default: the button returns to the aspect the show has now,
        // which undoes a choice not yet saved.
        SetAspectButton(SlideContainer ? SlideContainer->GetAspectType() : 2);
        UpdatingComponents = true;
        EditTimeLength->SetValue(kDefaultTimeLength);
        EditAnimationLength->SetValue(kDefaultAnimationLength);
        EditTimeKeyFrame->SetValue(kDefaultKeyFrame);
        UpdatingComponents = false;
        ComboBoxQuality->setCurrentIndex(kDefaultQuality);
        ComboBoxAnimation->setCurrentIndex(0);
        CheckBoxRigthLeftText->setChecked(false);
        break;
    case 1:
        // ClearAll asks first and may leave the layers as they are; the other two pages are reset
        // without a question.
        if (FormWatermarkSettings) FormWatermarkSettings->ClearAll();
        break;
    case 2:
        BackgroundTrans->Data.Clear();
        BackgroundTrans->ToComponents();
        CheckBoxBgTransEnabled->setChecked(false);
        break;
    default:
        break;
    }
}

void TFormSettings::ButtonSaveClick() {
    // Closes the dialog only after a completed save. When the lengths question is cancelled the
    // dialog stays open with the controls as entered.
    if (ComponentsToSettings()) done(QDialog::Accepted);
}

// Looks for a remembered answer, otherwise asks, and stores the answer if the box is ticked.
// Registry errors are logged and never stop the save: a failed read leads to the question, a
// failed write just means it is asked again next time.
int TFormSettings::AskApplySlideTime() {
    TRegistry reg;
    // Without the key the question is skipped and existing slides keep their lengths.
    if (!OpenSharedSettingsKey(&reg)) return kApplyTimeToNew;
    const QString name = QStringLiteral("ShowAfterSlideTime");
    try {
        if (reg.ValueExists(name)) {
            const int stored = reg.ReadInteger(name);
            // Only an answer the question gives counts; anything else asks.
            if (stored == kApplyTimeToAll || stored == kApplyTimeToNew) return stored;
        }
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("ShowAfterSlideTime unreadable: %1").arg(QString::fromUtf8(e.what())));
    }
    TFormAfterSlideTime question(this);
    int answer = question.exec();
    // Maps the 0 of a closed question to the cancelled code, so callers have three values to
    // handle. A cancelled question is not stored below, even with the box ticked.
    if (answer != kApplyTimeToAll && answer != kApplyTimeToNew) answer = kApplyTimeCancelled;
    if (answer != kApplyTimeCancelled && question.CheckBoxRemember->isChecked()) {
        try {
            reg.WriteInteger(name, answer);
        } catch (const std::exception& e) {
            LogWarning(QStringLiteral("ShowAfterSlideTime not written: %1").arg(QString::fromUtf8(e.what())));
        }
    }
    return answer;
}

// Must run before the new lengths are written into the settings, since it finds out what changed
// by comparing with the old ones. A length that did not change is not pushed into the slides, so
// individual values set there survive.
void TFormSettings::ApplyLengths(int Answer, double TimeLength, double AnimationLength) {
    if (!SlideContainer) return;
    const TSlideShowSettings* s = Host->ProjectSettings();
    const bool timeChanged = !sameLength(TimeLength, s->DefaultTimeLength);
    const bool animationChanged = !sameLength(AnimationLength, s->DefaultAnimationLength);
    std::lock_guard guard(SlideContainer->lock());
    if (Answer == kApplyTimeToAll) {
        for (int i = 0; i < SlideContainer->Count(); ++i) {
            // With a slide length of 7 and a transition of 2, the first slide gets 5 seconds and
            // the others 7.
            TSlide* slide = SlideContainer->GetItems(i);
            // The first slide has no transition in front of it.
            if (timeChanged) slide->mTimeLength = i == 0 ? TimeLength - AnimationLength : TimeLength;
            if (animationChanged) slide->mAnimationLength = AnimationLength;
        }
    }
    // Runs for both answers and still under the lock, so the slides' times are worked out before
    // another holder of the lock can read the new lengths.
    SlideContainer->updateSlideTime();
}

// Returns how many slides have to get new previews, 0 when nothing was done. An aspect equal to
// the present one ends here, which spares the slides a needless refresh.
int TFormSettings::ApplyProportions() {
    const int button = CheckedAspectButton();
    if (button < 0 || !SlideContainer) return 0;
    const int aspect = kSettingsAspectTypes[size_t(button)];
    if (aspect == SlideContainer->GetAspectType()) return 0;
    SlideContainer->SetAspect(aspect);
    // The storyboard ratio comes from the same index as the aspect type: button 3 sets 9 and 16.
    Host->SetStoryBoardRatioX(uint32_t(kAspectRatios[size_t(button)].first));
    Host->SetStoryBoardRatioY(uint32_t(kAspectRatios[size_t(button)].second));
    return RefreshSlidesForAspect(SlideContainer.get());
}

// Replaces the background in those slides that still carry the old default; a slide with a
// background of its own keeps it. The old default is read from the settings, so this has to run
// before ComponentsToSettings overwrites it. Returns the number of slides changed.
int TFormSettings::ApplyDefaultBackground() {
    const TSlideShowSettings* s = Host->ProjectSettings();
    const bool newIsVideo = Background->IsVideo;
    // Equal means the same kind and, for a video, the same file name regardless of case, for a
    // still one the same data. Only the kind in use is compared.
    const bool same =
        newIsVideo == s->DefaultBackgroundIsVideo &&
        (newIsVideo ? Background->VideoFile.compare(s->DefaultBackgroundDataVideo, Qt::CaseInsensitive) == 0
                    : Background->Data.EqualsData(s->DefaultBackgroundData.get()));
    if (same || !SlideContainer) return 0;
    // Taken once before the loop, as each slide is compared with this same string.
    const QString oldData = s->DefaultBackgroundData->SaveToString();
    int counted = 0;
    // The shown pair is released before the slides' layers are replaced and taken again
    // afterwards. Both calls lie outside the locked block, so the host's code does not run while
    // this method holds the lock.
    Host->ReleaseShownPair();
    {
        std::lock_guard guard(SlideContainer->lock());
        for (TSlide* slide : *SlideContainer) {
            if (!IsSlideBackgroundEqual(slide, s->DefaultBackgroundIsVideo, oldData,
                                        s->DefaultBackgroundDataVideo))
                continue;
            // The layer changes its class first; the lookups below search for the new kind and
            // would not find it in a slide that still had the old one.
            if (newIsVideo != s->DefaultBackgroundIsVideo)
                SwitchBackgroundLayerClass(
                    SlideContainer.get(), slide,
                    QLatin1String(newIsVideo ? kVideoBackgroundClass : kStaticBackgroundClass));
            if (newIsVideo) {
                if (TVeyLayerVideoBackground* video = GetVideoBackgroundLayer(slide))
                    video->ReplaceVideo(Background->VideoFile, true, true);
            } else if (TVeyLayerBackground* still = GetStaticBackgroundLayer(slide)) {
                still->BackgroundData->Assign(&Background->Data);
                still->UpdateTexture(SlideContainer.get(), true);
            }
            slide->Modified = true;
            ++counted;
        }
    }
    Host->TakeShownPair();
    return counted;
}

// Moves the layers that use the old default curve to the new one and leaves layers on other curves
// alone. A layer set to the old default by hand cannot be told apart and moves as well.
void TFormSettings::ApplyAnimationCurve() {
    TSlideShowSettings* s = Host->ProjectSettings();
    const int index = ComboBoxAnimation->currentIndex();
    // A list showing no curve (a default the list does not offer) keeps the
    // default: it must not move the layers that follow it to another curve.
    if (index < 0 || index >= int(kCurveModes.size())) return;
    const uint8_t newMode = kCurveModes[size_t(index)];
    const uint8_t oldMode = s->DefaultAnimationMode;
    // Without this check an unchanged curve would still mark the slides as modified.
    if (newMode == oldMode) return;
    if (SlideContainer) {
        std::lock_guard guard(SlideContainer->lock());
        for (TSlide* slide : *SlideContainer)
            for (TLayer* layer : slide->Layers()) {
                if (uint8_t(layer->mKeyFrames.animation.mMode) != oldMode) continue;
                layer->mKeyFrames.animation.mMode = TRynEasingMode(newMode);
                // The mode is held by the animation and again by each key frame value, so both
                // places are changed together.
                for (TAnimationValue& value : layer->mKeyFrames.KeyFrameValue)
                    value.mMode = TRynEasingMode(newMode);
                slide->Modified = true;
            }
    }
    // Written last, because the loop needs the old mode to recognise the layers that follow it. It
    // is set even when there is no slide container.
    s->DefaultAnimationMode = newMode;
}

bool TFormSettings::ComponentsToSettings() {
    if (!Host) return false;
    TSlideShowSettings* s = Host->ProjectSettings();
    THistorySlideShowManager* history = Host->HistoryManager();
    // 1. One undo step for everything below.
    if (history) {
        // The record is added before anything changes, so it holds the state to return to; the
        // history is locked after that, not before.
        history->AddRecord(thssrtStandard);
        history->Lock();
    }
    // Unlocks on each way out of the method, including the early return of a cancelled question
    // and an exception. Without a history manager it does nothing.
    struct TUnlock {
        THistorySlideShowManager* History;
        ~TUnlock() {
            if (History) History->Unlock();
        }
    } unlock{history};

    // 2. Lengths.
    const double timeLength = EditTimeLength->Value();
    const double animationLength = EditAnimationLength->Value();
    // The question makes sense only when a length really changed and the timeline has frames. In
    // an empty show the new lengths simply go into the settings below.
    if ((!sameLength(timeLength, s->DefaultTimeLength) ||
         !sameLength(animationLength, s->DefaultAnimationLength)) &&
        Host->TimeLineFrameCount() > 0) {
        const int answer = AskApplySlideTime();
        if (answer == kApplyTimeCancelled) {
            setResult(0);
            return false;
        }
        ApplyLengths(answer, timeLength, animationLength);
    }

    // 3. and 4. Proportions and the default background, carried into the slides.
    int counted = ApplyProportions();
    counted += ApplyDefaultBackground();

    // 5. The settings themselves.
    s->DefaultTimeLength = float(timeLength);
    // From here on the old defaults are being replaced. The steps above compared against them and
    // cannot be moved below this point.
    s->DefaultAnimationLength = float(animationLength);
    // Clamped before the cast, since a larger number would wrap in eight bits: 300 would turn into
    // 44.
    s->DefaultSecondKeyFrame = uint8_t(std::clamp(EditTimeKeyFrame->Value(), 10, 100));
    s->DefaultBackgroundIsVideo = Background->IsVideo;
    s->DefaultBackgroundData->Assign(&Background->Data);
    s->DefaultBackgroundDataVideo = Background->VideoFile;
    Host->UpdateTime();
    Host->SetUpdateSlides();
    Host->MainFormOnResize();
    Host->UpdateProportions();
    Host->SetIsModified(true);

    // 6. The curve.
    ApplyAnimationCurve();

    // 7. Right-to-left text, for this run only.
    if (CheckBoxRigthLeftText->isChecked() != RightToLeftTextMode) {
        RightToLeftTextMode = CheckBoxRigthLeftText->isChecked();
        ShowMessageBox(LangText("VERSION1000", "MSG_INFO_RL_TEXT_MODE",
                                "Изменен режим показа текста. Перезапустите программу."),
                       MB_OK | MB_ICONINFORMATION);
    }

    // 8. Picture quality.
    const int quality =
        ComboBoxQuality->currentIndex() < 0 ? kDefaultQuality : ComboBoxQuality->currentIndex();
    // Takes effect in the running program at once; the registry value is written besides, and if
    // that fails the new quality still holds for this run.
    MaxTextureType = uint8_t(quality);
    TRegistry reg;
    if (OpenSharedSettingsKey(&reg)) {
        try {
            reg.WriteInteger(QStringLiteral("OpenGLMaxTextureType"), quality);
        } catch (const std::exception& e) {
            LogWarning(
                QStringLiteral("OpenGLMaxTextureType not written: %1").arg(QString::fromUtf8(e.what())));
        }
    }

    // 9. Watermark.
    if (FormWatermarkSettings) {
        // The text is rebuilt from the layers in the editor's view. The note is left out when the
        // result is blank, so saving without a watermark does not use up its single showing.
        s->WatermarkData = WatermarkToString(*FormWatermarkSettings->Image32Watermark);
        if (!s->WatermarkData.trimmed().isEmpty()) ShowFirstWatermarkNote();
    }

    // 10. The transitions' background.
    s->BackgroundDataTransEnabled = CheckBoxBgTransEnabled->isChecked();
    // Copied even when the box is unticked, so the chosen background is still there when the user
    // ticks it again later.
    s->DefaultBackgroundDataTrans->Assign(&BackgroundTrans->Data);
    ApplyTransitionBackground(SlideContainer.get(), s);

    // 11. New previews of the slides that changed.
    if (counted > 0 && Host->TimeLineFrameCount() > 0) Host->UpdatePreviewSlides(counted > 2);

    // 12. The timeline shows it all.
    Host->InvalidateTimeLine();
    // The current frame is selected again if it is within the timeline and was selected; a frame
    // that was not selected stays so.
    const uint32_t frame = Host->TimeLineFrameIndex();
    if (int(frame) < Host->TimeLineFrameCount() && Host->TimeLineFrameSelected(int(frame)))
        Host->SelectTimeLineFrame(int(frame));
    return true;
}
