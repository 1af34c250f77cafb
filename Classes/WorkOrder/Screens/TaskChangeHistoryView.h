#pragma once

#include <QVariantList>
#include <QWidget>

// A work order's forward history under its fields: a header of four titles ("转发原因", "发送用户",
// "接收用户", "转发时间") u high, then one row 2u high per forward. A long reason scrolls in its
// own box; rows take no taps.
class TaskChangeHistoryView : public QWidget
{
    Q_OBJECT

public:
    // entries: the detail record's "changeReason"; u: the detail's row unit.
    TaskChangeHistoryView(const QVariantList &entries, double u, int width, QWidget *parent = nullptr);

    // The height the view takes: 2u for each entry and one more 2u.
    static double heightFor(int entries, double u) { return 2 * u * (entries + 1); }

    // A reason shorter than this many characters shows in a label of up to 4 lines; a longer one
    // in a box of its own that scrolls.
    static constexpr int ShortReasonLength = 21;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_headerHeight;
    int m_rowHeight;
};
