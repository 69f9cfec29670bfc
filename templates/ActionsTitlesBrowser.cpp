// The templates page's browser in the host window: the marks drawn over the
// thumbnails, the page's buttons, the preview of the selected template, and
// dragging a template onto the timeline.
#include "ActionsTitles.h"

#include "ActionsCheckNewMaterials.h"
#include "FormUtilsViews.h"
#include "HostWindowLink.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "SlideContainer.h"
#include "TThumbnailGrid.h"
#include "TimeLineV21.h"
#include "VeyCategorysPanel.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <cstdlib>

namespace {

// The count's colour: grey, 184 in red, green and blue.
constexpr QRgb kCountColour = 0xB8B8B8;
// How far the pointer moves before a press becomes a drag.
constexpr int kDragThreshold = 3;

// Gives one solid block of colour; BindPage falls back on it when the page brings no picture of
// its own.
QImage drawnIcon(QSize size, QColor colour) {
    QImage icon(size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(colour);
    return icon;
}

// A null widget and a widget without the property both read as 0, because an unset property
// converts to 0.
int tagOf(const QWidget* w) {
    return w ? w->property("Tag").toInt() : 0;
}

void setTag(QWidget* w, int tag) {
    if (w) w->setProperty("Tag", tag);
}

void setVisible(QWidget* w, bool on) {
    if (w) w->setVisible(on);
}

void setEnabled(QWidget* w, bool on) {
    if (w) w->setEnabled(on);
}

// Routes the browser viewport's mouse to the controller.
class TBrowserMouse : public QObject {
public:
    // Keeps a plain pointer to the controller, which owns this filter and hands itself in from
    // BindPage.
    explicit TBrowserMouse(TActionsTitles* Titles) : FTitles(Titles) {}
    // Watches the viewport, not the browser itself, so local positions are viewport positions. The
    // press passes both the local point, for finding the thumbnail, and the global one, from which
    // the drag is measured.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            FTitles->BrowserImageMouseDown(e->button(), e->modifiers(), e->position().toPoint(),
                                           e->globalPosition().toPoint());
            // Press and release are consumed here, so the viewport's own handling of them does not
            // run.
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            FTitles->BrowserImageMouseMove(e->buttons(), e->globalPosition().toPoint());
            // Moves are passed on, so the viewport still handles them after the drag logic has
            // seen them.
            return false;
        }
        case QEvent::MouseButtonRelease:
            FTitles->BrowserImageMouseUp(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        default:
            return false;
        }
    }

private:
    TActionsTitles* FTitles;
};

} // namespace

// Yields -1 when there is no usable position among the slides. With 5 slides, a drop at 2 stays 2,
// while 5 or -1 gives -1; an empty first slide gives -1 whatever the drop position.
int TemplateDropIndex(int DropIndex, int SlideCount, bool FirstSlideEmpty) {
    return DropIndex < 0 || DropIndex >= SlideCount || FirstSlideEmpty ? -1 : DropIndex;
}

// May be called again with another page. The old browser has to be unhooked before FPage is
// overwritten, since afterwards its pointer is gone and its draw callback would still reach this
// object.
void TActionsTitles::BindPage(const TTemplatesPage& Page) {
    if (FPage.Browser) {
        FPage.Browser->OnAfterDrawItem = nullptr;
        if (FBrowserFilter) FPage.Browser->viewport()->removeEventFilter(FBrowserFilter.get());
    }
    FPage = Page;
    if (FPage.NewIcon.isNull()) FPage.NewIcon = drawnIcon(QSize(22, 12), QColor(224, 48, 48));
    if (FPage.CollageInfoIcon.isNull())
        FPage.CollageInfoIcon = drawnIcon(QSize(12, 12), QColor(74, 144, 217));
    BrowserTemplates = FPage.Browser;
    FBrowserGuard = BrowserTemplates;
    if (BrowserTemplates) {
        // The hint is kept because UpdateButtons blanks the tooltip while the browser is empty and
        // puts this text back once it has items.
        FBrowserHint = BrowserTemplates->toolTip();
        BrowserTemplates->OnAfterDrawItem = [this](QPainter& p, int index, const QRect& r) {
            BrowserImageOnDraw(p, index, r);
        };
        // One filter object serves every later binding; it is also the context of the scroll
        // connection below.
        if (!FBrowserFilter) FBrowserFilter = std::make_unique<TBrowserMouse>(this);
        BrowserTemplates->viewport()->installEventFilter(FBrowserFilter.get());
        // The edit buttons move with the thumbnails.
        QObject::disconnect(BrowserTemplates->verticalScrollBar(), nullptr, FBrowserFilter.get(), nullptr);
        // The disconnect just before keeps a second binding to the same browser from running
        // UpdateEditButtons twice for each scroll step.
        QObject::connect(BrowserTemplates->verticalScrollBar(), &QScrollBar::valueChanged,
                         FBrowserFilter.get(), [this] { UpdateEditButtons(); });
    }
    if (FPage.Categories) {
        FPage.Categories->OnChangeSelection = [this] { ShowSelectedCategory(); };
        SelectCategory = [this](const QString& id) {
            FPage.Categories->SetSelectionId(id);
            FPage.Categories->update();
        };
    }
    fillCollageCategoryItems();
    UpdateEditButtons();
}

