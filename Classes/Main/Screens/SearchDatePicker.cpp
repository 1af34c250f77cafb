/*
 * Shows a date picker over a dimmed cover and reports the date the user takes. open keeps one
 * entry per picker name in m_pickers. It replaces that name's old picker and buttons and the
 * shared cover, then centres the new picker, with a button bar below it in Cancels mode. Every way
 * out runs through close: the cover's touch, the bar's buttons and take each decide whether chosen
 * hears the date. Widgets are held by QPointer, so an entry reads null once Qt has deleted its
 * widget.
 */
#include "SearchDatePicker.h"

#include "DatePicker.h"
#include "OverlayBackdrop.h"
#include "ScreenLook.h"
#include "Theme.h"

#include <QPushButton>
#include <QWidget>

namespace {

constexpr int ButtonHeight = 50;

} // namespace

SearchDatePicker::SearchDatePicker(QWidget *screen, const QString &coverName, const QColor &dim, CoverTouch coverTouch)
    : QObject(screen), m_screen(screen), m_coverName(coverName), m_dim(dim), m_coverTouch(coverTouch)
{
}

SearchDatePicker::~SearchDatePicker()
{
    // Deleting through a QPointer's data() is a no-op for a widget already gone, as deleting null
    // is.
    for (const Opened &opened : std::as_const(m_pickers)) {
        delete opened.picker.data();
        delete opened.buttons.data();
    }
    delete m_cover.data();
}

QColor SearchDatePicker::halfGrey()
{
    QColor dim = Theme::BorderGrey;
    dim.setAlphaF(0.5);
    return dim;
}

DatePicker *SearchDatePicker::open(const QString &name, int tag, const QDate &date, Chosen chosen)
{
    // operator[] makes an empty entry on the first opening of a name.
    Opened &opened = m_pickers[name];
    // A picker left from an earlier choice goes: each opening starts afresh.
    if (opened.picker)
        opened.picker->deleteLater();
    if (opened.buttons)
        opened.buttons->deleteLater();
    if (m_cover)
        m_cover->deleteLater();

    // The cover knows only the name it was opened for. In Takes mode its touch hands over the
    // date; in Cancels mode it closes without one.
    auto *cover = new OverlayBackdrop(m_screen, m_dim, {}, [this, name] { close(name, m_coverTouch == CoverTouch::Takes); });
    cover->setObjectName(m_coverName);
    cover->show();
    cover->raise();
    m_cover = cover;

    auto *picker = new DatePicker(m_screen);
    picker->setObjectName(name);
    picker->setTag(tag);
    picker->setBackgroundColor(Qt::white);
    picker->setBorder(Theme::BorderGrey, 0.5);
    if (date.isValid())
        picker->setDate(QDateTime(date, picker->date().time()));
    // The picker and its buttons together in the middle of the screen.
    const int below = m_coverTouch == CoverTouch::Cancels ? ButtonHeight : 0;
    // below is 50 in Cancels mode: the picker is centred, then lifted 25, so that it and the bar
    // under it are centred together.
    QRect frame(QPoint(), picker->size());
    frame.moveCenter(m_screen->rect().center());
    frame.translate(0, -below / 2);
    picker->move(frame.topLeft());
    picker->show();
    picker->raise();
    opened.picker = picker;
    opened.buttons = below > 0 ? makeButtons(name, frame) : nullptr;
    opened.chosen = std::move(chosen);
    return picker;
}

QWidget *SearchDatePicker::makeButtons(const QString &name, const QRect &pickerFrame)
{
    auto *bar = new QWidget(m_screen);
    bar->setObjectName(name + QStringLiteral("Buttons"));
    // A QRect's bottom() is top + height - 1, so the bar starts on the row just below the picker.
    bar->setGeometry(pickerFrame.left(), pickerFrame.bottom() + 1, pickerFrame.width(), ButtonHeight);
    const ScreenLook::ButtonLook plain {Qt::white, Theme::BorderGrey, Theme::ActionBlue, Theme::BorderGrey, 18};
    QPushButton *cancelButton = ScreenLook::paintedButton(QStringLiteral("取消"), plain, bar);
    cancelButton->setObjectName(name + QStringLiteral("Cancel"));
    QPushButton *done = ScreenLook::actionButton(QStringLiteral("确定"), bar, 18);
    done->setObjectName(name + QStringLiteral("Done"));
    // The done button takes the remainder: a picker 301 wide gives 150 to 取消 and 151 to 确定.
    const int half = pickerFrame.width() / 2;
    cancelButton->setGeometry(0, 0, half, ButtonHeight);
    done->setGeometry(half, 0, pickerFrame.width() - half, ButtonHeight);
    connect(cancelButton, &QPushButton::clicked, this, [this, name] { close(name, false); });
    connect(done, &QPushButton::clicked, this, [this, name] { close(name, true); });
    bar->show();
    bar->raise();
    return bar;
}

QWidget *SearchDatePicker::buttons(const QString &name) const
{
    QWidget *bar = m_pickers.value(name).buttons.data();
    // A hidden bar reads as none, so after close this returns null even though the bar still
    // exists.
    return bar && !bar->isHidden() ? bar : nullptr;
}

void SearchDatePicker::take(const QString &name)
{
    close(name, true);
}

void SearchDatePicker::close(const QString &name, bool taken)
{
    const auto opened = m_pickers.constFind(name);
    if (opened != m_pickers.constEnd() && opened->picker) {
        // Taken as it stands, even a start after the end: the search sends what was chosen.
        if (taken && opened->chosen)
            opened->chosen(opened->picker->date().date());
        opened->picker->hide();
    }
    if (opened != m_pickers.constEnd() && opened->buttons)
        opened->buttons->hide();
    if (m_cover) {
        m_cover->hide();
        m_cover->deleteLater();
        m_cover = nullptr;
    }
}

DatePicker *SearchDatePicker::picker(const QString &name) const
{
    return m_pickers.value(name).picker;
}
