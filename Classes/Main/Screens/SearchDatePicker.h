#pragma once

#include <QColor>
#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class DatePicker;
class QWidget;

// The date picker of a search screen's pop-up box. A date field opens it in the middle of the
// screen over a dimmed cover; a touch on the cover takes the picker's date and closes both. Each
// opening makes a new picker: a screen with a start and an end date names one picker for each,
// and a closed picker stays (hidden) until its next opening, so the last date it gave can still
// be read from it.
class SearchDatePicker : public QObject
{
public:
    // Told the date the user took from a picker.
    using Chosen = std::function<void(const QDate &date)>;

    // The cover is named coverName and dims the screen with dim (as a rule the border grey at half).
    SearchDatePicker(QWidget *screen, const QString &coverName, const QColor &dim = halfGrey());
    // Its pickers and cover go with it: their answers are for its owner, which may go before the
    // screen they are shown on.
    ~SearchDatePicker() override;
    static QColor halfGrey();

    // Opens a new picker named name, carrying tag, at date (today where date is null), in place of
    // the picker of that name and of any open cover. chosen gets the picker's date when it is taken.
    DatePicker *open(const QString &name, int tag, const QDate &date, Chosen chosen);
    // Hands the date of the picker named name to its chosen, hides the picker and removes the
    // cover. Without such a picker only the cover goes.
    void take(const QString &name);

    // The last picker of that name, open or closed; null before its first opening.
    DatePicker *picker(const QString &name) const;
    // The cover behind an open picker; null while none is open.
    QWidget *cover() const { return m_cover; }

private:
    struct Opened {
        QPointer<DatePicker> picker;
        Chosen chosen;
    };

    QWidget *m_screen;
    QString m_coverName;
    QColor m_dim;
    QHash<QString, Opened> m_pickers;
    QPointer<QWidget> m_cover;
};
