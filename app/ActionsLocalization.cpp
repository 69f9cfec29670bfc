/*
 * Puts the window's texts into the chosen language and refits the layout to them. SetLanguage
 * stores the choice, runs UpdateMainForm, then refreshes the language ticks, the effects, the
 * recent files and the pages while painting is off. UpdateMainForm first translates the components
 * from the language sections and then sets what those do not cover or what builds on them: file
 * filters, timeline hints, category names, capitals and button widths. It can run before the
 * controllers exist, so it checks ControllersCreated, and it tests most controls and hooks before
 * use. LangIndex decides the ticked menu item and the few sizes that differ by language.
 */
#include "ActionsLocalization.h"

#include "ActionsGUI.h"
#include "ActionsMarketing.h"
#include "ActionsSkins.h"
#include "ActionsTransitions.h"

#include "DlgGalleryBase.h"
#include "FileDialogFilter.h"
#include "FormStart.h"
#include "ImageButton.h"
#include "InterfaceLanguage.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "MainForm.h"
#include "ProgramFolder.h"
#include "ProjectHost.h"
#include "TimeLineV21.h"
#include "VeyCategorysPanel.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

namespace {

// The order is the precedence: TranslateComponents applies the sections from first to last, so a
// component with a text in both VERSION400 and VERSION2600 ends up with the one from VERSION2600.
// A section that must win goes at the end.
const char* const kTranslateSections[] = {"VERSION400",  "VERSION600",  "VERSION715",  "VERSION800",
                                          "VERSION825",  "VERSION950",  "VERSION1000", "VERSION1400",
                                          "VERSION1470", "VERSION1600", "VERSION1700", "VERSION1950",
                                          "VERSION2200", "VERSION2230", "VERSION2400", "VERSION2600"};

// Section and key are read as Latin-1, so they must stay plain ASCII; only the default text may
// hold Cyrillic.
QString lt(const char* section, const char* key, const QString& def) {
    return GetLangText(QLatin1String(section), QLatin1String(key), def);
}

void setItemCaption(TVeyCategorysPanel* panel, int index, const QString& caption) {
    // A missing panel or one with too few categories is passed over. Only the upper bound is
    // tested, so Index must not be negative.
    if (panel && index < panel->VeyCategoryItems().Count())
        panel->VeyCategoryItems().GetItem(index)->Caption = caption;
}

void setSubItemCaptions(TVeyCategorysPanel* panel, int index, const char* keyBase,
                        const QStringList& defaults) {
    if (!panel || index >= panel->VeyCategoryItems().Count()) return;
    TVeyCategoryItems& subs = panel->VeyCategoryItems().GetItem(index)->SubItems;
    // Stops at the shorter of the two lists, leaving further sub-items with the captions they had.
    // Keys count from 1: defaults[0] with the base "CAPTION_TEMPLATES_CATEGORIES_TITLES_" is
    // looked up as "CAPTION_TEMPLATES_CATEGORIES_TITLES_1".
    for (int i = 0; i < defaults.size() && i < subs.Count(); ++i)
        subs.GetItem(i)->Caption = GetLangText(QStringLiteral("VERSION2200"),
                                               QLatin1String(keyBase) + QString::number(i + 1), defaults[i]);
}

} // namespace

QString TActionsLocalization::VideoFilter(const QString& AllFormats, const QString& Suffix) {
    // The text is a row of "caption|patterns" pairs, and AllFormats is the caption of the first.
    // With the suffix "-видео", "AVI%s (*.avi)" becomes "AVI-видео (*.avi)".
    QString filter =
        AllFormats +
        QStringLiteral(
            "|*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;*.NSV;*.OGM;*.RM;"
            "*.RMVB;*.TP;*.TS;*.VOB;*.WMV;*.VRO;*.MTS;*.M2TS;*.M2T") +
        QStringLiteral(
            "|AVI%s (*.avi)|*.AVI;|MPEG%s (*.mpg; *.mpeg; *.vob)|*.MPG;*.MPEG;*.VOB;|3GP%s (*.3gp; "
            "*.3g2)|*.3GP;*.3G2|MPEG4%s(*.mp4; *.m4v)|*.MP4;*.M4V;") +
        QStringLiteral("|FLV%s (*.flv; *.f4v)|*.FLV;*.F4V;|MKV%s (*.mkv)|*.MKV;|MOV%s (*.mov)|*.MOV;|WMV%s "
                       "(*.wmv)|*.WMV;|ASF%s (*.asf)|*.ASF;|AVM%s (*.avm)|*.AVM;") +
        QStringLiteral(
            "|Nullsoft%s (*.nsv)|*.NSV;|OGM%s (*.ogm)|*.OGM;|RealMedia%s (*.rm; *.rmvbi)|*.RM;*.RMVB;|DV%s "
            "(*.dv)|*.dv|VRO%s (*.vro)|*.VRO") +
        QStringLiteral("|MTS%s (*.mts; *.m2ts; *.m2t)|*.MTS;*.M2TS;*.M2T");
    // Replaced as plain text: a suffix holding "%s" is not expanded again.
    return filter.replace(QStringLiteral("%s"), Suffix);
}

