/*
 * Offers a font list in a combo box, with recently used fonts above the full list, and remembers
 * the recent ones in the registry. UpdateFonts fetches the lists, removes duplicates and has
 * FillItems write both sections; FLastFontsCount marks where the second begins, and row heights,
 * headings and index arithmetic depend on it. The delegate paints headings, names and samples from
 * the box's state. showPopup and hidePopup together detect a new choice, pass it to the shared
 * TLastFontsManager and rebuild the list. The manager loads when its application name changes and
 * saves when destroyed.
 */
#include "FontsBox.h"

#include "FontSubstitution.h"
#include "Localization.h"
#include "PaintedControls.h"
#include "Registry.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>

namespace {

constexpr int kMaxLastFonts = 8;
// Null before CreateLastFontsManager and after FreeLastFontsManager, so the box tests it before
// use. Freeing it also saves the list through the destructor.
std::unique_ptr<TLastFontsManager> gManager;

QString ValueName(int i) {
    return QStringLiteral("LastFont%1").arg(i);
}

} // namespace

TLastFontsManager::~TLastFontsManager() {
    Save();
}

QString TLastFontsManager::KeyPath() const {
    return QStringLiteral("\\Software\\VEY Software\\") + FAppTransName;
}

// Load clears the list in memory first, so names added under the previous application name are
// dropped unless they were saved.
void TLastFontsManager::SetAppTransName(const QString& v) {
    if (painted::Change(FAppTransName, v)) Load();
}

// Does nothing without an application name, and skips the body when the key does not open.
template <class F> void TLastFontsManager::WithKey(F body) const {
    if (FAppTransName.isEmpty()) return;
    try {
        TRegistry reg;
        if (reg.OpenKey(KeyPath(), true)) body(reg);
    } catch (const std::exception&) {
        // Settings errors leave whatever was read or written so far.
    }
}

// Cleared before the key is opened, so the list ends up empty when reading is impossible. Missing
// numbers are skipped rather than ending the loop, and fonts no longer installed are left out.
void TLastFontsManager::Load() {
    FLastFonts.clear();
    WithKey([this](TRegistry& reg) {
        for (int i = 1; i <= kMaxLastFonts; ++i) {
            if (!reg.ValueExists(ValueName(i))) continue;
            const QString name = reg.ReadString(ValueName(i));
            const bool installed = IsInstalled ? IsInstalled(name) : IsFontInstalled(name);
            if (installed && !FLastFonts.contains(name)) FLastFonts << name;
        }
    });
}

// Numbers start at 1, newest first, and higher values already stored are not deleted. If A, B, C
// were stored and B is gone, saving writes A and C to 1 and 2 while 3 still holds C; the duplicate
// test in Load drops that one.
void TLastFontsManager::Save() const {
    WithKey([this](TRegistry& reg) {
        for (int i = 0; i < FLastFonts.size(); ++i)
            reg.WriteString(ValueName(i + 1), FLastFonts[i]);
    });
}

void TLastFontsManager::AddLastFont(const QString& FontName) {
    // Escaped and anchored, so the whole name must match with its punctuation taken literally,
    // ignoring case.
    const int at = FLastFonts.indexOf(
        QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(FontName)),
                           QRegularExpression::CaseInsensitiveOption));
    // A known font moves to the front and keeps its stored spelling: adding "c" to A, B, C gives
    // C, A, B. A font already in front stays there.
    if (at < 0)
        FLastFonts.prepend(FontName);
    else if (at > 0)
        FLastFonts.move(at, 0);
    while (FLastFonts.size() > kMaxLastFonts)
        FLastFonts.removeLast();
}

// Compares just the leading items, in order and with case. An empty recent list therefore matches
// whatever the box holds.
bool TLastFontsManager::IsActualLastFonts(const QStringList& Items) const {
    if (Items.size() < FLastFonts.size()) return false;
    for (int i = 0; i < FLastFonts.size(); ++i)
        if (Items[i] != FLastFonts[i]) return false;
    return true;
}

TLastFontsManager* LastFontsManager() {
    return gManager.get();
}
void CreateLastFontsManager() {
    gManager = std::make_unique<TLastFontsManager>();
}
void FreeLastFontsManager() {
    gManager.reset();
}

TFontLists TFontLists::Installed() {
    TFontLists l;
    l.All = QFontDatabase::families();
    // Sorting puts equal names side by side, which RemoveDoublicates relies on.
    l.All.sort();
    auto add = [](QStringList& to, QFontDatabase::WritingSystem ws) {
        for (const QString& f : QFontDatabase::families(ws))
            if (!to.contains(f)) to << f;
    };
    add(l.Ansi, QFontDatabase::Latin);
    add(l.Symbols, QFontDatabase::Symbol);
    add(l.Russians, QFontDatabase::Cyrillic);
    return l;
}

