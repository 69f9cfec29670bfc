// The host window's storyboard side: the slide commands of its slide menu
// and of the timeline's popup menu, and the timeline's events and view
// buttons handed to the storyboard controller.
#include "ActionsMusic.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "FormUtils.h"
#include "ImageButton.h"
#include "MainForm.h"
#include "PanelEngine3D.h"
#include "ProjectHost.h"
#include "TimeLineV21.h"
#include "TrackingSDK.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

#include <functional>
#include <utility>
#include <vector>

void TMainForm::buildSlideMenuItems() {
    // The slide menu's and the popups' twins share a caption; each has its
    // own name, which the menu states address.
    const QString toBegin = QStringLiteral("Переместить в начало");
    const QString toEnd = QStringLiteral("Переместить в конец слайд-шоу");
    const QString shuffle = QStringLiteral("Перемешать слайды");
    const QString byVideo = QStringLiteral("По длительности видео");
    const QString resetAnimation = QStringLiteral("Сбросить анимацию");
    const QString editSlide = QStringLiteral("Редактировать слайд");
    const QString editTexts = QStringLiteral("Изменить надписи");
    const QString remove = QStringLiteral("Удалить");
    // An entry without text is a separator (the popup's are named: the menu
    // states show and hide them with the slide entries).
    using TEntry = std::pair<const char*, QString>;
    auto make = [this](QMenu* Menu, std::initializer_list<TEntry> Entries) {
        for (const auto& [name, text] : Entries) {
            QAction* item = Named(new QAction(text, this), name);
            item->setSeparator(text.isEmpty());
            if (Menu) Menu->addAction(item);
        }
    };
    make(MenuSlide, {{"ItemPasteEmpty1", QStringLiteral("Вставить пустой слайд")},
                     {"", QString()},
                     {"ItemEditSlide1", editSlide},
                     {"ItemEditSlideText1", editTexts},
                     {"", QString()},
                     {"ItemMoveSlides1", toBegin},
                     {"ItemMoveSlides2", toEnd},
                     {"ItemRandomSlides1", shuffle},
                     {"", QString()},
                     {"ItemSlideTimeVideo1", byVideo},
                     {"ItemClearAnimation1", resetAnimation},
                     {"", QString()},
                     {"ItemSlideDelete1", remove}});
    // The timeline's popup and the player's: filled once every part of the
    // window made its items (FillMainMenus).
    make(nullptr, {{"ItemEditSlide2", editSlide},
                   {"ItemEditSlide3", editSlide},
                   {"ItemEditSlideText2", editTexts},
                   {"ItemEditSlideText3", editTexts},
                   {"ItemSep48", QString()},
                   {"SepItem1", QString()},
                   {"ItemMoveSlides3", toBegin},
                   {"ItemMoveSlides4", toEnd},
                   {"SepItem4", QString()},
                   {"ItemSlideDelete2", remove},
                   {"ItemSlideTimeVideo2", byVideo},
                   {"ItemClearAnimation2", resetAnimation},
                   {"SepItem5", QString()},
                   {"ItemSep37", QString()},
                   {"ItemRandomSlides2", shuffle},
                   {"SepItem3", QString()}});
    PopupMenuSlides = Named(new QMenu(this), "PopupMenuSlides");
    PopupMenuPlayer = Named(new QMenu(this), "PopupMenuPlayer");
}

void TMainForm::wireStoryBoardCommands() {
    auto board = [this] { return ActionsStoryBoard; };
    // Each command with the names of the items (menu and popup) that run it.
    const std::pair<std::vector<const char*>, std::function<void()>> commands[] = {
        {{"ItemMoveSlides1", "ItemMoveSlides3"},
         [board] {
             if (board()) board()->MoveSlideToBegin();
         }},
        {{"ItemMoveSlides2", "ItemMoveSlides4"},
         [board] {
             if (board()) board()->MoveSlideToEnd();
         }},
        {{"ItemRandomSlides1", "ItemRandomSlides2"},
         [board] {
             ProjectHost::PauseIfPlaying();
             if (board()) board()->RandomMoveSlides();
         }},
        {{"ItemSlideTimeVideo1", "ItemSlideTimeVideo2"},
         [board] {
             if (board()) board()->SetSlideTimeFromVideos();
         }},
        {{"ItemClearAnimation1", "ItemClearAnimation2"},
         [this] {
             if (ActionsProject) ActionsProject->ClearAnimation();
         }},
        {{"ItemEditSlideText1", "ItemEditSlideText2", "ItemEditSlideText3"},
         [this] { ButtonEditText->click(); }},
        // With a track selected the delete command removes that track.
        {{"ItemSlideDelete1", "ItemSlideDelete2"}, [this] { ButtonDel1Click(); }},
        {{"ItemPasteEmpty1"},
         [this, board] {
             ProjectHost::PauseIfPlaying();
             if (board()) board()->InsertEmptySlide(TimeLine->FrameIndex() + 1);
         }},
    };
    for (const auto& [names, command] : commands)
        for (const char* name : names)
            if (auto* item = findChild<QAction*>(QLatin1String(name)))
                connect(item, &QAction::triggered, this, [command = command] { command(); });

    TimeLine->PopupMenu = PopupMenuSlides;
    for (QMenu* menu : {PopupMenuSlides, PopupMenuPlayer, MenuSlide})
        connect(menu, &QMenu::aboutToShow, this, &TMainForm::MenuFileClick);
    // A right click on the player offers the selected slide's commands.
    PanelPlayer->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PanelPlayer, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenuPlayer->popup(PanelPlayer->mapToGlobal(At)); });

    // A completed drag of frames orders the slides; frames dropped on the
    // pages leave the show.
    TimeLine->OnMoveFramesBegin = [this](TTimeLineV21*) {
        if (ActionsMusic) ActionsMusic->PlayPauseMusic(true, true);
    };
    TimeLine->OnMoveFramesEnd = [this, board](TTimeLineV21*, int, bool Complete) {
        if (!board()) return;
        if (Complete) {
            board()->TimeLineOnMoving();
        } else if (PageControlMain->rect().contains(PageControlMain->mapFromGlobal(QCursor::pos()))) {
            ProjectHost::PauseIfPlaying();
            board()->DeleteSelected(false);
        }
    };
    TimeLine->OnBeginChangeTime = [board](TTimeLineV21*) {
        if (board()) board()->TimeLineMoveTimeBegin();
    };
    TimeLine->OnMoveChangeTime = [board](TTimeLineV21*) {
        if (board()) board()->TimeLineMoveTime();
    };
    TimeLine->OnEndChangeTime = [board](TTimeLineV21*) {
        if (board()) board()->TimeLineMoveTimeEnd();
    };
    for (TImageButton* button : {ButtonModeTimeLine1, ButtonModeTimeLine2})
        button->OnClick = [this, button, board] {
            if (button == ButtonModeTimeLine2 && TimeLine->Mode() != TTimeLineV21::tlmTimeLine && TrackingAPI)
                TrackingAPI->SendEvent(QStringLiteral("GoToTimeline"));
            if (board()) board()->SetMode(button);
        };
}
