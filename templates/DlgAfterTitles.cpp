/*
 * Lets the user edit a slide's title texts in boxes that are generated anew when the window shows.
 * LayersToComponents makes one box per non-empty group and stores the group's index in the box's
 * Tag property; ApplyToSlide later follows that index back into Layers. Layers therefore has to be
 * filled before the window shows and keep its order until the texts are applied. The Apply button
 * just ends the dialog with accept; writing the texts is a separate call to ApplyToSlide.
 */
#include "DlgAfterTitles.h"

#include "ActionsSkins.h"
#include "ButtonKeys.h"
#include "Localization.h"
#include "Slide.h"
#include "SlideContainer.h"
#include "VeyOpenGLLayers.h"
#include "VeyTemplatesUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <mutex>

namespace {

constexpr int kClientWidth = 634;
constexpr int kClientHeight = 480;
constexpr int kMaxHeight = 508;
constexpr int kMemoLineHeight = 20;
constexpr int kMemoMaxHeight = 340;
constexpr int kBoxGap = 16;

template <typename T> T* named(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TFormAfterTitles::TFormAfterTitles(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    setObjectName(QStringLiteral("FormAfterTitles"));
    setWindowTitle(QStringLiteral("Титры"));
    resize(kClientWidth, kClientHeight);
    setMaximumHeight(kMaxHeight);
    LabelTitle = named<QLabel>(this, "LabelTitle");
    LabelTitle->setText(QStringLiteral("Замените текст на свой:"));
    LabelTitle->setGeometry(24, 12, 580, 24);
    QFont title = LabelTitle->font();
    title.setPixelSize(16);
    title.setBold(true);
    LabelTitle->setFont(title);
    LabelSubTitle = named<QLabel>(this, "LabelSubTitle");
    LabelSubTitle->setText(QStringLiteral("Также вы можете добавить или заменить текстовые слои позже."));
    LabelSubTitle->setGeometry(24, 38, 580, 20);
    ScrollBoxClient = named<QScrollArea>(this, "ScrollBoxClient");
    ScrollBoxClient->setGeometry(24, 66, 580, 349);
    ScrollBoxClient->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBoxClient->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget hands it to the scroll area. The area does not
    // resize its content by default, so LayersToComponents sizes this widget itself.
    FContent = new QWidget;
    FContent->setObjectName(QStringLiteral("ScrollBoxClientContent"));
    ScrollBoxClient->setWidget(FContent);
    // The two examples are children of the dialog and not of FContent, so Boxes() does not return
    // them and a rebuild does not delete them. They stay hidden and lend fonts, colours and sizes
    // to the generated boxes.
    MemoEditExample = named<QPlainTextEdit>(this, "MemoEditExample");
    MemoEditExample->setGeometry(0, 0, 300, 84);
    MemoEditExample->hide();
    EditTextExample = named<QLineEdit>(this, "EditTextExample");
    EditTextExample->setGeometry(0, 0, 300, 30);
    EditTextExample->setMaxLength(200);
    EditTextExample->hide();
    for (QWidget* example :
         {static_cast<QWidget*>(MemoEditExample), static_cast<QWidget*>(EditTextExample)}) {
        QPalette pal = example->palette();
        pal.setColor(QPalette::Base, Qt::white);
        example->setPalette(pal);
    }
    PanelBottom = named<QWidget>(this, "PanelBottom");
    CheckBoxNoShow = named<QCheckBox>(PanelBottom, "CheckBoxNoShow");
    CheckBoxNoShow->setText(QStringLiteral("Не показывать этот диалог"));
    CheckBoxNoShow->setGeometry(24, 12, 300, 26);
    ButtonApply = named<QPushButton>(PanelBottom, "ButtonApply");
    ButtonApply->setText(QStringLiteral("Применить"));
    ButtonApply->setDefault(true);
    ButtonApply->setGeometry(kClientWidth - 24 - 2 * 110 - 8, 10, 110, 30);
    connect(ButtonApply, &QPushButton::clicked, this, &QDialog::accept);
    ButtonCancel = named<QPushButton>(PanelBottom, "ButtonCancel");
    ButtonCancel->setText(QStringLiteral("Отмена"));
    ButtonCancel->setGeometry(kClientWidth - 24 - 110, 10, 110, 30);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    PanelBottom->setGeometry(0, kClientHeight - 50, kClientWidth, 50);
    TranslateForm(this, QStringLiteral("VERSION950"));
    ApplySkinIfAny(this);
}

TFormAfterTitles::~TFormAfterTitles() {
    // isHidden asks about the check box itself; isVisible would also be false when just the window
    // is off the screen. The bool behind the pointer has to outlive the dialog.
    if (ShowDlgAfterTitles && !CheckBoxNoShow->isHidden()) *ShowDlgAfterTitles = !CheckBoxNoShow->isChecked();
}

void TFormAfterTitles::showEvent(QShowEvent* Event) {
    // Comes before the base handler, which positions the dialog and so needs its final size.
    LayersToComponents();
    QDialog::showEvent(Event);
}

QList<QWidget*> TFormAfterTitles::Boxes() const {
    QList<QWidget*> boxes;
    // Direct children only, since a memo has inner widgets of its own.
    for (QWidget* w : FContent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) boxes << w;
    return boxes;
}

void TFormAfterTitles::LayersToComponents() {
    ScrollBoxClient->verticalScrollBar()->setValue(0);
    ScrollBoxClient->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    qDeleteAll(FContent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    int y = 0;
    const int width = ScrollBoxClient->width() - 8;
    try {
        for (size_t i = 0; i < Layers.size(); ++i) {
            // An empty group gets no box, so a box's position can differ from its group's index;
            // Tag holds the index.
            if (Layers[i].empty()) continue;
            const QString text = GetLayerText(Layers[i].front().Layer);
            QWidget* box = nullptr;
            // Trimmed for the test alone: a text that merely ends in a line break still gets a
            // one-line edit.
            if (text.trimmed().contains(QLatin1Char('\n')) || text.trimmed().contains(QLatin1Char('\r'))) {
                auto* memo = new QPlainTextEdit(FContent);
                memo->setFont(MemoEditExample->font());
                memo->setPalette(MemoEditExample->palette());
                memo->setPlainText(text.left(600));
                const int lines = int(text.count(QLatin1Char('\n'))) + 1;
                const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
                // With a 17-pixel scroll bar, three lines ask for 3 * 20 + 16 + 17 = 93 pixels;
                // two lines ask for 73 and are raised to the example's 84.
                const int height =
                    std::clamp(lines * kMemoLineHeight + 16 + bar, MemoEditExample->height(), kMemoMaxHeight);
                memo->setGeometry(0, y, width, height);
                box = memo;
            } else {
                auto* edit = new QLineEdit(FContent);
                edit->setFont(EditTextExample->font());
                edit->setPalette(EditTextExample->palette());
                edit->setMaxLength(EditTextExample->maxLength());
                edit->setText(text);
                edit->setGeometry(0, y, width, EditTextExample->height());
                box = edit;
            }
            box->setProperty("Tag", int(i));
            box->show();
            y += box->height() + kBoxGap;
        }
    } catch (...) {
        // The boxes made so far stay; the window is sized for them below.
    }
    FContent->resize(width + 8, y);
    ScrollBoxClient->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Two one-line boxes of 30 give y = 92 and a window of 66 + 92 + 50 + 8 = 216.
    const int height = ScrollBoxClient->y() + y + PanelBottom->height() + 8;
    // The order matters: the dialog is sized first, the panel goes to its bottom edge and the
    // scroll area takes what is left. At the limit of 508 the panel starts at 458 and the area is
    // 458 - 66 - 8 = 384 high.
    resize(kClientWidth, std::min(height, kMaxHeight));
    PanelBottom->setGeometry(0, this->height() - PanelBottom->height(), kClientWidth, PanelBottom->height());
    ScrollBoxClient->resize(ScrollBoxClient->width(),
                            std::max(0, PanelBottom->y() - ScrollBoxClient->y() - 8));
}

bool TFormAfterTitles::ApplyToSlide(TSlide* Slide) {
    bool changed = false;
    TSlideContainer* show = SlideShow ? SlideShow : SlideContainer.get();
    const TBusyCursor busy;
    // The new texts get new textures: the contexts take their references on
    // the slides they draw next.
    const TSlideChangeScope change(show, Slide);
    for (QWidget* box : Boxes()) {
        QString text;
        int tag = -1;
        if (auto* edit = qobject_cast<QLineEdit*>(box)) {
            text = edit->text();
            tag = box->property("Tag").toInt();
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
            text = memo->toPlainText();
            tag = box->property("Tag").toInt();
        }
        if (tag < 0 || tag >= int(Layers.size())) continue;
        for (const TTextLayerInfo& info : Layers[size_t(tag)]) {
            // The box was filled from the group's first layer. A group holding A, A, B therefore
            // gets A in its third layer even if the user typed nothing, and the result is true.
            if (GetLayerText(info.Layer) == text) continue;
            SetLayerText(0, info.Layer, text, show);
            changed = true;
        }
    }
    return changed;
}
