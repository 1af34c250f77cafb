#pragma once

#include <QStringList>
#include <QWidget>

// A row of segments of which one is selected, outlined in the bar blue: the selected segment is
// filled, the others show their title in blue. A tap on another segment selects it and reports
// the change; a tap on the selected one, or a change made in code, reports nothing.
class SegmentedControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int selectedSegmentIndex READ selectedSegmentIndex WRITE setSelectedSegmentIndex)

public:
    explicit SegmentedControl(const QStringList &titles = {}, QWidget *parent = nullptr);

    int numberOfSegments() const { return int(m_titles.size()); }
    QString titleForSegment(int index) const { return m_titles.value(index); }
    void setTitleForSegment(const QString &title, int index);

    // -1 when none is selected.
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);

    // Where segment index lies, in the control's coordinates.
    QRect segmentRect(int index) const;

Q_SIGNALS:
    // The user selected another segment.
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int segmentAt(const QPoint &pos) const;

    QStringList m_titles;
    int m_selected = -1;
    int m_pressed = -1;
};
