/*
 * Builds an editing panel for the texts of one slide and carries what is typed back into the text
 * layers of the show. FillFromSlide reads the layer groups and creates the editors; a property on
 * an editor holds its index into SlideLayers, which is how typed text, the modified mark and the
 * preview moment find their layers again. A change marks the editor and restarts a timer, and
 * ApplyTexts later writes the marked editors out. Focus changes pass through eventFilter, which
 * reports a moment of the show through OnShowTextMoment and refreshes the colours.
 * AddSlideTextPanel stacks such panels down a scroll area and keeps the running position in Top.
 */
#include "FormPanelSlideText.h"

#include "InterfaceTexts.h"
#include "Layer.h"
#include "RenderWake.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "SlideLayerUtils.h"
#include "VeyOpenGLLayers.h"
#include "VeyTemplatesUtils.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

constexpr int kMargin = 8;
constexpr int kEditorGap = 6;
constexpr int kMemoMaxHeight = 88;
constexpr int kSpacerHeight = 12;
// Holds the editor's index into SlideLayers. Editors() also uses its presence to tell real editors
// from the other children of PanelClient.
const char* const kGroupProperty = "wcTextGroup";
// Set when an editor's text differs from what was last applied; ApplyTexts handles the marked
// editors and clears the mark.
const char* const kModifiedProperty = "wcModified";

// Gives an empty string for a widget that is neither of the two editor kinds, or for null, as
// qobject_cast then yields null.
QString editorText(const QWidget* Editor) {
    if (auto* edit = qobject_cast<const QLineEdit*>(Editor)) return edit->text();
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(Editor)) return memo->toPlainText();
    return QString();
}

void setEditorText(QWidget* Editor, const QString& Text) {
    if (auto* edit = qobject_cast<QLineEdit*>(Editor)) edit->setText(Text);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(Editor)) memo->setPlainText(Text);
}

// Trimming first keeps a trailing line break from counting: "Title\n" is a single line, "A\nB" is
// not.
bool isMultiLine(const QString& Text) {
    const QString t = Text.trimmed();
    return t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'));
}

} // namespace

