#pragma once
// The pop-up list of the events button: a borderless window under the button
// with an arrow pointing at it, listing the notices with their pictures. It
// marks every notice seen when it opens; a click on a notice opens its link
// (web addresses only) and closes the pop-up, as does any click elsewhere.

#include "VeyEvents.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;

// The monitor a point lies on (or the nearest one); tests put their own.
using TMonitorRectAt = std::function<QRect(const QPoint&)>;
TMonitorRectAt& EventsMonitorRectAt();

// The pop-up's colours; the button keeps a set and hands it over.
struct TEventsListColours {
    QColor ColorBg{255, 255, 255};
    QColor ColorSubBg{250, 251, 252};
    QColor ColorBorder{198, 208, 220};
    QColor ColorMainTitle{0, 0, 0};
    QColor ColorTitle{66, 100, 140};
    QColor ColorText{78, 78, 78};
};

class TFormEventsList : public QWidget, public TEventsListColours {
    Q_OBJECT
public:
    explicit TFormEventsList(QWidget* Owner = nullptr);
    ~TFormEventsList() override;

    // Fills, places and shows the pop-up; nothing without a list.
    void ShowEx();
    bool WasEventActive(int Index) const;
    // The height of one row.
    int MeasureEventItem(bool Bold, const TVeyEvent* Event) const;
    // A press at a point of the list box's viewport.
    void ListBoxEventsMouseDown(const QPoint& Point);

    QPoint DstPoint{32, 0};
    std::vector<bool> EventsIsActive;
    QPointer<QWidget> SenderControl;
    TVeyEventList* VeyEventList = nullptr;

    QWidget* PanelEvents = nullptr;
    QLabel* LabelTitle = nullptr;
    QWidget* ShapeTopSeparator = nullptr;
    QLabel* LabelEmpty = nullptr;
    QListWidget* ListBoxEvents = nullptr;
    // The pictures of the six kinds of notice, in the order of TEventType.
    std::array<QImage, 6> TypeImages;

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void applyColours();
};

// The pop-up shown now, if any.
TFormEventsList* CurrentEventsListForm();
