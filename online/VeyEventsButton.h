#pragma once
// The events button of the main window's top bar. It owns the notices list
// (VeyEvents.h) once its company name, product key word and events folder
// link are all set, draws how many notices are new and, when clicked, opens
// the pop-up list under itself (DlgEventsList.h).

#include "DlgEventsList.h"
#include "VeyEvents.h"

#include <QImage>
#include <QToolButton>

#include <functional>
#include <memory>

class TVeyEventsButton : public QToolButton, public TEventsListColours {
    Q_OBJECT
public:
    explicit TVeyEventsButton(QWidget* Parent = nullptr);
    ~TVeyEventsButton() override;

    // After the properties are set: makes the list when all three of
    // company, product key word and events link are set (else none).
    void Loaded();
    // Frees the previous pop-up and opens a new one (nothing without a list).
    void Click();
    TVeyEventList* VeyEventList() const { return FVeyEventList.get(); }
    void SetOnInitInternalEvents(TVeyEventList::TListEvent Handler);

    QString ProgrammCompanyName = QStringLiteral("VEY Software");
    QString ProgrammNameTrans;
    QString ProgrammEventsSite;
    QImage PictureNormal;
    QImage PictureWithEvents;
    // Where the count is written, relative to PictureWithEvents as drawn.
    int PictureWithEventsRectL = 0, PictureWithEventsRectT = 0;
    int PictureWithEventsRectR = 0, PictureWithEventsRectB = 0;
    // The colour of the count (the button font's colour).
    QColor FontColor{0, 0, 0};

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    std::unique_ptr<TVeyEventList> FVeyEventList;
    TVeyEventList::TListEvent FOnInitInternalEvents;
};