TFormPanelSlideText::TFormPanelSlideText(QWidget* Owner) : QFrame(Owner) {
    setObjectName(QStringLiteral("FormPanelSlideText"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette frame = palette();
    frame.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF2));
    frame.setColor(QPalette::WindowText, QColor(0xC6, 0xC6, 0xC6));
    setPalette(frame);

    LabelTitle = new QLabel(this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    QFont bold = LabelTitle->font();
    bold.setBold(true);
    LabelTitle->setFont(bold);
    // The frame's grey is for the border only: the title takes the
    // program's text colour (an empty palette would inherit the grey).
    QPalette titleColours = LabelTitle->palette();
    titleColours.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    LabelTitle->setPalette(titleColours);
    ButtonDelText = new QPushButton(CAPTION_WIZ_CLEAR_TEXT_ON_SLIDE, this);
    ButtonDelText->setObjectName(QStringLiteral("ButtonDelText"));
    ButtonDelText->setFlat(true);
    ButtonDelText->setCursor(Qt::PointingHandCursor);
    ButtonDelText->hide();
    PanelClient = new QWidget(this);
    PanelClient->setObjectName(QStringLiteral("PanelClient"));
    PanelClient->setAutoFillBackground(true);
    // Tag holds the first group that has an editor, -1 while there is none. It stands for the
    // whole panel when the focus is on the panel itself and not in an editor.
    PanelClient->setProperty("Tag", -1);
    // This hidden line edit and the hidden memo below are patterns: buildEditors copies their
    // font, height, length limit and scroll bar policy, and takes its starting position from the
    // line edit.
    EditExample = new QLineEdit(PanelClient);
    EditExample->setObjectName(QStringLiteral("EditExample"));
    EditExample->setMaxLength(1024);
    EditExample->setGeometry(kMargin, kMargin, 100, 26);
    EditExample->hide();
    MemoExample = new QPlainTextEdit(PanelClient);
    MemoExample->setObjectName(QStringLiteral("MemoExample"));
    MemoExample->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoExample->setGeometry(kMargin, kMargin, 100, 52);
    MemoExample->hide();
    TimerUpdateSlideShowText = new QTimer(this);
    TimerUpdateSlideShowText->setObjectName(QStringLiteral("TimerUpdateSlideShowText"));
    // Starting a running timer begins its interval anew, so a burst of typing ends in one
    // ApplyTexts call.
    TimerUpdateSlideShowText->setSingleShot(true);
    TimerUpdateSlideShowText->setInterval(400);
    connect(TimerUpdateSlideShowText, &QTimer::timeout, this, [this] { ApplyTexts(); });
    connect(ButtonDelText, &QPushButton::clicked, this, [this] { ButtonDelTextClick(); });
    PanelClient->installEventFilter(this);
    LabelTitle->installEventFilter(this);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(kMargin, 4, kMargin, 0);
    header->addWidget(LabelTitle, 1);
    header->addWidget(ButtonDelText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    layout->addLayout(header);
    layout->addWidget(PanelClient, 1);
}

// Limited to direct children, so the inner widgets of a memo are not returned. The order is that
// of creation, which in buildEditors is group order.
QList<QWidget*> TFormPanelSlideText::Editors() const {
    QList<QWidget*> editors;
    for (QWidget* w : PanelClient->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != EditExample && w != MemoExample && w->property(kGroupProperty).isValid()) editors << w;
    return editors;
}

// The order matters: buildEditors reads SlideLayers, and UpdateComponents needs both IndexSlide
// and the finished editors. A slide that is not in the show leaves IndexSlide at -1, which gives
// an empty title and a text moment of 0.
bool TFormPanelSlideText::FillFromSlide(TSlideContainer* Show, TSlide* Slide) {
    SlideShow = Show;
    IndexSlide = -1;
    for (int i = 0; Show && i < Show->Count(); ++i)
        if (Show->Get(i) == Slide) IndexSlide = i;
    SlideLayers.clear();
    GetSlideTextLayers(Slide, SlideLayers);
    buildEditors();
    UpdateComponents();
    return !SlideLayers.empty();
}

void TFormPanelSlideText::buildEditors() {
    // Editors of an earlier fill go first; their group numbers would refer to the old SlideLayers.
    qDeleteAll(Editors());
    PanelClient->setProperty("Tag", -1);
    const int width = std::max(100, PanelClient->width() - 2 * kMargin);
    int y = EditExample->y();
    for (size_t i = 0; i < SlideLayers.size(); ++i) {
        // An empty group gets no editor but keeps its number, so an editor's position in the list
        // may differ from its group index.
        if (SlideLayers[i].empty()) continue;
        const QString text = GetLayerText(SlideLayers[i].front().Layer);
        QWidget* editor = nullptr;
        if (isMultiLine(text)) {
            auto* memo = new QPlainTextEdit(PanelClient);
            memo->setFont(MemoExample->font());
            memo->setVerticalScrollBarPolicy(MemoExample->verticalScrollBarPolicy());
            memo->setPlainText(text);
            // With a font height of 16 a line counts as 19 pixels: two lines need 2 * 19 + 24 =
            // 62, while four need 100 and are cut to 88, leaving the rest to the scroll bar. Short
            // texts get at least the height of MemoExample.
            const int lines = int(text.trimmed().count(QLatin1Char('\n'))) + 1;
            const int lineHeight = int(std::lround(memo->fontMetrics().height() * 1.2));
            const int height =
                std::min(std::max(MemoExample->height(), lines * lineHeight + 24), kMemoMaxHeight);
            memo->setGeometry(kMargin, y, width, height);
            // Connected after the text is set, so filling the editor does not mark it as modified;
            // the line edit below follows the same order.
            connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { editorChanged(memo); });
            editor = memo;
        } else {
            auto* edit = new QLineEdit(PanelClient);
            edit->setFont(EditExample->font());
            edit->setMaxLength(EditExample->maxLength());
            edit->setText(text);
            edit->setGeometry(kMargin, y, width, EditExample->height());
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { editorChanged(edit); });
            editor = edit;
        }
        editor->setProperty(kGroupProperty, int(i));
        editor->setProperty(kModifiedProperty, false);
        editor->installEventFilter(this);
        editor->show();
        y += editor->height() + kEditorGap;
        if (PanelClient->property("Tag").toInt() == -1) PanelClient->setProperty("Tag", int(i));
    }
    // y already includes the gap after the last editor, which is swapped for the bottom margin.
    // One 26-pixel line edit gives y = 8 + 26 + 6 = 40 and a height of 42, that is 8 above and 8
    // below.
    PanelClient->setFixedHeight(y + kMargin - kEditorGap);
    // AddSlideTextPanel reads the panel's height right after filling, so it must be up to date
    // here.
    adjustSize();
}

