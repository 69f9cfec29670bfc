#pragma once
// Small builders and helpers the key-frame area's units share.
#include "Numbers.h"
#include "QzSpinEdit.h"
#include "TemplateInfo.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <functional>

namespace kfui {

// Children are added to the parent's layout when it has one.
template <class T> inline T* kfMake(QWidget* Parent, const char* Name) {
    T* w = new T(Parent);
    w->setObjectName(QLatin1String(Name));
    if (Parent && Parent->layout()) Parent->layout()->addWidget(w);
    return w;
}

// The three text-alignment buttons (left, centre, right) show a drawn glyph
// of lines; their caption becomes the tool tip, so a row of them fits a
// page in every language.
void kfAlignButtons(QPushButton* Left, QPushButton* Centre, QPushButton* Right);

inline QWidget* kfRow(QWidget* Parent, const char* Name, bool Horizontal = true) {
    QWidget* w = kfMake<QWidget>(Parent, Name);
    QBoxLayout* box = Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(w)) : new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    return w;
}

inline QPushButton* kfButton(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* b = kfMake<QPushButton>(Parent, Name);
    b->setText(Caption);
    return b;
}

inline QLabel* kfLabel(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* l = kfMake<QLabel>(Parent, Name);
    l->setText(Caption);
    return l;
}

// A point-size box of a text page: the usual sizes to pick, or up to three
// digits typed. A typed size is not added to the list: the list stays the
// sizes offered.
inline QComboBox* kfTextSizeBox(QWidget* Parent, const char* Name) {
    auto* box = kfMake<QComboBox>(Parent, Name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (int s : {6, 8, 10, 11, 12, 14, 18, 20, 22, 24, 28, 32, 48, 72})
        box->addItem(QString::number(s));
    if (QLineEdit* e = box->lineEdit()) e->setMaxLength(3);
    // No completion from the list: a "1" typed must stay "1", not become
    // "10" that a Tab at once would apply.
    box->setCompleter(nullptr);
    return box;
}

inline const QString kDegree = QString(QChar(0x00B0));
inline const QString kPercent = QStringLiteral("%");

inline TsQzSpinEdit* kfSpin(QWidget* Parent, const char* Name, int Min, int Max, const QString& Sign) {
    auto* e = kfMake<TsQzSpinEdit>(Parent, Name);
    e->SetMinValue(Min);
    e->SetMaxValue(Max);
    e->SetAddChar(Sign);
    e->SetText(QStringLiteral("0") + Sign);
    return e;
}

inline TsQzDecimalSpinEdit* kfDecimal(QWidget* Parent, const char* Name) {
    auto* e = kfMake<TsQzDecimalSpinEdit>(Parent, Name);
    e->SetMinValue(-10000);
    e->SetMaxValue(10000);
    e->SetDecimalPlaces(1);
    return e;
}

inline QSlider* kfTrack(QWidget* Parent, const char* Name, int Min, int Max) {
    auto* t = kfMake<QSlider>(Parent, Name);
    t->setOrientation(Qt::Horizontal);
    t->setRange(Min, Max);
    return t;
}

// An integer shown with its unit sign.
inline QString kfText(double Value, const QString& Sign) {
    return QString::number(RoundInt(Value)) + Sign;
}

inline void kfSetText(TsQzSpinEdit* Edit, double Value) {
    Edit->SetText(kfText(Value, Edit->AddChar()));
    // SetText keeps its own typing upkeep out; the OnChange listeners still
    // see the change (they are guarded while the page is filled).
}

inline void kfSetDecimal(TsQzDecimalSpinEdit* Edit, double Value) {
    if (!Edit->Edit()->hasFocus()) Edit->SetValue(Value);
}

inline QColor kfColorOf(double R, double G, double B) {
    const uint32_t c = RGBFloatToColor(R, G, B);
    // RGBFloatToColor packs red in the low byte.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline void kfSetSwatch(QWidget* Swatch, const QColor& Color) {
    Swatch->setProperty("Color", Color);
    Swatch->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(Color.name()));
}

} // namespace kfui

namespace kfui {

// An event filter that runs a function; it lives as a child of the watched
// object.
class TKfFilter : public QObject {
public:
    TKfFilter(QObject* Watched, std::function<bool(QObject*, QEvent*)> F)
        : QObject(Watched), mF(std::move(F)) {}
    bool eventFilter(QObject* o, QEvent* e) override { return mF(o, e); }

private:
    std::function<bool(QObject*, QEvent*)> mF;
};

inline void kfFilter(QObject* Watched, std::function<bool(QObject*, QEvent*)> F) {
    Watched->installEventFilter(new TKfFilter(Watched, std::move(F)));
}

// Runs Run each time Box's list drops down (its popup is being shown).
inline void onDropDown(QComboBox* Box, std::function<void()> Run) {
    kfFilter(Box->view()->window(), [Run = std::move(Run)](QObject*, QEvent* E) {
        if (E->type() == QEvent::Show) Run();
        return false;
    });
}

} // namespace kfui
