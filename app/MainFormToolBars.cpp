// The host window's button rows: the player's bar under the preview, the
// rows under the music and voice lists.
// Each row places its buttons side by side whenever it is resized or a
// caption changes (a language switch), so none lies on another; a button
// without room for its caption shows its picture with the caption as hint.
#include "MainForm.h"
#include "RowArranger.h"

#include "ActionsMusic.h"
#include "ActionsOpenGL.h"

#include "ControlArt.h"
#include "DrawnIcon.h"
#include "PosBar.h"
#include "VeyLabelTime.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using hostrows::captionWidth;
using hostrows::fitButton;
using hostrows::TRowArranger;

constexpr int kPlayerBarHeight = 40;
constexpr int kBarButton = 32;
constexpr int kGap = 4;

enum class TBarGlyph { StillFrame, PhotoPosition, Text };

// A picture for a button of the player, drawn in dark grey.
QIcon barGlyph(TBarGlyph Glyph) {
    return DrawnIcon(20, [Glyph](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.6));
        switch (Glyph) {
        case TBarGlyph::StillFrame: // a camera
            p.drawRoundedRect(QRectF(2.5, 6.5, 15, 10), 2, 2);
            p.drawEllipse(QPointF(10, 11.5), 3, 3);
            p.drawPolyline(QPolygonF({QPointF(7, 6.5), QPointF(8.5, 4), QPointF(11.5, 4), QPointF(13, 6.5)}));
            break;
        case TBarGlyph::PhotoPosition: // a photo inside the frame
            p.drawRect(QRectF(2.5, 4.5, 15, 11));
            p.fillRect(QRectF(6, 7, 8, 6), QColor(60, 60, 60));
            break;
        case TBarGlyph::Text: // a letter T
            p.setPen(QPen(QColor(60, 60, 60), 2.2));
            p.drawLine(QPointF(4, 4), QPointF(16, 4));
            p.drawLine(QPointF(10, 4), QPointF(10, 17));
            break;
        }
    });
}

// The proportions button's picture for its picture index (0 16:9, 1 4:3,
// 2 1:1, 3 9:16): the frame of the show in that shape.
QIcon proportionsGlyph(int Index) {
    static const QSizeF frames[] = {{18, 10.125}, {16, 12}, {13, 13}, {10.125, 18}};
    const QSizeF frame = frames[Index >= 0 && Index < 4 ? Index : 1];
    return DrawnIcon(20, [frame](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.6));
        p.setBrush(QColor(60, 60, 60, 60));
        p.drawRect(QRectF(QPointF((20 - frame.width()) / 2, (20 - frame.height()) / 2), frame));
    });
}

// Gives Button the picture of its "ImageIndex" whenever that changes.
class TProportionsPicture : public QObject {
public:
    explicit TProportionsPicture(QPushButton* Button) : QObject(Button), FButton(Button) {
        Button->installEventFilter(this);
        show();
    }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(Event)->propertyName() == "ImageIndex")
            show();
        return false;
    }

private:
    void show() {
        const QVariant index = FButton->property("ImageIndex");
        FButton->setIcon(proportionsGlyph(index.isValid() ? index.toInt() : 0));
    }
    QPushButton* FButton;
};

// Buttons side by side from Left, each as wide as it asks; the x after them.
int placeFromLeft(int Left, int Top, int Height,
                  std::initializer_list<std::pair<QPushButton*, int>> Buttons) {
    int x = Left;
    for (const auto& [button, width] : Buttons) {
        if (!button || button->isHidden()) continue;
        button->setGeometry(x, Top, width, Height);
        x += width + kGap;
    }
    return x;
}

} // namespace