// Relies on the panel's order: the collages entry is the second one, index 1, so a panel with
// fewer than two entries is left alone.
void TActionsTitles::fillCollageCategoryItems() {
    if (!FPage.Categories || FPage.Categories->VeyCategoryItems().Count() < 2) return;
    TVeyCategoryItem* collages = FPage.Categories->VeyCategoryItems().GetItem(1);
    // Clearing first lets the method run again after the category list changes without doubling
    // the entries.
    collages->SubItems.Clear();
    for (int i = 0; i < CategoryCollages.size(); ++i) {
        TVeyCategoryItem* item =
            collages->SubItems.Add(CategoryCollages[i], QStringLiteral("collages-subitem"));
        // The tag is the index into CategoryCollages; ShowTemplates uses it to find the name
        // filter, so the entries must be refilled whenever that list is rebuilt.
        item->Tag = i;
    }
    FPage.Categories->update();
}

// Gives an empty string without a panel or a selection; the callers' tests for "screens" and
// "collages" then simply fail.
QString TActionsTitles::SelectedCategoryId() const {
    const TVeyCategoryItem* item = FPage.Categories ? FPage.Categories->Selection() : nullptr;
    return item ? item->Id : QString();
}

// With nothing selected the browser and the title keep what they show, and just the buttons are
// brought up to date.
void TActionsTitles::ShowSelectedCategory() {
    const TVeyCategoryItem* item = FPage.Categories ? FPage.Categories->Selection() : nullptr;
    if (item) {
        const QString title = ShowTemplates(item->Id, item->Tag);
        if (FPage.LabelTitle) FPage.LabelTitle->setText(title);
    }
    UpdateButtons();
}

// Lists the same category afresh, for use after its templates changed. The selection and scroll
// position are read first because refilling clears the browser, and painting is held back so the
// cleared state is not seen.
void TActionsTitles::RefillBrowserKeepingView() {
    if (!BrowserTemplates || !FPage.Categories) return;
    const int selected = BrowserTemplates->SelectedIndex();
    const int viewY = BrowserTemplates->ViewY();
    BrowserTemplates->setUpdatesEnabled(false);
    ShowSelectedCategory();
    // If the list has become too short for the old index, the selection stays at the -1 that
    // FillTemplatesBrowser left.
    if (selected < BrowserTemplates->Count()) BrowserTemplates->SetSelectedIndex(selected);
    BrowserTemplates->SetViewY(viewY);
    BrowserTemplates->setUpdatesEnabled(true);
    // ShowSelectedCategory updated the buttons before the selection was restored, so they need a
    // second pass.
    UpdateButtons();
}

