#pragma once

#include "ChoiceCascade.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The six choice lists of the application section, free of any widget: the equipment types, the
// merchant-category cascade (category class "pid" -> subclass name -> merchant type "Mcc" -> fee
// rate) and the other fee rates. All six are POSTs with the empty JSON object as body.
//
// Rules of the lists, beyond a ChoiceCascade's own:
// - an arriving list shows the held entry (a refilled value, or the user's earlier choice) and
//   takes the first entry only where nothing is held; the subclass and both fee rates have no
//   codes, so a held name stays even when the list lacks it;
// - a choice of the user of another entry empties every level below it at once (the subclass,
//   the merchant type and the fee rate, which belong to the entry he left), and the lists it
//   sets off choose their first entries again, as the region cascade does; choosing the same
//   entry again keeps what is below;
// - status 0, and a status-1 answer without entries, is an empty list: no message; the subclass,
//   the merchant type and the fee rate lose their choice (nothing below is touched), the
//   equipment type, the category class and the other fee rate keep theirs; the cascade stops;
// - a refused or failed list keeps every choice and can be asked for again (retry).
class MccChoices : public QObject
{
    Q_OBJECT

public:
    enum Choice { EquipmentType = 0, MmcBig, MmcSmall, MerType, MerCess, MerCessOther };
    Q_ENUM(Choice)
    static constexpr int ChoiceCount = 6;

    explicit MccChoices(QObject *parent = nullptr);

    // The first loads: the equipment types, the category classes (the cascade goes on from their
    // answer) and the other fee rates.
    void loadEquipmentTypes();
    void loadBigClasses();
    void loadOtherCess();
    // The cascade's loads for given choices above.
    void loadSmallClasses(const QString &pid);
    void loadMerTypes(const QString &pid, const QString &smallName);
    void loadCess(const QString &mcc);

    QStringList names(Choice choice) const;
    // The chosen entry: its text (the field's title) and its value ("value", "pid", "Mcc"; the
    // text itself for the subclass and the fee rates). Empty while nothing is chosen or held.
    ChoiceCascade::Entry choice(Choice choice) const;
    // A held value (a refilled application): the code, with the name where the current list
    // has it; nothing is loaded.
    void hold(Choice choice, const QString &code);
    // The user chose row; the lists below it load for the new choice. False for a row not in
    // the list.
    bool choose(Choice choice, int row);

    // The first level of the category cascade above choice that has nothing chosen or held (its
    // list cannot come before that level is chosen); nothing when every level above has a choice
    // and for the stand-alone lists.
    std::optional<Choice> unchosenAbove(Choice choice) const;

    bool isLoading(Choice choice) const;
    bool isAnyLoading() const;
    bool hasFailed(Choice choice) const;
    // Asks again for a list that failed or was refused; false when it has not.
    bool retry(Choice choice);

    // The actions' paths and queries, the server's values escaped as components.
    static QString equipmentTypePath(const QString &userId, const QString &orgCode);
    static QString bigNamePath(const QString &userId, const QString &orgCode);
    static QString smallNamePath(const QString &userId, const QString &orgCode, const QString &pid);
    static QString merTypePath(const QString &userId, const QString &orgCode, const QString &pid,
                               const QString &smallName);
    static QString merCessPath(const QString &userId, const QString &orgCode, const QString &mcc);
    static QString merOtherCessPath(const QString &userId, const QString &orgCode);

Q_SIGNALS:
    void listChanged(MccChoices::Choice choice);
    void choiceChanged(MccChoices::Choice choice);
    // An answer was taken. last: nothing further loads from it; text: the back end's text (none
    // for an empty list answered with status 0).
    void loadFinished(MccChoices::Choice choice, bool last, const QString &text);
    // Refused (the back end's text) or failed ("请求出错"); the choice stays.
    void loadFailed(MccChoices::Choice choice, const QString &text);
    // The sign-in has expired; the app has put up the sign-in.
    void expired();

private:
    struct Place
    {
        ChoiceCascade *cascade;
        int level;
    };
    Place place(Choice choice) const;
    void bind(ChoiceCascade *cascade, Choice first);

    ChoiceCascade *m_equipment;
    ChoiceCascade *m_mcc;
    ChoiceCascade *m_otherCess;
};
