#include "RegionCascade.h"

#include "Log.h"
#include "QueryString.h"
#include "UserRecord.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

struct LevelKeys
{
    const char *list;
    const char *name;
    const char *code;
};

// The list, name and code keys of each level's answer.
constexpr LevelKeys kKeys[RegionCascade::LevelCount] = {
    {"provinceList", "provinceName", "provinceCode"},
    {"cityList", "cityName", "cityCode"},
    {"countyList", "countyName", "countyCode"},
};

} // namespace

RegionCascade::RegionCascade(QObject *parent) : QObject(parent) { }

QStringList RegionCascade::names(Level level) const
{
    QStringList names;
    for (const Entry &entry : m_levels[level].entries)
        names.append(entry.name);
    return names;
}

QStringList RegionCascade::codes(Level level) const
{
    QStringList codes;
    for (const Entry &entry : m_levels[level].entries)
        codes.append(entry.code);
    return codes;
}

void RegionCascade::setChoice(Level level, const Entry &entry)
{
    m_levels[level].byHand = false;
    setChoiceAndSignal(level, entry);
}

bool RegionCascade::isAnyChosenByHand() const
{
    for (const LevelState &state : m_levels)
        if (state.byHand)
            return true;
    return false;
}

QString RegionCascade::provincePath(const QString &userId, const QString &orgCode)
{
    return QueryString::format(QStringLiteral("region/getProvinceInfo?userId=%@&orgCode=%@"), {userId, orgCode});
}

QString RegionCascade::cityPath(const QString &userId, const QString &provinceCode, const QString &orgCode)
{
    return QueryString::format(QStringLiteral("region/getCityInfo?userId=%@&provinceCode=%@&orgCode=%@"),
                               {userId, provinceCode, orgCode});
}

QString RegionCascade::countyPath(const QString &userId, const QString &cityCode, const QString &orgCode)
{
    return QueryString::format(QStringLiteral("region/getCountyInfo?userId=%@&cityCode=%@&orgCode=%@"),
                               {userId, cityCode, orgCode});
}

void RegionCascade::loadProvinces(const Plan &plan)
{
    send(Province, {QString(), plan});
}

void RegionCascade::loadBelow(Level level, const QString &parentCode, const Plan &plan)
{
    if (level == Province)
        return loadProvinces(plan);
    send(level, {parentCode, plan});
}

bool RegionCascade::choose(Level level, int row)
{
    LevelState &state = m_levels[level];
    if (row < 0 || row >= state.entries.size())
        return false;
    // The user picked from the list he saw: a reload of this level still under way would only
    // bring its own preselection over his choice.
    state.latest.dropAll();
    state.loading = false;
    state.byHand = true;
    setChoiceAndSignal(level, state.entries.at(row));
    if (level != County) {
        for (int below = level + 1; below < LevelCount; ++below)
            m_levels[below].byHand = false;
        loadBelow(Level(level + 1), state.choice.code, {Preselect::keep(), Preselect::first(), Preselect::first()});
    }
    return true;
}

bool RegionCascade::preselectByName(const QString &province, const QString &city, const QString &county)
{
    if (isAnyChosenByHand())
        return false;
    loadProvinces({Preselect::byName(province), Preselect::byName(city), Preselect::byName(county)});
    return true;
}

int RegionCascade::matchByName(const QStringList &names, const QString &name)
{
    if (name.isEmpty())
        return -1;
    const qsizetype whole = names.indexOf(name);
    if (whole >= 0)
        return int(whole);
    const QChar first = name.at(0);
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).startsWith(first))
            return i;
    return -1;
}

bool RegionCascade::retry(Level level)
{
    const std::optional<Load> failed = m_levels[level].failed;
    if (!failed)
        return false;
    send(level, *failed);
    return true;
}

