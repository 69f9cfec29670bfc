#pragma once
// The font picker: recently chosen fonts under a "Last Fonts" heading, then
// every installed font under "All Fonts", each name in its own typeface where
// possible or with a short sample. One global TLastFontsManager keeps the
// recent list for all boxes in the shared settings key ("LastFont1" to
// "LastFont8", the most recent first).

#include <QComboBox>
#include <QStringList>

#include <functional>
#include <memory>

class TLastFontsManager {
public:
    TLastFontsManager() = default;
    // Saves the list first.
    ~TLastFontsManager();

    const QString& AppTransName() const { return FAppTransName; }
    // A new value loads the list from "\Software\VEY Software\<value>".
    void SetAppTransName(const QString& v);
    const QStringList& LastFonts() const { return FLastFonts; }
    // Puts the font first (case ignored when finding it); keeps at most 8.
    void AddLastFont(const QString& FontName);
    // Items start with the whole list, in order.
    bool IsActualLastFonts(const QStringList& Items) const;
    void Save() const;

    // Whether a stored recent font can still be used (installed fonts).
    std::function<bool(const QString&)> IsInstalled;

private:
    void Load();
    QString KeyPath() const;
    // Runs body on the opened (created) key; settings errors are swallowed.
    template <class F> void WithKey(F body) const;

    QString FAppTransName;
    QStringList FLastFonts;
};

// The global manager (null until created).
TLastFontsManager* LastFontsManager();
void CreateLastFontsManager();
// Saves and frees it.
void FreeLastFontsManager();

// Font names of the box: all installed families (sorted) and those that
// draw Latin, symbol and Cyrillic text.
struct TFontLists {
    QStringList All, Ansi, Symbols, Russians;
    static TFontLists Installed();
};

class TFontsBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFontsBox(QWidget* parent = nullptr);

    bool WorkWithLastFonts = true;
    bool ShowRussiansCaption = true;
    QString TitleCategoryLastFonts = QStringLiteral("Last Fonts");
    QString TitleCategoryAllFonts = QStringLiteral("All Fonts");
    QColor SelectedColor, SelectedFontColor, TitleCategoryColor, TitleCategoryFontColor;

    // Where the font names come from (the installed fonts unless a test
    // gives its own).
    std::function<TFontLists()> FontSource = &TFontLists::Installed;

    void UpdateFonts();
    void UpdateLastFonts();
    int IndexOf(const QString& Str) const;
    // The item of the font a stored name is drawn with: the name itself, else
    // its substitute (a stored "Arial" shows as the installed family that
    // draws it); -1 when neither is listed.
    int IndexOfStored(const QString& Name) const;
    int LastFontsCount() const { return FLastFontsCount; }
    const TFontLists& Fonts() const { return FFonts; }

    // Item heights at a screen resolution: the field, an item, an item with a
    // heading band above it.
    struct THeights {
        int Field, Item, Heading;
    };
    static THeights HeightsAt(double ppi);
    THeights Heights() const { return FHeights; }
    // The height of item index (a heading item or an ordinary one).
    int ItemHeight(int index) const;
    // The sample written beside a name ("", "Abcd", "Русский").
    QString SampleOf(const QString& name) const;

    // The user's choice as the drop-down reports it (open, then close).
    void showPopup() override;
    void hidePopup() override;

private:
    void FillItems();
    static void RemoveDoublicates(QStringList& fonts);

    TFontLists FFonts;
    int FLastFontsCount = 0;
    bool FDroppedDown = false;
    int FLastItemIndex = -1;
    THeights FHeights;
};