bool TFormPanelSlideText::hasFocusInside() const {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == PanelClient || PanelClient->isAncestorOf(focus));
}

void TFormPanelSlideText::UpdateComponents() {
    QString title;
    // The first-slide title wins when the show has a single slide, as index 0 is tested before the
    // last index.
    if (IndexSlide == 0)
        title = CAPTION_FIRST_SLIDE_TITLE;
    else if (IndexSlide > 0 && SlideShow && IndexSlide == SlideShow->Count() - 1)
        title = CAPTION_LAST_SLIDE_TITLE;
    else if (IndexSlide > 0)
        title =
            QString(CAPTION_NUM_SLIDE_TITLE).replace(QStringLiteral("%d"), QString::number(IndexSlide + 1));
    LabelTitle->setText(title);
    bool anyText = false;
    for (QWidget* editor : Editors())
        if (editor->isVisibleTo(PanelClient) && !editorText(editor).isEmpty()) anyText = true;
    // The clear button shows while the focus is in the panel's client area and there is text to
    // clear; the same flag picks the background shade.
    const bool focused = hasFocusInside();
    ButtonDelText->setEnabled(anyText);
    ButtonDelText->setVisible(anyText && focused);
    QPalette client = PanelClient->palette();
    client.setColor(QPalette::Window, focused ? QColor(0xEE, 0xEE, 0xEE) : QColor(0xE6, 0xE6, 0xE6));
    PanelClient->setPalette(client);
}

// The guard lets ButtonDelTextClick empty the editors without starting the timer for them.
void TFormPanelSlideText::editorChanged(QWidget* Editor) {
    if (FUpdatingComponents) return;
    Editor->setProperty(kModifiedProperty, true);
    TimerUpdateSlideShowText->start();
    UpdateComponents();
}

void TFormPanelSlideText::ApplyTexts() {
    // Needed for the direct call from ButtonDelTextClick: a run still pending from earlier typing
    // would otherwise follow this one.
    TimerUpdateSlideShowText->stop();
    if (!SlideShow) return;
    bool changed = false;
    try {
        // New texts get new textures: the contexts take their references on
        // the slides they draw next (the slide is marked per layer below).
        const TSlideChangeScope change(SlideShow, nullptr);
        for (QWidget* editor : Editors()) {
            if (!editor->property(kModifiedProperty).toBool()) continue;
            // Cleared before the layers are touched, so a text that throws is not tried again
            // until it is edited or cleared.
            editor->setProperty(kModifiedProperty, false);
            const int group = editor->property(kGroupProperty).toInt();
            if (group < 0 || group >= int(SlideLayers.size())) continue;
            const QString text = editorText(editor);
            for (const TTextLayerInfo& info : SlideLayers[size_t(group)]) {
                if (text.trimmed().isEmpty()) {
                    // The layer is hidden but keeps its old text, since SetLayerText is not called
                    // for an empty one.
                    info.Layer->Visible = false;
                } else {
                    // Shown again also when the text is the one it had before
                    // it was cleared.
                    info.Layer->Visible = true;
                    if (GetLayerText(info.Layer) != text) SetLayerText(0, info.Layer, text, SlideShow);
                }
                if (info.Slide) info.Slide->Modified = true;
                changed = true;
            }
        }
    } catch (...) {
        // A text that cannot be laid out leaves the layer as it was.
    }
    // Comes after the try block, when the change scope has already ended, and is skipped when no
    // layer was touched.
    if (changed) WakeRenderThreads();
}

void TFormPanelSlideText::ButtonDelTextClick() {
    FUpdatingComponents = true;
    for (QWidget* editor : Editors()) {
        setEditorText(editor, QString());
        // editorChanged returns early while the flag is set, so the mark has to be set by hand for
        // ApplyTexts to pick the editor up.
        editor->setProperty(kModifiedProperty, true);
    }
    FUpdatingComponents = false;
    ApplyTexts();
    showTextOf(PanelClient);
}