void RegionCascade::send(Level level, const Load &load)
{
    LevelState &state = m_levels[level];
    // Whatever is under way below belongs to a choice this load may change.
    for (int below = level + 1; below < LevelCount; ++below) {
        m_levels[below].latest.dropAll();
        m_levels[below].loading = false;
    }
    state.loading = true;

    const UserRecord user = UserRecord::stored();
    QString path;
    switch (level) {
    case Province:
        path = provincePath(user.userId(), user.orgId());
        break;
    case City:
        path = cityPath(user.userId(), load.parentCode, user.orgId());
        break;
    case County:
        path = countyPath(user.userId(), load.parentCode, user.orgId());
        break;
    }
    Q_EMIT loadStarted(level);
    RemoteCall::Request request;
    request.path = path;
    RemoteCall::send(this, std::move(request), state.latest.take([this, level, load](const RemoteCall::Result &result) {
        take(level, load, result);
    }));
}

void RegionCascade::take(Level level, const Load &load, const RemoteCall::Result &result)
{
    LevelState &state = m_levels[level];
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
    const LevelKeys &keys = kKeys[level];
    QList<Entry> entries;
    const QJsonArray list = result.answer.list(QLatin1String(keys.list));
    for (const QJsonValue &item : list) {
        const QJsonObject object = item.toObject();
        entries.append({AnswerEnvelope::textOf(object.value(QLatin1String(keys.name)).toVariant()),
                        AnswerEnvelope::textOf(object.value(QLatin1String(keys.code)).toVariant())});
    }
    state.entries = entries;
    Q_EMIT listChanged(level);

    Preselect preselect = load.plan[level];
    // A preselection by position never undoes a choice the user made while the load was out.
    if (preselect.kind == Preselect::ByName && isAnyChosenByHand())
        preselect = Preselect::keep();
    const QString text = result.statusInfo();

    if (entries.isEmpty()) {
        // Nothing to choose from: an entry chosen from another list would be an address that
        // does not exist. A held choice (a stored application, a record's own code) stays as it
        // was stored.
        if (preselect.kind != Preselect::Keep && preselect.kind != Preselect::ByRecordCode) {
            setChoiceAndSignal(level, {});
            emptyBelow(level);
        }
        Q_EMIT loadFinished(level, true, text);
        return;
    }

    int index = -1;
    switch (preselect.kind) {
    case Preselect::First:
        index = 0;
        break;
    case Preselect::ByName:
        index = matchByName(names(level), preselect.value);
        if (index >= 0)
            Log::system(entries.at(index).name);
        else
            index = 0;
        break;
    case Preselect::ByCode:
    case Preselect::ByRecordCode:
        index = int(codes(level).indexOf(preselect.value));
        break;
    case Preselect::ByCodeOrFirst:
        index = qMax(0, int(codes(level).indexOf(preselect.value)));
        break;
    case Preselect::Keep:
        break;
    }
    if (index >= 0 && !state.byHand)
        setChoiceAndSignal(level, entries.at(index));

    if (level == County) {
        Q_EMIT loadFinished(level, true, text);
        return;
    }
    QString next = state.choice.code.isEmpty() ? entries.first().code : state.choice.code;
    if (preselect.kind == Preselect::ByRecordCode && !state.byHand)
        next = preselect.value;
    Q_EMIT loadFinished(level, false, text);
    loadBelow(Level(level + 1), next, load.plan);
}

void RegionCascade::setChoiceAndSignal(Level level, const Entry &entry)
{
    if (m_levels[level].choice == entry)
        return;
    m_levels[level].choice = entry;
    Q_EMIT choiceChanged(level);
}

void RegionCascade::emptyBelow(Level level)
{
    for (int below = level + 1; below < LevelCount; ++below) {
        LevelState &state = m_levels[below];
        state.latest.dropAll();
        state.loading = false;
        state.byHand = false;
        if (!state.entries.isEmpty()) {
            state.entries.clear();
            Q_EMIT listChanged(Level(below));
        }
        setChoiceAndSignal(Level(below), {});
    }
}