void TMainForm::arrangeToolBars() {
    // ---- the player's bar, along the bottom of the right panel ----
    for (auto [button, glyph] :
         {std::pair{findChild<QPushButton*>(QStringLiteral("ButtonSaveFrame")), TBarGlyph::StillFrame},
          std::pair{findChild<QPushButton*>(QStringLiteral("ButtonBlackBorders")), TBarGlyph::PhotoPosition}})
        if (button) {
            button->setIcon(barGlyph(glyph));
            button->show();
        }
    if (auto* proportions = qobject_cast<QPushButton*>(ButtonProportions))
        new TProportionsPicture(proportions);
    // The text button over the preview gives up its caption when narrow.
    ButtonEditText->setIcon(barGlyph(TBarGlyph::Text));
    PanelPlayerBottom->resize(PanelPlayerBottom->width(), kPlayerBarHeight);
    new TRowArranger(PanelRight, [this] {
        // Full screen moves the bar itself.
        if (IsFullscreen()) return;
        PanelPlayerBottom->setGeometry(0, std::max(0, PanelRight->height() - kPlayerBarHeight),
                                       PanelRight->width(), kPlayerBarHeight);
        // The preview takes the room above the bar.
        if (ActionsOpenGL) ActionsOpenGL->MainFormOnResize();
    });
    new TRowArranger(PanelPlayerBottom, [this] { arrangePlayerBar(); });

    // ---- the rows under the music and voice lists: adding first ----
    const struct {
        QWidget* Row;
        const char* Add;
        QPushButton *Delete, *Up, *Down, *Clear;
    } rows[] = {{PanelMoveMusic, "ButtonAddMusic", ButtonDelMusic, ButtonMoveMusic1, ButtonMoveMusic2,
                 ButtonClearMusic},
                {PanelMoveRecords, "ButtonAddRecord", ButtonDelRecord, ButtonMoveRecord1, ButtonMoveRecord2,
                 ButtonClearRecords}};
    // The big buttons over an empty list: a note for the collection, a
    // folder for a file of one's own, a microphone for a voice record.
    ButtonMusicLibrary->setIcon(QPixmap::fromImage(ControlArt(QStringLiteral("StoryBoard.Tracks1Icon"))));
    ButtonAddMusicFromFile->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    ButtonAddRecordBig->setIcon(QPixmap::fromImage(ControlArt(QStringLiteral("StoryBoard.Tracks2Icon"))));
    ButtonMusicFaders->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    ButtonMusicSync->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // Each list's panel fills its page; the list stands above the row, the
    // music list under its row of two commands.
    const std::pair<QWidget*, QWidget*> lists[] = {{PanelMusic, PanelBoxMusic},
                                                   {PanelRecords, ListBoxRecords}};
    for (const auto& [panel, list] : lists) {
        QWidget* page = panel->parentWidget();
        new TRowArranger(page, [page, panel = panel] { panel->setGeometry(page->rect()); });
        new TRowArranger(panel, [this, panel = panel, list = list] {
            if (ActionsMusic) ActionsMusic->OnResizeAudioPage();
            QWidget* row = panel == PanelMusic ? PanelMoveMusic : PanelMoveRecords;
            const int bottom = row->isHidden() ? panel->height() : row->y();
            const int top = panel == PanelMusic ? arrangeMusicCommands() : 0;
            const QRect area(0, top, panel->width(), std::max(0, bottom - top));
            if (list == PanelBoxMusic)
                PanelBoxMusic->setGeometry(area);
            else
                arrangeListArea(area, ListBoxRecords, LabelRecordsTime, {ButtonAddRecordBig});
        });
    }
    new TRowArranger(PanelBoxMusic, [this] {
        arrangeListArea(PanelBoxMusic->rect(), ListBoxMusic, LabelMusicTime,
                        {ButtonMusicLibrary, ButtonAddMusicFromFile});
    });
    for (const auto& r : rows) {
        QPushButton* add = findChild<QPushButton*>(QLatin1String(r.Add));
        add->setParent(r.Row);
        add->show();
        const std::pair<QPushButton*, QStyle::StandardPixmap> pictures[] = {
            {add, QStyle::SP_FileDialogNewFolder},
            {r.Delete, QStyle::SP_TrashIcon},
            {r.Up, QStyle::SP_ArrowUp},
            {r.Down, QStyle::SP_ArrowDown},
            {r.Clear, QStyle::SP_DialogResetButton}};
        for (auto [b, picture] : pictures)
            if (b->icon().isNull()) b->setIcon(style()->standardIcon(picture));
        new TRowArranger(r.Row, [row = r.Row, add, d = r.Delete, u = r.Up, n = r.Down, c = r.Clear] {
            const int top = std::max(0, (row->height() - 28) / 2);
            // With captions while all of them fit, else pictures only.
            int wide = 16 + 4 * kGap + 24;
            for (QPushButton* b : {add, d, u, n, c})
                wide += captionWidth(b);
            const bool room = wide <= row->width();
            std::vector<int> widths;
            for (QPushButton* b : {add, d, u, n, c})
                widths.push_back(fitButton(b, room));
            c->setGeometry(std::max(0, row->width() - 8 - widths[4]), top, widths[4], 28);
            placeFromLeft(8, top, 28, {{add, widths[0]}, {d, widths[1]}, {u, widths[2]}, {n, widths[3]}});
        });
    }
}

