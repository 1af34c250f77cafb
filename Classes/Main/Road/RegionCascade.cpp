/*
 * Wraps a three-level ChoiceCascade for provinces, cities and counties. Each level's request path
 * is built from the stored user's id and organisation, and each level below the first is asked for
 * with the code of the entry above it. The cascade's signals are relayed with their int level cast
 * to Level, and the other methods forward to the cascade, so callers deal only in region levels.
 * Loading starts with the provinces, and loadBelow then fills a lower level from a given parent
 * code.
 */
#include "RegionCascade.h"

#include "QueryString.h"
#include "UserRecord.h"

namespace {

// The province, city and county lists: each level's action, list and keys. A region level that
// comes back empty drops its choice and everything below, unless it keeps what a stored
// application holds.
QList<ChoiceCascade::Level> regionLevels()
{
    using Entries = QList<ChoiceCascade::Entry>;
    // Each path lambda reads the stored user anew for every request rather than once when the
    // levels are built. The city and county lambdas take their parent code from the last entry of
    // above, which loadBelow appends.
    return {
        {[](const Entries &) {
             const UserRecord user = UserRecord::stored();
             return RegionCascade::provincePath(user.userId(), user.orgId());
         },
         QStringLiteral("provinceList"), QStringLiteral("provinceName"), QStringLiteral("provinceCode")},
        {[](const Entries &above) {
             const UserRecord user = UserRecord::stored();
             return RegionCascade::cityPath(user.userId(), above.last().code, user.orgId());
         },
         QStringLiteral("cityList"), QStringLiteral("cityName"), QStringLiteral("cityCode")},
        {[](const Entries &above) {
             const UserRecord user = UserRecord::stored();
             return RegionCascade::countyPath(user.userId(), above.last().code, user.orgId());
         },
         QStringLiteral("countyList"), QStringLiteral("countyName"), QStringLiteral("countyCode")},
    };
}

ChoiceCascade::Options regionOptions()
{
    using Preselect = ChoiceCascade::Preselect;
    ChoiceCascade::Options options;
    // A level the user chose leads to the first entries below it.
    options.afterChoice = {Preselect::keep(), Preselect::first(), Preselect::first()};
    // -1 in a failed request's text is the expired sign-in, as in every other list of the forms
    // the regions serve.
    options.expiredInFailure = true;
    return options;
}

} // namespace

RegionCascade::RegionCascade(QObject *parent)
    : QObject(parent), m_cascade(new ChoiceCascade(regionLevels(), regionOptions(), this))
{
    // Levels pass to and from the cascade as their index in regionLevels, both here and in
    // loadProvinces and loadBelow. Level's values and that order must therefore agree.
    connect(m_cascade, &ChoiceCascade::loadStarted, this, [this](int level) { Q_EMIT loadStarted(Level(level)); });
    connect(m_cascade, &ChoiceCascade::listChanged, this, [this](int level) { Q_EMIT listChanged(Level(level)); });
    connect(m_cascade, &ChoiceCascade::choiceChanged, this, [this](int level) { Q_EMIT choiceChanged(Level(level)); });
    connect(m_cascade, &ChoiceCascade::loadFinished, this, [this](int level, bool last, const QString &text) {
        Q_EMIT loadFinished(Level(level), last, text);
    });
    connect(m_cascade, &ChoiceCascade::loadFailed, this,
            [this](int level, const QString &text) { Q_EMIT loadFailed(Level(level), text); });
    connect(m_cascade, &ChoiceCascade::expired, this, &RegionCascade::expired);
}

QStringList RegionCascade::names(Level level) const
{
    return m_cascade->names(level);
}

QStringList RegionCascade::codes(Level level) const
{
    return m_cascade->codes(level);
}

void RegionCascade::setChoice(Level level, const Entry &entry)
{
    m_cascade->setChoice(level, entry);
}

bool RegionCascade::isAnyChosenByHand() const
{
    return m_cascade->isAnyChosenByHand();
}

QString RegionCascade::provincePath(const QString &userId, const QString &orgCode)
{
    // format escapes each value, so a user id or org code containing "&" or "=" cannot add or
    // change a parameter of the request.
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
    m_cascade->load(Province, {}, planOf(plan));
}

// The given parent code goes in as the last entry of above, with no name. The level's path lambda
// reads it back as above.last().code, so loading the counties below city code C sends cityCode=C.
void RegionCascade::loadBelow(Level level, const QString &parentCode, const Plan &plan)
{
    // The provinces have no parent, so parentCode is ignored for them.
    if (level == Province)
        return loadProvinces(plan);
    QList<Entry> above = m_cascade->above(level - 1);
    above.append({QString(), parentCode});
    m_cascade->load(level, above, planOf(plan));
}

bool RegionCascade::choose(Level level, int row)
{
    return m_cascade->choose(level, row);
}

bool RegionCascade::preselectByName(const QString &province, const QString &city, const QString &county)
{
    return m_cascade->preselectByName({province, city, county});
}

int RegionCascade::matchByName(const QStringList &names, const QString &name)
{
    return ChoiceCascade::matchByName(names, name);
}

bool RegionCascade::retry(Level level)
{
    return m_cascade->retry(level);
}
