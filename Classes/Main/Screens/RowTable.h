#pragma once

#include <QList>
#include <QListView>
#include <QRect>
#include <QString>

class QLabel;

// A list of records: a section header on (249, 249, 249) with centred column titles, 58 points
// high unless the list says otherwise, which stays at the top while the rows scroll under it. The
// rows are painted by the list's delegate.
class RowTable : public QListView
{
    Q_OBJECT

public:
    static constexpr int HeaderHeight = 58;

    struct HeaderColumn
    {
        QString title;
        int x;
        int width;
    };

    explicit RowTable(const QList<HeaderColumn> &columns, QWidget *parent = nullptr, int headerHeight = HeaderHeight);

    // A column title on a header strip, centred in the header's look (lists of widgets with a
    // header of their own use it too); the caller places it.
    static QLabel *headerTitle(const QString &text, QWidget *header);

    // A column given at x, width wide, placed scale times as wide: its edges rounded, not its width,
    // so that neighbouring columns neither overlap nor leave a gap.
    static QRect scaledColumn(int x, int width, double scale, int height);

    QWidget *headerView() const { return m_header; }
    int headerHeight() const { return m_headerHeight; }

    // The columns are given for a list layoutWidth wide; at another width the titles are placed
    // in proportion, as the rows place their texts. Zero (the default) places them as given.
    void setLayoutWidth(int layoutWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTitles();

    QWidget *m_header;
    int m_headerHeight;
    QList<HeaderColumn> m_columns;
    QList<QLabel *> m_titles;
    int m_layoutWidth = 0;
};