// Layer times are fractions of the slide's length. Spans 0.2..0.8 and 0.4..1.0 overlap in
// 0.4..0.8, middle 0.6; on a slide that begins at 10 s, lasts 5 s and has a 1 s transition the
// result is 10 + min(3, 4) = 13 s. A group out of range uses the whole slide, so its middle is
// 0.5.
double TFormPanelSlideText::TextMoment(int Group) const {
    if (!SlideShow || IndexSlide < 0 || IndexSlide >= SlideShow->Count()) return 0;
    const TSlide* slide = SlideShow->Get(IndexSlide);
    double begin = 0, end = 1;
    if (Group >= 0 && Group < int(SlideLayers.size()))
        for (const TTextLayerInfo& info : SlideLayers[size_t(Group)]) {
            double b = 0, e = 1;
            GetLayerVisibleTime(info.Layer, SlideShow, b, e);
            begin = std::max(begin, b);
            end = std::min(end, e);
        }
    const double middle = std::clamp((begin + end) / 2, 0.0, 1.0);
    const double length = slide->mTimeLength;
    return slide->mBeginTime + std::min(length * middle, length - slide->mAnimationLength);
}

// A widget without a group property reports no moment and just gets the colours and the button
// refreshed; so does the panel while its Tag is -1.
void TFormPanelSlideText::showTextOf(QWidget* Editor) {
    const QVariant group =
        Editor == PanelClient ? PanelClient->property("Tag") : Editor->property(kGroupProperty);
    if (OnShowTextMoment && group.isValid() && group.toInt() >= 0)
        OnShowTextMoment(TextMoment(group.toInt()));
    UpdateComponents();
}

// Sees the events of PanelClient, LabelTitle, the editors and, once AddSlideTextPanel has
// installed it there, the parent widget. Events are observed and passed on to the base class, not
// swallowed.
bool TFormPanelSlideText::eventFilter(QObject* Watched, QEvent* Event) {
    auto* widget = qobject_cast<QWidget*>(Watched);
    switch (Event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (widget && (widget == PanelClient || PanelClient->isAncestorOf(widget))) showTextOf(widget);
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        UpdateComponents();
        break;
    case QEvent::MouseButtonPress:
        // Giving PanelClient the focus raises a FocusIn, which comes back through this filter and
        // leads the preview to the first text.
        if (Watched == LabelTitle || Watched == PanelClient) PanelClient->setFocus(Qt::MouseFocusReason);
        break;
    case QEvent::Resize:
        // Panels follow the width of the list they are in, and the editors
        // the width of their panel.
        if (Watched == parentWidget()) setFixedWidth(std::max(0, parentWidget()->width() - 2 * kMargin));
        // The editors are placed by hand and not by a layout, so they must be widened here, with
        // the same lower limit of 100 as in buildEditors.
        if (Watched == PanelClient)
            for (QWidget* editor : Editors())
                editor->resize(std::max(100, PanelClient->width() - 2 * kMargin), editor->height());
        break;
    default:
        break;
    }
    return QFrame::eventFilter(Watched, Event);
}

void TFormPanelSlideText::mousePressEvent(QMouseEvent* Event) {
    PanelClient->setFocus(Qt::MouseFocusReason);
    QFrame::mousePressEvent(Event);
}

void AddSlideTextPanel(QWidget* Content, TSlideContainer* Show, TSlide* Slide, int& Top,
                       const std::function<void(double ShowSeconds)>& OnShowTextMoment) {
    // Without a content widget, a show or a slide that belongs to it, Top stays as it was.
    if (!Content || !Show || !Slide) return;
    int index = -1;
    for (int i = 0; i < Show->Count(); ++i)
        if (Show->Get(i) == Slide) index = i;
    if (index < 0) return;
    auto* panel = new TFormPanelSlideText(Content);
    panel->PanelClient->setFocusPolicy(Qt::ClickFocus);
    panel->setFixedWidth(std::max(0, Content->width() - 2 * kMargin));
    if (panel->FillFromSlide(Show, Slide)) {
        panel->OnShowTextMoment = OnShowTextMoment;
        // Lets the panel see the resizing of its parent, which its eventFilter answers by setting
        // its own width.
        Content->installEventFilter(panel);
        panel->move(kMargin, Top + kMargin);
        panel->show();
        // Counts a margin above and one below: a panel 90 high added at Top 0 sits at 8 and moves
        // Top to 106.
        Top += panel->height() + 2 * kMargin;
    } else {
        // A slide without texts takes no room in the list; a panel that is kept belongs to
        // Content.
        delete panel;
    }
    // Runs even when the last slide has no texts of its own, but not while Top is still 0, so an
    // empty list gets no spacer.
    if (index == Show->Count() - 1 && Top > 0) {
        auto* spacer = new QWidget(Content);
        spacer->setObjectName(QStringLiteral("PanelTextSpacer"));
        spacer->setGeometry(0, Top, Content->width(), kSpacerHeight);
        spacer->show();
        Top += kSpacerHeight;
    }
}
