// Widgets shown beside a code editor's text, and the registry that creates them by name.
#include "QPanel.h"

#include "QEditor.h"

#include "Zarta/error.h"

#include <QHash>

namespace Zarta::CodeEdit {
namespace {

// The registry is a function-local static, built on the first call, so a creator can register even
// during static initialization of another source file.
QHash<QString, QPanel::Creator*>& creators()
{
    static QHash<QString, QPanel::Creator*> registry;
    return registry;
}

} // namespace

void QPanel::registerCreator(Creator* creator)
{
    ZARTA_ASSERT(creator != nullptr);
    creators().insert(creator->id(), creator);
}

QStringList QPanel::registeredIds()
{
    return creators().keys();
}

QPanel* QPanel::panel(const QString& id, QEditor* editor)
{
    // For an unknown id, value() gives a null pointer and adds no entry.
    const Creator* creator = creators().value(id);
    return creator != nullptr ? creator->panel(editor) : nullptr;
}

QPanel::QPanel(QEditor* editor) : QWidget(editor), myEditor(editor)
{
    ZARTA_ASSERT(editor != nullptr);
}

QTextBlock QPanel::firstVisibleLine() const
{
    return myEditor->firstVisibleBlock();
}

int QPanel::lineTop(const QTextBlock& line) const
{
    const QRectF geometry =
        myEditor->blockBoundingGeometry(line).translated(myEditor->contentOffset());
    const QPoint viewportTop = myEditor->viewport()->mapTo(myEditor, QPoint(0, 0));
    return static_cast<int>(geometry.top()) + viewportTop.y() - pos().y();
}

int QPanel::lineHeight(const QTextBlock& line) const
{
    return line.isVisible() ? static_cast<int>(myEditor->blockBoundingRect(line).height()) : 0;
}

QTextBlock QPanel::lineAt(int y) const
{
    for (QTextBlock line = firstVisibleLine(); line.isValid(); line = line.next()) {
        const int top = lineTop(line);
        // Tops never decrease down the document, so no later line can hold y.
        if (top > y)
            break;
        // The bottom edge is exclusive: top 20 and height 15 cover 20 to 34.
        if (line.isVisible() && y < top + lineHeight(line))
            return line;
    }
    return QTextBlock();
}

} // namespace Zarta::CodeEdit
