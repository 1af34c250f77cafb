/*
 * Drives the six choice lists of the merchant application through three ChoiceCascade objects: a
 * one-level cascade for the equipment types, a four-level cascade for the merchant-category chain,
 * and a one-level cascade for the other fee rates. Every public call takes a Choice, and place
 * turns it into a cascade and a level. bind turns each cascade's level-numbered signals back into
 * Choice-numbered ones, so the enum's order must follow the levels. Each level builds its request
 * path at load time from the stored user and the entries chosen above it.
 */
#include "MccChoices.h"

#include "QueryString.h"
#include "UserRecord.h"

namespace {

using Entries = QList<ChoiceCascade::Entry>;
using Preselect = ChoiceCascade::Preselect;
using WhenEmpty = ChoiceCascade::WhenEmpty;

// A path of the signed-in user's.
template<typename Path>
auto forUser(Path path)
{
    // The returned lambda reads UserRecord::stored() on every call, so a path carries the user and
    // organisation signed in when the level loads, not when the cascade was built.
    return [path](const Entries &above) {
        const UserRecord user = UserRecord::stored();
        return path(user.userId(), user.orgId(), above);
    };
}

// All three cascades share these options; afterChoice holds one Preselect per level, four to cover
// the merchant-category cascade, the deepest of the three.
ChoiceCascade::Options listOptions()
{
    ChoiceCascade::Options options;
    options.method = BaseRequestMethodPost;
    options.body = QVariantMap();
    options.statusZeroIsEmpty = true;
    options.emptyClearsBelow = false;
    options.expiredInFailure = true;
    options.choiceEmptiesBelow = true;
    options.afterChoice = {Preselect::heldOrFirst(), Preselect::heldOrFirst(), Preselect::heldOrFirst(),
                           Preselect::heldOrFirst()};
    return options;
}

const ChoiceCascade::Plan HeldOrFirst = {Preselect::heldOrFirst(), Preselect::heldOrFirst(), Preselect::heldOrFirst(),
                                         Preselect::heldOrFirst()};

} // namespace

MccChoices::MccChoices(QObject *parent) : QObject(parent)
{
    // Each level spec gives, in order, the path builder, the answer's list key, the key of an
    // entry's name, the key of its code (empty where entries have none) and what an empty answer
    // does to the level's choice.
    const QString jsonData = QStringLiteral("jsonData");
    m_equipment = new ChoiceCascade(
        {{forUser([](const QString &user, const QString &org, const Entries &) { return equipmentTypePath(user, org); }),
          jsonData, QStringLiteral("name"), QStringLiteral("value"), WhenEmpty::Keep}},
        listOptions(), this);
    m_mcc = new ChoiceCascade(
        {
            {forUser([](const QString &user, const QString &org, const Entries &) { return bigNamePath(user, org); }),
             jsonData, QStringLiteral("bigName"), QStringLiteral("pid"), WhenEmpty::Keep},
            {forUser([](const QString &user, const QString &org, const Entries &above) {
                 // Level 1 asks with the category class's code, read from index 0 above.
                 return smallNamePath(user, org, above.at(0).code);
             }),
             jsonData, QStringLiteral("smallName"), QString(), WhenEmpty::Clear},
            {forUser([](const QString &user, const QString &org, const Entries &above) {
                 // The subclass has no code key, so its name at index 1 is sent next to the
                 // class's code at index 0.
                 return merTypePath(user, org, above.at(0).code, above.at(1).name);
             }),
             jsonData, QStringLiteral("MccType"), QStringLiteral("Mcc"), WhenEmpty::Clear},
            {forUser([](const QString &user, const QString &org, const Entries &above) {
                 // Only index 2, the merchant type's code, is read here.
                 return merCessPath(user, org, above.at(2).code);
             }),
             jsonData, QStringLiteral("merComma"), QString(), WhenEmpty::Clear},
        },
        listOptions(), this);
    // "MerComma" with a capital M here, unlike the fee rates' "merComma".
    m_otherCess = new ChoiceCascade(
        {{forUser([](const QString &user, const QString &org, const Entries &) { return merOtherCessPath(user, org); }),
          jsonData, QStringLiteral("MerComma"), QString(), WhenEmpty::Keep}},
        listOptions(), this);
    // The Choice given is the value of level 0: MmcBig (1) plus levels 0 to 3 gives MmcBig,
    // MmcSmall, MerType and MerCess.
    bind(m_equipment, EquipmentType);
    bind(m_mcc, MmcBig);
    bind(m_otherCess, MerCessOther);
}

void MccChoices::bind(ChoiceCascade *cascade, Choice first)
{
    const auto choiceOf = [first](int level) { return Choice(first + level); };
    connect(cascade, &ChoiceCascade::listChanged, this, [=, this](int level) { Q_EMIT listChanged(choiceOf(level)); });
    connect(cascade, &ChoiceCascade::choiceChanged, this, [=, this](int level) { Q_EMIT choiceChanged(choiceOf(level)); });
    connect(cascade, &ChoiceCascade::loadFinished, this, [=, this](int level, bool last, const QString &text) {
        Q_EMIT loadFinished(choiceOf(level), last, text);
    });
    connect(cascade, &ChoiceCascade::loadFailed, this,
            [=, this](int level, const QString &text) { Q_EMIT loadFailed(choiceOf(level), text); });
    connect(cascade, &ChoiceCascade::expired, this, &MccChoices::expired);
}

