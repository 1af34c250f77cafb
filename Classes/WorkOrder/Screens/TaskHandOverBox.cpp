/*
 * Builds the hand-over pop-ups. Layer is a translucent widget over the whole screen that holds one
 * box at a time. colleagueSearch and reason each build a panel parented to the layer and return
 * its widgets in a struct for the caller to connect. The caller makes the Layer, builds a box,
 * then passes that box to setBox; a later setBox swaps in the new box and deletes the old one.
 * Every size inside a box derives from its frame height b: the title bar takes b/5 and the
 * controls fill the space below it.
 */
#include "TaskHandOverBox.h"

#include "DIYTextField.h"
#include "EndEditing.h"
#include "KeyboardLift.h"
#include "TaskScreens.h"
#include "Theme.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace TaskHandOverBox {

namespace {

const QString BorderStyle = QStringLiteral("border: 1px solid rgb(200, 200, 200);");

// The panel with its title bar, B/5 high.
QWidget *panel(Layer *layer, const QRect &frame, const QString &title)
{
    auto *box = new QWidget(layer);
    box->setObjectName(QStringLiteral("box"));
    TaskScreens::fill(box, Theme::PanelGrey);
    box->setGeometry(frame);

    const double b = frame.height();
    auto *bar = new QWidget(box);
    bar->setObjectName(QStringLiteral("titleBar"));
    TaskScreens::fill(bar, Theme::ActionBlue);
    // For b = 300, the bar is 60 high.
    bar->setGeometry(0, 0, frame.width(), qRound(b / 5));

    QLabel *label = TaskScreens::plainLabel(title, bar);
    label->setObjectName(QStringLiteral("titleLabel"));
    label->setStyleSheet(QStringLiteral("color: white; font-size: 18px;"));
    // Centred where a 15-point line would sit, tall enough for the 18-point title.
    const double lineY = (b / 5 - 15) / 2;
    // For b = 300, lineY is 22.5 and the label's top is qRound(16) = 16, so the 28-high label
    // spans 16 to 44, centred on the bar's middle at 30.
    label->setGeometry(15, qRound(lineY + 7.5 - 14), 160, 28);
    return box;
}

} // namespace

// The layer filters the screen's events so it can follow the screen's size. The KeyboardLift is
// parented to the layer.
Layer::Layer(QWidget *screen, std::function<void()> touchedOutside)
    : QWidget(screen), m_touchedOutside(std::move(touchedOutside)), m_keyboard(new KeyboardLift(this))
{
    setObjectName(QStringLiteral("backgroundView"));
    // Covers the screen as it is now; later resizes arrive through eventFilter.
    setGeometry(screen->rect());
    screen->installEventFilter(this);
}

void Layer::setBox(QWidget *box)
{
    // Passing the box already shown keeps it. The old box is deleted later, not at once, and m_box
    // is a QPointer, so it reads null if the box is deleted elsewhere.
    if (m_box && m_box != box)
        m_box->deleteLater();
    m_box = box;
    if (box)
        box->show();
}

void Layer::paintEvent(QPaintEvent *)
{
    // A half-transparent grey over everything beneath, which dims the screen behind the box.
    QPainter(this).fillRect(rect(), QColor(170, 170, 170, 128));
}

void Layer::mousePressEvent(QMouseEvent *event)
{
    // Accepted so that the press never reaches the screen beneath. A press inside the box's
    // rectangle that no child control took leaves the box open.
    event->accept();
    if (m_box && m_box->geometry().contains(event->position().toPoint()))
        return;
    // touchedOutside may be empty; then a touch outside the box does nothing.
    if (m_touchedOutside)
        m_touchedOutside();
}

bool Layer::eventFilter(QObject *watched, QEvent *event)
{
    // Follows the screen's size; a lift by the keyboard moves it, never resizes it.
    if (watched == parent() && event->type() == QEvent::Resize)
        resize(parentWidget()->size());
    return QWidget::eventFilter(watched, event);
}

ColleagueSearch colleagueSearch(Layer *layer, const QRect &frame)
{
    ColleagueSearch out {};
    out.box = panel(layer, frame, QStringLiteral("工单转发"));
    const int w = frame.width();
    const double b = frame.height();
    // Just below the title bar: 65 for b = 300.
    const int y = qRound(b / 5 + 5);

    // The field spans 5 to w - 65, and the 55-wide button spans w - 60 to w - 5.
    out.searchField = new DIYTextField(QRect(5, y, w - 70, 40), out.box);
    out.searchField->setObjectName(QStringLiteral("transpondNameTextField"));
    out.searchField->setPlaceholderText(QStringLiteral("查找转发人"));
    out.searchField->setStyleSheet(QStringLiteral("QLineEdit { background: white; font-size: 17px; }"));
    EndEditing::onReturn(out.searchField);

    out.searchButton = TaskScreens::actionButton(QStringLiteral("搜索"), out.box);
    out.searchButton->setObjectName(QStringLiteral("searchButton"));
    out.searchButton->setGeometry(w - 60, y, 55, 40);

    out.table = new QListWidget(out.box);
    out.table->setObjectName(QStringLiteral("transpondNameTabel"));
    const int top = qRound(b / 5 + 50);
    // The list runs from b/5 + 50 to 5 above the bottom: for b = 300 it starts at 110 and is 185
    // high.
    out.table->setGeometry(5, top, w - 10, qRound(b) - top - 5);
    out.table->setStyleSheet(QStringLiteral("QListWidget { background: white; %1 font-size: 17px;"
                                            " color: rgb(128, 128, 128); }"
                                            "QListWidget::item { height: 35px; padding-left: 10px;"
                                            " border-bottom: 1px solid rgb(235, 235, 235); }"
                                            "QListWidget::item:selected { background: rgb(239, 239, 239);"
                                            " color: rgb(128, 128, 128); }")
                                 .arg(BorderStyle));
    out.table->setFocusPolicy(Qt::NoFocus);
    out.table->setUniformItemSizes(true);
    out.table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return out;
}

Reason reason(Layer *layer, const QRect &frame, const QString &title, const QString &textViewName)
{
    Reason out {};
    out.box = panel(layer, frame, title);
    const int w = frame.width();
    const double b = frame.height();

    out.textView = new QPlainTextEdit(out.box);
    out.textView->setObjectName(textViewName);
    // For b = 300 the text view starts at 65 and is 175 high, so it ends at 240, which is 4b/5.
    out.textView->setGeometry(10, qRound(b / 5 + 5), w - 20, qRound(3 * b / 5 - 5));
    out.textView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: white; %1 font-size: 17px; }").arg(BorderStyle));
    // Return ends the typing in a reason; it is no part of the text.
    EndEditing::onReturn(out.textView);
    // Watched so that the layer rises when the keyboard would cover the text view.
    layer->keyboardLift()->watch(out.textView);

    out.submitButton = TaskScreens::actionButton(QStringLiteral("提交"), out.box);
    out.submitButton->setObjectName(QStringLiteral("submitButton"));
    // For b = 300 the button starts at 250 and is 40 high, leaving 10 (b/30) of space above it and
    // below it.
    out.submitButton->setGeometry(10, qRound(b / 30 + 4 * b / 5), w - 20, qRound(2 * b / 15));
    return out;
}

} // namespace TaskHandOverBox