int TMainForm::arrangeMusicCommands() {
    // Volume and effects, then synchronize, at the right of a row over the
    // list; only their pictures where both captions do not fit.
    constexpr int rowHeight = 36;
    const int w = PanelMusic->width();
    const bool room = captionWidth(ButtonMusicFaders) + captionWidth(ButtonMusicSync) + 8 + kGap + 8 <= w;
    int right = w - 8;
    for (QPushButton* b : {ButtonMusicSync, ButtonMusicFaders}) {
        const int width = fitButton(b, room);
        b->setGeometry(std::max(0, right - width), (rowHeight - 28) / 2, width, 28);
        right -= width + kGap;
    }
    return rowHeight;
}

void TMainForm::arrangeListArea(const QRect& Area, QWidget* List, QLabel* Time,
                                std::initializer_list<QPushButton*> Buttons) {
    // The total length along the bottom, the list above it; over an empty
    // list its add buttons stand one under another in the middle.
    constexpr int timeHeight = 20, buttonHeight = 40, gap = 8;
    Time->setGeometry(Area.left() + 8, Area.bottom() - 4 - timeHeight + 1, std::max(0, Area.width() - 16),
                      timeHeight);
    const QRect list(Area.topLeft(), QSize(Area.width(), std::max(0, Time->y() - 4 - Area.top())));
    List->setGeometry(list);
    const int width = std::min(220, std::max(0, list.width() - 16));
    const int stack = int(Buttons.size()) * (buttonHeight + gap) - gap;
    int y = list.top() + std::max(0, (list.height() - stack) / 2);
    for (QPushButton* b : Buttons) {
        b->setGeometry(list.left() + (list.width() - width) / 2, y, width, buttonHeight);
        y += buttonHeight + gap;
    }
}

void TMainForm::arrangePlayerBar() {
    const int w = PanelPlayerBottom->width(), h = PanelPlayerBottom->height();
    const int top = std::max(0, (h - kBarButton) / 2);
    ButtonPlay->setGeometry(kGap, top, kBarButton, kBarButton);
    ButtonStop->setGeometry(ButtonPlay->geometry().right() + 1 + kGap, top, kBarButton, kBarButton);
    // The time labels after the play and stop buttons, each as wide as its cells.
    const auto cellsWidth = [](const TVeyLabelTime* Label, int Fallback) {
        const QVector<QRect> cells = Label->Cells();
        return cells.isEmpty() ? Fallback : cells.last().right() + 1;
    };
    int x = ButtonStop->geometry().right() + 1 + 2 * kGap;
    for (TVeyLabelTime* label : {LabelTime1, LabelTimeSep, LabelTime2}) {
        const int width = cellsWidth(label, label == LabelTimeSep ? 8 : 96);
        label->setGeometry(x, 0, width, h);
        x += width + kGap;
    }
    // The show's length is the second time label; the slide-show labels stay out of the row.
    for (TVeyLabelTime* label : {LabelSlideShowTime1, LabelSlideShowTime2})
        label->hide();
    // At the right end: still frame, photo position, full screen, as
    // pictures with their captions as hints.
    if (ButtonPlay->icon().isNull()) ButtonPlay->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    if (ButtonFullscreen->icon().isNull())
        ButtonFullscreen->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    for (const char* name : {"ButtonSaveFrame", "ButtonBlackBorders", "ButtonScreenProportions"})
        if (auto* b = findChild<QPushButton*>(QLatin1String(name))) fitButton(b, false);
    int right = w - kGap;
    for (QWidget* b : {static_cast<QWidget*>(ButtonFullscreen),
                       static_cast<QWidget*>(findChild<QPushButton*>(QStringLiteral("ButtonBlackBorders"))),
                       static_cast<QWidget*>(findChild<QPushButton*>(QStringLiteral("ButtonSaveFrame")))}) {
        if (!b) continue;
        right -= kBarButton;
        b->setGeometry(right, top, kBarButton, kBarButton);
        right -= kGap;
    }
    // The proportions mark stands before them; the show's length gives way
    // to it when the bar is narrow, then the position bar takes what is left.
    ButtonProportions->setGeometry(right - kBarButton, top, kBarButton, kBarButton);
    const bool lengthFits = ButtonProportions->x() >= LabelTime2->geometry().right() + 1;
    LabelTime2->setVisible(lengthFits);
    LabelTimeSep->setVisible(lengthFits);
    const int barLeft = (lengthFits ? x : LabelTimeSep->x()) + kGap;
    TrackBar->setGeometry(barLeft, top, std::max(0, ButtonProportions->x() - kGap - barLeft), kBarButton);
}
