/*
 * Builds two dialogs for editing a text animation preset: one edits the whole preset, the other
 * picks one animation kind and its value range. The main dialog works on its own Preset copy,
 * taken from the layer in SetLayer and written back in ButtonApplyClick, so cancelling leaves the
 * layer as it was. PresetToComponents fills the controls and rebuilds both lists from that copy,
 * while ComponentsToPreset carries the combos and times the other way, with UpdatingComponents
 * keeping the two from triggering each other. List entries are changed directly in the key frame's
 * Values, after which the rows are made anew. The delegate draws rows and icons, and the event
 * filter turns clicks and keys into add, edit and delete.
 */
#include "DlgPresetAnimText.h"
#include "ButtonKeys.h"

#include "ActionsHistorySlide.h"
#include "ActionsSkins.h"
#include "DialogFit.h"
#include "InterfaceTexts.h"
#include "Localization.h"
#include "SlideContainer.h"
#include "VeyMessageDialog.h"
#include "VeyOpenGLLayers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kAnimRowHeight = 30;
constexpr int kAnimAddButtonHeight = 26; // the add row is this plus 4
constexpr int kAnimAddButtonWidth = 190;
// The add dialog offers one kind out of 1, 2 and 5, one out of 3, 4 and 6, and each of 7 to 15
// once: 1 + 1 + 9 = 11 entries at most. With 11 rows nothing is left to add.
constexpr int kAnimMaxRowsWithAdd = 10; // more entries and the add row goes
// Two halves of 22 pixels each. The drawing in drawAnimRowIcons and the hit test in listMouse both
// rely on this split, so change them together.
constexpr int kAnimIconsWidth = 44;     // edit icon, then delete icon
// Stands in for a range in the off-screen moves: kinds 1 and 3 store it negated in both Min and
// Max, kinds 2 and 4 store it as it is.
constexpr int kAnimOffScreen = 100000;

// Slot i holds the caption of kind i + 1. The slots are empty strings until InitAnimTextParamNames
// has run, so lookups by name need that call first.
std::array<QString, 15>& animTextParamNames() {
    static std::array<QString, 15> names;
    return names;
}

// The unit sign, bounds, text length and default of a value kind.
struct TAnimParamEditSpec {
    // Length counts the sign as well as the digits: "-100%" takes five characters, "100%" four and
    // "255" three.
    QString Sign;
    int Min, Max, Length;
    int Default;
};

// Its caller asks for kinds 5 to 15, so the final return serves kind 15: a percentage like 5 to 7,
// but starting at 100 instead of 0.
TAnimParamEditSpec animParamEditSpec(int Idx) {
    if (Idx >= 5 && Idx <= 7) return {QStringLiteral("%"), 0, 0, 5, 0};
    if (Idx >= 8 && Idx <= 10) return {QStringLiteral("°"), 0, 0, 5, 0};
    if (Idx >= 11 && Idx <= 13) return {QString(), 0, 255, 3, 255};
    if (Idx == 14) return {QStringLiteral("%"), 0, 100, 4, 100};
    return {QStringLiteral("%"), 0, 0, 5, 100};
}

// The value range as a row shows it.
QString animRangeText(const TAnimTextMinMax& v) {
    // Kinds 1 to 4 fall through to the empty string at the end. The delegate tests for that
    // emptiness to give the name the room of the range, so a new kind with values needs a branch
    // here.
    const QString lo = QString::number(v.Min), hi = QString::number(v.Max);
    if (v.Idx >= 8 && v.Idx <= 10) return lo + QStringLiteral("° - ") + hi + QStringLiteral("°");
    if (v.Idx >= 11 && v.Idx <= 13) return lo + QStringLiteral(" - ") + hi;
    if ((v.Idx >= 5 && v.Idx <= 7) || v.Idx == 14 || v.Idx == 15)
        return lo + QStringLiteral("% - ") + hi + QStringLiteral("%");
    return QString();
}

// The entry role holds the index into the key frame's Values, or -1 for the add row. The second
// role holds a QVector<int> in the order Idx, Min, Max, which paint unpacks by position.
constexpr int kAnimEntryRole = Qt::UserRole;
constexpr int kAnimMinMaxRole = Qt::UserRole + 1;

// Centres the button and leaves 2 pixels above and below it. In a row 400 wide the button is 190
// wide and starts 105 pixels from the left; a row narrower than 194 shrinks it to the row width
// less 4.
QRect addButtonRectIn(const QRect& Row) {
    const int w = std::min(kAnimAddButtonWidth, Row.width() - 4);
    return QRect(Row.left() + (Row.width() - w) / 2, Row.top() + 2, w, kAnimAddButtonHeight);
}

