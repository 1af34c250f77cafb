/*
 * Runs the cascade declared in the header. send() routes each level's request through RemoteCall,
 * wrapped by that level's LatestAnswer, and always into take(). take() sorts the outcome: expiry
 * and failure keep the load for retry(), a refusal empties the list unless status 0 stands for an
 * empty one, and a success reads the entries. takeEntries() stores the list, picks the choice by
 * the load's Preselect for that level and sends the next level with the chosen entry appended. One
 * load therefore walks down until the last level or an empty list; choose() and preselectByName()
 * start such walks.
 */
#include "ChoiceCascade.h"

#include "Log.h"

#include <QJsonArray>
#include <QJsonObject>

ChoiceCascade::ChoiceCascade(const QList<Level> &levels, const Options &options, QObject *parent)
    : QObject(parent), m_options(options)
{
    // Each level starts with its definition only: no entries, no choice, not loading, nothing
    // failed.
    for (const Level &level : levels) {
        LevelState state;
        state.definition = level;
        m_levels.append(state);
    }
}

QStringList ChoiceCascade::names(int level) const
{
    QStringList names;
    for (const Entry &entry : m_levels[level].entries)
        names.append(entry.name);
    return names;
}

QStringList ChoiceCascade::codes(int level) const
{
    QStringList codes;
    for (const Entry &entry : m_levels[level].entries)
        codes.append(entry.code);
    return codes;
}

void ChoiceCascade::setChoice(int level, const Entry &entry)
{
    // A choice written by the form is not a user's choice, so a later preselectByName() may still
    // replace it.
    m_levels[level].byHand = false;
    setChoiceAndSignal(level, entry);
}

bool ChoiceCascade::isAnyChosenByHand() const
{
    for (const LevelState &state : m_levels)
        if (state.byHand)
            return true;
    return false;
}

void ChoiceCascade::load(int level, const QList<Entry> &above, const Plan &plan)
{
    send(level, {above, plan});
}

QList<ChoiceCascade::Entry> ChoiceCascade::above(int level) const
{
    QList<Entry> above;
    for (int i = 0; i < level; ++i) {
        const LevelState &state = m_levels[i];
        // A level holding no code but having a list stands for its first entry: choice empty and
        // entries [A, B] give A. With neither, its empty choice goes in.
        above.append(state.choice.code.isEmpty() && !state.entries.isEmpty() ? state.entries.first() : state.choice);
    }
    return above;
}

bool ChoiceCascade::choose(int level, int row)
{
    LevelState &state = m_levels[level];
    if (row < 0 || row >= state.entries.size())
        return false;
    // The user picked from the list he saw: a reload of this level still under way would only
    // bring its own preselection over his choice.
    state.latest.dropAll();
    state.loading = false;
    state.failed.reset();
    state.byHand = true;
    // Read before setChoiceAndSignal() overwrites the choice; picking the row already chosen
    // leaves the lower levels filled.
    const bool changed = state.choice.code != state.entries.at(row).code;
    setChoiceAndSignal(level, state.entries.at(row));
    if (changed && m_options.choiceEmptiesBelow)
        emptyBelow(level);
    if (level + 1 < levelCount()) {
        for (int below = level + 1; below < levelCount(); ++below)
            m_levels[below].byHand = false;
        // above(level) covers only the levels before this one, so this level's new choice is
        // appended to reach level + 1.
        QList<Entry> nextAbove = above(level);
        nextAbove.append(state.choice);
        send(level + 1, {nextAbove, m_options.afterChoice});
    }
    return true;
}

bool ChoiceCascade::preselectByName(const QStringList &names)
{
    if (isAnyChosenByHand())
        return false;
    Plan plan;
    for (const QString &name : names)
        plan.append(Preselect::byName(name));
    // Levels past the end of the plan read a default Preselect, which is Keep.
    load(0, {}, plan);
    return true;
}

int ChoiceCascade::matchByName(const QStringList &names, const QString &name)
{
    if (name.isEmpty())
        return -1;
    const qsizetype whole = names.indexOf(name);
    if (whole >= 0)
        return int(whole);
    // Only the first character is compared: names ["Hebei", "Henan"] and name "Henan Province"
    // have no whole match, and 'H' gives 0, Hebei.
    const QChar first = name.at(0);
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).startsWith(first))
            return i;
    return -1;
}

bool ChoiceCascade::retry(int level)
{
    // The stored load goes out again as it was, with its above entries and plan; it stays set
    // until an answer clears or replaces it.
    const std::optional<Load> failed = m_levels[level].failed;
    if (!failed)
        return false;
    send(level, *failed);
    return true;
}

void ChoiceCascade::send(int level, const Load &load)
{
    LevelState &state = m_levels[level];
    // Whatever is under way below belongs to a choice this load may change.
    for (int below = level + 1; below < levelCount(); ++below) {
        m_levels[below].latest.dropAll();
        m_levels[below].loading = false;
    }
    state.loading = true;
    Q_EMIT loadStarted(level);
    RemoteCall::Request request;
    request.path = state.definition.path(load.above);
    request.method = m_options.method;
    request.body = m_options.body;
    request.expiredInFailure = m_options.expiredInFailure;
    // The callback holds its own copy of load, so the answer is read against the entries and plan
    // it was sent for, not the level's later ones.
    RemoteCall::send(this, std::move(request), state.latest.take([this, level, load](const RemoteCall::Result &result) {
        take(level, load, result);
    }));
}

