#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class DIYTextField;
class KeyboardLift;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The pop-up boxes of a work order's hand-over: the colleague search of a forward, then its
// reason, or the reason of a return. Each is a grey panel with a blue title bar, on a layer that
// dims the screen; a touch on the layer outside the panel closes it.
namespace TaskHandOverBox {

// The dimmed layer ("backgroundView") over the whole screen, holding the box. The keyboard lifts
// the layer, and the box with it, when it would cover the reason being typed.
class Layer : public QWidget
{
    Q_OBJECT

public:
    Layer(QWidget *screen, std::function<void()> touchedOutside);

    QWidget *box() const { return m_box; }
    // Shows box (made by one of the functions below) in place of the one shown; the old one goes.
    void setBox(QWidget *box);
    KeyboardLift *keyboardLift() const { return m_keyboard; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_touchedOutside;
    QPointer<QWidget> m_box;
    KeyboardLift *m_keyboard;
};

struct ColleagueSearch
{
    QWidget *box;
    DIYTextField *searchField; // "transpondNameTextField"
    QPushButton *searchButton; // "搜索"
    QListWidget *table; // "transpondNameTabel": the colleagues' names
};
// The forward's first box, "工单转发", at frame in the layer.
ColleagueSearch colleagueSearch(Layer *layer, const QRect &frame);

struct Reason
{
    QWidget *box;
    QPlainTextEdit *textView; // named textViewName
    QPushButton *submitButton; // "提交"
};
// A box for a reason: the forward's ("转发原因") or the return's ("工单退回"). Return in the text
// ends the typing rather than starting a new line.
Reason reason(Layer *layer, const QRect &frame, const QString &title, const QString &textViewName);

} // namespace TaskHandOverBox