// A pencil and a cross: the edit and delete icons of a row.
void drawAnimRowIcons(QPainter& p, const QRect& Row) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The centre of the left half of the icon strip: 44 - 11 = 33 pixels in from the right edge.
    // The cross below sits 11 pixels in, the centre of the right half.
    const QPoint c1(Row.right() - kAnimIconsWidth + 11, Row.center().y());
    p.setPen(QPen(QColor(70, 110, 170), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c1 + QPoint(-5, 5), c1 + QPoint(5, -5));
    p.drawLine(c1 + QPoint(-6, 6), c1 + QPoint(-4, 6));
    const QPoint c2(Row.right() - 22 + 11, Row.center().y());
    p.setPen(QPen(QColor(190, 60, 60), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c2 + QPoint(-4, -4), c2 + QPoint(4, 4));
    p.drawLine(c2 + QPoint(-4, 4), c2 + QPoint(4, -4));
    p.restore();
}

// The keyboard's row, outlined.
void drawKeyboardRow(QPainter* p, const QStyleOptionViewItem& Option) {
    // The lists have selection switched off, so this outline on the focused current row is what
    // shows where Enter and Delete will act.
    if (!(Option.state & QStyle::State_HasFocus)) return;
    p->save();
    p->setPen(QPen(Option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
    p->drawRect(Option.rect.adjusted(1, 1, -2, -2));
    p->restore();
}

// Draws the entry rows and the add row of one list; the add row's button
// remembers where it was drawn, so clicks find it.
class TAnimListDelegate : public QStyledItemDelegate {
public:
    // The form is the parent and so frees the delegate: a Qt view does not take ownership of a
    // delegate it is given.
    TAnimListDelegate(TFormPresetAnimText* Form, int KeyFrame)
        : QStyledItemDelegate(Form), FForm(Form), FKeyFrame(KeyFrame) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        // A negative entry index marks the add row. Both heights come to 30 now, but they depend
        // on separate constants, which the item size hints in PresetToComponents use too.
        const bool add = Index.data(kAnimEntryRole).toInt() < 0;
        return {Option.rect.width(), add ? kAnimAddButtonHeight + 4 : kAnimRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        const QRect r = Option.rect;
        if (Index.data(kAnimEntryRole).toInt() < 0) {
            // The rectangle is in viewport coordinates, the same as the mouse positions in
            // listMouse, so the two compare directly. Painting is what makes the button clickable:
            // before the first paint the stored rectangle is empty.
            const QRect b = addButtonRectIn(r);
            (FKeyFrame == 2 ? FForm->LastAddButtonRect2 : FForm->LastAddButtonRect1) = b;
            QStyleOptionButton button;
            button.rect = b;
            button.text = QStringLiteral("+  ") + CAPTION_ANIM_TEXT_ADD_ANIM;
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            // LastMousePos is shared by both lists; the filter sets it to (-1, -1) on leaving a
            // viewport so that the highlight does not linger.
            const bool over = b.contains(FForm->LastMousePos);
            if (over) button.state |= QStyle::State_MouseOver;
            if (over && FForm->ListBoxAnimMouseDown) button.state |= QStyle::State_Sunken;
            // The keyboard's row: Enter adds.
            QWidget* w = FForm->ListOf(FKeyFrame);
            w->style()->drawControl(QStyle::CE_PushButton, &button, p, w);
            drawKeyboardRow(p, Option); // Enter adds
            return;
        }
        if (Option.state & QStyle::State_Selected) p->fillRect(r, Option.palette.alternateBase());
        drawKeyboardRow(p, Option); // Enter edits, Delete removes
        // value(i) yields 0 for a missing element, so a row without stored data paints with no
        // name and no range instead of reading out of bounds.
        const auto v = Index.data(kAnimMinMaxRole).value<QVector<int>>();
        const TAnimTextMinMax entry{v.value(0), v.value(1), v.value(2)};
        p->setPen(Option.palette.color(QPalette::Text));
        // Off-screen moves have no range: their names take its place too.
        const int nameRight = animRangeText(entry).isEmpty() ? 50 : 144;
        // With a range shown and a row 400 wide, the name gets 400 - 3 - 144 = 253 pixels and is
        // elided beyond that. The max with 0 keeps the width from going negative in a very narrow
        // list.
        const QRect name(r.left() + 3, r.top(), std::max(0, r.width() - 3 - nameRight), r.height());
        // Starts where the name ends and stops a few pixels short of the icon strip, so the
        // columns line up from row to row whatever the values are.
        const QRect range(r.right() - 143, r.top(), 94, r.height());
        p->drawText(
            name, Qt::AlignVCenter | Qt::AlignLeft,
            p->fontMetrics().elidedText(GetAnimTextParamName(entry.Idx), Qt::ElideRight, name.width()));
        p->drawText(range, Qt::AlignVCenter | Qt::AlignLeft, animRangeText(entry));
        drawAnimRowIcons(*p, r);
        p->setPen(Option.palette.color(QPalette::Midlight));
        p->drawLine(r.bottomLeft(), r.bottomRight());
    }

private:
    TFormPresetAnimText* FForm;
    int FKeyFrame;
};

QComboBox* animCombo(QWidget* Owner, const char* Name, const QStringList& Items) {
    auto* c = new QComboBox(Owner);
    c->setObjectName(QLatin1String(Name));
    c->addItems(Items);
    return c;
}

QLabel* animLabel(QWidget* Owner, const char* Name, const QString& Caption) {
    auto* l = new QLabel(Caption, Owner);
    l->setObjectName(QLatin1String(Name));
    return l;
}

} // namespace

// ---- names ----

void InitAnimTextParamNames() {
    // The order here defines the kind numbers: the first caption is kind 1. Everything that tests
    // Idx depends on it. Since the texts are read through pointers at each call, calling again
    // picks up captions that have changed meanwhile.
    const QString* texts[15] = {
        &CAPTION_ANIM_TEXT_RANDOM_1,  &CAPTION_ANIM_TEXT_RANDOM_2,  &CAPTION_ANIM_TEXT_RANDOM_3,
        &CAPTION_ANIM_TEXT_RANDOM_4,  &CAPTION_ANIM_TEXT_RANDOM_5,  &CAPTION_ANIM_TEXT_RANDOM_6,
        &CAPTION_ANIM_TEXT_RANDOM_7,  &CAPTION_ANIM_TEXT_RANDOM_8,  &CAPTION_ANIM_TEXT_RANDOM_9,
        &CAPTION_ANIM_TEXT_RANDOM_10, &CAPTION_ANIM_TEXT_RANDOM_11, &CAPTION_ANIM_TEXT_RANDOM_12,
        &CAPTION_ANIM_TEXT_RANDOM_13, &CAPTION_ANIM_TEXT_RANDOM_14, &CAPTION_ANIM_TEXT_RANDOM_15};
    for (int i = 0; i < 15; ++i)
        animTextParamNames()[size_t(i)] = *texts[i];
}

// The reverse of GetAnimTextParamName, used to turn the combo's text back into a kind. The
// captions must differ from each other, as the lowest matching kind wins; an unknown text gives
// -1.
int FindAnimTextParamIndex(const QString& Name) {
    const auto& names = animTextParamNames();
    for (int i = 0; i < 15; ++i)
        if (names[size_t(i)] == Name) return i + 1;
    return -1;
}

// Kinds count from 1 and the array from 0, hence the shift. Anything outside 1 to 15 gives an
// empty string, so a bad kind from a preset paints a nameless row.
QString GetAnimTextParamName(int Idx) {
    if (Idx < 1 || Idx > 15) return QString();
    return animTextParamNames()[size_t(Idx - 1)];
}

// ---- one value ----

bool TAnimValueEdit::KeyPress(QChar c) {
    // Digits, deleting, and a minus where the text keeps none (one typed over
    // a selected "-20" replaces it); everything else is dropped.
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Looks at the character alone; where a minus may stand is left to the base class, which gets
    // whatever passes here.
    if (!digit && c != QLatin1Char('-') && c != QLatin1Char('\b')) return false;
    return TsQzSpinEdit::KeyPress(c);
}

// Leaves the kind list empty. Call SetAnimTextKeyFrame to add or SetAnimTextMinMax to edit before
// exec, then GetAnimValue once it has been accepted.
TFormAnimTextAddAnim::TFormAnimTextAddAnim(QWidget* Owner) : QDialog(Owner) {
    KeepButtonKeys(this);
    InitAnimTextParamNames();
    setObjectName(QStringLiteral("FormAnimTextAddAnim"));
    setWindowTitle(QStringLiteral("Добавить анимацию"));
    LabelIdx = animLabel(this, "LabelIdx", QStringLiteral("Тип анимации:"));
    ComboBoxIdx = animCombo(this, "ComboBoxIdx", {});
    ComboBoxIdx->setMinimumWidth(280);
    LabelMinValue = animLabel(this, "LabelMinValue", QStringLiteral("Мин. значение"));
    LabelMaxValue = animLabel(this, "LabelMaxValue", QStringLiteral("Макс. значение"));
    EditMinValue = new TAnimValueEdit(this);
    EditMinValue->setObjectName(QStringLiteral("EditMinValue"));
    EditMaxValue = new TAnimValueEdit(this);
    EditMaxValue->setObjectName(QStringLiteral("EditMaxValue"));
    for (TAnimValueEdit* e : {EditMinValue, EditMaxValue})
        e->setFixedWidth(100);
    ButtonAdd = new QPushButton(QStringLiteral("Добавить"), this);
    ButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
    ButtonAdd->setDefault(true);
    ButtonCancel = new QPushButton(CAPTION_CANCEL, this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(LabelIdx, 0, 0);
    grid->addWidget(ComboBoxIdx, 0, 1, 1, 3);
    grid->addWidget(LabelMinValue, 1, 0);
    grid->addWidget(EditMinValue, 1, 1);
    grid->addWidget(LabelMaxValue, 1, 2);
    grid->addWidget(EditMaxValue, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonAdd);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(ComboBoxIdx, &QComboBox::currentIndexChanged, this, [this] { ComboBoxIdxChange(); });
    connect(ButtonAdd, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after all the children exist, and the buttons are fitted after it, so that they are
    // measured with their final captions.
    TranslateForm(this, QStringLiteral("VERSION800"));
    FitButtonsToTexts(this);
    ApplySkinIfAny(this);
}

// Offers the kinds the key frame can still take. Kinds 1, 2 and 5 exclude each other, as do 3, 4
// and 6, while 7 to 15 may each occur once. A frame holding kind 2 is therefore offered 3, 4, 6
// and whichever of 7 to 15 it lacks. Returns false when nothing is left, and the caller then does
// not open the dialog.
bool TFormAnimTextAddAnim::SetAnimTextKeyFrame(const TAnimTextKeyFrame& KeyFrame) {
    const bool x = !KeyFrame.HasValue(1) && !KeyFrame.HasValue(2) && !KeyFrame.HasValue(5);
    const bool y = !KeyFrame.HasValue(3) && !KeyFrame.HasValue(4) && !KeyFrame.HasValue(6);
    QStringList items;
    if (x) items << GetAnimTextParamName(1) << GetAnimTextParamName(2);
    if (y) items << GetAnimTextParamName(3) << GetAnimTextParamName(4);
    if (x) items << GetAnimTextParamName(5);
    if (y) items << GetAnimTextParamName(6);
    for (int i = 7; i <= 15; ++i)
        if (!KeyFrame.HasValue(i)) items << GetAnimTextParamName(i);
    {
        // clear, addItems and setCurrentIndex would each fire the change handler on a half-filled
        // list. It is blocked here and called once by hand below.
        const QSignalBlocker quiet(ComboBoxIdx);
        ComboBoxIdx->clear();
        ComboBoxIdx->addItems(items);
        ComboBoxIdx->setCurrentIndex(items.isEmpty() ? -1 : 0);
    }
    ComboBoxIdx->setEnabled(true);
    ComboBoxIdxChange();
    return !items.isEmpty();
}

// Prepares the dialog for an existing entry. The kind can be switched within the pair 1 and 2 or
// the pair 3 and 4, and is otherwise fixed, so an edit cannot collide with another entry of the
// same frame.
bool TFormAnimTextAddAnim::SetAnimTextMinMax(const TAnimTextMinMax& Value) {
    QStringList items;
    int selected = 0;
    if (Value.Idx == 1 || Value.Idx == 2) {
        items << GetAnimTextParamName(1) << GetAnimTextParamName(2);
        // Turns the kind into its row in the two-item list: kind 2 is row 1. The other pair
        // subtracts 3 for the same reason.
        selected = Value.Idx - 1;
    } else if (Value.Idx == 3 || Value.Idx == 4) {
        items << GetAnimTextParamName(3) << GetAnimTextParamName(4);
        selected = Value.Idx - 3;
    } else {
        items << GetAnimTextParamName(Value.Idx);
    }
    {
        const QSignalBlocker quiet(ComboBoxIdx);
        ComboBoxIdx->clear();
        ComboBoxIdx->addItems(items);
        ComboBoxIdx->setCurrentIndex(selected);
    }
    ComboBoxIdx->setEnabled(items.size() > 1);
    ComboBoxIdxChange();
    // Must follow ComboBoxIdxChange, which overwrites both fields with the defaults of the kind.
    // For kinds 1 to 4 the fields are hidden and GetAnimValue does not read them.
    EditMinValue->SetValue(Value.Min);
    EditMaxValue->SetValue(Value.Max);
    ButtonAdd->setText(CAPTION_ANIM_TEXT_EDIT_ANIM);
    return true;
}

// Fits the value fields to the chosen kind and resets them to its defaults, so switching kinds
// discards what was typed. Kinds 1 to 4, and -1 for an empty list, hide the fields.
void TFormAnimTextAddAnim::ComboBoxIdxChange() {
    const int idx = FindAnimTextParamIndex(ComboBoxIdx->currentText());
    // Holds back repainting while the fields are hidden, shown and refilled, so the steps in
    // between are not seen.
    setUpdatesEnabled(false);
    const bool values = idx >= 5 && idx <= 15;
    for (QWidget* w :
         std::initializer_list<QWidget*>{LabelMinValue, LabelMaxValue, EditMinValue, EditMaxValue})
        w->setVisible(values);
    if (values) {
        const TAnimParamEditSpec spec = animParamEditSpec(idx);
        for (TAnimValueEdit* e : {EditMinValue, EditMaxValue}) {
            e->SetMinValue(spec.Min);
            e->SetMaxValue(spec.Max);
            // Kinds 11 to 13 have no unit; they pass a string of one null character, not an empty
            // string.
            e->SetAddChar(spec.Sign.isEmpty() ? QString(QChar(0)) : spec.Sign);
            // The limit goes in before the text because QLineEdit cuts text to its maximum length:
            // going from kind 11 to kind 14, "100%" under the old limit of 3 would end up as
            // "100".
            e->Edit()->setMaxLength(spec.Length);
            e->SetText(QString::number(spec.Default) + spec.Sign);
        }
    }
    setUpdatesEnabled(true);
}

// Reads the result from the controls. With no kind chosen Idx is -1, which callers must check
// before storing the value.
TAnimTextMinMax TFormAnimTextAddAnim::GetAnimValue() {
    TAnimTextMinMax v;
    v.Idx = FindAnimTextParamIndex(ComboBoxIdx->currentText());
    if (v.Idx == 1 || v.Idx == 3) {
        v.Min = v.Max = -kAnimOffScreen;
    } else if (v.Idx == 2 || v.Idx == 4) {
        v.Min = v.Max = kAnimOffScreen;
    } else {
        const int a = EditMinValue->Value(), b = EditMaxValue->Value();
        // The two fields may be filled in either order: 50 and -20 are stored as Min -20 and Max
        // 50, so Min does not exceed Max.
        v.Min = std::min(a, b);
        v.Max = std::max(a, b);
    }
    return v;
}

// ---- the preset ----

TFormPresetAnimText::TFormPresetAnimText(QWidget* Owner)
    : QDialog(Owner), Preset(std::make_unique<TAnimTextPreset>()) {
    KeepButtonKeys(this);
    InitAnimTextParamNames();
    setObjectName(QStringLiteral("FormPresetAnimText"));
    setWindowTitle(QStringLiteral("Параметры"));
    LabelSymbolUpdate = animLabel(this, "LabelSymbolUpdate", QStringLiteral("Тип анимации:"));
    // The row number is stored directly as SymbolUpdate, so the order of these items is part of
    // the preset's meaning.
    ComboBoxSymbolUpdate =
        animCombo(this, "ComboBoxSymbolUpdate",
                  {QStringLiteral("Весь текст сразу"), QStringLiteral("По символам вперёд"),
                   QStringLiteral("По символам назад"), QStringLiteral("По символам в случайном порядке")});
    LabelNymSymbols = animLabel(this, "LabelNymSymbols", QStringLiteral("Кол-во символов:"));
    // Row i stands for i + 1 symbols. The loops are split because Russian uses one plural form for
    // 2 to 4 and another for 5 to 10.
    QStringList symbols{QStringLiteral("1 символ")};
    for (int i = 2; i <= 4; ++i)
        symbols << QStringLiteral("%1 символа").arg(i);
    for (int i = 5; i <= 10; ++i)
        symbols << QStringLiteral("%1 символов").arg(i);
    ComboBoxNymSymbols = animCombo(this, "ComboBoxNymSymbols", symbols);
    LabelPercent = animLabel(this, "LabelPercent", QStringLiteral("Пересечение:"));
    QStringList percents;
    // Row i stands for i * 10 percent; PresetToComponents and ComponentsToPreset both count on
    // this step and on 90 being the last item.
    for (int i = 0; i <= 90; i += 10)
        percents << QStringLiteral("%1%").arg(i);
    ComboBoxPercent = animCombo(this, "ComboBoxPercent", percents);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Builds the two pages alike: 1 is the appearing text and the begin key frame, 2 the hiding
    // text and the end key frame. The same number is passed to the delegate and the handlers.
    for (int k = 1; k <= 2; ++k) {
        auto* page = new QWidget(PageControl);
        page->setObjectName(k == 1 ? QStringLiteral("TabSheet1") : QStringLiteral("TabSheet2"));
        auto* label = animLabel(page, k == 1 ? "LabelTime1" : "LabelTime2",
                                k == 1 ? QStringLiteral("Длительность появления:")
                                       : QStringLiteral("Длительность скрытия:"));
        auto* edit = new TsQzSpinEdit(page);
        edit->setObjectName(k == 1 ? QStringLiteral("EditTime1") : QStringLiteral("EditTime2"));
        edit->SetMinValue(1);
        edit->SetMaxValue(99);
        edit->SetAddChar(QStringLiteral("%"));
        edit->AllowNegative = false;
        edit->Edit()->setMaxLength(4); // three digits and the sign
        edit->SetValue(5);
        edit->setFixedWidth(80);
        auto* list = new QListWidget(page);
        list->setObjectName(k == 1 ? QStringLiteral("ListBoxAnim1") : QStringLiteral("ListBoxAnim2"));
        list->setProperty("Tag", k);
        list->setItemDelegate(new TAnimListDelegate(this, k));
        list->setSelectionMode(QAbstractItemView::NoSelection);
        // Without tracking, move events arrive just while a button is held, and neither the hover
        // highlight nor the hand cursor would follow the mouse.
        list->setMouseTracking(true);
        list->viewport()->setMouseTracking(true);
        // Mouse events of a list go to its viewport, while resizes and keys are handled on the
        // list itself, so the filter is needed on both.
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
        list->setMinimumHeight(5 * kAnimRowHeight);
        // A child of the list but in no layout, so centreAddButton has to place it, both after a
        // refill and whenever the list is resized.
        auto* add = new QPushButton(QStringLiteral("Добавить анимацию"), list);
        add->setObjectName(k == 1 ? QStringLiteral("ButtonAddAnim1") : QStringLiteral("ButtonAddAnim2"));
        add->setProperty("Tag", k);
        add->setMinimumHeight(40);
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(edit);
        row->addStretch(1);
        auto* v = new QVBoxLayout(page);
        v->addLayout(row);
        v->addWidget(list, 1);
        PageControl->addTab(page,
                            k == 1 ? QStringLiteral("Появление текста") : QStringLiteral("Скрытие текста"));
        (k == 1 ? LabelTime1 : LabelTime2) = label;
        (k == 1 ? EditTime1 : EditTime2) = edit;
        (k == 1 ? ListBoxAnim1 : ListBoxAnim2) = list;
        (k == 1 ? ButtonAddAnim1 : ButtonAddAnim2) = add;
        connect(add, &QPushButton::clicked, this, [this, k] { AddAnim(k); });
        // textChanged also fires when the code sets the text, so the flag keeps a refill from
        // writing half-updated controls back into the preset.
        connect(edit->Edit(), &QLineEdit::textChanged, this, [this] {
            if (!UpdatingComponents) ComponentsToPreset();
        });
    }
    ButtonApply = new QPushButton(QStringLiteral("Применить"), this);
    ButtonApply->setObjectName(QStringLiteral("ButtonApply"));
    ButtonApply->setDefault(true);
    ButtonCancel = new QPushButton(CAPTION_CANCEL, this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(LabelSymbolUpdate, 0, 0);
    grid->addWidget(ComboBoxSymbolUpdate, 0, 1);
    grid->addWidget(LabelNymSymbols, 1, 0);
    grid->addWidget(ComboBoxNymSymbols, 1, 1);
    grid->addWidget(LabelPercent, 2, 0);
    grid->addWidget(ComboBoxPercent, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonApply);
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);

    // One handler serves all three combos. During a refill it steps aside, since
    // PresetToComponents updates the visibility itself.
    for (QComboBox* c : {ComboBoxSymbolUpdate, ComboBoxNymSymbols, ComboBoxPercent})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (UpdatingComponents) return;
            UpdateVisibility();
            ComponentsToPreset();
        });
    connect(ButtonApply, &QPushButton::clicked, this, [this] { ButtonApplyClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    TranslateForm(this, QStringLiteral("VERSION800"));
    FitButtonsToTexts(this);
    ApplySkinIfAny(this);
    resize(520, 480);
    // Comes last because it touches every control made above. It shows the new preset's own
    // defaults until SetLayer brings in a layer's settings.
    PresetToComponents();
}

// Destroying the unique_ptr needs the complete preset type, which is known here.
TFormPresetAnimText::~TFormPresetAnimText() = default;

// Takes the layer's settings as a copy and keeps a plain pointer to the layer for Apply, so the
// layer must outlive its use here. Null is ignored and leaves the previous layer in place.
void TFormPresetAnimText::SetLayer(TVeyLayerAnimText* Value) {
    if (!Value) return;
    Layer = Value;
    Preset->Assign(Value->Preset.get());
    PresetToComponents();
}

// Gives a reference into the working copy, so changes through it need no writing back. Any number
// other than 2 means the begin frame.
TAnimTextKeyFrame& TFormPresetAnimText::KeyFrameOf(int KeyFrame) {
    return KeyFrame == 2 ? Preset->AnimTextKeyFrameEnd : Preset->AnimTextKeyFrameBegin;
}

// Returns -1 both for the add row and for a row that does not exist; callers that must tell them
// apart check the row number first.
int TFormPresetAnimText::EntryOfRow(QListWidget* List, int Row) {
    const QListWidgetItem* item = List ? List->item(Row) : nullptr;
    return item ? item->data(kAnimEntryRole).toInt() : -1;
}

void TFormPresetAnimText::UpdateVisibility() {
    // Row 0 animates the whole text at once, where symbol count and overlap have no use. No
    // selection (-1) hides them as well.
    const bool letters = ComboBoxSymbolUpdate->currentIndex() > 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{ComboBoxNymSymbols, ComboBoxPercent, LabelNymSymbols, LabelPercent})
        w->setVisible(letters);
}

// Rebuilds the whole display from the preset. Every row is replaced, so item pointers and the
// lists' current row do not survive the call; listKey restores the row afterwards.
void TFormPresetAnimText::PresetToComponents() {
    UpdatingComponents = true;
    ComboBoxSymbolUpdate->setCurrentIndex(std::clamp(Preset->SymbolUpdate, -1, 3));
    // Three symbols select row 2. A count of 0 or less selects nothing, and a count above 10 shows
    // the last row.
    ComboBoxNymSymbols->setCurrentIndex(std::clamp(Preset->NumSymbols - 1, -1, 9));
    // Only an overlap the list holds is selected; any other (the default 100
    // among them) shows none and is kept until the user picks one.
    const long percent = std::lround(Preset->PercentIntersections);
    // An overlap of 30 selects row 3. 35 is not a multiple of ten, and 30.4 rounds to 30 but fails
    // the exact comparison, so both show no selection.
    const bool listed = percent >= 0 && percent <= 90 && percent % 10 == 0 &&
                        double(percent) == double(Preset->PercentIntersections);
    ComboBoxPercent->setCurrentIndex(listed ? int(percent / 10) : -1);
    UpdateVisibility();
    // Time is a fraction and the field a percentage: 0.05 shows as 5. Rounding absorbs the small
    // error of keeping hundredths in a float, which truncation could turn into one percent less.
    EditTime1->SetValue(int(std::lround(Preset->AnimTextKeyFrameBegin.Time * 100)));
    EditTime2->SetValue(int(std::lround(Preset->AnimTextKeyFrameEnd.Time * 100)));
    for (int k = 1; k <= 2; ++k) {
        const TAnimTextKeyFrame& frame = KeyFrameOf(k);
        QListWidget* list = ListOf(k);
        list->clear();
        for (size_t j = 0; j < frame.Values.size(); ++j) {
            auto* item = new QListWidgetItem(list);
            item->setData(kAnimEntryRole, int(j));
            const auto& v = frame.Values[j];
            item->setData(kAnimMinMaxRole, QVariant::fromValue(QVector<int>{v.Idx, v.Min, v.Max}));
            item->setSizeHint(QSize(0, kAnimRowHeight));
        }
        // At this point the count covers entries alone. An empty frame gets the large centred
        // button instead of an add row.
        if (!frame.IsEmpty() && list->count() <= kAnimMaxRowsWithAdd) {
            auto* item = new QListWidgetItem(list);
            item->setData(kAnimEntryRole, -1);
            item->setSizeHint(QSize(0, kAnimAddButtonHeight + 4));
        }
        AddButtonOf(k)->setVisible(frame.IsEmpty());
        centreAddButton(k);
    }
    // The old places belong to rows that are gone. An empty rectangle contains no point, so a
    // click cannot hit the add row's button until it has been painted again.
    LastAddButtonRect1 = QRect();
    LastAddButtonRect2 = QRect();
    UpdatingComponents = false;
}

// Copies the combos and times into the working preset; the animation entries are not touched, as
// they are edited there directly. An unselected type or count is stored as the first choice, while
// an unselected overlap keeps its stored value.
void TFormPresetAnimText::ComponentsToPreset() {
    Preset->SymbolUpdate = std::max(0, ComboBoxSymbolUpdate->currentIndex());
    Preset->NumSymbols = std::max(0, ComboBoxNymSymbols->currentIndex()) + 1;
    if (ComboBoxPercent->currentIndex() >= 0)
        Preset->PercentIntersections = ComboBoxPercent->currentIndex() * 10;
    Preset->AnimTextKeyFrameBegin.Time = float(EditTime1->Value()) / 100.0f;
    Preset->AnimTextKeyFrameEnd.Time = float(EditTime2->Value()) / 100.0f;
}

// At least 200 wide, more if the caption needs it, but within the list less 8 pixels. In a list
// 480 wide, a caption hint of 150 gives 200 pixels starting at 140.
void TFormPresetAnimText::centreAddButton(int KeyFrame) {
    QPushButton* b = AddButtonOf(KeyFrame);
    QListWidget* list = ListOf(KeyFrame);
    const QSize size(std::min(list->width() - 8, std::max(b->sizeHint().width() + 40, 200)), 40);
    b->setGeometry((list->width() - size.width()) / 2, (list->height() - size.height()) / 2, size.width(),
                   size.height());
}

void TFormPresetAnimText::AddAnim(int KeyFrame) {
    TFormAnimTextAddAnim dialog(this);
    // False means every kind is taken or excluded, so there is nothing to offer and no dialog
    // appears.
    if (!dialog.SetAnimTextKeyFrame(KeyFrameOf(KeyFrame))) return;
    if (dialog.exec() != QDialog::Accepted) return;
    const TAnimTextMinMax v = dialog.GetAnimValue();
    // Guards against storing -1, the kind given when the combo's text matches no caption.
    if (v.Idx < 1) return;
    KeyFrameOf(KeyFrame).Values.push_back(v);
    PresetToComponents();
}

void TFormPresetAnimText::EditAnim(int KeyFrame, int Entry) {
    auto& values = KeyFrameOf(KeyFrame).Values;
    // Entry comes from a row's stored data; the check also stops the -1 of an add row before it is
    // used as an index.
    if (Entry < 0 || size_t(Entry) >= values.size()) return;
    TFormAnimTextAddAnim dialog(this);
    dialog.SetAnimTextMinMax(values[size_t(Entry)]);
    if (dialog.exec() == QDialog::Accepted) {
        const TAnimTextMinMax v = dialog.GetAnimValue();
        if (v.Idx >= 1) values[size_t(Entry)] = v;
    }
    // Runs after a cancelled dialog too, so the rows are replaced either way.
    PresetToComponents();
}

void TFormPresetAnimText::DeleteAnim(int KeyFrame, int Entry) {
    auto& values = KeyFrameOf(KeyFrame).Values;
    if (Entry < 0 || size_t(Entry) >= values.size()) return;
    if (ShowMessageBox(MSG_QUE_ANIM_TEXT_DEL_ANIM, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Later entries move down by one, so the indexes stored in the rows are out of date until the
    // refill on the next line.
    values.erase(values.begin() + Entry);
    PresetToComponents();
}

void TFormPresetAnimText::ButtonApplyClick() {
    // With no layer set there is nothing to write to, and the dialog stays open.
    if (!Layer) return;
    // The history record is made before the layer is touched; moved below Assign, it would come
    // after the settings had already changed.
    if (HistoryManager) HistoryManager->AddRecord();
    Layer->Preset->Assign(Preset.get());
    // Cleared after Assign, so the name ends up empty whatever Assign does with it.
    Layer->Preset->FileNamePreset.clear();
    Layer->UpdateTexture(SlideContainer.get(), true);
    accept();
}

// Works out what lies under the mouse, then acts on the event. The position is relative to the
// viewport, as are the stored button rectangles.
void TFormPresetAnimText::listMouse(int KeyFrame, QEvent* Event) {
    QListWidget* list = ListOf(KeyFrame);
    auto* mouse = static_cast<QMouseEvent*>(Event);
    const QPoint pos = mouse->position().toPoint();
    const QRect addRect = KeyFrame == 2 ? LastAddButtonRect2 : LastAddButtonRect1;
    const int row = list->indexAt(pos).row();
    // -2 stands for empty space below the rows, keeping it apart from the -1 of the add row.
    const int entry = row >= 0 ? EntryOfRow(list, row) : -2;
    const bool onAdd = row >= 0 && entry == -1 && addRect.contains(pos);
    const bool onIcons = entry >= 0 && pos.x() >= list->viewport()->width() - kAnimIconsWidth;
    switch (Event->type()) {
    case QEvent::MouseMove:
        LastMousePos = pos;
        list->viewport()->setCursor(onAdd || onIcons ? Qt::PointingHandCursor : Qt::ArrowCursor);
        list->viewport()->update();
        break;
    case QEvent::MouseButtonPress:
        LastMousePos = pos;
        ListBoxAnimMouseDown = true;
        list->viewport()->update();
        break;
    case QEvent::MouseButtonRelease:
        // Reset before any dialog opens; otherwise the add button would stay drawn as pressed
        // behind it. Actions start on release and depend on where the mouse is then.
        ListBoxAnimMouseDown = false;
        list->viewport()->update();
        if (onAdd) {
            AddAnim(KeyFrame);
        } else if (onIcons) {
            // In a viewport 500 wide, x from 456 to 477 edits and from 478 on deletes, matching
            // where the pencil and the cross are drawn.
            if (pos.x() < list->viewport()->width() - 22)
                EditAnim(KeyFrame, entry);
            else
                DeleteAnim(KeyFrame, entry);
        }
        break;
    // Double-clicks on the icons are left out because the button releases already handle them
    // there.
    case QEvent::MouseButtonDblClick:
        if (onAdd)
            AddAnim(KeyFrame);
        else if (entry >= 0 && !onIcons)
            EditAnim(KeyFrame, entry);
        break;
    default:
        break;
    }
}

// Returns true when the key was used, which makes the filter swallow it; otherwise it goes on to
// the list and the dialog. The row is read before acting, as the refill replaces all rows.
bool TFormPresetAnimText::listKey(int KeyFrame, QKeyEvent* Key) {
    // Enter on a row does what a double click does, Delete what its cross
    // does; neither reaches the window's Apply.
    QListWidget* list = ListOf(KeyFrame);
    const int row = list->currentRow();
    // With no current row, as in an empty list, the key is passed on.
    if (row < 0) return false;
    const int entry = EntryOfRow(list, row);
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
        if (entry >= 0)
            EditAnim(KeyFrame, entry);
        else
            AddAnim(KeyFrame);
    } else if (Key->key() == Qt::Key_Delete && entry >= 0) {
        DeleteAnim(KeyFrame, entry);
    } else {
        return false;
    }
    // The rows were made anew: the keyboard stays on the same place.
    if (list->count() > 0) list->setCurrentRow(std::min(row, list->count() - 1));
    return true;
}

bool TFormPresetAnimText::eventFilter(QObject* Watched, QEvent* Event) {
    for (int k = 1; k <= 2; ++k) {
        QListWidget* list = ListOf(k);
        // The filter is installed while the constructor is still building the pages, before the
        // list pointers are stored, so an event can arrive with a list not yet known.
        if (!list) continue;
        // The resize is not swallowed: the list still has to lay itself out.
        if (Watched == list && Event->type() == QEvent::Resize) centreAddButton(k);
        if (Watched == list && Event->type() == QEvent::KeyPress &&
            listKey(k, static_cast<QKeyEvent*>(Event)))
            return true;
        if (Watched != list->viewport()) continue;
        switch (Event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            listMouse(k, Event);
            // Swallowed, so the list does not handle the mouse itself: clicks neither select a row
            // nor move the current one.
            return true;
        case QEvent::Leave:
            // A point outside any drawn button, so the repaint drops the hover look.
            LastMousePos = QPoint(-1, -1);
            list->viewport()->update();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