QString TActionsLocalization::LangPicturePrefix(const QString& FileName) {
    // Only the folder is returned and the caller appends the name again. The name is joined
    // without a separator, so the folder must end with one. The EN folder is the fallback and is
    // not checked for the file.
    const QString own = GetLangImagesPath();
    return QFileInfo::exists(own + FileName) ? own : GetLangImagesPath(QStringLiteral("EN"));
}

void TActionsLocalization::SetLanguage(int Index, bool FromMenu) {
    // Painting stays off until all steps are done, so the window does not show a mix of two
    // languages or half-finished layouts.
    FForm->setUpdatesEnabled(false);
    try {
        const TMainForm::TStandIns& s = TMainForm::StandIns();
        // Stored before anything else, because the steps below read the texts and LangIndex.
        SaveLanguageChoice(Index, FromMenu);
        UpdateMainForm();
        // The translation gave the title bar's restore button its first hint;
        // the window's state decides which one it shows.
        if (FForm->ControllersCreated && s.BrowserUpdateButtons) s.BrowserUpdateButtons();
        UpdateActiveLanguage();
        // The hooks in StandIns may be unset, so each is tested before its call; this one also
        // needs the controllers to exist.
        if (FForm->ControllersCreated && s.ReloadEffectsForChangeLang) s.ReloadEffectsForChangeLang();
        UpdateStartFrameRecentFiles();
        // The titles category shows again, then the pages are laid out for the new texts.
        if (s.ShowTemplates) s.ShowTemplates();
        FForm->PanelRightResize();
        FForm->PageControlMainChange();
        FForm->PageControlMainResize();
        if (FForm->ActionsMarketing) FForm->ActionsMarketing->ResizeCrossSalesPanel();
        if (FForm->TimeLine) FForm->TimeLine->update();
    } catch (...) {
        // Without this a failing step would leave the window unpainted for good. The exception
        // still goes on to the caller.
        FForm->setUpdatesEnabled(true);
        throw;
    }
    FForm->setUpdatesEnabled(true);
}

void TActionsLocalization::UpdateActiveLanguage() {
    // The items' numbers do not follow LangIndex: ItemLang6 stands for 2 and ItemLang3 for 7. A
    // new language needs its pair here to get a tick.
    const std::pair<QAction*, int> items[] = {{FForm->ItemLang1, 0}, {FForm->ItemLang2, 1},
                                              {FForm->ItemLang6, 2}, {FForm->ItemLang5, 3},
                                              {FForm->ItemLang4, 6}, {FForm->ItemLang3, 7}};
    // Every item is set, not just the chosen one, so the old tick goes. For an index outside the
    // table, such as 4, no item is ticked.
    for (const auto& [item, index] : items)
        if (item) item->setChecked(LangIndex == index);
}

void TActionsLocalization::TranslateComponents() {
    // The form's object name serves as the name of its section, so renaming the form object would
    // lose these texts.
    TranslateForm(FForm, FForm->objectName());
    for (const char* section : kTranslateSections)
        TranslateForm(FForm, QLatin1String(section));
}