// ---------------------------------------------------------------------------

namespace {

class TFontsBoxDelegate : public QStyledItemDelegate {
public:
    explicit TFontsBoxDelegate(TFontsBox* box) : QStyledItemDelegate(box), mBox(box) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), mBox->ItemHeight(index.row()));
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row();
        QRect r = option.rect;
        const TFontsBox::THeights h = mBox->Heights();
        // A row taller than a plain item starts a section: the heading band takes the upper part
        // and the name gets the rest. This must agree with ItemHeight.
        if (r.height() > h.Item) {
            const QRect band(r.left(), r.top(), r.width(), h.Heading - h.Item);
            p->fillRect(band, mBox->TitleCategoryColor);
            QFont f = mBox->font();
            // Two points smaller than the box font, but at least 1, because a font sized in pixels
            // reports -1 here.
            f.setPointSizeF(std::max(1.0, f.pointSizeF() - 2));
            f.setBold(true);
            p->setFont(f);
            p->setPen(mBox->TitleCategoryFontColor);
            const QString title = row == 0 && mBox->LastFontsCount() > 0 ? mBox->TitleCategoryLastFonts
                                                                         : mBox->TitleCategoryAllFonts;
            const QRect tr = band.adjusted(6, 0, 0, 0);
            p->drawText(tr, Qt::AlignVCenter | Qt::TextSingleLine,
                        QFontMetrics(f).elidedText(title, Qt::ElideRight, tr.width()));
            r.setTop(band.bottom() + 1);
        }
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(r, selected ? mBox->SelectedColor : mBox->palette().color(QPalette::Base));
        QColor text = selected ? mBox->SelectedFontColor : mBox->palette().color(QPalette::Text);
        if (!mBox->isEnabled()) text = mBox->palette().color(QPalette::Disabled, QPalette::Text);
        const QString name = index.data().toString();
        const QFont own(SubstituteFontFamily(name), mBox->font().pointSize());
        // A font outside the Ansi list may lack the letters of its own name, so that name is drawn
        // in the box's font.
        const QFont nameFont = mBox->Fonts().Ansi.contains(name) ? own : mBox->font();
        p->setPen(text);
        p->setFont(nameFont);
        const QFontMetrics fm(nameFont);
        const QString shown = fm.elidedText(name, Qt::ElideRight, r.width() - 4);
        p->drawText(r.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, shown);
        const QString sample = mBox->SampleOf(name);
        // Space left for the sample after a 4-pixel margin, the name and a 4-pixel gap. With r
        // from 0 to 284 and a name 100 wide, 284 - 108 leaves 176.
        const int rest = r.right() - (r.left() + 4 + fm.horizontalAdvance(shown) + 4);
        if (!sample.isEmpty() && rest > 4) {
            p->setFont(own);
            const QRect sr(r.right() - rest, r.top(), rest, r.height());
            p->drawText(sr, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                        QFontMetrics(own).elidedText(sample, Qt::ElideRight, rest));
        }
    }

private:
    TFontsBox* mBox;
};

} // namespace

// Scales pixel sizes meant for 96 dpi: at 144 dpi 20, 24 and 44 become 30, 36 and 66.
TFontsBox::THeights TFontsBox::HeightsAt(double ppi) {
    auto h = [&](int px) { return int(painted::RoundEven(ppi / 96.0 * px)); };
    return {h(20), h(24), h(44)};
}

TFontsBox::TFontsBox(QWidget* parent) : QComboBox(parent) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ppi = screen ? screen->logicalDotsPerInch() : 96.0;
    FHeights = HeightsAt(ppi);
    const QPalette pal = palette();
    SelectedColor = pal.color(QPalette::Highlight);
    SelectedFontColor = pal.color(QPalette::HighlightedText);
    TitleCategoryColor = pal.color(QPalette::Inactive, QPalette::Window);
    TitleCategoryFontColor = pal.color(QPalette::Inactive, QPalette::WindowText);
    setItemDelegate(new TFontsBoxDelegate(this));
    // The popup may take a quarter of the screen's usable height, with at least 8 rows: 1040
    // pixels and items of 20 give 260 / 20 = 13. Without a screen it is 8.
    setMaxVisibleItems(std::max(8, screen ? screen->availableGeometry().height() / 4 / FHeights.Item : 8));
    view()->setMinimumWidth(int(painted::RoundEven(ppi / 96.0 * 285)));
}

// With three recent fonts, rows 0 and 3 carry headings. Without recent fonts there is one section
// and no heading.
int TFontsBox::ItemHeight(int index) const {
    if (WorkWithLastFonts && FLastFontsCount > 0 && (index == 0 || index == FLastFontsCount))
        return FHeights.Heading;
    return FHeights.Item;
}

