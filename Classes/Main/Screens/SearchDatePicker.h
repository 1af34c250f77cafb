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

// The date picker of a date field. A date field opens it in the middle of the screen over a dimmed
// cover. In a search box a touch on the cover takes the picker's date and closes both (the box
// shows the dates it will send). A form asks for the date with "确定" under the picker instead,
// and a touch on the cover, like "取消", closes the picker and leaves the field as it was: what
// the user keeps is never changed by a touch meant to go away. Each opening makes a new picker: a
// screen with a start and an end date names one picker for each, and a closed picker stays
// (hidden) until its next opening, so the last date it gave can still be read from it.
class SearchDatePicker : public QObject
{
public:
    // Told the date the user took from a picker.
    using Chosen = std::function<void(const QDate &date)>;

    enum class CoverTouch {
        Takes, // a search box's: the cover's touch takes the date
        Cancels, // a form's: "取消" and "确定" under the picker, the cover's touch cancels
    };

    // The cover is named coverName and dims the screen with dim (as a rule the border grey at half).
    SearchDatePicker(QWidget *screen, const QString &coverName, const QColor &dim = halfGrey(),
                     CoverTouch coverTouch = CoverTouch::Takes);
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

    // The buttons under an open picker of a form ("取消", "确定"), named name + "Cancel" and
    // name + "Done"; null for a search box's picker and while none is open.
    QWidget *buttons(const QString &name) const;

    // The last picker of that name, open or closed; null before its first opening.
    DatePicker *picker(const QString &name) const;
    // The cover behind an open picker; null while none is open.
    QWidget *cover() const { return m_cover; }

private:
    struct Opened {
        QPointer<DatePicker> picker;
        QPointer<QWidget> buttons;
        Chosen chosen;
    };

    QWidget *makeButtons(const QString &name, const QRect &pickerFrame);
    // Hides the picker named name (with its buttons) and removes the cover; taken hands its date
    // to its chosen first.
    void close(const QString &name, bool taken);

    QWidget *m_screen;
    QString m_coverName;
    QColor m_dim;
    CoverTouch m_coverTouch;
    QHash<QString, Opened> m_pickers;
    QPointer<QWidget> m_cover;
};
