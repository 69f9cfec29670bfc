// The host window's storyboard side: the slide commands of its slide menu
// and of the timeline's popup menu, and the timeline's events and view
// buttons handed to the storyboard controller.
#include "ActionsMusic.h"
#include "ActionsProject.h"
#include "ActionsStoryBoard.h"
#include "ImageButton.h"
#include "MainForm.h"
#include "ProjectHost.h"
#include "TimeLineV21.h"
#include "TrackingSDK.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

namespace {

QAction* makeSlideItem(QObject* Owner, const char* Name, const QString& Text) {
    auto* item = new QAction(Text, Owner);
    item->setObjectName(QLatin1String(Name));
    return item;
}

QAction* makeSlideSeparator(QObject* Owner, const char* Name) {
    QAction* item = makeSlideItem(Owner, Name, QString());
    item->setSeparator(true);
    return item;
}

} // namespace

void TMainForm::buildSlideMenuItems() {
    // The slide menu's and the popup's twins share a caption; each has its
    // own name, which the menu states address.
    const QString toBegin = QStringLiteral("Переместить в начало");
    const QString toEnd = QStringLiteral("Переместить в конец слайд-шоу");
    const QString shuffle = QStringLiteral("Перемешать слайды");
    const QString byVideo = QStringLiteral("По длительности видео");
    const QString resetAnimation = QStringLiteral("Сбросить анимацию");
    const QString editTexts = QStringLiteral("Изменить надписи");
    const QString remove = QStringLiteral("Удалить");
    QAction* pasteEmpty = makeSlideItem(this, "ItemPasteEmpty1", QStringLiteral("Вставить пустой слайд"));
    QAction* editText1 = makeSlideItem(this, "ItemEditSlideText1", editTexts);
    QAction* move1 = makeSlideItem(this, "ItemMoveSlides1", toBegin);
    QAction* move2 = makeSlideItem(this, "ItemMoveSlides2", toEnd);
    QAction* random1 = makeSlideItem(this, "ItemRandomSlides1", shuffle);
    QAction* video1 = makeSlideItem(this, "ItemSlideTimeVideo1", byVideo);
    QAction* clear1 = makeSlideItem(this, "ItemClearAnimation1", resetAnimation);
    QAction* delete1 = makeSlideItem(this, "ItemSlideDelete1", remove);
    MenuSlide->addAction(pasteEmpty);
    MenuSlide->addSeparator();
    MenuSlide->addAction(editText1);
    MenuSlide->addSeparator();
    for (QAction* item : {move1, move2, random1})
        MenuSlide->addAction(item);
    MenuSlide->addSeparator();
    MenuSlide->addAction(video1);
    MenuSlide->addAction(clear1);
    MenuSlide->addSeparator();
    MenuSlide->addAction(delete1);

    PopupMenuSlides = new QMenu(this);
    PopupMenuSlides->setObjectName(QStringLiteral("PopupMenuSlides"));
    const std::pair<const char*, QString> popup[] = {{"ItemEditSlideText2", editTexts},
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
                                                     {"SepItem3", QString()}};
    for (const auto& [name, text] : popup)
        PopupMenuSlides->addAction(text.isEmpty() ? makeSlideSeparator(this, name)
                                                  : makeSlideItem(this, name, text));
}

void TMainForm::wireStoryBoardCommands() {
    auto board = [this] { return ActionsStoryBoard; };
    auto on = [this](const char* Name, const std::function<void()>& Command) {
        if (auto* item = findChild<QAction*>(QLatin1String(Name)))
            connect(item, &QAction::triggered, this, [Command] { Command(); });
    };
    for (const char* name : {"ItemMoveSlides1", "ItemMoveSlides3"})
        on(name, [board] {
            if (board()) board()->MoveSlideToBegin();
        });
    for (const char* name : {"ItemMoveSlides2", "ItemMoveSlides4"})
        on(name, [board] {
            if (board()) board()->MoveSlideToEnd();
        });
    for (const char* name : {"ItemRandomSlides1", "ItemRandomSlides2"})
        on(name, [board] {
            ProjectHost::PauseIfPlaying();
            if (board()) board()->RandomMoveSlides();
        });
    for (const char* name : {"ItemSlideTimeVideo1", "ItemSlideTimeVideo2"})
        on(name, [board] {
            if (board()) board()->SetSlideTimeFromVideos();
        });
    for (const char* name : {"ItemClearAnimation1", "ItemClearAnimation2"})
        on(name, [this] {
            if (ActionsProject) ActionsProject->ClearAnimation();
        });
    for (const char* name : {"ItemEditSlideText1", "ItemEditSlideText2"})
        on(name, [this] { ButtonEditText->click(); });
    // With a track selected the delete key belongs to the music page.
    for (const char* name : {"ItemSlideDelete1", "ItemSlideDelete2"})
        on(name, [this, board] {
            ProjectHost::PauseIfPlaying();
            if (board() && TimeLine->TrackIndex() < 0 && TimeLine->RecordIndex() < 0)
                board()->DeleteSelected(false);
        });
    on("ItemPasteEmpty1", [this, board] {
        ProjectHost::PauseIfPlaying();
        if (board()) board()->InsertEmptySlide(TimeLine->FrameIndex() + 1);
    });

    TimeLine->PopupMenu = PopupMenuSlides;
    connect(PopupMenuSlides, &QMenu::aboutToShow, this, &TMainForm::MenuFileClick);
    connect(MenuSlide, &QMenu::aboutToShow, this, &TMainForm::MenuFileClick);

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
