// Named text formats that colour the documents of code editors.
#ifndef ZARTA_CODEEDIT_QFORMATSCHEME_H
#define ZARTA_CODEEDIT_QFORMATSCHEME_H

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

namespace Zarta::CodeEdit {

// One text format: a weight on the scale where 50 is normal and 75 bold, five style flags and
// three colours; an invalid colour leaves that property alone.
struct QFormat
{
    int weight = 50;
    bool italic = false;
    bool overline = false;
    bool underline = false;
    bool strikeout = false;
    bool waveUnderline = false;
    QColor foreground;
    QColor background;
    QColor linesColor; // colour of the underline

    QTextCharFormat toCharFormat() const;
};

// A table of formats by name; languages colour their elements by these names.
class QFormatScheme : public QObject
{
    Q_OBJECT

public:
    explicit QFormatScheme(QObject* parent = nullptr);

    // Stores format under name, replacing any format stored there before. Editors show the
    // change once they are highlighted again.
    void setFormat(const QString& name, const QFormat& format);
    bool hasFormat(const QString& name) const { return myFormats.contains(name); }
    // The format stored under name; a default format when there is none.
    QFormat format(const QString& name) const { return myFormats.value(name); }
    QStringList formatNames() const { return myFormats.keys(); }
    // Changes with every setFormat, so that users of the formats know when to read them again.
    quint64 revision() const { return myRevision; }

private:
    QHash<QString, QFormat> myFormats;
    quint64 myRevision = 0;
};

} // namespace Zarta::CodeEdit

#endif