void TActionsTitles::UpdateButtons() {
    const QString id = SelectedCategoryId();
    const int count = BrowserTemplates ? BrowserTemplates->Count() : 0;
    const bool selected = BrowserTemplates && BrowserTemplates->SelectedIndex() >= 0;
    if (FPage.LabelEmpty) {
        QString empty =
            id == QLatin1String("screens-user") ? CAPTION_EMPTY_USER_TEMPLATES : CAPTION_EMPTY_TEMPLATES;
        // The caption is written with Windows line ends; the label gets plain newlines.
        FPage.LabelEmpty->setText(empty.replace(QLatin1String("\r\n"), QLatin1String("\n")));
        FPage.LabelEmpty->setVisible(count == 0);
    }
    if (BrowserTemplates) BrowserTemplates->setToolTip(count > 0 ? FBrowserHint : QString());
    // Outside the screens categories the two buttons keep their last enabled state, which does not
    // show because UpdateEditButtons hides them there.
    if (id.contains(QLatin1String("screens"))) {
        setEnabled(FPage.ButtonEditSlide, selected);
        setEnabled(FPage.ButtonDeleteSlide, selected);
    }
    setEnabled(FPage.ButtonAddTemplates, selected);
    UpdateEditButtons();
}

// Places the edit panel and its two buttons over the selected cell, or hides all three. It depends
// on the rectangles that BrowserImageOnDraw records, so a cell that has not been drawn yet gets no
// panel until its first paint.
void TActionsTitles::UpdateEditButtons() {
    const int selected = BrowserTemplates ? BrowserTemplates->SelectedIndex() : -1;
    // The tag carries the selected index, -1 for none; BrowserImageOnDraw compares it with the
    // cell being drawn.
    for (QWidget* w : {FPage.PanelEdit, static_cast<QWidget*>(FPage.ButtonEditSlide),
                       static_cast<QWidget*>(FPage.ButtonDeleteSlide)})
        setTag(w, selected);
    bool show = false;
    if (BrowserTemplates && FPage.PanelEdit && selected >= 0 &&
        size_t(selected) < BrowserTemplatesRects.size() &&
        SelectedCategoryId().contains(QLatin1String("screens"))) {
        const QRect r = BrowserTemplatesRects[size_t(selected)];
        const int top = BrowserTemplates->ViewY();
        const int bottom = top + BrowserTemplates->viewport()->height();
        // Cell rectangles are in content coordinates, like ViewY, so they are compared before any
        // shift. The whole cell must be in view; a partly scrolled one gets no panel.
        if (r.isValid() && r.top() >= top && r.top() + r.height() <= bottom) {
            show = true;
            QWidget* panel = FPage.PanelEdit;
            // Left plus width is used because QRect::right() is one pixel less.
            const int right = r.left() + r.width();
            const int below = r.top() + r.height() - top;
            // The panel ends 8 pixels below the cell. For a cell at 300 with height 100 and a view
            // scrolled to 250, below is 150; a panel 30 high goes to y 128 and ends at 158.
            panel->move(right - panel->width(), below - panel->height() + 8);
            const int side = panel->height() - 2;
            if (FPage.ButtonEditSlide) {
                // The buttons are squares two pixels smaller than the panel's height, set 5 pixels
                // in from its left and right ends. They use the panel's own x and y, so they must
                // share its parent.
                FPage.ButtonEditSlide->setGeometry(panel->x() + 5, panel->y(), side, side);
                FPage.ButtonEditSlide->raise();
            }
            if (FPage.ButtonDeleteSlide) {
                FPage.ButtonDeleteSlide->setGeometry(panel->x() + panel->width() - side - 5, panel->y(), side,
                                                     side);
                FPage.ButtonDeleteSlide->raise();
            }
        }
    }
    setVisible(FPage.PanelEdit, show);
    setVisible(FPage.ButtonEditSlide, show);
    setVisible(FPage.ButtonDeleteSlide, show);
}

// Finds the picture by the browser's index, which works because CurrentTemplates is filled in step
// with the browser's items.
void TActionsTitles::OnSelectPreview() {
    const int index = BrowserTemplates ? BrowserTemplates->SelectedIndex() : -1;
    const QString preview =
        index >= 0 && index < CurrentTemplates.size() ? CurrentTemplates[index] : QString();
    // Covers no selection as well as a picture deleted since the listing; the play button and the
    // hint are not touched on this path.
    if (preview.isEmpty() || !QFileInfo(preview).isFile()) {
        if (FPage.ClearPreview) FPage.ClearPreview();
        return;
    }
    // The project lies beside its preview, and it is opened and searched on each call, so this
    // costs more than a simple lookup.
    const bool animated =
        IsAnimationTemplate(QFileInfo(preview).absolutePath() + QStringLiteral("/Template.tmpfs"));
    setVisible(FPage.ButtonPlayTemplate, animated);
    // The hint appears only while the play button's tag is 0 or less; a button without a tag
    // counts as 0.
    setVisible(FPage.PanelHintAnimation, animated && tagOf(FPage.ButtonPlayTemplate) <= 0);
    if (FPage.ShowPreview) FPage.ShowPreview(preview);
}

