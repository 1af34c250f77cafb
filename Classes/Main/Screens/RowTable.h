#pragma once

#include <QList>
#include <QListView>
#include <QRect>
#include <QString>

class QLabel;
class RowPainter;

// A list of records: a section header on (249, 249, 249) with centred column titles, 58 points
// high unless the list says otherwise, which stays at the top while the rows scroll under it. The
// rows are painted by the list's RowPainter, whose columns place the titles too: each title sits
// over its column at every width.
class RowTable : public QListView
{
    Q_OBJECT

public:
    static constexpr int HeaderHeight = 58;

    explicit RowTable(QWidget *parent = nullptr, int headerHeight = HeaderHeight);

    // The painter of the rows (made the list's delegate), and the header's titles of its columns.
    void setRowPainter(RowPainter *painter);
    RowPainter *rowPainter() const { return m_painter; }
    // The header's title of a column; none where the column has no title.
    QLabel *headerTitleOf(int column) const;

    // A column title on a header strip, centred in the header's look (lists of widgets with a
    // header of their own use it too); the caller places it.
    static QLabel *headerTitle(const QString &text, QWidget *header);

    // A column given at x, width wide, placed scale times as wide: its edges rounded, not its width,
    // so that neighbouring columns neither overlap nor leave a gap.
    static QRect scaledColumn(int x, int width, double scale, int height);

    QWidget *headerView() const { return m_header; }
    int headerHeight() const { return m_headerHeight; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTitles();

    QWidget *m_header;
    int m_headerHeight;
    RowPainter *m_painter = nullptr;
    QList<QLabel *> m_titles; // one per column of the painter, null where it has no title
};