// Runs at the start and again at each change of language, so a step must give the same result when
// repeated: values are set outright, not added to earlier ones.
void TActionsLocalization::UpdateMainForm() {
    TMainForm* f = FForm;
    // 1. Filters.
    SetDialogFilter(
        f->OpenDialogMusic,
        lt("VERSION235", "CAPTION_MUS_FILTER", QStringLiteral("Музыкальный файлы")) +
            QStringLiteral(" (*.mp3; *.aac; *.mp4; *.wma; *.wav; *.flac)|*.mp3;*.mp4;*.m4a;*.aac;*.wma;"
                           "*.wav;*.wave;*.flac"));
    // Only the captions are translated; the patterns after the bars are fixed, so the same files
    // match in every language.
    SetDialogFilter(f->SaveDialogStopFrame,
                    lt("VERSION800", "CAPTION_STOP_FRAME_FILTER_1", QStringLiteral("Файлы JPEG")) +
                        QStringLiteral(" (*.jpg;*.jpeg)|*.jpg;*.jpeg|") +
                        lt("VERSION800", "CAPTION_STOP_FRAME_FILTER_2", QStringLiteral("Файлы PNG")) +
                        QStringLiteral(" (*.png)|*.png|") +
                        lt("VERSION800", "CAPTION_STOP_FRAME_FILTER_3", QStringLiteral("Файлы BMP")) +
                        QStringLiteral(" (*.bmp)|*.bmp"));
    // 2. Components, the form's own section first, later sections winning.
    TranslateComponents();
    // 3. Language pictures, only with the pictures folder.
    if (QFileInfo(ProgramFolder() + QStringLiteral("Lang/Images/")).isDir())
        f->AddPhotoPicture =
            LangPicturePrefix(QStringLiteral("AddPhoto.png")) + QStringLiteral("AddPhoto.png");
    // 4. The language menu shows.
    if (f->ItemLang) f->ItemLang->setVisible(true);
    if (f->ItemLangSeparator) f->ItemLangSeparator->setVisible(true);
    // 5. Timeline texts.
    if (TTimeLineV21* tl = f->TimeLine) {
        // These hints are plain strings of the timeline, assigned one by one; SetLanguage asks for
        // its repaint afterwards.
        tl->HintTimeLineAdd = lt("VERSION715", "CAPTION_TIMELINE_ADD_FILES",
                                 QStringLiteral("Перетащите\r\nфото или видео\r\nиз списка выше"));
        tl->HintAddFrame = lt("VERSION600", "CAPTION_TL_ADD_FRAME", QStringLiteral("Перетащите фото сюда"));
        tl->HintStarButton =
            lt("VERSION600", "CAPTION_TL_STAR_BUTTON", QStringLiteral("Редактировать слайд"));
        // Going by its text, this hint is about choosing the sounds of a slide, not about text.
        tl->HintTextButton =
            lt("VERSION600", "CAPTION_TL_TEXT_BUTTON", QStringLiteral("Выбрать звуки для слайда"));
        tl->HintMiniButton3 =
            lt("VERSION1500", "CAPTION_PAN_ZOOM_TIMELINE", QStringLiteral("Настроить движение"));
        tl->HintDuration = lt("VERSION600", "CAPTION_TL_DURATION", QStringLiteral("Время слайда"));
        tl->HintEffectDuration =
            lt("VERSION600", "CAPTION_TL_TRANS_DURATION", QStringLiteral("Время перехода"));
        tl->HintMusic =
            lt("VERSION600", "CAPTION_TL_FOR_MUSIC", QStringLiteral("Дважды кликните для добавления музыки"));
        tl->HintForRecords = lt("VERSION600", "CAPTION_TL_FOR_RECORDS",
                                QStringLiteral("Дважды кликните для записи с микрофона"));
        tl->HintCutMusic = lt("VERSION600", "CAPTION_TL_CUT_MUSIC", QStringLiteral("Обрезать аудио"));
        tl->SecText = lt("VERSION600", "CAPTION_TL_TIME_SEC", QStringLiteral(" сек."));
    }
    // Capitals are made here, so the language texts can stay in normal case. Step 14 fits the
    // button to this caption and therefore has to come later.
    if (f->ButtonModeTimeLine1)
        f->ButtonModeTimeLine1->SetText(
            lt("VERSION600", "CAPTION_TL_STORYBOARD", QStringLiteral("Слайды")).toUpper());
    if (f->ButtonModeTimeLine2)
        f->ButtonModeTimeLine2->SetText(
            lt("VERSION600", "CAPTION_TL_TIME_LINE", QStringLiteral("Шкала времени")).toUpper());
    // 6. Category names.
    setItemCaption(f->CategorysTemplates, 0,
                   lt("VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_TITLES", QStringLiteral("Титры")));
    setItemCaption(f->CategorysTemplates, 1,
                   lt("VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_COLLAGES", QStringLiteral("Коллажи")));
    setItemCaption(f->CategorysTemplates, 2,
                   lt("VERSION2200", "CAPTION_TEMPLATES_CATEGORIES_SCREENS", QStringLiteral("Заставки")));
    // Matched by position: "Универсальные" is the second default and reads the key ending in
    // "TITLES_2". The order of the defaults must follow the order of the panel's sub-items.
    setSubItemCaptions(f->CategorysTemplates, 0, "CAPTION_TEMPLATES_CATEGORIES_TITLES_",
                       {QStringLiteral("Все титры"), QStringLiteral("Универсальные"),
                        QStringLiteral("Тематические"), QStringLiteral("Простые")});
    // Index 2 is the screens category; the collages at index 1 get no sub-item captions here.
    setSubItemCaptions(f->CategorysTemplates, 2, "CAPTION_TEMPLATES_CATEGORIES_SCREENS_",
                       {QStringLiteral("Все заставки"), QStringLiteral("Анимированные"),
                        QStringLiteral("Светящиеся"), QStringLiteral("Статические"),
                        QStringLiteral("Мои заставки")});
    // The Other slot of each panel; the music list has no text of its own.
    const std::pair<TVeyCategorysPanel*, const QString*> others[] = {
        {f->CategorysTemplates, &CAPTION_TEMPLATES_CATEGORIES_OTHERS},
        {f->CategoriesEffects, &CAPTION_EFFECTS_CATEGORIES_OTHERS},
        {f->CategorysTransitions, &CAPTION_TRANS_CATEGORIES_OTHERS},
        {f->CategoriesTracksList, &CAPTION_TEMPLATES_CATEGORIES_OTHERS}};
    // The table holds pointers to the shared captions, so the panels take the texts those hold at
    // this moment.
    for (const auto& [panel, text] : others)
        if (panel) panel->CaptionSubItemOther = *text;
    setItemCaption(f->CategoriesTracksList, 0,
                   lt("VERSION600", "CAPTION_CATEGORY_MUSIC", QStringLiteral("Музыка")));
    setItemCaption(f->CategoriesTracksList, 1,
                   lt("VERSION600", "CAPTION_CATEGORY_RECORDS", QStringLiteral("Голосовые комментарии")));
    // 7. More filters.
    {
        // Only the caption in front of " (*" is replaced and the pattern list is kept: in "Images
        // (*.jpg)|*.jpg" the cut is at 6 and " (*.jpg)|*.jpg" remains. The marker survives, so the
        // next change of language finds it again. A filter without the marker stays as it is.
        const QString filter = f->OpenDialogImages.Filter();
        const int cut = filter.indexOf(QStringLiteral(" (*"));
        if (cut >= 0)
            SetDialogFilter(f->OpenDialogImages,
                            lt("VERSION235", "CAPTION_IMG_FILTER", QStringLiteral("Все изображения")) +
                                filter.mid(cut));
        // Copied after the caption has changed, and also when it has not, so the gallery offers
        // the same filter as the pictures dialog.
        GalleryPictureFilter() = f->OpenDialogImages.Filter();
    }
    // The caption shows *.* but the pattern is a bare *, which also matches names without a dot.
    const QString projectFilter = lt("VERSION235", "CAPTION_QVX_FILTER", QStringLiteral("Файлы проектов")) +
                                  QStringLiteral(" (*.qvxp)|*.qvxp|") +
                                  lt("VERSION235", "CAPTION_ALL_FILTER", QStringLiteral("Все файлы")) +
                                  QStringLiteral(" (*.*)|*");
    SetDialogFilter(f->OpenDialogProject, projectFilter);
    SetDialogFilter(f->SaveDialogProject, projectFilter);
    // The form keeps the finished filter text as well as handing it to the dialog.
    f->VideoFilterText =
        VideoFilter(lt("VERSION715", "CAPTION_VIDEO_FILTER_1", QStringLiteral("Все форматы видео")),
                    lt("VERSION235", "CAPTION_VIDEO_FILTER_2", QStringLiteral("-видео")));
    SetDialogFilter(f->OpenDialogVideo, f->VideoFilterText);
    // 8. Layout and the parts that depend on the texts.
    f->PanelRightResize();
    UpdateStartFrameLocalization();
    // The controllers rebuild what they made from texts (none at the first run).
    if (f->ControllersCreated) {
        // As in SetLanguage, an unset hook is skipped.
        const TMainForm::TStandIns& s = TMainForm::StandIns();
        if (s.UpdateStatusBar) s.UpdateStatusBar(true);
        if (s.UpdateMusicComponents) s.UpdateMusicComponents(false);
        ProjectHost::SetUpdateSlides();
        if (f->ActionsTransitions) f->ActionsTransitions->UpdateAfterWipecrafter(true);
    }
    // Comes after the components are translated, because the labels take their captions from the
    // translated top items; their widths and places follow. The popups made earlier keep their
    // commands.
    if (f->ActionsGUI) f->ActionsGUI->GenerateMainMenu();
    ApplySkinIfAny(f);
    // 9. Social help: one community item.
    if (f->ItemHelpSocial1) f->ItemHelpSocial1->setProperty("ImageIndex", 72);
    if (f->ItemHelpSocial2) f->ItemHelpSocial2->setVisible(false);
    // 10. Longer words need wider add buttons.
    const int addWidth = (LangIndex == 2 || LangIndex == 6) ? 196 : 180;
    // Both widths are set outright, so going from language 2 to language 0 brings the buttons back
    // from 196 to 180.
    for (QPushButton* b : {f->ButtonAddFiles, f->ButtonAddTemplates})
        if (b) b->setFixedWidth(addWidth);
    // 11. French and Italian category captions need the sub-items further left.
    const bool narrowOffsets = LangIndex == 1 || LangIndex == 3;
    // The offsets are fixed values and not changes to the current ones, so repeated switching does
    // not shift the sub-items further each time.
    const int captionOffset = narrowOffsets ? -9 : -3, iconOffset = narrowOffsets ? -11 : -8;
    if (f->CategoriesEffects) {
        f->CategoriesEffects->SubItemOffsetCaption = captionOffset;
        f->CategoriesEffects->SubItemOffsetIcon = iconOffset;
    }
    if (f->CategorysTransitions) {
        // Transitions sit 3 further right than effects: -3 and -8 become 0 and -5, while the
        // narrow -9 and -11 become -6 and -8.
        f->CategorysTransitions->SubItemOffsetCaption = captionOffset + 3;
        f->CategorysTransitions->SubItemOffsetIcon = iconOffset + 3;
    }
    // 12. Page captions in capitals.
    for (QPushButton* b : {f->ButtonPageAdd, f->ButtonPageTemplates, f->ButtonPageEffects, f->ButtonPageTrans,
                           f->ButtonPageMusic})
        if (b) b->setText(b->text().toUpper());
    // 13. No edit button is pending.
    if (f->PanelButtonEdit) f->PanelButtonEdit->setProperty("Tag", 0);
    // 14. The mode buttons fit their captions, side by side; the timeline
    // scrolls no further left than their right edge.
    TImageButton* mode1 = f->ButtonModeTimeLine1;
    TImageButton* mode2 = f->ButtonModeTimeLine2;
    // Both buttons are needed, since the second is placed from the first one's right edge.
    if (mode1 && mode2) {
        for (TImageButton* b : {mode1, mode2}) {
            FitImageButtonToText(b, 24, 8);
            // The width is taken from the button's normal picture after the fitting, so this must
            // follow FitImageButtonToText; the height is kept.
            b->resize(b->NormalImage().width(), b->height());
        }
        // Done once both widths are final: a first button at 10 that is 90 wide puts the second at
        // 100.
        mode2->move(mode1->x() + mode1->width(), mode2->y());
        if (f->TimeLine) {
            // The margin is asked for after the buttons have moved, and set before Resize so that
            // the timeline is laid out with the new value.
            f->TimeLine->ScrollMinMarginsLeft = f->ArrangeTimeLineButtons();
            f->TimeLine->Resize();
        }
    }
    // 15. The title row's buttons take their new widths before the window
    // is drawn again.
    f->LayOutTitleBar();
}
