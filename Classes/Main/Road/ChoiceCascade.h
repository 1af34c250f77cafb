#pragma once

#include "BaseRequest.h"
#include "RemoteCall.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// Choice lists that lead one to the next (province -> city -> county, category class -> subclass
// -> merchant type -> fee rate), loaded from the back end one level at a time, and the choice at
// each level (a name and a code together). It holds no widget: a form binds its select fields to
// it and follows its signals. A single level is a stand-alone list with the same rules.
//
// Each level says how its request is made from the entries chosen above it and how its answer's
// entries read. Every load says how the list it brings picks the level's choice (a Preselect), and
// how the lists it leads to pick theirs: an arriving list chooses, then loads the next level for
// the chosen (or held) entry, and so on down.
//
// Loads overlap (a reload while the first is under way, a user who chooses quickly); for each
// level the answer to the newest load is the one taken, and a new load of a level drops whatever
// is under way below it, so a late answer never brings a list that belongs to a choice that has
// since been replaced. A level whose list failed or was refused keeps its choice and can be
// loaded again with retry().
//
// An expired sign-in (-1) has been acted on by the road before expired() is sent.
class ChoiceCascade : public QObject
{
    Q_OBJECT

public:
    // How an arriving list picks the level's choice.
    struct Preselect
    {
        enum Kind {
            // The choice stays as it is held; the level below is loaded for the held code, or for
            // the first entry's code when none is held (a form refilled from a stored record).
            Keep,
            // The first entry.
            First,
            // The entry of that name: the whole name, else the first entry whose name begins with
            // the name's first character, else the first entry.
            ByName,
            // The entry with that code; when none has it, as Keep.
            ByCode,
            // The entry with the held code; the first entry when none is held. A held code the
            // list lacks stays held where the name is the value (a level without codes), and gives
            // way to the first entry where it is not.
            HeldOrFirst,
            // The entry with that code; when none has it, the first entry.
            ByCodeOrFirst,
            // A record's own code (a branch whose material is changed): the entry with that code
            // when the list has it, else the held choice stays; either way the level below is
            // loaded for this very code, an empty one included, as the record has it.
            ByRecordCode,
        };
        Kind kind = Keep;
        QString value;

        static Preselect keep() { return {Keep, {}}; }
        static Preselect first() { return {First, {}}; }
        static Preselect byName(const QString &name) { return {ByName, name}; }
        static Preselect byCode(const QString &code) { return {ByCode, code}; }
        static Preselect heldOrFirst() { return {HeldOrFirst, {}}; }
        static Preselect byCodeOrFirst(const QString &code) { return {ByCodeOrFirst, code}; }
        static Preselect byRecordCode(const QString &code) { return {ByRecordCode, code}; }
    };
    // The preselections of the levels (from the first) for one load and what it leads to; a level
    // the plan does not reach keeps its choice.
    using Plan = QList<Preselect>;

    struct Entry
    {
        QString name;
        QString code;
        bool operator==(const Entry &) const = default;
    };

    // What an empty list does to the level's choice.
    enum class WhenEmpty {
        // Cleared, unless the load keeps what is held (a stored record's choice stays as stored).
        ClearUnlessKept,
        // Cleared.
        Clear,
        // Kept.
        Keep,
    };

    struct Level
    {
        // The action path with its query (values escaped) for a load of this level; above holds
        // the entries the load is for, one per level above, from the first.
        std::function<QString(const QList<Entry> &above)> path;
        // The answer's list, and the keys of an entry's name and code. Without a code key the
        // name is the entry's code too. An entry without a name is left out.
        QString listKey = QStringLiteral("jsonData");
        QString nameKey;
        QString codeKey;
        WhenEmpty whenEmpty = WhenEmpty::ClearUnlessKept;
    };