MccChoices::Place MccChoices::place(Choice choice) const
{
    // This inverts bind's mapping. The two stand-alone lists sit at level 0, and every other
    // Choice falls to m_mcc at its offset from MmcBig; for example, MerCess (4) minus MmcBig (1)
    // gives level 3.
    switch (choice) {
    case EquipmentType:
        return {m_equipment, 0};
    case MerCessOther:
        return {m_otherCess, 0};
    default:
        return {m_mcc, choice - MmcBig};
    }
}

void MccChoices::loadEquipmentTypes()
{
    m_equipment->load(0, {}, HeldOrFirst);
}

void MccChoices::loadBigClasses()
{
    m_mcc->load(0, {}, HeldOrFirst);
}

void MccChoices::loadOtherCess()
{
    m_otherCess->load(0, {}, HeldOrFirst);
}

void MccChoices::loadSmallClasses(const QString &pid)
{
    // One above entry is enough, carrying only the pid as its code.
    m_mcc->load(MmcSmall - MmcBig, {{QString(), pid}}, HeldOrFirst);
}

void MccChoices::loadMerTypes(const QString &pid, const QString &smallName)
{
    // The subclass enters as both name and code, at index 1 where its path reads it.
    m_mcc->load(MerType - MmcBig, {{QString(), pid}, {smallName, smallName}}, HeldOrFirst);
}

void MccChoices::loadCess(const QString &mcc)
{
    // Two empty entries pad the list so the Mcc lands at index 2, where the fee-rate path reads
    // it.
    m_mcc->load(MerCess - MmcBig, {{}, {}, {QString(), mcc}}, HeldOrFirst);
}

QStringList MccChoices::names(Choice choice) const
{
    const Place at = place(choice);
    return at.cascade->names(at.level);
}

ChoiceCascade::Entry MccChoices::choice(Choice choice) const
{
    const Place at = place(choice);
    return at.cascade->choice(at.level);
}

void MccChoices::hold(Choice choice, const QString &code)
{
    const Place at = place(choice);
    // An empty code is never looked up, and a code missing from the current list also yields -1.
    const qsizetype index = code.isEmpty() ? -1 : at.cascade->codes(at.level).indexOf(code);
    const bool named = choice == MmcSmall || choice == MerCess || choice == MerCessOther;
    // The subclass and both fee rates have no codes, so the code doubles as the name. The others
    // take the name from the same row of the current list, or leave it empty when the code is
    // absent; for example, codes ["10","12"] with code "12" give names[1].
    const QString name = named ? code : (index >= 0 ? at.cascade->names(at.level).at(index) : QString());
    at.cascade->setChoice(at.level, {name, code});
}

bool MccChoices::choose(Choice choice, int row)
{
    const Place at = place(choice);
    return at.cascade->choose(at.level, row);
}

std::optional<MccChoices::Choice> MccChoices::unchosenAbove(Choice choice) const
{
    // Only MmcSmall, MerType and MerCess have levels above them.
    if (choice <= MmcBig || choice > MerCess)
        return std::nullopt;
    for (int above = MmcBig; above < choice; ++above) {
        const ChoiceCascade::Entry entry = this->choice(Choice(above));
        // A level counts as chosen when either its name or its code is set. The topmost unchosen
        // level is returned; for example, for MerType, MmcBig is checked before MmcSmall.
        if (entry.code.isEmpty() && entry.name.isEmpty())
            return Choice(above);
    }
    return std::nullopt;
}

bool MccChoices::isLoading(Choice choice) const
{
    const Place at = place(choice);
    return at.cascade->isLoading(at.level);
}

bool MccChoices::isAnyLoading() const
{
    for (int choice = 0; choice < ChoiceCount; ++choice)
        if (isLoading(Choice(choice)))
            return true;
    return false;
}

bool MccChoices::hasFailed(Choice choice) const
{
    const Place at = place(choice);
    return at.cascade->hasFailed(at.level);
}

bool MccChoices::retry(Choice choice)
{
    const Place at = place(choice);
    return at.cascade->retry(at.level);
}

// The paths as the back end spells them: the first four begin with "/", the fee rates' do not.
QString MccChoices::equipmentTypePath(const QString &userId, const QString &orgCode)
{
    // The values are listed in the order of the path's %@ placeholders.
    return QueryString::format(QStringLiteral("/businessManage/getSSTEquipmentType?userId=%@&orgCode=%@"),
                               {userId, orgCode});
}

QString MccChoices::bigNamePath(const QString &userId, const QString &orgCode)
{
    return QueryString::format(QStringLiteral("/mcc/getBigName?userId=%@&orgCode=%@"), {userId, orgCode});
}

QString MccChoices::smallNamePath(const QString &userId, const QString &orgCode, const QString &pid)
{
    return QueryString::format(QStringLiteral("/mcc/getSmallName?userId=%@&orgCode=%@&pid=%@"), {userId, orgCode, pid});
}

QString MccChoices::merTypePath(const QString &userId, const QString &orgCode, const QString &pid,
                                const QString &smallName)
{
    return QueryString::format(QStringLiteral("/mcc/getMerType?userId=%@&orgCode=%@&pid=%@&smallName=%@"),
                               {userId, orgCode, pid, smallName});
}

QString MccChoices::merCessPath(const QString &userId, const QString &orgCode, const QString &mcc)
{
    return QueryString::format(QStringLiteral("mcc/getMerCess?userId=%@&orgCode=%@&mcc=%@"), {userId, orgCode, mcc});
}

QString MccChoices::merOtherCessPath(const QString &userId, const QString &orgCode)
{
    return QueryString::format(QStringLiteral("mcc/getMerOtherCess?userId=%@&orgCode=%@"), {userId, orgCode});
}