// Runs for each cell after the browser has painted it. Besides drawing the marks, it records where
// the cell lies, which is what UpdateEditButtons works from.
void TActionsTitles::BrowserImageOnDraw(QPainter& Painter, int Index, const QRect& Rect) {
    if (!BrowserTemplates || Index < 0 || Index >= BrowserTemplates->Count()) return;
    const int right = Rect.left() + Rect.width();
    const int bottom = Rect.top() + Rect.height();
    if (ActionsNewMaterials && ActionsNewMaterials->IsNewMaterial(CurrentTemplates, Index))
        Painter.drawImage(QPoint(right - FPage.NewIcon.width(), Rect.top() + 2), FPage.NewIcon);
    // A collage's count sits in the cell's bottom band, right-aligned, the
    // info picture before it.
    if (SelectedCategoryId().contains(QLatin1String("collages")) && Index < CountPhotosVideos.size() &&
        CountPhotosVideos[Index] != QLatin1String("0")) {
        const QImage& icon = FPage.CollageInfoIcon;
        const QString count = CountPhotosVideos[Index];
        QFont font = Painter.font();
        font.setBold(true);
        font.setPixelSize(12);
        Painter.save();
        Painter.setFont(font);
        Painter.setPen(QColor::fromRgb(kCountColour));
        Painter.setBrush(Qt::NoBrush);
        const int top = bottom - icon.height();
        // A QRect made from two points includes both corners, hence bottom - 1: with an icon 12
        // high and bottom at 200, the box covers rows 188 to 199.
        const QRect box(QPoint(Rect.left(), top), QPoint(right - 8, bottom - 1));
        Painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, count);
        const int textWidth = QFontMetrics(font).horizontalAdvance(count);
        // Placed from the right edge backwards: an 8 pixel margin, the text, a 4 pixel gap, the
        // icon. With right at 200, text 14 wide and an icon 12 wide, the icon starts at 162.
        Painter.drawImage(QPoint(right - 8 - textWidth - icon.width() - 4, top), icon);
        Painter.restore();
    }
    if (BrowserTemplatesRects.size() != size_t(BrowserTemplates->Count()))
        BrowserTemplatesRects.resize(size_t(BrowserTemplates->Count()));
    // Entries added by the resize are empty rectangles until their cell is drawn, and
    // UpdateEditButtons rejects those as invalid.
    BrowserTemplatesRects[size_t(Index)] = Rect;
    const int selected = BrowserTemplates->SelectedIndex();
    // Two cases move the buttons: the selected cell itself has just been drawn, or another cell is
    // drawn while the buttons are visible and the selected cell is no longer wholly in view.
    if (selected >= 0 && (Index == tagOf(FPage.ButtonEditSlide) ||
                          (FPage.ButtonEditSlide && FPage.ButtonEditSlide->isVisible() &&
                           size_t(selected) < BrowserTemplatesRects.size() &&
                           (BrowserTemplatesRects[size_t(selected)].top() < BrowserTemplates->ViewY() ||
                            BrowserTemplatesRects[size_t(selected)].bottom() >
                                BrowserTemplates->ViewY() + BrowserTemplates->viewport()->height()))))
        UpdateEditButtons();
}

// Null until the first drag, since BrowserImageMouseMove creates the window on demand; the caller
// must not delete it.
QWidget* TActionsTitles::DragDropForm() const {
    return FDragWindow.get();
}

bool TActionsTitles::overTimeLine(const QPoint& Global) const {
    auto* timeLine = static_cast<QWidget*>(FPage.TimeLine);
    return timeLine && timeLine->rect().contains(timeLine->mapFromGlobal(Global));
}

