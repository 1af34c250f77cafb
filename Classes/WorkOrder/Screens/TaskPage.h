#pragma once

#include <QDateTime>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QScrollArea;

// What the pages of the perform screen share. A page is made once by its owner, given a frame (it
// lays itself out for every frame it gets) and read at submission. A touch on the page's own
// background ends editing, so the keyboard goes.
class TaskPage : public QWidget
{
    Q_OBJECT

public:
    // The size a page has until its owner gives it a frame: the perform screen's page area on the
    // tablet in portrait.
    static constexpr int DefaultWidth = 768;
    static constexpr int DefaultHeight = 819;

    // Moves and resizes the page and lays it out for the new size at once (also while it is
    // hidden, when Qt would only lay it out on the next show).
    void setFrame(const QRect &frame);

    // Where the page's dates come from: the system clock unless a test sets another.
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }
    QDateTime now() const;
    // Today as the feedback forms send it, "yyyy-MM-dd".
    QString today() const;

public Q_SLOTS:
    // Ends editing in the page: whatever field of the page has the focus gives it up.
    void exit();

protected:
    explicit TaskPage(QWidget *parent);

    // Places the page's parts for its current size.
    virtual void layoutPage() { }

    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Clock m_clock;
};

// Small pieces the pages build from.
namespace TaskPages {

// A field caption: plain text (it may come from the server) in the pages' caption font.
QLabel *caption(const QString &text, QWidget *parent);

// A frame of fractional points in whole points: its edges are rounded, so that two frames that
// meet on a half point still meet on the screen.
QRect placedRect(const QRectF &frame);
// Places a widget at placedRect(frame).
void place(QWidget *widget, const QRectF &frame);

// Places a one-line label on the line frame gives: centred on it, and as tall as its font needs
// where the line is lower than that.
void placeLine(QLabel *label, const QRectF &frame);

// A scroll area for a page's content that scrolls up and down only, without a frame, showing the
// page's background.
QScrollArea *verticalScrollArea(QWidget *parent, const char *name);
// How wide content of that height may be in area when the area is width x height: its whole
// width, less the scroll bar's where the content is taller than the area.
int contentWidth(const QScrollArea *area, int width, int height, int contentHeight);

// A button made for touch: it takes no keyboard focus and shows the hand over it, in the fields'
// font.
void setUpTouchButton(QAbstractButton *button);

// Where the n-th (from 0) of a page's list of check boxes lies: one under the other below the
// page's caption, each as wide as its title needs at most.
QRect checkRowFrame(int n, int contentWidth);

// A multi-line text view with the fields' thin grey border, white, in the fields' font.
QPlainTextEdit *textView(QWidget *parent);

} // namespace TaskPages
