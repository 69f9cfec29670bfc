#pragma once

#include <QFont>
#include <QMargins>
#include <QPushButton>

// A command-link button: a big caption with a smaller hint text under it and
// a picture beside, above or below them.
class TVeyCommandButton : public QPushButton {
    Q_OBJECT
    // The hint under the caption, under the name the language files use for
    // a command link's hint.
    Q_PROPERTY(QString description READ description WRITE setDescription)
public:
    enum TImageAlignment { iaLeft, iaRight, iaTop, iaBottom, iaCenter };

    explicit TVeyCommandButton(QWidget* parent = nullptr);

    int CommandLinkSpace = 0;
    QFont CommandLinkFont;
    int TextOffset = 0;
    bool AutoAligment = true;
    Qt::Alignment Aligment = Qt::AlignLeft;
    QString CommandLinkHint;
    QString description() const { return CommandLinkHint; }
    void setDescription(const QString& Text) {
        CommandLinkHint = Text;
        update();
    }
    TImageAlignment ImageAlignment = iaLeft;
    QMargins ImageMargins;
    int ContentMargin = 0;
    bool WordWrap = true;

    // Where the caption and the picture go (moved by one pixel while pressed).
    QRect CaptionRect() const;
    virtual QRect ImageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize imageSize() const;
    QSize captionSize() const;
    QSize hintSize() const;
};
