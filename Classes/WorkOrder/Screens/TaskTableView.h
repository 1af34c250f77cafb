#pragma once

#include <QList>
#include <QListView>
#include <QString>

class QLabel;

// A work-order list: a section header on (249, 249, 249) with centred column titles, 58 points
// high unless the list says otherwise, which stays at the top while the rows scroll under it. The
// rows are painted by the list's delegate.
class TaskTableView : public QListView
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

    explicit TaskTableView(const QList<HeaderColumn> &columns, QWidget *parent = nullptr,
                           int headerHeight = HeaderHeight);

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