void TActionsTitles::BrowserImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
                                           const QPoint& Point, const QPoint& Global) {
    if (!BrowserTemplates) {
        DragDropProcess = false;
        return;
    }
    // The selected index, the pointer offset and the drag flag are handed to ThumbnailMouseDown;
    // when it returns false the press has no further effect here.
    if (!ThumbnailMouseDown(BrowserTemplates, Button, Modifiers, Point, LastSelectIndex, MouseDxDy,
                            DragDropProcess))
        return;
    BrowserTemplates->viewport()->update();
    if (FPage.ImageSelect) FPage.ImageSelect(LastSelectIndex);
    UpdateEditButtons();
    // Origin for the drag threshold in BrowserImageMouseMove, in global coordinates like the
    // points it is compared with.
    DragDropBegin = Global;
    UpdateButtons();
}

void TActionsTitles::BrowserImageMouseMove(Qt::MouseButtons Buttons, const QPoint& Global) {
    // Ends a drag whose button release never reached the viewport.
    if (!(Buttons & Qt::LeftButton)) DragDropProcess = false;
    const bool shown = FDragWindow && FDragWindow->isVisible();
    // Both axes must stay within the threshold: after a press at 100,100 the point 103,97 is still
    // a click, while 104,100 starts the drag.
    const bool near = std::abs(Global.x() - DragDropBegin.x()) <= kDragThreshold &&
                      std::abs(Global.y() - DragDropBegin.y()) <= kDragThreshold;
    // Once the window is shown it follows the pointer, even back near the starting point; the
    // threshold matters only for opening it.
    if (near || !DragDropProcess || shown) {
        if (shown) {
            FDragWindow->move(Global - MouseDxDy);
            if (!DragDropProcess) FDragWindow->hide();
        }
    } else if (BrowserTemplates && LastSelectIndex >= 0 && LastSelectIndex < BrowserTemplates->Count()) {
        if (!FDragWindow) {
            // Created once and reused by later drags. It has no parent, so it floats over the
            // whole screen instead of being clipped to the page.
            FDragWindow = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
            FDragWindow->setObjectName(QStringLiteral("DragDropForm"));
        }
        // The pressed thumbnail as the browser shows it.
        QRect r = BrowserTemplates->ItemRect(LastSelectIndex);
        // ItemRect is in content coordinates, while grab needs viewport ones.
        r.translate(0, -BrowserTemplates->ViewY());
        FDragWindow->setPixmap(BrowserTemplates->viewport()->grab(r));
        FDragWindow->resize(r.size());
        FDragWindow->move(Global - MouseDxDy);
        FDragWindow->show();
    }
    if (!FDragWindow || !FDragWindow->isVisible() || !FPage.TimeLine) return;
    if (overTimeLine(Global)) {
        // Repeated on every move over the timeline so it can follow the pointer; the flag records
        // that a StopMoving is owed.
        FPage.TimeLine->StartMoving(mmFrame, static_cast<QWidget*>(FPage.TimeLine)->mapFromGlobal(Global));
        FTimeLineMoving = true;
    } else if (FTimeLineMoving) {
        FPage.TimeLine->StopMoving();
        FTimeLineMoving = false;
    }
}

void TActionsTitles::BrowserImageMouseUp(const QPoint& Global) {
    DragDropProcess = false;
    // StopMoving is asked for the drop position only if the timeline was told of the drag;
    // otherwise the result is -1.
    const int drop = FPage.TimeLine && FTimeLineMoving ? FPage.TimeLine->StopMoving() : -1;
    FTimeLineMoving = false;
    if (FDragWindow && FDragWindow->isVisible()) {
        FDragWindow->hide();
        if (overTimeLine(Global)) {
            // Without a slide container the count is 0, so TemplateDropIndex gives -1.
            const int index = TemplateDropIndex(drop, SlideContainer ? SlideContainer->Count() : 0,
                                                Host && Host->FirstSlideEmpty());
            PasteTemplate(TTemplateSender::BrowserTemplates, QString(), index, false, false);
        }
    }
    UpdateButtons();
    // Runs after every release, including a plain click that dropped nothing.
    if (FPage.AfterDrop) FPage.AfterDrop();
}

// Cancels a drag without pasting anything; does nothing when no drag is under way.
void TActionsTitles::BrowserStopDragStopProcess() {
    if (!DragDropProcess) return;
    DragDropProcess = false;
    if (FDragWindow && FDragWindow->isVisible()) FDragWindow->hide();
}
