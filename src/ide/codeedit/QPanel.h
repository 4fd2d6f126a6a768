// Widgets shown beside a code editor's text, and the registry that creates them by name.
#ifndef ZARTA_CODEEDIT_QPANEL_H
#define ZARTA_CODEEDIT_QPANEL_H

#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QWidget>

namespace Zarta::CodeEdit {

class QEditor;

// A panel of one editor, a child widget of it; the editor places it at one of its sides.
class QPanel : public QWidget
{
    Q_OBJECT

public:
    // Makes the panels of one name.
    class Creator
    {
    public:
        virtual ~Creator() = default;
        virtual QString id() const = 0;
        // A new panel for editor. Precondition: editor is not null.
        virtual QPanel* panel(QEditor* editor) const = 0;
    };

    // Makes creator answer for its id, replacing an earlier creator of that id. The creator is
    // not owned and must outlive every later call of panel.
    static void registerCreator(Creator* creator);
    static QStringList registeredIds();
    // A new panel of the creator registered under id for editor; null when there is none.
    static QPanel* panel(const QString& id, QEditor* editor);

    // Precondition: editor is not null.
    explicit QPanel(QEditor* editor);

    QEditor* editor() const { return myEditor; }
    // The name under which panels of this kind are registered.
    virtual QString type() const = 0;

protected:
    // Lines drawn by a panel at the editor's left or right side: the first line on screen, the
    // top of a line in this panel's coordinates and its height; a hidden line has height 0.
    QTextBlock firstVisibleLine() const;
    int lineTop(const QTextBlock& line) const;
    int lineHeight(const QTextBlock& line) const;
    // The line shown at height y of this panel; invalid when none is.
    QTextBlock lineAt(int y) const;

private:
    QEditor* myEditor;
};

// The creator of the panels of type PanelType, which has a static typeName().
template <class PanelType> class QPanelCreator final : public QPanel::Creator
{
public:
    QString id() const override { return PanelType::typeName(); }
    QPanel* panel(QEditor* editor) const override { return new PanelType(editor); }
};

} // namespace Zarta::CodeEdit

#endif
