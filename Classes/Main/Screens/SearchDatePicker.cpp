#include "SearchDatePicker.h"

#include "DatePicker.h"
#include "OverlayBackdrop.h"
#include "Theme.h"

#include <QWidget>

SearchDatePicker::SearchDatePicker(QWidget *screen, const QString &coverName, const QColor &dim)
    : QObject(screen), m_screen(screen), m_coverName(coverName), m_dim(dim)
{
}

SearchDatePicker::~SearchDatePicker()
{
    for (const Opened &opened : std::as_const(m_pickers))
        delete opened.picker.data();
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
    Opened &opened = m_pickers[name];
    // A picker left from an earlier choice goes: each opening starts afresh.
    if (opened.picker)
        opened.picker->deleteLater();
    if (m_cover)
        m_cover->deleteLater();

    auto *cover = new OverlayBackdrop(m_screen, m_dim, {}, [this, name] { take(name); });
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
    picker->move(m_screen->rect().center() - picker->rect().center());
    picker->show();
    picker->raise();
    opened.picker = picker;
    opened.chosen = std::move(chosen);
    return picker;
}

void SearchDatePicker::take(const QString &name)
{
    const auto opened = m_pickers.constFind(name);
    if (opened != m_pickers.constEnd() && opened->picker) {
        // Taken as it stands, even a start after the end: the search sends what was chosen.
        if (opened->chosen)
            opened->chosen(opened->picker->date().date());
        opened->picker->hide();
    }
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