void ChoiceCascade::take(int level, const Load &load, const RemoteCall::Result &result)
{
    LevelState &state = m_levels[level];
    // Cleared for every outcome, including those that return early below.
    state.loading = false;
    switch (result.outcome) {
    case RemoteCall::Expired:
        state.failed = load;
        Q_EMIT expired();
        return;
    case RemoteCall::Failed:
        state.failed = load;
        Q_EMIT loadFailed(level, AnswerEnvelope::requestFailedText());
        return;
    case RemoteCall::Refused:
        if (m_options.statusZeroIsEmpty && result.answer.status() == 0) {
            state.failed.reset();
            // Goes through takeEntries() with no entries, so the level's WhenEmpty rule and
            // loadFinished apply as for any empty list.
            return takeEntries(level, load, {}, QString());
        }
        // The list is gone; the choice the form shows stays until the user asks again.
        state.failed = load;
        state.entries.clear();
        Q_EMIT listChanged(level);
        Q_EMIT loadFailed(level, result.answer.failureText(AnswerEnvelope::requestFailedText()));
        return;
    case RemoteCall::Succeeded:
        break;
    }

    state.failed.reset();
    const Level &definition = state.definition;
    QList<Entry> entries;
    const QJsonArray list = result.answer.list(definition.listKey);
    for (const QJsonValue &item : list) {
        const QJsonObject object = item.toObject();
        const QString name = AnswerEnvelope::textOf(object.value(definition.nameKey).toVariant());
        // An entry without a text offers nothing to choose (a blank row, a blank field).
        if (name.isEmpty())
            continue;
        // Without a code key the name doubles as the code, which HeldOrFirst relies on when a held
        // code is missing.
        entries.append({name, definition.codeKey.isEmpty() ? name : AnswerEnvelope::textOf(object.value(definition.codeKey).toVariant())});
    }
    takeEntries(level, load, entries, result.statusInfo());
}

void ChoiceCascade::takeEntries(int level, const Load &load, const QList<Entry> &entries, const QString &text)
{
    LevelState &state = m_levels[level];
    state.entries = entries;
    Q_EMIT listChanged(level);

    // value() gives a default Keep when the plan is shorter than this level's index.
    Preselect preselect = load.plan.value(level);
    // A preselection by position never undoes a choice the user made while the load was out.
    if (preselect.kind == Preselect::ByName && isAnyChosenByHand())
        preselect = Preselect::keep();

    if (entries.isEmpty()) {
        // Nothing to choose from. Where the choice goes with its list, an entry chosen from
        // another list would be one that does not exist.
        const WhenEmpty rule = state.definition.whenEmpty;
        // A record's own code is kept as the record has it.
        const bool kept = preselect.kind == Preselect::Keep || preselect.kind == Preselect::ByRecordCode;
        // With ClearUnlessKept, a ByName load empties the choice while a Keep load leaves a stored
        // record's choice in place.
        if (rule == WhenEmpty::Clear || (rule == WhenEmpty::ClearUnlessKept && !kept)) {
            setChoiceAndSignal(level, {});
            if (m_options.emptyClearsBelow)
                emptyBelow(level);
        }
        Q_EMIT loadFinished(level, true, text);
        return;
    }

    const int index = pick(level, preselect);
    // A level the user chose keeps his entry; the pick is ignored.
    if (index >= 0 && !state.byHand)
        setChoiceAndSignal(level, entries.at(index));

    if (level + 1 >= levelCount()) {
        Q_EMIT loadFinished(level, true, text);
        return;
    }
    QList<Entry> nextAbove = load.above;
    // The record's code goes down even when the list lacks it: held code "07", record code "12"
    // not listed, gives the next level {"", "12"}.
    if (preselect.kind == Preselect::ByRecordCode && !state.byHand)
        nextAbove.append({state.choice.code == preselect.value ? state.choice.name : QString(), preselect.value});
    else
        nextAbove.append(state.choice.code.isEmpty() ? entries.first() : state.choice);
    Q_EMIT loadFinished(level, false, text);
    // The whole plan travels down unchanged; each level reads its own index.
    send(level + 1, {nextAbove, load.plan});
}

int ChoiceCascade::pick(int level, const Preselect &preselect) const
{
    const LevelState &state = m_levels[level];
    switch (preselect.kind) {
    case Preselect::First:
        return 0;
    case Preselect::ByName: {
        const int index = matchByName(names(level), preselect.value);
        // A name that matches nothing still selects row 0, unlike ByCode.
        if (index < 0)
            return 0;
        Log::system(state.entries.at(index).name);
        return index;
    }
    case Preselect::ByCode:
    case Preselect::ByRecordCode:
        // -1 when the code is missing, so the held choice stays.
        return int(codes(level).indexOf(preselect.value));
    case Preselect::ByCodeOrFirst:
        return qMax(0, int(codes(level).indexOf(preselect.value)));
    case Preselect::HeldOrFirst: {
        if (state.choice.code.isEmpty())
            return 0;
        const int index = int(codes(level).indexOf(state.choice.code));
        // A missing held code returns -1 (held name kept) only for a level without codes;
        // otherwise the first row.
        if (index >= 0 || state.definition.codeKey.isEmpty())
            return index;
        return 0;
    }
    case Preselect::Keep:
        break;
    }
    return -1;
}

void ChoiceCascade::setChoiceAndSignal(int level, const Entry &entry)
{
    // Equal entries send nothing, so choiceChanged marks only real changes.
    if (m_levels[level].choice == entry)
        return;
    m_levels[level].choice = entry;
    Q_EMIT choiceChanged(level);
}

void ChoiceCascade::emptyBelow(int level)
{
    for (int below = level + 1; below < levelCount(); ++below) {
        LevelState &state = m_levels[below];
        state.latest.dropAll();
        state.loading = false;
        state.byHand = false;
        // listChanged only when there was a list to remove.
        if (!state.entries.isEmpty()) {
            state.entries.clear();
            Q_EMIT listChanged(below);
        }
        setChoiceAndSignal(below, {});
    }
}
