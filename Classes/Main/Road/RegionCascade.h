#pragma once

#include "ChoiceCascade.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

// The province → city → county lists of an address form, with their codes, loaded from the back
// end one level at a time, and the choice at each level (a name and a code together). It holds no
// widget: a form binds its three select fields to it and follows its signals. It is the region
// form of a ChoiceCascade: the three levels' actions and keys, and first entries below a choice.
//
// Every load says how the list it brings picks the level's choice (a Preselect), and how the lists
// it leads to pick theirs: an arriving province list chooses, then loads the cities of the chosen
// (or held) province, and so on down to the counties.
//
//     m_region->loadProvinces({RegionCascade::Preselect::byName(gpsProvince),
//                              RegionCascade::Preselect::byName(gpsCity),
//                              RegionCascade::Preselect::byName(gpsCounty)});
//
// Loads overlap (a reload while the first is under way); for each level the answer to the newest
// load is the one taken, and a new load of a level drops whatever is under way below it, so a late
// answer can never bring a county list of a city that is no longer chosen. A level whose list
// failed or was refused keeps its choice and can be loaded again with retry().
//
// An expired sign-in (-1) has been acted on by the road before expired() is sent.
class RegionCascade : public QObject
{
    Q_OBJECT

public:
    enum Level { Province = 0, City = 1, County = 2 };
    Q_ENUM(Level)
    static constexpr int LevelCount = 3;

    // How an arriving list picks the level's choice (ChoiceCascade::Preselect).
    using Preselect = ChoiceCascade::Preselect;
    // The preselections of the three levels for one load and what it leads to.
    using Plan = std::array<Preselect, LevelCount>;
    using Entry = ChoiceCascade::Entry;

    explicit RegionCascade(QObject *parent = nullptr);

    // The current list of a level, in the back end's order.
    QList<Entry> entries(Level level) const { return m_cascade->entries(level); }
    QStringList names(Level level) const;
    QStringList codes(Level level) const;

    // The chosen entry of a level: empty until one is chosen or held.
    Entry choice(Level level) const { return m_cascade->choice(level); }
    // The form writes the choice it holds (a stored application): nothing is loaded.
    void setChoice(Level level, const Entry &entry);
    // Whether the user has chosen this level himself (choose()).
    bool isChosenByHand(Level level) const { return m_cascade->isChosenByHand(level); }
    bool isAnyChosenByHand() const;

    // Loads the provinces; plan says how each level picks its entry on the way down.
    void loadProvinces(const Plan &plan);
    // Loads the cities of a province or the counties of a city (level City or County).
    void loadBelow(Level level, const QString &parentCode, const Plan &plan);

    // The user chose row of a level's list: it becomes the choice, and the levels below are
    // loaded afresh and take their first entries. False (nothing happens) when the row is not in
    // the list, say one that has been emptied since it was shown.
    bool choose(Level level, int row);

    // The names of the address at the device's position: the provinces are loaded again and
    // each level takes the matching entry. False (nothing happens) once the user has chosen any
    // level himself: a position that comes late never undoes his choice.
    bool preselectByName(const QString &province, const QString &city, const QString &county);

    // The match of name in names: the whole name, else the first entry that begins with its first
    // character; -1 for none (also for an empty name).
    static int matchByName(const QStringList &names, const QString &name);

    bool isLoading(Level level) const { return m_cascade->isLoading(level); }
    // The last load of the level failed or was refused; retry() asks again.
    bool hasFailed(Level level) const { return m_cascade->hasFailed(level); }
    // Sends the failed load of the level again; false when it has none.
    bool retry(Level level);

    // The query of each level's action, its values escaped.
    static QString provincePath(const QString &userId, const QString &orgCode);
    static QString cityPath(const QString &userId, const QString &provinceCode, const QString &orgCode);
    static QString countyPath(const QString &userId, const QString &cityCode, const QString &orgCode);

Q_SIGNALS:
    // A load of the level was sent.
    void loadStarted(RegionCascade::Level level);
    // The level's list was replaced.
    void listChanged(RegionCascade::Level level);
    // The level's choice changed.
    void choiceChanged(RegionCascade::Level level);
    // An answer was taken at the level. last: nothing further is loaded for it (the counties
    // came, or a list was empty); text: the back end's text of the answer.
    void loadFinished(RegionCascade::Level level, bool last, const QString &text);
    // The level's list was refused (text: the back end's text) or failed (text: "请求出错").
    void loadFailed(RegionCascade::Level level, const QString &text);
    // The back end said the sign-in has expired; the app has put up the sign-in.
    void expired();

private:
    static ChoiceCascade::Plan planOf(const Plan &plan) { return {plan.begin(), plan.end()}; }

    ChoiceCascade *m_cascade;
};