// The Cyrillic sample replaces the symbol sample when both apply. With no LangIni the interface
// counts as Russian.
QString TFontsBox::SampleOf(const QString& name) const {
    QString sample;
    if (FFonts.Ansi.contains(name)) sample.clear();
    if (FFonts.Symbols.contains(name)) sample = QStringLiteral("Abcd");
    // The Cyrillic sample tells Russian readers which fonts have their letters;
    // under another interface language it would be a foreign word.
    const bool russianInterface = !LangIni || LangIndex == 5;
    if (ShowRussiansCaption && russianInterface && FFonts.Russians.contains(name))
        sample = QStringLiteral("Русский");
    return sample;
}

// Drops an "@" name when the plain name is present, and one of two equal neighbours: "@A", "A",
// "A", "B" becomes "A", "B". The index stays put after a removal because the next name slides into
// its place.
void TFontsBox::RemoveDoublicates(QStringList& fonts) {
    int i = 0;
    while (i < fonts.size()) {
        const QString& f = fonts[i];
        if (f.startsWith(QLatin1Char('@')) && fonts.contains(f.mid(1)))
            fonts.removeAt(i);
        else if (i + 1 < fonts.size() && fonts[i + 1] == f)
            fonts.removeAt(i);
        else
            ++i;
    }
}

void TFontsBox::FillItems() {
    // Clearing and refilling would otherwise report index changes to listeners while the list is
    // half built.
    QSignalBlocker block(this);
    clear();
    FLastFontsCount = 0;
    if (WorkWithLastFonts && LastFontsManager()) {
        addItems(LastFontsManager()->LastFonts());
        FLastFontsCount = LastFontsManager()->LastFonts().size();
    }
    addItems(FFonts.All);
}

// Without a FontSource the lists are empty and just recent fonts can appear. The selection moves
// to Arial, or to none if it is not found, so a caller wanting another font must select it
// afterwards.
void TFontsBox::UpdateFonts() {
    FFonts = FontSource ? FontSource() : TFontLists{};
    RemoveDoublicates(FFonts.All);
    FillItems();
    if (count() > 0) {
        setCurrentIndex(IndexOfStored(QStringLiteral("Arial")));
    }
}

void TFontsBox::UpdateLastFonts() {
    if (!WorkWithLastFonts || !LastFontsManager()) return;
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    if (LastFontsManager()->IsActualLastFonts(items)) return;
    FillItems();
}

// The current row wins when its text matches, since a recent font is listed twice and the search
// would jump to its upper copy. An "@" name falls back to the plain one, as RemoveDoublicates may
// have dropped it.
int TFontsBox::IndexOf(const QString& Str) const {
    if (currentIndex() >= 0 && currentText() == Str) return currentIndex();
    int at = findText(Str, Qt::MatchFixedString);
    if (at < 0 && Str.startsWith(QLatin1Char('@'))) at = findText(Str.mid(1), Qt::MatchFixedString);
    return at;
}

int TFontsBox::IndexOfStored(const QString& Name) const {
    if (const int at = IndexOf(Name); at >= 0) return at;
    const QString family = SubstituteFontFamily(Name);
    // Tried in order: the name itself, its substitute, then the matcher's family. A blank name
    // stops here with -1, because the matcher would supply some default font.
    if (const int at = IndexOf(family); at >= 0) return at;
    // A name the table does not know: the family the font matcher draws it with.
    return Name.trimmed().isEmpty() ? -1 : IndexOf(QFontInfo(QFont(family)).family());
}

void TFontsBox::showPopup() {
    if (WorkWithLastFonts) {
        FDroppedDown = true;
        // Remembered so hidePopup can tell a new choice from a popup closed without one.
        FLastItemIndex = currentIndex();
    }
    QComboBox::showPopup();
}

void TFontsBox::hidePopup() {
    QComboBox::hidePopup();
    if (WorkWithLastFonts && FDroppedDown && currentIndex() != FLastItemIndex && currentIndex() >= 0) {
        // Row, section and name are read before UpdateFonts, which rebuilds the items and changes
        // the selection.
        const int chosen = currentIndex();
        const bool fromRecent = chosen < FLastFontsCount;
        const QString name = itemText(chosen);
        if (LastFontsManager()) LastFontsManager()->AddLastFont(name);
        UpdateFonts();
        // Keeps the selection in the section it was made in. Picking row 13 with three recent
        // fonts is entry 10 of the full list; if that font is new to the recent ones they become
        // four, and the row is now 14.
        setCurrentIndex(fromRecent ? IndexOf(name) : int(FFonts.All.indexOf(name)) + FLastFontsCount);
    }
    // Reset so a further hidePopup without a showPopup records nothing.
    FDroppedDown = false;
    FLastItemIndex = -1;
}