    struct Options
    {
        qint64 method = BaseRequestMethodGet;
        // The JSON body of a POST.
        QVariant body = QVariantMap();
        // Status 0 answers "no entries" (an empty list, no message) instead of refusing.
        bool statusZeroIsEmpty = false;
        // A level cleared for an empty list empties the levels below it as well.
        bool emptyClearsBelow = true;
        // A failed request whose text still says -1 ends the sign-in too.
        bool expiredInFailure = false;
        // How the levels below a user's choice pick their entries (by level, from the first).
        Plan afterChoice;
        // A user's choice of another entry empties the levels below at once (lists and choices):
        // nothing chosen for the entry he left stays while the new lists load, nor when they fail.
        bool choiceEmptiesBelow = false;
    };

    ChoiceCascade(const QList<Level> &levels, const Options &options, QObject *parent = nullptr);

    int levelCount() const { return int(m_levels.size()); }

    // The current list of a level, in the back end's order.
    QList<Entry> entries(int level) const { return m_levels[level].entries; }
    QStringList names(int level) const;
    QStringList codes(int level) const;

    // The chosen entry of a level: empty until one is chosen or held.
    Entry choice(int level) const { return m_levels[level].choice; }
    // The form writes the choice it holds (a stored record): nothing is loaded.
    void setChoice(int level, const Entry &entry);
    // Whether the user has chosen this level himself (choose()).
    bool isChosenByHand(int level) const { return m_levels[level].byHand; }
    bool isAnyChosenByHand() const;

    // Loads a level for the entries above it (one per level above; none for the first level);
    // plan says how each level picks its entry on the way down.
    void load(int level, const QList<Entry> &above, const Plan &plan);
    // The entries the levels above level stand for now: their choices, or, where a level holds
    // none, the first entry of its list.
    QList<Entry> above(int level) const;

    // The user chose row of a level's list: it becomes the choice, and the levels below are
    // loaded afresh and pick as Options::afterChoice says. False (nothing happens) when the row is
    // not in the list, say one that has been emptied since it was shown.
    bool choose(int level, int row);

    // The names at the device's position, one per level: the first level is loaded again and each
    // level takes the matching entry. False (nothing happens) once the user has chosen any level
    // himself: a position that comes late never undoes his choice.
    bool preselectByName(const QStringList &names);

    // The match of name in names: the whole name, else the first entry that begins with its first
    // character; -1 for none (also for an empty name).
    static int matchByName(const QStringList &names, const QString &name);

    bool isLoading(int level) const { return m_levels[level].loading; }
    // The last load of the level failed or was refused; retry() asks again.
    bool hasFailed(int level) const { return m_levels[level].failed.has_value(); }
    // Sends the failed load of the level again; false when it has none.
    bool retry(int level);

Q_SIGNALS:
    // A load of the level was sent.
    void loadStarted(int level);
    // The level's list was replaced.
    void listChanged(int level);
    // The level's choice changed.
    void choiceChanged(int level);
    // An answer was taken at the level. last: nothing further is loaded for it (the last level
    // came, or a list was empty); text: the back end's text of the answer (none for an empty
    // list answered with status 0).
    void loadFinished(int level, bool last, const QString &text);
    // The level's list was refused (text: the back end's text) or failed (text: "请求出错").
    void loadFailed(int level, const QString &text);
    // The back end said the sign-in has expired; the app has put up the sign-in.
    void expired();

private:
    struct Load
    {
        QList<Entry> above;
        Plan plan;
    };
    struct LevelState
    {
        Level definition;
        QList<Entry> entries;
        Entry choice;
        bool byHand = false;
        bool loading = false;
        std::optional<Load> failed;
        LatestAnswer latest;
    };

    void send(int level, const Load &load);
    void take(int level, const Load &load, const RemoteCall::Result &result);
    void takeEntries(int level, const Load &load, const QList<Entry> &entries, const QString &text);
    int pick(int level, const Preselect &preselect) const;
    void setChoiceAndSignal(int level, const Entry &entry);
    // Everything below level is left without list and choice.
    void emptyBelow(int level);

    QList<LevelState> m_levels;
    Options m_options;
};
