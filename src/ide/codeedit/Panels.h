// The panels a code editor offers: line numbers, line marks, changed lines, folding, status,
// go-to-line and search-and-replace.
#ifndef ZARTA_CODEEDIT_PANELS_H
#define ZARTA_CODEEDIT_PANELS_H

#include "QPanel.h"

#include <QList>
#include <QPair>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace Zarta::CodeEdit {

// The numbers of the lines on screen, counted from 1; the cursor's line in bold.
class QLineNumberPanel : public QPanel
{
    Q_OBJECT

public:
    using Creator = QPanelCreator<QLineNumberPanel>;
    static QString typeName() { return QStringLiteral("Line Number Panel"); }

    explicit QLineNumberPanel(QEditor* editor);
    QString type() const override { return typeName(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Marks of lines, such as breakpoints; a click toggles the language's default mark, or "mark"
// without a language, on the clicked line.
class QLineMarkPanel : public QPanel
{
    Q_OBJECT

public:
    using Creator = QPanelCreator<QLineMarkPanel>;
    static QString typeName() { return QStringLiteral("Line Mark Panel"); }

    explicit QLineMarkPanel(QEditor* editor);
    QString type() const override { return typeName(); }
    QSize sizeHint() const override;

    // Toggles the default mark on line (from 0); lines outside the document are ignored.
    void toggleMark(int line);
    // The mark of line; empty when it has none.
    QString mark(int line) const;
    QList<int> markedLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString defaultMark() const;
};

// A bar beside the lines edited since the last load, save or setText.
class QLineChangePanel : public QPanel
{
    Q_OBJECT

public:
    using Creator = QPanelCreator<QLineChangePanel>;
    static QString typeName() { return QStringLiteral("Line Change Panel"); }

    explicit QLineChangePanel(QEditor* editor);
    QString type() const override { return typeName(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Folds the regions between the language's fold words (such as Define ... EndDefine) that span
// lines; a click on a region's first line hides or shows the lines after it up to its end.
class QFoldPanel : public QPanel
{
    Q_OBJECT

public:
    using Creator = QPanelCreator<QFoldPanel>;
    static QString typeName() { return QStringLiteral("Fold Panel"); }

    explicit QFoldPanel(QEditor* editor);
    QString type() const override { return typeName(); }
    QSize sizeHint() const override;

    // The regions (first line, last line) from 0, outermost first where two begin on one line.
    QList<QPair<int, int>> regions() const;
    // Folds or unfolds the region beginning at line; answers false when none begins there.
    bool toggleFold(int line);
    bool isFolded(int line) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int regionEnd(int line) const;
};

// The cursor's line and column, counted from 1, and whether the document is modified.
class QStatusPanel : public QPanel
{
    Q_OBJECT

public:
    using Creator = QPanelCreator<QStatusPanel>;
    static QString typeName() { return QStringLiteral("Status Panel"); }

    explicit QStatusPanel(QEditor* editor);
    QString type() const override { return typeName(); }
    QString text() const;

private:
    void refresh();

    QLabel* myLabel;
};

// Asks for a line number and moves the editor's cursor to the start of that line.
class QGotoLinePanel : public QPanel
{
    Q_OBJECT

public:
    using Creator = QPanelCreator<QGotoLinePanel>;
    static QString typeName() { return QStringLiteral("Goto Line Panel"); }

    explicit QGotoLinePanel(QEditor* editor);
    QString type() const override { return typeName(); }

    // Moves to line (counted from 1, clamped into the document), hides the panel and gives
    // the editor the focus.
    void gotoLine(int line);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSpinBox* myLine;
};

// Finds text in the editor and replaces it.
class QSearchReplacePanel : public QPanel
{
    Q_OBJECT

public:
    using Creator = QPanelCreator<QSearchReplacePanel>;
    static QString typeName() { return QStringLiteral("Search Replace Panel"); }

    explicit QSearchReplacePanel(QEditor* editor);
    QString type() const override { return typeName(); }

    void setSearchText(const QString& text);
    void setReplaceText(const QString& text);
    void setCaseSensitive(bool on);
    void setWholeWords(bool on);

public slots:
    // Select the next or previous occurrence of the search text, wrapping around the document;
    // answer false when there is none.
    bool findNext();
    bool findPrevious();
    // Replaces the selection when it is an occurrence, then finds the next one; answers whether
    // it replaced.
    bool replace();
    // Replaces every occurrence as one undoable edit; answers how many.
    int replaceAll();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool find(bool backward);
    bool selectionIsOccurrence() const;

    QLineEdit* mySearch;
    QLineEdit* myReplace;
    QCheckBox* myCaseSensitive;
    QCheckBox* myWholeWords;
};

} // namespace Zarta::CodeEdit

#endif
